/*
 * Turns drilled-hole entities into pecking moves, and reads, writes and checks their settings.
 * CheckSettings runs the shared drill rows, then any rows of the kind's own, and last CheckJob,
 * whose size refusal GenerateCode asks for again before it writes anything. GenerateCode then sets
 * the machine up and takes hole by hole from HoleCount and HoleAt, drawing in millimetres and
 * drilling in whole micrometres. The line estimate and the drilling walk the same SPecks, so a
 * change to the stepping reaches both. Imported hole lists are handed back as plain points for the
 * caller to store.
 */
#include "cam/drilled_holes.h"

#include "cam/cutting_setup.h"
#include "cam/micrometres.h"
#include "cam/settings_check.h"
#include "engine/check_and_output.h"
#include "plot/gl_plot.h"
#include "util/line_source.h"
#include "util/numeric_text.h"
#include "util/platform.h"
#include "util/record_io.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int kApproachGap = 2000; // µm above the depth reached where a peck's feed starts
// A peck that would stop closer than this above the bottom goes to the bottom.
constexpr std::int64_t kDepthTolerance = 11;
// Lines of the machine's set-up at most: absolute coordinates, the tool or a retract, the
// spindle speed, the spindle on.
constexpr std::int64_t kSetUpLines = 4;
// Every hole and length lies within this, so that the sums the path takes stay far inside the
// int range of micrometres.
constexpr double kFarthestMm = 100000;

constexpr const char* kStepDownText = "Stepdown<0.001 not allowed";
constexpr const char* kBeyondReachText = "values beyond 100000 mm not allowed";
constexpr const char* kTooManyLinesText = "more than 1000000 output lines required";

// A NaN fails the comparison and an infinity exceeds the limit, so both count as out of reach.
bool WithinReach(double dMm) {
    return std::fabs(dMm) <= kFarthestMm;
}

// Cutting both factors to 1000001 before multiplying keeps the product near 10^12, far from
// overflowing 64 bits. A result up to 1000000 is exact, and 1000001 stands for anything larger.
// The factors must not be negative.
std::int64_t CappedProduct(std::int64_t iA, std::int64_t iB) {
    constexpr std::int64_t iCap = TCAMDrilledHoles::kMostLines + 1;
    return std::min(std::min(iA, iCap) * std::min(iB, iCap), iCap);
}

// A line as a box can show it: control characters as '?', at most 40 characters.
std::string Shown(const std::string& sLine) {
    std::string sShown = sLine.substr(0, 40);
    // The cast matters where char is signed: bytes from 0x80 up would be negative there and would
    // all turn into '?'.
    for (char& c : sShown)
        if (static_cast<unsigned char>(c) < ' ' || c == 0x7F)
            c = '?';
    return sShown;
}

// The text between iFrom and iTo without the blanks around it, as a number.
bool FieldNumber(const std::string& sLine, std::size_t iFrom, std::size_t iTo, double& dValue) {
    return TryTextToDouble(sLine.substr(iFrom, iTo - iFrom), dValue);
}

} // namespace

// The pecks' depths, in micrometres: the first one step below the top, each further one a step
// deeper, the last one at the bottom; a step of at least 1 ends.
struct SPecks {
    std::int64_t iTop;
    std::int64_t iBottom;
    std::int64_t iStep;

    // With the bottom at -5000, a depth of -4990 is 10 above it and becomes -5000, while -4989 is
    // 11 above it and stays, leaving one more short peck. The loops over the pecks end because the
    // bottom is reached exactly, never passed.
    std::int64_t Snapped(std::int64_t iDepth) const {
        return iDepth - iBottom < kDepthTolerance ? iBottom : iDepth;
    }
    std::int64_t First() const { return Snapped(std::max(iBottom, iTop - iStep)); }
    std::int64_t After(std::int64_t iDepth) const {
        return Snapped(std::max(iDepth - iStep, iBottom));
    }
};

// ---- Hole list import ----

