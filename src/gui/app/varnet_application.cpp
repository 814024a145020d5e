#include "varnet_application.h"

#include <QIcon>

#include <exception>

TVarnetApplication::TVarnetApplication(int& iArgc, char** pArgv) : QApplication(iArgc, pArgv) {
    setApplicationName(QStringLiteral("Varnet"));
    setApplicationVersion(QStringLiteral(VARNET_VERSION));
    // Desktops match the windows to the installed desktop entry (data/) by this name, and show
    // the installed icon of that name; the same icon is built in for a program not installed.
    setDesktopFileName(QStringLiteral("org.varnet.Varnet"));
    setWindowIcon(QIcon::fromTheme(desktopFileName(),
                                   QIcon(QStringLiteral(":/icons/org.varnet.Varnet.svg"))));
    SetPlatform(&cPlatform);
}

TVarnetApplication::~TVarnetApplication() {
    SetPlatform(nullptr);
}

bool TVarnetApplication::notify(QObject* pReceiver, QEvent* pEvent) {
    try {
        return QApplication::notify(pReceiver, pEvent);
    } catch (const std::exception& cError) {
        ShowErrorBox(cError.what());
    } catch (...) {
        ShowErrorBox("Unknown error");
    }
    return false;
}
