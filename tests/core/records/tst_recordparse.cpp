// SPDX-License-Identifier: GPL-3.0-or-later
// Records read back: what the JSON Lines format and the published payloads write parses back
// to the same reading, in every time format and zone; the payloads' own text; inputs that are
// no record are refused with a reason.

#include "core/records/recordformat.h"
#include "core/records/recordparse.h"
#include "tests/support/readings.h"
#include "tests/support/timezone.h"

#include <QTest>

#include <cmath>
#include <ctime>

using recordformat::Format;
using recordformat::ParsedRecord;
using recordformat::TimeFormat;

// Runs readings, gaps and drop markers through recordformat::RecordFormatter and feeds the text to
// recordformat::parseJsonRecord, which has to give back the same content. Two further tests pin
// one side alone: the exact bytes of the payloads, and how hand-written time values are read. The
// last gives the parser broken input and expects false with a fitting error text. Test data comes
// in rows from the _data slots, most of them built around one kiloohm reading and one fixed
// instant, 2026-12-20T10:49:51.716Z. The two enums are registered as metatypes because the rows
// carry them through QVariant-like columns that QFETCH reads by type.
Q_DECLARE_METATYPE(Format)
Q_DECLARE_METATYPE(TimeFormat)

namespace {
// The fields a record carries, compared one by one so that a failure names the field.
void compareReadings(const Reading &got, const Reading &want)
{
    // A failing QCOMPARE returns from this helper only, not from the test that called it. Callers
    // therefore carry on after a mismatch and must ask QTest::currentTestFailed() if they want to
    // react. The enums are cast to int so that a failure can print them as numbers.
    QCOMPARE(int(got.kind), int(want.kind));
    // Overloads and logic levels are told apart by kind, so whatever number is left in value for
    // them is not part of the contract.
    if (want.isNumber())
        QCOMPARE(got.value, want.value);
    QCOMPARE(int(got.unit), int(want.unit));
    // The payload has no key for quantity or exponent, as the texts in payloadText_data show. The
    // parser has to work them out from the units: base unit "Ohm" shown as "kOhm" must give
    // exponent 3 again.
    QCOMPARE(int(got.quantity), int(want.quantity));
    QCOMPARE(got.exponent, want.exponent);
    QCOMPARE(got.mode, want.mode);
    QCOMPARE(got.display, want.display);
    QCOMPARE(got.displayUnit, want.displayUnit);
    QCOMPARE(got.showBar, want.showBar);
    QCOMPARE(got.id, want.id);
    QCOMPARE(got.wallMs, want.wallMs);
    QCOMPARE(int(got.flags), int(want.flags));
}
} // namespace

// Qt Test runs the private slots in declaration order and pairs each test with the slot of the
// same name plus _data, running it once per row. A renamed test needs its data slot renamed too,
// or QFETCH finds no columns.
class TestRecordParse : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void gapAndDropRoundTrip_data();
    void gapAndDropRoundTrip();
    void payloadText_data();
    void payloadText();
    void epochNumbers_data();
    void epochNumbers();
    void refused_data();
    void refused();
};

