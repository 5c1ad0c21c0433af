// SPDX-License-Identifier: GPL-3.0-or-later
// The text decoder (formats 0..3), the QM1537 flag-byte decoder, the dispatcher and the
// decimal-point helpers: frames in, records out.

#include "core/meter/decoders.h"
#include "core/meter/dmm.h"
#include "core/meter/reading.h"

#include <QTest>

// Feeds hand-built meter frames to decoders::decode and compares the records, status and
// diagnostics that come back. Small builders lay out the bytes of a QM1537 frame or a text line,
// expected() builds the Reading a good frame must give, and checkReading() compares the two field
// by field. Most tests are tables: a _data slot crosses units, prefixes, signs or protocols into
// rows, and the slot of the same name runs once per row. Good frames must give exactly one record
// and no diagnostics, refused ones no record. The last two tests check the decimal-point helpers
// on their own.
Q_DECLARE_METATYPE(decoders::Status)

namespace {
// A QM1537 line as the reader emits it: LF of the previous line, sign, four digits, blank,
// point position, flag bytes 8..11, one more byte, CR.
QByteArray qm(char sign, const char *digits, char point, unsigned char b8, unsigned char b9, unsigned char b10,
              unsigned char b11)
{
    // The result has 14 bytes: LF at 0, sign at 1, digits at 2 to 5, blank at 6, point code at 7,
    // flags at 8 to 11, a zero byte at 12 and CR at 13. The parameters b8 to b11 carry these
    // indexes in their names.
    QByteArray f;
    f.append('\n');
    f.append(sign);
    // Takes exactly four characters, so digits must point to at least that many; overload patterns
    // such as "?0:?" fit the same field.
    f.append(digits, 4);
    f.append(' ');
    f.append(point);
    f.append(char(b8));
    f.append(char(b9));
    f.append(char(b10));
    f.append(char(b11));
    f.append(char(0x00));
    f.append('\r');
    return f;
}

using Format = ReadEvent::DataFormat;
// The protocols that share the text layout. QM1537 is left out because its flag bytes need tables
// of their own.
const Format textFormats[] = {ReadEvent::Metex14Polling, ReadEvent::PeakTech11, ReadEvent::Voltcraft14,
                              ReadEvent::Voltcraft15};

// Gives the protocol's name for the row titles; the same cases are repeated for each text
// protocol, and the name keeps their titles apart.
const char *formatName(Format f)
{
    switch (f) {
    case ReadEvent::Metex14Polling: return "Metex14Polling";
    case ReadEvent::PeakTech11: return "PeakTech11";
    case ReadEvent::Voltcraft14: return "Voltcraft14";
    case ReadEvent::Voltcraft15: return "Voltcraft15";
    default: return "QM1537";
    }
}

// A text line as the meter prints it. Five-digit lines: mode (2 characters), sign and reading
// (7), unit (4), CR or CR LF. PeakTech11, the bytes after its '#': a status character, sign and
// reading (6), unit (4). Readings are right-aligned in their column, units padded as "  V ".
QByteArray textLine(Format f, const QByteArray &mode, bool negative, const QByteArray &digits, const QByteArray &unit)
{
    // Two steps give the column its shape: "V" becomes "  V" and then "  V ", "mV" becomes " mV ",
    // and "kOhm" already fills all four places. A unit longer than four characters would not be
    // cut and would lengthen the frame.
    const QByteArray unitColumn = unit.rightJustified(3, ' ').leftJustified(4, ' ');
    const char sign = negative ? '-' : ' ';
    // 1 status character, 1 sign, 5 for the digits and 4 for the unit make 11 bytes. The mode is
    // dropped because this protocol has no column for it, and digits longer than five characters
    // would break the length.
    if (f == ReadEvent::PeakTech11)
        return QByteArray(1, ' ') + sign + digits.rightJustified(5, ' ') + unitColumn;
    // 2 for the mode, 1 sign, 6 for the digits and 4 for the unit make 13 bytes; CR brings the
    // line to 14 and CR LF to 15. With "DC", negative, "3.999" and "V" this gives "DC- 3.999  V ",
    // so a blank can stand between sign and digits.
    QByteArray line = mode.leftJustified(2, ' ') + sign + digits.rightJustified(6, ' ') + unitColumn;
    return line + (f == ReadEvent::Voltcraft15 ? "\r\n" : "\r");
}

// The reading's column of a text line.
QString readingColumn(Format f, const QByteArray &line)
{
    // The expected display is cut from the frame itself, blanks included, so the decoder must pass
    // the column on untrimmed. The offset skips the status character of PeakTech11 or the two mode
    // characters of the others.
    return QString::fromLatin1(f == ReadEvent::PeakTech11 ? line.mid(1, 6) : line.mid(2, 7));
}

// Builds the reading a frame should give. The quantity is derived from the unit, so rows need not
// state it. The id and showBar are not set here; checkReading tests those two without looking at
// the expected reading.
Reading expected(Reading::Kind kind, double value, BaseUnit unit, int exponent, const QString &mode,
                 const QString &display, const QString &displayUnit, Reading::Flags flags = 0)
{
    Reading r;
    r.kind = kind;
    r.value = value;
    r.unit = unit;
    r.quantity = units::quantityOf(unit);
    r.exponent = exponent;
    r.mode = mode;
    r.display = display;
    r.displayUnit = displayUnit;
    r.flags = flags;
    return r;
}

// The QM1537 flag bits, by byte and mask.
struct Bits {
    unsigned char b8, b9, b10, b11;
};

// Joins two sets of flags byte by byte, so a row can put a unit, a prefix and status bits
// together. The casts are needed because | on unsigned char yields int, which braces would refuse
// to narrow.
Bits operator|(Bits a, Bits b)
{
    return {static_cast<unsigned char>(a.b8 | b.b8), static_cast<unsigned char>(a.b9 | b.b9),
            static_cast<unsigned char>(a.b10 | b.b10), static_cast<unsigned char>(a.b11 | b.b11)};
}

// Same frame as qm(), with the four flag bytes taken from one Bits value.
QByteArray qmFrame(char sign, const char *digits, char point, Bits bits)
{
    return qm(sign, digits, point, bits.b8, bits.b9, bits.b10, bits.b11);
}

// Unit flags: byte 11 all eight bits, and per cent in byte 10.
struct QmUnit {
    const char *name;
    // Holds the unit flag together with the bits that pick the mode: 0x08 in byte 8 for AC, 0x10
    // there for DC, 0x04 in byte 10 for diode.
    Bits bits;
    const char *shown;
    BaseUnit unit;
    const char *mode;
    // When false, a prefix flag in the same frame must change neither the value nor the exponent
    // nor the shown unit.
    bool takesPrefix;
    Reading::Flags flags;
};

// A volt or ampere frame needs no DC flag to be DC: the first two rows differ only in 0x10 of byte
// 8 and expect the same reading. Transistor gain has no base unit, so only its text "hFE" tells
// what was measured.
const QmUnit qmUnits[] = {
    {"DC volt", {0, 0, 0, 0x80}, "V", BaseUnit::Volt, "DC", true, 0},
    {"DC volt with the DC flag", {0x10, 0, 0, 0x80}, "V", BaseUnit::Volt, "DC", true, 0},
    {"AC volt", {0x08, 0, 0, 0x80}, "V", BaseUnit::Volt, "AC", true, 0},
    {"diode", {0, 0, 0x04, 0x80}, "V", BaseUnit::Volt, "DI", true, 0},
    {"DC ampere", {0x10, 0, 0, 0x40}, "A", BaseUnit::Ampere, "DC", true, 0},
    {"AC ampere", {0x08, 0, 0, 0x40}, "A", BaseUnit::Ampere, "AC", true, 0},
    {"ohm", {0, 0, 0, 0x20}, "Ohm", BaseUnit::Ohm, "OH", true, 0},
    {"continuity", {0, 0, 0x08, 0x20}, "Ohm", BaseUnit::Ohm, "OH", true, 0},
    {"hertz", {0, 0, 0, 0x08}, "Hz", BaseUnit::Hertz, "HZ", true, 0},
    {"farad", {0, 0, 0, 0x04}, "F", BaseUnit::Farad, "CA", true, 0},
    {"per cent", {0, 0, 0x02, 0}, "%", BaseUnit::Percent, "PC", false, 0},
    {"degrees Celsius", {0, 0, 0, 0x02}, "C", BaseUnit::DegreeCelsius, "TE", false, 0},
    {"degrees Fahrenheit", {0, 0, 0, 0x01}, "F", BaseUnit::DegreeFahrenheit, "TE", false, 0},
    {"transistor gain", {0, 0, 0, 0x10}, "hFE", BaseUnit::None, "", false, 0},
};

// One prefix flag with the results it must lead to. The letter is also the text expected in front
// of the unit.
struct QmPrefix {
    const char *letter;
    Bits bits;
    int exponent;
    double value; // 12.34 in the prefix
};

// The row without a prefix must stay first, because impossibleFrames_data starts at index 1 to
// skip it. Nano sits alone in byte 9, the other prefixes in byte 10. The values belong to the
// digits "1234" with point code '2'.
const QmPrefix qmPrefixes[] = {
    {"", {0, 0, 0, 0}, 0, 12.34},          {"n", {0, 0x02, 0, 0}, -9, 12.34e-9},
    {"u", {0, 0, 0x80, 0}, -6, 12.34e-6},  {"m", {0, 0, 0x40, 0}, -3, 12.34e-3},
    {"k", {0, 0, 0x20, 0}, 3, 12.34e3},    {"M", {0, 0, 0x10, 0}, 6, 12.34e6},
};
} // namespace

