/*
 * Exercises the helpers that change and compare path names, open files for reading, and save
 * through a stream that puts its content in place at Commit. Most tests share a fixture with a
 * fresh folder and a fake platform, which records message boxes and dialogs and supplies the paths
 * the dialogs answer with. A save test prepares files, opens a stream, writes, commits, then
 * checks the folder, the boxes and the backup reported through a callback. Backup, box and
 * callback all belong to Commit, so the checks on them come after it.
 */
#include "util/file_helpers.h"

#include "fake_platform.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sys/resource.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The extension runs from the last dot after the last separator, slash or backslash alike, so the
// dot in my.jobs does not count. The new extension may come with or without its dot, and
// part.v2.nc loses just .nc.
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

// A dot in a folder's name is no extension of the file.
TEST(FileHelpersTest, AddMissingFileExtension) {
    EXPECT_EQ(AddMissingFileExtension("C:\\my.jobs\\sign", "nch"), "C:\\my.jobs\\sign.nch");
    EXPECT_EQ(AddMissingFileExtension("/home/my.jobs/part1", "ncg"), "/home/my.jobs/part1.ncg");
    EXPECT_EQ(AddMissingFileExtension("/home/jobs/part1.txt", "ncg"), "/home/jobs/part1.txt");
}

// Both kinds of separator count on any system, and a path ending in a separator has an empty file
// name.
TEST(FileHelpersTest, ExtractFileName) {
    EXPECT_EQ(ExtractFileName("/home/jobs/part.nc"), "part.nc");
    EXPECT_EQ(ExtractFileName("C:\\jobs\\part.nc"), "part.nc");
    EXPECT_EQ(ExtractFileName("part.nc"), "part.nc");
    EXPECT_EQ(ExtractFileName("/home/jobs/"), "");
}

// Real files in a fresh directory of their own, removed afterwards.
class FileHelpersFileTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id and a random number keep the folders of test processes running side by
        // side apart, as well as those of successive tests in one process.
        cDir = fs::temp_directory_path() / ("varnet_file_helpers_" + std::to_string(::getpid()) +
                                            "_" + std::to_string(std::random_device{}()));
        fs::create_directory(cDir);
    }
    void TearDown() override {
        // One test takes the write permission off the folder, and without it the entries inside
        // could not be removed, so the owner's rights come back first. The overloads taking an
        // error code report failures there instead of throwing.
        std::error_code cError;
        fs::permissions(cDir, fs::perms::owner_all, fs::perm_options::add, cError);
        fs::remove_all(cDir, cError);
    }

    std::string PathOf(const std::string& sName) const { return (cDir / sName).string(); }
    void WriteFile(const std::string& sName, const std::string& sContent) const {
        std::ofstream(PathOf(sName), std::ios::binary) << sContent;
    }
    std::string ReadFile(const std::string& sName) const {
        std::ifstream cIn(PathOf(sName), std::ios::binary);
        return {std::istreambuf_iterator<char>(cIn), {}};
    }
    // Keeps the name of the backup made in sBackup.
    static FBackupMade Remember(std::string& sBackup) {
        // The callback holds a reference and runs at Commit, so the string must outlive that call.
        // The tests therefore declare it before the stream.
        return [&sBackup](const std::string& sMade) { sBackup = sMade; };
    }
    std::size_t EntryCount() const {
        // Counts files and folders directly inside cDir, without going into subfolders, so a
        // leftover temporary file would show up in the number.
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(cDir), {}));
    }

    fs::path cDir;
    // Built anew with the fixture for each test. The helpers are not handed it as an argument, yet
    // their boxes and dialogs are recorded in it.
    TFakePlatform cPlatform;
};

// Names of a file that does not exist yet compare equal too, whatever the folder they are
// given from.
TEST_F(FileHelpersFileTest, ComparablePathIsAbsoluteWhetherOrNotTheFileExists) {
    // The current folder belongs to the whole process, so it is put back at the end, before
    // TearDown removes cDir. The checks in between are EXPECTs, which carry on after a failure and
    // so do not skip that step.
    const fs::path cWas = fs::current_path();
    fs::create_directory(cDir / "sub");
    fs::current_path(cDir);
    const std::string sNew = ComparablePath("new.nc");
    EXPECT_EQ(ComparablePath("./new.nc"), sNew);
    EXPECT_EQ(ComparablePath("sub/../new.nc"), sNew);
    EXPECT_EQ(ComparablePath(PathOf("new.nc")), sNew);
    EXPECT_TRUE(fs::path(sNew).is_absolute()) << sNew;
    EXPECT_EQ(ComparablePath("missing/dir/new.nc"), ComparablePath("./missing/dir/new.nc"));
    fs::current_path(cWas);
}