void TestRecordParse::roundTrip_data()
{
    // Column order matters: the values streamed into a row are matched to these columns by
    // position, and the names must equal those used with QFETCH in roundTrip().
    QTest::addColumn<Reading>("reading");
    QTest::addColumn<TimeFormat>("timeFormat");
    QTest::addColumn<bool>("utc");
    QTest::addColumn<QByteArray>("zone"); // TZ for the writer, when not UTC
    QTest::addColumn<QString>("meter");
    QTest::addColumn<Format>("writer"); // the formatter's own format, for the payload rows

    const Reading k = kiloohms();
    const QByteArray berlin("Europe/Berlin");
    // A null QString compares equal to an empty one, so rows without a meter pass whether the
    // parser leaves the text null or sets it empty.
    const QString none;
    QTest::newRow("number, UTC") << k << TimeFormat::Iso << true << berlin << none << Format::JsonLines;
    // The same instant is written with a local offset here and in the next row: 11:49:51.716+01:00
    // in Berlin, 07:19:51.716-03:30 in St. John's. The second covers an offset that is negative
    // and not a whole hour.
    QTest::newRow("number, Berlin +01:00") << k << TimeFormat::Iso << false << berlin << none << Format::JsonLines;
    QTest::newRow("number, St. John's -03:30")
        << k << TimeFormat::Iso << false << QByteArray("America/St_Johns") << none << Format::JsonLines;
    QTest::newRow("epoch seconds") << k << TimeFormat::Epoch << false << berlin << none << Format::JsonLines;
    QTest::newRow("epoch ms") << k << TimeFormat::EpochMs << false << berlin << none << Format::JsonLines;
    QTest::newRow("epoch ns") << k << TimeFormat::EpochNs << false << berlin << none << Format::JsonLines;

    // value is in the base unit while display keeps the meter's digits: -0.0123 V is shown as
    // "-12.30" with "mV", and exponent -3 links the two.
    Reading negative = k;
    negative.value = -0.0123;
    negative.unit = BaseUnit::Volt;
    negative.quantity = Quantity::Voltage;
    negative.exponent = -3;
    negative.mode = QStringLiteral("DC");
    negative.display = QStringLiteral("-12.30");
    negative.displayUnit = QStringLiteral("mV");
    QTest::newRow("negative millivolts") << negative << TimeFormat::Iso << true << berlin << none << Format::JsonLines;

    Reading tiny = k;
    tiny.value = 1.234e-12;
    tiny.unit = BaseUnit::Farad;
    tiny.quantity = Quantity::Capacitance;
    tiny.exponent = -12;
    tiny.mode = QStringLiteral("CA");
    tiny.display = QStringLiteral(" 1.234");
    tiny.displayUnit = QStringLiteral("pF");
    QTest::newRow("picofarads, shortest double")
        << tiny << TimeFormat::EpochNs << true << berlin << none << Format::JsonLines;
    Reading huge = k;
    huge.value = 0.1 + 0.2 + 4.5e12;
    huge.exponent = 12;
    huge.displayUnit = QStringLiteral("TOhm");
    QTest::newRow("teraohms, every digit") << huge << TimeFormat::Iso << true << berlin << none << Format::JsonLines;

    Reading micro = k;
    micro.value = 1.5e-5;
    micro.unit = BaseUnit::Ampere;
    micro.quantity = Quantity::Current;
    micro.exponent = -6;
    micro.mode = QStringLiteral("DC");
    // The prefix is U+00B5, which takes two bytes in UTF-8. It must be read back as one character
    // and still give exponent -6.
    micro.displayUnit = QStringLiteral("\u00b5A");
    QTest::newRow("micro sign in the shown unit")
        << micro << TimeFormat::Iso << true << berlin << none << Format::JsonLines;

    // The shown unit is a bare "C" although the base unit is degrees Celsius, so the parser can't
    // expect the shown text to end in the base unit's own text.
    Reading celsius = k;
    celsius.value = 21.5;
    celsius.unit = BaseUnit::DegreeCelsius;
    celsius.quantity = Quantity::Temperature;
    celsius.exponent = 0;
    celsius.mode = QStringLiteral("TE");
    celsius.displayUnit = QStringLiteral("C");
    QTest::newRow("degrees Celsius shown as C")
        << celsius << TimeFormat::Iso << true << berlin << none << Format::JsonLines;

    // No number exists for an overload, yet the range must survive: "MOhm" has to give exponent 6
    // even without a value.
    Reading over = k;
    over.kind = Reading::Kind::Overload;
    over.value = 0.0;
    over.display = QStringLiteral("  0L");
    over.exponent = 6;
    over.displayUnit = QStringLiteral("MOhm");
    QTest::newRow("overload") << over << TimeFormat::Iso << true << berlin << none << Format::JsonLines;

    // Built from a default Reading rather than from the kiloohm one, so unit, quantity, mode and
    // shown unit keep their defaults. The high level below differs from this one in kind and
    // display alone.
    Reading low;
    low.kind = Reading::Kind::LogicLow;
    low.display = QStringLiteral("L 0");
    low.showBar = false;
    low.wallMs = Dec20_104951_716Z;
    Reading high = low;
    high.kind = Reading::Kind::LogicHigh;
    high.display = QStringLiteral("H 1");
    QTest::newRow("logic low") << low << TimeFormat::Iso << true << berlin << none << Format::JsonLines;
    QTest::newRow("logic high") << high << TimeFormat::Iso << true << berlin << none << Format::JsonLines;

    Reading flagged = k;
    flagged.flags = Reading::Hold | Reading::Relative | Reading::Minimum | Reading::Maximum | Reading::LowBattery
                  | Reading::AcPlusDc | Reading::AutoRange;
    QTest::newRow("every flag") << flagged << TimeFormat::Iso << true << berlin << none << Format::JsonLines;
    Reading lowHold = low;
    lowHold.flags = Reading::Hold;
    QTest::newRow("logic level on hold") << lowHold << TimeFormat::Iso << true << berlin << none << Format::JsonLines;

    // A shown unit is free text, so "hFE" is kept with base unit None and exponent 0. The same
    // word as the base unit is an error, see refused_data().
    Reading unknown = k;
    unknown.value = 250.0;
    unknown.unit = BaseUnit::None;
    unknown.quantity = Quantity::None;
    unknown.exponent = 0;
    unknown.mode = QString();
    unknown.display = QStringLiteral(" 250");
    unknown.displayUnit = QStringLiteral("hFE");
    QTest::newRow("unit text Ohmix does not know")
        << unknown << TimeFormat::Iso << true << berlin << none << Format::JsonLines;

    // Characters that JSON must escape (quote, backslash, control characters) stand next to ones
    // that need UTF-8, including U+1F50C, which is a surrogate pair inside a QString. The line
    // breaks matter twice: unescaped, they would split a JSON Lines record and break the rule that
    // a payload is one line.
    Reading texts = k;
    texts.mode = QStringLiteral("\"q\" \\ \t\n\r\x01\x7f");
    texts.display = QStringLiteral("\u00e4\u2126 \U0001F50C ,;");
    texts.displayUnit = QStringLiteral("kOhm");
    QTest::newRow("quotes, controls and non-ASCII in the texts")
        << texts << TimeFormat::Iso << true << berlin << QStringLiteral("b\u00e4nch \"1\"\n") << Format::JsonLines;

    for (int id = 1; id <= 3; ++id) {
        Reading r = k;
        r.id = id;
        // Only id 2 has no bar, so the loop covers both states of showBar together with ids other
        // than 0.
        r.showBar = id != 2;
        QTest::addRow("id %d", id) << r << TimeFormat::Iso << true << berlin << none << Format::JsonLines;
    }
    QTest::newRow("meter set") << k << TimeFormat::EpochMs << true << berlin << QStringLiteral("bench-1")
                               << Format::JsonLines;
    // With a writer other than JSON Lines, roundTrip() skips the record and checks the payload
    // alone, which is JSON for these formats too.
    QTest::newRow("payload of a TSV writer")
        << k << TimeFormat::Iso << false << berlin << QStringLiteral("m") << Format::Tsv;
    QTest::newRow("payload of an influx writer, ISO")
        << texts << TimeFormat::Iso << false << berlin << QStringLiteral("m") << Format::Influx;
    QTest::newRow("payload of a CSV writer, epoch")
        << flagged << TimeFormat::Epoch << true << berlin << QStringLiteral("a,b") << Format::Csv;

    // One millisecond before 1970 is -0.001 in seconds. Its whole part is zero, so a writer that
    // splits seconds and milliseconds must still keep the minus sign.
    Reading before = k;
    before.wallMs = -1;
    QTest::newRow("before the epoch, seconds")
        << before << TimeFormat::Epoch << true << berlin << none << Format::JsonLines;
}

