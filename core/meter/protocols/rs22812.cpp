// SPDX-License-Identifier: GPL-3.0-or-later
// The RS22812 protocol: 9 bytes of the meter's LCD segments, one digit per byte, a mode byte and
// a checksum; no frame marker, so the frame is found by its contents.

#include "core/meter/decoderhelpers.h"
#include "core/meter/protocol.h"
#include "core/meter/protocols/segmentdisplay.h"

#include <cstdio>

namespace {
using namespace decoders;
using namespace segments;
using helpers::byteAt;

// Segment bits of an RS22812 digit byte: a, f, e, (point), b, g, c, d from bit 0 up.
const SegmentLayout rs22812Layout = {
    {0xD7, 0x50, 0xB5, 0xF1, 0x72, 0xE3, 0xE7, 0x51, 0xF7, 0xF3},
    0x27,
    {
        {{1, 3}, "F", "CA", OwnUnit::No},
        {{1, 6}, "Ohm", "OH", OwnUnit::No},
        {{1, 2}, "A", nullptr, OwnUnit::No},
        {{1, 7}, "Hz", "HZ", OwnUnit::No},
        {{1, 1}, "V", nullptr, OwnUnit::No},
        {{2, 3}, "%", "PC", OwnUnit::No},        // per-cent annunciator, duty cycle
        {{2, 4}, "s", "", OwnUnit::TakesPrefix}, // pulse width, in (milli)seconds
        {{2, 2}, "hFE", "", OwnUnit::Plain},     // transistor gain
        {{2, 5}, "dBm", "AC", OwnUnit::No},      // level of an AC voltage
    },
    9,
    {{{2, 6}, 'n'}, {{2, 7}, 'u'}, {{1, 0}, 'm'}, {{1, 5}, 'k'}, {{1, 4}, 'M'}},
    {{{3, 3}, 3}, {{4, 3}, 2}, {{5, 3}, 1}}, // bit 3 of the bytes of digits 4, 3 and 2
    // Byte 2 bit 1 and bit 3 of the first digit (which has no point before it) are the other two
    // of the three exclusive MIN/MAX/REL annunciators, but which is MAX and which REL is not
    // known; a reading marked with the wrong one would be worse than one left unmarked. Nor is
    // the battery symbol's bit known.
    {
        {{7, 0}, Reading::AutoRange},
        {{7, 4}, Reading::Hold},
        {{2, 0}, Reading::Minimum},
    },
    3,
    {7, 3},  // minus
    {7, 2},  // AC
    {-1, 0}, // no DC annunciator
    {7, 6},  // diode test
};

// The RS22812's last digit shows the temperature scale as a letter.
constexpr unsigned Rs22812LetterC = 0x87; // a, f, e, d
constexpr unsigned Rs22812LetterF = 0x27; // a, f, e, g
// The RS22812 overload text: "0L" in digits 2 and 3. Besides the pattern the meter is known by,
// the letter L drawn from its segments (f, e, d) counts too.
constexpr unsigned Rs22812SegmentL = 0x86;

// RS22812 mode byte values the decoder looks at.
constexpr int Rs22812FirstUnitlessMode = 13; // from here on the mode needs no unit annunciator
constexpr int Rs22812ContinuityMode = 20;
constexpr int Rs22812TemperatureMode = 25;
constexpr int Rs22812LastMode = 25;

using M = encoders::Mode;

// The RS22812's mode byte for a mode of the simulated meter; the current ranges each have their
// own (unit nullptr: any unit).
struct Rs22812Mode {
    M mode;
    const char *unit;
    char code;
};
const Rs22812Mode rs22812Modes[] = {
    {M::DcVolts, nullptr, 0},    {M::AcVolts, nullptr, 1}, {M::Current, "uA", 2},        {M::Current, "mA", 3},
    {M::Current, "A", 4},        {M::Ohms, nullptr, 8},    {M::Capacitance, nullptr, 9}, {M::Frequency, nullptr, 10},
    {M::DutyCycle, nullptr, 13}, {M::Diode, nullptr, 19},
};

char rs22812ModeByte(const encoders::RangeRow &range)
{
    for (const Rs22812Mode &m : rs22812Modes)
        if (m.mode == range.mode && (!m.unit || qstrcmp(m.unit, range.unit) == 0))
            return m.code;
    return 0; // not reached: every mode of the RS22812's ranges has its row
}

constexpr int Rs22812Length = 9;
constexpr unsigned Rs22812ChecksumOffset = 57;
constexpr unsigned char Rs22812Flag = 0x02; // byte 7 bit 1, always set by the meter

// Checksum of the nine-byte frame: bytes 0..7 and the offset, modulo 256.
unsigned rs22812Checksum(const unsigned char *b)
{
    unsigned sum = Rs22812ChecksumOffset;
    for (int j = 0; j < 8; ++j)
        sum += b[j];
    return sum & 0xFF;
}

void message(QByteArray *messages, const char *format, unsigned a, unsigned b = 0)
{
    char line[128];
    std::snprintf(line, sizeof line, format, a, b);
    if (messages)
        *messages += line;
}

// The nine-byte protocol carries no frame marker, so a frame is recognised by its contents:
// mode, unit and multiplier flags that fit together, the RS-232 flag and the checksum. The
// candidate is the newest (up to) nine bytes; each check runs as soon as its byte is there, and
// a partial candidate never completes.
bool rs22812Ends(std::string_view tail, QByteArray *messages)
{
    const int present = std::min(int(tail.size()), Rs22812Length);
    const auto *b = reinterpret_cast<const unsigned char *>(tail.data()) + tail.size() - present;

    // Byte 0: the measuring mode, 0..25. A byte above 0x7F is no mode either (read as a signed
    // number it would pass for one that needs the volt flag).
    const int mode = static_cast<signed char>(b[0]);
    if (mode > Rs22812LastMode || mode < 0) {
        message(messages, "bad mode %#x\n", static_cast<unsigned>(mode));
        return false;
    }
    if (present < 2)
        return false;

    auto mismatch = [&](unsigned char byte) {
        message(messages, "mode vs. units mismatch: mode %#x, units %#x\n", static_cast<unsigned>(mode), byte);
        return false;
    };

    // Byte 1: unit flags (V, A, F, Ohm, Hz, ...) and multiplier flags (m, M, k).
    int units = 0;
    int multipliers = 0;
    const unsigned char b1 = b[1];
    if (b1 & 0x02) { // volt: DC/AC voltage and diode modes only
        if (mode != 0 && mode != 1 && mode != 19 && mode != 22)
            return mismatch(b1);
        ++units;
    }
    if (b1 & 0x04) // ampere
        ++units;
    if (b1 & 0x08) { // farad: capacitance mode only
        if (mode != 9)
            return mismatch(b1);
        ++units;
    }
    multipliers += ((b1 & 0x01) != 0) + ((b1 & 0x10) != 0) + ((b1 & 0x20) != 0); // m, M, k
    if (b1 & 0x40) { // ohm: resistance and continuity modes only
        if (mode != 8 && mode != Rs22812ContinuityMode)
            return mismatch(b1);
        ++units;
    }
    if (b1 & 0x80) // hertz
        ++units;
    if (units > 1) {
        message(messages, "too many units in 2nd byte %#x\n", b1);
        return false;
    }
    if (multipliers > 1) {
        message(messages, "too many multipliers in 2nd byte %#x\n", b1);
        return false;
    }
    // Every mode up to 12 needs its own unit flag.
    bool unitFits = true;
    if (mode <= 1)
        unitFits = b1 & 0x02;
    else if (mode <= 7)
        unitFits = b1 & 0x04;
    else if (mode == 8)
        unitFits = b1 & 0x40;
    else if (mode == 9)
        unitFits = b1 & 0x08;
    else if (mode <= 12)
        unitFits = b1 & 0x80;
    if (!unitFits)
        return mismatch(b1);
    if (present < 3)
        return false;

    // Byte 2: min/max flags (bits 0, 1), more units and multipliers (n, u).
    const unsigned char b2 = b[2];
    const int minMax = ((b2 & 0x01) != 0) + ((b2 & 0x02) != 0);
    if (b2 & 0x04) { // only in mode 21
        if (mode != 21)
            return mismatch(b2);
        ++units;
    }
    if (b2 & 0x10)
        ++units;
    if (b2 & 0x20) { // only in mode 23
        if (mode != 23)
            return mismatch(b2);
        ++units;
    }
    multipliers += ((b2 & 0x40) != 0) + ((b2 & 0x80) != 0);
    if (units > 1) {
        message(messages, "too many units in 3rd byte %#x\n", b2);
        return false;
    }
    if (multipliers > 1) {
        message(messages, "too many multipliers in 3rd byte %#x\n", b2);
        return false;
    }
    if (minMax == 2) {
        message(messages, "too many min/max/rel indications in 3rd byte %#x\n", b2);
        return false;
    }

    // Bytes 3..5: digits; bit 3 of each is a decimal point, of which there is at most one.
    int points = 0;
    for (int j = 3; j <= 5 && j < present; ++j)
        points += (b[j] & 0x08) != 0;
    if (points > 1)
        return false;
    if (present < 7)
        return false;

    // Byte 6: a digit whose bit 3 is the relative flag, exclusive with min/max.
    if ((b[6] & 0x08) && minMax == 1) {
        message(messages, "too many min/max/rel indications in 7th byte %#x\n", b[6]);
        return false;
    }
    if (present < 8)
        return false;

    // Byte 7: sign, AC, diode flags; bit 1 is always set by the meter (the RS-232 flag).
    if (!(b[7] & Rs22812Flag)) {
        message(messages, "rs232 flag not set in 8th byte %#x\n", b[7]);
        return false;
    }
    if (present < Rs22812Length)
        return false;

    // Byte 8: the checksum.
    const unsigned sum = rs22812Checksum(b);
    if (b[8] != sum) {
        message(messages, "bad checksum byte %#x should be %#x\n", b[8], sum);
        return false;
    }
    return true;
}

// The reader only hands on frames that passed the checks as they came; the same checks for
// frames from elsewhere.
QString rs22812Validity(const QByteArray &frame)
{
    QByteArray messages;
    if (rs22812Ends(std::string_view(frame.constData(), size_t(frame.size())), &messages))
        return QString();
    const QByteArray first = messages.left(messages.indexOf('\n'));
    return first.isEmpty() ? QStringLiteral("Frame fails the nine-byte check") : QString::fromLatin1(first);
}

Result decodeRS22812(const QByteArray &frame, int id)
{
    // Byte 0 mode, bytes 1 and 2 annunciators, bytes 6..3 digits 1..4 (bit 3 of bytes 3..5 the
    // point before digits 4..2, of byte 6 an annunciator), byte 7 sign, coupling and state, byte 8
    // checksum.
    const auto seg = [&frame](int i) { return byteAt(frame, i) & 0xF7; };
    const unsigned patterns[4] = {seg(6), seg(5), seg(4), seg(3)};
    const int mode = int(byteAt(frame, 0));
    // Digit 4 blank, digit 3 "L", digit 2 "0": overload.
    const bool overload = seg(3) == 0 && (seg(4) == rs22812Layout.letterL || seg(4) == Rs22812SegmentL)
                       && seg(5) == rs22812Layout.digits[0];
    Extra extra;
    extra.unitless = mode >= Rs22812FirstUnitlessMode;
    extra.unitlessMode = mode == Rs22812ContinuityMode  ? QStringLiteral("OH")
                       : mode == Rs22812TemperatureMode ? QStringLiteral("TE")
                                                        : QString();
    // The temperature mode shows its scale in the last digit: three digits and "C" or "F".
    const bool letter = mode == Rs22812TemperatureMode && (seg(3) == Rs22812LetterC || seg(3) == Rs22812LetterF);
    if (letter) {
        const bool celsius = seg(3) == Rs22812LetterC;
        extra.letterUnit = celsius ? QStringLiteral("C") : QStringLiteral("F");
        extra.letterBase = celsius ? BaseUnit::DegreeCelsius : BaseUnit::DegreeFahrenheit;
    }
    DisplayText display;
    if (overload) {
        display.append("   0L ");
    } else {
        display.append(flagSet(frame, rs22812Layout.minus) ? " -" : "  ");
        if (!appendDigits(display, tablesOf<rs22812Layout>(), patterns, letter ? 3 : 4))
            return helpers::rejected(QStringLiteral("Segments show no digit"));
        if (letter)
            display.append(" "); // the letter's place, for the point; the letter is the unit
    }
    DisplayText shown = withPoint(frame, rs22812Layout, display);
    if (letter)
        --shown.size;
    return finish(frame, id, rs22812Layout, tablesOf<rs22812Layout>(), shown, overload, extra);
}

QByteArray encodeRS22812(const encoders::Reading &reading, const encoders::Display &d)
{
    QByteArray f(Rs22812Length, '\0');
    f[0] = rs22812ModeByte(*d.range);
    if (d.overload) {
        f[3] = 0;
        f[4] = char(rs22812Layout.letterL);
        f[5] = char(rs22812Layout.digits[0]);
        setPoint(f, rs22812Layout, 2); // the meter shows "0.L"
    } else {
        for (int k = 0; k < 4; ++k)
            f[6 - k] = char(rs22812Layout.digits[d.digits.at(k) - '0']);
        setPoint(f, rs22812Layout, d.range->decimals);
    }
    setAnnunciators(f, rs22812Layout, reading, d);
    f[7] = char(f.at(7) | Rs22812Flag);
    f[8] = char(rs22812Checksum(reinterpret_cast<const unsigned char *>(f.constData())));
    return f;
}
} // namespace

namespace protocol::descriptors {
extern const Descriptor RS22812 = {ReadEvent::RS22812,
                                   "RS22812",
                                   QT_TRANSLATE_NOOP("ReadEvent", "9 bytes binary, continuous (RS 22-812)"),
                                   Rs22812Length,
                                   1000,
                                   {},
                                   {4800, 8, 'N', 1},
                                   rs22812Ends,
                                   rs22812Validity,
                                   decodeRS22812,
                                   encodeRS22812,
                                   &encoders::flagDigitRangesWithoutTemperature,
                                   {},
                                   true};
} // namespace protocol::descriptors
