#include "engine/stock_entry.h"

#include <algorithm>
#include <array>

std::optional<SPoint3> FindStockEntry(const SPoint3& sFrom, const SPoint3& sTo,
                                      const SStockSettings& sStock) {
    if (sStock.iStockType != 0)
        return std::nullopt;
    const std::array<double, 3> aFrom{sFrom.x, sFrom.y, sFrom.z};
    const std::array<double, 3> aTo{sTo.x, sTo.y, sTo.z};
    const std::array<double, 3> aCorner{sStock.sCorner.x, sStock.sCorner.y, sStock.sCorner.z};
    const std::array<double, 3> aOpposite{sStock.sOppositeCorner.x, sStock.sOppositeCorner.y,
                                          sStock.sOppositeCorner.z};
    // The part of the path inside the open block, as fractions of the path: each axis's slab
    // narrows it.
    double dEnter = 0;
    double dLeave = 1;
    bool bStartsInside = true;
    for (std::size_t iAxis = 0; iAxis < 3; ++iAxis) {
        const double dLow = std::min(aCorner[iAxis], aOpposite[iAxis]);
        const double dHigh = std::max(aCorner[iAxis], aOpposite[iAxis]);
        const double dStart = aFrom[iAxis];
        const double dDelta = aTo[iAxis] - dStart;
        bStartsInside = bStartsInside && dStart > dLow && dStart < dHigh;
        if (dDelta == 0) {
            if (!(dStart > dLow && dStart < dHigh))
                return std::nullopt;
            continue;
        }
        const double dAtLow = (dLow - dStart) / dDelta;
        const double dAtHigh = (dHigh - dStart) / dDelta;
        dEnter = std::max(dEnter, std::min(dAtLow, dAtHigh));
        dLeave = std::min(dLeave, std::max(dAtLow, dAtHigh));
    }
    if (bStartsInside || !(dEnter < dLeave))
        return std::nullopt;
    return sFrom + (sTo - sFrom) * dEnter;
}
