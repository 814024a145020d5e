// The spline cut's point import on arbitrary bytes. No more points may come than the data has
// lines, each of them finite; and the cut through them, previewed into a plot and emitted
// through an engine, must only ever report through the message list and its boxes.
//
// Input: one option byte (bit 0: closed curve; bit 1: reversed; bit 2: conventional milling;
// bit 3: a side step, so two passes; bit 4: Mark Century), then the file.
#include "fuzz_output.h"

#include "cam/spline_cut.h"
#include "plot/gl_plot.h"
#include "util/byte_stream.h"

#include <algorithm>
#include <cmath>

namespace {

// Some hundred cut points at most, so a run stays short however long the curve.
constexpr double kStepsAlong = 200;
constexpr std::size_t kMostPoints = 400;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t iSize) {
    InstallSilentPlatform();
    TFuzzInput cInput(pData, iSize);
    const std::uint8_t iOptions = cInput.Byte();
    const std::string_view sData = cInput.Rest();
    SFuzzTextFile sFile(sData, "points.txt");
    const std::vector<SPoint2> cPoints = ReadSplinePoints(sFile.cSource);

    const std::size_t iLineBreaks = LineBreaks(sData);
    FUZZ_EXPECT(cPoints.size() <= iLineBreaks + 1);
    for (const SPoint2& sPoint : cPoints)
        FUZZ_EXPECT(std::isfinite(sPoint.x) && std::isfinite(sPoint.y));

    SCAMSplineCut cCut;
    for (std::size_t i = 0; i < std::min(cPoints.size(), kMostPoints); ++i) {
        cCut.cPointX.push_back(cPoints[i].x);
        cCut.cPointY.push_back(cPoints[i].y);
    }
    cCut.bOpenCurve = (iOptions & 1) == 0;
    cCut.bReverse = (iOptions & 2) != 0;
    cCut.bClimbMilling = (iOptions & 4) == 0;
    cCut.dSideStep = (iOptions & 8) ? 0.5 : 0.0;
    cCut.dFinalZ = -2;
    const TAGenCurve cCurve(cCut.CurvePoints(), kOpenSpline, TACoordinateTransform(), false);
    cCut.dChordStep = std::max(1.0, cCurve.Length() / kStepsAlong);

    int iLine = 0;
    int iErrors = 0;
    TGLPlot cPlot;
    cCut.GenerateCode(nullptr, iLine, iErrors, &cPlot);
    FUZZ_EXPECT(iLine == 0);

    SFuzzOutput sOutput((iOptions & 16));
    cCut.GenerateCode(sOutput.cEngine, iLine, iErrors, nullptr);
    return 0;
}
