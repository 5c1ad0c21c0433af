#pragma once

// Checks shared by the encoder and ohmix-sim round-trip tests: does a decoded record show the
// reading that was simulated, in the right unit, to the digits the meter shows?

#include "meter/encoders.h"
#include "meter/measurement.h"
#include "meter/readevent.h"

#include <QString>
#include <QStringList>

#include <cmath>

namespace readingcheck {

// Mode text that each protocol's records carry for a simulated mode; "-" where the protocol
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

inline double prefixFactor(const QString &prefix)
{
    if (prefix.isEmpty())
        return 1.0;
    static const struct {
        const char *letter;
        double factor;
    } prefixes[] = {{"n", 1e-9}, {"u", 1e-6}, {"m", 1e-3}, {"k", 1e3}, {"M", 1e6}};
    for (const auto &p : prefixes)
        if (prefix == QLatin1String(p.letter))
            return p.factor;
    return 0.0; // no prefix of ours
}

// Empty when the record shows the reading; otherwise what is wrong. secondary: the VC870's
// second display (degrees Fahrenheit in the temperature mode).
inline QString compare(ReadEvent::DataFormat f, const encoders::Reading &r, const Measurement &m,
                       bool secondary = false)
{
    const auto fail = [&](const QString &what) {
        return QStringLiteral("%1 (reading %2%3, record val '%4' unit '%5' mode '%6' dval %7)")
            .arg(what)
            .arg(r.overload ? QStringLiteral("overload ") : QString())
            .arg(r.value, 0, 'g', 12)
            .arg(m.val, m.unit, m.special)
            .arg(m.dval, 0, 'g', 12);
    };
    if (m.special != expectedSpecial(f, r.mode))
        return fail(QStringLiteral("mode '%1' expected").arg(expectedSpecial(f, r.mode)));
    const bool fahrenheit = secondary && r.mode == encoders::Mode::Temperature;
    const QString base = fahrenheit ? QStringLiteral("F") : encoders::baseUnit(r.mode);
    if (!m.unit.endsWith(base))
        return fail(QStringLiteral("unit in %1 expected").arg(base));
    const double factor = prefixFactor(m.unit.left(m.unit.size() - base.size()));
    if (factor == 0.0)
        return fail(QStringLiteral("unknown prefix"));
    double expected = encoders::canBeNegative(r.mode) ? r.value : std::fabs(r.value);
    if (fahrenheit)
        expected = expected * 1.8 + 32.0;
    // Beyond the top range the meter shows its overload text ("0L", "0.L").
    if (r.overload || std::fabs(expected) > encoders::fullScale(f, r.mode) * (1.0 + 1e-9)) {
        QString text = m.val;
        text.remove(QLatin1Char('.'));
        if (m.dval != 0.0 || !text.contains(QLatin1String("0L")))
            return fail(QStringLiteral("overload expected"));
        return QString();
    }

    // What the display text says, and the resolution of its last digit.
    QString text = m.val;
    text.remove(QLatin1Char(' '));
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (!ok)
        return fail(QStringLiteral("display text is no number"));
    const int point = text.indexOf(QLatin1Char('.'));
    const int decimals = point < 0 ? 0 : text.size() - point - 1;
    const double step = std::pow(10.0, -decimals) * factor;
    const double shown = number * factor;

    if (std::fabs(shown - expected) > step * 0.5000001 + 1e-15 * std::fabs(expected))
        return fail(QStringLiteral("display shows %1, %2 expected").arg(shown, 0, 'g', 12).arg(expected, 0, 'g', 12));

    // dval is in the base unit, except for the M9803R's current and resistance readings, which
    // are in the shown unit.
    const bool inShownUnit = f == ReadEvent::M9803R
        && (r.mode == encoders::Mode::Current || r.mode == encoders::Mode::Ohms);
    const double dval = inShownUnit ? m.dval * factor : m.dval;
    if (std::fabs(dval - shown) > 1e-9 * std::max(std::fabs(shown), step))
        return fail(QStringLiteral("dval disagrees with the display (%1)").arg(shown, 0, 'g', 12));
    return QString();
}

} // namespace readingcheck
