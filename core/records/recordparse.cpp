// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/records/recordparse.h"

#include "core/meter/siprefix.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QStringList>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace recordformat {

namespace {

QString tr(const char *text) { return QCoreApplication::translate("recordformat", text); }

// Numbers since the epoch are told apart by their size: below 1e11 they are seconds (up to
// the year 5138), below 1e14 milliseconds (from March 1973 to the year 5138), above that
// nanoseconds (from the second day of 1970 on).
constexpr double MaxEpochSeconds = 1e11;
// Serves twice: as the upper edge of the numbers read as milliseconds, and as the bound on the
// resulting milliseconds in both time functions.
constexpr double MaxEpochMs = 1e14;

// The size is taken without the sign, so times before 1970 are sorted by the same limits.
// 1766227791.716 is below 1e11 and is multiplied by 1000, 1766227791716 is kept, and
// 1766227791716000000 is divided by 1e6; all three mean the same millisecond.
bool timeFromNumber(double t, std::int64_t *wallMs)
{
    // Must come first: a NaN fails every comparison below, so it would pass the final range check
    // too and reach llround(), which has no defined result for it.
    if (!std::isfinite(t))
        return false;
    const double size = std::fabs(t);
    double ms;
    if (size < MaxEpochSeconds)
        ms = t * 1000.0;
    else if (size < MaxEpochMs)
        ms = t;
    else
        ms = t / 1e6;
    // Beyond the year 5138 the record is no clock reading.
    if (std::fabs(ms) > MaxEpochMs)
        return false;
    *wallMs = std::llround(ms);
    return true;
}

// ISO 8601 with a date, a time and a UTC offset ("+01:00") or "Z"; a time without either
// would depend on the zone of whoever reads it.
bool timeFromText(const QString &text, std::int64_t *wallMs)
{
    const int t = text.indexOf(QLatin1Char('T'));
    if (t < 0)
        return false;
    // Only what follows the "T" is searched for an offset, so the hyphens of the date cannot pass
    // for its sign.
    const QString clock = text.mid(t + 1);
    const bool zulu = clock.endsWith(QLatin1Char('Z')) || clock.endsWith(QLatin1Char('z'));
    // In "11:49:51.716+01:00", 18 characters, the sign is at 12 and the colon at 15. The size test
    // comes first because it keeps both indexes inside the text.
    const bool offset = clock.size() > 6
                     && (clock.at(clock.size() - 6) == QLatin1Char('+')
                         || clock.at(clock.size() - 6) == QLatin1Char('-'))
                     && clock.at(clock.size() - 3) == QLatin1Char(':');
    if (!zulu && !offset)
        return false;
    const QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!dt.isValid())
        return false;
    *wallMs = dt.toMSecsSinceEpoch();
    return std::llabs(*wallMs) <= std::int64_t(MaxEpochMs); // as for the numbers: up to the year 5138
}

// A whole number at least 0 and at most `highest`.
bool wholeNumber(const QJsonValue &v, double highest, std::uint64_t *n)
{
    if (!v.isDouble())
        return false;
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    // Integers that fit are kept exactly; a double above 2^53 would round.
    const qint64 exact = v.toInteger(-1);
    // toInteger() gives the default -1 for a number that is no exact qint64, so fractions and
    // larger numbers fall through to the double below.
    if (exact >= 0 && double(exact) <= highest && double(exact) == v.toDouble()) {
        *n = std::uint64_t(exact);
        return true;
    }
#endif
    // Takes whole numbers beyond the qint64 range, and every number under Qt 5. The caller's limit
    // must stay below 2^64, or the cast to an unsigned integer would be undefined; the floor test
    // refuses 2.5.
    const double d = v.toDouble();
    if (!std::isfinite(d) || d < 0 || d > highest || d != std::floor(d))
        return false;
    *n = std::uint64_t(d);
    return true;
}

// The loop ends at CosPhi, so a unit placed after it in the enum would not be found. Without a
// match, *unit is left as it was.
bool unitFromSymbol(const QString &symbol, BaseUnit *unit)
{
    for (int u = 0; u <= int(BaseUnit::CosPhi); ++u) {
        if (units::symbol(BaseUnit(u)) == symbol) {
            *unit = BaseUnit(u);
            return true;
        }
    }
    return false;
}

