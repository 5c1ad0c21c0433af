// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the recorder gets at each sampling tick: the latest main reading, but only while it
// is a number received within the recorder's sampling period. An overload, a logic level, a
// reading older than the period, or none at all is no value, and the recorder is told so
// instead of being handed an old or invented number. A reading the meter holds (HOLD) is no
// new measurement either: the recorder is told that the meter holds.

#include "core/meter/reading.h"

#include <QString>
#include <QtGlobal>

#include <optional>

class RecorderFeed
{
public:
    // What one sampling tick hands the recorder.
    struct Tick {
        enum class Kind {
            None,  // no usable reading
            Value, // a fresh number
            Held,  // a fresh reading that the meter holds on its display
        };
        Kind kind = Kind::None;
        double value = 0.0;    // with Value
        bool relative = false; // with Value: a difference to the meter's reference (REL)
    };

    // The latest main reading; stamped with the monotonic clock of steadyNowNs().
    void take(const Reading &reading);
    // No reading until the next one (disconnected, the meter fell silent).
    void clear() { m_has = false; }

    // The tick at nowNs when no reading older than maxAgeNs may be used.
    Tick tickAt(qint64 nowNs, qint64 maxAgeNs) const;
    // The number of that tick, when it has one.
    std::optional<double> valueAt(qint64 nowNs, qint64 maxAgeNs) const;

    // What the recorder records a reading as: its unit as the graph and the export show it
    // (the base unit's, or the meter's own unit text when it has no base unit: "hFE", "dB")
    // and its measuring mode, with AC+DC apart from AC.
    static QString recordedUnit(const Reading &reading);
    static QString recordedMode(const Reading &reading);

    // The monotonic clock that DMM stamps its readings with (Reading::steadyNs).
    static qint64 steadyNowNs();

private:
    Reading m_latest;
    bool m_has = false;
};
