#include "plot_view_widget.h"

#include "plot_layout.h"

#include <QElapsedTimer>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions_2_1>
#include <QOpenGLVersionFunctionsFactory>
#include <QPainter>
#include <QResizeEvent>
#include <QSurfaceFormat>
#include <QTimer>
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <exception>
#include <functional>
#include <span>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The highlight: bright magenta, wide enough to stand out from the plot's 1-pixel lines.
constexpr double kHighlightRed = 1, kHighlightGreen = 0, kHighlightBlue = 1;
constexpr double kHighlightPixels = 3;

// A regeneration's turn of the event loop: parts of about 40,000 segments for 50 ms, short
// enough for the window to follow the pointer; the share done is shown every 200 ms.
constexpr std::int64_t kRegenerationPartBytes = std::int64_t{2} << 20;
constexpr int kRegenerationTurnMs = 50;
constexpr int kRegenerationProgressMs = 200;
// Compiled on threads, a round has some parts a thread, so that a thread slowed by other work
// on the machine leaves its share to the others; beyond 16 threads the uploads on this thread
// take the time.
constexpr int kRoundPartsPerThread = 2;
constexpr int kMaxRegenerationThreads = 16;
// The lists' picture is drawn in parts of some million vertices, a tenth of a second on Mesa's
// software renderer, for 100 ms a turn of the event loop; the picture so far is shown every
// 500 ms, since showing it costs as much as a part there.
constexpr std::size_t kListsPartVertices = std::size_t{1} << 20;
constexpr int kDrawingTurnMs = 100;
constexpr int kDrawingShownMs = 500;

bool SameRect(const SRect& sA, const SRect& sB) {
    return sA.dXMin == sB.dXMin && sA.dYMin == sB.dYMin && sA.dXMax == sB.dXMax &&
           sA.dYMax == sB.dYMax;
}

// What a replay maps through: the pixels, page and view, not the extents it widens.
bool SameMapping(const SViewTransform& sA, const SViewTransform& sB) {
    const SPixelRect& sPixA = sA.sPixelRect;
    const SPixelRect& sPixB = sB.sPixelRect;
    return sPixA.iLeft == sPixB.iLeft && sPixA.iTop == sPixB.iTop && sPixA.iRight == sPixB.iRight &&
           sPixA.iBottom == sPixB.iBottom && SameRect(sA.sPageWindow, sB.sPageWindow) &&
           SameRect(sA.sViewWindow, sB.sViewWindow) && sA.dAzimuth == sB.dAzimuth &&
           sA.dElevation == sB.dElevation && sA.dScaleX == sB.dScaleX && sA.dScaleY == sB.dScaleY &&
           sA.sViewCentre.x == sB.sViewCentre.x && sA.sViewCentre.y == sB.sViewCentre.y &&
           sA.sRotationCentre.x == sB.sRotationCentre.x &&
           sA.sRotationCentre.y == sB.sRotationCentre.y &&
           sA.sRotationCentre.z == sB.sRotationCentre.z && sA.bRotated == sB.bRotated;
}

// Calls fnJob(0) to fnJob(iJobs - 1) on up to iThreads threads, this one among them, each
// taking the next job not taken; all have ended when it returns, and then the first job's
// exception, if any threw, is thrown here.
void RunOnThreads(std::size_t iJobs, int iThreads, const std::function<void(std::size_t)>& fnJob) {
    std::atomic<std::size_t> iNext{0};
    std::vector<std::exception_ptr> cErrors(iJobs);
    const auto Work = [&] {
        for (std::size_t i = iNext++; i < iJobs; i = iNext++) {
            try {
                fnJob(i);
            } catch (...) {
                cErrors[i] = std::current_exception();
            }
        }
    };
    {
        std::vector<std::jthread> cWorkers;
        const std::size_t iWanted = std::min(iJobs, static_cast<std::size_t>(iThreads));
        for (std::size_t i = 1; i < iWanted; ++i) {
            try {
                cWorkers.emplace_back(Work);
            } catch (const std::system_error&) {
                break; // the threads there are take the jobs
            }
        }
        Work();
    }
    for (const std::exception_ptr& pError : cErrors)
        if (pError)
            std::rethrow_exception(pError);
}