std::vector<SPoint2> ReadHoleList(TSequSource& cSource) {
    std::vector<SPoint2> cPoints;
    std::string sLine;
    bool bEnd = false;
    if (!cSource.EndOfData())
        cSource.ReadLineInto(sLine, bEnd);
    int iNumber = 1;
    while (!cSource.EndOfData() && !bEnd) {
        cSource.ReadLineInto(sLine, bEnd);
        ++iNumber;
        std::size_t aCommas[3];
        std::size_t iFound = 0;
        for (std::size_t i = 0; i < sLine.size() && iFound < 3; ++i)
            if (sLine[i] == ',')
                aCommas[iFound++] = i;
        // In "1,H,10.5,20.25" the commas stand at 1, 3 and 8, so X is "10.5" and Y is "20.25".
        // Blank lines and lines with too few commas are passed over here, before the number check
        // that would end the import.
        if (bEnd || iFound < 3)
            continue;
        SPoint2 sPoint;
        if (!FieldNumber(sLine, aCommas[1] + 1, aCommas[2], sPoint.x) ||
            !FieldNumber(sLine, aCommas[2] + 1, sLine.size(), sPoint.y)) {
            ShowWarning("Line " + std::to_string(iNumber) + " of " + cSource.Name() +
                        " is not a hole position: \"" + Shown(sLine) + "\"");
            break;
        }
        // Tested only once a further valid point has been read, so a file of exactly 250000 points
        // ends without this warning.
        if (static_cast<std::int64_t>(cPoints.size()) >= TCAMDrilledHoles::kMostImported) {
            ShowWarning(cSource.Name() + ": more than " +
                        std::to_string(TCAMDrilledHoles::kMostImported) +
                        " points, the rest is not imported");
            break;
        }
        cPoints.push_back(sPoint);
    }
    return cPoints;
}

// cPoints is replaced only when the file was opened and is small enough; on false it keeps what
// the caller had. True does not mean a complete import: a list cut short by a bad line or by the
// point limit, or even an empty one, also returns true.
bool ImportHoleList(const std::string& sPath, std::vector<SPoint2>& cPoints) {
    bool bOpened = false;
    TSequFile cSource(sPath, bOpened);
    if (!bOpened) {
        ShowWarning("Cannot open the file " + sPath);
        return false;
    }
    if (cSource.TotalSize() > kLargestHoleList) {
        ShowWarning(sPath + " is too large for a hole list: nothing is imported");
        return false;
    }
    cPoints = ReadHoleList(cSource);
    return true;
}

// ---- What both kinds share ----

void TCAMDrilledHoles::WriteDrillFields(TByteStream& cStream) const {
    // The order of both lists is the record's layout and must match ReadDrillFields entry for
    // entry. Both entity kinds end their records with these fields, so a change here changes both
    // formats.
    for (const double dValue : {dStepDown, dDrillDiameter, dTipAngle, dZTraverse})
        WriteDouble(cStream, dValue);
    for (const std::int32_t iValue : {iToolNumber, iSpindleSpeed, iDownFeed})
        WriteInt32(cStream, iValue);
}

void TCAMDrilledHoles::ReadDrillFields(TByteStream& cStream) {
    for (double* pValue : {&dStepDown, &dDrillDiameter, &dTipAngle, &dZTraverse})
        ReadDouble(cStream, *pValue);
    for (std::int32_t* pValue : {&iToolNumber, &iSpindleSpeed, &iDownFeed})
        ReadInt32(cStream, *pValue);
    // Values just read have not been checked, so the entity counts as unchecked until
    // CheckSettings has run on them.
    SettingsOK = false;
}

