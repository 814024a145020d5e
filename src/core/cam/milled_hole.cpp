#include "cam/milled_hole.h"

#include "cam/cutting_setup.h"
#include "cam/micrometres.h"
#include "cam/settings_check.h"
#include "engine/check_and_output.h"
#include "util/record_io.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kSecondPass = 0.001; // mm of side step that asks for a finishing pass
constexpr int kApproachGap = 2000;    // µm above the material where the first plunge starts
// Every length stays within this many mm, so that the sums the path takes of a few of them
// stay within the engine's int range.
constexpr double kLargestLength = 100000;
// At most this many lines to set the machine up, for the ways in and out, and per level (the
// plunge or step down and four sides or quarter circles).
constexpr std::int64_t kSetUpLines = 8;
constexpr std::int64_t kLinesInAndOut = 4;
constexpr std::int64_t kLinesPerLevel = 5;

// Points of the unit circle a quarter turn apart, counter-clockwise from +x.
constexpr int kCos[4] = {1, 0, -1, 0};
constexpr int kSin[4] = {0, 1, 0, -1};

} // namespace

// Where a pass starts and what it follows; micrometres.
struct TCAMHoleMilled::SPass {
    int iX, iY;      // the start point: a round outline's right-hand end, a rectangle's low corner
    int iRadius = 0; // round: of the cutter centre's circle
    int iFarX = 0;   // rectangular: the corner opposite the start
    int iFarY = 0;
};

TCAMHoleMilled::TCAMHoleMilled() {
    SetDefaults();
}

void TCAMHoleMilled::SetDefaults() {
    StreamVersion = 1;
    EntityName = "Blank HoleMilled";
    dX1 = dY1 = 0;
    dX2 = dY2 = 10.0;
    dZ1 = 0;
    dZ2 = -1.0;
    dHoleDiameter = 20.0;
    bRound = true;
    dSideStep = 0;
    dStepDown = 1.0;
    bClimbMilling = true;
    dCutterDiameter = 10.0;
    dZTraverse = 300.0;
    iToolNumber = 0;
    iSpindleSpeed = 4000;
    iDownFeed = 500;
    iAcrossFeed = 1000;
}

// ---- Record ----

bool TCAMHoleMilled::WriteToStream(TByteStream& cStream) {
    WriteInt32(cStream, StreamVersion);
    WriteStreamString(cStream, EntityName);
    for (const double dValue : {dX1, dY1, dX2, dY2, dZ1, dZ2, dHoleDiameter})
        WriteDouble(cStream, dValue);
    WriteFlag(cStream, bRound);
    WriteDouble(cStream, dSideStep);
    WriteDouble(cStream, dStepDown);
    WriteFlag(cStream, bClimbMilling);
    WriteDouble(cStream, dCutterDiameter);
    WriteDouble(cStream, dZTraverse);
    for (const std::int32_t iValue : {iToolNumber, iSpindleSpeed, iDownFeed, iAcrossFeed})
        WriteInt32(cStream, iValue);
    return true;
}

bool TCAMHoleMilled::ReadFromStream(TByteStream& cStream) {
    std::int32_t iVersion = 0;
    if (!ReadRecordVersion(cStream, {0, 1}, kClass, iVersion))
        return false;
    ReadKeptString(cStream, EntityName);
    for (double* pValue : {&dX1, &dY1, &dX2, &dY2, &dZ1, &dZ2, &dHoleDiameter})
        ReadDouble(cStream, *pValue);
    ReadFlag(cStream, bRound);
    ReadDouble(cStream, dSideStep);
    dStepDown = 1.0;
    if (iVersion >= 1)
        ReadDouble(cStream, dStepDown);
    ReadFlag(cStream, bClimbMilling);
    ReadDouble(cStream, dCutterDiameter);
    ReadDouble(cStream, dZTraverse);
    for (std::int32_t* pValue : {&iToolNumber, &iSpindleSpeed, &iDownFeed, &iAcrossFeed})
        ReadInt32(cStream, *pValue);
    SettingsOK = false;
    return true;
}

// ---- Settings ----

