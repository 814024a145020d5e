// Arc geometry of the engine, free of engine state: the centre and angle range of a G02/G03
// arc from signed or quadrant offsets, the centre of an arc given by its radius, and the chords
// an arc is drawn with. Coordinates are integer micrometres in the arc's plane (first, second
// axis); angles are degrees.
#pragma once

#include "plot/chord_arc.h"

#include <vector>

class TMessageReporter;

// The axes (0 X, 1 Y, 2 Z) an arc of a contouring plane is solved in, and the axial one that
// moves along with it. The offsets I, J, K belong to the axes X, Y, Z.
struct SArcPlaneAxes {
    int iFirst = 0;
    int iSecond = 1;
    int iAxial = 2;
};

// Plane 2 (ZX) is solved in (Z, X), plane 3 (YZ) in (Y, Z), any other in (X, Y).
SArcPlaneAxes ArcPlaneAxes(int iPlane);

// One arc in its plane. The arc runs counter-clockwise from dTheta1 to dTheta2, so a clockwise
// arc starts at dTheta2.
struct SArcSolution {
    double dCentre1 = 0; // micrometres
    double dCentre2 = 0;
    double dTheta1 = 0;
    double dTheta2 = 0;
    double dRadius = 0; // micrometres, from the start point
};

// Where an arc is asked to go.
struct SArcRequest {
    int iStart1 = 0;
    int iStart2 = 0;
    int iEnd1 = 0;
    int iEnd2 = 0;
    int iOffset1 = 0; // start to centre; magnitudes when bQuadrant
    int iOffset2 = 0;
    bool bClockwise = false;
    bool bQuadrant = false;
};

// The quadrant (1 to 4, counter-clockwise from the upper right) that a quadrant arc lies in as
// seen from its centre, from the direction of travel.
int MotionQuadrant(bool bClockwise, int iStart1, int iStart2, int iEnd1, int iEnd2);

// The offset magnitudes with the signs that put the centre where the quadrant needs it.
void SignQuadrantOffsets(int iQuadrant, int& iOffset1, int& iOffset2);

// Solves the arc and reports what is wrong with it; the coincidence errors raise iErrorCount.
// A radius below one micrometre gives dTheta1 = dTheta2 = 0, so nothing is swept.
SArcSolution SolveArc(const SArcRequest& sRequest, TMessageReporter& cReporter, int iLine,
                      int& iErrorCount);

// Offsets from the start to the centre of an arc given by its radius R (micrometres; negative
// for an arc over 180 degrees), each rounded half up.
struct SRadiusArcOffsets {
    int iOffset1 = 0;
    int iOffset2 = 0;
    double dRadius = 0; // the radius used, widened when R cannot span the chord
};

// A radius too short for the chord is reported and widened to just over half the chord. Start
// and end in the same place leave the centre undetermined; it is put at the start, which the
// solver then reports.
SRadiusArcOffsets FindRadiusArcOffsets(int iStart1, int iStart2, int iEnd1, int iEnd2,
                                       double dRadius, bool bClockwise, TMessageReporter& cReporter,
                                       int iLine);

// About one chord per 5 degrees, at least one.
int ArcChordCount(const SArcSolution& sArc);

// The arc's iCount chords in the direction it is travelled, the axial axis unmoved.
SChordArc ChordArcOf(const SArcSolution& sArc, bool bClockwise, int iCount);
// Point iIndex (0 to iCount) along the arc from its start, in micrometres.
SArcPoint ArcChordPoint(const SArcSolution& sArc, bool bClockwise, int iIndex, int iCount);
// Points 0 to iCount into cPoints: each turned from the one before, which spares a sine and a
// cosine per chord; the ends are those of ArcChordPoint exactly, the others within a few units
// in the last place of it.
void ArcChordPoints(const SArcSolution& sArc, bool bClockwise, int iCount,
                    std::vector<SArcPoint>& cPoints);

// Length of the helix the arc sweeps while the axial axis moves by dAxialMm, in mm.
double ArcPathLength(const SArcSolution& sArc, double dAxialMm);
