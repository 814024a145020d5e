// The engrave dialog: its line list edited through the number box, the up-down control and the
// line buttons; the entity modes with the label and without the file commands; and the main
// window's command, previewed into the plot window, applied, and the program checked clean.
#include "generators/engrave_form.h"

#include "app/check_form.h"
#include "app/main_form.h"
#include "app/program_editor.h"
#include "cam/entity_manager_form.h"
#include "dialog_test_support.h"
#include "engine_test_rig.h"
#include "fake_platform.h"
#include "generators/gen_header_form.h"
#include "plot/gl_vyra.h"
#include "plot_test_support.h"

#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

void Arrow(QWidget& cForm, const char* pName) {
    auto* pButton = cForm.findChild<QToolButton*>(pName);
    ASSERT_NE(pButton, nullptr) << pName;
    pButton->click();
}

QWidget* Child(QWidget& cForm, const char* pName) {
    auto* pWidget = cForm.findChild<QWidget*>(pName);
    EXPECT_NE(pWidget, nullptr) << pName;
    return pWidget;
}

TEST(EngraveFrmTest, LinesAreEditedOneAtATimeThroughTheNumberBox) {
    TFakePlatform cPlatform;
    TEngraveFrm cForm(nullptr);
    EXPECT_EQ(cForm.windowTitle(), "Varnet Engraver - Untitled");
    const QStringList cTexts = Texts(cForm);
    for (const char* pText : {"Add A New Line",
                              "Details of Line",
                              "Delete Line",
                              "Swop with Previous",
                              "Swop with Next",
                              "Reference Point",
                              "Justification",
                              "Left",
                              "Right",
                              "Centred",
                              "Angle",
                              "Text size",
                              "NC Machine Settings",
                              "Cutting Z",
                              "Traverse Z",
                              "Spindle Speed",
                              "Tool number",
                              "Cancel",
                              "Preview",
                              "Apply"})
        EXPECT_TRUE(cTexts.contains(QString::fromLatin1(pText))) << pText;
    EXPECT_FALSE(Child(cForm, "grpbxDetails")->isEnabled());
    EXPECT_EQ(Edit(cForm, "editSize")->text(), "10.000");
    EXPECT_EQ(Edit(cForm, "editLineDetailsNumber")->text(), "0");

    Click(cForm, "bntAddLine");
    EXPECT_TRUE(Child(cForm, "grpbxDetails")->isEnabled());
    Type(cForm, "editLineText", "Varnet");
    Type(cForm, "editAngle", "9x0"); // the box refuses the letter
    EXPECT_EQ(Edit(cForm, "editAngle")->text(), "90");
    Click(cForm, "bntAddLine");
    // The second line stands a line spacing to the +X side of the first, written at 90 degrees.
    EXPECT_EQ(Edit(cForm, "editLineDetailsNumber")->text(), "2");
    EXPECT_EQ(Edit(cForm, "editXRef")->text(), "12.000");
    EXPECT_EQ(Edit(cForm, "editLineText")->text(), "");
    Type(cForm, "editLineText", "2026");
    Arrow(cForm, "UpDown1Down");
    EXPECT_EQ(Edit(cForm, "editLineText")->text(), "Varnet");
    Click(cForm, "btnSwopNext");
    EXPECT_EQ(Edit(cForm, "editLineDetailsNumber")->text(), "2");
    EXPECT_EQ(cForm.Engraving().Line(1).Text, "2026");
    EXPECT_EQ(cForm.Engraving().Line(2).Text, "Varnet");
    EXPECT_EQ(cForm.Engraving().Line(2).Angle, 90);

    // Leaving the line's fields for another control of the dialog stores them.
    cForm.show();
    QApplication::setActiveWindow(&cForm);
    Edit(cForm, "editLineText")->setFocus();
    Type(cForm, "editLineText", "2027");
    Edit(cForm, "editLineDetailsNumber")->setFocus();
    EXPECT_EQ(cForm.Engraving().Line(2).Text, "2027");
    cForm.hide();

    cPlatform.cAnswers = {EMsgAnswer::Yes};
    Click(cForm, "btnDeleteLine");
    EXPECT_EQ(cPlatform.Texts(),
              std::vector<std::string>{"Are you sure you want to delete line number 2"});
    EXPECT_EQ(Edit(cForm, "editLineDetailsNumber")->text(), "1");
    EXPECT_EQ(cForm.Engraving().Count(), 1);
}

