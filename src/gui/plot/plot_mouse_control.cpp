#include "plot_mouse_control.h"

#include "plot_view_widget.h"
#include "zoom_band.h"

#include <QMouseEvent>
#include <QWheelEvent>
#include <cmath>
#include <cstdlib>

namespace {

// Each notch of the wheel zooms by a quarter.
constexpr double kWheelZoomPerNotch = 1.25;

} // namespace

TPlotMouseControl::TPlotMouseControl(TGLPlot& cPlotToControl, TPlotViewWidget& cView)
    : QObject(&cView), cPlot(cPlotToControl), cViewWidget(cView), pBand(new TZoomBand(&cView)) {
    cView.installEventFilter(this);
}

void TPlotMouseControl::SetMode(EMouseMode eNewMode) {
    eMode = eNewMode;
    Q_EMIT ModeChanged(eMode);
}

void TPlotMouseControl::StopDragging() {
    bDragging = false;
    EraseBand();
}

bool TPlotMouseControl::eventFilter(QObject* pWatched, QEvent* pEvent) {
    if (pWatched != &cViewWidget)
        return false;
    switch (pEvent->type()) {
    case QEvent::MouseButtonPress:
        Press(static_cast<QMouseEvent&>(*pEvent));
        return true;
    case QEvent::MouseMove:
        Move(static_cast<QMouseEvent&>(*pEvent));
        return true;
    case QEvent::MouseButtonRelease:
        Release(static_cast<QMouseEvent&>(*pEvent));
        return true;
    case QEvent::Wheel:
        Wheel(static_cast<QWheelEvent&>(*pEvent));
        return true;
    default:
        return false;
    }
}

void TPlotMouseControl::Press(const QMouseEvent& cEvent) {
    const QPoint cPixel = cViewWidget.DevicePixel(cEvent.position());
    if (cEvent.button() == Qt::LeftButton) {
        cAnchor = cPixel;
        bDragging = true;
    } else if (cEvent.button() == Qt::RightButton) {
        if (cEvent.modifiers() & Qt::ControlModifier) {
            cDepthAnchor = cPixel;
            bDepthDragging = true;
        } else {
            SetMode(NextMouseMode(eMode));
        }
    }
}

void TPlotMouseControl::Move(const QMouseEvent& cEvent) {
    const QPoint cPixel = cViewWidget.DevicePixel(cEvent.position());
    Q_EMIT CursorMoved(QString::fromStdString(
        FormatCursorPosition(cPlot.View().PixelToModel(cPixel.x(), cPixel.y()))));
    if (bDragging && (cEvent.buttons() & Qt::LeftButton))
        DragStep(cPixel);
    if (bDepthDragging && (cEvent.buttons() & Qt::RightButton) &&
        (cEvent.modifiers() & Qt::ControlModifier))
        DepthStep(cPixel);
}

void TPlotMouseControl::DragStep(const QPoint& cPixel) {
    SViewTransform& sView = cPlot.View();
    const SPixelRect& sArea = sView.sPixelRect;
    if (!IsInsidePlotArea(sArea, cPixel.x(), cPixel.y())) {
        StopDragging();
        return;
    }
    switch (eMode) {
    case EMouseMode::ZoomLive:
        if (const auto dFactor = ZoomFactorFromDrag(sArea, cAnchor.y(), cPixel.y())) {
            sView.ZoomBy(*dFactor);
            ShowChangedView();
            cAnchor = cPixel;
        }
        break;
    case EMouseMode::ZoomBox:
        ShowBand(cPixel);
        break;
    case EMouseMode::Pan:
        sView.Pan(cAnchor.x(), cAnchor.y(), cPixel.x(), cPixel.y());
        ShowChangedView();
        cAnchor = cPixel;
        break;
    case EMouseMode::Rotate: {
        const SAngleStep sStep =
            RotationFromDrag(sArea, cAnchor.x(), cAnchor.y(), cPixel.x(), cPixel.y());
        sView.RotateBy(sStep.dAzimuth, sStep.dElevation);
        ShowChangedView();
        cAnchor = cPixel;
        break;
    }
    }
}

void TPlotMouseControl::DepthStep(const QPoint& cPixel) {
    const SPixelRect& sArea = cPlot.View().sPixelRect;
    if (!IsInsidePlotArea(sArea, cPixel.x(), cPixel.y()))
        return;
    if (const auto dDepth =
            DepthFactorFromDrag(sArea, cPlot.DepthFactor(), cDepthAnchor.y(), cPixel.y())) {
        cPlot.SetDepthFactor(*dDepth);
        ShowChangedView();
        cDepthAnchor = cPixel;
    }
}

void TPlotMouseControl::Release(const QMouseEvent& cEvent) {
    const QPoint cPixel = cViewWidget.DevicePixel(cEvent.position());
    if (cEvent.button() == Qt::LeftButton && bDragging) {
        // The band goes whatever the box: one too small to zoom must not stay on the screen.
        EraseBand();
        if (eMode == EMouseMode::ZoomBox && std::abs(cPixel.x() - cAnchor.x()) > 2 &&
            std::abs(cPixel.y() - cAnchor.y()) > 2) {
            cPlot.View().ZoomBox(cAnchor.x(), cAnchor.y(), cPixel.x(), cPixel.y());
            ShowChangedView();
        }
        bDragging = false;
    } else if (cEvent.button() == Qt::RightButton) {
        bDepthDragging = false;
    }
}

void TPlotMouseControl::Wheel(const QWheelEvent& cEvent) {
    const double dNotches = cEvent.angleDelta().y() / 120.0;
    if (dNotches == 0)
        return;
    // The model point under the pointer stays there.
    SViewTransform& sView = cPlot.View();
    const QPoint cPixel = cViewWidget.DevicePixel(cEvent.position());
    const SPoint3 sBefore = sView.PixelToModel(cPixel.x(), cPixel.y());
    sView.ZoomBy(std::pow(kWheelZoomPerNotch, dNotches));
    const SPoint3 sAfter = sView.PixelToModel(cPixel.x(), cPixel.y());
    sView.sRotationCentre = sView.sRotationCentre + sBefore - sAfter;
    ShowChangedView();
}

void TPlotMouseControl::ShowChangedView() {
    cViewWidget.Redraw();
    Q_EMIT ViewChanged();
}

void TPlotMouseControl::ShowBand(const QPoint& cPixel) {
    pBand->ShowBetween(cViewWidget.WidgetPoint(cAnchor), cViewWidget.WidgetPoint(cPixel));
}

void TPlotMouseControl::EraseBand() {
    pBand->hide();
}
