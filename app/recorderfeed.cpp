// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/recorderfeed.h"

#include <chrono>

// Keeps one reading, overwritten by each take(), and gives out its number only while it is young
// enough.
void RecorderFeed::take(const Reading &reading)
{
    m_latest = reading;
    m_has = true;
}

std::optional<double> RecorderFeed::valueAt(qint64 nowNs, qint64 maxAgeNs) const
{
    // An age of exactly maxAgeNs still passes.
    if (!m_has || !m_latest.isNumber() || nowNs - m_latest.steadyNs > maxAgeNs)
        return std::nullopt;
    return m_latest.value;
}

qint64 RecorderFeed::steadyNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
