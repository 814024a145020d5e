// The HPGL import dialog: its two pages ("Files and Transformations", "Cutter Path Settings")
// mapped onto the window-free HPGL import dialog, which holds the settings, runs the commands
// and generates. The main window's command and the entity manager both use this one instance.
#pragma once

#include "generators/hpgl_import_dialog.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QTabWidget;
class TGLVyra;

class THPGLImportFrm : public QDialog, public THPGLImportView {
    Q_OBJECT
public:
    // The plot window shows the raw preview.
    explicit THPGLImportFrm(TGLVyra* pPlotWindow, QWidget* pParent = nullptr);

    // The settings, the commands and the entity manager's operations.
    THPGLImportDialog& Protocol() { return cDialog; }

    // ---- THPGLImportView ----

    void ShowModal() override;
    void CloseDialog() override;
    void ToControls() override;

private:
    // The boxes' texts into the dialog as they change.
    void TakeTexts();
    void TakeCutTexts();
    void PreviewRawHPGL();

    THPGLImportDialog cDialog;
    TGLVyra* pGLVyra;
    bool bFilling = false; // the controls are being filled: their changes are not the user's

    QTabWidget* pcPages;
    QGroupBox* grpConfigFile;
    QLineEdit* editConfigFileName;
    QLineEdit* editHPGLInputFileName;
    QLineEdit* editXOffset;
    QLineEdit* editYOffset;
    QLineEdit* editRotate;
    QLineEdit* editXOffsetAfter;
    QLineEdit* editYOffsetAfter;
    QGroupBox* grpCutDetails;
    QLineEdit* editCutDetailsNumber;
    QLineEdit* editPenNumber;
    QCheckBox* chkbxReverse;
    QLineEdit* editZTravers;
    QLineEdit* editZInitially;
    QLineEdit* editZStepDown;
    QLineEdit* editZFinally;
    QLineEdit* editTool;
    QLineEdit* editLengthCompReg;
    QLineEdit* editSpindleSpeed;
    QLineEdit* editFeedDown;
    QLineEdit* editFeedTraverse;
};
