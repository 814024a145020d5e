// The application object: its title, the platform layer, and a guard that shows an exception
// escaping an event handler in an error box instead of ending the program.
#pragma once

#include "platform/qt_platform.h"

#include <QApplication>

class TVarnetApplication : public QApplication {
public:
    TVarnetApplication(int& iArgc, char** pArgv);
    ~TVarnetApplication() override;

    bool notify(QObject* pReceiver, QEvent* pEvent) override;

private:
    TQtPlatform cPlatform;
};
