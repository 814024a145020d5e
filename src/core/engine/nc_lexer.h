// The NC word lexer: splits one trimmed program line into address words (a letter with an
// integer value, or the comment) as the input rule set writes them, reports every irregularity
// with the line number, mends it where the mend is obvious and counts what the verdict counts.
// Values come out in thousandths (mm, degrees, mm/min) for X Y Z B I J K R F and as plain
// integers for N T S O D H G M.
#pragma once

#include "engine/controller_rules.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class TMessageReporter;

// The not-given marker of a check run.
inline constexpr int kCheckBlankValue = -999999999;

// ---- Word slots ----

inline constexpr int kNWordSlots = 27;
// The letter of each slot; C holds the comment and is never written as a letter.
inline constexpr std::string_view kAddressLetters = "NXYZBIJKRFDHTSOCGGGGGGGMMMM";

inline constexpr int kSlotN = 0;
inline constexpr int kSlotX = 1;
inline constexpr int kSlotY = 2;
inline constexpr int kSlotZ = 3;
inline constexpr int kSlotB = 4;
inline constexpr int kSlotI = 5;
inline constexpr int kSlotJ = 6;
inline constexpr int kSlotK = 7;
inline constexpr int kSlotR = 8;
inline constexpr int kSlotF = 9;
inline constexpr int kSlotD = 10;
inline constexpr int kSlotH = 11;
inline constexpr int kSlotT = 12;
inline constexpr int kSlotS = 13;
inline constexpr int kSlotO = 14;
inline constexpr int kSlotComment = 15;

// The most G and M words a line can hold, whatever the rule set allows.
inline constexpr int kNGSlots = 7;
inline constexpr int kNMSlots = 4;
// The G slots, then the M slots, in the order in which they are filled.
inline constexpr std::array<int, kNGSlots + kNMSlots> kCodeSlotOrder = {16, 17, 18, 19, 20, 21,
                                                                        22, 23, 24, 25, 26};

// One address word: its text (the letter alone when absent) and its value (the blank value
// when absent or without a number).
struct NCCodeStruct {
    std::string sText;
    std::int32_t iValue = 0;
};
using NCCodeArray = std::array<NCCodeStruct, kNWordSlots>;

// ---- The lexer ----

// Built once per run on the input rule set, which must outlive it. Keeps nothing from one line
// to the next but the storage of the slot texts, so a line without findings allocates nothing.
class TNCLexer {
public:
    TNCLexer(const SNCRules& cInputRules, int iBlankValue, TMessageReporter& cReporter);

    // Every slot back to its letter and the blank value, no G or M word seen.
    void ResetSlots();
    // Resets the slots and fills them from the line's words.
    void ScanLine(std::string_view sLine, int iLine, int& iErrorCount);

    // Brings a G or M word to three characters: a longer one is cut (counted), a shorter one
    // gets a "0" after the letter.
    void CheckCodeText(int iSlot, int iLine, int& iErrorCount);
    // An unsigned integer word of at most iMaxDigits digits.
    void ParseIntegerWord(int iSlot, int iMaxDigits, int iLine, int& iErrorCount) {
        if (Opened(iSlot))
            ParseOpenedIntegerWord(iSlot, iMaxDigits, iLine, iErrorCount);
    }
    // A coordinate or feed word in the rule set's number format. bThousandths: an integer in
    // the decimal-point format already counts thousandths (coordinates), else whole units.
    void ParseDecimalWord(int iSlot, bool bSignsAllowed, bool bThousandths, int iLine,
                          int& iErrorCount) {
        if (Opened(iSlot))
            ParseOpenedDecimalWord(iSlot, bSignsAllowed, bThousandths, iLine, iErrorCount);
    }
    // Once the line's decimal words are parsed: Z and K turn to positive-upwards where the
    // rule set's Z axis is not.
    void NegateZK();

    // A slot handed out for writing is reset with the next line.
    NCCodeStruct& Slot(int iSlot) {
        iChangedSlots |= 1u << iSlot;
        return cSlots[iSlot];
    }
    const NCCodeStruct& Slot(int iSlot) const { return cSlots[iSlot]; }
    // The comment text of the line, empty when it has none.
    std::string_view Comment() const;
    // G and M words met by the last scan, each at most the line's limit.
    int GWordCount() const { return iGWords; }
    int MWordCount() const { return iMWords; }
    // The rule set's G and M words per line, capped at what the slots can hold.
    int GLimit() const { return iGLimit; }
    int MLimit() const { return iMLimit; }

private:
    // False for a slot that still holds its letter and the blank value since the reset, which
    // every parser would leave as it is: most slots of a line, so they are passed over.
    bool Opened(int iSlot) const { return (iChangedSlots & (1u << iSlot)) != 0; }
    void ParseOpenedIntegerWord(int iSlot, int iMaxDigits, int iLine, int& iErrorCount);
    void ParseOpenedDecimalWord(int iSlot, bool bSignsAllowed, bool bThousandths, int iLine,
                                int& iErrorCount);
    // The slot that an address letter opens, after the G/M counting and the duplicate check.
    int StartWord(char cLetter, int iLine, int& iErrorCount);
    int NextCodeSlot(int& iCount, int iLimit, int iFirst, const char* pTooMany, int iLine);
    // Appends the word's characters from p on to the slot's text and passes the blanks after
    // them, which a word may hold as well; answers where the scan goes on.
    const char* TakeWordText(int iSlot, const char* p, const char* pEnd);
    // Removes, reporting and counting each, every character after the letter that is neither a
    // digit nor, where allowed, a sign or a period.
    void RemoveIllegal(std::string& sText, bool bSigns, bool bPeriods, int iLine, int& iErrorCount);
    void RemoveMisplacedSigns(std::string& sText, char cSign, const char* pMessage, int iLine);
    void RemoveRepeatedPeriods(std::string& sText, int iLine);
    void ReportIncomplete(NCCodeStruct& sWord, int iLine, int& iErrorCount);
    // ParseIntegerWord's mending of a word that is not digits alone within its limit; false
    // when no digit is left and the word is blank.
    bool MendIntegerWord(NCCodeStruct& sWord, int iMaxDigits, int iLine, int& iErrorCount);
    std::int32_t DecimalValue(const std::string& sText, bool bSign, bool bPeriod,
                              bool bThousandths) const;
    // The value of a decimal word that needs no mending and gives no message, read in one pass
    // over its text; false for any other word, which MendDecimalWord takes the whole way.
    bool ReadPlainDecimal(std::string_view sText, bool bSignsAllowed, bool bThousandths,
                          std::int32_t& iValue) const;
    void MendDecimalWord(NCCodeStruct& sWord, bool bSignsAllowed, bool bThousandths, int iLine,
                         int& iErrorCount);

    // What a character does in the scan of a line under the input rule set.
    enum class EChar : unsigned char { Text, Letter, Blank, EndOfBlock, CommentStart };
    EChar ClassOf(char c) const { return aClasses[static_cast<unsigned char>(c)]; }

    const SNCRules& cRules;
    const int iBlankValue;
    TMessageReporter& cReporter;
    const int iGLimit;
    const int iMLimit;
    std::array<EChar, 256> aClasses;
    NCCodeArray cSlots;
    // One bit per slot that may differ from its letter and the blank value, so that a reset
    // touches only those: a slot changes when a word or the comment of the line opens it, when
    // its code text is completed or when it is handed out for writing. The word parsers change
    // only slots that hold more than their letter.
    static_assert(kNWordSlots < 32);
    std::uint32_t iChangedSlots = (1u << kNWordSlots) - 1;
    int iGWords = 0;
    int iMWords = 0;
};
