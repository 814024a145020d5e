// Runs one check of a program file the way the check window does, with or without the plot
// recording, and prints the lines per second; for the comparison script's figures of the
// window's check with its plot, which the console records only to write an SVG.
//
//   check_run [--plot] FILE
#include "engine/check_and_output.h"
#include "engine/check_loop.h"
#include "plot/gl_plot.h"
#include "util/line_source.h"
#include "util/message_list.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

int main(int iArgs, char** pArgs) {
    const bool bPlot = iArgs == 3 && std::strcmp(pArgs[1], "--plot") == 0;
    if (iArgs != (bPlot ? 3 : 2)) {
        std::fputs("usage: check_run [--plot] FILE\n", stderr);
        return 2;
    }
    bool bOpened = false;
    TSequFile cSource(pArgs[iArgs - 1], bOpened);
    if (!bOpened) {
        std::fprintf(stderr, "check_run: cannot open %s\n", pArgs[iArgs - 1]);
        return 2;
    }
    TCountingMessageList cMessages;
    TGLPlot cPlot;
    TACheckAndOutput cEngine(&cMessages, &cPlot, kMeldas);
    SCheckOptions sOptions;
    sOptions.bPlot = bPlot;
    sOptions.bCheckDangerousRapids = true;
    const auto cStart = std::chrono::steady_clock::now();
    const bool bVerdict = CheckProgram(cEngine, cSource, sOptions);
    const std::chrono::duration<double> dSeconds = std::chrono::steady_clock::now() - cStart;
    std::printf("verdict %s, %d messages, %.3f s\n", bVerdict ? "true" : "false", cMessages.Count(),
                dSeconds.count());
    if (bPlot)
        std::printf("plot: records %.1f MiB, kept with the line marks in %.1f MiB\n",
                    cPlot.GLEntities().Size() / 1048576.0,
                    (cPlot.GLEntities().MemoryBytes() +
                     cPlot.SourceLineMarks().capacity() * sizeof(SSourceLineMark)) /
                        1048576.0);
    return bVerdict ? 0 : 1;
}
