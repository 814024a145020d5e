#include "engine/nc_lexer.h"

#include "engine/message_reporter.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

constexpr int kNoWord = -1;
constexpr int kGWord = -2;
constexpr int kMWord = -3;

// What each upper-case character opens: a word slot, a G or M word, or nothing.
constexpr std::array<signed char, 256> MakeLetterSlots() {
    std::array<signed char, 256> aSlots{};
    aSlots.fill(kNoWord);
    for (int iSlot = kSlotN; iSlot <= kSlotO; ++iSlot)
        aSlots[static_cast<unsigned char>(kAddressLetters[iSlot])] =
            static_cast<signed char>(iSlot);
    aSlots['G'] = kGWord;
    aSlots['M'] = kMWord;
    return aSlots;
}
constexpr std::array<signed char, 256> kLetterSlots = MakeLetterSlots();

// Up to this many digits a word's value is exact in every form it may take, so a word that
// needs no mending can be read straight from its digits.
constexpr int kMaxPlainDigits = 9;

bool IsLower(char c) {
    return c >= 'a' && c <= 'z';
}

char ToUpper(char c) {
    return IsLower(c) ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsSign(char c) {
    return c == '+' || c == '-';
}

// Values out of the 32-bit range are held at its ends, symmetric so that negating stays inside.
std::int32_t Saturate(double dValue) {
    constexpr double dMax = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(dValue, -dMax, dMax));
}

// The same for a value summed as an integer, without the trip through a double.
std::int32_t Saturate(std::int64_t iValue) {
    constexpr std::int64_t iMax = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(iValue, -iMax, iMax));
}

double PowerOfTen(int iExponent) {
    double dPower = 1;
    for (int i = 0; i < iExponent; ++i)
        dPower *= 10;
    return dPower;
}

// A word of a million stray characters gets a million messages; quoting it whole in each would
// cost the square of its length, so a message quotes its start only.
constexpr std::size_t kMaxQuoted = 64;

// The word as it stands while characters are taken out of it: those kept so far, then the rest
// from the one under examination.
std::string QuotedWord(std::string_view sKept, std::string_view sRest) {
    std::string sText(sKept.substr(0, kMaxQuoted));
    sText += sRest.substr(0, kMaxQuoted - sText.size());
    if (sKept.size() + sRest.size() > kMaxQuoted)
        sText += "...";
    return sText;
}

// Takes every character from iFrom on that fnRemove picks out of sText in one pass, however
// many there are; fnReport hears of each with the word as it stood before that one went.
template <class FRemove, class FReport>
void RemoveEach(std::string& sText, std::size_t iFrom, FRemove fnRemove, FReport fnReport) {
    if (iFrom >= sText.size())
        return;
    // Most words have nothing to remove; they are only looked at.
    const auto pFirst =
        std::find_if(sText.begin() + static_cast<std::ptrdiff_t>(iFrom), sText.end(), fnRemove);
    std::size_t iKept = static_cast<std::size_t>(pFirst - sText.begin());
    for (std::size_t i = iKept; i < sText.size(); ++i) {
        const char c = sText[i];
        if (fnRemove(c))
            fnReport(c, std::string_view(sText.data(), iKept), std::string_view(sText).substr(i));
        else
            sText[iKept++] = c;
    }
    sText.resize(iKept);
}

} // namespace

