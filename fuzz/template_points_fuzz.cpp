// The comparison's template point file on arbitrary bytes. No more points may come than the
// data has lines, whatever count it announces, and drawing them must record one segment per
// point after the first.
//
// Input: the file.
#include "fuzz_support.h"

#include "plot/gl_plot.h"
#include "plot/template_points.h"
#include "util/byte_stream.h"
#include "util/line_source.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t iSize) {
    InstallSilentPlatform();
    const std::string_view sData(reinterpret_cast<const char*>(pData), iSize);
    TMemoryStream cText(sData);
    bool bOk = false;
    TSequStream cSource(cText, "template.dat", bOk);
    const std::vector<GGLVertex> cPoints = ReadTemplatePoints(cSource);

    // Every line end is at most one line; a last line without one is one more.
    const auto iLineBreaks = static_cast<std::size_t>(
        std::count_if(sData.begin(), sData.end(), [](char c) { return c == '\n' || c == '\r'; }));
    FUZZ_EXPECT(cPoints.size() <= iLineBreaks + 1);

    TGLPlot cPlot;
    DrawTemplate(cPlot, cPoints);
    const std::int64_t iLineRecords = cPoints.empty() ? 0 : std::int64_t(cPoints.size()) - 1;
    // "LS" 0 and "C3" purple, then one "LI" per segment.
    FUZZ_EXPECT(cPlot.GLEntities().Size() == 6 + 26 + iLineRecords * 50);
    return 0;
}
