// How the cutting entities bring the machine to the state they cut in, from whatever state the
// entities before them left it in.
#pragma once

#include "engine/check_and_output.h"

// The state the engine stands in with absolute positions, the tool and the spindle turning
// clockwise at the speed. A dialect without T or S words keeps what it has rather than
// reporting them.
NCStateStruct CuttingState(const TACheckAndOutput& cEngine, int iTool, int iSpindleSpeed);
// Up to iZ (program coordinates) in Z alone, when the tool stands below it or at a height the
// engine does not know.
void RaiseTo(TACheckAndOutput& cEngine, int iZ, int& iLine, int& iErrorCount);

// What the entities that set the machine up word by word differ in.
struct SWordByWord {
    bool bToolZeroKeeps;    // tool 0 keeps the loaded tool rather than asking for T0
    bool bRaiseFromUnknown; // a height the engine does not know is raised from as well
    bool bXYPlane;          // the XY plane selected at the end
};
// Each of these the engine does not have yet, on a line of its own: absolute positions; the
// tool, or else up to iZTraverse in Z alone when below it; the spindle speed; the spindle on
// clockwise; with sHow.bXYPlane the XY plane. A dialect without T or S words keeps what it has
// rather than reporting them.
void PrepareWordByWord(TACheckAndOutput& cEngine, int iTool, int iSpindleSpeed, int iZTraverse,
                       const SWordByWord& sHow, int& iLine, int& iErrorCount);
