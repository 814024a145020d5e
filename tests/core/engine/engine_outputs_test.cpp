/*
 * Checks how a run ends and what it leaves behind: the corrections and warnings at the end of a
 * program, the report and DXF files, and the labels and line styles in the plot. Most tests begin
 * a run, feed it commands line by line with iLine carried through every call, then finish it and
 * compare text or bytes. The file tests share a temporary directory, a fake platform with a fixed
 * date and a message list through their fixture. Finishing comes last because it supplies a
 * missing program end and writes the report.
 */
#include "engine_test_rig.h"
#include "ezdxf_reader.h"
#include "file_bytes.h"
#include "message_text.h"
#include "plot_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Absolute positioning and both compensations off, so that the end checks have nothing to say
// about them.
void PrepareQuietMachine(TACheckAndOutput& cEngine, int& iLine) {
    // Two lines are used up here, so after this call the first line of a case is number 3 in the
    // messages.
    const int iBlank = cEngine.BlankValue();
    int iErrors = 0;
    cEngine.NewLine(iLine);
    cEngine.AddAbsolute(iLine);
    cEngine.CancelDiamComp(iBlank, iBlank, iBlank, iBlank, iLine, iErrors);
    cEngine.EndLine(iLine);
    cEngine.NewLine(iLine);
    cEngine.CancelLengthComp(iLine, iErrors);
    cEngine.EndLine(iLine);
}

using TSteps = std::function<void(TACheckAndOutput& cEngine, int iBlank, int& iLine)>;

// Commands add their words to the line that NewLine opens, and EndLine closes it. The callback
// should capture iLine by reference, because NewLine advances it before the commands read it.
void OnLine(TACheckAndOutput& cEngine, int& iLine, const std::function<void()>& fnCommands) {
    cEngine.NewLine(iLine);
    fnCommands();
    cEngine.EndLine(iLine);
}

