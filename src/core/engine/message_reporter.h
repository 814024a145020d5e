// The engine's message reporter: every finding about an NC program, read or generated, becomes
// one line of the message list with its level and the physical line number it concerns.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class TMessageList;

// The level numbers are the ones the message format is defined by.
enum class EMsgLevel { Warning = 0, Error = 1, Info = 2 };

// What a message line says about itself: its level and the line number it concerns.
struct SMessageTag {
    EMsgLevel eLevel;
    int iLine;
};

// Reads the level and line number back from a line as Report wrote it; none for other text.
std::optional<SMessageTag> ReadMessageTag(std::string_view sMessage);

// How many messages of each level a run reported, whether or not the list kept them.
struct SMessageCounts {
    int iErrors = 0;
    int iWarnings = 0;
    int iInfos = 0;
};

// One 100 MB line of a repeated word would keep millions of messages; past this many for one
// line the rest are counted only. No real program's line comes near it.
inline constexpr int kMostMessagesPerLine = 100;
inline constexpr const char* kFurtherMessagesLeftOut =
    "Further messages for this line are left out";

class TMessageReporter {
public:
    // Without a list each message is shown in a warning box instead.
    explicit TMessageReporter(TMessageList* pList = nullptr) : pMessageList(pList) {}

    void SetMessageList(TMessageList* pList) { pMessageList = pList; }
    TMessageList* MessageList() const { return pMessageList; }

    // Appends prefix + line + ": " + text; line 0 stands for the run as a whole. After
    // kMostMessagesPerLine messages in a row for one line, one info kFurtherMessagesLeftOut
    // stands for the rest of them, which are counted but not listed.
    void Report(EMsgLevel eLevel, int iLine, std::string_view sText);
    void Error(int iLine, std::string_view sText) { Report(EMsgLevel::Error, iLine, sText); }
    void Warning(int iLine, std::string_view sText) { Report(EMsgLevel::Warning, iLine, sText); }
    void Info(int iLine, std::string_view sText) { Report(EMsgLevel::Info, iLine, sText); }

    // Empties the list (when there is one) and the counts, as each engine does when it begins
    // output.
    void Clear();

    // Every message reported since the last Clear, by level, the ones left out included (the
    // notice that stands for them is not counted).
    const SMessageCounts& Counts() const { return sCounts; }

private:
    // Appends one message line to the list, or shows it.
    void Add(EMsgLevel eLevel, int iLine, std::string_view sText);

    TMessageList* pMessageList;
    SMessageCounts sCounts;
    int iCurrentLine = 0;    // the line of the last message
    int iMessagesOfLine = 0; // reported in a row for iCurrentLine
    std::string sLine;       // reused, so a report costs the list's own copy only
};