TEST_F(FileHelpersFileTest, SavingReplacesTheOldBackupWithTheExistingFile) {
    WriteFile("part.ncl", "list");
    WriteFile("part.BAK", "older");
    std::string sBackup;
    auto pFile = CreateFileWithBackup(PathOf("part.ncl"), true, nullptr, Remember(sBackup));
    ASSERT_TRUE(pFile);
    // The box comes as the backup is made, not before.
    EXPECT_TRUE(cPlatform.cBoxes.empty());
    ASSERT_TRUE(pFile->Commit());
    EXPECT_EQ(sBackup, PathOf("part.BAK"));
    ASSERT_EQ(cPlatform.cBoxes.size(), 1u);
    EXPECT_EQ(cPlatform.cBoxes[0].eKind, EMsgKind::Warning);
    EXPECT_EQ(cPlatform.cBoxes[0].eButtons, EMsgButtons::Ok);
    EXPECT_EQ(cPlatform.cBoxes[0].sText,
              "part.ncl already exists.\nIt will be changed to part.BAK");
    EXPECT_EQ(ReadFile("part.BAK"), "list");
    EXPECT_TRUE(fs::exists(PathOf("part.ncl")));
    // Nothing was written before the commit, so the new file is empty. The old content, "list", is
    // in the backup, where it has replaced "older".
    EXPECT_EQ(fs::file_size(PathOf("part.ncl")), 0u);
    EXPECT_EQ(EntryCount(), 2u);
}

TEST_F(FileHelpersFileTest, FilesDifferingOnlyInExtensionShareOneBackup) {
    WriteFile("part.nc", "program");
    WriteFile("part.ncl", "list");
    // Both names lead to part.BAK. The first round moves "program" there, and the second replaces
    // it with "list", so the content of part.nc from before the run is gone.
    for (const char* sName : {"part.nc", "part.ncl"}) {
        std::string sBackup;
        auto pFile = CreateFileWithBackup(PathOf(sName), false, nullptr, Remember(sBackup));
        ASSERT_TRUE(pFile);
        pFile->WriteBuffer("new", 3);
        ASSERT_TRUE(pFile->Commit());
        EXPECT_EQ(sBackup, PathOf("part.BAK"));
    }
    EXPECT_EQ(ReadFile("part.BAK"), "list");
    EXPECT_EQ(ReadFile("part.nc"), "new");
    EXPECT_EQ(ReadFile("part.ncl"), "new");
    EXPECT_TRUE(cPlatform.cBoxes.empty());
}

TEST_F(FileHelpersFileTest, NewFileMakesNoBackupAndNoBox) {
    // A starting value that no backup name equals shows that the callback did not run at all.
    std::string sBackup = "none yet";
    auto pFile = CreateFileWithBackup(PathOf("part.nc"), true, nullptr, Remember(sBackup));
    ASSERT_TRUE(pFile);
    ASSERT_TRUE(pFile->Commit());
    EXPECT_EQ(sBackup, "none yet");
    EXPECT_EQ(EntryCount(), 1u);
    EXPECT_TRUE(cPlatform.cBoxes.empty());
}

// Outputs of one run that share a stem (a converted program and a drawing, say) each keep
// their old file, and no backup takes the name of a file the run keeps.
TEST_F(FileHelpersFileTest, BackupsOfOneRecordNeverReplaceEachOtherOrAKeptFile) {
    WriteFile("part.mc", "old program");
    WriteFile("part.dxf", "old drawing");
    WriteFile("part.REP", "old report");
    WriteFile("part.BAK", "older backup");
    TBackupRecord cRecord;
    cRecord.Keep(PathOf("part.dxf.BAK")); // an input of the run
    // All open at once, as the outputs of a run are; the names are chosen as each is put in place.
    std::vector<std::string> cBackups;
    std::vector<std::unique_ptr<TFileStream>> cFiles;
    for (const char* pName : {"part.mc", "part.dxf", "part.REP"}) {
        cFiles.push_back(CreateFileWithBackup(PathOf(pName), true, &cRecord,
                                              [&cBackups](const std::string& sBackup) {
                                                  cBackups.push_back(ExtractFileName(sBackup));
                                              }));
        ASSERT_TRUE(cFiles.back());
    }
    // The order of the commits decides who gets the plain name: part.mc comes first and takes
    // part.BAK.
    for (const std::unique_ptr<TFileStream>& pFile : cFiles)
        ASSERT_TRUE(pFile->Commit());
    // The part.BAK already on disk is replaced, since the record does not hold it. For part.dxf,
    // part.BAK is then taken and part.dxf.BAK is kept, which leads to part.dxf.1.BAK. For
    // part.REP, part.REP.BAK is still free. A kept name counts even though no such file exists.
    EXPECT_EQ(cBackups, (std::vector<std::string>{"part.BAK", "part.dxf.1.BAK", "part.REP.BAK"}));
    EXPECT_EQ(ReadFile("part.BAK"), "old program");
    EXPECT_EQ(ReadFile("part.dxf.1.BAK"), "old drawing");
    EXPECT_EQ(ReadFile("part.REP.BAK"), "old report");
    EXPECT_EQ(cPlatform.Texts().back(),
              "part.REP already exists.\nIt will be changed to part.REP.BAK");
    // Without a record the first choice is all there is.
    EXPECT_EQ(TBackupRecord().BackupNameOf(PathOf("part.dxf")), PathOf("part.BAK"));
}

