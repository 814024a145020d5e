// Stepping through the checked program in the plot window: the step bar, the tool marker, the
// path up to the line, the editor's caret, the machine-state panel, the findings markers and
// the check window's rapids-against-stock option.
#include "app/check_form.h"
#include "app/main_form.h"
#include "app/program_editor.h"
#include "fake_platform.h"
#include "plot/gl_vyra.h"
#include "plot/machine_state_panel.h"
#include "plot/plot_view_widget.h"
#include "plot/step_bar.h"
#include "plot/step_controls.h"
#include "util/message_list.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// The demo program's lines, as the editor numbers them.
constexpr int kDemoFaceStart = 12;  // N100 G01 Z-1. F100
constexpr int kDemoFirstPass = 13;  // N110 X65. F300
constexpr int kDemoLastFacing = 20; // N180 Y40.

class StepControlsTest : public ::testing::Test {
protected:
    StepControlsTest() : sOldFolder(QDir::currentPath()) {
        QDir::setCurrent(cDir.path());
        Plot().resize(1000, 640);
    }
    ~StepControlsTest() override { QDir::setCurrent(sOldFolder); }

    TGLVyra& Plot() { return *cMainForm.GLVyra(); }
    TStepControls& Steps() { return *Plot().StepControls(); }
    TProgramStepper& Stepper() { return Steps().Stepper(); }
    TPlotViewWidget& View() { return *Plot().PlotView(); }
    void Click(const char* pButton) { Plot().findChild<QToolButton*>(pButton)->click(); }

    void CheckAndDraw(const QByteArray& cText) {
        cMainForm.Editor()->LoadText(cText);
        cMainForm.CheckAndDraw();
        cMainForm.NCCheckF1()->StartRun();
        Plot().findChild<QPushButton*>("btnXY")->click();
        Plot().FitAll();
    }
    void CheckAndDrawDemo() {
        QFile cDemo(QStringLiteral(VARNET_FIXTURES "/../../examples/demo.nc"));
        ASSERT_TRUE(cDemo.open(QIODevice::ReadOnly));
        CheckAndDraw(cDemo.readAll());
    }
    QImage Picture() {
        QApplication::processEvents();
        return View().grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    }
    // Where a model point is drawn, in device pixels.
    QPoint PixelOf(const SPoint3& sPoint) {
        SViewTransform sView = Plot().Plot().View();
        const SPixel sAt = sView.ModelToPixel(sPoint, false);
        return {sAt.iX, sAt.iY};
    }

    QTemporaryDir cDir;
    QString sOldFolder;
    TFakePlatform cPlatform;
    TMainForm cMainForm;
};

bool IsConeColour(QRgb iPixel) {
    return qRed(iPixel) > 200 && qGreen(iPixel) > 100 && qGreen(iPixel) < 180 && qBlue(iPixel) < 60;
}

TEST_F(StepControlsTest, StepsThroughTheDemoWithTheMarkerOnTheToolAndTheCaretOnTheLine) {
    EXPECT_FALSE(Plot().findChild<QToolButton*>("btnNextLine")->isEnabled());
    CheckAndDrawDemo();
    ASSERT_TRUE(Stepper().HasProgram());
    // The check leaves the position at the end and the caret where it was.
    EXPECT_EQ(Stepper().Line(), Stepper().LastLine());
    EXPECT_EQ(cMainForm.Editor()->CaretLine(), 1);
    Stepper().GoToLine(kDemoFaceStart - 1);
    const struct {
        int iLine;
        SPoint3 sTip;
    } aSteps[] = {{kDemoFaceStart, {-5, 0, -1}}, {kDemoFirstPass, {65, 0, -1}}, {14, {65, 10, -1}}};
    for (const auto& sStep : aSteps) {
        SCOPED_TRACE(sStep.iLine);
        Click("btnNextLine");
        EXPECT_EQ(Stepper().Line(), sStep.iLine);
        EXPECT_EQ(cMainForm.Editor()->CaretLine(), sStep.iLine);
        const std::optional<SPoint3> sTip = View().StepPicture().sToolTip;
        ASSERT_TRUE(sTip);
        EXPECT_NEAR(sTip->x, sStep.sTip.x, 1e-9);
        EXPECT_NEAR(sTip->y, sStep.sTip.y, 1e-9);
        EXPECT_NEAR(sTip->z, sStep.sTip.z, 1e-9);
        // Seen from above, the cone stands over its tip.
        EXPECT_TRUE(IsConeColour(Picture().pixel(PixelOf(sStep.sTip))))
            << std::hex << Picture().pixel(PixelOf(sStep.sTip));
    }
    Click("btnPreviousLine");
    EXPECT_EQ(cMainForm.Editor()->CaretLine(), kDemoFirstPass);
    Click("btnLastLine");
    EXPECT_EQ(Stepper().Line(), Stepper().LastLine());
    Click("btnFirstLine");
    EXPECT_EQ(Stepper().Line(), Stepper().FirstLine());

    auto* pGoTo = Plot().findChild<QLineEdit*>("editGoToLine");
    pGoTo->setText(QStringLiteral("%1").arg(kDemoLastFacing));
    QTest::keyClick(pGoTo, Qt::Key_Return);
    EXPECT_EQ(Stepper().Line(), kDemoLastFacing);
    EXPECT_EQ(cMainForm.Editor()->CaretLine(), kDemoLastFacing);
}