TNCLexer::TNCLexer(const SNCRules& cInputRules, int iBlankValue, TMessageReporter& cReporter)
    : cRules(cInputRules), iBlankValue(iBlankValue), cReporter(cReporter),
      iGLimit(std::clamp(cInputRules.iMaxGPerLine, 1, kNGSlots)),
      iMLimit(std::clamp(cInputRules.iMaxMPerLine, 1, kNMSlots)) {
    // Later settings win: the comment start over the end of block over a blank over a letter.
    // A zero byte is an ordinary character; a zero setting means the rule set has none.
    aClasses.fill(EChar::Text);
    for (int c = 0; c < 256; ++c)
        if (kLetterSlots[static_cast<unsigned char>(ToUpper(static_cast<char>(c)))] != kNoWord)
            aClasses[static_cast<std::size_t>(c)] = EChar::Letter;
    aClasses[' '] = EChar::Blank;
    aClasses['\t'] = EChar::Blank;
    if (cRules.cEndOfBlock != 0)
        aClasses[static_cast<unsigned char>(cRules.cEndOfBlock)] = EChar::EndOfBlock;
    if (cRules.cCommentStart != 0)
        aClasses[static_cast<unsigned char>(cRules.cCommentStart)] = EChar::CommentStart;
    ResetSlots();
}

void TNCLexer::ResetSlots() {
    for (std::uint32_t iLeft = iChangedSlots; iLeft != 0; iLeft &= iLeft - 1) {
        const int iSlot = std::countr_zero(iLeft);
        std::string& sText = cSlots[iSlot].sText;
        sText.resize(1);
        sText[0] = kAddressLetters[iSlot];
        cSlots[iSlot].iValue = iBlankValue;
    }
    iChangedSlots = 0;
    iGWords = 0;
    iMWords = 0;
}

// ---- Character scan ----

void TNCLexer::ScanLine(std::string_view sLine, int iLine, int& iErrorCount) {
    ResetSlots();
    int iCurrent = kNoWord;
    const char* pEnd = sLine.data() + sLine.size();
    for (const char* p = sLine.data(); p != pEnd;) {
        if (iCurrent == kSlotComment) {
            // A rule set without a comment end runs the comment to the end of the line.
            const char* pStop =
                cRules.cCommentEnd != 0 ? std::find(p, pEnd, cRules.cCommentEnd) : pEnd;
            cSlots[kSlotComment].sText.append(p, static_cast<std::size_t>(pStop - p));
            if (pStop != pEnd)
                iCurrent = kNoWord;
            p = pStop == pEnd ? pEnd : pStop + 1;
            continue;
        }
        const char c = *p;
        switch (ClassOf(c)) {
        case EChar::CommentStart:
            iCurrent = kSlotComment;
            iChangedSlots |= 1u << kSlotComment;
            ++p;
            break;
        case EChar::EndOfBlock:
            iCurrent = kNoWord;
            ++p;
            break;
        case EChar::Blank:
            // A word may hold blanks: "X 12.5" reads as "X12.5".
            ++p;
            break;
        case EChar::Letter:
            // Its characters mostly follow at once; taking them here spares a turn per word.
            iCurrent = StartWord(c, iLine, iErrorCount);
            p = TakeWordText(iCurrent, p + 1, pEnd);
            break;
        case EChar::Text:
            if (iCurrent == kNoWord) {
                cReporter.Error(iLine, std::string("Cannot interpret character :") + c);
                ++iErrorCount;
                ++p;
                break;
            }
            p = TakeWordText(iCurrent, p, pEnd);
            break;
        }
    }
}

const char* TNCLexer::TakeWordText(int iSlot, const char* p, const char* pEnd) {
    // Digits, signs, periods and strays alike; the word parsers weed out the illegal.
    const char* pStop = std::find_if(p, pEnd, [&](char c) { return ClassOf(c) != EChar::Text; });
    if (pStop != p)
        cSlots[iSlot].sText.append(p, static_cast<std::size_t>(pStop - p));
    return std::find_if(pStop, pEnd, [&](char c) { return ClassOf(c) != EChar::Blank; });
}

