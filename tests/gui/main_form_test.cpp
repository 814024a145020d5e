#include "app/about_form.h"
#include "app/check_form.h"
#include "app/main_form.h"
#include "app/program_editor.h"
#include "app/window_placement.h"
#include "cam/entity_list_file.h"
#include "cam/entity_manager_form.h"
#include "fake_platform.h"
#include "generators/engrave_form.h"
#include "generators/engraving.h"
#include "gui_test_support.h"
#include "platform/qt_platform.h"
#include "plot/gl_plot.h"
#include "plot/gl_vyra.h"
#include "plot/plot_file.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <gtest/gtest.h>
#include <initializer_list>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace {

class MainFormTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(cDir.isValid()); }

    // Puts text into the editor as a user would have typed it: modified.
    void Type(const QString& sText) {
        cForm.Editor()->setPlainText(sText);
        cForm.Editor()->document()->setModified(true);
    }
    QString Text() const { return cForm.Editor()->toPlainText(); }
    // The title as the window system shows it: the [*] mark as "*" while modified.
    QString Caption() const {
        QString sTitle = cForm.windowTitle();
        return sTitle.replace(QStringLiteral("[*]"),
                              cForm.isWindowModified() ? QStringLiteral("*") : QString());
    }
    QString Selected() const { return cForm.Editor()->textCursor().selectedText(); }
    int SelectionStart() const { return cForm.Editor()->textCursor().selectionStart(); }
    void PlaceCaret(int iPosition) {
        QTextCursor cCursor = cForm.Editor()->textCursor();
        cCursor.setPosition(iPosition);
        cForm.Editor()->setTextCursor(cCursor);
    }
    QString Path(const char* pName) const { return cDir.filePath(QString::fromLatin1(pName)); }
    static void WriteFile(const QString& sPath, const QByteArray& cBytes) {
        QFile cFile(sPath);
        ASSERT_TRUE(cFile.open(QIODevice::WriteOnly));
        cFile.write(cBytes);
    }
    static QByteArray ReadFile(const QString& sPath) {
        QFile cFile(sPath);
        return cFile.open(QIODevice::ReadOnly) ? cFile.readAll() : QByteArray();
    }

    TFakePlatform cPlatform;
    QTemporaryDir cDir;
    TMainForm cForm;
};

} // namespace

TEST_F(MainFormTest, CaptionAndCaretReadOut) {
    EXPECT_EQ(Caption(), "Varnet - Untitled");
    EXPECT_EQ(cForm.CurrentFileName(), "Untitled");
    cForm.SetCurrentFileName("/home/student/jobs/part.nc");
    EXPECT_EQ(Caption(), "Varnet - part.nc");

    Type("G00 X0\nG01 X10 Y5");
    EXPECT_EQ(Caption(), "Varnet - part.nc*"); // unsaved changes
    PlaceCaret(9);                             // third character of the second line
    EXPECT_EQ(cForm.findChild<QLabel*>("lblCaret")->text(), "Line 2 : 3");
}

TEST_F(MainFormTest, EditMenuHasTheStandardCommandsAndKeys) {
    const auto fnAction = [&](const char* pCaption) { return FindAction(cForm, pCaption); };
    const struct {
        const char* pCaption;
        std::vector<const char*> cKeys;
    } aCases[] = {
        {"&Redo", {"Ctrl+Shift+Z", "Ctrl+Y"}},
        {"Select &All", {"Ctrl+A"}},
        {"Save &As...", {"Ctrl+Shift+S"}},
    };
    for (const auto& sCase : aCases) {
        QAction* pAction = fnAction(sCase.pCaption);
        ASSERT_NE(pAction, nullptr);
        for (const char* pKey : sCase.cKeys)
            EXPECT_TRUE(pAction->shortcuts().contains(QKeySequence(QString::fromLatin1(pKey))))
                << sCase.pCaption << " " << pKey;
    }
    EXPECT_TRUE(fnAction("&Transformation...")->isEnabled());

    cForm.Editor()->insertPlainText("G00 X1");
    cForm.Editor()->undo();
    EXPECT_EQ(Text(), "");
    fnAction("&Redo")->trigger();
    EXPECT_EQ(Text(), "G00 X1");
    fnAction("Select &All")->trigger();
    EXPECT_EQ(Selected(), "G00 X1");
}