// The exponent of the prefix before the unit in the displayed unit ("kOhm" against "Ohm": 3),
// the symbol as written in files or as shown ("degC" or "C"); 0 when there is none.
int prefixExponent(const QString &displayUnit, BaseUnit unit)
{
    if (unit == BaseUnit::None)
        return 0;
    for (const QString &symbol : {units::symbol(unit), units::shownSymbol(unit)}) {
        // Exactly one character may stand before the symbol: "kOhm" has 4 against the 3 of "Ohm",
        // so "k" is looked up. When it is no known prefix, the next spelling is tried.
        if (displayUnit.size() == symbol.size() + 1 && displayUnit.endsWith(symbol)) {
            int exponent = 0;
            if (siprefix::exponentOf(displayUnit.at(0), &exponent))
                return exponent;
        }
    }
    return 0;
}

// Only the annunciators, which combine freely as bits; overload, logic and gap choose the record's
// kind and are handled apart in parseJsonRecord().
const struct {
    Reading::Flag flag;
    const char *word;
} flagWords[] = {
    {Reading::Hold, "hold"},      {Reading::Relative, "rel"},      {Reading::Minimum, "min"},
    {Reading::Maximum, "max"},    {Reading::LowBattery, "lowbat"}, {Reading::AcPlusDc, "acdc"},
    {Reading::AutoRange, "auto"},
};

// A text field: absent is empty, anything but a string is wrong.
bool textField(const QJsonObject &o, const char *key, QString *text, QString *error)
{
    const QJsonValue v = o.value(QLatin1String(key));
    // A JSON null is not undefined, so it goes on to the string test and is refused.
    if (v.isUndefined()) {
        text->clear();
        return true;
    }
    if (!v.isString()) {
        *error = tr("\"%1\" is not a text").arg(QLatin1String(key));
        return false;
    }
    *text = v.toString();
    return true;
}

} // namespace