TEST(EngineOutputsTest, EndOfProgramChecks) {
    const struct {
        const char* pName;
        bool bQuiet; // start from PrepareQuietMachine (lines 1 and 2)
        TSteps fnSteps;
        const char* pOutput;
        std::vector<std::string> cMessages;
    } aCases[] = {
        {"M30 ends quietly",
         true,
         [](TACheckAndOutput& cEngine, int, int& iLine) {
             // The closing % is not asked for by any command; it comes from FinishProgram.
             OnLine(cEngine, iLine, [&] { cEngine.AddProgramEndAndRewind(iLine); });
         },
         "M30 \r\n%\r\n",
         {}},
        {"M02 is not rewound",
         true,
         [](TACheckAndOutput& cEngine, int, int& iLine) {
             // M02 counts as an end, so no M30 is added, but it draws a warning for the missing
             // rewind.
             OnLine(cEngine, iLine, [&] { cEngine.AddProgramEnd(iLine); });
         },
         "M02 \r\n%\r\n",
         {Warning(3, "Programme not rewound before end.")}},
        {"no end gets M30",
         true,
         [](TACheckAndOutput&, int, int&) {},
         "M30 \r\n%\r\n",
         {Error(2, "Programme not stopped before end.")}},
        {"coolant on gets M09 before M30",
         true,
         [](TACheckAndOutput& cEngine, int, int& iLine) {
             OnLine(cEngine, iLine, [&] { cEngine.AddCoolantOn(iLine); });
             OnLine(cEngine, iLine, [&] { cEngine.AddProgramEndAndRewind(iLine); });
         },
         "M08 \r\nM09 \r\nM30 \r\n%\r\n",
         {Warning(4, "Coolant not off at end of program.")}},
        {"spindle on gets M05",
         true,
         [](TACheckAndOutput& cEngine, int, int& iLine) {
             OnLine(cEngine, iLine, [&] {
                 cEngine.AddSpindleSpeed(1000, iLine);
                 cEngine.AddSpindleOn(1, iLine);
             });
             OnLine(cEngine, iLine, [&] { cEngine.AddProgramEndAndRewind(iLine); });
         },
         "M03 S1000 \r\nM05 \r\nM30 \r\n%\r\n",
         {Warning(4, "Spindle not off at end of program.")}},
        {"coolant and spindle on, each corrected on a line of its own",
         true,
         [](TACheckAndOutput& cEngine, int, int& iLine) {
             OnLine(cEngine, iLine, [&] {
                 cEngine.AddSpindleSpeed(1000, iLine);
                 cEngine.AddSpindleOn(1, iLine);
             });
             OnLine(cEngine, iLine, [&] { cEngine.AddCoolantOn(iLine); });
             OnLine(cEngine, iLine, [&] { cEngine.AddProgramEndAndRewind(iLine); });
         },
         "M03 S1000 \r\nM08 \r\nM09 \r\nM05 \r\nM30 \r\n%\r\n",
         {Warning(5, "Coolant not off at end of program."),
          Warning(5, "Spindle not off at end of program.")}},
        {"a tool other than 1 and a cutter away from the start",
         true,
         [](TACheckAndOutput& cEngine, int, int& iLine) {
             OnLine(cEngine, iLine, [&] { cEngine.AddToolChange(3, iLine); });
             OnLine(cEngine, iLine, [&] { cEngine.AddProgramEndAndRewind(iLine); });
         },
         "M06 T03 \r\nM30 \r\n%\r\n",
         {Warning(3, "Z register was not set before commanding tool change"),
          Warning(4, "Should end with Tool no. 1."),
          Warning(4, "Cutter did not return to starting position.")}},
        {"unknown compensations are cancelled",
         false,
         [](TACheckAndOutput& cEngine, int, int& iLine) {
             // This case skips PrepareQuietMachine, so neither compensation has been set. Unknown
             // is handled like active: G40 and G49 are written before M30, each with a warning.
             OnLine(cEngine, iLine, [&] { cEngine.AddProgramEndAndRewind(iLine); });
         },
         "G40 \r\nG49 \r\nM30 \r\n%\r\n",
         {Warning(1, "Diam. comp. not off at end of program."),
          Warning(1, "Length comp. not off at end of program.")}},
        {"lines after the end",
         true,
         [](TACheckAndOutput& cEngine, int, int& iLine) {
             OnLine(cEngine, iLine, [&] { cEngine.AddProgramEndAndRewind(iLine); });
             // The comment is still written after M30 and no second end is added. The % stays the
             // last line of the output.
             OnLine(cEngine, iLine, [&] { cEngine.AddComment("AFTER", iLine); });
         },
         "M30 \r\n(AFTER)\r\n%\r\n",
         {Warning(4, "There are lines after program stop/rewind.")}},
        {"a B that comes back a whole turn later has returned",
         true,
         [](TACheckAndOutput& cEngine, int iBlank, int& iLine) {
             int iErrors = 0;
             // Unclamping first keeps the engine from inserting M41 with an error when B turns.
             OnLine(cEngine, iLine, [&] { cEngine.AddBUnclamp(iLine); });
             cEngine.NewLine(iLine);
             // The line is not closed here with EndLine, yet the G92 words and the following rapid
             // are expected on separate lines.
             cEngine.SetOrigin(0, 0, 0, 0, iLine, iErrors);
             // B is compared by its place in the turn: 720 degrees leave a remainder of 0 against
             // the start at B0, so the cutter counts as returned.
             cEngine.AddRapid(iBlank, iBlank, iBlank, 720000, iLine, iErrors);
             OnLine(cEngine, iLine, [&] { cEngine.AddProgramEndAndRewind(iLine); });
         },
         "M41 \r\nG54 G92 X0. Y0. Z0. B0. \r\nG00 B720. \r\nM30 \r\n%\r\n",
         {}},
        {"a B half a turn away has not",
         true,
         [](TACheckAndOutput& cEngine, int iBlank, int& iLine) {
             int iErrors = 0;
             OnLine(cEngine, iLine, [&] { cEngine.AddBUnclamp(iLine); });
             cEngine.NewLine(iLine);
             cEngine.SetOrigin(0, 0, 0, 0, iLine, iErrors);
             // -180 degrees leave half a turn against B0, so the warning is due even though X, Y
             // and Z have not moved.
             cEngine.AddRapid(iBlank, iBlank, iBlank, -180000, iLine, iErrors);
             OnLine(cEngine, iLine, [&] { cEngine.AddProgramEndAndRewind(iLine); });
         },
         "M41 \r\nG54 G92 X0. Y0. Z0. B0. \r\nG00 B-180. \r\nM30 \r\n%\r\n",
         {Warning(6, "Cutter did not return to starting position.")}},
    };
    for (const auto& sCase : aCases) {
        TEngineRig cRig(kMeldas);
        int iLine = 0;
        if (sCase.bQuiet)
            PrepareQuietMachine(cRig.cEngine, iLine);
        // Leaves the set-up lines out of what TakeOutput returns, so pOutput holds just the lines
        // of the case and its ending.
        cRig.SkipWritten();
        sCase.fnSteps(cRig.cEngine, cRig.Blank(), iLine);
        // Has to run before the output is taken, since the missing M30 and the % are written here.
        EXPECT_TRUE(cRig.cEngine.FinishProgram(iLine, "")) << sCase.pName;
        EXPECT_EQ(cRig.TakeOutput(), sCase.pOutput) << sCase.pName;
        EXPECT_EQ(cRig.TakeMessages(), sCase.cMessages) << sCase.pName;
    }
}

