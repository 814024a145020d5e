/*
 * Turns a programmed arc into a centre, a radius and a pair of angles, and divides it into chords.
 * SolveArc places the centre from the offsets, then gets the angles in one of two ways: from
 * signed offsets, or from magnitudes whose signs follow from the quadrant of the motion. An arc
 * given by radius first goes through FindRadiusArcOffsets, which yields such offsets. Solved
 * angles run counter-clockwise from dTheta1 to dTheta2 whatever the direction of travel, so the
 * chord functions need the direction again to order their points. Positions and radii are in
 * micrometres, angles in degrees.
 */
#include "engine/arc_solver.h"

#include "engine/message_reporter.h"
#include "util/numeric_text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <string>

namespace {

constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

// Takes the first axis first, the reverse of atan2, and gives -180 to 180 degrees; callers must
// mend ranges that cross the fold at 180.
double AngleOf(double d1, double d2) {
    return std::atan2(d2, d1) * kDegreesPerRadian;
}

// The radii in mm as the message shows them.
std::string RadiusText(double dMicrometres) {
    return PadFloat(dMicrometres * 0.001, 0, true, EFloatFormat::General, 8, 0);
}

// Rounds half up; a centre beyond the integer range cannot be written, so it is held at the
// range's end instead of overflowing.
int RoundHalfUp(double dValue) {
    // Halves go upwards for negative values too: 2.5 becomes 3 and -2.5 becomes -2.
    const double dRounded = std::floor(dValue + 0.5);
    return static_cast<int>(std::clamp(dRounded, double(std::numeric_limits<int>::min()),
                                       double(std::numeric_limits<int>::max())));
}

// Angles of start and end from the centre: the plain form.
void SolveSignedAngles(const SArcRequest& sRequest, SArcSolution& sArc, TMessageReporter& cReporter,
                       int iLine, int& iErrorCount) {
    // A centre on the start or the end leaves no direction to measure. Both refusals return with
    // the angles untouched, and SolveArc still works out the radius afterwards.
    if (sRequest.iOffset1 == 0 && sRequest.iOffset2 == 0) {
        cReporter.Error(iLine, "Arc centre coincides with starting point.");
        ++iErrorCount;
        return;
    }
    if (sArc.dCentre1 == sRequest.iEnd1 && sArc.dCentre2 == sRequest.iEnd2) {
        cReporter.Error(iLine, "Arc centre coincides with end point.");
        ++iErrorCount;
        return;
    }
    const double dStart =
        AngleOf(sRequest.iStart1 - sArc.dCentre1, sRequest.iStart2 - sArc.dCentre2);
    const double dEnd = AngleOf(sRequest.iEnd1 - sArc.dCentre1, sRequest.iEnd2 - sArc.dCentre2);
    // A clockwise arc is stored as the same arc run backwards. From (10,0) clockwise to (0,10)
    // about (0,0), the start is at 0 and the end at 90, so dTheta1 is 90 and dTheta2 is 0, raised
    // to 360: a sweep of 270 degrees.
    sArc.dTheta1 = sRequest.bClockwise ? dEnd : dStart;
    sArc.dTheta2 = sRequest.bClockwise ? dStart : dEnd;
    if (sArc.dTheta2 <= sArc.dTheta1)
        sArc.dTheta2 += 360; // start = end is a full circle
}

// Which boundary of its quadrant an arc's end may not cross, by direction and quadrant.
struct SQuadrantBoundary {
    bool bOnLineOfCentre2; // the line "second axis = centre's": else "first axis = centre's"
    bool bEndBeyondWhenGreater;
};

SQuadrantBoundary BoundaryOf(bool bClockwise, int iQuadrant) {
    static constexpr SQuadrantBoundary aClockwise[] = {
        {true, false}, {false, true}, {true, true}, {false, false}};
    static constexpr SQuadrantBoundary aCounterClockwise[] = {
        {false, false}, {true, false}, {false, true}, {true, true}};
    // iQuadrant must be 1 to 4, as MotionQuadrant returns it. Clockwise in quadrant 1 the arc runs
    // down towards the line through the centre, so an end with a smaller second coordinate than
    // the centre is beyond it.
    return (bClockwise ? aClockwise : aCounterClockwise)[iQuadrant - 1];
}

// Angles of start and end when the offsets are quadrant magnitudes: the arc must stay within
// the quadrant, and an end beyond its boundary is taken back onto it.
void SolveQuadrantAngles(const SArcRequest& sRequest, int iQuadrant, SArcSolution& sArc,
                         TMessageReporter& cReporter, int iLine) {
    const double dStart =
        AngleOf(sRequest.iStart1 - sArc.dCentre1, sRequest.iStart2 - sArc.dCentre2);
    double dEnd1 = sRequest.iEnd1;
    double dEnd2 = sRequest.iEnd2;
    const SQuadrantBoundary sBoundary = BoundaryOf(sRequest.bClockwise, iQuadrant);
    // A reference, so that taking the end back below changes dEnd1 or dEnd2 itself.
    // Counter-clockwise from (10,0) about (0,0), an end at (-2,9) becomes (0,9) and its angle 90.
    double& dAcross = sBoundary.bOnLineOfCentre2 ? dEnd2 : dEnd1;
    const double dLine = sBoundary.bOnLineOfCentre2 ? sArc.dCentre2 : sArc.dCentre1;
    bool bZeroRadiusEnd = false;
    if (sBoundary.bEndBeyondWhenGreater ? dAcross > dLine : dAcross < dLine) {
        cReporter.Error(iLine, "Arc crosses quadrant boundary.");
        dAcross = dLine;
        bZeroRadiusEnd = !sRequest.bClockwise && dEnd1 == sArc.dCentre1 && dEnd2 == sArc.dCentre2;
    }
    if (bZeroRadiusEnd)
        cReporter.Error(iLine, "Zero radius end of arc.");
    // An end lying on the centre has no angle, so the start's is used and the sweep is empty.
    const double dEnd =
        bZeroRadiusEnd ? dStart : AngleOf(dEnd1 - sArc.dCentre1, dEnd2 - sArc.dCentre2);
    sArc.dTheta1 = sRequest.bClockwise ? dEnd : dStart;
    sArc.dTheta2 = sRequest.bClockwise ? dStart : dEnd;
    // Quadrants 2 and 3 meet where atan2 jumps from 180 to -180. Counter-clockwise from (-10,0) to
    // (0,-10) about (0,0) gives 180 and -90; taking 360 off the first makes it -180 to -90, a
    // quarter turn.
    if (iQuadrant == 2 && sArc.dTheta2 < 0)
        sArc.dTheta2 += 360;
    else if (iQuadrant == 3 && sArc.dTheta1 > 0)
        sArc.dTheta1 -= 360;
}

} // namespace

