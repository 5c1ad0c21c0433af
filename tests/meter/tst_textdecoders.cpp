// SPDX-License-Identifier: GPL-3.0-or-later
// The text decoder (formats 0..3), the QM1537 flag-byte decoder, the dispatcher and the
// decimal-point helpers: frames in, records out.

#include "meter/decoders.h"
#include "meter/dmm.h"

#include <QTest>

// Feeds frames to decoders::decode and compares the records, then checks the helpers that put a
// decimal point into digit text. The decodes test covers frames that give one record and dropped
// those that give none; both carry the format as an int and cast it back to ReadEvent::DataFormat.
// QM1537 frames come from the qm builder, text frames are written out in the rows. The point
// helpers are called through decoders and through DMM with the same rows, so the two entry points
// must agree.
Q_DECLARE_METATYPE(decoders::Status)

namespace {
// A QM1537 line as the reader emits it: LF of the previous line, sign, four digits, blank,
// point position, flag bytes 8..11, one more byte, CR.
QByteArray qm(char sign, const char *digits, char point, unsigned char b8, unsigned char b9, unsigned char b10,
              unsigned char b11)
{
    // The result has 14 bytes, LF at index 0 and CR at 13. The order of the appends puts b8 to b11
    // at the index in their name, so adding or dropping a byte before them would shift the flags.
    QByteArray f;
    f.append('\n');
    f.append(sign);
    // Copies four bytes without looking for a terminator, so digits must hold at least four
    // characters.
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
} // namespace

// Each test slot has a _data slot, and the column names there must match the QFETCH names in the
// test.
class TestTextDecoders : public QObject
{
    Q_OBJECT
private slots:
    void decodes_data();
    void decodes();
    void dropped_data();
    void dropped();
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

    // Held as int to suit the format column; enumerators streamed directly would have another
    // type.
    const int v14 = ReadEvent::Voltcraft14, v15 = ReadEvent::Voltcraft15, metex = ReadEvent::Metex14Polling,
              peak = ReadEvent::PeakTech11, q = ReadEvent::QM1537;

    // Text protocols.
    QTest::newRow("Voltcraft14 AC millivolt, scaled to volt")
        << v14 << QByteArray("AC  12.34 mV \r") << 0 << 0.01234 << "  12.34" << "mV" << "AC";
    // One character stands before the number here, and X is not reported as a mode. The other text
    // rows start with a two-letter mode and a number field of seven characters, whose blanks stay
    // in the text.
    QTest::newRow("PeakTech11 negative millivolt, no mode")
        << peak << QByteArray("X-1.234 mV ") << 0 << -0.001234 << "-1.234" << "mV" << "";
    // O is no prefix letter, so the value stays 1.234.
    QTest::newRow("Metex14Polling ohm is not scaled") << metex << QByteArray("OH  1.234 Ohm\r") << 2 << 1.234
                                                     << "  1.234" << "Ohm" << "OH";
    QTest::newRow("Celsius is not scaled") << v14 << QByteArray("TE   23.5  C \r") << 0 << 23.5 << "   23.5" << "C"
                                           << "TE";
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
    // The number field starts right after the two mode letters, so the minus belongs to the text
    // and the value. If it slipped into the mode, the same measurement would change its mode with
    // its sign.
    QTest::newRow("five-digit negative: the sign is no part of the mode")
        << v15 << QByteArray("DC-19.999   V\r\n") << 0 << -19.999 << "-19.999" << "V" << "DC";
    QTest::newRow("five-digit positive: the same mode")
        << v15 << QByteArray("DC 19.999   V\r\n") << 0 << 19.999 << " 19.999" << "V" << "DC";
    QTest::newRow("five-digit with a plus sign") << v14 << QByteArray("AC+19.999   V\r") << 0 << 19.999
                                                 << "+19.999" << "V" << "AC";
    // O.L is not a number: the text is passed on as it stands and the value is 0, while mode and
    // unit are still read.
    QTest::newRow("no number gives 0") << v14 << QByteArray("DC   O.L  mV \r") << 0 << 0.0 << "   O.L " << "mV"
                                       << "DC";
    QTest::newRow("the reader's id is passed on") << v14 << QByteArray("AC  12.34 mV \r") << 3 << 0.01234
                                                  << "  12.34" << "mV" << "AC";

