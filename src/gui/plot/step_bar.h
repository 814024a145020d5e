// The step-and-play bar of the plot window: first, previous, next and last line, play and pause
// at a chosen number of lines a second, "Go to line", and whether the path after the current
// line is drawn faint or not at all. It drives a stepper and shows where it stands.
#pragma once

#include "step_picture.h"

#include <QStyle>
#include <QToolBar>

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class TProgramStepper;

class TStepBar : public QToolBar {
    Q_OBJECT
public:
    TStepBar(TProgramStepper& cStepperToDrive, QWidget* pParent);

    EPathRest PathRest() const;

Q_SIGNALS:
    void PathRestChanged(EPathRest eRest);

private:
    QToolButton* NewStepButton(QStyle::StandardPixmap ePicture, const QString& sHint,
                               const QString& sName);
    void ShowPosition();
    void ShowPlaying(bool bPlaying);
    void GoToTypedLine();

    TProgramStepper& cStepper;
    QToolButton* btnFirstLine;
    QToolButton* btnPreviousLine;
    QToolButton* btnNextLine;
    QToolButton* btnLastLine;
    QToolButton* btnPlay;
    QComboBox* cbxLinesPerSecond;
    QLineEdit* editGoToLine;
    QComboBox* cbxRestOfPath;
    QLabel* lblStepLine;
};
