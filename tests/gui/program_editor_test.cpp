#include "app/gcode_highlighting.h"
#include "app/program_editor.h"

#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

// Readable token names in failure messages.
void PrintTo(EGCodeToken eToken, std::ostream* pOut) {
    static const char* const cNames[] = {"GCode",    "MCode",      "AxisWord",
                                         "ToolWord", "LineNumber", "Comment"};
    *pOut << cNames[static_cast<int>(eToken)];
}

namespace {

QByteArray Bytes(const std::string& sText) {
    return QByteArray(sText.data(), static_cast<qsizetype>(sText.size()));
}

// Lines that together hold every byte but NUL, CR and LF, tab and Ctrl-Z included.
QByteArray EightBitLines() {
    QByteArray cBytes;
    for (int iByte = 1; iByte <= 0xff; ++iByte) {
        if (iByte == '\r' || iByte == '\n')
            continue;
        cBytes.append(static_cast<char>(iByte));
        if (iByte % 40 == 0)
            cBytes.append("\r\n");
    }
    return cBytes;
}

QByteArray NumberedProgram(int iLines, const char* pLine) {
    QByteArray cBytes;
    for (int i = 0; i < iLines; ++i)
        cBytes.append(pLine).append("\r\n");
    return cBytes;
}

// A program longer than the part of it the editor takes at once, which then comes in from the
// event loop. Each line carries its number, so that a line lost, doubled or moved where one
// slice of it meets the next shows.
constexpr int kLongProgramLines = 30000;

QByteArray LongProgram() {
    QByteArray cBytes;
    for (int i = 1; i <= kLongProgramLines; ++i)
        cBytes.append("N" + QByteArray::number(i) + " G01 X" + QByteArray::number(i) + "\r\n");
    return cBytes;
}

// The text's bytes as saving has them, from its lines: each character its Latin-1 byte, '?'
// beyond, the lines joined by CR LF.
QByteArray LineBytes(const TProgramEditor& cEditor) {
    QByteArray cBytes;
    for (QTextBlock cBlock = cEditor.document()->begin(); cBlock.isValid(); cBlock = cBlock.next())
        cBytes.append(cBlock.text().toLatin1()).append(cBlock.next().isValid() ? "\r\n" : "");
    return cBytes;
}

bool WaitUntilLoaded(const TProgramEditor& cEditor) {
    return QTest::qWaitFor([&] { return !cEditor.Loading(); }, 30000);
}

// The kind of coloured piece that covers position iPos of the block, if any.
std::optional<EGCodeToken> TokenAt(const QTextBlock& cBlock, int iPos) {
    for (const QTextLayout::FormatRange& sRange : cBlock.layout()->formats()) {
        if (iPos < sRange.start || iPos >= sRange.start + sRange.length)
            continue;
        for (int i = 0; i <= static_cast<int>(EGCodeToken::Comment); ++i) {
            if (GCodeTokenFormat(static_cast<EGCodeToken>(i)) == sRange.format)
                return static_cast<EGCodeToken>(i);
        }
    }
    return std::nullopt;
}

QTextBlock Line(const TProgramEditor& cEditor, int iLine) {
    return cEditor.document()->findBlockByNumber(iLine - 1);
}

// An editor on screen, so that it paints as it would for the user.
class ProgramEditorShown : public ::testing::Test {
protected:
    void SetUp() override {
        cEditor.resize(500, 300);
        // No focus, so no blinking caret repaints behind the tests' backs.
        cEditor.setFocusPolicy(Qt::NoFocus);
        cEditor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&cEditor));
    }

    TProgramEditor cEditor;
};

// Counts the paint events of a widget.
class TPaintCounter : public QObject {
public:
    explicit TPaintCounter(QWidget* pWidget) { pWidget->installEventFilter(this); }
    int iPaints = 0;

protected:
    bool eventFilter(QObject*, QEvent* pEvent) override {
        if (pEvent->type() == QEvent::Paint)
            ++iPaints;
        return false;
    }
};

} // namespace

TEST(ProgramEditorText, LoadAndSaveKeepEveryByteOfACrLfFile) {
    const QByteArray cLines = EightBitLines();
    for (const QByteArray& cFile :
         {cLines, cLines + "\r\n", QByteArray(), QByteArray("\r\n"), QByteArray("\r\n\r\n")}) {
        TProgramEditor cEditor;
        cEditor.LoadText(cFile);
        EXPECT_EQ(cEditor.SaveText(), cFile) << cFile.toHex().toStdString();
    }
}

