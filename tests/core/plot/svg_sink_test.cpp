#include "plot/svg_sink.h"

#include "plot/gl_plot.h"
#include "plot_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

using TBytes = std::vector<std::uint8_t>;

const std::string sEmptyDocument =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"640\" height=\"480\" viewBox=\"0 0 640 "
    "480\" shape-rendering=\"crispEdges\">\n"
    "<rect x=\"0\" y=\"0\" width=\"640\" height=\"480\" fill=\"white\"/>\n"
    "</svg>\n";

// The lines between the background and the end of a document.
std::string BodyOf(const std::string& sDocument) {
    const std::string sBackground = "fill=\"white\"/>\n";
    const std::size_t iStart = sDocument.find(sBackground) + sBackground.size();
    return sDocument.substr(iStart, sDocument.rfind("</svg>") - iStart);
}

int CountOf(const std::string& sText, const std::string& sPart) {
    int iCount = 0;
    for (std::size_t i = sText.find(sPart); i != std::string::npos; i = sText.find(sPart, i + 1))
        ++iCount;
    return iCount;
}

// 10 pixels to the millimetre, model (0, 0) on pixel (0, 1700).
void UseTenPixelsPerMM(TGLPlot& cPlot) {
    cPlot.View().SetPixelRect(0, 0, 2570, 1700);
}

// The body drawn for a GL entity list, from the regeneration defaults, in the default view.
std::string BodyOfList(const TBytes& cList) {
    SViewTransform cView;
    TSvgSink cSink(cView);
    ReplayGLEntities(cList, cSink, cView, sRedrawReplay);
    return BodyOf(cSink.Document());
}

TEST(SvgSink, EmptyPlotIsAWhitePage) {
    TGLPlot cPlot;
    cPlot.GLAxes(false, false);
    EXPECT_EQ(RenderPlotSvg(cPlot), sEmptyDocument);
}

TEST(SvgSink, EmptyPlotShowsOnlyTheAxisTriad) {
    TGLPlot cPlot;
    const SAxisTriad sTriad = MakeAxisTriad(cPlot.View(), true);
    const std::string sBody = BodyOf(RenderPlotSvg(cPlot));
    EXPECT_EQ(CountOf(sBody, "<line"), 3);
    for (const SAxisLine& sAxis : sTriad.cAxes)
        EXPECT_NE(sBody.find("x2=\"" + std::to_string(sAxis.sTo.iX) + "\" y2=\"" +
                             std::to_string(sAxis.sTo.iY) + "\" stroke=\"black\"/>"),
                  std::string::npos);
    EXPECT_NE(sBody.find(">Z</text>"), std::string::npos);
}

TEST(SvgSink, DrawsThePlotThroughItsView) {
    TGLPlot cPlot;
    UseTenPixelsPerMM(cPlot);
    cPlot.GLAxes(false, false);
    cPlot.GLColour(4);
    cPlot.GLLineStyle(1);
    cPlot.GLDraw(10, 5, 0);
    cPlot.GLMarker(1, 1, 0, 5, 0);
    cPlot.GLLineStyle(0);
    cPlot.GLMove(0, 0, 0);
    cPlot.GLArc(20, 0, 0, 5, 0, true);
    const std::string sBody = BodyOf(RenderPlotSvg(cPlot));
    const std::string sHead =
        "<line x1=\"0\" y1=\"1700\" x2=\"100\" y2=\"1650\" stroke=\"rgb(255,0,0)\" "
        "stroke-width=\"2\" stroke-dasharray=\"15 45 15 45 15 45 15 45\"/>\n"
        "<rect x=\"9\" y=\"1689\" width=\"2\" height=\"2\" fill=\"rgb(255,0,0)\"/>\n"
        "<polyline points=\"50,1700 ";
    EXPECT_EQ(sBody.substr(0, sHead.size()), sHead);
    // The half circle of radius 5 about (10, 0) passes over its top at (10, 5).
    EXPECT_NE(sBody.find(" 100,1650 "), std::string::npos);
    const std::string sTail =
        " 150,1700\" fill=\"none\" stroke=\"rgb(255,0,0)\" stroke-width=\"2\"/>\n";
    EXPECT_EQ(sBody.substr(sBody.size() - sTail.size()), sTail);
}

TEST(SvgSink, LeavesThePlotsLastPoint) {
    TGLPlot cPlot;
    cPlot.GLDraw(4, 5, 6);
    RenderPlotSvg(cPlot);
    EXPECT_EQ(cPlot.GLLastPoint().z, 6);
}

