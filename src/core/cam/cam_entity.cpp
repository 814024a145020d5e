/*
 * Holds what the entity classes share: default settings, values taken over from the manager, the
 * version check at the start of a record, and the text report of settings. Both version readers
 * differ only in the test they pass to one common template, which reads the number and shows the
 * box on refusal. The report is written as raw text to the stream, without the length counts used
 * in records.
 */
#include "cam/cam_entity.h"

#include "util/numeric_text.h"
#include "util/platform.h"
#include "util/record_io.h"

#include <algorithm>

// These values repeat the member initializers in the class, so a change has to be made in both
// places for new and reset entities to agree.
void SCAMEntityVC::SetSharedDefaults() {
    dCutterDiameter = 10.0;
    dSideStep = 0.0;
    dStepDown = 1.0;
    dZTraverse = 300.0;
    dMaterialZ = 0.0;
    dFinalZ = 0.0;
    bClimbMilling = true;
    iToolNumber = 0;
    iSpindleSpeed = 4000;
    iDownFeed = 500;
    iAcrossFeed = 1000;
}

// Safe Z is replaced in every case, diameter and tool number only when handed over. The tip angle
// is not applied here.
void TakeManagerTool(const SManagerValues& sValues, double& dZTraverse, double& dDiameter,
                     std::int32_t& iToolNumber) {
    dZTraverse = sValues.dSafeZ;
    if (sValues.dToolDiameter)
        dDiameter = *sValues.dToolDiameter;
    if (sValues.iToolNumber)
        iToolNumber = *sValues.iToolNumber;
}

void SCAMEntityVC::TakeOverrides(const SManagerValues& sValues) {
    TakeManagerTool(sValues, dZTraverse, dCutterDiameter, iToolNumber);
}

namespace {

template <class FAccepted>
bool ReadVersionWhere(TByteStream& cStream, std::string_view sClass, std::int32_t& iVersion,
                      FAccepted fnAccepted) {
    std::int32_t iRead = 0;
    // The test runs only after a successful read. Otherwise the initial 0 of a short record could
    // pass as a version, since "up to iHighest" would accept it.
    if (ReadInt32(cStream, iRead) && fnAccepted(iRead)) {
        iVersion = iRead;
        return true;
    }
    Platform().ShowMessage(EMsgKind::Error, EMsgButtons::Ok, "Stream Read Error",
                           "Incompatible versions in " + std::string(sClass));
    return false;
}

} // namespace

bool ReadRecordVersion(TByteStream& cStream, std::initializer_list<std::int32_t> cAccepted,
                       std::string_view sClass, std::int32_t& iVersion) {
    return ReadVersionWhere(cStream, sClass, iVersion, [&](std::int32_t iRead) {
        return std::find(cAccepted.begin(), cAccepted.end(), iRead) != cAccepted.end();
    });
}

// With 3 as the highest, versions 1 to 3 pass and 4 is refused, so a record newer than the class
// knows is not misread field by field.
bool ReadRecordVersionUpTo(TByteStream& cStream, std::int32_t iHighest, std::string_view sClass,
                           std::int32_t& iVersion) {
    return ReadVersionWhere(cStream, sClass, iVersion,
                            [&](std::int32_t iRead) { return iRead <= iHighest; });
}

bool ReadKeptString(TByteStream& cStream, std::string& sText) {
    // Reading into a local first protects sText, whatever a failed read leaves behind.
    std::string sRead;
    if (!ReadStreamString(cStream, sRead))
        return false;
    sText = std::move(sRead);
    return true;
}

namespace {

// Writes just the characters, with no count and no terminator.
void WriteText(TByteStream& cStream, std::string_view sText) {
    cStream.WriteBuffer(sText.data(), static_cast<std::int64_t>(sText.size()));
}

} // namespace

std::string ReportInt(int iValue) {
    return std::to_string(iValue);
}

std::string ReportLength(double dValue) {
    return PadFloat(dValue, 0, false, EFloatFormat::Fixed, 10, 3);
}

// For class TCAMPocket and the name Slot the heading reads "TCAMPocket SETTINGS FOR: Slot".
void WriteSettingsReport(TByteStream& cStream, std::string_view sClass, const std::string& sName,
                         std::initializer_list<SSettingLine> cLines) {
    WriteText(cStream, "\r\n");
    WriteText(cStream, sClass);
    WriteText(cStream, " SETTINGS");
    if (!sName.empty()) {
        WriteText(cStream, " FOR: ");
        WriteText(cStream, sName);
    }
    WriteText(cStream, "\r\n");
    // Nothing is put between label and value, so a label has to bring its own colon or spacing.
    for (const SSettingLine& sLine : cLines) {
        WriteText(cStream, sLine.sLabel);
        WriteText(cStream, sLine.sValue);
        WriteText(cStream, "\r\n");
    }
    WriteText(cStream, "\r\n");
}
