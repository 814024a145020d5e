// Engraved lettering: lines of text cut with a pointed tool along the strokes of the stroke
// font, each line with its own reference point, angle, size, justification, heights, tool and
// spindle speed. Every stroke is a straight cut at the cutting depth, every pen-up a lift to the
// traverse height and a rapid; the code goes through the engine like any other generator's.
//
// Settings file (.ncg) and entity record, little-endian, no padding:
//   the magic "NCEngrave Version 001" and one zero byte (22 bytes, no count);
//   the label, entity record only: int32 length n, n characters, no terminator;
//   the line count (int32); per line: the text length n (int32), n characters and a zero byte,
//   XRef, YRef, BRef, Angle, Size (doubles), Justification (int32), ZCutting, ZTraverse
//   (doubles), Tool, SpindleSpeed, Number (int32): n + 77 bytes.
// A file is outside input: no count or length is trusted beyond the bytes left, a text longer
// than the text box takes is cut, and a justification outside the three kinds reads as left.
#pragma once

#include "cam/cam_entity.h"
#include "plot/geometry.h"
#include "plot/plot_text.h"
#include "plot/stock_drawing.h"
#include "util/byte_stream.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class TACheckAndOutput;
class TGLPlot;

// ---- One line of text ----

enum EJustification : std::int32_t { kJustifyLeft = 0, kJustifyRight = 1, kJustifyCentred = 2 };

struct EngraveLine {
    std::string Text; // escapes of the stroke font allowed
    double XRef = 0;  // reference point, mm
    double YRef = 0;
    double BRef = 0;    // stored and shown, never programmed
    double Angle = 0;   // writing direction from the X axis, degrees, counter-clockwise
    double Size = 10.0; // capital letters are 0.84 x size high
    std::int32_t Justification = kJustifyLeft; // about the reference point
    double ZCutting = -0.5;
    double ZTraverse = 10.0;
    std::int32_t Tool = 0; // 0 keeps the tool in the spindle
    std::int32_t SpindleSpeed = 2000;
    std::int32_t Number = 0; // the line's position when it was added

    bool operator==(const EngraveLine&) const = default;
};

inline constexpr const char* kEngraveMagic = "NCEngrave Version 001";
inline constexpr int kEngraveMagicBytes = 22;
inline constexpr int kEngraveCapacity = 500;
inline constexpr std::size_t kLongestEngraveText = 167;
inline constexpr const char* kEngraveFilter =
    "Engrave settings file (*.ncg)|*.NCG|All files (*.*)|*.*";
// Successive lines stack this many sizes apart, across the writing direction.
inline constexpr double kLineSpacing = 1.2;

// ---- Layout ----

// Where a line's strokes start, and the strokes themselves as GMESSAG records.
struct SEngraveLayout {
    SPoint2 sStart;
    TMemoryStream cStrokes;
};
SEngraveLayout LayOutLine(const EngraveLine& sLine);

// Replays stroke records from the stream's start to the end record, handing each move and draw
// on; another code shows "Error in DrawLineText" with it, and the replay goes on.
void ReplayStrokes(TMemoryStream& cStrokes,
                   const std::function<void(const SLineTextDat&)>& fnStroke);

// ---- The engraving ----

enum class EEngraveRead { Whole, UnknownVersion, Damaged };

class TCAMEngraving {
public:
    static constexpr int kTypeCode = 5; // in kCAMEntityTypes
    static constexpr const char* kClass = kCAMEntityTypes[kTypeCode].pClass;
    // More output than this is refused: no controller takes such a program.
    static constexpr std::int64_t kMostLines = 1000000;

    // ---- Lines (numbered from 1) ----

    int Count() const { return static_cast<int>(cLines.size()); }
    bool HasLine(int iNumber) const { return iNumber >= 1 && iNumber <= Count(); }
    // The line of that number, or the defaults line outside 1..Count.
    const EngraveLine& LineOrDefaults(int iNumber) const;
    EngraveLine& Line(int iNumber) { return cLines.at(static_cast<std::size_t>(iNumber - 1)); }
    // A line with the settings of the last one (of the defaults when there is none), empty text,
    // one line spacing further across the writing direction. At capacity a beep and the box
    // "This version only allows 500 lines." and false.
    bool AddLine();
    void DeleteLine(int iNumber);
    // Exchanges two lines within 1..Count; nothing otherwise.
    void SwapLines(int iNumber, int iOther);
    void RemoveAllLines() { cLines.clear(); }

    // ---- File and record ----

    void WriteLines(TByteStream& cStream, bool bWithLabel) const;
    // Removes the lines, then reads the stream from its position. An unknown magic shows
    // "Unknown input file version" and reads nothing; a stream that ends early keeps the lines
    // read whole and says how many of how many those are. The modified flag is cleared.
    EEngraveRead ReadLines(TByteStream& cStream, bool bWithLabel);
    // The entity record, with the label, for the dialog protocol.
    bool WriteToStream(TByteStream& cStream);
    // False only for an unknown magic.
    bool ReadFromStream(TByteStream& cStream);

    // ---- Settings ----

    // In this order, the first refusal shown in a box when bShow: no line with text; tool 0
    // mixed with magazine tools; per line with text a size not above 0, an angle beyond 360
    // degrees either way, a value that is not a number; more output than kMostLines.
    bool CheckSettings(int& iErrorCount, int& iWarningCount, bool bShow);
    // The header's safe Z becomes the clear height; a new entity starts without a label.
    void TakeOverrides(const SManagerValues& sValues) { dClearHeight = sValues.dSafeZ; }
    void TakeNewDefaults(const SManagerValues& sValues) {
        EntityName.clear();
        TakeOverrides(sValues);
    }

    // ---- Generation ----

    // The lettering into the engine: up to the clear height, per line with text its block
    // number and a rapid to its start (with tool and spindle speed where they change), its
    // strokes, and back up to the clear height.
    bool GenerateCode(TACheckAndOutput& cEngine, int& iLine, int& iErrorCount);
    // "Apply" of the main window's command: refused with "Program error in
    // TEngraveFrm::ApplyClick" without an engine, or by the settings check; otherwise the
    // code from the start line count on, then the stock into pStockPlot when it is displayed.
    bool ApplyClick(TACheckAndOutput* pEngine, TGLPlot* pStockPlot);
    // Lines the generation writes; counting stops just above kMostLines.
    std::int64_t OutputLines() const;
    // The lettering drawn at the cutting depth of each line, then the stock when displayed.
    void Preview(TGLPlot& cPlot) const;

    std::vector<EngraveLine> cLines;
    EngraveLine sDefaults;
    bool bModified = false;
    std::string EntityName; // the label, entity use only
    // Handed over by the main window (and the clear height by the entity manager too).
    int iStartLineCount = 0;
    double dClearHeight = 300.0;
    std::optional<SStockSettings> sDisplayStock; // none when the stock is not displayed
};
