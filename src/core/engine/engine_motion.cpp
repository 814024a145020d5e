#include "engine/check_and_output.h"

#include "engine/arc_solver.h"
#include "engine/b_axis_rotation.h"
#include "engine/stock_entry.h"
#include "plot/gl_plot.h"
#include "util/numeric_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr double kMm = 0.001;
// The feed rate an interpolation without one is written with, so the estimate uses it too.
constexpr int kAssumedFeedRate = 5000;
constexpr double kDefaultPlotBStep = 5;
// A move across many turns with a tiny step is still drawn in reasonable time.
constexpr double kMaxBAxisParts = 100000;

// A point of an arc's plane with its axial coordinate, as X, Y and Z. Picked rather than
// stored by axis index: a stored array read back as a whole stalls on every chord.
SPoint3 ArcPointAsAxes(const SArcPlaneAxes& sAxes, const SArcPoint& sPoint, double dAxial) {
    const auto Coordinate = [&](int iAxis) {
        return iAxis == sAxes.iFirst ? sPoint.d1 : iAxis == sAxes.iSecond ? sPoint.d2 : dAxial;
    };
    return {Coordinate(kAxisX), Coordinate(kAxisY), Coordinate(kAxisZ)};
}

} // namespace

// ---- Rotary axis and plot ----

void TACheckAndOutput::SetBAxisSettings(const BAxisSettings& sSettings) {
    sBAxis = sSettings;
    if (!(sBAxis.dPlotBStep > 0))
        sBAxis.dPlotBStep = kDefaultPlotBStep;
}

double TACheckAndOutput::StartBDegrees() const {
    const int iStartB = sState.cStartPoint[kAxisB];
    return iStartB == kUnset ? 0 : iStartB * kMm;
}

TPlotRecorder& TACheckAndOutput::Pen() {
    if (!cRecorder)
        cRecorder.emplace(*pPlot, bPlotOnThread);
    return *cRecorder;
}

void TACheckAndOutput::ResetPlotMemory() {
    sLastPlotted = {};
    dLastPlottedB = 0;
    bFirstPlotPoint = true;
}

void TACheckAndOutput::PlotPoint(double dX, double dY, double dZ, double dB, int iColour) {
    if (!sRun.bPlot)
        return;
    TPlotRecorder& cPen = Pen();
    cPen.GLColour(iColour);
    const SPoint3 sTo{dX, dY, dZ};
    if (sBAxis.IgnoresBAxis()) {
        // Without a rotary axis the point goes as it is: the common case, on every chord.
        if (bFirstPlotPoint)
            cPen.GLMove(dX, dY, dZ);
        else
            cPen.GLDraw(dX, dY, dZ);
    } else
        PlotAboutBAxis(sTo, dB);
    sLastPlotted = sTo;
    dLastPlottedB = dB;
    bFirstPlotPoint = false;
}

void TACheckAndOutput::PlotAboutBAxis(const SPoint3& sTo, double dB) {
    const double dStartB = StartBDegrees();
    if (bFirstPlotPoint) {
        const SPoint3 sShown = RotateAboutBAxis(sBAxis, sTo, dB - dStartB);
        Pen().GLMove(sShown.x, sShown.y, sShown.z);
    } else {
        // Each part turns by at most the plot step, so a B move shows as a curve.
        const double dTurn = dB - dLastPlottedB;
        const int iParts = static_cast<int>(
            std::min(std::floor(std::abs(dTurn) / sBAxis.dPlotBStep) + 1, kMaxBAxisParts));
        for (int iPart = 1; iPart <= iParts; ++iPart) {
            const double dT = double(iPart) / iParts;
            const SPoint3 sPart = iPart == iParts ? sTo : sLastPlotted + (sTo - sLastPlotted) * dT;
            const SPoint3 sShown =
                RotateAboutBAxis(sBAxis, sPart, dLastPlottedB + dTurn * dT - dStartB);
            Pen().GLDraw(sShown.x, sShown.y, sShown.z);
        }
    }
}

