/*
 * Builds the plot's window and carries its commands to the view, the view transform and the mouse
 * control. The constructor makes the view and its helpers first, then the tool panel, the actions
 * and the menus, since the later parts connect to the earlier ones. A command changes the plot's
 * view or the widget's settings and then asks for a redraw; fitting to the extents regenerates
 * first and finishes in a callback. The flag bViewChangedByUser joins the mouse, the view buttons
 * and the fit after a check: it tells whether the user chose the present view. The checkbox and
 * the menu ticks hold their own settings, and setters called from code go through them, so the
 * display and the setting agree.
 */
#include "gl_vyra.h"

#include "gl_vyra_about.h"
#include "platform/widget_helpers.h"
#include "plot_commands.h"
#include "plot_mouse_control.h"
#include "plot_view_widget.h"
#include "step_controls.h"
#include "util/platform.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Has to hold both rows of controls: less the margins of 2 above and below and the spacing of 2
// between the rows, 54 pixels are left for the two.
constexpr int kToolPanelHeight = 60;

// The action belongs to pOwner, which deletes it with itself.
QAction* NewAction(QObject* pOwner, const QString& sCaption, bool bEnabled = true) {
    auto* pAction = new QAction(sCaption, pOwner);
    pAction->setEnabled(bEnabled);
    return pAction;
}

// The panel's buttons are as narrow as their captions and leave the keyboard to the plot.
QPushButton* NewPanelButton(const QString& sCaption, const QString& sName) {
    QPushButton* pButton = NewButton(sCaption, sName);
    pButton->setFocusPolicy(Qt::NoFocus);
    const int iTextWidth = pButton->fontMetrics().horizontalAdvance(sCaption);
    // The text plus 14 pixels, but never under 32: a caption 40 pixels wide gives 54, one of 10
    // pixels gives 32 instead of 24.
    pButton->setFixedWidth(std::max(32, iTextWidth + 14));
    return pButton;
}

// The export buttons are enabled by the metafile and print commands that they start.
QToolButton* NewPictureButton(const QIcon& cIcon, const QString& sHint, const QString& sName) {
    auto* pButton = new QToolButton;
    pButton->setObjectName(sName);
    pButton->setIcon(cIcon);
    pButton->setToolTip(sHint);
    pButton->setStatusTip(sHint);
    pButton->setAutoRaise(true);
    pButton->setEnabled(false);
    return pButton;
}

} // namespace

// The order matters. CreateToolPanel connects to pPlotView and reads the mode of pMouseControl,
// CreateActions connects to pAboutFrm, and CreateMenus places the actions made just before it. The
// connections to the cursor field and the mode buttons wait until the panel has made them.
TGLVyra::TGLVyra(QWidget* pParent) : QMainWindow(pParent, Qt::Window) {
    setObjectName(QStringLiteral("GLVyra"));
    setWindowTitle(QStringLiteral("GLVyra"));
    // The plot window never keeps the program running once the main window has closed.
    setAttribute(Qt::WA_QuitOnClose, false);

    cPlot.SetHost(this);
    pPlotView = new TPlotViewWidget(cPlot, this);
    pMouseControl = new TPlotMouseControl(cPlot, *pPlotView);
    pStepControls = new TStepControls(*this, *pPlotView);
    pAboutFrm = new TGLVyraAboutFrm(this);

    auto* pClient = new QWidget;
    auto* pClientLayout = new QVBoxLayout(pClient);
    pClientLayout->setContentsMargins(0, 0, 0, 0);
    pClientLayout->setSpacing(0);
    pClientLayout->addWidget(CreateToolPanel());
    pClientLayout->addWidget(pPlotView, 1);
    setCentralWidget(pClient);

    StatusBar1 = statusBar();
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));

    CreateActions();
    CreateMenus();
    new TPlotCommands(*this);

    connect(pPlotView, &TPlotViewWidget::ContextFailed, this, &TGLVyra::ShowContextFailure);
    connect(pMouseControl, &TPlotMouseControl::CursorMoved, editCursorPosition,
            &QLineEdit::setText);
    // Only view changes made with the mouse come this way; FullScale and SetStandardView set the
    // flag themselves.
    connect(pMouseControl, &TPlotMouseControl::ViewChanged, this,
            [this] { bViewChangedByUser = true; });
    // The mouse control may change its mode by itself, and the radio buttons follow. setChecked
    // emits no idClicked, so this does not come back as another SetMode.
    connect(pMouseControl, &TPlotMouseControl::ModeChanged, this, [this](EMouseMode eMode) {
        pMouseModes->button(static_cast<int>(eMode))->setChecked(true);
    });

    resize(682, 457);
    // The plot area is wanted before the first show: callers draw into a hidden window.
    layout()->activate();
    // From the outside in: the window's layout gives pClient its size, pClient's layout then gives
    // the view its own, and only then can the plot area be laid out in it.
    pClient->layout()->activate();
    pPlotView->LayOutPlotArea();
}

