/*
 * Takes a pocket entity through its stored record, its settings check, its settings report and the
 * code and plot it generates. Records are built byte by byte and read back, so field order and
 * short input are held exactly. The check and generation tests mostly start from one valid pocket
 * and change a few fields, so that a message or an output line can be traced to its cause.
 * Generation runs against an engine rig whose machine state is first prepared. What the rig wrote
 * during that preparation has to be skipped before the pocket's own output is compared.
 */
#include "cam/pocket.h"

#include "engine_run_support.h"
#include "fake_platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using TTexts = std::vector<std::string>;

TMemoryStream StreamOf(const std::vector<std::uint8_t>& cBytes) {
    // The view carries its length, so zero bytes inside a record do not end it early.
    return TMemoryStream(
        std::string_view(reinterpret_cast<const char*>(cBytes.data()), cBytes.size()));
}

std::vector<std::uint8_t> BytesOf(const TMemoryStream& cStream) {
    return {cStream.Bytes().begin(), cStream.Bytes().end()};
}

// Lays out one record in stream order: version, name, eleven doubles, the climb flag, two doubles
// and four integers. By position, X2 is the fourth double (41), Z2 the sixth (-7), the ramp angle
// the tenth (45) and the last cut the eleventh (0.5), so a shifted field shows up when read back.
TListBuilder PocketRecord(int iVersion, const std::string& sName) {
    TListBuilder cRecord;
    cRecord.Int(iVersion).CountedString(sName);
    for (const double dValue : {1.0, 2.0, 3.0, 41.0, 32.0, -7.0, 6.0, 3.0, 4.0, 45.0, 0.5})
        cRecord.Double(dValue);
    // The flag is false because a new pocket has true: a read that skipped it would be noticed.
    cRecord.Flag(false).Double(10).Double(25).Int(4).Int(2000).Int(100).Int(400);
    return cRecord;
}

TEST(PocketRecordTest, WritesTheFieldsInRecordOrderAndReadsThemBack) {
    TCAMPocket cDefault;
    TMemoryStream cDefaults;
    EXPECT_TRUE(cDefault.WriteToStream(cDefaults));
    TListBuilder cExpected;
    // A new pocket is written as version 0 with its default name and zeros throughout, except for
    // climb milling, which starts true.
    cExpected.Int(0).CountedString("Blank Pocket");
    for (int i = 0; i < 11; ++i)
        cExpected.Double(0);
    cExpected.Flag(true).Double(0).Double(0).Int(0).Int(0).Int(0).Int(0);
    EXPECT_EQ(BytesOf(cDefaults), cExpected.Bytes());

    TMemoryStream cStream = StreamOf(PocketRecord(0, "P1").Bytes());
    TCAMPocket cRead;
    EXPECT_TRUE(cRead.ReadFromStream(cStream));
    // A successful read clears SettingsOK, so settings that come from a stream count as unchecked
    // until CheckSettings has run.
    EXPECT_FALSE(cRead.SettingsOK);
    EXPECT_EQ(cRead.EntityName, "P1");
    EXPECT_EQ(cRead.dX2, 41);
    EXPECT_EQ(cRead.dZ2, -7);
    EXPECT_EQ(cRead.dRampDownAngle, 45);
    EXPECT_EQ(cRead.dLastCutStepOver, 0.5);
    EXPECT_FALSE(cRead.bClimbMilling);
    EXPECT_EQ(cRead.dCutterDiameter, 10);
    EXPECT_EQ(cRead.dZTraverse, 25);
    EXPECT_EQ(cRead.iToolNumber, 4);
    EXPECT_EQ(cRead.iAcrossFeed, 400);
    TMemoryStream cBack;
    cRead.WriteToStream(cBack);
    // Writing the pocket again must give the same bytes, which also covers the fields not compared
    // one by one above.
    EXPECT_EQ(cBack.Text(), cStream.Text());
}

