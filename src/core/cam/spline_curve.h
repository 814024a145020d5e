// The curve of the spline cut: a smooth curve through a list of points, parametrised by chord
// length s (the sum of the straight distances from point to point, 0 at the first point). For
// each coordinate the interpolating cubic spline through (s_i, value_i) is fitted, clamped at
// the ends: an open curve takes the slopes of the parabolas through its first and through its
// last three points; a closed curve takes one slope at both ends, that of the parabola through
// the second-to-last, the first and the second point, as though the curve went on round. A
// polyline joins the points by straight lines.
//
// Points closer than 0.00001 mm to the previous point kept are dropped, so no chord is of zero
// length; the numbers of the given points still name them (a dropped point stands where the
// point it coincides with stands).
#pragma once

#include "plot/geometry.h"

#include <array>
#include <span>
#include <string>
#include <vector>

inline constexpr int kOpenSpline = 0;
inline constexpr int kClosedSpline = 1;
inline constexpr int kPolyline = 2;

class TAGenCurve {
public:
    // Each point through the transformation first. A curve that cannot be fitted (fewer than 2
    // points kept, a closed one of fewer than 4, an unknown type) shows its error box and is not
    // ready; a closed one whose ends lie apart is built after a warning box with the distance.
    // Without bShowBoxes nothing is shown (a settings check asks for the refusal instead).
    TAGenCurve(std::span<const SPoint3> cPoints, int iType, const TACoordinateTransform& cTransform,
               bool bShowBoxes = true);

    bool Ready() const { return bReady; }
    // The text of the error box of a curve that is not ready.
    const std::string& Refusal() const { return sRefusal; }
    // The points kept, a midpoint added between the only two of an open curve.
    int Count() const { return static_cast<int>(cS.size()); }
    // s at the given point iPoint (1 for the first, clamped to the points given); 0 when not
    // ready.
    double ParameterOfPoint(int iPoint) const;
    // L, the s of the last point; 0 when not ready.
    double Length() const { return bReady ? cS.back() : 0.0; }
    // The point at dS; false (and the origin) when not ready. Beyond [0, L] the end segment goes
    // on; more than 1 % of its length beyond, bWarnings shows "Spline warning : Extrapolation to
    // left" or "... right".
    bool Position(double dS, SPoint3& sPoint, bool bWarnings = false) const;
    // (dx/ds, dy/ds, dz/ds) at dS; zeros when not ready.
    SPoint3 Derivative(double dS) const;
    // The given point (1 for the first) that the segment holding dS starts at.
    int PointNumberAt(double dS) const;

private:
    // v(s) = a + b t + c t² + d t³ with t = s - s_i, on segment i.
    using TCubic = std::array<double, 4>;

    // The kept points in the order given, with their s and given numbers.
    void KeepDistinctPoints(std::span<const SPoint3> cPoints,
                            const TACoordinateTransform& cTransform);
    // The clamped spline of each coordinate, or the straight segments of a polyline.
    void FitSegments(int iType);
    int SegmentAt(double dS) const;

    // Not ready, with the box's text.
    void Refuse(std::string sText, bool bShowBoxes);

    bool bReady = false;
    std::string sRefusal;
    std::vector<double> cS;
    std::vector<SPoint3> cKept;
    std::vector<int> cKeptOfGiven; // index into cKept of each given point
    std::vector<int> cGivenOfKept; // number of the given point each kept point is, from 1
    std::vector<std::array<TCubic, 3>> cSegments; // x, y, z of each segment
};