TEST_F(MainFormTest, FindRunsForwardFromTheSelectionWithoutWrapping) {
    Type("G01 X1\ng01 X2\nG01 X3\nG01 X4");
    PlaceCaret(20); // no selection: the search still starts at the top
    ASSERT_TRUE(cForm.FindNextMatch("G01"));
    EXPECT_EQ(SelectionStart(), 0);
    ASSERT_TRUE(cForm.FindNextMatch("G01")); // case counts: g01 is passed over
    EXPECT_EQ(SelectionStart(), 14);
    ASSERT_TRUE(cForm.FindNextMatch("G01"));
    EXPECT_EQ(SelectionStart(), 21);
    EXPECT_EQ(cPlatform.iBeeps, 0);
    EXPECT_FALSE(cForm.FindNextMatch("G01")); // the last match: only a beep
    EXPECT_EQ(cPlatform.iBeeps, 1);
    EXPECT_EQ(SelectionStart(), 21);
    EXPECT_EQ(Selected(), "G01");
}

TEST_F(MainFormTest, ReplaceAllReplacesEveryMatchInOneUndoStep) {
    struct SCase {
        const char* pWhat;
        const char* pWith;
        const char* pResult;
    } aCases[] = {
        {"X1", "X2", "G01 X2\nG00 X2 Y1\nX2"},
        {"X1", "XX1", "G01 XX1\nG00 XX1 Y1\nXX1"}, // the replacement holds the searched text
        {"X1", "", "G01 \nG00  Y1\n"},
    };
    for (const SCase& sCase : aCases) {
        SCOPED_TRACE(sCase.pWith);
        const QString sOriginal = "G01 X1\nG00 X1 Y1\nX1";
        Type(sOriginal);
        cPlatform.Reset();
        ASSERT_TRUE(cForm.FindNextMatch(sCase.pWhat));
        cForm.ReplaceAllMatches(sCase.pWhat, sCase.pWith);
        EXPECT_EQ(Text(), sCase.pResult);
        EXPECT_EQ(cPlatform.iBeeps, 1);
        cForm.Editor()->undo();
        EXPECT_EQ(Text(), sOriginal);
    }
}

TEST_F(MainFormTest, ReplaceNeedsTheSearchedTextSelected) {
    Type("T1 M06\nT2 M06");
    cForm.ReplaceMatch("M06", "M6"); // nothing selected: a beep, no change
    EXPECT_EQ(Text(), "T1 M06\nT2 M06");
    EXPECT_EQ(cPlatform.iBeeps, 1);

    ASSERT_TRUE(cForm.FindNextMatch("M06"));
    cForm.ReplaceMatch("M06", "M6");
    EXPECT_EQ(Text(), "T1 M6\nT2 M06");
    EXPECT_EQ(SelectionStart(), 9); // the next match is selected
    EXPECT_EQ(Selected(), "M06");
}

TEST_F(MainFormTest, AskToSaveChangesFollowsTheAnswer) {
    EXPECT_TRUE(cForm.AskToSaveChanges()); // unmodified: no question
    EXPECT_TRUE(cPlatform.cBoxes.empty());

    Type("G00 X1");
    cPlatform.cAnswers = {EMsgAnswer::Cancel};
    EXPECT_FALSE(cForm.AskToSaveChanges());
    ASSERT_EQ(cPlatform.cBoxes.size(), 1u);
    EXPECT_EQ(cPlatform.cBoxes[0].sTitle, "Confirmation");
    EXPECT_EQ(cPlatform.cBoxes[0].sText, "Save changes to NC Program?");
    EXPECT_EQ(cPlatform.cBoxes[0].eButtons, EMsgButtons::YesNoCancel);

    cPlatform.cAnswers = {EMsgAnswer::No};
    EXPECT_TRUE(cForm.AskToSaveChanges());
    EXPECT_TRUE(cPlatform.cDialogs.empty());

    // Yes on an untitled program asks for a name; cancelling that still lets the command go on.
    cPlatform.cAnswers = {EMsgAnswer::Yes};
    cPlatform.cDialogPaths = {""};
    EXPECT_TRUE(cForm.AskToSaveChanges());
    ASSERT_EQ(cPlatform.cDialogs.size(), 1u);
    EXPECT_EQ(cPlatform.cDialogs[0].sFilter,
              "NC Files (*.nc; *.cnc)|*.nc;*.cnc|Text Files (*.txt)|*.txt");
    EXPECT_EQ(cPlatform.cDialogs[0].sDefaultExt, "nc");
}

