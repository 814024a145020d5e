// The program transformation: the matrix on points and what it does to arcs and compensation,
// then whole programs, whose drawn path must be the original path transformed point by point,
// and whose written program must draw what the preview drew.
#include "engine/program_transform.h"

#include "engine/check_loop.h"
#include "engine_run_support.h"
#include "util/line_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct SPointCase {
    const char* pName;
    STransformation sTransformation;
    SAxisValues cExpected; // of (10, 20, 3) mm and B 5
    bool bMirrors;
    bool bKeepsZX;
    bool bTurnsZXArcs;
};

const SPointCase kPointCases[] = {
    {"Identity", {}, {10000, 20000, 3000, 5}, false, true, false},
    {"Move", {1, false, false, 0, {1.5, -2, 0.25}}, {11500, 18000, 3250, 5}, false, true, false},
    {"QuarterTurn", {1, false, false, 90, {}}, {-20000, 10000, 3000, 5}, false, false, false},
    {"HalfTurn", {1, false, false, -180, {}}, {-10000, -20000, 3000, 5}, false, true, true},
    {"Turn30", {1, false, false, 30, {}}, {-1340, 22321, 3000, 5}, false, false, false},
    {"MirrorX", {1, true, false, 0, {}}, {-10000, 20000, 3000, 5}, true, true, true},
    {"MirrorY", {1, false, true, 0, {}}, {10000, -20000, 3000, 5}, true, true, false},
    {"Scale", {2, false, false, 0, {}}, {20000, 40000, 6000, 5}, false, true, false},
    // Scaled, mirrored, turned, then moved.
    {"InOrder", {2, true, false, 90, {1, 0, 0}}, {-39000, -20000, 6000, 5}, true, false, false},
};

class TTransformPoint : public ::testing::TestWithParam<SPointCase> {};

TEST_P(TTransformPoint, MapsPointsArcsAndSides) {
    const SPointCase& sCase = GetParam();
    const TProgramTransform cTransform(sCase.sTransformation);
    EXPECT_EQ(cTransform.Point({10000, 20000, 3000, 5}), sCase.cExpected);
    EXPECT_EQ(cTransform.Level(3000), sCase.cExpected[kAxisZ]);
    EXPECT_EQ(cTransform.Mirrors(), sCase.bMirrors);
    EXPECT_EQ(cTransform.TurnsArcs(1), sCase.bMirrors);
    EXPECT_TRUE(cTransform.KeepsPlane(1));
    EXPECT_EQ(cTransform.KeepsPlane(2), sCase.bKeepsZX);
    EXPECT_EQ(cTransform.KeepsPlane(3), sCase.bKeepsZX);
    if (sCase.bKeepsZX) {
        EXPECT_EQ(cTransform.TurnsArcs(2), sCase.bTurnsZXArcs);
    }
}

INSTANTIATE_TEST_SUITE_P(Transformations, TTransformPoint, ::testing::ValuesIn(kPointCases),
                         [](const auto& cInfo) { return cInfo.param.pName; });

// A contour with compensation, a clockwise IJ arc and a counter-clockwise R arc.
const std::string kContour =
    CrLfLines({"%", "N1 G90 G80 G40", "N2 G49", "N3 G17", "N4 G54 G92 X0. Y0. Z50.", "N5 S1000 M03",
               "N6 G00 X10. Y5. Z2.", "N7 G01 Z-1. F200.", "N8 G41 D1 X20. Y5.",
               "N9 G02 X30. Y15. I0. J10.", "N10 G03 X40. Y25. R10.", "N11 G01 X40. Y40.",
               "N12 G40 X50. Y50.", "N13 G00 Z50.", "N14 G00 X0. Y0.", "N15 M05", "N16 M30", "%"});

struct SRun {
    bool bVerdict = false;
    std::vector<SDrawnLine> cLines;
    std::vector<std::string> cMessages;
    std::string sWritten;
};

// The program transformed (or only checked, without a transformation), drawn and written.
SRun CheckOrTransform(const std::string& sProgram, const STransformation* pTransformation,
                      int iInputType = kMeldas) {
    TFakePlatform cPlatform;
    TMemoryStream cText(sProgram);
    bool bOpened = false;
    TSequStream cSource(cText, "contour.nc", bOpened);
    TVectorMessageList cMessages;
    TGLPlot cPlot;
    TACheckAndOutput cEngine(&cMessages, &cPlot, kMeldas);
    SCheckOptions sOptions;
    sOptions.bPlot = true;
    sOptions.iInputType = iInputType;
    TMemoryStream cWritten;
    SRun sRun;
    sRun.bVerdict = pTransformation
                        ? TransformProgram(cEngine, cSource, sOptions, *pTransformation, &cWritten)
                        : CheckProgram(cEngine, cSource, sOptions);
    sRun.cLines = DrawnLines(cPlot);
    sRun.cMessages = cMessages.Lines();
    sRun.sWritten = cWritten.Text();
    return sRun;
}

