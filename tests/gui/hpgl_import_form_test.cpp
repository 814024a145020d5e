// The HPGL import dialog in the desktop program: a pstoedit drawing of two pens imported from
// the main window after a header, cut and checked clean; its settings file opened from the
// command line; and an HPGL import entity added in the Entity Manager.
#include "app/check_form.h"
#include "app/main_form.h"
#include "app/program_editor.h"
#include "cam/entity_manager_form.h"
#include "dialog_test_support.h"
#include "fake_platform.h"
#include "generators/gen_header_form.h"
#include "generators/hpgl_import_form.h"
#include "gui_test_support.h"
#include "scratch_folder.h"
#include "util/byte_stream.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const char* const kTwoPens = VARNET_FIXTURES "/gen/hpgl/twopen.plt";

class HPGLImportFormTest : public ::testing::Test {
protected:
    THPGLImportFrm& Dialog() { return *cForm.EntityManagerFrm()->HPGLImportFrm(); }
    // Pen 1 and pen 2 cut 1 mm deep in two passes.
    void AddTwoCuts() {
        THPGLImportFrm* pDialog = &Dialog();
        Type(*pDialog, "editHPGLInputFileName", kTwoPens);
        Click(*pDialog, "btnAddCut");
        Type(*pDialog, "editPenNumber", "1");
        Type(*pDialog, "editZTravers", "5");
        Type(*pDialog, "editZStepDown", "0.5");
        Type(*pDialog, "editZFinally", "-1");
        Click(*pDialog, "btnAddCut");
        Type(*pDialog, "editPenNumber", "2");
    }

    TFakePlatform cPlatform;
    TMainForm cForm;
};

TEST_F(HPGLImportFormTest, TwoPenDrawingIsCutAfterTheHeaderAndChecksClean) {
    WhenShown(*cForm.GenHeaderFrm(), [this] { Click(*cForm.GenHeaderFrm(), "btnApply"); });
    cForm.GenerateHeader();
    WhenShown(Dialog(), [this] {
        EXPECT_EQ(Dialog().windowTitle(), "Varnet HPGL Import - Untitled");
        AddTwoCuts();
        Click(Dialog(), "btnApply");
    });
    cPlatform.cAnswers = {EMsgAnswer::No}; // the settings are not kept in a file
    FindAction(cForm, "H&PGL Import ...")->trigger();
    cForm.GenerateFooter();

    const QString sText = cForm.Editor()->toPlainText();
    EXPECT_TRUE(sText.contains(QStringLiteral("\nN1 \nG00 X25.4 Y25.4 Z5. \n")));
    EXPECT_TRUE(sText.contains(QStringLiteral("\nN2 \n")));
    EXPECT_EQ(sText.count(QStringLiteral("Z-1. F250")), 2); // one plunge per pen at full depth
    EXPECT_EQ(Dialog().Protocol().CutCount(), 2);
    ASSERT_EQ(cPlatform.Texts(), std::vector<std::string>{"Save changes to HPGL Import settings?"});

    cForm.CheckAndDraw();
    cForm.NCCheckF1()->StartRun();
    EXPECT_EQ(cForm.NCCheckF1()->findChild<QLabel*>(QStringLiteral("lblStatus"))->text(),
              "0 errors, 0 warnings");
}

TEST_F(HPGLImportFormTest, SettingsFileNamedAtStartOpensTheDialog) {
    TScratchFolder cFolder("hpgl_form");
    SHPGLSettings sSettings;
    sSettings.sHPGLFile = kTwoPens;
    sSettings.iXOffset = 2500;
    sSettings.cCuts = {HPGLCutStruct{}};
    {
        std::unique_ptr<TFileStream> pFile = TFileStream::CreateForWriting(cFolder.PathOf("a.nch"));
        WriteHPGLSettings(*pFile, sSettings);
        ASSERT_TRUE(pFile->Commit());
    }
    bool bShown = false;
    WhenShown(Dialog(), [&] {
        bShown = true;
        EXPECT_EQ(Dialog().windowTitle(), "Varnet HPGL Import - a.nch");
        EXPECT_EQ(Dialog().findChild<QLineEdit*>("editXOffset")->text(), "2.500");
        EXPECT_EQ(Dialog().findChild<QLineEdit*>("editCutDetailsNumber")->text(), "1");
        Click(Dialog(), "btnCancel");
    });
    ASSERT_TRUE(cForm.OpenFile(QString::fromStdString(cFolder.PathOf("a.nch"))));
    EXPECT_TRUE(QTest::qWaitFor([&] { return bShown; }, 5000));
}

TEST_F(HPGLImportFormTest, EntityManagerAddsAnHPGLImportEntity) {
    TEntityManagerFrm& cManager = *cForm.EntityManagerFrm();
    WhenShown(Dialog(), [this] {
        EXPECT_FALSE(Dialog().findChild<QGroupBox*>("grpConfigFile")->isVisible());
        AddTwoCuts();
        Click(Dialog(), "btnApply");
    });
    cManager.findChild<QGroupBox*>("rgrpAddEntity")->findChildren<QRadioButton*>()[4]->click();
    Click(cManager, "btnAdd");
    ASSERT_EQ(cManager.Manager().Count(), 1);
    EXPECT_EQ(cManager.findChild<QListWidget*>("lboxEntityList")->item(0)->text(),
              "HPGL import: twopen.plt");
    EXPECT_TRUE(cPlatform.cBoxes.empty());
}

} // namespace
