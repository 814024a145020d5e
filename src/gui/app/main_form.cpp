#include "main_form.h"

#include "about_form.h"
#include "cam/entity_manager_form.h"
#include "cam/set_speed_feed_form.h"
#include "check_form.h"
#include "engine/check_and_output.h"
#include "generators/engrave_form.h"
#include "generators/gen_header_form.h"
#include "generators/header_generator.h"
#include "generators/hpgl_import_form.h"
#include "platform/qt_platform.h"
#include "plot/b_axis_settings_form.h"
#include "plot/compare_files_form.h"
#include "plot/gl_plot.h"
#include "plot/gl_vyra.h"
#include "plot/plot_file.h"
#include "plot/step_controls.h"
#include "plot/stock_edit_form.h"
#include "program_editor.h"
#include "search_dialog.h"
#include "transformation_form.h"
#include "util/byte_stream.h"
#include "util/file_helpers.h"
#include "util/line_source.h"
#include "util/message_list.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <utility>

namespace {

const QString kUntitled = QStringLiteral("Untitled");
const char* const kProgramFilter =
    "NC Files (*.nc; *.cnc)|*.NC;*.CNC|Text Files (*.txt; *.dat)|*.TXT;*.DAT|All Files|*.*";
const char* const kSaveFilter = "NC Files (*.nc; *.cnc)|*.nc;*.cnc|Text Files (*.txt)|*.txt";
const char* const kTemplateFilter =
    "Data files (*.dat)|*.DAT|Text files (*.txt)|*.TXT|All files (*.*)|*.*";

QAction* NewAction(QObject* pOwner, const QString& sCaption, const QString& sHint = {},
                   const QKeySequence& cShortcut = {}) {
    auto* pAction = new QAction(sCaption, pOwner);
    pAction->setStatusTip(sHint);
    pAction->setShortcut(cShortcut);
    return pAction;
}

// The desktop's keys for a standard command, and the ones users of other desktops know for it:
// a desktop without a binding of its own (a bare X session) leaves Save As keyless otherwise.
QList<QKeySequence> KeysOf(QKeySequence::StandardKey eKey, const QList<QKeySequence>& cUsual) {
    QList<QKeySequence> cKeys = QKeySequence::keyBindings(eKey);
    for (const QKeySequence& cKey : cUsual)
        if (!cKeys.contains(cKey))
            cKeys << cKey;
    return cKeys;
}

QString ErrnoText(int iError) {
    return QString::fromLocal8Bit(std::strerror(iError));
}

// A command whose window arrives with a later part of the program: present, not yet usable.
QAction* PendingAction(QObject* pOwner, const QString& sCaption) {
    QAction* pAction = NewAction(pOwner, sCaption);
    pAction->setEnabled(false);
    return pAction;
}

// The desktop theme's icon of that name, so the tool bar looks like the desktop's other programs;
// ours where the theme has none.
QIcon ThemeIcon(const char* pName) {
    const QString sName = QString::fromLatin1(pName);
    return QIcon::fromTheme(sName, QIcon(QStringLiteral(":/icons/%1.svg").arg(sName)));
}

} // namespace

QString FindHelpPage(const QString& sProgramFolder) {
    const QString sName = QStringLiteral("VarnetHelp.htm");
    const QString sInstalled = QDir(sProgramFolder).filePath(QStringLiteral(VARNET_HELP_FOLDER));
    for (const QString& sFolder : {QDir::currentPath(), sProgramFolder, sInstalled}) {
        const QString sPath = QDir::cleanPath(QDir(sFolder).filePath(sName));
        if (QFileInfo::exists(sPath))
            return sPath;
    }
    return {};
}

QString FindHelpPage() {
    return FindHelpPage(QCoreApplication::applicationDirPath());
}