// The plot's points are in mm.
GGLVertex Transformed(const TProgramTransform& cTransform, const GGLVertex& sPoint) {
    const TACoordinateTransform& cMatrix = cTransform.Matrix();
    const auto Row = [&](int iRow) {
        return cMatrix.Element(iRow, 0) * sPoint.x + cMatrix.Element(iRow, 1) * sPoint.y +
               cMatrix.Element(iRow, 2) * sPoint.z + cMatrix.Element(iRow, 3) / 1000;
    };
    return {Row(0), Row(1), Row(2)};
}

// The path of a transformed run is the original path transformed, point by point.
void ExpectTransformedPath(const std::string& sProgram, const STransformation& sTransformation,
                           int iInputType) {
    const SRun sOriginal = CheckOrTransform(sProgram, nullptr, iInputType);
    ASSERT_TRUE(sOriginal.bVerdict) << testing::PrintToString(sOriginal.cMessages);
    const SRun sMoved = CheckOrTransform(sProgram, &sTransformation, iInputType);
    EXPECT_TRUE(sMoved.bVerdict) << testing::PrintToString(sMoved.cMessages);
    const TProgramTransform cTransform(sTransformation);
    ASSERT_EQ(sMoved.cLines.size(), sOriginal.cLines.size());
    for (std::size_t i = 0; i < sOriginal.cLines.size(); ++i) {
        SCOPED_TRACE(i);
        const GGLVertex sExpected = Transformed(cTransform, sOriginal.cLines[i].sTo);
        EXPECT_NEAR(sMoved.cLines[i].sTo.x, sExpected.x, 0.002);
        EXPECT_NEAR(sMoved.cLines[i].sTo.y, sExpected.y, 0.002);
        EXPECT_NEAR(sMoved.cLines[i].sTo.z, sExpected.z, 0.002);
        // A mirrored contour is compensated on the right where the original was on the left.
        for (const int iBase : {1, 2})
            if (DrawnIn(sOriginal.cLines[i], iBase + 4)) {
                EXPECT_TRUE(DrawnIn(sMoved.cLines[i], iBase + (cTransform.Mirrors() ? 5 : 4)));
            }
    }
}

// Turned, mirrored and scaled about the program's zero, which the path starts from and returns
// to, so the run adds no return of its own.
TEST(TransformProgram, DrawsTheOriginalPathTransformedWithArcsAndSidesKept) {
    ExpectTransformedPath(kContour, {1.5, true, false, 30, {}}, kMeldas);
}

// Quadrant offsets get their signs from the untransformed arc before it turns.
TEST(TransformProgram, TurnsQuadrantArcs) {
    const std::string sQuadrantArc =
        CrLfLines({"N1 G90 $", "N2 G92 X0 Y0 Z0 $", "N3 M09 $", "N4 M06 $", "N5 G01 X001 F01 $",
                   "N6 G02 X002 Y-001 I0 J001 $", "N7 G00 X0 Y0 $", "N8 M07 $", "N9 M30 $", "%"});
    ExpectTransformedPath(sQuadrantArc, {1, false, false, 30, {}}, kMarkCentury);
}

TEST(TransformProgram, WritesTheProgramThePreviewDrew) {
    const STransformation sTransformation{1, false, true, 0, {5, -3, 0}};
    const SRun sPreview = CheckOrTransform(kContour, &sTransformation);
    ASSERT_FALSE(sPreview.sWritten.empty());
    const SRun sWritten = CheckOrTransform(sPreview.sWritten, nullptr);
    ASSERT_EQ(sWritten.cLines.size(), sPreview.cLines.size());
    for (std::size_t i = 0; i < sPreview.cLines.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectPoint(sWritten.cLines[i].sTo, sPreview.cLines[i].sTo.x, sPreview.cLines[i].sTo.y,
                    sPreview.cLines[i].sTo.z);
    }
}

TEST(TransformProgram, ReportsWhatItCannotTransform) {
    const STransformation sFlat{0, false, false, 0, {}};
    const SRun sNoScale = CheckOrTransform(kContour, &sFlat);
    EXPECT_FALSE(sNoScale.bVerdict);
    EXPECT_EQ(sNoScale.cMessages, TLines{Error(0, "Scale factor must be greater than 0")});

    const std::string sZXArc = CrLfLines(
        {"%", "N1 G90 G80 G40", "N2 G49", "N3 G18", "N4 G54 G92 X0. Y0. Z0.", "N5 S1000 M03",
         "N6 G01 X10. F100.", "N7 G02 X20. Z0. I5. K0.", "N8 M05", "N9 M30", "%"});
    const STransformation sTurn{1, false, false, 30, {}};
    const SRun sTurned = CheckOrTransform(sZXArc, &sTurn);
    EXPECT_FALSE(sTurned.bVerdict);
    EXPECT_EQ(std::count(sTurned.cMessages.begin(), sTurned.cMessages.end(),
                         Error(8, "Arc turned out of its contouring plane")),
              1);
}

} // namespace
