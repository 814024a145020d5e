// The check window under Xvfb: its modes and controls, runs over the editor's text and over
// files, the busy guard, the message list, and the main window's commands that lead to it.
#include "app/check_form.h"
#include "app/main_form.h"
#include "app/message_delegate.h"
#include "app/program_editor.h"
#include "fake_platform.h"
#include "gui_test_support.h"
#include "platform/message_list_model.h"
#include "platform/qt_platform.h"
#include "plot/b_axis_settings_form.h"
#include "plot/gl_vyra.h"
#include "plot/plot_view_widget.h"
#include "plot/stock_edit_form.h"
#include "util/message_list.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <utility>

namespace {

// The busy test compares this text whole with the boxes the window raises, once for each refused
// way of closing it, so a change of wording in the window must be made here too.
const char* const kBusyClosing = "Do not close window while busy checking a NC program.";

// Runs a step once, at the first line the next run reads: the user acting while a check is busy.
class TRunPlatform : public TFakePlatform {
public:
    // The step is moved out of the member before it is called. If the step itself leads back into
    // ProcessEvents, or ends in an exception, the member is already empty and the step can't run a
    // second time. The base call comes first, so the fake has done its own part before the step
    // acts.
    void ProcessEvents() override {
        TFakePlatform::ProcessEvents();
        if (fnDuringRun)
            std::exchange(fnDuringRun, nullptr)();
    }
    // Empty unless a test sets it, and set just before StartRun. The steps capture the test's
    // locals by reference, so the run that uses them has to happen within the same test.
    std::function<void()> fnDuringRun;
};

// Takes the place of a plot window, so that the form can be tested without one. ShowPlot leaves a
// count, which lets a test tell a run that brought the plot forward from a conversion, where the
// count has to stay 0.
class TCountingHost : public TPlotHost {
public:
    void ShowPlot() override { ++iShown; }
    void ResetContext() override {}
    void SetAutoRedraw(bool) override {}
    void ClosePlot() override {}
    int iShown = 0;
};

// Keeps the order of the list, so a position in the returned vector is also the row of that
// message in the list view. The tests that pick a message by its text depend on this to find its
// row.
std::vector<std::string> Lines(const TMessageList& cList) {
    std::vector<std::string> cLines;
    for (int i = 0; i < cList.Count(); ++i)
        cLines.push_back(cList.Line(i));
    return cLines;
}

bool Contains(const std::vector<std::string>& cLines, const std::string& sLine) {
    return std::find(cLines.begin(), cLines.end(), sLine) != cLines.end();
}

// A file that can't be opened gives the same empty result as an empty file, so callers compare
// with content they expect to be there.
QByteArray ReadAll(const QString& sPath) {
    QFile cFile(sPath);
    return cFile.open(QIODevice::ReadOnly) ? cFile.readAll() : QByteArray();
}

// The return type has to be void, because a failing ASSERT leaves the function with a plain
// return. That ends this helper and not the calling test. The bytes are flushed when cFile goes
// out of scope, so the file is complete on return.
void WriteFile(const QString& sPath, const QByteArray& cBytes) {
    QFile cFile(sPath);
    ASSERT_TRUE(cFile.open(QIODevice::WriteOnly));
    cFile.write(cBytes);
}

// As the window system delivers a double click: a click, then the double-click press and its
// release.
void DoubleClick(QWidget* pWidget, const QPoint& cAt) {
    // A real double click starts with an ordinary press and release, and this call supplies them.
    // A list may use them to make the row current before the double click arrives.
    QTest::mouseClick(pWidget, Qt::LeftButton, {}, cAt);
    const QPointF cGlobal = pWidget->mapToGlobal(QPointF(cAt));
    // The buttons argument is the state after the event: the left button is still held during the
    // press, while the release below passes NoButton because it has just gone up. sendEvent
    // delivers at once, so the events can live on the stack.
    QMouseEvent cPress(QEvent::MouseButtonDblClick, QPointF(cAt), cGlobal, Qt::LeftButton,
                       Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(pWidget, &cPress);
    QMouseEvent cRelease(QEvent::MouseButtonRelease, QPointF(cAt), cGlobal, Qt::LeftButton,
                         Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(pWidget, &cRelease);
}

// Each test works in a folder of its own, which is also the current one: the untitled editor's
// report lands there.
class TInTempFolder {
protected:
    // The old path is read before the current folder changes, and cDir is declared ahead of
    // sOldFolder, so the folder exists by then. As a base class this runs before the fixture's own
    // members are built, so widgets already start in the new folder.
    TInTempFolder() : sOldFolder(QDir::currentPath()) { QDir::setCurrent(cDir.path()); }
    // The body runs before cDir is destroyed, so the process has left the folder by the time it is
    // deleted; some systems refuse to remove a current folder. The fixture's widgets are gone by
    // then, since derived members are destroyed before this base.
    ~TInTempFolder() { QDir::setCurrent(sOldFolder); }
    QString Path(const char* pName) const { return cDir.filePath(QString::fromLatin1(pName)); }

    QTemporaryDir cDir;
    QString sOldFolder;
};

// Tests the check window by itself, joined to a plot, a stock form and a B-axis form but to no
// main window. What the main window adds is left to CheckMenuTest.
class CheckFormTest : public ::testing::Test, protected TInTempFolder {
protected:
    // The form receives pointers to members of this fixture. They are declared before cForm, so
    // they are built earlier and destroyed later than the form that uses them.
    CheckFormTest() {
        cPlot.SetHost(&cHost);
        cForm.ConnectPlot(&cPlot, &cStock, &cBAxis);
    }
    // The host is taken off the plot before the members are destroyed, so that taking down the
    // form and the plot can't call back into cHost.
    ~CheckFormTest() override { cPlot.SetHost(nullptr); }

    // The name "Untitled" carries no folder and turns up again in window captions and in the names
    // of output files. A test that changes the text later needn't call this again, because each
    // run reads the editor afresh.
    void UseEditor(const char* pText) {
        cEditor.setPlainText(QString::fromLatin1(pText));
        cForm.SetEditorSource(QStringLiteral("Untitled"), &cEditor);
    }
    std::vector<std::string> Messages() const { return Lines(*pMessages); }
    // Looks a control up by type and object name, so renaming one in the form shows up here with
    // the name that wasn't found. EXPECT is used because ASSERT can't stand in a function that
    // returns a value.
    template <class TControl>
    TControl* Control(const char* pName) {
        auto* pControl = cForm.findChild<TControl*>(QString::fromLatin1(pName));
        EXPECT_NE(pControl, nullptr) << pName;
        return pControl;
    }
    QCheckBox* Box(const char* pName) { return Control<QCheckBox>(pName); }
    QPushButton* Start() { return Control<QPushButton>("btnStart"); }
    QString Status() { return Control<QLabel>("lblStatus")->text(); }
    // Starts from default settings each time, so nothing but the orientation differs between two
    // calls.
    void SetBAxisOrientation(int iOrientation) {
        BAxisSettings sSettings;
        sSettings.iOrientation = iOrientation;
        cBAxis.SetSettings(sSettings);
    }

    // Declared first so that it is there before the widgets are built and is still there while
    // they are destroyed.
    TRunPlatform cPlatform;
    TCountingHost cHost;
    TGLPlot cPlot;
    TStockEditForm cStock;
    TBAxisSettingsFrm cBAxis;
    TProgramEditor cEditor;
    TNCCheckF1 cForm;
    // Has to follow cForm, whose list it is. The pointer is fetched once and used across modes and
    // runs, so the tests also rely on the form emptying its list and not replacing it.
    TMessageList* pMessages = cForm.GetErrorList();
};

const char* const kShortProgram = "%\nG00 X10. Y10.\nM30\n%";
const char* const kLongerProgram = "%\nG00 X10.\nG01 X20. F100\nM30\n%";
// Without the 4th axis allowed, the B word on line 3 is an error of that line.
const char* const kBWordProgram = "%\nG00 X10.\nG00 X20. B10.\nM30\n%";

} // namespace

// ---- Modes and controls ----

TEST_F(CheckFormTest, StartsInCheckModeWithItsInitialTicks) {
    EXPECT_EQ(cForm.Mode(), ECheckMode::Check);
    EXPECT_EQ(cForm.SourceKind(), ECheckSource::None);
    EXPECT_FALSE(cForm.Busy());
    EXPECT_FALSE(cForm.isVisible());
    const struct {
        const char* pName;
        const char* pCaption;
        bool bTicked;
    } aBoxes[] = {
        {"chkbxPlot", "Plot while checking", true},
        {"chkbxLables", "Include lables in plot", false},
        {"chkbx4thAxis", "4th Axis movements allowed", false},
        {"chkbxCheckRapidDangerous", "Check for dangerous G00's", true},
        {"chkbxReportFile", "Create report file", false},
        {"chkbcDXFOut", "Write to DXF file", false},
    };
    // The trace adds the box's name to a failure, which would otherwise give just the two values
    // and not say which row of the table they belong to.
    for (const auto& sBox : aBoxes) {
        SCOPED_TRACE(sBox.pName);
        EXPECT_EQ(Box(sBox.pName)->text(), sBox.pCaption);
        EXPECT_EQ(Box(sBox.pName)->isChecked(), sBox.bTicked);
    }
    EXPECT_EQ(Start()->text(), "Start Checking");
    EXPECT_EQ(Control<QPushButton>("btnExit")->text(), "Close");
    const struct {
        const char* pName;
        const char* pCaption;
        const char* pChosen;
    } aGroups[] = {{"rgrpInputFormat", "Input Format", "Meldas"},
                   {"rgrpOutputFormat", "Output Format", "Mark Century"}};
    for (const auto& sGroup : aGroups) {
        SCOPED_TRACE(sGroup.pName);
        auto* pGroup = Control<QGroupBox>(sGroup.pName);
        EXPECT_EQ(pGroup->title(), sGroup.pCaption);
        QStringList cItems;
        QString sChosen;
        // The captions are collected in the order findChildren returns them and compared as a
        // list, so a swapped order of the two formats fails as well as a missing one.
        for (QRadioButton* pItem : pGroup->findChildren<QRadioButton*>()) {
            cItems << pItem->text();
            if (pItem->isChecked())
                sChosen = pItem->text();
        }
        EXPECT_EQ(cItems, QStringList({"Meldas", "Mark Century"}));
        EXPECT_EQ(sChosen, sGroup.pChosen);
    }
    // The form hasn't been shown yet, so isVisible() would be false for every control in it.
    // isHidden() tells whether this group itself was hidden, and that is the question here.
    EXPECT_TRUE(Control<QGroupBox>("rgrpOutputFormat")->isHidden());
    // With uniform sizes the view measures one row and takes that height for the others, instead
    // of measuring each row. The test with a hundred thousand messages needs this to stay quick.
    EXPECT_TRUE(Control<QListView>("lbxErrorList")->uniformItemSizes());
}

TEST_F(CheckFormTest, EachModeSetsItsControlsAndEmptiesTheList) {
    const struct {
        // The mode setters share one signature, so a row can name its setter by a member pointer
        // and one loop body serves them all.
        void (TNCCheckF1::*fnSetMode)();
        ECheckMode eMode;
        const char* pCaption;
        bool bOutputShown;
        bool bBoxesEnabled; // plot, labels, dangerous G00
        bool bPlotTicked;   // from a check mode before
        bool bRapidTicked;
        const char* pStart; // nullptr: hidden
        bool bDXFTicked;
    } aCases[] = {
        {&TNCCheckF1::SetCheckMode, ECheckMode::Check, "NC Check", false, true, true, true,
         "Start Checking", false},
        {&TNCCheckF1::SetConvertMode, ECheckMode::Convert, "Convert Controller Type", true, false,
         false, false, "Start", false},
        {&TNCCheckF1::SetErrorListMode, ECheckMode::ErrorList, "NC Code Errors", false, false, true,
         true, nullptr, false},
        // The plot box keeps its tick: it is disabled, not cleared.
        {&TNCCheckF1::SetDXFMode, ECheckMode::DXF, "DXF Output", false, false, true, true, "Start",
         true},
    };
    for (const auto& sCase : aCases) {
        SCOPED_TRACE(sCase.pCaption);
        // Each row starts from the same state: check mode, the rapid box ticked, the DXF box
        // cleared and one message left over. Whatever differs afterwards was done by the setter
        // under test, and the row before it has no influence.
        cForm.SetCheckMode();
        Box("chkbxCheckRapidDangerous")->setChecked(true);
        Box("chkbcDXFOut")->setChecked(false);
        pMessages->Add("Warning for line 1: left over");
        (cForm.*sCase.fnSetMode)();
        EXPECT_EQ(cForm.Mode(), sCase.eMode);
        EXPECT_EQ(pMessages->Count(), 0);
        EXPECT_EQ(cForm.windowTitle(), sCase.pCaption);
        EXPECT_EQ(Control<QGroupBox>("rgrpOutputFormat")->isHidden(), !sCase.bOutputShown);
        for (const char* pName : {"chkbxPlot", "chkbxLables", "chkbxCheckRapidDangerous"})
            EXPECT_EQ(Box(pName)->isEnabled(), sCase.bBoxesEnabled) << pName;
        EXPECT_EQ(Box("chkbxPlot")->isChecked(), sCase.bPlotTicked);
        EXPECT_EQ(Box("chkbxCheckRapidDangerous")->isChecked(), sCase.bRapidTicked);
        EXPECT_EQ(Start()->isHidden(), sCase.pStart == nullptr);
        // In error list mode the button is hidden, and its caption is then left unchecked.
        if (sCase.pStart) {
            EXPECT_EQ(Start()->text(), sCase.pStart);
        }
        EXPECT_EQ(Box("chkbcDXFOut")->isChecked(), sCase.bDXFTicked);
    }
}

// Convert mode clears the box for its own runs; the next check finds the user's tick again.
TEST_F(CheckFormTest, ConvertModeSetsTheDangerousRapidTickAsideForItsOwnRuns) {
    // Both choices are needed. With true alone, a form that simply ticked the box on leaving
    // convert mode would pass; with false alone, one that never restored it would.
    for (const bool bChosen : {true, false}) {
        SCOPED_TRACE(bChosen);
        cForm.SetCheckMode();
        Box("chkbxCheckRapidDangerous")->setChecked(bChosen);
        cForm.SetConvertMode();
        EXPECT_FALSE(Box("chkbxCheckRapidDangerous")->isChecked());
        // The box is already cleared at this point. If the second call stored what it sees, a
        // choice of true would be overwritten with false, and the next expectation would fail.
        cForm.SetConvertMode(); // twice in convert mode: the choice is still the user's
        cForm.SetDXFMode();
        EXPECT_EQ(Box("chkbxCheckRapidDangerous")->isChecked(), bChosen);
        // The first round left convert mode by way of DXF mode; this one leaves by check mode, so
        // the choice is shown to come back on both ways out.
        cForm.SetConvertMode();
        cForm.SetCheckMode();
        EXPECT_EQ(Box("chkbxCheckRapidDangerous")->isChecked(), bChosen);
        EXPECT_TRUE(Box("chkbxPlot")->isChecked());
    }
}

TEST_F(CheckFormTest, PlotBoxCarriesTheLabelsBox) {
    // setChecked emits toggled but not clicked, so the labels box has to follow the change of the
    // tick itself and not just a user's click on it.
    Box("chkbxPlot")->setChecked(false);
    EXPECT_FALSE(Box("chkbxLables")->isEnabled());
    Box("chkbxPlot")->setChecked(true);
    EXPECT_TRUE(Box("chkbxLables")->isEnabled());
}

// ---- Showing ----

TEST_F(CheckFormTest, ShowingCaptionsTheWindowAfterModeAndSource) {
    // The error list row differs from the mode test: the setter captions the window "NC Code
    // Errors", but showing it gives the same "NC Check" caption as check mode.
    const struct {
        void (TNCCheckF1::*fnSetMode)();
        const char* pCaption;
    } aCases[] = {
        {&TNCCheckF1::SetCheckMode, "NC Check - part.nc"},
        {&TNCCheckF1::SetConvertMode, "Convert Controller Type - part.nc"},
        {&TNCCheckF1::SetErrorListMode, "NC Check - part.nc"},
        {&TNCCheckF1::SetDXFMode, "DXF Output - part.nc"},
    };
    for (const auto& sCase : aCases) {
        SCOPED_TRACE(sCase.pCaption);
        (cForm.*sCase.fnSetMode)();
        // The caption keeps the last part of the path, so this one gives "part.nc". The path
        // needn't exist, because the text comes from the editor and the name serves as a label.
        cForm.SetEditorSource(QStringLiteral("/home/student/jobs/part.nc"), &cEditor);
        cForm.ShowCheckWindow();
        EXPECT_TRUE(cForm.isVisible());
        EXPECT_EQ(cForm.windowTitle(), sCase.pCaption);
        EXPECT_EQ(Status(), "");
    }
    EXPECT_TRUE(cPlatform.cBoxes.empty());
}

TEST_F(CheckFormTest, ShowingWithoutASourceSaysSoAndCloses) {
    UseEditor(kShortProgram);
    cForm.ShowCheckWindow();
    ASSERT_TRUE(cForm.isVisible());
    // Closing has to drop the editor, and the second showing proves it: with no source the window
    // raises its box and closes again. The texts compared below hold one entry, so the first
    // showing raised none.
    cForm.close(); // releases the source
    EXPECT_EQ(cForm.SourceKind(), ECheckSource::None);
    cForm.ShowCheckWindow();
    EXPECT_EQ(cPlatform.Texts(), std::vector<std::string>{"No source set for checking"});
    EXPECT_FALSE(cForm.isVisible());
}

TEST_F(CheckFormTest, FourthAxisIsTickedByTheBAxisSettingsAndRefusedWhileTheyIgnoreIt) {
    UseEditor(kShortProgram);
    // An orientation other than 0 lets the 4th axis through, and showing the window ticks the box
    // to match. The tests use 2 and -3 for this, so the sign makes no difference.
    SetBAxisOrientation(2);
    cForm.ShowCheckWindow();
    EXPECT_TRUE(Box("chkbx4thAxis")->isChecked());

    SetBAxisOrientation(0);
    cForm.ShowCheckWindow();
    EXPECT_FALSE(Box("chkbx4thAxis")->isChecked());
    EXPECT_TRUE(cPlatform.cBoxes.empty());
    // click() acts as the user would. The refusal takes the tick back and warns, whereas the
    // showing before it cleared the box silently, as the empty box list confirms.
    Box("chkbx4thAxis")->click();
    EXPECT_FALSE(Box("chkbx4thAxis")->isChecked());
    ASSERT_EQ(cPlatform.cBoxes.size(), 1u);
    EXPECT_EQ(cPlatform.cBoxes[0].eKind, EMsgKind::Warning);
    EXPECT_EQ(cPlatform.cBoxes[0].sText,
              "B-axis settings (Varnet main menu) does not allow plotting 4th-axis movements");

    // The window isn't shown again after this change, so the click has to look at the settings of
    // that moment and not at those found when the window was shown. The count of boxes stays at 1
    // because this click is accepted.
    SetBAxisOrientation(-3);
    Box("chkbx4thAxis")->click();
    EXPECT_TRUE(Box("chkbx4thAxis")->isChecked());
    EXPECT_EQ(cPlatform.cBoxes.size(), 1u);
}

// ---- Runs ----

TEST_F(CheckFormTest, EachRunReadsTheEditorsCurrentText) {
    UseEditor(kShortProgram);
    cForm.ShowCheckWindow();
    cForm.StartRun();
    EXPECT_TRUE(Contains(Messages(), " Info about line 4: End of programme encountered"));
    EXPECT_EQ(cPlatform.iBeeps, 1);

    cEditor.setPlainText(QString::fromLatin1(kLongerProgram));
    Start()->click();
    const std::vector<std::string> cSecond = Messages();
    EXPECT_TRUE(Contains(cSecond, " Info about line 5: End of programme encountered"));
    EXPECT_FALSE(Contains(cSecond, " Info about line 4: End of programme encountered"));
    EXPECT_EQ(cPlatform.iBeeps, 2);
    EXPECT_TRUE(cPlatform.cBoxes.empty());
}

TEST_F(CheckFormTest, CheckRunPlotsShowsThePlotAndDrawsTheStockLast) {
    UseEditor(kShortProgram);
    cForm.SetDisplayStock(true);
    cForm.ShowCheckWindow();
    cForm.StartRun();
    EXPECT_GT(cPlot.GLEntities().Size(), 0);
    // At least once, since a run is free to bring the plot forward more often; the test doesn't
    // fix the number.
    EXPECT_GE(cHost.iShown, 1);
    EXPECT_TRUE(cForm.PlotShowsEditor());
    // The stock's last edge ends at (x1, y2, z2) of the block, dashed.
    const SStockSettings sStock = cStock.Stock();
    EXPECT_EQ(cPlot.CurrentPosition().x, sStock.sCorner.x);
    EXPECT_EQ(cPlot.CurrentPosition().y, sStock.sOppositeCorner.y);
    EXPECT_EQ(cPlot.CurrentPosition().z, sStock.sOppositeCorner.z);
    EXPECT_EQ(cPlot.LineStyle(), 1);
    // The stock belongs to no program line.
    EXPECT_EQ(cPlot.SourceLineAt(cPlot.GLEntities().Size() - 1), 0);
    EXPECT_FALSE(cForm.Busy());
    EXPECT_TRUE(Start()->isEnabled());
    // The status counts the run's messages by level.
    const std::vector<std::string> cLines = Messages();
    // rfind with start position 0 can match at the very beginning and nowhere else, so this counts
    // lines that start with the error prefix and skips messages that merely contain it.
    EXPECT_EQ(
        std::count_if(cLines.begin(), cLines.end(),
                      [](const std::string& s) { return s.rfind("   Error in line ", 0) == 0; }),
        6);
    // One of a kind is written in the singular: "1 warning" here, but "0 warnings" after the run
    // that ends in an exception.
    EXPECT_EQ(Status(), "6 errors, 1 warning");
}

TEST_F(CheckFormTest, UntitledEditorReportGoesToTheCurrentFolder) {
    // Only a program without errors gets its report.
    QFile cJob(QStringLiteral(VARNET_FIXTURES "/check/meldas_job.nc"));
    ASSERT_TRUE(cJob.open(QIODevice::ReadOnly));
    cEditor.LoadText(cJob.readAll());
    cForm.SetEditorSource(QStringLiteral("Untitled"), &cEditor);
    Box("chkbxReportFile")->setChecked(true);
    cForm.ShowCheckWindow();
    cForm.StartRun();
    // The source name has no folder, so the report is created in the current one, which the
    // fixture has pointed at its temporary folder. "Untitled" becomes "Untitled.REP".
    EXPECT_TRUE(QFile::exists(Path("Untitled.REP")));
}

TEST_F(CheckFormTest, WhileBusyTheWindowRefusesToCloseAndShowsWhatItDoes) {
    UseEditor(kLongerProgram);
    cForm.ShowCheckWindow();
    // The expectations inside the step count for nothing if the step is never called. The flag,
    // checked after the run, proves that it was, and that the form was busy then.
    bool bSeenBusy = false;
    cPlatform.fnDuringRun = [&] {
        bSeenBusy = cForm.Busy();
        EXPECT_EQ(Status(), "Busy checking NC program");
        EXPECT_FALSE(Start()->isEnabled());
        // Two ways of closing are tried, the window's own close and the Close button. Each has to
        // be refused with its own box, which makes the two equal texts expected after the run.
        cForm.close();
        Control<QPushButton>("btnExit")->click();
        EXPECT_TRUE(cForm.isVisible());
        EXPECT_EQ(cForm.SourceKind(), ECheckSource::Editor);
    };
    cForm.StartRun();
    EXPECT_TRUE(bSeenBusy);
    EXPECT_EQ(cPlatform.Texts(), std::vector<std::string>(2, kBusyClosing));
    // The run went on to the last line, so the refused attempts neither stopped it nor took its
    // source away.
    EXPECT_TRUE(Contains(Messages(), " Info about line 5: End of programme encountered"));

    Control<QPushButton>("btnExit")->click(); // idle again: it closes and lets go of the source
    EXPECT_FALSE(cForm.isVisible());
    EXPECT_EQ(cForm.SourceKind(), ECheckSource::None);
}

TEST_F(CheckFormTest, RunEndedByAnExceptionReturnsToIdleAndSaysWhy) {
    UseEditor(kLongerProgram);
    cForm.ShowCheckWindow();
    // Thrown from inside ProcessEvents, so it passes through the run's own code. Nothing in the
    // test catches it: StartRun has to, and must still reset the busy state, enable the button,
    // set the status and beep once.
    cPlatform.fnDuringRun = [] { throw std::runtime_error("Disk full"); };
    cForm.StartRun();
    EXPECT_FALSE(cForm.Busy());
    EXPECT_TRUE(Start()->isEnabled());
    EXPECT_EQ(Status(), "0 errors, 0 warnings");
    EXPECT_EQ(cPlatform.iBeeps, 1);
    ASSERT_EQ(cPlatform.cBoxes.size(), 1u);
    EXPECT_EQ(cPlatform.cBoxes[0].eKind, EMsgKind::Error);
    EXPECT_EQ(cPlatform.cBoxes[0].sText, "Disk full");
    // Closing is refused while the form is busy, so a window that does close here confirms that
    // the busy state really ended.
    cForm.close();
    EXPECT_FALSE(cForm.isVisible());
}

TEST_F(CheckFormTest, ConvertAsksForTheFileAndCancelChangesNothingButThePlot) {
    UseEditor(kShortProgram);
    cForm.SetConvertMode();
    cForm.ShowCheckWindow();
    // A message and a drawn segment are put in place so that the test can see what a cancelled run
    // touches. The message has to survive, while the segment goes because the plot is cleared
    // before the dialog opens.
    pMessages->Add("Warning for line 2: from before");
    cPlot.GLDraw(5, 5, 0);
    // An empty path stands for a dialog the user cancelled.
    cPlatform.cDialogPaths = {""};
    cForm.StartRun();
    ASSERT_EQ(cPlatform.cDialogs.size(), 1u);
    EXPECT_EQ(cPlatform.cDialogs[0].sTitle, "Select file to write to");
    EXPECT_EQ(cPlatform.cDialogs[0].sFilter,
              "CNC files (*.nc; *.cnc)|*.NC;*.CNC|Text files (*.dat;*.txt)|*.DAT;*.TXT");
    EXPECT_EQ(cPlatform.cDialogs[0].sDefaultExt, "nc");
    EXPECT_EQ(cPlatform.cDialogs[0].sFileName, "");
    EXPECT_EQ(Messages(), std::vector<std::string>{"Warning for line 2: from before"});
    EXPECT_EQ(cPlot.GLEntities().Size(), 0); // cleared before the dialog
    EXPECT_EQ(cPlatform.iEventCalls, 0);     // no line was read
    EXPECT_EQ(cPlatform.iBeeps, 0);

    // OK: the program is written in the output format, and nothing is plotted.
    cPlatform.cDialogPaths = {Path("converted.nc").toStdString()};
    cForm.StartRun();
    EXPECT_TRUE(QFile::exists(Path("converted.nc")));
    EXPECT_EQ(cPlot.GLEntities().Size(), 0);
    // The count covers both runs, the cancelled one and the one that wrote its file, so neither of
    // them showed the plot.
    EXPECT_EQ(cHost.iShown, 0);
    EXPECT_FALSE(Box("chkbxPlot")->isChecked());
    EXPECT_EQ(cPlatform.iBeeps, 1);
}

// Converting prog.nc to prog.mc with its drawing: both earlier files are kept, under two names
// (the first backup made takes prog.BAK).
TEST_F(CheckFormTest, ConversionWithADrawingKeepsBothEarlierFiles) {
    const QString sProgram = Path("prog.nc");
    WriteFile(sProgram, "%\r\nG00 X10.\r\nM30\r\n%\r\n");
    // The three files share the base name prog, so the old program and the old drawing would both
    // be backed up as prog.BAK. Their contents differ, so a backup that overwrote the other would
    // leave one text missing.
    WriteFile(Path("prog.mc"), "old program");
    WriteFile(Path("prog.dxf"), "old drawing");
    ASSERT_TRUE(cForm.SetFileSource(sProgram));
    cForm.SetConvertMode();
    cForm.ShowCheckWindow();
    // Ticked after convert mode is set, as an extra the user asks for, so that a single run writes
    // both the program and the drawing.
    Box("chkbcDXFOut")->setChecked(true);
    cPlatform.cDialogPaths = {Path("prog.mc").toStdString()};
    cForm.StartRun();
    QStringList cKept;
    // The backups are compared by content, because the name given to the second one isn't part of
    // what is tested. Sorting afterwards makes the result independent of those names.
    for (const QString& sBackup : QDir(cDir.path()).entryList({QStringLiteral("*.BAK")}))
        cKept << QString::fromLatin1(ReadAll(Path(sBackup.toLatin1().constData())));
    cKept.sort();
    EXPECT_EQ(cKept, QStringList({QStringLiteral("old drawing"), QStringLiteral("old program")}));
    // A DXF file holds its drawn objects in a section called ENTITIES, so finding the word shows
    // that a new drawing has replaced the old text.
    EXPECT_TRUE(ReadAll(Path("prog.dxf")).contains("ENTITIES"));
}

TEST_F(CheckFormTest, MissingFileIsReportedAndTheWindowDoesNotStayOpen) {
    UseEditor(kShortProgram);
    // The window is open on the editor when the missing file is chosen. The failed call has to
    // close it and let go of the editor too, or a later run would check a program the user had
    // turned away from.
    cForm.ShowCheckWindow();
    const QString sMissing = Path("missing.nc");
    EXPECT_FALSE(cForm.SetFileSource(sMissing));
    EXPECT_EQ(cPlatform.Texts(),
              std::vector<std::string>{"Could not open file " + sMissing.toStdString()});
    EXPECT_FALSE(cForm.isVisible());
    EXPECT_EQ(cForm.SourceKind(), ECheckSource::None);
}

TEST_F(CheckFormTest, FileSourceIsReadFromItsStartAtEveryRun) {
    const QString sPath = Path("part.nc");
    WriteFile(sPath, "%\r\nG00 X10.\r\nM30\r\n%\r\n");
    ASSERT_TRUE(cForm.SetFileSource(sPath));
    cForm.ShowCheckWindow();
    EXPECT_EQ(cForm.windowTitle(), "NC Check - part.nc");
    // After one run the file has been read to its end. A second run that went on from there would
    // find no lines and miss the end message, so each run has to begin again at the start.
    for (int iRun = 0; iRun < 2; ++iRun) {
        cForm.StartRun();
        EXPECT_TRUE(Contains(Messages(), " Info about line 4: End of programme encountered"));
    }
    // Lets the main window tell that this plot's line numbers belong to a file and not to the
    // editor's text.
    EXPECT_FALSE(cForm.PlotShowsEditor());
    EXPECT_TRUE(cPlatform.cBoxes.empty());
}

// ---- The message list ----

TEST_F(CheckFormTest, DoubleClickedMessageSelectsItsLineInTheEditor) {
    UseEditor(kBWordProgram);
    cForm.resize(700, 500);
    cForm.ShowCheckWindow();
    // The list's rows have a proper place on the screen once the window is exposed and laid out;
    // the click position below is worked out from that.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cForm));
    cForm.StartRun();
    QCoreApplication::processEvents(); // the rows are announced from the event loop
    const std::vector<std::string> cLines = Messages();
    const auto it = std::find(cLines.begin(), cLines.end(), "   Error in line 3: B-code ignored");
    ASSERT_NE(it, cLines.end());
    auto* pList = Control<QListView>("lbxErrorList");
    const QModelIndex cIndex = pList->model()->index(static_cast<int>(it - cLines.begin()), 0);
    // A row scrolled out of view has its rectangle outside the viewport, and a click there would
    // miss it, so the row is brought into view before its position is taken.
    pList->scrollTo(cIndex);
    const QPoint cAt = pList->visualRect(cIndex).center();

    // Item views receive the mouse on their viewport, and visualRect is in viewport coordinates,
    // so the event goes there. The Return key further down goes to the list itself, which has the
    // keyboard.
    DoubleClick(pList->viewport(), cAt);
    EXPECT_EQ(cEditor.textCursor().selectedText(), "G00 X20. B10.");
    EXPECT_EQ(cEditor.CaretLine(), 3);

    // Return on the selected message does the same.
    cEditor.moveCursor(QTextCursor::Start);
    pList->setCurrentIndex(cIndex);
    QTest::keyClick(pList, Qt::Key_Return);
    EXPECT_EQ(cEditor.CaretLine(), 3);
    EXPECT_EQ(cEditor.textCursor().selectedText(), "G00 X20. B10.");

    // A message about the run as a whole has no line to go to.
    cEditor.moveCursor(QTextCursor::Start);
    pMessages->Add(" Info about line 0: whole run");
    QCoreApplication::processEvents();
    const QModelIndex cWhole = pList->model()->index(pMessages->Count() - 1, 0);
    pList->scrollTo(cWhole);
    DoubleClick(pList->viewport(), pList->visualRect(cWhole).center());
    EXPECT_EQ(cEditor.CaretLine(), 1);
    EXPECT_FALSE(cEditor.textCursor().hasSelection());
}

// The list reads the program's bytes as the editor does: a UTF-8 program's words as UTF-8.
TEST_F(CheckFormTest, MessagesQuoteAUtf8ProgramAsTheEditorShowsIt) {
    // The literal is split because a hex escape takes in every hex digit that follows: "\x845"
    // would be read as one value too large for a char. Ending the string after \x84 keeps the 5 a
    // character of its own.
    cEditor.LoadText("%\r\nG00 X10. \xc3\x84"
                     "5\r\nM30\r\n%\r\n");
    // Makes sure the editor took the bytes as UTF-8; otherwise the comparison below would be
    // testing the wrong case.
    ASSERT_TRUE(cEditor.Utf8());
    cForm.SetEditorSource(QStringLiteral("Untitled"), &cEditor);
    cForm.ShowCheckWindow();
    cForm.StartRun();
    auto* pList = Control<QListView>("lbxErrorList");
    QStringList cShown;
    // Reads the rows through the model, as the view does, because the decoding is under test. The
    // message list itself returns byte strings.
    for (int i = 0; i < pList->model()->rowCount(); ++i)
        cShown << pList->model()->index(i, 0).data().toString();
    EXPECT_TRUE(cShown.filter(QString::fromUtf8("X10.Ä5")).size() > 0)
        << cShown.join('\n').toStdString();
}

TEST_F(CheckFormTest, HundredThousandMessagesStayResponsive) {
    UseEditor(kShortProgram);
    cForm.ShowCheckWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cForm));
    QElapsedTimer cTimer;
    cTimer.start();
    // The event loop doesn't turn while the messages are added, as in a run that produces them in
    // one go, so their rows are announced together afterwards.
    for (int i = 1; i <= 100000; ++i)
        pMessages->Add("Warning for line " + std::to_string(i) + ": Spindle already on.");
    QCoreApplication::processEvents();
    auto* pList = Control<QListView>("lbxErrorList");
    // Scrolling to the end and repainting makes the view lay out and draw its last rows, so the
    // time measured covers showing the list and not just filling it.
    pList->scrollToBottom();
    cForm.repaint();
    EXPECT_EQ(pList->model()->rowCount(), 100000);
    // Three seconds for 100000 messages leaves 0.03 ms for each, adding, announcing and drawing
    // together. Work that grew with the length of the list at each message would soon exceed that.
    EXPECT_LT(cTimer.elapsed(), 3000);
}

