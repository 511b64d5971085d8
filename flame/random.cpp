#include "random.h"

#include <chrono>
#include <random>
#include <stdexcept>

namespace flame {

namespace {

// Touched only from the UI thread, like everything else in the program.
std::mt19937 &generator()
{
    static std::mt19937 engine;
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
