#include "plot/plot_export.h"

#include "emf2svg_reader.h"
#include "fake_platform.h"
#include "plot/overlay_text.h"
#include "plot_test_support.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct SMetafileCase {
    SRect sPage;
    int iWidth;
    int iHeight;
};

TEST(PlotExportTest, MetafileIs768HighAtMost1024Wide) {
    const SMetafileCase aCases[] = {
        {{0, 0, 257, 170}, 1024, 676},   // A4: 1162 wide before the cut
        {{0, 0, 170, 108.5}, 1024, 653}, // A5: 1204
        {{0, 0, 100, 200}, 384, 768},
        {{0, 0, 100, 100}, 768, 768},
    };
    for (const SMetafileCase& sCase : aCases) {
        const SPictureSize sSize = MetafileSize(sCase.sPage);
        EXPECT_EQ(sSize.iWidth, sCase.iWidth) << sCase.sPage.Width();
        EXPECT_EQ(sSize.iHeight, sCase.iHeight) << sCase.sPage.Width();
    }
}

struct SPrintCase {
    const char* sName;
    SPrinterMetrics sPrinter;
    bool bRotated;
    SPrintLayout sExpected;
};

TEST(PlotExportTest, PrintKeepsThePageScaleAndCutsThePageToThePrintableArea) {
    const SRect sA4{0, 0, 257, 170};
    // A4 portrait, 200 x 287 mm printable.
    const SPrinterMetrics s600{600, 600, 4724, 6779, 200, 287};
    const SPrinterMetrics s300{300, 300, 2362, 3390, 200, 287};
    const SPrintCase aCases[] = {
        {"across cut, down whole", s600, false, {4724, 4015, 4724 * 25.4 / 600, 170, {2362, 2008}}},
        {"turned: both fit", s600, true, {4015, 6070, 257, 170, {2008, 3035}}},
        {"300 dpi picture at full size", s300, true, {2007, 3035, 257, 170, {2007, 3035}}},
    };
    for (const SPrintCase& sCase : aCases) {
        SCOPED_TRACE(sCase.sName);
        const SPrintLayout sLayout = PrintLayout(sA4, sCase.sPrinter, sCase.bRotated);
        EXPECT_EQ(sLayout.iAreaRight, sCase.sExpected.iAreaRight);
        EXPECT_EQ(sLayout.iAreaBottom, sCase.sExpected.iAreaBottom);
        EXPECT_DOUBLE_EQ(sLayout.dPageXMax, sCase.sExpected.dPageXMax);
        EXPECT_DOUBLE_EQ(sLayout.dPageYMax, sCase.sExpected.dPageYMax);
        EXPECT_EQ(sLayout.sPicture.iWidth, sCase.sExpected.sPicture.iWidth);
        EXPECT_EQ(sLayout.sPicture.iHeight, sCase.sExpected.sPicture.iHeight);
    }
}

SPoint2 PagePointOf(SViewTransform sView, const SPoint3& sModel) {
    sView.ModelToPixel(sModel, false);
    return sView.sLastPagePoint;
}

TEST(PlotExportTest, ExportViewPutsEveryModelPointOnTheWindowsPageMillimetre) {
    SViewTransform sWindow;
    sWindow.SetPixelRect(0, 0, 900, 500);
    sWindow.SetViewAngles(-30, 30);
    sWindow.ZoomBy(2);
    sWindow.Pan(100, 100, 160, 70);
    const SViewTransform aTargets[] = {
        ExportView(sWindow, {1024, 676}, sWindow.sPageRect, false),
        ExportView(sWindow, {2362, 2008}, {0, 0, 199.98, 170}, false),
        ExportView(sWindow, {2008, 3035}, {0, 0, 257, 170}, true),
    };
    for (const SViewTransform& sTarget : aTargets)
        for (const SPoint3& sModel :
             {SPoint3{0, 0, 0}, SPoint3{40, -25, 7}, SPoint3{-80, 60, -3}}) {
            const SPoint2 sOnWindow = PagePointOf(sWindow, sModel);
            const SPoint2 sOnTarget = PagePointOf(sTarget, sModel);
            EXPECT_NEAR(sOnTarget.x, sOnWindow.x, 1e-9);
            EXPECT_NEAR(sOnTarget.y, sOnWindow.y, 1e-9);
        }
    // The target's own device and turn.
    EXPECT_EQ(aTargets[0].sPixelRect.iRight, 1023);
    EXPECT_EQ(aTargets[0].sPixelRect.iBottom, 675);
    EXPECT_TRUE(aTargets[2].bRotated);
    EXPECT_FALSE(sWindow.bRotated);
}

