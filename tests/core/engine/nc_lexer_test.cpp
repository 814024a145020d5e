#include "engine/nc_lexer.h"

#include "engine/message_reporter.h"
#include "util/message_list.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using namespace std::literals;

constexpr int kLine = 7;
constexpr int kBlank = kCheckBlankValue;
constexpr int kG1 = kCodeSlotOrder[0];
constexpr int kG4 = kCodeSlotOrder[3];
constexpr int kM1 = kCodeSlotOrder[kNGSlots];

std::vector<std::string> Errors(const std::vector<std::string>& cTexts) {
    std::vector<std::string> cLines;
    for (const std::string& sText : cTexts)
        cLines.push_back("   Error in line " + std::to_string(kLine) + ": " + sText);
    return cLines;
}

// One lexer per dialect over the check run's blank value, as a check run builds it.
class NCLexerTest : public ::testing::Test {
protected:
    TNCLexer& Lexer(int iType) {
        cRules.BuildRules(iType, cReporter);
        pLexer = std::make_unique<TNCLexer>(cRules, kBlank, cReporter);
        // A busy line first: nothing of it may reach the line under test.
        int iErrors = 0;
        pLexer->ScanLine("N1 G01 G02 X1 Y2 Z3 F1 M3 (C) $C", kLine, iErrors);
        pLexer->ParseIntegerWord(kSlotN, 10, kLine, iErrors);
        ParseDecimalWords(*pLexer, iErrors);
        cReporter.Clear();
        return *pLexer;
    }

    // Every decimal word as the check loop parses them: coordinates signed and in thousandths,
    // F unsigned and in thousandths only where the rule set demands integer feeds.
    void ParseDecimalWords(TNCLexer& cLexer, int& iErrors) {
        for (int iSlot = kSlotX; iSlot <= kSlotR; ++iSlot)
            cLexer.ParseDecimalWord(iSlot, true, true, kLine, iErrors);
        cLexer.ParseDecimalWord(kSlotF, false, cRules.bIntegerFeed, kLine, iErrors);
        cLexer.NegateZK();
    }

    SNCRules cRules;
    TVectorMessageList cList;
    TMessageReporter cReporter{&cList};
    std::unique_ptr<TNCLexer> pLexer;
};

// ---- Character scan ----

struct SScanCase {
    int iType;
    std::string_view sLine;
    std::vector<std::pair<int, std::string>> cTexts; // slots that hold more than their letter
    std::vector<std::string> cMessages;
    int iErrors;
    int iGWords = 0;
    int iMWords = 0;
};

