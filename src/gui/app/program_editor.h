// The NC program editor: plain 8-bit text in a fixed-pitch font, line numbers in a gutter on
// the left, G-code colouring of the lines as they come into view.
#pragma once

#include "util/edited_bytes.h"

#include <QByteArray>
#include <QPlainTextEdit>
#include <QString>

#include <memory>
#include <optional>
#include <string>

class TLineNumberGutter;
class TTextLoader;

class TProgramEditor : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit TProgramEditor(QWidget* pParent = nullptr);

    // Replaces the text by a program's bytes: as UTF-8 when they are UTF-8 and not plain ASCII,
    // else each byte one Latin-1 character (IsUtf8Program); CR LF, a lone LF and a lone CR each
    // end a line. The load cannot be undone and leaves the text unmodified.
    // A long program's first lines are there at once and the rest follows from the event loop,
    // so that the window is live meanwhile; what the editor is asked for its whole text (saving,
    // counting, appending, Ctrl+A, Ctrl+End) waits for the rest. Edits made before the rest is
    // in cannot be undone.
    void LoadText(const QByteArray& cBytes);
    // Whether the rest of a program is still coming in.
    bool Loading() const;
    // Puts the rest of a program still coming in into the text at once, for commands that read
    // the whole text straight from the document (find, replace, print).
    void FinishLoading();
    // The lines joined by CR LF, in the encoding the text was loaded in: a CR LF file loaded and
    // saved comes back byte for byte.
    QByteArray SaveText() const;
    // SaveText's bytes, shared: the same bytes as long as the text does not change, so that a
    // check reads the program without copying it.
    std::shared_ptr<const std::string> ProgramBytes() const;
    // Whether the text was loaded from UTF-8 and is saved so; a new text is Latin-1.
    bool Utf8() const { return bUtf8; }

    // The lines of the program; an empty last line after the final line end is no line.
    int LineCount() const;
    // Adds a new last line after the existing text. The caret stays where it is, unless it
    // stood at the end of the text: then it follows the new line, and the view shows it once
    // control is back in the event loop.
    void AppendLine(const QString& sLine);

    // The caret's position, counted from 1.
    int CaretLine() const;
    int CaretColumn() const;
    // Selects the whole line iLine (from 1) and scrolls it into the middle of the view, with its
    // neighbours; a line the text does not have changes nothing.
    void SelectLine(int iLine);

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    friend class TLineNumberGutter;
    friend class TTextLoader;

    // Inserts text after the last character. The caret and selection stay where they are; with
    // bCaretFollows a caret standing at the end moves along and is shown later.
    void InsertAtEnd(const QString& sText, bool bCaretFollows);
    // SaveText's bytes made from the document.
    std::string DocumentBytes() const;
    // Takes a change of the text (from iFrom on, the text having had iBlocksBefore blocks)
    // into the bytes made before it, where they are Latin-1: each character is a byte there and
    // each line end two, so where the change lies in them follows from the lines before it,
    // and the line ends it took out from the lines the text lost. False when it cannot (a
    // UTF-8 text, a load under way, a change that reaches the document's closing separator):
    // the bytes are then made from the document when they are asked for.
    bool EditBytes(int iFrom, int iCharsRemoved, int iCharsAdded, int iBlocksBefore);
    // A load's bytes made as its text goes in: its first part, then each slice in turn.
    void BeginLoadedBytes(QStringView sFirst, qsizetype iFinalSize);
    void AddLoadedBytes(QStringView sSlice);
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
    TTextLoader* pLoader;
    // A block is coloured when its user state equals this; raising it makes every block stale
    // at once, without touching a million of them.
    int iColourRevision = 0;
    bool bShowCaretPending = false;
    bool bUtf8 = false;
    bool bUtf8Mark = false; // the file began with a byte order mark
    // SaveText's bytes, the edits of the text since they were made kept beside them until
    // the bytes are asked for again; neither when the text changed in a way they cannot follow.
    mutable std::shared_ptr<std::string> pSavedBytes;
    mutable std::optional<TEditedBytes> cEditedBytes;
    int iBlockCount = 1; // the document's, after the last change
};
