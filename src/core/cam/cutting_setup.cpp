/*
 * Brings the engine's modal state to what a cutting entity needs, by two routes. CuttingState only
 * builds a target state and leaves reaching it to the caller, while RaiseTo and PrepareWordByWord
 * send commands at once, comparing with the engine's state first so that only differences are
 * output.
 */
#include "cam/cutting_setup.h"

#include <cstdint>

NCStateStruct CuttingState(const TACheckAndOutput& cEngine, int iTool, int iSpindleSpeed) {
    NCStateStruct sTarget = cEngine.NCState();
    sTarget.iPositioning = 0;
    if (cEngine.OutputRules().bTCodes)
        sTarget.iTool = iTool;
    if (cEngine.OutputRules().bSCodes)
        sTarget.iSpindleSpeed = iSpindleSpeed;
    sTarget.iSpindleDirection = 1;
    sTarget.bSpindleOn = true;
    return sTarget;
}

void RaiseTo(TACheckAndOutput& cEngine, int iZ, int& iLine, int& iErrorCount) {
    const NCStateStruct& sState = cEngine.NCState();
    const int iAt = sState.cPosition[kAxisZ];
    // The stored position includes the axis offset, so that is taken off before comparing: 5000
    // with an offset of 2000 is 3000, enough for an iZ of 3000. The subtraction runs in 64 bits
    // because two int values could overflow.
    if (iAt != kUnset && std::int64_t{iAt} - sState.cAxisOffset[kAxisZ] >= iZ)
        return;
    const int iBlank = cEngine.BlankValue();
    cEngine.AddRapid(iBlank, iBlank, iZ, iBlank, iLine, iErrorCount);
}

void PrepareWordByWord(TACheckAndOutput& cEngine, int iTool, int iSpindleSpeed, int iZTraverse,
                       const SWordByWord& sHow, int& iLine, int& iErrorCount) {
    const NCStateStruct& sState = cEngine.NCState();
    const SNCRules& sRules = cEngine.OutputRules();
    const int iBlank = cEngine.BlankValue();
    const auto OnOwnLine = [&](auto fnCommand) {
        cEngine.NewLine(iLine);
        fnCommand();
        cEngine.EndLine(iLine);
    };
    if (sState.iPositioning == 1)
        OnOwnLine([&] { cEngine.AddAbsolute(iLine); });
    const int iZ = sState.cPosition[kAxisZ];
    // A tool change takes the place of the raise: when one is due, no rapid to iZTraverse is
    // written.
    if ((iTool != 0 || !sHow.bToolZeroKeeps) && sRules.bTCodes && sState.iTool != iTool)
        OnOwnLine([&] { cEngine.AddToolChange(iTool, iLine); });
    else if ((iZ != kUnset || sHow.bRaiseFromUnknown) && iZ < iZTraverse)
        cEngine.AddRapid(iBlank, iBlank, iZTraverse, iBlank, iLine, iErrorCount);
    if (sRules.bSCodes && sState.iSpindleSpeed != iSpindleSpeed)
        OnOwnLine([&] { cEngine.AddSpindleSpeed(iSpindleSpeed, iLine); });
    if (!sState.bSpindleOn)
        OnOwnLine([&] { cEngine.AddSpindleOn(1, iLine); });
    if (sHow.bXYPlane && sState.iPlane != 1)
        OnOwnLine([&] { cEngine.AddXYPlane(iLine, iErrorCount); });
}
