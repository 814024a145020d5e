/*
 * Turns the byte records of the two entity lists into calls on a sink. ReplayGLEntities steps
 * through the list: it takes the code, works out the payload size from FixedPayloadSize or
 * CountedItemSize, compares it with the bytes left, and only then lets TRecordPlayer read the
 * fields and call the sink. The player also turns model lengths into pixels and registers vertices
 * through the view. RecordSize applies the same size rules without playing anything, so both must
 * change together when a code is added. ReplayNonGLEntities is a separate loop for the text
 * records, whose length prefix counts bytes.
 */
#include "gl_entity_decoder.h"

#include "plot/record_bytes.h"
#include "util/platform.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <optional>

namespace {

// The sizes are 64-bit so that sums and products with a 32-bit count from a record are worked out
// in 64 bits too.
constexpr std::int64_t iCodeSize = 2;
constexpr std::int64_t iIntSize = 4;
constexpr std::int64_t iDoubleSize = 8;
constexpr std::int64_t iVertexSize = 3 * iDoubleSize;
constexpr std::int64_t iColourSize = 3 * iDoubleSize;

// Reads the fields of one record whose size has been checked against the bytes left, so no
// read below can pass the end of the list.
class TFieldReader {
public:
    explicit TFieldReader(const std::uint8_t* pStart) : p(pStart) {}

    // Each read moves the reader past its field, so calls must follow the order of the fields in
    // the record.
    std::int32_t Int() { return static_cast<std::int32_t>(TakeLittleEndian<std::uint32_t>(p)); }
    double Double() { return TakeDouble(p); }
    bool Flag() { return *p++ != 0; }
    GGLVertex Vertex() { return TakeVertex(p); }
    // The length must already be known to be non-negative and within the bytes left, as the cast
    // would turn a negative one into a huge size.
    std::string Text(std::int32_t iLength) {
        std::string sText(reinterpret_cast<const char*>(p), static_cast<std::size_t>(iLength));
        p += iLength;
        return sText;
    }

private:
    const std::uint8_t* p;
};

// Works on a temporary reader, so the caller's pointer stays where it is. Four bytes must be left.
std::int32_t PeekInt(const std::uint8_t* pStart) {
    return TFieldReader(pStart).Int();
}

// Joins the bytes as GLCode does, first letter low, whatever the byte order of the machine: "LW"
// gives 0x574C.
EGLCode PeekCode(const std::uint8_t* pStart) {
    return static_cast<EGLCode>(pStart[0] | pStart[1] << 8);
}

// The payload size of a record with a fixed layout; -1 for the counted ones and unknown codes.
std::int64_t FixedPayloadSize(EGLCode eCode) {
    switch (eCode) {
    case EGLCode::LineWidth:
    case EGLCode::PointSize:
        return iDoubleSize;
    case EGLCode::LineStyle:
    case EGLCode::FrontMode:
    case EGLCode::BackMode:
        return iIntSize;
    case EGLCode::Colour3:
        return iColourSize;
    case EGLCode::Colour4:
        return 4 * iDoubleSize;
    case EGLCode::ShadeFlat:
    case EGLCode::ShadeSmooth:
        // Zero is a real size here, a record of the code alone, which is why "no fixed size" has
        // to be -1.
        return 0;
    case EGLCode::Culling:
    case EGLCode::FrontFace:
        return 1;
    case EGLCode::Triangle:
        return 3 * iVertexSize;
    case EGLCode::NormalTriangle:
        return 6 * iVertexSize;
    case EGLCode::Line:
        return 2 * iVertexSize;
    // Text lands here and in the default of CountedItemSize as well, so a "TW" record in the GL
    // list counts as an unknown code.
    default:
        return -1;
    }
}

// The size of one item of a counted record; -1 for the other codes.
std::int64_t CountedItemSize(EGLCode eCode) {
    switch (eCode) {
    case EGLCode::Strip:
    case EGLCode::Points:
    case EGLCode::Polyline:
        return iVertexSize;
    case EGLCode::ColourStrip:
        return iVertexSize + iColourSize;
    case EGLCode::NormalStrip:
        return 2 * iVertexSize;
    case EGLCode::NormalColourStrip:
        return 2 * iVertexSize + iColourSize;
    default:
        return -1;
    }
}

// Both answers end the replay: without a known size there is no way to find where the next record
// starts. The two bytes go into the message as they are.
EReplayEnd AskAboutUnknownCode(const char* sListName, const std::uint8_t* pCode) {
    const std::string sText = std::string("Unknown code in ") + sListName + " entity list: " +
                              std::string(reinterpret_cast<const char*>(pCode), iCodeSize);
    return Platform().ShowMessage(EMsgKind::Error, EMsgButtons::OkCancel, "Fatal Error", sText) ==
                   EMsgAnswer::Cancel
               ? EReplayEnd::Cancelled
               : EReplayEnd::Skipped;
}

std::optional<EPolygonMode> PolygonModeOf(std::int32_t iMode) {
    switch (iMode) {
    case 0:
        return EPolygonMode::Fill;
    case 1:
        return EPolygonMode::Line;
    case 2:
        return EPolygonMode::Point;
    default:
        return std::nullopt;
    }
}

// Issues the effect of one record whose bytes are all there.
class TRecordPlayer {
public:
    TRecordPlayer(TGLEntitySink& cTarget, SViewTransform& cTransform, const SReplayOptions& sOpts)
        : cSink(cTarget), cView(cTransform), sOptions(sOpts) {}

