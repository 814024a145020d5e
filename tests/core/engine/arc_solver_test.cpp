/*
 * Checks the geometry behind circular moves: finding centre, angles and radius from offsets or
 * from a radius value, then splitting the arc into chords. Positions and radii are whole or
 * fractional thousandths of the unit used in messages and path lengths, and angles are in degrees.
 * A solution holds its two angles in counter-clockwise order, so the direction has to be passed
 * again whenever points are taken from it. Table rows run against a fresh message list, which lets
 * the exact messages be compared along with the numbers.
 */
#include "engine/arc_solver.h"

#include "engine/message_reporter.h"
#include "message_text.h"
#include "util/message_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

using TLines = std::vector<std::string>;

// An arbitrary program line, handed to the solver and expected back in each message.
constexpr int kLine = 7;

// One request with its expected solution. The request lists start, end and centre offset as
// coordinate pairs, then the clockwise flag and the flag for quadrant offsets, whose signs are
// ignored.
struct SSolveCase {
    const char* pName;
    SArcRequest sRequest;
    // A counter-clockwise arc runs from dTheta1 to dTheta2, a clockwise one from dTheta2 down to
    // dTheta1. Clockwise from (0, -10000) to (0, 10000) about the origin therefore gives 90 and
    // 270, with the start at 270. The radius is the start's distance from the centre, even where
    // the end's distance differs.
    double dCentre1, dCentre2, dTheta1, dTheta2, dRadius;
    int iChords;
    // Not the number of error messages: a centre on the start or end counts one, while a radius
    // mismatch or a crossed quadrant is reported without being counted.
    int iCountedErrors;
    TLines cMessages;
};

