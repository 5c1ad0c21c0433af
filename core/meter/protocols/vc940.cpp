// SPDX-License-Identifier: GPL-3.0-or-later
// The VC940 protocol: 11 bytes, five digit characters (bytes 0..4; a 4000-count reading puts a
// non-digit in byte 4), range (5), function (6), status (7: bit 0 the AC part of the coupling, bit 1
// the DC part; the currents take their mode from it), option (8: bit 0 AUTO, bit 2 minus, or duty
// cycle in the frequency function), CR LF.

#include "core/meter/decoderhelpers.h"
#include "core/meter/protocol.h"

namespace {
using namespace decoders;
using encoders::RangeRow;
using helpers::byteAt;
using M = encoders::Mode;

constexpr int Length = 11;
constexpr int NoPoint = -1; // decimals of a range whose display has no point

// Function and range codes; the variant code is 1 for the duty cycle of the frequency function. The point
// goes after digits - decimals digits (so "2200." uF has one after all four).
const RangeRow ranges[] = {
    {M::DcVolts, "mV", -3, 2, 5, 3, 0, 0}, // DC 400.00 mV
    {M::DcVolts, "mV", -3, 2, 5, 3, encoders::AnyCode, 0, true},
    {M::DcVolts, "V", 0, 4, 5, 1, 1, 0}, // 4.0000 V
    {M::DcVolts, "V", 0, 3, 5, 1, 2, 0},
    {M::DcVolts, "V", 0, 2, 5, 1, 3, 0},
    {M::DcVolts, "V", 0, 1, 5, 1, 4, 0},
    {M::AcVolts, "mV", -3, 2, 5, 0, 0, 0}, // AC 400.00 mV
    {M::AcVolts, "mV", -3, 2, 5, 0, encoders::AnyCode, 0, true},
    {M::AcVolts, "V", 0, 4, 5, 2, 1, 0},
    {M::AcVolts, "V", 0, 3, 5, 2, 2, 0},
    {M::AcVolts, "V", 0, 2, 5, 2, 3, 0},
    {M::AcVolts, "V", 0, 1, 5, 2, 4, 0},
    {M::Ohms, "Ohm", 0, NoPoint, 4, 4, 0, 0, true},
    {M::Ohms, "Ohm", 0, 1, 4, 4, 1, 0},  // 400.0 Ohm
    {M::Ohms, "kOhm", 3, 3, 4, 4, 2, 0}, // 4.000 kOhm
    {M::Ohms, "kOhm", 3, 2, 4, 4, 3, 0},
    {M::Ohms, "kOhm", 3, 1, 4, 4, 4, 0},
    {M::Ohms, "MOhm", 6, 3, 4, 4, 5, 0},
    {M::Ohms, "MOhm", 6, 2, 4, 4, 6, 0},
    {M::Ohms, "Ohm", 0, NoPoint, 4, 4, encoders::AnyCode, 0, true},
    {M::Capacitance, "F", 0, NoPoint, 4, 5, 0, 0, true},
    {M::Capacitance, "nF", -9, 2, 4, 5, 1, 0}, // 40.00 nF
    {M::Capacitance, "nF", -9, 1, 4, 5, 2, 0},
    {M::Capacitance, "uF", -6, 3, 4, 5, 3, 0},
    {M::Capacitance, "uF", -6, 2, 4, 5, 4, 0},
    {M::Capacitance, "uF", -6, 1, 4, 5, 5, 0},
    {M::Capacitance, "uF", -6, 0, 4, 5, 6, 0}, // "1234." uF
    {M::Capacitance, "mF", -3, 2, 4, 5, 7, 0},
    {M::Capacitance, "F", 0, NoPoint, 4, 5, encoders::AnyCode, 0, true},
    {M::Temperature, "C", 0, 1, 5, 6, 0, 0}, // degrees Celsius
    {M::Temperature, "C", 0, 1, 5, 6, encoders::AnyCode, 0, true},
    {M::Temperature, "F", 0, 1, 5, 13, encoders::AnyCode, 0, true}, // degrees Fahrenheit
    {M::Current, "uA", -6, 2, 5, 7, 0, 0},                          // 400.00 uA
    {M::Current, "uA", -6, 1, 5, 7, 1, 0},                          // 4000.0 uA
    {M::Current, "uA", -6, NoPoint, 5, 7, encoders::AnyCode, 0, true},
    {M::Current, "mA", -3, 3, 5, 8, 0, 0}, // 40.000 mA
    {M::Current, "mA", -3, 2, 5, 8, 1, 0}, // 400.00 mA
    {M::Current, "mA", -3, NoPoint, 5, 8, encoders::AnyCode, 0, true},
    {M::Current, "A", 0, 3, 5, 9, 0, 0}, // 10.000 A
    {M::Current, "A", 0, 3, 5, 9, encoders::AnyCode, 0, true},
    {M::Ohms, "Ohm", 0, 2, 5, 10, encoders::AnyCode, 0, true}, // continuity
    {M::Diode, "V", 0, 4, 5, 11, 0, 0},
    {M::Diode, "V", 0, 4, 5, 11, encoders::AnyCode, 0, true},
    {M::Frequency, "Hz", 0, 3, 5, 12, 0, 0}, // 40.000 Hz
    {M::Frequency, "Hz", 0, 2, 5, 12, 1, 0},
    {M::Frequency, "kHz", 3, 4, 5, 12, 2, 0},
    {M::Frequency, "kHz", 3, 3, 5, 12, 3, 0},
    {M::Frequency, "kHz", 3, 2, 5, 12, 4, 0},
    {M::Frequency, "MHz", 6, 4, 5, 12, 5, 0},
    {M::Frequency, "MHz", 6, 3, 5, 12, 6, 0},
    {M::Frequency, "MHz", 6, 2, 5, 12, 7, 0},
    {M::Frequency, "Hz", 0, NoPoint, 5, 12, encoders::AnyCode, 0, true},
    // 100.0 %, sent with the range code whose frequency reading has its point after three digits
    // too, so that the frame reads the same to a reader that places the point by range.
    {M::DutyCycle, "%", 0, 1, 4, 12, 1, 1},
    // The duty cycle keeps its point after three digits whatever range the frequency had.
    {M::DutyCycle, "%", 0, 1, 4, 12, encoders::AnyCode, 1, true},
};
const encoders::RangeTable table = encoders::rangeTable(ranges);

// Modes of the functions 0..13; nullptr: "AC" or "DC" by the coupling bit.
const char *const functionModes[] = {
    "AC",    // 0 AC millivolts
    "DC",    // 1 DC volts
    "AC",    // 2 AC volts
    "DC",    // 3 DC millivolts
    "OH",    // 4 resistance
    "CA",    // 5 capacitance
    "TE",    // 6 degrees Celsius
    nullptr, // 7 microamperes
    nullptr, // 8 milliamperes
    nullptr, // 9 amperes
    "OH",    // 10 continuity
    "DI",    // 11 diode
    "FR",    // 12 frequency
    "TE",    // 13 degrees Fahrenheit
};
constexpr int FrequencyFunction = 12;
constexpr int FunctionCount = int(sizeof functionModes / sizeof *functionModes);

// Byte 8 bit 2: minus, or duty cycle in the frequency function; bit 0: the meter picks its range.
constexpr int OptionByte = 8;
constexpr unsigned Option2 = 0x04;
constexpr unsigned OptionAuto = 0x01;

// Byte 7: the coupling. The current functions take their mode from it; a volt or current reading
// with both parts lit is the true RMS of both: AC+DC.
constexpr int StatusByte = 7;
constexpr unsigned StatusAc = 0x01;
constexpr unsigned StatusDc = 0x02;
constexpr unsigned StatusAcDc = StatusAc | StatusDc;

// The functions that show a coupling: the volts, millivolts and currents.
bool hasCoupling(int function) { return function <= 3 || (function >= 7 && function <= 9); }

const QByteArray overloadDigits("::0<:"); // the meter's "0L"

bool isDigit(char c) { return c >= '0' && c <= '9'; }

QString validity(const QByteArray &frame)
{
    if (frame.left(5) != overloadDigits) {
        for (int i = 0; i < 4; ++i)
            if (!isDigit(frame.at(i)))
                return QStringLiteral("Bad digits '%1'").arg(QString::fromLatin1(frame.left(5).toHex()));
        // The fifth digit of the 40000-count readings; the 4000-count readings put "A" or ":" there.
        if (!isDigit(frame.at(4)) && frame.at(4) != ':' && frame.at(4) != 'A')
            return QStringLiteral("Bad fifth digit");
    }
    for (int i = 5; i <= 8; ++i)
        if ((byteAt(frame, i) & 0xF0) != 0x30)
            return QStringLiteral("Unexpected byte %1 at %2").arg(byteAt(frame, i), 2, 16, QLatin1Char('0')).arg(i);
    return protocol::crLfAtEnd(frame);
}

Result decode(const QByteArray &frame, int id)
{
    const int range = int(byteAt(frame, 5) & 0x0F);
    const int function = int(byteAt(frame, 6) & 0x0F);
    const unsigned status = byteAt(frame, StatusByte);
    const bool ac = status & StatusAc;
    const bool option2 = byteAt(frame, OptionByte) & Option2;
    const bool duty = function == FrequencyFunction && option2;
    const RangeRow *row = function < FunctionCount ? encoders::findRange(table, function, range, duty ? 1 : 0)
                                                   : nullptr;
    if (!row)
        return helpers::unknownRange(function, range);

    Reading r;
    r.id = id;
    const char *mode = functionModes[function];
    r.mode = duty ? QStringLiteral("PC") : mode ? QLatin1String(mode) : ac ? QStringLiteral("AC") : QStringLiteral("DC");
    const bool overload = frame.left(5) == overloadDigits;
    QString display = option2 && !duty && function != FrequencyFunction ? QStringLiteral("-") : QStringLiteral(" ");
    if (overload) {
        display += QStringLiteral("0L");
    } else {
        display += QString::fromLatin1(frame.left(isDigit(frame.at(4)) ? 5 : 4));
        if (row->decimals != NoPoint)
            display = insertPoint(display, row->digits - row->decimals);
    }
    if (hasCoupling(function) && (status & StatusAcDc) == StatusAcDc)
        r.flags |= Reading::AcPlusDc;
    if (byteAt(frame, OptionByte) & OptionAuto)
        r.flags |= Reading::AutoRange;
    return helpers::oneReadingInShownUnit(r, display, QLatin1String(row->unit), overload, helpers::letterFIn(r.mode));
}

QByteArray encode(const encoders::Reading &, const encoders::Display &d)
{
    QByteArray line;
    if (d.overload)
        line += overloadDigits;
    else
        line += d.range->digits == 5 ? d.digits : d.digits + ':';
    line += char(0x30 | d.range->rangeCode);
    line += char(0x30 | d.range->functionCode);
    // Status: the coupling the meter shows.
    const encoders::Coupling coupling = encoders::couplingOf(d.range->mode);
    line += char(0x30
                 | (coupling == encoders::Coupling::Ac   ? StatusAc
                    : coupling == encoders::Coupling::Dc ? StatusDc
                                                         : 0));
    line += char(0x30 | (d.negative || d.range->variantCode ? Option2 : 0));
    line += "\r\n";
    return line;
}
} // namespace

namespace protocol::descriptors {
extern const Descriptor VC940 = {ReadEvent::VC940,
                                 "VC940",
                                 QT_TRANSLATE_NOOP("ReadEvent", "11 bytes binary, continuous (VC940)"),
                                 Length,
                                 500,
                                 {},
                                 {2400, 7, 'O', 1},
                                 endsWithCrLf,
                                 validity,
                                 decode,
                                 encode,
                                 &table,
                                 {0xFF, '\n'}};
} // namespace protocol::descriptors
