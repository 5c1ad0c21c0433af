// SPDX-License-Identifier: GPL-3.0-or-later
// ohmix-log's record formats on their own: one reading in TSV, CSV and JSON Lines, and the
// time stamps in UTC and in local zones with their offsets.

#include "core/records/recordformat.h"
#include "tests/support/readings.h"
#include "tests/support/timezone.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <ctime>

using recordformat::Format;
using recordformat::TimeFormat;

// Feeds hand-made readings to the record formatter and compares the bytes it appends with lines
// written out in full. Most checks are pairs: a _data slot fills a table, and the slot of the same
// name runs once per row. Two checks go further, reading random or awkward texts back through a
// small CSV parser or Qt's JSON reader, and one drives a sink through a reading source to see
// which events become records. Format and TimeFormat are declared as meta types because they serve
// as table columns. Tests that depend on the zone hold a ZoneScope while they format.
Q_DECLARE_METATYPE(Format)
Q_DECLARE_METATYPE(TimeFormat)

namespace {
// Uses a new formatter for each call, so nothing a formatter remembers from one record to the next
// can reach another row. Tests about that memory, such as influxTimesStayDistinct(), keep their
// own formatter instead.
std::string format(Format f, const Reading &r)
{
    // The second argument asks for UTC stamps, so the expected lines are the same in whatever zone
    // the tests run.
    recordformat::RecordFormatter formatter(f, true);
    std::string line;
    formatter.append(line, r);
    return line;
}

} // namespace

// Qt Test finds the tests through the private slots and runs them in the order declared here. A
// slot ending in _data is no test of its own: it is called first to fill the table for its
// namesake, so the two names must stay in step.
class TestRecordFormat : public QObject
{
    Q_OBJECT
private slots:
    void record_data();
    void record();
    void flagWords_data();
    void flagWords();
    void csvParsesBackToTheTexts();
    void jsonIsValid_data();
    void jsonIsValid();
    void gapRecord_data();
    void gapRecord();
    void sinkWritesReadingsAndBridgedOutages_data();
    void sinkWritesReadingsAndBridgedOutages();
    void header_data();
    void header();
    void timeStamp_data();
    void timeStamp();
    void offsetFollowsTheZoneRulesBetweenRecords();
    void timeFormats_data();
    void timeFormats();
    void influx_data();
    void influx();
    void influxTimesStayDistinct();
    void formatNames();
};

