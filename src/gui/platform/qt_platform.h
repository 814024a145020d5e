// The platform layer on Qt: message boxes, file dialogs, the beep, throttled event processing
// and the clock, for the core's requests from inside the desktop program.
#pragma once

#include "util/platform.h"

#include <QByteArrayView>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>

class QWidget;

// Core texts are 8-bit; paths and messages are shown as UTF-8.
QString ToQString(const std::string& sText);
std::string FromQString(const QString& sText);

// Whether program bytes are read as UTF-8: when they are valid UTF-8 and not plain ASCII;
// otherwise each byte is one Latin-1 character. Either way every byte survives the way back,
// and the editor and the message list read a program alike.
bool IsUtf8Program(QByteArrayView cBytes);

// "desc|pattern;pattern|desc|pattern" as Qt name filters; patterns match in either case.
QStringList ToQtNameFilters(const std::string& sFilter);

class TQtPlatform : public TPlatform {
public:
    TQtPlatform();

    EMsgAnswer ShowMessage(EMsgKind eKind, EMsgButtons eButtons, const std::string& sTitle,
                           const std::string& sText) override;
    bool RunOpenDialog(const SFileDialog& sDialog, std::string& sPath) override;
    bool RunSaveDialog(const SFileDialog& sDialog, std::string& sPath) override;
    void Beep() override;
    // Processes pending events at most every 20 ms, so a check calling it per line stays fast.
    void ProcessEvents() override;
    std::string DateTimeText() override;

private:
    bool RunFileDialog(const SFileDialog& sDialog, bool bSave, std::string& sPath);

    QElapsedTimer cSinceEvents;
    int iCallsSinceClock = 0;
};