void TACheckAndOutput::PlotThousandths(double dX, double dY, double dZ, double dB, int iColour) {
    PlotPoint(dX * kPlotThousandth, dY * kPlotThousandth, dZ * kPlotThousandth, dB * kMm, iColour);
}

void TACheckAndOutput::DrawPathPoint(int iGCode, double dX, double dY, double dZ, double dB,
                                     int iColour) {
    // Tested here so that the plot-only road, on every chord, skips the drawing's arguments.
    if (cDXF.IsOpen())
        OutputDXFSegment(iGCode, dX * kMm, dY * kMm, dZ * kMm, dB * kMm);
    PlotThousandths(dX, dY, dZ, dB, iColour);
}

int TACheckAndOutput::PathColour(int iBase) const {
    if (sState.iDiamComp == kUnset || sState.iDiamComp == 0)
        return iBase;
    return iBase + (sState.iDiamComp > 0 ? 4 : 5);
}

// ---- Checks before the first move of each kind ----

template <class FCommand>
bool TACheckAndOutput::CorrectOnOwnLine(int iLine, FCommand fnCommand) {
    bool bOk = ContinueOnNewLine(iLine);
    bOk = fnCommand() && bOk;
    return ContinueOnNewLine(iLine) && bOk;
}

bool TACheckAndOutput::CheckBeforeFirstMove(EMoveKind eKind, const SAxisValues& cTarget, int iLine,
                                            int& iErrorCount) {
    bool& bChecked = eKind == EMoveKind::Rapid  ? sState.bRapidChecked
                     : eKind == EMoveKind::Feed ? sState.bFeedChecked
                                                : sState.bArcChecked;
    if (bChecked)
        return true;
    bool bOk = true;
    const auto Correct = [&](const char* pText, auto fnCommand) {
        cReporter.Error(iLine, pText);
        bOk = false;
        CorrectOnOwnLine(iLine, fnCommand);
    };
    const int iBlank = sRun.iBlankValue;

    if (!sState.bOriginSet) {
        cReporter.Error(iLine, "Position registers have not been set. Assuming start is at "
                               "X;Y;Z;B = 0;0;0;0");
        bOk = false;
        // The move has already taken its programmed coordinates; the origin must not undo them.
        const SAxisValues cProgrammed = sState.cLastProgrammed;
        SetOrigin(0, 0, 0, 0, iLine, iErrorCount);
        sState.cLastProgrammed = cProgrammed;
    }
    if (sState.iPositioning == kUnset)
        Correct("Absolute or relative not set.  Assuming absolute.",
                [&] { return AddAbsolute(iLine); });
    if (sState.iDiamComp == kUnset)
        Correct("Cutter diameter compensation indeterminate.  Diameter compensation cancelled.",
                [&] { return CancelDiamComp(iBlank, iBlank, iBlank, iBlank, iLine, iErrorCount); });
    if (sState.iLengthComp == kUnset)
        Correct("Cutter length compensation indeterminate.  Length compensation cancelled.",
                [&] { return CancelLengthComp(iLine, iErrorCount); });
    if (cTarget[kAxisB] != sState.cPosition[kAxisB] && sState.iBClamped != 0)
        Correct(sState.iBClamped == 1 ? "B-axis moved while clamped.  Unclamp added."
                                      : "B-axis not unclamped before being moved.  Unclamp added.",
                [&] { return AddBUnclamp(iLine); });
    if (eKind == EMoveKind::Arc && sState.iPlane == kUnset)
        Correct("Contouring plane not set. Set to X-Y plane.",
                [&] { return AddXYPlane(iLine, iErrorCount); });

    if (eKind != EMoveKind::Rapid) {
        // Marked after the corrections, so that the line of the move itself gets the assumed
        // feed rate.
        sLine.bFeedLine = true;
        const SAxisValues& cAt = sState.cPosition;
        const bool bReturnToStart = eKind == EMoveKind::Feed && cTarget[kAxisX] == cAt[kAxisX] &&
                                    cTarget[kAxisY] == cAt[kAxisY] &&
                                    cTarget[kAxisB] == cAt[kAxisB] && cTarget == sState.cStartPoint;
        if (!sState.bSpindleOn && !bReturnToStart)
            cReporter.Warning(iLine, "Spindle not on when interpolation commanded.");
    }
    bChecked = true;
    return bOk;
}

