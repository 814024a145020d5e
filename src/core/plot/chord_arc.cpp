#include "chord_arc.h"

#include "plot/view_transform.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

// Point iIndex, at sPoint in the arc's plane, as the plot draws it.
SPoint3 PlacedVertex(const SChordArc& sArc, const SArcPoint& sPoint, int iIndex) {
    const double dAxial = IntegerStep(sArc.iAxialFrom, sArc.iAxialTo, iIndex, sArc.iChords);
    const auto Coordinate = [&](int iAxis) {
        return iAxis == sArc.iFirst ? sPoint.d1 : iAxis == sArc.iSecond ? sPoint.d2 : dAxial;
    };
    return SPoint3{Coordinate(0), Coordinate(1), Coordinate(2)} * kPlotThousandth;
}

} // namespace

SArcPoint ChordArcPoint(const SChordArc& sArc, int iIndex) {
    const double dAngle =
        (sArc.dFrom + (sArc.dTo - sArc.dFrom) * iIndex / sArc.iChords) / kDegreesPerRadian;
    return {sArc.dCentre1 + sArc.dRadius * std::cos(dAngle),
            sArc.dCentre2 + sArc.dRadius * std::sin(dAngle)};
}

void ChordArcPoints(const SChordArc& sArc, std::vector<SArcPoint>& cPoints) {
    cPoints.resize(static_cast<std::size_t>(sArc.iChords) + 1);
    const double dStep = (sArc.dTo - sArc.dFrom) / sArc.iChords / kDegreesPerRadian;
    const double dCos = std::cos(dStep);
    const double dSin = std::sin(dStep);
    const SArcPoint sStart = ChordArcPoint(sArc, 0);
    double dU = sStart.d1 - sArc.dCentre1;
    double dV = sStart.d2 - sArc.dCentre2;
    cPoints.front() = sStart;
    for (std::size_t i = 1; i < cPoints.size() - 1; ++i) {
        const double dTurnedU = dU * dCos - dV * dSin;
        dV = dU * dSin + dV * dCos;
        dU = dTurnedU;
        cPoints[i] = {sArc.dCentre1 + dU, sArc.dCentre2 + dV};
    }
    cPoints.back() = ChordArcPoint(sArc, sArc.iChords);
}

int IntegerStep(int iFrom, int iTo, int iIndex, int iCount) {
    // Most arcs stay in their plane and leave B alone: spare them a division per chord.
    if (iFrom == iTo)
        return iFrom;
    const std::int64_t iDelta = static_cast<std::int64_t>(iTo) - iFrom;
    return static_cast<int>(iFrom + iDelta * iIndex / iCount);
}

void ChordArcVertices(const SChordArc& sArc, std::vector<SArcPoint>& cPlanePoints,
                      std::vector<SPoint3>& cVertices) {
    ChordArcPoints(sArc, cPlanePoints);
    cVertices.resize(cPlanePoints.size());
    const auto Place = [&]<int iFirst, int iSecond>() {
        for (std::size_t i = 0; i < cPlanePoints.size(); ++i) {
            double aAt[3];
            aAt[3 - iFirst - iSecond] =
                IntegerStep(sArc.iAxialFrom, sArc.iAxialTo, static_cast<int>(i), sArc.iChords);
            aAt[iFirst] = cPlanePoints[i].d1;
            aAt[iSecond] = cPlanePoints[i].d2;
            cVertices[i] = SPoint3{aAt[0], aAt[1], aAt[2]} * kPlotThousandth;
        }
    };
    // The planes of the engine's arcs, each with its axes known to the compiler.
    if (sArc.iFirst == 0 && sArc.iSecond == 1)
        Place.operator()<0, 1>();
    else if (sArc.iFirst == 2 && sArc.iSecond == 0)
        Place.operator()<2, 0>();
    else if (sArc.iFirst == 1 && sArc.iSecond == 2)
        Place.operator()<1, 2>();
    else {
        for (std::size_t i = 0; i < cPlanePoints.size(); ++i)
            cVertices[i] = PlacedVertex(sArc, cPlanePoints[i], static_cast<int>(i));
    }
}

SPoint3 ChordArcEnd(const SChordArc& sArc) {
    return PlacedVertex(sArc, ChordArcPoint(sArc, sArc.iChords), sArc.iChords);
}

std::optional<SBox3> ChordArcBox(const SChordArc& sArc) {
    // Turning a point drifts it by a few units in the last place of the radius and the centre;
    // over this many chords that stays a thousand times below the room left.
    constexpr int kMostChords = 1 << 16;
    constexpr double kRoom = 1e-9;
    const int iFirst = sArc.iFirst;
    const int iSecond = sArc.iSecond;
    if (sArc.iChords < 1 || sArc.iChords > kMostChords || iFirst > 2 || iSecond > 2 ||
        iFirst == iSecond || !std::isfinite(sArc.dFrom) || !std::isfinite(sArc.dTo))
        return std::nullopt;
    const double dRadius = std::fabs(sArc.dRadius);
    const double dReach =
        dRadius + kRoom * (std::fabs(sArc.dCentre1) + std::fabs(sArc.dCentre2) + dRadius + 1);
    if (!std::isfinite(dReach))
        return std::nullopt;
    // In micrometres, where a point is before it is scaled; scaling keeps the order.
    std::array<double, 3> aLow{};
    std::array<double, 3> aHigh{};
    aLow[iFirst] = sArc.dCentre1 - dReach;
    aHigh[iFirst] = sArc.dCentre1 + dReach;
    aLow[iSecond] = sArc.dCentre2 - dReach;
    aHigh[iSecond] = sArc.dCentre2 + dReach;
    const auto iAxial = static_cast<std::size_t>(3 - iFirst - iSecond);
    aLow[iAxial] = std::min(sArc.iAxialFrom, sArc.iAxialTo);
    aHigh[iAxial] = std::max(sArc.iAxialFrom, sArc.iAxialTo);
    return SBox3{SPoint3{aLow[0], aLow[1], aLow[2]} * kPlotThousandth,
                 SPoint3{aHigh[0], aHigh[1], aHigh[2]} * kPlotThousandth};
}

bool RegisterHeldArc(SViewTransform& cView, const SChordArc& sArc, const SPoint3& sFrom,
                     const SPoint3& sEnd) {
    cView.RegisterPoint(sFrom);
    const std::optional<SBox3> sBox = ChordArcBox(sArc);
    if (!sBox || !cView.ExtentsHold(sBox->sLow, sBox->sHigh))
        return false;
    cView.RegisterPoint(sEnd);
    return true;
}
