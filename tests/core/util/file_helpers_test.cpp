#include "util/file_helpers.h"

#include "fake_platform.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sys/resource.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

TEST(FileHelpersTest, ReplaceFileExtension) {
    const struct {
        const char* sPath;
        const char* sExtension;
        const char* sResult;
    } aCases[] = {
        {"C:\\jobs\\part.nc", "BAK", "C:\\jobs\\part.BAK"},
        {"Untitled", ".dxf", "Untitled.dxf"},
        {"/home/jobs/part.ncl", "BAK", "/home/jobs/part.BAK"},
        {"/home/my.jobs/part", "BAK", "/home/my.jobs/part.BAK"},
        {"C:\\my.jobs\\part", ".nc", "C:\\my.jobs\\part.nc"},
        {"part.v2.nc", "txt", "part.v2.txt"},
        {"part.nc", "", "part"},
    };
    for (const auto& sCase : aCases)
        EXPECT_EQ(ReplaceFileExtension(sCase.sPath, sCase.sExtension), sCase.sResult)
            << sCase.sPath << " with " << sCase.sExtension;
}

TEST(FileHelpersTest, ExtractFileName) {
    EXPECT_EQ(ExtractFileName("/home/jobs/part.nc"), "part.nc");
    EXPECT_EQ(ExtractFileName("C:\\jobs\\part.nc"), "part.nc");
    EXPECT_EQ(ExtractFileName("part.nc"), "part.nc");
    EXPECT_EQ(ExtractFileName("/home/jobs/"), "");
}

// Real files in a fresh directory of their own, removed afterwards.
class FileHelpersFileTest : public testing::Test, protected TScratchFolder {
protected:
    FileHelpersFileTest() : TScratchFolder("varnet_file_helpers") {}

    TFakePlatform cPlatform;
};

TEST_F(FileHelpersFileTest, SavingReplacesTheOldBackupWithTheExistingFile) {
    WriteFile("part.ncl", "list");
    WriteFile("part.BAK", "older");
    bool bBackupMade = false;
    auto pFile = CreateFileWithBackup(PathOf("part.ncl"), true, &bBackupMade);
    ASSERT_TRUE(pFile);
    EXPECT_TRUE(bBackupMade);
    ASSERT_EQ(cPlatform.cBoxes.size(), 1u);
    EXPECT_EQ(cPlatform.cBoxes[0].eKind, EMsgKind::Warning);
    EXPECT_EQ(cPlatform.cBoxes[0].eButtons, EMsgButtons::Ok);
    EXPECT_EQ(cPlatform.cBoxes[0].sText,
              "part.ncl already exists.\nIt will be changed to part.BAK");
    ASSERT_TRUE(pFile->Commit());
    EXPECT_EQ(ReadFile("part.BAK"), "list");
    EXPECT_TRUE(fs::exists(PathOf("part.ncl")));
    EXPECT_EQ(fs::file_size(PathOf("part.ncl")), 0u);
    EXPECT_EQ(EntryCount(), 2u);
}

TEST_F(FileHelpersFileTest, FilesDifferingOnlyInExtensionShareOneBackup) {
    WriteFile("part.nc", "program");
    WriteFile("part.ncl", "list");
    for (const char* sName : {"part.nc", "part.ncl"}) {
        bool bBackupMade = false;
        auto pFile = CreateFileWithBackup(PathOf(sName), false, &bBackupMade);
        ASSERT_TRUE(pFile);
        EXPECT_TRUE(bBackupMade);
        pFile->WriteBuffer("new", 3);
        ASSERT_TRUE(pFile->Commit());
    }
    EXPECT_EQ(ReadFile("part.BAK"), "list");
    EXPECT_EQ(ReadFile("part.nc"), "new");
    EXPECT_EQ(ReadFile("part.ncl"), "new");
    EXPECT_TRUE(cPlatform.cBoxes.empty());
}

