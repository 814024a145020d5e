#include "engine/message_reporter.h"

#include "fake_platform.h"
#include "util/message_list.h"

#include <gtest/gtest.h>

namespace {

struct SReportCase {
    EMsgLevel eLevel;
    int iLine;
    const char* pText;
    const char* pExpected;
};

TEST(MessageReporterTest, FormatsEachLevelIntoTheList) {
    const SReportCase aCases[] = {
        {EMsgLevel::Error, 12, "Repeated period ignored",
         "   Error in line 12: Repeated period ignored"},
        {EMsgLevel::Warning, 3, "Tool already loaded.", "Warning for line 3: Tool already loaded."},
        {EMsgLevel::Info, 0, "Program start assumed", " Info about line 0: Program start assumed"},
        {EMsgLevel::Error, 1000000, "", "   Error in line 1000000: "},
    };
    TVectorMessageList cList;
    TMessageReporter cReporter(&cList);
    for (const SReportCase& sCase : aCases)
        cReporter.Report(sCase.eLevel, sCase.iLine, sCase.pText);
    ASSERT_EQ(cList.Count(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(cList.Line(i), aCases[i].pExpected);
    EXPECT_EQ(cReporter.Counts().iErrors, 2);
    EXPECT_EQ(cReporter.Counts().iWarnings, 1);
    EXPECT_EQ(cReporter.Counts().iInfos, 1);

    cReporter.Clear();
    EXPECT_EQ(cList.Count(), 0);
    EXPECT_EQ(cReporter.Counts().iErrors + cReporter.Counts().iWarnings + cReporter.Counts().iInfos,
              0);
}

TEST(MessageReporterTest, ReadsTheLevelAndLineBackFromAMessage) {
    const struct {
        const char* pMessage;
        std::optional<EMsgLevel> eLevel; // none: not a message line
        int iLine;
    } aCases[] = {
        {"   Error in line 12: Repeated period ignored", EMsgLevel::Error, 12},
        {"Warning for line 3: Tool already loaded.", EMsgLevel::Warning, 3},
        {" Info about line 0: Program start assumed", EMsgLevel::Info, 0},
        {"   Error in line 1000000: ", EMsgLevel::Error, 1000000},
        {"Error in line 12: no leading blanks", std::nullopt, 0},
        {"Warning for line : no number", std::nullopt, 0},
        {"Warning for line 7 without the colon", std::nullopt, 0},
        {"", std::nullopt, 0},
    };
    for (const auto& sCase : aCases) {
        SCOPED_TRACE(sCase.pMessage);
        const std::optional<SMessageTag> sTag = ReadMessageTag(sCase.pMessage);
        ASSERT_EQ(sTag.has_value(), sCase.eLevel.has_value());
        if (sTag) {
            EXPECT_EQ(sTag->eLevel, *sCase.eLevel);
            EXPECT_EQ(sTag->iLine, sCase.iLine);
        }
    }
}

TEST(MessageReporterTest, ShowsAWarningBoxWithoutAList) {
    TFakePlatform cPlatform;
    TMessageReporter cReporter;
    cReporter.Clear(); // nothing to empty
    cReporter.Info(7, "Line skip option ignored");
    ASSERT_EQ(cPlatform.cBoxes.size(), 1u);
    EXPECT_EQ(cPlatform.cBoxes[0].eKind, EMsgKind::Warning);
    EXPECT_EQ(cPlatform.cBoxes[0].eButtons, EMsgButtons::Ok);
    EXPECT_EQ(cPlatform.cBoxes[0].sText, " Info about line 7: Line skip option ignored");
}

} // namespace
