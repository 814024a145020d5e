// The plot window: the one window that shows the plot. It is created hidden at start-up and
// reused for every plot; closing it only hides it. It owns the plot (TGLPlot), which every
// drawing caller draws into, and carries the OpenGL surface, the tool panel with the view
// controls, a status bar and the menus.
#pragma once

#include "plot/gl_plot.h"

#include <QMainWindow>

class QAction;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QToolButton;
class TGLVyraAboutFrm;
class TPlotCommands;
class TPlotMouseControl;
class TPlotViewWidget;
class TStepControls;

class TGLVyra : public QMainWindow, public TPlotHost {
    Q_OBJECT
public:
    explicit TGLVyra(QWidget* pParent = nullptr);
    ~TGLVyra() override;

    TGLPlot& Plot() { return cPlot; }

    // ---- Plot host ----

    // Shows the window (a shown window is brought to the front and repainted).
    void ShowPlot() override;
    void ResetContext() override;
    void SetAutoRedraw(bool bOn) override;
    void ClosePlot() override;

    // ---- Commands ----

    // "Redraw": GLRedraw at once, whatever "Auto Redraw" says.
    void GLRedraw();
    // "Regen": the lists compiled anew from the entity list, then redrawn.
    void Regen();
    // "All": regenerated, fitted to everything drawn, the whole depth shown (a big plot is
    // fitted when its regeneration, in parts between turns of the event loop, is done).
    void FitAll();
    // Shown fitted and modal, for a dialog's preview, until it is hidden (closing the window
    // only hides it).
    void ShowModally();
    // After a check has drawn: "All", the first time and then unless the user has changed the
    // view since the check before or turned "Fit after each check" off.
    void FitAfterCheck();
    // "100%": true scale.
    void FullScale();
    void SetStandardView(const SStandardView& sView);
    // "&Clip to page border": the plot area takes the page's aspect and gets a border.
    void SetClipToPage(bool bOn);
    // "Set page to A&4" and "Set page to A&5".
    void SetPage(const SRect& sPage);
    bool RotatePrint() const;

public Q_SLOTS:
    // Draws the moves of program line iLine (from 1) over the plot in the highlight colour, so
    // the student sees what the line does; 0 takes the highlight away.
    void HighlightSourceLine(int iLine);

public:
    TPlotViewWidget* PlotView() const { return pPlotView; }
    TPlotMouseControl* MouseControl() const { return pMouseControl; }
    // Stepping through the checked program: the step bar and the machine-state panel.
    TStepControls* StepControls() const { return pStepControls; }

    // The page rectangles of the two page commands, in mm.
    static constexpr SRect sPageA4{0, 0, 257, 170};
    static constexpr SRect sPageA5{0, 0, 170, 108.5};

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    // The plot file, metafile and print commands connect to the menu items and buttons.
    friend class TPlotCommands;

    void CreateActions();
    void CreateMenus();
    QWidget* CreateToolPanel();
    QGroupBox* CreateMouseControl();
    void ShowContextFailure();

    TGLPlot cPlot;
    TPlotViewWidget* pPlotView;
    TPlotMouseControl* pMouseControl;
    TStepControls* pStepControls;
    TGLVyraAboutFrm* pAboutFrm;
    bool bCheckFitted = false;       // a check's drawing has been fitted once
    bool bViewChangedByUser = false; // since the last check

    QToolButton* btnSave;
    QToolButton* btnPrint;
    QPushButton* btn100;
    QPushButton* btnAll;
    QGroupBox* rgrpMouseControl;
    QButtonGroup* pMouseModes;
    QLineEdit* editCursorPosition;
    QCheckBox* chkbxAutoRedraw;
    QPushButton* btnRedraw;
    QPushButton* btnRegen;
    QStatusBar* StatusBar1;

    QAction* actOpenVyra;
    QAction* actSaveVyra;
    QAction* actSaveMetafile;
    QAction* actSaveVector;
    QAction* actPrint;
    QAction* actClose;
    QAction* actClipToPage;
    QAction* actFitAfterCheck;
    QAction* actRotatePrint;
    QAction* actPageA4;
    QAction* actPageA5;
    QAction* actOptions;
    QAction* actAbout;
};
