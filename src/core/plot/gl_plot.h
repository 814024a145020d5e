// The plot: the pen-plotter drawing operations that every caller draws with, the drawing state
// they keep, and the two entity lists they record into. TGLPlot records and never renders; the
// plot window replays the records through the decoder (gl_entity_decoder.h) into its renderer,
// a batch at a time as display lists, and TPlotHost carries the plot's effects on the window.
#pragma once

#include "plot/gl_entity_decoder.h"
#include "plot/gl_record_store.h"
#include "plot/view_transform.h"
#include "util/byte_stream.h"

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

// ---- Colours ----

struct SColourRGB {
    double dRed = 0;
    double dGreen = 0;
    double dBlue = 0;
};

// The colour of a GLColour index 0..15; any other index gives black.
SColourRGB ColourOfIndex(int iIndex);

// ---- Plot host ----

// What the plot does to the window that shows it. Without a host (headless use) these effects
// do not happen.
class TPlotHost {
public:
    virtual ~TPlotHost() = default;
    virtual void ShowPlot() = 0;
    // GLClear releases the rendering context, with every display list compiled in it, and
    // makes a new one.
    virtual void ResetContext() = 0;
    // Ticks or clears "Auto Redraw".
    virtual void SetAutoRedraw(bool bOn) = 0;
    // Cancel on an unknown record code closes (hides) the window.
    virtual void ClosePlot() = 0;
};

// ---- Source line links ----

// Records from iOffset on were drawn while program line iLine was current, up to the next mark.
struct SSourceLineMark {
    std::int64_t iOffset = 0;
    int iLine = 0;
};

// ---- The plot ----

class TGLPlot {
public:
    TGLPlot() = default;
    TGLPlot(const TGLPlot&) = delete;
    TGLPlot& operator=(const TGLPlot&) = delete;

    void SetHost(TPlotHost* pNewHost) { pHost = pNewHost; }

    // ---- Drawing operations (model millimetres) ----

    // Empties both lists, the polyline buffer and the display lists; pen at the origin, plane
    // height 0, line style 0, extents reset, depth factor 1; the host's context is made anew.
    // View angles and zoom stay. The lists keep their storage, so that a plot drawn again
    // writes over pages already in place, until ReleaseUnusedMemory.
    void GLClear();
    // Gives back what the lists and the source line marks hold beyond their contents: called
    // when a plot is complete, it leaves the storage a bigger plot before took to the system.
    void ReleaseUnusedMemory();
    void GLMove(double dX, double dY, double dZ);
    void GLDraw(double dX, double dY, double dZ);
    void GLMove2(double dX, double dY) { GLMove(dX, dY, dPlaneHeight); }
    void GLDraw2(double dX, double dY) { GLDraw(dX, dY, dPlaneHeight); }
    // GLDraw to each of the arc's points (ChordArcVertices) in turn, in one go: the records
    // are those of the single calls, kept as the arc.
    void GLDrawArc(const SChordArc& sArc);
    void GLDrawRel(double dDx, double dDy, double dDz);
    void GLMoveRel(double dDx, double dDy, double dDz);
    // A segment between two points; the pen stays where it is.
    void GLLine(double dX1, double dY1, double dZ1, double dX2, double dY2, double dZ2);
    // An arc from the pen to (x, y, z) as one polyline, in plane 0 XY, 1 YZ, 2 XZ or 3 ZX,
    // clockwise or not as seen from +z, +x, -y and +y respectively, on the side that makes it
    // less than half a circle. Another plane code only moves the pen.
    void GLArc(double dX, double dY, double dZ, double dRadius, int iPlane, bool bClockwise);
    // Type 0 is a 2-pixel dot, 1..7 the shapes plus, cross, stem with legs, triangle, diamond,
    // square and Y in the XY plane; other types repeat the seven shapes.
    void GLMarker(double dX, double dY, double dZ, double dSize, int iType);
    void GLColour(int iIndex);
    void GLLineStyle(int iStyle);
    void GLAxes(bool bShow, bool bInCorner);
    // Stroke text from the pen moved by (dx, dy, dz), in plane 0 XY, 1 YZ, 2 XZ or 3 with the
    // writing along z; the angle turns the writing direction within the plane. Leaves the pen
    // at the end of the last stroke and the line style solid. A text longer than 200
    // characters is cut there and ends in "...".
    void GLText(int iPlane, double dDx, double dDy, double dDz, double dAngle, double dHeight,
                const std::string& sText);
    // The model point the view transform mapped last: right after GLDraw, its end point.
    GGLVertex GLLastPoint() const { return cView.sLastModelPoint; }

