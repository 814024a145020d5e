// The record format of the two entity lists and the one decoder that replays them. Every record
// becomes calls on a sink: the OpenGL renderer, the SVG writer and the tests each implement one,
// so the bytes are interpreted in this one place.
//
// GL entity list: records follow each other without padding, each a two-letter ASCII code and
// its payload: little-endian 32-bit integers, IEEE doubles, one-byte flags and vertices of three
// doubles. Non-GL entity list: "TW" texts only.
#pragma once

#include "plot/geometry.h"
#include "plot/view_transform.h"

#include <cstdint>
#include <span>
#include <string>

// One vertex of a record: x, y, z in model millimetres (24 bytes in a record).
using GGLVertex = SPoint3;

// ---- Record codes ----

// The code's two letters as they lie in the list, the first in the low byte.
constexpr std::uint16_t GLCode(const char (&sLetters)[3]) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(sLetters[0]) |
                                      static_cast<std::uint8_t>(sLetters[1]) << 8);
}

enum class EGLCode : std::uint16_t {
    LineWidth = GLCode("LW"),         // width: double (model mm)
    LineStyle = GLCode("LS"),         // style: integer
    PointSize = GLCode("PS"),         // size: double (model mm; <= 0: -pixels)
    Colour3 = GLCode("C3"),           // r, g, b: 3 doubles
    Colour4 = GLCode("C4"),           // r, g, b, a: 4 doubles
    ShadeFlat = GLCode("SF"),         // none
    ShadeSmooth = GLCode("SS"),       // none
    Culling = GLCode("CU"),           // flag
    FrontFace = GLCode("FF"),         // flag: counter-clockwise
    FrontMode = GLCode("FM"),         // integer: 0 fill, 1 lines, 2 points
    BackMode = GLCode("BM"),          // integer, as FrontMode
    Triangle = GLCode("TR"),          // 3 vertices
    NormalTriangle = GLCode("Tn"),    // 3 vertices, then 3 normals
    Strip = GLCode("TS"),             // count n; n vertices
    ColourStrip = GLCode("TC"),       // count n; n x (vertex, r, g, b)
    NormalStrip = GLCode("TN"),       // count n; n x (vertex, normal)
    NormalColourStrip = GLCode("TA"), // count n; n x (vertex, normal, r, g, b)
    Points = GLCode("PT"),            // count n; n vertices
    Line = GLCode("LI"),              // 2 vertices
    Polyline = GLCode("PL"),          // count n; n vertices
    Text = GLCode("TW"),              // Non-GL list only, see STextEntity
};

// ---- Line styles ----

// The 16-bit stipple pattern (least significant bit first) of styles 1 to 4; 0 for style 0 and
// for any other value, which draw solid.
std::uint16_t LineStipplePattern(int iStyle);

// ---- Sinks ----

enum class EPrimitive { Lines, LineStrip, Points, Triangles, TriangleStrip };
enum class EPolygonFace { Front, Back };
enum class EPolygonMode { Fill, Line, Point };

// What a GL entity list asks of a renderer, in OpenGL's terms. Lengths arrive in pixels.
class TGLEntitySink {
public:
    virtual ~TGLEntitySink() = default;

    virtual void BeginPrimitive(EPrimitive ePrimitive) = 0;
    // Sets the normal of the vertices that follow.
    virtual void SetNormal(const GGLVertex& sNormal) = 0;
    virtual void AddVertex(const GGLVertex& sVertex) = 0;
    virtual void EndPrimitive() = 0;
    // One line segment, the primitive of two vertices; a renderer may take it in one call, as
    // most of a tool path's records are single segments.
    virtual void AddLine(const GGLVertex& sFrom, const GGLVertex& sTo);