void TCAMDrilledHoles::CheckDrill(TSettingsCheck& cCheck) {
    cCheck.CutterDiameter(dDrillDiameter);
    // Written as a negated comparison so that a NaN, for which every ordering test is false, is
    // caught as well. The depth and step down rows below do the same.
    cCheck.Check(!(dTipAngle >= 1), "tip half included angle < 1.0", ECheckKind::Error,
                 [&] { dTipAngle = 90.0; });
    cCheck.Check(dTipAngle > 180, "tip half included angle > 180", ECheckKind::Error,
                 [&] { dTipAngle = 180.0; });
    cCheck.Check(!(std::fabs(dZ1 - dZ2) >= 0.001), "zero hole depth", ECheckKind::Error);
    cCheck.Check(!(dStepDown > 0.001), kStepDownText, ECheckKind::Error);
    cCheck.ToolNumber(iToolNumber);
    cCheck.SpindleSpeed(iSpindleSpeed);
    cCheck.DownFeed(iDownFeed);
}

void TCAMDrilledHoles::CheckJob(TSettingsCheck& cCheck) const {
    // The job rows calculate with the values the earlier rows judged, so after a failure there
    // they would only add follow-on messages.
    if (!cCheck.Passed())
        return;
    cCheck.Check(!(dZTraverse >= std::max(dZ1, dZ2)), "Traverse Z below top of material",
                 ECheckKind::Error);
    if (const std::optional<std::string_view> sRefusal = JobRefusal())
        cCheck.Check(true, *sRefusal, ECheckKind::Error);
}

bool TCAMDrilledHoles::LengthsWithinReach() const {
    const double aLengths[] = {dZ1, dZ2, dStepDown, dDrillDiameter, dZTraverse};
    return std::all_of(std::begin(aLengths), std::end(aLengths), WithinReach);
}

// The order matters. The reach test comes first because the later steps convert lengths to int
// micrometres, and the step test comes before OutputLines because Pecks raises a step below 1 to 1
// and would hide it. The text returned is a constant, so the view stays valid.
std::optional<std::string_view> TCAMDrilledHoles::JobRefusal() const {
    if (!LengthsWithinReach() || !HolesWithinReach())
        return kBeyondReachText;
    if (MmToMicrometres(dStepDown) < 1)
        return kStepDownText;
    if (OutputLines() > kMostLines)
        return kTooManyLinesText;
    return std::nullopt;
}

// The step is held at 1 micrometre or more because a step of 0 would leave the depth unchanged and
// the loops over the pecks would not end.
SPecks TCAMDrilledHoles::Pecks() const {
    return {MmToMicrometres(std::max(dZ1, dZ2)), MmToMicrometres(std::min(dZ1, dZ2)),
            std::max(1, MmToMicrometres(dStepDown))};
}

// Counts by walking the depths as DrillHole does, so a snapped last peck is counted correctly. For
// 0 to -5000 in steps of 2000 the depths are -2000, -4000 and -5000, which gives 3. The walk stops
// at 1000001, so a tiny step in a deep hole cannot run on for long.
std::int64_t TCAMDrilledHoles::PecksPerHole() const {
    const SPecks sPecks = Pecks();
    std::int64_t iPecks = 1;
    for (std::int64_t iDepth = sPecks.First(); iDepth > sPecks.iBottom && iPecks <= kMostLines;
         iDepth = sPecks.After(iDepth))
        ++iPecks;
    return iPecks;
}

std::int64_t TCAMDrilledHoles::OutputLines() const {
    // Per hole: the rapid to it and the one up after it, and per peck the rapid down, the
    // feed and the retract.
    const std::int64_t iPerHole = 2 + CappedProduct(3, PecksPerHole());
    // Three pecks make 2 + 3 * 3 = 11 lines a hole, and ten such holes 4 + 110 = 114. This is an
    // upper bound: the last peck of a hole has no retract, and set-up the machine already has is
    // not written.
    return std::min(kSetUpLines + CappedProduct(HoleCount(), iPerHole), kMostLines + 1);
}

void TCAMDrilledHoles::ReportSettings(TByteStream& cStream, const std::string& sName) {
    WriteSettingsReport(cStream, pClass, sName,
                        {{" Tool slot no ", ReportInt(iToolNumber)},
                         {" Drill diameter ", ReportLength(dDrillDiameter)},
                         {" Stepdown ", ReportLength(dStepDown)},
                         {" Spindle speed ", ReportInt(iSpindleSpeed)},
                         {" Down feed rate ", ReportInt(iDownFeed)}});
}

