// Milling speed and feed: the recommended spindle speed and feed rate of a cutter from its
// diameter, its number of cutting edges and the tool and job materials, out of a fixed table of
// cutting speeds and feeds per tooth; and the entity that stores those inputs with override
// factors and writes the resulting S and F words.
//
// Record (version 0), after the version and the label: diameter (double), tool type, cutting
// edges, maximum spindle speed (int32), feed factor, speed factor (doubles), tool material, job
// material (counted strings, the selected names of the two lists).
//
// Versions read:
//   0  as written
#pragma once

#include "cam/cam_entity.h"
#include "util/string_list.h"

#include <cstdint>
#include <string>

// Feed in mm/min and speed in rev/min, both rounded down to tidy values (above 500 to
// hundreds, above 50 to tens). The speed is limited to iMaxSpeed, with a warning box when
// bShowLimitWarning; an unknown material shows its input-error box whatever the flag and takes
// the safe values. The tool type does not enter the calculation.
void CalcMillFeedAndSpeed(int& iFeed, int& iSpeed, int iToolType, double dDiameter,
                          int iCuttingEdges, const std::string& sToolMaterial,
                          const std::string& sJobMaterial, int iMaxSpeed, bool bShowLimitWarning);

class TCAMMillSpeedFeed : public TCAMEntity {
public:
    static constexpr const char* kClass = kCAMEntityTypes[2].pClass;

    enum EToolType : std::int32_t { kEndMill = 0, kSlotDrill = 1, kBallNoseSlotDrill = 2 };

    TCAMMillSpeedFeed();

    // ---- Record ----

    bool WriteToStream(TByteStream& cStream) override;
    // Also false, after every field is read, when a stored material name is not in its list;
    // that list keeps its selection.
    bool ReadFromStream(TByteStream& cStream) override;

    // ---- Settings ----

    void SetDefaults();
    // In table order: cutter diameter, tool type, cutting edges (too few, too many: shown
    // only), maximum spindle speed, feed factor, speed factor.
    bool CheckSettings(int& iErrorCount, int& iWarningCount, bool bShow);
    bool SettingsChecked() override { return SettingsOK; }
    void ReportSettings(TByteStream& cStream, const std::string& sName) override;

    // ---- Values from the manager ----

    // The entity takes nothing from the header or the preceding tool.
    void TakeNewDefaults(const SManagerValues&) {}
    void TakeOverrides(const SManagerValues&) {}

    // ---- Generation ----

    // The recommended values without the limit box, the factors applied (truncated), kept in
    // iSpindleSpeed and iFeed.
    void CalcRecommended();
    // The recommended values; an S line where the machine's speed differs and the dialect has
    // S words, an F line where its feed differs. The spindle is not switched on.
    bool GenerateCode(TACheckAndOutput& cEngine, int& iLine, int& iErrorCount) override;

    bool SettingsOK = true;
    std::string EntityName;
    double dDiameter;
    std::int32_t iToolType; // EToolType; a record may hold any value
    std::int32_t iCuttingEdges;
    std::int32_t iMaxSpindleSpeed;
    double dFeedFactor;
    double dSpeedFactor;
    SStringList cToolMaterials; // the names of the table, one selected
    SStringList cJobMaterials;
    // The last recommended values, not stored.
    int iSpindleSpeed = 0;
    int iFeed = 0;
};
