// The drilled hole dialogs: the hole array's pages, its first-hole grid and buttons, a cell
// that is not a number, the import and Apply with the manager's drill; the PCD dialog's
// boxes, its tip angle shown whole and stored halved, and its preview in the plot window.
#include "cam/hole_list_form.h"
#include "cam/holes_on_pcd_form.h"

#include "dialog_test_support.h"
#include "engine_run_support.h"
#include "fake_platform.h"
#include "plot/gl_vyra.h"
#include "scratch_folder.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// Runs the two hole dialogs through helpers that find controls by object name, type into them and
// click. The hole array tests compare the grid as text after each button, then follow the values
// through Apply into a record that is read back. The hole circle tests check the conversion from
// boxes to entity and the lines drawn by the preview. Each test creates the fake platform before
// its form, sets its answers and paths ahead of the click that uses them, and registers the code
// for a modal window before opening it.
QTableWidget* Grid(QWidget& cForm) {
    return Table(cForm, "sgrdStartPoints");
}

// Every row of the grid as "N X Y".
QStringList Rows(QWidget& cForm) {
    // An empty cell still leaves its separating blank: an empty second row reads "2  ", and a
    // third row with only X 7 reads "3 7 ".
    return TableRows(*Grid(cForm));
}

// Writes straight into the item, past the cell's edit box and its input limits, so even "x" can be
// put in. Column 1 is X and column 2 is Y; the item must already exist.
void SetCell(QWidget& cForm, int iRow, int iColumn, const char* pText) {
    Grid(cForm)->item(iRow, iColumn)->setText(QString::fromLatin1(pText));
}

void SelectRow(QWidget& cForm, int iRow) {
    Grid(cForm)->setCurrentCell(iRow, 1);
}

TEST(HoleListFrmTest, FourPagesWithTheManagersDrillInDisabledBoxes) {
    TFakePlatform cPlatform;
    THoleListFrm cForm;
    EXPECT_EQ(cForm.windowTitle(), "Edit Hole Array");
    auto* pPages = cForm.findChild<QTabWidget*>();
    ASSERT_NE(pPages, nullptr);
    QStringList cPages;
    for (int i = 0; i < pPages->count(); ++i)
        cPages << pPages->tabText(i);
    EXPECT_EQ(cPages, (QStringList{"First hole in each array", "Array settings",
                                   "Settings for all holes", "Import"}));
    // The texts are compared whole, so the trailing blanks of "Move Up    " and of the Caddy line
    // count.
    const QStringList cTexts = Texts(cForm);
    for (const char* pText : {"Duplicate",
                              "Insert",
                              "Append",
                              "Delete",
                              "Move Up    ",
                              "Move Down",
                              "Number of rows",
                              "Spacing (dY)",
                              "Number of columns",
                              "Spacing (dX)",
                              "Top of material",
                              "Bottom of hole",
                              "Spindle Speed",
                              "Step down",
                              "Feedrate down",
                              "Diameter",
                              "Tip Angle",
                              "Tool no",
                              "Traverse Z",
                              "Import file name",
                              "Browse ...",
                              "Import Format",
                              "Import \"first holes\" from Caddy text file ",
                              "Start Import",
                              "Apply",
                              "Cancel",
                              "Preview"})
        EXPECT_TRUE(cTexts.contains(QLatin1String(pText))) << pText;
    EXPECT_EQ(Grid(cForm)->horizontalHeaderItem(0)->text(), "N");
    EXPECT_EQ(Grid(cForm)->columnWidth(1), 100);
    // Before the manager hands anything over: no drill, 120 degrees, tool 0, 300.
    for (const auto& [pBox, pText] : {std::pair{"editDrillDiameter", "0.000"},
                                      {"editDrillTipAngle", "120.000"},
                                      {"editToolNo", "0"},
                                      {"editZTravers", "300.000"}}) {
        EXPECT_EQ(Edit(cForm, pBox)->text(), pText) << pBox;
        EXPECT_FALSE(Edit(cForm, pBox)->isEnabled()) << pBox;
    }
    EXPECT_EQ(Rows(cForm), QStringList{"1 0.000 0.000"});
    // The box takes five digits, so the sixth key is dropped.
    Type(cForm, "editRowsNumber", "123456");
    EXPECT_EQ(Edit(cForm, "editRowsNumber")->text(), "12345");
    Type(cForm, "editZ1", "-12.5");
    EXPECT_EQ(Edit(cForm, "editZ1")->text(), "-12.5");
}