void TestRecordParse::roundTrip()
{
    QFETCH(Reading, reading);
    QFETCH(TimeFormat, timeFormat);
    QFETCH(bool, utc);
    QFETCH(QByteArray, zone);
    QFETCH(QString, meter);
    QFETCH(Format, writer);

    // Declared before the formatter so that the zone is in place while the local times are
    // written, until the end of the test.
    ZoneScope scope(zone);
    recordformat::RecordFormatter formatter(writer, utc);
    formatter.setTimeFormat(timeFormat);
    formatter.setMeter(meter);

    // The JSON Lines record (without a meter or sequence), then the payload (with both).
    if (writer == Format::JsonLines) {
        // The meter is already set on the formatter at this point, but a JSON Lines record doesn't
        // carry it. That is why parsed.meter must be empty even in the row with "bench-1".
        std::string line;
        formatter.append(line, reading);
        QVERIFY(!line.empty() && line.back() == '\n');
        ParsedRecord parsed;
        QString error;
        QVERIFY2(recordformat::parseJsonRecord(QByteArray::fromStdString(line), &parsed, &error),
                 qPrintable(error + QLatin1String(": ") + QString::fromStdString(line)));
        QCOMPARE(int(parsed.kind), int(ParsedRecord::Kind::Reading));
        QCOMPARE(parsed.wallMs, reading.wallMs);
        QVERIFY(!parsed.hasSequence);
        QVERIFY(parsed.meter.isEmpty());
        compareReadings(parsed.reading, reading);
        // compareReadings() can fail without ending this test, so the raw text is logged here to
        // show what was parsed. The state stays failed, so the payload below is then logged as
        // well.
        if (QTest::currentTestFailed())
            qInfo("record: %s", line.c_str());
    }

    std::string payload;
    // 4000000000 lies above 2147483647, the largest signed 32-bit number, so a sequence narrowed
    // to int on the way would not come back equal.
    formatter.appendPayload(payload, reading, 4000000000ull);
    // A payload is a single message without the line end that a record has, and line breaks inside
    // its texts must be escaped.
    QVERIFY(payload.find('\n') == std::string::npos);
    ParsedRecord parsed;
    QString error;
    QVERIFY2(recordformat::parseJsonRecord(QByteArray::fromStdString(payload), &parsed, &error),
             qPrintable(error + QLatin1String(": ") + QString::fromStdString(payload)));
    QCOMPARE(int(parsed.kind), int(ParsedRecord::Kind::Reading));
    QVERIFY(parsed.hasSequence);
    QCOMPARE(parsed.sequence, quint64(4000000000ull));
    QCOMPARE(parsed.meter, meter);
    compareReadings(parsed.reading, reading);
    if (QTest::currentTestFailed())
        qInfo("payload: %s", payload.c_str());
}

