// varnet-check run as a program on copies of the fixtures: the message list in each format, the
// exit status, the files a run writes beside its program, and the command lines it refuses.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

const fs::path kCheckFixtures = fs::path(VARNET_FIXTURES) / "check";
const fs::path kCliFixtures = fs::path(VARNET_FIXTURES) / "cli";

std::string ReadBytes(const fs::path& cPath) {
    std::ifstream cIn(cPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(cIn), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& cPath, const std::string& sBytes) {
    std::ofstream(cPath, std::ios::binary) << sBytes;
}

// Lines joined by '\n', each ended by one.
std::string Lines(const std::vector<std::string>& cLines) {
    std::string sText;
    for (const std::string& sLine : cLines)
        sText += sLine + '\n';
    return sText;
}

struct SRun {
    int iExit = -1;
    std::string sOut;
    std::string sErr;
};

// Each test runs the program in a directory of its own that holds copies of the fixtures, so
// the report and drawing written beside a program stay out of the source tree.
class TVarnetCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* pInfo = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id too: two builds' tests may run at the same time.
        std::string sName = std::string("cli_") + pInfo->test_suite_name() + "_" + pInfo->name() +
                            "_" + std::to_string(::getpid());
        std::replace(sName.begin(), sName.end(), '/', '_');
        cRoot = fs::path(::testing::TempDir()) / sName;
        cDir = cRoot / "work";
        fs::remove_all(cRoot);
        fs::create_directories(cDir);
        for (const fs::path& cFixtures : {kCheckFixtures, kCliFixtures})
            for (const auto& cEntry : fs::directory_iterator(cFixtures))
                if (cEntry.path().extension() == ".nc")
                    fs::copy_file(cEntry.path(), cDir / cEntry.path().filename());
    }
    void TearDown() override { fs::remove_all(cRoot); }

    // Starts the command (no shell) in the work directory, its standard input from a pipe
    // that is fed sStdin, or from /dev/null without one.
    pid_t Start(const std::vector<std::string>& cCommand,
                const std::optional<std::string>& sStdin = std::nullopt) const {
        std::vector<std::string> cArgv = cCommand;
        std::vector<char*> cPointers;
        for (std::string& sArg : cArgv)
            cPointers.push_back(sArg.data());
        cPointers.push_back(nullptr);
        int aPipe[2] = {-1, -1};
        if (sStdin && ::pipe2(aPipe, O_CLOEXEC) != 0)
            return -1;

        posix_spawn_file_actions_t sActions;
        posix_spawn_file_actions_init(&sActions);
        if (sStdin)
            posix_spawn_file_actions_adddup2(&sActions, aPipe[0], 0);
        else
            posix_spawn_file_actions_addopen(&sActions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&sActions, 1, OutPath().c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&sActions, 2, ErrPath().c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addchdir_np(&sActions, cDir.c_str());
        // A feed the program does not read must fail this test, not end it: the test ignores
        // SIGPIPE, and the program gets it back.
        std::signal(SIGPIPE, SIG_IGN);
        posix_spawnattr_t sAttributes;
        posix_spawnattr_init(&sAttributes);
        sigset_t sDefault;
        sigemptyset(&sDefault);
        sigaddset(&sDefault, SIGPIPE);
        posix_spawnattr_setsigdefault(&sAttributes, &sDefault);
        posix_spawnattr_setflags(&sAttributes, POSIX_SPAWN_SETSIGDEF);
        pid_t iPid = -1;
        if (posix_spawn(&iPid, cArgv[0].c_str(), &sActions, &sAttributes, cPointers.data(),
                        environ) != 0)
            iPid = -1;
        posix_spawnattr_destroy(&sAttributes);
        posix_spawn_file_actions_destroy(&sActions);
        if (sStdin) {
            ::close(aPipe[0]);
            // The program reads while this writes, so a feed beyond the pipe's buffer is fine.
            if (iPid > 0)
                WriteAll(aPipe[1], *sStdin);
            ::close(aPipe[1]);
        }
        return iPid;
    }

    // Waits for the command started and reads what it printed.
    SRun Finish(pid_t iPid) const {
        SRun sRun;
        int iStatus = 0;
        if (iPid > 0 && waitpid(iPid, &iStatus, 0) == iPid)
            sRun.iExit = WIFEXITED(iStatus) ? WEXITSTATUS(iStatus) : -1;
        sRun.sOut = ReadBytes(OutPath());
        sRun.sErr = ReadBytes(ErrPath());
        return sRun;
    }

    // Runs varnet-check with the arguments.
    SRun Run(const std::vector<std::string>& cArgs,
             const std::optional<std::string>& sStdin = std::nullopt) const {
        return Finish(Start(Command(cArgs), sStdin));
    }

    // Runs varnet-check with files limited to iBlocks of 512 bytes, so that a write beyond
    // fails as on a full disk.
    SRun RunWithFileSizeLimit(int iBlocks, const std::vector<std::string>& cArgs) const {
        std::vector<std::string> cCommand = {"/bin/sh", "-c",
                                             "trap '' XFSZ; ulimit -f " + std::to_string(iBlocks) +
                                                 "; exec \"$0\" \"$@\""};
        const std::vector<std::string> cCheck = Command(cArgs);
        cCommand.insert(cCommand.end(), cCheck.begin(), cCheck.end());
        return Finish(Start(cCommand));
    }

    static std::vector<std::string> Command(const std::vector<std::string>& cArgs) {
        std::vector<std::string> cCommand = {VARNET_CHECK_BIN};
        cCommand.insert(cCommand.end(), cArgs.begin(), cArgs.end());
        return cCommand;
    }
    static void WriteAll(int iFd, std::string_view sBytes) {
        while (!sBytes.empty()) {
            const ssize_t iPut = ::write(iFd, sBytes.data(), sBytes.size());
            if (iPut <= 0)
                return;
            sBytes.remove_prefix(static_cast<std::size_t>(iPut));
        }
    }
    fs::path OutPath() const { return cRoot / "stdout"; }
    fs::path ErrPath() const { return cRoot / "stderr"; }
    // The names in the work directory, sorted.
    std::vector<std::string> Entries() const {
        std::vector<std::string> cNames;
        for (const auto& cEntry : fs::directory_iterator(cDir))
            cNames.push_back(cEntry.path().filename().string());
        std::ranges::sort(cNames);
        return cNames;
    }

    fs::path cRoot;
    fs::path cDir;
};

