#include "plot/plot_recorder.h"

#include "fake_platform.h"
#include "plot_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// The drawing of a path of many batches: moves, lines and arcs, each after its colour, line
// styles, source lines, texts and axes among them, the pen asked for after every arc.
void DrawPath(TPlotRecorder& cPen, std::vector<GGLVertex>& cPens) {
    cPen.GLLineStyle(2);
    cPen.Plot().GLAxes(true, false);
    cPen.GLMove(0, 0, 0);
    for (int i = 0; i < 12000; ++i) {
        cPen.SetSourceLine(i / 3 + 1);
        cPen.GLColour(i % 7 == 0 ? 2 : 1);
        const double dX = i % 113 * 0.7, dY = i / 113 * 0.9 + std::sin(i);
        if (i % 5 == 0) {
            cPen.GLDrawArc({.dCentre1 = dX,
                            .dCentre2 = dY,
                            .dRadius = 1.5,
                            .dFrom = 7.0 * i,
                            .dTo = 7.0 * i + 200,
                            .iChords = i % 10 == 0 ? 12 : 0,
                            .iAxialFrom = 0,
                            .iAxialTo = -500});
            cPens.push_back(cPen.CurrentPosition());
        } else if (i % 97 == 0) {
            cPen.GLMove(dX, dY, 1);
        } else {
            cPen.GLDraw(dX, dY, -(i % 4));
        }
        if (i % 1500 == 0)
            cPen.Plot().GLText(0, 0, 1, 0, 0, 2, "N" + std::to_string(i));
        if (i % 2500 == 0)
            cPen.GLLineStyle(i / 2500 % 5);
    }
    cPen.SetSourceLine(0);
}

// The user interface as the check lets it in: each time the hook runs first, and then the
// plot is looked at.
class TLookingPlatform : public TFakePlatform {
public:
    void ProcessEvents() override {
        RunBeforeEvents();
        if (fnLook)
            fnLook();
    }
    std::function<void()> fnLook;
};

} // namespace

// On its thread the recorder leaves the plot as the calls made straight into it do: the same
// records, source line marks, extents to the last bit and pen, after every arc as well.
TEST(PlotRecorder, OnItsThreadRecordsWhatTheCallsWouldRecord) {
    TGLPlot cDirect;
    std::vector<GGLVertex> cDirectPens;
    {
        TPlotRecorder cPen(cDirect, false);
        DrawPath(cPen, cDirectPens);
    }
    TGLPlot cThreaded;
    std::vector<GGLVertex> cThreadedPens;
    {
        TPlotRecorder cPen(cThreaded, true);
        DrawPath(cPen, cThreadedPens);
        cPen.Plot();
    }
    EXPECT_EQ(cThreaded.GLEntities().SpelledBytes(), cDirect.GLEntities().SpelledBytes());
    const auto Bytes = [](const TMemoryStream& cStream) {
        return std::vector<std::uint8_t>(cStream.Bytes().begin(), cStream.Bytes().end());
    };
    EXPECT_EQ(Bytes(cThreaded.NonGLEntities()), Bytes(cDirect.NonGLEntities()));
    ASSERT_EQ(cThreaded.SourceLineMarks().size(), cDirect.SourceLineMarks().size());
    for (std::size_t i = 0; i < cDirect.SourceLineMarks().size(); ++i) {
        EXPECT_EQ(cThreaded.SourceLineMarks()[i].iOffset, cDirect.SourceLineMarks()[i].iOffset);
        EXPECT_EQ(cThreaded.SourceLineMarks()[i].iLine, cDirect.SourceLineMarks()[i].iLine);
    }
    ExpectSameExtents(cThreaded.View(), cDirect.View());
    ASSERT_EQ(cThreadedPens.size(), cDirectPens.size());
    for (std::size_t i = 0; i < cDirectPens.size(); ++i) {
        EXPECT_EQ(cThreadedPens[i].x, cDirectPens[i].x) << i;
        EXPECT_EQ(cThreadedPens[i].y, cDirectPens[i].y) << i;
        EXPECT_EQ(cThreadedPens[i].z, cDirectPens[i].z) << i;
    }
}

// Wherever the events are let in, the plot holds all that was drawn before, as it would with
// the calls made straight into it; once the recorder has gone, its hook is gone too (a hook
// left behind would run on a recorder that is no more).
TEST(PlotRecorder, EventsSeeThePlotAsDrawnSoFar) {
    TLookingPlatform cPlatform;
    TGLPlot cPlot;
    // The same drawing made straight into a plot of its own, alongside.
    TGLPlot cAlone;
    int iLooks = 0;
    {
        TPlotRecorder cPen(cPlot, true);
        TPlotRecorder cAlonePen(cAlone, false);
        cPlatform.fnLook = [&] {
            EXPECT_EQ(cPlot.GLEntities().Size(), cAlone.GLEntities().Size()) << "look " << iLooks;
            ++iLooks;
        };
        for (TPlotRecorder* pPen : {&cPen, &cAlonePen})
            pPen->GLMove(0, 0, 0);
        for (int i = 1; i <= 5000; ++i) {
            for (TPlotRecorder* pPen : {&cPen, &cAlonePen}) {
                pPen->GLColour(1 + i % 2);
                pPen->GLDraw(i * 0.1, std::cos(i), 0);
            }
            if (i % 500 == 0)
                Platform().ProcessEvents();
        }
    }
    EXPECT_EQ(iLooks, 10);
    cPlatform.fnLook = [&] { ++iLooks; };
    cPlatform.ProcessEvents();
    EXPECT_EQ(iLooks, 11);
}
