// plot_redraw_bench [SEGMENTS | PROGRAM]: the plot window's redraw after a view change beside
// the floor, which is what the OpenGL implementation needs to draw the same segments from one
// static vertex buffer of floats with no state change, in a surface of the same size. The plot
// is a tool path of SEGMENTS short moves (1,000,000 by default) or the plot that a check of the
// NC program PROGRAM records. Run it under a display, e.g.
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s '-screen 0 1280x1024x24' ./plot_redraw_bench
// Every frame is timed up to a read-back of its framebuffer, which waits for the renderer (the
// floor's frame ends in glFinish as well); the read-back of an empty frame of the same surface
// is taken off. The renderer's memory is what its lists hold, in buffers and tables; the growth
// of the resident memory over the first redraw is printed beside it, with what the OpenGL
// implementation itself keeps after drawing so many segments once. Last, what a level of detail
// would give: the floor's strips with the chords that stay within a pixel merged, the time of
// merging and drawing them, and how many pixels of the picture change.
#include "engine/check_and_output.h"
#include "engine/check_loop.h"
#include "plot/gl_renderer.h"
#include "plot/gl_vyra.h"
#include "plot/plot_layout.h"
#include "plot/plot_view_widget.h"
#include "util/line_source.h"
#include "util/message_list.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMatrix4x4>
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

// The median and the best of a frame's times, less an empty frame's: other work on the machine
// only ever adds to a frame, so the best is the steadier figure when the machine is busy.
struct SFrameTime {
    double dMedian;
    double dBest;
};

