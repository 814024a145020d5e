#include "check_form.h"

#include "engine/check_loop.h"
#include "message_delegate.h"
#include "platform/message_list_model.h"
#include "platform/qt_platform.h"
#include "platform/widget_helpers.h"
#include "plot/b_axis_settings_form.h"
#include "plot/stock_edit_form.h"
#include "program_editor.h"
#include "util/file_helpers.h"
#include "util/line_source.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <exception>
#include <optional>

namespace {

const char* const kNoSource = "No source set for checking";
const char* const kBusyClosing = "Do not close window while busy checking a NC program.";
const char* const k4thAxisNotPlotted =
    "B-axis settings (Varnet main menu) does not allow plotting 4th-axis movements";
const char* const kConvertFilter =
    "CNC files (*.nc; *.cnc)|*.NC;*.CNC|Text files (*.dat;*.txt)|*.DAT;*.TXT";

// The stock is drawn dashed in its own colour, apart from the tool path.
constexpr int kStockColour = 10;
constexpr int kStockLineStyle = 1;

QCheckBox* NewCheckBox(const char* pCaption, const char* pName, bool bTicked) {
    auto* pBox = new QCheckBox(QString::fromLatin1(pCaption));
    pBox->setObjectName(QString::fromLatin1(pName));
    pBox->setChecked(bTicked);
    return pBox;
}

QString CaptionPrefix(ECheckMode eMode) {
    switch (eMode) {
    case ECheckMode::Convert:
        return QStringLiteral("Convert Controller Type - ");
    case ECheckMode::DXF:
        return QStringLiteral("DXF Output - ");
    default:
        return QStringLiteral("NC Check - ");
    }
}

QString BusyText(ECheckMode eMode) {
    switch (eMode) {
    case ECheckMode::Convert:
        return QStringLiteral("Busy converting NC program");
    case ECheckMode::DXF:
        return QStringLiteral("Busy generating DXF output");
    default:
        return QStringLiteral("Busy checking NC program");
    }
}

// "3 errors, 1 warning": what a grader looks at first. Every run has its infos, which say
// nothing about the program's state.
QString CountsText(const SMessageCounts& sCounts) {
    const auto fnCount = [](int iCount, const char* pOne, const char* pMany) {
        return QStringLiteral("%1 %2").arg(iCount).arg(QLatin1String(iCount == 1 ? pOne : pMany));
    };
    return fnCount(sCounts.iErrors, "error", "errors") + QStringLiteral(", ") +
           fnCount(sCounts.iWarnings, "warning", "warnings");
}

} // namespace

TNCCheckF1::TNCCheckF1(QWidget* pParent)
    : QWidget(pParent, Qt::Window), pMessageList(new TMessageListModel(this)) {
    setObjectName(QStringLiteral("NCCheckF1"));
    setWindowTitle(QStringLiteral("NC Check"));
    // An open check window does not keep the program running once the main window has closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    CreateControls();
    resize(640, 440);
}

TNCCheckF1::~TNCCheckF1() = default;

