// Faults on write: every file a check run writes (the converted program, the report and the DXF
// drawing) on a full disk, in a folder without write permission and at a path that is a folder.
// Each fault gets its message, the run ends, and the file that was there before stays as it was,
// with no backup made and nothing left beside it.
#include "engine/check_and_output.h"
#include "engine/check_loop.h"
#include "engine/dxf_writer.h"
#include "fake_platform.h"
#include "file_bytes.h"
#include "util/byte_stream.h"
#include "util/line_source.h"
#include "util/message_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One file of the run: how the options ask for it, what it is called, and how a file that
// cannot be created is told: in a box when the run begins (the report is created at its end
// and told in the message list), failing the run unless the drawing is the one missing.
struct SOutputFile {
    const char* pName;
    const char* pFileName;
    void (*fnAsk)(SCheckOptions& sOptions, const fs::path& cTarget);
    bool bBoxWhenUncreatable;
    bool bRunFailsWithout;
};

const SOutputFile aOutputs[] = {
    {"ConvertedProgram", "converted.nc",
     [](SCheckOptions& sOptions, const fs::path& cTarget) {
         sOptions.sConvertedFile = cTarget.string();
     },
     true, true},
    {"Report", "job.REP",
     [](SCheckOptions& sOptions, const fs::path&) { sOptions.bReportFile = true; }, false, true},
    {"Drawing", "job.dxf",
     [](SCheckOptions& sOptions, const fs::path&) { sOptions.bDXFFile = true; }, true, false},
};

void PrintTo(const SOutputFile& sOutput, std::ostream* pOut) {
    *pOut << sOutput.pName;
}

// A folder holding a program without a fault and the file that an earlier run wrote.
class WriteFaultTest : public testing::TestWithParam<SOutputFile> {
protected:
    void SetUp() override {
        cDir = fs::path(testing::TempDir()) /
               ("varnet_write_faults_" + std::to_string(::getpid()) + "_" + GetParam().pName);
        fs::remove_all(cDir);
        fs::create_directories(cDir);
        fs::copy_file(fs::path(VARNET_FIXTURES) / "check" / "meldas_job.nc", cDir / "job.nc");
        cTarget = cDir / GetParam().pFileName;
    }
    void TearDown() override {
        std::error_code cError;
        fs::permissions(cDir, fs::perms::owner_all, cError);
        fs::remove_all(cDir, cError);
    }

    void WritePrevious() { std::ofstream(cTarget, std::ios::binary) << "the earlier file"; }

    bool Check() {
        bool bOpened = false;
        TSequFile cSource((cDir / "job.nc").string(), bOpened);
        EXPECT_TRUE(bOpened);
        SCheckOptions sOptions;
        GetParam().fnAsk(sOptions, cTarget);
        TACheckAndOutput cEngine(&cMessages, nullptr, kMeldas);
        return CheckProgram(cEngine, cSource, sOptions);
    }

    // How many messages of the run end with sText.
    long Reported(const std::string& sText) const {
        return std::count_if(
            cMessages.Lines().begin(), cMessages.Lines().end(),
            [&](const std::string& sLine) { return sLine.ends_with(": " + sText); });
    }

    void ExpectCannotOpen() const {
        const std::string sText = "Could not open file " + cTarget.string();
        if (GetParam().bBoxWhenUncreatable) {
            // After the notice of the backup a drawing would have made.
            ASSERT_FALSE(cPlatform.cBoxes.empty());
            EXPECT_EQ(cPlatform.cBoxes.back().eKind, EMsgKind::Error);
            EXPECT_EQ(cPlatform.cBoxes.back().sText, sText);
        } else
            EXPECT_EQ(Reported(sText), 1);
    }

