/*
 * Turns commands for tool, spindle, coolant, clamp, feed, positioning, plane, compensation and
 * program end into words and codes on the current NC line. A command opens a line if needed,
 * reports what the controller type or the present state rules out, then writes its code, updates
 * sState and adds an annotation. sState is the shared memory by which a repeated command is
 * recognised, so it has to follow the output. SetNCState drives these same commands, one per line,
 * until sState matches a target. A false result means that something was refused, corrected or
 * objected to, not that nothing was written.
 */
#include "engine/check_and_output.h"

#include "util/int_range.h"
#include "util/numeric_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

namespace {

// The largest multiple of 1000 that an int holds, 2147483000. As it is a whole number of mm/min,
// rounding a clamped feed and scaling it back cannot leave the int range: 2147482999 becomes
// 2147483 and then 2147483000.
constexpr std::int64_t kMaxFeedThousandths = std::numeric_limits<int>::max() / 1000 * 1000;

// To the nearest whole mm/min, halves up.
int WholeFeed(std::int64_t iThousandths) {
    // Adding a half before floor sends halves up for negative values too: 1500 gives 2, and -1500
    // gives floor(-1.0), which is -1.
    return static_cast<int>(std::floor(static_cast<double>(iThousandths) / 1000.0 + 0.5));
}

} // namespace

// For kMarkCentury both compensations start as cancelled and positioning as absolute, so
// CancelDiamComp in this state only warns. Other controller types keep the defaults of
// NCStateStruct.
NCStateStruct InitialNCState(int iControllerType) {
    NCStateStruct sState;
    if (iControllerType == kMarkCentury) {
        sState.iDiamComp = 0;
        sState.iLengthComp = 0;
        sState.iSpindleSpeed = 1;
        sState.iPositioning = 0;
    }
    return sState;
}

// ---- Coordinates given to the engine ----

bool TACheckAndOutput::AllBlank(int iX, int iY, int iZ, int iB) const {
    // Zero is a real coordinate, so only iBlankValue counts as not given. MoveWithCode relies on
    // this to tell a code that stands alone from one that comes with a move.
    const int iBlank = sRun.iBlankValue;
    return iX == iBlank && iY == iBlank && iZ == iBlank && iB == iBlank;
}

// Turns the given coordinates into absolute targets and records them in sState.cLastProgrammed, so
// calling it twice for one relative command would add the distance twice. With a last value of
// 10000 and 2500 given, relative positioning yields 12500, while absolute positioning with an axis
// offset of 1000 yields 3500. A blank axis yields its last programmed value.
bool TACheckAndOutput::ResolveTarget(int iX, int iY, int iZ, int iB, int iLine,
                                     SAxisValues& cTarget) {
    bool bOk = true;
    // A B of 0 passes even where the controller has no B axis. Another value is reported and
    // blanked, so the other axes are still resolved and the caller learns of the problem from the
    // false result.
    if (!cRules.bBAxis && iB != sRun.iBlankValue && iB != 0) {
        cReporter.Error(iLine, "B-codes not allowed by controller type");
        iB = sRun.iBlankValue;
        bOk = false;
    }
    const SAxisValues cGiven{iX, iY, iZ, iB};
    const bool bRelative = sState.iPositioning == 1;
    for (int iAxis = 0; iAxis < kNAxes; ++iAxis) {
        // The reference lets the assignment below update sState itself. The sum is formed in 64
        // bits and clamped afterwards, so large coordinates cannot overflow an int on the way.
        int& iLast = sState.cLastProgrammed[iAxis];
        if (cGiven[iAxis] != sRun.iBlankValue)
            iLast = ClampToInt(std::int64_t{cGiven[iAxis]} +
                               (bRelative ? iLast : sState.cAxisOffset[iAxis]));
        cTarget[iAxis] = iLast;
    }
    return bOk;
}

// ---- Tool, spindle, coolant, clamp ----