TEST(MessageDelegateTest, ColoursEachMessageByItsLevel) {
    // initStyleOption is protected in the delegate; the using declaration makes it public here, so
    // that the colour can be read without painting anything.
    struct TOpenDelegate : TMessageDelegate {
        using TMessageDelegate::initStyleOption;
    };
    TMessageListModel cModel;
    const struct {
        const char* pMessage;
        QColor cColour;
    } aCases[] = {
        {"   Error in line 4: Blank tool number encountered", QColor(200, 0, 0)},
        {"Warning for line 9: Spindle already on.", QColor(204, 102, 0)},
        {" Info about line 1: Program start found", QColor(85, 107, 140)},
    };
    for (const auto& sCase : aCases)
        cModel.Add(sCase.pMessage);
    // A line without a known prefix has no level and has to keep the palette's own text colour. It
    // is row 3, after the three coloured ones.
    cModel.Add("not a message");
    // No event loop runs in this test, so the rows are announced by hand; the loop below goes by
    // rowCount().
    cModel.Flush();
    TOpenDelegate cDelegate;
    const QColor cPlain = QStyleOptionViewItem().palette.color(QPalette::Text);
    for (int i = 0; i < cModel.rowCount(); ++i) {
        QStyleOptionViewItem sOption;
        cDelegate.initStyleOption(&sOption, cModel.index(i));
        // Rows 0 to 2 match the table by index. Row 3 isn't in it and is compared with the colour
        // of an untouched style option.
        const QColor cExpected = i < 3 ? aCases[i].cColour : cPlain;
        EXPECT_EQ(sOption.palette.color(QPalette::Text), cExpected) << cModel.Line(i);
    }
}

