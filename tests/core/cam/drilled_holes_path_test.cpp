// Drilled holes as a machine would drill them: a whole program (header, holes, footer) is
// generated, then checked again through the check road with the plot recorded, and the drawn
// path must drill every hole at its place to the bottom, peck to each step with the approach
// and retract of the pecking rule, and never rapid sideways below the top of the material.
// Beside it, one small job of each kind written out in both dialects, worked out by hand.
#include "cam/drilled_holes.h"

#include "engine/check_loop.h"
#include "engine_run_support.h"
#include "util/line_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

// A program as the entity manager makes one: the default header, the holes, the footer.
std::string GeneratedProgram(TCAMDrilledHoles& cHoles, int iType) {
    TFakePlatform cPlatform;
    TVectorMessageList cMessages;
    TMemoryStream cOutput;
    TACheckAndOutput cEngine(&cMessages, nullptr, iType);
    cEngine.BeginOutput(true, false, false, true, cEngine.BlankValue(), &cOutput);
    cEngine.SetAutoLineNumbers(iType == kMarkCentury);
    int iLine = 0;
    int iErrors = 0;
    cEngine.AddDefaultHeader(iLine);
    EXPECT_TRUE(cHoles.GenerateCode(cEngine, iLine, iErrors));
    cEngine.AddProgramFooter(iLine, 300000);
    cEngine.FinishProgram(iLine, "HOLES");
    EXPECT_EQ(iErrors, 0);
    EXPECT_EQ(cMessages.Lines(), TLines{});
    EXPECT_TRUE(cPlatform.cBoxes.empty());
    return cOutput.Text();
}

// The program checked with the plot recorded: the drawn segments, and no finding.
std::vector<SDrawnLine> CheckedPath(const std::string& sProgram, int iType) {
    TFakePlatform cPlatform;
    TMemoryStream cText(sProgram);
    bool bOpened = false;
    TSequStream cSource(cText, "HOLES", bOpened);
    TVectorMessageList cMessages;
    TGLPlot cPlot;
    TACheckAndOutput cCheck(&cMessages, &cPlot, iType);
    SCheckOptions sOptions;
    sOptions.iInputType = iType;
    sOptions.bPlot = true;
    sOptions.bCheckDangerousRapids = true;
    EXPECT_TRUE(CheckProgram(cCheck, cSource, sOptions));
    for (const std::string& sMessage : cMessages.Lines())
        EXPECT_EQ(sMessage.rfind(" Info", 0), 0u) << sMessage;
    return DrawnLines(cPlot);
}

constexpr double kTolerance = 0.002; // mm: micrometre rounding and the plot's single precision

bool Near(double dA, double dB) {
    return std::abs(dA - dB) < kTolerance;
}

bool Vertical(const SDrawnLine& sLine) {
    return Near(sLine.sFrom.x, sLine.sTo.x) && Near(sLine.sFrom.y, sLine.sTo.y);
}

struct SHoleCase {
    const char* pName;
    double dTop, dBottom, dStep, dDiameter;
    std::vector<double> cDepths; // of the pecks, worked out by hand
    std::vector<SPoint2> cHoles; // in drilling order, by hand; empty: on the pitch circle
};

// Every feed is a peck at a hole: vertical, from 2 mm above the depth the peck before reached
// (above the top on the first) down to its own depth; each but the last is followed by a rapid
// up to the drill radius above the top, the last by a rapid up to the Z traverse. Rapids move
// sideways only above the top. Answers the holes in the order they were drilled.
std::vector<SPoint2> ExpectPecks(const std::vector<SDrawnLine>& cPath, const SHoleCase& sCase,
                                 double dZTraverse) {
    std::vector<SPoint2> cDrilled;
    std::size_t iPeck = 0;
    for (std::size_t i = 0; i < cPath.size(); ++i) {
        const SDrawnLine& sLine = cPath[i];
        if (DrawnIn(sLine, 1)) {
            if (!Vertical(sLine)) {
                EXPECT_GE(std::min(sLine.sFrom.z, sLine.sTo.z), sCase.dTop - kTolerance)
                    << "rapid at " << sLine.sTo.x << " " << sLine.sTo.y << " " << sLine.sTo.z;
            }
            continue;
        }
        SCOPED_TRACE("peck " + std::to_string(iPeck) + " of hole " +
                     std::to_string(cDrilled.size()));
        EXPECT_TRUE(Vertical(sLine));
        const double dDepth = sCase.cDepths[iPeck];
        const double dFrom = iPeck == 0 ? sCase.dTop : sCase.cDepths[iPeck - 1];
        EXPECT_NEAR(sLine.sTo.z, dDepth, kTolerance);
        EXPECT_NEAR(sLine.sFrom.z, std::min(dDepth + sCase.dStep, sCase.dTop) + 2, kTolerance);
        EXPECT_GT(sLine.sFrom.z, dFrom);
        if (iPeck == 0)
            cDrilled.push_back({sLine.sTo.x, sLine.sTo.y});
        if (i + 1 == cPath.size()) {
            ADD_FAILURE() << "the path ends in the hole";
            break;
        }
        const SDrawnLine& sNext = cPath[i + 1];
        EXPECT_TRUE(DrawnIn(sNext, 1) && Vertical(sNext) && Near(sNext.sFrom.x, sLine.sTo.x) &&
                    Near(sNext.sFrom.y, sLine.sTo.y));
        const bool bLast = iPeck + 1 == sCase.cDepths.size();
        EXPECT_NEAR(sNext.sTo.z, bLast ? dZTraverse : sCase.dTop + sCase.dDiameter / 2, kTolerance);
        iPeck = bLast ? 0 : iPeck + 1;
    }
    EXPECT_EQ(iPeck, 0u) << "a hole left unfinished";
    return cDrilled;
}

