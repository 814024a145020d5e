// The spline cut dialog: its controls and input rules, the point grid and its buttons, the point
// import, Apply into the record with the manager's values, and the preview in the plot window.
#include "cam/spline_cut_form.h"

#include "dialog_test_support.h"
#include "engine/check_loop.h"
#include "engine_run_support.h"
#include "fake_platform.h"
#include "plot/gl_vyra.h"
#include "scratch_folder.h"
#include "util/line_source.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// The table is looked up by its object name on each call, so no pointer is kept between steps of a
// test.
QTableWidget* Grid(QWidget& cForm) {
    return Table(cForm, "sgrdXY");
}

// Every row of the grid as "no X Y".
QStringList Rows(QWidget& cForm) {
    // Cells are joined by single spaces, so a row of three blank cells reads as two spaces. That
    // is how the empty last row shows up in the expected lists below.
    return TableRows(*Grid(cForm));
}

// Points go in the way a user enters them, through the two New Point boxes and the Append button.
// The boxes keep their text afterwards, and the grid shows it as typed: "1" stays "1" and does not
// become "1.000".
void AppendPoint(QWidget& cForm, const char* pX, const char* pY) {
    Type(cForm, "editXNew", pX);
    Type(cForm, "editYNew", pY);
    Click(cForm, "btnAppend");
}

TEST(NCSplineCutFrmTest, ShowsTheEntityInItsControls) {
    // Declared before the form, so it is in place when the form is built and is destroyed after
    // it.
    TFakePlatform cPlatform;
    TNCSplineCutFrm cForm(nullptr);
    EXPECT_EQ(cForm.windowTitle(), "Spline Cut");
    const QStringList cTexts = Texts(cForm);
    // QStringList::contains compares whole entries, so each caption must match letter for letter.
    // A longer text that merely includes "Insert" would not satisfy the "Insert" entry.
    for (const char* pText : {"Descriptive lable",
                              "Miscellaneous Details",
                              "Start at point (0 for first)",
                              "Stop at point (0 for last)",
                              "Open curve",
                              "Reverse cut direction",
                              "Chordwise step",
                              "Spline Points",
                              "New Point",
                              "Insert",
                              "Replace",
                              "Append",
                              "Delete",
                              "Clear",
                              "Import ...",
                              "Cutting Strategy",
                              "Climb milling",
                              "Side step (>0 if precut)",
                              "Down step",
                              "Z traverse",
                              "Z material",
                              "Z Last cut",
                              "Tool Details",
                              "Diameter",
                              "Tool slot no",
                              "NC Machine Settings",
                              "Spindle speed",
                              "Feedrate across",
                              "Feedrate down",
                              "Gouge check",
                              "Apply",
                              "Cancel",
                              "Preview"})
        EXPECT_TRUE(cTexts.contains(QLatin1String(pText))) << pText;
    struct SBox {
        const char* pName;
        const char* pText;
    };
    // What a new dialog shows before anything is typed. Lengths carry three decimals, while point
    // numbers, tool number, speed and feeds are whole numbers.
    const SBox aBoxes[] = {
        {"editLable", "Untitled"},      {"editStartPoint", "0"},    {"editEndPoint", "0"},
        {"editChordStep", "1.000"},     {"editSideStep", "0.000"},  {"editStepDown", "1.000"},
        {"editZTravers", "300.000"},    {"editZMaterial", "0.000"}, {"editZFinal", "0.000"},
        {"editToolDiameter", "10.000"}, {"editToolNo", "0"},        {"editSpindleSpeed", "4000"},
        {"editFeedAcross", "1000"},     {"editFeedDown", "500"}};
    for (const SBox& sBox : aBoxes)
        EXPECT_EQ(Edit(cForm, sBox.pName)->text(), sBox.pText) << sBox.pName;
    // These three cannot be typed in. Their values arrive through SetManagerValues, as the Apply
    // test below shows.
    for (const char* pName : {"editZTravers", "editToolDiameter", "editToolNo"})
        EXPECT_FALSE(Edit(cForm, pName)->isEnabled()) << pName;
    EXPECT_TRUE(cForm.findChild<QCheckBox*>("chkbxOpenCurve")->isChecked());
    EXPECT_TRUE(cForm.findChild<QCheckBox*>("chkbxClimbMilling")->isChecked());
    EXPECT_FALSE(cForm.findChild<QCheckBox*>("chkbxReverse")->isChecked());

    QTableWidget* pGrid = Grid(cForm);
    EXPECT_EQ(pGrid->horizontalHeaderItem(0)->text(), "no");
    EXPECT_EQ(pGrid->horizontalHeaderItem(1)->text(), "X");
    EXPECT_EQ(pGrid->horizontalHeaderItem(2)->text(), "Y");
    EXPECT_EQ(pGrid->columnWidth(0), 36);
    EXPECT_EQ(pGrid->columnWidth(1), 94);
    EXPECT_EQ(pGrid->columnWidth(2), 94);
    // A grid without points still has one row, the blank one at the end.
    EXPECT_EQ(Rows(cForm), QStringList{"  "});
    EXPECT_EQ(cForm.findChild<QPushButton*>("btnInsert")->toolTip(),
              "Insert before selected item in table");
    EXPECT_EQ(cForm.findChild<QPushButton*>("btnDelete")->statusTip(),
              "Delete selected coordinates from table");

    struct SCase {
        const char* pBox;
        const char* pTyped;
        const char* pShown;
    };
    // Refused characters are dropped one at a time and typing goes on. In "-12345.6789" the fifth
    // digit before the point and the fourth after it are lost, which leaves "-1234.678". The step
    // boxes and the start point refuse the minus sign, and the whole-number boxes stop at their
    // length: five digits for a feed, six for a point number.
    const SCase aCases[] = {
        {"editXNew", "-12345.6789", "-1234.678"}, {"editZFinal", "-5.5", "-5.5"},
        {"editChordStep", "-0.5", "0.5"},         {"editSideStep", "12345.5", "1234.5"},
        {"editFeedAcross", "123456", "12345"},    {"editFeedDown", "12a", "12"},
        {"editStartPoint", "1234567", "123456"},  {"editStartPoint", "-3", "3"},
    };
    for (const SCase& sCase : aCases) {
        SCOPED_TRACE(sCase.pBox);
        // Typing replaces what the box held. editStartPoint occurs twice, and its second case
        // expects "3", not "3" added to the "123456" left by the first.
        Type(cForm, sCase.pBox, sCase.pTyped);
        EXPECT_EQ(Edit(cForm, sCase.pBox)->text(), sCase.pShown);
    }
    // Refused keys beep. Only the presence of a beep is checked, not one for each dropped
    // character.
    EXPECT_GT(cPlatform.iBeeps, 0);
}

