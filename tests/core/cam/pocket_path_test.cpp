// The pocket's path as a machine would cut it: a whole program (header, pocket, footer) is
// generated, then checked again through the check road with the plot recorded, and the drawn
// path must keep the cutter inside the walls, reach the final depth at the expected levels,
// never rapid sideways below the top and put the finishing ring one last cut beyond the last
// roughing ring.
#include "cam/pocket.h"

#include "engine_run_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

struct SPocketCase {
    const char* pName;
    double dX1, dY1, dZ1, dX2, dY2, dZ2;
    double dCornerRadius;
    double dStepDown;
    double dStepOver;
    double dLastCut;
    double dCutter;
    bool bClimb;
    std::vector<double> cLevels; // worked out by hand, top down
};

TCAMPocket PocketOf(const SPocketCase& sCase) {
    TCAMPocket cPocket;
    cPocket.dX1 = sCase.dX1;
    cPocket.dY1 = sCase.dY1;
    cPocket.dZ1 = sCase.dZ1;
    cPocket.dX2 = sCase.dX2;
    cPocket.dY2 = sCase.dY2;
    cPocket.dZ2 = sCase.dZ2;
    cPocket.dCornerRadius = sCase.dCornerRadius;
    cPocket.dStepDown = sCase.dStepDown;
    cPocket.dStepOver = sCase.dStepOver;
    cPocket.dRampDownAngle = 90;
    cPocket.dLastCutStepOver = sCase.dLastCut;
    cPocket.bClimbMilling = sCase.bClimb;
    cPocket.dCutterDiameter = sCase.dCutter;
    cPocket.dZTraverse = 20;
    cPocket.iToolNumber = 0;
    cPocket.iSpindleSpeed = 2000;
    cPocket.iDownFeed = 100;
    cPocket.iAcrossFeed = 400;
    return cPocket;
}

// A program as the entity manager makes one: the default header, the pocket, the footer.
std::string GeneratedProgram(TCAMPocket& cPocket, int iType) {
    TFakePlatform cPlatform;
    TVectorMessageList cMessages;
    TMemoryStream cOutput;
    TACheckAndOutput cEngine(&cMessages, nullptr, iType);
    cEngine.BeginOutput(true, false, false, true, cEngine.BlankValue(), &cOutput);
    cEngine.SetAutoLineNumbers(iType == kMarkCentury);
    int iLine = 0;
    int iErrors = 0;
    cEngine.AddDefaultHeader(iLine);
    EXPECT_TRUE(cPocket.GenerateCode(cEngine, iLine, iErrors));
    cEngine.AddProgramFooter(iLine, 300000);
    cEngine.FinishProgram(iLine, "POCKET");
    EXPECT_EQ(iErrors, 0);
    for (const std::string& sMessage : cMessages.Lines())
        EXPECT_EQ(sMessage.rfind(" Info", 0), 0u) << sMessage;
    EXPECT_TRUE(cPlatform.cBoxes.empty());
    return cOutput.Text();
}

constexpr double kTolerance = 0.002; // mm: micrometre rounding and the plot's single precision

struct SOutline {
    double dXMin, dXMax, dYMin, dYMax, dTop, dBottom, dRadius, dCutter;

    // How far the cutter centre at (x, y) stays inside the walls beyond its radius; negative
    // when the cutter would cut into a wall or a rounded corner.
    double Clearance(double dX, double dY) const {
        const double dR = std::max(dRadius, dCutter / 2);
        const double dCx = std::clamp(dX, dXMin + dR, dXMax - dR);
        const double dCy = std::clamp(dY, dYMin + dR, dYMax - dR);
        const double dCorner = dR - dCutter / 2 - std::hypot(dX - dCx, dY - dCy);
        return std::min({dCorner, dX - dXMin - dCutter / 2, dXMax - dX - dCutter / 2,
                         dY - dYMin - dCutter / 2, dYMax - dY - dCutter / 2});
    }
};

SOutline OutlineOf(const SPocketCase& sCase) {
    return {std::min(sCase.dX1, sCase.dX2),
            std::max(sCase.dX1, sCase.dX2),
            std::min(sCase.dY1, sCase.dY2),
            std::max(sCase.dY1, sCase.dY2),
            std::max(sCase.dZ1, sCase.dZ2),
            std::min(sCase.dZ1, sCase.dZ2),
            sCase.dCornerRadius,
            sCase.dCutter};
}

const SPocketCase kPockets[] = {
    {"square", 0, 0, 0, 40, 40, -5, 6, 2, 4, 0.5, 10, true, {-2, -4, -5}},
    {"40 x 30, corners given the other way",
     40,
     30,
     -7,
     0,
     0,
     0,
     6,
     3,
     4,
     0.5,
     10,
     true,
     {-3, -6, -7}},
    {"long and thin", 0, 0, 0, 100, 12, -3, 0, 3, 3, 0.5, 10, true, {-3}},
    {"corner radius = cutter radius",
     -20,
     -10,
     5,
     20,
     10,
     1,
     5,
     1.5,
     3,
     0.2,
     10,
     true,
     {3.5, 2, 1}},
    {"depth smaller than the step down", 0, 0, 0, 30, 25, -1, 3, 2, 4, 0.5, 8, false, {-1}},
    {"conventional, no last cut", 0, 0, 0, 40, 30, -4, 6, 2, 4, 0, 10, false, {-2, -4}},
    {"ring count 0, collapsed to a line", 0, 0, 0, 10.4, 30, -2, 0, 2, 4, 0.5, 10, true, {-2}},
    {"depth 10.005 on step 5: the last level at the bottom",
     0,
     0,
     0,
     30,
     30,
     -10.005,
     4,
     5,
     4,
     0.5,
     10,
     true,
     {-5, -10.005}},
};

