#include "plot/stock_drawing.h"

#include "plot_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

using TEdge = std::array<double, 6>; // from x, y, z, to x, y, z

std::vector<TEdge> EdgesOf(const TGLPlot& cPlot) {
    std::vector<TEdge> cEdges;
    for (const SReplayedPrimitive& sLine : PrimitivesOf(cPlot)) {
        EXPECT_EQ(sLine.ePrimitive, EPrimitive::Lines);
        const GGLVertex& sFrom = sLine.cVertices.at(0);
        const GGLVertex& sTo = sLine.cVertices.at(1);
        cEdges.push_back({sFrom.x, sFrom.y, sFrom.z, sTo.x, sTo.y, sTo.z});
    }
    return cEdges;
}

// The edges with each one's ends in a fixed order, sorted: the box whatever the drawing order.
std::vector<TEdge> Box(std::vector<TEdge> cEdges) {
    for (TEdge& aEdge : cEdges)
        if (std::lexicographical_compare(aEdge.begin() + 3, aEdge.end(), aEdge.begin(),
                                         aEdge.begin() + 3))
            std::rotate(aEdge.begin(), aEdge.begin() + 3, aEdge.end());
    std::sort(cEdges.begin(), cEdges.end());
    return cEdges;
}

SStockSettings Stock(GGLVertex sCorner, GGLVertex sOpposite) {
    SStockSettings sStock;
    sStock.sCorner = sCorner;
    sStock.sOppositeCorner = sOpposite;
    return sStock;
}

TEST(StockDrawing, TwelveEdgesInColourAndStyle) {
    TGLPlot cPlot;
    DrawStock(cPlot, Stock({0, 0, 0}, {300, 200, 12.5}), 10, 1);
    const std::vector<TEdge> cExpected = {
        {0, 0, 0, 0, 200, 0},           {0, 200, 0, 300, 200, 0},       {300, 200, 0, 300, 0, 0},
        {300, 0, 0, 0, 0, 0},           {0, 0, 0, 0, 0, 12.5},          {0, 0, 12.5, 0, 200, 12.5},
        {0, 200, 12.5, 300, 200, 12.5}, {300, 200, 12.5, 300, 0, 12.5}, {300, 0, 12.5, 0, 0, 12.5},
        {300, 0, 0, 300, 0, 12.5},      {300, 200, 0, 300, 200, 12.5},  {0, 200, 0, 0, 200, 12.5},
    };
    EXPECT_EQ(EdgesOf(cPlot), cExpected);
    const GGLVertex& sPen = cPlot.CurrentPosition();
    EXPECT_EQ((std::array{sPen.x, sPen.y, sPen.z}), (std::array{0.0, 200.0, 12.5}));
    SViewTransform cView;
    TRecordingSink cSink;
    cPlot.ReplayRecords(0, cPlot.GLEntities().Size(), cSink, cView, sAppendReplay);
    const auto cCalls = cSink.Calls();
    ASSERT_GE(cCalls.size(), 2u);
    EXPECT_EQ(cCalls[0], "Colour 0 1 0 1");
    EXPECT_EQ(cCalls[1], "Stipple 50 1111");
}

TEST(StockDrawing, CornersInEitherOrderDrawTheSameBox) {
    const GGLVertex sLow{-5, 10, 0}, sHigh{40, 30, 8};
    const std::vector<std::pair<GGLVertex, GGLVertex>> cOrders = {
        {sHigh, sLow}, {{-5, 30, 8}, {40, 10, 0}}, {{40, 10, 8}, {-5, 30, 0}}};
    TGLPlot cReference;
    DrawStock(cReference, Stock(sLow, sHigh), 0, 0);
    for (const auto& [sCorner, sOpposite] : cOrders) {
        TGLPlot cPlot;
        DrawStock(cPlot, Stock(sCorner, sOpposite), 0, 0);
        EXPECT_EQ(Box(EdgesOf(cPlot)), Box(EdgesOf(cReference)));
    }
}

TEST(StockDrawing, EqualCornersDrawZeroLengthLines) {
    TGLPlot cPlot;
    DrawStock(cPlot, Stock({1, 2, 3}, {1, 2, 3}), 0, 0);
    const std::vector<TEdge> cEdges = EdgesOf(cPlot);
    EXPECT_EQ(cEdges, std::vector<TEdge>(12, TEdge{1, 2, 3, 1, 2, 3}));
}

TEST(StockDrawing, OtherStockTypesDrawNothing) {
    TGLPlot cPlot;
    SStockSettings sStock;
    sStock.iStockType = 1;
    DrawStock(cPlot, sStock, 10, 1);
    EXPECT_EQ(cPlot.GLEntities().Size(), 0);
}

} // namespace