TEST(NCSplineCutFrmTest, TheGridButtonsEditThePoints) {
    TFakePlatform cPlatform;
    TNCSplineCutFrm cForm(nullptr);
    AppendPoint(cForm, "1", "2");
    AppendPoint(cForm, "3", "4");
    AppendPoint(cForm, "5", "6");
    // The form fills the number column itself, and the blank row stays below the last point.
    EXPECT_EQ(Rows(cForm), (QStringList{"1 1 2", "2 3 4", "3 5 6", "  "}));

    // Selecting a row copies it into the New Point boxes.
    Grid(cForm)->setCurrentCell(1, 1);
    EXPECT_EQ(Edit(cForm, "editXNew")->text(), "3");
    EXPECT_EQ(Edit(cForm, "editYNew")->text(), "4");
    // Only X is typed. Y keeps the 4 copied from the selected row, so the inserted point is -7 4.
    Type(cForm, "editXNew", "-7");
    Click(cForm, "btnInsert");
    // The new point lands before the selected row, and the points after it are renumbered: "2 3 4"
    // becomes "3 3 4".
    EXPECT_EQ(Rows(cForm), (QStringList{"1 1 2", "2 -7 4", "3 3 4", "4 5 6", "  "}));
    // Rows count from 0 here, so this selects the point numbered 4 and loads 5 and 6 into the
    // boxes. With Y changed to 9, Replace writes 5 9.
    Grid(cForm)->setCurrentCell(3, 1);
    Type(cForm, "editYNew", "9");
    Click(cForm, "btnReplace");
    EXPECT_EQ(Rows(cForm), (QStringList{"1 1 2", "2 -7 4", "3 3 4", "4 5 9", "  "}));
    Grid(cForm)->setCurrentCell(0, 1);
    Click(cForm, "btnDelete");
    EXPECT_EQ(Rows(cForm), (QStringList{"1 -7 4", "2 3 4", "3 5 9", "  "}));
    // The final empty row is not a point: it cannot be deleted, and replacing it adds one.
    Grid(cForm)->setCurrentCell(3, 1);
    Click(cForm, "btnDelete");
    // Three points and the blank row, as before the click.
    EXPECT_EQ(Rows(cForm).size(), 4);
    Type(cForm, "editXNew", "8");
    Click(cForm, "btnReplace");
    // Y was not typed for this point. The 4 is still in the box from an earlier point, so
    // selecting the blank row does not empty the boxes.
    EXPECT_EQ(Rows(cForm), (QStringList{"1 -7 4", "2 3 4", "3 5 9", "4 8 4", "  "}));
    Click(cForm, "btnClear");
    EXPECT_EQ(Rows(cForm), QStringList{"  "});
    // None of the steps above opened a message box, not even Delete on the blank row.
    EXPECT_TRUE(cPlatform.cBoxes.empty());
}