// The added M30 takes the next N number like any other line, while the % has none. No compensation
// warnings are expected, although neither compensation was cancelled in the program.
TEST(EngineOutputsTest, MarkCenturyNumbersTheMissingEnd) {
    TEngineRig cRig(kMarkCentury);
    int iLine = 0;
    OnLine(cRig.cEngine, iLine, [&] { cRig.cEngine.AddAbsolute(iLine); });
    EXPECT_TRUE(cRig.cEngine.FinishProgram(iLine, ""));
    EXPECT_EQ(cRig.TakeOutput(), "N1 G90 $\r\nN2 M30 $\r\n%\r\n");
    EXPECT_EQ(cRig.TakeMessages(),
              std::vector<std::string>{Error(1, "Programme not stopped before end.")});
}

// Files of a run in a fresh directory of their own, removed afterwards.
class EngineOutputFilesTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id together with a random number keeps tests that run at the same time out
        // of each other's directories.
        cDir = fs::temp_directory_path() / ("varnet_engine_outputs_" + std::to_string(::getpid()) +
                                            "_" + std::to_string(std::random_device{}()));
        fs::create_directory(cDir);
        // The report states when it was generated, so the date has to be fixed for a byte
        // comparison to hold.
        cPlatform.sDateTime = "20/12/2026 12:00:00";
    }
    void TearDown() override {
        // With an error code remove_all reports a failure instead of throwing, so a file that
        // cannot be deleted does not fail the test.
        std::error_code cError;
        fs::remove_all(cDir, cError);
    }

    // A short job: tool 3 plunges, cuts with right compensation along a line and a 10 degree
    // arc and retracts; tool 1 takes the cutter home.
    static void RunJob(TACheckAndOutput& cEngine, int& iLine) {
        const int iBlank = cEngine.BlankValue();
        int iErrors = 0;
        OnLine(cEngine, iLine, [&] {
            cEngine.AddProgramNumber(12345, iLine);
            cEngine.AddComment("BRACKET", iLine);
        });
        PrepareQuietMachine(cEngine, iLine);
        cEngine.NewLine(iLine);
        // The start is at Z50., which is where the last rapid of the job returns to. The origin is
        // also set before the first tool change, which otherwise warns that the Z register was not
        // set.
        cEngine.SetOrigin(0, 0, 50000, 0, iLine, iErrors);
        OnLine(cEngine, iLine, [&] { cEngine.AddToolChange(3, iLine); });
        OnLine(cEngine, iLine, [&] { cEngine.AddXYPlane(iLine, iErrors); });
        OnLine(cEngine, iLine, [&] {
            cEngine.AddSpindleSpeed(1200, iLine);
            cEngine.AddSpindleOn(1, iLine);
        });
        OnLine(cEngine, iLine, [&] { cEngine.AddCoolantOn(iLine); });
        cEngine.AddRapid(40000, 20000, 50000, iBlank, iLine, iErrors);
        cEngine.AddRapid(iBlank, iBlank, 2000, iBlank, iLine, iErrors);
        cEngine.AddLinear(iBlank, iBlank, -1500, iBlank, 150, iLine, iErrors);
        OnLine(cEngine, iLine,
               [&] { cEngine.AddDiamCompRight(1, 40000, 30000, iBlank, iBlank, iLine, iErrors); });
        // The arc starts at X40 Y30 with its centre 20 mm below, at X40 Y10. Ten degrees clockwise
        // give X = 40 + 20 sin 10 = 43.473 and Y = 10 + 20 cos 10 = 29.696, so start and end
        // radius agree to the thousandth.
        cEngine.AddArcCW(43473, 29696, iBlank, iBlank, 0, -20000, 0, 300, false, iLine, iErrors);
        // Compensation is cancelled in a move back to X40 Y20 while the tool is still down, before
        // the retract.
        OnLine(cEngine, iLine,
               [&] { cEngine.CancelDiamComp(40000, 20000, iBlank, iBlank, iLine, iErrors); });
        cEngine.AddRapid(iBlank, iBlank, 50000, iBlank, iLine, iErrors);
        OnLine(cEngine, iLine, [&] { cEngine.AddCoolantOff(iLine); });
        OnLine(cEngine, iLine, [&] { cEngine.AddSpindleOff(iLine); });
        // Ending with tool 1 and going home afterwards are both needed for a quiet end; otherwise
        // the end checks would add warnings to the report.
        OnLine(cEngine, iLine, [&] { cEngine.AddToolChange(1, iLine); });
        cEngine.AddRapid(0, 0, 50000, iBlank, iLine, iErrors);
        OnLine(cEngine, iLine, [&] { cEngine.AddProgramEndAndRewind(iLine); });
        EXPECT_EQ(iErrors, 0);
    }

    TFakePlatform cPlatform;
    // Engines are created inside the test bodies with a pointer to this list. They are destroyed
    // before the fixture's members and before TearDown deletes the directory.
    TVectorMessageList cMessages;
    fs::path cDir;
};

