#include "util/record_io.h"

#include "fake_platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using TBytes = std::vector<std::uint8_t>;

struct SIntPair {
    std::int32_t iFirst;
    std::int32_t iSecond;
    bool operator==(const SIntPair&) const = default;
};

TMemoryStream StreamOf(const TBytes& cBytes) {
    return TMemoryStream(std::string(cBytes.begin(), cBytes.end()));
}

// A memory stream that records the size of every read and write it is asked for.
class TCountingStream : public TMemoryStream {
public:
    using TMemoryStream::TMemoryStream;
    std::int64_t Read(void* pBuffer, std::int64_t iCount) override {
        cReads.push_back(iCount);
        return TMemoryStream::Read(pBuffer, iCount);
    }
    std::int64_t Write(const void* pBuffer, std::int64_t iCount) override {
        cWrites.push_back(iCount);
        return TMemoryStream::Write(pBuffer, iCount);
    }
    std::vector<std::int64_t> cReads;
    std::vector<std::int64_t> cWrites;
};

// A stream whose reads deliver nothing past iReadable bytes, as a device that fails would.
class TDryingStream : public TMemoryStream {
public:
    TDryingStream(std::string_view sContent, std::int64_t iLimit)
        : TMemoryStream(sContent), iReadable(iLimit) {}
    std::int64_t Read(void* pBuffer, std::int64_t iCount) override {
        return TMemoryStream::Read(pBuffer, std::min(iCount, iReadable - Position()));
    }

private:
    std::int64_t iReadable;
};

struct SEncodingCase {
    const char* sName;
    std::function<void(TByteStream&)> fnWrite;
    TBytes cBytes;
    // Reads the value back and answers whether it is the one written.
    std::function<bool(TByteStream&)> fnReadsBack;
};

template <typename T, typename FnRead>
std::function<bool(TByteStream&)> ReadsBack(FnRead fnRead, T cExpected) {
    return [=](TByteStream& cStream) {
        T cValue{};
        return fnRead(cStream, cValue) && cValue == cExpected;
    };
}

std::vector<SEncodingCase> EncodingCases() {
    using TStrings = std::vector<std::string>;
    const TStrings cNames = {"a", ""};
    const std::vector<SIntPair> cPairs = {{1, 2}, {-1, 3}};
    const std::vector<double> cDoubles = {1.0};
    return {
        {"int32",
         [](TByteStream& c) { WriteInt32(c, 0x01020304); },
         {4, 3, 2, 1},
         ReadsBack<std::int32_t>(ReadInt32, 0x01020304)},
        {"negative int32",
         [](TByteStream& c) { WriteInt32(c, -2); },
         {0xFE, 0xFF, 0xFF, 0xFF},
         ReadsBack<std::int32_t>(ReadInt32, -2)},
        {"int64",
         [](TByteStream& c) { WriteInt64(c, -0x0102030405060708); },
         {0xF8, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE},
         ReadsBack<std::int64_t>(ReadInt64, -0x0102030405060708)},
        {"double",
         [](TByteStream& c) { WriteDouble(c, -2.5); },
         {0, 0, 0, 0, 0, 0, 0x04, 0xC0},
         ReadsBack<double>(ReadDouble, -2.5)},
        {"true", [](TByteStream& c) { WriteFlag(c, true); }, {1}, ReadsBack<bool>(ReadFlag, true)},
        {"false",
         [](TByteStream& c) { WriteFlag(c, false); },
         {0},
         ReadsBack<bool>(ReadFlag, false)},
        {"abc",
         [](TByteStream& c) { WriteStreamString(c, "abc"); },
         {4, 0, 0, 0, 'a', 'b', 'c', 0},
         ReadsBack<std::string>(ReadStreamString, "abc")},
        {"empty text",
         [](TByteStream& c) { WriteStreamString(c, ""); },
         {1, 0, 0, 0, 0},
         ReadsBack<std::string>(ReadStreamString, "")},
        {"empty string list",
         [](TByteStream& c) { WriteStreamStringList(c, {}); },
         {0, 0, 0, 0},
         ReadsBack<TStrings>(ReadStreamStringList, TStrings{})},
        {"string list",
         [=](TByteStream& c) { WriteStreamStringList(c, cNames); },
         {2, 0, 0, 0, 2, 0, 0, 0, 'a', 0, 1, 0, 0, 0, 0},
         ReadsBack<TStrings>(ReadStreamStringList, cNames)},
        {"empty element list",
         [](TByteStream& c) { WriteStreamElementList(c, std::vector<double>{}); },
         {0, 0, 0, 0},
         ReadsBack<std::vector<double>>(ReadStreamElementList<double>, {})},
        {"int pairs",
         [=](TByteStream& c) { WriteStreamElementList(c, cPairs); },
         {2, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 3, 0, 0, 0},
         ReadsBack<std::vector<SIntPair>>(ReadStreamElementList<SIntPair>, cPairs)},
        {"doubles",
         [=](TByteStream& c) { WriteStreamElementList(c, cDoubles); },
         {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F},
         ReadsBack<std::vector<double>>(ReadStreamElementList<double>, cDoubles)},
    };
}

