#include "util/numeric_text.h"

#include "util/platform.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string_view>
#include <system_error>

namespace {

// ---- Float formats ----

// The RTL rounds from an 18-digit expansion of the value, not from its exact binary value.
constexpr int kExpansionDigits = 18;
constexpr int kMaxExponentDigits = 4;
// A decimal limit that never binds: General and Exponent round to significant digits only.
constexpr int kAnyDecimals = 9999;

// The value 0.sDigits × 10^iExponent; no digits is zero.
struct SDecimal {
    bool bNegative = false;
    std::string sDigits; // without trailing zeros
    int iExponent = 0;
};

// |dValue| rounded half away from zero to at most iMaxDigits significant digits and at most
// iDecimals digits after the point. dValue is finite.
SDecimal ToDecimal(double dValue, int iMaxDigits, int iDecimals) {
    SDecimal sDecimal;
    if (dValue == 0)
        return sDecimal;
    char aText[40];
    std::snprintf(aText, sizeof aText, "%.*e", kExpansionDigits - 1, std::fabs(dValue));
    // aText reads "d.ddddddddddddddddde+x": the digits around the point, then the exponent.
    std::string sDigits = aText[0] + std::string(aText + 2, kExpansionDigits - 1);
    int iExponent = std::atoi(aText + kExpansionDigits + 2) + 1;

    const int iKeep = std::min(iMaxDigits, iExponent + iDecimals);
    if (iKeep < 0)
        return sDecimal;
    const bool bRoundUp = iKeep < kExpansionDigits && sDigits[iKeep] >= '5';
    sDigits.resize(iKeep);
    if (bRoundUp) {
        int i = iKeep - 1;
        for (; i >= 0 && sDigits[i] == '9'; --i)
            sDigits[i] = '0';
        if (i >= 0) {
            ++sDigits[i];
        } else {
            sDigits.insert(0, 1, '1');
            ++iExponent;
        }
    }
    sDigits.erase(sDigits.find_last_not_of('0') + 1);
    if (sDigits.empty())
        return sDecimal;
    sDecimal.bNegative = dValue < 0;
    sDecimal.sDigits = std::move(sDigits);
    sDecimal.iExponent = iExponent;
    return sDecimal;
}

std::string SignText(const SDecimal& sDecimal) {
    return sDecimal.bNegative ? "-" : "";
}

// "d" or "d.ddd" from the significant digits.
std::string MantissaText(const std::string& sDigits) {
    return sDigits.size() > 1 ? sDigits.substr(0, 1) + "." + sDigits.substr(1) : sDigits;
}

std::string ExponentText(int iExponent, int iMinDigits, bool bPlusSign) {
    std::string sValue = std::to_string(std::abs(iExponent));
    if (static_cast<int>(sValue.size()) < iMinDigits)
        sValue.insert(0, iMinDigits - sValue.size(), '0');
    return std::string("E") + (iExponent < 0 ? "-" : bPlusSign ? "+" : "") + sValue;
}

// The digits before the point, "0" when there are none.
std::string IntegerText(const SDecimal& sDecimal) {
    if (sDecimal.iExponent <= 0)
        return "0";
    std::string sInteger = sDecimal.sDigits.substr(0, sDecimal.iExponent);
    sInteger.resize(sDecimal.iExponent, '0');
    return sInteger;
}

std::string FormatGeneral(double dValue, int iPrecision, int iExponentDigits) {
    const SDecimal sDecimal = ToDecimal(dValue, iPrecision, kAnyDecimals);
    if (sDecimal.sDigits.empty())
        return "0";
    const int iExponent = sDecimal.iExponent;
    if (iExponent > iPrecision || iExponent < -3)
        return SignText(sDecimal) + MantissaText(sDecimal.sDigits) +
               ExponentText(iExponent - 1, iExponentDigits, false);
    if (iExponent <= 0)
        return SignText(sDecimal) + "0." + std::string(-iExponent, '0') + sDecimal.sDigits;
    const std::string sFraction = sDecimal.sDigits.size() > static_cast<std::size_t>(iExponent)
                                      ? "." + sDecimal.sDigits.substr(iExponent)
                                      : "";
    return SignText(sDecimal) + IntegerText(sDecimal) + sFraction;
}

std::string FormatExponent(double dValue, int iPrecision, int iExponentDigits) {
    const SDecimal sDecimal = ToDecimal(dValue, iPrecision, kAnyDecimals);
    std::string sDigits = sDecimal.sDigits;
    sDigits.resize(iPrecision, '0');
    const int iExponent = sDecimal.sDigits.empty() ? 0 : sDecimal.iExponent - 1;
    return SignText(sDecimal) + MantissaText(sDigits) +
           ExponentText(iExponent, iExponentDigits, true);
}

std::string FormatFixed(double dValue, int iPrecision, int iDecimals, bool bThousands) {
    const SDecimal sDecimal = ToDecimal(dValue, iPrecision, iDecimals);
    if (sDecimal.iExponent > iPrecision)
        return FormatGeneral(dValue, iPrecision, 0);
    std::string sInteger = IntegerText(sDecimal);
    if (bThousands)
        for (int i = static_cast<int>(sInteger.size()) - 3; i > 0; i -= 3)
            sInteger.insert(i, 1, ',');
    if (iDecimals == 0)
        return SignText(sDecimal) + sInteger;
    // The k-th decimal is the digit at index iExponent + k; zeros where there is none.
    std::string sFraction(iDecimals, '0');
    for (int k = 0; k < iDecimals; ++k) {
        const int iIndex = sDecimal.iExponent + k;
        if (iIndex >= 0 && iIndex < static_cast<int>(sDecimal.sDigits.size()))
            sFraction[k] = sDecimal.sDigits[iIndex];
    }
    return SignText(sDecimal) + sInteger + "." + sFraction;
}

std::string FloatText(double dValue, EFloatFormat eFormat, int iPrecision, int iDigits) {
    if (std::isnan(dValue))
        return "NAN";
    if (std::isinf(dValue))
        return dValue < 0 ? "-INF" : "INF";
    iPrecision = std::clamp(iPrecision, 1, kExpansionDigits);
    const int iExponentDigits = std::clamp(iDigits, 0, kMaxExponentDigits);
    const int iDecimals = std::clamp(iDigits, 0, kExpansionDigits);
    switch (eFormat) {
    case EFloatFormat::General:
        return FormatGeneral(dValue, iPrecision, iExponentDigits);
    case EFloatFormat::Exponent:
        return FormatExponent(dValue, iPrecision, iExponentDigits);
    case EFloatFormat::Fixed:
        return FormatFixed(dValue, iPrecision, iDecimals, false);
    case EFloatFormat::Number:
        return FormatFixed(dValue, iPrecision, iDecimals, true);
    }
    return {};
}

std::string PadText(std::string sText, int iWidth, bool bRightAlign, char cFill) {
    if (static_cast<int>(sText.size()) < iWidth)
        sText.insert(bRightAlign ? 0 : sText.size(), iWidth - sText.size(), cFill);
    return sText;
}

// Truncates toward zero, saturating at the int range (an endless duration must not overflow).
int TruncToInt(double dValue) {
    if (std::isnan(dValue))
        return 0;
    const double dWhole = std::trunc(dValue);
    if (dWhole <= static_cast<double>(INT_MIN))
        return INT_MIN;
    if (dWhole >= static_cast<double>(INT_MAX))
        return INT_MAX;
    return static_cast<int>(dWhole);
}

// ---- Conversion ----

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsSign(char c) {
    return c == '+' || c == '-';
}

std::string_view SkipLeadingBlanks(std::string_view sText) {
    const std::size_t iFirst = sText.find_first_not_of(' ');
    return iFirst == std::string_view::npos ? std::string_view() : sText.substr(iFirst);
}

// Moves iPos past a run of digits; answers how many there were.
int SkipDigits(std::string_view sText, std::size_t& iPos) {
    const std::size_t iStart = iPos;
    while (iPos < sText.size() && IsDigit(sText[iPos]))
        ++iPos;
    return static_cast<int>(iPos - iStart);
}

// The number syntax of the RTL's StrToFloat: a sign, digits with a point, an exponent.
bool IsFloatSyntax(std::string_view sText) {
    std::size_t iPos = 0;
    if (iPos < sText.size() && IsSign(sText[iPos]))
        ++iPos;
    int iDigits = SkipDigits(sText, iPos);
    if (iPos < sText.size() && sText[iPos] == '.') {
        ++iPos;
        iDigits += SkipDigits(sText, iPos);
    }
    if (iDigits == 0)
        return false;
    if (iPos < sText.size() && (sText[iPos] == 'e' || sText[iPos] == 'E')) {
        ++iPos;
        if (iPos < sText.size() && IsSign(sText[iPos]))
            ++iPos;
        if (SkipDigits(sText, iPos) == 0)
            return false;
    }
    return iPos == sText.size();
}

// std::from_chars reads a leading '-' but not a '+'.
std::string_view WithoutPlus(std::string_view sText) {
    return !sText.empty() && sText[0] == '+' ? sText.substr(1) : sText;
}

// ---- Format enforcement ----

// Keeps the characters fnKeep accepts (it sees each character and what was kept before it);
// each removed character before the caret moves the caret back one place.
template <typename FKeep>
std::string KeepCharacters(const std::string& sText, int& iCaret, FKeep fnKeep) {
    std::string sKept;
    const int iCaretBefore = iCaret;
    for (int i = 0; i < static_cast<int>(sText.size()); ++i) {
        if (fnKeep(sText[i], sKept))
            sKept += sText[i];
        else if (i < iCaretBefore)
            --iCaret;
    }
    return sKept;
}

// The index of the first integer digit: after a sign in the first place.
int IntegerStart(const std::string& sText) {
    return !sText.empty() && IsSign(sText[0]) ? 1 : 0;
}

// Keeps at most the first iLength characters.
void CutAfter(std::string& sText, int iLength) {
    if (static_cast<int>(sText.size()) > iLength)
        sText.resize(std::max(iLength, 0));
}

void ClampCaret(int& iCaret, const std::string& sText) {
    iCaret = std::clamp(iCaret, 0, static_cast<int>(sText.size()));
}

std::string DigitPattern(int iCount) {
    return std::string(std::max(iCount, 0), 'n');
}

// Puts the enforced text in place and announces a change.
bool ReplaceAndAnnounce(std::string& sText, std::string sEnforced, const std::string& sPattern,
                        bool bShowMessage, bool bBeep) {
    if (sEnforced == sText)
        return false;
    sText = std::move(sEnforced);
    if (bShowMessage)
        ShowPlainMessage("The following format was enforced : " + sPattern);
    else if (bBeep)
        Platform().Beep();
    return true;
}

} // namespace