// Passes the geometry of the replayed records on to the renderer in the highlight's colour and
// width: the records' own colours, widths, dashes and point sizes would hide which moves they are.
class THighlightSink final : public TGLEntitySink {
public:
    explicit THighlightSink(TGLRenderer& cRendererToUse) : cRenderer(cRendererToUse) {
        cRenderer.SetColour(kHighlightRed, kHighlightGreen, kHighlightBlue, 1);
        cRenderer.SetLineWidth(kHighlightPixels);
        cRenderer.SetPointSize(kHighlightPixels);
        cRenderer.DisableLineStipple();
    }

    void BeginPrimitive(EPrimitive ePrimitive) override { cRenderer.BeginPrimitive(ePrimitive); }
    void SetNormal(const GGLVertex& sNormal) override { cRenderer.SetNormal(sNormal); }
    void AddVertex(const GGLVertex& sVertex) override { cRenderer.AddVertex(sVertex); }
    void EndPrimitive() override { cRenderer.EndPrimitive(); }
    void SetColour(double, double, double, double) override {}
    void SetLineWidth(double) override {}
    void EnableLineStipple(int, std::uint16_t) override {}
    void DisableLineStipple() override {}
    void SetPointSize(double) override {}
    void SetSmoothShading(bool bSmooth) override { cRenderer.SetSmoothShading(bSmooth); }
    void SetCulling(bool bOn) override { cRenderer.SetCulling(bOn); }
    void SetFrontFace(bool bCounterClockwise) override {
        cRenderer.SetFrontFace(bCounterClockwise);
    }
    void SetPolygonMode(EPolygonFace eFace, EPolygonMode eMode) override {
        cRenderer.SetPolygonMode(eFace, eMode);
    }

private:
    TGLRenderer& cRenderer;
};

} // namespace

TPlotViewWidget::TPlotViewWidget(TGLPlot& cPlotToShow, QWidget* pParent)
    : QOpenGLWidget(pParent), cPlot(cPlotToShow), iListsPartVertices(kListsPartVertices),
      iRegenerationPartBytes(kRegenerationPartBytes), iRegenerationTurnMs(kRegenerationTurnMs),
      iRegenerationThreads(std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1,
                                      kMaxRegenerationThreads)) {
    setObjectName(QStringLiteral("PlotView"));
    cRegenerationTurn.setSingleShot(true);
    cRegenerationTurn.setInterval(0);
    connect(&cRegenerationTurn, &QTimer::timeout, this, &TPlotViewWidget::RegenerateParts);
    cDrawingTurn.setSingleShot(true);
    cDrawingTurn.setInterval(0);
    connect(&cDrawingTurn, &QTimer::timeout, this, &TPlotViewWidget::DrawListsPictureTurn);
    setFormat(PlotSurfaceFormat());
    // Without Auto Redraw a paint keeps the last picture, so the framebuffer must keep it too.
    setUpdateBehavior(QOpenGLWidget::PartialUpdate);
    setMouseTracking(true);
    setMinimumSize(40, 40);
}

TPlotViewWidget::~TPlotViewWidget() {
    ReleaseContext();
    // The base class destroys the context after this object has gone.
    if (context())
        disconnect(context(), nullptr, this, nullptr);
}

// ---- When a paint draws ----

void TPlotViewWidget::HoldDrawingForThisTurn() {
    if (std::exchange(bDrawingHeld, true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            bDrawingHeld = false;
            update();
        },
        Qt::QueuedConnection);
}

void TPlotViewWidget::Redraw() {
    bRedrawRequested = true;
    update();
}

// ---- Display lists ----

