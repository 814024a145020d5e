#include "transformation_form.h"

#include "engine/check_loop.h"
#include "platform/numeric_edit.h"
#include "platform/widget_helpers.h"
#include "program_editor.h"
#include "util/byte_stream.h"
#include "util/line_source.h"
#include "util/message_list.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {

QLineEdit* NewNumberBox(const char* pName, const char* pText, bool bSigned) {
    auto* pEdit = new QLineEdit(QString::fromLatin1(pText));
    pEdit->setObjectName(QString::fromLatin1(pName));
    AttachNumberFormat(pEdit, bSigned, 4, true, 3);
    return pEdit;
}

QString FixedText(double dValue) {
    return QString::number(dValue, 'f', 3);
}

} // namespace

TTransformationForm::TTransformationForm(QWidget* pParent) : QDialog(pParent) {
    setObjectName(QStringLiteral("TransformationForm"));
    setWindowTitle(QStringLiteral("Transformation"));
    editMoveX = NewNumberBox("editMoveX", "0.000", true);
    editMoveY = NewNumberBox("editMoveY", "0.000", true);
    editMoveZ = NewNumberBox("editMoveZ", "0.000", true);
    editRotation = NewNumberBox("editRotation", "0.000", true);
    editScale = NewNumberBox("editScale", "1.000", false);
    chkbxMirrorX = new QCheckBox(QStringLiteral("Mirror X (X changes sign)"));
    chkbxMirrorX->setObjectName(QStringLiteral("chkbxMirrorX"));
    chkbxMirrorY = new QCheckBox(QStringLiteral("Mirror Y (Y changes sign)"));
    chkbxMirrorY->setObjectName(QStringLiteral("chkbxMirrorY"));

    auto* pValues = new QFormLayout;
    pValues->addRow(QStringLiteral("Scale (about the program zero)"), editScale);
    pValues->addRow(chkbxMirrorX);
    pValues->addRow(chkbxMirrorY);
    pValues->addRow(QStringLiteral("Rotate about Z (degrees, counter-clockwise)"), editRotation);
    pValues->addRow(QStringLiteral("Move X (mm)"), editMoveX);
    pValues->addRow(QStringLiteral("Move Y (mm)"), editMoveY);
    pValues->addRow(QStringLiteral("Move Z (mm)"), editMoveZ);

    auto* grpController = new QGroupBox(QStringLiteral("Program Format"));
    grpController->setObjectName(QStringLiteral("rgrpController"));
    rgrpController = new QButtonGroup(grpController);
    auto* pControllers = new QHBoxLayout(grpController);
    for (int iType = 0; iType < static_cast<int>(kControllerTypeNames.size()); ++iType) {
        auto* pItem = new QRadioButton(QString::fromLatin1(kControllerTypeNames[iType]));
        rgrpController->addButton(pItem, iType);
        pControllers->addWidget(pItem);
    }
    rgrpController->button(kMeldas)->setChecked(true);

    btnPreview = NewButton(QStringLiteral("Preview"), QStringLiteral("btnPreview"));
    btnApply = NewButton(QStringLiteral("Apply"), QStringLiteral("btnApply"), true);
    btnCancel = NewButton(QStringLiteral("Cancel"), QStringLiteral("btnCancel"));
    connect(btnPreview, &QPushButton::clicked, this, &TTransformationForm::Preview);
    connect(btnApply, &QPushButton::clicked, this, &TTransformationForm::Apply);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* pButtons = new QHBoxLayout;
    pButtons->addStretch(1);
    pButtons->addWidget(btnPreview);
    pButtons->addWidget(btnApply);
    pButtons->addWidget(btnCancel);

    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pValues);
    pLayout->addWidget(grpController);
    pLayout->addLayout(pButtons);
}

void TTransformationForm::SetProgram(TProgramEditor* pSourceEditor, TGLPlot* pPreviewPlot,
                                     TMessageList* pList) {
    pEditor = pSourceEditor;
    pPlot = pPreviewPlot;
    pMessages = pList;
}

STransformation TTransformationForm::Transformation() const {
    STransformation sTransformation;
    // An empty scale box is no scale at all, which the run refuses with its message.
    sTransformation.dScale = BoxValue(editScale);
    sTransformation.bMirrorX = chkbxMirrorX->isChecked();
    sTransformation.bMirrorY = chkbxMirrorY->isChecked();
    sTransformation.dRotation = BoxValue(editRotation);
    sTransformation.sMove = {BoxValue(editMoveX), BoxValue(editMoveY), BoxValue(editMoveZ)};
    return sTransformation;
}

void TTransformationForm::SetTransformation(const STransformation& sTransformation) {
    editScale->setText(FixedText(sTransformation.dScale));
    chkbxMirrorX->setChecked(sTransformation.bMirrorX);
    chkbxMirrorY->setChecked(sTransformation.bMirrorY);
    editRotation->setText(FixedText(sTransformation.dRotation));
    editMoveX->setText(FixedText(sTransformation.sMove.x));
    editMoveY->setText(FixedText(sTransformation.sMove.y));
    editMoveZ->setText(FixedText(sTransformation.sMove.z));
}

int TTransformationForm::ControllerType() const {
    return rgrpController->checkedId();
}

bool TTransformationForm::Run(bool bPlot, TByteStream* pOutput) {
    pMessages->Clear();
    TMemoryStream cText(pEditor->SaveText().toStdString());
    bool bOpened = true; // a memory stream is always open
    TSequStream cSource(cText, "Transformation", bOpened);
    TACheckAndOutput cEngine(pMessages, bPlot ? pPlot : nullptr, ControllerType());
    SCheckOptions sOptions;
    sOptions.iInputType = ControllerType();
    sOptions.bPlot = bPlot;
    sOptions.bCheckDangerousRapids = true;
    return TransformProgram(cEngine, cSource, sOptions, Transformation(), pOutput);
}

bool TTransformationForm::Preview() {
    pPlot->GLClear();
    const bool bVerdict = Run(true, nullptr);
    // What is drawn from now on belongs to no line of the program.
    pPlot->SetSourceLine(0);
    Q_EMIT PreviewDrawn();
    return bVerdict;
}

bool TTransformationForm::Apply() {
    TMemoryStream cWritten;
    if (!Run(false, &cWritten))
        return false;
    const std::span<const std::uint8_t> cData = cWritten.Bytes();
    QByteArray cBytes(reinterpret_cast<const char*>(cData.data()),
                      static_cast<qsizetype>(cData.size()));
    cBytes.replace("\r\n", "\n");
    const QString sText = pEditor->Utf8() ? QString::fromUtf8(cBytes) : QString::fromLatin1(cBytes);
    // One edit, so that Undo brings the program back.
    QTextCursor cCursor(pEditor->document());
    cCursor.select(QTextCursor::Document);
    cCursor.insertText(sText.endsWith(u'\n') ? sText.chopped(1) : sText);
    accept();
    return true;
}