TEST_F(MainFormTest, CancelledQuestionKeepsTheProgram) {
    Type("G01 X5");
    cPlatform.cAnswers = {EMsgAnswer::Cancel, EMsgAnswer::Cancel};
    cForm.FileNew();
    EXPECT_EQ(Text(), "G01 X5");
    QCloseEvent cClose;
    QCoreApplication::sendEvent(&cForm, &cClose);
    EXPECT_FALSE(cClose.isAccepted());

    cPlatform.cAnswers = {EMsgAnswer::No};
    cForm.FileNew();
    EXPECT_EQ(Text(), "");
    EXPECT_FALSE(cForm.Editor()->document()->isModified());
    EXPECT_EQ(Caption(), "Varnet - Untitled");
}

// A Latin-1 program and a UTF-8 one: each shown as it was written and saved byte for byte.
// A file named at start opens in the window that owns it.
TEST_F(MainFormTest, EntityListsPlotFilesAndEngravingsOpenInTheirWindows) {
    TGLPlot cDrawn;
    cDrawn.GLMove(0, 0, 0);
    cDrawn.GLDraw(40, 30, 0);
    ASSERT_TRUE(SavePlotFile(cDrawn, Path("part.gtk").toStdString()));
    ASSERT_TRUE(cForm.OpenFile(Path("part.gtk")));
    EXPECT_TRUE(cForm.GLVyra()->isVisible());
    EXPECT_EQ(cForm.GLVyra()->Plot().GLEntities().Text(), cDrawn.GLEntities().Text());

    SEntityList sList;
    SCAMEntity sFooter;
    sFooter.TypeCode = kEntityFooter;
    sList.cEntities.push_back(std::move(sFooter));
    TMemoryStream cList;
    WriteEntityList(cList, sList);
    WriteFile(Path("job.ncl"), QByteArray::fromStdString(cList.Text()));
    ASSERT_TRUE(cForm.OpenFile(Path("job.ncl")));
    int iListed = -1;
    QTimer::singleShot(0, cForm.EntityManagerFrm(), [&] {
        iListed = cForm.EntityManagerFrm()->Manager().Count();
        cForm.EntityManagerFrm()->reject();
    });
    QCoreApplication::processEvents(); // the manager is shown, modally, once the loop runs
    EXPECT_EQ(iListed, 1);
    EXPECT_EQ(cForm.CurrentFileName(), QFileInfo(Path("job.nc")).absoluteFilePath());

    TCAMEngraving cEngraving;
    cEngraving.AddLine();
    cEngraving.Line(1).Text = "Varnet";
    TMemoryStream cSettings;
    cEngraving.WriteLines(cSettings, false);
    WriteFile(Path("plate.ncg"), QByteArray::fromStdString(cSettings.Text()));
    ASSERT_TRUE(cForm.OpenFile(Path("plate.ncg")));
    TEngraveFrm& cEngrave = *cForm.EntityManagerFrm()->EngraveFrm();
    QString sShown;
    QTimer::singleShot(0, &cEngrave, [&] {
        sShown = cEngrave.findChild<QLineEdit*>("editLineText")->text();
        cEngrave.reject();
    });
    QCoreApplication::processEvents();
    EXPECT_EQ(sShown, "Varnet");
    EXPECT_EQ(cEngrave.windowTitle(), "Varnet Engraver - plate.ncg");

    // Neither an unreadable list nor a foreign plot file is taken.
    WriteFile(Path("bad.gtk"), "not a plot");
    EXPECT_FALSE(cForm.OpenFile(Path("bad.gtk")));
    EXPECT_FALSE(cForm.OpenFile(Path("missing.ncl")));
    EXPECT_FALSE(cForm.OpenFile(Path("missing.ncg")));
}

