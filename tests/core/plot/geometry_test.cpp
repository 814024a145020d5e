#include "plot/geometry.h"

#include "fake_platform.h"
#include "util/byte_stream.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

struct SArcCase {
    const char* sName;
    double dX1, dY1, dX2, dY2, dR;
    bool bClockwise;
    SArcCentre sExpected;
};

class FindArcCentreTest : public ::testing::TestWithParam<SArcCase> {};

TEST_P(FindArcCentreTest, GivesCentreAndAngles) {
    TFakePlatform cPlatform;
    const SArcCase& s = GetParam();
    const auto sArc = FINDARCCENTRE(s.dX1, s.dY1, s.dX2, s.dY2, s.dR, s.bClockwise);
    ASSERT_TRUE(sArc);
    EXPECT_NEAR(sArc->dCx, s.sExpected.dCx, 1e-12);
    EXPECT_NEAR(sArc->dCy, s.sExpected.dCy, 1e-12);
    EXPECT_NEAR(sArc->dA1, s.sExpected.dA1, 1e-12);
    EXPECT_NEAR(sArc->dA2, s.sExpected.dA2, 1e-12);
    EXPECT_TRUE(cPlatform.cBoxes.empty());
}

const double kRoot3 = std::sqrt(3.0);

INSTANTIATE_TEST_SUITE_P(
    Cases, FindArcCentreTest,
    ::testing::Values(
        SArcCase{"HalfCircleClockwise", 0, 0, 2, 0, 1, true, {1, 0, kPi, 0}},
        SArcCase{"HalfCircleCounterClockwise", 0, 0, 2, 0, 1, false, {1, 0, kPi, 2 * kPi}},
        SArcCase{"CoincidingPoints", 0, 0, 0, 0, 5, true, {-5, 0, 0, 0}},
        // The centre lies on the side of the shorter arc.
        SArcCase{"ShortArcClockwise", 0, 0, 2, 0, 2, true, {1, -kRoot3, 2 * kPi / 3, kPi / 3}},
        SArcCase{
            "ShortArcCounterClockwise", 0, 0, 2, 0, 2, false, {1, kRoot3, -2 * kPi / 3, -kPi / 3}},
        // atan2 gives a2 > a1; clockwise takes a full turn off.
        SArcCase{"ClockwiseWrap", 1, 0, 0, 1, 1, true, {1, 1, -kPi / 2, -kPi}},
        // Too small a radius: a half circle about the chord's midpoint.
        SArcCase{"RadiusBelowHalfChord", 0, 0, 2, 0, 0.5, false, {1, 0, kPi, 2 * kPi}}),
    [](const auto& cInfo) { return std::string(cInfo.param.sName); });

TEST(FindArcCentreFailureTest, WarnsAndGivesNothingForInputNoArcCanHave) {
    TFakePlatform cPlatform;
    const double dNaN = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(FINDARCCENTRE(3, 3, 3, 3, -1, true));
    EXPECT_FALSE(FINDARCCENTRE(0, 0, dNaN, 0, 1, false));
    EXPECT_EQ(cPlatform.Texts(),
              (std::vector<std::string>{"Error in FINDARCCENTRE", "Error in FINDARCCENTRE"}));
    EXPECT_EQ(cPlatform.cBoxes[0].eKind, EMsgKind::Warning);
}

TEST(CoordinateTransformTest, MapsAffinelyFromSinglePrecisionWithoutRounding) {
    TACoordinateTransform cTransform;
    EXPECT_EQ(cTransform.TransformPointF(1.5f, -2, 3).y, -2); // identity when new
    // x' = 2y + 10, y' = z, z' = x - 1
    cTransform.SetElement(0, 0, 0);
    cTransform.SetElement(0, 1, 2);
    cTransform.SetElement(0, 3, 10);
    cTransform.SetElement(1, 1, 0);
    cTransform.SetElement(1, 2, 1);
    cTransform.SetElement(2, 0, 1);
    cTransform.SetElement(2, 2, 0);
    cTransform.SetElement(2, 3, -1);
    const SPoint3 sPoint = cTransform.TransformPointF(0.1f, 0.3f, 7);
    EXPECT_EQ(sPoint.x, 2 * static_cast<double>(0.3f) + 10);
    EXPECT_EQ(sPoint.y, 7);
    EXPECT_EQ(sPoint.z, static_cast<double>(0.1f) - 1);
}

