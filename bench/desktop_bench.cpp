// desktop_bench FILE [PART...]: the desktop program's real windows with a big program FILE (e.g.
// 1,000,000 lines from generate_program). FILE is always opened in the main window's editor:
// timed up to the editor painted and the event loop free, and up to the whole program in the
// editor, with the longest gap between turns of the event loop (a 1 ms timer's heartbeat) in
// between. The other parts, all of them unless some are named:
//   messages  100,000 messages into the check window's list: from a check run of a program each
//             of whose lines gives one, and arriving one by one over a 3 s run; the time taken
//             and the longest gap between turns of the event loop
//   typing    keystrokes at the editor's start while the program comes in, then at its start,
//             middle and end, each up to its repaint
//   check     "Check and Draw" of the editor's program with the plot: the run up to its plot
//             shown, up to the run's end, up to the end of the fit's regeneration and up to the
//             plot window's frame of the whole path; then the typing again, with the plot window
//             showing the program, and "Check and Draw" again, with the plot window open
//   file      the check window's check of FILE itself, as of a program too big for the editor,
//             with the plot, up to the plot window's frame of the whole path: the time, the
//             longest gap between turns of the event loop in the run and up to that frame, and
//             the peak resident memory (FILE is not opened in the editor when this is the only
//             part named)
//   step      after "Check and Draw" (run first when "check" is not named): stepping to lines
//             spread over the program, up to the state shown and up to the plot's frame; then
//             playing at 1,000 lines a second from the start and from near the end, with the
//             longest gap between turns of the event loop
// Run it under a display, e.g.
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s '-screen 0 1280x1024x24' ./desktop_bench big.nc
#include "app/check_form.h"
#include "app/main_form.h"
#include "app/program_editor.h"
#include "app/varnet_application.h"
#include "plot/gl_vyra.h"
#include "plot/plot_view_widget.h"
#include "plot/step_controls.h"
#include "util/message_list.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <qtestkeyboard.h>
#include <qtestsupport_widgets.h>
#include <string>
#include <sys/resource.h>