    // Runs in a child process, where a file size limit makes the disk full after a few bytes
    // (stderr too, so the answer is all it tells): 0 when the run failed with the write
    // message, given once, and left the folder as it was, else the number of the first thing
    // amiss.
    int CheckOnAFullDisk() {
        const std::set<std::string> cBefore = Entries();
        const rlimit sLimit{16, 16};
        ::setrlimit(RLIMIT_FSIZE, &sLimit);
        std::signal(SIGXFSZ, SIG_IGN);
        if (Check())
            return 1;
        if (Reported("Error encountered while writing file " + cTarget.string()) != 1)
            return 2;
        if (ReadBytes(cTarget) != "the earlier file")
            return 3;
        return Entries() == cBefore ? 0 : 4;
    }

    std::set<std::string> Entries() const {
        std::set<std::string> cNames;
        for (const auto& cEntry : fs::directory_iterator(cDir))
            cNames.insert(cEntry.path().filename().string());
        return cNames;
    }

    TFakePlatform cPlatform;
    TVectorMessageList cMessages;
    fs::path cDir;
    fs::path cTarget;
};

TEST_P(WriteFaultTest, FullDiskKeepsTheEarlierFile) {
    WritePrevious();
    EXPECT_EXIT(std::_Exit(CheckOnAFullDisk()), testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadBytes(cTarget), "the earlier file");
}

TEST_P(WriteFaultTest, FolderWithoutWritePermissionKeepsTheEarlierFile) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "running as root, whom folder permissions do not stop";
    WritePrevious();
    const std::set<std::string> cBefore = Entries();
    fs::permissions(cDir, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(Check(), !GetParam().bRunFailsWithout);
    ExpectCannotOpen();
    fs::permissions(cDir, fs::perms::owner_all);
    EXPECT_EQ(ReadBytes(cTarget), "the earlier file");
    EXPECT_EQ(Entries(), cBefore);
}

TEST_P(WriteFaultTest, PathThatIsAFolderStaysAFolder) {
    fs::create_directory(cTarget);
    const std::set<std::string> cBefore = Entries();
    EXPECT_EQ(Check(), !GetParam().bRunFailsWithout);
    ExpectCannotOpen();
    EXPECT_TRUE(fs::is_directory(cTarget));
    EXPECT_EQ(Entries(), cBefore);
}

INSTANTIATE_TEST_SUITE_P(Outputs, WriteFaultTest, testing::ValuesIn(aOutputs),
                         [](const auto& cInfo) { return std::string(cInfo.param.pName); });

// The converted program goes to any name the user gives, a device among them; the report and
// the drawing take the program's name, so their writers are given the device directly.
TEST(FullDeviceTest, EveryWriterTellsOfTheFailedWrite) {
    TFakePlatform cPlatform;
    TVectorMessageList cMessages;
    TMemoryStream cText(ReadBytes(fs::path(VARNET_FIXTURES) / "check" / "meldas_job.nc"));
    bool bOpened = false;
    TSequStream cSource(cText, "job.nc", bOpened);
    SCheckOptions sOptions;
    sOptions.sConvertedFile = "/dev/full";
    {
        TACheckAndOutput cEngine(&cMessages, nullptr, kMeldas);
        EXPECT_FALSE(CheckProgram(cEngine, cSource, sOptions));
    }
    EXPECT_EQ(cMessages.Lines(),
              (std::vector<std::string>{
                  "   Error in line 0: Error encountered while writing file /dev/full",
                  "   Error in line 0: Could not initialise checking routine"}));

    cMessages.Clear();
    TACheckAndOutput cEngine(&cMessages, nullptr, kMeldas);
    ASSERT_TRUE(cEngine.BeginOutput(false, false, false, false, kCheckBlankValue, nullptr));
    EXPECT_FALSE(cEngine.FinishProgramWithReportFile(1, "job.nc", "/dev/full", ""));
    EXPECT_EQ(cMessages.Lines().back(),
              "   Error in line 1: Error encountered while writing file /dev/full");

    TDXFWriter cWriter;
    ASSERT_TRUE(cWriter.Open("/dev/full"));
    cWriter.AddSegment("G01T01DP00", {{1, 2, 3}, 0}, BAxisSettings{}, 0);
    EXPECT_FALSE(cWriter.Close());
    EXPECT_TRUE(cPlatform.cBoxes.empty());
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

} // namespace
