// Where a straight path enters a stock block, then the check's rapids against the stock: the
// entry warnings of a program, and nothing else changed in its messages.
#include "engine/stock_entry.h"

#include "engine/check_and_output.h"
#include "engine/check_loop.h"
#include "fake_platform.h"
#include "util/byte_stream.h"
#include "util/line_source.h"
#include "util/message_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A part 100 x 50 x 10 mm with its top at Z0.
const SStockSettings kPart{0, {0, 0, -10}, {100, 50, 0}};

struct SEntryCase {
    const char* pName;
    SStockSettings sStock;
    SPoint3 sFrom;
    SPoint3 sTo;
    std::optional<SPoint3> sEntry;
};

const SEntryCase kEntryCases[] = {
    {"Plunge", kPart, {10, 10, 5}, {10, 10, -5}, SPoint3{10, 10, 0}},
    {"DiagonalIntoThePart", kPart, {-10, 10, 5}, {20, 10, -5}, SPoint3{5, 10, 0}},
    {"SideOnBelowTheTop", kPart, {-10, 10, -5}, {110, 10, -5}, SPoint3{0, 10, -5}},
    {"CornersInEitherOrder",
     {0, {100, 50, 0}, {0, 0, -10}},
     {10, 10, 5},
     {10, 10, -5},
     SPoint3{10, 10, 0}},
    {"DownToTheTopFace", kPart, {10, 10, 5}, {10, 10, 0}, std::nullopt},
    {"AlongTheTopFace", kPart, {10, 10, 0}, {50, 10, 0}, std::nullopt},
    {"RetractFromInside", kPart, {10, 10, -2}, {10, 10, 5}, std::nullopt},
    {"BesideThePart", kPart, {-10, -10, -5}, {-10, 60, -5}, std::nullopt},
    {"ByAnEdgeOnly", kPart, {-10, 10, -5}, {10, -10, -5}, std::nullopt},
    {"BlockWithoutThickness",
     {0, {0, 0, 0}, {100, 50, 0}},
     {10, 10, 5},
     {10, 10, -5},
     std::nullopt},
    {"OtherStockType", {1, {0, 0, -10}, {100, 50, 0}}, {10, 10, 5}, {10, 10, -5}, std::nullopt},
};

class TStockEntry : public ::testing::TestWithParam<SEntryCase> {};

TEST_P(TStockEntry, FindsTheFirstPointInside) {
    const SEntryCase& sCase = GetParam();
    const std::optional<SPoint3> sEntry = FindStockEntry(sCase.sFrom, sCase.sTo, sCase.sStock);
    ASSERT_EQ(sEntry.has_value(), sCase.sEntry.has_value());
    if (sEntry) {
        EXPECT_DOUBLE_EQ(sEntry->x, sCase.sEntry->x);
        EXPECT_DOUBLE_EQ(sEntry->y, sCase.sEntry->y);
        EXPECT_DOUBLE_EQ(sEntry->z, sCase.sEntry->z);
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, TStockEntry, ::testing::ValuesIn(kEntryCases),
                         [](const auto& cInfo) { return cInfo.param.pName; });

std::vector<std::string> CheckMessages(const SCheckOptions& sOptions) {
    // A plunge, a cut, a retract, a diagonal rapid into the part and the way home.
    static const std::string kProgram =
        "%\r\nN1 G90 G80 G40\r\nN2 G49\r\nN3 G17\r\nN4 G54 G92 X0. Y0. Z50.\r\nN5 M06 T1\r\n"
        "N6 S1000 M03\r\nN7 G00 X10. Y10. Z5.\r\nN8 G00 Z-5.\r\nN9 G01 X20. F100.\r\n"
        "N10 G00 Z5.\r\nN11 G00 X-10. Y10.\r\nN12 G00 X20. Y10. Z-5.\r\nN13 G00 Z50.\r\n"
        "N14 G00 X0. Y0.\r\nN15 M05\r\nN16 M30\r\n%\r\n";
    TFakePlatform cPlatform;
    TMemoryStream cText(kProgram);
    bool bOpened = false;
    TSequStream cSource(cText, "rapids.nc", bOpened);
    TVectorMessageList cMessages;
    TACheckAndOutput cEngine(&cMessages, nullptr, kMeldas);
    CheckProgram(cEngine, cSource, sOptions);
    return cMessages.Lines();
}

TEST(RapidsAgainstStock, WarnAtEachEntryAndChangeNothingElse) {
    const std::vector<std::string> cWithout = CheckMessages({});
    SCheckOptions sOptions;
    sOptions.sRapidStock = kPart;
    std::vector<std::string> cWith = CheckMessages(sOptions);

    const std::vector<std::string> cEntries = {
        "Warning for line 9: Rapid move enters the stock at X10.000 Y10.000 Z0.000",
        "Warning for line 13: Rapid move enters the stock at X5.000 Y10.000 Z0.000"};
    std::vector<std::string> cFound;
    std::copy_if(cWith.begin(), cWith.end(), std::back_inserter(cFound),
                 [](const std::string& s) { return s.find("enters the stock") != s.npos; });
    EXPECT_EQ(cFound, cEntries);
    std::erase_if(cWith, [](const std::string& s) { return s.find("enters the stock") != s.npos; });
    EXPECT_EQ(cWith, cWithout);
}

} // namespace