TEST(RecordIoTest, EncodesEveryFieldByteForByteAndReadsItBack) {
    for (const SEncodingCase& sCase : EncodingCases()) {
        SCOPED_TRACE(sCase.sName);
        TMemoryStream cStream;
        sCase.fnWrite(cStream);
        EXPECT_EQ(TBytes(cStream.Bytes().begin(), cStream.Bytes().end()), sCase.cBytes);
        cStream.Seek(0);
        EXPECT_TRUE(sCase.fnReadsBack(cStream));
        EXPECT_EQ(cStream.Position(), cStream.Size());
    }
}

TEST(RecordIoTest, TextLineEndsInCrLfWithoutCountOrZero) {
    TMemoryStream cStream;
    WriteTextLine(cStream, "EOF");
    EXPECT_EQ(cStream.Text(), "EOF\r\n");
}

TEST(RecordIoTest, ShortNumberReadsFailAndKeepTheValue) {
    TMemoryStream cStream(std::string(3, '\x7F'));
    std::int32_t iValue = 5;
    EXPECT_FALSE(ReadInt32(cStream, iValue));
    EXPECT_EQ(iValue, 5);
    cStream.Seek(0);
    double dValue = 1.5;
    EXPECT_FALSE(ReadDouble(cStream, dValue));
    EXPECT_EQ(dValue, 1.5);
}

struct SStringReadCase {
    const char* sName;
    TBytes cBytes;
    bool bOk;
    std::string sText;
};

TEST(RecordIoTest, ReadsCountedStringsAndRejectsImpossibleCounts) {
    const SStringReadCase aCases[] = {
        {"zero inside the counted bytes", {5, 0, 0, 0, 'a', 0, 'b', 'c', 0}, true, "a"},
        {"count 0", {0, 0, 0, 0}, true, ""},
        {"no zero byte", {2, 0, 0, 0, 'a', 'b'}, true, "ab"},
        {"truncated count", {4, 0}, false, ""},
        {"truncated characters", {4, 0, 0, 0, 'a', 'b'}, false, ""},
        {"negative count", {0xFF, 0xFF, 0xFF, 0xFF, 'a', 0}, false, ""},
        {"count beyond the stream", {0xFF, 0xFF, 0xFF, 0x7F, 'a', 0}, false, ""},
    };
    for (const SStringReadCase& sCase : aCases) {
        SCOPED_TRACE(sCase.sName);
        TMemoryStream cStream = StreamOf(sCase.cBytes);
        std::string sText = "old";
        EXPECT_EQ(ReadStreamString(cStream, sText), sCase.bOk);
        EXPECT_EQ(sText, sCase.sText);
        EXPECT_EQ(cStream.Position(), cStream.Size());
    }
}

TEST(RecordIoTest, StringListAddsEmptyItemsAfterTheFirstFailure) {
    // Twelve bytes after the count can hold three items, so the count is honest.
    TMemoryStream cStream = StreamOf({3, 0, 0, 0, 2, 0, 0, 0, 'a', 0, 9, 0, 0, 0, 'b', 'c'});
    std::vector<std::string> cList = {"old"};
    EXPECT_FALSE(ReadStreamStringList(cStream, cList));
    EXPECT_EQ(cList, (std::vector<std::string>{"a", "", ""}));
}

TEST(RecordIoTest, ListCountsAreCutToWhatTheStreamCanHold) {
    // 2^31 - 1 items announced; six bytes left hold one string, twelve one element.
    TMemoryStream cStrings = StreamOf({0xFF, 0xFF, 0xFF, 0x7F, 2, 0, 0, 0, 'a', 0});
    std::vector<std::string> cNames;
    EXPECT_FALSE(ReadStreamStringList(cStrings, cNames));
    EXPECT_EQ(cNames, std::vector<std::string>{"a"});

    TMemoryStream cElements =
        StreamOf({0xFF, 0xFF, 0xFF, 0x7F, 1, 0, 0, 0, 2, 0, 0, 0, 7, 7, 7, 7});
    std::vector<SIntPair> cPairs;
    EXPECT_FALSE(ReadStreamElementList(cElements, cPairs));
    EXPECT_EQ(cPairs, (std::vector<SIntPair>{{1, 2}}));
    EXPECT_EQ(cElements.Position(), cElements.Size());

    TMemoryStream cNegative = StreamOf({0xFE, 0xFF, 0xFF, 0xFF, 'a', 0});
    std::vector<double> cDoubles = {1.0};
    EXPECT_FALSE(ReadStreamElementList(cNegative, cDoubles));
    EXPECT_TRUE(cDoubles.empty());
    cNegative.Seek(0);
    cNames = {"old"};
    EXPECT_FALSE(ReadStreamStringList(cNegative, cNames));
    EXPECT_TRUE(cNames.empty());
}

