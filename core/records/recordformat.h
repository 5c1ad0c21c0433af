// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// ohmix-log's output: one reading as one line of TAB-separated text, CSV (RFC 4180) or JSON
// Lines, with the columns
//   time id value unit mode bar display display_unit flags
// The time is ISO 8601 with milliseconds and its UTC offset ("Z" in UTC), or a number since
// the epoch (TimeFormat); the value is the shortest text that reads back as the same double,
// in the base unit; the meter's own texts (mode, display, display unit) never break a line.
// The fourth format, InfluxDB line protocol, writes one point a record:
//   ohmix,meter=M,unit=U,mode=D value=V,id=Ni,flags="hold,auto" TIME
// a tag left out when its value would be empty (the unit: the meter's text when Ohmix does
// not know it), tag values with control characters made visible and a backslash before each
// comma, equals sign and blank; an overload has the field overload=true instead of a value,
// a logic level logic=0i (low) or 1i (high), the gap record gap=true; flags holds the
// annunciators only, and only when there are any. Its time is in nanoseconds (also for Iso),
// milliseconds (EpochMs) or whole seconds (Epoch); it has no header. InfluxDB keeps one point
// per series and time, so in nanoseconds each record within the millisecond of the record
// before it gets the next nanosecond (a second value of one measurement, a file decoded at
// once): the millisecond stays the reading's.

#include "core/meter/reading.h"
#include "core/meter/readingsink.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace recordformat {

enum class Format { Tsv, Csv, JsonLines, Influx };

// "tsv", "csv", "jsonl" or "influx"; false for anything else.
bool formatFromName(const QString &name, Format *format);
// The names formatFromName() takes, in the order above.
QStringList formatNames();

// How a record's time is written: ISO 8601 with milliseconds and offset, or since the epoch
// (UTC) in seconds with three decimals, in milliseconds, in nanoseconds.
enum class TimeFormat { Iso, Epoch, EpochMs, EpochNs };
// "iso", "epoch", "epoch-ms" or "epoch-ns"; false for anything else.
bool timeFormatFromName(const QString &name, TimeFormat *format);
QStringList timeFormatNames();

// Time stamps of wall-clock milliseconds since the epoch: "2026-12-20T11:49:51.716+01:00" in
// the local time zone, "2026-12-20T10:49:51.716Z" in UTC. The time zone is looked up once,
// when the object is made; the date and time of the last second are kept, so that most
// records cost only their milliseconds.
class TimeFormatter
{
public:
    // The longest time stamp: "YYYY-MM-DDTHH:MM:SS.mmm+hh:mm", with room for a longer year.
    static constexpr size_t MaxSize = 40;

    explicit TimeFormatter(bool utc);
    void append(std::string &out, std::int64_t wallMs);
    // Writes the time stamp at p, which has room for MaxSize bytes; returns its end.
    char *put(char *p, std::int64_t wallMs);

private:
    bool m_utc;
    bool m_haveSecond = false;
    std::int64_t m_second = 0;
    std::string m_dateTime; // "YYYY-MM-DDTHH:MM:SS" of m_second
    std::string m_offset;   // "Z" or "+hh:mm" of m_second
};

// The flags column holds comma-separated words, empty when none: "overload", "logic", and
// "gap" for the record that marks a lost connection (no value, no texts), then the meter's
// annunciators "hold", "rel", "min", "max", "lowbat", "acdc", "auto", always in this order.
// A reading in a unit Ohmix does not know has an empty unit column, its number as the meter
// shows it, and the meter's unit text in display_unit. TSV and CSV carry the meter's texts
// with control characters made visible ("\t", "\n", "\r", "\xHH", a backslash as "\\"); CSV
// quotes a field that then holds a comma or a quote; JSON Lines carries the texts as they
// are, escaped per JSON.
class RecordFormatter
{
public:
    RecordFormatter(Format format, bool utc);

    // The line of column names, ending in a line feed.
    std::string header() const;
    // One reading as one line, ending in a line feed, appended to out.
    void append(std::string &out, const Reading &reading);
    // The record of an outage that began at wallMs: id 0, an empty value, the flag "gap".
    void appendGap(std::string &out, std::int64_t wallMs);

    // The meter's name, for the records that carry one: the InfluxDB tag "meter" and the
    // "meter" field of the published records. Empty unless set.
    void setMeter(const QString &meter);
    void setTimeFormat(TimeFormat format);