// Most rows copy the kiloohm reading and change a few fields, so the columns left alone show that
// a change in one field does not spill into another. A line has nine columns, hence eight
// separators, even when columns are empty.
void TestRecordFormat::record_data()
{
    QTest::addColumn<Reading>("reading");
    QTest::addColumn<Format>("format");
    QTest::addColumn<QByteArray>("line");

    const Reading k = kiloohms();
    // The value is in the base unit (4700 Ohm) while the display keeps the meter's own text,
    // leading spaces included. With no flags the last column is empty, so a TAB stands right
    // before the line end.
    QTest::newRow("tsv: base unit beside the shown unit")
        << k << Format::Tsv << QByteArray("2026-12-20T10:49:51.716Z\t0\t4700\tOhm\tOH\t1\t  4.700\tkOhm\t\n");
    QTest::newRow("csv: the same columns") << k << Format::Csv
                                          << QByteArray("2026-12-20T10:49:51.716Z,0,4700,Ohm,OH,1,  4.700,kOhm,\n");
    // The bar is the boolean true here but 1 in TSV and CSV. Texts without content stay as empty
    // strings, so each object has the same keys.
    QTest::newRow("jsonl: numbers, booleans and strings")
        << k << Format::JsonLines
        << QByteArray("{\"time\":\"2026-12-20T10:49:51.716Z\",\"id\":0,\"value\":4700,\"unit\":\"Ohm\",\"mode\":\"OH\","
                      "\"bar\":true,\"display\":\"  4.700\",\"display_unit\":\"kOhm\",\"flags\":\"\"}\n");

    // 1e-7 comes out as 1e-07, with two digits in the exponent. The row also sets the id to 1 and
    // turns the bar off, so that neither column can be a constant.
    Reading nano = k;
    nano.value = 1e-7;
    nano.unit = BaseUnit::Farad;
    nano.mode = QStringLiteral("CA");
    nano.display = QStringLiteral("  100.0");
    nano.displayUnit = QStringLiteral("nF");
    nano.showBar = false;
    nano.id = 1;
    QTest::newRow("tsv: shortest form of a small value, second id, no bar")
        << nano << Format::Tsv << QByteArray("2026-12-20T10:49:51.716Z\t1\t1e-07\tF\tCA\t0\t  100.0\tnF\t\n");

    // 0.1 + 0.2 is not the double nearest to 0.3: it needs 17 significant digits, and a shorter
    // 0.3 would read back as another number. The display still says 4.700, which shows that the
    // value column is taken from the number and not from the text.
    Reading sum = k;
    sum.value = 0.1 + 0.2;
    QTest::newRow("tsv: every digit a double needs to read back")
        << sum << Format::Tsv << QByteArray("2026-12-20T10:49:51.716Z\t0\t0.30000000000000004\tOhm\tOH\t1\t  4.700\tkOhm\t\n");

    // The kind decides that there is no value, not the number: the field holds 0.0, and writing it
    // would turn an overload into a measurement of zero. Unit and mode are still written, since
    // they are known.
    Reading over = k;
    over.kind = Reading::Kind::Overload;
    over.value = 0.0;
    over.display = QStringLiteral("  0L");
    over.displayUnit = QStringLiteral("MOhm");
    QTest::newRow("tsv: overload has no value")
        << over << Format::Tsv << QByteArray("2026-12-20T10:49:51.716Z\t0\t\tOhm\tOH\t1\t  0L\tMOhm\toverload\n");
    QTest::newRow("jsonl: overload value is null")
        << over << Format::JsonLines
        << QByteArray("{\"time\":\"2026-12-20T10:49:51.716Z\",\"id\":0,\"value\":null,\"unit\":\"Ohm\",\"mode\":\"OH\","
                      "\"bar\":true,\"display\":\"  0L\",\"display_unit\":\"MOhm\",\"flags\":\"overload\"}\n");

    // Starts from a default Reading, so mode and display unit are empty. The flags column says
    // only "logic"; which level it was can be read from the display text alone.
    Reading logic;
    logic.kind = Reading::Kind::LogicHigh;
    logic.unit = BaseUnit::None;
    logic.display = QStringLiteral("H 1");
    logic.showBar = false;
    logic.wallMs = Dec20_104951_716Z;
    QTest::newRow("csv: logic level, no unit") << logic << Format::Csv
                                               << QByteArray("2026-12-20T10:49:51.716Z,0,,,,0,H 1,,logic\n");

    // JSON has no literal for NaN, so null must stand in for it or the line could not be parsed.
    // Unlike the overload above, the flags stay empty, because the kind is still a number.
    Reading nan = k;
    nan.value = std::nan("");
    QTest::newRow("jsonl: a number that is none is null")
        << nan << Format::JsonLines
        << QByteArray("{\"time\":\"2026-12-20T10:49:51.716Z\",\"id\":0,\"value\":null,\"unit\":\"Ohm\",\"mode\":\"OH\","
                      "\"bar\":true,\"display\":\"  4.700\",\"display_unit\":\"kOhm\",\"flags\":\"\"}\n");

    Reading text = k;
    text.display = QStringLiteral(" 1\"2,3") + QChar(0x01);
    QTest::newRow("csv: quote, comma and control byte in the display")
        << text << Format::Csv << QByteArray("2026-12-20T10:49:51.716Z,0,4700,Ohm,OH,1,\" 1\"\"2,3\\x01\",kOhm,\n");
    QTest::newRow("jsonl: quote, comma and control byte in the display")
        << text << Format::JsonLines
        << QByteArray("{\"time\":\"2026-12-20T10:49:51.716Z\",\"id\":0,\"value\":4700,\"unit\":\"Ohm\",\"mode\":\"OH\","
                      "\"bar\":true,\"display\":\" 1\\\"2,3\\u0001\",\"display_unit\":\"kOhm\",\"flags\":\"\"}\n");

    // A raw TAB or line end would split a TSV record, so they are written as a backslash and a
    // letter. The backslash itself is doubled, otherwise a text holding a backslash and a t would
    // look the same as an escaped TAB. The micro sign is no control and stays as its two UTF-8
    // bytes.
    Reading broken = k;
    broken.mode = QStringLiteral("O\tH");
    broken.display = QStringLiteral("4\r.7\n0\\0");
    broken.displayUnit = QStringLiteral("k") + QChar(0x7F) + QChar(0x85) + QStringLiteral("Ohm\u00b5");
    QTest::newRow("tsv: TAB, CR, LF, backslash, DEL and C1 made visible")
        << broken << Format::Tsv
        << QByteArray("2026-12-20T10:49:51.716Z\t0\t4700\tOhm\tO\\tH\t1\t4\\r.7\\n0\\\\0\tk\\x7F\\x85Ohm\xc2\xb5\t\n");
    // Escaping comes before the decision to quote: once CR and LF are visible escapes, the field
    // holds no comma, quote or line end any more and goes out bare.
    QTest::newRow("csv: escaped, so no quoting needed")
        << broken << Format::Csv
        << QByteArray("2026-12-20T10:49:51.716Z,0,4700,Ohm,O\\tH,1,4\\r.7\\n0\\\\0,k\\x7F\\x85Ohm\xc2\xb5,\n");
    // JSON demands escapes only for quotes, backslashes and characters below 0x20, so DEL and
    // U+0085 pass through here as plain UTF-8, where TSV and CSV write \x7F and \x85.
    QTest::newRow("jsonl: TAB, CR, LF and backslash escaped per JSON")
        << broken << Format::JsonLines
        << QByteArray("{\"time\":\"2026-12-20T10:49:51.716Z\",\"id\":0,\"value\":4700,\"unit\":\"Ohm\",\"mode\":\"O\\tH\","
                      "\"bar\":true,\"display\":\"4\\r.7\\n0\\\\0\",\"display_unit\":\"k\x7f\xc2\x85Ohm\xc2\xb5\","
                      "\"flags\":\"\"}\n");

    // The unit column uses Ohmix's own name degC, while the display unit keeps the meter's text C.
    Reading celsius = k;
    celsius.value = -12.5;
    celsius.unit = BaseUnit::DegreeCelsius;
    celsius.mode = QStringLiteral("TE");
    celsius.display = QStringLiteral("-12.5");
    celsius.displayUnit = QStringLiteral("C");
    QTest::newRow("tsv: degrees Celsius as degC") << celsius << Format::Tsv
                                                  << QByteArray("2026-12-20T10:49:51.716Z\t0\t-12.5\tdegC\tTE\t1\t-12.5\tC\t\n");

    Reading comma = k;
    comma.display = QStringLiteral("  4,700");
    QTest::newRow("csv: a comma alone asks for quotes")
        << comma << Format::Csv << QByteArray("2026-12-20T10:49:51.716Z,0,4700,Ohm,OH,1,\"  4,700\",kOhm,\n");

    // A unit the meter shows but Ohmix does not know: no base unit, the number as shown.
    Reading gain;
    // Built from a default Reading, so the expected line also depends on the defaults: id 0, kind
    // Number and the bar shown, which gives the 1 in the sixth column. The text hFE appears only
    // as display unit; the unit column does not borrow it. The Influx unit tag does, see
    // influx_data().
    gain.value = 123.0;
    gain.display = QStringLiteral("  123");
    gain.displayUnit = QStringLiteral("hFE");
    gain.wallMs = Dec20_104951_716Z;
    QTest::newRow("tsv: unknown unit text, empty unit column")
        << gain << Format::Tsv << QByteArray("2026-12-20T10:49:51.716Z\t0\t123\t\t\t1\t  123\thFE\t\n");
    Reading level = gain;
    level.value = -12.3;
    level.mode = QStringLiteral("AC");
    level.display = QStringLiteral("-12.3");
    level.displayUnit = QStringLiteral("dB");
    QTest::newRow("jsonl: unknown unit text, empty unit")
        << level << Format::JsonLines
        << QByteArray("{\"time\":\"2026-12-20T10:49:51.716Z\",\"id\":0,\"value\":-12.3,\"unit\":\"\",\"mode\":\"AC\","
                      "\"bar\":true,\"display\":\"-12.3\",\"display_unit\":\"dB\",\"flags\":\"\"}\n");
}

void TestRecordFormat::record()
{
    QFETCH(Reading, reading);
    QFETCH(Format, format);
    QFETCH(QByteArray, line);
    // The local variable format hides the helper of that name, so the call needs the leading
    // colons to reach the function.
    QCOMPARE(QByteArray::fromStdString(::format(format, reading)), line);
}