void TNCCheckF1::CreateControls() {
    btnStart = NewButton(QStringLiteral("Start Checking"), QStringLiteral("btnStart"));
    btnExit = NewButton(QStringLiteral("Close"), QStringLiteral("btnExit"));
    chkbxPlot = NewCheckBox("Plot while checking", "chkbxPlot", true);
    chkbxLables = NewCheckBox("Include lables in plot", "chkbxLables", false);
    chkbx4thAxis = NewCheckBox("4th Axis movements allowed", "chkbx4thAxis", false);
    chkbxCheckRapidDangerous =
        NewCheckBox("Check for dangerous G00's", "chkbxCheckRapidDangerous", true);
    chkbxReportFile = NewCheckBox("Create report file", "chkbxReportFile", false);
    chkbcDXFOut = NewCheckBox("Write to DXF file", "chkbcDXFOut", false);
    // Off unless asked for, so that a check gives the messages it always gave.
    chkbxCheckRapidStock = NewCheckBox("Check rapids against stock", "chkbxCheckRapidStock", false);
    chkbxCheckRapidStock->setToolTip(
        QStringLiteral("Every G00 whose path enters the stock block of Stock Edit is a warning"));
    QGroupBox* grpInputFormat =
        CreateControllerGroup(QStringLiteral("Input Format"), QStringLiteral("rgrpInputFormat"),
                              rgrpInputFormat, kMeldas);
    grpOutputFormat =
        CreateControllerGroup(QStringLiteral("Output Format"), QStringLiteral("rgrpOutputFormat"),
                              rgrpOutputFormat, kMarkCentury);
    grpOutputFormat->hide();

    lbxErrorList = new QListView;
    lbxErrorList->setObjectName(QStringLiteral("lbxErrorList"));
    lbxErrorList->setModel(pMessageList);
    lbxErrorList->setItemDelegate(new TMessageDelegate(lbxErrorList));
    // One height for every row lets the view lay out 100,000 messages without measuring them.
    lbxErrorList->setUniformItemSizes(true);
    lbxErrorList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The prefixes of the three levels are as long as each other, so the line numbers align.
    lbxErrorList->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    lblStatus = new QLabel;
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    auto* pOptions = new QGridLayout;
    pOptions->addWidget(chkbxPlot, 0, 0);
    pOptions->addWidget(chkbxLables, 1, 0);
    pOptions->addWidget(chkbx4thAxis, 2, 0);
    pOptions->addWidget(chkbxCheckRapidDangerous, 0, 1);
    pOptions->addWidget(chkbxReportFile, 1, 1);
    pOptions->addWidget(chkbcDXFOut, 2, 1);
    pOptions->addWidget(chkbxCheckRapidStock, 3, 1);
    pOptions->setRowStretch(4, 1); // the boxes stay together at the top
    auto* pButtons = new QVBoxLayout;
    pButtons->addWidget(btnStart);
    pButtons->addWidget(btnExit);
    pButtons->addStretch(1);
    // The output format goes below the input format: convert mode then takes a little of the
    // list's height rather than widening the window beside the plot window.
    auto* pFormats = new QVBoxLayout;
    pFormats->addWidget(grpInputFormat);
    pFormats->addWidget(grpOutputFormat);
    pFormats->addStretch(1);
    auto* pTop = new QHBoxLayout;
    pTop->addLayout(pOptions);
    pTop->addLayout(pFormats);
    pTop->addStretch(1);
    pTop->addLayout(pButtons);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pTop);
    pLayout->addWidget(lbxErrorList, 1);
    pLayout->addWidget(lblStatus);

    connect(btnStart, &QPushButton::clicked, this, &TNCCheckF1::StartRun);
    connect(btnExit, &QPushButton::clicked, this, &QWidget::close);
    connect(chkbxPlot, &QCheckBox::toggled, chkbxLables, &QWidget::setEnabled);
    connect(chkbx4thAxis, &QCheckBox::toggled, this, &TNCCheckF1::RefuseUnplottable4thAxis);
    // Activated: a double click, or Return on the selected message.
    connect(lbxErrorList, &QListView::activated, this, &TNCCheckF1::SelectMessageLine);
}

QGroupBox* TNCCheckF1::CreateControllerGroup(const QString& sCaption, const QString& sName,
                                             QButtonGroup*& pItems, int iChosen) {
    auto* pGroup = new QGroupBox(sCaption);
    pGroup->setObjectName(sName);
    pItems = new QButtonGroup(pGroup);
    auto* pLayout = new QVBoxLayout(pGroup);
    for (int iType = 0; iType < static_cast<int>(kControllerTypeNames.size()); ++iType) {
        auto* pItem = new QRadioButton(QString::fromLatin1(kControllerTypeNames[iType]));
        pItems->addButton(pItem, iType);
        pLayout->addWidget(pItem);
    }
    pItems->button(iChosen)->setChecked(true);
    return pGroup;
}

void TNCCheckF1::ConnectPlot(TGLPlot* pRunPlot, const TStockEditForm* pStockForm,
                             const TBAxisSettingsFrm* pBAxisForm) {
    pPlot = pRunPlot;
    pStock = pStockForm;
    pBAxis = pBAxisForm;
}

// ---- Modes ----

