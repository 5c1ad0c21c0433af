// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/recordformat.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <ctime>

namespace recordformat {

namespace {

const char *const formatNameTable[] = {"tsv", "csv", "jsonl"};

enum Column { Time, Id, Value, Unit, Mode, Bar, Display, DisplayUnit, Flags, ColumnCount };
const char *const columnTable[ColumnCount] = {"time",    "id",      "value",        "unit", "mode",
                                              "bar",     "display", "display_unit", "flags"};

const char hexDigits[] = "0123456789ABCDEF";

void appendHexEscape(std::string &out, const char *prefix, unsigned char c)
{
    out += prefix;
    out += hexDigits[c >> 4];
    out += hexDigits[c & 0x0F];
}

// Control characters (C0, DEL and the C1 range, which arrives as 0xC2 0x80..0x9F) as visible
// escapes, so that no field holds a TAB, CR or LF.
bool isPlain(unsigned char c) { return c >= 0x20 && c < 0x7F && c != '\\'; }

void appendVisible(std::string &out, const std::string &utf8)
{
    for (size_t i = 0; i < utf8.size(); ++i) {
        // Printable ASCII goes over as one run.
        size_t run = i;
        while (run < utf8.size() && isPlain(static_cast<unsigned char>(utf8[run])))
            ++run;
        if (run > i) {
            out.append(utf8, i, run - i);
            i = run;
            if (i == utf8.size())
                break;
        }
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

void appendTwoDigits(std::string &out, int n)
{
    out += char('0' + n / 10);
    out += char('0' + n % 10);
}

const char *flagsOf(const Reading &r)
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
    return "";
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

void RecordFormatter::appendText(std::string &out, const std::string &utf8)
{
    switch (m_format) {
    case Format::Tsv:
        appendVisible(out, utf8);
        break;
    case Format::Csv:
        m_visible.clear();
        appendVisible(m_visible, utf8);
        appendCsv(out, m_visible);
        break;
    case Format::JsonLines:
        appendJsonString(out, utf8);
        break;
    }
}

void RecordFormatter::appendPlain(std::string &out, const char *ascii, size_t size)
{
    if (m_format == Format::JsonLines)
        out += '"';
    out.append(ascii, size);
    if (m_format == Format::JsonLines)
        out += '"';
}

bool RecordFormatter::needsNoEscape(char16_t c) const
{
    // What all three formats carry as it is: printable ASCII without a backslash, and for
    // CSV without its quote and separator, for JSON without its quote.
    if (c < 0x20 || c >= 0x7F || c == '\\' || c == '"')
        return false;
    return m_format != Format::Csv || c != ',';
}

void RecordFormatter::appendText(std::string &out, const QString &text)
{
    // The meters' texts are plain ASCII nearly always: those go straight into the record.
    const QChar *chars = text.constData();
    const int size = text.size();
    char plain[64];
    int k = 0;
    while (k < size && k < int(sizeof plain) && needsNoEscape(chars[k].unicode())) {
        plain[k] = char(chars[k].unicode());
        ++k;
    }
    if (k == size) {
        appendPlain(out, plain, size_t(size));
        return;
    }

    // Otherwise through UTF-8; an ASCII text needs no conversion of its own.
    m_utf8.clear();
    int i = 0;
    for (; i < size && chars[i].unicode() < 0x80; ++i)
        m_utf8 += char(chars[i].unicode());
    if (i < size) {
        const QByteArray bytes = text.toUtf8();
        m_utf8.assign(bytes.constData(), size_t(bytes.size()));
    }
    appendText(out, m_utf8);
}

void RecordFormatter::beginColumn(std::string &out, int column) const
{
    const bool json = m_format == Format::JsonLines;
    if (column > 0)
        out += m_format == Format::Tsv ? '\t' : ',';
    else if (json)
        out += '{';
    if (json) {
        out += '"';
        out += columnTable[column];
        out += "\":";
    }
}

void RecordFormatter::endRecord(std::string &out) const
{
    if (m_format == Format::JsonLines)
        out += '}';
    out += '\n';
}

void RecordFormatter::appendUnit(std::string &out, BaseUnit unit)
{
    // The symbols are few and fixed: each is formatted once.
    const size_t u = size_t(unit);
    if (u >= m_unitTexts.size())
        m_unitTexts.resize(u + 1);
    std::string &text = m_unitTexts[u];
    if (text.empty()) {
        text += '\0';  // formatted (an empty symbol stays a single zero byte)
        appendText(text, units::symbol(unit));
    }
    out.append(text, 1, std::string::npos);
}

void RecordFormatter::append(std::string &out, const Reading &r)
{
    // Straight into out, column by column: a record allocates nothing once the buffers grew.
    const bool json = m_format == Format::JsonLines;
    auto column = [&](Column c) { beginColumn(out, c); };

    column(Time);
    m_utf8.clear();
    m_time.append(m_utf8, r.wallMs);  // digits, "-", ":", "T", "." and "+" or "Z": no escapes
    appendPlain(out, m_utf8.data(), m_utf8.size());

    char number[32];
    column(Id);
    out.append(number, std::to_chars(number, number + sizeof number, r.id).ptr);

    column(Value);
    if (r.isNumber() && std::isfinite(r.value))
        out.append(number, std::to_chars(number, number + sizeof number, r.value).ptr);
    else if (json)
        out += "null"; // an overload or a logic level has no number

    column(Unit);
    appendUnit(out, r.unit);
    column(Mode);
    appendText(out, r.mode);
    column(Bar);
    out += json ? (r.showBar ? "true" : "false") : (r.showBar ? "1" : "0");
    column(Display);
    appendText(out, r.display);
    column(DisplayUnit);
    appendText(out, r.displayUnit);
    column(Flags);
    const char *const flags = flagsOf(r);  // plain words
    appendPlain(out, flags, std::strlen(flags));

    endRecord(out);
}

void RecordFormatter::appendGap(std::string &out, std::int64_t wallMs)
{
    // A record of its own kind: id 0, no value, no bar, the flag "gap"; the texts are empty.
    const bool json = m_format == Format::JsonLines;
    auto column = [&](Column c) { beginColumn(out, c); };
    column(Time);
    m_utf8.clear();
    m_time.append(m_utf8, wallMs);
    appendText(out, m_utf8);
    column(Id);
    out += '0';
    column(Value);
    if (json)
        out += "null";
    for (const Column c : {Unit, Mode}) {
        column(c);
        appendText(out, std::string());
    }
    column(Bar);
    out += json ? "false" : "0";
    for (const Column c : {Display, DisplayUnit}) {
        column(c);
        appendText(out, std::string());
    }
    column(Flags);
    appendText(out, std::string("gap"));
    endRecord(out);
}

} // namespace recordformat