// One row per flag word, then combinations. Kind and flags travel as plain integers, which the
// meta type system knows already, and flagWords() casts them back. The expected text has a column
// per format because CSV alone has to quote a list of several words.
void TestRecordFormat::flagWords_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QByteArray>("tsv");
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QByteArray>("json");
    const auto k = [](Reading::Kind kind) { return int(kind); };
    QTest::newRow("hold") << k(Reading::Kind::Number) << int(Reading::Hold) << QByteArray("hold") << QByteArray("hold")
                          << QByteArray("hold");
    QTest::newRow("rel") << k(Reading::Kind::Number) << int(Reading::Relative) << QByteArray("rel") << QByteArray("rel")
                         << QByteArray("rel");
    QTest::newRow("min") << k(Reading::Kind::Number) << int(Reading::Minimum) << QByteArray("min") << QByteArray("min")
                         << QByteArray("min");
    QTest::newRow("max") << k(Reading::Kind::Number) << int(Reading::Maximum) << QByteArray("max") << QByteArray("max")
                         << QByteArray("max");
    QTest::newRow("lowbat") << k(Reading::Kind::Number) << int(Reading::LowBattery) << QByteArray("lowbat")
                            << QByteArray("lowbat") << QByteArray("lowbat");
    QTest::newRow("acdc") << k(Reading::Kind::Number) << int(Reading::AcPlusDc) << QByteArray("acdc")
                          << QByteArray("acdc") << QByteArray("acdc");
    QTest::newRow("auto") << k(Reading::Kind::Number) << int(Reading::AutoRange) << QByteArray("auto")
                          << QByteArray("auto") << QByteArray("auto");
    // The words are joined by commas, which is also the CSV separator; without quotes this record
    // would have ten fields instead of nine.
    QTest::newRow("two words: CSV quotes the comma")
        << k(Reading::Kind::Number) << int(Reading::Hold | Reading::AutoRange) << QByteArray("hold,auto")
        << QByteArray("\"hold,auto\"") << QByteArray("hold,auto");
    // The flags are combined here in the reverse of the expected order. A bit set has no order, so
    // the sequence of words comes from the formatter, and changing it there changes the output for
    // every reader of these records.
    QTest::newRow("the kind first, then every flag in its order")
        << k(Reading::Kind::Overload)
        << int(Reading::AutoRange | Reading::AcPlusDc | Reading::LowBattery | Reading::Maximum | Reading::Minimum
               | Reading::Relative | Reading::Hold)
        << QByteArray("overload,hold,rel,min,max,lowbat,acdc,auto")
        << QByteArray("\"overload,hold,rel,min,max,lowbat,acdc,auto\"")
        << QByteArray("overload,hold,rel,min,max,lowbat,acdc,auto");
    QTest::newRow("logic level on hold") << k(Reading::Kind::LogicLow) << int(Reading::Hold) << QByteArray("logic,hold")
                                         << QByteArray("\"logic,hold\"") << QByteArray("logic,hold");
    // 0x8000 has no word: it must leave neither an empty entry nor a stray comma behind.
    QTest::newRow("bits without a word are left out")
        << k(Reading::Kind::Number) << int(Reading::Relative | 0x8000) << QByteArray("rel") << QByteArray("rel")
        << QByteArray("rel");
}

// The flags column lists the reading's kind and flags as words; as the last column of the
// line it is everything after the last separator (in CSV after the last unquoted comma).
void TestRecordFormat::flagWords()
{
    QFETCH(int, kind);
    QFETCH(int, flags);
    Reading r = kiloohms();
    r.kind = Reading::Kind(kind);
    r.flags = Reading::Flags(flags);
    const QByteArray tsv = QByteArray::fromStdString(format(Format::Tsv, r));
    // Flag words contain no TAB, so the last one marks the start of the column; chopped(1) takes
    // off the line end. For example, "kOhm", TAB, "rel", line end gives "rel". QTEST compares with
    // the named column of the current row.
    QTEST(tsv.mid(tsv.lastIndexOf('\t') + 1).chopped(1), "tsv");
    const QByteArray csv = QByteArray::fromStdString(format(Format::Csv, r));
    QVERIFY(csv.startsWith("2026-12-20T10:49:51.716Z,0,"));
    // The display unit must stand there unquoted, also when the flags are quoted. The next step
    // relies on this text being found, since it cuts the line at that place.
    QVERIFY(csv.contains(",  4.700,kOhm,"));
    // Searching for the last comma would cut "hold,auto" in two, so the cut is made after the
    // display unit: 6 is the length of ",kOhm,". The quotes stay on, as the csv column expects
    // them.
    QTEST(csv.mid(csv.indexOf(",kOhm,") + 6).chopped(1), "csv");
    QJsonParseError error{};
    const QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(format(Format::JsonLines, r)), &error).object();
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
    QTEST(json.value(QStringLiteral("flags")).toString().toUtf8(), "json");
}