TEST(PocketPathTest, TheCutterStaysInsideAndReachesTheDepthWithoutLowRapids) {
    for (const int iType : {kMeldas, kMarkCentury}) {
        for (const SPocketCase& sCase : kPockets) {
            SCOPED_TRACE(std::string(sCase.pName) + (iType == kMeldas ? " Meldas" : " MC"));
            TCAMPocket cPocket = PocketOf(sCase);
            int iErrors = 0;
            int iWarnings = 0;
            ASSERT_TRUE(cPocket.CheckSettings(iErrors, iWarnings, false));
            const std::vector<SDrawnLine> cPath =
                CheckedPath(GeneratedProgram(cPocket, iType), iType);
            const SOutline sOutline = OutlineOf(sCase);

            std::set<double> cLevels;
            double dWorst = 1e9;
            for (const SDrawnLine& sLine : cPath) {
                for (const GGLVertex& sPoint : {sLine.sFrom, sLine.sTo})
                    if (sPoint.z < sOutline.dTop - kTolerance)
                        dWorst = std::min(dWorst, sOutline.Clearance(sPoint.x, sPoint.y));
                const bool bSideways = std::hypot(sLine.sTo.x - sLine.sFrom.x,
                                                  sLine.sTo.y - sLine.sFrom.y) > kTolerance;
                if (DrawnIn(sLine, 1) && bSideways) {
                    EXPECT_GE(std::min(sLine.sFrom.z, sLine.sTo.z), sOutline.dTop - kTolerance)
                        << "rapid at " << sLine.sTo.x << " " << sLine.sTo.y << " " << sLine.sTo.z;
                }
                if (!DrawnIn(sLine, 1) && bSideways && sLine.sFrom.z < sOutline.dTop)
                    cLevels.insert(std::round(sLine.sFrom.z * 1000) / 1000);
            }
            EXPECT_GE(dWorst, -kTolerance);
            std::vector<double> cCut(cLevels.rbegin(), cLevels.rend());
            EXPECT_EQ(cCut, sCase.cLevels);
        }
    }
}

// The right-hand sides of the rings at a level: the x of every cut along Y beyond the middle.
std::vector<double> RightSides(const std::vector<SDrawnLine>& cPath, double dZ, double dMiddle) {
    std::set<double> cSides;
    for (const SDrawnLine& sLine : cPath)
        if (!DrawnIn(sLine, 1) && std::abs(sLine.sFrom.z - dZ) < kTolerance &&
            std::abs(sLine.sTo.z - dZ) < kTolerance &&
            std::abs(sLine.sTo.x - sLine.sFrom.x) < kTolerance &&
            std::abs(sLine.sTo.y - sLine.sFrom.y) > 1 && sLine.sFrom.x > dMiddle)
            cSides.insert(std::round(sLine.sFrom.x * 1000) / 1000);
    return {cSides.begin(), cSides.end()};
}

// 40 x 30, cutter 10, step over 4, last cut 0.5: two rings beside the innermost, 8.5, 4.5 and
// 0.5 in from the walls, and at the final depth the finishing ring on them.
TEST(PocketPathTest, RingsStepOutAndTheFinishingRingTakesTheLastCut) {
    const SPocketCase sCase = {"40 x 30", 0, 0, 0, 40, 30, -7, 6, 3, 4, 0.5, 10, true, {}};
    TCAMPocket cPocket = PocketOf(sCase);
    const std::vector<SDrawnLine> cPath = CheckedPath(GeneratedProgram(cPocket, kMeldas), kMeldas);
    EXPECT_EQ(RightSides(cPath, -3, 20), (std::vector<double>{26.5, 30.5, 34.5}));
    EXPECT_EQ(RightSides(cPath, -6, 20), (std::vector<double>{26.5, 30.5, 34.5}));
    EXPECT_EQ(RightSides(cPath, -7, 20), (std::vector<double>{26.5, 30.5, 34.5, 35}));
}

TEST(PocketPathTest, CornersRunAtTheFeedOfTheirRadius) {
    // Last cut 0: offsets 8, 4 and 0; only the outer ring keeps a corner above the cutter
    // radius, 6 on a radius of 5, so its arcs run at 400 x 1 / 6 = 66.
    const SPocketCase sCase = {"arcs", 0, 0, 0, 40, 30, -2, 6, 2, 4, 0, 10, true, {}};
    TCAMPocket cPocket = PocketOf(sCase);
    const std::string sProgram = GeneratedProgram(cPocket, kMeldas);
    const TEngineRig cRules(kMeldas);
    std::set<int> cArcFeeds;
    for (const SMove& sMove : MovesOf(sProgram, cRules.cEngine.OutputRules()))
        if (sMove.eKind == EMoveKind::ArcCCW)
            cArcFeeds.insert(sMove.iFeed);
    EXPECT_EQ(cArcFeeds, std::set<int>{66});
    EXPECT_EQ(sProgram.find("G02"), std::string::npos);
}

} // namespace