// The entity's lines are not the main window's: an entity edited or generated leaves the lines
// of the main window's command as they were, not saved yet.
TEST(EngraveFrmTest, EntityModesShowTheLabelAndRefuseMixedToolsAndKeepTheMainWindowsLines) {
    TFakePlatform cPlatform;
    TEngraveFrm cForm(nullptr);
    Click(cForm, "bntAddLine");
    Type(cForm, "editLineText", "Mine");
    Click(cForm, "bntAddLine");
    TMemoryStream cRecord;
    std::string sName;
    WhenShown(cForm, [&] {
        EXPECT_TRUE(Child(cForm, "editLable")->isVisible());
        EXPECT_FALSE(Child(cForm, "btnOpen")->isVisible());
        EXPECT_FALSE(cForm.findChild<QMenuBar*>()->isVisible());
        Type(cForm, "editLable", "Plate");
        Click(cForm, "bntAddLine");
        Type(cForm, "editLineText", "A");
        Click(cForm, "bntAddLine");
        Type(cForm, "editLineText", "B");
        Type(cForm, "editTool", "3");
        Click(cForm, "btnApply"); // refused: the dialog stays
        EXPECT_TRUE(cForm.isVisible());
        Type(cForm, "editTool", "0");
        Click(cForm, "btnApply");
    });
    ASSERT_TRUE(cForm.Protocol().ShowNew(cRecord, sName));
    EXPECT_EQ(sName, "Plate");
    EXPECT_EQ(cPlatform.Texts(),
              std::vector<std::string>{"Cannot use tool in spindle (tool no. 0) AND tools from "
                                       "tool magazine.\n Please revise tool selection"});
    TCAMEngraving cStored;
    cRecord.Seek(0);
    ASSERT_TRUE(cStored.ReadFromStream(cRecord));
    EXPECT_EQ(cStored.EntityName, "Plate");
    ASSERT_EQ(cStored.Count(), 2);
    EXPECT_EQ(cStored.Line(2).Text, "B");
    TEngineRig cRig(kMeldas);
    int iLine = 0;
    int iErrors = 0;
    EXPECT_TRUE(cForm.Protocol().GenerateFromRecord(cRecord, cRig.cEngine, iLine, iErrors));
    EXPECT_NE(cRig.TakeOutput().find("N2 "), std::string::npos);

    // Stand-alone again when next shown, with its own lines.
    cForm.show();
    EXPECT_TRUE(cForm.findChild<QMenuBar*>()->isVisible());
    EXPECT_FALSE(Child(cForm, "editLable")->isVisible());
    ASSERT_EQ(cForm.Engraving().Count(), 2);
    EXPECT_EQ(cForm.Engraving().Line(1).Text, "Mine");
    EXPECT_TRUE(cForm.Engraving().bModified);
    cForm.hide();
}

// "Varnet 2026" in two lines at two angles, after the default header: previewed, applied into
// the main window's engine, the footer after it, and the program checks clean.
TEST(EngraveFrmTest, LetteringFromTheMainWindowIsPreviewedAppliedAndChecksClean) {
    TFakePlatform cPlatform;
    TMainForm cMain;
    TGLVyra& cPlot = *cMain.GLVyra();
    WhenShown(*cMain.GenHeaderFrm(), [&] { Click(*cMain.GenHeaderFrm(), "btnApply"); });
    cMain.GenerateHeader();

    TEngraveFrm& cForm = *cMain.EntityManagerFrm()->EngraveFrm();
    std::size_t iPreviewLines = 0;
    WhenShown(cForm, [&] {
        Click(cForm, "bntAddLine");
        Type(cForm, "editLineText", "Varnet");
        Type(cForm, "editXRef", "10");
        Type(cForm, "editYRef", "40");
        Type(cForm, "editAngle", "10");
        Click(cForm, "bntAddLine");
        Type(cForm, "editLineText", "2026");
        Type(cForm, "editAngle", "-20");
        Type(cForm, "editSize", "15");
        // The plot window is shown modally; closing it returns to the dialog.
        auto* pTimer = new QTimer(&cForm);
        QObject::connect(pTimer, &QTimer::timeout, &cForm, [&, pTimer] {
            if (!cPlot.isVisible())
                return;
            pTimer->stop();
            iPreviewLines = PrimitivesOf(cPlot.Plot()).size();
            cPlot.hide();
        });
        pTimer->start(10);
        Click(cForm, "btnPreview");
        cPlatform.cAnswers = {EMsgAnswer::No}; // do not save the settings
        Click(cForm, "btnApply");
    });
    cMain.EngraveLettering();
    EXPECT_FALSE(cForm.isVisible());
    EXPECT_GT(iPreviewLines, 10u);
    EXPECT_EQ(cPlatform.Texts(), std::vector<std::string>{"Save changes to Engrave settings?"});
    cMain.GenerateFooter();

    const QString sProgram = cMain.Editor()->toPlainText();
    EXPECT_TRUE(sProgram.contains(QStringLiteral("\nN1 \nG00 X10. Y40. Z10. S2000 \n")))
        << sProgram.toStdString();
    EXPECT_TRUE(sProgram.contains(QStringLiteral("\nN2 \n")));
    EXPECT_TRUE(sProgram.contains(QStringLiteral("\nM30 \n%")));
    cMain.CheckAndDraw();
    cMain.NCCheckF1()->StartRun();
    EXPECT_EQ(cMain.NCCheckF1()->findChild<QLabel*>(QStringLiteral("lblStatus"))->text(),
              "0 errors, 0 warnings");
}

} // namespace
