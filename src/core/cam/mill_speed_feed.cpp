/*
 * Recommends a spindle speed and feed rate for a milling cutter from a table of cutting speeds and
 * feeds per tooth, and emits them as settings for the moves that follow. CalcMillFeedAndSpeed does
 * the lookup and the arithmetic. The entity supplies its inputs from its fields and two selection
 * lists, and CalcRecommended applies the override factors. Speed and feed are derived values: they
 * are not stored in the record but worked out afresh before each report and each generation.
 */
#include "cam/mill_speed_feed.h"

#include "cam/settings_check.h"
#include "engine/check_and_output.h"
#include "util/int_range.h"
#include "util/platform.h"
#include "util/record_io.h"

#include <array>
#include <string_view>

namespace {

constexpr std::string_view kHSS = "High speed steel";
constexpr std::string_view kCarbide = "Tungsten carbide";
// These names and the job materials below are what records store and what the table lookup
// compares, so renaming one makes ReadFromStream answer false for records that hold the old name.
constexpr std::array<std::string_view, 2> kToolMaterials = {kHSS, kCarbide};
constexpr std::array<std::string_view, 6> kJobMaterials = {
    "Aluminium", "Free machining steel", "Tool steel", "Cast iron", "Bronze", "Stainless steel"};

struct SCuttingData {
    double dSpeed;        // cutting speed, m/min
    double dFeedPerTooth; // mm
};

// Per tool material, one row per job material in list order, then the row for any other job
// material and the box that names it.
struct SToolMaterialData {
    std::string_view sTool;
    // Sized by kJobMaterials and matched by position. A surplus row does not compile, but a
    // missing one is filled with zeros and would give a speed and feed of 0.
    std::array<SCuttingData, kJobMaterials.size()> aByJob;
    SCuttingData sOtherJob;
    const char* pUnknownJob;
};

constexpr std::array<SToolMaterialData, 2> kCuttingData = {{
    {kHSS,
     {{{150, 0.28}, {21, 0.15}, {18, 0.13}, {15, 0.18}, {20, 0.18}, {15, 0.08}}},
     {15, 0.08},
     "Unknown job material type in CalcMillFeedAndSpeed.  Using safe values"},
    {kCarbide,
     {{{150, 0.25}, {45, 0.20}, {40, 0.18}, {40, 0.20}, {60, 0.15}, {50, 0.13}}},
     {40, 0.13},
     "Unknown job material type.  Using safe values"},
}};
// For an unknown tool material: the lowest speed and the lowest feed per tooth found in the table.
constexpr SCuttingData kSafeData = {15, 0.08};

void ShowInputError(const char* pText) {
    Platform().ShowMessage(EMsgKind::Error, EMsgButtons::Ok, "CalcMillFeedAndSpeed Input Error",
                           pText);
}

// Names must match exactly, case included. An unknown name shows a box and still gives usable
// data, so the caller has no failure to handle.
SCuttingData LookUpCuttingData(const std::string& sTool, const std::string& sJob) {
    for (const SToolMaterialData& sData : kCuttingData) {
        if (sTool != sData.sTool)
            continue;
        for (std::size_t i = 0; i < kJobMaterials.size(); ++i)
            if (sJob == kJobMaterials[i])
                return sData.aByJob[i];
        ShowInputError(sData.pUnknownJob);
        return sData.sOtherJob;
    }
    ShowInputError("Unknown tool material type.  Using safe values");
    return kSafeData;
}

// Rounded down above 500 to hundreds, above 50 to tens.
int Tidied(int iValue) {
    // The two steps join without a jump: 500 to 599 all give 500, and 50 to 59 all give 50.
    // Rounding is downward, so the result never exceeds the calculated value.
    if (iValue > 500)
        return iValue / 100 * 100;
    if (iValue > 50)
        return iValue / 10 * 10;
    return iValue;
}

// Indexed directly by iToolType, so the order has to follow the tool type constants.
constexpr std::array<const char*, 3> kToolTypeNames = {"End mill", "Slot drill",
                                                       "Ball nose slot drill"};

} // namespace