// ---- The main window's commands ----

class CheckMenuTest : public ::testing::Test, protected TInTempFolder {
protected:
    // Works on a complete main window, with the check window reached through it, so these tests
    // cover the commands and signals that join the two. The caption is given with its ampersands,
    // as written in the menu.
    QAction* Action(const char* pCaption) { return FindAction(cMainForm, pCaption); }
    TNCCheckF1& Check() { return *cMainForm.NCCheckF1(); }
    void Type(const char* pText) { cMainForm.Editor()->setPlainText(QString::fromLatin1(pText)); }

    TRunPlatform cPlatform;
    TMainForm cMainForm;
};

TEST_F(CheckMenuTest, CommandsHandTheEditorToTheCheckWindowInTheirMode) {
    ASSERT_NE(cMainForm.NCCheckF1(), nullptr);
    EXPECT_FALSE(Check().isVisible());
    // Two commands export to DXF, and their captions differ in where the ampersand stands. Both
    // have to lead to the same mode.
    const struct {
        const char* pCaption;
        ECheckMode eMode;
        const char* pWindowCaption;
    } aCases[] = {
        {"&Check and Draw...", ECheckMode::Check, "NC Check - Untitled"},
        {"&Convert controller...", ECheckMode::Convert, "Convert Controller Type - Untitled"},
        {"Export to &DXF...", ECheckMode::DXF, "DXF Output - Untitled"},
        {"Export to D&XF...", ECheckMode::DXF, "DXF Output - Untitled"},
    };
    for (const auto& sCase : aCases) {
        SCOPED_TRACE(sCase.pCaption);
        // Closing hides the window and drops its source, so what is found after the trigger was
        // set by this command and not left by the one before.
        Check().close();
        QAction* pAction = Action(sCase.pCaption);
        ASSERT_NE(pAction, nullptr);
        EXPECT_TRUE(pAction->isEnabled());
        pAction->trigger();
        EXPECT_EQ(Check().Mode(), sCase.eMode);
        EXPECT_EQ(Check().SourceKind(), ECheckSource::Editor);
        EXPECT_EQ(Check().SourceName(), "Untitled");
        EXPECT_TRUE(Check().isVisible());
        EXPECT_EQ(Check().windowTitle(), sCase.pWindowCaption);
    }
    Check().close();
    // The last row left the form in DXF mode, so finding check mode here shows that the tool
    // button sets the mode and doesn't merely show the window.
    cMainForm.findChild<QToolButton*>("btnCheck")->click();
    EXPECT_EQ(Check().Mode(), ECheckMode::Check);
    EXPECT_TRUE(Check().isVisible());
    EXPECT_TRUE(cPlatform.cBoxes.empty());
}

