/*
 * Builds the speed and feed dialog and recalculates the recommended values while the user edits. A
 * change in a number box or a radio group runs TakeChange, which writes all controls into the
 * protocol's entity, has the entity check itself and shows the results. ToControls goes the other
 * way and holds bFilling meanwhile, so that its own writes are not taken for the user's.
 * RunCalculator borrows the same entity and controls, and puts both back when the dialog closes.
 */
#include "cam/set_speed_feed_form.h"

#include "cam/dialog_controls.h"
#include "platform/numeric_edit.h"
#include "platform/widget_helpers.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <vector>

namespace {

// The position of a name is the button id, which ToEntity stores as iToolType, so the order is
// part of the entity's data.
constexpr std::array<const char*, 5> kToolTypes = {"Endmill", "Slot drill", "Ball-nosed slot drill",
                                                   "Centre drill", "Drill"};
// The up-down control of the cutting edges counts within these.
constexpr int kFewestEdges = 0;
constexpr int kMostEdges = 100;

// The names of a list, for a radio group.
std::vector<std::string> NamesOf(const SStringList& cList) {
    std::vector<std::string> cNames;
    // Keeps the list's order, so a button id equals the index that SetCurrent and CurrentIndex
    // work with.
    for (std::uint32_t i = 0; i < cList.Count(); ++i)
        cNames.push_back(*cList.Get(i));
    return cNames;
}

SRadioGroup NewListGroup(const char* pName, const char* pTitle, const SStringList& cList) {
    // The group is built from raw pointers into these strings, so they are complete before the
    // first pointer is taken and live until the call has returned.
    const std::vector<std::string> cNames = NamesOf(cList);
    std::vector<const char*> cItems;
    for (const std::string& sName : cNames)
        cItems.push_back(sName.c_str());
    return NewRadioGroup(pName, pTitle, cItems);
}

} // namespace

