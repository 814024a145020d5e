#include "util/line_source.h"

#include "fake_platform.h"

#include <gtest/gtest.h>

#include <thread>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

constexpr int kBlock = TSequSource::kCapacity - 1;

// Hands out one byte per read, so every line end meets a block boundary somewhere.
class TTrickleStream : public TMemoryStream {
public:
    using TMemoryStream::TMemoryStream;
    std::int64_t Read(void* pBuffer, std::int64_t iCount) override {
        return TMemoryStream::Read(pBuffer, std::min<std::int64_t>(iCount, 1));
    }
};

// Announces more bytes than it holds, like a file cut short while it is read.
class TShortStream : public TByteStream {
public:
    explicit TShortStream(std::string_view sContent) : cBytes(sContent) {}
    std::int64_t Read(void* pBuffer, std::int64_t iCount) override {
        return cBytes.Read(pBuffer, iCount);
    }
    std::int64_t Write(const void* pBuffer, std::int64_t iCount) override {
        return cBytes.Write(pBuffer, iCount);
    }
    bool Seek(std::int64_t iPosition) override { return cBytes.Seek(iPosition); }
    std::int64_t Position() const override { return cBytes.Position(); }
    std::int64_t Size() const override { return cBytes.Size() + 1000; }

private:
    TMemoryStream cBytes;
};

enum class ESourceKind { Stream, Trickle, File };

// A path of the running test's own, so tests run side by side (or two builds' tests) do not
// share files.
std::string TempPath(const std::string& sName) {
    const std::string sTest = testing::UnitTest::GetInstance()->current_test_info()->name();
    return (std::filesystem::path(testing::TempDir()) /
            ("line_source_" + sTest + "_" + std::to_string(::getpid()) + "_" + sName))
        .string();
}

void WriteFile(const std::string& sPath, const std::string& sData) {
    std::ofstream cOut(sPath, std::ios::binary | std::ios::trunc);
    cOut << sData;
}

// One source of a kind over sData, rewound the way every user starts.
class TOpenedSource {
public:
    TOpenedSource(ESourceKind eKind, const std::string& sData) {
        bool bOk = false;
        if (eKind == ESourceKind::File) {
            sPath = TempPath("program.nc");
            WriteFile(sPath, sData);
            pSource = std::make_unique<TSequFile>(sPath, bOk);
        } else {
            pStream = eKind == ESourceKind::Trickle ? std::make_unique<TTrickleStream>(sData)
                                                    : std::make_unique<TMemoryStream>(sData);
            pStream->Seek(pStream->Size()); // as left by whoever wrote it
            pSource = std::make_unique<TSequStream>(*pStream, "memory.nc", bOk);
        }
        EXPECT_TRUE(bOk);
        EXPECT_TRUE(pSource->Rewind());
    }
    ~TOpenedSource() {
        if (!sPath.empty())
            std::filesystem::remove(sPath);
    }
    TSequSource& Source() { return *pSource; }

private:
    std::string sPath;
    std::unique_ptr<TMemoryStream> pStream;
    std::unique_ptr<TSequSource> pSource;
};

// Reads the way callers do, bounded so that a source that never ends fails instead of hanging;
// with bViews as the check does, each line a view copied before the next read. cTaken gets the
// bytes taken after each line.
std::vector<std::string> ReadAll(TSequSource& cSource, bool bViews,
                                 std::vector<std::int64_t>& cTaken) {
    std::vector<std::string> cLines;
    std::string sSpill;
    bool bEnd = false;
    while (!cSource.EndOfData() && cLines.size() < 100) {
        cLines.push_back(bViews ? std::string(cSource.ReadLineView(sSpill, bEnd))
                                : cSource.ReadLine(bEnd));
        cTaken.push_back(cSource.BytesTaken());
        EXPECT_FALSE(bEnd) << "after line " << cLines.size();
    }
    return cLines;
}

std::vector<std::string> ReadAll(TSequSource& cSource) {
    std::vector<std::int64_t> cTaken;
    return ReadAll(cSource, false, cTaken);
}

