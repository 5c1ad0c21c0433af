// SPDX-License-Identifier: GPL-3.0-or-later
// The VC820, RS22812 and M9803R decoders, as tables of frames and the records they give.

#include "meter/decoders.h"

#include <QtTest>

namespace {

// Builds raw frames for three meter protocols, sends each through decoders::decode and compares
// the single record that comes back. A data slot fills a table with frames from that protocol's
// builder, the matching test slot runs once per row, and checkOneRecord compares the result with
// the row. The builders put chosen digits and annunciator bits in place, so a row shows which bits
// lead to which unit, prefix, mode and sign. The three tests share the table columns and the id 3,
// which have to stay in step with checkOneRecord.
struct Flag {
    int byte;
    int bit;
};

// VC820 segment patterns; ' ' is a dark digit, 'L' the letter of the overload text.
unsigned vc820Pattern(char c)
{
    // Seven bits per digit, which vc820Frame splits into three high and four low ones. For '4' the
    // pattern 0x27 becomes 2 in the first byte of the pair and 7 in the second.
    static const unsigned digits[10] = {0x7D, 0x05, 0x5B, 0x1F, 0x27, 0x3E, 0x7E, 0x15, 0x7F, 0x3F};
    if (c >= '0' && c <= '9')
        return digits[c - '0'];
    if (c == 'L')
        return 0x68;
    if (c == '?')
        return 0x01; // a single segment, no digit
    return 0;
}

// A VC820 frame: byte i carries i + 1 in its high nibble, four digits in the byte pairs
// (1, 2) .. (7, 8), and the given annunciator bits.
QByteArray vc820Frame(const char *digits, std::initializer_list<Flag> flags)
{
    QByteArray f(14, '\0');
    // Byte 0 starts as 0x10 and byte 13 as 0xE0. The later steps OR bits into the low nibble and
    // must leave this index intact.
    for (int i = 0; i < 14; ++i)
        f[i] = char((i + 1) << 4);
    for (int k = 0; k < 4; ++k) {
        const unsigned p = vc820Pattern(digits[k]);
        // The mask 0x07 keeps bit 3 of a pair's first byte clear. That bit belongs to the flags:
        // in byte 1 it is the minus sign, in bytes 3, 5 and 7 the point after one, two or three
        // digits.
        f[1 + 2 * k] = char(f[1 + 2 * k] | ((p >> 4) & 0x07));
        f[2 + 2 * k] = char(f[2 + 2 * k] | (p & 0x0F));
    }
    for (const Flag &fl : flags)
        f[fl.byte] = char(f[fl.byte] | (1 << fl.bit));
    return f;
}

// One byte per digit. Bit 3 is clear in every pattern, because the tables use it in bytes 5, 4 and
// 3 for the point after one, two or three digits.
unsigned rsPattern(char c)
{
    static const unsigned digits[10] = {0xD7, 0x50, 0xB5, 0xF1, 0x72, 0xE3, 0xE7, 0x51, 0xF7, 0xF3};
    if (c >= '0' && c <= '9')
        return digits[c - '0'];
    if (c == 'L')
        return 0x27;
    return 0;
}

// An RS22812 frame: mode byte, digits 1..4 in bytes 6..3, the RS-232 flag, the given bits and
// the checksum.
QByteArray rs22812Frame(int mode, const char *digits, std::initializer_list<Flag> flags)
{
    QByteArray f(9, '\0');
    f[0] = char(mode);
    for (int k = 0; k < 4; ++k)
        f[6 - k] = char(rsPattern(digits[k]));
    // Set before the flags are ORed in, so byte 7 can carry sign and mode bits as well: with {7,
    // 3} and {7, 2} it ends as 0x0E.
    f[7] = 0x02;
    for (const Flag &fl : flags)
        f[fl.byte] = char(f[fl.byte] | (1 << fl.bit));
    // The sum starts at 57 and takes in bytes 0 to 7, so it has to follow the flags; a bit set
    // later would not be counted. For mode 0, "1234" and the flags {1, 1} and {5, 3} it reaches
    // 685, and byte 8 holds the low eight bits, 173.
    unsigned sum = 57;
    for (int i = 0; i < 8; ++i)
        sum += static_cast<unsigned char>(f[i]);
    f[8] = char(sum & 0xFF);
    return f;
}

// An M9803R frame: flags, digits (most significant first, stored in bytes 4..1), function, range.
QByteArray m9803rFrame(int flags, const char *digits, int function, int range)
{
    QByteArray f(11, '\0');
    f[0] = char(flags);
    // Digits are stored as the numbers 0 to 9, not as ASCII, so the string may hold decimal digits
    // only. "1234" puts 1 in byte 4 and 4 in byte 1.
    for (int k = 0; k < 4; ++k)
        f[4 - k] = char(digits[k] - '0');
    f[5] = char(function);
    f[6] = char(range);
    // Bytes 7 and 8 stay zero; CR and LF close the 11-byte frame.
    f[9] = '\r';
    f[10] = '\n';
    return f;
}

// Rows must stream their values in this column order and with these types, and checkOneRecord
// fetches them by the same names. String literals may stand for the QString columns because Qt
// Test converts them.
void addColumns()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QString>("val");
    QTest::addColumn<double>("dval");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("special");
    QTest::addColumn<bool>("showBar");
    QTest::addColumn<QStringList>("diagnostics");
}