int TNCLexer::StartWord(char cLetter, int iLine, int& iErrorCount) {
    if (IsLower(cLetter))
        cReporter.Error(
            iLine, std::string("Illegal lowercase character interpreted as uppercase :") + cLetter);
    const char cUpper = ToUpper(cLetter);
    int iSlot = kLetterSlots[static_cast<unsigned char>(cUpper)];
    if (iSlot == kGWord)
        iSlot = NextCodeSlot(iGWords, iGLimit, 0, "Allowable number of G-codes per line exceeded",
                             iLine);
    else if (iSlot == kMWord)
        iSlot = NextCodeSlot(iMWords, iMLimit, kNGSlots,
                             "Allowable number of M-codes per line exceeded", iLine);
    // The last occurrence of a letter wins.
    iChangedSlots |= 1u << iSlot;
    std::string& sText = cSlots[iSlot].sText;
    if (sText.size() > 1) {
        cReporter.Error(iLine,
                        std::string("Multiple ") + cUpper + "-codes. " + sText + " ignored.");
        sText.resize(1);
        ++iErrorCount;
    }
    return iSlot;
}

// Counts one more G (or M) word; past the limit the last slot is used again.
int TNCLexer::NextCodeSlot(int& iCount, int iLimit, int iFirst, const char* pTooMany, int iLine) {
    if (++iCount > iLimit) {
        cReporter.Error(iLine, pTooMany);
        iCount = iLimit;
    }
    return kCodeSlotOrder[iFirst + iCount - 1];
}

std::string_view TNCLexer::Comment() const {
    return std::string_view(cSlots[kSlotComment].sText).substr(1);
}

// ---- Word parsers ----

void TNCLexer::CheckCodeText(int iSlot, int iLine, int& iErrorCount) {
    constexpr std::size_t iCodeLength = 3;
    iChangedSlots |= 1u << iSlot;
    std::string& sText = cSlots[iSlot].sText;
    if (sText.empty())
        return;
    if (sText.size() > iCodeLength) {
        cReporter.Error(iLine, sText.substr(0, 1) + "-code too long: " + sText +
                                   "   Extra characters ignored.");
        sText.resize(iCodeLength);
        ++iErrorCount;
    } else if (sText.size() < iCodeLength) {
        sText.insert(1, 1, '0');
    }
}

void TNCLexer::RemoveIllegal(std::string& sText, bool bSigns, bool bPeriods, int iLine,
                             int& iErrorCount) {
    RemoveEach(
        sText, 1,
        [&](char c) { return !IsDigit(c) && !(bSigns && IsSign(c)) && !(bPeriods && c == '.'); },
        [&](char c, std::string_view sKept, std::string_view sRest) {
            // Appended piece by piece: GCC's link-time overflow check misreads the chain of +.
            std::string sText = "Illegal character ";
            sText += c;
            sText += " in ";
            sText += QuotedWord(sKept, sRest);
            sText += " ignored.";
            cReporter.Error(iLine, sText);
            ++iErrorCount;
        });
}

void TNCLexer::ReportIncomplete(NCCodeStruct& sWord, int iLine, int& iErrorCount) {
    cReporter.Error(iLine, sWord.sText + " has an incomplete number. Taken to be blank.");
    sWord.iValue = iBlankValue;
    ++iErrorCount;
}

void TNCLexer::ParseOpenedIntegerWord(int iSlot, int iMaxDigits, int iLine, int& iErrorCount) {
    NCCodeStruct& sWord = cSlots[iSlot];
    const std::string& sText = sWord.sText;
    sWord.iValue = iBlankValue;
    if (sText.size() <= 1)
        return;
    // Most words are digits alone within their limit: nothing to mend.
    const bool bPlain = static_cast<int>(sText.size()) - 1 <= iMaxDigits &&
                        std::all_of(sText.begin() + 1, sText.end(), IsDigit);
    if (!bPlain && !MendIntegerWord(sWord, iMaxDigits, iLine, iErrorCount))
        return;
    std::int64_t iValue = 0; // ten digits may pass the 32-bit range
    for (std::size_t i = 1; i < sText.size(); ++i)
        iValue = iValue * 10 + (sText[i] - '0');
    sWord.iValue = Saturate(iValue);
}

