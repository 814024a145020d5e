// Edit > Transformation: a program moved, turned about Z, mirrored and scaled, through the
// engine as a conversion writes it, so that the result is checked and drawn like any program.
// The check loop hands the engine the transformed path: end points, arc centres and drilling
// levels; the origin a program sets (G92) and dwell times stay as they are, so the machine
// starts where it did and the part moves.
#pragma once

#include "engine/check_and_output.h"
#include "plot/geometry.h"

struct SCheckOptions;
class TByteStream;
class TSequSource;

// What the dialog asks for, applied in this order: scale, mirror, rotate, move.
struct STransformation {
    double dScale = 1;      // the same in X, Y and Z, about the program's zero; above 0
    bool bMirrorX = false;  // X changes sign
    bool bMirrorY = false;  // Y changes sign
    double dRotation = 0;   // degrees about the Z axis through the program's zero,
                            // counter-clockwise seen from above
    SPoint3 sMove{0, 0, 0}; // mm
};

// The transformation as one affine matrix (the shared coordinate transformation), applied to
// coordinates in thousandths.
class TProgramTransform {
public:
    explicit TProgramTransform(const STransformation& sTransformation);

    const TACoordinateTransform& Matrix() const { return cMatrix; }
    // X, Y and Z transformed and rounded to whole thousandths; B as it is.
    SAxisValues Point(const SAxisValues& cPoint) const;
    // A Z level alone, such as a drilling cycle's R level.
    int Level(int iZ) const;
    // The path's sense of turning in the XY plane reverses: compensation left and right swap.
    bool Mirrors() const;
    // Whether arcs of a contouring plane (1 XY, 2 ZX, 3 YZ) stay in it, and whether their
    // direction (G02, G03) swaps.
    bool KeepsPlane(int iPlane) const;
    bool TurnsArcs(int iPlane) const;

private:
    TACoordinateTransform cMatrix;
};

// The program of cSource transformed on an engine whose output dialect is the one to write:
// the lines go into pOutput (none: nothing is written, as for a preview drawn in the plot
// when the options ask for the plot). The options' converted file, report and DXF drawing are
// not used. A scale not
// above 0 is reported and nothing is done. The verdict as CheckProgram's.
bool TransformProgram(TACheckAndOutput& cEngine, TSequSource& cSource,
                      const SCheckOptions& sOptions, const STransformation& sTransformation,
                      TByteStream* pOutput);
