/*
 * Builds message lines from a level prefix, a line number and a text, and hands them to the
 * message list or, without one, to a warning display. Report counts a message first and then
 * decides whether it still goes to Add. ReadMessageTag takes its prefixes from the same
 * LevelPrefix, so writing and reading stay in step.
 */
#include "engine/message_reporter.h"

#include "util/message_list.h"
#include "util/platform.h"

#include <charconv>

namespace {

std::string_view LevelPrefix(EMsgLevel eLevel) {
    switch (eLevel) {
    case EMsgLevel::Error:
        return "   Error in line ";
    case EMsgLevel::Warning:
        return "Warning for line ";
    case EMsgLevel::Info:
        break;
    }
    return " Info about line ";
}

int& CountOf(SMessageCounts& sCounts, EMsgLevel eLevel) {
    switch (eLevel) {
    case EMsgLevel::Error:
        return sCounts.iErrors;
    case EMsgLevel::Warning:
        return sCounts.iWarnings;
    case EMsgLevel::Info:
        break;
    }
    return sCounts.iInfos;
}

} // namespace

std::optional<SMessageTag> ReadMessageTag(std::string_view sMessage) {
    for (const EMsgLevel eLevel : {EMsgLevel::Error, EMsgLevel::Warning, EMsgLevel::Info}) {
        const std::string_view sPrefix = LevelPrefix(eLevel);
        if (!sMessage.starts_with(sPrefix))
            continue;
        const char* pEnd = sMessage.data() + sMessage.size();
        int iLine = 0;
        const auto [pAfter, eError] =
            std::from_chars(sMessage.data() + sPrefix.size(), pEnd, iLine);
        // A missing number, one too large for an int, or one not followed by a colon and a blank
        // yields no tag.
        if (eError != std::errc() || !std::string_view(pAfter, pEnd).starts_with(": "))
            return std::nullopt;
        return SMessageTag{eLevel, iLine};
    }
    return std::nullopt;
}

void TMessageReporter::Report(EMsgLevel eLevel, int iLine, std::string_view sText) {
    CountOf(sCounts, eLevel) += 1;
    if (iLine != iCurrentLine) {
        iCurrentLine = iLine;
        iMessagesOfLine = 0;
    }
    // Message 101 in a row puts out the notice, and later ones are only counted. The notice goes
    // straight to Add, since Report would count it too.
    ++iMessagesOfLine;
    if (iMessagesOfLine <= kMostMessagesPerLine)
        Add(eLevel, iLine, sText);
    else if (iMessagesOfLine == kMostMessagesPerLine + 1)
        Add(EMsgLevel::Info, iLine, kFurtherMessagesLeftOut);
}

void TMessageReporter::Add(EMsgLevel eLevel, int iLine, std::string_view sText) {
    // The longest 32-bit number, -2147483648, takes eleven characters, so the conversion cannot
    // run out of room.
    char aNumber[16];
    const auto sNumber = std::to_chars(aNumber, aNumber + sizeof aNumber, iLine);
    sLine.assign(LevelPrefix(eLevel));
    sLine.append(aNumber, sNumber.ptr);
    sLine.append(": ");
    sLine.append(sText);
    if (pMessageList)
        pMessageList->Add(sLine);
    else
        ShowWarning(sLine);
}

void TMessageReporter::Clear() {
    sCounts = {};
    iCurrentLine = 0;
    iMessagesOfLine = 0;
    if (pMessageList)
        pMessageList->Clear();
}