TEST_F(EngineOutputFilesTest, ReportAndDrawingOfAJob) {
    TACheckAndOutput cEngine(&cMessages, nullptr, kMeldas);
    const fs::path cProgram = cDir / "part.nc";
    ASSERT_TRUE(cEngine.BeginOutputToFile(false, cProgram.string(), false, false, true,
                                          cEngine.BlankValue(), ""));
    int iLine = 0;
    RunJob(cEngine, iLine);
    // An empty list here means that whatever is found in it later was added by finishing the
    // program.
    EXPECT_EQ(cMessages.Count(), 0);
    const fs::path cReport = cDir / "part.REP";
    EXPECT_TRUE(cEngine.FinishProgramWithReportFile(iLine, "part.nc", cReport.string(),
                                                    "C:\\jobs\\part.nc"));

    // The engine still exists at this point, so finishing must already have written out both files
    // in full; waiting for its destructor would be too late.
    EXPECT_EQ(ReadBytes(cReport), ReadBytes(VARNET_FIXTURES "/engine/job_report.REP"));
    // No name for the drawing is ever passed in. It takes the program's path with the extension
    // changed to dxf.
    const fs::path cDrawing = cDir / "part.dxf";
    EXPECT_EQ(ReadBytes(cDrawing), ReadBytes(VARNET_FIXTURES "/engine/job_drawing.dxf"));

    // The summary lines of the report are also in the message list.
    std::vector<std::string> cInfos;
    // The summary is filed under the last line number, which the prefix test picks out. The first
    // ": " in such a line belongs to that prefix, so cutting just after it keeps a later one, as
    // in "T: 1".
    for (const std::string& sLine : cMessages.Lines())
        if (sLine.starts_with(" Info about line " + std::to_string(iLine) + ": "))
            cInfos.push_back(sLine.substr(sLine.find(": ") + 2));
    ASSERT_EQ(cInfos.size(), 12U);
    EXPECT_EQ(cInfos.front().substr(0, 4), "T: 1");
    EXPECT_EQ(cInfos.back(), "           Time total time:   0h 0m 9s");

    // Skipping returns from the test here, after the byte comparisons, so those still count on a
    // machine without ezdxf.
    if (!EzdxfAvailable())
        GTEST_SKIP() << "/usr/bin/python3 cannot import ezdxf (Debian package python3-ezdxf)";
    std::string sError;
    const auto cLines = ReadDXFWithEzdxf(cDrawing.string(), sError);
    ASSERT_TRUE(cLines) << sError;
    // A set, because several lines share a layer, such as the two rapids made with tool 3 before
    // the cut.
    std::set<std::string> cLayers;
    for (const SReadDXFLine& sLine : *cLines)
        cLayers.insert(sLine.sLayer);
    // A layer name joins the G code, the tool and the compensation. The arc carries DM01 like the
    // G42 move before it because compensation is still active, and the G40 move is back to DP00.
    EXPECT_EQ(cLayers, (std::set<std::string>{"G00T03DP00", "G01T03DP00", "G42T03DM01",
                                              "G02T03DM01", "G40T03DP00", "G00T01DP00"}));
    // The path is one chain from the origin back to it.
    ASSERT_FALSE(cLines->empty());
    EXPECT_EQ(
        (std::array<double, 3>{cLines->front().aCoordinates[0], cLines->front().aCoordinates[1],
                               cLines->front().aCoordinates[2]}),
        (std::array<double, 3>{0, 0, 50}));
    // Values 0 to 2 are the start of a line and 3 to 5 its end. The comparison is exact, so both
    // ends must be written with the same rounding, including the chords of the arc.
    for (std::size_t i = 1; i < cLines->size(); ++i)
        for (int iAxis = 0; iAxis < 3; ++iAxis)
            EXPECT_EQ((*cLines)[i].aCoordinates[iAxis], (*cLines)[i - 1].aCoordinates[iAxis + 3])
                << i;
    EXPECT_EQ(cLines->back().aCoordinates[3], 0);
    EXPECT_EQ(cLines->back().aCoordinates[4], 0);
}

