/*
 * Draws the stepped view of a plot: the path up to a line, the tool cone and the finding markers.
 * PaintPath turns the line into a record offset with PathEndAfterLine, has CompilePath add the
 * missing records as a list, draws the lists not yet in the kept picture and copies that picture
 * to the target. BeginPicture starts the picture anew when it can't be continued. The counters
 * iPathEnd and iDrawnLists tie lists and picture together, so each must change along with what it
 * counts. The markers are painted and hit-tested through one shared pixel mapping.
 */
#include "step_picture.h"

#include "plot/gl_entity_decoder.h"

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// How much of the picture of the lists shows through the fading of the rest of the path.
constexpr double kFaintShows = 0.2;
constexpr double kConePixels = 28; // height of the tool marker
constexpr double kConeSlope = 0.4; // base radius over height
constexpr int kConeSides = 16;
constexpr int kMarkerRadius = 5; // pixels of a finding marker
// Lists added one step at a time are joined again into one past this many, so that a picture
// drawn anew (another view) takes few calls however long the play was.
constexpr int kMaxPathLists = 4096;

} // namespace

std::int64_t PathEndAfterLine(const std::vector<SSourceLineMark>& cMarks, std::int64_t iListSize,
                              int iLine) {
    int iLastDrawn = 0;
    std::optional<std::size_t> iLastMark;
    for (std::size_t i = 0; i < cMarks.size(); ++i) {
        iLastDrawn = std::max(iLastDrawn, cMarks[i].iLine);
        if (cMarks[i].iLine > 0 && cMarks[i].iLine <= iLine)
            iLastMark = i;
    }
    if (iLine >= iLastDrawn)
        return iListSize;
    if (!iLastMark) // the records before the program's first line
        return cMarks.empty() ? iListSize : cMarks.front().iOffset;
    // The next mark ends the records whatever its line is, even one without a program line.
    return *iLastMark + 1 < cMarks.size() ? cMarks[*iLastMark + 1].iOffset : iListSize;
}

// ---- GL ----

void TStepPainter::Discard() {
    if (pPath)
        pPath->DeleteLists();
    pPath.reset();
    iPathEnd = 0;
    iDrawnLists = 0;
    pPicture.reset();
}

// Returns the count of lists drawn before this call, which is also the index of the first new one.
// After a first call to record 100 and its drawing, a call to 150 compiles only 100 to 149 and
// returns 1. The same end again compiles nothing.
int TStepPainter::CompilePath(QOpenGLFunctions_2_1& cGL, TGLPlot& cPlot, std::int64_t iEnd) {
    iEnd = std::min(iEnd, cPlot.GLEntities().Size());
    // Going back: compiled again from the start, as one list.
    if (!pPath || iEnd < iPathEnd || pPath->CompiledListCount() >= kMaxPathLists) {
        if (pPath)
            pPath->DeleteLists();
        pPath = std::make_unique<TGLRenderer>(&cGL);
        iPathEnd = 0;
        iDrawnLists = 0;
    }
    if (iEnd > iPathEnd) {
        // A copy: the replay moves the transform's last point, which the plot's callers read.
        SViewTransform sView = cPlot.View();
        pPath->BeginList();
        cPlot.ReplayRecords(iPathEnd, iEnd, *pPath, sView, sAppendReplay);
        pPath->EndList();
        iPathEnd = iEnd;
    }
    return iDrawnLists;
}

