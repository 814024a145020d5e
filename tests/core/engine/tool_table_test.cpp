#include "engine/tool_table.h"

#include <gtest/gtest.h>

namespace {

SReportedLine MotionLine(int iG, int iX, int iY, int iZ, int iB) {
    SReportedLine sLine;
    sLine.iLine = 5;
    sLine.iMotionG = iG;
    sLine.aAxes = {iX, iY, iZ, iB};
    return sLine;
}

TEST(ToolTableTest, ProgramNumberAndDescription) {
    struct SStep {
        int iLine;
        int iO;
        const char* sComment;
    };
    const struct {
        const char* sCase;
        std::vector<SStep> cSteps;
        int iNumber;
        const char* sDescription;
    } aCases[] = {
        {"O word takes the line's comment", {{3, 12345, "PART A"}}, 12345, "PART A"},
        {"O word without comment empties it", {{1, 0, "TITLE"}, {2, 10000, ""}}, 10000, ""},
        {"comment on line 1 only", {{1, kUnset, "TITLE"}}, kUnset, "TITLE"},
        {"comment elsewhere ignored", {{2, kUnset, "LATER"}}, kUnset, ""},
        {"empty comment on line 1 keeps it", {{3, 20000, "KEEP"}, {1, kUnset, ""}}, 20000, "KEEP"},
    };
    for (const auto& sCase : aCases) {
        TToolTable cTable;
        cTable.Clear(20);
        for (const SStep& sStep : sCase.cSteps) {
            SReportedLine sLine;
            sLine.iLine = sStep.iLine;
            sLine.iProgramNumber = sStep.iO;
            sLine.sComment = sStep.sComment;
            cTable.RecordLine(sLine, {});
        }
        EXPECT_EQ(cTable.ProgramNumber(), sCase.iNumber) << sCase.sCase;
        EXPECT_EQ(cTable.Description(), sCase.sDescription) << sCase.sCase;
    }
}

TEST(ToolTableTest, OnlyMotionLinesMarkTheToolUsed) {
    const struct {
        int iMotionG;
        bool bUsed;
    } aCases[] = {{0, true},  {1, true},   {2, true},      {3, true},
                  {4, false}, {81, false}, {kUnset, false}};
    for (const auto& sCase : aCases) {
        TToolTable cTable;
        cTable.Clear(20);
        cTable.RecordLine(MotionLine(sCase.iMotionG, 1000, kUnset, kUnset, kUnset),
                          {3, 0, 2, 1000, 300});
        EXPECT_EQ(cTable.Tools()[3].bUsed, sCase.bUsed) << "G" << sCase.iMotionG;
        EXPECT_FALSE(cTable.Tools()[0].bUsed);
    }
}

TEST(ToolTableTest, MotionLinesExtendTheLoadedToolsRanges) {
    TToolTable cTable;
    cTable.Clear(20);
    // Feed unset on the first rapid: it must not enter the feed range.
    cTable.RecordLine(MotionLine(0, 10000, -5000, kUnset, kUnset), {2, 0, kUnset, 800, kUnset});
    cTable.RecordLine(MotionLine(1, kUnset, 7000, -2000, kUnset), {2, -4, 2, 1200, 300});
    cTable.RecordLine(MotionLine(1, -3000, kUnset, kUnset, 90000), {2, 1, 3, 1000, 150});
    const SToolRecord& sTool = cTable.Tools()[2];
    EXPECT_TRUE(sTool.bUsed);
    EXPECT_EQ(sTool.iD, 1);
    EXPECT_EQ(sTool.iH, 3);
    EXPECT_EQ(sTool.sSpindleSpeed.iMin, 800);
    EXPECT_EQ(sTool.sSpindleSpeed.iMax, 1200);
    EXPECT_EQ(sTool.sFeedRate.iMin, 150);
    EXPECT_EQ(sTool.sFeedRate.iMax, 300);
    const std::array<std::pair<int, int>, kReportAxes> aExpected = {
        {{-3000, 10000}, {-5000, 7000}, {-2000, -2000}, {90000, 90000}}};
    for (int iAxis = 0; iAxis < kReportAxes; ++iAxis) {
        EXPECT_EQ(sTool.aAxes[iAxis].iMin, aExpected[iAxis].first) << iAxis;
        EXPECT_EQ(sTool.aAxes[iAxis].iMax, aExpected[iAxis].second) << iAxis;
    }
}

TEST(ToolTableTest, ToolOutsideTheTableIsIgnored) {
    TToolTable cTable;
    cTable.Clear(1);
    cTable.RecordLine(MotionLine(1, 1000, 0, 0, 0), {5, 0, 0, 100, 100});
    cTable.RecordLine(MotionLine(1, 1000, 0, 0, 0), {-1, 0, 0, 100, 100});
    ASSERT_EQ(cTable.Tools().size(), 2U);
    EXPECT_FALSE(cTable.Tools()[0].bUsed);
    EXPECT_FALSE(cTable.Tools()[1].bUsed);
}

} // namespace