void ExpectHoles(const std::vector<SPoint2>& cDrilled, const std::vector<SPoint2>& cExpected) {
    ASSERT_EQ(cDrilled.size(), cExpected.size());
    for (std::size_t i = 0; i < cExpected.size(); ++i) {
        EXPECT_NEAR(cDrilled[i].x, cExpected[i].x, kTolerance) << "hole " << i;
        EXPECT_NEAR(cDrilled[i].y, cExpected[i].y, kTolerance) << "hole " << i;
    }
}

void SetDrill(TCAMDrilledHoles& cHoles, const SHoleCase& sCase) {
    cHoles.dZ1 = sCase.dBottom;
    cHoles.dZ2 = sCase.dTop;
    cHoles.dStepDown = sCase.dStep;
    cHoles.dDrillDiameter = sCase.dDiameter;
    cHoles.dZTraverse = 20;
    cHoles.iSpindleSpeed = 1000;
    cHoles.iDownFeed = 100;
}

template <class TEntity>
void ExpectDrilled(TEntity& cHoles, const SHoleCase& sCase, const std::vector<SPoint2>& cHoleAt) {
    for (const int iType : {kMeldas, kMarkCentury}) {
        SCOPED_TRACE(std::string(sCase.pName) + (iType == kMeldas ? " Meldas" : " MC"));
        int iErrors = 0;
        int iWarnings = 0;
        ASSERT_TRUE(cHoles.CheckSettings(iErrors, iWarnings, false));
        const std::vector<SDrawnLine> cPath = CheckedPath(GeneratedProgram(cHoles, iType), iType);
        ExpectHoles(ExpectPecks(cPath, sCase, cHoles.dZTraverse), cHoleAt);
    }
}

TEST(DrilledHolesPathTest, EveryHoleOfTheArrayAtItsPlaceToTheBottom) {
    struct SArrayCase {
        SHoleCase sHoles;
        std::vector<SPoint2> cFirst;
        int iRows, iColumns;
        double dRowSpacing, dColumnSpacing;
    };
    const SArrayCase aCases[] = {
        {{"two first holes, 2 rows of 3",
          0,
          -5,
          2,
          6,
          {-2, -4, -5},
          {{0, 0},
           {100, 0},
           {10, 0},
           {110, 0},
           {20, 0},
           {120, 0},
           {0, 20},
           {100, 20},
           {10, 20},
           {110, 20},
           {20, 20},
           {120, 20}}},
         {{0, 0}, {100, 0}},
         2,
         3,
         20,
         10},
        {{"step down beyond the depth, top above zero", 2, -1, 10, 3, {-1}, {{5, -5}, {5, -12.5}}},
         {{5, -5}},
         2,
         1,
         -7.5,
         0},
        {{"the last step 5 micrometres short goes to the bottom",
          0,
          -10.005,
          5,
          4,
          {-5, -10.005},
          {{-3, 4}}},
         {{-3, 4}},
         1,
         1,
         0,
         0},
    };
    for (const SArrayCase& sCase : aCases) {
        TCAMHoleDrilled cArray;
        SetDrill(cArray, sCase.sHoles);
        cArray.dTipAngle = 118;
        cArray.cFirstX.clear();
        cArray.cFirstY.clear();
        for (const SPoint2& sFirst : sCase.cFirst) {
            cArray.cFirstX.push_back(sFirst.x);
            cArray.cFirstY.push_back(sFirst.y);
        }
        cArray.iRows = sCase.iRows;
        cArray.iColumns = sCase.iColumns;
        cArray.dRowSpacing = sCase.dRowSpacing;
        cArray.dColumnSpacing = sCase.dColumnSpacing;
        ExpectDrilled(cArray, sCase.sHoles, sCase.sHoles.cHoles);
    }
}

