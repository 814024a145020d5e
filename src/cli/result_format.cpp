/*
 * Turns results into text, compiler-style lines or JSON. Message lines arrive as plain strings;
 * the text format passes them on unchanged, while the other two first split them into line number,
 * level and text. The printer is used in a fixed order: construct it, call Print() once per
 * result, then Finish(). For JSON the constructor and Finish() write the brackets, and the count
 * of results printed so far places the commas between.
 */
#include "result_format.h"

#include "file_check.h"

#include <nlohmann/json.hpp>

#include <array>
#include <ostream>

namespace {

struct SLevelForm {
    EMsgLevel eLevel;
    const char* pGccName;
    const char* pJsonName;
};

// Information must stay last, because FormOf() falls back to the last entry. Only this level is
// named differently: "note" in gcc lines, "info" in JSON.
constexpr std::array<SLevelForm, 3> cLevelForms{{
    {EMsgLevel::Error, "error", "error"},
    {EMsgLevel::Warning, "warning", "warning"},
    {EMsgLevel::Info, "note", "info"},
}};

const SLevelForm& FormOf(EMsgLevel eLevel) {
    for (const SLevelForm& sForm : cLevelForms)
        if (sForm.eLevel == eLevel)
            return sForm;
    return cLevelForms.back();
}

// The blank line goes before each header except the first, so the output neither starts nor ends
// with an extra one.
void PrintText(std::ostream& cOut, const SFileResult& sResult, bool bHeader, bool bFirst) {
    if (bHeader)
        cOut << (bFirst ? "" : "\n") << "==> " << sResult.sFile << " <==\n";
    for (const std::string& sLine : sResult.cMessages)
        cOut << sLine << '\n';
}

void PrintGcc(std::ostream& cOut, const SFileResult& sResult) {
    for (const std::string& sLine : sResult.cMessages)
        cOut << GccLine(sResult.sFile, ParseMessage(sLine)) << '\n';
}

} // namespace

// Each Latin-1 byte is its own code point, so bytes from 0x80 up need exactly two UTF-8 bytes:
// 0xB0 becomes 0xC2 0xB0.
std::string Latin1ToUtf8(std::string_view sText) {
    std::string sUtf8;
    sUtf8.reserve(sText.size());
    for (const char c : sText) {
        // Plain char may be signed; 0xB0 would then be negative and pass for ASCII in the
        // comparison.
        const auto iByte = static_cast<unsigned char>(c);
        if (iByte < 0x80) {
            sUtf8 += c;
        } else {
            sUtf8 += static_cast<char>(0xC0 | iByte >> 6);
            sUtf8 += static_cast<char>(0x80 | (iByte & 0x3F));
        }
    }
    return sUtf8;
}

// Only the first ": " is used for the split, so any later one stays part of the message text.
SMessage ParseMessage(std::string_view sLine) {
    const std::optional<SMessageTag> sTag = ReadMessageTag(sLine);
    if (!sTag)
        return {0, EMsgLevel::Info, std::string(sLine)};
    // The tag ends at the first ": ", which follows the line number.
    return {sTag->iLine, sTag->eLevel, std::string(sLine.substr(sLine.find(": ") + 2))};
}

std::string GccLine(const std::string& sFile, const SMessage& sMessage) {
    std::string sLine = sFile + ':';
    if (sMessage.iLine != 0)
        sLine += std::to_string(sMessage.iLine) + ':';
    return sLine + ' ' + FormOf(sMessage.eLevel).pGccName + ": " + sMessage.sText;
}

// Only message texts are converted from Latin-1. The file name and error boxes go in as they are,
// so whoever dumps the object has to allow for invalid UTF-8.
nlohmann::ordered_json JsonOfResult(const SFileResult& sResult) {
    const SMessageCounts& sCounts = sResult.sCounts;
    nlohmann::ordered_json cObject = {{"file", sResult.sFile},
                                      {"verdict", sResult.bVerdict},
                                      {"counts",
                                       {{"errors", sCounts.iErrors},
                                        {"warnings", sCounts.iWarnings},
                                        {"infos", sCounts.iInfos}}}};
    if (!sResult.cErrorBoxes.empty())
        cObject["errors"] = sResult.cErrorBoxes;
    // Starting from an explicit array makes a result without messages give [] and not null.
    nlohmann::ordered_json cMessages = nlohmann::ordered_json::array();
    for (const std::string& sLine : sResult.cMessages) {
        const SMessage sMessage = ParseMessage(sLine);
        cMessages.push_back({{"line", sMessage.iLine},
                             {"level", FormOf(sMessage.eLevel).pJsonName},
                             {"text", Latin1ToUtf8(sMessage.sText)}});
    }
    cObject["messages"] = std::move(cMessages);
    return cObject;
}

// The opening bracket is written at once, so even a run that prints no result becomes a valid
// empty array after Finish().
TResultPrinter::TResultPrinter(std::ostream& cOut, EOutputFormat eFormat, bool bSeveralFiles)
    : cOut(cOut), eFormat(eFormat), bSeveralFiles(bSeveralFiles) {
    if (eFormat == EOutputFormat::Json)
        cOut << '[';
}

void TResultPrinter::Print(const SFileResult& sResult) {
    switch (eFormat) {
    case EOutputFormat::Text:
        PrintText(cOut, sResult, bSeveralFiles, iPrinted == 0);
        break;
    case EOutputFormat::Gcc:
        PrintGcc(cOut, sResult);
        break;
    case EOutputFormat::Json:
        // One object a line; file names that are not UTF-8 keep their place with U+FFFD.
        cOut << (iPrinted == 0 ? "\n" : ",\n")
             << JsonOfResult(sResult).dump(-1, ' ', false,
                                           nlohmann::ordered_json::error_handler_t::replace);
        break;
    }
    // Counted in every format: the first header in text and the first object in JSON both depend
    // on it.
    ++iPrinted;
    cOut.flush();
}

void TResultPrinter::Finish() {
    if (eFormat == EOutputFormat::Json)
        cOut << "\n]\n";
    cOut.flush();
}
