// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/meter/decoders.h"

#include "core/meter/decoderhelpers.h"
#include "core/meter/protocol.h"
#include "core/meter/siprefix.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace decoders {

Result decode(const QByteArray &frame, int id, ReadEvent::DataFormat df)
{
    const protocol::Descriptor *d = protocol::descriptor(df);
    if (!d)
        return Result(); // a number that is no protocol is not decoded
    if (frame.size() != d->length)
        return helpers::rejected(QStringLiteral("Frame of %1 bytes, %2 expected").arg(frame.size()).arg(d->length));
    const QString bad = d->validity(frame);
    if (!bad.isEmpty())
        return helpers::rejected(bad);
    return d->decode(frame, id);
}

QString insertPoint4(const QString &text, int n)
{
    return text.left(n + 2) + QLatin1Char('.') + text.right(4 - n);
}

QString insertPoint(const QString &text, int n)
{
    const bool signed_ = !text.isEmpty() && (text.at(0) == QLatin1Char('-') || text.at(0) == QLatin1Char(' '));
    const int digits = signed_ ? n + 1 : n;
    return text.left(digits) + QLatin1Char('.') + text.mid(digits);
}

namespace helpers {
namespace {
struct BaseText {
    const char *text;
    BaseUnit unit;
};

// The base units as meters write them.
const BaseText baseTexts[] = {
    {"V", BaseUnit::Volt},        {"A", BaseUnit::Ampere},          {"Ohm", BaseUnit::Ohm},
    {"F", BaseUnit::Farad},       {"Hz", BaseUnit::Hertz},          {"H", BaseUnit::Henry},
    {"W", BaseUnit::Watt},        {"VA", BaseUnit::VoltAmpere},     {"C", BaseUnit::DegreeCelsius},
    {"%", BaseUnit::Percent},     {"dBm", BaseUnit::DecibelMilliwatt}, {"cosphi", BaseUnit::CosPhi},
};

// The display number of any text, with every blank Qt knows around it.
bool displayNumberOfText(const QString &text, double *number)
{
    const QString t = text.trimmed();
    int i = 0;
    bool negative = false;
    if (i < t.size() && (t.at(i) == QLatin1Char('-') || t.at(i) == QLatin1Char('+'))) {
        negative = t.at(i++) == QLatin1Char('-');
        while (i < t.size() && t.at(i) == QLatin1Char(' '))
            ++i;
    }
    const int first = i;
    int digits = 0;
    int points = 0;
    for (; i < t.size(); ++i) {
        if (isDigit(t.at(i)))
            ++digits;
        else if (t.at(i) == QLatin1Char('.'))
            ++points;
        else
            return false;
    }
    if (digits == 0 || points > 1)
        return false;
    bool ok = false;
    const double v = t.mid(first).toDouble(&ok);
    *number = negative ? -v : v;
    return ok && std::isfinite(*number);
}

bool baseOf(const QString &text, BaseUnit *unit, LetterF f)
{
    for (const BaseText &b : baseTexts) {
        if (text == QLatin1String(b.text)) {
            *unit = b.unit == BaseUnit::Farad && f == LetterF::Fahrenheit ? BaseUnit::DegreeFahrenheit : b.unit;
            return true;
        }
    }
    return false;
}
} // namespace

bool parseShownUnit(const QString &text, BaseUnit *unit, int *exponent, LetterF f)
{
    if (baseOf(text, unit, f)) {
        *exponent = 0;
        return true;
    }
    // A prefix goes with a unit that takes one, never with degrees, per cent or cos phi.
    if (text.size() < 2 || !siprefix::exponentOf(text.at(0), exponent) || !baseOf(text.mid(1), unit, LetterF::Farad))
        return false;
    return *unit != BaseUnit::DegreeCelsius && *unit != BaseUnit::Percent && *unit != BaseUnit::CosPhi
           && *unit != BaseUnit::DecibelMilliwatt;
}

bool parseUnitText(const QString &text, BaseUnit *unit, int *exponent, LetterF f)
{
    if (parseShownUnit(text, unit, exponent, f))
        return true;
    return text.size() >= 2 && text.at(0) == QLatin1Char('K')
           && parseShownUnit(QLatin1Char('k') + text.mid(1), unit, exponent, LetterF::Farad);
}

namespace {
// Up to 15 decimal digits are an integer below 2^53, exact as a double; so are 10^0..10^22.
constexpr int ExactDigits = 15;
constexpr int MaxExactPowerOfTen = 22;
constexpr double exactPowersOfTen[MaxExactPowerOfTen + 1] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
} // namespace

bool displayNumber(const QString &text, double *number)
{
    // Every frame passes here: the display text is read in place, without the copies of
    // trimmed() and toDouble(). Both round correctly, so std::from_chars gives the same
    // number as QString::toDouble did. A text with other than ASCII blanks around it goes
    // the long way.
    const QChar *b = text.constData();
    const QChar *e = b + text.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || (c.unicode() >= '\t' && c.unicode() <= '\r'); };
    while (b < e && blank(*b))
        ++b;
    while (e > b && blank(e[-1]))
        --e;
    char ascii[64];
    int n = 0;
    bool negative = false;
    if (b < e && (*b == QLatin1Char('-') || *b == QLatin1Char('+'))) {
        negative = *b++ == QLatin1Char('-');
        // A meter may print its minus in a column of its own, apart from the digits.
        while (b < e && *b == QLatin1Char(' '))
            ++b;
    }
    int digits = 0;
    int points = 0;
    int fractionDigits = 0;
    std::uint64_t mantissa = 0;
    for (; b < e; ++b) {
        if (isDigit(*b)) {
            ++digits;
            fractionDigits += points;
            if (digits <= ExactDigits)
                mantissa = mantissa * 10 + std::uint64_t(b->unicode() - '0');
        } else if (*b == QLatin1Char('.')) {
            ++points;
        } else if (b->unicode() >= 0x80 && b->isSpace()) {
            return displayNumberOfText(text, number);
        } else {
            return false;
        }
        if (n == int(sizeof ascii))
            return displayNumberOfText(text, number);
        ascii[n++] = char(b->unicode());
    }
    if (digits == 0 || points > 1)
        return false;
    double v = 0.0;
    if (digits <= ExactDigits && fractionDigits <= MaxExactPowerOfTen) {
        // Both the digits as an integer and the power of ten are exact doubles: one division
        // rounds once, to the same double that from_chars gives.
        v = double(mantissa) / exactPowersOfTen[fractionDigits];
    } else {
        const auto r = std::from_chars(ascii, ascii + n, v);
        if (r.ec != std::errc() || r.ptr != ascii + n)
            return false;
    }
    *number = negative ? -v : v;
    return std::isfinite(*number);
}