TEST_F(EngineOutputFilesTest, ReportThatCannotBeWritten) {
    const fs::path cReport = cDir / "part.REP";
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before the engine runs.
    std::ofstream(cReport, std::ios::binary) << "earlier report";
    TACheckAndOutput cEngine(&cMessages, nullptr, kMeldas);
    ASSERT_TRUE(cEngine.BeginOutput(false, false, false, true, cEngine.BlankValue(), nullptr));
    // The directory "missing" is never created, so opening the report has to fail. The path
    // differs from that of the earlier report, which must be left as it was.
    const std::string sMissing = (cDir / "missing" / "part.REP").string();
    EXPECT_FALSE(cEngine.FinishProgramWithReportFile(7, "part.nc", sMissing, ""));
    // The number passed to the finishing call is the one the message names, and this error comes
    // ahead of any other message.
    EXPECT_EQ(cMessages.Lines().front(), Error(7, "Could not open file " + sMissing));
    EXPECT_EQ(ReadBytes(cReport), "earlier report");
}

TEST_F(EngineOutputFilesTest, AnEarlierReportIsReplacedWithoutBackup) {
    const fs::path cReport = cDir / "part.REP";
    std::ofstream(cReport, std::ios::binary) << "earlier report";
    // part.BAK is also the name a backup of part.REP would get. If the report were backed up on
    // replacement, the backup of part.nc would be lost.
    std::ofstream(cDir / "part.BAK", std::ios::binary) << "the program's backup";
    TACheckAndOutput cEngine(&cMessages, nullptr, kMeldas);
    ASSERT_TRUE(cEngine.BeginOutput(false, false, false, true, cEngine.BlankValue(), nullptr));
    EXPECT_TRUE(cEngine.FinishProgramWithReportFile(0, "", cReport.string(), ""));
    EXPECT_TRUE(ReadBytes(cReport).starts_with("NC REPORT\r\nDate generated: "));
    EXPECT_EQ(ReadBytes(cDir / "part.BAK"), "the program's backup");
}

TEST_F(EngineOutputFilesTest, DrawingOfARunThatEndsEarlyIsStillComplete) {
    {
        // The inner block destroys the engine without finishing the program. Its destructor has to
        // close the drawing, and the file is read only after that.
        TACheckAndOutput cEngine(&cMessages, nullptr, kMeldas);
        ASSERT_TRUE(cEngine.BeginOutputToFile(false, (cDir / "part.nc").string(), false, false,
                                              true, cEngine.BlankValue(), ""));
        int iLine = 0;
        int iErrors = 0;
        PrepareQuietMachine(cEngine, iLine);
        cEngine.NewLine(iLine);
        cEngine.SetOrigin(0, 0, 0, 0, iLine, iErrors);
        // The X5. move is the last line drawn. Its end point is held under the DXF codes 11, 21
        // and 31, followed by the end of the section and of the file.
        cEngine.AddRapid(5000, cEngine.BlankValue(), cEngine.BlankValue(), cEngine.BlankValue(),
                         iLine, iErrors);
    }
    EXPECT_TRUE(ReadBytes(cDir / "part.dxf")
                    .ends_with(" 11\r\n5.000\r\n 21\r\n0.000\r\n 31\r\n"
                               "0.000\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n"));
}