// bFilling is true from the start, so the handlers connected below do nothing until ToControls has
// filled the boxes and cleared it.
TSetSpeedFeedFrm::TSetSpeedFeedFrm(QWidget* pParent)
    : QDialog(pParent), cProtocol("Recommended Spindle Speed and Feed Rate", *this) {
    setObjectName(QStringLiteral("SetSpeedFeedFrm"));
    setWindowTitle(QStringLiteral("Recommended Spindle Speed and Feed Rate"));
    const TCAMMillSpeedFeed& cEntity = cProtocol.Entity();

    lblLable = new QLabel(QStringLiteral("Descriptive lable"));
    editLable = new QLineEdit;
    editLable->setObjectName(QStringLiteral("editLable"));
    editDiameter = NewNumberBox("editDiameter", kDecimal3_3);
    editNCutEdges = NewNumberBox("editNCutEdges", kDecimal3_3);
    editMaxSpindleSpeed = NewNumberBox("editMaxSpindleSpeed", kInteger5);
    editSpeedFactor = NewNumberBox("editSpeedFactor", kDecimal3_3);
    editFeedFactor = NewNumberBox("editFeedFactor", kDecimal3_3);

    udNCutEdges = new QWidget;
    udNCutEdges->setObjectName(QStringLiteral("udNCutEdges"));
    auto* pUpDown = new QVBoxLayout(udNCutEdges);
    pUpDown->setContentsMargins(0, 0, 0, 0);
    pUpDown->setSpacing(0);
    for (const int iStep : {1, -1}) {
        auto* pArrow = new QToolButton;
        pArrow->setObjectName(iStep > 0 ? QStringLiteral("btnEdgesUp")
                                        : QStringLiteral("btnEdgesDown"));
        pArrow->setArrowType(iStep > 0 ? Qt::UpArrow : Qt::DownArrow);
        pArrow->setAutoRepeat(true);
        pUpDown->addWidget(pArrow);
        connect(pArrow, &QToolButton::clicked, this, [this, iStep] {
            // Steps from the number in the box, taking 1 for a text that does not convert: such a
            // text becomes 2 on up and 0 on down. The limits hold at the ends, so 100 stays 100 on
            // up.
            const int iEdges =
                std::clamp(BoxInt(editNCutEdges, 1) + iStep, kFewestEdges, kMostEdges);
            // A changed text fires textChanged, which recalculates; at a limit the text stays the
            // same and nothing runs.
            editNCutEdges->setText(QString::number(iEdges));
        });
    }
    auto* pEdges = new QHBoxLayout;
    pEdges->addWidget(editNCutEdges);
    pEdges->addWidget(udNCutEdges);

    auto* pInputs = new QFormLayout;
    pInputs->addRow(lblLable, editLable);
    pInputs->addRow(QStringLiteral("Diameter"), editDiameter);
    pInputs->addRow(QStringLiteral("Number of cutting edges"), pEdges);
    pInputs->addRow(QStringLiteral("Maximum spindle speed"), editMaxSpindleSpeed);
    pInputs->addRow(QStringLiteral("Speed factor"), editSpeedFactor);
    pInputs->addRow(QStringLiteral("Feed factor"), editFeedFactor);

    // The materials are the names the calculation knows, whatever the window was drawn with.
    const SRadioGroup sToolMat =
        NewListGroup("rgrpToolMat", "Tool Material", cEntity.cToolMaterials);
    rgrpToolMat = sToolMat.pButtons;
    const SRadioGroup sToolType = NewRadioGroup("rgrpToolType", "Tool Type", kToolTypes);
    rgrpToolType = sToolType.pButtons;
    const SRadioGroup sJob = NewListGroup("rgrpJobMaterial", "Job Material", cEntity.cJobMaterials);
    rgrpJobMaterial = sJob.pButtons;

    editSpeed = new QLineEdit;
    editSpeed->setObjectName(QStringLiteral("editSpeed"));
    editFeed = new QLineEdit;
    editFeed->setObjectName(QStringLiteral("editFeed"));
    auto* pRecommended = new QGroupBox(QStringLiteral("Recommended values"));
    pRecommended->setObjectName(QStringLiteral("grpRecommended"));
    auto* pValues = new QFormLayout(pRecommended);
    pValues->addRow(QStringLiteral("Spindle Speed [rpm]"), editSpeed);
    pValues->addRow(QStringLiteral("Feed Rate [mm/min]"), editFeed);
    // These boxes are results only. Their changes are not connected to TakeChange, so showing a
    // result cannot start another calculation.
    for (QLineEdit* pEdit : {editSpeed, editFeed})
        pEdit->setReadOnly(true);
    pRecommended->setEnabled(false);

    btnApply = NewButton(QStringLiteral("Apply"), QStringLiteral("btnApply"), true);
    btnCancel = NewButton(QStringLiteral("Cancel"), QStringLiteral("btnCancel"), true);
    btnPreview = NewButton(QStringLiteral("Preview"), QStringLiteral("btnPreview"), true);
    btnOK = NewButton(QStringLiteral("OK"), QStringLiteral("btnOK"), true);
    // Belongs to the calculator layout alone; it closes the dialog without going through the
    // protocol.
    btnOK->hide();
    connect(btnApply, &QPushButton::clicked, this, [this] { cProtocol.Apply(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { cProtocol.Cancel(); });
    // Runs the same path as an edit, but lets the check show its messages.
    connect(btnPreview, &QPushButton::clicked, this, [this] { TakeChange(true); });
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);

    // textChanged also fires for texts set in code, which is why the flag is tested. The label has
    // no part in the calculation and is left out; it reaches the entity with the next ToEntity.
    for (QLineEdit* pEdit :
         {editDiameter, editNCutEdges, editMaxSpindleSpeed, editSpeedFactor, editFeedFactor})
        connect(pEdit, &QLineEdit::textChanged, this, [this] {
            if (!bFilling)
                TakeChange(false);
        });
    for (QButtonGroup* pGroup : {rgrpToolMat, rgrpToolType, rgrpJobMaterial})
        connect(pGroup, &QButtonGroup::idClicked, this, [this] {
            if (!bFilling)
                TakeChange(false);
        });

    auto* pLeft = new QVBoxLayout;
    pLeft->addLayout(pInputs);
    pLeft->addWidget(sToolType.pBox);
    pLeft->addWidget(pRecommended);
    auto* pRight = new QVBoxLayout;
    pRight->addWidget(sToolMat.pBox);
    pRight->addWidget(sJob.pBox);
    pRight->addStretch(1);
    auto* pColumns = new QHBoxLayout;
    pColumns->addLayout(pLeft);
    pColumns->addLayout(pRight);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pColumns);
    pLayout->addLayout(NewButtonRow({btnOK, btnApply, btnCancel, btnPreview}));

    ToControls();
}

// Accepts only while the dialog is visible, since only then is there a modal loop to end.
void TSetSpeedFeedFrm::CloseDialog() {
    if (isVisible())
        accept();
}

