// The engrave settings file reader on arbitrary bytes: no read may pass the end or trust a count
// or length the bytes cannot hold, at most the capacity of lines is kept with every
// justification one of the three, what it keeps comes back the same through the writer, and the
// preview and, for a short job, the code generated from it only ever draw and report.
//
// Input: one option byte (bit 0: Mark Century), then the file.
#include "fuzz_output.h"

#include "generators/engraving.h"
#include "plot/gl_plot.h"
#include "util/byte_stream.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

constexpr std::int64_t kFuzzedLines = 20000;

std::string Written(const TCAMEngraving& cEngraving) {
    TMemoryStream cCopy;
    cEngraving.WriteLines(cCopy, false);
    return cCopy.Text();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t iSize) {
    InstallSilentPlatform();
    TFuzzInput cInput(pData, iSize);
    const std::uint8_t iOptions = cInput.Byte();
    TMemoryStream cFile(cInput.Rest());
    TCAMEngraving cEngraving;
    const EEngraveRead eRead = cEngraving.ReadLines(cFile, false);
    FUZZ_EXPECT(cFile.Position() <= cFile.Size());
    FUZZ_EXPECT(cEngraving.Count() <= kEngraveCapacity);
    FUZZ_EXPECT(!cEngraving.bModified);
    FUZZ_EXPECT(std::all_of(
        cEngraving.cLines.begin(), cEngraving.cLines.end(), [](const EngraveLine& sLine) {
            return sLine.Justification >= kJustifyLeft && sLine.Justification <= kJustifyCentred &&
                   sLine.Text.size() <= kLongestEngraveText;
        }));
    if (eRead == EEngraveRead::UnknownVersion) {
        FUZZ_EXPECT(cEngraving.Count() == 0);
        return 0;
    }
    const std::string sWritten = Written(cEngraving);
    TMemoryStream cCopy(sWritten);
    TCAMEngraving cAgain;
    FUZZ_EXPECT(cAgain.ReadLines(cCopy, false) == EEngraveRead::Whole);
    FUZZ_EXPECT(cCopy.Position() == cCopy.Size());
    FUZZ_EXPECT(Written(cAgain) == sWritten);

    if (cEngraving.OutputLines() > kFuzzedLines)
        return 0;
    TGLPlot cPlot;
    cEngraving.Preview(cPlot);
    SFuzzOutput sOutput((iOptions & 1));
    cEngraving.ApplyClick(&sOutput.cEngine, &cPlot);
    return 0;
}
