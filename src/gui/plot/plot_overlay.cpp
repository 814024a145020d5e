#include "plot_overlay.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

QString ToLatin1(const std::string& sText) {
    return QString::fromLatin1(sText.data(), static_cast<qsizetype>(sText.size()));
}

int Component(double dValue) {
    return static_cast<int>(std::lround(std::clamp(dValue, 0.0, 1.0) * 255));
}

QPoint ToQPoint(const SPixel& sPixel) {
    return {sPixel.iX, sPixel.iY};
}

} // namespace

QFont MakeQFont(const SPlotFont& sFont) {
    QFont cFont(QString::fromStdString(sFont.sFace));
    cFont.setStyleHint(QFont::SansSerif);
    cFont.setWeight(QFont::Normal);
    const int iCell = std::max(1, sFont.iCellHeight);
    cFont.setPixelSize(iCell);
    // Qt sizes fonts by the em; the plot gives the whole cell.
    const qreal dCell = QFontMetricsF(cFont).height();
    if (dCell > 0)
        cFont.setPixelSize(std::max(1, static_cast<int>(std::lround(iCell * iCell / dCell))));
    return cFont;
}

void PaintPageBorder(QPainter& cPainter, const SPixelRect& sArea) {
    // Filled one pixel wide, which every paint engine puts on the same pixels; stroked lines
    // may fall half a pixel either way.
    const int iWidth = sArea.iRight - sArea.iLeft + 1, iHeight = sArea.iBottom - sArea.iTop + 1;
    for (const QRect& cEdge :
         {QRect(sArea.iLeft, sArea.iTop, iWidth, 1), QRect(sArea.iLeft, sArea.iBottom, iWidth, 1),
          QRect(sArea.iLeft, sArea.iTop, 1, iHeight), QRect(sArea.iRight, sArea.iTop, 1, iHeight)})
        cPainter.fillRect(cEdge, Qt::black);
}

void PaintAxisTriad(QPainter& cPainter, const SAxisTriad& sTriad) {
    cPainter.setPen(QPen(Qt::black, 0, Qt::SolidLine));
    cPainter.setFont(MakeQFont(MakePlotFont(sTriad.iFontHeight, 0)));
    const qreal dAscent = QFontMetricsF(cPainter.font()).ascent();
    for (const SAxisLine& sAxis : sTriad.cAxes) {
        cPainter.drawLine(ToQPoint(sAxis.sFrom), ToQPoint(sAxis.sTo));
        cPainter.drawText(QPointF(sAxis.sLetterTopLeft.iX, sAxis.sLetterTopLeft.iY + dAscent),
                          QString::fromStdString(sAxis.sLetter));
    }
}

void TPlotTextPainter::Paint(const STextEntity& sText) {
    const SPlotFont& sFont = cLayout.FontFor(sText);
    const SPixel sAt = cLayout.PixelOf(sText);
    cPainter.save();
    cPainter.setFont(MakeQFont(sFont));
    cPainter.setPen(QColor(Component(sText.dRed), Component(sText.dGreen), Component(sText.dBlue)));
    cPainter.translate(sAt.iX, sAt.iY);
    // Escapement turns counter-clockwise; rows grow downwards.
    cPainter.rotate(-sFont.iEscapement / 10.0);
    cPainter.drawText(QPointF(0, 0), ToLatin1(sText.sText));
    cPainter.restore();
}
