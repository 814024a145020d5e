#include "plot/stroke_font.h"

namespace {

constexpr int kLastShortStep = 239;
constexpr int kStepOffset = 7;
constexpr int kStepBase = 15;
constexpr int kLongStepOffset = 127;

// Reads the values of one glyph in order and fails at the end of the data, so that a glyph
// cut short ends instead of reading past the table.
class TGlyphReader {
public:
    TGlyphReader(const SStrokeFont& cFont, int iPosition) : cFont(cFont), iPos(iPosition) {}

    bool Next(int& iValue) {
        if (iPos < 0 || iPos >= cFont.ValueCount())
            return false;
        iValue = cFont.ValueAt(iPos++);
        return true;
    }

    bool NextStep(int& iDx, int& iDy) {
        int iValue = 0;
        if (!Next(iValue))
            return false;
        if (iValue <= kLastShortStep) {
            iDx = iValue % kStepBase - kStepOffset;
            iDy = iValue / kStepBase - kStepOffset;
            return true;
        }
        int iA = 0;
        int iB = 0;
        if (!Next(iA) || !Next(iB))
            return false;
        iDx = iA - kLongStepOffset;
        iDy = iB - kLongStepOffset;
        return true;
    }

private:
    const SStrokeFont& cFont;
    int iPos;
};

} // namespace

int SStrokeFont::IndexOf(int iCode) const {
    if (iCode < 0 || iCode >= static_cast<int>(cIndex.size()))
        return 0;
    return cIndex[static_cast<std::size_t>(iCode)];
}

int SStrokeFont::WidthOf(int iCode) const {
    if (!HasGlyph(iCode) || iCode >= static_cast<int>(cWidth.size()))
        return 0;
    return cWidth[static_cast<std::size_t>(iCode)];
}

int SStrokeFont::ValueAt(int iPosition) const {
    if (iPosition < 0 || iPosition >= ValueCount())
        return kGlyphEnd;
    const auto iFirst = static_cast<std::size_t>(iPosition) * 2;
    return (cGlyphNibbles[iFirst] & 15) * 16 + (cGlyphNibbles[iFirst + 1] & 15);
}

std::optional<SGlyph> SStrokeFont::DecodeGlyph(int iCode) const {
    if (!HasGlyph(iCode))
        return std::nullopt;
    TGlyphReader cReader(*this, IndexOf(iCode));
    SGlyph sGlyph;
    if (!cReader.Next(sGlyph.iStoredCode))
        return std::nullopt;
    int iCommand = 0;
    while (cReader.Next(iCommand) && iCommand != kGlyphEnd) {
        const bool bDraw = iCommand != 0;
        const int iSteps = bDraw ? iCommand : 1;
        for (int i = 0; i < iSteps; ++i) {
            SGlyphStroke sStroke{bDraw, 0, 0};
            if (!cReader.NextStep(sStroke.iDx, sStroke.iDy))
                return sGlyph;
            sGlyph.cStrokes.push_back(sStroke);
        }
    }
    return sGlyph;
}
