// Stepping through a checked program of arbitrary text: the state after every line the check
// carried out, replayed from snapshots taken every few lines, must be the state the check held
// there; and every line of the program must explain without fault in the input dialect.
//
// Input: one option byte (see below), then the program.
#include "fuzz_support.h"

#include "engine/check_and_output.h"
#include "engine/check_loop.h"
#include "step/line_explanation.h"
#include "step/program_steps.h"
#include "util/byte_stream.h"
#include "util/line_source.h"

#include <algorithm>
#include <map>
#include <string>

namespace {

// The state after each line the check told of, with what it changed against the line before.
class TLiveStates : public TCheckLineObserver {
public:
    void LineChecked(const TCheckLoop& cLoop) override {
        SStepState sState = StepStateOf(cLoop);
        if (!cStates.empty())
            sState.iChanged = ChangedStepItems(cStates.rbegin()->second, sState);
        cStates[cLoop.Line()] = sState;
    }
    std::map<int, SStepState> cStates;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t iSize) {
    InstallSilentPlatform();
    TFuzzInput cInput(pData, iSize);
    const std::uint8_t iOptions = cInput.Byte();
    SCheckOptions sOptions;
    sOptions.iInputType = iOptions & 1 ? kMarkCentury : kMeldas;
    const int iOutputType = iOptions & 2 ? kMarkCentury : kMeldas;
    sOptions.bRotaryMovesAllowed = (iOptions & 4) != 0;
    sOptions.bCheckDangerousRapids = (iOptions & 8) != 0;
    const int iInterval = 1 + (iOptions >> 4);
    const std::string sProgram(cInput.Rest());

    TLiveStates cLive;
    TProgramSteps cSteps(sProgram, iOutputType, sOptions, iInterval);
    for (TCheckLineObserver* pObserver :
         {static_cast<TCheckLineObserver*>(&cLive), static_cast<TCheckLineObserver*>(&cSteps)}) {
        TMemoryStream cText(sProgram);
        bool bOk = false;
        TSequStream cSource(cText, "program.nc", bOk);
        TCheckedMessageList cMessages;
        TACheckAndOutput cEngine(&cMessages, nullptr, iOutputType);
        sOptions.pLineObserver = pObserver;
        CheckProgram(cEngine, cSource, sOptions);
    }
    bool bFirst = true;
    for (const auto& [iLine, sState] : cLive.cStates) {
        SStepState sExpected = sState;
        if (bFirst)
            sExpected.iChanged = 0;
        bFirst = false;
        FUZZ_EXPECT(cSteps.StateAfter(iLine) == sExpected);
    }

    // Where every line ends in a LF alone, a checked line's text is that line of the program.
    if (std::all_of(sProgram.begin(), sProgram.end(),
                    [](char c) { return c == '\n' || (c >= ' ' && c <= '~'); })) {
        std::size_t iStart = 0;
        for (int iLine = 1; iLine <= cSteps.LastLine() && iStart < sProgram.size(); ++iLine) {
            const std::size_t iEnd = std::min(sProgram.find('\n', iStart), sProgram.size());
            FUZZ_EXPECT(cSteps.LineText(iLine) ==
                        std::string_view(sProgram).substr(iStart, iEnd - iStart));
            iStart = iEnd + 1;
        }
    }

    TMemoryStream cText(sProgram);
    bool bOk = false;
    TSequStream cSource(cText, "program.nc", bOk);
    while (!cSource.EndOfData()) {
        bool bEnd = false;
        const std::string sLine = cSource.ReadLine(bEnd);
        for (const int iPlane : {1, kUnset})
            for (const SWordExplanation& sWord :
                 ExplainLine(sLine, sOptions.iInputType, iPlane).cWords)
                FUZZ_EXPECT(!sWord.Text().empty());
    }
    return 0;
}