TGLVyra::~TGLVyra() {
    // The surface refers to the plot, which goes before the child widgets would.
    cPlot.SetHost(nullptr);
    // A deleted child takes itself out of its parent's list, so the base class does not delete the
    // view a second time.
    delete pPlotView;
}

QWidget* TGLVyra::CreateToolPanel() {
    auto* pPanel = new QWidget;
    pPanel->setObjectName(QStringLiteral("ToolPanel"));
    pPanel->setFixedHeight(kToolPanelHeight);

    btnSave = NewPictureButton(style()->standardIcon(QStyle::SP_DialogSaveButton),
                               QStringLiteral("Save to Metafile"), QStringLiteral("btnSave"));
    // Where the icon theme has no document-print, the style's file icon stands in.
    btnPrint = NewPictureButton(QIcon::fromTheme(QStringLiteral("document-print"),
                                                 style()->standardIcon(QStyle::SP_FileIcon)),
                                QStringLiteral("Print"), QStringLiteral("btnPrint"));

    auto* pViews = new QHBoxLayout;
    pViews->setSpacing(2);
    pViews->addWidget(btnSave);
    pViews->addWidget(btnPrint);
    pViews->addSpacing(6);
    for (const SStandardView& sView : cStandardViews) {
        const QString sCaption = QString::fromLatin1(sView.sCaption);
        QPushButton* pButton = NewPanelButton(sCaption, QStringLiteral("btn") + sCaption);
        // The lambda keeps a reference to the table's own element, not to a copy, so
        // cStandardViews must outlive the button.
        connect(pButton, &QPushButton::clicked, this, [this, &sView] { SetStandardView(sView); });
        pViews->addWidget(pButton);
    }
    pViews->addSpacing(6);
    btn100 = NewPanelButton(QStringLiteral("100%"), QStringLiteral("btn100"));
    btnAll = NewPanelButton(QStringLiteral("All"), QStringLiteral("btnAll"));
    connect(btn100, &QPushButton::clicked, this, &TGLVyra::FullScale);
    connect(btnAll, &QPushButton::clicked, this, &TGLVyra::FitAll);
    pViews->addWidget(btn100);
    pViews->addWidget(btnAll);
    pViews->addStretch(1);

    editCursorPosition = new QLineEdit;
    editCursorPosition->setObjectName(QStringLiteral("editCursorPosition"));
    editCursorPosition->setReadOnly(true);
    editCursorPosition->setFocusPolicy(Qt::NoFocus);
    // Wide enough for a position with four digits before the point in X and Y and three in Z,
    // signs included.
    editCursorPosition->setMinimumWidth(editCursorPosition->fontMetrics().horizontalAdvance(
        QStringLiteral("X-0000.00;Y-0000.00;Z-000.00")));
    chkbxAutoRedraw = new QCheckBox(QStringLiteral("Auto Redraw"));
    chkbxAutoRedraw->setObjectName(QStringLiteral("chkbxAutoRedraw"));
    chkbxAutoRedraw->setToolTip(QStringLiteral("When off, redraws only when button pressed"));
    chkbxAutoRedraw->setStatusTip(chkbxAutoRedraw->toolTip());
    chkbxAutoRedraw->setFocusPolicy(Qt::NoFocus);
    // Ticked before the connection below, so the view hears of later changes only and must itself
    // start with auto redraw on.
    chkbxAutoRedraw->setChecked(true);
    connect(chkbxAutoRedraw, &QCheckBox::toggled, pPlotView, &TPlotViewWidget::SetAutoRedraw);
    btnRedraw = NewPanelButton(QStringLiteral("Redraw"), QStringLiteral("btnRedraw"));
    btnRegen = NewPanelButton(QStringLiteral("Regen"), QStringLiteral("btnRegen"));
    connect(btnRedraw, &QPushButton::clicked, this, &TGLVyra::GLRedraw);
    connect(btnRegen, &QPushButton::clicked, this, &TGLVyra::Regen);

    auto* pRedraw = new QHBoxLayout;
    pRedraw->setSpacing(4);
    pRedraw->addWidget(editCursorPosition, 1);
    pRedraw->addWidget(chkbxAutoRedraw);
    pRedraw->addWidget(btnRedraw);
    pRedraw->addWidget(btnRegen);

    auto* pLayout = new QGridLayout(pPanel);
    pLayout->setContentsMargins(4, 2, 4, 2);
    pLayout->setHorizontalSpacing(8);
    pLayout->setVerticalSpacing(2);
    pLayout->addLayout(pViews, 0, 0);
    pLayout->addLayout(pRedraw, 1, 0);
    // The mouse group takes the second column over both rows, beside the view buttons and the
    // redraw controls.
    pLayout->addWidget(CreateMouseControl(), 0, 1, 2, 1);
    return pPanel;
}

