#include "util/numeric_text.h"

#include "fake_platform.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(PadIntTest, PadsShortTextsOnly) {
    EXPECT_EQ(PadInt(7, 3, true), "  7");
    EXPECT_EQ(PadInt(12345, 3, true), "12345");
    EXPECT_EQ(PadInt(-42, 5, false), "-42  ");
    EXPECT_EQ(PadIntWith(5, 3, true, '0'), "005");
    EXPECT_EQ(PadIntWith(-5, 4, false, '*'), "-5**");
}

struct SFloatCase {
    double dValue;
    EFloatFormat eFormat;
    int iPrecision;
    int iDigits;
    const char* pExpected;
};

TEST(PadFloatTest, FormatsAsTheRtl) {
    using enum EFloatFormat;
    const SFloatCase aCases[] = {
        {1234567890.123456789, General, 15, 0, "1234567890.12346"},
        {1234567890123456.123, General, 15, 0, "1.23456789012346E15"},
        {1e100, General, 15, 0, "1E100"},
        {1e20, General, 15, 3, "1E020"},
        {0.0001, General, 15, 0, "0.0001"},
        {0.00001, General, 15, 0, "1E-5"},
        {0.125, General, 2, 0, "0.13"}, // an exact tie rounds away from zero
        {-2.5, General, 15, 0, "-2.5"},
        {0, General, 15, 0, "0"},
        {123.456, Exponent, 6, 0, "1.23456E+2"},
        {0.00123, Exponent, 3, 0, "1.23E-3"},
        {1234.5, Exponent, 4, 2, "1.235E+03"},
        {-1, Exponent, 3, 0, "-1.00E+0"},
        {0, Exponent, 3, 2, "0.00E+00"},
        {2345.6, Fixed, 15, 2, "2345.60"},
        {2.5, Fixed, 15, 0, "3"},
        {0.006, Fixed, 15, 2, "0.01"},
        {-0.004, Fixed, 15, 2, "0.00"},
        {99.996, Fixed, 15, 2, "100.00"},
        {3.14159, Fixed, 3, 5, "3.14000"}, // precision limits the significant digits
        {1e20, Fixed, 15, 2, "1E20"},
        {1234567.891, Number, 15, 2, "1,234,567.89"},
        {-1234, Number, 15, 0, "-1,234"},
        {999.5, Number, 15, 0, "1,000"},
        {12.3, Number, 15, 1, "12.3"},
        {kInf, Fixed, 15, 2, "INF"},
        {-kInf, General, 15, 0, "-INF"},
        {std::nan(""), Number, 15, 2, "NAN"},
    };
    for (const SFloatCase& sCase : aCases) {
        SCOPED_TRACE(sCase.pExpected);
        EXPECT_EQ(PadFloat(sCase.dValue, 0, true, sCase.eFormat, sCase.iPrecision, sCase.iDigits),
                  sCase.pExpected);
    }
}

TEST(PadFloatTest, PadsAndFormatsSinglePrecisionExactly) {
    EXPECT_EQ(PadFloat(1.5, 8, true, EFloatFormat::Fixed, 15, 3), "   1.500");
    EXPECT_EQ(PadFloat(1.5, 8, false, EFloatFormat::Fixed, 15, 3), "1.500   ");
    EXPECT_EQ(PadFloat(0.1f, 0, true, EFloatFormat::General, 7, 0), "0.1");
    EXPECT_EQ(PadFloat(0.1f, 0, true, EFloatFormat::General, 15, 0), "0.100000001490116");
}

TEST(FormatDurationTest, TruncatesThenRoundsTheSeconds) {
    EXPECT_EQ(FormatDuration(59.6), "  0h 0m60s");
    EXPECT_EQ(FormatDuration(3903), "  1h 5m 3s");
    EXPECT_EQ(FormatDuration(3599.4), "  0h59m59s");
    EXPECT_EQ(FormatDuration(36000), " 10h 0m 0s");
    // An endless time (a zero feed) saturates instead of overflowing.
    EXPECT_EQ(FormatDuration(kInf).substr(0, 11), "2147483647h");
}

