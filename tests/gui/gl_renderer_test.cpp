// The plot's renderer under Xvfb with Mesa's OpenGL: its vertex buffers must draw, pixel for
// pixel, what the same records draw in immediate mode, however its chunks cut the plot.
#include "fake_platform.h"
#include "plot/gl_renderer.h"
#include "plot/gl_vyra.h"
#include "plot/plot_view_widget.h"
#include "plot_test_support.h"
#include "util/record_io.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions_2_1>
#include <QOpenGLVersionFunctionsFactory>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <vector>

namespace {

// The records straight into OpenGL's immediate mode, as the reference picture.
class TImmediateSink final : public TGLEntitySink {
public:
    explicit TImmediateSink(QOpenGLFunctions_2_1& cFunctions) : cGL(cFunctions) {}

    void BeginPrimitive(EPrimitive ePrimitive) override {
        static constexpr GLenum aModes[] = {GL_LINES, GL_LINE_STRIP, GL_POINTS, GL_TRIANGLES,
                                            GL_TRIANGLE_STRIP};
        cGL.glBegin(aModes[static_cast<int>(ePrimitive)]);
    }
    void SetNormal(const GGLVertex& sNormal) override {
        cGL.glNormal3d(sNormal.x, sNormal.y, sNormal.z);
    }
    void AddVertex(const GGLVertex& sVertex) override {
        cGL.glVertex3d(sVertex.x, sVertex.y, sVertex.z);
    }
    void EndPrimitive() override { cGL.glEnd(); }
    void SetColour(double dRed, double dGreen, double dBlue, double dAlpha) override {
        cGL.glColor4d(dRed, dGreen, dBlue, dAlpha);
    }
    void SetLineWidth(double dPixels) override { cGL.glLineWidth(static_cast<GLfloat>(dPixels)); }
    void EnableLineStipple(int iFactor, std::uint16_t iPattern) override {
        cGL.glLineStipple(std::clamp(iFactor, 1, 256), iPattern);
        cGL.glEnable(GL_LINE_STIPPLE);
    }
    void DisableLineStipple() override { cGL.glDisable(GL_LINE_STIPPLE); }
    void SetPointSize(double dPixels) override { cGL.glPointSize(static_cast<GLfloat>(dPixels)); }
    void SetSmoothShading(bool bSmooth) override {
        cGL.glShadeModel(bSmooth ? GL_SMOOTH : GL_FLAT);
    }
    void SetCulling(bool bOn) override {
        if (bOn)
            cGL.glEnable(GL_CULL_FACE);
        else
            cGL.glDisable(GL_CULL_FACE);
    }
    void SetFrontFace(bool bCounterClockwise) override {
        cGL.glFrontFace(bCounterClockwise ? GL_CCW : GL_CW);
    }
    void SetPolygonMode(EPolygonFace eFace, EPolygonMode eMode) override {
        static constexpr GLenum aModes[] = {GL_FILL, GL_LINE, GL_POINT};
        cGL.glPolygonMode(eFace == EPolygonFace::Front ? GL_FRONT : GL_BACK,
                          aModes[static_cast<int>(eMode)]);
    }

private:
    QOpenGLFunctions_2_1& cGL;
};

class GLRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        cWindow.resize(800, 600);
        cWindow.ShowPlot();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&cWindow));
        Plot().GLAxes(false, true);
    }

    TGLPlot& Plot() { return cWindow.Plot(); }
    TPlotViewWidget& Surface() { return *cWindow.PlotView(); }

    // One frame in the surface's framebuffer, drawn by fnDraw, read back.
    QImage Frame(const std::function<void(QOpenGLFunctions_2_1&)>& fnDraw) {
        Surface().makeCurrent();
        auto* pGL = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(Surface().context());
        const QSize cSize = Surface().size() * Surface().devicePixelRatioF();
        BeginPlotFrame(*pGL, MakePlotFrame(Plot().View(), Plot().DepthFactor(), cSize.height()));
        fnDraw(*pGL);
        pGL->glFinish();
        QImage cImage(cSize, QImage::Format_RGBA8888);
        pGL->glReadPixels(0, 0, cSize.width(), cSize.height(), GL_RGBA, GL_UNSIGNED_BYTE,
                          cImage.bits());
        Surface().doneCurrent();
        return cImage;
    }

    void Record(const char* pCode, std::initializer_list<double> cValues) {
        Plot().GLEntities().Write(pCode, 2);
        for (const double dValue : cValues)
            WriteDouble(Plot().GLEntities(), dValue);
    }
    void RecordInt(const char* pCode, int iValue) {
        Plot().GLEntities().Write(pCode, 2);
        WriteInt32(Plot().GLEntities(), iValue);
    }
    void RecordFlag(const char* pCode, bool bValue) {
        Plot().GLEntities().Write(pCode, 2);
        WriteFlag(Plot().GLEntities(), bValue);
    }
    void RecordItems(const char* pCode, int iCount, std::initializer_list<double> cValues) {
        Plot().GLEntities().Write(pCode, 2);
        WriteInt32(Plot().GLEntities(), iCount);
        for (const double dValue : cValues)
            WriteDouble(Plot().GLEntities(), dValue);
    }

    // Something of every record, in three lists: a path of colour changes, every line style on
    // segments and arcs (a dashed arc after dashed segments keeps its pattern along the arc),
    // markers, stroke text, then each code the drawing operations never write.
    void DrawEveryKindOfRecord() {
        Plot().GLMove(10, 130, 0);
        for (int i = 0; i < 60; ++i) {
            Plot().GLColour(i / 7 % 3 + 1);
            Plot().GLDraw(10 + i * 2.5, 130 + 6 * std::sin(i * 0.4), -i * 0.1);
        }
        for (int iStyle = 0; iStyle <= 4; ++iStyle) {
            Plot().GLColour(iStyle + 4);
            Plot().GLLineStyle(iStyle);
            const double dY = 10 + iStyle * 9;
            Plot().GLMove(10, dY, 0);
            Plot().GLDraw(40, dY + 2, 0);
            Plot().GLDraw(70, dY, 3);
            Plot().GLArc(100, dY, 0, 16, 0, iStyle % 2 == 0);
        }
        Plot().CloseDisplayList();
        for (int iType = 0; iType <= 8; ++iType) {
            Plot().GLLineStyle(iType % 3);
            Plot().GLMarker(10 + iType * 12, 70, 0, 7, iType);
        }
        Plot().GLColour(9);
        Plot().GLText(0, 5, 95, 0, 20, 6, "Plot 1.0");
        Plot().CloseDisplayList();

        Plot().GLColour(1); // opens the third list, which the records below join

        Record("LW", {0.8});
        Record("C3", {0.3, 0.6, 0.9});
        Record("LI", {130, 10, 0, 160, 40, 0});
        Record("LI", {160, 40, 0, 190, 10, 0});
        Record("LW", {0.2});
        Record("PS", {1.5});
        Record("C4", {0.7, 0.2, 0.1, 0.5});
        RecordItems("PT", 3, {130, 50, 0, 140, 50, 0, 150, 52, 0});
        Record("PS", {-4});
        RecordItems("PT", 2, {160, 50, 0, 170, 55, 0});
        Record("C3", {0.1, 0.8, 0.4});
        Record("TR", {130, 60, 0, 160, 60, 0, 145, 80, 0});
        Plot().GLEntities().Write("SS", 2);
        RecordItems("TC", 4, {165, 60, 0, 1, 0, 0, 190, 60, 0, 0, 1, 0,
                              165, 80, 0, 0, 0, 1, 190, 80, 0, 1, 1, 0});
        // Smooth shading: a segment that goes on from the last one in another colour.
        Record("C3", {1, 0, 0});
        Record("LI", {130, 90, 0, 150, 100, 0});
        Record("C3", {0, 0, 1});
        Record("LI", {150, 100, 0, 170, 90, 0});
        Plot().GLEntities().Write("SF", 2);
        RecordFlag("CU", true);
        RecordFlag("FF", false);
        RecordInt("FM", 1);
        RecordInt("BM", 2);
        Record("C3", {0.5, 0, 0.5});
        Record("TR", {130, 110, 0, 145, 125, 0, 160, 110, 0});
        Record("TR", {165, 110, 0, 190, 110, 0, 178, 125, 0});
        RecordItems("TS", 4, {130, 135, 0, 150, 135, 0, 130, 150, 0, 150, 150, 0});
        Record("Tn", {155, 135, 0, 175, 135, 0, 165, 150, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1});
        RecordFlag("CU", false);
        RecordInt("FM", 0);
        RecordInt("BM", 0);
        RecordItems("TN", 3, {180, 135, 0, 0, 0, 1, 200, 135, 0, 0, 0, 1, 190, 150, 0, 0, 0, 1});
        RecordItems("TA", 3, {180, 155, 0, 0, 0,   1,   1, 0, 0, 200, 155, 0, 0, 0,
                              1,   0,   1, 0, 190, 170, 0, 0, 0, 1,   0,   0, 1});
        RecordInt("LS", 3);
        Record("C3", {0, 0, 0});
        RecordItems("PL", 4, {130, 175, 0, 150, 185, 0, 170, 175, 0, 190, 185, 0});
        Record("LI", {130, 190, 0, 190, 190, 0});
        Record("LI", {190, 190, 0, 190, 160, 5});
    }

    // The renderer's frames and the immediate ones of what it compiled, in three views.
    void ExpectSamePictures(TGLRenderer& cRenderer,
                            const std::function<void(TGLEntitySink&)>& fnReplay,
                            const char* pWhat) {
        const struct {
            double dAzimuth;
            double dElevation;
        } aViews[] = {{0, 90}, {-30, 30}, {30, -30}};
        for (const auto& sView : aViews) {
            Plot().View().SetViewAngles(sView.dAzimuth, sView.dElevation);
            const QImage cBuffers = Frame([&](QOpenGLFunctions_2_1&) { cRenderer.DrawLists(); });
            const QImage cImmediate = Frame([&](QOpenGLFunctions_2_1& cGL) {
                TImmediateSink cSink(cGL);
                fnReplay(cSink);
            });
            EXPECT_TRUE(cBuffers == cImmediate)
                << pWhat << ", view " << sView.dAzimuth << "/" << sView.dElevation;
        }
    }

    TFakePlatform cPlatform;
    TGLVyra cWindow;
};

} // namespace

