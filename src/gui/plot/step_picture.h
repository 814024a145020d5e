// What stepping through a program adds to the plot: the path drawn up to the current line with
// the rest faint or hidden, a cone standing on the tool tip, and a marker for each finding where
// its line leaves the tool.
#pragma once

#include "gl_renderer.h"
#include "plot/gl_plot.h"
#include "step/finding_markers.h"

#include <QOpenGLFramebufferObject>
#include <QPoint>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

enum class EPathRest { Faint, Hidden };

struct SStepPicture {
    int iUpToLine = 0; // 0: no stepping, the path is drawn whole
    EPathRest eRest = EPathRest::Faint;
    std::optional<SPoint3> sToolTip; // mm
    std::vector<SFindingMarker> cFindings;
};

// The end of the records drawn by program lines up to iLine: the records of later lines start
// there. Lines past the last drawn one take in the whole list, what follows the program too.
std::int64_t PathEndAfterLine(const std::vector<SSourceLineMark>& cMarks, std::int64_t iListSize,
                              int iLine);

// The GL side, inside one context: the path up to the line is compiled into buffers of its own
// and drawn into a picture of its own over the faded (or no) picture of the lists, both growing
// as the line moves on, so that playing forwards decodes and draws each record once.
class TStepPainter {
public:
    // In place of the picture of the lists in the framebuffer iTarget: that picture with the
    // rest faded or cleared away, and the path up to the line in its own colours over it. The
    // frame is set up again afterwards, for what is drawn on top. bListsRedrawn: the picture of
    // the lists is new since the last frame.
    void PaintPath(QOpenGLContext& cContext, QOpenGLFunctions_2_1& cGL, TGLPlot& cPlot,
                   const SPlotFrame& sFrame, const SStepPicture& sPicture,
                   const QOpenGLFramebufferObject& cListsPicture, bool bListsRedrawn,
                   GLuint iTarget);
    // The cone on the tool tip, over everything, its height in pixels fixed.
    void PaintToolMarker(QOpenGLFunctions_2_1& cGL, const TGLPlot& cPlot,
                         const SStepPicture& sPicture);
    // The buffers and the picture go with the context (or the plot) they belong to.
    void Discard();

private:
    // Brings pPath to the records [0, iEnd); the number of its first list not drawn into the
    // picture yet.
    int CompilePath(QOpenGLFunctions_2_1& cGL, TGLPlot& cPlot, std::int64_t iEnd);
    void BeginPicture(QOpenGLContext& cContext, QOpenGLFunctions_2_1& cGL, const SPlotFrame& sFrame,
                      EPathRest eRest, const QOpenGLFramebufferObject& cListsPicture);

    std::unique_ptr<TGLRenderer> pPath;
    std::int64_t iPathEnd = 0; // the records compiled into pPath
    int iDrawnLists = 0;       // the lists of pPath in the picture
    std::unique_ptr<QOpenGLFramebufferObject> pPicture;
    SPlotFrame sPictureFrame;
    EPathRest ePictureRest = EPathRest::Faint;
};

// ---- Findings over the plot ----

// A filled red circle for an error, an orange diamond for a warning, in device pixels.
void PaintFindingMarkers(QPainter& cPainter, const SViewTransform& sView,
                         const std::vector<SFindingMarker>& cFindings);
// The index in cFindings of the marker under a device pixel: an error before a warning, the
// first in the list among equals.
std::optional<std::size_t> FindingMarkerAt(const SViewTransform& sView,
                                           const std::vector<SFindingMarker>& cFindings,
                                           const QPoint& cPixel);
