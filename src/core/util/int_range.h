// Sums of coordinates that a program gives as it likes: kept within the int range instead of
// wrapping, so a far-off value stays far off rather than changing sign.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

inline int ClampToInt(std::int64_t iValue) {
    return static_cast<int>(std::clamp<std::int64_t>(iValue, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}
