// varnet [FILE]: the desktop program; FILE, when given, is opened at start in the window that
// owns it (TMainForm::OpenFile).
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
    cParser.addPositionalArgument(QStringLiteral("FILE"),
                                  QStringLiteral("NC program, entity list (.ncl), HPGL import "
                                                 "settings (.nch), engraving settings (.ncg) or "
                                                 "plot file (.gtk) to open"),
                                  QStringLiteral("[FILE]"));
    cParser.process(cApp);

    TMainForm cMainForm;
    cMainForm.show();
    if (!cParser.positionalArguments().isEmpty())
        cMainForm.OpenFile(cParser.positionalArguments().constFirst());
    return cApp.exec();
}
