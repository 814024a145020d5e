/*
 * Builds the dialog for one milled hole and moves its values between the boxes and the entity held
 * by the protocol. The constructor creates the controls, connects the buttons to the protocol and
 * fills the boxes once; after that ToControls writes the entity's values out and ToEntity reads
 * them back. Two tables pair number boxes with entity fields, so both directions walk the same
 * rows. The third point box stays outside the tables, because the chosen shape decides whether it
 * shows a diameter or a corner's X, which ShowShape settles.
 */
#include "cam/milled_hole_form.h"

#include "cam/dialog_controls.h"
#include "platform/numeric_edit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <array>

namespace {

// The position of "Round" in kShapes and its button id in the group. The other shape is id 1, so
// reordering the names would swap the meaning of bRound.
constexpr int kRound = 0;
constexpr std::array<const char*, 2> kShapes = {"Round", "Rectangular"};

QLabel* NewLabel(const char* pName) {
    auto* pLabel = new QLabel;
    pLabel->setObjectName(QString::fromLatin1(pName));
    return pLabel;
}

} // namespace

// The protocol gets the dialog as its view before any box exists, so the boxes are filled only at
// the end. The widgets are made without a parent and get one when their layouts are installed in
// the dialog.
TMilledHoleFrm::TMilledHoleFrm(QWidget* pParent)
    : QDialog(pParent), cProtocol("Edit Milled Hole", *this) {
    setObjectName(QStringLiteral("MilledHoleFrm"));
    setWindowTitle(QStringLiteral("Edit Milled Hole"));

    editLable = new QLineEdit;
    editLable->setObjectName(QStringLiteral("editLable"));
    // Made before editX2, whose sign rule asks RoundChosen, which reads rgrpShape.
    const SRadioGroup sShape = NewRadioGroup("rgrpShape", "Shape", kShapes);
    rgrpShape = sShape.pButtons;
    editX1 = NewNumberBox("editX1", kSigned4_3);
    editY1 = NewNumberBox("editY1", kSigned4_3);
    // A diameter has no sign, a corner may.
    editX2 = NewNumberBox("editX2", kSigned4_3, [this] { return !RoundChosen(); });
    editY2 = NewNumberBox("editY2", kSigned4_3);
    editZ1 = NewNumberBox("editZ1", kSigned4_3);
    editZ2 = NewNumberBox("editZ2", kSigned4_3);
    editZTravers = NewNumberBox("editZTravers", kSigned4_3);
    editToolDiameter = NewNumberBox("editToolDiameter", kDecimal4_3);
    editSideStep = NewNumberBox("editSideStep", kDecimal4_3);
    editStepDown = NewNumberBox("editStepDown", kDecimal4_3);
    editSpindleSpeed = NewNumberBox("editSpindleSpeed", kInteger5);
    editFeedDown = NewNumberBox("editFeedDown", kInteger5);
    editFeedAcross = NewNumberBox("editFeedAcross", kInteger5);
    editToolNo = NewNumberBox("editToolNo", kInteger2);
    // The manager's values: the header's safe Z and the preceding tool.
    for (QLineEdit* pEdit : {editZTravers, editToolDiameter, editToolNo})
        pEdit->setEnabled(false);
    chkbxClimbMilling = NewCheckBox("Climb milling", "chkbxClimbMilling");
    // This signal comes from a click, not from checking a button in code, so ToControls has to
    // call ShowShape itself.
    connect(rgrpShape, &QButtonGroup::idClicked, this,
            [this](int iShape) { ShowShape(iShape == kRound); });

    lblX1 = NewLabel("lblX1");
    lblY1 = NewLabel("lblY1");
    lblX2 = NewLabel("lblX2");
    lblY2 = NewLabel("lblY2");
    auto* pPoints = new QGridLayout;
    int iColumn = 0;
    // A label in row 0 and its box in row 1 share a column. The column advances after the box is
    // placed, so X2 takes cells (0,2) and (1,2).
    for (const auto& [pLabel, pEdit] : {std::pair{lblX1, editX1}, std::pair{lblY1, editY1},
                                        std::pair{lblX2, editX2}, std::pair{lblY2, editY2}}) {
        pPoints->addWidget(pLabel, 0, iColumn);
        pPoints->addWidget(pEdit, 1, iColumn++);
    }

    auto* pDepths = new QFormLayout;
    pDepths->addRow(QStringLiteral("Top of material"), editZ1);
    pDepths->addRow(QStringLiteral("Bottom of hole"), editZ2);
    auto* pMachine = new QFormLayout;
    pMachine->addRow(QStringLiteral("Spindle Speed"), editSpindleSpeed);
    pMachine->addRow(QStringLiteral("Feedrate down"), editFeedDown);
    pMachine->addRow(QStringLiteral("Feedrate across"), editFeedAcross);
    auto* pStrategy = new QFormLayout;
    pStrategy->addRow(chkbxClimbMilling);
    pStrategy->addRow(QStringLiteral("Side step (>0 if precut)"), editSideStep);
    pStrategy->addRow(QStringLiteral("Down step"), editStepDown);
    auto* pTool = new QFormLayout;
    pTool->addRow(QStringLiteral("Diameter"), editToolDiameter);
    pTool->addRow(QStringLiteral("Tool slot no"), editToolNo);
    pTool->addRow(QStringLiteral("Traverse Z"), editZTravers);

    auto* pLabel = new QFormLayout;
    pLabel->addRow(QStringLiteral("Descriptive lable"), editLable);
    auto* pLeft = new QVBoxLayout;
    pLeft->addWidget(sShape.pBox);
    pLeft->addWidget(NewGroup("Start Point", pPoints));
    pLeft->addLayout(pDepths);
    pLeft->addLayout(pMachine);
    pLeft->addStretch(1);
    auto* pRight = new QVBoxLayout;
    pRight->addLayout(pStrategy);
    pRight->addLayout(pTool);
    pRight->addStretch(1);
    auto* pColumns = new QHBoxLayout;
    pColumns->addLayout(pLeft);
    pColumns->addLayout(pRight);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pLabel);
    pLayout->addLayout(pColumns);
    pLayout->addLayout(NewProtocolButtons(this, cProtocol).pRow);

    ToControls();
}