TEST(HoleListFrmTest, TheGridButtonsActOnTheSelectedRow) {
    TFakePlatform cPlatform;
    THoleListFrm cForm;
    SetCell(cForm, 0, 1, "5");
    SetCell(cForm, 0, 2, "6");
    SelectRow(cForm, 0);
    // Duplicate puts the copy 5 6 in the second row and Append adds an empty row at the end, which
    // then gets only X 7.
    Click(cForm, "btnDuplicate");
    Click(cForm, "btnAppend");
    SetCell(cForm, 2, 1, "7");
    EXPECT_EQ(Rows(cForm), (QStringList{"1 5 6", "2 5 6", "3 7 "}));
    SelectRow(cForm, 1);
    // Insert puts the empty row at the selected position and pushes 5 6 and 7 down. The N column
    // is numbered by position, so it runs on from 1 to 4.
    Click(cForm, "btnInsert");
    EXPECT_EQ(Rows(cForm), (QStringList{"1 5 6", "2  ", "3 5 6", "4 7 "}));
    SelectRow(cForm, 3);
    Click(cForm, "btnMoveUp");
    EXPECT_EQ(Rows(cForm), (QStringList{"1 5 6", "2  ", "3 7 ", "4 5 6"}));
    // The moved row stays selected: down again, and down from the last row changes nothing.
    Click(cForm, "btnMoveDown");
    Click(cForm, "btnMoveDown");
    EXPECT_EQ(Rows(cForm), (QStringList{"1 5 6", "2  ", "3 5 6", "4 7 "}));
    SelectRow(cForm, 0);
    // The first row has nowhere to go, so Move Up leaves the grid alone and Delete then removes
    // that same row, 5 6.
    Click(cForm, "btnMoveUp");
    Click(cForm, "btnDelete");
    EXPECT_EQ(Rows(cForm), (QStringList{"1  ", "2 5 6", "3 7 "}));
    // A cell is edited in a box that takes a sign, four digits and three decimals.
    cForm.show();
    QTableWidget* pGrid = Grid(cForm);
    // The first row is empty after the deletion, so the typed keys make up the whole text. The
    // fifth digit and the fourth decimal are refused, which turns -12345.6789 into -1234.678.
    pGrid->editItem(pGrid->item(0, 2));
    auto* pCell = pGrid->findChild<QLineEdit*>("editCell");
    ASSERT_NE(pCell, nullptr);
    QTest::keyClicks(pCell, "-12345.6789");
    EXPECT_EQ(pCell->text(), "-1234.678");
    cForm.hide();
}

