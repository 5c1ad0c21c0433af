/*
 * Picks the display range an auto-ranging meter would use for a value, turns the value into a
 * digit count in that range, and hands both to the protocol's own encoder to get the bytes.
 * encode() checks the mode with supports(), displayOf() gets the candidate rows from rangesOf()
 * and takes the first that holds the value, and the descriptor's encode function lays out the
 * frame. The same rows supply the full scales from which waveReading() builds its waves. Table
 * order carries meaning: ranges run from finest to coarsest, and modeRows and waveNames follow
 * their enumerations.
 */
#include "meter/encoders.h"

#include "meter/protocol.h"

#include <QtMath>

#include <cmath>
#include <limits>

namespace encoders {
namespace {
using Format = ReadEvent::DataFormat;

// Formats mapped to one family share its rows in rangeRows, so editing a Flag4 row changes both
// VC820 and QM1537. rangesOf() needs the family only when the protocol's descriptor brings no
// range table of its own.
Family familyOf(Format f)
{
    switch (f) {
    case ReadEvent::Metex14Polling:
    case ReadEvent::Voltcraft14:
    case ReadEvent::Voltcraft15:
        return Family::Text5;
    case ReadEvent::PeakTech11:
        return Family::Text4;
    case ReadEvent::VC820:
    case ReadEvent::QM1537:
        return Family::Flag4;
    case ReadEvent::RS22812:
        return Family::RS;
    case ReadEvent::M9803R:
        return Family::M98;
    case ReadEvent::IsoTech22:
        return Family::Iso;
    case ReadEvent::VC940:
        return Family::V940;
    case ReadEvent::VC870:
        return Family::V870;
    }
    // With no default label above, a compiler can warn about an enumerator that is not listed. A
    // format that does reach this line gets the five-digit text ranges.
    return Family::Text5;
}

using M = Mode;

// Ranges of every family and mode, finest first: the meter takes the first that holds the value.
const RangeRow rangeRows[] = {
    // Five-digit text meters.
    {Family::Text5, M::DcVolts, "mV", -3, 2, 5, 0, 0, 0}, // 399.99 mV
    {Family::Text5, M::DcVolts, "V", 0, 4, 5, 0, 0, 0},   // 3.9999 V
    {Family::Text5, M::DcVolts, "V", 0, 3, 5, 0, 0, 0},
    {Family::Text5, M::DcVolts, "V", 0, 2, 5, 0, 0, 0},
    {Family::Text5, M::DcVolts, "V", 0, 1, 5, 0, 0, 0}, // 3999.9 V
    {Family::Text5, M::AcVolts, "mV", -3, 2, 5, 0, 0, 0},
    {Family::Text5, M::AcVolts, "V", 0, 4, 5, 0, 0, 0},
    {Family::Text5, M::AcVolts, "V", 0, 3, 5, 0, 0, 0},
    {Family::Text5, M::AcVolts, "V", 0, 2, 5, 0, 0, 0},
    {Family::Text5, M::AcVolts, "V", 0, 1, 5, 0, 0, 0},
    {Family::Text5, M::Ohms, "Ohm", 0, 2, 5, 0, 0, 0}, // 399.99 Ohm
    {Family::Text5, M::Ohms, "kOhm", 3, 4, 5, 0, 0, 0},
    {Family::Text5, M::Ohms, "kOhm", 3, 3, 5, 0, 0, 0},
    {Family::Text5, M::Ohms, "kOhm", 3, 2, 5, 0, 0, 0},
    {Family::Text5, M::Ohms, "MOhm", 6, 4, 5, 0, 0, 0},
    {Family::Text5, M::Ohms, "MOhm", 6, 3, 5, 0, 0, 0}, // 39.999 MOhm
    {Family::Text5, M::Capacitance, "nF", -9, 3, 5, 0, 0, 0}, // 39.999 nF
    {Family::Text5, M::Capacitance, "nF", -9, 2, 5, 0, 0, 0},
    {Family::Text5, M::Capacitance, "uF", -6, 4, 5, 0, 0, 0},
    {Family::Text5, M::Capacitance, "uF", -6, 3, 5, 0, 0, 0},
    {Family::Text5, M::Capacitance, "uF", -6, 2, 5, 0, 0, 0},
    {Family::Text5, M::Capacitance, "uF", -6, 1, 5, 0, 0, 0}, // 3999.9 uF
    {Family::Text5, M::Frequency, "Hz", 0, 3, 5, 0, 0, 0}, // 39.999 Hz
    {Family::Text5, M::Frequency, "Hz", 0, 2, 5, 0, 0, 0},
    {Family::Text5, M::Frequency, "kHz", 3, 4, 5, 0, 0, 0},
    {Family::Text5, M::Frequency, "kHz", 3, 3, 5, 0, 0, 0},
    {Family::Text5, M::Frequency, "kHz", 3, 2, 5, 0, 0, 0},
    {Family::Text5, M::Frequency, "MHz", 6, 4, 5, 0, 0, 0},
    {Family::Text5, M::Frequency, "MHz", 6, 3, 5, 0, 0, 0}, // 39.999 MHz
    {Family::Text5, M::Current, "uA", -6, 2, 5, 0, 0, 0}, // 399.99 uA
    {Family::Text5, M::Current, "mA", -3, 4, 5, 0, 0, 0},
    {Family::Text5, M::Current, "mA", -3, 3, 5, 0, 0, 0},
    {Family::Text5, M::Current, "mA", -3, 2, 5, 0, 0, 0},
    {Family::Text5, M::Current, "A", 0, 4, 5, 0, 0, 0},
    {Family::Text5, M::Current, "A", 0, 3, 5, 0, 0, 0}, // 39.999 A
    {Family::Text5, M::Diode, "V", 0, 4, 5, 0, 0, 0},
    {Family::Text5, M::Temperature, "C", 0, 1, 5, 0, 0, 0},

    // Four-digit text meter.
    {Family::Text4, M::DcVolts, "mV", -3, 1, 4, 0, 0, 0}, // 399.9 mV
    {Family::Text4, M::DcVolts, "V", 0, 3, 4, 0, 0, 0},
    {Family::Text4, M::DcVolts, "V", 0, 2, 4, 0, 0, 0},
    {Family::Text4, M::DcVolts, "V", 0, 1, 4, 0, 0, 0},
    {Family::Text4, M::AcVolts, "mV", -3, 1, 4, 0, 0, 0},
    {Family::Text4, M::AcVolts, "V", 0, 3, 4, 0, 0, 0},
    {Family::Text4, M::AcVolts, "V", 0, 2, 4, 0, 0, 0},
    {Family::Text4, M::AcVolts, "V", 0, 1, 4, 0, 0, 0},
    {Family::Text4, M::Ohms, "Ohm", 0, 1, 4, 0, 0, 0},
    {Family::Text4, M::Ohms, "kOhm", 3, 3, 4, 0, 0, 0},
    {Family::Text4, M::Ohms, "kOhm", 3, 2, 4, 0, 0, 0},
    {Family::Text4, M::Ohms, "kOhm", 3, 1, 4, 0, 0, 0},
    {Family::Text4, M::Ohms, "MOhm", 6, 3, 4, 0, 0, 0},
    {Family::Text4, M::Ohms, "MOhm", 6, 2, 4, 0, 0, 0},
    {Family::Text4, M::Capacitance, "nF", -9, 3, 4, 0, 0, 0},
    {Family::Text4, M::Capacitance, "nF", -9, 2, 4, 0, 0, 0},
    {Family::Text4, M::Capacitance, "nF", -9, 1, 4, 0, 0, 0},
    {Family::Text4, M::Capacitance, "uF", -6, 3, 4, 0, 0, 0},
    {Family::Text4, M::Capacitance, "uF", -6, 2, 4, 0, 0, 0},
    {Family::Text4, M::Capacitance, "uF", -6, 1, 4, 0, 0, 0},
    {Family::Text4, M::Frequency, "Hz", 0, 2, 4, 0, 0, 0},
    {Family::Text4, M::Frequency, "Hz", 0, 1, 4, 0, 0, 0},
    {Family::Text4, M::Frequency, "kHz", 3, 3, 4, 0, 0, 0},
    {Family::Text4, M::Frequency, "kHz", 3, 2, 4, 0, 0, 0},
    {Family::Text4, M::Frequency, "kHz", 3, 1, 4, 0, 0, 0},
    {Family::Text4, M::Frequency, "MHz", 6, 3, 4, 0, 0, 0},
    {Family::Text4, M::Frequency, "MHz", 6, 2, 4, 0, 0, 0},
    {Family::Text4, M::Current, "uA", -6, 1, 4, 0, 0, 0},
    {Family::Text4, M::Current, "mA", -3, 3, 4, 0, 0, 0},
    {Family::Text4, M::Current, "mA", -3, 2, 4, 0, 0, 0},
    {Family::Text4, M::Current, "mA", -3, 1, 4, 0, 0, 0},
    {Family::Text4, M::Current, "A", 0, 3, 4, 0, 0, 0},
    {Family::Text4, M::Current, "A", 0, 2, 4, 0, 0, 0},
    {Family::Text4, M::Diode, "V", 0, 3, 4, 0, 0, 0},
    {Family::Text4, M::Temperature, "C", 0, 1, 4, 0, 0, 0},

    // Flag-byte meters (VC820, QM1537): the prefix letter of the unit selects the prefix flag.
    {Family::Flag4, M::DcVolts, "mV", -3, 1, 4, 0, 0, 0}, // 399.9 mV
    {Family::Flag4, M::DcVolts, "V", 0, 3, 4, 0, 0, 0},
    {Family::Flag4, M::DcVolts, "V", 0, 2, 4, 0, 0, 0},
    {Family::Flag4, M::DcVolts, "V", 0, 1, 4, 0, 0, 0},
    {Family::Flag4, M::DcVolts, "V", 0, 0, 4, 0, 0, 0}, // 3999 V
    {Family::Flag4, M::AcVolts, "mV", -3, 1, 4, 0, 0, 0},
    {Family::Flag4, M::AcVolts, "V", 0, 3, 4, 0, 0, 0},
    {Family::Flag4, M::AcVolts, "V", 0, 2, 4, 0, 0, 0},
    {Family::Flag4, M::AcVolts, "V", 0, 1, 4, 0, 0, 0},
    {Family::Flag4, M::AcVolts, "V", 0, 0, 4, 0, 0, 0},
    {Family::Flag4, M::Ohms, "Ohm", 0, 1, 4, 0, 0, 0},
    {Family::Flag4, M::Ohms, "kOhm", 3, 3, 4, 0, 0, 0},
    {Family::Flag4, M::Ohms, "kOhm", 3, 2, 4, 0, 0, 0},
    {Family::Flag4, M::Ohms, "kOhm", 3, 1, 4, 0, 0, 0},
    {Family::Flag4, M::Ohms, "MOhm", 6, 3, 4, 0, 0, 0},
    {Family::Flag4, M::Ohms, "MOhm", 6, 2, 4, 0, 0, 0},
    {Family::Flag4, M::Capacitance, "nF", -9, 3, 4, 0, 0, 0},
    {Family::Flag4, M::Capacitance, "nF", -9, 2, 4, 0, 0, 0},
    {Family::Flag4, M::Capacitance, "nF", -9, 1, 4, 0, 0, 0},
    {Family::Flag4, M::Capacitance, "uF", -6, 3, 4, 0, 0, 0},
    {Family::Flag4, M::Capacitance, "uF", -6, 2, 4, 0, 0, 0},
    {Family::Flag4, M::Capacitance, "uF", -6, 1, 4, 0, 0, 0},
    {Family::Flag4, M::Frequency, "Hz", 0, 2, 4, 0, 0, 0},
    {Family::Flag4, M::Frequency, "Hz", 0, 1, 4, 0, 0, 0},
    {Family::Flag4, M::Frequency, "kHz", 3, 3, 4, 0, 0, 0},
    {Family::Flag4, M::Frequency, "kHz", 3, 2, 4, 0, 0, 0},
    {Family::Flag4, M::Frequency, "kHz", 3, 1, 4, 0, 0, 0},
    {Family::Flag4, M::Frequency, "MHz", 6, 3, 4, 0, 0, 0},
    {Family::Flag4, M::Frequency, "MHz", 6, 2, 4, 0, 0, 0},
    {Family::Flag4, M::Current, "uA", -6, 1, 4, 0, 0, 0},
    {Family::Flag4, M::Current, "mA", -3, 3, 4, 0, 0, 0},
    {Family::Flag4, M::Current, "mA", -3, 2, 4, 0, 0, 0},
    {Family::Flag4, M::Current, "mA", -3, 1, 4, 0, 0, 0},
    {Family::Flag4, M::Current, "A", 0, 3, 4, 0, 0, 0},
    {Family::Flag4, M::Current, "A", 0, 2, 4, 0, 0, 0},
    {Family::Flag4, M::Diode, "V", 0, 3, 4, 0, 0, 0},
    {Family::Flag4, M::Temperature, "C", 0, 0, 4, 0, 0, 0}, // VC820 only
    {Family::Flag4, M::DutyCycle, "%", 0, 1, 4, 0, 0, 0},

    // RS22812: a = the mode byte.
    {Family::RS, M::DcVolts, "mV", -3, 1, 4, 0, 0, 0},
    {Family::RS, M::DcVolts, "V", 0, 3, 4, 0, 0, 0},
    {Family::RS, M::DcVolts, "V", 0, 2, 4, 0, 0, 0},
    {Family::RS, M::DcVolts, "V", 0, 1, 4, 0, 0, 0},
    {Family::RS, M::DcVolts, "V", 0, 0, 4, 0, 0, 0},
    {Family::RS, M::AcVolts, "mV", -3, 1, 4, 1, 0, 0},
    {Family::RS, M::AcVolts, "V", 0, 3, 4, 1, 0, 0},
    {Family::RS, M::AcVolts, "V", 0, 2, 4, 1, 0, 0},
    {Family::RS, M::AcVolts, "V", 0, 1, 4, 1, 0, 0},
    {Family::RS, M::AcVolts, "V", 0, 0, 4, 1, 0, 0},
    {Family::RS, M::Ohms, "Ohm", 0, 1, 4, 8, 0, 0},
    {Family::RS, M::Ohms, "kOhm", 3, 3, 4, 8, 0, 0},
    {Family::RS, M::Ohms, "kOhm", 3, 2, 4, 8, 0, 0},
    {Family::RS, M::Ohms, "kOhm", 3, 1, 4, 8, 0, 0},
    {Family::RS, M::Ohms, "MOhm", 6, 3, 4, 8, 0, 0},
    {Family::RS, M::Ohms, "MOhm", 6, 2, 4, 8, 0, 0},
    {Family::RS, M::Capacitance, "nF", -9, 3, 4, 9, 0, 0},
    {Family::RS, M::Capacitance, "nF", -9, 2, 4, 9, 0, 0},
    {Family::RS, M::Capacitance, "nF", -9, 1, 4, 9, 0, 0},
    {Family::RS, M::Capacitance, "uF", -6, 3, 4, 9, 0, 0},
    {Family::RS, M::Capacitance, "uF", -6, 2, 4, 9, 0, 0},
    {Family::RS, M::Capacitance, "uF", -6, 1, 4, 9, 0, 0},
    {Family::RS, M::Frequency, "Hz", 0, 2, 4, 10, 0, 0},
    {Family::RS, M::Frequency, "Hz", 0, 1, 4, 10, 0, 0},
    {Family::RS, M::Frequency, "kHz", 3, 3, 4, 10, 0, 0},
    {Family::RS, M::Frequency, "kHz", 3, 2, 4, 10, 0, 0},
    {Family::RS, M::Frequency, "kHz", 3, 1, 4, 10, 0, 0},
    {Family::RS, M::Frequency, "MHz", 6, 3, 4, 10, 0, 0},
    {Family::RS, M::Frequency, "MHz", 6, 2, 4, 10, 0, 0},
    {Family::RS, M::Current, "uA", -6, 1, 4, 2, 0, 0}, // mode 2: DC microamperes
    {Family::RS, M::Current, "mA", -3, 3, 4, 3, 0, 0}, // mode 3: DC milliamperes
    {Family::RS, M::Current, "mA", -3, 2, 4, 3, 0, 0},
    {Family::RS, M::Current, "mA", -3, 1, 4, 3, 0, 0},
    {Family::RS, M::Current, "A", 0, 3, 4, 4, 0, 0}, // mode 4: DC amperes
    {Family::RS, M::Current, "A", 0, 2, 4, 4, 0, 0},
    {Family::RS, M::Diode, "V", 0, 3, 4, 19, 0, 0},
    {Family::RS, M::DutyCycle, "%", 0, 1, 4, 13, 0, 0},




    // VC870: a = function character, b = sub-function character, c = range.
    {Family::V870, M::DcVolts, "mV", -3, 2, 5, '1', '0', 0},
    {Family::V870, M::DcVolts, "V", 0, 4, 5, '0', '0', 0},
    {Family::V870, M::DcVolts, "V", 0, 3, 5, '0', '0', 1},
    {Family::V870, M::DcVolts, "V", 0, 2, 5, '0', '0', 2},
    {Family::V870, M::DcVolts, "V", 0, 1, 5, '0', '0', 3},
    {Family::V870, M::AcVolts, "V", 0, 3, 5, '0', '1', 0},
    {Family::V870, M::AcVolts, "V", 0, 2, 5, '0', '1', 1},
    {Family::V870, M::AcVolts, "V", 0, 1, 5, '0', '1', 2},
    {Family::V870, M::AcVolts, "V", 0, 0, 5, '0', '1', 3},
    {Family::V870, M::Ohms, "Ohm", 0, 2, 5, '2', '0', 0},
    {Family::V870, M::Ohms, "kOhm", 3, 4, 5, '2', '0', 1},
    {Family::V870, M::Ohms, "kOhm", 3, 2, 5, '2', '0', 2},
    {Family::V870, M::Ohms, "kOhm", 3, 1, 5, '2', '0', 3},
    {Family::V870, M::Ohms, "MOhm", 6, 3, 5, '2', '0', 4},
    {Family::V870, M::Ohms, "MOhm", 6, 2, 5, '2', '0', 5},
    {Family::V870, M::Capacitance, "nF", -9, 3, 5, '3', '0', 0},
    {Family::V870, M::Capacitance, "nF", -9, 2, 5, '3', '0', 1},
    {Family::V870, M::Capacitance, "uF", -6, 4, 5, '3', '0', 2},
    {Family::V870, M::Capacitance, "uF", -6, 3, 5, '3', '0', 3},
    {Family::V870, M::Capacitance, "uF", -6, 2, 5, '3', '0', 4},
    {Family::V870, M::Capacitance, "uF", -6, 1, 5, '3', '0', 5},
    {Family::V870, M::Capacitance, "mF", -3, 3, 5, '3', '0', 6},
    {Family::V870, M::Frequency, "Hz", 0, 3, 5, '5', '0', 0},
    {Family::V870, M::Frequency, "Hz", 0, 2, 5, '5', '0', 1},
    {Family::V870, M::Frequency, "kHz", 3, 4, 5, '5', '0', 2},
    {Family::V870, M::Frequency, "kHz", 3, 3, 5, '5', '0', 3},
    {Family::V870, M::Frequency, "kHz", 3, 2, 5, '5', '0', 4},
    {Family::V870, M::Frequency, "MHz", 6, 4, 5, '5', '0', 5},
    {Family::V870, M::Frequency, "MHz", 6, 3, 5, '5', '0', 6},
    {Family::V870, M::Frequency, "MHz", 6, 2, 5, '5', '0', 7},
    {Family::V870, M::Current, "uA", -6, 2, 5, '6', '0', 0},
    {Family::V870, M::Current, "uA", -6, 1, 5, '6', '0', 1},
    {Family::V870, M::Current, "mA", -3, 3, 5, '7', '0', 0},
    {Family::V870, M::Current, "mA", -3, 2, 5, '7', '0', 1},
    {Family::V870, M::Current, "A", 0, 3, 5, '8', '0', 0},
    {Family::V870, M::Diode, "V", 0, 4, 5, '4', '0', 0},
    {Family::V870, M::Temperature, "C", 0, 1, 5, '1', '1', 0}, // Fahrenheit beside it
    {Family::V870, M::DutyCycle, "%", 0, 2, 5, '5', '1', 0},
};

// Modes a family's table has that the protocol itself lacks.
bool excluded(Format f, Mode m)
{
    // VC820 and QM1537 share the Flag4 rows, so without this filter QM1537 would inherit the
    // temperature row. Since rangesOf() applies it, supports(), modes() and encode() all see the
    // mode as absent.
    return f == ReadEvent::QM1537 && m == Mode::Temperature; // QM1537 has no temperature flag
}

// The rows the simulated meter may show for a mode, in table order. An empty list means that the
// protocol lacks the mode, which is what supports() tests. The pointers refer to the table entries
// themselves, so a Display can keep one after the list is gone.
QVector<const RangeRow *> rangesOf(Format f, Mode m)
{
    QVector<const RangeRow *> rows;
    if (excluded(f, m))
        return rows;
    // A protocol with its own range table shares it with its decoder.
    const protocol::Descriptor *d = protocol::descriptor(f);
    if (d && d->ranges) {
        // Rows marked decodeOnly stay in the shared table but are skipped here, so the encoder
        // cannot choose them.
        for (int i = 0; i < d->rangeCount; ++i)
            if (d->ranges[i].mode == m && !d->ranges[i].decodeOnly)
                rows << &d->ranges[i];
        // Returns even when no row matched: rangeRows does not fill in single modes that a
        // protocol's own table lacks.
        return rows;
    }
    // rangeRows has no rows for M98, Iso and V940, so the formats of those families have modes
    // only through a descriptor table.
    const Family family = familyOf(f);
    for (const RangeRow &row : rangeRows)
        if (row.family == family && row.mode == m)
            rows << &row;
    return rows;
}

// Positive powers are exact in a double up to 10^22, and rangeRows needs no more than 10^12 (nF
// with three decimals). A negative exponent gives a rounded reciprocal; countIn() avoids that
// rounding by dividing by the positive power.
double powerOfTen(int exponent)
{
    double p = 1.0;
    for (int i = 0; i < std::abs(exponent); ++i)
        p *= 10.0;
    return exponent < 0 ? 1.0 / p : p;
}

// The leading digit stops at 3, and a digits value other than 5 is treated as four digits.
// displayOf() and rangeFullScale() share this limit, so a full scale is a value that the range can
// still show.
int maxCount(const RangeRow &r) { return r.digits == 5 ? 39999 : 3999; }

// Count of the value in the range: value / 10^(unitExponent - decimals), rounded.
qint64 countIn(const RangeRow &r, double magnitude)
{
    // 0.25 V in the mV row with two decimals: e = 2 + 3 = 5, count 25000, shown as 250.00 mV. 4.7
    // MOhm in the MOhm row with three decimals: e = 3 - 6 = -3, count 4700000 / 1000 = 4700, shown
    // as 04.700.
    const int e = r.decimals - r.unitExponent; // count = magnitude * 10^e
    // The product can overflow to infinity for a huge magnitude. The negated comparison below
    // catches infinity and NaN alike, which a plain >= would not do for NaN.
    const double scaled = e >= 0 ? magnitude * powerOfTen(e) : magnitude / powerOfTen(-e);
    // Far beyond every range (1e308 V): llround has no result there (it gives LLONG_MIN,
    // which would pass for a small count); any count above the range means overload.
    if (!(scaled < 1e15))
        return std::numeric_limits<qint64>::max();
    // Rounding comes before the caller's comparison with maxCount(). 0.399996 V is 39999.6 counts
    // in the five-digit mV row, rounds to 40000 and so moves on to the next range, where it shows
    // as 0.4000 V.
    return qint64(std::llround(scaled));
}

double rangeFullScale(const RangeRow &r)
{
    // The result is in the base unit: 39999 counts in mV with two decimals give 39999 * 0.001 /
    // 100 = 0.39999 V.
    return double(maxCount(r)) * powerOfTen(r.unitExponent) / powerOfTen(r.decimals);
}

} // namespace

// Without any row for the mode the returned Display has no range, so a caller has to check
// supports() first, as encode() does.
Display displayOf(Format f, const Reading &reading)
{
    Display d;
    const QVector<const RangeRow *> ranges = rangesOf(f, reading.mode);
    if (ranges.isEmpty())
        return d;
    const double magnitude = std::fabs(reading.value);
    // An overload reading, NaN or infinity skips the search and leaves the range unset, which the
    // block after the loop turns into an overload display.
    if (!reading.overload && std::isfinite(magnitude)) {
        // Taking the first fit relies on the finest-first order. 5 V on a five-digit text meter is
        // 500000 counts in the mV row and 50000 in the four-decimal V row, both too many, then
        // 5000 in the three-decimal row, shown as 05.000.
        for (const RangeRow *r : ranges) {
            const qint64 count = countIn(*r, magnitude);
            if (count <= maxCount(*r)) {
                d.range = r;
                d.count = count;
                break;
            }
        }
    }
    // An overload is shown in the coarsest range, so the protocol encoder still has a row to take
    // the unit and mode codes from. From here on the range is set, which the digit padding below
    // depends on.
    if (!d.range) {
        d.range = ranges.last();
        d.overload = true;
    }
    // The sign follows the rounded count, not the raw value: -2 uV in the five-digit mV row is 0.2
    // counts, rounds to 0 and is shown without a minus. Overloads and modes that cannot be
    // negative carry no sign either.
    d.negative = !d.overload && d.count != 0 && reading.value < 0 && canBeNegative(reading.mode);
    // Zeros on the left fill the fixed field width, 25 becoming 00025. A count found by the search
    // fits, because maxCount() has no more digits than the row.
    d.digits = QByteArray::number(d.count).rightJustified(d.range->digits, '0');
    return d;
}

// Prefix letter of a shown unit ("k" of "kOhm"), 0 for none.
char prefixLetter(const RangeRow &r)
{
    // With exponent 0 the first letter belongs to the unit itself, so "Ohm" must not yield 'O'.
    return r.unitExponent != 0 ? r.unit[0] : '\0';
}

// The digits with the point after digits - decimals of them (none for 0 decimals).
QByteArray withPoint(const QByteArray &digits, int decimals)
{
    if (decimals <= 0)
        return digits;
    QByteArray t = digits;
    // The text must have at least as many digits as decimals, which the padding in displayOf()
    // provides: "00025" with four decimals becomes "0.0025", while a bare "25" would have no place
    // for the point.
    t.insert(digits.size() - decimals, '.');
    return t;
}

namespace {
// Rows are looked up by int(mode), so each must stand at its enumerator's position. The array has
// the fixed size ModeCount: a forgotten row would compile and be zero-filled, with null name and
// unit. A new mode therefore needs the enumerator, the count and the row together.
struct ModeRow {
    Mode mode;
    const char *name;
    const char *unit;
    // When false, displayOf() drops the sign, and the ramp, sine and steps waves yield magnitudes
    // only.
    bool negative;
    double typical;
};

// Command-line names, base units, sign and a typical value of the modes, in enumeration order.
const ModeRow modeRows[ModeCount] = {
    {Mode::DcVolts, "dc-volts", "V", true, 1.5},
    {Mode::AcVolts, "ac-volts", "V", false, 230.0},
    {Mode::Ohms, "ohms", "Ohm", false, 4700.0},
    {Mode::Capacitance, "capacitance", "F", false, 100e-9},
    {Mode::Frequency, "frequency", "Hz", false, 50.0},
    {Mode::Current, "current", "A", true, 0.015},
    {Mode::Diode, "diode", "V", false, 0.6},
    {Mode::Temperature, "temperature", "C", true, 23.5},
    {Mode::DutyCycle, "duty-cycle", "%", false, 50.0},
};

// The order must follow Wave: waveName() indexes with the enumerator and waveFromString() casts
// the index back. The loop bound 4 there has to change with this list.
const char *const waveNames[] = {"const", "ramp", "sine", "steps"};
} // namespace

QString modeName(Mode mode) { return QString::fromLatin1(modeRows[int(mode)].name); }

// Takes the mode from the matching row, not from its position. For an unknown name *mode stays as
// the caller set it.
bool modeFromString(const QString &text, Mode *mode)
{
    for (const ModeRow &row : modeRows) {
        if (text.compare(QLatin1String(row.name), Qt::CaseInsensitive) == 0) {
            *mode = row.mode;
            return true;
        }
    }
    return false;
}

QString baseUnit(Mode mode) { return QString::fromLatin1(modeRows[int(mode)].unit); }

bool canBeNegative(Mode mode) { return modeRows[int(mode)].negative; }

double typicalValue(Mode mode) { return modeRows[int(mode)].typical; }

// Going through supports() means that a format outside the enumeration gives an empty list.
QVector<Mode> modes(ReadEvent::DataFormat format)
{
    QVector<Mode> list;
    for (const ModeRow &row : modeRows)
        if (supports(format, row.mode))
            list << row.mode;
    return list;
}

bool supports(ReadEvent::DataFormat format, Mode mode)
{
    // The bounds are tested first, so that rangesOf() and its descriptor lookup do not run for a
    // format outside the enumeration.
    return format >= 0 && format < ReadEvent::FormatCount && !rangesOf(format, mode).isEmpty();
}

QVector<double> rangeFullScales(ReadEvent::DataFormat format, Mode mode)
{
    QVector<double> scales;
    for (const RangeRow *r : rangesOf(format, mode))
        scales << rangeFullScale(*r);
    return scales;
}

double fullScale(ReadEvent::DataFormat format, Mode mode)
{
    // The last entry is the top range only because the rows run from finest to coarsest;
    // finestFullScale() relies on the same order. Both give 0 for a mode without ranges.
    const QVector<double> s = rangeFullScales(format, mode);
    return s.isEmpty() ? 0.0 : s.last();
}

double finestFullScale(ReadEvent::DataFormat format, Mode mode)
{
    const QVector<double> s = rangeFullScales(format, mode);
    return s.isEmpty() ? 0.0 : s.first();
}

QByteArray encode(ReadEvent::DataFormat format, const Reading &reading)
{
    // Besides rejecting a mode the protocol lacks, this guarantees that displayOf() finds a row,
    // so the protocol encoder receives a Display with its range set.
    if (!supports(format, reading.mode))
        return QByteArray();
    return protocol::descriptor(format)->encode(reading, displayOf(format, reading));
}

QString waveName(Wave wave) { return QString::fromLatin1(waveNames[int(wave)]); }

// For an unknown name *wave is left unchanged.
bool waveFromString(const QString &text, Wave *wave)
{
    for (int i = 0; i < 4; ++i) {
        if (text.compare(QLatin1String(waveNames[i]), Qt::CaseInsensitive) == 0) {
            *wave = Wave(i);
            return true;
        }
    }
    return false;
}

// Keeps no state between calls: the result follows from the arguments alone, so any index from 0
// up can be computed on its own and a run can be repeated exactly. Overload readings keep the
// value 0, which displayOf() ignores.
Reading waveReading(ReadEvent::DataFormat format, Mode mode, Wave wave, double amplitude, qint64 index)
{
    Reading r;
    r.mode = mode;
    const double top = fullScale(format, mode);
    // Amplitude 0 means "use the default" and the sign is dropped, since ramp and sine set their
    // own. The factor 0.95 keeps the default peak inside the top range: 3799.9 V where full scale
    // is 3999.9 V.
    const double span = amplitude != 0.0 ? std::fabs(amplitude) : 0.95 * top;
    const bool negatives = canBeNegative(mode);
    switch (wave) {
    case Wave::Const:
        // Unlike the other waves, the constant keeps the sign of the amplitude; displayOf() later
        // drops it for modes that cannot be negative.
        r.value = amplitude != 0.0 ? amplitude : typicalValue(mode);
        break;
    case Wave::Ramp: {
        constexpr int Steps = 40; // readings of one sweep, then one overload
        // One cycle is 41 readings: k runs from 0 to 39 through the sweep, and 40 is the overload.
        // Indices 41 to 81 form sweep 1, the first negative one where the mode allows it.
        const qint64 k = index % (Steps + 1);
        const qint64 sweep = index / (Steps + 1);
        if (k == Steps) {
            r.overload = true;
            break;
        }
        // The minimum keeps the ramp from running downwards when the amplitude is below a
        // twentieth of the finest range; it then stays flat at the amplitude. For five-digit DC
        // volts the start is 0.39999 / 20, about 0.02 V.
        const double low = std::min(span, finestFullScale(format, mode) / 20.0);
        // k = 0 gives low and k = 39 gives span, with a constant ratio between neighbours, about
        // 1.37 for five-digit DC volts at the default span. The cast matters: integer division
        // would give exponent 0 for every k below 39.
        const double magnitude = low * std::pow(span / low, double(k) / (Steps - 1));
        r.value = negatives && sweep % 2 == 1 ? -magnitude : magnitude;
        break;
    }
    case Wave::Sine: {
        constexpr int Period = 32;
        const qint64 k = index % Period;
        // k = 8 is the positive peak. Periods 3, 7, 11 and so on replace it with an overload,
        // first at index 3 * 32 + 8 = 104.
        if (k == Period / 4 && (index / Period) % 4 == 3) {
            r.overload = true;
            break;
        }
        const double v = span * std::sin(2.0 * M_PI * double(k) / Period);
        // A mode without negative values gets the rectified sine, two humps per period.
        r.value = negatives ? v : std::fabs(v);
        break;
    }
    case Wave::Steps: {
        const QVector<double> scales = rangeFullScales(format, mode);
        const int n = scales.size();
        // Without this exit index % 1 would be 0 and equal n, so a mode without ranges would
        // report an overload instead of the value 0.
        if (n == 0)
            break;
        // A pass has one reading per range plus the overload. With the five DC ranges of a
        // five-digit text meter, indices 0 to 4 visit the ranges, 5 is the overload, and 6 starts
        // the negative pass.
        const qint64 k = index % (n + 1);
        if (k == n) {
            r.overload = true;
            break;
        }
        // The middle of range k: more than the finer range holds, so the meter must pick range k.
        const double lower = k > 0 ? scales.at(int(k) - 1) : 0.0;
        // For k = 1 on that meter: (0.39999 + 3.9999) / 2 is about 2.195 V, far over 39999 counts
        // in the mV row but 21949 in the four-decimal V row, so displayOf() lands on range 1.
        const double magnitude = (lower + scales.at(int(k))) / 2.0;
        r.value = negatives && (index / (n + 1)) % 2 == 1 ? -magnitude : magnitude;
        break;
    }
    }
    return r;
}

} // namespace encoders