// The tool type does not enter the result. An example with high speed steel in aluminium, 5 mm
// diameter, 3 edges and a limit of 6000: 150 m/min gives 9549 rpm, tidied to 9500 and limited to
// 6000, and the feed is 3 x 0.28 x 6000 = 5040, tidied to 5000.
void CalcMillFeedAndSpeed(int& iFeed, int& iSpeed, int /*iToolType*/, double dDiameter,
                          int iCuttingEdges, const std::string& sToolMaterial,
                          const std::string& sJobMaterial, int iMaxSpeed, bool bShowLimitWarning) {
    constexpr double kPi = 3.141592653589793;
    const SCuttingData sData = LookUpCuttingData(sToolMaterial, sJobMaterial);
    // A diameter of 0 gives an infinite speed, which the limit then takes.
    int iN = Tidied(TruncToInt(sData.dSpeed * 1000 / (kPi * dDiameter)));
    if (iN > iMaxSpeed) {
        if (bShowLimitWarning)
            Platform().ShowMessage(
                EMsgKind::Warning, EMsgButtons::Ok, "CalcMillFeedAndSpeed Warning",
                "Suggested cutting speed (" + std::to_string(iN) +
                    ") has been limited to maximum (" + std::to_string(iMaxSpeed) + ")");
        iN = iMaxSpeed;
    }
    iSpeed = iN;
    // Uses the speed after the limit, so a limited spindle lowers the feed with it and the feed
    // per tooth is kept.
    iFeed = Tidied(TruncToInt(iCuttingEdges * sData.dFeedPerTooth * iN));
}

TCAMMillSpeedFeed::TCAMMillSpeedFeed() {
    // The lists have to be filled before SetDefaults, which selects entries in them by position.
    for (const std::string_view sName : kToolMaterials)
        cToolMaterials.Add(std::string(sName));
    for (const std::string_view sName : kJobMaterials)
        cJobMaterials.Add(std::string(sName));
    SetDefaults();
}

void TCAMMillSpeedFeed::SetDefaults() {
    StreamVersion = 0;
    EntityName = "Unknown";
    dDiameter = 10.0;
    iToolType = kEndMill;
    iCuttingEdges = 3;
    iMaxSpindleSpeed = 6000;
    dFeedFactor = 1.0;
    dSpeedFactor = 1.0;
    // Positions follow the order of the name arrays, so reordering those changes the default
    // materials.
    cToolMaterials.SetCurrent(0);
    cJobMaterials.SetCurrent(1);
}

bool TCAMMillSpeedFeed::WriteToStream(TByteStream& cStream) {
    WriteInt32(cStream, StreamVersion);
    WriteStreamString(cStream, EntityName);
    WriteDouble(cStream, dDiameter);
    WriteInt32(cStream, iToolType);
    WriteInt32(cStream, iCuttingEdges);
    WriteInt32(cStream, iMaxSpindleSpeed);
    WriteDouble(cStream, dFeedFactor);
    WriteDouble(cStream, dSpeedFactor);
    // Materials are stored by name, not by position, so reordering the lists leaves existing
    // records valid.
    WriteStreamString(cStream, cToolMaterials.CurrentText().value_or(""));
    WriteStreamString(cStream, cJobMaterials.CurrentText().value_or(""));
    return true;
}

bool TCAMMillSpeedFeed::ReadFromStream(TByteStream& cStream) {
    std::int32_t iVersion = 0;
    if (!ReadRecordVersion(cStream, {0}, kClass, iVersion))
        return false;
    ReadKeptString(cStream, EntityName);
    ReadDouble(cStream, dDiameter);
    ReadInt32(cStream, iToolType);
    ReadInt32(cStream, iCuttingEdges);
    ReadInt32(cStream, iMaxSpindleSpeed);
    ReadDouble(cStream, dFeedFactor);
    ReadDouble(cStream, dSpeedFactor);
    // A name the record does not hold whole leaves the selection as it was.
    std::string sTool;
    std::string sJob;
    // A name that cannot be read counts as known; only one that is read but not in the list makes
    // the answer false. The two results are kept apart so that the job material is still read when
    // the tool material is unknown.
    const bool bToolKnown = !ReadStreamString(cStream, sTool) || cToolMaterials.Find(sTool);
    const bool bJobKnown = !ReadStreamString(cStream, sJob) || cJobMaterials.Find(sJob);
    SettingsOK = false;
    return bToolKnown && bJobKnown;
}

