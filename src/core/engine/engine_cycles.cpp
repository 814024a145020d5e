#include "engine/check_and_output.h"

#include "util/int_range.h"

#include <cstdint>

namespace {

constexpr double kMm = 0.001;
constexpr int kOriginColour = 1;

} // namespace

// ---- Origins ----

bool TACheckAndOutput::SetOrigin(int iX, int iY, int iZ, int iB, int iLine, int& iErrorCount) {
    return SetOrigin(0, iX, iY, iZ, iB, {}, iLine, iErrorCount);
}

bool TACheckAndOutput::SetOrigin(int iN, int iX, int iY, int iZ, int iB,
                                 const std::string& sComment, int iLine, int& iErrorCount) {
    bool bOk = EnsureLineOpen(iLine);
    if (sState.iPositioning != 0) {
        cReporter.Error(iLine, "Must set registers when in Absolute mode in this version.");
        bOk = false;
    }
    const SAxisValues cGiven{iX, iY, iZ, iB};
    if (sState.bOriginSet) {
        MoveOrigin(cGiven);
        AnnotateAtPosition("Origin changed");
    } else {
        bOk = WriteFirstOrigin(iN, cGiven, sComment, iLine) && bOk;
    }
    if (!bOk)
        ++iErrorCount;
    return bOk;
}

void TACheckAndOutput::MoveOrigin(const SAxisValues& cGiven) {
    // The machine stays where it is and takes the given program coordinates: absolute
    // coordinates given from now on are offset by the difference.
    for (int iAxis = 0; iAxis < kNAxes; ++iAxis)
        if (cGiven[iAxis] != sRun.iBlankValue)
            sState.cAxisOffset[iAxis] =
                ClampToInt(std::int64_t{sState.cLastProgrammed[iAxis]} - cGiven[iAxis]);
}

bool TACheckAndOutput::WriteFirstOrigin(int iN, const SAxisValues& cGiven,
                                        const std::string& sComment, int iLine) {
    bool bOk = true;
    sState.bOriginSet = true;
    SAxisValues cOrigin;
    for (int iAxis = 0; iAxis < kNAxes; ++iAxis) {
        int& iLast = sState.cLastProgrammed[iAxis];
        if (cGiven[iAxis] != sRun.iBlankValue)
            iLast = cGiven[iAxis];
        cOrigin[iAxis] = iLast;
    }
    if (!cRules.bBAxis && cOrigin[kAxisB] != 0) {
        cReporter.Error(iLine, "B-codes not allowed by controller type");
        bOk = false;
    }

    // The origin goes on a line of its own.
    bOk = EndLine(iLine) && bOk;
    StartLine(iLine);
    if (iN > 0)
        bOk = AddLineNumber(iN, iLine) && bOk;
    sState.cStartPoint = cOrigin;
    SetDXFLastPoint(cOrigin[kAxisX] * kMm, cOrigin[kAxisY] * kMm, cOrigin[kAxisZ] * kMm,
                    cOrigin[kAxisB] * kMm);
    if (cRules.bWorkOffsetForG92)
        bOk = AdmitG(54, iLine) && bOk;
    bOk = AdmitG(92, iLine) && bOk;
    bOk = SetChangedAxisWords(cOrigin, kNAxes, iLine) && bOk;
    if (!sComment.empty())
        bOk = AddComment(sComment, iLine) && bOk;
    bOk = EndLine(iLine) && bOk;
    StartLine(iLine);

    sState.iLastMotionG = kNoMotionG;
    if (sRun.bPlot) {
        AnnotateAtPosition("Origin set");
        PlotThousandths(cOrigin[kAxisX], cOrigin[kAxisY], cOrigin[kAxisZ], cOrigin[kAxisB],
                        kOriginColour);
    }
    return bOk;
}

// ---- Dwell ----

bool TACheckAndOutput::AddDwell(int iValue, int iLine, int& iErrorCount) {
    const bool bLineOpen = EnsureLineOpen(iLine);
    if (!AdmitG(4, iLine, iErrorCount))
        return false;
    sState.iLastMotionG = kNoMotionG;
    AnnotateAtPosition("Dwell");
    // The dwell time takes the X word, so the next move has to write its X again.
    const bool bWord = SetWord(kWordX, iValue, iLine);
    sState.cPosition[kAxisX] = kUnset;
    return bLineOpen && bWord;
}

// ---- Canned cycles ----

bool TACheckAndOutput::CancelCycles(int iLine, int& iErrorCount) {
    bool bOk = EnsureLineOpen(iLine);
    if (cRules.bCannedCycles) {
        bOk = AdmitG(80, iLine, iErrorCount) && bOk;
    } else {
        cReporter.Error(iLine, "Canned cycles not allowed by controller type");
        bOk = false;
    }
    sState.iLastMotionG = kNoMotionG;
    return bOk;
}

bool TACheckAndOutput::AddDrillCycle(int /*iX*/, int /*iY*/, int /*iZ*/, int /*iB*/, int /*iR*/,
                                     int /*iReturnMode*/, int iLine, int& /*iErrorCount*/) {
    cReporter.Error(iLine, cRules.bCannedCycles ? "Drilling cycles not allowed in this version."
                                                : "Canned cycles not allowed by controller type");
    return false;
}
