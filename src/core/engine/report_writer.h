// The text of the machining report: where the run started, what each tool did, how far the
// axes travelled and how long the cutting took. Built as lines so that the engine can both
// write them to the report file and echo the summary lines into the message list.
#pragma once

#include "engine/tool_table.h"

#include <array>
#include <string>
#include <vector>

// The distance and time estimates of a run.
struct SReportTotals {
    double dFeedDistance = 0;  // mm
    double dRapidDistance = 0; // mm
    double dFeedTime = 0;      // min
    double dRapidTime = 0;     // min

    bool operator==(const SReportTotals&) const = default;
};

struct SReportInput {
    std::string sShortName; // the program file name without its folder; may be empty
    std::string sFullName;  // may be empty
    std::string sDateTime;  // short date and long time
    const TToolTable* pTools = nullptr;
    std::array<int, kReportAxes> aStartPoint{kUnset, kUnset, kUnset, kUnset}; // thousandths
    SReportTotals sTotals;
};

struct SReportLine {
    std::string sText;
    bool bEchoAsInfo = false; // also reported in the message list as an info message
};

std::vector<SReportLine> BuildReportLines(const SReportInput& sInput);
