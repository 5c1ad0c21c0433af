// SPDX-License-Identifier: GPL-3.0-or-later
// The IsoTech22, VC940 and VC870 decoders, as tables of frames and the records they give.

#include "meter/decoders.h"

#include <QtTest>

namespace {

// One IsoTech22 frame: the line (range, four digits, function, status, option, coupling, CR LF)
// twice, as the meter sends it.
QByteArray isotechFrame(char range, const char *digits, char function, char status, char coupling)
{
    // The nine characters and CR LF make 11 bytes, so the doubled line is 22 bytes, the size
    // isotech22() checks before decoding.
    QByteArray line;
    line += range;
    // Exactly four bytes are copied and no terminator is looked for, so the text passed in must
    // hold at least four characters.
    line += QByteArray(digits, 4);
    line += function;
    line += status;
    line += '0';
    line += coupling;
    line += "\r\n";
    return line + line;
}

// The flags sit in the low four bits of an ASCII digit: '8' is 0x38 and carries bit 0x08, '4' is
// 0x34 and carries bit 0x04.
constexpr char IsoDC = '8'; // 0x38: coupling bits 0x08
constexpr char IsoAC = '4'; // 0x34

// A VC940 line: five digit characters, range, function, status, option, CR LF.
QByteArray vc940Frame(const char *digits, char range, char function, char status = '0', char option = '0')
{
    // The digit field may hold characters that are no digits, such as "::0<:" in the overload
    // rows. Five characters, four codes and CR LF give 11 bytes.
    QByteArray f(digits, 5);
    f += range;
    f += function;
    f += status;
    f += option;
    f += "\r\n";
    return f;
}

// Each field is named after its index in the frame that vc870Frame() builds. The default '0' is
// 0x30, whose low four bits are clear, so a character '0' + n sets just the bits of n: '4' sets
// bit 2 and '8' sets bit 3.
struct Vc870Status {
    char b15 = '0'; // bit 0 main overload, bit 2 main minus, bit 3 secondary minus
    char b17 = '0'; // bit 3 secondary overload
    char b19 = '0'; // bit 0 both overloaded, bit 1 logic high, bit 2 logic low
    // On by default, so a row expects two readings unless it switches this off.
    char b20 = '1'; // "1": secondary display on
};

QByteArray vc870Frame(char function, char sub, char range, const char *main, const char *secondary,
                 Vc870Status st = Vc870Status())
{
    // The order of the appends fixes the indexes: function, sub and range at 0 to 2, main digits
    // at 3 to 7, secondary digits at 8 to 12, two filler characters at 13 and 14, then b15 at 15.
    // The filler '0' at 16 and 18 keeps b17 and b19 in place. With CR LF the frame has 23 bytes.
    QByteArray f;
    f += function;
    f += sub;
    f += range;
    f += QByteArray(main, 5);
    f += QByteArray(secondary, 5);
    f += "00";
    f += st.b15;
    f += '0';
    f += st.b17;
    f += '0';
    f += st.b19;
    f += st.b20;
    f += "\r\n";
    return f;
}

// What kind of reading a display text stands for.
Reading::Kind kindOf(const QString &display)
{
    // The logic texts are matched whole and first, because anything that is neither a logic text
    // nor an overload counts as a number below.
    if (display == QLatin1String("L 0"))
        return Reading::Kind::LogicLow;
    if (display == QLatin1String("H 1"))
        return Reading::Kind::LogicHigh;
    // The points are removed from a copy, since remove() changes the string it is called on. A
    // point between the '0' and the 'L' would therefore not hide an overload, while "  123.4"
    // becomes "  1234" and stays a number.
    return QString(display).remove(QLatin1Char('.')).contains(QLatin1String("0L")) ? Reading::Kind::Overload
                                                                                  : Reading::Kind::Number;
}

// The reading shows the display text, with its value in the base unit when it is a number.
void checkReading(const Reading &m, const QString &display, double value, const QString &shownUnit)
{
    // A failing QCOMPARE returns from this helper only. The calling test goes on with its own
    // checks, so it must not rely on this one having passed.
    QCOMPARE(m.display, display);
    QCOMPARE(m.kind, kindOf(display));
    // For overload and logic texts the row's value is not compared. For numbers QCOMPARE allows
    // the small relative difference that scaling leaves, as in 12.34 times a million.
    if (m.isNumber())
        QCOMPARE(m.value, value);
    QCOMPARE(m.displayUnit, shownUnit);
    // The quantity must agree with the reading's own unit, not with the unit shown: 1.234 kOhm has
    // the value 1234.0 and still has to be a resistance.
    QCOMPARE(m.quantity, units::quantityOf(m.unit));
}

void addColumns()
{
    // Rows must stream their values in this order and with these exact types. checkOneRecord()
    // fetches the columns by the same names.
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QString>("val");
    QTest::addColumn<double>("dval");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("special");
}

void checkOneRecord(const decoders::Result &r)
{
    // QFETCH reads from the data row that is running, so this helper works only when called from a
    // test whose table was set up by addColumns().
    QFETCH(QString, val);
    QFETCH(double, dval);
    QFETCH(QString, unit);
    QFETCH(QString, special);
    // This must come before first(), which needs a list that is not empty. On a mismatch the macro
    // leaves the function here.
    QCOMPARE(r.records.size(), 1);
    const Reading &m = r.records.first();
    checkReading(m, val, dval, unit);
    QCOMPARE(m.mode, special);
    QVERIFY(m.showBar);
    // Both callers pass 2 as the value index to decode(), and it has to come back as the id of the
    // reading.
    QCOMPARE(m.id, 2);
    QCOMPARE(r.status, decoders::Status::Connected);
}
} // namespace

