#include "app/program_editor.h"

#include "app/gcode_highlighting.h"
#include "platform/qt_platform.h"

#include <QAbstractTextDocumentLayout>
#include <QBasicTimer>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QFontInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>

#include <algorithm>

namespace {

constexpr int kGutterPadding = 4;   // pixels either side of the line numbers
constexpr int kGutterMinDigits = 3; // so that typing the first lines does not shift the text
// A change spanning more blocks than this (a load, a large paste or its undo) is not coloured
// at once; its blocks are coloured as they come into view.
constexpr int kEagerColourBlocks = 200;
// A loaded program's first lines go into the document at once: far more than a view shows, in a
// few tens of milliseconds. The rest follows in slices of kSliceLines lines, as many at each turn
// of the event loop as fit into kTurnMs; a million lines take a few seconds so.
constexpr int kFirstLines = 20000;
constexpr int kSliceLines = 500;
constexpr qint64 kTurnMs = 8;
// The view hears of the growing text this often: each time costs the scroll bar a repaint.
constexpr qint64 kViewMs = 100;

// Edits kept beside the bytes: more runs than this (a long session of typing between checks)
// and the bytes are made from the document again.
constexpr std::size_t kMaxEditedRuns = 4096;

const QByteArray kUtf8Mark = QByteArrayLiteral("\xef\xbb\xbf");

// Each line end of a UTF-8 text a '\n', in place.
void UnifyLineEnds(QString& sText) {
    char16_t* pText = reinterpret_cast<char16_t*>(sText.data());
    const qsizetype iCount = sText.size();
    qsizetype iOut = 0;
    for (qsizetype i = 0; i < iCount; ++i) {
        if (pText[i] == u'\r') {
            if (i + 1 < iCount && pText[i + 1] == u'\n')
                ++i;
            pText[iOut++] = u'\n';
        } else {
            pText[iOut++] = pText[i];
        }
    }
    sText.truncate(iOut);
}

// Each byte becomes the Latin-1 character of that code, and each line end a '\n'. One pass:
// QString::replace with a shorter text is far too slow for a million line ends.
QString TextFromBytes(const QByteArray& cBytes) {
    QString sText(cBytes.size(), Qt::Uninitialized);
    char16_t* pOut = reinterpret_cast<char16_t*>(sText.data());
    const char16_t* pStart = pOut;
    const qsizetype iCount = cBytes.size();
    for (qsizetype i = 0; i < iCount; ++i) {
        const auto cByte = static_cast<unsigned char>(cBytes[i]);
        if (cByte == '\r') {
            if (i + 1 < iCount && cBytes[i + 1] == '\n')
                ++i;
            *pOut++ = u'\n';
        } else {
            *pOut++ = cByte;
        }
    }
    sText.truncate(pOut - pStart);
    return sText;
}

// Where the iLines-th line end from iFrom on stands; the text's end when it has fewer.
qsizetype LineEndAfter(QStringView sText, qsizetype iFrom, int iLines) {
    qsizetype iEnd = iFrom - 1;
    for (int i = 0; i < iLines; ++i) {
        iEnd = sText.indexOf(u'\n', iEnd + 1);
        if (iEnd < 0)
            return sText.size();
    }
    return iEnd;
}

// The document's raw text back to UTF-8, its paragraph separators (the line ends) as CR LF.
QByteArray Utf8FromText(QString sRaw) {
    sRaw.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    return sRaw.toUtf8();
}

// Each character of a text as its Latin-1 byte, '?' beyond, and each line end as CR LF, appended
// to sOut: a paragraph separator in the document's raw text, a '\n' in a text still coming in.
void AppendLatin1Bytes(QStringView sText, std::string& sOut) {
    const auto fnLineEnd = [](QChar c) { return c == QChar::ParagraphSeparator || c == u'\n'; };
    const auto iLineEnds = std::count_if(sText.cbegin(), sText.cend(), fnLineEnd);
    const std::size_t iStart = sOut.size();
    sOut.resize(iStart + static_cast<std::size_t>(sText.size() + iLineEnds));
    char* pOut = sOut.data() + iStart;
    for (const QChar c : sText) {
        if (fnLineEnd(c)) {
            *pOut++ = '\r';
            *pOut++ = '\n';
        } else {
            *pOut++ = c.unicode() <= 0xff ? static_cast<char>(c.unicode()) : '?';
        }
    }
}

} // namespace

