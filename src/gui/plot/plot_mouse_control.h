// The mouse over the plot: the four modes of "Mouse Control" (zoom by dragging, zoom box, pan,
// rotate), the right click that cycles them, Ctrl + right drag for the depth of the view, the
// wheel that zooms about the pointer, and the model point under the pointer for the read-out.
// All positions are device pixels, as the view transform counts them.
#pragma once

#include "plot/gl_plot.h"

#include <QObject>
#include <QPoint>

class QMouseEvent;
class QWheelEvent;
class TPlotViewWidget;
class TZoomBand;

class TPlotMouseControl : public QObject {
    Q_OBJECT
public:
    // Watches the events of cView.
    TPlotMouseControl(TGLPlot& cPlotToControl, TPlotViewWidget& cView);

    EMouseMode Mode() const { return eMode; }
    void SetMode(EMouseMode eNewMode);
    // Ends a drag and erases the band.
    void StopDragging();

Q_SIGNALS:
    // The mode changed, by a right click or through SetMode.
    void ModeChanged(EMouseMode eNewMode);
    // The read-out text of the model point under the pointer.
    void CursorMoved(const QString& sPosition);
    // The user zoomed, panned, turned or cut the depth of the view.
    void ViewChanged();

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void Press(const QMouseEvent& cEvent);
    void Move(const QMouseEvent& cEvent);
    void Release(const QMouseEvent& cEvent);
    void Wheel(const QWheelEvent& cEvent);
    void DragStep(const QPoint& cPixel);
    void DepthStep(const QPoint& cPixel);
    void ShowChangedView();
    void ShowBand(const QPoint& cPixel);
    void EraseBand();

    TGLPlot& cPlot;
    TPlotViewWidget& cViewWidget;
    TZoomBand* pBand;
    EMouseMode eMode = EMouseMode::ZoomLive;
    bool bDragging = false;
    bool bDepthDragging = false;
    QPoint cAnchor;
    QPoint cDepthAnchor;
};
