// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Checks shared by the encoder and ohmix-sim round-trip tests: does a decoded reading show what
// was simulated, in the right base unit and quantity, to the digits the meter shows?

#include "core/meter/encoders.h"
#include "core/meter/readevent.h"
#include "core/meter/reading.h"
#include "core/meter/siprefix.h"

#include <QString>
#include <QStringList>

#include <cmath>

namespace readingcheck {

// Mode text that each protocol's readings carry for a simulated mode; "-" where the protocol
// has no such mode. Columns in the order of encoders::Mode.
inline QString expectedSpecial(ReadEvent::DataFormat f, encoders::Mode m)
{
    static const char *const table[ReadEvent::FormatCount][encoders::ModeCount] = {
        // dc-volts ac-volts ohms capacitance frequency current diode temperature duty-cycle
        {"DC", "AC", "OH", "CA", "FR", "DC", "DI", "TE", "-"}, // Metex14Polling
        {"", "", "", "", "", "", "", "", "-"},                 // PeakTech11: no mode column
        {"DC", "AC", "OH", "CA", "FR", "DC", "DI", "TE", "-"}, // Voltcraft14
        {"DC", "AC", "OH", "CA", "FR", "DC", "DI", "TE", "-"}, // Voltcraft15
        {"DC", "AC", "OH", "CA", "HZ", "DC", "DI", "-", "-"},  // M9803R
        {"DC", "AC", "OH", "CA", "HZ", "DC", "DI", "TE", "PC"}, // VC820
        {"DC", "AC", "OH", "CA", "HZ", "DC", "DI", "-", "-"},  // IsoTech22
        {"DC", "AC", "OH", "CA", "FR", "DC", "DI", "TE", "PC"}, // VC940
        {"DC", "AC", "OH", "CA", "HZ", "DC", "DI", "-", "PC"}, // QM1537
        {"DC", "AC", "OH", "CA", "HZ", "DC", "DI", "-", "PC"}, // RS22812
        {"DC", "AC", "OH", "CA", "FR", "DC", "DI", "TE", ""},  // VC870: its duty cycle has no mode
    };
    return QString::fromLatin1(table[f][int(m)]);
}

// The base unit of a simulated mode's readings; degrees Fahrenheit on the VC870's second display.
inline BaseUnit expectedUnit(encoders::Mode m, bool fahrenheit)
{
    switch (m) {
    case encoders::Mode::DcVolts:
    case encoders::Mode::AcVolts:
    case encoders::Mode::Diode: return BaseUnit::Volt;
    case encoders::Mode::Ohms: return BaseUnit::Ohm;
    case encoders::Mode::Capacitance: return BaseUnit::Farad;
    case encoders::Mode::Frequency: return BaseUnit::Hertz;
    case encoders::Mode::Current: return BaseUnit::Ampere;
    case encoders::Mode::Temperature: return fahrenheit ? BaseUnit::DegreeFahrenheit : BaseUnit::DegreeCelsius;
    case encoders::Mode::DutyCycle: return BaseUnit::Percent;
    }
    return BaseUnit::None;
}

// Empty when the reading shows the simulated one; otherwise what is wrong. secondary: the VC870's
// second display (degrees Fahrenheit in the temperature mode).
inline QString compare(ReadEvent::DataFormat f, const encoders::Reading &r, const Reading &m, bool secondary = false)
{
    const auto fail = [&](const QString &what) {
        return QStringLiteral("%1 (simulated %2%3; reading kind %4 value %5 %6 display '%7' '%8' mode '%9')")
            .arg(what)
            .arg(r.overload ? QStringLiteral("overload ") : QString())
            .arg(r.value, 0, 'g', 12)
            .arg(int(m.kind))
            .arg(m.value, 0, 'g', 12)
            .arg(units::symbol(m.unit), m.display, m.displayUnit, m.mode);
    };
    if (m.mode != expectedSpecial(f, r.mode))
        return fail(QStringLiteral("mode '%1' expected").arg(expectedSpecial(f, r.mode)));
    const bool fahrenheit = secondary && r.mode == encoders::Mode::Temperature;
    const BaseUnit unit = expectedUnit(r.mode, fahrenheit);
    if (m.unit != unit)
        return fail(QStringLiteral("unit %1 expected").arg(units::symbol(unit)));
    if (m.quantity != units::quantityOf(unit))
        return fail(QStringLiteral("quantity of the unit expected"));
    if (m.displayUnit != siprefix::letter(m.exponent) + units::shownSymbol(unit))
        return fail(QStringLiteral("shown unit disagrees with the exponent"));
    double expected = encoders::canBeNegative(r.mode) ? r.value : std::fabs(r.value);
    if (fahrenheit)
        expected = expected * 1.8 + 32.0;
    // Beyond the top range the meter shows its overload text ("0L", "0.L"; the text meters print
    // the letter O).
    if (r.overload || std::fabs(expected) > encoders::fullScale(f, r.mode) * (1.0 + 1e-9)) {
        QString text = m.display;
        text.remove(QLatin1Char('.'));
        if (m.kind != Reading::Kind::Overload
            || !(text.contains(QLatin1String("0L")) || text.contains(QLatin1String("OL"))))
            return fail(QStringLiteral("overload expected"));
        return QString();
    }
    if (m.kind != Reading::Kind::Number)
        return fail(QStringLiteral("a number expected"));

    // What the display text says, and the resolution of its last digit.
    QString text = m.display;
    text.remove(QLatin1Char(' '));
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (!ok)
        return fail(QStringLiteral("display text is no number"));
    const int point = text.indexOf(QLatin1Char('.'));
    const int decimals = point < 0 ? 0 : text.size() - point - 1;
    const double step = siprefix::scale(1.0, m.exponent - decimals);
    const double shown = siprefix::scale(number, m.exponent);

    if (std::fabs(shown - expected) > step * 0.5000001 + 1e-15 * std::fabs(expected))
        return fail(QStringLiteral("display shows %1, %2 expected").arg(shown, 0, 'g', 12).arg(expected, 0, 'g', 12));
    // The value is in the base unit, whatever prefix the meter shows.
    if (std::fabs(m.value - shown) > 1e-9 * std::max(std::fabs(shown), step))
        return fail(QStringLiteral("value disagrees with the display (%1)").arg(shown, 0, 'g', 12));
    return QString();
}

} // namespace readingcheck
