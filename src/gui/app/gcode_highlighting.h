// Syntax colouring of one NC program line. Every line is coloured on its own, without state
// carried over from the lines above, so any line can be coloured the moment it is shown.
#pragma once

#include <QList>
#include <QStringView>
#include <QTextLayout>

#include <vector>

enum class EGCodeToken {
    GCode,      // G word
    MCode,      // M word
    AxisWord,   // X Y Z A B C I J K R
    ToolWord,   // F S T D H: feed, speed, tool and its offsets
    LineNumber, // N line number or O program number
    Comment,    // "(...)" up to the closing parenthesis or the line end; ";" to the line end
};

struct SGCodeSpan {
    EGCodeToken eToken;
    int iStart;
    int iLength;
};

// The coloured pieces of one line, left to right. A word is a letter that does not follow
// another letter (so "GOTO" is no word), then an optional sign and a number with at least one
// digit; letters of either case count.
std::vector<SGCodeSpan> ScanGCodeLine(QStringView sLine);

// The character format each kind of piece is drawn with: colour only, so that colouring never
// changes the width of a character.
QTextCharFormat GCodeTokenFormat(EGCodeToken eToken);

// ScanGCodeLine as format ranges for QTextLayout::setFormats.
QList<QTextLayout::FormatRange> GCodeLineFormats(QStringView sLine);