TEST_F(NCLexerTest, ScanRules) {
    const SScanCase aCases[] = {
        {kMeldas, "(TOOL 3)", {{kSlotComment, "CTOOL 3"}}, {}, 0},
        {kMeldas, "(OPEN X5", {{kSlotComment, "COPEN X5"}}, {}, 0},
        {kMeldas, "X1(A)Y2(B)", {{kSlotX, "X1"}, {kSlotY, "Y2"}, {kSlotComment, "CAB"}}, {}, 0},
        {kMeldas, "(A)5", {{kSlotComment, "CA"}}, {"Cannot interpret character :5"}, 1},
        {kMeldas,
         "G01 X 12.5\tY-3 F 300",
         {{kG1, "G01"}, {kSlotX, "X12.5"}, {kSlotY, "Y-3"}, {kSlotF, "F300"}},
         {},
         0,
         1},
        {kMeldas, "T1AC2", {{kSlotT, "T1AC2"}}, {}, 0}, // strays stay for the word parser
        {kMeldas, "T1AB2", {{kSlotT, "T1A"}, {kSlotB, "B2"}}, {}, 0},
        {kMeldas, "X1\0"sv, {{kSlotX, "X1\0"s}}, {}, 0}, // a zero byte is no end of block
        {kMeldas, "$X1", {{kSlotX, "X1"}}, {"Cannot interpret character :$"}, 1},
        {kMeldas, "5X10", {{kSlotX, "X10"}}, {"Cannot interpret character :5"}, 1},
        {kMeldas,
         "x10 y-5.5",
         {{kSlotX, "X10"}, {kSlotY, "Y-5.5"}},
         {"Illegal lowercase character interpreted as uppercase :x",
          "Illegal lowercase character interpreted as uppercase :y"},
         0},
        {kMeldas,
         "g1m3n5",
         {{kSlotN, "N5"}, {kG1, "G1"}, {kM1, "M3"}},
         {"Illegal lowercase character interpreted as uppercase :g",
          "Illegal lowercase character interpreted as uppercase :m",
          "Illegal lowercase character interpreted as uppercase :n"},
         0,
         1,
         1},
        {kMeldas, "X10 X20", {{kSlotX, "X20"}}, {"Multiple X-codes. X10 ignored."}, 1},
        {kMeldas, "X X20", {{kSlotX, "X20"}}, {}, 0},
        {kMeldas, "M", {}, {}, 0, 0, 1},
        {kMeldas,
         "G90 G80 G40 G17 G01",
         {{kG1, "G90"}, {kG1 + 1, "G80"}, {kG1 + 2, "G40"}, {kG4, "G01"}},
         {"Allowable number of G-codes per line exceeded", "Multiple G-codes. G17 ignored."},
         1,
         4},
        {kMeldas,
         "M03 M08",
         {{kM1, "M08"}},
         {"Allowable number of M-codes per line exceeded", "Multiple M-codes. M03 ignored."},
         1,
         0,
         1},
        {kMarkCentury,
         "N10 X0125 $ G1 X5",
         {{kSlotN, "N10"}, {kSlotX, "X0125"}, {kSlotComment, "C G1 X5"}},
         {},
         0},
        {kMarkCentury, "N10 G01$", {{kSlotN, "N10"}, {kG1, "G01"}}, {}, 0, 1},
        {kMarkCentury, "$A\0B"sv, {{kSlotComment, "CA\0B"s}}, {}, 0}, // no end: to the end
        {kMarkCentury, "(X1)", {{kSlotX, "X1)"}}, {"Cannot interpret character :("}, 1},
        {kMarkCentury,
         "G01 G02",
         {{kG1, "G02"}},
         {"Allowable number of G-codes per line exceeded", "Multiple G-codes. G01 ignored."},
         1,
         1},
    };
    for (const SScanCase& sCase : aCases) {
        SCOPED_TRACE(std::string(sCase.sLine));
        TNCLexer& cLexer = Lexer(sCase.iType);
        int iErrors = 0;
        cLexer.ScanLine(sCase.sLine, kLine, iErrors);
        std::vector<std::string> cExpected(kNWordSlots);
        for (int iSlot = 0; iSlot < kNWordSlots; ++iSlot)
            cExpected[iSlot] = kAddressLetters[iSlot];
        for (const auto& [iSlot, sText] : sCase.cTexts)
            cExpected[iSlot] = sText;
        for (int iSlot = 0; iSlot < kNWordSlots; ++iSlot) {
            EXPECT_EQ(cLexer.Slot(iSlot).sText, cExpected[iSlot]) << "slot " << iSlot;
            EXPECT_EQ(cLexer.Slot(iSlot).iValue, kBlank) << "slot " << iSlot;
        }
        EXPECT_EQ(cList.Lines(), Errors(sCase.cMessages));
        EXPECT_EQ(iErrors, sCase.iErrors);
        EXPECT_EQ(cLexer.GWordCount(), sCase.iGWords);
        EXPECT_EQ(cLexer.MWordCount(), sCase.iMWords);
    }
}

// What the check loop writes into the slots (a modal motion code, an assumed register, a
// completed code text) is gone with the next line, as the words of the line before are.
TEST_F(NCLexerTest, NextScanResetsSlotsWrittenFromOutside) {
    TNCLexer& cLexer = Lexer(kMeldas);
    int iErrors = 0;
    cLexer.ScanLine("G1 X5 (A)", kLine, iErrors);
    cLexer.CheckCodeText(kG1 + 1, kLine, iErrors);
    cLexer.Slot(kG1).sText = "G02";
    cLexer.Slot(kSlotD).iValue = 1;
    cLexer.Slot(kM1).sText = "M30";
    cLexer.ScanLine("Y2", kLine, iErrors);
    for (int iSlot = 0; iSlot < kNWordSlots; ++iSlot) {
        EXPECT_EQ(cLexer.Slot(iSlot).sText,
                  iSlot == kSlotY ? "Y2" : std::string(1, kAddressLetters[iSlot]))
            << "slot " << iSlot;
        EXPECT_EQ(cLexer.Slot(iSlot).iValue, kBlank) << "slot " << iSlot;
    }
    EXPECT_EQ(cLexer.GWordCount(), 0);
}

TEST_F(NCLexerTest, CommentIsTheTextAfterTheLetter) {
    TNCLexer& cLexer = Lexer(kMeldas);
    int iErrors = 0;
    cLexer.ScanLine("G00 (TOOL 3)", kLine, iErrors);
    EXPECT_EQ(cLexer.Comment(), "TOOL 3");
    cLexer.ScanLine("G00", kLine, iErrors);
    EXPECT_EQ(cLexer.Comment(), "");
}

