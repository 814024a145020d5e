#include "cam/spline_cut.h"

#include "cam/cutting_setup.h"
#include "cam/micrometres.h"
#include "cam/settings_check.h"
#include "engine/check_and_output.h"
#include "plot/gl_plot.h"
#include "util/line_source.h"
#include "util/platform.h"
#include "util/record_io.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace {

constexpr std::int64_t kApproachGap = 2000; // µm above the material where the plunge starts
constexpr double kSecondPass = 0.001;       // mm of side step that asks for a finishing pass
constexpr int kMarkerColour = 4;
constexpr int kCurveColour = 0;
constexpr int kOffsetColour = 5;
constexpr int kCrossMarker = 2;
constexpr int kRapidStyle = 2; // dashed

constexpr const char* kStepDownText = "Stepdown<0.001 not allowed";
constexpr const char* kChordStepText = "0.001<= Chord step required";
constexpr const char* kEndPointText = "Illegal end point";
constexpr const char* kTooManyMovesText =
    "more than 1000000 moves required, chord step or step down too small";

bool ChordStepUsable(double dStep) {
    return dStep >= 0.001 && std::isfinite(dStep);
}

int ToInt(std::int64_t iValue) {
    return static_cast<int>(std::clamp<std::int64_t>(iValue, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

// A list replaces the one held only when it arrived whole.
void ReadKeptList(TByteStream& cStream, std::vector<double>& cList) {
    std::vector<double> cRead;
    if (ReadStreamElementList(cStream, cRead))
        cList = std::move(cRead);
}

} // namespace

// ---- Point import ----

std::vector<SPoint2> ReadSplinePoints(TSequSource& cSource) {
    std::vector<SPoint2> cPoints;
    std::string sLine;
    bool bEnd = false;
    while (!cSource.EndOfData() && !bEnd) {
        cSource.ReadLineInto(sLine, bEnd);
        const auto iFirst = std::find_if(
            sLine.begin(), sLine.end(), [](char c) { return static_cast<unsigned char>(c) > ' '; });
        const auto iLast = std::find_if(sLine.rbegin(), sLine.rend(), [](char c) {
                               return static_cast<unsigned char>(c) > ' ';
                           }).base();
        if (iFirst >= iLast)
            continue;
        const std::string_view sTrimmed(&*iFirst, static_cast<std::size_t>(iLast - iFirst));
        // Not a number as the default tells a field that did not convert from one that did.
        constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
        int iPosition = 1;
        bool bPastEnd = false;
        const double dX = ReadDoubleField(sTrimmed, kNone, iPosition, bPastEnd);
        const double dY =
            std::isnan(dX) ? kNone : ReadDoubleField(sTrimmed, kNone, iPosition, bPastEnd);
        if (std::isnan(dY))
            break;
        cPoints.push_back({dX, dY});
    }
    return cPoints;
}

bool ImportSplinePoints(std::vector<SPoint2>& cPoints) {
    SFileDialog sDialog;
    sDialog.sTitle = "Select spline data file";
    sDialog.sFilter = "Text files (*.txt;*.dat)|*.txt;*.dat|All files (*.*)|*.*";
    std::string sPath;
    if (!Platform().RunOpenDialog(sDialog, sPath))
        return false;
    bool bOpened = false;
    TSequFile cSource(sPath, bOpened);
    cPoints = bOpened ? ReadSplinePoints(cSource) : std::vector<SPoint2>();
    return true;
}

// ---- The plan of a cut ----

struct SCAMSplineCut::SCutPlan {
    double dS0 = 0;
    double dS1 = 0;
    std::int64_t iSteps = 0; // N
    double dDelta = 0;       // s from cut point to cut point, negative when reversed
    int iSide = 1;           // +1 the tool left of the curve's direction, -1 right of it
    int iPasses = 1;
    bool bWholeLoop = false; // a closed curve cut all the way round
    std::int64_t iZMaterial = 0;
    std::int64_t iZFinal = 0;
    std::int64_t iStepDown = 0;
    const char* pRefusal = nullptr;

    // The depth levels of pass k: from the material top down, or the final depth alone on the
    // finishing pass of two.
    std::int64_t Levels(int iPass) const {
        if (iPass < iPasses - 1 || iPasses == 1)
            return iZMaterial > iZFinal ? (iZMaterial - iZFinal + iStepDown - 1) / iStepDown : 1;
        return 1;
    }
};

SCAMSplineCut::SCutPlan SCAMSplineCut::PlanCut(const TAGenCurve& cCurve) const {
    SCutPlan sPlan;
    sPlan.iZMaterial = MmToMicrometres(dMaterialZ);
    sPlan.iZFinal = MmToMicrometres(dFinalZ);
    sPlan.iStepDown = MmToMicrometres(dStepDown);
    sPlan.iPasses = dSideStep > kSecondPass ? 2 : 1;

    const int n = PointCount();
    const auto Given = [n](int iPoint) { return iPoint >= 1 && iPoint <= n; };
    const double dLength = cCurve.Length();
    sPlan.dS0 = Given(iStartPoint) ? cCurve.ParameterOfPoint(iStartPoint) : 0.0;
    sPlan.dS1 = dLength;
    if (Given(iEndPoint)) {
        sPlan.dS1 = cCurve.ParameterOfPoint(iEndPoint);
        if (bOpenCurve)
            sPlan.dS1 = std::max(std::min(sPlan.dS1, dLength), sPlan.dS0);
        else if ((Given(iStartPoint) ? iStartPoint : 0) >= iEndPoint)
            sPlan.dS1 += dLength;
    }
    sPlan.bWholeLoop = !bOpenCurve && std::abs(sPlan.dS1 - sPlan.dS0 - dLength) <= 1e-9 * dLength;
    // Climb milling keeps the tool left of its travel, so reversing moves it to the other side.
    sPlan.iSide = (bClimbMilling ? 1 : -1) * (bReverse ? -1 : 1);

    // An empty range has no step to cut (N would be 0 and the step between points 0 / 0).
    if (!(sPlan.dS1 > sPlan.dS0)) {
        sPlan.pRefusal = kEndPointText;
        return sPlan;
    }
    // A step down that rounds to no micrometre would never reach the final depth.
    if (!(dStepDown >= 0.001)) {
        sPlan.pRefusal = kStepDownText;
        return sPlan;
    }
    if (!ChordStepUsable(dChordStep)) {
        sPlan.pRefusal = kChordStepText;
        return sPlan;
    }
    const double dSteps = std::ceil((sPlan.dS1 - sPlan.dS0) / dChordStep);
    double dMoves = 0;
    for (int iPass = 0; iPass < sPlan.iPasses; ++iPass)
        dMoves += double(sPlan.Levels(iPass)) * (dSteps + 2);
    if (!(dMoves <= kMostMoves)) {
        sPlan.pRefusal = kTooManyMovesText;
        return sPlan;
    }
    sPlan.iSteps = static_cast<std::int64_t>(dSteps);
    sPlan.dDelta = (sPlan.dS1 - sPlan.dS0) / dSteps * (bReverse ? -1 : 1);
    return sPlan;
}

// ---- Emitting and drawing the moves ----

// The moves of the cut, emitted through the engine when there is one and drawn into the plot
// when there is one, each from where the tool stands. The approach to the first point comes
// from a place the preview does not know, so the path starts at the first point.
class SCAMSplineCut::TCutWriter {
public:
    TCutWriter(TACheckAndOutput* pEngineGiven, TGLPlot* pPlotGiven, int& iLineCounter, int& iErrors)
        : pEngine(pEngineGiven), pPlot(pPlotGiven), iLine(iLineCounter), iErrorCount(iErrors),
          iBlank(pEngine ? pEngine->BlankValue() : 0) {}

    // The machine as the cut needs it: absolute positions, the tool, the spindle turning
    // clockwise at the speed; then up to the Z traverse when below it.
    void SetUpMachine(int iTool, int iSpeed, int iZTraverse) {
        pEngine->SetNCState(CuttingState(*pEngine, iTool, iSpeed), iZTraverse, iLine, iErrorCount);
        RaiseTo(*pEngine, iZTraverse, iLine, iErrorCount);
        iHeight = iZTraverse;
        bHeightKnown = true;
    }

    // To (iX, iY) at the current height, down to the gap above the material, and in at iZ.
    void Approach(int iX, int iY, int iGapZ, int iZ, int iDownFeed) {
        if (bHeightKnown)
            Rapid(iX, iY, iHeight);
        Rapid(iX, iY, iGapZ);
        Linear(iX, iY, iZ, iDownFeed);
        bDrawing = true;
    }
    // Up to the gap above the material first, then as Approach.
    void ApproachAgain(int iX, int iY, int iGapZ, int iZ, int iDownFeed) {
        Rapid(iX0, iY0, iGapZ);
        Approach(iX, iY, iGapZ, iZ, iDownFeed);
    }
    // Drawn dashed, so that a move over the part is not taken for a cut in a view from above.
    void Rapid(int iX, int iY, int iZ) {
        if (StandsAt(iX, iY, iZ))
            return;
        if (pEngine)
            pEngine->AddRapid(iX, iY, iZ, iBlank, iLine, iErrorCount);
        if (pPlot)
            pPlot->GLLineStyle(kRapidStyle);
        MoveTo(iX, iY, iZ);
        if (pPlot)
            pPlot->GLLineStyle(0);
    }
    void Linear(int iX, int iY, int iZ, int iFeed) {
        if (StandsAt(iX, iY, iZ))
            return;
        if (pEngine)
            pEngine->AddLinear(iX, iY, iZ, iBlank, iFeed, iLine, iErrorCount);
        MoveTo(iX, iY, iZ);
    }
    // Down in Z alone, where the tool stands.
    void StepDown(int iZ, int iFeed) {
        if (StandsAt(iX0, iY0, iZ))
            return;
        if (pEngine)
            pEngine->AddLinear(iBlank, iBlank, iZ, iBlank, iFeed, iLine, iErrorCount);
        MoveTo(iX0, iY0, iZ);
    }

    int Height() const { return iHeight; }
    int X() const { return iX0; }
    int Y() const { return iY0; }

private:
    // A move to where the tool stands would write a line that moves nothing.
    bool StandsAt(int iX, int iY, int iZ) const {
        return bXYKnown && bHeightKnown && iX == iX0 && iY == iY0 && iZ == iHeight;
    }
    void MoveTo(int iX, int iY, int iZ) {
        if (pPlot && bDrawing)
            pPlot->GLLine(iX0 / 1000.0, iY0 / 1000.0, iHeight / 1000.0, iX / 1000.0, iY / 1000.0,
                          iZ / 1000.0);
        iX0 = iX;
        iY0 = iY;
        iHeight = iZ;
        bXYKnown = true;
        bHeightKnown = true;
    }

    TACheckAndOutput* pEngine;
    TGLPlot* pPlot;
    int& iLine;
    int& iErrorCount;
    int iBlank;
    int iX0 = 0;
    int iY0 = 0;
    int iHeight = 0;
    bool bXYKnown = false;
    bool bHeightKnown = false;
    bool bDrawing = false; // from the first point of the cut on
};

namespace {

// The curve's point at s and the tool's beside it at dOffset (signed: + to the left of the
// direction of rising s). Where the curve has no direction the last one found serves.
struct SToolPoint {
    SPoint3 sCurve;
    SPoint3 sTool;
};

class TOffsetCurve {
public:
    TOffsetCurve(const TAGenCurve& cGivenCurve, bool bOpen)
        : cCurve(cGivenCurve), bOpenCurve(bOpen) {}

    // s beyond the curve is held at its ends, or on a closed curve past its end taken round.
    double OnCurve(double dS) const {
        const double dLength = cCurve.Length();
        double dT = std::max(0.0, dS);
        if (dT > dLength)
            dT = bOpenCurve ? dLength : dT - dLength;
        return dT;
    }
    SToolPoint At(double dT, double dOffset) {
        SToolPoint sPoint;
        cCurve.Position(dT, sPoint.sCurve);
        const SPoint3 sSlope = cCurve.Derivative(dT);
        const double dLength = std::hypot(sSlope.x, sSlope.y);
        if (dLength > 1e-9) {
            dNormalX = -sSlope.y / dLength;
            dNormalY = sSlope.x / dLength;
        }
        sPoint.sTool = sPoint.sCurve + SPoint3{dNormalX, dNormalY, 0} * dOffset;
        return sPoint;
    }

private:
    const TAGenCurve& cCurve;
    bool bOpenCurve;
    // Left of +x until the curve gives a direction.
    double dNormalX = 0;
    double dNormalY = 1;
};

} // namespace

// ---- The entity ----

SCAMSplineCut::SCAMSplineCut() {
    SetDefaults();
}

void SCAMSplineCut::SetDefaults() {
    StreamVersion = 2;
    EntityName = "Blank SplineCut";
    SetSharedDefaults();
    bReverse = false;
    bOpenCurve = true;
    bGougeCheck = false;
    dChordStep = 1.0;
    iStartPoint = 0;
    iEndPoint = 0;
    cPointX.clear();
    cPointY.clear();
}

bool SCAMSplineCut::WriteToStream(TByteStream& cStream) {
    WriteInt32(cStream, StreamVersion);
    WriteStreamString(cStream, EntityName);
    WriteFlag(cStream, bClimbMilling);
    for (const double dValue :
         {dSideStep, dStepDown, dCutterDiameter, dZTraverse, dMaterialZ, dFinalZ})
        WriteDouble(cStream, dValue);
    for (const std::int32_t iValue : {iToolNumber, iSpindleSpeed, iDownFeed, iAcrossFeed})
        WriteInt32(cStream, iValue);
    WriteFlag(cStream, bReverse);
    WriteFlag(cStream, bOpenCurve);
    WriteFlag(cStream, bGougeCheck);
    WriteDouble(cStream, dChordStep);
    WriteInt32(cStream, iStartPoint);
    WriteInt32(cStream, iEndPoint);
    WriteStreamElementList(cStream, cPointX);
    WriteStreamElementList(cStream, cPointY);
    return true;
}

bool SCAMSplineCut::ReadFromStream(TByteStream& cStream) {
    std::int32_t iVersion = 0;
    if (!ReadRecordVersion(cStream, {0, 1, 2}, kClass, iVersion))
        return false;
    ReadKeptString(cStream, EntityName);
    ReadFlag(cStream, bClimbMilling);
    for (double* pValue :
         {&dSideStep, &dStepDown, &dCutterDiameter, &dZTraverse, &dMaterialZ, &dFinalZ})
        ReadDouble(cStream, *pValue);
    for (std::int32_t* pValue : {&iToolNumber, &iSpindleSpeed, &iDownFeed, &iAcrossFeed})
        ReadInt32(cStream, *pValue);
    ReadFlag(cStream, bReverse);
    ReadFlag(cStream, bOpenCurve);
    ReadFlag(cStream, bGougeCheck);
    ReadDouble(cStream, dChordStep);
    iStartPoint = 0;
    iEndPoint = 0;
    if (iVersion >= 2) {
        ReadInt32(cStream, iStartPoint);
        ReadInt32(cStream, iEndPoint);
    }
    ReadKeptList(cStream, cPointX);
    ReadKeptList(cStream, cPointY);
    SettingsOK = false;
    return true;
}

int SCAMSplineCut::PointCount() const {
    return static_cast<int>(std::min(cPointX.size(), cPointY.size()));
}

std::vector<SPoint3> SCAMSplineCut::CurvePoints() const {
    std::vector<SPoint3> cPoints(static_cast<std::size_t>(PointCount()));
    for (std::size_t i = 0; i < cPoints.size(); ++i)
        cPoints[i] = {cPointX[i], cPointY[i], dMaterialZ};
    return cPoints;
}

TAGenCurve SCAMSplineCut::MakeCurve(bool bShowBoxes) const {
    return TAGenCurve(CurvePoints(), bOpenCurve ? kOpenSpline : kClosedSpline,
                      TACoordinateTransform(), bShowBoxes);
}

bool SCAMSplineCut::CheckSettings(int& iErrorCount, int& iWarningCount, bool bShow) {
    TSettingsCheck cCheck(kClass, iErrorCount, iWarningCount, bShow);
    const int n = PointCount();
    cCheck.CutterDiameter(dCutterDiameter);
    cCheck.Check(!(dStepDown >= 0.001), kStepDownText, ECheckKind::Error);
    cCheck.Check(!(dSideStep >= 0), "Sidestep<0.0 not allowed", ECheckKind::Error);
    cCheck.ToolNumber(iToolNumber);
    cCheck.SpindleSpeed(iSpindleSpeed);
    cCheck.DownFeed(iDownFeed);
    cCheck.AcrossFeed(iAcrossFeed);
    cCheck.Check(!(dMaterialZ >= dFinalZ), "material Z < final cut Z", ECheckKind::FailsUncounted);
    cCheck.Check(bGougeCheck, "Gouge checking not available in this version", ECheckKind::Error);
    cCheck.Check(!ChordStepUsable(dChordStep), kChordStepText, ECheckKind::Error);
    cCheck.Check(cPointX.size() != cPointY.size(),
                 "X and Y point lists of unequal length, the shorter is used", ECheckKind::Warning);
    cCheck.Check(n < 2, "at least two points required", ECheckKind::Error);
    // The curve's own refusal (a closed curve of fewer than four points, points that all
    // coincide), which would otherwise leave nothing to cut.
    const TAGenCurve cCurve = MakeCurve(false);
    const bool bCurve = n >= 2 && cCurve.Ready();
    cCheck.Check(n >= 2 && !bCurve, cCurve.Refusal(), ECheckKind::Error);
    cCheck.Check(iStartPoint < 0 || iStartPoint > n, "Illegal start point", ECheckKind::Error);
    const SCutPlan sPlan = PlanCut(cCurve);
    const bool bEmptyRange = bCurve && sPlan.pRefusal == kEndPointText;
    cCheck.Check(iEndPoint < 0 || iEndPoint > n || bEmptyRange, kEndPointText, ECheckKind::Error);
    cCheck.Check(bCurve && sPlan.pRefusal == kTooManyMovesText, kTooManyMovesText,
                 ECheckKind::Error);
    SettingsOK = cCheck.Passed();
    return SettingsOK;
}

void SCAMSplineCut::ReportFolds(const TAGenCurve& cCurve, const SCutPlan& sPlan,
                                TACheckAndOutput* pEngine, int iLine) const {
    const double dOffset =
        sPlan.iSide * (dCutterDiameter / 2 + (sPlan.iPasses > 1 ? dSideStep : 0.0));
    TOffsetCurve cOffset(cCurve, bOpenCurve);
    const int n = PointCount();
    const auto Report = [&](int iFrom, int iTo) {
        const std::string sText =
            std::string(kClass) + ": the offset path folds back on itself between points " +
            std::to_string(iFrom) + " and " + std::to_string(std::min(iTo, n)) +
            "; the cut is not checked for gouging";
        if (pEngine)
            pEngine->Reporter().Warning(iLine + 1, sText);
        else
            ShowWarning(sText);
    };
    double dS = sPlan.dDelta > 0 ? sPlan.dS0 : sPlan.dS1;
    SToolPoint sLast = cOffset.At(cOffset.OnCurve(dS), dOffset);
    int iFoldFrom = 0;
    int iFoldTo = 0;
    int iLastPoint = cCurve.PointNumberAt(cOffset.OnCurve(dS));
    for (std::int64_t j = 0; j <= sPlan.iSteps; ++j) {
        dS += sPlan.dDelta;
        const double dT = cOffset.OnCurve(dS);
        const SToolPoint sPoint = cOffset.At(dT, dOffset);
        const SPoint3 sAlong = sPoint.sCurve - sLast.sCurve;
        const SPoint3 sTool = sPoint.sTool - sLast.sTool;
        const int iPoint = cCurve.PointNumberAt(dT);
        if (sAlong.x * sTool.x + sAlong.y * sTool.y < 0) {
            if (iFoldFrom == 0)
                iFoldFrom = std::min(iLastPoint, iPoint);
            iFoldTo = std::max({iFoldTo, iLastPoint + 1, iPoint + 1});
        } else if (iFoldFrom != 0) {
            Report(iFoldFrom, iFoldTo);
            iFoldFrom = iFoldTo = 0;
        }
        sLast = sPoint;
        iLastPoint = iPoint;
    }
    if (iFoldFrom != 0)
        Report(iFoldFrom, iFoldTo);
}

bool SCAMSplineCut::GenerateCode(TACheckAndOutput* pEngine, int& iLine, int& iErrorCount,
                                 TGLPlot* pPlot) {
    const TAGenCurve cCurve = MakeCurve(true);
    if (!cCurve.Ready())
        return false;
    const SCutPlan sPlan = PlanCut(cCurve);
    if (sPlan.pRefusal) {
        ShowWarning(std::string(kClass) + " Settings check: " + sPlan.pRefusal);
        return false;
    }
    const std::int64_t iZMaterial = sPlan.iZMaterial;
    const std::int64_t iZFinal = sPlan.iZFinal;
    const int iGapZ = ToInt(iZMaterial + kApproachGap);
    const double dRadius = dCutterDiameter / 2;

    TCutWriter cWriter(pEngine, pPlot, iLine, iErrorCount);
    if (pEngine)
        cWriter.SetUpMachine(iToolNumber, iSpindleSpeed, MmToMicrometres(dZTraverse));
    ReportFolds(cCurve, sPlan, pEngine, iLine);
    if (pPlot) {
        pPlot->GLColour(kMarkerColour);
        const double dSize = 0.2 * cCurve.Length() / PointCount();
        for (const SPoint3& sPoint : CurvePoints())
            pPlot->GLMarker(sPoint.x, sPoint.y, dFinalZ, dSize, kCrossMarker);
    }

    TOffsetCurve cOffset(cCurve, bOpenCurve);
    SToolPoint sLast;
    bool bFirstPoint = true;
    for (int iPass = 0; iPass < sPlan.iPasses; ++iPass) {
        const bool bLastPass = iPass == sPlan.iPasses - 1;
        if (pPlot)
            pPlot->GLColour(iPass + 1);
        double dOffset = dRadius;
        if (!bLastPass)
            dOffset += (sPlan.iPasses - 1 - iPass) * dSideStep / (sPlan.iPasses - 1);
        dOffset *= sPlan.iSide;
        std::int64_t iLevel = bLastPass && sPlan.iPasses > 1 ? iZFinal : iZMaterial;
        do {
            iLevel = std::max(iLevel - sPlan.iStepDown, iZFinal);
            const int iZ = ToInt(iLevel);
            const bool bFinalLevel = bLastPass && iLevel == iZFinal;
            const std::int64_t iExtra = !bOpenCurve && bFinalLevel ? 1 : 0;
            double dS = sPlan.dDelta > 0 ? sPlan.dS0 : sPlan.dS1;
            for (std::int64_t j = 0; j <= sPlan.iSteps + iExtra; ++j) {
                dS += sPlan.dDelta;
                const SToolPoint sPoint = cOffset.At(cOffset.OnCurve(dS), dOffset);
                const int iX = MmToMicrometres(sPoint.sTool.x);
                const int iY = MmToMicrometres(sPoint.sTool.y);
                if (bFirstPoint) {
                    cWriter.Approach(iX, iY, iGapZ, iZ, iDownFeed);
                } else if (j == 0 && !sPlan.bWholeLoop) {
                    cWriter.ApproachAgain(iX, iY, iGapZ, iZ, iDownFeed);
                } else {
                    if (iZ != cWriter.Height())
                        cWriter.StepDown(iZ, iDownFeed);
                    cWriter.Linear(iX, iY, iZ, iAcrossFeed);
                }
                // The curve beside the final level, where the tool went along it.
                if (pPlot && bFinalLevel && !bFirstPoint && (j > 0 || sPlan.bWholeLoop)) {
                    const double dZ = iZ / 1000.0;
                    pPlot->GLColour(kCurveColour);
                    pPlot->GLLine(sLast.sCurve.x, sLast.sCurve.y, dZ, sPoint.sCurve.x,
                                  sPoint.sCurve.y, dZ);
                    pPlot->GLColour(kOffsetColour);
                    pPlot->GLLine(sPoint.sCurve.x, sPoint.sCurve.y, dZ, sPoint.sTool.x,
                                  sPoint.sTool.y, dZ);
                    pPlot->GLColour(iPass + 1);
                }
                bFirstPoint = false;
                sLast = sPoint;
            }
        } while (iLevel > iZFinal);
    }

    // A little away from the wall before leaving it (without a side step the tool stays and
    // nothing is written), then up and out.
    const int iX = cWriter.X();
    const int iY = cWriter.Y();
    if (dRadius > 0) {
        const double dShare = (std::min(0.1, dSideStep) + dRadius) / dRadius;
        const SPoint3 sOut = sLast.sCurve + (sLast.sTool - sLast.sCurve) * dShare;
        cWriter.Linear(MmToMicrometres(sOut.x), MmToMicrometres(sOut.y), cWriter.Height(),
                       iAcrossFeed);
    }
    cWriter.Linear(iX, iY, ToInt(iZMaterial), iAcrossFeed);
    cWriter.Rapid(iX, iY, MmToMicrometresTruncated(dZTraverse));
    return true;
}
