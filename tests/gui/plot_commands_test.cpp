// The plot window's plot file, metafile and print commands under Xvfb with Mesa's OpenGL: files
// written for real and read back by independent readers (emf2svg-conv, pdftoppm).
#include "emf2svg_reader.h"
#include "fake_platform.h"
#include "gui_test_support.h"
#include "plot/gl_vyra.h"
#include "plot/offscreen_plot.h"
#include "plot/plot_commands.h"
#include "plot/plot_export.h"
#include "plot/plot_view_widget.h"
#include "plot/vector_export.h"
#include "scratch_folder.h"

#include <QAction>
#include <QPrinter>
#include <QStatusBar>
#include <QTest>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <sstream>

namespace {

class PlotCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        cWindow.resize(800, 600);
        cWindow.ShowPlot();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&cWindow));
        pCommands = cWindow.findChild<TPlotCommands*>();
        ASSERT_NE(pCommands, nullptr);
    }

    TGLPlot& Plot() { return cWindow.Plot(); }

    QAction* Action(const char* pCaption) { return FindAction(cWindow, pCaption); }

    // A red square of 100 mm about the model origin's quadrant, in plan view at true scale.
    void DrawSquare() {
        Plot().GLClear();
        Plot().GLAxes(false, true);
        Plot().GLColour(4);
        Plot().GLMove(50, 20, 0);
        for (const auto& [dX, dY] :
             {std::pair{150.0, 20.0}, {150.0, 120.0}, {50.0, 120.0}, {50.0, 20.0}})
            Plot().GLDraw(dX, dY, 0);
        cWindow.Regen();
    }

    TFakePlatform cPlatform;
    TScratchFolder cFolder{"varnet_plot_commands"};
    TGLVyra cWindow;
    TPlotCommands* pCommands = nullptr;
};

TEST_F(PlotCommandsTest, PlotFileFromTheMenuReopensWithItsRecordsAndView) {
    DrawSquare();
    Plot().View().SetViewAngles(-30, 30);
    Plot().View().ZoomBy(1.7);
    const std::string sSaved = Plot().GLEntities().Text();
    const SViewTransform sView = Plot().View();
    cPlatform.cDialogPaths = {cFolder.PathOf("square.gtk")};
    Action("&Save (Vyra format)...")->trigger();
    ASSERT_TRUE(cFolder.EntryCount() == 1);

    Plot().GLClear();
    Plot().View().SetViewAngles(0, 90);
    cPlatform.cDialogPaths = {cFolder.PathOf("square.gtk")};
    Action("&Open (Vyra format)...")->trigger();
    EXPECT_EQ(Plot().GLEntities().Text(), sSaved);
    EXPECT_EQ(Plot().View().dAzimuth, -30);
    EXPECT_EQ(Plot().View().dScaleX, sView.dScaleX);
    // Regenerated: one list of the whole plot, its extents those of the square.
    EXPECT_EQ(cWindow.PlotView()->CompiledListCount(), 1);
    EXPECT_EQ(Plot().View().sModelExtentsMax.x, 150);
}

// The pixel a model point lands on in a picture made with sView.
SPixel PixelIn(SViewTransform sView, const GGLVertex& sPoint) {
    return sView.ModelToPixel(sPoint, false);
}

TEST_F(PlotCommandsTest, MetafileHoldsThePictureAtTheMetafileSizeWithTheOverlay) {
    DrawSquare();
    Plot().GLAxes(true, true);
    ASSERT_TRUE(pCommands->WriteMetafile(cFolder.PathOf("square.wmf")));
    const auto sRead = ReadEmfWithEmf2svg(cFolder.PathOf("square.wmf"));
    ASSERT_TRUE(sRead) << "emf2svg-conv could not read the file";
    EXPECT_NEAR(sRead->dWidth, 1024, 1);
    EXPECT_NEAR(sRead->dHeight, 676, 1);
    ASSERT_EQ(sRead->cImages.size(), 1u);
    EXPECT_EQ(sRead->cImages[0].dWidth, 1024);
    EXPECT_EQ(sRead->cImages[0].dHeight, 676);
    EXPECT_EQ(sRead->cTexts, (std::vector<std::string>{"X", "Y", "Z"}));

    const SRect& sPage = Plot().View().sPageRect;
    const SViewTransform sView = ExportView(Plot().View(), MetafileSize(sPage), sPage, false);
    const std::string sScratch = cFolder.PathOf("image.b64");
    for (const GGLVertex& sOnEdge : {GGLVertex{100, 20, 0}, GGLVertex{150, 70, 0}}) {
        const SPixel sAt = PixelIn(sView, sOnEdge);
        EXPECT_NE(ImageColoursNear(sRead->cImages[0], sAt.iX, sAt.iY, sScratch).find("#FF0000"),
                  std::string::npos)
            << sOnEdge.x << " " << sOnEdge.y;
    }
    const SPixel sMiddle = PixelIn(sView, {100, 70, 0});
    EXPECT_EQ(ImageColoursNear(sRead->cImages[0], sMiddle.iX, sMiddle.iY, sScratch), "#FFFFFF");
}

