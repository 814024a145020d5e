// How one word of an output line is written: the letter, the number in the rule set's format
// and one blank. Free of engine state, so each format is tested on its own. Each writer appends
// to the text it is given, so that a line is built in one string without temporaries.
#pragma once

#include <string>

struct SNCRules;

// The decimal integer, padded with "0" after any sign to iMinDigits: G01, T05, N10.
void AppendIntegerNumber(std::string& sText, int iValue, int iMinDigits);

// Thousandths as mm in general format with at most 9 significant digits; a whole number gets
// a point when bPointWhenWhole (coordinates, not feeds): X10., X12.5, F300.
void AppendDecimalPointNumber(std::string& sText, int iThousandths, bool bPointWhenWhole);

// The thousandths padded with zeros after any sign to iDigits digits, then trailing zeros
// dropped down to one digit: 125000 with 7 digits is 0125, 0 is 0.
void AppendFixedDigitNumber(std::string& sText, int iThousandths, int iDigits);

// Letter, number and one blank. A coordinate (thousandths) takes the rule set's number format.
void AppendWordText(std::string& sText, char cLetter, int iValue, bool bCoordinate, int iMinDigits,
                    const SNCRules& cRules);