struct SDashCase {
    std::uint16_t iPattern;
    int iFactor;
    const char* sDashArray;
};

TEST(SvgSink, StipplePatternsBecomeDashArrays) {
    const std::vector<SDashCase> cCases = {
        {0x1111, 15, "15 45 15 45 15 45 15 45"},
        {0x3333, 15, "30 30 30 30 30 30 30 30"},
        {0x2727, 15, "45 30 15 30 45 30 15 30"},
        {0x2777, 15, "45 15 45 15 45 30 15 30"},
        {0x000E, 2, "0 2 6 24"}, // begins with a gap
        {0x8001, 1, "1 14 1 0"}, // an odd number of runs
        // A view zoomed far in: 1.5 mm is the most pixels there are, and three times it more.
        {0x1111, std::numeric_limits<int>::max(),
         "2147483647 6442450941 2147483647 6442450941 2147483647 6442450941 2147483647 "
         "6442450941"},
    };
    for (const SDashCase& sCase : cCases) {
        TSvgSink cSink{SViewTransform()};
        cSink.EnableLineStipple(sCase.iFactor, sCase.iPattern);
        cSink.BeginPrimitive(EPrimitive::Lines);
        cSink.AddVertex({0, 0, 0});
        cSink.AddVertex({1, 0, 0});
        cSink.EndPrimitive();
        EXPECT_NE(
            cSink.Document().find(std::string("stroke-dasharray=\"") + sCase.sDashArray + "\""),
            std::string::npos)
            << sCase.sDashArray;
    }
}

// A triangle that turns counter-clockwise on the screen in plan view.
TListBuilder& CounterClockwiseTriangle(TListBuilder& cList) {
    return cList.Code("TR").Vertex(0, 0, 0).Vertex(10, 0, 0).Vertex(0, 10, 0);
}

struct SFaceCase {
    const char* sName;
    TBytes cStates; // records before the triangle
    int iPolygons;
    int iOutlines;
    int iPoints;
};

TEST(SvgSink, TrianglesFollowFacingCullingAndPolygonModes) {
    const std::vector<SFaceCase> cCases = {
        {"FilledByDefault", {}, 1, 0, 0},
        {"FrontCulledNever", TListBuilder().Code("CU").Flag(true).Bytes(), 1, 0, 0},
        {"BackCulled", TListBuilder().Code("CU").Flag(true).Code("FF").Flag(false).Bytes(), 0, 0,
         0},
        {"FrontAsLines", TListBuilder().Code("FM").Int(1).Bytes(), 1, 1, 0},
        {"BackAsPoints",
         TListBuilder().Code("FF").Flag(false).Code("BM").Int(2).Code("FM").Int(1).Bytes(), 0, 0,
         3},
    };
    for (const SFaceCase& sCase : cCases) {
        TListBuilder cList;
        cList.Append(sCase.cStates);
        const std::string sBody = BodyOfList(CounterClockwiseTriangle(cList).Bytes());
        EXPECT_EQ(CountOf(sBody, "<polygon"), sCase.iPolygons) << sCase.sName;
        EXPECT_EQ(CountOf(sBody, "fill=\"none\""), sCase.iOutlines) << sCase.sName;
        EXPECT_EQ(CountOf(sBody, "<rect"), sCase.iPoints) << sCase.sName;
    }
}

// Vertices far off the page land on the ends of the pixel range; the facing of the triangle
// between them is still worked out, not overflowed.
TEST(SvgSink, TriangleAcrossThePixelRangeIsDrawn) {
    const TBytes cList = TListBuilder()
                             .Code("TR")
                             .Vertex(1e300, -1e300, 0)
                             .Vertex(-1e300, -1e300, 0)
                             .Vertex(0, 1e300, 0)
                             .Bytes();
    EXPECT_EQ(CountOf(BodyOfList(cList), "<polygon"), 1);
}

TEST(SvgSink, StripTrianglesAllKeepTheStripsTurn) {
    const TBytes cList = TListBuilder()
                             .Code("CU")
                             .Flag(true)
                             .Code("TS")
                             .Int(5)
                             .Vertex(0, 0, 0)
                             .Vertex(10, 0, 0)
                             .Vertex(0, 10, 0)
                             .Vertex(10, 10, 0)
                             .Vertex(0, 20, 0)
                             .Bytes();
    EXPECT_EQ(CountOf(BodyOfList(cList), "<polygon"), 3);
}

