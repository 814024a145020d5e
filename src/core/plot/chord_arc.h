// An arc of a tool path as the engine draws it, in chords of about 5 degrees: the one place its
// points are worked out, so that the plot can keep the arc instead of its points and work them
// out again, the same to the last bit, where they are read.
#pragma once

#include "plot/geometry.h"

#include <cstdint>
#include <optional>
#include <vector>

struct SViewTransform;

// Plotted points are micrometres times 0.001 in single precision, the values plot files carry.
inline constexpr double kPlotThousandth = 0.001f;

// One point of an arc in its plane (first, second axis), in micrometres.
struct SArcPoint {
    double d1 = 0;
    double d2 = 0;
};

// The arc in the plane of axes iFirst and iSecond (0 X, 1 Y, 2 Z) from angle dFrom to dTo
// (degrees, as travelled) in iChords chords, about its centre (micrometres); the axial axis goes
// from one whole micrometre to another in whole micrometres.
struct SChordArc {
    double dCentre1 = 0;
    double dCentre2 = 0;
    double dRadius = 0;
    double dFrom = 0;
    double dTo = 0;
    std::int32_t iChords = 1;
    std::int32_t iAxialFrom = 0;
    std::int32_t iAxialTo = 0;
    std::uint8_t iFirst = 0;
    std::uint8_t iSecond = 1;
    std::uint8_t iAxial = 2;
};

// Point iIndex (0 to iChords) in its plane.
SArcPoint ChordArcPoint(const SChordArc& sArc, int iIndex);
// Points 0 to iChords into cPoints: each turned from the one before, which spares a sine and a
// cosine per chord; the ends are those of ChordArcPoint exactly, the others within a few units
// in the last place of it.
void ChordArcPoints(const SChordArc& sArc, std::vector<SArcPoint>& cPoints);
// From iFrom towards iTo in whole micrometres, step iIndex of iCount.
int IntegerStep(int iFrom, int iTo, int iIndex, int iCount);
// Points 0 to iChords as the plot draws them: X, Y and Z in millimetres, each micrometre value
// times kPlotThousandth. cPlanePoints is room for the points in the plane.
void ChordArcVertices(const SChordArc& sArc, std::vector<SArcPoint>& cPlanePoints,
                      std::vector<SPoint3>& cVertices);
// The last of those points, the same to the last bit, without the others.
SPoint3 ChordArcEnd(const SChordArc& sArc);

// A box of model millimetres.
struct SBox3 {
    SPoint3 sLow;
    SPoint3 sHigh;
};
// A box that holds every point of ChordArcVertices however the turning from one to the next
// rounds, with room to spare; nullopt for an arc it cannot bound so: outside the three planes,
// not finite, or of so many chords that the turning could drift that far.
std::optional<SBox3> ChordArcBox(const SChordArc& sArc);

// Registering an arc from sFrom to sEnd as registering sFrom and then each of its points does,
// the part that needs no points: when cView's extents hold the arc's whole box, its points
// would widen nothing, so sFrom and sEnd alone are registered and the answer is true. Otherwise
// only sFrom is, and the caller registers the points.
bool RegisterHeldArc(SViewTransform& cView, const SChordArc& sArc, const SPoint3& sFrom,
                     const SPoint3& sEnd);
