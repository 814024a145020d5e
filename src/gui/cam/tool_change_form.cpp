/*
 * Builds the tool details dialog and maps its controls to and from the tool change entity that the
 * protocol holds. ToControls writes the entity out as texts and selected items; ToEntity converts
 * the number boxes one after another, stops at the first that fails and replaces the entity only
 * when all have been read. The ids of the radio buttons link the dialog to the data: for the tool
 * type they index a table of texts, for the diameter compensation they are the stored value
 * itself.
 */
#include "cam/tool_change_form.h"

#include "cam/dialog_controls.h"
#include "platform/widget_helpers.h"
#include "util/numeric_text.h"
#include "util/platform.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <array>

namespace {

// The entity stores the text itself and the position here is the button's id, so "Ball-nosed slot
// drill" is id 2. Rewording an entry means that tool changes stored with the old text no longer
// match an item.
constexpr std::array<const char*, 5> kToolTypes = {"Endmill", "Slot drill", "Ball-nosed slot drill",
                                                   "Centre drill", "Drill"};
// Here the position is what gets stored in iDiamComp: 0 for None, 1 for Left, 2 for Right.
// Changing the order would change the meaning of stored values.
constexpr std::array<const char*, 3> kCompensations = {"None", "Left", "Right"};

QString ThreeDecimals(double dValue) {
    return ShownText(PadFloat(dValue, 0, false, EFloatFormat::Fixed, 9, 3));
}

// The comparison is exact, including case: "Drill" gives 4, while "drill" gives -1, as does any
// other unknown text.
int ToolTypeItem(const std::string& sText) {
    for (std::size_t i = 0; i < kToolTypes.size(); ++i)
        if (sText == kToolTypes[i])
            return static_cast<int>(i);
    return -1;
}

// Reads a whole number and, if the text does not convert, names it in an error box and returns
// false. iValue is set only on success.
bool TakeInt(const QLineEdit* pEdit, std::int32_t& iValue) {
    const std::string sText = BoxText(pEdit);
    int iRead = 0;
    if (!TryTextToInt(sText, iRead)) {
        ShowErrorBox("'" + sText + "' is not a valid integer value");
        return false;
    }
    iValue = iRead;
    return true;
}

// The counterpart for floating point. dValue goes straight into the conversion, so after a false
// result its content should not be relied on; ToEntity throws its copy away in that case.
bool TakeDouble(const QLineEdit* pEdit, double& dValue) {
    const std::string sText = BoxText(pEdit);
    if (!TryTextToDouble(sText, dValue)) {
        ShowErrorBox("'" + sText + "' is not a valid floating point value");
        return false;
    }
    return true;
}

} // namespace

