#include "step/program_steps.h"

#include "util/byte_stream.h"
#include "util/line_source.h"
#include "util/message_list.h"

#include <algorithm>
#include <cstring>

namespace {

// The program read in place from a given byte on, so that a replay copies nothing and one
// replay cannot move another's reading position.
class TTextViewStream : public TByteStream {
public:
    explicit TTextViewStream(std::string_view sText) : sText(sText) {}

    std::int64_t Read(void* pBuffer, std::int64_t iCount) override {
        const std::int64_t iTaken = std::clamp<std::int64_t>(Size() - iPos, 0, iCount);
        std::memcpy(pBuffer, sText.data() + iPos, static_cast<std::size_t>(iTaken));
        iPos += iTaken;
        return iTaken;
    }
    std::int64_t Write(const void*, std::int64_t) override { return 0; }
    bool Seek(std::int64_t iPosition) override {
        if (iPosition < 0 || iPosition > Size())
            return false;
        iPos = iPosition;
        return true;
    }
    std::int64_t Position() const override { return iPos; }
    std::int64_t Size() const override { return static_cast<std::int64_t>(sText.size()); }

private:
    std::string_view sText;
    std::int64_t iPos = 0;
};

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
    TCountingMessageList cMessages;
    TMessageReporter cReporter(&cMessages);
    SNCRules cRules;
    cRules.BuildRules(iType, cReporter);
    return cRules;
}

} // namespace

SStepState StepStateOf(const TCheckLoop& cLoop) {
    const TACheckAndOutput& cEngine = cLoop.Engine();
    return StepStateFrom(cEngine.NCState(), cEngine.RunTotals(), cLoop.CheckerState(),
                         cLoop.InputRules());
}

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
    for (int iAxis = 0; iAxis < kNAxes; ++iAxis)
        Mark(sBefore.cProgramPosition[iAxis] != sAfter.cProgramPosition[iAxis] ||
                 sBefore.cMachinePosition[iAxis] != sAfter.cMachinePosition[iAxis],
             static_cast<EStepItem>(kStepPositionX << iAxis));
    Mark(sBefore.sTotals != sAfter.sTotals, kStepTotals);
    return iChanged;
}

TProgramSteps::TProgramSteps(std::string sText, int iType, const SCheckOptions& sCheckOptions,
                             int iLines)
    : sProgram(std::move(sText)), iOutputType(iType), iInterval(std::max(iLines, 1)) {
    // A replay writes, draws and reports nothing, and tells no observer.
    sOptions.iInputType = sCheckOptions.iInputType;
    sOptions.bRotaryMovesAllowed = sCheckOptions.bRotaryMovesAllowed;
    sOptions.bCheckDangerousRapids = sCheckOptions.bCheckDangerousRapids;
}

void TProgramSteps::LineChecked(const TCheckLoop& cLoop) {
    const int iLine = cLoop.Line();
    // A check starts at its program start again.
    if (!cSnapshots.empty() && iLine <= cSnapshots.front().sChecker.iLine)
        cSnapshots.clear();
    iLastLine = iLine;
    if (!cSnapshots.empty() && iLine < cSnapshots.back().sChecker.iLine + iInterval)
        return;
    cSnapshots.push_back(
        {cLoop.Engine().TakeSnapshot(), cLoop.CheckerState(), cLoop.SourcePosition()});
}

int TProgramSteps::FirstLine() const {
    return cSnapshots.empty() ? 0 : cSnapshots.front().sChecker.iLine;
}

std::size_t TProgramSteps::SnapshotBytes() const {
    return cSnapshots.capacity() * sizeof(SSnapshot);
}

const TProgramSteps::SSnapshot& TProgramSteps::SnapshotBefore(int iLine) const {
    const auto pAfter = std::upper_bound(
        cSnapshots.begin(), cSnapshots.end(), iLine,
        [](int iAt, const SSnapshot& sSnapshot) { return iAt < sSnapshot.sChecker.iLine; });
    return pAfter == cSnapshots.begin() ? cSnapshots.front() : *(pAfter - 1);
}

SStepState TProgramSteps::StateAfter(int iLine) const {
    if (cSnapshots.empty()) {
        const SNCRules cInputRules = BuiltRules(sOptions.iInputType);
        return StepStateFrom(InitialNCState(iOutputType), {}, {}, cInputRules);
    }
    iLine = std::clamp(iLine, FirstLine(), iLastLine);
    const SSnapshot& sStart = SnapshotBefore(iLine - 1);

    TCountingMessageList cMessages;
    TACheckAndOutput cEngine(&cMessages, nullptr, iOutputType);
    if (cEngine.OutputRules().bNMandatory)
        cEngine.SetAutoLineNumbers(true);
    cEngine.BeginOutput(false, false, false, sOptions.bCheckDangerousRapids, kCheckBlankValue,
                        nullptr);
    cEngine.RestoreSnapshot(sStart.sEngine);
    SNCRules cInputRules;
    cInputRules.BuildRules(sOptions.iInputType, cEngine.Reporter());
    TTextViewStream cText(sProgram);
    cText.Seek(sStart.iSourcePosition);
    bool bOpened = false;
    TSequStream cSource(cText, {}, bOpened);
    TCheckLoop cLoop(cEngine, cSource, cInputRules, sOptions);
    cLoop.RestoreCheckerState(sStart.sChecker);

    cLoop.CheckLinesUpTo(iLine - 1);
    const SStepState sBefore = StepStateOf(cLoop);
    cLoop.CheckLinesUpTo(iLine);
    SStepState sAfter = StepStateOf(cLoop);
    // A line that does nothing (blank, or a comment alone) leaves the state of the line before.
    sAfter.iLine = iLine;
    sAfter.iChanged = iLine == FirstLine() ? 0 : ChangedStepItems(sBefore, sAfter);
    return sAfter;
}
