#include "engine/controller_rules.h"

#include "engine/message_reporter.h"
#include "util/message_list.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr int U = kUnset;

std::vector<std::string> Errors(int iLine, const std::vector<std::string>& cTexts) {
    std::vector<std::string> cLines;
    for (const std::string& sText : cTexts)
        cLines.push_back("   Error in line " + std::to_string(iLine) + ": " + sText);
    return cLines;
}

class ControllerRulesTest : public ::testing::Test {
protected:
    SNCRules Build(int iType) {
        SNCRules sRules;
        sRules.BuildRules(iType, cReporter);
        return sRules;
    }

    TVectorMessageList cList;
    TMessageReporter cReporter{&cList};
};

// Every setting of the two dialects, transcribed once more from the dialect table.
struct SSettingCase {
    const char* pName;
    int (*pField)(const SNCRules&);
    int iMeldas;
    int iMarkCentury;
};
#define FIELD(name) #name, [](const SNCRules& s) { return static_cast<int>(s.name); }

TEST_F(ControllerRulesTest, BuildsEverySettingOfBothDialects) {
    const SSettingCase aCases[] = {
        {FIELD(iNGCodeRules), 34, 14},
        {FIELD(bZPositive), 1, 0},
        {FIELD(bSignedIJK), 1, 0},
        {FIELD(iMaxGPerLine), 4, 1},
        {FIELD(iMaxMPerLine), 1, 1},
        {FIELD(bWorkOffsetForG92), 1, 0},
        {FIELD(bBAxis), 1, 0},
        {FIELD(bLinesBeforeStart), 0, 0},
        {FIELD(bNMandatory), 0, 1},
        {FIELD(bOCodes), 1, 0},
        {FIELD(bSCodes), 1, 0},
        {FIELD(bTCodes), 1, 0},
        {FIELD(bLengthComp), 1, 0},
        {FIELD(bCannedCycles), 1, 0},
        {FIELD(bFixedDigits), 0, 1},
        {FIELD(bDecimalPoint), 1, 0},
        {FIELD(iNDigits), 7, 7},
        {FIELD(iNDecimals), 3, 3},
        {FIELD(iMaxLineNumber), 99999, 9999},
        {FIELD(bIntegerFeed), 0, 1},
        {FIELD(cProgramStart), '%', 0},
        {FIELD(cProgramEnd), '%', '%'},
        {FIELD(cEndOfBlock), 0, '$'},
        {FIELD(cCommentStart), '(', '$'},
        {FIELD(cCommentEnd), ')', 0},
        {FIELD(iMProgramStop), 0, 0},
        {FIELD(iMProgramEnd), 2, 2},
        {FIELD(iMProgramEndRewind), 30, 30},
        {FIELD(iMSpindleOn), -1, 6},
        {FIELD(iMSpindleCW), -1, 9},
        {FIELD(iMSpindleCCW), -1, 8},
        {FIELD(iMSpindleOnCW), 3, -1},
        {FIELD(iMSpindleOnCCW), 4, -1},
        {FIELD(iMSpindleOff), 5, 7},
        {FIELD(iMToolChange), 6, 3},
        {FIELD(iMCoolantOn), 8, -1},
        {FIELD(iMCoolantOff), 9, -1},
        {FIELD(iMBClamp), 40, -1},
        {FIELD(iMBUnclamp), 41, -1},
        {FIELD(iGFirstWorkOffset), 54, -1},
        {FIELD(iGLastWorkOffset), 57, -2},
        {FIELD(iControllerType), 0, 1},
        {FIELD(iGCountOnLine), 0, 0},
        {FIELD(iMCountOnLine), 0, 0},
    };
    // Building over the other dialect, with counters running, must leave nothing behind.
    SNCRules sMeldas = Build(kMarkCentury);
    SNCRules sMarkCentury = Build(kMeldas);
    sMeldas.iGCountOnLine = sMarkCentury.iMCountOnLine = 3;
    sMeldas.BuildRules(kMeldas, cReporter);
    sMarkCentury.BuildRules(kMarkCentury, cReporter);
    for (const SSettingCase& sCase : aCases) {
        SCOPED_TRACE(sCase.pName);
        EXPECT_EQ(sCase.pField(sMeldas), sCase.iMeldas);
        EXPECT_EQ(sCase.pField(sMarkCentury), sCase.iMarkCentury);
    }
    EXPECT_EQ(sMeldas.GSlotCount(), 5);
    EXPECT_EQ(sMarkCentury.GSlotCount(), 2);
    EXPECT_EQ(sMeldas.MSlotCount(), 1);
    EXPECT_EQ(cList.Count(), 0);
}
#undef FIELD