TEST(CoordinateTransformTest, ResetAsksAndOnlyYesResets) {
    TFakePlatform cPlatform;
    TACoordinateTransform cTransform;
    cTransform.SetElement(1, 3, 5);
    cPlatform.cAnswers = {EMsgAnswer::No};
    cTransform.Reset(true);
    EXPECT_EQ(cTransform.Element(1, 3), 5);
    ASSERT_EQ(cPlatform.cBoxes.size(), 1u);
    EXPECT_EQ(cPlatform.cBoxes[0].sText, "Are you sure transformation must be reset?");
    EXPECT_EQ(cPlatform.cBoxes[0].eKind, EMsgKind::Warning);
    cPlatform.cAnswers = {EMsgAnswer::Yes};
    cTransform.Reset(true);
    EXPECT_EQ(cTransform.Element(1, 3), 0);
    cTransform.SetElement(0, 0, 3);
    cTransform.Reset(false);
    EXPECT_EQ(cTransform.Element(0, 0), 1);
    EXPECT_EQ(cPlatform.cBoxes.size(), 2u);
}

TEST(PlaneFrameTest, ThirdAxisIsTheNormalAndTheInverseUndoesTheFrame) {
    const double dS = std::sqrt(0.5);
    for (const SPoint3& sNormal : {SPoint3{dS, 0, dS}, SPoint3{0.48, 0.6, 0.64}}) {
        SCOPED_TRACE(testing::Message() << sNormal.x << ' ' << sNormal.y << ' ' << sNormal.z);
        const SPlaneFrame sFrame = MakePlaneFrame(sNormal);
        const SPoint3 sAxis = sFrame.cToModel.Apply({0, 0, 1});
        EXPECT_NEAR(sAxis.x, sNormal.x, 1e-12);
        EXPECT_NEAR(sAxis.y, sNormal.y, 1e-12);
        EXPECT_NEAR(sAxis.z, sNormal.z, 1e-12);
        const SMatrix3 sProduct = Multiply(sFrame.cToPlane, sFrame.cToModel);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                EXPECT_NEAR(sProduct.a[i][j], i == j ? 1 : 0, 1e-12);
    }
}

