// Whole programs through the check: golden message lists and written programs for both
// dialects and both directions of conversion, then the run's framing (files, names, progress,
// rule limits) on programs built in the test.
#include "engine/check_loop.h"

#include "engine/check_and_output.h"
#include "fake_platform.h"
#include "file_bytes.h"
#include "plot/gl_plot.h"
#include "util/byte_stream.h"
#include "util/line_source.h"
#include "util/message_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// VARNET_FIXTURES must be defined for the compiler as text a path can be made from. The programs
// and golden lists are only read from here; the files a test makes go under its own cDir.
const fs::path kFixtures = fs::path(VARNET_FIXTURES) / "check";

// Binary mode keeps each CR LF as given. The unnamed stream is destroyed at the end of the
// statement, so the file is flushed and closed before the caller opens it to check it.
void WriteBytes(const fs::path& cPath, const std::string& sBytes) {
    std::ofstream(cPath, std::ios::binary) << sBytes;
}

// A golden message list holds one message a line.
std::vector<std::string> ReadMessages(const fs::path& cPath) {
    // Only '\n' ends a line here and the mode is binary, so a golden list saved with CR LF would
    // keep a CR on each message and match nothing. A missing file gives an empty list, which shows
    // up as a failed comparison rather than as an error of its own.
    std::vector<std::string> cLines;
    std::ifstream cIn(cPath, std::ios::binary);
    for (std::string sLine; std::getline(cIn, sLine);)
        cLines.push_back(sLine);
    return cLines;
}

// Program text with CR LF line ends from lines joined by '\n'.
std::string Program(std::string_view sLines) {
    // "%\nM30\n" becomes "%\r\nM30\r\n". Text that already has CR LF must not be passed in, since
    // its '\n' would be expanded again and leave "\r\r\n".
    std::string sText;
    for (const char c : sLines)
        sText += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return sText;
}

// Matches whole lines, not parts of them, so the severity, the line number and the spaces in front
// must all be spelled out in sLine.
int CountOf(const std::vector<std::string>& cLines, const std::string& sLine) {
    return static_cast<int>(std::count(cLines.begin(), cLines.end(), sLine));
}

// Each test works in a directory of its own.
class TCheckLoopTest : public ::testing::Test {
protected:
    // The directory is named after suite, test and process, so tests that run side by side never
    // share written programs, reports or backups.
    void SetUp() override {
        const auto* pInfo = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id too: two builds' tests may run at the same time.
        std::string sName = std::string(pInfo->test_suite_name()) + "_" + pInfo->name() + "_" +
                            std::to_string(::getpid());
        // Names of parameterised tests hold slashes, as in Programs/TCheckLoopGoldenTest; left in,
        // they would make nested directories, and TearDown would remove only the innermost.
        std::replace(sName.begin(), sName.end(), '/', '_');
        cDir = fs::path(::testing::TempDir()) / sName;
        // A run that was cut short never reached TearDown, and a process id can come round again,
        // so leftovers go first. Removing a path that does not exist is no error.
        fs::remove_all(cDir);
        fs::create_directories(cDir);
    }
    void TearDown() override { fs::remove_all(cDir); }

    // Checks the file on an engine for the output dialect.
    bool CheckFile(const fs::path& cProgram, int iOutputType, const SCheckOptions& sOptions) {
        // The source reports through bOpened whether it could open the file. A failure is recorded
        // but the check still goes on, so the messages of the run can be looked at as well.
        bool bOpened = false;
        TSequFile cSource(cProgram.string(), bOpened);
        EXPECT_TRUE(bOpened) << cProgram;
        // The engine gets the output dialect, while the dialect read comes from
        // sOptions.iInputType; conversion is simply the two being different. The engine and source
        // live for one call, but cMessages outlives them so that the test can read it afterwards.
        TACheckAndOutput cEngine(&cMessages, nullptr, iOutputType);
        return CheckProgram(cEngine, cSource, sOptions);
    }
    // Checks program text written to a file named sName.
    bool CheckText(const std::string& sText, const std::string& sName, int iOutputType,
                   const SCheckOptions& sOptions) {
        // The file is put in cDir under the caller's name because reports and drawings take their
        // names from the program: bad.nc would give bad.REP beside it.
        WriteBytes(cDir / sName, sText);
        return CheckFile(cDir / sName, iOutputType, sOptions);
    }

