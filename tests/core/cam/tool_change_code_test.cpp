// The tool change's code from a few machine states: what it writes depends only on how the
// machine differs from what the tool needs.
#include "cam/tool_change.h"

#include "engine_run_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// The machine a case starts from, set up by commands as a program would.
struct SMachine {
    int iTool = 3;
    int iZ = 50000;
    int iFeed = 2000;  // kUnset: never set
    int iDiamComp = 0; // +n G41 Dn
    int iLengthComp = 0;
};

void SetMachine(TEngineRig& cRig, const SMachine& sMachine) {
    TACheckAndOutput& cEngine = cRig.cEngine;
    const int iBlank = cRig.Blank();
    int iLine = 0;
    int iErrors = 0;
    Prepare(cRig);
    OnOwnLine(cEngine, iLine, [&] { cEngine.AddToolChange(sMachine.iTool, iLine); });
    cEngine.AddRapid(iBlank, iBlank, sMachine.iZ, iBlank, iLine, iErrors);
    if (sMachine.iFeed != kUnset)
        OnOwnLine(cEngine, iLine, [&] { cEngine.AddFeedRate(sMachine.iFeed, iLine); });
    if (sMachine.iDiamComp > 0)
        OnOwnLine(cEngine, iLine, [&] {
            cEngine.AddDiamCompLeft(sMachine.iDiamComp, iBlank, iBlank, iBlank, iBlank, iLine,
                                    iErrors);
        });
    if (sMachine.iLengthComp > 0)
        OnOwnLine(cEngine, iLine, [&] {
            cEngine.AddLengthComp(sMachine.iLengthComp, iBlank, iBlank, iBlank, iBlank, iLine,
                                  iErrors);
        });
    EXPECT_EQ(cRig.TakeMessages(), TLines{});
    EXPECT_EQ(iErrors, 0);
    cRig.SkipWritten();
}

// Tool 3 at safe Z 100 with the move feed 2000, no compensation.
TCAMToolChange Tool3() {
    TCAMToolChange cEntity;
    cEntity.iToolNumber = 3;
    cEntity.dSafeZ = 100;
    cEntity.iMoveFeed = 2000;
    return cEntity;
}

TEST(ToolChangeCodeTest, WritesOnlyWhatTheMachineLacks) {
    struct SCase {
        const char* pName;
        SMachine sMachine;
        std::function<void(TCAMToolChange& cEntity)> fnEntity;
        std::string sOutput;
        TLines cMessages;
    };
    const SCase aCases[] = {
        {"same tool, lower Z", {}, [](TCAMToolChange&) {}, CrLfLines({"G00 Z100. "}), {}},
        {"safe Z truncated to micrometres",
         {},
         [](TCAMToolChange& c) { c.dSafeZ = 100.0009; },
         CrLfLines({"G00 Z100. "}),
         {}},
        {"already above the safe Z", {.iZ = 150000}, [](TCAMToolChange&) {}, "", {}},
        {"another tool",
         {},
         [](TCAMToolChange& c) { c.iToolNumber = 5; },
         CrLfLines({"G00 Z100. ", "M06 T05 "}),
         {}},
        {"left compensation at a lower feed",
         {.iFeed = 500},
         [](TCAMToolChange& c) {
             c.iDiamComp = TCAMToolChange::kCompLeft;
             c.iDiamCompRegister = 12;
         },
         CrLfLines({"G00 Z100. ", "G41 D12 F2000 ", "F500 "}),
         {}},
        {"compensation already on",
         {.iDiamComp = 12},
         [](TCAMToolChange& c) {
             c.iDiamComp = TCAMToolChange::kCompLeft;
             c.iDiamCompRegister = 12;
         },
         CrLfLines({"G00 Z100. "}),
         {}},
        {"compensation cancelled",
         {.iDiamComp = 12},
         [](TCAMToolChange&) {},
         CrLfLines({"G00 Z100. ", "G40 "}),
         {}},
        // A record may hold any setting; one that names none of the three counts as none.
        {"setting out of range",
         {.iDiamComp = 12},
         [](TCAMToolChange& c) {
             c.iDiamComp = 7;
             c.iDiamCompRegister = 12;
         },
         CrLfLines({"G00 Z100. ", "G40 "}),
         {}},
        {"length compensation already on",
         {.iLengthComp = 5},
         [](TCAMToolChange& c) {
             c.bLengthCompOn = true;
             c.iLengthCompRegister = 5;
         },
         CrLfLines({"G00 Z100. "}),
         {}},
        {"length compensation to another register",
         {.iLengthComp = 3},
         [](TCAMToolChange& c) {
             c.bLengthCompOn = true;
             c.iLengthCompRegister = 5;
         },
         CrLfLines({"G00 Z100. ", "G43 H05 "}),
         {}},
        // The feed current at entry is written again only where it changed.
        {"higher feed at entry",
         {.iFeed = 3000},
         [](TCAMToolChange& c) {
             c.iDiamComp = TCAMToolChange::kCompRight;
             c.iDiamCompRegister = 4;
         },
         CrLfLines({"G00 Z100. ", "G42 D04 "}),
         {}},
        // No feed to go back to: none is restored, so no "Negative feed rate ignored.". No line
        // without a motion code came after the last rapid, so its G00 is not repeated.
        {"no feed at entry",
         {.iFeed = kUnset},
         [](TCAMToolChange& c) {
             c.iDiamComp = TCAMToolChange::kCompLeft;
             c.iDiamCompRegister = 12;
         },
         CrLfLines({"    Z100. ", "G41 D12 F2000 "}),
         {}},
    };
    for (const SCase& sCase : aCases) {
        SCOPED_TRACE(sCase.pName);
        TEngineRig cRig(kMeldas, true);
        SetMachine(cRig, sCase.sMachine);
        TCAMToolChange cEntity = Tool3();
        sCase.fnEntity(cEntity);
        int iLine = 100;
        int iErrors = 0;
        EXPECT_TRUE(cEntity.GenerateCode(cRig.cEngine, iLine, iErrors));
        const SGenerated sRun = TakeGenerated(cRig);
        EXPECT_EQ(sRun.sText, sCase.sOutput);
        EXPECT_EQ(sRun.cMessages, sCase.cMessages);
        EXPECT_EQ(iErrors, 0);
    }
}

} // namespace