    void SetDefaults() {
        // At least one pixel, even when the view is so small that 0.2 mm rounds to none.
        const double dPixels = std::max(1, cView.ModelLengthToPixels(0.2));
        cSink.SetLineWidth(dPixels);
        cSink.SetPointSize(dPixels);
        cSink.DisableLineStipple();
        cSink.SetColour(0, 0, 0, 1);
    }

    // The reader must stand on the first field after the count, if there is one. iCount is 0 for
    // records of fixed layout, so their cases must not use it.
    void Play(EGLCode eCode, TFieldReader cFields, std::int32_t iCount) {
        switch (eCode) {
        case EGLCode::LineWidth:
            cSink.SetLineWidth(std::max(1, cView.ModelLengthToPixels(cFields.Double())));
            break;
        case EGLCode::LineStyle:
            SetLineStyle(cFields.Int());
            break;
        case EGLCode::PointSize:
            SetPointSize(cFields.Double());
            break;
        case EGLCode::Colour3:
        case EGLCode::Colour4: {
            // Three colour components have the same layout as a vertex, so one read takes them
            // all.
            const GGLVertex sRgb = cFields.Vertex();
            // Only "C4" has a fourth double; reading one for "C3" would run into the next record.
            const double dAlpha = eCode == EGLCode::Colour4 ? cFields.Double() : 1.0;
            cSink.SetColour(sRgb.x, sRgb.y, sRgb.z, dAlpha);
            break;
        }
        case EGLCode::ShadeFlat:
        case EGLCode::ShadeSmooth:
            cSink.SetSmoothShading(eCode == EGLCode::ShadeSmooth);
            break;
        case EGLCode::Culling:
            cSink.SetCulling(cFields.Flag());
            break;
        case EGLCode::FrontFace:
            cSink.SetFrontFace(cFields.Flag());
            break;
        case EGLCode::FrontMode:
        case EGLCode::BackMode:
            // A mode outside 0 to 2 makes no call, so the sink keeps the mode it had.
            if (const auto eMode = PolygonModeOf(cFields.Int()))
                cSink.SetPolygonMode(
                    eCode == EGLCode::FrontMode ? EPolygonFace::Front : EPolygonFace::Back, *eMode);
            break;
        case EGLCode::Triangle:
            PlayVertices(EPrimitive::Triangles, cFields, 3, false, false);
            break;
        case EGLCode::NormalTriangle:
            PlayNormalTriangle(cFields);
            break;
        case EGLCode::Line:
            PlayLine(cFields);
            break;
        case EGLCode::Strip:
            PlayVertices(EPrimitive::TriangleStrip, cFields, iCount, false, false);
            break;
        case EGLCode::ColourStrip:
            PlayVertices(EPrimitive::TriangleStrip, cFields, iCount, false, true);
            break;
        case EGLCode::NormalStrip:
            PlayVertices(EPrimitive::TriangleStrip, cFields, iCount, true, false);
            break;
        case EGLCode::NormalColourStrip:
            PlayVertices(EPrimitive::TriangleStrip, cFields, iCount, true, true);
            break;
        case EGLCode::Points:
            PlayVertices(EPrimitive::Points, cFields, iCount, false, false);
            break;
        case EGLCode::Polyline:
            PlayVertices(EPrimitive::LineStrip, cFields, iCount, false, false);
            break;
        default:
            break; // only the codes above pass the size checks
        }
    }

private:
    void SetLineStyle(std::int32_t iStyle) {
        // Pattern 0 means solid. Otherwise, if 1.5 mm comes to 6 pixels, the factor is 6 with a
        // floor of 1, but 50 with the floor of sAppendReplay.
        const std::uint16_t iPattern = LineStipplePattern(iStyle);
        if (iPattern == 0)
            cSink.DisableLineStipple();
        else
            cSink.EnableLineStipple(
                std::max(sOptions.iMinStippleFactor, cView.ModelLengthToPixels(1.5)), iPattern);
    }

