/*
 * Carries header settings between a window of edit boxes and cHeader, which keeps the settings and
 * does the work behind them. ToControls copies the texts of cHeader into the boxes, and
 * FromControls gathers the boxes into one SHeaderTexts for Apply. Typing alone changes nothing in
 * cHeader; the texts reach its settings when Apply hands them over. Closing runs through done,
 * which settles the applied flag that callers query afterwards, and each showing starts with that
 * flag cleared and the boxes refilled.
 */
#include "generators/gen_header_form.h"

#include "cam/dialog_controls.h"
#include "platform/widget_helpers.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TGenHeaderFrm::TGenHeaderFrm(QWidget* pParent) : QDialog(pParent) {
    setObjectName(QStringLiteral("GenHeaderFrm"));
    setWindowTitle(QStringLiteral("Generate Header"));

    editProgNo = NewNumberBox("editProgNo", kInteger8);
    SetHint(editProgNo, "6 to 8 digits");
    // Made without a parent, as the description is plain text and not a number box; the layout set
    // on the dialog below takes ownership.
    editDescription = new QLineEdit;
    editDescription->setObjectName(QStringLiteral("editDescription"));
    SetHint(editDescription, "Alphanumeric value");
    editTool = NewNumberBox("editTool", kInteger2);
    SetHint(editTool, "max 2 digits");
    editSpindleSpeed = NewNumberBox("editSpindleSpeed", kInteger4);
    SetHint(editSpindleSpeed, "max 4 digits");
    editFeedRate = NewNumberBox("editFeedRate", kInteger4);
    SetHint(editFeedRate, "max 4 digits");
    editZSafe = NewNumberBox("editZSafe", kSigned4_3);
    SetHint(editZSafe, "Z at which rapid movements can be made without danger of collitions with "
                       "the job or fixturing");
    editX = NewNumberBox("editX", kSigned4_3);
    editY = NewNumberBox("editY", kSigned4_3);
    editZ = NewNumberBox("editZ", kSigned4_3);
    editB = NewNumberBox("editB", kSigned4_3);

    auto* pSettings = new QFormLayout;
    pSettings->addRow(QStringLiteral("Program number"), editProgNo);
    pSettings->addRow(QStringLiteral("Program description"), editDescription);
    pSettings->addRow(QStringLiteral("Tool no. to load (0 for none)"), editTool);
    pSettings->addRow(QStringLiteral("Spindle speed (rpm)"), editSpindleSpeed);
    pSettings->addRow(QStringLiteral("Feed rate (mm/min)"), editFeedRate);
    pSettings->addRow(QStringLiteral("Safe traverse Z"), editZSafe);

    const SRadioGroup sPlane =
        NewRadioGroup("rgrpContouringPlane", "Countouring plane", kContouringPlanes);
    // Only the button group is kept, since its checked id is the plane number that ToControls and
    // FromControls exchange with cHeader.
    rgrpContouringPlane = sPlane.pButtons;

    auto* pStart = new QGroupBox(QStringLiteral("Starting point coordinates"));
    auto* pStartItems = new QFormLayout(pStart);
    pStartItems->addRow(QStringLiteral("X"), editX);
    pStartItems->addRow(QStringLiteral("Y"), editY);
    pStartItems->addRow(QStringLiteral("Z"), editZ);
    pStartItems->addRow(QStringLiteral("B"), editB);

    auto* btnApply = NewButton(QStringLiteral("Apply"), QStringLiteral("btnApply"), true);
    auto* btnCancel = NewButton(QStringLiteral("Cancel"), QStringLiteral("btnCancel"), true);
    connect(btnApply, &QPushButton::clicked, this, &TGenHeaderFrm::Apply);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pSettings);
    pLayout->addWidget(sPlane.pBox);
    pLayout->addWidget(pStart);
    pLayout->addLayout(NewButtonRow({btnApply, btnCancel}));

    // SafeZ and ToolNumber read the boxes, so these need their texts even if the dialog is never
    // shown.
    ToControls();
}

bool TGenHeaderFrm::LoadFromRecord(TByteStream& cRecord) {
    const bool bWhole = cHeader.LoadFromRecord(cRecord);
    // Runs even when the load reports failure, so the boxes keep matching whatever cHeader then
    // holds; the caller learns of the failure from the result alone.
    ToControls();
    return bWhole;
}

double TGenHeaderFrm::SafeZ() const {
    // The box text is passed in, so a value typed but not yet applied already counts here.
    return cHeader.SafeZ(BoxText(editZSafe));
}

int TGenHeaderFrm::ToolNumber() const {
    return THeaderDialog::ToolNumber(BoxText(editTool));
}

void TGenHeaderFrm::Apply() {
    // On false the window stays open with the typed texts untouched; on true accept() leads into
    // done with Accepted, which leaves the applied flag alone.
    if (cHeader.Apply(FromControls()))
        accept();
}

void TGenHeaderFrm::done(int iResult) {
    // Cancel, Escape and the window's close button arrive here as Rejected, so a flag from an
    // Apply can't outlive a cancelled dialog.
    if (iResult != QDialog::Accepted)
        cHeader.ClearApplied();
    cHeader.Closed();
    // Comes last because it hides the window and emits the finished signals; whoever reacts to
    // those finds cHeader already settled.
    QDialog::done(iResult);
}

void TGenHeaderFrm::showEvent(QShowEvent* pEvent) {
    // The same window can be shown again, so the result of an earlier round is dropped and
    // abandoned typing is replaced before the window appears.
    cHeader.ClearApplied();
    ToControls();
    QDialog::showEvent(pEvent);
}

void TGenHeaderFrm::ToControls() {
    const SHeaderTexts sTexts = cHeader.TextsToShow();
    editProgNo->setText(ShownText(sTexts.sProgramNumber));
    editDescription->setText(ShownText(sTexts.sDescription));
    editTool->setText(ShownText(sTexts.sTool));
    editSpindleSpeed->setText(ShownText(sTexts.sSpindleSpeed));
    editFeedRate->setText(ShownText(sTexts.sFeedRate));
    SelectItem(rgrpContouringPlane, sTexts.iPlane);
    editZSafe->setText(ShownText(sTexts.sSafeZ));
    editX->setText(ShownText(sTexts.sX));
    editY->setText(ShownText(sTexts.sY));
    editZ->setText(ShownText(sTexts.sZ));
    editB->setText(ShownText(sTexts.sB));
}

SHeaderTexts TGenHeaderFrm::FromControls() const {
    // The values are matched by position with the members of SHeaderTexts. All but the plane are
    // texts, so two of them swapped would still compile and end up in the wrong setting.
    return {BoxText(editProgNo),   BoxText(editDescription),
            BoxText(editTool),     BoxText(editSpindleSpeed),
            BoxText(editFeedRate), rgrpContouringPlane->checkedId(),
            BoxText(editZSafe),    BoxText(editX),
            BoxText(editY),        BoxText(editZ),
            BoxText(editB)};
}
