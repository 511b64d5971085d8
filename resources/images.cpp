// SPDX-License-Identifier: MIT
// The images are compiled by rcc into an object library that Qt links straight
// into every target using this library, where they register themselves at
// start-up; this file only gives the archive a member of its own.
#include "images.h"
