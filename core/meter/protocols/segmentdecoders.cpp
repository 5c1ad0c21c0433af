// SPDX-License-Identifier: GPL-3.0-or-later
// The two protocols that send the meter's LCD segments: VC820 (14 bytes, one nibble of segment
// bits per byte) and RS22812 (9 bytes, one digit per byte). The segment patterns and the
// annunciator bits are written once here, for the decoders and the simulated meter alike.

#include "core/meter/decoderhelpers.h"
#include "core/meter/protocol.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {
using namespace decoders;
using helpers::bit;
using helpers::byteAt;

// Where one annunciator bit sits in the frame; byte -1: the protocol has no such bit.
struct FlagBit {
    int byte;
    int bit;
};

// How a unit annunciator reads when Ohmix has no base unit for it.
enum class OwnUnit {
    No,          // a base unit ("V", "Ohm", ...)
    Plain,       // a plain number shown with the meter's text ("hFE"); no prefix
    TakesPrefix, // the number as shown, in the meter's unit with its prefix ("ms")
};

// A unit annunciator: the unit text and, when the annunciator names one, the mode.
struct UnitFlag {
    FlagBit flag;
    const char *unit;
    const char *mode; // nullptr: keep the mode of the coupling bits
    OwnUnit own;
};

// A decimal point: the bit that puts it after the given number of digits.
struct PointFlag {
    FlagBit flag;
    int digitsBefore;
};

// A prefix annunciator: the letter put in front of the unit.
struct PrefixFlag {
    FlagBit flag;
    char letter;
};

// An annunciator that says something about the reading: HOLD, REL, MIN, MAX, AUTO, battery.
struct StateFlag {
    FlagBit flag;
    Reading::Flag state;
};

// The segments of one protocol: digit patterns, the letter L, unit and prefix annunciators and
// decimal points, the state annunciators, and the coupling and sign bits. A meter lights at
// most one unit, one prefix, one point and one coupling; a frame with more is damaged.
struct SegmentLayout {
    unsigned digits[10];
    unsigned letterL;
    UnitFlag units[9];
    int unitCount;
    PrefixFlag prefixes[5];
    PointFlag points[3];
    StateFlag states[6];
    int stateCount;
    FlagBit minus, ac, dc, diode;
};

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
        {{2, 3}, "%", "PC", OwnUnit::No},       // per-cent annunciator, duty cycle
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
    {M::DcVolts, nullptr, 0},     {M::AcVolts, nullptr, 1},    {M::Current, "uA", 2},  {M::Current, "mA", 3},
    {M::Current, "A", 4},         {M::Ohms, nullptr, 8},       {M::Capacitance, nullptr, 9},
    {M::Frequency, nullptr, 10},  {M::DutyCycle, nullptr, 13}, {M::Diode, nullptr, 19},
};

char rs22812ModeByte(const encoders::RangeRow &range)
{
    for (const Rs22812Mode &m : rs22812Modes)
        if (m.mode == range.mode && (!m.unit || qstrcmp(m.unit, range.unit) == 0))
            return m.code;
    return 0; // not reached: every mode of the RS22812's ranges has its row
}

constexpr int Vc820Length = 14;
constexpr int Rs22812Length = 9;
constexpr unsigned Rs22812ChecksumOffset = 57;
constexpr unsigned char Rs22812Flag = 0x02; // byte 7 bit 1, always set by the meter
constexpr FlagBit Vc820InterfaceFlag = {0, 0}; // byte 0 bit 0, always set by the meter

// Checksum of the nine-byte frame: bytes 0..7 and the offset, modulo 256.
unsigned rs22812Checksum(const unsigned char *b)
{
    unsigned sum = Rs22812ChecksumOffset;
    for (int j = 0; j < 8; ++j)
        sum += b[j];
    return sum & 0xFF;
}

// Digit of a segment pattern, -1 for the blank digit, -2 for a pattern that is no digit.
int digitOfPattern(const SegmentLayout &layout, unsigned pattern)
{
    for (int d = 0; d < 10; ++d)
        if (layout.digits[d] == pattern)
            return d;
    return pattern == 0 ? -1 : -2;
}