// ---- Straight moves ----

int TACheckAndOutput::KnownPosition(int iAxis, const SAxisValues& cTarget) const {
    const int iAt = sState.cPosition[iAxis];
    return iAt == kUnset ? cTarget[iAxis] : iAt;
}

double TACheckAndOutput::DistanceTo(const SAxisValues& cTarget) const {
    double dSquares = 0;
    for (const int iAxis : {kAxisX, kAxisY, kAxisZ}) {
        const double dDelta = (double(cTarget[iAxis]) - KnownPosition(iAxis, cTarget)) * kMm;
        dSquares += dDelta * dDelta;
    }
    return std::sqrt(dSquares);
}

void TACheckAndOutput::AddFeedTotals(double dDistance) {
    const int iFeed = sState.iFeedRate > 0 ? sState.iFeedRate : kAssumedFeedRate;
    sTotals.dFeedDistance += dDistance;
    sTotals.dFeedTime += dDistance / iFeed;
}

bool TACheckAndOutput::SetChangedAxisWords(const SAxisValues& cTarget, int iAxes, int iLine) {
    bool bOk = true;
    for (int iAxis = 0; iAxis < iAxes; ++iAxis) {
        int& iAt = sState.cPosition[iAxis];
        if (cTarget[iAxis] == iAt)
            continue;
        bOk = SetWord(static_cast<EOutputWord>(kWordX + iAxis), cTarget[iAxis], iLine) && bOk;
        iAt = cTarget[iAxis];
    }
    return bOk;
}

bool TACheckAndOutput::MakeRapidSegment(const SAxisValues& cTarget, int iLine, int& iErrorCount) {
    const SAxisValues& cAt = sState.cPosition;
    if (cTarget == cAt)
        return true;
    if (sRun.bDangerousRapidCheck && !sState.bLastMoveRapid) {
        const bool bPureLift = cTarget[kAxisX] == cAt[kAxisX] && cTarget[kAxisY] == cAt[kAxisY] &&
                               cTarget[kAxisB] == cAt[kAxisB] && cTarget[kAxisZ] >= cAt[kAxisZ];
        if (!bPureLift)
            cReporter.Warning(iLine,
                              "Potentially dangerous G00. Cutter did not lift before traversing.");
    }
    if (sRapidStock)
        CheckRapidAgainstStock(cTarget, iLine);
    sState.bLastMoveRapid = true;
    const bool bAdmitted = AdmitG(0, iLine, iErrorCount);
    const double dDistance = DistanceTo(cTarget);
    sTotals.dRapidDistance += dDistance;
    sTotals.dRapidTime += dDistance / sLimits.iRapidTraverseRate;
    const bool bOk = bAdmitted && SetChangedAxisWords(cTarget, kNAxes, iLine);
    DrawPathPoint(0, cTarget[kAxisX], cTarget[kAxisY], cTarget[kAxisZ], cTarget[kAxisB],
                  PathColour(iRapidColour));
    return bOk;
}