void TPlotViewWidget::Regenerate(std::function<void()> fnDone) {
    EndRegeneration();
    TTextCollector cCollector;
    cPlot.ReplayNonGLEntities(cCollector);
    cTexts = std::move(cCollector.cTexts);
    // A plot file regenerates after replacing the lists, marks and all.
    ForgetHighlightRanges();
    if (!pRenderer || !isValid()) {
        // No context before the first show: the extents are wanted now, list 1 at first paint.
        TNullGLEntitySink cNoDrawing;
        cPlot.GLRegen(cNoDrawing);
        if (fnDone)
            fnDone();
        Q_EMIT Regenerated();
        return;
    }
    makeCurrent();
    // The pages of the lists that go are filled again by the regeneration.
    pRenderer->DeleteLists(true);
    pRenderer->BeginList();
    doneCurrent();
    bListsChanged = true;
    const std::int64_t iEnd = cPlot.BeginRegen();
    sRegeneration = {true, 0, iEnd, cPlot.View(), std::move(fnDone), {}};
    // The first turn's parts at once: a small list is compiled before this returns.
    RegenerateParts();
}

void TPlotViewWidget::SetRegenerationPace(std::int64_t iPartBytes, int iTurnMs) {
    iRegenerationPartBytes = iPartBytes;
    iRegenerationTurnMs = iTurnMs;
}

void TPlotViewWidget::RegenerateParts() {
    if (!sRegeneration.bActive)
        return;
    if (!SameMapping(sRegeneration.sView, cPlot.View())) {
        Regenerate(std::move(sRegeneration.fnDone));
        return;
    }
    QElapsedTimer cTurn;
    cTurn.start();
    makeCurrent();
    const bool bOnThreads = iRegenerationThreads > 1 && cPlot.RegeneratesOnThreads();
    EReplayEnd eEnd = EReplayEnd::EndOfList;
    do {
        eEnd = bOnThreads ? CompilePartsOnThreads(cTurn) : CompileNextPart();
    } while (eEnd == EReplayEnd::EndOfList && sRegeneration.iNext < sRegeneration.iEnd &&
             cTurn.elapsed() < iRegenerationTurnMs);
    // An unknown code skips the rest of the list, as a regeneration in one go does.
    const bool bDone = eEnd != EReplayEnd::EndOfList || sRegeneration.iNext >= sRegeneration.iEnd;
    if (bDone)
        pRenderer->EndList();
    doneCurrent();
    if (!bDone) {
        if (!cRegenerationProgress.isValid() ||
            cRegenerationProgress.elapsed() >= kRegenerationProgressMs) {
            cRegenerationProgress.start();
            update();
        }
        cRegenerationTurn.start();
        return;
    }
    sRegeneration.bActive = false;
    cPartRenderers.clear();
    pRenderer->FreeRoom();
    cRegenerationProgress.invalidate();
    // Whatever was asked of the paints meanwhile is done now.
    update();
    if (const std::function<void()> fnDone = std::exchange(sRegeneration.fnDone, {}))
        fnDone();
    Q_EMIT Regenerated();
}

EReplayEnd TPlotViewWidget::CompileNextPart() {
    const std::int64_t iTo = cPlot.RegenPartEnd(sRegeneration.iNext, iRegenerationPartBytes);
    const EReplayEnd eEnd = cPlot.RegenPart(sRegeneration.iNext, iTo, *pRenderer);
    sRegeneration.iNext = iTo;
    return eEnd;
}

