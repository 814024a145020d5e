/*
 * Builds the two-page import window and keeps its boxes and cDialog in step, in both directions.
 * Each edit sends the full set of texts of its group to cDialog through TakeTexts or TakeCutTexts,
 * and the buttons run commands there. cDialog works on this window through the view methods:
 * ToControls shows its current state, ShowModal and CloseDialog open and end the window. Because
 * filling a box emits the same signal as typing in it, bFilling is set during ToControls and makes
 * the two Take methods return at once.
 */
#include "generators/hpgl_import_form.h"

#include "cam/dialog_controls.h"
#include "platform/widget_helpers.h"
#include "plot/gl_vyra.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The box has no parent yet; it comes to belong to the window through the layout it is added to.
QLineEdit* NewTextBox(const char* pName) {
    auto* pEdit = new QLineEdit;
    pEdit->setObjectName(QString::fromLatin1(pName));
    return pEdit;
}

} // namespace

// cDialog receives this object as its view before the constructor body has created a single
// control. It must therefore not call the view from its own constructor, where ToControls would
// use pointers that are not set. The plot window is not owned and may be null.
THPGLImportFrm::THPGLImportFrm(TGLVyra* pPlotWindow, QWidget* pParent)
    : QDialog(pParent), cDialog(*this), pGLVyra(pPlotWindow) {
    setObjectName(QStringLiteral("HPGLImportFrm"));

    // ---- Files and Transformations ----
    editConfigFileName = NewTextBox("editConfigFileName");
    editHPGLInputFileName = NewTextBox("editHPGLInputFileName");
    editXOffset = NewNumberBox("editXOffset", kSigned5_3);
    editYOffset = NewNumberBox("editYOffset", kSigned5_3);
    editRotate = NewNumberBox("editRotate", kSigned5_3);
    editXOffsetAfter = NewNumberBox("editXOffsetAfter", kSigned5_3);
    editYOffsetAfter = NewNumberBox("editYOffsetAfter", kSigned5_3);

    // The action is a std::function so that lambdas of different types fit into one list of
    // buttons.
    struct SButton {
        const char* pCaption;
        const char* pName;
        std::function<void()> fnAction;
    };
    // Makes one button per entry, from left to right, and connects it to its action. The entries
    // live only for the call, but connect keeps its own copy of the action. The row returned has
    // no parent until addLayout puts it into a page.
    const auto ButtonRow = [this](std::initializer_list<SButton> cButtons) {
        auto* pRow = new QHBoxLayout;
        for (const SButton& sButton : cButtons) {
            QPushButton* pButton = NewButton(QString::fromLatin1(sButton.pCaption),
                                             QString::fromLatin1(sButton.pName));
            connect(pButton, &QPushButton::clicked, this, sButton.fnAction);
            pRow->addWidget(pButton);
        }
        return pRow;
    };

    auto* pConfig = new QVBoxLayout;
    pConfig->addWidget(editConfigFileName);
    pConfig->addLayout(ButtonRow({{"New", "btnNew", [this] { cDialog.New(); }},
                                  {"Save", "btnSave", [this] { cDialog.Save(); }},
                                  {"Open ...", "btnOpen", [this] { cDialog.Open(); }},
                                  {"Save as ...", "btnSaveAs", [this] { cDialog.SaveAs(); }}}));
    // Kept as a member because ToControls shows or hides the file name and its four buttons as
    // one.
    grpConfigFile = NewGroup("Configuration File", pConfig);
    grpConfigFile->setObjectName(QStringLiteral("grpConfigFile"));
    auto* pInput = new QVBoxLayout;
    pInput->addWidget(editHPGLInputFileName);
    pInput->addLayout(
        ButtonRow({{"Browse ...", "btnBrowse", [this] { cDialog.Browse(); }},
                   {"Preview raw HPGL", "btnPreviewHPGL", [this] { PreviewRawHPGL(); }}}));

    // Used for the offsets before and after the rotation, which differ only in title and boxes.
    const auto PairGroup = [](const char* pTitle, QLineEdit* pX, QLineEdit* pY) {
        auto* pForm = new QFormLayout;
        pForm->addRow(QStringLiteral("X"), pX);
        pForm->addRow(QStringLiteral("Y"), pY);
        return NewGroup(pTitle, pForm);
    };
    auto* pFilesPage = new QWidget;
    auto* pFiles = new QVBoxLayout(pFilesPage);
    pFiles->addWidget(grpConfigFile);
    pFiles->addWidget(NewGroup("HPGL Input File", pInput));
    auto* pPlacement = new QHBoxLayout;
    pPlacement->addWidget(PairGroup("Offset before rotation", editXOffset, editYOffset));
    auto* pRotate = new QFormLayout;
    pRotate->addRow(QStringLiteral("Degrees"), editRotate);
    pPlacement->addWidget(NewGroup("Rotate about Z-axis", pRotate));
    pPlacement->addWidget(PairGroup("Offset after rotation", editXOffsetAfter, editYOffsetAfter));
    pFiles->addLayout(pPlacement);
    pFiles->addStretch(1);

    // ---- Cutter Path Settings ----
    editCutDetailsNumber = NewTextBox("editCutDetailsNumber");
    // The number is output only: the arrows ask cDialog for another cut and ToControls writes the
    // number here. For the same reason this box is missing from the connections to TakeCutTexts
    // below.
    editCutDetailsNumber->setReadOnly(true);
    QToolButton* btnCutUp = NewArrowButton("udCutDetailsNumberUp", Qt::UpArrow);
    QToolButton* btnCutDown = NewArrowButton("udCutDetailsNumberDown", Qt::DownArrow);
    connect(btnCutUp, &QToolButton::clicked, this, [this] { cDialog.StepCut(+1); });
    connect(btnCutDown, &QToolButton::clicked, this, [this] { cDialog.StepCut(-1); });
    editPenNumber = NewNumberBox("editPenNumber", kInteger2);
    chkbxReverse = NewCheckBox("Reverse cut direction", "chkbxReverse");
    editZTravers = NewNumberBox("editZTravers", kSigned5_3);
    editZInitially = NewNumberBox("editZInitially", kSigned5_3);
    editZStepDown = NewNumberBox("editZStepDown", kSigned5_3);
    editZFinally = NewNumberBox("editZFinally", kSigned5_3);
    editTool = NewNumberBox("editTool", kInteger2);
    editLengthCompReg = NewNumberBox("editLengthCompReg", kInteger3);
    editSpindleSpeed = NewNumberBox("editSpindleSpeed", kInteger4);
    editFeedDown = NewNumberBox("editFeedDown", kInteger5);
    editFeedTraverse = NewNumberBox("editFeedTraverse", kInteger5);

    auto* pNumber = new QHBoxLayout;
    pNumber->addWidget(new QLabel(QStringLiteral("Cut number")));
    pNumber->addWidget(editCutDetailsNumber);
    pNumber->addWidget(btnCutUp);
    pNumber->addWidget(btnCutDown);
    auto* pSettings = new QFormLayout;
    pSettings->addRow(QStringLiteral("Z for clear traverse"), editZTravers);
    pSettings->addRow(QStringLiteral("Z material initially"), editZInitially);
    pSettings->addRow(QStringLiteral("Z down step"), editZStepDown);
    pSettings->addRow(QStringLiteral("Z full depth"), editZFinally);
    pSettings->addRow(QStringLiteral("Tool number"), editTool);
    pSettings->addRow(QStringLiteral("Length compensation register"), editLengthCompReg);
    pSettings->addRow(QStringLiteral("Spindle Speed"), editSpindleSpeed);
    pSettings->addRow(QStringLiteral("Feedrate: down"), editFeedDown);
    pSettings->addRow(QStringLiteral("Feedrate: traverse"), editFeedTraverse);
    auto* pPen = new QFormLayout;
    pPen->addRow(QStringLiteral("HPGL Pen Number"), editPenNumber);
    auto* pDetails = new QVBoxLayout;
    pDetails->addLayout(pNumber);
    pDetails->addLayout(ButtonRow(
        {{"Delete Cut", "btnDeleteCut", [this] { cDialog.DeleteCut(); }},
         {"Swop with Previous", "btnSwopPrevious", [this] { cDialog.SwapWithPrevious(); }},
         {"Swop with Next", "btnSwopNext", [this] { cDialog.SwapWithNext(); }}}));
    pDetails->addWidget(
        new QLabel(QStringLiteral("NOTE: Cuts taken according to the sequence specified here")));
    pDetails->addLayout(pPen);
    pDetails->addWidget(chkbxReverse);
    pDetails->addWidget(NewGroup("Cut Settings", pSettings));
    // Holds the arrows and the delete and swap buttons as well as the settings, so disabling this
    // group blocks them all. The button that adds a cut lies outside it and stays usable when the
    // details are disabled.
    grpCutDetails = NewGroup("Details for Cut", pDetails);
    grpCutDetails->setObjectName(QStringLiteral("grpCutDetails"));

    auto* pCutsPage = new QWidget;
    auto* pCuts = new QVBoxLayout(pCutsPage);
    pCuts->addLayout(ButtonRow({{"Add A New Cut", "btnAddCut", [this] { cDialog.AddCut(); }}}));
    pCuts->addWidget(grpCutDetails);
    pCuts->addStretch(1);

    pcPages = new QTabWidget;
    pcPages->setObjectName(QStringLiteral("pcPages"));
    // Both pages are added before currentChanged is connected. The first page added becomes
    // current and emits that signal, which would otherwise commit a cut before the boxes have been
    // filled.
    pcPages->addTab(pFilesPage, QStringLiteral("Files and Transformations"));
    pcPages->addTab(pCutsPage, QStringLiteral("Cutter Path Settings"));
    // Leaving the settings panel commits the shown cut.
    connect(pcPages, &QTabWidget::currentChanged, this, [this] { cDialog.CommitShownCut(); });

    auto* btnCancel = NewButton(QStringLiteral("Cancel"), QStringLiteral("btnCancel"));
    auto* btnPreview = NewButton(QStringLiteral("Preview"), QStringLiteral("btnPreview"));
    btnPreview->setEnabled(false);
    auto* btnApply = NewButton(QStringLiteral("Apply"), QStringLiteral("btnApply"), true);
    // Cancel and Apply are passed to cDialog instead of closing the window directly, so the
    // decision lies there and the window is ended through CloseDialog.
    connect(btnCancel, &QPushButton::clicked, this, [this] { cDialog.Cancel(); });
    connect(btnApply, &QPushButton::clicked, this, [this] { cDialog.Apply(); });

    // Setting this layout on the dialog makes the dialog the owner of the pages and buttons,
    // directly or through the tab widget.
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(pcPages);
    pLayout->addLayout(NewButtonRow({btnCancel, btnPreview, btnApply}));

    // textChanged also fires for setText, not just for typing, which is why the receiving methods
    // test bFilling. Boxes of the first page go to TakeTexts, those of the shown cut to
    // TakeCutTexts; a new box must join the list that matches the method reading it.
    for (QLineEdit* pEdit : {editConfigFileName, editHPGLInputFileName, editXOffset, editYOffset,
                             editRotate, editXOffsetAfter, editYOffsetAfter})
        connect(pEdit, &QLineEdit::textChanged, this, &THPGLImportFrm::TakeTexts);
    for (QLineEdit* pEdit :
         {editPenNumber, editZTravers, editZInitially, editZStepDown, editZFinally, editTool,
          editLengthCompReg, editSpindleSpeed, editFeedDown, editFeedTraverse})
        connect(pEdit, &QLineEdit::textChanged, this, &THPGLImportFrm::TakeCutTexts);
    connect(chkbxReverse, &QCheckBox::toggled, this, &THPGLImportFrm::TakeCutTexts);

    // The signals are already connected here, so this first fill relies on bFilling like later
    // ones.
    ToControls();
}

