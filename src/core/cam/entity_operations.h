// How the entity manager reaches the dialog of an entity type, with a window or without one:
// the three operations of the dialog protocol and the values handed over before each, the
// header's part in every run, and the registry that makes the operations of each type code.
#pragma once

#include "cam/cam_entity.h"
#include "cam/entity_dialog.h"
#include "cam/tool_change.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

class TACheckAndOutput;
class TByteStream;
class TMemoryStream;

// The tool a tool change entity describes, as the entities after it take it.
struct SToolData {
    double dDiameter = 10.0;
    double dTipAngle = 118.0;
    int iToolNumber = 0;
};

// ---- One entity type's dialog ----

class TEntityOperations {
public:
    virtual ~TEntityOperations() = default;

    // Handed over before each of the operations below.
    virtual void SetManagerValues(const SManagerValues& sValues) = 0;
    // Edits a new entity or the one in cRecord; on Apply the record is written and sName is
    // the entity's label.
    virtual bool ShowNew(TMemoryStream& cRecord, std::string& sName) = 0;
    virtual bool ShowEdit(TMemoryStream& cRecord, std::string& sName) = 0;
    // Reads, checks and, when the check passes, emits the entity; answers the check result.
    virtual bool GenerateFromRecord(TByteStream& cRecord, TACheckAndOutput& cEngine, int& iLine,
                                    int& iErrorCount) = 0;
    // Reads the record into the dialog without showing it.
    virtual bool LoadFromRecord(TByteStream& cRecord) = 0;
    // The tool the dialog holds, for a type that describes one.
    virtual std::optional<SToolData> HeldTool() const { return std::nullopt; }
};

// The operations over a dialog: a window's protocol (the window owns it, and ShowNew and ShowEdit
// show that window) or any dialog object with the same five operations.
template <class TDialog>
class TDialogOperations : public TEntityOperations {
public:
    explicit TDialogOperations(TDialog& cOfDialog) : cDialog(cOfDialog) {}

    void SetManagerValues(const SManagerValues& sValues) override {
        cDialog.SetManagerValues(sValues);
    }
    bool ShowNew(TMemoryStream& cRecord, std::string& sName) override {
        return cDialog.ShowNew(cRecord, sName);
    }
    bool ShowEdit(TMemoryStream& cRecord, std::string& sName) override {
        return cDialog.ShowEdit(cRecord, sName);
    }
    bool GenerateFromRecord(TByteStream& cRecord, TACheckAndOutput& cEngine, int& iLine,
                            int& iErrorCount) override {
        return cDialog.GenerateFromRecord(cRecord, cEngine, iLine, iErrorCount);
    }
    bool LoadFromRecord(TByteStream& cRecord) override { return cDialog.LoadFromRecord(cRecord); }
    std::optional<SToolData> HeldTool() const override {
        if constexpr (std::is_same_v<TDialog, TEntityDialogProtocol<TCAMToolChange>>) {
            const TCAMToolChange& cTool = cDialog.Entity();
            return SToolData{cTool.dDiameter, cTool.dTipAngle, cTool.iToolNumber};
        }
        return std::nullopt;
    }

private:
    TDialog& cDialog;
};

template <class TEntity>
using TProtocolOperations = TDialogOperations<TEntityDialogProtocol<TEntity>>;

// The operations of a window's dialog, through the protocol it owns, or of any dialog object
// with the five operations.
template <class TDialog>
std::unique_ptr<TEntityOperations> OperationsOf(TDialog& cDialog) {
    return std::make_unique<TDialogOperations<TDialog>>(cDialog);
}

// A dialog without a window, for generating without a display: it reads and generates records
// but edits none (ShowNew and ShowEdit answer false at once).
template <class TEntity>
class THeadlessEntityDialog : public TProtocolOperations<TEntity>, private TEntityDialogView {
public:
    THeadlessEntityDialog() : TProtocolOperations<TEntity>(cOwnProtocol), cOwnProtocol({}, *this) {}

    bool ShowNew(TMemoryStream&, std::string&) override { return false; }
    bool ShowEdit(TMemoryStream&, std::string&) override { return false; }

private:
    void ShowModal() override {}
    void CloseDialog() override {}
    void ToControls() override {}
    bool ToEntity() override { return true; }

    TEntityDialogProtocol<TEntity> cOwnProtocol;
};

// ---- The header's part ----

// Every run loads the preceding Header into the header dialog, whose safe Z and tool number the
// other entities take; Header entities are edited and emitted through it, and the footer takes
// its safe Z.
class TManagerHeader {
public:
    virtual ~TManagerHeader() = default;

    virtual bool LoadFromRecord(TByteStream& cRecord) = 0;
    // What the dialog holds now: the loaded header's, or whatever it last held.
    virtual double SafeZ() const = 0;
    virtual int ToolNumber() const = 0;
    // Shows the dialog on the record (Edit loads it first); on Apply the record is written and
    // sName is the description.
    virtual bool ShowNew(TMemoryStream& cRecord, std::string& sName) = 0;
    virtual bool ShowEdit(TMemoryStream& cRecord, std::string& sName) = 0;
    // Emits the loaded header; the line counter restarts at 1.
    virtual bool GenerateHeader(TACheckAndOutput& cEngine, int& iLine) = 0;
    // The footer at the dialog's safe Z and the finishing step naming sProgramName.
    virtual bool GenerateFooter(TACheckAndOutput& cEngine, int& iLine,
                                const std::string& sProgramName) = 0;
};

// ---- The registry ----

// Per type code, how a front end makes the dialog operations of that type; an empty maker
// means the type has no dialog yet (or, for Header and Footer, that the manager handles it).
// Each front end fills one registry, a line per type: without windows RegisterHeadlessEntities
// (generators/headless_entities.cpp), the desktop program the Entity Manager window's
// constructor, from its dialogs.
using FMakeEntityOperations = std::function<std::unique_ptr<TEntityOperations>()>;

class TEntityRegistry {
public:
    void Register(int iTypeCode, FMakeEntityOperations fnMake) {
        aMakers.at(static_cast<std::size_t>(iTypeCode)) = std::move(fnMake);
    }
    // The operations of the type, made on first use and kept; none when it has no dialog.
    TEntityOperations* Operations(int iTypeCode) {
        if (iTypeCode < 0 || iTypeCode >= static_cast<int>(aMakers.size()))
            return nullptr;
        const std::size_t i = static_cast<std::size_t>(iTypeCode);
        if (!aMade[i] && aMakers[i])
            aMade[i] = aMakers[i]();
        return aMade[i].get();
    }

private:
    std::array<FMakeEntityOperations, kCAMEntityTypes.size()> aMakers;
    std::array<std::unique_ptr<TEntityOperations>, kCAMEntityTypes.size()> aMade;
};

// One row of a window-free registry: the type code and its entity class.
template <class TEntity>
void RegisterHeadless(TEntityRegistry& cRegistry, int iTypeCode) {
    cRegistry.Register(iTypeCode,
                       [] { return std::make_unique<THeadlessEntityDialog<TEntity>>(); });
}
