// Controller rule sets: how one controller dialect writes numbers, opens and closes programs,
// blocks and comments, which words and M functions it knows and which G-codes may share a line.
// The input rule set tells the lexer how to read a program; the engine's output rule set admits
// every G- and M-code it writes.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

class TMessageReporter;

// ---- Controller types and values shared by the engine ----

inline constexpr int kMeldas = 0;
inline constexpr int kMarkCentury = 1;
// The items, in this order, of every controller-type choice.
inline constexpr std::array<const char*, 2> kControllerTypeNames = {"Meldas", "Mark Century"};

// A register, word or position the engine does not know.
inline constexpr int kUnset = -99999999;

// Limits of the engine that depend on the output controller type.
struct SEngineLimits {
    int iLargestTool;
    int iLargestSpindleSpeed; // rev/min
    int iRapidTraverseRate;   // mm/min
};
SEngineLimits GetEngineLimits(int iControllerType);

// ---- Rule sets ----

// One admissible G-code. It may share a line with the codes of either companion list.
struct SGRule {
    int iCode = 0;
    std::vector<int> cFirstCompanions;
    std::vector<int> cSecondCompanions;
    bool bMotionSlot = false; // goes into slot 0, the slot of modal motion and cycle codes
};

struct SNCRules {
    std::vector<SGRule> cGRules;
    int iNGCodeRules = 0;
    int iGCountOnLine = 0; // G-codes admitted on the current output line
    int iMCountOnLine = 0; // M-codes admitted on the current output line

    bool bZPositive = true; // false: Z and K are negated on reading and on writing
    bool bSignedIJK = true; // false: I, J, K are magnitudes, the quadrant gives the signs
    int iMaxGPerLine = 0;
    int iMaxMPerLine = 0;
    bool bWorkOffsetForG92 = false;
    bool bBAxis = false;
    bool bLinesBeforeStart = false;
    bool bNMandatory = false;
    bool bOCodes = false;
    bool bSCodes = false;
    bool bTCodes = false;
    bool bLengthComp = false;
    bool bCannedCycles = false;
    bool bFixedDigits = false;  // no point, left-aligned in a fixed field, trailing zeros dropped
    bool bDecimalPoint = false; // with point; an integer coordinate is in thousandths
    int iNDigits = 0;
    int iNDecimals = 0;
    int iMaxLineNumber = 0;
    bool bIntegerFeed = false;
    char cProgramStart = 0; // 0: none
    char cProgramEnd = 0;
    char cEndOfBlock = 0; // 0: none
    char cCommentStart = 0;
    char cCommentEnd = 0; // 0: the comment runs to the end of the line

    // M-code number of each machine function, -1 where the controller lacks it.
    int iMProgramStop = -1;
    int iMProgramEnd = -1;
    int iMProgramEndRewind = -1;
    int iMSpindleOn = -1; // direction given separately
    int iMSpindleCW = -1; // set the direction only
    int iMSpindleCCW = -1;
    int iMSpindleOnCW = -1;
    int iMSpindleOnCCW = -1;
    int iMSpindleOff = -1;
    int iMToolChange = -1;
    int iMCoolantOn = -1;
    int iMCoolantOff = -1;
    int iMBClamp = -1;
    int iMBUnclamp = -1;

    int iGFirstWorkOffset = -1;
    int iGLastWorkOffset = -2;
    std::uint8_t iControllerType = kMeldas;

    // Replaces the G-rule table and every setting with those of the controller type (Mark
    // Century for 1, Meldas otherwise).
    void BuildRules(int iType, TMessageReporter& cReporter);
    // Reports a G-rule table whose size differs from iNGCodeRules; true when they agree.
    bool CheckGRuleCount(TMessageReporter& cReporter) const;

    // The first rule for the code, or nullptr.
    const SGRule* FindGRule(int iCode) const;

    // The per-line G slots: slot 0 for motion codes plus one per admissible code.
    int GSlotCount() const { return iMaxGPerLine + 1; }
    int MSlotCount() const { return iMaxMPerLine; }
    // Every slot becomes unset and the line's count starts again.
    void ClearGSlots(std::span<int> cSlots);
    void ClearMSlots(std::span<int> cSlots);

    // Puts the code into its slot when it may stand on the line with the codes already there;
    // a refusal is reported (and counted except for a doubly used slot) and answers false.
    bool AdmitGCode(int iCode, std::span<int> cSlots, int iLine, int& iErrorCount,
                    TMessageReporter& cReporter);
    // Puts the code into the next M slot while there is one; a refusal is reported.
    bool AdmitMCode(int iCode, std::span<int> cSlots, int iLine, TMessageReporter& cReporter);
};
