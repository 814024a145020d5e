#include "plot_export.h"

#include "plot/overlay_text.h"
#include "plot/plot_file.h"
#include "plot/svg_sink.h"
#include "util/platform.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <memory>

namespace {

// sPath replaced only once fnWrite has written the whole file; a failure shows the box.
bool WriteExportFile(const std::string& sPath, const std::function<void(TByteStream&)>& fnWrite) {
    std::unique_ptr<TFileStream> pFile = TFileStream::CreateForWriting(sPath);
    if (pFile) {
        try {
            fnWrite(*pFile);
            if (pFile->Commit())
                return true;
        } catch (const EStreamError&) {
        }
    }
    ShowErrorBox(kPlotWriteError);
    return false;
}

} // namespace

// ---- Metafile ----

SPictureSize MetafileSize(const SRect& sPage) {
    constexpr int iBaseHeight = 768, iMaxWidth = 1024;
    SPictureSize sSize{static_cast<int>(std::ceil(iBaseHeight * sPage.Width() / sPage.Height())),
                       iBaseHeight};
    if (!(sPage.Height() > 0) || sSize.iWidth <= 0)
        sSize.iWidth = iMaxWidth;
    if (sSize.iWidth > iMaxWidth) {
        sSize.iHeight = sSize.iHeight * iMaxWidth / sSize.iWidth;
        sSize.iWidth = iMaxWidth;
    }
    return sSize;
}

// ---- Printing ----

namespace {

// One direction: the whole printable extent when the page is not smaller, else the page.
void FitDirection(double dPageLength, double dPrintableMM, int iPrintablePixels, double dDpi,
                  int& iArea, double& dPageMax) {
    if (dPageLength >= dPrintableMM) {
        iArea = iPrintablePixels;
        dPageMax = iPrintablePixels * 25.4 / dDpi;
    } else {
        dPageMax = dPageLength;
        iArea = static_cast<int>(dPageLength * dDpi / 25.4);
    }
}

int PictureLength(int iArea, double dDpi) {
    return std::max(1, static_cast<int>(std::lround(iArea * std::min(1.0, kMaxPictureDpi / dDpi))));
}

} // namespace

SPrintLayout PrintLayout(const SRect& sPage, const SPrinterMetrics& sPrinter, bool bRotated) {
    SPrintLayout sLayout;
    const double dWp = sPage.Width(), dHp = sPage.Height();
    if (!bRotated) {
        FitDirection(dWp, sPrinter.dWidthMM, sPrinter.iPixelsX, sPrinter.dDpiX, sLayout.iAreaRight,
                     sLayout.dPageXMax);
        FitDirection(dHp, sPrinter.dHeightMM, sPrinter.iPixelsY, sPrinter.dDpiY,
                     sLayout.iAreaBottom, sLayout.dPageYMax);
    } else {
        // Turned: the page's height runs across the paper, its width down.
        FitDirection(dHp, sPrinter.dWidthMM, sPrinter.iPixelsX, sPrinter.dDpiY, sLayout.iAreaRight,
                     sLayout.dPageYMax);
        FitDirection(dWp, sPrinter.dHeightMM, sPrinter.iPixelsY, sPrinter.dDpiX,
                     sLayout.iAreaBottom, sLayout.dPageXMax);
    }
    sLayout.sPicture = {PictureLength(sLayout.iAreaRight, sPrinter.dDpiX),
                        PictureLength(sLayout.iAreaBottom, sPrinter.dDpiY)};
    return sLayout;
}

// ---- The view on the target ----

SViewTransform ExportView(const SViewTransform& sWindow, const SPictureSize& sPicture,
                          const SRect& sPage, bool bRotated) {
    SViewTransform sView = sWindow;
    sView.SetRotated(bRotated);
    // Pixel rectangles are inclusive.
    sView.SetPixelRect(0, 0, sPicture.iWidth - 1, sPicture.iHeight - 1);
    sView.SetPage(sPage.dXMin, sPage.dYMin, sPage.dXMax, sPage.dYMax);
    sWindow.GetState(sView);
    // A page cut to the printable area is centred elsewhere than the window's, and the
    // rotation centre is drawn at the page centre: it moves with it, so every model point
    // stays on its page millimetre and the rest is cut off.
    const SPoint3 sShift{(sView.sPageCentre.x - sWindow.sPageCentre.x) / sView.dScaleX,
                         (sView.sPageCentre.y - sWindow.sPageCentre.y) / sView.dScaleY, 0};
    sView.sRotationCentre = sView.sRotationCentre + sView.sInverseRotation.Apply(sShift);
    return sView;
}