TEST_F(StepControlsTest, TheCaretMovesTheStepAndThePanelMarksWhatTheLineChanged) {
    CheckAndDrawDemo();
    cMainForm.Editor()->SelectLine(kDemoLastFacing); // N180 Y40.
    EXPECT_EQ(Stepper().Line(), kDemoLastFacing);
    const TMachineStatePanel& cPanel = *Steps().Panel();
    EXPECT_TRUE(cPanel.Value("X").startsWith("-5.000")) << cPanel.Value("X").toStdString();
    EXPECT_TRUE(cPanel.Value("Y").startsWith("40.000")) << cPanel.Value("Y").toStdString();
    EXPECT_TRUE(cPanel.Changed("Y"));
    EXPECT_FALSE(cPanel.Changed("X"));
    EXPECT_TRUE(cPanel.Changed("Distances"));
    EXPECT_FALSE(cPanel.Changed("Tool"));
    EXPECT_EQ(cPanel.Value("Tool"), "T1");
    EXPECT_EQ(cPanel.Value("Spindle"), "clockwise (M03)");
    EXPECT_EQ(cPanel.Value("Spindle speed"), "1200 rpm");
    EXPECT_EQ(cPanel.Value("Feed"), "300 mm/min");
    EXPECT_EQ(cPanel.Value("Plane"), "XY (G17)");
    EXPECT_EQ(cPanel.Value("Positioning"), "absolute (G90)");

    cMainForm.Editor()->SelectLine(kDemoFaceStart);
    EXPECT_TRUE(cPanel.Changed("Feed"));
    Plot().findChild<QPushButton*>("btnExplainLine")->click();
    const QString sExplanation = cPanel.Explanation();
    EXPECT_TRUE(sExplanation.contains("G01: ")) << sExplanation.toStdString();
    EXPECT_TRUE(sExplanation.contains("modal (motion)")) << sExplanation.toStdString();
    EXPECT_TRUE(sExplanation.contains("No findings on this line."));
    // The explanation follows the line.
    Click("btnNextLine");
    EXPECT_TRUE(cPanel.Explanation().contains("X65.")) << cPanel.Explanation().toStdString();

    // Edited, the lines are no longer the checked ones: the caret leaves the step alone until
    // the next check.
    cMainForm.Editor()->SelectLine(3);
    cMainForm.Editor()->insertPlainText("N5\n");
    cMainForm.Editor()->SelectLine(kDemoLastFacing);
    EXPECT_EQ(Stepper().Line(), 3);
    cMainForm.NCCheckF1()->StartRun();
    cMainForm.Editor()->SelectLine(kDemoFaceStart);
    EXPECT_EQ(Stepper().Line(), kDemoFaceStart);
}

// On a line of the first pass, the pass is drawn and the pocket after it is faint or hidden.
TEST_F(StepControlsTest, ThePathAfterTheLineIsFaintOrHidden) {
    CheckAndDrawDemo();
    const QPoint cDrawn = PixelOf({30, 0, -1});  // N110, the first pass
    const QPoint cLater = PixelOf({30, 40, -1}); // N190, the last pass
    const QRgb iWhole = Picture().pixel(cLater);
    ASSERT_LT(qGray(iWhole), 200) << "the last pass is not drawn where expected";
    Stepper().GoToLine(kDemoFirstPass);
    auto* pRest = Plot().findChild<QComboBox*>("cbxRestOfPath");
    const struct {
        int iItem;
        int iMinGrey;
        int iMaxGrey;
    } aCases[] = {{0, qGray(iWhole) + 30, 254}, {1, 255, 255}};
    for (const auto& sCase : aCases) {
        SCOPED_TRACE(sCase.iItem);
        pRest->setCurrentIndex(sCase.iItem);
        const QImage cPicture = Picture();
        EXPECT_LT(qGray(cPicture.pixel(cDrawn)), 200);
        EXPECT_GE(qGray(cPicture.pixel(cLater)), sCase.iMinGrey);
        EXPECT_LE(qGray(cPicture.pixel(cLater)), sCase.iMaxGrey);
    }
    Click("btnLastLine");
    EXPECT_EQ(Picture().pixel(cLater), iWhole);
}