TEST(PlaneFrameTest, GivesTheFramesOfTheFourArcPlanes) {
    struct SCase {
        SPoint3 sNormal, sU, sV;
    };
    for (const SCase& s :
         {SCase{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, SCase{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
          SCase{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, SCase{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},
          // from below the plane turns over
          SCase{{0, 0, -1}, {1, 0, 0}, {0, -1, 0}}}) {
        const SPlaneFrame sFrame = MakePlaneFrame(s.sNormal);
        const SPoint3 sU = sFrame.cToModel.Apply({1, 0, 0});
        const SPoint3 sV = sFrame.cToModel.Apply({0, 1, 0});
        EXPECT_TRUE(sU.x == s.sU.x && sU.y == s.sU.y && sU.z == s.sU.z);
        EXPECT_TRUE(sV.x == s.sV.x && sV.y == s.sV.y && sV.z == s.sV.z);
    }
}

TEST(InvertTest, SingularMatrixHasNoInverse) {
    SMatrix3 sMatrix;
    sMatrix.a = {{{1, 2, 3}, {2, 4, 6}, {0, 1, 0}}};
    EXPECT_FALSE(Invert(sMatrix));
}

TEST(NumericHelpersTest, MaximumKeepsTheFirstOfEqualsAndIntegerSquaresDoNotOverflow) {
    EXPECT_FALSE(std::signbit(DMax(0.0, -0.0)));
    EXPECT_TRUE(std::signbit(DMax(-0.0, 0.0)));
    EXPECT_EQ(DMin(2, -3), -3);
    EXPECT_EQ(DAbs(-2.5), 2.5);
    EXPECT_EQ(Sqr(-1.5), 2.25);
    EXPECT_EQ(Sqr(100000), 10000000000LL); // 100 mm in micrometres, squared
}

class Coord3ListTest : public ::testing::Test {
protected:
    void Fill(int iCount) {
        for (int i = 1; i <= iCount; ++i)
            cList.Add(i, 10 * i, 100 * i);
    }
    TFakePlatform cPlatform;
    Coord3ListClass cList;
};

TEST_F(Coord3ListTest, ReadsInOrderAfterSeekOneThenReportsReadingPastTheEnd) {
    Fill(3);
    EXPECT_EQ(cList.Count(), 3);
    cList.Seek(1);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(cList.Read().y, 10 * i);
    EXPECT_TRUE(cPlatform.cBoxes.empty());
    const SPoint3 sPast = cList.Read();
    EXPECT_EQ(sPast.x, 0);
    EXPECT_EQ(sPast.z, 0);
    EXPECT_EQ(cPlatform.Texts(),
              std::vector<std::string>{"Coord3ListClass: trying to read past end of list"});
    EXPECT_EQ(cPlatform.cBoxes[0].eKind, EMsgKind::Error);
}

TEST_F(Coord3ListTest, SeekBeyondTheEndStopsOnTheLastPoint) {
    Fill(3);
    cList.Seek(5);
    EXPECT_EQ(cPlatform.Texts(),
              std::vector<std::string>{"Coord3ListClass.Seek target beyond end of list"});
    EXPECT_EQ(cList.Read().x, 3);
}

TEST_F(Coord3ListTest, SeekBackRestartsAndSeekZeroStandsBeforeTheFirstPoint) {
    Fill(3);
    cList.Seek(3);
    cList.Seek(2);
    EXPECT_EQ(cList.Read().x, 2);
    cList.Seek(0);
    EXPECT_EQ(cList.Read().x, 0); // before the first point: no point, no box
    EXPECT_EQ(cList.Read().x, 1);
    cList.Seek(-4);
    EXPECT_EQ(cList.Read().x, 0);
    EXPECT_TRUE(cPlatform.cBoxes.empty());
}

TEST_F(Coord3ListTest, EmptyListReportsSeekAndRead) {
    cList.Seek(1);
    float fX = 1, fY = 1, fZ = 1;
    cList.ReadF(fX, fY, fZ);
    EXPECT_EQ(fX + fY + fZ, 0);
    EXPECT_EQ(cPlatform.Texts(),
              (std::vector<std::string>{"Coord3ListClass.Seek target beyond end of list",
                                        "Coord3ListClass: trying to read from empty list"}));
}

TEST_F(Coord3ListTest, AddAfterReadingPutsTheCursorOnTheNewPoint) {
    Fill(2);
    cList.Seek(1);
    cList.Read();
    cList.Add(0.1, 0.2, 0.3);
    float fX = 0, fY = 0, fZ = 0;
    cList.ReadF(fX, fY, fZ);
    EXPECT_EQ(fX, 0.1f);
    EXPECT_EQ(fZ, 0.3f);
    cList.Read();
    EXPECT_EQ(cPlatform.Texts(),
              std::vector<std::string>{"Coord3ListClass: trying to read past end of list"});
}

TEST(WriteDXFLineTest, WritesOneLineEntityAsCrLfLines) {
    TMemoryStream cStream;
    WriteDXFLine(cStream, "G01T03DP01", 1, 2.5, -0.0004, 1234.5678, 123456.7, 1234567);
    EXPECT_EQ(cStream.Text(), "  0\r\nLINE\r\n  8\r\nG01T03DP01\r\n"
                              " 10\r\n1.000\r\n 20\r\n2.500\r\n 30\r\n0.000\r\n"
                              " 11\r\n1234.570\r\n 21\r\n123457.000\r\n 31\r\n1.23457E6\r\n");
}

TEST(WriteDXFLineTest, NumbersRoundHalfAwayFromZero) {
    EXPECT_EQ(FormatDXFNumber(-12.3456789), "-12.346");
    EXPECT_EQ(FormatDXFNumber(-0.0005), "-0.001");
    EXPECT_EQ(FormatDXFNumber(0.0625), "0.063");
}

} // namespace