TEST_F(MainFormTest, OpenAndSaveKeepEveryByte) {
    const struct {
        QByteArray cProgram;
        QString sComment; // as the editor shows it
        bool bUtf8;
    } aCases[] = {
        {"%\r\nO1000 (\xe9\xfc\x1a\t)\r\n\r\nN10 G00 X1.\r\n%\r\n",
         QString::fromLatin1("(\xe9\xfc\x1a\t)"), false},
        {"%\r\nO1000 (Fr\xc3\xa4sen \xe2\x80\x93 \xc3\x98 10)\r\nN10 G00 X1.\r\n%\r\n",
         QString::fromUtf8("(Fräsen – Ø 10)"), true},
        // A byte order mark some editors write stays where it was.
        {"\xef\xbb\xbf%\r\nO1000 (\xc3\x98 10)\r\n%", QString::fromUtf8("(Ø 10)"), true},
    };
    for (const auto& sCase : aCases) {
        SCOPED_TRACE(sCase.bUtf8 ? "UTF-8" : "Latin-1");
        const QString sPath = Path(sCase.bUtf8 ? "utf8.nc" : "part.nc");
        QFile::remove(sPath);
        WriteFile(sPath, sCase.cProgram);
        cPlatform.cDialogPaths = {sPath.toStdString()};
        cForm.FileOpen();
        EXPECT_EQ(cForm.CurrentFileName(), sPath);
        EXPECT_EQ(Caption(), "Varnet - " + QFileInfo(sPath).fileName());
        EXPECT_FALSE(cForm.Editor()->document()->isModified());
        EXPECT_TRUE(Text().contains(sCase.sComment));
        EXPECT_EQ(cForm.Editor()->Utf8(), sCase.bUtf8);

        cForm.Editor()->document()->setModified(true);
        ASSERT_TRUE(cForm.FileSave());
        EXPECT_EQ(ReadFile(sPath), sCase.cProgram);
        EXPECT_FALSE(cForm.Editor()->document()->isModified());
    }
    // Save makes no backup.
    EXPECT_EQ(QDir(cDir.path()).entryList(QDir::Files), QStringList({"part.nc", "utf8.nc"}));
}

TEST_F(MainFormTest, SaveAsWritesTheChosenFileWithCrLf) {
    Type("G00 X1\nG01 Y2");
    const QString sPath = Path("new.nc");
    cPlatform.cDialogPaths = {sPath.toStdString()};
    ASSERT_TRUE(cForm.FileSave()); // untitled: Save As
    EXPECT_EQ(ReadFile(sPath), "G00 X1\r\nG01 Y2");
    EXPECT_EQ(cForm.CurrentFileName(), sPath);
}

TEST_F(MainFormTest, FailedLoadOrSaveChangesNothing) {
    Type("G00 X1");
    cForm.SetCurrentFileName(Path("kept.nc"));
    EXPECT_FALSE(cForm.OpenProgram(Path("missing.nc")));
    ASSERT_EQ(cPlatform.cBoxes.size(), 1u);
    EXPECT_EQ(cPlatform.cBoxes[0].eKind, EMsgKind::Error);
    EXPECT_EQ(Text(), "G00 X1");
    EXPECT_EQ(cForm.CurrentFileName(), Path("kept.nc"));

    cForm.SetCurrentFileName(Path("no/such/folder/part.nc"));
    EXPECT_FALSE(cForm.FileSave());
    EXPECT_EQ(cPlatform.cBoxes.size(), 2u);
    EXPECT_TRUE(cForm.Editor()->document()->isModified());
}

// Each box names the path and the system's own reason.
TEST_F(MainFormTest, FailuresSayTheirRealCause) {
    ASSERT_TRUE(QDir(cDir.path()).mkdir("folder.nc"));
    EXPECT_FALSE(cForm.OpenProgram(Path("folder.nc")));
    ASSERT_EQ(cPlatform.Texts().size(), 1u);
    EXPECT_EQ(cPlatform.Texts()[0],
              "Cannot open file \"" + Path("folder.nc").toStdString() + "\". Is a directory");
}

TEST_F(MainFormTest, SaveOnAReadOnlyFileSystemSaysSo) {
    // Looking at a missing path after the failed create used to put its "No such file or
    // directory" in place of the real cause. /sys is read-only where tests run in a container.
    struct statvfs sSys {};
    if (::statvfs("/sys", &sSys) != 0 || !(sSys.f_flag & ST_RDONLY))
        GTEST_SKIP() << "no read-only file system at hand";
    cPlatform.Reset();
    Type("G00 X1");
    cForm.SetCurrentFileName(QStringLiteral("/sys/varnet-part.nc"));
    EXPECT_FALSE(cForm.FileSave());
    ASSERT_EQ(cPlatform.Texts().size(), 1u);
    EXPECT_EQ(cPlatform.Texts()[0],
              "Cannot create file \"/sys/varnet-part.nc\". Read-only file system");
}

