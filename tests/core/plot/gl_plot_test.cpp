#include "plot/gl_plot.h"

#include "fake_platform.h"
#include "plot_test_support.h"
#include "util/record_io.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using TBytes = std::vector<std::uint8_t>;
using TCalls = std::vector<std::string>;

TBytes FromHex(const std::string& sHex) {
    TBytes cBytes;
    std::istringstream cText(sHex);
    std::string sByte;
    while (cText >> sByte)
        cBytes.push_back(static_cast<std::uint8_t>(std::stoi(sByte, nullptr, 16)));
    return cBytes;
}

TCalls CallsOf(TGLPlot& cPlot, int iList) {
    TRecordingSink cSink;
    cPlot.ReplayDisplayList(iList, cSink);
    return cSink.Calls();
}

void ExpectNear(const GGLVertex& sActual, const GGLVertex& sExpected, const char* sWhat) {
    EXPECT_NEAR(sActual.x, sExpected.x, 1e-9) << sWhat;
    EXPECT_NEAR(sActual.y, sExpected.y, 1e-9) << sWhat;
    EXPECT_NEAR(sActual.z, sExpected.z, 1e-9) << sWhat;
}

class TFakeHost : public TPlotHost {
public:
    void ShowPlot() override { cEvents.push_back("show"); }
    void ResetContext() override { cEvents.push_back("reset context"); }
    void SetAutoRedraw(bool bOn) override { cEvents.push_back(bOn ? "auto on" : "auto off"); }
    void ClosePlot() override { cEvents.push_back("close"); }
    std::vector<std::string> cEvents;
};

// ---- Records ----

TEST(GLPlotRecords, RecordedListIsByteExact) {
    TGLPlot cPlot;
    cPlot.GLColour(4);
    cPlot.GLLineStyle(2);
    cPlot.GLMove(1, 2, 3);
    cPlot.GLDraw(4, 5, 6);
    cPlot.GLMarker(0.5, 0, 0, 1, 0);
    const TBytes cExpected = FromHex(
        // "C3" red
        "43 33  00 00 00 00 00 00 F0 3F  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00"
        // "LS" 2
        " 4C 53  02 00 00 00"
        // "LI" (1, 2, 3) (4, 5, 6)
        " 4C 49  00 00 00 00 00 00 F0 3F  00 00 00 00 00 00 00 40  00 00 00 00 00 00 08 40"
        "        00 00 00 00 00 00 10 40  00 00 00 00 00 00 14 40  00 00 00 00 00 00 18 40"
        // "PS" -2, then "PT" 1 point (0.5, 0, 0)
        " 50 53  00 00 00 00 00 00 00 C0"
        " 50 54  01 00 00 00  00 00 00 00 00 00 E0 3F  00 00 00 00 00 00 00 00"
        "        00 00 00 00 00 00 00 00");
    EXPECT_EQ(cPlot.GLEntities().SpelledBytes(), cExpected);
    EXPECT_EQ(cPlot.NonGLEntities().Size(), 0);
}

TEST(GLPlotRecords, ColourTable) {
    struct SCase {
        int iIndex;
        SColourRGB sColour;
    };
    const std::vector<SCase> cCases = {{0, {0, 0, 0}},        {2, {0, 1, 0}},  {5, {0.5, 0, 0.5}},
                                       {9, {0.5, 0.5, 0}},    {10, {0, 1, 0}}, {13, {0, 0, 0.5}},
                                       {15, {0.7, 0.7, 0.7}}, {16, {0, 0, 0}}, {-1, {0, 0, 0}}};
    for (const SCase& sCase : cCases) {
        TGLPlot cPlot;
        cPlot.GLColour(sCase.iIndex);
        std::ostringstream cExpected;
        cExpected << "Colour " << sCase.sColour.dRed << " " << sCase.sColour.dGreen << " "
                  << sCase.sColour.dBlue << " 1";
        EXPECT_EQ(CallsOf(cPlot, 1), TCalls{cExpected.str()}) << sCase.iIndex;
        EXPECT_EQ(cPlot.Colour().dGreen, sCase.sColour.dGreen) << sCase.iIndex;
    }
}

TEST(GLPlotRecords, AppendsAtTheEndWhereverTheStreamWasLeft) {
    TGLPlot cPlot;
    cPlot.GLDraw(1, 0, 0);
    cPlot.GLEntities().Seek(0);
    cPlot.GLDraw(2, 0, 0);
    const auto cPrimitives = PrimitivesOf(cPlot);
    ASSERT_EQ(cPrimitives.size(), 2u);
    EXPECT_EQ(cPrimitives[1].cVertices[1].x, 2);
}

// ---- Pen ----

TEST(GLPlotPen, MovesAndDraws) {
    TGLPlot cPlot;
    cPlot.SetPlaneHeight(7);
    cPlot.GLMove2(1, 2);
    cPlot.GLDraw2(3, 4);
    cPlot.GLMoveRel(1, 1, 1);
    cPlot.GLDrawRel(0, 0, -8);
    cPlot.GLLine(10, 10, 10, 20, 20, 20);
    ExpectNear(cPlot.CurrentPosition(), {4, 5, 0}, "GLLine leaves the pen");
    const auto cPrimitives = PrimitivesOf(cPlot);
    ASSERT_EQ(cPrimitives.size(), 3u);
    ExpectNear(cPrimitives[0].cVertices[0], {1, 2, 7}, "GLDraw2 from");
    ExpectNear(cPrimitives[0].cVertices[1], {3, 4, 7}, "GLDraw2 to");
    ExpectNear(cPrimitives[1].cVertices[0], {4, 5, 8}, "GLDrawRel from");
    ExpectNear(cPrimitives[1].cVertices[1], {4, 5, 0}, "GLDrawRel to");
    ExpectNear(cPrimitives[2].cVertices[1], {20, 20, 20}, "GLLine to");
}

