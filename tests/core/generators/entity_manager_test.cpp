// The entity manager without its window: which entities a generation runs and with which line
// numbers, what the dialogs are handed, the list's edits, its file with the save prompt, and a
// list made through scripted dialogs generating the same program once saved and read back
// without windows.
#include "cam/entity_manager.h"

#include "cam/tool_change.h"
#include "engine/controller_rules.h"
#include "fake_platform.h"
#include "generators/headless_entities.h"
#include "scratch_folder.h"
#include "util/byte_stream.h"
#include "util/message_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using TTexts = std::vector<std::string>;

// Writes its record on Apply and logs each generation by its label.
class TFakeOperations : public TEntityOperations {
public:
    // The log is held by reference and shared by the fakes of one manager, which is what puts
    // their runs into a single order; it has to outlive them.
    TFakeOperations(std::string sTheLabel, TTexts& cRunLog)
        : sLabel(std::move(sTheLabel)), cLog(cRunLog) {}

    // Each handover is kept rather than only the last, so a test reads the most recent one with
    // back().
    void SetManagerValues(const SManagerValues& sValues) override { cValues.push_back(sValues); }
    bool ShowNew(TMemoryStream& cRecord, std::string& sName) override {
        return Show(cRecord, sName);
    }
    bool ShowEdit(TMemoryStream& cRecord, std::string& sName) override {
        return Show(cRecord, sName);
    }
    bool GenerateFromRecord(TByteStream& cRecord, TACheckAndOutput&, int&, int&) override {
        // The entry joins the label to the record's text, so "Pocket:Pocket" proves that the
        // entity was run with the record its own dialog wrote. The line and error counters stay
        // untouched, as nothing is put out.
        cLog.push_back(sLabel + ":" + static_cast<TMemoryStream&>(cRecord).Text());
        return true;
    }
    bool LoadFromRecord(TByteStream& cRecord) override {
        sLoaded = static_cast<TMemoryStream&>(cRecord).Text();
        return true;
    }
    // Empty unless a test sets sTool, so by default a tool change in the list reports no tool.
    std::optional<SToolData> HeldTool() const override { return sTool; }

    std::string sLabel;
    TTexts& cLog;
    std::vector<SManagerValues> cValues;
    std::string sLoaded;
    std::optional<SToolData> sTool;
    int iShows = 0;

private:
    // Showing for a new entity and for an edit is the same here: the record is replaced by the
    // label and the name gets the running count, so the first pocket is called "Pocket1" and an
    // edit of it would make "Pocket2".
    bool Show(TMemoryStream& cRecord, std::string& sName) {
        ++iShows;
        // An edit may hand in a record that already has contents; without clearing, the label
        // would not be the whole record and the log entries would no longer match.
        cRecord.Clear();
        cRecord.WriteBuffer(sLabel.data(), static_cast<std::int64_t>(sLabel.size()));
        sName = sLabel + std::to_string(iShows);
        return true;
    }
};

class TFakeHeader : public TManagerHeader {
public:
    explicit TFakeHeader(TTexts& cRunLog) : cLog(cRunLog) {}

    bool LoadFromRecord(TByteStream&) override { return true; }
    // The safe height and the tool number are unusual values that the tests look for again in what
    // the manager hands to the entity dialogs.
    double SafeZ() const override { return 55.5; }
    int ToolNumber() const override { return 4; }
    bool ShowNew(TMemoryStream&, std::string& sName) override {
        // Only the name is set and the record stays as it came. "JOB" is what the list then shows
        // behind "Header: ".
        sName = "JOB";
        return true;
    }
    bool ShowEdit(TMemoryStream&, std::string&) override { return false; }
    bool GenerateHeader(TACheckAndOutput&, int&) override {
        cLog.push_back("Header");
        return true;
    }
    bool GenerateFooter(TACheckAndOutput&, int&, const std::string&) override {
        cLog.push_back("Footer");
        return true;
    }

private:
    TTexts& cLog;
};

