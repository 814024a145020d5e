/*
 * Shows the lines of an engraving one at a time and works in two modes: standing alone, with a
 * file menu and an engraving of its own, or as the view of the entity protocol, with a descriptive
 * lable instead. The editor object holds the lines and the dialog its controls; a command normally
 * stores the boxes into the shown line, runs only if that succeeded, and then shows whatever line
 * is current. The editor must be given the engraving of the present mode before it is used, which
 * ReadFile, ToControls and showEvent see to. Closing the dialog goes through done, where the
 * stand-alone mode deals with unsaved work.
 */
#include "generators/engrave_form.h"

#include "cam/dialog_controls.h"
#include "platform/widget_helpers.h"
#include "plot/gl_vyra.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>
#include <functional>
#include <initializer_list>
#include <utility>

namespace {

// The checked button's id travels as iJustification between the dialog and the editor, so the
// order of these texts matters beyond the display.
constexpr std::array<const char*, 3> kJustifications = {"Left", "Right", "Centred"};

// A small picture button; its caption shows where the desktop's theme has no such picture.
QToolButton* NewFileButton(const char* pName, const char* pIcon, const char* pCaption,
                           const char* pHint) {
    auto* pButton = new QToolButton;
    pButton->setObjectName(QString::fromLatin1(pName));
    // The name is used twice, first for the desktop's theme and then for the fallback in the
    // program's resources: "document-new" falls back to :/icons/document-new.svg.
    pButton->setIcon(QIcon::fromTheme(QString::fromLatin1(pIcon),
                                      QIcon(QStringLiteral(":/icons/%1.svg").arg(pIcon))));
    pButton->setText(QString::fromLatin1(pCaption));
    pButton->setAutoRaise(true);
    SetHint(pButton, pHint);
    return pButton;
}

// A titled group of boxes, each on a row after its label.
QGroupBox* NewFormGroup(const char* pName, const char* pTitle,
                        std::initializer_list<std::pair<const char*, QWidget*>> cRows) {
    auto* pGroup = new QGroupBox(QString::fromLatin1(pTitle));
    pGroup->setObjectName(QString::fromLatin1(pName));
    auto* pRows = new QFormLayout(pGroup);
    for (const auto& [pLabel, pBox] : cRows)
        pRows->addRow(QString::fromLatin1(pLabel), pBox);
    return pGroup;
}

} // namespace

