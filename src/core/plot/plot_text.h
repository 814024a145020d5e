// Plot texts and engraved lettering as strokes of the stroke font, the width of a text for
// justification, the axis triad of the plot overlay and the font of painted plot texts.
//
// Escapes inside a text: "$$" draws "$"; "$D" lowers the following characters as a
// subscript and "$U" raises them as a superscript, each at 0.7 of the size in force; "$N"
// returns to full size on the baseline and ends Greek; "$G" turns the letters A..Z and a..z
// into Greek capitals and small letters. The letter of an escape may be small. A "$" before
// any other character, or at the end, is drawn as itself.
//
// Directions: d is the writing direction and u the up direction of the characters, unit
// vectors in model space; a step of (x, y) font units becomes (x d + y u) times the unit.
#pragma once

#include "plot/geometry.h"
#include "plot/stroke_font.h"
#include "plot/view_transform.h"
#include "util/byte_stream.h"

#include <array>
#include <string>
#include <vector>

// ---- Strokes ----

// One stroke of a text: the pen's displacement in model millimetres, with the pen up or down.
struct SLineTextDat {
    double dDx = 0;
    double dDy = 0;
    double dDz = 0;
    char cPen = 'M'; // 'M' move, 'D' draw
};

// The strokes of a text of letter size dSize (capitals are 0.84 x size high). Characters
// without a glyph are skipped. A glyph whose stored code differs from its character shows
// "GenLineText ERROR : " c " not equal to " stored and is drawn anyway.
std::vector<SLineTextDat> GenLineText(const std::string& sText, double dSize,
                                      const SPoint3& sDirection, const SPoint3& sUp,
                                      const SStrokeFont& cFont = StrokeFont());

// GMESSAG stroke records: a code byte, then dx, dy, dz as doubles and 8 zero bytes.
inline constexpr int kStrokeRecordSize = 33;
inline constexpr char kStrokeMove = 'M';
inline constexpr char kStrokeDraw = 'D';
inline constexpr char kStrokeEnd = 'E'; // one byte, nothing after it

// Appends the strokes of GenLineText as records at the stream's position, then the end
// record. The consistency warning reads "GMESSAG ADE ERROR : ".
void GMESSAG(const std::string& sText, double dSize, const SPoint3& sDirection, const SPoint3& sUp,
             TByteStream& cStream, const SStrokeFont& cFont = StrokeFont());

// The advance of a text along the writing direction in millimetres, from the width table.
double GMESSAGWidth(double dSize, const std::string& sText,
                    const SStrokeFont& cFont = StrokeFont());

// ---- Axis triad ----

// The triad's axes cover this many page millimetres whatever the zoom.
inline constexpr double kAxisLengthMM = 20;

// One axis in device pixels: its line, and its letter ("X", "Y" or "Z") whose top-left corner
// stands a tenth of the axis length beyond the end.
struct SAxisLine {
    SPixel sFrom;
    SPixel sTo;
    std::string sLetter;
    SPixel sLetterTopLeft;
};

// What the overlay paints, all in black with a solid pen: the axes x, y, z in this order and
// the letters in a font of iFontHeight pixels (10 page mm).
struct SAxisTriad {
    std::array<SAxisLine, 3> cAxes;
    int iFontHeight = 0;
};

// The triad for a view: near the lower-left corner of the page with bInCorner, at the model
// origin without. The transform is not changed (its last mapped point stays).
SAxisTriad MakeAxisTriad(const SViewTransform& sView, bool bInCorner);

// ---- Painted text font ----

// The font of texts painted on the canvas: face "Arial", normal weight, TrueType outlines.
struct SPlotFont {
    std::string sFace = "Arial";
    int iCellHeight = 0; // pixels
    int iEscapement = 0; // tenths of a degree, counter-clockwise
};

SPlotFont MakePlotFont(int iPixelHeight, double dAngleDegrees);
