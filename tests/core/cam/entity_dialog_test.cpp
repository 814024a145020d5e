// The dialog protocol without a window: a scripted dialog whose "controls" are a copy of the
// entity's fields, and the fake platform answering the close-box question.
#include "cam/entity_dialog.h"

#include "cam/tool_change.h"
#include "engine_run_support.h"
#include "fake_platform.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace {

using TTexts = std::vector<std::string>;
using TProtocol = TEntityDialogProtocol<TCAMToolChange>;

const char* const kQuestion = "Yes to apply, No to discard";

// While shown, the dialog runs the scripted steps one by one, each what the user does next:
// type into the controls, press a button, or close the window with its close box.
class TScriptedDialog : public TEntityDialogView {
public:
    using TStep = std::function<void(TScriptedDialog& cDialog)>;

    // cProtocol is the first member and receives *this before cSteps and sControls are built, so
    // the protocol's constructor must not call back into the dialog.
    TScriptedDialog() : cProtocol("Tool Details", *this) {}

    // Returns once a step has cleared bShown, either through CloseDialog or directly as the close
    // box does. If the steps run out first, the test fails and Cancel ends the dialog, since the
    // loop would otherwise have nothing to wait for.
    void ShowModal() override {
        ++iShows;
        bShown = true;
        while (bShown) {
            if (cSteps.empty()) {
                ADD_FAILURE() << "the dialog is still open after the last step";
                cProtocol.Cancel();
                return;
            }
            // Copied before pop_front, which destroys the queue's own function object; the step
            // must outlive that to be run.
            const TStep fnStep = cSteps.front();
            cSteps.pop_front();
            fnStep(*this);
        }
    }
    void CloseDialog() override { bShown = false; }
    // Counts its calls, so a test can tell a dialog that was shown again from one whose controls
    // were filled again.
    void ToControls() override {
        ++iFilled;
        sControls = cProtocol.Entity();
    }
    // With bad text it returns false before touching the entity. Otherwise it copies back the four
    // fields a step can type, and the rest of the entity stays as it was loaded.
    bool ToEntity() override {
        if (bBadText)
            return false;
        TCAMToolChange& cEntity = cProtocol.Entity();
        cEntity.EntityName = sControls.EntityName;
        cEntity.iToolNumber = sControls.iToolNumber;
        cEntity.dDiameter = sControls.dDiameter;
        cEntity.dSafeZ = sControls.dSafeZ;
        return true;
    }

    TProtocol cProtocol;
    std::deque<TStep> cSteps;
    TCAMToolChange sControls; // what the controls show
    bool bBadText = false;    // a box holds a text that does not convert
    bool bShown = false;
    int iShows = 0;
    int iFilled = 0;
};

const auto Apply = [](TScriptedDialog& c) { c.cProtocol.Apply(); };
const auto Cancel = [](TScriptedDialog& c) { c.cProtocol.Cancel(); };
// Goes past the protocol on purpose: ShowModal returns although neither Apply nor Cancel was
// called, and that is how the protocol meets the close box.
const auto CloseBox = [](TScriptedDialog& c) { c.bShown = false; };

// The bytes a record of this entity should hold, made with the entity's own writer, so these tests
// do not depend on the field layout.
std::string RecordOf(TCAMToolChange cEntity) {
    TMemoryStream cStream;
    cEntity.WriteToStream(cStream);
    return cStream.Text();
}

TEST(EntityDialogTest, ApplyWritesTheRecordAndNamesTheEntity) {
    TFakePlatform cPlatform;
    TScriptedDialog cDialog;
    cDialog.cSteps = {[](TScriptedDialog& c) {
        c.sControls.EntityName = "Finishing";
        c.sControls.iToolNumber = 4;
        c.cProtocol.Apply();
    }};
    TMemoryStream cRecord;
    std::string sName = "none";
    // The steps run inside this call, so when it returns the record and the name are already
    // written and the mode is back to Idle.
    EXPECT_TRUE(cDialog.cProtocol.ShowNew(cRecord, sName));
    EXPECT_EQ(sName, "Finishing");
    EXPECT_EQ(cRecord.Text(), RecordOf(cDialog.cProtocol.Entity()));
    EXPECT_EQ(cDialog.cProtocol.Entity().iToolNumber, 4);
    EXPECT_EQ(cDialog.cProtocol.Mode(), EDialogMode::Idle);
    EXPECT_TRUE(cPlatform.cBoxes.empty());
}