QGroupBox* TGLVyra::CreateMouseControl() {
    rgrpMouseControl = new QGroupBox(QStringLiteral("Mouse Control"));
    rgrpMouseControl->setObjectName(QStringLiteral("rgrpMouseControl"));
    pMouseModes = new QButtonGroup(rgrpMouseControl);
    auto* pLayout = new QHBoxLayout(rgrpMouseControl);
    pLayout->setContentsMargins(6, 0, 6, 0);
    int iId = 0;
    // The ids run from 0 for ZL to 3 for R and are cast to and from EMouseMode, so this order must
    // match the values of that enum. A mode without a button here would make button() answer null.
    for (const char* pCaption : {"ZL", "ZB", "P", "R"}) {
        auto* pItem = new QRadioButton(QString::fromLatin1(pCaption));
        pItem->setFocusPolicy(Qt::NoFocus);
        pMouseModes->addButton(pItem, iId++);
        pLayout->addWidget(pItem);
    }
    pMouseModes->button(static_cast<int>(pMouseControl->Mode()))->setChecked(true);
    connect(pMouseModes, &QButtonGroup::idClicked, this,
            [this](int iId) { pMouseControl->SetMode(static_cast<EMouseMode>(iId)); });
    return rgrpMouseControl;
}

void TGLVyra::CreateActions() {
    // Plot files, metafiles, vector files and printing are enabled by their commands
    // (TPlotCommands).
    actOpenVyra = NewAction(this, QStringLiteral("&Open (Vyra format)..."), false);
    actSaveVyra = NewAction(this, QStringLiteral("&Save (Vyra format)..."), false);
    actSaveMetafile = NewAction(this, QStringLiteral("Save &As Metafile..."), false);
    actSaveVector = NewAction(this, QStringLiteral("Save As P&DF/SVG..."), false);
    actPrint = NewAction(this, QStringLiteral("&Print..."), false);
    actClose = NewAction(this, QStringLiteral("&Close"));
    actClipToPage = NewAction(this, QStringLiteral("&Clip to page border"));
    actClipToPage->setCheckable(true);
    actFitAfterCheck = NewAction(this, QStringLiteral("&Fit after each check"));
    actFitAfterCheck->setCheckable(true);
    // No slot here follows this tick; FitAfterCheck reads it when a check ends. The tick for
    // rotated printing is likewise read on demand, by RotatePrint.
    actFitAfterCheck->setChecked(true);
    actRotatePrint = NewAction(this, QStringLiteral("&Rotate print by 90 deg"));
    actRotatePrint->setCheckable(true);
    actRotatePrint->setChecked(true);
    actPageA4 = NewAction(this, QStringLiteral("Set page to A&4"));
    actPageA5 = NewAction(this, QStringLiteral("Set page to A&5"));
    actOptions = NewAction(this, QStringLiteral("&Options ..."), false);
    actOptions->setVisible(false);
    actAbout = NewAction(this, QStringLiteral("&About ..."));

    connect(actClose, &QAction::triggered, this, &QWidget::close);
    connect(actClipToPage, &QAction::toggled, this, &TGLVyra::SetClipToPage);
    connect(actPageA4, &QAction::triggered, this, [this] { SetPage(sPageA4); });
    connect(actPageA5, &QAction::triggered, this, [this] { SetPage(sPageA5); });
    connect(actAbout, &QAction::triggered, pAboutFrm, &QDialog::exec);
}