bool TNCLexer::MendIntegerWord(NCCodeStruct& sWord, int iMaxDigits, int iLine, int& iErrorCount) {
    std::string& sText = sWord.sText;
    RemoveIllegal(sText, false, false, iLine, iErrorCount);
    if (static_cast<int>(sText.size()) - 1 > iMaxDigits) {
        cReporter.Error(iLine, sText + "  has more than " + std::to_string(iMaxDigits) +
                                   " digits.  Extra digits ignored.");
        sText.resize(1 + iMaxDigits);
        ++iErrorCount;
    }
    if (sText.size() == 1) {
        ReportIncomplete(sWord, iLine, iErrorCount);
        return false;
    }
    return true;
}

// Only a sign directly after the letter stands; each other one is reported and removed.
void TNCLexer::RemoveMisplacedSigns(std::string& sText, char cSign, const char* pMessage,
                                    int iLine) {
    RemoveEach(
        sText, 2, [cSign](char c) { return c == cSign; },
        [&](char, std::string_view sKept, std::string_view sRest) {
            cReporter.Error(iLine, pMessage + QuotedWord(sKept, sRest));
        });
}

void TNCLexer::RemoveRepeatedPeriods(std::string& sText, int iLine) {
    const std::size_t iFirst = sText.find('.');
    if (iFirst == std::string::npos)
        return;
    RemoveEach(
        sText, iFirst + 1, [](char c) { return c == '.'; },
        [&](char, std::string_view, std::string_view) {
            cReporter.Error(iLine, "Repeated period ignored");
        });
}

bool TNCLexer::ReadPlainDecimal(std::string_view sText, bool bSignsAllowed, bool bThousandths,
                                std::int32_t& iValue) const {
    const int iTotal = cRules.iNDigits;
    const int iDecimals = cRules.iNDecimals;
    // Besides its digits a word holds its letter, a sign and a point at most.
    const auto iMaxSize = static_cast<std::size_t>(iTotal) + 3;
    if (iTotal > kMaxPlainDigits || iDecimals > iTotal || sText.size() > iMaxSize)
        return false;
    const bool bNegative = sText[1] == '-';
    const std::size_t iFirst = bSignsAllowed && IsSign(sText[1]) ? 2 : 1;
    std::int64_t iDigits = 0;
    std::size_t iPeriod = 0; // none
    for (std::size_t i = iFirst; i < sText.size(); ++i) {
        const char c = sText[i];
        if (IsDigit(c))
            iDigits = iDigits * 10 + (c - '0');
        else if (c == '.' && iPeriod == 0 && cRules.bDecimalPoint)
            iPeriod = i;
        else
            return false;
    }
    const bool bPeriod = iPeriod != 0;
    const auto iBefore = static_cast<int>((bPeriod ? iPeriod : sText.size()) - iFirst);
    const int iAfter = bPeriod ? static_cast<int>(sText.size() - iPeriod - 1) : 0;
    if (iBefore + iAfter == 0)
        return false;
    if (bPeriod ? iAfter > iDecimals || iBefore > iTotal - iDecimals : iBefore > iTotal)
        return false;
    // The same scalings as DecimalValue's, here on exact integers.
    std::int64_t iNumber = bNegative ? -iDigits : iDigits;
    if (bPeriod)
        iNumber *= static_cast<std::int64_t>(PowerOfTen(iDecimals - iAfter));
    else if (cRules.bFixedDigits)
        iNumber *= static_cast<std::int64_t>(PowerOfTen(iTotal - iBefore));
    else if (!bThousandths)
        iNumber *= static_cast<std::int64_t>(PowerOfTen(iDecimals));
    iValue = Saturate(iNumber);
    return true;
}

void TNCLexer::ParseOpenedDecimalWord(int iSlot, bool bSignsAllowed, bool bThousandths, int iLine,
                                      int& iErrorCount) {
    NCCodeStruct& sWord = cSlots[iSlot];
    sWord.iValue = iBlankValue;
    if (sWord.sText.size() > 1 &&
        !ReadPlainDecimal(sWord.sText, bSignsAllowed, bThousandths, sWord.iValue))
        MendDecimalWord(sWord, bSignsAllowed, bThousandths, iLine, iErrorCount);
}

