// The platform layer of varnet-check. Boxes go to stderr through the console form ("Error: ...",
// "Warning: ...", one line each) and take its default answer at once, so a batch never waits;
// the error boxes of the file being checked are also kept for its result.
#pragma once

#include "util/platform.h"

#include <string>
#include <vector>

class TCliPlatform : public TPlatform {
public:
    // Installs itself over the console form, and puts that back when destroyed.
    TCliPlatform();
    ~TCliPlatform() override;
    TCliPlatform(const TCliPlatform&) = delete;
    TCliPlatform& operator=(const TCliPlatform&) = delete;

    EMsgAnswer ShowMessage(EMsgKind eKind, EMsgButtons eButtons, const std::string& sTitle,
                           const std::string& sText) override;
    bool RunOpenDialog(const SFileDialog& sDialog, std::string& sPath) override;
    bool RunSaveDialog(const SFileDialog& sDialog, std::string& sPath) override;
    void Beep() override {}
    void ProcessEvents() override {}
    std::string DateTimeText() override;

    // The texts of the error boxes shown since the last call.
    std::vector<std::string> TakeErrorTexts();

private:
    TPlatform& cConsole;
    std::vector<std::string> cErrorTexts;
};