// A save onto a device or a folder fails with its box and leaves the device or folder as it
// was. Root may create files in /dev, so root saves onto a full device of the test's own.
TEST_F(MainFormTest, SaveOntoAFullDeviceOrAFolderChangesNothing) {
    QString sDevice = QStringLiteral("/dev/full");
    if (::geteuid() == 0) {
        sDevice = Path("full");
        if (::mknod(sDevice.toLocal8Bit().constData(), S_IFCHR | 0666, ::makedev(1, 7)) != 0)
            GTEST_SKIP() << "running as root without a way to make a device of its own";
    }
    const QString sFolder = Path("folder.nc");
    ASSERT_TRUE(QDir(cDir.path()).mkdir("folder.nc"));
    for (const QString& sPath : {sDevice, sFolder}) {
        SCOPED_TRACE(sPath.toStdString());
        Type("G00 X1");
        cPlatform.Reset();
        cForm.SetCurrentFileName(sPath);
        EXPECT_FALSE(cForm.FileSave());
        EXPECT_EQ(cPlatform.cBoxes.size(), 1u);
        for (const SRecordedBox& sBox : cPlatform.cBoxes)
            EXPECT_EQ(sBox.eKind, EMsgKind::Error);
        EXPECT_TRUE(cForm.Editor()->document()->isModified());
    }
    struct stat sInfo {};
    ASSERT_EQ(::stat(sDevice.toLocal8Bit().constData(), &sInfo), 0);
    EXPECT_TRUE(S_ISCHR(sInfo.st_mode)) << "the device was replaced by a file";
    EXPECT_TRUE(QFileInfo(sFolder).isDir());
}

TEST_F(MainFormTest, HelpPageIsFoundInTheCurrentFolder) {
    const QString sOld = QDir::currentPath();
    QDir::setCurrent(cDir.path());
    WriteFile(Path("VarnetHelp.htm"), "<html></html>");
    EXPECT_EQ(FindHelpPage(), QDir(cDir.path()).filePath("VarnetHelp.htm"));
    QDir::setCurrent(sOld);
}

// An installed program finds the page in the data folder beside its bin folder.
TEST_F(MainFormTest, HelpPageIsFoundInTheInstalledDataFolder) {
    const QString sOld = QDir::currentPath();
    QDir::setCurrent(cDir.path());
    ASSERT_TRUE(QDir(cDir.path()).mkpath("usr/bin") &&
                QDir(cDir.path()).mkpath("usr/share/varnet"));
    EXPECT_EQ(FindHelpPage(Path("usr/bin")), QString());
    WriteFile(Path("usr/share/varnet/VarnetHelp.htm"), "<html></html>");
    EXPECT_EQ(FindHelpPage(Path("usr/bin")), Path("usr/share/varnet/VarnetHelp.htm"));
    QDir::setCurrent(sOld);
}

namespace {

int DrawnPixels(const QIcon& cIcon, int iSize) {
    const QImage cImage = cIcon.pixmap(iSize, iSize).toImage();
    int iDrawn = 0;
    for (int iY = 0; iY < cImage.height(); ++iY)
        for (int iX = 0; iX < cImage.width(); ++iX)
            iDrawn += qAlpha(cImage.pixel(iX, iY)) > 0;
    return iDrawn;
}

} // namespace

// Every button of the tool bar shows an icon: the desktop theme's where it has one, else the
// program's own, which draws as well.
TEST_F(MainFormTest, SpeedButtonsShowTheThemeIconsOrTheirOwn) {
    const QString sOldTheme = QIcon::themeName();
    const struct {
        const char* pTheme;
        bool bFromTheme;
    } aCases[] = {{"Adwaita", true}, {"no-such-theme", false}};
    for (const auto& sCase : aCases) {
        SCOPED_TRACE(sCase.pTheme);
        QIcon::setThemeName(QString::fromLatin1(sCase.pTheme));
        TMainForm cOwnForm;
        for (const char* pButton : {"OpenButton", "SaveButton", "PrintButton", "UndoButton",
                                    "CutButton", "CopyButton", "PasteButton"}) {
            SCOPED_TRACE(pButton);
            const auto* pTool = cOwnForm.findChild<QToolButton*>(QString::fromLatin1(pButton));
            ASSERT_NE(pTool, nullptr);
            const QIcon cIcon = pTool->icon();
            EXPECT_EQ(!cIcon.name().isEmpty(), sCase.bFromTheme) << cIcon.name().toStdString();
            EXPECT_GT(DrawnPixels(cIcon, 24), 40) << "the icon draws nothing";
        }
    }
    QIcon::setThemeName(sOldTheme);
}