TEST(DrilledHolesPathTest, HolesOnAPitchCircleLieOnItOnePitchApart) {
    struct SPCDCase {
        SHoleCase sHoles;
        double dXC, dYC, dPCD, dStartAngle;
        int iHoles;
    };
    const SPCDCase aCases[] = {
        // The first hole one pitch after the start angle, the last one at it.
        {{"4 on 50 from 0 degrees",
          0,
          -3,
          1,
          5,
          {-1, -2, -3},
          {{0, 25}, {-25, 0}, {0, -25}, {25, 0}}},
         0,
         0,
         50,
         0,
         4},
        {{"6 on 40 at (10, -5) from 15 degrees", 1, -4, 2, 6, {-1, -3, -4}, {}}, 10, -5, 40, 15, 6},
        {{"one hole at the start angle", 0, -2, 5, 8, {-2}, {{10 - 15, 0}}}, 10, 0, 30, 180, 1},
    };
    for (const SPCDCase& sCase : aCases) {
        TCAMHoleDrilledPCD cPCD;
        SetDrill(cPCD, sCase.sHoles);
        cPCD.dTipAngle = 59;
        cPCD.dXC = sCase.dXC;
        cPCD.dYC = sCase.dYC;
        cPCD.dPCD = sCase.dPCD;
        cPCD.dStartAngle = sCase.dStartAngle;
        cPCD.iNumberOfHoles = sCase.iHoles;
        std::vector<SPoint2> cHoleAt = sCase.sHoles.cHoles;
        if (cHoleAt.empty())
            for (int i = 1; i <= sCase.iHoles; ++i) {
                const double dAngle =
                    (sCase.dStartAngle + i * 360.0 / sCase.iHoles) * std::numbers::pi / 180;
                cHoleAt.push_back({sCase.dXC + sCase.dPCD / 2 * std::cos(dAngle),
                                   sCase.dYC + sCase.dPCD / 2 * std::sin(dAngle)});
            }
        ExpectDrilled(cPCD, sCase.sHoles, cHoleAt);
    }
}

// The preview of a hole, drawn when the engine plots: the drill's outline at the top, down its
// side to where the point begins and the two profiles of the point, in colour 0; then the path.
TEST(DrilledHolesPathTest, APlottingEngineDrawsEachHoleBeforeItIsDrilled) {
    TCAMHoleDrilled cArray;
    cArray.cFirstX = {10};
    cArray.cFirstY = {5};
    cArray.dZ2 = -5;
    cArray.dStepDown = 10;
    cArray.dDrillDiameter = 6;
    cArray.dTipAngle = 120;
    cArray.dZTraverse = 20;
    cArray.iSpindleSpeed = 1000;
    cArray.iDownFeed = 100;
    TPlotRig cRig;
    EXPECT_TRUE(cArray.GenerateCode(cRig.cEngine, cRig.iLine, cRig.iErrors));
    const std::vector<SDrawnLine> cDrawn = DrawnLines(cRig.cPlot);
    std::vector<SDrawnLine> cOutline;
    for (const SDrawnLine& sLine : cDrawn)
        if (DrawnIn(sLine, 0))
            cOutline.push_back(sLine);
    ASSERT_FALSE(cOutline.empty());
    // Where the point begins: cos(60) x 3 above the bottom.
    const double h = -5 + 1.5;
    int iToTip = 0;
    for (const SDrawnLine& sLine : cOutline) {
        EXPECT_LE(std::hypot(sLine.sTo.x - 10, sLine.sTo.y - 5), 3 + kTolerance);
        EXPECT_GE(sLine.sTo.z, -5 - kTolerance);
        if (Near(sLine.sTo.x, 10) && Near(sLine.sTo.y, 5) && Near(sLine.sTo.z, -5)) {
            ++iToTip;
            EXPECT_NEAR(sLine.sFrom.z, h, kTolerance);
        }
    }
    EXPECT_EQ(iToTip, 2);
}

// ---- Golden programs ----