// Each test but the helpers' own goes through decoders::decode, the entry point that picks the
// decoder by format. Slots that use checkReading call it as their last statement: a failed check
// inside it returns from the helper only, so code after the call would still run.
class TestTextDecoders : public QObject
{
    Q_OBJECT
private slots:
    void decodes_data();
    void decodes();
    void dropped_data();
    void dropped();
    void textFunctionsAndRanges_data();
    void textFunctionsAndRanges();
    void qm1537UnitsAndPrefixes_data();
    void qm1537UnitsAndPrefixes();
    void qm1537PointAndSign_data();
    void qm1537PointAndSign();
    void qm1537StateFlags_data();
    void qm1537StateFlags();
    void impossibleFrames_data();
    void impossibleFrames();
    void insertPoint4_data();
    void insertPoint4();
    void insertPoint_data();
    void insertPoint();
};

void TestTextDecoders::decodes_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<int>("id");
    QTest::addColumn<double>("dval");
    QTest::addColumn<QString>("val");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("special");

    // The formats are held as int because the column is declared as int, and a streamed value must
    // have the type of its column.
    const int v14 = ReadEvent::Voltcraft14, v15 = ReadEvent::Voltcraft15, metex = ReadEvent::Metex14Polling,
              peak = ReadEvent::PeakTech11, q = ReadEvent::QM1537;

    // Text protocols.
    QTest::newRow("Voltcraft14 AC millivolt, scaled to volt")
        << v14 << QByteArray("AC  12.34 mV \r") << 0 << 0.01234 << "  12.34" << "mV" << "AC";
    // The leading 'X' is the status character and must appear nowhere in the reading. Without a
    // mode column the mode is empty. -1.234 mV is -0.001234 V.
    QTest::newRow("PeakTech11 negative millivolt, no mode")
        << peak << QByteArray("X-1.234 mV ") << 0 << -0.001234 << "-1.234" << "mV" << "";
    QTest::newRow("Metex14Polling ohm is not scaled") << metex << QByteArray("OH  1.234 Ohm\r") << 2 << 1.234
                                                     << "  1.234" << "Ohm" << "OH";
    // The "C" here is the whole unit and not a prefix, so the value stays 23.5.
    QTest::newRow("Celsius is not scaled") << v14 << QByteArray("TE   23.5  C \r") << 0 << 23.5 << "   23.5" << "C"
                                           << "TE";
    // "MOhm" fills its column, so no blank parts it from the reading; the decoder has to cut by
    // position and not at blanks.
    QTest::newRow("M multiplies by 1e6") << v14 << QByteArray("OH  1.234MOhm\r") << 0 << 1.234e6 << "  1.234"
                                         << "MOhm" << "OH";
    QTest::newRow("k multiplies by 1e3") << v14 << QByteArray("OH  4.700kOhm\r") << 0 << 4700.0 << "  4.700"
                                         << "kOhm" << "OH";
    QTest::newRow("n multiplies by 1e-9") << v14 << QByteArray("CA  47.00 nF \r") << 0 << 47e-9 << "  47.00" << "nF"
                                          << "CA";
    QTest::newRow("u multiplies by 1e-6") << v14 << QByteArray("DC  350.0 uA \r") << 0 << 350e-6 << "  350.0"
                                          << "uA" << "DC";
    QTest::newRow("p multiplies by 1e-12") << v14 << QByteArray("CA  10.00 pF \r") << 0 << 10e-12 << "  10.00"
                                           << "pF" << "CA";
    QTest::newRow("G multiplies by 1e9") << v14 << QByteArray("OH  1.000GOhm\r") << 0 << 1e9 << "  1.000" << "GOhm"
                                         << "OH";
    // The unit stands at the right end of its column here, as "   V", while textLine() builds "  V
    // "; both must come out as "V".
    QTest::newRow("five-digit negative: the sign is no part of the mode")
        << v15 << QByteArray("DC-19.999   V\r\n") << 0 << -19.999 << "-19.999" << "V" << "DC";
    QTest::newRow("five-digit positive: the same mode")
        << v15 << QByteArray("DC 19.999   V\r\n") << 0 << 19.999 << " 19.999" << "V" << "DC";
    // The plus sign stays in the displayed text, although it does not change the value.
    QTest::newRow("five-digit with a plus sign") << v14 << QByteArray("AC+19.999   V\r") << 0 << 19.999
                                                 << "+19.999" << "V" << "AC";
    // The text in the reading's column is kept as it is, including the blank at its end, while the
    // value falls back to 0.
    QTest::newRow("no number gives 0") << v14 << QByteArray("DC   O.L  mV \r") << 0 << 0.0 << "   O.L " << "mV"
                                       << "DC";
    // The id is an argument of decode() and no part of the frame; 3 must come back in the record.
    QTest::newRow("the reader's id is passed on") << v14 << QByteArray("AC  12.34 mV \r") << 3 << 0.01234
                                                  << "  12.34" << "mV" << "AC";

    // QM1537: byte 11 bit 7 volt, bit 6 ampere, bit 5 ohm, bit 3 hertz, bit 2 farad.
    QTest::newRow("QM1537 DC volt") << q << qm('+', "1234", '1', 0, 0, 0, 0x80) << 0 << 1.234 << "  1.234" << "V"
                                    << "DC";
    // Point code '4' puts the point after the third digit, so "2301" becomes 230.1. The plus sign
    // is shown as a blank.
    QTest::newRow("QM1537 AC volt by byte 8 bit 3") << q << qm('+', "2301", '4', 0x08, 0, 0, 0x80) << 1 << 230.1
                                                    << "  230.1" << "V" << "AC";
    // Code '4' makes "1234" 123.4, and 0x40 in byte 10 is milli: -123.4 mV is -0.1234 V. The
    // display keeps the meter's number, the value is in volt.
    QTest::newRow("QM1537 negative millivolt, dval in volt")
        << q << qm('-', "1234", '4', 0, 0, 0x40, 0x80) << 0 << -0.1234 << " -123.4" << "mV" << "DC";
    // The AC bit in byte 8 is set too, yet the mode is "DI": the diode bit wins over the coupling.
    QTest::newRow("QM1537 diode: volt with byte 10 bit 2")
        << q << qm('+', "0512", '1', 0x08, 0, 0x04, 0x80) << 0 << 0.512 << "  0.512" << "V" << "DI";
    QTest::newRow("QM1537 microampere") << q << qm('+', "1250", '2', 0, 0, 0x80, 0x40) << 0 << 12.5e-6 << "  12.50"
                                        << "uA" << "DC";
    QTest::newRow("QM1537 kiloohm") << q << qm('+', "4700", '1', 0, 0, 0x20, 0x20) << 0 << 4700.0 << "  4.700"
                                    << "kOhm" << "OH";
    QTest::newRow("QM1537 megaohm") << q << qm('+', "1000", '2', 0, 0, 0x10, 0x20) << 0 << 10e6 << "  10.00"
                                    << "MOhm" << "OH";
    QTest::newRow("QM1537 hertz") << q << qm('+', "5000", '2', 0, 0, 0, 0x08) << 0 << 50.0 << "  50.00" << "Hz"
                                  << "HZ";
    QTest::newRow("QM1537 nanofarad by byte 9 bit 1") << q << qm('+', "4700", '2', 0, 0x02, 0, 0x04) << 0 << 47e-9
                                                      << "  47.00" << "nF" << "CA";
    // 0x82 in byte 10 is micro (0x80) and per cent (0x02) together. The micro is left out, so the
    // value is 50 and not 50e-6.
    QTest::newRow("QM1537 percent skips the prefix") << q << qm('+', "0500", '4', 0, 0, 0x82, 0) << 0 << 50.0
                                                     << "  050.0" << "%" << "PC";
    // The pattern counts as overload and gives a fixed text with value 0. The point code still
    // applies: "    0L" with 2 becomes "    .0L", as the overload row of insertPoint4_data shows.
    QTest::newRow("QM1537 overload ;0:;") << q << qm('+', ";0:;", '2', 0, 0, 0, 0x20) << 0 << 0.0 << "    .0L"
                                          << "Ohm" << "OH";
    QTest::newRow("QM1537 overload ?0:? as the meters send it")
        << q << qm('+', "?0:?", '2', 0, 0, 0x20, 0x20) << 0 << 0.0 << "    .0L" << "kOhm" << "OH";
    // Code '0' inserts no point, so the display is one character shorter than with the other
    // codes.
    QTest::newRow("QM1537 other point values: no point") << q << qm('+', "1234", '0', 0, 0, 0, 0x80) << 0 << 1234.0
                                                         << "  1234" << "V" << "DC";
}

