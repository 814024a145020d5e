// The pocket generated through the engine with the plot recorded, as the entity manager's
// generation checks it: 100 x 100 mm, 0.1 mm step over and step down to 20 mm, about 200
// levels of 450 rings (800,000 lines). Items are output lines.
#include "cam/pocket.h"
#include "engine/check_and_output.h"
#include "plot/gl_plot.h"
#include "util/byte_stream.h"
#include "util/message_list.h"

#include <benchmark/benchmark.h>

namespace {

TCAMPocket BigPocket() {
    TCAMPocket cPocket;
    cPocket.dX2 = 100;
    cPocket.dY2 = 100;
    cPocket.dZ2 = -20;
    cPocket.dCornerRadius = 6;
    cPocket.dStepDown = 0.1;
    cPocket.dStepOver = 0.1;
    cPocket.dRampDownAngle = 90;
    cPocket.dLastCutStepOver = 0.1;
    cPocket.dCutterDiameter = 10;
    cPocket.dZTraverse = 20;
    cPocket.iToolNumber = 1;
    cPocket.iSpindleSpeed = 3000;
    cPocket.iDownFeed = 100;
    cPocket.iAcrossFeed = 800;
    return cPocket;
}

void GeneratePocket(benchmark::State& cState) {
    TCAMPocket cPocket = BigPocket();
    std::int64_t iLines = 0;
    for (auto _ : cState) {
        TCountingMessageList cMessages;
        TGLPlot cPlot;
        TMemoryStream cOutput;
        TACheckAndOutput cEngine(&cMessages, &cPlot, kMeldas);
        cEngine.BeginOutput(true, true, false, true, cEngine.BlankValue(), &cOutput);
        int iLine = 0;
        int iErrors = 0;
        cEngine.AddDefaultHeader(iLine);
        cPocket.GenerateCode(cEngine, iLine, iErrors);
        cEngine.AddProgramFooter(iLine, 20000);
        benchmark::DoNotOptimize(cPlot.GLEntities().Size());
        iLines += iLine;
        if (cMessages.Count() > 0 || iErrors > 0)
            cState.SkipWithError("the pocket reported messages");
    }
    cState.SetItemsProcessed(iLines);
}
BENCHMARK(GeneratePocket)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
