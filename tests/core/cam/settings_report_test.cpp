/*
 * Checks the text frame around a settings report, whose heading gains the entity's name when there
 * is one, and the rounding of lengths in it.
 */
#include "cam/cam_entity.h"

#include <gtest/gtest.h>

namespace {

TEST(SettingsReportTest, FramesTheSettingsWithTheClassAndTheName) {
    struct SCase {
        const char* pName;
        const char* pExpected;
    };
    const SCase aCases[] = {
        {"", "\r\nTCAMPocket SETTINGS\r\n Tool slot no 3\r\n Cutter diameter 12.346\r\n"
             " Tool material: HSS\r\n\r\n"},
        {"A", "\r\nTCAMPocket SETTINGS FOR: A\r\n Tool slot no 3\r\n Cutter diameter 12.346\r\n"
              " Tool material: HSS\r\n\r\n"},
    };
    for (const SCase& sCase : aCases) {
        TMemoryStream cReport;
        WriteSettingsReport(cReport, "TCAMPocket", sCase.pName,
                            {{" Tool slot no ", ReportInt(3)},
                             {" Cutter diameter ", ReportLength(12.3456)},
                             {" Tool material: ", "HSS"}});
        EXPECT_EQ(cReport.Text(), sCase.pExpected);
    }
}

TEST(SettingsReportTest, LengthsKeepThreeDecimals) {
    // Whole lengths are padded to three decimals. A value that rounds to zero loses its minus
    // sign, which plain printf formatting would keep as -0.000. Large values get no separators or
    // exponent.
    EXPECT_EQ(ReportLength(10), "10.000");
    EXPECT_EQ(ReportLength(-0.0004), "0.000");
    EXPECT_EQ(ReportLength(1234567.8916), "1234567.892");
}

} // namespace