void TestTextDecoders::decodes()
{
    QFETCH(int, format);
    QFETCH(QByteArray, frame);
    QFETCH(int, id);
    QFETCH(double, dval);
    QFETCH(QString, val);
    QFETCH(QString, unit);
    QFETCH(QString, special);

    // Runs the whole path through the dispatcher and not one decoder directly, so the choice by
    // format is tested as well.
    const decoders::Result r = decoders::decode(frame, id, ReadEvent::DataFormat(format));
    // Must come before first() below, which needs a list that is not empty; a failed comparison
    // leaves the function here.
    QCOMPARE(r.records.size(), 1);
    QCOMPARE(r.status, decoders::Status::Connected);
    QVERIFY(r.diagnostics.isEmpty());
    const Reading &m = r.records.first();
    QCOMPARE(m.display, val);
    QCOMPARE(m.displayUnit, unit);
    QCOMPARE(m.mode, special);
    // QCOMPARE allows doubles a tiny relative difference, so the rounding of a scaled value does
    // not matter. Where 0.0 is expected, only zero passes.
    QCOMPARE(m.value, dval);
    QCOMPARE(m.showBar, true);
    QCOMPARE(m.id, id);
}

void TestTextDecoders::dropped_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QByteArray>("frame");

    // A good DC volt frame in which only the first byte is then changed, so nothing but the
    // missing LF can be the cause of the drop.
    QByteArray notLf = qm('+', "1234", '1', 0, 0, 0, 0x80);
    notLf[0] = 'x';
    QTest::newRow("QM1537 frame not starting with LF") << int(ReadEvent::QM1537) << notLf;
    // These 9 bytes stop after the point code and hold no flag bytes, where a whole frame has 14.
    QTest::newRow("QM1537 frame too short") << int(ReadEvent::QM1537) << QByteArray("\n+1234 1\r");
    // FormatCount is no protocol. The line itself is a good Voltcraft14 one, so only the format
    // can be the reason to drop it.
    QTest::newRow("format outside the protocol list") << int(ReadEvent::FormatCount) << QByteArray("AC  12.34 mV \r");
}

