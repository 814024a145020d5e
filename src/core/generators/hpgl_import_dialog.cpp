/*
 * Holds the import's settings as box texts plus an array of cut slots, and carries out the
 * commands a window offers on them. Only one cut is in the boxes at a time, so commands that leave
 * it, save or generate first store the boxes into its slot. The main window's command and the
 * entity manager share this state, and the mode decides whether applying generates code or only
 * keeps the settings. Files and entity records pass through the same reading and writing methods.
 * The engine pointer is held only while a generation may need it.
 */
#include "generators/hpgl_import_dialog.h"

#include "cam/micrometres.h"
#include "generators/hpgl_join.h"
#include "plot/gl_plot.h"
#include "plot/stock_drawing.h"
#include "util/file_helpers.h"
#include "util/numeric_text.h"

#include <algorithm>
#include <utility>

namespace {

constexpr const char* kSettingsExtension = "nch";

std::string Fixed3(double dValue) {
    return PadFloat(dValue, 0, false, EFloatFormat::Fixed, 10, 3);
}

// An empty or invalid box counts as 0.
double NumberOf(const std::string& sText) {
    double dValue = 0.0;
    return TryTextToDouble(sText, dValue) ? dValue : 0.0;
}

} // namespace

// The window is not made yet: it fills its controls itself once it is.
THPGLImportDialog::THPGLImportDialog(THPGLImportView& cDialogView)
    : cView(cDialogView), sCutTexts(TextsOfCut(HPGLCutStruct{})) {}

void THPGLImportDialog::SetTexts(const SHPGLImportTexts& sNewTexts) {
    // Equal texts leave the modified flag alone, so a window may hand back its unchanged boxes
    // freely.
    if (sNewTexts == sTexts)
        return;
    sTexts = sNewTexts;
    bModified = true;
}

std::string THPGLImportDialog::Caption() const {
    return "Varnet HPGL Import - " + ExtractFileName(sTexts.sConfigFileName);
}

// ---- Configuration File ----

bool THPGLImportDialog::AskToSave() {
    // Must come before the test below, since storing the boxes can itself set bModified.
    CommitShownCut();
    if (!bModified)
        return true;
    switch (Platform().ShowMessage(EMsgKind::Confirmation, EMsgButtons::YesNoCancel, "Confirmation",
                                   "Save changes to HPGL Import settings?")) {
    case EMsgAnswer::Yes:
        Save();
        return true;
    case EMsgAnswer::No:
        return true;
    default:
        return false;
    }
}

bool THPGLImportDialog::New() {
    if (!AskToSave())
        return false;
    // Only the cuts and the settings file's name are reset. The drawing, its placement and the
    // new-cut defaults in slot 0 stay.
    RemoveAllCuts();
    sTexts.sConfigFileName = kUntitledHPGLSettings;
    bModified = false;
    ShowCut(iShownCut);
    return true;
}

bool THPGLImportDialog::Open() {
    if (!AskToSave())
        return false;
    const std::string sProposed =
        sTexts.sConfigFileName == kUntitledHPGLSettings ? std::string() : sTexts.sConfigFileName;
    std::string sChosen;
    if (!AskOpenFileName(sChosen, sSettingsDialog, "Select HPGL Import Configuration File",
                         kHPGLSettingsFilter, kSettingsExtension, sProposed))
        return false;
    return ReadSettingsFile(sChosen);
}

bool THPGLImportDialog::ReadSettingsFile(const std::string& sPath) {
    // The name is set before reading because ReadSettings refreshes the controls, and the caption
    // is made from it.
    sTexts.sConfigFileName = sPath;
    const std::unique_ptr<TFileStream> pFile = OpenFileForReading(sPath, true);
    const bool bRead = pFile && ReadSettings(*pFile);
    // A file that could not be opened never reached ReadSettings, so the old cuts have to be
    // removed here.
    if (!bRead)
        RemoveAllCuts();
    // Settings without cuts are treated as untitled, also when the file was read without an error;
    // the next save then asks for a name.
    if (iCuts == 0) {
        bModified = false;
        sTexts.sConfigFileName = kUntitledHPGLSettings;
    }
    // Shows the last cut, replacing the first one that ReadSettings put in the boxes.
    ShowCut(iCuts);
    return bRead;
}