// The program's icon is built in, for windows of a program that is not installed.
TEST(ProgramIconTest, IsBuiltIn) {
    EXPECT_GT(DrawnPixels(QIcon(QStringLiteral(":/icons/org.varnet.Varnet.svg")), 48), 1000);
}

// Under Xvfb no browser takes the page: the viewer of our own shows it, and says so.
TEST_F(MainFormTest, HelpWithoutABrowserShowsTheOwnViewer) {
    const QString sOld = QDir::currentPath();
    QDir::setCurrent(cDir.path());
    WriteFile(Path("VarnetHelp.htm"), "<html><body>Help</body></html>");
    cForm.ShowHelp();
    QTextBrowser* pBrowser = nullptr;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            pBrowser = cForm.findChild<QTextBrowser*>("HelpBrowser");
            return pBrowser && pBrowser->isVisible();
        },
        10000));
    EXPECT_TRUE(cForm.statusBar()->currentMessage().contains("own viewer"));
    QDir::setCurrent(sOld);
}

TEST(AboutFormTest, NamesThePhysicalMemoryPlainly) {
    TFakePlatform cPlatform;
    TVarnetAboutFrm cAbout(nullptr);
    QStringList cTexts;
    for (const QLabel* pLabel : cAbout.findChildren<QLabel*>())
        cTexts << pLabel->text();
    EXPECT_TRUE(cTexts.contains("Physical memory:"));
}

TEST(WindowPlacementTest, PlacesShareTheAreaWithoutCovering) {
    for (const QRect& cArea :
         {QRect(0, 0, 1280, 1024), QRect(0, 24, 800, 576), QRect(1920, 0, 3840, 2112)}) {
        const SWindowPlaces sPlaces = WindowPlaces(cArea);
        const QRect aPlaces[] = {sPlaces.cEditor, sPlaces.cCheck, sPlaces.cPlot};
        int iArea = 0;
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_TRUE(cArea.contains(aPlaces[i]));
            iArea += aPlaces[i].width() * aPlaces[i].height();
            for (std::size_t j = i + 1; j < 3; ++j)
                EXPECT_FALSE(aPlaces[i].intersects(aPlaces[j]));
        }
        EXPECT_EQ(iArea, cArea.width() * cArea.height());
        EXPECT_LT(sPlaces.cEditor.right(), sPlaces.cPlot.left());
        EXPECT_LT(sPlaces.cEditor.bottom(), sPlaces.cCheck.top());
    }
    // The check window's controls widen the left column where half would cut them.
    EXPECT_EQ(WindowPlaces(QRect(0, 0, 1000, 800), 620).cCheck.width(), 620);
    EXPECT_EQ(WindowPlaces(QRect(0, 0, 1000, 800), 620).cPlot.left(), 620);
}

// The three windows as they first come up: editor left, check window below it, plot right.
TEST_F(MainFormTest, WindowsFirstShowSideBySide) {
    cForm.show();
    cForm.NCCheckF1()->show();
    cForm.GLVyra()->show();
    for (QWidget* pWindow :
         std::initializer_list<QWidget*>{&cForm, cForm.NCCheckF1(), cForm.GLVyra()})
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pWindow));
    const QRect cArea = cForm.screen()->availableGeometry();
    const QRect cEditor = cForm.frameGeometry(), cCheck = cForm.NCCheckF1()->frameGeometry(),
                cPlot = cForm.GLVyra()->frameGeometry();
    for (const QRect& cFrame : {cEditor, cCheck, cPlot})
        EXPECT_TRUE(cArea.contains(cFrame));
    EXPECT_FALSE(cEditor.intersects(cCheck));
    EXPECT_FALSE(cEditor.intersects(cPlot));
    EXPECT_FALSE(cCheck.intersects(cPlot));
    EXPECT_LT(cEditor.right(), cPlot.left());
    EXPECT_LT(cEditor.bottom(), cCheck.top());

    // Convert mode shows the output format as well: the window still keeps to its column.
    cForm.ConvertController();
    QCoreApplication::processEvents();
    EXPECT_FALSE(cForm.NCCheckF1()->frameGeometry().intersects(cForm.GLVyra()->frameGeometry()));
}

TEST(QtPlatformTest, FiltersBecomeCaseInsensitiveQtFilters) {
    EXPECT_EQ(ToQtNameFilters("NC Files (*.nc; *.cnc)|*.NC;*.CNC|All Files|*.*"),
              QStringList({"NC Files (*.nc; *.cnc) (*.NC *.nc *.CNC *.cnc)", "All Files (*)"}));
}