    // QM1537: byte 11 bit 7 volt, bit 6 ampere, bit 5 ohm, bit 3 hertz, bit 2 farad.
    QTest::newRow("QM1537 DC volt") << q << qm('+', "1234", '1', 0, 0, 0, 0x80) << 0 << 1.234 << "  1.234" << "V"
                                    << "DC";
    // Point character '4' means after three digits, so 2301 reads 230.1; '1' and '2' stand for one
    // and two digits. Byte 8 bit 3 turns the mode from DC to AC.
    QTest::newRow("QM1537 AC volt by byte 8 bit 3") << q << qm('+', "2301", '4', 0x08, 0, 0, 0x80) << 1 << 230.1
                                                    << "  230.1" << "V" << "AC";
    // Byte 10 bit 6 is milli. The text shows -123.4 and the value is -123.4 / 1000 = -0.1234
    // volts.
    QTest::newRow("QM1537 negative millivolt, dval in volt")
        << q << qm('-', "1234", '4', 0, 0, 0x40, 0x80) << 0 << -0.1234 << " -123.4" << "mV" << "DC";
    // The AC bit in byte 8 is set as well; the diode bit has to win and give DI.
    QTest::newRow("QM1537 diode: volt with byte 10 bit 2")
        << q << qm('+', "0512", '1', 0x08, 0, 0x04, 0x80) << 0 << 0.512 << "  0.512" << "V" << "DI";
    QTest::newRow("QM1537 microampere") << q << qm('+', "1250", '2', 0, 0, 0x80, 0x40) << 0 << 12.5e-6 << "  12.50"
                                        << "uA" << "DC";
    // The same 0x20 has two meanings: kilo in byte 10 and ohm in byte 11.
    QTest::newRow("QM1537 kiloohm") << q << qm('+', "4700", '1', 0, 0, 0x20, 0x20) << 0 << 4700.0 << "  4.700"
                                    << "kOhm" << "OH";
    QTest::newRow("QM1537 megaohm") << q << qm('+', "1000", '2', 0, 0, 0x10, 0x20) << 0 << 10e6 << "  10.00"
                                    << "MOhm" << "OH";
    QTest::newRow("QM1537 hertz") << q << qm('+', "5000", '2', 0, 0, 0, 0x08) << 0 << 50.0 << "  50.00" << "Hz"
                                  << "HZ";
    QTest::newRow("QM1537 nanofarad by byte 9 bit 1") << q << qm('+', "4700", '2', 0, 0x02, 0, 0x04) << 0 << 47e-9
                                                      << "  47.00" << "nF" << "CA";
    // 0x82 sets percent (bit 1) together with micro (bit 7). The value must stay 50.0 and not
    // become 50e-6.
    QTest::newRow("QM1537 percent skips the prefix") << q << qm('+', "0500", '4', 0, 0, 0x82, 0) << 0 << 50.0
                                                     << "  050.0" << "%" << "PC";
    // The characters ; and : follow 9 in ASCII, so they are no digits. The result is the overload
    // text with the point of '2', and the value is 0.
    QTest::newRow("QM1537 overload ;0:;") << q << qm('+', ";0:;", '2', 0, 0, 0, 0x20) << 0 << 0.0 << "    .0L"
                                          << "Ohm" << "OH";
    QTest::newRow("QM1537 overload ?0:? as the meters send it")
        << q << qm('+', "?0:?", '2', 0, 0, 0x20, 0x20) << 0 << 0.0 << "    .0L" << "kOhm" << "OH";
    // '0' is none of '1', '2' and '4', so the digits stay whole and the value is 1234.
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

