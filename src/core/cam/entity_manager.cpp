/*
 * Keeps an ordered list of entities, moves it to and from files, and runs single entities through
 * their dialogs. A run works on a copy: it loads the preceding header and tool change into their
 * dialogs, hands over values drawn from those, and puts the copy into the list only when an add or
 * edit was applied. List order therefore carries meaning. GenerateList sets up the engine and
 * counters that RunEntity and its helpers share during a pass. The modified flag decides whether
 * New and Open ask to save first.
 */
#include "cam/entity_manager.h"

#include "engine/check_and_output.h"
#include "engine/controller_rules.h"
#include "util/byte_stream.h"
#include "util/file_helpers.h"
#include "util/message_list.h"

#include <exception>
#include <filesystem>
#include <utility>

namespace {

constexpr const char* kIncompatibleVersion = "Incompatible Entity List file version.";
constexpr const char* kNoToolForArray =
    "No tool change before drilling array, therefore no drill size known";
constexpr const char* kNoToolAssumed = "No preceding tool change, therefore tool size assumed";

// The types that take the preceding tool (diameter and number) in place of their own.
bool TakesPrecedingTool(int iType) {
    return iType == kEntityHoleArray || iType == kEntityMilledHole || iType == kEntitySplineCut;
}

std::string WithListExtension(const std::string& sPath) {
    return AddMissingFileExtension(sPath, "ncl");
}

} // namespace

TEntityManager::TEntityManager(TManagerHeader& cHeaderDialog, TEntityRegistry& cEntityDialogs)
    : cHeader(cHeaderDialog), cDialogs(cEntityDialogs) {}

// ---- The list ----

std::vector<std::string> TEntityManager::Lines() const {
    std::vector<std::string> cLines;
    for (const SCAMEntity& sEntity : sList.cEntities)
        cLines.push_back(EntityLine(sEntity));
    return cLines;
}

// Marks the list modified even when the type is the one it already had, because the type is part
// of the saved file.
void TEntityManager::SetControllerType(int iType) {
    sList.iControllerType = iType;
    SetModified();
}

bool TEntityManager::Delete(int iPosition) {
    if (!ValidPosition(iPosition))
        return false;
    sList.cEntities.erase(sList.cEntities.begin() + iPosition);
    SetModified();
    return true;
}

bool TEntityManager::Duplicate(int iPosition) {
    if (!ValidPosition(iPosition))
        return false;
    SCAMEntity sCopy = CopyEntity(sList.cEntities[static_cast<std::size_t>(iPosition)]);
    // The copy is complete before the insert, which may move the elements in memory and leave a
    // reference into the list dangling. A copy of position 2 lands at 3.
    sList.cEntities.insert(sList.cEntities.begin() + iPosition + 1, std::move(sCopy));
    SetModified();
    return true;
}

// Moving 4 up is moving 3 down, as both swap the same pair. Position 0 stops here; one past the
// end fails in MoveDown, where with five elements MoveUp(5) becomes MoveDown(4) and position 5 is
// not valid.
bool TEntityManager::MoveUp(int iPosition) {
    return iPosition > 0 && MoveDown(iPosition - 1);
}

bool TEntityManager::MoveDown(int iPosition) {
    if (!ValidPosition(iPosition) || !ValidPosition(iPosition + 1))
        return false;
    std::swap(sList.cEntities[static_cast<std::size_t>(iPosition)],
              sList.cEntities[static_cast<std::size_t>(iPosition) + 1]);
    SetModified();
    return true;
}

// ---- Files ----

std::string TEntityManager::GetFileName() const {
    return sFileName == kUntitledList ? std::string() : sFileName;
}

std::string TEntityManager::Caption() const {
    return "Varnet Entity Manager - " + ExtractFileName(sFileName);
}

bool TEntityManager::AskToSave() {
    if (!bModified)
        return true;
    // A Yes answers with the result of Save, so a cancelled file dialog or a failed write also
    // stops the caller from dropping the list.
    switch (Platform().ShowMessage(EMsgKind::Confirmation, EMsgButtons::YesNoCancel, "Confirmation",
                                   "Save changes to Entity List?")) {
    case EMsgAnswer::Yes:
        return Save();
    case EMsgAnswer::No:
        return true;
    default:
        return false;
    }
}