void TSetSpeedFeedFrm::ToControls() {
    const TCAMMillSpeedFeed& cEntity = cProtocol.Entity();
    // Without the flag the first setText would run ToEntity, and the old texts of the boxes not
    // yet filled would overwrite the entity before they are shown.
    bFilling = true;
    editLable->setText(ShownText(cEntity.EntityName));
    editDiameter->setText(LengthText(cEntity.dDiameter));
    editNCutEdges->setText(QString::number(cEntity.iCuttingEdges));
    editMaxSpindleSpeed->setText(QString::number(cEntity.iMaxSpindleSpeed));
    editSpeedFactor->setText(LengthText(cEntity.dSpeedFactor));
    editFeedFactor->setText(LengthText(cEntity.dFeedFactor));
    SelectItem(rgrpToolMat, static_cast<int>(cEntity.cToolMaterials.CurrentIndex()));
    SelectItem(rgrpToolType, cEntity.iToolType);
    SelectItem(rgrpJobMaterial, static_cast<int>(cEntity.cJobMaterials.CurrentIndex()));
    bFilling = false;
    // Shown from a copy, so that the check's corrections wait for the user's first change.
    TCAMMillSpeedFeed cShown = cEntity;
    // The check runs silently here, so opening the dialog brings up no messages.
    ShowRecommended(cShown, false);
}

// Runs on each keystroke through TakeChange, so it also sees half-typed texts: typing 12 stores a
// diameter of 1 and then of 12. A fallback goes to the entity only, and the box keeps what the
// user typed.
bool TSetSpeedFeedFrm::ToEntity() {
    TCAMMillSpeedFeed& cEntity = cProtocol.Entity();
    cEntity.EntityName = BoxText(editLable);
    cEntity.dDiameter = BoxValue(editDiameter, 10.0);
    cEntity.iCuttingEdges = BoxInt(editNCutEdges, 1);
    cEntity.iMaxSpindleSpeed = BoxInt(editMaxSpindleSpeed, 1);
    cEntity.dSpeedFactor = BoxValue(editSpeedFactor, 1.0);
    cEntity.dFeedFactor = BoxValue(editFeedFactor, 1.0);
    // With no item checked the entity keeps its choice.
    if (const int iTool = rgrpToolMat->checkedId(); iTool >= 0)
        cEntity.cToolMaterials.SetCurrent(static_cast<std::uint32_t>(iTool));
    if (const int iType = rgrpToolType->checkedId(); iType >= 0)
        cEntity.iToolType = iType;
    if (const int iJob = rgrpJobMaterial->checkedId(); iJob >= 0)
        cEntity.cJobMaterials.SetCurrent(static_cast<std::uint32_t>(iJob));
    return true;
}

// Passes the protocol's own entity, so corrections made by the check and the calculated values
// stay in it. The input boxes are not refilled, which leaves the text being typed alone, and the
// next change writes them over the entity again.
void TSetSpeedFeedFrm::TakeChange(bool bShow) {
    ToEntity();
    ShowRecommended(cProtocol.Entity(), bShow);
}

// Takes the entity by non-const reference because both the check and the calculation may change
// it. Warnings do not stop the calculation; a single error does.
void TSetSpeedFeedFrm::ShowRecommended(TCAMMillSpeedFeed& cEntity, bool bShow) {
    int iErrors = 0;
    int iWarnings = 0;
    cEntity.CheckSettings(iErrors, iWarnings, bShow);
    if (iErrors > 0) {
        // Old results would look valid for the new inputs, so both boxes are emptied. Only the
        // boxes are cleared, not iSpindleSpeed and iFeed in the entity.
        editSpeed->clear();
        editFeed->clear();
        return;
    }
    // Runs only after a check without errors and leaves its results in the two fields read next.
    cEntity.CalcRecommended();
    editSpeed->setText(QString::number(cEntity.iSpindleSpeed));
    editFeed->setText(QString::number(cEntity.iFeed));
}

// Switches both ways: true gives the calculator, false the entity dialog with the label, Apply and
// Cancel back.
void TSetSpeedFeedFrm::SetCalculatorLayout(bool bCalculator) {
    btnOK->setVisible(bCalculator);
    btnPreview->setText(bCalculator ? QStringLiteral("Check") : QStringLiteral("Preview"));
    for (QWidget* pControl :
         std::initializer_list<QWidget*>{btnCancel, btnApply, lblLable, editLable})
        pControl->setVisible(!bCalculator);
}

void TSetSpeedFeedFrm::RunCalculator() {
    // A full copy is needed, as edits go straight into the protocol's entity while the calculator
    // is open.
    const TCAMMillSpeedFeed cKept = cProtocol.Entity();
    SetCalculatorLayout(true);
    ToControls();
    exec();
    SetCalculatorLayout(false);
    // Restored however the dialog was closed, as the result of exec is not looked at. The boxes
    // are refilled after this, or they would still show the calculator's inputs.
    cProtocol.Entity() = cKept;
    ToControls();
}