void TNCCheckF1::SetMode(ECheckMode eNewMode) {
    pMessageList->Clear();
    // Convert mode clears the dangerous-G00 box for its own runs only: the other modes find the
    // tick the user gave it.
    if (eMode == ECheckMode::Convert && eNewMode != ECheckMode::Convert)
        chkbxCheckRapidDangerous->setChecked(bRapidCheckChoice);
    else if (eMode != ECheckMode::Convert && eNewMode == ECheckMode::Convert)
        bRapidCheckChoice = chkbxCheckRapidDangerous->isChecked();
    eMode = eNewMode;
    grpOutputFormat->setVisible(eMode == ECheckMode::Convert);
}

void TNCCheckF1::EnableCheckBoxes(bool bEnabled) {
    chkbxPlot->setEnabled(bEnabled);
    chkbxLables->setEnabled(bEnabled);
    chkbxCheckRapidDangerous->setEnabled(bEnabled);
    chkbxCheckRapidStock->setEnabled(bEnabled);
}

void TNCCheckF1::SetStartButton(const QString& sCaption) {
    btnStart->setText(sCaption);
    btnStart->show();
}

void TNCCheckF1::SetCheckMode() {
    SetMode(ECheckMode::Check);
    setWindowTitle(QStringLiteral("NC Check"));
    EnableCheckBoxes(true);
    chkbxPlot->setChecked(true);
    SetStartButton(QStringLiteral("Start Checking"));
}

void TNCCheckF1::SetConvertMode() {
    SetMode(ECheckMode::Convert);
    setWindowTitle(QStringLiteral("Convert Controller Type"));
    EnableCheckBoxes(false);
    chkbxPlot->setChecked(false);
    chkbxCheckRapidDangerous->setChecked(false);
    SetStartButton(QStringLiteral("Start"));
}

void TNCCheckF1::SetErrorListMode() {
    SetMode(ECheckMode::ErrorList);
    setWindowTitle(QStringLiteral("NC Code Errors"));
    EnableCheckBoxes(false);
    btnStart->hide();
}

void TNCCheckF1::SetDXFMode() {
    SetMode(ECheckMode::DXF);
    setWindowTitle(QStringLiteral("DXF Output"));
    EnableCheckBoxes(false);
    SetStartButton(QStringLiteral("Start"));
    chkbcDXFOut->setChecked(true);
}

void TNCCheckF1::RefuseUnplottable4thAxis(bool bTicked) {
    if (!bTicked || !pBAxis->Settings().IgnoresBAxis())
        return;
    ShowWarning(k4thAxisNotPlotted);
    chkbx4thAxis->setChecked(false);
}

// ---- Sources ----

void TNCCheckF1::RenameEditorSource(const QString& sName) {
    if (eSourceKind != ECheckSource::Editor)
        return;
    sSourceName = FromQString(sName);
    CaptionAfterSource();
}

void TNCCheckF1::SetEditorSource(const QString& sName, TProgramEditor* pSourceEditor) {
    ReleaseSource();
    pEditor = pSourceEditor;
    sSourceName = FromQString(sName);
    eSourceKind = ECheckSource::Editor;
}

bool TNCCheckF1::SetFileSource(const QString& sPath) {
    ReleaseSource();
    sSourceName = FromQString(sPath);
    bool bOpened = false;
    auto pFile = std::make_unique<TSequFile>(sSourceName, bOpened);
    if (!bOpened) {
        ShowErrorBox("Could not open file " + sSourceName);
        close();
        return false;
    }
    pLineSource = std::move(pFile);
    eSourceKind = ECheckSource::File;
    return true;
}

TMessageList* TNCCheckF1::GetErrorList() {
    return pMessageList;
}

void TNCCheckF1::ReleaseSource() {
    pLineSource.reset();
    pProgramStream.reset();
    pProgramBytes.reset();
    pEditor = nullptr;
    eSourceKind = ECheckSource::None;
}

void TNCCheckF1::ShowCheckWindow() {
    if (eSourceKind == ECheckSource::None) {
        ShowErrorBox(kNoSource);
        close();
        return;
    }
    CaptionAfterSource();
    lblStatus->clear();
    chkbx4thAxis->setChecked(!pBAxis->Settings().IgnoresBAxis());
    show();
    raise();
    activateWindow();
}

void TNCCheckF1::CaptionAfterSource() {
    setWindowTitle(CaptionPrefix(eMode) + ToQString(ExtractFileName(sSourceName)));
}

// ---- The run ----