TMainForm::TMainForm(QWidget* pParent)
    : QMainWindow(pParent), RichEdit1(new TProgramEditor(this)), lblCaret(new QLabel(this)),
      FindDialog1(new TSearchDialog(false, this)), ReplaceDialog1(new TSearchDialog(true, this)),
      pStockEditForm(new TStockEditForm(this)), pNCCheckF1(new TNCCheckF1(this)),
      pGLVyra(new TGLVyra(this)), pBAxisSettingsFrm(new TBAxisSettingsFrm(this)),
      pGenHeaderFrm(new TGenHeaderFrm(this)), pSetSpeedFeedFrm(new TSetSpeedFeedFrm(this)) {
    setObjectName(QStringLiteral("MainForm"));
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    setCentralWidget(RichEdit1);
    lblCaret->setObjectName(QStringLiteral("lblCaret"));
    statusBar()->addWidget(lblCaret, 1);

    OpenDialog.sFilter = kProgramFilter;
    SaveDialog.sFilter = kSaveFilter;
    // A plain program saved without an extension becomes a .nc file that Open finds again.
    SaveDialog.sDefaultExt = "nc";
    TemplateDialog.sFilter = kTemplateFilter;
    pNCCheckF1->ConnectPlot(&pGLVyra->Plot(), pStockEditForm, pBAxisSettingsFrm);
    pCompareFilesFrm = new TCompareFilesFrm(*pGLVyra, this);
    pEntityManagerFrm = new TEntityManagerFrm(*pGenHeaderFrm, *pSetSpeedFeedFrm, pGLVyra, this);

    CreateActions();
    CreateMenus();
    CreateSpeedBar();

    connect(RichEdit1, &QPlainTextEdit::cursorPositionChanged, this, &TMainForm::ShowCaretPosition);
    connect(RichEdit1, &QPlainTextEdit::cursorPositionChanged, this,
            &TMainForm::UpdatePlotHighlight);
    connect(pNCCheckF1, &TNCCheckF1::RunFinished, this, [this](bool bPlotted) {
        if (bPlotted)
            pGLVyra->FitAfterCheck();
        pGLVyra->StepControls()->SetProgram(pNCCheckF1->TakeSteppedProgram(),
                                            pNCCheckF1->GetErrorList());
        UpdatePlotHighlight();
    });
    connect(pNCCheckF1, &TNCCheckF1::SteppingRecorded, pGLVyra->StepControls(),
            &TStepControls::ShowControls);
    ConnectStepping();
    connect(pNCCheckF1, &TNCCheckF1::FilesWritten, this,
            [this](const QString& sText) { statusBar()->showMessage(sText); });
    connect(pNCCheckF1, &TNCCheckF1::FileLineWanted, this, &TMainForm::ShowFileLine);
    for (QWidget* pWindow : std::initializer_list<QWidget*>{pNCCheckF1, pGLVyra})
        pWindow->installEventFilter(this);
    connect(this, &TMainForm::PlotHighlightLineChanged, pGLVyra, &TGLVyra::HighlightSourceLine);
    connect(RichEdit1, &QPlainTextEdit::undoAvailable, actUndo, &QAction::setEnabled);
    connect(RichEdit1, &QPlainTextEdit::redoAvailable, actRedo, &QAction::setEnabled);
    connect(RichEdit1->document(), &QTextDocument::modificationChanged, this,
            &QWidget::setWindowModified);
    connect(RichEdit1, &QPlainTextEdit::copyAvailable, actCut, &QAction::setEnabled);
    connect(RichEdit1, &QPlainTextEdit::copyAvailable, actCopy, &QAction::setEnabled);
    actUndo->setEnabled(false);
    actRedo->setEnabled(false);
    actCut->setEnabled(false);
    actCopy->setEnabled(false);

    connect(FindDialog1, &TSearchDialog::FindNextRequested, this,
            [this] { FindNextMatch(FindDialog1->FindText()); });
    connect(ReplaceDialog1, &TSearchDialog::FindNextRequested, this,
            [this] { FindNextMatch(ReplaceDialog1->FindText()); });
    connect(ReplaceDialog1, &TSearchDialog::ReplaceRequested, this,
            [this] { ReplaceMatch(ReplaceDialog1->FindText(), ReplaceDialog1->ReplaceText()); });
    connect(ReplaceDialog1, &TSearchDialog::ReplaceAllRequested, this, [this] {
        ReplaceAllMatches(ReplaceDialog1->FindText(), ReplaceDialog1->ReplaceText());
    });

    SetCurrentFileName(kUntitled);
    ShowCaretPosition();
    resize(900, 700);
}

TMainForm::~TMainForm() = default;

