// The platform layer: everything the core asks of the user or of the desktop (boxes, file
// dialogs, the beep, letting the user interface breathe, the clock). Each front end installs
// its own; without one, a console form answers with each box's default button.
#pragma once

#include <functional>
#include <string>
#include <utility>

enum class EMsgKind { Error, Warning, Information, Confirmation, Plain };
enum class EMsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class EMsgAnswer { Ok, Cancel, Yes, No };

// The settings of one open or save dialog; each use fills in what it needs.
struct SFileDialog {
    std::string sTitle;
    std::string sFilter; // "desc|pattern|desc|pattern", patterns separated by ';'
    std::string sDefaultExt;
    std::string sFileName; // proposed name
    std::string sInitialDir;
};

class TPlatform {
public:
    virtual ~TPlatform() = default;

    // A modal box; an empty title means the kind's own title ("Error", "Warning", ...).
    virtual EMsgAnswer ShowMessage(EMsgKind eKind, EMsgButtons eButtons, const std::string& sTitle,
                                   const std::string& sText) = 0;
    // Runs an open dialog; true and the chosen full path on OK.
    virtual bool RunOpenDialog(const SFileDialog& sDialog, std::string& sPath) = 0;
    // Runs a save dialog, which asks before an existing file is overwritten.
    virtual bool RunSaveDialog(const SFileDialog& sDialog, std::string& sPath) = 0;
    virtual void Beep() = 0;
    // Lets the user interface process what is pending; called once per line of a check. Where
    // it does, the hook below runs first.
    virtual void ProcessEvents() = 0;
    // fnHook runs before the events ProcessEvents lets in, in place of the hook before, which
    // is answered: work on other threads that the windows may look at is settled there.
    std::function<void()> SetBeforeEvents(std::function<void()> fnHook) {
        return std::exchange(fnBeforeEvents, std::move(fnHook));
    }
    // The current date in the short date format and time in the long time format.
    virtual std::string DateTimeText() = 0;

protected:
    void RunBeforeEvents() const {
        if (fnBeforeEvents)
            fnBeforeEvents();
    }

private:
    std::function<void()> fnBeforeEvents;
};

// The installed platform layer (the console form when none is installed).
TPlatform& Platform();
// Installs a platform layer, or the console form again with nullptr. Not owned.
void SetPlatform(TPlatform* pPlatform);

// Modal boxes with an OK button, in the wording every caller uses.
void ShowErrorBox(const std::string& sText);
void ShowWarning(const std::string& sText);
void ShowPlainMessage(const std::string& sText);
