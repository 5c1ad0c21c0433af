// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <algorithm>
#include <climits>

// The time-unit selectors of the recorder and scale pages store their index:
// 0 seconds, 1 minutes, 2 hours, 3 days. Spans leave the pages as tenths of a
// second (sampling period and time) or as seconds (window size and length).
namespace timeunit {

enum Unit { Seconds = 0, Minutes = 1, Hours = 2, Days = 3 };
constexpr int UnitCount = 4;

// Seconds per unit, by index.
constexpr qint64 SecondsPer[UnitCount] = {
    1,     // seconds
    60,    // minutes
    3600,  // hours
    86400, // days
};

// The recorder counts ticks of 1/10 s in an int, so a span in seconds is kept small
// enough that its tick count still fits.
constexpr qint64 MaxSeconds = INT_MAX / 10;

// A stored index that is no unit (a damaged configuration) is pulled into 0..3.
inline int clampIndex(int index) { return std::clamp(index, 0, UnitCount - 1); }

// count x unit in tenths of a second, saturated at INT_MAX. An index that is no unit
// (a combo box without selection) takes the count as it is.
inline int toTenths(int count, int index)
{
    const qint64 factor = (index >= 0 && index < UnitCount) ? 10 * SecondsPer[index] : 1;
    return int(std::min<qint64>(qint64(count) * factor, INT_MAX));
}

// count x unit in seconds, saturated at MaxSeconds.
inline int toSeconds(int count, int index)
{
    const qint64 factor = (index >= 0 && index < UnitCount) ? SecondsPer[index] : 1;
    return int(std::min<qint64>(qint64(count) * factor, MaxSeconds));
}

} // namespace timeunit

namespace timeunit {

// A span as a spin box count and a unit index.
struct Span {
    int count;
    int unit;
    bool operator==(const Span &o) const { return count == o.count && unit == o.unit; }
};

// Expresses a span given in seconds for a spin box of range minCount..maxCount:
// in the preferred unit when that is exact and fits, else in the largest unit that is
// exact and fits, else rounded in the smallest unit that fits (at least minCount).
inline Span fromSeconds(qint64 seconds, int preferredUnit, int minCount, int maxCount)
{
    auto exactFit = [&](int unit) {
        const qint64 f = SecondsPer[unit];
        return seconds % f == 0 && seconds / f >= minCount && seconds / f <= maxCount;
    };
    const int preferred = clampIndex(preferredUnit);
    if (exactFit(preferred))
        return {int(seconds / SecondsPer[preferred]), preferred};
    for (int unit = UnitCount - 1; unit >= 0; --unit) {
        if (exactFit(unit))
            return {int(seconds / SecondsPer[unit]), unit};
    }
    for (int unit = 0; unit < UnitCount; ++unit) {
        const qint64 f = SecondsPer[unit];
        const qint64 rounded = (std::max<qint64>(seconds, 0) + f / 2) / f;
        if (rounded <= maxCount)
            return {int(std::max<qint64>(rounded, minCount)), unit};
    }
    return {maxCount, Days};
}

} // namespace timeunit
