// The header dialog ("Generate Header"): the controls of the header settings, mapped onto the
// window-free header dialog, which takes them on Apply, emits the header into the engine it was
// given and writes the record into the stream it was given.
#pragma once

#include "generators/header_dialog.h"

#include <QDialog>

class QButtonGroup;
class QLineEdit;

class TGenHeaderFrm : public QDialog {
    Q_OBJECT
public:
    explicit TGenHeaderFrm(QWidget* pParent = nullptr);

    // The engine of the main window, or none for the entity manager; not owned.
    void SetEngine(TACheckAndOutput* pEngine) { cHeader.SetEngine(pEngine); }
    // The record stream of an entity manager's Header entity; dropped when the dialog closes.
    void SetRecordStream(TByteStream* pStream) { cHeader.SetRecordStream(pStream); }
    // Reads the record into the settings and shows them, without showing the window.
    bool LoadFromRecord(TByteStream& cRecord);
    bool GenerateHeader(int& iLine, int& iErrorCount) const {
        return cHeader.GenerateHeader(iLine, iErrorCount);
    }
    bool Applied() const { return cHeader.Applied(); }
    const std::string& Description() const { return cHeader.Description(); }

    // What the other generators read from the boxes at the moment they ask.
    double SafeZ() const;
    int ToolNumber() const;

    // "Apply": closes unless a number box does not convert.
    void Apply();
    void done(int iResult) override;

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    void ToControls();
    SHeaderTexts FromControls() const;

    THeaderDialog cHeader;
    QLineEdit* editProgNo;
    QLineEdit* editDescription;
    QLineEdit* editTool;
    QLineEdit* editSpindleSpeed;
    QLineEdit* editFeedRate;
    QButtonGroup* rgrpContouringPlane;
    QLineEdit* editZSafe;
    QLineEdit* editX;
    QLineEdit* editY;
    QLineEdit* editZ;
    QLineEdit* editB;
};
