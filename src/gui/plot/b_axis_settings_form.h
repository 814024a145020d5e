// The B-axis dialog ("B-Axis Settings"): how a rotary B axis is mounted, for the plot and the
// DXF output of B movements. It keeps its record while the program runs; "Apply" stores what
// the controls show, "Cancel" leaves the record as it was.
#pragma once

#include "plot/b_axis_settings.h"

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;

class TBAxisSettingsFrm : public QDialog {
    Q_OBJECT
public:
    explicit TBAxisSettingsFrm(QWidget* pParent = nullptr);

    const BAxisSettings& Settings() const { return sSettings; }
    void SetSettings(const BAxisSettings& sNewSettings) { sSettings = sNewSettings; }

    // "Apply": the record from the controls, and the dialog closes.
    void Apply();

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    void LoadControls();
    // Labels the coordinates for a radio item, or disables them for "Ignore B-axis".
    void ShowItem(int iItem);

    BAxisSettings sSettings;
    QButtonGroup* rgrpBAxisOrientation;
    QGroupBox* grpOrigin;
    QLabel* lblOriginCoord1;
    QLabel* lblOriginCoord2;
    QLineEdit* editOriginCoord1;
    QLineEdit* editOriginCoord2;
    QLineEdit* editPlotBStep;
};
