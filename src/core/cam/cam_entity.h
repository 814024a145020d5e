// The entity model: the two families of entity classes with their virtual operations, the
// element of the entity list, the table of entity types, and what every entity record shares.
//
// Record framing: the version (int32) first, the descriptive label (counted string) second,
// then the class's own fields back to back: doubles, int32, one-byte flags, lists. A record
// carries no type tag and no length. A reader decides on the version before it touches a field;
// a record shorter than its fields leaves the fields not reached as they were.
#pragma once

#include "util/byte_stream.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

class TACheckAndOutput;
class TGLPlot;

// ---- Entity types ----

struct SCAMEntityType {
    const char* pLabel;  // in the entity list and the list file
    const char* pClass;  // the entity class, empty for none
    const char* pDialog; // the dialog that edits it, empty for none
};

// The position in the table is the entity's type code.
inline constexpr std::array<SCAMEntityType, 13> kCAMEntityTypes = {{
    {"Header", "SetUpStruct", "TGenHeaderFrm"},
    {"Footer", "", ""},
    {"Milling spindle speed and feed", "TCAMMillSpeedFeed", "TSetSpeedFeedFrm"},
    {"Tool change", "TCAMToolChange", "TToolChangeFrm"},
    {"HPGL import", "", "THPGLImportFrm"},
    {"Engraving", "TCAMEngraving", "TEngraveFrm"},
    {"Pocket", "TCAMPocket", "TPocketFrm"},
    {"Drilled hole array", "TCAMHoleDrilled", "THoleListFrm"},
    {"Drilled holes on PCD", "TCAMHoleDrilledPCD", "THolesOnPCDFrm"},
    {"Milled hole outline", "TCAMHoleMilled", "TMilledHoleFrm"},
    {"Disk segment shaped pocket", "", ""},
    {"Cut along spline", "SCAMSplineCut", "TNCSplineCutFrm"},
    {"Manually entered code", "SCAMManualCode", "TNCManualCodeFrm"},
}};

inline constexpr int kTypeToolChange = 3;
inline constexpr int kTypeUnknown = -1;

// ---- Values handed over by the entity manager ----

// Before each operation of an entity dialog the manager hands over the header's safe Z and,
// for the classes that take the preceding tool, that tool's data, which then replace the
// entity's own (the dialog shows them in disabled boxes).
struct SManagerValues {
    double dSafeZ = 300.0;
    std::optional<double> dToolDiameter;
    std::optional<double> dTipAngle;
    std::optional<int> iToolNumber;
    // The entity list file's folder, empty while the list is "Untitled": a file an entity
    // names is looked for there when it is not where the entity says.
    std::string sListFolder;
};

// The header's safe Z and, where handed over, the preceding tool's diameter and number, in place
// of an entity's own.
void TakeManagerTool(const SManagerValues& sValues, double& dZTraverse, double& dDiameter,
                     std::int32_t& iToolNumber);

// ---- The older family ----

class TCAMEntity {
public:
    virtual ~TCAMEntity() = default;

    // Writes the record at the stream's position; always true.
    virtual bool WriteToStream(TByteStream& cStream) = 0;
    // A refused version shows its box and answers false with every field as it was; otherwise
    // the fields are read, SettingsOK is cleared and the answer is true.
    virtual bool ReadFromStream(TByteStream& cStream) = 0;
    // Emits the entity's code through the engine; iLine is the running line counter.
    virtual bool GenerateCode(TACheckAndOutput& cEngine, int& iLine, int& iErrorCount) = 0;
    virtual bool SettingsChecked() = 0;
    // The text report of the settings; classes without one write nothing.
    virtual void ReportSettings(TByteStream& cStream, const std::string& sName) = 0;

    std::int32_t StreamVersion = 0;
};

// ---- The newer family ----

// The settings every milling entity of this family needs, with the defaults both classes'
// SetDefaults give. Lengths mm, feeds mm/min, speeds rev/min.
class SCAMEntityVC {
public:
    virtual ~SCAMEntityVC() = default;

    virtual void SetDefaults() = 0;
    virtual bool CheckSettings(int& iErrorCount, int& iWarningCount, bool bShow) = 0;
    virtual bool ReadFromStream(TByteStream& cStream) = 0;
    virtual bool WriteToStream(TByteStream& cStream) = 0;
    // pPlot is the plot window while a dialog previews the entity, else null.
    virtual bool GenerateCode(TACheckAndOutput& cEngine, int& iLine, int& iErrorCount,
                              TGLPlot* pPlot) = 0;

    // The header's safe Z and the preceding tool's diameter and number replace the entity's.
    void TakeOverrides(const SManagerValues& sValues);
    void TakeNewDefaults(const SManagerValues& sValues) { TakeOverrides(sValues); }

    std::int32_t StreamVersion = 0;
    bool SettingsOK = true;
    std::string EntityName;
    double dCutterDiameter = 10.0;
    double dSideStep = 0.0; // material left for a later cut
    double dStepDown = 1.0;
    double dZTraverse = 300.0;
    double dMaterialZ = 0.0;
    double dFinalZ = 0.0;
    bool bClimbMilling = true;
    std::int32_t iToolNumber = 0;
    std::int32_t iSpindleSpeed = 4000;
    std::int32_t iDownFeed = 500;
    std::int32_t iAcrossFeed = 1000;

protected:
    // The shared settings back to the defaults above; version and label stay.
    void SetSharedDefaults();
};

// ---- The entity list's element ----

// The manager keeps an entity only as the bytes its class wrote; it never reads them.
struct SCAMEntity {
    std::string EntityName = "Unknown";
    std::int32_t TypeCode = 0; // kTypeUnknown for a stored label that names no type
    TMemoryStream RecordBytes;
    std::string sStoredLabel; // that label, written back unchanged
};

// ---- Record helpers ----

// Reads the version into iVersion when it is one of cAccepted; otherwise (a short record
// included) shows "Incompatible versions in <class>" titled "Stream Read Error" and answers
// false with iVersion untouched.
bool ReadRecordVersion(TByteStream& cStream, std::initializer_list<std::int32_t> cAccepted,
                       std::string_view sClass, std::int32_t& iVersion);
// As ReadRecordVersion, accepting every version not above iHighest.
bool ReadRecordVersionUpTo(TByteStream& cStream, std::int32_t iHighest, std::string_view sClass,
                           std::int32_t& iVersion);
// A counted string that replaces sText only when it arrived whole, so that a short record keeps
// the text it found.
bool ReadKeptString(TByteStream& cStream, std::string& sText);

// ---- Settings report ----

struct SSettingLine {
    std::string_view sLabel;
    std::string sValue;
};
// Values as the report writes them: integers in plain decimal, lengths fixed with 3 decimals.
std::string ReportInt(int iValue);
std::string ReportLength(double dValue);
// A blank line, "<class> SETTINGS", " FOR: <name>" when the name is not empty, one line per
// setting (label then value), a closing blank line; every line ends with CR LF.
void WriteSettingsReport(TByteStream& cStream, std::string_view sClass, const std::string& sName,
                         std::initializer_list<SSettingLine> cLines);