TEST_F(PlotCommandsTest, FramebufferBeyondTheDriverIsABitmapError) {
    SViewTransform sView = Plot().View();
    sView.SetPixelRect(0, 0, 100000, 100);
    EXPECT_TRUE(RenderPlotOffscreen(Plot(), sView).isNull());
    ASSERT_EQ(cPlatform.cBoxes.size(), 1u);
    EXPECT_EQ(cPlatform.cBoxes[0].sTitle, "GLVyra Error");
    EXPECT_EQ(cPlatform.cBoxes[0].sText, "Error during creation of Bitmap");
}

// A grey PGM of the first page of a PDF at iDpi, from pdftoppm.
struct SGreyPage {
    int iWidth = 0;
    int iHeight = 0;
    std::string sPixels;
    bool Dark(int iX, int iY) const {
        // A line of one picture pixel is thinner than a page pixel: anything but paper.
        return static_cast<unsigned char>(sPixels[static_cast<std::size_t>(iY * iWidth + iX)]) <
               230;
    }
};

SGreyPage RasterisePdf(const TScratchFolder& cFolder, const std::string& sName, int iDpi) {
    const auto sOutput =
        CommandOutput("pdftoppm -gray -r " + std::to_string(iDpi) + " -singlefile '" +
                      cFolder.PathOf(sName) + "' '" + cFolder.PathOf("page") + "' 2>&1");
    EXPECT_TRUE(sOutput) << "pdftoppm failed";
    std::istringstream cPgm(cFolder.ReadFile("page.pgm"));
    std::string sMagic;
    int iMax = 0;
    SGreyPage sPage;
    cPgm >> sMagic >> sPage.iWidth >> sPage.iHeight >> iMax;
    cPgm.get();
    sPage.sPixels.assign(std::istreambuf_iterator<char>(cPgm), {});
    EXPECT_EQ(sMagic, "P5");
    EXPECT_EQ(sPage.sPixels.size(), static_cast<std::size_t>(sPage.iWidth * sPage.iHeight));
    return sPage;
}

// Whether a dark pixel lies within a pixel of (x, y) mm from the page's top-left corner.
bool DarkNear(const SGreyPage& sPage, double dXMM, double dYMM, int iDpi) {
    const int iX = static_cast<int>(dXMM / 25.4 * iDpi), iY = static_cast<int>(dYMM / 25.4 * iDpi);
    for (int iDy = -1; iDy <= 1; ++iDy)
        for (int iDx = -1; iDx <= 1; ++iDx)
            if (iX + iDx >= 0 && iY + iDy >= 0 && iX + iDx < sPage.iWidth &&
                iY + iDy < sPage.iHeight && sPage.Dark(iX + iDx, iY + iDy))
                return true;
    return false;
}