void TGLVyra::CreateMenus() {
    QMenu* pFile = menuBar()->addMenu(QStringLiteral("&File"));
    pFile->addActions({actOpenVyra, actSaveVyra, actSaveMetafile, actSaveVector});
    pFile->addSeparator();
    pFile->addAction(actPrint);
    pFile->addSeparator();
    pFile->addAction(actClose);

    QMenu* pSettings = menuBar()->addMenu(QStringLiteral("&Settings"));
    pSettings->addAction(actClipToPage);
    pSettings->addSeparator();
    pSettings->addAction(actFitAfterCheck);
    pSettings->addSeparator();
    pSettings->addAction(actRotatePrint);
    pSettings->addSeparator();
    pSettings->addActions({actPageA4, actPageA5, actOptions});

    menuBar()->addMenu(QStringLiteral("&Help"))->addAction(actAbout);
}

// ---- Plot host ----

void TGLVyra::ShowPlot() {
    // A window already on the screen gets no paint from show(), so one is asked for. A hidden one
    // is painted because it is shown, and its view must be told to hold before that happens.
    if (isVisible())
        pPlotView->update();
    else
        pPlotView->HoldDrawingForThisTurn();
    show();
    raise();
    activateWindow();
}

void TGLVyra::ResetContext() {
    // The plot is drawn anew: the program stepped through no longer is the one shown.
    pStepControls->ClearProgram();
    pPlotView->DiscardDisplayLists();
}

// Goes through the checkbox, whose toggled signal passes the setting on to the view. Setting the
// value it already has emits nothing.
void TGLVyra::SetAutoRedraw(bool bOn) {
    chkbxAutoRedraw->setChecked(bOn);
}

void TGLVyra::ClosePlot() {
    // Queued: the unknown-code box that leads here may have been asked from inside a paint.
    QMetaObject::invokeMethod(this, &QWidget::hide, Qt::QueuedConnection);
}

// Hiding the window also ends the loop of ShowModally, when the plot was shown that way.
void TGLVyra::ShowContextFailure() {
    ShowErrorBox("ChoosePixelFormat failed");
    hide();
}

// ---- Commands ----

void TGLVyra::GLRedraw() {
    pPlotView->Redraw();
}

// The redraw follows at once, without waiting for the end of the regeneration as FitAll does
// through its callback.
void TGLVyra::Regen() {
    pPlotView->Regenerate();
    pPlotView->Redraw();
}

