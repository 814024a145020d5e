#include "window_placement.h"

#include <QWidget>
#include <algorithm>

namespace {

// The editor keeps the larger part of the left column: it is where the student works.
constexpr int kEditorShareOfHeight = 60; // per cent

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

void PlaceWindow(QWidget& cWindow, const QRect& cFrame, const QWidget* pShownWindow) {
    // A window on the screen knows its decoration; before that the window manager has not said.
    const QWidget& cMeasured = cWindow.isVisible() || !pShownWindow ? cWindow : *pShownWindow;
    const QSize cDecoration = cMeasured.frameGeometry().size() - cMeasured.geometry().size();
    cWindow.move(cFrame.topLeft());
    cWindow.resize((cFrame.size() - cDecoration).expandedTo(cWindow.minimumSizeHint()));
}
