// What the plot's ways off the screen share beside the OpenGL picture itself: the size of a
// metafile, the page and area of a print at the screen's page scale, the view copied onto
// the target, the overlay (axis triad and "TW" texts) drawn into a metafile, and the plot as
// vector graphics.
#pragma once

#include "plot/emf_writer.h"
#include "plot/gl_plot.h"
#include "plot/view_transform.h"

#include <cstdint>
#include <span>
#include <string>

// ---- Metafile ----

struct SPictureSize {
    int iWidth = 0;
    int iHeight = 0;
};

// 768 pixels high and as wide as the page's aspect asks; a picture wider than 1024 pixels is
// brought down to 1024 wide at the same aspect.
SPictureSize MetafileSize(const SRect& sPage);

// The metafile filter; the ".wmf" choice writes an enhanced metafile all the same.
inline constexpr const char* sMetafileFilter =
    "Enhanced Metafile (*.emf)|*.emf|Metafile (*.wmf)|*.wmf";

// The metafile of a picture of the view's pixel rectangle (RGB rows from the top) with the
// overlay on top, written to sPath in place of what was there only once it is complete. A
// failure shows "Error encountered while writing file" and answers false.
bool SavePlotMetafile(const std::string& sPath, const TGLPlot& cPlot, const SViewTransform& sView,
                      std::span<const std::uint8_t> cRgb);

// ---- Printing ----

// What the printer tells of its printable area.
struct SPrinterMetrics {
    double dDpiX = 0; // pixels per inch across and down
    double dDpiY = 0;
    int iPixelsX = 0; // printable width and height in pixels
    int iPixelsY = 0;
    double dWidthMM = 0; // and in millimetres
    double dHeightMM = 0;
};

// One page millimetre is one millimetre on paper: the page is cut to the printable area.
struct SPrintLayout {
    int iAreaRight = 0; // the printed area in printer pixels, from (0, 0)
    int iAreaBottom = 0;
    double dPageXMax = 0; // the page printed, in page mm from (0, 0)
    double dPageYMax = 0;
    // The offscreen picture scaled onto the area: the printer's resolution up to 300 dpi, as
    // an A4 page at 1200 dpi would need 380 MB of bitmap.
    SPictureSize sPicture;
};

inline constexpr double kMaxPictureDpi = 300;

SPrintLayout PrintLayout(const SRect& sPage, const SPrinterMetrics& sPrinter, bool bRotated);

// ---- The view on the target ----

// The window's view (the stream-form fields) on a target of its own pixel rectangle
// (0, 0, width, height), page and turn, each model point on the page millimetre the window
// puts it on; its extents are the window's.
SViewTransform ExportView(const SViewTransform& sWindow, const SPictureSize& sPicture,
                          const SRect& sPage, bool bRotated);

// ---- Vector graphics ----

// The grid of a vector picture: a tenth of a page millimetre.
inline constexpr double kVectorPixelsPerMM = 10;

inline constexpr const char* sVectorFilter = "PDF files (*.pdf)|*.pdf|SVG files (*.svg)|*.svg";

// Whether sPath names an SVG file (".svg" in any case); any other name is written as PDF.
bool IsSvgFileName(const std::string& sPath);

// The plot as the window shows it, as an SVG document of the page at the page scale of the
// screen (one page millimetre is one millimetre on paper): the window's view on a grid of
// kVectorPixelsPerMM, every segment a line, every text in strokes, the overlay on top.
std::string RenderPlotVector(const TGLPlot& cPlot);
// The vector document written to sPath in place of what was there only once it is complete. A
// failure shows "Error encountered while writing file" and answers false.
bool SavePlotVectorSvg(const std::string& sPath, const TGLPlot& cPlot);

// ---- Overlay ----

// The axis triad when the plot shows it, then every "TW" text in order, as the window paints
// them (without the page border). An unknown code in the Non-GL list is reported as a replay
// reports it.
void DrawPlotOverlay(TEmfWriter& cMetafile, const TGLPlot& cPlot, const SViewTransform& sView);
