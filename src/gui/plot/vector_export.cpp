#include "vector_export.h"

#include "plot/plot_export.h"
#include "plot/plot_file.h"
#include "util/platform.h"

#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgRenderer>

namespace {

bool SavePlotPdf(const std::string& sPath, const TGLPlot& cPlot) {
    const std::string sDocument = RenderPlotVector(cPlot);
    const SRect& sPage = cPlot.View().sPageRect;
    QSaveFile cFile(QString::fromStdString(sPath));
    bool bDrawn = false;
    if (cFile.open(QIODevice::WriteOnly)) {
        QPdfWriter cWriter(&cFile);
        // Exactly the page: a size near a standard one must not be taken for it.
        cWriter.setPageSize(QPageSize(QSizeF(sPage.Width(), sPage.Height()), QPageSize::Millimeter,
                                      QString(), QPageSize::ExactMatch));
        cWriter.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        cWriter.setTitle(QStringLiteral("GLVyra Graphics"));
        cWriter.setCreator(QStringLiteral("Varnet"));
        QSvgRenderer cRenderer(
            QByteArray::fromRawData(sDocument.data(), static_cast<qsizetype>(sDocument.size())));
        QPainter cPainter;
        if (cRenderer.isValid() && cPainter.begin(&cWriter)) {
            cRenderer.render(&cPainter, QRectF(0, 0, cWriter.width(), cWriter.height()));
            bDrawn = cPainter.end();
        }
    }
    if (bDrawn && cFile.commit())
        return true;
    cFile.cancelWriting();
    ShowErrorBox(kPlotWriteError);
    return false;
}

} // namespace

bool SavePlotVector(const std::string& sPath, const TGLPlot& cPlot) {
    return IsSvgFileName(sPath) ? SavePlotVectorSvg(sPath, cPlot) : SavePlotPdf(sPath, cPlot);
}