void TACheckAndOutput::CheckRapidAgainstStock(const SAxisValues& cTarget, int iLine) {
    const auto Mm = [](double dThousandths) { return dThousandths * kMm; };
    const SPoint3 sFrom{Mm(KnownPosition(kAxisX, cTarget)), Mm(KnownPosition(kAxisY, cTarget)),
                        Mm(KnownPosition(kAxisZ, cTarget))};
    const SPoint3 sTo{Mm(cTarget[kAxisX]), Mm(cTarget[kAxisY]), Mm(cTarget[kAxisZ])};
    const std::optional<SPoint3> sEntry = FindStockEntry(sFrom, sTo, *sRapidStock);
    if (!sEntry)
        return;
    const auto Text = [](double dMm) {
        return PadFloat(dMm, 0, false, EFloatFormat::Fixed, 15, 3);
    };
    cReporter.Warning(iLine, "Rapid move enters the stock at X" + Text(sEntry->x) + " Y" +
                                 Text(sEntry->y) + " Z" + Text(sEntry->z));
}

bool TACheckAndOutput::MakeFeedSegment(int iGCode, const SAxisValues& cTarget, int iLine,
                                       int& iErrorCount) {
    sState.bLastMoveRapid = false;
    const bool bAdmitted = AdmitG(iGCode, iLine, iErrorCount);
    // A move that carries a compensation code is the approach to the contour, not a cut.
    if (iGCode == 1)
        AddFeedTotals(DistanceTo(cTarget));
    const bool bOk = bAdmitted && SetChangedAxisWords(cTarget, kNAxes, iLine);
    DrawPathPoint(iGCode, cTarget[kAxisX], cTarget[kAxisY], cTarget[kAxisZ], cTarget[kAxisB],
                  PathColour(iFeedColour));
    return bOk;
}

bool TACheckAndOutput::RapidOrLinInterp(int iX, int iY, int iZ, int iB, int iLine, int& iErrorCount,
                                        int iGType) {
    bool bOk = EnsureLineOpen(iLine);
    const SAxisValues cTarget{iX, iY, iZ, iB};
    const EMoveKind eKind = iGType == 0 ? EMoveKind::Rapid : EMoveKind::Feed;
    bOk = CheckBeforeFirstMove(eKind, cTarget, iLine, iErrorCount) && bOk;
    switch (iGType) {
    case 0:
        return MakeRapidSegment(cTarget, iLine, iErrorCount) && bOk;
    case 1:
    case 40:
    case 41:
    case 42:
    case 43:
        return MakeFeedSegment(iGType, cTarget, iLine, iErrorCount) && bOk;
    default:
        cReporter.Error(iLine, "Internal error: Unknown iGType in RapidOrLinInterp.");
        return false;
    }
}

bool TACheckAndOutput::AddRapidMove(int iX, int iY, int iZ, int iB, int iLine, int& iErrorCount) {
    SAxisValues cTarget;
    const bool bResolved = ResolveTarget(iX, iY, iZ, iB, iLine, cTarget);
    return RapidOrLinInterp(cTarget[kAxisX], cTarget[kAxisY], cTarget[kAxisZ], cTarget[kAxisB],
                            iLine, iErrorCount, 0) &&
           bResolved;
}

bool TACheckAndOutput::AddLinearMove(int iX, int iY, int iZ, int iB, int iLine, int& iErrorCount) {
    SAxisValues cTarget;
    const bool bResolved = ResolveTarget(iX, iY, iZ, iB, iLine, cTarget);
    return RapidOrLinInterp(cTarget[kAxisX], cTarget[kAxisY], cTarget[kAxisZ], cTarget[kAxisB],
                            iLine, iErrorCount, 1) &&
           bResolved;
}

// ---- Arcs ----

