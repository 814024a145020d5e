// The entity record readers on arbitrary bytes: the tool change record, the header record and
// the spline cut record.
// No read may pass the end of the record or trust a length the bytes cannot hold; whatever a
// reader accepts must come back the same through its writer; and the code generated from it,
// settings checked or not, must only ever report through the message list.
//
// Input: one option byte (bit 0: the header record, else the tool change; bit 1: Mark Century;
// bit 2: generate even when the settings check fails; bit 3: the spline cut record, whatever
// bit 0 says), then the record.
#include "fuzz_support.h"

#include "cam/spline_cut.h"
#include "cam/tool_change.h"
#include "engine/check_and_output.h"
#include "generators/header_generator.h"
#include "plot/gl_plot.h"
#include "util/byte_stream.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

std::string Written(TCAMToolChange& cEntity) {
    TMemoryStream cCopy;
    cEntity.WriteToStream(cCopy);
    return cCopy.Text();
}

std::string Written(const SetUpStruct& sSetUp) {
    TMemoryStream cCopy;
    WriteHeaderRecord(cCopy, sSetUp);
    return cCopy.Text();
}

void RunToolChange(TByteStream& cRecord, TACheckAndOutput& cEngine, bool bUnchecked) {
    TCAMToolChange cEntity;
    if (!cEntity.ReadFromStream(cRecord))
        return;
    const std::string sWritten = Written(cEntity);
    TMemoryStream cCopy(sWritten);
    TCAMToolChange cAgain;
    FUZZ_EXPECT(cAgain.ReadFromStream(cCopy));
    FUZZ_EXPECT(cCopy.Position() == cCopy.Size());
    FUZZ_EXPECT(Written(cAgain) == sWritten);

    int iErrors = 0;
    int iWarnings = 0;
    if (!cEntity.CheckSettings(iErrors, iWarnings, true) && !bUnchecked)
        return;
    int iLine = 0;
    FUZZ_EXPECT(cEntity.GenerateCode(cEngine, iLine, iErrors));
}

std::string Written(SCAMSplineCut& cEntity) {
    TMemoryStream cCopy;
    cEntity.WriteToStream(cCopy);
    return cCopy.Text();
}

// A few hundred moves at most, so a run stays short: the cut's own bound allows a million.
void KeepShort(SCAMSplineCut& cEntity) {
    const TAGenCurve cCurve(cEntity.CurvePoints(), kOpenSpline, TACoordinateTransform(), false);
    cEntity.dChordStep = std::max(cEntity.dChordStep, cCurve.Length() / 100);
    const double dLevels = (cEntity.dMaterialZ - cEntity.dFinalZ) / cEntity.dStepDown;
    if (dLevels > 4)
        cEntity.dStepDown = (cEntity.dMaterialZ - cEntity.dFinalZ) / 4;
}

void RunSplineCut(TByteStream& cRecord, TACheckAndOutput& cEngine, bool bUnchecked) {
    SCAMSplineCut cEntity;
    if (!cEntity.ReadFromStream(cRecord))
        return;
    const std::string sWritten = Written(cEntity);
    TMemoryStream cCopy(sWritten);
    SCAMSplineCut cAgain;
    FUZZ_EXPECT(cAgain.ReadFromStream(cCopy));
    FUZZ_EXPECT(cCopy.Position() == cCopy.Size());
    FUZZ_EXPECT(Written(cAgain) == sWritten);

    KeepShort(cEntity);
    int iErrors = 0;
    int iWarnings = 0;
    if (!cEntity.CheckSettings(iErrors, iWarnings, true) && !bUnchecked)
        return;
    int iLine = 0;
    TGLPlot cPlot;
    cEntity.GenerateCode(nullptr, iLine, iErrors, &cPlot);
    FUZZ_EXPECT(iLine == 0);
    cEntity.GenerateCode(cEngine, iLine, iErrors, nullptr);
}

void RunHeader(TByteStream& cRecord, TACheckAndOutput& cEngine) {
    SetUpStruct sSetUp;
    const bool bWhole = ReadHeaderRecord(cRecord, sSetUp);
    FUZZ_EXPECT(cRecord.Position() <= cRecord.Size());
    const std::string sWritten = Written(sSetUp);
    TMemoryStream cCopy(sWritten);
    SetUpStruct sAgain;
    FUZZ_EXPECT(ReadHeaderRecord(cCopy, sAgain));
    FUZZ_EXPECT(Written(sAgain) == sWritten);
    if (!bWhole)
        return;
    int iLine = 0;
    int iErrors = 0;
    GenerateHeader(cEngine, sSetUp, iLine, iErrors);
    GenerateFooter(cEngine, sSetUp.dSafeZ, iLine, "FUZZ.NC");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t iSize) {
    InstallSilentPlatform();
    TFuzzInput cInput(pData, iSize);
    const std::uint8_t iOptions = cInput.Byte();
    TMemoryStream cRecord(cInput.Rest());
    TCheckedMessageList cMessages;
    TMemoryStream cOutput;
    TACheckAndOutput cEngine(&cMessages, nullptr, (iOptions & 2) ? kMarkCentury : kMeldas);
    cEngine.BeginOutput(true, false, false, true, cEngine.BlankValue(), &cOutput);
    if (iOptions & 8)
        RunSplineCut(cRecord, cEngine, (iOptions & 4) != 0);
    else if (iOptions & 1)
        RunHeader(cRecord, cEngine);
    else
        RunToolChange(cRecord, cEngine, (iOptions & 4) != 0);
    return 0;
}