std::optional<std::int64_t> TCAMHoleMilled::OutputLinesBound() const {
    for (const double dLength : {dX1, dY1, dX2, dY2, dZ1, dZ2, dHoleDiameter, dSideStep, dStepDown,
                                 dCutterDiameter, dZTraverse})
        if (!(std::fabs(dLength) <= kLargestLength))
            return std::nullopt;
    const std::int64_t iTop = MmToMicrometres(std::max(dZ1, dZ2));
    const std::int64_t iBottom = MmToMicrometres(std::min(dZ1, dZ2));
    const std::int64_t iStep = std::max(1, MmToMicrometresTruncated(dStepDown));
    const std::int64_t iLevels = iTop > iBottom ? (iTop - iBottom + iStep - 1) / iStep : 1;
    // The finishing pass of two cuts one level.
    return kSetUpLines + kLinesInAndOut + (iLevels + Passes() - 1) * kLinesPerLevel;
}

std::optional<std::string_view> TCAMHoleMilled::SizeRefusal() const {
    const std::optional<std::int64_t> iLines = OutputLinesBound();
    if (!iLines)
        return "values beyond 100000 mm not allowed";
    if (*iLines > kMostLines)
        return "more than 1000000 output lines required, step down too small";
    return std::nullopt;
}

bool TCAMHoleMilled::CheckSettings(int& iErrorCount, int& iWarningCount, bool bShow) {
    TSettingsCheck cCheck(kClass, iErrorCount, iWarningCount, bShow);
    cCheck.CutterDiameter(dCutterDiameter);
    // What the cutter takes across the hole on the roughing pass.
    const double dNeeded = dCutterDiameter + 2 * dSideStep;
    if (bRound) {
        cCheck.Check(dNeeded > dHoleDiameter, "cutter radius+side step > hole radius",
                     ECheckKind::Error, [&] { dHoleDiameter = dNeeded; });
    } else {
        cCheck.Check(std::fabs(dX1 - dX2) < dNeeded, "hole width < cutter diameter & sidestep",
                     ECheckKind::Error, [&] { dX2 = dX1 + dNeeded; });
        cCheck.Check(std::fabs(dY1 - dY2) < dNeeded, "hole height < cutter diameter & sidestep",
                     ECheckKind::Error, [&] { dY2 = dY1 + dNeeded; });
    }
    cCheck.Check(!(std::fabs(dZ1 - dZ2) >= 0.001), "zero hole depth", ECheckKind::Error);
    cCheck.Check(!(dStepDown >= 0.001), "Stepdown<0.001 not allowed", ECheckKind::Error);
    cCheck.Check(!(dSideStep >= 0), "Sidestep<0.0 not allowed", ECheckKind::Error);
    cCheck.ToolNumber(iToolNumber);
    cCheck.SpindleSpeed(iSpindleSpeed);
    cCheck.DownFeed(iDownFeed);
    cCheck.AcrossFeed(iAcrossFeed);
    if (const std::optional<std::string_view> sRefusal = SizeRefusal())
        cCheck.Check(true, *sRefusal, ECheckKind::Error);
    SettingsOK = cCheck.Passed();
    return SettingsOK;
}

// ---- Generation ----

int TCAMHoleMilled::Passes() const {
    return dSideStep > kSecondPass ? 2 : 1;
}

TCAMHoleMilled::SPass TCAMHoleMilled::PassOutline(int iInsets) const {
    SPass sPass;
    if (bRound) {
        sPass.iRadius =
            MmToMicrometresTruncated(dHoleDiameter / 2 - dCutterDiameter / 2 - dSideStep * iInsets);
        sPass.iX = MmToMicrometresTruncated(dX1 + sPass.iRadius / 1000.0);
        sPass.iY = MmToMicrometresTruncated(dY1);
        return sPass;
    }
    const double dInset = dSideStep * iInsets + dCutterDiameter / 2;
    sPass.iX = MmToMicrometresTruncated(std::min(dX1, dX2) + dInset);
    sPass.iY = MmToMicrometresTruncated(std::min(dY1, dY2) + dInset);
    sPass.iFarX = MmToMicrometresTruncated(std::max(dX1, dX2) - dInset);
    sPass.iFarY = MmToMicrometresTruncated(std::max(dY1, dY2) - dInset);
    return sPass;
}

