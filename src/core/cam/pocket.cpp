/*
 * Turns a rectangular pocket, its corners sharp or rounded, into tool movements: level by level
 * downwards, and on each level in rings from the centre out towards the walls. GenerateCode
 * refuses oversized values, draws the outline, prepares the machine and passes the ring sides to
 * CutRectPocketSide, which hands the moves to the engine. Geometry converts the millimetre fields
 * to micrometres and counts rings and levels; the line bound behind SizeRefusal uses those counts,
 * so they and the loops in GenerateCode must change together. Reading a record clears SettingsOK
 * and CheckSettings sets it afresh, but GenerateCode does not consult it.
 */
#include "cam/pocket.h"

#include "cam/cutting_setup.h"
#include "cam/micrometres.h"
#include "cam/settings_check.h"
#include "engine/check_and_output.h"
#include "plot/gl_plot.h"
#include "util/platform.h"
#include "util/record_io.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace {

// floor(x + 0.5) of a value the pocket's bounds keep far inside the int range.
int Rounded(double dValue) {
    // Halves go upwards, 2.5 to 3 but -2.5 to -2, so -Rounded(v) and Rounded(-v) can differ by
    // one. Callers that need mirrored offsets put the sign outside.
    return static_cast<int>(std::floor(dValue + 0.5));
}

// A level closer than this above the final depth is cut at the final depth.
constexpr int kDepthTolerance = 11;
// Every length of a pocket stays within this many micrometres (100 m), so that the sums of a
// few of them that the path takes stay within the int range.
constexpr int kLargestLength = 100000000;
// At most this many lines per ring (four sides of two lines and the link to the ring), per
// level (the rapids in, the retract) and to set the machine up.
constexpr std::int64_t kLinesPerRing = 9;
constexpr std::int64_t kLinesPerLevel = 3;
constexpr std::int64_t kSetUpLines = 6;

} // namespace

// ---- One side of a ring ----