bool TACheckAndOutput::AddToolChange(int iTool, int iLine) {
    // The checks down to the illegal number return before a code is admitted or the state changes,
    // so a refused tool leaves no M code behind. A blank number skips them, because it is the
    // accepted form on a controller without T words.
    bool bOk = EnsureLineOpen(iLine);
    const bool bBlank = iTool == sRun.iBlankValue;
    if (!bBlank && iTool == sState.iTool) {
        cReporter.Warning(iLine, "Tool already loaded.");
        return bOk;
    }
    if (!bBlank && iTool > sLimits.iLargestTool) {
        cReporter.Error(iLine, "Tool number " + std::to_string(iTool) + " exceeds maximum " +
                                   std::to_string(sLimits.iLargestTool));
        return false;
    }
    if (!bBlank && iTool <= 0) {
        cReporter.Error(iLine, "Tool number " + std::to_string(iTool) + " illegal");
        return false;
    }
    // The call stands to the left of bOk so that it runs even after an earlier failure; with the
    // operands swapped, && would skip the output. The other commands keep the same order.
    bOk = AdmitM(cRules.iMToolChange, iLine) && bOk;
    if (cRules.bTCodes) {
        if (bBlank) {
            cReporter.Error(iLine, "Blank tool number encountered");
            bOk = false;
        } else {
            bOk = SetWord(kWordT, iTool, iLine) && bOk;
            sState.iTool = iTool;
        }
    } else if (!bBlank) {
        cReporter.Error(iLine, "Tool number not allowed by controller type");
        bOk = false;
    }

    // The tool change leaves Z at kToolChangeHeight, known or not before. The warning has to test
    // the old value first, and the plotting below already works with the new height.
    SAxisValues& cAt = sState.cPosition;
    if (cAt[kAxisZ] == kUnset)
        cReporter.Warning(iLine, "Z register was not set before commanding tool change");
    cAt[kAxisZ] = kToolChangeHeight;
    if (sRun.bPlot) {
        // An unknown X or Y is drawn well off the part, so the change shows as such.
        const auto Mm = [](int iValue, double dUnknown) {
            // Positions are in thousandths of a millimetre, so 12500 is plotted as 12.5. An unset
            // value is a marker and must be caught before it is scaled.
            return iValue == kUnset ? dUnknown : iValue * 0.001;
        };
        PlotPoint(Mm(cAt[kAxisX], -5000), Mm(cAt[kAxisY], -5000), kToolChangeHeight * 0.001,
                  Mm(cAt[kAxisB], 0), 3);
        Annotate(bBlank ? "ToolChange" : "Tool " + std::to_string(iTool), cAt[kAxisX], cAt[kAxisY],
                 kToolChangeHeight, cAt[kAxisB]);
    }
    return bOk;
}

// A speed above the limit is reported and replaced by the limit, which is then both written and
// remembered. With a limit of 5000, a request for 6000 writes 5000 and returns false.
bool TACheckAndOutput::AddSpindleSpeed(int iSpeed, int iLine) {
    bool bOk = EnsureLineOpen(iLine);
    if (!cRules.bSCodes) {
        cReporter.Error(iLine, "S-codes not allowed by controller type");
        return false;
    }
    if (iSpeed == sState.iSpindleSpeed) {
        cReporter.Warning(iLine, "This spindle speed already set.");
        return bOk;
    }
    int iSet = iSpeed;
    if (iSpeed > sLimits.iLargestSpindleSpeed) {
        cReporter.Error(iLine, "Maximum spindle speed exceeded.");
        iSet = sLimits.iLargestSpindleSpeed;
        bOk = false;
    }
    bOk = SetWord(kWordS, iSet, iLine) && bOk;
    sState.iSpindleSpeed = iSet;
    AnnotateAtPosition("Spindle speed " + std::to_string(iSpeed));
    return bOk;
}

