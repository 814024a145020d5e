// "Compare Files": two NC program files laid over each other in the plot window, the second
// path dashed, with a template polyline when the main window names one, and the summary of
// how they differ in the check window's message list. Not modal; it keeps its three names
// from one use to the next.
#pragma once

#include "util/platform.h"

#include <QDialog>
#include <string>

class QLineEdit;
class QPushButton;
class TGLVyra;
class TMessageList;

class TCompareFilesFrm : public QDialog {
    Q_OBJECT
public:
    TCompareFilesFrm(TGLVyra& cPlotWindow, QWidget* pParent = nullptr);

    // What the main window hands over before showing the dialog.
    const std::string& File1Name() const { return sFile1Name; }
    void SetFile1Name(const std::string& sName);
    void SetTemplateName(const std::string& sName) { sTemplateName = sName; }
    void SetMessageList(TMessageList* pList) { pMessageList = pList; }
    // True while the two checks run (they let the window process events).
    bool Busy() const { return bBusy; }

    // "Compare": both names from the boxes; with both given, the comparison; then the dialog
    // closes.
    void Compare();

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    // "Browse...": the open dialog, proposing the box's name in its folder.
    void Browse(QLineEdit* pEdit, std::string& sName);
    void TakeNames();

    TGLVyra& cGLVyra;
    TMessageList* pMessageList = nullptr;
    std::string sFile1Name;
    std::string sFile2Name;
    std::string sTemplateName;
    SFileDialog sOpenDialog;
    bool bBusy = false;

    QLineEdit* editFile1Name;
    QLineEdit* editFile2Name;
    QPushButton* btnBrowse1;
    QPushButton* btnBrowse2;
    QPushButton* btnCancel;
    QPushButton* btnCompare;
};
