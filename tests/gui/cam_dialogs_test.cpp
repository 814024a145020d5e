// The entity and header dialogs: their controls, captions, hints and input filters, and the
// flow of Apply, Cancel and the close box through real modal windows.
#include "app/main_form.h"
#include "cam/manual_code_form.h"
#include "cam/milled_hole_form.h"
#include "cam/pocket_form.h"
#include "cam/set_speed_feed_form.h"
#include "cam/tool_change_form.h"
#include "dialog_test_support.h"
#include "engine_run_support.h"
#include "fake_platform.h"
#include "generators/gen_header_form.h"
#include "gui_test_support.h"
#include "scratch_folder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace {

QString Text(QWidget& cDialog, const char* pName) {
    QLineEdit* pEdit = Edit(cDialog, pName);
    return pEdit ? pEdit->text() : QString();
}

// Each box named first shows the text after it.
void ExpectBoxTexts(QWidget& cDialog,
                    std::initializer_list<std::pair<const char*, const char*>> cBoxes) {
    for (const auto& [pBox, pText] : cBoxes)
        EXPECT_EQ(Text(cDialog, pBox), pText) << pBox;
}

// Each box named first, typed into with the text after it, shows the third text.
void ExpectTypedTexts(QWidget& cDialog, std::initializer_list<std::array<const char*, 3>> cCases) {
    for (const auto& [pBox, pTyped, pShown] : cCases) {
        SCOPED_TRACE(pBox);
        Type(cDialog, pBox, pTyped);
        EXPECT_EQ(Text(cDialog, pBox), pShown);
    }
}

// The checked item's text of the radio group named pName, empty for none.
QString CheckedItem(QWidget& cDialog, const char* pName) {
    auto* pGroup = cDialog.findChild<QGroupBox*>(pName);
    EXPECT_NE(pGroup, nullptr) << pName;
    for (const QRadioButton* pItem : pGroup->findChildren<QRadioButton*>())
        if (pItem->isChecked())
            return pItem->text();
    return {};
}

// Runs the steps one after another while the dialog is shown modally, each when the window
// has been shown again.
void WhileShown(QDialog& cDialog, std::vector<std::function<void()>> cSteps) {
    auto* pTimer = new QTimer(&cDialog);
    auto pNext = std::make_shared<std::size_t>(0);
    QObject::connect(pTimer, &QTimer::timeout, &cDialog, [=, &cDialog] {
        if (!cDialog.isVisible() || *pNext >= cSteps.size())
            return;
        cSteps[(*pNext)++]();
        if (*pNext >= cSteps.size())
            pTimer->stop();
    });
    pTimer->start(10);
}

// ---- Tool change ----

TEST(ToolChangeFrmTest, ShowsTheEntityInItsControls) {
    TFakePlatform cPlatform;
    TToolChangeFrm cForm;
    EXPECT_EQ(cForm.windowTitle(), "Tool Details");
    const QStringList cTexts = Texts(cForm);
    for (const char* pText : {"Descriptive lable",
                              "Tool slot number",
                              "Diameter",
                              "Cut length *",
                              "Tip Angle*",
                              "* optional inputs",
                              "Tool Type",
                              "Endmill",
                              "Slot drill",
                              "Ball-nosed slot drill",
                              "Centre drill",
                              "Drill",
                              "None",
                              "Left",
                              "Right",
                              "Register",
                              "Apply",
                              "Feedrate for move to safe Z",
                              "Safe Z",
                              "Cancel",
                              "Preview"})
        EXPECT_TRUE(cTexts.contains(QLatin1String(pText))) << pText;

    ExpectBoxTexts(cForm, {{"editLable", "Untitled"},
                           {"editToolNumber", "0"},
                           {"editDiameter", "10.000"},
                           {"editCutLength", "20.000"},
                           {"editTipAngle", "180.000"},
                           {"editFeed", "2000"},
                           {"editZSafe", "300.000"}});
    EXPECT_EQ(CheckedItem(cForm, "rgrpToolType"), "Slot drill");
    EXPECT_EQ(CheckedItem(cForm, "rgrpDiameterCompens"), "None");

    // A stored tool type that matches no item shows none selected.
    TCAMToolChange cStored;
    cStored.sToolType = "Reamer";
    cStored.iDiamComp = TCAMToolChange::kCompRight;
    TMemoryStream cRecord;
    cStored.WriteToStream(cRecord);
    EXPECT_TRUE(cForm.Protocol().LoadFromRecord(cRecord));
    EXPECT_EQ(CheckedItem(cForm, "rgrpToolType"), "");
    EXPECT_EQ(CheckedItem(cForm, "rgrpDiameterCompens"), "Right");
}

