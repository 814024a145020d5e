#include "util/byte_stream.h"

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sys/resource.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string ReadWhole(const fs::path& cPath) {
    std::ifstream cIn(cPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(cIn), {}};
}

class FileStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        cDir = fs::temp_directory_path() / ("varnet-bs-" + std::to_string(::getpid()));
        fs::create_directories(cDir);
    }
    void TearDown() override { fs::remove_all(cDir); }
    // The folder holds only the named files: no temporary file was left behind.
    void ExpectOnlyFiles(std::initializer_list<const char*> cNames) {
        std::set<std::string> cFound;
        for (const auto& cEntry : fs::directory_iterator(cDir))
            cFound.insert(cEntry.path().filename().string());
        EXPECT_EQ(cFound, std::set<std::string>(cNames.begin(), cNames.end()));
    }
    fs::path cDir;
};

} // namespace

TEST(MemoryStreamTest, ReadsWritesSeeksAndGrows) {
    TMemoryStream cStream;
    cStream.WriteBuffer("abcdef", 6);
    EXPECT_EQ(cStream.Size(), 6);
    ASSERT_TRUE(cStream.Seek(2));
    cStream.WriteBuffer("XYZWV", 5); // overwrites the tail and grows past it
    EXPECT_EQ(cStream.Text(), "abXYZWV");
    ASSERT_TRUE(cStream.Seek(5));
    char aBuf[8] = {};
    EXPECT_EQ(cStream.Read(aBuf, 8), 2);
    EXPECT_EQ(std::string(aBuf, 2), "WV");
    EXPECT_EQ(cStream.Read(aBuf, 8), 0);
    EXPECT_FALSE(cStream.Seek(-1));
    ASSERT_TRUE(cStream.Seek(100)); // reading beyond the end delivers nothing
    EXPECT_EQ(cStream.Read(aBuf, 8), 0);
}

TEST(MemoryStreamTest, GapsReadAsZerosAndAppendsGoToTheEnd) {
    TMemoryStream cStream("ab");
    ASSERT_TRUE(cStream.Seek(4));
    cStream.WriteBuffer("c", 1);
    EXPECT_EQ(cStream.Text(), std::string("ab\0\0c", 5));
    ASSERT_TRUE(cStream.Seek(1));
    std::memcpy(cStream.Extend(2), "de", 2);
    EXPECT_EQ(cStream.Text(), std::string("ab\0\0cde", 7));
    EXPECT_EQ(cStream.Position(), 7);

    // Many small appends through several growths keep every byte in order.
    std::string sExpected = cStream.Text();
    for (int i = 0; i < 300000; ++i) {
        const char c = static_cast<char>('a' + i % 26);
        *cStream.Extend(1) = static_cast<std::uint8_t>(c);
        sExpected += c;
    }
    EXPECT_EQ(cStream.Text(), sExpected);

    // Far past the size where pages are asked for ahead of the end, every byte still arrives.
    TMemoryStream cBig;
    constexpr std::size_t iBlock = std::size_t(1) << 20;
    for (std::size_t i = 0; i < 40; ++i)
        std::memset(cBig.Extend(iBlock), static_cast<int>(i), iBlock);
    ASSERT_EQ(cBig.Size(), static_cast<std::int64_t>(40 * iBlock));
    for (std::size_t i = 0; i < 40; ++i)
        EXPECT_EQ(cBig.Bytes()[i * iBlock + i], static_cast<std::uint8_t>(i)) << i;

    // Cleared, the storage stays for the next contents; what they leave unused goes back.
    cBig.Clear();
    EXPECT_EQ(cBig.Size(), 0);
    EXPECT_GE(cBig.Capacity(), 40 * iBlock);
    std::memset(cBig.Extend(iBlock), 'q', iBlock);
    cBig.ReleaseUnused();
    EXPECT_EQ(cBig.Capacity(), iBlock);
    cBig.WriteBuffer("rs", 2);
    EXPECT_EQ(cBig.Size(), static_cast<std::int64_t>(iBlock + 2));
    EXPECT_EQ(cBig.Bytes()[0], 'q');
    EXPECT_EQ(cBig.Bytes()[iBlock - 1], 'q');
    EXPECT_EQ(cBig.Bytes()[iBlock + 1], 's');
    cBig.Clear();
    cBig.ReleaseUnused();
    EXPECT_EQ(cBig.Capacity(), 0u);
    cBig.WriteBuffer("t", 1);
    EXPECT_EQ(cBig.Text(), "t");

    TMemoryStream cMoved = std::move(cStream);
    EXPECT_EQ(cMoved.Size(), static_cast<std::int64_t>(sExpected.size()));
    EXPECT_EQ(cStream.Size(), 0); // NOLINT(bugprone-use-after-move): a moved-from stream is empty
    cStream.WriteBuffer("x", 1);
    EXPECT_EQ(cStream.Text(), "x");
}

TEST_F(FileStreamTest, CommitReplacesTargetAndReadsBack) {
    const fs::path cTarget = cDir / "part.nc";
    std::ofstream(cTarget) << "old";
    auto pOut = TFileStream::CreateForWriting(cTarget.string());
    ASSERT_TRUE(pOut);
    pOut->WriteBuffer("new content", 11);
    EXPECT_EQ(ReadWhole(cTarget), "old"); // nothing replaced before the commit
    ASSERT_TRUE(pOut->Commit());
    pOut.reset();
    EXPECT_EQ(ReadWhole(cTarget), "new content");
    ExpectOnlyFiles({"part.nc"});

    auto pIn = TFileStream::OpenForReading(cTarget.string());
    ASSERT_TRUE(pIn);
    EXPECT_EQ(pIn->Size(), 11);
    ASSERT_TRUE(pIn->Seek(4));
    char aBuf[16] = {};
    EXPECT_EQ(pIn->Read(aBuf, 16), 7);
    EXPECT_EQ(std::string(aBuf, 7), "content");
}