bool TEntityManager::New() {
    if (!AskToSave())
        return false;
    // The entities, the name and the flag are reset; the controller type carries over to the new
    // list.
    sList.cEntities.clear();
    bModified = false;
    sFileName = kUntitledList;
    return true;
}

bool TEntityManager::Open() {
    if (!AskToSave())
        return false;
    std::string sChosen;
    if (!AskOpenFileName(sChosen, sOpenDialog, "Select Entity List File", kEntityListFilter, "ncl",
                         GetFileName()))
        return false;
    return ReadFile(sChosen);
}

bool TEntityManager::Save() {
    if (sFileName == kUntitledList)
        return SaveAs();
    // The extension goes on before the write, so sFileName names the file that is really written.
    sFileName = WithListExtension(sFileName);
    if (!WriteFile(sFileName))
        return false;
    bModified = false;
    return true;
}

bool TEntityManager::SaveAs() {
    std::string sChosen;
    if (!AskSaveFileName(sChosen, sSaveDialog, {}, kEntityListFilter, "ncl", GetFileName()))
        return false;
    sChosen = WithListExtension(sChosen);
    if (!WriteFile(sChosen))
        return false;
    // Taken over only after the write succeeded: a failed save leaves the list under its former
    // name and still modified.
    sFileName = sChosen;
    bModified = false;
    return true;
}

SListReadResult TEntityManager::ReadList(TByteStream& cStream) {
    // The old list is emptied whatever the outcome, so its changes no longer count. ReadFile
    // raises the flag again when a damaged file left some entities.
    bModified = false;
    return ReadEntityList(cStream, sList);
}

bool TEntityManager::ReadFile(const std::string& sPath) {
    // Emptied here as well, since ReadList is not reached when the file does not open.
    sList.cEntities.clear();
    bModified = false;
    sFileName = sPath;
    const std::unique_ptr<TFileStream> pFile = OpenFileForReading(sPath, true);
    SListReadResult sRead;
    if (pFile)
        sRead = ReadList(*pFile);
    // sRead starts out as Whole, so pFile has to be tested too; for a file that did not open,
    // neither box below is shown.
    if (pFile && sRead.eResult == EListRead::Whole)
        return true;
    if (sRead.eResult == EListRead::Incompatible)
        Platform().ShowMessage(EMsgKind::Error, EMsgButtons::Ok, {}, kIncompatibleVersion);
    else if (sRead.eResult == EListRead::Damaged)
        ShowErrorBox(sRead.sProblem);
    sFileName = kUntitledList;
    // What was kept is on no disk now: closing asks to save it.
    bModified = !sList.cEntities.empty();
    return false;
}

bool TEntityManager::WriteFile(const std::string& sPath) {
    const std::unique_ptr<TFileStream> pFile = CreateFileWithBackup(sPath, false);
    if (!pFile)
        return false;
    // A stream error while writing and a refused Commit both end at the one box below. The
    // modified flag is left to the callers, which clear it only on true.
    try {
        WriteEntityList(*pFile, sList);
        if (pFile->Commit())
            return true;
    } catch (const EStreamError&) {
    }
    ShowErrorBox("Could not write file " + sPath + "; the entity list is not saved");
    return false;
}

// ---- Runs ----

std::optional<SCAMEntity> TEntityManager::FindPrecedingEntity(int iType, EEntityMode eMode,
                                                              int iSelected) const {
    // An added entity goes to the end, so the whole list precedes it. Otherwise the search runs
    // backwards from just before the selection: with iSelected 4 it looks at 3, 2, 1, 0, and the
    // nearest match wins. The minimum keeps a selection past the end within the list.
    const int iEnd = eMode == EEntityMode::Add ? Count() : std::min(iSelected, Count());
    for (int i = iEnd - 1; i >= 0; --i) {
        const SCAMEntity& sEntity = sList.cEntities[static_cast<std::size_t>(i)];
        if (sEntity.TypeCode == iType)
            return CopyEntity(sEntity);
    }
    return std::nullopt;
}

