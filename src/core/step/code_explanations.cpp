/*
 * Keeps the meanings of codes and address letters as constant tables, one pair per dialect, and
 * finds a row by walking the table from the front. The controller type picks the pair, then the
 * letter, and for codes the number as well, picks the row. Rows two dialects agree on are single
 * constants copied into both tables. The tables are fixed at compile time and live as long as the
 * program, so a returned row pointer and the text it views stay valid, and no call has to come
 * before another. A failed search gives nullptr, which callers have to test for.
 */
#include "step/code_explanations.h"

#include "engine/controller_rules.h"

#include <array>

namespace {

using enum EModalGroup;

// Rows both dialects share, named so that each table lists its codes in one line each.
constexpr SCodeExplanation kG00{'G', 0, Motion, "rapid traverse to the end point"};
constexpr SCodeExplanation kG01{'G', 1, Motion, "straight feed move to the end point"};
// The braces are not printed as they stand: WithPlane in line_explanation.cpp puts the plane's
// name there, and it replaces only the first "{plane}" of a meaning.
constexpr SCodeExplanation kG02{'G', 2, Motion, "clockwise arc in the {plane} plane"};
constexpr SCodeExplanation kG03{'G', 3, Motion, "counter-clockwise arc in the {plane} plane"};
// NonModal makes IsModalGroup return false, so the explanation ends in "once (non-modal)" and not
// in "modal (...)".
constexpr SCodeExplanation kG04{'G', 4, NonModal, "dwell for the time in the X word (seconds)"};
constexpr SCodeExplanation kG17{'G', 17, Plane, "XY contouring plane"};
constexpr SCodeExplanation kG18{'G', 18, Plane, "ZX contouring plane"};
constexpr SCodeExplanation kG19{'G', 19, Plane, "YZ contouring plane"};
// The cancelling code belongs to the same group as the codes it cancels, here G41 and G42. Those
// two are not shared rows, because only the Meldas text names the D word.
constexpr SCodeExplanation kG40{'G', 40, DiameterComp, "cancel cutter diameter compensation"};
constexpr SCodeExplanation kG90{'G', 90, Positioning, "absolute coordinates"};
constexpr SCodeExplanation kG91{'G', 91, Positioning, "relative (incremental) coordinates"};
constexpr SCodeExplanation kG92{'G', 92, NonModal,
                                "set the origin: the tool's position takes the given coordinates"};
constexpr SCodeExplanation kM00{'M', 0, ProgramStop, "programme stop"};
constexpr SCodeExplanation kM02{'M', 2, ProgramStop, "programme end"};
constexpr SCodeExplanation kM30{'M', 30, ProgramStop, "programme end and rewind"};

// The array's size follows from the number of rows, so a new row needs no count changed. The order
// of rows does not affect a lookup as long as each pair of letter and number occurs once: G40 and
// M40 may both stand here, a second G40 would never be found.
constexpr std::array kMeldasCodes = {
    kG00,
    kG01,
    kG02,
    kG03,
    kG04,
    kG17,
    kG18,
    kG19,
    kG40,
    SCodeExplanation{'G', 41, DiameterComp,
                     "cutter diameter compensation left, register in the D word"},
    SCodeExplanation{'G', 42, DiameterComp,
                     "cutter diameter compensation right, register in the D word"},
    SCodeExplanation{'G', 43, LengthComp, "tool length compensation, register in the H word"},
    SCodeExplanation{'G', 49, LengthComp, "cancel tool length compensation"},
    SCodeExplanation{'G', 54, WorkOffset, "work offset 1"},
    SCodeExplanation{'G', 55, WorkOffset, "work offset 2"},
    SCodeExplanation{'G', 56, WorkOffset, "work offset 3"},
    SCodeExplanation{'G', 57, WorkOffset, "work offset 4"},
    SCodeExplanation{'G', 73, CannedCycle, "high-speed peck drilling cycle"},
    SCodeExplanation{'G', 74, CannedCycle, "reverse (left-hand) tapping cycle"},
    SCodeExplanation{'G', 76, CannedCycle, "fine boring cycle"},
    SCodeExplanation{'G', 80, CannedCycle, "cancel the canned cycle"},
    SCodeExplanation{'G', 81, CannedCycle, "drilling cycle: feed to Z, rapid out"},
    SCodeExplanation{'G', 82, CannedCycle, "drilling cycle with a dwell at the bottom"},
    SCodeExplanation{'G', 83, CannedCycle, "deep-hole peck drilling cycle"},
    SCodeExplanation{'G', 84, CannedCycle, "tapping cycle"},
    SCodeExplanation{'G', 85, CannedCycle, "boring cycle: feed in, feed out"},
    SCodeExplanation{'G', 86, CannedCycle, "boring cycle, spindle stopped at the bottom"},
    SCodeExplanation{'G', 87, CannedCycle, "back boring cycle"},
    SCodeExplanation{'G', 88, CannedCycle, "boring cycle with a dwell and a manual retract"},
    SCodeExplanation{'G', 89, CannedCycle, "boring cycle with a dwell, feed out"},
    kG90,
    kG91,
    kG92,
    SCodeExplanation{'G', 94, FeedMode, "feed in mm per minute"},
    SCodeExplanation{'G', 95, FeedMode, "feed in mm per revolution"},
    SCodeExplanation{'G', 98, ReturnMode, "canned cycles return to the initial level"},
    SCodeExplanation{'G', 99, ReturnMode, "canned cycles return to the R level"},
    kM00,
    kM02,
    kM30,
    SCodeExplanation{'M', 3, Spindle, "spindle on clockwise"},
    SCodeExplanation{'M', 4, Spindle, "spindle on counter-clockwise"},
    SCodeExplanation{'M', 5, Spindle, "spindle off"},
    SCodeExplanation{'M', 6, ToolChange, "tool change to the tool in the T word"},
    SCodeExplanation{'M', 8, Coolant, "coolant on"},
    SCodeExplanation{'M', 9, Coolant, "coolant off"},
    SCodeExplanation{'M', 40, BClamp, "clamp the B axis"},
    SCodeExplanation{'M', 41, BClamp, "unclamp the B axis"},
};

// The dialect turns the spindle on in a direction set beforehand and has no tool numbers.
constexpr std::array kMarkCenturyCodes = {
    kG00,
    kG01,
    kG02,
    kG03,
    kG04,
    kG17,
    kG18,
    kG19,
    kG40,
    SCodeExplanation{'G', 41, DiameterComp, "cutter diameter compensation left"},
    SCodeExplanation{'G', 42, DiameterComp, "cutter diameter compensation right"},
    kG90,
    kG91,
    kG92,
    kM00,
    kM02,
    kM30,
    SCodeExplanation{'M', 3, ToolChange, "tool change (the dialect has no tool numbers)"},
    SCodeExplanation{'M', 6, Spindle, "spindle on in the direction set by M08 or M09"},
    SCodeExplanation{'M', 7, Spindle, "spindle off"},
    SCodeExplanation{'M', 8, Spindle, "spindle direction counter-clockwise, for the next M06"},
    SCodeExplanation{'M', 9, Spindle, "spindle direction clockwise, for the next M06"},
};

// The last field decides how ExplainLetter prints the value: false prints the stored integer as it
// is, true divides it by 1000. A line number stored as 10 therefore reads "line number 10".
constexpr SLetterExplanation kN{'N', "line number", false};
// True because the value is held in thousandths: a stored 10500 is shown as 10.500.
constexpr SLetterExplanation kX{'X', "X coordinate", true};
constexpr SLetterExplanation kY{'Y', "Y coordinate", true};
constexpr SLetterExplanation kZ{'Z', "Z coordinate", true};
// One text covers both uses, since a letter is looked up without regard to the codes on its line.
constexpr SLetterExplanation kR{'R', "arc radius, or the R level of a drilling cycle", true};
// A feed is no coordinate, but its value is scaled by 1000 like one, so the flag has to be true.
constexpr SLetterExplanation kF{'F', "feed rate (mm/min)", true};
constexpr SLetterExplanation kD{'D', "cutter diameter compensation register", false};

// G and M have no row here; they go through the code tables. A letter missing from a dialect's
// table is reported as not being a word of that dialect, whatever the rule set says of it.
constexpr std::array kMeldasLetters = {
    kN,
    SLetterExplanation{'O', "programme number", false},
    kX,
    kY,
    kZ,
    SLetterExplanation{'B', "B-axis angle (degrees)", true},
    SLetterExplanation{'I', "arc centre offset along X from the start point", true},
    SLetterExplanation{'J', "arc centre offset along Y from the start point", true},
    SLetterExplanation{'K', "arc centre offset along Z from the start point", true},
    kR,
    kF,
    SLetterExplanation{'S', "spindle speed (rev/min)", false},
    SLetterExplanation{'T', "tool number", false},
    kD,
    SLetterExplanation{'H', "tool length compensation register", false},
};

// I, J and K are magnitudes here: the quadrant of the arc gives their signs.
constexpr std::array kMarkCenturyLetters = {
    kN,
    kX,
    kY,
    kZ,
    SLetterExplanation{'I', "distance along X from the start point to the arc centre", true},
    SLetterExplanation{'J', "distance along Y from the start point to the arc centre", true},
    SLetterExplanation{'K', "distance along Z from the start point to the arc centre", true},
    kR,
    kF,
    kD,
};

// Only spans are stored, so the arrays they point to must have static storage, as they do at
// namespace scope.
constexpr SDialectExplanations kMeldasExplanations{kMeldasCodes, kMeldasLetters};
constexpr SDialectExplanations kMarkCenturyExplanations{kMarkCenturyCodes, kMarkCenturyLetters};

} // namespace

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// group added to the enum but not here.
std::string_view ModalGroupName(EModalGroup eGroup) {
    switch (eGroup) {
    case Motion:
        return "motion";
    case CannedCycle:
        return "canned cycle";
    case Plane:
        return "contouring plane";
    case DiameterComp:
        return "diameter compensation";
    case LengthComp:
        return "length compensation";
    case WorkOffset:
        return "work offset";
    case Positioning:
        return "absolute or relative";
    case FeedMode:
        return "feed mode";
    case ReturnMode:
        return "cycle return level";
    case NonModal:
        return "non-modal";
    case ProgramStop:
        return "programme stop and end";
    case Spindle:
        return "spindle";
    case ToolChange:
        return "tool change";
    case Coolant:
        return "coolant";
    case BClamp:
        // Leaves the switch for the return below it, which gives the function a result on every
        // path.
        break;
    }
    return "B-axis clamp";
}