void TStepPainter::BeginPicture(QOpenGLContext& cContext, QOpenGLFunctions_2_1& cGL,
                                const SPlotFrame& sFrame, EPathRest eRest,
                                const QOpenGLFramebufferObject& cListsPicture) {
    const QSize cSize = cListsPicture.size();
    // The framebuffer is kept while the size stays the same; a blit between equal sizes needs no
    // scaling.
    if (!pPicture || pPicture->size() != cSize)
        pPicture = std::make_unique<QOpenGLFramebufferObject>(
            cSize, QOpenGLFramebufferObject::CombinedDepthStencil);
    pPicture->bind();
    SetUpPlotFrame(cGL, sFrame);
    cGL.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (eRest == EPathRest::Faint) {
        QOpenGLExtraFunctions& cExtra = *cContext.extraFunctions();
        cExtra.glBindFramebuffer(GL_READ_FRAMEBUFFER, cListsPicture.handle());
        cExtra.glBlitFramebuffer(0, 0, cSize.width(), cSize.height(), 0, 0, cSize.width(),
                                 cSize.height(), GL_COLOR_BUFFER_BIT, GL_NEAREST);
        // bind sets both the read and the draw framebuffer, undoing the read binding made for the
        // copy.
        pPicture->bind();
        // A white veil over the picture of the whole path, in the plot area; the framebuffer
        // stays opaque, as the window composes it.
        cGL.glDisable(GL_DEPTH_TEST);
        cGL.glEnable(GL_BLEND);
        cGL.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        cGL.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
        // With both matrices at identity the corners from -1 to 1 fill the viewport, whatever the
        // view is.
        cGL.glMatrixMode(GL_PROJECTION);
        cGL.glLoadIdentity();
        cGL.glMatrixMode(GL_MODELVIEW);
        cGL.glLoadIdentity();
        // Blending gives 0.8 white plus 0.2 of the old colour: black turns to 0.8 grey, and white
        // stays white.
        cGL.glColor4d(1, 1, 1, 1 - kFaintShows);
        cGL.glBegin(GL_QUADS);
        cGL.glVertex2d(-1, -1);
        cGL.glVertex2d(1, -1);
        cGL.glVertex2d(1, 1);
        cGL.glVertex2d(-1, 1);
        cGL.glEnd();
        SetUpPlotFrame(cGL, sFrame);
    }
    // PaintPath compares these with the next frame to decide whether the picture can be continued.
    // The new picture holds nothing of the path yet, hence no drawn lists.
    sPictureFrame = sFrame;
    ePictureRest = eRest;
    iDrawnLists = 0;
}

void TStepPainter::PaintPath(QOpenGLContext& cContext, QOpenGLFunctions_2_1& cGL, TGLPlot& cPlot,
                             const SPlotFrame& sFrame, const SStepPicture& sPicture,
                             const QOpenGLFramebufferObject& cListsPicture, bool bListsRedrawn,
                             GLuint iTarget) {
    if (sPicture.iUpToLine <= 0)
        return;
    const std::int64_t iEnd =
        PathEndAfterLine(cPlot.SourceLineMarks(), cPlot.GLEntities().Size(), sPicture.iUpToLine);
    // Up to the program's end the path is the whole drawing, which the lists' own picture
    // shows already: a second copy of millions of segments would only cost a frame.
    if (iEnd >= cPlot.GLEntities().Size())
        return;
    // Read before CompilePath, which replaces pPath and moves iPathEnd.
    const bool bBack = !pPath || iEnd < iPathEnd;
    int iFirstNew = CompilePath(cGL, cPlot, iEnd);
    // A zero iFirstNew also catches the path joined again at kMaxPathLists, where the line went
    // forwards and bBack is false.
    if (bBack || bListsRedrawn || !pPicture || pPicture->size() != cListsPicture.size() ||
        sPictureFrame != sFrame || ePictureRest != sPicture.eRest || iFirstNew == 0) {
        BeginPicture(cContext, cGL, sFrame, sPicture.eRest, cListsPicture);
        iFirstNew = 0;
    } else {
        pPicture->bind();
        SetUpPlotFrame(cGL, sFrame);
    }
    // On an unchanged line no list is new, and the frame costs little more than the copy below.
    pPath->DrawListsFrom(iFirstNew);
    iDrawnLists = pPath->CompiledListCount();

    QOpenGLExtraFunctions& cExtra = *cContext.extraFunctions();
    const QSize cSize = pPicture->size();
    cExtra.glBindFramebuffer(GL_READ_FRAMEBUFFER, pPicture->handle());
    cExtra.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, iTarget);
    cExtra.glBlitFramebuffer(0, 0, cSize.width(), cSize.height(), 0, 0, cSize.width(),
                             cSize.height(), GL_COLOR_BUFFER_BIT, GL_NEAREST);
    cExtra.glBindFramebuffer(GL_FRAMEBUFFER, iTarget);
    SetUpPlotFrame(cGL, sFrame);
    pPath->SetStateAfterLists();
}

