// The entity manager's window: a list made through its dialogs, saved, and generated from the
// main window's "Entity &Manager" gives the editor the program that the list file gives
// without windows; the program takes the list's name; the window refuses to run without the
// main window's stream.
#include "app/main_form.h"
#include "app/program_editor.h"
#include "cam/entity_manager_form.h"
#include "cam/tool_change_form.h"
#include "dialog_test_support.h"
#include "fake_platform.h"
#include "generators/gen_header_form.h"
#include "generators/headless_entities.h"
#include "gui_test_support.h"
#include "scratch_folder.h"
#include "util/message_list.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Drives a real main window with its entity manager under a fake platform that supplies file paths
// and answers and records message boxes. The fixture builds a three-entry list by pressing the
// manager's own buttons, and the tests then generate from it, cancel it or add to it. A dialog's
// answers are arranged before the click that opens it, since the dialog runs inside that click.
// The platform is declared ahead of the main window, so it is built first and destroyed last.
class EntityManagerFormTest : public ::testing::Test {
protected:
    TEntityManagerFrm& Manager() { return *cForm.EntityManagerFrm(); }
    void ChooseType(int iType) {
        // The type is picked by the position of its radio button in the group, so reordering the
        // buttons changes what every number here adds.
        Manager()
            .findChild<QGroupBox*>("rgrpAddEntity")
            ->findChildren<QRadioButton*>()[iType]
            ->click();
    }
    // Header "BRACKET" at safe Z 50, tool change "T3", footer.
    void MakeList() {
        // The manager adds a header through the main window's own header dialog, so the answers
        // are arranged on that one.
        QDialog* pHeader = cForm.GenHeaderFrm();
        WhenShown(*pHeader, [pHeader] {
            Type(*pHeader, "editDescription", "BRACKET");
            Type(*pHeader, "editZSafe", "50");
            Click(*pHeader, "btnApply");
        });
        ChooseType(0);
        Click(Manager(), "btnAdd");
        QDialog* pTool = Manager().ToolChangeFrm();
        WhenShown(*pTool, [pTool] {
            Type(*pTool, "editLable", "T3");
            Type(*pTool, "editToolNumber", "3");
            Click(*pTool, "btnApply");
        });
        ChooseType(3);
        Click(Manager(), "btnAdd");
        // The footer is added without a dialog, so no answer is arranged for it.
        ChooseType(1);
        Click(Manager(), "btnAdd");
    }

    TFakePlatform cPlatform;
    TMainForm cForm;
    TScratchFolder cFolder{"entity_manager_form"};
};

TEST_F(EntityManagerFormTest, TheWindowsProgramIsTheListFilesProgram) {
    MakeList();
    auto* pList = Manager().findChild<QListWidget*>("lboxEntityList");
    ASSERT_EQ(pList->count(), 3);
    EXPECT_EQ(pList->item(0)->text(), "Header: BRACKET");
    EXPECT_EQ(pList->item(1)->text(), "Tool change: T3");
    EXPECT_EQ(pList->item(2)->text(), "Footer:  ");
    // The path has no extension: saving makes it "part.ncl", and the generated program then
    // becomes "part.nc".
    cPlatform.cDialogPaths = {cFolder.PathOf("part")};
    Click(Manager(), "btnSaveAs");
    EXPECT_EQ(Manager().windowTitle(), "Varnet Entity Manager - part.ncl");

    WhenShown(Manager(), [this] { Click(Manager(), "btnGenerateCode"); });
    cForm.EntityManager();
    // The list was saved just before, so generating it raises no question about changes.
    EXPECT_EQ(cPlatform.Texts(), std::vector<std::string>{});
    EXPECT_EQ(cForm.CurrentFileName(), QString::fromStdString(cFolder.PathOf("part.nc")));
    EXPECT_EQ(cForm.windowTitle(), "Varnet - part.nc[*]");

    // The saved file is read back by a second manager that shares nothing with the windows, so the
    // comparison covers saving as well as generating.
    THeadlessEntityDialogs cDialogs;
    TEntityManager cHeadless(cDialogs.Header(), cDialogs.Registry());
    ASSERT_TRUE(cHeadless.ReadFile(cFolder.PathOf("part.ncl")));
    TVectorMessageList cMessages;
    TMemoryStream cProgram;
    cHeadless.GenerateList(cMessages, cProgram);
    // The stream ends its lines with CR LF while the editor's plain text has LF alone.
    QString sExpected = QString::fromLatin1(cProgram.Text()).replace("\r\n", "\n");
    EXPECT_EQ(cForm.Editor()->toPlainText().toStdString(), sExpected.toStdString());
    // Two empty programs would compare equal too; finding tool 3 as "T03" shows that the list's
    // entries really reached the code.
    EXPECT_TRUE(sExpected.contains("\nN1001 \nM06 T03 \n")) << sExpected.toStdString();
}