// With buffers whose store is the chunk itself too, where the OpenGL implementation allows it
// (Mesa's software renderer does).
TEST_F(GLRendererTest, BuffersDrawWhatImmediateModeDrawsWhereverChunksEnd) {
    for (const bool bInPlace : {false, true})
        for (const std::size_t iChunk :
             {std::size_t{2}, std::size_t{3}, std::size_t{7}, TGLRenderer::kChunkVertices}) {
            SCOPED_TRACE(iChunk);
            SCOPED_TRACE(bInPlace);
            Plot().GLClear();
            DrawEveryKindOfRecord();
            Plot().CloseDisplayList();
            Plot().View().FitExtents();
            Surface().makeCurrent();
            auto* pGL =
                QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(Surface().context());
            TGLRenderer cRenderer(pGL, iChunk, bInPlace);
            cRenderer.CompileNewLists(Plot());
            Surface().doneCurrent();
            ASSERT_EQ(cRenderer.CompiledListCount(), 3);
            ExpectSamePictures(
                cRenderer,
                [&](TGLEntitySink& cSink) {
                    for (int iList = 1; iList <= Plot().DisplayListCount(); ++iList)
                        Plot().ReplayDisplayList(iList, cSink);
                },
                "appended lists");

            Surface().makeCurrent();
            cRenderer.DeleteLists();
            cRenderer.BeginList();
            Plot().GLRegen(cRenderer);
            cRenderer.EndList();
            Surface().doneCurrent();
            ASSERT_EQ(cRenderer.CompiledListCount(), 1);
            ExpectSamePictures(
                cRenderer, [&](TGLEntitySink& cSink) { Plot().ReplayDisplayList(1, cSink); },
                "regeneration");
            Surface().makeCurrent();
            cRenderer.DeleteLists();
            Surface().doneCurrent();
        }
}