TEST_F(StepControlsTest, PlayingRunsToTheLastLineAndStops) {
    CheckAndDrawDemo();
    QSignalSpy cPlaying(&Stepper(), &TProgramStepper::PlayingChanged);
    auto* pSpeed = Plot().findChild<QComboBox*>("cbxLinesPerSecond");
    pSpeed->setCurrentIndex(pSpeed->findData(1000));
    Click("btnPlay");
    EXPECT_TRUE(Stepper().Playing());
    QTRY_VERIFY_WITH_TIMEOUT(!Stepper().Playing(), 5000);
    EXPECT_EQ(Stepper().Line(), Stepper().LastLine());
    EXPECT_EQ(cMainForm.Editor()->CaretLine(), Stepper().LastLine());
    ASSERT_EQ(cPlaying.count(), 2);
    // Playing again starts from the first line; Pause stops where it is.
    pSpeed->setCurrentIndex(pSpeed->findData(1));
    Click("btnPlay");
    EXPECT_EQ(Stepper().Line(), Stepper().FirstLine());
    Click("btnPlay");
    EXPECT_FALSE(Stepper().Playing());
}

// The findings markers program: a warning on line 7, an error on line 8, a warning on 9.
const char* const kFindings = "%\r\nN1 G90 G80 G40 M55\r\nN2 G49\r\nN3 G17\r\n"
                              "N4 G54 G92 X0. Y0. Z50.\r\nN5 G00 X10. Y10. Z5.\r\n"
                              "N6 G01 Z-1. F100.\r\nN7 X20. Y10. M56\r\nN8 M30\r\n%\r\n";

TEST_F(StepControlsTest, ClickingAFindingSelectsItsLineAndMessage) {
    CheckAndDraw(kFindings);
    const std::vector<SFindingMarker>& cMarkers = Steps().Findings();
    ASSERT_EQ(cMarkers.size(), 3u);
    const SFindingMarker& sError = cMarkers[1];
    ASSERT_EQ(sError.iLine, 8);
    const QPoint cAt = PixelOf(sError.sAt);
    const QImage cPicture = Picture();
    // The error is painted over the warning of line 9 at the same place, and is the one chosen.
    EXPECT_GT(qRed(cPicture.pixel(cAt)), 180);
    EXPECT_LT(qGreen(cPicture.pixel(cAt)), 60);
    cMainForm.Editor()->SelectLine(2);
    QTest::mouseClick(&View(), Qt::LeftButton, {}, View().WidgetPoint(cAt));
    const int iChosen = cMainForm.Editor()->CaretLine();
    EXPECT_EQ(iChosen, 8);
    const auto* pList = cMainForm.NCCheckF1()->findChild<QListView*>("lbxErrorList");
    const int iRow = pList->currentIndex().row();
    ASSERT_GE(iRow, 0);
    const std::string sMessage = cMainForm.NCCheckF1()->GetErrorList()->Line(iRow);
    EXPECT_EQ(sMessage, "   Error in line 8: Unknown M-code M56 ignored.");
    // Away from every marker a click is the mouse control's, and the caret stays.
    cMainForm.Editor()->SelectLine(2);
    QTest::mouseClick(&View(), Qt::LeftButton, {}, View().WidgetPoint(PixelOf({-40, -40, 0})));
    EXPECT_EQ(cMainForm.Editor()->CaretLine(), 2);
}

TEST_F(StepControlsTest, ANewPlotEndsTheStepping) {
    CheckAndDrawDemo();
    ASSERT_TRUE(Stepper().HasProgram());
    Plot().Plot().GLClear();
    EXPECT_FALSE(Stepper().HasProgram());
    EXPECT_EQ(View().StepPicture().iUpToLine, 0);
    EXPECT_FALSE(View().StepPicture().sToolTip);
    EXPECT_FALSE(Plot().findChild<QToolButton*>("btnNextLine")->isEnabled());
}

// Off by default, so a check says what it always said; ticked, a plunge into the stock block of
// Stock Edit is a warning.
TEST_F(StepControlsTest, RapidsAgainstStockOnlyWhenAsked) {
    const QByteArray cPlunge = "%\r\nG90 G17 G40 G49 G80\r\nG54 G92 X0. Y0. Z50.\r\nM03 S1000\r\n"
                               "G00 X10. Y10. Z20.\r\nG00 Z-5.\r\nM30\r\n%\r\n";
    auto* pBox = cMainForm.NCCheckF1()->findChild<QCheckBox*>("chkbxCheckRapidStock");
    ASSERT_NE(pBox, nullptr);
    EXPECT_EQ(pBox->text(), "Check rapids against stock");
    EXPECT_FALSE(pBox->isChecked());
    const auto fnWarnings = [&] {
        CheckAndDraw(cPlunge);
        const TMessageList& cList = *cMainForm.NCCheckF1()->GetErrorList();
        std::vector<std::string> cFound;
        for (int i = 0; i < cList.Count(); ++i)
            if (cList.Line(i).find("Rapid move enters the stock") != std::string::npos)
                cFound.push_back(cList.Line(i));
        return cFound;
    };
    EXPECT_TRUE(fnWarnings().empty());
    pBox->setChecked(true);
    const std::vector<std::string> cFound = fnWarnings();
    ASSERT_EQ(cFound.size(), 1u);
    EXPECT_NE(cFound[0].find("line 6"), std::string::npos) << cFound[0];
    EXPECT_NE(cFound[0].find("Z10"), std::string::npos) << cFound[0];
    cMainForm.ConvertController();
    EXPECT_FALSE(pBox->isEnabled());
}

} // namespace
