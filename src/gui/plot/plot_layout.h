// Where the plot goes on a device: the plot area inside the drawing surface and the OpenGL
// viewport and orthographic box that put each model point on the pixel the view transform gives
// it, so the OpenGL picture, the painted overlay and the mouse agree.
#pragma once

#include "plot/view_transform.h"

// The plot area of a surface of iWidth x iHeight pixels: all of it, or with bClipToPage the
// largest centred part with the page rectangle's aspect.
SPixelRect PlotAreaFor(int iWidth, int iHeight, const SRect& sPage, bool bClipToPage);

// Window coordinates of OpenGL: rows count from the bottom of the framebuffer.
struct SGLViewport {
    int iX = 0;
    int iY = 0;
    int iWidth = 0;
    int iHeight = 0;

    bool operator==(const SGLViewport&) const = default;
};

// glOrtho's arguments, in view-plane millimetres about the view centre.
struct SOrthoBox {
    double dLeft = 0;
    double dRight = 0;
    double dBottom = 0;
    double dTop = 0;
    double dNear = 0;
    double dFar = 0;

    bool operator==(const SOrthoBox&) const = default;
};

struct SPlotProjection {
    SGLViewport sViewport;
    SOrthoBox sBox;

    bool operator==(const SPlotProjection&) const = default;
};

// The viewport covers the pixel rectangle of sView, whole pixels inclusive, on a framebuffer
// iFramebufferHeight rows high; the box is the view window widened by half a pixel on each side,
// so a point lands on the centre of the pixel ModelToPixel gives (turned by 90 degrees for a
// rotated print). Depth: h is twice the largest distance of a face of the model extents box from
// the rotation centre; the box runs from h - 2 h k to h for the depth factor k, so k = 1 shows
// the model's whole depth and a smaller k cuts away the part nearest the viewer.
SPlotProjection MakePlotProjection(const SViewTransform& sView, double dDepthFactor,
                                   int iFramebufferHeight);
