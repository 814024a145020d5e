// The entity record readers on arbitrary bytes: the tool change, pocket, speed and feed, spline
// cut, manual code, drilled and milled holes, engraving, HPGL import and header records. No read
// may pass the end of the record or trust a length the bytes cannot hold; whatever a reader
// accepts must come back the same through its writer; and the code generated from it, settings
// checked or not, must only ever report through the message list.
//
// Input: two option bytes, the low one first (bit 0: the header record; else bit 3: the pocket,
// bit 4: the speed and feed, bit 5: the spline cut, bit 6: the manual code, bit 7: the hole
// array, bit 8: the holes on a pitch circle, bit 9: the milled hole, bit 10: the HPGL import,
// bit 11: the engraving, none of them: the tool change; bit 1: Mark Century; bit 2: generate
// even when the settings check fails), then the record.
#include "fuzz_output.h"

#include "cam/drilled_holes.h"
#include "cam/manual_code.h"
#include "cam/mill_speed_feed.h"
#include "cam/milled_hole.h"
#include "cam/pocket.h"
#include "cam/spline_cut.h"
#include "cam/tool_change.h"
#include "engine/check_and_output.h"
#include "generators/engraving.h"
#include "generators/header_generator.h"
#include "generators/hpgl_import.h"
#include "plot/gl_plot.h"
#include "util/byte_stream.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <type_traits>