bool TCAMMillSpeedFeed::CheckSettings(int& iErrorCount, int& iWarningCount, bool bShow) {
    TSettingsCheck cCheck(kClass, iErrorCount, iWarningCount, bShow);
    cCheck.CutterDiameter(dDiameter);
    cCheck.Check(iToolType < kEndMill || iToolType > kBallNoseSlotDrill, "Illegal tool type",
                 ECheckKind::Error, [&] { iToolType = kEndMill; });
    cCheck.Check(iCuttingEdges <= 0, "Number of cutting edges < 1", ECheckKind::Error,
                 [&] { iCuttingEdges = 0; });
    cCheck.Check(iCuttingEdges > 100, "Number of cutting edges > 100", ECheckKind::ShownOnly);
    cCheck.Check(iMaxSpindleSpeed <= 0, "Maximum spindle speed < 1", ECheckKind::Error,
                 [&] { iMaxSpindleSpeed = 1; });
    // Negated so that a factor that is not a number fails too; the same goes for the speed factor.
    cCheck.Check(!(dFeedFactor > 0), "Feed factor <= 0", ECheckKind::Error,
                 [&] { dFeedFactor = 0.001; });
    cCheck.Check(!(dSpeedFactor > 0), "Spindle speed factor <= 0", ECheckKind::Error,
                 [&] { dSpeedFactor = 0.001; });
    SettingsOK = cCheck.Passed();
    return SettingsOK;
}

// Overwrites iFeed and iSpindleSpeed from the current settings. The limit warning is switched off,
// as this runs for every report and every generation.
void TCAMMillSpeedFeed::CalcRecommended() {
    CalcMillFeedAndSpeed(iFeed, iSpindleSpeed, iToolType, dDiameter, iCuttingEdges,
                         cToolMaterials.CurrentText().value_or(""),
                         cJobMaterials.CurrentText().value_or(""), iMaxSpindleSpeed, false);
    // The factors apply to the tidied values and the products are only truncated, not tidied
    // again: 4700 with a factor of 0.5 gives 2350.
    iFeed = TruncToInt(iFeed * dFeedFactor);
    iSpindleSpeed = TruncToInt(iSpindleSpeed * dSpeedFactor);
}

void TCAMMillSpeedFeed::ReportSettings(TByteStream& cStream, const std::string& sName) {
    CalcRecommended();
    // Guards the index into kToolTypeNames, since a type read from a record may be out of range
    // when the report is made without a check; the name is then left empty.
    const bool bKnownType = iToolType >= kEndMill && iToolType <= kBallNoseSlotDrill;
    WriteSettingsReport(
        cStream, kClass, sName,
        {{" Tool type: ", bKnownType ? kToolTypeNames[static_cast<std::size_t>(iToolType)] : ""},
         {" Cutter diameter ", ReportLength(dDiameter)},
         {" Number of cutting edges ", ReportInt(iCuttingEdges)},
         {" Maximum spindle speed ", ReportInt(iMaxSpindleSpeed)},
         {" Feed rate override factor ", ReportLength(dFeedFactor)},
         {" Spindle speed override factor ", ReportLength(dSpeedFactor)},
         {" Tool material: ", cToolMaterials.CurrentText().value_or("")},
         {"Job material: ", cJobMaterials.CurrentText().value_or("")},
         {" Spindle speed ", ReportInt(iSpindleSpeed)},
         {" Feed rate ", ReportInt(iFeed)}});
}

// Writes a word only where the result differs from the engine's current state, each on a line of
// its own, so an entity that changes nothing adds no lines. It reports no errors and answers true
// in every case.
bool TCAMMillSpeedFeed::GenerateCode(TACheckAndOutput& cEngine, int& iLine, int& /*iErrorCount*/) {
    CalcRecommended();
    // Mark Century has no S words: its spindle runs at the speed set on the machine.
    if (cEngine.OutputRules().bSCodes && cEngine.NCState().iSpindleSpeed != iSpindleSpeed) {
        cEngine.NewLine(iLine);
        cEngine.AddSpindleSpeed(iSpindleSpeed, iLine);
        cEngine.EndLine(iLine);
    }
    if (cEngine.NCState().iFeedRate != iFeed) {
        cEngine.NewLine(iLine);
        cEngine.AddFeedRate(iFeed, iLine);
        cEngine.EndLine(iLine);
    }
    return true;
}