TEST(GLPlotPen, LinesWidenTheExtentsAndSetTheLastPoint) {
    TGLPlot cPlot;
    cPlot.GLMove(1, 2, 3);
    cPlot.GLDraw(4, -5, 6);
    const SViewTransform& cView = cPlot.View();
    ExpectNear(cPlot.GLLastPoint(), {4, -5, 6}, "last point");
    ExpectNear(cView.sModelExtentsMin, {1, -5, 3}, "extents min");
    ExpectNear(cView.sModelExtentsMax, {4, 2, 6}, "extents max");
}

TEST(GLPlotPen, AnArcDrawnInOneGoRecordsWhatSingleDrawsOfItsPointsRecord) {
    // A helix in the ZX plane, from 3/4 of a turn: the axial axis Y climbs.
    const SChordArc sArc{.dCentre1 = 20000,
                         .dCentre2 = -10000,
                         .dRadius = 15000,
                         .dFrom = 200,
                         .dTo = -70,
                         .iChords = 54,
                         .iAxialFrom = 4000,
                         .iAxialTo = -2501,
                         .iFirst = 2,
                         .iSecond = 0,
                         .iAxial = 1};
    std::vector<SArcPoint> cPlanePoints;
    std::vector<GGLVertex> cPoints;
    ChordArcVertices(sArc, cPlanePoints, cPoints);
    TGLPlot cSingle;
    TGLPlot cArc;
    for (TGLPlot* pPlot : {&cSingle, &cArc}) {
        pPlot->View().SetViewAngles(30, 40); // an oblique view, so every extent differs
        pPlot->GLMove(-40, 30, 50);          // the pen's start is extreme in the model box
        pPlot->SetSourceLine(7);
    }
    for (const GGLVertex& sPoint : cPoints)
        cSingle.GLDraw(sPoint.x, sPoint.y, sPoint.z);
    cArc.GLDrawArc(sArc);

    EXPECT_EQ(cArc.GLEntities().Text(), cSingle.GLEntities().Text());
    EXPECT_EQ(cArc.GLEntities().Size(), 55 * 50);
    const SViewTransform& sSingle = cSingle.View();
    const SViewTransform& sThrough = cArc.View();
    EXPECT_EQ(sThrough.sModelExtentsMin, sSingle.sModelExtentsMin);
    EXPECT_EQ(sThrough.sModelExtentsMax, sSingle.sModelExtentsMax);
    EXPECT_EQ(sThrough.sViewPlaneExtents.dXMin, sSingle.sViewPlaneExtents.dXMin);
    EXPECT_EQ(sThrough.sViewPlaneExtents.dYMax, sSingle.sViewPlaneExtents.dYMax);
    EXPECT_EQ(sThrough.sPageExtents.dXMax, sSingle.sPageExtents.dXMax);
    EXPECT_EQ(cArc.GLLastPoint(), cPoints.back());
    EXPECT_EQ(cArc.CurrentPosition(), cPoints.back());
    // The last point is the arc's end in its plane, Z then X, with Y at its end.
    const double dEnd = -70 * std::numbers::pi / 180;
    ExpectNear(cPoints.back(),
               {(-10000 + 15000 * std::sin(dEnd)) * kPlotThousandth, -2501 * kPlotThousandth,
                (20000 + 15000 * std::cos(dEnd)) * kPlotThousandth},
               "end");
    EXPECT_EQ(cArc.DisplayListCount(), 1);
    EXPECT_EQ(cArc.SourceLineAt(0), 7);
}

// Arcs inside the frame (0, 0, -10) to (100, 100, 0), arcs across it and, every fifth, arcs
// that touch its edge x = 100 (or the like in their plane) exactly, in all three planes.
SChordArc RandomArc(std::mt19937& cRandom, int iArc) {
    const auto Between = [&](int iLow, int iHigh) {
        return std::uniform_int_distribution<int>(iLow, iHigh)(cRandom);
    };
    SChordArc sArc;
    sArc.dRadius = Between(1000, 40000);
    sArc.dCentre1 = iArc % 5 == 0 ? 100000 - sArc.dRadius : Between(-10000, 110000);
    sArc.dCentre2 = Between(-10000, 110000);
    sArc.dFrom = Between(-360, 360);
    sArc.dTo = sArc.dFrom + Between(-360, 360);
    sArc.iChords = Between(1, 72);
    sArc.iAxialFrom = Between(-12000, 2000);
    sArc.iAxialTo = iArc % 3 == 0 ? sArc.iAxialFrom : Between(-12000, 2000);
    static constexpr std::array<std::pair<int, int>, 3> cPlanes{{{0, 1}, {2, 0}, {1, 2}}};
    std::tie(sArc.iFirst, sArc.iSecond) = cPlanes[static_cast<std::size_t>(iArc % 3)];
    sArc.iAxial = static_cast<std::uint8_t>(3 - sArc.iFirst - sArc.iSecond);
    return sArc;
}

