// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Readings as the meter publishes them, for tests that feed the controller or the display
// directly: received now on the monotonic clock that the meter stamps its readings with.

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
