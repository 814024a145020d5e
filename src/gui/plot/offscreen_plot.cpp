#include "offscreen_plot.h"

#include "gl_renderer.h"
#include "util/platform.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions_2_1>
#include <QOpenGLVersionFunctionsFactory>
#include <algorithm>

namespace {

QImage BitmapFailure() {
    Platform().ShowMessage(EMsgKind::Error, EMsgButtons::Ok, "GLVyra Error",
                           "Error during creation of Bitmap");
    return {};
}

// The largest framebuffer the driver allows each way.
int MaxFramebufferSide(QOpenGLFunctions_2_1& cGL) {
    GLint iRenderbuffer = 0, iTexture = 0;
    GLint aViewport[2] = {0, 0};
    cGL.glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &iRenderbuffer);
    cGL.glGetIntegerv(GL_MAX_TEXTURE_SIZE, &iTexture);
    cGL.glGetIntegerv(GL_MAX_VIEWPORT_DIMS, aViewport);
    return std::min({iRenderbuffer, iTexture, aViewport[0], aViewport[1]});
}

} // namespace

QImage RenderPlotOffscreen(const TGLPlot& cPlot, const SViewTransform& sView) {
    const SPixelRect& sRect = sView.sPixelRect;
    const QSize cSize(sRect.iRight - sRect.iLeft + 1, sRect.iBottom - sRect.iTop + 1);
    QOffscreenSurface cSurface;
    cSurface.setFormat(PlotSurfaceFormat());
    cSurface.create();
    QOpenGLContext cContext;
    cContext.setFormat(PlotSurfaceFormat());
    if (!cSurface.isValid() || !cContext.create() || !cContext.makeCurrent(&cSurface))
        return BitmapFailure();
    auto* pGL = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(&cContext);
    if (!pGL || !pGL->initializeOpenGLFunctions() || cSize.width() <= 0 || cSize.height() <= 0 ||
        std::max(cSize.width(), cSize.height()) > MaxFramebufferSide(*pGL)) {
        cContext.doneCurrent();
        return BitmapFailure();
    }
    QImage cPicture;
    {
        QOpenGLFramebufferObject cFramebuffer(cSize, QOpenGLFramebufferObject::Depth);
        if (cFramebuffer.isValid() && cFramebuffer.bind()) {
            TGLRenderer cRenderer(pGL);
            SViewTransform sReplayView = sView; // replaying registers the extents again
            cRenderer.BeginList();
            cPlot.ReplayRecords(0, cPlot.GLEntities().Size(), cRenderer, sReplayView, sRegenReplay);
            cRenderer.EndList();
            BeginPlotFrame(*pGL, MakePlotFrame(sView, cPlot.DepthFactor(), cSize.height()));
            cRenderer.DrawLists();
            pGL->glFinish();
            cPicture = cFramebuffer.toImage().convertToFormat(QImage::Format_RGB888);
            cRenderer.DeleteLists();
            cFramebuffer.release();
        }
    }
    cContext.doneCurrent();
    if (cPicture.isNull())
        return BitmapFailure();
    return cPicture;
}
