// SPDX-License-Identifier: GPL-3.0-or-later
// The IsoTech22 protocol: the meter sends each 11-byte line twice, and a frame is the two
// copies. A line: range, four digit characters, function, status (bit 0 overload, bit 1 low
// battery, bit 2 minus), option (bit 1 MIN, bit 2 MAX, bit 3 HOLD), coupling (0x08 DC, 0x04 AC,
// bit 1 AUTO), CR LF; the code bytes carry 0x30 in their high bits. The line has no REL
// annunciator that Ohmix knows of: option bit 0 is read as nothing.

#include "core/meter/decoderhelpers.h"
#include "core/meter/protocol.h"

namespace {
using namespace decoders;
using encoders::RangeRow;
using helpers::bit;
using helpers::byteAt;
using M = encoders::Mode;

constexpr int LineLength = 11;
constexpr int Length = 2 * LineLength;

// Function and range codes; the variant code is 1 for AC coupling (the simulated meter's choice;
// the decoder reads the coupling byte and looks ranges up by function and range alone). The volt function's ranges 0..3 are volts, 4 is millivolts.
const RangeRow ranges[] = {
    {M::DcVolts, "mV", -3, 1, 4, 11, 4, 0}, // 400.0 mV
    {M::DcVolts, "V", 0, 3, 4, 11, 0, 0},   // 4.000 V
    {M::DcVolts, "V", 0, 2, 4, 11, 1, 0},
    {M::DcVolts, "V", 0, 1, 4, 11, 2, 0},
    {M::DcVolts, "V", 0, 0, 4, 11, 3, 0}, // 1000 V
    // Range codes 5..8 of the volt function name the volt ranges of 0..3 once more.
    {M::DcVolts, "V", 0, 3, 4, 11, 5, 0, true},
    {M::DcVolts, "V", 0, 2, 4, 11, 6, 0, true},
    {M::DcVolts, "V", 0, 1, 4, 11, 7, 0, true},
    {M::DcVolts, "V", 0, 0, 4, 11, 8, 0, true},
    {M::AcVolts, "mV", -3, 1, 4, 11, 4, 1},
    {M::AcVolts, "V", 0, 3, 4, 11, 0, 1},
    {M::AcVolts, "V", 0, 2, 4, 11, 1, 1},
    {M::AcVolts, "V", 0, 1, 4, 11, 2, 1},
    {M::AcVolts, "V", 0, 0, 4, 11, 3, 1},
    {M::Ohms, "Ohm", 0, 1, 4, 3, 0, 0}, // 400.0 Ohm
    {M::Ohms, "kOhm", 3, 3, 4, 3, 1, 0},
    {M::Ohms, "kOhm", 3, 2, 4, 3, 2, 0},
    {M::Ohms, "kOhm", 3, 1, 4, 3, 3, 0},
    {M::Ohms, "MOhm", 6, 3, 4, 3, 4, 0},
    {M::Ohms, "MOhm", 6, 2, 4, 3, 5, 0},
    {M::Capacitance, "nF", -9, 3, 4, 6, 0, 0}, // 4.000 nF
    {M::Capacitance, "nF", -9, 2, 4, 6, 1, 0},
    {M::Capacitance, "nF", -9, 1, 4, 6, 2, 0},
    {M::Capacitance, "uF", -6, 3, 4, 6, 3, 0},
    {M::Capacitance, "uF", -6, 2, 4, 6, 4, 0},
    {M::Capacitance, "uF", -6, 1, 4, 6, 5, 0},
    {M::Capacitance, "mF", -3, 3, 4, 6, 6, 0},
    {M::Frequency, "kHz", 3, 3, 4, 2, 0, 0}, // 4.000 kHz
    {M::Frequency, "kHz", 3, 2, 4, 2, 1, 0},
    {M::Frequency, "kHz", 3, 1, 4, 2, 2, 0},
    {M::Frequency, "MHz", 6, 3, 4, 2, 3, 0},
    {M::Frequency, "MHz", 6, 2, 4, 2, 4, 0},
    {M::Current, "uA", -6, 1, 4, 13, 0, 0}, // microampere function, 400.0 uA
    {M::Current, "mA", -3, 3, 4, 13, 1, 0},
    {M::Current, "mA", -3, 3, 4, 13, encoders::AnyCode, 0, true},
    {M::Current, "mA", -3, 2, 4, 15, 0, 0}, // milliampere function, 40.00 mA
    {M::Current, "mA", -3, 1, 4, 15, 1, 0},
    {M::Current, "A", 0, 3, 4, 0, 0, 0}, // ampere function, 4.000 A
    {M::Current, "A", 0, 2, 4, 0, 1, 0},
    {M::Current, "A", 0, 1, 4, 0, 2, 0, true},
    {M::Diode, "V", 0, 3, 4, 1, 0, 0}, // 4.000 V
    {M::Diode, "V", 0, 3, 4, 1, encoders::AnyCode, 0, true},
};
const encoders::RangeTable table = encoders::rangeTable(ranges);

// The mode of a function: fixed, or by the coupling byte (nullptr).
struct FunctionMode {
    int function;
    const char *mode;
};
const FunctionMode functionModes[] = {
    {0, nullptr}, {1, "DI"}, {2, "HZ"}, {3, "OH"}, {6, "CA"}, {11, nullptr}, {13, "DC"}, {15, nullptr},
};

// Byte 6: bit 0 overload, bit 2 minus.
constexpr int StatusByte = 6;
constexpr int OverloadBit = 0;
constexpr int MinusBit = 2;
constexpr int OptionByte = 7;
constexpr int CouplingByte = 8;

// The annunciators of the status, option and coupling bytes.
constexpr helpers::StateFlag stateFlags[] = {
    {{StatusByte, 1}, Reading::LowBattery},  {{OptionByte, 1}, Reading::Minimum},
    {{OptionByte, 2}, Reading::Maximum},     {{OptionByte, 3}, Reading::Hold},
    {{CouplingByte, 1}, Reading::AutoRange},
};

constexpr unsigned CouplingMask = 0x0C;
constexpr unsigned CouplingDC = 0x08;
constexpr unsigned CouplingAC = 0x04;

QString validity(const QByteArray &frame)
{
    if (frame.left(LineLength) != frame.mid(LineLength))
        return QStringLiteral("The two copies of the line differ");
    if (frame.mid(LineLength - 2, 2) != "\r\n")
        return QStringLiteral("Line does not end with CR LF");
    for (int i = 0; i < LineLength - 2; ++i) {
        const unsigned c = byteAt(frame, i);
        const bool digitField = i >= 1 && i <= 4;
        if (digitField ? !(c >= '0' && c <= '9') && !bit(frame, StatusByte, OverloadBit) : (c & 0xF0) != 0x30)
            return QStringLiteral("Unexpected byte %1 at %2").arg(c, 2, 16, QLatin1Char('0')).arg(i);
    }
    return QString();
}

Result decode(const QByteArray &frame, int id)
{
    const int range = int(byteAt(frame, 0) & 0x0F);
    const int function = int(byteAt(frame, 5) & 0x0F);
    const RangeRow *row = encoders::findRange(table, function, range);
    const FunctionMode *fn = nullptr;
    for (const FunctionMode &f : functionModes)
        if (f.function == function)
            fn = &f;
    if (!row || !fn)
        return helpers::unknownRange(function, range);

    Reading r;
    r.id = id;
    const bool dc = (byteAt(frame, CouplingByte) & CouplingMask) == CouplingDC;
    r.mode = fn->mode ? QLatin1String(fn->mode) : dc ? QStringLiteral("DC") : QStringLiteral("AC");
    const bool overload = bit(frame, StatusByte, OverloadBit);
    QString digits = overload ? QStringLiteral("  0L") : QString::fromLatin1(frame.mid(1, 4));
    if (!overload && row->decimals > 0)
        digits = insertPoint(digits, 4 - row->decimals);
    const QString display = (bit(frame, StatusByte, MinusBit) ? QStringLiteral(" -") : QStringLiteral("  ")) + digits;
    r.flags = helpers::statesOf(frame, stateFlags);
    return helpers::oneReadingInShownUnit(r, display, QLatin1String(row->unit), overload);
}

QByteArray encode(const encoders::Reading &, const encoders::Display &d)
{
    const encoders::Coupling shown = encoders::couplingOf(d.range->mode);
    const unsigned coupling = shown == encoders::Coupling::Ac ? CouplingAC
                            : shown == encoders::Coupling::Dc ? CouplingDC
                                                              : 0;
    QByteArray line;
    line += char(0x30 | d.range->rangeCode);
    line += d.overload ? QByteArray("0000") : d.digits;
    line += char(0x30 | d.range->functionCode);
    line += char(0x30 | (d.overload ? 1 << OverloadBit : 0) | (d.negative ? 1 << MinusBit : 0));
    line += char(0x30);
    line += char(0x30 | coupling);
    line += "\r\n";
    return line + line; // the meter sends every line twice
}

// The line's second copy ends the frame.
bool ends(std::string_view tail, QByteArray *)
{
    if (tail.size() < size_t(Length) || !protocol::endsWith(tail, "\r\n"))
        return false;
    const std::string_view frame = tail.substr(tail.size() - Length);
    return frame.substr(0, LineLength) == frame.substr(LineLength);
}
} // namespace

namespace protocol::descriptors {
extern const Descriptor IsoTech22 = {ReadEvent::IsoTech22,
                                     "IsoTech22",
                                     QT_TRANSLATE_NOOP("ReadEvent", "22 bytes ASCII, continuous (IsoTech)"),
                                     Length,
                                     500,
                                     {},
                                     {19200, 7, 'O', 1},
                                     ends,
                                     validity,
                                     decode,
                                     encode,
                                     &table,
                                     {0xFF, '\n'}};
} // namespace protocol::descriptors