// Rounds of parts, some a thread, while the turn lasts: a round is compiled on the threads
// while the round before is appended here, and the last is appended before this returns, so
// that no worker outlives the call and nothing changes the plot under them (the event loop does
// not turn meanwhile). The staging held is that of two rounds' parts.
EReplayEnd TPlotViewWidget::CompilePartsOnThreads(const QElapsedTimer& cTurn) {
    struct SPart {
        std::int64_t iBegin;
        std::int64_t iEnd;
        SViewTransform sView;
        TGLRenderer& cRenderer;
    };
    const auto iRoundParts = static_cast<std::size_t>(iRegenerationThreads * kRoundPartsPerThread);
    cPartRenderers.resize(2 * iRoundParts);
    // The next parts in order, each from the compile state in force at its start, under the
    // view as the parts merged so far left it; at least one, since an empty list's replay
    // still sets the defaults.
    const auto CutRound = [&](std::vector<SPart>& cRound, std::size_t iFirstRenderer) {
        TCompileStateSink cState;
        cState.sState = sRegeneration.sStateAtNext;
        do {
            std::unique_ptr<TGLRenderer>& pPart = cPartRenderers[iFirstRenderer + cRound.size()];
            if (pPart)
                pPart->RestartPart(cState.sState);
            else
                pPart = std::make_unique<TGLRenderer>(cState.sState);
            pRenderer->LendRoom(*pPart);
            const std::int64_t iBegin = sRegeneration.iNext;
            const std::int64_t iTo = cPlot.RegenPartEnd(iBegin, iRegenerationPartBytes);
            cRound.push_back({iBegin, iTo, cPlot.PartView(), *pPart});
            cPlot.ReplayPartState(iBegin, iTo, cState);
            sRegeneration.iNext = iTo;
        } while (cRound.size() < iRoundParts && sRegeneration.iNext < sRegeneration.iEnd);
        sRegeneration.sStateAtNext = cState.sState;
    };
    const auto Compile = [&](std::vector<SPart>& cRound, int iThreads) {
        RunOnThreads(cRound.size(), iThreads, [&](std::size_t i) {
            SPart& sPart = cRound[i];
            sPart.cRenderer.BeginList();
            cPlot.RegenPartUnder(sPart.iBegin, sPart.iEnd, sPart.cRenderer, sPart.sView);
            sPart.cRenderer.EndList();
        });
    };
    std::array<std::vector<SPart>, 2> aRounds;
    CutRound(aRounds[0], 0);
    Compile(aRounds[0], iRegenerationThreads);
    for (std::size_t iRound = 0;; ++iRound) {
        std::vector<SPart>& cDone = aRounds[iRound % 2];
        std::vector<SPart>& cNext = aRounds[(iRound + 1) % 2];
        cNext.clear();
        const bool bMore =
            sRegeneration.iNext < sRegeneration.iEnd && cTurn.elapsed() < iRegenerationTurnMs;
        std::exception_ptr pError;
        {
            std::jthread cCompiling;
            if (bMore) {
                CutRound(cNext, (iRound + 1) % 2 * iRoundParts);
                const auto CompileNext = [&] {
                    try {
                        Compile(cNext, iRegenerationThreads - 1);
                    } catch (...) {
                        pError = std::current_exception();
                    }
                };
                try {
                    cCompiling = std::jthread(CompileNext);
                } catch (const std::system_error&) {
                    CompileNext(); // no thread to be had: this one compiles the round first
                }
            }
            for (SPart& sPart : cDone) {
                pRenderer->AppendPart(sPart.cRenderer);
                cPlot.MergeRegenPart(sPart.iBegin, sPart.iEnd, sPart.sView);
            }
        }
        if (pError)
            std::rethrow_exception(pError);
        if (!bMore)
            return EReplayEnd::EndOfList;
    }
}

void TPlotViewWidget::EndRegeneration() {
    cPartRenderers.clear();
    if (pRenderer)
        pRenderer->FreeRoom();
    // The lists the picture was being drawn from go too.
    bListsPictureInParts = false;
    cDrawingTurn.stop();
    cRegenerationTurn.stop();
    cRegenerationProgress.invalidate();
    sRegeneration = {};
}

void TPlotViewWidget::DiscardDisplayLists() {
    EndRegeneration();
    if (pRenderer && isValid()) {
        makeCurrent();
        pRenderer->DeleteLists();
        cStepPainter.Discard();
        doneCurrent();
        bListsChanged = true;
    }
    cTexts.clear();
    ForgetHighlightRanges();
}

bool TPlotViewWidget::PathShown() const {
    return !Regenerating() && ListsPictureWhole() &&
           !ListsPictureOutdated(
               MakePlotFrame(cPlot.View(), cPlot.DepthFactor(), FramebufferSize().height()));
}

int TPlotViewWidget::CompiledListCount() const {
    return pRenderer ? pRenderer->CompiledListCount() : 0;
}

std::size_t TPlotViewWidget::CompiledListBytes() const {
    return pRenderer ? pRenderer->MemoryBytes() : 0;
}

// ---- Source line highlight ----