void TStepPainter::PaintToolMarker(QOpenGLFunctions_2_1& cGL, const TGLPlot& cPlot,
                                   const SStepPicture& sPicture) {
    if (!sPicture.sToolTip)
        return;
    // The pixel height is turned into millimetres: at 4 pixels a millimetre the cone is 7 mm high
    // with a base radius of 2.8 mm. The lower bound keeps the division from zero when zoomed far
    // out.
    const double dPixelsPerMm = std::max(cPlot.View().ModelLengthToPixels(1000) / 1000.0, 1e-6);
    const double dHeight = kConePixels / dPixelsPerMm;
    const double dRadius = dHeight * kConeSlope;
    const SPoint3& sTip = *sPicture.sToolTip;
    cGL.glPushAttrib(GL_CURRENT_BIT | GL_ENABLE_BIT | GL_LINE_BIT | GL_POLYGON_BIT);
    cGL.glDisable(GL_DEPTH_TEST);
    cGL.glDisable(GL_LINE_STIPPLE);
    cGL.glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    const auto fnBase = [&](int iSide) {
        const double dAngle = 2 * std::numbers::pi * iSide / kConeSides;
        cGL.glVertex3d(sTip.x + dRadius * std::cos(dAngle), sTip.y + dRadius * std::sin(dAngle),
                       sTip.z + dHeight);
    };
    cGL.glColor3d(1.0, 0.55, 0.0);
    cGL.glBegin(GL_TRIANGLE_FAN);
    cGL.glVertex3d(sTip.x, sTip.y, sTip.z);
    // One side more than the cone has: the last point repeats the first to close the fan. The line
    // loop below closes itself.
    for (int iSide = 0; iSide <= kConeSides; ++iSide)
        fnBase(iSide);
    cGL.glEnd();
    cGL.glColor3d(0.35, 0.2, 0.0);
    cGL.glLineWidth(1);
    cGL.glBegin(GL_LINE_LOOP);
    for (int iSide = 0; iSide < kConeSides; ++iSide)
        fnBase(iSide);
    cGL.glEnd();
    cGL.glPopAttrib();
}

// ---- Findings ----

namespace {

// Takes a view it may change, so both callers pass a copy of their const one.
QPoint MarkerPixel(SViewTransform& sView, const SFindingMarker& sMarker) {
    const SPixel sAt = sView.ModelToPixel(sMarker.sAt, false);
    return {sAt.iX, sAt.iY};
}

} // namespace

void PaintFindingMarkers(QPainter& cPainter, const SViewTransform& sView,
                         const std::vector<SFindingMarker>& cFindings) {
    SViewTransform sMapping = sView;
    cPainter.save();
    cPainter.setRenderHint(QPainter::Antialiasing);
    cPainter.setPen(QPen(Qt::black, 1));
    // The errors over the warnings: where both stand, the error is seen and clicked.
    for (const EMsgLevel eLevel : {EMsgLevel::Warning, EMsgLevel::Error})
        for (const SFindingMarker& sMarker : cFindings) {
            if (sMarker.eLevel != eLevel)
                continue;
            const QPoint cAt = MarkerPixel(sMapping, sMarker);
            if (eLevel == EMsgLevel::Error) {
                cPainter.setBrush(QColor(220, 0, 0));
                cPainter.drawEllipse(cAt, kMarkerRadius, kMarkerRadius);
            } else {
                cPainter.setBrush(QColor(255, 200, 0));
                // The diamond reaches 6 pixels against the circle's 5, which brings its area of 72
                // square pixels near the circle's 79.
                const int r = kMarkerRadius + 1;
                cPainter.drawPolygon(QPolygon({cAt + QPoint(0, -r), cAt + QPoint(r, 0),
                                               cAt + QPoint(0, r), cAt + QPoint(-r, 0)}));
            }
        }
    cPainter.restore();
}

std::optional<std::size_t> FindingMarkerAt(const SViewTransform& sView,
                                           const std::vector<SFindingMarker>& cFindings,
                                           const QPoint& cPixel) {
    SViewTransform sMapping = sView;
    std::optional<std::size_t> iFound;
    for (std::size_t i = 0; i < cFindings.size(); ++i) {
        const QPoint cOff = MarkerPixel(sMapping, cFindings[i]) - cPixel;
        // A later marker replaces the one found only as an error over a warning. Of a warning, an
        // error and another error at one spot, the second is returned.
        const bool bOnTop = !iFound || (cFindings[i].eLevel == EMsgLevel::Error &&
                                        cFindings[*iFound].eLevel != EMsgLevel::Error);
        // The distance is the sum of both offsets, at most 10: a click 6 across and 4 down hits, 6
        // and 5 misses.
        if (cOff.manhattanLength() <= 2 * kMarkerRadius && bOnTop)
            iFound = i;
    }
    return iFound;
}