TEST(ProgramEditorText, EveryKindOfLineEndLoadsAsOneAndSavesAsCrLf) {
    struct SCase {
        std::string sFile;
        std::string sSaved;
        int iLines;
    };
    const SCase cCases[] = {
        {"G0 X1\nG1 Y2\n", "G0 X1\r\nG1 Y2\r\n", 2},
        {"G0 X1\rG1 Y2\r", "G0 X1\r\nG1 Y2\r\n", 2},
        {"a\nb\rc\r\nd", "a\r\nb\r\nc\r\nd", 4},
        {"a\n\rb", "a\r\n\r\nb", 3}, // LF then CR: two line ends
        {"a\r\r\n", "a\r\n\r\n", 2},
        {"", "", 0},
        {"a", "a", 1},
        {"a\r\n", "a\r\n", 1}, // nothing after the final line end: no further line
    };
    for (const SCase& sCase : cCases) {
        TProgramEditor cEditor;
        cEditor.LoadText(Bytes(sCase.sFile));
        EXPECT_EQ(cEditor.SaveText(), Bytes(sCase.sSaved)) << sCase.sFile;
        EXPECT_EQ(cEditor.LineCount(), sCase.iLines) << sCase.sFile;
    }
}

TEST(ProgramEditorText, LoadCannotBeUndoneAndLeavesTheTextUnmodified) {
    TProgramEditor cEditor;
    QTest::keyClicks(&cEditor, "G0 X1");
    ASSERT_TRUE(cEditor.document()->isModified());

    cEditor.LoadText("M30\r\n");
    EXPECT_FALSE(cEditor.document()->isModified());
    EXPECT_FALSE(cEditor.document()->isUndoAvailable());
    cEditor.undo();
    EXPECT_EQ(cEditor.SaveText(), QByteArray("M30\r\n"));

    QTest::keyClicks(&cEditor, "N");
    EXPECT_TRUE(cEditor.document()->isModified());
    cEditor.undo();
    EXPECT_EQ(cEditor.SaveText(), QByteArray("M30\r\n"));
}