TEST_F(FileHelpersFileTest, NewFileMakesNoBackupAndNoBox) {
    bool bBackupMade = true;
    auto pFile = CreateFileWithBackup(PathOf("part.nc"), true, &bBackupMade);
    ASSERT_TRUE(pFile);
    EXPECT_FALSE(bBackupMade);
    ASSERT_TRUE(pFile->Commit());
    EXPECT_EQ(EntryCount(), 1u);
    EXPECT_TRUE(cPlatform.cBoxes.empty());
}

TEST_F(FileHelpersFileTest, UncommittedWriteLeavesFileAndBackupAsTheyWere) {
    WriteFile("part.ncl", "list");
    WriteFile("part.BAK", "older");
    {
        auto pFile = CreateFileWithBackup(PathOf("part.ncl"), false);
        ASSERT_TRUE(pFile);
        pFile->WriteBuffer("half", 4);
    }
    EXPECT_EQ(ReadFile("part.ncl"), "list");
    EXPECT_EQ(ReadFile("part.BAK"), "older");
    EXPECT_EQ(EntryCount(), 2u);
}

// Runs in a child process: a file size limit makes the disk "full" after 4096 bytes. Answers
// 0 when the write raised and the stream refused to commit.
int WriteBeyondAFullDisk(const std::string& sPath) {
    const rlimit sLimit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &sLimit);
    std::signal(SIGXFSZ, SIG_IGN);
    auto pFile = CreateFileWithBackup(sPath, false);
    const std::string sBig(8192, 'x');
    try {
        pFile->WriteBuffer(sBig.data(), static_cast<std::int64_t>(sBig.size()));
    } catch (const EStreamError&) {
        return pFile->Commit() ? 1 : 0;
    }
    return 1;
}

