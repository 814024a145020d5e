#include "app/gcode_highlighting.h"

#include <QColor>

#include <array>
#include <optional>

namespace {

bool IsAsciiLetter(QChar c) {
    const char16_t cCode = c.unicode();
    return (cCode >= u'A' && cCode <= u'Z') || (cCode >= u'a' && cCode <= u'z');
}

bool IsAsciiDigit(QChar c) {
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

std::optional<EGCodeToken> WordToken(QChar cLetter) {
    switch (cLetter.toUpper().unicode()) {
    case u'G':
        return EGCodeToken::GCode;
    case u'M':
        return EGCodeToken::MCode;
    case u'X':
    case u'Y':
    case u'Z':
    case u'A':
    case u'B':
    case u'C':
    case u'I':
    case u'J':
    case u'K':
    case u'R':
        return EGCodeToken::AxisWord;
    case u'F':
    case u'S':
    case u'T':
    case u'D':
    case u'H':
        return EGCodeToken::ToolWord;
    case u'N':
    case u'O':
        return EGCodeToken::LineNumber;
    default:
        return std::nullopt;
    }
}

// Length of the signed number starting at iPos; 0 when there is none.
int NumberLength(QStringView sLine, int iPos) {
    const int iCount = static_cast<int>(sLine.size());
    int i = iPos;
    if (i < iCount && (sLine[i] == u'+' || sLine[i] == u'-'))
        ++i;
    bool bDigit = false;
    while (i < iCount && (IsAsciiDigit(sLine[i]) || sLine[i] == u'.')) {
        bDigit = bDigit || IsAsciiDigit(sLine[i]);
        ++i;
    }
    return bDigit ? i - iPos : 0;
}

QTextCharFormat ColouredFormat(QRgb iColour) {
    QTextCharFormat cFormat;
    cFormat.setForeground(QColor(iColour));
    return cFormat;
}

} // namespace

std::vector<SGCodeSpan> ScanGCodeLine(QStringView sLine) {
    std::vector<SGCodeSpan> cSpans;
    const int iCount = static_cast<int>(sLine.size());
    bool bAfterLetter = false;
    int i = 0;
    while (i < iCount) {
        const QChar c = sLine[i];
        if (c == u';') {
            cSpans.push_back({EGCodeToken::Comment, i, iCount - i});
            break;
        }
        if (c == u'(') {
            const int iClose = static_cast<int>(sLine.indexOf(u')', i + 1));
            const int iEnd = iClose < 0 ? iCount : iClose + 1;
            cSpans.push_back({EGCodeToken::Comment, i, iEnd - i});
            i = iEnd;
            bAfterLetter = false;
            continue;
        }
        if (!IsAsciiLetter(c)) {
            bAfterLetter = false;
            ++i;
            continue;
        }
        if (!bAfterLetter) {
            const std::optional<EGCodeToken> eToken = WordToken(c);
            const int iNumber = eToken ? NumberLength(sLine, i + 1) : 0;
            if (iNumber > 0) {
                cSpans.push_back({*eToken, i, 1 + iNumber});
                i += 1 + iNumber;
                continue;
            }
        }
        bAfterLetter = true;
        ++i;
    }
    return cSpans;
}

QTextCharFormat GCodeTokenFormat(EGCodeToken eToken) {
    // Dark enough to read on white; ordered as EGCodeToken.
    static const std::array<QTextCharFormat, 6> cFormats = {
        ColouredFormat(qRgb(0x00, 0x00, 0x9c)), // GCode: dark blue
        ColouredFormat(qRgb(0x8b, 0x00, 0x8b)), // MCode: dark magenta
        ColouredFormat(qRgb(0x00, 0x6b, 0x6b)), // AxisWord: dark teal
        ColouredFormat(qRgb(0xb3, 0x59, 0x00)), // ToolWord: dark orange
        ColouredFormat(qRgb(0x80, 0x80, 0x80)), // LineNumber: grey
        ColouredFormat(qRgb(0x00, 0x70, 0x00)), // Comment: dark green
    };
    return cFormats[static_cast<std::size_t>(eToken)];
}

QList<QTextLayout::FormatRange> GCodeLineFormats(QStringView sLine) {
    const std::vector<SGCodeSpan> cSpans = ScanGCodeLine(sLine);
    QList<QTextLayout::FormatRange> cRanges;
    cRanges.reserve(static_cast<qsizetype>(cSpans.size()));
    for (const SGCodeSpan& sSpan : cSpans)
        cRanges.append({sSpan.iStart, sSpan.iLength, GCodeTokenFormat(sSpan.eToken)});
    return cRanges;
}