TEST(ToolChangeFrmTest, BoxesFollowTheirInputRules) {
    TFakePlatform cPlatform;
    TToolChangeFrm cForm;
    ExpectTypedTexts(cForm, {
                                {"editFeed", "12a5", "125"},
                                {"editToolNumber", "123", "12"},
                                {"editDiamCompensReg", "1234", "123"},
                                {"editDiameter", "-6.5", "6.5"},
                                {"editTipAngle", "118.12345", "118.123"},
                                {"editZSafe", "-50.25", "-50.25"},
                            });
    EXPECT_GT(cPlatform.iBeeps, 0);
}

TEST(ToolChangeFrmTest, ApplyStoresTheControlsInTheRecord) {
    TFakePlatform cPlatform;
    TToolChangeFrm cForm;
    WhileShown(
        cForm, {[&] {
            Type(cForm, "editLable", "Drill 6");
            Type(cForm, "editToolNumber", "4");
            Type(cForm, "editDiameter", "6");
            cForm.findChild<QGroupBox*>("rgrpToolType")->findChildren<QRadioButton*>()[4]->click();
            cForm.findChild<QCheckBox*>("chkbxLengthCompens")->click();
            Type(cForm, "editLengthCompensReg", "4");
            Click(cForm, "btnApply");
        }});
    TMemoryStream cRecord;
    std::string sName;
    EXPECT_TRUE(cForm.Protocol().ShowNew(cRecord, sName));
    EXPECT_EQ(sName, "Drill 6");
    EXPECT_FALSE(cForm.isVisible());
    EXPECT_EQ(cForm.ToolNumber(), 4);
    EXPECT_EQ(cForm.ToolDiameter(), 6.0);
    cRecord.Seek(0);
    TCAMToolChange cRead;
    EXPECT_TRUE(cRead.ReadFromStream(cRecord));
    EXPECT_EQ(cRead.sToolType, "Drill");
    EXPECT_TRUE(cRead.bLengthCompOn);
    EXPECT_EQ(cRead.iLengthCompRegister, 4);
    EXPECT_TRUE(cPlatform.cBoxes.empty());
}

// The close box asks; Cancel shows the dialog again with what was typed; a box that does not
// convert is named and keeps the dialog open; Cancel leaves the record.
TEST(ToolChangeFrmTest, TheCloseBoxAsksAndABadTextKeepsTheDialogOpen) {
    TFakePlatform cPlatform;
    cPlatform.cAnswers = {EMsgAnswer::Cancel};
    TToolChangeFrm cForm;
    WhileShown(cForm, {[&] {
                           Type(cForm, "editToolNumber", "7");
                           cForm.close();
                       },
                       [&] {
                           EXPECT_EQ(Text(cForm, "editToolNumber"), "7");
                           Edit(cForm, "editFeed")->clear();
                           Click(cForm, "btnApply");
                       },
                       [&] {
                           EXPECT_TRUE(cForm.isVisible());
                           Click(cForm, "btnCancel");
                       }});
    TMemoryStream cRecord("before");
    std::string sName = "none";
    EXPECT_FALSE(cForm.Protocol().ShowNew(cRecord, sName));
    EXPECT_EQ(cRecord.Text(), "before");
    EXPECT_EQ(sName, "none");
    EXPECT_EQ(cPlatform.Texts(), (std::vector<std::string>{"Yes to apply, No to discard",
                                                           "'' is not a valid integer value"}));
    EXPECT_EQ(cPlatform.cBoxes[0].sTitle, "Tool Details");
}

// ---- Header ----

TEST(GenHeaderFrmTest, ShowsTheSettingsWithTheirHints) {
    TFakePlatform cPlatform;
    TGenHeaderFrm cForm;
    EXPECT_EQ(cForm.windowTitle(), "Generate Header");
    const QStringList cTexts = Texts(cForm);
    for (const char* pText :
         {"Program number", "Program description", "Tool no. to load (0 for none)",
          "Spindle speed (rpm)", "Feed rate (mm/min)", "Safe traverse Z", "Countouring plane", "XY",
          "YZ", "ZX", "Starting point coordinates", "Apply", "Cancel"})
        EXPECT_TRUE(cTexts.contains(QLatin1String(pText))) << pText;
    ExpectBoxTexts(cForm, {{"editProgNo", "100000"},
                           {"editDescription", "UNNAMED"},
                           {"editTool", "0"},
                           {"editSpindleSpeed", "1000"},
                           {"editFeedRate", "300"},
                           {"editZSafe", "300"},
                           {"editB", "0"}});
    EXPECT_EQ(CheckedItem(cForm, "rgrpContouringPlane"), "XY");
    EXPECT_EQ(Edit(cForm, "editProgNo")->toolTip(), "6 to 8 digits");
    EXPECT_EQ(Edit(cForm, "editZSafe")->statusTip(),
              "Z at which rapid movements can be made without danger of collitions with the job "
              "or fixturing");

    Type(cForm, "editProgNo", "123456789");
    EXPECT_EQ(Text(cForm, "editProgNo"), "12345678");
    Type(cForm, "editX", "-12345.6789");
    EXPECT_EQ(Text(cForm, "editX"), "-1234.678");
    // The safe Z and tool number are read from the boxes when asked, applied or not.
    Type(cForm, "editZSafe", "45.5");
    Type(cForm, "editTool", "12");
    EXPECT_EQ(cForm.SafeZ(), 45.5);
    EXPECT_EQ(cForm.ToolNumber(), 12);
}