// Qt Test pairs a slot with the one of the same name plus "_data" and runs it once for each row
// added there. Renaming one of the two without the other breaks the link.
class TestRangeDecoders : public QObject
{
    Q_OBJECT
private slots:
    void isotech22_data();
    void isotech22();
    void vc940_data();
    void vc940();
    void vc870_data();
    void vc870();
    void vc870ParseErrors_data();
    void vc870ParseErrors();
};

void TestRangeDecoders::isotech22_data()
{
    addColumns();
    // Range and function together choose the point and the unit. For function '3' the digits 1234
    // read 123.4 Ohm in range 0, 1.234 kOhm in range 1 and 12.34 MOhm in range 5. The value column
    // is in ohms, hence 1234.0 here.
    QTest::newRow("kilohms range 1") << isotechFrame('1', "1234", '3', '0', IsoDC) << "  1.234" << 1234.0 << "kOhm"
                                     << "OH";
    QTest::newRow("ohms range 0") << isotechFrame('0', "1234", '3', '0', IsoDC) << "  123.4" << 123.4 << "Ohm" << "OH";
    QTest::newRow("megohms range 5") << isotechFrame('5', "1234", '3', '0', IsoDC) << "  12.34" << 12.34e6 << "MOhm"
                                     << "OH";
    // The same function character ';' covers volts and millivolts, and only the range tells them
    // apart. 123.4 mV is expected as 0.1234 because the value stays in volts.
    QTest::newRow("millivolts are range 4 of the volt function")
        << isotechFrame('4', "1234", ';', '0', IsoDC) << "  123.4" << 0.1234 << "mV" << "DC";
    QTest::newRow("volts range 0, AC") << isotechFrame('0', "1234", ';', '0', IsoAC) << "  1.234" << 1.234 << "V"
                                       << "AC";
    // Without a point the four digits are shown as sent, so the leading zero stays in the text
    // while the value is 750.
    QTest::newRow("volts range 3 has no point") << isotechFrame('3', "0750", ';', '0', IsoDC) << "  0750" << 750.0
                                                << "V" << "DC";
    // Status '4' has bit 2 set, which gives the minus. It takes the place directly before the
    // digits, where a positive reading has a blank.
    QTest::newRow("negative volts") << isotechFrame('1', "1234", ';', '4', IsoDC) << " -12.34" << -12.34 << "V" << "DC";
    // Status '5' combines bit 0, the overload, with bit 2, the minus. The sign still shows in the
    // text.
    QTest::newRow("overload, negative: dval 0") << isotechFrame('1', "0000", '3', '5', IsoDC) << " -  0L" << 0.0
                                                << "kOhm" << "OH";
    QTest::newRow("overload: dval 0 whatever the digits")
        << isotechFrame('1', "1234", '3', '1', IsoDC) << "    0L" << 0.0 << "kOhm" << "OH";
    QTest::newRow("amperes range 1, AC") << isotechFrame('1', "1234", '0', '0', IsoAC) << "  12.34" << 12.34 << "A"
                                         << "AC";
    // Function '?' puts the point one place further left than the microampere function '=' does in
    // range 0: 12.34 mA here, 123.4 uA there.
    QTest::newRow("milliampere function range 0")
        << isotechFrame('0', "1234", '?', '0', IsoDC) << "  12.34" << 0.01234 << "mA" << "DC";
    QTest::newRow("milliampere function range 1, AC")
        << isotechFrame('1', "1234", '?', '0', IsoAC) << "  123.4" << 0.1234 << "mA" << "AC";
    QTest::newRow("microamperes") << isotechFrame('0', "1234", '=', '0', IsoDC) << "  123.4" << 123.4e-6 << "uA"
                                  << "DC";
    QTest::newRow("microampere function range 1 in mA")
        << isotechFrame('1', "1234", '=', '0', IsoAC) << "  1.234" << 1.234e-3 << "mA" << "DC";
    QTest::newRow("diode test") << isotechFrame('0', "0567", '1', '0', IsoDC) << "  0.567" << 0.567 << "V" << "DI";
    // Range 1 gives 12.34 kHz and a value of 12340 Hz; range 3 moves on to MHz with three
    // decimals.
    QTest::newRow("kilohertz") << isotechFrame('1', "1234", '2', '0', IsoDC) << "  12.34" << 12340.0 << "kHz" << "HZ";
    QTest::newRow("megahertz") << isotechFrame('3', "1234", '2', '0', IsoDC) << "  1.234" << 1.234e6 << "MHz" << "HZ";
    QTest::newRow("nanofarads") << isotechFrame('1', "1234", '6', '0', IsoDC) << "  12.34" << 12.34e-9 << "nF" << "CA";
    QTest::newRow("millifarads") << isotechFrame('6', "1234", '6', '0', IsoDC) << "  1.234" << 1.234e-3 << "mF"
                                 << "CA";
}

