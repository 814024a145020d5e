// The engrave dialog (caption "Varnet Engraver - <file>"): the lines of an engraving shown one
// at a time with their settings, a line number with an up-down control, the line buttons,
// "Preview" into the plot window and "Apply", and the file commands of the .ncg settings file.
// The controls map onto the window-free engrave dialog; for the entity manager the flow of new,
// edit and generate is the entity dialog protocol's, and the file commands are hidden. The lines
// of the main window's command are kept apart from the entities', so that editing or generating
// an entity never replaces lines that are not saved.
#pragma once

#include "cam/entity_dialog.h"
#include "generators/engrave_dialog.h"
#include "generators/engraving.h"

#include <QDialog>

#include <optional>

class QButtonGroup;
class QObject;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QToolButton;
class QWidget;
class TGLVyra;

class TEngraveFrm : public QDialog, public TEntityDialogView {
    Q_OBJECT
public:
    // "Preview" draws into pPlotWindow; without one it does nothing.
    explicit TEngraveFrm(TGLVyra* pPlotWindow, QWidget* pParent = nullptr);

    // ShowNew, ShowEdit, GenerateFromRecord and the manager's values.
    TEntityDialogProtocol<TCAMEngraving>& Protocol() { return cProtocol; }
    // The engraving shown: the entity's in the entity modes, else the main window's.
    TCAMEngraving& Engraving() { return cEditor.Engraving(); }
    TEngraveDialog& Editor() { return cEditor; }

    // The main window's command: the editor's line count to number on from, the header's safe
    // Z, its engine (not owned; none afterwards) and the stock when it is displayed.
    void SetMainWindowValues(int iStartLineCount, double dClearHeight, TACheckAndOutput* pEngine,
                             const std::optional<SStockSettings>& sDisplayStock);
    // Reads a settings file named at start and shows it.
    bool ReadFile(const std::string& sPath);

    // ---- TEntityDialogView ----

    void ShowModal() override { exec(); }
    void CloseDialog() override;
    void ToControls() override;
    // Stores the line shown and the label; false after the box of a text that is no number.
    bool ToEntity() override;

    // ---- Buttons and menu ----

    // The line buttons and the file commands store the line, then run the window-free
    // dialog's command. The up-down control: the line stored, one up (+1) or down (-1).
    void StepLine(int iStep);
    void Preview();
    // Entity modes: the protocol's Apply. Stand-alone: the code into the main window's engine,
    // and the dialog closes unless the settings were refused.
    void Apply();
    // Stand-alone, every close but Apply's asks to save first, and Cancel there keeps the
    // dialog open.
    void done(int iResult) override;

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    bool StandAlone() const { return cProtocol.Mode() == EDialogMode::Idle; }
    // The editor on the engraving of the mode.
    void TakeModesEngraving();
    SEngraveTexts FromControls() const;
    // The line of the number box, or the defaults, in the fields; the caption and what the
    // mode shows.
    void ShowLine();
    // The fields into the line; false after the box of a text that is no number.
    bool StoreLine();
    // A click of the button or action stores the line, runs the dialog's command on it and
    // shows the line it leaves.
    template <class FCommand>
    void ConnectStored(QObject* pSender, FCommand fnCommand);

    TEntityDialogProtocol<TCAMEngraving> cProtocol;
    TCAMEngraving cStandAlone;
    TEngraveDialog cEditor{cStandAlone};
    TGLVyra* pGLVyra;
    TACheckAndOutput* pEngine = nullptr;
    bool bApplying = false;

    QMenuBar* pMenuBar;
    QToolButton* btnNew;
    QToolButton* btnOpen;
    QToolButton* btnSave;
    QLabel* lblLable;
    QLineEdit* editLable;
    QLineEdit* editLineDetailsNumber;
    QGroupBox* grpbxDetails;
    QWidget* panelLinevalues;
    QLineEdit* editLineText;
    QLineEdit* editXRef;
    QLineEdit* editYRef;
    QLineEdit* editBRef;
    QButtonGroup* rgrpJustification;
    QLineEdit* editAngle;
    QLineEdit* editSize;
    QLineEdit* editZCutting;
    QLineEdit* editZTravers;
    QLineEdit* editSpindleSpeed;
    QLineEdit* editTool;
};