TEST_F(CheckMenuTest, DisplayStockChoiceReachesTheRun) {
    Type(kShortProgram);
    Action("&Display stock")->trigger();
    Action("&Check and Draw...")->trigger();
    Check().StartRun();
    TGLPlot& cPlot = cMainForm.GLVyra()->Plot();
    const SStockSettings sStock = cMainForm.StockEditForm()->Stock();
    // The same signs as in the form's own stock test: the pen rests at the far y of the block with
    // the dashed style, so the stock was drawn after the program.
    EXPECT_EQ(cPlot.CurrentPosition().y, sStock.sOppositeCorner.y);
    EXPECT_EQ(cPlot.LineStyle(), 1);
    EXPECT_TRUE(cMainForm.GLVyra()->isVisible());
}

TEST_F(CheckMenuTest, CheckFileOpensTheChosenFileOrReportsItOnce) {
    const QString sPath = QDir(cDir.path()).filePath("part.nc");
    WriteFile(sPath, "%\r\nG00 X10.\r\nM30\r\n%\r\n");
    cPlatform.cDialogPaths = {sPath.toStdString()};
    Action("Check and Draw Fi&le...")->trigger();
    ASSERT_EQ(cPlatform.cDialogs.size(), 1u);
    EXPECT_EQ(cPlatform.cDialogs[0].sFilter,
              "NC Files (*.nc; *.cnc)|*.NC;*.CNC|Text Files (*.txt; *.dat)|*.TXT;*.DAT|All "
              "Files|*.*");
    EXPECT_EQ(Check().SourceKind(), ECheckSource::File);
    EXPECT_EQ(Check().windowTitle(), "NC Check - part.nc");
    EXPECT_TRUE(Check().isVisible());

    // The window is still open on the first file. The second choice has to close it and raise one
    // box: the command must not add a report of its own to the form's.
    const std::string sMissing = QDir(cDir.path()).filePath("missing.nc").toStdString();
    cPlatform.cDialogPaths = {sMissing};
    Action("Check and Draw Fi&le...")->trigger();
    EXPECT_EQ(cPlatform.Texts(), std::vector<std::string>{"Could not open file " + sMissing});
    EXPECT_FALSE(Check().isVisible());
}