TEST(PocketRecordTest, VersionOneIsRefusedAndAShortRecordKeepsTheRest) {
    TFakePlatform cPlatform;
    TMemoryStream cVersion1 = StreamOf(PocketRecord(1, "New").Bytes());
    TCAMPocket cEntity;
    EXPECT_FALSE(cEntity.ReadFromStream(cVersion1));
    // The version stands first in the record and is refused before anything is stored, so the name
    // and SettingsOK keep the values of a new pocket.
    EXPECT_EQ(cEntity.EntityName, "Blank Pocket");
    EXPECT_TRUE(cEntity.SettingsOK);
    EXPECT_EQ(cPlatform.Texts(), TTexts{"Incompatible versions in TCAMPocket"});

    const std::vector<std::uint8_t> cFull = PocketRecord(0, "P1").Bytes();
    // Cuts the record at every length from the complete four-byte version up to one byte short of
    // the end. Each cut is still accepted: the fields that are missing just keep what they had.
    for (std::size_t iLength = 4; iLength < cFull.size(); ++iLength) {
        SCOPED_TRACE(iLength);
        TMemoryStream cShort =
            StreamOf(std::vector<std::uint8_t>(cFull.begin(), cFull.begin() + iLength));
        TCAMPocket cPocket;
        // The across feed is the last field, so no shortened record holds it whole. The 77 must
        // survive even when some of its bytes are there.
        cPocket.iAcrossFeed = 77;
        EXPECT_TRUE(cPocket.ReadFromStream(cShort));
        EXPECT_EQ(cPocket.iAcrossFeed, 77);
        // The flag is byte 100: 4 for the version, 7 for the name, 88 for eleven doubles and 1 for
        // itself. At length 99 the default true remains; from 100 on the stored false is read.
        EXPECT_EQ(cPocket.bClimbMilling, iLength < 4 + 7 + 88 + 1);
    }
}

// A pocket that passes every row: 40 x 30 x 7, cutter 10, corner 6.
TCAMPocket ValidPocket() {
    // The first corner stays at the default origin, so X2, Y2 and Z2 are directly the length, the
    // width and the signed depth, and a test can alter one size by setting one field.
    TCAMPocket cPocket;
    cPocket.dX2 = 40;
    cPocket.dY2 = 30;
    cPocket.dZ2 = -7;
    cPocket.dCornerRadius = 6;
    cPocket.dStepDown = 3;
    cPocket.dStepOver = 4;
    cPocket.dRampDownAngle = 90;
    cPocket.dLastCutStepOver = 0.5;
    cPocket.dCutterDiameter = 10;
    cPocket.dZTraverse = 20;
    cPocket.iToolNumber = 2;
    cPocket.iSpindleSpeed = 2000;
    cPocket.iDownFeed = 100;
    cPocket.iAcrossFeed = 400;
    return cPocket;
}

