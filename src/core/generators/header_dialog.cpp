/*
 * Keeps one set of header settings and moves it between three forms: control texts, the stored
 * record and the engine's program header. Apply parses the texts into a copy and takes it over
 * only when the five floating point boxes have converted, then emits the header and writes the
 * record wherever an engine or stream is set. Both are borrowed pointers, so they must outlive the
 * call.
 */
#include "generators/header_dialog.h"

#include "util/byte_stream.h"
#include "util/numeric_text.h"
#include "util/platform.h"

namespace {

std::string GeneralText(double dValue) {
    return PadFloat(dValue, 0, false, EFloatFormat::General, 15, 0);
}

int IntegerOr(const std::string& sText, int iDefault) {
    int iValue = iDefault;
    return TryTextToInt(sText, iValue) ? iValue : iDefault;
}

} // namespace

// The initialiser is positional, so its order must match the members of SHeaderTexts; most are
// strings, and two swapped entries would still compile.
SHeaderTexts THeaderDialog::TextsToShow() const {
    return {std::to_string(sSetUp.iProgramNumber),
            sSetUp.sDescription,
            std::to_string(sSetUp.iTool),
            std::to_string(sSetUp.iSpindleSpeed),
            std::to_string(sSetUp.iFeedRate),
            sSetUp.iPlane,
            GeneralText(sSetUp.dSafeZ),
            GeneralText(sSetUp.dX),
            GeneralText(sSetUp.dY),
            GeneralText(sSetUp.dZ),
            GeneralText(sSetUp.dB)};
}

// Fields read before a short record ends have already replaced the settings, even though the
// answer is false.
bool THeaderDialog::LoadFromRecord(TByteStream& cRecord) {
    cRecord.Seek(0);
    return ReadHeaderRecord(cRecord, sSetUp);
}

bool THeaderDialog::Apply(const SHeaderTexts& sTexts) {
    const SetUpStruct sDefaults;
    SetUpStruct sTaken = sSetUp;
    // The fallback is a fresh SetUpStruct, not the current settings: a feed rate text of "abc"
    // gives 300 even if 500 was applied before.
    sTaken.iProgramNumber = IntegerOr(sTexts.sProgramNumber, sDefaults.iProgramNumber);
    sTaken.sDescription = sTexts.sDescription;
    sTaken.iTool = IntegerOr(sTexts.sTool, sDefaults.iTool);
    sTaken.iSpindleSpeed = IntegerOr(sTexts.sSpindleSpeed, sDefaults.iSpindleSpeed);
    sTaken.iFeedRate = IntegerOr(sTexts.sFeedRate, sDefaults.iFeedRate);
    sTaken.iPlane = sTexts.iPlane;
    struct SNumberBox {
        const char* pLabel;
        const std::string& sText;
        double& dValue;
    };
    // Each entry refers to a field of sTaken, so the loop below converts straight into the copy,
    // and a refusal at any box leaves sSetUp untouched.
    const SNumberBox aNumbers[] = {
        {"Safe traverse Z", sTexts.sSafeZ, sTaken.dSafeZ},
        {"Starting point X", sTexts.sX, sTaken.dX},
        {"Starting point Y", sTexts.sY, sTaken.dY},
        {"Starting point Z", sTexts.sZ, sTaken.dZ},
        {"Starting point B", sTexts.sB, sTaken.dB},
    };
    for (const SNumberBox& sBox : aNumbers) {
        if (!TryTextToDouble(sBox.sText, sBox.dValue)) {
            ShowErrorBox(std::string(sBox.pLabel) + ": '" + sBox.sText +
                         "' is not a valid floating point value");
            return false;
        }
    }
    sSetUp = sTaken;
    if (pEngine) {
        int iLine = 0;
        GenerateHeader(iLine, iErrorCount);
    }
    if (pRecord)
        WriteHeaderRecord(*pRecord, sSetUp);
    bApplied = true;
    return true;
}

bool THeaderDialog::GenerateHeader(int& iLine, int& iErrors) const {
    return pEngine && ::GenerateHeader(*pEngine, sSetUp, iLine, iErrors);
}

double THeaderDialog::SafeZ(const std::string& sSafeZText) const {
    double dSafeZ = sSetUp.dSafeZ;
    TryTextToDouble(sSafeZText, dSafeZ);
    return dSafeZ;
}

int THeaderDialog::ToolNumber(const std::string& sToolText) {
    return IntegerOr(sToolText, 0);
}