TEST(ProgramEditorText, ShiftReturnEndsTheLineLikeReturn) {
    TProgramEditor cEditor;
    QTest::keyClicks(&cEditor, "G0");
    QTest::keyClick(&cEditor, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(&cEditor, "M30");
    EXPECT_EQ(cEditor.SaveText(), QByteArray("G0\r\nM30"));
    EXPECT_EQ(cEditor.LineCount(), 2);
}

TEST(ProgramEditorText, CaretPositionCountsFromOne) {
    TProgramEditor cEditor;
    cEditor.LoadText("G0 X1\r\nG1 Y2\r\n");
    EXPECT_EQ(cEditor.CaretLine(), 1);
    EXPECT_EQ(cEditor.CaretColumn(), 1);
    QTextCursor cCursor = cEditor.textCursor();
    cCursor.setPosition(6 + 3); // "G1 |Y2"
    cEditor.setTextCursor(cCursor);
    EXPECT_EQ(cEditor.CaretLine(), 2);
    EXPECT_EQ(cEditor.CaretColumn(), 4);
}

TEST(ProgramEditorAppend, AddsNewLastLines) {
    struct SCase {
        std::string sFile;
        std::string sSaved;
    };
    const SCase cCases[] = {
        {"", "G90\r\nM30\r\n"},
        {"N10\r\n", "N10\r\nG90\r\nM30\r\n"},
        {"N10", "N10\r\nG90\r\nM30"},
        {"N10\r\n\r\n", "N10\r\n\r\nG90\r\nM30\r\n"}, // an empty line of the program stays
    };
    for (const SCase& sCase : cCases) {
        TProgramEditor cEditor;
        cEditor.LoadText(Bytes(sCase.sFile));
        const int iLines = cEditor.LineCount();
        cEditor.AppendLine("G90");
        cEditor.AppendLine("M30");
        EXPECT_EQ(cEditor.SaveText(), Bytes(sCase.sSaved)) << sCase.sFile;
        EXPECT_EQ(cEditor.LineCount(), iLines + 2) << sCase.sFile;
    }
}

TEST_F(ProgramEditorShown, AppendLeavesTheCaretUnlessItStoodAtTheEnd) {
    cEditor.LoadText("N10 G0 X1\r\nN20 G1 Y2\r\n");
    QTextCursor cSelection = cEditor.textCursor();
    cSelection.setPosition(4);
    cSelection.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cEditor.setTextCursor(cSelection);
    cEditor.AppendLine("M30");
    EXPECT_EQ(cEditor.textCursor().anchor(), 4);
    EXPECT_EQ(cEditor.textCursor().selectedText(), QString("G0 X1") + QChar::ParagraphSeparator +
                                                       "N20 G1 Y2" + QChar::ParagraphSeparator);

    cEditor.moveCursor(QTextCursor::End);
    for (int i = 0; i < 100; ++i)
        cEditor.AppendLine(QString("N%1 G1 X%1").arg(i));
    EXPECT_TRUE(cEditor.textCursor().atEnd());
    QCoreApplication::processEvents();
    EXPECT_TRUE(cEditor.viewport()->rect().contains(cEditor.cursorRect()));
}

TEST_F(ProgramEditorShown, LoadShowsTheStartOfTheProgram) {
    cEditor.LoadText(NumberedProgram(10000, "N10 G01 X12.5 (cut)"));
    cEditor.moveCursor(QTextCursor::End);
    cEditor.LoadText(NumberedProgram(10000, "N20 G00 Z5"));
    EXPECT_EQ(cEditor.verticalScrollBar()->value(), 0);
    EXPECT_EQ(cEditor.CaretLine(), 1);
    EXPECT_EQ(cEditor.CaretColumn(), 1);
}

TEST_F(ProgramEditorShown, GutterWidensWithTheDigitsOfTheLineCount) {
    cEditor.LoadText(NumberedProgram(99, "G1"));
    const int iWidth3 = cEditor.viewport()->geometry().left();
    cEditor.LoadText(NumberedProgram(1000, "G1"));
    const int iWidth4 = cEditor.viewport()->geometry().left();
    cEditor.LoadText(NumberedProgram(100000, "G1"));
    const int iWidth6 = cEditor.viewport()->geometry().left();
    EXPECT_GT(iWidth3, 0);
    EXPECT_LT(iWidth3, iWidth4);
    EXPECT_LT(iWidth4, iWidth6);
}

TEST(ProgramEditorColouring, ScansTheWordsOfALine) {
    const auto Describe = [](const QString& sLine) {
        static const char* const cNames[] = {"G", "M", "Axis", "Tool", "Number", "Comment"};
        std::string sText;
        for (const SGCodeSpan& sSpan : ScanGCodeLine(sLine))
            sText += std::string(cNames[static_cast<int>(sSpan.eToken)]) + "[" +
                     sLine.mid(sSpan.iStart, sSpan.iLength).toStdString() + "] ";
        return sText;
    };
    const std::pair<const char*, const char*> cCases[] = {
        {"N10 G01 X12.345 Y-3.5 F300 (cut)",
         "Number[N10] G[G01] Axis[X12.345] Axis[Y-3.5] Tool[F300] Comment[(cut)] "},
        {"O1234 T1 D1 H1 S1200 M3", "Number[O1234] Tool[T1] Tool[D1] Tool[H1] Tool[S1200] M[M3] "},
        {"g1x.5z-1 a+2 B3 C4 I5 J6 K7 R8",
         "G[g1] Axis[x.5] Axis[z-1] Axis[a+2] Axis[B3] Axis[C4] Axis[I5] Axis[J6] Axis[K7] "
         "Axis[R8] "},
        {"X10(a)Y20(b", "Axis[X10] Comment[(a)] Axis[Y20] Comment[(b] "},
        {"M30;end (X1)", "M[M30] Comment[;end (X1)] "},
        {"(X1;G2) G3", "Comment[(X1;G2)] G[G3] "},
        {"GOTO10 IF X- P5 Q1 L2 #1=5", ""}, // no words: letters in a row, no number, others
        {"", ""},
    };
    for (const auto& [pLine, pExpected] : cCases)
        EXPECT_EQ(Describe(pLine), pExpected) << pLine;
}

TEST_F(ProgramEditorShown, ColoursTheShownLinesOnlyAndPaintsTheColours) {
    cEditor.LoadText(NumberedProgram(10000, "N10 G01 X12.5 (cut)"));
    const QImage cImage = cEditor.grab().toImage();

    const QTextBlock cFirst = Line(cEditor, 1);
    EXPECT_EQ(TokenAt(cFirst, 0), EGCodeToken::LineNumber);
    EXPECT_EQ(TokenAt(cFirst, 5), EGCodeToken::GCode);
    EXPECT_EQ(TokenAt(cFirst, 9), EGCodeToken::AxisWord);
    EXPECT_EQ(TokenAt(cFirst, 15), EGCodeToken::Comment);
    EXPECT_EQ(TokenAt(cFirst, 3), std::nullopt);
    EXPECT_TRUE(Line(cEditor, 5000).layout()->formats().isEmpty());

    // The blue of the G words reaches the screen (nothing else here is blue).
    bool bBlue = false;
    for (int iY = 0; iY < cImage.height() && !bBlue; ++iY)
        for (int iX = 0; iX < cImage.width() && !bBlue; ++iX) {
            const QColor cPixel = cImage.pixelColor(iX, iY);
            bBlue = cPixel.blue() > cPixel.red() + 80 && cPixel.blue() > cPixel.green() + 80;
        }
    EXPECT_TRUE(bBlue);

    cEditor.verticalScrollBar()->setValue(4990);
    cEditor.grab();
    EXPECT_EQ(TokenAt(Line(cEditor, 5000), 5), EGCodeToken::GCode);
}

// Colours must not ask for another paint (a loop in waiting), nor leave a pending change that
// makes the next keystroke relayout everything coloured since.
TEST_F(ProgramEditorShown, ColouringAsksForNoRepaintAndNoRelayout) {
    cEditor.LoadText(NumberedProgram(10000, "N10 G01 X12.5 (cut)"));
    QTest::qWait(100);
    TPaintCounter cCounter(cEditor.viewport());
    cEditor.verticalScrollBar()->setValue(3000);
    QTest::qWait(200);
    EXPECT_EQ(cCounter.iPaints, 1);
    EXPECT_EQ(TokenAt(Line(cEditor, 3001), 5), EGCodeToken::GCode);

    int iChangeFrom = -1;
    int iCharsAdded = -1;
    QObject::connect(cEditor.document(), &QTextDocument::contentsChange,
                     [&](int iFrom, int, int iAdded) {
                         iChangeFrom = iFrom;
                         iCharsAdded = iAdded;
                     });
    QTextCursor cCursor(Line(cEditor, 3010));
    cCursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 4);
    cEditor.setTextCursor(cCursor);
    QTest::keyClick(&cEditor, Qt::Key_M);
    EXPECT_EQ(iChangeFrom, cCursor.block().position() + 4);
    EXPECT_EQ(iCharsAdded, 1);
}

