#include "engine/check_and_output.h"

#include <algorithm>

bool TACheckAndOutput::AddPlaneByText(const std::string& sPlane, int iLine, int& iErrorCount) {
    if (sPlane == "YZ")
        return AddYZPlane(iLine, iErrorCount);
    if (sPlane == "ZX")
        return AddZXPlane(iLine, iErrorCount);
    if (sPlane == "XY")
        return AddXYPlane(iLine, iErrorCount);
    cReporter.Error(iLine, "Incorrect Contouring Plane parameter for Header : " + sPlane);
    AddXYPlane(iLine, iErrorCount);
    return false;
}

bool TACheckAndOutput::AddHeader(int& iLine, int& iErrorCount, int iProgramNumber,
                                 const std::string& sComment, int iX, int iY, int iZ, int iB,
                                 int iClearanceZ, int iTool, int iSpindleSpeed, int iFeed,
                                 const std::string& sPlane) {
    iErrorCount = 0;
    return cRules.iControllerType == kMarkCentury
               ? AddMarkCenturyHeader(iLine, iErrorCount, sComment, iX, iY, iZ, iB, iClearanceZ,
                                      iSpindleSpeed, sPlane)
               : AddMeldasHeader(iLine, iErrorCount, iProgramNumber, sComment, iX, iY, iZ, iB,
                                 iClearanceZ, iTool, iSpindleSpeed, iFeed, sPlane);
}

bool TACheckAndOutput::AddMeldasHeader(int& iLine, int& iErrorCount, int iProgramNumber,
                                       const std::string& sComment, int iX, int iY, int iZ, int iB,
                                       int iClearanceZ, int iTool, int iSpindleSpeed, int iFeed,
                                       const std::string& sPlane) {
    const int iBlank = sRun.iBlankValue;
    iLine = 1;
    StartLine(iLine);
    bool bOk = AddProgramNumber(iProgramNumber, iLine);
    bOk = AddComment(sComment, iLine) && bOk;
    bOk = EndLine(iLine) && bOk;

    NewLine(iLine);
    bOk = AddAbsolute(iLine) && bOk;
    bOk = CancelCycles(iLine, iErrorCount) && bOk;
    bOk = CancelDiamComp(iBlank, iBlank, iBlank, iBlank, iLine, iErrorCount) && bOk;
    bOk = EndLine(iLine) && bOk;

    NewLine(iLine);
    bOk = CancelLengthComp(iLine, iErrorCount) && bOk;
    bOk = EndLine(iLine) && bOk;

    NewLine(iLine);
    bOk = AddPlaneByText(sPlane, iLine, iErrorCount) && bOk;
    bOk = EndLine(iLine) && bOk;

    NewLine(iLine);
    bOk = SetOrigin(iX, iY, iZ, iB, iLine, iErrorCount) && bOk;
    if (iZ < iClearanceZ)
        bOk = AddRapid(iX, iY, iClearanceZ, iB, iLine, iErrorCount) && bOk;
    if (iTool > 0) {
        NewLine(iLine);
        bOk = AddToolChange(iTool, iLine) && bOk;
        bOk = EndLine(iLine) && bOk;
    }

    NewLine(iLine);
    bOk = AddCoolantOn(iLine) && bOk;
    if (iFeed > 0)
        bOk = AddFeedRate(iFeed, iLine) && bOk;
    bOk = EndLine(iLine) && bOk;

    NewLine(iLine);
    if (iSpindleSpeed > 0) {
        bOk = AddSpindleSpeed(iSpindleSpeed, iLine) && bOk;
        bOk = AddSpindleOn(1, iLine) && bOk;
    }
    bOk = EndLine(iLine) && bOk;

    NewLine(iLine);
    bOk = AddLineNumber(1, iLine) && bOk;
    return EndLine(iLine) && bOk;
}