TEST_F(GLRendererTest, WindowShowsTheSamePictureAfterAViewChangeAndBackAndAfterRegen) {
    DrawEveryKindOfRecord();
    const auto Grab = [&] { return Surface().grabFramebuffer(); };
    const QImage cFirst = Grab();
    Plot().View().SetViewAngles(-30, 30);
    Surface().Redraw();
    EXPECT_FALSE(Grab() == cFirst);
    Plot().View().SetViewAngles(0, 90);
    Surface().Redraw();
    EXPECT_TRUE(Grab() == cFirst);

    cWindow.Regen();
    const QImage cRegenerated = Grab();
    cWindow.Regen();
    EXPECT_TRUE(Grab() == cRegenerated);
}

TEST_F(GLRendererTest, ListsHoldFewBytesPerSegment) {
    // A tool path goes on from point to point; separate segments and a dashed path do not.
    const struct {
        int iStyle;
        bool bChained;
        double dMaxBytes;
    } aCases[] = {{0, true, 17}, {0, false, 41}, {2, true, 33}};
    constexpr int kSegments = 20000;
    for (const auto& sCase : aCases) {
        SCOPED_TRACE(sCase.iStyle);
        SCOPED_TRACE(sCase.bChained);
        Plot().GLClear();
        Plot().GLLineStyle(sCase.iStyle);
        Plot().GLMove(0, 0, 0);
        for (int i = 0; i < kSegments; ++i) {
            Plot().GLColour(i / 100 % 2 + 1);
            const double dX = i % 200, dY = i / 200;
            if (sCase.bChained)
                Plot().GLDraw(dX, dY, 0);
            else
                Plot().GLLine(dX, dY, 0, dX + 0.5, dY + 0.5, 0);
        }
        Surface().grabFramebuffer();
        EXPECT_LE(double(Surface().CompiledListBytes()) / kSegments, sCase.dMaxBytes);
    }
}

