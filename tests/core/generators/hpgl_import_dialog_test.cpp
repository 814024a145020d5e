// The HPGL import dialog without its window: the cut list's commands, the settings file with
// its save prompt, and the entity manager's operations over a scripted window.
#include "generators/hpgl_import_dialog.h"

#include "engine_test_rig.h"
#include "fake_platform.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A window that runs a script each time it is shown and counts the shows.
class TScriptedView : public THPGLImportView {
public:
    // Plays the user. It runs after iShows is counted, so a script can tell the first show from a
    // repeat; returning without Apply or Cancel counts as the close box.
    std::function<void()> fnWhileShown;
    int iShows = 0;
    int iRefreshes = 0;

    void ShowModal() override {
        ++iShows;
        if (fnWhileShown)
            fnWhileShown();
    }
    void CloseDialog() override {}
    void ToControls() override { ++iRefreshes; }
};

// The order of the members matters: they are built from top to bottom, and cDialog is built with
// cView, so the view has to stand before it.
struct SDialogRig {
    TFakePlatform cPlatform;
    TScriptedView cView;
    THPGLImportDialog cDialog{cView};

    void TypeCut(const std::function<void(SHPGLCutTexts&)>& fnEdit) {
        SHPGLCutTexts sTexts = cDialog.CutTexts();
        fnEdit(sTexts);
        cDialog.SetCutTexts(sTexts);
    }
    void Type(const std::function<void(SHPGLImportTexts&)>& fnEdit) {
        SHPGLImportTexts sTexts = cDialog.Texts();
        fnEdit(sTexts);
        cDialog.SetTexts(sTexts);
    }
};

TEST(HPGLImportDialog, CutListCommands) {
    SDialogRig cRig;
    THPGLImportDialog& cDialog = cRig.cDialog;
    EXPECT_FALSE(cDialog.CutDetailsEnabled());
    cDialog.AddCut();
    cRig.TypeCut([](SHPGLCutTexts& s) { s.sPen = "3"; });
    cDialog.AddCut();
    // Showing cut 1 and adding copies the last cut, not the shown one.
    cDialog.StepCut(-1);
    EXPECT_EQ(cDialog.ShownCut(), 1);
    cDialog.AddCut();
    EXPECT_EQ(cDialog.CutCount(), 3);
    EXPECT_EQ(cDialog.Slot(3).iPen, 3);
    EXPECT_EQ(cDialog.Slot(3).iSequence, 3);

    // Deleting cut 2 of 3 moves cut 3 up; its sequence number stays.
    cDialog.StepCut(-1);
    // Adding shows the new cut, so one step back from cut 3 is cut 2, the number the question
    // names. The answer has to be queued first because DeleteCut asks before it returns.
    cRig.cPlatform.cAnswers = {EMsgAnswer::Yes};
    cDialog.DeleteCut();
    EXPECT_EQ(cRig.cPlatform.cBoxes.back().sText, "Are you sure you want to delete cut number 2");
    ASSERT_EQ(cDialog.CutCount(), 2);
    EXPECT_EQ(cDialog.Slot(2).iSequence, 3);

    // The cut shown is the old cut 3, now second. After the swap it is first and still the one
    // shown.
    cDialog.SwapWithPrevious();
    EXPECT_EQ(cDialog.ShownCut(), 1);
    EXPECT_EQ(cDialog.Slot(1).iSequence, 3);
    // The up-down control stays within the cuts.
    cDialog.StepCut(+5);
    EXPECT_EQ(cDialog.ShownCut(), 2);

    // Fills the list from 2 to 16 cuts with 14 additions. The next AddCut is refused with a box
    // and a beep and leaves the count alone.
    for (int i = cDialog.CutCount(); i < kMostHPGLCuts; ++i)
        cDialog.AddCut();
    cDialog.AddCut();
    EXPECT_EQ(cDialog.CutCount(), kMostHPGLCuts);
    EXPECT_EQ(cRig.cPlatform.cBoxes.back().sText, "This version only allows 16 cuts.");
    EXPECT_EQ(cRig.cPlatform.iBeeps, 1);
}

TEST(HPGLImportDialog, SettingsFileRoundTripAndBackup) {
    TScratchFolder cFolder("hpgl_dialog");
    SDialogRig cRig;
    THPGLImportDialog& cDialog = cRig.cDialog;
    cRig.Type([&](SHPGLImportTexts& s) {
        s.sConfigFileName = cFolder.PathOf("sign");
        s.sHPGLFile = "sign.plt";
        s.sXOffset = "1.001";
        s.sRotate = "90";
    });
    cDialog.AddCut();
    // Has to exist before Save, which keeps the older content as sign.BAK and puts the new
    // settings in sign.nch.
    cFolder.WriteFile("sign.nch", "older");
    ASSERT_TRUE(cDialog.Save());
    EXPECT_EQ(cFolder.ReadFile("sign.BAK"), "older");
    EXPECT_EQ(cDialog.Texts().sConfigFileName, cFolder.PathOf("sign.nch"));
    EXPECT_EQ(cDialog.Caption(), "Varnet HPGL Import - sign.nch");
    EXPECT_FALSE(cDialog.Modified());

    // A second dialog has none of the first one's values, so what it shows comes from the file.
    // Texts are formatted again from the stored number: "90" comes back as "90.000".
    SDialogRig cOther;
    ASSERT_TRUE(cOther.cDialog.ReadSettingsFile(cFolder.PathOf("sign.nch")));
    EXPECT_EQ(cOther.cDialog.Texts().sXOffset, "1.001");
    EXPECT_EQ(cOther.cDialog.Texts().sRotate, "90.000");
    EXPECT_EQ(cOther.cDialog.CutCount(), 1);

    // A failed read does not keep what was open: the cut from sign.nch is gone and the name is
    // back to untitled.
    cFolder.WriteFile("bad.nch", "NC HPGL Import Version 999");
    EXPECT_FALSE(cOther.cDialog.ReadSettingsFile(cFolder.PathOf("bad.nch")));
    EXPECT_EQ(cOther.cPlatform.cBoxes.back().sText, "Unknown input file version");
    EXPECT_EQ(cOther.cDialog.CutCount(), 0);
    EXPECT_EQ(cOther.cDialog.Texts().sConfigFileName, kUntitledHPGLSettings);
}

