#include "app/program_editor.h"

#include "app/gcode_highlighting.h"

#include <QAbstractTextDocumentLayout>
#include <QFontDatabase>
#include <QFontInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QTextBlock>

#include <algorithm>

namespace {

constexpr int kGutterPadding = 4;   // pixels either side of the line numbers
constexpr int kGutterMinDigits = 3; // so that typing the first lines does not shift the text
// A change spanning more blocks than this (a load, a large paste or its undo) is not coloured
// at once; its blocks are coloured as they come into view.
constexpr int kEagerColourBlocks = 200;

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

// The document's raw text back to bytes, its paragraph separators (the line ends) as CR LF.
QByteArray BytesFromText(const QString& sRaw) {
    const auto iLineEnds = std::count(sRaw.cbegin(), sRaw.cend(), QChar::ParagraphSeparator);
    QByteArray cBytes(sRaw.size() + iLineEnds, Qt::Uninitialized);
    char* pOut = cBytes.data();
    for (const QChar c : sRaw) {
        if (c == QChar::ParagraphSeparator) {
            *pOut++ = '\r';
            *pOut++ = '\n';
        } else {
            *pOut++ = c.unicode() <= 0xff ? static_cast<char>(c.unicode()) : '?';
        }
    }
    return cBytes;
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

TProgramEditor::TProgramEditor(QWidget* pParent)
    : QPlainTextEdit(pParent), pGutter(new TLineNumberGutter(this)) {
    SetUpAppearance();
    connect(this, &QPlainTextEdit::blockCountChanged, this, &TProgramEditor::PlaceGutter);
    connect(this, &QPlainTextEdit::updateRequest, this, &TProgramEditor::UpdateGutter);
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int iFrom, int, int iCharsAdded) { RecolourChangedBlocks(iFrom, iCharsAdded); });
    PlaceGutter();
}

void TProgramEditor::LoadText(const QByteArray& cBytes) {
    // The document's own setPlainText: the editor's would then give every character the
    // default format once more, a tenth of the load time for nothing.
    document()->setPlainText(TextFromBytes(cBytes));
    document()->clearUndoRedoStacks();
    document()->setModified(false);
    moveCursor(QTextCursor::Start);
}

QByteArray TProgramEditor::SaveText() const {
    // The raw text keeps every character (toPlainText would turn no-break spaces into spaces).
    return BytesFromText(document()->toRawText());
}

int TProgramEditor::LineCount() const {
    const bool bEmptyLast = document()->lastBlock().length() == 1;
    return document()->blockCount() - (bEmptyLast ? 1 : 0);
}

void TProgramEditor::AppendLine(const QString& sLine) {
    const QTextCursor cCaret = textCursor();
    const bool bFollow = !cCaret.hasSelection() && cCaret.atEnd();
    const int iAnchor = cCaret.anchor();
    const int iPosition = cCaret.position();

    // An empty last line (an empty text, or the place after a final line end) takes the new
    // line, which then gets a line end of its own; otherwise the last line is ended first.
    QTextCursor cEnd(document());
    cEnd.movePosition(QTextCursor::End);
    cEnd.insertText(cEnd.block().length() == 1 ? sLine + u'\n' : u'\n' + sLine);

    if (bFollow) {
        // The caret, standing where the text was inserted, has moved along with it.
        ShowCaretLater();
        return;
    }
    // A selection reaching the old end would have grown over the new line.
    if (textCursor().anchor() != iAnchor || textCursor().position() != iPosition) {
        QTextCursor cRestored(document());
        cRestored.setPosition(iAnchor);
        cRestored.setPosition(iPosition, QTextCursor::KeepAnchor);
        setTextCursor(cRestored);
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

void TProgramEditor::paintEvent(QPaintEvent* pEvent) {
    ColourVisibleBlocks();
    QPlainTextEdit::paintEvent(pEvent);
}

void TProgramEditor::resizeEvent(QResizeEvent* pEvent) {
    QPlainTextEdit::resizeEvent(pEvent);
    PlaceGutter();
}

void TProgramEditor::keyPressEvent(QKeyEvent* pEvent) {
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
    const int iDigits =
        std::max(kGutterMinDigits, static_cast<int>(QString::number(blockCount()).size()));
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