std::string PadInt(int iValue, int iWidth, bool bRightAlign) {
    return PadIntWith(iValue, iWidth, bRightAlign, ' ');
}

std::string PadIntWith(int iValue, int iWidth, bool bRightAlign, char cFill) {
    return PadText(std::to_string(iValue), iWidth, bRightAlign, cFill);
}

std::string PadFloat(double dValue, int iWidth, bool bRightAlign, EFloatFormat eFormat,
                     int iPrecision, int iDigits) {
    return PadText(FloatText(dValue, eFormat, iPrecision, iDigits), iWidth, bRightAlign, ' ');
}

std::string FormatDuration(double dSeconds) {
    const int iHours = TruncToInt(dSeconds / 3600);
    const int iMinutes = TruncToInt(dSeconds / 60 - iHours * 60.0);
    const int iRest = TruncToInt(dSeconds + 0.5 - iHours * 3600.0 - iMinutes * 60.0);
    return PadInt(iHours, 3, true) + "h" + PadInt(iMinutes, 2, true) + "m" +
           PadInt(iRest, 2, true) + "s";
}

bool TryTextToDouble(const std::string& sText, double& dValue) {
    std::string_view sNumber = SkipLeadingBlanks(sText);
    sNumber = sNumber.substr(0, sNumber.find_last_not_of(' ') + 1);
    if (!IsFloatSyntax(sNumber))
        return false;
    sNumber = WithoutPlus(sNumber);
    double dRead = 0;
    const auto sResult = std::from_chars(sNumber.data(), sNumber.data() + sNumber.size(), dRead);
    if (sResult.ec != std::errc() || sResult.ptr != sNumber.data() + sNumber.size() ||
        !std::isfinite(dRead))
        return false;
    dValue = dRead;
    return true;
}