    // ---- Window effects ----

    void Show();
    void SetAutoRedraw(bool bOn);

    // ---- Replay ----

    // Closes an open display list and makes list 1 of the whole GL entity list, replayed into
    // cSink from the regeneration defaults; the extents start empty and every vertex widens
    // them, so they are those of the drawing under the present view.
    EReplayEnd GLRegen(TGLEntitySink& cSink);
    // GLRegen in parts, so that a big list can be regenerated between turns of an event loop:
    // BeginRegen does what GLRegen does before its replay and answers where list 1 ends;
    // RegenPart replays records [iBegin, iEnd) into cSink, the parts in turn from 0 to there.
    // The parts make the same calls as GLRegen, under the same view.
    std::int64_t BeginRegen();
    EReplayEnd RegenPart(std::int64_t iBegin, std::int64_t iEnd, TGLEntitySink& cSink);
    // Where a part from iBegin of about iBytes of records ends.
    std::int64_t RegenPartEnd(std::int64_t iBegin, std::int64_t iBytes) const {
        return cGLEntities.RecordBoundaryAfter(iBegin, iBytes);
    }
    // The parts on several threads at once: each replayed by RegenPartUnder into a sink of its
    // own under a PartView, a copy of the plot's view taken at any time after BeginRegen and
    // before the part's merge, and the views merged into the plot's with MergeRegenPart in the
    // parts' order, which gives the extents of RegenPart to the last bit. Only a list of
    // the plot's own records is replayed so: bytes from a plot file may hold an unknown code,
    // which asks the user. ReplayPartState replays only the records of a part that set the
    // state of a sink, for the state the next part starts from.
    bool RegeneratesOnThreads() const { return !cGLEntities.HoldsBytesFromOutside(); }
    SViewTransform PartView() const;
    EReplayEnd RegenPartUnder(std::int64_t iBegin, std::int64_t iEnd, TGLEntitySink& cSink,
                              SViewTransform& cPartView) const;
    void MergeRegenPart(std::int64_t iBegin, std::int64_t iEnd, const SViewTransform& cPartView);
    EReplayEnd ReplayPartState(std::int64_t iBegin, std::int64_t iEnd, TGLEntitySink& cSink) const;
    // The "TW" texts, for the overlay.
    EReplayEnd ReplayNonGLEntities(TNonGLEntitySink& cSink);

    // Display lists are numbered 1..count. The drawing operations open a new one when none is
    // open and keep adding to it; redrawing, regenerating, "All" and GLClear close it.
    int DisplayListCount() const { return static_cast<int>(cListStarts.size()); }
    bool DisplayListOpen() const { return bListOpen; }
    void CloseDisplayList() { bListOpen = false; }
    // Where list iNumber's records begin and end in the GL entity list; empty when there is
    // no such list.
    std::pair<std::int64_t, std::int64_t> DisplayListRange(int iNumber) const;
    // Replays the records from offset iBegin to iEnd of the GL entity list, both on records.
    EReplayEnd ReplayRecords(std::int64_t iBegin, std::int64_t iEnd, TGLEntitySink& cSink,
                             SViewTransform& cReplayView, const SReplayOptions& sOptions) const;
    // Replays one list as it was compiled: a batch of drawing, or list 1 of a regeneration
    // (from the defaults, without widening the extents again).
    EReplayEnd ReplayDisplayList(int iNumber, TGLEntitySink& cSink);

