// An engine writing into memory, with the fakes it needs, for the engine's own tests.
#pragma once

#include "engine/check_and_output.h"
#include "fake_platform.h"
#include "plot/gl_plot.h"
#include "util/byte_stream.h"
#include "util/message_list.h"

#include <initializer_list>
#include <string>
#include <vector>

// Program lines as the engine writes them, each ended by CR LF.
inline std::string CrLfLines(std::initializer_list<const char*> cLines) {
    std::string sText;
    for (const char* pLine : cLines)
        sText.append(pLine).append("\r\n");
    return sText;
}

class TEngineRig {
public:
    // Output begins at once into cOutput with the new engine's blank value, without plot or
    // labels; Mark Century numbers its lines itself unless bAutoNumbers is false.
    explicit TEngineRig(int iType, bool bPlot = false, bool bAutoNumbers = true)
        : cEngine(&cMessages, bPlot ? &cPlot : nullptr, iType) {
        cEngine.BeginOutput(true, bPlot, bPlot, true, cEngine.BlankValue(), &cOutput);
        cEngine.SetAutoLineNumbers(bAutoNumbers && iType == kMarkCentury);
        SkipWritten();
    }

    // What was written since the last call.
    std::string TakeOutput() {
        std::string sText = cOutput.Text().substr(iSeen);
        iSeen = cOutput.Text().size();
        return sText;
    }
    // The messages since the last call.
    std::vector<std::string> TakeMessages() {
        std::vector<std::string> cLines(cMessages.Lines().begin() + iMessagesSeen,
                                        cMessages.Lines().end());
        iMessagesSeen = cMessages.Count();
        return cLines;
    }
    // Forgets what was written and reported so far.
    void SkipWritten() {
        iSeen = cOutput.Text().size();
        iMessagesSeen = cMessages.Count();
    }
    int Blank() const { return cEngine.BlankValue(); }

    TFakePlatform cPlatform;
    TVectorMessageList cMessages;
    TMemoryStream cOutput;
    TGLPlot cPlot;
    TACheckAndOutput cEngine;

private:
    std::size_t iSeen = 0;
    int iMessagesSeen = 0;
};