void TMainForm::CreateActions() {
    actNew = NewAction(this, tr("&New"), tr("Create a new file"), QKeySequence::New);
    actOpen = NewAction(this, tr("&Open..."), tr("Open an existing file"), QKeySequence::Open);
    actSave = NewAction(this, tr("&Save"), tr("Save current file"), QKeySequence::Save);
    actSaveAs = NewAction(this, tr("Save &As..."), tr("Save current file under a new name"));
    actSaveAs->setShortcuts(KeysOf(QKeySequence::SaveAs, {QKeySequence(tr("Ctrl+Shift+S"))}));
    actExportDXF = NewAction(this, tr("Export to &DXF..."));
    actPrint = NewAction(this, tr("&Print"), tr("Print current file"), QKeySequence::Print);
    actExit = NewAction(this, tr("E&xit"), tr("Exit this application"), QKeySequence::Quit);
    actUndo = NewAction(this, tr("&Undo"), tr("Undo the last action"), QKeySequence::Undo);
    actRedo = NewAction(this, tr("&Redo"), tr("Redo the last action undone"));
    actRedo->setShortcuts(
        KeysOf(QKeySequence::Redo, {QKeySequence(tr("Ctrl+Shift+Z")), QKeySequence(tr("Ctrl+Y"))}));
    actCut = NewAction(this, tr("Cu&t"), tr("Delete selected item"), QKeySequence::Cut);
    actCopy =
        NewAction(this, tr("&Copy"), tr("Copy selected item to clipboard"), QKeySequence::Copy);
    actPaste =
        NewAction(this, tr("&Paste"), tr("Paste contents of clipboard"), QKeySequence::Paste);
    actSelectAll =
        NewAction(this, tr("Select &All"), tr("Select the whole program"), QKeySequence::SelectAll);
    actFind = NewAction(this, tr("&Find ..."), {}, QKeySequence::Find);
    actReplace = NewAction(this, tr("Find && &Replace ..."), {}, QKeySequence(tr("Ctrl+H")));
    actFindAgain = NewAction(this, tr("Find &Next"), {}, QKeySequence::FindNext);
    actTransformation =
        NewAction(this, tr("&Transformation..."), tr("Move, rotate, mirror or scale the program"));
    actCheckAndDraw = NewAction(this, tr("&Check and Draw..."));
    actCheckFile = NewAction(this, tr("Check and Draw Fi&le..."));
    actCompare = NewAction(this, tr("C&ompare two files graphically"));
    actEditStock = NewAction(this, tr("&Edit stock ..."));
    actDisplayStock = NewAction(this, tr("&Display stock"));
    actNoStock = NewAction(this, tr("Do &not display stock"));
    actDrawTemplate = NewAction(this, tr("Draw &template"));
    actNoTemplate = NewAction(this, tr("Do n&ot draw template"));
    actTemplateName = NewAction(this, tr("&Set template file name"));
    actEntityManager = NewAction(this, tr("Entity &Manager"));
    actHeader = NewAction(this, tr("Generate &Header..."));
    actEngrave = NewAction(this, tr("&Engrave Lettering ..."));
    actPocket = PendingAction(this, tr("&Pocket"));
    actHPGLImport = NewAction(this, tr("H&PGL Import ..."));
    actHolesOnPCD = PendingAction(this, tr("Holes on &PCD"));
    actFooter = NewAction(this, tr("Generate &Footer"));
    actSpeedFeed = NewAction(this, tr("Milling feed and &speed calculator"));
    actConvert = NewAction(this, tr("&Convert controller..."));
    actExportDXF2 = NewAction(this, tr("Export to D&XF..."));
    actBAxis = NewAction(this, tr("&B-axis settings ..."));
    actHelp = NewAction(this, tr("&Varnet Help ..."), {}, QKeySequence::HelpContents);
    actAbout = NewAction(this, tr("&About..."), tr("Show program information"));

    actNew->setIcon(style()->standardIcon(QStyle::SP_FileIcon));

    auto* pStockGroup = new QActionGroup(this);
    auto* pTemplateGroup = new QActionGroup(this);
    for (QAction* pAction : {actDisplayStock, actNoStock, actDrawTemplate, actNoTemplate})
        pAction->setCheckable(true);
    pStockGroup->addAction(actDisplayStock);
    pStockGroup->addAction(actNoStock);
    pTemplateGroup->addAction(actDrawTemplate);
    pTemplateGroup->addAction(actNoTemplate);
    actNoStock->setChecked(true);
    actNoTemplate->setChecked(true);

    connect(actNew, &QAction::triggered, this, &TMainForm::FileNew);
    connect(actOpen, &QAction::triggered, this, &TMainForm::FileOpen);
    connect(actSave, &QAction::triggered, this, &TMainForm::FileSave);
    connect(actSaveAs, &QAction::triggered, this, &TMainForm::FileSaveAs);
    connect(actPrint, &QAction::triggered, this, &TMainForm::FilePrint);
    connect(actExit, &QAction::triggered, this, &QWidget::close);
    connect(actUndo, &QAction::triggered, RichEdit1, &QPlainTextEdit::undo);
    connect(actRedo, &QAction::triggered, RichEdit1, &QPlainTextEdit::redo);
    connect(actSelectAll, &QAction::triggered, RichEdit1, [this] {
        RichEdit1->FinishLoading();
        RichEdit1->selectAll();
    });
    connect(actCut, &QAction::triggered, RichEdit1, &QPlainTextEdit::cut);
    connect(actCopy, &QAction::triggered, RichEdit1, &QPlainTextEdit::copy);
    connect(actPaste, &QAction::triggered, RichEdit1, &QPlainTextEdit::paste);
    connect(actFind, &QAction::triggered, this, &TMainForm::ShowFindDialog);
    connect(actReplace, &QAction::triggered, this, &TMainForm::ShowReplaceDialog);
    connect(actFindAgain, &QAction::triggered, this, [this] {
        const QString sWhat =
            ReplaceDialog1->isVisible() ? ReplaceDialog1->FindText() : FindDialog1->FindText();
        if (sWhat.isEmpty())
            ShowFindDialog();
        else
            FindNextMatch(sWhat);
    });
    connect(actTemplateName, &QAction::triggered, this, &TMainForm::SetTemplateFileName);
    connect(actTransformation, &QAction::triggered, this, &TMainForm::ShowTransformation);
    connect(actCheckAndDraw, &QAction::triggered, this, &TMainForm::CheckAndDraw);
    connect(actCheckFile, &QAction::triggered, this, &TMainForm::CheckAndDrawFile);
    connect(actConvert, &QAction::triggered, this, &TMainForm::ConvertController);
    connect(actExportDXF, &QAction::triggered, this, &TMainForm::ExportToDXF);
    connect(actExportDXF2, &QAction::triggered, this, &TMainForm::ExportToDXF);
    connect(actHeader, &QAction::triggered, this, &TMainForm::GenerateHeader);
    connect(actFooter, &QAction::triggered, this, &TMainForm::GenerateFooter);
    connect(actEngrave, &QAction::triggered, this, &TMainForm::EngraveLettering);
    connect(actHPGLImport, &QAction::triggered, this, &TMainForm::HPGLImport);
    connect(actEntityManager, &QAction::triggered, this, &TMainForm::EntityManager);
    connect(actSpeedFeed, &QAction::triggered, pSetSpeedFeedFrm, &TSetSpeedFeedFrm::RunCalculator);
    connect(actCompare, &QAction::triggered, this, &TMainForm::CompareTwoFiles);
    connect(actEditStock, &QAction::triggered, pStockEditForm, &QDialog::exec);
    connect(actBAxis, &QAction::triggered, pBAxisSettingsFrm, &QDialog::exec);
    connect(actHelp, &QAction::triggered, this, &TMainForm::ShowHelp);
    connect(actAbout, &QAction::triggered, this, &TMainForm::ShowAbout);
}

