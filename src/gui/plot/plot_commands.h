// The plot window's commands that take the plot off the screen or bring one back: plot files
// ("&Open (Vyra format)...", "&Save (Vyra format)..."), the metafile ("Save to Metafile",
// "Save &As Metafile..."), vector graphics ("Save As P&DF/SVG...") and printing ("Print",
// "&Print..."). Each dialog keeps its settings from one use to the next.
#pragma once

#include "util/platform.h"

#include <QObject>
#include <string>

class QPrinter;
class TGLVyra;

class TPlotCommands : public QObject {
    Q_OBJECT
public:
    // Connects and enables the window's menu items and buttons of these commands.
    explicit TPlotCommands(TGLVyra& cWindow);

    void OpenPlotFile();
    void SavePlotFile();
    // The save dialog, then WriteMetafile.
    void SaveMetafile();
    // The save dialog, then SavePlotVector.
    void SaveVectorFile();
    // The advisory box and the print dialog, then PrintPlot.
    void Print();

    // The plot at the metafile size with a copy of the window's view, and the overlay, as an
    // enhanced metafile whatever the name's extension. False after a box when it failed.
    bool WriteMetafile(const std::string& sPath);
    // One page on cPrinter at the page scale of the screen, turned as "&Rotate print by 90 deg"
    // says; the job is aborted when the picture cannot be made.
    bool PrintPlot(QPrinter& cPrinter);

private:
    TGLVyra& cWindow;
    SFileDialog sPlotFileDialog;
    SFileDialog sMetafileDialog;
    SFileDialog sVectorDialog;
};
