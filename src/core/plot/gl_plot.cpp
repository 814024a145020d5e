#include "gl_plot.h"

#include "plot/geometry.h"
#include "plot/plot_text.h"
#include "plot/record_bytes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string_view>

namespace {

// A label can carry a whole comment, and a comment may be megabytes long; its strokes would
// fill the memory. No real label comes near this length.
constexpr std::size_t kLongestText = 200;
constexpr std::string_view kCutMark = "...";

// ---- Colours ----

constexpr std::array<SColourRGB, 16> cColourTable{{
    {0, 0, 0},       // black
    {0, 0, 1},       // blue
    {0, 1, 0},       // green
    {0, 1, 1},       // cyan
    {1, 0, 0},       // red
    {0.5, 0, 0.5},   // purple
    {0.5, 0, 0},     // dark red
    {1, 1, 1},       // white
    {0.5, 0.5, 0.5}, // grey
    {0.5, 0.5, 0},   // olive
    {0, 1, 0},       // green, as 2
    {1, 1, 0},       // yellow
    {1, 0, 1},       // magenta
    {0, 0, 0.5},     // navy
    {0, 0.5, 0.5},   // teal
    {0.7, 0.7, 0.7}, // light grey
}};

// ---- Markers ----

// Pen 0 starts a new polyline at (dx, dy), pen 1 continues it there; one unit is half the size.
struct SMarkerStep {
    int iPen;
    int iDx;
    int iDy;
};

struct SMarkerShape {
    int iSteps;
    std::array<SMarkerStep, 6> aSteps;
};

constexpr std::array<SMarkerShape, 7> cMarkerShapes{{
    {5, {{{0, 1, 0}, {1, -1, 0}, {0, 0, -1}, {1, 0, 1}, {0, 0, 0}}}},              // plus
    {5, {{{0, 1, 1}, {1, -1, -1}, {0, 1, -1}, {1, -1, 1}, {0, 0, 0}}}},            // cross
    {6, {{{0, 0, 1}, {1, 0, 0}, {1, 1, -1}, {0, -1, -1}, {1, 0, 0}, {0, 0, 0}}}},  // legs
    {6, {{{0, 0, -1}, {1, -1, 1}, {1, 1, 1}, {1, 0, -1}, {1, 0, 0}, {0, 0, 0}}}},  // triangle
    {6, {{{0, 0, -1}, {1, -1, 0}, {1, 0, 1}, {1, 1, 0}, {1, 0, -1}, {1, 0, 0}}}},  // diamond
    {6, {{{0, 1, 1}, {1, -1, 1}, {1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, 0, 0}}}}, // square
    {6, {{{0, 0, -1}, {1, 0, 0}, {1, 1, 1}, {0, -1, 1}, {1, 0, 0}, {0, 0, 0}}}},   // Y
}};

// Types above 7 repeat the shapes; the modulo is taken downwards so that a negative type
// cannot select anything outside them either.
const SMarkerShape& MarkerShape(int iType) {
    const int iShapes = static_cast<int>(cMarkerShapes.size());
    const int iIndex = ((iType - 1) % iShapes + iShapes) % iShapes;
    return cMarkerShapes[static_cast<std::size_t>(iIndex)];
}

// ---- Arcs ----

// The (u, v, n) frames of the arc planes XY, YZ, XZ and ZX, from their normals.
const std::array<SPlaneFrame, 4>& ArcPlaneFrames() {
    static const std::array<SPlaneFrame, 4> cFrames{
        MakePlaneFrame({0, 0, 1}), MakePlaneFrame({1, 0, 0}), MakePlaneFrame({0, -1, 0}),
        MakePlaneFrame({0, 1, 0})};
    return cFrames;
}

// Two segments per whole degree of sweep, at least one. The tolerance keeps a sweep of whole
// degrees whole when its angles come out a rounding error short.
int ArcSegmentCount(const SArcCentre& sArc) {
    const double dDegrees = std::fabs(sArc.dA2 - sArc.dA1) * 180 / std::numbers::pi;
    return std::max(1, 2 * static_cast<int>(dDegrees + 1e-6));
}

// ---- Text ----

struct STextAxes {
    SPoint3 sDirection;
    SPoint3 sUp;
};

// The writing and up directions of a text plane turned by the angle; an unknown plane writes
// in XY.
STextAxes TextAxes(int iPlane, double dAngleDegrees) {
    const double c = std::cos(dAngleDegrees * std::numbers::pi / 180);
    const double s = std::sin(dAngleDegrees * std::numbers::pi / 180);
    switch (iPlane) {
    case 1:
        return {{0, c, s}, {0, -s, c}};
    case 2:
        return {{c, 0, s}, {-s, 0, c}};
    case 3:
        return {{s, 0, c}, {c, 0, -s}};
    default:
        return {{c, s, 0}, {-s, c, 0}};
    }
}

} // namespace