// Accepting ends the modal loop of ShowModal. A dialog that is not on screen has no loop to end
// and is left alone.
void TMilledHoleFrm::CloseDialog() {
    if (isVisible())
        accept();
}

// With no button checked the id is -1, which counts as rectangular.
bool TMilledHoleFrm::RoundChosen() const {
    return rgrpShape->checkedId() == kRound;
}

// The texts come from the entity and not from the boxes, so a click on a shape replaces what was
// typed in the third and fourth boxes. With dHoleDiameter 12 and dX2 40, going from round to
// rectangular turns the third box from 12 into 40.
void TMilledHoleFrm::ShowShape(bool bRound) {
    const TCAMHoleMilled& cEntity = cProtocol.Entity();
    lblX1->setText(bRound ? QStringLiteral("XC") : QStringLiteral("X1"));
    lblY1->setText(bRound ? QStringLiteral("YC") : QStringLiteral("Y1"));
    lblX2->setText(bRound ? QStringLiteral("Diam") : QStringLiteral("X2"));
    lblY2->setText(QStringLiteral("Y2"));
    // A hidden box keeps its text, and ToEntity still reads dY2 from it for a round hole.
    lblY2->setVisible(!bRound);
    editY2->setVisible(!bRound);
    editX2->setText(LengthText(bRound ? cEntity.dHoleDiameter : cEntity.dX2));
    editY2->setText(LengthText(cEntity.dY2));
}

// The rows hold the box pointers as they are now, so the boxes must exist before this is called. A
// new length needs one row here to be both shown and stored, except editX2, which ShowShape and
// ToEntity handle by shape. A down step that does not convert, for example, is stored as 1.0.
std::vector<TMilledHoleFrm::SLengthBox> TMilledHoleFrm::LengthBoxes() const {
    return {{editX1, &TCAMHoleMilled::dX1, 0.0},
            {editY1, &TCAMHoleMilled::dY1, 0.0},
            {editY2, &TCAMHoleMilled::dY2, 0.0},
            {editZ1, &TCAMHoleMilled::dZ1, 0.0},
            {editZ2, &TCAMHoleMilled::dZ2, 0.0},
            {editSideStep, &TCAMHoleMilled::dSideStep, 1.0},
            {editStepDown, &TCAMHoleMilled::dStepDown, 1.0},
            {editToolDiameter, &TCAMHoleMilled::dCutterDiameter, 10.0},
            {editZTravers, &TCAMHoleMilled::dZTraverse, 300.0}};
}

std::vector<TMilledHoleFrm::SIntegerBox> TMilledHoleFrm::IntegerBoxes() const {
    return {{editSpindleSpeed, &TCAMHoleMilled::iSpindleSpeed, 1000},
            {editFeedDown, &TCAMHoleMilled::iDownFeed, 500},
            {editFeedAcross, &TCAMHoleMilled::iAcrossFeed, 500},
            {editToolNo, &TCAMHoleMilled::iToolNumber, 0}};
}

void TMilledHoleFrm::ToControls() {
    // The disabled boxes show the manager's values, which replace the entity's on Apply.
    TCAMHoleMilled cShown = cProtocol.Entity();
    // Applied to a copy, so showing the dialog leaves the entity's own tool and traverse values as
    // they were.
    cShown.TakeOverrides(cProtocol.ManagerValues());
    editLable->setText(ShownText(cShown.EntityName));
    SelectItem(rgrpShape, cShown.bRound ? kRound : 1);
    for (const SLengthBox& sBox : LengthBoxes())
        sBox.pEdit->setText(LengthText(cShown.*sBox.pField));
    for (const SIntegerBox& sBox : IntegerBoxes())
        sBox.pEdit->setText(QString::number(cShown.*sBox.pField));
    chkbxClimbMilling->setChecked(cShown.bClimbMilling);
    // Must run even when the shape has not changed, since the loop above does not fill editX2.
    ShowShape(cShown.bRound);
}

bool TMilledHoleFrm::ToEntity() {
    TCAMHoleMilled& cEntity = cProtocol.Entity();
    cEntity.EntityName = BoxText(editLable);
    cEntity.bRound = RoundChosen();
    // The disabled boxes are read as well, so the values shown in them land in the entity here.
    for (const SLengthBox& sBox : LengthBoxes())
        cEntity.*sBox.pField = BoxValue(sBox.pEdit, sBox.dDefault);
    for (const SIntegerBox& sBox : IntegerBoxes())
        cEntity.*sBox.pField = BoxInt(sBox.pEdit, sBox.iDefault);
    // The third box is the diameter of a round hole and the second corner's X of a rectangle;
    // both take it, so that switching the shape later shows it.
    cEntity.dX2 = BoxValue(editX2, 0.0);
    // A text of 12.5 sets both fields to 12.5, and one that does not convert sets both to 0.
    cEntity.dHoleDiameter = cEntity.dX2;
    cEntity.bClimbMilling = chkbxClimbMilling->isChecked();
    return true;
}
