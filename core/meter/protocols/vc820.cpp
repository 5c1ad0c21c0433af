// SPDX-License-Identifier: GPL-3.0-or-later
// The VC820 protocol: 14 bytes of the meter's LCD segments, one nibble of segment bits per byte,
// the high nibble numbering the bytes 1 to 14.

#include "core/meter/decoderhelpers.h"
#include "core/meter/protocol.h"
#include "core/meter/protocols/segmentdisplay.h"

namespace {
using namespace decoders;
using namespace segments;
using helpers::byteAt;

// Segment bits of a VC820 digit pair: a, f, e in bits 0..2 of the first byte (its bit 3, the sign
// or a point, falls out of the pattern), b, g, c, d in bits 0..3 of the second.
const SegmentLayout vc820Layout = {
    {0x7D, 0x05, 0x5B, 0x1F, 0x27, 0x3E, 0x7E, 0x15, 0x7F, 0x3F},
    0x68,
    {
        {{11, 3}, "F", "CA", OwnUnit::No},   // farad
        {{11, 2}, "Ohm", "OH", OwnUnit::No}, // ohm
        {{12, 3}, "A", nullptr, OwnUnit::No},
        {{12, 1}, "Hz", "HZ", OwnUnit::No},
        {{12, 2}, "V", nullptr, OwnUnit::No},
        {{10, 2}, "%", "PC", OwnUnit::No}, // duty cycle
        {{13, 0}, "C", "TE", OwnUnit::No}, // degrees Celsius
    },
    7,
    {{{9, 2}, 'n'}, {{9, 3}, 'u'}, {{10, 3}, 'm'}, {{9, 1}, 'k'}, {{10, 1}, 'M'}},
    {{{3, 3}, 1}, {{5, 3}, 2}, {{7, 3}, 3}}, // bit 3 of the first byte of digits 2, 3 and 4
    {
        {{0, 1}, Reading::AutoRange},
        {{11, 0}, Reading::Hold},
        {{11, 1}, Reading::Relative}, // the delta sign
        {{12, 0}, Reading::LowBattery},
    },
    4,
    {1, 3}, // minus
    {0, 3}, // AC
    {0, 2}, // DC
    {9, 0}, // diode test
};

constexpr int Vc820Length = 14;
constexpr FlagBit Vc820InterfaceFlag = {0, 0}; // byte 0 bit 0, always set by the meter

// Every byte carries four data bits in its low nibble; the high nibble numbers it from 1 to 14.
QString vc820Validity(const QByteArray &frame)
{
    for (int i = 0; i < Vc820Length; ++i)
        if ((byteAt(frame, i) >> 4) != unsigned(i + 1))
            return QStringLiteral("Byte %1 out of place: %2").arg(i).arg(byteAt(frame, i), 2, 16, QLatin1Char('0'));
    return QString();
}

bool vc820Ends(std::string_view tail, QByteArray *)
{
    return !tail.empty() && (static_cast<unsigned char>(tail.back()) & 0xF0) == 0xE0;
}

Result decodeVC820(const QByteArray &frame, int id)
{
    const auto nib = [&frame](int i) { return byteAt(frame, i) & 0x0F; };
    // Bytes (1, 2), (3, 4), (5, 6), (7, 8): the segments of digits 1 to 4; the first byte's bit 3
    // (sign or point) falls out of the 7-bit pattern.
    unsigned patterns[4];
    for (int k = 0; k < 4; ++k)
        patterns[k] = ((nib(1 + 2 * k) << 4) | nib(2 + 2 * k)) & 0x7F;
    // Digits 2 and 3 showing "0" and "L": overload.
    const bool overload = patterns[1] == vc820Layout.digits[0] && patterns[2] == vc820Layout.letterL;
    DisplayText display;
    if (overload) {
        display.append("    0L");
    } else {
        display.append(flagSet(frame, vc820Layout.minus) ? " -" : "  ");
        if (!appendDigits(display, tablesOf<vc820Layout>(), patterns, 4))
            return helpers::rejected(QStringLiteral("Segments show no digit"));
    }
    return finish(frame, id, vc820Layout, tablesOf<vc820Layout>(), withPoint(frame, vc820Layout, display), overload);
}

QByteArray encodeVC820(const encoders::Reading &reading, const encoders::Display &d)
{
    QByteArray f(Vc820Length, '\0');
    for (int i = 0; i < Vc820Length; ++i)
        f[i] = char((i + 1) << 4); // high nibble numbers the byte, 0xE marks the end
    unsigned patterns[4] = {0, vc820Layout.digits[0], vc820Layout.letterL, 0}; // overload: " 0L "
    if (!d.overload)
        for (int k = 0; k < 4; ++k)
            patterns[k] = vc820Layout.digits[d.digits.at(k) - '0'];
    for (int k = 0; k < 4; ++k) { // digit k in bytes 1 + 2k (upper three bits) and 2 + 2k
        f[1 + 2 * k] = char(f.at(1 + 2 * k) | ((patterns[k] >> 4) & 0x07));
        f[2 + 2 * k] = char(f.at(2 + 2 * k) | (patterns[k] & 0x0F));
    }
    if (!d.overload)
        setPoint(f, vc820Layout, d.range->decimals);
    setAnnunciators(f, vc820Layout, reading, d);
    setFlag(f, Vc820InterfaceFlag); // the RS-232 bit
    return f;
}

} // namespace

namespace protocol::descriptors {
extern const Descriptor VC820 = {
    ReadEvent::VC820,  "VC820",     QT_TRANSLATE_NOOP("ReadEvent", "14 bytes binary, continuous (VC820)"),
    Vc820Length,       500,         {},
    {2400, 8, 'N', 1}, vc820Ends,   vc820Validity,
    decodeVC820,       encodeVC820, &encoders::flagDigitRanges,
    {0xF0, 0xE0}};
} // namespace protocol::descriptors
