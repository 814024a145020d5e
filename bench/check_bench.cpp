// Google Benchmark cases of the check's inner loop: the lexer on typical lines, and the check
// loop per program line, with and without the plot recording.
#include "engine/check_and_output.h"
#include "engine/check_loop.h"
#include "engine/controller_rules.h"
#include "engine/message_reporter.h"
#include "engine/nc_lexer.h"
#include "plot/gl_plot.h"
#include "util/byte_stream.h"
#include "util/line_source.h"
#include "util/message_list.h"

#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <string_view>

namespace {

// The kinds of line of a surfacing program: feed moves, IJ arcs, a modal arc, a rapid.
constexpr std::array<std::string_view, 4> kLines = {"N1234 G01 X10.5 Y-3.25 F800.",
                                                    "N1235 G03 X20. Y10. I0. J10.",
                                                    "N1236 X10. Y20. I-10. J0.", "N1237 G00 Z5."};

void LexLine(benchmark::State& cState) {
    TCountingMessageList cMessages;
    TMessageReporter cReporter(&cMessages);
    SNCRules cRules;
    cRules.BuildRules(kMeldas, cReporter);
    TNCLexer cLexer(cRules, kCheckBlankValue, cReporter);
    int iErrors = 0;
    std::size_t iLine = 0;
    for (auto _ : cState) {
        cLexer.ScanLine(kLines[iLine++ % kLines.size()], 1, iErrors);
        benchmark::DoNotOptimize(cLexer.Slot(0));
    }
    cState.SetItemsProcessed(cState.iterations());
}
BENCHMARK(LexLine);

// A closed square of a line, two quarter arcs and a diagonal, repeated: every move valid, the
// path back at its start after each round.
std::string SquareProgram(int iRounds) {
    std::string sProgram = "%\r\nN1 G90 G80 G40\r\nN2 G49\r\nN3 G17\r\nN4 G54 G92 X0. Y0. Z0.\r\n"
                           "N5 M06 T1\r\nN6 S3000 M03\r\nN7 G00 Z1.\r\nN8 G01 Z-1. F800.\r\n";
    for (int iRound = 0; iRound < iRounds; ++iRound)
        sProgram += "N10 G01 X10. Y0.\r\nN20 G03 X20. Y10. I0. J10.\r\nN30 X10. Y20. I-10. J0.\r\n"
                    "N40 G01 X0. Y0.\r\n";
    sProgram += "N50 G00 Z0.\r\nN60 M05\r\nN70 M30\r\n%\r\n";
    return sProgram;
}

// Items are program lines; the argument says whether the plot is recorded.
void CheckLoopLine(benchmark::State& cState) {
    constexpr int kRounds = 2500;
    TMemoryStream cText(SquareProgram(kRounds));
    SCheckOptions sOptions;
    sOptions.bPlot = cState.range(0) != 0;
    sOptions.bCheckDangerousRapids = true;
    for (auto _ : cState) {
        bool bOk = false;
        TSequStream cSource(cText, "square.nc", bOk);
        TCountingMessageList cMessages;
        TGLPlot cPlot;
        TACheckAndOutput cEngine(&cMessages, &cPlot, kMeldas);
        benchmark::DoNotOptimize(CheckProgram(cEngine, cSource, sOptions));
    }
    cState.SetItemsProcessed(cState.iterations() * (kRounds * 4 + 12));
}
BENCHMARK(CheckLoopLine)->ArgName("plot")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