// iDirection is 1 for clockwise, -1 for counterclockwise, or blank to use the remembered
// direction. A running spindle is left alone only if the direction is blank or unchanged; the
// opposite direction gets its code.
bool TACheckAndOutput::AddSpindleOn(int iDirection, int iLine) {
    bool bOk = EnsureLineOpen(iLine);
    const bool bBlank = iDirection == sRun.iBlankValue;
    if (sState.bSpindleOn && (bBlank || iDirection == sState.iSpindleDirection)) {
        cReporter.Warning(iLine, "Spindle already on.");
        return bOk;
    }
    // AddSpindleOff leaves the direction in sState, so a blank here restarts the spindle the way
    // it last turned. Zero means that no direction is known yet.
    if (bBlank) {
        iDirection = sState.iSpindleDirection;
        if (iDirection == 0) {
            cReporter.Warning(iLine, "Spindle on commanded, but direction not set. Assuming CW.");
            iDirection = 1;
        }
    }
    if (iDirection != 1 && iDirection != -1) {
        cReporter.Warning(
            iLine, "Internal error: Incorrect spindle direction indication for AddSpindleOn");
        return false;
    }
    const bool bClockwise = iDirection == 1;
    // A negative code means that the dialect has no single M code for direction and start
    // together, which selects the two-step form below.
    const int iCombined = bClockwise ? cRules.iMSpindleOnCW : cRules.iMSpindleOnCCW;
    if (iCombined >= 0) {
        bOk = AdmitM(iCombined, iLine) && bOk;
    } else {
        // The dialect sets the direction in a block of its own before it starts the spindle.
        if (iDirection != sState.iSpindleDirection) {
            bOk = AdmitM(bClockwise ? cRules.iMSpindleCW : cRules.iMSpindleCCW, iLine) && bOk;
            bOk = ContinueOnNewLine(iLine) && bOk;
        }
        bOk = AdmitM(cRules.iMSpindleOn, iLine) && bOk;
    }
    // Stored only now because the two-step form compares the new direction with the old one to
    // decide whether a direction block is needed.
    sState.iSpindleDirection = iDirection;
    sState.bSpindleOn = true;
    sLine.bTurnsSpindleOn = true;
    AnnotateAtPosition(bClockwise ? "Spindle on cw" : "Spindle on ccw");
    return bOk;
}

bool TACheckAndOutput::AddSpindleOff(int iLine) {
    bool bOk = EnsureLineOpen(iLine);
    if (!sState.bSpindleOn) {
        cReporter.Warning(iLine, "Spindle already off.");
        return bOk;
    }
    sState.bSpindleOn = false;
    bOk = AdmitM(cRules.iMSpindleOff, iLine) && bOk;
    AnnotateAtPosition("Spindle off");
    return bOk;
}

// Serves both coolant commands. bState refers to a field of sState, so assigning the target
// changes the engine's state. A negative iCode marks a command the dialect lacks; that is an error
// and is tested first, so the state stays as it was.
bool TACheckAndOutput::SwitchCode(int iCode, const char* pNotAllowed, bool& bState, bool bTarget,
                                  const char* pAlready, const char* pLabel, int iLine) {
    bool bOk = EnsureLineOpen(iLine);
    if (iCode < 0) {
        cReporter.Error(iLine, pNotAllowed);
        return false;
    }
    if (bState == bTarget) {
        cReporter.Warning(iLine, pAlready);
        return bOk;
    }
    bState = bTarget;
    bOk = AdmitM(iCode, iLine) && bOk;
    AnnotateAtPosition(pLabel);
    return bOk;
}

bool TACheckAndOutput::AddCoolantOn(int iLine) {
    return SwitchCode(cRules.iMCoolantOn, "Coolant On command not allowed by controller type",
                      sState.bCoolantOn, true, "Coolant already on.", "Coolant on", iLine);
}

bool TACheckAndOutput::AddCoolantOff(int iLine) {
    return SwitchCode(cRules.iMCoolantOff, "Coolant Off command not allowed by controller type",
                      sState.bCoolantOn, false, "Coolant already off.", "Coolant off", iLine);
}

