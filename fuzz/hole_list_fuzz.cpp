// The hole list import on arbitrary bytes. No more points may come than the data has lines
// after the first, none beyond what a job could drill, each a finite number pair; and an array
// drilled from the first of them must only ever report through the message list.
//
// Input: one option byte (bit 0: Mark Century; bits 1 to 3: rows and columns beyond one), then
// the file.
#include "fuzz_output.h"

#include "cam/drilled_holes.h"
#include "util/byte_stream.h"

#include <algorithm>
#include <cmath>

namespace {

// First holes drilled per input, so a run stays short.
constexpr std::size_t kDrilled = 50;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t iSize) {
    InstallSilentPlatform();
    TFuzzInput cInput(pData, iSize);
    const std::uint8_t iOptions = cInput.Byte();
    const std::string_view sData = cInput.Rest();
    SFuzzTextFile sFile(sData, "holes.txt");
    const std::vector<SPoint2> cPoints = ReadHoleList(sFile.cSource);

    const std::size_t iLineBreaks = LineBreaks(sData);
    FUZZ_EXPECT(cPoints.size() <= iLineBreaks);
    FUZZ_EXPECT(static_cast<std::int64_t>(cPoints.size()) <= TCAMDrilledHoles::kMostImported);
    for (const SPoint2& sPoint : cPoints)
        FUZZ_EXPECT(std::isfinite(sPoint.x) && std::isfinite(sPoint.y));
    if (cPoints.empty())
        return 0;

    TCAMHoleDrilled cArray;
    const std::size_t iFirst = std::min(cPoints.size(), kDrilled);
    cArray.SetFirstHoleCount(static_cast<int>(iFirst));
    for (std::size_t i = 0; i < iFirst; ++i) {
        cArray.cFirstX[i] = cPoints[i].x;
        cArray.cFirstY[i] = cPoints[i].y;
    }
    cArray.iRows = 1 + ((iOptions >> 1) & 1);
    cArray.iColumns = 1 + ((iOptions >> 2) & 3);
    cArray.dRowSpacing = 15;
    cArray.dColumnSpacing = 10;
    cArray.dZ2 = -5;
    cArray.dStepDown = 2;
    cArray.dDrillDiameter = 6;
    cArray.dTipAngle = 118;
    cArray.dZTraverse = 20;
    cArray.iSpindleSpeed = 1000;
    cArray.iDownFeed = 100;
    SFuzzOutput sOutput((iOptions & 1));
    int iErrors = 0;
    int iWarnings = 0;
    // Holes out of reach are refused by the check and by the generation alike.
    const bool bPassed = cArray.CheckSettings(iErrors, iWarnings, true);
    int iLine = 0;
    FUZZ_EXPECT(cArray.GenerateCode(sOutput.cEngine, iLine, iErrors) == bPassed);
    return 0;
}
