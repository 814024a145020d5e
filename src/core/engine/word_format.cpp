#include "engine/word_format.h"

#include "engine/controller_rules.h"
#include "util/numeric_text.h"

#include <charconv>
#include <cstdlib>

namespace {

constexpr int kSignificantDigits = 9;
constexpr int kExactThousandths = 1'000'000'000;

// The digits of |iValue| with a "-" for a negative value, padded to iMinDigits digits.
std::string PaddedDigits(long long iValue, int iMinDigits) {
    std::string sDigits = std::to_string(std::llabs(iValue));
    if (static_cast<int>(sDigits.size()) < iMinDigits)
        sDigits.insert(0, static_cast<std::size_t>(iMinDigits) - sDigits.size(), '0');
    return iValue < 0 ? "-" + sDigits : sDigits;
}

} // namespace

std::string FormatIntegerNumber(int iValue, int iMinDigits) {
    return PaddedDigits(iValue, iMinDigits);
}

std::string FormatDecimalPointNumber(int iThousandths, bool bPointWhenWhole) {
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
        return std::string(aText, pEnd);
    }
    std::string sText =
        PadFloat(iThousandths / 1000.0, 0, true, EFloatFormat::General, kSignificantDigits, 0);
    if (bPointWhenWhole && sText.find('.') == std::string::npos)
        sText += '.';
    return sText;
}

std::string FormatFixedDigitNumber(int iThousandths, int iDigits) {
    std::string sText = PaddedDigits(iThousandths, iDigits);
    const std::size_t iLastKept = sText.find_last_not_of('0');
    // Zero keeps one digit.
    sText.resize(iLastKept == std::string::npos ? 1 : iLastKept + 1);
    return sText;
}

std::string FormatWord(char cLetter, int iValue, bool bCoordinate, int iMinDigits,
                       const SNCRules& cRules) {
    std::string sWord(1, cLetter);
    if (!bCoordinate)
        sWord += FormatIntegerNumber(iValue, iMinDigits);
    else if (cRules.bFixedDigits)
        sWord += FormatFixedDigitNumber(iValue, cRules.iNDigits);
    else
        sWord += FormatDecimalPointNumber(iValue, cLetter != 'F');
    sWord += ' ';
    return sWord;
}