struct SLinesCase {
    const char* sLabel;
    std::string sData;
    std::vector<std::string> cLines;
};

TEST(TSequSourceTest, ReadsEveryLineLayoutFromEveryKindOfSource) {
    const std::string sBlockLine(kBlock - 1, 'x'); // its line end starts at the last block byte
    const std::string sCtrlZ = "\x1A";
    const std::vector<SLinesCase> cCases = {
        {"CR LF pairs", "A\r\nB\r\n", {"A", "B"}},
        {"last line without line end", "A\r\nB", {"A", "B"}},
        {"empty line", "A\r\n\r\nB\r\n", {"A", "", "B"}},
        {"LF only", "A\nB\n\nC", {"A", "B", "", "C"}},
        {"CR only", "A\rB\r\rC", {"A", "B", "", "C"}},
        {"mixed line ends", "A\r\nB\nC\rD", {"A", "B", "C", "D"}},
        {"no data", "", {}},
        {"line longer than the buffer",
         std::string(1500, 'y') + "\r\nz",
         {std::string(1500, 'y'), "z"}},
        {"CR LF across the block boundary", sBlockLine + "\r\nB\r\n", {sBlockLine, "B"}},
        {"lone CR at the block boundary", sBlockLine + "\rB", {sBlockLine, "B"}},
        {"lone LF at the block boundary", sBlockLine + "\nB", {sBlockLine, "B"}},
        {"Ctrl-Z right after a block",
         std::string(kBlock - 2, 'x') + "\r\n" + sCtrlZ,
         {std::string(kBlock - 2, 'x')}},
        {"Ctrl-Z after the last line", "A\r\nB\r\n" + sCtrlZ + "C\r\nD\r\n", {"A", "B"}},
        {"Ctrl-Z ending a line", "A" + sCtrlZ + "B", {"A"}},
        {"Ctrl-Z before much more text", "A\r\n" + sCtrlZ + std::string(3000, 'x'), {"A"}},
        {"Ctrl-Z first", sCtrlZ + "A\r\n", {}},
        {"zero bytes", "A\0B\r\n\0\r\nC"s, {"A\0B"s, "\0"s, "C"}},
        {"zero bytes across blocks",
         std::string(1000, '\0') + "\r\nB",
         {std::string(1000, '\0'), "B"}},
    };
    const std::pair<ESourceKind, const char*> cKinds[] = {{ESourceKind::Stream, "stream"},
                                                          {ESourceKind::Trickle, "trickle"},
                                                          {ESourceKind::File, "file"}};
    for (const auto& [eKind, sKind] : cKinds) {
        for (const auto& sCase : cCases) {
            SCOPED_TRACE(std::string(sCase.sLabel) + " from a " + sKind);
            TFakePlatform cPlatform;
            std::vector<std::int64_t> cTaken[2];
            for (const bool bViews : {false, true}) {
                TOpenedSource cOpened(eKind, sCase.sData);
                EXPECT_EQ(ReadAll(cOpened.Source(), bViews, cTaken[bViews]), sCase.cLines)
                    << (bViews ? "views" : "copies");
                EXPECT_TRUE(cOpened.Source().EndOfData());
            }
            EXPECT_EQ(cTaken[true], cTaken[false]);
            EXPECT_TRUE(cPlatform.cBoxes.empty());
        }
    }
}

TEST(TSequSourceTest, ReadingPastTheEndShowsTheMessageEveryTime) {
    TFakePlatform cPlatform;
    TMemoryStream cStream("A\r\n");
    bool bOk = false;
    TSequStream cSource(cStream, "prog.nc", bOk);
    cSource.Rewind();
    ReadAll(cSource);
    for (int i = 0; i < 2; ++i) {
        bool bEnd = false;
        EXPECT_EQ(cSource.ReadLine(bEnd), "");
        EXPECT_TRUE(bEnd);
    }
    const std::string sMessage = "TSequSource: Trying to read past end of data source prog.nc";
    EXPECT_EQ(cPlatform.Texts(), std::vector<std::string>({sMessage, sMessage}));
    EXPECT_EQ(cPlatform.cBoxes.front().eKind, EMsgKind::Error);
}