TEST(GenHeaderFrmTest, ApplyEmitsTheHeaderUnlessANumberDoesNotConvert) {
    TEngineRig cRig(kMeldas);
    TGenHeaderFrm cForm;
    cForm.SetEngine(&cRig.cEngine);
    WhileShown(cForm, {[&] {
                           Type(cForm, "editZ", "-");
                           Click(cForm, "btnApply");
                       },
                       [&] {
                           EXPECT_TRUE(cForm.isVisible());
                           EXPECT_EQ(cRig.TakeOutput(), "");
                           Type(cForm, "editZ", "0");
                           Type(cForm, "editDescription", "BRACKET");
                           Click(cForm, "btnApply");
                       }});
    cForm.exec();
    EXPECT_TRUE(cForm.Applied());
    EXPECT_EQ(cForm.Description(), "BRACKET");
    EXPECT_EQ(
        cRig.cPlatform.Texts(),
        std::vector<std::string>{"Starting point Z: '-' is not a valid floating point value"});
    EXPECT_EQ(cRig.TakeOutput().substr(0, 20), "O100000 (BRACKET)\r\nG");
}

TEST(GenHeaderFrmTest, TheEntityManagersRecord) {
    TFakePlatform cPlatform;
    TGenHeaderFrm cForm;
    SetUpStruct sSetUp;
    sSetUp.sDescription = "FROM LIST";
    sSetUp.iPlane = 1;
    sSetUp.dSafeZ = 120.5;
    TMemoryStream cRecord;
    WriteHeaderRecord(cRecord, sSetUp);
    EXPECT_TRUE(cForm.LoadFromRecord(cRecord));
    EXPECT_EQ(Text(cForm, "editDescription"), "FROM LIST");
    EXPECT_EQ(CheckedItem(cForm, "rgrpContouringPlane"), "YZ");
    EXPECT_EQ(cForm.SafeZ(), 120.5);

    TMemoryStream cWritten;
    cForm.SetRecordStream(&cWritten);
    WhileShown(cForm, {[&] { Click(cForm, "btnApply"); }});
    cForm.exec();
    EXPECT_EQ(cWritten.Text(), cRecord.Text());
    // Closed, the dialog no longer writes into the stream.
    WhileShown(cForm, {[&] { Click(cForm, "btnApply"); }});
    cForm.exec();
    EXPECT_EQ(cWritten.Text(), cRecord.Text());
}

// ---- Speed and feed ----

