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
    if (iAt != kUnset && std::int64_t{iAt} - sState.cAxisOffset[kAxisZ] >= iZ)
        return;
    const int iBlank = cEngine.BlankValue();
    cEngine.AddRapid(iBlank, iBlank, iZ, iBlank, iLine, iErrorCount);
}