void TestTextDecoders::dropped()
{
    QFETCH(int, format);
    QFETCH(QByteArray, frame);
    const decoders::Result r = decoders::decode(frame, 0, ReadEvent::DataFormat(format));
    QVERIFY(r.records.isEmpty());
    // A dropped frame must leave the connection state as it was, neither confirming nor ending it.
    QCOMPARE(r.status, decoders::Status::Unchanged);
    // Both sides are booleans: the QM1537 rows need a diagnostic, while a format outside the list
    // is dropped without one.
    QCOMPARE(r.diagnostics.isEmpty(), format >= ReadEvent::FormatCount); // a known protocol says why
}

namespace {
// The one reading of a frame, field by field against the expected one.
void checkReading(Format format, const QByteArray &frame, int id, const Reading &want)
{
    const decoders::Result r = decoders::decode(frame, id, format);
    // Checked first, so that a refused frame fails with the decoder's own explanation and not just
    // with a record count of 0.
    QVERIFY2(r.diagnostics.isEmpty(), qPrintable(r.diagnostics.join(QLatin1Char('\n'))));
    QCOMPARE(r.records.size(), 1);
    QCOMPARE(r.status, decoders::Status::Connected);
    const Reading &got = r.records.first();
    QCOMPARE(int(got.kind), int(want.kind));
    // For an overload the value is not compared; what counts there is the kind, the unit and the
    // text.
    if (want.isNumber())
        QCOMPARE(got.value, want.value);
    // Units are compared by symbol, so a failure prints readable text. The symbol and not the
    // shown text is used because "F" would stand for two units.
    QCOMPARE(units::symbol(got.unit), units::symbol(want.unit));
    QCOMPARE(int(got.quantity), int(want.quantity));
    QCOMPARE(got.exponent, want.exponent);
    QCOMPARE(got.mode, want.mode);
    QCOMPARE(got.display, want.display);
    QCOMPARE(got.displayUnit, want.displayUnit);
    QCOMPARE(got.flags, want.flags);
    // Compared with the id handed to decode(), since the expected reading does not carry one.
    QCOMPARE(got.id, id);
    QVERIFY(got.showBar);
}
} // namespace