// QFETCH works in this helper because it reads the current row of the running test. A failed
// QCOMPARE returns from the helper only, so callers keep it as their last statement.
void checkOneRecord(const decoders::Result &r)
{
    QFETCH(QString, val);
    QFETCH(double, dval);
    QFETCH(QString, unit);
    QFETCH(QString, special);
    QFETCH(bool, showBar);
    QFETCH(QStringList, diagnostics);
    // Has to come before first(), which needs a non-empty list.
    QCOMPARE(r.records.size(), 1);
    const Reading &m = r.records.first();
    QCOMPARE(m.display, val);
    // The expected kind is derived from the expected text. Points are removed first, so that both
    // ".0L" and "0.L" contain "0L" and count as overload.
    QCOMPARE(m.kind, QString(val).remove(QLatin1Char('.')).contains(QLatin1String("0L")) ? Reading::Kind::Overload
                                                                                    : Reading::Kind::Number);
    // The value of an overload is not compared; the 0.0 in those rows only fills the column.
    if (m.isNumber())
        QCOMPARE(m.value, dval);
    QCOMPARE(m.displayUnit, unit);
    // Ties the quantity to the record's own base unit, so the tables need no column for it.
    QCOMPARE(m.quantity, units::quantityOf(m.unit));
    QCOMPARE(m.mode, special);
    QCOMPARE(m.showBar, showBar);
    // The id that each of the three test slots hands to decode.
    QCOMPARE(m.id, 3);
    QCOMPARE(r.diagnostics, diagnostics);
    QCOMPARE(r.status, decoders::Status::Connected);
}

const QStringList none;
} // namespace

// Qt Test takes the rows of a slot from the one with the same name plus _data, so the two names
// have to change together. Q_OBJECT in a .cpp file also needs the moc include at the end.
class TestSegmentDecoders : public QObject
{
    Q_OBJECT
private slots:
    void vc820_data();
    void vc820();
    void rs22812_data();
    void rs22812();
    void m9803r_data();
    void m9803r();
};

void TestSegmentDecoders::vc820_data()
{
    addColumns();
    // Byte 5 bit 3 sets the point, byte 12 bit 2 the volt and byte 10 bit 3 the milli prefix. The
    // text keeps 12.34 while the value is in volts, 12.34 / 1000 = 0.01234. With byte 0 bit 3
    // clear the mode is DC.
    QTest::newRow("millivolts: point after two digits, milli prefix")
        << vc820Frame("1234", {{5, 3}, {12, 2}, {10, 3}}) << "  12.34" << 0.01234 << "mV" << "DC" << true << none;
    // Byte 9 bit 0 marks the diode test and byte 0 bit 3 AC; with both set the mode must be DI.
    QTest::newRow("diode bit wins over AC")
        << vc820Frame("0567", {{3, 3}, {12, 2}, {9, 0}, {0, 3}}) << "  0.567" << 0.567 << "V" << "DI" << true << none;
    QTest::newRow("negative AC volts, point after three digits")
        << vc820Frame("1234", {{1, 3}, {7, 3}, {12, 2}, {0, 3}}) << " -123.4" << -123.4 << "V" << "AC" << true << none;
    // Kilo is byte 9 bit 1, here and in the kilohertz row. Mega is bit 1 too, but of byte 10.
    QTest::newRow("kilohms") << vc820Frame("1234", {{3, 3}, {11, 2}, {9, 1}}) << "  1.234" << 1234.0 << "kOhm" << "OH"
                             << true << none;
    QTest::newRow("megohms") << vc820Frame("3999", {{5, 3}, {11, 2}, {10, 1}}) << "  39.99" << 39.99e6 << "MOhm" << "OH"
                             << true << none;
    QTest::newRow("nanofarads") << vc820Frame("0047", {{5, 3}, {11, 3}, {9, 2}}) << "  00.47" << 0.47e-9 << "nF" << "CA"
                                << true << none;
    QTest::newRow("microamperes") << vc820Frame("3210", {{7, 3}, {12, 3}, {9, 3}}) << "  321.0" << 321.0e-6 << "uA"
                                  << "DC" << true << none;
    QTest::newRow("kilohertz") << vc820Frame("1000", {{3, 3}, {12, 1}, {9, 1}}) << "  1.000" << 1000.0 << "kHz" << "HZ"
                               << true << none;
    QTest::newRow("duty cycle") << vc820Frame("0500", {{7, 3}, {10, 2}}) << "  050.0" << 50.0 << "%" << "PC" << true
                                << none;
    QTest::newRow("temperature") << vc820Frame("0025", {{13, 0}}) << "  0025" << 25.0 << "C" << "TE" << true << none;
    // The digits are sent as blank, 0, L, blank, yet the expected text ends in "0L": it does not
    // follow the digit positions, unlike the RS22812 overload.
    QTest::newRow("overload") << vc820Frame(" 0L ", {{12, 2}}) << "    0L" << 0.0 << "V" << "DC" << true << none;
    // The point goes behind the two-character sign field and two more places, which is in front of
    // the 0.
    QTest::newRow("overload keeps the point")
        << vc820Frame(" 0L ", {{5, 3}, {11, 2}, {10, 1}}) << "    .0L" << 0.0 << "MOhm" << "OH" << true << none;
}

