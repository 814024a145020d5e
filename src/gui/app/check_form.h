// The check window: runs a program through the checking engine to check and plot it, to convert
// it to another controller type or to write its DXF drawing, and lists the engine's messages.
// Its message list is the one list of the process, which generators and the comparison report
// into as well. Made once at start-up and reused; closing it only hides it, and is refused
// while a run is in progress, so the program being read is never released under the run.
#pragma once

#include "plot/program_stepper.h"
#include "util/platform.h"

#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <utility>

class QButtonGroup;
class QCheckBox;
class QDateTime;
class QGroupBox;
class QLabel;
class QListView;
class QModelIndex;
class QPushButton;
class TACheckAndOutput;
class TBAxisSettingsFrm;
class TGLPlot;
class TMessageList;
class TMessageListModel;
class TProgramEditor;
class TSequSource;
class TStockEditForm;
class TTextViewStream;
struct SCheckOptions;

enum class ECheckMode { Check, Convert, ErrorList, DXF };
enum class ECheckSource { None, File, Editor };

class TNCCheckF1 : public QWidget {
    Q_OBJECT
public:
    explicit TNCCheckF1(QWidget* pParent = nullptr);
    ~TNCCheckF1() override;

    // The plot and the two dialogs a run reads. They are made after this window at start-up, so
    // they are handed over then, before the window is first shown.
    void ConnectPlot(TGLPlot* pRunPlot, const TStockEditForm* pStockForm,
                     const TBAxisSettingsFrm* pBAxisForm);

    // ---- Set up in this order: a mode, a source, the stock choice, then ShowCheckWindow ----
    // Never while Busy: the run reads the source and fills the list to its end.

    void SetCheckMode();
    void SetConvertMode();
    void SetErrorListMode();
    void SetDXFMode();
    void SetEditorSource(const QString& sName, TProgramEditor* pSourceEditor);
    // False when the file cannot be opened: the box says so, and the window is closed.
    bool SetFileSource(const QString& sPath);
    void SetDisplayStock(bool bDisplay) { bDisplayStock = bDisplay; }
    TMessageList* GetErrorList();
    void ReleaseSource();
    // The editor's program has a new name (New, Open, Save As): the report, the drawing and the
    // caption follow it.
    void RenameEditorSource(const QString& sName);
    // Captions the window after its source and brings it to the front, also when it is open
    // already; without a source a box says so and the window is closed.
    void ShowCheckWindow();

    // ---- The run ----

    // "Start Checking" (or "Start"): one run over the source in the current mode.
    void StartRun();

    bool Busy() const { return bBusy; }
    ECheckMode Mode() const { return eMode; }
    ECheckSource SourceKind() const { return eSourceKind; }
    const std::string& SourceName() const { return sSourceName; }
    // Whether the plot holds what the last run drew of the editor's text, so that editor lines
    // and plot records belong together.
    bool PlotShowsEditor() const { return bPlotShowsEditor; }
    // The steps the last run recorded of the editor's program, for stepping through it in the
    // plot: handed over once; none when the run drew no editor program.
    std::optional<SSteppedProgram> TakeSteppedProgram() { return std::exchange(sStepped, {}); }
    // Selects message iMessage of the list and scrolls it into view.
    void SelectMessage(int iMessage);

Q_SIGNALS:
    // After every run, bPlotted when it drew into the plot.
    void RunFinished(bool bPlotted);
    // The run that begins records its program for stepping.
    void SteppingRecorded();
    // What the last run wrote: the converted program, the DXF drawing.
    void FilesWritten(const QString& sText);
    // A message of a file source was chosen: its line, which only an editor can show.
    void FileLineWanted(const QString& sPath, int iLine);

protected:
    void closeEvent(QCloseEvent* pEvent) override;

private:
    void CreateControls();
    QGroupBox* CreateControllerGroup(const QString& sCaption, const QString& sName,
                                     QButtonGroup*& pItems, int iChosen);
    // The boxes that only a check uses; the others stay as the user left them.
    void EnableCheckBoxes(bool bEnabled);
    void SetStartButton(const QString& sCaption);
    void SetMode(ECheckMode eNewMode);
    void RefuseUnplottable4thAxis(bool bTicked);
    void CaptionAfterSource();

    // ---- One run, by job ----
    // The output file of a conversion; false when the user cancels.
    bool AskConvertedFile(std::string& sPath);
    SCheckOptions OptionsFromControls(const std::string& sConvertedFile) const;
    // The check itself; the text of an exception that ended it, if one did.
    std::optional<std::string> Run(const SCheckOptions& sOptions);
    void TellWrittenFiles(const SCheckOptions& sOptions, const std::string& sDXFFile,
                          const QDateTime& cStarted);
    // The editor's bytes that the run reads; none for a file.
    std::shared_ptr<const std::string> PrepareLineSource();
    bool ProgramIsUtf8() const;
    // The end of every run, also of one that an exception ended.
    void EndRun(std::unique_ptr<TACheckAndOutput> pEngine, bool bPlotted);
    void SelectMessageLine(const QModelIndex& cIndex);

    TMessageListModel* pMessageList;
    TGLPlot* pPlot = nullptr;
    const TStockEditForm* pStock = nullptr;
    const TBAxisSettingsFrm* pBAxis = nullptr;

    ECheckMode eMode = ECheckMode::Check;
    ECheckSource eSourceKind = ECheckSource::None;
    std::string sSourceName;
    TProgramEditor* pEditor = nullptr;
    std::shared_ptr<const std::string> pProgramBytes;
    std::unique_ptr<TTextViewStream> pProgramStream;
    std::unique_ptr<TSequSource> pLineSource;
    bool bDisplayStock = false;
    bool bBusy = false;
    bool bRapidCheckChoice = true; // the dangerous-G00 tick that convert mode set aside
    bool bPlotShowsEditor = false;
    std::optional<SSteppedProgram> sStepped;

    QPushButton* btnStart;
    QPushButton* btnExit;
    QCheckBox* chkbxPlot;
    QCheckBox* chkbxLables;
    QCheckBox* chkbx4thAxis;
    QCheckBox* chkbxCheckRapidDangerous;
    QCheckBox* chkbxReportFile;
    QCheckBox* chkbcDXFOut;
    QCheckBox* chkbxCheckRapidStock;
    QButtonGroup* rgrpInputFormat;
    QButtonGroup* rgrpOutputFormat;
    QGroupBox* grpOutputFormat;
    QListView* lbxErrorList;
    QLabel* lblStatus;
    SFileDialog SaveDialog1;
};