// Every function and range the text meters print, in each of the four text protocols: the unit
// text scales the number by its prefix (a capital K is kilo too), a text Ohmix does not know
// gives the number as displayed with no unit, and no frame of these is lost.
void TestTextDecoders::textFunctionsAndRanges_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<Reading>("want");

    // One function and range, independent of the protocol; the loop below turns it into a line for
    // each format that can carry it. The value is in the base unit, the digits are as printed.
    struct Row {
        const char *mode;
        bool negative;
        const char *digits;
        const char *unit;
        double value;
        BaseUnit base;
        int exponent;
        // "74.3" with "F" would fit PeakTech11, but without the mode "TE" nothing tells it from
        // farad, which is how "1.000" with "F" is read there. "399.99" has six characters and the
        // column has room for five.
        bool fiveDigitsOnly; // needs the mode column or the fifth digit
        Reading::Kind kind;
    };
    using B = BaseUnit;
    constexpr Reading::Kind N = Reading::Kind::Number, OL = Reading::Kind::Overload;
    // A capital K scales like k: "39.99" with "KOhm" is 39990 with exponent 3. An unknown unit
    // text is not split into prefix and unit, so "1.234" with "kdB" stays 1.234 with exponent 0.
    // An overload still has the exponent of its unit text, 6 for "MOhm".
    const Row rows[] = {
        {"DC", false, "399.9", "mV", 0.3999, B::Volt, -3, false, N},
        {"DC", true, "3.999", "V", -3.999, B::Volt, 0, false, N},
        {"DC", false, "39.99", "V", 39.99, B::Volt, 0, false, N},
        {"DC", true, "399.9", "V", -399.9, B::Volt, 0, false, N},
        {"DC", false, "1000", "V", 1000.0, B::Volt, 0, false, N},
        {"DC", false, "399.99", "mV", 0.39999, B::Volt, -3, true, N},
        {"DC", true, "3.9999", "V", -3.9999, B::Volt, 0, true, N},
        {"DC", false, "39.999", "V", 39.999, B::Volt, 0, true, N},
        {"DC", false, "399.99", "V", 399.99, B::Volt, 0, true, N},
        {"DC", true, "1000.0", "V", -1000.0, B::Volt, 0, true, N},
        {"DC", false, "0L", "V", 0.0, B::Volt, 0, false, OL},
        {"AC", false, "123.4", "mV", 0.1234, B::Volt, -3, false, N},
        {"AC", false, "1.234", "V", 1.234, B::Volt, 0, false, N},
        {"AC", false, "230.0", "V", 230.0, B::Volt, 0, false, N},
        {"AC", false, "750", "V", 750.0, B::Volt, 0, false, N},
        {"OH", false, "399.9", "Ohm", 399.9, B::Ohm, 0, false, N},
        {"OH", false, "3.999", "kOhm", 3999.0, B::Ohm, 3, false, N},
        {"OH", false, "39.99", "KOhm", 39990.0, B::Ohm, 3, false, N},
        {"OH", false, "399.9", "KOhm", 399900.0, B::Ohm, 3, false, N},
        {"OH", false, "3.999", "MOhm", 3.999e6, B::Ohm, 6, false, N},
        {"OH", false, "39.99", "MOhm", 39.99e6, B::Ohm, 6, false, N},
        {"OH", false, "0L", "MOhm", 0.0, B::Ohm, 6, false, OL},
        {"CA", false, "100.0", "pF", 100e-12, B::Farad, -12, false, N},
        {"CA", false, "3.999", "nF", 3.999e-9, B::Farad, -9, false, N},
        {"CA", false, "39.99", "nF", 39.99e-9, B::Farad, -9, false, N},
        {"CA", false, "3.999", "uF", 3.999e-6, B::Farad, -6, false, N},
        {"CA", false, "399.9", "uF", 399.9e-6, B::Farad, -6, false, N},
        {"CA", false, "3.999", "mF", 3.999e-3, B::Farad, -3, false, N},
        {"CA", false, "1.000", "F", 1.0, B::Farad, 0, false, N},
        {"FR", false, "50.00", "Hz", 50.0, B::Hertz, 0, false, N},
        {"FR", false, "3.999", "kHz", 3999.0, B::Hertz, 3, false, N},
        {"FR", false, "39.99", "KHz", 39990.0, B::Hertz, 3, false, N},
        {"FR", false, "3.999", "MHz", 3.999e6, B::Hertz, 6, false, N},
        {"DC", false, "399.9", "uA", 399.9e-6, B::Ampere, -6, false, N},
        {"DC", true, "39.99", "mA", -0.03999, B::Ampere, -3, false, N},
        {"DC", false, "9.999", "A", 9.999, B::Ampere, 0, false, N},
        {"AC", false, "123.4", "mA", 0.1234, B::Ampere, -3, false, N},
        {"AC", false, "1.234", "A", 1.234, B::Ampere, 0, false, N},
        {"DI", false, "0.512", "V", 0.512, B::Volt, 0, false, N},
        {"DI", false, "0L", "V", 0.0, B::Volt, 0, false, OL},
        {"TE", false, "23.5", "C", 23.5, B::DegreeCelsius, 0, false, N},
        {"TE", true, "12.0", "C", -12.0, B::DegreeCelsius, 0, false, N},
        {"TE", false, "74.3", "F", 74.3, B::DegreeFahrenheit, 0, true, N},
        {"AC", true, "10.0", "dBm", -10.0, B::DecibelMilliwatt, 0, false, N},
        // Unit texts Ohmix does not know: the number as displayed, no unit, the meter's text.
        {"AC", true, "12.3", "dB", -12.3, B::None, 0, false, N},
        {"AC", false, "1.234", "kdB", 1.234, B::None, 0, false, N},
        {"", false, "0123", "hFE", 123.0, B::None, 0, false, N},
        {"", false, "0123", "", 123.0, B::None, 0, false, N},
        {"LO", false, "1.234", "", 1.234, B::None, 0, false, N},
        {"OH", false, "0L", "", 0.0, B::None, 0, false, OL},
        // The mode is the meter's text too, letters or not.
        {"V~", false, "230.0", "V", 230.0, B::Volt, 0, false, N},
    };
    for (const Format f : textFormats) {
        for (const Row &row : rows) {
            if (row.fiveDigitsOnly && f == ReadEvent::PeakTech11)
                continue;
            const QByteArray line = textLine(f, row.mode, row.negative, row.digits, row.unit);
            // PeakTech11 prints no mode, so the row's mode must not be expected back. For the
            // others it is, and blanks in the mode column come back as an empty text.
            const QString mode = f == ReadEvent::PeakTech11 ? QString() : QLatin1String(row.mode);
            QTest::addRow("%s %s %s%s %s", formatName(f), *row.mode ? row.mode : "-", row.negative ? "-" : "",
                          row.digits, *row.unit ? row.unit : "blank")
                << int(f) << line
                << expected(row.kind, row.value, row.base, row.exponent, mode, readingColumn(f, line),
                            QLatin1String(row.unit));
        }
    }
}

