// SPDX-License-Identifier: MIT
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
    // As the program draws: many picks after one seed (the about box), and one pick after each
    // of many seeds a millisecond apart (a letter's signature, re-seeded from the clock).
    struct Case
    {
        const char *name;
        bool reseedEveryPick;
    };
    for (const Case c : {Case{"one seed", false}, Case{"a seed per pick", true}}) {
        randomSeed(12345);
        std::array<int, 10> counts{};
        for (std::uint32_t i = 0; i < 10000; ++i) {
            if (c.reseedEveryPick)
                randomSeed(12 * 60 * 60 * 1000 + i); // noon, and the next milliseconds
            const int pick = randomBelow(10);
            ASSERT_GE(pick, 0);
            ASSERT_LT(pick, 10);
            ++counts[pick];
        }
        for (int count : counts) {
            EXPECT_GT(count, 850) << c.name; // 1000 expected; these bounds are about 5 standard deviations wide
            EXPECT_LT(count, 1150) << c.name;
        }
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
