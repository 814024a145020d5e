// The comparison's template point file on arbitrary bytes. No more points may come than the
// data has lines, whatever count it announces, and drawing them must record one segment per
// point after the first.
//
// Input: the file.
#include "fuzz_support.h"

#include "plot/gl_plot.h"
#include "plot/template_points.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t iSize) {
    InstallSilentPlatform();
    const std::string_view sData(reinterpret_cast<const char*>(pData), iSize);
    SFuzzTextFile sFile(sData, "template.dat");
    const std::vector<GGLVertex> cPoints = ReadTemplatePoints(sFile.cSource);

    const std::size_t iLineBreaks = LineBreaks(sData);
    FUZZ_EXPECT(cPoints.size() <= iLineBreaks + 1);

    TGLPlot cPlot;
    DrawTemplate(cPlot, cPoints);
    const std::int64_t iLineRecords = cPoints.empty() ? 0 : std::int64_t(cPoints.size()) - 1;
    // "LS" 0 and "C3" purple, then one "LI" per segment.
    FUZZ_EXPECT(cPlot.GLEntities().Size() == 6 + 26 + iLineRecords * 50);
    return 0;
}