void TPlotViewWidget::SetHighlightLine(int iLine) {
    if (iLine == iHighlightLine)
        return;
    iHighlightLine = iLine;
    ForgetHighlightRanges();
}

void TPlotViewWidget::ForgetHighlightRanges() {
    cHighlightRanges.clear();
    iMarksScanned = 0;
}

void TPlotViewWidget::UpdateHighlightRanges() {
    if (iHighlightLine == 0)
        return;
    const std::vector<SSourceLineMark>& cMarks = cPlot.SourceLineMarks();
    // Fewer marks than seen: the lists were emptied behind the widget's back.
    if (cMarks.size() < iMarksScanned)
        ForgetHighlightRanges();
    if (iMarksScanned == cMarks.size())
        return;
    // The last range seen ran to the end of the list; the first new mark ends it.
    if (!cHighlightRanges.empty() && cHighlightRanges.back().iEnd < 0)
        cHighlightRanges.back().iEnd = cMarks[iMarksScanned].iOffset;
    for (std::size_t i = iMarksScanned; i < cMarks.size(); ++i)
        if (cMarks[i].iLine == iHighlightLine)
            cHighlightRanges.push_back(
                {cMarks[i].iOffset, i + 1 < cMarks.size() ? cMarks[i + 1].iOffset : -1});
    iMarksScanned = cMarks.size();
}

// Drawn over the plot's lists with the depth test off, so hidden moves show too, and inside a
// pushed attribute state, so the overlay and the next frame find the state as the lists left it.
void TPlotViewWidget::PaintHighlight() {
    UpdateHighlightRanges();
    if (iHighlightLine == 0 || cHighlightRanges.empty())
        return;
    const std::int64_t iSize = cPlot.GLEntities().Size();
    pGL->glPushAttrib(GL_CURRENT_BIT | GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT | GL_LINE_BIT |
                      GL_POINT_BIT | GL_POLYGON_BIT | GL_LIGHTING_BIT);
    pGL->glDisable(GL_DEPTH_TEST);
    // Compiled for this frame only: a line's moves are few, and the marks may grow by the next.
    TGLRenderer cHighlight(pGL);
    cHighlight.BeginList();
    {
        THighlightSink cSink(cHighlight);
        // A copy: the replay moves the transform's last point, which the plot's callers read.
        SViewTransform sView = cPlot.View();
        for (auto it = cHighlightRanges.begin(); it != cHighlightRanges.end();) {
            const std::int64_t iBegin = std::min(it->iBegin, iSize);
            const std::int64_t iEnd = it->iEnd < 0 ? iSize : std::min(it->iEnd, iSize);
            const EReplayEnd eEnd =
                cPlot.ReplayRecords(iBegin, std::max(iEnd, iBegin), cSink, sView, sAppendReplay);
            // An unknown code was asked about once; the range is not replayed to ask again.
            it = eEnd == EReplayEnd::EndOfList ? std::next(it) : cHighlightRanges.erase(it);
        }
    }
    cHighlight.EndList();
    cHighlight.DrawLists();
    cHighlight.DeleteLists();
    pGL->glPopAttrib();
}

// ---- Plot area ----

void TPlotViewWidget::SetClipToPage(bool bOn) {
    bClipToPage = bOn;
    LayOutPlotArea();
}

void TPlotViewWidget::LayOutPlotArea() {
    const QSize cSize = FramebufferSize();
    const SPixelRect sArea =
        PlotAreaFor(cSize.width(), cSize.height(), cPlot.View().sPageRect, bClipToPage);
    cPlot.View().SetPixelRect(sArea.iLeft, sArea.iTop, sArea.iRight, sArea.iBottom);
}

QSize TPlotViewWidget::FramebufferSize() const {
    return size() * devicePixelRatioF();
}

QPoint TPlotViewWidget::DevicePixel(const QPointF& cPosition) const {
    const qreal dRatio = devicePixelRatioF();
    return {static_cast<int>(std::floor(cPosition.x() * dRatio)),
            static_cast<int>(std::floor(cPosition.y() * dRatio))};
}

