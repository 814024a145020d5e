// The dialog of holes on a pitch circle ("Holes On PCD"): the number of holes, the heights,
// the circle's centre, diameter and start angle, the drill (its tip as the included angle,
// twice what the entity stores) and the machine settings; "Preview" drills the holes as the
// boxes stand into the plot window after the default header, and shows it. The entity and the
// flow of new, edit and generate belong to the entity dialog protocol.
#pragma once

#include "cam/drilled_holes.h"
#include "cam/entity_dialog.h"

#include <QDialog>

class QLineEdit;
class QListView;
class TGLVyra;
class TMessageListModel;

class THolesOnPCDFrm : public QDialog, public TEntityDialogView {
    Q_OBJECT
public:
    // The preview draws into pPlotWindow; without one "Preview" does nothing.
    explicit THolesOnPCDFrm(TGLVyra* pPlotWindow, QWidget* pParent = nullptr);

    // ShowNew, ShowEdit, GenerateFromRecord, LoadFromRecord.
    TEntityDialogProtocol<TCAMHoleDrilledPCD>& Protocol() { return cProtocol; }

    // ---- TEntityDialogView ----

    void ShowModal() override { exec(); }
    void CloseDialog() override;
    void ToControls() override;
    // Texts that do not convert take the dialog's defaults; never stops the Apply.
    bool ToEntity() override;

    // The boxes into the entity, the plot cleared and the default header, the holes and a
    // footer 100 mm above drawn into it without output, the plot window shown modally. The
    // run's messages stay listed in the dialog when it found an error or a warning.
    void Preview();

private:
    TEntityDialogProtocol<TCAMHoleDrilledPCD> cProtocol;
    TGLVyra* pGLVyra;
    TMessageListModel* pMessages;
    QListView* lbxError;
    QLineEdit* editLable;
    QLineEdit* editNumberOfHoles;
    QLineEdit* editZ1;
    QLineEdit* editZ2;
    QLineEdit* editXC;
    QLineEdit* editYC;
    QLineEdit* editPCD;
    QLineEdit* editStartAngle;
    QLineEdit* editDrillDiameter;
    QLineEdit* editDrillTipAngle;
    QLineEdit* editSpindleSpeed;
    QLineEdit* editTool;
    QLineEdit* editStepDown;
    QLineEdit* editZTravers;
    QLineEdit* editFeedDown;
};
