#include "emf_writer.h"

#include "util/record_io.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Record types.
constexpr std::uint32_t kEmrHeader = 1;
constexpr std::uint32_t kEmrEof = 14;
constexpr std::uint32_t kEmrSetBkMode = 18;
constexpr std::uint32_t kEmrSetTextAlign = 22;
constexpr std::uint32_t kEmrSetTextColor = 24;
constexpr std::uint32_t kEmrMoveToEx = 27;
constexpr std::uint32_t kEmrSelectObject = 37;
constexpr std::uint32_t kEmrCreatePen = 38;
constexpr std::uint32_t kEmrDeleteObject = 40;
constexpr std::uint32_t kEmrLineTo = 54;
constexpr std::uint32_t kEmrStretchDIBits = 81;
constexpr std::uint32_t kEmrExtCreateFontIndirectW = 82;
constexpr std::uint32_t kEmrExtTextOutW = 84;

constexpr std::uint32_t kHeaderSize = 108; // with both header extensions
constexpr std::uint32_t kEofSize = 20;
constexpr std::uint32_t kEmfSignature = 0x464D4520; // " EMF"
constexpr std::uint32_t kEmfVersion = 0x00010000;
constexpr int kReferenceDpi = 96;

// Object table slots (0 is the metafile's own); a slot is emptied by selecting the stock
// object of its kind before the old object is deleted.
constexpr std::uint32_t kPenSlot = 1;
constexpr std::uint32_t kFontSlot = 2;
constexpr std::uint16_t kHandleCount = 3;
constexpr std::uint32_t kStockBlackPen = 0x80000007;
constexpr std::uint32_t kStockSystemFont = 0x8000000D;

constexpr std::uint32_t kTransparent = 1;
constexpr std::uint32_t kAlignTopLeft = 0;
constexpr std::uint32_t kAlignBaseline = 24;
constexpr std::uint32_t kGraphicsModeCompatible = 1;
constexpr std::uint32_t kSrcCopy = 0x00CC0020;
constexpr std::uint32_t kBitmapInfoSize = 40;
constexpr std::size_t kFaceNameChars = 32;

void WriteUint32(TByteStream& cStream, std::uint32_t iValue) {
    WriteInt32(cStream, static_cast<std::int32_t>(iValue));
}

void WriteUint16(TByteStream& cStream, std::uint16_t iValue) {
    const std::uint8_t aBytes[2] = {static_cast<std::uint8_t>(iValue),
                                    static_cast<std::uint8_t>(iValue >> 8)};
    cStream.WriteBuffer(aBytes, 2);
}

void WriteRect(TByteStream& cStream, int iLeft, int iTop, int iRight, int iBottom) {
    for (const int iValue : {iLeft, iTop, iRight, iBottom})
        WriteInt32(cStream, iValue);
}

std::uint32_t Padded4(std::uint32_t iBytes) {
    return (iBytes + 3) & ~3u;
}

std::uint32_t Component(double dValue) {
    return static_cast<std::uint32_t>(std::lround(std::clamp(dValue, 0.0, 1.0) * 255));
}

} // namespace

TEmfColour EmfColour(double dRed, double dGreen, double dBlue) {
    return Component(dRed) | Component(dGreen) << 8 | Component(dBlue) << 16;
}

TEmfWriter::TEmfWriter(int iWidth, int iHeight)
    : iPictureWidth(std::max(1, iWidth)), iPictureHeight(std::max(1, iHeight)) {
    StartRecord(kEmrSetBkMode, 12);
    WriteUint32(cRecords, kTransparent);
}

void TEmfWriter::StartRecord(std::uint32_t iType, std::uint32_t iSize) {
    WriteUint32(cRecords, iType);
    WriteUint32(cRecords, iSize);
    ++iRecordCount;
}

