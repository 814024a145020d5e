/*
 * Lets a caller ask for the machine's state after a line without checking the whole program again.
 * During a check, LineChecked stores a snapshot of engine, checker and source position at
 * intervals; later StateAfter starts a silent replay at a snapshot and steps it to the line
 * wanted. The replay is kept between calls, so walking forward goes on from where it stands.
 * LineText uses the same snapshots to find a line quickly. Until a check has been recorded,
 * StateAfter can give only the initial state.
 */
#include "step/program_steps.h"

#include "util/byte_stream.h"
#include "util/line_source.h"
#include "util/message_list.h"

#include <algorithm>
#include <cstring>

namespace {

SStepState StepStateFrom(const NCStateStruct& sEngine, const SRunTotals& sTotals,
                         const SCheckerState& sChecker, const SNCRules& cInputRules) {
    SStepState sState;
    sState.iLine = sChecker.iLine;
    sState.iTool = sEngine.iTool;
    sState.bSpindleOn = sEngine.bSpindleOn;
    sState.iSpindleDirection = sEngine.iSpindleDirection;
    sState.iSpindleSpeed = sEngine.iSpindleSpeed;
    sState.bCoolantOn = sEngine.bCoolantOn;
    sState.iFeedRate = sEngine.iFeedRate;
    sState.iPlane = sEngine.iPlane;
    sState.iDiamComp = sEngine.iDiamComp;
    sState.iLengthComp = sEngine.iLengthComp;
    // The engine is handed absolute machine coordinates whatever the program commands.
    sState.iPositioning = sChecker.iPositioning;
    // The active offset counts from 1, with 0 for none. If the first work offset is G54, offset 3
    // gives 54 + 3 - 1 = 56.
    sState.iWorkOffset = sChecker.iActiveOffset == 0
                             ? 0
                             : cInputRules.iGFirstWorkOffset + sChecker.iActiveOffset - 1;
    sState.bOriginSet = sChecker.bOriginSet;
    sState.cOrigin = sChecker.cWorkOffsets[static_cast<std::size_t>(sChecker.iActiveOffset)];
    sState.cProgramPosition = sChecker.cPosition;
    sState.cMachinePosition = sEngine.cPosition;
    sState.sTotals = sTotals;
    return sState;
}

SNCRules BuiltRules(int iType) {
    // BuildRules needs a reporter; its messages go to this local list and are gone when the
    // function returns.
    TCountingMessageList cMessages;
    TMessageReporter cReporter(&cMessages);
    SNCRules cRules;
    cRules.BuildRules(iType, cReporter);
    return cRules;
}

} // namespace

// A check going on from a snapshot, on an engine of its own that writes, draws and reports
// nothing.
class TStepReplay {
public:
    // Text position, engine state and checker state must all come from the same snapshot, or the
    // loop would read lines that do not follow the state it holds. The initialisers use earlier
    // members, so the declaration order below has to stay.
    TStepReplay(std::string_view sProgram, int iOutputType, const SCheckOptions& sOptions,
                const SStepSnapshot& sStart)
        : cEngine(&cMessages, nullptr, iOutputType), cInputRules(BuiltRules(sOptions.iInputType)),
          cText(sProgram, sStart.iSourcePosition), cSource(cText, {}, bOpened),
          cLoop(cEngine, cSource, cInputRules, sOptions) {
        if (cEngine.OutputRules().bNMandatory)
            cEngine.SetAutoLineNumbers(true);
        cEngine.BeginOutput(false, false, false, sOptions.bCheckDangerousRapids, kCheckBlankValue,
                            nullptr);
        // Comes after BeginOutput, so that the recorded state replaces whatever starting the
        // output has set.
        cEngine.RestoreSnapshot(sStart.sEngine);
        cLoop.RestoreCheckerState(sStart.sChecker);
    }

    int Line() const { return cLoop.Line(); }

