// Drilled holes: an array of holes repeated from a list of first holes, and equally spaced
// holes on a pitch circle, each drilled by pecking with plain rapid and feed moves (no canned
// cycle, which the engine does not produce). Both share the drill, the pecking and the report;
// they differ in where the holes lie and in the record.
//
// Pecking one hole between the top of the material and the bottom (whichever of Z1 and Z2 is
// higher is the top), p the step down: the first peck goes to top - p, each further one p
// deeper, the last one to the bottom (a peck that would stop less than 11 micrometres above it
// goes to the bottom instead, so no hole is left short). Each peck starts with a rapid down to 2 mm
// above the depth the one before reached (above the top on the first), feeds down to its depth
// and, unless it reached the bottom, retracts by rapid to the drill radius above the top. After
// the hole the drill goes up to the Z traverse, the only height at which it moves sideways.
//
// TCAMHoleDrilled record (version 1), after the version and the label: first-hole count
// (int32), that many X, Y pairs (doubles, interleaved), Z1, Z2, column spacing, row spacing
// (doubles), columns, rows (int32), then the drill fields below.
// Versions read: 1 as written; any version below 1 has no count, exactly one first hole
// follows.
//
// TCAMHoleDrilledPCD record (version 0), after the version and the label: centre X, centre Y,
// Z1, Z2, pitch circle diameter, start angle (doubles), number of holes (int32), then the
// drill fields below.
// Versions read: 0 as written.
//
// The drill fields of both: step down, drill diameter, tip angle, Z traverse (doubles), tool
// number, spindle speed, down feed (int32). The array stores the drill's included tip angle,
// the PCD entity half of it.
#pragma once

#include "cam/cam_entity.h"
#include "plot/geometry.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TACheckAndOutput;
class TSequSource;
class TSettingsCheck;
struct SPecks;

// ---- Hole list import ----

// The first holes of a text file as a CAD program writes them: the first line is a heading
// and skipped; in each further line the text between the second and the third comma is X and
// the rest Y; a line with fewer than three commas is passed over. A line whose X or Y is not
// a number ends the import with a box naming its number and text; the points before it are
// kept. So are the first kMostImported when a file holds more.
std::vector<SPoint2> ReadHoleList(TSequSource& cSource);
// The points of the named file; false, after a box, when it cannot be opened or is larger than
// kLargestHoleList (no list of holes is, and a line is read whole).
inline constexpr std::int64_t kLargestHoleList = 64 * 1024 * 1024;
bool ImportHoleList(const std::string& sPath, std::vector<SPoint2>& cPoints);

// ---- What both kinds share ----

class TCAMDrilledHoles : public TCAMEntity {
public:
    // A job that would write more lines than this is refused: no controller takes it.
    static constexpr std::int64_t kMostLines = 1000000;
    // Every hole takes four lines at least, so no more first holes than this can be drilled.
    static constexpr std::int64_t kMostImported = kMostLines / 4;

    // ---- Settings ----

    bool SettingsChecked() override { return SettingsOK; }
    // " Tool slot no ", " Drill diameter ", " Stepdown ", " Spindle speed ", " Down feed rate ".
    void ReportSettings(TByteStream& cStream, const std::string& sName) override;

    // ---- Generation ----

    // When the engine plots, each hole is drawn as the drill would leave it. The machine is
    // brought to absolute coordinates, the tool, the spindle speed and the spindle on (each
    // only where it differs, the tool and speed where the dialect has the words); then every
    // hole is pecked in turn. A job the check refuses for its size writes nothing and says why.
    bool GenerateCode(TACheckAndOutput& cEngine, int& iLine, int& iErrorCount) override;
    // The lines the job writes at most; kMostLines + 1 for any number beyond it.
    std::int64_t OutputLines() const;

    // The holes in drilling order, in millimetres.
    virtual std::int64_t HoleCount() const = 0;
    virtual SPoint2 HoleAt(std::int64_t iHole) const = 0;

    bool SettingsOK = true;
    std::string EntityName;
    double dZ1 = 0;
    double dZ2 = 0;
    double dStepDown = 0;
    double dDrillDiameter = 0;
    double dTipAngle = 0;
    double dZTraverse = 0;
    std::int32_t iToolNumber = 0;
    std::int32_t iSpindleSpeed = 0;
    std::int32_t iDownFeed = 0;

protected:
    explicit TCAMDrilledHoles(const char* pClassName) : pClass(pClassName) {}