    // Tests look at cBoxes to tell whether a run raised a box, apart from what it put in the
    // message list.
    TFakePlatform cPlatform;
    TVectorMessageList cMessages;
    fs::path cDir;
};

// ---- Golden programs ----

struct SGoldenCase {
    // Relative to kFixtures. A golden .out file can serve as a program too, which is how the Mark
    // Century result of meldas_job.nc is fed back in for the return conversion.
    const char* pProgram;
    int iInputType;
    int iOutputType;
    const char* pGolden; // <golden>.msg holds the messages, <golden>.out the written program
    // What CheckProgram must return. True does not mean an empty list: a run that only warns still
    // passes, as the 1 MB comment case further down shows with its two compensation warnings.
    bool bVerdict;
};

// googletest finds this by argument type, so it has to stay in the namespace of SGoldenCase.
// Failures then show the golden name instead of the raw bytes of the struct.
void PrintTo(const SGoldenCase& sCase, std::ostream* pOut) {
    *pOut << sCase.pGolden;
}

// The base fixture is not parameterised, so the parameter comes in through WithParamInterface;
// plain TEST_F tests can go on using TCheckLoopTest.
class TCheckLoopGoldenTest : public TCheckLoopTest,
                             public ::testing::WithParamInterface<SGoldenCase> {};

// Verdict, messages and written program are all compared for each case, also where the verdict is
// false: a program with errors still has a golden .out.
TEST_P(TCheckLoopGoldenTest, GivesTheGoldenMessagesAndProgram) {
    const SGoldenCase& sCase = GetParam();
    SCheckOptions sOptions;
    sOptions.iInputType = sCase.iInputType;
    sOptions.sConvertedFile = (cDir / "written.nc").string();
    sOptions.bCheckDangerousRapids = true;

    EXPECT_EQ(CheckFile(kFixtures / sCase.pProgram, sCase.iOutputType, sOptions), sCase.bVerdict);
    const std::string sGolden = sCase.pGolden;
    // The whole list is compared in order, so a message that is added, lost or moved fails the
    // case, not only one whose text changes.
    EXPECT_EQ(cMessages.Lines(), ReadMessages(kFixtures / (sGolden + ".msg")));
    EXPECT_EQ(ReadBytes(cDir / "written.nc"), ReadBytes(kFixtures / (sGolden + ".out")));
    EXPECT_TRUE(cPlatform.cBoxes.empty());
}

// Start and end of the program, the words of a line, origins and cycles, Mark Century's
// framing and M functions; a job converted to Mark Century and back.
INSTANTIATE_TEST_SUITE_P(
    Programs, TCheckLoopGoldenTest,
    ::testing::Values(SGoldenCase{"no_start.nc", kMeldas, kMeldas, "no_start", false},
                      SGoldenCase{"start_not_alone.nc", kMeldas, kMeldas, "start_not_alone", true},
                      SGoldenCase{"missing_end.nc", kMeldas, kMeldas, "missing_end", false},
                      SGoldenCase{"text_after_end.nc", kMeldas, kMeldas, "text_after_end", true},
                      SGoldenCase{"meldas_lines.nc", kMeldas, kMeldas, "meldas_lines", false},
                      SGoldenCase{"meldas_cycles.nc", kMeldas, kMeldas, "meldas_cycles", false},
                      SGoldenCase{"mc_lines.nc", kMarkCentury, kMarkCentury, "mc_lines", false},
                      SGoldenCase{"meldas_job.nc", kMeldas, kMeldas, "meldas_job", true},
                      SGoldenCase{"meldas_job.nc", kMeldas, kMarkCentury, "meldas_job.to_mc", true},
                      SGoldenCase{"meldas_job.to_mc.out", kMarkCentury, kMeldas, "meldas_job.back",
                                  false}),
    [](const auto& cInfo) {
        // googletest allows only letters, digits and underscores in these names, so
        // "meldas_job.to_mc" becomes "meldas_job_to_mc". The golden name is used because it is
        // unique; the program name is not, as meldas_job.nc appears twice.
        std::string sName = cInfo.param.pGolden;
        std::replace(sName.begin(), sName.end(), '.', '_');
        return sName;
    });

