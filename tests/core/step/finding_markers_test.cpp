// Markers of a program's findings where their lines leave the tool.
#include "step/finding_markers.h"

#include "engine/check_and_output.h"
#include "engine/check_loop.h"
#include "fake_platform.h"
#include "step/program_steps.h"
#include "util/byte_stream.h"
#include "util/line_source.h"
#include "util/message_list.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FindingMarkers, StandWhereTheLinesLeaveTheTool) {
    TFakePlatform cPlatform;
    // Line 2 has a finding before any position is known, 7 a warning, 8 an error, and the
    // program end a warning where the tool stops.
    const std::string sProgram = "%\r\nN1 G90 G80 G40 M55\r\nN2 G49\r\nN3 G17\r\n"
                                 "N4 G54 G92 X0. Y0. Z50.\r\nN5 G00 X10. Y10. Z5.\r\n"
                                 "N6 G01 Z-1. F100.\r\nN7 X20. Y10. M56\r\nN8 M30\r\n%\r\n";
    TMemoryStream cText(sProgram);
    bool bOpened = false;
    TSequStream cSource(cText, "markers.nc", bOpened);
    TVectorMessageList cMessages;
    TACheckAndOutput cEngine(&cMessages, nullptr, kMeldas);
    SCheckOptions sOptions;
    TProgramSteps cSteps(sProgram, kMeldas, sOptions, 2);
    // The steps object has to be hooked in before CheckProgram runs, because the markers take
    // their positions from what it records during that check.
    sOptions.pLineObserver = &cSteps;
    CheckProgram(cEngine, cSource, sOptions);

    struct SExpected {
        const char* pMessage;
        EMsgLevel eLevel;
        SPoint3 sAt;
    };
    // Positions are those after the line has run, in the program's units: N6 only lowers Z to -1,
    // so X and Y still hold the 10, 10 of N5; N7 moves X to 20; N8 moves nothing and keeps that
    // point.
    const SExpected kExpected[] = {
        {"Warning for line 7: Spindle not on when interpolation commanded.",
         EMsgLevel::Warning,
         {10, 10, -1}},
        {"   Error in line 8: Unknown M-code M56 ignored.", EMsgLevel::Error, {20, 10, -1}},
        {"Warning for line 9: Cutter did not return to starting position.",
         EMsgLevel::Warning,
         {20, 10, -1}},
    };
    const std::vector<SFindingMarker> cMarkers = FindingMarkers(cSteps, cMessages);
    ASSERT_EQ(cMarkers.size(), std::size(kExpected)) << testing::PrintToString(cMessages.Lines());
    for (std::size_t i = 0; i < cMarkers.size(); ++i) {
        const SFindingMarker& sMarker = cMarkers[i];
        // iMessage indexes the whole message list, not the markers, so the two counts drift apart
        // once a finding has no marker.
        EXPECT_EQ(cMessages.Line(sMarker.iMessage), kExpected[i].pMessage);
        EXPECT_EQ(sMarker.iLine, static_cast<int>(i) + 7);
        EXPECT_EQ(sMarker.eLevel, kExpected[i].eLevel);
        EXPECT_DOUBLE_EQ(sMarker.sAt.x, kExpected[i].sAt.x);
        EXPECT_DOUBLE_EQ(sMarker.sAt.y, kExpected[i].sAt.y);
        EXPECT_DOUBLE_EQ(sMarker.sAt.z, kExpected[i].sAt.z);
    }
}

} // namespace
