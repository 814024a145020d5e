/*
 * Derives a text's font from the view's zoom and rotation, reusing the last one made, and maps its
 * point to a pixel.
 */
#include "overlay_text.h"

#include <cmath>

const SPlotFont& TOverlayTextLayout::FontFor(const STextEntity& sText) {
    const double dHeight = sText.dHeight * sView.ZoomFactor();
    const double dAngle = sText.dAngle - (sView.bRotated ? 90 : 0);
    if (!sFontInUse || std::fabs(dHeight - sFontInUse->dHeight) > 0.1 ||
        std::fabs(dAngle - sFontInUse->dAngle) > 1)
        sFontInUse = {dHeight, dAngle, MakePlotFont(sView.PageLengthToPixelsY(dHeight), dAngle)};
    // Refers into the cache: a later call that remakes the font overwrites it.
    return sFontInUse->sFont;
}

SPixel TOverlayTextLayout::PixelOf(const STextEntity& sText) {
    return sView.ModelToPixel(sText.sPosition, false);
}
