// The main window: the program editor with its menu, speed bar and status bar. It edits one
// NC program at a time and reaches every other window of the program.
#pragma once

#include "util/platform.h"
#include "window_placement.h"

#include <QMainWindow>

#include <memory>

class QAction;
class QLabel;
class QToolButton;
class TACheckAndOutput;
class TBAxisSettingsFrm;
class TGenHeaderFrm;
class TCompareFilesFrm;
class TEntityManagerFrm;
class TGLVyra;
class TMemoryStream;
class TNCCheckF1;
class TProgramEditor;
class TSearchDialog;
class TSetSpeedFeedFrm;
class TStockEditForm;
class TTransformationForm;

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* pParent = nullptr);
    ~TMainForm() override;

    // File state
    const QString& CurrentFileName() const { return sCurrentFileName; }
    void SetCurrentFileName(const QString& sName);
    // Loads a program into the editor; on failure an error box, and nothing changes.
    bool OpenProgram(const QString& sPath);
    // A file named at start, in the window that owns it: an entity list (.ncl) in the Entity
    // Manager, HPGL import settings (.nch) in the HPGL import dialog, engrave settings (.ncg) in
    // the engrave dialog, a plot file (.gtk) in the plot window, anything else in the editor.
    // False, after its box, when it cannot be read.
    bool OpenFile(const QString& sPath);
    // Asks whether to save a modified program; false when the user cancels the command.
    bool AskToSaveChanges();

    // Menu commands
    void FileNew();
    void FileOpen();
    bool FileSave();
    bool FileSaveAs();
    void FilePrint();
    void ShowFindDialog();
    void ShowReplaceDialog();
    void ShowHelp();
    void ShowAbout();
    // The check window's commands; refused with a note while it is busy with a run.
    void CheckAndDraw();
    void CheckAndDrawFile();
    void ConvertController();
    void ExportToDXF();
    // The generators: their code is appended to the editor and their messages listed in the
    // check window. Code generated later continues the machine state of earlier code.
    void GenerateHeader();
    void GenerateFooter();
    // "&Engrave Lettering ...": the engrave dialog continues the editor's lines.
    void EngraveLettering();
    // "H&PGL Import ...": Apply cuts the drawing after the editor's lines.
    void HPGLImport();
    // "Entity &Manager": a new program of the list's generated code, named after the list.
    void EntityManager();
    // "C&ompare two files graphically": the check window lists the comparison's messages.
    void CompareTwoFiles();
    // "&Transformation...": the dialog that moves, turns, mirrors and scales the program.
    void ShowTransformation();

    // Searching: forward, case-sensitive, without wrapping; a beep when nothing is found.
    bool FindNextMatch(const QString& sWhat);
    void ReplaceMatch(const QString& sWhat, const QString& sWith);
    void ReplaceAllMatches(const QString& sWhat, const QString& sWith);

    TProgramEditor* Editor() const { return RichEdit1; }
    TSearchDialog* FindDialog() const { return FindDialog1; }
    TSearchDialog* ReplaceDialog() const { return ReplaceDialog1; }
    bool DisplayStock() const;
    // The windows made once at start-up, hidden until asked for.
    TGLVyra* GLVyra() const { return pGLVyra; }
    TStockEditForm* StockEditForm() const { return pStockEditForm; }
    TNCCheckF1* NCCheckF1() const { return pNCCheckF1; }
    TBAxisSettingsFrm* BAxisSettingsFrm() const { return pBAxisSettingsFrm; }
    TGenHeaderFrm* GenHeaderFrm() const { return pGenHeaderFrm; }
    TCompareFilesFrm* CompareFilesFrm() const { return pCompareFilesFrm; }
    TEntityManagerFrm* EntityManagerFrm() const { return pEntityManagerFrm; }
    TSetSpeedFeedFrm* SetSpeedFeedFrm() const { return pSetSpeedFeedFrm; }

Q_SIGNALS:
    // The program line whose moves the plot shows highlighted: the caret's line while the plot
    // holds the drawing of the editor's program, else 0 for none.
    void PlotHighlightLineChanged(int iLine);