void CutRectPocketSide(int iX1, int iY1, int iX2, int iY2, int iCornerRadius,
                       const SPocketSideCut& sCut, TACheckAndOutput& cEngine, int& iLine,
                       int& iErrorCount) {
    // The coordinates become doubles before the subtraction, so the difference cannot overflow an
    // int.
    const double dL = std::hypot(double(iX2) - iX1, double(iY2) - iY1);
    // A side under 10 µm has no usable direction, and one of no length would divide by zero below.
    // The start flags stay set, so the next side that is cut makes the plunge or the link.
    if (dL < 10)
        return;
    const int e = iCornerRadius;
    const int m = sCut.iCutterRadius;
    if (dL < e)
        ShowWarning("Corner radius too large in CutRectPocketSide.");
    const double ux = (double(iX2) - iX1) / dL;
    const double uy = (double(iY2) - iY1) / dL;
    // From a corner point to the start or end of the straight part.
    const double dStraightEnd = std::max(e, m);
    // With a sharp corner the cutter centre stops one cutter radius short of it, which is also
    // where the next side starts, so no linking move is needed between sides.
    const int dx = Rounded(dStraightEnd * ux);
    const int dy = Rounded(dStraightEnd * uy);
    // Where a sharp corner's approach slows down.
    const double dSlowDown = std::max(double(e), double(m) + sCut.iRingStep);
    // With a cutter radius of 3000 and a ring step of 4000 the slow part begins 7000 before the
    // corner. A side of 10000 is shorter than twice that, so it slows down halfway, at 5000.
    const double dBs = dL < 2 * dSlowDown ? std::trunc(dL / 2) : dSlowDown;
    const int gx = Rounded(ux * dBs);
    const int gy = Rounded(uy * dBs);
    // The cutter centre one radius inside: left of the direction when climbing, else right.
    const int px = sCut.bClimb ? -Rounded(uy * m) : Rounded(uy * m);
    // For a side along +x when climbing, ux is 1 and uy is 0, so the offset is (0, m), to the left
    // of the travel.
    const int py = sCut.bClimb ? Rounded(ux * m) : -Rounded(ux * m);
    // Must be read before bLevelStart is cleared below: the side that follows a plunge runs at the
    // down feed for its whole length.
    const int iSideFeed = sCut.bLevelStart ? sCut.iDownFeed : sCut.iAcrossFeed;
    const int iB = sCut.iB;
    const int iZ = sCut.iZ;

    const int iStartX = iX1 + dx + px;
    const int iStartY = iY1 + dy + py;
    // The position is reached at the traverse height first and only then lowered, so the rapid
    // across stays above the pocket. The last part, from iPlungeStartZ to the level, is fed.
    if (sCut.bLevelStart) {
        cEngine.AddRapid(iStartX, iStartY, sCut.iZTraverse, iB, iLine, iErrorCount);
        cEngine.AddRapid(iStartX, iStartY, sCut.iPlungeStartZ, iB, iLine, iErrorCount);
        cEngine.AddLinear(iStartX, iStartY, iZ, iB, sCut.iDownFeed, iLine, iErrorCount);
        // Cleared so that the next side of this ring carries on from where this one ends instead
        // of plunging again.
        sCut.bLevelStart = false;
    } else if (sCut.bRingStart) {
        // The link from the previous ring stays at cutting depth and goes through uncut material,
        // hence the slow feed.
        cEngine.AddLinear(iStartX, iStartY, iZ, iB, sCut.iSlowFeed, iLine, iErrorCount);
        sCut.bRingStart = false;
    }

    // A cutter at least as large as the corner radius cannot roll round the corner; its centre
    // runs straight to the meeting point of the two offset sides.
    if (m >= e) {
        // Split in two only when there is something to slow down from. After a plunge the side
        // already runs at the down feed, and GenerateCode passes that as the slow feed too, so one
        // line is enough.
        if (iSideFeed > sCut.iSlowFeed)
            cEngine.AddLinear(iX2 + px - gx, iY2 + py - gy, iZ, iB, iSideFeed, iLine, iErrorCount);
        cEngine.AddLinear(iX2 + px - dx, iY2 + py - dy, iZ, iB, sCut.iSlowFeed, iLine, iErrorCount);
        return;
    }
    cEngine.AddLinear(iX2 + px - dx, iY2 + py - dy, iZ, iB, iSideFeed, iLine, iErrorCount);
    // Round the corner at the feed the cutter's edge keeps on the wall.
    const int N = sCut.bClimb ? 1 : -1;
    // The centre runs on a radius of e - m while the cutter's edge runs on e. A side feed of 1000
    // with e 5000 and m 3000 gives 400. The 64-bit product keeps feed times radius from
    // overflowing.
    const int iArcFeed = static_cast<int>(std::int64_t{iSideFeed} * (e - m) / e);
    // The arc ends where the next side's straight part starts. For a climbing side along +x that
    // is (iX2 - m, iY2 + e), one cutter radius inside the next wall.
    const int iEndX = iX2 - Rounded(ux * m + uy * e * N);
    const int iEndY = iY2 + Rounded(ux * e * N - uy * m);
    // Offsets from the arc's start to its centre. For a climbing side along +x they are (0, e -
    // m), which puts the centre at (iX2 - e, iY2 + e), the centre of the corner's own rounding.
    const int iI = -N * Rounded(uy * (e - m));
    const int iJ = N * Rounded(ux * (e - m));
    if (sCut.bClimb)
        cEngine.AddArcCCW(iEndX, iEndY, iZ, iB, iI, iJ, 0, iArcFeed, false, iLine, iErrorCount);
    else
        cEngine.AddArcCW(iEndX, iEndY, iZ, iB, iI, iJ, 0, iArcFeed, false, iLine, iErrorCount);
}

// ---- The entity ----

