// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Encoders of a simulated meter: the inverse of the decoders. A reading (a mode and a value
// in the base unit) becomes the bytes that a meter of the chosen protocol sends for it, with
// the range an auto-ranging meter would pick. Used by ohmix-sim and the round-trip tests.

#include "core/meter/readevent.h"

#include <QByteArray>
#include <QString>
#include <QVector>

namespace encoders {

// What the simulated meter measures. The value of a reading is in the base unit of the mode.
enum class Mode {
    DcVolts,     // V
    AcVolts,     // V
    Ohms,        // Ohm
    Capacitance, // F
    Frequency,   // Hz
    Current,     // A, direct current
    Diode,       // V across the diode
    Temperature, // degrees Celsius
    DutyCycle,   // per cent
};
constexpr int ModeCount = 9;

// Command-line name of a mode ("dc-volts"), and back; false for an unknown name.
QString modeName(Mode mode);
bool modeFromString(const QString &text, Mode *mode);
// Base unit of a mode ("V", "Ohm", "F", "Hz", "A", "C", "%").
QString baseUnit(Mode mode);
// Whether the mode's readings can be negative.
bool canBeNegative(Mode mode);

// The coupling annunciator a meter lights in its volt and current functions: AC for alternating
// volts, DC for direct volts and for currents (the simulated meter's currents are direct), none
// in the other functions.
enum class Coupling { None, Ac, Dc };
Coupling couplingOf(Mode mode);

// The modes the protocol can express, in enumeration order.
QVector<Mode> modes(ReadEvent::DataFormat format);
bool supports(ReadEvent::DataFormat format, Mode mode);

struct Reading {
    Mode mode = Mode::DcVolts;
    double value = 0.0;    // in the base unit
    bool overload = false; // the meter shows its overload text whatever the value
};

// The largest magnitude of the mode's top range, and the full scale of the finest range.
double fullScale(ReadEvent::DataFormat format, Mode mode);
double finestFullScale(ReadEvent::DataFormat format, Mode mode);
// Full scale of every range of the mode, finest first.
QVector<double> rangeFullScales(ReadEvent::DataFormat format, Mode mode);

// The bytes the meter sends for one reading, as the real meter sends them: one frame (the
// IsoTech22 meter's frame is its line twice). A value beyond the top range gives the overload
// frame. Empty for a mode the protocol lacks.
QByteArray encode(ReadEvent::DataFormat format, const Reading &reading);

// A range code that stands for any: a row with it matches every code a frame carries there, and a
// lookup that passes it does not look at that code.
constexpr int AnyCode = -1;

// One range of a mode: the shown unit, the power of ten of its prefix, the digits after the
// point (0: no point), the number of digits, and the codes a frame of the protocol names the range
// by (what each means in the protocol is written beside its table; 0 where it has none).
struct RangeRow {
    Mode mode;
    const char *unit;
    int unitExponent;
    int decimals;
    int digits;
    int functionCode;        // the measuring function
    int rangeCode;           // the range within the function
    int variantCode;         // what else tells ranges apart (a sub-function, a duty cycle, a coupling)
    bool decodeOnly = false; // a range the meter has and the simulated meter never picks
};

// A protocol's range table, finest first within a mode: the simulated meter takes the first row
// of the mode that holds the value. Each protocol descriptor points to one.
struct RangeTable {
    const RangeRow *rows;
    int count;
};

// The first row of the table whose codes match the frame's (AnyCode on either side matches any
// code); null when none does.
const RangeRow *findRange(const RangeTable &table, int functionCode, int rangeCode, int variantCode = AnyCode);

template <int N>
constexpr RangeTable rangeTable(const RangeRow (&rows)[N])
{
    return {rows, N};
}

// The ranges of the four-digit meters whose frames carry no range codes: the text meter
// (PeakTech11), and the meters that send unit and prefix as flags (VC820; QM1537 and RS22812
// have no temperature).
extern const RangeTable fourDigitTextRanges;
extern const RangeTable flagDigitRanges;
extern const RangeTable flagDigitRangesWithoutTemperature;

// What the display shows for one reading: the range an auto-ranging meter picks and its digits.
struct Display {
    const RangeRow *range = nullptr; // the top range on overload
    bool overload = false;
    bool negative = false;
    qint64 count = 0;
    QByteArray digits; // count with leading zeros, range->digits long
};

// The display of a reading in the protocol's ranges; range is null for a mode it lacks.
Display displayOf(ReadEvent::DataFormat format, const Reading &reading);
// Prefix letter of a shown unit ("k" of "kOhm"), 0 for none.
char prefixLetter(const RangeRow &range);
// The digits with the point after digits - decimals of them (none for 0 decimals).
QByteArray withPoint(const QByteArray &digits, int decimals);
// Sets bit b of byte i.
inline void setBit(QByteArray &frame, int i, int b) { frame[i] = char(frame.at(i) | (1 << b)); }

enum class Wave { Const, Ramp, Sine, Steps };
QString waveName(Wave wave);
bool waveFromString(const QString &text, Wave *wave);

// A typical value of the mode, used by the constant wave when no value is given.
double typicalValue(Mode mode);

// Reading number index (from 0) of a wave. amplitude is the constant value, the sine's amplitude
// or the top of the ramp; amplitude 0 takes the default (typicalValue for const, 95 % of the top
// range otherwise). Ramp: rises geometrically across all ranges in 40 readings, every other sweep
// negative where the mode allows, then one overload. Sine: 32 readings a period, every fourth
// peak an overload. Steps: the middle of each range in turn, then an overload; the sign
// alternates from one pass to the next.
Reading waveReading(ReadEvent::DataFormat format, Mode mode, Wave wave, double amplitude, qint64 index);

} // namespace encoders
