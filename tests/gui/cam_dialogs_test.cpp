// The tool change and header dialogs: their controls, captions, hints and input filters, and
// the flow of Apply, Cancel and the close box through real modal windows.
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

void Type(QWidget& cDialog, const char* pName, const char* pText) {
    Edit(cDialog, pName)->clear();
    QTest::keyClicks(Edit(cDialog, pName), pText);
}

void Click(QWidget& cDialog, const char* pName) {
    auto* pButton = cDialog.findChild<QPushButton*>(pName);
    ASSERT_NE(pButton, nullptr) << pName;
    pButton->click();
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

} // namespace