// The table order decides which entry a look-up finds; "m" marks a motion-slot code.
TEST_F(ControllerRulesTest, HoldsTheGRuleTablesInOrder) {
    const auto Listing = [](const SNCRules& sRules) {
        std::string sText;
        for (const SGRule& sRule : sRules.cGRules)
            sText += std::to_string(sRule.iCode) + (sRule.bMotionSlot ? "m " : " ");
        return sText;
    };
    EXPECT_EQ(Listing(Build(kMeldas)), "0m 1m 2m 3m 4 17 18 19 40 41 42 43 49 54 73m 74m 76m 80 "
                                       "81m 82m 83m 84m 85m 86m 87m 88m 89m 90 91 92 94 95 98 99 ");
    EXPECT_EQ(Listing(Build(kMarkCentury)), "0m 1m 2m 3m 4 17 18 19 40 41 42 90 91 92 ");
    for (const int iType : {kMeldas, kMarkCentury})
        for (const SGRule& sRule : Build(iType).cGRules)
            EXPECT_TRUE(sRule.cFirstCompanions.empty()) << sRule.iCode;
}

TEST_F(ControllerRulesTest, ReportsAGRuleTableOfTheWrongSize) {
    SNCRules sRules = Build(kMeldas);
    EXPECT_TRUE(sRules.CheckGRuleCount(cReporter));
    sRules.cGRules.push_back({55, {}, {}, false});
    EXPECT_FALSE(sRules.CheckGRuleCount(cReporter));
    EXPECT_EQ(cList.Lines(),
              Errors(0, {"Internal error: Number of GCode rules exceed iNGCodeRules"}));
}

struct SAdmitCase {
    int iType;
    std::vector<int> cCodes; // admitted in this order onto one line
    const char* pResults;    // 'T' or 'F' per code
    std::vector<int> cSlots; // afterwards
    std::vector<std::string> cMessages;
    int iErrors;
    int iMaxGPerLine = 0; // a tampered limit reaches the checks the tables never reach
};

TEST_F(ControllerRulesTest, AdmitsGCodesWithTheirCompanions) {
    const SAdmitCase aCases[] = {
        {kMeldas, {90, 80, 40}, "TTT", {U, 90, 80, 40, U}, {}, 0},
        {kMeldas, {40, 91, 80}, "TTT", {U, 40, 91, 80, U}, {}, 0},
        {kMeldas, {17, 49}, "TT", {U, 17, 49, U, U}, {}, 0},
        {kMeldas, {49, 19}, "TT", {U, 49, 19, U, U}, {}, 0},
        {kMeldas, {92, 54}, "TT", {U, 92, 54, U, U}, {}, 0},
        {kMeldas, {83}, "T", {83, U, U, U, U}, {}, 0},
        {kMeldas,
         {90, 0},
         "TF",
         {U, 90, U, U, U},
         {"Code G0 must be the only G-code on the line."},
         1},
        {kMeldas, {0, 90}, "TF", {0, U, U, U, U}, {"Code G90 may not occur with G0"}, 1},
        {kMeldas, {90, 91}, "TF", {U, 90, U, U, U}, {"Code G91 may not occur with G90"}, 1},
        {kMeldas, {40, 80, 17}, "TTF", {U, 40, 80, U, U}, {"Code G17 may not occur with G40"}, 1},
        {kMeldas,
         {55, 57, 1},
         "FFT",
         {1, U, U, U, U},
         {"No rules for Code G55 defined.  Code is ignored.",
          "No rules for Code G57 defined.  Code is ignored."},
         2},
        {kMeldas,
         {90, 80, 40},
         "TTF",
         {U, 90, 80},
         {"Code G40 exceeds allowed number of GCodes."},
         1,
         2},
        {kMarkCentury, {1}, "T", {1, U}, {}, 0},
        {kMarkCentury, {92}, "T", {U, 92}, {}, 0},
        {kMarkCentury, {90, 1}, "TF", {U, 90}, {"Code G1 must be the only G-code on the line."}, 1},
        {kMarkCentury, {2, 17}, "TF", {2, U}, {"Code G17 must be the only G-code on the line."}, 1},
        {kMarkCentury,
         {43, 54},
         "FF",
         {U, U},
         {"No rules for Code G43 defined.  Code is ignored.",
          "No rules for Code G54 defined.  Code is ignored."},
         2},
    };
    for (const SAdmitCase& sCase : aCases) {
        SCOPED_TRACE(testing::Message()
                     << "type " << sCase.iType << ", first G" << sCase.cCodes[0]);
        cList.Clear();
        SNCRules sRules = Build(sCase.iType);
        if (sCase.iMaxGPerLine)
            sRules.iMaxGPerLine = sCase.iMaxGPerLine;
        std::vector<int> cSlots(sRules.GSlotCount(), 0);
        sRules.ClearGSlots(cSlots);
        int iErrors = 0;
        std::string sResults;
        for (const int iCode : sCase.cCodes)
            sResults += sRules.AdmitGCode(iCode, cSlots, 9, iErrors, cReporter) ? 'T' : 'F';
        EXPECT_EQ(sResults, sCase.pResults);
        EXPECT_EQ(cSlots, sCase.cSlots);
        EXPECT_EQ(cList.Lines(), Errors(9, sCase.cMessages));
        EXPECT_EQ(iErrors, sCase.iErrors);
    }
}

