// Decoder of the VC940 protocol: 11 bytes, five digit characters (bytes 0..4), range (5),
// function (6), status (7), option (8), CR LF.

#include "meter/decoderhelpers.h"
#include "meter/decoders.h"

namespace decoders {
namespace {
using helpers::byteAt;

constexpr int AnyRange = -1;
constexpr int NoPoint = 0;
constexpr int PointAtRange = -1; // the point goes after as many digits as the range code says

// Unit, point and power of ten of one range of a function; an AnyRange row after the
// listed ranges of its function covers the others.
struct Vc940Range {
    int function;
    int range;
    const char *unit;
    int point;
    int exponent;
};

const Vc940Range vc940Ranges[] = {
    {0, AnyRange, "mV", 3, -3},          // AC 400.00 mV
    {1, AnyRange, "V", PointAtRange, 0}, // DC volts, 4.0000 V in range 1
    {2, AnyRange, "V", PointAtRange, 0}, // AC volts
    {3, AnyRange, "mV", 3, -3},          // DC 400.00 mV
    {4, 0, "Ohm", NoPoint, 0},
    {4, 1, "Ohm", 3, 0},  // 400.0 Ohm
    {4, 2, "kOhm", 1, 3}, // 4.000 kOhm
    {4, 3, "kOhm", 2, 3},
    {4, 4, "kOhm", 3, 3},
    {4, 5, "MOhm", 1, 6},
    {4, 6, "MOhm", 2, 6},
    {4, AnyRange, "Ohm", NoPoint, 0},
    {5, 0, "F", NoPoint, 0},
    {5, 1, "nF", 2, -9}, // 40.00 nF
    {5, 2, "nF", 3, -9},
    {5, 3, "uF", 1, -6},
    {5, 4, "uF", 2, -6},
    {5, 5, "uF", 3, -6},
    {5, 6, "uF", 4, -6},
    {5, 7, "mF", 2, -3},
    {5, AnyRange, "F", NoPoint, 0},
    {6, AnyRange, "C", 4, 0}, // degrees Celsius
    {7, 0, "uA", 3, -6},      // 400.00 uA
    {7, 1, "uA", 4, -6},      // 4000.0 uA
    {7, AnyRange, "uA", NoPoint, -6},
    {8, 0, "mA", 2, -3}, // 40.000 mA
    {8, 1, "mA", 3, -3}, // 400.00 mA
    {8, AnyRange, "mA", NoPoint, -3},
    {9, AnyRange, "A", 2, 0},   // 10.000 A
    {10, AnyRange, "Ohm", 3, 0}, // continuity
    {11, AnyRange, "V", 1, 0},   // diode
    {12, 0, "Hz", 2, 0},         // frequency, 40.000 Hz
    {12, 1, "Hz", 3, 0},
    {12, 2, "kHz", 1, 3},
    {12, 3, "kHz", 2, 3},
    {12, 4, "kHz", 3, 3},
    {12, 5, "MHz", 1, 6},
    {12, 6, "MHz", 2, 6},
    {12, 7, "MHz", 3, 6},
    {12, AnyRange, "Hz", NoPoint, 0},
    {13, AnyRange, "F", 4, 0}, // degrees Fahrenheit
};

enum class Vc940Mode { Fixed, ByCoupling };

struct Vc940Function {
    Vc940Mode kind;
    const char *mode;
};

// Modes of the functions 0..13 (function 12 is frequency or, by the option bit, duty cycle).
const Vc940Function vc940Functions[] = {
    {Vc940Mode::Fixed, "AC"},      // 0 AC millivolts
    {Vc940Mode::Fixed, "DC"},      // 1 DC volts
    {Vc940Mode::Fixed, "AC"},      // 2 AC volts
    {Vc940Mode::Fixed, "DC"},      // 3 DC millivolts
    {Vc940Mode::Fixed, "OH"},      // 4 resistance
    {Vc940Mode::Fixed, "CA"},      // 5 capacitance
    {Vc940Mode::Fixed, "TE"},      // 6 degrees Celsius
    {Vc940Mode::ByCoupling, ""},   // 7 microamperes
    {Vc940Mode::ByCoupling, ""},   // 8 milliamperes
    {Vc940Mode::ByCoupling, ""},   // 9 amperes
    {Vc940Mode::Fixed, "OH"},      // 10 continuity
    {Vc940Mode::Fixed, "DI"},      // 11 diode
    {Vc940Mode::Fixed, "FR"},      // 12 frequency
    {Vc940Mode::Fixed, "TE"},      // 13 degrees Fahrenheit
};

const Vc940Range *findRange(int f, int r)
{
    for (const Vc940Range &row : vc940Ranges)
        if (row.function == f && (row.range == AnyRange || row.range == r))
            return &row;
    return nullptr;
}

bool isDigit(unsigned c) { return c >= '0' && c <= '9'; }
} // namespace

Result decodeVC940(const QByteArray &frame, int id)
{
    Result result;
    Measurement m;
    m.id = id;
    const int r = int(byteAt(frame, 5) & 0x0F);   // byte 5: range
    const int f = int(byteAt(frame, 6) & 0x0F);   // byte 6: function
    const bool ac = byteAt(frame, 7) & 0x01;      // byte 7 bit 0: AC coupling of the current functions
    const bool option2 = byteAt(frame, 8) & 0x04; // byte 8 bit 2: minus, or duty cycle in function 12
    const bool duty = f == 12 && option2;

    // Sign field of one character.
    m.val = option2 && f != 12 ? QStringLiteral("-") : QStringLiteral(" ");
    // Bytes 0..4 "::0<:" are the overload the meter shows as "0L".
    const bool overload = frame.left(5) == QByteArray("::0<:");
    if (overload) {
        m.val += QStringLiteral("0L");
    } else {
        const QString text = helpers::frameText(frame);
        m.val += text.left(4); // digit characters 0..3
        // Character 4 is the fifth digit of the 40000-count readings; the 4000-count readings
        // put "A" or ":" there, which is no digit and left out.
        const unsigned fifth = text.size() > 4 ? text.at(4).unicode() : 0u;
        if (isDigit(fifth))
            m.val += text.at(4);
    }

    int exponent = 0;
    if (duty) {
        m.special = QStringLiteral("PC");
        m.unit = QStringLiteral("%");
        if (!overload)
            m.val = insertPoint(m.val, 3);
    } else if (f < int(sizeof vc940Functions / sizeof *vc940Functions)) {
        const Vc940Function &fn = vc940Functions[f];
        m.special = fn.kind == Vc940Mode::ByCoupling ? (ac ? QStringLiteral("AC") : QStringLiteral("DC"))
                                                    : QLatin1String(fn.mode);
        if (const Vc940Range *rg = findRange(f, r)) {
            m.unit = QLatin1String(rg->unit);
            exponent = rg->exponent;
            if (!overload && rg->point == PointAtRange)
                m.val = insertPoint(m.val, r);
            else if (!overload && rg->point != NoPoint)
                m.val = insertPoint(m.val, rg->point);
        }
    }
    m.dval = overload ? 0.0 : helpers::scaleByPowerOfTen(helpers::textToNumber(m.val), exponent);

    result.records << m;
    result.status = Status::Connected;
    return result;
}

} // namespace decoders
