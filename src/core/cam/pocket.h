// The rectangular pocket: a rectangle with rounded corners between two opposite corner points,
// cleared in depth levels. On each level concentric rings are cut from the centre outward, one
// step over apart; at the final depth a finishing ring takes off the last cut step over. The
// plunges are vertical; the ramp-down angle is checked but does not shape the path.
//
// Record (version 0), after the version and the label: X1, Y1, Z1, X2, Y2, Z2, corner radius,
// step down, step over, ramp-down angle, last cut step over (doubles), climb milling (flag),
// cutter diameter, Z traverse (doubles), tool number, spindle speed, down feed, across feed
// (int32). Which corner comes first does not matter.
//
// Versions read:
//   0  as written
#pragma once

#include "cam/cam_entity.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class TACheckAndOutput;

// What CutRectPocketSide needs beside the side itself; lengths in micrometres.
struct SPocketSideCut {
    int iZ;            // the level
    int iPlungeStartZ; // where the plunge at the level's start leaves the rapid
    int iZTraverse;
    int iB; // passed through to every move
    int iCutterRadius;
    bool bClimb;
    int iRingStep; // the step out to this ring
    int iAcrossFeed;
    int iDownFeed;
    int iSlowFeed;     // for corner approaches and the link to a ring
    bool& bLevelStart; // the level's first side: rapid in and plunge; cleared here
    bool& bRingStart;  // the ring's first side: a feed link to its start; cleared here
};

// One side of a ring from corner point (x1, y1) to (x2, y2), with the corner that follows it,
// the cutter centre kept iCutterRadius inside (to the left when climbing). A side shorter than
// 10 micrometres is left out.
void CutRectPocketSide(int iX1, int iY1, int iX2, int iY2, int iCornerRadius,
                       const SPocketSideCut& sCut, TACheckAndOutput& cEngine, int& iLine,
                       int& iErrorCount);

class TCAMPocket : public TCAMEntity {
public:
    static constexpr const char* kClass = kCAMEntityTypes[6].pClass;
    // More output lines than this are refused rather than written.
    static constexpr std::int64_t kMaxOutputLines = 1000000;

    TCAMPocket();

    // ---- Record ----

    bool WriteToStream(TByteStream& cStream) override;
    bool ReadFromStream(TByteStream& cStream) override;

    // ---- Settings ----

    void SetDefaults();
    // In table order: cutter diameter, length, width, depth, depth against the cutter, corner
    // radius against cutter, length and width, its sign, step down, step over, ramp-down
    // angle, tool number, spindle speed, down and across feed; then the rows that keep a bad
    // record from cutting outside the pocket or writing without end: a negative last cut step
    // over, values beyond the engine's reach and a pocket of too many lines.
    bool CheckSettings(int& iErrorCount, int& iWarningCount, bool bShow);
    bool SettingsChecked() override { return SettingsOK; }
    void ReportSettings(TByteStream& cStream, const std::string& sName) override;

    // ---- Values from the manager ----

    // The pocket carries its own tool data.
    void TakeNewDefaults(const SManagerValues&) {}
    void TakeOverrides(const SManagerValues&) {}

    // ---- Generation ----

    // The outline drawn into the plot when the engine plots; the machine brought to absolute
    // coordinates, the tool (0 keeps the loaded one), the spindle speed, the spindle on and the
    // XY plane; then each level's rings from the centre out, the finishing ring at the final
    // depth, and a retract to the Z traverse after each level. A pocket the check refuses for
    // its size writes nothing and reports why.
    bool GenerateCode(TACheckAndOutput& cEngine, int& iLine, int& iErrorCount) override;
    // The output lines the pocket needs at most, or none when its values are beyond the
    // engine's reach.
    std::optional<std::int64_t> OutputLinesBound() const;

    bool SettingsOK = true;
    std::string EntityName;
    double dX1, dY1, dZ1;
    double dX2, dY2, dZ2;
    double dCornerRadius;
    double dStepDown;
    double dStepOver;
    double dRampDownAngle;
    double dLastCutStepOver;
    bool bClimbMilling;
    double dCutterDiameter;
    double dZTraverse;
    std::int32_t iToolNumber;
    std::int32_t iSpindleSpeed;
    std::int32_t iDownFeed;
    std::int32_t iAcrossFeed;

private:
    struct SGeometry;
    SGeometry Geometry() const;
    void DrawOutline(TACheckAndOutput& cEngine) const;
    std::optional<std::string_view> SizeRefusal() const;
};
