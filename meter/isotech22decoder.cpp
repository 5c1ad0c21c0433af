// Decoder of the IsoTech22 protocol: the meter sends each 11-byte line twice; the reader's
// 22-byte frame holds the second copy at offsets 10..20 (range, four digit characters, function,
// status, two option bytes, CR, LF).

#include "meter/decoderhelpers.h"
#include "meter/decoders.h"

namespace decoders {
namespace {
using helpers::bit;
using helpers::byteAt;

constexpr int AnyRange = -1;
constexpr int NoPoint = 0;

enum class IsoMode { ByCoupling, Fixed };

// One function: its mode and how the range selects the power of ten of the count.
struct IsoFunction {
    int function;
    IsoMode modeKind;
    const char *mode;   // for IsoMode::Fixed
    int exponentOffset; // factor = 10^(range + offset); the volt function uses its folded range
    bool fixedExponent; // factor = 10^offset whatever the range
    int pointOffset;    // > 0: the point goes after range + pointOffset digits in every range
};

const IsoFunction isoFunctions[] = {
    {0, IsoMode::ByCoupling, "", -3, false, 1},  // amperes: 1.234 A in range 0
    {1, IsoMode::Fixed, "DI", -3, true, 0},      // diode test, 1.234 V
    {2, IsoMode::Fixed, "HZ", 0, false, 0},      // frequency: 1.234 kHz in range 0
    {3, IsoMode::Fixed, "OH", -1, false, 0},     // resistance: 123.4 Ohm in range 0
    {6, IsoMode::Fixed, "CA", -12, false, 0},    // capacitance: 1.234 nF in range 0
    {11, IsoMode::ByCoupling, "", -8, false, 0}, // volts, by the folded range v (below)
    {13, IsoMode::Fixed, "DC", -7, false, 0},    // microamperes: 123.4 uA in range 0
    {15, IsoMode::ByCoupling, "", -5, false, 2}, // milliamperes: 12.34 mA in range 0
};

// Unit and point of one range of a function (the range of function 11 is the folded range v).
struct IsoRange {
    int function;
    int range;
    const char *unit;
    int point;
};

const IsoRange isoRanges[] = {
    {0, AnyRange, "A", NoPoint}, // point from the function row
    {1, AnyRange, "V", 1},
    {2, 0, "kHz", 1},
    {2, 1, "kHz", 2},
    {2, 2, "kHz", 3},
    {2, 3, "MHz", 1},
    {2, 4, "MHz", 2},
    {3, 0, "Ohm", 3},
    {3, 1, "kOhm", 1},
    {3, 2, "kOhm", 2},
    {3, 3, "kOhm", 3},
    {3, 4, "MOhm", 1},
    {3, 5, "MOhm", 2},
    {6, 0, "nF", 1},
    {6, 1, "nF", 2},
    {6, 2, "nF", 3},
    {6, 3, "uF", 1},
    {6, 4, "uF", 2},
    {6, 5, "uF", 3},
    {6, 6, "mF", 1},
    {11, 4, "mV", 3}, // 400.0 mV
    {11, 5, "V", 1},  // 4.000 V
    {11, 6, "V", 2},  // 40.00 V
    {11, 7, "V", 3},  // 400.0 V
    {11, 8, "V", NoPoint}, // 1000 V
    {13, 0, "uA", 3},
    {13, AnyRange, "mA", 1},
    {15, AnyRange, "mA", NoPoint}, // point from the function row
};

const IsoFunction *findFunction(int f)
{
    for (const IsoFunction &row : isoFunctions)
        if (row.function == f)
            return &row;
    return nullptr;
}

const IsoRange *findRange(int f, int r)
{
    for (const IsoRange &row : isoRanges)
        if (row.function == f && (row.range == AnyRange || row.range == r))
            return &row;
    return nullptr;
}
} // namespace

Result decodeIsoTech22(const QByteArray &frame, int id)
{
    Result result;
    Measurement m;
    m.id = id;
    QString digits = helpers::frameText(frame).mid(11, 4); // offsets 11..14: four digit characters
    const double count = helpers::textToNumber(digits);
    int r = int(byteAt(frame, 10) & 0x0F);                  // offset 10: range
    const int f = int(byteAt(frame, 15) & 0x0F);            // offset 15: function
    const bool dc = (byteAt(frame, 18) & 0x0C) == 0x08;     // offset 18: coupling, 0x08 DC

    int exponent = 0;
    if (const IsoFunction *fn = findFunction(f)) {
        m.special = fn->modeKind == IsoMode::ByCoupling ? (dc ? QStringLiteral("DC") : QStringLiteral("AC"))
                                                        : QLatin1String(fn->mode);
        if (f == 11)
            r = r > 3 ? r : r + 5; // the volt ranges 0..3 follow the millivolt range 4
        exponent = fn->fixedExponent ? fn->exponentOffset : r + fn->exponentOffset;
        if (const IsoRange *rg = findRange(f, r)) {
            m.unit = QLatin1String(rg->unit);
            const int point = fn->pointOffset > 0 ? r + fn->pointOffset : rg->point;
            if (point != NoPoint)
                digits = insertPoint(digits, point);
        }
    }
    m.dval = helpers::scaleByPowerOfTen(count, exponent);

    if (bit(frame, 16, 0)) { // offset 16 bit 0: overload
        digits = QStringLiteral("  0L");
        m.dval = 0.0;
    }
    if (bit(frame, 16, 2)) { // offset 16 bit 2: negative
        m.dval = m.dval == 0.0 ? 0.0 : -m.dval; // no "-0" for an overload or a zero count
        m.val = QStringLiteral(" -") + digits;
    } else {
        m.val = QStringLiteral("  ") + digits;
    }

    result.records << m;
    result.status = Status::Connected;
    return result;
}

} // namespace decoders
