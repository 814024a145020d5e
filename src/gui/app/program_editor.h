// The NC program editor: plain 8-bit text in a fixed-pitch font, line numbers in a gutter on
// the left, G-code colouring of the lines as they come into view.
#pragma once

#include <QByteArray>
#include <QPlainTextEdit>
#include <QString>

class TLineNumberGutter;

class TProgramEditor : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit TProgramEditor(QWidget* pParent = nullptr);

    // Replaces the text by a program's bytes, each byte one Latin-1 character; CR LF, a lone LF
    // and a lone CR each end a line. The load cannot be undone and leaves the text unmodified.
    void LoadText(const QByteArray& cBytes);
    // The lines joined by CR LF, each character back to its byte: a CR LF file loaded and saved
    // comes back byte for byte.
    QByteArray SaveText() const;

    // The lines of the program; an empty last line after the final line end is no line.
    int LineCount() const;
    // Adds a new last line after the existing text. The caret stays where it is, unless it
    // stood at the end of the text: then it follows the new line, and the view shows it once
    // control is back in the event loop.
    void AppendLine(const QString& sLine);

    // The caret's position, counted from 1.
    int CaretLine() const;
    int CaretColumn() const;

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    friend class TLineNumberGutter;

    void ShowCaretLater();
    void SetUpAppearance();
    int GutterWidth() const;
    void PlaceGutter();
    void UpdateGutter(const QRect& cRect, int iScrolledBy);
    void PaintGutter(QPaintEvent* pEvent);

    void ColourVisibleBlocks();
    void ColourBlock(QTextBlock cBlock);
    void RecolourChangedBlocks(int iFrom, int iCharsAdded);

    TLineNumberGutter* pGutter;
    // A block is coloured when its user state equals this; raising it makes every block stale
    // at once, without touching a million of them.
    int iColourRevision = 0;
    bool bShowCaretPending = false;
};
