// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/meter/minmax.h"

// Keeps the lowest and highest number seen on one scale; update drops both when the scale changes,
// and reset returns to the empty start.
bool MinMax::update(const Reading &reading)
{
    bool changed = false;
    if (m_hasScale && !reading.sameScale(m_scale)) {
        // Read before reset clears it: dropping an empty memory is no change.
        changed = m_filled;
        reset();
    }
    m_scale = reading;
    m_hasScale = true;
    if (!reading.isNumber())
        return changed;
    if (!m_filled) {
        m_min = reading;
        m_max = reading;
        m_filled = true;
        return true;
    }
    if (reading.value < m_min.value) {
        m_min = reading;
        changed = true;
    }
    if (reading.value > m_max.value) {
        m_max = reading;
        changed = true;
    }
    return changed;
}

void MinMax::reset()
{
    m_hasScale = false;
    m_filled = false;
    m_min = Reading();
    m_max = Reading();
}
