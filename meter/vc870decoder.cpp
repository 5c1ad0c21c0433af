// Decoder of the VC870 protocol: 23 bytes with two displays. Byte 0 function, byte 1
// sub-function, byte 2 range, bytes 3..7 main digits, bytes 8..12 secondary digits, bytes 15,
// 17 and 19 status, byte 20 "1" when the secondary display is on, CR LF.

#include "meter/decoderhelpers.h"
#include "meter/protocol.h"

namespace {
using namespace decoders;
using helpers::bit;
using helpers::byteAt;

constexpr int SameAsMain = 0; // secondary point 0: the secondary display uses the main point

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
    int mainPoint;      // 0: no point
    int secondaryPoint; // SameAsMain: as the main display
};

const Vc870Range vc870Ranges[] = {
    {'0', '0', 0, "DC", "V", "V", true, 2, SameAsMain}, // 4.0000 V
    {'0', '0', 1, "DC", "V", "V", true, 3, SameAsMain}, // 40.000 V
    {'0', '0', 2, "DC", "V", "V", true, 4, SameAsMain}, // 400.00 V
    {'0', '0', 3, "DC", "V", "V", true, 5, SameAsMain}, // 1000.0 V
    {'0', '1', 0, "AC", "V", "V", true, 3, SameAsMain}, // 40.000 V
    {'0', '1', 1, "AC", "V", "V", true, 4, SameAsMain},
    {'0', '1', 2, "AC", "V", "V", true, 5, SameAsMain},
    {'0', '1', 3, "AC", "V", "V", true, 0, SameAsMain}, // no point
    {'1', '0', 0, "DC", "mV", "mV", true, 4, SameAsMain}, // 400.00 mV
    {'1', '1', 0, "TE", "C", "F", false, 5, SameAsMain},  // Celsius, Fahrenheit beside it
    {'2', '0', 0, "OH", "Ohm", "Ohm", true, 4, SameAsMain}, // 400.00 Ohm
    {'2', '0', 1, "OH", "kOhm", "kOhm", true, 2, SameAsMain}, // 4.0000 kOhm
    {'2', '0', 2, "OH", "kOhm", "kOhm", true, 4, SameAsMain},
    {'2', '0', 3, "OH", "kOhm", "kOhm", true, 5, SameAsMain},
    {'2', '0', 4, "OH", "MOhm", "MOhm", true, 3, SameAsMain},
    {'2', '0', 5, "OH", "MOhm", "MOhm", true, 4, SameAsMain},
    {'2', '1', 0, "OH", "Ohm", "Ohm", false, 4, SameAsMain}, // continuity
    {'3', '0', 0, "CA", "nF", "nF", false, 3, SameAsMain}, // 40.000 nF
    {'3', '0', 1, "CA", "nF", "nF", false, 4, SameAsMain},
    {'3', '0', 2, "CA", "uF", "uF", false, 2, SameAsMain},
    {'3', '0', 3, "CA", "uF", "uF", false, 3, SameAsMain},
    {'3', '0', 4, "CA", "uF", "uF", false, 4, SameAsMain},
    {'3', '0', 5, "CA", "uF", "uF", false, 5, SameAsMain},
    {'3', '0', 6, "CA", "mF", "mF", false, 3, SameAsMain},
    {'4', '0', 0, "DI", "V", "V", false, 2, SameAsMain}, // diode
    {'5', '0', 0, "FR", "Hz", "Hz", false, 3, SameAsMain}, // 40.000 Hz
    {'5', '0', 1, "FR", "Hz", "Hz", false, 4, SameAsMain},
    {'5', '0', 2, "FR", "kHz", "kHz", false, 2, SameAsMain}, // dval in hertz
    {'5', '0', 3, "FR", "kHz", "kHz", false, 3, SameAsMain},
    {'5', '0', 4, "FR", "kHz", "kHz", false, 4, SameAsMain},
    {'5', '0', 5, "FR", "MHz", "MHz", false, 2, SameAsMain},
    {'5', '0', 6, "FR", "MHz", "MHz", false, 3, SameAsMain},
    {'5', '0', 7, "FR", "MHz", "MHz", false, 4, SameAsMain},
    {'5', '1', 0, "", "%", "%", false, 4, SameAsMain}, // duty cycle
    {'6', '0', 0, "DC", "uA", "uA", true, 4, SameAsMain}, // 400.00 uA
    {'6', '0', 1, "DC", "uA", "uA", true, 5, SameAsMain},
    {'6', '1', 0, "AC", "uA", "uA", true, 5, SameAsMain},
    {'6', '1', 1, "AC", "uA", "uA", true, 0, SameAsMain},
    {'7', '0', 0, "DC", "mA", "mA", true, 3, SameAsMain},
    {'7', '0', 1, "DC", "mA", "mA", true, 4, SameAsMain},
    {'7', '1', 0, "AC", "mA", "mA", true, 4, SameAsMain},
    {'7', '1', 1, "AC", "mA", "mA", true, 5, SameAsMain},
    {'8', '0', 0, "DC", "A", "A", true, 3, SameAsMain},
    {'8', '1', 0, "AC", "A", "A", true, 4, SameAsMain},
    {'9', '0', 0, "AC", "W", "VA", true, 5, SameAsMain},    // active and apparent power
    {'9', '1', 0, "AC", "cosphi", "Hz", true, 3, 5},       // power factor and line frequency
    // Volts and amperes: the meter shows the line voltage with four digits before the point
    // ("0230.1"), as the value.
    {'9', '2', 0, "AC", "V", "A", true, 5, SameAsMain},
};

