// Stepping through the program the plot shows: the line the student stands on, the machine
// state after it, and playing on at a number of lines a second. The state comes from the steps
// the check recorded; this object only keeps the position and the pace.
#pragma once

#include "plot/b_axis_settings.h"
#include "plot/geometry.h"
#include "step/program_steps.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a check hands on for stepping: its steps, the text it read (to explain the lines), the
// dialect it read them in and the B axis the path was drawn with.
struct SSteppedProgram {
    std::shared_ptr<TProgramSteps> pSteps; // its program is the text the lines are read from
    int iInputType = 0;
    std::optional<BAxisSettings> sBAxis;
};

class TProgramStepper : public QObject {
    Q_OBJECT
public:
    // The speeds the play choice offers, in lines a second.
    static constexpr int kSpeeds[] = {1, 2, 5, 10, 20, 50, 100, 1000};

    explicit TProgramStepper(QObject* pParent = nullptr);

    // The position goes to the program's last line.
    void SetProgram(SSteppedProgram sProgram);
    // Nothing to step through: the plot shows another drawing.
    void ClearProgram();
    bool HasProgram() const { return pSteps != nullptr; }
    TProgramSteps* Steps() const { return pSteps.get(); }

    int Line() const { return sState.iLine; }
    int FirstLine() const;
    int LastLine() const;
    const SStepState& State() const { return sState; }
    int InputType() const { return iInputType; }
    // The text of program line iLine (from 1) without its line break; empty outside.
    std::string_view LineText(int iLine) const;
    // Where the tool tip stands after the current line, in the plot's millimetres (turned
    // about the B axis as the path is drawn); none before the position is known.
    std::optional<SPoint3> ToolTip() const;

    // ---- Moving ----

    // To line iLine, kept within the first and the last line; nothing happens when the
    // position is there already.
    void GoToLine(int iLine);
    void GoToFirst() { GoToLine(FirstLine()); }
    void GoToPrevious() { GoToLine(Line() - 1); }
    void GoToNext() { GoToLine(Line() + 1); }
    void GoToLast() { GoToLine(LastLine()); }

    // ---- Playing ----

    void Play();
    void Pause();
    bool Playing() const { return cTimer.isActive(); }
    void SetLinesPerSecond(int iLines);
    int LinesPerSecond() const { return iLinesPerSecond; }

Q_SIGNALS:
    // The position or the program changed; State() is the new one.
    void LineChanged(int iLine);
    void PlayingChanged(bool bPlaying);

private:
    void PlayOn();
    // The B angle the drawing starts from, which the plot shows unturned.
    double StartB();

    std::shared_ptr<TProgramSteps> pSteps;
    int iInputType = 0;
    std::optional<BAxisSettings> sBAxis;
    double dStartB = 0;
    SStepState sState;

    QTimer cTimer;
    QElapsedTimer cPlayClock;
    double dLinesDue = 0; // played lines owed to the clock, fractions kept
    int iLinesPerSecond = 10;
};
