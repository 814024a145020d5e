/*
 * Fits a piecewise cubic, or straight segments, through a list of points and evaluates it by chord
 * length. The constructor does all the fitting: it filters the points into strictly rising knots,
 * then computes each segment's coefficients for x, y and z separately. Queries find the segment
 * holding s and evaluate its polynomial in the distance from that segment's first knot. Two index
 * lists translate between the caller's point numbers and the knots kept. Until the fit has
 * finished, the queries return fixed fallback values.
 */
#include "cam/spline_curve.h"

#include "util/numeric_text.h"
#include "util/platform.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace {

// Keeps knots apart, since the fits below divide by the knot spacing.
constexpr double kKeptDistance = 0.00001; // mm
constexpr double kExtrapolationShare = 0.01;

double Distance(const SPoint3& sA, const SPoint3& sB) {
    return std::sqrt(Sqr(sA.x - sB.x) + Sqr(sA.y - sB.y) + Sqr(sA.z - sB.z));
}

double Coordinate(const SPoint3& sPoint, int iAxis) {
    return iAxis == 0 ? sPoint.x : iAxis == 1 ? sPoint.y : sPoint.z;
}

// The slope at dAt of the parabola through (x0, y0), (x1, y1), (x2, y2), from its divided
// differences.
double ParabolaSlope(double dX0, double dY0, double dX1, double dY1, double dX2, double dY2,
                     double dAt) {
    // Derivative of the Newton form; the three x values must differ. For (0,0), (1,1), (3,9) the
    // differences are 1, 4 and 1, so the slope at 0 is 1 + 1 * (0 - 1) = 0, as for y = x².
    const double d01 = (dY1 - dY0) / (dX1 - dX0);
    const double d12 = (dY2 - dY1) / (dX2 - dX1);
    const double d012 = (d12 - d01) / (dX2 - dX0);
    return d01 + d012 * ((dAt - dX0) + (dAt - dX1));
}

// The slopes at the knots of the cubic spline through (cS, cV) with the end slopes given.
// Continuity of the second derivative at each inner knot i gives
//   h_i m_(i-1) + 2 (h_(i-1) + h_i) m_i + h_(i-1) m_(i+1) = 3 (h_i d_(i-1) + h_(i-1) d_i),
// h the segment lengths and d the chord slopes; the system is diagonally dominant, so it is
// solved by elimination without pivoting.
std::vector<double> ClampedSlopes(const std::vector<double>& cS, const std::vector<double>& cV,
                                  double dStartSlope, double dEndSlope) {
    const std::size_t n = cS.size();
    std::vector<double> cM(n);
    cM.front() = dStartSlope;
    cM.back() = dEndSlope;
    std::vector<double> cDiagonal(n), cUpper(n), cRight(n);
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const double dBefore = cS[i] - cS[i - 1];
        const double dAfter = cS[i + 1] - cS[i];
        cDiagonal[i] = 2 * (dBefore + dAfter);
        cUpper[i] = dBefore;
        cRight[i] =
            3 * (dAfter * (cV[i] - cV[i - 1]) / dBefore + dBefore * (cV[i + 1] - cV[i]) / dAfter);
        const double dLower = dAfter;
        // The first inner row has a known slope to its left, which moves to the right-hand side;
        // later rows eliminate their lower term with the row above.
        if (i == 1) {
            cRight[i] -= dLower * cM.front();
        } else {
            const double dFactor = dLower / cDiagonal[i - 1];
            cDiagonal[i] -= dFactor * cUpper[i - 1];
            cRight[i] -= dFactor * cRight[i - 1];
        }
        // The last inner row does the same with the known end slope. With three knots, one row
        // gets both corrections.
        if (i + 2 == n)
            cRight[i] -= cUpper[i] * cM.back();
    }
    // Back substitution from the last inner knot. Its upper term is already on the right-hand
    // side, so it must not be subtracted again.
    for (std::size_t i = n - 2; i >= 1; --i) {
        const double dUpperTerm = i + 2 < n ? cUpper[i] * cM[i + 1] : 0.0;
        cM[i] = (cRight[i] - dUpperTerm) / cDiagonal[i];
    }
    return cM;
}

} // namespace