bool THPGLImportDialog::Save() {
    // The untitled name is a marker, not a path, so it must not reach the file functions.
    if (sTexts.sConfigFileName == kUntitledHPGLSettings)
        return SaveAs();
    return WriteSettingsFile(AddMissingFileExtension(sTexts.sConfigFileName, kSettingsExtension));
}

bool THPGLImportDialog::SaveAs() {
    const std::string sProposed =
        sTexts.sConfigFileName == kUntitledHPGLSettings ? std::string() : sTexts.sConfigFileName;
    std::string sChosen;
    if (!AskSaveFileName(sChosen, sSettingsDialog, {}, kHPGLSettingsFilter, kSettingsExtension,
                         sProposed))
        return false;
    return WriteSettingsFile(AddMissingFileExtension(sChosen, kSettingsExtension));
}

bool THPGLImportDialog::WriteSettingsFile(const std::string& sPath) {
    const std::unique_ptr<TFileStream> pFile = CreateFileWithBackup(sPath, false);
    if (!pFile)
        return false;
    try {
        WriteSettings(*pFile);
        // The name and the modified flag change only after Commit succeeds. A failed Commit and a
        // stream error both fall through to the box below, with the settings still marked as they
        // were.
        if (pFile->Commit()) {
            sTexts.sConfigFileName = sPath;
            bModified = false;
            cView.ToControls();
            return true;
        }
    } catch (const EStreamError&) {
    }
    ShowErrorBox("Could not write file " + sPath + "; the HPGL import settings are not saved");
    return false;
}

// ---- HPGL Input File ----

bool THPGLImportDialog::Browse() {
    std::string sChosen;
    if (!AskOpenFileName(sChosen, sHPGLDialog, "Select HPGL File", kHPGLFileFilter, {}, {}))
        return false;
    // Choosing the same drawing again counts as success but does not mark the settings modified.
    if (sChosen == sTexts.sHPGLFile)
        return true;
    sTexts.sHPGLFile = sChosen;
    bModified = true;
    // While an entity is edited the caption, which is made from this name, shows the drawing's
    // file.
    if (eMode == EDialogMode::Edit)
        sTexts.sConfigFileName = ExtractFileName(sChosen);
    cView.ToControls();
    return true;
}

void THPGLImportDialog::PreviewRawHPGL(TGLPlot& cPlot) {
    THPGLPenVectors cPens;
    // sListFolder is empty under the main window's command, so the stored path is then used as it
    // stands.
    ReadHPGL(ResolveHPGLPath(sTexts.sHPGLFile, sListFolder), true, cPens);
    JoinHPGLCurves(cPens);
    cPlot.SetAutoRedraw(true);
    cPlot.GLAxes(true, false);
    cPlot.GLClear();
    cPlot.Show();
    DrawRawHPGL(cPlot, cPens);
    // pStock is set only while the main window's command runs, so a preview from the entity
    // manager draws no stock.
    if (pStock)
        DrawStock(cPlot, *pStock, 10, 1);
    cPlot.Show();
}

// ---- The cut list ----

SHPGLCutTexts THPGLImportDialog::TextsOfCut(const HPGLCutStruct& sCut) const {
    return {std::to_string(sCut.iPen),
            sCut.bReverse,
            Fixed3(sCut.dZTravers),
            Fixed3(sCut.dZInitially),
            Fixed3(sCut.dZStepDown),
            Fixed3(sCut.dZFinally),
            std::to_string(sCut.iTool),
            std::to_string(sCut.iLengthCompReg),
            std::to_string(sCut.iSpindleSpeed),
            std::to_string(sCut.iFeedDown),
            std::to_string(sCut.iFeedTraverse)};
}