constexpr std::array<std::pair<double, double>, 2> cPlanAndOblique{{{0.0, 90.0}, {-30.0, 30.0}}};

// Two plots of the same 600 arcs after the frame: one drawn as arcs, one as single draws of
// their points; answers where each arc's records end.
std::vector<std::int64_t> DrawArcsBothWays(TGLPlot& cSingle, TGLPlot& cArc, double dAzimuth,
                                           double dElevation,
                                           const std::function<void(int)>& fnAfterArc) {
    for (TGLPlot* pPlot : {&cSingle, &cArc}) {
        pPlot->View().SetViewAngles(dAzimuth, dElevation);
        pPlot->GLMove(0, 0, -10);
        pPlot->GLDraw(100, 100, 0);
    }
    std::mt19937 cRandom(27);
    std::vector<std::int64_t> cArcEnds;
    for (int iArc = 0; iArc < 600; ++iArc) {
        const SChordArc sArc = RandomArc(cRandom, iArc);
        std::vector<SArcPoint> cPlanePoints;
        std::vector<GGLVertex> cPoints;
        ChordArcVertices(sArc, cPlanePoints, cPoints);
        for (const GGLVertex& sPoint : cPoints)
            cSingle.GLDraw(sPoint.x, sPoint.y, sPoint.z);
        cArc.GLDrawArc(sArc);
        cArcEnds.push_back(cArc.GLEntities().Size());
        fnAfterArc(iArc);
    }
    return cArcEnds;
}

// After each arc the extents and the last points are those that single draws of its points
// leave, to the last bit, in plan and in an oblique view.
TEST(GLPlotPen, ArcsDrawnInOneGoWidenTheExtentsAsSingleDrawsOfTheirPointsDo) {
    for (const auto& [dAzimuth, dElevation] : cPlanAndOblique) {
        TGLPlot cSingle;
        TGLPlot cArc;
        DrawArcsBothWays(cSingle, cArc, dAzimuth, dElevation, [&](int iArc) {
            SCOPED_TRACE(iArc);
            ExpectSameExtents(cArc.View(), cSingle.View());
            ASSERT_EQ(cArc.CurrentPosition(), cSingle.CurrentPosition());
        });
        EXPECT_EQ(cArc.GLEntities().SpelledBytes(), cSingle.GLEntities().SpelledBytes());
    }
}

// A regeneration replays the kept arcs as the recording registers them: after each arc the
// extents and the last points are those of replaying single records of its points.
TEST(GLPlotPen, RegeneratedArcsWidenTheExtentsAsTheirSingleRecordsDo) {
    for (const auto& [dAzimuth, dElevation] : cPlanAndOblique) {
        TGLPlot cSingle;
        TGLPlot cArc;
        const std::vector<std::int64_t> cArcEnds =
            DrawArcsBothWays(cSingle, cArc, dAzimuth, dElevation, [](int) {});
        cSingle.BeginRegen();
        cArc.BeginRegen();
        TNullGLEntitySink cSink;
        std::int64_t iAt = 0;
        for (std::size_t iArc = 0; iArc < cArcEnds.size(); ++iArc) {
            cSingle.RegenPart(iAt, cArcEnds[iArc], cSink);
            cArc.RegenPart(iAt, cArcEnds[iArc], cSink);
            iAt = cArcEnds[iArc];
            SCOPED_TRACE(iArc);
            ExpectSameExtents(cArc.View(), cSingle.View());
        }
    }
}

// A tool path of arcs, lines, polylines and draws; half-way a line out beyond the rest from a
// point at infinity, whose image in the plan view is not a number.
void DrawMixedPath(TGLPlot& cPlot) {
    std::mt19937 cRandom(11);
    const auto Coordinate = [&] { return std::uniform_int_distribution<int>(-90, 90)(cRandom); };
    cPlot.GLMove(0, 0, 0);
    for (int i = 0; i < 400; ++i) {
        switch (i % 5) {
        case 0:
            cPlot.GLDrawArc(RandomArc(cRandom, i));
            break;
        case 1:
            cPlot.GLLine(Coordinate(), Coordinate(), 1, Coordinate(), Coordinate(), -1);
            break;
        case 2:
            cPlot.GLArc(Coordinate(), Coordinate(), 0, 50, i % 4, i % 2 == 0);
            break;
        default:
            cPlot.GLDraw(Coordinate(), Coordinate(), Coordinate());
        }
        if (i == 200)
            cPlot.GLLine(std::numeric_limits<double>::infinity(), 1, 2, 300, 400, 500);
    }
}

// Lines on the plane z = 0 and z = -0, whose extents along z are whichever zero came first.
void DrawOnSignedZeros(TGLPlot& cPlot) {
    std::mt19937 cRandom(12);
    const auto Coordinate = [&] { return std::uniform_int_distribution<int>(-90, 90)(cRandom); };
    for (int i = 0; i < 200; ++i) {
        const double dZ = i % 3 == 1 ? -0.0 : 0.0;
        cPlot.GLLine(Coordinate(), Coordinate(), dZ, Coordinate(), Coordinate(), -dZ);
    }
}