namespace {

template <class TEntity>
std::string WrittenEntity(TEntity& cEntity) {
    TMemoryStream cCopy;
    cEntity.WriteToStream(cCopy);
    return cCopy.Text();
}

// Pockets up to this many lines are generated: the bound itself is tested, and a million lines
// per input would starve the search.
constexpr std::int64_t kFuzzedPocketLines = 20000;

template <class TEntity>
bool WorthGenerating(const TEntity&) {
    return true;
}
template <>
bool WorthGenerating(const TCAMPocket& cPocket) {
    const std::optional<std::int64_t> iLines = cPocket.OutputLinesBound();
    return !iLines || *iLines <= kFuzzedPocketLines;
}
template <>
bool WorthGenerating(const TCAMHoleMilled& cHole) {
    const std::optional<std::int64_t> iLines = cHole.OutputLinesBound();
    return !iLines || *iLines <= kFuzzedPocketLines;
}
template <>
bool WorthGenerating(const SCAMManualCode& cCode) {
    return cCode.OutputLines() <= kFuzzedPocketLines;
}
template <>
bool WorthGenerating(const TCAMHoleDrilled& cHoles) {
    return cHoles.OutputLines() <= kFuzzedPocketLines;
}
template <>
bool WorthGenerating(const TCAMHoleDrilledPCD& cHoles) {
    return cHoles.OutputLines() <= kFuzzedPocketLines;
}
template <>
bool WorthGenerating(const TCAMEngraving& cEngraving) {
    return cEngraving.OutputLines() <= kFuzzedPocketLines;
}

std::string Written(const SetUpStruct& sSetUp) {
    TMemoryStream cCopy;
    WriteHeaderRecord(cCopy, sSetUp);
    return cCopy.Text();
}

template <class TEntity>
void RunEntity(TByteStream& cRecord, TACheckAndOutput& cEngine, bool bUnchecked) {
    TEntity cEntity;
    // A speed and feed record with an unknown material is read whole, and refused after.
    const bool bRead = cEntity.ReadFromStream(cRecord);
    FUZZ_EXPECT(cRecord.Position() <= cRecord.Size());
    if (!bRead)
        return;
    const std::string sWritten = WrittenEntity(cEntity);
    TMemoryStream cCopy(sWritten);
    TEntity cAgain;
    FUZZ_EXPECT(cAgain.ReadFromStream(cCopy));
    FUZZ_EXPECT(cCopy.Position() == cCopy.Size());
    FUZZ_EXPECT(WrittenEntity(cAgain) == sWritten);

    int iErrors = 0;
    int iWarnings = 0;
    if (!cEntity.CheckSettings(iErrors, iWarnings, true) && !bUnchecked)
        return;
    if (!WorthGenerating(cEntity))
        return;
    int iLine = 0;
    if constexpr (std::is_base_of_v<SCAMEntityVC, TEntity>)
        cEntity.GenerateCode(cEngine, iLine, iErrors, nullptr);
    else
        cEntity.GenerateCode(cEngine, iLine, iErrors);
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
    const std::string sWritten = WrittenEntity(cEntity);
    TMemoryStream cCopy(sWritten);
    SCAMSplineCut cAgain;
    FUZZ_EXPECT(cAgain.ReadFromStream(cCopy));
    FUZZ_EXPECT(cCopy.Position() == cCopy.Size());
    FUZZ_EXPECT(WrittenEntity(cAgain) == sWritten);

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

// The drawing every HPGL import record is cut from, whatever file it names: two pens, pieces to
// join and a travel, written once per process.
const std::string& FuzzDrawing() {
    static const std::string sPath = [] {
        const std::string sFile =
            (std::filesystem::temp_directory_path() / "varnet_cam_record_fuzz.plt").string();
        if (std::FILE* pFile = std::fopen(sFile.c_str(), "wb")) {
            std::fputs("IN;SP1;PU0,0;PD400,0,400,400;PU400,400;PD0,400,0,0;SP2;PU10,10;PD90,10;"
                       "PU200,200;PD250,260;",
                       pFile);
            std::fclose(pFile);
        }
        return sFile;
    }();
    return sPath;
}

void RunHPGLImport(TByteStream& cRecord, TACheckAndOutput& cEngine) {
    SHPGLSettings sSettings;
    if (ReadHPGLSettings(cRecord, sSettings).eResult != EHPGLSettingsRead::Whole)
        return;
    FUZZ_EXPECT(cRecord.Position() <= cRecord.Size());
    sSettings.sHPGLFile = FuzzDrawing();
    for (const HPGLCutStruct& sCut : sSettings.cCuts) {
        const double dPasses = (sCut.dZInitially - sCut.dZFinally) / sCut.dZStepDown;
        if (dPasses > 200)
            return;
    }
    int iLine = 0;
    int iErrors = 0;
    if (GenerateHPGLCode(cEngine, sSettings, {}, iLine, iErrors))
        FUZZ_EXPECT(CheckToolSelection(sSettings.cCuts));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t iSize) {
    InstallSilentPlatform();
    TFuzzInput cInput(pData, iSize);
    const std::uint16_t iLow = cInput.Byte();
    const auto iOptions = static_cast<std::uint16_t>(iLow | cInput.Byte() << 8);
    TMemoryStream cRecord(cInput.Rest());
    SFuzzOutput sOutput((iOptions & 2));
    TACheckAndOutput& cEngine = sOutput.cEngine;
    if (iOptions & 1)
        RunHeader(cRecord, cEngine);
    else if (iOptions & 8)
        RunEntity<TCAMPocket>(cRecord, cEngine, (iOptions & 4) != 0);
    else if (iOptions & 16)
        RunEntity<TCAMMillSpeedFeed>(cRecord, cEngine, (iOptions & 4) != 0);
    else if (iOptions & 32)
        RunSplineCut(cRecord, cEngine, (iOptions & 4) != 0);
    else if (iOptions & 64)
        RunEntity<SCAMManualCode>(cRecord, cEngine, (iOptions & 4) != 0);
    else if (iOptions & 128)
        RunEntity<TCAMHoleDrilled>(cRecord, cEngine, (iOptions & 4) != 0);
    else if (iOptions & 256)
        RunEntity<TCAMHoleDrilledPCD>(cRecord, cEngine, (iOptions & 4) != 0);
    else if (iOptions & 512)
        RunEntity<TCAMHoleMilled>(cRecord, cEngine, (iOptions & 4) != 0);
    else if (iOptions & 0x800)
        RunEntity<TCAMEngraving>(cRecord, cEngine, (iOptions & 4) != 0);
    else if (iOptions & 1024)
        RunHPGLImport(cRecord, cEngine);
    else
        RunEntity<TCAMToolChange>(cRecord, cEngine, (iOptions & 4) != 0);
    return 0;
}