SColourRGB ColourOfIndex(int iIndex) {
    if (iIndex < 0 || iIndex >= static_cast<int>(cColourTable.size()))
        return {};
    return cColourTable[static_cast<std::size_t>(iIndex)];
}

// ---- Drawing operations ----

void TGLPlot::GLClear() {
    EmptyEntityLists();
    cPolyline.clear();
    sPosition = {};
    dPlaneHeight = 0;
    iLineStyle = 0;
    cView.ResetExtents();
    dDepthFactor = 1.0;
    iSourceLine = 0;
    if (pHost)
        pHost->ResetContext();
}

void TGLPlot::ReleaseUnusedMemory() {
    cGLEntities.ReleaseUnused();
    cNonGLEntities.ReleaseUnused();
    // Growth leaves up to twice the marks; more than that is left from a bigger plot.
    if (cLineMarks.capacity() > 2 * cLineMarks.size())
        cLineMarks.shrink_to_fit();
}

void TGLPlot::GLMove(double dX, double dY, double dZ) {
    sPosition = {dX, dY, dZ};
}

void TGLPlot::GLDraw(double dX, double dY, double dZ) {
    const GGLVertex sEnd{dX, dY, dZ};
    AppendLine(sPosition, sEnd);
    sPosition = sEnd;
}

void TGLPlot::GLDrawArc(const SChordArc& sArc) {
    if (sArc.iChords < 1)
        return;
    StartRecord();
    const GGLVertex sEnd = ChordArcEnd(sArc);
    // Each record's start is the one before's end: registering the pen and then the points in
    // turn is what registering both ends of every record comes to. Most arcs lie well inside
    // what was drawn before, where their points would widen nothing: only the end, the last
    // point mapped, is registered then, and the others are not worked out at all.
    if (!RegisterHeldArc(cView, sArc, sPosition, sEnd)) {
        ChordArcVertices(sArc, cArcPlanePoints, cArcPoints);
        cView.RegisterPoints(cArcPoints);
    }
    cGLEntities.AppendArc(sPosition, sArc, sEnd);
    iRecordedEnd = cGLEntities.Size();
    sPosition = sEnd;
}

void TGLPlot::GLDrawRel(double dDx, double dDy, double dDz) {
    GLDraw(sPosition.x + dDx, sPosition.y + dDy, sPosition.z + dDz);
}

void TGLPlot::GLMoveRel(double dDx, double dDy, double dDz) {
    sPosition = sPosition + GGLVertex{dDx, dDy, dDz};
}

void TGLPlot::GLLine(double dX1, double dY1, double dZ1, double dX2, double dY2, double dZ2) {
    AppendLine({dX1, dY1, dZ1}, {dX2, dY2, dZ2});
}