void TMainForm::CreateMenus() {
    QMenu* pFile = menuBar()->addMenu(tr("&File"));
    pFile->addActions({actNew, actOpen, actSave, actSaveAs});
    pFile->addSeparator();
    pFile->addAction(actExportDXF);
    pFile->addSeparator();
    pFile->addAction(actPrint);
    pFile->addSeparator();
    pFile->addAction(actExit);

    QMenu* pEdit = menuBar()->addMenu(tr("&Edit"));
    pEdit->addActions({actUndo, actRedo});
    pEdit->addSeparator();
    pEdit->addActions({actCut, actCopy, actPaste, actSelectAll});
    pEdit->addSeparator();
    pEdit->addActions({actFind, actReplace, actFindAgain});
    pEdit->addSeparator();
    pEdit->addAction(actTransformation);

    QMenu* pCheck = menuBar()->addMenu(tr("&Check"));
    pCheck->addActions({actCheckAndDraw, actCheckFile});
    pCheck->addSeparator();
    pCheck->addAction(actCompare);

    QMenu* pStock = menuBar()->addMenu(tr("&Stock"));
    pStock->addAction(actEditStock);
    pStock->addSeparator();
    pStock->addActions({actDisplayStock, actNoStock});
    pStock->addSeparator();
    pStock->addActions({actDrawTemplate, actNoTemplate, actTemplateName});

    menuBar()->addAction(actEntityManager);

    QMenu* pTools = menuBar()->addMenu(tr("&Tools"));
    pTools->addActions({actHeader, actEngrave, actPocket, actHPGLImport, actHolesOnPCD, actFooter});
    pTools->addSeparator();
    pTools->addAction(actSpeedFeed);
    pTools->addSeparator();
    pTools->addActions({actConvert, actExportDXF2});

    menuBar()->addMenu(tr("&Settings"))->addAction(actBAxis);

    QMenu* pHelp = menuBar()->addMenu(tr("&Help"));
    pHelp->addAction(actHelp);
    pHelp->addSeparator();
    pHelp->addAction(actAbout);
}

void TMainForm::CreateSpeedBar() {
    QToolBar* pSpeedBar = addToolBar(tr("SpeedBar"));
    pSpeedBar->setObjectName(QStringLiteral("SpeedBar"));
    pSpeedBar->setMovable(false);
    pSpeedBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    const struct {
        QAction* pAction;
        const char* pName;
        const char* pIcon; // the icon's name in the desktop's theme and among our own
    } aButtons[] = {
        {actOpen, "OpenButton", "document-open"},    {actSave, "SaveButton", "document-save"},
        {actPrint, "PrintButton", "document-print"}, {actUndo, "UndoButton", "edit-undo"},
        {actCut, "CutButton", "edit-cut"},           {actCopy, "CopyButton", "edit-copy"},
        {actPaste, "PasteButton", "edit-paste"}};
    for (const auto& sButton : aButtons) {
        if (sButton.pAction == actUndo || sButton.pAction == actCut)
            pSpeedBar->addSeparator();
        sButton.pAction->setIcon(ThemeIcon(sButton.pIcon));
        pSpeedBar->addAction(sButton.pAction);
        pSpeedBar->widgetForAction(sButton.pAction)
            ->setObjectName(QString::fromLatin1(sButton.pName));
    }
    pSpeedBar->addSeparator();
    btnCheck = new QToolButton(pSpeedBar);
    btnCheck->setObjectName(QStringLiteral("btnCheck"));
    btnCheck->setDefaultAction(actCheckAndDraw);
    btnCheck->setText(tr("Check"));
    btnCheck->setToolTip(tr("Check and Plot"));
    btnCheck->setStatusTip(tr("Check and Plot"));
    btnCheck->setToolButtonStyle(Qt::ToolButtonTextOnly);
    pSpeedBar->addWidget(btnCheck);
}

void TMainForm::SetCurrentFileName(const QString& sName) {
    sCurrentFileName = sName;
    // [*]: Qt shows a mark there while the program has unsaved changes.
    setWindowTitle(QCoreApplication::applicationName() + QStringLiteral(" - ") +
                   QFileInfo(sName).fileName() + QStringLiteral("[*]"));
    pNCCheckF1->RenameEditorSource(sName);
}

bool TMainForm::DisplayStock() const {
    return actDisplayStock->isChecked();
}

bool TMainForm::AskToSaveChanges() {
    if (!RichEdit1->document()->isModified())
        return true;
    switch (Platform().ShowMessage(EMsgKind::Confirmation, EMsgButtons::YesNoCancel, "Confirmation",
                                   "Save changes to NC Program?")) {
    case EMsgAnswer::Yes:
        // The command goes on even when the save was cancelled or failed, as the user chose Yes.
        FileSave();
        return true;
    case EMsgAnswer::No:
        return true;
    default:
        return false;
    }
}

void TMainForm::FileNew() {
    if (!AskToSaveChanges())
        return;
    SetCurrentFileName(kUntitled);
    RichEdit1->LoadText({});
}

void TMainForm::FileOpen() {
    if (!AskToSaveChanges())
        return;
    std::string sPath;
    if (!Platform().RunOpenDialog(OpenDialog, sPath))
        return;
    if (OpenProgram(ToQString(sPath)))
        RichEdit1->setFocus();
}

