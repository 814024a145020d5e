#include "engine/tool_table.h"

void SValueRange::Extend(int iValue) {
    if (iValue == kUnset)
        return;
    if (!IsSet() || iValue < iMin)
        iMin = iValue;
    if (iMax == kUnset || iValue > iMax)
        iMax = iValue;
}

void SValueRange::Extend(const SValueRange& sOther) {
    Extend(sOther.iMin);
    Extend(sOther.iMax);
}

void TToolTable::Clear(int iLargestTool) {
    cTools.assign(static_cast<std::size_t>(iLargestTool < 0 ? 0 : iLargestTool) + 1, {});
    iProgramNumber = kUnset;
    sDescription.clear();
}

void TToolTable::RecordLine(const SReportedLine& sLine, const SToolState& sState) {
    if (sLine.iProgramNumber != kUnset) {
        iProgramNumber = sLine.iProgramNumber;
        sDescription = sLine.sComment;
    } else if (sLine.iLine == 1 && !sLine.sComment.empty()) {
        sDescription = sLine.sComment;
    }
    if (sLine.iMotionG >= 0 && sLine.iMotionG <= 3)
        RecordMotion(sLine, sState);
}

void TToolTable::RecordMotion(const SReportedLine& sLine, const SToolState& sState) {
    // The tool checks keep the loaded tool within the table; anything else has no record.
    if (sState.iTool < 0 || sState.iTool >= static_cast<int>(cTools.size()))
        return;
    SToolRecord& sTool = cTools[static_cast<std::size_t>(sState.iTool)];
    sTool.bUsed = true;
    sTool.iD = sState.iDiamComp;
    sTool.iH = sState.iLengthComp;
    sTool.sSpindleSpeed.Extend(sState.iSpindleSpeed);
    sTool.sFeedRate.Extend(sState.iFeedRate);
    for (int iAxis = 0; iAxis < kReportAxes; ++iAxis)
        sTool.aAxes[iAxis].Extend(sLine.aAxes[iAxis]);
}
