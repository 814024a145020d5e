// The milled hole's code: a program made as the entity manager makes one (header, the hole,
// footer) is checked again with its plot recorded, and the drawn path must keep the cutter
// centre one cutter radius inside the outline (and a side step more on the roughing levels),
// reach that outline, cut at the levels worked out by hand down to the full depth and never
// rapid sideways below the top. Golden programs derived by hand in both dialects, and the jobs
// that are refused.
#include "cam/milled_hole.h"

#include "engine_run_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kTool = 1;
constexpr double kCutter = 10;
constexpr double kTolerance = 0.002; // mm: micrometre truncation and the plot's single precision

struct SHoleCase {
    const char* pName;
    bool bRound;
    double dX1, dY1; // round: the centre
    double dX2;      // round: the hole diameter
    double dY2;
    double dZ1, dZ2;
    double dSideStep;
    double dStepDown;
    bool bClimb;
    std::vector<double> cLevels; // worked out by hand, top down
};

TCAMHoleMilled HoleOf(const SHoleCase& sCase) {
    TCAMHoleMilled cHole;
    cHole.bRound = sCase.bRound;
    cHole.dX1 = sCase.dX1;
    cHole.dY1 = sCase.dY1;
    cHole.dX2 = sCase.dX2;
    cHole.dHoleDiameter = sCase.dX2;
    cHole.dY2 = sCase.dY2;
    cHole.dZ1 = sCase.dZ1;
    cHole.dZ2 = sCase.dZ2;
    cHole.dSideStep = sCase.dSideStep;
    cHole.dStepDown = sCase.dStepDown;
    cHole.bClimbMilling = sCase.bClimb;
    cHole.dCutterDiameter = kCutter;
    cHole.dZTraverse = 50;
    cHole.iToolNumber = kTool;
    cHole.iSpindleSpeed = 2000;
    cHole.iDownFeed = 100;
    cHole.iAcrossFeed = 400;
    return cHole;
}

// Header (tool 1, safe Z 300), the hole, footer.
std::string GeneratedProgram(TCAMHoleMilled cHole, int iType) {
    TEngineRig cRig(iType);
    TACheckAndOutput& cEngine = cRig.cEngine;
    int iLine = 0;
    int iErrors = 0;
    cEngine.AddHeader(iLine, iErrors, 100000, "HOLE", 0, 0, 0, 0, 300000, kTool, 1000, 300, "XY");
    EXPECT_TRUE(cHole.GenerateCode(cEngine, iLine, iErrors));
    cEngine.AddProgramFooter(iLine, 300000);
    cEngine.FinishProgram(iLine, "HOLE.NC");
    EXPECT_EQ(iErrors, 0);
    EXPECT_EQ(cRig.TakeMessages(), TLines{});
    EXPECT_TRUE(cRig.cPlatform.cBoxes.empty());
    return cRig.cOutput.Text();
}

// How far the cutter centre at (x, y) stays inside the outline beyond its radius; negative when
// it would cut into the wall.
double Clearance(const SHoleCase& sCase, double dX, double dY) {
    const double r = kCutter / 2;
    if (sCase.bRound)
        return sCase.dX2 / 2 - r - std::hypot(dX - sCase.dX1, dY - sCase.dY1);
    return std::min(
        {dX - std::min(sCase.dX1, sCase.dX2) - r, std::max(sCase.dX1, sCase.dX2) - dX - r,
         dY - std::min(sCase.dY1, sCase.dY2) - r, std::max(sCase.dY1, sCase.dY2) - dY - r});
}

const SHoleCase kHoles[] = {
    {"round 20 at (50, 50), 3 deep in steps of 1",
     true,
     50,
     50,
     20,
     0,
     0,
     -3,
     0,
     1,
     true,
     {-1, -2, -3}},
    {"the same with a side step of 0.5", true, 50, 50, 20, 0, 0, -3, 0.5, 1, true, {-1, -2, -3}},
    {"conventional, a step down that does not divide the depth",
     true,
     -20,
     35,
     31,
     0,
     2,
     -1,
     0.3,
     1.25,
     false,
     {0.75, -0.5, -1}},
    {"exactly cutter and two side steps wide: the roughing pass plunges only",
     true,
     10,
     10,
     11,
     0,
     0,
     -2,
     0.5,
     1,
     true,
     {-1, -2}},
    {"as wide as the cutter: plunges only", true, 10, 10, 10, 0, 0, -2, 0, 1, false, {-1, -2}},
    {"a step down larger than the depth: one level at the bottom",
     true,
     0,
     0,
     24,
     0,
     0,
     -2,
     0,
     5,
     true,
     {-2}},
    {"rectangle (0, 0) to (30, 20)", false, 0, 0, 30, 20, 0, -2, 0, 1, true, {-1, -2}},
    {"rectangle given the other way round, conventional, side step 1",
     false,
     30,
     20,
     0,
     0,
     0,
     -2,
     1,
     0.7,
     false,
     {-0.7, -1.4, -2}},
    {"rectangle as narrow as the cutter: a slot",
     false,
     0,
     0,
     10,
     40,
     0,
     -1.5,
     0,
     1,
     true,
     {-1, -1.5}},
    {"rectangle, bottom given first, exactly cutter and two side steps high",
     false,
     0,
     0,
     25,
     12,
     -3,
     0,
     1,
     1.5,
     true,
     {-1.5, -3}},
};

