// The pocket dialog ("Edit Pocket"): the controls of one rectangular pocket entity, mapped
// through the entity dialog protocol, which owns the entity and the flow of new, edit and
// generate. Its "Preview ..." button is disabled: the outline is previewed when the generating
// engine plots.
#pragma once

#include "cam/entity_dialog.h"
#include "cam/pocket.h"

#include <QDialog>

#include <cstdint>
#include <vector>

class QCheckBox;
class QLineEdit;

class TPocketFrm : public QDialog, public TEntityDialogView {
    Q_OBJECT
public:
    explicit TPocketFrm(QWidget* pParent = nullptr);

    // ShowNew, ShowEdit and GenerateFromRecord for the entity manager.
    TEntityDialogProtocol<TCAMPocket>& Protocol() { return cProtocol; }

    // ---- TEntityDialogView ----

    void ShowModal() override { exec(); }
    void CloseDialog() override;
    void ToControls() override;
    // A text that does not convert takes the value of a new pocket.
    bool ToEntity() override;

private:
    // Each number box with the field it shows.
    struct SLengthBox {
        QLineEdit* pEdit;
        double TCAMPocket::*pField;
    };
    struct SIntegerBox {
        QLineEdit* pEdit;
        std::int32_t TCAMPocket::*pField;
    };
    std::vector<SLengthBox> LengthBoxes() const;
    std::vector<SIntegerBox> IntegerBoxes() const;

    TEntityDialogProtocol<TCAMPocket> cProtocol;
    QLineEdit* editLable;
    QLineEdit* editCorner1X;
    QLineEdit* editCorner1Y;
    QLineEdit* editCorner1Z;
    QLineEdit* editCorner2X;
    QLineEdit* editCorner2Y;
    QLineEdit* editCorner2Z;
    QLineEdit* editCornerRadius;
    QLineEdit* editStepDown;
    QLineEdit* editStepOver;
    QLineEdit* editRampDownAngle;
    QLineEdit* editFinalCutStepover;
    QCheckBox* chkbxClimbMilling;
    QLineEdit* editCutterDiameter;
    QLineEdit* editZTravers;
    QLineEdit* editTool;
    QLineEdit* editSpindleSpeed;
    QLineEdit* editDownFeed;
    QLineEdit* editCutFeed;
};