// ---- The message list as the window shows it ----

struct SGoldenCase {
    const char* pName;
    std::vector<std::string> cArgs;
    const char* pGolden; // in the check fixtures
    int iExit;
};

void PrintTo(const SGoldenCase& sCase, std::ostream* pOut) {
    *pOut << sCase.pName;
}

class TVarnetCheckGoldenTest : public TVarnetCheckTest,
                               public ::testing::WithParamInterface<SGoldenCase> {};

TEST_P(TVarnetCheckGoldenTest, PrintsTheWindowsMessageList) {
    const SGoldenCase& sCase = GetParam();
    const SRun sRun = Run(sCase.cArgs);
    EXPECT_EQ(sRun.iExit, sCase.iExit);
    EXPECT_EQ(sRun.sOut, ReadBytes(kCheckFixtures / sCase.pGolden));
    EXPECT_EQ(sRun.sErr, "");
}

INSTANTIATE_TEST_SUITE_P(
    Programs, TVarnetCheckGoldenTest,
    ::testing::Values(
        SGoldenCase{"Job", {"meldas_job.nc"}, "meldas_job.msg", 0},
        SGoldenCase{"NoStart", {"no_start.nc"}, "no_start.msg", 1},
        SGoldenCase{"Cycles", {"meldas_cycles.nc"}, "meldas_cycles.msg", 1},
        SGoldenCase{"MarkCentury", {"--input", "mark-century", "mc_lines.nc"}, "mc_lines.msg", 1},
        // The verdict is true, but error-level messages fail the run all the same.
        SGoldenCase{"CheckedForMarkCentury",
                    {"--output", "mark-century", "meldas_job.nc"},
                    "meldas_job.to_mc.msg",
                    1}),
    [](const auto& cInfo) { return std::string(cInfo.param.pName); });

TEST_F(TVarnetCheckTest, SeveralFilesAreHeadedByTheirNames) {
    const SRun sRun = Run({"meldas_job.nc", "no_start.nc"});
    EXPECT_EQ(sRun.iExit, 1);
    EXPECT_EQ(sRun.sOut, "==> meldas_job.nc <==\n" + ReadBytes(kCheckFixtures / "meldas_job.msg") +
                             "\n==> no_start.nc <==\n" +
                             ReadBytes(kCheckFixtures / "no_start.msg"));
}

TEST_F(TVarnetCheckTest, UnreadableFileIsAnErrorBoxAndTheOthersAreStillChecked) {
    fs::create_directory(cDir / "folder.nc");
    const SRun sRun = Run({"missing.nc", "folder.nc", "meldas_job.nc"});
    EXPECT_EQ(sRun.iExit, 2);
    EXPECT_EQ(sRun.sErr,
              "Error: Could not open file missing.nc\nError: Could not open file folder.nc\n");
    EXPECT_NE(
        sRun.sOut.find("==> meldas_job.nc <==\n" + ReadBytes(kCheckFixtures / "meldas_job.msg")),
        std::string::npos);
}

// ---- Options that change the check ----

struct SCheckCase {
    const char* pName;
    std::vector<std::string> cArgs;
    std::vector<std::string> cMessages;
    int iExit;
};

void PrintTo(const SCheckCase& sCase, std::ostream* pOut) {
    *pOut << sCase.pName;
}

class TVarnetCheckOptionTest : public TVarnetCheckTest,
                               public ::testing::WithParamInterface<SCheckCase> {};

TEST_P(TVarnetCheckOptionTest, GivesTheMessagesOfTheWindowsControls) {
    const SCheckCase& sCase = GetParam();
    std::vector<std::string> cArgs = sCase.cArgs;
    cArgs.push_back("rotary.nc");
    const SRun sRun = Run(cArgs);
    EXPECT_EQ(sRun.iExit, sCase.iExit);
    EXPECT_EQ(sRun.sOut, Lines(sCase.cMessages));
}

const char* const kStart = " Info about line 1: Program start found";
const char* const kRapid =
    "Warning for line 10: Potentially dangerous G00. Cutter did not lift before traversing.";
const char* const kBIgnored11 = "   Error in line 11: B-code ignored";
const char* const kBIgnored14 = "   Error in line 14: B-code ignored";
const char* const kEnd = " Info about line 17: End of programme encountered";
const char* const kIntoStock = "Warning for line 10: Rapid move enters the stock at X5.000 Y5.000 "
                               "Z-1.000";

// The dangerous-G00 check is on unless turned off or converting; B moves need a B axis that
// is not ignored.
INSTANTIATE_TEST_SUITE_P(
    RapidsAndBAxis, TVarnetCheckOptionTest,
    ::testing::Values(
        SCheckCase{"Defaults", {}, {kStart, kRapid, kBIgnored11, kBIgnored14, kEnd}, 1},
        SCheckCase{
            "NoRapidCheck", {"--no-rapid-check"}, {kStart, kBIgnored11, kBIgnored14, kEnd}, 1},
        SCheckCase{
            "Converting", {"--convert", "out.nc"}, {kStart, kBIgnored11, kBIgnored14, kEnd}, 1},
        SCheckCase{"BAxisAlongX", {"--b-axis", "1,0,0"}, {kStart, kRapid, kEnd}, 0},
        SCheckCase{"BAxisIgnored",
                   {"--b-axis", "0,5,5,2"},
                   {kStart, kRapid, kBIgnored11, kBIgnored14, kEnd},
                   1},
        SCheckCase{"BAxisAndNoRapidCheck",
                   {"--b-axis", "-2,10.5,-3,2.5", "--no-rapid-check"},
                   {kStart, kEnd},
                   0},
        // The diagonal G00 at Z-1 runs into the block; the lift and the returns above it do not.
        SCheckCase{"Stock",
                   {"--stock", "5,5,-5,15,15,0"},
                   {kStart, kRapid, kIntoStock, kBIgnored11, kBIgnored14, kEnd},
                   1},
        SCheckCase{"StockCornersSwapped",
                   {"--stock", "15,15,0,5,5,-5", "--no-rapid-check", "--b-axis", "1,0,0"},
                   {kStart, kIntoStock, kEnd},
                   0}),
    [](const auto& cInfo) { return std::string(cInfo.param.pName); });

