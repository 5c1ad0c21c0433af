// Decoder of the M9803R protocol: 11 bytes with the four digits as binary numbers and a
// function and range code that give unit, point and scale.

#include "meter/decoderhelpers.h"
#include "meter/decoders.h"

namespace decoders {
namespace {
using helpers::byteAt;

constexpr int NoPoint = 0;
constexpr int AnyRange = -1;

// One range of a function: the shown unit, the point position (digits before it) and the
// power of ten that turns the four-digit count into dval.
struct M9803RRange {
    int function;
    int range; // AnyRange: every range code
    const char *unit;
    int point;
    int exponent;
};

// dval is in volts, farads and hertz, but in the shown unit for current and resistance.
const M9803RRange m9803rRanges[] = {
    {0, 0, "mV", 3, -4},  // DC 400.0 mV
    {0, 1, "V", 1, -3},   // DC 4.000 V
    {0, 2, "V", 2, -2},   // DC 40.00 V
    {0, 3, "V", 3, -1},   // DC 400.0 V
    {0, 4, "V", NoPoint, 0}, // DC 1000 V
    {1, 0, "mV", 3, -4},  // AC, as DC
    {1, 1, "V", 1, -3},
    {1, 2, "V", 2, -2},
    {1, 3, "V", 3, -1},
    {1, 4, "V", NoPoint, 0},
    {2, 0, "mA", 1, -3},  // DC 4.000 mA
    {2, 1, "mA", 2, -2},  // DC 40.00 mA
    {2, 2, "mA", 3, -1},  // DC 400.0 mA
    {3, 0, "mA", 1, -3},  // AC, as DC
    {3, 1, "mA", 2, -2},
    {3, 2, "mA", 3, -1},
    {4, 0, "Ohm", 3, -1}, // 400.0 Ohm
    {4, 1, "kOhm", 1, -3}, // 4.000 kOhm
    {4, 2, "kOhm", 2, -2}, // 40.00 kOhm
    {4, 3, "kOhm", 3, -1}, // 400.0 kOhm
    {4, 4, "kOhm", NoPoint, 0}, // 4000 kOhm
    {4, 5, "MOhm", 2, -2}, // 40.00 MOhm
    {5, 0, "Ohm", 3, -1},  // continuity 400.0 Ohm
    {6, AnyRange, "V", 1, -3}, // diode 4.000 V
    {8, AnyRange, "A", 2, -2}, // DC 40.00 A
    {9, AnyRange, "A", 2, -2}, // AC 40.00 A
    {10, 0, "kHz", 1, 0},  // 4.000 kHz
    {10, 1, "kHz", 2, 1},  // 40.00 kHz
    {10, 5, "Hz", 2, -2},  // 40.00 Hz
    {10, 6, "Hz", 3, -1},  // 400.0 Hz
    {12, 0, "nF", 1, -12}, // 4.000 nF
    {12, 1, "nF", 2, -11}, // 40.00 nF
    {12, 2, "nF", 3, -10}, // 400.0 nF
    {12, 3, "uF", 1, -9},  // 4.000 uF
    {12, 4, "uF", 2, -8},  // 40.00 uF
};

// Mode of each function code 0..12 (functions 7, 11 and above 12 have none).
const char *const m9803rModes[] = {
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

const M9803RRange *findRange(int function, int range)
{
    for (const M9803RRange &row : m9803rRanges)
        if (row.function == function && (row.range == AnyRange || row.range == range))
            return &row;
    return nullptr;
}
} // namespace

Result decodeM9803R(const QByteArray &frame, int id)
{
    Result result;
    Measurement m;
    m.id = id;
    const unsigned flags = byteAt(frame, 0); // bit 0 overload; exactly 0x08: negative
    if (flags & 0x01) {
        m.val = QStringLiteral("    0L");
    } else {
        m.val = flags == 0x08 ? QStringLiteral(" -") : QStringLiteral("  ");
        // Bytes 4..1: the digits, most significant first, as numbers 0..9 (anything else is no digit).
        for (int i = 4; i >= 1; --i)
            if (byteAt(frame, i) <= 9)
                m.val += QLatin1Char(char('0' + byteAt(frame, i)));
    }
    m.dval = helpers::textToNumber(m.val); // the signed count, before the point

    const int function = int(byteAt(frame, 5)); // byte 5: function code
    const int range = int(byteAt(frame, 6));    // byte 6: range code
    if (function < int(sizeof m9803rModes / sizeof *m9803rModes))
        m.special = QLatin1String(m9803rModes[function]);
    if (const M9803RRange *r = findRange(function, range)) {
        m.unit = QLatin1String(r->unit);
        if (r->point != NoPoint)
            m.val = insertPoint4(m.val, r->point);
        m.dval = helpers::scaleByPowerOfTen(m.dval, r->exponent);
    }
    m.showBar = function != 10; // no bar graph for frequency

    result.records << m;
    result.status = Status::Connected;
    return result;
}

} // namespace decoders