TEST_F(FileHelpersFileTest, UncommittedWriteLeavesFileAndBackupAsTheyWere) {
    WriteFile("part.ncl", "list");
    WriteFile("part.BAK", "older");
    {
        // The inner scope destroys the stream without a commit before the folder is checked.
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
    // Both the soft and the hard limit are lowered, and an ordinary process cannot raise the hard
    // one again, hence the child process.
    const rlimit sLimit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &sLimit);
    // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
    // the write return an error that the stream can turn into EStreamError.
    std::signal(SIGXFSZ, SIG_IGN);
    // The child's boxes stay in its own memory, out of the parent's sight, so they are counted
    // before the function returns.
    TFakePlatform cPlatform;
    auto pFile = CreateFileWithBackup(sPath, true);
    const std::string sBig(8192, 'x');
    try {
        pFile->WriteBuffer(sBig.data(), static_cast<std::int64_t>(sBig.size()));
    } catch (const EStreamError&) {
        // No backup is made, so none is announced.
        return pFile->Commit() || !cPlatform.cBoxes.empty() ? 1 : 0;
    }
    return 1;
}

TEST_F(FileHelpersFileTest, FailedWriteLeavesTheFileAndMakesNoBackup) {
    WriteFile("part.ncl", "list");
    // The function has returned, and its stream has been destroyed, before _Exit ends the child.
    // The parent then checks the folder they share, where a leftover temporary file would make two
    // entries.
    EXPECT_EXIT(std::_Exit(WriteBeyondAFullDisk(PathOf("part.ncl"))), testing::ExitedWithCode(0),
                "");
    EXPECT_EQ(ReadFile("part.ncl"), "list");
    EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(FileHelpersFileTest, UncreatableFileShowsCouldNotOpenFile) {
    fs::create_directory(cDir / "folder.nc");
    for (const std::string& sPath : {PathOf("folder.nc"), PathOf("missing/part.nc")}) {
        SCOPED_TRACE(sPath);
        // Clears the box of the previous path, so that exactly one box is expected in each round.
        cPlatform.Reset();
        EXPECT_FALSE(CreateFileWithBackup(sPath, true));
        ASSERT_EQ(cPlatform.cBoxes.size(), 1u);
        EXPECT_EQ(cPlatform.cBoxes[0].eKind, EMsgKind::Error);
        EXPECT_EQ(cPlatform.cBoxes[0].sText, "Could not open file " + sPath);
    }
    EXPECT_TRUE(fs::is_directory(cDir / "folder.nc"));
    EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(FileHelpersFileTest, ReadOnlyFolderKeepsItsFile) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind root";
    WriteFile("part.nc", "program");
    // Creating an entry needs write permission on the folder, whatever the file's own permissions.
    // Read and execute stay, so the old content can still be checked.
    fs::permissions(cDir, fs::perms::owner_read | fs::perms::owner_exec);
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
    fs::create_directory(cDir / "folder");
    // The flag silences the message about a missing file but not this one: a folder is reported
    // even with false.
    EXPECT_FALSE(OpenFileForReading(PathOf("folder"), false));
    EXPECT_EQ(cPlatform.Texts(),
              (std::vector<std::string>{"gone.nc does not exists.",
                                        "Could not open file " + PathOf("folder")}));
    for (const SRecordedBox& sBox : cPlatform.cBoxes)
        EXPECT_EQ(sBox.eKind, EMsgKind::Error);
}

TEST_F(FileHelpersFileTest, DialogTakesTheGivenSettingsAndKeepsTheOthers) {
    SFileDialog sDialog{"Old title", "Old|*.old", "old", "old.old", "/old/dir"};
    // The dialogs take these answers in turn, and the empty one stands for a cancelled dialog.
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
    // The initial folder is emptied although no argument names it, while the filter and file name
    // passed empty keep their old values.
    EXPECT_EQ(sShown.sInitialDir, "");

    // The dialog is cancelled, yet sName takes the suggested name. The title "Open list" comes
    // from the first call, because sDialog holds on to the settings it was given.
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

    // The single answer is used up, so no file is chosen, and that brings no box either.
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
    // A cancelled dialog is no error: even with complaints asked for, the count stays at the one
    // box from the call before.
    EXPECT_FALSE(OpenFileByDialog(sName, sDialog, "", "", "", "", true));
    EXPECT_EQ(cPlatform.cBoxes.size(), 1u);
}

} // namespace
