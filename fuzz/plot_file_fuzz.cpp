// The plot file reader on arbitrary bytes, into a plot that already holds a drawing. A file that
// is refused must leave the plot as it was; one that is taken may fill the lists with no more
// than the file held, and a complete one must give back its lists byte for byte when the plot
// is saved again. The loaded plot must then regenerate and paint its texts without fault.
//
// Input: one option byte (bit 0: Cancel at an unknown record code), then the file.
#include "fuzz_support.h"

#include "plot/gl_plot.h"
#include "plot/plot_file.h"
#include "util/byte_stream.h"
#include "util/record_io.h"

namespace {

class TNullTextSink final : public TNonGLEntitySink {
public:
    void DrawText(const STextEntity&) override {}
};

std::string Snapshot(const TGLPlot& cPlot) {
    return cPlot.GLEntities().Text() + '|' + cPlot.NonGLEntities().Text();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t iSize) {
    TSilentPlatform& cPlatform = InstallSilentPlatform();
    TFuzzInput cInput(pData, iSize);
    cPlatform.bCancel = (cInput.Byte() & 1) != 0;
    const std::string_view sFile = cInput.Rest();
    TMemoryStream cFile(sFile);

    TGLPlot cPlot;
    cPlot.GLMove(1, 2, 3);
    cPlot.GLDraw(4, 5, 6);
    const std::string sBefore = Snapshot(cPlot);
    const EPlotFileRead eRead = ReadPlotFile(cPlot, cFile);
    FUZZ_EXPECT(cFile.Position() <= cFile.Size());
    if (eRead == EPlotFileRead::Incompatible) {
        FUZZ_EXPECT(Snapshot(cPlot) == sBefore);
        return 0;
    }
    const std::int64_t iListBytes = cPlot.GLEntities().Size() + cPlot.NonGLEntities().Size();
    FUZZ_EXPECT(iListBytes <= static_cast<std::int64_t>(sFile.size()));

    if (eRead == EPlotFileRead::Loaded) {
        // Everything between the magic and the view comes back as it was read. The magic on
        // disk may be longer than the one written, with bytes after its zero.
        TMemoryStream cMagic(sFile.substr(0, 4));
        std::int32_t iMagicCount = 0;
        ReadInt32(cMagic, iMagicCount);
        const auto iBlocks = static_cast<std::size_t>(16 + iListBytes);
        TMemoryStream cSaved;
        WritePlotFile(cPlot, cSaved);
        FUZZ_EXPECT(static_cast<std::size_t>(cSaved.Size()) == 35 + iBlocks + 272);
        const std::string sSaved = cSaved.Text();
        FUZZ_EXPECT(sSaved.compare(35, iBlocks, sFile.substr(4 + iMagicCount, iBlocks)) == 0);
    }
    TNullGLEntitySink cSink;
    cPlot.GLRegen(cSink);
    TNullTextSink cTexts;
    cPlot.ReplayNonGLEntities(cTexts);
    cPlot.View().FitExtents();
    return 0;
}