// A box that does not hold a number keeps the stored field.
HPGLCutStruct THPGLImportDialog::CutOfTexts(const HPGLCutStruct& sStored) const {
    // Starting from the stored cut also keeps the fields that have no box, such as iSequence.
    HPGLCutStruct sCut = sStored;
    const auto Int = [](const std::string& sText, std::int32_t& iField) {
        int iValue = 0;
        if (TryTextToInt(sText, iValue))
            iField = iValue;
    };
    const auto Number = [](const std::string& sText, double& dField) {
        double dValue = 0.0;
        if (TryTextToDouble(sText, dValue))
            dField = dValue;
    };
    Int(sCutTexts.sPen, sCut.iPen);
    sCut.bReverse = sCutTexts.bReverse;
    Number(sCutTexts.sZTravers, sCut.dZTravers);
    Number(sCutTexts.sZInitially, sCut.dZInitially);
    Number(sCutTexts.sZStepDown, sCut.dZStepDown);
    Number(sCutTexts.sZFinally, sCut.dZFinally);
    Int(sCutTexts.sTool, sCut.iTool);
    Int(sCutTexts.sLengthCompReg, sCut.iLengthCompReg);
    Int(sCutTexts.sSpindleSpeed, sCut.iSpindleSpeed);
    Int(sCutTexts.sFeedDown, sCut.iFeedDown);
    Int(sCutTexts.sFeedTraverse, sCut.iFeedTraverse);
    return sCut;
}

void THPGLImportDialog::ShowCut(int iNumber) {
    // The number is set first because CutDetailsEnabled reads it. The boxes are overwritten
    // without being stored, so a caller that wants to keep edits must commit them before. A number
    // that is no cut shows slot 0.
    iShownCut = iNumber;
    sCutTexts =
        TextsOfCut(CutDetailsEnabled() ? aSlots[static_cast<std::size_t>(iShownCut)] : aSlots[0]);
    cView.ToControls();
}

void THPGLImportDialog::KeepShownCutInRange() {
    // With 3 cuts, 5 becomes 3 and both 0 and -1 become 1; with no cuts the result is 0. Slot 0 is
    // therefore shown only while the list is empty.
    if (iShownCut > iCuts)
        iShownCut = iCuts;
    else if (iShownCut <= 0 && iCuts > 0)
        iShownCut = 1;
    else if (iShownCut < 0)
        iShownCut = 0;
}

void THPGLImportDialog::CommitShownCut() {
    if (!CutDetailsEnabled())
        return;
    HPGLCutStruct& sCut = aSlots[static_cast<std::size_t>(iShownCut)];
    // The boxes are read into a copy and compared, so the settings are marked modified only when a
    // value differs from the slot.
    const HPGLCutStruct sRead = CutOfTexts(sCut);
    if (sRead == sCut)
        return;
    sCut = sRead;
    bModified = true;
}

void THPGLImportDialog::StepCut(int iDelta) {
    // CommitShownCut ignores slot 0, so the new-cut defaults are stored here, without marking the
    // settings modified.
    if (iShownCut == 0)
        aSlots[0] = CutOfTexts(aSlots[0]);
    else
        CommitShownCut();
    iShownCut += iDelta;
    KeepShownCutInRange();
    ShowCut(iShownCut);
}

void THPGLImportDialog::AddCut() {
    CommitShownCut();
    // The array has one slot more than the limit, for slot 0, so a count below the limit leaves
    // room for the index used below.
    if (iCuts >= kMostHPGLCuts) {
        Platform().Beep();
        ShowErrorBox("This version only allows " + std::to_string(kMostHPGLCuts) + " cuts.");
        return;
    }
    // A new cut starts as a copy of the last one, or of the defaults in slot 0 when the list is
    // empty.
    HPGLCutStruct sNew = aSlots[static_cast<std::size_t>(iCuts)];
    ++iCuts;
    sNew.iSequence = iCuts;
    aSlots[static_cast<std::size_t>(iCuts)] = sNew;
    bModified = true;
    ShowCut(iCuts);
}

