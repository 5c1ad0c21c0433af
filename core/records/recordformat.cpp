// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/records/recordformat.h"

#include <QDateTime>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <ctime>

namespace recordformat {

namespace {

const char *const formatNameTable[] = {"tsv", "csv", "jsonl", "influx"};
const char *const timeFormatNameTable[] = {"iso", "epoch", "epoch-ms", "epoch-ns"};

enum Column { Time, Id, Value, Unit, Mode, Bar, Display, DisplayUnit, Flags, ColumnCount };
const char *const columnTable[ColumnCount] = {"time",    "id",      "value",        "unit", "mode",
                                              "bar",     "display", "display_unit", "flags"};

// A record is written through a pointer into room made for its longest possible form: these
// bounds say how much. A text byte becomes at most six ("\u00XX" in JSON; "\xHH" and a doubled
// quote stay below), a UTF-16 unit at most three UTF-8 bytes, and a text gains two quotes.
constexpr size_t MaxBytesPerTextByte = 6;
constexpr size_t MaxUtf8PerUnit = 3;
// Everything but the three meter texts: time (29) and flags with quotes, id, value (to_chars
// needs at most 24 characters for a double), unit, bar, the JSON keys and the separators.
constexpr size_t FixedRecordBound = 512;

size_t textBound(size_t units) { return units * MaxUtf8PerUnit * MaxBytesPerTextByte + 2; }

const char hexDigits[] = "0123456789ABCDEF";

char *putBytes(char *p, const char *bytes, size_t size)
{
    std::memcpy(p, bytes, size);
    return p + size;
}

char *putString(char *p, const char *text) { return putBytes(p, text, std::strlen(text)); }

char *putHexEscape(char *p, const char *prefix, unsigned char c)
{
    p = putString(p, prefix);
    *p++ = hexDigits[c >> 4];
    *p++ = hexDigits[c & 0x0F];
    return p;
}

char *putTwoDigits(char *p, int n)
{
    *p++ = char('0' + n / 10);
    *p++ = char('0' + n % 10);
    return p;
}

// Control characters (C0, DEL and the C1 range, which arrives as 0xC2 0x80..0x9F) as visible
// escapes, so that no field holds a TAB, CR or LF.
bool isPlain(unsigned char c) { return c >= 0x20 && c < 0x7F && c != '\\'; }

char *putVisible(char *p, const char *utf8, size_t size)
{
    for (size_t i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (isPlain(c)) {
            *p++ = char(c);
            continue;
        }
        switch (c) {
        case '\t':
            p = putString(p, "\\t");
            continue;
        case '\n':
            p = putString(p, "\\n");
            continue;
        case '\r':
            p = putString(p, "\\r");
            continue;
        case '\\':
            p = putString(p, "\\\\");
            continue;
        default:
            break;
        }
        if (c < 0x20 || c == 0x7F) {
            p = putHexEscape(p, "\\x", c);
        } else if (c == 0xC2 && i + 1 < size && static_cast<unsigned char>(utf8[i + 1]) >= 0x80
                   && static_cast<unsigned char>(utf8[i + 1]) <= 0x9F) {
            p = putHexEscape(p, "\\x", static_cast<unsigned char>(utf8[++i]));
        } else {
            *p++ = char(c);
        }
    }
    return p;
}

// RFC 4180 after the visible escapes: a field with a comma or a quote in double quotes, its
// quotes doubled (the escapes left no CR or LF). The field is written once and, when it needs
// quotes, spread out in place from its end.
char *putCsv(char *p, const char *utf8, size_t size)
{
    char *const begin = p;
    char *end = putVisible(p, utf8, size);
    size_t quotes = 0;
    bool comma = false;
    for (const char *q = begin; q < end; ++q) {
        quotes += *q == '"';
        comma = comma || *q == ',';
    }
    if (quotes == 0 && !comma)
        return end;
    char *out = end + quotes + 2;
    char *const result = out;
    *--out = '"';
    for (const char *q = end; q > begin;) {
        const char c = *--q;
        *--out = c;
        if (c == '"')
            *--out = '"';
    }
    *--out = '"';
    return result;
}

char *putJsonString(char *p, const char *utf8, size_t size)
{
    *p++ = '"';
    for (size_t i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        switch (c) {
        case '"':
            p = putString(p, "\\\"");
            break;
        case '\\':
            p = putString(p, "\\\\");
            break;
        case '\b':
            p = putString(p, "\\b");
            break;
        case '\f':
            p = putString(p, "\\f");
            break;
        case '\n':
            p = putString(p, "\\n");
            break;
        case '\r':
            p = putString(p, "\\r");
            break;
        case '\t':
            p = putString(p, "\\t");
            break;
        default:
            if (c < 0x20)
                p = putHexEscape(p, "\\u00", c);
            else
                *p++ = char(c);
        }
    }
    *p++ = '"';
    return p;
}

// The words of the flags column, in their fixed order: what the reading is (an overload or
// a logic level), then the meter's annunciators in the order of their bits.
struct FlagWord {
    Reading::Flag flag;
    const char *word;
};
const FlagWord flagWords[] = {
    {Reading::Hold, "hold"},         {Reading::Relative, "rel"},  {Reading::Minimum, "min"},
    {Reading::Maximum, "max"},       {Reading::LowBattery, "lowbat"}, {Reading::AcPlusDc, "acdc"},
    {Reading::AutoRange, "auto"},
};

// Room for every word at once, with the commas between them.
constexpr size_t MaxFlagsSize = 64;

// The flags column's text, comma-separated, written at p; returns its end.
char *putFlagWords(char *p, const Reading &r)
{
    char *const begin = p;
    const auto word = [&](const char *w) {
        if (p != begin)
            *p++ = ',';
        p = putString(p, w);
    };
    switch (r.kind) {
    case Reading::Kind::Overload:
        word("overload");
        break;
    case Reading::Kind::LogicLow:
    case Reading::Kind::LogicHigh:
        word("logic");
        break;
    case Reading::Kind::Number:
        break;
    }
    for (const FlagWord &f : flagWords) {
        if (r.has(f.flag))
            word(f.word);
    }
    return p;
}

// The meter's annunciators alone, comma-separated (the line protocol carries the kind of the
// reading in fields of its own).
char *putAnnunciatorWords(char *p, const Reading &r)
{
    char *const begin = p;
    for (const FlagWord &f : flagWords) {
        if (!r.has(f.flag))
            continue;
        if (p != begin)
            *p++ = ',';
        p = putString(p, f.word);
    }
    return p;
}

// A tag value of the line protocol: the text with its control characters made visible (a tag
// cannot hold a line feed), then a backslash before each comma, equals sign and blank. Written
// once and spread out in place from its end, as CSV does.
char *putInfluxTag(char *p, const char *utf8, size_t size)
{
    char *const begin = p;
    char *end = putVisible(p, utf8, size);
    size_t specials = 0;
    for (const char *q = begin; q < end; ++q)
        specials += *q == ',' || *q == '=' || *q == ' ';
    if (specials == 0)
        return end;
    char *out = end + specials;
    char *const result = out;
    for (const char *q = end; q > begin;) {
        const char c = *--q;
        *--out = c;
        if (c == ',' || c == '=' || c == ' ')
            *--out = '\\';
    }
    return result;
}

// A string field of the line protocol: in double quotes, with a backslash before each quote
// and backslash.
char *putInfluxString(char *p, const char *text, size_t size)
{
    *p++ = '"';
    for (size_t i = 0; i < size; ++i) {
        if (text[i] == '"' || text[i] == '\\')
            *p++ = '\\';
        *p++ = text[i];
    }
    *p++ = '"';
    return p;
}

// Seconds with three decimals: "1798653000.123", "-0.001".
char *putEpochSeconds(char *p, std::int64_t wallMs)
{
    std::uint64_t ms = std::uint64_t(wallMs);
    if (wallMs < 0) {
        *p++ = '-';
        ms = std::uint64_t(0) - ms;
    }
    p = std::to_chars(p, p + 24, ms / 1000).ptr;
    *p++ = '.';
    const int rest = int(ms % 1000);
    *p++ = char('0' + rest / 100);
    return putTwoDigits(p, rest % 100);
}

// Grows `out` by `bound` bytes for a text to be written at the returned pointer; finishRoom()
// gives back what the text did not use. For the header and single time stamps: records go
// through the formatter's own line buffer.
char *makeRoom(std::string &out, size_t bound)
{
    const size_t used = out.size();
    out.resize(used + bound);
    return &out[used];
}

void finishRoom(std::string &out, const char *end) { out.resize(size_t(end - out.data())); }

} // namespace

bool formatFromName(const QString &name, Format *format)
{
    for (int i = 0; i < int(sizeof formatNameTable / sizeof formatNameTable[0]); ++i) {
        if (name == QLatin1String(formatNameTable[i])) {
            *format = Format(i);
            return true;
        }
    }
    return false;
}

QStringList formatNames()
{
    QStringList names;
    for (const char *name : formatNameTable)
        names << QString::fromLatin1(name);
    return names;
}

bool timeFormatFromName(const QString &name, TimeFormat *format)
{
    for (int i = 0; i < int(sizeof timeFormatNameTable / sizeof timeFormatNameTable[0]); ++i) {
        if (name == QLatin1String(timeFormatNameTable[i])) {
            *format = TimeFormat(i);
            return true;
        }
    }
    return false;
}

QStringList timeFormatNames()
{
    QStringList names;
    for (const char *name : timeFormatNameTable)
        names << QString::fromLatin1(name);
    return names;
}

TimeFormatter::TimeFormatter(bool utc)
    : m_utc(utc)
{
    // Read the zone once; localtime_r does not look at it again (localtime and QDateTime's
    // local time do, on every call, when TZ is unset).
    if (!m_utc)
        tzset();
}

void TimeFormatter::append(std::string &out, std::int64_t wallMs)
{
    finishRoom(out, put(makeRoom(out, MaxSize), wallMs));
}

char *TimeFormatter::put(char *p, std::int64_t wallMs)
{
    std::int64_t second = wallMs / 1000;
    int ms = int(wallMs % 1000);
    if (ms < 0) {
        ms += 1000;
        --second;
    }
    if (!m_haveSecond || second != m_second) {
        const std::time_t t = std::time_t(second);
        std::tm tm{};
        // These fail only for years beyond the range of int, which no clock reading reaches.
        if (m_utc)
            gmtime_r(&t, &tm);
        else
            localtime_r(&t, &tm);
        char text[64];
        const int n = std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", tm.tm_year + 1900,
                                    tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
        m_dateTime.assign(text, size_t(std::max(0, std::min(n, int(sizeof text) - 1))));
        if (m_utc) {
            m_offset = "Z";
        } else {
            const long offset = tm.tm_gmtoff;
            const long minutes = (offset < 0 ? -offset : offset) / 60;
            char zone[8];
            char *z = zone;
            *z++ = offset < 0 ? '-' : '+';
            z = putTwoDigits(z, int(minutes / 60));
            *z++ = ':';
            z = putTwoDigits(z, int(minutes % 60));
            m_offset.assign(zone, size_t(z - zone));
        }
        m_second = second;
        m_haveSecond = true;
    }
    p = putBytes(p, m_dateTime.data(), m_dateTime.size());
    *p++ = '.';
    *p++ = char('0' + ms / 100);
    p = putTwoDigits(p, ms % 100);
    return putBytes(p, m_offset.data(), m_offset.size());
}

RecordFormatter::RecordFormatter(Format format, bool utc)
    : m_format(format)
    , m_utc(utc)
    , m_time(utc)
{
    // What all three formats carry as it is: printable ASCII without a backslash, and for
    // CSV without its quote and separator, for JSON without its quote.
    for (int c = 0x20; c < 0x7F; ++c)
        m_asIs[c] = c != '\\' && c != '"' && (m_format != Format::Csv || c != ',');

    // What goes before each column of a JSON record: the opening brace or a comma, the key.
    if (m_format != Format::JsonLines)
        return;
    m_columnLeads.resize(ColumnCount);
    for (int c = 0; c < ColumnCount; ++c) {
        std::string &lead = m_columnLeads[size_t(c)];
        lead += c > 0 ? ',' : '{';
        lead += '"';
        lead += columnTable[c];
        lead += "\":";
    }
}

std::string RecordFormatter::header() const
{
    std::string line;
    char *p = makeRoom(line, FixedRecordBound);
    switch (m_format) {
    case Format::Tsv:
    case Format::Csv:
        for (int i = 0; i < ColumnCount; ++i) {
            if (i > 0)
                *p++ = m_format == Format::Tsv ? '\t' : ',';
            p = putString(p, columnTable[i]);
        }
        break;
    case Format::Influx: // the line protocol has no header: nothing
        return std::string();
    case Format::JsonLines:
        // The names as one JSON array: a line that JSON tools read like the records.
        *p++ = '[';
        for (int i = 0; i < ColumnCount; ++i) {
            if (i > 0)
                *p++ = ',';
            p = putJsonString(p, columnTable[i], std::strlen(columnTable[i]));
        }
        *p++ = ']';
        break;
    }
    *p++ = '\n';
    finishRoom(line, p);
    return line;
}

char *RecordFormatter::putText(char *p, const char *utf8, size_t size) const
{
    switch (m_format) {
    case Format::Tsv:
    case Format::Influx:
        return putVisible(p, utf8, size);
    case Format::Csv:
        return putCsv(p, utf8, size);
    case Format::JsonLines:
        break;
    }
    return putJsonString(p, utf8, size);
}

char *RecordFormatter::putPlain(char *p, const char *ascii, size_t size) const
{
    const bool json = m_format == Format::JsonLines;
    if (json)
        *p++ = '"';
    p = putBytes(p, ascii, size);
    if (json)
        *p++ = '"';
    return p;
}

char *RecordFormatter::putText(char *p, const QString &text)
{
    // The meters' texts are plain ASCII nearly always: those go straight into the record.
    const QChar *chars = text.constData();
    const size_t size = size_t(text.size());
    const bool json = m_format == Format::JsonLines;
    char *q = p;
    if (json)
        *q++ = '"';
    size_t k = 0;
    while (k < size && chars[k].unicode() < 0x80 && m_asIs[chars[k].unicode()])
        *q++ = char(chars[k++].unicode());
    if (k == size) {
        if (json)
            *q++ = '"';
        return q;
    }
    // Otherwise written again from the start, through UTF-8; an ASCII text is its own.
    k = 0;
    if (m_ascii.size() < size)
        m_ascii.resize(size);
    while (k < size && chars[k].unicode() < 0x80) {
        m_ascii[k] = char(chars[k].unicode());
        ++k;
    }
    if (k == size)
        return putText(p, m_ascii.data(), size);
    const QByteArray utf8 = text.toUtf8();
    return putText(p, utf8.constData(), size_t(utf8.size()));
}

char *RecordFormatter::lineBuffer(size_t bound)
{
    if (m_line.size() < bound)
        m_line.resize(bound);
    return m_line.data();
}

char *RecordFormatter::putColumn(char *p, int column) const
{
    if (m_format != Format::JsonLines) { // a separator or nothing
        if (column > 0)
            *p++ = m_format == Format::Tsv ? '\t' : ',';
        return p;
    }
    const std::string &lead = m_columnLeads[size_t(column)];
    return putBytes(p, lead.data(), lead.size());
}

char *RecordFormatter::putEnd(char *p) const
{
    if (m_format == Format::JsonLines)
        *p++ = '}';
    *p++ = '\n';
    return p;
}

char *RecordFormatter::putUnit(char *p, BaseUnit unit)
{
    // The symbols are few and fixed: each is formatted once.
    const size_t u = size_t(unit);
    if (u >= m_unitTexts.size())
        m_unitTexts.resize(u + 1);
    std::string &text = m_unitTexts[u];
    if (text.empty()) {
        const QByteArray symbol = units::symbol(unit).toUtf8();
        text += '\0'; // formatted (an empty symbol stays a single zero byte)
        char formatted[FixedRecordBound];
        text.append(formatted, size_t(putText(formatted, symbol.constData(), size_t(symbol.size())) - formatted));
    }
    return putBytes(p, text.data() + 1, text.size() - 1);
}

char *RecordFormatter::putTime(char *p, std::int64_t wallMs)
{
    const bool json = m_format == Format::JsonLines;
    switch (m_timeFormat) {
    case TimeFormat::Iso:
        if (m_format == Format::Influx) // the line protocol takes numbers only: nanoseconds
            break;
        if (json)
            *p++ = '"';
        p = m_time.put(p, wallMs); // digits, "-", ":", "T", "." and "+" or "Z": no escapes
        if (json)
            *p++ = '"';
        return p;
    case TimeFormat::Epoch:
        if (m_format != Format::Influx)
            return putEpochSeconds(p, wallMs);
        // Whole seconds, for precision=s; rounded down, as for the milliseconds.
        return std::to_chars(p, p + 24, wallMs / 1000 - (wallMs % 1000 < 0 ? 1 : 0)).ptr;
    case TimeFormat::EpochMs:
        return std::to_chars(p, p + 24, wallMs).ptr;
    case TimeFormat::EpochNs:
        break;
    }
    std::int64_t ns = wallMs * 1000000;
    if (m_format == Format::Influx) {
        // One point per series and time: a record in the same millisecond as the one before
        // takes the next nanosecond, up to a million of them.
        if (wallMs == m_influxMs && m_influxTies < 999999) {
            ns += ++m_influxTies;
        } else {
            m_influxMs = wallMs;
            m_influxTies = 0;
        }
    }
    return std::to_chars(p, p + 24, ns).ptr;
}

char *RecordFormatter::putReading(const Reading &r, size_t extra)
{
    // Straight into room made for the longest form of this record: no allocation once the
    // buffers grew, no check of the capacity per character.
    const bool json = m_format == Format::JsonLines;
    char *p = lineBuffer(FixedRecordBound + textBound(size_t(r.mode.size())) + textBound(size_t(r.display.size()))
                         + textBound(size_t(r.displayUnit.size())) + extra);

    p = putColumn(p, Time);
    p = putTime(p, r.wallMs);

    p = putColumn(p, Id);
    p = std::to_chars(p, p + 16, r.id).ptr;

    p = putColumn(p, Value);
    if (r.isNumber() && std::isfinite(r.value))
        p = std::to_chars(p, p + 32, r.value).ptr;
    else if (json)
        p = putString(p, "null"); // an overload or a logic level has no number

    p = putColumn(p, Unit);
    p = putUnit(p, r.unit);
    p = putColumn(p, Mode);
    p = putText(p, r.mode);
    p = putColumn(p, Bar);
    p = putString(p, json ? (r.showBar ? "true" : "false") : (r.showBar ? "1" : "0"));
    p = putColumn(p, Display);
    p = putText(p, r.display);
    p = putColumn(p, DisplayUnit);
    p = putText(p, r.displayUnit);
    p = putColumn(p, Flags);
    // Plain words, but more than one holds a comma, which CSV must quote.
    char flags[MaxFlagsSize];
    return putText(p, flags, size_t(putFlagWords(flags, r) - flags));
}

char *RecordFormatter::putGapRecord(std::int64_t wallMs, size_t extra)
{
    // A record of its own kind: id 0, no value, no bar, the flag "gap"; the texts are empty.
    const bool json = m_format == Format::JsonLines;
    char *p = lineBuffer(FixedRecordBound + extra);
    p = putColumn(p, Time);
    p = putTime(p, wallMs);
    p = putColumn(p, Id);
    *p++ = '0';
    p = putColumn(p, Value);
    if (json)
        p = putString(p, "null");
    for (const Column c : {Unit, Mode}) {
        p = putColumn(p, c);
        p = putPlain(p, "", 0);
    }
    p = putColumn(p, Bar);
    p = putString(p, json ? "false" : "0");
    for (const Column c : {Display, DisplayUnit}) {
        p = putColumn(p, c);
        p = putPlain(p, "", 0);
    }
    p = putColumn(p, Flags);
    return putPlain(p, "gap", 3);
}

char *RecordFormatter::putInfluxReading(const Reading &r)
{
    // ohmix,meter=M,unit=U,mode=D value=V,id=Ni,flags="..." TIME; a tag whose value would be
    // empty is left out, as the line protocol has no empty tag values.
    char *p = lineBuffer(FixedRecordBound + m_meterTag.size() + textBound(size_t(r.mode.size()))
                         + textBound(size_t(r.displayUnit.size())));
    p = putString(p, "ohmix");
    p = putBytes(p, m_meterTag.data(), m_meterTag.size());
    // A unit Ohmix does not know is the meter's own text.
    const QByteArray unit = r.unit != BaseUnit::None ? units::symbol(r.unit).toUtf8() : r.displayUnit.toUtf8();
    if (!unit.isEmpty()) {
        p = putString(p, ",unit=");
        p = putInfluxTag(p, unit.constData(), size_t(unit.size()));
    }
    if (!r.mode.isEmpty()) {
        const QByteArray mode = r.mode.toUtf8();
        p = putString(p, ",mode=");
        p = putInfluxTag(p, mode.constData(), size_t(mode.size()));
    }
    *p++ = ' ';
    switch (r.kind) {
    case Reading::Kind::Number:
        if (std::isfinite(r.value)) {
            p = putString(p, "value=");
            p = std::to_chars(p, p + 32, r.value).ptr;
            *p++ = ',';
        }
        break;
    case Reading::Kind::Overload:
        p = putString(p, "overload=true,");
        break;
    case Reading::Kind::LogicLow:
        p = putString(p, "logic=0i,");
        break;
    case Reading::Kind::LogicHigh:
        p = putString(p, "logic=1i,");
        break;
    }
    p = putString(p, "id=");
    p = std::to_chars(p, p + 16, r.id).ptr;
    *p++ = 'i';
    char flags[MaxFlagsSize];
    const size_t flagsSize = size_t(putAnnunciatorWords(flags, r) - flags);
    if (flagsSize > 0) {
        p = putString(p, ",flags=");
        p = putInfluxString(p, flags, flagsSize);
    }
    *p++ = ' ';
    p = putTime(p, r.wallMs);
    *p++ = '\n';
    return p;
}

char *RecordFormatter::putInfluxGap(std::int64_t wallMs)
{
    char *p = lineBuffer(FixedRecordBound + m_meterTag.size());
    p = putString(p, "ohmix");
    p = putBytes(p, m_meterTag.data(), m_meterTag.size());
    p = putString(p, " gap=true,id=0i ");
    p = putTime(p, wallMs);
    *p++ = '\n';
    return p;
}

void RecordFormatter::append(std::string &out, const Reading &r)
{
    char *const end = m_format == Format::Influx ? putInfluxReading(r) : putEnd(putReading(r, 0));
    out.append(m_line.data(), size_t(end - m_line.data()));
}

void RecordFormatter::appendGap(std::string &out, std::int64_t wallMs)
{
    char *const end = m_format == Format::Influx ? putInfluxGap(wallMs) : putEnd(putGapRecord(wallMs, 0));
    out.append(m_line.data(), size_t(end - m_line.data()));
}

void RecordFormatter::setMeter(const QString &meter)
{
    m_meter = meter;
    m_meterJson.clear();
    m_meterTag.clear();
    if (!meter.isEmpty()) {
        const QByteArray utf8 = meter.toUtf8();
        std::string room(textBound(size_t(meter.size())), '\0');
        m_meterJson = ",\"meter\":";
        m_meterJson.append(room.data(),
                           size_t(putJsonString(room.data(), utf8.constData(), size_t(utf8.size())) - room.data()));
        m_meterTag = ",meter=";
        m_meterTag.append(room.data(),
                          size_t(putInfluxTag(room.data(), utf8.constData(), size_t(utf8.size())) - room.data()));
    }
    if (m_payload)
        m_payload->setMeter(meter);
}

void RecordFormatter::setTimeFormat(TimeFormat format)
{
    m_timeFormat = format;
    if (m_payload)
        m_payload->setTimeFormat(format);
}

RecordFormatter &RecordFormatter::payloadFormatter()
{
    if (m_format == Format::JsonLines)
        return *this;
    if (!m_payload) {
        m_payload = std::make_unique<RecordFormatter>(Format::JsonLines, m_utc);
        m_payload->setMeter(m_meter);
        m_payload->setTimeFormat(m_timeFormat);
    }
    return *m_payload;
}

char *RecordFormatter::putPayloadEnd(char *p, std::uint64_t sequence) const
{
    p = putBytes(p, m_meterJson.data(), m_meterJson.size());
    p = putString(p, ",\"seq\":");
    p = std::to_chars(p, p + 24, sequence).ptr;
    *p++ = '}';
    return p;
}

void RecordFormatter::appendPayload(std::string &out, const Reading &reading, std::uint64_t sequence)
{
    RecordFormatter &json = payloadFormatter();
    char *const end = json.putPayloadEnd(json.putReading(reading, json.m_meterJson.size() + 32), sequence);
    out.append(json.m_line.data(), size_t(end - json.m_line.data()));
}

void RecordFormatter::appendGapPayload(std::string &out, std::int64_t wallMs, std::uint64_t sequence)
{
    RecordFormatter &json = payloadFormatter();
    char *const end = json.putPayloadEnd(json.putGapRecord(wallMs, json.m_meterJson.size() + 32), sequence);
    out.append(json.m_line.data(), size_t(end - json.m_line.data()));
}

void RecordFormatter::appendDroppedPayload(std::string &out, std::int64_t wallMs, std::uint64_t dropped,
                                           std::uint64_t sequence)
{
    RecordFormatter &json = payloadFormatter();
    char *p = json.lineBuffer(FixedRecordBound + json.m_meterJson.size());
    p = json.putColumn(p, Time);
    p = json.putTime(p, wallMs);
    p = putString(p, ",\"dropped\":");
    p = std::to_chars(p, p + 24, dropped).ptr;
    char *const end = json.putPayloadEnd(p, sequence);
    out.append(json.m_line.data(), size_t(end - json.m_line.data()));
}

RecordSink::RecordSink(Format format, bool utc)
    : m_formatter(format, utc)
    , m_clock([] { return std::int64_t(QDateTime::currentMSecsSinceEpoch()); })
{
}

void RecordSink::take(const Reading &reading)
{
    if (m_stopped)
        return;
    m_formatter.append(m_buffer, reading);
    if (m_listener)
        m_listener(Added::Reading);
}

void RecordSink::gap(ReadingGap why)
{
    if (m_stopped || why != ReadingGap::Reconnecting)
        return;
    m_formatter.appendGap(m_buffer, m_clock());
    if (m_listener)
        m_listener(Added::Gap);
}

} // namespace recordformat