// Each triple is a cyclic turn of 0, 1, 2. Swapping its first two would exchange clockwise and
// counter-clockwise in that plane.
SArcPlaneAxes ArcPlaneAxes(int iPlane) {
    switch (iPlane) {
    case 2:
        return {2, 0, 1};
    case 3:
        return {1, 2, 0};
    default:
        return {0, 1, 2};
    }
}

// An arc that stays within one quadrant moves one way on each axis, so the two signs and the
// direction settle which quadrant it is. Counter-clockwise from (10,0) to (0,10) falls on the
// first axis and rises on the second: quadrant 1. An equal coordinate counts as falling.
int MotionQuadrant(bool bClockwise, int iStart1, int iStart2, int iEnd1, int iEnd2) {
    const bool bRising1 = iStart1 < iEnd1;
    const bool bRising2 = iStart2 < iEnd2;
    if (bRising1)
        return bClockwise ? (bRising2 ? 2 : 1) : (bRising2 ? 4 : 3);
    return bClockwise ? (bRising2 ? 3 : 4) : (bRising2 ? 1 : 2);
}

// Offsets lead from the start to the centre, so they point against the quadrant: in quadrant 1 the
// centre lies lower on both axes. Signs passed in are discarded.
void SignQuadrantOffsets(int iQuadrant, int& iOffset1, int& iOffset2) {
    iOffset1 = std::abs(iOffset1);
    iOffset2 = std::abs(iOffset2);
    if (iQuadrant == 1 || iQuadrant == 4)
        iOffset1 = -iOffset1;
    if (iQuadrant == 1 || iQuadrant == 2)
        iOffset2 = -iOffset2;
}

SArcSolution SolveArc(const SArcRequest& sRequest, TMessageReporter& cReporter, int iLine,
                      int& iErrorCount) {
    int iOffset1 = sRequest.iOffset1;
    int iOffset2 = sRequest.iOffset2;
    const int iQuadrant = MotionQuadrant(sRequest.bClockwise, sRequest.iStart1, sRequest.iStart2,
                                         sRequest.iEnd1, sRequest.iEnd2);
    if (sRequest.bQuadrant)
        SignQuadrantOffsets(iQuadrant, iOffset1, iOffset2);

    SArcSolution sArc;
    // Adding in double keeps a start and offset near the integer limits from overflowing.
    sArc.dCentre1 = double(sRequest.iStart1) + iOffset1;
    sArc.dCentre2 = double(sRequest.iStart2) + iOffset2;
    if (sRequest.bQuadrant)
        SolveQuadrantAngles(sRequest, iQuadrant, sArc, cReporter, iLine);
    else
        SolveSignedAngles(sRequest, sArc, cReporter, iLine, iErrorCount);

    sArc.dRadius = std::hypot(sRequest.iStart1 - sArc.dCentre1, sRequest.iStart2 - sArc.dCentre2);
    const double dEndRadius =
        std::hypot(sRequest.iEnd1 - sArc.dCentre1, sRequest.iEnd2 - sArc.dCentre2);
    // The tolerance is a thousandth of the radius, about 10 micrometres at 10 mm. It uses the end
    // as requested, not one taken back to a quadrant boundary.
    if (std::abs(sArc.dRadius - dEndRadius) > sArc.dRadius * 0.001)
        cReporter.Error(iLine, "ERROR: radius mismatch;  R1=" + RadiusText(sArc.dRadius) +
                                   ";  R2=" + RadiusText(dEndRadius));
    // Below one micrometre the sweep is set to nothing, while centre and radius stay as computed.
    if (sArc.dRadius < 1) {
        cReporter.Warning(iLine, "Too small radius ignored.");
        sArc.dTheta1 = 0;
        sArc.dTheta2 = 0;
    }
    return sArc;
}

