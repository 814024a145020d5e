#include "platform.h"

#include <cstdio>
#include <ctime>
#include <iostream>

namespace {

// Console form: boxes go to stderr and take their first button, dialogs are cancelled.
class TConsolePlatform : public TPlatform {
public:
    EMsgAnswer ShowMessage(EMsgKind eKind, EMsgButtons eButtons, const std::string& sTitle,
                           const std::string& sText) override {
        static const char* const aKinds[] = {"Error", "Warning", "Information", "Confirmation",
                                             "Message"};
        std::cerr << (sTitle.empty() ? aKinds[static_cast<int>(eKind)] : sTitle.c_str()) << ": "
                  << sText << '\n';
        switch (eButtons) {
        case EMsgButtons::Ok:
        case EMsgButtons::OkCancel:
            return EMsgAnswer::Ok;
        default:
            return EMsgAnswer::Yes;
        }
    }
    bool RunOpenDialog(const SFileDialog&, std::string&) override { return false; }
    bool RunSaveDialog(const SFileDialog&, std::string&) override { return false; }
    void Beep() override {}
    void ProcessEvents() override {}
    std::string DateTimeText() override {
        const std::time_t iNow = std::time(nullptr);
        std::tm sLocal{};
        localtime_r(&iNow, &sLocal);
        char aText[64];
        std::strftime(aText, sizeof aText, "%x %X", &sLocal);
        return aText;
    }
};

TConsolePlatform gConsole;
TPlatform* gPlatform = &gConsole;

} // namespace

TPlatform& Platform() {
    return *gPlatform;
}

void SetPlatform(TPlatform* pPlatform) {
    gPlatform = pPlatform ? pPlatform : &gConsole;
}

void ShowErrorBox(const std::string& sText) {
    Platform().ShowMessage(EMsgKind::Error, EMsgButtons::Ok, {}, sText);
}

void ShowWarning(const std::string& sText) {
    Platform().ShowMessage(EMsgKind::Warning, EMsgButtons::Ok, {}, sText);
}

void ShowPlainMessage(const std::string& sText) {
    Platform().ShowMessage(EMsgKind::Plain, EMsgButtons::Ok, {}, sText);
}