TToolChangeFrm::TToolChangeFrm(QWidget* pParent)
    : QDialog(pParent), cProtocol("Tool Details", *this) {
    setObjectName(QStringLiteral("ToolChangeFrm"));
    setWindowTitle(QStringLiteral("Tool Details"));

    editLable = new QLineEdit;
    editLable->setObjectName(QStringLiteral("editLable"));
    editToolNumber = NewNumberBox("editToolNumber", kInteger2);
    editDiameter = NewNumberBox("editDiameter", kDecimal3_3);
    editCutLength = NewNumberBox("editCutLength", kDecimal3_3);
    editTipAngle = NewNumberBox("editTipAngle", kDecimal3_3);
    editDiamCompensReg = NewNumberBox("editDiamCompensReg", kInteger3);
    editLengthCompensReg = NewNumberBox("editLengthCompensReg", kInteger3);
    editFeed = NewNumberBox("editFeed", kInteger4);
    editZSafe = NewNumberBox("editZSafe", kSigned4_3);

    auto* pTool = new QFormLayout;
    pTool->addRow(QStringLiteral("Descriptive lable"), editLable);
    pTool->addRow(QStringLiteral("Tool slot number"), editToolNumber);
    pTool->addRow(QStringLiteral("Diameter"), editDiameter);
    pTool->addRow(QStringLiteral("Cut length *"), editCutLength);
    pTool->addRow(QStringLiteral("Tip Angle*"), editTipAngle);
    pTool->addRow(new QLabel(QStringLiteral("* optional inputs")));

    const SRadioGroup sToolType = NewRadioGroup("rgrpToolType", "Tool Type", kToolTypes);
    // Only the button group is kept as a member, since reading and setting the choice needs
    // nothing else; the box around it goes into the layout below.
    rgrpToolType = sToolType.pButtons;
    const SRadioGroup sDiamComp =
        NewRadioGroup("rgrpDiameterCompens", "Diameter compensation", kCompensations);
    rgrpDiameterCompens = sDiamComp.pButtons;
    auto* pDiamReg = new QFormLayout;
    pDiamReg->addRow(QStringLiteral("Register"), editDiamCompensReg);
    // Puts the register box under the radio buttons, inside the same frame. The cast is unchecked
    // and relies on NewRadioGroup giving its box a QVBoxLayout.
    static_cast<QVBoxLayout*>(sDiamComp.pBox->layout())->addLayout(pDiamReg);

    auto* pLengthComp = new QGroupBox(QStringLiteral("Length compensation"));
    chkbxLengthCompens = new QCheckBox(QStringLiteral("Apply"));
    chkbxLengthCompens->setObjectName(QStringLiteral("chkbxLengthCompens"));
    auto* pLengthLayout = new QFormLayout(pLengthComp);
    pLengthLayout->addRow(chkbxLengthCompens);
    pLengthLayout->addRow(QStringLiteral("Register"), editLengthCompensReg);

    auto* pMoves = new QFormLayout;
    pMoves->addRow(QStringLiteral("Feedrate for move to safe Z"), editFeed);
    pMoves->addRow(QStringLiteral("Safe Z"), editZSafe);

    auto* btnApply = NewButton(QStringLiteral("Apply"), QStringLiteral("btnApply"), true);
    auto* btnCancel = NewButton(QStringLiteral("Cancel"), QStringLiteral("btnCancel"), true);
    // A preview of a tool change has nothing to show.
    auto* btnPreview = NewButton(QStringLiteral("Preview"), QStringLiteral("btnPreview"), true);
    connect(btnApply, &QPushButton::clicked, this, [this] { cProtocol.Apply(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { cProtocol.Cancel(); });

    auto* pColumns = new QHBoxLayout;
    auto* pLeft = new QVBoxLayout;
    pLeft->addLayout(pTool);
    pLeft->addWidget(sToolType.pBox);
    auto* pRight = new QVBoxLayout;
    pRight->addWidget(sDiamComp.pBox);
    pRight->addWidget(pLengthComp);
    pRight->addLayout(pMoves);
    pRight->addStretch(1);
    pColumns->addLayout(pLeft);
    pColumns->addLayout(pRight);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pColumns);
    pLayout->addLayout(NewButtonRow({btnApply, btnCancel, btnPreview}));

    // Comes last because it writes to the controls created above.
    ToControls();
}

// Accepts only a dialog that is on screen; otherwise there is no exec() to end.
void TToolChangeFrm::CloseDialog() {
    if (isVisible())
        accept();
}

void TToolChangeFrm::ToControls() {
    const TCAMToolChange& cEntity = cProtocol.Entity();
    editLable->setText(ShownText(cEntity.EntityName));
    editToolNumber->setText(QString::number(cEntity.iToolNumber));
    editDiameter->setText(ThreeDecimals(cEntity.dDiameter));
    editCutLength->setText(ThreeDecimals(cEntity.dCutLength));
    editTipAngle->setText(ThreeDecimals(cEntity.dTipAngle));
    // A stored text that is not in the table is passed on as -1, the id that stands for no button.
    SelectItem(rgrpToolType, ToolTypeItem(cEntity.sToolType));
    SelectItem(rgrpDiameterCompens, cEntity.iDiamComp);
    editDiamCompensReg->setText(QString::number(cEntity.iDiamCompRegister));
    chkbxLengthCompens->setChecked(cEntity.bLengthCompOn);
    editLengthCompensReg->setText(QString::number(cEntity.iLengthCompRegister));
    editFeed->setText(QString::number(cEntity.iMoveFeed));
    editZSafe->setText(ThreeDecimals(cEntity.dSafeZ));
}

bool TToolChangeFrm::ToEntity() {
    // Taken into a copy first, so that a text that stops the Apply changes nothing.
    TCAMToolChange cTaken = cProtocol.Entity();
    // The chain stops at the first failure, so there is at most one error box, and the order here
    // decides which. With "5" as tool number and "abc" as diameter, the box names 'abc' and the
    // cut length is not looked at.
    if (!TakeInt(editToolNumber, cTaken.iToolNumber) ||
        !TakeDouble(editDiameter, cTaken.dDiameter) ||
        !TakeDouble(editCutLength, cTaken.dCutLength) ||
        !TakeDouble(editTipAngle, cTaken.dTipAngle) ||
        !TakeInt(editDiamCompensReg, cTaken.iDiamCompRegister) ||
        !TakeInt(editLengthCompensReg, cTaken.iLengthCompRegister) ||
        !TakeInt(editFeed, cTaken.iMoveFeed) || !TakeDouble(editZSafe, cTaken.dSafeZ))
        return false;
    cTaken.EntityName = BoxText(editLable);
    cTaken.bLengthCompOn = chkbxLengthCompens->isChecked();
    // With no item selected (a stored text that matches none) the stored choice stays.
    if (const int iType = rgrpToolType->checkedId(); iType >= 0)
        cTaken.sToolType = kToolTypes[static_cast<std::size_t>(iType)];
    // checkedId is -1 when no button is checked; 0 is a real choice, None, so the test has to let
    // it through.
    if (const int iComp = rgrpDiameterCompens->checkedId(); iComp >= 0)
        cTaken.iDiamComp = iComp;
    // The entity changes only here, in one assignment. As the copy started from the entity,
    // whatever has no control in this dialog keeps its value.
    cProtocol.Entity() = cTaken;
    return true;
}