TEST(NCSplineCutFrmTest, ImportAppendsThePointsOfAFile) {
    TFakePlatform cPlatform;
    TScratchFolder cFolder("spline_form");
    // The file mixes a space and a tab as separators and has an empty line in the middle, which
    // must not become a point.
    cFolder.WriteFile("curve.txt", "10 20\r\n\r\n30.5\t-4\r\n");
    // The answers are used in order, one for each click on Import: first the file, then the
    // cancelled dialog.
    cPlatform.cDialogPaths = {cFolder.PathOf("curve.txt"), ""};
    TNCSplineCutFrm cForm(nullptr);
    AppendPoint(cForm, "0", "0");
    Click(cForm, "btnImport");
    // Imported points follow the existing one and are written with three decimals, while the typed
    // "0 0" keeps its form.
    EXPECT_EQ(Rows(cForm), (QStringList{"1 0 0", "2 10.000 20.000", "3 30.500 -4.000", "  "}));
    // The last imported point is left in the New Point boxes.
    EXPECT_EQ(Edit(cForm, "editXNew")->text(), "30.500");
    EXPECT_EQ(Edit(cForm, "editYNew")->text(), "-4.000");
    // An assertion that stops the test, because the next line reads the first element.
    ASSERT_EQ(cPlatform.cDialogs.size(), 1u);
    EXPECT_EQ(cPlatform.cDialogs[0].sTitle, "Select spline data file");
    // Cancelled: nothing changes.
    Click(cForm, "btnImport");
    EXPECT_EQ(Rows(cForm).size(), 4);
}

// Eight points entered in the dialog, applied with the manager's safe Z and tool: the record
// holds them and the manager's values, and the code generated from it checks clean.
TEST(NCSplineCutFrmTest, AnEightPointCutAppliedGeneratesAndChecksClean) {
    TEngineRig cRig(kMeldas);
    TNCSplineCutFrm cForm(nullptr);
    SManagerValues sValues;
    sValues.dSafeZ = 100;
    sValues.dToolDiameter = 6;
    sValues.iToolNumber = 2;
    // Must come before ShowNew, because the boxes are checked as soon as the dialog appears.
    cForm.Protocol().SetManagerValues(sValues);
    // This only registers the steps. They run once ShowNew below has opened the dialog, and the
    // click on Apply at their end lets ShowNew return.
    WhenShown(cForm, [&] {
        EXPECT_EQ(Edit(cForm, "editZTravers")->text(), "100.000");
        EXPECT_EQ(Edit(cForm, "editToolDiameter")->text(), "6.000");
        EXPECT_EQ(Edit(cForm, "editToolNo")->text(), "2");
        const char* aPoints[][2] = {{"0", "0"},   {"12", "5"},  {"20", "18"}, {"21", "30"},
                                    {"35", "33"}, {"50", "20"}, {"58", "21"}, {"70", "40"}};
        for (const auto& aPoint : aPoints)
            AppendPoint(cForm, aPoint[0], aPoint[1]);
        Type(cForm, "editLable", "Wave");
        Type(cForm, "editZFinal", "-3");
        Type(cForm, "editChordStep", "2");
        Type(cForm, "editSideStep", "0.5");
        Click(cForm, "btnApply");
    });
    TMemoryStream cRecord;
    std::string sName;
    ASSERT_TRUE(cForm.Protocol().ShowNew(cRecord, sName));
    // The name handed back is the text of the label box.
    EXPECT_EQ(sName, "Wave");
    EXPECT_EQ(cRig.cPlatform.Texts(), std::vector<std::string>{});
    SCAMSplineCut cRead;
    // Writing left the stream behind the record, so it is rewound before the record is read.
    cRecord.Seek(0);
    ASSERT_TRUE(cRead.ReadFromStream(cRecord));
    EXPECT_EQ(cRead.cPointX.size(), 8u);
    EXPECT_EQ(cRead.cPointY[7], 40);
    EXPECT_EQ(cRead.dZTraverse, 100);
    EXPECT_EQ(cRead.dCutterDiameter, 6);
    EXPECT_EQ(cRead.iToolNumber, 2);

    TACheckAndOutput& cEngine = cRig.cEngine;
    // Both counters are handed on from header to body, and the line counter on to the footer and
    // the finish. The calls must keep this order to give one whole program.
    int iLine = 0;
    int iErrors = 0;
    cEngine.AddHeader(iLine, iErrors, 100000, "WAVE", 0, 0, 0, 0, 100000, 2, 1000, 300, "XY");
    EXPECT_TRUE(cForm.Protocol().GenerateFromRecord(cRecord, cEngine, iLine, iErrors));
    cEngine.AddProgramFooter(iLine, 100000);
    cEngine.FinishProgram(iLine, "WAVE.NC");
    EXPECT_EQ(cRig.TakeMessages(), std::vector<std::string>{});
    // The generated text becomes the input of a check, read back as a program file would be.
    TMemoryStream cProgram(cRig.cOutput.Text());
    bool bOpened = false;
    TSequStream cSource(cProgram, "WAVE.NC", bOpened);
    TVectorMessageList cMessages;
    // A second engine with its own message list, so the count below holds only what the check
    // reports. It uses the same controller type as the generating rig.
    TACheckAndOutput cCheck(&cMessages, nullptr, kMeldas);
    SCheckOptions sOptions;
    // With this on, a rapid move found dangerous would add a message and break the count of two.
    sOptions.bCheckDangerousRapids = true;
    EXPECT_TRUE(CheckProgram(cCheck, cSource, sOptions));
    EXPECT_EQ(cMessages.Count(), 2) << cMessages.Lines().back(); // where it starts and ends
}