TEST(TSequSourceTest, RewindReadsTheDataAgain) {
    TFakePlatform cPlatform;
    TOpenedSource cOpened(ESourceKind::File, std::string(900, 'a') + "\r\nB\r\nC");
    bool bEnd = false;
    cOpened.Source().ReadLine(bEnd);
    cOpened.Source().ReadLine(bEnd);
    ASSERT_TRUE(cOpened.Source().Rewind());
    EXPECT_EQ(ReadAll(cOpened.Source()),
              std::vector<std::string>({std::string(900, 'a'), "B", "C"}));
    ASSERT_TRUE(cOpened.Source().Rewind());
    EXPECT_EQ(ReadAll(cOpened.Source()).size(), 3u);
    EXPECT_TRUE(cPlatform.cBoxes.empty());
}

TEST(TSequSourceTest, DataEndingBeforeItsAnnouncedSizeEndsTheReading) {
    TFakePlatform cPlatform;
    TShortStream cStream("A\r\nB\r");
    bool bOk = false;
    TSequStream cSource(cStream, "short", bOk);
    cSource.Rewind();
    EXPECT_EQ(ReadAll(cSource), std::vector<std::string>({"A", "B"}));
    EXPECT_TRUE(cSource.EndOfData());
}

TEST(TSequSourceTest, ReadLineIntoReplacesTheTextAndAnswersItsLength) {
    TFakePlatform cPlatform;
    TMemoryStream cStream("G01 X10\r\nM30\r\n");
    bool bOk = false;
    TSequStream cSource(cStream, "memory", bOk);
    cSource.Rewind();
    std::string sText = "left over";
    bool bEnd = true;
    EXPECT_EQ(cSource.ReadLineInto(sText, bEnd), 7);
    EXPECT_EQ(sText, "G01 X10");
    EXPECT_FALSE(bEnd);
    EXPECT_EQ(cSource.ReadLineInto(sText, bEnd), 3);
    EXPECT_EQ(sText, "M30");
}

TEST(TSequSourceTest, KnowsItsNameAndSize) {
    TMemoryStream cStream("12345");
    bool bOk = false;
    TSequStream cStreamSource(cStream, "editor text", bOk);
    EXPECT_EQ(cStreamSource.Name(), "editor text");
    EXPECT_EQ(cStreamSource.TotalSize(), 5);

    const std::string sPath = TempPath("size.nc");
    WriteFile(sPath, "1234567");
    TSequFile cFileSource(sPath, bOk);
    EXPECT_TRUE(bOk);
    EXPECT_EQ(cFileSource.Name(), sPath);
    EXPECT_EQ(cFileSource.TotalSize(), 7);
    std::filesystem::remove(sPath);
}

// A pipe says its size is 0: it is read to its end all the same, and the rewind a check makes
// before its first line loses nothing; once past the first block it cannot go back.
TEST(TSequFileTest, PipeIsReadToItsEnd) {
    std::string sProgram;
    for (int i = 0; i < 500; ++i)
        sProgram += "G01 X" + std::to_string(i) + "\r\n";
    int aPipe[2] = {-1, -1};
    ASSERT_EQ(::pipe(aPipe), 0);
    std::thread cWriter([&] {
        EXPECT_EQ(::write(aPipe[1], sProgram.data(), sProgram.size()),
                  static_cast<ssize_t>(sProgram.size()));
        ::close(aPipe[1]);
    });
    bool bOk = false;
    TSequFile cSource("/dev/fd/" + std::to_string(aPipe[0]), bOk);
    ASSERT_TRUE(bOk);
    EXPECT_TRUE(cSource.Rewind());
    std::string sRead;
    bool bEnd = false;
    while (!cSource.EndOfData())
        sRead += cSource.ReadLine(bEnd) + "\r\n";
    cWriter.join();
    ::close(aPipe[0]);
    EXPECT_EQ(sRead, sProgram);
    EXPECT_FALSE(cSource.Rewind());
}

