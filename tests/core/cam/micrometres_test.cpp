/*
 * Checks the two conversions from millimetres to whole micrometres, one rounding and one
 * truncating, on ordinary values and at the limits of int.
 */
#include "cam/micrometres.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(MicrometresTest, TypedThreeDecimalValuesComeOutExact) {
    struct SCase {
        double dMm;
        int iRounded;
        // Truncation must not lose a micrometre to binary error, so 4.35 gives 4350 and not 4349,
        // yet 100.0009 still drops to 100000. Rounding takes halves upwards: 2.0005 gives 2001 and
        // -2.0005 gives -2000.
        int iTruncated;
    };
    // 1.001, 4.35, 0.29 and 100.0009 lie just below their decimal value in binary.
    const SCase aCases[] = {
        {1.001, 1001, 1001},
        {4.35, 4350, 4350},
        {0.29, 290, 290},
        {-1.001, -1001, -1001},
        {-4.35, -4350, -4350},
        {300.0, 300000, 300000},
        {12.3456, 12346, 12345},
        {0.0004, 0, 0},
        {100.0009, 100001, 100000},
        {2.0005, 2001, 2000},
        {-2.0005, -2000, -2000},
        {0.0, 0, 0},
        {9999.999, 9999999, 9999999},
        {-9999.999, -9999999, -9999999},
    };
    for (const SCase& sCase : aCases) {
        SCOPED_TRACE(sCase.dMm);
        EXPECT_EQ(MmToMicrometres(sCase.dMm), sCase.iRounded);
        EXPECT_EQ(MmToMicrometresTruncated(sCase.dMm), sCase.iTruncated);
    }
}

TEST(MicrometresTest, ValuesBeyondTheRangeSaturateAndNotANumberGivesZero) {
    constexpr int iHighest = std::numeric_limits<int>::max();
    constexpr int iLowest = std::numeric_limits<int>::min();
    // 1e12 mm is 1e15 micrometres, far beyond int, where a plain cast would be undefined.
    EXPECT_EQ(MmToMicrometres(1e12), iHighest);
    EXPECT_EQ(MmToMicrometresTruncated(-1e12), iLowest);
    EXPECT_EQ(MmToMicrometres(std::numeric_limits<double>::infinity()), iHighest);
    EXPECT_EQ(MmToMicrometres(std::nan("")), 0);
    EXPECT_EQ(MmToMicrometresTruncated(std::nan("")), 0);
}

} // namespace