TEST(PocketCheckTest, EachRowReportsAndCounts) {
    using TChange = std::function<void(TCAMPocket & cPocket)>;
    // One change to the valid pocket and all that the check must then show and count. The expected
    // result is not listed, as it follows from iErrors being 0.
    struct SCase {
        const char* pName;
        TChange fnChange;
        TTexts cMessages;
        int iErrors;
        int iWarnings;
    };
    const auto Msg = [](const char* pText) {
        return std::string("TCAMPocket Settings check: ") + pText;
    };
    // Messages are listed in the order the rows run. A diameter of 0.05 is corrected to 0.1 before
    // the later rows, so the depth of 7 is then compared with 3 x 0.1 and warns. With cutter 10, a
    // depth of 31 is just beyond 30. A corner of 15.5 exceeds half the width (15) but not half the
    // length (20), while 21 exceeds both.
    const SCase aCases[] = {
        {"valid", [](TCAMPocket&) {}, {}, 0, 0},
        {"diameter, then length and width against the corrected 0.1",
         [](TCAMPocket& c) { c.dCutterDiameter = 0.05; },
         {Msg("cutter diameter < 0.1"), Msg("pocket depth more than 3 cutter diameters")},
         1,
         1},
        {"length",
         [](TCAMPocket& c) {
             // Length 8 is below the cutter's 10. The corner goes down to 4, half of 8, so that
             // the row for half the length stays quiet; being below the cutter radius of 5, it
             // brings a warning instead.
             c.dX2 = 8;
             c.dCornerRadius = 4;
         },
         {Msg("pocket length less than cutter diameter"),
          Msg("corner radius less than cutter radius")},
         1,
         1},
        {"width",
         [](TCAMPocket& c) {
             // Half of 9 is 4.5, so the corner of 6 would also fail the row for half the width; 4
             // avoids that at the price of the cutter radius warning.
             c.dY2 = 9;
             c.dCornerRadius = 4;
         },
         {Msg("pocket width less than cutter diameter"),
          Msg("corner radius less than cutter radius")},
         1,
         1},
        {"zero depth", [](TCAMPocket& c) { c.dZ2 = 0.0005; }, {Msg("zero pocket depth")}, 1, 0},
        {"deep",
         [](TCAMPocket& c) { c.dZ2 = -31; },
         {Msg("pocket depth more than 3 cutter diameters")},
         0,
         1},
        {"corner below the cutter radius",
         [](TCAMPocket& c) { c.dCornerRadius = 4.9; },
         {Msg("corner radius less than cutter radius")},
         0,
         1},
        {"corner beyond half the width",
         [](TCAMPocket& c) { c.dCornerRadius = 15.5; },
         {Msg("corner radius more than half pocket width")},
         1,
         0},
        {"corner beyond half the length and width",
         [](TCAMPocket& c) { c.dCornerRadius = 21; },
         {Msg("corner radius more than half pocket length"),
          Msg("corner radius more than half pocket width")},
         2,
         0},
        {"negative corner",
         [](TCAMPocket& c) { c.dCornerRadius = -1; },
         {Msg("corner radius less than cutter radius"), Msg("negative corner radius not allowed")},
         1,
         1},
        {"step down",
         [](TCAMPocket& c) { c.dStepDown = 0.001; },
         {Msg("Stepdown<0.001 not allowed")},
         1,
         0},
        {"step over 0 has the step down's text",
         [](TCAMPocket& c) { c.dStepOver = 0; },
         {Msg("Stepdown<0.001 not allowed")},
         1,
         0},
        {"ramp 90.05 passes", [](TCAMPocket& c) { c.dRampDownAngle = 90.05; }, {}, 0, 0},
        {"ramp 90.2",
         [](TCAMPocket& c) { c.dRampDownAngle = 90.2; },
         {Msg("1.0<RampDownAngle<=90 required")},
         1,
         0},
        {"ramp not a number",
         [](TCAMPocket& c) { c.dRampDownAngle = std::nan(""); },
         {Msg("1.0<RampDownAngle<=90 required")},
         1,
         0},
        {"tool 21",
         [](TCAMPocket& c) { c.iToolNumber = 21; },
         {Msg("0<= Tool no <=20 required")},
         1,
         0},
        {"speed 6001",
         [](TCAMPocket& c) { c.iSpindleSpeed = 6001; },
         {Msg("10<= Spindle Speed <=6000 required")},
         1,
         0},
        {"down feed",
         [](TCAMPocket& c) { c.iDownFeed = 9; },
         {Msg("10<= Down Feed required")},
         1,
         0},
        {"across feed",
         [](TCAMPocket& c) { c.iAcrossFeed = 9; },
         {Msg("10<= Travese Feed required")},
         1,
         0},
        {"negative last cut",
         [](TCAMPocket& c) { c.dLastCutStepOver = -0.5; },
         {Msg("Last cut stepover<0.0 not allowed")},
         1,
         0},
        {"a far corner",
         [](TCAMPocket& c) { c.dX2 = 1e6; },
         {Msg("values beyond 100000 mm not allowed")},
         1,
         0},
        // 100 x 100, 0.002 step over and down to 7: about 3500 levels of 22000 rings.
        {"too many lines",
         [](TCAMPocket& c) {
             // Some 3500 x 22000 is about 77 million rings, far beyond the limit even if each took
             // a single line.
             c.dX2 = 100;
             c.dY2 = 100;
             c.dStepOver = 0.002;
             c.dStepDown = 0.002;
         },
         {Msg("more than 1000000 output lines required")},
         1,
         0},
    };
    for (const SCase& sCase : aCases) {
        SCOPED_TRACE(sCase.pName);
        TFakePlatform cPlatform;
        TCAMPocket cPocket = ValidPocket();
        sCase.fnChange(cPocket);
        // Starting at -1 shows that the check sets both counts afresh: adding to them would leave
        // the valid case at -1 instead of 0.
        int iErrors = -1;
        int iWarnings = -1;
        EXPECT_EQ(cPocket.CheckSettings(iErrors, iWarnings, true), sCase.iErrors == 0);
        // Only errors decide the outcome. A pocket with nothing but warnings still passes and is
        // marked as checked.
        EXPECT_EQ(cPocket.SettingsChecked(), sCase.iErrors == 0);
        EXPECT_EQ(cPlatform.Texts(), sCase.cMessages);
        EXPECT_EQ(iErrors, sCase.iErrors);
        EXPECT_EQ(iWarnings, sCase.iWarnings);
    }
}

