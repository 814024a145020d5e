// The engrave dialog without its window: the number box and the line it shows, storing the
// boxes into the line, the line commands, and the file commands with their save prompt.
#include "generators/engrave_dialog.h"

#include "fake_platform.h"
#include "scratch_folder.h"
#include "util/byte_stream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// The dialog works directly on cEngraving, so the tests drive cDialog and then read the stored
// lines and the modified flag from cEngraving. cPlatform stands in for the user: answers to
// message boxes and paths for file dialogs are queued in it beforehand, and what was shown is read
// from it afterwards.
class EngraveDialogTest : public ::testing::Test {
protected:
    // Three lines with the texts "one", "two", "three", the third shown.
    void AddThreeLines() {
        // Each new line becomes the shown one, so TextsToShow returns its boxes; only the text is
        // replaced and the rest goes back as it was. A failing ASSERT leaves just this helper, and
        // the calling test runs on.
        for (const char* pText : {"one", "two", "three"}) {
            cDialog.AddNewLine();
            SEngraveTexts sTexts = cDialog.TextsToShow();
            sTexts.sText = pText;
            ASSERT_TRUE(cDialog.StoreLine(sTexts));
        }
    }
    // Reads the engraving and not the boxes, so it tells what was really stored and in which
    // order.
    std::vector<std::string> Texts() const {
        std::vector<std::string> cTexts;
        for (const EngraveLine& sLine : cEngraving.cLines)
            cTexts.push_back(sLine.Text);
        return cTexts;
    }

    TFakePlatform cPlatform;
    TCAMEngraving cEngraving;
    // Must stay below cEngraving: members are constructed in order of declaration, and the dialog
    // is given the engraving.
    TEngraveDialog cDialog{cEngraving};
};

TEST_F(EngraveDialogTest, WithoutLinesTheDefaultsAreShownAndTheDetailsDisabled) {
    EXPECT_EQ(cDialog.NumberText(), "0");
    EXPECT_FALSE(cDialog.DetailsEnabled());
    const SEngraveTexts sShown = cDialog.TextsToShow();
    EXPECT_EQ(sShown.sSize, "10.000");
    EXPECT_EQ(sShown.sZCutting, "-0.500");
    EXPECT_EQ(sShown.sZTraverse, "10.000");
    EXPECT_EQ(sShown.sSpindleSpeed, "2000");
    EXPECT_EQ(sShown.sTool, "0");
    EXPECT_EQ(cDialog.Caption(), "Varnet Engraver - Untitled");
    // Storing while disabled changes nothing.
    SEngraveTexts sTexts = sShown;
    // With no line to take it the text is dropped, yet StoreLine returns true: false is kept for a
    // box that cannot be read.
    sTexts.sText = "lost";
    EXPECT_TRUE(cDialog.StoreLine(sTexts));
    EXPECT_EQ(cEngraving.Count(), 0);
}

TEST_F(EngraveDialogTest, NumberBoxStaysWithinTheLines) {
    AddThreeLines();
    EXPECT_EQ(cDialog.NumberText(), "3");
    // The pairs run in order on one dialog and build on each other: "x" shows 2 because the entry
    // before it left 2, while 9 is held to the last line and 0 and -4 to the first.
    for (const auto& [pTyped, pShown] : std::vector<std::pair<const char*, const char*>>{
             {"2", "2"}, {"x", "2"}, {"9", "3"}, {"0", "1"}, {"-4", "1"}, {"", "1"}}) {
        cDialog.Normalise(pTyped);
        EXPECT_EQ(cDialog.NumberText(), pShown) << pTyped;
    }
    // The up-down control stores the line shown before it moves.
    SEngraveTexts sTexts = cDialog.TextsToShow();
    sTexts.sText = "ONE";
    EXPECT_TRUE(cDialog.StepNumber(-1, sTexts));
    EXPECT_EQ(cDialog.NumberText(), "1");
    EXPECT_TRUE(cDialog.StepNumber(+1, cDialog.TextsToShow()));
    EXPECT_EQ(cDialog.NumberText(), "2");
    EXPECT_EQ(Texts(), (std::vector<std::string>{"ONE", "two", "three"}));
}

TEST_F(EngraveDialogTest, StoringTakesTheBoxesAndRefusesWhatIsNoNumber) {
    AddThreeLines();
    // Adding the lines set the flag. It is cleared to show that storing unchanged boxes does not
    // set it again.
    cEngraving.bModified = false;
    SEngraveTexts sTexts = cDialog.TextsToShow();
    EXPECT_TRUE(cDialog.StoreLine(sTexts));
    EXPECT_FALSE(cEngraving.bModified);

    // An empty number box counts as 0, unlike the malformed "1.2.3" further down, which is
    // refused.
    sTexts.sAngle = "";
    sTexts.sSize = "12.5";
    sTexts.iJustification = kJustifyRight;
    sTexts.sTool = "4";
    EXPECT_TRUE(cDialog.StoreLine(sTexts));
    EXPECT_TRUE(cEngraving.bModified);
    EXPECT_EQ(cEngraving.Line(3).Angle, 0);
    EXPECT_EQ(cEngraving.Line(3).Size, 12.5);
    EXPECT_EQ(cEngraving.Line(3).Justification, kJustifyRight);
    EXPECT_EQ(cEngraving.Line(3).Tool, 4);

    const EngraveLine sBefore = cEngraving.Line(3);
    // A valid change beside the bad one: the size must stay 12.5, since a refused store takes none
    // of the boxes.
    sTexts.sSize = "7";
    sTexts.sXRef = "1.2.3";
    EXPECT_FALSE(cDialog.StoreLine(sTexts));
    EXPECT_EQ(cEngraving.Line(3), sBefore);
    EXPECT_EQ(cPlatform.Texts(),
              std::vector<std::string>{"'1.2.3' is not a valid floating point value"});
}

