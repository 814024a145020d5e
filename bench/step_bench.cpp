// Google Benchmark cases of stepping through a checked program: the state after a line, on the
// generated 1M-line program, from anywhere (lines spread over the program), in the worst case
// (the line just before a snapshot, the longest replay) and line after line, as playing steps.
// The check that records the snapshots runs once, without the plot, which stepping does not
// read.
//
//   step_bench [benchmark flags] PROGRAM      (make bench passes build/bench/surfacing-1000000.nc)
#include "engine/check_and_output.h"
#include "engine/check_loop.h"
#include "step/program_steps.h"
#include "util/byte_stream.h"
#include "util/line_source.h"
#include "util/message_list.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

std::unique_ptr<TProgramSteps> pSteps;

std::unique_ptr<TProgramSteps> RecordSteps(const std::string& sPath) {
    std::ifstream cIn(sPath, std::ios::binary);
    std::string sProgram{std::istreambuf_iterator<char>(cIn), std::istreambuf_iterator<char>()};
    if (sProgram.empty())
        return nullptr;
    TMemoryStream cText(sProgram);
    bool bOpened = false;
    TSequStream cSource(cText, sPath, bOpened);
    TCountingMessageList cMessages;
    TACheckAndOutput cEngine(&cMessages, nullptr, kMeldas);
    SCheckOptions sOptions;
    sOptions.bCheckDangerousRapids = true;
    auto pRecorded = std::make_unique<TProgramSteps>(std::move(sProgram), kMeldas, sOptions);
    sOptions.pLineObserver = pRecorded.get();
    CheckProgram(cEngine, cSource, sOptions);
    return pRecorded;
}

// The argument picks the lines: 0 spread over the program, 1 the longest replays.
void StepToLine(benchmark::State& cState) {
    const bool bWorst = cState.range(0) != 0;
    const int iLines = pSteps->LastLine();
    constexpr int kInterval = TProgramSteps::kDefaultInterval;
    int iStep = 0;
    for (auto _ : cState) {
        // A stride prime to the interval visits every replay length.
        const int iLine = bWorst ? (iStep * kInterval + kInterval - 1) % iLines + 1
                                 : static_cast<int>((iStep * 7919LL) % iLines) + 1;
        benchmark::DoNotOptimize(pSteps->StateAfter(iLine));
        ++iStep;
    }
    cState.counters["snapshot_MB"] = static_cast<double>(pSteps->SnapshotBytes()) / 1e6;
    // Snapshots grow with the lines checked: the figure for a program of ten million lines.
    cState.counters["snapshot_MB_per_10M_lines"] =
        static_cast<double>(pSteps->SnapshotBytes()) / 1e6 * 1e7 / iLines;
}
BENCHMARK(StepToLine)->ArgName("worst")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Items are lines stepped.
void StepOn(benchmark::State& cState) {
    const int iLines = pSteps->LastLine();
    int iLine = 0;
    for (auto _ : cState) {
        iLine = iLine % iLines + 1;
        benchmark::DoNotOptimize(pSteps->StateAfter(iLine));
    }
    cState.SetItemsProcessed(cState.iterations());
}
BENCHMARK(StepOn)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int iArgs, char** pArgs) {
    benchmark::Initialize(&iArgs, pArgs);
    if (iArgs != 2) {
        std::fputs("usage: step_bench [benchmark flags] PROGRAM\n", stderr);
        return 2;
    }
    pSteps = RecordSteps(pArgs[1]);
    if (!pSteps) {
        std::fprintf(stderr, "step_bench: cannot read %s\n", pArgs[1]);
        return 2;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
