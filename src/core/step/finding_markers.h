// Findings on the plot: a marker for each error and warning at the position where its line
// leaves the tool, so that clicking one can select the line and the message.
#pragma once

#include "engine/message_reporter.h"
#include "plot/geometry.h"

#include <vector>

class TMessageList;
class TProgramSteps;

struct SFindingMarker {
    int iLine;
    EMsgLevel eLevel; // Error or Warning
    int iMessage;     // the message's index in the list
    SPoint3 sAt;      // mm, machine coordinates as the path is drawn without a rotary axis
};

// The markers of the list's errors and warnings, in list order. Findings of the run as a whole
// (line 0), info messages and findings of lines before the tool's position is known get none.
// The lines are stepped to in order, so the cost is about one replay of the program.
std::vector<SFindingMarker> FindingMarkers(TProgramSteps& cSteps, const TMessageList& cMessages);
