// The entity manager's window ("Entity Manager"): the list of entities with its buttons, the
// "Add Entity" types and the "Controller Type", over the window-free entity manager, which owns
// the list, its file and the runs. The entity dialogs it reaches are made here, one per type
// that has one (kEntityDialogRows); the header dialog is the main window's.
#pragma once

#include "cam/entity_manager.h"
#include "generators/header_operations.h"

#include <QDialog>

#include <string>

class QButtonGroup;
class QListWidget;
class QPushButton;
class TByteStream;
class TEngraveFrm;
class TGLVyra;
class TGenHeaderFrm;
class THPGLImportFrm;
class TMessageList;
class TSetSpeedFeedFrm;
class TToolChangeFrm;

class TEntityManagerFrm : public QDialog {
    Q_OBJECT
public:
    // The header and speed-and-feed dialogs are the main window's; the plot window shows the
    // previews of the dialogs that draw one.
    TEntityManagerFrm(TGenHeaderFrm& cHeaderForm, TSetSpeedFeedFrm& cSpeedFeedForm,
                      TGLVyra* pPlotWindow, QWidget* pParent = nullptr);

    // Set before each showing: where generated code and its messages go. Not owned; both are
    // dropped once code has been generated.
    void SetMessageList(TMessageList* pList) { pMessages = pList; }
    void SetOutputStream(TByteStream* pStream) { pOutput = pStream; }
    // The list's file name, empty while it is "Untitled".
    std::string GetFileName() const { return cManager.GetFileName(); }

    TEntityManager& Manager() { return cManager; }
    TToolChangeFrm* ToolChangeFrm() const { return pToolChangeFrm; }
    // The main window's "&Engrave Lettering ..." shows the same dialog.
    TEngraveFrm* EngraveFrm() const { return pEngraveFrm; }
    // The main window's "H&PGL Import ..." uses the same dialog.
    THPGLImportFrm* HPGLImportFrm() const { return pHPGLImportFrm; }

    // The buttons.
    void NewList();
    void OpenList();
    void SaveList();
    void SaveListAs();
    void AddEntity();
    void EditEntity();
    void DeleteEntity();
    void DuplicateEntity();
    void MoveEntityUp();
    void MoveEntityDown();
    // "NC Code for Selected Entity" (bSelectedOnly) and "Generate NC codes": the code goes to
    // the output stream, the window closes.
    void GenerateCode(bool bSelectedOnly);
    // "Cancel" and the close box: the save prompt, then closes unless it was cancelled.
    void reject() override;

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    // The list box, the caption and the controller type as the manager holds them; the line
    // iSelect selected.
    void ShowList(int iSelect);
    int SelectedLine() const;

    THeaderOperations<TGenHeaderFrm> cHeader;
    TToolChangeFrm* pToolChangeFrm;
    TEngraveFrm* pEngraveFrm;
    THPGLImportFrm* pHPGLImportFrm;
    TEntityRegistry cDialogs;
    TEntityManager cManager;
    TMessageList* pMessages = nullptr;
    TByteStream* pOutput = nullptr;

    QListWidget* lboxEntityList;
    QButtonGroup* rgrpAddEntity;
    QButtonGroup* rgrpControllerType;
};