// Returns only once the window is hidden again. Events go on being handled meanwhile in a loop of
// its own, so the plot stays usable while the program's other windows are blocked.
void TGLVyra::ShowModally() {
    class THideWatch : public QObject {
    public:
        explicit THideWatch(QEventLoop& cLoopToEnd) : cLoop(cLoopToEnd) {}
        bool eventFilter(QObject*, QEvent* pEvent) override {
            if (pEvent->type() == QEvent::Hide)
                cLoop.quit();
            // The event is only watched: false lets it go on to the window as usual.
            return false;
        }

    private:
        QEventLoop& cLoop;
    };
    const Qt::WindowModality eModality = windowModality();
    // The modality of a window takes effect when it is shown.
    hide();
    setWindowModality(Qt::ApplicationModal);
    QEventLoop cLoop;
    THideWatch cWatch(cLoop);
    // Installed after the hide() above, so that only a later hide ends the loop.
    installEventFilter(&cWatch);
    ShowPlot();
    FitAll();
    // Runs until the window is hidden, be it by the Close action, ClosePlot or a context failure.
    cLoop.exec();
    removeEventFilter(&cWatch);
    // The window is hidden by now, so the old modality holds from the next show on.
    setWindowModality(eModality);
}

void TGLVyra::FitAll() {
    // The extents are the regeneration's, which a big plot finishes on later turns.
    pPlotView->Regenerate([this] {
        cPlot.View().FitExtents();
        cPlot.SetDepthFactor(1.0);
        pPlotView->Redraw();
        // A fitted view is what the next check's fit keeps.
        bViewChangedByUser = false;
    });
}

// Until bCheckFitted is set, a check fits whatever the option says. After that the option must be
// on and the view untouched since the last check or fit. For example, the first check fits, the
// user zooms, the second check leaves the view alone, and a third with no change in between fits
// again.
void TGLVyra::FitAfterCheck() {
    const bool bFit = !bCheckFitted || (actFitAfterCheck->isChecked() && !bViewChangedByUser);
    // Cleared after bFit has read it and before the early return, so a change by the user counts
    // for one check.
    bViewChangedByUser = false;
    if (!bFit)
        return;
    FitAll();
    bCheckFitted = true;
}

// Only the view changes, not the extents, so no regeneration is needed. The result counts as the
// user's choice, which the next check leaves alone.
void TGLVyra::FullScale() {
    cPlot.View().FullScale();
    pPlotView->Redraw();
    bViewChangedByUser = true;
}

void TGLVyra::SetStandardView(const SStandardView& sView) {
    cPlot.View().SetViewAngles(sView.dAzimuth, sView.dElevation);
    pPlotView->Redraw();
    bViewChangedByUser = true;
}

void TGLVyra::SetClipToPage(bool bOn) {
    // When called from code, this emits toggled, which calls the method once more with the same
    // value; that inner call changes no tick, so it goes no deeper. When the menu is the caller,
    // the tick is already set.
    actClipToPage->setChecked(bOn);
    pPlotView->SetClipToPage(bOn);
    pPlotView->update();
}

void TGLVyra::SetPage(const SRect& sPage) {
    cPlot.View().SetPage(sPage.dXMin, sPage.dYMin, sPage.dXMax, sPage.dYMax);
    // Clip to page follows the page's aspect.
    pPlotView->LayOutPlotArea();
    pPlotView->update();
}

void TGLVyra::HighlightSourceLine(int iLine) {
    // Stepping that stays on the same line costs no repaint.
    if (iLine == pPlotView->HighlightLine())
        return;
    pPlotView->SetHighlightLine(iLine);
    // Without Auto Redraw the picture changes on Redraw only, and the highlight with it.
    if (pPlotView->AutoRedraw())
        pPlotView->update();
}

bool TGLVyra::RotatePrint() const {
    return actRotatePrint->isChecked();
}

// Comes with every show, also when the window system restores a minimised window. A drag still
// under way from before ends here, and the view is marked for a first paint before the base class
// handles the event.
void TGLVyra::showEvent(QShowEvent* pEvent) {
    pPlotView->SetFirstPaintPending();
    pMouseControl->StopDragging();
    QMainWindow::showEvent(pEvent);
}