// Parts replayed apart in rounds, each under a copy of the view as the rounds before left it,
// and merged in order give the extents and the last points of one replay to the last bit,
// whatever the parts cut and however many a round has, in plan and in an oblique view.
TEST(GLPlotPen, PartsReplayedApartMergeIntoTheExtentsOfOneReplay) {
    for (const auto& fnDraw : {DrawMixedPath, DrawOnSignedZeros})
        for (const auto& [dAzimuth, dElevation] : cPlanAndOblique) {
            TGLPlot cPlot;
            cPlot.View().SetViewAngles(dAzimuth, dElevation);
            fnDraw(cPlot);
            TNullGLEntitySink cSink;
            cPlot.GLRegen(cSink);
            const SViewTransform sOneGo = cPlot.View();
            for (const auto& [iPartBytes, iRoundParts] :
                 {std::pair<std::int64_t, int>{1, 1000}, {1, 3}, {700, 2}, {5000, 1000}}) {
                SCOPED_TRACE(iPartBytes);
                SCOPED_TRACE(iRoundParts);
                const std::int64_t iEnd = cPlot.BeginRegen();
                for (std::int64_t iAt = 0; iAt < iEnd;) {
                    struct SPart {
                        std::int64_t iBegin;
                        std::int64_t iEnd;
                        SViewTransform sView;
                    };
                    std::vector<SPart> cRound;
                    for (; iAt < iEnd && static_cast<int>(cRound.size()) < iRoundParts;) {
                        const std::int64_t iTo = cPlot.RegenPartEnd(iAt, iPartBytes);
                        cRound.push_back({iAt, iTo, cPlot.PartView()});
                        iAt = iTo;
                    }
                    for (SPart& sPart : cRound)
                        cPlot.RegenPartUnder(sPart.iBegin, sPart.iEnd, cSink, sPart.sView);
                    for (const SPart& sPart : cRound)
                        cPlot.MergeRegenPart(sPart.iBegin, sPart.iEnd, sPart.sView);
                }
                ExpectSameExtents(cPlot.View(), sOneGo);
                EXPECT_EQ(cPlot.View().bLastRegistered, sOneGo.bLastRegistered);
            }
        }
}

// Polylines of arcs, markers and texts wait for a regeneration to widen the extents.
TEST(GLPlotPen, PolylinesWidenTheExtentsOnlyWhenRegenerated) {
    TGLPlot cPlot;
    cPlot.GLMove(10, 0, 0);
    cPlot.GLArc(0, 10, 0, 10, 0, false);
    cPlot.GLMarker(-3, -3, 0, 2, 1);
    EXPECT_TRUE(cPlot.View().bExtentsEmpty);
    TNullGLEntitySink cSink;
    cPlot.GLRegen(cSink);
    ExpectNear(cPlot.View().sModelExtentsMin, {-4, -4, 0}, "extents min");
    ExpectNear(cPlot.View().sModelExtentsMax, {10, 10, 0}, "extents max");
}

// A big list is regenerated in parts between turns of the window's event loop: however the
// parts cut it (arcs going on from the run before, chains, records from a file, a dashed
// stretch), they make the calls and the extents of a regeneration in one go.
TEST(GLPlotPen, ARegenerationInPartsMakesTheCallsOfOneGo) {
    TGLPlot cPlot;
    cPlot.View().SetViewAngles(30, 40);
    cPlot.GLMove(-40, 30, 50);
    for (int i = 0; i < 3; ++i) {
        cPlot.GLColour(i + 1);
        cPlot.GLDrawArc({.dCentre1 = 20000.0 * i,
                         .dRadius = 15000,
                         .dFrom = 200,
                         .dTo = -70,
                         .iChords = 20 + i,
                         .iAxialTo = 3000 * i});
        cPlot.GLDraw(i * 7.0, 3, 0);
        cPlot.GLDraw(i * 7.0 + 2, 5, 1);
    }
    cPlot.GLLineStyle(2);
    cPlot.GLDraw(30, 30, 0);
    cPlot.GLArc(40, 20, 0, 12, 0, true);
    cPlot.GLMarker(5, 5, 0, 3, 4);
    cPlot.GLLineStyle(0);
    for (const char* pColour : {"C3", "C3"}) {
        cPlot.GLEntities().Write(pColour, 2);
        for (const double dPart : {0.2, 0.4, 0.6})
            WriteDouble(cPlot.GLEntities(), dPart);
    }
    cPlot.GLDraw(-5, -5, -5);

    TRecordingSink cOneGo;
    cPlot.GLRegen(cOneGo);
    const SViewTransform sOneGo = cPlot.View();
    for (const std::int64_t iPartBytes : {1, 60, 500}) {
        SCOPED_TRACE(iPartBytes);
        TRecordingSink cParts;
        const std::int64_t iEnd = cPlot.BeginRegen();
        int iParts = 0;
        for (std::int64_t iAt = 0; iAt < iEnd; ++iParts) {
            const std::int64_t iTo = cPlot.RegenPartEnd(iAt, iPartBytes);
            ASSERT_GT(iTo, iAt);
            cPlot.RegenPart(iAt, iTo, cParts);
            iAt = iTo;
        }
        EXPECT_GT(iParts, 3);
        EXPECT_EQ(cParts.Calls(), cOneGo.Calls());
        EXPECT_EQ(cPlot.View().sPageExtents.dXMin, sOneGo.sPageExtents.dXMin);
        EXPECT_EQ(cPlot.View().sPageExtents.dYMax, sOneGo.sPageExtents.dYMax);
        ExpectNear(cPlot.View().sModelExtentsMax, sOneGo.sModelExtentsMax, "extents max");
    }
}

