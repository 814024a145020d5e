#include "program_stepper.h"

#include "engine/b_axis_rotation.h"

#include <algorithm>
#include <cmath>

namespace {

// Playing paints at most this often; at higher speeds a tick moves on by several lines.
constexpr int kTickMilliseconds = 20;
// A B axis whose first position comes later than this is drawn from B 0.
constexpr int kStartBSearchLines = 2000;

bool PositionKnown(const SAxisValues& cAt) {
    return std::find(cAt.begin(), cAt.begin() + kAxisB, kUnset) == cAt.begin() + kAxisB;
}

} // namespace

TProgramStepper::TProgramStepper(QObject* pParent) : QObject(pParent) {
    cTimer.setTimerType(Qt::PreciseTimer);
    connect(&cTimer, &QTimer::timeout, this, &TProgramStepper::PlayOn);
}

void TProgramStepper::SetProgram(SSteppedProgram sProgram) {
    Pause();
    pSteps = std::move(sProgram.pSteps);
    iInputType = sProgram.iInputType;
    const std::optional<BAxisSettings>& sAxis = sProgram.sBAxis;
    sBAxis = sAxis && !sAxis->IgnoresBAxis() ? sAxis : std::nullopt;
    dStartB = sBAxis ? StartB() : 0;
    // At the end, the whole path shows as the check drew it.
    sState = pSteps->StateAfter(pSteps->LastLine());
    Q_EMIT LineChanged(sState.iLine);
}

void TProgramStepper::ClearProgram() {
    if (!pSteps)
        return;
    Pause();
    pSteps.reset();
    sState = {};
    Q_EMIT LineChanged(0);
}

int TProgramStepper::FirstLine() const {
    return pSteps ? pSteps->FirstLine() : 0;
}

int TProgramStepper::LastLine() const {
    return pSteps ? pSteps->LastLine() : 0;
}

std::string_view TProgramStepper::LineText(int iLine) const {
    return pSteps ? pSteps->LineText(iLine) : std::string_view();
}

std::optional<SPoint3> TProgramStepper::ToolTip() const {
    const SAxisValues& cAt = sState.cMachinePosition;
    if (!pSteps || !PositionKnown(cAt))
        return std::nullopt;
    const SPoint3 sTip{cAt[kAxisX] * 0.001, cAt[kAxisY] * 0.001, cAt[kAxisZ] * 0.001};
    if (!sBAxis || cAt[kAxisB] == kUnset)
        return sTip;
    return RotateAboutBAxis(*sBAxis, sTip, cAt[kAxisB] * 0.001 - dStartB);
}

double TProgramStepper::StartB() {
    const int iLast = std::min(LastLine(), FirstLine() + kStartBSearchLines);
    for (int iLine = FirstLine(); iLine <= iLast; ++iLine) {
        const SAxisValues cAt = pSteps->StateAfter(iLine).cMachinePosition;
        if (cAt[kAxisB] != kUnset)
            return cAt[kAxisB] * 0.001;
    }
    return 0;
}

void TProgramStepper::GoToLine(int iLine) {
    if (!pSteps)
        return;
    iLine = std::clamp(iLine, FirstLine(), LastLine());
    if (iLine == sState.iLine)
        return;
    sState = pSteps->StateAfter(iLine);
    Q_EMIT LineChanged(iLine);
}

// ---- Playing ----

void TProgramStepper::Play() {
    if (!pSteps || Playing())
        return;
    // Playing from the end starts the program again.
    if (Line() >= LastLine())
        GoToFirst();
    dLinesDue = 0;
    cPlayClock.start();
    cTimer.start(std::max(kTickMilliseconds, 1000 / std::max(iLinesPerSecond, 1)));
    Q_EMIT PlayingChanged(true);
}

void TProgramStepper::Pause() {
    if (!cTimer.isActive())
        return;
    cTimer.stop();
    Q_EMIT PlayingChanged(false);
}

void TProgramStepper::SetLinesPerSecond(int iLines) {
    iLinesPerSecond = std::max(iLines, 1);
    if (Playing())
        cTimer.setInterval(std::max(kTickMilliseconds, 1000 / iLinesPerSecond));
}

// The lines the clock says are due since the last tick, so that a slow paint slows the picture
// and not the pace.
void TProgramStepper::PlayOn() {
    dLinesDue += cPlayClock.restart() * 0.001 * iLinesPerSecond;
    const int iLines = static_cast<int>(std::floor(dLinesDue));
    if (iLines < 1)
        return;
    dLinesDue -= iLines;
    GoToLine(Line() + iLines);
    if (Line() >= LastLine())
        Pause();
}