TEST(PocketTest, ReportsItsSettings) {
    TCAMPocket cPocket = ValidPocket();
    TMemoryStream cReport;
    // The report is compared as a whole: lengths with three decimals, speeds and feeds as plain
    // integers. The corners, the corner radius and the ramp angle do not appear in it.
    cPocket.ReportSettings(cReport, "");
    EXPECT_EQ(cReport.Text(), "\r\nTCAMPocket SETTINGS\r\n"
                              " Tool slot no 2\r\n"
                              " Cutter diameter 10.000\r\n"
                              " Stepdown 3.000\r\n"
                              " Stepover 4.000\r\n"
                              " Last cut sidestep 0.500\r\n"
                              " Spindle speed 2000\r\n"
                              " Down feed rate 100\r\n"
                              " Traverse feed rate 400\r\n"
                              "\r\n");
}

// A pocket the check would refuse for its size writes nothing when generated all the same,
// and says why in the message list.
TEST(PocketTest, AnOversizedPocketIsRefusedWhenGenerated) {
    TCAMPocket cPocket = ValidPocket();
    // CheckSettings is not called here, so GenerateCode has to find the excess by itself, and with
    // both steps at 0 it must still come to an end.
    cPocket.dStepOver = 0;
    cPocket.dStepDown = 0;
    cPocket.dX2 = 5000;
    TEngineRig cRig(kMeldas);
    // A line number other than 0 shows that the message carries the caller's current line.
    int iLine = 7;
    int iErrors = 0;
    EXPECT_FALSE(cPocket.GenerateCode(cRig.cEngine, iLine, iErrors));
    // The refusal comes before the first line is written, so no part of a pocket is left in the
    // program.
    EXPECT_EQ(cRig.TakeOutput(), "");
    EXPECT_EQ(cRig.TakeMessages(),
              TLines{Error(7, "TCAMPocket: more than 1000000 output lines required")});
    EXPECT_EQ(iErrors, 1);
}

// Tool 0 keeps the tool that is loaded; another number changes to it.
TEST(PocketTest, ToolZeroKeepsTheLoadedTool) {
    for (const int iTool : {0, 5}) {
        SCOPED_TRACE(iTool);
        TEngineRig cRig(kMeldas);
        Prepare(cRig);
        int iLine = 0;
        int iErrors = 0;
        // Tool 3 is loaded through the engine, so its state holds a tool that the pocket can keep
        // or replace.
        OnOwnLine(cRig.cEngine, iLine, [&] { cRig.cEngine.AddToolChange(3, iLine); });
        cRig.SkipWritten();
        TCAMPocket cPocket = ValidPocket();
        cPocket.iToolNumber = iTool;
        cPocket.GenerateCode(cRig.cEngine, iLine, iErrors);
        EXPECT_EQ(cRig.cEngine.NCState().iTool, iTool == 0 ? 3 : 5);
        EXPECT_EQ(cRig.TakeMessages(), TLines{});
        EXPECT_EQ(iErrors, 0);
    }
}