TEST_F(ControllerRulesTest, ClearingTheSlotsStartsTheLineAgain) {
    SNCRules sRules = Build(kMeldas);
    std::vector<int> cSlots(sRules.GSlotCount(), 0);
    sRules.ClearGSlots(cSlots);
    int iErrors = 0;
    ASSERT_TRUE(sRules.AdmitGCode(0, cSlots, 1, iErrors, cReporter));
    sRules.ClearGSlots(cSlots);
    EXPECT_EQ(cSlots, std::vector<int>(5, U));
    EXPECT_EQ(sRules.iGCountOnLine, 0);
    EXPECT_TRUE(sRules.AdmitGCode(1, cSlots, 2, iErrors, cReporter));

    // A slot the engine filled behind the rule set's back is not overwritten, and not counted.
    sRules.ClearGSlots(cSlots);
    cSlots[1] = 80;
    EXPECT_FALSE(sRules.AdmitGCode(90, cSlots, 3, iErrors, cReporter));
    EXPECT_EQ(cSlots[1], 80);
    EXPECT_EQ(cList.Lines(), Errors(3, {"Program error: trying to use slot for GCode twice."}));
    EXPECT_EQ(iErrors, 0);
}

TEST_F(ControllerRulesTest, KeepsOnlyAsManyMCodesAsTheLineAllows) {
    for (const int iType : {kMeldas, kMarkCentury}) {
        cList.Clear();
        SNCRules sRules = Build(iType);
        std::vector<int> cSlots(sRules.MSlotCount(), 0);
        sRules.ClearMSlots(cSlots);
        EXPECT_TRUE(sRules.AdmitMCode(3, cSlots, 4, cReporter));
        EXPECT_FALSE(sRules.AdmitMCode(8, cSlots, 4, cReporter));
        EXPECT_EQ(cSlots, std::vector<int>{3});
        EXPECT_EQ(cList.Lines(),
                  Errors(4, {"Too many M Codes encountered. Only first 1 will be retained."}));
        sRules.ClearMSlots(cSlots);
        EXPECT_EQ(cSlots, std::vector<int>{U});
        EXPECT_TRUE(sRules.AdmitMCode(30, cSlots, 5, cReporter));
    }
}

TEST(EngineLimitsTest, DependOnTheOutputType) {
    const SEngineLimits sMeldas = GetEngineLimits(kMeldas);
    const SEngineLimits sMarkCentury = GetEngineLimits(kMarkCentury);
    EXPECT_EQ(sMeldas.iLargestTool, 20);
    EXPECT_EQ(sMarkCentury.iLargestTool, 1);
    for (const SEngineLimits& sLimits : {sMeldas, sMarkCentury}) {
        EXPECT_EQ(sLimits.iLargestSpindleSpeed, 6000);
        EXPECT_EQ(sLimits.iRapidTraverseRate, 9000);
    }
}

} // namespace
