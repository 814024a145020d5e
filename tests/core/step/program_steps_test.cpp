// The state after every line of a program, replayed from snapshots, against what a check that
// stopped at that line holds; a table of hand-derived states of the fixture; the replay's
// independence from the snapshot interval.
#include "step/program_steps.h"

#include "engine/check_and_output.h"
#include "engine/check_loop.h"
#include "fake_platform.h"
#include "util/byte_stream.h"
#include "util/line_source.h"
#include "util/message_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string Fixture(const char* pName) {
    std::ifstream cIn(fs::path(VARNET_FIXTURES) / "step" / pName, std::ios::binary);
    return {std::istreambuf_iterator<char>(cIn), std::istreambuf_iterator<char>()};
}

// The state after each line as the check holds it when it gets there.
class TLiveStates : public TCheckLineObserver {
public:
    void LineChecked(const TCheckLoop& cLoop) override {
        cStates[cLoop.Line()] = StepStateOf(cLoop);
    }
    // A line the check did not stop at (blank, the program end) leaves the state before it.
    SStepState After(int iLine) const {
        auto pAt = cStates.upper_bound(iLine);
        SStepState sState =
            pAt == cStates.begin() ? cStates.begin()->second : std::prev(pAt)->second;
        if (sState.iLine == iLine && pAt != cStates.begin() && std::prev(pAt) != cStates.begin())
            sState.iChanged = ChangedStepItems(std::prev(pAt, 2)->second, sState);
        sState.iLine = iLine;
        return sState;
    }
    int LastLine() const { return cStates.rbegin()->first; }

private:
    std::map<int, SStepState> cStates;
};

bool Check(const std::string& sProgram, int iType, SCheckOptions sOptions,
           TCheckLineObserver& cObserver) {
    TMemoryStream cText(sProgram);
    bool bOpened = false;
    TSequStream cSource(cText, "states.nc", bOpened);
    TVectorMessageList cMessages;
    TACheckAndOutput cEngine(&cMessages, nullptr, iType);
    sOptions.pLineObserver = &cObserver;
    return CheckProgram(cEngine, cSource, sOptions);
}

class TProgramStepsTest : public ::testing::TestWithParam<int> {
protected:
    TFakePlatform cPlatform;
};

TEST_P(TProgramStepsTest, EveryLineReplaysToTheStateTheCheckHeldThere) {
    const std::string sProgram = Fixture("states.nc");
    SCheckOptions sOptions;
    sOptions.bCheckDangerousRapids = true;
    TLiveStates cLive;
    Check(sProgram, kMeldas, sOptions, cLive);
    TProgramSteps cSteps(sProgram, kMeldas, sOptions, GetParam());
    Check(sProgram, kMeldas, sOptions, cSteps);
    ASSERT_EQ(cSteps.LastLine(), cLive.LastLine());
    // Backwards every replay starts afresh; forwards each goes on from the one before, across
    // the snapshots.
    for (int iLine = cSteps.LastLine(); iLine >= cSteps.FirstLine(); --iLine)
        EXPECT_EQ(cSteps.StateAfter(iLine), cLive.After(iLine)) << "line " << iLine;
    for (int iLine = cSteps.FirstLine(); iLine <= cSteps.LastLine(); ++iLine)
        EXPECT_EQ(cSteps.StateAfter(iLine), cLive.After(iLine)) << "line " << iLine;
    // Now and then a line back or far ahead.
    for (const int iLine : {20, 19, 29, 3, 4, 5, 28})
        EXPECT_EQ(cSteps.StateAfter(iLine), cLive.After(iLine)) << "line " << iLine;
}

// Line texts found from the snapshots against the program split at its line ends: CR LF, LF, a
// blank line, a program start after lines that come before it, a last line without a line end.
TEST_P(TProgramStepsTest, EveryLineTextIsTheProgramsLine) {
    const std::string sFixture = Fixture("states.nc");
    for (const std::string& sProgram :
         {sFixture, std::string("(before)\r\n%\r\nG0 X1\r\n\r\nG1 X2 F100\r\nM30"),
          std::string("%\nG0 X1\nG0 X2\nG0 X3\nG0 X4\nM30\n")}) {
        SCOPED_TRACE(sProgram.substr(0, 20));
        TProgramSteps cSteps(sProgram, kMeldas, {}, GetParam());
        Check(sProgram, kMeldas, {}, cSteps);
        std::vector<std::string> cLines;
        for (std::size_t iStart = 0; iStart < sProgram.size();) {
            const std::size_t iEnd = std::min(sProgram.find('\n', iStart), sProgram.size());
            std::string sLine = sProgram.substr(iStart, iEnd - iStart);
            if (!sLine.empty() && sLine.back() == '\r')
                sLine.pop_back();
            cLines.push_back(sLine);
            iStart = iEnd + 1;
        }
        // Lines far apart and back again, so that every snapshot is gone through.
        const int iLines = static_cast<int>(cLines.size());
        for (int iLine = iLines + 2; iLine >= -1; --iLine)
            EXPECT_EQ(cSteps.LineText(iLine),
                      iLine >= 1 && iLine <= iLines ? cLines[iLine - 1] : std::string())
                << "line " << iLine;
    }
}