// The close box asks; Cancel goes on editing with the values entered (the controls are not
// filled again), Yes applies, No discards; Yes with invalid values shows the check's boxes and
// the dialog again.
TEST(EntityDialogTest, TheCloseBoxAsksWhatToDo) {
    struct SCase {
        const char* pName;
        std::deque<EMsgAnswer> cAnswers; // one per box, the check's warnings included
        std::deque<TScriptedDialog::TStep> cSteps;
        bool bApplied;
        int iShows;
        TTexts cBoxes;
    };
    const auto TypeBadDiameter = [](TScriptedDialog& c) { c.sControls.dDiameter = 0; };
    const auto TypeTool7 = [](TScriptedDialog& c) { c.sControls.iToolNumber = 7; };
    // In the last case Yes answers the question, Ok answers the box about diameter 0, and the
    // dialog is shown a second time. The next close box asks again and No discards, which makes
    // three boxes and two shows.
    const SCase aCases[] = {
        {"Yes applies", {EMsgAnswer::Yes}, {TypeTool7, CloseBox}, true, 1, {kQuestion}},
        {"No discards", {EMsgAnswer::No}, {TypeTool7, CloseBox}, false, 1, {kQuestion}},
        {"Cancel shows the dialog again",
         {EMsgAnswer::Cancel},
         {TypeTool7, CloseBox,
          [](TScriptedDialog& c) {
              EXPECT_EQ(c.sControls.iToolNumber, 7);
              c.cProtocol.Apply();
          }},
         true,
         2,
         {kQuestion}},
        {"Yes with invalid values stays open",
         {EMsgAnswer::Yes, EMsgAnswer::Ok, EMsgAnswer::No},
         {TypeBadDiameter, CloseBox, CloseBox},
         false,
         2,
         {kQuestion, "TCAMToolChange Settings check: cutter diameter < 0.1", kQuestion}},
    };
    for (const SCase& sCase : aCases) {
        SCOPED_TRACE(sCase.pName);
        TFakePlatform cPlatform;
        cPlatform.cAnswers = sCase.cAnswers;
        TScriptedDialog cDialog;
        cDialog.cSteps = sCase.cSteps;
        TMemoryStream cRecord("before");
        std::string sName = "none";
        EXPECT_EQ(cDialog.cProtocol.ShowNew(cRecord, sName), sCase.bApplied);
        EXPECT_EQ(cDialog.iShows, sCase.iShows);
        // One filling even where the dialog is shown twice. A second one would replace what the
        // user typed with the entity's values.
        EXPECT_EQ(cDialog.iFilled, 1);
        EXPECT_EQ(cPlatform.Texts(), sCase.cBoxes);
        EXPECT_EQ(cPlatform.cBoxes[0].sTitle, "Tool Details");
        EXPECT_EQ(cPlatform.cBoxes[0].eButtons, EMsgButtons::YesNoCancel);
        // No step types a name, so an applied dialog reports "Untitled". A discarded one leaves
        // both the caller's name and the record's "before" alone.
        EXPECT_EQ(sName, sCase.bApplied ? "Untitled" : "none");
        EXPECT_EQ(cRecord.Text(), sCase.bApplied ? RecordOf(cDialog.cProtocol.Entity()) : "before");
    }
}

TEST(EntityDialogTest, CancelAndRefusedTextsLeaveTheRecord) {
    TFakePlatform cPlatform;
    TScriptedDialog cDialog;
    cDialog.bBadText = true;
    // Apply with text that does not convert leaves the dialog open, which the second step confirms
    // before it cancels. This happens within one ShowModal call, so iShows stays 1, and the
    // protocol adds no box of its own.
    cDialog.cSteps = {Apply, [](TScriptedDialog& c) {
                          EXPECT_TRUE(c.bShown);
                          c.cProtocol.Cancel();
                      }};
    TMemoryStream cRecord("before");
    std::string sName;
    EXPECT_FALSE(cDialog.cProtocol.ShowNew(cRecord, sName));
    EXPECT_EQ(cDialog.iShows, 1);
    EXPECT_EQ(cRecord.Text(), "before");
    EXPECT_TRUE(cPlatform.cBoxes.empty());
}

// A new tool change starts from the one last shown, at the header's safe Z.
TEST(EntityDialogTest, ANewEntityStartsFromTheLastOneAtTheManagersSafeZ) {
    TFakePlatform cPlatform;
    TScriptedDialog cDialog;
    // One queue serves both ShowNew calls: the first step closes the first dialog, and the second
    // step waits for the next one.
    cDialog.cSteps = {[](TScriptedDialog& c) {
                          c.sControls.iToolNumber = 6;
                          c.sControls.dSafeZ = 80;
                          c.cProtocol.Apply();
                      },
                      [](TScriptedDialog& c) {
                          EXPECT_EQ(c.sControls.iToolNumber, 6);
                          // The safe Z of 80 typed in the first dialog gives way to the manager's
                          // 150, while tool 6 is carried over.
                          EXPECT_EQ(c.sControls.dSafeZ, 150);
                          c.cProtocol.Cancel();
                      }};
    TMemoryStream cFirst;
    TMemoryStream cSecond;
    std::string sName;
    EXPECT_TRUE(cDialog.cProtocol.ShowNew(cFirst, sName));
    SManagerValues sValues;
    sValues.dSafeZ = 150;
    cDialog.cProtocol.SetManagerValues(sValues);
    EXPECT_FALSE(cDialog.cProtocol.ShowNew(cSecond, sName));
    EXPECT_EQ(cDialog.iShows, 2);
}