    // "C3" arrives with alpha 1, as OpenGL's three-component colour sets it.
    virtual void SetColour(double dRed, double dGreen, double dBlue, double dAlpha) = 0;
    virtual void SetLineWidth(double dPixels) = 0;
    virtual void EnableLineStipple(int iFactor, std::uint16_t iPattern) = 0;
    virtual void DisableLineStipple() = 0;
    virtual void SetPointSize(double dPixels) = 0;
    virtual void SetSmoothShading(bool bSmooth) = 0;
    virtual void SetCulling(bool bOn) = 0;
    virtual void SetFrontFace(bool bCounterClockwise) = 0;
    virtual void SetPolygonMode(EPolygonFace eFace, EPolygonMode eMode) = 0;
};

// A sink that draws nothing, for a regeneration that is wanted only for its extents; a sink
// that takes only some of the calls starts from it.
class TNullGLEntitySink : public TGLEntitySink {
public:
    void BeginPrimitive(EPrimitive) override {}
    void SetNormal(const GGLVertex&) override {}
    void AddVertex(const GGLVertex&) override {}
    void EndPrimitive() override {}
    void SetColour(double, double, double, double) override {}
    void SetLineWidth(double) override {}
    void EnableLineStipple(int, std::uint16_t) override {}
    void DisableLineStipple() override {}
    void SetPointSize(double) override {}
    void SetSmoothShading(bool) override {}
    void SetCulling(bool) override {}
    void SetFrontFace(bool) override {}
    void SetPolygonMode(EPolygonFace, EPolygonMode) override {}
};

// One "TW" record: the text, its point, height (model mm), angle (degrees, counter-clockwise)
// and colour. The record stores the colour as green, red, blue; here it is in the usual order.
struct STextEntity {
    std::string sText;
    GGLVertex sPosition;
    double dHeight = 0;
    double dAngle = 0;
    double dRed = 0;
    double dGreen = 0;
    double dBlue = 0;
};

class TNonGLEntitySink {
public:
    virtual ~TNonGLEntitySink() = default;
    virtual void DrawText(const STextEntity& sText) = 0;
};

// ---- Replay ----

struct SReplayOptions {
    // Line width and point size of 0.2 mm, stippling off and black before the first record,
    // as a regeneration starts.
    bool bStartFromDefaults = false;
    // Every vertex (not the normals) widens the extents of the view transform.
    bool bRegisterExtents = false;
    // Floor of the stipple repeat factor, which is the pixel length of 1.5 mm.
    int iMinStippleFactor = 1;
};

// A regeneration of the whole list.
inline constexpr SReplayOptions sRegenReplay{true, true, 1};
// The same without widening the extents again: a picture of what a regeneration compiled.
inline constexpr SReplayOptions sRedrawReplay{true, false, 1};
// A batch of records as the drawing operations appended them.
inline constexpr SReplayOptions sAppendReplay{false, false, 50};

enum class EReplayEnd {
    EndOfList, // the last record was replayed, or the list ended in a damaged record
    Skipped,   // an unknown code; the user chose OK and the rest of the list was skipped
    Cancelled, // an unknown code; the user chose Cancel, which closes the plot window
};

// Replays the records in cRecords (which starts on a record). Model lengths become pixels and
// vertices are registered through cView. An unknown code asks the user, in a box titled
// "Fatal Error" with OK and Cancel, "Unknown code in GL entity list: " and its two letters. A
// record cut short by the end of the bytes is not drawn at all.
EReplayEnd ReplayGLEntities(std::span<const std::uint8_t> cRecords, TGLEntitySink& cSink,
                            SViewTransform& cView, const SReplayOptions& sOptions);

// The size of the whole record cRecords starts with; -1 for an unknown code, a damaged count or
// a record cut short.
std::int64_t RecordSize(std::span<const std::uint8_t> cRecords);

// What an "LI" record from sFrom to sTo does on a replay.
void ReplayLine(const GGLVertex& sFrom, const GGLVertex& sTo, TGLEntitySink& cSink,
                SViewTransform& cView, const SReplayOptions& sOptions);

// The same for "TW" records, with "Unknown code in Non-GL entity list: ".
EReplayEnd ReplayNonGLEntities(std::span<const std::uint8_t> cRecords, TNonGLEntitySink& cSink);