TEST_F(EntityManagerFormTest, WithoutTheMainWindowsStreamItRefusesToRun) {
    // Run directly instead of through the main window's command, which hands over the stream. No
    // answer is arranged, so the call has to return by itself.
    Manager().exec();
    EXPECT_EQ(cPlatform.Texts(), std::vector<std::string>{"lbxError or NCOutputStream NULL"});
    EXPECT_EQ(cPlatform.cBoxes[0].sTitle, "TEntityManager internal error");
    EXPECT_FALSE(Manager().isVisible());
}

TEST_F(EntityManagerFormTest, CancelAsksToSaveAndStaysOnCancel) {
    MakeList();
    // Taken in order, one for each press of Cancel: the first keeps the window open, the second
    // closes it without saving.
    cPlatform.cAnswers = {EMsgAnswer::Cancel, EMsgAnswer::No};
    WhenShown(Manager(), [this] {
        Click(Manager(), "btnCancel");
        EXPECT_TRUE(Manager().isVisible());
        Click(Manager(), "btnCancel");
    });
    cForm.EntityManager();
    EXPECT_EQ(cPlatform.Texts(), (std::vector<std::string>{"Save changes to Entity List?",
                                                           "Save changes to Entity List?"}));
    EXPECT_EQ(cForm.CurrentFileName(), "Untitled");
    EXPECT_EQ(cForm.Editor()->toPlainText(), "");
    // The list stays for the next opening.
    EXPECT_EQ(Manager().Manager().Count(), 3);
}

// The milled hole and the manual code open their own dialogs with the tool handed over: the
// assumed one, and a box that says so, before any tool change; the preceding one's after it.
TEST_F(EntityManagerFormTest, TheMilledHoleAndTheManualCodeGetTheToolHandedOver) {
    auto* pHole = Manager().findChild<QDialog*>("MilledHoleFrm");
    auto* pCode = Manager().findChild<QDialog*>("NCManualCodeFrm");
    ASSERT_NE(pHole, nullptr);
    ASSERT_NE(pCode, nullptr);
    QString sDiameter;
    WhenShown(*pHole, [&] {
        // Read before the dialog is applied, so this is the value it was opened with.
        sDiameter = pHole->findChild<QLineEdit*>("editToolDiameter")->text();
        Click(*pHole, "btnApply");
    });
    ChooseType(9);
    Click(Manager(), "btnAdd");
    EXPECT_EQ(sDiameter, "10.000");
    EXPECT_EQ(cPlatform.Texts(),
              std::vector<std::string>{"No preceding tool change, therefore tool size assumed"});
    EXPECT_EQ(cPlatform.cBoxes[0].sTitle, "Entity Manager Error");

    // Drops the box recorded above, so that the check for no boxes further down speaks for the
    // manual code alone.
    cPlatform.Reset();
    // The milled hole stays at the front of the list: 1 entry, 3 added here and the manual code
    // make the 5 counted below.
    MakeList();
    QString sTool;
    WhenShown(*pCode, [&] {
        sTool = pCode->findChild<QLineEdit*>("editToolNo")->text();
        Type(*pCode, "editLable", "Block");
        Click(*pCode, "btnApply");
    });
    ChooseType(12);
    Click(Manager(), "btnAdd");
    // The footer stands between the tool change and the new entry, so the tool comes from the last
    // tool change before it, not from the entry directly above.
    EXPECT_EQ(sTool, "3");
    EXPECT_TRUE(cPlatform.cBoxes.empty());
    const std::vector<std::string> cLines = Manager().Manager().Lines();
    ASSERT_EQ(cLines.size(), 5u);
    EXPECT_EQ(cLines.front(), "Milled hole outline: Untitled");
    EXPECT_EQ(cLines.back(), "Manually entered code: Block");
}

} // namespace
