// Geometric building blocks shared by the engine, the plot and the spline cut: points and 3x3
// matrices, the affine coordinate transformation, the arc-centre routine, the plane frame of
// arcs, a list of 3D points with a read cursor, the writer of one DXF line entity, and small
// numeric helpers.
#pragma once

#include "util/byte_stream.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// ---- Numeric helpers ----

constexpr double DMin(double dA, double dB) {
    return dB < dA ? dB : dA;
}
// The first argument when the two are equal.
constexpr double DMax(double dA, double dB) {
    return dB > dA ? dB : dA;
}
constexpr double DAbs(double dA) {
    return dA < 0 ? -dA : dA;
}
constexpr double Sqr(double dA) {
    return dA * dA;
}
// Wide, so that the square of a coordinate in micrometres cannot overflow.
constexpr std::int64_t Sqr(int iA) {
    return static_cast<std::int64_t>(iA) * iA;
}

// ---- Points and matrices ----

struct SPoint2 {
    double x = 0;
    double y = 0;
};

struct SPoint3 {
    double x = 0;
    double y = 0;
    double z = 0;

    constexpr bool operator==(const SPoint3&) const = default;
};

constexpr SPoint3 operator+(const SPoint3& sA, const SPoint3& sB) {
    return {sA.x + sB.x, sA.y + sB.y, sA.z + sB.z};
}
constexpr SPoint3 operator-(const SPoint3& sA, const SPoint3& sB) {
    return {sA.x - sB.x, sA.y - sB.y, sA.z - sB.z};
}
constexpr SPoint3 operator*(const SPoint3& sA, double dFactor) {
    return {sA.x * dFactor, sA.y * dFactor, sA.z * dFactor};
}

// A 3x3 matrix of doubles, indexed [row][column].
struct SMatrix3 {
    std::array<std::array<double, 3>, 3> a{};

    static SMatrix3 Identity();
    SPoint3 Apply(const SPoint3& sPoint) const;
};

SMatrix3 Multiply(const SMatrix3& sLeft, const SMatrix3& sRight);
// The inverse from the adjugate and the determinant; nullopt for a singular matrix.
std::optional<SMatrix3> Invert(const SMatrix3& sMatrix);

// ---- Affine coordinate transformation ----

// A 3x4 affine matrix: rows (m00, m01, m02, t0), (m10, m11, m12, t1), (m20, m21, m22, t2); a
// point p maps to row . (p, 1) for each row.
class TACoordinateTransform {
public:
    TACoordinateTransform() { Reset(false); }

    // The identity again. With bAsk the user confirms first; anything but Yes keeps the matrix.
    void Reset(bool bAsk);

    double Element(int iRow, int iColumn) const { return cMatrix.at(iRow).at(iColumn); }
    void SetElement(int iRow, int iColumn, double dValue) { cMatrix.at(iRow).at(iColumn) = dValue; }

    // Single-precision input, computed and answered in double without rounding.
    SPoint3 TransformPointF(float fX, float fY, float fZ) const;

private:
    std::array<std::array<double, 4>, 3> cMatrix{};
};

// ---- Arc centre ----

// Centre and start and end angles (radians) of an arc in a plane.
struct SArcCentre {
    double dCx = 0;
    double dCy = 0;
    double dA1 = 0;
    double dA2 = 0;
};

// The centre of the arc of radius dR from (dX1, dY1) to (dX2, dY2) on the side that gives less
// than half a circle; a2 - a1 is negative clockwise and positive counter-clockwise. Points
// that coincide give the centre r to the left of them and a1 = a2 = 0. Input no arc can have
// (not finite, or a negative radius between coinciding points) shows "Error in FINDARCCENTRE"
// and answers nullopt.
std::optional<SArcCentre> FINDARCCENTRE(double dX1, double dY1, double dX2, double dY2, double dR,
                                        bool bClockwise);

// ---- Plane frame of arcs ----

// The frame of the plane with unit normal n: columns (-ny, nx, 0), (-nx nz, -ny nz, nx² + ny²)
// and n, or diag(1, s, s) with s the sign of nz when n is (nearly) the z axis. cToModel takes
// plane coordinates to model coordinates, cToPlane is its inverse.
struct SPlaneFrame {
    SMatrix3 cToModel;
    SMatrix3 cToPlane;
};

SPlaneFrame MakePlaneFrame(const SPoint3& sNormal);

// ---- Point list with a read cursor ----

// An ordered list of 3D points read through a cursor: index 0 stands before the first point,
// index k on the k-th. To read the points in order, Seek(1) and then Read Count() times.
class Coord3ListClass {
public:
    // Appends after the last point; the cursor lands on the new point.
    void Add(double dX, double dY, double dZ);
    int Count() const { return static_cast<int>(cPoints.size()); }
    // Moves the cursor to point iTarget; a target beyond the end goes to the last point after
    // the box "Coord3ListClass.Seek target beyond end of list".
    void Seek(int iTarget);
    // The point under the cursor, then the cursor advances. Reading an empty list or past the
    // end shows a box and answers zeros; at index 0 (before the first point) zeros and no box.
    SPoint3 Read();
    void ReadF(float& fX, float& fY, float& fZ);

private:
    std::vector<SPoint3> cPoints;
    int iIndex = 0;
};

// ---- DXF ----

// One LINE entity on layer sLayer as CR LF text lines, each coordinate in fixed notation with
// 3 decimals and at most 6 significant digits, '.' as separator whatever the locale.
void WriteDXFLine(TByteStream& cStream, const std::string& sLayer, double dX1, double dY1,
                  double dZ1, double dX2, double dY2, double dZ2);
// One coordinate as WriteDXFLine writes it.
std::string FormatDXFNumber(double dValue);