// A big plot is regenerated in parts between turns of the event loop and its picture drawn a
// part a paint: the window ends on the picture of doing both in one go, a view change on the way
// starts them again under the new view, and a new plot on the way ends them. The end of a
// regeneration is told once, the end of one that gave way to another not at all.
TEST_F(GLRendererTest, RegenerationAndDrawingInPartsEndOnThePictureOfOneGo) {
    DrawEveryKindOfRecord();
    Plot().GLMove(0, 0, 0);
    for (int i = 0; i < 3000; ++i) {
        Plot().GLColour(i / 10 % 2 + 1);
        Plot().GLDraw(i % 97 * 0.9, i / 97 * 1.3, i % 5);
    }
    const auto Grab = [&] { return Surface().grabFramebuffer(); };
    // The regeneration's pixel lengths are those of the view it starts under.
    const SViewTransform sStart = Plot().View();
    const auto StartView = [&](double dAzimuth) {
        Plot().View().SetState(sStart);
        Plot().View().SetViewAngles(dAzimuth, 60);
    };
    const auto FitInOneGo = [&](double dAzimuth) {
        StartView(dAzimuth);
        cWindow.FitAll();
        EXPECT_FALSE(Surface().Regenerating());
        return Grab();
    };
    const QImage cFitted = FitInOneGo(0);
    const QImage cTurnedFitted = FitInOneGo(-40);
    // Small parts: some 20 records, 50 vertices.
    Surface().SetRegenerationPace(1000, 0);
    Surface().SetDrawingPart(50);
    const auto TurnsUntilShown = [&] {
        int iTurns = 0;
        for (; !Surface().PathShown() && iTurns < 100000; ++iTurns)
            QCoreApplication::processEvents();
        return iTurns;
    };
    const auto StartFit = [&] {
        StartView(0);
        cWindow.FitAll();
        EXPECT_TRUE(Surface().Regenerating());
    };

    QSignalSpy cRegenerated(&Surface(), &TPlotViewWidget::Regenerated);
    StartFit();
    EXPECT_GT(TurnsUntilShown(), 20);
    EXPECT_TRUE(Grab() == cFitted);
    EXPECT_EQ(cRegenerated.count(), 1);

    // The view turned while the regeneration runs, and again while the picture is drawn.
    StartFit();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    ASSERT_TRUE(Surface().Regenerating());
    StartView(-40);
    for (int i = 0; i < 100000 && Surface().Regenerating(); ++i)
        QCoreApplication::processEvents();
    EXPECT_FALSE(Grab() == cTurnedFitted); // a part of the picture only
    EXPECT_EQ(cRegenerated.count(), 2);
    ASSERT_FALSE(Surface().PathShown());
    const SViewTransform sFitted = Plot().View();
    Plot().View().ZoomBy(2);
    Surface().Redraw();
    QCoreApplication::processEvents();
    Plot().View().SetState(sFitted);
    Surface().Redraw();
    TurnsUntilShown();
    EXPECT_TRUE(Grab() == cTurnedFitted);

    // A new plot on the way: no fit of the plot that went.
    StartFit();
    const SViewTransform sBefore = Plot().View();
    Plot().GLClear();
    EXPECT_FALSE(Surface().Regenerating());
    TurnsUntilShown();
    EXPECT_EQ(cRegenerated.count(), 2);
    EXPECT_EQ(Plot().View().sViewWindow.dXMin, sBefore.sViewWindow.dXMin);
    EXPECT_EQ(Plot().View().sViewWindow.dXMax, sBefore.sViewWindow.dXMax);
}

