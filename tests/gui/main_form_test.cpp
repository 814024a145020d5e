#include "app/main_form.h"
#include "app/program_editor.h"
#include "fake_platform.h"
#include "platform/qt_platform.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QTextBlock>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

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
    EXPECT_EQ(cForm.windowTitle(), "Varnet - Untitled");
    EXPECT_EQ(cForm.CurrentFileName(), "Untitled");
    cForm.SetCurrentFileName("/home/student/jobs/part.nc");
    EXPECT_EQ(cForm.windowTitle(), "Varnet - part.nc");

    Type("G00 X0\nG01 X10 Y5");
    PlaceCaret(9); // third character of the second line
    EXPECT_EQ(cForm.findChild<QLabel*>("lblCaret")->text(), "Line 2 : 3");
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
    EXPECT_EQ(cForm.windowTitle(), "Varnet - Untitled");
}

TEST_F(MainFormTest, OpenAndSaveKeepEveryByte) {
    QByteArray cProgram = "%\r\nO1000 (\xe9\xfc\x1a\t)\r\n\r\nN10 G00 X1.\r\n%\r\n";
    const QString sPath = Path("part.nc");
    WriteFile(sPath, cProgram);
    cPlatform.cDialogPaths = {sPath.toStdString()};
    cForm.FileOpen();
    EXPECT_EQ(cForm.CurrentFileName(), sPath);
    EXPECT_EQ(cForm.windowTitle(), "Varnet - part.nc");
    EXPECT_FALSE(cForm.Editor()->document()->isModified());

    cForm.Editor()->document()->setModified(true);
    ASSERT_TRUE(cForm.FileSave());
    EXPECT_EQ(ReadFile(sPath), cProgram);
    EXPECT_FALSE(cForm.Editor()->document()->isModified());
    EXPECT_EQ(QDir(cDir.path()).entryList(QDir::Files), QStringList{"part.nc"}); // no backup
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

TEST(QtPlatformTest, FiltersBecomeCaseInsensitiveQtFilters) {
    EXPECT_EQ(ToQtNameFilters("NC Files (*.nc; *.cnc)|*.NC;*.CNC|All Files|*.*"),
              QStringList({"NC Files (*.nc; *.cnc) (*.NC *.nc *.CNC *.cnc)", "All Files (*)"}));
}