void TestRangeDecoders::isotech22()
{
    QFETCH(QByteArray, frame);
    // Guards the frame builder: a frame of the wrong length would test something other than the
    // tables.
    QCOMPARE(frame.size(), 22);
    checkOneRecord(decoders::decode(frame, 2, ReadEvent::IsoTech22));
}

void TestRangeDecoders::vc940_data()
{
    addColumns();
    // Option '4' is the minus in the voltage and temperature rows below. With function '<' it
    // selects the duty cycle instead, so "0500:" must read 50.0 % and not -50.0.
    QTest::newRow("duty cycle: option bit 2 is no sign")
        << vc940Frame("0500:", '0', '<', '0', '4') << " 050.0" << 50.0 << "%" << "PC";
    // Resistance shows four digits. The fifth character is dropped whatever it holds, and "1234A"
    // in range 2 becomes 1.234 kOhm.
    QTest::newRow("byte 4 'A' is left out") << vc940Frame("1234A", '2', '4') << " 1.234" << 1234.0 << "kOhm" << "OH";
    QTest::newRow("byte 4 ':' is left out") << vc940Frame("1234:", '3', '4') << " 12.34" << 12340.0 << "kOhm" << "OH";
    QTest::newRow("ohms range 1") << vc940Frame("3999:", '1', '4') << " 399.9" << 399.9 << "Ohm" << "OH";
    QTest::newRow("megohms") << vc940Frame("1234:", '6', '4') << " 12.34" << 12.34e6 << "MOhm" << "OH";
    // The text is the sign place followed by "0L", with no digits or point. The next row puts '-'
    // in that same place.
    QTest::newRow("overload") << vc940Frame("::0<:", '5', '4') << " 0L" << 0.0 << "MOhm" << "OH";
    QTest::newRow("negative overload") << vc940Frame("::0<:", '1', '1', '0', '4') << "-0L" << 0.0 << "V" << "DC";
    // Voltage uses all five characters as digits: 12345 in range 1 becomes 1.2345, and option '4'
    // turns the leading blank into '-'.
    QTest::newRow("negative DC volts, five digits")
        << vc940Frame("12345", '1', '1', '0', '4') << "-1.2345" << -1.2345 << "V" << "DC";
    QTest::newRow("AC volts range 3") << vc940Frame("23012", '3', '2') << " 230.12" << 230.12 << "V" << "AC";
    // Here the function character itself separates DC from AC, '3' against '0', and the status
    // stays '0' in both rows.
    QTest::newRow("DC millivolts") << vc940Frame("12345", '0', '3') << " 123.45" << 0.12345 << "mV" << "DC";
    QTest::newRow("AC millivolts") << vc940Frame("12345", '0', '0') << " 123.45" << 0.12345 << "mV" << "AC";
    // For currents the status matters: '1' is expected as AC, while the microampere and ampere
    // rows leave it at '0' and are expected as DC.
    QTest::newRow("AC milliamperes") << vc940Frame("12345", '0', '8', '1') << " 12.345" << 0.012345 << "mA" << "AC";
    QTest::newRow("DC microamperes range 1") << vc940Frame("12345", '1', '7') << " 1234.5" << 1234.5e-6 << "uA" << "DC";
    QTest::newRow("amperes") << vc940Frame("01234", '0', '9') << " 01.234" << 1.234 << "A" << "DC";
    QTest::newRow("nanofarads") << vc940Frame("1234:", '1', '5') << " 12.34" << 12.34e-9 << "nF" << "CA";
    // The point may follow the last digit. The text keeps it as "1234." and the value is 1234
    // microfarads in farads.
    QTest::newRow("microfarads range 6") << vc940Frame("1234:", '6', '5') << " 1234." << 1234e-6 << "uF" << "CA";
    QTest::newRow("kilohertz") << vc940Frame("12345", '2', '<') << " 1.2345" << 1234.5 << "kHz" << "FR";
    QTest::newRow("hertz range 0") << vc940Frame("50000", '0', '<') << " 50.000" << 50.0 << "Hz" << "FR";
    // One decimal and untrimmed zeros: 00250 is shown as 0025.0 and has the value 25.0.
    QTest::newRow("Celsius") << vc940Frame("00250", '0', '6') << " 0025.0" << 25.0 << "C" << "TE";
    QTest::newRow("negative Fahrenheit") << vc940Frame("00250", '0', '=', '0', '4') << "-0025.0" << -25.0 << "F" << "TE";
    QTest::newRow("diode") << vc940Frame("05670", '0', ';') << " 0.5670" << 0.567 << "V" << "DI";
}

