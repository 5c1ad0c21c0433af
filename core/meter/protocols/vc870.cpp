// SPDX-License-Identifier: GPL-3.0-or-later
// Decoder of the VC870 protocol: 23 bytes with two displays. Byte 0 function, byte 1
// sub-function, byte 2 range, bytes 3..7 main digits, bytes 8..12 secondary digits, bytes 15
// to 19 status, byte 20 "1" when the secondary display is on, CR LF.

#include "core/meter/decoderhelpers.h"
#include "core/meter/protocol.h"

namespace {
using namespace decoders;
using helpers::byteAt;
using helpers::flagSet;
using helpers::setFlag;

using M = encoders::Mode;

// The measuring functions: function and sub-function character, the mode the reading reports,
// whether the bar graph shows it, the secondary display's unit (nullptr: the main unit) and its
// own digits after the point (SameAsMain: those of the range).
constexpr int SameAsMain = -1;
struct Vc870Function {
    char function;
    char subFunction;
    const char *mode;
    bool showBar;
    const char *secondaryUnit;
    int secondaryDecimals;
};

constexpr Vc870Function functions[] = {
    {'0', '0', "DC", true, nullptr, SameAsMain},
    {'0', '1', "AC", true, nullptr, SameAsMain},
    {'1', '0', "DC", true, nullptr, SameAsMain}, // millivolts
    {'1', '1', "TE", false, "F", SameAsMain},    // Celsius, Fahrenheit beside it
    {'2', '0', "OH", true, nullptr, SameAsMain},
    {'2', '1', "OH", false, nullptr, SameAsMain}, // continuity
    {'3', '0', "CA", false, nullptr, SameAsMain},
    {'4', '0', "DI", false, nullptr, SameAsMain},
    {'5', '0', "FR", false, nullptr, SameAsMain},
    {'5', '1', "", false, nullptr, SameAsMain}, // duty cycle
    {'6', '0', "DC", true, nullptr, SameAsMain}, // microamperes
    {'6', '1', "AC", true, nullptr, SameAsMain},
    {'7', '0', "DC", true, nullptr, SameAsMain}, // milliamperes
    {'7', '1', "AC", true, nullptr, SameAsMain},
    {'8', '0', "DC", true, nullptr, SameAsMain}, // amperes
    {'8', '1', "AC", true, nullptr, SameAsMain},
    {'9', '0', "AC", true, "VA", SameAsMain}, // active and apparent power
    {'9', '1', "AC", true, "Hz", 1},          // power factor and line frequency
    {'9', '2', "AC", true, "A", SameAsMain},  // volts and amperes
};

// Every range: the function and range codes (the function character, the low nibble of byte 2),
// the sub-function character as the variant code;
// the main display's unit and digits after the point (0: no point). Finest first within a mode,
// for the simulated meter, which never picks the ranges it has no mode for.
constexpr encoders::RangeRow ranges[] = {
    {M::DcVolts, "mV", -3, 2, 5, '1', 0, '0'}, // 400.00 mV
    {M::DcVolts, "V", 0, 4, 5, '0', 0, '0'},   // 4.0000 V
    {M::DcVolts, "V", 0, 3, 5, '0', 1, '0'},
    {M::DcVolts, "V", 0, 2, 5, '0', 2, '0'},
    {M::DcVolts, "V", 0, 1, 5, '0', 3, '0'}, // 1000.0 V
    {M::AcVolts, "V", 0, 3, 5, '0', 0, '1'}, // 40.000 V
    {M::AcVolts, "V", 0, 2, 5, '0', 1, '1'},
    {M::AcVolts, "V", 0, 1, 5, '0', 2, '1'},
    {M::AcVolts, "V", 0, 0, 5, '0', 3, '1'},
    {M::Ohms, "Ohm", 0, 2, 5, '2', 0, '0'},  // 400.00 Ohm
    {M::Ohms, "kOhm", 3, 4, 5, '2', 1, '0'}, // 4.0000 kOhm
    {M::Ohms, "kOhm", 3, 2, 5, '2', 2, '0'},
    {M::Ohms, "kOhm", 3, 1, 5, '2', 3, '0'},
    {M::Ohms, "MOhm", 6, 3, 5, '2', 4, '0'},
    {M::Ohms, "MOhm", 6, 2, 5, '2', 5, '0'},
    {M::Ohms, "Ohm", 0, 2, 5, '2', 0, '1', true},  // continuity
    {M::Capacitance, "nF", -9, 3, 5, '3', 0, '0'}, // 40.000 nF
    {M::Capacitance, "nF", -9, 2, 5, '3', 1, '0'},
    {M::Capacitance, "uF", -6, 4, 5, '3', 2, '0'},
    {M::Capacitance, "uF", -6, 3, 5, '3', 3, '0'},
    {M::Capacitance, "uF", -6, 2, 5, '3', 4, '0'},
    {M::Capacitance, "uF", -6, 1, 5, '3', 5, '0'},
    {M::Capacitance, "mF", -3, 3, 5, '3', 6, '0'},
    {M::Frequency, "Hz", 0, 3, 5, '5', 0, '0'}, // 40.000 Hz
    {M::Frequency, "Hz", 0, 2, 5, '5', 1, '0'},
    {M::Frequency, "kHz", 3, 4, 5, '5', 2, '0'},
    {M::Frequency, "kHz", 3, 3, 5, '5', 3, '0'},
    {M::Frequency, "kHz", 3, 2, 5, '5', 4, '0'},
    {M::Frequency, "MHz", 6, 4, 5, '5', 5, '0'},
    {M::Frequency, "MHz", 6, 3, 5, '5', 6, '0'},
    {M::Frequency, "MHz", 6, 2, 5, '5', 7, '0'},
    {M::Current, "uA", -6, 2, 5, '6', 0, '0'}, // DC 400.00 uA
    {M::Current, "uA", -6, 1, 5, '6', 1, '0'},
    {M::Current, "mA", -3, 3, 5, '7', 0, '0'},
    {M::Current, "mA", -3, 2, 5, '7', 1, '0'},
    {M::Current, "A", 0, 3, 5, '8', 0, '0'},
    {M::Current, "uA", -6, 1, 5, '6', 0, '1', true}, // alternating currents
    {M::Current, "uA", -6, 0, 5, '6', 1, '1', true},
    {M::Current, "mA", -3, 2, 5, '7', 0, '1', true},
    {M::Current, "mA", -3, 1, 5, '7', 1, '1', true},
    {M::Current, "A", 0, 2, 5, '8', 0, '1', true},
    {M::Diode, "V", 0, 4, 5, '4', 0, '0'},
    {M::Temperature, "C", 0, 1, 5, '1', 0, '1'},
    {M::DutyCycle, "%", 0, 2, 5, '5', 0, '1'},
    // The power functions, which the simulated meter lacks; AC volts is the nearest of its modes.
    {M::AcVolts, "W", 0, 1, 5, '9', 0, '0', true},
    {M::AcVolts, "cosphi", 0, 3, 5, '9', 0, '1', true},
    // The line voltage with four digits before the point ("0230.1").
    {M::AcVolts, "V", 0, 1, 5, '9', 0, '2', true},
};
const encoders::RangeTable table = encoders::rangeTable(ranges);

constexpr bool everyRangeHasItsFunction()
{
    for (const encoders::RangeRow &r : ranges) {
        bool found = false;
        for (const Vc870Function &f : functions)
            found = found || (f.function == r.functionCode && f.subFunction == r.variantCode);
        if (!found)
            return false;
    }
    return true;
}
static_assert(everyRangeHasItsFunction(), "every range's function is in the function table");

const Vc870Function *findFunction(char f, char s)
{
    for (const Vc870Function &row : functions)
        if (row.function == f && row.subFunction == s)
            return &row;
    return nullptr;
}

constexpr int Length = 23;
constexpr int MainDigits = 3;
constexpr int SecondaryDigits = 8;

// Status bits of bytes 15, 17 and 19; byte 20 is "1" while the secondary display is on.
using StatusBit = helpers::FlagBit;
constexpr StatusBit MainOverload = {15, 0};
// The main display's overload is also marked in byte 17; meters that light only this bit show
// stale or meaningless digits beside it.
constexpr StatusBit MainOverloadToo = {17, 2};
constexpr StatusBit MainMinus = {15, 2};
constexpr StatusBit SecondaryMinus = {15, 3};
constexpr StatusBit SecondaryOverload = {17, 3};
constexpr StatusBit BothOverload = {19, 0};
constexpr StatusBit LogicHigh = {19, 1};
constexpr StatusBit LogicLow = {19, 2};
constexpr int SecondaryOnByte = 20;
constexpr char SecondaryOn = '1';

// The annunciators: the battery symbol concerns the meter and HOLD freezes the whole display, so
// both go with both readings; REL and the MAX/MIN recall concern what the main display shows.
constexpr helpers::StateFlag bothReadingsFlags[] = {
    {{15, 1}, Reading::LowBattery},
    {{17, 0}, Reading::Hold},
};
constexpr helpers::StateFlag mainReadingFlags[] = {
    {{16, 0}, Reading::Relative},
    {{16, 2}, Reading::Minimum},
    {{16, 3}, Reading::Maximum},
};
// Byte 17 bit 1 is lit while the range is chosen by hand; without it the meter ranges itself,
// which is a state of the main reading's range.
constexpr StatusBit ManualRange = {17, 1};

Reading::Flags flagsOf(const QByteArray &frame, bool main)
{
    Reading::Flags flags = helpers::statesOf(frame, bothReadingsFlags);
    if (main)
        flags |= helpers::statesOf(frame, mainReadingFlags);
    if (main && !flagSet(frame, ManualRange))
        flags |= Reading::AutoRange;
    return flags;
}

bool secondaryOn(const QByteArray &frame) { return byteAt(frame, SecondaryOnByte) == uchar(SecondaryOn); }

QString digitField(const QByteArray &frame, int first)
{
    for (int i = first; i < first + 5; ++i)
        if (frame.at(i) < '0' || frame.at(i) > '9')
            return QStringLiteral("Bad digits '%1'").arg(QString::fromLatin1(frame.mid(first, 5).toHex()));
    return QString();
}

bool logic(const QByteArray &frame) { return flagSet(frame, LogicLow) || flagSet(frame, LogicHigh); }

bool mainOverload(const QByteArray &frame) { return flagSet(frame, MainOverload) || flagSet(frame, MainOverloadToo); }

// Digits of both displays are digits unless the display shows its overload or a logic level.
QString validity(const QByteArray &frame)
{
    const bool both = flagSet(frame, BothOverload);
    QString bad;
    if (!(mainOverload(frame) || both || logic(frame)))
        bad = digitField(frame, MainDigits);
    if (bad.isEmpty() && secondaryOn(frame) && !(flagSet(frame, SecondaryOverload) || both || logic(frame)))
        bad = digitField(frame, SecondaryDigits);
    return bad.isEmpty() ? protocol::crLfAtEnd(frame) : bad;
}

// One display: the sign field and five digit characters, or an overload or logic-level text.
// `decimals` digits after the point; none for 0.
bool readDisplay(Reading &r, const QByteArray &frame, bool overload, bool negative, int firstDigit, int decimals,
                 const char *unit, Result &result)
{
    QString display;
    if (overload) {
        display = QStringLiteral("0L");
    } else if (flagSet(frame, LogicLow)) {
        display = QStringLiteral("L 0");
    } else if (flagSet(frame, LogicHigh)) {
        display = QStringLiteral("H 1");
    } else {
        display = negative ? QStringLiteral(" -") : QStringLiteral("  ");
        display += QString::fromLatin1(frame.mid(firstDigit, 5));
        if (decimals != 0)
            display = insertPoint(display, 6 - decimals); // the sign field counts as one place
    }
    if (!helpers::makeReadingInShownUnit(r, display, QLatin1String(unit), overload || !display.at(0).isSpace(), result,
                                         helpers::letterFIn(r.mode)))
        return false;
    if (!overload && !display.at(0).isSpace())
        r.kind = display.at(0) == QLatin1Char('L') ? Reading::Kind::LogicLow : Reading::Kind::LogicHigh;
    return true;
}

Result decode(const QByteArray &frame, int)
{
    const char f = char(byteAt(frame, 0));
    const char s = char(byteAt(frame, 1));
    const int range = int(byteAt(frame, 2) & 0x0F);
    // Looked up by the bytes' values, never negative: no byte passes for a code that stands for any.
    const encoders::RangeRow *row = encoders::findRange(table, int(byteAt(frame, 0)), range, int(byteAt(frame, 1)));
    if (!row)
        return helpers::rejected(QStringLiteral("Unknown function %1 %2 range %3")
                                     .arg(QLatin1Char(f))
                                     .arg(QLatin1Char(s))
                                     .arg(range), Status::ParserErrors);
    const Vc870Function *function = findFunction(f, s);
    Result result;
    const bool bothOverload = flagSet(frame, BothOverload);

    Reading main;
    main.mode = QLatin1String(function->mode);
    main.showBar = function->showBar;
    main.id = 0;
    main.flags = flagsOf(frame, true);
    if (!readDisplay(main, frame, mainOverload(frame) || bothOverload, flagSet(frame, MainMinus), MainDigits,
                     row->decimals, row->unit, result)) {
        helpers::drop(result);
        return result;
    }
    result.records << main;

    if (secondaryOn(frame)) {
        Reading secondary;
        secondary.mode = main.mode;
        secondary.showBar = function->showBar;
        secondary.id = 1;
        secondary.flags = flagsOf(frame, false);
        const int decimals = function->secondaryDecimals != SameAsMain ? function->secondaryDecimals : row->decimals;
        if (!readDisplay(secondary, frame, flagSet(frame, SecondaryOverload) || bothOverload,
                         flagSet(frame, SecondaryMinus), SecondaryDigits, decimals,
                         function->secondaryUnit ? function->secondaryUnit : row->unit, result)) {
            helpers::drop(result);
            return result;
        }
        result.records << secondary;
    }
    result.status = Status::Connected;
    return result;
}

// The secondary display repeats the reading, in degrees Fahrenheit in the temperature function.
QByteArray encode(const encoders::Reading &reading, const encoders::Display &d)
{
    encoders::Display second = d;
    if (reading.mode == encoders::Mode::Temperature && !d.overload) {
        encoders::Reading fahrenheit = reading;
        fahrenheit.value = reading.value * 1.8 + 32.0;
        second = encoders::displayOf(ReadEvent::VC870, fahrenheit);
    }
    QByteArray line(Length, '0');
    line[0] = char(d.range->functionCode);
    line[1] = char(d.range->variantCode);
    line[2] = char(0x30 | d.range->rangeCode);
    if (!d.overload)
        line.replace(MainDigits, 5, d.digits);
    if (!second.overload)
        line.replace(SecondaryDigits, 5, second.digits);
    if (d.overload)
        setFlag(line, MainOverload);
    if (d.negative)
        setFlag(line, MainMinus);
    if (second.negative)
        setFlag(line, SecondaryMinus);
    if (second.overload)
        setFlag(line, SecondaryOverload);
    line[SecondaryOnByte] = SecondaryOn;
    line[Length - 2] = '\r';
    line[Length - 1] = '\n';
    return line;
}
} // namespace

namespace protocol::descriptors {
extern const Descriptor VC870 = {ReadEvent::VC870,
                                 "VC870",
                                 QT_TRANSLATE_NOOP("ReadEvent", "23 bytes ASCII, continuous (VC870)"),
                                 Length,
                                 500,
                                 {},
                                 {9600, 8, 'N', 1},
                                 endsWithCrLf,
                                 validity,
                                 decode,
                                 encode,
                                 &table,
                                 {0xFF, '\n'}};
} // namespace protocol::descriptors
