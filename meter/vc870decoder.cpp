// Decoder of the VC870 protocol: 23 bytes with two displays. Byte 0 function, byte 1
// sub-function, byte 2 range, bytes 3..7 main digits, bytes 8..12 secondary digits, bytes 15,
// 17 and 19 status, byte 20 "1" when the secondary display is on, CR LF.

#include "meter/decoderhelpers.h"
#include "meter/decoders.h"

namespace decoders {
namespace {
using helpers::bit;
using helpers::byteAt;

constexpr int SameAsMain = 0; // secondary point 0: the secondary display uses the main point and factor

// One (function, sub-function, range) of the meter. Points count the two-character sign field as
// one place (insertPoint), so p = 3 puts two digits before the point.
struct Vc870Range {
    char function;
    char subFunction;
    int range;
    const char *mode;
    const char *mainUnit;
    const char *secondaryUnit;
    bool showBar;
    int mainPoint; // 0: no point
    int mainExponent;
    int secondaryPoint; // SameAsMain: as the main display
    int secondaryExponent;
};

const Vc870Range vc870Ranges[] = {
    {'0', '0', 0, "DC", "V", "V", true, 2, -4, SameAsMain, 0}, // 4.0000 V
    {'0', '0', 1, "DC", "V", "V", true, 3, -3, SameAsMain, 0}, // 40.000 V
    {'0', '0', 2, "DC", "V", "V", true, 4, -2, SameAsMain, 0}, // 400.00 V
    {'0', '0', 3, "DC", "V", "V", true, 5, -1, SameAsMain, 0}, // 1000.0 V
    {'0', '1', 0, "AC", "V", "V", true, 3, -3, SameAsMain, 0}, // 40.000 V
    {'0', '1', 1, "AC", "V", "V", true, 4, -2, SameAsMain, 0},
    {'0', '1', 2, "AC", "V", "V", true, 5, -1, SameAsMain, 0},
    {'0', '1', 3, "AC", "V", "V", true, 0, 0, SameAsMain, 0}, // no point
    {'1', '0', 0, "DC", "mV", "mV", true, 4, -5, SameAsMain, 0}, // 400.00 mV, dval in volts
    {'1', '1', 0, "TE", "C", "F", false, 5, -1, SameAsMain, 0},  // Celsius, Fahrenheit beside it
    {'2', '0', 0, "OH", "Ohm", "Ohm", true, 4, -2, SameAsMain, 0}, // 400.00 Ohm
    {'2', '0', 1, "OH", "kOhm", "kOhm", true, 2, -1, SameAsMain, 0}, // 4.0000 kOhm, dval in ohms
    {'2', '0', 2, "OH", "kOhm", "kOhm", true, 4, 1, SameAsMain, 0},
    {'2', '0', 3, "OH", "kOhm", "kOhm", true, 5, 2, SameAsMain, 0},
    {'2', '0', 4, "OH", "MOhm", "MOhm", true, 3, 3, SameAsMain, 0},
    {'2', '0', 5, "OH", "MOhm", "MOhm", true, 4, 4, SameAsMain, 0},
    {'2', '1', 0, "OH", "Ohm", "Ohm", false, 4, -2, SameAsMain, 0}, // continuity
    {'3', '0', 0, "CA", "nF", "nF", false, 3, -12, SameAsMain, 0}, // 40.000 nF, dval in farads
    {'3', '0', 1, "CA", "nF", "nF", false, 4, -11, SameAsMain, 0},
    {'3', '0', 2, "CA", "uF", "uF", false, 2, -10, SameAsMain, 0},
    {'3', '0', 3, "CA", "uF", "uF", false, 3, -9, SameAsMain, 0},
    {'3', '0', 4, "CA", "uF", "uF", false, 4, -8, SameAsMain, 0},
    {'3', '0', 5, "CA", "uF", "uF", false, 5, -7, SameAsMain, 0},
    {'3', '0', 6, "CA", "mF", "mF", false, 3, -6, SameAsMain, 0},
    {'4', '0', 0, "DI", "V", "V", false, 2, -4, SameAsMain, 0}, // diode
    {'5', '0', 0, "FR", "Hz", "Hz", false, 3, -3, SameAsMain, 0}, // 40.000 Hz
    {'5', '0', 1, "FR", "Hz", "Hz", false, 4, -2, SameAsMain, 0},
    {'5', '0', 2, "FR", "kHz", "kHz", false, 2, -1, SameAsMain, 0}, // dval in hertz
    {'5', '0', 3, "FR", "kHz", "kHz", false, 3, 0, SameAsMain, 0},
    {'5', '0', 4, "FR", "kHz", "kHz", false, 4, 1, SameAsMain, 0},
    {'5', '0', 5, "FR", "MHz", "MHz", false, 2, 2, SameAsMain, 0},
    {'5', '0', 6, "FR", "MHz", "MHz", false, 3, 3, SameAsMain, 0},
    {'5', '0', 7, "FR", "MHz", "MHz", false, 4, 4, SameAsMain, 0},
    {'5', '1', 0, "", "%", "%", false, 4, -2, SameAsMain, 0}, // duty cycle
    {'6', '0', 0, "DC", "uA", "uA", true, 4, -8, SameAsMain, 0}, // 400.00 uA, dval in amperes
    {'6', '0', 1, "DC", "uA", "uA", true, 5, -7, SameAsMain, 0},
    {'6', '1', 0, "AC", "uA", "uA", true, 5, -7, SameAsMain, 0},
    {'6', '1', 1, "AC", "uA", "uA", true, 0, -6, SameAsMain, 0},
    {'7', '0', 0, "DC", "mA", "mA", true, 3, -6, SameAsMain, 0},
    {'7', '0', 1, "DC", "mA", "mA", true, 4, -5, SameAsMain, 0},
    {'7', '1', 0, "AC", "mA", "mA", true, 4, -5, SameAsMain, 0},
    {'7', '1', 1, "AC", "mA", "mA", true, 5, -4, SameAsMain, 0},
    {'8', '0', 0, "DC", "A", "A", true, 3, -3, SameAsMain, 0},
    {'8', '1', 0, "AC", "A", "A", true, 4, -2, SameAsMain, 0},
    {'9', '0', 0, "AC", "W", "VA", true, 5, -1, SameAsMain, 0},    // active and apparent power
    {'9', '1', 0, "AC", "cosphi", "Hz", true, 3, -3, 5, -1},       // power factor and line frequency
    // Volts and amperes: the meter shows the line voltage with four digits before the point
    // ("0230.1"), and the value follows the text.
    {'9', '2', 0, "AC", "V", "A", true, 5, -1, SameAsMain, 0},
};

const Vc870Range *findRange(char f, char s, int r)
{
    for (const Vc870Range &row : vc870Ranges)
        if (row.function == f && row.subFunction == s && row.range == r)
            return &row;
    return nullptr;
}

// One display: the sign field and five digit characters, or an overload or logic-level text.
Measurement readDisplay(const QByteArray &frame, bool overload, bool negative, int firstDigit, int point,
                        int exponent)
{
    Measurement m;
    if (overload) {
        m.val = QStringLiteral("0L");
    } else if (bit(frame, 19, 2)) { // byte 19 bit 2: logic low
        m.val = QStringLiteral("L 0");
    } else if (bit(frame, 19, 1)) { // byte 19 bit 1: logic high
        m.val = QStringLiteral("H 1");
    } else {
        m.val = negative ? QStringLiteral(" -") : QStringLiteral("  ");
        m.val += QString::fromLatin1(frame.mid(firstDigit, 5));
        m.dval = helpers::scaleByPowerOfTen(helpers::textToNumber(m.val), exponent);
        if (point != 0)
            m.val = insertPoint(m.val, point);
    }
    return m;
}
} // namespace

Result decodeVC870(const QByteArray &frame, int)
{
    Result result;
    const Vc870Range *row = findRange(char(byteAt(frame, 0)), char(byteAt(frame, 1)), int(byteAt(frame, 2) & 0x0F));
    if (!row) {
        result.status = Status::ParserErrors;
        return result;
    }
    const bool bothOverload = bit(frame, 19, 0); // byte 19 bit 0: both displays overloaded

    // Byte 15: bit 0 main overload, bit 2 main minus, bit 3 secondary minus.
    Measurement main = readDisplay(frame, bit(frame, 15, 0) || bothOverload, bit(frame, 15, 2), 3, row->mainPoint,
                                   row->mainExponent);
    main.unit = QLatin1String(row->mainUnit);
    main.special = QLatin1String(row->mode);
    main.showBar = row->showBar;
    main.id = 0;
    result.records << main;

    Measurement secondary;
    if (byteAt(frame, 20) == '1') { // byte 20: the secondary display is on
        const bool own = row->secondaryPoint != SameAsMain;
        // Byte 17 bit 3: secondary overload.
        secondary = readDisplay(frame, bit(frame, 17, 3) || bothOverload, bit(frame, 15, 3), 8,
                                own ? row->secondaryPoint : row->mainPoint,
                                own ? row->secondaryExponent : row->mainExponent);
        secondary.unit = QLatin1String(row->secondaryUnit);
        secondary.special = QLatin1String(row->mode);
    }
    secondary.showBar = row->showBar;
    secondary.id = 1;
    result.records << secondary;
    result.status = Status::Connected;
    return result;
}

} // namespace decoders