// With signed offsets the centre is the start plus the offset; with quadrant offsets the signs
// come from the direction of travel. An end outside the quadrant is reported and the arc stops at
// the boundary: from (0, 10000) clockwise to (10000, -2000) it keeps the angles 0 to 90.
TEST(ArcSolverTest, SolvesArcsFromSignedAndQuadrantOffsets) {
    const SSolveCase aCases[] = {
        {"half circle clockwise",
         {0, 0, 10000, 0, 5000, 0, true, false},
         5000,
         0,
         0,
         180,
         5000,
         37,
         0,
         {}},
        {"quarter counter-clockwise",
         {10000, 0, 0, 10000, -10000, 0, false, false},
         0,
         0,
         0,
         90,
         10000,
         19,
         0,
         {}},
        {"quarter clockwise",
         {0, 10000, 10000, 0, 0, -10000, true, false},
         0,
         0,
         0,
         90,
         10000,
         19,
         0,
         {}},
        {"clockwise across 180 degrees",
         {0, -10000, 0, 10000, 0, 10000, true, false},
         0,
         0,
         90,
         270,
         10000,
         37,
         0,
         {}},
        {"start = end is a full circle",
         {0, 0, 0, 0, 5000, 0, false, false},
         5000,
         0,
         180,
         540,
         5000,
         73,
         0,
         {}},
        {"centre on the start",
         {0, 0, 10000, 0, 0, 0, false, false},
         0,
         0,
         0,
         0,
         0,
         1,
         1,
         {Error(kLine, "Arc centre coincides with starting point."),
          Error(kLine, "ERROR: radius mismatch;  R1=0;  R2=10"),
          Warning(kLine, "Too small radius ignored.")}},
        {"centre on the end",
         {0, 0, 10000, 0, 10000, 0, true, false},
         10000,
         0,
         0,
         0,
         10000,
         1,
         1,
         {Error(kLine, "Arc centre coincides with end point."),
          Error(kLine, "ERROR: radius mismatch;  R1=10;  R2=0")}},
        {"radius mismatch",
         {0, 0, 10000, 0, 4000, 0, true, false},
         4000,
         0,
         0,
         180,
         4000,
         37,
         0,
         {Error(kLine, "ERROR: radius mismatch;  R1=4;  R2=6")}},
        {"mismatch within a thousandth",
         {0, 0, 10000, 0, 4999, 0, true, false},
         4999,
         0,
         0,
         180,
         4999,
         37,
         0,
         {}},
        {"radius below a micrometre",
         {0, 0, 0, 0, 0, 0, true, false},
         0,
         0,
         0,
         0,
         0,
         1,
         1,
         {Error(kLine, "Arc centre coincides with starting point."),
          Warning(kLine, "Too small radius ignored.")}},
        {"quadrant 1 clockwise",
         {0, 10000, 10000, 0, 0, 10000, true, true},
         0,
         0,
         0,
         90,
         10000,
         19,
         0,
         {}},
        {"quadrant 3 clockwise takes 180 to -180",
         {0, -10000, -10000, 0, 0, 10000, true, true},
         0,
         0,
         -180,
         -90,
         10000,
         19,
         0,
         {}},
        {"quadrant 4 counter-clockwise",
         {0, -10000, 10000, 0, 0, 10000, false, true},
         0,
         0,
         -90,
         0,
         10000,
         19,
         0,
         {}},
        {"quadrant offsets ignore their signs",
         {0, 10000, 10000, 0, -0, -10000, true, true},
         0,
         0,
         0,
         90,
         10000,
         19,
         0,
         {}},
        {"end beyond the quadrant",
         {0, 10000, 10000, -2000, 0, 10000, true, true},
         0,
         0,
         0,
         90,
         10000,
         19,
         0,
         {Error(kLine, "Arc crosses quadrant boundary."),
          Error(kLine, "ERROR: radius mismatch;  R1=10;  R2=10.198039")}},
        {"end beyond the quadrant on the centre line",
         {0, 10000, 0, -5000, 0, 10000, false, true},
         0,
         0,
         90,
         90,
         10000,
         1,
         0,
         {Error(kLine, "Arc crosses quadrant boundary."), Error(kLine, "Zero radius end of arc."),
          Error(kLine, "ERROR: radius mismatch;  R1=10;  R2=5")}},
    };
    for (const SSolveCase& sCase : aCases) {
        SCOPED_TRACE(sCase.pName);
        TVectorMessageList cList;
        // Created inside the loop with its list, so messages from one row cannot appear in the
        // next.
        TMessageReporter cReporter(&cList);
        int iErrors = 0;
        const SArcSolution sArc = SolveArc(sCase.sRequest, cReporter, kLine, iErrors);
        EXPECT_DOUBLE_EQ(sArc.dCentre1, sCase.dCentre1);
        EXPECT_DOUBLE_EQ(sArc.dCentre2, sCase.dCentre2);
        // Angles and radius go through floating-point functions and get a small tolerance; the
        // centres are sums of whole numbers and are compared more tightly.
        EXPECT_NEAR(sArc.dTheta1, sCase.dTheta1, 1e-9);
        EXPECT_NEAR(sArc.dTheta2, sCase.dTheta2, 1e-9);
        EXPECT_NEAR(sArc.dRadius, sCase.dRadius, 1e-9);
        // Counted from the solved angles, one chord per full 5 degrees plus one: 180 degrees give
        // 37.
        EXPECT_EQ(ArcChordCount(sArc), sCase.iChords);
        EXPECT_EQ(iErrors, sCase.iCountedErrors);
        EXPECT_EQ(cList.Lines(), sCase.cMessages);
    }
}