TEST(TSequFileTest, MissingFileHasNoDataSource) {
    TFakePlatform cPlatform;
    bool bOk = true;
    TSequFile cSource(TempPath("no_such_file.nc"), bOk);
    EXPECT_FALSE(bOk);
    EXPECT_TRUE(cPlatform.cBoxes.empty()); // the caller reports it
    EXPECT_EQ(cSource.TotalSize(), 0);
    EXPECT_FALSE(cSource.Rewind());
    bool bEnd = false;
    EXPECT_EQ(cSource.ReadLine(bEnd), "");
    EXPECT_TRUE(bEnd);
    EXPECT_EQ(cPlatform.Texts(), std::vector<std::string>({"TSequSource: No data source"}));
}

TEST(TSequSourceTest, ReadIntegerReadsALineOrReportsWhyNot) {
    const std::string sPastEnd = "TSequSource: Trying to read past end of data source ints";
    const struct {
        std::string sData;
        int iValue;
        bool bEnd;
        std::vector<std::string> cTexts;
    } cCases[] = {
        {"42\r\n", 42, false, {}},
        {"-7", -7, false, {}},
        {"+12\r\n", 12, false, {}},
        {" 12 \r\n", 12, false, {}},
        {"\r\n",
         0,
         false,
         {"Trying to read integer in zero length field.  Value taken to be zero."}},
        {"12a\r\n",
         0,
         false,
         {"Error in trying to convert string to integer.  Value taken to be zero."}},
        {"1.5\r\n",
         0,
         false,
         {"Error in trying to convert string to integer.  Value taken to be zero."}},
        {"99999999999\r\n",
         0,
         false,
         {"Error in trying to convert string to integer.  Value taken to be zero."}},
        {"",
         0,
         true,
         {sPastEnd, "Trying to read integer past end of data source.  Value taken to be zero."}},
    };
    for (const auto& sCase : cCases) {
        SCOPED_TRACE(sCase.sData);
        TFakePlatform cPlatform;
        TMemoryStream cStream(sCase.sData);
        bool bOk = false;
        TSequStream cSource(cStream, "ints", bOk);
        cSource.Rewind();
        bool bEnd = !sCase.bEnd;
        EXPECT_EQ(cSource.ReadInteger(bEnd), sCase.iValue);
        EXPECT_EQ(bEnd, sCase.bEnd);
        EXPECT_EQ(cPlatform.Texts(), sCase.cTexts);
    }
}

TEST(FieldReaderTest, FindFieldBoundsTheFieldAtTheStart) {
    const struct {
        const char* sText;
        char chSeparator;
        int iStart, iFieldStart, iFieldEnd;
        bool bPastEnd;
    } cCases[] = {
        {"ab cd", ' ', 1, 1, 3, false}, {"ab cd", ' ', 3, 4, 6, false},
        {"ab cd", ' ', 0, 1, 3, false}, {"  ab", ' ', 1, 3, 5, false},
        {"ab   ", ' ', 3, 6, 6, true},  {"ab", ' ', 5, 5, 5, true},
        {"\tab", ' ', 1, 1, 1, false},  {"ab  ", ',', 3, 5, 5, false},
        {"x,y", ',', 1, 1, 2, false},
    };
    for (const auto& sCase : cCases) {
        SCOPED_TRACE(std::string(sCase.sText) + " from " + std::to_string(sCase.iStart));
        int iFieldStart = 0;
        int iFieldEnd = 0;
        bool bPastEnd = !sCase.bPastEnd;
        FindField(sCase.sText, sCase.chSeparator, '\t', sCase.iStart, iFieldStart, iFieldEnd,
                  bPastEnd);
        EXPECT_EQ(iFieldStart, sCase.iFieldStart);
        EXPECT_EQ(iFieldEnd, sCase.iFieldEnd);
        EXPECT_EQ(bPastEnd, sCase.bPastEnd);
    }
}

const std::string kPastString = "Trying to read float past end of string";
const std::string kBlankField = "Trying to read float in zero length or blank field";
// Longer than any 8-bit counted field, yet read whole.
const std::string kLongField = std::string(300, '0') + "1.5";

