// SPDX-License-Identifier: MIT
#pragma once

#include "catalogue.h"

#include <filesystem>

namespace flame {

// Writes the 77-line letter for the selection to fileName, replacing any file there; throws InOutError.
void WriteFlame(const std::filesystem::path &fileName, const FlameSelection &selection);

} // namespace flame