// ---- Generation ----

void TCAMDrilledHoles::DrawHole(TACheckAndOutput& cEngine, const SPoint2& sHole) const {
    TGLPlot* pPlot = cEngine.RunPlot();
    if (!pPlot)
        return;
    const double x = sHole.x;
    const double y = sHole.y;
    const double R = dDrillDiameter / 2;
    const double dTop = std::max(dZ1, dZ2);
    const double dBottom = std::min(dZ1, dZ2);
    // Where the point's cone meets the drill's side.
    const double h = dBottom + std::cos(IncludedTipAngle() / 2 * std::numbers::pi / 180) * R;
    const auto Circle = [&](double dZ) {
        pPlot->GLArc(x + R, y, dZ, R, 0, true);
        pPlot->GLArc(x - R, y, dZ, R, 0, true);
    };
    // The plot's position is put back at the end, so that drawing the hole leaves no trace in
    // where the next path segment starts.
    const GGLVertex sRemembered = pPlot->CurrentPosition();
    pPlot->GLColour(0);
    // The outline is two profiles through the axis, one along X and one along Y, each going down
    // one side to the point and up the other.
    pPlot->GLMove(x - R, y, dTop);
    Circle(dTop);
    pPlot->GLDraw(x - R, y, h);
    Circle(h);
    pPlot->GLDraw(x, y, dBottom);
    pPlot->GLDraw(x + R, y, h);
    pPlot->GLDraw(x + R, y, dTop);
    pPlot->GLMove(x, y - R, dTop);
    pPlot->GLDraw(x, y - R, h);
    pPlot->GLDraw(x, y, dBottom);
    pPlot->GLDraw(x, y + R, h);
    pPlot->GLDraw(x, y + R, dTop);
    pPlot->GLMove(sRemembered.x, sRemembered.y, sRemembered.z);
}

void TCAMDrilledHoles::DrillHole(TACheckAndOutput& cEngine, int iX, int iY, int& iLine,
                                 int& iErrorCount) const {
    const int iBlank = cEngine.BlankValue();
    // An unknown B position is turned into the blank value, so that kUnset is not passed on as a
    // real angle.
    const auto CurrentB = [&] {
        const int iB = cEngine.NCState().cPosition[kAxisB];
        return iB == kUnset ? iBlank : iB;
    };
    const SPecks sPecks = Pecks();
    const int iRadius = MmToMicrometres(dDrillDiameter / 2);
    const int iZTraverse = MmToMicrometres(dZTraverse);
    const int iB = CurrentB();
    cEngine.AddRapid(iX, iY, iZTraverse, iB, iLine, iErrorCount);
    // With the top at 0, the bottom at -5000, a step of 2000 and a radius of 1500, the feeds go to
    // -2000, -4000 and -5000, starting from 2000, 0 and -1000, with retracts to 1500 between them.
    // The loop has no condition of its own: it relies on SPecks landing exactly on iBottom.
    for (std::int64_t iDepth = sPecks.First();; iDepth = sPecks.After(iDepth)) {
        // 2 mm above the depth the peck before reached, or above the top.
        const std::int64_t iFrom = std::min(iDepth + sPecks.iStep, sPecks.iTop);
        // Held at the top because a step larger than the hole is deep would otherwise start the
        // feed too high: depth -1000 with a step of 5000 gives 4000, cut to 0. The casts lose
        // nothing, since JobRefusal limits each length to 10^8 micrometres.
        cEngine.AddRapid(iX, iY, static_cast<int>(iFrom + kApproachGap), iB, iLine, iErrorCount);
        cEngine.AddLinear(iX, iY, static_cast<int>(iDepth), iB, iDownFeed, iLine, iErrorCount);
        if (iDepth == sPecks.iBottom)
            break;
        cEngine.AddRapid(iX, iY, static_cast<int>(sPecks.iTop + iRadius), iB, iLine, iErrorCount);
    }
    // X and Y are left blank so that the drill leaves the hole straight up before the next hole's
    // rapid moves it sideways.
    if (cEngine.NCState().cPosition[kAxisZ] < iZTraverse)
        cEngine.AddRapid(iBlank, iBlank, iZTraverse, CurrentB(), iLine, iErrorCount);
}