// The console records a plot only when it is asked to write one: a run of any fixture gives
// the same verdict and messages with the plot (labels too) recorded and without.
TEST_F(TCheckLoopTest, PlotRecordingChangesNoMessage) {
    const fs::path kCliFixtures = fs::path(VARNET_FIXTURES) / "cli";
    for (const fs::path& cFolder : {kFixtures, kCliFixtures}) {
        for (const auto& cEntry : fs::directory_iterator(cFolder)) {
            // The folders also hold .msg and .out files, which are not programs for this test.
            if (cEntry.path().extension() != ".nc")
                continue;
            // A fixture is run in both dialects, whichever it was written for. Its verdict may
            // well be false; the test asks only that the two runs agree.
            for (const int iDialect : {kMeldas, kMarkCentury}) {
                SCOPED_TRACE(cEntry.path().filename().string() + " in " +
                             kControllerTypeNames[iDialect]);
                // Both arrays are indexed by bPlot: slot 0 is the run without recording, slot 1
                // the run with it.
                std::vector<std::string> cRuns[2];
                bool aVerdicts[2] = {};
                for (const bool bPlot : {false, true}) {
                    SCheckOptions sOptions;
                    sOptions.iInputType = iDialect;
                    sOptions.bPlot = bPlot;
                    sOptions.bLabels = bPlot;
                    sOptions.bCheckDangerousRapids = true;
                    // Source, plot and engine are new for each run, so the second cannot inherit
                    // anything from the first through them. Only cMessages is shared.
                    bool bOpened = false;
                    TSequFile cSource(cEntry.path().string(), bOpened);
                    TGLPlot cPlot;
                    TACheckAndOutput cEngine(&cMessages, &cPlot, iDialect);
                    aVerdicts[bPlot] = CheckProgram(cEngine, cSource, sOptions);
                    // Copied now because the next run reuses the same list. The comparison below
                    // also needs each run to start that list afresh, or the second copy would hold
                    // the first run's messages too.
                    cRuns[bPlot] = cMessages.Lines();
                    // The engine is given a plot in both runs, so this shows that the option
                    // decides about recording and not the mere presence of a plot. It also keeps
                    // the test from passing with nothing recorded at all.
                    EXPECT_EQ(cPlot.GLEntities().Size() > 0, bPlot);
                }
                EXPECT_EQ(aVerdicts[0], aVerdicts[1]);
                EXPECT_EQ(cRuns[0], cRuns[1]);
            }
        }
    }
}

// ---- Files of a run ----

