// vector_export_bench PROGRAM: what "Save As PDF/SVG..." takes for the plot that a check of the
// NC program PROGRAM records, fitted as "All" fits it: the SVG document alone, then the SVG file
// and the PDF file written as the command writes them, each with its size. Each is written
// three times; the best time is printed, as other work on the machine only ever adds to it.
// Run it under a display, e.g.
//   xvfb-run -a -s '-screen 0 1280x1024x24' ./vector_export_bench surfacing-1000000.nc
#include "engine/check_and_output.h"
#include "engine/check_loop.h"
#include "plot/plot_export.h"
#include "plot/vector_export.h"
#include "util/line_source.h"
#include "util/message_list.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace {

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

double BestSeconds(const std::function<void()>& fnRun) {
    double dBest = 1e300;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer cTimer;
        cTimer.start();
        fnRun();
        dBest = std::min(dBest, cTimer.nsecsElapsed() / 1e9);
    }
    return dBest;
}

double MiB(double dBytes) {
    return dBytes / (1024 * 1024);
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication cApp(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: vector_export_bench PROGRAM\n");
        return 2;
    }
    TGLPlot cPlot;
    if (!RecordProgram(cPlot, argv[1])) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    TNullGLEntitySink cNoDrawing;
    cPlot.GLRegen(cNoDrawing);
    cPlot.View().FitExtents();

    const QTemporaryDir cDir;
    const std::string sSvg = cDir.filePath(QStringLiteral("plot.svg")).toStdString();
    const std::string sPdf = cDir.filePath(QStringLiteral("plot.pdf")).toStdString();
    std::size_t iDocument = 0;
    bool bWritten = true;
    const double dDocument = BestSeconds([&] { iDocument = RenderPlotVector(cPlot).size(); });
    const double dSvg = BestSeconds([&] { bWritten = SavePlotVector(sSvg, cPlot) && bWritten; });
    const double dPdf = BestSeconds([&] { bWritten = SavePlotVector(sPdf, cPlot) && bWritten; });
    if (!bWritten) {
        std::fprintf(stderr, "a file could not be written\n");
        return 1;
    }
    std::printf("Vector export of %s: %.1f MiB of plot records\n", argv[1],
                MiB(static_cast<double>(cPlot.GLEntities().Size())));
    std::printf("| output                  | seconds | MiB   |\n");
    std::printf("|-------------------------|---------|-------|\n");
    std::printf("| SVG document in memory  | %7.2f | %5.1f |\n", dDocument,
                MiB(static_cast<double>(iDocument)));
    std::printf("| SVG file                | %7.2f | %5.1f |\n", dSvg,
                MiB(static_cast<double>(std::filesystem::file_size(sSvg))));
    std::printf("| PDF file                | %7.2f | %5.1f |\n", dPdf,
                MiB(static_cast<double>(std::filesystem::file_size(sPdf))));
    return 0;
}