bool isOverloadText(const QString &text)
{
    QString t = text;
    t.remove(QLatin1Char(' '));
    t.remove(QLatin1Char('.'));
    return t == QLatin1String("0L") || t == QLatin1String("OL"); // some meters print the letter O
}

bool makeReading(Reading &r, QString display, BaseUnit unit, int exponent, const QString &displayUnit,
                 bool overload, Result &result)
{
    r.display = std::move(display);
    r.displayUnit = displayUnit;
    r.unit = unit;
    r.quantity = units::quantityOf(unit);
    r.exponent = exponent;
    if (overload) {
        r.kind = Reading::Kind::Overload;
        r.value = 0.0;
        return true;
    }
    double number = 0.0;
    if (!displayNumber(r.display, &number)) {
        result.diagnostics << QStringLiteral("Bad digits '%1'").arg(r.display);
        return false;
    }
    r.kind = Reading::Kind::Number;
    r.value = siprefix::scale(number, exponent);
    if (!std::isfinite(r.value)) {
        result.diagnostics << QStringLiteral("Value out of range '%1 %2'").arg(r.display, displayUnit);
        return false;
    }
    return true;
}

bool makeReadingInShownUnit(Reading &r, const QString &display, const QString &shownUnit, bool overload,
                            Result &result, LetterF f)
{
    BaseUnit unit = BaseUnit::None;
    int exponent = 0;
    if (!parseShownUnit(shownUnit, &unit, &exponent, f)) {
        result.diagnostics << QStringLiteral("Unknown unit!");
        return false;
    }
    return makeReading(r, display, unit, exponent, shownUnit, overload, result);
}

bool makeReadingInUnitText(Reading &r, const QString &display, const QString &unitText, bool overload,
                           Result &result, LetterF f)
{
    BaseUnit unit = BaseUnit::None;
    int exponent = 0;
    if (!parseUnitText(unitText, &unit, &exponent, f)) {
        // A failed parse may have filled in part of a unit: the text stands for itself.
        unit = BaseUnit::None;
        exponent = 0;
    }
    return makeReading(r, display, unit, exponent, unitText, overload, result);
}

Result rejected(const QString &diagnostic, Status status)
{
    Result result;
    result.status = status;
    result.diagnostics << diagnostic;
    return result;
}

Result unknownRange(int function, int range)
{
    return rejected(QStringLiteral("Unknown function %1 range %2").arg(function).arg(range), Status::ParserErrors);
}

Result oneReadingInShownUnit(Reading r, const QString &display, const QString &shownUnit, bool overload, LetterF f)
{
    Result result;
    if (!makeReadingInShownUnit(r, display, shownUnit, overload, result, f)) {
        drop(result);
        return result;
    }
    result.records << r;
    result.status = Status::Connected;
    return result;
}

} // namespace helpers
} // namespace decoders
