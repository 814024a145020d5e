// The spline cut's code: a program made as the entity manager makes it (header, the cut,
// footer) is replayed through the check, which must find nothing; the moves the check passes
// on are held against the curve: the cutter centre at the cutter radius (plus the side step on
// a roughing pass) from it on the side the climb setting chooses, every level down to the final
// depth exactly, the range between the start and end point numbers. A golden program derived by
// hand, the plot of the preview, and the cuts that cannot be made.
#include "cam/spline_cut.h"

#include "cam/micrometres.h"

#include "engine/check_loop.h"
#include "engine_run_support.h"
#include "util/line_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kTool = 1;

// The eight points of a wavy open curve, 87 mm of chords.
SCAMSplineCut EightPoints() {
    SCAMSplineCut cCut;
    cCut.cPointX = {0, 12, 20, 21, 35, 50, 58, 70};
    cCut.cPointY = {0, 5, 18, 30, 33, 20, 21, 40};
    cCut.dMaterialZ = 0;
    cCut.dFinalZ = -3;
    cCut.dStepDown = 1;
    cCut.dChordStep = 2;
    cCut.dCutterDiameter = 6;
    cCut.iToolNumber = kTool;
    cCut.iSpindleSpeed = 3000;
    return cCut;
}

// Round a circle of radius 50, the first point repeated at the end.
SCAMSplineCut Circle() {
    SCAMSplineCut cCut = EightPoints();
    cCut.cPointX.clear();
    cCut.cPointY.clear();
    for (int i = 0; i <= 8; ++i) {
        cCut.cPointX.push_back(50 * std::cos(i * std::numbers::pi / 4));
        cCut.cPointY.push_back(50 * std::sin(i * std::numbers::pi / 4));
    }
    cCut.cPointX.back() = cCut.cPointX.front();
    cCut.cPointY.back() = cCut.cPointY.front();
    cCut.bOpenCurve = false;
    cCut.dFinalZ = -2;
    return cCut;
}

struct SReplayed {
    TLines cGenerated;    // messages of the generation
    TLines cChecked;      // messages of the check of the program
    bool bPassed = false; // the check's verdict
    std::vector<SMove> cMoves;
};

// Header (tool 1, safe Z 300), the cut, footer; then the program checked in its own dialect with
// dangerous rapids looked for, its moves as the check writes them again.
SReplayed MakeAndReplay(SCAMSplineCut cCut, int iType) {
    SReplayed sRun;
    TEngineRig cRig(iType);
    TACheckAndOutput& cEngine = cRig.cEngine;
    int iLine = 0;
    int iErrors = 0;
    cEngine.AddHeader(iLine, iErrors, 100000, "SPLINE", 0, 0, 0, 0, 300000, kTool, 1000, 300, "XY");
    EXPECT_TRUE(cCut.GenerateCode(cEngine, iLine, iErrors, nullptr));
    cEngine.AddProgramFooter(iLine, 300000);
    cEngine.FinishProgram(iLine, "SPLINE.NC");
    EXPECT_EQ(iErrors, 0);
    sRun.cGenerated = cRig.TakeMessages();

    // The whole program, its "%" line first.
    TMemoryStream cProgram(cRig.cOutput.Text());
    bool bOpened = false;
    TSequStream cSource(cProgram, "SPLINE.NC", bOpened);
    TVectorMessageList cMessages;
    TACheckAndOutput cCheck(&cMessages, nullptr, iType);
    TMemoryStream cReplayed;
    cCheck.BeginOutput(true, false, false, true, kCheckBlankValue, &cReplayed);
    cCheck.SetAutoLineNumbers(cCheck.OutputRules().bNMandatory);
    cSource.Rewind();
    SCheckOptions sOptions;
    sOptions.iInputType = iType;
    sOptions.bCheckDangerousRapids = true;
    sRun.bPassed = RunCheck(cCheck, cSource, sOptions);
    sRun.cChecked = cMessages.Lines();
    sRun.cMoves = MovesOf(cReplayed.Text(), cCheck.OutputRules());
    return sRun;
}

// The nearest point of the curve to a move's end: its s, distance and side. A search among
// points close together along the curve, then the neighbourhood narrowed to well below a
// micrometre.
struct SNearest {
    double dS;
    double dDistance;
    double dSide; // + left of the direction of rising s, - right of it
};

