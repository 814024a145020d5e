// The plot drawn off the screen for a metafile or a printed page: the GL entity list replayed
// afresh with the export's view transform (so line widths and dashes follow the target's
// resolution) into a framebuffer object of the target's size, in an OpenGL context of its own,
// and read back. The window's own context and lists are left as they are.
#pragma once

#include "plot/gl_plot.h"

#include <QImage>

// The picture of the view's pixel rectangle, RGB888, rows from the top. A null image after the
// box "Error during creation of Bitmap" titled "GLVyra Error" when there is no context or the
// driver cannot hold a framebuffer of that size.
QImage RenderPlotOffscreen(const TGLPlot& cPlot, const SViewTransform& sView);
