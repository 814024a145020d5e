// The header's part in the entity manager's runs, over a header dialog with a window or
// without one: the preceding header loaded into it, its safe Z and tool number, a Header entity
// shown on its record or emitted, and the footer at its safe Z.
#pragma once

#include "cam/entity_operations.h"
#include "generators/header_dialog.h"
#include "generators/header_generator.h"
#include "util/byte_stream.h"

#include <string>

// THeaderForm: SetEngine, SetRecordStream, LoadFromRecord, SafeZ, ToolNumber, GenerateHeader,
// exec (shows it modally), Applied and Description, as the header dialog's window has them.
template <class THeaderForm>
class THeaderOperations : public TManagerHeader {
public:
    explicit THeaderOperations(THeaderForm& cHeaderForm) : cForm(cHeaderForm) {}

    bool LoadFromRecord(TByteStream& cRecord) override { return cForm.LoadFromRecord(cRecord); }
    double SafeZ() const override { return cForm.SafeZ(); }
    int ToolNumber() const override { return cForm.ToolNumber(); }
    bool ShowNew(TMemoryStream& cRecord, std::string& sName) override {
        return Show(cRecord, sName);
    }
    bool ShowEdit(TMemoryStream& cRecord, std::string& sName) override {
        cForm.LoadFromRecord(cRecord);
        return Show(cRecord, sName);
    }
    bool GenerateHeader(TACheckAndOutput& cEngine, int& iLine) override {
        cForm.SetEngine(&cEngine);
        const bool bOk = cForm.GenerateHeader(iLine, iErrorCount);
        cForm.SetEngine(nullptr);
        return bOk;
    }
    bool GenerateFooter(TACheckAndOutput& cEngine, int& iLine,
                        const std::string& sProgramName) override {
        return ::GenerateFooter(cEngine, cForm.SafeZ(), iLine, sProgramName);
    }

private:
    bool Show(TMemoryStream& cRecord, std::string& sName) {
        // Apply writes the whole record anew, so a shorter description leaves nothing behind.
        cRecord.Clear();
        cForm.SetEngine(nullptr);
        cForm.SetRecordStream(&cRecord);
        cForm.exec();
        cForm.SetRecordStream(nullptr);
        cRecord.Seek(0);
        if (!cForm.Applied())
            return false;
        sName = cForm.Description();
        return true;
    }

    THeaderForm& cForm;
    int iErrorCount = 0; // the dialog's own
};

// The header dialog without a window: it loads and emits headers and shows none.
class TWindowlessHeader {
public:
    void SetEngine(TACheckAndOutput* pEngine) { cDialog.SetEngine(pEngine); }
    void SetRecordStream(TByteStream* pStream) { cDialog.SetRecordStream(pStream); }
    bool LoadFromRecord(TByteStream& cRecord) { return cDialog.LoadFromRecord(cRecord); }
    // As the window reads its boxes, which show the settings.
    double SafeZ() const { return cDialog.SafeZ(cDialog.TextsToShow().sSafeZ); }
    int ToolNumber() const { return THeaderDialog::ToolNumber(cDialog.TextsToShow().sTool); }
    bool GenerateHeader(int& iLine, int& iErrorCount) const {
        return cDialog.GenerateHeader(iLine, iErrorCount);
    }
    int exec() { return 0; }
    bool Applied() const { return false; }
    const std::string& Description() const { return cDialog.Description(); }

private:
    THeaderDialog cDialog;
};