bool flagSet(const QByteArray &frame, FlagBit f) { return f.byte >= 0 && bit(frame, f.byte, f.bit); }

// A display text as it is built, on the stack: the sign field, four digit places (a dark digit
// is a blank), a point.
struct DisplayText {
    char chars[16];
    int size = 0;

    void append(const char *text)
    {
        while (*text)
            chars[size++] = *text++;
    }
    QString toString() const { return QString::fromLatin1(chars, size); }
    // The number the display shows: the sign and the digits from the first lit place on. Dark
    // places before the first digit are the meter's suppressed zeros; one between two digits
    // leaves a text that is no number.
    QString numberText() const
    {
        const bool negative = size > 1 && chars[1] == '-';
        int i = std::min(2, size);
        while (i < size && chars[i] == ' ')
            ++i;
        QString text = negative ? QStringLiteral("-") : QString();
        return text + QString::fromLatin1(chars + i, size - i);
    }
};

// digitOfPattern() for every pattern a byte can hold.
struct DigitTable {
    signed char digit[256];
};

DigitTable digitTableOf(const SegmentLayout &layout)
{
    DigitTable table{};
    for (unsigned p = 0; p < 256; ++p)
        table.digit[p] = static_cast<signed char>(digitOfPattern(layout, p));
    return table;
}

// What a combination of prefix and unit annunciators means, worked out once per layout: the
// unit as shown, its base unit and exponent, or no unit at all ("Unknown unit!"). A unit Ohmix
// has no base unit for is shown as the meter shows it, the number unscaled.
struct ShownUnit {
    QString text;
    BaseUnit unit = BaseUnit::None;
    int exponent = 0;
    bool known = false;
};
// None, then the layout's prefixes; none, then the layout's units.
constexpr int PrefixSlots = 1 + int(sizeof(SegmentLayout::prefixes) / sizeof(PrefixFlag));
constexpr int UnitSlots = 1 + int(sizeof(SegmentLayout::units) / sizeof(UnitFlag));
struct ShownUnits {
    ShownUnit slot[PrefixSlots][UnitSlots];
    QString mode[UnitSlots]; // the mode a unit annunciator names; empty: the coupling's
    bool namesMode[UnitSlots] = {};
};

ShownUnits shownUnitsOf(const SegmentLayout &layout)
{
    ShownUnits table;
    for (int p = 0; p < PrefixSlots; ++p) {
        for (int u = 1; u < UnitSlots && u <= layout.unitCount; ++u) {
            const UnitFlag &flag = layout.units[u - 1];
            ShownUnit &s = table.slot[p][u];
            if (p > 0)
                s.text += QLatin1Char(layout.prefixes[p - 1].letter);
            s.text += QLatin1String(flag.unit);
            if (flag.own == OwnUnit::No)
                s.known = helpers::parseShownUnit(s.text, &s.unit, &s.exponent);
            else
                s.known = p == 0 || flag.own == OwnUnit::TakesPrefix;
        }
    }
    for (int u = 0; u < layout.unitCount; ++u) {
        table.namesMode[1 + u] = layout.units[u].mode != nullptr;
        table.mode[1 + u] = QLatin1String(layout.units[u].mode);
    }
    return table;
}

// What decoding a frame looks up, worked out once per layout.
struct DecodeTables {
    DigitTable digits;
    ShownUnits units;
};

const DecodeTables &decodeTables(const SegmentLayout &layout)
{
    static const DecodeTables vc820 = {digitTableOf(vc820Layout), shownUnitsOf(vc820Layout)};
    static const DecodeTables rs22812 = {digitTableOf(rs22812Layout), shownUnitsOf(rs22812Layout)};
    return &layout == &vc820Layout ? vc820 : rs22812;
}

// The characters of the segment patterns after the sign field, a blank for a dark digit; false
// for a pattern that is no digit.
bool appendDigits(DisplayText &text, const SegmentLayout &layout, const unsigned *patterns, int count)
{
    const DigitTable &table = decodeTables(layout).digits;
    for (int k = 0; k < count; ++k) {
        const unsigned p = patterns[k];
        const int d = p < 256 ? table.digit[p] : -2;
        if (d == -2)
            return false;
        text.chars[text.size++] = d >= 0 ? char('0' + d) : ' ';
    }
    return true;
}

