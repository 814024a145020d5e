// plot_redraw_bench [SEGMENTS]: the time and memory of a plot of many segments in the plot
// window (1,000,000 by default): drawing the records, the first redraw (which compiles the
// display list), later redraws of the compiled list, and "Regen". Run it under a display, e.g.
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s '-screen 0 1280x1024x24' ./plot_redraw_bench
// Each redraw is timed up to a read-back of the framebuffer, which waits for the renderer; the
// read-back of an empty plot is timed as well, to be taken off.
#include "plot/gl_vyra.h"
#include "plot/plot_view_widget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <qtestsupport_widgets.h>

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

// Milliseconds of one redraw, up to the pixels being read back.
double TimeRedraw(TGLVyra& cWindow) {
    QElapsedTimer cTimer;
    cTimer.start();
    cWindow.PlotView()->Redraw();
    const QImage cImage = cWindow.PlotView()->grabFramebuffer();
    return cTimer.nsecsElapsed() / 1e6 + (cImage.isNull() ? 1e9 : 0);
}

double MeanRedraw(TGLVyra& cWindow, int iTimes) {
    double dTotal = 0;
    for (int i = 0; i < iTimes; ++i)
        dTotal += TimeRedraw(cWindow);
    return dTotal / iTimes;
}

} // namespace

int main(int argc, char** argv) {
    QApplication cApp(argc, argv);
    const long iSegments = argc > 1 ? std::atol(argv[1]) : 1000000;

    TGLVyra cWindow;
    cWindow.resize(1024, 768);
    cWindow.ShowPlot();
    if (!QTest::qWaitForWindowExposed(&cWindow)) {
        std::fprintf(stderr, "the window was not shown\n");
        return 1;
    }
    const double dEmptyRedraw = MeanRedraw(cWindow, 10);

    const double dStartMiB = ResidentMiB();
    QElapsedTimer cTimer;
    cTimer.start();
    DrawToolPath(cWindow.Plot(), iSegments);
    const double dDrawMs = cTimer.nsecsElapsed() / 1e6;
    const double dRecordsMiB = ResidentMiB();

    const double dFirstRedraw = TimeRedraw(cWindow);
    const double dCompiledMiB = ResidentMiB();
    const double dRedraw = MeanRedraw(cWindow, 10);

    cTimer.restart();
    cWindow.Regen();
    const double dRegenMs = cTimer.nsecsElapsed() / 1e6;
    const double dRegenRedraw = MeanRedraw(cWindow, 10);
    const double dEndMiB = ResidentMiB();

    std::printf("segments                     %ld\n", iSegments);
    std::printf("GL entity list               %.1f MiB\n",
                cWindow.Plot().GLEntities().Size() / 1048576.0);
    std::printf("drawing the records          %.0f ms, +%.1f MiB resident\n", dDrawMs,
                dRecordsMiB - dStartMiB);
    std::printf("first redraw (compiles)      %.0f ms, +%.1f MiB resident\n", dFirstRedraw,
                dCompiledMiB - dRecordsMiB);
    std::printf("redraw of the compiled list  %.1f ms (empty plot %.1f ms)\n", dRedraw,
                dEmptyRedraw);
    std::printf("Regen                        %.0f ms, then redraws of %.1f ms\n", dRegenMs,
                dRegenRedraw);
    std::printf("resident in all              %.1f MiB (%.1f MiB before drawing)\n", dEndMiB,
                dStartMiB);
    return 0;
}