TEST(SetSpeedFeedFrmTest, ShowsTheTableNamesAndTheRecommendedValuesAsTheyChange) {
    TFakePlatform cPlatform;
    TSetSpeedFeedFrm cForm;
    EXPECT_EQ(cForm.windowTitle(), "Recommended Spindle Speed and Feed Rate");
    const QStringList cTexts = Texts(cForm);
    for (const char* pText : {"Descriptive lable",
                              "Diameter",
                              "Number of cutting edges",
                              "Tool Material",
                              "High speed steel",
                              "Tungsten carbide",
                              "Tool Type",
                              "Endmill",
                              "Ball-nosed slot drill",
                              "Drill",
                              "Job Material",
                              "Aluminium",
                              "Free machining steel",
                              "Tool steel",
                              "Cast iron",
                              "Bronze",
                              "Stainless steel",
                              "Maximum spindle speed",
                              "Speed factor",
                              "Feed factor",
                              "Recommended values",
                              "Spindle Speed [rpm]",
                              "Feed Rate [mm/min]",
                              "Apply",
                              "Cancel",
                              "Preview"})
        EXPECT_TRUE(cTexts.contains(QLatin1String(pText))) << pText;
    EXPECT_FALSE(cForm.findChild<QGroupBox*>("grpRecommended")->isEnabled());
    ExpectBoxTexts(cForm, {{"editLable", "Untitled"},
                           {"editDiameter", "10.000"},
                           {"editNCutEdges", "3"},
                           {"editMaxSpindleSpeed", "6000"},
                           {"editSpeed", "600"},
                           {"editFeed", "270"}});
    EXPECT_EQ(CheckedItem(cForm, "rgrpJobMaterial"), "Free machining steel");

    // Tungsten carbide on bronze, 6 mm, limited to 3000 without a box.
    Type(cForm, "editDiameter", "6");
    Type(cForm, "editMaxSpindleSpeed", "3000");
    RadioItem(cForm, "Tungsten carbide")->click();
    RadioItem(cForm, "Bronze")->click();
    ExpectBoxTexts(cForm, {{"editSpeed", "3000"}, {"editFeed", "1300"}});
    Type(cForm, "editFeedFactor", "1.5");
    Type(cForm, "editSpeedFactor", "0.9");
    ExpectBoxTexts(cForm, {{"editSpeed", "2700"}, {"editFeed", "1950"}});
    // The up-down control steps the edges: 4 x 0.15 x 3000 = 1800, x 1.5.
    cForm.findChild<QAbstractButton*>("btnEdgesUp")->click();
    ExpectBoxTexts(cForm, {{"editNCutEdges", "4"}, {"editFeed", "2700"}});
    EXPECT_TRUE(cPlatform.cBoxes.empty());

    // A failing check empties both values silently; "Preview" shows its box.
    RadioItem(cForm, "Drill")->click();
    ExpectBoxTexts(cForm, {{"editSpeed", ""}, {"editFeed", ""}});
    EXPECT_TRUE(cPlatform.cBoxes.empty());
    Click(cForm, "btnPreview");
    EXPECT_EQ(cPlatform.Texts(),
              std::vector<std::string>{"TCAMMillSpeedFeed Settings check: Illegal tool type"});

    Type(cForm, "editMaxSpindleSpeed", "123456");
    EXPECT_EQ(Text(cForm, "editMaxSpindleSpeed"), "12345");
    Type(cForm, "editNCutEdges", "-2.5");
    EXPECT_EQ(Text(cForm, "editNCutEdges"), "2.5");
}

TEST(SetSpeedFeedFrmTest, ApplyStoresTheEntityInTheRecord) {
    TFakePlatform cPlatform;
    TSetSpeedFeedFrm cForm;
    WhileShown(cForm, {[&] {
                   Type(cForm, "editLable", "Roughing");
                   RadioItem(cForm, "Slot drill")->click();
                   RadioItem(cForm, "Aluminium")->click();
                   Click(cForm, "btnApply");
               }});
    TMemoryStream cRecord;
    std::string sName;
    EXPECT_TRUE(cForm.Protocol().ShowNew(cRecord, sName));
    EXPECT_EQ(sName, "Roughing");
    cRecord.Seek(0);
    TCAMMillSpeedFeed cRead;
    EXPECT_TRUE(cRead.ReadFromStream(cRecord));
    EXPECT_EQ(cRead.iToolType, TCAMMillSpeedFeed::kSlotDrill);
    EXPECT_EQ(cRead.cJobMaterials.CurrentText(), "Aluminium");
    EXPECT_TRUE(cPlatform.cBoxes.empty());
}

// The main window's calculator: "OK" and "Check" instead of "Apply", "Cancel" and the label;
// what was typed there is not kept.
TEST(SetSpeedFeedFrmTest, TheMainWindowsCalculatorStoresNothing) {
    TFakePlatform cPlatform;
    TMainForm cMain;
    TSetSpeedFeedFrm& cForm = *cMain.SetSpeedFeedFrm();
    QAction* pCommand = FindAction(cMain, "Milling feed and &speed calculator");
    ASSERT_NE(pCommand, nullptr);
    EXPECT_TRUE(pCommand->isEnabled());
    bool bShown = false;
    WhileShown(cForm, {[&] {
                   bShown = true;
                   EXPECT_TRUE(cForm.findChild<QPushButton*>("btnOK")->isVisible());
                   EXPECT_EQ(cForm.findChild<QPushButton*>("btnPreview")->text(), "Check");
                   for (const char* pHidden : {"btnApply", "btnCancel"})
                       EXPECT_FALSE(cForm.findChild<QPushButton*>(pHidden)->isVisible());
                   EXPECT_FALSE(Edit(cForm, "editLable")->isVisible());
                   Type(cForm, "editDiameter", "100");
                   RadioItem(cForm, "Cast iron")->click();
                   Click(cForm, "btnPreview");
                   ExpectBoxTexts(cForm, {{"editSpeed", "47"}, {"editFeed", "25"}});
                   Click(cForm, "btnOK");
               }});
    pCommand->trigger();
    EXPECT_TRUE(bShown);
    EXPECT_FALSE(cForm.isVisible());
    EXPECT_TRUE(cPlatform.cBoxes.empty());
    EXPECT_EQ(cForm.Protocol().Entity().dDiameter, 10.0);
    ExpectBoxTexts(cForm, {{"editDiameter", "10.000"}, {"editSpeed", "600"}});
    EXPECT_FALSE(cForm.findChild<QPushButton*>("btnOK")->isVisibleTo(&cForm));
    EXPECT_TRUE(cForm.findChild<QPushButton*>("btnApply")->isVisibleTo(&cForm));
    EXPECT_EQ(cForm.findChild<QPushButton*>("btnPreview")->text(), "Preview");
}

