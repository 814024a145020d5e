// Stepping through a checked program: the machine state after any line, fast for programs of
// millions of lines. While the check runs, a snapshot of the engine and the loop is kept every
// few thousand lines; the state after a line is replayed from the nearest snapshot before it on
// an engine of its own, which writes, draws and reports nothing. The replay is kept, so that
// stepping on (playing, or the lines of the findings in order) costs a line's check a step.
#pragma once

#include "engine/check_and_output.h"
#include "engine/check_loop.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The items of the machine state, one bit each in SStepState::iChanged.
enum EStepItem : std::uint32_t {
    kStepTool = 1u << 0,
    kStepSpindleOn = 1u << 1,
    kStepSpindleDirection = 1u << 2,
    kStepSpindleSpeed = 1u << 3,
    kStepCoolant = 1u << 4,
    kStepFeedRate = 1u << 5,
    kStepPlane = 1u << 6,
    kStepDiamComp = 1u << 7,
    kStepLengthComp = 1u << 8,
    kStepPositioning = 1u << 9,
    kStepWorkOffset = 1u << 10,
    kStepOrigin = 1u << 11,
    kStepPositionX = 1u << 12, // the program or the machine position of that axis
    kStepPositionY = 1u << 13,
    kStepPositionZ = 1u << 14,
    kStepPositionB = 1u << 15,
    kStepTotals = 1u << 16, // machining time or distances
};

// The machine as a line leaves it, as the state panel shows it. Coordinates are thousandths
// (of a mm, of a degree for B); kUnset where the engine does not know a value.
struct SStepState {
    int iLine = 0; // the line this is the state after
    int iTool = 0;
    bool bSpindleOn = false;
    int iSpindleDirection = 0; // 1 clockwise, -1 counter-clockwise, 0 not set
    int iSpindleSpeed = 0;
    bool bCoolantOn = false;
    int iFeedRate = kUnset;   // mm/min
    int iPlane = kUnset;      // 1 XY, 2 ZX, 3 YZ
    int iDiamComp = kUnset;   // 0 off, +n left with register n, -n right
    int iLengthComp = kUnset; // 0 off, n on with register n
    int iPositioning = -1;    // as the program commands it: -1 not yet, 0 absolute, 1 relative
    int iWorkOffset = 0;      // the work-offset G-code in force, 0 before any
    bool bOriginSet = false;
    SAxisValues cOrigin{0, 0, 0, 0}; // the program's zero in machine coordinates
    SAxisValues cProgramPosition{0, 0, 0, 0};
    SAxisValues cMachinePosition{kUnset, kUnset, kUnset, kUnset};
    SRunTotals sTotals;         // machining so far: distances mm, times min
    std::uint32_t iChanged = 0; // EStepItem bits of the values this line changed

    bool operator==(const SStepState&) const = default;
};

// The state of a loop and its engine as they stand; iChanged left 0.
SStepState StepStateOf(const TCheckLoop& cLoop);
// The EStepItem bits in which two states differ.
std::uint32_t ChangedStepItems(const SStepState& sBefore, const SStepState& sAfter);

// What a replay starts from: the engine and the loop after a line, and where the next line
// starts in the program.
struct SStepSnapshot {
    SEngineSnapshot sEngine;
    SCheckerState sChecker;
    std::int64_t iSourcePosition = 0;
};

class TStepReplay;

class TProgramSteps : public TCheckLineObserver {
public:
    static constexpr int kDefaultInterval = 4096;

    // pProgram: the bytes the check reads, from the first, shared with whoever else reads them
    // (the check itself); the engine's output dialect and the check's options, of which those
    // that steer the machine are kept. A snapshot is kept at the program start and then at
    // least every iInterval lines.
    TProgramSteps(std::shared_ptr<const std::string> pProgram, int iOutputType,
                  const SCheckOptions& sOptions, int iInterval = kDefaultInterval);
    TProgramSteps(std::string sProgram, int iOutputType, const SCheckOptions& sOptions,
                  int iInterval = kDefaultInterval)
        : TProgramSteps(std::make_shared<const std::string>(std::move(sProgram)), iOutputType,
                        sOptions, iInterval) {}
    ~TProgramSteps() override;
    TProgramSteps(const TProgramSteps&) = delete;
    TProgramSteps& operator=(const TProgramSteps&) = delete;

    // The bytes the steps replay, as given.
    const std::string& Program() const { return *pProgram; }
    // The text of program line iLine (from 1) without its line end; empty for a line the program
    // does not have. Found on from the snapshot before it, so that no index of the lines of a
    // big program is needed.
    std::string_view LineText(int iLine) const;

    // Hand the steps to the check as its line observer (SCheckOptions::pLineObserver) to have
    // them recorded; a second check starts them afresh.
    void LineChecked(const TCheckLoop& cLoop) override;

    // The state after line iLine, with the values it changed: lines before the program start
    // give the state at the start, lines after the last checked one (the program end, what
    // follows it) the state after that. Without a recorded check, the state of a new engine.
    // A call made while another replays (the user interface processing its events) replays
    // on its own and leaves the other's replay alone.
    SStepState StateAfter(int iLine);

    // The program start line and the last line the check carried out.
    int FirstLine() const;
    int LastLine() const { return iLastLine; }
    // The memory the snapshots take.
    std::size_t SnapshotBytes() const;

private:
    // The snapshot a replay to iLine starts from: the last one at or before it.
    const SStepSnapshot& SnapshotBefore(int iLine) const;
    std::unique_ptr<TStepReplay> NewReplay(int iLine) const;

    std::shared_ptr<const std::string> pProgram;
    int iOutputType;
    SCheckOptions sOptions;
    int iInterval;
    std::vector<SStepSnapshot> cSnapshots;
    int iLastLine = 0;
    std::unique_ptr<TStepReplay> pReplay; // the last replay, to go on from
    bool bReplaying = false;
};