struct TCAMPocket::SGeometry {
    // Micrometres, each minimum not above its maximum, whichever corner the settings name first.
    int iXMin, iXMax, iYMin, iYMax, iZMin, iZMax;
    int iCornerRadius;
    int iStepDown; // at least 1
    int iStepOver; // at least 1
    int iLastCut;
    int iCutterRadius;
    int iZTraverse;
    // Can be 0, or negative when the last cuts and the cutter take more than the span.
    std::int64_t iRings; // the index of the outermost roughing ring
    std::int64_t iLevels;
};

namespace {

// The rings that fit across a span beside the last cut, each one step over out.
std::int64_t RingCount(std::int64_t iSpan, int iCutterRadius, int iLastCut, int iStep) {
    // The width the cutter centre can cover between the last cuts; negative when they do not fit.
    const std::int64_t iInner =
        iSpan - 2 * std::int64_t{iCutterRadius} - 2 * std::int64_t{iLastCut};
    // What remains after the whole steps is the path width of the innermost ring; more than one
    // step asks for another ring. With radius 3000, last cut 500 and step 4000, a span of 50000
    // leaves 43000: 5 steps and 3000 over, so 5. A span of 52000 leaves 45000: 5 steps and 5000
    // over, so 6.
    std::int64_t iK = iInner / (2 * std::int64_t{iStep});
    if (iInner - 2 * iK * iStep > iStep)
        ++iK;
    return iK;
}

} // namespace

TCAMPocket::SGeometry TCAMPocket::Geometry() const {
    SGeometry g;
    const auto Range = [](double dA, double dB, int& iMin, int& iMax) {
        iMin = MmToMicrometres(std::min(dA, dB));
        iMax = MmToMicrometres(std::max(dA, dB));
    };
    Range(dX1, dX2, g.iXMin, g.iXMax);
    Range(dY1, dY2, g.iYMin, g.iYMax);
    Range(dZ1, dZ2, g.iZMin, g.iZMax);
    g.iCornerRadius = MmToMicrometres(dCornerRadius);
    // A step of 0 from a record would never get anywhere.
    g.iStepDown = std::max(1, MmToMicrometres(dStepDown));
    g.iStepOver = std::max(1, MmToMicrometres(dStepOver));
    g.iLastCut = MmToMicrometres(dLastCutStepOver);
    g.iCutterRadius = MmToMicrometres(dCutterDiameter / 2);
    g.iZTraverse = MmToMicrometres(dZTraverse);
    const std::int64_t iDepth = std::int64_t{g.iZMax} - g.iZMin;
    // Must agree with the level loop in GenerateCode. A depth of 1000 with a step of 300 gives 989
    // / 300 + 1 = 4: cuts at 300, 600, 900 and 1000. A depth of 910 gives 3, because the cut at
    // 900 is within the tolerance and goes to 910.
    g.iLevels = iDepth >= kDepthTolerance ? (iDepth - kDepthTolerance) / g.iStepDown + 1 : 1;
    // The narrower direction decides, since rings moving in from the walls meet there first.
    g.iRings = std::min(
        RingCount(std::int64_t{g.iXMax} - g.iXMin, g.iCutterRadius, g.iLastCut, g.iStepOver),
        RingCount(std::int64_t{g.iYMax} - g.iYMin, g.iCutterRadius, g.iLastCut, g.iStepOver));
    return g;
}

std::optional<std::int64_t> TCAMPocket::OutputLinesBound() const {
    const SGeometry g = Geometry();
    const std::array<int, 12> aLengths = {
        g.iXMin,     g.iXMax,     g.iYMin,         g.iYMax,    g.iZMin,      g.iZMax,
        g.iStepDown, g.iStepOver, g.iCornerRadius, g.iLastCut, g.iZTraverse, g.iCutterRadius};
    for (const int iLength : aLengths)
        if (std::abs(std::int64_t{iLength}) > kLargestLength)
            return std::nullopt;
    // Passes run from 0 to iRings, plus one finishing ring, hence iRings + 2. The finishing ring
    // is counted on each level though only the lowest has it, so the result is an upper bound.
    const std::int64_t iPasses = std::max<std::int64_t>(0, g.iRings + 2);
    return kSetUpLines + g.iLevels * (iPasses * kLinesPerRing + kLinesPerLevel);
}