// ---- Pocket ----

TEST(PocketFrmTest, ShowsThePocketAndFiltersItsBoxes) {
    TFakePlatform cPlatform;
    TPocketFrm cForm;
    EXPECT_EQ(cForm.windowTitle(), "Edit Pocket");
    ExpectBoxTexts(cForm, {{"editLable", "Untitled"},
                           {"editCorner1X", "0.000"},
                           {"editCutterDiameter", "0.000"},
                           {"editTool", "0"},
                           {"editCutFeed", "0"}});
    EXPECT_TRUE(cForm.findChild<QCheckBox*>("chkbxClimbMilling")->isChecked());
    auto* pPreview = cForm.findChild<QPushButton*>("btnPreview");
    ASSERT_NE(pPreview, nullptr);
    EXPECT_EQ(pPreview->text(), "Preview ...");
    EXPECT_FALSE(pPreview->isEnabled());
    ExpectTypedTexts(cForm, {
                                {"editCornerRadius", "-2.5", "2.5"},
                                {"editCorner1X", "-12.5", "-12.5"},
                                {"editCutFeed", "4x00", "400"},
                                {"editSpindleSpeed", "12345", "1234"},
                                {"editTool", "123", "12"},
                                {"editStepOver", "12345.6789", "1234.678"},
                                {"editZTravers", "-9999.9999", "-9999.999"},
                            });
}

// Apply with the boxes of a new pocket fails its check and stays open; with a pocket typed in
// it stores the record.
TEST(PocketFrmTest, ApplyChecksThenStoresThePocket) {
    TFakePlatform cPlatform;
    TPocketFrm cForm;
    WhileShown(cForm, {[&] { Click(cForm, "btnApply"); },
                       [&] {
                           EXPECT_TRUE(cForm.isVisible());
                           const std::pair<const char*, const char*> aBoxes[] = {
                               {"editLable", "Slot"},           {"editCorner2X", "40"},
                               {"editCorner2Y", "30"},          {"editCorner2Z", "-7"},
                               {"editCornerRadius", "6"},       {"editStepDown", "3"},
                               {"editStepOver", "4"},           {"editRampDownAngle", "90"},
                               {"editFinalCutStepover", "0.5"}, {"editCutterDiameter", "10"},
                               {"editZTravers", "20"},          {"editTool", "2"},
                               {"editSpindleSpeed", "2000"},    {"editDownFeed", "100"},
                               {"editCutFeed", "400"}};
                           for (const auto& [pBox, pText] : aBoxes)
                               Type(cForm, pBox, pText);
                           cForm.findChild<QCheckBox*>("chkbxClimbMilling")->click();
                           cPlatform.Reset();
                           Click(cForm, "btnApply");
                       }});
    TMemoryStream cRecord;
    std::string sName;
    EXPECT_TRUE(cForm.Protocol().ShowNew(cRecord, sName));
    EXPECT_EQ(sName, "Slot");
    EXPECT_TRUE(cPlatform.cBoxes.empty());
    cRecord.Seek(0);
    TCAMPocket cRead;
    EXPECT_TRUE(cRead.ReadFromStream(cRecord));
    EXPECT_EQ(cRead.dX2, 40);
    EXPECT_EQ(cRead.dZ2, -7);
    EXPECT_EQ(cRead.dLastCutStepOver, 0.5);
    EXPECT_FALSE(cRead.bClimbMilling);
    EXPECT_EQ(cRead.iToolNumber, 2);
    EXPECT_EQ(cRead.iAcrossFeed, 400);
    int iErrors = 0;
    int iWarnings = 0;
    EXPECT_TRUE(cRead.CheckSettings(iErrors, iWarnings, false));
}

// ---- Milled hole ----

QString LabelText(QWidget& cDialog, const char* pName) {
    auto* pLabel = cDialog.findChild<QLabel*>(pName);
    EXPECT_NE(pLabel, nullptr) << pName;
    return pLabel ? pLabel->text() : QString();
}