    // ---- Source line links ----

    // The program line that the following records belong to; 0 for none.
    void SetSourceLine(int iLine) { iSourceLine = iLine; }
    // The line current when the record at iOffset was appended; 0 for none.
    int SourceLineAt(std::int64_t iOffset) const;
    // One mark where the line changes, so the table stays small beside the records.
    const std::vector<SSourceLineMark>& SourceLineMarks() const { return cLineMarks; }

    // ---- State ----

    const GGLVertex& CurrentPosition() const { return sPosition; }
    double PlaneHeight() const { return dPlaneHeight; }
    void SetPlaneHeight(double dHeight) { dPlaneHeight = dHeight; }
    int LineStyle() const { return iLineStyle; }
    const SColourRGB& Colour() const { return sColour; }
    bool ShowAxes() const { return bShowAxes; }
    bool AxesInCorner() const { return bAxesInCorner; }
    // Near-plane factor of the projection: 1 shows the whole depth of the model.
    double DepthFactor() const { return dDepthFactor; }
    void SetDepthFactor(double dFactor) { dDepthFactor = dFactor; }
    SViewTransform& View() { return cView; }
    const SViewTransform& View() const { return cView; }

    // The record streams, as plot files store them. A plot file that replaces them empties
    // both with EmptyEntityLists (which keeps their storage, as GLClear does), fills them,
    // gives back what is left over with ReleaseUnusedMemory and regenerates.
    const TGLRecordStore& GLEntities() const { return cGLEntities; }
    const TMemoryStream& NonGLEntities() const { return cNonGLEntities; }
    TGLRecordStore& GLEntities() { return cGLEntities; }
    TMemoryStream& NonGLEntities() { return cNonGLEntities; }
    void EmptyEntityLists();

private:
    // Opens a display list when none is open and marks a new source line, for the record
    // that is appended next.
    void StartRecord();
    // StartRecord, and where the iCount bytes of a record other than "LI" go.
    std::uint8_t* StartRecord(std::size_t iCount);
    void AppendLine(const GGLVertex& sFrom, const GGLVertex& sTo);
    void AppendVertexList(EGLCode eCode, std::span<const GGLVertex> cVertices);
    void AppendPointSize(double dSize);
    void AddPolylinePoint(const GGLVertex& sPoint) { cPolyline.push_back(sPoint); }
    void FlushPolyline();
    EReplayEnd AfterReplay(EReplayEnd eEnd);
    // Those of a regeneration's part from iBegin.
    static const SReplayOptions& RegenPartOptions(std::int64_t iBegin);

    TPlotHost* pHost = nullptr;

    GGLVertex sPosition;
    double dPlaneHeight = 0;
    int iLineStyle = 0;
    SColourRGB sColour;
    bool bShowAxes = true;
    bool bAxesInCorner = true;
    double dDepthFactor = 1.0;
    SViewTransform cView;

    TGLRecordStore cGLEntities;
    TMemoryStream cNonGLEntities;
    std::vector<GGLVertex> cPolyline;
    std::vector<SArcPoint> cArcPlanePoints;
    std::vector<GGLVertex> cArcPoints;

    std::vector<std::int64_t> cListStarts; // offset of the first record of each display list
    bool bListOpen = false;
    // The last colour record of the open list is in force and only this plot's own records
    // followed it (up to iRecordedEnd): a repeat of its colour changes nothing and is left out.
    bool bColourInForce = false;
    std::int64_t iRecordedEnd = 0;
    bool bFirstListRegenerated = false;

    int iSourceLine = 0;
    int iMarkedLine = 0;
    std::vector<SSourceLineMark> cLineMarks;
};