// ---- Formats ----

TEST_F(TVarnetCheckTest, GccFormatGivesFileLineAndLevel) {
    const SRun sRun = Run({"--format", "gcc", "--input", "mark-century", "mc_lines.nc"});
    EXPECT_EQ(sRun.iExit, 1);
    const std::string sExpectedStart =
        Lines({"mc_lines.nc: note: Program start assumed",
               "mc_lines.nc:2: error: Spindle direction not set when spindle on commanded.  "
               "Assuming clockwise.",
               "mc_lines.nc:9: warning: Spindle already on."});
    EXPECT_EQ(sRun.sOut.substr(0, sExpectedStart.size()), sExpectedStart);
    EXPECT_TRUE(sRun.sOut.ends_with("mc_lines.nc:17: note: End of programme encountered\n"));
}

TEST_F(TVarnetCheckTest, JsonFormatGivesOneObjectPerFile) {
    // A byte of the program that is no UTF-8 on its own comes back in a message.
    WriteBytes(cDir / "latin.nc",
               "%\r\nG90 G80 G40\r\nG49\r\nG17\r\nG54 G92 X0. Y0. Z0.\r\nG00 X1\xE9"
               "0.\r\nM30\r\n%\r\n");
    const SRun sRun = Run({"--format", "json", "meldas_job.nc", "latin.nc", "missing.nc"});
    EXPECT_EQ(sRun.iExit, 2);
    const nlohmann::json cResults = nlohmann::json::parse(sRun.sOut);
    const nlohmann::json cExpected = nlohmann::json::parse(R"([
        {"file": "meldas_job.nc", "verdict": true,
         "counts": {"errors": 0, "warnings": 0, "infos": 2}, "messages": [
            {"line": 1, "level": "info", "text": "Program start found"},
            {"line": 23, "level": "info", "text": "End of programme encountered"}]},
        {"file": "latin.nc", "verdict": false,
         "counts": {"errors": 1, "warnings": 1, "infos": 2}, "messages": [
            {"line": 1, "level": "info", "text": "Program start found"},
            {"line": 6, "level": "error", "text": "Illegal character \u00e9 in X1\u00e90. ignored."},
            {"line": 7, "level": "warning", "text": "Cutter did not return to starting position."},
            {"line": 8, "level": "info", "text": "End of programme encountered"}]},
        {"file": "missing.nc", "verdict": false,
         "counts": {"errors": 0, "warnings": 0, "infos": 0},
         "errors": ["Could not open file missing.nc"],
         "messages": []}])");
    EXPECT_EQ(cResults, cExpected);
}

// ---- Files a run writes ----

TEST_F(TVarnetCheckTest, ConvertWritesTheProgramInTheOutputDialect) {
    const SRun sRun = Run({"--output", "mark-century", "--convert", "job_mc.nc", "meldas_job.nc"});
    EXPECT_EQ(sRun.iExit, 1); // converted, with what Mark Century cannot take as errors
    EXPECT_EQ(sRun.sOut, ReadBytes(kCheckFixtures / "meldas_job.to_mc.msg"));
    EXPECT_EQ(ReadBytes(cDir / "job_mc.nc"), ReadBytes(kCheckFixtures / "meldas_job.to_mc.out"));

    const SRun sBack = Run(
        {"--input", "mark-century", "--output", "meldas", "--convert", "job_back.nc", "job_mc.nc"});
    EXPECT_EQ(sBack.iExit, 1);
    EXPECT_EQ(sBack.sOut, ReadBytes(kCheckFixtures / "meldas_job.back.msg"));
    EXPECT_EQ(ReadBytes(cDir / "job_back.nc"), ReadBytes(kCheckFixtures / "meldas_job.back.out"));
}

// The report with its date and the program's full path put in the golden's words.
std::string ComparableReport(const std::string& sReport, const fs::path& cDir) {
    std::string sText = sReport;
    const std::string sDate = "Date generated: ";
    const std::size_t iDate = sText.find(sDate);
    if (iDate != std::string::npos) {
        const std::size_t iValue = iDate + sDate.size();
        sText.replace(iValue, sText.find("\r\n", iValue) - iValue, "<date>");
    }
    const std::string sDir = cDir.string();
    for (std::size_t i = sText.find(sDir); i != std::string::npos; i = sText.find(sDir, i))
        sText.replace(i, sDir.size(), "<dir>");
    return sText;
}

TEST_F(TVarnetCheckTest, ReportAndDrawingAreWrittenBesideTheProgram) {
    fs::create_directory(cDir / "class");
    fs::rename(cDir / "meldas_job.nc", cDir / "class" / "job.nc");
    const SRun sRun = Run({"--report", "--dxf", "class/job.nc"});
    EXPECT_EQ(sRun.iExit, 0);
    EXPECT_EQ(sRun.sErr, "");
    // The report is also listed, as the window lists it.
    EXPECT_EQ(sRun.sOut, ReadBytes(kCliFixtures / "job.msg"));
    EXPECT_EQ(ComparableReport(ReadBytes(cDir / "class" / "job.REP"), cDir),
              ReadBytes(kCliFixtures / "job.REP"));
    EXPECT_EQ(ReadBytes(cDir / "class" / "job.dxf"), ReadBytes(kCliFixtures / "job.dxf"));

    // Boxes take one line of stderr each.
    const SRun sAgain = Run({"--dxf", "class/job.nc"});
    EXPECT_EQ(sAgain.iExit, 0);
    EXPECT_EQ(sAgain.sErr, "Warning: job.dxf already exists. It will be changed to job.BAK\n");
    EXPECT_EQ(ReadBytes(cDir / "class" / "job.BAK"), ReadBytes(kCliFixtures / "job.dxf"));
}