TEST(MilledHoleFrmTest, ShowsTheHoleAndRelabelsTheStartPointByShape) {
    TFakePlatform cPlatform;
    TMilledHoleFrm cForm;
    EXPECT_EQ(cForm.windowTitle(), "Edit Milled Hole");
    const QStringList cTexts = Texts(cForm);
    for (const char* pText :
         {"Descriptive lable", "Shape", "Round", "Rectangular", "Start Point", "Top of material",
          "Bottom of hole", "Spindle Speed", "Feedrate down", "Feedrate across", "Climb milling",
          "Side step (>0 if precut)", "Down step", "Diameter", "Tool slot no", "Traverse Z",
          "Apply", "Cancel", "Preview"})
        EXPECT_TRUE(cTexts.contains(QLatin1String(pText))) << pText;
    ExpectBoxTexts(cForm, {{"editLable", "Untitled"},
                           {"editX1", "0.000"},
                           {"editY1", "0.000"},
                           {"editX2", "20.000"},
                           {"editZ1", "0.000"},
                           {"editZ2", "-1.000"},
                           {"editSideStep", "0.000"},
                           {"editStepDown", "1.000"},
                           {"editToolDiameter", "10.000"},
                           {"editToolNo", "0"},
                           {"editZTravers", "300.000"},
                           {"editSpindleSpeed", "4000"},
                           {"editFeedDown", "500"},
                           {"editFeedAcross", "1000"}});
    for (const char* pName : {"editZTravers", "editToolDiameter", "editToolNo"})
        EXPECT_FALSE(Edit(cForm, pName)->isEnabled()) << pName;
    EXPECT_EQ(CheckedItem(cForm, "rgrpShape"), "Round");
    EXPECT_TRUE(cForm.findChild<QCheckBox*>("chkbxClimbMilling")->isChecked());

    // Round: centre and diameter, no Y2, and a diameter takes no sign.
    const auto ExpectLabels = [&](const char* pX1, const char* pY1, const char* pX2) {
        EXPECT_EQ(LabelText(cForm, "lblX1"), pX1);
        EXPECT_EQ(LabelText(cForm, "lblY1"), pY1);
        EXPECT_EQ(LabelText(cForm, "lblX2"), pX2);
    };
    ExpectLabels("XC", "YC", "Diam");
    EXPECT_TRUE(Edit(cForm, "editY2")->isHidden());
    EXPECT_TRUE(cForm.findChild<QLabel*>("lblY2")->isHidden());
    Type(cForm, "editX2", "-5");
    EXPECT_EQ(Text(cForm, "editX2"), "5");

    // Rectangular: two corners, the second one's values from the entity, signs allowed.
    RadioItem(cForm, "Rectangular")->click();
    ExpectLabels("X1", "Y1", "X2");
    EXPECT_EQ(LabelText(cForm, "lblY2"), "Y2");
    EXPECT_FALSE(Edit(cForm, "editY2")->isHidden());
    ExpectBoxTexts(cForm, {{"editX2", "10.000"}, {"editY2", "10.000"}});
    ExpectTypedTexts(cForm, {
                                {"editX2", "-5", "-5"},
                                {"editY2", "-12345.6789", "-1234.678"},
                                {"editZ1", "-2.5", "-2.5"},
                                {"editSideStep", "-1", "1"},
                                {"editFeedAcross", "123456", "12345"},
                                {"editSpindleSpeed", "12a", "12"},
                            });
    EXPECT_GT(cPlatform.iBeeps, 0);
    RadioItem(cForm, "Round")->click();
    ExpectLabels("XC", "YC", "Diam");
    EXPECT_EQ(Text(cForm, "editX2"), "20.000");
}