TEST_F(CheckMenuTest, WhileBusyTheCommandsAreRefusedWithANote) {
    Type(kLongerProgram);
    Action("&Check and Draw...")->trigger();
    cPlatform.fnDuringRun = [&] {
        for (const char* pCaption :
             {"&Check and Draw...", "Check and Draw Fi&le...", "&Convert controller...",
              "Export to &DXF...", "Export to D&XF..."}) {
            SCOPED_TRACE(pCaption);
            // Clearing the note before each command means that the text found afterwards came from
            // that command and not from the one before it.
            cMainForm.statusBar()->clearMessage();
            Action(pCaption)->trigger();
            EXPECT_EQ(cMainForm.statusBar()->currentMessage(),
                      "Busy checking a NC program: wait until the check window has finished.");
            EXPECT_EQ(Check().Mode(), ECheckMode::Check);
            EXPECT_EQ(Check().SourceKind(), ECheckSource::Editor);
        }
        // The file command is among those tried, so this shows it was refused before it asked for
        // a file.
        EXPECT_TRUE(cPlatform.cDialogs.empty());
    };
    Check().StartRun();
    EXPECT_TRUE(cPlatform.cBoxes.empty());
    // The run finished with the program it started with, although five commands were tried in the
    // middle of it.
    EXPECT_TRUE(Contains(Lines(*Check().GetErrorList()),
                         " Info about line 5: End of programme encountered"));
}