void TestTextDecoders::textFunctionsAndRanges()
{
    QFETCH(int, format);
    QFETCH(QByteArray, frame);
    QFETCH(Reading, want);
    // Checks the test's own line builder against the length set for the protocol before the
    // decoder is tried; a mismatch here points at textLine() or the row and not at the decoder.
    QCOMPARE(frame.size(), ReadEvent::frameLength(Format(format)));
    checkReading(Format(format), frame, 1, want);
}

// Every unit flag with every prefix flag: the prefix scales the units that take one and is left
// out beside per cent, degrees and gain.
void TestTextDecoders::qm1537UnitsAndPrefixes_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<Reading>("want");
    // 14 units with 6 prefixes give 84 rows, and one overload for each unit brings them to 98.
    for (const QmUnit &u : qmUnits) {
        for (const QmPrefix &p : qmPrefixes) {
            // The prefix counts only if the unit takes one and the row has one. Farad with "n"
            // expects 12.34e-9, exponent -9 and "nF"; degrees Celsius with "k" expects 12.34,
            // exponent 0 and "C".
            const bool prefixed = u.takesPrefix && *p.letter;
            const QString shown = QLatin1String(prefixed ? p.letter : "") + QLatin1String(u.shown);
            QTest::addRow("%s, prefix %s", u.name, *p.letter ? p.letter : "none")
                << qmFrame('+', "1234", '2', u.bits | p.bits)
                << expected(Reading::Kind::Number, prefixed ? p.value : 12.34, u.unit, prefixed ? p.exponent : 0,
                            QLatin1String(u.mode), QStringLiteral("  12.34"), shown, u.flags);
        }
        // The overload frames carry no prefix flag, so the exponent is 0 and the shown unit is the
        // bare one.
        QTest::addRow("%s, overload", u.name)
            << qmFrame('+', "?0:?", '2', u.bits)
            << expected(Reading::Kind::Overload, 0.0, u.unit, 0, QLatin1String(u.mode), QStringLiteral("    .0L"),
                        QLatin1String(u.shown), u.flags);
    }
}

void TestTextDecoders::qm1537UnitsAndPrefixes()
{
    QFETCH(QByteArray, frame);
    QFETCH(Reading, want);
    checkReading(ReadEvent::QM1537, frame, 0, want);
}

// Each of the four point codes, both signs.
void TestTextDecoders::qm1537PointAndSign_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<Reading>("want");
    // The volt flag alone, without a coupling bit, is why each row expects the mode "DC".
    const Bits volt = {0, 0, 0, 0x80};
    const struct {
        char code;
        const char *display;
        double value;
    } points[] = {{'0', "1234", 1234.0}, {'1', "1.234", 1.234}, {'2', "12.34", 12.34}, {'4', "123.4", 123.4}};
    for (const auto &p : points) {
        for (const char sign : {'+', '-'}) {
            // The sign decides both the value and the character before the digits: with code '2'
            // the display is "  12.34" or " -12.34".
            const bool negative = sign == '-';
            QTest::addRow("point code %c, sign %c", p.code, sign)
                << qmFrame(sign, "1234", p.code, volt)
                << expected(Reading::Kind::Number, negative ? -p.value : p.value, BaseUnit::Volt, 0,
                            QStringLiteral("DC"), QLatin1String(negative ? " -" : "  ") + QLatin1String(p.display),
                            QStringLiteral("V"));
        }
    }
}

void TestTextDecoders::qm1537PointAndSign()
{
    QFETCH(QByteArray, frame);
    QFETCH(Reading, want);
    checkReading(ReadEvent::QM1537, frame, 0, want);
}

// The annunciators of the status bytes become the reading's flags; the other status bits
// (bar graph sign, auto power off, beeper) are no flags.
void TestTextDecoders::qm1537StateFlags_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<Reading>("want");
    // Resistance shows no coupling, so the status bits can be added without changing the mode "OH"
    // that each row expects.
    const Bits ohm = {0, 0, 0, 0x20};
    const struct {
        const char *name;
        Bits bits;
        Reading::Flags flags;
    } rows[] = {
        {"none", {0, 0, 0, 0}, 0},
        {"HOLD", {0x02, 0, 0, 0}, Reading::Hold},
        {"REL", {0x04, 0, 0, 0}, Reading::Relative},
        {"AUTO", {0x20, 0, 0, 0}, Reading::AutoRange},
        {"MIN", {0, 0x10, 0, 0}, Reading::Minimum},
        {"MAX", {0, 0x20, 0, 0}, Reading::Maximum},
        {"low battery", {0, 0x04, 0, 0}, Reading::LowBattery},
        {"all at once", {0x26, 0x34, 0, 0},
         Reading::Hold | Reading::Relative | Reading::AutoRange | Reading::Minimum | Reading::Maximum
             | Reading::LowBattery},
        {"bar graph sign, auto power off, beeper", {0x01, 0x08, 0x08, 0}, 0},
    };
    // "1000" with point code '1' is 1.000, the same reading in each row, so only the flags differ.
    // In "all at once", 0x26 is 0x02, 0x04 and 0x20 of byte 8, and 0x34 is 0x04, 0x10 and 0x20 of
    // byte 9.
    for (const auto &row : rows)
        QTest::newRow(row.name) << qmFrame('+', "1000", '1', ohm | row.bits)
                                << expected(Reading::Kind::Number, 1.0, BaseUnit::Ohm, 0, QStringLiteral("OH"),
                                            QStringLiteral("  1.000"), QStringLiteral("Ohm"), row.flags);
}