void TestRecordParse::gapAndDropRoundTrip_data()
{
    QTest::addColumn<TimeFormat>("timeFormat");
    QTest::addColumn<bool>("utc");
    QTest::addRow("iso, local") << TimeFormat::Iso << false;
    QTest::addRow("iso, UTC") << TimeFormat::Iso << true;
    QTest::addRow("epoch") << TimeFormat::Epoch << false;
    QTest::addRow("epoch-ms") << TimeFormat::EpochMs << false;
    QTest::addRow("epoch-ns") << TimeFormat::EpochNs << false;
}

void TestRecordParse::gapAndDropRoundTrip()
{
    QFETCH(TimeFormat, timeFormat);
    QFETCH(bool, utc);
    // Kathmandu is at +05:45, so the local ISO row needs the minutes of the offset both written
    // and read.
    ZoneScope scope("Asia/Kathmandu");
    recordformat::RecordFormatter formatter(Format::JsonLines, utc);
    formatter.setTimeFormat(timeFormat);

    std::string gap;
    // Written as a record, a gap has no sequence. The payload forms further down take one as their
    // last argument.
    formatter.appendGap(gap, Dec20_104951_716Z);
    ParsedRecord parsed;
    QString error;
    QVERIFY2(recordformat::parseJsonRecord(QByteArray::fromStdString(gap), &parsed, &error), qPrintable(error));
    QCOMPARE(int(parsed.kind), int(ParsedRecord::Kind::Gap));
    QCOMPARE(parsed.wallMs, Dec20_104951_716Z);
    QVERIFY(!parsed.hasSequence);

    formatter.setMeter(QStringLiteral("dmm"));
    std::string gapPayload;
    formatter.appendGapPayload(gapPayload, Dec20_104951_716Z + 1, 12);
    // Start from a fresh result so that nothing left from the previous parse can satisfy a check.
    // The times also move on by 1 ms and the sequence from 12 to 13, so that each step expects its
    // own values.
    parsed = ParsedRecord();
    QVERIFY2(recordformat::parseJsonRecord(QByteArray::fromStdString(gapPayload), &parsed, &error), qPrintable(error));
    QCOMPARE(int(parsed.kind), int(ParsedRecord::Kind::Gap));
    QCOMPARE(parsed.wallMs, Dec20_104951_716Z + 1);
    QCOMPARE(parsed.sequence, quint64(12));
    QCOMPARE(parsed.meter, QStringLiteral("dmm"));

    std::string drop;
    formatter.appendDroppedPayload(drop, Dec20_104951_716Z + 2, 345, 13);
    parsed = ParsedRecord();
    QVERIFY2(recordformat::parseJsonRecord(QByteArray::fromStdString(drop), &parsed, &error), qPrintable(error));
    QCOMPARE(int(parsed.kind), int(ParsedRecord::Kind::Dropped));
    QCOMPARE(parsed.wallMs, Dec20_104951_716Z + 2);
    // 345 is the number of lost records and 13 the marker's own sequence; different numbers reveal
    // a swap of the two arguments.
    QCOMPARE(parsed.dropped, quint64(345));
    QVERIFY(parsed.hasSequence);
    QCOMPARE(parsed.sequence, quint64(13));
    QCOMPARE(parsed.meter, QStringLiteral("dmm"));
}