TEST_F(CheckMenuTest, CaretLineIsOfferedForHighlightWhileThePlotShowsTheEditorsProgram) {
    QSignalSpy cHighlight(&cMainForm, &TMainForm::PlotHighlightLineChanged);
    Type(kLongerProgram);
    QTextCursor cCaret = cMainForm.Editor()->textCursor();
    cCaret.setPosition(cMainForm.Editor()->document()->findBlockByNumber(2).position());
    cMainForm.Editor()->setTextCursor(cCaret); // nothing plotted yet: nothing to highlight
    EXPECT_EQ(cHighlight.count(), 0);

    Action("&Check and Draw...")->trigger();
    Check().StartRun();
    // The caret hasn't moved since the run began. The signal comes because there is now a plot of
    // the editor's program, and so a line to highlight in it.
    ASSERT_EQ(cHighlight.count(), 1);
    // takeFirst also removes the signal from the spy, so the next count starts from 0 again.
    EXPECT_EQ(cHighlight.takeFirst().at(0).toInt(), 3);
    cCaret.setPosition(cMainForm.Editor()->document()->findBlockByNumber(1).position());
    cMainForm.Editor()->setTextCursor(cCaret);
    ASSERT_EQ(cHighlight.count(), 1);
    EXPECT_EQ(cHighlight.takeFirst().at(0).toInt(), 2);
    cCaret.movePosition(QTextCursor::EndOfBlock); // the same line: no news
    cMainForm.Editor()->setTextCursor(cCaret);
    EXPECT_EQ(cHighlight.count(), 0);

    // A file's plot has no editor lines in it.
    const QString sPath = QDir(cDir.path()).filePath("part.nc");
    WriteFile(sPath, "%\r\nG00 X10.\r\nM30\r\n%\r\n");
    cPlatform.cDialogPaths = {sPath.toStdString()};
    Action("Check and Draw Fi&le...")->trigger();
    Check().StartRun();
    ASSERT_EQ(cHighlight.count(), 1);
    EXPECT_EQ(cHighlight.takeFirst().at(0).toInt(), 0);
}