void TGLPlot::GLArc(double dX, double dY, double dZ, double dRadius, int iPlane, bool bClockwise) {
    const GGLVertex sEnd{dX, dY, dZ};
    if (iPlane >= 0 && iPlane < static_cast<int>(ArcPlaneFrames().size())) {
        const SPlaneFrame& sFrame = ArcPlaneFrames()[static_cast<std::size_t>(iPlane)];
        // A negative radius would put every point on the far side of the centre.
        const double dR = std::fabs(dRadius);
        const SPoint3 sStart = sFrame.cToPlane.Apply(sPosition);
        const SPoint3 sStop = sFrame.cToPlane.Apply(sEnd);
        if (const auto sArc = FINDARCCENTRE(sStart.x, sStart.y, sStop.x, sStop.y, dR, bClockwise)) {
            const int iSegments = ArcSegmentCount(*sArc);
            for (int i = 0; i <= iSegments; ++i) {
                const double dT = static_cast<double>(i) / iSegments;
                const double dAngle = sArc->dA1 + (sArc->dA2 - sArc->dA1) * dT;
                AddPolylinePoint(sFrame.cToModel.Apply({sArc->dCx + dR * std::cos(dAngle),
                                                        sArc->dCy + dR * std::sin(dAngle),
                                                        sStart.z + (sStop.z - sStart.z) * dT}));
            }
            FlushPolyline();
        }
    }
    sPosition = sEnd;
}

void TGLPlot::GLMarker(double dX, double dY, double dZ, double dSize, int iType) {
    sPosition = {dX, dY, dZ};
    if (iType == 0) {
        AppendPointSize(-2);
        AppendVertexList(EGLCode::Points, {&sPosition, 1});
        return;
    }
    const int iOldStyle = iLineStyle;
    if (iOldStyle != 0)
        GLLineStyle(0);
    const SMarkerShape& sShape = MarkerShape(iType);
    const double dUnit = dSize / 2;
    for (int i = 0; i < sShape.iSteps; ++i) {
        const SMarkerStep& sStep = sShape.aSteps[static_cast<std::size_t>(i)];
        if (sStep.iPen == 0)
            FlushPolyline();
        AddPolylinePoint(sPosition + GGLVertex{sStep.iDx * dUnit, sStep.iDy * dUnit, 0});
    }
    FlushPolyline();
    if (iOldStyle != 0)
        GLLineStyle(iOldStyle);
}

void TGLPlot::GLColour(int iIndex) {
    const SColourRGB sNew = ColourOfIndex(iIndex);
    // The engine sets the colour before every point it plots; repeats would double the list.
    const bool bRepeat = bColourInForce && bListOpen && cGLEntities.Size() == iRecordedEnd &&
                         sNew.dRed == sColour.dRed && sNew.dGreen == sColour.dGreen &&
                         sNew.dBlue == sColour.dBlue;
    sColour = sNew;
    if (bRepeat)
        return;
    std::uint8_t* p = PutCode(StartRecord(iCodeBytes + 3 * sizeof(double)), EGLCode::Colour3);
    PutDouble(PutDouble(PutDouble(p, sColour.dRed), sColour.dGreen), sColour.dBlue);
    bColourInForce = true;
}

void TGLPlot::GLLineStyle(int iStyle) {
    iLineStyle = iStyle;
    PutInt(PutCode(StartRecord(iCodeBytes + sizeof(std::int32_t)), EGLCode::LineStyle), iStyle);
}

void TGLPlot::GLAxes(bool bShow, bool bInCorner) {
    bShowAxes = bShow;
    bAxesInCorner = bInCorner;
}

void TGLPlot::GLText(int iPlane, double dDx, double dDy, double dDz, double dAngle, double dHeight,
                     const std::string& sText) {
    GLMoveRel(dDx, dDy, dDz);
    GLLineStyle(0);
    const STextAxes sAxes = TextAxes(iPlane, dAngle);
    GGLVertex sPen = sPosition;
    FlushPolyline();
    AddPolylinePoint(sPen);
    const std::string sCut = sText.size() > kLongestText
                                 ? sText.substr(0, kLongestText) + std::string(kCutMark)
                                 : std::string();
    const std::string& sShown = sCut.empty() ? sText : sCut;
    for (const SLineTextDat& sStroke : GenLineText(sShown, dHeight, sAxes.sDirection, sAxes.sUp)) {
        sPen = sPen + GGLVertex{sStroke.dDx, sStroke.dDy, sStroke.dDz};
        if (sStroke.cPen != kStrokeDraw)
            FlushPolyline();
        AddPolylinePoint(sPen);
    }
    FlushPolyline();
    sPosition = sPen;
}

