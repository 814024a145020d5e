// The stock and B-axis dialogs: their controls, input filters, labels and stored values, and
// the main window's commands that open them.
#include "app/main_form.h"
#include "dialog_test_support.h"
#include "fake_platform.h"
#include "plot/b_axis_settings_form.h"
#include "plot/gl_vyra.h"
#include "plot/stock_edit_form.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Shows the dialog as a user would see it, without a modal loop.
void Open(QDialog& cDialog) {
    cDialog.show();
    QCoreApplication::processEvents();
}

} // namespace

// ---- Stock ----

TEST(StockEditFormTest, HoldsTheBlockInItsBoxes) {
    TFakePlatform cPlatform;
    TStockEditForm cForm;
    EXPECT_EQ(cForm.windowTitle(), "Stock Edit");
    const QStringList cTexts = Texts(cForm);
    for (const char* pText : {"Stock Type", "Rectangular Block", "Rectangular Block Settings",
                              "Corner", "Opposite Corner", "X", "Y", "Z", "Done"})
        EXPECT_TRUE(cTexts.contains(QLatin1String(pText))) << pText;

    SStockSettings sStock = cForm.Stock();
    EXPECT_EQ(sStock.iStockType, 0);
    EXPECT_EQ(sStock.sCorner.x, 0);
    EXPECT_EQ(sStock.sCorner.y, 0);
    EXPECT_EQ(sStock.sCorner.z, 0);
    EXPECT_EQ(sStock.sOppositeCorner.x, 300);
    EXPECT_EQ(sStock.sOppositeCorner.y, 200);
    EXPECT_EQ(sStock.sOppositeCorner.z, 10);

    // Typed text follows the format: a sign, 4 digits, 3 decimals; what does not convert is 0.
    Edit(cForm, "editXStockMax")->clear();
    QTest::keyClicks(Edit(cForm, "editXStockMax"), "12a.5678");
    EXPECT_EQ(Edit(cForm, "editXStockMax")->text(), "12.567");
    EXPECT_GT(cPlatform.iBeeps, 0);
    Edit(cForm, "editZStockMin")->clear();
    QTest::keyClicks(Edit(cForm, "editZStockMin"), "-123456");
    EXPECT_EQ(Edit(cForm, "editZStockMin")->text(), "-1234");
    Edit(cForm, "editYStockMin")->setText("-");
    sStock = cForm.Stock();
    EXPECT_EQ(sStock.sOppositeCorner.x, 12.567);
    EXPECT_EQ(sStock.sCorner.z, -1234);
    EXPECT_EQ(sStock.sCorner.y, 0);
}

// ---- B axis ----

TEST(BAxisSettingsFrmTest, EachItemLabelsTheCoordinatesAndStoresItsOrientation) {
    TFakePlatform cPlatform;
    TBAxisSettingsFrm cForm;
    EXPECT_EQ(cForm.windowTitle(), "B-Axis Settings");
    const QStringList cTexts = Texts(cForm);
    for (const char* pText :
         {"NOTE: These settings only affect the cutter path PLOT and DXF output",
          "B-axis is aligned with", "Coordinates of any point on the B-axis centreline",
          "Angular increment used when plotting B-axis movements", "Apply", "Cancel"})
        EXPECT_TRUE(cTexts.contains(QLatin1String(pText))) << pText;

    const struct {
        const char* pItem;
        int iOrientation;
        const char* pLabel1;
        const char* pLabel2;
    } aCases[] = {{"Positive X", 1, "Y", "Z"},  {"Positive Y", 2, "Z", "X"},
                  {"Positive Z", 3, "X", "Y"},  {"Negative X", -1, "Y", "Z"},
                  {"Negative Y", -2, "Z", "X"}, {"Negative Z", -3, "X", "Y"},
                  {"Ignore B-axis", 0, "", ""}};
    for (const auto& sCase : aCases) {
        SCOPED_TRACE(sCase.pItem);
        Open(cForm);
        RadioItem(cForm, sCase.pItem)->click();
        EXPECT_EQ(cForm.findChild<QLabel*>("lblOriginCoord1")->text(), sCase.pLabel1);
        EXPECT_EQ(cForm.findChild<QLabel*>("lblOriginCoord2")->text(), sCase.pLabel2);
        EXPECT_EQ(cForm.findChild<QGroupBox*>("grpOrigin")->isEnabled(), sCase.iOrientation != 0);
        cForm.findChild<QPushButton*>("btnApply")->click();
        EXPECT_FALSE(cForm.isVisible());
        EXPECT_EQ(cForm.Settings().iOrientation, sCase.iOrientation);
    }
    EXPECT_TRUE(cPlatform.cBoxes.empty());
}