TEST_F(ProgramEditorShown, EditingALineColoursItAgain) {
    cEditor.LoadText("N10 G01 X12.5\r\nN20 G00 Z5\r\n");
    cEditor.grab();
    QTest::keyClicks(&cEditor, "M3 ");
    cEditor.grab();
    EXPECT_EQ(TokenAt(Line(cEditor, 1), 0), EGCodeToken::MCode);
    EXPECT_EQ(TokenAt(Line(cEditor, 1), 3), EGCodeToken::LineNumber);
    EXPECT_EQ(TokenAt(Line(cEditor, 1), 8), EGCodeToken::GCode);

    // A large change colours lazily; what is shown afterwards must not keep the old colours.
    cEditor.selectAll();
    cEditor.insertPlainText(QString::fromLatin1(NumberedProgram(1000, "(note) M30")));
    cEditor.moveCursor(QTextCursor::Start);
    cEditor.grab();
    EXPECT_EQ(TokenAt(Line(cEditor, 1), 0), EGCodeToken::Comment);
    EXPECT_EQ(TokenAt(Line(cEditor, 1), 7), EGCodeToken::MCode);
}

TEST_F(ProgramEditorShown, ALongProgramComesInWholeWhileTheViewShowsItsStart) {
    const QByteArray cFile = LongProgram();
    for (const QByteArray& cBytes : {cFile, cFile + "M30"}) { // a final line end, and none
        cEditor.LoadText(cBytes);
        ASSERT_TRUE(cEditor.Loading());
        EXPECT_LT(cEditor.document()->blockCount(), kLongProgramLines);
        const int iGutter = cEditor.viewport()->geometry().left();
        TPaintCounter cCounter(cEditor.viewport());
        ASSERT_TRUE(WaitUntilLoaded(cEditor));
        // The view shows the start all along: it paints it once, not again for every slice.
        EXPECT_LE(cCounter.iPaints, 1);
        EXPECT_EQ(cEditor.viewport()->geometry().left(), iGutter);
        EXPECT_EQ(cEditor.verticalScrollBar()->value(), 0);
        EXPECT_EQ(cEditor.CaretLine(), 1);
        EXPECT_EQ(cEditor.SaveText(), cBytes);
        EXPECT_FALSE(cEditor.document()->isModified());
        EXPECT_FALSE(cEditor.document()->isUndoAvailable());
    }
    // Editing can be undone again once all is in.
    QTest::keyClicks(&cEditor, "G");
    cEditor.undo();
    EXPECT_EQ(cEditor.SaveText(), cFile + "M30");
}

