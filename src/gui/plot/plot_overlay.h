// What is painted over the OpenGL picture with QPainter, in device pixels: the page border, the
// axis triad and the "TW" texts of the Non-GL entity list.
#pragma once

#include "plot/gl_entity_decoder.h"
#include "plot/overlay_text.h"
#include "plot/plot_text.h"
#include "plot/view_transform.h"

#include <QFont>
#include <vector>

class QPainter;

// Face "Arial" (or the closest sans font installed) with the given cell height: ascent plus
// descent, as the canvas fonts of the plot are measured.
QFont MakeQFont(const SPlotFont& sFont);

// A black 1-pixel rectangle along the plot area.
void PaintPageBorder(QPainter& cPainter, const SPixelRect& sArea);
void PaintAxisTriad(QPainter& cPainter, const SAxisTriad& sTriad);

// Paints "TW" texts: each in its colour, in the font and at the pixel the layout gives, turned
// by its angle about its point, where its baseline starts.
class TPlotTextPainter {
public:
    TPlotTextPainter(QPainter& cTarget, const SViewTransform& sTransform)
        : cPainter(cTarget), cLayout(sTransform) {}

    void Paint(const STextEntity& sText);

private:
    QPainter& cPainter;
    TOverlayTextLayout cLayout;
};

// The texts of a Non-GL entity list, decoded once so painting never has to ask about a damaged
// list.
class TTextCollector final : public TNonGLEntitySink {
public:
    void DrawText(const STextEntity& sText) override { cTexts.push_back(sText); }
    std::vector<STextEntity> cTexts;
};
