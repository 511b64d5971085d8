#include "flame/random.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>

using namespace flame;

TEST(Random, TimeOfDayIsWithinOneDay)
{
    EXPECT_LT(timeOfDayMillis(), 24u * 60 * 60 * 1000);
}

TEST(Random, PicksAreUniformAndRepeatableFromASeed)
{
    randomSeed(12345);
    std::array<int, 10> counts{};
    for (int i = 0; i < 10000; ++i) {
        const int pick = randomBelow(10);
        ASSERT_GE(pick, 0);
        ASSERT_LT(pick, 10);
        ++counts[pick];
    }
    for (int count : counts) {
        EXPECT_GT(count, 850);   // 1000 expected; these bounds are about 5 standard deviations wide
        EXPECT_LT(count, 1150);
    }

    randomSeed(777);
    const int first = randomBelow(1000000);
    randomSeed(777);
    EXPECT_EQ(randomBelow(1000000), first);
}

TEST(Random, BoundMustBePositive)
{
    EXPECT_THROW(randomBelow(0), std::invalid_argument);
    EXPECT_EQ(randomBelow(1), 0);
}
