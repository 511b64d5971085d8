// SPDX-License-Identifier: MIT
#include "random.h"

#include <chrono>
#include <limits>
#include <random>
#include <stdexcept>

namespace flame {

namespace {

// SplitMix64: one word of state, so seeding is a single store, and each draw is a strong mix of
// the next step, so that seeds a millisecond apart give unrelated draws. The letter re-seeds for
// every signature; a generator with a large state (the Mersenne Twister's 624 words) spent more
// time seeding and on its first draw than the rest of the letter took.
class Generator
{
public:
    using result_type = std::uint64_t;
    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return std::numeric_limits<result_type>::max(); }

    void seed(std::uint64_t seed) { m_state = seed; }

    result_type operator()()
    {
        std::uint64_t z = (m_state += 0x9e3779b97f4a7c15);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
        z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
        return z ^ (z >> 31);
    }

private:
    std::uint64_t m_state = 0;
};

// Touched only from the UI thread, like everything else in the program.
Generator &generator()
{
    static Generator engine;
    return engine;
}

} // namespace

std::uint32_t timeOfDayMillis()
{
    using namespace std::chrono;
    const auto now = time_point_cast<milliseconds>(system_clock::now());
    const auto sinceMidnight = now - floor<days>(now);
    return static_cast<std::uint32_t>(sinceMidnight.count());
}

void randomize()
{
    randomSeed(timeOfDayMillis());
}

void randomSeed(std::uint32_t seed)
{
    generator().seed(seed);
}

int randomBelow(int n)
{
    if (n <= 0)
        throw std::invalid_argument("randomBelow needs a positive bound");
    return std::uniform_int_distribution<int>(0, n - 1)(generator());
}

} // namespace flame
