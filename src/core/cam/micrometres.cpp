/*
 * Turns millimetres into whole thousandths, by rounding or by truncation, after nudging the value
 * by a tolerance, and clamps the result to the int range.
 */
#include "cam/micrometres.h"

#include <cmath>
#include <limits>

namespace {

// 1e-7 mm in thousandths.
constexpr double kTolerance = 1e-4;

int Saturated(double dThousandths) {
    // Caught first because it compares false with both limits and would reach the cast, which is
    // undefined for it.
    if (std::isnan(dThousandths))
        return 0;
    constexpr double dLowest = std::numeric_limits<int>::min();
    constexpr double dHighest = std::numeric_limits<int>::max();
    if (dThousandths <= dLowest)
        return std::numeric_limits<int>::min();
    if (dThousandths >= dHighest)
        return std::numeric_limits<int>::max();
    return static_cast<int>(dThousandths);
}

} // namespace

int MmToMicrometres(double dMm) {
    return Saturated(std::floor(dMm * 1000 + 0.5 + kTolerance));
}

int MmToMicrometresTruncated(double dMm) {
    const double dThousandths = dMm * 1000;
    return Saturated(std::trunc(dThousandths + std::copysign(kTolerance, dThousandths)));
}
