// The template of a comparison: a polyline read from a point file and drawn over the two tool
// paths. The file is plain text: a first line with a whole number N, then N + 1 lines of at
// least three numbers x, y, z (mm, single precision) separated by blanks or tabs; anything
// after the third number is ignored.
#pragma once

#include "plot/gl_plot.h"
#include "util/line_source.h"

#include <vector>

// The points from the source's current line on: up to N + 1 of them, fewer when the data ends
// (reading past it shows the line source's box) or a line does not begin with three numbers.
std::vector<GGLVertex> ReadTemplatePoints(TSequSource& cSource);

// Solid, in purple: a move to the first point and a line to each later one.
void DrawTemplate(TGLPlot& cPlot, const std::vector<GGLVertex>& cPoints);

// ReadTemplatePoints and DrawTemplate from the file sPath; a file that cannot be opened is
// skipped without a word.
void DrawTemplateFile(TGLPlot& cPlot, const std::string& sPath);