std::optional<std::string_view> TCAMPocket::SizeRefusal() const {
    // No value means a length is out of range. That is tested first because the line count means
    // nothing then.
    const std::optional<std::int64_t> iLines = OutputLinesBound();
    if (!iLines)
        return "values beyond 100000 mm not allowed";
    if (*iLines > kMaxOutputLines)
        return "more than 1000000 output lines required";
    return std::nullopt;
}

TCAMPocket::TCAMPocket() {
    SetDefaults();
}

void TCAMPocket::SetDefaults() {
    StreamVersion = 0;
    EntityName = "Blank Pocket";
    // The defaults describe no pocket that can be cut: CheckSettings reports the zero depth and
    // the zero steps as errors until real values are set.
    dX1 = dY1 = dZ1 = 0;
    dX2 = dY2 = dZ2 = 0;
    dCornerRadius = 0;
    dStepDown = 0;
    dStepOver = 0;
    dRampDownAngle = 0;
    dLastCutStepOver = 0;
    bClimbMilling = true;
    dCutterDiameter = 0;
    dZTraverse = 0;
    iToolNumber = 0;
    iSpindleSpeed = 0;
    iDownFeed = 0;
    iAcrossFeed = 0;
}

bool TCAMPocket::WriteToStream(TByteStream& cStream) {
    WriteInt32(cStream, StreamVersion);
    WriteStreamString(cStream, EntityName);
    // This order is the record format and must match the list in ReadFromStream. Each corner is
    // stored whole, X, Y, Z, unlike the milled hole, which stores both Z values last.
    for (const double dValue : {dX1, dY1, dZ1, dX2, dY2, dZ2, dCornerRadius, dStepDown, dStepOver,
                                dRampDownAngle, dLastCutStepOver})
        WriteDouble(cStream, dValue);
    WriteFlag(cStream, bClimbMilling);
    WriteDouble(cStream, dCutterDiameter);
    WriteDouble(cStream, dZTraverse);
    for (const std::int32_t iValue : {iToolNumber, iSpindleSpeed, iDownFeed, iAcrossFeed})
        WriteInt32(cStream, iValue);
    return true;
}

bool TCAMPocket::ReadFromStream(TByteStream& cStream) {
    std::int32_t iVersion = 0;
    // An unaccepted version returns before a field of this pocket has been changed.
    if (!ReadRecordVersion(cStream, {0}, kClass, iVersion))
        return false;
    ReadKeptString(cStream, EntityName);
    for (double* pValue : {&dX1, &dY1, &dZ1, &dX2, &dY2, &dZ2, &dCornerRadius, &dStepDown,
                           &dStepOver, &dRampDownAngle, &dLastCutStepOver})
        ReadDouble(cStream, *pValue);
    ReadFlag(cStream, bClimbMilling);
    ReadDouble(cStream, dCutterDiameter);
    ReadDouble(cStream, dZTraverse);
    for (std::int32_t* pValue : {&iToolNumber, &iSpindleSpeed, &iDownFeed, &iAcrossFeed})
        ReadInt32(cStream, *pValue);
    // Values from a record count as unchecked until CheckSettings has run.
    SettingsOK = false;
    return true;
}

