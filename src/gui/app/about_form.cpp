#include "about_form.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char* const kVersionHistory =
    "0.1  Program editor: open, save and print NC programs as 8-bit text with CR LF line ends; "
    "find and replace; line numbers and G-code colouring.\n";

} // namespace

SMemoryFigures ReadMemoryFigures() {
    QFile cInfo(QStringLiteral("/proc/meminfo"));
    if (!cInfo.open(QIODevice::ReadOnly))
        return {};
    std::uint64_t iTotal = 0, iAvailable = 0;
    for (const QByteArray& cLine : cInfo.readAll().split('\n')) {
        const QList<QByteArray> cFields = cLine.simplified().split(' ');
        if (cFields.size() < 2)
            continue;
        if (cFields[0] == "MemTotal:")
            iTotal = cFields[1].toULongLong();
        else if (cFields[0] == "MemAvailable:")
            iAvailable = cFields[1].toULongLong();
    }
    SMemoryFigures sFigures;
    sFigures.iTotalKB = iTotal;
    if (iTotal > 0 && iAvailable <= iTotal)
        sFigures.iLoadPercent = static_cast<int>((iTotal - iAvailable) * 100 / iTotal);
    return sFigures;
}

QString FormatKilobytes(std::uint64_t iKB) {
    QString sDigits = QString::number(iKB);
    for (qsizetype i = sDigits.size() - 3; i > 0; i -= 3)
        sDigits.insert(i, QLatin1Char(','));
    return sDigits + QStringLiteral(" KB");
}

TVarnetAboutFrm::TVarnetAboutFrm(QWidget* pParent) : QDialog(pParent) {
    setWindowTitle(QStringLiteral("About Varnet"));
    const SMemoryFigures sMemory = ReadMemoryFigures();

    auto* pTitle = new QLabel(QStringLiteral("Varnet"));
    QFont cTitleFont = pTitle->font();
    cTitleFont.setPointSizeF(cTitleFont.pointSizeF() * 1.6);
    cTitleFont.setBold(true);
    pTitle->setFont(cTitleFont);

    auto* pFigures = new QFormLayout;
    pFigures->addRow(QStringLiteral("Physical memory:"),
                     new QLabel(FormatKilobytes(sMemory.iTotalKB)));
    pFigures->addRow(QStringLiteral("Memory in Use:"),
                     new QLabel(QString::number(sMemory.iLoadPercent) + QStringLiteral(" %")));

    auto* pVersions = new QGroupBox(QStringLiteral("Version List"));
    auto* pHistory = new QPlainTextEdit(QString::fromLatin1(kVersionHistory));
    pHistory->setReadOnly(true);
    pHistory->setObjectName(QStringLiteral("memoVersions"));
    (new QVBoxLayout(pVersions))->addWidget(pHistory);

    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok);
    connect(pButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(pTitle);
    pLayout->addWidget(
        new QLabel(QStringLiteral("Editor for Numerically Controlled Machine Programmes")));
    pLayout->addLayout(pFigures);
    pLayout->addWidget(pVersions);
    pLayout->addWidget(pButtons);
    resize(520, 360);
}