TAGenCurve::TAGenCurve(std::span<const SPoint3> cPoints, int iType,
                       const TACoordinateTransform& cTransform, bool bShowBoxes) {
    if (iType != kOpenSpline && iType != kClosedSpline && iType != kPolyline) {
        Refuse("TAGenCurve: unknown curve type ignored", bShowBoxes);
        return;
    }
    KeepDistinctPoints(cPoints, cTransform);
    if (cKept.size() < 2) {
        Refuse("TAGenCurve.Setup: cannot fit curve through less than 2 points", bShowBoxes);
        return;
    }
    if (iType == kClosedSpline) {
        // Only a gap above 0.01 % of the length is reported, 0.02 mm on a 200 mm curve, and
        // fitting then goes on.
        const double dApart = Distance(cKept.front(), cKept.back());
        if (dApart > 0.0001 * cS.back() && bShowBoxes)
            ShowWarning("TAGenCurve.Setup: non-coincident end points in closed curve. "
                        "Distance between points: " +
                        PadFloat(dApart, 0, false, EFloatFormat::General, 15, 0));
        if (cKept.size() < 4) {
            Refuse("TAGenCurve.Setup: cannot fit closed curve through less than 4 points",
                   bShowBoxes);
            return;
        }
    }
    // The end parabolas need three knots. Knots 0 and 10 become 0, 5 and 10, and the second given
    // point moves from index 1 to 2. The midpoint takes the first point's number, so all the lists
    // stay in step.
    if (iType == kOpenSpline && cKept.size() == 2) {
        cKept.insert(cKept.begin() + 1, (cKept[0] + cKept[1]) * 0.5);
        cS.insert(cS.begin() + 1, cS[1] / 2);
        cGivenOfKept.insert(cGivenOfKept.begin() + 1, cGivenOfKept.front());
        for (int& iKept : cKeptOfGiven)
            iKept += iKept > 0 ? 1 : 0;
    }
    FitSegments(iType);
    bReady = true;
}

// The text is stored even when no box is shown, so a silent caller can still read the reason.
void TAGenCurve::Refuse(std::string sText, bool bShowBoxes) {
    sRefusal = std::move(sText);
    if (bShowBoxes)
        ShowErrorBox(sRefusal);
}

void TAGenCurve::KeepDistinctPoints(std::span<const SPoint3> cPoints,
                                    const TACoordinateTransform& cTransform) {
    for (std::size_t i = 0; i < cPoints.size(); ++i) {
        const SPoint3& sGiven = cPoints[i];
        const SPoint3 sPoint =
            cTransform.TransformPointF(static_cast<float>(sGiven.x), static_cast<float>(sGiven.y),
                                       static_cast<float>(sGiven.z));
        // A point that is not finite (from a damaged record) would make every s unusable.
        const bool bFinite =
            std::isfinite(sPoint.x) && std::isfinite(sPoint.y) && std::isfinite(sPoint.z);
        // Distance is measured from the last point kept, not the last one given, so a run of tiny
        // steps yields a new knot once it has moved far enough.
        if (bFinite && (cKept.empty() || Distance(cKept.back(), sPoint) > kKeptDistance)) {
            // s is computed before the point is stored, while cKept.back() is still the previous
            // knot.
            cS.push_back(cKept.empty() ? 0.0 : cS.back() + Distance(cKept.back(), sPoint));
            cKept.push_back(sPoint);
            cGivenOfKept.push_back(static_cast<int>(i) + 1);
        }
        // One entry per given point, dropped or not, so point numbers stay valid; a point dropped
        // before any is kept maps to index 0.
        cKeptOfGiven.push_back(std::max(0, static_cast<int>(cKept.size()) - 1));
    }
}