namespace {

constexpr int kMessages = 100000;
constexpr qint64 kGiveUpMs = 120000;
// The check's own work per message when they arrive one by one: 100,000 take 3 s.
constexpr qint64 kWorkPerMessageNs = 30000;

double MsSince(const QElapsedTimer& cTimer) {
    return cTimer.nsecsElapsed() / 1e6;
}

void Report(const std::string& sWhat, double dMs) {
    std::printf("%-58s %8.1f ms\n", sWhat.c_str(), dMs);
}

// Counts the paint events a widget receives.
class TPaintCounter : public QObject {
public:
    explicit TPaintCounter(QWidget* pWidget) { pWidget->installEventFilter(this); }
    int iPaints = 0;

protected:
    bool eventFilter(QObject*, QEvent* pEvent) override {
        if (pEvent->type() == QEvent::Paint)
            ++iPaints;
        return false;
    }
};

// Runs the event loop until fnDone says so; false when it never did.
bool ProcessUntil(const std::function<bool()>& fnDone) {
    QElapsedTimer cTimer;
    cTimer.start();
    while (!fnDone()) {
        if (cTimer.elapsed() > kGiveUpMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Runs the event loop until the widget has painted once more.
bool ProcessUntilPainted(QWidget* pWidget) {
    TPaintCounter cCounter(pWidget);
    return ProcessUntil([&] { return cCounter.iPaints > 0; });
}

// The longest time between two turns of the event loop while it runs, seen by a timer that
// asks to fire every millisecond.
class THeartbeat {
public:
    THeartbeat() {
        cTimer.setTimerType(Qt::PreciseTimer);
        cTimer.setInterval(1);
        QObject::connect(&cTimer, &QTimer::timeout, [this] {
            dLongestMs = std::max(dLongestMs, MsSince(cSinceBeat));
            cSinceBeat.restart();
        });
        cSinceBeat.start();
        cTimer.start();
    }
    double LongestMs() const { return std::max(dLongestMs, MsSince(cSinceBeat)); }

private:
    QTimer cTimer;
    QElapsedTimer cSinceBeat;
    double dLongestMs = 0;
};

// bFrame is set when the plot window shows a frame of the whole path, not of a regeneration's
// progress or a part of the drawing.
QMetaObject::Connection WatchPathFrames(TMainForm& cForm, bool& bFrame) {
    TPlotViewWidget* pView = cForm.GLVyra()->PlotView();
    return QObject::connect(pView, &QOpenGLWidget::frameSwapped, [pView, &bFrame] {
        if (pView->PathShown())
            bFrame = true;
    });
}

QPushButton* StartButton(TNCCheckF1& cCheck) {
    return cCheck.findChild<QPushButton*>(QStringLiteral("btnStart"));
}

// ---- messages ----

// Runs the event loop until the list has all the messages and has painted its last one.
bool ProcessUntilListed(TNCCheckF1& cCheck) {
    auto* pList = cCheck.findChild<QListView*>(QStringLiteral("lbxErrorList"));
    const int iCount = cCheck.GetErrorList()->Count();
    if (!ProcessUntil([&] { return pList->model()->rowCount() == iCount; }))
        return false;
    pList->scrollToBottom();
    return ProcessUntilPainted(pList->viewport());
}

// The check window in check mode on the file sPath, shown, its plot box ticked or cleared.
bool ShowFileCheck(TNCCheckF1& cCheck, const QString& sPath, bool bPlot) {
    cCheck.SetCheckMode();
    if (!cCheck.SetFileSource(sPath))
        return false;
    cCheck.ShowCheckWindow();
    if (!QTest::qWaitForWindowExposed(&cCheck))
        return false;
    cCheck.findChild<QCheckBox*>(QStringLiteral("chkbxPlot"))->setChecked(bPlot);
    return true;
}

// A check run of a program each of whose lines gives a message, its plot box cleared so that
// only the list is timed.
bool TimeMessagesOfARun(TNCCheckF1& cCheck, const QString& sFolder) {
    const QString sPath = sFolder + QStringLiteral("/messages.nc");
    QFile cFile(sPath);
    if (!cFile.open(QIODevice::WriteOnly))
        return false;
    cFile.write("%\r\n");
    for (int i = 1; i <= kMessages; ++i)
        cFile.write(QStringLiteral("N%1 G99\r\n").arg(i).toLatin1()); // "Repeating G99"
    cFile.close();

    if (!ShowFileCheck(cCheck, sPath, false))
        return false;

    const THeartbeat cHeartbeat;
    QElapsedTimer cTimer;
    cTimer.start();
    StartButton(cCheck)->click();
    const double dRunMs = MsSince(cTimer);
    if (!ProcessUntilListed(cCheck))
        return false;
    std::printf("messages of the run %d\n", cCheck.GetErrorList()->Count());
    Report("messages of a run: run finished", dRunMs);
    Report("messages of a run: the last one painted", MsSince(cTimer));
    Report("messages of a run: longest gap between event loop turns", cHeartbeat.LongestMs());
    return true;
}

// The messages arriving one by one, each after a stretch of the check's work, with the event
// loop turned as the engine turns it, once per line. The time in those turns is the list's
// (and the heartbeat's).
bool TimeMessagesArriving(TNCCheckF1& cCheck) {
    TMessageList& cList = *cCheck.GetErrorList();
    cCheck.SetErrorListMode();
    const THeartbeat cHeartbeat;
    qint64 iEventsNs = 0;
    for (int i = 1; i <= kMessages; ++i) {
        cList.Add("Warning for line " + std::to_string(i) + ": Repeating G99");
        QElapsedTimer cTimer;
        cTimer.start();
        while (cTimer.nsecsElapsed() < kWorkPerMessageNs) {
        }
        cTimer.restart();
        Platform().ProcessEvents();
        iEventsNs += cTimer.nsecsElapsed();
    }
    if (!ProcessUntilListed(cCheck))
        return false;
    Report("messages arriving over a 3 s run: time in the event loop", iEventsNs / 1e6);
    Report("messages arriving: longest gap between event loop turns", cHeartbeat.LongestMs());
    return true;
}

bool TimeMessages(TMainForm& cForm) {
    const QTemporaryDir cDir;
    TNCCheckF1& cCheck = *cForm.NCCheckF1();
    return TimeMessagesOfARun(cCheck, cDir.path()) && TimeMessagesArriving(cCheck);
}

// ---- open and typing ----

// Keystrokes at a place in the text: a word, a line end and two backspaces, each timed up to
// the editor's repaint.
bool TimeTypingAt(TProgramEditor& cEditor, const std::string& sWhere, int iBlock,
                  QTextCursor::MoveOperation eMove) {
    QTextCursor cCursor(cEditor.document()->findBlockByNumber(iBlock));
    cCursor.movePosition(eMove);
    cEditor.setTextCursor(cCursor);
    cEditor.ensureCursorVisible();
    if (!ProcessUntilPainted(cEditor.viewport()))
        return false;

    const Qt::Key aKeys[] = {Qt::Key_G, Qt::Key_1,         Qt::Key_Space,
                             Qt::Key_X, Qt::Key_5,         Qt::Key_Return,
                             Qt::Key_Y, Qt::Key_Backspace, Qt::Key_Backspace};
    double dTotalMs = 0;
    double dLongestMs = 0;
    for (const Qt::Key eKey : aKeys) {
        QElapsedTimer cTimer;
        cTimer.start();
        QTest::keyClick(&cEditor, eKey);
        if (!ProcessUntilPainted(cEditor.viewport()))
            return false;
        const double dMs = MsSince(cTimer);
        dTotalMs += dMs;
        dLongestMs = std::max(dLongestMs, dMs);
    }
    // Nothing to save: the typing is for timing only.
    cEditor.document()->setModified(false);
    Report(sWhere + ": mean", dTotalMs / std::size(aKeys));
    Report(sWhere + ": longest", dLongestMs);
    return true;
}

bool TimeTyping(TProgramEditor& cEditor, const char* pWhen) {
    const int iLast = cEditor.document()->blockCount() - 1;
    const std::string sKeys = std::string("keystroke ") + pWhen + " at the ";
    return TimeTypingAt(cEditor, sKeys + "start", 0, QTextCursor::StartOfBlock) &&
           TimeTypingAt(cEditor, sKeys + "middle", iLast / 2, QTextCursor::EndOfBlock) &&
           TimeTypingAt(cEditor, sKeys + "end", iLast, QTextCursor::EndOfBlock);
}

// With bTyping, keystrokes at the start while the rest of the program comes in.
bool TimeOpening(TMainForm& cForm, const QString& sPath, bool bTyping) {
    TProgramEditor& cEditor = *cForm.Editor();
    QElapsedTimer cTimer;
    cTimer.start();
    if (!cForm.OpenProgram(sPath))
        return false;
    const double dOpenMs = MsSince(cTimer);
    if (!ProcessUntilPainted(cEditor.viewport()))
        return false;
    QCoreApplication::processEvents();
    const double dShownMs = MsSince(cTimer);
    const THeartbeat cHeartbeat;
    if (bTyping && !TimeTypingAt(cEditor, "keystroke while the rest comes in, at the start", 0,
                                 QTextCursor::StartOfBlock))
        return false;
    if (!ProcessUntil([&] { return !cEditor.Loading(); }))
        return false;
    std::printf("lines in the editor %d\n", cEditor.LineCount());
    Report("open: OpenProgram returned", dOpenMs);
    Report("open: editor painted, event loop free", dShownMs);
    Report("open: the whole program in the editor", MsSince(cTimer));
    Report("open: longest gap between event loop turns after the paint", cHeartbeat.LongestMs());
    return true;
}

// ---- check ----

// The plot window as the plot's host, noting when a run shows its plot: the run's end, before
// the window fits and compiles the path.
class TShowTimingHost : public TPlotHost {
public:
    TShowTimingHost(TPlotHost& cWindow, const QElapsedTimer& cClock)
        : cHost(cWindow), cTimer(cClock) {}
    void ShowPlot() override {
        dShownMs = MsSince(cTimer);
        cHost.ShowPlot();
    }
    void ResetContext() override { cHost.ResetContext(); }
    void SetAutoRedraw(bool bOn) override { cHost.SetAutoRedraw(bOn); }
    void ClosePlot() override { cHost.ClosePlot(); }
    double dShownMs = 0;

private:
    TPlotHost& cHost;
    const QElapsedTimer& cTimer;
};

// "Check and Draw" of the editor's program: the run started with the window's button, up to
// the plot window's first frame after it.
bool TimeCheckAndDraw(TMainForm& cForm, const std::string& sWhat) {
    cForm.CheckAndDraw();
    TNCCheckF1& cCheck = *cForm.NCCheckF1();
    if (!QTest::qWaitForWindowExposed(&cCheck))
        return false;
    bool bFrame = false;
    const QMetaObject::Connection cFrames = WatchPathFrames(cForm, bFrame);
    QElapsedTimer cTimer;
    TShowTimingHost cHost(*cForm.GLVyra(), cTimer);
    cForm.GLVyra()->Plot().SetHost(&cHost);
    // The fit's regeneration starts at the run's end and goes on between turns of the loop,
    // some of them inside the run (the stepping's replay lets the loop turn), where the paint
    // that follows the regeneration may draw the path before the run returns: its end is
    // taken as it comes.
    TPlotViewWidget* pView = cForm.GLVyra()->PlotView();
    double dCompiledMs = -1;
    const QMetaObject::Connection cCompiled = QObject::connect(
        pView, &TPlotViewWidget::Regenerated, [&] { dCompiledMs = MsSince(cTimer); });
    cTimer.start();
    StartButton(cCheck)->click();
    const double dRunMs = MsSince(cTimer);
    cForm.GLVyra()->Plot().SetHost(cForm.GLVyra());
    bFrame = false; // frames of the plot before the run do not count
    const bool bCompiled = ProcessUntil([&] { return !pView->Regenerating(); });
    QObject::disconnect(cCompiled);
    const bool bShown = bCompiled && dCompiledMs >= 0 && ProcessUntil([&] { return bFrame; });
    QObject::disconnect(cFrames);
    if (!bShown)
        return false;
    std::printf("messages of the check %d\n", cCheck.GetErrorList()->Count());
    Report(sWhat + ": the run, up to its plot shown", cHost.dShownMs);
    Report(sWhat + ": run finished", dRunMs);
    Report(sWhat + ": run and the fit's regeneration finished", dCompiledMs);
    Report(sWhat + ": plot window shows the path", MsSince(cTimer));
    return true;
}

// ---- file ----

bool TimeFileCheck(TMainForm& cForm, const QString& sPath) {
    TNCCheckF1& cCheck = *cForm.NCCheckF1();
    if (!ShowFileCheck(cCheck, sPath, true))
        return false;
    bool bFrame = false;
    const QMetaObject::Connection cFrames = WatchPathFrames(cForm, bFrame);
    const THeartbeat cHeartbeat;
    QElapsedTimer cTimer;
    cTimer.start();
    StartButton(cCheck)->click();
    const double dRunMs = MsSince(cTimer);
    const double dRunGapMs = cHeartbeat.LongestMs();
    bFrame = false;
    const bool bShown = ProcessUntil([&] { return bFrame; });
    QObject::disconnect(cFrames);
    if (!bShown)
        return false;
    rusage sUsage{};
    getrusage(RUSAGE_SELF, &sUsage);
    std::printf("messages of the check %d\n", cCheck.GetErrorList()->Count());
    Report("file check: run finished", dRunMs);
    Report("file check: longest gap between event loop turns in the run", dRunGapMs);
    Report("file check: plot window shows the path", MsSince(cTimer));
    Report("file check: longest gap between event loop turns up to then", cHeartbeat.LongestMs());
    std::printf("%-58s %8.1f MB\n", "file check: peak resident memory", sUsage.ru_maxrss / 1024.0);
    return true;
}

// ---- step ----

// Runs the event loop until the plot window has shown a frame after fnAction.
bool ProcessUntilPlotFrame(TMainForm& cForm, const std::function<void()>& fnAction) {
    bool bFrame = false;
    const QMetaObject::Connection cFrames = WatchPathFrames(cForm, bFrame);
    fnAction();
    const bool bShown = ProcessUntil([&] { return bFrame; });
    QObject::disconnect(cFrames);
    return bShown;
}

// Playing at 1,000 lines a second for iSeconds from iFromLine on.
bool TimePlaying(TMainForm& cForm, int iFromLine, int iSeconds, const std::string& sWhat) {
    TStepControls& cSteps = *cForm.GLVyra()->StepControls();
    TProgramStepper& cStepper = cSteps.Stepper();
    if (!ProcessUntilPlotFrame(cForm, [&] { cStepper.GoToLine(iFromLine); }))
        return false;
    // A frame asked for before may have come first: the loop runs until the picture of the
    // line is drawn too.
    QElapsedTimer cSettle;
    cSettle.start();
    ProcessUntil([&] { return cSettle.elapsed() > 3000; });
    auto* pSpeed = cForm.GLVyra()->findChild<QComboBox*>(QStringLiteral("cbxLinesPerSecond"));
    pSpeed->setCurrentIndex(pSpeed->findData(1000));
    int iFrames = 0;
    const QMetaObject::Connection cFrames = QObject::connect(
        cForm.GLVyra()->PlotView(), &QOpenGLWidget::frameSwapped, [&] { ++iFrames; });
    const THeartbeat cHeartbeat;
    QElapsedTimer cTimer;
    cTimer.start();
    cStepper.Play();
    ProcessUntil([&] { return cTimer.elapsed() >= iSeconds * 1000 || !cStepper.Playing(); });
    const double dMs = MsSince(cTimer);
    const int iPlayed = cStepper.Line() - iFromLine;
    cStepper.Pause();
    QObject::disconnect(cFrames);
    std::printf("%s: %d lines in %.1f s (%.0f lines/s), %d frames\n", sWhat.c_str(), iPlayed,
                dMs / 1000, iPlayed / (dMs / 1000), iFrames);
    Report(sWhat + ": longest gap in the event loop", cHeartbeat.LongestMs());
    return iPlayed > 0;
}

bool TimeStepping(TMainForm& cForm) {
    TProgramStepper& cStepper = cForm.GLVyra()->StepControls()->Stepper();
    if (!cStepper.HasProgram())
        return false;
    const int iLast = cStepper.LastLine();
    double dStateMs = 0;
    double dFrameMs = 0;
    // Back and forth over the program, as a student jumps about.
    for (const double dAt : {0.5, 0.1, 0.9, 0.3, 0.7, 0.2, 0.99, 0.01}) {
        const int iLine = static_cast<int>(dAt * iLast);
        QElapsedTimer cTimer;
        cTimer.start();
        double dState = 0;
        if (!ProcessUntilPlotFrame(cForm, [&] {
                cStepper.GoToLine(iLine);
                dState = MsSince(cTimer);
            }))
            return false;
        dStateMs = std::max(dStateMs, dState);
        dFrameMs = std::max(dFrameMs, MsSince(cTimer));
    }
    Report("step to a line: state shown (longest of 8)", dStateMs);
    Report("step to a line: plot's frame shown (longest of 8)", dFrameMs);
    return TimePlaying(cForm, cStepper.FirstLine(), 5, "play from the start") &&
           TimePlaying(cForm, iLast - 6000, 5, "play near the end");
}

bool Wanted(const QStringList& cParts, const char* pPart) {
    return cParts.isEmpty() || cParts.contains(QLatin1String(pPart));
}

} // namespace

int main(int argc, char** argv) {
    TVarnetApplication cApp(argc, argv);
    QStringList cParts = QCoreApplication::arguments().mid(1);
    if (cParts.isEmpty()) {
        std::fputs("usage: desktop_bench FILE [messages|file|typing|check|step...]\n", stderr);
        return 2;
    }
    const QString sPath = cParts.takeFirst();
    // A blinking caret would paint between the keystrokes.
    QApplication::setCursorFlashTime(0);

    TMainForm cForm;
    cForm.show();
    if (!QTest::qWaitForWindowExposed(&cForm)) {
        std::fputs("the main window was not shown\n", stderr);
        return 1;
    }
    TProgramEditor& cEditor = *cForm.Editor();
    if (cParts == QStringList{QStringLiteral("file")})
        return TimeFileCheck(cForm, sPath) ? 0 : 1;
    const bool bDone =
        (!Wanted(cParts, "messages") || TimeMessages(cForm)) &&
        (!Wanted(cParts, "file") || TimeFileCheck(cForm, sPath)) &&
        TimeOpening(cForm, sPath, Wanted(cParts, "typing")) &&
        (!Wanted(cParts, "typing") || TimeTyping(cEditor, "(plot hidden)")) &&
        (!Wanted(cParts, "check") ||
         (TimeCheckAndDraw(cForm, "check and draw") && TimeTyping(cEditor, "(plot shown)") &&
          TimeCheckAndDraw(cForm, "check and draw again"))) &&
        (!Wanted(cParts, "step") ||
         ((Wanted(cParts, "check") || TimeCheckAndDraw(cForm, "check and draw")) &&
          TimeStepping(cForm)));
    if (!bDone) {
        std::fputs("a step did not finish\n", stderr);
        return 1;
    }
    return 0;
}