void THPGLImportFrm::ShowModal() {
    // The window is reused and may still stand on the second page. Going back to the first then
    // emits currentChanged, so CommitShownCut runs before the window opens; if the first page is
    // already current, nothing is emitted.
    pcPages->setCurrentIndex(0);
    exec();
}

void THPGLImportFrm::CloseDialog() {
    // ShowModal ignores the result of exec, so accept() serves for closing after a cancel as well;
    // it says nothing about the outcome.
    accept();
}

void THPGLImportFrm::ToControls() {
    // Without the flag the first setText that changes a box would call TakeTexts in the middle of
    // the fill. With a new configuration name set and the HPGL name still the old one, it would
    // send that mixture to cDialog and overwrite the texts about to be shown. The flag is cleared
    // only after the last control is set, so a setter for a new control belongs between the two
    // assignments.
    bFilling = true;
    const SHPGLImportTexts& sTexts = cDialog.Texts();
    setWindowTitle(ShownText(cDialog.Caption()));
    grpConfigFile->setVisible(cDialog.ConfigurationGroupShown());
    editConfigFileName->setText(ShownText(sTexts.sConfigFileName));
    editHPGLInputFileName->setText(ShownText(sTexts.sHPGLFile));
    editXOffset->setText(ShownText(sTexts.sXOffset));
    editYOffset->setText(ShownText(sTexts.sYOffset));
    editRotate->setText(ShownText(sTexts.sRotate));
    editXOffsetAfter->setText(ShownText(sTexts.sXOffsetAfter));
    editYOffsetAfter->setText(ShownText(sTexts.sYOffsetAfter));

    const SHPGLCutTexts& sCut = cDialog.CutTexts();
    editCutDetailsNumber->setText(QString::number(cDialog.ShownCut()));
    // Set on each fill because the command just run may have changed whether there are details to
    // edit.
    grpCutDetails->setEnabled(cDialog.CutDetailsEnabled());
    editPenNumber->setText(ShownText(sCut.sPen));
    chkbxReverse->setChecked(sCut.bReverse);
    editZTravers->setText(ShownText(sCut.sZTravers));
    editZInitially->setText(ShownText(sCut.sZInitially));
    editZStepDown->setText(ShownText(sCut.sZStepDown));
    editZFinally->setText(ShownText(sCut.sZFinally));
    editTool->setText(ShownText(sCut.sTool));
    editLengthCompReg->setText(ShownText(sCut.sLengthCompReg));
    editSpindleSpeed->setText(ShownText(sCut.sSpindleSpeed));
    editFeedDown->setText(ShownText(sCut.sFeedDown));
    editFeedTraverse->setText(ShownText(sCut.sFeedTraverse));
    bFilling = false;
}

