// The milled hole: a round or rectangular hole cut with an end mill along its outline, the
// cutter centre one cutter radius inside it, level by level from the top of the material to the
// bottom. With a side step the outline is first roughed that much further inside on every
// level, then finished in one pass at full depth. The cutter diameter, tool number and Z
// traverse come from the preceding tool change and header.
//
// Record (version 1), after the version and the label: X1, Y1, X2, Y2, Z1, Z2, hole diameter
// (doubles), round (flag), side step, step down (doubles), climb milling (flag), cutter diameter,
// Z traverse (doubles), tool number, spindle speed, down feed, across feed (int32). A round hole
// has its centre at X1, Y1; a rectangular one its corners at X1, Y1 and X2, Y2, either first.
//
// Versions read:
//   1  as written
//   0  without the step down, which is set to 1.0
#pragma once

#include "cam/cam_entity.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class TCAMHoleMilled : public TCAMEntity {
public:
    static constexpr int kTypeCode = 9; // in kCAMEntityTypes
    static constexpr const char* kClass = kCAMEntityTypes[kTypeCode].pClass;
    // More output lines than this are refused rather than written: a step down far smaller
    // than the depth would make a program no controller takes.
    static constexpr std::int64_t kMostLines = 1000000;

    TCAMHoleMilled();

    // ---- Record ----

    bool WriteToStream(TByteStream& cStream) override;
    bool ReadFromStream(TByteStream& cStream) override;

    // ---- Settings ----

    void SetDefaults();
    // In table order: cutter diameter, the hole against the cutter and side step (corrected to
    // fit it exactly), depth, step down, side step, tool number, spindle speed, down and across
    // feed; then values beyond the engine's reach and a hole of too many lines.
    bool CheckSettings(int& iErrorCount, int& iWarningCount, bool bShow);
    bool SettingsChecked() override { return SettingsOK; }
    // The milled hole has no report.
    void ReportSettings(TByteStream&, const std::string&) override {}

    // ---- Values from the manager ----

    // The header's safe Z and the preceding tool replace the hole's own.
    void TakeOverrides(const SManagerValues& sValues) {
        TakeManagerTool(sValues, dZTraverse, dCutterDiameter, iToolNumber);
    }
    void TakeNewDefaults(const SManagerValues& sValues) { TakeOverrides(sValues); }

    // ---- Generation ----

    // The machine set to absolute positions, the tool and the spindle turning clockwise at the
    // speed, and raised to the Z traverse; then each pass level by level: a plunge or step down
    // at the start point and the outline from there, counter-clockwise when climbing; out of the
    // hole at the across feed and up to the Z traverse. A round outline of no radius is the
    // plunge alone. A dialect that reads arc offsets as magnitudes within a quadrant gets each
    // circle in quarters. A hole the check refuses for its size writes nothing and reports why.
    bool GenerateCode(TACheckAndOutput& cEngine, int& iLine, int& iErrorCount) override;
    // The output lines the hole needs at most, or none when its values are beyond the
    // engine's reach.
    std::optional<std::int64_t> OutputLinesBound() const;

    bool SettingsOK = true;
    std::string EntityName;
    double dX1, dY1;
    double dX2, dY2;
    double dZ1, dZ2;
    double dHoleDiameter;
    bool bRound;
    double dSideStep; // material the roughing pass leaves
    double dStepDown;
    bool bClimbMilling;
    double dCutterDiameter;
    double dZTraverse;
    std::int32_t iToolNumber;
    std::int32_t iSpindleSpeed;
    std::int32_t iDownFeed;
    std::int32_t iAcrossFeed;

private:
    struct SPass;
    int Passes() const;
    SPass PassOutline(int iInsets) const;
    std::optional<std::string_view> SizeRefusal() const;
};
