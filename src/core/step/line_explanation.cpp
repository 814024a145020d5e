/*
 * Splits one program line into words and gives each its meaning, its modal group and the rule
 * set's verdict. ExplainLine builds a TLineExplainer for the line, which lets the lexer fill its
 * slots, parses the values, looks each word up in the dialect's tables and asks the rules whether
 * they admit it. Codes are admitted one after another into shared slot lists, so the verdict on
 * one can depend on those before it. FindingsOfLine separately picks a line's messages out of a
 * finished list.
 */
#include "step/line_explanation.h"

#include "engine/controller_rules.h"
#include "engine/message_reporter.h"
#include "engine/nc_lexer.h"
#include "util/message_list.h"
#include "util/numeric_text.h"

#include <array>
#include <span>

namespace {

// Digits of the integer words, as the check reads them.
constexpr int kDigitsN = 10;
constexpr int kDigitsCode = 2;

struct SLetterSlot {
    int iSlot;
    int iDigits; // 0: a decimal word
};
// The letters other than N, G and M, in the order a line usually writes them.
constexpr std::array<SLetterSlot, 14> kLetterSlots = {{{kSlotX, 0},
                                                       {kSlotY, 0},
                                                       {kSlotZ, 0},
                                                       {kSlotB, 0},
                                                       {kSlotI, 0},
                                                       {kSlotJ, 0},
                                                       {kSlotK, 0},
                                                       {kSlotR, 0},
                                                       {kSlotF, 0},
                                                       {kSlotS, 4},
                                                       {kSlotT, 4},
                                                       {kSlotD, 2},
                                                       {kSlotH, 2},
                                                       {kSlotO, 8}}};

// Drops control characters as well as blanks. The cast matters where char is signed: a byte such
// as 0xE9 would be negative there, compare below ' ' and be cut off.
std::string_view Trimmed(std::string_view sText) {
    while (!sText.empty() && static_cast<unsigned char>(sText.front()) <= ' ')
        sText.remove_prefix(1);
    while (!sText.empty() && static_cast<unsigned char>(sText.back()) <= ' ')
        sText.remove_suffix(1);
    return sText;
}

// The default text has to fit between "in the" and "plane" of an arc meaning, which then reads
// "clockwise arc in the contouring (not yet set) plane".
std::string PlaneName(int iPlane) {
    switch (iPlane) {
    case 1:
        return "XY";
    case 2:
        return "ZX";
    case 3:
        return "YZ";
    default:
        return "contouring (not yet set)";
    }
}

// With plane 2, "clockwise arc in the {plane} plane" becomes "clockwise arc in the ZX plane"; a
// meaning without the placeholder comes back unchanged.
std::string WithPlane(std::string_view sMeaning, int iPlane) {
    std::string sText(sMeaning);
    constexpr std::string_view kPlaceholder = "{plane}";
    if (const std::size_t iAt = sText.find(kPlaceholder); iAt != std::string::npos)
        sText.replace(iAt, kPlaceholder.size(), PlaneName(iPlane));
    return sText;
}

// The refusal of a word the rule set forbids, in the check's own words; empty when allowed.
std::string_view LetterRefusal(const SNCRules& cRules, char cLetter) {
    switch (cLetter) {
    case 'O':
        return cRules.bOCodes ? "" : "Illegal O-block encountered";
    case 'S':
        return cRules.bSCodes ? "" : "Illegal S-block encountered";
    case 'T':
        return cRules.bTCodes ? "" : "Tool number not allowed by controller type";
    case 'B':
        return cRules.bBAxis ? "" : "B-codes not allowed by controller type";
    case 'H':
        return cRules.bLengthComp ? "" : "Length compensation not allowed by controller type";
    default:
        return "";
    }
}

// The text of the last message the scratch list took, without its prefix and line number.
std::string LastMessageText(const TVectorMessageList& cMessages) {
    if (cMessages.Count() == 0)
        return {};
    const std::string& sLine = cMessages.Lines().back();
    // Cuts at the first ": " only, so a later colon in the message survives: "a: b: c" gives "b:
    // c". A line without one is returned whole.
    const std::size_t iColon = sLine.find(": ");
    return iColon == std::string::npos ? sLine : sLine.substr(iColon + 2);
}

SNCRules BuiltRules(int iType, TMessageReporter& cReporter) {
    SNCRules cRules;
    cRules.BuildRules(iType, cReporter);
    return cRules;
}

// Reads one line the way the check does and explains its words.
class TLineExplainer {
public:
    // The rules are built with cReporter, which works only because cReporter is declared, and so
    // constructed, before cRules.
    TLineExplainer(int iInputType, int iPlane)
        : iType(iInputType), iPlane(iPlane), cRules(BuiltRules(iInputType, cReporter)) {
        // One entry per slot the rule set knows, all unset, so the line's first code meets no
        // earlier one.
        cGSlots.assign(static_cast<std::size_t>(cRules.GSlotCount()), kUnset);
        cMSlots.assign(static_cast<std::size_t>(cRules.MSlotCount()), kUnset);
    }