TEST_F(PlotCommandsTest, PrintedPdfPutsThePathWhereThePageScaleSays) {
    DrawSquare();
    constexpr int iDpi = 100;
    for (const bool bRotated : {false, true}) {
        SCOPED_TRACE(bRotated);
        Action("&Rotate print by 90 deg")->setChecked(bRotated);
        QPrinter cPrinter(QPrinter::HighResolution);
        cPrinter.setOutputFormat(QPrinter::PdfFormat);
        cPrinter.setOutputFileName(QString::fromStdString(cFolder.PathOf("square.pdf")));
        cPrinter.setPageSize(QPageSize(QPageSize::A4));
        cPrinter.setPageOrientation(QPageLayout::Portrait);
        cPrinter.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        ASSERT_TRUE(pCommands->PrintPlot(cPrinter));
        EXPECT_TRUE(cWindow.statusBar()->currentMessage().isEmpty());
        const SGreyPage sPage = RasterisePdf(cFolder, "square.pdf", iDpi);
        EXPECT_NEAR(sPage.iWidth, 210 / 25.4 * iDpi, 1);
        // Page millimetres on paper: y up from the bottom of the 170 mm printed band, or turned
        // with page x running down the paper and page y across.
        auto OnPaper = [&](double dX, double dY) {
            return bRotated ? std::pair{dY, dX} : std::pair{dX, 170 - dY};
        };
        for (const auto& [dX, dY] :
             {std::pair{100.0, 20.0}, {150.0, 70.0}, {50.0, 100.0}, {120.0, 120.0}}) {
            const auto [dAcross, dDown] = OnPaper(dX, dY);
            EXPECT_TRUE(DarkNear(sPage, dAcross, dDown, iDpi)) << dX << " " << dY;
        }
        const auto [dAcross, dDown] = OnPaper(100, 70);
        EXPECT_FALSE(DarkNear(sPage, dAcross, dDown, iDpi)) << "inside the square";
    }
}

// ---- Vector graphics ----

TEST_F(PlotCommandsTest, PdfFromTheMenuDrawsThePathAsLinesAtThePageScale) {
    DrawSquare();
    Plot().GLAxes(true, true);
    cPlatform.cDialogPaths = {cFolder.PathOf("square.pdf")};
    Action("Save As P&DF/SVG...")->trigger();
    constexpr int iDpi = 100;
    const SGreyPage sPage = RasterisePdf(cFolder, "square.pdf", iDpi);
    // The page in whole points, rounded up to whole pixels.
    EXPECT_NEAR(sPage.iWidth, 257 / 25.4 * iDpi, 2);
    EXPECT_NEAR(sPage.iHeight, 170 / 25.4 * iDpi, 2);
    for (const auto& [dX, dY] :
         {std::pair{100.0, 20.0}, {150.0, 70.0}, {50.0, 100.0}, {120.0, 120.0}})
        EXPECT_TRUE(DarkNear(sPage, dX, 170 - dY, iDpi)) << dX << " " << dY;
    EXPECT_FALSE(DarkNear(sPage, 100, 100, iDpi)) << "inside the square";
    // Lines, not a picture of them: the file holds no image.
    const auto sImages = CommandOutput("pdfimages -list '" + cFolder.PathOf("square.pdf") + "'");
    ASSERT_TRUE(sImages);
    EXPECT_EQ(std::count(sImages->begin(), sImages->end(), '\n'), 2) << *sImages;
}

TEST_F(PlotCommandsTest, SvgHoldsThePathOnTheGridOfTheTenthMillimetre) {
    DrawSquare();
    Plot().GLAxes(true, true);
    ASSERT_TRUE(SavePlotVector(cFolder.PathOf("square.SVG"), Plot()));
    QXmlStreamReader cReader(QByteArray::fromStdString(cFolder.ReadFile("square.SVG")));
    std::vector<QString> cPolylines;
    int iTexts = 0;
    while (!cReader.atEnd()) {
        if (cReader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString sName = cReader.name().toString();
        if (sName == "svg") {
            EXPECT_EQ(cReader.attributes().value("width"), QStringLiteral("257mm"));
            EXPECT_EQ(cReader.attributes().value("height"), QStringLiteral("170mm"));
        } else if (sName == "polyline") {
            cPolylines.push_back(cReader.attributes().value("points").toString());
        } else if (sName == "text") {
            ++iTexts;
        }
    }
    EXPECT_FALSE(cReader.hasError()) << cReader.errorString().toStdString();
    EXPECT_EQ(iTexts, 0);
    // The square and the triad's letters X, Y and Z in strokes.
    ASSERT_GE(cPolylines.size(), 4u);
    EXPECT_EQ(cPolylines.front(), "500,1500 1500,1500 1500,500 500,500 500,1500");
}

} // namespace