TEST_F(TVarnetCheckTest, PlotIsWrittenAsSvgInTheChosenView) {
    EXPECT_EQ(Run({"--plot", "plan.svg", "meldas_job.nc"}).iExit, 0);
    EXPECT_EQ(Run({"--plot", "side.svg", "--view", "lft", "--labels", "meldas_job.nc"}).iExit, 0);
    const std::string sPlan = ReadBytes(cDir / "plan.svg");
    const std::string sSide = ReadBytes(cDir / "side.svg");
    EXPECT_TRUE(sPlan.starts_with("<svg ")) << sPlan.substr(0, 100);
    EXPECT_NE(sPlan.find("<line "), std::string::npos);
    EXPECT_TRUE(sPlan.ends_with("</svg>\n")) << sPlan.substr(sPlan.size() - 20);
    EXPECT_NE(sPlan, sSide);

    const SRun sNowhere = Run({"--plot", "no/such/dir/plan.svg", "meldas_job.nc"});
    EXPECT_EQ(sNowhere.iExit, 3);
    EXPECT_EQ(sNowhere.sErr, "Error: Could not open file no/such/dir/plan.svg\n");
}

// The parts of a plot file: two blocks of a 64-bit byte count and their records after the
// magic, then the view; nothing else.
struct SPlotFileParts {
    std::string sGLRecords;
    std::string sNonGLRecords;
    std::string sView;
};

std::optional<SPlotFileParts> PlotFilePartsOf(const std::string& sFile) {
    const std::string sMagic =
        std::string("\x1f\0\0\0", 4) + "Vyra File V0" + std::string(18, ' ') + std::string(1, '\0');
    if (!sFile.starts_with(sMagic))
        return std::nullopt;
    std::size_t iAt = sMagic.size();
    const auto Block = [&](std::string& sBlock) {
        std::uint64_t iCount = 0;
        if (sFile.size() - iAt < 8)
            return false;
        for (int i = 7; i >= 0; --i)
            iCount = iCount << 8 | static_cast<unsigned char>(sFile[iAt + i]);
        iAt += 8;
        if (iCount > sFile.size() - iAt)
            return false;
        sBlock = sFile.substr(iAt, iCount);
        iAt += iCount;
        return true;
    };
    SPlotFileParts sParts;
    if (!Block(sParts.sGLRecords) || !Block(sParts.sNonGLRecords))
        return std::nullopt;
    sParts.sView = sFile.substr(iAt);
    const std::string sViewTag = std::string("\x14\0\0\0", 4) + "SViewTransform00001";
    if (sParts.sView.size() != 272 || !sParts.sView.starts_with(sViewTag))
        return std::nullopt;
    return sParts;
}

TEST_F(TVarnetCheckTest, PlotFileIsWrittenAsThePlotWindowSavesIt) {
    const SRun sRun = Run({"--plot-file", "job.gtk", "meldas_job.nc"});
    EXPECT_EQ(sRun.iExit, 0);
    EXPECT_EQ(sRun.sOut, ReadBytes(kCheckFixtures / "meldas_job.msg"));
    EXPECT_EQ(sRun.sErr, "");
    const std::string sPlan = ReadBytes(cDir / "job.gtk");
    const std::optional<SPlotFileParts> sPlanParts = PlotFilePartsOf(sPlan);
    ASSERT_TRUE(sPlanParts);
    EXPECT_GT(sPlanParts->sGLRecords.size(), 100u);

    // The records are the model's, so another view changes only the view.
    const SRun sSide = Run({"--plot-file", "side.gtk", "--view", "LFT", "meldas_job.nc"});
    EXPECT_EQ(sSide.iExit, 0);
    const std::optional<SPlotFileParts> sSideParts = PlotFilePartsOf(ReadBytes(cDir / "side.gtk"));
    ASSERT_TRUE(sSideParts);
    EXPECT_EQ(sSideParts->sGLRecords, sPlanParts->sGLRecords);
    EXPECT_NE(sSideParts->sView, sPlanParts->sView);

    // Written again, the earlier file is kept and named; where the usual backup name is the
    // program itself, the backup takes the full name.
    const SRun sAgain = Run({"--plot-file", "job.gtk", "meldas_job.nc"});
    EXPECT_EQ(sAgain.sErr, "Warning: job.gtk already exists. It will be changed to job.BAK\n");
    EXPECT_EQ(ReadBytes(cDir / "job.BAK"), sPlan);
    fs::rename(cDir / "meldas_job.nc", cDir / "side.BAK");
    const std::string sProgram = ReadBytes(cDir / "side.BAK");
    EXPECT_EQ(Run({"--plot-file", "side.gtk", "side.BAK"}).iExit, 0);
    EXPECT_EQ(ReadBytes(cDir / "side.BAK"), sProgram);
    EXPECT_TRUE(PlotFilePartsOf(ReadBytes(cDir / "side.gtk.BAK")));
}

// ---- Comparing two programs ----