void THPGLImportDialog::DeleteCut() {
    if (!CutDetailsEnabled())
        return;
    if (Platform().ShowMessage(EMsgKind::Confirmation, EMsgButtons::YesNo, "Confirmation",
                               "Are you sure you want to delete cut number " +
                                   std::to_string(iShownCut)) != EMsgAnswer::Yes)
        return;
    const auto itFirst = aSlots.begin() + 1;
    // Moves the deleted cut behind the others, which keep their order: with 4 cuts and number 2
    // shown, slots 2, 3, 4 holding B, C, D become C, D, B. The count then drops to 3 and slot 4 is
    // cleared.
    std::rotate(itFirst + (iShownCut - 1), itFirst + iShownCut, itFirst + iCuts);
    --iCuts;
    aSlots[static_cast<std::size_t>(iCuts + 1)] = {};
    bModified = true;
    // The number stays, now showing the cut that followed, or drops to the new last cut; after the
    // only cut is deleted it is 0.
    ShowCut(std::min(iShownCut, iCuts));
}

void THPGLImportDialog::SwapWithPrevious() {
    // Stores the boxes first so that edits travel with the cut. The lower limit of 1 keeps slot 0
    // out of the swap, and the moved cut stays the shown one.
    CommitShownCut();
    if (!CutDetailsEnabled() || iShownCut <= 1)
        return;
    std::swap(aSlots[static_cast<std::size_t>(iShownCut)],
              aSlots[static_cast<std::size_t>(iShownCut - 1)]);
    bModified = true;
    ShowCut(iShownCut - 1);
}

void THPGLImportDialog::SwapWithNext() {
    CommitShownCut();
    if (!CutDetailsEnabled() || iShownCut >= iCuts)
        return;
    std::swap(aSlots[static_cast<std::size_t>(iShownCut)],
              aSlots[static_cast<std::size_t>(iShownCut + 1)]);
    bModified = true;
    ShowCut(iShownCut + 1);
}

void THPGLImportDialog::RemoveAllCuts() {
    // Starts at 1 so the defaults of a new cut survive. The boxes and the modified flag are left
    // to the caller.
    for (int i = 1; i <= iCuts; ++i)
        aSlots[static_cast<std::size_t>(i)] = {};
    iCuts = 0;
    KeepShownCutInRange();
}

std::vector<HPGLCutStruct> THPGLImportDialog::Cuts() const {
    return {aSlots.begin() + 1, aSlots.begin() + 1 + iCuts};
}

// ---- The dialog's buttons ----

void THPGLImportDialog::Apply() {
    CommitShownCut();
    bApplied = true;
    bClosedByButton = true;
    // In the manager's modes nothing is generated here; RunForManager sees bApplied and writes the
    // record instead. In idle mode the window closes whatever the generation returns.
    if (eMode == EDialogMode::Idle) {
        int iLine = iLineFrom;
        int iErrorCount = 0;
        GenerateHPGLCode(iLine, iErrorCount);
    }
    cView.CloseDialog();
}

void THPGLImportDialog::Cancel() {
    bClosedByButton = true;
    cView.CloseDialog();
}

void THPGLImportDialog::Closed() {
    if (eMode != EDialogMode::Idle)
        return;
    // Runs after the window is gone, whether it was applied or cancelled, so a Cancel answer has
    // nothing left to stop and is not looked at.
    AskToSave();
    pEngine = nullptr;
}

void THPGLImportDialog::ShowDialog() {
    // All three flags describe one showing and must be reset before it. The texts and cuts stay
    // from the last time.
    bApplied = false;
    bClosedByButton = false;
    bModified = false;
    KeepShownCutInRange();
    ShowCut(iShownCut);
    cView.ShowModal();
}

