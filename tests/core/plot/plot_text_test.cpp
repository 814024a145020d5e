#include "plot/plot_text.h"

#include "fake_platform.h"
#include "util/record_io.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

const SPoint3 cAlongX{1, 0, 0};
const SPoint3 cAlongY{0, 1, 0};
// At this size one font unit is one millimetre.
constexpr double kUnitSize = 25;

std::string Number(double dValue) {
    std::ostringstream cText;
    cText << std::round(dValue * 1e6) / 1e6 + 0.0;
    return cText.str();
}

std::string Append(const std::string& sText, const std::string& sMore) {
    return sText.empty() || sMore.empty() ? sText + sMore : sText + " " + sMore;
}

// The strokes of a text in the XY plane in font units, as "D dx dy" and "M dx dy".
std::string Strokes(const std::string& sText, const SStrokeFont& cFont = StrokeFont()) {
    std::string sResult;
    for (const SLineTextDat& sStroke : GenLineText(sText, kUnitSize, cAlongX, cAlongY, cFont))
        sResult = Append(sResult, std::string(1, sStroke.cPen) + " " + Number(sStroke.dDx) + " " +
                                      Number(sStroke.dDy));
    return sResult;
}

// The strokes one glyph of the font gives at a scale, in the same form.
std::string Glyph(int iCode, double dScale = 1.0) {
    std::string sResult;
    const SGlyph sGlyph = StrokeFont().DecodeGlyph(iCode).value();
    for (const SGlyphStroke& sStroke : sGlyph.cStrokes)
        sResult =
            Append(sResult, std::string(sStroke.bDraw ? "D " : "M ") +
                                Number(sStroke.iDx * dScale) + " " + Number(sStroke.iDy * dScale));
    return sResult;
}

std::string Join(const std::vector<std::string>& cParts) {
    std::string sResult;
    for (const std::string& sPart : cParts)
        sResult = Append(sResult, sPart);
    return sResult;
}

TEST(GenLineText, EscapesAndCharacters) {
    const struct {
        std::string sText;
        std::string sExpected;
    } cCases[] = {
        {"", ""},
        {"$$5", Join({Glyph('$'), Glyph('5')})},
        {"$x", Join({Glyph('$'), Glyph('x')})},
        {"a$", Join({Glyph('a'), Glyph('$')})},
        {"$", Glyph('$')},
        {"$Ga", Glyph('a' + 64)},
        {"$gA", Glyph('A' + 64)},
        {"$G1", Glyph('1')},
        {"$Ga$Na", Join({Glyph('a' + 64), "M 0 0", Glyph('a')})},
        {"$$$D2", Join({Glyph('$'), "M 0 -3.5", Glyph('2', 0.7)})},
        // "$N" comes back to the baseline by the way the scripts went, at their scales.
        {"H$D2$NO", Join({Glyph('H'), "M 0 -3.5", Glyph('2', 0.7), "M 0 3.5", Glyph('O')})},
        {"x$u2$n+", Join({Glyph('x'), "M 0 10.5", Glyph('2', 0.7), "M 0 -10.5", Glyph('+')})},
        {"1$D2$d3$N4", Join({Glyph('1'), "M 0 -3.5", Glyph('2', 0.7), "M 0 -2.45", Glyph('3', 0.49),
                             "M 0 5.95", Glyph('4')})},
        {"A\x14"
         "B",
         Join({Glyph('A'), Glyph('B')})},
        {"\xC8\xF7", Join({Glyph(200), Glyph(247)})},
    };
    for (const auto& sCase : cCases)
        EXPECT_EQ(Strokes(sCase.sText), sCase.sExpected) << sCase.sText;
}

// The text "A" of size 10 (unit 0.4 mm): its first stroke D (8, 21) and its advance 22 in the
// planes and angles of plot texts.
TEST(GenLineText, ScalesAndOrientsAlongTheDirections) {
    const struct {
        const char* sName;
        SPoint3 sDirection;
        SPoint3 sUp;
        SPoint3 sFirst;
    } cCases[] = {
        {"XY", {1, 0, 0}, {0, 1, 0}, {3.2, 8.4, 0}},
        {"XY turned 90", {0, 1, 0}, {-1, 0, 0}, {-8.4, 3.2, 0}},
        {"YZ", {0, 1, 0}, {0, 0, 1}, {0, 3.2, 8.4}},
        {"along z, up x", {0, 0, 1}, {1, 0, 0}, {8.4, 0, 3.2}},
    };
    for (const auto& sCase : cCases) {
        const auto cStrokes = GenLineText("A", 10, sCase.sDirection, sCase.sUp);
        ASSERT_FALSE(cStrokes.empty());
        EXPECT_EQ(cStrokes.front().cPen, 'D');
        EXPECT_NEAR(cStrokes.front().dDx, sCase.sFirst.x, 1e-12) << sCase.sName;
        EXPECT_NEAR(cStrokes.front().dDy, sCase.sFirst.y, 1e-12) << sCase.sName;
        EXPECT_NEAR(cStrokes.front().dDz, sCase.sFirst.z, 1e-12) << sCase.sName;
        SPoint3 sEnd;
        for (const SLineTextDat& sStroke : cStrokes)
            sEnd = sEnd + SPoint3{sStroke.dDx, sStroke.dDy, sStroke.dDz};
        const SPoint3 sAdvance = sCase.sDirection * 8.8;
        EXPECT_NEAR(sEnd.x, sAdvance.x, 1e-12) << sCase.sName;
        EXPECT_NEAR(sEnd.y, sAdvance.y, 1e-12) << sCase.sName;
        EXPECT_NEAR(sEnd.z, sAdvance.z, 1e-12) << sCase.sName;
    }
}