TEST(DrilledHolesGoldenTest, OneJobOfEachKindInBothDialects) {
    // Array: one first hole at (10, 5), 2 columns 15 apart, 0 to -5 in steps of 2, drill 6:
    // pecks to -2, -4, -5, each fed from 2 above the depth before (Z2, Z0, Z-1), the first two
    // retracting to 3 (top + radius), then up to the traverse 10.
    TCAMHoleDrilled cArray;
    cArray.cFirstX = {10};
    cArray.cFirstY = {5};
    cArray.iColumns = 2;
    cArray.dColumnSpacing = 15;
    cArray.dZ2 = -5;
    cArray.dStepDown = 2;
    cArray.dDrillDiameter = 6;
    cArray.dTipAngle = 118;
    cArray.dZTraverse = 10;
    cArray.iSpindleSpeed = 1000;
    cArray.iDownFeed = 100;
    // PCD: 4 holes on 20 at the origin from 0 degrees (at 90, 180, 270, 360), 0 to -3 in one
    // peck of 5 fed from Z2.
    TCAMHoleDrilledPCD cPCD;
    cPCD.dPCD = 20;
    cPCD.iNumberOfHoles = 4;
    cPCD.dZ2 = -3;
    cPCD.dStepDown = 5;
    cPCD.dDrillDiameter = 5;
    cPCD.dTipAngle = 59;
    cPCD.dZTraverse = 10;
    struct SCase {
        const char* pName;
        int iType;
        TCAMDrilledHoles* pHoles;
        std::string sOutput;
    };
    // From a prepared machine at Z0 with S1000 running: up to the Z traverse, then the holes.
    const SCase aCases[] = {
        {"Meldas array", kMeldas, &cArray,
         CrLfLines({"G00 Z10. ", "    X10. Y5. ", "    Z2. ", "G01 Z-2. F100 ", "G00 Z3. ",
                    "    Z0. ",  "G01 Z-4. ",     "G00 Z3. ", "    Z-1. ",      "G01 Z-5. ",
                    "G00 Z10. ", "    X25. ",     "    Z2. ", "G01 Z-2. ",      "G00 Z3. ",
                    "    Z0. ",  "G01 Z-4. ",     "G00 Z3. ", "    Z-1. ",      "G01 Z-5. ",
                    "G00 Z10. "})},
        {"Mark Century array", kMarkCentury, &cArray,
         CrLfLines({"N6 G00 Z-001 $",     "N7     X001 Y0005 $", "N8     Z-0002 $",
                    "N9 G01 Z0002 F01 $", "N10 G00 Z-0003 $",    "N11     Z0 $",
                    "N12 G01 Z0004 $",    "N13 G00 Z-0003 $",    "N14     Z0001 $",
                    "N15 G01 Z0005 $",    "N16 G00 Z-001 $",     "N17     X0025 $",
                    "N18     Z-0002 $",   "N19 G01 Z0002 $",     "N20 G00 Z-0003 $",
                    "N21     Z0 $",       "N22 G01 Z0004 $",     "N23 G00 Z-0003 $",
                    "N24     Z0001 $",    "N25 G01 Z0005 $",     "N26 G00 Z-001 $"})},
        {"Meldas PCD", kMeldas, &cPCD,
         CrLfLines({"G00 Z10. ", "    Y10. ", "    Z2. ", "G01 Z-3. F100 ", "G00 Z10. ",
                    "    X-10. Y0. ", "    Z2. ", "G01 Z-3. ", "G00 Z10. ", "    X0. Y-10. ",
                    "    Z2. ", "G01 Z-3. ", "G00 Z10. ", "    X10. Y0. ", "    Z2. ", "G01 Z-3. ",
                    "G00 Z10. "})},
        {"Mark Century PCD", kMarkCentury, &cPCD,
         CrLfLines({"N6 G00 Z-001 $", "N7     Y001 $", "N8     Z-0002 $", "N9 G01 Z0003 F01 $",
                    "N10 G00 Z-001 $", "N11     X-001 Y0 $", "N12     Z-0002 $", "N13 G01 Z0003 $",
                    "N14 G00 Z-001 $", "N15     X0 Y-001 $", "N16     Z-0002 $", "N17 G01 Z0003 $",
                    "N18 G00 Z-001 $", "N19     X001 Y0 $", "N20     Z-0002 $", "N21 G01 Z0003 $",
                    "N22 G00 Z-001 $"})},
    };
    for (const SCase& sCase : aCases) {
        SCOPED_TRACE(sCase.pName);
        TEngineRig cRig(sCase.iType);
        Prepare(cRig);
        int iLine = 0;
        int iErrors = 0;
        EXPECT_TRUE(sCase.pHoles->GenerateCode(cRig.cEngine, iLine, iErrors));
        EXPECT_EQ(cRig.TakeOutput(), sCase.sOutput);
        EXPECT_EQ(cRig.TakeMessages(), TLines{});
        EXPECT_EQ(iErrors, 0);
    }
}

} // namespace
