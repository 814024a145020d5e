#include "plot/stroke_font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

struct SExampleGlyph {
    const char* sName;
    int iCode;
    std::string sCommands; // "M dx dy" and "D dx dy", separated by blanks
    int iAdvance;
};

std::string Commands(const SGlyph& sGlyph) {
    std::string sText;
    for (const SGlyphStroke& sStroke : sGlyph.cStrokes)
        sText += std::string(sText.empty() ? "" : " ") + (sStroke.bDraw ? "D " : "M ") +
                 std::to_string(sStroke.iDx) + " " + std::to_string(sStroke.iDy);
    return sText;
}

const std::array<SExampleGlyph, 6> cExamples{{
    {"Space", ' ', "M 19 0", 19},
    {"One", '1', "M 0 17 D 2 1 D 3 3 D 0 -21 M 11 0", 16},
    {"A", 'A', "D 8 21 D 8 -21 M -13 7 D 10 0 M 9 -7", 22},
    {"B", 'B',
     "D 0 21 D 9 0 D 3 -1 D 1 -1 D 1 -2 D 0 -2 D -1 -2 D -1 -1 D -3 -1 M -9 0 D 9 0 D 3 -1 "
     "D 1 -1 D 1 -2 D 0 -3 D -1 -2 D -1 -1 D -3 -1 D -9 0 M 21 0",
     21},
    {"SquareMarker", 1, "D 0 6 D 6 0 D 0 -12 D -12 0 D 0 12 D 6 0 M 0 -6", 0},
    {"Dot", 0, "D 0 0 M 0 0", 0},
}};

class StrokeFontExample : public testing::TestWithParam<SExampleGlyph> {};

TEST_P(StrokeFontExample, DecodesAsListed) {
    const SExampleGlyph& sExample = GetParam();
    const auto sGlyph = StrokeFont().DecodeGlyph(sExample.iCode);
    ASSERT_TRUE(sGlyph);
    EXPECT_EQ(sGlyph->iStoredCode, sExample.iCode);
    EXPECT_EQ(Commands(*sGlyph), sExample.sCommands);
    EXPECT_EQ(StrokeFont().WidthOf(sExample.iCode), sExample.iAdvance);
}

INSTANTIATE_TEST_SUITE_P(Glyphs, StrokeFontExample, testing::ValuesIn(cExamples),
                         [](const auto& cInfo) { return std::string(cInfo.param.sName); });

bool ShouldHaveGlyph(int iCode) {
    const auto fnIn = [iCode](int iFirst, int iLast) { return iCode >= iFirst && iCode <= iLast; };
    return fnIn(0, 14) || fnIn(32, 126) || fnIn(129, 154) || fnIn(161, 186) || fnIn(200, 204) ||
           fnIn(216, 238) || iCode == 247;
}

TEST(StrokeFont, HasGlyphsForExactlyTheDocumentedCodes) {
    for (int iCode = 0; iCode < kFontCodeCount; ++iCode)
        EXPECT_EQ(StrokeFont().HasGlyph(iCode), ShouldHaveGlyph(iCode)) << iCode;
}

// Every glyph checks itself, advances by its width entry, and leaves the pen where the next
// character starts: on the baseline, or back at the centre for the centred symbols.
TEST(StrokeFont, EveryGlyphIsConsistentWithItsTables) {
    for (int iCode = 0; iCode < kFontCodeCount; ++iCode) {
        const auto sGlyph = StrokeFont().DecodeGlyph(iCode);
        if (!sGlyph)
            continue;
        EXPECT_EQ(sGlyph->iStoredCode, iCode);
        int iX = 0;
        int iY = 0;
        for (const SGlyphStroke& sStroke : sGlyph->cStrokes) {
            iX += sStroke.iDx;
            iY += sStroke.iDy;
        }
        EXPECT_EQ(iX, StrokeFont().WidthOf(iCode)) << iCode;
        EXPECT_EQ(iY, 0) << iCode;
        if (iCode <= 14) {
            EXPECT_EQ(iX, 0) << iCode;
        } else {
            EXPECT_GT(iX, 0) << iCode;
        }
    }
}

TEST(StrokeFont, CapitalsAreTwentyOneUnitsHigh) {
    for (const int iCode : std::array<int, 7>{'A', 'E', 'H', 'M', 'Z', 'A' + 64, 'W' + 64}) {
        const auto sGlyph = StrokeFont().DecodeGlyph(iCode);
        ASSERT_TRUE(sGlyph);
        int iY = 0;
        int iTop = 0;
        for (const SGlyphStroke& sStroke : sGlyph->cStrokes)
            iTop = std::max(iTop, iY += sStroke.iDy);
        EXPECT_EQ(iTop, 21) << iCode;
    }
}

TEST(StrokeFont, CodesOutsideTheTableHaveNoGlyph) {
    for (int iCode : {-1, 20, 127, 128, 255, 256}) {
        EXPECT_FALSE(StrokeFont().HasGlyph(iCode)) << iCode;
        EXPECT_EQ(StrokeFont().WidthOf(iCode), 0) << iCode;
        EXPECT_FALSE(StrokeFont().DecodeGlyph(iCode)) << iCode;
    }
    EXPECT_EQ(StrokeFont().ValueAt(-1), kGlyphEnd);
    EXPECT_EQ(StrokeFont().ValueAt(StrokeFont().ValueCount()), kGlyphEnd);
}

// Tables that did not come from the generator: nothing is read beyond them.
TEST(StrokeFont, DamagedTablesEndAtTheirLastValue) {
    const std::array<std::int16_t, 4> cIndex{0, 1, 3, 9};
    const std::array<std::int16_t, 4> cWidth{0, 5, 5, 5};
    // Code 1 at position 1: its code, then "2 draws" and only one short step, then a long
    // step announced with one of its two values.
    const std::vector<std::uint8_t> cNibbles{15, 15, 0, 1, 0, 2, 6, 9, 15, 0, 8, 0};
    const SStrokeFont cFont{cIndex, cWidth, cNibbles};

    const auto sCutShort = cFont.DecodeGlyph(1);
    ASSERT_TRUE(sCutShort);
    EXPECT_EQ(Commands(*sCutShort), "D -7 0");
    EXPECT_FALSE(cFont.DecodeGlyph(3)); // index beyond the data
    EXPECT_FALSE(cFont.HasGlyph(4));    // beyond the short index
    EXPECT_EQ(cFont.WidthOf(4), 0);
}

} // namespace
