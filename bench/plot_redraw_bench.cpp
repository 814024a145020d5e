// plot_redraw_bench [SEGMENTS | PROGRAM]: the plot window's redraw after a view change beside
// the floor, which is what the OpenGL implementation needs to draw the same segments from one
// static vertex buffer of floats with no state change, in a surface of the same size. The plot
// is a tool path of SEGMENTS short moves (1,000,000 by default) or the plot that a check of the
// NC program PROGRAM records. Run it under a display, e.g.
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s '-screen 0 1280x1024x24' ./plot_redraw_bench
// Every frame is timed up to a read-back of its framebuffer, which waits for the renderer; the
// read-back of an empty frame of the same surface is taken off. The renderer's memory is the
// growth of the resident memory while the first redraw compiles the records.
#include "engine/check_and_output.h"
#include "engine/check_loop.h"
#include "plot/gl_renderer.h"
#include "plot/gl_vyra.h"
#include "plot/plot_view_widget.h"
#include "util/line_source.h"
#include "util/message_list.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QOpenGLContext>
#include <QOpenGLFunctions_2_1>
#include <QOpenGLVersionFunctionsFactory>
#include <QOpenGLWidget>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <qtestsupport_widgets.h>
#include <string>
#include <vector>

namespace {

// Resident memory of the process in MiB.
double ResidentMiB() {
    QFile cStatus(QStringLiteral("/proc/self/status"));
    if (!cStatus.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& cLine : cStatus.readAll().split('\n'))
        if (cLine.startsWith("VmRSS:"))
            return cLine.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

double Milliseconds(const QElapsedTimer& cTimer) {
    return cTimer.nsecsElapsed() / 1e6;
}

double Median(std::vector<double> cValues) {
    std::sort(cValues.begin(), cValues.end());
    return cValues.empty() ? 0 : cValues[cValues.size() / 2];
}

// A tool path of short moves sweeping a 300 x 200 mm block in passes 1 mm apart, stepping down.
void DrawToolPath(TGLPlot& cPlot, long iSegments) {
    cPlot.GLColour(4);
    cPlot.GLMove(0, 0, 0);
    for (long i = 0; i < iSegments; ++i) {
        const double dX = std::fmod(i * 0.3, 300.0);
        const double dY = std::fmod(std::floor(i * 0.3 / 300.0), 200.0);
        const double dZ = -std::floor(i * 0.3 / 60000.0);
        cPlot.GLDraw(dX, dY + 0.2 * std::sin(i * 0.01), dZ);
    }
}

// The check window's run of a Meldas program with the plot on.
bool RecordProgram(TGLPlot& cPlot, const char* pPath) {
    bool bOpened = false;
    TSequFile cSource(pPath, bOpened);
    if (!bOpened)
        return false;
    TCountingMessageList cMessages;
    TACheckAndOutput cEngine(&cMessages, &cPlot, kMeldas);
    SCheckOptions sOptions;
    sOptions.bPlot = true;
    sOptions.bCheckDangerousRapids = true;
    CheckProgram(cEngine, cSource, sOptions);
    return true;
}

// The line segments of the records as floats, the way the floor draws them: pairs for GL_LINES,
// and runs of segments that share their end points for GL_LINE_STRIP.
class TSegmentCollector final : public TGLEntitySink {
public:
    void BeginPrimitive(EPrimitive ePrimitive) override {
        eKind = ePrimitive;
        bHasLast = false;
        iInPair = 0;
    }
    void AddVertex(const GGLVertex& sVertex) override {
        const std::array<float, 3> aPoint{static_cast<float>(sVertex.x),
                                          static_cast<float>(sVertex.y),
                                          static_cast<float>(sVertex.z)};
        if (eKind == EPrimitive::LineStrip && bHasLast)
            AddSegment(aLast, aPoint);
        if (eKind == EPrimitive::Lines && ++iInPair == 2) {
            AddSegment(aLast, aPoint);
            iInPair = 0;
        }
        aLast = aPoint;
        bHasLast = true;
    }
    void EndPrimitive() override {}
    void SetNormal(const GGLVertex&) override {}
    void SetColour(double, double, double, double) override {}
    void SetLineWidth(double) override {}
    void EnableLineStipple(int, std::uint16_t) override {}
    void DisableLineStipple() override {}
    void SetPointSize(double) override {}
    void SetSmoothShading(bool) override {}
    void SetCulling(bool) override {}
    void SetFrontFace(bool) override {}
    void SetPolygonMode(EPolygonFace, EPolygonMode) override {}

    long Segments() const { return static_cast<long>(cLines.size() / 6); }

    std::vector<float> cLines;
    std::vector<float> cStrips;
    std::vector<GLint> cStripFirsts;
    std::vector<GLsizei> cStripCounts;

private:
    void AddSegment(const std::array<float, 3>& aFrom, const std::array<float, 3>& aTo) {
        cLines.insert(cLines.end(), aFrom.begin(), aFrom.end());
        cLines.insert(cLines.end(), aTo.begin(), aTo.end());
        const bool bChained =
            !cStripCounts.empty() && std::equal(aFrom.begin(), aFrom.end(), cStrips.end() - 3);
        if (!bChained) {
            cStripFirsts.push_back(static_cast<GLint>(cStrips.size() / 3));
            cStripCounts.push_back(1);
            cStrips.insert(cStrips.end(), aFrom.begin(), aFrom.end());
        }
        cStrips.insert(cStrips.end(), aTo.begin(), aTo.end());
        ++cStripCounts.back();
    }

    EPrimitive eKind = EPrimitive::Lines;
    std::array<float, 3> aLast{};
    bool bHasLast = false;
    int iInPair = 0;
};

// The floor: the segments in static vertex buffers, drawn in black with the plot window's
// state and matrices, as GL_LINES or as strips, or nothing (an empty frame).
class TFloorView final : public QOpenGLWidget {
public:
    enum class EDraw { Nothing, Lines, Strips };

    TFloorView(const TGLPlot& cPlotToMatch, const QSize& cSize) : cPlot(cPlotToMatch) {
        QSurfaceFormat cFormat;
        cFormat.setProfile(QSurfaceFormat::CompatibilityProfile);
        cFormat.setVersion(2, 1);
        cFormat.setDepthBufferSize(16);
        setFormat(cFormat);
        setFixedSize(cSize);
    }

    void Upload(TSegmentCollector& cSegments) {
        makeCurrent();
        iLineVertices = static_cast<GLsizei>(cSegments.cLines.size() / 3);
        iLineBuffer = NewBuffer(cSegments.cLines);
        iStripBuffer = NewBuffer(cSegments.cStrips);
        cFirsts = std::move(cSegments.cStripFirsts);
        cCounts = std::move(cSegments.cStripCounts);
        doneCurrent();
    }

    void SetDraw(EDraw eWhat) { eDraw = eWhat; }
    GLsizei Strips() const { return static_cast<GLsizei>(cCounts.size()); }

protected:
    void initializeGL() override {
        pGL = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(context());
        pGL->initializeOpenGLFunctions();
    }

    void paintGL() override {
        BeginPlotFrame(*pGL, cPlot.View(), cPlot.DepthFactor(), height());
        if (eDraw != EDraw::Nothing) {
            pGL->glEnableClientState(GL_VERTEX_ARRAY);
            pGL->glBindBuffer(GL_ARRAY_BUFFER, eDraw == EDraw::Lines ? iLineBuffer : iStripBuffer);
            pGL->glVertexPointer(3, GL_FLOAT, 0, nullptr);
            if (eDraw == EDraw::Lines)
                pGL->glDrawArrays(GL_LINES, 0, iLineVertices);
            else
                pGL->glMultiDrawArrays(GL_LINE_STRIP, cFirsts.data(), cCounts.data(), Strips());
            pGL->glBindBuffer(GL_ARRAY_BUFFER, 0);
            pGL->glDisableClientState(GL_VERTEX_ARRAY);
        }
        pGL->glFinish();
    }

private:
    GLuint NewBuffer(std::vector<float>& cFloats) {
        GLuint iName = 0;
        pGL->glGenBuffers(1, &iName);
        pGL->glBindBuffer(GL_ARRAY_BUFFER, iName);
        pGL->glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(cFloats.size() * sizeof(float)),
                          cFloats.data(), GL_STATIC_DRAW);
        pGL->glBindBuffer(GL_ARRAY_BUFFER, 0);
        std::vector<float>().swap(cFloats);
        return iName;
    }

    const TGLPlot& cPlot;
    QOpenGLFunctions_2_1* pGL = nullptr;
    EDraw eDraw = EDraw::Nothing;
    GLuint iLineBuffer = 0;
    GLuint iStripBuffer = 0;
    GLsizei iLineVertices = 0;
    std::vector<GLint> cFirsts;
    std::vector<GLsizei> cCounts;
};

template <class FGrab>
double TimeGrab(FGrab fnGrab) {
    QElapsedTimer cTimer;
    cTimer.start();
    const QImage cImage = fnGrab();
    return Milliseconds(cTimer) + (cImage.isNull() ? 1e9 : 0);
}

} // namespace

