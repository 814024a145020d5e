#include "cam/entity_vc_boxes.h"

#include "cam/cam_entity.h"
#include "platform/numeric_edit.h"

#include <QFormLayout>
#include <QLineEdit>

TEntityVCBoxes::TEntityVCBoxes(SNumberRule sSpeedRule)
    : editStepDown(NewNumberBox("editStepDown", kDecimal4_3)),
      editZTravers(NewNumberBox("editZTravers", kSigned4_3)),
      editZMaterial(NewNumberBox("editZMaterial", kSigned4_3)),
      editZFinal(NewNumberBox("editZFinal", kSigned4_3)),
      editToolDiameter(NewNumberBox("editToolDiameter", kDecimal4_3)),
      editToolNo(NewNumberBox("editToolNo", kInteger2)),
      editSpindleSpeed(NewNumberBox("editSpindleSpeed", sSpeedRule)),
      editFeedAcross(NewNumberBox("editFeedAcross", sSpeedRule)),
      editFeedDown(NewNumberBox("editFeedDown", sSpeedRule)) {
    // The manager's values: the header's safe Z and the preceding tool.
    for (QLineEdit* pEdit : {editZTravers, editToolDiameter, editToolNo})
        pEdit->setEnabled(false);
}

void TEntityVCBoxes::AddStepRows(QFormLayout* pLayout) const {
    pLayout->addRow(QStringLiteral("Down step"), editStepDown);
    pLayout->addRow(QStringLiteral("Z traverse"), editZTravers);
    pLayout->addRow(QStringLiteral("Z material"), editZMaterial);
    pLayout->addRow(QStringLiteral("Z Last cut"), editZFinal);
}

QFormLayout* TEntityVCBoxes::NewToolRows() const {
    auto* pTool = new QFormLayout;
    pTool->addRow(QStringLiteral("Diameter"), editToolDiameter);
    pTool->addRow(QStringLiteral("Tool slot no"), editToolNo);
    return pTool;
}

QFormLayout* TEntityVCBoxes::NewMachineRows() const {
    auto* pMachine = new QFormLayout;
    pMachine->addRow(QStringLiteral("Spindle speed"), editSpindleSpeed);
    pMachine->addRow(QStringLiteral("Feedrate across"), editFeedAcross);
    pMachine->addRow(QStringLiteral("Feedrate down"), editFeedDown);
    return pMachine;
}

void TEntityVCBoxes::ToBoxes(const SCAMEntityVC& cEntity) const {
    editStepDown->setText(LengthText(cEntity.dStepDown));
    editZTravers->setText(LengthText(cEntity.dZTraverse));
    editZMaterial->setText(LengthText(cEntity.dMaterialZ));
    editZFinal->setText(LengthText(cEntity.dFinalZ));
    editToolDiameter->setText(LengthText(cEntity.dCutterDiameter));
    editToolNo->setText(QString::number(cEntity.iToolNumber));
    editSpindleSpeed->setText(QString::number(cEntity.iSpindleSpeed));
    editFeedAcross->setText(QString::number(cEntity.iAcrossFeed));
    editFeedDown->setText(QString::number(cEntity.iDownFeed));
}

void TEntityVCBoxes::ToEntity(SCAMEntityVC& cEntity) const {
    cEntity.dStepDown = BoxValue(editStepDown, 1.0);
    cEntity.dZTraverse = BoxValue(editZTravers, 300.0);
    cEntity.dMaterialZ = BoxValue(editZMaterial, 0.0);
    cEntity.dFinalZ = BoxValue(editZFinal, 0.0);
    cEntity.dCutterDiameter = BoxValue(editToolDiameter, 10.0);
    cEntity.iToolNumber = BoxInt(editToolNo, 0);
    cEntity.iSpindleSpeed = BoxInt(editSpindleSpeed, 1000);
    cEntity.iAcrossFeed = BoxInt(editFeedAcross, 500);
    cEntity.iDownFeed = BoxInt(editFeedDown, 500);
}
