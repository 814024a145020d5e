#include "engine/word_format.h"

#include "engine/controller_rules.h"
#include "engine/message_reporter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct SWordCase {
    int iType;
    char cLetter;
    int iValue;
    bool bCoordinate;
    int iMinDigits;
    const char* pExpected;
};

TEST(WordFormatTest, WritesEachKindInEachDialect) {
    const SWordCase aCases[] = {
        {kMeldas, 'G', 1, false, 2, "G01 "},
        {kMeldas, 'T', 5, false, 2, "T05 "},
        {kMeldas, 'M', 30, false, 2, "M30 "},
        {kMeldas, 'N', 10, false, 0, "N10 "},
        {kMeldas, 'S', 1000, false, 0, "S1000 "},
        {kMeldas, 'D', 123, false, 2, "D123 "},
        {kMeldas, 'X', 10000, true, 0, "X10. "},
        {kMeldas, 'X', 12500, true, 0, "X12.5 "},
        {kMeldas, 'X', -125, true, 0, "X-0.125 "},
        {kMeldas, 'X', 0, true, 0, "X0. "},
        {kMeldas, 'Y', 1, true, 0, "Y0.001 "},
        {kMeldas, 'Z', -2147483647, true, 0, "Z-2147483.65 "},
        {kMeldas, 'F', 300000, true, 0, "F300 "},
        {kMeldas, 'F', 300500, true, 0, "F300.5 "},
        {kMarkCentury, 'X', 125000, true, 0, "X0125 "},
        {kMarkCentury, 'X', -125000, true, 0, "X-0125 "},
        {kMarkCentury, 'F', 300000, true, 0, "F03 "},
        {kMarkCentury, 'X', 0, true, 0, "X0 "},
        {kMarkCentury, 'Y', 1, true, 0, "Y0000001 "},
        {kMarkCentury, 'Z', 12345678, true, 0, "Z12345678 "},
        {kMarkCentury, 'N', 7, false, 0, "N7 "},
    };
    TMessageReporter cReporter;
    SNCRules aRules[2];
    aRules[kMeldas].BuildRules(kMeldas, cReporter);
    aRules[kMarkCentury].BuildRules(kMarkCentury, cReporter);
    for (const SWordCase& sCase : aCases) {
        // After other text, which the word leaves as it was.
        for (const std::string sBefore : {"", "X0 "}) {
            std::string sText = sBefore;
            AppendWordText(sText, sCase.cLetter, sCase.iValue, sCase.bCoordinate, sCase.iMinDigits,
                           aRules[sCase.iType]);
            EXPECT_EQ(sText, sBefore + sCase.pExpected) << sCase.cLetter << sCase.iValue;
        }
    }
}

TEST(WordFormatTest, PadsNegativeNumbersAfterTheSign) {
    std::string sInteger;
    AppendIntegerNumber(sInteger, -5, 2);
    EXPECT_EQ(sInteger, "-05");
    std::string sFixed;
    AppendFixedDigitNumber(sFixed, -1000, 7);
    EXPECT_EQ(sFixed, "-0001");
}

} // namespace