bool TACheckAndOutput::AddArcMove(bool bClockwise, int iX, int iY, int iZ, int iB, int iI, int iJ,
                                  int iK, bool bQuadrantIJK, int iLine, int& iErrorCount) {
    bool bOk = EnsureLineOpen(iLine);
    SAxisValues cTarget;
    bOk = ResolveTarget(iX, iY, iZ, iB, iLine, cTarget) && bOk;
    bOk = CheckBeforeFirstMove(EMoveKind::Arc, cTarget, iLine, iErrorCount) && bOk;

    const int iBlank = sRun.iBlankValue;
    if (sState.iPlane < 1 || sState.iPlane > 3) {
        const char* pAssumed = iK == iBlank   ? " Assuming XY plane."
                               : iI == iBlank ? " Assuming YZ plane."
                                              : " Assuming ZX plane.";
        cReporter.Error(iLine, std::string("Unknown contouring plane.") + pAssumed);
        ++iErrorCount;
        sState.iPlane = iK == iBlank ? 1 : iI == iBlank ? 3 : 2;
        bOk = false;
    }
    SAxisValues cOffsets{iI == iBlank ? 0 : iI, iJ == iBlank ? 0 : iJ, iK == iBlank ? 0 : iK, 0};

    const SArcPlaneAxes sAxes = ArcPlaneAxes(sState.iPlane);
    SArcRequest sRequest;
    sRequest.iStart1 = KnownPosition(sAxes.iFirst, cTarget);
    sRequest.iStart2 = KnownPosition(sAxes.iSecond, cTarget);
    sRequest.iEnd1 = cTarget[sAxes.iFirst];
    sRequest.iEnd2 = cTarget[sAxes.iSecond];
    sRequest.iOffset1 = cOffsets[sAxes.iFirst];
    sRequest.iOffset2 = cOffsets[sAxes.iSecond];
    sRequest.bClockwise = bClockwise;
    sRequest.bQuadrant = bQuadrantIJK;
    const SArcSolution sArc = SolveArc(sRequest, cReporter, iLine, iErrorCount);
    sState.bLastMoveRapid = false;

    const int iGCode = bClockwise ? 2 : 3;
    if (!AdmitG(iGCode, iLine, iErrorCount))
        return false;
    DrawArc(iGCode, sArc, sAxes, cTarget);
    const int iAxial = KnownPosition(sAxes.iAxial, cTarget);
    AddFeedTotals(ArcPathLength(sArc, (double(cTarget[sAxes.iAxial]) - iAxial) * kMm));

    // The offsets are written the way the output dialect reads them.
    if (bQuadrantIJK)
        SignQuadrantOffsets(MotionQuadrant(bClockwise, sRequest.iStart1, sRequest.iStart2,
                                           sRequest.iEnd1, sRequest.iEnd2),
                            cOffsets[sAxes.iFirst], cOffsets[sAxes.iSecond]);
    for (const int iAxis : {kAxisX, kAxisY, kAxisZ})
        if (cOffsets[iAxis] != 0)
            bOk = SetWord(static_cast<EOutputWord>(kWordI + iAxis),
                          cRules.bSignedIJK ? cOffsets[iAxis] : std::abs(cOffsets[iAxis]), iLine) &&
                  bOk;
    // B is drawn with the arc but stays where it was.
    return SetChangedAxisWords(cTarget, kAxisB, iLine) && bOk;
}