// The number of point bits that are set; a meter lights one at most.
int pointsSet(const QByteArray &frame, const SegmentLayout &layout)
{
    int n = 0;
    for (const PointFlag &p : layout.points)
        n += flagSet(frame, p.flag);
    return n;
}

// The display text with the point where the point bit puts it: after the sign field and n digit
// places, dark ones included, as insertPoint4() places it.
DisplayText withPoint(const QByteArray &frame, const SegmentLayout &layout, const DisplayText &display)
{
    for (const PointFlag &p : layout.points) {
        if (!flagSet(frame, p.flag))
            continue;
        DisplayText text;
        const int head = std::min(p.digitsBefore + 2, display.size);
        const int tail = std::min(4 - p.digitsBefore, display.size);
        std::memcpy(text.chars, display.chars, size_t(head));
        text.chars[head] = '.';
        std::memcpy(text.chars + head + 1, display.chars + display.size - tail, size_t(tail));
        text.size = head + 1 + tail;
        return text;
    }
    return display;
}

// Sets the point bit of a range with the given digits after the point; none for 0.
void setPoint(QByteArray &f, const SegmentLayout &layout, int decimals)
{
    for (const PointFlag &p : layout.points)
        if (p.digitsBefore == 4 - decimals)
            encoders::setBit(f, p.flag.byte, p.flag.bit);
}

// What a protocol's decoder adds to the annunciators of the layout.
struct Extra {
    // The unit shown in a digit place (the RS22812's temperature letter); empty: none.
    QString letterUnit;
    BaseUnit letterBase = BaseUnit::None;
    // Whether a frame without a unit annunciator is a plain number (a mode that shows none),
    // and its mode then.
    bool unitless = false;
    QString unitlessMode;
};

// Mode, unit and prefix from the annunciators, the reading from the display text. A frame whose
// annunciators name two units, two prefixes, two points or both couplings gives no reading: its
// number would be read in whichever came first.
Result finish(const QByteArray &frame, int id, const SegmentLayout &layout, const DisplayText &display,
              bool overload, const Extra &extra = Extra())
{
    Result result;
    const ShownUnits &units = decodeTables(layout).units;
    int unitSlot = 0;
    int unitsLit = extra.letterUnit.isEmpty() ? 0 : 1;
    for (int i = 0; i < layout.unitCount; ++i) {
        if (flagSet(frame, layout.units[i].flag)) {
            ++unitsLit;
            if (unitSlot == 0)
                unitSlot = 1 + i;
        }
    }
    if (unitsLit > 1) {
        result.diagnostics << QStringLiteral("Flags name two units");
        return result;
    }
    int prefixSlot = 0;
    for (int i = 0; i < PrefixSlots - 1; ++i) {
        if (flagSet(frame, layout.prefixes[i].flag)) {
            if (prefixSlot != 0) {
                result.diagnostics << QStringLiteral("Flags name two prefixes");
                return result;
            }
            prefixSlot = 1 + i;
        }
    }
    if (pointsSet(frame, layout) > 1) {
        result.diagnostics << QStringLiteral("Segments show two decimal points");
        return result;
    }
    if (flagSet(frame, layout.ac) && flagSet(frame, layout.dc)) {
        result.diagnostics << QStringLiteral("Flags name both AC and DC");
        return result;
    }

    ShownUnit unit = units.slot[prefixSlot][unitSlot];
    QString mode = flagSet(frame, layout.diode) ? QStringLiteral("DI")
                   : flagSet(frame, layout.ac)  ? QStringLiteral("AC")
                                                : QStringLiteral("DC");
    if (units.namesMode[unitSlot])
        mode = units.mode[unitSlot];
    if (!extra.letterUnit.isEmpty()) {
        unit.text = extra.letterUnit;
        unit.unit = extra.letterBase;
        unit.exponent = 0;
        unit.known = prefixSlot == 0;
        mode = QStringLiteral("TE");
    } else if (unitSlot == 0 && prefixSlot == 0 && extra.unitless) {
        unit.known = true;
        mode = extra.unitlessMode;
    }
    if (!unit.known) {
        result.diagnostics << QStringLiteral("Unknown unit!");
        return result;
    }

    Reading &r = result.records.add(); // filled in place; a check that fails below drops it
    r.id = id;
    r.mode = mode;
    for (int i = 0; i < layout.stateCount; ++i)
        if (flagSet(frame, layout.states[i].flag))
            r.flags |= layout.states[i].state;
    // The display text keeps every digit place as the meter shows it; a dark place after the
    // sign field needs a number text of its own.
    const QString shown = display.toString();
    const bool darkLead = !overload && display.size > 2 && display.chars[2] == ' ';
    if (!helpers::makeReading(r, darkLead ? display.numberText() : shown, unit.unit, unit.exponent, unit.text,
                              overload, result)) {
        helpers::drop(result);
        return result;
    }
    if (darkLead)
        r.display = shown;
    result.status = Status::Connected;
    return result;
}

