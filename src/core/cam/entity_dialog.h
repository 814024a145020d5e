// The protocol every entity dialog follows, without a window: edit a new entity, edit one from
// its record, generate code from a record; Apply, Cancel and the close-box question. A dialog
// owns one protocol (and so one entity for the life of the program) and only maps its controls
// through TEntityDialogView.
#pragma once

#include "cam/cam_entity.h"
#include "engine/check_and_output.h"
#include "util/byte_stream.h"
#include "util/platform.h"

#include <string>
#include <type_traits>
#include <utility>

enum class EDialogMode { Idle = -1, New = 0, Edit = 1, Generate = 2 };

// What the protocol asks of a dialog window.
class TEntityDialogView {
public:
    virtual ~TEntityDialogView() = default;
    // Shows the window modally; returns when it closes, through CloseDialog or its close box.
    virtual void ShowModal() = 0;
    // Ends a modal show; nothing when the window is not shown.
    virtual void CloseDialog() = 0;
    // Fills the controls from the protocol's entity.
    virtual void ToControls() = 0;
    // Takes the controls into the entity; false (the dialog has said why) stops the Apply.
    virtual bool ToEntity() = 0;
};

// TEntity: an entity class with ReadFromStream, WriteToStream, CheckSettings, GenerateCode,
// EntityName, TakeNewDefaults and TakeOverrides.
template <class TEntity>
class TEntityDialogProtocol {
public:
    // The entity starts with its class defaults and the label "Untitled".
    TEntityDialogProtocol(std::string sDialogCaption, TEntityDialogView& cDialogView)
        : sCaption(std::move(sDialogCaption)), cView(cDialogView) {
        cEntity.EntityName = "Untitled";
    }

    TEntity& Entity() { return cEntity; }
    const TEntity& Entity() const { return cEntity; }
    EDialogMode Mode() const { return eMode; }
    const std::string& Caption() const { return sCaption; }
    // Handed over by the manager before each operation.
    void SetManagerValues(const SManagerValues& sValues) { sManager = sValues; }
    const SManagerValues& ManagerValues() const { return sManager; }

    // ---- Operations for the manager ----

    // Edits a new entity, starting from the values last shown in this dialog. On Apply the
    // record is written into cRecord and sName is the entity's label.
    bool ShowNew(TMemoryStream& cRecord, std::string& sName) {
        cEntity.TakeNewDefaults(sManager);
        return RunModal(EDialogMode::New, cRecord, sName);
    }
    // Reads the entity from cRecord first; a refused record shows nothing and answers false.
    bool ShowEdit(TMemoryStream& cRecord, std::string& sName) {
        if (!ReadRecord(cRecord))
            return false;
        return RunModal(EDialogMode::Edit, cRecord, sName);
    }
    // Reads the entity, takes the manager's overrides, checks it with its boxes shown and, when
    // it passes, emits its code. Answers whether the record was read and passed.
    bool GenerateFromRecord(TByteStream& cRecord, TACheckAndOutput& cEngine, int& iLine,
                            int& iErrorCount) {
        if (!ReadRecord(cRecord))
            return false;
        cEntity.TakeOverrides(sManager);
        eMode = EDialogMode::Generate;
        const bool bPassed = Check();
        if (bPassed)
            Generate(cEngine, iLine, iErrorCount);
        eMode = EDialogMode::Idle;
        return bPassed;
    }
    // Reads the entity and shows it in the controls without showing the window.
    bool LoadFromRecord(TByteStream& cRecord) {
        if (!ReadRecord(cRecord))
            return false;
        cView.ToControls();
        return true;
    }

    // ---- The dialog's buttons ----

    // Only while a new or an existing entity is edited: the controls into the entity, the
    // check with its boxes; when it passes the record is written anew and the dialog closes.
    void Apply() {
        if (eMode != EDialogMode::New && eMode != EDialogMode::Edit)
            return;
        if (!cView.ToEntity())
            return;
        cEntity.TakeOverrides(sManager);
        if (!Check())
            return;
        // Cleared first, so a shorter record leaves none of the longer one behind.
        pRecord->Clear();
        cEntity.WriteToStream(*pRecord);
        bApplied = true;
        bDone = true;
        cView.CloseDialog();
    }
    // Closes the dialog; the record stays as it was.
    void Cancel() {
        bDone = true;
        cView.CloseDialog();
    }

private:
    // Shows the dialog until Apply or Cancel ends it; a close by any other way asks whether to
    // apply (Yes), discard (No) or go on editing (Cancel).
    bool RunModal(EDialogMode eNewMode, TMemoryStream& cRecord, std::string& sName) {
        bApplied = false;
        bDone = false;
        pRecord = &cRecord;
        eMode = eNewMode;
        cView.ToControls();
        while (!bDone) {
            cView.ShowModal();
            if (bDone)
                break;
            switch (Platform().ShowMessage(EMsgKind::Confirmation, EMsgButtons::YesNoCancel,
                                           sCaption, "Yes to apply, No to discard")) {
            case EMsgAnswer::Yes:
                Apply();
                break;
            case EMsgAnswer::No:
                Cancel();
                break;
            default:
                break;
            }
        }
        if (bApplied)
            sName = cEntity.EntityName;
        eMode = EDialogMode::Idle;
        pRecord = nullptr;
        return bApplied;
    }
    bool ReadRecord(TByteStream& cRecord) {
        cRecord.Seek(0);
        return cEntity.ReadFromStream(cRecord);
    }
    bool Check() {
        int iErrors = 0;
        int iWarnings = 0;
        return cEntity.CheckSettings(iErrors, iWarnings, true);
    }
    void Generate(TACheckAndOutput& cEngine, int& iLine, int& iErrorCount) {
        if constexpr (std::is_base_of_v<SCAMEntityVC, TEntity>)
            cEntity.GenerateCode(cEngine, iLine, iErrorCount, nullptr);
        else
            cEntity.GenerateCode(cEngine, iLine, iErrorCount);
    }

    TEntity cEntity;
    std::string sCaption;
    TEntityDialogView& cView;
    SManagerValues sManager;
    EDialogMode eMode = EDialogMode::Idle;
    TMemoryStream* pRecord = nullptr; // the record of the entity being edited, not owned
    bool bApplied = false;
    bool bDone = false;
};