// The strip left of the text that shows the line numbers; the editor paints it.
class TLineNumberGutter : public QWidget {
public:
    explicit TLineNumberGutter(TProgramEditor* pEditor) : QWidget(pEditor), pEditor(pEditor) {}

protected:
    void paintEvent(QPaintEvent* pEvent) override { pEditor->PaintGutter(pEvent); }

private:
    TProgramEditor* pEditor;
};

// Puts a loaded text into the editor's document: its first lines at once, the rest in slices
// from the event loop. QTextDocument takes a few microseconds for each line, whichever way the
// text goes in, so a million lines at once would freeze the window for seconds. The slices go in
// after the last character, where they move nothing already there; they cannot be undone and
// leave the modified flag as it was. While slices are due the document keeps no undo steps at
// all, so that undoing can never take a slice out again.
class TTextLoader : public QObject {
public:
    explicit TTextLoader(TProgramEditor* pEditor) : QObject(pEditor), pEditor(pEditor) {
        connect(pEditor->document(), &QTextDocument::contentsChange, this,
                [this](int, int iCharsRemoved, int iCharsAdded) {
                    EndIfReplaced(iCharsRemoved, iCharsAdded);
                });
    }

    void Load(QString sNewText) {
        Stop();
        qsizetype iFirstEnd = LineEndAfter(sNewText, 0, kFirstLines);
        // A final line end alone is not worth a slice.
        if (iFirstEnd + 1 >= sNewText.size()) {
            SetText(sNewText);
            pEditor->BeginLoadedBytes(sNewText, sNewText.size());
            return;
        }
        // The gutter is as wide as the last line number needs from the start.
        iFinalBlocks = static_cast<int>(std::count(sNewText.cbegin(), sNewText.cend(), u'\n')) + 1;
        SetText(sNewText.first(iFirstEnd));
        // A line end is two bytes there.
        pEditor->BeginLoadedBytes(QStringView(sNewText).first(iFirstEnd),
                                  sNewText.size() + iFinalBlocks);
        sText = std::move(sNewText);
        iNext = iFirstEnd;
        pEditor->document()->setUndoRedoEnabled(false);
        iBlocksTold = pEditor->document()->blockCount();
        cSinceViewTold.start();
        cTurns.start(0, this);
    }
    bool Loading() const { return iNext >= 0; }
    // Puts all the rest in at once.
    void Finish() {
        if (Loading())
            Quietly([this] { InsertUpTo(sText.size()); });
    }
    // The document's block count once all is in; 0 when no load is under way.
    int FinalBlockCount() const { return iFinalBlocks; }
    // Whether the document's change under way is a slice.
    bool Inserting() const { return bInserting; }

protected:
    void timerEvent(QTimerEvent* pEvent) override {
        if (pEvent->timerId() != cTurns.timerId()) {
            QObject::timerEvent(pEvent);
            return;
        }
        QElapsedTimer cTurn;
        cTurn.start();
        Quietly([&] {
            do
                InsertUpTo(LineEndAfter(sText, iNext + 1, kSliceLines));
            while (Loading() && cTurn.elapsed() < kTurnMs);
        });
    }

private:
    void SetText(const QString& sFirst) {
        // The document's own setPlainText: the editor's would then give every character the
        // default format once more, a tenth of the load time for nothing.
        pEditor->document()->setPlainText(sFirst);
    }

    // Runs fnInsert with the document's layout quiet. Left to the layout, every slice would
    // repaint the view, far below which it goes in, and its scroll bar. The view hears of the
    // text's new size now and then, and at the end, and is repainted only when the end it knew
    // of was in it: the new lines then come into view.
    template <class TInsert>
    void Quietly(TInsert fnInsert) {
        QAbstractTextDocumentLayout* pLayout = pEditor->document()->documentLayout();
        {
            const QSignalBlocker cQuiet(pLayout);
            fnInsert();
        }
        if (Loading() && cSinceViewTold.elapsed() < kViewMs)
            return;
        cSinceViewTold.start();
        Q_EMIT pLayout->documentSizeChanged(pLayout->documentSize());
        // With one line to each block, the view shows the lines from its first one on that fit.
        const int iLinesShown =
            pEditor->viewport()->height() / pEditor->fontMetrics().lineSpacing();
        if (iBlocksTold <= pEditor->firstVisibleBlock().blockNumber() + iLinesShown + 1)
            Q_EMIT pLayout->update();
        iBlocksTold = pEditor->document()->blockCount();
    }