TEST_F(NCLexerTest, CapsTheWordsPerLineAtTheSlots) {
    SNCRules sRules;
    sRules.BuildRules(kMeldas, cReporter);
    sRules.iMaxGPerLine = 9;
    sRules.iMaxMPerLine = 0;
    const TNCLexer cLexer(sRules, kBlank, cReporter);
    EXPECT_EQ(cLexer.GLimit(), kNGSlots);
    EXPECT_EQ(cLexer.MLimit(), 1);
}

// ---- Integer words ----

// A word text as the scan leaves it in its slot.
struct SWordCase {
    std::string_view sInput;
    int iSlot;
    std::string sText; // afterwards
    int iValue;
    std::vector<std::string> cMessages;
    int iErrors;
};

void ExpectWord(const TNCLexer& cLexer, const TVectorMessageList& cList, const SWordCase& sCase,
                int iErrors) {
    EXPECT_EQ(cLexer.Slot(sCase.iSlot).sText, sCase.sText);
    EXPECT_EQ(cLexer.Slot(sCase.iSlot).iValue, sCase.iValue);
    EXPECT_EQ(cList.Lines(), Errors(sCase.cMessages));
    EXPECT_EQ(iErrors, sCase.iErrors);
}

TEST_F(NCLexerTest, IntegerWords) {
    struct SIntegerCase {
        SWordCase sWord;
        int iMaxDigits;
    };
    const SIntegerCase aCases[] = {
        {{"T3", kSlotT, "T3", 3, {}, 0}, 4},
        {{"T", kSlotT, "T", kBlank, {}, 0}, 4},
        {{"T1AB2",
          kSlotT,
          "T12",
          12,
          {"Illegal character A in T1AB2 ignored.", "Illegal character B in T1B2 ignored."},
          2},
         4},
        {{"S-300", kSlotS, "S300", 300, {"Illegal character - in S-300 ignored."}, 1}, 4},
        {{"N12.5", kSlotN, "N125", 125, {"Illegal character . in N12.5 ignored."}, 1}, 10},
        {{"T12345",
          kSlotT,
          "T1234",
          1234,
          {"T12345  has more than 4 digits.  Extra digits ignored."},
          1},
         4},
        {{"O123456789",
          kSlotO,
          "O12345678",
          12345678,
          {"O123456789  has more than 8 digits.  Extra digits ignored."},
          1},
         8},
        {{"D1A2B3",
          kSlotD,
          "D12",
          12,
          {"Illegal character A in D1A2B3 ignored.", "Illegal character B in D12B3 ignored.",
           "D123  has more than 2 digits.  Extra digits ignored."},
          3},
         2},
        {{"H..",
          kSlotH,
          "H",
          kBlank,
          {"Illegal character . in H.. ignored.", "Illegal character . in H. ignored.",
           "H has an incomplete number. Taken to be blank."},
          3},
         2},
        {{"N0042", kSlotN, "N0042", 42, {}, 0}, 10},
        {{"N1234567890", kSlotN, "N1234567890", 1234567890, {}, 0}, 10},
        // Ten digits may pass the 32-bit range; the value stays at its end.
        {{"N9999999999", kSlotN, "N9999999999", 2147483647, {}, 0}, 10},
        {{"N12345",
          kSlotN,
          "N1234",
          1234,
          {"N12345  has more than 4 digits.  Extra digits ignored."},
          1},
         4},
    };
    for (const SIntegerCase& sCase : aCases) {
        SCOPED_TRACE(std::string(sCase.sWord.sInput));
        TNCLexer& cLexer = Lexer(kMeldas);
        int iErrors = 0;
        cLexer.Slot(sCase.sWord.iSlot).sText = sCase.sWord.sInput;
        cLexer.ParseIntegerWord(sCase.sWord.iSlot, sCase.iMaxDigits, kLine, iErrors);
        ExpectWord(cLexer, cList, sCase.sWord, iErrors);
    }
}