namespace {
// The fields of one CSV record as RFC 4180 reads them: separated by commas, a field in
// double quotes may hold commas, CR and LF, and a doubled quote stands for one. False when
// the line is not such a record (a stray quote, text after a closing quote, no line end).
bool parseCsvRecord(const QByteArray &line, QList<QByteArray> *fields)
{
    // The list is emptied first, so a caller may reuse it. After a false result it holds just the
    // fields read before the error.
    fields->clear();
    if (!line.endsWith('\n'))
        return false;
    // Only the final line end is taken off. One inside a quoted field is accepted further down, as
    // the CSV rules allow, so a caller who wants one record per line has to check that separately.
    const QByteArray body = line.chopped(1);
    QByteArray field;
    int i = 0;
    // Each pass reads one field and then either ends or steps over a comma. A comma at the very
    // end therefore leads to one more pass with nothing left to read, which adds the empty last
    // field: "a," gives "a" and "". The empty flags column of most records depends on this.
    for (;;) {
        field.clear();
        // A quote opens a quoted field only as its first character; the unquoted branch below
        // refuses one anywhere else.
        if (i < body.size() && body.at(i) == '"') {
            ++i;
            for (;;) {
                if (i >= body.size())
                    return false; // never closed
                if (body.at(i) == '"') {
                    // Two quotes in a row stand for one and the field goes on; a single one closes
                    // it. So "1""2" in quotes reads as 1"2. The pair has to be tested before the
                    // closing case, or the field would end at its first inner quote.
                    if (i + 1 < body.size() && body.at(i + 1) == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += body.at(i++);
            }
            if (i < body.size() && body.at(i) != ',')
                return false; // text after the closing quote
        } else {
            while (i < body.size() && body.at(i) != ',') {
                if (body.at(i) == '"' || body.at(i) == '\r' || body.at(i) == '\n')
                    return false; // allowed only in a quoted field
                field += body.at(i++);
            }
        }
        fields->append(field);
        if (i >= body.size())
            return true;
        ++i; // the comma
    }
}

// Undoes the visible escapes of TSV and CSV texts: \t \n \r \\ and \xHH (a C0 or C1 control,
// or DEL). Empty on an escape that the formats never write.
QString unescapeVisible(const QByteArray &field, bool *ok)
{
    *ok = true;
    // Bytes are collected and decoded once at the end. A character beyond ASCII passes through the
    // loop one byte at a time, and decoding those bytes singly would destroy it.
    QByteArray utf8;
    for (int i = 0; i < field.size(); ++i) {
        if (field.at(i) != '\\') {
            utf8 += field.at(i);
            continue;
        }
        // A backslash at the very end has no letter after it; the NUL taken instead matches no
        // case and ends in the failure branch.
        const char next = i + 1 < field.size() ? field.at(i + 1) : '\0';
        i += 1;
        switch (next) {
        case 't':
            utf8 += '\t';
            break;
        case 'n':
            utf8 += '\n';
            break;
        case 'r':
            utf8 += '\r';
            break;
        case '\\':
            utf8 += '\\';
            break;
        case 'x': {
            bool hex = false;
            // Reads the two digits after the x. The size is checked as well because mid() returns
            // fewer characters near the end of the field, and a single digit would still convert.
            const uint code = field.mid(i + 1, 2).toUInt(&hex, 16);
            if (!hex || field.mid(i + 1, 2).size() != 2) {
                *ok = false;
                return QString();
            }
            // The code is a character, not a byte: \x85 means U+0085, which is the two bytes C2 85
            // in UTF-8. A lone 0x85 would be invalid and decode to a replacement character.
            utf8 += QString(QChar(char16_t(code))).toUtf8();
            // Skips the two digits; the loop's own step then moves on. With \x85O, i stands on the
            // x at 1, goes to 3, and the next pass reads the O at 4.
            i += 2;
            break;
        }
        default:
            *ok = false;
            return QString();
        }
    }
    return QString::fromUtf8(utf8.constData(), int(utf8.size())); // the whole array, NUL bytes too
}

// A text of the characters that trouble CSV and the escapes: separators, quotes,
// backslashes, line ends, other C0 and C1 controls, DEL, and letters beyond ASCII up to
// characters outside the basic plane.
QString randomText(QRandomGenerator &random)
{
    // NUL and ESC are appended as characters of their own. The pool mixes what must be escaped
    // with letters that must come through untouched, such as the micro sign.
    static const QString pool = QStringLiteral(",\"\\\t\r\n \u007f\u0085\u009f\u00b5\u00e9\u2126\u4e2d") + QChar(0)
                                + QChar(0x1b);
    // This character takes two UTF-16 units and is always added as a whole string. Half of such a
    // pair cannot be written in UTF-8, so a text holding one could not come back unchanged, and
    // the comparison would fail for a reason that has nothing to do with CSV.
    static const QString astral = QString::fromUcs4(U"\U0001F50B");
    QString text;
    // From 0 to 8 picks, so empty texts occur too. The text can be longer than the number of
    // picks, as the character above counts as two units.
    const int length = int(random.bounded(9));
    for (int i = 0; i < length; ++i) {
        switch (random.bounded(4)) {
        case 0:
            // bounded(0x5F) gives 0 to 0x5E, hence the characters from the space to the tilde; DEL
            // is left to the pool.
            text += QChar(char16_t(0x20 + random.bounded(0x5F))); // printable ASCII
            break;
        case 1:
            text += QChar(char16_t(random.bounded(0x20))); // a C0 control
            break;
        case 2:
            text += astral;
            break;
        default:
            text += pool.at(int(random.bounded(pool.size())));
        }
    }
    return text;
}
} // namespace

// Whatever the meter's texts hold, a CSV reader gets back each of them as one field, and
// after the visible escapes are undone, the text itself; the line stays one line.
void TestRecordFormat::csvParsesBackToTheTexts()
{
    // The fixed seed gives the same texts on each run, so the round named in a failure message can
    // be reproduced.
    QRandomGenerator random(20261220);
    recordformat::RecordFormatter formatter(Format::Csv, true);
    for (int round = 0; round < 3000; ++round) {
        Reading r = kiloohms();
        r.mode = randomText(random);
        r.display = randomText(random);
        r.displayUnit = randomText(random);
        // A number from 0 to 127, which is any mixture of the seven lowest bits. The word count at
        // the end of the round holds only as long as each of these bits has a flag word, so a
        // change to the flag values in Reading touches this limit too.
        r.flags = Reading::Flags(random.bounded(1 << 7));
        std::string out;
        formatter.append(out, r);
        const QByteArray line = QByteArray::fromStdString(out);
        // Percent encoding keeps controls, line ends and NUL bytes readable in the failure
        // message.
        const QString what = QStringLiteral("record %1: %2").arg(round).arg(QString::fromUtf8(line.toPercentEncoding()));
        // The first line end must be the last byte. The parser alone would not notice a raw one in
        // a quoted field, but a program reading line by line would see two broken records.
        QVERIFY2(line.indexOf('\n') == line.size() - 1, qPrintable(what));
        QList<QByteArray> fields;
        QVERIFY2(parseCsvRecord(line, &fields), qPrintable(what));
        QCOMPARE(fields.size(), 9);
        const QString texts[] = {r.mode, r.display, r.displayUnit};
        // Positions of mode, display and display_unit in the header, counted from 0; they must
        // follow any change to the column order.
        const int columns[] = {4, 6, 7};
        for (int c = 0; c < 3; ++c) {
            bool ok = false;
            const QString back = unescapeVisible(fields.at(columns[c]), &ok);
            QVERIFY2(ok, qPrintable(what));
            QVERIFY2(back == texts[c], qPrintable(what));
        }
        QCOMPARE(fields.at(2), QByteArray("4700"));
        // Splitting an empty array yields one empty element, which would count as a word, so a
        // record without flags is handled apart. The parser has already removed the quotes around
        // the list.
        const QList<QByteArray> words = fields.at(8).isEmpty() ? QList<QByteArray>() : fields.at(8).split(',');
        // One word for each bit set: hold with auto gives "hold,auto", two words for two bits. The
        // reading is a plain number, so its kind adds no word of its own.
        QCOMPARE(words.size(), qPopulationCount(quint32(r.flags)));
    }
}

// What a JSON reader makes of a record whose texts hold every kind of awkward character.
void TestRecordFormat::jsonIsValid_data()
{
    QTest::addColumn<QString>("display");
    // The text ends in a backslash. Left unescaped, it would escape the closing quote of the JSON
    // string and swallow the rest of the line.
    QTest::newRow("quotes and backslashes") << QStringLiteral("\"\\\"\\");
    // The text begins with NUL, so it is put together character by character; made from a C string
    // it would end before it began.
    QTest::newRow("every C0 control") << [] {
        QString s;
        for (int c = 0; c < 0x20; ++c)
            s += QChar(c);
        return s;
    }();
    QTest::newRow("non-ASCII") << QStringLiteral("\u00b5\u2126 \u00e4");
}

void TestRecordFormat::jsonIsValid()
{
    QFETCH(QString, display);
    Reading r = kiloohms();
    r.display = display;
    const std::string line = format(Format::JsonLines, r);
    // Checks for content first, as back() on an empty string is undefined. Together with the count
    // below, it makes the line end at the close of the record the only one, which is what JSON
    // Lines needs.
    QVERIFY(!line.empty() && line.back() == '\n');
    QCOMPARE(std::count(line.begin(), line.end(), '\n'), 1);
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
    // The JSON reader undoes the escapes itself, so the display must come back exactly as the
    // meter gave it, without the extra step that the CSV test needs.
    QCOMPARE(doc.object().value(QStringLiteral("display")).toString(), display);
    QCOMPARE(doc.object().value(QStringLiteral("value")).toDouble(), 4700.0);
}

void TestRecordFormat::gapRecord_data()
{
    QTest::addColumn<Format>("format");
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("tsv") << Format::Tsv << QByteArray("2026-12-20T10:49:51.716Z\t0\t\t\t\t0\t\t\tgap\n");
    QTest::newRow("csv") << Format::Csv << QByteArray("2026-12-20T10:49:51.716Z,0,,,,0,,,gap\n");
    QTest::newRow("jsonl: value null, bar false")
        << Format::JsonLines
        << QByteArray("{\"time\":\"2026-12-20T10:49:51.716Z\",\"id\":0,\"value\":null,\"unit\":\"\",\"mode\":\"\","
                      "\"bar\":false,\"display\":\"\",\"display_unit\":\"\",\"flags\":\"gap\"}\n");
}

// The outage of a lost connection: its time, no value, no texts, the flag.
void TestRecordFormat::gapRecord()
{
    QFETCH(Format, format);
    QFETCH(QByteArray, line);
    recordformat::RecordFormatter formatter(format, true);
    std::string out;
    // A gap is described by its time alone; there is no reading behind it, so the id is 0 and the
    // bar is off in the expected lines.
    formatter.appendGap(out, Dec20_104951_716Z);
    QCOMPARE(QByteArray::fromStdString(out), line);
}

void TestRecordFormat::sinkWritesReadingsAndBridgedOutages_data()
{
    // What the sink hears, a word each: "reading", a gap ("silent", "reconnecting", "ended"),
    // or "stop" (the writer is stopped). What it writes: R for a reading's record, G for a
    // gap record; the owner hears the same.
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QString>("records");
    // Only the reconnecting gap leaves a record. After "stop", readings and gaps alike are
    // dropped, and the listener is not called for them either.
    QTest::newRow("readings") << QStringList{"reading", "reading"} << "RR";
    QTest::newRow("an outage being bridged is one gap between the readings")
        << QStringList{"reading", "reconnecting", "reading"} << "RGR";
    QTest::newRow("a silent meter is no gap in the records") << QStringList{"reading", "silent", "reading"} << "RR";
    QTest::newRow("an ended connection writes nothing") << QStringList{"reading", "ended"} << "R";
    QTest::newRow("stopped, it writes nothing more")
        << QStringList{"reading", "stop", "reading", "reconnecting"} << "R";
}

void TestRecordFormat::sinkWritesReadingsAndBridgedOutages()
{
    QFETCH(QStringList, events);
    QFETCH(QString, records);
    recordformat::RecordSink sink(Format::Tsv, true);
    // Five seconds after the readings' own time, so a gap stamped with the time of the last
    // reading instead of the sink's clock would show up in the comparison.
    constexpr qint64 gapAt = Dec20_104951_716Z + 5000;
    sink.setClock([] { return gapAt; });
    QString heard;
    sink.setListener([&](recordformat::RecordSink::Added added) {
        heard += added == recordformat::RecordSink::Added::Gap ? QLatin1Char('G') : QLatin1Char('R');
    });
    // Declared after the sink and thus destroyed before it, so the source does not outlive the
    // sink it was given.
    ReadingSource source;
    source.addSink(&sink);
    for (const QString &event : events) {
        if (event == QLatin1String("reading"))
            source.publish(kiloohms());
        else if (event == QLatin1String("silent"))
            source.publishGap(ReadingGap::Silent);
        else if (event == QLatin1String("reconnecting"))
            source.publishGap(ReadingGap::Reconnecting);
        else if (event == QLatin1String("ended"))
            source.publishGap(ReadingGap::Ended);
        else if (event == QLatin1String("stop"))
            sink.stop();
        else
            QFAIL(qPrintable(event));
    }
    QCOMPARE(heard, records);

    // The expected bytes come from a formatter with the same settings as the sink's. This test is
    // therefore about which records are written, in what order and with what time; the layout
    // itself is checked by record() and gapRecord().
    recordformat::RecordFormatter formatter(Format::Tsv, true);
    std::string expected;
    for (const QChar kind : records) {
        if (kind == QLatin1Char('G'))
            formatter.appendGap(expected, gapAt);
        else
            formatter.append(expected, kiloohms());
    }
    QCOMPARE(QByteArray::fromStdString(sink.buffer()), QByteArray::fromStdString(expected));
}

// The names stand in the order in which the records write their columns. For JSON Lines the header
// is an array, which keeps it a valid JSON line and still distinct from the records, which are
// objects. Influx has no header, see influx().
void TestRecordFormat::header_data()
{
    QTest::addColumn<Format>("format");
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("tsv") << Format::Tsv << QByteArray("time\tid\tvalue\tunit\tmode\tbar\tdisplay\tdisplay_unit\tflags\n");
    QTest::newRow("csv") << Format::Csv << QByteArray("time,id,value,unit,mode,bar,display,display_unit,flags\n");
    QTest::newRow("jsonl") << Format::JsonLines
                           << QByteArray("[\"time\",\"id\",\"value\",\"unit\",\"mode\",\"bar\",\"display\","
                                         "\"display_unit\",\"flags\"]\n");
}

void TestRecordFormat::header()
{
    QFETCH(Format, format);
    QFETCH(QByteArray, line);
    QCOMPARE(QByteArray::fromStdString(recordformat::RecordFormatter(format, true).header()), line);
}

void TestRecordFormat::timeStamp_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<bool>("utc");
    QTest::addColumn<qint64>("wallMs");
    QTest::addColumn<QByteArray>("stamp");

    QTest::newRow("UTC ignores the zone") << QByteArray("Europe/Berlin") << true << Dec20_104951_716Z
                                          << QByteArray("2026-12-20T10:49:51.716Z");
    // The instant is 12:00:00.007 UTC, so Berlin's clock shows 13:00. The milliseconds are padded
    // to three digits; without the zeros, 7 ms would read as seven tenths.
    QTest::newRow("Berlin in winter") << QByteArray("Europe/Berlin") << false << qint64(1768478400007)
                                      << QByteArray("2026-01-15T13:00:00.007+01:00");
    QTest::newRow("Berlin in summer") << QByteArray("Europe/Berlin") << false << qint64(1784116800250)
                                      << QByteArray("2026-07-15T14:00:00.250+02:00");
    // With a negative offset the sign covers hours and minutes together: 12:00 minus 3 h 30 min is
    // 08:30, written as -03:30.
    QTest::newRow("half an hour west of UTC") << QByteArray("America/St_Johns") << false << qint64(1768478400007)
                                              << QByteArray("2026-01-15T08:30:00.007-03:30");
    // In a POSIX zone rule the sign runs the other way: -5:45 lies east of Greenwich, so 10:49
    // becomes 16:34 and the stamp says +05:45.
    QTest::newRow("zone as a rule, no files") << QByteArray("XST-5:45") << false << Dec20_104951_716Z
                                              << QByteArray("2026-12-20T16:34:51.716+05:45");
    // Local time that happens to equal UTC is still written with a numeric offset; the Z is kept
    // for the UTC setting.
    QTest::newRow("UTC as the local zone") << QByteArray("UTC0") << false << Dec20_104951_716Z
                                           << QByteArray("2026-12-20T10:49:51.716+00:00");
    // -1 ms belongs to second -1 with 999 ms left over. Division that rounds towards zero would
    // give second 0 and a remainder of -1, which cannot be written as decimals.
    QTest::newRow("last millisecond before the epoch") << QByteArray("UTC0") << true << qint64(-1)
                                                       << QByteArray("1969-12-31T23:59:59.999Z");
}

void TestRecordFormat::timeStamp()
{
    QFETCH(QByteArray, zone);
    QFETCH(bool, utc);
    QFETCH(qint64, wallMs);
    QFETCH(QByteArray, stamp);
    // The zone is held by a named variable so that it lasts to the end of the slot; an unnamed
    // temporary would be gone before the formatter is used.
    const ZoneScope scope(zone);
    recordformat::TimeFormatter time(utc);
    std::string out;
    time.append(out, wallMs);
    QCOMPARE(QByteArray::fromStdString(out), stamp);
}

// Records within one second share its date and time; the next second, here the start of
// summer time, gets its own, with the new offset.
void TestRecordFormat::offsetFollowsTheZoneRulesBetweenRecords()
{
    const ZoneScope scope("Europe/Berlin");
    // One formatter writes all four stamps. With a new one for each, anything it keeps from the
    // previous second could not be caught going stale.
    recordformat::TimeFormatter time(false);
    QByteArrayList stamps;
    // The third time is 01:00:00 UTC, when Berlin's clock jumps from 02:00 to 03:00. Half a second
    // and 100 ms earlier the offset is still +01:00, so the hour and the offset must change
    // together.
    for (const qint64 ms : {qint64(1774745999500), qint64(1774745999900), qint64(1774746000000), qint64(1774746000001)}) {
        std::string out;
        time.append(out, ms);
        stamps << QByteArray::fromStdString(out);
    }
    QCOMPARE(stamps, (QByteArrayList{"2026-03-29T01:59:59.500+01:00", "2026-03-29T01:59:59.900+01:00",
                                     "2026-03-29T03:00:00.000+02:00", "2026-03-29T03:00:00.001+02:00"}));
}

void TestRecordFormat::timeFormats_data()
{
    QTest::addColumn<Format>("format");
    QTest::addColumn<TimeFormat>("timeFormat");
    QTest::addColumn<qint64>("wallMs");
    QTest::addColumn<bool>("gap");
    QTest::addColumn<QByteArray>("line");

    const qint64 t = Dec20_104951_716Z;
    QTest::newRow("tsv, epoch: seconds with three decimals")
        << Format::Tsv << TimeFormat::Epoch << t << false
        << QByteArray("1797763791.716\t0\t4700\tOhm\tOH\t1\t  4.700\tkOhm\t\n");
    // 1797763791005 ms is second 1797763791 and 5 ms. Written without padding it would be .5, half
    // a second.
    QTest::newRow("tsv, epoch: the decimals keep their zeros")
        << Format::Tsv << TimeFormat::Epoch << qint64(1797763791005) << true
        << QByteArray("1797763791.005\t0\t\t\t\t0\t\t\tgap\n");
    QTest::newRow("csv, epoch-ms") << Format::Csv << TimeFormat::EpochMs << t << false
                                   << QByteArray("1797763791716,0,4700,Ohm,OH,1,  4.700,kOhm,\n");
    // Milliseconds times 1,000,000: about 1.8e18, which still fits a signed 64-bit integer.
    QTest::newRow("csv, epoch-ns, gap") << Format::Csv << TimeFormat::EpochNs << t << true
                                        << QByteArray("1797763791716000000,0,,,,0,,,gap\n");
    QTest::newRow("jsonl, epoch: a number, unquoted")
        << Format::JsonLines << TimeFormat::Epoch << t << false
        << QByteArray("{\"time\":1797763791.716,\"id\":0,\"value\":4700,\"unit\":\"Ohm\",\"mode\":\"OH\","
                      "\"bar\":true,\"display\":\"  4.700\",\"display_unit\":\"kOhm\",\"flags\":\"\"}\n");
    QTest::newRow("jsonl, epoch-ns, gap")
        << Format::JsonLines << TimeFormat::EpochNs << t << true
        << QByteArray("{\"time\":1797763791716000000,\"id\":0,\"value\":null,\"unit\":\"\",\"mode\":\"\","
                      "\"bar\":false,\"display\":\"\",\"display_unit\":\"\",\"flags\":\"gap\"}\n");
    QTest::newRow("jsonl, iso stays quoted")
        << Format::JsonLines << TimeFormat::Iso << t << true
        << QByteArray("{\"time\":\"2026-12-20T10:49:51.716Z\",\"id\":0,\"value\":null,\"unit\":\"\",\"mode\":\"\","
                      "\"bar\":false,\"display\":\"\",\"display_unit\":\"\",\"flags\":\"gap\"}\n");
    // -1 divided by 1000 is 0 in integer arithmetic, and a zero carries no sign, so the minus has
    // to be written on its own account.
    QTest::newRow("tsv, epoch before 1970")
        << Format::Tsv << TimeFormat::Epoch << qint64(-1) << true << QByteArray("-0.001\t0\t\t\t\t0\t\t\tgap\n");
    QTest::newRow("tsv, epoch-ms before 1970")
        << Format::Tsv << TimeFormat::EpochMs << qint64(-1500) << true << QByteArray("-1500\t0\t\t\t\t0\t\t\tgap\n");
    QTest::newRow("influx: iso means nanoseconds")
        << Format::Influx << TimeFormat::Iso << t << true << QByteArray("ohmix gap=true,id=0i 1797763791716000000\n");
    QTest::newRow("influx, epoch-ns") << Format::Influx << TimeFormat::EpochNs << t << true
                                      << QByteArray("ohmix gap=true,id=0i 1797763791716000000\n");
    QTest::newRow("influx, epoch-ms") << Format::Influx << TimeFormat::EpochMs << t << true
                                      << QByteArray("ohmix gap=true,id=0i 1797763791716\n");
    // Line protocol takes integer times only, so the .716 is dropped here, while the same time
    // format keeps three decimals in TSV and JSON.
    QTest::newRow("influx, epoch: whole seconds")
        << Format::Influx << TimeFormat::Epoch << t << true << QByteArray("ohmix gap=true,id=0i 1797763791\n");
    // -1 ms lies in the second that begins at -1. Cutting off towards zero would move the point to
    // 0, later than it was taken.
    QTest::newRow("influx, epoch before 1970 rounds down")
        << Format::Influx << TimeFormat::Epoch << qint64(-1) << true << QByteArray("ohmix gap=true,id=0i -1\n");
}

// The time formats in every record format; the rest of the record as with ISO times.
void TestRecordFormat::timeFormats()
{
    QFETCH(Format, format);
    QFETCH(TimeFormat, timeFormat);
    QFETCH(qint64, wallMs);
    QFETCH(bool, gap);
    QFETCH(QByteArray, line);
    // Local time: epoch times do not depend on the zone.
    const ZoneScope scope("Asia/Kathmandu");
    // Set to local time on purpose: if the zone leaked into an epoch time, it would be off by
    // Kathmandu's 5 h 45 min.
    recordformat::RecordFormatter formatter(format, false);
    formatter.setTimeFormat(timeFormat);
    std::string out;
    Reading r = kiloohms();
    r.wallMs = wallMs;
    if (gap)
        formatter.appendGap(out, wallMs);
    else
        formatter.append(out, r);
    // ISO stamps do show the zone, so the expected UTC text needs a formatter of its own. Influx
    // is excepted because it turns Iso into nanoseconds, which must hold with the local formatter
    // too.
    if (timeFormat == TimeFormat::Iso && format != Format::Influx) {
        // The one format that shows the zone: UTC here, set for this row alone.
        recordformat::RecordFormatter utc(format, true);
        // Drops the record with the local stamp written above; otherwise the buffer would hold two
        // lines.
        out.clear();
        if (gap)
            utc.appendGap(out, wallMs);
        else
            utc.append(out, r);
    }
    QCOMPARE(QByteArray::fromStdString(out), line);
}

void TestRecordFormat::influx_data()
{
    QTest::addColumn<Reading>("reading");
    QTest::addColumn<QString>("meter");
    QTest::addColumn<QByteArray>("line");

    const Reading k = kiloohms();
    // A line is the measurement with its tags, a space, the fields, a space and the time. The i
    // marks an integer field; the value has none and is a floating-point number even when it looks
    // whole.
    QTest::newRow("number: tags, value, id, nanoseconds")
        << k << QStringLiteral("bench")
        << QByteArray("ohmix,meter=bench,unit=Ohm,mode=OH value=4700,id=0i 1797763791716000000\n");
    // Line protocol has no empty tag values, so a tag without content is left out together with
    // its name.
    QTest::newRow("no meter: no meter tag")
        << k << QString() << QByteArray("ohmix,unit=Ohm,mode=OH value=4700,id=0i 1797763791716000000\n");
    Reading small = k;
    small.value = 0.1 + 0.2;
    small.id = 2;
    small.mode.clear();
    QTest::newRow("shortest double, second id, no mode tag")
        << small << QString() << QByteArray("ohmix,unit=Ohm value=0.30000000000000004,id=2i 1797763791716000000\n");
    Reading tiny = k;
    tiny.value = -1e-7;
    QTest::newRow("exponent form of a double")
        << tiny << QString() << QByteArray("ohmix,unit=Ohm,mode=OH value=-1e-07,id=0i 1797763791716000000\n");
    // The copy still carries the value 4700, and the line must not show it: the kind decides which
    // field is written.
    Reading over = k;
    over.kind = Reading::Kind::Overload;
    QTest::newRow("overload: a field, no value")
        << over << QString() << QByteArray("ohmix,unit=Ohm,mode=OH overload=true,id=0i 1797763791716000000\n");
    Reading low;
    low.kind = Reading::Kind::LogicLow;
    low.display = QStringLiteral("L 0");
    low.wallMs = Dec20_104951_716Z;
    // Keeps the display text "L 0" of the low reading and is still expected to give 1i, so the
    // level comes from the kind and not from the text.
    Reading high = low;
    high.kind = Reading::Kind::LogicHigh;
    QTest::newRow("logic low: level 0, no unit tag")
        << low << QString() << QByteArray("ohmix logic=0i,id=0i 1797763791716000000\n");
    QTest::newRow("logic high: level 1") << high << QString()
                                         << QByteArray("ohmix logic=1i,id=0i 1797763791716000000\n");
    Reading flagged = k;
    flagged.flags = Reading::Hold | Reading::AutoRange;
    QTest::newRow("annunciators as a string field")
        << flagged << QString()
        << QByteArray("ohmix,unit=Ohm,mode=OH value=4700,id=0i,flags=\"hold,auto\" 1797763791716000000\n");
    // The overload has a field of its own, so unlike the flags column of the other formats the
    // string lists just the annunciators.
    Reading overHeld = over;
    overHeld.flags = Reading::Relative;
    QTest::newRow("overload on rel: the kind is no flag word")
        << overHeld << QString()
        << QByteArray("ohmix,unit=Ohm,mode=OH overload=true,id=0i,flags=\"rel\" 1797763791716000000\n");
    // The meter's text fills the unit tag only when there is no base unit; the rows above write
    // Ohm although the meter shows kOhm. TSV leaves its unit column empty in the same case.
    Reading unknown = k;
    unknown.unit = BaseUnit::None;
    unknown.displayUnit = QStringLiteral("hFE");
    QTest::newRow("unit Ohmix does not know: the meter's text")
        << unknown << QString() << QByteArray("ohmix,unit=hFE,mode=OH value=4700,id=0i 1797763791716000000\n");
    // Space, comma and equals sign separate the parts of a line, so inside a tag value each gets a
    // backslash. The text's own backslash is doubled and its TAB is written as a backslash and a
    // t.
    Reading texts = k;
    texts.mode = QStringLiteral("a b,c=d\\e\tf");
    QTest::newRow("tag values escaped, controls made visible")
        << texts << QStringLiteral("lab 1,=x")
        << QByteArray("ohmix,meter=lab\\ 1\\,\\=x,unit=Ohm,mode=a\\ b\\,c\\=d\\\\e\\tf value=4700,id=0i "
                      "1797763791716000000\n");
    // Without a value the id remains as a field, and line protocol requires at least one for a
    // point to be valid.
    Reading nan = k;
    nan.value = std::nan("");
    QTest::newRow("a number that is none: id alone")
        << nan << QString() << QByteArray("ohmix,unit=Ohm,mode=OH id=0i 1797763791716000000\n");
}

// InfluxDB line protocol: tags only when they have a value, the kind of reading in fields.
void TestRecordFormat::influx()
{
    QFETCH(Reading, reading);
    QFETCH(QString, meter);
    QFETCH(QByteArray, line);
    recordformat::RecordFormatter formatter(Format::Influx, true);
    // An empty name is passed on for rows without a meter; the formatter then writes no meter tag.
    formatter.setMeter(meter);
    formatter.setTimeFormat(TimeFormat::EpochNs);
    std::string out;
    formatter.append(out, reading);
    QCOMPARE(QByteArray::fromStdString(out), line);
    QVERIFY(formatter.header().empty());
}

// Points of one millisecond are one apart in nanoseconds, so that InfluxDB keeps each; the
// next millisecond starts again at its own nanosecond. Milliseconds and seconds stay as they are.
void TestRecordFormat::influxTimesStayDistinct()
{
    // InfluxDB takes points with equal measurement, tags and time for the same point, so ties
    // would overwrite one another. Each formatter counts its own ties, which is why every output
    // here goes through one formatter kept for the whole test.
    recordformat::RecordFormatter ns(Format::Influx, true);
    recordformat::RecordFormatter ms(Format::Influx, true);
    ms.setTimeFormat(TimeFormat::EpochMs);
    Reading r = kiloohms();
    std::string nsOut;
    std::string msOut;
    // Three equal times and then the next millisecond: the stamps end in 716000000, 716000001 and
    // 716000002, then start afresh at 717000000.
    for (const qint64 t : {Dec20_104951_716Z, Dec20_104951_716Z, Dec20_104951_716Z, Dec20_104951_716Z + 1}) {
        r.wallMs = t;
        ns.append(nsOut, r);
        ms.append(msOut, r);
    }
    // A gap shares the count with the readings: this one falls in the millisecond of the last
    // reading and so gets 717000001.
    ns.appendGap(nsOut, Dec20_104951_716Z + 1);
    QCOMPARE(QByteArray::fromStdString(nsOut),
             QByteArray("ohmix,unit=Ohm,mode=OH value=4700,id=0i 1797763791716000000\n"
                        "ohmix,unit=Ohm,mode=OH value=4700,id=0i 1797763791716000001\n"
                        "ohmix,unit=Ohm,mode=OH value=4700,id=0i 1797763791716000002\n"
                        "ohmix,unit=Ohm,mode=OH value=4700,id=0i 1797763791717000000\n"
                        "ohmix gap=true,id=0i 1797763791717000001\n"));
    QCOMPARE(QByteArray::fromStdString(msOut), QByteArray("ohmix,unit=Ohm,mode=OH value=4700,id=0i 1797763791716\n"
                                                          "ohmix,unit=Ohm,mode=OH value=4700,id=0i 1797763791716\n"
                                                          "ohmix,unit=Ohm,mode=OH value=4700,id=0i 1797763791716\n"
                                                          "ohmix,unit=Ohm,mode=OH value=4700,id=0i 1797763791717\n"));

    // The other formats write the reading's millisecond in nanoseconds, ties and all.
    recordformat::RecordFormatter tsv(Format::Tsv, true);
    tsv.setTimeFormat(TimeFormat::EpochNs);
    std::string tsvOut;
    r.wallMs = Dec20_104951_716Z;
    tsv.append(tsvOut, r);
    tsv.append(tsvOut, r);
    QCOMPARE(QByteArray::fromStdString(tsvOut),
             QByteArray("1797763791716000000\t0\t4700\tOhm\tOH\t1\t  4.700\tkOhm\t\n"
                        "1797763791716000000\t0\t4700\tOhm\tOH\t1\t  4.700\tkOhm\t\n"));
}

void TestRecordFormat::formatNames()
{
    // Listed in the order of formatNames(), as the loop pairs the two by index.
    const QList<Format> formats{Format::Tsv, Format::Csv, Format::JsonLines, Format::Influx};
    QCOMPARE(recordformat::formatNames(), (QStringList{"tsv", "csv", "jsonl", "influx"}));
    for (int i = 0; i < formats.size(); ++i) {
        // Starts from a different format than the one expected, wrapping round at the end of the
        // list, so a call that returns true without writing its result is noticed.
        Format f = formats.at((i + 1) % formats.size());
        QVERIFY(recordformat::formatFromName(recordformat::formatNames().at(i), &f));
        QCOMPARE(f, formats.at(i));
    }
    // Names must match in full and in case, and a failed lookup leaves the caller's variable
    // alone, so a default set beforehand survives an unknown name.
    Format untouched = Format::Csv;
    QVERIFY(!recordformat::formatFromName(QStringLiteral("TSV"), &untouched));
    QVERIFY(!recordformat::formatFromName(QStringLiteral("json"), &untouched));
    QCOMPARE(untouched, Format::Csv);

    using recordformat::TimeFormat;
    const QList<TimeFormat> times{TimeFormat::Iso, TimeFormat::Epoch, TimeFormat::EpochMs, TimeFormat::EpochNs};
    QCOMPARE(recordformat::timeFormatNames(), (QStringList{"iso", "epoch", "epoch-ms", "epoch-ns"}));
    for (int i = 0; i < times.size(); ++i) {
        // The same device as above: the variable begins with a wrong value, so the comparison
        // proves that it was written.
        TimeFormat t = times.at((i + 1) % times.size());
        QVERIFY(recordformat::timeFormatFromName(recordformat::timeFormatNames().at(i), &t));
        QCOMPARE(t, times.at(i));
    }
    TimeFormat unchanged = TimeFormat::EpochMs;
    QVERIFY(!recordformat::timeFormatFromName(QStringLiteral("unix"), &unchanged));
    QCOMPARE(unchanged, TimeFormat::EpochMs);
}

// Runs the tests with a core application and no GUI. The moc file is included after it because the
// class with Q_OBJECT is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestRecordFormat)
#include "tst_recordformat.moc"