    // Each slice starts with the line end of the line before, so that a line typed at the end
    // meanwhile stays the line it was typed on.
    void InsertUpTo(qsizetype iEnd) {
        QTextDocument* pDocument = pEditor->document();
        const bool bModified = pDocument->isModified();
        const QStringView sSlice = QStringView(sText).sliced(iNext, iEnd - iNext);
        bInserting = true;
        pEditor->InsertAtEnd(sSlice.toString(), false);
        bInserting = false;
        pEditor->AddLoadedBytes(sSlice);
        pDocument->setModified(bModified);
        iNext = iEnd;
        if (iNext == sText.size())
            Stop();
    }

    void Stop() {
        if (!Loading())
            return;
        cTurns.stop();
        sText = QString();
        iNext = -1;
        iFinalBlocks = 0;
        pEditor->document()->setUndoRedoEnabled(true);
        pEditor->PlaceGutter();
    }

    // A change that took out all the text there was (the text set anew another way, or all of
    // it replaced by the user) ends the load: the rest belonged to the text that went.
    void EndIfReplaced(int iCharsRemoved, int iCharsAdded) {
        if (!Loading() || bInserting || iCharsRemoved == 0 ||
            pEditor->document()->characterCount() - iCharsAdded != 1)
            return;
        Stop();
        // Setting the text anew puts back the undo state that it found, off, once it is done.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!Loading())
                    pEditor->document()->setUndoRedoEnabled(true);
            },
            Qt::QueuedConnection);
    }

    TProgramEditor* pEditor;
    QString sText;
    qsizetype iNext = -1; // where the part still due starts, at a line end; -1 when none is
    int iFinalBlocks = 0;
    int iBlocksTold = 0; // the block count the view last heard of
    bool bInserting = false;
    QBasicTimer cTurns;
    QElapsedTimer cSinceViewTold;
};

TProgramEditor::TProgramEditor(QWidget* pParent)
    : QPlainTextEdit(pParent), pGutter(new TLineNumberGutter(this)),
      pLoader(new TTextLoader(this)) {
    SetUpAppearance();
    connect(this, &QPlainTextEdit::blockCountChanged, this, &TProgramEditor::PlaceGutter);
    connect(this, &QPlainTextEdit::updateRequest, this, &TProgramEditor::UpdateGutter);
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int iFrom, int iCharsRemoved, int iCharsAdded) {
                const int iBlocksBefore = std::exchange(iBlockCount, document()->blockCount());
                // A slice of a load brings new blocks only, which are coloured when shown, and
                // its bytes along with it.
                if (pLoader->Inserting())
                    return;
                if (!EditBytes(iFrom, iCharsRemoved, iCharsAdded, iBlocksBefore)) {
                    pSavedBytes.reset();
                    cEditedBytes.reset();
                }
                RecolourChangedBlocks(iFrom, iCharsAdded);
            });
    PlaceGutter();
}

void TProgramEditor::LoadText(const QByteArray& cBytes) {
    bUtf8 = IsUtf8Program(cBytes);
    // Qt drops a byte order mark when it decodes; the file keeps it.
    bUtf8Mark = bUtf8 && cBytes.startsWith(kUtf8Mark);
    if (bUtf8) {
        QString sText = QString::fromUtf8(cBytes.sliced(bUtf8Mark ? kUtf8Mark.size() : 0));
        UnifyLineEnds(sText);
        pLoader->Load(std::move(sText));
    } else {
        pLoader->Load(TextFromBytes(cBytes));
    }
    document()->clearUndoRedoStacks();
    document()->setModified(false);
    moveCursor(QTextCursor::Start);
}

bool TProgramEditor::Loading() const {
    return pLoader->Loading();
}

void TProgramEditor::FinishLoading() {
    pLoader->Finish();
}