// The manager's tool and safe Z in the disabled boxes; a hole the check refuses keeps the
// dialog open with its box; once it fits, the record holds it with the manager's values and
// an empty box's default, and generates code that reports nothing.
TEST(MilledHoleFrmTest, ApplyStoresTheHoleWithTheManagersToolAndItGenerates) {
    TEngineRig cRig(kMeldas);
    TMilledHoleFrm cForm;
    SManagerValues sValues;
    sValues.dSafeZ = 100;
    sValues.dToolDiameter = 6;
    sValues.iToolNumber = 2;
    cForm.Protocol().SetManagerValues(sValues);
    WhileShown(cForm,
               {[&] {
                    ExpectBoxTexts(cForm, {{"editZTravers", "100.000"},
                                           {"editToolDiameter", "6.000"},
                                           {"editToolNo", "2"}});
                    RadioItem(cForm, "Rectangular")->click();
                    Type(cForm, "editLable", "Slot");
                    Type(cForm, "editX2", "5");
                    Type(cForm, "editY2", "20");
                    Type(cForm, "editZ2", "-2");
                    Edit(cForm, "editSideStep")->setText("."); // beyond the filter: no number
                    Click(cForm, "btnApply");
                },
                [&] {
                    EXPECT_TRUE(cForm.isVisible());
                    Type(cForm, "editX2", "30");
                    Click(cForm, "btnApply");
                }});
    TMemoryStream cRecord;
    std::string sName;
    ASSERT_TRUE(cForm.Protocol().ShowNew(cRecord, sName));
    EXPECT_EQ(sName, "Slot");
    EXPECT_EQ(cRig.cPlatform.Texts(),
              std::vector<std::string>{
                  "TCAMHoleMilled Settings check: hole width < cutter diameter & sidestep"});
    TCAMHoleMilled cRead;
    cRecord.Seek(0);
    ASSERT_TRUE(cRead.ReadFromStream(cRecord));
    EXPECT_FALSE(cRead.bRound);
    EXPECT_EQ(cRead.dX2, 30);
    EXPECT_EQ(cRead.dHoleDiameter, 30);
    EXPECT_EQ(cRead.dY2, 20);
    EXPECT_EQ(cRead.dZ2, -2);
    EXPECT_EQ(cRead.dSideStep, 1.0);
    EXPECT_EQ(cRead.dCutterDiameter, 6);
    EXPECT_EQ(cRead.dZTraverse, 100);
    EXPECT_EQ(cRead.iToolNumber, 2);

    cRig.cPlatform.Reset();
    Prepare(cRig);
    int iLine = 0;
    int iErrors = 0;
    EXPECT_TRUE(cForm.Protocol().GenerateFromRecord(cRecord, cRig.cEngine, iLine, iErrors));
    // The step out from the roughing outline, 4 in, to the finishing one, 3 in.
    EXPECT_NE(cRig.TakeOutput().find("    X3. Y3. "), std::string::npos);
    EXPECT_EQ(iErrors, 0);
    EXPECT_TRUE(cRig.cPlatform.cBoxes.empty());
}

// ---- Manually entered code ----

TEST(NCManualCodeFrmTest, ShowsItsControlsTheRedNoteAndTheAddedCodeFollowsTheDownStep) {
    TFakePlatform cPlatform;
    TNCManualCodeFrm cForm;
    EXPECT_EQ(cForm.windowTitle(), "Manually Entered NC Code");
    EXPECT_EQ(cForm.minimumSize(), QSize(641, 442));
    const QString sNote =
        "NOTE: Tool changes in manually entered code cannot be detected by other CAM entities";
    const QStringList cTexts = Texts(cForm);
    for (const char* pText : {"Descriptive lable",
                              "Code",
                              "Import ...",
                              "Recommendations",
                              "Give X and Y for first line",
                              "Recent settings and Automatically Added Code",
                              "Step Down",
                              "Add down step",
                              "Down step",
                              "Z traverse",
                              "Z material",
                              "Z Last cut",
                              "Start Position",
                              "Add moves to start",
                              "X",
                              "Y",
                              "Tool Details",
                              "Diameter",
                              "Tool slot no",
                              "Machine Settings",
                              "Spindle speed",
                              "Feedrate across",
                              "Feedrate down",
                              "Apply",
                              "Cancel",
                              "Preview"})
        EXPECT_TRUE(cTexts.contains(QLatin1String(pText))) << pText;
    auto* pNote = cForm.findChild<QLabel*>("lblNote");
    ASSERT_NE(pNote, nullptr);
    EXPECT_EQ(pNote->text(), sNote);
    EXPECT_EQ(pNote->palette().color(QPalette::WindowText), QColor(Qt::red));
    auto* pMemo = cForm.findChild<QPlainTextEdit*>("memoManCode");
    ASSERT_NE(pMemo, nullptr);
    EXPECT_TRUE(QFontInfo(pMemo->font()).fixedPitch());
    EXPECT_EQ(pMemo->toPlainText(), "");
    ExpectBoxTexts(cForm, {{"editLable", "Untitled"},
                           {"editStepDown", "1.000"},
                           {"editZTravers", "300.000"},
                           {"editZMaterial", "0.000"},
                           {"editZFinal", "0.000"},
                           {"editXStart", "0.000"},
                           {"editYStart", "0.000"},
                           {"editToolDiameter", "10.000"},
                           {"editToolNo", "0"},
                           {"editSpindleSpeed", "4000"},
                           {"editFeedAcross", "1000"},
                           {"editFeedDown", "500"}});

    auto* pDownStep = cForm.findChild<QCheckBox*>("chkbxAddDownStep");
    auto* pMovesToStart = cForm.findChild<QCheckBox*>("chkbxAddMovesToStart");
    const char* aStepBoxes[] = {"editXStart",    "editYStart", "editStepDown",
                                "editZMaterial", "editZFinal", "editFeedDown"};
    for (const bool bOn : {false, true, false}) {
        SCOPED_TRACE(bOn);
        EXPECT_EQ(pDownStep->isChecked(), bOn);
        EXPECT_EQ(pMovesToStart->isEnabled(), bOn);
        for (const char* pName : aStepBoxes)
            EXPECT_EQ(Edit(cForm, pName)->isEnabled(), bOn) << pName;
        for (const char* pName : {"editZTravers", "editToolDiameter", "editToolNo"})
            EXPECT_FALSE(Edit(cForm, pName)->isEnabled()) << pName;
        EXPECT_TRUE(Edit(cForm, "editSpindleSpeed")->isEnabled());
        EXPECT_TRUE(Edit(cForm, "editFeedAcross")->isEnabled());
        pDownStep->click();
    }

    ExpectTypedTexts(cForm, {
                                {"editSpindleSpeed", "12345", "1234"},
                                {"editFeedDown", "1x5", "15"},
                                {"editXStart", "-12.5", "-12.5"},
                                {"editStepDown", "-1.25", "1.25"},
                                {"editZFinal", "-10000", "-1000"},
                            });
    EXPECT_GT(cPlatform.iBeeps, 0);
}

