// The explanation tables against the rule sets: every code a rule set knows has a row, no row
// names a code the rule set lacks, and the groups follow from what the rule sets say of the
// codes (the motion slot, the work-offset range, the M functions, which codes share a line).
#include "step/code_explanations.h"

#include "engine/controller_rules.h"
#include "engine/message_reporter.h"
#include "util/message_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using enum EModalGroup;

SNCRules Rules(int iType) {
    TVectorMessageList cMessages;
    TMessageReporter cReporter(&cMessages);
    SNCRules cRules;
    cRules.BuildRules(iType, cReporter);
    return cRules;
}

struct SMFunction {
    int SNCRules::*pCode;
    EModalGroup eGroup;
};
// The group each machine function of a rule set belongs to.
constexpr SMFunction kMFunctions[] = {
    {&SNCRules::iMProgramStop, ProgramStop},
    {&SNCRules::iMProgramEnd, ProgramStop},
    {&SNCRules::iMProgramEndRewind, ProgramStop},
    {&SNCRules::iMSpindleOn, Spindle},
    {&SNCRules::iMSpindleCW, Spindle},
    {&SNCRules::iMSpindleCCW, Spindle},
    {&SNCRules::iMSpindleOnCW, Spindle},
    {&SNCRules::iMSpindleOnCCW, Spindle},
    {&SNCRules::iMSpindleOff, Spindle},
    {&SNCRules::iMToolChange, ToolChange},
    {&SNCRules::iMCoolantOn, Coolant},
    {&SNCRules::iMCoolantOff, Coolant},
    {&SNCRules::iMBClamp, BClamp},
    {&SNCRules::iMBUnclamp, BClamp},
};

bool InWorkOffsetRange(const SNCRules& cRules, int iCode) {
    return iCode >= cRules.iGFirstWorkOffset && iCode <= cRules.iGLastWorkOffset;
}

EModalGroup GroupOf(int iType, char cLetter, int iCode) {
    const SCodeExplanation* pRow = FindCodeExplanation(iType, cLetter, iCode);
    EXPECT_NE(pRow, nullptr) << kControllerTypeNames[iType] << " " << cLetter << iCode;
    return pRow ? pRow->eGroup : NonModal;
}

class TDialectTables : public ::testing::TestWithParam<int> {};

TEST_P(TDialectTables, EveryGCodeHasARowInTheGroupTheRuleSetImplies) {
    const int iType = GetParam();
    const SNCRules cRules = Rules(iType);
    for (const SGRule& sRule : cRules.cGRules) {
        SCOPED_TRACE(sRule.iCode);
        const EModalGroup eGroup = GroupOf(iType, 'G', sRule.iCode);
        // The motion slot holds the modal motion and cycle codes, and nothing else.
        if (sRule.bMotionSlot)
            EXPECT_TRUE(eGroup == Motion || eGroup == CannedCycle);
        else
            EXPECT_NE(eGroup, Motion);
        EXPECT_EQ(eGroup == WorkOffset, InWorkOffsetRange(cRules, sRule.iCode));
        // Two codes that may share a line cannot replace each other.
        for (const auto* pList : {&sRule.cFirstCompanions, &sRule.cSecondCompanions})
            for (const int iCompanion : *pList)
                EXPECT_NE(eGroup, GroupOf(iType, 'G', iCompanion)) << "G" << iCompanion;
        // Codes with the same companions are alternatives of one group.
        for (const SGRule& sOther : cRules.cGRules) {
            if (!sRule.cSecondCompanions.empty() &&
                sOther.cSecondCompanions == sRule.cSecondCompanions) {
                EXPECT_EQ(eGroup, GroupOf(iType, 'G', sOther.iCode)) << "G" << sOther.iCode;
            }
        }
    }
    for (int iCode = cRules.iGFirstWorkOffset; iCode <= cRules.iGLastWorkOffset; ++iCode)
        EXPECT_EQ(GroupOf(iType, 'G', iCode), WorkOffset) << "G" << iCode;
}

TEST_P(TDialectTables, EveryMFunctionHasARowInItsGroup) {
    const int iType = GetParam();
    const SNCRules cRules = Rules(iType);
    for (const SMFunction& sFunction : kMFunctions) {
        if (const int iCode = cRules.*sFunction.pCode; iCode >= 0) {
            EXPECT_EQ(GroupOf(iType, 'M', iCode), sFunction.eGroup) << "M" << iCode;
        }
    }
}

TEST_P(TDialectTables, NoRowNamesACodeTheRuleSetLacks) {
    const int iType = GetParam();
    const SNCRules cRules = Rules(iType);
    for (const SCodeExplanation& sRow : DialectExplanations(iType).cCodes) {
        SCOPED_TRACE(testing::Message() << sRow.cLetter << sRow.iCode);
        EXPECT_FALSE(sRow.sMeaning.empty());
        if (sRow.cLetter == 'G') {
            EXPECT_TRUE(cRules.FindGRule(sRow.iCode) || InWorkOffsetRange(cRules, sRow.iCode));
        } else {
            ASSERT_EQ(sRow.cLetter, 'M');
            EXPECT_TRUE(
                std::any_of(std::begin(kMFunctions), std::end(kMFunctions),
                            [&](const SMFunction& s) { return cRules.*s.pCode == sRow.iCode; }));
        }
        EXPECT_EQ(FindCodeExplanation(iType, sRow.cLetter, sRow.iCode), &sRow) << "twice";
    }
}

INSTANTIATE_TEST_SUITE_P(BothDialects, TDialectTables, ::testing::Values(kMeldas, kMarkCentury),
                         [](const auto& cInfo) {
                             return cInfo.param == kMeldas ? "Meldas" : "MarkCentury";
                         });

// A G-code both dialects know belongs to the same group in each.
TEST(DialectTables, SharedGCodesAgreeOnTheirGroup) {
    const SNCRules cMeldas = Rules(kMeldas);
    for (const SGRule& sRule : Rules(kMarkCentury).cGRules) {
        if (cMeldas.FindGRule(sRule.iCode)) {
            EXPECT_EQ(GroupOf(kMeldas, 'G', sRule.iCode), GroupOf(kMarkCentury, 'G', sRule.iCode))
                << "G" << sRule.iCode;
        }
    }
}

} // namespace