// False means the job was refused and nothing was written. True means every hole was passed to the
// engine, not that the moves were free of errors: those are counted in iErrorCount.
bool TCAMDrilledHoles::GenerateCode(TACheckAndOutput& cEngine, int& iLine, int& iErrorCount) {
    if (const std::optional<std::string_view> sRefusal = JobRefusal()) {
        cEngine.Reporter().Error(iLine, std::string(pClass) + ": " + std::string(*sRefusal));
        ++iErrorCount;
        return false;
    }
    // Where the height is unknown (after manually entered code) the engine would write the X
    // and Y it last knew along with the Z: the first hole's move, at the Z traverse, comes first.
    PrepareWordByWord(cEngine, iToolNumber, iSpindleSpeed, MmToMicrometres(dZTraverse),
                      {.bToolZeroKeeps = false, .bRaiseFromUnknown = false, .bXYPlane = false},
                      iLine, iErrorCount);
    for (std::int64_t iHole = 0; iHole < HoleCount(); ++iHole) {
        const SPoint2 sHole = HoleAt(iHole);
        DrawHole(cEngine, sHole);
        DrillHole(cEngine, MmToMicrometres(sHole.x), MmToMicrometres(sHole.y), iLine, iErrorCount);
    }
    return true;
}

// ---- The hole array ----

TCAMHoleDrilled::TCAMHoleDrilled() : TCAMDrilledHoles(kClass) {
    SetDefaults();
}

void TCAMHoleDrilled::SetDefaults() {
    StreamVersion = 1;
    EntityName = "Blank HoleDrilled";
    // One hole at the origin rather than empty lists, because HoleAt divides by the number of
    // first holes.
    cFirstX = {0.0};
    cFirstY = {0.0};
    // Equal heights are what CheckDrill reports as zero hole depth, so a new entity does not pass
    // until Z1 or Z2 is set.
    dZ1 = dZ2 = 0;
    dColumnSpacing = dRowSpacing = 0;
    iColumns = iRows = 1;
    dStepDown = dDrillDiameter = dTipAngle = dZTraverse = 0;
    iToolNumber = iSpindleSpeed = iDownFeed = 0;
}

void TCAMHoleDrilled::SetFirstHoleCount(int iCount) {
    const auto iSize = static_cast<std::size_t>(std::max(1, iCount));
    cFirstX.resize(iSize, 0.0);
    cFirstY.resize(iSize, 0.0);
}

bool TCAMHoleDrilled::WriteToStream(TByteStream& cStream) {
    WriteInt32(cStream, StreamVersion);
    WriteStreamString(cStream, EntityName);
    // Lists of unequal length are evened first, so that the count matches the pairs.
    SetFirstHoleCount(FirstHoleCount());
    WriteInt32(cStream, FirstHoleCount());
    for (std::size_t i = 0; i < cFirstX.size(); ++i) {
        WriteDouble(cStream, cFirstX[i]);
        WriteDouble(cStream, cFirstY[i]);
    }
    for (const double dValue : {dZ1, dZ2, dColumnSpacing, dRowSpacing})
        WriteDouble(cStream, dValue);
    WriteInt32(cStream, iColumns);
    WriteInt32(cStream, iRows);
    WriteDrillFields(cStream);
    return true;
}

