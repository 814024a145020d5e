#include "chord_arc.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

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
        const auto Coordinate = [&](int iAxis, const SArcPoint& sPoint, double dAxial) {
            return iAxis == sArc.iFirst ? sPoint.d1 : iAxis == sArc.iSecond ? sPoint.d2 : dAxial;
        };
        for (std::size_t i = 0; i < cPlanePoints.size(); ++i) {
            const double dAxial =
                IntegerStep(sArc.iAxialFrom, sArc.iAxialTo, static_cast<int>(i), sArc.iChords);
            const SArcPoint& sPoint = cPlanePoints[i];
            cVertices[i] = SPoint3{Coordinate(0, sPoint, dAxial), Coordinate(1, sPoint, dAxial),
                                   Coordinate(2, sPoint, dAxial)} *
                           kPlotThousandth;
        }
    }
}
