// The entity manager without its window: the ordered list of entities kept as record bytes,
// its file with the save prompt, and the runs that hand an entity to its dialog to add, edit or
// generate, with the header's safe Z and tool number and the preceding tool change's data.
// The window shows the list and calls these; varnet-gen runs the same list without one.
#pragma once

#include "cam/entity_list_file.h"
#include "cam/entity_operations.h"
#include "util/platform.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class TACheckAndOutput;
class TByteStream;
class TMessageList;

enum class EEntityMode { Add = 0, Edit = 1, Generate = 2 };

inline constexpr const char* kUntitledList = "Untitled";
inline constexpr const char* kEntityListFilter =
    "Varnet Entity List File (*.ncl)|*.NCL|All files (*.*)|*.*";
inline constexpr int kFirstEntityLineNumber = 1000;

class TEntityManager {
public:
    // Neither is owned; both live as long as the manager.
    TEntityManager(TManagerHeader& cHeaderDialog, TEntityRegistry& cEntityDialogs);

    // ---- The list ----

    const std::vector<SCAMEntity>& Entities() const { return sList.cEntities; }
    int Count() const { return static_cast<int>(sList.cEntities.size()); }
    // One list box line per element: the type label, ": " and the name.
    std::vector<std::string> Lines() const;
    int ControllerType() const { return sList.iControllerType; }
    void SetControllerType(int iType);
    bool Modified() const { return bModified; }

    // With a position that names no element, each of these does nothing (false).
    bool Delete(int iPosition);
    // The copy goes right after the element.
    bool Duplicate(int iPosition);
    bool MoveUp(int iPosition);
    bool MoveDown(int iPosition);

    // ---- Files ----

    const std::string& FileName() const { return sFileName; }
    // The file name, empty while it is "Untitled".
    std::string GetFileName() const;
    // "Varnet Entity Manager - " and the file name without its folder.
    std::string Caption() const;

    // When the list is modified: "Save changes to Entity List?"; Yes saves. False when the
    // user cancels, or when the save he asked for did not happen, so no work is thrown away.
    bool AskToSave();
    // The buttons New, Open ..., Save and Save as ...; false when nothing was done.
    bool New();
    bool Open();
    bool Save();
    bool SaveAs();
    // Reads the list from sPath. A file that cannot be opened, of another version or damaged
    // is reported in a box and leaves the name "Untitled", so that no Save writes the little
    // that was read over it; the entities read whole are kept.
    bool ReadFile(const std::string& sPath);
    // Reads the list from the stream, without a box: what ReadFile reports is answered.
    SListReadResult ReadList(TByteStream& cStream);
    // Writes the list to sPath (an existing file kept as .BAK); a failure is reported in a box
    // and leaves Modified as it was.
    bool WriteFile(const std::string& sPath);

    // ---- Runs ----

    // The last element of the type: in add mode in the whole list, otherwise before
    // iSelected; a copy, or none.
    std::optional<SCAMEntity> FindPrecedingEntity(int iType, EEntityMode eMode,
                                                  int iSelected) const;
    // Adds an entity of iType, or edits or generates the element at iPosition (whose type then
    // counts). Answers whether the dialog applied (add, edit) or the check passed (generate).
    bool RunEntity(int iPosition, int iType, EEntityMode eMode);
    // Runs every element in generate mode on one engine of the list's controller type,
    // writing to cOutput and reporting to cMessages; with iSelected only that element and the
    // Header, Footer, speed and feed and tool change elements. True when every entity run
    // generated and passed its check.
    bool GenerateList(TMessageList& cMessages, TByteStream& cOutput,
                      std::optional<int> iSelected = std::nullopt);
    // Told the position of each element as it is generated (the window selects its line).
    std::function<void(int)> fnGenerating;

private:
    bool ValidPosition(int iPosition) const { return iPosition >= 0 && iPosition < Count(); }
    void SetModified() { bModified = true; }
    // What the entity's dialog is handed: the header's safe Z and, for the types that take the
    // preceding tool, its data (or the assumed tool, with a box when adding).
    SManagerValues ValuesFor(int iType, EEntityMode eMode, bool bToolChangeBefore) const;
    // The run of a type that has no dialog: a box when adding or editing, a message when
    // generating.
    void ReportUnavailable(const SCAMEntity& sEntity, EEntityMode eMode);
    // The run of the types that have a dialog of their own, handed the values they take.
    bool RunThroughDialog(SCAMEntity& sWork, EEntityMode eMode, bool bToolChangeBefore);

    TManagerHeader& cHeader;
    TEntityRegistry& cDialogs;
    SEntityList sList;
    std::string sFileName = kUntitledList;
    bool bModified = false;
    SFileDialog sOpenDialog;
    SFileDialog sSaveDialog;

    // While a list generates.
    TACheckAndOutput* pEngine = nullptr;
    int iLine = 0;
    int iErrorCount = 0;
};