// Edit reads the record first and writes it anew, whole: a shorter record leaves no tail.
TEST(EntityDialogTest, EditReadsTheRecordAndWritesItAnew) {
    TFakePlatform cPlatform;
    TCAMToolChange cStored;
    cStored.EntityName = "A long descriptive label";
    cStored.iToolNumber = 9;
    TMemoryStream cRecord(RecordOf(cStored));
    // Leaves the stream at its end, so ShowEdit has to go back to the start before it reads.
    cRecord.Seek(cRecord.Size());
    TScriptedDialog cDialog;
    cDialog.cSteps = {[](TScriptedDialog& c) {
        EXPECT_EQ(c.sControls.iToolNumber, 9);
        c.sControls.EntityName = "Short";
        c.cProtocol.Apply();
    }};
    std::string sName;
    EXPECT_TRUE(cDialog.cProtocol.ShowEdit(cRecord, sName));
    EXPECT_EQ(sName, "Short");
    cStored.EntityName = "Short";
    // The new name is 19 characters shorter than the old one, so bytes left over from the old
    // record would show up here. Tool 9 was not typed again and has to survive the edit.
    EXPECT_EQ(cRecord.Text(), RecordOf(cStored));
}

TEST(EntityDialogTest, ARefusedRecordIsNeitherShownNorGenerated) {
    TEngineRig cRig(kMeldas); // its platform takes the boxes
    TFakePlatform& cPlatform = cRig.cPlatform;
    TScriptedDialog cDialog;
    // A record of nothing but version 5, low byte first. The length is given because the text
    // would otherwise end at the first zero byte.
    TMemoryStream cRecord(std::string("\x05\x00\x00\x00", 4));
    std::string sName = "none";
    EXPECT_FALSE(cDialog.cProtocol.ShowEdit(cRecord, sName));
    EXPECT_FALSE(cDialog.cProtocol.LoadFromRecord(cRecord));
    int iLine = 0;
    int iErrors = 0;
    EXPECT_FALSE(cDialog.cProtocol.GenerateFromRecord(cRecord, cRig.cEngine, iLine, iErrors));
    EXPECT_EQ(cRig.TakeOutput(), "");
    EXPECT_EQ(cDialog.iShows, 0);
    EXPECT_EQ(cDialog.iFilled, 0);
    EXPECT_EQ(sName, "none");
    // One box for each of the three calls, so each one reads the version from the start again,
    // even though the call before it had already read the stream.
    EXPECT_EQ(cPlatform.Texts(), TTexts(3, "Incompatible versions in TCAMToolChange"));
}

// Generation checks with the boxes shown and emits only what passes; Apply does nothing then.
TEST(EntityDialogTest, GenerateFromRecordEmitsOnlyWhatPasses) {
    struct SCase {
        double dDiameter;
        bool bPassed;
        std::string sOutput;
        TTexts cBoxes;
    };
    // The two rows differ in the diameter alone: 10 passes and gives one move, while 0 gives the
    // check's box and an empty output.
    const SCase aCases[] = {
        {10, true, CrLfLines({"G00 Z300. "}), {}},
        {0, false, "", {"TCAMToolChange Settings check: cutter diameter < 0.1"}},
    };
    for (const SCase& sCase : aCases) {
        SCOPED_TRACE(sCase.dDiameter);
        TCAMToolChange cStored;
        cStored.dDiameter = sCase.dDiameter;
        TMemoryStream cRecord(RecordOf(cStored));
        TEngineRig cRig(kMeldas);
        TScriptedDialog cDialog;
        int iLine = 0;
        int iErrors = 0;
        Prepare(cRig);
        EXPECT_EQ(cDialog.cProtocol.GenerateFromRecord(cRecord, cRig.cEngine, iLine, iErrors),
                  sCase.bPassed);
        EXPECT_EQ(cRig.TakeOutput(), sCase.sOutput);
        EXPECT_EQ(cRig.cPlatform.Texts(), sCase.cBoxes);
        EXPECT_EQ(cDialog.cProtocol.Mode(), EDialogMode::Idle);
        // After generation no dialog is open, so this Apply has nothing to act on and must not
        // bring one up.
        cDialog.cProtocol.Apply();
        EXPECT_EQ(cDialog.iShows, 0);
    }
}

} // namespace