// "All" regenerates and fits: extents kept from before a pan would widen the fit towards where
// the drawing was, so a regeneration measures the drawing under the present view only.
TEST(GLPlotPen, RegenerationMeasuresTheDrawingUnderThePresentView) {
    TGLPlot cPlot;
    cPlot.GLMove(0, 0, 0);
    cPlot.GLDraw(101, 20, 0);
    cPlot.View().Pan(100, 100, 300, 200);
    cPlot.View().RotateBy(30, -20);
    TNullGLEntitySink cSink;
    cPlot.GLRegen(cSink);
    cPlot.View().FitExtents();

    TGLPlot cFresh;
    cFresh.View().Pan(100, 100, 300, 200);
    cFresh.View().RotateBy(30, -20);
    cFresh.GLMove(0, 0, 0);
    cFresh.GLDraw(101, 20, 0);
    cFresh.GLRegen(cSink);
    cFresh.View().FitExtents();

    const SRect& sFitted = cPlot.View().sViewWindow;
    const SRect& sExpected = cFresh.View().sViewWindow;
    for (const auto& [dActual, dWanted] : {std::pair{sFitted.dXMin, sExpected.dXMin},
                                           {sFitted.dYMin, sExpected.dYMin},
                                           {sFitted.dXMax, sExpected.dXMax},
                                           {sFitted.dYMax, sExpected.dYMax}})
        EXPECT_NEAR(dActual, dWanted, 1e-9);
    ExpectNear(cPlot.View().sRotationCentre, cFresh.View().sRotationCentre, "rotation centre");
}

TEST(GLPlotPen, ClearStartsAfreshButKeepsTheView) {
    TFakeHost cHost;
    TGLPlot cPlot;
    cPlot.SetHost(&cHost);
    cPlot.View().SetViewAngles(30, 30);
    cPlot.SetPlaneHeight(5);
    cPlot.SetDepthFactor(0.5);
    cPlot.SetSourceLine(3);
    cPlot.GLLineStyle(2);
    cPlot.GLDraw(1, 2, 3);
    cPlot.GLClear();
    EXPECT_EQ(cPlot.GLEntities().Size(), 0);
    EXPECT_EQ(cPlot.NonGLEntities().Size(), 0);
    ExpectNear(cPlot.CurrentPosition(), {0, 0, 0}, "pen");
    EXPECT_EQ(cPlot.PlaneHeight(), 0);
    EXPECT_EQ(cPlot.LineStyle(), 0);
    EXPECT_EQ(cPlot.DepthFactor(), 1.0);
    EXPECT_TRUE(cPlot.View().bExtentsEmpty);
    EXPECT_EQ(cPlot.View().dAzimuth, 30);
    EXPECT_EQ(cPlot.DisplayListCount(), 0);
    EXPECT_FALSE(cPlot.DisplayListOpen());
    EXPECT_TRUE(cPlot.SourceLineMarks().empty());
    EXPECT_EQ(cHost.cEvents, (std::vector<std::string>{"reset context"}));
}

TEST(GLPlotPen, ClearKeepsTheListStorageUntilThePlotIsComplete) {
    TGLPlot cPlot;
    for (int i = 0; i < 10000; ++i)
        cPlot.GLDraw(i, 0, 0);
    const std::size_t iBig = cPlot.GLEntities().MemoryBytes();
    cPlot.GLClear();
    EXPECT_EQ(cPlot.GLEntities().MemoryBytes(), iBig);
    cPlot.GLDraw(1, 2, 3);
    const std::string sRecords = cPlot.GLEntities().Text();
    cPlot.ReleaseUnusedMemory();
    EXPECT_LT(cPlot.GLEntities().MemoryBytes(), 100u);
    EXPECT_EQ(cPlot.GLEntities().Text(), sRecords);
}

// ---- Arcs ----

struct SArcCase {
    const char* sName;
    GGLVertex sStart;
    GGLVertex sEnd;
    double dRadius;
    int iPlane;
    bool bClockwise;
    int iSegments;
    GGLVertex sMiddle; // the point halfway along the arc
};

class GLPlotArc : public testing::TestWithParam<SArcCase> {};

TEST_P(GLPlotArc, DrawsOnePolylineOfTwoSegmentsPerDegree) {
    const SArcCase& sCase = GetParam();
    for (const double dSign : {1.0, -1.0}) { // a negative radius draws the same arc
        TGLPlot cPlot;
        cPlot.GLMove(sCase.sStart.x, sCase.sStart.y, sCase.sStart.z);
        cPlot.GLArc(sCase.sEnd.x, sCase.sEnd.y, sCase.sEnd.z, dSign * sCase.dRadius, sCase.iPlane,
                    sCase.bClockwise);
        ExpectNear(cPlot.CurrentPosition(), sCase.sEnd, "pen at the end");
        const auto cPrimitives = PrimitivesOf(cPlot);
        ASSERT_EQ(cPrimitives.size(), 1u);
        EXPECT_EQ(cPrimitives[0].ePrimitive, EPrimitive::LineStrip);
        const auto& cPoints = cPrimitives[0].cVertices;
        ASSERT_EQ(static_cast<int>(cPoints.size()), sCase.iSegments + 1);
        ExpectNear(cPoints.front(), sCase.sStart, "first point");
        ExpectNear(cPoints.back(), sCase.sEnd, "last point");
        ExpectNear(cPoints[cPoints.size() / 2], sCase.sMiddle, "middle point");
    }
}

