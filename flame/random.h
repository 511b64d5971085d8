// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace flame {

// Milliseconds since midnight UTC: ((hour * 60 + minute) * 60 + second) * 1000 + millisecond.
std::uint32_t timeOfDayMillis();

// Re-seeds the process-wide generator from timeOfDayMillis().
void randomize();

// Re-seeds the process-wide generator with a fixed seed (for reproducible runs).
void randomSeed(std::uint32_t seed);

// A uniform integer in 0..n-1 from the process-wide generator; n must be positive.
int randomBelow(int n);

} // namespace flame
