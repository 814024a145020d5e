#include "zoom_band.h"

#include <QPainter>
#include <QRegion>

TZoomBand::TZoomBand(QWidget* pParent) : QWidget(pParent) {
    setObjectName(QStringLiteral("ZoomBand"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void TZoomBand::ShowBetween(const QPoint& sCorner1, const QPoint& sCorner2) {
    const QRect cBox = QRect(sCorner1, sCorner2).normalized();
    setGeometry(cBox);
    const QRect cLocal(QPoint(0, 0), cBox.size());
    setMask(QRegion(cLocal).subtracted(QRegion(cLocal.adjusted(1, 1, -1, -1))));
    show();
    raise();
}

void TZoomBand::paintEvent(QPaintEvent*) {
    QPainter cPainter(this);
    cPainter.setPen(QPen(Qt::gray, 0, Qt::DotLine));
    cPainter.drawRect(rect().adjusted(0, 0, -1, -1));
}