const double dHalfRoot2 = std::sqrt(0.5);
const double dDeg04 = 0.4 * std::numbers::pi / 180;
const double dDeg17 = 1.7 * std::numbers::pi / 180;

INSTANTIATE_TEST_SUITE_P(
    Cases, GLPlotArc,
    testing::Values(
        SArcCase{"QuarterXY",
                 {10, 0, 0},
                 {0, 10, 0},
                 10,
                 0,
                 false,
                 180,
                 {10 * dHalfRoot2, 10 * dHalfRoot2, 0}},
        SArcCase{"QuarterXYClockwise",
                 {0, 10, 0},
                 {10, 0, 0},
                 10,
                 0,
                 true,
                 180,
                 {10 * dHalfRoot2, 10 * dHalfRoot2, 0}},
        // Its angles come out a rounding error short of 90 degrees.
        SArcCase{"QuarterAboutAnOffCentre",
                 {12.3 + 3.7, 45.6, 0},
                 {12.3, 45.6 + 3.7, 0},
                 3.7,
                 0,
                 false,
                 180,
                 {12.3 + 3.7 * dHalfRoot2, 45.6 + 3.7 * dHalfRoot2, 0}},
        SArcCase{"Helix", {1, 0, 0}, {0, 1, 10}, 1, 0, false, 180, {dHalfRoot2, dHalfRoot2, 5}},
        SArcCase{"QuarterYZ", {0, 1, 0}, {0, 0, 1}, 1, 1, false, 180, {0, dHalfRoot2, dHalfRoot2}},
        SArcCase{"QuarterYZClockwise",
                 {0, 1, 0},
                 {0, 0, 1},
                 1,
                 1,
                 true,
                 180,
                 {0, 1 - dHalfRoot2, 1 - dHalfRoot2}},
        SArcCase{"QuarterXZ", {1, 0, 0}, {0, 0, 1}, 1, 2, false, 180, {dHalfRoot2, 0, dHalfRoot2}},
        SArcCase{
            "QuarterZX", {-1, 0, 0}, {0, 0, 1}, 1, 3, false, 180, {-dHalfRoot2, 0, dHalfRoot2}},
        SArcCase{"SweepOfALittleUnderOneDegree",
                 {100, 0, 0},
                 {100 * std::cos(dDeg04), 100 * std::sin(dDeg04), 0},
                 100,
                 0,
                 false,
                 1,
                 {100 * std::cos(dDeg04), 100 * std::sin(dDeg04), 0}},
        // Whole degrees are counted before they are doubled.
        SArcCase{"SweepOfOneDegreeAndMore",
                 {100, 0, 0},
                 {100 * std::cos(dDeg17), 100 * std::sin(dDeg17), 0},
                 100,
                 0,
                 false,
                 2,
                 {100 * std::cos(dDeg17 / 2), 100 * std::sin(dDeg17 / 2), 0}}),
    [](const testing::TestParamInfo<SArcCase>& cInfo) { return cInfo.param.sName; });

TEST(GLPlotArcEdges, CoincidingEndsGiveATwoPointPolylineThere) {
    TGLPlot cPlot;
    cPlot.GLMove(3, 4, 5);
    cPlot.GLArc(3, 4, 5, 2, 0, true);
    const auto cPrimitives = PrimitivesOf(cPlot);
    ASSERT_EQ(cPrimitives.size(), 1u);
    ASSERT_EQ(cPrimitives[0].cVertices.size(), 2u);
    for (const GGLVertex& sPoint : cPrimitives[0].cVertices)
        ExpectNear(sPoint, {3, 4, 5}, "point");
}

TEST(GLPlotArcEdges, RadiusUnderHalfTheChordDrawsAHalfCircleAboutTheMidpoint) {
    TGLPlot cPlot;
    cPlot.GLArc(10, 0, 0, 2, 0, true);
    ExpectNear(cPlot.CurrentPosition(), {10, 0, 0}, "pen at the end");
    const auto cPrimitives = PrimitivesOf(cPlot);
    ASSERT_EQ(cPrimitives.size(), 1u);
    const auto& cPoints = cPrimitives[0].cVertices;
    ASSERT_EQ(cPoints.size(), 361u);
    ExpectNear(cPoints.front(), {3, 0, 0}, "first point");
    ExpectNear(cPoints[180], {5, 2, 0}, "middle point");
    ExpectNear(cPoints.back(), {7, 0, 0}, "last point");
}

TEST(GLPlotArcEdges, UnknownPlaneOnlyMoves) {
    for (const int iPlane : {-1, 4}) {
        TGLPlot cPlot;
        cPlot.GLArc(1, 2, 3, 5, iPlane, false);
        EXPECT_EQ(cPlot.GLEntities().Size(), 0);
        ExpectNear(cPlot.CurrentPosition(), {1, 2, 3}, "pen");
    }
}

// ---- Markers ----

using TGridLine = std::vector<std::pair<int, int>>;