// Controls that ShowLine or FromControls need later are kept as members; the others are local and
// belong to the dialog through its layouts. The plot window may be null.
TEngraveFrm::TEngraveFrm(TGLVyra* pPlotWindow, QWidget* pParent)
    : QDialog(pParent), cProtocol("Varnet Engraver", *this), pGLVyra(pPlotWindow) {
    setObjectName(QStringLiteral("EngraveFrm"));

    pMenuBar = new QMenuBar(this);
    QMenu* pFile = pMenuBar->addMenu(QStringLiteral("&File"));
    ConnectStored(pFile->addAction(QStringLiteral("&New")), &TEngraveDialog::NewFile);
    ConnectStored(pFile->addAction(QStringLiteral("&Open")), &TEngraveDialog::OpenFile);
    ConnectStored(pFile->addAction(QStringLiteral("&Save ...")), &TEngraveDialog::SaveFile);
    ConnectStored(pFile->addAction(QStringLiteral("Save &As ...")), &TEngraveDialog::SaveFileAs);
    pFile->addSeparator();
    // reject ends in done, so leaving by the menu stores the line and asks about saving like the
    // other ways out.
    pFile->addAction(QStringLiteral("&Close"), this, &QDialog::reject);

    btnNew = NewFileButton("btnNew", "document-new", "New", "New File");
    btnOpen = NewFileButton("btnOpen", "document-open", "Open", "Open");
    btnSave = NewFileButton("btnSave", "document-save", "Save", "Save");
    ConnectStored(btnNew, &TEngraveDialog::NewFile);
    ConnectStored(btnOpen, &TEngraveDialog::OpenFile);
    ConnectStored(btnSave, &TEngraveDialog::SaveFile);

    lblLable = new QLabel(QStringLiteral("Descriptive lable"));
    lblLable->setObjectName(QStringLiteral("lblLable"));
    editLable = new QLineEdit;
    editLable->setObjectName(QStringLiteral("editLable"));

    auto* bntAddLine = NewButton(QStringLiteral("Add A New Line"), QStringLiteral("bntAddLine"));
    ConnectStored(bntAddLine, &TEngraveDialog::AddNewLine);
    editLineDetailsNumber = new QLineEdit;
    editLineDetailsNumber->setObjectName(QStringLiteral("editLineDetailsNumber"));
    // The number comes from the editor and changes through the arrows and commands, not by typing.
    editLineDetailsNumber->setReadOnly(true);
    editLineDetailsNumber->setMaximumWidth(60);
    auto* pUp = NewArrowButton("UpDown1Up", Qt::UpArrow);
    auto* pDown = NewArrowButton("UpDown1Down", Qt::DownArrow);
    // The up arrow goes to the next higher line number, not to the line above.
    connect(pUp, &QToolButton::clicked, this, [this] { StepLine(+1); });
    connect(pDown, &QToolButton::clicked, this, [this] { StepLine(-1); });

    editLineText = new QLineEdit;
    editLineText->setObjectName(QStringLiteral("editLineText"));
    // Stops the typing at the longest text an engraved line may have.
    editLineText->setMaxLength(static_cast<int>(kLongestEngraveText));
    editXRef = NewNumberBox("editXRef", kSigned4_3);
    editYRef = NewNumberBox("editYRef", kSigned4_3);
    editBRef = NewNumberBox("editBRef", kSigned4_3);
    editAngle = NewNumberBox("editAngle", kSigned4_3);
    SetHint(editAngle, "Angle with X-axis; CCW positive");
    editSize = NewNumberBox("editSize", kSigned4_3);
    SetHint(editSize, "Size of captical letters in mm");
    editZCutting = NewNumberBox("editZCutting", kSigned4_3);
    editZTravers = NewNumberBox("editZTravers", kSigned4_3);
    editSpindleSpeed = NewNumberBox("editSpindleSpeed", kInteger4);
    editTool = NewNumberBox("editTool", kInteger2);

    QGroupBox* grpboxRefPoint = NewFormGroup("grpboxRefPoint", "Reference Point",
                                             {{"X", editXRef}, {"Y", editYRef}, {"B", editBRef}});
    const SRadioGroup sJustification =
        NewRadioGroup("rgrpJustification", "Justification", kJustifications);
    rgrpJustification = sJustification.pButtons;
    auto* pText = new QFormLayout;
    pText->addRow(QStringLiteral("Angle"), editAngle);
    pText->addRow(QStringLiteral("Text size"), editSize);
    QGroupBox* grpbxMachSettings = NewFormGroup("grpbxMachSettings", "NC Machine Settings",
                                                {{"Cutting Z", editZCutting},
                                                 {"Traverse Z", editZTravers},
                                                 {"Spindle Speed", editSpindleSpeed},
                                                 {"Tool number", editTool}});

    panelLinevalues = new QWidget;
    panelLinevalues->setObjectName(QStringLiteral("panelLinevalues"));
    auto* pColumns = new QHBoxLayout;
    auto* pLeft = new QVBoxLayout;
    pLeft->addWidget(grpboxRefPoint);
    pLeft->addLayout(pText);
    auto* pRight = new QVBoxLayout;
    pRight->addWidget(sJustification.pBox);
    pRight->addWidget(grpbxMachSettings);
    pColumns->addLayout(pLeft);
    pColumns->addLayout(pRight);
    auto* pValues = new QVBoxLayout(panelLinevalues);
    pValues->setContentsMargins(0, 0, 0, 0);
    pValues->addWidget(editLineText);
    pValues->addLayout(pColumns);
    // Leaving the panel for another control of the dialog stores its fields into the line; a
    // box that storing shows takes the focus as well, and must not store again.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* pOld, QWidget* pNew) {
        // Either pointer is null when the focus comes from or goes to another application, so
        // switching away stores nothing; nor does moving between boxes of the panel. isAncestorOf
        // does not look beyond the dialog's own window, which is what keeps out a message box,
        // even one that is a child of the dialog.
        if (pOld && pNew && panelLinevalues->isAncestorOf(pOld) &&
            !panelLinevalues->isAncestorOf(pNew) && isAncestorOf(pNew))
            StoreLine();
    });

    auto* btnDeleteLine = NewButton(QStringLiteral("Delete Line"), QStringLiteral("btnDeleteLine"));
    auto* btnSwopPrev =
        NewButton(QStringLiteral("Swop with Previous"), QStringLiteral("btnSwopPrev"));
    auto* btnSwopNext = NewButton(QStringLiteral("Swop with Next"), QStringLiteral("btnSwopNext"));
    // These three go through ConnectStored as well, so the boxes must be storable even for a line
    // that is about to be deleted.
    ConnectStored(btnDeleteLine, &TEngraveDialog::DeleteShownLine);
    ConnectStored(btnSwopPrev, &TEngraveDialog::SwapWithPrevious);
    ConnectStored(btnSwopNext, &TEngraveDialog::SwapWithNext);
    grpbxDetails = new QGroupBox(QStringLiteral("Details of Line"));
    grpbxDetails->setObjectName(QStringLiteral("grpbxDetails"));
    auto* pDetails = new QVBoxLayout(grpbxDetails);
    auto* pLineButtons = new QHBoxLayout;
    for (QPushButton* pButton : {btnDeleteLine, btnSwopPrev, btnSwopNext})
        pLineButtons->addWidget(pButton);
    pLineButtons->addStretch(1);
    pDetails->addLayout(pLineButtons);
    pDetails->addWidget(panelLinevalues);

    auto* btnCancel = NewButton(QStringLiteral("Cancel"), QStringLiteral("btnCancel"));
    auto* btnPreview = NewButton(QStringLiteral("Preview"), QStringLiteral("btnPreview"));
    auto* btnApply = NewButton(QStringLiteral("Apply"), QStringLiteral("btnApply"));
    // Standing alone, Cancel is an ordinary close and passes through the save question in done;
    // otherwise the protocol decides what a cancel means.
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        if (StandAlone())
            reject();
        else
            cProtocol.Cancel();
    });
    connect(btnPreview, &QPushButton::clicked, this, &TEngraveFrm::Preview);
    connect(btnApply, &QPushButton::clicked, this, &TEngraveFrm::Apply);

    auto* pTop = new QHBoxLayout;
    for (QToolButton* pButton : {btnNew, btnOpen, btnSave})
        pTop->addWidget(pButton);
    pTop->addWidget(lblLable);
    pTop->addWidget(editLable, 1);
    pTop->addStretch(0);
    auto* pNumber = new QHBoxLayout;
    pNumber->addWidget(bntAddLine);
    pNumber->addStretch(1);
    pNumber->addWidget(new QLabel(QStringLiteral("Line")));
    pNumber->addWidget(editLineDetailsNumber);
    pNumber->addWidget(pUp);
    pNumber->addWidget(pDown);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setMenuBar(pMenuBar);
    pLayout->addLayout(pTop);
    pLayout->addLayout(pNumber);
    pLayout->addWidget(grpbxDetails);
    pLayout->addLayout(NewButtonRow({btnCancel, btnPreview, btnApply}));

    // Brings the title, the visible controls and the boxes in line with the mode and the editor
    // from the start.
    ShowLine();
}