// A cell holding a non-number asks; No keeps the dialog open with nothing stored, Yes stores
// zero. Applied, the record holds the grid, the boxes and the drill of the preceding tool.
TEST(HoleListFrmTest, ApplyAsksAboutACellThatIsNotANumber) {
    TFakePlatform cPlatform;
    THoleListFrm cForm;
    SManagerValues sValues;
    sValues.dSafeZ = 50;
    sValues.dToolDiameter = 8;
    sValues.dTipAngle = 118;
    sValues.iToolNumber = 3;
    cForm.Protocol().SetManagerValues(sValues);
    // The answers are used in order: No for the first Apply, Yes for the second.
    cPlatform.cAnswers = {EMsgAnswer::No, EMsgAnswer::Yes};
    // The block is only registered here. It runs once ShowNew below has opened the dialog, so it
    // must be set up first.
    WhenShown(cForm, [&] {
        EXPECT_EQ(Edit(cForm, "editDrillDiameter")->text(), "8.000");
        EXPECT_EQ(Edit(cForm, "editZTravers")->text(), "50.000");
        Click(cForm, "btnAppend");
        SetCell(cForm, 0, 1, "10");
        // The second row of the grid is the "set no. 2" named in the question.
        SetCell(cForm, 1, 1, "x");
        SetCell(cForm, 1, 2, "20");
        Type(cForm, "editLable", "Plate");
        Type(cForm, "editRowsNumber", "3");
        Type(cForm, "editColsNumber", "4");
        Type(cForm, "editZ2", "-6");
        Type(cForm, "editStepDown", "2");
        Type(cForm, "editSpindleSpeed", "1200");
        Type(cForm, "editFeedDown", "80");
        Click(cForm, "btnApply");
        EXPECT_TRUE(cForm.isVisible());
        // The grid has two rows by now, yet the entity still has its single first hole, so the
        // refused Apply stored nothing.
        EXPECT_EQ(cForm.Protocol().Entity().FirstHoleCount(), 1);
        Click(cForm, "btnApply");
    });
    TMemoryStream cRecord;
    std::string sName;
    ASSERT_TRUE(cForm.Protocol().ShowNew(cRecord, sName));
    EXPECT_EQ(sName, "Plate");
    const std::string sAsked =
        "Error converting text to floating point in First Hole set no. 2\nReplace by zero's?";
    EXPECT_EQ(cPlatform.Texts(), (std::vector<std::string>{sAsked, sAsked}));
    EXPECT_EQ(cPlatform.cBoxes[0].sTitle, "Data Error");
    TCAMHoleDrilled cRead;
    // Writing left the stream position behind the record, so it goes back to the start before
    // reading.
    cRecord.Seek(0);
    ASSERT_TRUE(cRead.ReadFromStream(cRecord));
    // Only the bad cell became zero: the second hole keeps its Y of 20, and the first keeps the Y
    // of 0 its row began with.
    EXPECT_EQ(cRead.cFirstX, (std::vector<double>{10, 0}));
    EXPECT_EQ(cRead.cFirstY, (std::vector<double>{0, 20}));
    EXPECT_EQ(cRead.iRows, 3);
    EXPECT_EQ(cRead.iColumns, 4);
    EXPECT_EQ(cRead.dZ2, -6);
    EXPECT_EQ(cRead.dDrillDiameter, 8);
    EXPECT_EQ(cRead.dTipAngle, 118);
    EXPECT_EQ(cRead.iToolNumber, 3);
    EXPECT_EQ(cRead.dZTraverse, 50);
    EXPECT_EQ(cRead.iSpindleSpeed, 1200);
    EXPECT_EQ(cRead.iDownFeed, 80);
}

TEST(HoleListFrmTest, ImportAppendsTheFirstHolesOfAFile) {
    TFakePlatform cPlatform;
    TScratchFolder cFolder("hole_list_form");
    // The heading and the closing "end" must not become holes, so two points are expected from
    // four lines.
    cFolder.WriteFile("holes.txt", "N,Name,X,Y\r\n1,A,12.5,30.0\r\n2,B,-4,7.25\r\nend\r\n");
    cPlatform.cDialogPaths = {cFolder.PathOf("holes.txt")};
    THoleListFrm cForm;
    Click(cForm, "btnBrowse");
    EXPECT_EQ(Edit(cForm, "editImportFileName")->text().toStdString(), cFolder.PathOf("holes.txt"));
    ASSERT_EQ(cPlatform.cDialogs.size(), 1u);
    EXPECT_EQ(cPlatform.cDialogs[0].sTitle, "Select file to import");
    EXPECT_EQ(cPlatform.cDialogs[0].sFilter, "All files (*.*)|*.*");
    Click(cForm, "btnStartImport");
    // The row that was there stays first and the imported ones follow, written with three
    // decimals: 12.5 becomes 12.500.
    EXPECT_EQ(Rows(cForm), (QStringList{"1 0.000 0.000", "2 12.500 30.000", "3 -4.000 7.250"}));
    ASSERT_EQ(cPlatform.cBoxes.size(), 1u);
    EXPECT_EQ(cPlatform.cBoxes[0].sTitle, "Import Complete");
    EXPECT_EQ(cPlatform.cBoxes[0].sText, "Imported 2 points");
}

