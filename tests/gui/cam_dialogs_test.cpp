// The entity and header dialogs: their controls, captions, hints and input filters, and the
// flow of Apply, Cancel and the close box through real modal windows.
#include "app/main_form.h"
#include "cam/pocket_form.h"
#include "cam/set_speed_feed_form.h"
#include "cam/tool_change_form.h"
#include "dialog_test_support.h"
#include "engine_test_rig.h"
#include "fake_platform.h"
#include "generators/gen_header_form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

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
    struct SCase {
        const char* pBox;
        const char* pTyped;
        const char* pShown;
    };
    const SCase aCases[] = {
        {"editFeed", "12a5", "125"},
        {"editToolNumber", "123", "12"},
        {"editDiamCompensReg", "1234", "123"},
        {"editDiameter", "-6.5", "6.5"},
        {"editTipAngle", "118.12345", "118.123"},
        {"editZSafe", "-50.25", "-50.25"},
    };
    for (const SCase& sCase : aCases) {
        SCOPED_TRACE(sCase.pBox);
        Type(cForm, sCase.pBox, sCase.pTyped);
        EXPECT_EQ(Text(cForm, sCase.pBox), sCase.pShown);
    }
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
    QAction* pCommand = nullptr;
    for (QAction* pAction : cMain.findChildren<QAction*>())
        if (pAction->text() == QLatin1String("Milling feed and &speed calculator"))
            pCommand = pAction;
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
    struct SCase {
        const char* pBox;
        const char* pTyped;
        const char* pShown;
    };
    const SCase aCases[] = {
        {"editCornerRadius", "-2.5", "2.5"},
        {"editCorner1X", "-12.5", "-12.5"},
        {"editCutFeed", "4x00", "400"},
        {"editSpindleSpeed", "12345", "1234"},
        {"editTool", "123", "12"},
        {"editStepOver", "12345.6789", "1234.678"},
        {"editZTravers", "-9999.9999", "-9999.999"},
    };
    for (const SCase& sCase : aCases) {
        SCOPED_TRACE(sCase.pBox);
        Type(cForm, sCase.pBox, sCase.pTyped);
        EXPECT_EQ(Text(cForm, sCase.pBox), sCase.pShown);
    }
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

} // namespace
