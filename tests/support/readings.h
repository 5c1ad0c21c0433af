// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Readings as the meter publishes them, for tests that feed the controller or the display
// directly: received now on the monotonic clock that the meter stamps its readings with; and
// one at a fixed time for the record formats.

#include "core/meter/reading.h"

#include <QDateTime>
#include <QString>

#include <chrono>

inline Reading makeReading(double value, BaseUnit unit, const QString &mode, const QString &display,
                           const QString &displayUnit, int exponent = 0, int id = 0)
{
    Reading r;
    r.value = value;
    r.unit = unit;
    r.quantity = units::quantityOf(unit);
    r.exponent = exponent;
    r.mode = mode;
    r.display = display;
    r.displayUnit = displayUnit;
    r.id = id;
    r.wallMs = QDateTime::currentMSecsSinceEpoch();
    r.steadyNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                     std::chrono::steady_clock::now().time_since_epoch())
                     .count();
    return r;
}

// DC volts as a meter with three decimals shows them.
inline Reading dcVolts(double value, int id = 0)
{
    return makeReading(value, BaseUnit::Volt, QStringLiteral("DC"),
                       QStringLiteral("%1").arg(value, 7, 'f', 3), QStringLiteral("V"), 0, id);
}

// The meter's overload text in the given scale.
inline Reading overload(BaseUnit unit, const QString &mode, const QString &displayUnit)
{
    Reading r = makeReading(0.0, unit, mode, QStringLiteral("  0L"), displayUnit);
    r.kind = Reading::Kind::Overload;
    return r;
}

// 2026-12-20T10:49:51.716Z: the fixed wall time of readings whose records a test spells out.
constexpr qint64 Dec20_104951_716Z = 1797763791716;

// 4.700 kOhm as the meter shows it, made at Dec20_104951_716Z (no steady time).
inline Reading kiloohms()
{
    Reading r;
    r.value = 4700.0;
    r.quantity = Quantity::Resistance;
    r.unit = BaseUnit::Ohm;
    r.exponent = 3;
    r.mode = QStringLiteral("OH");
    r.display = QStringLiteral("  4.700");
    r.displayUnit = QStringLiteral("kOhm");
    r.wallMs = Dec20_104951_716Z;
    return r;
}