void TACheckAndOutput::DrawArc(int iGCode, const SArcSolution& sArc, const SArcPlaneAxes& sAxes,
                               const SAxisValues& cTarget) {
    // The chords feed only the plot and the DXF drawing; without them they are not worked out.
    if (!sRun.bPlot && !cDXF.IsOpen())
        return;
    const bool bClockwise = iGCode == 2;
    const int iAxialFrom = KnownPosition(sAxes.iAxial, cTarget);
    const int iColour = PathColour(iArcColour);
    SChordArc sChords = ChordArcOf(sArc, bClockwise, ArcChordCount(sArc));
    sChords.iFirst = static_cast<std::uint8_t>(sAxes.iFirst);
    sChords.iSecond = static_cast<std::uint8_t>(sAxes.iSecond);
    sChords.iAxial = static_cast<std::uint8_t>(sAxes.iAxial);
    sChords.iAxialFrom = iAxialFrom;
    sChords.iAxialTo = cTarget[sAxes.iAxial];
    const int iBTo = cTarget[kAxisB];
    // Plot only, no rotary axis, pen down: the common road, drawn in one go and kept as the
    // arc. The records are those point by point would give, as a colour repeated in force is
    // never recorded.
    if (sRun.bPlot && !cDXF.IsOpen() && sBAxis.IgnoresBAxis() && !bFirstPlotPoint) {
        TPlotRecorder& cPen = Pen();
        cPen.GLColour(iColour);
        cPen.GLDrawArc(sChords);
        sLastPlotted = cPen.CurrentPosition();
        dLastPlottedB = iBTo * kMm;
        return;
    }
    const int iBFrom = KnownPosition(kAxisB, cTarget);
    ChordArcPoints(sChords, cChordPoints);
    for (int iPoint = 0; iPoint <= sChords.iChords; ++iPoint) {
        const double dAxial = IntegerStep(iAxialFrom, sChords.iAxialTo, iPoint, sChords.iChords);
        const SPoint3 sAt =
            ArcPointAsAxes(sAxes, cChordPoints[static_cast<std::size_t>(iPoint)], dAxial);
        DrawPathPoint(iGCode, sAt.x, sAt.y, sAt.z,
                      IntegerStep(iBFrom, iBTo, iPoint, sChords.iChords), iColour);
    }
}

bool TACheckAndOutput::AddArcMoveCW(int iX, int iY, int iZ, int iB, int iI, int iJ, int iK,
                                    bool bQuadrantIJK, int iLine, int& iErrorCount) {
    return AddArcMove(true, iX, iY, iZ, iB, iI, iJ, iK, bQuadrantIJK, iLine, iErrorCount);
}

bool TACheckAndOutput::AddArcMoveCCW(int iX, int iY, int iZ, int iB, int iI, int iJ, int iK,
                                     bool bQuadrantIJK, int iLine, int& iErrorCount) {
    return AddArcMove(false, iX, iY, iZ, iB, iI, iJ, iK, bQuadrantIJK, iLine, iErrorCount);
}

// ---- Whole-line moves ----

bool TACheckAndOutput::AddRapid(int iX, int iY, int iZ, int iB, int& iLine, int& iErrorCount) {
    NewNumberedLine(iLine);
    AddRapidMove(iX, iY, iZ, iB, iLine, iErrorCount);
    return EndLine(iLine);
}

bool TACheckAndOutput::AddLinear(int iX, int iY, int iZ, int iB, int iF, int& iLine,
                                 int& iErrorCount) {
    NewNumberedLine(iLine);
    AddFeedRate(iF, iLine);
    AddLinearMove(iX, iY, iZ, iB, iLine, iErrorCount);
    return EndLine(iLine);
}

bool TACheckAndOutput::AddWholeLineArc(bool bClockwise, int iX, int iY, int iZ, int iB, int iI,
                                       int iJ, int iK, int iF, bool bQuadrantIJK, int& iLine,
                                       int& iErrorCount) {
    NewNumberedLine(iLine);
    AddFeedRate(iF, iLine);
    AddArcMove(bClockwise, iX, iY, iZ, iB, iI, iJ, iK, bQuadrantIJK, iLine, iErrorCount);
    return EndLine(iLine);
}

bool TACheckAndOutput::AddArcCW(int iX, int iY, int iZ, int iB, int iI, int iJ, int iK, int iF,
                                bool bQuadrantIJK, int& iLine, int& iErrorCount) {
    return AddWholeLineArc(true, iX, iY, iZ, iB, iI, iJ, iK, iF, bQuadrantIJK, iLine, iErrorCount);
}

bool TACheckAndOutput::AddArcCCW(int iX, int iY, int iZ, int iB, int iI, int iJ, int iK, int iF,
                                 bool bQuadrantIJK, int& iLine, int& iErrorCount) {
    return AddWholeLineArc(false, iX, iY, iZ, iB, iI, iJ, iK, iF, bQuadrantIJK, iLine, iErrorCount);
}
