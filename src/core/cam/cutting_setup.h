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
