#include "engine/word_format.h"

#include "engine/controller_rules.h"
#include "util/numeric_text.h"

#include <charconv>
#include <cstdlib>

namespace {

constexpr int kSignificantDigits = 9;
constexpr int kExactThousandths = 1'000'000'000;

// The digits of |iValue| with a "-" for a negative value, padded to iMinDigits digits.
void AppendPaddedDigits(std::string& sText, long long iValue, int iMinDigits) {
    char aDigits[24];
    const char* pEnd = std::to_chars(aDigits, aDigits + sizeof aDigits, std::llabs(iValue)).ptr;
    const auto iCount = static_cast<int>(pEnd - aDigits);
    if (iValue < 0)
        sText += '-';
    if (iCount < iMinDigits)
        sText.append(static_cast<std::size_t>(iMinDigits - iCount), '0');
    sText.append(aDigits, static_cast<std::size_t>(iCount));
}

} // namespace

void AppendIntegerNumber(std::string& sText, int iValue, int iMinDigits) {
    AppendPaddedDigits(sText, iValue, iMinDigits);
}

void AppendDecimalPointNumber(std::string& sText, int iThousandths, bool bPointWhenWhole) {
    // Below 10^9 thousandths every digit is significant, so the General format rounds nothing
    // away: the digits are written straight from the integer, sparing the float formatting
    // that each coordinate word would otherwise cost.
    if (iThousandths > -kExactThousandths && iThousandths < kExactThousandths) {
        const int iMagnitude = std::abs(iThousandths);
        char aText[16];
        char* pEnd = aText;
        if (iThousandths < 0)
            *pEnd++ = '-';
        pEnd = std::to_chars(pEnd, aText + sizeof aText, iMagnitude / 1000).ptr;
        int iFraction = iMagnitude % 1000;
        if (iFraction != 0 || bPointWhenWhole)
            *pEnd++ = '.';
        if (iFraction != 0) {
            int iDecimals = 3;
            for (; iFraction % 10 == 0; iFraction /= 10)
                --iDecimals;
            for (int iAt = iDecimals - 1; iAt >= 0; --iAt, iFraction /= 10)
                pEnd[iAt] = static_cast<char>('0' + iFraction % 10);
            pEnd += iDecimals;
        }
        sText.append(aText, static_cast<std::size_t>(pEnd - aText));
        return;
    }
    const std::string sNumber =
        PadFloat(iThousandths / 1000.0, 0, true, EFloatFormat::General, kSignificantDigits, 0);
    sText += sNumber;
    if (bPointWhenWhole && sNumber.find('.') == std::string::npos)
        sText += '.';
}

void AppendFixedDigitNumber(std::string& sText, int iThousandths, int iDigits) {
    const std::size_t iStart = sText.size();
    AppendPaddedDigits(sText, iThousandths, iDigits);
    const std::size_t iLastKept = sText.find_last_not_of('0');
    // Zero keeps one digit.
    sText.resize(iLastKept == std::string::npos || iLastKept < iStart ? iStart + 1 : iLastKept + 1);
}

void AppendWordText(std::string& sText, char cLetter, int iValue, bool bCoordinate, int iMinDigits,
                    const SNCRules& cRules) {
    sText += cLetter;
    if (!bCoordinate)
        AppendIntegerNumber(sText, iValue, iMinDigits);
    else if (cRules.bFixedDigits)
        AppendFixedDigitNumber(sText, iValue, cRules.iNDigits);
    else
        AppendDecimalPointNumber(sText, iValue, cLetter != 'F');
    sText += ' ';
}
