// Decoders of the two protocols that send the meter's LCD segments: VC820 (14 bytes,
// one nibble of segment bits per byte) and RS22812 (9 bytes, one digit per byte).

#include "meter/decoderhelpers.h"
#include "meter/decoders.h"

namespace decoders {
namespace {
using helpers::bit;
using helpers::byteAt;

// Where one annunciator bit sits in the frame.
struct FlagBit {
    int byte;
    int bit;
};

// A unit annunciator: the unit text and, when the annunciator names one, the mode.
struct UnitFlag {
    FlagBit flag;
    const char *unit;
    const char *mode; // nullptr: keep the mode of the coupling bits
};

// A prefix annunciator: the letter put in front of the unit and its power of ten.
struct PrefixFlag {
    FlagBit flag;
    char letter;
    int exponent;
};

// Digit of a segment pattern, or -1 for a pattern that is no digit.
int digitOfPattern(const unsigned (&table)[10], unsigned pattern)
{
    for (int d = 0; d < 10; ++d)
        if (table[d] == pattern)
            return d;
    return -1;
}

void appendDigit(QString &text, const unsigned (&table)[10], unsigned pattern)
{
    const int d = digitOfPattern(table, pattern);
    if (d >= 0)
        text += QLatin1Char(char('0' + d));
}

template <size_t N>
const UnitFlag *findUnit(const QByteArray &frame, const UnitFlag (&table)[N])
{
    for (const UnitFlag &row : table)
        if (bit(frame, row.flag.byte, row.flag.bit))
            return &row;
    return nullptr;
}

template <size_t N>
const PrefixFlag *findPrefix(const QByteArray &frame, const PrefixFlag (&table)[N])
{
    for (const PrefixFlag &row : table)
        if (bit(frame, row.flag.byte, row.flag.bit))
            return &row;
    return nullptr;
}

// Segment patterns of the digits 0..9 (the 7 segment bits of a digit pair).
const unsigned vc820Segments[10] = {0x7D, 0x05, 0x5B, 0x1F, 0x27, 0x3E, 0x7E, 0x15, 0x7F, 0x3F};

// VC820 unit annunciators, first match wins.
const UnitFlag vc820Units[] = {
    {{11, 3}, "F", "CA"},   // farad
    {{11, 2}, "Ohm", "OH"}, // ohm
    {{12, 3}, "A", nullptr},
    {{12, 1}, "Hz", "HZ"},
    {{12, 2}, "V", nullptr},
    {{10, 2}, "%", "PC"}, // duty cycle
    {{13, 0}, "C", "TE"}, // degrees Celsius
};

// VC820 prefix annunciators, first match wins.
const PrefixFlag vc820Prefixes[] = {
    {{9, 2}, 'n', -9},
    {{9, 3}, 'u', -6},
    {{10, 3}, 'm', -3},
    {{9, 1}, 'k', 3},
    {{10, 1}, 'M', 6},
};

// Segment patterns of the digits 0..9 (byte & 0xF7; bit 3 is the point or an annunciator).
const unsigned rs22812Segments[10] = {0xD7, 0x50, 0xB5, 0xF1, 0x72, 0xE3, 0xE7, 0x51, 0xF7, 0xF3};

// RS22812 unit annunciators, first match wins.
const UnitFlag rs22812Units[] = {
    {{1, 3}, "F", "CA"},
    {{1, 6}, "Ohm", "OH"},
    {{1, 2}, "A", nullptr},
    {{1, 7}, "Hz", "HZ"},
    {{1, 1}, "V", nullptr},
    {{2, 3}, "%", "PC"}, // per-cent annunciator, duty cycle
};

// RS22812 prefix annunciators, first match wins.
const PrefixFlag rs22812Prefixes[] = {
    {{2, 6}, 'n', -9},
    {{2, 7}, 'u', -6},
    {{1, 0}, 'm', -3},
    {{1, 5}, 'k', 3},
    {{1, 4}, 'M', 6},
};

// Unit and prefix of the annunciators, applied to the record; "Unknown unit!" when none is lit.
template <size_t U, size_t P>
void applyUnitAndPrefix(const QByteArray &frame, const UnitFlag (&units)[U], const PrefixFlag (&prefixes)[P],
                        Measurement &m, Result &result)
{
    if (const UnitFlag *u = findUnit(frame, units)) {
        m.unit = QLatin1String(u->unit);
        if (u->mode)
            m.special = QLatin1String(u->mode);
    } else {
        result.diagnostics << QStringLiteral("Unknown unit!");
    }
    if (const PrefixFlag *p = findPrefix(frame, prefixes)) {
        m.unit.prepend(QLatin1Char(p->letter));
        m.dval = helpers::scaleByPowerOfTen(m.dval, p->exponent);
    }
}
} // namespace

Result decodeVC820(const QByteArray &frame, int id)
{
    // Every byte carries four data bits in its low nibble; the high nibble numbers the byte.
    Result result;
    Measurement m;
    m.id = id;
    const auto nib = [&frame](int i) { return byteAt(frame, i) & 0x0F; };

    // Digits 2 and 3 showing "0" and "L": overload.
    const bool overload = (nib(3) & 0x07) == 0x07 && nib(4) == 0x0D && (nib(5) & 0x07) == 0x06 && nib(6) == 0x08;
    if (overload) {
        m.val = QStringLiteral("    0L");
    } else {
        m.val = bit(frame, 1, 3) ? QStringLiteral(" -") : QStringLiteral("  "); // byte 1 bit 3: minus
        // Bytes (1, 2), (3, 4), (5, 6), (7, 8): the segments of digits 1 to 4; the first byte's
        // bit 3 (sign or point) falls out of the 7-bit pattern.
        for (int first = 1; first <= 7; first += 2)
            appendDigit(m.val, vc820Segments, ((nib(first) << 4) | nib(first + 1)) & 0x7F);
    }
    // Points: byte 3 bit 3 after digit 1, byte 5 bit 3 after digit 2, byte 7 bit 3 after digit 3.
    if (bit(frame, 3, 3))
        m.val = insertPoint4(m.val, 1);
    else if (bit(frame, 5, 3))
        m.val = insertPoint4(m.val, 2);
    else if (bit(frame, 7, 3))
        m.val = insertPoint4(m.val, 3);
    m.dval = helpers::textToNumber(m.val);

    // Byte 9 bit 0: diode test; byte 0 bit 3: AC.
    m.special = bit(frame, 9, 0) ? QStringLiteral("DI") : bit(frame, 0, 3) ? QStringLiteral("AC") : QStringLiteral("DC");
    applyUnitAndPrefix(frame, vc820Units, vc820Prefixes, m, result);

    result.records << m;
    result.status = Status::Connected;
    return result;
}

Result decodeRS22812(const QByteArray &frame, int id)
{
    // Byte 0 mode, bytes 1 and 2 annunciators, bytes 6..3 digits 1..4 (bit 3 of bytes 3..5 a point),
    // byte 7 sign and coupling, byte 8 checksum (checked by the reader).
    Result result;
    Measurement m;
    m.id = id;
    const auto seg = [&frame](int i) { return byteAt(frame, i) & 0xF7; };

    // Digit 4 blank, digit 3 "L", digit 2 "0": overload.
    if (seg(3) == 0 && seg(4) == 0x27 && seg(5) == 0xD7) {
        m.val = QStringLiteral("   0L ");
    } else {
        m.val = bit(frame, 7, 3) ? QStringLiteral(" -") : QStringLiteral("  "); // byte 7 bit 3: minus
        for (int i = 6; i >= 3; --i)
            appendDigit(m.val, rs22812Segments, seg(i));
    }
    // Points: byte 3 bit 3 after digit 3, byte 4 bit 3 after digit 2, byte 5 bit 3 after digit 1.
    if (bit(frame, 3, 3))
        m.val = insertPoint4(m.val, 3);
    else if (bit(frame, 4, 3))
        m.val = insertPoint4(m.val, 2);
    else if (bit(frame, 5, 3))
        m.val = insertPoint4(m.val, 1);
    m.dval = helpers::textToNumber(m.val);

    // Byte 7 bit 6: diode test; bit 2: AC.
    m.special = bit(frame, 7, 6) ? QStringLiteral("DI") : bit(frame, 7, 2) ? QStringLiteral("AC") : QStringLiteral("DC");
    applyUnitAndPrefix(frame, rs22812Units, rs22812Prefixes, m, result);

    result.records << m;
    result.status = Status::Connected;
    return result;
}

} // namespace decoders