bool TACheckAndOutput::AddMarkCenturyHeader(int& iLine, int& iErrorCount,
                                            const std::string& sComment, int iX, int iY, int iZ,
                                            int iB, int iClearanceZ, int iSpindleSpeed,
                                            const std::string& sPlane) {
    // The origin block is N1; every later block takes the next number, so no number repeats.
    iLine = 1;
    StartLine(iLine);
    bool bOk = SetOrigin(1, iX, iY, iZ, iB, sComment, iLine, iErrorCount);

    NewNumberedLine(iLine);
    bOk = AddAbsolute(iLine) && bOk;
    bOk = EndLine(iLine) && bOk;

    NewNumberedLine(iLine);
    bOk = AddPlaneByText(sPlane, iLine, iErrorCount) && bOk;
    bOk = EndLine(iLine) && bOk;

    if (iZ < iClearanceZ)
        bOk = AddRapid(iX, iY, iClearanceZ, iB, iLine, iErrorCount) && bOk;
    if (iSpindleSpeed > 0) {
        NewNumberedLine(iLine);
        bOk = AddSpindleOn(1, iLine) && bOk;
        bOk = EndLine(iLine) && bOk;
    }
    return bOk;
}

bool TACheckAndOutput::AddDefaultHeader(int& iLine) {
    int iErrorCount = 0;
    return AddHeader(iLine, iErrorCount, 100000, "NC_UTIL OUTPUT", 0, 0, 0, 0, 300000, 0, 1000, 300,
                     "XY");
}

bool TACheckAndOutput::AddProgramFooter(int& iLine, int iRetractZ) {
    const int iBlank = sRun.iBlankValue;
    int iErrorCount = 0;
    bool bOk = true;
    const auto Step = [&](auto fnCommand) {
        NewNumberedLine(iLine);
        const bool bCommand = fnCommand();
        bOk = EndLine(iLine) && bCommand && bOk;
    };

    if (cRules.bNMandatory) {
        sState.iLineNumber = 9900;
    } else {
        NewLine(iLine);
        bOk = AddLineNumber(9900, iLine) && bOk;
        bOk = EndLine(iLine) && bOk;
    }
    const SAxisValues& cStart = sState.cStartPoint;
    const int iRetract = std::max(iRetractZ, cStart[kAxisZ]);

    if (sState.bCoolantOn)
        Step([&] { return AddCoolantOff(iLine); });
    if (sState.bSpindleOn)
        Step([&] { return AddSpindleOff(iLine); });
    if (sState.iTool != 0 && sState.iTool != 1) {
        bOk = RetractTo(iRetract, iLine, iErrorCount) && bOk;
        Step([&] { return AddToolChange(1, iLine); });
    }
    if (sState.iDiamComp != 0 && sState.iDiamComp != kUnset) {
        bOk = RetractTo(iRetract, iLine, iErrorCount) && bOk;
        Step([&] { return CancelDiamComp(iBlank, iBlank, iBlank, iBlank, iLine, iErrorCount); });
    }
    if (sState.iLengthComp != 0 && sState.iLengthComp != kUnset) {
        bOk = RetractTo(iRetract, iLine, iErrorCount) && bOk;
        Step([&] { return CancelLengthComp(iLine, iErrorCount); });
    }

    // Without an origin there is no starting point to return to.
    if (sState.bOriginSet) {
        const SAxisValues& cAt = sState.cPosition;
        if (cAt[kAxisX] != cStart[kAxisX] || cAt[kAxisY] != cStart[kAxisY] ||
            cAt[kAxisB] != cStart[kAxisB]) {
            bOk = RetractTo(iRetract, iLine, iErrorCount) && bOk;
            bOk = AddRapid(cStart[kAxisX], cStart[kAxisY], iRetract, cStart[kAxisB], iLine,
                           iErrorCount) &&
                  bOk;
        }
        if (cAt[kAxisZ] != cStart[kAxisZ])
            bOk = AddRapid(cStart[kAxisX], cStart[kAxisY], cStart[kAxisZ], cStart[kAxisB], iLine,
                           iErrorCount) &&
                  bOk;
    }
    Step([&] { return AddProgramEndAndRewind(iLine); });
    return bOk;
}

bool TACheckAndOutput::AddProgramFooter(int& iLine, int iRetractZ, TByteStream* pStream) {
    SetOutputStream(pStream);
    return AddProgramFooter(iLine, iRetractZ);
}
