// Where the editor, the check window and the plot window first appear: side by side on the
// screen's available area, none covering another, whatever the screen's size.
#pragma once

#include <QRect>

class QWidget;

// The frames of the three windows: the editor on the left, the check window below it, the
// plot window on the right, together filling cAvailable. The left column is half the width, or
// iLeftMinWidth where the check window's controls need more.
struct SWindowPlaces {
    QRect cEditor;
    QRect cCheck;
    QRect cPlot;
};
SWindowPlaces WindowPlaces(const QRect& cAvailable, int iLeftMinWidth = 0);

// Puts cWindow's frame onto cFrame as far as its decoration is known: its own, or for a window
// not yet on the screen that of pShownWindow, whose frame it will get alike. A window that
// cannot be made so small keeps its minimum size.
void PlaceWindow(QWidget& cWindow, const QRect& cFrame, const QWidget* pShownWindow = nullptr);
