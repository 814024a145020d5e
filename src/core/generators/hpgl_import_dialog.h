// The HPGL import dialog without its window: the settings it keeps for the life of the program
// (the files, the placement of the drawing and the list of cuts), its configuration-file
// commands with the save prompt, the cut list's commands, Apply and Cancel, the main window's
// generation and the entity manager's three operations. The window only maps its controls
// onto the texts held here.
#pragma once

#include "cam/entity_dialog.h"
#include "cam/entity_operations.h"
#include "generators/hpgl_import.h"
#include "generators/hpgl_settings.h"
#include "util/platform.h"

#include <array>
#include <memory>
#include <string>

class TACheckAndOutput;
class TGLPlot;
struct SStockSettings;

inline constexpr const char* kUntitledHPGLSettings = "Untitled";
inline constexpr const char* kNoHPGLOutputText = "No output destination provided for HPGL import";

// The boxes of the page "Files and Transformations"; each change marks the settings modified.
struct SHPGLImportTexts {
    std::string sConfigFileName = kUntitledHPGLSettings;
    std::string sHPGLFile;
    std::string sXOffset = "0.0"; // before rotation, mm
    std::string sYOffset = "0.0";
    std::string sRotate = "0"; // degrees
    std::string sXOffsetAfter = "0.0";
    std::string sYOffsetAfter = "0.0";

    bool operator==(const SHPGLImportTexts&) const = default;
};

// The boxes of "Details for Cut".
struct SHPGLCutTexts {
    std::string sPen;
    bool bReverse = false;
    std::string sZTravers;
    std::string sZInitially;
    std::string sZStepDown;
    std::string sZFinally;
    std::string sTool;
    std::string sLengthCompReg;
    std::string sSpindleSpeed;
    std::string sFeedDown;
    std::string sFeedTraverse;

    bool operator==(const SHPGLCutTexts&) const = default;
};

// What the dialog asks of its window.
class THPGLImportView {
public:
    virtual ~THPGLImportView() = default;
    // Shows the window modally with the page "Files and Transformations" in front; returns
    // when it closes.
    virtual void ShowModal() = 0;
    virtual void CloseDialog() = 0;
    // The texts, the shown cut, the caption and the groups' states into the controls.
    virtual void ToControls() = 0;
};

class THPGLImportDialog {
public:
    explicit THPGLImportDialog(THPGLImportView& cDialogView);

    // ---- What the controls show ----

    const SHPGLImportTexts& Texts() const { return sTexts; }
    // A change of any of these texts marks the settings modified.
    void SetTexts(const SHPGLImportTexts& sNewTexts);
    const SHPGLCutTexts& CutTexts() const { return sCutTexts; }
    void SetCutTexts(const SHPGLCutTexts& sNewTexts) { sCutTexts = sNewTexts; }
    int CutCount() const { return iCuts; }
    // Slot 0 holds the defaults of a new cut; 1 to CutCount() the cuts in machining order.
    const HPGLCutStruct& Slot(int i) const { return aSlots.at(static_cast<std::size_t>(i)); }
    int ShownCut() const { return iShownCut; }
    bool CutDetailsEnabled() const { return iShownCut >= 1 && iShownCut <= iCuts; }
    bool ConfigurationGroupShown() const { return bConfigurationGroup; }
    bool Modified() const { return bModified; }
    EDialogMode Mode() const { return eMode; }
    // "Varnet HPGL Import - " and the settings file's name without its folder.
    std::string Caption() const;

    // ---- Configuration File ----

    // The shown cut committed; when modified "Save changes to HPGL Import settings?": Yes
    // saves. False on Cancel, which ends the command that asked.
    bool AskToSave();
    bool New();
    bool Open();
    bool Save();
    bool SaveAs();
    // Reads a settings file, its problems in boxes; false when nothing usable was read.
    bool ReadSettingsFile(const std::string& sPath);

    // ---- HPGL Input File ----

    bool Browse();
    // The drawing read (with the count box) and joined, then drawn as the file has it.
    void PreviewRawHPGL(TGLPlot& cPlot);

    // ---- The cut list ----