void TestTextDecoders::qm1537StateFlags()
{
    QFETCH(QByteArray, frame);
    QFETCH(Reading, want);
    checkReading(ReadEvent::QM1537, frame, 0, want);
}

// Frames no meter sends: no reading, a line that says why, and the status not "Connected".
void TestTextDecoders::impossibleFrames_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QByteArray>("frame");

    // QM1537: two unit flags, two prefix flags, a point code outside its four.
    const int q = ReadEvent::QM1537;
    // A name and its bits, without an expected reading, since these frames must give none.
    struct Flag {
        const char *name;
        Bits bits;
    };
    // Each unit appears once here. qmUnits would not do for the pairs: it has several rows for the
    // same unit, and joining two volt rows can give a good frame.
    const Flag unitFlags[] = {{"V", {0, 0, 0, 0x80}},   {"A", {0, 0, 0, 0x40}},  {"Ohm", {0, 0, 0, 0x20}},
                              {"hFE", {0, 0, 0, 0x10}}, {"Hz", {0, 0, 0, 0x08}}, {"F", {0, 0, 0, 0x04}},
                              {"C", {0, 0, 0, 0x02}},   {"degF", {0, 0, 0, 0x01}}, {"%", {0, 0, 0x02, 0}}};
    const int unitCount = int(sizeof unitFlags / sizeof *unitFlags);
    // Starting j after i takes each pair once and never a flag with itself: 9 units give 36 pairs.
    for (int i = 0; i < unitCount; ++i)
        for (int j = i + 1; j < unitCount; ++j)
            QTest::addRow("QM1537 units %s and %s", unitFlags[i].name, unitFlags[j].name)
                << q << qmFrame('+', "1234", '2', unitFlags[i].bits | unitFlags[j].bits);
    const int prefixCount = int(sizeof qmPrefixes / sizeof *qmPrefixes);
    // Starts at 1 to skip the row without a prefix, because joining that with another leaves one
    // prefix, which is allowed. The 5 real prefixes give 10 pairs, each beside the volt flag.
    for (int i = 1; i < prefixCount; ++i)
        for (int j = i + 1; j < prefixCount; ++j)
            QTest::addRow("QM1537 prefixes %s and %s", qmPrefixes[i].letter, qmPrefixes[j].letter)
                << q << qmFrame('+', "1234", '2', unitFlags[0].bits | qmPrefixes[i].bits | qmPrefixes[j].bits);
    // Per cent ignores a single prefix, as decodes_data shows, but nano in byte 9 with micro in
    // byte 10 contradict each other and the frame is refused.
    QTest::newRow("QM1537 two prefixes beside per cent")
        << q << qmFrame('+', "1234", '2', Bits{0, 0x02, 0x82, 0});
    // 0x40 in byte 10 is milli, a prefix with nothing to scale.
    QTest::newRow("QM1537 no unit flag") << q << qmFrame('+', "1234", '2', Bits{0, 0, 0x40, 0});
    // The chipset lights one coupling: AC and DC together are a damaged frame, not AC+DC.
    QTest::newRow("QM1537 AC and DC beside the volt") << q << qmFrame('+', "1234", '2', Bits{0x18, 0, 0, 0x80});
    QTest::newRow("QM1537 AC and DC beside the ampere") << q << qmFrame('+', "1234", '2', Bits{0x18, 0, 0, 0x40});
    // Resistance makes no use of the coupling, yet the contradiction of 0x08 and 0x10 in byte 8 is
    // enough to refuse the frame.
    QTest::newRow("QM1537 AC and DC beside the ohm") << q << qmFrame('+', "1234", '2', Bits{0x18, 0, 0, 0x20});
    // A bit flipped in a point code: every such byte that is none of the four codes.
    const QByteArray codes("0124");
    // Two codes can lead to the same wrong byte: '1' with bit 1 flipped and '2' with bit 0 flipped
    // are both '3'. Remembering the bytes keeps each row single.
    QByteArray seen;
    for (const char code : codes) {
        for (int b = 0; b < 8; ++b) {
            const char flipped = char(code ^ (1 << b));
            // A flip can also turn one code into another, such as '0' into '1'. That frame is well
            // formed, so it cannot be listed as impossible.
            if (codes.contains(flipped) || seen.contains(flipped))
                continue;
            seen += flipped;
            // The cast to unsigned char keeps bytes from 0x80 up at two hex digits; a signed char
            // would be widened with its sign.
            QTest::addRow("QM1537 point byte 0x%02x", unsigned(static_cast<unsigned char>(flipped)))
                << q << qmFrame('+', "1234", flipped, unitFlags[0].bits);
        }
    }
    // The point code is checked for an overload too, although the display has no digits to place
    // the point among.
    QTest::newRow("QM1537 overload with a point byte outside the codes")
        << q << qmFrame('+', "?0:?", '3', unitFlags[2].bits);

    // Text protocols: control characters anywhere, digits that are no number.
    for (const Format f : textFormats) {
        // The undamaged line that the rows below change in one place each.
        const QByteArray good = textLine(f, "DC", false, "1.234", "V");
        // Start of the reading and of the unit within the line, matching the columns that
        // textLine() lays out.
        const int valFrom = f == ReadEvent::PeakTech11 ? 1 : 2;
        const int unitFrom = f == ReadEvent::PeakTech11 ? 7 : 9;
        // Overwrites bytes in a copy and leaves the length as it was, so a row tests the content
        // and not the frame length.
        const auto with = [&good](int at, const QByteArray &bytes) {
            QByteArray line = good;
            line.replace(at, bytes.size(), bytes);
            return line;
        };
        const char *name = formatName(f);
        QTest::addRow("%s bell in the unit", name) << int(f) << with(unitFrom + 2, "\x07");
        QTest::addRow("%s tab in the unit", name) << int(f) << with(unitFrom + 1, "\t");
        QTest::addRow("%s DEL in the unit", name) << int(f) << with(unitFrom + 3, "\x7f");
        QTest::addRow("%s escape in the reading", name) << int(f) << with(valFrom, "\x1b");
        // The digits sit one place further right in the five-digit lines, so the same offset hits
        // another character: "1.234" becomes "1x234" there and "1.x34" for PeakTech11. Neither is
        // a number.
        QTest::addRow("%s a letter among the digits", name) << int(f) << with(valFrom + 3, "x");
        // Gives "1..34" in the five-digit lines and "1.2.4" for PeakTech11.
        QTest::addRow("%s two points", name) << int(f) << with(valFrom + 4, ".");
        QTest::addRow("%s a blank inside the number", name) << int(f) << with(valFrom + 3, " ");
        // Blanks the whole column, 6 characters for PeakTech11 and 7 for the others. An empty
        // reading is refused, unlike the overload text "0L".
        QTest::addRow("%s no digits at all", name) << int(f) << with(valFrom, QByteArray(valFrom == 1 ? 6 : 7, ' '));
        QTest::addRow("%s a sign after the digits", name) << int(f) << with(valFrom + 5, "-");
        // Byte 0 of PeakTech11 is the status character and no mode, so the row would not test the
        // same thing there.
        if (f != ReadEvent::PeakTech11)
            QTest::addRow("%s control character in the mode", name) << int(f) << with(0, "\x01");
    }
    // PeakTech11 counts its frame from the '#': a lost or added byte shifts the columns.
    const QByteArray line = textLine(ReadEvent::PeakTech11, "", false, "1.234", "V");
    QByteArray lost = line;
    // Takes out the digit '1'. The '#' added below fills the frame up to 11 bytes again and lands
    // in the last place of the unit.
    lost.remove(2, 1);
    QTest::newRow("PeakTech11 a byte lost: the next frame's '#' inside") << int(ReadEvent::PeakTech11) << lost + '#';
    // Each byte moves one place to the right and the last blank is cut off: the reading becomes "
    // 1.23" and the unit column "4  V".
    QTest::newRow("PeakTech11 a byte added in front: a digit in the unit column")
        << int(ReadEvent::PeakTech11) << (QByteArray(" ") + line).left(line.size());
    // The reading stays whole here, but the unit column becomes "x  V". Blanks around a unit are
    // padding, a blank within it is a sign of damage.
    QTest::newRow("PeakTech11 a byte added before the unit: a blank inside it")
        << int(ReadEvent::PeakTech11) << (line.left(7) + "x" + line.mid(7)).left(line.size());
}