bool TMainForm::OpenProgram(const QString& sPath) {
    QFile cFile(sPath);
    const bool bFolder = QFileInfo(sPath).isDir();
    if (bFolder || !cFile.open(QIODevice::ReadOnly)) {
        const QString sReason = bFolder ? ErrnoText(EISDIR) : cFile.errorString();
        ShowErrorBox(FromQString(QStringLiteral("Cannot open file \"%1\". %2")
                                     .arg(QDir::toNativeSeparators(sPath), sReason)));
        return false;
    }
    const QByteArray cBytes = cFile.readAll();
    if (cFile.error() != QFileDevice::NoError) {
        ShowErrorBox(FromQString(QStringLiteral("Cannot read file \"%1\". %2")
                                     .arg(QDir::toNativeSeparators(sPath), cFile.errorString())));
        return false;
    }
    RichEdit1->LoadText(cBytes);
    RichEdit1->setReadOnly(false);
    SetCurrentFileName(QFileInfo(sPath).absoluteFilePath());
    return true;
}

bool TMainForm::OpenFile(const QString& sPath) {
    const QString sSuffix = QFileInfo(sPath).suffix().toLower();
    const std::string sFile = FromQString(sPath);
    // The file read, its dialog shown once the main window is up: the dialogs are modal.
    const auto fnShowRead = [this](bool bRead, void (TMainForm::*fnShow)()) {
        if (bRead)
            QMetaObject::invokeMethod(this, fnShow, Qt::QueuedConnection);
        return bRead;
    };
    if (sSuffix == QLatin1String("ncl"))
        return fnShowRead(pEntityManagerFrm->Manager().ReadFile(sFile), &TMainForm::EntityManager);
    if (sSuffix == QLatin1String("ncg"))
        return fnShowRead(pEntityManagerFrm->EngraveFrm()->ReadFile(sFile),
                          &TMainForm::EngraveLettering);
    if (sSuffix == QLatin1String("nch"))
        return fnShowRead(pEntityManagerFrm->HPGLImportFrm()->Protocol().ReadSettingsFile(sFile),
                          &TMainForm::HPGLImport);
    if (sSuffix == QLatin1String("gtk")) {
        const std::unique_ptr<TFileStream> pFile = OpenFileForReading(sFile, true);
        if (!pFile || ReadPlotFile(pGLVyra->Plot(), *pFile) == EPlotFileRead::Incompatible)
            return false;
        pGLVyra->Regen();
        pGLVyra->ShowPlot();
        return true;
    }
    return OpenProgram(sPath);
}

bool TMainForm::FileSave() {
    if (sCurrentFileName == kUntitled)
        return FileSaveAs();
    if (!WriteProgram(sCurrentFileName))
        return false;
    RichEdit1->document()->setModified(false);
    return true;
}

bool TMainForm::FileSaveAs() {
    SaveDialog.sFileName =
        sCurrentFileName == kUntitled ? std::string() : FromQString(sCurrentFileName);
    std::string sPath;
    if (!Platform().RunSaveDialog(SaveDialog, sPath))
        return false;
    const QString sChosen = ToQString(sPath);
    if (!WriteProgram(sChosen))
        return false;
    SetCurrentFileName(sChosen);
    RichEdit1->document()->setModified(false);
    return true;
}

// Written beside and renamed into place, so a failed save never leaves half a program; a
// device is written in place rather than replaced by a file.
bool TMainForm::WriteProgram(const QString& sPath) {
    const QString sShown = QDir::toNativeSeparators(sPath);
    errno = 0;
    std::unique_ptr<TFileStream> pFile = TFileStream::CreateForWriting(FromQString(sPath));
    // Taken at once: looking at the path again would set errno anew.
    const int iCreateError = errno;
    if (!pFile) {
        const int iError = QFileInfo(sPath).isDir() ? EISDIR : iCreateError;
        ShowErrorBox(FromQString(
            QStringLiteral("Cannot create file \"%1\". %2").arg(sShown, ErrnoText(iError))));
        return false;
    }
    const QByteArray cBytes = RichEdit1->SaveText();
    const bool bWritten =
        pFile->Write(cBytes.constData(), cBytes.size()) == cBytes.size() && pFile->Commit();
    const int iWriteError = errno;
    if (!bWritten) {
        ShowErrorBox(FromQString(
            QStringLiteral("Error writing file \"%1\". %2").arg(sShown, ErrnoText(iWriteError))));
        return false;
    }
    return true;
}

void TMainForm::FilePrint() {
    QPrinter cPrinter;
    QPrintDialog cDialog(&cPrinter, this);
    if (cDialog.exec() != QDialog::Accepted)
        return;
    cPrinter.setDocName(sCurrentFileName);
    RichEdit1->FinishLoading();
    RichEdit1->print(&cPrinter);
}

void TMainForm::ShowFindDialog() {
    FindDialog1->ShowAtTopRight(RichEdit1->mapToGlobal(QPoint(RichEdit1->width(), 0)));
}

void TMainForm::ShowReplaceDialog() {
    ReplaceDialog1->ShowAtTopRight(RichEdit1->mapToGlobal(QPoint(RichEdit1->width(), 0)));
}

bool TMainForm::FindNextMatch(const QString& sWhat) {
    // Searching reads the document itself, which may not hold all of a long program yet.
    RichEdit1->FinishLoading();
    const QTextCursor cSelection = RichEdit1->textCursor();
    const int iStart = cSelection.hasSelection() ? cSelection.selectionEnd() : 0;
    const QTextCursor cFound =
        sWhat.isEmpty()
            ? QTextCursor()
            : RichEdit1->document()->find(sWhat, iStart, QTextDocument::FindCaseSensitively);
    if (cFound.isNull()) {
        Platform().Beep();
        return false;
    }
    RichEdit1->setFocus();
    RichEdit1->setTextCursor(cFound);
    return true;
}