// G and M words: the text check, then an integer of at most two digits.
TEST_F(NCLexerTest, CodeWords) {
    const SWordCase aCases[] = {
        {"G01", kG1, "G01", 1, {}, 0},
        {"G1", kG1, "G01", 1, {}, 0},
        {"M", kM1, "M0", 0, {}, 0},
        {"G001", kG1, "G00", 0, {"G-code too long: G001   Extra characters ignored."}, 1},
        {"M1234", kM1, "M12", 12, {"M-code too long: M1234   Extra characters ignored."}, 1},
        {"G1.5",
         kG1,
         "G1",
         1,
         {"G-code too long: G1.5   Extra characters ignored.",
          "Illegal character . in G1. ignored."},
         2},
        {"G+", kG1, "G0", 0, {"Illegal character + in G0+ ignored."}, 1},
    };
    for (const SWordCase& sCase : aCases) {
        SCOPED_TRACE(std::string(sCase.sInput));
        TNCLexer& cLexer = Lexer(kMeldas);
        int iErrors = 0;
        cLexer.Slot(sCase.iSlot).sText = sCase.sInput;
        cLexer.CheckCodeText(sCase.iSlot, kLine, iErrors);
        cLexer.ParseIntegerWord(sCase.iSlot, 2, kLine, iErrors);
        ExpectWord(cLexer, cList, sCase, iErrors);
    }
}

// ---- Decimal words ----

struct SDecimalCase {
    std::string_view sLine;
    std::vector<std::pair<int, int>> cValues; // slots given; every other decimal word blank
    std::vector<std::string> cMessages;
    int iErrors;
};

class NCLexerDecimalTest : public NCLexerTest {
protected:
    void Run(int iType, const std::vector<SDecimalCase>& cCases) {
        for (const SDecimalCase& sCase : cCases) {
            SCOPED_TRACE(std::string(sCase.sLine));
            TNCLexer& cLexer = Lexer(iType);
            int iErrors = 0;
            cLexer.ScanLine(sCase.sLine, kLine, iErrors);
            ParseDecimalWords(cLexer, iErrors);
            std::vector<int> cExpected(kNWordSlots, kBlank);
            for (const auto& [iSlot, iValue] : sCase.cValues)
                cExpected[iSlot] = iValue;
            for (int iSlot = kSlotX; iSlot <= kSlotF; ++iSlot)
                EXPECT_EQ(cLexer.Slot(iSlot).iValue, cExpected[iSlot]) << kAddressLetters[iSlot];
            EXPECT_EQ(cList.Lines(), Errors(sCase.cMessages));
            EXPECT_EQ(iErrors, sCase.iErrors);
        }
    }
};

TEST_F(NCLexerDecimalTest, Meldas) {
    Run(kMeldas,
        {
            {"X12.5 Y-3.5 Z-1. B90 I.5 J+2 K-0.125 R10",
             {{kSlotX, 12500},
              {kSlotY, -3500},
              {kSlotZ, -1000},
              {kSlotB, 90},
              {kSlotI, 500},
              {kSlotJ, 2},
              {kSlotK, -125},
              {kSlotR, 10}},
             {},
             0},
            {"X4.35 Y0.001 Z2.675", {{kSlotX, 4350}, {kSlotY, 1}, {kSlotZ, 2675}}, {}, 0},
            {"x10 y-5.5",
             {{kSlotX, 10}, {kSlotY, -5500}},
             {"Illegal lowercase character interpreted as uppercase :x",
              "Illegal lowercase character interpreted as uppercase :y"},
             0},
            {"F300", {{kSlotF, 300000}}, {}, 0},
            {"F300.5", {{kSlotF, 300500}}, {}, 0},
            {"F-300", {{kSlotF, 300000}}, {"Illegal character - in F-300 ignored."}, 1},
            {"X12.3456",
             {{kSlotX, 12345}},
             {"X12.3456  has more than 3 digits after decimal.  Extra digits ignored."},
             1},
            {"X12345.6",
             {{kSlotX, 12345600}},
             {"X12345.6  has more than 4 digits before decimal."},
             1},
            {"X12345.6789",
             {{kSlotX, 12345678}},
             {"X12345.6789  has more than 3 digits after decimal.  Extra digits ignored."},
             1},
            {"X1.2.3", {{kSlotX, 1230}}, {"Repeated period ignored"}, 0},
            {"X5-", {{kSlotX, 5}}, {"Minus sign in illegal position ignored:X5-"}, 0},
            {"X5+", {{kSlotX, 5}}, {"Plus sign in illegal position ignored:X5+"}, 0},
            // Every misplaced sign goes, so at most the one after the letter is left.
            {"X--5", {{kSlotX, -5}}, {"Minus sign in illegal position ignored:X--5"}, 0},
            {"X+5+-",
             {{kSlotX, 5}},
             {"Plus sign in illegal position ignored:X+5+-",
              "Minus sign in illegal position ignored:X+5-"},
             0},
            {"X", {}, {}, 0},
            {"X-", {}, {"X- has an incomplete number. Taken to be blank."}, 1},
            {"X.", {}, {"X. has an incomplete number. Taken to be blank."}, 1},
            {"X10 X20", {{kSlotX, 20}}, {"Multiple X-codes. X10 ignored."}, 1},
            {"Y1,5A",
             {{kSlotY, 15}},
             {"Illegal character , in Y1,5A ignored.", "Illegal character A in Y15A ignored."},
             2},
            {"X12345678",
             {{kSlotX, 1234567}},
             {"X12345678  has more than 7 digits.  Extra digits ignored."},
             1},
            {"X-12345678",
             {{kSlotX, -1234567}},
             {"X-12345678  has more than 7 digits.  Extra digits ignored."},
             1},
            // Values beyond the 32-bit range stay at its ends.
            {"F9999999", {{kSlotF, 2147483647}}, {}, 0},
            {"X-99999999.9",
             {{kSlotX, -2147483647}},
             {"X-99999999.9  has more than 4 digits before decimal."},
             1},
        });
}

