// Numbers as text: padded columns for reports, a duration format, text-to-number with a
// fallback, and the format rules that numeric edit boxes enforce while the user types. The
// point is always the decimal separator, whatever the locale.
#pragma once

#include <string>

// ---- Formatting ----

// The RTL's float formats. Precision counts significant digits (1 to 18); Digits is the number
// of decimals for Fixed and Number (0 to 18) and the minimum number of exponent digits for
// General and Exponent (0 to 4). Values outside those ranges are brought into them.
//   General:  shortest text, trailing zeros dropped; scientific ("1.5E20", "1E-5") when the
//             integer part has more than Precision digits or the value is below 0.0001.
//   Exponent: "-d.ddddE+dd" with Precision digits in all.
//   Fixed:    "-ddd.dd"; as General when the integer part has more than Precision digits.
//   Number:   Fixed with ',' between thousands: "-1,234,567.89".
// Rounding goes half away from zero; a value that rounds to zero shows no minus sign. Single-
// precision values widen to double exactly and so format as the RTL formats them.
enum class EFloatFormat { General, Exponent, Fixed, Number };

// The decimal digits of iValue, padded with blanks to iWidth in front (right align) or behind;
// a longer text is left as it is.
std::string PadInt(int iValue, int iWidth, bool bRightAlign);
std::string PadIntWith(int iValue, int iWidth, bool bRightAlign, char cFill);
// dValue in eFormat, padded with blanks as PadInt.
std::string PadFloat(double dValue, int iWidth, bool bRightAlign, EFloatFormat eFormat,
                     int iPrecision, int iDigits);

// Hours, minutes and seconds in fixed columns: 3903 gives "  1h 5m 3s". The seconds are rounded
// after the minutes are truncated, so 59.6 gives "  0h 0m60s".
std::string FormatDuration(double dSeconds);

// ---- Conversion ----

// The whole text must be a number: blanks around it, an optional sign, digits with an optional
// point, an optional exponent ("1.5e-3"). False, and the value untouched, when it is not one or
// lies beyond double's range.
bool TryTextToDouble(const std::string& sText, double& dValue);
// Leading blanks, an optional sign and decimal digits within the int range.
bool TryTextToInt(const std::string& sText, int& iValue);

// An empty text gives 0 and leaves bOk as it was; a number gives its value and sets bOk; any
// other text gives the default and clears bOk. A single-precision default widens exactly.
double TextToDouble(const std::string& sText, double dDefault, bool& bOk);
int TextToInt(const std::string& sText, int iDefault, bool& bOk);

// ---- Format enforcement ----
//
// Each rule changes sText in place and answers whether it changed. A change is announced with
// a plain box "The following format was enforced : " and the rule's pattern when bShowMessage
// is set, else with the platform's beep when bBeep is set.
//
// The caret is a 0-based character offset into the text (as a line edit's cursor position);
// it follows the removals as described and always ends within [0, text length].

// Digits only, at most iDigits of them. Pattern: iDigits times "n".
bool EnforceDigits(std::string& sText, int iDigits, bool bShowMessage, bool bBeep);

// Digits, a sign in the first place and points. The integer part (after the sign, up to the
// last point) keeps its last iIntDigits characters; iDecimals characters stay after the last
// point. Each removed character before the caret moves it back one place; cutting the integer
// part moves it back by the number cut. Pattern: "[+/-]nnnn.nnn".
bool EnforceSignedDecimal(std::string& sText, int iIntDigits, int iDecimals, int& iCaret,
                          bool bShowMessage, bool bBeep);

// Digits, a sign in the first place when bSignAllowed, the first point when bPointAllowed. The
// decimal point is where the last point of the input stood, kept or not (a removed point counts
// as standing just before its place), so in a box without a point a typed point drops the digits
// typed after it. The integer part keeps its first iIntDigits characters, without moving the
// caret; iDecimals characters stay after the decimal point. Each removed character before the
// caret moves it back one place. Pattern: "[+/-]" when signed, iIntDigits times "n", and with a
// point "." and iDecimals times "n".
bool EnforceNumberFormat(std::string& sText, bool bSignAllowed, int iIntDigits, bool bPointAllowed,
                         int iDecimals, int& iCaret, bool bShowMessage, bool bBeep);

// What the format rule of a numeric edit box needs of the box.
struct SEditBox {
    std::string sText;
    int iCaret = 0;
    bool bModified = false; // the user changed the text since the last check
};

// A modified box's text goes through EnforceNumberFormat with its caret; the box is unmodified
// afterwards in any case. Answers whether the text changed.
bool ValidateEdit(SEditBox& sBox, bool bSignAllowed, int iIntDigits, bool bPointAllowed,
                  int iDecimals, bool bShowMessage, bool bBeep);