QPoint TPlotViewWidget::WidgetPoint(const QPoint& cPixel) const {
    const qreal dRatio = devicePixelRatioF();
    return {static_cast<int>(std::lround(cPixel.x() / dRatio)),
            static_cast<int>(std::lround(cPixel.y() / dRatio))};
}

// ---- OpenGL ----

void TPlotViewWidget::initializeGL() {
    // A context made again (a new window for the widget) starts without lists.
    ReleaseContext();
    pGL = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(context());
    if (!pGL || !pGL->initializeOpenGLFunctions()) {
        pGL = nullptr;
        // Not from inside the initialisation: the box and closing the window come after it.
        QTimer::singleShot(0, this, &TPlotViewWidget::ContextFailed);
        return;
    }
    pRenderer = std::make_unique<TGLRenderer>(
        pGL, TGLRenderer::kChunkVertices,
        context()->hasExtension(QByteArrayLiteral("GL_AMD_pinned_memory")));
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &TPlotViewWidget::ReleaseContext,
            Qt::UniqueConnection);
}

void TPlotViewWidget::ReleaseContext() {
    EndRegeneration();
    if (!pRenderer)
        return;
    makeCurrent();
    pRenderer->DeleteLists();
    cStepPainter.Discard();
    pListsPicture.reset();
    doneCurrent();
    pRenderer.reset();
    pGL = nullptr;
}

void TPlotViewWidget::resizeGL(int, int) {
    bFramebufferFresh = true;
}

void TPlotViewWidget::resizeEvent(QResizeEvent* pEvent) {
    // The area first: the base class paints at once.
    LayOutPlotArea();
    QOpenGLWidget::resizeEvent(pEvent);
}