QByteArray TProgramEditor::SaveText() const {
    const std::shared_ptr<const std::string> pBytes = ProgramBytes();
    return QByteArray(pBytes->data(), static_cast<qsizetype>(pBytes->size()));
}

std::shared_ptr<const std::string> TProgramEditor::ProgramBytes() const {
    pLoader->Finish();
    if (cEditedBytes) {
        pSavedBytes = std::make_shared<std::string>(cEditedBytes->Joined());
        cEditedBytes.reset();
    } else if (!pSavedBytes) {
        pSavedBytes = std::make_shared<std::string>(DocumentBytes());
    }
    return pSavedBytes;
}

std::string TProgramEditor::DocumentBytes() const {
    // The raw text keeps every character (toPlainText would turn no-break spaces into spaces).
    const QString sRaw = document()->toRawText();
    std::string sBytes;
    if (!bUtf8) {
        AppendLatin1Bytes(sRaw, sBytes);
        return sBytes;
    }
    if (bUtf8Mark)
        sBytes = kUtf8Mark.toStdString();
    sBytes += Utf8FromText(sRaw).toStdString();
    return sBytes;
}

bool TProgramEditor::EditBytes(int iFrom, int iCharsRemoved, int iCharsAdded, int iBlocksBefore) {
    if (bUtf8 || pLoader->Loading() || (!pSavedBytes && !cEditedBytes))
        return false;
    const QTextDocument& cDocument = *document();
    // A text set anew counts the closing separator among the characters it changed.
    const int iCharacters = cDocument.characterCount() - 1;
    if (iFrom + iCharsAdded > iCharacters)
        return false;
    const int iLinesBefore = cDocument.findBlock(iFrom).blockNumber();
    const int iLineEndsAdded =
        cDocument.findBlock(iFrom + iCharsAdded).blockNumber() - iLinesBefore;
    const int iLineEndsRemoved = iBlocksBefore - cDocument.blockCount() + iLineEndsAdded;
    if (iLineEndsRemoved < 0 || iLineEndsRemoved > iCharsRemoved)
        return false;
    QTextCursor cAdded(document());
    cAdded.setPosition(iFrom);
    cAdded.setPosition(iFrom + iCharsAdded, QTextCursor::KeepAnchor);
    std::string sAdded;
    AppendLatin1Bytes(cAdded.selectedText(), sAdded);
    if (!cEditedBytes)
        cEditedBytes.emplace(std::exchange(pSavedBytes, nullptr));
    const auto Bytes = [](int iCharacters, int iLineEnds) {
        return static_cast<std::size_t>(iCharacters) + static_cast<std::size_t>(iLineEnds);
    };
    return cEditedBytes->Replace(Bytes(iFrom, iLinesBefore), Bytes(iCharsRemoved, iLineEndsRemoved),
                                 sAdded) &&
           cEditedBytes->Size() == Bytes(iCharacters, cDocument.blockCount() - 1) &&
           cEditedBytes->RunCount() <= kMaxEditedRuns;
}

void TProgramEditor::BeginLoadedBytes(QStringView sFirst, qsizetype iFinalSize) {
    pSavedBytes.reset();
    cEditedBytes.reset();
    // A UTF-8 text's bytes are made from the document when they are asked for.
    if (bUtf8)
        return;
    pSavedBytes = std::make_shared<std::string>();
    pSavedBytes->reserve(static_cast<std::size_t>(iFinalSize));
    AppendLatin1Bytes(sFirst, *pSavedBytes);
}

void TProgramEditor::AddLoadedBytes(QStringView sSlice) {
    if (pSavedBytes)
        AppendLatin1Bytes(sSlice, *pSavedBytes);
}

int TProgramEditor::LineCount() const {
    pLoader->Finish();
    const bool bEmptyLast = document()->lastBlock().length() == 1;
    return document()->blockCount() - (bEmptyLast ? 1 : 0);
}

void TProgramEditor::AppendLine(const QString& sLine) {
    pLoader->Finish();
    // An empty last line (an empty text, or the place after a final line end) takes the new
    // line, which then gets a line end of its own; otherwise the last line is ended first.
    const bool bEmptyLast = document()->lastBlock().length() == 1;
    InsertAtEnd(bEmptyLast ? sLine + u'\n' : u'\n' + sLine, true);
}