bool TCAMHoleDrilled::ReadFromStream(TByteStream& cStream) {
    std::int32_t iVersion = 0;
    if (!ReadRecordVersionUpTo(cStream, 1, kClass, iVersion))
        return false;
    ReadKeptString(cStream, EntityName);
    // Stays 1 for versions below 1, which store a single X, Y pair without a count.
    std::int32_t iCount = 1;
    if (iVersion >= 1)
        ReadInt32(cStream, iCount);
    constexpr std::int64_t kPairBytes = 16;
    // Tested before the lists are resized, so that a damaged count cannot ask for a huge
    // allocation. With 40 bytes left, 40 / 16 allows 2 pairs and a count of 3 is rejected. A count
    // of 0 or less goes to the other branch, where one first hole is kept and no pair is read.
    if (iCount > 0 && iCount > (cStream.Size() - cStream.Position()) / kPairBytes) {
        // A count the record cannot hold: nothing after it can be found either.
        cStream.Seek(cStream.Size());
    } else {
        SetFirstHoleCount(iCount);
        for (std::int32_t i = 0; i < iCount; ++i) {
            ReadDouble(cStream, cFirstX[static_cast<std::size_t>(i)]);
            ReadDouble(cStream, cFirstY[static_cast<std::size_t>(i)]);
        }
    }
    for (double* pValue : {&dZ1, &dZ2, &dColumnSpacing, &dRowSpacing})
        ReadDouble(cStream, *pValue);
    ReadInt32(cStream, iColumns);
    ReadInt32(cStream, iRows);
    ReadDrillFields(cStream);
    return true;
}

bool TCAMHoleDrilled::CheckSettings(int& iErrorCount, int& iWarningCount, bool bShow) {
    TSettingsCheck cCheck(kClass, iErrorCount, iWarningCount, bShow);
    CheckDrill(cCheck);
    CheckJob(cCheck);
    SettingsOK = cCheck.Passed();
    return SettingsOK;
}

void TCAMHoleDrilled::TakeOverrides(const SManagerValues& sValues) {
    dZTraverse = sValues.dSafeZ;
    dDrillDiameter = sValues.dToolDiameter.value_or(0.0);
    dTipAngle = sValues.dTipAngle.value_or(120.0);
    iToolNumber = sValues.iToolNumber.value_or(0);
}

std::int64_t TCAMHoleDrilled::HoleCount() const {
    if (iRows <= 0 || iColumns <= 0)
        return 0;
    // The product is capped in two stages, so large row and column counts cannot overflow. A
    // capped count never reaches the drilling loop, because OutputLines then exceeds the limit and
    // the job is refused.
    return CappedProduct(CappedProduct(iRows, iColumns), FirstHoleCount());
}

// The index splits into first hole, column and row, the first hole running fastest. With 2 first
// holes and 3 columns, hole 9 gives k = 9 % 2 = 1, then 9 / 2 = 4, so column 4 % 3 = 1 and row 4 /
// 3 = 1. It must not be called when HoleCount is 0, as iColumns may then be 0.
SPoint2 TCAMHoleDrilled::HoleAt(std::int64_t iHole) const {
    const std::int64_t iFirst = FirstHoleCount();
    const auto k = static_cast<std::size_t>(iHole % iFirst);
    const std::int64_t j = iHole / iFirst % iColumns;
    const std::int64_t i = iHole / iFirst / iColumns;
    return {double(j) * dColumnSpacing + cFirstX[k], double(i) * dRowSpacing + cFirstY[k]};
}

bool TCAMHoleDrilled::HolesWithinReach() const {
    if (HoleCount() == 0)
        return true;
    // Positions change evenly along columns and rows, so testing each first hole in the first and
    // the last place covers all places between. A NaN or infinite spacing is caught even with one
    // column, since 0 times it is NaN.
    const double dLastColumn = double(iColumns - 1) * dColumnSpacing;
    const double dLastRow = double(iRows - 1) * dRowSpacing;
    for (std::size_t k = 0; k < static_cast<std::size_t>(FirstHoleCount()); ++k)
        if (!WithinReach(cFirstX[k]) || !WithinReach(cFirstY[k]) ||
            !WithinReach(cFirstX[k] + dLastColumn) || !WithinReach(cFirstY[k] + dLastRow))
            return false;
    return true;
}