// ---- Overlay ----

namespace {

class TMetafileTexts final : public TNonGLEntitySink {
public:
    TMetafileTexts(TEmfWriter& cTarget, const SViewTransform& sView)
        : cMetafile(cTarget), cLayout(sView) {}

    void DrawText(const STextEntity& sText) override {
        const SPlotFont& sFont = cLayout.FontFor(sText);
        cMetafile.DrawText(cLayout.PixelOf(sText), ETextAnchor::Baseline, sFont,
                           EmfColour(sText.dRed, sText.dGreen, sText.dBlue), sText.sText);
    }

private:
    TEmfWriter& cMetafile;
    TOverlayTextLayout cLayout;
};

} // namespace

void DrawPlotOverlay(TEmfWriter& cMetafile, const TGLPlot& cPlot, const SViewTransform& sView) {
    if (cPlot.ShowAxes()) {
        const SAxisTriad sTriad = MakeAxisTriad(sView, cPlot.AxesInCorner());
        const SPlotFont sFont = MakePlotFont(sTriad.iFontHeight, 0);
        for (const SAxisLine& sAxis : sTriad.cAxes) {
            cMetafile.DrawLine(sAxis.sFrom, sAxis.sTo, EmfColour(0, 0, 0));
            cMetafile.DrawText(sAxis.sLetterTopLeft, ETextAnchor::TopLeft, sFont,
                               EmfColour(0, 0, 0), sAxis.sLetter);
        }
    }
    TMetafileTexts cTexts(cMetafile, sView);
    ReplayNonGLEntities(cPlot.NonGLEntities().Bytes(), cTexts);
}

// ---- Metafile file ----

bool SavePlotMetafile(const std::string& sPath, const TGLPlot& cPlot, const SViewTransform& sView,
                      std::span<const std::uint8_t> cRgb) {
    const SPictureSize sSize{sView.sPixelRect.iRight - sView.sPixelRect.iLeft + 1,
                             sView.sPixelRect.iBottom - sView.sPixelRect.iTop + 1};
    TEmfWriter cMetafile(sSize.iWidth, sSize.iHeight);
    cMetafile.DrawBitmap(0, 0, sSize.iWidth, sSize.iHeight, cRgb);
    DrawPlotOverlay(cMetafile, cPlot, sView);
    return WriteExportFile(sPath, [&](TByteStream& cFile) { cMetafile.WriteTo(cFile); });
}

// ---- Vector graphics ----

bool IsSvgFileName(const std::string& sPath) {
    const std::string sExtension = ".svg";
    return sPath.size() >= sExtension.size() &&
           std::equal(sExtension.begin(), sExtension.end(), sPath.end() - 4, [](char cA, char cB) {
               return cA == std::tolower(static_cast<unsigned char>(cB));
           });
}

std::string RenderPlotVector(const TGLPlot& cPlot) {
    const SRect& sPage = cPlot.View().sPageRect;
    // A page read from a plot file may be of any size, or none.
    const auto GridLength = [](double dLength) {
        const double dPixels = dLength * kVectorPixelsPerMM;
        return dPixels >= 1 ? static_cast<int>(std::ceil(std::min(dPixels, 1e6))) : 1;
    };
    // Pixel rectangles are inclusive: one more pixel than grid steps.
    const SPictureSize sSize{GridLength(sPage.Width()) + 1, GridLength(sPage.Height()) + 1};
    return RenderPlotSvg(cPlot, ExportView(cPlot.View(), sSize, sPage, false), ESvgForm::Vector);
}

bool SavePlotVectorSvg(const std::string& sPath, const TGLPlot& cPlot) {
    const std::string sDocument = RenderPlotVector(cPlot);
    return WriteExportFile(sPath, [&](TByteStream& cFile) {
        cFile.Write(sDocument.data(), static_cast<std::int64_t>(sDocument.size()));
    });
}
