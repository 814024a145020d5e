/*
 * Runs the engine through rapids, feed moves and arcs and compares the NC text, the messages, the
 * run totals and the plotted lines with fixed expectations. Coordinates go in as thousandths, so
 * 10000 is written X10. on Meldas and 90000 is B90., while the blank value stands for a word not
 * given. Table cases pass a set of steps to RunEngineCases together with the expected output and
 * messages; the other tests drive a rig themselves. The engine keeps position, modal code,
 * compensation and feed from call to call, so the order of the steps decides which words are
 * written and which checks speak.
 */
#include "engine_run_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

namespace {

// Both texts are compared in full, so they have to match the engine's wording to the letter,
// including the double spaces and the final stop.
const std::string kSpindleOff = "Spindle not on when interpolation commanded.";
const std::string kDangerous = "Potentially dangerous G00. Cutter did not lift before traversing.";

TEST(EngineMotionTest, ChecksTheSetUpBeforeTheFirstMoveOfEachKind) {
    RunEngineCases({
        {"a fresh Meldas machine is set up on lines of their own",
         kMeldas,
         false,
         [](TACheckAndOutput& cEngine, int iBlank, int& iLine, int& iErrors) {
             cEngine.AddLinear(10000, iBlank, iBlank, iBlank, iBlank, iLine, iErrors);
             cEngine.AddLinear(iBlank, 5000, iBlank, iBlank, iBlank, iLine, iErrors);
         },
         "G54 G92 X0. Y0. Z0. B0. \r\n"
         "G90 \r\n"
         "G40 \r\n"
         "G49 \r\n"
         "G01 X10. F5000 \r\n"
         "    Y5. \r\n",
         {Error(1, "Position registers have not been set. Assuming start is at X;Y;Z;B = "
                   "0;0;0;0"),
          Error(1, "Must set registers when in Absolute mode in this version."),
          Error(1, "Absolute or relative not set.  Assuming absolute."),
          Error(1, "Cutter diameter compensation indeterminate.  Diameter compensation "
                   "cancelled."),
          Error(1, "Cutter length compensation indeterminate.  Length compensation cancelled."),
          Warning(1, kSpindleOff),
          Error(1, "No feed rate set for interpolation.  Assuming F5000.")},
         1},
        {"Mark Century starts with known compensation and positioning",
         kMarkCentury,
         false,
         [](TACheckAndOutput& cEngine, int iBlank, int& iLine, int& iErrors) {
             // Far fewer corrections than for Meldas: no G90, G40 or G49 line is expected here,
             // only the start position and the spindle warning. The feed word comes out on a line
             // of its own ahead of G92, and each inserted line takes an N number.
             cEngine.AddLinear(125000, iBlank, iBlank, iBlank, 300, iLine, iErrors);
         },
         "N1 F03 $\r\n"
         "N2 G92 X0 Y0 Z0 $\r\n"
         "N3 G01 X0125 $\r\n",
         {Error(1, "Position registers have not been set. Assuming start is at X;Y;Z;B = "
                   "0;0;0;0"),
          Warning(1, kSpindleOff)}},
        {"each kind is checked once",
         kMeldas,
         true,
         [](TACheckAndOutput& cEngine, int iBlank, int& iLine, int& iErrors) {
             OnOwnLine(cEngine, iLine, [&] { cEngine.AddSpindleOff(iLine); });
             cEngine.AddRapid(iBlank, iBlank, 10000, iBlank, iLine, iErrors);
             cEngine.AddLinear(10000, iBlank, iBlank, iBlank, 300, iLine, iErrors);
             cEngine.AddLinear(20000, iBlank, iBlank, iBlank, iBlank, iLine, iErrors);
             cEngine.AddArcCW(30000, iBlank, iBlank, iBlank, 5000, 0, 0, iBlank, false, iLine,
                              iErrors);
             cEngine.AddArcCW(40000, iBlank, iBlank, iBlank, 5000, 0, 0, iBlank, false, iLine,
                              iErrors);
         },
         "M05 \r\n"
         "G00 Z10. \r\n"
         "G01 X10. F300 \r\n"
         "    X20. \r\n"
         "G02 X30. I5. \r\n"
         "    X40. I5. \r\n",
         {Warning(3, kSpindleOff), Warning(5, kSpindleOff)}},
        {"a feed move back to the start point with the spindle off",
         kMeldas,
         false,
         [](TACheckAndOutput& cEngine, int iBlank, int& iLine, int& iErrors) {
             OnOwnLine(cEngine, iLine, [&] { cEngine.AddAbsolute(iLine); });
             // The start point is set at Z50. so that the feed move below can end exactly on it.
             OnOwnLine(cEngine, iLine, [&] { cEngine.SetOrigin(0, 0, 50000, 0, iLine, iErrors); });
             OnOwnLine(cEngine, iLine, [&] {
                 cEngine.CancelDiamComp(iBlank, iBlank, iBlank, iBlank, iLine, iErrors);
             });
             OnOwnLine(cEngine, iLine, [&] { cEngine.CancelLengthComp(iLine, iErrors); });
             cEngine.AddRapid(iBlank, iBlank, 10000, iBlank, iLine, iErrors);
             // Feeds from Z10. back up to the Z50. set as the origin. The spindle has never been
             // switched on, yet no warning is expected because the move ends at the start point.
             cEngine.AddLinear(iBlank, iBlank, 50000, iBlank, 300, iLine, iErrors);
         },
         "G90 \r\n"
         "G54 G92 X0. Y0. Z50. B0. \r\n"
         "G40 \r\n"
         "G49 \r\n"
         "G00 Z10. \r\n"
         "G01 Z50. F300 \r\n",
         {}},
        {"a clamped B axis is unclamped",
         kMeldas,
         true,
         [](TACheckAndOutput& cEngine, int iBlank, int& iLine, int& iErrors) {
             cEngine.NewLine(iLine);
             cEngine.AddBClamp(iLine);
             cEngine.EndLine(iLine);
             cEngine.AddRapid(iBlank, iBlank, iBlank, 90000, iLine, iErrors);
         },
         "M40 \r\n"
         "M41 \r\n"
         "G00 B90. \r\n",
         {Error(2, "B-axis moved while clamped.  Unclamp added.")}},
        {"a B axis of unknown clamping is unclamped",
         kMeldas,
         true,
         [](TACheckAndOutput& cEngine, int iBlank, int& iLine, int& iErrors) {
             // Nothing has clamped or unclamped the axis yet, and unknown is treated like clamped,
             // with a different message. The feed rate given with the move ends up on its own line
             // ahead of the inserted M41.
             cEngine.AddLinear(iBlank, iBlank, iBlank, 45000, 300, iLine, iErrors);
         },
         "F300 \r\n"
         "M41 \r\n"
         "G01 B45. \r\n",
         {Error(1, "B-axis not unclamped before being moved.  Unclamp added.")}},
        {"an arc without a plane gets XY",
         kMeldas,
         false,
         [](TACheckAndOutput& cEngine, int iBlank, int& iLine, int& iErrors) {
             SetUpMachine(cEngine, iBlank, iLine, iErrors);
             OnOwnLine(cEngine, iLine, [&] {
                 cEngine.AddSpindleSpeed(1000, iLine);
                 cEngine.AddSpindleOn(1, iLine);
             });
             // The missing plane is filled in as G17, written after the feed word and before the
             // arc. The centre lies 10 mm along X from the start at the origin, so start and end
             // are both at radius 10 and no radius message is due.
             cEngine.AddArcCCW(10000, 10000, iBlank, iBlank, 10000, iBlank, iBlank, 200, false,
                               iLine, iErrors);
         },
         "G90 \r\n"
         "G54 G92 X0. Y0. Z0. B0. \r\n"
         "G40 \r\n"
         "G49 \r\n"
         "M03 S1000 \r\n"
         "F200 \r\n"
         "G17 \r\n"
         "G03 X10. Y10. I10. \r\n",
         {Error(6, "Contouring plane not set. Set to X-Y plane.")}},
    });
}

// After a cut the first rapid that moves the tool has to raise Z, or a warning follows. Later
// rapids are not judged until there has been another cut.
TEST(EngineMotionTest, JudgesTheFirstRapidAfterACut) {
    RunEngineCases({
        {"a lift is safe, and so is what follows it",
         kMeldas,
         true,
         [](TACheckAndOutput& cEngine, int iBlank, int& iLine, int& iErrors) {
             cEngine.AddLinear(iBlank, iBlank, -5000, iBlank, 300, iLine, iErrors);
             // Z rises from -5 to 50, which counts as the lift. The X traverse after it needs no
             // lift of its own.
             cEngine.AddRapid(iBlank, iBlank, 50000, iBlank, iLine, iErrors);
             cEngine.AddRapid(100000, iBlank, iBlank, iBlank, iLine, iErrors);
         },
         "G01 Z-5. F300 \r\n"
         "G00 Z50. \r\n"
         "    X100. \r\n",
         {}},
        {"a traverse is dangerous once",
         kMeldas,
         true,
         [](TACheckAndOutput& cEngine, int iBlank, int& iLine, int& iErrors) {
             cEngine.AddLinear(iBlank, iBlank, -5000, iBlank, 300, iLine, iErrors);
             cEngine.AddRapid(100000, iBlank, iBlank, iBlank, iLine, iErrors);
             cEngine.AddRapid(0, iBlank, iBlank, iBlank, iLine, iErrors);
             // The arc is a new cut and arms the check again. The rapid to X0. just before it
             // passed without a warning because the one to X100. had already used up the check.
             cEngine.AddArcCW(10000, iBlank, iBlank, iBlank, 5000, 0, 0, iBlank, false, iLine,
                              iErrors);
             // Y moves while Z is asked to stay at the -5 it already has, so no Z word is written
             // and the move counts as a traverse without a lift.
             cEngine.AddRapid(iBlank, 5000, -5000, iBlank, iLine, iErrors);
         },
         "G01 Z-5. F300 \r\n"
         "G00 X100. \r\n"
         "    X0. \r\n"
         "G02 X10. I5. \r\n"
         "G00 Y5. \r\n",
         {Warning(2, kDangerous), Warning(5, kDangerous)}},
        {"a rapid to where the tool is does nothing",
         kMeldas,
         true,
         [](TACheckAndOutput& cEngine, int iBlank, int& iLine, int& iErrors) {
             cEngine.AddLinear(iBlank, iBlank, -5000, iBlank, 300, iLine, iErrors);
             cEngine.AddRapid(iBlank, iBlank, iBlank, iBlank, iLine, iErrors);
             cEngine.AddRapid(iBlank, iBlank, -10000, iBlank, iLine, iErrors);
         },
         "G01 Z-5. F300 \r\n"
         "G00 Z-10. \r\n",
         {Warning(3, kDangerous)}},
    });
}

TEST(EngineMotionTest, JudgesNoRapidWithTheCheckOff) {
    TEngineRig cRig(kMeldas);
    TACheckAndOutput& cEngine = cRig.cEngine;
    // The run is begun with these flags before Prepare, so that the set-up and both moves run
    // under them. The moves are the plunge and traverse that draw a warning in the table above.
    cEngine.BeginOutput(true, false, false, false, cEngine.BlankValue(), &cRig.cOutput);
    Prepare(cRig);
    const int iBlank = cRig.Blank();
    int iLine = 0;
    int iErrors = 0;
    cEngine.AddLinear(iBlank, iBlank, -5000, iBlank, 300, iLine, iErrors);
    cEngine.AddRapid(100000, iBlank, iBlank, iBlank, iLine, iErrors);
    EXPECT_EQ(cRig.TakeMessages(), TLines{});
}

TEST(EngineMotionTest, WritesMovesInEitherDialect) {
    RunEngineCases({
        {"relative coordinates are written absolute",
         kMeldas,
         true,
         [](TACheckAndOutput& cEngine, int iBlank, int& iLine, int& iErrors) {
             cEngine.AddRapid(10000, 20000, iBlank, iBlank, iLine, iErrors);
             cEngine.NewLine(iLine);
             cEngine.AddRelative(iLine);
             cEngine.EndLine(iLine);
             cEngine.AddLinear(5000, iBlank, -2500, iBlank, 300, iLine, iErrors);
             cEngine.AddLinear(5000, iBlank, iBlank, iBlank, iBlank, iLine, iErrors);
         },
         "G00 X10. Y20. \r\n"
         "G01 X15. Z-2.5 F300 \r\n"
         "    X20. \r\n",
         {" Info about line 2: All coordinates in output converted to Absolute."}},
        {"Mark Century writes Z upwards negative and drops B",
         kMarkCentury,
         true,
         [](TACheckAndOutput& cEngine, int iBlank, int& iLine, int& iErrors) {
             // Mark Century words have four digits before an implied decimal point and drop
             // trailing zeros: 125 mm is 0125, 10 mm is 0010 cut to 001, and 2.5 mm is 00025. The
             // feed of 300 becomes 03 in the same way. Z changes sign, so the 10 mm rise is Z-001.
             cEngine.AddRapid(125000, iBlank, 10000, iBlank, iLine, iErrors);
             cEngine.AddLinear(iBlank, -500, -2500, 90000, 300, iLine, iErrors);
         },
         "N6 G00 X0125 Z-001 $\r\n"
         "N7 G01 Y-00005 Z00025 F03 $\r\n",
         {Error(2, "B-codes not allowed by controller type")}},
        {"the motion code of another type is refused",
         kMeldas,
         true,
         [](TACheckAndOutput& cEngine, int /*iBlank*/, int& iLine, int& iErrors) {
             cEngine.NewLine(iLine);
             // The call returns false and no motion word or coordinate is written. The line is not
             // empty all the same, since the missing feed rate is filled in with F5000.
             EXPECT_FALSE(cEngine.RapidOrLinInterp(0, 0, 0, 0, iLine, iErrors, 7));
             cEngine.EndLine(iLine);
         },
         "F5000 \r\n",
         {Error(1, "Internal error: Unknown iGType in RapidOrLinInterp."),
          Error(1, "No feed rate set for interpolation.  Assuming F5000.")}},
    });
}

TEST(EngineMotionTest, WritesArcs) {
    RunEngineCases({
        {"a half circle",
         kMeldas,
         true,
         [](TACheckAndOutput& cEngine, int iBlank, int& iLine, int& iErrors) {
             // From X0 to X10 about a centre 5 mm along X. Y does not change and the J offset is
             // 0, so neither word is written.
             cEngine.AddArcCW(10000, 0, iBlank, iBlank, 5000, 0, iBlank, 300, false, iLine,
                              iErrors);
         },
         "G02 X10. I5. F300 \r\n",
         {}},
        {"a helix in the ZX plane",
         kMeldas,
         true,
         [](TACheckAndOutput& cEngine, int iBlank, int& iLine, int& iErrors) {
             cEngine.NewLine(iLine);
             cEngine.AddZXPlane(iLine, iErrors);
             cEngine.EndLine(iLine);
             // In the ZX plane the centre is at X0 Z10. The start at X0 Z0 and the end at X10 Z10
             // are both 10 mm from it, so the radii agree. Y3. is the travel across the plane that
             // makes it a helix.
             cEngine.AddArcCCW(10000, 3000, 10000, iBlank, 0, iBlank, 10000, 300, false, iLine,
                               iErrors);
         },
         "G18 \r\n"
         "G03 X10. Y3. Z10. K10. F300 \r\n",
         {}},
        {"a B word with an arc is not written",
         kMeldas,
         true,
         [](TACheckAndOutput& cEngine, int iBlank, int& iLine, int& iErrors) {
             // The B value still sets off the clamp check and inserts M41, but the axis does not
             // turn. The position must stay at 0 as well, or later moves would be worked out from
             // an angle the machine never reached.
             cEngine.AddArcCW(10000, 0, iBlank, 90000, 5000, 0, iBlank, 300, false, iLine, iErrors);
             EXPECT_EQ(cEngine.NCState().cPosition[kAxisB], 0);
         },
         "F300 \r\n"
         "M41 \r\n"
         "G02 X10. I5. \r\n",
         {Error(1, "B-axis not unclamped before being moved.  Unclamp added.")}},
        {"a centre on the start point",
         kMeldas,
         true,
         [](TACheckAndOutput& cEngine, int iBlank, int& iLine, int& iErrors) {
             cEngine.AddArcCCW(10000, 0, iBlank, iBlank, 0, 0, iBlank, 300, false, iLine, iErrors);
         },
         "G03 X10. F300 \r\n",
         {Error(1, "Arc centre coincides with starting point."),
          Error(1, "ERROR: radius mismatch;  R1=0;  R2=10"),
          Warning(1, "Too small radius ignored.")},
         1},
        {"quadrant offsets are written signed for Meldas",
         kMeldas,
         true,
         [](TACheckAndOutput& cEngine, int iBlank, int& iLine, int& iErrors) {
             cEngine.AddRapid(iBlank, 10000, iBlank, iBlank, iLine, iErrors);
             // The flag is true here and the offset is given without its sign. From X0 Y10 the
             // centre could be Y0 or Y20, and only Y0 is also 10 mm from the end at X10 Y0, so
             // J-10. is written.
             cEngine.AddArcCW(10000, 0, iBlank, iBlank, 0, 10000, iBlank, 300, true, iLine,
                              iErrors);
         },
         "G00 Y10. \r\n"
         "G02 X10. Y0. J-10. F300 \r\n",
         {}},
        {"and as magnitudes for Mark Century",
         kMarkCentury,
         true,
         [](TACheckAndOutput& cEngine, int iBlank, int& iLine, int& iErrors) {
             cEngine.AddRapid(iBlank, 10000, iBlank, iBlank, iLine, iErrors);
             // The reverse of the case above: the offset goes in signed with the flag false, and
             // the minus sign is dropped on output.
             cEngine.AddArcCW(10000, 0, iBlank, iBlank, 0, -10000, iBlank, 300, false, iLine,
                              iErrors);
         },
         "N6 G00 Y001 $\r\n"
         "N7 G02 X001 Y0 J001 F03 $\r\n",
         {}},
        {"an arc the line cannot take moves nothing",
         kMeldas,
         true,
         [](TACheckAndOutput& cEngine, int iBlank, int& iLine, int& iErrors) {
             cEngine.NewLine(iLine);
             cEngine.AddFeedRate(300, iLine);
             cEngine.AddLinearMove(5000, iBlank, iBlank, iBlank, iLine, iErrors);
             // The arc itself would be a sound half circle from X5 to X10 with radius 2.5. It is
             // refused because the open line already holds G01, and the position must stay where
             // the linear move left it.
             EXPECT_FALSE(cEngine.AddArcMoveCW(10000, 0, iBlank, iBlank, 2500, 0, iBlank, false,
                                               iLine, iErrors));
             cEngine.EndLine(iLine);
             EXPECT_EQ(cEngine.NCState().cPosition[kAxisX], 5000);
         },
         "G01 X5. F300 \r\n",
         {Error(1, "Code G2 must be the only G-code on the line.")},
         1},
    });
}

TEST(EngineMotionTest, AddsUpDistancesAndTimes) {
    TEngineRig cRig(kMeldas);
    Prepare(cRig);
    TACheckAndOutput& cEngine = cRig.cEngine;
    const int iBlank = cRig.Blank();
    int iLine = 0;
    int iErrors = 0;
    // Distance is measured along the straight line, so 30 and 40 mm give 50. The expected time of
    // 50 / 9000 puts rapids at 9000 mm a minute and all times in minutes.
    cEngine.AddRapid(30000, 40000, iBlank, iBlank, iLine, iErrors);       // 50 mm
    cEngine.AddLinear(30000, 40000, -10000, iBlank, 200, iLine, iErrors); // 10 mm at F200
    cEngine.AddArcCW(40000, 40000, iBlank, iBlank, 5000, 0, iBlank, 100, false, iLine,
                     iErrors); // 5 pi mm at F100
    cEngine.NewLine(iLine);
    // Moves X from 40 to 50, but these 10 mm must appear in neither the feed nor the rapid totals
    // below.
    cEngine.AddDiamCompLeft(1, 50000, iBlank, iBlank, iBlank, iLine, iErrors); // not a cut
    cEngine.EndLine(iLine);
    const SRunTotals& sTotals = cEngine.RunTotals();
    EXPECT_DOUBLE_EQ(sTotals.dRapidDistance, 50);
    EXPECT_DOUBLE_EQ(sTotals.dRapidTime, 50.0 / 9000);
    EXPECT_DOUBLE_EQ(sTotals.dFeedDistance, 10 + 5 * std::numbers::pi);
    EXPECT_DOUBLE_EQ(sTotals.dFeedTime, 10.0 / 200 + 5 * std::numbers::pi / 100);
    EXPECT_EQ(iErrors, 0);
}

TEST(EngineMotionTest, CountsFeedMovesWithoutAFeedRateAtF5000) {
    TEngineRig cRig(kMeldas);
    Prepare(cRig);
    TACheckAndOutput& cEngine = cRig.cEngine;
    const int iBlank = cRig.Blank();
    int iErrors = 0;
    int iLine = 0;
    cEngine.NewLine(iLine);
    // The line is still open and has no feed rate when the total is read, so the time has to be
    // counted as the move is added. 10 mm at F5000 gives 10 / 5000 minutes.
    cEngine.AddLinearMove(iBlank, iBlank, -10000, iBlank, iLine, iErrors);
    EXPECT_DOUBLE_EQ(cEngine.RunTotals().dFeedTime, 10.0 / 5000);
    cEngine.EndLine(iLine);
    cEngine.NewLine(iLine);
    // With no end point the arc closes on its start: a full circle of radius 5, which is 10 pi mm.
    cEngine.AddArcMoveCW(iBlank, iBlank, iBlank, iBlank, 5000, iBlank, iBlank, false, iLine,
                         iErrors);
    EXPECT_DOUBLE_EQ(cEngine.RunTotals().dFeedTime, (10.0 + 10 * std::numbers::pi) / 5000);
    EXPECT_TRUE(std::isfinite(cEngine.RunTotals().dFeedTime));
}

TEST(EngineMotionTest, AnUnknownPositionTravelsNoDistance) {
    TEngineRig cRig(kMeldas);
    Prepare(cRig);
    TACheckAndOutput& cEngine = cRig.cEngine;
    const int iBlank = cRig.Blank();
    int iErrors = 0;
    int iLine = 0;
    cEngine.AddRapid(10000, iBlank, iBlank, iBlank, iLine, iErrors);
    cEngine.ForgetPosition();
    // X10. is written again although it equals the last known value, because that value was
    // forgotten. With no known start the move adds nothing, and the rapid total stays at the first
    // 10 mm. The modal G00 is remembered and not repeated.
    cEngine.AddRapid(10000, 20000, 30000, iBlank, iLine, iErrors);
    EXPECT_DOUBLE_EQ(cEngine.RunTotals().dRapidDistance, 10);
    EXPECT_EQ(cRig.TakeOutput(), "G00 X10. \r\n"
                                 "    X10. Y20. Z30. \r\n");
}

TEST(EngineMotionTest, PlotsRapidsFeedsAndCompensatedMovesInTheirColours) {
    TPlotRig cRig;
    TACheckAndOutput& cEngine = cRig.cEngine;
    const int iBlank = cRig.Blank();
    cEngine.AddRapid(10000, iBlank, iBlank, iBlank, cRig.iLine, cRig.iErrors);
    cEngine.AddLinear(iBlank, 10000, iBlank, iBlank, 300, cRig.iLine, cRig.iErrors);
    cEngine.NewLine(cRig.iLine);
    cEngine.AddDiamCompLeft(1, 20000, iBlank, iBlank, iBlank, cRig.iLine, cRig.iErrors);
    cEngine.EndLine(cRig.iLine);
    // The left compensation is still active here, which gives this rapid colour 5 instead of the
    // colour 1 of the first one.
    cEngine.AddRapid(iBlank, 20000, iBlank, iBlank, cRig.iLine, cRig.iErrors);
    cEngine.NewLine(cRig.iLine);
    cEngine.AddDiamCompRight(1, iBlank, 30000, iBlank, iBlank, cRig.iLine, cRig.iErrors);
    cEngine.EndLine(cRig.iLine);

    const std::vector<SDrawnLine> cLines = DrawnLines(cRig.cPlot);
    ASSERT_EQ(cLines.size(), 5u);
    const int aColours[] = {1, 2, 6, 5, 7};
    const double aEnds[][2] = {{10, 0}, {10, 10}, {20, 10}, {20, 20}, {20, 30}};
    for (std::size_t i = 0; i < cLines.size(); ++i) {
        EXPECT_TRUE(DrawnIn(cLines[i], aColours[i])) << i;
        ExpectPoint(cLines[i].sTo, aEnds[i][0] * kPlotMm, aEnds[i][1] * kPlotMm, 0);
    }
    // The comparison is exact: the plot scales by the float 0.001f widened to double, so 10000
    // becomes about 10.0000005, not 10. The other expected points are multiplied by kPlotMm for
    // the same kind of reason.
    EXPECT_EQ(cLines[0].sTo.x, 10000 * double(0.001f));
}

TEST(EngineMotionTest, PlotsAnArcAsChords) {
    TPlotRig cRig;
    TACheckAndOutput& cEngine = cRig.cEngine;
    const int iBlank = cRig.Blank();
    // A half circle of radius 5 that also sinks 3.7 mm. Divided over 37 chords the depth changes
    // by 0.1 mm a chord.
    cEngine.AddArcCW(10000, 0, -3700, iBlank, 5000, 0, iBlank, 300, false, cRig.iLine,
                     cRig.iErrors);

    const std::vector<SDrawnLine> cLines = DrawnLines(cRig.cPlot);
    // 37 chords, after a first point on the start.
    ASSERT_EQ(cLines.size(), 38u);
    ExpectPoint(cLines.front().sTo, 0, 0, 0);
    ExpectPoint(cLines.back().sTo, 10 * kPlotMm, 0, -3.7 * kPlotMm);
    for (std::size_t i = 0; i < cLines.size(); ++i) {
        const GGLVertex& sPoint = cLines[i].sTo;
        EXPECT_TRUE(DrawnIn(cLines[i], 2));
        // Each point has to lie on the circle about X5 Y0, so the chords touch the true arc at
        // their ends and do not drift from it.
        EXPECT_NEAR(std::hypot(sPoint.x - 5 * kPlotMm, sPoint.y), 5 * kPlotMm, 1e-9) << i;
        EXPECT_GE(sPoint.y, -1e-9) << i; // clockwise from the left goes over the top
        EXPECT_NEAR(sPoint.z, -0.1 * kPlotMm * double(i), 1e-9) << i; // whole steps
    }
}

TEST(EngineMotionTest, TurnsPlottedPointsAboutTheRotaryAxis) {
    struct SCase {
        const char* pName;
        BAxisSettings sAxis;
        // One line more than the 90 degrees divided by the plot step, for the first point on the
        // start: 90 / 30 + 1 is 4, and 90 / 5 + 1 is 19.
        std::size_t iParts;
        double dX, dY, dZ;
    };
    // From (10, 0, 5) the B axis turns by 90 degrees.
    const SCase aCases[] = {
        {"about Z, 30 degrees a part", {3, 0, 0, 30}, 4, 0, -10, 5},
        {"about -Z", {-3, 0, 0, 30}, 4, 0, 10, 5},
        {"about an X axis at Y 0, Z 10", {1, 0, 10, 45}, 3, 10, -5, 10},
        {"about Y", {2, 0, 0, 5}, 19, -5, 0, 10},
        {"a plot step of 0 takes 5 degrees", {3, 0, 0, 0}, 19, 0, -10, 5},
        {"no rotary axis", {0, 0, 0, 5}, 1, 10, 0, 5},
    };
    for (const SCase& sCase : aCases) {
        SCOPED_TRACE(sCase.pName);
        TPlotRig cRig(sCase.sAxis);
        TACheckAndOutput& cEngine = cRig.cEngine;
        const int iBlank = cRig.Blank();
        cEngine.AddRapid(10000, iBlank, 5000, iBlank, cRig.iLine, cRig.iErrors);
        // Drops the move to the starting point, so that the lines counted below come from the turn
        // alone.
        cRig.cPlot.GLClear();
        cEngine.AddRapid(iBlank, iBlank, iBlank, 90000, cRig.iLine, cRig.iErrors);
        const std::vector<SDrawnLine> cLines = DrawnLines(cRig.cPlot);
        ASSERT_EQ(cLines.size(), sCase.iParts);
        // The tool does not move, but the plotted point turns with the part. About the X axis at
        // Z10 the point starts 5 mm below the axis at Y0 Z5, and after a quarter turn it is level
        // with it at Y-5 Z10.
        ExpectPoint(cLines.back().sTo, sCase.dX * kPlotMm, sCase.dY * kPlotMm, sCase.dZ * kPlotMm);
    }
}

} // namespace