TEST(SvgSink, FlatShadingTakesTheLastColourAndSmoothTheMean) {
    TListBuilder cStrip;
    cStrip.Code("TC").Int(3);
    cStrip.Vertex(0, 0, 0).Vertex(1, 0, 0);
    cStrip.Vertex(10, 0, 0).Vertex(0, 1, 0);
    cStrip.Vertex(0, 10, 0).Vertex(0, 0, 1);
    EXPECT_NE(BodyOfList(cStrip.Bytes()).find("fill=\"rgb(0,0,255)\""), std::string::npos);
    const TBytes cSmooth = TListBuilder().Code("SS").Append(cStrip.Bytes()).Bytes();
    EXPECT_NE(BodyOfList(cSmooth).find("fill=\"rgb(85,85,85)\""), std::string::npos);
}

TEST(SvgSink, TextsArePlacedAtTheirPointInTheirColour) {
    TGLPlot cPlot;
    UseTenPixelsPerMM(cPlot);
    cPlot.GLAxes(false, false);
    const std::string sText("Ma\xDF & <b>\x01", 10);
    TListBuilder cRecord;
    cRecord.Code("TW").Int(static_cast<std::int32_t>(sText.size())).Text(sText);
    cRecord.Vertex(10, 5, 0).Double(5).Double(30).Vertex(1, 0.5, 0); // green, red, blue
    cPlot.NonGLEntities().Write(cRecord.Bytes().data(),
                                static_cast<std::int64_t>(cRecord.Bytes().size()));
    // Texts grow with the zoom: this view shows 170 of the 192.75 page millimetres that the
    // first page window (640 x 480) held, so 5 mm become 57 pixels rather than 50.
    EXPECT_EQ(BodyOf(RenderPlotSvg(cPlot)),
              "<text x=\"100\" y=\"1650\" font-family=\"Arial\" font-size=\"57\" "
              "fill=\"rgb(128,255,0)\" transform=\"rotate(-30 100,1650)\">Ma&#223; &amp; "
              "&lt;b&gt;</text>\n");
}

// ---- Vector form ----

// The points a polyline of the vector form lists for model points seen through sView.
std::string PointsOf(SViewTransform sView, const std::vector<GGLVertex>& cPoints) {
    std::string sPoints;
    for (const GGLVertex& sPoint : cPoints) {
        const SPixel sPixel = sView.ModelToPixel(sPoint, false);
        // Piece by piece: GCC 12 warns falsely about the sum of the pieces.
        if (!sPoints.empty())
            sPoints += ' ';
        sPoints += std::to_string(sPixel.iX);
        sPoints += ',';
        sPoints += std::to_string(sPixel.iY);
    }
    return sPoints;
}

TEST(SvgSink, VectorFormJoinsSegmentsOfOneStrokeAndLeavesOutRepeatedPoints) {
    TGLPlot cPlot;
    UseTenPixelsPerMM(cPlot);
    cPlot.GLAxes(false, false);
    cPlot.GLColour(4);
    cPlot.GLMove(10, 10, 0);
    cPlot.GLDraw(50, 10, 0);
    cPlot.GLDraw(50.02, 10, 0); // within a grid point of the last
    cPlot.GLDraw(50, 40, 0);
    cPlot.GLColour(2);
    cPlot.GLDraw(10, 40, 0);
    cPlot.GLLineStyle(1);
    cPlot.GLDraw(10, 10, 0);
    const SViewTransform& sView = cPlot.View();
    const std::string sBody = BodyOf(RenderPlotSvg(cPlot, sView, ESvgForm::Vector));
    EXPECT_EQ(CountOf(sBody, "<line"), 0);
    EXPECT_EQ(CountOf(sBody, "<polyline"), 3) << sBody;
    EXPECT_NE(sBody.find("points=\"" + PointsOf(sView, {{10, 10, 0}, {50, 10, 0}, {50, 40, 0}}) +
                         "\" fill=\"none\" stroke=\"rgb(255,0,0)\""),
              std::string::npos)
        << sBody;
    EXPECT_NE(sBody.find("points=\"" + PointsOf(sView, {{50, 40, 0}, {10, 40, 0}}) + "\""),
              std::string::npos);
    EXPECT_NE(sBody.find("stroke-dasharray"), std::string::npos);
    // The picture keeps one element per segment.
    EXPECT_EQ(CountOf(BodyOf(RenderPlotSvg(cPlot)), "<line"), 5);
}

// The points of the one polyline of a body.
std::vector<std::pair<double, double>> PolylinePoints(const std::string& sBody) {
    const std::string sStart = "points=\"";
    const std::size_t iStart = sBody.find(sStart) + sStart.size();
    std::istringstream cPoints(sBody.substr(iStart, sBody.find('"', iStart) - iStart));
    std::vector<std::pair<double, double>> cResult;
    double dX = 0, dY = 0;
    char cComma = 0;
    while (cPoints >> dX >> cComma >> dY)
        cResult.emplace_back(dX, dY);
    return cResult;
}