// The quadrant is the one the arc lies in as seen from its centre. Clockwise travel to the right
// and up is on the upper left, quadrant 2; the same travel counter-clockwise is on the lower
// right, quadrant 4. A zero step counts as a negative one, so clockwise (1, 0) gives 1 like (1,
// -1).
TEST(ArcSolverTest, QuadrantFollowsTheDirectionOfTravel) {
    struct SCase {
        bool bClockwise;
        int iEnd1, iEnd2; // from (0, 0)
        int iQuadrant;
    };
    const SCase aCases[] = {
        {true, 1, 1, 2},   {true, 1, -1, 1},   {true, 1, 0, 1},  {true, -1, 1, 3},
        {true, -1, -1, 4}, {true, 0, 0, 4},    {false, 1, 1, 4}, {false, 1, -1, 3},
        {false, -1, 1, 1}, {false, -1, -1, 2}, {false, 0, 0, 2},
    };
    for (const SCase& sCase : aCases)
        EXPECT_EQ(MotionQuadrant(sCase.bClockwise, 0, 0, sCase.iEnd1, sCase.iEnd2), sCase.iQuadrant)
            << sCase.bClockwise << " " << sCase.iEnd1 << " " << sCase.iEnd2;

    // Offsets point from the start to the centre, so in quadrant 1 both are negative and in
    // quadrant 3 both are positive.
    const int aSigns[4][2] = {{-3, -4}, {3, -4}, {3, 4}, {-3, 4}};
    for (int iQuadrant = 1; iQuadrant <= 4; ++iQuadrant) {
        // Reset for each quadrant because the call changes them in place. The mixed signs show
        // that only the sizes 3 and 4 matter.
        int iOffset1 = -3;
        int iOffset2 = 4;
        SignQuadrantOffsets(iQuadrant, iOffset1, iOffset2);
        EXPECT_EQ(iOffset1, aSigns[iQuadrant - 1][0]) << iQuadrant;
        EXPECT_EQ(iOffset2, aSigns[iQuadrant - 1][1]) << iQuadrant;
    }
}

// The start is the origin, so the expected offsets are also the centre. A positive radius picks
// the short arc and a negative one the long way round: clockwise to (10000, 10000), 10000 puts the
// centre at (10000, 0) and -10000 at (0, 10000).
TEST(ArcSolverTest, FindsTheCentreOfRadiusArcs) {
    struct SCase {
        const char* pName;
        int iEnd1, iEnd2; // from (0, 0)
        double dRadius;
        bool bClockwise;
        int iOffset1, iOffset2;
        // The radius actually used, with its sign kept. One that cannot span the distance is
        // raised to just over half of it: for 10000 apart, 3000 becomes 5000.01, which sets the
        // centre 10 off the line, as 5000.01 squared less 5000 squared is about 100.
        double dUsedRadius;
        TLines cMessages;
    };
    // Offsets are rounded to whole numbers with halves going up: 0.5 becomes 1 and -0.5 becomes 0.
    // With start equal to end there is no direction to place a centre in, so both offsets stay
    // zero without a message.
    const SCase aCases[] = {
        {"clockwise quarter", 10000, 10000, 10000, true, 10000, 0, 10000, {}},
        {"counter-clockwise quarter", 10000, 10000, 10000, false, 0, 10000, 10000, {}},
        {"negative radius goes the long way", 10000, 10000, -10000, true, 0, 10000, -10000, {}},
        {"half circle", 10000, 0, 5000, true, 5000, 0, 5000, {}},
        {"radius too short",
         10000,
         0,
         3000,
         true,
         5000,
         -10,
         5000.01,
         {Error(kLine, "R-value less than half of distance to travel")}},
        {"radius too short, counter-clockwise",
         10000,
         0,
         -3000,
         false,
         5000,
         -10,
         -5000.01,
         {Error(kLine, "R-value less than half of distance to travel")}},
        {"halves round up", 1, 0, 0.5, true, 1, 0, 0.5, {}},
        {"negative halves round up", -1, 0, 0.5, true, 0, 0, 0.5, {}},
        {"start = end leaves the centre on the start", 0, 0, 5000, true, 0, 0, 5000, {}},
    };
    for (const SCase& sCase : aCases) {
        SCOPED_TRACE(sCase.pName);
        TVectorMessageList cList;
        TMessageReporter cReporter(&cList);
        const SRadiusArcOffsets sOffsets = FindRadiusArcOffsets(
            0, 0, sCase.iEnd1, sCase.iEnd2, sCase.dRadius, sCase.bClockwise, cReporter, kLine);
        EXPECT_EQ(sOffsets.iOffset1, sCase.iOffset1);
        EXPECT_EQ(sOffsets.iOffset2, sCase.iOffset2);
        EXPECT_NEAR(sOffsets.dRadius, sCase.dUsedRadius, 1e-9);
        EXPECT_EQ(cList.Lines(), sCase.cMessages);
    }
}