TEST(ProgramEditorLoading, WhatAsksForTheWholeTextGetsTheWholeProgram) {
    const QByteArray cFile = LongProgram();
    const struct {
        const char* pWhat;
        std::function<void(TProgramEditor&)> fnCheck;
    } aCases[] = {
        {"SaveText", [&](TProgramEditor& cEditor) { EXPECT_EQ(cEditor.SaveText(), cFile); }},
        {"LineCount",
         [](TProgramEditor& cEditor) { EXPECT_EQ(cEditor.LineCount(), kLongProgramLines); }},
        {"AppendLine",
         [&](TProgramEditor& cEditor) {
             cEditor.AppendLine("M30");
             EXPECT_EQ(cEditor.SaveText(), cFile + "M30\r\n");
         }},
        {"Ctrl+A",
         [](TProgramEditor& cEditor) {
             QTest::keyClick(&cEditor, Qt::Key_A, Qt::ControlModifier);
             EXPECT_EQ(cEditor.textCursor().selectedText().count(QChar::ParagraphSeparator),
                       kLongProgramLines);
         }},
        {"Ctrl+End",
         [](TProgramEditor& cEditor) {
             QTest::keyClick(&cEditor, Qt::Key_End, Qt::ControlModifier);
             EXPECT_EQ(cEditor.CaretLine(), kLongProgramLines + 1);
         }},
        {"FinishLoading",
         [](TProgramEditor& cEditor) {
             cEditor.FinishLoading();
             EXPECT_EQ(cEditor.document()->blockCount(), kLongProgramLines + 1);
         }},
    };
    for (const auto& sCase : aCases) {
        SCOPED_TRACE(sCase.pWhat);
        TProgramEditor cEditor;
        cEditor.LoadText(cFile);
        ASSERT_TRUE(cEditor.Loading());
        sCase.fnCheck(cEditor);
        EXPECT_FALSE(cEditor.Loading());
    }
}

// A check reads the editor's bytes in place: they must be the text's as it stands after every
// kind of change, while bytes handed out before stay as they were for whoever still reads them.
TEST(ProgramEditorBytes, AreSharedUntilTheTextChanges) {
    const QByteArray cFile = LongProgram();
    TProgramEditor cEditor;
    cEditor.LoadText(cFile); // its bytes are made as the slices go in
    const std::shared_ptr<const std::string> pLoaded = cEditor.ProgramBytes();
    EXPECT_EQ(Bytes(*pLoaded), cFile);
    EXPECT_EQ(cEditor.ProgramBytes(), pLoaded);
    const struct {
        const char* pWhat;
        std::function<void()> fnChange;
        QByteArray cAfter;
    } aChanges[] = {
        {"typing", [&] { QTest::keyClicks(&cEditor, "G"); }, "G" + cFile},
        {"undo", [&] { cEditor.undo(); }, cFile},
        {"AppendLine", [&] { cEditor.AppendLine("M30"); }, cFile + "M30\r\n"},
        {"new text", [&] { cEditor.setPlainText("M30"); }, "M30"},
        {"a short load", [&] { cEditor.LoadText("G0\nM30"); }, "G0\r\nM30"},
    };
    std::shared_ptr<const std::string> pBefore = pLoaded;
    for (const auto& sChange : aChanges) {
        SCOPED_TRACE(sChange.pWhat);
        sChange.fnChange();
        const std::shared_ptr<const std::string> pAfter = cEditor.ProgramBytes();
        EXPECT_NE(pAfter, pBefore);
        EXPECT_EQ(Bytes(*pAfter), sChange.cAfter);
        EXPECT_EQ(cEditor.SaveText(), sChange.cAfter);
        pBefore = pAfter;
    }
    EXPECT_EQ(Bytes(*pLoaded), cFile);
}

