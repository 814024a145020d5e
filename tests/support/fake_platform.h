// A scripted platform layer for tests: records every box, dialog and beep, and answers from
// queues (a box without a queued answer takes its first button, a dialog is cancelled).
#pragma once

#include "util/platform.h"

#include <deque>
#include <string>
#include <vector>

struct SRecordedBox {
    EMsgKind eKind;
    EMsgButtons eButtons;
    std::string sTitle;
    std::string sText;
};

class TFakePlatform : public TPlatform {
public:
    TFakePlatform() { SetPlatform(this); }
    ~TFakePlatform() override { SetPlatform(nullptr); }

    EMsgAnswer ShowMessage(EMsgKind eKind, EMsgButtons eButtons, const std::string& sTitle,
                           const std::string& sText) override {
        cBoxes.push_back({eKind, eButtons, sTitle, sText});
        if (!cAnswers.empty()) {
            const EMsgAnswer eAnswer = cAnswers.front();
            cAnswers.pop_front();
            return eAnswer;
        }
        return eButtons == EMsgButtons::Ok || eButtons == EMsgButtons::OkCancel ? EMsgAnswer::Ok
                                                                                : EMsgAnswer::Yes;
    }
    bool RunOpenDialog(const SFileDialog& sDialog, std::string& sPath) override {
        return RunDialog(sDialog, sPath);
    }
    bool RunSaveDialog(const SFileDialog& sDialog, std::string& sPath) override {
        return RunDialog(sDialog, sPath);
    }
    void Beep() override { ++iBeeps; }
    void ProcessEvents() override { ++iEventCalls; }
    std::string DateTimeText() override { return sDateTime; }

    // The texts of the boxes shown so far.
    std::vector<std::string> Texts() const {
        std::vector<std::string> cTexts;
        for (const auto& sBox : cBoxes)
            cTexts.push_back(sBox.sText);
        return cTexts;
    }
    void Reset() {
        cBoxes.clear();
        cDialogs.clear();
        iBeeps = 0;
    }

    std::vector<SRecordedBox> cBoxes;
    std::deque<EMsgAnswer> cAnswers;
    std::vector<SFileDialog> cDialogs;
    // Paths chosen in the coming dialogs; an empty entry cancels that dialog.
    std::deque<std::string> cDialogPaths;
    int iBeeps = 0;
    int iEventCalls = 0;
    std::string sDateTime = "20/12/2026 12:00:00";

private:
    bool RunDialog(const SFileDialog& sDialog, std::string& sPath) {
        cDialogs.push_back(sDialog);
        if (cDialogPaths.empty())
            return false;
        const std::string sChosen = cDialogPaths.front();
        cDialogPaths.pop_front();
        if (sChosen.empty())
            return false;
        sPath = sChosen;
        return true;
    }
};