// The preview takes the controls, draws into the plot window and shows it modally until it is
// closed; it runs no settings check.
TEST(NCSplineCutFrmTest, PreviewDrawsIntoThePlotWindowShownModally) {
    TFakePlatform cPlatform;
    // Declared before the form, which is given its address, so the window outlives the form.
    TGLVyra cWindow;
    TNCSplineCutFrm cForm(&cWindow);
    AppendPoint(cForm, "0", "0");
    AppendPoint(cForm, "50", "20");
    AppendPoint(cForm, "100", "0");
    Type(cForm, "editSpindleSpeed", "7000"); // fails the check, which the preview skips
    cWindow.Plot().GLMove(0, 0, 0);
    // A line to X 500, far outside the points' range of 0 to 100, so anything left of the old
    // drawing is easy to recognise.
    cWindow.Plot().GLDraw(500, 500, 0);
    bool bModal = false;
    // Registered first, because Preview does not return until the window is closed. The modal
    // state is noted while the window is open, since it is gone again afterwards.
    WhenShown(cWindow, [&] {
        bModal = cWindow.isModal();
        cWindow.close();
    });
    cForm.Preview();
    EXPECT_TRUE(bModal);
    EXPECT_FALSE(cWindow.isVisible());
    EXPECT_FALSE(cWindow.isModal());
    EXPECT_TRUE(cPlatform.cBoxes.empty());
    // The plot holds the cut, not what was drawn before.
    const std::vector<SDrawnLine> cDrawn = DrawnLines(cWindow.Plot());
    // This would also hold for an empty plot. The count that follows proves that something was
    // drawn.
    EXPECT_TRUE(std::none_of(cDrawn.begin(), cDrawn.end(),
                             [](const SDrawnLine& sLine) { return sLine.sTo.x == 500; }));
    // Joining three points directly takes two lines, so more than 100 shows a path divided into
    // short steps.
    EXPECT_GT(std::count_if(cDrawn.begin(), cDrawn.end(),
                            [](const SDrawnLine& sLine) { return DrawnIn(sLine, 1); }),
              100);
    // Apply was never clicked: Preview itself moves the controls into the entity, including the
    // spindle speed that would fail the check.
    EXPECT_EQ(cForm.Protocol().Entity().cPointX.size(), 3u);
    EXPECT_EQ(cForm.Protocol().Entity().iSpindleSpeed, 7000);
}

} // namespace