const Vc870Range *findRange(char f, char s, int r)
{
    for (const Vc870Range &row : vc870Ranges)
        if (row.function == f && row.subFunction == s && row.range == r)
            return &row;
    return nullptr;
}

constexpr int Length = 23;
constexpr int MainDigits = 3;
constexpr int SecondaryDigits = 8;

QString digitField(const QByteArray &frame, int first)
{
    for (int i = first; i < first + 5; ++i)
        if (frame.at(i) < '0' || frame.at(i) > '9')
            return QStringLiteral("Bad digits '%1'").arg(QString::fromLatin1(frame.mid(first, 5).toHex()));
    return QString();
}

bool logic(const QByteArray &frame) { return bit(frame, 19, 2) || bit(frame, 19, 1); }

// Digits of both displays are digits unless the display shows its overload or a logic level.
QString validity(const QByteArray &frame)
{
    const bool both = bit(frame, 19, 0);
    QString bad;
    if (!(bit(frame, 15, 0) || both || logic(frame)))
        bad = digitField(frame, MainDigits);
    if (bad.isEmpty() && byteAt(frame, 20) == '1' && !(bit(frame, 17, 3) || both || logic(frame)))
        bad = digitField(frame, SecondaryDigits);
    return bad.isEmpty() ? protocol::crLfAtEnd(frame) : bad;
}

// One display: the sign field and five digit characters, or an overload or logic-level text.
bool readDisplay(Reading &r, const QByteArray &frame, bool overload, bool negative, int firstDigit, int point,
                 const char *unit, Result &result)
{
    QString display;
    if (overload) {
        display = QStringLiteral("0L");
    } else if (bit(frame, 19, 2)) { // byte 19 bit 2: logic low
        display = QStringLiteral("L 0");
    } else if (bit(frame, 19, 1)) { // byte 19 bit 1: logic high
        display = QStringLiteral("H 1");
    } else {
        display = negative ? QStringLiteral(" -") : QStringLiteral("  ");
        display += QString::fromLatin1(frame.mid(firstDigit, 5));
        if (point != 0)
            display = insertPoint(display, point);
    }
    const helpers::LetterF f = r.mode == QLatin1String("TE") ? helpers::LetterF::Fahrenheit : helpers::LetterF::Farad;
    if (!helpers::makeReadingInShownUnit(r, display, QLatin1String(unit), overload || !display.at(0).isSpace(), result, f))
        return false;
    if (!overload && !display.at(0).isSpace())
        r.kind = display.at(0) == QLatin1Char('L') ? Reading::Kind::LogicLow : Reading::Kind::LogicHigh;
    return true;
}