void TPlotViewWidget::paintGL() {
    if (!pRenderer || bPainting)
        return;
    if (bDrawingHeld) {
        // The framebuffer's contents are undefined until the held paint draws.
        ResetPlotState(*pGL);
        pGL->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    if (Regenerating()) {
        // What the paint was asked for is left for the paint after the regeneration.
        PaintRegenerationProgress();
        bFramebufferFresh = false;
        return;
    }
    bPainting = true;
    const bool bDraw = bAutoRedraw || bFirstPaintPending || bRedrawRequested;
    bFirstPaintPending = false;
    bRedrawRequested = false;
    if (bDraw || !ListsPictureWhole() || bListsPictureNew) {
        // A picture drawn in parts goes on, and is shown, in its own frame unless a paint that
        // draws came.
        GLRedraw(!bDraw);
    } else if (bFramebufferFresh) {
        ResetPlotState(*pGL);
        pGL->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    bFramebufferFresh = false;
    bPainting = false;
}

// Every frame starts from the same state, whatever the last overlay's painter left, so a
// redraw of unchanged lists gives the same picture; the kept picture of the lists stands for
// drawing them, with the state they leave.
void TPlotViewWidget::GLRedraw(bool bGoingOn) {
    cPlot.CloseDisplayList();
    const int iCompiled = pRenderer->CompiledListCount();
    pRenderer->CompileNewLists(cPlot);
    bListsChanged = bListsChanged || pRenderer->CompiledListCount() != iCompiled;
    const SPlotFrame sFrame =
        bGoingOn ? sListsFrame
                 : MakePlotFrame(cPlot.View(), cPlot.DepthFactor(), FramebufferSize().height());
    if (ListsPictureOutdated(sFrame))
        StartListsPicture(sFrame);
    if (!ListsPictureWhole())
        DrawListsPicturePart();
    if (!ListsPictureWhole()) {
        // The part drawn so far; the rest between turns of the loop.
        CopyListsPicture();
        PaintOverlay();
        cDrawingShown.start();
        cDrawingTurn.start();
        return;
    }
    SetUpPlotFrame(*pGL, sFrame);
    pRenderer->SetStateAfterLists();
    CopyListsPicture();
    const bool bListsRedrawn = std::exchange(bListsPictureNew, false);
    cStepPainter.PaintPath(*context(), *pGL, cPlot, sFrame, sStepPicture, *pListsPicture,
                           bListsRedrawn, defaultFramebufferObject());
    PaintHighlight();
    cStepPainter.PaintToolMarker(*pGL, cPlot, sStepPicture);
    pGL->glFlush();
    PaintOverlay();
}

bool TPlotViewWidget::ListsPictureOutdated(const SPlotFrame& sFrame) const {
    return bListsChanged || !pListsPicture || pListsPicture->size() != FramebufferSize() ||
           sListsFrame != sFrame;
}

// Depth and stencil as the widget's own framebuffer has them, so the lists draw the same pixels
// there as they would in the widget's.
void TPlotViewWidget::StartListsPicture(const SPlotFrame& sFrame) {
    const QSize cSize = FramebufferSize();
    if (!pListsPicture || pListsPicture->size() != cSize)
        pListsPicture = std::make_unique<QOpenGLFramebufferObject>(
            cSize, QOpenGLFramebufferObject::CombinedDepthStencil);
    pListsPicture->bind();
    BeginPlotFrame(*pGL, sFrame);
    context()->extraFunctions()->glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
    sListsFrame = sFrame;
    bListsChanged = false;
    sListsDrawn = {};
    bListsPictureInParts = true;
    bListsPictureNew = true;
}

void TPlotViewWidget::DrawListsPictureTurn() {
    if (ListsPictureWhole() || !pRenderer || !isValid())
        return;
    QElapsedTimer cTurn;
    cTurn.start();
    makeCurrent();
    do {
        DrawListsPicturePart();
        // The part is drawn while the next one is bound for the renderer's threads.
        pGL->glFlush();
    } while (!ListsPictureWhole() && cTurn.elapsed() < kDrawingTurnMs);
    doneCurrent();
    if (ListsPictureWhole() || cDrawingShown.elapsed() >= kDrawingShownMs)
        update();
    if (!ListsPictureWhole())
        cDrawingTurn.start();
}

void TPlotViewWidget::DrawListsPicturePart() {
    pListsPicture->bind();
    SetUpPlotFrame(*pGL, sListsFrame);
    sListsDrawn = pRenderer->DrawListsPart(sListsDrawn, iListsPartVertices);
    context()->extraFunctions()->glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
    bListsPictureInParts = sListsDrawn != pRenderer->ListsEnd();
}

void TPlotViewWidget::CopyListsPicture() {
    QOpenGLExtraFunctions& cGL = *context()->extraFunctions();
    cGL.glBindFramebuffer(GL_READ_FRAMEBUFFER, pListsPicture->handle());
    cGL.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, defaultFramebufferObject());
    const QSize cSize = pListsPicture->size();
    cGL.glBlitFramebuffer(0, 0, cSize.width(), cSize.height(), 0, 0, cSize.width(), cSize.height(),
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
    cGL.glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
}

void TPlotViewWidget::PaintRegenerationProgress() {
    if (pListsPicture && pListsPicture->size() == FramebufferSize()) {
        CopyListsPicture();
    } else {
        ResetPlotState(*pGL);
        pGL->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    const auto iEnd = std::max<std::int64_t>(sRegeneration.iEnd, 1);
    const auto iPercent = static_cast<int>(sRegeneration.iNext * 100 / iEnd);
    QPainter cPainter(this);
    cPainter.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignLeft | Qt::AlignTop,
                      QStringLiteral("Regenerating %1 %").arg(iPercent));
}

void TPlotViewWidget::PaintOverlay() {
    QPainter cPainter(this);
    // The plot's geometry is in device pixels.
    const qreal dRatio = devicePixelRatioF();
    cPainter.scale(1 / dRatio, 1 / dRatio);
    const SViewTransform& sView = cPlot.View();
    if (bClipToPage)
        PaintPageBorder(cPainter, sView.sPixelRect);
    if (cPlot.ShowAxes())
        PaintAxisTriad(cPainter, MakeAxisTriad(sView, cPlot.AxesInCorner()));
    TPlotTextPainter cTextPainter(cPainter, sView);
    for (const STextEntity& sText : cTexts)
        cTextPainter.Paint(sText);
    PaintFindingMarkers(cPainter, sView, sStepPicture.cFindings);
}
