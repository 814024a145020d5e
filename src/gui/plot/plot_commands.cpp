#include "plot_commands.h"

#include "gl_vyra.h"
#include "offscreen_plot.h"
#include "plot/plot_export.h"
#include "plot/plot_file.h"
#include "plot_overlay.h"
#include "util/file_helpers.h"
#include "vector_export.h"

#include <QAction>
#include <QApplication>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QStatusBar>
#include <QToolButton>
#include <vector>

namespace {

// The picture's rows without the padding QImage keeps at their ends.
std::vector<std::uint8_t> RgbRows(const QImage& cImage) {
    const auto iRow = static_cast<std::size_t>(cImage.width()) * 3;
    std::vector<std::uint8_t> cRgb(iRow * static_cast<std::size_t>(cImage.height()));
    for (int iY = 0; iY < cImage.height(); ++iY)
        std::copy_n(cImage.constScanLine(iY), iRow,
                    cRgb.begin() + static_cast<std::ptrdiff_t>(iRow * iY));
    return cRgb;
}

SPrinterMetrics MetricsOf(const QPrinter& cPrinter) {
    const QPageLayout cLayout = cPrinter.pageLayout();
    const QRect cPixels = cLayout.paintRectPixels(cPrinter.resolution());
    const QRectF cMillimetres = cLayout.paintRect(QPageLayout::Millimeter);
    return {static_cast<double>(cPrinter.logicalDpiX()),
            static_cast<double>(cPrinter.logicalDpiY()),
            cPixels.width(),
            cPixels.height(),
            cMillimetres.width(),
            cMillimetres.height()};
}

// The triad and the texts over a picture of sView's pixel rectangle, in its pixels.
void PaintOverlay(QPainter& cPainter, const TGLPlot& cPlot, const SViewTransform& sView) {
    if (cPlot.ShowAxes())
        PaintAxisTriad(cPainter, MakeAxisTriad(sView, cPlot.AxesInCorner()));
    TTextCollector cTexts;
    ReplayNonGLEntities(cPlot.NonGLEntities().Bytes(), cTexts);
    TPlotTextPainter cTextPainter(cPainter, sView);
    for (const STextEntity& sText : cTexts.cTexts)
        cTextPainter.Paint(sText);
}

} // namespace

TPlotCommands::TPlotCommands(TGLVyra& cPlotWindow) : QObject(&cPlotWindow), cWindow(cPlotWindow) {
    const auto Connect = [this](auto* pControl, auto fnSignal, void (TPlotCommands::*fnCommand)()) {
        pControl->setEnabled(true);
        connect(pControl, fnSignal, this, fnCommand);
    };
    Connect(cWindow.actOpenVyra, &QAction::triggered, &TPlotCommands::OpenPlotFile);
    Connect(cWindow.actSaveVyra, &QAction::triggered, &TPlotCommands::SavePlotFile);
    Connect(cWindow.actSaveMetafile, &QAction::triggered, &TPlotCommands::SaveMetafile);
    Connect(cWindow.btnSave, &QToolButton::clicked, &TPlotCommands::SaveMetafile);
    Connect(cWindow.actSaveVector, &QAction::triggered, &TPlotCommands::SaveVectorFile);
    Connect(cWindow.actPrint, &QAction::triggered, &TPlotCommands::Print);
    Connect(cWindow.btnPrint, &QToolButton::clicked, &TPlotCommands::Print);
}

// ---- Plot files ----

void TPlotCommands::OpenPlotFile() {
    if (OpenPlotFileByDialog(cWindow.Plot(), sPlotFileDialog))
        cWindow.Regen();
}

void TPlotCommands::SavePlotFile() {
    SavePlotFileByDialog(cWindow.Plot(), sPlotFileDialog);
}

// ---- Metafile ----

void TPlotCommands::SaveMetafile() {
    std::string sName;
    if (AskSaveFileName(sName, sMetafileDialog, "Select Metafile to write GLVYRA plot to",
                        sMetafileFilter, "emf", ""))
        WriteMetafile(sName);
}

bool TPlotCommands::WriteMetafile(const std::string& sPath) {
    const TGLPlot& cPlot = cWindow.Plot();
    const SRect& sPage = cPlot.View().sPageRect;
    const SViewTransform sView = ExportView(cPlot.View(), MetafileSize(sPage), sPage, false);
    const QImage cPicture = RenderPlotOffscreen(cPlot, sView);
    if (cPicture.isNull())
        return false;
    return SavePlotMetafile(sPath, cPlot, sView, RgbRows(cPicture));
}

// ---- Vector graphics ----

void TPlotCommands::SaveVectorFile() {
    std::string sName;
    if (AskSaveFileName(sName, sVectorDialog, "Select PDF or SVG file to write GLVYRA plot to",
                        sVectorFilter, "pdf", ""))
        SavePlotVector(sName, cWindow.Plot());
}

// ---- Printing ----

void TPlotCommands::Print() {
    Platform().ShowMessage(EMsgKind::Information, EMsgButtons::Ok, "Print Advisory",
                           "If you are using a laser printer, make sure that the printer has "
                           "enough memory to store a whole page at the current resolution");
    QPrinter cPrinter(QPrinter::HighResolution);
    QPrintDialog cDialog(&cPrinter, &cWindow);
    cDialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    if (cDialog.exec() != QDialog::Accepted)
        return;
    PrintPlot(cPrinter);
}

bool TPlotCommands::PrintPlot(QPrinter& cPrinter) {
    QStatusBar* pStatus = cWindow.statusBar();
    pStatus->showMessage(QStringLiteral("Generating Print"));
    QApplication::processEvents();

    const TGLPlot& cPlot = cWindow.Plot();
    const bool bRotated = cWindow.RotatePrint();
    const SPrintLayout sLayout = PrintLayout(cPlot.View().sPageRect, MetricsOf(cPrinter), bRotated);
    const SViewTransform sView = ExportView(cPlot.View(), sLayout.sPicture,
                                            {0, 0, sLayout.dPageXMax, sLayout.dPageYMax}, bRotated);
    cPrinter.setDocName(QStringLiteral("GLVyra Graphics"));
    const QImage cPicture = RenderPlotOffscreen(cPlot, sView);
    bool bPrinted = false;
    QPainter cPainter;
    if (cPicture.isNull()) {
        cPrinter.abort();
    } else if (cPainter.begin(&cPrinter)) {
        cPainter.drawImage(QRect(0, 0, sLayout.iAreaRight, sLayout.iAreaBottom), cPicture);
        // The overlay in the picture's pixels, scaled onto the area as the picture is.
        cPainter.scale(double(sLayout.iAreaRight) / cPicture.width(),
                       double(sLayout.iAreaBottom) / cPicture.height());
        PaintOverlay(cPainter, cPlot, sView);
        bPrinted = cPainter.end();
    }
    pStatus->clearMessage();
    QApplication::processEvents();
    return bPrinted;
}