TEST(RecordIoTest, EmptyStreamBlockIsEightZeroBytesAndCopiesOutToNothing) {
    TFakePlatform cPlatform;
    TMemoryStream cEmpty;
    TMemoryStream cFile;
    CopyInStream(cEmpty, cFile);
    EXPECT_EQ(TBytes(cFile.Bytes().begin(), cFile.Bytes().end()), TBytes(8, 0));
    cFile.Seek(0);
    TMemoryStream cTarget;
    CopyOutStream(cTarget, cFile);
    EXPECT_EQ(cTarget.Size(), 0);
    EXPECT_TRUE(cPlatform.cBoxes.empty());
}

TEST(RecordIoTest, StreamBlockIsCopiedInChunksOfAtMost10000Bytes) {
    TFakePlatform cPlatform;
    std::string sContent(25000, '\0');
    for (std::size_t i = 0; i < sContent.size(); ++i)
        sContent[i] = static_cast<char>(i * 7);
    TCountingStream cSource(sContent);
    cSource.Seek(cSource.Size()); // the copy starts from the beginning wherever the source is
    TCountingStream cFile;
    CopyInStream(cSource, cFile);
    EXPECT_EQ(cSource.cReads, (std::vector<std::int64_t>{10000, 10000, 5000}));
    EXPECT_EQ(cFile.cWrites, (std::vector<std::int64_t>{8, 10000, 10000, 5000}));
    EXPECT_EQ(cFile.Text().substr(0, 8), std::string("\xA8\x61\0\0\0\0\0\0", 8));

    cFile.Seek(0);
    cFile.cReads.clear();
    TMemoryStream cTarget("kept");
    cTarget.Seek(cTarget.Size());
    CopyOutStream(cTarget, cFile);
    EXPECT_EQ(cFile.cReads, (std::vector<std::int64_t>{8, 10000, 10000, 5000}));
    EXPECT_EQ(cTarget.Text(), "kept" + sContent);
    EXPECT_TRUE(cPlatform.cBoxes.empty());
}

TEST(RecordIoTest, SourceThatRunsDryShowsCountErrorInCopyInStream) {
    TFakePlatform cPlatform;
    TDryingStream cSource("abcdefg", 3);
    TMemoryStream cFile;
    CopyInStream(cSource, cFile);
    EXPECT_EQ(cFile.Text(), std::string("\x07\0\0\0\0\0\0\0abc", 11));
    ASSERT_EQ(cPlatform.cBoxes.size(), 1u);
    EXPECT_EQ(cPlatform.cBoxes[0].eKind, EMsgKind::Error);
    EXPECT_EQ(cPlatform.cBoxes[0].sText, "Count error in CopyInStream");
}

struct SCopyOutCase {
    const char* sName;
    TBytes cBytes;
    std::string sCopied;
};

TEST(RecordIoTest, BrokenBlockShowsCountErrorInCopyOutStreamAndCopiesOnlyWhatArrived) {
    const SCopyOutCase aCases[] = {
        {"file ends early", {100, 0, 0, 0, 0, 0, 0, 0, 'a', 'b', 'c'}, "abc"},
        {"size near 2^63", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'a', 'b'}, "ab"},
        {"negative size", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'a'}, ""},
        {"size cut short", {3, 0, 0}, ""},
    };
    for (const SCopyOutCase& sCase : aCases) {
        SCOPED_TRACE(sCase.sName);
        TFakePlatform cPlatform;
        TMemoryStream cFile = StreamOf(sCase.cBytes);
        TMemoryStream cTarget;
        CopyOutStream(cTarget, cFile);
        EXPECT_EQ(cTarget.Text(), sCase.sCopied);
        ASSERT_EQ(cPlatform.cBoxes.size(), 1u);
        EXPECT_EQ(cPlatform.cBoxes[0].eKind, EMsgKind::Error);
        EXPECT_EQ(cPlatform.cBoxes[0].sText, "Count error in CopyOutStream");
    }
}

TEST(RecordIoTest, WritersRaiseWhenTheStreamTakesNothing) {
    class TFullStream : public TMemoryStream {
    public:
        std::int64_t Write(const void*, std::int64_t) override { return 0; }
    } cFull;
    EXPECT_THROW(WriteInt32(cFull, 1), EStreamError);
    EXPECT_THROW(WriteStreamString(cFull, "abc"), EStreamError);
    TMemoryStream cSource("abc");
    EXPECT_THROW(CopyInStream(cSource, cFull), EStreamError);
}

} // namespace