// The bytes made as a load goes in are those the document gives back, whatever the bytes.
TEST(ProgramEditorBytes, MadeAsTheLoadGoesInAreTheDocumentsBytes) {
    QByteArray cFile = EightBitLines();
    cFile.append(QByteArray("G0\0X1\r\n", 9)).append(LongProgram()).append("\nM30\r");
    TProgramEditor cEditor;
    cEditor.LoadText(cFile);
    // Asked for first, the bytes finish the load before the lines are read.
    const std::shared_ptr<const std::string> pBytes = cEditor.ProgramBytes();
    EXPECT_EQ(Bytes(*pBytes), LineBytes(cEditor));
}

// The bytes follow the edits made since they were handed out, a few or many between two
// checks, anywhere in the text, across line ends, characters beyond Latin-1 among them.
TEST(ProgramEditorBytes, FollowEveryEditOfTheText) {
    QByteArray cFile = EightBitLines();
    cFile.append(LongProgram());
    TProgramEditor cEditor;
    cEditor.LoadText(cFile);
    cEditor.ProgramBytes();
    const auto At = [&](int iPosition, int iSelectedTo = -1) {
        QTextCursor cCursor(cEditor.document());
        cCursor.setPosition(iPosition);
        if (iSelectedTo >= 0)
            cCursor.setPosition(iSelectedTo, QTextCursor::KeepAnchor);
        cEditor.setTextCursor(cCursor);
    };
    const auto Key = [&](Qt::Key eKey) { QTest::keyClick(&cEditor, eKey); };
    const auto End = [&] { return cEditor.document()->characterCount() - 1; };
    const struct {
        const char* pWhat;
        std::function<void()> fnEdit;
    } aEdits[] = {
        {"typing in a line", [&] { At(50), QTest::keyClicks(&cEditor, "G1 X"); }},
        {"a line split", [&] { At(300), Key(Qt::Key_Return); }},
        {"lines joined",
         [&] { At(cEditor.document()->findBlockByNumber(4).position()), Key(Qt::Key_Backspace); }},
        {"lines taken out", [&] { At(120, 400), Key(Qt::Key_Delete); }},
        {"lines pasted over a selection",
         [&] { At(90, 95), cEditor.textCursor().insertText("A\nB\r\nC\u20ac\u00a0"); }},
        {"the first character", [&] { At(0), Key(Qt::Key_Delete); }},
        {"typing at the end",
         [&] { At(End()), Key(Qt::Key_Return), QTest::keyClicks(&cEditor, "M30"); }},
        {"the last line end", [&] { At(End() - 3), Key(Qt::Key_Backspace); }},
        {"undone", [&] { cEditor.undo(), cEditor.undo(), cEditor.undo(); }},
        {"redone", [&] { cEditor.redo(); }},
        {"a line added", [&] { cEditor.AppendLine("M02"); }},
        // One edit block of changes far apart, as Replace All makes them: told as one change.
        {"changes in one edit block",
         [&] {
             QTextCursor cCursor(cEditor.document());
             cCursor.beginEditBlock();
             for (const int iPosition : {4000, 2500, 600}) {
                 cCursor.setPosition(iPosition);
                 cCursor.setPosition(iPosition + 30, QTextCursor::KeepAnchor);
                 cCursor.insertText(iPosition == 2500 ? "G02\nG03" : "");
             }
             cCursor.endEditBlock();
         }},
        {"the edit block undone", [&] { cEditor.undo(); }},
        // More edits than are kept beside the bytes.
        {"a long session",
         [&] {
             for (int i = 0; i < 3000; ++i)
                 At((i * 7919) % End()), cEditor.textCursor().insertText(i % 5 ? "X" : "\n");
         }},
        {"all replaced", [&] { At(0, End()), QTest::keyClicks(&cEditor, "M30"); }},
    };
    // Each edit asked for alone, then all of them at once after the same start.
    for (const bool bEach : {true, false}) {
        for (const auto& sEdit : aEdits) {
            SCOPED_TRACE(sEdit.pWhat);
            sEdit.fnEdit();
            if (bEach) {
                ASSERT_EQ(Bytes(*cEditor.ProgramBytes()), LineBytes(cEditor));
            }
        }
        EXPECT_EQ(Bytes(*cEditor.ProgramBytes()), LineBytes(cEditor));
        cEditor.LoadText(cFile);
        cEditor.ProgramBytes();
    }
}

