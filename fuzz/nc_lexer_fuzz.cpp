// One program line through the lexer, for each rule set, with the word parsers called as the
// check loop calls them. The words that come out must be what the parsers promise: codes of
// at most three characters, integer words within their digits, values inside the 32-bit range.
//
// Input: one option byte (bit 0: F in whole units as an integer-feed dialect reads it), then
// the line.
#include "fuzz_support.h"

#include "engine/controller_rules.h"
#include "engine/message_reporter.h"
#include "engine/nc_lexer.h"

#include <limits>

namespace {

struct SIntegerWord {
    int iSlot;
    int iMaxDigits;
};
constexpr SIntegerWord aIntegerWords[] = {{kSlotO, 8}, {kSlotS, 4}, {kSlotT, 4},
                                          {kSlotD, 2}, {kSlotH, 2}, {kSlotN, 10}};

void CheckIntegerWord(const TNCLexer& cLexer, int iSlot, int iMaxDigits) {
    const NCCodeStruct& sWord = cLexer.Slot(iSlot);
    FUZZ_EXPECT(!sWord.sText.empty() && sWord.sText.size() <= 1u + iMaxDigits);
    for (std::size_t i = 1; i < sWord.sText.size(); ++i)
        FUZZ_EXPECT(sWord.sText[i] >= '0' && sWord.sText[i] <= '9');
    FUZZ_EXPECT(sWord.iValue == kCheckBlankValue || sWord.iValue >= 0);
}

// A G or M word as the check loop reads it: brought to three characters (a lone letter gains
// one "0" only), then parsed as a two-digit integer.
void ParseCodeWord(TNCLexer& cLexer, int iSlot, int& iErrors) {
    cLexer.CheckCodeText(iSlot, 1, iErrors);
    const std::size_t iLength = cLexer.Slot(iSlot).sText.size();
    FUZZ_EXPECT(iLength == 2 || iLength == 3);
    cLexer.ParseIntegerWord(iSlot, 2, 1, iErrors);
    CheckIntegerWord(cLexer, iSlot, 2);
}

// Every counted error is reported, listed or not.
int ReportedCount(const TMessageReporter& cReporter) {
    const SMessageCounts& sCounts = cReporter.Counts();
    return sCounts.iErrors + sCounts.iWarnings + sCounts.iInfos;
}

void ScanWithRules(int iType, std::string_view sLine, bool bWholeFeed) {
    TCheckedMessageList cMessages;
    TMessageReporter cReporter(&cMessages);
    SNCRules cRules;
    cRules.BuildRules(iType, cReporter);
    TNCLexer cLexer(cRules, kCheckBlankValue, cReporter);

    int iErrors = 0;
    cLexer.ScanLine(sLine, 1, iErrors);
    FUZZ_EXPECT(cLexer.GWordCount() <= cLexer.GLimit());
    FUZZ_EXPECT(cLexer.MWordCount() <= cLexer.MLimit());
    FUZZ_EXPECT(iErrors <= ReportedCount(cReporter));

    for (const SIntegerWord& sWord : aIntegerWords) {
        cLexer.ParseIntegerWord(sWord.iSlot, sWord.iMaxDigits, 1, iErrors);
        CheckIntegerWord(cLexer, sWord.iSlot, sWord.iMaxDigits);
    }
    cLexer.ParseDecimalWord(kSlotF, false, bWholeFeed, 1, iErrors);
    for (int iWord = 0; iWord < cLexer.MWordCount(); ++iWord)
        ParseCodeWord(cLexer, kCodeSlotOrder[kNGSlots + iWord], iErrors);
    for (int iSlot = kSlotX; iSlot <= kSlotR; ++iSlot)
        cLexer.ParseDecimalWord(iSlot, true, true, 1, iErrors);
    cLexer.NegateZK();
    for (int iSlot = kSlotX; iSlot <= kSlotF; ++iSlot) {
        const std::int32_t iValue = cLexer.Slot(iSlot).iValue;
        FUZZ_EXPECT(iValue == kCheckBlankValue ||
                    iValue > std::numeric_limits<std::int32_t>::min());
    }
    for (int iWord = 0; iWord < cLexer.GWordCount(); ++iWord)
        ParseCodeWord(cLexer, kCodeSlotOrder[iWord], iErrors);
    FUZZ_EXPECT(iErrors >= 0 && iErrors <= ReportedCount(cReporter));
    // The list keeps at most the limit and its notice for each of the two lines (the rules'
    // line 0 and the scanned line 1), however many messages were counted.
    FUZZ_EXPECT(cMessages.Count() <= 2 * (kMostMessagesPerLine + 1));
    // A comment is the text between its delimiters, never longer than the line.
    FUZZ_EXPECT(cLexer.Comment().size() <= sLine.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t iSize) {
    InstallSilentPlatform();
    TFuzzInput cInput(pData, iSize);
    const bool bWholeFeed = (cInput.Byte() & 1) != 0;
    const std::string_view sLine = cInput.Rest();
    ScanWithRules(kMeldas, sLine, bWholeFeed);
    ScanWithRules(kMarkCentury, sLine, bWholeFeed);
    return 0;
}
