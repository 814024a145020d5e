// An Enhanced Metafile of the few records a plot picture needs: the header, one bitmap
// (STRETCHDIBITS), lines in solid one-pixel pens and texts in a TrueType font, then EOF. Records
// follow the published EMF record format field by field, little-endian; coordinates are device
// pixels of a reference device of 96 pixels per inch.
#pragma once

#include "plot/plot_text.h"
#include "plot/view_transform.h"
#include "util/byte_stream.h"

#include <cstdint>
#include <span>
#include <string>

// A GDI colour: red in the low byte, then green and blue.
using TEmfColour = std::uint32_t;
// Components 0..1, each rounded to 0..255.
TEmfColour EmfColour(double dRed, double dGreen, double dBlue);

// Where a text's point is: its top-left corner or the start of its baseline.
enum class ETextAnchor { TopLeft, Baseline };

class TEmfWriter {
public:
    // A picture of iWidth x iHeight pixels.
    TEmfWriter(int iWidth, int iHeight);

    // A bitmap of iWidth x iHeight pixels at (iX, iY), given as rows from the top, three bytes
    // red, green, blue per pixel. Fewer bytes than that leave the rest of it white.
    void DrawBitmap(int iX, int iY, int iWidth, int iHeight, std::span<const std::uint8_t> cRgb);
    void DrawLine(const SPixel& sFrom, const SPixel& sTo, TEmfColour iColour);
    // Text bytes are Latin-1.
    void DrawText(const SPixel& sAt, ETextAnchor eAnchor, const SPlotFont& sFont,
                  TEmfColour iColour, const std::string& sText);

    // The header, the records drawn so far, EOF.
    void WriteTo(TByteStream& cFile) const;

private:
    void StartRecord(std::uint32_t iType, std::uint32_t iSize);
    void SelectObject(std::uint32_t iObject);
    // Selects the stock object of the slot's kind and deletes the slot's own, so it can be
    // made again.
    void FreeSlot(std::uint32_t iSlot, std::uint32_t iStockObject);
    void SelectPen(TEmfColour iColour);
    void SelectFont(const SPlotFont& sFont);
    void SetTextState(ETextAnchor eAnchor, TEmfColour iColour);

    int iPictureWidth;
    int iPictureHeight;
    TMemoryStream cRecords;
    std::uint32_t iRecordCount = 0;
    // The pen, font, alignment and text colour in force; none at the start.
    bool bPenSelected = false;
    TEmfColour iPenColour = 0;
    bool bFontSelected = false;
    SPlotFont sFontInUse;
    bool bTextStateSet = false;
    ETextAnchor eAnchorInUse = ETextAnchor::TopLeft;
    TEmfColour iTextColour = 0;
};