TEST_F(NCLexerDecimalTest, MarkCentury) {
    Run(kMarkCentury,
        {
            {"X0125 Y-0125 Z0125 K0125",
             {{kSlotX, 125000}, {kSlotY, -125000}, {kSlotZ, -125000}, {kSlotK, -125000}},
             {},
             0},
            {"X+0125 Z-0125", {{kSlotX, 125000}, {kSlotZ, 125000}}, {}, 0},
            {"X1 Y1234567 Z0 I00001",
             {{kSlotX, 1000000}, {kSlotY, 1234567}, {kSlotZ, 0}, {kSlotI, 100}},
             {},
             0},
            {"F03", {{kSlotF, 300000}}, {}, 0},
            {"X0125.0", {{kSlotX, 125000}}, {"Illegal character . in X0125.0 ignored."}, 1},
            {"X12345678",
             {{kSlotX, 1234567}},
             {"X12345678  has more than 7 digits.  Extra digits ignored."},
             1},
            {"X-12345678",
             {{kSlotX, -1234567}},
             {"X-12345678  has more than 7 digits.  Extra digits ignored."},
             1},
            {"X05-", {{kSlotX, 500000}}, {"Minus sign in illegal position ignored:X05-"}, 0},
            {"Z-", {}, {"Z- has an incomplete number. Taken to be blank."}, 1},
            {"Z", {}, {}, 0},
        });
}

// ---- Long words ----

// A word of thousands of stray characters is mended with one message per character, as a short
// one is; each message quotes only the start of the word, so the messages of a long word grow
// with its length and not with its square.
TEST_F(NCLexerTest, LongWordsAreMendedWithShortMessages) {
    constexpr int kStrays = 20000;
    const std::string sQuoted(63, '&');
    const struct {
        std::string sLine;
        std::string sFirstMessage;
        int iErrors;
    } aCases[] = {
        {"X" + std::string(kStrays, '&') + "1.5",
         "Illegal character & in X" + sQuoted + "... ignored.", kStrays},
        {"X1.5" + std::string(kStrays, '-'),
         "Minus sign in illegal position ignored:X1.5" + std::string(60, '-') + "...", 0},
        {"X1.5" + std::string(kStrays, '+'),
         "Plus sign in illegal position ignored:X1.5" + std::string(60, '+') + "...", 0},
        {"X1." + std::string(kStrays, '.') + "5", "Repeated period ignored", 0},
    };
    for (const auto& sCase : aCases) {
        SCOPED_TRACE(sCase.sFirstMessage);
        TNCLexer& cLexer = Lexer(kMeldas);
        int iErrors = 0;
        cLexer.ScanLine(sCase.sLine, kLine, iErrors);
        ParseDecimalWords(cLexer, iErrors);
        EXPECT_EQ(cLexer.Slot(kSlotX).sText, "X1.5");
        EXPECT_EQ(cLexer.Slot(kSlotX).iValue, 1500);
        EXPECT_EQ(iErrors, sCase.iErrors);
        // One line lists 100 of its messages and a notice for the rest.
        ASSERT_EQ(cList.Count(), kMostMessagesPerLine + 1);
        EXPECT_EQ(cList.Line(0), Errors({sCase.sFirstMessage}).front());
        for (const std::string& sMessage : cList.Lines())
            ASSERT_LE(sMessage.size(), 160U);
    }
}

} // namespace