// Relies on RunEntity having loaded the preceding header and tool change first; the values come
// from whatever those dialogs hold at this moment.
SManagerValues TEntityManager::ValuesFor(int iType, EEntityMode eMode,
                                         bool bToolChangeBefore) const {
    SManagerValues sValues;
    sValues.dSafeZ = cHeader.SafeZ();
    // An untitled list has no folder, so sListFolder keeps its default.
    if (sFileName != kUntitledList)
        sValues.sListFolder = std::filesystem::absolute(sFileName).parent_path().string();
    const bool bTakesTool = TakesPrecedingTool(iType) || iType == kEntityManualCode;
    if (!bTakesTool)
        return sValues;
    TEntityOperations* pToolDialog = cDialogs.Operations(kEntityToolChange);
    const std::optional<SToolData> sHeld = pToolDialog ? pToolDialog->HeldTool() : std::nullopt;
    // Without a preceding tool change the types that take it assume one; the manual code takes
    // whatever the tool change dialog holds.
    SToolData sTool{10.0, 118.0, cHeader.ToolNumber()};
    // A held tool may be left from another run, so for most types it counts only when a tool
    // change really precedes. A hole array without one gets diameter 10.0, tip angle 118.0 and the
    // header's tool number, whatever the dialog holds.
    if (sHeld && (bToolChangeBefore || iType == kEntityManualCode))
        sTool = *sHeld;
    sValues.dToolDiameter = sTool.dDiameter;
    sValues.iToolNumber = sTool.iToolNumber;
    if (iType == kEntityHoleArray)
        sValues.dTipAngle = sTool.dTipAngle;
    // Only adding shows a box; editing and generating take the same values without one.
    if (!bToolChangeBefore && eMode == EEntityMode::Add) {
        if (iType == kEntityHoleArray)
            Platform().ShowMessage(EMsgKind::Warning, EMsgButtons::Ok, "Entity Manager Warning",
                                   kNoToolForArray);
        else
            Platform().ShowMessage(EMsgKind::Error, EMsgButtons::Ok, "Entity Manager Error",
                                   kNoToolAssumed);
    }
    return sValues;
}

void TEntityManager::ReportUnavailable(const SCAMEntity& sEntity, EEntityMode eMode) {
    const std::string sLabel(ShownTypeLabel(sEntity));
    const std::string sWhy = sEntity.TypeCode == kTypeUnknown
                                 ? "its type \"" + sEntity.sStoredLabel + "\" is unknown"
                                 : "\"" + sLabel + "\" entities are not available yet";
    // pEngine is set whenever this branch is reached, as RunEntity turns away a generate run
    // without an engine.
    if (eMode == EEntityMode::Generate)
        pEngine->Reporter().Warning(iLine, "Entity \"" + sEntity.EntityName +
                                               "\" generates nothing: " + sWhy);
    else
        Platform().ShowMessage(
            EMsgKind::Information, EMsgButtons::Ok, "Entity Manager",
            sEntity.TypeCode == kTypeUnknown ? "This entity cannot be edited: " + sWhy : sWhy);
}

bool TEntityManager::RunThroughDialog(SCAMEntity& sWork, EEntityMode eMode,
                                      bool bToolChangeBefore) {
    TEntityOperations* pDialog = cDialogs.Operations(sWork.TypeCode);
    if (!pDialog) {
        ReportUnavailable(sWork, eMode);
        return false;
    }
    // Must come before the calls below: in TEntityDialogProtocol, ShowNew and GenerateFromRecord
    // draw on these values at once.
    pDialog->SetManagerValues(ValuesFor(sWork.TypeCode, eMode, bToolChangeBefore));
    switch (eMode) {
    case EEntityMode::Add:
        return pDialog->ShowNew(sWork.RecordBytes, sWork.EntityName);
    case EEntityMode::Edit:
        return pDialog->ShowEdit(sWork.RecordBytes, sWork.EntityName);
    case EEntityMode::Generate:
        return pDialog->GenerateFromRecord(sWork.RecordBytes, *pEngine, iLine, iErrorCount);
    }
    return false;
}