    // The records published to a broker, in any format of the formatter: one JSON object
    // without a line feed, the fields of a JSON Lines record, then "meter" (when set) and
    // "seq", the record's sequence number. A drop marker says how many records the outbox had
    // to drop: {"time":...,"dropped":N,"meter":...,"seq":S}.
    void appendPayload(std::string &out, const Reading &reading, std::uint64_t sequence);
    void appendGapPayload(std::string &out, std::int64_t wallMs, std::uint64_t sequence);
    void appendDroppedPayload(std::string &out, std::int64_t wallMs, std::uint64_t dropped, std::uint64_t sequence);

private:
    // A reading or a gap as a record without its end (the JSON brace, the line feed), in the
    // line buffer, which has `extra` bytes of room beyond it; returns the end.
    char *putReading(const Reading &reading, size_t extra);
    char *putGapRecord(std::int64_t wallMs, size_t extra);
    // The same as one line of InfluxDB line protocol, line feed included.
    char *putInfluxReading(const Reading &reading);
    char *putInfluxGap(std::int64_t wallMs);
    // The record's time in the time format; quoted in JSON when it is a text.
    char *putTime(char *p, std::int64_t wallMs);
    // What follows a payload's fields: "meter" when set, "seq", the closing brace.
    char *putPayloadEnd(char *p, std::uint64_t sequence) const;
    // The formatter of the payloads: this one in JSON Lines, otherwise one made for them.
    RecordFormatter &payloadFormatter();
    // Each writes at p, into room the caller made for the longest form, and returns the end.
    // One text column from UTF-8 or from a QString, escaped and quoted per the format.
    char *putText(char *p, const char *utf8, size_t size) const;
    char *putText(char *p, const QString &text);
    // A text known to need no escape or quotes in any format (the gap record's), quoted for JSON.
    char *putPlain(char *p, const char *ascii, size_t size) const;
    // What goes before column number `column` of a record: the separator, and in JSON the
    // opening brace or the key.
    char *putColumn(char *p, int column) const;
    // What ends a record: the closing brace in JSON, the line feed.
    char *putEnd(char *p) const;
    // The unit column, from a text formatted once per unit.
    char *putUnit(char *p, BaseUnit unit);
    // The formatter's line buffer, with room for at least `bound` bytes.
    char *lineBuffer(size_t bound);

    Format m_format;
    bool m_utc;
    TimeFormat m_timeFormat = TimeFormat::Iso;
    TimeFormatter m_time;
    QString m_meter;
    std::string m_meterJson;                    // ,"meter":"..." or empty
    std::string m_meterTag;                     // ,meter=... (line protocol) or empty
    std::unique_ptr<RecordFormatter> m_payload; // made on the first payload when not JSON Lines
    std::int64_t m_influxMs = INT64_MIN;        // the millisecond of the last line protocol record
    std::int64_t m_influxTies = 0;              // records before this one in that millisecond
    std::vector<std::string> m_columnLeads; // JSON: per column, the brace or comma and the key
    bool m_asIs[128] = {};                // per ASCII character: carried unquoted and unescaped
    std::string m_line;                   // the record being written
    std::string m_ascii;                  // a text of the record, when it is ASCII
    std::vector<std::string> m_unitTexts; // per BaseUnit: a zero byte, then its column text
};

// ohmix-log's writer as a sink of a meter: each reading it takes becomes a record, and an
// outage that is being bridged (the device lost and opened again) becomes one gap record,
// stamped when it begins. A meter gone quiet and a connection that ended write nothing: the
// first changes nothing in the records, and after the second nothing follows. The records
// gather in buffer(), which the owner writes out and empties; after each record the owner
// hears which kind was added.
class RecordSink : public ReadingSink
{
public:
    enum class Added { Reading, Gap };
    using Listener = std::function<void(Added)>;
    // Wall-clock milliseconds since the epoch, for the gap record.
    using Clock = std::function<std::int64_t()>;

    RecordSink(Format format, bool utc);

    void setListener(Listener listener) { m_listener = std::move(listener); }
    // The system clock unless changed.
    void setClock(Clock clock) { m_clock = std::move(clock); }
    // Readings and gaps that come after this are dropped.
    void stop() { m_stopped = true; }

    const RecordFormatter &formatter() const { return m_formatter; }
    // For the time format and the meter's name, before the first record.
    RecordFormatter &formatter() { return m_formatter; }
    std::string &buffer() { return m_buffer; }

    void take(const Reading &reading) override;
    void gap(ReadingGap why) override;

private:
    RecordFormatter m_formatter;
    std::string m_buffer;
    Listener m_listener;
    Clock m_clock;
    bool m_stopped = false;
};

} // namespace recordformat
