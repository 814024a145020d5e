#include "gl_vyra_about.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace {

const char* const kVersionHistory =
    "0.1  Pen-plotter drawing into a retained entity list compiled to OpenGL display lists;\n"
    "     view control by buttons and mouse (zoom, zoom box, pan, rotate, depth);\n"
    "     axis triad and painted texts over the picture; clip to page; A4 and A5 pages.\n";

QIcon ProgramIcon(const QWidget& cWidget) {
    const QIcon cIcon = QApplication::windowIcon();
    return cIcon.isNull() ? cWidget.style()->standardIcon(QStyle::SP_ComputerIcon) : cIcon;
}

} // namespace

TGLVyraAboutFrm::TGLVyraAboutFrm(QWidget* pParent) : QDialog(pParent) {
    setObjectName(QStringLiteral("GLVyraAboutFrm"));
    setWindowTitle(QStringLiteral("About GLVyra"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);

    auto* pIcon = new QLabel;
    pIcon->setPixmap(ProgramIcon(*this).pixmap(48, 48));
    auto* pTitle = new QLabel(QStringLiteral("GLVyra"));
    QFont cTitleFont = pTitle->font();
    cTitleFont.setPointSizeF(cTitleFont.pointSizeF() * 2);
    cTitleFont.setBold(true);
    pTitle->setFont(cTitleFont);
    auto* pDescription =
        new QLabel(QStringLiteral("Procedures that produce windowed OpenGL graphics"));

    auto* pPanel = new QFrame;
    pPanel->setFrameShape(QFrame::StyledPanel);
    auto* pText = new QVBoxLayout;
    pText->addWidget(pTitle);
    pText->addWidget(pDescription);
    auto* pPanelLayout = new QHBoxLayout(pPanel);
    pPanelLayout->addWidget(pIcon, 0, Qt::AlignTop);
    pPanelLayout->addLayout(pText, 1);

    auto* pVersions = new QGroupBox(QStringLiteral("Version Information"));
    auto* pHistory = new QPlainTextEdit(QString::fromLatin1(kVersionHistory));
    pHistory->setObjectName(QStringLiteral("memoVersions"));
    pHistory->setReadOnly(true);
    pHistory->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    (new QVBoxLayout(pVersions))->addWidget(pHistory);

    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok);
    connect(pButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(pPanel);
    pLayout->addWidget(pVersions);
    pLayout->addWidget(pButtons);
    resize(560, 300);
}

void TGLVyraAboutFrm::showEvent(QShowEvent* pEvent) {
    if (const QScreen* pScreen = screen()) {
        QRect cFrame = frameGeometry();
        cFrame.moveCenter(pScreen->availableGeometry().center());
        move(cFrame.topLeft());
    }
    QDialog::showEvent(pEvent);
}