TEST_F(TVarnetCheckTest, CompareGivesTheWindowsMessagesAndSummary) {
    const std::string sMessages = ReadBytes(kCheckFixtures / "meldas_job.msg");
    fs::copy_file(cDir / "meldas_job.nc", cDir / "copy.nc");
    const SRun sSame = Run({"--compare", "meldas_job.nc", "copy.nc"});
    EXPECT_EQ(sSame.iExit, 0);
    EXPECT_EQ(sSame.sErr, "");
    const char* const pExtents = ": X 0.000 to 40.000, Y 0.000 to 50.000, Z -1.000 to 500.000";
    const char* const pLengths = ": 74.416 mm at feed in 0h 0m15s, 661.509 mm at rapid in 0h 0m 4s";
    EXPECT_EQ(
        sSame.sOut,
        sMessages + "copy.nc\n" + sMessages +
            Lines({"Comparison: meldas_job.nc drawn solid, copy.nc dashed",
                   std::string("meldas_job.nc") + pExtents, std::string("meldas_job.nc") + pLengths,
                   std::string("copy.nc") + pExtents, std::string("copy.nc") + pLengths,
                   "The tool positions agree within 0.010 mm on all 11 lines that move the "
                   "tool"}));

    // Half a millimetre off at one line, with no message about it: the paths differ all the same.
    std::string sProgram = ReadBytes(cDir / "meldas_job.nc");
    sProgram.replace(sProgram.find("G00 X10."), 8, "G00 X10.5");
    WriteBytes(cDir / "student.nc", sProgram);
    const SRun sOff = Run({"--compare", "--plot-file", "both.gtk", "meldas_job.nc", "student.nc"});
    EXPECT_EQ(sOff.iExit, 1);
    EXPECT_TRUE(sOff.sOut.ends_with(
        "The tool positions differ first at line 10 of meldas_job.nc (X10.000 Y10.000 Z0.000) "
        "and line 10 of student.nc (X10.500 Y10.000 Z0.000), 0.500 mm apart\n"))
        << sOff.sOut;
    // Both paths are in the one plot file.
    const std::optional<SPlotFileParts> sBoth = PlotFilePartsOf(ReadBytes(cDir / "both.gtk"));
    ASSERT_TRUE(sBoth);
    EXPECT_EQ(Run({"--plot-file", "one.gtk", "meldas_job.nc"}).iExit, 0);
    const std::optional<SPlotFileParts> sOne = PlotFilePartsOf(ReadBytes(cDir / "one.gtk"));
    ASSERT_TRUE(sOne);
    EXPECT_GT(sBoth->sGLRecords.size(), 2 * sOne->sGLRecords.size() - 100);

    const SRun sMissing = Run({"--compare", "missing.nc", "gone.nc"});
    EXPECT_EQ(sMissing.iExit, 2);
    EXPECT_EQ(sMissing.sOut, "");
    EXPECT_EQ(sMissing.sErr,
              "Error: Could not open file missing.nc\nError: Could not open file gone.nc\n");
}

// ---- Command lines ----

struct SUsageCase {
    const char* pName;
    std::vector<std::string> cArgs;
    const char* pComplaint; // the first line of stderr
};

void PrintTo(const SUsageCase& sCase, std::ostream* pOut) {
    *pOut << sCase.pName;
}

class TVarnetCheckUsageTest : public TVarnetCheckTest,
                              public ::testing::WithParamInterface<SUsageCase> {};