// A manager whose dialogs are fakes for the tool change, the pocket and the hole types.
struct SFakeManager {
    SFakeManager() {
        for (const auto& [iType, pLabel] :
             {std::pair{kEntityToolChange, "Tool"}, std::pair{kEntityPocket, "Pocket"},
              std::pair{kEntityHoleArray, "Array"}, std::pair{kEntityMilledHole, "Milled"},
              std::pair{kEntityManualCode, "Manual"}}) {
            // The factory runs later, when the registry first needs the dialog, so the label is
            // captured by value. It also captures this for the log, which ties the registry to
            // this very object: an SFakeManager must not be copied or moved.
            cRegistry.Register(
                iType, [this, pLabel] { return std::make_unique<TFakeOperations>(pLabel, cLog); });
        }
    }
    // The registry makes each dialog once and keeps it.
    TFakeOperations& Fake(int iType) {
        // The cast holds because the factories registered above make nothing but TFakeOperations.
        // The type must be one of those five, as the result is dereferenced unchecked.
        return static_cast<TFakeOperations&>(*cRegistry.Operations(iType));
    }

    void Add(std::initializer_list<int> cTypes) {
        // The index -1 names no existing entity, and the new ones end up in the order given, so a
        // test can count their positions from its own call.
        for (const int iType : cTypes)
            EXPECT_TRUE(cManager.RunEntity(-1, iType, EEntityMode::Add));
    }
    // The generated program's lines, without their line ends and trailing blanks.
    TTexts Generate(std::optional<int> iSelected = std::nullopt) {
        TMemoryStream cOutput;
        cManager.GenerateList(cMessages, cOutput, iSelected);
        TTexts cLines;
        std::string sText = cOutput.Text();
        for (std::size_t iStart = 0; iStart < sText.size();) {
            // For a last line without a line end, find gives npos. The length then reaches beyond
            // the text, which substr cuts to what is there, and the loop stops because iStart is
            // set to the size.
            const std::size_t iEnd = sText.find("\r\n", iStart);
            std::string sLine = sText.substr(iStart, iEnd - iStart);
            // On a line of blanks only, find_last_not_of gives npos, and adding 1 wraps it to 0,
            // so the whole line is erased and an empty string is kept.
            sLine.erase(sLine.find_last_not_of(' ') + 1);
            cLines.push_back(sLine);
            iStart = iEnd == std::string::npos ? sText.size() : iEnd + 2;
        }
        return cLines;
    }

    // The order of these members matters, since they are built from top to bottom and destroyed in
    // reverse: the header needs the log, the manager needs header and registry, and the platform
    // stands before and after them all.
    TFakePlatform cPlatform;
    TTexts cLog;
    TFakeHeader cHeader{cLog};
    TEntityRegistry cRegistry;
    TEntityManager cManager{cHeader, cRegistry};
    TVectorMessageList cMessages;
};

TEST(EntityManagerTest, TheSelectedEntityGeneratesWithHeaderFooterAndToolChanges) {
    struct SCase {
        const char* pName;
        std::optional<int> iSelected;
        TTexts cRuns;
    };
    // The positions are 0 header, 1 tool change, 2 pocket and 3 footer. Header, tool change and
    // footer run whatever is selected; selecting one of the ends therefore leaves out just the
    // pocket.
    const SCase aCases[] = {
        {"all", std::nullopt, {"Header", "Tool:Tool", "Pocket:Pocket", "Footer"}},
        {"the pocket", 2, {"Header", "Tool:Tool", "Pocket:Pocket", "Footer"}},
        {"the header", 0, {"Header", "Tool:Tool", "Footer"}},
        {"the footer", 3, {"Header", "Tool:Tool", "Footer"}},
    };
    for (const SCase& sCase : aCases) {
        SCOPED_TRACE(sCase.pName);
        SFakeManager s;
        s.Add({kEntityHeader, kEntityToolChange, kEntityPocket, kEntityFooter});
        // Cleared so that the comparison below sees only what this one generation logged.
        s.cLog.clear();
        s.Generate(sCase.iSelected);
        EXPECT_EQ(s.cLog, sCase.cRuns);
    }
}