// Prepares a stand-alone run. The values go into the dialog's own engraving and leave the
// protocol's entity alone. The engine is only borrowed and done clears the pointer, so this has to
// be called again before the next run that is to have one.
void TEngraveFrm::SetMainWindowValues(int iStartLineCount, double dClearHeight,
                                      TACheckAndOutput* pNewEngine,
                                      const std::optional<SStockSettings>& sDisplayStock) {
    TCAMEngraving& cEngraving = cStandAlone;
    cEngraving.iStartLineCount = iStartLineCount;
    cEngraving.dClearHeight = dClearHeight;
    cEngraving.sDisplayStock = sDisplayStock;
    pEngine = pNewEngine;
}

bool TEngraveFrm::ReadFile(const std::string& sPath) {
    // Comes before the reading, so that the file goes into the engraving of the present mode. The
    // display is refreshed whatever the result, which is passed on to the caller.
    TakeModesEngraving();
    const bool bWhole = cEditor.ReadFile(sPath);
    ShowLine();
    return bWhole;
}

// ---- Controls and lines ----

void TEngraveFrm::CloseDialog() {
    if (isVisible())
        accept();
}

void TEngraveFrm::TakeModesEngraving() {
    cEditor.SetEngraving(StandAlone() ? cStandAlone : cProtocol.Entity());
}

