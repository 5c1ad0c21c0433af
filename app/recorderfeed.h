// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the recorder gets at each sampling tick: the latest main reading, but only while it
// is a number received within the recorder's sampling period. An overload, a logic level, a
// reading older than the period, or none at all is no value, and the recorder is told so
// instead of being handed an old or invented number. A reading the meter holds (HOLD) is no
// new measurement either: the recorder is told that the meter holds.
// The feed is a sink of the meter: it takes the main readings (value index 0) and drops the
// others, and it loses its reading at every gap. A main reading of another measurement than
// the last one (or the first of a connection) is told to the recorder at once.

#include "core/meter/reading.h"
#include "core/meter/readingsink.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

class RecorderFeed : public ReadingSink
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

    // The latest main reading; stamped with the monotonic clock of steadyNowNs(). Readings of
    // other value indexes are not the recorder's.
    void take(const Reading &reading) override;
    // No reading until the next one (disconnected, the meter fell silent, the device lost).
    void gap(ReadingGap) override { clear(); }
    void clear() { m_has = false; }

    // Hears the measurement, as recordedUnit() and recordedMode(), of each main reading of
    // another scale (Reading::sameScale) than the one before, and of the first one after
    // newConnection().
    using MeasurementHandler = std::function<void(const QString &unit, const QString &mode)>;
    void setMeasurementHandler(MeasurementHandler handler) { m_measurement = std::move(handler); }
    // A connection begins: its first main reading tells its measurement whatever came before.
    void newConnection() { m_measured = false; }
    // The latest main reading taken (a default reading before the first); it stays through gaps.
    const Reading &latest() const { return m_latest; }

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
    bool m_has = false;      // m_latest is the reading in force
    bool m_measured = false; // m_latest's measurement has been told in this connection
    MeasurementHandler m_measurement;
};
