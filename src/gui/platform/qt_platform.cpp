#include "qt_platform.h"

#include <QApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QLocale>
#include <QMessageBox>
#include <algorithm>

QString ToQString(const std::string& sText) {
    return QString::fromUtf8(sText.data(), static_cast<qsizetype>(sText.size()));
}

std::string FromQString(const QString& sText) {
    return sText.toUtf8().toStdString();
}

bool IsUtf8Program(QByteArrayView cBytes) {
    const bool bAscii = std::all_of(cBytes.begin(), cBytes.end(),
                                    [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return !bAscii && cBytes.isValidUtf8();
}

namespace {

// Both cases of a pattern, so that *.NC also finds part.nc.
QStringList CaseVariants(const QString& sPattern) {
    if (sPattern == QStringLiteral("*.*"))
        return {QStringLiteral("*")};
    QStringList cVariants{sPattern};
    for (const QString& sVariant : {sPattern.toLower(), sPattern.toUpper()})
        if (!cVariants.contains(sVariant))
            cVariants << sVariant;
    return cVariants;
}

QWidget* DialogParent() {
    return QApplication::activeWindow();
}

} // namespace

QStringList ToQtNameFilters(const std::string& sFilter) {
    const QStringList cParts = ToQString(sFilter).split(QLatin1Char('|'));
    QStringList cFilters;
    for (qsizetype i = 0; i + 1 < cParts.size(); i += 2) {
        QStringList cPatterns;
        for (const QString& sPattern : cParts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
            for (const QString& sVariant : CaseVariants(sPattern.trimmed()))
                if (!cPatterns.contains(sVariant))
                    cPatterns << sVariant;
        cFilters << QStringLiteral("%1 (%2)").arg(cParts[i], cPatterns.join(QLatin1Char(' ')));
    }
    return cFilters;
}

TQtPlatform::TQtPlatform() {
    cSinceEvents.start();
}

EMsgAnswer TQtPlatform::ShowMessage(EMsgKind eKind, EMsgButtons eButtons, const std::string& sTitle,
                                    const std::string& sText) {
    struct SKindLook {
        QMessageBox::Icon eIcon;
        const char* pTitle;
    };
    static const SKindLook aLooks[] = {{QMessageBox::Critical, "Error"},
                                       {QMessageBox::Warning, "Warning"},
                                       {QMessageBox::Information, "Information"},
                                       {QMessageBox::Question, "Confirmation"},
                                       {QMessageBox::NoIcon, nullptr}};
    const SKindLook& sLook = aLooks[static_cast<int>(eKind)];
    QString sBoxTitle = ToQString(sTitle);
    if (sBoxTitle.isEmpty())
        sBoxTitle =
            sLook.pTitle ? QString::fromLatin1(sLook.pTitle) : QApplication::applicationName();

    QMessageBox::StandardButtons eShown = QMessageBox::Ok;
    switch (eButtons) {
    case EMsgButtons::Ok:
        break;
    case EMsgButtons::OkCancel:
        eShown = QMessageBox::Ok | QMessageBox::Cancel;
        break;
    case EMsgButtons::YesNo:
        eShown = QMessageBox::Yes | QMessageBox::No;
        break;
    case EMsgButtons::YesNoCancel:
        eShown = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        break;
    }
    QMessageBox cBox(sLook.eIcon, sBoxTitle, ToQString(sText), eShown, DialogParent());
    switch (cBox.exec()) {
    case QMessageBox::Yes:
        return EMsgAnswer::Yes;
    case QMessageBox::No:
        return EMsgAnswer::No;
    case QMessageBox::Ok:
        return EMsgAnswer::Ok;
    default: // Cancel, or the box closed by Escape or its title bar
        return eButtons == EMsgButtons::Ok      ? EMsgAnswer::Ok
               : eButtons == EMsgButtons::YesNo ? EMsgAnswer::No
                                                : EMsgAnswer::Cancel;
    }
}

bool TQtPlatform::RunOpenDialog(const SFileDialog& sDialog, std::string& sPath) {
    return RunFileDialog(sDialog, false, sPath);
}

bool TQtPlatform::RunSaveDialog(const SFileDialog& sDialog, std::string& sPath) {
    return RunFileDialog(sDialog, true, sPath);
}

bool TQtPlatform::RunFileDialog(const SFileDialog& sDialog, bool bSave, std::string& sPath) {
    QFileDialog cDialog(DialogParent());
    if (!sDialog.sTitle.empty())
        cDialog.setWindowTitle(ToQString(sDialog.sTitle));
    cDialog.setAcceptMode(bSave ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    cDialog.setFileMode(bSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The filter descriptions already name their patterns.
    cDialog.setOption(QFileDialog::HideNameFilterDetails);
    if (!sDialog.sFilter.empty())
        cDialog.setNameFilters(ToQtNameFilters(sDialog.sFilter));
    if (!sDialog.sDefaultExt.empty())
        cDialog.setDefaultSuffix(ToQString(sDialog.sDefaultExt));
    if (!sDialog.sInitialDir.empty())
        cDialog.setDirectory(ToQString(sDialog.sInitialDir));
    if (!sDialog.sFileName.empty())
        cDialog.selectFile(ToQString(sDialog.sFileName));
    if (cDialog.exec() != QDialog::Accepted || cDialog.selectedFiles().isEmpty())
        return false;
    sPath = FromQString(cDialog.selectedFiles().constFirst());
    return true;
}

void TQtPlatform::Beep() {
    QApplication::beep();
}

void TQtPlatform::ProcessEvents() {
    // A line takes about a microsecond and a look at the clock some 30 ns, so the clock is read
    // at every 32nd call only.
    if (++iCallsSinceClock < 32)
        return;
    iCallsSinceClock = 0;
    if (cSinceEvents.elapsed() < 20)
        return;
    RunBeforeEvents();
    QApplication::processEvents();
    cSinceEvents.restart();
}

std::string TQtPlatform::DateTimeText() {
    const QLocale cLocale = QLocale::system();
    const QDateTime cNow = QDateTime::currentDateTime();
    return FromQString(cLocale.toString(cNow.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                       cLocale.toString(cNow.time(), QLocale::LongFormat));
}