class TNearestOnCurve {
public:
    explicit TNearestOnCurve(const TAGenCurve& cGivenCurve) : cCurve(cGivenCurve) {
        for (int i = 0; i <= kSamples; ++i) {
            SPoint3 sPoint;
            cCurve.Position(cCurve.Length() * i / kSamples, sPoint);
            cSamples.push_back(sPoint);
        }
    }

    SNearest To(const SMove& sMove) const {
        const double dX = sMove.cEnd[kAxisX] / 1000.0;
        const double dY = sMove.cEnd[kAxisY] / 1000.0;
        const auto Distance = [&](double dS) {
            SPoint3 sPoint;
            cCurve.Position(dS, sPoint);
            return std::hypot(sPoint.x - dX, sPoint.y - dY);
        };
        int iBest = 0;
        for (int i = 1; i <= kSamples; ++i)
            if (std::hypot(cSamples[i].x - dX, cSamples[i].y - dY) <
                std::hypot(cSamples[iBest].x - dX, cSamples[iBest].y - dY))
                iBest = i;
        const double dLength = cCurve.Length();
        double dLow = dLength * std::max(0, iBest - 1) / kSamples;
        double dHigh = dLength * std::min(kSamples, iBest + 1) / kSamples;
        while (dHigh - dLow > 1e-7) {
            const double dA = dLow + (dHigh - dLow) / 3;
            const double dB = dHigh - (dHigh - dLow) / 3;
            if (Distance(dA) < Distance(dB))
                dHigh = dB;
            else
                dLow = dA;
        }
        const double dS = (dLow + dHigh) / 2;
        SPoint3 sPoint;
        cCurve.Position(dS, sPoint);
        const SPoint3 sSlope = cCurve.Derivative(dS);
        const double dCross = sSlope.x * (dY - sPoint.y) - sSlope.y * (dX - sPoint.x);
        return {dS, Distance(dS), dCross};
    }

private:
    static constexpr int kSamples = 2000;
    const TAGenCurve& cCurve;
    std::vector<SPoint3> cSamples;
};

// The moves that cut: at a feed, below the material top, the lead-out left out.
std::vector<SMove> CutMoves(const std::vector<SMove>& cMoves, const SCAMSplineCut& cCut) {
    std::vector<SMove> cCuts;
    const int iTop = MmToMicrometres(cCut.dMaterialZ);
    for (const SMove& sMove : cMoves)
        if (sMove.eKind == EMoveKind::Linear && sMove.cEnd[kAxisZ] < iTop)
            cCuts.push_back(sMove);
    if (cCut.dSideStep > 0.001)
        cCuts.pop_back();
    return cCuts;
}

// The first cut lies one chord step into the range in the direction of travel, the last of each
// level one step beyond its end; beyond the curve s is held at its ends, or taken round a closed
// one.
struct SRange {
    double dFirst;
    double dLast;
};

SRange ExpectedRange(const SCAMSplineCut& cCut, const TAGenCurve& cCurve) {
    const double dLength = cCurve.Length();
    const double dS0 = cCut.iStartPoint > 0 ? cCurve.ParameterOfPoint(cCut.iStartPoint) : 0.0;
    double dS1 = cCut.iEndPoint > 0 ? cCurve.ParameterOfPoint(cCut.iEndPoint) : dLength;
    if (!cCut.bOpenCurve && cCut.iEndPoint > 0 && cCut.iStartPoint >= cCut.iEndPoint)
        dS1 += dLength;
    const double dStep = (dS1 - dS0) / std::ceil((dS1 - dS0) / cCut.dChordStep);
    const auto OnCurve = [&](double dS) {
        dS = std::max(dS, 0.0);
        return dS <= dLength ? dS : cCut.bOpenCurve ? dLength : dS - dLength;
    };
    if (cCut.bReverse)
        return {OnCurve(dS1 - dStep), OnCurve(dS0 - dStep)};
    return {OnCurve(dS0 + dStep), OnCurve(dS1 + dStep)};
}

