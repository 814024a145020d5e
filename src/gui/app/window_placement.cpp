#include "window_placement.h"

#include <QMargins>
#include <QWidget>
#include <algorithm>

namespace {

// The editor keeps the larger part of the left column: it is where the student works.
constexpr int kEditorShareOfHeight = 60; // per cent

QMargins FrameMargins(const QWidget& cWindow) {
    const QRect cFrame = cWindow.frameGeometry(), cClient = cWindow.geometry();
    return {cClient.left() - cFrame.left(), cClient.top() - cFrame.top(),
            cFrame.right() - cClient.right(), cFrame.bottom() - cClient.bottom()};
}

} // namespace

SWindowPlaces WindowPlaces(const QRect& cAvailable, int iLeftMinWidth) {
    const int iLeftWidth =
        std::min(std::max(cAvailable.width() / 2, iLeftMinWidth), cAvailable.width());
    const int iEditorHeight = cAvailable.height() * kEditorShareOfHeight / 100;
    SWindowPlaces sPlaces;
    sPlaces.cEditor = QRect(cAvailable.left(), cAvailable.top(), iLeftWidth, iEditorHeight);
    sPlaces.cCheck = QRect(cAvailable.left(), cAvailable.top() + iEditorHeight, iLeftWidth,
                           cAvailable.height() - iEditorHeight);
    sPlaces.cPlot = QRect(cAvailable.left() + iLeftWidth, cAvailable.top(),
                          cAvailable.width() - iLeftWidth, cAvailable.height());
    return sPlaces;
}

// The client area is set, not the frame: before a window is on the screen Qt hands the window
// manager its client position, and the frame grows around it.
void PlaceWindow(QWidget& cWindow, const QRect& cFrame, const QWidget* pShownWindow) {
    const QWidget& cMeasured = pShownWindow ? *pShownWindow : cWindow;
    QRect cClient = cFrame - FrameMargins(cMeasured);
    cClient.setSize(cClient.size().expandedTo(cWindow.minimumSizeHint()));
    cWindow.setGeometry(cClient);
}