void TEmfWriter::DrawBitmap(int iX, int iY, int iWidth, int iHeight,
                            std::span<const std::uint8_t> cRgb) {
    if (iWidth <= 0 || iHeight <= 0)
        return;
    // Device-independent bitmaps run from the bottom row up, blue first, rows padded to 4.
    const auto iRowBytes = Padded4(static_cast<std::uint32_t>(iWidth) * 3);
    const std::uint32_t iBitsSize = iRowBytes * static_cast<std::uint32_t>(iHeight);
    constexpr std::uint32_t iFixed = 80;
    StartRecord(kEmrStretchDIBits, iFixed + kBitmapInfoSize + iBitsSize);
    WriteRect(cRecords, iX, iY, iX + iWidth - 1, iY + iHeight - 1);
    for (const int iValue : {iX, iY, 0, 0, iWidth, iHeight})
        WriteInt32(cRecords, iValue);
    for (const std::uint32_t iValue :
         {iFixed, kBitmapInfoSize, iFixed + kBitmapInfoSize, iBitsSize, 0u, kSrcCopy})
        WriteUint32(cRecords, iValue);
    WriteInt32(cRecords, iWidth);
    WriteInt32(cRecords, iHeight);

    // BITMAPINFOHEADER: 24 bits, no compression, no colour table.
    WriteUint32(cRecords, kBitmapInfoSize);
    WriteInt32(cRecords, iWidth);
    WriteInt32(cRecords, iHeight);
    WriteUint16(cRecords, 1);
    WriteUint16(cRecords, 24);
    for (const std::uint32_t iValue : {0u, iBitsSize, 0u, 0u, 0u, 0u})
        WriteUint32(cRecords, iValue);

    std::vector<std::uint8_t> cRow(iRowBytes); // the padding stays zero
    const auto iSourceRow = static_cast<std::size_t>(iWidth) * 3;
    for (int iRow = iHeight - 1; iRow >= 0; --iRow) {
        std::fill(cRow.begin(), cRow.begin() + static_cast<std::ptrdiff_t>(iSourceRow), 0xFF);
        const std::size_t iStart = static_cast<std::size_t>(iRow) * iSourceRow;
        for (std::size_t i = 0; i + 2 < iSourceRow && iStart + i + 2 < cRgb.size(); i += 3) {
            cRow[i] = cRgb[iStart + i + 2];
            cRow[i + 1] = cRgb[iStart + i + 1];
            cRow[i + 2] = cRgb[iStart + i];
        }
        cRecords.WriteBuffer(cRow.data(), iRowBytes);
    }
}

void TEmfWriter::SelectObject(std::uint32_t iObject) {
    StartRecord(kEmrSelectObject, 12);
    WriteUint32(cRecords, iObject);
}

void TEmfWriter::FreeSlot(std::uint32_t iSlot, std::uint32_t iStockObject) {
    SelectObject(iStockObject);
    StartRecord(kEmrDeleteObject, 12);
    WriteUint32(cRecords, iSlot);
}

void TEmfWriter::SelectPen(TEmfColour iColour) {
    if (bPenSelected && iPenColour == iColour)
        return;
    if (bPenSelected)
        FreeSlot(kPenSlot, kStockBlackPen);
    // LOGPEN: solid, one pixel wide.
    StartRecord(kEmrCreatePen, 28);
    WriteUint32(cRecords, kPenSlot);
    for (const std::uint32_t iValue : {0u, 1u, 0u, iColour})
        WriteUint32(cRecords, iValue);
    SelectObject(kPenSlot);
    bPenSelected = true;
    iPenColour = iColour;
}

void TEmfWriter::DrawLine(const SPixel& sFrom, const SPixel& sTo, TEmfColour iColour) {
    SelectPen(iColour);
    for (const auto& [iType, sPoint] :
         {std::pair{kEmrMoveToEx, sFrom}, std::pair{kEmrLineTo, sTo}}) {
        StartRecord(iType, 16);
        WriteInt32(cRecords, sPoint.iX);
        WriteInt32(cRecords, sPoint.iY);
    }
}

void TEmfWriter::SelectFont(const SPlotFont& sFont) {
    if (bFontSelected && sFontInUse.sFace == sFont.sFace &&
        sFontInUse.iCellHeight == sFont.iCellHeight && sFontInUse.iEscapement == sFont.iEscapement)
        return;
    if (bFontSelected)
        FreeSlot(kFontSlot, kStockSystemFont);
    // LOGFONTW: a positive height is the cell height; normal weight, TrueType precision.
    StartRecord(kEmrExtCreateFontIndirectW, 104);
    WriteUint32(cRecords, kFontSlot);
    for (const int iValue :
         {std::max(1, sFont.iCellHeight), 0, sFont.iEscapement, sFont.iEscapement, 400})
        WriteInt32(cRecords, iValue);
    constexpr std::uint8_t aFlags[8] = {0, 0, 0, 1, 4, 0, 0, 0}; // ..., charset, precision
    cRecords.WriteBuffer(aFlags, sizeof aFlags);
    for (std::size_t i = 0; i < kFaceNameChars; ++i)
        WriteUint16(cRecords, i + 1 < kFaceNameChars && i < sFont.sFace.size()
                                  ? static_cast<std::uint8_t>(sFont.sFace[i])
                                  : 0);
    SelectObject(kFontSlot);
    bFontSelected = true;
    sFontInUse = sFont;
}

