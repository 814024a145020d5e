#include "varnet_application.h"

#include <exception>

TVarnetApplication::TVarnetApplication(int& iArgc, char** pArgv) : QApplication(iArgc, pArgv) {
    setApplicationName(QStringLiteral("Varnet"));
    setApplicationVersion(QStringLiteral(VARNET_VERSION));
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
