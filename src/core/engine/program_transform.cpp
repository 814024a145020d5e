#include "engine/program_transform.h"

#include "engine/arc_solver.h"
#include "engine/check_loop.h"
#include "util/int_range.h"
#include "util/line_source.h"

#include <cmath>
#include <numbers>

namespace {

constexpr int kRows = 3;
// Matrix entries this close to 0 are 0: a turn by a multiple of 90 degrees keeps planes.
constexpr double kZeroEntry = 1e-12;

// Cosine and sine of a turn, exact for the quarter turns.
void TurnOf(double dDegrees, double& dCos, double& dSin) {
    const double dQuarters = dDegrees / 90;
    if (dQuarters == std::round(dQuarters)) {
        static constexpr double aCos[] = {1, 0, -1, 0};
        const int iQuarter = static_cast<int>(std::fmod(std::fmod(dQuarters, 4) + 4, 4));
        dCos = aCos[iQuarter];
        dSin = aCos[(iQuarter + 3) % 4];
        return;
    }
    const double dRadians = dDegrees * std::numbers::pi / 180;
    dCos = std::cos(dRadians);
    dSin = std::sin(dRadians);
}

int RoundedThousandths(double dValue) {
    return ClampToInt(std::llround(std::clamp(dValue, -4e18, 4e18)));
}

} // namespace

TProgramTransform::TProgramTransform(const STransformation& sTransformation) {
    double dCos = 1;
    double dSin = 0;
    TurnOf(sTransformation.dRotation, dCos, dSin);
    const double dScale = sTransformation.dScale;
    const double dX = sTransformation.bMirrorX ? -dScale : dScale;
    const double dY = sTransformation.bMirrorY ? -dScale : dScale;
    // Rotation after the mirrored scale: the columns of X and Y turned.
    cMatrix.SetElement(0, 0, dCos * dX);
    cMatrix.SetElement(0, 1, -dSin * dY);
    cMatrix.SetElement(1, 0, dSin * dX);
    cMatrix.SetElement(1, 1, dCos * dY);
    cMatrix.SetElement(2, 2, dScale);
    // The move is in mm, the coordinates in thousandths.
    cMatrix.SetElement(0, 3, sTransformation.sMove.x * 1000);
    cMatrix.SetElement(1, 3, sTransformation.sMove.y * 1000);
    cMatrix.SetElement(2, 3, sTransformation.sMove.z * 1000);
}

SAxisValues TProgramTransform::Point(const SAxisValues& cPoint) const {
    SAxisValues cResult = cPoint;
    for (int iRow = 0; iRow < kRows; ++iRow) {
        double dValue = cMatrix.Element(iRow, 3);
        for (int iAxis = 0; iAxis < kRows; ++iAxis)
            dValue += cMatrix.Element(iRow, iAxis) * cPoint[iAxis];
        cResult[iRow] = RoundedThousandths(dValue);
    }
    return cResult;
}

int TProgramTransform::Level(int iZ) const {
    return RoundedThousandths(cMatrix.Element(kAxisZ, kAxisZ) * iZ + cMatrix.Element(kAxisZ, 3));
}

bool TProgramTransform::Mirrors() const {
    return TurnsArcs(1);
}

bool TProgramTransform::KeepsPlane(int iPlane) const {
    const SArcPlaneAxes sAxes = ArcPlaneAxes(iPlane);
    for (const int iAxis : {sAxes.iFirst, sAxes.iSecond})
        if (std::abs(cMatrix.Element(iAxis, sAxes.iAxial)) > kZeroEntry ||
            std::abs(cMatrix.Element(sAxes.iAxial, iAxis)) > kZeroEntry)
            return false;
    return true;
}

bool TProgramTransform::TurnsArcs(int iPlane) const {
    const SArcPlaneAxes sAxes = ArcPlaneAxes(iPlane);
    const auto M = [&](int iRow, int iColumn) { return cMatrix.Element(iRow, iColumn); };
    return M(sAxes.iFirst, sAxes.iFirst) * M(sAxes.iSecond, sAxes.iSecond) -
               M(sAxes.iFirst, sAxes.iSecond) * M(sAxes.iSecond, sAxes.iFirst) <
           0;
}

bool TransformProgram(TACheckAndOutput& cEngine, TSequSource& cSource,
                      const SCheckOptions& sOptions, const STransformation& sTransformation,
                      TByteStream* pOutput) {
    if (!(sTransformation.dScale > 0)) {
        cEngine.Reporter().Error(0, "Scale factor must be greater than 0");
        return false;
    }
    const TProgramTransform cTransform(sTransformation);
    SCheckOptions sRun = sOptions;
    sRun.sConvertedFile.clear();
    sRun.bReportFile = false;
    sRun.bDXFFile = false;
    sRun.pTransform = &cTransform;
    if (cEngine.OutputRules().bNMandatory)
        cEngine.SetAutoLineNumbers(true);
    cSource.Rewind();
    if (!cEngine.BeginOutput(pOutput != nullptr, sRun.bPlot, sRun.bLabels,
                             sRun.bCheckDangerousRapids, kCheckBlankValue, pOutput)) {
        cEngine.Reporter().Error(0, "Could not initialise checking routine");
        return false;
    }
    return RunCheck(cEngine, cSource, sRun);
}
