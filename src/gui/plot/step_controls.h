// Stepping through a checked program in the plot window: the stepper, its bar and the
// machine-state panel, the step picture of the plot kept in step with them, and the findings
// markers, whose click asks for their line and message.
#pragma once

#include "program_stepper.h"
#include "step_picture.h"

#include <QObject>
#include <optional>

class QMainWindow;
class TMachineStatePanel;
class TMessageList;
class TPlotViewWidget;
class TStepBar;

class TStepControls : public QObject {
    Q_OBJECT
public:
    // The bar and the panel go into cWindow; the picture into cView.
    TStepControls(QMainWindow& cWindow, TPlotViewWidget& cView);

    // A checked program to step through, with the list that holds its findings; none: the
    // plot shows no program to step through.
    void SetProgram(std::optional<SSteppedProgram> sProgram, const TMessageList* pMessages);
    // The bar and the panel, which come with the first program recorded for stepping; shown
    // as its check begins, the window they change is laid out before it draws the path.
    void ShowControls();
    void ClearProgram();

    TProgramStepper& Stepper() { return cStepper; }
    TStepBar* Bar() const { return pBar; }
    TMachineStatePanel* Panel() const { return pPanel; }
    const std::vector<SFindingMarker>& Findings() const;

public Q_SLOTS:
    // The editor's caret went to another line.
    void StepToLine(int iLine) { cStepper.GoToLine(iLine); }

Q_SIGNALS:
    // The position moved to another line (the editor's caret follows).
    void LineStepped(int iLine);
    // A findings marker was clicked: its line and the message's index in the list.
    void FindingChosen(int iLine, int iMessage);

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void ShowStep();

    TPlotViewWidget& cView;
    TProgramStepper cStepper;
    TStepBar* pBar;
    TMachineStatePanel* pPanel;
    bool bNewProgram = false;
    bool bShown = false; // the bar and the panel have been shown
};
