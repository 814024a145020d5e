// Edit > Transformation on arbitrary program text: moved, turned, mirrored and scaled through
// the engine into memory with the preview drawn, in either dialect; whatever the program says,
// the run must end, and so must the check of what it wrote.
//
// Input: two option bytes (see below), then the program.
#include "fuzz_support.h"

#include "engine/check_and_output.h"
#include "engine/check_loop.h"
#include "engine/program_transform.h"
#include "plot/gl_plot.h"
#include "util/byte_stream.h"
#include "util/line_source.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t iSize) {
    InstallSilentPlatform();
    TFuzzInput cInput(pData, iSize);
    const std::uint8_t iFirst = cInput.Byte();
    const std::uint8_t iSecond = cInput.Byte();
    SCheckOptions sOptions;
    sOptions.iInputType = iFirst & 1 ? kMarkCentury : kMeldas;
    const int iOutputType = iFirst & 2 ? kMarkCentury : kMeldas;
    sOptions.bPlot = (iFirst & 4) != 0;
    sOptions.bRotaryMovesAllowed = (iFirst & 8) != 0;
    static constexpr double aScales[] = {1, 0.5, 2.5, 0};
    static constexpr double aTurns[] = {0, 90, -180, 30, 1e-9, 720, -45.5, 1e300};
    STransformation sTransformation;
    sTransformation.dScale = aScales[iFirst >> 4 & 3];
    sTransformation.bMirrorX = (iFirst & 64) != 0;
    sTransformation.bMirrorY = (iFirst & 128) != 0;
    sTransformation.dRotation = aTurns[iSecond & 7];
    sTransformation.sMove = {(iSecond >> 3 & 3) * 2500.5, -(iSecond >> 5 & 7) * 1.25, 0.5};
    const std::string sProgram(cInput.Rest());

    TMemoryStream cText(sProgram);
    bool bOk = false;
    TSequStream cSource(cText, "program.nc", bOk);
    TCheckedMessageList cMessages;
    TGLPlot cPlot;
    TACheckAndOutput cEngine(&cMessages, &cPlot, iOutputType);
    TMemoryStream cWritten;
    TransformProgram(cEngine, cSource, sOptions, sTransformation, &cWritten);

    cWritten.Seek(0);
    TSequStream cAgain(cWritten, "transformed.nc", bOk);
    TACheckAndOutput cChecker(&cMessages, nullptr, iOutputType);
    SCheckOptions sRecheck;
    sRecheck.iInputType = iOutputType;
    CheckProgram(cChecker, cAgain, sRecheck);
    return 0;
}
