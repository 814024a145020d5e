// The "ZB" rubber band: a dotted grey 1-pixel rectangle over the plot. It is a child widget
// masked to its outline, so hiding or moving it restores the picture under it exactly.
#pragma once

#include <QWidget>

class TZoomBand : public QWidget {
    Q_OBJECT
public:
    explicit TZoomBand(QWidget* pParent);

    // Shows the band between two corners in the parent's coordinates (logical pixels).
    void ShowBetween(const QPoint& sCorner1, const QPoint& sCorner2);

protected:
    void paintEvent(QPaintEvent* pEvent) override;
};
