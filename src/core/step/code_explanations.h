// What every G- and M-code and every address letter of a dialect means, one table per dialect,
// for the explanation of a program line. The meanings are the teaching texts; which codes a
// dialect admits on a line stays the rule set's business.
#pragma once

#include <span>
#include <string_view>

// The modal groups: a code stays in force until another code of its group replaces it, except
// in the groups that act once.
enum class EModalGroup {
    Motion,
    CannedCycle,
    Plane,
    DiameterComp,
    LengthComp,
    WorkOffset,
    Positioning,
    FeedMode,
    ReturnMode,
    NonModal,
    ProgramStop,
    Spindle,
    ToolChange,
    Coolant,
    BClamp,
};

// "motion", "plane", ...: the group as the explanation names it.
std::string_view ModalGroupName(EModalGroup eGroup);
// False for the groups whose codes act once (dwell, origin, program stop and end).
bool IsModalGroup(EModalGroup eGroup);

// One G- or M-code. A meaning may hold "{plane}", which the explanation replaces with the
// contouring plane the line works in.
struct SCodeExplanation {
    char cLetter; // 'G' or 'M'
    int iCode;
    EModalGroup eGroup;
    std::string_view sMeaning;
};

// One address letter other than G and M.
struct SLetterExplanation {
    char cLetter;
    std::string_view sMeaning;
    bool bCoordinate; // the value is in mm (degrees for B, mm/min for F)
};

struct SDialectExplanations {
    std::span<const SCodeExplanation> cCodes;
    std::span<const SLetterExplanation> cLetters;
};

// The tables of controller type 0 "Meldas" or 1 "Mark Century" (Meldas for any other).
const SDialectExplanations& DialectExplanations(int iControllerType);

// The row of a code or a letter in a dialect's table, or nullptr.
const SCodeExplanation* FindCodeExplanation(int iControllerType, char cLetter, int iCode);
const SLetterExplanation* FindLetterExplanation(int iControllerType, char cLetter);