bool TCAMPocket::CheckSettings(int& iErrorCount, int& iWarningCount, bool bShow) {
    TSettingsCheck cCheck(kClass, iErrorCount, iWarningCount, bShow);
    const double dLength = std::fabs(dX1 - dX2);
    const double dWidth = std::fabs(dY1 - dY2);
    const double dDepth = std::fabs(dZ1 - dZ2);
    cCheck.CutterDiameter(dCutterDiameter);
    // A pocket exactly as wide as the cutter passes; its ring becomes a single cut along the
    // centre line.
    cCheck.Check(dLength < dCutterDiameter, "pocket length less than cutter diameter",
                 ECheckKind::Error);
    cCheck.Check(dWidth < dCutterDiameter, "pocket width less than cutter diameter",
                 ECheckKind::Error);
    // The negated comparisons here and below also catch a value that is not a number, for which
    // dDepth < 0.001 would be false.
    cCheck.Check(!(dDepth >= 0.001), "zero pocket depth", ECheckKind::Error);
    cCheck.Check(dDepth > 3 * dCutterDiameter, "pocket depth more than 3 cutter diameters",
                 ECheckKind::Warning);
    // Only a warning, because the pocket can still be cut; its corners then get the cutter's
    // radius instead of the one asked for.
    cCheck.Check(dCutterDiameter / 2 > dCornerRadius, "corner radius less than cutter radius",
                 ECheckKind::Warning);
    // Each side gives up one corner radius at both ends, so a larger radius would make the two
    // roundings overlap.
    cCheck.Check(dLength < 2 * dCornerRadius, "corner radius more than half pocket length",
                 ECheckKind::Error);
    cCheck.Check(dWidth < 2 * dCornerRadius, "corner radius more than half pocket width",
                 ECheckKind::Error);
    cCheck.Check(!(dCornerRadius >= 0), "negative corner radius not allowed", ECheckKind::Error);
    cCheck.Check(!(dStepDown > 0.001), "Stepdown<0.001 not allowed", ECheckKind::Error);
    cCheck.Check(!(dStepOver > 0.001), "Stepdown<0.001 not allowed", ECheckKind::Error);
    cCheck.Check(!(dRampDownAngle >= 1) || dRampDownAngle > 90.1, "1.0<RampDownAngle<=90 required",
                 ECheckKind::Error);
    cCheck.ToolNumber(iToolNumber);
    cCheck.SpindleSpeed(iSpindleSpeed);
    cCheck.DownFeed(iDownFeed);
    cCheck.AcrossFeed(iAcrossFeed, "10<= Travese Feed required");
    // A negative last cut would put the finishing ring outside the walls.
    cCheck.Check(!(dLastCutStepOver >= 0), "Last cut stepover<0.0 not allowed", ECheckKind::Error);
    // GenerateCode makes the same test itself, so the limit holds even for a pocket that was never
    // checked.
    if (const std::optional<std::string_view> sRefusal = SizeRefusal())
        cCheck.Check(true, *sRefusal, ECheckKind::Error);
    SettingsOK = cCheck.Passed();
    return SettingsOK;
}

void TCAMPocket::ReportSettings(TByteStream& cStream, const std::string& sName) {
    WriteSettingsReport(cStream, kClass, sName,
                        {{" Tool slot no ", ReportInt(iToolNumber)},
                         {" Cutter diameter ", ReportLength(dCutterDiameter)},
                         {" Stepdown ", ReportLength(dStepDown)},
                         {" Stepover ", ReportLength(dStepOver)},
                         {" Last cut sidestep ", ReportLength(dLastCutStepOver)},
                         {" Spindle speed ", ReportInt(iSpindleSpeed)},
                         {" Down feed rate ", ReportInt(iDownFeed)},
                         {" Traverse feed rate ", ReportInt(iAcrossFeed)}});
}

// ---- Generation ----