TEST_F(TCheckLoopTest, ReportAndDrawingAreNamedAfterTheProgram) {
    // The program is copied first because report and drawing are written beside the program read;
    // run from the fixtures, the test would leave files there.
    const fs::path cProgram = cDir / "job.nc";
    fs::copy_file(kFixtures / "meldas_job.nc", cProgram);
    SCheckOptions sOptions;
    sOptions.bReportFile = true;
    sOptions.bDXFFile = true;
    EXPECT_TRUE(CheckFile(cProgram, kMeldas, sOptions));
    const std::string sReport = ReadBytes(cDir / "job.REP");
    // rfind with position 0 can match only at the very start, so this is a test for the first line
    // of the report, which has the bare file name. The full path is looked for separately.
    EXPECT_EQ(sReport.rfind("NC REPORT FOR: job.nc\r\n", 0), 0u) << sReport;
    EXPECT_NE(sReport.find("NC Filename: " + cProgram.string() + "\r\n"), std::string::npos);
    EXPECT_TRUE(fs::exists(cDir / "job.dxf"));

    // A converted program's report is beside the program read, but speaks of the one written.
    const fs::path cConverted = cDir / "converted.nc";
    // sOptions still asks for a report, so this run replaces job.REP from the run above; the new
    // first line proves that the file was written again.
    sOptions.sConvertedFile = cConverted.string();
    sOptions.bDXFFile = false;
    EXPECT_TRUE(CheckFile(cProgram, kMeldas, sOptions));
    const std::string sConvertedReport = ReadBytes(cDir / "job.REP");
    EXPECT_EQ(sConvertedReport.rfind("NC REPORT FOR: converted.nc\r\n", 0), 0u);
    EXPECT_NE(sConvertedReport.find("NC Filename: " + cConverted.string() + "\r\n"),
              std::string::npos);
}

TEST_F(TCheckLoopTest, CountedErrorWritesNoReport) {
    SCheckOptions sOptions;
    sOptions.bReportFile = true;
    const std::string sText = Program("%\nG90 G80 G40\nG49\nG17\nG54 G92 X0. Y0. Z0.\n"
                                      "G00 X1&0.\nM30\n%\n");
    EXPECT_FALSE(CheckText(sText, "bad.nc", kMeldas, sOptions));
    EXPECT_EQ(CountOf(cMessages.Lines(), "   Error in line 6: Illegal character & in X1&0. "
                                         "ignored."),
              1);
    // The error does not stop the run: the program is read to its end, and the failed verdict then
    // leaves the report out.
    EXPECT_EQ(cMessages.Lines().back(), " Info about line 8: End of programme encountered");
    EXPECT_FALSE(fs::exists(cDir / "bad.REP"));
}

TEST_F(TCheckLoopTest, ExistingConvertedFileIsKeptAsBackup) {
    const fs::path cConverted = cDir / "out.nc";
    // Content that no conversion would give, so the backup can be told from the new program by its
    // bytes.
    WriteBytes(cConverted, "old\r\n");
    SCheckOptions sOptions;
    sOptions.sConvertedFile = cConverted.string();
    EXPECT_TRUE(CheckFile(kFixtures / "meldas_job.nc", kMeldas, sOptions));
    // Told once the backup is made, as the converted file takes its place.
    ASSERT_FALSE(cMessages.Lines().empty());
    EXPECT_EQ(cMessages.Lines().back(), "Warning for line 0:  Existing file " +
                                            cConverted.string() + " extension changed to .BAK");
    // The extension is replaced and not added to: out.nc is kept as out.BAK, with its old bytes
    // unchanged.
    EXPECT_EQ(ReadBytes(cDir / "out.BAK"), "old\r\n");
    EXPECT_EQ(ReadBytes(cConverted), ReadBytes(kFixtures / "meldas_job.out"));
}

TEST_F(TCheckLoopTest, UnwritableConvertedFileEndsTheRun) {
    SCheckOptions sOptions;
    // Nothing creates the folder "missing", so the converted file cannot be opened for writing.
    sOptions.sConvertedFile = (cDir / "missing" / "out.nc").string();
    EXPECT_FALSE(CheckFile(kFixtures / "meldas_job.nc", kMeldas, sOptions));
    // This is the whole list: not even the program start is reported, so the run ended before it
    // checked a line. The 0 stands where a line number would be.
    EXPECT_EQ(cMessages.Lines(), std::vector<std::string>{
                                     "   Error in line 0: Could not initialise checking routine"});
    EXPECT_EQ(cPlatform.cBoxes.size(), 1u);
}

// ---- Reading ----

