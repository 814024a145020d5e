#include "stock_drawing.h"

void DrawStock(TGLPlot& cPlot, const SStockSettings& sStock, int iColour, int iLineStyle) {
    if (sStock.iStockType != 0)
        return;
    const auto [x1, y1, z1] = sStock.sCorner;
    const auto [x2, y2, z2] = sStock.sOppositeCorner;
    cPlot.GLColour(iColour);
    cPlot.GLLineStyle(iLineStyle);
    // The bottom face, up one edge, the top face, then the three other vertical edges.
    cPlot.GLMove(x1, y1, z1);
    cPlot.GLDraw(x1, y2, z1);
    cPlot.GLDraw(x2, y2, z1);
    cPlot.GLDraw(x2, y1, z1);
    cPlot.GLDraw(x1, y1, z1);
    cPlot.GLDraw(x1, y1, z2);
    cPlot.GLDraw(x1, y2, z2);
    cPlot.GLDraw(x2, y2, z2);
    cPlot.GLDraw(x2, y1, z2);
    cPlot.GLDraw(x1, y1, z2);
    cPlot.GLMove(x2, y1, z1);
    cPlot.GLDraw(x2, y1, z2);
    cPlot.GLMove(x2, y2, z1);
    cPlot.GLDraw(x2, y2, z2);
    cPlot.GLMove(x1, y2, z1);
    cPlot.GLDraw(x1, y2, z2);
}