void TNCCheckF1::StartRun() {
    if (bBusy)
        return;
    if (eSourceKind == ECheckSource::None) {
        ShowErrorBox(kNoSource);
        return;
    }
    pPlot->GLClear();
    std::string sConvertedFile; // empty: nothing is written
    if (eMode == ECheckMode::Convert && !AskConvertedFile(sConvertedFile))
        return;
    const std::optional<std::string> sFailure = Run(OptionsFromControls(sConvertedFile));
    // A run that broke off says so: its messages alone would read like a finished check.
    if (sFailure)
        ShowErrorBox(*sFailure);
}

bool TNCCheckF1::AskConvertedFile(std::string& sPath) {
    if (!AskSaveFileName(sPath, SaveDialog1, "Select file to write to", kConvertFilter, "nc", {}))
        return false;
    chkbxPlot->setChecked(false);
    return true;
}

SCheckOptions TNCCheckF1::OptionsFromControls(const std::string& sConvertedFile) const {
    SCheckOptions sOptions;
    sOptions.iInputType = rgrpInputFormat->checkedId();
    sOptions.sConvertedFile = sConvertedFile;
    sOptions.bPlot = chkbxPlot->isChecked();
    sOptions.bLabels = chkbxLables->isChecked();
    sOptions.bRotaryMovesAllowed = chkbx4thAxis->isChecked();
    sOptions.bCheckDangerousRapids = chkbxCheckRapidDangerous->isChecked();
    sOptions.bReportFile = chkbxReportFile->isChecked();
    sOptions.bDXFFile = chkbcDXFOut->isChecked();
    sOptions.sBAxis = pBAxis->Settings();
    if (chkbxCheckRapidStock->isEnabled() && chkbxCheckRapidStock->isChecked())
        sOptions.sRapidStock = pStock->Stock();
    if (eMode == ECheckMode::Convert)
        ApplyConvertMode(sOptions);
    return sOptions;
}

std::optional<std::string> TNCCheckF1::Run(const SCheckOptions& sOptions) {
    const QButtonGroup* pOutputItems =
        eMode == ECheckMode::Convert ? rgrpOutputFormat : rgrpInputFormat;
    // The drawing is named after the program as it was called when the run began.
    const std::string sDXFFile = ReplaceFileExtension(sSourceName, ".dxf");
    // A conversion with a drawing makes two backups of one name, the second of which would
    // destroy the first; the record names them apart and keeps the program and the outputs.
    TBackupRecord cBackups;
    cBackups.Keep(sSourceName);
    if (!sOptions.sConvertedFile.empty())
        cBackups.Keep(sOptions.sConvertedFile);
    if (sOptions.bDXFFile)
        cBackups.Keep(sDXFFile);
    auto pEngine =
        std::make_unique<TACheckAndOutput>(pMessageList, pPlot, pOutputItems->checkedId());
    pEngine->SetBackupRecord(&cBackups);
    bBusy = true;
    lblStatus->setText(BusyText(eMode));
    const QDateTime cStarted = QDateTime::currentDateTime();
    std::optional<std::string> sFailure;
    sStepped.reset();
    try {
        const std::shared_ptr<const std::string> pText = PrepareLineSource();
        pMessageList->Clear();
        pMessageList->SetProgramUtf8(ProgramIsUtf8());
        btnStart->setEnabled(false);
        SCheckOptions sRunOptions = sOptions;
        // A drawn program of the editor can be stepped through: the steps are recorded as the
        // check goes.
        if (sOptions.bPlot && eSourceKind == ECheckSource::Editor) {
            sStepped = SSteppedProgram{
                std::make_shared<TProgramSteps>(pText, pOutputItems->checkedId(), sOptions),
                sOptions.iInputType, sOptions.sBAxis};
            sRunOptions.pLineObserver = sStepped->pSteps.get();
            Q_EMIT SteppingRecorded();
        }
        CheckProgram(*pEngine, *pLineSource, sRunOptions);
    } catch (const std::exception& cError) {
        sFailure = cError.what();
    } catch (...) {
        sFailure = "Unknown error";
    }
    if (sFailure)
        sStepped.reset();
    bPlotShowsEditor = sOptions.bPlot && eSourceKind == ECheckSource::Editor;
    EndRun(std::move(pEngine), sOptions.bPlot);
    if (!sFailure)
        TellWrittenFiles(sOptions, sDXFFile, cStarted);
    return sFailure;
}