void TEngraveFrm::ToControls() {
    TakeModesEngraving();
    // The lable is written here and not in ShowLine, because ShowLine runs after each command and
    // would overwrite a lable that has been typed but not yet taken by ToEntity.
    editLable->setText(ShownText(Engraving().EntityName));
    ShowLine();
}

bool TEngraveFrm::ToEntity() {
    // If the shown line cannot be stored, the false result is passed on and the lable in the
    // engraving stays as it was.
    if (!StoreLine())
        return false;
    Engraving().EntityName = BoxText(editLable);
    return true;
}

// Gathers the boxes as they stand, without converting anything; the editor judges the texts. The
// values must follow the order of the fields in SEngraveTexts: nearly all are texts, so two that
// were swapped would still compile.
SEngraveTexts TEngraveFrm::FromControls() const {
    return {BoxText(editLineText),
            BoxText(editXRef),
            BoxText(editYRef),
            BoxText(editBRef),
            rgrpJustification->checkedId(),
            BoxText(editAngle),
            BoxText(editSize),
            BoxText(editZCutting),
            BoxText(editZTravers),
            BoxText(editSpindleSpeed),
            BoxText(editTool)};
}

// Refreshes the whole dialog from the editor, not just the line, and can be called at any time.
// The boxes are overwritten, so commands that must keep what was typed store it first.
void TEngraveFrm::ShowLine() {
    const bool bStandAlone = StandAlone();
    setWindowTitle(ShownText(cEditor.Caption()));
    // The file controls belong to the stand-alone mode and the lable to the protocol's; exactly
    // one of the two sets is shown.
    pMenuBar->setVisible(bStandAlone);
    for (QWidget* pWidget : std::initializer_list<QWidget*>{btnNew, btnOpen, btnSave})
        pWidget->setVisible(bStandAlone);
    lblLable->setVisible(!bStandAlone);
    editLable->setVisible(!bStandAlone);

    const SEngraveTexts sTexts = cEditor.TextsToShow();
    editLineDetailsNumber->setText(ShownText(cEditor.NumberText()));
    // Disabling the group also blocks the delete and swop buttons, which sit inside it.
    grpbxDetails->setEnabled(cEditor.DetailsEnabled());
    editLineText->setText(ShownText(sTexts.sText));
    editXRef->setText(ShownText(sTexts.sXRef));
    editYRef->setText(ShownText(sTexts.sYRef));
    editBRef->setText(ShownText(sTexts.sBRef));
    SelectItem(rgrpJustification, sTexts.iJustification);
    editAngle->setText(ShownText(sTexts.sAngle));
    editSize->setText(ShownText(sTexts.sSize));
    editZCutting->setText(ShownText(sTexts.sZCutting));
    editZTravers->setText(ShownText(sTexts.sZTraverse));
    editSpindleSpeed->setText(ShownText(sTexts.sSpindleSpeed));
    editTool->setText(ShownText(sTexts.sTool));
}