// Checks, copies the element, loads its context, runs it by type and stores the result. For an add
// iPosition plays no part, and for an edit or generate iType is replaced by the element's own
// type.
bool TEntityManager::RunEntity(int iPosition, int iType, EEntityMode eMode) {
    if (eMode != EEntityMode::Add && !ValidPosition(iPosition))
        return false;
    // The engine exists only while GenerateList runs.
    if (eMode == EEntityMode::Generate && !pEngine)
        return false;
    SCAMEntity sWork;
    if (eMode == EEntityMode::Add)
        sWork.TypeCode = iType;
    else
        sWork = CopyEntity(sList.cEntities[static_cast<std::size_t>(iPosition)]);
    const int iWorkType = sWork.TypeCode;

    // Header and tool change are loaded before the run because ValuesFor reads safe Z, tool number
    // and tool data back from their dialogs. Both are searched for as copies, so the list's own
    // records are not moved.
    if (std::optional<SCAMEntity> sHeader = FindPrecedingEntity(kEntityHeader, eMode, iPosition))
        cHeader.LoadFromRecord(sHeader->RecordBytes);
    std::optional<SCAMEntity> sTool = FindPrecedingEntity(kEntityToolChange, eMode, iPosition);
    if (sTool)
        if (TEntityOperations* pToolDialog = cDialogs.Operations(kEntityToolChange))
            pToolDialog->LoadFromRecord(sTool->RecordBytes);

    // The number follows the list position, not the count of entities run: position 3 gets 1003 in
    // a full run and in a run of one selected entity alike.
    if (eMode == EEntityMode::Generate && iWorkType != kEntityHeader &&
        iWorkType != kEntityFooter) {
        pEngine->NewLine(iLine);
        pEngine->AddLineNumber(kFirstEntityLineNumber + iPosition, iLine);
        pEngine->EndLine(iLine);
    }

    bool bApplied = false;
    switch (iWorkType) {
    case kEntityHeader:
        if (eMode == EEntityMode::Add)
            bApplied = cHeader.ShowNew(sWork.RecordBytes, sWork.EntityName);
        else if (eMode == EEntityMode::Edit)
            bApplied = cHeader.ShowEdit(sWork.RecordBytes, sWork.EntityName);
        else
            bApplied = cHeader.LoadFromRecord(sWork.RecordBytes) &&
                       cHeader.GenerateHeader(*pEngine, iLine);
        break;
    case kEntityFooter:
        // A footer has no dialog and no settings: adding stores a blank name and an empty record,
        // while an edit leaves bApplied false and so changes nothing.
        if (eMode == EEntityMode::Add) {
            sWork.EntityName = " ";
            bApplied = true;
        } else if (eMode == EEntityMode::Generate) {
            cHeader.GenerateFooter(*pEngine, iLine, sFileName);
            bApplied = true;
        }
        break;
    default:
        bApplied = RunThroughDialog(sWork, eMode, sTool.has_value());
        break;
    }

    // A generate run leaves the list alone, and a cancelled add or edit drops sWork here, so the
    // element stays as it was.
    if (!bApplied || eMode == EEntityMode::Generate)
        return bApplied;
    // Writing the record may leave the position at its end; stored records start at 0.
    sWork.RecordBytes.Seek(0);
    if (eMode == EEntityMode::Add)
        sList.cEntities.push_back(std::move(sWork));
    else
        sList.cEntities[static_cast<std::size_t>(iPosition)] = std::move(sWork);
    SetModified();
    return true;
}

bool TEntityManager::GenerateList(TMessageList& cMessages, TByteStream& cOutput,
                                  std::optional<int> iSelected) {
    TACheckAndOutput cEngine(&cMessages, nullptr, sList.iControllerType);
    cEngine.BeginOutput(true, false, false, true, cEngine.BlankValue(), &cOutput);
    if (sList.iControllerType == kMarkCentury)
        cEngine.SetAutoLineNumbers(true);
    pEngine = &cEngine;
    iLine = 0;
    iErrorCount = 0;
    bool bAllPassed = true;
    for (int i = 0; i < Count(); ++i) {
        const int iType = sList.cEntities[static_cast<std::size_t>(i)].TypeCode;
        // These types run even when another element is selected: with iSelected 5 the output holds
        // element 5 and every header, footer, speed and feed and tool change, also those after it.
        const bool bContext = iType == kEntityHeader || iType == kEntityFooter ||
                              iType == kEntitySpeedFeed || iType == kEntityToolChange;
        // Called ahead of the skip below, so passed-over elements are announced too.
        if (fnGenerating)
            fnGenerating(i);
        if (iSelected && *iSelected != i && !bContext)
            continue;
        // RunEntity stands left of the && so that it runs even after an earlier failure; the other
        // way round, the first failure would keep all later entities from generating.
        bAllPassed = RunEntity(i, iType, EEntityMode::Generate) && bAllPassed;
    }
    // The engine is local to this call, so the pointer must not outlive it; a later generate run
    // then stops at the test in RunEntity.
    pEngine = nullptr;
    return bAllPassed;
}