TEST(MilledHoleCodeTest, TheCutterStaysInsideFollowsTheOutlineAndReachesTheDepth) {
    for (const int iType : {kMeldas, kMarkCentury}) {
        for (const SHoleCase& sCase : kHoles) {
            SCOPED_TRACE(std::string(sCase.pName) + (iType == kMeldas ? ", Meldas" : ", MC"));
            TCAMHoleMilled cHole = HoleOf(sCase);
            int iErrors = 0;
            int iWarnings = 0;
            ASSERT_TRUE(cHole.CheckSettings(iErrors, iWarnings, false));
            const std::vector<SDrawnLine> cPath =
                CheckedPath(GeneratedProgram(cHole, iType), iType);
            const double dTop = std::max(sCase.dZ1, sCase.dZ2);
            const double dBottom = std::min(sCase.dZ1, sCase.dZ2);

            // Per level cut, the least clearance of the cutter centre there.
            std::map<double, double, std::greater<double>> cLevels;
            for (const SDrawnLine& sLine : cPath) {
                const bool bSideways = std::hypot(sLine.sTo.x - sLine.sFrom.x,
                                                  sLine.sTo.y - sLine.sFrom.y) > kTolerance;
                if (DrawnIn(sLine, 1)) {
                    if (bSideways)
                        EXPECT_GE(std::min(sLine.sFrom.z, sLine.sTo.z), dTop - kTolerance)
                            << "rapid to " << sLine.sTo.x << " " << sLine.sTo.y << " "
                            << sLine.sTo.z;
                    continue;
                }
                for (const GGLVertex& sPoint : {sLine.sFrom, sLine.sTo}) {
                    if (sPoint.z > dTop - kTolerance)
                        continue;
                    EXPECT_GE(sPoint.z, dBottom - kTolerance);
                    const double dLevel = std::round(sPoint.z * 1000) / 1000;
                    const double dClearance = Clearance(sCase, sPoint.x, sPoint.y);
                    const auto [iAt, bNew] = cLevels.emplace(dLevel, dClearance);
                    if (!bNew)
                        iAt->second = std::min(iAt->second, dClearance);
                }
            }
            std::vector<double> cCut;
            for (const auto& [dLevel, dClearance] : cLevels) {
                cCut.push_back(dLevel);
                // Roughing levels keep the side step to the outline; the bottom is finished on it.
                const double dKept = dLevel > dBottom + kTolerance ? sCase.dSideStep : 0.0;
                EXPECT_NEAR(dClearance, dKept, kTolerance) << "at " << dLevel;
            }
            EXPECT_EQ(cCut, sCase.cLevels);
        }
    }
}