void TestRangeDecoders::vc940()
{
    QFETCH(QByteArray, frame);
    checkOneRecord(decoders::decode(frame, 2, ReadEvent::VC940));
}

void TestRangeDecoders::vc870_data()
{
    // Each row describes two readings that share one mode and one bar flag. An empty val2 means
    // that no second reading is expected.
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QString>("val1");
    QTest::addColumn<double>("dval1");
    QTest::addColumn<QString>("unit1");
    QTest::addColumn<QString>("val2");
    QTest::addColumn<double>("dval2");
    QTest::addColumn<QString>("unit2");
    QTest::addColumn<QString>("special");
    QTest::addColumn<bool>("showBar");

    // vc870Frame() copies the flags into the bytes, so changing st after a row leaves the frames
    // already built as they are.
    Vc870Status st;
    QTest::newRow("DC volts, both displays") << vc870Frame('0', '0', '0', "12345", "01000") << "  1.2345" << 1.2345
                                             << "V" << "  0.1000" << 0.1 << "V" << "DC" << true;
    st = Vc870Status();
    st.b15 = '4';
    QTest::newRow("main minus") << vc870Frame('0', '0', '1', "12345", "12345", st) << " -12.345" << -12.345 << "V"
                                << "  12.345" << 12.345 << "V" << "DC" << true;
    // Replaces the '4' of the row before, so only the secondary minus is set. The digits of both
    // displays are equal, and the sign alone tells the readings apart.
    st.b15 = '8';
    QTest::newRow("secondary minus") << vc870Frame('0', '0', '1', "12345", "12345", st) << "  12.345" << 12.345 << "V"
                                     << " -12.345" << -12.345 << "V" << "DC" << true;
    QTest::newRow("AC volts range 3 has no point") << vc870Frame('0', '1', '3', "00750", "00750") << "  00750" << 750.0
                                                   << "V" << "  00750" << 750.0 << "V" << "AC" << true;
    QTest::newRow("millivolts, dval in volts") << vc870Frame('1', '0', '0', "12345", "12345") << "  123.45" << 0.12345
                                               << "mV" << "  123.45" << 0.12345 << "mV" << "DC" << true;
    // The two displays can have different units: 00250 is 25.0 C and 00770 is 77.0 F, with the
    // point in the same place.
    QTest::newRow("temperature, Celsius and Fahrenheit")
        << vc870Frame('1', '1', '0', "00250", "00770") << "  0025.0" << 25.0 << "C" << "  0077.0" << 77.0 << "F" << "TE"
        << false;
    QTest::newRow("kilohms range 1, dval in ohms")
        << vc870Frame('2', '0', '1', "12345", "12345") << "  1.2345" << 1234.5 << "kOhm" << "  1.2345" << 1234.5
        << "kOhm" << "OH" << true;
    QTest::newRow("megohms range 5") << vc870Frame('2', '0', '5', "12345", "12345") << "  123.45" << 123.45e6 << "MOhm"
                                     << "  123.45" << 123.45e6 << "MOhm" << "OH" << true;
    QTest::newRow("microfarads range 2") << vc870Frame('3', '0', '2', "12345", "12345") << "  1.2345" << 1.2345e-6
                                         << "uF" << "  1.2345" << 1.2345e-6 << "uF" << "CA" << false;
    QTest::newRow("megahertz range 7") << vc870Frame('5', '0', '7', "12345", "12345") << "  123.45" << 123.45e6 << "MHz"
                                       << "  123.45" << 123.45e6 << "MHz" << "FR" << false;
    // The mode must be an empty text here, not a missing reading: both displays still give 50.0 %.
    QTest::newRow("duty cycle has no mode") << vc870Frame('5', '1', '0', "05000", "05000") << "  050.00" << 50.0 << "%"
                                            << "  050.00" << 50.0 << "%" << "" << false;
    QTest::newRow("AC microamperes range 1 has no point")
        << vc870Frame('6', '1', '1', "01234", "01234") << "  01234" << 1234e-6 << "uA" << "  01234" << 1234e-6 << "uA"
        << "AC" << true;
    // The point is chosen per display. 00998 becomes 00.998 for the power factor, while 00500
    // becomes 0050.0 Hz.
    QTest::newRow("power factor and line frequency")
        << vc870Frame('9', '1', '0', "00998", "00500") << "  00.998" << 0.998 << "cosphi" << "  0050.0" << 50.0 << "Hz"
        << "AC" << true;
    QTest::newRow("volts and amperes: point and value after four digits")
        << vc870Frame('9', '2', '0', "02301", "00123") << "  0230.1" << 230.1 << "V" << "  0012.3" << 12.3 << "A"
        << "AC" << true;
    // Starts again from the defaults, so the sign bits set for the earlier rows cannot leak into
    // the overload rows.
    st = Vc870Status();
    st.b15 = '1';
    // The overload text stands without leading blanks here, unlike the two other decoders. It
    // replaces the main digits only; the secondary display still reads 123.45 Ohm.
    QTest::newRow("main overload") << vc870Frame('2', '0', '0', "12345", "12345", st) << "0L" << 0.0 << "Ohm"
                                   << "  123.45" << 123.45 << "Ohm" << "OH" << true;
    st = Vc870Status();
    st.b17 = '8';
    QTest::newRow("secondary overload") << vc870Frame('2', '0', '0', "12345", "12345", st) << "  123.45" << 123.45
                                        << "Ohm" << "0L" << 0.0 << "Ohm" << "OH" << true;
    st = Vc870Status();
    st.b19 = '1';
    QTest::newRow("both overloaded") << vc870Frame('2', '0', '0', "12345", "12345", st) << "0L" << 0.0 << "Ohm" << "0L"
                                     << 0.0 << "Ohm" << "OH" << true;
    // Overwrites the '1' of the row before, so the logic flag is tested without the overload flag.
    // Both displays take the logic text and ignore the digits.
    st.b19 = '4';
    QTest::newRow("logic low") << vc870Frame('0', '0', '0', "12345", "12345", st) << "L 0" << 0.0 << "V" << "L 0" << 0.0
                               << "V" << "DC" << true;
    st.b19 = '2';
    QTest::newRow("logic high") << vc870Frame('0', '0', '0', "12345", "12345", st) << "H 1" << 0.0 << "V" << "H 1"
                                << 0.0 << "V" << "DC" << true;
    st = Vc870Status();
    // The frame still carries secondary digits, but with this flag off they must not become a
    // reading. vc870() then skips the remaining second columns.
    st.b20 = '0';
    QTest::newRow("secondary display off: no second reading")
        << vc870Frame('8', '1', '0', "01234", "01234", st) << "  012.34" << 12.34 << "A" << "" << 0.0 << "" << "AC"
        << true;
}