void TMainForm::ReplaceMatch(const QString& sWhat, const QString& sWith) {
    RichEdit1->FinishLoading();
    QTextCursor cCursor = RichEdit1->textCursor();
    if (sWhat.isEmpty() || cCursor.selectedText() != sWhat) {
        Platform().Beep();
        return;
    }
    cCursor.insertText(sWith);
    // Searching on after the replacement (not from the top) lets Replace All end even when the
    // replacement contains the searched text.
    const QTextCursor cFound =
        RichEdit1->document()->find(sWhat, cCursor.position(), QTextDocument::FindCaseSensitively);
    RichEdit1->setTextCursor(cFound.isNull() ? cCursor : cFound);
    if (cFound.isNull())
        Platform().Beep();
}

void TMainForm::ReplaceAllMatches(const QString& sWhat, const QString& sWith) {
    RichEdit1->FinishLoading();
    QTextCursor cCursor = RichEdit1->textCursor();
    if (sWhat.isEmpty() || cCursor.selectedText() != sWhat) {
        Platform().Beep();
        return;
    }
    // One undo step for the whole run; the editor's view moves only once, at the end.
    QTextCursor cEdit(RichEdit1->document());
    cEdit.beginEditBlock();
    while (!cCursor.isNull()) {
        cEdit.setPosition(cCursor.selectionStart());
        cEdit.setPosition(cCursor.selectionEnd(), QTextCursor::KeepAnchor);
        cEdit.insertText(sWith);
        cCursor = RichEdit1->document()->find(sWhat, cEdit.position(),
                                              QTextDocument::FindCaseSensitively);
    }
    cEdit.endEditBlock();
    RichEdit1->setTextCursor(cEdit);
    Platform().Beep();
}

void TMainForm::SetTemplateFileName() {
    TemplateDialog.sFileName = FromQString(sTemplateFileName);
    std::string sPath;
    if (!Platform().RunOpenDialog(TemplateDialog, sPath))
        return;
    sTemplateFileName = ToQString(sPath);
    actDrawTemplate->setChecked(true);
}

void TMainForm::ShowHelp() {
    const QString sPage = FindHelpPage();
    if (sPage.isEmpty()) {
        ShowErrorBox("The help page VarnetHelp.htm was not found in the current folder, beside "
                     "the program or in its installed data folder.");
        return;
    }
    OpenWithDesktop(sPage);
}

// The desktop's opener tells by its exit code whether a browser took the page; without one
// the page is shown in a viewer of our own, and the status bar says why.
void TMainForm::OpenWithDesktop(const QString& sPage) {
    const auto fnOwnViewer = [this, sPage] {
        ShowHelpViewer(sPage);
        statusBar()->showMessage(
            tr("No browser could open the help page: it is shown in Varnet's own viewer."));
    };
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    auto* pOpener = new QProcess(this);
    connect(pOpener, &QProcess::finished, this,
            [pOpener, fnOwnViewer](int iExitCode, QProcess::ExitStatus eStatus) {
                if (eStatus != QProcess::NormalExit || iExitCode != 0)
                    fnOwnViewer();
                pOpener->deleteLater();
            });
    connect(pOpener, &QProcess::errorOccurred, this,
            [pOpener, fnOwnViewer](QProcess::ProcessError eError) {
                if (eError != QProcess::FailedToStart)
                    return;
                fnOwnViewer();
                pOpener->deleteLater();
            });
    pOpener->start(QStringLiteral("xdg-open"), {sPage});
#else
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(sPage)))
        fnOwnViewer();
#endif
}

void TMainForm::ShowHelpViewer(const QString& sPage) {
    if (!pHelpViewer) {
        pHelpViewer = new QDialog(this);
        pHelpViewer->setWindowTitle(tr("Varnet Help"));
        auto* pBrowser = new QTextBrowser(pHelpViewer);
        pBrowser->setObjectName(QStringLiteral("HelpBrowser"));
        pBrowser->setOpenExternalLinks(true);
        (new QVBoxLayout(pHelpViewer))->addWidget(pBrowser);
        pHelpViewer->resize(760, 640);
    }
    pHelpViewer->findChild<QTextBrowser*>()->setSource(QUrl::fromLocalFile(sPage));
    pHelpViewer->show();
    pHelpViewer->raise();
}

void TMainForm::ShowAbout() {
    TVarnetAboutFrm cAbout(this);
    cAbout.exec();
}

// A run reads its program through the check window to the end; until then nothing may put
// another program there or release the one it reads.
bool TMainForm::CheckWindowFree() {
    if (!pNCCheckF1->Busy())
        return true;
    statusBar()->showMessage(
        tr("Busy checking a NC program: wait until the check window has finished."), 5000);
    return false;
}

void TMainForm::CheckEditorProgram(void (TNCCheckF1::*fnSetMode)()) {
    if (!CheckWindowFree())
        return;
    (pNCCheckF1->*fnSetMode)();
    pNCCheckF1->SetEditorSource(sCurrentFileName, RichEdit1);
    pNCCheckF1->SetDisplayStock(DisplayStock());
    pNCCheckF1->ShowCheckWindow();
}

void TMainForm::CheckAndDraw() {
    CheckEditorProgram(&TNCCheckF1::SetCheckMode);
}

void TMainForm::ConvertController() {
    CheckEditorProgram(&TNCCheckF1::SetConvertMode);
}

void TMainForm::ExportToDXF() {
    CheckEditorProgram(&TNCCheckF1::SetDXFMode);
}

