// varnet [FILE]: the desktop program; FILE, when given, is opened in the editor at start.
#include "app/main_form.h"
#include "app/varnet_application.h"

#include <QCommandLineParser>

int main(int argc, char** argv) {
    TVarnetApplication cApp(argc, argv);

    QCommandLineParser cParser;
    cParser.setApplicationDescription(
        QStringLiteral("Editor, checker and plotter for CNC milling programs."));
    cParser.addHelpOption();
    cParser.addVersionOption();
    cParser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("NC program to open"),
                                  QStringLiteral("[FILE]"));
    cParser.process(cApp);

    TMainForm cMainForm;
    cMainForm.show();
    if (!cParser.positionalArguments().isEmpty())
        cMainForm.OpenProgram(cParser.positionalArguments().constFirst());
    return cApp.exec();
}