TEST_F(TCheckLoopTest, ReportsProgressEveryThousandLines) {
    std::string sText = "%\r\n";
    for (int i = 0; i < 2500; ++i)
        sText += "\r\n";
    sText += "%\r\n";
    // The verdict is left unchecked because the program has no M30; only the progress messages
    // matter here.
    CheckText(sText, "long.nc", kMeldas, {});
    std::vector<std::string> cProgress;
    for (const std::string& sLine : cMessages.Lines())
        if (sLine.find("Still busy") != std::string::npos)
            cProgress.push_back(sLine);
    EXPECT_EQ(cProgress, (std::vector<std::string>{
                             " Info about line 1000: Still busy checking.  Please be patient",
                             " Info about line 2000: Still busy checking.  Please be patient"}));
}

TEST_F(TCheckLoopTest, ReadsAnEditorStream) {
    TMemoryStream cText(Program("%\nM30\n%\n"));
    bool bOpened = false;
    // The source reads from the stream and has just a name to go by, so no file is needed for a
    // check. The stream has to outlive the source that reads it.
    TSequStream cSource(cText, "Untitled", bOpened);
    TACheckAndOutput cEngine(&cMessages, nullptr, kMeldas);
    EXPECT_TRUE(CheckProgram(cEngine, cSource, {}));
    EXPECT_EQ(cMessages.Lines().back(), " Info about line 3: End of programme encountered");
    // A second run reads the text from its start again.
    EXPECT_TRUE(CheckProgram(cEngine, cSource, {}));
    EXPECT_EQ(CountOf(cMessages.Lines(), " Info about line 1: Program start found"), 1);
}

TEST_F(TCheckLoopTest, ComparisonFormReadsMeldas) {
    bool bOpened = false;
    TSequFile cSource((kFixtures / "meldas_job.nc").string(), bOpened);
    // The engine writes Mark Century here, yet the input must be read as Meldas, since this form
    // of the call has no parameter for the input dialect.
    TACheckAndOutput cEngine(&cMessages, nullptr, kMarkCentury);
    CheckProgramFile(cEngine, cSource, false, false, false, false);
    ASSERT_FALSE(cMessages.Lines().empty());
    EXPECT_EQ(cMessages.Lines().front(), " Info about line 1: Program start found");
}

// ---- Rotary axis ----

struct SRotaryCase {
    const char* pName;
    int iOutputType;
    bool bRotaryMovesAllowed;
    const char* pWrittenLine; // a line of the written program
    const char* pMessage;     // a message that appears exactly once, or nullptr for none
};

void PrintTo(const SRotaryCase& sCase, std::ostream* pOut) {
    *pOut << sCase.pName;
}

class TCheckLoopRotaryTest : public TCheckLoopTest,
                             public ::testing::WithParamInterface<SRotaryCase> {};

TEST_P(TCheckLoopRotaryTest, MovesTheRotaryAxisOnlyWhereAllowed) {
    const SRotaryCase& sCase = GetParam();
    SCheckOptions sOptions;
    sOptions.sConvertedFile = (cDir / "written.nc").string();
    sOptions.bRotaryMovesAllowed = sCase.bRotaryMovesAllowed;
    const std::string sText = Program("%\nG90 G80 G40\nG49\nG17\nG54 G92 X0. Y0. Z0.\n"
                                      "G00 B90.\nG00 X10.\nG00 X0. B0.\nM30\n%\n");
    CheckText(sText, "rotary.nc", sCase.iOutputType, sOptions);
    const std::string sWritten = ReadBytes(cDir / "written.nc");
    // CR LF is added to the expected text so that nothing may follow it on its line. A trailing
    // space in pWrittenLine is part of the output and has to match.
    EXPECT_NE(sWritten.find(std::string(sCase.pWrittenLine) + "\r\n"), std::string::npos)
        << sWritten;
    if (sCase.pMessage) {
        EXPECT_EQ(CountOf(cMessages.Lines(), sCase.pMessage), 1);
    }
}