void TestRecordParse::payloadText_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<TimeFormat>("timeFormat");
    QTest::addColumn<QString>("meter");
    QTest::addColumn<QByteArray>("payload");

    // Shared by the three reading rows, in the exact order of the keys. value is 4700 in the base
    // unit, while display keeps its two leading spaces and goes with "kOhm".
    const QByteArray fields(
        "\"id\":0,\"value\":4700,\"unit\":\"Ohm\",\"mode\":\"OH\",\"bar\":true,\"display\":\"  4.700\","
        "\"display_unit\":\"kOhm\",\"flags\":\"\"");
    // The first value is a plain string literal; QTestData turns it into a QString, which matches
    // the "kind" column.
    QTest::newRow("reading: the record's fields, meter, seq")
        << "reading" << TimeFormat::Iso << QStringLiteral("bench \"A\"")
        << QByteArray("{\"time\":\"2026-12-20T10:49:51.716Z\"," + fields + ",\"meter\":\"bench \\\"A\\\"\",\"seq\":7}");
    // An empty meter leaves the key out altogether instead of writing an empty text. Epoch times
    // are JSON numbers, ISO times are strings.
    QTest::newRow("reading without a meter, epoch seconds unquoted")
        << "reading" << TimeFormat::Epoch << QString()
        << QByteArray("{\"time\":1797763791.716," + fields + ",\"seq\":7}");
    QTest::newRow("epoch-ns") << "reading" << TimeFormat::EpochNs << QStringLiteral("m")
                              << QByteArray("{\"time\":1797763791716000000," + fields + ",\"meter\":\"m\",\"seq\":7}");
    // A gap keeps the keys of a reading, with value null and the flag word "gap". The drop marker
    // below has a shorter shape of its own, recognised by "dropped".
    QTest::newRow("gap") << "gap" << TimeFormat::EpochMs << QStringLiteral("m")
                         << QByteArray("{\"time\":1797763791716,\"id\":0,\"value\":null,\"unit\":\"\",\"mode\":\"\","
                                       "\"bar\":false,\"display\":\"\",\"display_unit\":\"\",\"flags\":\"gap\","
                                       "\"meter\":\"m\",\"seq\":7}");
    QTest::newRow("drop marker") << "dropped" << TimeFormat::Iso << QStringLiteral("m")
                                 << QByteArray("{\"time\":\"2026-12-20T10:49:51.716Z\",\"dropped\":99,\"meter\":\"m\","
                                               "\"seq\":7}");
}

void TestRecordParse::payloadText()
{
    QFETCH(QString, kind);
    QFETCH(TimeFormat, timeFormat);
    QFETCH(QString, meter);
    QFETCH(QByteArray, payload);

    // A CSV writer: the payload is JSON whatever the records are.
    recordformat::RecordFormatter formatter(Format::Csv, true);
    formatter.setTimeFormat(timeFormat);
    formatter.setMeter(meter);
    // The append functions must add to the string and leave what it holds, so the prefix has to be
    // there afterwards.
    std::string out = "before|";
    if (kind == QLatin1String("reading"))
        formatter.appendPayload(out, kiloohms(), 7);
    else if (kind == QLatin1String("gap"))
        formatter.appendGapPayload(out, Dec20_104951_716Z, 7);
    else
        formatter.appendDroppedPayload(out, Dec20_104951_716Z, 99, 7);
    QCOMPARE(QByteArray::fromStdString(out), "before|" + payload);
}

