// The boxes of the settings that every entity of the newer family shares: the step down and the
// three heights, the tool (the manager's, so disabled) and the machine's speed and feeds, with
// their names, input rules, captions and the defaults a text that does not convert takes.
#pragma once

#include "cam/dialog_controls.h"

class QFormLayout;
class QLineEdit;
class SCAMEntityVC;

class TEntityVCBoxes {
public:
    // The speed and feed boxes take integers of sSpeedRule.
    explicit TEntityVCBoxes(SNumberRule sSpeedRule);

    // "Down step", "Z traverse", "Z material" and "Z Last cut", appended to pLayout.
    void AddStepRows(QFormLayout* pLayout) const;
    // "Diameter" and "Tool slot no".
    QFormLayout* NewToolRows() const;
    // "Spindle speed", "Feedrate across" and "Feedrate down".
    QFormLayout* NewMachineRows() const;

    void ToBoxes(const SCAMEntityVC& cEntity) const;
    // Defaults: step down 1, Z traverse 300, cutter diameter 10, spindle speed 1000, both feeds
    // 500, the others 0.
    void ToEntity(SCAMEntityVC& cEntity) const;

    QLineEdit* editStepDown;
    QLineEdit* editZTravers;
    QLineEdit* editZMaterial;
    QLineEdit* editZFinal;
    QLineEdit* editToolDiameter;
    QLineEdit* editToolNo;
    QLineEdit* editSpindleSpeed;
    QLineEdit* editFeedAcross;
    QLineEdit* editFeedDown;
};
