/*
 * Edits NC code typed in or imported as text, together with the settings for the moves added
 * around it. The memo holds the code while the dialog is open: ImportCode only appends to it, and
 * ToEntity splits it into the entity's list of lines, which ToControls joins again. The step, tool
 * and machine boxes belong to cShared, which fills and reads them itself. The down step switch
 * decides which boxes can be edited, but not which are read.
 */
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
    : QDialog(pParent), cProtocol("Manually Entered NC Code", *this), cShared(kInteger4) {
    setObjectName(QStringLiteral("NCManualCodeFrm"));
    setWindowTitle(QStringLiteral("Manually Entered NC Code"));
    setMinimumSize(kLeastWidth, kLeastHeight);
    setSizeGripEnabled(true);

    editLable = new QLineEdit;
    editLable->setObjectName(QStringLiteral("editLable"));
    memoManCode = new QPlainTextEdit;
    memoManCode->setObjectName(QStringLiteral("memoManCode"));
    memoManCode->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Without wrapping, each line on screen is exactly one line of code.
    memoManCode->setLineWrapMode(QPlainTextEdit::NoWrap);
    editXStart = NewNumberBox("editXStart", kSigned4_3);
    editYStart = NewNumberBox("editYStart", kSigned4_3);
    chkbxAddDownStep = NewCheckBox("Add down step", "chkbxAddDownStep");
    chkbxAddMovesToStart = NewCheckBox("Add moves to start", "chkbxAddMovesToStart");
    // Connected before ToControls sets the box, so a change made there reaches the handler as a
    // click does.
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
    // Changes a copy of the label's own palette, so only the text colour differs from the other
    // labels.
    QPalette cRed = lblNote->palette();
    cRed.setColor(QPalette::WindowText, Qt::red);
    lblNote->setPalette(cRed);

    auto* pStart = new QFormLayout;
    pStart->addRow(chkbxAddMovesToStart);
    pStart->addRow(QStringLiteral("X"), editXStart);
    pStart->addRow(QStringLiteral("Y"), editYStart);
    auto* pStepDown = new QFormLayout;
    pStepDown->addRow(chkbxAddDownStep);
    // Appends its rows to the layout as it stands, so the place of this call puts them between the
    // switch and the start position.
    cShared.AddStepRows(pStepDown);
    pStepDown->addRow(NewGroup("Start Position", pStart));
    auto* pSettings = new QVBoxLayout;
    pSettings->addWidget(NewGroup("Step Down", pStepDown));
    pSettings->addWidget(NewGroup("Tool Details", cShared.NewToolRows()));
    pSettings->addWidget(NewGroup("Machine Settings", cShared.NewMachineRows()));
    pSettings->addStretch(1);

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
    pLayout->addLayout(NewProtocolButtons(this, cProtocol).pRow);

    ToControls();
}

// accept is kept for a dialog that is on screen, where it ends the modal loop.
void TNCManualCodeFrm::CloseDialog() {
    if (isVisible())
        accept();
}

// Greys the boxes without clearing them, so their values return when the switch goes on again, and
// ToEntity stores them either way. The list names its element type because check boxes and line
// edits have no common type to deduce.
void TNCManualCodeFrm::EnableDownStepBoxes(bool bOn) {
    // The Z traverse is the header's, whatever the switch says.
    for (QWidget* pBox : std::initializer_list<QWidget*>{
             chkbxAddMovesToStart, editXStart, editYStart, cShared.editStepDown,
             cShared.editZMaterial, cShared.editZFinal, cShared.editFeedDown})
        pBox->setEnabled(bOn);
}

void TNCManualCodeFrm::ToControls() {
    // The disabled boxes show the manager's values, which replace the entity's on Apply.
    SCAMManualCode cShown = cProtocol.Entity();
    // Works on the copy, so the entity itself is not altered by being shown.
    cShown.TakeOverrides(cProtocol.ManagerValues());
    editLable->setText(ShownText(cShown.EntityName));
    QStringList cLines;
    // An index that gives no value becomes an empty line, which keeps the following lines at their
    // places.
    for (std::uint32_t i = 0; i < cShown.cCodeLines.Count(); ++i)
        cLines << ShownText(cShown.cCodeLines.Get(i).value_or(""));
    memoManCode->setPlainText(cLines.join(QLatin1Char('\n')));
    chkbxAddDownStep->setChecked(cShown.bAddDownStep);
    chkbxAddMovesToStart->setChecked(cShown.bAddMovesToStart);
    cShared.ToBoxes(cShown);
    editXStart->setText(LengthText(cShown.dXStart));
    editYStart->setText(LengthText(cShown.dYStart));
    // Needed besides the signal: toggled is sent only when the state changes, so a switch that is
    // off and stays off would leave its boxes enabled.
    EnableDownStepBoxes(cShown.bAddDownStep);
}

bool TNCManualCodeFrm::ToEntity() {
    SCAMManualCode& cEntity = cProtocol.Entity();
    cEntity.EntityName = BoxText(editLable);
    // Add appends, so without clearing first each Apply would repeat the old code in front of the
    // new.
    cEntity.cCodeLines.Clear();
    const QString sCode = memoManCode->toPlainText();
    // Splitting an empty text gives one empty string, so the test keeps an empty memo from storing
    // a blank line. Blank lines in a filled memo are kept: "G0", a line break, a blank line and
    // "M5" give three entries.
    if (!sCode.isEmpty())
        for (const QString& sLine : sCode.split(QLatin1Char('\n')))
            cEntity.cCodeLines.Add(sLine.toLatin1().toStdString());
    cEntity.bAddDownStep = chkbxAddDownStep->isChecked();
    cEntity.bAddMovesToStart = chkbxAddMovesToStart->isChecked();
    // Writes the shared settings with their own fallbacks, including those in disabled boxes.
    cShared.ToEntity(cEntity);
    cEntity.dXStart = BoxValue(editXStart, 0.0);
    cEntity.dYStart = BoxValue(editYStart, 0.0);
    return true;
}

void TNCManualCodeFrm::ImportCode() {
    SStringList cLines;
    // On false the memo stays as it was.
    if (!ImportManualCode(cLines))
        return;
    // Each line becomes a new paragraph after the existing text, so importing twice puts the
    // second code below the first. The entity sees none of it until ToEntity.
    for (std::uint32_t i = 0; i < cLines.Count(); ++i)
        memoManCode->appendPlainText(ShownText(cLines.Get(i).value_or("")));
}
