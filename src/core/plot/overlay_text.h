// Where and in which font the overlay paints the "TW" texts of the Non-GL entity list, for
// every target alike (the window, a metafile, a printed page): the height grows with the
// zoom, the angle turns with a rotated print, and the font is made anew only when the height
// differs by more than 0.1 mm or the angle by more than a degree from the font in use.
#pragma once

#include "plot/gl_entity_decoder.h"
#include "plot/plot_text.h"
#include "plot/view_transform.h"

#include <optional>

class TOverlayTextLayout {
public:
    // Maps through its own copy of the view: mapping remembers the last point, which is the
    // drawing's.
    explicit TOverlayTextLayout(const SViewTransform& sTransform) : sView(sTransform) {}

    // The font for sText: the one in use when it is close enough.
    const SPlotFont& FontFor(const STextEntity& sText);
    // The pixel of the text's point, where its baseline starts.
    SPixel PixelOf(const STextEntity& sText);

private:
    struct SFontInUse {
        double dHeight;
        double dAngle;
        SPlotFont sFont;
    };

    SViewTransform sView;
    std::optional<SFontInUse> sFontInUse;
};