TEST(HPGLImportDialog, CancelInTheSavePromptCancelsNewAndOpen) {
    SDialogRig cRig;
    cRig.cDialog.AddCut();
    // One answer for each prompt: New and Open both ask because the added cut is unsaved, and
    // Cancel stops Open before it shows a file dialog.
    cRig.cPlatform.cAnswers = {EMsgAnswer::Cancel, EMsgAnswer::Cancel};
    EXPECT_FALSE(cRig.cDialog.New());
    EXPECT_FALSE(cRig.cDialog.Open());
    EXPECT_EQ(cRig.cDialog.CutCount(), 1);
    EXPECT_TRUE(cRig.cPlatform.cDialogs.empty());
    EXPECT_EQ(cRig.cPlatform.cBoxes.front().sText, "Save changes to HPGL Import settings?");
    cRig.cPlatform.cAnswers = {EMsgAnswer::No};
    EXPECT_TRUE(cRig.cDialog.New());
    EXPECT_EQ(cRig.cDialog.CutCount(), 0);
}

TEST(HPGLImportDialog, ManagerOperations) {
    SDialogRig cRig;
    THPGLImportDialog& cDialog = cRig.cDialog;
    TMemoryStream cRecord;
    std::string sName;

    // Closed by the close box: Cancel shows it again, Yes applies.
    cRig.cView.fnWhileShown = [&] {
        // The configuration group is hidden while the manager's show lasts and is back afterwards,
        // as checked below.
        EXPECT_FALSE(cDialog.ConfigurationGroupShown());
        cRig.Type([](SHPGLImportTexts& s) { s.sHPGLFile = "/drawings/logo.plt"; });
    };
    cRig.cPlatform.cAnswers = {EMsgAnswer::Cancel, EMsgAnswer::Yes};
    EXPECT_TRUE(cDialog.ShowNew(cRecord, sName));
    EXPECT_EQ(cRig.cView.iShows, 2);
    EXPECT_EQ(sName, "logo.plt");
    EXPECT_TRUE(cDialog.ConfigurationGroupShown());
    TMemoryStream cFile;
    cDialog.WriteSettings(cFile);
    EXPECT_EQ(cRecord.Text(), cFile.Text());

    // Mixed tools keep the dialog up until they are mended; Cancel always leaves.
    cRig.cView.iShows = 0;
    // On the first show cut 2 gets tool 3 while cut 1 keeps its own, so Apply refuses and the
    // dialog comes back. On the second show Cancel ends it without a further question, which is
    // why the mixed tools box is still the last one.
    cRig.cView.fnWhileShown = [&] {
        if (cRig.cView.iShows == 1) {
            cDialog.AddCut();
            cDialog.AddCut();
            cRig.TypeCut([](SHPGLCutTexts& s) { s.sTool = "3"; });
            cDialog.Apply();
        } else {
            cDialog.Cancel();
        }
    };
    EXPECT_FALSE(cDialog.ShowEdit(cRecord, sName));
    EXPECT_EQ(cRig.cView.iShows, 2);
    EXPECT_EQ(cRig.cPlatform.cBoxes.back().sText, kMixedToolsText);

    // Generating without an engine says so.
    int iLine = 0;
    int iErrors = 0;
    EXPECT_FALSE(cDialog.GenerateHPGLCode(iLine, iErrors));
    EXPECT_EQ(cRig.cPlatform.cBoxes.back().sText, kNoHPGLOutputText);
}

TEST(HPGLImportDialog, HeadlessGeneratesFromARecordAndEditsNothing) {
    TScratchFolder cFolder("hpgl_headless");
    // Pen 1 draws 400 plotter units, at 40 units to the millimetre, which gives the X10. looked
    // for at the end.
    cFolder.WriteFile("logo.plt", "IN;SP1;PU0,0;PD400,0;");
    SHPGLSettings sSettings;
    // The test makes no such folder: the drawing is found by its file name in the list folder,
    // which has to be set before generating.
    sSettings.sHPGLFile = "/moved/away/logo.plt";
    HPGLCutStruct sCut;
    sCut.iPen = 1;
    sCut.dZFinally = -1;
    sSettings.cCuts = {sCut};
    TMemoryStream cRecord;
    WriteHPGLSettings(cRecord, sSettings);

    TEngineRig cRig(kMeldas);
    THeadlessHPGLImport cHeadless;
    std::string sName;
    // There is no window, so editing is refused; the record has to stay usable because the code is
    // generated from it below.
    EXPECT_FALSE(cHeadless.ShowNew(cRecord, sName));
    SManagerValues sValues;
    sValues.sListFolder = cFolder.Folder().string();
    cHeadless.SetManagerValues(sValues);
    int iLine = 0;
    int iErrors = 0;
    EXPECT_TRUE(cHeadless.GenerateFromRecord(cRecord, cRig.cEngine, iLine, iErrors));
    EXPECT_NE(cRig.TakeOutput().find("X10."), std::string::npos);
}

} // namespace