    const decoders::Result r = decoders::decode(frame, id, ReadEvent::DataFormat(format));
    // Has to hold before first() is called on the list.
    QCOMPARE(r.records.size(), 1);
    QCOMPARE(r.status, decoders::Status::Connected);
    QVERIFY(r.diagnostics.isEmpty());
    const Reading &m = r.records.first();
    QCOMPARE(m.display, val);
    QCOMPARE(m.displayUnit, unit);
    QCOMPARE(m.mode, special);
    // Overload rows are compared too, so a reading without a number must carry 0 as its value.
    QCOMPARE(m.value, dval);
    QCOMPARE(m.showBar, true);
    QCOMPARE(m.id, id);
}

void TestTextDecoders::dropped_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QByteArray>("frame");

    // A frame that would decode, with only its first byte changed, so the missing LF is the sole
    // reason to drop it.
    QByteArray notLf = qm('+', "1234", '1', 0, 0, 0, 0x80);
    notLf[0] = 'x';
    QTest::newRow("QM1537 frame not starting with LF") << int(ReadEvent::QM1537) << notLf;
    // Starts with LF as required but has nine bytes, so it ends before the flag bytes are
    // complete.
    QTest::newRow("QM1537 frame too short") << int(ReadEvent::QM1537) << QByteArray("\n+1234 1\r");
    // Voltcraft14 decodes this very frame, so the format number alone causes the drop.
    QTest::newRow("format outside 0..10") << 11 << QByteArray("AC  12.34 mV \r");
}

void TestTextDecoders::dropped()
{
    QFETCH(int, format);
    QFETCH(QByteArray, frame);
    const decoders::Result r = decoders::decode(frame, 0, ReadEvent::DataFormat(format));
    QVERIFY(r.records.isEmpty());
    // A dropped frame reports Unchanged, where a decoded one reports Connected.
    QCOMPARE(r.status, decoders::Status::Unchanged);
    // Works in both directions: the list must be empty for format 11 and must hold something for
    // QM1537.
    QCOMPARE(r.diagnostics.isEmpty(), format >= ReadEvent::FormatCount); // a known protocol says why
}

void TestTextDecoders::insertPoint4_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("expected");
    // Here n counts the places after a two-character sign field, so the point goes in at index 2 +
    // n. For n = 2 that is index 4, between the 2 and the 3.
    QTest::newRow("one digit before the point") << "  1234" << 1 << "  1.234";
    QTest::newRow("two digits") << "  1234" << 2 << "  12.34";
    QTest::newRow("three digits") << "  1234" << 3 << "  123.4";
    QTest::newRow("negative sign field") << " -1234" << 2 << " -12.34";
    // Blanks count like digits, so index 4 lies directly in front of the 0.
    QTest::newRow("overload text") << "    0L" << 2 << "    .0L";
}

void TestTextDecoders::insertPoint4()
{
    QFETCH(QString, text);
    QFETCH(int, n);
    QFETCH(QString, expected);
    QCOMPARE(decoders::insertPoint4(text, n), expected);
    QCOMPARE(DMM::insertPoint4(text, n), expected);
}

void TestTextDecoders::insertPoint_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("expected");
    // A single leading sign or blank is skipped before n is counted, so the point goes in at index
    // 1 + 2 = 3.
    QTest::newRow("blank counts as a sign") << " 12345" << 2 << " 12.345";
    // Only the first blank counts as the sign. The second uses up one of the four places, which
    // leaves three digits before the point.
    QTest::newRow("two-character sign field") << "  12345" << 4 << "  123.45";
    // With a digit in front nothing is skipped, and n itself is the index.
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

// Creates a QCoreApplication but no GUI, so the tests run without a display.
QTEST_GUILESS_MAIN(TestTextDecoders)
#include "tst_textdecoders.moc"