// The preview outline in colour 0 when the engine plots: the two rounded rectangles and the
// eight verticals between them, then the pen back where the path left it.
TEST(PocketTest, DrawsTheOutlineWhenTheEnginePlots) {
    TPlotRig cRig;
    TCAMPocket cPocket = ValidPocket();
    cPocket.dCornerRadius = 0;
    // Drawing the outline moves the pen, so its position is noted here to prove later that it was
    // put back.
    const GGLVertex sBefore = cRig.cPlot.CurrentPosition();
    cPocket.GenerateCode(cRig.cEngine, cRig.iLine, cRig.iErrors);
    std::vector<SDrawnLine> cOutline;
    for (const SDrawnLine& sLine : DrawnLines(cRig.cPlot))
        if (DrawnIn(sLine, 0))
            cOutline.push_back(sLine);
    // Sharp corners: four sides at the top, the vertical at the first point, four sides at the
    // bottom and the verticals at the seven other tangent points.
    ASSERT_EQ(cOutline.size(), 16u);
    // The sixteen lines by index: 0 to 3 are the top, 4 the first vertical, 5 to 8 the bottom and
    // 9 to 15 the other verticals.
    ExpectPoint(cOutline[0].sFrom, 0, 30, 0);
    ExpectPoint(cOutline[0].sTo, 40, 30, 0);
    ExpectPoint(cOutline[3].sTo, 0, 30, 0);
    ExpectPoint(cOutline[4].sTo, 0, 30, -7);
    ExpectPoint(cOutline[8].sTo, 0, 30, -7);
    // With radius 0 the two tangent points of a corner fall together, so the eight verticals stand
    // in pairs on four corners and the last one is back at the first corner.
    ExpectPoint(cOutline[15].sFrom, 0, 30, 0);
    ExpectPoint(cOutline[15].sTo, 0, 30, -7);
    for (const SDrawnLine& sLine : cOutline)
        for (const GGLVertex& sPoint : {sLine.sFrom, sLine.sTo}) {
            EXPECT_TRUE(sPoint.x == 0 || sPoint.x == 40) << sPoint.x;
            EXPECT_TRUE(sPoint.y == 0 || sPoint.y == 30) << sPoint.y;
        }
    // The path goes on from where it was: its first line starts at the point before.
    const std::vector<SDrawnLine> cAll = DrawnLines(cRig.cPlot);
    const auto iFirstPath =
        std::find_if(cAll.begin(), cAll.end(), [](const SDrawnLine& s) { return !DrawnIn(s, 0); });
    // Without a path line the iterator must not be dereferenced, so the test stops here.
    ASSERT_NE(iFirstPath, cAll.end());
    ExpectPoint(iFirstPath->sFrom, sBefore.x, sBefore.y, sBefore.z);

    // Round corners: every point of the outline on the rounded rectangle, arcs included.
    TPlotRig cRound;
    cPocket.dCornerRadius = 6;
    cPocket.GenerateCode(cRound.cEngine, cRound.iLine, cRound.iErrors);
    int iOnArcs = 0;
    for (const SDrawnLine& sLine : DrawnLines(cRound.cPlot)) {
        if (!DrawnIn(sLine, 0))
            continue;
        for (const GGLVertex& sPoint : {sLine.sFrom, sLine.sTo}) {
            // Signed distance to the rounded rectangle, measured from its centre (20, 15) with the
            // corner centres 14 and 9 away. The side point (40, 15) gives dQx 6 and dQy -9, so 6 +
            // 0 - 6 = 0. The centre gives -14 and -9, so 0 - 9 - 6 = -15, well inside.
            const double dQx = std::abs(sPoint.x - 20) - (20 - 6);
            const double dQy = std::abs(sPoint.y - 15) - (15 - 6);
            const double dDistance = std::hypot(std::max(dQx, 0.0), std::max(dQy, 0.0)) +
                                     std::min(std::max(dQx, dQy), 0.0) - 6;
            EXPECT_NEAR(dDistance, 0, 1e-3) << sPoint.x << " " << sPoint.y;
            // Both parts are positive only between the tangent points of a corner; the margin of
            // 0.01 leaves out the tangent points themselves.
            iOnArcs += dQx > 0.01 && dQy > 0.01;
        }
    }
    // Corners drawn as single chords would have no points between their tangents and count 0, so
    // this proves that the arcs are divided.
    EXPECT_GT(iOnArcs, 8);

    // The same pocket on an engine that does not plot must leave neither outline nor path.
    TEngineRig cUnplotted(kMeldas);
    int iLine = 0;
    int iErrors = 0;
    Prepare(cUnplotted);
    cPocket.GenerateCode(cUnplotted.cEngine, iLine, iErrors);
    EXPECT_TRUE(DrawnLines(cUnplotted.cPlot).empty());
}

