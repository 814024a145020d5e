// Numeric edit boxes: a line edit whose text follows a number format as the user types;
// characters that break it are removed at once, with a beep.
#pragma once

#include <functional>

class QLineEdit;

// Enforces (sign allowed, iIntDigits integer digits, point allowed, iDecimals decimals) on
// every edit the user makes in pEdit.
void AttachNumberFormat(QLineEdit* pEdit, bool bSignAllowed, int iIntDigits, bool bPointAllowed,
                        int iDecimals);
// As above, a sign allowed while fnSignAllowed says so at the time of the edit.
void AttachNumberFormat(QLineEdit* pEdit, std::function<bool()> fnSignAllowed, int iIntDigits,
                        bool bPointAllowed, int iDecimals);

// The number in a box; dDefault when the box is empty or holds no number.
double BoxValue(const QLineEdit* pEdit, double dDefault = 0);