void TCAMPocket::DrawOutline(TACheckAndOutput& cEngine) const {
    // Without a plot there is nothing to draw on, and code generation goes on unaffected.
    TGLPlot* pPlot = cEngine.RunPlot();
    if (!pPlot)
        return;
    const double dXMin = std::min(dX1, dX2);
    const double dXMax = std::max(dX1, dX2);
    const double dYMin = std::min(dY1, dY2);
    const double dYMax = std::max(dY1, dY2);
    const double r = dCornerRadius;
    // The eight tangent points clockwise from the top side's start; a corner arc follows each
    // odd one.
    const std::array<std::array<double, 2>, 8> aPoints = {{{dXMin + r, dYMax},
                                                           {dXMax - r, dYMax},
                                                           {dXMax, dYMax - r},
                                                           {dXMax, dYMin + r},
                                                           {dXMax - r, dYMin},
                                                           {dXMin + r, dYMin},
                                                           {dXMin, dYMin + r},
                                                           {dXMin, dYMax - r}}};
    // The plot's position is put back at the end, so that what is drawn next continues from where
    // it was before the outline.
    const GGLVertex sRemembered = pPlot->CurrentPosition();
    const auto DrawOutlineAt = [&](double dZ) {
        // Runs to 8 inclusive, and the modulo brings the last step back to point 0, which closes
        // the outline with the fourth corner.
        for (std::size_t i = 1; i <= aPoints.size(); ++i) {
            const auto& aTo = aPoints[i % aPoints.size()];
            if (i % 2 == 1)
                pPlot->GLDraw(aTo[0], aTo[1], dZ);
            else if (r > 0) // a sharp corner has no arc to draw
                pPlot->GLArc(aTo[0], aTo[1], dZ, r, 0, true);
        }
    };
    pPlot->GLColour(0);
    pPlot->GLMove(aPoints[0][0], aPoints[0][1], dZ1);
    DrawOutlineAt(dZ1);
    // The outline at dZ1 ended at point 0, so this line is the upright edge there; the loop below
    // adds the edges at the other seven points.
    pPlot->GLDraw(aPoints[0][0], aPoints[0][1], dZ2);
    DrawOutlineAt(dZ2);
    for (std::size_t i = 1; i < aPoints.size(); ++i) {
        pPlot->GLMove(aPoints[i][0], aPoints[i][1], dZ1);
        pPlot->GLDraw(aPoints[i][0], aPoints[i][1], dZ2);
    }
    pPlot->GLMove(sRemembered.x, sRemembered.y, sRemembered.z);
}

