#include "engine/b_axis_rotation.h"

#include <cmath>
#include <numbers>

namespace {

// (u, v) across the axis relative to its line, turned; bMirror swaps the sign of the sine
// terms, as the axis about Y turns the other way round in its (X, Z) coordinates.
SPoint2 Turn(double dU, double dV, double dCos, double dSin, bool bMirror) {
    const double dS = bMirror ? -dSin : dSin;
    return {dCos * dU + dS * dV, -dS * dU + dCos * dV};
}

} // namespace

SPoint3 RotateAboutBAxis(const BAxisSettings& sAxis, const SPoint3& sPoint, double dAngle) {
    // Most programs have no rotary axis: spare every plotted point a sine and a cosine.
    if (sAxis.IgnoresBAxis())
        return sPoint;
    const double dRadians = dAngle * std::numbers::pi / 180;
    const double dCos = std::cos(dRadians);
    const double dSin = sAxis.iOrientation < 0 ? -std::sin(dRadians) : std::sin(dRadians);
    SPoint3 sResult = sPoint;
    switch (sAxis.iOrientation < 0 ? -sAxis.iOrientation : sAxis.iOrientation) {
    case 1: { // (Y, Z) about the axis at Y = coord 1, Z = coord 2
        const SPoint2 sUV =
            Turn(sPoint.y - sAxis.dOriginCoord1, sPoint.z - sAxis.dOriginCoord2, dCos, dSin, false);
        sResult.y = sAxis.dOriginCoord1 + sUV.x;
        sResult.z = sAxis.dOriginCoord2 + sUV.y;
        break;
    }
    case 2: { // (X, Z) about the axis at Z = coord 1, X = coord 2
        const SPoint2 sUV =
            Turn(sPoint.x - sAxis.dOriginCoord2, sPoint.z - sAxis.dOriginCoord1, dCos, dSin, true);
        sResult.x = sAxis.dOriginCoord2 + sUV.x;
        sResult.z = sAxis.dOriginCoord1 + sUV.y;
        break;
    }
    case 3: { // (X, Y) about the axis at X = coord 1, Y = coord 2
        const SPoint2 sUV =
            Turn(sPoint.x - sAxis.dOriginCoord1, sPoint.y - sAxis.dOriginCoord2, dCos, dSin, false);
        sResult.x = sAxis.dOriginCoord1 + sUV.x;
        sResult.y = sAxis.dOriginCoord2 + sUV.y;
        break;
    }
    default:
        break;
    }
    return sResult;
}