bool TryTextToInt(const std::string& sText, int& iValue) {
    const std::string_view sNumber = SkipLeadingBlanks(sText);
    std::size_t iPos = !sNumber.empty() && IsSign(sNumber[0]) ? 1 : 0;
    if (SkipDigits(sNumber, iPos) == 0 || iPos != sNumber.size())
        return false;
    const std::string_view sDigits = WithoutPlus(sNumber);
    int iRead = 0;
    const auto sResult = std::from_chars(sDigits.data(), sDigits.data() + sDigits.size(), iRead);
    if (sResult.ec != std::errc())
        return false;
    iValue = iRead;
    return true;
}

double TextToDouble(const std::string& sText, double dDefault, bool& bOk) {
    if (sText.empty())
        return 0;
    double dValue = 0;
    bOk = TryTextToDouble(sText, dValue);
    return bOk ? dValue : dDefault;
}

int TextToInt(const std::string& sText, int iDefault, bool& bOk) {
    if (sText.empty())
        return 0;
    int iValue = 0;
    bOk = TryTextToInt(sText, iValue);
    return bOk ? iValue : iDefault;
}

bool EnforceDigits(std::string& sText, int iDigits, bool bShowMessage, bool bBeep) {
    std::string sDigits;
    std::copy_if(sText.begin(), sText.end(), std::back_inserter(sDigits), IsDigit);
    CutAfter(sDigits, iDigits);
    return ReplaceAndAnnounce(sText, std::move(sDigits), DigitPattern(iDigits), bShowMessage,
                              bBeep);
}