void TAGenCurve::FitSegments(int iType) {
    const std::size_t n = cKept.size();
    // n knots give n - 1 segments; the constructor has ensured at least two knots, and at least
    // three for a spline.
    cSegments.assign(n - 1, {});
    for (int iAxis = 0; iAxis < 3; ++iAxis) {
        std::vector<double> cV(n);
        for (std::size_t i = 0; i < n; ++i)
            cV[i] = Coordinate(cKept[i], iAxis);
        if (iType == kPolyline) {
            for (std::size_t i = 0; i + 1 < n; ++i)
                cSegments[i][iAxis] = {cV[i], (cV[i + 1] - cV[i]) / (cS[i + 1] - cS[i]), 0, 0};
            continue;
        }
        double dStart = 0;
        double dEnd = 0;
        if (iType == kOpenSpline) {
            dStart = ParabolaSlope(cS[0], cV[0], cS[1], cV[1], cS[2], cV[2], cS[0]);
            dEnd = ParabolaSlope(cS[n - 3], cV[n - 3], cS[n - 2], cV[n - 2], cS[n - 1], cV[n - 1],
                                 cS[n - 1]);
        } else {
            // The second-to-last knot is placed before the start by the length of the last
            // segment: with knots 0, 1, 3, 4 it stands at -1.
            dStart =
                ParabolaSlope(cS[n - 2] - cS[n - 1], cV[n - 2], cS[0], cV[0], cS[1], cV[1], cS[0]);
            // Equal slopes at both ends let the direction run smoothly through the join.
            dEnd = dStart;
        }
        const std::vector<double> cM = ClampedSlopes(cS, cV, dStart, dEnd);
        for (std::size_t i = 0; i + 1 < n; ++i) {
            const double dH = cS[i + 1] - cS[i];
            const double dSlope = (cV[i + 1] - cV[i]) / dH;
            // Turns end values and slopes into powers of t. Values 0 and 1 with slopes 2 and 0
            // over length 1 give 0, 2, -1, 0, that is 2t - t², which reaches 1 at t = 1.
            cSegments[i][iAxis] = {cV[i], cM[i], (3 * dSlope - 2 * cM[i] - cM[i + 1]) / dH,
                                   (cM[i] + cM[i + 1] - 2 * dSlope) / (dH * dH)};
        }
    }
}

double TAGenCurve::ParameterOfPoint(int iPoint) const {
    if (!bReady)
        return 0.0;
    const int iGiven = std::clamp(iPoint, 1, static_cast<int>(cKeptOfGiven.size()));
    return cS[cKeptOfGiven[iGiven - 1]];
}

int TAGenCurve::SegmentAt(double dS) const {
    // The last knot at or before dS, so a knot starts its own segment; the ends go on.
    const auto iAfter = std::upper_bound(cS.begin(), cS.end(), dS);
    // With knots 0, 5, 10, s = 5 gives segment 1, while s = 10 gives knot 2, held to segment 1. A
    // negative s gives -1, held to segment 0.
    const int iKnot = static_cast<int>(iAfter - cS.begin()) - 1;
    return std::clamp(iKnot, 0, static_cast<int>(cSegments.size()) - 1);
}

bool TAGenCurve::Position(double dS, SPoint3& sPoint, bool bWarnings) const {
    sPoint = {};
    if (!bReady)
        return false;
    const int iSegment = SegmentAt(dS);
    if (bWarnings) {
        // Outside the curve this is the end segment's length, so a 5 mm segment tolerates 0.05 mm
        // before warning. The point is computed either way.
        const double dMargin = kExtrapolationShare * (cS[iSegment + 1] - cS[iSegment]);
        if (dS < -dMargin)
            ShowWarning("Spline warning : Extrapolation to left");
        else if (dS > cS.back() + dMargin)
            ShowWarning("Spline warning : Extrapolation to right");
    }
    // Negative before the first knot and longer than the segment past the last, which extends the
    // end cubic.
    const double dT = dS - cS[iSegment];
    std::array<double, 3> aValues{};
    for (int iAxis = 0; iAxis < 3; ++iAxis) {
        const TCubic& a = cSegments[iSegment][iAxis];
        aValues[iAxis] = a[0] + dT * (a[1] + dT * (a[2] + dT * a[3]));
    }
    sPoint = {aValues[0], aValues[1], aValues[2]};
    return true;
}

SPoint3 TAGenCurve::Derivative(double dS) const {
    if (!bReady)
        return {};
    const int iSegment = SegmentAt(dS);
    const double dT = dS - cS[iSegment];
    std::array<double, 3> aValues{};
    for (int iAxis = 0; iAxis < 3; ++iAxis) {
        const TCubic& a = cSegments[iSegment][iAxis];
        // The derivative of the cubic in Position, b + 2ct + 3dt², nested; the two must use the
        // same coefficient order.
        aValues[iAxis] = a[1] + dT * (2 * a[2] + dT * 3 * a[3]);
    }
    return {aValues[0], aValues[1], aValues[2]};
}

int TAGenCurve::PointNumberAt(double dS) const {
    if (!bReady)
        return 1;
    // At the end of the curve this names the start of the last segment, not the last point.
    return cGivenOfKept[SegmentAt(dS)];
}