// Every entity but Header and Footer starts with N(1000 + its position); the fakes emit nothing
// else.
TEST(EntityManagerTest, EachEntityStartsWithItsSequenceNumber) {
    SFakeManager s;
    s.Add({kEntityHeader, kEntityToolChange, kEntityPocket, kEntityFooter});
    EXPECT_EQ(s.Generate(), (TTexts{"%", "N1001", "N1002"}));
    // Position 2 is the pocket. Generated as a selection it keeps N1002, so a part program made
    // from one entity carries the same numbers as the full one.
    EXPECT_EQ(s.Generate(2), (TTexts{"%", "N1001", "N1002"}));
}

TEST(EntityManagerTest, TheDialogsGetTheSafeZAndThePrecedingTool) {
    // The three values are diameter, tip angle and tool number.
    const SToolData sHeld{6.0, 90.0, 7};
    const SToolData sAssumed{10.0, 118.0, 4}; // the header's tool number
    // The tip angle is expected as present only for the hole array, the one type here that drills;
    // for the others it must be absent, not merely zero.
    struct SCase {
        const char* pName;
        std::vector<int> cBefore; // added before
        int iType;
        SToolData sExpected;
        bool bTipAngle;
        TTexts cBoxes;
    };
    const SCase aCases[] = {
        {"milled hole without a tool change",
         {kEntityHeader},
         kEntityMilledHole,
         sAssumed,
         false,
         {"No preceding tool change, therefore tool size assumed"}},
        {"hole array without a tool change",
         {},
         kEntityHoleArray,
         sAssumed,
         true,
         {"No tool change before drilling array, therefore no drill size known"}},
        {"manual code without a tool change",
         {},
         kEntityManualCode,
         sHeld,
         false,
         {"No preceding tool change, therefore tool size assumed"}},
        {"milled hole after a tool change",
         {kEntityToolChange},
         kEntityMilledHole,
         sHeld,
         false,
         {}},
        {"hole array after a tool change", {kEntityToolChange}, kEntityHoleArray, sHeld, true, {}},
    };
    for (const SCase& sCase : aCases) {
        SCOPED_TRACE(sCase.pName);
        SFakeManager s;
        // The registry keeps this one dialog, so the tool set here is the one that a tool change
        // added further down reports as held.
        s.Fake(kEntityToolChange).sTool = sHeld;
        for (const int iType : sCase.cBefore)
            s.Add({iType});
        // Drops what the preceding additions may have recorded, so the boxes compared next belong
        // to the entity under test alone.
        s.cPlatform.Reset();
        s.Add({sCase.iType});
        EXPECT_EQ(s.cPlatform.Texts(), sCase.cBoxes);
        // The reference points into the fake's vector, where a later push_back may move the
        // elements, so it is read only before the edit below.
        const SManagerValues& sValues = s.Fake(sCase.iType).cValues.back();
        EXPECT_EQ(sValues.dSafeZ, 55.5);
        EXPECT_EQ(sValues.dToolDiameter, sCase.sExpected.dDiameter);
        EXPECT_EQ(sValues.iToolNumber, sCase.sExpected.iToolNumber);
        EXPECT_EQ(sValues.dTipAngle.has_value(), sCase.bTipAngle);
        // The optional may be dereferenced only where it holds a value.
        if (sCase.bTipAngle) {
            EXPECT_EQ(*sValues.dTipAngle, sCase.sExpected.dTipAngle);
        }
        // Editing shows no box, and neither does generating.
        s.cPlatform.Reset();
        // The entity under test was added last, so it stands at Count() - 1; in the cases without
        // predecessors that is position 0.
        EXPECT_TRUE(s.cManager.RunEntity(s.cManager.Count() - 1, 0, EEntityMode::Edit));
        s.Generate();
        EXPECT_EQ(s.cPlatform.Texts(), TTexts{});
    }
}