// A B the output dialect cannot write is reported where the program moves B, not on every
// move after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, TCheckLoopRotaryTest,
    ::testing::Values(SRotaryCase{"Allowed", kMeldas, true, "G00 B90. ", nullptr},
                      SRotaryCase{"NotAllowed", kMeldas, false, "G00 X10. ",
                                  "   Error in line 6: B-code ignored"},
                      SRotaryCase{"NotInOutput", kMarkCentury, true, "N4 G00 X001 $",
                                  "   Error in line 6: B-codes not allowed by controller type"}),
    [](const auto& cInfo) { return std::string(cInfo.param.pName); });

// The rotary-axis settings turn the drawing of a B move.
TEST_F(TCheckLoopTest, RotaryAxisSettingsReachTheDrawing) {
    const std::string sText = Program("%\nG90 G80 G40\nG49\nG17\nG54 G92 X0. Y0. Z0.\n"
                                      "G00 X10. B90.\nG00 X0. B0.\nM30\n%\n");
    // The same options serve both runs and only sBAxis changes between them, so a difference in
    // the drawings can come from nothing else. Rotary moves must be allowed, since otherwise the B
    // words are ignored.
    SCheckOptions sOptions;
    sOptions.bDXFFile = true;
    sOptions.bRotaryMovesAllowed = true;
    CheckText(sText, "plain.nc", kMeldas, sOptions);
    BAxisSettings sAxis;
    sAxis.iOrientation = 3;
    sOptions.sBAxis = sAxis;
    // A second file name gives the run a drawing of its own, so plain.dxf is still there to
    // compare with.
    CheckText(sText, "turned.nc", kMeldas, sOptions);
    const std::string sPlain = ReadBytes(cDir / "plain.dxf");
    // Checked first so that the inequality below cannot be met by a plain run that drew nothing.
    ASSERT_NE(sPlain.find("LINE"), std::string::npos);
    EXPECT_NE(ReadBytes(cDir / "turned.dxf"), sPlain);
}

// ---- Limits ----

// Relative words add up without bound; the targets are held at the end of the range.
TEST_F(TCheckLoopTest, RelativeTargetsStayInRange) {
    // G91 makes each X a step. 300 steps of 9999.999 would add up to 2999999.7, and the limit
    // 2147483.65 is passed at step 215, so the last 85 steps all press against it.
    std::string sText = "%\nG90 G80 G40\nG49\nG17\nG54 G92 X0. Y0. Z0.\nG91\n";
    for (int i = 0; i < 300; ++i)
        sText += "G00 X9999.999\n";
    sText += "G00 X-1.\nM30\n%\n";
    SCheckOptions sOptions;
    sOptions.sConvertedFile = (cDir / "written.nc").string();
    CheckText(Program(sText), "far.nc", kMeldas, sOptions);
    const std::string sWritten = ReadBytes(cDir / "written.nc");
    // The step of -1 starts from the held target: 2147483.65 - 1 = 2147482.65. Had the sum gone on
    // unseen behind the limit, the tool would still stand at the end of the range here.
    EXPECT_NE(sWritten.find("    X2147483.65 \r\nG00 X2147482.65 \r\nM30 \r\n"), std::string::npos)
        << sWritten.substr(sWritten.size() - 80);
}

