// The manually entered code dialog ("Manually Entered NC Code"): the code lines in a memo with
// their import from a file, a red note that tool changes in them go unseen, and the settings of
// the code added around them (down steps, moves to the start point, the machine's speed and
// feeds), mapped through the entity dialog protocol. The cutter diameter, tool number and Z
// traverse are the manager's, shown in disabled boxes. Its "Preview" button does nothing.
#pragma once

#include "cam/entity_dialog.h"
#include "cam/entity_vc_boxes.h"
#include "cam/manual_code.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

class TNCManualCodeFrm : public QDialog, public TEntityDialogView {
    Q_OBJECT
public:
    explicit TNCManualCodeFrm(QWidget* pParent = nullptr);

    // ShowNew, ShowEdit, GenerateFromRecord, LoadFromRecord and the manager's values.
    TEntityDialogProtocol<SCAMManualCode>& Protocol() { return cProtocol; }

    // ---- TEntityDialogView ----

    void ShowModal() override { exec(); }
    void CloseDialog() override;
    void ToControls() override;
    // Texts that do not convert take the dialog's defaults; never stops the Apply.
    bool ToEntity() override;

    // Appends the lines of a file the user chooses to the memo.
    void ImportCode();

private:
    // The boxes of the added code are only for the down steps.
    void EnableDownStepBoxes(bool bOn);

    TEntityDialogProtocol<SCAMManualCode> cProtocol;
    QLineEdit* editLable;
    QPlainTextEdit* memoManCode;
    TEntityVCBoxes cShared;
    QCheckBox* chkbxAddDownStep;
    QCheckBox* chkbxAddMovesToStart;
    QLineEdit* editXStart;
    QLineEdit* editYStart;
};