void TestRecordParse::epochNumbers_data()
{
    QTest::addColumn<QByteArray>("time");
    QTest::addColumn<qint64>("wallMs");
    // A number carries no unit, so its size decides: below 1e11 it is seconds, from there to below
    // 1e14 milliseconds, and from 1e14 on nanoseconds. The rows sit on both sides of each limit:
    // 99999999999 is read as seconds, and 100000000000, one more, as milliseconds.
    QTest::newRow("seconds with decimals") << QByteArray("1797763791.716") << Dec20_104951_716Z;
    QTest::newRow("whole seconds") << QByteArray("1797763791") << qint64(1797763791000);
    QTest::newRow("seconds, 1970") << QByteArray("86400") << qint64(86400000);
    QTest::newRow("seconds, largest below the ms range") << QByteArray("99999999999") << qint64(99999999999000);
    QTest::newRow("milliseconds from the ms range on") << QByteArray("100000000000") << qint64(100000000000);
    QTest::newRow("milliseconds") << QByteArray("1797763791716") << Dec20_104951_716Z;
    QTest::newRow("milliseconds, largest") << QByteArray("99999999999999") << qint64(99999999999999);
    // 1e14 ns are 100000 s, hence 100000000 ms, early on 2 January 1970.
    QTest::newRow("nanoseconds from the ns range on") << QByteArray("100000000000000") << qint64(100000000);
    // Above 2^53 a double no longer holds each whole number; near 1.8e18 its steps are 256. The
    // result must still be the exact millisecond.
    QTest::newRow("nanoseconds") << QByteArray("1797763791716000000") << Dec20_104951_716Z;
    QTest::newRow("negative seconds") << QByteArray("-0.001") << qint64(-1);
    QTest::newRow("ISO with offset") << QByteArray("\"2026-12-20T11:49:51.716+01:00\"") << Dec20_104951_716Z;
    QTest::newRow("ISO, negative offset") << QByteArray("\"2026-12-20T07:19:51.716-03:30\"") << Dec20_104951_716Z;
}

void TestRecordParse::epochNumbers()
{
    QFETCH(QByteArray, time);
    QFETCH(qint64, wallMs);
    // Keys such as id, mode, display and bar are left out on purpose of the row's time: a record
    // without them is still accepted, and so is an empty flags text.
    const QByteArray json = "{\"time\":" + time + ",\"value\":1,\"unit\":\"V\",\"flags\":\"\"}";
    ParsedRecord parsed;
    QString error;
    QVERIFY2(recordformat::parseJsonRecord(json, &parsed, &error), qPrintable(error));
    QCOMPARE(parsed.wallMs, wallMs);
    // The time is held twice, in the parsed record and in its reading, and the two must agree.
    QCOMPARE(parsed.reading.wallMs, wallMs);
}