SRadiusArcOffsets FindRadiusArcOffsets(int iStart1, int iStart2, int iEnd1, int iEnd2,
                                       double dRadius, bool bClockwise, TMessageReporter& cReporter,
                                       int iLine) {
    const double dDelta1 = double(iEnd1) - iStart1;
    const double dDelta2 = double(iEnd2) - iStart2;
    const double dChord = std::hypot(dDelta1, dDelta2);
    SRadiusArcOffsets sOffsets;
    if (dChord / 2 > std::abs(dRadius)) {
        cReporter.Error(iLine, "R-value less than half of distance to travel");
        // Slightly more than half the chord keeps the root below positive: a chord of 100 gives
        // 50.0001 and a distance of about 0.1. The sign survives because it selects the arc.
        dRadius = std::copysign(dChord * 0.500001, dRadius);
    }
    sOffsets.dRadius = dRadius;
    // Coinciding ends fix no centre, and the divisions by dChord below would fail.
    if (dChord == 0)
        return sOffsets;
    double dDistance = std::sqrt(dRadius * dRadius - dChord * dChord / 4);
    // A negative radius asks for the arc longer than a half circle, whose centre is across the
    // chord. Clockwise from (0,0) to (6,0), radius 5 gives a distance of 4 and offsets 3 and -4;
    // radius -5 gives 3 and 4. Counter-clockwise mirrors both.
    if (dRadius < 0)
        dDistance = -dDistance;
    if (!bClockwise)
        dDistance = -dDistance;
    // From the start: half the chord, then across it.
    sOffsets.iOffset1 = RoundHalfUp(dDelta1 / 2 + dDistance * dDelta2 / dChord);
    sOffsets.iOffset2 = RoundHalfUp(dDelta2 / 2 - dDistance * dDelta1 / dChord);
    return sOffsets;
}

int ArcChordCount(const SArcSolution& sArc) {
    // One chord for each whole 5 degrees plus one, so none spans more than 5: a sweep of 12 gives
    // 3 chords, 90 gives 19, and an empty one still gives 1.
    const double dCount = std::abs(std::floor((sArc.dTheta2 - sArc.dTheta1) * 0.2) + 1);
    return std::max(1, static_cast<int>(dCount));
}

SChordArc ChordArcOf(const SArcSolution& sArc, bool bClockwise, int iCount) {
    SChordArc sChords;
    sChords.dCentre1 = sArc.dCentre1;
    sChords.dCentre2 = sArc.dCentre2;
    sChords.dRadius = sArc.dRadius;
    // Undoes the exchange made when solving, so that points come in the order of travel.
    sChords.dFrom = bClockwise ? sArc.dTheta2 : sArc.dTheta1;
    sChords.dTo = bClockwise ? sArc.dTheta1 : sArc.dTheta2;
    sChords.iChords = iCount;
    return sChords;
}

SArcPoint ArcChordPoint(const SArcSolution& sArc, bool bClockwise, int iIndex, int iCount) {
    return ChordArcPoint(ChordArcOf(sArc, bClockwise, iCount), iIndex);
}

void ArcChordPoints(const SArcSolution& sArc, bool bClockwise, int iCount,
                    std::vector<SArcPoint>& cPoints) {
    ChordArcPoints(ChordArcOf(sArc, bClockwise, iCount), cPoints);
}

double ArcPathLength(const SArcSolution& sArc, double dAxialMm) {
    // Degrees become radians and micrometres become millimetres: 90 degrees at radius 10000 is
    // about 15.7 mm. An axial move of 10 mm makes it a helix of about 18.6 mm.
    const double dSwept = (sArc.dTheta2 - sArc.dTheta1) / kDegreesPerRadian * sArc.dRadius * 0.001;
    // Most arcs are flat; hypot of a length and zero is that length's magnitude.
    return dAxialMm == 0 ? std::abs(dSwept) : std::hypot(dSwept, dAxialMm);
}
