// The spline cut's curve: held against the same chord-length spline computed by scipy, and its
// refusals, warnings and point numbers.
#include "cam/spline_curve.h"

#include "fake_platform.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#ifndef VARNET_FIXTURES
#error "VARNET_FIXTURES must name the tests/fixtures folder"
#endif

namespace {

using TPoints = std::vector<SPoint3>;

// One curve to fit. The table's order matters, as the results are matched to it by index.
struct SCurveCase {
    const char* pName;
    int iType;
    TPoints cPoints;
};

// Curves of every type and of the shapes that need care: few points, repeated points, a
// straight line, a closed loop, coordinates that single precision rounds.
const SCurveCase kCurveCases[] = {
    {"open, 8 uneven points",
     kOpenSpline,
     {{0, 0, 0},
      {12, 5, 1},
      {20, 18, 0.5},
      {21, 30, -2},
      {35, 33, 0},
      {50, 20, 0},
      {58, 21, 3},
      {70, 40, 0}}},
    {"open, 3 points: one parabola", kOpenSpline, {{0, 0, 0}, {10, 10, 0}, {30, 0, 5}}},
    {"open, 2 points", kOpenSpline, {{-5, 2, 0}, {95, 2, 10}}},
    {"open, repeated and nearly repeated points",
     kOpenSpline,
     {{0, 0, 0}, {0, 0, 0}, {10, 4, 0}, {10.000001, 4, 0}, {25, -3, 0}, {40, 8, 0}}},
    {"open, collinear", kOpenSpline, {{0, 0, 0}, {3, 4, 0}, {9, 12, 0}, {10.5, 14, 0}}},
    {"open, unrounded decimals",
     kOpenSpline,
     {{12.345, -7.891, 0.3}, {33.333, 1.01, 0}, {47.125, 22.2, 0}, {61.7, 3.3333, 0}}},
    {"closed, 5 points, ends together",
     kClosedSpline,
     {{0, 0, 0}, {40, 0, 0}, {40, 30, 0}, {0, 30, 0}, {0, 0, 0}}},
    {"closed, 9 points round a circle",
     kClosedSpline,
     {{50, 0, 0},
      {35.355, 35.355, 0},
      {0, 50, 0},
      {-35.355, 35.355, 0},
      {-50, 0, 0},
      {-35.355, -35.355, 0},
      {0, -50, 0},
      {35.355, -35.355, 0},
      {50, 0, 0}}},
    {"polyline", kPolyline, {{0, 0, 0}, {10, 0, 0}, {10, 10, 2}, {25, 12, 2}, {25, 12, 2}}},
};

// Parameters across the whole curve and a little beyond both ends, the knots among them.
std::vector<double> ParametersOf(const TAGenCurve& cCurve, int iPoints) {
    // Takes 251 even steps from -2% to 102% of the length, then the parameter of each given point.
    // For a length of 100 that is -2 to 102 in steps of 0.416. The knots are added because the
    // steps would mostly miss them, and that is where the pieces of the spline meet.
    std::vector<double> cAt;
    const double dLength = cCurve.Length();
    constexpr int kSteps = 250;
    for (int i = 0; i <= kSteps; ++i)
        cAt.push_back(-0.02 * dLength + 1.04 * dLength * i / kSteps);
    // Points are numbered from 1, not from 0.
    for (int iPoint = 1; iPoint <= iPoints; ++iPoint)
        cAt.push_back(cCurve.ParameterOfPoint(iPoint));
    return cAt;
}

bool ScipyAvailable() {
    // The command gives 0 only when both modules can be imported; a missing interpreter gives
    // another status and so counts as not available too.
    return std::system("/usr/bin/python3 -c 'import numpy, scipy' >/dev/null 2>&1") == 0;
}

std::string RunScipy(const std::string& sInputPath) {
    // The macro is a string literal and joins its neighbours at compile time. The single quotes
    // keep paths with spaces whole in the shell, and 2>&1 brings the script's error text into the
    // output, where a failure can show it.
    const std::string sCommand = "/usr/bin/python3 '" VARNET_FIXTURES
                                 "/../core/cam/spline_curve_scipy.py' '" +
                                 sInputPath + "' 2>&1";
    FILE* pPipe = ::popen(sCommand.c_str(), "r");
    std::string sOutput;
    if (!pPipe)
        return sOutput;
    std::array<char, 4096> aBuffer{};
    for (std::size_t iRead; (iRead = std::fread(aBuffer.data(), 1, aBuffer.size(), pPipe)) > 0;)
        sOutput.append(aBuffer.data(), iRead);
    // Closing the pipe waits for the script and returns its exit status; anything but 0 fails the
    // test with the script's output as the reason.
    EXPECT_EQ(::pclose(pPipe), 0) << sOutput;
    return sOutput;
}

TEST(SplineCurveTest, AgreesWithScipyWithinANanometreOfAMillimetre) {
    if (!ScipyAvailable())
        GTEST_SKIP() << "numpy and scipy are not installed for /usr/bin/python3";
    TFakePlatform cPlatform;
    std::ostringstream cInput;
    // Seventeen significant digits bring every double back exactly, so scipy works on the same
    // points and parameters as the curve.
    cInput.precision(17);
    std::vector<std::vector<double>> cParameters;
    std::vector<TAGenCurve> cCurves;
    for (const SCurveCase& sCase : kCurveCases) {
        cCurves.emplace_back(sCase.cPoints, sCase.iType, TACoordinateTransform());
        // Stops at once if a curve is not ready, because its length and parameters would be 0 and
        // the comparison would mean nothing.
        ASSERT_TRUE(cCurves.back().Ready()) << sCase.pName;
        cParameters.push_back(ParametersOf(cCurves.back(), int(sCase.cPoints.size())));
        // Input for the script: a line with type and point count, the points, a line with the
        // number of parameters, then the parameters. The answer is read in the same order, six
        // numbers for each parameter: the position and then the derivative.
        cInput << "curve " << sCase.iType << ' ' << sCase.cPoints.size() << '\n';
        for (const SPoint3& sPoint : sCase.cPoints)
            cInput << sPoint.x << ' ' << sPoint.y << ' ' << sPoint.z << '\n';
        cInput << "at " << cParameters.back().size() << '\n';
        for (const double dAt : cParameters.back())
            cInput << dAt << '\n';
    }
    EXPECT_TRUE(cPlatform.cBoxes.empty());
    TScratchFolder cFolder("spline_curve");
    cFolder.WriteFile("curves.txt", cInput.str());
    std::istringstream cReference(RunScipy(cFolder.PathOf("curves.txt")));

    int iCompared = 0;
    for (std::size_t iCase = 0; iCase < cCurves.size(); ++iCase) {
        SCOPED_TRACE(kCurveCases[iCase].pName);
        for (const double dAt : cParameters[iCase]) {
            std::array<double, 6> aExpected{};
            for (double& dValue : aExpected)
                ASSERT_TRUE(cReference >> dValue) << "scipy gave too few values";
            SPoint3 sPoint;
            // Position succeeds beyond the ends as well, since the parameters reach 2% past both
            // of them.
            EXPECT_TRUE(cCurves[iCase].Position(dAt, sPoint));
            const SPoint3 sSlope = cCurves[iCase].Derivative(dAt);
            const std::array<double, 6> aGot = {sPoint.x, sPoint.y, sPoint.z,
                                                sSlope.x, sSlope.y, sSlope.z};
            for (std::size_t i = 0; i < aGot.size(); ++i)
                EXPECT_NEAR(aGot[i], aExpected[i], 1e-9) << "s = " << dAt << ", value " << i;
            ++iCompared;
        }
    }
    double dLeft = 0;
    // One more read has to fail; a surplus value would mean that the two sides had lost step.
    EXPECT_FALSE(cReference >> dLeft) << "scipy gave more values than were asked for";
    // Nine curves with 251 steps each and 46 points together make 2305 comparisons, so this fails
    // if the loops hardly ran.
    EXPECT_GT(iCompared, 2000);
}

// The two points of an open curve, the ends of a range of repeated points and a collinear row:
// the curve is the straight line, run at unit speed, and each given point has its own s.
TEST(SplineCurveTest, StraightCurvesAndPointNumbers) {
    TFakePlatform cPlatform;
    const TAGenCurve cTwo(TPoints{{0, 0, 0}, {100, 0, 0}}, kOpenSpline, TACoordinateTransform());
    // Two points are fitted as three, with the midpoint added, while the point numbers still refer
    // to the points given.
    EXPECT_EQ(cTwo.Count(), 3);
    EXPECT_DOUBLE_EQ(cTwo.Length(), 100);
    EXPECT_DOUBLE_EQ(cTwo.ParameterOfPoint(2), 100); // the given second point, not the midpoint
    for (const double dAt : {0.0, 10.0, 37.5, 50.0, 99.0}) {
        SPoint3 sPoint;
        cTwo.Position(dAt, sPoint);
        EXPECT_NEAR(sPoint.x, dAt, 1e-12);
        EXPECT_NEAR(sPoint.y, 0, 1e-12);
        EXPECT_NEAR(cTwo.Derivative(dAt).x, 1, 1e-12);
    }

    const TAGenCurve cRepeated(TPoints{{0, 0, 0}, {3, 4, 0}, {3, 4, 0}, {6, 8, 0}, {9, 12, 0}},
                               kOpenSpline, TACoordinateTransform());
    // Five points are given, but the second and third coincide and count as one.
    EXPECT_EQ(cRepeated.Count(), 4);
    // The distances along the line are 0, 5, 5, 10 and 15 for points 1 to 5. Numbers 0 and 6 lie
    // outside and take the nearest end, 0 and 15.
    const double aExpected[] = {0, 0, 5, 5, 10, 15, 15};
    for (int iPoint = 0; iPoint <= 6; ++iPoint)
        EXPECT_DOUBLE_EQ(cRepeated.ParameterOfPoint(iPoint), aExpected[iPoint]) << iPoint;
    // Returns the given point at which the piece containing s begins: 5 is exactly at point 2, and
    // 12 lies between point 4 at 10 and point 5 at 15. Past the end it stays with the last piece,
    // so 20 gives 4 and not 5.
    EXPECT_EQ(cRepeated.PointNumberAt(4.9), 1);
    EXPECT_EQ(cRepeated.PointNumberAt(5), 2);
    EXPECT_EQ(cRepeated.PointNumberAt(7), 2); // point 3 coincides with point 2
    EXPECT_EQ(cRepeated.PointNumberAt(12), 4);
    EXPECT_EQ(cRepeated.PointNumberAt(20), 4);
    SPoint3 sMiddle;
    // Halfway between (3, 4) at 5 and (6, 8) at 10, hence (4.5, 6).
    cRepeated.Position(7.5, sMiddle);
    EXPECT_NEAR(sMiddle.x, 4.5, 1e-12);
    EXPECT_NEAR(sMiddle.y, 6, 1e-12);
    EXPECT_TRUE(cPlatform.cBoxes.empty());
}

TEST(SplineCurveTest, TakesThePointsThroughTheTransformation) {
    TFakePlatform cPlatform;
    TACoordinateTransform cShift;
    // Row 0, column 3 shifts x by 5, and the -1 on the diagonal mirrors z. The last point (10, 10,
    // 1) therefore becomes (15, 10, -1).
    cShift.SetElement(0, 3, 5);
    cShift.SetElement(2, 2, -1);
    const TAGenCurve cCurve(TPoints{{0, 0, 1}, {10, 0, 1}, {10, 10, 1}}, kOpenSpline, cShift);
    SPoint3 sEnd;
    cCurve.Position(cCurve.Length(), sEnd);
    EXPECT_NEAR(sEnd.x, 15, 1e-12);
    EXPECT_NEAR(sEnd.y, 10, 1e-12);
    EXPECT_NEAR(sEnd.z, -1, 1e-12);
}

TEST(SplineCurveTest, CurvesThatCannotBeFittedAreNotReady) {
    struct SCase {
        const char* pName;
        int iType;
        TPoints cPoints;
        std::vector<std::string> cBoxes;
        bool bReady;
    };
    // Points are counted after repeats and unusable values are dropped: 0.000005 apart is one
    // point, and NaN and 1e300 leave only the origin. A closed curve needs four points. Ends that
    // do not meet are reported, but the curve is fitted all the same, the one case here that ends
    // up ready.
    const SCase aCases[] = {
        {"no point",
         kOpenSpline,
         {},
         {"TAGenCurve.Setup: cannot fit curve through less than 2 points"},
         false},
        {"one point twice",
         kPolyline,
         {{1, 1, 0}, {1, 1, 0.000005}},
         {"TAGenCurve.Setup: cannot fit curve through less than 2 points"},
         false},
        {"points that are not numbers",
         kOpenSpline,
         {{0, 0, 0}, {NAN, 1, 0}, {1e300, 0, 0}},
         {"TAGenCurve.Setup: cannot fit curve through less than 2 points"},
         false},
        {"closed, 3 points",
         kClosedSpline,
         {{0, 0, 0}, {10, 0, 0}, {0, 0, 0}},
         {"TAGenCurve.Setup: cannot fit closed curve through less than 4 points"},
         false},
        {"closed, ends 1 mm apart",
         kClosedSpline,
         {{0, 0, 0}, {50, 0, 0}, {50, 50, 0}, {0, 50, 0}, {0, 1, 0}},
         {"TAGenCurve.Setup: non-coincident end points in closed curve. Distance between "
          "points: 1"},
         true},
        {"unknown type",
         3,
         {{0, 0, 0}, {1, 0, 0}},
         {"TAGenCurve: unknown curve type ignored"},
         false},
    };
    for (const SCase& sCase : aCases) {
        SCOPED_TRACE(sCase.pName);
        TFakePlatform cPlatform;
        const TAGenCurve cCurve(sCase.cPoints, sCase.iType, TACoordinateTransform());
        EXPECT_EQ(cPlatform.Texts(), sCase.cBoxes);
        EXPECT_EQ(cCurve.Ready(), sCase.bReady);
        if (sCase.bReady)
            continue;
        // The point starts at (1, 1, 1) to show that a failed Position sets it to zero instead of
        // leaving it alone.
        SPoint3 sPoint{1, 1, 1};
        EXPECT_FALSE(cCurve.Position(1, sPoint));
        EXPECT_EQ(sPoint, SPoint3{});
        EXPECT_EQ(cCurve.Derivative(1), SPoint3{});
        EXPECT_EQ(cCurve.Length(), 0);
        EXPECT_EQ(cCurve.ParameterOfPoint(2), 0);
    }
}

TEST(SplineCurveTest, ExtrapolationWarnsOnlyWhenAskedAndBeyondOnePercent) {
    TFakePlatform cPlatform;
    const TAGenCurve cCurve(TPoints{{0, 0, 0}, {10, 0, 0}, {20, 5, 0}}, kOpenSpline,
                            TACoordinateTransform());
    SPoint3 sPoint;
    const double dLength = cCurve.Length();
    // Far outside, but without the third argument, so no warning appears.
    cCurve.Position(-1, sPoint);
    // With warnings asked for, 0.05 beyond either end is still tolerated in silence, while the 0.2
    // tried below is reported, each side with its own text.
    cCurve.Position(-0.05, sPoint, true);
    cCurve.Position(dLength + 0.05, sPoint, true);
    EXPECT_TRUE(cPlatform.cBoxes.empty());
    cCurve.Position(-0.2, sPoint, true);
    cCurve.Position(dLength + 0.2, sPoint, true);
    EXPECT_EQ(cPlatform.Texts(),
              (std::vector<std::string>{"Spline warning : Extrapolation to left",
                                        "Spline warning : Extrapolation to right"}));
}

} // namespace
