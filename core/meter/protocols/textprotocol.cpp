// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/meter/protocols/textprotocol.h"

#include "core/meter/decoderhelpers.h"
#include "core/meter/protocol.h"

namespace textprotocol {
using namespace decoders;

namespace {
// Mode letters at the start of a five-digit text line.
const char *textModeCode(encoders::Mode m)
{
    // Each code is two characters wide, which fixes where the value starts in fiveDigitLine().
    // Current shares "DC" with DC volts; the unit column tells them apart.
    switch (m) {
    case encoders::Mode::DcVolts:
        return "DC";
    case encoders::Mode::AcVolts:
        return "AC";
    case encoders::Mode::Ohms:
        return "OH";
    case encoders::Mode::Capacitance:
        return "CA";
    case encoders::Mode::Frequency:
        return "FR";
    case encoders::Mode::Current:
        return "DC";
    case encoders::Mode::Diode:
        return "DI";
    case encoders::Mode::Temperature:
        return "TE";
    case encoders::Mode::DutyCycle:
        return "PC";
    }
    // Two blanks keep the columns in place for a value outside the enumerators.
    return "  ";
}

} // namespace

// Cuts the line at fixed positions, so the frame must already be aligned. A line that is too short
// gives shorter or empty fields, not an error at this point. The record is added first and filled
// through a reference, so the failure path has to drop it again.
Result decodeColumns(const QByteArray &frame, int id, const Columns &columns)
{
    Result result;
    const QString text = helpers::frameText(frame);
    Reading &r = result.records.add();
    r.id = id;
    r.showBar = true;
    const QString val = text.mid(columns.valFrom, columns.valLength);
    const QString unit = text.mid(columns.unitFrom, columns.unitLength).trimmed();
    // The mode must be final before the reading is made, because letterFIn() uses it to decide
    // what a bare "F" means. With modeLength 0 the mode is left as the new record has it.
    if (columns.modeLength > 0) {
        r.mode = text.left(columns.modeLength).trimmed();
        // Five-digit meters put a negative reading's sign right after the mode ("DC-19.999"):
        // the sign belongs to the value, not to the measuring mode.
        if (r.mode.endsWith(QLatin1Char('-')) || r.mode.endsWith(QLatin1Char('+'))) {
            r.mode.chop(1);
            // The second trim removes a blank that stood between the mode and the sign.
            r.mode = r.mode.trimmed();
        }
    }
    // The meter's own texts are taken as it prints them, whatever they say (the validity test
    // has made sure they are printable); only the digits must be a number. A bare "F" in the
    // temperature function is degrees Fahrenheit.
    if (!helpers::makeReadingInUnitText(r, val, unit, helpers::isOverloadText(val), result,
                                        helpers::letterFIn(r.mode))) {
        helpers::drop(result);
        return result;
    }
    result.status = Status::Connected;
    return result;
}

Result decodeFiveDigits(const QByteArray &frame, int id) { return decodeColumns(frame, id, fiveDigitColumns); }

// Returns an empty string when the first printable bytes are all in 0x20 to 0x7E, otherwise a
// message about the first one that is not: byte 0x07 at index 3 gives "Unexpected byte 07 at 3".
// The count must not exceed the frame's size; zero or less checks nothing.
QString printableUpTo(const QByteArray &frame, int printable)
{
    for (int i = 0; i < printable; ++i) {
        // Without the cast a byte from 0x80 up could be negative and would be printed
        // sign-extended instead of as two hex digits.
        const unsigned char c = static_cast<unsigned char>(frame.at(i));
        if (c < 0x20 || c > 0x7E)
            return QStringLiteral("Unexpected byte %1 at %2").arg(unsigned(c), 2, 16, QLatin1Char('0')).arg(i);
    }
    return QString();
}

QString crLine(const QByteArray &frame)
{
    // The last byte is left out because CR is itself a control character. A bad byte is reported
    // ahead of a missing CR, and an empty frame ends up with the CR message.
    const QString bad = printableUpTo(frame, frame.size() - 1);
    return bad.isEmpty() && !frame.endsWith('\r') ? QStringLiteral("Frame does not end with CR") : bad;
}

QString crLfLine(const QByteArray &frame)
{
    // The last two bytes are left to crLfAtEnd(), which is asked only when the rest is printable.
    const QString bad = printableUpTo(frame, frame.size() - 2);
    return bad.isEmpty() ? protocol::crLfAtEnd(frame) : bad;
}

// The result has exactly four characters: "V" becomes " V  ", "Ohm" becomes " Ohm", "kOhm" stays
// as it is, and a longer unit is cut. decodeColumns() trims the padding off again.
QByteArray unitColumn(const char *unit)
{
    QByteArray u(unit);
    if (u.size() < 4)
        u.prepend(' ');
    return u.leftJustified(4, ' ', true);
}

namespace {
// Mode (2), value (7), unit (4) and line end make 14 bytes with CR and 15 with CR LF. The value is
// a sign or blank plus five digits and their point, such as "-1.2345".
QByteArray fiveDigitLine(const encoders::Reading &reading, const encoders::Display &d, const char *lineEnd)
{
    QByteArray line(textModeCode(reading.mode));
    // The overload text fills the same seven columns as a number, so the unit does not move; the
    // sign is not sent.
    if (d.overload)
        line += "   OL  ";
    else
        line += (d.negative ? '-' : ' ') + encoders::withPoint(d.digits, d.range->decimals);
    line += unitColumn(d.range->unit);
    line += lineEnd;
    return line;
}
} // namespace

QByteArray encodeFiveDigitsCr(const encoders::Reading &reading, const encoders::Display &display)
{
    return fiveDigitLine(reading, display, "\r");
}

QByteArray encodeFiveDigitsCrLf(const encoders::Reading &reading, const encoders::Display &display)
{
    return fiveDigitLine(reading, display, "\r\n");
}

namespace {
using M = encoders::Mode;
// Each row gives mode, unit, power of ten of the unit, digits after the point and digit count: -3,
// 2, 5 with "mV" is 399.99 mV. Within a mode each row is ten times coarser than the one before,
// also across a change of unit: 0.01 mV is followed by 0.0001 V. A new row should keep that order
// and a unit of at most four characters, the width of unitColumn().
constexpr encoders::RangeRow fiveDigitRows[] = {
    {M::DcVolts, "mV", -3, 2, 5, 0, 0, 0}, // 399.99 mV
    {M::DcVolts, "V", 0, 4, 5, 0, 0, 0},   // 3.9999 V
    {M::DcVolts, "V", 0, 3, 5, 0, 0, 0},       {M::DcVolts, "V", 0, 2, 5, 0, 0, 0},
    {M::DcVolts, "V", 0, 1, 5, 0, 0, 0}, // 3999.9 V
    {M::AcVolts, "mV", -3, 2, 5, 0, 0, 0},     {M::AcVolts, "V", 0, 4, 5, 0, 0, 0},
    {M::AcVolts, "V", 0, 3, 5, 0, 0, 0},       {M::AcVolts, "V", 0, 2, 5, 0, 0, 0},
    {M::AcVolts, "V", 0, 1, 5, 0, 0, 0},       {M::Ohms, "Ohm", 0, 2, 5, 0, 0, 0}, // 399.99 Ohm
    {M::Ohms, "kOhm", 3, 4, 5, 0, 0, 0},       {M::Ohms, "kOhm", 3, 3, 5, 0, 0, 0},
    {M::Ohms, "kOhm", 3, 2, 5, 0, 0, 0},       {M::Ohms, "MOhm", 6, 4, 5, 0, 0, 0},
    {M::Ohms, "MOhm", 6, 3, 5, 0, 0, 0},       // 39.999 MOhm
    {M::Capacitance, "nF", -9, 3, 5, 0, 0, 0}, // 39.999 nF
    {M::Capacitance, "nF", -9, 2, 5, 0, 0, 0}, {M::Capacitance, "uF", -6, 4, 5, 0, 0, 0},
    {M::Capacitance, "uF", -6, 3, 5, 0, 0, 0}, {M::Capacitance, "uF", -6, 2, 5, 0, 0, 0},
    {M::Capacitance, "uF", -6, 1, 5, 0, 0, 0}, // 3999.9 uF
    {M::Frequency, "Hz", 0, 3, 5, 0, 0, 0},    // 39.999 Hz
    {M::Frequency, "Hz", 0, 2, 5, 0, 0, 0},    {M::Frequency, "kHz", 3, 4, 5, 0, 0, 0},
    {M::Frequency, "kHz", 3, 3, 5, 0, 0, 0},   {M::Frequency, "kHz", 3, 2, 5, 0, 0, 0},
    {M::Frequency, "MHz", 6, 4, 5, 0, 0, 0},   {M::Frequency, "MHz", 6, 3, 5, 0, 0, 0}, // 39.999 MHz
    {M::Current, "uA", -6, 2, 5, 0, 0, 0},                                              // 399.99 uA
    {M::Current, "mA", -3, 4, 5, 0, 0, 0},     {M::Current, "mA", -3, 3, 5, 0, 0, 0},
    {M::Current, "mA", -3, 2, 5, 0, 0, 0},     {M::Current, "A", 0, 4, 5, 0, 0, 0},
    {M::Current, "A", 0, 3, 5, 0, 0, 0}, // 39.999 A
    {M::Diode, "V", 0, 4, 5, 0, 0, 0},         {M::Temperature, "C", 0, 1, 5, 0, 0, 0},
};
} // namespace

// Stands outside the unnamed namespace to be usable elsewhere; a const at namespace scope stays
// internal to its file unless it is declared extern first.
const encoders::RangeTable fiveDigitRanges = encoders::rangeTable(fiveDigitRows);

} // namespace textprotocol