TEST(SplineCutCodeTest, TheReplayedCutFollowsTheCurve) {
    using FChange = std::function<void(SCAMSplineCut&)>;
    struct SCase {
        const char* pName;
        std::function<SCAMSplineCut()> fnBase;
        FChange fnChange;
    };
    const SCase aCases[] = {
        {"climb", EightPoints, [](SCAMSplineCut&) {}},
        {"climb, reversed", EightPoints, [](SCAMSplineCut& c) { c.bReverse = true; }},
        {"conventional", EightPoints, [](SCAMSplineCut& c) { c.bClimbMilling = false; }},
        {"conventional, reversed", EightPoints,
         [](SCAMSplineCut& c) {
             c.bClimbMilling = false;
             c.bReverse = true;
         }},
        {"side step: roughing and finishing", EightPoints,
         [](SCAMSplineCut& c) { c.dSideStep = 0.5; }},
        {"points 3 to 6, a step down that does not divide the depth", EightPoints,
         [](SCAMSplineCut& c) {
             c.iStartPoint = 3;
             c.iEndPoint = 6;
             c.dStepDown = 1.25;
         }},
        {"points 6 to 3 reversed", EightPoints,
         [](SCAMSplineCut& c) {
             c.iStartPoint = 3;
             c.iEndPoint = 6;
             c.bReverse = true;
         }},
        {"closed", Circle, [](SCAMSplineCut&) {}},
        {"closed, side step", Circle, [](SCAMSplineCut& c) { c.dSideStep = 0.5; }},
        {"closed, from point 3 over the joint to point 2", Circle,
         [](SCAMSplineCut& c) {
             c.iStartPoint = 3;
             c.iEndPoint = 2;
         }},
        {"closed, reversed, conventional", Circle,
         [](SCAMSplineCut& c) {
             c.bReverse = true;
             c.bClimbMilling = false;
         }},
    };
    for (const SCase& sCase : aCases) {
        for (const int iType : {kMeldas, kMarkCentury}) {
            SCOPED_TRACE(std::string(sCase.pName) + (iType == kMeldas ? ", Meldas" : ", MC"));
            SCAMSplineCut cCut = sCase.fnBase();
            sCase.fnChange(cCut);
            const SReplayed sRun = MakeAndReplay(cCut, iType);
            EXPECT_EQ(sRun.cGenerated, TLines{});
            EXPECT_TRUE(sRun.bPassed);
            // Only the notes of where the program starts and ends.
            EXPECT_EQ(sRun.cChecked.size(), 2u) << ::testing::PrintToString(sRun.cChecked);

            const TAGenCurve cCurve(cCut.CurvePoints(),
                                    cCut.bOpenCurve ? kOpenSpline : kClosedSpline,
                                    TACoordinateTransform());
            const TNearestOnCurve cNearest(cCurve);
            const std::vector<SMove> cCuts = CutMoves(sRun.cMoves, cCut);
            ASSERT_GT(cCuts.size(), 10u);
            const double dRadius = cCut.dCutterDiameter / 2;
            const double dRoughing = dRadius + cCut.dSideStep;
            const bool bTwoPasses = cCut.dSideStep > 0.001;
            const int iFinal = MmToMicrometres(cCut.dFinalZ);
            // Climb milling keeps the tool left of its travel: left of the curve's direction
            // unless reversed.
            const double dSide = (cCut.bClimbMilling ? 1 : -1) * (cCut.bReverse ? -1 : 1);
            std::vector<int> cLevels;
            for (std::size_t i = 0; i < cCuts.size(); ++i) {
                const SMove& sMove = cCuts[i];
                const SNearest sNear = cNearest.To(sMove);
                // Above the final depth only the roughing pass cuts; at it, both.
                if (!bTwoPasses)
                    EXPECT_NEAR(sNear.dDistance, dRadius, 0.0008) << "move " << i;
                else if (sMove.cEnd[kAxisZ] > iFinal)
                    EXPECT_NEAR(sNear.dDistance, dRoughing, 0.0008) << "move " << i;
                else
                    EXPECT_TRUE(std::abs(sNear.dDistance - dRadius) < 0.0008 ||
                                std::abs(sNear.dDistance - dRoughing) < 0.0008)
                        << "move " << i << " at " << sNear.dDistance;
                EXPECT_GT(sNear.dSide * dSide, 0) << "move " << i;
                if (cLevels.empty() || cLevels.back() != sMove.cEnd[kAxisZ])
                    cLevels.push_back(sMove.cEnd[kAxisZ]);
            }
            if (bTwoPasses) {
                const SMove& sEnd = cCuts.back();
                EXPECT_NEAR(cNearest.To(sEnd).dDistance, dRadius, 0.0008);
            }
            // Level after level a step down, the last at the final depth exactly.
            const int iTop = MmToMicrometres(cCut.dMaterialZ);
            const int iDown = MmToMicrometres(cCut.dStepDown);
            std::vector<int> cExpected;
            for (int iZ = iTop - iDown; iZ > iFinal; iZ -= iDown)
                cExpected.push_back(iZ);
            cExpected.push_back(iFinal);
            std::set<int, std::greater<int>> cDistinct(cLevels.begin(), cLevels.end());
            EXPECT_EQ(std::vector<int>(cDistinct.begin(), cDistinct.end()), cExpected);
            EXPECT_EQ(cLevels.back(), iFinal);

            const SRange sRange = ExpectedRange(cCut, cCurve);
            const SNearest sFirst = cNearest.To(cCuts.front());
            EXPECT_NEAR(sFirst.dS, sRange.dFirst, 0.002);
            const auto iLevelEnd =
                std::find_if(cCuts.begin() + 1, cCuts.end(), [&](const SMove& sMove) {
                    return sMove.cEnd[kAxisZ] != cCuts.front().cEnd[kAxisZ];
                });
            const SMove& sLevelLast = *(iLevelEnd - 1);
            const SNearest sLast = cNearest.To(sLevelLast);
            EXPECT_NEAR(sLast.dS, sRange.dLast, 0.002);
        }
    }
}

} // namespace