// Imported lines are appended to those typed (blank ones left out); Apply stores them with the
// settings and the manager's values, and the code generated from the record is marked out in
// the message list.
TEST(NCManualCodeFrmTest, ImportAndApplyStoreTheLinesWithTheManagersTool) {
    TEngineRig cRig(kMeldas);
    TScratchFolder cFolder("manual_code_form");
    cFolder.WriteFile("block.nc", "G01 X10.\r\n\r\n   \r\nG01 Y5.\r\n");
    cRig.cPlatform.cDialogPaths = {cFolder.PathOf("block.nc")};
    TNCManualCodeFrm cForm;
    SManagerValues sValues;
    sValues.dSafeZ = 50;
    sValues.dToolDiameter = 8;
    sValues.iToolNumber = 3;
    cForm.Protocol().SetManagerValues(sValues);
    auto* pMemo = cForm.findChild<QPlainTextEdit*>("memoManCode");
    WhileShown(cForm, {[&] {
                   ExpectBoxTexts(cForm, {{"editZTravers", "50.000"},
                                          {"editToolDiameter", "8.000"},
                                          {"editToolNo", "3"}});
                   pMemo->setPlainText("G00 X0. Y0.");
                   Click(cForm, "btnImport");
                   EXPECT_EQ(pMemo->toPlainText(), "G00 X0. Y0.\nG01 X10.\nG01 Y5.");
                   cForm.findChild<QCheckBox*>("chkbxAddDownStep")->click();
                   Type(cForm, "editZFinal", "-2");
                   Edit(cForm, "editFeedAcross")->setText("-");
                   Type(cForm, "editLable", "Block");
                   Click(cForm, "btnApply");
               }});
    TMemoryStream cRecord;
    std::string sName;
    ASSERT_TRUE(cForm.Protocol().ShowNew(cRecord, sName));
    EXPECT_EQ(sName, "Block");
    ASSERT_EQ(cRig.cPlatform.cDialogs.size(), 1u);
    EXPECT_EQ(cRig.cPlatform.cDialogs[0].sTitle, "Select file");
    EXPECT_TRUE(cRig.cPlatform.cBoxes.empty());
    SCAMManualCode cRead;
    cRecord.Seek(0);
    ASSERT_TRUE(cRead.ReadFromStream(cRecord));
    ASSERT_EQ(cRead.cCodeLines.Count(), 3u);
    EXPECT_EQ(cRead.cCodeLines.Get(0), "G00 X0. Y0.");
    EXPECT_EQ(cRead.cCodeLines.Get(2), "G01 Y5.");
    EXPECT_TRUE(cRead.bAddDownStep);
    EXPECT_EQ(cRead.dFinalZ, -2);
    EXPECT_EQ(cRead.iAcrossFeed, 500);
    EXPECT_EQ(cRead.dZTraverse, 50);
    EXPECT_EQ(cRead.dCutterDiameter, 8);
    EXPECT_EQ(cRead.iToolNumber, 3);

    Prepare(cRig);
    int iLine = 0;
    int iErrors = 0;
    EXPECT_TRUE(cForm.Protocol().GenerateFromRecord(cRecord, cRig.cEngine, iLine, iErrors));
    const std::vector<std::string> cMessages = cRig.TakeMessages();
    ASSERT_EQ(cMessages.size(), 2u);
    EXPECT_NE(cMessages[0].find("Start of manually entered code"), std::string::npos);
    EXPECT_NE(cMessages[1].find("End of manually entered code"), std::string::npos);
    EXPECT_EQ(iErrors, 0);
}

} // namespace