void TMainForm::CheckAndDrawFile() {
    if (!CheckWindowFree())
        return;
    std::string sPath;
    if (!Platform().RunOpenDialog(OpenDialog, sPath))
        return;
    pNCCheckF1->SetCheckMode();
    // A file that cannot be opened has been reported, and the window closed.
    if (!pNCCheckF1->SetFileSource(ToQString(sPath)))
        return;
    pNCCheckF1->SetDisplayStock(DisplayStock());
    pNCCheckF1->ShowCheckWindow();
}

// ---- Generators ----

void TMainForm::PrepareToAddCAMEntity(bool bEngine) {
    if (NCStream) {
        ShowWarning("Error in PrepareToAddCAMEntity: NCStream not NULL");
        NCStream.reset();
    }
    NCStream = std::make_unique<TMemoryStream>();
    pNCCheckF1->SetErrorListMode();
    if (!bEngine)
        return;
    if (NCOutput) {
        NCOutput->SetOutputStream(NCStream.get());
        return;
    }
    NCOutput = std::make_unique<TACheckAndOutput>(pNCCheckF1->GetErrorList(), nullptr, kMeldas);
    NCOutput->BeginOutput(true, false, false, true, NCOutput->BlankValue(), NCStream.get());
}

void TMainForm::AppendCAMEntityOutput(const QString& sSourceName) {
    // The engine outlives the stream: it must not write into one that is gone.
    if (NCOutput)
        NCOutput->SetOutputStream(nullptr);
    const std::unique_ptr<TMemoryStream> pStream = std::move(NCStream);
    pStream->Seek(0);
    bool bOpened = false;
    TSequStream cLines(*pStream, FromQString(sSourceName), bOpened);
    bool bEnd = false;
    std::string sLine;
    while (bOpened && !cLines.EndOfData()) {
        cLines.ReadLineInto(sLine, bEnd);
        RichEdit1->AppendLine(
            QString::fromLatin1(sLine.data(), static_cast<qsizetype>(sLine.size())));
    }
    ShowEditorMessages();
}

void TMainForm::ShowTransformation() {
    // The run reports into the list and draws into the plot that a running check uses.
    if (!CheckWindowFree())
        return;
    if (!pTransformationForm) {
        pTransformationForm = new TTransformationForm(this);
        connect(pTransformationForm, &TTransformationForm::PreviewDrawn, this, [this] {
            pGLVyra->FitAll();
            pGLVyra->ShowPlot();
            ShowEditorMessages();
        });
    }
    pNCCheckF1->SetErrorListMode();
    pTransformationForm->SetProgram(RichEdit1, &pGLVyra->Plot(), pNCCheckF1->GetErrorList());
    pTransformationForm->exec();
    ShowEditorMessages();
}

void TMainForm::ShowEditorMessages() {
    if (pNCCheckF1->GetErrorList()->Count() == 0)
        return;
    pNCCheckF1->SetEditorSource(sCurrentFileName, RichEdit1);
    pNCCheckF1->ShowCheckWindow();
}

bool TMainForm::StartGeneratedProgram() {
    if (RichEdit1->LineCount() > 0) {
        if (!AskToSaveChanges())
            return false;
        SetCurrentFileName(kUntitled);
        RichEdit1->LoadText({});
    }
    NCOutput.reset();
    return true;
}

void TMainForm::GenerateHeader() {
    if (!CheckWindowFree() || !StartGeneratedProgram())
        return;
    PrepareToAddCAMEntity();
    pGenHeaderFrm->SetEngine(NCOutput.get());
    pGenHeaderFrm->exec();
    pGenHeaderFrm->SetEngine(nullptr);
    AppendCAMEntityOutput(QStringLiteral("Default Header Output"));
}

void TMainForm::GenerateFooter() {
    if (!CheckWindowFree())
        return;
    PrepareToAddCAMEntity();
    int iLine = RichEdit1->LineCount();
    ::GenerateFooter(*NCOutput, pGenHeaderFrm->SafeZ(), iLine, FromQString(sCurrentFileName));
    AppendCAMEntityOutput(QStringLiteral("Default Footer Output"));
}

void TMainForm::EngraveLettering() {
    if (!CheckWindowFree())
        return;
    PrepareToAddCAMEntity();
    TEngraveFrm* pEngraveFrm = pEntityManagerFrm->EngraveFrm();
    pEngraveFrm->SetMainWindowValues(RichEdit1->LineCount(), pGenHeaderFrm->SafeZ(), NCOutput.get(),
                                     DisplayStock() ? std::optional(pStockEditForm->Stock())
                                                    : std::nullopt);
    pEngraveFrm->exec();
    AppendCAMEntityOutput(QStringLiteral("Engrave Lettering Output"));
}

void TMainForm::HPGLImport() {
    if (!CheckWindowFree())
        return;
    PrepareToAddCAMEntity();
    const SStockSettings sStock = pStockEditForm->Stock();
    pEntityManagerFrm->HPGLImportFrm()->Protocol().ShowForMainWindow(
        *NCOutput, RichEdit1->LineCount(), pGenHeaderFrm->SafeZ(), &pGLVyra->Plot(),
        DisplayStock() ? &sStock : nullptr);
    AppendCAMEntityOutput(QStringLiteral("HPGL Import"));
}

