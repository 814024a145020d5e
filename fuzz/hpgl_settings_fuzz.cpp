// The HPGL import settings reader (.nch files and HPGL import records) on arbitrary bytes: no
// read may pass the end or trust a length the bytes cannot hold, no more than 16 cuts arrive,
// and what is read whole comes back the same through the writer. The window-free dialog reads
// the same bytes, as the entity manager hands them over.
#include "fuzz_support.h"

#include "generators/hpgl_import_dialog.h"
#include "generators/hpgl_settings.h"
#include "util/byte_stream.h"

#include <algorithm>
#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t iSize) {
    InstallSilentPlatform();
    TFuzzInput cInput(pData, iSize);
    TMemoryStream cFile(cInput.Rest());
    SHPGLSettings sSettings;
    const SHPGLSettingsRead sRead = ReadHPGLSettings(cFile, sSettings);
    FUZZ_EXPECT(cFile.Position() <= cFile.Size());
    FUZZ_EXPECT(sSettings.cCuts.size() <= static_cast<std::size_t>(kMostHPGLCuts));
    if (sRead.eResult == EHPGLSettingsRead::Whole) {
        TMemoryStream cCopy;
        WriteHPGLSettings(cCopy, sSettings);
        cCopy.Seek(0);
        SHPGLSettings sAgain;
        FUZZ_EXPECT(ReadHPGLSettings(cCopy, sAgain).eResult == EHPGLSettingsRead::Whole);
        // The rotation goes through radians, so only it may differ, in its last bits.
        const double dRotation = sAgain.dRotation;
        FUZZ_EXPECT(std::fabs(dRotation - sSettings.dRotation) <=
                    1e-9 * std::max(1.0, std::fabs(sSettings.dRotation)));
        // Compared as bytes: a cut's Z may be NaN.
        sAgain.dRotation = sSettings.dRotation;
        TMemoryStream cAgain;
        WriteHPGLSettings(cAgain, sAgain);
        FUZZ_EXPECT(cAgain.Text() == cCopy.Text());
    }
    THeadlessHPGLImport cDialog;
    cFile.Seek(0);
    FUZZ_EXPECT(cDialog.LoadFromRecord(cFile) == (sRead.eResult == EHPGLSettingsRead::Whole));
    return 0;
}