// A side shorter than 10 micrometres writes nothing; one shorter than its corner radius says so
// and is cut all the same.
TEST(PocketTest, ASideTooShortForItsCornerIsNamed) {
    struct SCase {
        int iLength;
        TTexts cBoxes;
        bool bWrites;
    };
    // Lengths are in micrometres against a corner radius of 6000. Length 9 is shorter than the
    // radius too, yet shows no box, so the test for a negligible side has to come before the one
    // for the radius.
    const SCase aCases[] = {
        {9, {}, false},
        {5000, {"Corner radius too large in CutRectPocketSide."}, true},
        {20000, {}, true},
    };
    for (const SCase& sCase : aCases) {
        SCOPED_TRACE(sCase.iLength);
        TEngineRig cRig(kMeldas);
        Prepare(cRig);
        // Clears what the preparation may have shown, so that the boxes compared below come from
        // the side alone.
        cRig.cPlatform.Reset();
        int iLine = 0;
        int iErrors = 0;
        bool bLevelStart = false;
        bool bRingStart = false;
        // The values are given by position, so a change in the order of the members must be
        // followed here.
        const SPocketSideCut sCut{-1000, 2000, 10000, cRig.Blank(), 1000,        true,
                                  500,   400,  100,   100,          bLevelStart, bRingStart};
        CutRectPocketSide(0, 0, sCase.iLength, 0, 6000, sCut, cRig.cEngine, iLine, iErrors);
        EXPECT_EQ(cRig.cPlatform.Texts(), sCase.cBoxes);
        EXPECT_EQ(!cRig.TakeOutput().empty(), sCase.bWrites);
    }
}

// Before the rings the machine is brought to what the pocket needs, one line each: absolute
// coordinates, the Z traverse, the spindle speed, the spindle on, the XY plane.
TEST(PocketTest, PreparesTheMachineFirst) {
    TEngineRig cRig(kMeldas);
    Prepare(cRig);
    int iLine = 0;
    int iErrors = 0;
    // Relative coordinates, a stopped spindle and the ZX plane are each the opposite of what the
    // pocket needs, so G90, M03 and G17 really have to be written.
    OnOwnLine(cRig.cEngine, iLine, [&] { cRig.cEngine.AddRelative(iLine); });
    OnOwnLine(cRig.cEngine, iLine, [&] { cRig.cEngine.AddSpindleOff(iLine); });
    OnOwnLine(cRig.cEngine, iLine, [&] { cRig.cEngine.AddZXPlane(iLine, iErrors); });
    // Drops the three setup lines, so that the output compared below begins with the pocket's own
    // first line.
    cRig.SkipWritten();
    TCAMPocket cPocket = ValidPocket();
    // Tool 0 keeps a tool change out of the expected lines.
    cPocket.iToolNumber = 0;
    cPocket.GenerateCode(cRig.cEngine, iLine, iErrors);
    const std::string sOutput = cRig.TakeOutput();
    // Compares only what stands before the first rapid in X, which is where the machine starts
    // towards the rings. The Z20 and S2000 come from the valid pocket.
    EXPECT_EQ(sOutput.substr(0, sOutput.find("G00 X")),
              CrLfLines({"G90 ", "G00 Z20. ", "S2000 ", "M03 ", "G17 "}));
    EXPECT_EQ(cRig.TakeMessages(), TLines{});
    EXPECT_EQ(iErrors, 0);
}

} // namespace