    std::vector<SWordExplanation> Explain(std::string_view sLine) {
        sLine = Trimmed(sLine);
        // Trims again after the slash, so that "/ N10" and "N10" give the lexer the same text.
        if (!sLine.empty() && sLine.front() == '/')
            sLine = Trimmed(sLine.substr(1));
        cLexer.ScanLine(sLine, 0, iErrors);
        // N is an integer word with its own digit limit and comes first in the result, so it is
        // not in kLetterSlots.
        ExplainLetter({kSlotN, kDigitsN});
        for (int iWord = 0; iWord < cLexer.GWordCount(); ++iWord)
            ExplainCode('G', kCodeSlotOrder[iWord]);
        // Has to run before the loop below, which reads the values of the decimal words and parses
        // only the integer ones.
        ParseDecimalWords();
        for (const SLetterSlot& sLetter : kLetterSlots)
            ExplainLetter(sLetter);
        // kCodeSlotOrder lists the G slots first, so the M slots start at index kNGSlots.
        for (int iWord = 0; iWord < cLexer.MWordCount(); ++iWord)
            ExplainCode('M', kCodeSlotOrder[kNGSlots + iWord]);
        if (!cLexer.Comment().empty())
            cWords.push_back({std::string(cLexer.Comment()), "comment", std::nullopt, true, {}});
        // Empties the member, and the slot lists stay filled, so an explainer serves one line
        // only.
        return std::move(cWords);
    }

private:
    // The text includes the letter, so a letter with nothing after it counts as absent and gets no
    // entry.
    bool Present(int iSlot) const { return cLexer.Slot(iSlot).sText.size() > 1; }

    // As the check reads them: Z and K turn once every decimal word is read.
    void ParseDecimalWords() {
        // Relies on the decimal slots from kSlotX to kSlotR being consecutive. F is parsed on its
        // own because its last flag depends on the dialect.
        for (int iSlot = kSlotX; iSlot <= kSlotR; ++iSlot)
            cLexer.ParseDecimalWord(iSlot, true, true, 0, iErrors);
        cLexer.ParseDecimalWord(kSlotF, false, cRules.bIntegerFeed, 0, iErrors);
        cLexer.NegateZK();
    }

    void ExplainLetter(const SLetterSlot& sLetter) {
        if (!Present(sLetter.iSlot))
            return;
        const char cLetter = kAddressLetters[static_cast<std::size_t>(sLetter.iSlot)];
        // A reference, so that the value parsed further down is seen through it.
        NCCodeStruct& sWord = cLexer.Slot(sLetter.iSlot);
        SWordExplanation sOut{sWord.sText, {}, std::nullopt, true, {}};
        const SLetterExplanation* pRow = FindLetterExplanation(iType, cLetter);
        // The value is left out for a letter the dialect has no row for; only the word and the
        // refusal are given.
        if (!pRow) {
            sOut.sMeaning = std::string("not a word of ") + kControllerTypeNames[iType != 0];
            sOut.bAdmitted = false;
            sOut.sRefusal = LetterRefusal(cRules, cLetter);
            cWords.push_back(std::move(sOut));
            return;
        }
        if (sLetter.iDigits > 0)
            cLexer.ParseIntegerWord(sLetter.iSlot, sLetter.iDigits, 0, iErrors);
        sOut.sMeaning = pRow->sMeaning;
        // The blank marker has to be caught first, or it would be printed as if it were a number
        // in the program.
        if (sWord.iValue == kCheckBlankValue)
            sOut.sMeaning += ", no number";
        else if (pRow->bCoordinate)
            sOut.sMeaning +=
                " " + PadFloat(sWord.iValue / 1000.0, 0, false, EFloatFormat::Fixed, 15, 3);
        else
            sOut.sMeaning += " " + std::to_string(sWord.iValue);
        // A word can have a meaning and still be refused by the rules, so both are filled in.
        sOut.sRefusal = LetterRefusal(cRules, cLetter);
        sOut.bAdmitted = sOut.sRefusal.empty();
        cWords.push_back(std::move(sOut));
    }