void TProgramEditor::InsertAtEnd(const QString& sText, bool bCaretFollows) {
    const QTextCursor cCaret = textCursor();
    const bool bFollow = bCaretFollows && !cCaret.hasSelection() && cCaret.atEnd();
    const int iAnchor = cCaret.anchor();
    const int iPosition = cCaret.position();

    QTextCursor cEnd(document());
    cEnd.movePosition(QTextCursor::End);
    cEnd.insertText(sText);

    if (bFollow) {
        // The caret, standing where the text was inserted, has moved along with it.
        ShowCaretLater();
        return;
    }
    // A caret at the old end has moved along, a selection reaching it has grown over the text.
    if (textCursor().anchor() != iAnchor || textCursor().position() != iPosition) {
        QTextCursor cRestored(document());
        cRestored.setPosition(iAnchor);
        cRestored.setPosition(iPosition, QTextCursor::KeepAnchor);
        // Setting the caret scrolls it into view; the view stays where the user has it.
        const int iTop = verticalScrollBar()->value();
        const int iLeft = horizontalScrollBar()->value();
        setTextCursor(cRestored);
        verticalScrollBar()->setValue(iTop);
        horizontalScrollBar()->setValue(iLeft);
    }
}

void TProgramEditor::ShowCaretLater() {
    // A generator appends line after line; scrolling the view for each would cost more than
    // the appending. The view catches up once, when control returns to the event loop.
    if (bShowCaretPending)
        return;
    bShowCaretPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            bShowCaretPending = false;
            ensureCursorVisible();
        },
        Qt::QueuedConnection);
}

int TProgramEditor::CaretLine() const {
    return textCursor().blockNumber() + 1;
}

int TProgramEditor::CaretColumn() const {
    return textCursor().positionInBlock() + 1;
}

void TProgramEditor::SelectLine(int iLine) {
    pLoader->Finish();
    const QTextBlock cBlock = document()->findBlockByNumber(iLine - 1);
    if (!cBlock.isValid())
        return;
    QTextCursor cCursor(cBlock);
    cCursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    setTextCursor(cCursor);
    centerCursor();
}

void TProgramEditor::paintEvent(QPaintEvent* pEvent) {
    ColourVisibleBlocks();
    QPlainTextEdit::paintEvent(pEvent);
}

void TProgramEditor::resizeEvent(QResizeEvent* pEvent) {
    QPlainTextEdit::resizeEvent(pEvent);
    PlaceGutter();
}