void TestSegmentDecoders::vc820()
{
    QFETCH(QByteArray, frame);
    checkOneRecord(decoders::decode(frame, 3, ReadEvent::VC820));
}

void TestSegmentDecoders::rs22812_data()
{
    addColumns();
    // The text keeps the digit positions here: after the sign field come blank, 0, point, L and
    // blank.
    QTest::newRow("overload with the point of byte 4")
        << rs22812Frame(8, " 0L ", {{1, 6}, {1, 4}, {4, 3}}) << "   0.L " << 0.0 << "MOhm" << "OH" << true << none;
    QTest::newRow("DC volts, point after one digit")
        << rs22812Frame(0, "1234", {{1, 1}, {5, 3}}) << "  1.234" << 1.234 << "V" << "DC" << true << none;
    // In byte 1, bit 1 is volt and bit 0 milli; in byte 7, bit 3 is minus and bit 2 AC. The value
    // is -399.9 / 1000 = -0.3999 volts.
    QTest::newRow("negative AC millivolts, point after three digits")
        << rs22812Frame(1, "3999", {{1, 1}, {1, 0}, {7, 3}, {7, 2}, {3, 3}}) << " -399.9" << -0.3999 << "mV" << "AC"
        << true << none;
    QTest::newRow("byte 2 bit 7 is micro") << rs22812Frame(2, "1234", {{1, 2}, {2, 7}, {3, 3}}) << "  123.4"
                                           << 123.4e-6 << "uA" << "DC" << true << none;
    QTest::newRow("nanofarads") << rs22812Frame(9, "0047", {{1, 3}, {2, 6}, {4, 3}}) << "  00.47" << 0.47e-9 << "nF"
                                << "CA" << true << none;
    QTest::newRow("kilohertz") << rs22812Frame(10, "1234", {{1, 7}, {1, 5}, {4, 3}}) << "  12.34" << 12340.0 << "kHz"
                               << "HZ" << true << none;
    QTest::newRow("diode bit wins over AC")
        << rs22812Frame(19, "0567", {{1, 1}, {7, 6}, {7, 2}, {5, 3}}) << "  0.567" << 0.567 << "V" << "DI" << true
        << none;
    QTest::newRow("per-cent annunciator: byte 2 bit 3")
        << rs22812Frame(13, "0500", {{2, 3}, {3, 3}}) << "  050.0" << 50.0 << "%" << "PC" << true << none;
    // The volt bit of byte 1 decides the unit although byte 2 bit 3 is set. No point bit is given,
    // so 0500 reads as 500.
    QTest::newRow("a unit in byte 1 wins over the per-cent bit")
        << rs22812Frame(0, "0500", {{1, 1}, {2, 3}}) << "  0500" << 500.0 << "V" << "DC" << true << none;
}

void TestSegmentDecoders::rs22812()
{
    QFETCH(QByteArray, frame);
    checkOneRecord(decoders::decode(frame, 3, ReadEvent::RS22812));
}

