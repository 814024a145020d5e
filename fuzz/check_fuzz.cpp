// A whole check run on arbitrary program text, as the check window and the console front end
// start it: either dialect in and out, with and without a converted program, DXF drawing and
// report, with the rotary axis allowed or not and drawn or not, plotted or not. The files go
// to a private folder on a memory file system, so a run costs no disk. Whatever the program
// says, the run must end, and the plot it drew must replay without an unknown record.
//
// Input: two option bytes (see ReadOptions), then the program.
#include "fuzz_support.h"

#include "engine/check_and_output.h"
#include "engine/check_loop.h"
#include "plot/gl_entity_decoder.h"
#include "plot/gl_plot.h"
#include "util/byte_stream.h"
#include "util/line_source.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A folder of its own for the life of the process, removed at exit (registered once the
// path exists, so that the removal runs before the path is destroyed).
const fs::path& WorkFolder() {
    static const fs::path cFolder = [] {
        const fs::path cBase =
            fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string sTemplate = (cBase / "varnet-check-fuzz-XXXXXX").string();
        FUZZ_EXPECT(::mkdtemp(sTemplate.data()) != nullptr);
        return fs::path(sTemplate);
    }();
    static const bool bRemovedAtExit = std::atexit([] {
                                           std::error_code cError;
                                           fs::remove_all(WorkFolder(), cError);
                                       }) == 0;
    FUZZ_EXPECT(bRemovedAtExit);
    return cFolder;
}

struct SRun {
    int iOutputType = kMeldas;
    bool bTwice = false; // a second run on the same engine, as a repeated "Start Checking"
    SCheckOptions sOptions;
};

SRun ReadOptions(TFuzzInput& cInput) {
    const std::uint8_t iFirst = cInput.Byte();
    const std::uint8_t iSecond = cInput.Byte();
    SRun sRun;
    SCheckOptions& sOptions = sRun.sOptions;
    sOptions.iInputType = iFirst & 1 ? kMarkCentury : kMeldas;
    sRun.iOutputType = iFirst & 2 ? kMarkCentury : kMeldas;
    if (iFirst & 4)
        sOptions.sConvertedFile = (WorkFolder() / "converted.nc").string();
    sOptions.bDXFFile = (iFirst & 8) != 0;
    sOptions.bReportFile = (iFirst & 16) != 0;
    sOptions.bRotaryMovesAllowed = (iFirst & 32) != 0;
    sOptions.bPlot = (iFirst & 128) != 0;
    sOptions.bLabels = (iSecond & 1) != 0;
    sOptions.bCheckDangerousRapids = (iSecond & 2) != 0;
    if (iFirst & 64) {
        static constexpr double aSteps[] = {5, 0.5, 0, 45};
        BAxisSettings sAxis;
        sAxis.iOrientation = (iSecond >> 2 & 7) - 3; // -3..3, and 4 for an unknown one
        sAxis.dOriginCoord1 = 10;
        sAxis.dOriginCoord2 = -20;
        sAxis.dPlotBStep = aSteps[iSecond >> 5 & 3];
        sOptions.sBAxis = sAxis;
    }
    sRun.bTwice = (iSecond & 128) != 0;
    return sRun;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t iSize) {
    InstallSilentPlatform();
    TFuzzInput cInput(pData, iSize);
    const SRun sRun = ReadOptions(cInput);
    TMemoryStream cText(cInput.Rest());
    bool bOk = false;
    TSequStream cSource(cText, (WorkFolder() / "program.nc").string(), bOk);
    FUZZ_EXPECT(bOk);

    TCheckedMessageList cMessages;
    TGLPlot cPlot;
    TACheckAndOutput cEngine(&cMessages, &cPlot, sRun.iOutputType);
    CheckProgram(cEngine, cSource, sRun.sOptions);
    if (sRun.bTwice)
        CheckProgram(cEngine, cSource, sRun.sOptions);

    // The engine writes only records the decoder knows.
    TNullGLEntitySink cSink;
    FUZZ_EXPECT(cPlot.GLRegen(cSink) == EReplayEnd::EndOfList);
    struct : TNonGLEntitySink {
        void DrawText(const STextEntity&) override {}
    } cTexts;
    FUZZ_EXPECT(cPlot.ReplayNonGLEntities(cTexts) == EReplayEnd::EndOfList);
    return 0;
}