TEST_F(FileStreamTest, AbandonedOrFailedWriteKeepsTheOldFile) {
    const fs::path cTarget = cDir / "part.nc";
    std::ofstream(cTarget) << "old";
    {
        auto pOut = TFileStream::CreateForWriting(cTarget.string());
        ASSERT_TRUE(pOut);
        pOut->WriteBuffer("half", 4);
    } // destroyed without Commit
    EXPECT_EQ(ReadWhole(cTarget), "old");
    ExpectOnlyFiles({"part.nc"});

    // A full disk: the device is written in place, the write fails and so does the commit.
    auto pFull = TFileStream::CreateForWriting("/dev/full");
    ASSERT_TRUE(pFull);
    EXPECT_THROW(pFull->WriteBuffer("x", 1), EStreamError);
    EXPECT_FALSE(pFull->Commit());
    EXPECT_TRUE(fs::is_character_file("/dev/full"));

    EXPECT_FALSE(TFileStream::CreateForWriting(cDir.string()));
    EXPECT_FALSE(TFileStream::CreateForWriting((cDir / "missing" / "x.nc").string()));
}

TEST_F(FileStreamTest, BufferedWritesAndReadsKeepPositionSizeAndContent) {
    const fs::path cTarget = cDir / "long.nc";
    auto pOut = TFileStream::CreateForWriting(cTarget.string());
    ASSERT_TRUE(pOut);
    // Many small writes, several buffers full; position and size count what is not yet written.
    std::string sExpected;
    for (int iLine = 0; iLine < 3000; ++iLine) {
        const std::string sLine = "N" + std::to_string(iLine) + " X1.\r\n";
        pOut->WriteBuffer(sLine.data(), static_cast<std::int64_t>(sLine.size()));
        sExpected += sLine;
    }
    const auto iWritten = static_cast<std::int64_t>(sExpected.size());
    EXPECT_EQ(pOut->Position(), iWritten);
    EXPECT_EQ(pOut->Size(), iWritten);
    // Back into what is on disk, then on at the end with a write larger than any buffer.
    ASSERT_TRUE(pOut->Seek(3));
    pOut->WriteBuffer("abc", 3);
    sExpected.replace(3, 3, "abc");
    EXPECT_EQ(pOut->Position(), 6);
    EXPECT_EQ(pOut->Size(), iWritten);
    ASSERT_TRUE(pOut->Seek(iWritten));
    const std::string sBlock(20000, 'b');
    pOut->WriteBuffer(sBlock.data(), static_cast<std::int64_t>(sBlock.size()));
    sExpected += sBlock;
    ASSERT_TRUE(pOut->Commit());
    pOut.reset();
    ASSERT_EQ(ReadWhole(cTarget), sExpected);

    // Small reads, a seek back into the bytes read ahead, then one read larger than any buffer.
    auto pIn = TFileStream::OpenForReading(cTarget.string());
    ASSERT_TRUE(pIn);
    std::string sRead;
    char aPiece[13];
    for (int iRead = 0; iRead < 1000; ++iRead)
        sRead.append(aPiece, static_cast<std::size_t>(pIn->Read(aPiece, sizeof aPiece)));
    EXPECT_EQ(sRead, sExpected.substr(0, 13000));
    EXPECT_EQ(pIn->Position(), 13000);
    ASSERT_TRUE(pIn->Seek(100));
    EXPECT_EQ(pIn->Position(), 100);
    std::string sRest(sExpected.size(), '\0');
    sRest.resize(
        static_cast<std::size_t>(pIn->Read(sRest.data(), static_cast<std::int64_t>(sRest.size()))));
    EXPECT_EQ(sRest, sExpected.substr(100));
    EXPECT_EQ(pIn->Read(aPiece, sizeof aPiece), 0);
}

namespace {

// Runs in a child process, where a file size limit makes the disk full after 4096 bytes:
// 0 when small writes, which the stream takes in at first, raise once their bytes reach the
// disk and the commit fails.
int WriteSmallPiecesBeyondAFullDisk(const std::string& sPath) {
    const rlimit sLimit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &sLimit);
    std::signal(SIGXFSZ, SIG_IGN);
    auto pFile = TFileStream::CreateForWriting(sPath);
    if (!pFile)
        return 1;
    const std::string sPiece(100, 'x');
    for (int iPiece = 0; iPiece < 1000; ++iPiece) {
        try {
            pFile->WriteBuffer(sPiece.data(), static_cast<std::int64_t>(sPiece.size()));
        } catch (const EStreamError&) {
            return pFile->Commit() ? 2 : 0;
        }
    }
    return 3;
}

} // namespace

TEST_F(FileStreamTest, SmallWritesOnAFullDiskFailAndKeepTheOldFile) {
    const fs::path cTarget = cDir / "part.nc";
    std::ofstream(cTarget) << "old";
    EXPECT_EXIT(std::_Exit(WriteSmallPiecesBeyondAFullDisk(cTarget.string())),
                testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadWhole(cTarget), "old");
    ExpectOnlyFiles({"part.nc"});
}

TEST_F(FileStreamTest, OpenForReadingRefusesMissingFilesAndFolders) {
    EXPECT_FALSE(TFileStream::OpenForReading((cDir / "none.nc").string()));
    EXPECT_FALSE(TFileStream::OpenForReading(cDir.string()));
}