TEST_F(ProgramEditorShown, EditsWhileTheRestComesInStayWhereTheyWereMade) {
    QByteArray cFile = LongProgram();
    cEditor.LoadText(cFile);
    QTest::keyClicks(&cEditor, "(A)");
    // At the end of the part in so far, which the next slice follows.
    QTextCursor cEnd = cEditor.textCursor();
    cEnd.movePosition(QTextCursor::End);
    cEditor.setTextCursor(cEnd);
    const int iLine = cEditor.CaretLine();
    QTest::keyClicks(&cEditor, "(B)");
    ASSERT_TRUE(WaitUntilLoaded(cEditor));
    EXPECT_EQ(cEditor.CaretLine(), iLine);
    EXPECT_TRUE(cEditor.document()->isModified());

    qsizetype iLineEnd = -1;
    for (int i = 0; i < iLine; ++i)
        iLineEnd = cFile.indexOf("\r\n", iLineEnd + 1);
    cFile.insert(iLineEnd, "(B)").prepend("(A)");
    EXPECT_EQ(cEditor.SaveText(), cFile);
    // Undoing never takes out a part of the program.
    cEditor.undo();
    EXPECT_EQ(cEditor.SaveText(), cFile);
}

TEST_F(ProgramEditorShown, TextSetAnewWhileTheRestComesInEndsTheLoad) {
    const struct {
        const char* pHow;
        std::function<void(TProgramEditor&)> fnReplace;
        QByteArray cText;
    } aCases[] = {
        {"another load", [](TProgramEditor& cEditor) { cEditor.LoadText("M30\r\n"); }, "M30\r\n"},
        {"setPlainText", [](TProgramEditor& cEditor) { cEditor.setPlainText("M30\n"); }, "M30\r\n"},
        {"typed over all there is",
         [](TProgramEditor& cEditor) {
             QTextCursor cAll(cEditor.document());
             cAll.select(QTextCursor::Document);
             cEditor.setTextCursor(cAll);
             QTest::keyClicks(&cEditor, "M30");
         },
         "M30"},
    };
    for (const auto& sCase : aCases) {
        SCOPED_TRACE(sCase.pHow);
        cEditor.LoadText(LongProgram());
        sCase.fnReplace(cEditor);
        EXPECT_FALSE(cEditor.Loading());
        QTest::qWait(50);
        EXPECT_EQ(cEditor.SaveText(), sCase.cText);
        cEditor.moveCursor(QTextCursor::Start);
        QTest::keyClicks(&cEditor, "N");
        cEditor.undo();
        EXPECT_EQ(cEditor.SaveText(), sCase.cText);
    }
}

TEST_F(ProgramEditorShown, LinesShownWhileTheRestComesInAreColouredAsTheyCome) {
    cEditor.LoadText(LongProgram());
    QScrollBar* pScroll = cEditor.verticalScrollBar();
    pScroll->setValue(pScroll->maximum());
    cEditor.grab();
    const int iLast = cEditor.document()->blockCount();
    EXPECT_EQ(TokenAt(Line(cEditor, iLast), 0), EGCodeToken::LineNumber);

    // The view showing the end is repainted as lines come in below it, which colours them.
    ASSERT_TRUE(WaitUntilLoaded(cEditor));
    QCoreApplication::processEvents();
    for (const int iLine : {iLast - 1, iLast, iLast + 1}) {
        SCOPED_TRACE(iLine);
        const QTextBlock cBlock = Line(cEditor, iLine);
        EXPECT_EQ(TokenAt(cBlock, 0), EGCodeToken::LineNumber);
        EXPECT_EQ(TokenAt(cBlock, static_cast<int>(cBlock.text().indexOf('G'))),
                  EGCodeToken::GCode);
    }
}