// Two points 100 mm apart on the x axis, a 10 mm cutter, chord step 10, two levels of 1 mm:
// N = 10 steps of 10 mm; the climbing tool keeps 5 mm to the left of the curve, at y = 5. The
// first cut point is one step in, at x = 10 (where the plunge is); the last step, beyond the
// end, is held at x = 100, where the tool already stands, so it writes nothing. The second
// level starts again at x = 10 from 2 mm above the material.
TEST(SplineCutCodeTest, AStraightCutDerivedByHand) {
    TEngineRig cRig(kMeldas);
    Prepare(cRig);
    SCAMSplineCut cCut;
    cCut.cPointX = {0, 100};
    cCut.cPointY = {0, 0};
    cCut.dChordStep = 10;
    cCut.dFinalZ = -2;
    cCut.iSpindleSpeed = 2500;
    int iLine = 0;
    int iErrors = 0;
    EXPECT_TRUE(cCut.GenerateCode(cRig.cEngine, iLine, iErrors, nullptr));
    std::vector<const char*> cLines = {"S2500 ",   "G00 Z300. ",     "    X10. Y5. ",
                                       "    Z2. ", "G01 Z-1. F500 ", "    X20. F1000 "};
    const char* aAlong[] = {"    X30. ", "    X40. ", "    X50. ", "    X60. ",
                            "    X70. ", "    X80. ", "    X90. ", "    X100. "};
    cLines.insert(cLines.end(), std::begin(aAlong), std::end(aAlong));
    for (const char* pLine : {"G00 Z2. ", "    X10. ", "G01 Z-2. F500 ", "    X20. F1000 "})
        cLines.push_back(pLine);
    cLines.insert(cLines.end(), std::begin(aAlong), std::end(aAlong));
    cLines.push_back("    Z0. ");
    cLines.push_back("G00 Z300. ");
    std::string sExpected;
    for (const char* pLine : cLines)
        sExpected.append(pLine).append("\r\n");
    EXPECT_EQ(cRig.TakeOutput(), sExpected);
    EXPECT_EQ(cRig.TakeMessages(), TLines{});
    EXPECT_EQ(iErrors, 0);
    EXPECT_EQ(iLine, static_cast<int>(cLines.size()));
}