// Point indices run from 0 to the chord count inclusive. On this half circle clockwise index 0 is
// the point at 180 degrees, (0, 0), and index 37 the one at 0 degrees, (10000, 0).
TEST(ArcSolverTest, ChordsRunFromTheStartToTheEnd) {
    const SArcSolution sHalf{5000, 0, 0, 180, 5000};
    const SArcPoint sCwStart = ArcChordPoint(sHalf, true, 0, 37);
    const SArcPoint sCwEnd = ArcChordPoint(sHalf, true, 37, 37);
    EXPECT_NEAR(sCwStart.d1, 0, 1e-9);
    EXPECT_NEAR(sCwStart.d2, 0, 1e-9);
    EXPECT_NEAR(sCwEnd.d1, 10000, 1e-9);
    EXPECT_NEAR(sCwEnd.d2, 0, 1e-9);
    // The middle of two chords is at 90 degrees, straight above the centre.
    const SArcPoint sCcwMiddle = ArcChordPoint(sHalf, false, 1, 2);
    EXPECT_NEAR(sCcwMiddle.d1, 5000, 1e-9);
    EXPECT_NEAR(sCcwMiddle.d2, 5000, 1e-9);

    struct SCountCase {
        double dTheta1, dTheta2;
        int iChords;
    };
    // The count steps up exactly at 5 degrees. Angles in falling order still give a positive
    // count: 90 to 0 is -18 steps, plus one is -17, taken as 17.
    const SCountCase aCounts[] = {{0, 4.99, 1}, {0, 5, 2}, {-90, 0, 19}, {90, 0, 17}, {3, 0, 1}};
    for (const SCountCase& sCase : aCounts)
        EXPECT_EQ(ArcChordCount({0, 0, sCase.dTheta1, sCase.dTheta2, 1000}), sCase.iChords)
            << sCase.dTheta1 << " " << sCase.dTheta2;

    // Path lengths are a thousandth of the radius unit: 5000 over half a turn gives 5 pi.
    EXPECT_NEAR(ArcPathLength(sHalf, 0), 5 * std::numbers::pi, 1e-12);
    // The second argument is the travel along the third axis, already in the unit of the result. A
    // quarter turn at 4000 is 2 pi long, combined with 3 as the two sides of a right triangle.
    EXPECT_NEAR(ArcPathLength({0, 0, 0, 90, 4000}, 3), std::hypot(2 * std::numbers::pi, 3), 1e-12);
}

TEST(ArcSolverTest, TurnedChordPointsFollowTheArc) {
    // A full circle far from the origin, a large radius and a small arc, both ways round: the
    // points turned one from the other stay on the computed ones, and the ends are exact.
    const SArcSolution aArcs[] = {
        {2.5e6, -1.2e6, -30, 330, 4000}, {0, 0, 10, 100, 9.9e8}, {123, 456, 44.5, 45.5, 1}};
    // Shared by all the arcs, so the size check also shows that each call replaces the earlier
    // points: 74 for the full circle, then 20, then 2.
    std::vector<SArcPoint> cPoints;
    for (const SArcSolution& sArc : aArcs)
        for (const bool bClockwise : {false, true}) {
            const int iCount = ArcChordCount(sArc);
            ArcChordPoints(sArc, bClockwise, iCount, cPoints);
            // One point more than there are chords. ASSERT is needed because the loop below
            // indexes up to iCount.
            ASSERT_EQ(cPoints.size(), static_cast<std::size_t>(iCount) + 1);
            for (int i = 0; i <= iCount; ++i) {
                const SArcPoint sExpected = ArcChordPoint(sArc, bClockwise, i, iCount);
                const double dScale =
                    sArc.dRadius + std::abs(sArc.dCentre1) + std::abs(sArc.dCentre2);
                // Rounding error grows with the size of the coordinates, so the tolerance does
                // too: about 3.7e-7 for the first arc and 9.9e-5 for the second. Zero at both ends
                // demands equality, since neighbouring moves meet there. The one-degree arc has a
                // single chord, so both its points are held to that.
                const double dTolerance = (i == 0 || i == iCount) ? 0 : dScale * 1e-13;
                EXPECT_NEAR(cPoints[i].d1, sExpected.d1, dTolerance) << sArc.dRadius << " " << i;
                EXPECT_NEAR(cPoints[i].d2, sExpected.d2, dTolerance) << sArc.dRadius << " " << i;
            }
        }
}

} // namespace
