// The raw block of material as the plot draws it: a wire-frame box around the tool path, so the
// user sees whether the path stays inside the stock.
#pragma once

#include "plot/gl_plot.h"

// The stock as the stock dialog holds it. Type 0, "Rectangular Block", is the only kind.
struct SStockSettings {
    int iStockType = 0;
    GGLVertex sCorner{0, 0, 0};
    GGLVertex sOppositeCorner{300, 200, 10};
};

// The twelve edges of the block in a colour index and line style; nothing for another stock
// type. The pen is left at (x1, y2, z2), x1, y1, z1 being the corner and x2, y2, z2 the
// opposite corner.
void DrawStock(TGLPlot& cPlot, const SStockSettings& sStock, int iColour, int iLineStyle);
