/*
 * Edits one entity of holes on a pitch circle and can draw it before it is applied. ToControls and
 * ToEntity carry the values between the boxes and the entity in the protocol, and both must treat
 * the tip angle as doubled on screen. Preview first runs ToEntity, then sends header, holes and
 * footer through an engine that draws into the plot window, and collects that run's messages in a
 * list that is normally hidden. All the boxes can be edited here, and the manager's values are not
 * mixed in.
 */
#include "cam/holes_on_pcd_form.h"

#include "cam/dialog_controls.h"
#include "engine/check_and_output.h"
#include "platform/message_list_model.h"
#include "platform/numeric_edit.h"
#include "platform/widget_helpers.h"
#include "plot/gl_vyra.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr const char* kCaption = "Holes On PCD";
// The footer of the preview retracts this far above where the holes leave the drill.
constexpr int kPreviewRetract = 100000;

} // namespace

// The plot window is kept as a plain pointer and may be null. The boxes must all be made before
// ToControls at the end writes to them.
THolesOnPCDFrm::THolesOnPCDFrm(TGLVyra* pPlotWindow, QWidget* pParent)
    : QDialog(pParent), cProtocol(kCaption, *this), pGLVyra(pPlotWindow) {
    setObjectName(QStringLiteral("HolesOnPCDFrm"));
    setWindowTitle(QString::fromLatin1(kCaption));

    editLable = new QLineEdit;
    editLable->setObjectName(QStringLiteral("editLable"));
    editNumberOfHoles = NewNumberBox("editNumberOfHoles", kInteger5);
    editZ1 = NewNumberBox("editZ1", kSigned4_3);
    editZ2 = NewNumberBox("editZ2", kSigned4_3);
    editXC = NewNumberBox("editXC", kSigned4_3);
    editYC = NewNumberBox("editYC", kSigned4_3);
    editPCD = NewNumberBox("editPCD", kDecimal4_3);
    editStartAngle = NewNumberBox("editStartAngle", kSigned4_3);
    editDrillDiameter = NewNumberBox("editDrillDiameter", kDecimal4_3);
    editDrillTipAngle = NewNumberBox("editDrillTipAngle", kDecimal4_3);
    editSpindleSpeed = NewNumberBox("editSpindleSpeed", kInteger5);
    editTool = NewNumberBox("editTool", kInteger2);
    editStepDown = NewNumberBox("editStepDown", kDecimal4_3);
    editZTravers = NewNumberBox("editZTravers", kSigned4_3);
    editFeedDown = NewNumberBox("editFeedDown", kInteger5);

    auto* pHoles = new QFormLayout;
    pHoles->addRow(QStringLiteral("Descriptive lable"), editLable);
    pHoles->addRow(QStringLiteral("Number of holes"), editNumberOfHoles);
    pHoles->addRow(QStringLiteral("Top of material"), editZ1);
    pHoles->addRow(QStringLiteral("Bottom of hole"), editZ2);
    auto* pCentre = new QFormLayout;
    pCentre->addRow(QStringLiteral("X"), editXC);
    pCentre->addRow(QStringLiteral("Y"), editYC);
    auto* pCircle = new QFormLayout;
    pCircle->addRow(QStringLiteral("Diameter"), editPCD);
    pCircle->addRow(QStringLiteral("Start Angle"), editStartAngle);
    auto* pDrill = new QFormLayout;
    pDrill->addRow(QStringLiteral("Diameter"), editDrillDiameter);
    pDrill->addRow(QStringLiteral("Tip Angle"), editDrillTipAngle);
    auto* pMachine = new QFormLayout;
    pMachine->addRow(QStringLiteral("Spindle Speed"), editSpindleSpeed);
    pMachine->addRow(QStringLiteral("Tool number"), editTool);
    pMachine->addRow(QStringLiteral("Step down"), editStepDown);
    pMachine->addRow(QStringLiteral("Traverse Z"), editZTravers);
    pMachine->addRow(QStringLiteral("Feedrate down"), editFeedDown);

    // The model has the dialog as its parent and outlives each run, while the engine in Preview
    // exists only for one call.
    pMessages = new TMessageListModel(this);
    lbxError = new QListView;
    lbxError->setObjectName(QStringLiteral("lbxError"));
    lbxError->setModel(pMessages);
    // Hidden until a preview has something to report, so the list takes no room in the layout
    // before that.
    lbxError->hide();

    const SProtocolButtons sButtons = NewProtocolButtons(this, cProtocol);
    // The shared helper builds the button row, but what the preview does is particular to this
    // dialog, so it is connected here.
    connect(sButtons.btnPreview, &QPushButton::clicked, this, &THolesOnPCDFrm::Preview);

    auto* pLeft = new QVBoxLayout;
    pLeft->addLayout(pHoles);
    pLeft->addWidget(NewGroup("Centre", pCentre));
    pLeft->addWidget(NewGroup("Pitch circle", pCircle));
    auto* pRight = new QVBoxLayout;
    pRight->addWidget(NewGroup("Drill", pDrill));
    pRight->addLayout(pMachine);
    pRight->addStretch(1);
    auto* pColumns = new QHBoxLayout;
    pColumns->addLayout(pLeft);
    pColumns->addLayout(pRight);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pColumns);
    pLayout->addWidget(lbxError);
    pLayout->addLayout(sButtons.pRow);

    ToControls();
}

