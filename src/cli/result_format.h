// How the results of the files are printed in each --format: the message list as the window
// shows it (text), one jump-to line per message for editors (gcc), or one object per file (json).
#pragma once

#include "cli_options.h"
#include "engine/message_reporter.h"

#include <nlohmann/json_fwd.hpp>

#include <iosfwd>
#include <string>
#include <string_view>

struct SFileResult;

// One line of the message list taken apart.
struct SMessage {
    int iLine = 0; // 0: the run as a whole
    EMsgLevel eLevel = EMsgLevel::Info;
    std::string sText;
};

// Program text is 8-bit and the window shows it as Latin-1; JSON wants UTF-8.
std::string Latin1ToUtf8(std::string_view sText);

// Splits a message list line at its level prefix, line number and ": ". A line of any other
// form is taken whole, as information about the run.
SMessage ParseMessage(std::string_view sLine);

// "FILE:LINE: error|warning|note: TEXT", or "FILE: level: TEXT" for line 0.
std::string GccLine(const std::string& sFile, const SMessage& sMessage);

// {"file", "verdict", "counts" {"errors", "warnings", "infos"}, "errors" (the error boxes,
// only when there were any), "messages"}.
nlohmann::ordered_json JsonOfResult(const SFileResult& sResult);

// Prints each file's result as soon as it is known, so that long batches show progress.
class TResultPrinter {
public:
    TResultPrinter(std::ostream& cOut, EOutputFormat eFormat, bool bSeveralFiles);
    void Print(const SFileResult& sResult);
    // Ends what the format has opened (the JSON array).
    void Finish();

private:
    std::ostream& cOut;
    EOutputFormat eFormat;
    bool bSeveralFiles;
    int iPrinted = 0;
};