// A font whose glyph for "A" records the code of "B".
struct SMislabelledFont {
    std::vector<std::int16_t> cIndex = std::vector<std::int16_t>(256, 0);
    std::vector<std::int16_t> cWidth = std::vector<std::int16_t>(256, 0);
    // filler; code 66; one draw of (1, 0); end
    std::vector<std::uint8_t> cNibbles{15, 15, 4, 2, 0, 1, 7, 1, 15, 15};

    SMislabelledFont() {
        cIndex['A'] = 1;
        cWidth['A'] = 1;
    }
    SStrokeFont Font() const { return {cIndex, cWidth, cNibbles}; }
};

TEST(GenLineText, WarnsOfAMislabelledGlyphAndDrawsIt) {
    TFakePlatform cPlatform;
    const SMislabelledFont cTables;
    EXPECT_EQ(Strokes("A", cTables.Font()), "D 1 0");
    TMemoryStream cStream;
    GMESSAG("A", kUnitSize, cAlongX, cAlongY, cStream, cTables.Font());
    EXPECT_EQ(cStream.Size(), kStrokeRecordSize + 1);
    EXPECT_EQ(cPlatform.Texts(),
              (std::vector<std::string>{"GenLineText ERROR : 65 not equal to 66",
                                        "GMESSAG ADE ERROR : 65 not equal to 66"}));
}

TEST(GMESSAG, AppendsStrokeRecordsAndTheEndRecord) {
    const SPoint3 sDirection{0.6, 0.8, 0};
    const SPoint3 sUp{0, 0, 1};
    TMemoryStream cStream("xy");
    cStream.Seek(2);
    GMESSAG("A$D1", 10, sDirection, sUp, cStream);

    const auto cStrokes = GenLineText("A$D1", 10, sDirection, sUp);
    ASSERT_EQ(cStream.Size(), 2 + kStrokeRecordSize * static_cast<int>(cStrokes.size()) + 1);
    EXPECT_EQ(cStream.Text().substr(0, 2), "xy");
    cStream.Seek(2);
    for (const SLineTextDat& sStroke : cStrokes) {
        char cCode = 0;
        SLineTextDat sRead;
        std::uint8_t cPadding[8];
        ASSERT_EQ(cStream.Read(&cCode, 1), 1);
        ASSERT_TRUE(ReadDouble(cStream, sRead.dDx) && ReadDouble(cStream, sRead.dDy) &&
                    ReadDouble(cStream, sRead.dDz));
        ASSERT_EQ(cStream.Read(cPadding, 8), 8);
        EXPECT_EQ(cCode, sStroke.cPen);
        EXPECT_EQ(sRead.dDx, sStroke.dDx);
        EXPECT_EQ(sRead.dDy, sStroke.dDy);
        EXPECT_EQ(sRead.dDz, sStroke.dDz);
        EXPECT_EQ(std::vector<std::uint8_t>(cPadding, cPadding + 8), std::vector<std::uint8_t>(8));
    }
    EXPECT_EQ(cStream.Text().back(), 'E');

    TMemoryStream cEmpty;
    GMESSAG("", 10, sDirection, sUp, cEmpty);
    EXPECT_EQ(cEmpty.Text(), "E");
}

TEST(GMESSAGWidth, SumsTheWidthTableAtTheScalesInForce) {
    const struct {
        std::string sText;
        double dWidth;
    } cCases[] = {
        {"AB", 17.2},
        {"A$UB", 0.04 * 10 * (22 + 0.7 * 21)}, // 14.68
        {"A$DB$NB", 0.4 * (22 + 0.7 * 21 + 21)},
        {"", 0},
        {"A\x14", 8.8},
        {" ", 7.6},
        {"$$", 0.4 * StrokeFont().WidthOf('$')},
        {"$GA", 0.4 * StrokeFont().WidthOf('A' + 64)},
        {"$G1", 0.4 * 16},
    };
    for (const auto& sCase : cCases)
        EXPECT_NEAR(GMESSAGWidth(10, sCase.sText), sCase.dWidth, 1e-12) << sCase.sText;
}