void TNCLexer::MendDecimalWord(NCCodeStruct& sWord, bool bSignsAllowed, bool bThousandths,
                               int iLine, int& iErrorCount) {
    std::string& sText = sWord.sText;
    RemoveIllegal(sText, bSignsAllowed, cRules.bDecimalPoint, iLine, iErrorCount);
    RemoveMisplacedSigns(sText, '+', "Plus sign in illegal position ignored:", iLine);
    RemoveMisplacedSigns(sText, '-', "Minus sign in illegal position ignored:", iLine);
    RemoveRepeatedPeriods(sText, iLine);

    const bool bSign = sText.size() > 1 && IsSign(sText[1]);
    const std::size_t iPeriod = sText.find('.');
    const bool bPeriod = iPeriod != std::string::npos;
    const int iNonDigits = 1 + bSign + bPeriod;
    const int iTotal = cRules.iNDigits;
    const int iDecimals = cRules.iNDecimals;
    if (bPeriod) {
        const int iAfter = static_cast<int>(sText.size() - iPeriod - 1);
        const int iBefore = static_cast<int>(iPeriod) - 1 - bSign;
        if (iAfter > iDecimals) {
            cReporter.Error(iLine, sText + "  has more than " + std::to_string(iDecimals) +
                                       " digits after decimal.  Extra digits ignored.");
            sText.resize(iPeriod + 1 + iDecimals);
            ++iErrorCount;
        } else if (iBefore > iTotal - iDecimals) {
            // Reported, not cut: the digits before the point are the size of the value.
            cReporter.Error(iLine, sText + "  has more than " + std::to_string(iTotal - iDecimals) +
                                       " digits before decimal.");
            ++iErrorCount;
        }
    } else if (static_cast<int>(sText.size()) > iNonDigits + iTotal) {
        cReporter.Error(iLine, sText + "  has more than " + std::to_string(iTotal) +
                                   " digits.  Extra digits ignored.");
        sText.resize(iNonDigits + iTotal);
        ++iErrorCount;
    }
    if (static_cast<int>(sText.size()) == iNonDigits) {
        ReportIncomplete(sWord, iLine, iErrorCount);
        return;
    }
    sWord.iValue = DecimalValue(sText, bSign, bPeriod, bThousandths);
}

// The value of a mended decimal word in thousandths (with the rule set's decimals).
std::int32_t TNCLexer::DecimalValue(const std::string& sText, bool bSign, bool bPeriod,
                                    bool bThousandths) const {
    const char* pDigits = sText.data() + 1 + bSign;
    const char* pEnd = sText.data() + sText.size();
    const double dSign = bSign && sText[1] == '-' ? -1 : 1;
    const double dScale = PowerOfTen(cRules.iNDecimals);
    double dNumber = 0;
    if (bPeriod) {
        std::from_chars(pDigits, pEnd, dNumber);
        return Saturate(std::floor(dSign * dNumber * dScale + 0.5));
    }
    for (const char* p = pDigits; p != pEnd; ++p)
        dNumber = dNumber * 10 + (*p - '0');
    dNumber *= dSign;
    if (cRules.bFixedDigits) // left-aligned in a field of iNDigits digits
        return Saturate(dNumber * PowerOfTen(cRules.iNDigits - static_cast<int>(pEnd - pDigits)));
    return Saturate(bThousandths ? dNumber : dNumber * dScale);
}

void TNCLexer::NegateZK() {
    if (cRules.bZPositive)
        return;
    for (const int iSlot : {kSlotZ, kSlotK})
        if (cSlots[iSlot].iValue != iBlankValue)
            cSlots[iSlot].iValue = -cSlots[iSlot].iValue;
}