bool EnforceSignedDecimal(std::string& sText, int iIntDigits, int iDecimals, int& iCaret,
                          bool bShowMessage, bool bBeep) {
    std::string sKept = KeepCharacters(sText, iCaret, [](char c, const std::string& sBefore) {
        return IsDigit(c) || c == '.' || (IsSign(c) && sBefore.empty());
    });
    const int iStart = IntegerStart(sKept);
    const std::size_t iLastPoint = sKept.rfind('.');
    int iPoint = iLastPoint == std::string::npos ? -1 : static_cast<int>(iLastPoint);
    const int iEnd = iPoint < 0 ? static_cast<int>(sKept.size()) : iPoint;
    const int iExcess = iEnd - iStart - std::max(iIntDigits, 0);
    if (iExcess > 0) {
        sKept.erase(iStart, iExcess);
        iCaret -= iExcess;
        if (iPoint >= 0)
            iPoint -= iExcess;
    }
    if (iPoint >= 0)
        CutAfter(sKept, iPoint + 1 + std::max(iDecimals, 0));
    ClampCaret(iCaret, sKept);
    return ReplaceAndAnnounce(sText, std::move(sKept),
                              "[+/-]" + DigitPattern(iIntDigits) + "." + DigitPattern(iDecimals),
                              bShowMessage, bBeep);
}

bool EnforceNumberFormat(std::string& sText, bool bSignAllowed, int iIntDigits, bool bPointAllowed,
                         int iDecimals, int& iCaret, bool bShowMessage, bool bBeep) {
    // Where the last point of the input stood in the kept text, and whether it was kept.
    int iPoint = -1;
    bool bPointKept = false;
    bool bPointMet = false;
    std::string sKept = KeepCharacters(sText, iCaret, [&](char c, const std::string& sBefore) {
        if (IsDigit(c))
            return true;
        if (IsSign(c))
            return bSignAllowed && sBefore.empty();
        if (c != '.')
            return false;
        iPoint = static_cast<int>(sBefore.size());
        bPointKept = bPointAllowed && !bPointMet;
        bPointMet = true;
        return bPointKept;
    });
    const int iStart = IntegerStart(sKept);
    const int iMaxInt = std::max(iIntDigits, 0);
    const int iEnd = iPoint < 0 ? static_cast<int>(sKept.size()) : std::max(iPoint, iStart);
    const int iExcess = iEnd - iStart - iMaxInt;
    if (iExcess > 0) {
        sKept.erase(iStart + iMaxInt, iExcess);
        if (iPoint >= 0)
            iPoint -= iExcess;
    }
    if (iPoint >= 0)
        CutAfter(sKept, iPoint + (bPointKept ? 1 : 0) + std::max(iDecimals, 0));
    ClampCaret(iCaret, sKept);
    const std::string sPattern = (bSignAllowed ? "[+/-]" : "") + DigitPattern(iIntDigits) +
                                 (bPointAllowed ? "." + DigitPattern(iDecimals) : "");
    return ReplaceAndAnnounce(sText, std::move(sKept), sPattern, bShowMessage, bBeep);
}

bool ValidateEdit(SEditBox& sBox, bool bSignAllowed, int iIntDigits, bool bPointAllowed,
                  int iDecimals, bool bShowMessage, bool bBeep) {
    const bool bChanged =
        sBox.bModified && EnforceNumberFormat(sBox.sText, bSignAllowed, iIntDigits, bPointAllowed,
                                              iDecimals, sBox.iCaret, bShowMessage, bBeep);
    sBox.bModified = false;
    return bChanged;
}