// A plot of its own records only, which is regenerated on several threads: chains and arcs
// whose colour and dashes change along them, polylines, markers and text. Compiled in parts on
// threads, in rounds of many parts, it ends on the picture and the extents of one go on this
// thread, in the fitted view and turned.
TEST_F(GLRendererTest, RegenerationOnThreadsEndsOnThePictureAndExtentsOfOneGo) {
    Plot().GLMove(0, 0, 0);
    for (int i = 0; i < 1500; ++i) {
        if (i % 37 == 0)
            Plot().GLLineStyle(i / 37 % 5);
        Plot().GLColour(i / 11 % 4 + 1);
        const double dX = i % 97 * 0.9, dY = i / 97 * 1.3;
        if (i % 9 == 0)
            Plot().GLDrawArc({.dCentre1 = dX * 1000,
                              .dCentre2 = dY * 1000,
                              .dRadius = 2000,
                              .dFrom = 10.0 * i,
                              .dTo = 10.0 * i + 270,
                              .iChords = 20,
                              .iAxialFrom = 0,
                              .iAxialTo = -2000});
        else
            Plot().GLDraw(dX, dY + std::sin(i), i % 5);
        if (i % 250 == 0) {
            Plot().GLArc(dX + 5, dY, 0, 4, i % 4, i % 2 == 0);
            Plot().GLMarker(dX, dY, 0, 2, i % 8);
            Plot().GLText(0, 1, 1, 0, 0, 3, "P");
        }
    }
    ASSERT_TRUE(Plot().RegeneratesOnThreads());
    const SViewTransform sStart = Plot().View();
    struct SResult {
        QImage cFitted;
        QImage cTurned;
        SViewTransform sView;
    };
    const auto Regenerate = [&](int iThreads, std::int64_t iPartBytes, int iTurnMs) {
        Surface().SetRegenerationThreads(iThreads);
        Surface().SetRegenerationPace(iPartBytes, iTurnMs);
        Plot().View().SetState(sStart);
        Plot().View().SetViewAngles(-20, 50);
        cWindow.FitAll();
        int iTurns = 0;
        for (; !Surface().PathShown() && iTurns < 100000; ++iTurns)
            QCoreApplication::processEvents();
        SResult sResult{Surface().grabFramebuffer(), {}, Plot().View()};
        Plot().View().SetViewAngles(30, 20);
        Surface().Redraw();
        sResult.cTurned = Surface().grabFramebuffer();
        return std::pair{sResult, iTurns};
    };
    const SResult sOneGo = Regenerate(1, std::int64_t{1} << 30, 1000000).first;
    // A turn of 0 ms takes one round; a long one compiles each round while the one before is
    // appended.
    const struct {
        int iThreads;
        std::int64_t iPartBytes;
        int iTurnMs;
        int iMinTurns;
    } aCases[] = {{3, 300, 0, 20},
                  {2, 300, 1000000, 0},
                  {5, 300, 1000000, 0},
                  {4, 5000, 0, 2},
                  {16, std::int64_t{1} << 30, 0, 0}};
    for (const auto& sCase : aCases) {
        SCOPED_TRACE(sCase.iThreads);
        SCOPED_TRACE(sCase.iPartBytes);
        SCOPED_TRACE(sCase.iTurnMs);
        const auto [sOnThreads, iTurns] =
            Regenerate(sCase.iThreads, sCase.iPartBytes, sCase.iTurnMs);
        EXPECT_GE(iTurns, sCase.iMinTurns);
        EXPECT_TRUE(sOnThreads.cFitted == sOneGo.cFitted);
        EXPECT_TRUE(sOnThreads.cTurned == sOneGo.cTurned);
        ExpectSameExtents(sOnThreads.sView, sOneGo.sView);
    }
}