    void CommitShownCut();
    // The up-down control: the boxes stored into the shown slot, then the next or previous
    // number, kept in range.
    void StepCut(int iDelta);
    void AddCut();
    void DeleteCut();
    void SwapWithPrevious();
    void SwapWithNext();

    // ---- The dialog's buttons ----

    // Commits, then generates in idle and generate mode, and closes.
    void Apply();
    void Cancel();
    // However the window closed: in idle mode the save prompt, and the engine is forgotten.
    void Closed();

    // ---- The main window's command ----

    // Shows the dialog in idle mode; Apply generates into cEngine, continuing from line
    // iLineFrom. The stock is drawn into pStockPlot after the code when both are given.
    void ShowForMainWindow(TACheckAndOutput& cEngine, int iLineFrom, double dSafeZ,
                           TGLPlot* pStockPlot, const SStockSettings* pStock);

    // ---- The entity manager's operations ----

    void SetManagerValues(const SManagerValues& sValues);
    bool ShowNew(TMemoryStream& cRecord, std::string& sName);
    bool ShowEdit(TMemoryStream& cRecord, std::string& sName);
    bool GenerateFromRecord(TByteStream& cRecord, TACheckAndOutput& cEngine, int& iLine,
                            int& iErrorCount);
    bool LoadFromRecord(TByteStream& cRecord);

    // ---- Settings ----

    // The settings the texts and cuts stand for: a box that is not a number counts as 0, the
    // offsets are rounded to micrometres.
    SHPGLSettings Settings() const;
    // Reads the settings (a file or a record) into the dialog, its problems in boxes; the cut
    // list is emptied when the read fails.
    bool ReadSettings(TByteStream& cStream);
    void WriteSettings(TByteStream& cStream) const;
    // The generation with the dialog's settings; false, after its box, without an engine.
    bool GenerateHPGLCode(int& iLine, int& iErrorCount);

private:
    bool RunForManager(EDialogMode eNewMode, TMemoryStream& cRecord, std::string& sName);
    void ShowDialog();
    void ShowCut(int iNumber);
    void KeepShownCutInRange();
    bool WriteSettingsFile(const std::string& sPath);
    void SetConfigFileName(const std::string& sName);
    SHPGLCutTexts TextsOfCut(const HPGLCutStruct& sCut) const;
    HPGLCutStruct CutOfTexts(const HPGLCutStruct& sStored) const;
    std::vector<HPGLCutStruct> Cuts() const;
    void RemoveAllCuts();

    THPGLImportView& cView;
    SHPGLImportTexts sTexts;
    SHPGLCutTexts sCutTexts;
    std::array<HPGLCutStruct, kMostHPGLCuts + 1> aSlots{};
    int iCuts = 0;
    int iShownCut = 0;
    bool bModified = false;
    bool bConfigurationGroup = true;
    EDialogMode eMode = EDialogMode::Idle;
    bool bApplied = false;
    bool bClosedByButton = false;
    int iLineFrom = 0;
    double dSafeZ = 300.0;
    TACheckAndOutput* pEngine = nullptr;
    TGLPlot* pStockPlot = nullptr;
    const SStockSettings* pStock = nullptr;
    std::string sListFolder; // the entity list's, where a moved drawing is looked for
    TMemoryStream* pRecord = nullptr;
    SFileDialog sSettingsDialog;
    SFileDialog sHPGLDialog;
};

// The entity manager's operations over a dialog (a window's or a window-free one).
using THPGLImportOperations = TDialogOperations<THPGLImportDialog>;

// The dialog without a window, for generating without a display: it reads and generates
// records and edits none.
class THeadlessHPGLImport : public THPGLImportOperations, private THPGLImportView {
public:
    THeadlessHPGLImport() : THPGLImportOperations(cOwnDialog), cOwnDialog(*this) {}

    bool ShowNew(TMemoryStream&, std::string&) override { return false; }
    bool ShowEdit(TMemoryStream&, std::string&) override { return false; }

private:
    void ShowModal() override {}
    void CloseDialog() override {}
    void ToControls() override {}

    THPGLImportDialog cOwnDialog;
};