double DistanceToPolyline(const std::vector<std::pair<double, double>>& cLine, double dX,
                          double dY) {
    double dBest = 1e300;
    for (std::size_t i = 0; i + 1 < cLine.size(); ++i) {
        const auto [dAx, dAy] = cLine[i];
        const auto [dBx, dBy] = cLine[i + 1];
        const double dLength2 = (dBx - dAx) * (dBx - dAx) + (dBy - dAy) * (dBy - dAy);
        const double dT =
            dLength2 > 0
                ? std::clamp(((dX - dAx) * (dBx - dAx) + (dY - dAy) * (dBy - dAy)) / dLength2, 0.0,
                             1.0)
                : 0;
        dBest =
            std::min(dBest, std::hypot(dX - dAx - dT * (dBx - dAx), dY - dAy - dT * (dBy - dAy)));
    }
    return dBest;
}

// The chords of an arc take a few points, none of the path's points moving off the line by more
// than a grid step; a path that turns back along itself keeps its turning point.
TEST(SvgSink, VectorFormLeavesOutOnlyPointsThatStayOnTheLine) {
    TGLPlot cPlot;
    UseTenPixelsPerMM(cPlot);
    cPlot.GLAxes(false, false);
    cPlot.GLMove(100, 50, 0);
    std::vector<GGLVertex> cDrawn;
    for (int i = 1; i <= 3600; ++i) {
        const double dAngle = i * std::numbers::pi / 1800;
        cDrawn.push_back({50 + 50 * std::cos(dAngle), 50 + 50 * std::sin(dAngle), 0});
        cPlot.GLDraw(cDrawn.back().x, cDrawn.back().y, 0);
    }
    SViewTransform sView = cPlot.View();
    const auto cCircle = PolylinePoints(BodyOf(RenderPlotSvg(cPlot, sView, ESvgForm::Vector)));
    EXPECT_LT(cCircle.size(), 400u);
    EXPECT_GT(cCircle.size(), 50u);
    for (const GGLVertex& sPoint : cDrawn) {
        const SPixel sPixel = sView.ModelToPixel(sPoint, false);
        ASSERT_LE(DistanceToPolyline(cCircle, sPixel.iX, sPixel.iY), 1)
            << sPoint.x << " " << sPoint.y;
    }

    TGLPlot cBack;
    UseTenPixelsPerMM(cBack);
    cBack.GLAxes(false, false);
    cBack.GLMove(10, 10, 0);
    cBack.GLDraw(60, 10, 0);
    cBack.GLDraw(30, 10, 0);
    EXPECT_EQ(PolylinePoints(BodyOf(RenderPlotSvg(cBack, cBack.View(), ESvgForm::Vector))).size(),
              3u);
}

TEST(SvgSink, VectorFormDrawsTextsAndLettersInStrokes) {
    TGLPlot cPlot;
    UseTenPixelsPerMM(cPlot);
    cPlot.GLAxes(true, true);
    const std::string sText = "HI";
    TListBuilder cRecord;
    cRecord.Code("TW").Int(static_cast<std::int32_t>(sText.size())).Text(sText);
    cRecord.Vertex(10, 5, 0).Double(5).Double(0).Vertex(0.5, 0, 0); // green
    cPlot.NonGLEntities().Write(cRecord.Bytes().data(),
                                static_cast<std::int64_t>(cRecord.Bytes().size()));
    const std::string sBody = BodyOf(RenderPlotSvg(cPlot, cPlot.View(), ESvgForm::Vector));
    EXPECT_EQ(CountOf(sBody, "<text"), 0);
    // The triad's three axes; H of three strokes and I of one in the text's colour; the
    // letters X, Y and Z in black.
    EXPECT_EQ(CountOf(sBody, "<line"), 3);
    EXPECT_EQ(CountOf(sBody, "stroke=\"rgb(0,128,0)\""), 4) << sBody;
    EXPECT_GE(CountOf(sBody, "<polyline"), 4 + 3);
    // H stands on its baseline at the text's point, 57 pixels high at this zoom.
    SViewTransform sView = cPlot.View();
    const SPixel sAt = sView.ModelToPixel({10, 5, 0}, false);
    EXPECT_NE(sBody.find("points=\"" + std::to_string(sAt.iX)), std::string::npos) << sBody;
}

} // namespace