// Only a visible dialog has an exec to end; accept on a hidden one would still send its signals.
void THolesOnPCDFrm::CloseDialog() {
    if (isVisible())
        accept();
}

// ---- Controls and entity ----

void THolesOnPCDFrm::ToControls() {
    const TCAMHoleDrilledPCD& cEntity = cProtocol.Entity();
    editLable->setText(ShownText(cEntity.EntityName));
    editNumberOfHoles->setText(QString::number(cEntity.iNumberOfHoles));
    editZ1->setText(LengthText(cEntity.dZ1));
    editZ2->setText(LengthText(cEntity.dZ2));
    editXC->setText(LengthText(cEntity.dXC));
    editYC->setText(LengthText(cEntity.dYC));
    editPCD->setText(LengthText(cEntity.dPCD));
    editStartAngle->setText(LengthText(cEntity.dStartAngle));
    editDrillDiameter->setText(LengthText(cEntity.dDrillDiameter));
    // The box takes the included angle, the entity holds half of it.
    editDrillTipAngle->setText(LengthText(2 * cEntity.dTipAngle));
    editSpindleSpeed->setText(QString::number(cEntity.iSpindleSpeed));
    editTool->setText(QString::number(cEntity.iToolNumber));
    editStepDown->setText(LengthText(cEntity.dStepDown));
    editZTravers->setText(LengthText(cEntity.dZTraverse));
    editFeedDown->setText(QString::number(cEntity.iDownFeed));
}

// Reads all the boxes and returns true in every case, which lets Preview ignore the result.
bool THolesOnPCDFrm::ToEntity() {
    TCAMHoleDrilledPCD& cEntity = cProtocol.Entity();
    cEntity.EntityName = BoxText(editLable);
    cEntity.iNumberOfHoles = BoxInt(editNumberOfHoles, 1);
    cEntity.dZ1 = BoxValue(editZ1, 0);
    cEntity.dZ2 = BoxValue(editZ2, 0);
    cEntity.dXC = BoxValue(editXC, 0);
    cEntity.dYC = BoxValue(editYC, 0);
    // The fallback for the pitch circle is 0.1 and the one for the step down 0.01, where most
    // other lengths fall back to 0.
    cEntity.dPCD = BoxValue(editPCD, 0.1);
    cEntity.dStartAngle = BoxValue(editStartAngle, 0);
    cEntity.dDrillDiameter = BoxValue(editDrillDiameter, 0);
    // Undoes the doubling in ToControls: 118 in the box is stored as 59 and shown as 118 again.
    // The fallback is an included angle too, so 130 is stored as 65. Changing one side without the
    // other would halve or double the angle on each Apply.
    cEntity.dTipAngle = BoxValue(editDrillTipAngle, 130.0) / 2;
    cEntity.iSpindleSpeed = BoxInt(editSpindleSpeed, 1000);
    cEntity.iToolNumber = BoxInt(editTool, 0);
    cEntity.dStepDown = BoxValue(editStepDown, 0.01);
    cEntity.dZTraverse = BoxValue(editZTravers, 300.0);
    cEntity.iDownFeed = BoxInt(editFeedDown, 100);
    return true;
}

void THolesOnPCDFrm::Preview() {
    if (!pGLVyra)
        return;
    // The drawing is generated from the entity, so the boxes go into it first; the entity keeps
    // these values after the preview.
    ToEntity();
    TGLPlot& cPlot = pGLVyra->Plot();
    cPlot.GLAxes(true, false);
    cPlot.GLClear();
    // Messages of an earlier preview would otherwise stand among those of this run.
    pMessages->Clear();
    lbxError->show();
    TACheckAndOutput cEngine(pMessages, &cPlot);
    cEngine.BeginOutput(false, true, false, true, cEngine.BlankValue(), nullptr);
    // The same line variable is passed to header, holes and footer in turn, so the three calls
    // must keep this order.
    int iLine = 0;
    int iErrorCount = 0;
    cEngine.AddDefaultHeader(iLine);
    cProtocol.Entity().GenerateCode(cEngine, iLine, iErrorCount);
    // The height is taken from where the drill stands after the holes, so this must follow
    // GenerateCode. Positions count in thousandths of a millimetre: from -5000, which is -5 mm,
    // the footer gets 95000, or 95 mm.
    cEngine.AddProgramFooter(iLine, cEngine.NCState().cPosition[kAxisZ] + kPreviewRetract);
    pMessages->Flush();
    const SMessageCounts sCounts = cEngine.Reporter().Counts();
    // The counts come from the engine's reporter and not from iErrorCount. A single warning is
    // enough to keep the list in view; with neither errors nor warnings it is hidden again.
    lbxError->setVisible(sCounts.iErrors + sCounts.iWarnings > 0);
    // Follows the change in visibility, so the dialog is resized for the list being there or gone.
    adjustSize();
    // Comes last, when the drawing is complete and the list is settled, because the window is
    // shown modally.
    pGLVyra->ShowModally();
}