// Works on a local record and copies it out only at the three successful ends, so *record is
// untouched after a failure. Time, meter and sequence number are read first because every kind of
// record shares them; then a drop marker leaves, later a gap, and only a reading goes through the
// remaining fields.
bool parseJsonRecord(const QByteArray &json, ParsedRecord *record, QString *error)
{
    QString ignored;
    // Lets the helpers and every failure below write a message without testing for null.
    if (!error)
        error = &ignored;
    QJsonParseError jsonError{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &jsonError);
    if (jsonError.error != QJsonParseError::NoError) {
        *error = tr("not JSON: %1 at byte %2").arg(jsonError.errorString()).arg(jsonError.offset);
        return false;
    }
    if (!doc.isObject()) {
        *error = tr("not a JSON object");
        return false;
    }
    const QJsonObject o = doc.object();
    ParsedRecord r;

    const QJsonValue time = o.value(QLatin1String("time"));
    if (time.isUndefined() || time.isNull()) {
        *error = tr("no time");
        return false;
    }
    if (time.isString() ? !timeFromText(time.toString(), &r.wallMs)
                        : !time.isDouble() || !timeFromNumber(time.toDouble(), &r.wallMs)) {
        *error = tr("bad time: %1")
                     .arg(time.isString()   ? time.toString()
                          : time.isDouble() ? QString::number(time.toDouble(), 'g', 17)
                                            : tr("neither a text nor a number"));
        return false;
    }

    if (!textField(o, "meter", &r.meter, error))
        return false;
    const QJsonValue seq = o.value(QLatin1String("seq"));
    if (!seq.isUndefined()) {
        if (!wholeNumber(seq, 1.8e19, &r.sequence)) {
            *error = tr("\"seq\" is not a whole number at least 0");
            return false;
        }
        r.hasSequence = true;
    }

    const QJsonValue dropped = o.value(QLatin1String("dropped"));
    // A drop marker is known by this field alone and returns at once, so flags, value and unit are
    // not checked in it.
    if (!dropped.isUndefined()) {
        if (!wholeNumber(dropped, 1.8e19, &r.dropped)) {
            *error = tr("\"dropped\" is not a whole number at least 0");
            return false;
        }
        r.kind = ParsedRecord::Kind::Dropped;
        r.reading.wallMs = r.wallMs;
        *record = r;
        return true;
    }

    Reading &reading = r.reading;
    reading.wallMs = r.wallMs;

    QString flags;
    if (!textField(o, "flags", &flags, error))
        return false;
    bool overload = false;
    bool logic = false;
    bool gap = false;
    // Splitting an empty text would give one empty word, which would be refused as an unknown
    // flag.
    if (!flags.isEmpty()) {
        for (const QString &word : flags.split(QLatin1Char(','))) {
            bool known = false;
            if (word == QLatin1String("overload")) {
                overload = known = true;
            } else if (word == QLatin1String("logic")) {
                logic = known = true;
            } else if (word == QLatin1String("gap")) {
                gap = known = true;
            } else {
                for (const auto &f : flagWords) {
                    if (word == QLatin1String(f.word)) {
                        reading.flags |= f.flag;
                        known = true;
                    }
                }
            }
            if (!known) {
                *error = tr("unknown flag \"%1\"").arg(word);
                return false;
            }
        }
    }
    // Each of the three decides the kind of the record, so two together would contradict each
    // other.
    if (int(overload) + int(logic) + int(gap) > 1) {
        *error = tr("more than one of overload, logic and gap");
        return false;
    }

    const QJsonValue id = o.value(QLatin1String("id"));
    std::uint64_t idNumber = 0;
    if (!id.isUndefined() && !wholeNumber(id, std::numeric_limits<int>::max(), &idNumber)) {
        *error = tr("\"id\" is not a whole number at least 0");
        return false;
    }
    // The cast cannot overflow, as wholeNumber() was limited to the largest int; a record without
    // an id gets 0.
    reading.id = int(idNumber);

    const QJsonValue value = o.value(QLatin1String("value"));
    // Checked before the kinds part, so even a gap or an overload is refused when its value is,
    // say, a text.
    const bool noValue = value.isUndefined() || value.isNull();
    if (!noValue && (!value.isDouble() || !std::isfinite(value.toDouble()))) {
        *error = tr("\"value\" is not a number");
        return false;
    }

    // Unit, texts and bar are not looked at in a gap, but annunciators from its flags stay in the
    // reading.
    if (gap) {
        r.kind = ParsedRecord::Kind::Gap;
        *record = r;
        return true;
    }

    QString unit;
    if (!textField(o, "unit", &unit, error) || !textField(o, "mode", &reading.mode, error)
        || !textField(o, "display", &reading.display, error)
        || !textField(o, "display_unit", &reading.displayUnit, error))
        return false;
    if (!unitFromSymbol(unit, &reading.unit)) {
        *error = tr("unknown unit \"%1\"").arg(unit);
        return false;
    }
    // The record has no fields for quantity and exponent, so both are derived from the units:
    // "Ohm" shown as "kOhm" gives exponent 3.
    reading.quantity = units::quantityOf(reading.unit);
    reading.exponent = prefixExponent(reading.displayUnit, reading.unit);

    const QJsonValue bar = o.value(QLatin1String("bar"));
    if (!bar.isUndefined() && !bar.isBool()) {
        *error = tr("\"bar\" is not true or false");
        return false;
    }
    // An absent bar counts as true, through the default passed here.
    reading.showBar = bar.toBool(true);

    // Overload and logic are settled before the value is required, and a number given with them is
    // ignored.
    if (overload) {
        reading.kind = Reading::Kind::Overload;
    } else if (logic) {
        // The display says the level, as the meter shows it: "L 0" low, anything else high.
        reading.kind = reading.display.trimmed().startsWith(QLatin1Char('L')) ? Reading::Kind::LogicLow
                                                                              : Reading::Kind::LogicHigh;
    } else if (noValue) {
        *error = tr("no value");
        return false;
    } else {
        // The number is taken as it stands, without applying the exponent: the value column is
        // already in the base unit.
        reading.value = value.toDouble();
    }
    *record = r;
    return true;
}

} // namespace recordformat