// Rule sets beyond what the loop can hold: more G and M words than a line has slots for, and
// work-offset codes beyond its table.
TEST_F(TCheckLoopTest, RuleLimitsBeyondTheTables) {
    TMessageReporter cRulesReporter(&cMessages);
    SNCRules cRules;
    // The rules are built first and changed after, because building fills in the dialect's own
    // values.
    cRules.BuildRules(kMeldas, cRulesReporter);
    cRules.iMaxGPerLine = 9;
    cRules.iMaxMPerLine = 5;
    cRules.iGLastWorkOffset = 59;
    TMemoryStream cText(Program("%\nG58\nG59\nM30\n%\n"));
    bool bOpened = false;
    TSequStream cSource(cText, "limits.nc", bOpened);
    TACheckAndOutput cEngine(&cMessages, nullptr, kMeldas);
    // CheckProgram takes no rule set, so the test drives TCheckLoop itself and has to begin the
    // output by hand before Run.
    ASSERT_TRUE(cEngine.BeginOutput(false, false, false, false, kCheckBlankValue, nullptr));
    TCheckLoop(cEngine, cSource, cRules, {}).Run();
    const std::vector<std::string>& cLines = cMessages.Lines();
    ASSERT_GE(cLines.size(), 4u);
    EXPECT_EQ(cLines[0], "Warning for line 0: Controller rules allow more G blocks per line than "
                         "software can handle");
    EXPECT_EQ(cLines[1], "Warning for line 0: Controller rules allow more M blocks per line than "
                         "software can handle");
    for (const char* pLine : {"2", "3"})
        EXPECT_EQ(CountOf(cLines, std::string("   Error in line ") + pLine +
                                      ": Error in checking software: max no of axes exceeded"),
                  1);
}

// Counts the lines that start with one repeated message and keeps the others, cut short, in
// order; so a line that draws a million messages costs no memory.
class TTallyMessageList : public TMessageList {
public:
    explicit TTallyMessageList(std::string sStart) : sRepeated(std::move(sStart)) {}

    // Resets the tally but not sRepeated, so the list still counts the same message after a run
    // has cleared it.
    void Clear() override {
        iRepeats = 0;
        cOthers.clear();
    }
    void Add(const std::string& sLine) override {
        // The empty() test is needed because every string starts with an empty one: without it, a
        // case that names no repeated message would have all its lines counted and none kept.
        if (!sRepeated.empty() && sLine.starts_with(sRepeated))
            ++iRepeats;
        else
            cOthers.push_back(sLine.size() > kKept ? sLine.substr(0, kKept) + "..." : sLine);
    }
    // Counted and kept lines together, so a caller sees as many messages as were added even though
    // most of the texts may be gone.
    int Count() const override { return iRepeats + static_cast<int>(cOthers.size()); }
    // The text of a counted line is not stored, so there is nothing to give back by index. Tests
    // read iRepeats and cOthers directly.
    std::string Line(int) const override { return {}; }

    static constexpr std::size_t kKept = 60;
    const std::string sRepeated;
    int iRepeats = 0;
    std::vector<std::string> cOthers;
};

// Joins the parts in the order given, which matters because cOthers is compared as an ordered
// list.
std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> cParts) {
    std::vector<std::string> cLines;
    for (const std::vector<std::string>& cPart : cParts)
        cLines.insert(cLines.end(), cPart.begin(), cPart.end());
    return cLines;
}

