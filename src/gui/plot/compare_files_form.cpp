#include "compare_files_form.h"

#include "engine/compare_files.h"
#include "gl_vyra.h"
#include "platform/qt_platform.h"
#include "util/file_helpers.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

constexpr const char* kProgramFilter =
    "NC Files (*.nc)|*.nc|Text Files (*.txt)|*.txt|All files (*.*)|*.*";

QPushButton* NewButton(const char* pCaption, const char* pName) {
    auto* pButton = new QPushButton(QString::fromLatin1(pCaption));
    pButton->setObjectName(QString::fromLatin1(pName));
    pButton->setAutoDefault(false);
    return pButton;
}

// The folder of a path, as the open dialog starts in it; empty without one.
std::string FolderOf(const std::string& sPath) {
    const std::size_t iName = sPath.size() - ExtractFileName(sPath).size();
    return sPath.substr(0, iName);
}

} // namespace

TCompareFilesFrm::TCompareFilesFrm(TGLVyra& cPlotWindow, QWidget* pParent)
    : QDialog(pParent), cGLVyra(cPlotWindow) {
    setObjectName(QStringLiteral("CompareFilesFrm"));
    setWindowTitle(QStringLiteral("Compare Files"));
    setModal(false);
    sOpenDialog.sFilter = kProgramFilter;

    editFile1Name = new QLineEdit;
    editFile1Name->setObjectName(QStringLiteral("editFile1Name"));
    editFile2Name = new QLineEdit;
    editFile2Name->setObjectName(QStringLiteral("editFile2Name"));
    btnBrowse1 = NewButton("Browse...", "btnBrowse1");
    btnBrowse2 = NewButton("Browse...", "btnBrowse2");
    btnCancel = NewButton("Cancel", "btnCancel");
    btnCompare = NewButton("Compare", "btnCompare");

    auto* pLayout = new QVBoxLayout(this);
    for (const auto& [pCaption, pEdit, pBrowse] :
         {std::tuple{"File 1", editFile1Name, btnBrowse1},
          std::tuple{"File 2", editFile2Name, btnBrowse2}}) {
        auto* pGroup = new QGroupBox(QString::fromLatin1(pCaption));
        auto* pRow = new QHBoxLayout(pGroup);
        pRow->addWidget(pEdit, 1);
        pRow->addWidget(pBrowse);
        pLayout->addWidget(pGroup);
    }
    auto* pButtons = new QHBoxLayout;
    pButtons->addStretch(1);
    pButtons->addWidget(btnCancel);
    pButtons->addWidget(btnCompare);
    pLayout->addLayout(pButtons);
    resize(460, sizeHint().height());

    connect(btnBrowse1, &QPushButton::clicked, this, [this] { Browse(editFile1Name, sFile1Name); });
    connect(btnBrowse2, &QPushButton::clicked, this, [this] { Browse(editFile2Name, sFile2Name); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnCompare, &QPushButton::clicked, this, &TCompareFilesFrm::Compare);
}

void TCompareFilesFrm::SetFile1Name(const std::string& sName) {
    sFile1Name = sName;
    editFile1Name->setText(ToQString(sName));
}

void TCompareFilesFrm::showEvent(QShowEvent* pEvent) {
    editFile1Name->setText(ToQString(sFile1Name));
    editFile2Name->setText(ToQString(sFile2Name));
    QDialog::showEvent(pEvent);
}

void TCompareFilesFrm::TakeNames() {
    sFile1Name = FromQString(editFile1Name->text());
    sFile2Name = FromQString(editFile2Name->text());
}

void TCompareFilesFrm::Browse(QLineEdit* pEdit, std::string& sName) {
    sName = FromQString(pEdit->text());
    sOpenDialog.sFileName = sName;
    sOpenDialog.sInitialDir = FolderOf(sName);
    std::string sChosen;
    if (!Platform().RunOpenDialog(sOpenDialog, sChosen))
        return;
    sName = sChosen;
    pEdit->setText(ToQString(sName));
}

void TCompareFilesFrm::Compare() {
    // The checks let the window process events: a second press must wait for the first.
    if (bBusy)
        return;
    TakeNames();
    if (pMessageList && !sFile1Name.empty() && !sFile2Name.empty()) {
        bBusy = true;
        btnCompare->setEnabled(false);
        const auto sResult =
            CompareFiles({sFile1Name, sFile2Name, sTemplateName}, cGLVyra.Plot(), *pMessageList);
        cGLVyra.Plot().ReleaseUnusedMemory();
        // The legend of the two paths.
        cGLVyra.statusBar()->showMessage(ToQString(
            "Solid: " + ExtractFileName(sFile1Name) + "    Dashed: " + ExtractFileName(sFile2Name) +
            (sResult && sResult->bAgree ? "    The paths agree" : "    The paths differ")));
        btnCompare->setEnabled(true);
        bBusy = false;
    }
    accept();
}