// The page at its size in millimetres on a grid of a tenth of one; a model point lands on its
// page millimetre of the window, whatever the window's pixels.
TEST(PlotExportTest, VectorDocumentIsThePageInMillimetres) {
    TGLPlot cPlot;
    cPlot.View().SetPixelRect(0, 0, 900, 500);
    cPlot.View().ZoomBy(1.5);
    cPlot.GLAxes(false, false);
    cPlot.GLColour(4);
    cPlot.GLMove(10, 10, 0);
    cPlot.GLDraw(20, 10, 0);
    const std::string sDocument = RenderPlotVector(cPlot);
    EXPECT_TRUE(sDocument.starts_with("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"257mm\" "
                                      "height=\"170mm\" viewBox=\"0 0 2570 1700\">"))
        << sDocument.substr(0, 200);
    const SPoint2 sOnPage = PagePointOf(cPlot.View(), {10, 10, 0});
    const std::string sPolyline = "<polyline points=\"";
    const std::size_t iPoints = sDocument.find(sPolyline);
    ASSERT_NE(iPoints, std::string::npos) << sDocument;
    int iX = 0, iY = 0;
    ASSERT_EQ(std::sscanf(sDocument.c_str() + iPoints + sPolyline.size(), "%d,%d", &iX, &iY), 2);
    // Rows count from the top of the page, page millimetres from its bottom.
    EXPECT_NEAR(iX, sOnPage.x * 10, 0.5);
    EXPECT_NEAR(iY, (170 - sOnPage.y) * 10, 0.5);

    EXPECT_TRUE(IsSvgFileName("plot.SVG"));
    EXPECT_FALSE(IsSvgFileName("plot.svg.pdf"));
    EXPECT_FALSE(IsSvgFileName("svg"));
}

TEST(PlotExportTest, TextFontIsKeptWhileHeightAndAngleStayClose) {
    SViewTransform sView;
    sView.SetPixelRect(0, 0, 2570, 1700); // 10 pixels per page mm
    TOverlayTextLayout cLayout(sView);
    auto FontOf = [&](double dHeight, double dAngle) {
        STextEntity sText;
        sText.dHeight = dHeight;
        sText.dAngle = dAngle;
        const SPlotFont sFont = cLayout.FontFor(sText);
        return std::pair{sFont.iCellHeight, sFont.iEscapement};
    };
    auto OwnCell = [&](double dHeight) {
        return sView.PageLengthToPixelsY(dHeight * sView.ZoomFactor());
    };
    ASSERT_NE(OwnCell(3.58), OwnCell(3.5));
    EXPECT_EQ(FontOf(3.5, 0), std::pair(OwnCell(3.5), 0));
    EXPECT_EQ(FontOf(3.58, 0.9), std::pair(OwnCell(3.5), 0));
    EXPECT_EQ(FontOf(3.7, 0.9), std::pair(OwnCell(3.7), 9));
    EXPECT_EQ(FontOf(3.7, 45), std::pair(OwnCell(3.7), 450));
}

TEST(PlotExportTest, MetafileHoldsThePictureUnderTheTriadAndTheTexts) {
    TFakePlatform cPlatform;
    const std::vector<std::uint8_t> cText = TListBuilder()
                                                .Code("TW")
                                                .Int(4)
                                                .Text("Hole")
                                                .Vertex(20, 30, 0)
                                                .Double(5)
                                                .Double(0)
                                                .Double(1)
                                                .Double(0)
                                                .Double(0)
                                                .Bytes();
    TScratchFolder cFolder("varnet_plot_export");
    for (const bool bAxes : {true, false}) {
        SCOPED_TRACE(bAxes);
        TGLPlot cPlot;
        cPlot.GLAxes(bAxes, true);
        cPlot.NonGLEntities().WriteBuffer(cText.data(), static_cast<std::int64_t>(cText.size()));
        const SPictureSize sSize = MetafileSize(cPlot.View().sPageRect);
        const SViewTransform sView = ExportView(cPlot.View(), sSize, cPlot.View().sPageRect, false);
        ASSERT_TRUE(SavePlotMetafile(cFolder.PathOf("overlay.emf"), cPlot, sView, {}));
        const auto sRead = ReadEmfWithEmf2svg(cFolder.PathOf("overlay.emf"));
        ASSERT_TRUE(sRead);
        EXPECT_NEAR(sRead->dWidth, 1024, 1);
        EXPECT_NEAR(sRead->dHeight, 676, 1);
        const std::vector<std::string> cTriad{"X", "Y", "Z", "Hole"};
        EXPECT_EQ(sRead->cTexts, bAxes ? cTriad : std::vector<std::string>{"Hole"});
        EXPECT_EQ(sRead->cPaths.size(), bAxes ? 3u : 0u);
        EXPECT_NE(sRead->sSvg.find("fill=\"#00FF00\""), std::string::npos) << "green, not red";
        ASSERT_EQ(sRead->cImages.size(), 1u);
        EXPECT_EQ(sRead->cImages[0].dWidth, 1024);
    }
    EXPECT_TRUE(cPlatform.cBoxes.empty());
}

} // namespace