// The user interface processes its events while a replay runs, and a timer may step again.
class TSteppingPlatform : public TFakePlatform {
public:
    void ProcessEvents() override {
        if (!pSteps || bInside)
            return;
        bInside = true;
        cNested.push_back(pSteps->StateAfter(iNestedLine));
        bInside = false;
    }
    TProgramSteps* pSteps = nullptr;
    int iNestedLine = 0;
    std::vector<SStepState> cNested;

private:
    bool bInside = false;
};

TEST(ProgramSteps, AStepAskedForDuringAReplayLeavesTheReplayAlone) {
    TSteppingPlatform cPlatform;
    const std::string sProgram = Fixture("states.nc");
    TLiveStates cLive;
    Check(sProgram, kMeldas, {}, cLive);
    TProgramSteps cSteps(sProgram, kMeldas, {}, 8);
    Check(sProgram, kMeldas, {}, cSteps);
    cPlatform.pSteps = &cSteps;
    cPlatform.iNestedLine = 10;
    for (int iLine = cSteps.FirstLine(); iLine <= cSteps.LastLine(); ++iLine)
        EXPECT_EQ(cSteps.StateAfter(iLine), cLive.After(iLine)) << "line " << iLine;
    ASSERT_FALSE(cPlatform.cNested.empty());
    for (const SStepState& sNested : cPlatform.cNested)
        EXPECT_EQ(sNested, cLive.After(10));
}

INSTANTIATE_TEST_SUITE_P(SnapshotIntervals, TProgramStepsTest,
                         ::testing::Values(1, 3, TProgramSteps::kDefaultInterval));

// Hand-derived: what a student reads off the program line by line.
struct SStateCase {
    int iLine;
    int iTool;
    bool bSpindleOn;
    int iSpindleSpeed;
    bool bCoolantOn;
    int iFeedRate;
    int iPlane;
    int iDiamComp;
    int iLengthComp;
    int iPositioning;
    int iWorkOffset;
    SAxisValues cOrigin;
    SAxisValues cProgramPosition;
    SAxisValues cMachinePosition;
    std::uint32_t iChanged;
};

constexpr int U = kUnset;
constexpr SAxisValues kZero{0, 0, 0, 0};

// clang-format off
const SStateCase kStates[] = {
    // line tool spindle speed coolant feed plane diam length pos WO origin program machine
    {1, 0, false, 0, false, U, U, U, U, -1, 0, kZero, kZero, {U, U, U, U}, 0},
    {2, 0, false, 0, false, U, U, 0, U, 0, 0, kZero, kZero, {U, U, U, U},
     kStepPositioning | kStepDiamComp},
    {5, 0, false, 0, false, U, 1, 0, 0, 0, 54, kZero, {0, 0, 50000, 0}, {0, 0, 50000, 0},
     kStepWorkOffset | kStepOrigin | kStepPositionX | kStepPositionY | kStepPositionZ |
     kStepPositionB},
    {6, 0, false, 0, false, U, 1, 0, 0, 0, 54, kZero, {0, 0, 50000, 0}, {0, 0, 50000, 0}, 0},
    {7, 2, false, 0, false, U, 1, 0, 0, 0, 54, kZero, {0, 0, 50000, 0}, {0, 0, 500000, 0},
     kStepTool | kStepPositionZ},
    {8, 2, true, 1500, false, U, 1, 0, 0, 0, 54, kZero, {0, 0, 50000, 0}, {0, 0, 500000, 0},
     kStepSpindleOn | kStepSpindleDirection | kStepSpindleSpeed},
    {10, 2, true, 1500, true, U, 1, 0, 0, 0, 54, kZero, {10000, 10000, 5000, 0},
     {10000, 10000, 5000, 0}, kStepPositionX | kStepPositionY | kStepPositionZ | kStepTotals},
    // The approach with G41 is no cut: it adds no machining time.
    {13, 2, true, 1500, true, 200, 1, 3, 2, 0, 54, kZero, {20000, 10000, -1000, 0},
     {20000, 10000, -1000, 0}, kStepDiamComp | kStepPositionX},
    {14, 2, true, 1500, true, 200, 1, 3, 2, 0, 54, kZero, {20000, 10000, -1000, 0},
     {20000, 10000, -1000, 0}, 0},
    {18, 2, true, 1500, true, 200, 1, 3, 2, 1, 54, kZero, {40000, 30000, -1000, 0},
     {40000, 30000, -1000, 0}, kStepPositioning},
    {19, 2, true, 1500, true, 200, 1, 3, 2, 1, 54, kZero, {35000, 25000, -1000, 0},
     {35000, 25000, -1000, 0}, kStepPositionX | kStepPositionY | kStepTotals},
    // A later origin moves the program's zero, not the machine.
    {23, 2, true, 1500, true, 200, 1, 0, 2, 0, 54, {-100000, -100000, 0, 0},
     {100000, 100000, 50000, 0}, {0, 0, 50000, 0}, kStepOrigin | kStepPositionX | kStepPositionY},
    {24, 2, true, 1500, true, 200, 1, 0, 2, 0, 54, {-100000, -100000, 0, 0},
     {110000, 100000, 50000, 0}, {10000, 0, 50000, 0}, kStepPositionX | kStepTotals},
};
// clang-format on