// The preview draws without an engine: the points as crosses, the path of each pass in its
// colour, and on the final level the curve and the offset beside it.
TEST(SplineCutCodeTest, ThePreviewDrawsThePointsThePathAndTheCurve) {
    TFakePlatform cPlatform;
    TGLPlot cPlot;
    SCAMSplineCut cCut;
    cCut.cPointX = {0, 100};
    cCut.cPointY = {0, 0};
    cCut.dChordStep = 10;
    cCut.dFinalZ = -2;
    cCut.dSideStep = 0.5;
    int iLine = 0;
    int iErrors = 0;
    EXPECT_TRUE(cCut.GenerateCode(nullptr, iLine, iErrors, &cPlot));
    EXPECT_EQ(iLine, 0);
    const std::vector<SDrawnLine> cDrawn = DrawnLines(cPlot);
    const auto Has = [&](int iColour, SPoint3 sFrom, SPoint3 sTo) {
        return std::any_of(cDrawn.begin(), cDrawn.end(), [&](const SDrawnLine& sLine) {
            const auto Near = [](const GGLVertex& sA, const SPoint3& sB) {
                return std::abs(sA.x - sB.x) < 1e-6 && std::abs(sA.y - sB.y) < 1e-6 &&
                       std::abs(sA.z - sB.z) < 1e-6;
            };
            return DrawnIn(sLine, iColour) && Near(sLine.sFrom, sFrom) && Near(sLine.sTo, sTo);
        });
    };
    // Roughing at 5.5 mm on both levels, finishing at 5 mm on the final one.
    EXPECT_TRUE(Has(1, {10, 5.5, -1}, {20, 5.5, -1}));
    EXPECT_TRUE(Has(1, {90, 5.5, -2}, {100, 5.5, -2}));
    EXPECT_TRUE(Has(2, {10, 5, -2}, {20, 5, -2}));
    EXPECT_FALSE(Has(2, {10, 5.5, -2}, {20, 5.5, -2}));
    EXPECT_TRUE(Has(0, {10, 0, -2}, {20, 0, -2}));
    EXPECT_TRUE(Has(5, {20, 0, -2}, {20, 5, -2}));
    // The lead-out 0.1 mm further from the curve, back up to the material, up to Z traverse.
    EXPECT_TRUE(Has(2, {100, 5, -2}, {100, 5.1, -2}));
    EXPECT_TRUE(Has(2, {100, 5.1, -2}, {100, 5, 0}));
    EXPECT_TRUE(Has(2, {100, 5, 0}, {100, 5, 300}));
    // A cross at each point, at the final depth, a fifth of the mean chord wide.
    const auto iCrossLines = std::count_if(cDrawn.begin(), cDrawn.end(), [](const SDrawnLine& s) {
        return DrawnIn(s, 4) && std::abs(s.sFrom.z + 2) < 1e-6;
    });
    EXPECT_GE(iCrossLines, 4);
    EXPECT_TRUE(cPlatform.cBoxes.empty());
}

// What would divide by zero, never end or leave the part unfinished is refused with its box,
// and nothing is emitted or drawn.
TEST(SplineCutCodeTest, ACutThatCannotBeMadeIsRefused) {
    struct SCase {
        const char* pName;
        std::function<void(SCAMSplineCut&)> fnChange;
        const char* pBox;
    };
    const SCase aCases[] = {
        {"one point", [](SCAMSplineCut& c) { c.cPointX.resize(1); },
         "TAGenCurve.Setup: cannot fit curve through less than 2 points"},
        {"every point the same",
         [](SCAMSplineCut& c) {
             c.cPointX = {5, 5, 5};
             c.cPointY = {1, 1, 1};
         },
         "TAGenCurve.Setup: cannot fit curve through less than 2 points"},
        {"closed, three points",
         [](SCAMSplineCut& c) {
             c.bOpenCurve = false;
             c.cPointX = {0, 50, 0};
         },
         "TAGenCurve.Setup: cannot fit closed curve through less than 4 points"},
        {"open, end before start",
         [](SCAMSplineCut& c) {
             c.iStartPoint = 3;
             c.iEndPoint = 2;
         },
         "SCAMSplineCut Settings check: Illegal end point"},
        {"step down zero", [](SCAMSplineCut& c) { c.dStepDown = 0; },
         "SCAMSplineCut Settings check: Stepdown<0.001 not allowed"},
        {"step down negative", [](SCAMSplineCut& c) { c.dStepDown = -1; },
         "SCAMSplineCut Settings check: Stepdown<0.001 not allowed"},
        {"chord step zero", [](SCAMSplineCut& c) { c.dChordStep = 0; },
         "SCAMSplineCut Settings check: 0.001<= Chord step required"},
        {"chord step far smaller than the curve",
         [](SCAMSplineCut& c) { c.dChordStep = 0.0001 * 10; },
         "SCAMSplineCut Settings check: more than 1000000 moves required, chord step or step "
         "down too small"},
    };
    for (const SCase& sCase : aCases) {
        SCOPED_TRACE(sCase.pName);
        TEngineRig cRig(kMeldas, true);
        SCAMSplineCut cCut;
        cCut.cPointX = {0, 50, 100};
        cCut.cPointY = {0, 20, 0};
        cCut.dFinalZ = -20;
        sCase.fnChange(cCut);
        const std::int64_t iDrawn = cRig.cPlot.GLEntities().Size();
        int iLine = 0;
        int iErrors = 0;
        EXPECT_FALSE(cCut.GenerateCode(cRig.cEngine, iLine, iErrors, &cRig.cPlot));
        EXPECT_EQ(cRig.cPlatform.Texts(), std::vector<std::string>{sCase.pBox});
        EXPECT_EQ(cRig.TakeOutput(), "");
        EXPECT_EQ(cRig.cPlot.GLEntities().Size(), iDrawn);
        EXPECT_EQ(iLine, 0);
    }
}

