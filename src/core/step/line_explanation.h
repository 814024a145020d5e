// "Explain this line": every word of a program line with its meaning in the line's dialect,
// whether that dialect's rule set admits it on this line, and the line's findings.
#pragma once

#include "step/code_explanations.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TMessageList;

struct SWordExplanation {
    std::string sWord;                 // as the lexer read it, e.g. "G02", "X10.5"
    std::string sMeaning;              // e.g. "clockwise arc in the XY plane"
    std::optional<EModalGroup> eGroup; // G- and M-codes only
    bool bAdmitted = false;
    std::string sRefusal; // why it is not admitted; empty when it is

    // "G02: clockwise arc in the XY plane, modal (motion)", "X10.5: X coordinate, 10.500".
    std::string Text() const;
};

struct SLineExplanation {
    std::vector<SWordExplanation> cWords; // N, G, axes and the other letters, M, the comment
    std::vector<std::string> cFindings;
};

// The words of sLine, read as controller type iInputType reads them (a leading "/" and the
// blanks around the line dropped as the check does). iPlane is the contouring plane the line
// works in (1 XY, 2 ZX, 3 YZ; any other value: not yet set), named in the arc meanings.
SLineExplanation ExplainLine(std::string_view sLine, int iInputType, int iPlane,
                             std::vector<std::string> cFindings = {});

// The messages of the list that concern line iLine, in list order.
std::vector<std::string> FindingsOfLine(const TMessageList& cMessages, int iLine);
