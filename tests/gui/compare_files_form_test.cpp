// "Compare Files" on real widgets: reached from the main window, checking two programs into the
// plot window and the check window's message list.
#include "app/check_form.h"
#include "app/main_form.h"
#include "fake_platform.h"
#include "gui_test_support.h"
#include "plot/compare_files_form.h"
#include "plot/gl_vyra.h"
#include "scratch_folder.h"
#include "util/message_list.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Drives the compare form through the main window's own menu action and widgets. The fixture
// writes two programs that differ in one X word; each test then triggers the action, fills the
// name boxes and clicks a button. Results are read from the plot, the message list and the status
// bar, or from what the fake platform recorded about boxes and file dialogs.
const std::string sSquare = "%\r\nG90 G80 G40\r\nG49\r\nG17\r\nG54 G92 X0. Y0. Z0.\r\n"
                            "S1000 M03\r\nG00 Z2.\r\nG01 Z-1. F100\r\nX20.\r\nY10.\r\nX0.\r\n"
                            "Y0.\r\nG00 Z50.\r\nM05\r\nM30\r\n%\r\n";

class CompareFilesFormTest : public ::testing::Test {
protected:
    CompareFilesFormTest() {
        cFolder.WriteFile("model.nc", sSquare);
        std::string sWider = sSquare;
        sWider.replace(sWider.find("X20."), 4, "X30.");
        cFolder.WriteFile("student.nc", sWider);
    }

    TCompareFilesFrm& Form() { return *cMain.CompareFilesFrm(); }
    TGLPlot& Plot() { return cMain.GLVyra()->Plot(); }
    TMessageList& Messages() { return *cMain.NCCheckF1()->GetErrorList(); }
    QAction* CompareAction() { return FindAction(cMain, "C&ompare two files graphically"); }
    template <class TControl>
    TControl* Control(const char* pName) {
        // findChild matches both type and object name. The check is an EXPECT because ASSERT
        // cannot be used in a function that returns a value.
        auto* pControl = Form().findChild<TControl*>(QString::fromLatin1(pName));
        EXPECT_NE(pControl, nullptr) << pName;
        return pControl;
    }

    // Members are built in this order and destroyed in reverse, so the fake platform is there
    // before the main window and outlasts it.
    TFakePlatform cPlatform;
    TScratchFolder cFolder{"varnet_compare_form"};
    TMainForm cMain;
};

TEST_F(CompareFilesFormTest, MenuItemHandsOverTheEditorsFileAndComparePlotsBothPaths) {
    cMain.SetCurrentFileName(QString::fromStdString(cFolder.PathOf("model.nc")));
    QAction* pCompare = CompareAction();
    ASSERT_TRUE(pCompare && pCompare->isEnabled());
    pCompare->trigger();
    ASSERT_TRUE(Form().isVisible());
    EXPECT_EQ(Form().windowTitle(), "Compare Files");
    EXPECT_FALSE(Form().isModal());
    EXPECT_TRUE(cMain.NCCheckF1()->isVisible());
    EXPECT_EQ(Control<QLineEdit>("editFile1Name")->text().toStdString(),
              cFolder.PathOf("model.nc"));

    Control<QLineEdit>("editFile2Name")
        ->setText(QString::fromStdString(cFolder.PathOf("student.nc")));
    QTest::mouseClick(Control<QPushButton>("btnCompare"), Qt::LeftButton);
    EXPECT_FALSE(Form().isVisible());
    EXPECT_TRUE(cMain.GLVyra()->isVisible());
    // model.nc reaches only X20, so an extent of 30 shows that the second file was plotted too.
    EXPECT_NEAR(Plot().View().sModelExtentsMax.x, 30, 1e-3);
    EXPECT_TRUE(cPlatform.cBoxes.empty());
    const std::string sLast = Messages().Line(Messages().Count() - 1);
    // rfind with position 0 can match only at the start, so the result 0 means the line begins
    // with this text.
    EXPECT_EQ(sLast.rfind("The tool positions differ first at line 9 of model.nc", 0), 0u) << sLast;
    EXPECT_EQ(cMain.GLVyra()->statusBar()->currentMessage(),
              "Solid: model.nc    Dashed: student.nc    The paths differ");

    // Opened again: the names stay; the editor's file does not replace a first name.
    cMain.SetCurrentFileName(QString::fromStdString(cFolder.PathOf("student.nc")));
    pCompare->trigger();
    EXPECT_EQ(Control<QLineEdit>("editFile1Name")->text().toStdString(),
              cFolder.PathOf("model.nc"));
    EXPECT_EQ(Control<QLineEdit>("editFile2Name")->text().toStdString(),
              cFolder.PathOf("student.nc"));
}

TEST_F(CompareFilesFormTest, EmptySecondNameClosesWithoutTouchingThePlot) {
    // One drawn line gives the plot something to lose, so the record count would reveal a clearing
    // as well as an addition.
    Plot().GLDraw(5, 5, 5);
    const std::int64_t iRecords = Plot().GLEntities().Size();
    CompareAction()->trigger();
    Control<QLineEdit>("editFile1Name")
        ->setText(QString::fromStdString(cFolder.PathOf("model.nc")));
    QTest::mouseClick(Control<QPushButton>("btnCompare"), Qt::LeftButton);
    EXPECT_FALSE(Form().isVisible());
    EXPECT_EQ(Plot().GLEntities().Size(), iRecords);
}

TEST_F(CompareFilesFormTest, BrowseProposesTheBoxesNameInItsFolder) {
    CompareAction()->trigger();
    Control<QLineEdit>("editFile2Name")
        ->setText(QString::fromStdString(cFolder.PathOf("model.nc")));
    // The path the fake file dialog will return has to be set before the click that opens it.
    cPlatform.cDialogPaths = {cFolder.PathOf("student.nc")};
    QTest::mouseClick(Control<QPushButton>("btnBrowse2"), Qt::LeftButton);
    ASSERT_EQ(cPlatform.cDialogs.size(), 1u);
    EXPECT_EQ(cPlatform.cDialogs[0].sFileName, cFolder.PathOf("model.nc"));
    // Joining the two without a separator gives the full path, so the initial folder must end with
    // its own.
    EXPECT_EQ(cPlatform.cDialogs[0].sInitialDir + "model.nc", cFolder.PathOf("model.nc"));
    EXPECT_EQ(cPlatform.cDialogs[0].sFilter,
              "NC Files (*.nc)|*.nc|Text Files (*.txt)|*.txt|All files (*.*)|*.*");
    EXPECT_EQ(Control<QLineEdit>("editFile2Name")->text().toStdString(),
              cFolder.PathOf("student.nc"));
}

} // namespace