// ---- VC820 ------------------------------------------------------------------------------------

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
        if (!appendDigits(display, vc820Layout, patterns, 4))
            return helpers::rejected(QStringLiteral("Segments show no digit"));
    }
    return finish(frame, id, vc820Layout, withPoint(frame, vc820Layout, display), overload);
}

// Sets the annunciators of the reading's unit, prefix and coupling.
void setAnnunciators(QByteArray &f, const SegmentLayout &layout, const encoders::Reading &reading,
                     const encoders::Display &d)
{
    const char letter = encoders::prefixLetter(*d.range);
    const QByteArray base = QByteArray(d.range->unit).mid(letter ? 1 : 0);
    for (int i = 0; i < layout.unitCount; ++i) {
        if (base == layout.units[i].unit) {
            encoders::setBit(f, layout.units[i].flag.byte, layout.units[i].flag.bit);
            break;
        }
    }
    for (const PrefixFlag &p : layout.prefixes)
        if (p.letter == letter)
            encoders::setBit(f, p.flag.byte, p.flag.bit);
    if (reading.mode == encoders::Mode::AcVolts)
        encoders::setBit(f, layout.ac.byte, layout.ac.bit);
    // Direct voltage and current light the DC annunciator, where the meter has one.
    if (layout.dc.byte >= 0 && (reading.mode == encoders::Mode::DcVolts || reading.mode == encoders::Mode::Current))
        encoders::setBit(f, layout.dc.byte, layout.dc.bit);
    if (reading.mode == encoders::Mode::Diode)
        encoders::setBit(f, layout.diode.byte, layout.diode.bit);
    if (d.negative)
        encoders::setBit(f, layout.minus.byte, layout.minus.bit);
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
    encoders::setBit(f, Vc820InterfaceFlag.byte, Vc820InterfaceFlag.bit); // the RS-232 bit
    return f;
}

// ---- RS22812 ----------------------------------------------------------------------------------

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
    extra.unitlessMode = mode == Rs22812ContinuityMode    ? QStringLiteral("OH")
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
        if (!appendDigits(display, rs22812Layout, patterns, letter ? 3 : 4))
            return helpers::rejected(QStringLiteral("Segments show no digit"));
        if (letter)
            display.append(" "); // the letter's place, for the point; the letter is the unit
    }
    DisplayText shown = withPoint(frame, rs22812Layout, display);
    if (letter)
        --shown.size;
    return finish(frame, id, rs22812Layout, shown, overload, extra);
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

namespace protocol {
extern const Descriptor vc820 = {ReadEvent::VC820, "VC820", QT_TRANSLATE_NOOP("ReadEvent", "14 bytes binary, continuous (VC820)"),
                          Vc820Length, 500, false, vc820Ends, vc820Validity, decodeVC820, encodeVC820,
                                 &encoders::flagDigitRanges, {0xF0, 0xE0}};
extern const Descriptor rs22812 = {ReadEvent::RS22812, "RS22812",
                            QT_TRANSLATE_NOOP("ReadEvent", "9 bytes binary, continuous (RS 22-812)"), Rs22812Length,
                            1000, false, rs22812Ends, rs22812Validity, decodeRS22812, encodeRS22812,
                                   &encoders::flagDigitRangesWithoutTemperature};
} // namespace protocol