    // A positive size scales with the view; any other is a pixel count with its sign turned, so
    // the -2 that GLMarker records gives 2 pixels at every zoom.
    void SetPointSize(double dSize) {
        if (dSize > 0)
            cSink.SetPointSize(std::max(1, cView.ModelLengthToPixels(dSize)));
        else
            cSink.SetPointSize(std::fabs(dSize));
    }

    void AddVertex(const GGLVertex& sVertex) {
        if (sOptions.bRegisterExtents)
            cView.RegisterPoint(sVertex);
        cSink.AddVertex(sVertex);
    }

    // Items of a vertex, optionally followed by a normal and then a colour.
    void PlayVertices(EPrimitive ePrimitive, TFieldReader& cFields, std::int32_t iCount,
                      bool bNormals, bool bColours) {
        // An empty record sends nothing, not even an empty begin and end pair.
        if (iCount == 0)
            return;
        cSink.BeginPrimitive(ePrimitive);
        for (std::int32_t i = 0; i < iCount; ++i) {
            // The vertex lies first in the item but is sent last, because the normal and the
            // colour must be set before the vertex they belong to.
            const GGLVertex sVertex = cFields.Vertex();
            if (bNormals)
                cSink.SetNormal(cFields.Vertex());
            if (bColours) {
                const GGLVertex sRgb = cFields.Vertex();
                cSink.SetColour(sRgb.x, sRgb.y, sRgb.z, 1.0);
            }
            AddVertex(sVertex);
        }
        cSink.EndPrimitive();
    }

    void PlayLine(TFieldReader& cFields) {
        // Read in a statement of its own: C++ leaves the order of evaluating arguments open, so
        // two reads inside one call could swap the ends.
        const GGLVertex sFrom = cFields.Vertex();
        ReplayLine(sFrom, cFields.Vertex(), cSink, cView, sOptions);
    }

    // "Tn" keeps its three normals after the three vertices.
    void PlayNormalTriangle(TFieldReader& cFields) {
        // The vertices are held back because each must follow its normal, and the normals only
        // start after all three vertices, 72 bytes into the payload.
        GGLVertex aVertices[3];
        for (GGLVertex& sVertex : aVertices)
            sVertex = cFields.Vertex();
        cSink.BeginPrimitive(EPrimitive::Triangles);
        for (const GGLVertex& sVertex : aVertices) {
            cSink.SetNormal(cFields.Vertex());
            AddVertex(sVertex);
        }
        cSink.EndPrimitive();
    }

    // Borrowed, not owned: the sink, the view and the options must outlive the player.
    TGLEntitySink& cSink;
    SViewTransform& cView;
    const SReplayOptions& sOptions;
};

} // namespace

// Built from the primitive calls, so a sink that does not override it still receives its lines.
void TGLEntitySink::AddLine(const GGLVertex& sFrom, const GGLVertex& sTo) {
    BeginPrimitive(EPrimitive::Lines);
    AddVertex(sFrom);
    AddVertex(sTo);
    EndPrimitive();
}

std::uint16_t LineStipplePattern(int iStyle) {
    // Read from the lowest bit, 0x1111 is 1 on and 3 off, 0x3333 is 2 on and 2 off, and 0x2727 is
    // 3 on, 2 off, 1 on, 2 off. 0x2777 is 3 on and 1 off twice, then 3 on, 2 off, 1 on, 2 off.
    switch (iStyle) {
    case 1:
        return 0x1111;
    case 2:
        return 0x3333;
    case 3:
        return 0x2727;
    case 4:
        return 0x2777;
    default:
        return 0;
    }
}

