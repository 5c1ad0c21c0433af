// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A recorder sample of a period in which no sampling tick had a value: a quiet NaN. It
// keeps its place (and so its time) among the samples; the graph breaks its line there,
// ranges and the integral pass over it, and the data file leaves its value field empty.

#include <cmath>
#include <limits>

namespace ohmix {

constexpr double kGap = std::numeric_limits<double>::quiet_NaN();

inline bool isGap(double value) { return std::isnan(value); }

} // namespace ohmix