    // The state after iLine, with what it changed against the line before; the replay stands
    // at iLine then.
    SStepState StepTo(int iLine) {
        // Stops one line short to take the state for comparison. The replay therefore must not
        // have passed iLine - 1, which StateAfter sees to.
        cLoop.CheckLinesUpTo(iLine - 1);
        const SStepState sBefore = StepStateOf(cLoop);
        cLoop.CheckLinesUpTo(iLine);
        SStepState sAfter = StepStateOf(cLoop);
        // A line that does nothing (blank, a comment alone) leaves the state of the one before.
        sAfter.iLine = iLine;
        sAfter.iChanged = ChangedStepItems(sBefore, sAfter);
        return sAfter;
    }

private:
    TCountingMessageList cMessages;
    TACheckAndOutput cEngine;
    SNCRules cInputRules;
    TTextViewStream cText;
    bool bOpened = false;
    TSequStream cSource;
    TCheckLoop cLoop;
};

SStepState StepStateOf(const TCheckLoop& cLoop) {
    const TACheckAndOutput& cEngine = cLoop.Engine();
    return StepStateFrom(cEngine.NCState(), cEngine.RunTotals(), cLoop.CheckerState(),
                         cLoop.InputRules());
}

// Returns a set of EStepItem bits, 0 if nothing differs. The line number is not compared, so
// moving on by itself marks nothing.
std::uint32_t ChangedStepItems(const SStepState& sBefore, const SStepState& sAfter) {
    std::uint32_t iChanged = 0;
    const auto Mark = [&](bool bDiffers, EStepItem eItem) {
        if (bDiffers)
            iChanged |= eItem;
    };
    Mark(sBefore.iTool != sAfter.iTool, kStepTool);
    Mark(sBefore.bSpindleOn != sAfter.bSpindleOn, kStepSpindleOn);
    Mark(sBefore.iSpindleDirection != sAfter.iSpindleDirection, kStepSpindleDirection);
    Mark(sBefore.iSpindleSpeed != sAfter.iSpindleSpeed, kStepSpindleSpeed);
    Mark(sBefore.bCoolantOn != sAfter.bCoolantOn, kStepCoolant);
    Mark(sBefore.iFeedRate != sAfter.iFeedRate, kStepFeedRate);
    Mark(sBefore.iPlane != sAfter.iPlane, kStepPlane);
    Mark(sBefore.iDiamComp != sAfter.iDiamComp, kStepDiamComp);
    Mark(sBefore.iLengthComp != sAfter.iLengthComp, kStepLengthComp);
    Mark(sBefore.iPositioning != sAfter.iPositioning, kStepPositioning);
    Mark(sBefore.iWorkOffset != sAfter.iWorkOffset, kStepWorkOffset);
    Mark(sBefore.bOriginSet != sAfter.bOriginSet || sBefore.cOrigin != sAfter.cOrigin, kStepOrigin);
    // The position bits must be consecutive and in axis order: axis 2 marks the bit two places
    // above kStepPositionX. A change in either the program or the machine coordinate is enough.
    for (int iAxis = 0; iAxis < kNAxes; ++iAxis)
        Mark(sBefore.cProgramPosition[iAxis] != sAfter.cProgramPosition[iAxis] ||
                 sBefore.cMachinePosition[iAxis] != sAfter.cMachinePosition[iAxis],
             static_cast<EStepItem>(kStepPositionX << iAxis));
    Mark(sBefore.sTotals != sAfter.sTotals, kStepTotals);
    return iChanged;
}

// An interval of 0 or less becomes 1, which stores a snapshot at each new line.
TProgramSteps::TProgramSteps(std::shared_ptr<const std::string> pText, int iType,
                             const SCheckOptions& sCheckOptions, int iLines)
    : pProgram(std::move(pText)), iOutputType(iType), iInterval(std::max(iLines, 1)) {
    // A replay writes, draws and reports nothing, and tells no observer.
    sOptions.iInputType = sCheckOptions.iInputType;
    // Only the options copied here reach a replay; the rest keep their defaults.
    sOptions.bRotaryMovesAllowed = sCheckOptions.bRotaryMovesAllowed;
    sOptions.bCheckDangerousRapids = sCheckOptions.bCheckDangerousRapids;
}

// Defined here because destroying pReplay needs the complete TStepReplay, which exists only in
// this source.
TProgramSteps::~TProgramSteps() = default;

