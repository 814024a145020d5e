// The milled hole dialog ("Edit Milled Hole"): the shape, the hole's points, depths and cutting
// settings of one milled hole, mapped through the entity dialog protocol, which owns the entity
// and the flow of new, edit and generate. The cutter diameter, tool number and Z traverse are
// the manager's, shown in disabled boxes. Its "Preview" button does nothing.
#pragma once

#include "cam/entity_dialog.h"
#include "cam/milled_hole.h"

#include <QDialog>

#include <cstdint>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;

class TMilledHoleFrm : public QDialog, public TEntityDialogView {
    Q_OBJECT
public:
    explicit TMilledHoleFrm(QWidget* pParent = nullptr);

    // ShowNew, ShowEdit, GenerateFromRecord, LoadFromRecord and the manager's values.
    TEntityDialogProtocol<TCAMHoleMilled>& Protocol() { return cProtocol; }

    // ---- TEntityDialogView ----

    void ShowModal() override { exec(); }
    void CloseDialog() override;
    void ToControls() override;
    // Texts that do not convert take the dialog's defaults; never stops the Apply.
    bool ToEntity() override;

private:
    // The "Start Point" boxes labelled for the shape, the third (and for a rectangle the fourth)
    // holding the entity's diameter or second corner.
    void ShowShape(bool bRound);
    bool RoundChosen() const;

    // Each number box with the field it shows and the value a text that does not convert gives.
    struct SLengthBox {
        QLineEdit* pEdit;
        double TCAMHoleMilled::*pField;
        double dDefault;
    };
    struct SIntegerBox {
        QLineEdit* pEdit;
        std::int32_t TCAMHoleMilled::*pField;
        int iDefault;
    };
    std::vector<SLengthBox> LengthBoxes() const;
    std::vector<SIntegerBox> IntegerBoxes() const;

    TEntityDialogProtocol<TCAMHoleMilled> cProtocol;
    QLineEdit* editLable;
    QButtonGroup* rgrpShape;
    QLabel* lblX1;
    QLabel* lblY1;
    QLabel* lblX2;
    QLabel* lblY2;
    QLineEdit* editX1;
    QLineEdit* editY1;
    QLineEdit* editX2;
    QLineEdit* editY2;
    QLineEdit* editZ1;
    QLineEdit* editZ2;
    QLineEdit* editSpindleSpeed;
    QLineEdit* editFeedDown;
    QLineEdit* editFeedAcross;
    QCheckBox* chkbxClimbMilling;
    QLineEdit* editSideStep;
    QLineEdit* editStepDown;
    QLineEdit* editToolDiameter;
    QLineEdit* editToolNo;
    QLineEdit* editZTravers;
};
