#include "cam/manual_code_form.h"

#include "cam/dialog_controls.h"
#include "platform/numeric_edit.h"
#include "platform/widget_helpers.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kLeastWidth = 641;
constexpr int kLeastHeight = 442;

} // namespace

TNCManualCodeFrm::TNCManualCodeFrm(QWidget* pParent)
    : QDialog(pParent), cProtocol("Manually Entered NC Code", *this) {
    setObjectName(QStringLiteral("NCManualCodeFrm"));
    setWindowTitle(QStringLiteral("Manually Entered NC Code"));
    setMinimumSize(kLeastWidth, kLeastHeight);
    setSizeGripEnabled(true);

    editLable = new QLineEdit;
    editLable->setObjectName(QStringLiteral("editLable"));
    memoManCode = new QPlainTextEdit;
    memoManCode->setObjectName(QStringLiteral("memoManCode"));
    memoManCode->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    memoManCode->setLineWrapMode(QPlainTextEdit::NoWrap);
    editStepDown = NewNumberBox("editStepDown", kDecimal4_3);
    editZTravers = NewNumberBox("editZTravers", kSigned4_3);
    editZMaterial = NewNumberBox("editZMaterial", kSigned4_3);
    editZFinal = NewNumberBox("editZFinal", kSigned4_3);
    editXStart = NewNumberBox("editXStart", kSigned4_3);
    editYStart = NewNumberBox("editYStart", kSigned4_3);
    editToolDiameter = NewNumberBox("editToolDiameter", kDecimal4_3);
    editToolNo = NewNumberBox("editToolNo", kInteger2);
    editSpindleSpeed = NewNumberBox("editSpindleSpeed", kInteger4);
    editFeedAcross = NewNumberBox("editFeedAcross", kInteger4);
    editFeedDown = NewNumberBox("editFeedDown", kInteger4);
    // The manager's values: the header's safe Z and the preceding tool.
    for (QLineEdit* pEdit : {editZTravers, editToolDiameter, editToolNo})
        pEdit->setEnabled(false);
    chkbxAddDownStep = NewCheckBox("Add down step", "chkbxAddDownStep");
    chkbxAddMovesToStart = NewCheckBox("Add moves to start", "chkbxAddMovesToStart");
    connect(chkbxAddDownStep, &QCheckBox::toggled, this, &TNCManualCodeFrm::EnableDownStepBoxes);

    auto* btnImport = NewButton(QStringLiteral("Import ..."), QStringLiteral("btnImport"));
    connect(btnImport, &QPushButton::clicked, this, &TNCManualCodeFrm::ImportCode);
    auto* pCode = new QVBoxLayout;
    pCode->addWidget(memoManCode, 1);
    pCode->addLayout(NewButtonRow({btnImport}));

    auto* pHint = new QVBoxLayout;
    pHint->addWidget(new QLabel(QStringLiteral("Give X and Y for first line")));
    auto* lblNote = new QLabel(QStringLiteral(
        "NOTE: Tool changes in manually entered code cannot be detected by other CAM entities"));
    lblNote->setObjectName(QStringLiteral("lblNote"));
    lblNote->setWordWrap(true);
    QPalette cRed = lblNote->palette();
    cRed.setColor(QPalette::WindowText, Qt::red);
    lblNote->setPalette(cRed);

    auto* pStart = new QFormLayout;
    pStart->addRow(chkbxAddMovesToStart);
    pStart->addRow(QStringLiteral("X"), editXStart);
    pStart->addRow(QStringLiteral("Y"), editYStart);
    auto* pStepDown = new QFormLayout;
    pStepDown->addRow(chkbxAddDownStep);
    pStepDown->addRow(QStringLiteral("Down step"), editStepDown);
    pStepDown->addRow(QStringLiteral("Z traverse"), editZTravers);
    pStepDown->addRow(QStringLiteral("Z material"), editZMaterial);
    pStepDown->addRow(QStringLiteral("Z Last cut"), editZFinal);
    pStepDown->addRow(NewGroup("Start Position", pStart));
    auto* pTool = new QFormLayout;
    pTool->addRow(QStringLiteral("Diameter"), editToolDiameter);
    pTool->addRow(QStringLiteral("Tool slot no"), editToolNo);
    auto* pMachine = new QFormLayout;
    pMachine->addRow(QStringLiteral("Spindle speed"), editSpindleSpeed);
    pMachine->addRow(QStringLiteral("Feedrate across"), editFeedAcross);
    pMachine->addRow(QStringLiteral("Feedrate down"), editFeedDown);
    auto* pSettings = new QVBoxLayout;
    pSettings->addWidget(NewGroup("Step Down", pStepDown));
    pSettings->addWidget(NewGroup("Tool Details", pTool));
    pSettings->addWidget(NewGroup("Machine Settings", pMachine));
    pSettings->addStretch(1);

    auto* btnApply = NewButton(QStringLiteral("Apply"), QStringLiteral("btnApply"), true);
    auto* btnCancel = NewButton(QStringLiteral("Cancel"), QStringLiteral("btnCancel"), true);
    auto* btnPreview = NewButton(QStringLiteral("Preview"), QStringLiteral("btnPreview"));
    connect(btnApply, &QPushButton::clicked, this, [this] { cProtocol.Apply(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { cProtocol.Cancel(); });

    auto* pLabel = new QFormLayout;
    pLabel->addRow(QStringLiteral("Descriptive lable"), editLable);
    // The code takes what the window grows by; the settings keep their width.
    auto* pLeft = new QVBoxLayout;
    pLeft->addLayout(pLabel);
    pLeft->addWidget(NewGroup("Code", pCode), 1);
    pLeft->addWidget(NewGroup("Recommendations", pHint));
    pLeft->addWidget(lblNote);
    auto* pColumns = new QHBoxLayout;
    pColumns->addLayout(pLeft, 1);
    pColumns->addWidget(NewGroup("Recent settings and Automatically Added Code", pSettings));
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pColumns, 1);
    pLayout->addLayout(NewButtonRow({btnApply, btnCancel, btnPreview}));

    ToControls();
}

void TNCManualCodeFrm::CloseDialog() {
    if (isVisible())
        accept();
}

void TNCManualCodeFrm::EnableDownStepBoxes(bool bOn) {
    // The Z traverse is the header's, whatever the switch says.
    for (QWidget* pBox :
         std::initializer_list<QWidget*>{chkbxAddMovesToStart, editXStart, editYStart, editStepDown,
                                         editZMaterial, editZFinal, editFeedDown})
        pBox->setEnabled(bOn);
}

void TNCManualCodeFrm::ToControls() {
    // The disabled boxes show the manager's values, which replace the entity's on Apply.
    SCAMManualCode cShown = cProtocol.Entity();
    cShown.TakeOverrides(cProtocol.ManagerValues());
    editLable->setText(ShownText(cShown.EntityName));
    QStringList cLines;
    for (std::uint32_t i = 0; i < cShown.cCodeLines.Count(); ++i)
        cLines << ShownText(cShown.cCodeLines.Get(i).value_or(""));
    memoManCode->setPlainText(cLines.join(QLatin1Char('\n')));
    chkbxAddDownStep->setChecked(cShown.bAddDownStep);
    chkbxAddMovesToStart->setChecked(cShown.bAddMovesToStart);
    editStepDown->setText(LengthText(cShown.dStepDown));
    editZTravers->setText(LengthText(cShown.dZTraverse));
    editZMaterial->setText(LengthText(cShown.dMaterialZ));
    editZFinal->setText(LengthText(cShown.dFinalZ));
    editXStart->setText(LengthText(cShown.dXStart));
    editYStart->setText(LengthText(cShown.dYStart));
    editToolDiameter->setText(LengthText(cShown.dCutterDiameter));
    editToolNo->setText(QString::number(cShown.iToolNumber));
    editSpindleSpeed->setText(QString::number(cShown.iSpindleSpeed));
    editFeedAcross->setText(QString::number(cShown.iAcrossFeed));
    editFeedDown->setText(QString::number(cShown.iDownFeed));
    EnableDownStepBoxes(cShown.bAddDownStep);
}

bool TNCManualCodeFrm::ToEntity() {
    SCAMManualCode& cEntity = cProtocol.Entity();
    cEntity.EntityName = BoxText(editLable);
    cEntity.cCodeLines.Clear();
    const QString sCode = memoManCode->toPlainText();
    if (!sCode.isEmpty())
        for (const QString& sLine : sCode.split(QLatin1Char('\n')))
            cEntity.cCodeLines.Add(sLine.toLatin1().toStdString());
    cEntity.bAddDownStep = chkbxAddDownStep->isChecked();
    cEntity.bAddMovesToStart = chkbxAddMovesToStart->isChecked();
    cEntity.dStepDown = BoxValue(editStepDown, 1.0);
    cEntity.dZTraverse = BoxValue(editZTravers, 300.0);
    cEntity.dMaterialZ = BoxValue(editZMaterial, 0.0);
    cEntity.dFinalZ = BoxValue(editZFinal, 0.0);
    cEntity.dXStart = BoxValue(editXStart, 0.0);
    cEntity.dYStart = BoxValue(editYStart, 0.0);
    cEntity.dCutterDiameter = BoxValue(editToolDiameter, 10.0);
    cEntity.iToolNumber = BoxInt(editToolNo, 0);
    cEntity.iSpindleSpeed = BoxInt(editSpindleSpeed, 1000);
    cEntity.iAcrossFeed = BoxInt(editFeedAcross, 500);
    cEntity.iDownFeed = BoxInt(editFeedDown, 500);
    return true;
}

void TNCManualCodeFrm::ImportCode() {
    SStringList cLines;
    if (!ImportManualCode(cLines))
        return;
    for (std::uint32_t i = 0; i < cLines.Count(); ++i)
        memoManCode->appendPlainText(ShownText(cLines.Get(i).value_or("")));
}
