#include "plot/plot_text.h"

#include "util/platform.h"
#include "util/record_io.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr double kScriptScale = 0.7;
constexpr double kSubscriptDrop = -5;   // font units at the subscript's scale
constexpr double kSuperscriptRise = 15; // font units at the superscript's scale
constexpr int kGreekOffset = 64;        // A..Z, a..z to the Greek glyphs
constexpr double kCornerDistance = 1.2; // triad origin, in axis lengths from the page corner
constexpr double kLetterDistance = 1.1; // axis letters, in axis lengths from the origin
constexpr double kTriadFontHeightMM = 10;

bool IsLetter(int iCode) {
    return (iCode >= 'A' && iCode <= 'Z') || (iCode >= 'a' && iCode <= 'z');
}

double FontUnit(double dSize, double dScale) {
    return kFontUnit * dSize * dScale;
}

// Walks a text through its escapes and tells the caller, in font units at a scale, each pen
// move the escapes make and each character code to draw (Greek already applied; codes
// without a glyph included).
template <typename FnMove, typename FnGlyph>
void WalkText(const std::string& sText, FnMove&& fnMove, FnGlyph&& fnGlyph) {
    double dScale = 1.0;
    // The way back to the baseline in full-size font units: each script step adds what it
    // moved at its own scale, so "$N" lands exactly on the baseline.
    double dReturnY = 0;
    bool bGreek = false;
    const auto fnDraw = [&](unsigned char cChar) {
        const int iCode = bGreek && IsLetter(cChar) ? cChar + kGreekOffset : cChar;
        fnGlyph(iCode, dScale);
    };
    for (std::size_t i = 0; i < sText.size(); ++i) {
        const auto cChar = static_cast<unsigned char>(sText[i]);
        if (cChar != '$' || i + 1 == sText.size()) {
            fnDraw(cChar);
            continue;
        }
        switch (sText[i + 1]) {
        case '$':
            fnDraw('$');
            break;
        case 'D':
        case 'd':
            dScale *= kScriptScale;
            fnMove(0.0, kSubscriptDrop, dScale);
            dReturnY -= kSubscriptDrop * dScale;
            break;
        case 'U':
        case 'u':
            dScale *= kScriptScale;
            fnMove(0.0, kSuperscriptRise, dScale);
            dReturnY -= kSuperscriptRise * dScale;
            break;
        case 'N':
        case 'n':
            dScale = 1.0;
            fnMove(0.0, dReturnY, dScale);
            dReturnY = 0;
            bGreek = false;
            break;
        case 'G':
        case 'g':
            bGreek = true;
            break;
        default:
            // Not an escape: the "$" is a character and the next one is read as usual.
            fnDraw('$');
            continue;
        }
        ++i;
    }
}

std::vector<SLineTextDat> GenStrokes(const std::string& sText, double dSize,
                                     const SPoint3& sDirection, const SPoint3& sUp,
                                     const SStrokeFont& cFont, const std::string& sErrorPrefix) {
    std::vector<SLineTextDat> cStrokes;
    const auto fnAdd = [&](char cPen, double dX, double dY, double dScale) {
        const SPoint3 sStep = (sDirection * dX + sUp * dY) * FontUnit(dSize, dScale);
        cStrokes.push_back({sStep.x, sStep.y, sStep.z, cPen});
    };
    WalkText(
        sText, [&](double dX, double dY, double dScale) { fnAdd(kStrokeMove, dX, dY, dScale); },
        [&](int iCode, double dScale) {
            const std::optional<SGlyph> sGlyph = cFont.DecodeGlyph(iCode);
            if (!sGlyph)
                return;
            if (sGlyph->iStoredCode != iCode)
                ShowWarning(sErrorPrefix + std::to_string(iCode) + " not equal to " +
                            std::to_string(sGlyph->iStoredCode));
            for (const SGlyphStroke& sStroke : sGlyph->cStrokes)
                fnAdd(sStroke.bDraw ? kStrokeDraw : kStrokeMove, sStroke.iDx, sStroke.iDy, dScale);
        });
    return cStrokes;
}

} // namespace

std::vector<SLineTextDat> GenLineText(const std::string& sText, double dSize,
                                      const SPoint3& sDirection, const SPoint3& sUp,
                                      const SStrokeFont& cFont) {
    return GenStrokes(sText, dSize, sDirection, sUp, cFont, "GenLineText ERROR : ");
}

void GMESSAG(const std::string& sText, double dSize, const SPoint3& sDirection, const SPoint3& sUp,
             TByteStream& cStream, const SStrokeFont& cFont) {
    static constexpr std::uint8_t cPadding[8] = {};
    for (const SLineTextDat& sStroke :
         GenStrokes(sText, dSize, sDirection, sUp, cFont, "GMESSAG ADE ERROR : ")) {
        cStream.WriteBuffer(&sStroke.cPen, 1);
        WriteDouble(cStream, sStroke.dDx);
        WriteDouble(cStream, sStroke.dDy);
        WriteDouble(cStream, sStroke.dDz);
        cStream.WriteBuffer(cPadding, sizeof cPadding);
    }
    cStream.WriteBuffer(&kStrokeEnd, 1);
}

double GMESSAGWidth(double dSize, const std::string& sText, const SStrokeFont& cFont) {
    double dWidth = 0;
    WalkText(
        sText,
        [&](double dX, double /*dY*/, double dScale) { dWidth += dX * FontUnit(dSize, dScale); },
        [&](int iCode, double dScale) {
            dWidth += cFont.WidthOf(iCode) * FontUnit(dSize, dScale);
        });
    return dWidth;
}

SAxisTriad MakeAxisTriad(const SViewTransform& sView, bool bInCorner) {
    // Mapping remembers the last point, which belongs to the drawing, not to the overlay.
    SViewTransform sMap = sView;
    const SPoint2 sCorner{sView.sPageRect.dXMin + kCornerDistance * kAxisLengthMM,
                          sView.sPageRect.dYMin + kCornerDistance * kAxisLengthMM};
    SPoint3 sOrigin = sView.PageToModel(sCorner);
    const SPoint3 sSpan = sView.PageToModel({sCorner.x + kAxisLengthMM, sCorner.y}) - sOrigin;
    const double dLength = std::hypot(sSpan.x, sSpan.y, sSpan.z);
    if (!bInCorner)
        sOrigin = {};

    static const std::array<SPoint3, 3> cUnits{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    static const std::array<const char*, 3> cLetters{"X", "Y", "Z"};
    SAxisTriad sTriad;
    sTriad.iFontHeight = sView.PageLengthToPixelsY(kTriadFontHeightMM);
    for (std::size_t i = 0; i < cUnits.size(); ++i) {
        const SPoint3 sAxis = cUnits[i] * dLength;
        sTriad.cAxes[i] = {sMap.ModelToPixel(sOrigin, false),
                           sMap.ModelToPixel(sOrigin + sAxis, false), cLetters[i],
                           sMap.ModelToPixel(sOrigin + sAxis * kLetterDistance, false)};
    }
    return sTriad;
}

SPlotFont MakePlotFont(int iPixelHeight, double dAngleDegrees) {
    SPlotFont sFont;
    sFont.iCellHeight = iPixelHeight;
    sFont.iEscapement = static_cast<int>(std::lround(dAngleDegrees * 10));
    return sFont;
}
