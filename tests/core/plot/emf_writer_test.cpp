/*
 * Checks the metafile writer in two ways: small bitmaps are compared byte by byte, and a larger
 * plot is read back by a separate converter. Drawing calls gather in a TEmfWriter, and WriteTo
 * then puts the finished file into a memory stream. The byte tests compare that stream with
 * hand-built records or with a second writer's output. The converter test saves it to a scratch
 * folder first, then looks at the size, pixels, line paths and texts found there.
 */
#include "plot/emf_writer.h"

#include "emf2svg_reader.h"
#include "plot_test_support.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using TBytes = std::vector<std::uint8_t>;

TBytes BytesOf(const TEmfWriter& cWriter) {
    TMemoryStream cFile;
    cWriter.WriteTo(cFile);
    return {cFile.Bytes().begin(), cFile.Bytes().end()};
}

// Values are narrowed through the unsigned type, so the low 32 bits are kept for negative numbers
// and for constants with the top bit set. Returning the builder allows chaining.
TListBuilder& Ints(TListBuilder& cBytes, std::initializer_list<std::int64_t> cValues) {
    for (const std::int64_t iValue : cValues)
        cBytes.Int(static_cast<std::int32_t>(static_cast<std::uint32_t>(iValue)));
    return cBytes;
}

TEST(EmfWriterTest, BitmapFileIsHeaderBackgroundModeBottomUpBgrRowsAndEof) {
    // Rows from the top: red, green; blue, white.
    const TBytes cRgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    TEmfWriter cWriter(2, 2);
    cWriter.DrawBitmap(0, 0, 2, 2, cRgb);

    // The four records of 108, 12, 136 and 20 bytes add up to the 276 in the header, so a change
    // in one record's size must also be made there.
    TListBuilder cExpected;
    // Header: bounds and frame inclusive (2 pixels at 96 dpi are 529 micrometres), signature,
    // version, 276 bytes, 4 records, 3 handles (16 bits) and the reserved 16 bits, no
    // description or palette, the reference device, no pixel format, its micrometres.
    Ints(cExpected, {1, 108, 0, 0, 1, 1, 0, 0, 51, 51, 0x464D4520, 0x10000, 276, 4,
                     3, 0,   0, 0, 2, 2, 1, 1, 0,  0,  0,          529,     529});
    Ints(cExpected, {18, 12, 1}); // transparent text background
    // STRETCHDIBITS: bounds, destination, source, where the header and bits are, RGB colours,
    // SRCCOPY, destination size; BITMAPINFOHEADER of 24 bits; the rows from the bottom.
    Ints(cExpected, {81, 136, 0, 0, 1, 1, 0, 0, 0, 0, 2, 2, 80, 40, 120, 16, 0, 0x00CC0020, 2, 2});
    // The fourth value packs two 16-bit fields: 1 plane in the low half, 24 bits per pixel in the
    // high half.
    Ints(cExpected, {40, 2, 2, 1 | 24 << 16, 0, 16, 0, 0, 0, 0});
    // Each row has 6 bytes of colour and 2 of padding, as bitmap rows fill whole 32-bit words.
    // Blue and white come first, being the bottom row.
    cExpected.Append({0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0});
    cExpected.Append({0, 0, 0xFF, 0, 0xFF, 0, 0, 0});
    Ints(cExpected, {14, 20, 0, 16, 20});
    EXPECT_EQ(BytesOf(cWriter), cExpected.Bytes());
}

TEST(EmfWriterTest, ShortBitmapDataLeavesTheRestWhite) {
    TEmfWriter cShort(2, 1), cWhite(2, 1);
    // Four bytes cover the first pixel and only the red of the second. The incomplete pixel
    // becomes white as a whole, so the 9 must leave no trace.
    cShort.DrawBitmap(0, 0, 2, 1, TBytes{0, 0, 0, 9});
    cWhite.DrawBitmap(0, 0, 2, 1, TBytes{0, 0, 0, 255, 255, 255});
    EXPECT_EQ(BytesOf(cShort), BytesOf(cWhite));
}

TEST(EmfWriterTest, Emf2svgReadsTheBitmapLinesAndTexts) {
    const int iWidth = 1024, iHeight = 676;
    TBytes cRgb(static_cast<std::size_t>(iWidth) * iHeight * 3, 255);
    // Rows count from the top here, as in DrawBitmap's input, while the file stores them from the
    // bottom.
    auto SetPixel = [&](int iX, int iY, std::uint8_t iR, std::uint8_t iG, std::uint8_t iB) {
        const std::size_t i = (static_cast<std::size_t>(iY) * iWidth + iX) * 3;
        cRgb[i] = iR;
        cRgb[i + 1] = iG;
        cRgb[i + 2] = iB;
    };
    for (int iX = 0; iX < iWidth; ++iX)
        SetPixel(iX, 20, 255, 0, 0);
    for (int iY = 0; iY < iHeight; ++iY)
        SetPixel(700, iY, 0, 0, 255);
    TEmfWriter cWriter(iWidth, iHeight);
    cWriter.DrawBitmap(0, 0, iWidth, iHeight, cRgb);
    cWriter.DrawLine({10, 10}, {500, 300}, EmfColour(0, 0, 1));
    cWriter.DrawLine({500, 300}, {20, 600}, EmfColour(0, 0, 1));
    cWriter.DrawLine({0, 0}, {0, 50}, EmfColour(0.5, 0, 0.5));
    SPlotFont sFont;
    sFont.iCellHeight = 24;
    cWriter.DrawText({100, 200}, ETextAnchor::Baseline, sFont, EmfColour(1, 0, 0), "Part 7");
    sFont.iEscapement = 900;
    cWriter.DrawText({300, 400}, ETextAnchor::TopLeft, sFont, EmfColour(0, 0, 0), "Z");

    TScratchFolder cFolder("varnet_emf_writer");
    TMemoryStream cFile;
    cWriter.WriteTo(cFile);
    cFolder.WriteFile("plot.emf", cFile.Text());
    const auto sRead = ReadEmfWithEmf2svg(cFolder.PathOf("plot.emf"));
    ASSERT_TRUE(sRead) << "emf2svg-conv could not read the file";
    EXPECT_NEAR(sRead->dWidth, iWidth, 1);
    EXPECT_NEAR(sRead->dHeight, iHeight, 1);
    ASSERT_EQ(sRead->cImages.size(), 1u);
    const SReadEmfImage& sImage = sRead->cImages[0];
    EXPECT_EQ(sImage.dWidth, iWidth);
    EXPECT_EQ(sImage.dHeight, iHeight);
    const std::string sScratch = cFolder.PathOf("image.b64");
    // Row 20 from the top must still be red; with the rows upside down it would show up at row
    // 655.
    EXPECT_EQ(ImagePixel(sImage, 3, 20, sScratch), "#FF0000");
    EXPECT_EQ(ImagePixel(sImage, 700, 300, sScratch), "#0000FF");
    EXPECT_EQ(ImagePixel(sImage, 5, 5, sScratch), "#FFFFFF");
    // Lines that meet at (500,300) stay separate paths in drawing order, and a colour share of 0.5
    // is rounded to 80 in hexadecimal.
    EXPECT_EQ(sRead->cPaths,
              (std::vector<std::string>{"#0000FF M 10.0000,10.0000 L 500.0000,300.0000 ",
                                        "#0000FF M 500.0000,300.0000 L 20.0000,600.0000 ",
                                        "#800080 M 0.0000,0.0000 L 0.0000,50.0000 "}));
    EXPECT_EQ(sRead->cTexts, (std::vector<std::string>{"Part 7", "Z"}));
}

} // namespace
