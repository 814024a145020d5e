// The machine-state panel beside the plot: the state the engine holds after the current line
// (tool, spindle, coolant, feed, plane, compensations, positioning, work offset and origin, the
// position and the machining so far), the values the line changed marked, and "Explain this
// line": the line's words with their meanings, whether they are admitted, and its findings.
#pragma once

#include <QDockWidget>

class QPushButton;
class QTableWidget;
class QTextBrowser;
class TMessageList;
class TProgramStepper;

class TMachineStatePanel : public QDockWidget {
    Q_OBJECT
public:
    TMachineStatePanel(const TProgramStepper& cStepperToShow, QWidget* pParent);

    // The list whose messages are the findings of the program stepped through.
    void SetMessageList(const TMessageList* pList) { pMessages = pList; }
    // The value shown in a row ("Tool", "Feed", "X", ...), and whether the line changed it.
    QString Value(const QString& sItem) const;
    bool Changed(const QString& sItem) const;
    QString Explanation() const;

private:
    void ShowState();
    void ShowExplanation();
    int Row(const QString& sItem) const;

    const TProgramStepper& cStepper;
    const TMessageList* pMessages = nullptr;
    QTableWidget* grdMachineState;
    QPushButton* btnExplainLine;
    QTextBrowser* memoExplanation;
};
