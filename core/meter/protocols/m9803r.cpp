// SPDX-License-Identifier: GPL-3.0-or-later
// The M9803R protocol: 11 bytes with the four digits as binary numbers and a function and range
// code that give unit and point. Flags (0x08 minus, 0x01 overload), digits 1..4 in bytes 4..1,
// function (5), range (6), two status bytes, CR LF.

#include "core/meter/decoderhelpers.h"
#include "core/meter/protocol.h"

namespace {
using namespace decoders;
using encoders::RangeRow;
using helpers::byteAt;
using M = encoders::Mode;

constexpr int Length = 11;
constexpr unsigned OverloadFlag = 0x01;
constexpr unsigned MinusFlags = 0x08; // exactly this value: negative

// Function and range codes of every range (no variant code): shown unit, its prefix exponent and the
// digits after the point. Finest first within a mode: the simulated meter takes the first range
// that holds its value; the decoder the first row whose codes match.
const RangeRow ranges[] = {
    {M::DcVolts, "mV", -3, 1, 4, 0, 0, 0}, // DC 400.0 mV
    {M::DcVolts, "V", 0, 3, 4, 0, 1, 0},   // DC 4.000 V
    {M::DcVolts, "V", 0, 2, 4, 0, 2, 0},
    {M::DcVolts, "V", 0, 1, 4, 0, 3, 0},
    {M::DcVolts, "V", 0, 0, 4, 0, 4, 0}, // DC 1000 V
    {M::AcVolts, "mV", -3, 1, 4, 1, 0, 0},
    {M::AcVolts, "V", 0, 3, 4, 1, 1, 0},
    {M::AcVolts, "V", 0, 2, 4, 1, 2, 0},
    {M::AcVolts, "V", 0, 1, 4, 1, 3, 0},
    {M::AcVolts, "V", 0, 0, 4, 1, 4, 0},
    {M::Ohms, "Ohm", 0, 1, 4, 4, 0, 0},  // 400.0 Ohm
    {M::Ohms, "kOhm", 3, 3, 4, 4, 1, 0}, // 4.000 kOhm
    {M::Ohms, "kOhm", 3, 2, 4, 4, 2, 0},
    {M::Ohms, "kOhm", 3, 1, 4, 4, 3, 0},
    {M::Ohms, "kOhm", 3, 0, 4, 4, 4, 0},        // 4000 kOhm
    {M::Ohms, "MOhm", 6, 2, 4, 4, 5, 0},        // 40.00 MOhm
    {M::Ohms, "Ohm", 0, 1, 4, 5, 0, 0, true},   // continuity
    {M::Capacitance, "nF", -9, 3, 4, 12, 0, 0}, // 4.000 nF
    {M::Capacitance, "nF", -9, 2, 4, 12, 1, 0},
    {M::Capacitance, "nF", -9, 1, 4, 12, 2, 0},
    {M::Capacitance, "uF", -6, 3, 4, 12, 3, 0},
    {M::Capacitance, "uF", -6, 2, 4, 12, 4, 0}, // 40.00 uF
    {M::Frequency, "Hz", 0, 2, 4, 10, 5, 0},    // 40.00 Hz
    {M::Frequency, "Hz", 0, 1, 4, 10, 6, 0},
    {M::Frequency, "kHz", 3, 3, 4, 10, 0, 0},
    {M::Frequency, "kHz", 3, 2, 4, 10, 1, 0}, // 40.00 kHz
    {M::Current, "mA", -3, 3, 4, 2, 0, 0},    // DC 4.000 mA
    {M::Current, "mA", -3, 2, 4, 2, 1, 0},
    {M::Current, "mA", -3, 1, 4, 2, 2, 0}, // DC 400.0 mA
    {M::Current, "A", 0, 2, 4, 8, 0, 0},   // the 10 A input, 40.00 A
    {M::Current, "A", 0, 2, 4, 8, encoders::AnyCode, 0, true},
    {M::Current, "mA", -3, 3, 4, 3, 0, 0, true}, // AC milliamperes
    {M::Current, "mA", -3, 2, 4, 3, 1, 0, true},
    {M::Current, "mA", -3, 1, 4, 3, 2, 0, true},
    {M::Current, "A", 0, 2, 4, 9, encoders::AnyCode, 0, true}, // AC amperes
    {M::Diode, "V", 0, 3, 4, 6, 0, 0},                         // 4.000 V
    {M::Diode, "V", 0, 3, 4, 6, encoders::AnyCode, 0, true},
};
const encoders::RangeTable table = encoders::rangeTable(ranges);

// Mode of each function code 0..12 (functions 7, 11 and above 12 have none).
const char *const modes[] = {
    "DC", // 0 voltage
    "AC", // 1 voltage
    "DC", // 2 milliamperes
    "AC", // 3 milliamperes
    "OH", // 4 resistance
    "OH", // 5 continuity
    "DI", // 6 diode
    "",   // 7
    "DC", // 8 amperes
    "AC", // 9 amperes
    "HZ", // 10 frequency
    "",   // 11
    "CA", // 12 capacitance
};

constexpr int FrequencyFunction = 10;

QString validity(const QByteArray &frame)
{
    if (!(byteAt(frame, 0) & OverloadFlag))
        for (int i = 1; i <= 4; ++i)
            if (byteAt(frame, i) > 9)
                return QStringLiteral("Digit byte %1 is no digit: %2").arg(i).arg(byteAt(frame, i));
    return protocol::crLfAtEnd(frame);
}

Result decode(const QByteArray &frame, int id)
{
    const int function = int(byteAt(frame, 5));
    const RangeRow *row = encoders::findRange(table, function, int(byteAt(frame, 6)));
    if (!row)
        return helpers::unknownRange(function, int(byteAt(frame, 6)));
    Reading r;
    r.id = id;
    r.mode = QLatin1String(modes[function]);
    r.showBar = function != FrequencyFunction; // no bar graph for frequency
    const unsigned flags = byteAt(frame, 0);
    const bool overload = flags & OverloadFlag;
    QString display;
    if (overload) {
        display = QStringLiteral("    0L");
    } else {
        display = flags == MinusFlags ? QStringLiteral(" -") : QStringLiteral("  ");
        for (int i = 4; i >= 1; --i) // most significant first
            display += QLatin1Char(char('0' + byteAt(frame, i)));
    }
    if (row->decimals > 0)
        display = insertPoint4(display, 4 - row->decimals);
    return helpers::oneReadingInShownUnit(r, display, QLatin1String(row->unit), overload);
}

QByteArray encode(const encoders::Reading &, const encoders::Display &d)
{
    QByteArray f(Length, '\0');
    f[0] = char(d.overload ? OverloadFlag : d.negative ? MinusFlags : 0x00);
    if (!d.overload)
        for (int k = 0; k < 4; ++k)
            f[4 - k] = char(d.digits.at(k) - '0');
    f[5] = char(d.range->functionCode);
    f[6] = char(d.range->rangeCode);
    f[9] = '\r';
    f[10] = '\n';
    return f;
}

// An 11-byte frame: the binary bytes may hold CR or LF, so the end is CR LF after 11 bytes.
bool ends(std::string_view tail, QByteArray *)
{
    return tail.size() >= size_t(Length) && protocol::endsWith(tail, "\r\n");
}
} // namespace

namespace protocol::descriptors {
extern const Descriptor M9803R = {ReadEvent::M9803R,
                                  "M9803R",
                                  QT_TRANSLATE_NOOP("ReadEvent", "11 bytes binary, continuous (M9803R)"),
                                  Length,
                                  500,
                                  {},
                                  {9600, 7, 'E', 1},
                                  ends,
                                  validity,
                                  decode,
                                  encode,
                                  &table,
                                  {0xFF, '\n'}};
} // namespace protocol::descriptors