TEST(ProgramSteps, StatesOfTheFixtureAreWhatTheProgramSays) {
    TFakePlatform cPlatform;
    const std::string sProgram = Fixture("states.nc");
    TProgramSteps cSteps(sProgram, kMeldas, {}, 4);
    Check(sProgram, kMeldas, {}, cSteps);
    for (const SStateCase& sCase : kStates) {
        SCOPED_TRACE(sCase.iLine);
        const SStepState s = cSteps.StateAfter(sCase.iLine);
        EXPECT_EQ(s.iLine, sCase.iLine);
        EXPECT_EQ(s.iTool, sCase.iTool);
        EXPECT_EQ(s.bSpindleOn, sCase.bSpindleOn);
        EXPECT_EQ(s.iSpindleDirection, sCase.bSpindleOn ? 1 : 0);
        EXPECT_EQ(s.iSpindleSpeed, sCase.iSpindleSpeed);
        EXPECT_EQ(s.bCoolantOn, sCase.bCoolantOn);
        EXPECT_EQ(s.iFeedRate, sCase.iFeedRate);
        EXPECT_EQ(s.iPlane, sCase.iPlane);
        EXPECT_EQ(s.iDiamComp, sCase.iDiamComp);
        EXPECT_EQ(s.iLengthComp, sCase.iLengthComp);
        EXPECT_EQ(s.iPositioning, sCase.iPositioning);
        EXPECT_EQ(s.iWorkOffset, sCase.iWorkOffset);
        EXPECT_EQ(s.cOrigin, sCase.cOrigin);
        EXPECT_EQ(s.cProgramPosition, sCase.cProgramPosition);
        EXPECT_EQ(s.cMachinePosition, sCase.cMachinePosition);
        EXPECT_EQ(s.iChanged, sCase.iChanged);
    }
}

TEST(ProgramSteps, LinesOutsideTheCheckedPartGiveTheNearestState) {
    TFakePlatform cPlatform;
    const std::string sProgram = "title\r\n" + Fixture("states.nc") + "\r\ntrailing\r\n";
    TProgramSteps cSteps(sProgram, kMeldas, {}, 4);
    // Before any check: a new engine's state.
    EXPECT_EQ(cSteps.StateAfter(10).iTool, 0);
    EXPECT_EQ(cSteps.StateAfter(10).iPositioning, -1);
    Check(sProgram, kMeldas, {}, cSteps);
    EXPECT_EQ(cSteps.FirstLine(), 2);
    EXPECT_EQ(cSteps.LastLine(), 30);
    EXPECT_EQ(cSteps.StateAfter(1), cSteps.StateAfter(2));
    EXPECT_EQ(cSteps.StateAfter(40), cSteps.StateAfter(30));
    // A second check records afresh.
    Check(sProgram, kMeldas, {}, cSteps);
    EXPECT_EQ(cSteps.FirstLine(), 2);
    EXPECT_EQ(cSteps.StateAfter(11).iTool, 2);
}

} // namespace
