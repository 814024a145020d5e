// The OpenGL surface of the plot window. It keeps the plot area of the view transform in step
// with its size, compiles the plot's display lists into vertex buffers when its context is
// current, and renders the plot (GLRedraw): the OpenGL picture, then the overlay painted on top.
// The picture of the lists is kept, so that what is drawn on top of them (the highlight, the
// overlay) changes without drawing every segment again.
#pragma once

#include "gl_renderer.h"
#include "plot/gl_plot.h"
#include "plot_overlay.h"
#include "step_picture.h"

#include <QElapsedTimer>
#include <QOpenGLWidget>
#include <QTimer>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QOpenGLFramebufferObject;
class QOpenGLFunctions_2_1;

class TPlotViewWidget : public QOpenGLWidget {
    Q_OBJECT
public:
    TPlotViewWidget(TGLPlot& cPlotToShow, QWidget* pParent);
    ~TPlotViewWidget() override;

    const TGLPlot& Plot() const { return cPlot; }

    // ---- When a paint draws ----

    // With Auto Redraw every paint renders; without it only the first paint after showing and
    // a paint after Redraw do, and other paints leave the picture as it was.
    void SetAutoRedraw(bool bOn) { bAutoRedraw = bOn; }
    bool AutoRedraw() const { return bAutoRedraw; }
    void SetFirstPaintPending() { bFirstPaintPending = true; }
    // Paints before the event loop's next turn draw nothing: a window shown at the end of a
    // run paints at once, and what the run's caller does next (the fit after a check) would
    // have the whole path drawn a second time.
    void HoldDrawingForThisTurn();
    // GLRedraw at the next paint, whatever Auto Redraw says.
    void Redraw();

    // ---- Display lists ----

    // GLRegen: the whole entity list into list 1 (compiled when the context exists, else at
    // the next paint), and the texts of the Non-GL list read afresh; then fnDone, with the
    // extents of the regeneration. A big list is compiled in parts between turns of the event
    // loop, the window meanwhile showing the picture before with the share done; a newer
    // regeneration or discarding the lists ends it without fnDone, and a change of view starts
    // it again under the new view.
    void Regenerate(std::function<void()> fnDone = {});
    bool Regenerating() const { return sRegeneration.bActive; }
    // A turn of the event loop compiles parts of about iPartBytes of records for iTurnMs.
    void SetRegenerationPace(std::int64_t iPartBytes, int iTurnMs);
    // Up to iThreads parts are compiled at once, on as many threads, this one among them (by
    // default one a hardware thread, at most 16); 1 compiles them in turn on this thread.
    void SetRegenerationThreads(int iThreads) { iRegenerationThreads = std::max(iThreads, 1); }
    // A paint draws some iVertices of the lists' picture; the rest on the next paints.
    void SetDrawingPart(std::size_t iVertices) { iListsPartVertices = iVertices; }
    // The picture of the lists as they are, in the present view, is drawn whole.
    bool PathShown() const;
    // The compiled lists and read texts go, as with a new rendering context, and so do the
    // highlight's records, which belonged to the plot that went.
    void DiscardDisplayLists();
    int CompiledListCount() const;
    // The bytes the compiled lists hold, in their buffers and tables.
    std::size_t CompiledListBytes() const;

    // ---- Source line highlight ----

    // The records drawn while program line iLine was current are drawn again over the plot in
    // one colour, at the next paint that draws; 0 highlights nothing.
    void SetHighlightLine(int iLine);
    int HighlightLine() const { return iHighlightLine; }

    // ---- Stepping through the program ----

    // Drawn from the next paint that draws.
    void SetStepPicture(SStepPicture sPicture) { sStepPicture = std::move(sPicture); }
    const SStepPicture& StepPicture() const { return sStepPicture; }

    // ---- Plot area ----

