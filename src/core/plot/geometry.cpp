#include "plot/geometry.h"

#include "util/numeric_text.h"
#include "util/platform.h"
#include "util/record_io.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

// ---- Points and matrices ----

SMatrix3 SMatrix3::Identity() {
    SMatrix3 sResult;
    for (int i = 0; i < 3; ++i)
        sResult.a[i][i] = 1;
    return sResult;
}

SPoint3 SMatrix3::Apply(const SPoint3& sPoint) const {
    return {a[0][0] * sPoint.x + a[0][1] * sPoint.y + a[0][2] * sPoint.z,
            a[1][0] * sPoint.x + a[1][1] * sPoint.y + a[1][2] * sPoint.z,
            a[2][0] * sPoint.x + a[2][1] * sPoint.y + a[2][2] * sPoint.z};
}

SMatrix3 Multiply(const SMatrix3& sLeft, const SMatrix3& sRight) {
    SMatrix3 sResult;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                sResult.a[i][j] += sLeft.a[i][k] * sRight.a[k][j];
    return sResult;
}

std::optional<SMatrix3> Invert(const SMatrix3& sMatrix) {
    const auto& m = sMatrix.a;
    // Cofactor of element (i, j), from the cyclic neighbours of its row and column.
    auto Cofactor = [&m](int i, int j) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
        return m[i1][j1] * m[i2][j2] - m[i1][j2] * m[i2][j1];
    };
    const double dDeterminant =
        m[0][0] * Cofactor(0, 0) + m[0][1] * Cofactor(0, 1) + m[0][2] * Cofactor(0, 2);
    if (dDeterminant == 0)
        return std::nullopt;
    SMatrix3 sInverse;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            sInverse.a[i][j] = Cofactor(j, i) / dDeterminant;
    return sInverse;
}

// ---- Affine coordinate transformation ----

void TACoordinateTransform::Reset(bool bAsk) {
    if (bAsk &&
        Platform().ShowMessage(EMsgKind::Warning, EMsgButtons::YesNo, {},
                               "Are you sure transformation must be reset?") != EMsgAnswer::Yes)
        return;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            cMatrix[i][j] = i == j ? 1 : 0;
}

SPoint3 TACoordinateTransform::TransformPointF(float fX, float fY, float fZ) const {
    const double dX = fX, dY = fY, dZ = fZ;
    auto Row = [&](int i) {
        return cMatrix[i][0] * dX + cMatrix[i][1] * dY + cMatrix[i][2] * dZ + cMatrix[i][3];
    };
    return {Row(0), Row(1), Row(2)};
}

// ---- Arc centre ----

std::optional<SArcCentre> FINDARCCENTRE(double dX1, double dY1, double dX2, double dY2, double dR,
                                        bool bClockwise) {
    const double dDx = dX2 - dX1, dDy = dY2 - dY1;
    const double dD = std::sqrt(dDx * dDx + dDy * dDy);
    const double dRest = dR * dR - dD * dD / 4;
    const double dH = dRest > 0.00001 * dR ? std::sqrt(dRest) : 0;
    const double dMx = (dX1 + dX2) / 2, dMy = (dY1 + dY2) / 2;

    SArcCentre sArc;
    bool bOk = true;
    if (dD <= 0.00001 * dR) {
        sArc.dCx = dMx - dR;
        sArc.dCy = dMy;
    } else if (dD == 0) {
        bOk = false; // coinciding points with a negative radius: no side to put the centre on
    } else {
        const double dSide = bClockwise ? dH / dD : -dH / dD;
        sArc.dCx = dMx + dDy * dSide;
        sArc.dCy = dMy - dDx * dSide;
        sArc.dA1 = std::atan2(dY1 - sArc.dCy, dX1 - sArc.dCx);
        sArc.dA2 = std::atan2(dY2 - sArc.dCy, dX2 - sArc.dCx);
        if (bClockwise && sArc.dA2 >= sArc.dA1)
            sArc.dA2 -= 2 * std::numbers::pi;
        if (!bClockwise && sArc.dA2 <= sArc.dA1)
            sArc.dA2 += 2 * std::numbers::pi;
    }
    bOk = bOk && std::isfinite(sArc.dCx) && std::isfinite(sArc.dCy) && std::isfinite(sArc.dA1) &&
          std::isfinite(sArc.dA2);
    if (!bOk) {
        ShowWarning("Error in FINDARCCENTRE");
        return std::nullopt;
    }
    return sArc;
}

// ---- Plane frame of arcs ----

SPlaneFrame MakePlaneFrame(const SPoint3& sNormal) {
    const double nx = sNormal.x, ny = sNormal.y, nz = sNormal.z;
    SPlaneFrame sFrame;
    if (std::abs(nx) > 0.00001 || std::abs(ny) > 0.00001) {
        sFrame.cToModel.a = {{{-ny, -nx * nz, nx}, {nx, -ny * nz, ny}, {0, nx * nx + ny * ny, nz}}};
    } else {
        const double dSign = nz > 0 ? 1 : -1;
        sFrame.cToModel.a = {{{1, 0, 0}, {0, dSign, 0}, {0, 0, dSign}}};
    }
    // Never singular: the determinant is (nx² + ny²)·|n|² above the threshold, ±1 below it.
    sFrame.cToPlane = Invert(sFrame.cToModel).value();
    return sFrame;
}

// ---- Point list with a read cursor ----

void Coord3ListClass::Add(double dX, double dY, double dZ) {
    cPoints.push_back({dX, dY, dZ});
    iIndex = Count();
}

void Coord3ListClass::Seek(int iTarget) {
    if (iTarget > Count()) {
        ShowErrorBox("Coord3ListClass.Seek target beyond end of list");
        iTarget = Count();
    }
    if (cPoints.empty())
        return;
    iIndex = std::max(iTarget, 0);
}

SPoint3 Coord3ListClass::Read() {
    if (cPoints.empty()) {
        ShowErrorBox("Coord3ListClass: trying to read from empty list");
        return {};
    }
    if (iIndex > Count()) {
        ShowErrorBox("Coord3ListClass: trying to read past end of list");
        return {};
    }
    const SPoint3 sPoint = iIndex == 0 ? SPoint3{} : cPoints[iIndex - 1];
    ++iIndex;
    return sPoint;
}

void Coord3ListClass::ReadF(float& fX, float& fY, float& fZ) {
    const SPoint3 sPoint = Read();
    fX = static_cast<float>(sPoint.x);
    fY = static_cast<float>(sPoint.y);
    fZ = static_cast<float>(sPoint.z);
}

// ---- DXF ----

std::string FormatDXFNumber(double dValue) {
    return PadFloat(dValue, 0, true, EFloatFormat::Fixed, 6, 3);
}

void WriteDXFLine(TByteStream& cStream, const std::string& sLayer, double dX1, double dY1,
                  double dZ1, double dX2, double dY2, double dZ2) {
    WriteTextLine(cStream, "  0");
    WriteTextLine(cStream, "LINE");
    WriteTextLine(cStream, "  8");
    WriteTextLine(cStream, sLayer);
    const std::pair<const char*, double> aCoordinates[] = {
        {" 10", dX1}, {" 20", dY1}, {" 30", dZ1}, {" 11", dX2}, {" 21", dY2}, {" 31", dZ2}};
    for (const auto& [sCode, dValue] : aCoordinates) {
        WriteTextLine(cStream, sCode);
        WriteTextLine(cStream, FormatDXFNumber(dValue));
    }
}
