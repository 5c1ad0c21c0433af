// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The min/max memory of the main reading, without widgets: the controller feeds it every
// main reading and the display shows the two readings it keeps, each with its own display
// text and unit.

#include "core/meter/reading.h"

class MinMax
{
public:
    // Takes a reading. One of another scale than the memory's (quantity, base unit, mode,
    // AC+DC, or a unit text Ohmix does not know: Reading::sameScale) starts a new memory
    // first: volts and amperes never mix, nor "dB" with "hFE" or with volts. Only
    // numbers enter it; an overload or a logic level changes nothing but the scale.
    // Returns whether the minimum or the maximum changed (emptied by a new scale included).
    bool update(const Reading &reading);
    // Forgets both readings and the scale.
    void reset();

    bool isEmpty() const { return !m_filled; }
    // The smallest and the largest number taken since the last reset; meaningless while empty.
    const Reading &minimum() const { return m_min; }
    const Reading &maximum() const { return m_max; }

private:
    Reading m_scale; // the latest reading taken: the scale the memory belongs to
    bool m_hasScale = false;
    bool m_filled = false;
    Reading m_min;
    Reading m_max;
};