// The polylines of a marker of size 2 at the origin, in grid units.
std::vector<TGridLine> MarkerLines(int iType) {
    TGLPlot cPlot;
    cPlot.GLMarker(0, 0, 0, 2, iType);
    std::vector<TGridLine> cLines;
    for (const auto& sPrimitive : PrimitivesOf(cPlot)) {
        EXPECT_EQ(sPrimitive.ePrimitive, EPrimitive::LineStrip);
        TGridLine& cLine = cLines.emplace_back();
        for (const GGLVertex& sPoint : sPrimitive.cVertices) {
            EXPECT_EQ(sPoint.z, 0);
            cLine.emplace_back(static_cast<int>(sPoint.x), static_cast<int>(sPoint.y));
        }
    }
    return cLines;
}

TEST(GLPlotMarker, Shapes) {
    const std::vector<std::pair<int, std::vector<TGridLine>>> cShapes = {
        {1, {{{1, 0}, {-1, 0}}, {{0, -1}, {0, 1}}}},
        {2, {{{1, 1}, {-1, -1}}, {{1, -1}, {-1, 1}}}},
        {3, {{{0, 1}, {0, 0}, {1, -1}}, {{-1, -1}, {0, 0}}}},
        {4, {{{0, -1}, {-1, 1}, {1, 1}, {0, -1}, {0, 0}}}},
        {5, {{{0, -1}, {-1, 0}, {0, 1}, {1, 0}, {0, -1}, {0, 0}}}},
        {6, {{{1, 1}, {-1, 1}, {-1, -1}, {1, -1}, {1, 1}, {0, 0}}}},
        {7, {{{0, -1}, {0, 0}, {1, 1}}, {{-1, 1}, {0, 0}}}},
    };
    for (const auto& [iType, cLines] : cShapes)
        EXPECT_EQ(MarkerLines(iType), cLines) << iType;
}

TEST(GLPlotMarker, TypesBeyondSevenRepeatTheShapes) {
    const std::vector<std::pair<int, int>> cCases = {{9, 2},  {8, 1},  {14, 7},
                                                     {15, 1}, {-1, 6}, {-6, 1}};
    for (const auto& [iType, iShape] : cCases)
        EXPECT_EQ(MarkerLines(iType), MarkerLines(iShape)) << iType;
}

TEST(GLPlotMarker, TypeZeroIsATwoPixelDot) {
    TGLPlot cPlot;
    cPlot.GLMarker(1, 2, 3, 10, 0);
    ExpectNear(cPlot.CurrentPosition(), {1, 2, 3}, "pen");
    EXPECT_EQ(CallsOf(cPlot, 1), (TCalls{"PointSize 2", "Begin Points", "Vertex 1 2 3", "End"}));
}

TEST(GLPlotMarker, DrawsSolidAndRestoresADashedStyle) {
    TGLPlot cPlot;
    cPlot.GLLineStyle(3);
    cPlot.GLMarker(0, 0, 0, 2, 2);
    const TCalls cCalls = CallsOf(cPlot, 1);
    ASSERT_EQ(cCalls.size(), 11u);
    EXPECT_EQ(cCalls[1], "NoStipple");
    EXPECT_EQ(cCalls.back(), cCalls.front());
    EXPECT_EQ(cPlot.LineStyle(), 3);
}

// ---- Text ----

struct STextCase {
    int iPlane;
    double dAngle;
    GGLVertex sFirstDraw; // the end of the first stroke of "A" at height 10
};

TEST(GLPlotText, WritesAlongThePlaneAndTurnsByTheAngle) {
    const std::vector<STextCase> cCases = {
        {0, 0, {3.2, 8.4, 0}}, {1, 0, {0, 3.2, 8.4}},   {2, 0, {3.2, 0, 8.4}},
        {3, 0, {8.4, 0, 3.2}}, {0, 90, {-8.4, 3.2, 0}}, {7, 0, {3.2, 8.4, 0}},
    };
    for (const STextCase& sCase : cCases) {
        TGLPlot cPlot;
        cPlot.GLText(sCase.iPlane, 0, 0, 0, sCase.dAngle, 10, "A");
        const auto cPrimitives = PrimitivesOf(cPlot);
        ASSERT_EQ(cPrimitives.size(), 2u);
        ExpectNear(cPrimitives[0].cVertices[1], sCase.sFirstDraw, "first stroke");
    }
}

TEST(GLPlotText, StrokesFromTheOffsetPenAndLeavesItAtTheEnd) {
    TGLPlot cPlot;
    cPlot.GLLineStyle(4);
    cPlot.GLMove(100, 50, 0);
    cPlot.GLText(0, 1, 2, 3, 0, 10, "A");
    EXPECT_EQ(cPlot.LineStyle(), 0);
    ExpectNear(cPlot.CurrentPosition(), {109.8, 52, 3}, "pen");
    const auto cPrimitives = PrimitivesOf(cPlot);
    ASSERT_EQ(cPrimitives.size(), 2u);
    const std::vector<std::vector<GGLVertex>> cExpected = {
        {{101, 52, 3}, {104.2, 60.4, 3}, {107.4, 52, 3}},
        {{102.2, 54.8, 3}, {106.2, 54.8, 3}},
    };
    for (std::size_t i = 0; i < cExpected.size(); ++i) {
        ASSERT_EQ(cPrimitives[i].cVertices.size(), cExpected[i].size());
        for (std::size_t j = 0; j < cExpected[i].size(); ++j)
            ExpectNear(cPrimitives[i].cVertices[j], cExpected[i][j], "stroke point");
    }
    EXPECT_EQ(CallsOf(cPlot, 1)[1], "NoStipple");
}