bool TCAMPocket::GenerateCode(TACheckAndOutput& cEngine, int& iLine, int& iErrorCount) {
    // Comes before the rest so that a refused pocket draws and writes nothing. The int sums and
    // the narrowing of iRings below also rely on these limits.
    if (const std::optional<std::string_view> sRefusal = SizeRefusal()) {
        cEngine.Reporter().Error(iLine, std::string(kClass) + ": " + std::string(*sRefusal));
        ++iErrorCount;
        return false;
    }
    DrawOutline(cEngine);
    PrepareWordByWord(cEngine, iToolNumber, iSpindleSpeed, MmToMicrometres(dZTraverse),
                      {.bToolZeroKeeps = true, .bRaiseFromUnknown = true, .bXYPlane = true}, iLine,
                      iErrorCount);
    const SGeometry g = Geometry();
    // The rotary axis stays where the machine has it: a blank B keeps it.
    const int iB = cEngine.BlankValue();
    const int iRings = static_cast<int>(g.iRings);
    const int sd = g.iStepDown;
    const int s = g.iStepOver;
    const int lc = g.iLastCut;
    const int c = g.iCutterRadius;
    // Moves a level that would leave less than 11 µm to the floor itself, which avoids a further
    // level for a sliver.
    const auto Level = [&](int l) { return l - g.iZMin < kDepthTolerance ? g.iZMin : l; };

    // The first cut is one step below the top, not at the top. The step is at least 1 and the
    // level is held at iZMin, so the loop reaches the break at its end.
    for (int l = Level(std::max(g.iZMin, g.iZMax - sd));; l = Level(std::max(l - sd, g.iZMin))) {
        bool bLevelStart = true;
        // The finishing ring is cut on the lowest level only, at full depth in one pass, and only
        // if the roughing rings left material on the walls.
        const int iLastPass = l > g.iZMin || lc < 1 ? iRings : iRings + 1;
        for (int i = 0; i <= iLastPass; ++i) {
            // Pass 0 is the innermost ring, pass iRings the outermost roughing ring, and a
            // pass beyond it the finishing ring on the walls.
            const bool bFinishing = i > iRings;
            // Distance of the ring's outer edge from the walls. With iRings 5, step 4000 and last
            // cut 500, pass 0 lies 20500 inside, pass 5 lies 500 inside and pass 6, the finishing
            // ring, on the walls.
            const int iOff = bFinishing ? 0 : (iRings - i) * s + lc;
            int a = g.iXMin + iOff;
            int v = g.iXMax - iOff;
            int A = g.iYMin + iOff;
            int w = g.iYMax - iOff;
            // Shrinking the radius with the offset keeps the roundings concentric: a corner of
            // 8000 is 7500 at an offset of 500, and sharp from 8000 on.
            const int C = bFinishing ? g.iCornerRadius : std::max(0, g.iCornerRadius - iOff);
            bool bRingStart = true;
            // The fed plunge starts 2 mm above the floor the previous level left, or above the top
            // on the first level. The down feed is passed twice, for plunging and as the slow
            // feed.
            const SPocketSideCut sCut{l,
                                      std::min(l + sd, g.iZMax) + 2000,
                                      g.iZTraverse,
                                      iB,
                                      c,
                                      bClimbMilling,
                                      bFinishing ? lc : s,
                                      iAcrossFeed,
                                      iDownFeed,
                                      iDownFeed,
                                      bLevelStart,
                                      bRingStart};
            // A ring narrower than the cutter is one cut along the pocket's centre line.
            if (v - a < 2 * c)
                a = v = (a + v) / 2 - c;
            else if (w - A < 2 * c)
                A = w = (A + w) / 2 - c;
            // A ring collapsed to a line has no width here, so just one side is cut. The extra - c
            // above cancels the cutter offset CutRectPocketSide adds, which puts the centre
            // exactly on the middle.
            const bool bAlongX = v - a > 2 * c;
            const bool bAlongY = w - A > 2 * c;
            const auto Cut = [&](int iX1, int iY1, int iX2, int iY2) {
                CutRectPocketSide(iX1, iY1, iX2, iY2, C, sCut, cEngine, iLine, iErrorCount);
            };
            // Counter-clockwise from the lower right corner. Each side ends where the next one
            // starts, and the last ends at the first one's start, closing the ring.
            if (bClimbMilling) {
                if (bAlongX && bAlongY) {
                    Cut(v, A, v, w);
                    Cut(v, w, a, w);
                }
                if (bAlongY)
                    Cut(a, w, a, A);
                if (bAlongX)
                    Cut(a, A, v, A);
            } else {
                // Clockwise from the upper left corner, with the cutter to the right of the travel
                // and so still inside the ring.
                if (bAlongX && bAlongY) {
                    Cut(a, w, v, w);
                    Cut(v, w, v, A);
                }
                if (bAlongX)
                    Cut(v, A, a, A);
                if (bAlongY)
                    Cut(a, A, a, w);
            }
        }
        // Lifts straight up, with X and Y blank, before the next level's rapid across; otherwise
        // that move would rise and cross at once from inside the pocket.
        if (cEngine.NCState().cPosition[kAxisZ] < g.iZTraverse)
            cEngine.AddRapid(cEngine.BlankValue(), cEngine.BlankValue(), g.iZTraverse, iB, iLine,
                             iErrorCount);
        if (l - g.iZMin < kDepthTolerance)
            break;
    }
    // True means the pocket was not refused; errors met by the single moves show only in
    // iErrorCount.
    return true;
}