TEST_F(EngraveDialogTest, DeleteAndSwapMoveTheLines) {
    AddThreeLines();
    cDialog.Normalise("1");
    cDialog.SwapWithPrevious(); // nothing before line 1
    // The number follows the moved line: "one" goes from place 1 to place 2 and stays shown.
    cDialog.SwapWithNext();
    EXPECT_EQ(cDialog.NumberText(), "2");
    EXPECT_EQ(Texts(), (std::vector<std::string>{"two", "one", "three"}));
    cDialog.Normalise("3");
    cDialog.SwapWithNext(); // nothing after the last
    cDialog.SwapWithPrevious();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"two", "three", "one"}));
    EXPECT_EQ(cDialog.NumberText(), "2");

    // Used up in order: the first delete is declined and keeps all three lines, the second is
    // confirmed.
    cPlatform.cAnswers = {EMsgAnswer::No, EMsgAnswer::Yes};
    cDialog.Normalise("3");
    cDialog.DeleteShownLine();
    EXPECT_EQ(cEngraving.Count(), 3);
    cDialog.DeleteShownLine();
    // The swaps had put "one" in third place, so that is the line deleted.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"two", "three"}));
    EXPECT_EQ(cPlatform.Texts().back(), "Are you sure you want to delete line number 3");
    // The last line deleted: the number follows the count.
    EXPECT_EQ(cDialog.NumberText(), "2");
    EXPECT_TRUE(cDialog.DetailsEnabled());
}

TEST_F(EngraveDialogTest, CancelInTheSavePromptCancelsNewAndOpen) {
    AddThreeLines();
    cPlatform.cAnswers = {EMsgAnswer::Cancel, EMsgAnswer::Cancel};
    EXPECT_FALSE(cDialog.NewFile());
    EXPECT_FALSE(cDialog.OpenFile());
    EXPECT_EQ(cEngraving.Count(), 3);
    // The prompt comes before the file dialog, so a cancelled Open never gets to ask for a path.
    EXPECT_TRUE(cPlatform.cDialogs.empty());
    EXPECT_EQ(cPlatform.cBoxes.at(0).sTitle, "Confirmation");
    EXPECT_EQ(cPlatform.cBoxes.at(0).sText, "Save changes to Engrave settings?");
    EXPECT_EQ(cPlatform.cBoxes.at(0).eButtons, EMsgButtons::YesNoCancel);

    // The cancelled calls left the engraving modified, so New asks again; No discards the lines
    // without saving.
    cPlatform.cAnswers = {EMsgAnswer::No};
    EXPECT_TRUE(cDialog.NewFile());
    EXPECT_EQ(cEngraving.Count(), 0);
    EXPECT_FALSE(cEngraving.bModified);
    EXPECT_EQ(cDialog.NumberText(), "0");
}

TEST_F(EngraveDialogTest, SaveAsAddsTheExtensionAndOpenReadsTheFileBack) {
    TScratchFolder cFolder("engrave_dialog");
    AddThreeLines();
    const std::string sChosen = (cFolder.Folder() / "part1").string();
    cPlatform.cDialogPaths = {sChosen};
    EXPECT_TRUE(cDialog.SaveFile()); // "Untitled": as Save As
    EXPECT_TRUE(std::filesystem::exists(sChosen + ".ncg"));
    EXPECT_EQ(cDialog.FileName(), sChosen + ".ncg");
    EXPECT_EQ(cDialog.Caption(), "Varnet Engraver - part1.ncg");
    EXPECT_FALSE(cEngraving.bModified);
    EXPECT_EQ(cPlatform.cDialogs.at(0).sFilter, kEngraveFilter);

    // No answer is queued for this New, as the save has just cleared the modified flag. It empties
    // the engraving, so the texts checked below can only come from the file.
    ASSERT_TRUE(cDialog.NewFile());
    cPlatform.cDialogPaths = {sChosen + ".ncg"};
    EXPECT_TRUE(cDialog.OpenFile());
    EXPECT_EQ(Texts(), (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(cDialog.NumberText(), "3");
    EXPECT_FALSE(cEngraving.bModified);

    // A file that cannot be read leaves one default line.
    EXPECT_FALSE(cDialog.ReadFile((cFolder.Folder() / "missing.ncg").string()));
    EXPECT_EQ(cEngraving.Count(), 1);
    EXPECT_EQ(cDialog.NumberText(), "1");
}

TEST_F(EngraveDialogTest, AFailedSaveKeepsTheModifiedFlagAndSaysSo) {
    TScratchFolder cFolder("engrave_dialog");
    AddThreeLines();
    // The folder "no folder" is never created, so the file cannot be written there.
    const std::string sPath = (cFolder.Folder() / "no folder" / "plate.ncg").string();
    cPlatform.cDialogPaths = {sPath};
    EXPECT_FALSE(cDialog.SaveFileAs());
    EXPECT_TRUE(cEngraving.bModified);
    // A path whose save failed is not taken over as the file name.
    EXPECT_EQ(cDialog.FileName(), kEngraveUntitled);
    ASSERT_FALSE(cPlatform.Texts().empty());
    EXPECT_NE(cPlatform.Texts().back().find("plate.ncg"), std::string::npos);

    // Yes in the save prompt with a save that fails: the New that asked does not go on.
    cPlatform.cAnswers = {EMsgAnswer::Yes};
    // Queued a second time because the engraving is still untitled, so saving from the prompt asks
    // for a path again.
    cPlatform.cDialogPaths = {sPath};
    EXPECT_FALSE(cDialog.NewFile());
    EXPECT_EQ(cEngraving.Count(), 3);
}

} // namespace