// The clamp can be clamped (1), unclamped (0) or unknown, so its state is an int and cannot go
// through the bool of SwitchCode.
bool TACheckAndOutput::SetClamp(int iCode, const char* pNotAllowed, int iTarget,
                                const char* pAlready, const char* pLabel, int iLine) {
    bool bOk = EnsureLineOpen(iLine);
    if (iCode < 0) {
        cReporter.Error(iLine, pNotAllowed);
        return false;
    }
    // An unknown clamp state is commanded too.
    if (sState.iBClamped == iTarget) {
        cReporter.Warning(iLine, pAlready);
        return bOk;
    }
    sState.iBClamped = iTarget;
    bOk = AdmitM(iCode, iLine) && bOk;
    AnnotateAtPosition(pLabel);
    return bOk;
}

bool TACheckAndOutput::AddBClamp(int iLine) {
    return SetClamp(cRules.iMBClamp, "B-axis clamp not allowed by controller type", 1,
                    "B-axis already clamped.", "B axis clamped", iLine);
}

bool TACheckAndOutput::AddBUnclamp(int iLine) {
    return SetClamp(cRules.iMBUnclamp, "B-axis unclamp not allowed by controller type", 0,
                    "B-axis already unclamped.", "B axis unclamped", iLine);
}

// ---- Feed and positioning ----

bool TACheckAndOutput::AddFeedRate(int iFeed, int iLine, bool bThousandths) {
    bool bOk = EnsureLineOpen(iLine);
    // A feed that is not given keeps the feed rate.
    if (iFeed == sRun.iBlankValue)
        return bOk;
    // From here on the feed is in thousandths of a mm/min: 250 without bThousandths becomes
    // 250000. Widening before the multiplication keeps a large iFeed from overflowing an int.
    std::int64_t iValue = bThousandths ? iFeed : static_cast<std::int64_t>(iFeed) * 1000;
    iValue = std::clamp(iValue, -kMaxFeedThousandths, kMaxFeedThousandths);
    // Only a feed given in thousandths can have a fraction. On an integer-feed controller 1500 is
    // reported and carried on as 2000, so the command continues although its result is false.
    if (bThousandths && cRules.bIntegerFeed && iValue % 1000 != 0) {
        cReporter.Error(iLine, "Only integer feed rates allowed by controller type");
        iValue = static_cast<std::int64_t>(WholeFeed(iValue)) * 1000;
        bOk = false;
    }
    // kUnset stands for no known feed, so it is ruled out before the scaled comparison. Unlike a
    // repeated spindle speed, a repeated feed is dropped without a warning.
    if (sState.iFeedRate != kUnset && iValue == static_cast<std::int64_t>(sState.iFeedRate) * 1000)
        return bOk;
    if (iValue < 0) {
        cReporter.Warning(iLine, "Negative feed rate ignored.");
        return false;
    }
    sState.iFeedRate = WholeFeed(iValue);
    // The F word takes thousandths. The clamp above guarantees that the 64-bit value fits the int
    // passed here.
    bOk = SetWord(kWordF, static_cast<int>(iValue), iLine) && bOk;
    AnnotateAtPosition("Feed rate " +
                       PadFloat(iValue / 1000.0, 0, true, EFloatFormat::Fixed, 15, 3));
    return bOk;
}

// G90 is admitted even when absolute positioning is already in force, and the repeat draws no
// warning.
bool TACheckAndOutput::AddAbsolute(int iLine) {
    bool bOk = EnsureLineOpen(iLine);
    sState.iPositioning = 0;
    bOk = AdmitG(90, iLine) && bOk;
    AnnotateAtPosition("Absolute coordinates set");
    return bOk;
}

// No G code is written. Setting iPositioning to 1 makes ResolveTarget add given coordinates to the
// last programmed ones, so the output stays absolute. The field therefore describes how input is
// read, not what the output says.
bool TACheckAndOutput::AddRelative(int iLine) {
    const bool bOk = EnsureLineOpen(iLine);
    if (sState.iPositioning == 1) {
        cReporter.Warning(iLine, "Relative coordinates already set.");
        return bOk;
    }
    sState.iPositioning = 1;
    cReporter.Info(iLine, "All coordinates in output converted to Absolute.");
    AnnotateAtPosition("Relative coordinates set");
    return bOk;
}

