// "Save As PDF/SVG...": the plot as vector graphics at the page scale of the screen, every
// segment a line and every text in strokes. The SVG document is the one picture; a PDF is that
// document drawn onto a page of the plot's page size by Qt's PDF writer.
#pragma once

#include "plot/gl_plot.h"

#include <string>

// Writes sPath as SVG when its name ends in ".svg", else as PDF, in place of what was there
// only once it is complete. A failure shows "Error encountered while writing file" and
// answers false.
bool SavePlotVector(const std::string& sPath, const TGLPlot& cPlot);