    // Works on a slot of the lexer and starts as not admitted, unlike ExplainLetter. A code
    // without a number stays that way, with no refusal text.
    void ExplainCode(char cLetter, int iSlot) {
        cLexer.CheckCodeText(iSlot, 0, iErrors);
        cLexer.ParseIntegerWord(iSlot, kDigitsCode, 0, iErrors);
        const NCCodeStruct& sWord = cLexer.Slot(iSlot);
        SWordExplanation sOut{sWord.sText, {}, std::nullopt, false, {}};
        // The blank marker is no code number, so it is never looked up.
        const SCodeExplanation* pRow = sWord.iValue == kCheckBlankValue
                                           ? nullptr
                                           : FindCodeExplanation(iType, cLetter, sWord.iValue);
        if (pRow) {
            sOut.sMeaning = WithPlane(pRow->sMeaning, iPlane);
            sOut.eGroup = pRow->eGroup;
        } else {
            sOut.sMeaning = sWord.iValue == kCheckBlankValue
                                ? "incomplete code"
                                : std::string("not a code of ") + kControllerTypeNames[iType != 0];
        }
        // A G-code without a row is passed on too, so that the refusal comes in the rule set's
        // words.
        if (sWord.iValue != kCheckBlankValue)
            Admit(cLetter, sWord, pRow != nullptr, sOut);
        cWords.push_back(std::move(sOut));
    }

    // Admits the code into this line's slots as the rule set does for the codes before it.
    void Admit(char cLetter, const NCCodeStruct& sWord, bool bKnown, SWordExplanation& sOut) {
        // Starts each code with an empty list, so that a refusal read below belongs to this code
        // and not to the one before.
        cScratch.Clear();
        if (cLetter == 'G') {
            // The call needs this counter, but its result is not used.
            int iRefused = 0;
            sOut.bAdmitted = cRules.AdmitGCode(sWord.iValue, cGSlots, 0, iRefused, cScratch);
        } else if (!bKnown) {
            // The rules are not asked; bAdmitted stays false and the message is picked up below as
            // the refusal.
            cScratch.Error(0, "Unknown M-code " + sWord.sText + " ignored.");
        } else {
            sOut.bAdmitted = cRules.AdmitMCode(sWord.iValue, cMSlots, 0, cScratch);
        }
        if (!sOut.bAdmitted)
            sOut.sRefusal = LastMessageText(cScratchMessages);
    }

    // The order of the members matters: each reporter takes the address of the list above it, and
    // cLexer is built from cRules and cReporter.
    const int iType;
    const int iPlane;
    TVectorMessageList cMessages; // the lexer's findings: the check reports them itself
    TMessageReporter cReporter{&cMessages};
    TVectorMessageList cScratchMessages;
    TMessageReporter cScratch{&cScratchMessages};
    SNCRules cRules;
    TNCLexer cLexer{cRules, kCheckBlankValue, cReporter};
    std::vector<int> cGSlots;
    std::vector<int> cMSlots;
    int iErrors = 0;
    std::vector<SWordExplanation> cWords;
};

} // namespace

// Words without a group, such as coordinates, the comment and unknown codes, end after the
// meaning. G04 ends in "once (non-modal)". Admission and refusal are not part of the text.
std::string SWordExplanation::Text() const {
    std::string sText = sWord + ": " + sMeaning;
    if (eGroup) {
        sText += IsModalGroup(*eGroup) ? ", modal (" : ", once (";
        sText += ModalGroupName(*eGroup);
        sText += ")";
    }
    return sText;
}

SLineExplanation ExplainLine(std::string_view sLine, int iInputType, int iPlane,
                             std::vector<std::string> cFindings) {
    // Reduces the type to one of two values, so that the tables, the rules and the names agree on
    // the dialect.
    TLineExplainer cExplainer(iInputType == kMarkCentury ? kMarkCentury : kMeldas, iPlane);
    return {cExplainer.Explain(sLine), std::move(cFindings)};
}

std::vector<std::string> FindingsOfLine(const TMessageList& cMessages, int iLine) {
    std::vector<std::string> cFindings;
    for (int iIndex = 0; iIndex < cMessages.Count(); ++iIndex) {
        std::string sMessage = cMessages.Line(iIndex);
        const std::optional<SMessageTag> sTag = ReadMessageTag(sMessage);
        if (sTag && sTag->iLine == iLine)
            cFindings.push_back(std::move(sMessage));
    }
    return cFindings;
}