void TProgramSteps::LineChecked(const TCheckLoop& cLoop) {
    const int iLine = cLoop.Line();
    // A replay of the check recorded before would go on from what no longer holds.
    pReplay.reset();
    // A check starts at its program start again.
    if (!cSnapshots.empty() && iLine <= cSnapshots.front().sChecker.iLine)
        cSnapshots.clear();
    // Set before the early return, so that lines between snapshots can be asked for too.
    iLastLine = iLine;
    if (!cSnapshots.empty() && iLine < cSnapshots.back().sChecker.iLine + iInterval)
        return;
    cSnapshots.push_back(
        {cLoop.Engine().TakeSnapshot(), cLoop.CheckerState(), cLoop.SourcePosition()});
}

// Returns a view into the program text without its line end, and an empty one for a line below 1
// or past the end.
std::string_view TProgramSteps::LineText(int iLine) const {
    if (iLine < 1)
        return {};
    const std::string_view sText = *pProgram;
    // Line iAt starts at iStart. A snapshot knows where the line after its own starts.
    int iAt = 1;
    std::size_t iStart = 0;
    if (!cSnapshots.empty()) {
        const SStepSnapshot& sBefore = SnapshotBefore(iLine - 1);
        const auto iPosition = static_cast<std::size_t>(sBefore.iSourcePosition);
        if (sBefore.sChecker.iLine < iLine && iPosition <= sText.size()) {
            iAt = sBefore.sChecker.iLine + 1;
            iStart = iPosition;
        }
    }
    for (; iAt < iLine; ++iAt) {
        const std::size_t iEnd = sText.find('\n', iStart);
        if (iEnd == std::string_view::npos)
            return {};
        iStart = iEnd + 1;
    }
    // The last line may have no '\n'; find then gives npos, and min turns that into the end of the
    // text.
    std::size_t iEnd = std::min(sText.find('\n', iStart), sText.size());
    // Takes off the '\r' of a CRLF line end; the bound keeps an empty line from reaching back into
    // the one before.
    while (iEnd > iStart && (sText[iEnd - 1] == '\n' || sText[iEnd - 1] == '\r'))
        --iEnd;
    return sText.substr(iStart, iEnd - iStart);
}

int TProgramSteps::FirstLine() const {
    return cSnapshots.empty() ? 0 : cSnapshots.front().sChecker.iLine;
}

// Counts reserved room as well as used, but not memory a snapshot may hold elsewhere.
std::size_t TProgramSteps::SnapshotBytes() const {
    return cSnapshots.capacity() * sizeof(SStepSnapshot);
}

const SStepSnapshot& TProgramSteps::SnapshotBefore(int iLine) const {
    const auto pAfter = std::upper_bound(
        cSnapshots.begin(), cSnapshots.end(), iLine,
        [](int iAt, const SStepSnapshot& sSnapshot) { return iAt < sSnapshot.sChecker.iLine; });
    return pAfter == cSnapshots.begin() ? cSnapshots.front() : *(pAfter - 1);
}

// The new replay stands at the snapshot, not yet at iLine; StepTo covers the rest.
std::unique_ptr<TStepReplay> TProgramSteps::NewReplay(int iLine) const {
    return std::make_unique<TStepReplay>(*pProgram, iOutputType, sOptions, SnapshotBefore(iLine));
}

SStepState TProgramSteps::StateAfter(int iLine) {
    if (cSnapshots.empty()) {
        const SNCRules cInputRules = BuiltRules(sOptions.iInputType);
        return StepStateFrom(InitialNCState(iOutputType), {}, {}, cInputRules);
    }
    iLine = std::clamp(iLine, FirstLine(), iLastLine);
    // A call that arrives while the kept replay is stepping gets one of its own, so the running
    // one is not disturbed.
    if (bReplaying)
        return NewReplay(iLine - 1)->StepTo(iLine);
    // Going on costs less than starting again, unless a snapshot lies between.
    const int iBefore = std::max(iLine - 1, FirstLine());
    if (!pReplay || pReplay->Line() > iBefore ||
        pReplay->Line() < SnapshotBefore(iBefore).sChecker.iLine)
        pReplay = NewReplay(iBefore);
    bReplaying = true;
    const SStepState sState = pReplay->StepTo(iLine);
    bReplaying = false;
    return sState;
}