TEST(EntityManagerTest, TypesWithoutADialogAreListedAndSkippedWithAMessage) {
    SFakeManager s;
    // The header has no entry in the registry either, yet adding it succeeds, since the manager
    // reaches it through its own header object.
    s.Add({kEntityHeader});
    // The spline cut takes the preceding tool, yet without a dialog it asks for none.
    for (const int iType : {kEntitySpeedFeed, kEntityDiskSegment, kEntitySplineCut}) {
        s.cPlatform.Reset();
        EXPECT_FALSE(s.cManager.RunEntity(-1, iType, EEntityMode::Add));
        EXPECT_EQ(s.cPlatform.Texts(),
                  TTexts{"\"" +
                         std::string(kCAMEntityTypes[static_cast<std::size_t>(iType)].pLabel) +
                         "\" entities are not available yet"});
    }
    // Only the header is left: a refused addition must not leave an empty entity behind.
    EXPECT_EQ(s.cManager.Count(), 1);

    // A list read from a file holds them anyway, and an unknown label too.
    TScratchFolder cFolder("entity_manager");
    // The list is written directly with WriteEntityList, because the manager itself refuses to add
    // such entities.
    SEntityList sList;
    for (const auto& [iType, pLabel] :
         {std::pair<int, const char*>{kEntityDiskSegment, ""}, std::pair{kTypeUnknown, "Slot"}}) {
        SCAMEntity sEntity;
        sEntity.TypeCode = iType;
        // For an unknown type the label from the file is the only thing that tells what the entity
        // was. It is needed for the warning and for writing the file back.
        sEntity.sStoredLabel = pLabel;
        sEntity.EntityName = "E";
        sList.cEntities.push_back(std::move(sEntity));
    }
    TMemoryStream cFile;
    WriteEntityList(cFile, sList);
    cFolder.WriteFile("odd.ncl", cFile.Text());
    ASSERT_TRUE(s.cManager.ReadFile(cFolder.PathOf("odd.ncl")));
    EXPECT_EQ(s.cManager.Lines(), (TTexts{"Disk segment shaped pocket: E", "Unknown: E"}));
    // Reading has replaced the header, so these two stand at positions 0 and 1. Each still puts
    // out its sequence number although nothing follows it.
    EXPECT_EQ(s.Generate(), (TTexts{"%", "N1000", "N1001"}));
    EXPECT_EQ(s.cMessages.Lines(),
              (TTexts{"Warning for line 1: Entity \"E\" generates nothing: \"Disk segment shaped "
                      "pocket\" entities are not available yet",
                      "Warning for line 2: Entity \"E\" generates nothing: its type \"Slot\" is "
                      "unknown"}));
    ASSERT_TRUE(s.cManager.WriteFile(cFolder.PathOf("again.ncl")));
    // Equal bytes mean that a list with entities the program cannot handle passes through reading
    // and saving without loss, the label "Slot" included.
    EXPECT_EQ(cFolder.ReadFile("again.ncl"), cFile.Text());
}

TEST(EntityManagerTest, EditsOfTheList) {
    // Each edit is paired with its return value and the complete list afterwards, so a refused
    // edit also has to prove that it changed nothing.
    struct SCase {
        const char* pName;
        std::function<bool(TEntityManager&)> fnEdit;
        bool bDone;
        TTexts cLines;
    };
    // Each case starts from positions 0 header, 1 pocket and 2 footer. A move swaps two
    // neighbours, so MoveDown(0) gives pocket, header, footer, and it is refused at the ends. Both
    // -1 and 3, one past the last, count as no selection.
    const SCase aCases[] = {
        {"duplicate the last",
         [](TEntityManager& c) { return c.Duplicate(2); },
         true,
         {"Header: JOB", "Pocket: Pocket1", "Footer:  ", "Footer:  "}},
        {"duplicate the first",
         [](TEntityManager& c) { return c.Duplicate(0); },
         true,
         {"Header: JOB", "Header: JOB", "Pocket: Pocket1", "Footer:  "}},
        {"move down the last",
         [](TEntityManager& c) { return c.MoveDown(2); },
         false,
         {"Header: JOB", "Pocket: Pocket1", "Footer:  "}},
        {"move up the first",
         [](TEntityManager& c) { return c.MoveUp(0); },
         false,
         {"Header: JOB", "Pocket: Pocket1", "Footer:  "}},
        {"move up without a selection",
         [](TEntityManager& c) { return c.MoveUp(-1); },
         false,
         {"Header: JOB", "Pocket: Pocket1", "Footer:  "}},
        {"move down",
         [](TEntityManager& c) { return c.MoveDown(0); },
         true,
         {"Pocket: Pocket1", "Header: JOB", "Footer:  "}},
        {"move up",
         [](TEntityManager& c) { return c.MoveUp(2); },
         true,
         {"Header: JOB", "Footer:  ", "Pocket: Pocket1"}},
        {"delete",
         [](TEntityManager& c) { return c.Delete(1); },
         true,
         {"Header: JOB", "Footer:  "}},
        {"delete without a selection",
         [](TEntityManager& c) { return c.Delete(3); },
         false,
         {"Header: JOB", "Pocket: Pocket1", "Footer:  "}},
    };
    for (const SCase& sCase : aCases) {
        SCOPED_TRACE(sCase.pName);
        SFakeManager s;
        // The list is built anew for each case, since the edits change it and the positions would
        // otherwise shift from one case to the next.
        s.Add({kEntityHeader, kEntityPocket, kEntityFooter});
        EXPECT_EQ(sCase.fnEdit(s.cManager), sCase.bDone);
        EXPECT_EQ(s.cManager.Lines(), sCase.cLines);
    }
}