std::int64_t RecordSize(std::span<const std::uint8_t> cRecords) {
    // Signed, so that fewer than two bytes give a negative number instead of wrapping round.
    const auto iLeft = static_cast<std::int64_t>(cRecords.size()) - iCodeSize;
    if (iLeft < 0)
        return -1;
    const EGLCode eCode = PeekCode(cRecords.data());
    std::int64_t iSize = FixedPayloadSize(eCode);
    if (iSize < 0) {
        const std::int64_t iItemSize = CountedItemSize(eCode);
        if (iItemSize < 0 || iLeft < iIntSize)
            return -1;
        const std::int32_t iCount = PeekInt(cRecords.data() + iCodeSize);
        if (iCount < 0)
            return -1;
        // A "PL" record of 2 vertices has 4 + 2 * 24 = 52 bytes here and 54 with its code. Even
        // the largest count times 72 bytes fits in 64 bits.
        iSize = iIntSize + iCount * iItemSize;
    }
    return iSize > iLeft ? -1 : iCodeSize + iSize;
}

void ReplayLine(const GGLVertex& sFrom, const GGLVertex& sTo, TGLEntitySink& cSink,
                SViewTransform& cView, const SReplayOptions& sOptions) {
    // Registered here and not through the player's AddVertex, since the sink takes the line as a
    // whole.
    if (sOptions.bRegisterExtents) {
        cView.RegisterPoint(sFrom);
        cView.RegisterPoint(sTo);
    }
    cSink.AddLine(sFrom, sTo);
}

EReplayEnd ReplayGLEntities(std::span<const std::uint8_t> cRecords, TGLEntitySink& cSink,
                            SViewTransform& cView, const SReplayOptions& sOptions) {
    TRecordPlayer cPlayer(cSink, cView, sOptions);
    if (sOptions.bStartFromDefaults)
        cPlayer.SetDefaults();
    const std::uint8_t* p = cRecords.data();
    std::int64_t iLeft = static_cast<std::int64_t>(cRecords.size());
    while (iLeft >= iCodeSize) {
        const auto eCode = PeekCode(p);
        const std::uint8_t* pPayload = p + iCodeSize;
        // From here iLeft counts the bytes after the code, while p stays on the code for the
        // message about an unknown one.
        iLeft -= iCodeSize;
        std::int64_t iSize = FixedPayloadSize(eCode);
        std::int32_t iCount = 0;
        if (iSize < 0) {
            const std::int64_t iItemSize = CountedItemSize(eCode);
            if (iItemSize < 0)
                return AskAboutUnknownCode("GL", p);
            if (iLeft < iIntSize)
                break;
            iCount = PeekInt(pPayload);
            if (iCount < 0)
                break; // a damaged count: nothing after it can be trusted
            iSize = iIntSize + iCount * iItemSize;
            pPayload += iIntSize;
        }
        // Must come before Play, because the field reader checks no bounds itself.
        if (iSize > iLeft)
            break;
        cPlayer.Play(eCode, TFieldReader(pPayload), iCount);
        // The code was already taken off iLeft, so only p moves by it here. For counted records
        // iSize includes the four bytes of the count.
        p += iCodeSize + iSize;
        iLeft -= iSize;
    }
    return EReplayEnd::EndOfList;
}

EReplayEnd ReplayNonGLEntities(std::span<const std::uint8_t> cRecords, TNonGLEntitySink& cSink) {
    // After the text: position, height, angle and three colour components.
    constexpr std::int64_t iTailSize = iVertexSize + 2 * iDoubleSize + iColourSize;
    const std::uint8_t* p = cRecords.data();
    std::int64_t iLeft = static_cast<std::int64_t>(cRecords.size());
    while (iLeft >= iCodeSize) {
        if (PeekCode(p) != EGLCode::Text)
            return AskAboutUnknownCode("Non-GL", p);
        if (iLeft < iCodeSize + iIntSize)
            break;
        const std::int32_t iLength = PeekInt(p + iCodeSize);
        // A text of 5 bytes makes 2 + 4 + 5 + 64 = 75. Unlike in the GL loop the code is included,
        // so p and iLeft both move by the whole size.
        const std::int64_t iSize = iCodeSize + iIntSize + iLength + iTailSize;
        if (iLength < 0 || iSize > iLeft)
            break;
        TFieldReader cFields(p + iCodeSize + iIntSize);
        STextEntity sText;
        sText.sText = cFields.Text(iLength);
        sText.sPosition = cFields.Vertex();
        sText.dHeight = cFields.Double();
        sText.dAngle = cFields.Double();
        // These reads follow the record's order of green, red, blue; sorting them into the usual
        // order would swap the channels.
        sText.dGreen = cFields.Double();
        sText.dRed = cFields.Double();
        sText.dBlue = cFields.Double();
        cSink.DrawText(sText);
        p += iSize;
        iLeft -= iSize;
    }
    return EReplayEnd::EndOfList;
}