// Justification relies on the width being the way the strokes travel along the writing
// direction.
TEST(GMESSAGWidth, EqualsTheAdvanceOfTheStrokes) {
    const SPoint3 sDirection{0.6, 0.8, 0};
    const SPoint3 sUp{-0.8, 0.6, 0};
    for (const std::string sText :
         {"Varnet 1.0", "H$D2$NO", "x$U2$N+1", "$Gabc$N xyz", "$$5 a$", "\xC8\xD8\xF7\x01"}) {
        double dAlong = 0;
        for (const SLineTextDat& sStroke : GenLineText(sText, 7, sDirection, sUp))
            dAlong += sStroke.dDx * sDirection.x + sStroke.dDy * sDirection.y;
        EXPECT_NEAR(GMESSAGWidth(7, sText), dAlong, 1e-9) << sText;
    }
}

double PixelLength(const SAxisLine& sAxis) {
    return std::hypot(sAxis.sTo.iX - sAxis.sFrom.iX, sAxis.sTo.iY - sAxis.sFrom.iY);
}

// Per standard view, the axis seen end-on, and the directions on the screen of the other two.
TEST(MakeAxisTriad, DrawsTwentyPageMillimetresPerAxis) {
    const struct {
        const char* sView;
        double dAzimuth;
        double dElevation;
        int iEndOn;
    } cCases[] = {{"XY", 0, 90, 2}, {"XZ", 0, 0, 1}, {"YZ", 90, 0, 0}};
    for (const auto& sCase : cCases) {
        for (const double dZoom : {1.0, 3.0}) {
            SViewTransform sView;
            sView.SetViewAngles(sCase.dAzimuth, sCase.dElevation);
            sView.ZoomBy(dZoom);
            const SAxisTriad sTriad = MakeAxisTriad(sView, true);
            const double dPixels = sView.PageLengthToPixelsX(kAxisLengthMM);
            EXPECT_EQ(sTriad.iFontHeight, sView.PageLengthToPixelsY(10));
            for (int i = 0; i < 3; ++i) {
                const SAxisLine& sAxis = sTriad.cAxes[i];
                EXPECT_EQ(sAxis.sLetter, std::string(1, static_cast<char>('X' + i)));
                if (i == sCase.iEndOn) {
                    EXPECT_EQ(PixelLength(sAxis), 0) << sCase.sView;
                    EXPECT_EQ(sAxis.sLetterTopLeft.iX, sAxis.sFrom.iX) << sCase.sView;
                    EXPECT_EQ(sAxis.sLetterTopLeft.iY, sAxis.sFrom.iY) << sCase.sView;
                    continue;
                }
                EXPECT_NEAR(PixelLength(sAxis), dPixels, 1.5) << sCase.sView << " " << i;
                EXPECT_NEAR(sAxis.sLetterTopLeft.iX - sAxis.sFrom.iX,
                            1.1 * (sAxis.sTo.iX - sAxis.sFrom.iX), 1.5);
                EXPECT_NEAR(sAxis.sLetterTopLeft.iY - sAxis.sFrom.iY,
                            1.1 * (sAxis.sTo.iY - sAxis.sFrom.iY), 1.5);
            }
            // The first axis on the screen points right, the second up (rows grow down).
            const SAxisLine& sRight = sTriad.cAxes[sCase.iEndOn == 0 ? 1 : 0];
            const SAxisLine& sUp = sTriad.cAxes[sCase.iEndOn == 2 ? 1 : 2];
            EXPECT_GT(sRight.sTo.iX, sRight.sFrom.iX) << sCase.sView;
            EXPECT_LT(sUp.sTo.iY, sUp.sFrom.iY) << sCase.sView;
        }
    }
}

TEST(MakeAxisTriad, StandsInTheCornerOrOnTheOrigin) {
    SViewTransform sView;
    sView.ModelToPixel({5, 6, 7}, false);
    // The new transform shows the model at true size with model (0, 0) on page (0, 0), so the
    // corner point 1.2 x 20 mm inside the page is model (24, 24).
    const SPixel sCorner = SViewTransform(sView).ModelToPixel({24, 24, 0}, false);
    const SPixel sOrigin = SViewTransform(sView).ModelToPixel({0, 0, 0}, false);

    const SAxisTriad sInCorner = MakeAxisTriad(sView, true);
    const SAxisTriad sAtOrigin = MakeAxisTriad(sView, false);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sInCorner.cAxes[i].sFrom.iX, sCorner.iX);
        EXPECT_EQ(sInCorner.cAxes[i].sFrom.iY, sCorner.iY);
        EXPECT_EQ(sAtOrigin.cAxes[i].sFrom.iX, sOrigin.iX);
        EXPECT_EQ(sAtOrigin.cAxes[i].sFrom.iY, sOrigin.iY);
    }
    // The drawing's last mapped point is not the overlay's business.
    EXPECT_EQ(sView.sLastModelPoint.x, 5);
    EXPECT_EQ(sView.sLastModelPoint.z, 7);
}

} // namespace