// The leader of each label runs from its place in the column to the point it names.
TEST(EngineOutputsTest, LabelsStackInAColumnWithLeaders) {
    TEngineRig cRig(kMeldas, true);
    // Y and B are left unset. The leader still needs a full point, and it is expected at Y0 with
    // the given X10 and Z-2.
    cRig.cEngine.Annotate("Here", 10000, kUnset, -2000, kUnset);
    BAxisSettings sAboutZ;
    sAboutZ.iOrientation = 3;
    // Set after the first label, so just the label added below is turned.
    cRig.cEngine.SetBAxisSettings(sAboutZ);
    cRig.cEngine.Annotate("Turned", 10000, 0, 0, 90000);
    const std::vector<SReplayedPrimitive> cPrimitives = PrimitivesOf(cRig.cPlot);
    std::vector<std::vector<GGLVertex>> cLeaders;
    // Leaders are recognised by shape: two vertices, the first at X50 Z-150 where the column
    // stands. Requiring another Z for the second vertex leaves out lines lying in the plane of the
    // column itself.
    for (const SReplayedPrimitive& sPrimitive : cPrimitives)
        if (sPrimitive.cVertices.size() == 2 && sPrimitive.cVertices[0].x == 50 &&
            sPrimitive.cVertices[0].z == -150 && sPrimitive.cVertices[1].z != -150)
            cLeaders.push_back(sPrimitive.cVertices);
    ASSERT_EQ(cLeaders.size(), 3U);
    const auto Point = [](const GGLVertex& sVertex) {
        return std::array<double, 3>{sVertex.x, sVertex.y, sVertex.z};
    };
    // "Programme Start" first, at the origin; then the new label one spacing lower.
    EXPECT_EQ(Point(cLeaders[0][0]), (std::array<double, 3>{50, 90, -150}));
    EXPECT_EQ(Point(cLeaders[0][1]), (std::array<double, 3>{0, 0, 0}));
    EXPECT_EQ(Point(cLeaders[1][0]), (std::array<double, 3>{50, 80, -150}));
    EXPECT_EQ(Point(cLeaders[1][1]), (std::array<double, 3>{10, 0, -2}));
    // With a rotary axis the leader goes to the point as the turned part shows it.
    EXPECT_EQ(Point(cLeaders[2][0]), (std::array<double, 3>{50, 70, -150}));
    // A quarter turn of B about Z carries X10 Y0 to X0 Y-10. The result goes through sine and
    // cosine, so it is compared with a tolerance, unlike the unturned points.
    EXPECT_NEAR(cLeaders[2][1].x, 0, 1e-9);
    EXPECT_NEAR(cLeaders[2][1].y, -10, 1e-9);
}

TEST(EngineOutputsTest, NoLabelsWithoutTheLabelSwitch) {
    TFakePlatform cPlatform;
    TVectorMessageList cMessages;
    TGLPlot cPlot;
    TACheckAndOutput cEngine(&cMessages, &cPlot, kMeldas);
    // The third argument is the label switch, false here and true in the line style test below;
    // the plot itself is on.
    ASSERT_TRUE(cEngine.BeginOutput(false, true, false, true, cEngine.BlankValue(), nullptr));
    // Measured after the run has begun, so that anything drawn at the start does not count.
    const auto iSize = cPlot.GLEntities().Size();
    cEngine.Annotate("Nothing", 1000, 1000, 1000, 0);
    EXPECT_EQ(cPlot.GLEntities().Size(), iSize);
}

// A dashed path stays dashed past its labels, whose text is drawn solid.
TEST(EngineOutputsTest, PathLineStyleOutlastsTheLabels) {
    TFakePlatform cPlatform;
    TVectorMessageList cMessages;
    TGLPlot cPlot;
    TACheckAndOutput cEngine(&cMessages, &cPlot, kMeldas);
    // The style is chosen before BeginOutput, since the start of the run already sets it in the
    // plot.
    cEngine.SetPathLineStyle(1);
    ASSERT_TRUE(cEngine.BeginOutput(false, true, true, true, cEngine.BlankValue(), nullptr));
    cEngine.Annotate("Here", 1000, 1000, 1000, 0);
    // Set at the start; each of the two labels' texts solid, then dashed again.
    EXPECT_EQ(LineStylesOf(cPlot), (std::vector<int>{1, 0, 1, 0, 1}));
}

} // namespace