// A false result means that the boxes were not taken into the line; the callers then give up what
// they were about to do.
bool TEngraveFrm::StoreLine() {
    return cEditor.StoreLine(FromControls());
}

// Connects a menu action or a button to a command of the editor, given as a member function
// pointer, and wraps it in the store and show steps, so that no command works on a line whose
// boxes are still unsaved.
template <class FCommand>
void TEngraveFrm::ConnectStored(QObject* pSender, FCommand fnCommand) {
    // Captures the command by value, since the connection outlives this call.
    const auto fnRun = [this, fnCommand] {
        if (StoreLine())
            std::invoke(fnCommand, cEditor);
        // Runs after a failed store too, so the display follows the editor in both cases.
        ShowLine();
    };
    // Actions and buttons signal a click differently. Whatever is not a QAction is cast to a
    // button without a check, so only these two kinds may be passed in.
    if (auto* pAction = qobject_cast<QAction*>(pSender))
        connect(pAction, &QAction::triggered, this, fnRun);
    else
        connect(static_cast<QAbstractButton*>(pSender), &QAbstractButton::clicked, this, fnRun);
}

// ---- Buttons and menu ----

void TEngraveFrm::StepLine(int iStep) {
    // Unlike the other commands this does not call StoreLine itself: the texts go to the editor
    // together with the step, and the line that is then current is shown.
    cEditor.StepNumber(iStep, FromControls());
    ShowLine();
}

void TEngraveFrm::Preview() {
    // Without a plot window it returns before storing anything; a line that cannot be stored stops
    // it as well.
    if (!pGLVyra || !StoreLine())
        return;
    Engraving().Preview(pGLVyra->Plot());
    pGLVyra->ShowModally();
}

void TEngraveFrm::Apply() {
    if (!StandAlone()) {
        cProtocol.Apply();
        return;
    }
    // The line is stored before the engraving is applied, and if either step fails the dialog
    // stays open. Without a plot window a null plot is passed.
    if (!StoreLine() || !Engraving().ApplyClick(pEngine, pGLVyra ? &pGLVyra->Plot() : nullptr))
        return;
    // accept calls done before it returns, and done reads this flag. It is reset afterwards so
    // that a later close can be held back again.
    bApplying = true;
    accept();
    bApplying = false;
}

// accept, reject, the Escape key and the window's close button all arrive here. In the protocol's
// mode it simply closes. Standing alone, it first stores the line and, only if that worked, lets
// the editor ask about saving; returning without the base call is what keeps the dialog open.
void TEngraveFrm::done(int iResult) {
    if (StandAlone()) {
        const bool bAsked = StoreLine() && cEditor.SavePrompt();
        ShowLine();
        // The code of an Apply is written already: the dialog closes whatever the answer.
        if (!bAsked && !bApplying)
            return;
        // Cleared only once the dialog is sure to close, so that a refused close can still be
        // followed by an Apply with the engine.
        pEngine = nullptr;
    }
    QDialog::done(iResult);
}

void TEngraveFrm::showEvent(QShowEvent* pEvent) {
    // The mode may have changed since the dialog was last shown, so the editor gets its engraving
    // again before anything is read from it.
    TakeModesEngraving();
    // An engraving without lines has nothing to lose and counts as unmodified when it appears.
    // This precedes ShowLine, so that the caption is built from the corrected state.
    if (Engraving().Count() == 0)
        Engraving().bModified = false;
    ShowLine();
    QDialog::showEvent(pEvent);
}