void TestSegmentDecoders::m9803r_data()
{
    addColumns();
    // The range selects both unit and point. For volts, range 2 puts the point after two digits,
    // range 0 means millivolts with three digits before it, and range 4 has none.
    QTest::newRow("AC volts range 2") << m9803rFrame(0, "0230", 1, 2) << "  02.30" << 2.3 << "V" << "AC" << true << none;
    QTest::newRow("DC millivolts") << m9803rFrame(0, "1234", 0, 0) << "  123.4" << 0.1234 << "mV" << "DC" << true
                                   << none;
    QTest::newRow("1000 V range has no point") << m9803rFrame(0, "0750", 0, 4) << "  0750" << 750.0 << "V" << "DC"
                                               << true << none;
    // Current and resistance in amperes and ohms whatever the range shows.
    QTest::newRow("negative milliamperes range 0 in A")
        << m9803rFrame(0x08, "1234", 2, 0) << " -1.234" << -1.234e-3 << "mA" << "DC" << true << none;
    QTest::newRow("milliamperes range 1 in A")
        << m9803rFrame(0, "1234", 2, 1) << "  12.34" << 12.34e-3 << "mA" << "DC" << true << none;
    QTest::newRow("milliamperes range 2 in A")
        << m9803rFrame(0, "1234", 2, 2) << "  123.4" << 123.4e-3 << "mA" << "DC" << true << none;
    // 0x0A contains the 0x08 bit and still reads as positive, while 0x08 alone gives a minus
    // above. The sign depends on the whole flags byte, so testing that single bit would break this
    // row.
    QTest::newRow("flags other than 0x08 are no sign, AC mA in A")
        << m9803rFrame(0x0A, "1234", 3, 2) << "  123.4" << 123.4e-3 << "mA" << "AC" << true << none;
    QTest::newRow("the 10 A input") << m9803rFrame(0, "0512", 8, 0) << "  05.12" << 5.12 << "A" << "DC" << true
                                    << none;
    QTest::newRow("ohms range 0") << m9803rFrame(0, "1234", 4, 0) << "  123.4" << 123.4 << "Ohm" << "OH" << true
                                  << none;
    // From range 1 to 3 the point moves right within kOhm: 1.234, 12.34, 219.9. Range 4 drops it,
    // and range 5 goes on in MOhm.
    QTest::newRow("kilohms range 1 in ohms")
        << m9803rFrame(0, "1234", 4, 1) << "  1.234" << 1234.0 << "kOhm" << "OH" << true << none;
    QTest::newRow("kilohms range 2 in ohms")
        << m9803rFrame(0, "1234", 4, 2) << "  12.34" << 12340.0 << "kOhm" << "OH" << true << none;
    QTest::newRow("219.9 kOhm in ohms") << m9803rFrame(0, "2199", 4, 3) << "  219.9" << 219.9e3 << "kOhm" << "OH"
                                        << true << none;
    QTest::newRow("kilohms range 4 has no point")
        << m9803rFrame(0, "1234", 4, 4) << "  1234" << 1234e3 << "kOhm" << "OH" << true << none;
    QTest::newRow("megohms in ohms") << m9803rFrame(0, "1234", 4, 5) << "  12.34" << 12.34e6 << "MOhm" << "OH" << true
                                     << none;
    QTest::newRow("continuity in ohms") << m9803rFrame(0, "0123", 5, 0) << "  012.3" << 12.3 << "Ohm" << "OH" << true
                                        << none;
    // The flags value 0x01 marks the overload; the digits are plain zeros. The range still decides
    // the unit and where the point goes.
    QTest::newRow("overload keeps the point")
        << m9803rFrame(0x01, "0000", 4, 2) << "    .0L" << 0.0 << "kOhm" << "OH" << true << none;
    QTest::newRow("diode, any range") << m9803rFrame(0, "0567", 6, 7) << "  0.567" << 0.567 << "V" << "DI" << true
                                      << none;
    QTest::newRow("amperes, any range") << m9803rFrame(0, "0512", 9, 3) << "  05.12" << 5.12 << "A" << "AC" << true
                                        << none;
    // The M9803R rows expect no bar for frequency, unlike the kilohertz rows of the other two
    // meters.
    QTest::newRow("kilohertz range 1, no bar") << m9803rFrame(0, "1234", 10, 1) << "  12.34" << 12340.0 << "kHz"
                                               << "HZ" << false << none;
    QTest::newRow("hertz range 6, no bar") << m9803rFrame(0, "0500", 10, 6) << "  050.0" << 50.0 << "Hz" << "HZ"
                                           << false << none;
    QTest::newRow("nanofarads") << m9803rFrame(0, "1234", 12, 0) << "  1.234" << 1.234e-9 << "nF" << "CA" << true
                                << none;
    QTest::newRow("microfarads") << m9803rFrame(0, "1234", 12, 4) << "  12.34" << 12.34e-6 << "uF" << "CA" << true
                                 << none;
}

void TestSegmentDecoders::m9803r()
{
    QFETCH(QByteArray, frame);
    checkOneRecord(decoders::decode(frame, 3, ReadEvent::M9803R));
}

QTEST_APPLESS_MAIN(TestSegmentDecoders)
#include "tst_segmentdecoders.moc"