TEST_F(FileHelpersFileTest, FailedWriteLeavesTheFileAndMakesNoBackup) {
    WriteFile("part.ncl", "list");
    EXPECT_EXIT(std::_Exit(WriteBeyondAFullDisk(PathOf("part.ncl"))), testing::ExitedWithCode(0),
                "");
    EXPECT_EQ(ReadFile("part.ncl"), "list");
    EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(FileHelpersFileTest, UncreatableFileShowsCouldNotOpenFile) {
    fs::create_directory(Folder() / "folder.nc");
    for (const std::string& sPath : {PathOf("folder.nc"), PathOf("missing/part.nc")}) {
        SCOPED_TRACE(sPath);
        cPlatform.Reset();
        bool bBackupMade = true;
        EXPECT_FALSE(CreateFileWithBackup(sPath, true, &bBackupMade));
        EXPECT_FALSE(bBackupMade);
        ASSERT_EQ(cPlatform.cBoxes.size(), 1u);
        EXPECT_EQ(cPlatform.cBoxes[0].eKind, EMsgKind::Error);
        EXPECT_EQ(cPlatform.cBoxes[0].sText, "Could not open file " + sPath);
    }
    EXPECT_TRUE(fs::is_directory(Folder() / "folder.nc"));
    EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(FileHelpersFileTest, ReadOnlyFolderKeepsItsFile) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind root";
    WriteFile("part.nc", "program");
    fs::permissions(Folder(), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(CreateFileWithBackup(PathOf("part.nc"), false));
    EXPECT_EQ(cPlatform.Texts(),
              std::vector<std::string>{"Could not open file " + PathOf("part.nc")});
    EXPECT_EQ(ReadFile("part.nc"), "program");
}

TEST_F(FileHelpersFileTest, OpenFileForReading) {
    WriteFile("part.nc", "G0 X1");
    auto pFile = OpenFileForReading(PathOf("part.nc"), true);
    ASSERT_TRUE(pFile);
    std::string sText(5, '\0');
    EXPECT_EQ(pFile->Read(sText.data(), 5), 5);
    EXPECT_EQ(sText, "G0 X1");
    EXPECT_TRUE(cPlatform.cBoxes.empty());

    EXPECT_FALSE(OpenFileForReading(PathOf("gone.nc"), false));
    EXPECT_TRUE(cPlatform.cBoxes.empty());

    EXPECT_FALSE(OpenFileForReading(PathOf("gone.nc"), true));
    fs::create_directory(Folder() / "folder");
    EXPECT_FALSE(OpenFileForReading(PathOf("folder"), false));
    EXPECT_EQ(cPlatform.Texts(),
              (std::vector<std::string>{"gone.nc does not exists.",
                                        "Could not open file " + PathOf("folder")}));
    for (const SRecordedBox& sBox : cPlatform.cBoxes)
        EXPECT_EQ(sBox.eKind, EMsgKind::Error);
}

TEST_F(FileHelpersFileTest, DialogTakesTheGivenSettingsAndKeepsTheOthers) {
    SFileDialog sDialog{"Old title", "Old|*.old", "old", "old.old", "/old/dir"};
    cPlatform.cDialogPaths = {PathOf("chosen.ncl"), ""};
    std::string sName;
    EXPECT_TRUE(AskOpenFileName(sName, sDialog, "Open list", "", "ncl", ""));
    EXPECT_EQ(sName, PathOf("chosen.ncl"));
    ASSERT_EQ(cPlatform.cDialogs.size(), 1u);
    const SFileDialog& sShown = cPlatform.cDialogs[0];
    EXPECT_EQ(sShown.sTitle, "Open list");
    EXPECT_EQ(sShown.sFilter, "Old|*.old");
    EXPECT_EQ(sShown.sDefaultExt, "ncl");
    EXPECT_EQ(sShown.sFileName, "old.old");
    EXPECT_EQ(sShown.sInitialDir, "");

    EXPECT_FALSE(AskSaveFileName(sName, sDialog, "", "", "", "Untitled.ncl"));
    EXPECT_EQ(sName, "Untitled.ncl");
    ASSERT_EQ(cPlatform.cDialogs.size(), 2u);
    EXPECT_EQ(cPlatform.cDialogs[1].sTitle, "Open list");
    EXPECT_EQ(cPlatform.cDialogs[1].sFileName, "Untitled.ncl");
}

TEST_F(FileHelpersFileTest, SaveByDialogBacksUpWithoutWarning) {
    WriteFile("part.ncl", "list");
    SFileDialog sDialog;
    std::string sName;
    cPlatform.cDialogPaths = {PathOf("part.ncl")};
    auto pFile = SaveFileByDialog(sName, sDialog, "Save list", "Lists|*.ncl", "ncl", "");
    ASSERT_TRUE(pFile);
    ASSERT_TRUE(pFile->Commit());
    EXPECT_EQ(ReadFile("part.BAK"), "list");
    EXPECT_TRUE(cPlatform.cBoxes.empty());

    EXPECT_FALSE(SaveFileByDialog(sName, sDialog, "", "", "", ""));
    EXPECT_TRUE(cPlatform.cBoxes.empty());
}

TEST_F(FileHelpersFileTest, OpenByDialogComplainsOnlyWhenAsked) {
    SFileDialog sDialog;
    std::string sName;
    cPlatform.cDialogPaths = {PathOf("gone.nc"), PathOf("gone.nc"), ""};
    EXPECT_FALSE(OpenFileByDialog(sName, sDialog, "", "", "", "", false));
    EXPECT_TRUE(cPlatform.cBoxes.empty());
    EXPECT_FALSE(OpenFileByDialog(sName, sDialog, "", "", "", "", true));
    EXPECT_EQ(cPlatform.Texts(), std::vector<std::string>{"gone.nc does not exists."});
    EXPECT_FALSE(OpenFileByDialog(sName, sDialog, "", "", "", "", true));
    EXPECT_EQ(cPlatform.cBoxes.size(), 1u);
}

} // namespace