TEST(EntityManagerTest, SavingWritesNclBesideABackupAndClearsModified) {
    TScratchFolder cFolder("entity_manager");
    SFakeManager s;
    s.Add({kEntityHeader, kEntityFooter});
    EXPECT_TRUE(s.cManager.Modified());
    // A file must already stand at the target, otherwise there would be nothing to turn into a
    // backup.
    cFolder.WriteFile("job.ncl", "older");
    // The path is given without an extension; the name checked below shows that saving adds ".ncl"
    // itself.
    s.cPlatform.cDialogPaths = {cFolder.PathOf("job")};
    ASSERT_TRUE(s.cManager.Save()); // "Untitled": as Save as ...
    EXPECT_EQ(s.cPlatform.cDialogs.back().sFilter, kEntityListFilter);
    EXPECT_EQ(s.cManager.FileName(), cFolder.PathOf("job.ncl"));
    EXPECT_EQ(s.cManager.Caption(), "Varnet Entity Manager - job.ncl");
    EXPECT_FALSE(s.cManager.Modified());
    // The backup holds the contents from before the save, which shows that the old file was set
    // aside and not written over first.
    EXPECT_EQ(cFolder.ReadFile("job.BAK"), "older");
    EXPECT_TRUE(s.cManager.ReadFile(cFolder.PathOf("job.ncl")));
    EXPECT_EQ(s.cManager.Lines(), (TTexts{"Header: JOB", "Footer:  "}));
}

TEST(EntityManagerTest, AFailedSaveKeepsModifiedAndSaysSo) {
    TScratchFolder cFolder("entity_manager");
    SFakeManager s;
    s.Add({kEntityFooter});
    // The folder "missing" is never created, so the file cannot be opened for writing.
    s.cPlatform.cDialogPaths = {cFolder.PathOf("missing/job.ncl")};
    EXPECT_FALSE(s.cManager.SaveAs());
    EXPECT_TRUE(s.cManager.Modified());
    EXPECT_EQ(s.cPlatform.Texts(),
              TTexts{"Could not open file " + cFolder.PathOf("missing/job.ncl")});
    // The path of a failed save must not be taken over, or the next plain Save would aim at a file
    // that was never written.
    EXPECT_EQ(s.cManager.GetFileName(), "");
}

TEST(EntityManagerTest, TheSavePromptsCancelCancelsNewAndOpen) {
    SFakeManager s;
    s.Add({kEntityFooter});
    // Each prompt uses up one answer, the first for New and the second for Open.
    s.cPlatform.cAnswers = {EMsgAnswer::Cancel, EMsgAnswer::Cancel};
    EXPECT_FALSE(s.cManager.New());
    EXPECT_FALSE(s.cManager.Open());
    EXPECT_EQ(s.cManager.Count(), 1);
    EXPECT_EQ(s.cPlatform.Texts(),
              (TTexts{"Save changes to Entity List?", "Save changes to Entity List?"}));
    EXPECT_EQ(s.cPlatform.cBoxes[0].sTitle, "Confirmation");
    // Cancel ends Open at the prompt, before a file dialog comes up.
    EXPECT_TRUE(s.cPlatform.cDialogs.empty());
    // No throws the list away; a save that did not happen (its dialog cancelled) keeps it.
    s.cPlatform.cAnswers = {EMsgAnswer::Yes};
    EXPECT_FALSE(s.cManager.New());
    EXPECT_EQ(s.cManager.Count(), 1);
    s.cPlatform.cAnswers = {EMsgAnswer::No};
    EXPECT_TRUE(s.cManager.New());
    EXPECT_EQ(s.cManager.Count(), 0);
}