TEST(BAxisSettingsFrmTest, ShowsTheStoredRecordAndApplyReadsTheBoxes) {
    TFakePlatform cPlatform;
    TBAxisSettingsFrm cForm;
    cForm.SetSettings({-2, 12.5, -3.25, 2.5});
    Open(cForm);
    EXPECT_TRUE(RadioItem(cForm, "Negative Y")->isChecked());
    EXPECT_EQ(cForm.findChild<QLabel*>("lblOriginCoord1")->text(), "Z");
    EXPECT_EQ(Edit(cForm, "editOriginCoord1")->text(), "12.500");
    EXPECT_EQ(Edit(cForm, "editOriginCoord2")->text(), "-3.250");
    EXPECT_EQ(Edit(cForm, "editPlotBStep")->text(), "2.500");

    // Single precision; an empty box gives 0, a text that does not convert its default.
    const struct {
        const char* pCoord1;
        const char* pCoord2;
        const char* pStep;
        BAxisSettings sExpected;
    } aCases[] = {
        {"0.1", "-7", "1.5", {-2, double(0.1f), -7, 1.5}},
        {"", "", "", {-2, 0, 0, 0}},
        {"-", ".", ".", {-2, 0, 0, 0.5}},
    };
    for (const auto& sCase : aCases) {
        SCOPED_TRACE(sCase.pCoord1);
        Open(cForm);
        Edit(cForm, "editOriginCoord1")->setText(sCase.pCoord1);
        Edit(cForm, "editOriginCoord2")->setText(sCase.pCoord2);
        Edit(cForm, "editPlotBStep")->setText(sCase.pStep);
        cForm.findChild<QPushButton*>("btnApply")->click();
        EXPECT_EQ(cForm.Settings().iOrientation, sCase.sExpected.iOrientation);
        EXPECT_EQ(cForm.Settings().dOriginCoord1, sCase.sExpected.dOriginCoord1);
        EXPECT_EQ(cForm.Settings().dOriginCoord2, sCase.sExpected.dOriginCoord2);
        EXPECT_EQ(cForm.Settings().dPlotBStep, sCase.sExpected.dPlotBStep);
    }

    // Cancel keeps the record.
    Open(cForm);
    RadioItem(cForm, "Positive Z")->click();
    Edit(cForm, "editPlotBStep")->setText("9");
    cForm.findChild<QPushButton*>("btnCancel")->click();
    EXPECT_FALSE(cForm.isVisible());
    EXPECT_EQ(cForm.Settings().iOrientation, -2);
    EXPECT_EQ(cForm.Settings().dPlotBStep, 0.5);

    // The step takes no sign.
    Open(cForm);
    Edit(cForm, "editPlotBStep")->clear();
    QTest::keyClicks(Edit(cForm, "editPlotBStep"), "-12345.6789");
    EXPECT_EQ(Edit(cForm, "editPlotBStep")->text(), "1234.678");
    cForm.reject();
}

TEST(BAxisSettingsFrmTest, IgnoredOrUnknownOrientationClearsTheCentreline) {
    const struct {
        int iOrientation;
        bool bBox;
    } aCases[] = {{0, false}, {7, true}, {-4, true}};
    for (const auto& sCase : aCases) {
        SCOPED_TRACE(sCase.iOrientation);
        TFakePlatform cPlatform;
        TBAxisSettingsFrm cForm;
        cForm.SetSettings({sCase.iOrientation, 4, 5, 6});
        Open(cForm);
        ASSERT_EQ(cPlatform.cBoxes.size(), sCase.bBox ? 1u : 0u);
        if (sCase.bBox) {
            EXPECT_EQ(cPlatform.cBoxes[0].eKind, EMsgKind::Error);
            EXPECT_EQ(cPlatform.cBoxes[0].sText, "Unknown B-Axis orientation ignored");
        }
        EXPECT_TRUE(RadioItem(cForm, "Ignore B-axis")->isChecked());
        EXPECT_FALSE(cForm.findChild<QGroupBox*>("grpOrigin")->isEnabled());
        EXPECT_EQ(cForm.Settings().iOrientation, 0);
        EXPECT_EQ(cForm.Settings().dOriginCoord1, 0);
        EXPECT_EQ(cForm.Settings().dOriginCoord2, 0);
        EXPECT_EQ(Edit(cForm, "editOriginCoord1")->text(), "0.000");
        EXPECT_EQ(cForm.Settings().dPlotBStep, 6);
        cForm.reject();
    }
}

// ---- The main window's commands ----

TEST(PlotDialogsMenuTest, MainWindowOpensTheDialogsModallyAndOwnsThePlotWindow) {
    TFakePlatform cPlatform;
    TMainForm cMainForm;
    ASSERT_NE(cMainForm.GLVyra(), nullptr);
    EXPECT_FALSE(cMainForm.GLVyra()->isVisible());
    const struct {
        const char* pCaption;
        QDialog* pDialog;
    } aCases[] = {{"&Edit stock ...", cMainForm.StockEditForm()},
                  {"&B-axis settings ...", cMainForm.BAxisSettingsFrm()}};
    for (const auto& sCase : aCases) {
        SCOPED_TRACE(sCase.pCaption);
        QAction* pAction = nullptr;
        for (QAction* pEach : cMainForm.findChildren<QAction*>())
            if (pEach->text() == QLatin1String(sCase.pCaption))
                pAction = pEach;
        ASSERT_NE(pAction, nullptr);
        EXPECT_TRUE(pAction->isEnabled());
        QWidget* pModal = nullptr;
        QTimer::singleShot(0, [&] {
            pModal = QApplication::activeModalWidget();
            if (pModal)
                static_cast<QDialog*>(pModal)->reject();
        });
        pAction->trigger();
        EXPECT_EQ(pModal, sCase.pDialog);
    }
}
