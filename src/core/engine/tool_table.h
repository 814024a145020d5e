// What the report knows of a run: the program's number and description and, per tool, whether
// it moved, its last compensation registers and the ranges of speed, feed and axis words on
// its motion lines. Filled one output line at a time as each line is completed.
#pragma once

#include "engine/controller_rules.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

// The smallest and largest of the values seen; both unset until the first value.
struct SValueRange {
    int iMin = kUnset;
    int iMax = kUnset;

    bool IsSet() const { return iMin != kUnset; }
    // Unset values leave the range as it was.
    void Extend(int iValue);
    void Extend(const SValueRange& sOther);
};

inline constexpr int kReportAxes = 4; // X, Y, Z, B in this order

struct SToolRecord {
    bool bUsed = false;
    int iD = kUnset; // diameter compensation: +n left, -n right, 0 off
    int iH = kUnset; // length compensation register
    SValueRange sSpindleSpeed;
    SValueRange sFeedRate; // mm/min
    std::array<SValueRange, kReportAxes> aAxes;
};

// The words of a completed output line that the report takes note of.
struct SReportedLine {
    int iLine = 0;               // line number of the program (for line 1's description)
    int iProgramNumber = kUnset; // the O word
    std::string_view sComment;   // empty when the line has none
    int iMotionG = kUnset;       // the motion slot's code
    std::array<int, kReportAxes> aAxes{kUnset, kUnset, kUnset, kUnset};
};

// The machine state a motion line is recorded with.
struct SToolState {
    int iTool = 0;
    int iDiamComp = kUnset;
    int iLengthComp = kUnset;
    int iSpindleSpeed = kUnset;
    int iFeedRate = kUnset; // mm/min
};

class TToolTable {
public:
    TToolTable() { Clear(0); }

    // One unused record for each tool 0 .. iLargestTool, no program number, no description.
    void Clear(int iLargestTool);

    // An O word makes the program number and the line's comment the description; without one,
    // a comment on line 1 becomes the description. A G00 to G03 line marks the loaded tool used
    // and extends its ranges with the state and the axis words given.
    void RecordLine(const SReportedLine& sLine, const SToolState& sState);

    const std::vector<SToolRecord>& Tools() const { return cTools; }
    int ProgramNumber() const { return iProgramNumber; }
    const std::string& Description() const { return sDescription; }

private:
    void RecordMotion(const SReportedLine& sLine, const SToolState& sState);

    std::vector<SToolRecord> cTools;
    int iProgramNumber = kUnset;
    std::string sDescription;
};