void THPGLImportFrm::TakeTexts() {
    if (bFilling)
        return;
    // All seven texts go over at each change, matched by position. They are all of one type, so
    // the order here must follow SHPGLImportTexts; a swap would compile.
    cDialog.SetTexts({BoxText(editConfigFileName), BoxText(editHPGLInputFileName),
                      BoxText(editXOffset), BoxText(editYOffset), BoxText(editRotate),
                      BoxText(editXOffsetAfter), BoxText(editYOffsetAfter)});
    // Only the caption is refreshed. A full ToControls would call setText on the box being typed
    // in and throw its cursor to the end.
    setWindowTitle(ShownText(cDialog.Caption()));
}

void THPGLImportFrm::TakeCutTexts() {
    if (bFilling)
        return;
    // These texts belong to the cut whose number is shown, so cDialog must have its new cut
    // selected before ToControls fills the boxes. The check box state stands second, between the
    // pen and the heights; the other ten are texts that could be swapped unnoticed.
    cDialog.SetCutTexts({BoxText(editPenNumber), chkbxReverse->isChecked(), BoxText(editZTravers),
                         BoxText(editZInitially), BoxText(editZStepDown), BoxText(editZFinally),
                         BoxText(editTool), BoxText(editLengthCompReg), BoxText(editSpindleSpeed),
                         BoxText(editFeedDown), BoxText(editFeedTraverse)});
}

void THPGLImportFrm::PreviewRawHPGL() {
    // The window can be built without a plot window, and then the button does nothing.
    if (!pGLVyra)
        return;
    // The drawing goes into the plot first, then Regen, and the window is shown last so that it
    // opens on the new picture.
    cDialog.PreviewRawHPGL(pGLVyra->Plot());
    pGLVyra->Regen();
    pGLVyra->ShowModally();
}