void TEmfWriter::SetTextState(ETextAnchor eAnchor, TEmfColour iColour) {
    if (!bTextStateSet || eAnchor != eAnchorInUse) {
        StartRecord(kEmrSetTextAlign, 12);
        WriteUint32(cRecords, eAnchor == ETextAnchor::Baseline ? kAlignBaseline : kAlignTopLeft);
    }
    if (!bTextStateSet || iColour != iTextColour) {
        StartRecord(kEmrSetTextColor, 12);
        WriteUint32(cRecords, iColour);
    }
    bTextStateSet = true;
    eAnchorInUse = eAnchor;
    iTextColour = iColour;
}

void TEmfWriter::DrawText(const SPixel& sAt, ETextAnchor eAnchor, const SPlotFont& sFont,
                          TEmfColour iColour, const std::string& sText) {
    if (sText.empty())
        return;
    SelectFont(sFont);
    SetTextState(eAnchor, iColour);
    const auto iChars = static_cast<std::uint32_t>(sText.size());
    constexpr std::uint32_t iFixed = 76;
    const std::uint32_t iStringBytes = Padded4(2 * iChars);
    StartRecord(kEmrExtTextOutW, iFixed + iStringBytes + 4 * iChars);
    // Advances and bounds are estimates: the reader lays the text out in its own font.
    const int iAdvance = std::max(1, sFont.iCellHeight / 2);
    const int iCell = std::max(1, sFont.iCellHeight);
    WriteRect(cRecords, sAt.iX, sAt.iY - iCell, sAt.iX + iAdvance * static_cast<int>(iChars),
              sAt.iY + iCell);
    WriteUint32(cRecords, kGraphicsModeCompatible);
    WriteUint32(cRecords, 0); // exScale, eyScale: not used in the compatible mode
    WriteUint32(cRecords, 0);
    WriteInt32(cRecords, sAt.iX);
    WriteInt32(cRecords, sAt.iY);
    WriteUint32(cRecords, iChars);
    WriteUint32(cRecords, iFixed); // offString
    WriteUint32(cRecords, 0);      // options: no clipping or opaque rectangle
    WriteRect(cRecords, 0, 0, 0, 0);
    WriteUint32(cRecords, iFixed + iStringBytes); // offDx
    for (const char c : sText)
        WriteUint16(cRecords, static_cast<std::uint8_t>(c));
    if (iChars % 2 != 0)
        WriteUint16(cRecords, 0);
    for (std::uint32_t i = 0; i < iChars; ++i)
        WriteUint32(cRecords, static_cast<std::uint32_t>(iAdvance));
}

void TEmfWriter::WriteTo(TByteStream& cFile) const {
    const auto iMicrometres = [](int iPixels) {
        return static_cast<int>(std::lround(iPixels * 25400.0 / kReferenceDpi));
    };
    const int iMicrometresX = iMicrometres(iPictureWidth);
    const int iMicrometresY = iMicrometres(iPictureHeight);
    const auto iTotal = static_cast<std::uint32_t>(kHeaderSize + cRecords.Size() + kEofSize);

    WriteUint32(cFile, kEmrHeader);
    WriteUint32(cFile, kHeaderSize);
    WriteRect(cFile, 0, 0, iPictureWidth - 1, iPictureHeight - 1);
    // The frame in hundredths of a millimetre.
    WriteRect(cFile, 0, 0, iMicrometresX / 10 - 1, iMicrometresY / 10 - 1);
    for (const std::uint32_t iValue : {kEmfSignature, kEmfVersion, iTotal, iRecordCount + 2})
        WriteUint32(cFile, iValue);
    WriteUint16(cFile, kHandleCount);
    WriteUint16(cFile, 0);      // reserved
    for (int i = 0; i < 3; ++i) // description (none) and palette entries
        WriteUint32(cFile, 0);
    WriteInt32(cFile, iPictureWidth); // reference device, pixels
    WriteInt32(cFile, iPictureHeight);
    WriteInt32(cFile, (iMicrometresX + 500) / 1000); // and millimetres
    WriteInt32(cFile, (iMicrometresY + 500) / 1000);
    for (int i = 0; i < 3; ++i) // no pixel format, no OpenGL records
        WriteUint32(cFile, 0);
    WriteInt32(cFile, iMicrometresX);
    WriteInt32(cFile, iMicrometresY);

    cFile.WriteBuffer(cRecords.Bytes().data(), cRecords.Size());

    WriteUint32(cFile, kEmrEof);
    WriteUint32(cFile, kEofSize);
    WriteUint32(cFile, 0);  // palette entries
    WriteUint32(cFile, 16); // their offset
    WriteUint32(cFile, kEofSize);
}
