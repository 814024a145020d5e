/*
 * Builds the dialog for one rectangular pocket and copies its values between the boxes and the
 * protocol's entity. ToControls and ToEntity walk the same two tables of box and field, one for
 * the double fields and one for the integers, so a box and its field are paired in one place. The
 * label and the climb milling flag are handled by hand next to them. A box whose text does not
 * convert falls back to the matching field of a default-constructed pocket.
 */
#include "cam/pocket_form.h"

#include "cam/dialog_controls.h"
#include "platform/numeric_edit.h"
#include "platform/widget_helpers.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <vector>

// The protocol receives the dialog as its view while the box pointers are still unset, so nothing
// may fill the boxes before the ToControls call at the end. Widgets and inner layouts start
// without a parent; installing the outer layout hands them to the dialog, which then deletes them.
TPocketFrm::TPocketFrm(QWidget* pParent) : QDialog(pParent), cProtocol("Edit Pocket", *this) {
    setObjectName(QStringLiteral("PocketFrm"));
    setWindowTitle(QStringLiteral("Edit Pocket"));

    editLable = new QLineEdit;
    editLable->setObjectName(QStringLiteral("editLable"));
    editCorner1X = NewNumberBox("editCorner1X", kSigned4_3);
    editCorner1Y = NewNumberBox("editCorner1Y", kSigned4_3);
    editCorner1Z = NewNumberBox("editCorner1Z", kSigned4_3);
    editCorner2X = NewNumberBox("editCorner2X", kSigned4_3);
    editCorner2Y = NewNumberBox("editCorner2Y", kSigned4_3);
    editCorner2Z = NewNumberBox("editCorner2Z", kSigned4_3);
    // The signed format is given to this box, the Z traverse and the corner coordinates, while the
    // radius, the steps and the ramp angle use the plain decimal one.
    editFinalCutStepover = NewNumberBox("editFinalCutStepover", kSigned4_3);
    editZTravers = NewNumberBox("editZTravers", kSigned4_3);
    editCornerRadius = NewNumberBox("editCornerRadius", kDecimal4_3);
    editStepDown = NewNumberBox("editStepDown", kDecimal4_3);
    editStepOver = NewNumberBox("editStepOver", kDecimal4_3);
    editRampDownAngle = NewNumberBox("editRampDownAngle", kDecimal4_3);
    editCutterDiameter = NewNumberBox("editCutterDiameter", kDecimal4_3);
    editSpindleSpeed = NewNumberBox("editSpindleSpeed", kInteger4);
    editDownFeed = NewNumberBox("editDownFeed", kInteger4);
    editCutFeed = NewNumberBox("editCutFeed", kInteger4);
    editTool = NewNumberBox("editTool", kInteger2);
    chkbxClimbMilling = new QCheckBox(QStringLiteral("Climb milling"));
    chkbxClimbMilling->setObjectName(QStringLiteral("chkbxClimbMilling"));

    // The two corners side by side, one row per axis.
    auto* pCorners = new QGroupBox(QStringLiteral("Pocket corners"));
    auto* pGrid = new QGridLayout(pCorners);
    pGrid->addWidget(new QLabel(QStringLiteral("Corner 1")), 0, 1);
    pGrid->addWidget(new QLabel(QStringLiteral("Corner 2")), 0, 2);
    // Pairs the boxes of both corners by axis, so the loop can place a whole row at once.
    const struct {
        const char* pAxis;
        QLineEdit* pCorner1;
        QLineEdit* pCorner2;
    } aAxes[] = {{"X", editCorner1X, editCorner2X},
                 {"Y", editCorner1Y, editCorner2Y},
                 {"Z", editCorner1Z, editCorner2Z}};
    // Row 0 holds the column headings and column 0 the axis names, so the boxes start at row 1,
    // column 1; Z ends up in row 3.
    int iRow = 1;
    for (const auto& sAxis : aAxes) {
        pGrid->addWidget(new QLabel(QString::fromLatin1(sAxis.pAxis)), iRow, 0);
        pGrid->addWidget(sAxis.pCorner1, iRow, 1);
        pGrid->addWidget(sAxis.pCorner2, iRow, 2);
        ++iRow;
    }

    auto* pCut = new QFormLayout;
    pCut->addRow(QStringLiteral("Descriptive lable"), editLable);
    pCut->addRow(QStringLiteral("Corner radius"), editCornerRadius);
    pCut->addRow(QStringLiteral("Step down"), editStepDown);
    pCut->addRow(QStringLiteral("Step over"), editStepOver);
    pCut->addRow(QStringLiteral("Final cut step over"), editFinalCutStepover);
    pCut->addRow(QStringLiteral("Ramp down angle"), editRampDownAngle);
    pCut->addRow(chkbxClimbMilling);

    auto* pTool = new QFormLayout;
    pTool->addRow(QStringLiteral("Tool"), editTool);
    pTool->addRow(QStringLiteral("Cutter diameter"), editCutterDiameter);
    pTool->addRow(QStringLiteral("Spindle speed"), editSpindleSpeed);
    pTool->addRow(QStringLiteral("Down feed"), editDownFeed);
    pTool->addRow(QStringLiteral("Cut feed"), editCutFeed);
    pTool->addRow(QStringLiteral("Z traverse"), editZTravers);

    const SProtocolButtons sButtons = NewProtocolButtons(this, cProtocol, "Preview ...");
    // The shared button row makes this button together with the ones the protocol uses, so it is
    // switched off here after it is built.
    sButtons.btnPreview->setEnabled(false);

    auto* pRight = new QVBoxLayout;
    pRight->addLayout(pTool);
    pRight->addStretch(1);
    auto* pLeft = new QVBoxLayout;
    pLeft->addWidget(pCorners);
    pLeft->addLayout(pCut);
    auto* pColumns = new QHBoxLayout;
    pColumns->addLayout(pLeft);
    pColumns->addLayout(pRight);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pColumns);
    pLayout->addLayout(sButtons.pRow);

    // Comes last because it writes to every box in the tables.
    ToControls();
}