// ---- The main window's command ----

void THPGLImportDialog::ShowForMainWindow(TACheckAndOutput& cEngine, int iFrom, double dZ,
                                          TGLPlot* pPlot, const SStockSettings* pStockSettings) {
    eMode = EDialogMode::Idle;
    iLineFrom = iFrom;
    dSafeZ = dZ;
    // The engine, plot and stock are borrowed. They must be set before ShowDialog, because Apply
    // generates while the window is still open.
    pEngine = &cEngine;
    pStockPlot = pPlot;
    pStock = pStockSettings;
    // Forgets the folder of an earlier entity list, so that a preview does not search there.
    sListFolder.clear();
    ShowDialog();
    Closed();
    pStockPlot = nullptr;
    pStock = nullptr;
}

// ---- The entity manager's operations ----

void THPGLImportDialog::SetManagerValues(const SManagerValues& sValues) {
    // Has to be called before a record is generated, because both fields are taken from here and
    // the main window's command overwrites them.
    dSafeZ = sValues.dSafeZ;
    sListFolder = sValues.sListFolder;
}

bool THPGLImportDialog::RunForManager(EDialogMode eNewMode, TMemoryStream& cRecord,
                                      std::string& sName) {
    eMode = eNewMode;
    bConfigurationGroup = false;
    for (;;) {
        ShowDialog();
        // Closing without a button leaves the choice open. Yes and No run the button's own method;
        // the other answer goes round the loop and shows the dialog again with its contents kept.
        if (!bClosedByButton) {
            switch (Platform().ShowMessage(EMsgKind::Confirmation, EMsgButtons::YesNoCancel,
                                           Caption(), "Yes to apply, No to discard")) {
            case EMsgAnswer::Yes:
                Apply();
                break;
            case EMsgAnswer::No:
                Cancel();
                break;
            default:
                continue;
            }
        }
        // Cancel always leaves: the tool selection matters only for what is kept.
        if (!bApplied || CheckToolSelection(Cuts()))
            break;
    }
    bConfigurationGroup = true;
    if (bApplied) {
        // The record is replaced only when applied and is left at its start for the next reader.
        // After a cancel it keeps its old contents.
        cRecord.Clear();
        WriteSettings(cRecord);
        cRecord.Seek(0);
        sName = ExtractFileName(sTexts.sHPGLFile);
        bModified = false;
    }
    eMode = EDialogMode::Idle;
    cView.ToControls();
    return bApplied;
}

bool THPGLImportDialog::ShowNew(TMemoryStream& cRecord, std::string& sName) {
    // Reads nothing from the record, so a new entity starts with the settings the dialog last
    // held.
    return RunForManager(EDialogMode::New, cRecord, sName);
}

bool THPGLImportDialog::ShowEdit(TMemoryStream& cRecord, std::string& sName) {
    // A record that cannot be read ends the command before the dialog is shown.
    if (!LoadFromRecord(cRecord))
        return false;
    return RunForManager(EDialogMode::Edit, cRecord, sName);
}

bool THPGLImportDialog::GenerateFromRecord(TByteStream& cRecord, TACheckAndOutput& cEngine,
                                           int& iLine, int& iErrorCount) {
    // Loading replaces the settings the dialog held, and they are not put back afterwards.
    if (!LoadFromRecord(cRecord))
        return false;
    // The mode must be set before generating, as it is what lets the drawing be looked for in the
    // list's folder.
    eMode = EDialogMode::Generate;
    pEngine = &cEngine;
    const bool bGenerated = GenerateHPGLCode(iLine, iErrorCount);
    pEngine = nullptr;
    eMode = EDialogMode::Idle;
    return bGenerated;
}