    void SetClipToPage(bool bOn);
    bool ClipToPage() const { return bClipToPage; }
    // Sets the pixel rectangle of the plot's transform from the size and clip to page.
    void LayOutPlotArea();
    // The device pixel under a point in widget coordinates, and back.
    QPoint DevicePixel(const QPointF& cPosition) const;
    QPoint WidgetPoint(const QPoint& cPixel) const;

Q_SIGNALS:
    // The context gives no fixed-function OpenGL, so nothing can be drawn.
    void ContextFailed();
    // A regeneration came to its end, after its fnDone: one ended by a newer regeneration or a
    // discard does not.
    void Regenerated();

protected:
    void initializeGL() override;
    void resizeGL(int iWidth, int iHeight) override;
    void paintGL() override;
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    // bGoingOn: only to draw the next part of the lists' picture, in its own frame.
    void GLRedraw(bool bGoingOn);
    // Compiles the regeneration's parts for a turn of the event loop.
    void RegenerateParts();
    // The next part, on this thread; or parts on several threads, appended in order, for the
    // rest of the turn.
    EReplayEnd CompileNextPart();
    EReplayEnd CompilePartsOnThreads(const QElapsedTimer& cTurn);
    void EndRegeneration();
    // The picture before with how much of the regeneration is done.
    void PaintRegenerationProgress();
    // The kept picture of the lists no longer shows what sFrame would draw now.
    bool ListsPictureOutdated(const SPlotFrame& sFrame) const;
    // A picture of the lists is drawn in parts of some iListsPartVertices vertices, the first
    // in the paint and the rest between turns of the event loop, so that a big plot does not
    // hold the loop for the whole drawing.
    void StartListsPicture(const SPlotFrame& sFrame);
    void DrawListsPicturePart();
    void DrawListsPictureTurn();
    bool ListsPictureWhole() const { return !bListsPictureInParts; }
    // Into the widget's framebuffer, in place of whatever it held.
    void CopyListsPicture();
    void PaintHighlight();
    // Brings the highlight's byte ranges up to the marks recorded since the last paint.
    void UpdateHighlightRanges();
    void ForgetHighlightRanges();
    void PaintOverlay();
    void ReleaseContext();
    QSize FramebufferSize() const;

    TGLPlot& cPlot;
    QOpenGLFunctions_2_1* pGL = nullptr;
    std::unique_ptr<TGLRenderer> pRenderer;
    // The lists drawn in sListsFrame, of the size of the widget's framebuffer when drawn.
    std::unique_ptr<QOpenGLFramebufferObject> pListsPicture;
    SPlotFrame sListsFrame;
    bool bListsChanged = true;              // since the picture was drawn
    TGLRenderer::SDrawPosition sListsDrawn; // up to here
    bool bListsPictureInParts = false;      // and the rest is still to be drawn
    bool bListsPictureNew = false;          // since it was last shown whole
    QTimer cDrawingTurn;
    QElapsedTimer cDrawingShown; // since the picture so far was last shown
    std::size_t iListsPartVertices;
    std::vector<STextEntity> cTexts;

    // Records [iNext, iEnd) of list 1 are still to be compiled, under the mapping of sView;
    // sStateAtNext is the compile state in force at iNext.
    struct SRegeneration {
        bool bActive = false;
        std::int64_t iNext = 0;
        std::int64_t iEnd = 0;
        SViewTransform sView;
        std::function<void()> fnDone;
        SCompileState sStateAtNext;
    };
    SRegeneration sRegeneration;
    // The parts compiled on threads, kept with their room while the regeneration runs.
    std::vector<std::unique_ptr<TGLRenderer>> cPartRenderers;
    QTimer cRegenerationTurn;
    QElapsedTimer cRegenerationProgress; // since the share done was last shown
    std::int64_t iRegenerationPartBytes;
    int iRegenerationTurnMs;
    int iRegenerationThreads;
    bool bAutoRedraw = true;
    bool bFirstPaintPending = false;
    bool bRedrawRequested = false;
    bool bDrawingHeld = false;
    bool bFramebufferFresh = true; // resized: what it holds is undefined
    bool bClipToPage = false;
    bool bPainting = false; // a box asked from inside a paint must not start another

    // Records [iBegin, iEnd) of the GL entity list; iEnd < 0 runs to the end of the list, as
    // the last mark's records do while drawing goes on.
    struct SByteRange {
        std::int64_t iBegin = 0;
        std::int64_t iEnd = -1;
    };
    int iHighlightLine = 0;
    SStepPicture sStepPicture;
    TStepPainter cStepPainter;
    // Kept between paints, so a frame looks only at marks that are new since the last one.
    std::vector<SByteRange> cHighlightRanges;
    std::size_t iMarksScanned = 0;
};