    void WriteDrillFields(TByteStream& cStream) const;
    void ReadDrillFields(TByteStream& cStream);
    // The rows both classes check first, in table order: drill diameter, tip angle, depth,
    // step down, tool number, spindle speed, down feed.
    void CheckDrill(TSettingsCheck& cCheck);
    // The rows both check last, once the others pass: a Z traverse below the top of the
    // material (every sideways move is made there), then the job's refusal.
    void CheckJob(TSettingsCheck& cCheck) const;
    // Whether every hole and length lies within 100000 mm, so that no sum the path takes
    // leaves the engine's range.
    virtual bool HolesWithinReach() const = 0;
    // The angle between the cutting edges, for the drawing.
    virtual double IncludedTipAngle() const = 0;

private:
    std::optional<std::string_view> JobRefusal() const;
    bool LengthsWithinReach() const;
    SPecks Pecks() const;
    std::int64_t PecksPerHole() const;
    void DrawHole(TACheckAndOutput& cEngine, const SPoint2& sHole) const;
    void DrillHole(TACheckAndOutput& cEngine, int iX, int iY, int& iLine, int& iErrorCount) const;

    const char* pClass;
};

// ---- The hole array ----

class TCAMHoleDrilled : public TCAMDrilledHoles {
public:
    static constexpr int kTypeCode = 7; // in kCAMEntityTypes
    static constexpr const char* kClass = kCAMEntityTypes[kTypeCode].pClass;

    TCAMHoleDrilled();

    // ---- Record ----

    bool WriteToStream(TByteStream& cStream) override;
    // A first-hole count the record cannot hold ends the record there: the first holes and the
    // fields after them keep their values.
    bool ReadFromStream(TByteStream& cStream) override;

    // ---- Settings ----

    void SetDefaults();
    // The shared rows, then the Z traverse and the job's size.
    bool CheckSettings(int& iErrorCount, int& iWarningCount, bool bShow);

    // ---- Values from the manager ----

    // The drill (diameter, tip angle, tool number) and the Z traverse are the manager's: the
    // preceding tool change's and the header's; before any were handed over 0, 120 degrees,
    // tool 0 and 300.
    void TakeNewDefaults(const SManagerValues& sValues) { TakeOverrides(sValues); }
    void TakeOverrides(const SManagerValues& sValues);

    // ---- Holes ----

    // Rows outer, columns inner, and in each place every first hole in list order.
    std::int64_t HoleCount() const override;
    SPoint2 HoleAt(std::int64_t iHole) const override;
    // As many as the shorter list holds.
    int FirstHoleCount() const {
        return static_cast<int>(std::min(cFirstX.size(), cFirstY.size()));
    }
    // max(1, iCount) first holes, the ones beyond those held at (0, 0).
    void SetFirstHoleCount(int iCount);

    std::vector<double> cFirstX; // never empty
    std::vector<double> cFirstY; // as long as cFirstX
    double dColumnSpacing = 0;
    double dRowSpacing = 0;
    std::int32_t iColumns = 1;
    std::int32_t iRows = 1;

protected:
    bool HolesWithinReach() const override;
    double IncludedTipAngle() const override { return dTipAngle; }
};

// ---- Holes on a pitch circle ----

class TCAMHoleDrilledPCD : public TCAMDrilledHoles {
public:
    static constexpr int kTypeCode = 8; // in kCAMEntityTypes
    static constexpr const char* kClass = kCAMEntityTypes[kTypeCode].pClass;

    TCAMHoleDrilledPCD();

    // ---- Record ----

    bool WriteToStream(TByteStream& cStream) override;
    bool ReadFromStream(TByteStream& cStream) override;

    // ---- Settings ----

    void SetDefaults();
    // The shared rows, the pitch circle diameter and the number of holes, then the Z traverse
    // and the job's size.
    bool CheckSettings(int& iErrorCount, int& iWarningCount, bool bShow);

    // ---- Values from the manager ----

    // The entity carries its own drill and heights.
    void TakeNewDefaults(const SManagerValues&) {}
    void TakeOverrides(const SManagerValues&) {}

    // ---- Holes ----

    // Hole i (from 1) lies i pitches counter-clockwise from the start angle, so the last one
    // lies at the start angle itself.
    std::int64_t HoleCount() const override;
    SPoint2 HoleAt(std::int64_t iHole) const override;

    double dXC = 0;
    double dYC = 0;
    double dPCD = 0;
    double dStartAngle = 0;
    std::int32_t iNumberOfHoles = 1;

protected:
    bool HolesWithinReach() const override;
    double IncludedTipAngle() const override { return 2 * dTipAngle; }
};