TEST_P(TVarnetCheckUsageTest, RefusesWithStatusTwoAndWritesNothing) {
    const SUsageCase& sCase = GetParam();
    // Programs named as a report, with another extension, and as a backup.
    for (const char* pName : {"old.REP", "meldas_job.cnc", "x.nc", "x.BAK"})
        WriteBytes(cDir / pName, "%\r\nM30\r\n%\r\n");
    const std::string sProgram = ReadBytes(cDir / "meldas_job.nc");
    const std::vector<fs::path> cBefore(fs::directory_iterator(cDir), fs::directory_iterator{});
    const SRun sRun = Run(sCase.cArgs);
    EXPECT_EQ(sRun.iExit, 2);
    EXPECT_EQ(sRun.sOut, "");
    EXPECT_EQ(sRun.sErr.substr(0, sRun.sErr.find('\n')), sCase.pComplaint);
    EXPECT_EQ(ReadBytes(cDir / "meldas_job.nc"), sProgram);
    const std::vector<fs::path> cAfter(fs::directory_iterator(cDir), fs::directory_iterator{});
    EXPECT_EQ(cAfter.size(), cBefore.size());
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, TVarnetCheckUsageTest,
    ::testing::Values(
        SUsageCase{"NoFile", {}, "FILE is required"},
        SUsageCase{"UnknownOption",
                   {"--colour", "meldas_job.nc"},
                   "The following argument was not expected: --colour"},
        SUsageCase{"UnknownDialect",
                   {"--input", "fanuc", "meldas_job.nc"},
                   "--input: fanuc is not one of meldas|mark-century"},
        SUsageCase{"UnknownFormat",
                   {"--format", "xml", "meldas_job.nc"},
                   "--format: xml is not one of text|gcc|json"},
        SUsageCase{"UnknownView",
                   {"--plot", "p.svg", "--view", "top", "meldas_job.nc"},
                   "--view: top is not one of XY|YZ|XZ|LFT|RFT|LFB"},
        SUsageCase{"BAxisOrientation",
                   {"--b-axis", "4,0,0", "meldas_job.nc"},
                   "--b-axis: the orientation must be a whole number from -3 to 3"},
        SUsageCase{"BAxisFields",
                   {"--b-axis", "1,0", "meldas_job.nc"},
                   "--b-axis: expected ORIENT,C1,C2[,STEP]"},
        SUsageCase{"BAxisCoordinate",
                   {"--b-axis", "1,0,1e5", "meldas_job.nc"},
                   "--b-axis: the coordinates must be numbers from -9999.999 to 9999.999"},
        SUsageCase{"BAxisStep",
                   {"--b-axis", "1,0,0,-1", "meldas_job.nc"},
                   "--b-axis: the plot step must be a number from 0 to 9999.999"},
        SUsageCase{"StockFields",
                   {"--stock", "0,0,0,1,1", "meldas_job.nc"},
                   "--stock: expected X1,Y1,Z1,X2,Y2,Z2"},
        SUsageCase{"StockCoordinate",
                   {"--stock", "0,0,0,1,1,10000", "meldas_job.nc"},
                   "--stock: the coordinates must be numbers from -9999.999 to 9999.999"},
        SUsageCase{"StockNotANumber",
                   {"--stock", "0,0,0,1,1,nan", "meldas_job.nc"},
                   "--stock: the coordinates must be numbers from -9999.999 to 9999.999"},
        SUsageCase{"LabelsWithoutPlot",
                   {"--labels", "meldas_job.nc"},
                   "--labels: requires --plot or --plot-file"},
        SUsageCase{"ViewWithoutPlot",
                   {"--view", "XZ", "meldas_job.nc"},
                   "--view: requires --plot or --plot-file"},
        SUsageCase{"PlotFileWhileConverting",
                   {"--plot-file", "p.gtk", "--convert", "o.nc", "meldas_job.nc"},
                   "--convert excludes --plot-file"},
        SUsageCase{"PlotFileSeveralFiles",
                   {"--plot-file", "p.gtk", "meldas_job.nc", "no_start.nc"},
                   "--plot-file: takes exactly one FILE"},
        SUsageCase{"PlotFileOntoTheInput",
                   {"--plot-file", "meldas_job.nc", "meldas_job.nc"},
                   "--plot-file: would overwrite the input file meldas_job.nc"},
        SUsageCase{"PlotFileOntoTheSvg",
                   {"--plot", "p.out", "--plot-file", "./p.out", "meldas_job.nc"},
                   "--plot-file: would write ./p.out, as --plot does"},
        SUsageCase{"EmptyPlotFileName",
                   {"--plot-file", "", "meldas_job.nc"},
                   "--plot-file: needs a file name"},
        SUsageCase{
            "CompareOneFile", {"--compare", "meldas_job.nc"}, "--compare: takes exactly two FILEs"},
        SUsageCase{"CompareThreeFiles",
                   {"--compare", "meldas_job.nc", "x.nc", "no_start.nc"},
                   "--compare: takes exactly two FILEs"},
        // The comparison checks both as the window does: as Meldas, with nothing written.
        SUsageCase{"CompareAnotherDialect",
                   {"--compare", "--input", "mark-century", "meldas_job.nc", "x.nc"},
                   "--input excludes --compare"},
        SUsageCase{"CompareAndReport",
                   {"--compare", "--report", "meldas_job.nc", "x.nc"},
                   "--report excludes --compare"},
        SUsageCase{"CompareAsJson",
                   {"--compare", "--format", "json", "meldas_job.nc", "x.nc"},
                   "--compare excludes --format"},
        SUsageCase{"CompareStandardInput",
                   {"--compare", "-", "meldas_job.nc"},
                   "FILE: - (standard input) must be the only FILE"},
        SUsageCase{"ComparePlotOntoAnInput",
                   {"--compare", "--plot-file", "x.nc", "meldas_job.nc", "x.nc"},
                   "--plot-file: would overwrite the input file x.nc"},
        SUsageCase{"PlotWhileConverting",
                   {"--plot", "p.svg", "--convert", "o.nc", "meldas_job.nc"},
                   "--convert excludes --plot"},
        SUsageCase{"ConvertSeveralFiles",
                   {"--convert", "o.nc", "meldas_job.nc", "no_start.nc"},
                   "--convert: takes exactly one FILE"},
        SUsageCase{"PlotSeveralFiles",
                   {"--plot", "p.svg", "meldas_job.nc", "no_start.nc"},
                   "--plot: takes exactly one FILE"},
        SUsageCase{"ConvertOntoTheInput",
                   {"--convert", "./meldas_job.nc", "meldas_job.nc"},
                   "--convert: would overwrite the input file meldas_job.nc"},
        SUsageCase{"PlotOntoTheInput",
                   {"--plot", "meldas_job.nc", "meldas_job.nc"},
                   "--plot: would overwrite the input file meldas_job.nc"},
        SUsageCase{"ReportOntoTheInput",
                   {"--report", "old.REP"},
                   "--report: would overwrite the input file old.REP"},
        SUsageCase{"TwoInputsWriteOneReport",
                   {"--report", "meldas_job.nc", "meldas_job.cnc"},
                   "--report: meldas_job.nc and meldas_job.cnc would both write meldas_job.REP"},
        // The drawing of the first would have been backed up over the second input.
        SUsageCase{"TwoInputsWriteOneDrawing",
                   {"--dxf", "x.nc", "x.BAK"},
                   "--dxf: x.nc and x.BAK would both write x.dxf"},
        SUsageCase{"ConvertOntoTheDrawing",
                   {"--dxf", "--convert", "meldas_job.dxf", "meldas_job.nc"},
                   "--dxf: would write meldas_job.dxf, as --convert does"},
        SUsageCase{
            "EmptyConvertName", {"--convert", "", "meldas_job.nc"}, "--convert: needs a file name"},
        SUsageCase{"EmptyPlotName", {"--plot", "", "meldas_job.nc"}, "--plot: needs a file name"},
        SUsageCase{"StandardInputAndAFile",
                   {"-", "meldas_job.nc"},
                   "FILE: - (standard input) must be the only FILE"},
        SUsageCase{"ReportOfStandardInput",
                   {"--report", "-"},
                   "--report: is written beside FILE, not beside - (standard input)"}),
    [](const auto& cInfo) { return std::string(cInfo.param.pName); });

