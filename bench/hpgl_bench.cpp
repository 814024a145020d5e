// An HPGL drawing of 200,000 segments read from memory and joined, as an import of a big
// drawing does before it generates: 2,000 wavy curves of 100 segments each, every segment its
// own stroke (pen up, pen down), the strokes shuffled and a third of them drawn backward, so
// the joiner rebuilds every curve from pieces scattered over the file. Items are segments.
#include "generators/hpgl_join.h"
#include "generators/hpgl_reader.h"
#include "util/byte_stream.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kCurves = 2000;
constexpr int kSegmentsPerCurve = 100;

std::string ScatteredStrokes() {
    std::vector<std::string> cStrokes;
    cStrokes.reserve(kCurves * kSegmentsPerCurve);
    for (int iCurve = 0; iCurve < kCurves; ++iCurve) {
        const int iBaseY = (iCurve % 200) * 400;
        const int iBaseX = (iCurve / 200) * 12000;
        const auto X = [&](int i) { return iBaseX + i * 100; };
        const auto Y = [&](int i) { return iBaseY + (i % 2) * 150; };
        for (int i = 0; i < kSegmentsPerCurve; ++i) {
            const bool bBackward = (i + iCurve) % 3 == 0;
            const int iFrom = bBackward ? i + 1 : i;
            const int iTo = bBackward ? i : i + 1;
            cStrokes.push_back("PU" + std::to_string(X(iFrom)) + "," + std::to_string(Y(iFrom)) +
                               ";PD" + std::to_string(X(iTo)) + "," + std::to_string(Y(iTo)) +
                               ";\n");
        }
    }
    std::shuffle(cStrokes.begin(), cStrokes.end(), std::mt19937(20261221));
    std::string sFile = "IN;SP1;\n";
    for (const std::string& sStroke : cStrokes)
        sFile += sStroke;
    return sFile;
}

void ReadAndJoin(benchmark::State& cState) {
    const std::string sFile = ScatteredStrokes();
    std::size_t iCurves = 0;
    for (auto _ : cState) {
        TMemoryStream cFile(sFile);
        THPGLPenVectors cPens;
        ReadHPGL(cFile, "big.plt", false, cPens);
        JoinHPGLCurves(cPens);
        iCurves = static_cast<std::size_t>(
            std::count_if(cPens[1].begin(), cPens[1].end(),
                          [](const HPGLVectStruct& sVector) { return sVector.bPenUp; }));
    }
    if (iCurves != kCurves)
        cState.SkipWithError("the strokes did not join into their curves");
    cState.SetItemsProcessed(cState.iterations() * kCurves * kSegmentsPerCurve);
    cState.counters["curves"] = static_cast<double>(iCurves);
}
BENCHMARK(ReadAndJoin)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
