#include "step_controls.h"

#include "machine_state_panel.h"
#include "plot_view_widget.h"
#include "step_bar.h"

#include <QMainWindow>
#include <QMouseEvent>
#include <utility>

TStepControls::TStepControls(QMainWindow& cWindow, TPlotViewWidget& cPlotView)
    : QObject(&cWindow), cView(cPlotView), cStepper(this), pBar(new TStepBar(cStepper, &cWindow)),
      pPanel(new TMachineStatePanel(cStepper, &cWindow)) {
    cWindow.addToolBar(Qt::BottomToolBarArea, pBar);
    cWindow.addDockWidget(Qt::RightDockWidgetArea, pPanel);
    connect(&cStepper, &TProgramStepper::LineChanged, this, [this](int iLine) {
        ShowStep();
        if (iLine > 0 && !bNewProgram)
            Q_EMIT LineStepped(iLine);
    });
    connect(pBar, &TStepBar::PathRestChanged, this, &TStepControls::ShowStep);
    // The bar takes the panel's close and show.
    pBar->addAction(pPanel->toggleViewAction());
    // Plots of other kinds (imports, lettering) have nothing to step through: the bar and the
    // panel come with the first checked program and stay.
    pBar->hide();
    pPanel->hide();
    // Before the mouse control sees the press: a click on a marker is no zoom or pan.
    cView.installEventFilter(this);
}

void TStepControls::SetProgram(std::optional<SSteppedProgram> sProgram,
                               const TMessageList* pMessages) {
    pPanel->SetMessageList(pMessages);
    if (!sProgram || !sProgram->pSteps) {
        ClearProgram();
        return;
    }
    SStepPicture sPicture;
    if (pMessages)
        sPicture.cFindings = FindingMarkers(*sProgram->pSteps, *pMessages);
    cView.SetStepPicture(std::move(sPicture));
    ShowControls();
    // The caret stays where the student left it until the position is moved.
    bNewProgram = true;
    cStepper.SetProgram(std::move(*sProgram));
    bNewProgram = false;
}

void TStepControls::ShowControls() {
    if (std::exchange(bShown, true))
        return;
    pBar->show();
    pPanel->show();
    auto& cWindow = static_cast<QMainWindow&>(*parent());
    // Wide enough for a position with its machine coordinate, where the window allows it.
    cWindow.resizeDocks({pPanel},
                        {pPanel->fontMetrics().horizontalAdvance(
                            QStringLiteral("Diameter compensation  -100.000  (machine -100.000)"))},
                        Qt::Horizontal);
}

void TStepControls::ClearProgram() {
    cStepper.ClearProgram();
    cView.SetStepPicture({});
}

const std::vector<SFindingMarker>& TStepControls::Findings() const {
    return cView.StepPicture().cFindings;
}

void TStepControls::ShowStep() {
    SStepPicture sPicture = cView.StepPicture();
    sPicture.iUpToLine = cStepper.HasProgram() ? cStepper.Line() : 0;
    sPicture.eRest = pBar->PathRest();
    sPicture.sToolTip = cStepper.ToolTip();
    cView.SetStepPicture(std::move(sPicture));
    // A step is asked for: it is shown whatever "Auto Redraw" says.
    cView.Redraw();
}

bool TStepControls::eventFilter(QObject* pWatched, QEvent* pEvent) {
    if (pEvent->type() == QEvent::MouseButtonPress) {
        const auto& cEvent = static_cast<const QMouseEvent&>(*pEvent);
        if (cEvent.button() == Qt::LeftButton) {
            const std::vector<SFindingMarker>& cFindings = Findings();
            const std::optional<std::size_t> iAt = FindingMarkerAt(
                cView.Plot().View(), cFindings, cView.DevicePixel(cEvent.position()));
            if (iAt) {
                Q_EMIT FindingChosen(cFindings[*iAt].iLine, cFindings[*iAt].iMessage);
                return true;
            }
        }
    }
    return QObject::eventFilter(pWatched, pEvent);
}
