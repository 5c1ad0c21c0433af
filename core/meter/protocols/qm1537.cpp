// SPDX-License-Identifier: GPL-3.0-or-later
// The QM1537 protocol: four digit characters, unit, mode and prefix as flag bits.
//
// Frame (14 bytes): byte 0 LF (end of the previous line), byte 1 sign, bytes 2..5 digits, byte 6
// blank, byte 7 decimal point position, bytes 8..11 flags, byte 12 bar graph, byte 13 CR.
// Flags (bit 7 first):
//   byte 8:  -, -, AUTO, DC, AC, REL, HOLD, bar graph sign
//   byte 9:  -, -, MAX, MIN, auto power off, battery, n, -
//   byte 10: u, m, k, M, beeper, diode, %, -
//   byte 11: V, A, Ohm, hFE, Hz, F, degrees C, degrees F

#include "core/meter/decoderhelpers.h"
#include "core/meter/protocol.h"

namespace {
using namespace decoders;
using helpers::FlagBit;
using helpers::flagSet;
using helpers::setFlag;

constexpr int Length = 14;

// Unit and mode, first match wins. The diode row needs its second flag as well.
struct UnitRow {
    FlagBit flag;
    FlagBit also; // byte -1: none
    const char *unit; // as shown, without a prefix
    BaseUnit base;
    const char *mode; // nullptr: "AC" if byte 8 bit 3, else "DC"
    bool prefixStep;  // whether a prefix letter may go in front of the unit
};

const UnitRow unitRows[] = {
    {{11, 7}, {10, 2}, "V", BaseUnit::Volt, "DI", true},         // volt with the diode flag
    {{11, 7}, {-1, 0}, "V", BaseUnit::Volt, nullptr, true},      // volt
    {{11, 6}, {-1, 0}, "A", BaseUnit::Ampere, nullptr, true},    // ampere
    {{11, 5}, {-1, 0}, "Ohm", BaseUnit::Ohm, "OH", true},        // ohm (resistance, continuity)
    {{11, 3}, {-1, 0}, "Hz", BaseUnit::Hertz, "HZ", true},       // hertz
    {{11, 2}, {-1, 0}, "F", BaseUnit::Farad, "CA", true},        // farad
    {{10, 1}, {-1, 0}, "%", BaseUnit::Percent, "PC", false},     // duty cycle
    {{11, 1}, {-1, 0}, "C", BaseUnit::DegreeCelsius, "TE", false},
    {{11, 0}, {-1, 0}, "F", BaseUnit::DegreeFahrenheit, "TE", false},
    {{11, 4}, {-1, 0}, "hFE", BaseUnit::None, "", false},        // transistor gain: a plain number
};
constexpr FlagBit AcFlag = {8, 3};
constexpr FlagBit DcFlag = {8, 4};
constexpr FlagBit PercentFlag = {10, 1};
constexpr int UnitByte = 11; // every bit of it names a unit

struct PrefixRow {
    FlagBit flag;
    char letter;
    int exponent;
};

const PrefixRow prefixRows[] = {
    {{9, 1}, 'n', -9}, {{10, 7}, 'u', -6}, {{10, 6}, 'm', -3}, {{10, 5}, 'k', 3}, {{10, 4}, 'M', 6},
};

const helpers::StateFlag stateFlags[] = {
    {{8, 1}, Reading::Hold},    {{8, 2}, Reading::Relative}, {{8, 5}, Reading::AutoRange},
    {{9, 4}, Reading::Minimum}, {{9, 5}, Reading::Maximum},  {{9, 2}, Reading::LowBattery},
};

// Digits of an overloaded reading: the meters of this family send "?0:?", some ";0:;".
const char overloadDigits[][5] = {";0:;", "?0:?"};

// Byte 7: the point after 1, 2 or 3 digits; '0' no point.
struct PointCode {
    char code;
    int digitsBefore;
};
const PointCode pointCodes[] = {{'1', 1}, {'2', 2}, {'4', 3}};
constexpr char NoPoint = '0';

bool isOverload(const QByteArray &digits)
{
    for (const char *marker : overloadDigits)
        if (digits == marker)
            return true;
    return false;
}

bool knownPointCode(char code)
{
    if (code == NoPoint)
        return true;
    for (const PointCode &p : pointCodes)
        if (code == p.code)
            return true;
    return false;
}

QString validity(const QByteArray &frame)
{
    if (frame.at(0) != '\n' || frame.at(Length - 1) != '\r')
        return QStringLiteral("Frame is no LF ... CR line");
    if (frame.at(1) != '+' && frame.at(1) != '-')
        return QStringLiteral("Bad sign byte");
    const QByteArray digits = frame.mid(2, 4);
    if (!isOverload(digits))
        for (const char c : digits)
            if (c < '0' || c > '9')
                return QStringLiteral("Bad digits '%1'").arg(QString::fromLatin1(digits));
    if (!knownPointCode(frame.at(7)))
        return QStringLiteral("Bad decimal point code %1").arg(helpers::byteAt(frame, 7), 2, 16, QLatin1Char('0'));
    return QString();
}

int popCount(unsigned v)
{
    int n = 0;
    for (; v; v &= v - 1)
        ++n;
    return n;
}

Result decode(const QByteArray &frame, int id)
{
    Result result;
    // A meter lights one unit and at most one prefix; more is a damaged frame, whose reading
    // would be in whichever unit came first.
    const int units = popCount(helpers::byteAt(frame, UnitByte)) + (flagSet(frame, PercentFlag) ? 1 : 0);
    if (units > 1) {
        result.diagnostics << QStringLiteral("Flags name two units");
        return result;
    }
    const PrefixRow *prefix = nullptr;
    for (const PrefixRow &row : prefixRows) {
        if (!flagSet(frame, row.flag))
            continue;
        if (prefix) {
            result.diagnostics << QStringLiteral("Flags name two prefixes");
            return result;
        }
        prefix = &row;
    }
    // The chipset lights one coupling at most; both is a damaged frame, not AC+DC.
    if (flagSet(frame, AcFlag) && flagSet(frame, DcFlag)) {
        result.diagnostics << QStringLiteral("Flags name both AC and DC");
        return result;
    }
    const UnitRow *unit = nullptr;
    for (const UnitRow &row : unitRows) {
        if (flagSet(frame, row.flag) && (row.also.byte < 0 || flagSet(frame, row.also))) {
            unit = &row;
            break;
        }
    }
    if (!unit) {
        result.diagnostics << QStringLiteral("Unknown unit!");
        return result;
    }

    Reading &r = result.records.add();
    r.id = id;
    r.showBar = true;
    const bool ac = flagSet(frame, AcFlag);
    if (unit->mode) {
        r.mode = QLatin1String(unit->mode);
    } else {
        r.mode = ac ? QStringLiteral("AC") : QStringLiteral("DC");
    }
    r.flags |= helpers::statesOf(frame, stateFlags);

    const QByteArray digits = frame.mid(2, 4);
    const bool overload = isOverload(digits);
    QString display = frame.at(1) == '-' ? QStringLiteral(" -") : QStringLiteral("  ");
    display += overload ? QStringLiteral("  0L") : QString::fromLatin1(digits);
    for (const PointCode &p : pointCodes)
        if (frame.at(7) == p.code)
            display = insertPoint4(display, p.digitsBefore);

    // Per cent, degrees and gain take no prefix: a prefix flag beside them is left out.
    const bool prefixed = prefix && unit->prefixStep;
    QString shownUnit = QLatin1String(unit->unit);
    if (prefixed)
        shownUnit.prepend(QLatin1Char(prefix->letter));
    if (!helpers::makeReading(r, display, unit->base, prefixed ? prefix->exponent : 0, shownUnit, overload, result)) {
        helpers::drop(result);
        return result;
    }
    result.status = Status::Connected;
    return result;
}

QByteArray encode(const encoders::Reading &reading, const encoders::Display &d)
{
    QByteArray f(Length, '\0');
    f[0] = '\n';
    f[1] = d.negative ? '-' : '+';
    const QByteArray digits = d.overload ? QByteArray(overloadDigits[1]) : d.digits;
    for (int k = 0; k < 4; ++k)
        f[2 + k] = digits.at(k);
    f[6] = ' ';
    f[7] = '0';
    for (const PointCode &p : pointCodes)
        if (!d.overload && d.range->decimals == 4 - p.digitsBefore)
            f[7] = p.code;
    const char letter = encoders::prefixLetter(*d.range);
    const QByteArray base = QByteArray(d.range->unit).mid(letter ? 1 : 0);
    const bool diode = reading.mode == encoders::Mode::Diode;
    for (const UnitRow &row : unitRows) {
        if (base == row.unit && (row.also.byte >= 0) == diode) {
            setFlag(f, row.flag);
            if (diode)
                setFlag(f, row.also);
            break;
        }
    }
    const encoders::Coupling coupling = encoders::couplingOf(reading.mode);
    if (coupling == encoders::Coupling::Ac)
        setFlag(f, AcFlag);
    else if (coupling == encoders::Coupling::Dc)
        setFlag(f, DcFlag);
    for (const PrefixRow &row : prefixRows)
        if (row.letter == letter)
            setFlag(f, row.flag);
    f[13] = '\r';
    return f;
}
} // namespace

namespace protocol::descriptors {
extern const Descriptor QM1537 = {ReadEvent::QM1537,
                                  "QM1537",
                                  QT_TRANSLATE_NOOP("ReadEvent", "14 bytes ASCII/binary, continuous (QM1537)"),
                                  Length,
                                  500,
                                  {},
                                  {2400, 8, 'N', 1},
                                  endsWithCr,
                                  validity,
                                  decode,
                                  encode,
                                  &encoders::flagDigitRangesWithoutTemperature,
                                  {0xFF, '\r'}};
} // namespace protocol::descriptors
