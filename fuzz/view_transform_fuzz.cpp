// The view block of a plot file on arbitrary bytes. A block that is refused must leave the view
// as it was; one that is taken must come back the same through WriteToStream, and the view it
// gives must map, fit, zoom, pan and rotate without fault whatever numbers it holds.
//
// Input: one option byte (bit 0: a window of another size, bit 1: turned for printing, bit 2:
// extents registered before the block is read), then the stream.
#include "fuzz_support.h"

#include "plot/view_transform.h"
#include "util/byte_stream.h"

#include <algorithm>

namespace {

std::vector<std::uint8_t> StreamForm(const SViewTransform& cView) {
    TMemoryStream cStream;
    cView.WriteToStream(cStream);
    return {cStream.Bytes().begin(), cStream.Bytes().end()};
}

// The window's device and page as the option byte asks.
SViewTransform MakeView(std::uint8_t iOptions) {
    SViewTransform cView;
    if (iOptions & 1)
        cView.SetPixelRect(3, 7, 1203, 797);
    if (iOptions & 2)
        cView.SetRotated(true);
    if (iOptions & 4) {
        cView.ModelToPixel({-40, 25, 3}, true);
        cView.ModelToPixel({120, -60, -15}, true);
    }
    return cView;
}

// What the plot window does with a view once it is in place.
void UseView(SViewTransform& cView) {
    for (const SPoint3& sPoint : {SPoint3{0, 0, 0}, SPoint3{1e300, -1e300, 5}, SPoint3{12, 34, 56}})
        cView.ModelToPixel(sPoint, true);
    cView.PixelToModel(320, 240);
    cView.ModelLengthToPixels(1.5);
    cView.PageLengthToPixelsX(10);
    cView.PageLengthToPixelsY(10);
    cView.ZoomFactor();
    cView.ZoomBy(2);
    cView.ZoomBox(10, 10, 200, 150);
    cView.Pan(100, 100, 140, 90);
    cView.RotateBy(15, -10);
    cView.FitExtents();
    cView.ModelToPixel({1, 2, 3}, false);
    cView.FullScale();
    FormatCursorPosition(cView.PixelToModel(1, 1));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t iSize) {
    InstallSilentPlatform();
    TFuzzInput cInput(pData, iSize);
    const std::uint8_t iOptions = cInput.Byte();
    TMemoryStream cStream(cInput.Rest());

    SViewTransform cView = MakeView(iOptions);
    const std::vector<std::uint8_t> cBefore = StreamForm(cView);
    if (!cView.ReadFromStream(cStream)) {
        FUZZ_EXPECT(StreamForm(cView) == cBefore);
        return 0;
    }
    FUZZ_EXPECT(cStream.Position() <= cStream.Size());

    // The block written from the view that took it is taken again and gives the same view.
    TMemoryStream cWritten;
    cView.WriteToStream(cWritten);
    FUZZ_EXPECT(cWritten.Seek(0));
    SViewTransform cOther = MakeView(iOptions);
    FUZZ_EXPECT(cOther.ReadFromStream(cWritten));
    FUZZ_EXPECT(std::ranges::equal(StreamForm(cOther), cWritten.Bytes()));

    UseView(cView);
    SViewTransform cCopy;
    cView.GetState(cCopy);
    UseView(cCopy);
    return 0;
}