// ---- Contouring planes ----

bool TACheckAndOutput::SetPlane(int iPlane, int iLine, int& iErrorCount) {
    // Both tables are indexed by iPlane - 1, so iPlane must be 1, 2 or 3; the three wrappers below
    // pass just these.
    static constexpr int kPlaneCodes[] = {17, 18, 19};
    static constexpr const char* kPlaneLabels[] = {"XY Contours", "ZX Contours", "YZ Contours"};
    bool bOk = EnsureLineOpen(iLine);
    // An undefined compensation is a counted error, an active one only a warning. Both make the
    // result false, yet the plane change still goes ahead.
    if (sState.iDiamComp == kUnset) {
        cReporter.Error(iLine,
                        "Contouring plane changed while diameter compensation is undefined.");
        ++iErrorCount;
        bOk = false;
    } else if (sState.iDiamComp != 0) {
        cReporter.Warning(iLine,
                          "Diam. compensation not cancelled before contouring plane change.");
        bOk = false;
    }
    if (sState.iPlane == iPlane) {
        cReporter.Warning(iLine, "Contouring plane already set.");
        return bOk;
    }
    // The plane is recorded only if the line took its code; after a refusal the same plane can be
    // commanded again without being taken for already set. The remembered motion code is dropped
    // together with the old plane.
    if (AdmitG(kPlaneCodes[iPlane - 1], iLine, iErrorCount)) {
        sState.iPlane = iPlane;
        sState.iLastMotionG = kNoMotionG;
    } else {
        bOk = false;
    }
    AnnotateAtPosition(kPlaneLabels[iPlane - 1]);
    return bOk;
}

bool TACheckAndOutput::AddXYPlane(int iLine, int& iErrorCount) {
    return SetPlane(1, iLine, iErrorCount);
}

bool TACheckAndOutput::AddZXPlane(int iLine, int& iErrorCount) {
    return SetPlane(2, iLine, iErrorCount);
}

bool TACheckAndOutput::AddYZPlane(int iLine, int& iErrorCount) {
    return SetPlane(3, iLine, iErrorCount);
}

// ---- Compensation ----

bool TACheckAndOutput::MoveWithCode(int iCode, int iX, int iY, int iZ, int iB, int iLine,
                                    int& iErrorCount) {
    // Without coordinates the code goes on the line by itself. Otherwise RapidOrLinInterp receives
    // it together with the resolved target.
    if (AllBlank(iX, iY, iZ, iB))
        return AdmitG(iCode, iLine, iErrorCount);
    SAxisValues cTarget;
    // Both results are stored before they are combined, so a rejected B-code does not keep the
    // other axes from moving.
    const bool bResolved = ResolveTarget(iX, iY, iZ, iB, iLine, cTarget);
    const bool bMoved = RapidOrLinInterp(cTarget[kAxisX], cTarget[kAxisY], cTarget[kAxisZ],
                                         cTarget[kAxisB], iLine, iErrorCount, iCode);
    return bResolved && bMoved;
}

// An undefined compensation differs from 0, so it is cancelled with G40 and not reported as
// already off. The compensation is cleared before the move, the last motion code after it, so that
// no motion code set during the move stays remembered.
bool TACheckAndOutput::CancelDiamComp(int iX, int iY, int iZ, int iB, int iLine, int& iErrorCount) {
    bool bOk = EnsureLineOpen(iLine);
    if (sState.iDiamComp == 0) {
        cReporter.Warning(iLine, "Diameter compensation already cancelled.");
        return bOk;
    }
    sState.iDiamComp = 0;
    bOk = MoveWithCode(40, iX, iY, iZ, iB, iLine, iErrorCount) && bOk;
    sState.iLastMotionG = kNoMotionG;
    AnnotateAtPosition("Cancel Diameter Compensation");
    return bOk;
}

