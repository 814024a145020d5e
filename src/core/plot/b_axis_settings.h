// How a rotary B axis is mounted. The check window copies the record into each run, and the
// engine uses it to show B movements in the plot and the DXF output; the NC program itself is
// not changed by it.
#pragma once

#include <cstdint>

struct BAxisSettings {
    // 0 ignores the B axis; 1, 2, 3: the axis is parallel to +X, +Y, +Z; -1, -2, -3: to -X, -Y,
    // -Z. The sign gives the sense of rotation.
    std::int32_t iOrientation = 0;
    // A point on the axis centreline, in the two coordinates across the axis (mm): Y and Z for
    // an X axis, Z and X for a Y axis, X and Y for a Z axis.
    double dOriginCoord1 = 0;
    double dOriginCoord2 = 0;
    // Degrees: B movements are plotted as chords of at most this angle.
    double dPlotBStep = 5.0;

    bool IgnoresBAxis() const { return iOrientation == 0; }
};