// ---- Holes on a pitch circle ----

TCAMHoleDrilledPCD::TCAMHoleDrilledPCD() : TCAMDrilledHoles(kClass) {
    SetDefaults();
}

void TCAMHoleDrilledPCD::SetDefaults() {
    StreamVersion = 0;
    EntityName = "Blank HoleDrilledPCD";
    dXC = dYC = dZ1 = dZ2 = 0;
    dPCD = 1.0;
    dStartAngle = 0;
    iNumberOfHoles = 1;
    dStepDown = 0.1;
    dDrillDiameter = 0.1;
    dTipAngle = 130.0;
    dZTraverse = 300.0;
    iToolNumber = 0;
    iSpindleSpeed = 1000;
    iDownFeed = 100;
}

bool TCAMHoleDrilledPCD::WriteToStream(TByteStream& cStream) {
    WriteInt32(cStream, StreamVersion);
    WriteStreamString(cStream, EntityName);
    for (const double dValue : {dXC, dYC, dZ1, dZ2, dPCD, dStartAngle})
        WriteDouble(cStream, dValue);
    WriteInt32(cStream, iNumberOfHoles);
    WriteDrillFields(cStream);
    return true;
}

bool TCAMHoleDrilledPCD::ReadFromStream(TByteStream& cStream) {
    std::int32_t iVersion = 0;
    if (!ReadRecordVersion(cStream, {0}, kClass, iVersion))
        return false;
    ReadKeptString(cStream, EntityName);
    for (double* pValue : {&dXC, &dYC, &dZ1, &dZ2, &dPCD, &dStartAngle})
        ReadDouble(cStream, *pValue);
    // The count is taken as stored, even 0 or negative: HoleCount treats those as no holes, and
    // CheckSettings reports them.
    ReadInt32(cStream, iNumberOfHoles);
    ReadDrillFields(cStream);
    return true;
}

bool TCAMHoleDrilledPCD::CheckSettings(int& iErrorCount, int& iWarningCount, bool bShow) {
    TSettingsCheck cCheck(kClass, iErrorCount, iWarningCount, bShow);
    CheckDrill(cCheck);
    cCheck.Check(!(dPCD >= 0.1), "pitch circle diameter < 0.1", ECheckKind::Error,
                 [&] { dPCD = 0.1; });
    // Has to come before CheckJob, which works out the number of output lines from this count.
    cCheck.Check(iNumberOfHoles <= 0, "number of holes < 1", ECheckKind::Error,
                 [&] { iNumberOfHoles = 1; });
    CheckJob(cCheck);
    SettingsOK = cCheck.Passed();
    return SettingsOK;
}

std::int64_t TCAMHoleDrilledPCD::HoleCount() const {
    return std::max(0, iNumberOfHoles);
}

SPoint2 TCAMHoleDrilledPCD::HoleAt(std::int64_t iHole) const {
    // With 4 holes and a start angle of 30 the angles are 120, 210, 300 and 390 degrees, the last
    // being 30 again. The multiplication is done in double, so the division by the hole count
    // keeps its fraction.
    const double dAngle =
        (double(iHole + 1) * 360 / iNumberOfHoles + dStartAngle) * std::numbers::pi / 180;
    return {dXC + std::cos(dAngle) * dPCD / 2, dYC + std::sin(dAngle) * dPCD / 2};
}

bool TCAMHoleDrilledPCD::HolesWithinReach() const {
    // Tests the square around the circle instead of each hole, so the result does not depend on
    // the angles. The start angle needs its own test because the cosine and sine of an infinity or
    // NaN are NaN, which would make every hole position meaningless.
    const double dRadius = std::fabs(dPCD) / 2;
    return WithinReach(std::fabs(dXC) + dRadius) && WithinReach(std::fabs(dYC) + dRadius) &&
           std::isfinite(dStartAngle);
}