TEST_F(TVarnetCheckTest, HelpAndVersionEndWithStatusZero) {
    const SRun sHelp = Run({"--help"});
    EXPECT_EQ(sHelp.iExit, 0);
    EXPECT_NE(sHelp.sOut.find("Usage: varnet-check [OPTIONS] FILE..."), std::string::npos);
    EXPECT_NE(sHelp.sOut.find("Exit status:\n"
                              "  0  every verdict true and no error-level message\n"
                              "  1  some verdict false, or some error-level message\n"
                              "  2  a usage error, or an input that could not be read\n"
                              "  3  an output (--convert, --report, --dxf, --plot, --plot-file) "
                              "that could not be written\n"),
              std::string::npos)
        << sHelp.sOut;
    const SRun sVersion = Run({"--version"});
    EXPECT_EQ(sVersion.iExit, 0);
    EXPECT_TRUE(sVersion.sOut.starts_with("varnet-check ")) << sVersion.sOut;
}

// ---- Exit status ----

// A program with counted errors: the run ends without its finishing step.
const char* const kCountedErrors = "%\r\nG90\r\nG41 X1.\r\nG40\r\nM30\r\n%\r\n";

TEST_F(TVarnetCheckTest, ReportOfAFailedCheckIsNotWrittenAndSaysSo) {
    WriteBytes(cDir / "bad.nc", kCountedErrors);
    WriteBytes(cDir / "bad.REP", "an older report");
    const SRun sRun = Run({"--report", "--format", "json", "bad.nc"});
    EXPECT_EQ(sRun.iExit, 1);
    EXPECT_EQ(sRun.sErr, "Error: No report written: the check found errors\n");
    const nlohmann::json cResult = nlohmann::json::parse(sRun.sOut).at(0);
    EXPECT_EQ(cResult.at("errors"),
              nlohmann::json::array({"No report written: the check found errors"}));
    EXPECT_EQ(cResult.at("counts").at("errors"), 5);
    EXPECT_EQ(ReadBytes(cDir / "bad.REP"), "an older report");
}

// Each output that cannot be written (a folder stands in its place) ends with 3, so a script
// tells a failed write from a failed check; the messages still come.
TEST_F(TVarnetCheckTest, OutputThatCannotBeWrittenEndsWithStatusThree) {
    const std::vector<std::vector<std::string>> cCases = {{"--convert", "taken.nc"},
                                                          {"--report"},
                                                          {"--dxf"},
                                                          {"--plot", "taken.svg"},
                                                          {"--plot-file", "taken.gtk"}};
    for (const char* pFolder :
         {"taken.nc", "taken.svg", "taken.gtk", "meldas_job.REP", "meldas_job.dxf"})
        fs::create_directory(cDir / pFolder);
    for (std::vector<std::string> cArgs : cCases) {
        SCOPED_TRACE(cArgs.front());
        cArgs.push_back("meldas_job.nc");
        const SRun sRun = Run(cArgs);
        EXPECT_EQ(sRun.iExit, 3);
        EXPECT_NE(sRun.sOut, "");
    }
}

// A line of thousands of bad characters lists 100 of its messages and the notice, and the
// counts still hold every one of them.
TEST_F(TVarnetCheckTest, LongLineListsAHundredMessagesAndCountsThemAll) {
    WriteBytes(cDir / "strays.nc",
               "%\r\nG90\r\nG00 X" + std::string(5000, '&') + "1.\r\nM30\r\n%\r\n");
    const SRun sRun = Run({"--format", "json", "strays.nc"});
    EXPECT_EQ(sRun.iExit, 1);
    const nlohmann::json cResult = nlohmann::json::parse(sRun.sOut).at(0);
    int iListed = 0;
    std::string sLast;
    for (const nlohmann::json& cMessage : cResult.at("messages")) {
        if (cMessage.at("line") == 3) {
            ++iListed;
            sLast = cMessage.at("text");
        }
    }
    EXPECT_EQ(iListed, 101);
    EXPECT_EQ(sLast, "Further messages for this line are left out");
    EXPECT_GE(cResult.at("counts").at("errors").get<int>(), 5000);
}

// ---- Backups ----

// Every existing output keeps its content in a backup of its own, whoever made the first
// choice of name, and no backup replaces an input.
TEST_F(TVarnetCheckTest, BackupsNeverReplaceEachOtherOrAnInput) {
    const std::string sProgram = ReadBytes(cDir / "meldas_job.nc");
    fs::rename(cDir / "meldas_job.nc", cDir / "prog.nc");
    WriteBytes(cDir / "prog.mc", "old program");
    WriteBytes(cDir / "prog.dxf", "old drawing");
    WriteBytes(cDir / "prog.REP", "old report");
    const SRun sRun =
        Run({"--output", "mark-century", "--convert", "prog.mc", "--dxf", "--report", "prog.nc"});
    EXPECT_EQ(sRun.iExit, 1);
    // The drawing is put in place first and takes the usual name.
    EXPECT_EQ(sRun.sErr, "Warning: prog.dxf already exists. It will be changed to prog.BAK\n");
    EXPECT_EQ(ReadBytes(cDir / "prog.BAK"), "old drawing");
    EXPECT_EQ(ReadBytes(cDir / "prog.mc.BAK"), "old program");
    EXPECT_EQ(ReadBytes(cDir / "prog.REP.BAK"), "old report");
    const std::string sDir = cDir.string() + "/";
    EXPECT_NE(sRun.sOut.find("Warning for line 0:  Existing file " + sDir + "prog.mc renamed to " +
                             sDir + "prog.mc.BAK\n"),
              std::string::npos)
        << sRun.sOut;
    EXPECT_NE(sRun.sOut.find("Warning for line 0:  Existing file " + sDir + "prog.REP renamed to " +
                             sDir + "prog.REP.BAK\n"),
              std::string::npos);

    // A program named as the usual backup stays as it is.
    fs::rename(cDir / "prog.nc", cDir / "job.BAK");
    WriteBytes(cDir / "job.mc", "old program");
    const SRun sOverInput = Run({"--convert", "job.mc", "job.BAK"});
    EXPECT_EQ(sOverInput.iExit, 0);
    EXPECT_EQ(ReadBytes(cDir / "job.BAK"), sProgram);
    EXPECT_EQ(ReadBytes(cDir / "job.mc.BAK"), "old program");
}