// The side is kept in the sign of sState.iDiamComp: register 5 is stored as 5 for left and -5 for
// right, while the D word is 5 in both cases. SetNCState reads the sign back the same way. A
// missing plane is reported and counted but does not stop the command.
bool TACheckAndOutput::AddDiamComp(int iRegister, bool bLeft, int iX, int iY, int iZ, int iB,
                                   int iLine, int& iErrorCount) {
    bool bOk = EnsureLineOpen(iLine);
    if (sState.iPlane < 1 || sState.iPlane > 3) {
        cReporter.Error(iLine, "Diameter compensation on when Contouring plane set.");
        ++iErrorCount;
        bOk = false;
    }
    // Zero cannot serve as a register because a stored 0 means cancelled, and a negative number
    // would turn the side around. The command goes on with register 1 but returns false.
    if (iRegister < 1) {
        cReporter.Error(iLine, "Illegal diameter compensation register " +
                                   std::to_string(iRegister) + " changed to 1");
        iRegister = 1;
        bOk = false;
    }
    sState.iDiamComp = bLeft ? iRegister : -iRegister;
    bOk = SetWord(kWordD, iRegister, iLine) && bOk;
    bOk = MoveWithCode(bLeft ? 41 : 42, iX, iY, iZ, iB, iLine, iErrorCount) && bOk;
    sState.iLastMotionG = kNoMotionG;
    AnnotateAtPosition(std::string("Set diameter compensation ") + (bLeft ? "left" : "right") +
                       " to register " + std::to_string(iRegister));
    return bOk;
}

bool TACheckAndOutput::AddDiamCompLeft(int iRegister, int iX, int iY, int iZ, int iB, int iLine,
                                       int& iErrorCount) {
    return AddDiamComp(iRegister, true, iX, iY, iZ, iB, iLine, iErrorCount);
}

bool TACheckAndOutput::AddDiamCompRight(int iRegister, int iX, int iY, int iZ, int iB, int iLine,
                                        int& iErrorCount) {
    return AddDiamComp(iRegister, false, iX, iY, iZ, iB, iLine, iErrorCount);
}

// The controller check comes first, so a dialect without length compensation gets an error even
// when none is active. An unknown state is not 0 and is therefore cancelled with G49.
bool TACheckAndOutput::CancelLengthComp(int iLine, int& iErrorCount) {
    bool bOk = EnsureLineOpen(iLine);
    if (!cRules.bLengthComp) {
        cReporter.Error(iLine, "Length compensation not allowed by controller type");
        return false;
    }
    if (sState.iLengthComp == 0) {
        cReporter.Warning(iLine, "Length compensation already cancelled.");
        return bOk;
    }
    bOk = AdmitG(49, iLine, iErrorCount) && bOk;
    sState.iLastMotionG = kNoMotionG;
    sState.iLengthComp = 0;
    AnnotateAtPosition("Cancel length compensation");
    return bOk;
}

bool TACheckAndOutput::AddLengthComp(int iRegister, int iX, int iY, int iZ, int iB, int iLine,
                                     int& iErrorCount) {
    bool bOk = EnsureLineOpen(iLine);
    if (!cRules.bLengthComp) {
        cReporter.Error(iLine, "Length compensation not allowed by controller type");
        return false;
    }
    // Only a positive register other than the active one sets compensation. With register 3
    // active, another 3 draws a warning and 0 or -2 an error; both then go on to the plain move
    // below.
    if (iRegister > 0 && iRegister != sState.iLengthComp) {
        sState.iLengthComp = iRegister;
        sState.iLastMotionG = kNoMotionG;
        bOk = SetWord(kWordH, iRegister, iLine) && bOk;
        bOk = MoveWithCode(43, iX, iY, iZ, iB, iLine, iErrorCount) && bOk;
        AnnotateAtPosition("Set length compensation to register " + std::to_string(iRegister));
        return bOk;
    }
    if (iRegister > 0) {
        cReporter.Warning(iLine, "Length compensation register already set.");
    } else {
        cReporter.Error(iLine, "Zero or negative length compensation register ignored.");
        bOk = false;
    }
    // The move still happens, as a plain one on a line of its own.
    if (!AllBlank(iX, iY, iZ, iB)) {
        bOk = ContinueOnNewLine(iLine) && bOk;
        bOk = MoveWithCode(1, iX, iY, iZ, iB, iLine, iErrorCount) && bOk;
    }
    return bOk;
}