protected:
    void closeEvent(QCloseEvent* pEvent) override;
    void changeEvent(QEvent* pEvent) override;
    void showEvent(QShowEvent* pEvent) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void CreateActions();
    void CreateMenus();
    void CreateSpeedBar();
    void ShowCaretPosition();
    bool WriteProgram(const QString& sPath);
    void SetTemplateFileName();
    void OpenWithDesktop(const QString& sPage);
    void ShowHelpViewer(const QString& sPage);
    // A message of a checked file was chosen: the file into the editor (asking to save what is
    // there first), then its line.
    void ShowFileLine(const QString& sPath, int iLine);
    SWindowPlaces Places() const;
    bool CheckWindowFree();
    // Hands the editor's program to the check window in the mode fnSetMode sets, and shows it.
    void CheckEditorProgram(void (TNCCheckF1::*fnSetMode)());
    void UpdatePlotHighlight();
    void ConnectStepping();
    // The messages of a run over the editor's program, when there are any, in the check window
    // with the editor as its source.
    void ShowEditorMessages();
    // The frame of every generator command: a fresh stream for its code, the check window's
    // list for its messages, and the kept engine (made on first use) writing into the stream;
    // without bEngine (the entity manager makes its own) the engine is left alone.
    void PrepareToAddCAMEntity(bool bEngine = true);
    // The stream's lines to the end of the editor; the check window shown when there are
    // messages to read.
    void AppendCAMEntityOutput(const QString& sSourceName);
    // Empties the editor for a program a generator starts anew (asking to save first) and
    // forgets the engine; false when the user cancels.
    bool StartGeneratedProgram();

    TProgramEditor* RichEdit1;
    QLabel* lblCaret;
    TSearchDialog* FindDialog1;
    TSearchDialog* ReplaceDialog1;
    QDialog* pHelpViewer = nullptr;
    TStockEditForm* pStockEditForm;
    TNCCheckF1* pNCCheckF1;
    TGLVyra* pGLVyra;
    TBAxisSettingsFrm* pBAxisSettingsFrm;
    TGenHeaderFrm* pGenHeaderFrm;
    TSetSpeedFeedFrm* pSetSpeedFeedFrm;
    TTransformationForm* pTransformationForm = nullptr; // made when first asked for
    // The generators' engine, kept from one generator command to the next, and the stream of
    // the command running.
    std::unique_ptr<TACheckAndOutput> NCOutput;
    std::unique_ptr<TMemoryStream> NCStream;
    TCompareFilesFrm* pCompareFilesFrm;
    TEntityManagerFrm* pEntityManagerFrm;
    QString sCurrentFileName;
    QString sTemplateFileName;
    int iPlotHighlightLine = 0;
    bool bEditedSinceCheck = false; // the editor's lines are no longer the stepped program's
    bool bPlaced = false;
    bool bFramePlaced = false;
    bool bCheckWindowPlaced = false;
    bool bPlotWindowPlaced = false;
    SFileDialog OpenDialog;
    SFileDialog SaveDialog;
    SFileDialog TemplateDialog;

    QAction* actNew;
    QAction* actOpen;
    QAction* actSave;
    QAction* actSaveAs;
    QAction* actExportDXF;
    QAction* actPrint;
    QAction* actExit;
    QAction* actUndo;
    QAction* actRedo;
    QAction* actSelectAll;
    QAction* actCut;
    QAction* actCopy;
    QAction* actPaste;
    QAction* actFind;
    QAction* actReplace;
    QAction* actFindAgain;
    QAction* actTransformation;
    QAction* actCheckAndDraw;
    QAction* actCheckFile;
    QAction* actCompare;
    QAction* actEditStock;
    QAction* actDisplayStock;
    QAction* actNoStock;
    QAction* actDrawTemplate;
    QAction* actNoTemplate;
    QAction* actTemplateName;
    QAction* actEntityManager;
    QAction* actHeader;
    QAction* actEngrave;
    QAction* actPocket;
    QAction* actHPGLImport;
    QAction* actHolesOnPCD;
    QAction* actFooter;
    QAction* actSpeedFeed;
    QAction* actConvert;
    QAction* actExportDXF2;
    QAction* actBAxis;
    QAction* actHelp;
    QAction* actAbout;
    QToolButton* btnCheck;
};

// Where the help page is: the current directory first, then beside the program, then in the
// data folder of the program's installation; empty when none has it.
QString FindHelpPage(const QString& sProgramFolder);
QString FindHelpPage(); // of this program