TEST_F(TVarnetCheckTest, ReportKeepsTheEarlierOneAsBackup) {
    WriteBytes(cDir / "meldas_job.REP", "old report");
    const SRun sRun = Run({"--report", "meldas_job.nc"});
    EXPECT_EQ(sRun.iExit, 0);
    EXPECT_EQ(ReadBytes(cDir / "meldas_job.BAK"), "old report");
    EXPECT_TRUE(sRun.sOut.ends_with("Warning for line 0:  Existing file " +
                                    (cDir / "meldas_job.REP").string() +
                                    " extension changed to .BAK\n"))
        << sRun.sOut;
}

// A program of iMoves moves, about 15 bytes each when converted.
std::string LongProgram(int iMoves) {
    std::string sText = "%\r\nG90 G80 G40\r\nG49\r\nG17\r\nG54 G92 X0. Y0. Z0.\r\nG00 Z2.\r\n";
    for (int i = 0; i < iMoves; ++i)
        sText += "G01 X" + std::to_string(i % 100) + ". Y" + std::to_string(i % 7) + ". F300\r\n";
    return sText + "G00 X0. Y0. Z0.\r\nM30\r\n%\r\n";
}

// A converted program the disk cannot take makes no backup and announces none; the old file
// stays and the run ends with 3.
TEST_F(TVarnetCheckTest, FailedWriteMakesAndAnnouncesNoBackup) {
    WriteBytes(cDir / "long.nc", LongProgram(20000));
    WriteBytes(cDir / "out.nc", "old program");
    const SRun sRun = RunWithFileSizeLimit(64, {"--convert", "out.nc", "long.nc"});
    EXPECT_EQ(sRun.iExit, 3);
    EXPECT_EQ(sRun.sOut.find("Existing file"), std::string::npos);
    EXPECT_NE(sRun.sOut.find("Error encountered while writing file "), std::string::npos);
    EXPECT_EQ(ReadBytes(cDir / "out.nc"), "old program");
    EXPECT_FALSE(fs::exists(cDir / "out.BAK"));
}

// Whether the process holds a file of the folder open for writing (the FIFO it reads aside).
bool WritesInto(pid_t iPid, const fs::path& cFolder, const fs::path& cAside) {
    std::error_code cError;
    for (const auto& cEntry :
         fs::directory_iterator("/proc/" + std::to_string(iPid) + "/fd", cError)) {
        const fs::path cTarget = fs::read_symlink(cEntry.path(), cError);
        if (!cError && cTarget.parent_path() == cFolder && cTarget != cAside)
            return true;
    }
    return false;
}

// The file being written has no name until it is complete, so killing the run leaves nothing.
// The program comes through a FIFO that is held open, so the run is killed mid-write.
TEST_F(TVarnetCheckTest, KilledConversionLeavesNoTemporaryFile) {
    const fs::path cFifo = cDir / "long.fifo";
    ASSERT_EQ(::mkfifo(cFifo.c_str(), 0600), 0);
    const std::vector<std::string> cBefore = Entries();
    const pid_t iPid = Start(Command({"--convert", "out.nc", "long.fifo"}));
    ASSERT_GT(iPid, 0);
    const int iFifo = ::open(cFifo.c_str(), O_WRONLY); // waits for the reader
    ASSERT_GE(iFifo, 0);
    WriteAll(iFifo, LongProgram(1000));
    for (int i = 0; i < 1000 && !WritesInto(iPid, cDir, cFifo); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(WritesInto(iPid, cDir, cFifo));
    ASSERT_EQ(::kill(iPid, SIGKILL), 0);
    int iStatus = 0;
    ASSERT_EQ(waitpid(iPid, &iStatus, 0), iPid);
    ::close(iFifo);
    EXPECT_TRUE(WIFSIGNALED(iStatus));
    EXPECT_EQ(Entries(), cBefore);
}

// ---- Inputs read as streams ----

// A pipe or FIFO says its size is 0; it is read to its end all the same.
TEST_F(TVarnetCheckTest, StreamsAreReadToTheirEnd) {
    const std::string sProgram = ReadBytes(cDir / "meldas_job.nc");
    const std::string sMessages = ReadBytes(kCheckFixtures / "meldas_job.msg");

    const SRun sDash = Run({"--format", "gcc", "-"}, sProgram);
    EXPECT_EQ(sDash.iExit, 0);
    EXPECT_EQ(sDash.sOut, "(stdin):1: note: Program start found\n"
                          "(stdin):23: note: End of programme encountered\n");
    const SRun sDevStdin = Run({"/dev/stdin"}, sProgram);
    EXPECT_EQ(sDevStdin.iExit, 0);
    EXPECT_EQ(sDevStdin.sOut, sMessages);

    ASSERT_EQ(::mkfifo((cDir / "job.fifo").c_str(), 0600), 0);
    const pid_t iPid = Start(Command({"job.fifo"}));
    ASSERT_GT(iPid, 0);
    const int iFifo = ::open((cDir / "job.fifo").c_str(), O_WRONLY); // waits for the reader
    ASSERT_GE(iFifo, 0);
    WriteAll(iFifo, sProgram);
    ::close(iFifo);
    const SRun sFifo = Finish(iPid);
    EXPECT_EQ(sFifo.iExit, 0);
    EXPECT_EQ(sFifo.sOut, sMessages);

    // A long program through a pipe, converted from standard input.
    const SRun sLong = Run({"--convert", "long_out.nc", "-"}, LongProgram(100000));
    EXPECT_EQ(sLong.iExit, 0);
    EXPECT_GT(fs::file_size(cDir / "long_out.nc"), 1000000u);
    EXPECT_TRUE(ReadBytes(cDir / "long_out.nc").ends_with("M30 \r\n%\r\n"));
}

} // namespace
