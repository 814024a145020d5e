// The speed and feed dialog ("Recommended Spindle Speed and Feed Rate"): the inputs of one
// milling speed and feed entity, with the recommended spindle speed and feed shown as they
// change. It edits the entity for the entity manager through the entity dialog protocol, and
// serves the main window as a stand-alone calculator that stores nothing.
#pragma once

#include "cam/entity_dialog.h"
#include "cam/mill_speed_feed.h"

#include <QDialog>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;

class TSetSpeedFeedFrm : public QDialog, public TEntityDialogView {
    Q_OBJECT
public:
    explicit TSetSpeedFeedFrm(QWidget* pParent = nullptr);

    // ShowNew, ShowEdit and GenerateFromRecord for the entity manager.
    TEntityDialogProtocol<TCAMMillSpeedFeed>& Protocol() { return cProtocol; }

    // The calculator layout, modal: "OK" shown, "Preview" called "Check", no label, "Apply" or
    // "Cancel"; afterwards the entity and the layout are as they were.
    void RunCalculator();

    // ---- TEntityDialogView ----

    void ShowModal() override { exec(); }
    void CloseDialog() override;
    void ToControls() override;
    // Texts that do not convert take the defaults: diameter 10, cutting edges 1, maximum speed
    // 1, factors 1.
    bool ToEntity() override;

private:
    // A change of an input or "Preview": the controls into the entity, then its values shown.
    void TakeChange(bool bShow);
    // The entity's check (with its boxes when bShow) and its recommended values shown, or both
    // boxes empty when the check found an error.
    void ShowRecommended(TCAMMillSpeedFeed& cEntity, bool bShow);
    void SetCalculatorLayout(bool bCalculator);

    TEntityDialogProtocol<TCAMMillSpeedFeed> cProtocol;
    bool bFilling = true; // the controls are being filled: no change is the user's
    QLabel* lblLable;
    QLineEdit* editLable;
    QLineEdit* editDiameter;
    QLineEdit* editNCutEdges;
    QWidget* udNCutEdges;
    QButtonGroup* rgrpToolMat;
    QButtonGroup* rgrpToolType;
    QButtonGroup* rgrpJobMaterial;
    QLineEdit* editMaxSpindleSpeed;
    QLineEdit* editSpeedFactor;
    QLineEdit* editFeedFactor;
    QLineEdit* editSpeed;
    QLineEdit* editFeed;
    QPushButton* btnApply;
    QPushButton* btnCancel;
    QPushButton* btnPreview;
    QPushButton* btnOK;
};