Result decode(const QByteArray &frame, int)
{
    const Vc870Range *row = findRange(char(byteAt(frame, 0)), char(byteAt(frame, 1)), int(byteAt(frame, 2) & 0x0F));
    if (!row)
        return helpers::rejected(QStringLiteral("Unknown function %1 %2 range %3")
                                     .arg(QLatin1Char(char(byteAt(frame, 0))))
                                     .arg(QLatin1Char(char(byteAt(frame, 1))))
                                     .arg(byteAt(frame, 2) & 0x0F), Status::ParserErrors);
    Result result;
    const bool bothOverload = bit(frame, 19, 0); // byte 19 bit 0: both displays overloaded

    // Byte 15: bit 0 main overload, bit 2 main minus, bit 3 secondary minus.
    Reading main;
    main.mode = QLatin1String(row->mode);
    main.showBar = row->showBar;
    main.id = 0;
    if (!readDisplay(main, frame, bit(frame, 15, 0) || bothOverload, bit(frame, 15, 2), MainDigits, row->mainPoint,
                     row->mainUnit, result))
        return helpers::dropped(result);
    result.records << main;

    if (byteAt(frame, 20) == '1') { // byte 20: the secondary display is on
        const bool own = row->secondaryPoint != SameAsMain;
        Reading secondary;
        secondary.mode = main.mode;
        secondary.showBar = row->showBar;
        secondary.id = 1;
        // Byte 17 bit 3: secondary overload.
        if (!readDisplay(secondary, frame, bit(frame, 17, 3) || bothOverload, bit(frame, 15, 3), SecondaryDigits,
                         own ? row->secondaryPoint : row->mainPoint, row->secondaryUnit, result))
            return helpers::dropped(result);
        result.records << secondary;
    }
    result.status = Status::Connected;
    return result;
}

// Function, sub-function, range, main digits (5), secondary digits (5), two bytes, status 15 (bit 0
// main overload, bit 2 main minus, bit 3 secondary minus), 16, 17 (bit 3 secondary overload), 18,
// 19, byte 20 "1" (secondary display on), CR LF. The secondary display repeats the reading, in
// degrees Fahrenheit in the temperature function.
QByteArray encode(const encoders::Reading &reading, const encoders::Display &d)
{
    encoders::Display second = d;
    if (reading.mode == encoders::Mode::Temperature && !d.overload) {
        encoders::Reading fahrenheit = reading;
        fahrenheit.value = reading.value * 1.8 + 32.0;
        second = encoders::displayOf(ReadEvent::VC870, fahrenheit);
    }
    QByteArray line;
    line += char(d.range->a);
    line += char(d.range->b);
    line += char(0x30 | d.range->c);
    line += d.overload ? QByteArray("00000") : d.digits;
    line += second.overload ? QByteArray("00000") : second.digits;
    line += "00";
    line += char(0x30 | (d.overload ? 0x01 : 0) | (d.negative ? 0x04 : 0) | (second.negative ? 0x08 : 0));
    line += '0';
    line += char(0x30 | (second.overload ? 0x08 : 0));
    line += "00";
    line += '1';
    line += "\r\n";
    return line;
}
} // namespace

namespace protocol {
const Descriptor vc870 = {ReadEvent::VC870, "VC870", QT_TRANSLATE_NOOP("ReadEvent", "23 bytes ASCII, continuous (VC870)"),
                          Length, 500, false, endsWithCrLf, validity, decode, encode};
} // namespace protocol