// ---- Program stop and end ----

bool TACheckAndOutput::AddProgramStop(int iLine) {
    // Unlike a program end, a stop runs no end-of-program checks and leaves bStopped as it is.
    bool bOk = EnsureLineOpen(iLine);
    bOk = AdmitM(cRules.iMProgramStop, iLine) && bOk;
    AnnotateAtPosition("Programme stop");
    return bOk;
}

// The end-of-program checks run before the code is admitted and bStopped is set, so they see the
// state as the program left it. Their failure makes the result false but does not hold back the
// end code.
bool TACheckAndOutput::AddProgramEndCode(int iCode, bool bRewind, const char* pLabel, int iLine) {
    bool bOk = EnsureLineOpen(iLine);
    bOk = RunEndOfProgramChecks(iLine) && bOk;
    // An end the line could not take is not written, so the finishing step still adds one.
    if (AdmitM(iCode, iLine)) {
        sState.bStopped = true;
        // Once set, the rewind mark stays: a later end without rewind does not clear it.
        sState.bRewound = sState.bRewound || bRewind;
        iLinesAfterEnd = 0;
    } else {
        bOk = false;
    }
    AnnotateAtPosition(pLabel);
    return bOk;
}

bool TACheckAndOutput::AddProgramEnd(int iLine) {
    return AddProgramEndCode(cRules.iMProgramEnd, false, "Programme end", iLine);
}

bool TACheckAndOutput::AddProgramEndAndRewind(int iLine) {
    return AddProgramEndCode(cRules.iMProgramEndRewind, true, "Programme end and rewind", iLine);
}

// ---- Reaching a whole state ----

bool TACheckAndOutput::RetractTo(int iClearanceZ, int& iLine, int& iErrorCount) {
    // At or above the clearance height no move is needed. Otherwise only Z is commanded, with X, Y
    // and B left blank.
    if (sState.cPosition[kAxisZ] >= iClearanceZ)
        return true;
    const int iBlank = sRun.iBlankValue;
    return AddRapid(iBlank, iBlank, iClearanceZ, iBlank, iLine, iErrorCount);
}