TEST_F(CheckMenuTest, CaptionAndSourceFollowTheEditorsFileName) {
    Action("&Check and Draw...")->trigger();
    EXPECT_EQ(Check().windowTitle(), "NC Check - Untitled");
    const QString sPath = QDir(cDir.path()).filePath("part.nc");
    WriteFile(sPath, "%\r\nG00 X10.\r\nM30\r\n%\r\n");
    // The check window is open on the editor during this, and no command is given again. Its
    // caption and source name have to follow by themselves when the editor opens a file and,
    // below, when it saves under a new name.
    ASSERT_TRUE(cMainForm.OpenProgram(sPath));
    EXPECT_EQ(Check().windowTitle(), "NC Check - part.nc");
    EXPECT_EQ(Check().SourceName(), sPath.toStdString());

    const QString sSaved = QDir(cDir.path()).filePath("saved.nc");
    cPlatform.cDialogPaths = {sSaved.toStdString()};
    ASSERT_TRUE(cMainForm.FileSaveAs());
    EXPECT_EQ(Check().windowTitle(), "NC Check - saved.nc");
    EXPECT_EQ(Check().SourceName(), sSaved.toStdString());
}

TEST_F(CheckMenuTest, StatusBarNamesTheFilesWritten) {
    Type(kShortProgram);
    const QString sConverted = QDir(cDir.path()).filePath("converted.nc");
    Action("&Convert controller...")->trigger();
    cPlatform.cDialogPaths = {sConverted.toStdString()};
    Check().StartRun();
    EXPECT_EQ(cMainForm.statusBar()->currentMessage(),
              "Converted program written to " + QDir::toNativeSeparators(sConverted));

    // No path is supplied for this run: the drawing is named after the source, so "Untitled" gives
    // Untitled.dxf in the current folder.
    Action("Export to &DXF...")->trigger();
    Check().StartRun();
    // Built from the current folder as Qt reports it. Where the temporary folder is reached by a
    // symbolic link, that can be spelt differently from cDir's path, and the message is compared
    // letter by letter.
    const QString sDrawing = QDir::current().filePath("Untitled.dxf");
    ASSERT_TRUE(QFile::exists(sDrawing));
    EXPECT_EQ(cMainForm.statusBar()->currentMessage(),
              "DXF drawing written to " + QDir::toNativeSeparators(sDrawing));
}

// A file's messages have no editor behind them until the file is opened there.
TEST_F(CheckMenuTest, MessageOfACheckedFileOpensItInTheEditorAtItsLine) {
    const QString sPath = QDir(cDir.path()).filePath("part.nc");
    WriteFile(sPath, "%\r\nG00 X10.\r\nG00 X20. B10.\r\nM30\r\n%\r\n");
    cMainForm.Editor()->setPlainText(QStringLiteral("G01 X1"));
    // setPlainText leaves the document unmodified, so the flag is set by hand. Without it the
    // editor would have nothing to lose and no question would be asked.
    cMainForm.Editor()->document()->setModified(true);
    cPlatform.cDialogPaths = {sPath.toStdString()};
    Action("Check and Draw Fi&le...")->trigger();
    Check().StartRun();
    QCoreApplication::processEvents();
    const std::vector<std::string> cLines = Lines(*Check().GetErrorList());
    const auto it = std::find(cLines.begin(), cLines.end(), "   Error in line 3: B-code ignored");
    ASSERT_NE(it, cLines.end());
    auto* pList = Check().findChild<QListView*>("lbxErrorList");
    const QModelIndex cIndex = pList->model()->index(static_cast<int>(it - cLines.begin()), 0);

    // Cancel has to stop the whole step: the file isn't opened and the typed text stays.
    cPlatform.cAnswers = {EMsgAnswer::Cancel}; // keep the typed program
    pList->setCurrentIndex(cIndex);
    QTest::keyClick(pList, Qt::Key_Return);
    EXPECT_EQ(cMainForm.Editor()->toPlainText(), "G01 X1");

    cPlatform.cAnswers = {EMsgAnswer::No};
    QTest::keyClick(pList, Qt::Key_Return);
    EXPECT_EQ(cMainForm.CurrentFileName(), sPath);
    EXPECT_EQ(cMainForm.Editor()->textCursor().selectedText(), "G00 X20. B10.");
    ASSERT_EQ(cPlatform.cBoxes.size(), 2u);
    EXPECT_EQ(cPlatform.cBoxes[1].sText, "Save changes to NC Program?");

    // Open already: the line is shown without asking again.
    cMainForm.Editor()->moveCursor(QTextCursor::Start);
    QTest::keyClick(pList, Qt::Key_Return);
    EXPECT_EQ(cMainForm.Editor()->CaretLine(), 3);
    EXPECT_EQ(cPlatform.cBoxes.size(), 2u);
}