// From a prepared machine at Z0 with S1000 running: up to the Z traverse, over to the start
// point, down to 2 above the material and the levels of 1 to 2 deep.
TEST(MilledHoleCodeTest, ARoundAndARectangularHoleInBothDialects) {
    struct SCase {
        const char* pName;
        int iType;
        SHoleCase sHole;
        std::string sOutput;
    };
    // Round 20 at (50, 50), side step 0.5, climbing: the roughing circle of radius 4.5 from
    // (54.5, 50) on both levels, the step out to (55, 50) at the slower feed and the finishing
    // circle of radius 5; in Meldas each circle is two half circles, in Mark Century, whose
    // arc offsets are magnitudes within a quadrant, four quarters.
    const SHoleCase sRound = {"", true, 50, 50, 20, 0, 0, -2, 0.5, 1, true, {}};
    // (0, 0) to (30, 20) conventional: the cutter centre 5 in, clockwise from (5, 5).
    const SHoleCase sRectangle = {"", false, 0, 0, 30, 20, 0, -2, 0, 1, false, {}};
    const SCase aCases[] = {
        {"Meldas round", kMeldas, sRound,
         CrLfLines({"G00 Z10. ", "    X54.5 Y50. ", "    Z2. ", "G01 Z-1. F100 ",
                    "G03 X45.5 I-4.5 F400 ", "    X54.5 I4.5 ", "G01 Z-2. F100 ",
                    "G03 X45.5 I-4.5 F400 ", "    X54.5 I4.5 ", "G01 X55. F100 ",
                    "G03 X45. I-5. F400 ", "    X55. I5. ", "G01 Z0. ", "G00 Z10. "})},
        {"Meldas rectangle", kMeldas, sRectangle,
         CrLfLines({"G00 Z10. ", "    X5. Y5. ", "    Z2. ", "G01 Z-1. F100 ", "    Y15. F400 ",
                    "    X25. ", "    Y5. ", "    X5. ", "    Z-2. F100 ", "    Y15. F400 ",
                    "    X25. ", "    Y5. ", "    X5. ", "    Z0. ", "G00 Z10. "})},
        {"MarkCentury round", kMarkCentury, sRound,
         CrLfLines({"N6 G00 Z-001 $",
                    "N7     X00545 Y005 $",
                    "N8     Z-0002 $",
                    "N9 G01 Z0001 F01 $",
                    "N10 G03 X005 Y00545 I00045 F04 $",
                    "N11     X00455 Y005 J00045 $",
                    "N12     X005 Y00455 I00045 $",
                    "N13     X00545 Y005 J00045 $",
                    "N14 G01 Z0002 F01 $",
                    "N15 G03 X005 Y00545 I00045 F04 $",
                    "N16     X00455 Y005 J00045 $",
                    "N17     X005 Y00455 I00045 $",
                    "N18     X00545 Y005 J00045 $",
                    "N19 G01 X0055 F01 $",
                    "N20 G03 X005 Y0055 I0005 F04 $",
                    "N21     X0045 Y005 J0005 $",
                    "N22     X005 Y0045 I0005 $",
                    "N23     X0055 Y005 J0005 $",
                    "N24 G01 Z0 $",
                    "N25 G00 Z-001 $"})},
        {"MarkCentury rectangle", kMarkCentury, sRectangle,
         CrLfLines({"N6 G00 Z-001 $", "N7     X0005 Y0005 $", "N8     Z-0002 $",
                    "N9 G01 Z0001 F01 $", "N10     Y0015 F04 $", "N11     X0025 $",
                    "N12     Y0005 $", "N13     X0005 $", "N14     Z0002 F01 $",
                    "N15     Y0015 F04 $", "N16     X0025 $", "N17     Y0005 $", "N18     X0005 $",
                    "N19     Z0 $", "N20 G00 Z-001 $"})},
    };
    for (const SCase& sCase : aCases) {
        SCOPED_TRACE(sCase.pName);
        TEngineRig cRig(sCase.iType);
        Prepare(cRig);
        TCAMHoleMilled cHole = HoleOf(sCase.sHole);
        cHole.iToolNumber = 0;
        cHole.iSpindleSpeed = 1000;
        cHole.dZTraverse = 10;
        int iLine = 0;
        int iErrors = 0;
        EXPECT_TRUE(cHole.GenerateCode(cRig.cEngine, iLine, iErrors));
        EXPECT_EQ(cRig.TakeOutput(), sCase.sOutput);
        EXPECT_EQ(cRig.TakeMessages(), TLines{});
        EXPECT_EQ(iErrors, 0);
    }
}

// A job beyond the bound, or beyond the engine's reach, writes nothing and says why.
TEST(MilledHoleCodeTest, AJobOfTooManyLinesIsRefusedWithNothingWritten) {
    struct SCase {
        const char* pName;
        double dZ2;
        double dStepDown;
        double dX1;
        const char* pMessage;
    };
    const SCase aCases[] = {
        {"1000 mm deep in steps of 0.001", -1000, 0.001, 0,
         "TCAMHoleMilled: more than 1000000 output lines required, step down too small"},
        {"a centre beyond reach", -1, 1, 5e6,
         "TCAMHoleMilled: values beyond 100000 mm not allowed"},
    };
    for (const SCase& sCase : aCases) {
        SCOPED_TRACE(sCase.pName);
        TEngineRig cRig(kMeldas);
        Prepare(cRig);
        TCAMHoleMilled cHole;
        cHole.dZ2 = sCase.dZ2;
        cHole.dStepDown = sCase.dStepDown;
        cHole.dX1 = sCase.dX1;
        int iLine = 0;
        int iErrors = 0;
        EXPECT_FALSE(cHole.GenerateCode(cRig.cEngine, iLine, iErrors));
        EXPECT_EQ(cRig.TakeOutput(), "");
        EXPECT_EQ(cRig.TakeMessages(), TLines{Error(0, sCase.pMessage)});
        EXPECT_EQ(iErrors, 1);
        EXPECT_EQ(iLine, 0);
    }
    // 100000 lines' worth is cut.
    TEngineRig cRig(kMeldas);
    Prepare(cRig);
    TCAMHoleMilled cHole;
    cHole.dZ2 = -20;
    cHole.dStepDown = 0.001;
    int iLine = 0;
    int iErrors = 0;
    EXPECT_TRUE(cHole.GenerateCode(cRig.cEngine, iLine, iErrors));
    EXPECT_GT(iLine, 60000);
    EXPECT_LT(iLine, TCAMHoleMilled::kMostLines);
}

} // namespace