TEST(TextToDoubleTest, ConvertsWholeTextsOrFallsBack) {
    struct SCase {
        const char* pText;
        double dExpected;
        bool bOk;
    };
    const SCase aCases[] = {
        {"1.5", 1.5, true},  {" -2.25 ", -2.25, true}, {"+3", 3, true},         {".5", 0.5, true},
        {"5.", 5, true},     {"1e3", 1000, true},      {"1.5E-2", 0.015, true}, {"1,5", 9, false},
        {"12x", 9, false},   {".", 9, false},          {"1e", 9, false},        {" ", 9, false},
        {"1e400", 9, false}, {"--1", 9, false},        {"1 2", 9, false},
    };
    for (const SCase& sCase : aCases) {
        SCOPED_TRACE(sCase.pText);
        bool bOk = !sCase.bOk;
        EXPECT_EQ(TextToDouble(sCase.pText, 9, bOk), sCase.dExpected);
        EXPECT_EQ(bOk, sCase.bOk);
    }
    for (bool bOkBefore : {true, false}) {
        bool bOk = bOkBefore;
        EXPECT_EQ(TextToDouble("", 9, bOk), 0);
        EXPECT_EQ(bOk, bOkBefore);
    }
    bool bOk = true;
    EXPECT_EQ(TextToDouble("x", 0.5f, bOk), 0.5);
}

TEST(TextToIntTest, ConvertsDecimalIntegersOrFallsBack) {
    struct SCase {
        const char* pText;
        int iExpected;
        bool bOk;
    };
    const SCase aCases[] = {
        {"42", 42, true},         {" -7", -7, true},
        {"+8", 8, true},          {"12x", 5, false},
        {"7 ", 5, false},         {"1.0", 5, false},
        {"-", 5, false},          {"+-5", 5, false},
        {"2147483648", 5, false}, {"-2147483648", -2147483647 - 1, true},
    };
    for (const SCase& sCase : aCases) {
        SCOPED_TRACE(sCase.pText);
        bool bOk = !sCase.bOk;
        EXPECT_EQ(TextToInt(sCase.pText, 5, bOk), sCase.iExpected);
        EXPECT_EQ(bOk, sCase.bOk);
    }
    for (bool bOkBefore : {true, false}) {
        bool bOk = bOkBefore;
        EXPECT_EQ(TextToInt("", 5, bOk), 0);
        EXPECT_EQ(bOk, bOkBefore);
    }
}

TEST(EnforceDigitsTest, KeepsTheFirstDigits) {
    struct SCase {
        const char* pText;
        int iDigits;
        const char* pExpected;
    };
    const SCase aCases[] = {
        {"12a34", 3, "123"}, {"-1.5", 4, "15"}, {"123", 3, "123"}, {"", 2, ""}, {"abc", 2, ""},
    };
    for (const SCase& sCase : aCases) {
        SCOPED_TRACE(sCase.pText);
        std::string sText = sCase.pText;
        EXPECT_EQ(EnforceDigits(sText, sCase.iDigits, false, false),
                  std::string(sCase.pText) != sCase.pExpected);
        EXPECT_EQ(sText, sCase.pExpected);
    }
}

struct SEnforceCase {
    bool bSign;
    int iIntDigits;
    bool bPoint;
    int iDecimals;
    const char* pText;
    int iCaret;
    const char* pExpected;
    int iExpectedCaret;
};

void ExpectEnforced(const SEnforceCase& sCase, bool bSignedDecimal) {
    SCOPED_TRACE(std::string(sCase.pText) + " caret " + std::to_string(sCase.iCaret));
    std::string sText = sCase.pText;
    int iCaret = sCase.iCaret;
    const bool bChanged =
        bSignedDecimal
            ? EnforceSignedDecimal(sText, sCase.iIntDigits, sCase.iDecimals, iCaret, false, false)
            : EnforceNumberFormat(sText, sCase.bSign, sCase.iIntDigits, sCase.bPoint,
                                  sCase.iDecimals, iCaret, false, false);
    EXPECT_EQ(sText, sCase.pExpected);
    EXPECT_EQ(iCaret, sCase.iExpectedCaret);
    EXPECT_EQ(bChanged, std::string(sCase.pText) != sCase.pExpected);
}

TEST(EnforceSignedDecimalTest, KeepsTheLastIntegerDigitsAndMovesTheCaret) {
    const SEnforceCase aCases[] = {
        {true, 4, true, 3, "123456.7", 8, "3456.7", 6},
        {true, 5, true, 3, "-12a3.45678", 11, "-123.456", 8},
        {true, 4, true, 1, "-98765.4", 3, "-8765.4", 2},
        {true, 4, true, 0, "12345", 2, "2345", 1},
        {true, 4, true, 0, "12345", 0, "2345", 0},       // the caret stays inside the text
        {true, 4, true, 2, "+1.2.345", 8, "+1.2.34", 7}, // points stay, the last one counts
        {true, 4, true, 3, "1-2", 3, "12", 2},           // a sign only in the first place
        {true, 4, true, 3, "x7", 1, "7", 0},
        {true, 4, true, 3, "x7", 0, "7", 0},
        {true, 4, true, 3, "-12.5", 2, "-12.5", 2},
    };
    for (const SEnforceCase& sCase : aCases)
        ExpectEnforced(sCase, true);
}