// Files that arrive huge, empty or foreign: each problem gets its messages, and the run ends.
TEST_F(TCheckLoopTest, OutsizedInputGetsItsMessagesAndEnds) {
    constexpr int kMB = 1 << 20;
    const std::string sEnd = "\r\nM30\r\n%\r\n";
    const std::vector<std::string> cStarted = {" Info about line 1: Program start found"};
    const std::vector<std::string> cEnded = {" Info about line 4: End of programme encountered"};
    const std::vector<std::string> cCompOn = {
        "Warning for line 3: Diam. comp. not off at end of program.",
        "Warning for line 3: Length comp. not off at end of program."};
    const std::vector<std::string> cLeftOut = {
        " Info about line 2: Further messages for this line are left ..."};
    // A move with nothing set up; the tally cuts each after 60 characters.
    const std::vector<std::string> cUnset = {
        "   Error in line 2: Absolute or Relative motion not set. Ass...",
        "   Error in line 2: Position registers have not been set. As...",
        "   Error in line 2: Must set registers when in Absolute mode...",
        "   Error in line 2: Absolute or relative not set.  Assuming ...",
        "   Error in line 2: Cutter diameter compensation indetermina...",
        "   Error in line 2: Cutter length compensation indeterminate..."};
    const std::vector<std::string> cNeverStarted = {
        "   Error in line 2: No program start found",
        "   Error in line 2: Programme not stopped before end.",
        "Warning for line 2: Diam. comp. not off at end of program.",
        "Warning for line 2: Length comp. not off at end of program."};
    const std::vector<std::string> cNeverEnded = {
        " Info about line 0: Program start assumed",
        "   Error in line 2: Unexpected end of file encountered",
        "   Error in line 2: Programme not stopped before end."};
    const struct {
        const char* pName;
        int iDialect;
        std::string sText;
        bool bVerdict;
        std::string sRepeated; // the start of a message given once per character
        int iRepeats;
        std::vector<std::string> cOthers;
    } aCases[] = {
        {"comment of 1 MB", kMeldas, "%\r\n(" + std::string(kMB, 'A') + ")" + sEnd, true, "", 0,
         Concat({cStarted, cCompOn, cEnded})},
        // A line lists its first 100 messages and the notice; the rest are only counted.
        {"word of 1 MB of strays", kMeldas, "%\r\nG00 X" + std::string(kMB, '&') + sEnd, false,
         "   Error in line 2: Illegal character & in X", kMostMessagesPerLine,
         Concat({cStarted, cLeftOut, cEnded})},
        {"number of 1 MB", kMeldas, "%\r\nG00 X" + std::string(kMB, '1') + sEnd, false, "", 0,
         Concat({cStarted,
                 {"   Error in line 2: X" + std::string(39, '1') + "..."},
                 cUnset,
                 {"Warning for line 3: Cutter did not return to starting positi..."},
                 cEnded})},
        {"deep parentheses", kMeldas,
         "%\r\nX1(" + std::string(100000, '(') + std::string(100000, ')') + sEnd, false,
         "   Error in line 2: Cannot interpret character :)", kMostMessagesPerLine,
         Concat({cStarted, cLeftOut, cCompOn, cEnded})},
        {"NUL bytes", kMeldas, std::string(kMB, '\0'), false, "", 0, cNeverStarted},
        {"NUL bytes", kMarkCentury, std::string(kMB, '\0'), false, "", 0, cNeverEnded},
        // Nothing is read at all, so the run ends on line 1.
        {"one Ctrl-Z",
         kMeldas,
         "\x1a",
         false,
         "",
         0,
         {"   Error in line 1: No program start found",
          "   Error in line 1: Programme not stopped before end.",
          "Warning for line 1: Diam. comp. not off at end of program.",
          "Warning for line 1: Length comp. not off at end of program."}},
        {"one Ctrl-Z",
         kMarkCentury,
         "\x1a",
         false,
         "",
         0,
         {" Info about line 0: Program start assumed",
          "   Error in line 1: Unexpected end of file encountered",
          "   Error in line 1: Programme not stopped before end."}},
    };
    for (const auto& sCase : aCases) {
        // The dialect is part of the trace because "NUL bytes" and "one Ctrl-Z" each appear once
        // for either dialect.
        SCOPED_TRACE(std::string(sCase.pName) + " in " + kControllerTypeNames[sCase.iDialect]);
        TMemoryStream cText(sCase.sText);
        bool bOpened = false;
        TSequStream cSource(cText, "outsized.nc", bOpened);
        // A new list for each case, since the start it counts is fixed when it is made.
        TTallyMessageList cList(sCase.sRepeated);
        TACheckAndOutput cEngine(&cList, nullptr, sCase.iDialect);
        SCheckOptions sOptions;
        sOptions.iInputType = sCase.iDialect;
        EXPECT_EQ(CheckProgram(cEngine, cSource, sOptions), sCase.bVerdict);
        // The two checks together account for all messages: those with the repeated start by
        // number, the others by text and order. A message of an unexpected kind lands in cOthers
        // and fails there.
        EXPECT_EQ(cList.iRepeats, sCase.iRepeats);
        EXPECT_EQ(cList.cOthers, sCase.cOthers);
    }
}

} // namespace
