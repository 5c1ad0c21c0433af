// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/meter/encoders.h"

#include "core/meter/protocol.h"

#include <QtMath>

#include <cmath>
#include <limits>

namespace encoders {
namespace {
using Format = ReadEvent::DataFormat;

using M = Mode;

// The ranges of the four-digit meters whose frames carry no range codes (all 0): the
// text meter's rows, then the rows it shares with the flag meters, then the flag meters' own,
// temperature last. A mode's rows may stand apart; within a mode they go finest first.
constexpr RangeRow fourDigitRows[] = {
    // The four-digit text meter only.
    {M::Temperature, "C", 0, 1, 4, 0, 0, 0},
    // Both.
    {M::DcVolts, "mV", -3, 1, 4, 0, 0, 0}, // 399.9 mV
    {M::DcVolts, "V", 0, 3, 4, 0, 0, 0},
    {M::DcVolts, "V", 0, 2, 4, 0, 0, 0},
    {M::DcVolts, "V", 0, 1, 4, 0, 0, 0},
    {M::AcVolts, "mV", -3, 1, 4, 0, 0, 0},
    {M::AcVolts, "V", 0, 3, 4, 0, 0, 0},
    {M::AcVolts, "V", 0, 2, 4, 0, 0, 0},
    {M::AcVolts, "V", 0, 1, 4, 0, 0, 0},
    {M::Ohms, "Ohm", 0, 1, 4, 0, 0, 0},
    {M::Ohms, "kOhm", 3, 3, 4, 0, 0, 0},
    {M::Ohms, "kOhm", 3, 2, 4, 0, 0, 0},
    {M::Ohms, "kOhm", 3, 1, 4, 0, 0, 0},
    {M::Ohms, "MOhm", 6, 3, 4, 0, 0, 0},
    {M::Ohms, "MOhm", 6, 2, 4, 0, 0, 0},
    {M::Capacitance, "nF", -9, 3, 4, 0, 0, 0},
    {M::Capacitance, "nF", -9, 2, 4, 0, 0, 0},
    {M::Capacitance, "nF", -9, 1, 4, 0, 0, 0},
    {M::Capacitance, "uF", -6, 3, 4, 0, 0, 0},
    {M::Capacitance, "uF", -6, 2, 4, 0, 0, 0},
    {M::Capacitance, "uF", -6, 1, 4, 0, 0, 0},
    {M::Frequency, "Hz", 0, 2, 4, 0, 0, 0},
    {M::Frequency, "Hz", 0, 1, 4, 0, 0, 0},
    {M::Frequency, "kHz", 3, 3, 4, 0, 0, 0},
    {M::Frequency, "kHz", 3, 2, 4, 0, 0, 0},
    {M::Frequency, "kHz", 3, 1, 4, 0, 0, 0},
    {M::Frequency, "MHz", 6, 3, 4, 0, 0, 0},
    {M::Frequency, "MHz", 6, 2, 4, 0, 0, 0},
    {M::Current, "uA", -6, 1, 4, 0, 0, 0},
    {M::Current, "mA", -3, 3, 4, 0, 0, 0},
    {M::Current, "mA", -3, 2, 4, 0, 0, 0},
    {M::Current, "mA", -3, 1, 4, 0, 0, 0},
    {M::Current, "A", 0, 3, 4, 0, 0, 0},
    {M::Current, "A", 0, 2, 4, 0, 0, 0},
    {M::Diode, "V", 0, 3, 4, 0, 0, 0},
    // The flag meters only.
    {M::DcVolts, "V", 0, 0, 4, 0, 0, 0}, // 3999 V
    {M::AcVolts, "V", 0, 0, 4, 0, 0, 0},
    {M::DutyCycle, "%", 0, 1, 4, 0, 0, 0},
    {M::Temperature, "C", 0, 0, 4, 0, 0, 0},
};
// The three tables below are overlapping windows on this one array, cut by these counts. A row
// added to the text-only or flag-only block must be counted in TextOnlyRows or FlagOnlyRows; a
// shared row needs no change here.
constexpr int FourDigitRowCount = int(sizeof fourDigitRows / sizeof *fourDigitRows);
constexpr int TextOnlyRows = 1;
constexpr int FlagOnlyRows = 4;
static_assert(fourDigitRows[TextOnlyRows - 1].mode == Mode::Temperature, "the text meter's own rows come first");
static_assert(fourDigitRows[FourDigitRowCount - FlagOnlyRows].unitExponent == 0
                  && fourDigitRows[FourDigitRowCount - FlagOnlyRows].decimals == 0,
              "the flag meters' own rows come last");
// The table without temperature just stops one row short, so this row has to stay at the very end.
static_assert(fourDigitRows[FourDigitRowCount - 1].mode == Mode::Temperature, "temperature is the last flag range");
} // namespace

// Of the 39 rows, this takes the first 35: the text meter's temperature row and the 34 shared
// ones.
const RangeTable fourDigitTextRanges = {fourDigitRows, FourDigitRowCount - FlagOnlyRows};
// Starts at the first shared row and runs to the end, 38 rows. The whole-volt rows thus come after
// the finer volt rows, which keeps each mode finest first.
const RangeTable flagDigitRanges = {fourDigitRows + TextOnlyRows, FourDigitRowCount - TextOnlyRows};
const RangeTable flagDigitRangesWithoutTemperature = {fourDigitRows + TextOnlyRows, FourDigitRowCount - TextOnlyRows - 1};

namespace {
// The rows of one mode that may be encoded, in table order and so finest first; displayOf() and
// the full-scale functions rely on that order. The pointers lead into the protocol's own table,
// nothing is copied. An unknown protocol or a mode without encodable rows gives an empty list.
QVector<const RangeRow *> rangesOf(Format f, Mode m)
{
    QVector<const RangeRow *> rows;
    const protocol::Descriptor *d = protocol::descriptor(f);
    if (!d)
        return rows;
    for (int i = 0; i < d->ranges->count; ++i) {
        const RangeRow &row = d->ranges->rows[i];
        if (row.mode == m && !row.decodeOnly)
            rows << &row;
    }
    return rows;
}

double powerOfTen(int exponent)
{
    double p = 1.0;
    for (int i = 0; i < std::abs(exponent); ++i)
        p *= 10.0;
    // Powers of ten up to 1e22 are exact in a double, so a negative exponent is rounded just once,
    // here; multiplying by 0.1 repeatedly would add up errors.
    return exponent < 0 ? 1.0 / p : p;
}

int maxCount(const RangeRow &r) { return r.digits == 5 ? 39999 : 3999; }

// Count of the value in the range: value / 10^(unitExponent - decimals), rounded.
qint64 countIn(const RangeRow &r, double magnitude)
{
    // For 0.3999 V in the mV row (exponent -3, 1 decimal) e is 4 and the count 3999. For 4700 Ohm
    // in the kOhm row with 2 decimals e is -1 and the count 470.
    const int e = r.decimals - r.unitExponent; // count = magnitude * 10^e
    const double scaled = e >= 0 ? magnitude * powerOfTen(e) : magnitude / powerOfTen(-e);
    // Far beyond every range (1e308 V): llround has no result there (it gives LLONG_MIN,
    // which would pass for a small count); any count above the range means overload.
    if (!(scaled < 1e15))
        return std::numeric_limits<qint64>::max();
    // Rounding comes before the comparison with maxCount(): 3999.4 still fits a four-digit range,
    // while 3999.5 becomes 4000 and moves on to the next one.
    return qint64(std::llround(scaled));
}

// The largest value the range can show, in the base unit: 3999 counts in the mV row with 1 decimal
// are 0.3999 V.
double rangeFullScale(const RangeRow &r)
{
    return double(maxCount(r)) * powerOfTen(r.unitExponent) / powerOfTen(r.decimals);
}

} // namespace

// AnyCode is a wildcard on either side, in the row or in the argument. The first matching row
// wins, so where rows overlap the more specific one must stand first. Null when none matches.
const RangeRow *findRange(const RangeTable &table, int functionCode, int rangeCode, int variantCode)
{
    const auto matches = [](int rowCode, int code) { return rowCode == AnyCode || code == AnyCode || rowCode == code; };
    for (int i = 0; i < table.count; ++i) {
        const RangeRow &row = table.rows[i];
        if (matches(row.functionCode, functionCode) && matches(row.rangeCode, rangeCode)
            && matches(row.variantCode, variantCode))
            return &row;
    }
    return nullptr;
}

// What the meter would show: the finest range whose count holds the value. 1.5 V DC is 15000
// counts in the mV row, too many, then 1500 in the V row with 3 decimals, which is taken. For a
// mode without ranges the result comes back before a range is set.
Display displayOf(Format f, const Reading &reading)
{
    Display d;
    const QVector<const RangeRow *> ranges = rangesOf(f, reading.mode);
    if (ranges.isEmpty())
        return d;
    const double magnitude = std::fabs(reading.value);
    if (!reading.overload && std::isfinite(magnitude)) {
        for (const RangeRow *r : ranges) {
            const qint64 count = countIn(*r, magnitude);
            if (count <= maxCount(*r)) {
                d.range = r;
                d.count = count;
                break;
            }
        }
    }
    // No range took the value: it was marked as overload, is infinite or NaN, or exceeds the
    // coarsest range. The coarsest range is then shown, as overload.
    if (!d.range) {
        d.range = ranges.last();
        d.overload = true;
    }
    // The sign is judged after rounding, so a value such as -0.00004 V, which rounds to count 0,
    // shows no minus.
    d.negative = !d.overload && d.count != 0 && reading.value < 0 && canBeNegative(reading.mode);
    // A count that fits never has more digits than the range, so this only pads: 470 becomes
    // "0470".
    d.digits = QByteArray::number(d.count).rightJustified(d.range->digits, '0');
    return d;
}

// Prefix letter of a shown unit ("k" of "kOhm"), 0 for none.
char prefixLetter(const RangeRow &r)
{
    // Without the exponent check a plain "V" or "Hz" would give its own first letter as a prefix.
    return r.unitExponent != 0 ? r.unit[0] : '\0';
}

// The digits with the point after digits - decimals of them (none for 0 decimals).
QByteArray withPoint(const QByteArray &digits, int decimals)
{
    if (decimals <= 0)
        return digits;
    QByteArray t = digits;
    // "0470" with 2 decimals becomes "04.70".
    t.insert(digits.size() - decimals, '.');
    return t;
}

namespace {
// modeRows is indexed by int(mode) without a check, so its order must follow the Mode enumeration.
// Values are in the base unit: typical capacitance is 100e-9 F.
struct ModeRow {
    Mode mode;
    const char *name;
    const char *unit;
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

// Indexed by int(wave), so the order must match the Wave enumeration. Another name also needs the
// loop bound in waveFromString() raised.
const char *const waveNames[] = {"const", "ramp", "sine", "steps"};
} // namespace

QString modeName(Mode mode) { return QString::fromLatin1(modeRows[int(mode)].name); }

// Ignores case but needs the whole name; *mode is left untouched when nothing matches.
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

Coupling couplingOf(Mode mode)
{
    switch (mode) {
    case Mode::AcVolts:
        return Coupling::Ac;
    case Mode::DcVolts:
    case Mode::Current:
        return Coupling::Dc;
    default:
        return Coupling::None;
    }
}

double typicalValue(Mode mode) { return modeRows[int(mode)].typical; }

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
    // The format is checked first so that an out-of-range number never reaches the descriptor
    // lookup. A mode with only decodeOnly rows counts as unsupported.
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
    const QVector<double> s = rangeFullScales(format, mode);
    // The last scale is the coarsest range's; 0 stands for a mode without ranges.
    return s.isEmpty() ? 0.0 : s.last();
}

double finestFullScale(ReadEvent::DataFormat format, Mode mode)
{
    const QVector<double> s = rangeFullScales(format, mode);
    return s.isEmpty() ? 0.0 : s.first();
}

QByteArray encode(ReadEvent::DataFormat format, const Reading &reading)
{
    // This check also guarantees the line below a descriptor and displayOf() a range.
    if (!supports(format, reading.mode))
        return QByteArray();
    return protocol::descriptor(format)->encode(reading, displayOf(format, reading));
}

QString waveName(Wave wave) { return QString::fromLatin1(waveNames[int(wave)]); }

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

// The reading depends on the arguments alone, so the same index always gives the same one. The
// index must not be negative, since % would keep its sign. Amplitude 0 asks for defaults; Steps
// ignores the amplitude.
Reading waveReading(ReadEvent::DataFormat format, Mode mode, Wave wave, double amplitude, qint64 index)
{
    Reading r;
    r.mode = mode;
    const double top = fullScale(format, mode);
    // The sign of the amplitude counts only for Const; the other waves take their signs from the
    // index.
    const double span = amplitude != 0.0 ? std::fabs(amplitude) : 0.95 * top;
    const bool negatives = canBeNegative(mode);
    switch (wave) {
    case Wave::Const:
        r.value = amplitude != 0.0 ? amplitude : typicalValue(mode);
        break;
    case Wave::Ramp: {
        constexpr int Steps = 40; // readings of one sweep, then one overload
        // A cycle is 41 readings: k 0 to 39 are values, k 40 is the overload.
        const qint64 k = index % (Steps + 1);
        const qint64 sweep = index / (Steps + 1);
        if (k == Steps) {
            r.overload = true;
            break;
        }
        const double low = std::min(span, finestFullScale(format, mode) / 20.0);
        // Equal ratios instead of equal differences, from low at k 0 to span at k 39, so that the
        // fine ranges get their share of readings too; a linear sweep would leave them after a
        // step or two.
        const double magnitude = low * std::pow(span / low, double(k) / (Steps - 1));
        // Every second sweep is negative where the mode allows it: indexes 41 to 80 are the first
        // such values.
        r.value = negatives && sweep % 2 == 1 ? -magnitude : magnitude;
        break;
    }
    case Wave::Sine: {
        constexpr int Period = 32;
        const qint64 k = index % Period;
        // The overload replaces the positive peak, k 8, of every fourth period: first at index
        // 104, then at 232.
        if (k == Period / 4 && (index / Period) % 4 == 3) {
            r.overload = true;
            break;
        }
        const double v = span * std::sin(2.0 * M_PI * double(k) / Period);
        r.value = negatives ? v : std::fabs(v);
        break;
    }
    case Wave::Steps: {
        const QVector<double> scales = rangeFullScales(format, mode);
        const int n = scales.size();
        if (n == 0)
            break;
        // One reading for each range, then one overload.
        const qint64 k = index % (n + 1);
        if (k == n) {
            r.overload = true;
            break;
        }
        // The middle of range k: more than the finer range holds, so the meter must pick range k.
        const double lower = k > 0 ? scales.at(int(k) - 1) : 0.0;
        // With full scales 0.3999 V and 3.999 V, k 1 gives 2.19945 V: far too much for the mV row,
        // 2199 counts in the next.
        const double magnitude = (lower + scales.at(int(k))) / 2.0;
        r.value = negatives && (index / (n + 1)) % 2 == 1 ? -magnitude : magnitude;
        break;
    }
    }
    return r;
}

} // namespace encoders