namespace {

// Spans X0 to X101 and Y0 to Y20, where the short program goes no further than X10 Y10. The two
// need clearly different windows, so a view left from the other program can't pass for a fitted
// one.
const char* const kWideProgram = "%\nG00 X0. Y0.\nG01 X101. Y20. F300\nG00 X0. Y0.\nM30\n%";

// Returns a copy, so a window noted before a check can still be compared after the view has
// changed.
SRect ViewWindow(TMainForm& cForm) {
    return cForm.GLVyra()->Plot().View().sViewWindow;
}

// Compares with a small tolerance, because the edges are floating-point values and may have been
// calculated anew.
void ExpectSameWindow(const SRect& sActual, const SRect& sExpected) {
    EXPECT_NEAR(sActual.dXMin, sExpected.dXMin, 1e-6);
    EXPECT_NEAR(sActual.dYMin, sExpected.dYMin, 1e-6);
    EXPECT_NEAR(sActual.dXMax, sExpected.dXMax, 1e-6);
    EXPECT_NEAR(sActual.dYMax, sExpected.dYMax, 1e-6);
}

} // namespace

TEST_F(CheckMenuTest, PlotIsFittedAfterEachCheckUnlessTheUserMovedTheView) {
    TGLVyra& cPlotWindow = *cMainForm.GLVyra();
    const auto fnCheck = [&](const char* pProgram) {
        Type(pProgram);
        Action("&Check and Draw...")->trigger();
        Check().StartRun();
    };
    // Fits the view once more and looks whether the X edges moved; if they didn't, the view was
    // fitted already. The call leaves the plot fitted, but that doesn't count as the user's own
    // view, since the check after it is still expected to fit.
    const auto fnFitted = [&] {
        const SRect sShown = ViewWindow(cMainForm);
        cPlotWindow.FitAll();
        return std::abs(sShown.dXMin - ViewWindow(cMainForm).dXMin) < 1e-6 &&
               std::abs(sShown.dXMax - ViewWindow(cMainForm).dXMax) < 1e-6;
    };
    fnCheck(kShortProgram);
    EXPECT_TRUE(fnFitted()); // the first time
    fnCheck(kWideProgram);
    EXPECT_TRUE(fnFitted());

    cPlotWindow.findChild<QPushButton*>("btn100")->click(); // the user's own view
    const SRect sUsers = ViewWindow(cMainForm);
    fnCheck(kShortProgram);
    ExpectSameWindow(ViewWindow(cMainForm), sUsers);
    // A moved view is kept for one check. Since nothing touched it after that, this check fits the
    // plot again.
    fnCheck(kWideProgram); // not moved since the check before
    EXPECT_TRUE(fnFitted());

    // The mouse's zoom is the user's view as well.
    QWidget* pSurface = cPlotWindow.PlotView();
    // A point off the centre, a third of the way across and down, so the zoom also shifts the
    // window instead of just scaling it about the middle.
    const QPointF cAt(pSurface->width() / 3.0, pSurface->height() / 3.0);
    // Qt gives wheel angles in eighths of a degree, so 120 is 15 degrees, one notch of an ordinary
    // mouse wheel.
    QWheelEvent cWheel(cAt, pSurface->mapToGlobal(cAt), {}, {0, 120}, Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(pSurface, &cWheel);
    const SRect sZoomed = ViewWindow(cMainForm);
    fnCheck(kShortProgram);
    ExpectSameWindow(ViewWindow(cMainForm), sZoomed);

    QAction* pFitEach = FindAction(cPlotWindow, "&Fit after each check");
    ASSERT_NE(pFitEach, nullptr);
    // The fitting seen so far depends on this option, so it has to be on without anyone having set
    // it.
    EXPECT_TRUE(pFitEach->isChecked());
    pFitEach->setChecked(false);
    cPlotWindow.findChild<QPushButton*>("btn100")->click();
    cPlotWindow.findChild<QPushButton*>("btn100")->click();
    const SRect sKept = ViewWindow(cMainForm);
    fnCheck(kShortProgram);
    ExpectSameWindow(ViewWindow(cMainForm), sKept);
}

// "All" after a second program, also when the view was panned meanwhile, fits it as a window
// that only ever saw that program does.
TEST_F(CheckMenuTest, AllAfterASecondProgramFitsAsAFreshWindowDoes) {
    QFile cDemo(QStringLiteral(VARNET_FIXTURES "/../../examples/demo.nc"));
    ASSERT_TRUE(cDemo.open(QIODevice::ReadOnly));
    cMainForm.Editor()->LoadText(cDemo.readAll());
    Action("&Check and Draw...")->trigger();
    Check().StartRun();
    TGLVyra& cPlotWindow = *cMainForm.GLVyra();
    cPlotWindow.Plot().View().Pan(100, 100, 300, 200);
    Type(kWideProgram);
    Action("&Check and Draw...")->trigger();
    Check().StartRun();
    cPlotWindow.Plot().View().Pan(100, 100, 300, 250);
    cPlotWindow.findChild<QPushButton*>("btnAll")->click();

    // A second main window that has seen no other program and no panning gives the view that "All"
    // is expected to produce in the first.
    TMainForm cFresh;
    cFresh.Editor()->setPlainText(QString::fromLatin1(kWideProgram));
    cFresh.CheckAndDraw();
    cFresh.NCCheckF1()->StartRun();
    cFresh.GLVyra()->findChild<QPushButton*>("btnAll")->click();
    // Pixel positions can be compared only between plots of the same width, so the test stops here
    // if the two differ.
    ASSERT_EQ(cFresh.GLVyra()->Plot().View().sPixelRect.iRight,
              cPlotWindow.Plot().View().sPixelRect.iRight);
    // The windows' transforms differ by the pans; what they show must not.
    for (const GGLVertex& sPoint : {GGLVertex{0, 0, 0}, GGLVertex{101, 20, 0}}) {
        // Copies of both views, so that mapping the points can't change the windows themselves.
        // The points are opposite corners of the program's extent, (0, 0) and (101, 20): if both
        // land within one pixel, position and scale agree.
        SViewTransform sShown = cPlotWindow.Plot().View(), sFresh = cFresh.GLVyra()->Plot().View();
        const SPixel sAt = sShown.ModelToPixel(sPoint, false);
        const SPixel sWanted = sFresh.ModelToPixel(sPoint, false);
        EXPECT_NEAR(sAt.iX, sWanted.iX, 1);
        EXPECT_NEAR(sAt.iY, sWanted.iY, 1);
    }
}
