// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/recorderfeed.h"

#include <chrono>

// Stores the newest main reading whatever its state and leaves the judgement to the moment a tick
// asks, so overloads and held readings are kept too. The measurement handler runs inside take(),
// before the new reading replaces m_latest, so latest() still gives the previous one there.
void RecorderFeed::take(const Reading &reading)
{
    if (reading.id != 0)
        return;
    // Another quantity, unit or mode: the recorder takes the new measurement.
    if ((!m_measured || !reading.sameScale(m_latest)) && m_measurement)
        m_measurement(recordedUnit(reading), recordedMode(reading));
    // Set even when no handler is installed: one installed later hears nothing until the scale
    // changes or newConnection() is called.
    m_measured = true;
    m_latest = reading;
    m_has = true;
}

RecorderFeed::Tick RecorderFeed::tickAt(qint64 nowNs, qint64 maxAgeNs) const
{
    Tick tick;
    // A meter that stopped sending is silent, whatever its last reading said.
    if (!m_has || nowNs - m_latest.steadyNs > maxAgeNs)
        return tick;
    // Tested before isNumber(), so a held reading that is no number still gives Held, not None.
    if (m_latest.has(Reading::Hold)) {
        tick.kind = Tick::Kind::Held;
        return tick;
    }
    if (!m_latest.isNumber())
        return tick;
    tick.kind = Tick::Kind::Value;
    tick.value = m_latest.value;
    tick.relative = m_latest.has(Reading::Relative);
    return tick;
}

std::optional<double> RecorderFeed::valueAt(qint64 nowNs, qint64 maxAgeNs) const
{
    const Tick tick = tickAt(nowNs, maxAgeNs);
    if (tick.kind != Tick::Kind::Value)
        return std::nullopt;
    return tick.value;
}

QString RecorderFeed::recordedUnit(const Reading &reading)
{
    if (reading.unit == BaseUnit::None)
        return reading.displayUnit;
    return units::shownSymbol(reading.unit);
}

QString RecorderFeed::recordedMode(const Reading &reading)
{
    return reading.has(Reading::AcPlusDc) ? QStringLiteral("AC+DC") : reading.mode;
}

qint64 RecorderFeed::steadyNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