TEST(EnforceNumberFormatTest, KeepsTheFirstIntegerDigitsAndCutsAfterTheLastPoint) {
    const SEnforceCase aCases[] = {
        {true, 5, true, 3, "-12a3.45678", 11, "-123.456", 8},
        {false, 2, false, 0, "123", 3, "12", 2},
        {false, 2, false, 0, "12.5", 4, "12", 2}, // a typed point drops what follows it
        {false, 2, false, 0, "1.23", 1, "1", 1},
        {true, 4, true, 3, "123456.7", 8, "1234.7", 6},
        {true, 3, true, 2, "1234", 1, "123", 1}, // cutting the integer part leaves the caret
        {true, 5, true, 3, "12.3456", 2, "12.345", 2},
        {true, 3, true, 2, "1.2.3", 5, "1.23", 4}, // a second point goes, but marks the decimals
        {false, 4, true, 2, "-5", 2, "5", 1},
        {true, 5, true, 3, "1+2", 3, "12", 2},
        {true, 5, true, 3, "-12.5", 5, "-12.5", 5},
    };
    for (const SEnforceCase& sCase : aCases)
        ExpectEnforced(sCase, false);
}

TEST(EnforceFormatTest, AnnouncesAChangeByMessageOrBeep) {
    TFakePlatform cPlatform;
    int iCaret = 0;
    std::string sText = "-12a3.45678";
    EXPECT_TRUE(EnforceNumberFormat(sText, true, 5, true, 3, iCaret, true, true));
    ASSERT_EQ(cPlatform.cBoxes.size(), 1u);
    EXPECT_EQ(cPlatform.cBoxes[0].eKind, EMsgKind::Plain);
    EXPECT_EQ(cPlatform.cBoxes[0].sText, "The following format was enforced : [+/-]nnnnn.nnn");
    EXPECT_EQ(cPlatform.iBeeps, 0);

    cPlatform.Reset();
    sText = "1a";
    EXPECT_TRUE(EnforceDigits(sText, 3, false, true));
    EXPECT_TRUE(cPlatform.cBoxes.empty());
    EXPECT_EQ(cPlatform.iBeeps, 1);

    cPlatform.Reset();
    sText = "1a";
    EXPECT_TRUE(EnforceSignedDecimal(sText, 4, 3, iCaret, false, false));
    sText = "1.5";
    EXPECT_FALSE(EnforceSignedDecimal(sText, 4, 3, iCaret, true, true));
    EXPECT_TRUE(cPlatform.cBoxes.empty());
    EXPECT_EQ(cPlatform.iBeeps, 0);
}

TEST(EnforceFormatTest, NamesEachRulesPattern) {
    TFakePlatform cPlatform;
    int iCaret = 0;
    std::string sText = "x";
    EnforceDigits(sText, 3, true, false);
    sText = "x";
    EnforceSignedDecimal(sText, 4, 3, iCaret, true, false);
    sText = "x";
    EnforceNumberFormat(sText, false, 2, false, 0, iCaret, true, false);
    sText = "x";
    EnforceNumberFormat(sText, false, 4, true, 2, iCaret, true, false);
    const std::string sLead = "The following format was enforced : ";
    EXPECT_EQ(cPlatform.Texts(), (std::vector<std::string>{sLead + "nnn", sLead + "[+/-]nnnn.nnn",
                                                           sLead + "nn", sLead + "nnnn.nn"}));
}

TEST(ValidateEditTest, EnforcesOnlyModifiedBoxesAndClearsTheFlag) {
    TFakePlatform cPlatform;
    SEditBox sBox{"12a3.45678", 10, true};
    EXPECT_TRUE(ValidateEdit(sBox, true, 5, true, 3, false, true));
    EXPECT_EQ(sBox.sText, "123.456");
    EXPECT_EQ(sBox.iCaret, 7);
    EXPECT_FALSE(sBox.bModified);
    EXPECT_EQ(cPlatform.iBeeps, 1);

    SEditBox sUntouched{"12a", 3, false};
    EXPECT_FALSE(ValidateEdit(sUntouched, true, 5, true, 3, false, true));
    EXPECT_EQ(sUntouched.sText, "12a");
    EXPECT_EQ(sUntouched.iCaret, 3);

    SEditBox sValid{"-1.5", 2, true};
    EXPECT_FALSE(ValidateEdit(sValid, true, 5, true, 3, false, true));
    EXPECT_EQ(sValid.sText, "-1.5");
    EXPECT_EQ(sValid.iCaret, 2);
    EXPECT_FALSE(sValid.bModified);
    EXPECT_EQ(cPlatform.iBeeps, 1);
}

} // namespace