// ---- Window effects ----

void TGLPlot::Show() {
    if (pHost)
        pHost->ShowPlot();
}

void TGLPlot::SetAutoRedraw(bool bOn) {
    if (pHost)
        pHost->SetAutoRedraw(bOn);
}

// ---- Replay ----

EReplayEnd TGLPlot::GLRegen(TGLEntitySink& cSink) {
    return RegenPart(0, BeginRegen(), cSink);
}

std::int64_t TGLPlot::BeginRegen() {
    CloseDisplayList();
    // Extents gathered under an earlier view (before a pan, a zoom about the pointer or a turn)
    // no longer describe the picture: "All" would fit where the drawing was, not where it is.
    cView.ResetExtents();
    cListStarts.assign(1, 0);
    bFirstListRegenerated = true;
    return cGLEntities.Size();
}

EReplayEnd TGLPlot::RegenPart(std::int64_t iBegin, std::int64_t iEnd, TGLEntitySink& cSink) {
    return AfterReplay(ReplayRecords(iBegin, iEnd, cSink, cView, RegenPartOptions(iBegin)));
}

SViewTransform TGLPlot::PartView() const {
    // The extents so far, which registering the part's points widens as it would widen the
    // plot's: an arc inside them is spared there as in one replay.
    SViewTransform sPart = cView;
    sPart.bLastRegistered = false;
    return sPart;
}

EReplayEnd TGLPlot::RegenPartUnder(std::int64_t iBegin, std::int64_t iEnd, TGLEntitySink& cSink,
                                   SViewTransform& cPartView) const {
    return ReplayRecords(iBegin, iEnd, cSink, cPartView, RegenPartOptions(iBegin));
}

void TGLPlot::MergeRegenPart(std::int64_t iBegin, std::int64_t iEnd,
                             const SViewTransform& cPartView) {
    if (cView.MergeExtents(cPartView))
        return;
    TNullGLEntitySink cNoDrawing;
    ReplayRecords(iBegin, iEnd, cNoDrawing, cView, RegenPartOptions(iBegin));
}

EReplayEnd TGLPlot::ReplayPartState(std::int64_t iBegin, std::int64_t iEnd,
                                    TGLEntitySink& cSink) const {
    SReplayOptions sOptions = RegenPartOptions(iBegin);
    sOptions.bRegisterExtents = false;
    SViewTransform sMapping = cView;
    return cGLEntities.ReplayKeptBytes(iBegin, iEnd, cSink, sMapping, sOptions);
}

const SReplayOptions& TGLPlot::RegenPartOptions(std::int64_t iBegin) {
    // The defaults come once, before the first part.
    static constexpr SReplayOptions sGoingOn{false, sRegenReplay.bRegisterExtents,
                                             sRegenReplay.iMinStippleFactor};
    return iBegin == 0 ? sRegenReplay : sGoingOn;
}

EReplayEnd TGLPlot::ReplayNonGLEntities(TNonGLEntitySink& cSink) {
    return AfterReplay(::ReplayNonGLEntities(cNonGLEntities.Bytes(), cSink));
}

std::pair<std::int64_t, std::int64_t> TGLPlot::DisplayListRange(int iNumber) const {
    if (iNumber < 1 || iNumber > DisplayListCount())
        return {0, 0};
    const std::int64_t iBegin = cListStarts[static_cast<std::size_t>(iNumber - 1)];
    const std::int64_t iEnd = iNumber < DisplayListCount()
                                  ? cListStarts[static_cast<std::size_t>(iNumber)]
                                  : cGLEntities.Size();
    return {iBegin, iEnd};
}