SFrameTime FrameTime(const std::vector<double>& cTimes, double dEmpty) {
    return {Median(cTimes) - dEmpty, *std::min_element(cTimes.begin(), cTimes.end()) - dEmpty};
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
class TSegmentCollector final : public TNullGLEntitySink {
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

// ---- Chords merged within a pixel ----

// What a level of detail would leave to draw: each strip keeps a vertex where it has moved a
// pixel or more (along x or y) from the last vertex kept, and its last vertex.
struct SMergedStrips {
    std::vector<float> cVertices;
    std::vector<GLint> cFirsts;
    std::vector<GLsizei> cCounts;
    long Segments() const {
        long iSegments = 0;
        for (const GLsizei iCount : cCounts)
            iSegments += iCount - 1;
        return iSegments;
    }
};

// Model points to framebuffer pixels, as the plot's frame puts them.
QMatrix4x4 FramePixels(const TGLPlot& cPlot, int iFramebufferHeight) {
    const SViewTransform& sView = cPlot.View();
    const SPlotProjection sProjection =
        MakePlotProjection(sView, cPlot.DepthFactor(), iFramebufferHeight);
    const SGLViewport& sPort = sProjection.sViewport;
    const SOrthoBox& sBox = sProjection.sBox;
    QMatrix4x4 cMatrix;
    cMatrix.translate(sPort.iX + sPort.iWidth / 2.0f, sPort.iY + sPort.iHeight / 2.0f);
    cMatrix.scale(sPort.iWidth / 2.0f, sPort.iHeight / 2.0f);
    cMatrix.ortho(sBox.dLeft, sBox.dRight, sBox.dBottom, sBox.dTop, sBox.dNear, sBox.dFar);
    if (sView.bRotated)
        cMatrix.rotate(-90, 0, 0, 1);
    cMatrix.rotate(sView.dElevation - 90, 1, 0, 0);
    cMatrix.rotate(-sView.dAzimuth, 0, 0, 1);
    cMatrix.translate(-sView.sRotationCentre.x, -sView.sRotationCentre.y, -sView.sRotationCentre.z);
    return cMatrix;
}

SMergedStrips MergeWithinPixel(const std::vector<float>& cVertices,
                               const std::vector<GLint>& cFirsts,
                               const std::vector<GLsizei>& cCounts, const QMatrix4x4& cToPixels) {
    SMergedStrips sMerged;
    for (std::size_t iStrip = 0; iStrip < cFirsts.size(); ++iStrip) {
        sMerged.cFirsts.push_back(static_cast<GLint>(sMerged.cVertices.size() / 3));
        QPointF cKept;
        GLsizei iKept = 0;
        for (GLsizei i = 0; i < cCounts[iStrip]; ++i) {
            const float* pVertex = &cVertices[3 * static_cast<std::size_t>(cFirsts[iStrip] + i)];
            const QPointF cPixel =
                cToPixels.map(QVector3D(pVertex[0], pVertex[1], pVertex[2])).toPointF();
            const bool bLast = i + 1 == cCounts[iStrip];
            if (iKept > 0 && !bLast && std::abs(cPixel.x() - cKept.x()) < 1 &&
                std::abs(cPixel.y() - cKept.y()) < 1)
                continue;
            sMerged.cVertices.insert(sMerged.cVertices.end(), pVertex, pVertex + 3);
            cKept = cPixel;
            ++iKept;
        }
        sMerged.cCounts.push_back(iKept);
    }
    return sMerged;
}

long DifferingPixels(const QImage& cA, const QImage& cB) {
    long iDiffering = 0;
    for (int iY = 0; iY < cA.height(); ++iY)
        for (int iX = 0; iX < cA.width(); ++iX)
            iDiffering += cA.pixel(iX, iY) != cB.pixel(iX, iY);
    return iDiffering;
}

long InkedPixels(const QImage& cImage) {
    long iInked = 0;
    for (int iY = 0; iY < cImage.height(); ++iY)
        for (int iX = 0; iX < cImage.width(); ++iX)
            iInked += cImage.pixel(iX, iY) != qRgb(255, 255, 255);
    return iInked;
}

// The floor: the segments in static vertex buffers, drawn in black with the plot window's
// state and matrices, as GL_LINES or as strips, or nothing (an empty frame).
class TFloorView final : public QOpenGLWidget {
public:
    enum class EDraw { Nothing, Lines, Strips, Merged };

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

    void UploadMerged(SMergedStrips& sMerged) {
        makeCurrent();
        if (iMergedBuffer != 0)
            pGL->glDeleteBuffers(1, &iMergedBuffer);
        iMergedBuffer = NewBuffer(sMerged.cVertices);
        cMergedFirsts = std::move(sMerged.cFirsts);
        cMergedCounts = std::move(sMerged.cCounts);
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
        BeginPlotFrame(*pGL, MakePlotFrame(cPlot.View(), cPlot.DepthFactor(), height()));
        if (eDraw != EDraw::Nothing) {
            pGL->glEnableClientState(GL_VERTEX_ARRAY);
            const GLuint iBuffer = eDraw == EDraw::Lines    ? iLineBuffer
                                   : eDraw == EDraw::Strips ? iStripBuffer
                                                            : iMergedBuffer;
            pGL->glBindBuffer(GL_ARRAY_BUFFER, iBuffer);
            pGL->glVertexPointer(3, GL_FLOAT, 0, nullptr);
            if (eDraw == EDraw::Lines)
                pGL->glDrawArrays(GL_LINES, 0, iLineVertices);
            else if (eDraw == EDraw::Strips)
                pGL->glMultiDrawArrays(GL_LINE_STRIP, cFirsts.data(), cCounts.data(), Strips());
            else
                pGL->glMultiDrawArrays(GL_LINE_STRIP, cMergedFirsts.data(), cMergedCounts.data(),
                                       static_cast<GLsizei>(cMergedCounts.size()));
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
    GLuint iMergedBuffer = 0;
    std::vector<GLint> cMergedFirsts;
    std::vector<GLsizei> cMergedCounts;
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
    constexpr int kRounds = 11;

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
    // A big picture is drawn in parts between turns of the event loop after the first paint.
    const auto GrabPlot = [&] {
        QImage cImage = cView.grabFramebuffer();
        if (cView.PathShown())
            return cImage;
        while (!cView.PathShown())
            QCoreApplication::processEvents();
        return cView.grabFramebuffer();
    };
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
    const double dListBytes = static_cast<double>(cView.CompiledListBytes());
    cTimer.restart();
    cWindow.Regen();
    while (cView.Regenerating())
        QCoreApplication::processEvents();
    const double dRegenMs = Milliseconds(cTimer);
    TimeGrab(GrabPlot);
    const double dRegeneratedMiB = ResidentMiB();

    TSegmentCollector cSegments;
    SViewTransform sCopy = cPlot.View();
    cPlot.ReplayRecords(0, cPlot.GLEntities().Size(), cSegments, sCopy, sRedrawReplay);
    const long iSegments = cSegments.Segments();
    TFloorView cFloor(cPlot, cView.size());
    cFloor.show();
    if (!QTest::qWaitForWindowExposed(&cFloor)) {
        std::fprintf(stderr, "the floor's window was not shown\n");
        return 1;
    }
    const std::vector<float> cStripVertices = cSegments.cStrips;
    const std::vector<GLint> cStripFirsts = cSegments.cStripFirsts;
    const std::vector<GLsizei> cStripCounts = cSegments.cStripCounts;
    cFloor.Upload(cSegments);
    // Resident memory that drawing so many segments takes in the OpenGL implementation itself,
    // whoever draws them.
    const double dFloorUploadedMiB = ResidentMiB();
    cFloor.SetDraw(TFloorView::EDraw::Strips);
    cFloor.grabFramebuffer();
    const double dFloorDrawMiB = ResidentMiB() - dFloorUploadedMiB;
    const auto GrabFloor = [&](TFloorView::EDraw eDraw) {
        cFloor.SetDraw(eDraw);
        return TimeGrab([&] { return cFloor.grabFramebuffer(); });
    };

    // Each round turns the view a little and draws the program's frame and the floor's.
    std::vector<double> cRedraws, cLineFloors, cStripFloors, cFloorEmpty;
    const double dAzimuth = cPlot.View().dAzimuth, dElevation = cPlot.View().dElevation;
    for (int i = 0; i < kRounds; ++i) {
        // Every round changes the view (the first one too), so none is served from the
        // window's kept picture.
        cPlot.View().SetViewAngles(dAzimuth + (i % 2 ? 0 : 0.5), dElevation);
        cView.Redraw();
        cRedraws.push_back(TimeGrab(GrabPlot));
        cLineFloors.push_back(GrabFloor(TFloorView::EDraw::Lines));
        cStripFloors.push_back(GrabFloor(TFloorView::EDraw::Strips));
        cFloorEmpty.push_back(GrabFloor(TFloorView::EDraw::Nothing));
    }
    // The last round's view, its strips merged within a pixel: the time of merging, of drawing
    // what is left, and the pixels that differ from the strips' own picture.
    cTimer.restart();
    SMergedStrips sMerged = MergeWithinPixel(cStripVertices, cStripFirsts, cStripCounts,
                                             FramePixels(cPlot, cFloor.height()));
    const double dMergeMs = Milliseconds(cTimer);
    const long iMergedSegments = sMerged.Segments();
    cFloor.UploadMerged(sMerged);
    cFloor.SetDraw(TFloorView::EDraw::Strips);
    const QImage cExact = cFloor.grabFramebuffer();
    cFloor.SetDraw(TFloorView::EDraw::Merged);
    const QImage cMerged = cFloor.grabFramebuffer();
    std::vector<double> cMergedDraws;
    for (int i = 0; i < kRounds; ++i)
        cMergedDraws.push_back(GrabFloor(TFloorView::EDraw::Merged));

    const double dEmpty = Median(cEmpty), dFloorEmpty = Median(cFloorEmpty);
    const SFrameTime sRedraw = FrameTime(cRedraws, dEmpty);
    const SFrameTime sLineFloor = FrameTime(cLineFloors, dFloorEmpty);
    const SFrameTime sStripFloor = FrameTime(cStripFloors, dFloorEmpty);
    const SFrameTime sFloor = {std::min(sLineFloor.dMedian, sStripFloor.dMedian),
                               std::min(sLineFloor.dBest, sStripFloor.dBest)};
    const SFrameTime sMergedDraw = FrameTime(cMergedDraws, dFloorEmpty);
    // Each round's redraw over the floors drawn right after it: a load that comes and goes over
    // the rounds weighs on both alike.
    std::vector<double> cRoundRatios;
    for (int i = 0; i < kRounds; ++i)
        cRoundRatios.push_back((cRedraws[i] - dEmpty) /
                               (std::min(cLineFloors[i], cStripFloors[i]) - dFloorEmpty));

    std::printf("plot                         %s\n",
                bProgram ? sWhat.c_str() : "tool path of short moves");
    std::printf("segments                     %ld (%d strips)\n", iSegments, cFloor.Strips());
    std::printf("surface                      %d x %d\n", cView.width(), cView.height());
    std::printf("GL entity list               %.1f MiB of records kept in %.1f MiB (%.1f bytes a "
                "segment), recorded in %.0f ms (+%.1f MiB)\n",
                cPlot.GLEntities().Size() / 1048576.0, cPlot.GLEntities().MemoryBytes() / 1048576.0,
                static_cast<double>(cPlot.GLEntities().MemoryBytes()) / iSegments, dRecordMs,
                dRecordsMiB - dStartMiB);
    std::printf("first redraw (compiles)      %.0f ms, +%.1f MiB resident (drawing the floor the "
                "first time: +%.1f MiB)\n",
                dFirstRedraw - dEmpty, dCompiledMiB - dRecordsMiB, dFloorDrawMiB);
    std::printf("Regen                        %.0f ms, +%.1f MiB resident after its redraw\n",
                dRegenMs, dRegeneratedMiB - dCompiledMiB);
    std::printf("floor, GL_LINES              %.1f ms (best %.1f)\n", sLineFloor.dMedian,
                sLineFloor.dBest);
    std::printf("floor, GL_LINE_STRIP         %.1f ms (best %.1f)\n", sStripFloor.dMedian,
                sStripFloor.dBest);
    std::printf("redraw after a view change   %.1f ms (best %.1f; empty frame %.1f ms taken off)\n",
                sRedraw.dMedian, sRedraw.dBest, dEmpty);
    std::printf("redraw / floor               %.2f (best %.2f)\n", sRedraw.dMedian / sFloor.dMedian,
                sRedraw.dBest / sFloor.dBest);
    std::printf("redraw / floor, by round     %.2f (median of the rounds' ratios)\n",
                Median(cRoundRatios));
    std::printf(
        "chords merged within a pixel %ld segments left, merged in %.0f ms, drawn in %.1f ms "
        "(best %.1f); %ld of %ld inked pixels differ\n",
        iMergedSegments, dMergeMs, sMergedDraw.dMedian, sMergedDraw.dBest,
        DifferingPixels(cExact, cMerged), InkedPixels(cExact));
    std::printf("renderer memory              %.1f bytes per segment in its lists (%.1f MiB)\n",
                dListBytes / iSegments, dListBytes / 1048576.0);
    return 0;
}