int main(int argc, char** argv) {
    QApplication cApp(argc, argv);
    const std::string sWhat = argc > 1 ? argv[1] : "1000000";
    const bool bProgram = sWhat.find_first_not_of("0123456789") != std::string::npos;
    constexpr int kRounds = 5;

    TGLVyra cWindow;
    cWindow.resize(1024, 768);
    cWindow.ShowPlot();
    if (!QTest::qWaitForWindowExposed(&cWindow)) {
        std::fprintf(stderr, "the window was not shown\n");
        return 1;
    }
    TGLPlot& cPlot = cWindow.Plot();
    TPlotViewWidget& cView = *cWindow.PlotView();
    cPlot.GLAxes(false, true);
    const auto GrabPlot = [&] { return cView.grabFramebuffer(); };
    std::vector<double> cEmpty;
    for (int i = 0; i < kRounds; ++i)
        cEmpty.push_back(TimeGrab(GrabPlot));

    const double dStartMiB = ResidentMiB();
    QElapsedTimer cTimer;
    cTimer.start();
    if (!bProgram)
        DrawToolPath(cPlot, std::atol(sWhat.c_str()));
    else if (!RecordProgram(cPlot, sWhat.c_str())) {
        std::fprintf(stderr, "cannot open %s\n", sWhat.c_str());
        return 2;
    }
    const double dRecordMs = Milliseconds(cTimer);
    const double dRecordsMiB = ResidentMiB();
    cPlot.View().FitExtents();

    const double dFirstRedraw = TimeGrab(GrabPlot);
    const double dCompiledMiB = ResidentMiB();
    cTimer.restart();
    cWindow.Regen();
    const double dRegenMs = Milliseconds(cTimer);
    TimeGrab(GrabPlot);
    const double dRegeneratedMiB = ResidentMiB();

    TSegmentCollector cSegments;
    SViewTransform sCopy = cPlot.View();
    ReplayGLEntities(cPlot.GLEntities().Bytes(), cSegments, sCopy, sRedrawReplay);
    const long iSegments = cSegments.Segments();
    TFloorView cFloor(cPlot, cView.size());
    cFloor.show();
    if (!QTest::qWaitForWindowExposed(&cFloor)) {
        std::fprintf(stderr, "the floor's window was not shown\n");
        return 1;
    }
    const double dFloorStartMiB = ResidentMiB();
    cFloor.Upload(cSegments);
    const double dFloorUploadMiB = ResidentMiB();
    cFloor.SetDraw(TFloorView::EDraw::Strips);
    cFloor.grabFramebuffer();
    const double dFloorDrawnMiB = ResidentMiB();
    cFloor.SetDraw(TFloorView::EDraw::Lines);
    cFloor.grabFramebuffer();
    std::printf("TEMP floor upload +%.1f MiB, first strip draw +%.1f, lines draw +%.1f\n", dFloorUploadMiB - dFloorStartMiB, dFloorDrawnMiB - dFloorUploadMiB, ResidentMiB() - dFloorDrawnMiB);
    const auto GrabFloor = [&](TFloorView::EDraw eDraw) {
        cFloor.SetDraw(eDraw);
        return TimeGrab([&] { return cFloor.grabFramebuffer(); });
    };

    // Each round turns the view a little and draws the program's frame and the floor's.
    std::vector<double> cRedraws, cLineFloors, cStripFloors, cFloorEmpty;
    const double dAzimuth = cPlot.View().dAzimuth, dElevation = cPlot.View().dElevation;
    for (int i = 0; i < kRounds; ++i) {
        cPlot.View().SetViewAngles(dAzimuth + (i % 2 ? 0.5 : 0), dElevation);
        cView.Redraw();
        cRedraws.push_back(TimeGrab(GrabPlot));
        cLineFloors.push_back(GrabFloor(TFloorView::EDraw::Lines));
        cStripFloors.push_back(GrabFloor(TFloorView::EDraw::Strips));
        cFloorEmpty.push_back(GrabFloor(TFloorView::EDraw::Nothing));
    }
    const double dEmpty = Median(cEmpty), dFloorEmpty = Median(cFloorEmpty);
    const double dRedraw = Median(cRedraws) - dEmpty;
    const double dLineFloor = Median(cLineFloors) - dFloorEmpty;
    const double dStripFloor = Median(cStripFloors) - dFloorEmpty;
    const double dFloor = std::min(dLineFloor, dStripFloor);
    const double dRendererBytes = (dCompiledMiB - dRecordsMiB) * 1048576.0 / iSegments;

    std::printf("plot                         %s\n",
                bProgram ? sWhat.c_str() : "tool path of short moves");
    std::printf("segments                     %ld (%d strips)\n", iSegments, cFloor.Strips());
    std::printf("surface                      %d x %d\n", cView.width(), cView.height());
    std::printf("GL entity list               %.1f MiB, recorded in %.0f ms (+%.1f MiB)\n",
                cPlot.GLEntities().Size() / 1048576.0, dRecordMs, dRecordsMiB - dStartMiB);
    std::printf("first redraw (compiles)      %.0f ms, +%.1f MiB resident\n", dFirstRedraw - dEmpty,
                dCompiledMiB - dRecordsMiB);
    std::printf("Regen                        %.0f ms, +%.1f MiB resident after its redraw\n",
                dRegenMs, dRegeneratedMiB - dCompiledMiB);
    std::printf("floor, GL_LINES              %.1f ms\n", dLineFloor);
    std::printf("floor, GL_LINE_STRIP         %.1f ms\n", dStripFloor);
    std::printf("redraw after a view change   %.1f ms (empty frame %.1f ms taken off)\n", dRedraw,
                dEmpty);
    std::printf("redraw / floor               %.2f\n", dRedraw / dFloor);
    std::printf("renderer memory              %.1f bytes per segment\n", dRendererBytes);
    return 0;
}