void TestRecordParse::refused_data()
{
    QTest::addColumn<QByteArray>("json");
    // A part of the expected error text, not the whole of it. An empty gist accepts any wording.
    QTest::addColumn<QString>("gist");

    const QByteArray t("\"time\":\"2026-12-20T10:49:51.716Z\"");
    QTest::newRow("not JSON") << QByteArray("2026-12-20T10:49:51.716Z\t0\t4700") << "not JSON";
    QTest::newRow("cut short") << QByteArray("{" + t + ",\"value\":4") << "not JSON";
    // Valid JSON, but an array: the header line of a JSON Lines file must not pass for a record.
    QTest::newRow("the JSON Lines header, an array")
        << QByteArray("[\"time\",\"id\",\"value\"]") << "not a JSON object";
    QTest::newRow("no time") << QByteArray("{\"value\":1,\"unit\":\"V\"}") << "no time";
    QTest::newRow("time null") << QByteArray("{\"time\":null,\"value\":1}") << "no time";
    // Without "Z" or an offset the instant would depend on the reader's zone, so such a time is
    // refused rather than taken as local.
    QTest::newRow("time without offset") << QByteArray("{\"time\":\"2026-12-20T10:49:51.716\",\"value\":1}")
                                         << "bad time";
    QTest::newRow("time no date") << QByteArray("{\"time\":\"yesterday Z\",\"value\":1}") << "bad time";
    QTest::newRow("time a bad date") << QByteArray("{\"time\":\"2026-13-40T10:49:51.716Z\",\"value\":1}") << "bad time";
    QTest::newRow("time a boolean") << QByteArray("{\"time\":true,\"value\":1}") << "bad time";
    QTest::newRow("time beyond nanoseconds") << QByteArray("{\"time\":1e300,\"value\":1}") << "bad time";
    // This date is about 2.5e14 ms, beyond the 99999999999999 ms up to which a number counts as
    // milliseconds. As a plain number of milliseconds it would be read back as nanoseconds.
    QTest::newRow("ISO time beyond the year 5138")
        << QByteArray("{\"time\":\"9999-12-31T00:00:00.000Z\",\"value\":1}") << "bad time";
    QTest::newRow("value a string") << QByteArray("{" + t + ",\"value\":\"4700\",\"unit\":\"Ohm\"}")
                                    << "\"value\" is not a number";
    QTest::newRow("value NaN, not JSON") << QByteArray("{" + t + ",\"value\":NaN,\"unit\":\"Ohm\"}") << "not JSON";
    QTest::newRow("value \"nan\"") << QByteArray("{" + t + ",\"value\":\"nan\",\"unit\":\"Ohm\"}")
                                   << "\"value\" is not a number";
    QTest::newRow("value beyond a double") << QByteArray("{" + t + ",\"value\":1e999,\"unit\":\"Ohm\"}") << "";
    // null is a legal value only when a flag explains it, as in a gap; with empty flags there is
    // nothing to make a reading of.
    QTest::newRow("no value, no overload")
        << QByteArray("{" + t + ",\"value\":null,\"unit\":\"Ohm\",\"flags\":\"\"}") << "no value";
    QTest::newRow("unknown flag word") << QByteArray("{" + t + ",\"value\":1,\"unit\":\"V\",\"flags\":\"hold,frozen\"}")
                                       << "unknown flag \"frozen\"";
    // "hold," splits into "hold" and an empty word, and the empty word is refused. A wholly empty
    // flags text is fine and means no flags.
    QTest::newRow("empty flag word") << QByteArray("{" + t + ",\"value\":1,\"unit\":\"V\",\"flags\":\"hold,\"}")
                                     << "unknown flag \"\"";
    // Both words decide the kind of the reading, so they exclude each other.
    QTest::newRow("overload and logic") << QByteArray("{" + t + ",\"unit\":\"V\",\"flags\":\"overload,logic\"}")
                                        << "more than one";
    QTest::newRow("unknown unit") << QByteArray("{" + t + ",\"value\":1,\"unit\":\"hFE\"}") << "unknown unit \"hFE\"";
    QTest::newRow("unit a number") << QByteArray("{" + t + ",\"value\":1,\"unit\":3}") << "\"unit\" is not a text";
    QTest::newRow("bar a number") << QByteArray("{" + t + ",\"value\":1,\"unit\":\"V\",\"bar\":1}") << "\"bar\"";
    QTest::newRow("negative id") << QByteArray("{" + t + ",\"id\":-1,\"value\":1,\"unit\":\"V\"}") << "\"id\"";
    QTest::newRow("fractional seq") << QByteArray("{" + t + ",\"value\":1,\"unit\":\"V\",\"seq\":1.5}") << "\"seq\"";
    QTest::newRow("dropped a text") << QByteArray("{" + t + ",\"dropped\":\"3\"}") << "\"dropped\"";
}

void TestRecordParse::refused()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, gist);
    ParsedRecord parsed;
    QString error;
    QVERIFY(!recordformat::parseJsonRecord(json, &parsed, &error));
    QVERIFY2(error.contains(gist), qPrintable(error));
    // The check above passes for an empty gist even with no error text, so this one makes sure
    // that a reason was given.
    QVERIFY(!error.isEmpty());
}

// Needs no display: the guiless main creates a QCoreApplication. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestRecordParse)
#include "tst_recordparse.moc"
