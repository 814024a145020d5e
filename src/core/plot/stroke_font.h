// The single-stroke font of plot texts and engraved lettering: the three font tables (glyph
// index, advance widths, glyph data held as nibble pairs) and the decoding of one glyph into
// pen moves and draws on the font's integer grid.
//
// Glyph encoding, from the glyph's position in the data (counted in values):
//   the character code itself (a consistency check);
//   then commands until the value 255: 0 = one move follows, k (1..254) = k draws follow;
//   a coordinate is one value v <= 239, the step (v mod 15 - 7, v div 15 - 7), or a value
//   above 239 followed by a and b, the step (a - 127, b - 127).
// Steps are relative to the pen. A glyph starts where the previous one left the pen and
// leaves it at the start of the next character.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// One font unit is kFontUnit x size x scale millimetres; capitals are 21 units high.
inline constexpr double kFontUnit = 0.04;
inline constexpr int kFontCodeCount = 256;
inline constexpr int kGlyphEnd = 255;

// One pen step of a glyph, in font units.
struct SGlyphStroke {
    bool bDraw = false; // a draw (pen down) or a move (pen up)
    int iDx = 0;
    int iDy = 0;
};

struct SGlyph {
    int iStoredCode = 0; // the code recorded at the glyph's start
    std::vector<SGlyphStroke> cStrokes;
};

// A font as its three tables. Tables from elsewhere than the generated font (tests) may be
// short or inconsistent; no access reads outside them.
struct SStrokeFont {
    std::span<const std::int16_t> cIndex;        // per code: glyph position, 0 = no glyph
    std::span<const std::int16_t> cWidth;        // per code: advance in font units
    std::span<const std::uint8_t> cGlyphNibbles; // each value as its high and low 4 bits

    // Codes outside the index (below 0, above 255) have no glyph.
    bool HasGlyph(int iCode) const { return IndexOf(iCode) > 0; }
    int IndexOf(int iCode) const;
    // 0 for codes without a glyph.
    int WidthOf(int iCode) const;
    int ValueCount() const { return static_cast<int>(cGlyphNibbles.size() / 2); }
    // A position outside the data reads as kGlyphEnd, so a damaged glyph ends there.
    int ValueAt(int iPosition) const;
    // The glyph of a code, nullopt when it has none.
    std::optional<SGlyph> DecodeGlyph(int iCode) const;
};

// The font made by tools/make_stroke_font.py from the Hershey simplex Roman and Greek fonts
// and markers (stroke_font_data.cpp).
const SStrokeFont& StrokeFont();