bool TCAMHoleMilled::GenerateCode(TACheckAndOutput& cEngine, int& iLine, int& iErrorCount) {
    if (const std::optional<std::string_view> sRefusal = SizeRefusal()) {
        cEngine.Reporter().Error(iLine, std::string(kClass) + ": " + std::string(*sRefusal));
        ++iErrorCount;
        return false;
    }
    const int iZTraverse = MmToMicrometres(dZTraverse);
    cEngine.SetNCState(CuttingState(cEngine, iToolNumber, iSpindleSpeed), iZTraverse, iLine,
                       iErrorCount);
    RaiseTo(cEngine, iZTraverse, iLine, iErrorCount);

    // The rotary axis stays where the machine has it: a blank B keeps it.
    const int iBlank = cEngine.BlankValue();
    const int iTop = MmToMicrometres(std::max(dZ1, dZ2));
    const int iBottom = MmToMicrometres(std::min(dZ1, dZ2));
    const int iStep = std::max(1, MmToMicrometresTruncated(dStepDown));
    // Halves of a circle cross quadrants, which a dialect of quadrant offsets cannot write.
    const int iArcs = cEngine.OutputRules().bSignedIJK ? 2 : 4;
    const auto Line = [&](int iX, int iY, int iZ, int iFeed) {
        cEngine.AddLinear(iX, iY, iZ, iBlank, iFeed, iLine, iErrorCount);
    };
    const auto CutCircle = [&](const SPass& sPass, int iZ) {
        const int r = sPass.iRadius;
        const int iCentreX = sPass.iX - r;
        const int iQuarters = (4 / iArcs) * (bClimbMilling ? 1 : 3); // 3: a quarter back
        int iAt = 0;
        for (int i = 0; i < iArcs; ++i) {
            const int iNext = (iAt + iQuarters) % 4;
            const int iX = iCentreX + r * kCos[iNext];
            const int iY = sPass.iY + r * kSin[iNext];
            const int iI = -r * kCos[iAt];
            const int iJ = -r * kSin[iAt];
            if (bClimbMilling)
                cEngine.AddArcCCW(iX, iY, iZ, iBlank, iI, iJ, 0, iAcrossFeed, false, iLine,
                                  iErrorCount);
            else
                cEngine.AddArcCW(iX, iY, iZ, iBlank, iI, iJ, 0, iAcrossFeed, false, iLine,
                                 iErrorCount);
            iAt = iNext;
        }
    };
    const auto CutRectangle = [&](const SPass& sPass, int iZ) {
        const int xa = sPass.iX;
        const int ya = sPass.iY;
        const int xb = sPass.iFarX;
        const int yb = sPass.iFarY;
        const int aClimb[4][2] = {{xb, ya}, {xb, yb}, {xa, yb}, {xa, ya}};
        const int aConventional[4][2] = {{xa, yb}, {xb, yb}, {xb, ya}, {xa, ya}};
        int iX = xa;
        int iY = ya;
        for (const auto& aCorner : bClimbMilling ? aClimb : aConventional) {
            // A rectangle as narrow as the cutter is a slot: its sides across have no length.
            if (aCorner[0] == iX && aCorner[1] == iY)
                continue;
            iX = aCorner[0];
            iY = aCorner[1];
            Line(iX, iY, iZ, iAcrossFeed);
        }
    };

    const int iPasses = Passes();
    bool bFirst = true;
    SPass sPass{};
    for (int iPass = 0; iPass < iPasses; ++iPass) {
        // The roughing pass keeps one side step further inside than the finishing one.
        const int iInsets = iPasses - iPass - 1;
        sPass = PassOutline(iInsets);
        // The finishing pass of two cuts at the bottom only.
        std::int64_t iLevel = iInsets > 0 || iPasses == 1 ? iTop : iBottom;
        do {
            iLevel = std::max<std::int64_t>(iLevel - iStep, iBottom);
            const int iZ = static_cast<int>(iLevel);
            int iFeed = std::min(iAcrossFeed, iDownFeed);
            if (bFirst) {
                cEngine.AddRapid(sPass.iX, sPass.iY, iBlank, iBlank, iLine, iErrorCount);
                cEngine.AddRapid(sPass.iX, sPass.iY, iTop + kApproachGap, iBlank, iLine,
                                 iErrorCount);
                iFeed = iDownFeed;
                bFirst = false;
            }
            // The plunge, a step down, or the step out to the finishing outline.
            Line(sPass.iX, sPass.iY, iZ, iFeed);
            // A circle of no radius would be an arc the engine cannot solve.
            if (bRound && sPass.iRadius > 0)
                CutCircle(sPass, iZ);
            else if (!bRound)
                CutRectangle(sPass, iZ);
        } while (iLevel > iBottom);
    }
    Line(sPass.iX, sPass.iY, iTop, iAcrossFeed);
    cEngine.AddRapid(sPass.iX, sPass.iY, MmToMicrometresTruncated(dZTraverse), iBlank, iLine,
                     iErrorCount);
    return true;
}
