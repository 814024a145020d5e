// The tool change dialog ("Tool Details"): the controls of one tool change entity, mapped
// through the entity dialog protocol, which owns the entity and the flow of new, edit and
// generate. The entity manager also asks it for the tool's data.
#pragma once

#include "cam/entity_dialog.h"
#include "cam/tool_change.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QLineEdit;

class TToolChangeFrm : public QDialog, public TEntityDialogView {
    Q_OBJECT
public:
    explicit TToolChangeFrm(QWidget* pParent = nullptr);

    // ShowNew, ShowEdit, GenerateFromRecord, LoadFromRecord and the manager's safe Z.
    TEntityDialogProtocol<TCAMToolChange>& Protocol() { return cProtocol; }
    double ToolDiameter() const { return cProtocol.Entity().dDiameter; }
    double TipAngle() const { return cProtocol.Entity().dTipAngle; }
    int ToolNumber() const { return cProtocol.Entity().iToolNumber; }

    // ---- TEntityDialogView ----

    void ShowModal() override { exec(); }
    void CloseDialog() override;
    void ToControls() override;
    // Plain conversions: a text that does not convert is named in an error box.
    bool ToEntity() override;

private:
    TEntityDialogProtocol<TCAMToolChange> cProtocol;
    QLineEdit* editLable;
    QLineEdit* editToolNumber;
    QLineEdit* editDiameter;
    QLineEdit* editCutLength;
    QLineEdit* editTipAngle;
    QButtonGroup* rgrpToolType;
    QButtonGroup* rgrpDiameterCompens;
    QLineEdit* editDiamCompensReg;
    QCheckBox* chkbxLengthCompens;
    QLineEdit* editLengthCompensReg;
    QLineEdit* editFeed;
    QLineEdit* editZSafe;
};