// A file counts as written when this run left it there: one from before that was not written
// over (writing could not begin) keeps its older time.
void TNCCheckF1::TellWrittenFiles(const SCheckOptions& sOptions, const std::string& sDXFFile,
                                  const QDateTime& cStarted) {
    const auto fnWritten = [&](const std::string& sPath) {
        const QFileInfo cFile(ToQString(sPath));
        return cFile.exists() && cFile.lastModified() >= cStarted.addSecs(-1);
    };
    QStringList cTexts;
    if (!sOptions.sConvertedFile.empty() && fnWritten(sOptions.sConvertedFile))
        cTexts << QStringLiteral("Converted program written to %1")
                      .arg(QDir::toNativeSeparators(ToQString(sOptions.sConvertedFile)));
    if (sOptions.bDXFFile && fnWritten(sDXFFile))
        cTexts << QStringLiteral("DXF drawing written to %1")
                      .arg(QDir::toNativeSeparators(
                          QFileInfo(ToQString(sDXFFile)).absoluteFilePath()));
    if (!cTexts.isEmpty())
        Q_EMIT FilesWritten(cTexts.join(QStringLiteral("; ")));
}

// The check rewinds its source, so a file needs nothing here; the editor's text is taken anew
// at every run, as the student may have changed it since the last one. The check reads the
// editor's bytes in place, and the stepping keeps them.
std::shared_ptr<const std::string> TNCCheckF1::PrepareLineSource() {
    if (eSourceKind == ECheckSource::File)
        return {};
    pLineSource.reset();
    pProgramBytes = pEditor->ProgramBytes();
    pProgramStream = std::make_unique<TTextViewStream>(*pProgramBytes);
    bool bOpened = true; // bytes in memory are always open
    pLineSource = std::make_unique<TSequStream>(*pProgramStream, sSourceName, bOpened);
    return pProgramBytes;
}

// As the editor reads the program: its own text as it was loaded, a file as it would be opened.
bool TNCCheckF1::ProgramIsUtf8() const {
    if (eSourceKind == ECheckSource::Editor)
        return pEditor->Utf8();
    QFile cFile(ToQString(sSourceName));
    return cFile.open(QIODevice::ReadOnly) && IsUtf8Program(cFile.readAll());
}

void TNCCheckF1::EndRun(std::unique_ptr<TACheckAndOutput> pEngine, bool bPlotted) {
    btnStart->setEnabled(true);
    if (bPlotted)
        pPlot->Show();
    bBusy = false;
    // Counted by the engine, so that a list that keeps only some messages still adds up.
    const SMessageCounts sCounts = pEngine->Reporter().Counts();
    pEngine.reset();
    // The run's last messages are listed now, not when the list's next announcement is due.
    pMessageList->Flush();
    // What is drawn from now on belongs to no line of the program.
    pPlot->SetSourceLine(0);
    if (bDisplayStock)
        DrawStock(*pPlot, pStock->Stock(), kStockColour, kStockLineStyle);
    pPlot->ReleaseUnusedMemory();
    lblStatus->setText(CountsText(sCounts));
    Platform().Beep();
    Q_EMIT RunFinished(bPlotted);
}

void TNCCheckF1::closeEvent(QCloseEvent* pEvent) {
    if (bBusy) {
        ShowWarning(kBusyClosing);
        pEvent->ignore();
        return;
    }
    ReleaseSource();
    pEvent->accept();
}

void TNCCheckF1::SelectMessageLine(const QModelIndex& cIndex) {
    const std::optional<SMessageTag> sTag = ReadMessageTag(pMessageList->Line(cIndex.row()));
    if (!sTag || sTag->iLine <= 0)
        return;
    if (eSourceKind == ECheckSource::Editor)
        pEditor->SelectLine(sTag->iLine);
    else if (eSourceKind == ECheckSource::File)
        Q_EMIT FileLineWanted(ToQString(sSourceName), sTag->iLine);
}

void TNCCheckF1::SelectMessage(int iMessage) {
    const QModelIndex cIndex = pMessageList->index(iMessage);
    if (!cIndex.isValid())
        return;
    lbxErrorList->setCurrentIndex(cIndex);
    lbxErrorList->scrollTo(cIndex, QAbstractItemView::PositionAtCenter);
}