TEST(EntityManagerTest, AFailedOpenLeavesTheNameUntitled) {
    TScratchFolder cFolder("entity_manager");
    // The file starts with the magic of another format, so it is refused before an entity is read.
    cFolder.WriteFile("foreign.ncl", "NC HPGL Import Version 001");
    TMemoryStream cFile;
    SEntityList sList;
    sList.cEntities.resize(2);
    sList.cEntities[1].TypeCode = kEntityFooter;
    WriteEntityList(cFile, sList);
    std::string sShort = cFile.Text();
    // Twenty bytes less cut into the second and last entity, while the count in front still says
    // 2. That gives "1 of 2 entities read".
    sShort.resize(sShort.size() - 20);
    cFolder.WriteFile("short.ncl", sShort);
    struct SCase {
        const char* pName;
        std::string sFile;
        TTexts cBoxes;
        int iKept;
    };
    const SCase aCases[] = {
        {"foreign", "foreign.ncl", {"Incompatible Entity List file version."}, 0},
        {"damaged", "short.ncl", {"Entity list file ends early: 1 of 2 entities read"}, 1},
        {"missing", "none.ncl", {"none.ncl does not exists."}, 0},
    };
    for (const SCase& sCase : aCases) {
        SCOPED_TRACE(sCase.pName);
        SFakeManager s;
        // A fresh manager has nothing modified, so Open goes straight to the file dialog without a
        // save prompt that would need an answer.
        s.cPlatform.cDialogPaths = {cFolder.PathOf(sCase.sFile)};
        EXPECT_FALSE(s.cManager.Open());
        EXPECT_EQ(s.cPlatform.Texts(), sCase.cBoxes);
        EXPECT_EQ(s.cManager.FileName(), kUntitledList);
        EXPECT_EQ(s.cManager.Count(), sCase.iKept);
        // What was saved from the damaged file counts as modified and stays untitled. The user is
        // asked before losing it, and a plain Save asks for a name instead of writing over the
        // damaged file.
        EXPECT_EQ(s.cManager.Modified(), sCase.iKept > 0);
    }
}

// ---- A list made through the dialogs, generated in the window and without one ----

// The header dialog's window as the manager uses it: "shown", it applies the typed texts.
class TScriptedHeaderForm {
public:
    void SetEngine(TACheckAndOutput* pEngine) { cDialog.SetEngine(pEngine); }
    void SetRecordStream(TByteStream* pStream) { cDialog.SetRecordStream(pStream); }
    bool LoadFromRecord(TByteStream& cRecord) {
        const bool bRead = cDialog.LoadFromRecord(cRecord);
        // The boxes have to follow the record just read, because SafeZ and ToolNumber below take
        // their values from the boxes and not from the dialog's record.
        sBoxes = cDialog.TextsToShow();
        return bRead;
    }
    double SafeZ() const { return cDialog.SafeZ(sBoxes.sSafeZ); }
    int ToolNumber() const { return THeaderDialog::ToolNumber(sBoxes.sTool); }
    bool GenerateHeader(int& iLine, int& iErrors) const {
        return cDialog.GenerateHeader(iLine, iErrors);
    }
    int exec() {
        // Cleared first, so that Applied afterwards speaks of this showing and not of an earlier
        // one.
        cDialog.ClearApplied();
        sBoxes = sTyped;
        cDialog.Apply(sTyped);
        // The calls keep the order of a real window: the texts are applied while it is open, and
        // only then is the dialog told that it has closed.
        cDialog.Closed();
        return 1;
    }
    bool Applied() const { return cDialog.Applied(); }
    const std::string& Description() const { return cDialog.Description(); }

    // Starting from the dialog's own default texts lets a test type only the boxes it cares about,
    // with usable values in the rest.
    SHeaderTexts sTyped = THeaderDialog().TextsToShow();

private:
    // cDialog must stay declared before sBoxes, whose initial value is asked from it.
    THeaderDialog cDialog;
    SHeaderTexts sBoxes = cDialog.TextsToShow();
};

