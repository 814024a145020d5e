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

// A double toward zero within the int range; a value that is not a number gives 0.
inline int TruncToInt(double dValue) {
    if (!(dValue == dValue))
        return 0;
    if (dValue <= std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    if (dValue >= std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    return static_cast<int>(dValue);
}