// Accepting ends the modal loop that ShowModal started; with the dialog not visible there is none
// to end.
void TPocketFrm::CloseDialog() {
    if (isVisible())
        accept();
}

// Covers all double fields that have a box, so the ramp angle is here too although it is no
// length. The rows are independent and their order does not matter. Two fields carry other names
// than their boxes: the final cut step over is dLastCutStepOver, and in the integer table the cut
// feed is iAcrossFeed. The vector is built from the current box pointers, so it is only usable
// once the constructor has made them.
std::vector<TPocketFrm::SLengthBox> TPocketFrm::LengthBoxes() const {
    return {{editCorner1X, &TCAMPocket::dX1},
            {editCorner1Y, &TCAMPocket::dY1},
            {editCorner1Z, &TCAMPocket::dZ1},
            {editCorner2X, &TCAMPocket::dX2},
            {editCorner2Y, &TCAMPocket::dY2},
            {editCorner2Z, &TCAMPocket::dZ2},
            {editCornerRadius, &TCAMPocket::dCornerRadius},
            {editStepDown, &TCAMPocket::dStepDown},
            {editStepOver, &TCAMPocket::dStepOver},
            {editRampDownAngle, &TCAMPocket::dRampDownAngle},
            {editFinalCutStepover, &TCAMPocket::dLastCutStepOver},
            {editCutterDiameter, &TCAMPocket::dCutterDiameter},
            {editZTravers, &TCAMPocket::dZTraverse}};
}

// Kept apart from the lengths because a member pointer to an integer field has another type, and
// because these values are shown and read as whole numbers.
std::vector<TPocketFrm::SIntegerBox> TPocketFrm::IntegerBoxes() const {
    return {{editTool, &TCAMPocket::iToolNumber},
            {editSpindleSpeed, &TCAMPocket::iSpindleSpeed},
            {editDownFeed, &TCAMPocket::iDownFeed},
            {editCutFeed, &TCAMPocket::iAcrossFeed}};
}

// Shows the entity as it stands, tool and Z traverse included, and changes nothing in it.
void TPocketFrm::ToControls() {
    const TCAMPocket& cEntity = cProtocol.Entity();
    editLable->setText(ShownText(cEntity.EntityName));
    for (const SLengthBox& sBox : LengthBoxes())
        sBox.pEdit->setText(LengthText(cEntity.*sBox.pField));
    for (const SIntegerBox& sBox : IntegerBoxes())
        sBox.pEdit->setText(QString::number(cEntity.*sBox.pField));
    chkbxClimbMilling->setChecked(cEntity.bClimbMilling);
}

bool TPocketFrm::ToEntity() {
    // Built on the first call and kept, so the fallbacks follow the initial values of the pocket
    // class and need no second list here. If the step down text does not convert, the entity gets
    // cNew.dStepDown, whatever it held before.
    static const TCAMPocket cNew;
    TCAMPocket& cEntity = cProtocol.Entity();
    cEntity.EntityName = BoxText(editLable);
    // The same member pointer picks the target in the entity and the fallback in cNew, so a row
    // cannot mix up two fields.
    for (const SLengthBox& sBox : LengthBoxes())
        cEntity.*sBox.pField = BoxValue(sBox.pEdit, cNew.*sBox.pField);
    for (const SIntegerBox& sBox : IntegerBoxes())
        cEntity.*sBox.pField = BoxInt(sBox.pEdit, cNew.*sBox.pField);
    cEntity.bClimbMilling = chkbxClimbMilling->isChecked();
    return true;
}