void TMainForm::EntityManager() {
    if (!CheckWindowFree() || !StartGeneratedProgram())
        return;
    PrepareToAddCAMEntity(false);
    pEntityManagerFrm->SetMessageList(pNCCheckF1->GetErrorList());
    pEntityManagerFrm->SetOutputStream(NCStream.get());
    pEntityManagerFrm->exec();
    AppendCAMEntityOutput(QStringLiteral("Entity Manager"));
    if (const std::string sList = pEntityManagerFrm->GetFileName(); !sList.empty())
        SetCurrentFileName(ToQString(ReplaceFileExtension(sList, "nc")));
}

void TMainForm::ShowFileLine(const QString& sPath, int iLine) {
    const QString sFull = QFileInfo(sPath).absoluteFilePath();
    if (sCurrentFileName != sFull) {
        if (!AskToSaveChanges() || !OpenProgram(sFull))
            return;
    }
    RichEdit1->SelectLine(iLine);
    activateWindow();
    RichEdit1->setFocus();
}

// The step position and the editor's caret follow each other; a findings marker selects its
// line and its message.
void TMainForm::ConnectStepping() {
    TStepControls* pSteps = pGLVyra->StepControls();
    // Once the text is edited its lines are no longer those checked: the caret stops moving
    // the step position until the next check.
    connect(RichEdit1->document(), &QTextDocument::contentsChange, this,
            [this](int, int iRemoved, int iAdded) {
                if (iRemoved + iAdded > 0)
                    bEditedSinceCheck = true;
            });
    connect(pNCCheckF1, &TNCCheckF1::RunFinished, this, [this] { bEditedSinceCheck = false; });
    connect(RichEdit1, &QPlainTextEdit::cursorPositionChanged, pSteps, [this, pSteps] {
        if (pNCCheckF1->PlotShowsEditor() && !bEditedSinceCheck)
            pSteps->StepToLine(RichEdit1->CaretLine());
    });
    connect(pSteps, &TStepControls::LineStepped, this, [this](int iLine) {
        if (RichEdit1->CaretLine() != iLine)
            RichEdit1->SelectLine(iLine);
    });
    connect(pSteps, &TStepControls::FindingChosen, this, [this](int iLine, int iMessage) {
        RichEdit1->SelectLine(iLine);
        pNCCheckF1->SelectMessage(iMessage);
    });
}

void TMainForm::UpdatePlotHighlight() {
    const int iLine = pNCCheckF1->PlotShowsEditor() ? RichEdit1->CaretLine() : 0;
    if (iLine == iPlotHighlightLine)
        return;
    iPlotHighlightLine = iLine;
    Q_EMIT PlotHighlightLineChanged(iLine);
}

void TMainForm::ShowCaretPosition() {
    lblCaret->setText(
        QStringLiteral("Line %1 : %2").arg(RichEdit1->CaretLine()).arg(RichEdit1->CaretColumn()));
}

void TMainForm::closeEvent(QCloseEvent* pEvent) {
    if (AskToSaveChanges())
        pEvent->accept();
    else
        pEvent->ignore();
}

void TMainForm::showEvent(QShowEvent* pEvent) {
    if (!bPlaced) {
        bPlaced = true;
        PlaceWindow(*this, Places().cEditor);
        // The plot window takes its place while hidden, so that its first showing draws the
        // path once at the size it keeps, not at a default size first.
        PlaceWindow(*pGLVyra, Places().cPlot, this);
    }
    QMainWindow::showEvent(pEvent);
}

SWindowPlaces TMainForm::Places() const {
    const int iDecoration = frameGeometry().width() - geometry().width();
    return WindowPlaces(screen()->availableGeometry(),
                        pNCCheckF1->minimumSizeHint().width() + iDecoration);
}

// The check and plot windows are placed when first shown, beside the editor as it stands then.
bool TMainForm::eventFilter(QObject* pWatched, QEvent* pEvent) {
    if (pEvent->type() == QEvent::Show) {
        if (pWatched == pNCCheckF1 && !std::exchange(bCheckWindowPlaced, true))
            PlaceWindow(*pNCCheckF1, Places().cCheck, this);
        else if (pWatched == pGLVyra && !std::exchange(bPlotWindowPlaced, true))
            PlaceWindow(*pGLVyra, Places().cPlot, this);
    }
    return QMainWindow::eventFilter(pWatched, pEvent);
}

void TMainForm::changeEvent(QEvent* pEvent) {
    // Coming back to the window puts the typing straight into the program.
    if (pEvent->type() == QEvent::ActivationChange && isActiveWindow()) {
        RichEdit1->setFocus();
        // The first placing could not know the window manager's frame; active, the window has
        // it, and is placed again so that its title bar is on the screen.
        if (!bFramePlaced && frameGeometry() != geometry()) {
            bFramePlaced = true;
            PlaceWindow(*this, Places().cEditor);
        }
    }
    QMainWindow::changeEvent(pEvent);
}

void TMainForm::CompareTwoFiles() {
    // The comparison writes into the list and the plot that a running check writes into.
    if (!CheckWindowFree() || pCompareFilesFrm->Busy())
        return;
    if (sCurrentFileName != kUntitled && pCompareFilesFrm->File1Name().empty())
        pCompareFilesFrm->SetFile1Name(FromQString(sCurrentFileName));
    pNCCheckF1->SetErrorListMode();
    pCompareFilesFrm->SetMessageList(pNCCheckF1->GetErrorList());
    pCompareFilesFrm->SetTemplateName(actDrawTemplate->isChecked() ? FromQString(sTemplateFileName)
                                                                   : std::string());
    // Shown as the message list it is here, with no program of its own to check.
    pNCCheckF1->show();
    pNCCheckF1->raise();
    pCompareFilesFrm->show();
    pCompareFilesFrm->raise();
}
