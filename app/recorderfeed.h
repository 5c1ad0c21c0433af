// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the recorder gets at each sampling tick: the latest main reading, but only while it
// is a number received within the recorder's sampling period. An overload, a logic level, a
// reading older than the period, or none at all is no value, and the recorder is told so
// instead of being handed an old or invented number.

#include "meter/reading.h"

#include <QtGlobal>

#include <optional>

class RecorderFeed
{
public:
    // The latest main reading; stamped with the monotonic clock of steadyNowNs().
    void take(const Reading &reading);
    // No reading until the next one (disconnected, the meter fell silent).
    void clear() { m_has = false; }

    // The number to record at nowNs when no value older than maxAgeNs may be used.
    std::optional<double> valueAt(qint64 nowNs, qint64 maxAgeNs) const;

    // The monotonic clock that DMM stamps its readings with (Reading::steadyNs).
    static qint64 steadyNowNs();

private:
    Reading m_latest;
    bool m_has = false;
};