void TestRangeDecoders::vc870()
{
    QFETCH(QByteArray, frame);
    QFETCH(QString, val1);
    QFETCH(double, dval1);
    QFETCH(QString, unit1);
    QFETCH(QString, val2);
    QFETCH(double, dval2);
    QFETCH(QString, unit2);
    QFETCH(QString, special);
    QFETCH(bool, showBar);
    // 21 characters and CR LF, as the indexes in Vc870Status require.
    QCOMPARE(frame.size(), 23);

    // The reader's value index does not matter: the displays are ids 0 and 1.
    const decoders::Result r = decoders::decode(frame, 3, ReadEvent::VC870);
    // Checked before the records, so a refused frame shows up as a wrong status and at(0) is never
    // reached.
    QCOMPARE(r.status, decoders::Status::Connected);
    // A secondary display that is off gives no reading at all.
    QCOMPARE(r.records.size(), val2.isEmpty() ? 1 : 2);
    const Reading &main = r.records.at(0);
    QCOMPARE(main.id, 0);
    checkReading(main, val1, dval1, unit1);
    QCOMPARE(main.mode, special);
    QCOMPARE(main.showBar, showBar);
    // With the display off there is no record at index 1, and reading it would be out of range.
    if (val2.isEmpty())
        return;
    const Reading &second = r.records.at(1);
    QCOMPARE(second.id, 1);
    checkReading(second, val2, dval2, unit2);
    QCOMPARE(second.mode, special);
    QCOMPARE(second.showBar, showBar);
}