EReplayEnd TGLPlot::ReplayRecords(std::int64_t iBegin, std::int64_t iEnd, TGLEntitySink& cSink,
                                  SViewTransform& cReplayView,
                                  const SReplayOptions& sOptions) const {
    return cGLEntities.Replay(iBegin, iEnd, cSink, cReplayView, sOptions);
}

EReplayEnd TGLPlot::ReplayDisplayList(int iNumber, TGLEntitySink& cSink) {
    const bool bRegenerated = iNumber == 1 && bFirstListRegenerated;
    const auto [iBegin, iEnd] = DisplayListRange(iNumber);
    return AfterReplay(
        ReplayRecords(iBegin, iEnd, cSink, cView, bRegenerated ? sRedrawReplay : sAppendReplay));
}

EReplayEnd TGLPlot::AfterReplay(EReplayEnd eEnd) {
    if (eEnd == EReplayEnd::Cancelled && pHost)
        pHost->ClosePlot();
    return eEnd;
}

// ---- Source line links ----

int TGLPlot::SourceLineAt(std::int64_t iOffset) const {
    const auto it = std::upper_bound(
        cLineMarks.begin(), cLineMarks.end(), iOffset,
        [](std::int64_t iValue, const SSourceLineMark& sMark) { return iValue < sMark.iOffset; });
    return it == cLineMarks.begin() ? 0 : std::prev(it)->iLine;
}

// ---- State ----

void TGLPlot::EmptyEntityLists() {
    // Cleared rather than fresh: the kernel's work of handing a big plot its pages again is
    // about a third of a re-run's time. ReleaseUnusedMemory gives back what is not used.
    cGLEntities.Clear();
    cNonGLEntities.Clear();
    cListStarts.clear();
    bListOpen = false;
    bFirstListRegenerated = false;
    iMarkedLine = 0;
    cLineMarks.clear();
}

// ---- Recording ----

void TGLPlot::StartRecord() {
    const std::int64_t iOffset = cGLEntities.Size();
    if (!bListOpen) {
        cListStarts.push_back(iOffset);
        bListOpen = true;
        // A list may be replayed on its own, so it sets its own colour.
        bColourInForce = false;
    }
    if (iSourceLine != iMarkedLine) {
        cLineMarks.push_back({iOffset, iSourceLine});
        iMarkedLine = iSourceLine;
    }
}

std::uint8_t* TGLPlot::StartRecord(std::size_t iCount) {
    StartRecord();
    // Appending always goes at the end, wherever saving a plot file left the position.
    std::uint8_t* pRecord = cGLEntities.ExtendRecord(iCount);
    iRecordedEnd = cGLEntities.Size();
    return pRecord;
}

void TGLPlot::AppendLine(const GGLVertex& sFrom, const GGLVertex& sTo) {
    StartRecord();
    cGLEntities.AppendLine(sFrom, sTo);
    iRecordedEnd = cGLEntities.Size();
    // Both ends of an "LI" record widen the extents.
    cView.RegisterPoint(sFrom);
    cView.RegisterPoint(sTo);
}

void TGLPlot::AppendVertexList(EGLCode eCode, std::span<const GGLVertex> cVertices) {
    std::uint8_t* p =
        StartRecord(iCodeBytes + sizeof(std::int32_t) + cVertices.size() * iVertexBytes);
    p = PutInt(PutCode(p, eCode), static_cast<std::int32_t>(cVertices.size()));
    for (const GGLVertex& sVertex : cVertices)
        p = PutVertex(p, sVertex);
}

void TGLPlot::AppendPointSize(double dSize) {
    PutDouble(PutCode(StartRecord(iCodeBytes + sizeof(double)), EGLCode::PointSize), dSize);
}

void TGLPlot::FlushPolyline() {
    if (cPolyline.size() >= 2)
        AppendVertexList(EGLCode::Polyline, cPolyline);
    cPolyline.clear();
}