// Compares sTarget with sState field by field and issues the ordinary command for a difference. A
// new tool, the setting of diameter compensation and a spindle start or reversal are preceded by a
// retract to iClearanceZ. A failed step does not stop the later ones; bOk only gathers the
// results.
bool TACheckAndOutput::SetNCState(const NCStateStruct& sTarget, int iClearanceZ, int& iLine,
                                  int& iErrorCount) {
    const int iBlank = sRun.iBlankValue;
    bool bOk = true;
    // Each change is a line of its own.
    const auto Step = [&](const std::function<bool()>& fnCommand) {
        NewNumberedLine(iLine);
        const bool bCommand = fnCommand();
        // EndLine stands first so that the line is closed even when its command failed. The
        // command's own result was taken beforehand, while the line was open.
        bOk = EndLine(iLine) && bCommand && bOk;
    };
    // An unknown target value cannot be commanded, so it asks for no change.
    const auto Differs = [](int iTarget, int iCurrent) {
        return iTarget != kUnset && iTarget != iCurrent;
    };

    if (sTarget.iTool != sState.iTool) {
        bOk = RetractTo(iClearanceZ, iLine, iErrorCount) && bOk;
        Step([&] { return AddToolChange(sTarget.iTool, iLine); });
    }
    if (Differs(sTarget.iDiamComp, sState.iDiamComp)) {
        const int iComp = sTarget.iDiamComp;
        if (iComp != 0) {
            bOk = RetractTo(iClearanceZ, iLine, iErrorCount) && bOk;
            Step([&] {
                // The sign selects the side and is removed for the call: a target of -5 becomes
                // AddDiamCompRight with register 5.
                return iComp > 0 ? AddDiamCompLeft(iComp, iBlank, iBlank, iBlank, iBlank, iLine,
                                                   iErrorCount)
                                 : AddDiamCompRight(-iComp, iBlank, iBlank, iBlank, iBlank, iLine,
                                                    iErrorCount);
            });
        } else {
            Step(
                [&] { return CancelDiamComp(iBlank, iBlank, iBlank, iBlank, iLine, iErrorCount); });
        }
    }
    if (Differs(sTarget.iLengthComp, sState.iLengthComp)) {
        if (sTarget.iLengthComp != 0)
            Step([&] {
                // iClearanceZ goes in as the Z coordinate, so the compensation code comes with a
                // move to the clearance height instead of standing alone.
                return AddLengthComp(sTarget.iLengthComp, iBlank, iBlank, iClearanceZ, iBlank,
                                     iLine, iErrorCount);
            });
        else
            Step([&] { return CancelLengthComp(iLine, iErrorCount); });
    }
    if (sTarget.iSpindleSpeed != sState.iSpindleSpeed)
        Step([&] { return AddSpindleSpeed(sTarget.iSpindleSpeed, iLine); });
    // A direction of 0 is not set: the spindle keeps or assumes its own.
    const int iDirection = sTarget.iSpindleDirection == 0 ? iBlank : sTarget.iSpindleDirection;
    if (sTarget.bSpindleOn != sState.bSpindleOn) {
        if (sTarget.bSpindleOn) {
            bOk = RetractTo(iClearanceZ, iLine, iErrorCount) && bOk;
            Step([&] { return AddSpindleOn(iDirection, iLine); });
        } else {
            Step([&] { return AddSpindleOff(iLine); });
        }
    } else if (sTarget.iSpindleDirection != sState.iSpindleDirection) {
        // A running spindle needs a command to change direction. For a stopped one the direction
        // is only recorded, and a later AddSpindleOn with a blank direction picks it up.
        if (sState.bSpindleOn) {
            bOk = RetractTo(iClearanceZ, iLine, iErrorCount) && bOk;
            Step([&] { return AddSpindleOn(iDirection, iLine); });
        } else {
            sState.iSpindleDirection = sTarget.iSpindleDirection;
        }
    }
    if (sTarget.bCoolantOn != sState.bCoolantOn)
        Step([&] { return sTarget.bCoolantOn ? AddCoolantOn(iLine) : AddCoolantOff(iLine); });
    if (Differs(sTarget.iFeedRate, sState.iFeedRate))
        Step([&] { return AddFeedRate(sTarget.iFeedRate, iLine); });
    if (Differs(sTarget.iPlane, sState.iPlane))
        Step([&] {
            switch (sTarget.iPlane) {
            case 1:
                return AddXYPlane(iLine, iErrorCount);
            case 2:
                return AddZXPlane(iLine, iErrorCount);
            case 3:
                return AddYZPlane(iLine, iErrorCount);
            default:
                // The step's line is already open at this point; returning false marks the failure
                // and still lets Step end the line.
                cReporter.Error(iLine, "SetNCState: unknown contouring plane");
                return false;
            }
        });
    if (Differs(sTarget.iPositioning, sState.iPositioning))
        Step([&] { return sTarget.iPositioning == 1 ? AddRelative(iLine) : AddAbsolute(iLine); });
    // Differs has ruled out an unknown target, so a value other than 1 means unclamp. An unknown
    // current state differs from either target and is therefore commanded.
    if (Differs(sTarget.iBClamped, sState.iBClamped))
        Step([&] { return sTarget.iBClamped == 1 ? AddBClamp(iLine) : AddBUnclamp(iLine); });
    return bOk;
}