// The tool change dialog's window: "shown", it takes the entity typed and applies.
class TScriptedToolChange : public TEntityDialogView {
public:
    void ShowModal() override {
        // The typed entity goes straight into the protocol and is applied before ShowModal
        // returns, so the caller sees the same result as after a user's entry. That is also why
        // ToControls and ToEntity have nothing to move.
        cProtocol.Entity() = cTyped;
        cProtocol.Apply();
    }
    void CloseDialog() override {}
    void ToControls() override {}
    bool ToEntity() override { return true; }

    TEntityDialogProtocol<TCAMToolChange> cProtocol{"Tool Details", *this};
    TCAMToolChange cTyped;
};

TEST(EntityManagerTest, AListMadeInTheDialogsGeneratesTheSameWithoutThem) {
    for (const int iController : {kMeldas, kMarkCentury}) {
        SCOPED_TRACE(iController);
        TFakePlatform cPlatform;
        TScratchFolder cFolder("entity_manager");
        TScriptedHeaderForm cHeaderForm;
        cHeaderForm.sTyped.sDescription = "BRACKET";
        cHeaderForm.sTyped.sSafeZ = "50";
        cHeaderForm.sTyped.sTool = "2";
        THeaderOperations<TScriptedHeaderForm> cHeader(cHeaderForm);
        TScriptedToolChange cToolForm;
        TEntityRegistry cRegistry;
        // The factory refers to cToolForm, which is declared before the registry and so outlives
        // it.
        cRegistry.Register(kEntityToolChange, [&] {
            return std::make_unique<TProtocolOperations<TCAMToolChange>>(cToolForm.cProtocol);
        });
        TEntityManager cWindow(cHeader, cRegistry);
        // The entity must be filled in before RunEntity, since showing the dialog copies it at
        // once.
        cToolForm.cTyped.EntityName = "T3";
        cToolForm.cTyped.iToolNumber = 3;
        cToolForm.cTyped.dDiameter = 8;
        ASSERT_TRUE(cWindow.RunEntity(-1, kEntityHeader, EEntityMode::Add));
        ASSERT_TRUE(cWindow.RunEntity(-1, kEntityToolChange, EEntityMode::Add));
        ASSERT_TRUE(cWindow.RunEntity(-1, kEntityFooter, EEntityMode::Add));
        EXPECT_EQ(cWindow.Lines(), (TTexts{"Header: BRACKET", "Tool change: T3", "Footer:  "}));
        // The controller is set before saving because it is stored with the list; the second
        // manager learns it from the file alone.
        cWindow.SetControllerType(iController);
        cPlatform.cDialogPaths = {cFolder.PathOf("bracket.ncl")};
        ASSERT_TRUE(cWindow.SaveAs());
        TVectorMessageList cWindowMessages;
        TMemoryStream cWindowOutput;
        cWindow.GenerateList(cWindowMessages, cWindowOutput);

        // The second manager has its own header, registry and dialogs and shares nothing but the
        // saved file with the first. A value that only lived in a window and missed the record
        // would make the programs differ.
        THeadlessEntityDialogs cDialogs;
        TEntityManager cHeadless(cDialogs.Header(), cDialogs.Registry());
        ASSERT_TRUE(cHeadless.ReadFile(cFolder.PathOf("bracket.ncl")));
        EXPECT_EQ(cHeadless.ControllerType(), iController);
        TVectorMessageList cMessages;
        TMemoryStream cOutput;
        cHeadless.GenerateList(cMessages, cOutput);
        EXPECT_EQ(cOutput.Text(), cWindowOutput.Text());
        EXPECT_EQ(cMessages.Lines(), cWindowMessages.Lines());
        // Mark Century changes no tools by number, which its check reports.
        if (iController == kMeldas) {
            EXPECT_EQ(cMessages.Lines(), TTexts{});
        }
        // Two empty outputs would be equal as well, so this makes sure that the tool change at
        // position 1 really reached the program.
        EXPECT_NE(cOutput.Text().find("N1001"), std::string::npos);
        EXPECT_EQ(cPlatform.Texts(), TTexts{});
    }
}

} // namespace