void TProgramEditor::keyPressEvent(QKeyEvent* pEvent) {
    // Selecting all or going to the end means the whole program, not the part of it in so far.
    if (pEvent->matches(QKeySequence::SelectAll) ||
        pEvent->matches(QKeySequence::MoveToEndOfDocument) ||
        pEvent->matches(QKeySequence::SelectEndOfDocument))
        pLoader->Finish();
    // Shift+Return would break the line with a line separator inside one block: a break that
    // neither the saved file nor the line numbers would show. It ends the line instead.
    if (pEvent->matches(QKeySequence::InsertLineSeparator)) {
        QKeyEvent cReturn(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QPlainTextEdit::keyPressEvent(&cReturn);
        pEvent->setAccepted(cReturn.isAccepted());
        return;
    }
    QPlainTextEdit::keyPressEvent(pEvent);
}

void TProgramEditor::SetUpAppearance() {
    QFont cFont(QStringLiteral("Courier New"), 10);
    cFont.setStyleHint(QFont::TypeWriter);
    if (!QFontInfo(cFont).fixedPitch())
        cFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    setFont(cFont);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTabStopDistance(8 * fontMetrics().horizontalAdvance(u' '));

    // Black on white whatever the desktop theme: the colouring is chosen for a white page.
    QPalette cPalette = palette();
    cPalette.setColor(QPalette::Base, Qt::white);
    cPalette.setColor(QPalette::Text, Qt::black);
    // The selection stays as visible when the editor loses the focus.
    for (const QPalette::ColorRole eRole : {QPalette::Highlight, QPalette::HighlightedText})
        cPalette.setColor(QPalette::Inactive, eRole, cPalette.color(QPalette::Active, eRole));
    setPalette(cPalette);
}

int TProgramEditor::GutterWidth() const {
    const int iLines = std::max(blockCount(), pLoader->FinalBlockCount());
    const int iDigits =
        std::max(kGutterMinDigits, static_cast<int>(QString::number(iLines).size()));
    return 2 * kGutterPadding + iDigits * fontMetrics().horizontalAdvance(u'9');
}

void TProgramEditor::PlaceGutter() {
    const int iWidth = GutterWidth();
    // Setting the margins lays out the scroll area again, even when they stay the same.
    if (viewportMargins().left() != iWidth)
        setViewportMargins(iWidth, 0, 0, 0);
    const QRect cContents = contentsRect();
    pGutter->setGeometry(cContents.left(), cContents.top(), iWidth, cContents.height());
}

void TProgramEditor::UpdateGutter(const QRect& cRect, int iScrolledBy) {
    if (iScrolledBy != 0)
        pGutter->scroll(0, iScrolledBy);
    else
        pGutter->update(0, cRect.y(), pGutter->width(), cRect.height());
}

void TProgramEditor::PaintGutter(QPaintEvent* pEvent) {
    QPainter cPainter(pGutter);
    cPainter.fillRect(pEvent->rect(), QColor(0xf0, 0xf0, 0xf0));
    cPainter.setPen(QColor(0x80, 0x80, 0x80));
    cPainter.setFont(font());

    const int iNumberWidth = pGutter->width() - kGutterPadding;
    const int iLineHeight = fontMetrics().height();
    QTextBlock cBlock = firstVisibleBlock();
    int iNumber = cBlock.blockNumber() + 1;
    qreal dTop = blockBoundingGeometry(cBlock).translated(contentOffset()).top();
    while (cBlock.isValid() && dTop <= pEvent->rect().bottom()) {
        const qreal dHeight = blockBoundingRect(cBlock).height();
        if (cBlock.isVisible() && dTop + dHeight >= pEvent->rect().top())
            cPainter.drawText(QRectF(0, dTop, iNumberWidth, iLineHeight), Qt::AlignRight,
                              QString::number(iNumber));
        dTop += dHeight;
        cBlock = cBlock.next();
        ++iNumber;
    }
}

void TProgramEditor::ColourVisibleBlocks() {
    const qreal dBottom = viewport()->height();
    QTextBlock cBlock = firstVisibleBlock();
    qreal dTop = blockBoundingGeometry(cBlock).translated(contentOffset()).top();
    int iChangedFrom = -1;
    int iChangedTo = -1;
    for (; cBlock.isValid() && dTop <= dBottom; cBlock = cBlock.next()) {
        if (cBlock.userState() != iColourRevision) {
            ColourBlock(cBlock);
            if (iChangedFrom < 0)
                iChangedFrom = cBlock.position();
            iChangedTo = cBlock.position() + cBlock.length();
        }
        dTop += blockBoundingRect(cBlock).height();
    }
    if (iChangedFrom < 0)
        return;
    // setFormats only notes a change in the document, which the next edit would then relayout
    // from here to wherever it happens. Hand it to the layout now, quietly: colours move
    // nothing, and this paint draws the blocks anyway, so a repaint request would paint twice.
    const QSignalBlocker cQuiet(document()->documentLayout());
    document()->markContentsDirty(iChangedFrom, iChangedTo - iChangedFrom);
}

void TProgramEditor::ColourBlock(QTextBlock cBlock) {
    cBlock.layout()->setFormats(GCodeLineFormats(cBlock.text()));
    cBlock.setUserState(iColourRevision);
}

void TProgramEditor::RecolourChangedBlocks(int iFrom, int iCharsAdded) {
    QTextBlock cBlock = document()->findBlock(iFrom);
    QTextBlock cLast = document()->findBlock(iFrom + iCharsAdded);
    if (!cLast.isValid())
        cLast = document()->lastBlock();
    if (!cBlock.isValid() || cLast.blockNumber() - cBlock.blockNumber() > kEagerColourBlocks) {
        ++iColourRevision;
        return;
    }
    // Recoloured while the change is under way, the blocks are laid out once, with their new
    // colours, when the change reaches the layout.
    for (;; cBlock = cBlock.next()) {
        ColourBlock(cBlock);
        if (cBlock == cLast)
            break;
    }
}