TEST(HolesOnPCDFrmTest, ShowsTheIncludedTipAngleAndStoresHalfOfIt) {
    TFakePlatform cPlatform;
    THolesOnPCDFrm cForm(nullptr);
    EXPECT_EQ(cForm.windowTitle(), "Holes On PCD");
    const QStringList cTexts = Texts(cForm);
    for (const char* pText :
         {"Number of holes", "Top of material", "Bottom of hole", "X", "Y", "Diameter",
          "Start Angle", "Tip Angle", "Spindle Speed", "Tool number", "Step down", "Traverse Z",
          "Feedrate down", "Apply", "Cancel", "Preview"})
        EXPECT_TRUE(cTexts.contains(QLatin1String(pText))) << pText;
    EXPECT_EQ(Edit(cForm, "editDrillTipAngle")->text(), "260.000");
    EXPECT_EQ(Edit(cForm, "editPCD")->text(), "1.000");
    // This box refuses the minus sign, as a diameter has none, while the start angle below accepts
    // it.
    Type(cForm, "editPCD", "-40");
    EXPECT_EQ(Edit(cForm, "editPCD")->text(), "40");
    Type(cForm, "editStartAngle", "-15");
    Type(cForm, "editDrillTipAngle", "118");
    // A lone point is no number. ToEntity still succeeds, and the step down is stored as 0.01.
    Type(cForm, "editStepDown", ".");
    EXPECT_TRUE(cForm.ToEntity());
    const TCAMHoleDrilledPCD& cEntity = cForm.Protocol().Entity();
    EXPECT_EQ(cEntity.dPCD, 40);
    EXPECT_EQ(cEntity.dStartAngle, -15);
    // The box holds the full angle of 118 and the entity half of it, 59. The hole array's record
    // above keeps 118 unhalved.
    EXPECT_EQ(cEntity.dTipAngle, 59);
    EXPECT_EQ(cEntity.dStepDown, 0.01);
}

// The preview drills the holes as the boxes stand into the plot window and shows it modally.
TEST(HolesOnPCDFrmTest, PreviewDrillsTheHolesOnTheCircle) {
    TFakePlatform cPlatform;
    TGLVyra cWindow;
    THolesOnPCDFrm cForm(&cWindow);
    Type(cForm, "editNumberOfHoles", "6");
    Type(cForm, "editXC", "10");
    Type(cForm, "editPCD", "40");
    Type(cForm, "editZ2", "-4");
    Type(cForm, "editStepDown", "2");
    Type(cForm, "editDrillDiameter", "5");
    Type(cForm, "editZTravers", "20");
    // Starts false, so the test also fails if the window is never shown.
    bool bModal = false;
    // Preview does not return until the modal window closes, so the block has to be registered
    // before the call and must close the window itself.
    WhenShown(cWindow, [&] {
        bModal = cWindow.isModal();
        cWindow.close();
    });
    cForm.Preview();
    EXPECT_TRUE(bModal);
    EXPECT_TRUE(cPlatform.cBoxes.empty());
    // The form itself is never shown, so isVisible would be false in any case. isVisibleTo tells
    // whether the error list would appear along with the form.
    EXPECT_FALSE(cForm.findChild<QWidget*>("lbxError")->isVisibleTo(&cForm));
    // Each feed to the bottom lies on the circle of 20 around (10, 0).
    int iBottoms = 0;
    // With a step down of 2 a hole may take several feeds. Only lines that end at Z -4 are
    // counted, so shallower steps do not add to the six.
    for (const SDrawnLine& sLine : DrawnLines(cWindow.Plot()))
        if (DrawnIn(sLine, 2) && std::abs(sLine.sTo.z + 4) < 1e-3) {
            ++iBottoms;
            // The box takes a diameter, so 40 means a radius of 20: a hole at (30, 0) is 20 from
            // the centre (10, 0).
            EXPECT_NEAR(std::hypot(sLine.sTo.x - 10, sLine.sTo.y), 20, 2e-3);
        }
    EXPECT_EQ(iBottoms, 6);
}

} // namespace
