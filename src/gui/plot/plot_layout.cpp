#include "plot_layout.h"

#include <algorithm>
#include <cmath>

namespace {

// Twice the largest distance of a face of the extents box from the rotation centre, in single
// precision. An extents box that is only the rotation centre has no depth, which glOrtho
// refuses, so it takes the larger side of the view window instead.
double DepthOfView(const SViewTransform& sView) {
    const SPoint3& sMin = sView.sModelExtentsMin;
    const SPoint3& sMax = sView.sModelExtentsMax;
    const SPoint3& sCentre = sView.sRotationCentre;
    const float fLargest = std::max({std::fabs(sMin.x - sCentre.x), std::fabs(sMax.x - sCentre.x),
                                     std::fabs(sMin.y - sCentre.y), std::fabs(sMax.y - sCentre.y),
                                     std::fabs(sMin.z - sCentre.z), std::fabs(sMax.z - sCentre.z)});
    const float fDepth = 2 * fLargest;
    if (fDepth > 0)
        return fDepth;
    return std::max(std::fabs(sView.dViewWidth), std::fabs(sView.dViewHeight));
}

// How much of the range [dLow, dHigh] one of iPixels pixel steps covers.
double HalfPixel(double dLow, double dHigh, int iPixels) {
    return iPixels > 0 ? (dHigh - dLow) / iPixels / 2 : 0;
}

} // namespace

SPixelRect PlotAreaFor(int iWidth, int iHeight, const SRect& sPage, bool bClipToPage) {
    SPixelRect sArea{0, std::max(0, iHeight - 1), std::max(0, iWidth - 1), 0};
    const double dPageWidth = std::fabs(sPage.Width()), dPageHeight = std::fabs(sPage.Height());
    if (!bClipToPage || dPageWidth == 0 || dPageHeight == 0)
        return sArea;
    const int iAreaWidth = sArea.iRight - sArea.iLeft;
    const int iAreaHeight = sArea.iBottom - sArea.iTop;
    if (iAreaHeight * dPageWidth >= iAreaWidth * dPageHeight) {
        const double dHeight = dPageHeight * iAreaWidth / dPageWidth;
        sArea.iTop += static_cast<int>((iAreaHeight - dHeight) / 2);
        sArea.iBottom = sArea.iTop + static_cast<int>(dHeight);
    } else {
        const double dWidth = dPageWidth * iAreaHeight / dPageHeight;
        sArea.iLeft += static_cast<int>((iAreaWidth - dWidth) / 2);
        sArea.iRight = sArea.iLeft + static_cast<int>(dWidth);
    }
    return sArea;
}

SPlotProjection MakePlotProjection(const SViewTransform& sView, double dDepthFactor,
                                   int iFramebufferHeight) {
    const SPixelRect& sRect = sView.sPixelRect;
    const int iColumns = sRect.iRight - sRect.iLeft;
    const int iRows = sRect.iBottom - sRect.iTop;
    SPlotProjection sProjection;
    sProjection.sViewport = {sRect.iLeft, iFramebufferHeight - 1 - sRect.iBottom, iColumns + 1,
                             iRows + 1};

    // The view window about the view centre; a rotated print shows the view plane's y across
    // and its x downwards.
    const SRect& sWindow = sView.sViewWindow;
    const SPoint2& sCentre = sView.sViewCentre;
    SOrthoBox& sBox = sProjection.sBox;
    if (sView.bRotated)
        sBox = {sWindow.dYMin - sCentre.y, sWindow.dYMax - sCentre.y, sCentre.x - sWindow.dXMax,
                sCentre.x - sWindow.dXMin};
    else
        sBox = {sWindow.dXMin - sCentre.x, sWindow.dXMax - sCentre.x, sWindow.dYMin - sCentre.y,
                sWindow.dYMax - sCentre.y};
    const double dHalfColumn = HalfPixel(sBox.dLeft, sBox.dRight, iColumns);
    const double dHalfRow = HalfPixel(sBox.dBottom, sBox.dTop, iRows);
    sBox.dLeft -= dHalfColumn;
    sBox.dRight += dHalfColumn;
    sBox.dBottom -= dHalfRow;
    sBox.dTop += dHalfRow;

    const double dDepth = DepthOfView(sView);
    sBox.dNear = dDepth - 2 * dDepth * dDepthFactor;
    sBox.dFar = dDepth;
    return sProjection;
}
