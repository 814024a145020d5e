// The manual code import on arbitrary bytes. No more lines may come than the data has lines,
// none of them blank or holding a control character other than a tab; and the code made from
// them, once or in down steps, must only ever report through the message list and its boxes.
//
// Input: one option byte (bit 0: add down steps; bit 1: moves to start; bit 2: Mark Century),
// then the file.
#include "fuzz_output.h"

#include "cam/manual_code.h"
#include "util/byte_stream.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t iSize) {
    InstallSilentPlatform();
    TFuzzInput cInput(pData, iSize);
    const std::uint8_t iOptions = cInput.Byte();
    const std::string_view sData = cInput.Rest();
    SFuzzTextFile sFile(sData, "code.nc");
    SCAMManualCode cCode;
    ReadManualCodeLines(sFile.cSource, cCode.cCodeLines);

    const std::size_t iLineBreaks = LineBreaks(sData);
    FUZZ_EXPECT(cCode.cCodeLines.Count() <= iLineBreaks + 1);
    for (std::uint32_t i = 0; i < cCode.cCodeLines.Count(); ++i) {
        const std::string sLine = *cCode.cCodeLines.Get(i);
        FUZZ_EXPECT(std::any_of(sLine.begin(), sLine.end(),
                                [](char c) { return static_cast<unsigned char>(c) > ' '; }));
        FUZZ_EXPECT(std::none_of(sLine.begin(), sLine.end(), [](char c) {
            return (static_cast<unsigned char>(c) < ' ' && c != '\t') || c == 0x7F;
        }));
    }

    cCode.bAddDownStep = (iOptions & 1) != 0;
    cCode.bAddMovesToStart = (iOptions & 2) != 0;
    cCode.dStepDown = 2;
    cCode.dFinalZ = -5;
    SFuzzOutput sOutput((iOptions & 4));
    int iLine = 0;
    int iErrors = 0;
    cCode.GenerateCode(sOutput.cEngine, iLine, iErrors, nullptr);
    return 0;
}
