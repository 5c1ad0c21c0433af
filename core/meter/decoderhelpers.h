// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Small helpers shared by the decoders: byte access, the shown unit, and the one place where a
// display text becomes a typed reading.

#include "core/meter/decoders.h"

#include <QByteArray>
#include <QString>

namespace decoders {
namespace helpers {

// Byte i of the frame as an unsigned value; 0 when the frame is shorter.
inline unsigned byteAt(const QByteArray &frame, int i)
{
    return i >= 0 && i < frame.size() ? static_cast<unsigned char>(frame.at(i)) : 0u;
}

inline bool bit(const QByteArray &frame, int i, int b) { return (byteAt(frame, i) >> b) & 1u; }

// Where one annunciator bit sits in the frame; byte -1: the protocol has no such bit.
struct FlagBit {
    int byte;
    int bit;
};

// Whether the frame lights the bit; never for a bit the protocol lacks.
inline bool flagSet(const QByteArray &frame, FlagBit f) { return f.byte >= 0 && bit(frame, f.byte, f.bit); }

// Lights the bit in a frame the simulated meter builds, the inverse of flagSet.
inline void setFlag(QByteArray &frame, FlagBit f)
{
    if (f.byte >= 0)
        frame[f.byte] = char(frame.at(f.byte) | (1 << f.bit));
}

// An annunciator that says something about the reading: HOLD, REL, MIN, MAX, AUTO, battery.
struct StateFlag {
    FlagBit flag;
    Reading::Flag state;
};

// The states of the annunciators the frame lights.
inline Reading::Flags statesOf(const QByteArray &frame, const StateFlag *flags, int count)
{
    Reading::Flags states = 0;
    for (int i = 0; i < count; ++i)
        if (flagSet(frame, flags[i].flag))
            states |= flags[i].state;
    return states;
}

template <int N> Reading::Flags statesOf(const QByteArray &frame, const StateFlag (&flags)[N])
{
    return statesOf(frame, flags, N);
}

// The frame's bytes up to the first zero byte, as UTF-8.
inline QString frameText(const QByteArray &frame)
{
    const int zero = frame.indexOf('\0');
    return QString::fromUtf8(zero < 0 ? frame : frame.left(zero));
}

inline bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// How a bare "F" reads: farad, or degrees Fahrenheit in a temperature function.
enum class LetterF { Farad, Fahrenheit };

// How a bare "F" reads in a reading of the mode: degrees Fahrenheit in the temperature
// function ("TE"), farad elsewhere.
inline LetterF letterFIn(const QString &mode)
{
    return mode == QLatin1String("TE") ? LetterF::Fahrenheit : LetterF::Farad;
}

// A unit as the meter shows it ("mV", "kOhm", "%"): its base unit and the exponent of its prefix.
// False for a text that is no unit; an empty text is no unit either.
bool parseShownUnit(const QString &text, BaseUnit *unit, int *exponent, LetterF f = LetterF::Farad);

// A unit as a meter of the text protocols prints it: as parseShownUnit, and a capital "K" as
// kilo as well ("KOhm", "KHz"), as many of these meters write it.
bool parseUnitText(const QString &text, BaseUnit *unit, int *exponent, LetterF f = LetterF::Farad);

// The display text read as a decimal number: blanks around it, one sign ("-" or "+") before the
// digits (blanks may stand between them), at most one point, at least one digit, nothing else.
// False for anything else, so that letters such as "inf" or "nan" never become a value.
bool displayNumber(const QString &text, double *number);

// Whether the display text, blanks and points left out, is the meter's overload text "0L".
bool isOverloadText(const QString &text);

// The reading of a display: a number (display text scaled by the prefix of the shown unit) or,
// when `overload`, the overload. Fills kind, value, unit, quantity, exponent, display and
// displayUnit. False, with a diagnostic in `result`, when the display text is no number or the
// value is not finite.
bool makeReading(Reading &r, QString display, BaseUnit unit, int exponent, const QString &displayUnit,
                 bool overload, Result &result);

// As makeReading, with the unit given as the meter shows it; "Unknown unit!" when it is none.
bool makeReadingInShownUnit(Reading &r, const QString &display, const QString &shownUnit, bool overload,
                            Result &result, LetterF f = LetterF::Farad);

// As makeReading, with the unit as the meter prints it (parseUnitText). A text Ohmix does not
// know ("dB", "hFE", or none at all) still gives a reading: the number as displayed, unscaled,
// with no base unit or quantity, and the meter's text as the shown unit.
bool makeReadingInUnitText(Reading &r, const QString &display, const QString &unitText, bool overload,
                           Result &result, LetterF f = LetterF::Farad);

// Drops the frame: no record, and the line for standard error. A frame whose layout is broken
// (line noise, a frame joined in the middle) leaves the status as it is; one whose codes the
// tables do not know says parser errors.
Result rejected(const QString &diagnostic, Status status = Status::Unchanged);

// Drops a frame whose function and range codes name no row of the protocol's range table:
// "Unknown function 7 range 0", parser errors.
Result unknownRange(int function, int range);

// The result of a frame that carries one reading: r (its id, mode and flags already set) filled in
// by makeReadingInShownUnit, status Connected; dropped, with the diagnostic, where that fails.
Result oneReadingInShownUnit(Reading r, const QString &display, const QString &shownUnit, bool overload,
                             LetterF f = LetterF::Farad);

} // namespace helpers
} // namespace decoders

namespace decoders {
namespace helpers {
// Drops the frame after its diagnostics were collected: no record, status unchanged. In place,
// so that a decoder returns its one result object on every path and it is never copied.
inline void drop(Result &result)
{
    result.records.clear();
    result.status = Status::Unchanged;
}
} // namespace helpers
} // namespace decoders