// A comment of megabytes as a label would take gigabytes of strokes: the text is cut at 200
// characters and marked, in the records the window and the SVG both draw from.
TEST(GLPlotText, CutsALongTextAndMarksTheCut) {
    const std::string sKept(200, 'W');
    TGLPlot cLong;
    cLong.GLText(0, 0, 0, 0, 0, 10, sKept + std::string(100000, 'W'));
    TGLPlot cCut;
    cCut.GLText(0, 0, 0, 0, 0, 10, sKept + "...");
    EXPECT_EQ(cLong.GLEntities().Text(), cCut.GLEntities().Text());
    TGLPlot cWhole;
    cWhole.GLText(0, 0, 0, 0, 0, 10, sKept);
    EXPECT_NE(cWhole.GLEntities().Text(), cCut.GLEntities().Text());
}

// ---- Display lists and the host ----

TEST(GLPlotDisplayLists, EachBatchBetweenClosesIsOneList) {
    TGLPlot cPlot;
    cPlot.GLDraw(1, 0, 0);
    cPlot.GLLineStyle(1);
    EXPECT_EQ(cPlot.DisplayListCount(), 1);
    EXPECT_TRUE(cPlot.DisplayListOpen());
    cPlot.CloseDisplayList();
    cPlot.GLColour(1);
    EXPECT_EQ(cPlot.DisplayListCount(), 2);
    EXPECT_EQ(cPlot.DisplayListRange(1), (std::pair<std::int64_t, std::int64_t>{0, 56}));
    EXPECT_EQ(CallsOf(cPlot, 1).back(), "Stipple 50 1111");
    EXPECT_EQ(CallsOf(cPlot, 2), TCalls{"Colour 0 0 1 1"});
    EXPECT_EQ(cPlot.DisplayListRange(3), (std::pair<std::int64_t, std::int64_t>{0, 0}));
    EXPECT_EQ(cPlot.DisplayListRange(0), (std::pair<std::int64_t, std::int64_t>{0, 0}));

    TRecordingSink cSink;
    EXPECT_EQ(cPlot.GLRegen(cSink), EReplayEnd::EndOfList);
    EXPECT_EQ(cSink.Calls().size(), 4u + 4u + 1u + 1u); // defaults, line, style, colour
    EXPECT_EQ(cPlot.DisplayListCount(), 1);
    EXPECT_FALSE(cPlot.DisplayListOpen());
    EXPECT_EQ(CallsOf(cPlot, 1), cSink.Calls());
    cPlot.GLDraw(2, 0, 0);
    EXPECT_EQ(cPlot.DisplayListCount(), 2);
    EXPECT_EQ(cPlot.DisplayListRange(2).second - cPlot.DisplayListRange(2).first, 50);
}

TEST(GLPlotHost, WindowEffectsGoToTheHost) {
    TFakePlatform cPlatform;
    TFakeHost cHost;
    TGLPlot cPlot;
    cPlot.Show();
    cPlot.SetAutoRedraw(true); // without a host nothing happens
    cPlot.SetHost(&cHost);
    cPlot.Show();
    cPlot.SetAutoRedraw(false);
    cPlot.GLEntities().Write("XX", 2);
    TNullGLEntitySink cSink;
    cPlatform.cAnswers = {EMsgAnswer::Ok, EMsgAnswer::Cancel};
    EXPECT_EQ(cPlot.GLRegen(cSink), EReplayEnd::Skipped);
    EXPECT_EQ(cPlot.GLRegen(cSink), EReplayEnd::Cancelled);
    EXPECT_EQ(cHost.cEvents, (std::vector<std::string>{"show", "auto off", "close"}));
}

// ---- Source lines ----

TEST(GLPlotSourceLines, OneMarkWhereTheLineChanges) {
    TGLPlot cPlot;
    cPlot.GLDraw(1, 0, 0); // before any line: no mark
    cPlot.SetSourceLine(5);
    cPlot.GLDraw(2, 0, 0);
    cPlot.GLColour(1);
    cPlot.SetSourceLine(5);
    cPlot.GLDraw(3, 0, 0);
    cPlot.SetSourceLine(7);
    cPlot.GLMove(0, 0, 0); // records nothing, so marks nothing
    cPlot.SetSourceLine(9);
    cPlot.GLDraw(4, 0, 0);
    ASSERT_EQ(cPlot.SourceLineMarks().size(), 2u);
    EXPECT_EQ(cPlot.SourceLineMarks()[0].iOffset, 50);
    EXPECT_EQ(cPlot.SourceLineMarks()[1].iOffset, 176);
    const std::vector<std::pair<std::int64_t, int>> cLookups = {
        {0, 0}, {49, 0}, {50, 5}, {100, 5}, {126, 5}, {175, 5}, {176, 9}, {1000, 9}};
    for (const auto& [iOffset, iLine] : cLookups)
        EXPECT_EQ(cPlot.SourceLineAt(iOffset), iLine) << iOffset;
}

} // namespace