void TestRangeDecoders::vc870ParseErrors_data()
{
    // These frames have the normal length and layout; only the combination of function, sub and
    // range is refused. Function '8' with sub '1' and range '0' is accepted in vc870_data(), and
    // sub '2' is accepted there under function '9'.
    QTest::addColumn<QByteArray>("frame");
    QTest::newRow("DC amperes range 1") << vc870Frame('8', '0', '1', "01234", "01234");
    QTest::newRow("sub-function not in the table") << vc870Frame('0', '9', '0', "01234", "01234");
    QTest::newRow("sub-function 2 outside the power function") << vc870Frame('0', '2', '0', "01234", "01234");
    QTest::newRow("function not in the table") << vc870Frame('A', '0', '0', "01234", "01234");
    QTest::newRow("DC volts range 4") << vc870Frame('0', '0', '4', "01234", "01234");
}

void TestRangeDecoders::vc870ParseErrors()
{
    QFETCH(QByteArray, frame);
    // A frame outside the tables must give the error status and no record, not even a partly
    // filled one.
    const decoders::Result r = decoders::decode(frame, 0, ReadEvent::VC870);
    QCOMPARE(r.status, decoders::Status::ParserErrors);
    QVERIFY(r.records.isEmpty());
}

// No application object is created. That is enough here because the tests call decode() directly
// and need no event loop.
QTEST_APPLESS_MAIN(TestRangeDecoders)
#include "tst_rangedecoders.moc"