// Names the exceptions only, so a group added to the enum counts as modal until it is excluded
// here.
bool IsModalGroup(EModalGroup eGroup) {
    return eGroup != NonModal && eGroup != ProgramStop;
}

// Each type other than kMarkCentury falls back to the Meldas tables, so there is no failure to
// handle.
const SDialectExplanations& DialectExplanations(int iControllerType) {
    return iControllerType == kMarkCentury ? kMarkCenturyExplanations : kMeldasExplanations;
}

// The same code can differ by dialect: M03 finds "spindle on clockwise" in the Meldas table and
// the tool change in the Mark Century one. The letter is compared exactly, so it has to be a
// capital.
const SCodeExplanation* FindCodeExplanation(int iControllerType, char cLetter, int iCode) {
    for (const SCodeExplanation& sRow : DialectExplanations(iControllerType).cCodes)
        if (sRow.cLetter == cLetter && sRow.iCode == iCode)
            return &sRow;
    return nullptr;
}

// For example, 'T' finds a row for Meldas and nullptr for Mark Century.
const SLetterExplanation* FindLetterExplanation(int iControllerType, char cLetter) {
    for (const SLetterExplanation& sRow : DialectExplanations(iControllerType).cLetters)
        if (sRow.cLetter == cLetter)
            return &sRow;
    return nullptr;
}