bool THPGLImportDialog::LoadFromRecord(TByteStream& cRecord) {
    // Reads from the beginning wherever the stream was left.
    cRecord.Seek(0);
    return ReadSettings(cRecord);
}

// ---- Settings ----

SHPGLSettings THPGLImportDialog::Settings() const {
    SHPGLSettings sSettings;
    sSettings.sHPGLFile = sTexts.sHPGLFile;
    sSettings.iXOffset = MmToMicrometres(NumberOf(sTexts.sXOffset));
    sSettings.iYOffset = MmToMicrometres(NumberOf(sTexts.sYOffset));
    sSettings.iXOffsetAfter = MmToMicrometres(NumberOf(sTexts.sXOffsetAfter));
    sSettings.iYOffsetAfter = MmToMicrometres(NumberOf(sTexts.sYOffsetAfter));
    sSettings.dRotation = NumberOf(sTexts.sRotate);
    // Cuts come from the slots, not the boxes, so an edit of the shown cut counts only after
    // CommitShownCut.
    sSettings.cCuts = Cuts();
    return sSettings;
}

bool THPGLImportDialog::ReadSettings(TByteStream& cStream) {
    RemoveAllCuts();
    // Read into a local first: on failure the drawing and placement texts stay, while the cut list
    // is already empty.
    SHPGLSettings sRead;
    const SHPGLSettingsRead sResult = ReadHPGLSettings(cStream, sRead);
    if (sResult.eResult == EHPGLSettingsRead::UnknownVersion) {
        ShowErrorBox("Unknown input file version");
        return false;
    }
    if (sResult.eResult == EHPGLSettingsRead::Damaged) {
        ShowErrorBox("The HPGL import settings end early or hold a value that is not a number; "
                     "no cut is read");
        return false;
    }
    const auto Mm = [](std::int32_t iMicrometres) { return Fixed3(iMicrometres * 0.001); };
    sTexts.sHPGLFile = sRead.sHPGLFile;
    sTexts.sXOffset = Mm(sRead.iXOffset);
    sTexts.sYOffset = Mm(sRead.iYOffset);
    sTexts.sXOffsetAfter = Mm(sRead.iXOffsetAfter);
    sTexts.sYOffsetAfter = Mm(sRead.iYOffsetAfter);
    sTexts.sRotate = Fixed3(sRead.dRotation);
    // The count is 0 after RemoveAllCuts, so the first cut goes into slot 1. The list must hold no
    // more than kMostHPGLCuts cuts, as aSlots has no room beyond them.
    for (const HPGLCutStruct& sCut : sRead.cCuts)
        aSlots[static_cast<std::size_t>(++iCuts)] = sCut;
    // Too many cuts only bring a message; the cuts delivered are kept and the read succeeds.
    if (sResult.bTooManyCuts) {
        Platform().Beep();
        ShowErrorBox("This version only allows " + std::to_string(kMostHPGLCuts) + " cuts.");
    }
    bModified = false;
    // The shown number was set to 0 when the list was emptied, so this moves it to cut 1 if there
    // are any.
    KeepShownCutInRange();
    ShowCut(iShownCut);
    return true;
}

void THPGLImportDialog::WriteSettings(TByteStream& cStream) const {
    WriteHPGLSettings(cStream, Settings());
}

bool THPGLImportDialog::GenerateHPGLCode(int& iLine, int& iErrorCount) {
    if (!pEngine) {
        ShowErrorBox(kNoHPGLOutputText);
        return false;
    }
    SHPGLRun sRun;
    sRun.dSafeZ = dSafeZ;
    // In idle mode the folder stays empty, so only the stored path is tried.
    if (eMode == EDialogMode::Generate)
        sRun.sBesideFolder = sListFolder;
    sRun.pStockPlot = pStockPlot;
    sRun.pStock = pStock;
    // The leading :: is needed because the member of the same name hides the free function.
    return ::GenerateHPGLCode(*pEngine, Settings(), sRun, iLine, iErrorCount);
}