void TestTextDecoders::impossibleFrames()
{
    QFETCH(int, format);
    QFETCH(QByteArray, frame);
    // The length is right in each row, so a refusal can only come from the content of the frame.
    QCOMPARE(frame.size(), ReadEvent::frameLength(Format(format)));
    const decoders::Result r = decoders::decode(frame, 0, Format(format));
    // On failure the message shows what was wrongly decoded. The inner test is needed because the
    // list is empty in the good case, and first() needs an entry.
    QVERIFY2(r.records.isEmpty(), qPrintable(r.records.isEmpty() ? QString()
                                                                 : r.records.first().display + QLatin1Char(' ')
                                                                       + r.records.first().displayUnit));
    QVERIFY(!r.diagnostics.isEmpty());
    QVERIFY(r.status != decoders::Status::Connected);
}

void TestTextDecoders::insertPoint4_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("expected");
    // n counts within the last four characters, whatever stands before them: in "  1234" with 1
    // the point goes in at index 6 - 4 + 1 = 3.
    QTest::newRow("one digit before the point") << "  1234" << 1 << "  1.234";
    QTest::newRow("two digits") << "  1234" << 2 << "  12.34";
    QTest::newRow("three digits") << "  1234" << 3 << "  123.4";
    QTest::newRow("negative sign field") << " -1234" << 2 << " -12.34";
    // The last four characters are "  0L", so two of them are blanks and the point lands directly
    // before the "0".
    QTest::newRow("overload text") << "    0L" << 2 << "    .0L";
}

void TestTextDecoders::insertPoint4()
{
    QFETCH(QString, text);
    QFETCH(int, n);
    QFETCH(QString, expected);
    // The helper exists in decoders and in DMM; both must give the same text, so a change to one
    // has to keep the other in step.
    QCOMPARE(decoders::insertPoint4(text, n), expected);
    QCOMPARE(DMM::insertPoint4(text, n), expected);
}

void TestTextDecoders::insertPoint_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("expected");
    // Here n counts from the front, after one sign character if there is one: the point goes in at
    // index 2 + 1 = 3.
    QTest::newRow("blank counts as a sign") << " 12345" << 2 << " 12.345";
    // Only the first blank counts as the sign. The second is one of the 4 characters counted, so
    // three digits stand before the point.
    QTest::newRow("two-character sign field") << "  12345" << 4 << "  123.45";
    // The text starts with a digit, so nothing is skipped and the point goes in at index 3.
    QTest::newRow("no sign") << "12345" << 3 << "123.45";
    QTest::newRow("minus counts as a sign") << "-12345" << 1 << "-1.2345";
}

void TestTextDecoders::insertPoint()
{
    QFETCH(QString, text);
    QFETCH(int, n);
    QFETCH(QString, expected);
    QCOMPARE(decoders::insertPoint(text, n), expected);
    QCOMPARE(DMM::insertPoint(text, n), expected);
}

// Runs the tests with a core application object but without a GUI, so no display is needed.
QTEST_GUILESS_MAIN(TestTextDecoders)
#include "tst_textdecoders.moc"