// A bend tighter than the offset: the path beside it on the inside runs backwards there, which
// is told, on the line the cut starts with, with the points around the bend (the turn at point
// 4 back toward point 5); on the outside nothing folds.
TEST(SplineCutCodeTest, AnOffsetPathThatFoldsIsAWarning) {
    for (const bool bClimb : {true, false}) {
        SCOPED_TRACE(bClimb);
        TEngineRig cRig(kMeldas);
        Prepare(cRig);
        SCAMSplineCut cCut;
        cCut.cPointX = {0, 20, 40, 41, 20, 0};
        cCut.cPointY = {0, 0, 0, 2, 3, 3};
        cCut.bClimbMilling = bClimb; // left of the curve: inside its turn to the left
        int iLine = 0;
        int iErrors = 0;
        EXPECT_TRUE(cCut.GenerateCode(cRig.cEngine, iLine, iErrors, nullptr));
        const TLines cMessages = cRig.TakeMessages();
        if (!bClimb) {
            EXPECT_EQ(cMessages, TLines{});
            continue;
        }
        EXPECT_EQ(cMessages,
                  TLines{Warning(3, "SCAMSplineCut: the offset path folds back on itself between "
                                    "points 4 and 5; the cut is not checked for gouging")});
    }
}

// Out and straight back along the x axis: at the turn, s = 10, the curve stands still and has
// no direction; the tool keeps the side it had instead of leaving the curve.
TEST(SplineCutCodeTest, WhereTheCurveHasNoDirectionTheToolKeepsItsSide) {
    TEngineRig cRig(kMeldas);
    Prepare(cRig);
    SCAMSplineCut cCut;
    cCut.cPointX = {0, 10, 0};
    cCut.cPointY = {0, 0, 0};
    cCut.dChordStep = 5;
    int iLine = 0;
    int iErrors = 0;
    EXPECT_TRUE(cCut.GenerateCode(cRig.cEngine, iLine, iErrors, nullptr));
    const std::vector<SMove> cMoves = MovesOf(cRig.TakeOutput(), cRig.cEngine.OutputRules());
    std::vector<std::pair<int, int>> cAcross;
    for (const SMove& sMove : cMoves)
        if (sMove.eKind == EMoveKind::Linear && sMove.cEnd[kAxisZ] == 0)
            cAcross.emplace_back(sMove.cEnd[kAxisX], sMove.cEnd[kAxisY]);
    ASSERT_GE(cAcross.size(), 3u);
    EXPECT_EQ(cAcross[0], std::make_pair(7500, 5000));  // s = 5 on the way out
    EXPECT_EQ(cAcross[1], std::make_pair(10000, 5000)); // the turn
    EXPECT_EQ(cAcross[2], std::make_pair(7500, -5000)); // on the way back, still on its left
}