TEST(FieldReaderTest, ReadFloatFieldReadsOrReportsAnEmptyField) {
    const struct {
        std::string sText;
        int iPosition;
        float fValue;
        int iNextPosition;
        bool bPastEnd;
        std::vector<std::string> cTexts;
    } cCases[] = {
        {"12.5 7", 1, 12.5f, 6, false, {}},       {"12.5 7", 6, 7.0f, 8, false, {}},
        {"  3.25\t-4e1", 1, 3.25f, 8, false, {}}, {"  3.25\t-4e1", 8, -40.0f, 13, false, {}},
        {"+.5", 1, 0.5f, 5, false, {}},           {kLongField, 1, 1.5f, 305, false, {}},
        {"12.5 7", 8, 0, 8, true, {kPastString}}, {"12.5   ", 5, 0, 5, true, {kBlankField}},
        {"\t5", 1, 0, 1, false, {kBlankField}},   {"", 1, 0, 1, true, {kPastString}},
    };
    for (const auto& sCase : cCases) {
        SCOPED_TRACE(sCase.sText + " from " + std::to_string(sCase.iPosition));
        TFakePlatform cPlatform;
        int iPosition = sCase.iPosition;
        bool bPastEnd = !sCase.bPastEnd;
        EXPECT_EQ(ReadFloatField(sCase.sText, iPosition, bPastEnd), sCase.fValue);
        EXPECT_EQ(iPosition, sCase.iNextPosition);
        EXPECT_EQ(bPastEnd, sCase.bPastEnd);
        EXPECT_EQ(cPlatform.Texts(), sCase.cTexts);
    }
}

TEST(FieldReaderTest, ReadFloatFieldRaisesTheConversionErrorForANonNumber) {
    for (const std::string sField : {"abc", "1,5", "12a", "inf", "1e99"}) {
        SCOPED_TRACE(sField);
        TFakePlatform cPlatform;
        int iPosition = 1;
        bool bPastEnd = false;
        try {
            ReadFloatField(sField + " 2", iPosition, bPastEnd);
            ADD_FAILURE() << "no conversion error";
        } catch (const EConvertError& eError) {
            EXPECT_EQ(eError.what(), "'" + sField + "' is not a valid floating point value");
        }
        EXPECT_EQ(iPosition, 1);
        EXPECT_TRUE(cPlatform.cBoxes.empty());
    }
}

TEST(FieldReaderTest, ReadDoubleFieldFallsBackToTheDefault) {
    const auto NotANumber = [](const std::string& sField) {
        return "Not a valid floating point number : " + sField + "  Using default value.";
    };
    const struct {
        std::string sText;
        int iPosition;
        double dValue;
        int iNextPosition;
        bool bPastEnd;
        std::vector<std::string> cTexts;
    } cCases[] = {
        {"12.5 7", 1, 12.5, 6, false, {}},
        {"12.5 7", 6, 7.0, 8, false, {}},
        {"0.1\t2", 1, 0.1, 5, false, {}},
        {kLongField, 1, 1.5, 305, false, {}},
        {"x 7", 1, -3.0, 3, false, {NotANumber("x")}},
        {"1,5", 1, -3.0, 5, false, {NotANumber("1,5")}},
        {"nan", 1, -3.0, 5, false, {NotANumber("nan")}},
        {"12.5 7", 9, -3.0, 9, true, {kPastString}},
        {"\t5", 1, -3.0, 1, true, {kBlankField}},
        {"7   ", 2, -3.0, 2, true, {kBlankField}},
    };
    for (const auto& sCase : cCases) {
        SCOPED_TRACE(sCase.sText + " from " + std::to_string(sCase.iPosition));
        TFakePlatform cPlatform;
        int iPosition = sCase.iPosition;
        bool bPastEnd = !sCase.bPastEnd;
        EXPECT_EQ(ReadDoubleField(sCase.sText, -3.0, iPosition, bPastEnd), sCase.dValue);
        EXPECT_EQ(iPosition, sCase.iNextPosition);
        EXPECT_EQ(bPastEnd, sCase.bPastEnd);
        EXPECT_EQ(cPlatform.Texts(), sCase.cTexts);
    }
}

} // namespace
