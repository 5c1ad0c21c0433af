#include "tools/recordformat.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace recordformat {

namespace {

const char *const formatNameTable[] = {"tsv", "csv", "jsonl"};

enum Column { Time, Id, Value, Unit, Mode, Bar, Display, DisplayUnit, Flags, ColumnCount };
const char *const columnTable[ColumnCount] = {"time",    "id",      "value",        "unit", "mode",
                                              "bar",     "display", "display_unit", "flags"};

// One column of a record. Text is UTF-8 that TSV and CSV escape and JSON quotes; a literal
// (number, true/false, null) has its own spelling in JSON.
struct Field {
    bool text = true;
    std::string value; // TSV and CSV
    std::string json;  // JSON, for literals only
};

const char hexDigits[] = "0123456789ABCDEF";

void appendHexEscape(std::string &out, const char *prefix, unsigned char c)
{
    out += prefix;
    out += hexDigits[c >> 4];
    out += hexDigits[c & 0x0F];
}

// Control characters (C0, DEL and the C1 range, which arrives as 0xC2 0x80..0x9F) as visible
// escapes, so that no field holds a TAB, CR or LF.
void appendVisible(std::string &out, const std::string &utf8)
{
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        switch (c) {
        case '\t':
            out += "\\t";
            continue;
        case '\n':
            out += "\\n";
            continue;
        case '\r':
            out += "\\r";
            continue;
        case '\\':
            out += "\\\\";
            continue;
        default:
            break;
        }
        if (c < 0x20 || c == 0x7F) {
            appendHexEscape(out, "\\x", c);
        } else if (c == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) >= 0x80
                   && static_cast<unsigned char>(utf8[i + 1]) <= 0x9F) {
            appendHexEscape(out, "\\x", static_cast<unsigned char>(utf8[++i]));
        } else {
            out += char(c);
        }
    }
}

// RFC 4180: a field with a comma, a quote, CR or LF in double quotes, its quotes doubled.
void appendCsv(std::string &out, const std::string &field)
{
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
        out += field;
        return;
    }
    out += '"';
    for (const char c : field) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

void appendJsonString(std::string &out, const std::string &utf8)
{
    out += '"';
    for (const char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20)
                appendHexEscape(out, "\\u00", c);
            else
                out += ch;
        }
    }
    out += '"';
}

std::string utf8(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

void appendTwoDigits(std::string &out, int n)
{
    out += char('0' + n / 10);
    out += char('0' + n % 10);
}

std::string flagsOf(const Reading &r)
{
    switch (r.kind) {
    case Reading::Kind::Overload:
        return "overload";
    case Reading::Kind::LogicLow:
    case Reading::Kind::LogicHigh:
        return "logic";
    case Reading::Kind::Number:
        break;
    }
    return std::string();
}

// A column that JSON writes as a literal: TSV and CSV text, JSON spelling.
void setLiteral(Field &field, const char *value, const char *json)
{
    field.text = false;
    field.value = value;
    field.json = json;
}

void appendRecord(std::string &out, Format format, const Field *fields)
{
    switch (format) {
    case Format::Tsv:
        for (int i = 0; i < ColumnCount; ++i) {
            if (i > 0)
                out += '\t';
            if (fields[i].text)
                appendVisible(out, fields[i].value);
            else
                out += fields[i].value;
        }
        break;
    case Format::Csv:
        for (int i = 0; i < ColumnCount; ++i) {
            if (i > 0)
                out += ',';
            if (fields[i].text) {
                std::string visible;
                appendVisible(visible, fields[i].value);
                appendCsv(out, visible);
            } else {
                out += fields[i].value;
            }
        }
        break;
    case Format::JsonLines:
        out += '{';
        for (int i = 0; i < ColumnCount; ++i) {
            if (i > 0)
                out += ',';
            out += '"';
            out += columnTable[i];
            out += "\":";
            if (fields[i].text)
                appendJsonString(out, fields[i].value);
            else
                out += fields[i].json;
        }
        out += '}';
        break;
    }
    out += '\n';
}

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
        std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                      tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
        m_dateTime = text;
        if (m_utc) {
            m_offset = "Z";
        } else {
            const long offset = tm.tm_gmtoff;
            const long minutes = (offset < 0 ? -offset : offset) / 60;
            m_offset = offset < 0 ? "-" : "+";
            appendTwoDigits(m_offset, int(minutes / 60));
            m_offset += ':';
            appendTwoDigits(m_offset, int(minutes % 60));
        }
        m_second = second;
        m_haveSecond = true;
    }
    out += m_dateTime;
    out += '.';
    out += char('0' + ms / 100);
    appendTwoDigits(out, ms % 100);
    out += m_offset;
}

RecordFormatter::RecordFormatter(Format format, bool utc)
    : m_format(format)
    , m_time(utc)
{
}

std::string RecordFormatter::header() const
{
    std::string line;
    switch (m_format) {
    case Format::Tsv:
    case Format::Csv:
        for (int i = 0; i < ColumnCount; ++i) {
            if (i > 0)
                line += m_format == Format::Tsv ? '\t' : ',';
            line += columnTable[i];
        }
        break;
    case Format::JsonLines:
        // The names as one JSON array: a line that JSON tools read like the records.
        line += '[';
        for (int i = 0; i < ColumnCount; ++i) {
            if (i > 0)
                line += ',';
            appendJsonString(line, columnTable[i]);
        }
        line += ']';
        break;
    }
    line += '\n';
    return line;
}

void RecordFormatter::append(std::string &out, const Reading &r)
{
    Field fields[ColumnCount];
    m_time.append(fields[Time].value, r.wallMs);

    char number[32];
    fields[Id].text = false;
    fields[Id].value.assign(number, std::to_chars(number, number + sizeof number, r.id).ptr);
    fields[Id].json = fields[Id].value;

    fields[Value].text = false;
    if (r.isNumber() && std::isfinite(r.value)) {
        fields[Value].value.assign(number, std::to_chars(number, number + sizeof number, r.value).ptr);
        fields[Value].json = fields[Value].value;
    } else {
        fields[Value].json = "null"; // an overload or a logic level has no number
    }

    fields[Unit].value = utf8(units::symbol(r.unit));
    fields[Mode].value = utf8(r.mode);
    fields[Bar].text = false;
    fields[Bar].value = r.showBar ? "1" : "0";
    fields[Bar].json = r.showBar ? "true" : "false";
    fields[Display].value = utf8(r.display);
    fields[DisplayUnit].value = utf8(r.displayUnit);
    fields[Flags].value = flagsOf(r);
    appendRecord(out, m_format, fields);
}

void RecordFormatter::appendGap(std::string &out, std::int64_t wallMs)
{
    Field fields[ColumnCount];
    m_time.append(fields[Time].value, wallMs);
    setLiteral(fields[Id], "0", "0");
    setLiteral(fields[Value], "", "null");
    setLiteral(fields[Bar], "0", "false");
    fields[Flags].value = "gap";
    appendRecord(out, m_format, fields);
}

} // namespace recordformat
