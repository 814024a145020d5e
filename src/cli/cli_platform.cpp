#include "cli_platform.h"

#include <utility>

namespace {

// A box's line breaks become blanks, so that every box is one line of stderr for scripts.
std::string OneLine(const std::string& sText) {
    std::string sLine;
    sLine.reserve(sText.size());
    for (const char c : sText) {
        const bool bBreak = c == '\n' || c == '\r';
        if (!bBreak)
            sLine += c;
        else if (sLine.empty() || sLine.back() != ' ')
            sLine += ' ';
    }
    return sLine;
}

} // namespace

TCliPlatform::TCliPlatform() : cConsole(Platform()) {
    SetPlatform(this);
}

TCliPlatform::~TCliPlatform() {
    SetPlatform(nullptr);
}

EMsgAnswer TCliPlatform::ShowMessage(EMsgKind eKind, EMsgButtons eButtons,
                                     const std::string& sTitle, const std::string& sText) {
    std::string sLine = OneLine(sText);
    if (eKind == EMsgKind::Error)
        cErrorTexts.push_back(sLine);
    return cConsole.ShowMessage(eKind, eButtons, sTitle, sLine);
}

bool TCliPlatform::RunOpenDialog(const SFileDialog& sDialog, std::string& sPath) {
    return cConsole.RunOpenDialog(sDialog, sPath);
}

bool TCliPlatform::RunSaveDialog(const SFileDialog& sDialog, std::string& sPath) {
    return cConsole.RunSaveDialog(sDialog, sPath);
}

std::string TCliPlatform::DateTimeText() {
    return cConsole.DateTimeText();
}

std::vector<std::string> TCliPlatform::TakeErrorTexts() {
    return std::exchange(cErrorTexts, {});
}
