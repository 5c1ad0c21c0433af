// SPDX-License-Identifier: GPL-3.0-or-later
// The IsoTech22, VC940 and VC870 decoders, as tables of frames and the records they give. Each
// protocol's table holds every function and range its meters send, so that no check of a
// frame's codes ever drops a reading the meter shows; the flag tables hold its annunciators.

#include "core/meter/decoders.h"

#include <QtTest>

namespace {

// One IsoTech22 frame: the line (range, four digits, function, status, option, coupling, CR LF)
// twice, as the meter sends it.
QByteArray isotechFrame(char range, const char *digits, char function, char status, char coupling,
                        char option = '0')
{
    // The line is 11 bytes: range at 0, digits at 1 to 4, function at 5, status at 6, option at 7,
    // coupling at 8, then CR LF. The flag test reads the status back as frame.at(6), so a change
    // of this order has to be made there too.
    QByteArray line;
    line += range;
    // Takes four bytes without looking for a terminator, so the digits text must hold at least
    // four characters.
    line += QByteArray(digits, 4);
    line += function;
    line += status;
    line += option;
    line += coupling;
    line += "\r\n";
    // The line is sent twice, 2 x 11 = 22 bytes, which is the size isotech22() checks before
    // decoding.
    return line + line;
}

// Codes in these frames are ASCII characters whose low four bits carry the flags. '8' has bit 3
// set and nothing else, so a row built with it expects DC and no AUTO.
constexpr char IsoDC = '8'; // 0x38: coupling bits 0x08
// Bit 2 alone. AUTO is bit 1 of the same character, so '6' (0x36) is AC with AUTO and ':' (0x3A)
// is DC with AUTO.
constexpr char IsoAC = '4'; // 0x34

// The code characters of the IsoTech22 functions.
constexpr char IsoAmperes = '0';
constexpr char IsoDiode = '1';
constexpr char IsoFrequency = '2';
constexpr char IsoOhms = '3';
constexpr char IsoCapacitance = '6';
// The characters from ':' to '?' continue after '9' in ASCII, so ';' is 0x3B with low bits 11, '='
// is 0x3D with 13 and '?' is 0x3F with 15.
constexpr char IsoVolts = ';';
constexpr char IsoMicroamperes = '=';
constexpr char IsoMilliamperes = '?';

// A VC940 line: five digit characters, range, function, status, option, CR LF.
QByteArray vc940Frame(const char *digits, char range, char function, char status = '0', char option = '0')
{
    // Copies five bytes whatever they are, so the text must be at least that long. Shorter numbers
    // are filled up with a character that is no digit, as in "1234:". The finished line is 11
    // bytes: digits at 0 to 4, range at 5, function at 6, status at 7, option at 8, CR LF.
    QByteArray f(digits, 5);
    f += range;
    f += function;
    f += status;
    f += option;
    f += "\r\n";
    return f;
}

// The code characters of the VC940 functions.
constexpr char VcAcMillivolts = '0';
constexpr char VcDcVolts = '1';
constexpr char VcAcVolts = '2';
constexpr char VcDcMillivolts = '3';
constexpr char VcOhms = '4';
constexpr char VcCapacitance = '5';
constexpr char VcCelsius = '6';
constexpr char VcMicroamperes = '7';
constexpr char VcMilliamperes = '8';
constexpr char VcAmperes = '9';
constexpr char VcContinuity = ':';
constexpr char VcDiode = ';';
constexpr char VcFrequency = '<';
constexpr char VcFahrenheit = '=';

// The coupling parts are separate bits of the status character: '1' is bit 0, '2' is bit 1, and
// '3' sets both. The current functions take AC or DC from here, while the volt functions have it
// in their function code.
constexpr char VcStatusAc = '1';    // the AC part of the currents' coupling
constexpr char VcStatusDc = '2';    // the DC part
constexpr char VcStatusAcDc = '3';  // both
constexpr char VcOptionMinus = '4'; // minus, or duty cycle in the frequency function

// The status characters of a VC870 frame, named after their byte positions. The defaults describe
// a plain frame: no overload, no minus, no annunciator, and the secondary display on. With bit 1
// of b17 dark, such a frame also counts as ranging by itself, so its main reading carries AUTO.
struct Vc870Status {
    char b15 = '0'; // bit 0 main overload, bit 1 low battery, bit 2 main minus, bit 3 secondary minus
    char b16 = '0'; // bit 0 REL, bit 2 MIN, bit 3 MAX
    char b17 = '0'; // bit 0 HOLD, bit 1 range chosen by hand, bit 2 main overload, bit 3 secondary overload
    char b19 = '0'; // bit 0 both overloaded, bit 1 logic high, bit 2 logic low
    char b20 = '1'; // "1": secondary display on
};

// Builds a 23-byte frame: function, sub-function and range at 0 to 2, main digits at 3 to 7,
// secondary digits at 8 to 12, two fixed bytes, then the status characters at 15 to 20 and CR LF.
// Both digit texts need at least five characters.
QByteArray vc870Frame(char function, char sub, char range, const char *main, const char *secondary,
                      Vc870Status st = Vc870Status())
{
    QByteArray f;
    f += function;
    f += sub;
    f += range;
    f += QByteArray(main, 5);
    f += QByteArray(secondary, 5);
    // Bytes 13 and 14 are held at '0'. They must stay in place, or the status characters after
    // them would shift away from bytes 15 to 20.
    f += "00";
    f += st.b15;
    f += st.b16;
    f += st.b17;
    // Byte 18 has no member in Vc870Status and stays '0' in these frames. It keeps b19 and b20 at
    // their positions.
    f += '0';
    f += st.b19;
    f += st.b20;
    f += "\r\n";
    return f;
}

// What kind of reading a display text stands for.
Reading::Kind kindOf(const QString &display)
{
    // The logic texts are compared whole, before the search for an overload, because they come
    // without padding or a sign.
    if (display == QLatin1String("L 0"))
        return Reading::Kind::LogicLow;
    if (display == QLatin1String("H 1"))
        return Reading::Kind::LogicHigh;
    // An overload may carry padding, a sign or a point, as in " -  0L", so the points are removed
    // and "0L" is searched for anywhere in the text. A numeric text holds no 'L' and falls through
    // to Number.
    return QString(display).remove(QLatin1Char('.')).contains(QLatin1String("0L")) ? Reading::Kind::Overload
                                                                                  : Reading::Kind::Number;
}

// The reading shows the display text, with its value in the base unit when it is a number.
void checkReading(const Reading &m, const QString &display, double value, const QString &shownUnit)
{
    // A failed QCOMPARE returns from this helper and not from the test that called it. The test is
    // marked as failed, but the caller goes on with its own checks.
    QCOMPARE(m.display, display);
    QCOMPARE(m.kind, kindOf(display));
    // Overload and logic rows carry 0.0 as a filler, which is not compared when the reading says
    // it is no number. For numbers QCOMPARE on doubles is a fuzzy comparison, so 1.234 kOhm scaled
    // to 1234.0 may differ in its last bits.
    if (m.isNumber())
        QCOMPARE(m.value, value);
    // displayUnit is the scaled unit beside the digits, such as "kOhm", while m.unit is the base
    // unit that m.value is given in. The quantity must follow from that base unit, so the two
    // cannot drift apart.
    QCOMPARE(m.displayUnit, shownUnit);
    QVERIFY(m.unit != BaseUnit::None);
    QCOMPARE(m.quantity, units::quantityOf(m.unit));
}

// Columns shared by the IsoTech22 and VC940 tables. val is the exact display text with its
// padding, dval the value in the base unit, unit the unit as displayed, and special the expected
// mode. checkOneRecord() fetches them by these names, so a renamed column must be changed there as
// well.
void addColumns()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QString>("val");
    QTest::addColumn<double>("dval");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("special");
}

// Adds one row in the order of addColumns(). The name is a QString so that a loop can number its
// rows.
void addRow(const QString &name, const QByteArray &frame, const char *val, double dval, const char *unit,
            const char *special)
{
    // The buffer behind qPrintable() lives until the end of this statement, so it is passed
    // straight on and not kept. The streamed values must match the columns in order and type,
    // hence the conversion to QString.
    QTest::newRow(qPrintable(name)) << frame << QString::fromLatin1(val) << dval << QString::fromLatin1(unit)
                                    << QString::fromLatin1(special);
}

// One reading with the reader's id, no annunciator and the bar graph.
void checkOneRecord(const decoders::Result &r)
{
    // QFETCH reads the current row of the running test function, so it works in a helper as long
    // as the table has columns of these names.
    QFETCH(QString, val);
    QFETCH(double, dval);
    QFETCH(QString, unit);
    QFETCH(QString, special);
    QCOMPARE(r.status, decoders::Status::Connected);
    // Checked before first(), which must not be called on an empty list. On a mismatch the macro
    // leaves the helper here.
    QCOMPARE(r.records.size(), 1);
    const Reading &m = r.records.first();
    checkReading(m, val, dval, unit);
    QCOMPARE(m.mode, special);
    // The rows of both value tables must therefore leave the annunciator bits dark. A row with
    // AUTO, HOLD or AC+DC belongs in the flag tables, where a number of its own is expected.
    QCOMPARE(int(m.flags), 0);
    QVERIFY(m.showBar);
    // The callers pass 2 to decode() as the reader's index. A value other than zero shows that the
    // index reaches the reading and is not just a default.
    QCOMPARE(m.id, 2);
}

// flags is an int because the tests cast the reading's flags to int before they compare them. The
// row lambdas take int parameters, so the enumerators are converted before they are streamed.
void addFlagColumns()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QString>("special");
    QTest::addColumn<int>("flags");
}
} // namespace

// Qt Test pairs the slots by name: isotech22_data() fills the table, then isotech22() runs once
// for each of its rows. A new test needs both slots declared here under matching names, and a
// _data slot whose name does not match gives its rows to no test.
class TestRangeDecoders : public QObject
{
    Q_OBJECT
private slots:
    void isotech22_data();
    void isotech22();
    void isotech22Flags_data();
    void isotech22Flags();
    void vc940_data();
    void vc940();
    void vc940Flags_data();
    void vc940Flags();
    void vc870_data();
    void vc870();
    void vc870Flags_data();
    void vc870Flags();
    void vc870ParseErrors_data();
    void vc870ParseErrors();
};

void TestRangeDecoders::isotech22_data()
{
    addColumns();
    // The lambda takes the function before the range, isotechFrame() the other way round. Both are
    // char, so a swapped pair would compile. The digits stay "1234" and the status '0', so the
    // expected differences come from function, range and coupling.
    const auto row = [](const char *name, char function, char range, char coupling, const char *val, double dval,
                        const char *unit, const char *special) {
        addRow(QString::fromLatin1(name), isotechFrame(range, "1234", function, '0', coupling), val, dval, unit,
               special);
    };
    // The range moves the point through the same four digits: range 0 gives 1.234, range 1 gives
    // 12.34, range 2 gives 123.4. Of the two leading blanks the second is the place of the minus
    // sign.
    row("amperes range 0, DC", IsoAmperes, '0', IsoDC, "  1.234", 1.234, "A", "DC");
    row("amperes range 1, AC", IsoAmperes, '1', IsoAC, "  12.34", 12.34, "A", "AC");
    row("amperes range 2", IsoAmperes, '2', IsoDC, "  123.4", 123.4, "A", "DC");
    row("diode range 0", IsoDiode, '0', IsoDC, "  1.234", 1.234, "V", "DI");
    // Range '5' would move the point in other functions. Here the text stays 1.234 V as at range
    // 0.
    row("diode whatever the range", IsoDiode, '5', IsoDC, "  1.234", 1.234, "V", "DI");
    // The text keeps the meter's unit while the value is in hertz: 1.234 kHz is expected as
    // 1234.0.
    row("frequency range 0", IsoFrequency, '0', IsoDC, "  1.234", 1234.0, "kHz", "HZ");
    row("frequency range 1", IsoFrequency, '1', IsoDC, "  12.34", 12340.0, "kHz", "HZ");
    row("frequency range 2", IsoFrequency, '2', IsoAC, "  123.4", 123400.0, "kHz", "HZ");
    // The unit changes to MHz here and the point goes back behind the first digit, so 1.234 stands
    // for 1.234e6 Hz.
    row("frequency range 3", IsoFrequency, '3', IsoDC, "  1.234", 1.234e6, "MHz", "HZ");
    row("frequency range 4", IsoFrequency, '4', IsoDC, "  12.34", 12.34e6, "MHz", "HZ");
    // Resistance starts with the point behind three digits, unlike volts and frequency, so the
    // point cannot be derived from the range code alone.
    row("ohms range 0", IsoOhms, '0', IsoDC, "  123.4", 123.4, "Ohm", "OH");
    row("ohms range 1", IsoOhms, '1', IsoDC, "  1.234", 1234.0, "kOhm", "OH");
    row("ohms range 2", IsoOhms, '2', IsoDC, "  12.34", 12340.0, "kOhm", "OH");
    row("ohms range 3", IsoOhms, '3', IsoDC, "  123.4", 123400.0, "kOhm", "OH");
    row("ohms range 4", IsoOhms, '4', IsoDC, "  1.234", 1.234e6, "MOhm", "OH");
    row("ohms range 5", IsoOhms, '5', IsoDC, "  12.34", 12.34e6, "MOhm", "OH");
    // Values are in farads: 1.234 nF is 1.234e-9. The prefix changes at ranges 3 and 6, where the
    // point returns to the first digit.
    row("capacitance range 0", IsoCapacitance, '0', IsoDC, "  1.234", 1.234e-9, "nF", "CA");
    row("capacitance range 1", IsoCapacitance, '1', IsoDC, "  12.34", 12.34e-9, "nF", "CA");
    row("capacitance range 2", IsoCapacitance, '2', IsoDC, "  123.4", 123.4e-9, "nF", "CA");
    row("capacitance range 3", IsoCapacitance, '3', IsoDC, "  1.234", 1.234e-6, "uF", "CA");
    row("capacitance range 4", IsoCapacitance, '4', IsoDC, "  12.34", 12.34e-6, "uF", "CA");
    row("capacitance range 5", IsoCapacitance, '5', IsoDC, "  123.4", 123.4e-6, "uF", "CA");
    row("capacitance range 6", IsoCapacitance, '6', IsoDC, "  1.234", 1.234e-3, "mF", "CA");
    row("volts range 0, DC", IsoVolts, '0', IsoDC, "  1.234", 1.234, "V", "DC");
    row("volts range 0, AC", IsoVolts, '0', IsoAC, "  1.234", 1.234, "V", "AC");
    row("volts range 1", IsoVolts, '1', IsoDC, "  12.34", 12.34, "V", "DC");
    row("volts range 2", IsoVolts, '2', IsoAC, "  123.4", 123.4, "V", "AC");
    row("volts range 3 has no point", IsoVolts, '3', IsoDC, "  1234", 1234.0, "V", "DC");
    // 123.4 mV must come out as 0.1234 V. The function code is still volts, so the range alone
    // selects the prefix.
    row("millivolts are range 4 of the volt function", IsoVolts, '4', IsoDC, "  123.4", 0.1234, "mV", "DC");
    // Codes 5 to 8 repeat ranges 0 to 3, so the offset is five. Masking the low two bits would not
    // do: it would turn 5 into range 1.
    row("volts range 5 is range 0", IsoVolts, '5', IsoDC, "  1.234", 1.234, "V", "DC");
    row("volts range 6 is range 1", IsoVolts, '6', IsoAC, "  12.34", 12.34, "V", "AC");
    row("volts range 7 is range 2", IsoVolts, '7', IsoDC, "  123.4", 123.4, "V", "DC");
    row("volts range 8 is range 3", IsoVolts, '8', IsoDC, "  1234", 1234.0, "V", "DC");
    row("microamperes range 0", IsoMicroamperes, '0', IsoDC, "  123.4", 123.4e-6, "uA", "DC");
    // The coupling says AC and the expected mode is still DC. Ranges 1 and 2 of this function also
    // share one scale, 1.234 mA, in place of microamperes.
    row("microampere function range 1 in mA, DC whatever the coupling", IsoMicroamperes, '1', IsoAC, "  1.234",
        1.234e-3, "mA", "DC");
    row("microampere function range 2 in mA", IsoMicroamperes, '2', IsoDC, "  1.234", 1.234e-3, "mA", "DC");
    row("milliampere function range 0", IsoMilliamperes, '0', IsoDC, "  12.34", 0.01234, "mA", "DC");
    row("milliampere function range 1, AC", IsoMilliamperes, '1', IsoAC, "  123.4", 0.1234, "mA", "AC");

    // Status '4' is bit 2, the minus. Range 1 puts the point behind two digits, so 1234 becomes
    // -12.34 and the sign replaces the second blank.
    QTest::newRow("negative volts") << isotechFrame('1', "1234", IsoVolts, '4', IsoDC) << " -12.34" << -12.34 << "V"
                                    << "DC";
    // Status '5' is 0x35: bit 0 for the overload and bit 2 for the minus. The sign stays visible
    // before 0L, and range 1 still supplies the unit kOhm.
    QTest::newRow("overload, negative") << isotechFrame('1', "0000", IsoOhms, '5', IsoDC) << " -  0L" << 0.0 << "kOhm"
                                        << "OH";
    // The overload comes from status bit 0, not from the digits: with 1234 in the frame the
    // display must still be 0L.
    QTest::newRow("overload whatever the digits") << isotechFrame('1', "1234", IsoOhms, '1', IsoDC) << "    0L" << 0.0
                                                  << "kOhm" << "OH";
}

void TestRangeDecoders::isotech22()
{
    QFETCH(QByteArray, frame);
    // Guards the frame builder, so that a malformed row fails here and is not mistaken for a
    // decoder error.
    QCOMPARE(frame.size(), 22);
    checkOneRecord(decoders::decode(frame, 2, ReadEvent::IsoTech22));
}

void TestRangeDecoders::isotech22Flags_data()
{
    addFlagColumns();
    // Here the option comes before the coupling, as in the frame, while isotechFrame() takes it
    // last because of its default. The three are plain chars, so their order in the call needs
    // care.
    const auto row = [](const char *name, char status, char option, char coupling, const char *special, int flags) {
        QTest::newRow(name) << isotechFrame('1', "1234", IsoVolts, status, coupling, option)
                            << QString::fromLatin1(special) << flags;
    };
    row("low battery: status bit 1", '2', '0', IsoDC, "DC", Reading::LowBattery);
    // '6' is 0x36, bits 1 and 2. The minus is no annunciator: the flags hold LowBattery alone and
    // the sign shows up in the value, -12.34.
    row("low battery beside the minus", '6', '0', IsoDC, "DC", Reading::LowBattery);
    row("MIN: option bit 1", '0', '2', IsoDC, "DC", Reading::Minimum);
    row("MAX: option bit 2", '0', '4', IsoDC, "DC", Reading::Maximum);
    row("HOLD: option bit 3", '0', '8', IsoAC, "AC", Reading::Hold);
    // '1' sets option bit 0 alone, and no flag may come of it.
    row("option bit 0 is no annunciator", '0', '1', IsoDC, "DC", 0);
    // ':' is 0x3A, the DC bit 3 plus AUTO bit 1. In the next row '6' is 0x36, the AC bit 2 plus
    // AUTO.
    row("AUTO: coupling bit 1, DC", '0', '0', ':', "DC", Reading::AutoRange);
    row("AUTO: coupling bit 1, AC", '0', '0', '6', "AC", Reading::AutoRange);
    // '?' is 0x3F, so option bits 0 to 3 are lit together. Bits 1 to 3 give MIN, MAX and HOLD, and
    // bit 0 must add nothing.
    row("everything at once", '2', '?', ':', "DC",
        Reading::LowBattery | Reading::Minimum | Reading::Maximum | Reading::Hold | Reading::AutoRange);
}

void TestRangeDecoders::isotech22Flags()
{
    QFETCH(QByteArray, frame);
    QFETCH(QString, special);
    QFETCH(int, flags);
    const decoders::Result r = decoders::decode(frame, 0, ReadEvent::IsoTech22);
    QCOMPARE(r.records.size(), 1);
    const Reading &m = r.records.first();
    QCOMPARE(int(m.flags), flags);
    QCOMPARE(m.mode, special);
    // The annunciators leave the number alone; the minus is a bit of its own.
    const bool minus = frame.at(6) & 0x04;
    // Byte 6 is the status character. '6' & 0x04 is set and expects -12.34, while '2' & 0x04 is
    // zero and expects 12.34.
    QCOMPARE(m.value, minus ? -12.34 : 12.34);
}

void TestRangeDecoders::vc940_data()
{
    addColumns();
    // As with IsoTech22, the function comes first here but the range comes first in vc940Frame().
    // The option is left at its default '0', which is why rows with a minus or a duty cycle are
    // built without this lambda.
    const auto row = [](const char *name, char function, char range, const char *digits, const char *val,
                        double dval, const char *unit, const char *special, char status = '0') {
        addRow(QString::fromLatin1(name), vc940Frame(digits, range, function, status), val, dval, unit, special);
    };
    // The AC millivolt function shows 123.45 mV and the value is in volts, 0.12345. The single
    // leading blank is the place of the minus sign.
    row("AC millivolts", VcAcMillivolts, '0', "12345", " 123.45", 0.12345, "mV", "AC");
    row("DC volts range 1", VcDcVolts, '1', "12345", " 1.2345", 1.2345, "V", "DC");
    row("DC volts range 2", VcDcVolts, '2', "12345", " 12.345", 12.345, "V", "DC");
    row("DC volts range 3", VcDcVolts, '3', "12345", " 123.45", 123.45, "V", "DC");
    row("DC volts range 4", VcDcVolts, '4', "12345", " 1234.5", 1234.5, "V", "DC");
    row("AC volts range 1", VcAcVolts, '1', "12345", " 1.2345", 1.2345, "V", "AC");
    row("AC volts range 2", VcAcVolts, '2', "12345", " 12.345", 12.345, "V", "AC");
    row("AC volts range 3", VcAcVolts, '3', "23012", " 230.12", 230.12, "V", "AC");
    row("AC volts range 4", VcAcVolts, '4', "12345", " 1234.5", 1234.5, "V", "AC");
    row("DC millivolts", VcDcMillivolts, '0', "12345", " 123.45", 0.12345, "mV", "DC");
    // Resistance uses four digits. The fifth character ':' does not appear in the text, and range
    // 0 places no point.
    row("ohms range 0 has no point", VcOhms, '0', "1234:", " 1234", 1234.0, "Ohm", "OH");
    row("ohms range 1", VcOhms, '1', "1234:", " 123.4", 123.4, "Ohm", "OH");
    // The fifth character is dropped even when it is 'A' (0x41), whose low four bits would read as
    // 1. The result is 1.234 kOhm with no extra digit.
    row("ohms range 2, byte 4 'A' left out", VcOhms, '2', "1234A", " 1.234", 1234.0, "kOhm", "OH");
    row("ohms range 3", VcOhms, '3', "1234:", " 12.34", 12340.0, "kOhm", "OH");
    row("ohms range 4", VcOhms, '4', "1234:", " 123.4", 123400.0, "kOhm", "OH");
    row("ohms range 5", VcOhms, '5', "1234:", " 1.234", 1.234e6, "MOhm", "OH");
    row("ohms range 6", VcOhms, '6', "1234:", " 12.34", 12.34e6, "MOhm", "OH");
    // A range code beyond the known ones does not drop the reading: the digits come through
    // unscaled, without a point, in the base unit.
    row("ohms at another range have no point", VcOhms, '7', "1234:", " 1234", 1234.0, "Ohm", "OH");
    row("capacitance range 0 in farads, no point", VcCapacitance, '0', "1234:", " 1234", 1234.0, "F", "CA");
    row("capacitance range 1", VcCapacitance, '1', "1234:", " 12.34", 12.34e-9, "nF", "CA");
    row("capacitance range 2", VcCapacitance, '2', "1234:", " 123.4", 123.4e-9, "nF", "CA");
    row("capacitance range 3", VcCapacitance, '3', "1234:", " 1.234", 1.234e-6, "uF", "CA");
    row("capacitance range 4", VcCapacitance, '4', "1234:", " 12.34", 12.34e-6, "uF", "CA");
    row("capacitance range 5", VcCapacitance, '5', "1234:", " 123.4", 123.4e-6, "uF", "CA");
    // The point stands behind the last digit, so the text ends in "1234." and the value is 1234e-6
    // F.
    row("capacitance range 6, point after four digits", VcCapacitance, '6', "1234:", " 1234.", 1234e-6, "uF", "CA");
    row("capacitance range 7", VcCapacitance, '7', "1234:", " 12.34", 12.34e-3, "mF", "CA");
    row("capacitance at another range in farads", VcCapacitance, '8', "1234:", " 1234", 1234.0, "F", "CA");
    // Leading zeros stay in the text, 0025.0, while the value is plain 25.0. The next row shows
    // that range '3' does not move the point.
    row("Celsius", VcCelsius, '0', "00250", " 0025.0", 25.0, "C", "TE");
    row("Celsius whatever the range", VcCelsius, '3', "00250", " 0025.0", 25.0, "C", "TE");
    row("DC microamperes range 0", VcMicroamperes, '0', "12345", " 123.45", 123.45e-6, "uA", "DC");
    // Status bit 0 makes the current AC. The row before has status '0' and expects DC, so DC is
    // what remains when the AC bit is dark.
    row("AC microamperes range 1", VcMicroamperes, '1', "12345", " 1234.5", 1234.5e-6, "uA", "AC", VcStatusAc);
    row("microamperes at another range have no point", VcMicroamperes, '2', "12345", " 12345", 12345e-6, "uA", "DC");
    row("AC milliamperes range 0", VcMilliamperes, '0', "12345", " 12.345", 0.012345, "mA", "AC", VcStatusAc);
    row("DC milliamperes range 1", VcMilliamperes, '1', "12345", " 123.45", 0.12345, "mA", "DC");
    // Without a point 12345 mA is 12.345 A: the prefix still applies at an unknown range.
    row("milliamperes at another range have no point", VcMilliamperes, '2', "12345", " 12345", 12.345, "mA", "DC");
    row("DC amperes", VcAmperes, '0', "01234", " 01.234", 1.234, "A", "DC");
    row("AC amperes whatever the range", VcAmperes, '5', "01234", " 01.234", 1.234, "A", "AC", VcStatusAc);
    row("DC only: the DC part alone", VcAmperes, '0', "01234", " 01.234", 1.234, "A", "DC", VcStatusDc);
    // Continuity shares the mode OH with resistance but keeps all five digits, 123.45.
    row("continuity", VcContinuity, '0', "12345", " 123.45", 123.45, "Ohm", "OH");
    row("diode", VcDiode, '0', "05670", " 0.5670", 0.567, "V", "DI");
    row("frequency range 0", VcFrequency, '0', "12345", " 12.345", 12.345, "Hz", "FR");
    row("frequency range 1", VcFrequency, '1', "12345", " 123.45", 123.45, "Hz", "FR");
    row("frequency range 2", VcFrequency, '2', "12345", " 1.2345", 1234.5, "kHz", "FR");
    row("frequency range 3", VcFrequency, '3', "12345", " 12.345", 12345.0, "kHz", "FR");
    row("frequency range 4", VcFrequency, '4', "12345", " 123.45", 123450.0, "kHz", "FR");
    row("frequency range 5", VcFrequency, '5', "12345", " 1.2345", 1.2345e6, "MHz", "FR");
    row("frequency range 6", VcFrequency, '6', "12345", " 12.345", 12.345e6, "MHz", "FR");
    row("frequency range 7", VcFrequency, '7', "12345", " 123.45", 123.45e6, "MHz", "FR");
    row("frequency at another range has no point", VcFrequency, '8', "12345", " 12345", 12345.0, "Hz", "FR");
    row("Fahrenheit", VcFahrenheit, '0', "00770", " 0077.0", 77.0, "F", "TE");

    // The duty cycle of the frequency function: point after three digits at every range code.
    for (int range = 0; range < 16; ++range) {
        // Covers the codes '0' (0x30) to '?' (0x3F), which are the values the low four bits can
        // take. The sum is an int, hence the cast back to char.
        const char r = char('0' + range);
        // A ':' in the last place leaves four digits: 0500 becomes 050.0. The next row sends 05000
        // and expects 050.00, the same value 50.0 with one more decimal. Option '4' must not make
        // either of them negative.
        addRow(QStringLiteral("duty cycle, four digits, range %1").arg(range),
               vc940Frame("0500:", r, VcFrequency, '0', VcOptionMinus), " 050.0", 50.0, "%", "PC");
        addRow(QStringLiteral("duty cycle, five digits, range %1").arg(range),
               vc940Frame("05000", r, VcFrequency, '0', VcOptionMinus), " 050.00", 50.0, "%", "PC");
    }

    // The characters "::0<:" mark the overload in the digit field itself, as the status stays '0'.
    // Range 5 still gives the unit, MOhm.
    QTest::newRow("overload") << vc940Frame("::0<:", '5', VcOhms) << " 0L" << 0.0 << "MOhm" << "OH";
    // The same digits with option bit 2 set: the minus is kept in front of 0L.
    QTest::newRow("negative overload") << vc940Frame("::0<:", '1', VcDcVolts, '0', VcOptionMinus) << "-0L" << 0.0
                                       << "V" << "DC";
    QTest::newRow("negative DC volts") << vc940Frame("12345", '1', VcDcVolts, '0', VcOptionMinus) << "-1.2345"
                                       << -1.2345 << "V" << "DC";
    QTest::newRow("negative Fahrenheit") << vc940Frame("00250", '0', VcFahrenheit, '0', VcOptionMinus) << "-0025.0"
                                         << -25.0 << "F" << "TE";
}

void TestRangeDecoders::vc940()
{
    QFETCH(QByteArray, frame);
    QCOMPARE(frame.size(), 11);
    checkOneRecord(decoders::decode(frame, 2, ReadEvent::VC940));
}

void TestRangeDecoders::vc940Flags_data()
{
    addFlagColumns();
    // Digits and range are fixed at "12345" and '1', since this table is about mode and flags and
    // checks no numbers.
    const auto row = [](const char *name, char function, char status, const char *special, int flags,
                        char option = '0') {
        QTest::newRow(name) << vc940Frame("12345", '1', function, status, option) << QString::fromLatin1(special)
                            << flags;
    };
    // AC+DC: both parts of the coupling lit, in any volt or current function.
    row("AC+DC volts", VcAcVolts, VcStatusAcDc, "AC", Reading::AcPlusDc);
    row("AC+DC millivolts", VcAcMillivolts, VcStatusAcDc, "AC", Reading::AcPlusDc);
    // In the volt functions the mode follows the function code: status '3' leaves it DC here and
    // AC in the AC function, and AC+DC is reported as a flag beside it.
    row("AC+DC in the DC volt function", VcDcVolts, VcStatusAcDc, "DC", Reading::AcPlusDc);
    row("AC+DC in the DC millivolt function", VcDcMillivolts, VcStatusAcDc, "DC", Reading::AcPlusDc);
    // For currents the status decides the mode. With both bits lit the AC part wins, so the mode
    // is AC and the flag adds the DC part.
    row("AC+DC microamperes", VcMicroamperes, VcStatusAcDc, "AC", Reading::AcPlusDc);
    row("AC+DC milliamperes", VcMilliamperes, VcStatusAcDc, "AC", Reading::AcPlusDc);
    row("AC+DC amperes", VcAmperes, VcStatusAcDc, "AC", Reading::AcPlusDc);
    row("AC volts", VcAcVolts, VcStatusAc, "AC", 0);
    row("AC amperes", VcAmperes, VcStatusAc, "AC", 0);
    // The function already says AC, but the flag still needs both status bits. '2' on its own
    // gives none.
    row("AC volts: the DC part alone is no AC+DC", VcAcVolts, VcStatusDc, "AC", 0);
    row("DC volts: the DC part is no AC+DC", VcDcVolts, VcStatusDc, "DC", 0);
    row("DC amperes: the DC part alone is no AC+DC", VcAmperes, VcStatusDc, "DC", 0);
    row("resistance: the DC part is no AC+DC", VcOhms, VcStatusDc, "OH", 0);
    // Coupling has no meaning for resistance, so even '3' must not raise AC+DC.
    row("resistance: both parts are no AC+DC", VcOhms, VcStatusAcDc, "OH", 0);
    // AUTO: option bit 0, beside the minus and the duty cycle of bit 2 too.
    row("AUTO", VcDcVolts, VcStatusDc, "DC", Reading::AutoRange, '1');
    // '5' is 0x35: bit 0 is AUTO and bit 2 the minus, which raises no flag. In the frequency
    // function of the next row the same character selects the duty cycle, mode PC.
    row("AUTO beside the minus", VcOhms, '0', "OH", Reading::AutoRange, '5');
    row("AUTO in the duty cycle", VcFrequency, '0', "PC", Reading::AutoRange, '5');
    row("AUTO with AC+DC", VcAmperes, VcStatusAcDc, "AC", Reading::AutoRange | Reading::AcPlusDc, '1');
    // ':' is 0x3A, bits 1 and 3 without AUTO's bit 0, so no flag is expected.
    row("option bits 1 and 3 are no annunciators", VcDcVolts, VcStatusDc, "DC", 0, ':');
}

void TestRangeDecoders::vc940Flags()
{
    QFETCH(QByteArray, frame);
    QFETCH(QString, special);
    QFETCH(int, flags);
    const decoders::Result r = decoders::decode(frame, 0, ReadEvent::VC940);
    // A failed comparison returns from the test, so first() below is not reached with an empty
    // list.
    QCOMPARE(r.records.size(), 1);
    QCOMPARE(r.records.first().mode, special);
    QCOMPARE(int(r.records.first().flags), flags);
}

void TestRangeDecoders::vc870_data()
{
    // One frame gives two readings, so text, value and unit appear twice. The mode and the bar
    // graph are shared by both. An empty val2 means that no second reading is expected.
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QString>("val1");
    QTest::addColumn<double>("dval1");
    QTest::addColumn<QString>("unit1");
    QTest::addColumn<QString>("val2");
    QTest::addColumn<double>("dval2");
    QTest::addColumn<QString>("unit2");
    QTest::addColumn<QString>("special");
    QTest::addColumn<bool>("showBar");

    // Both displays show 12345 in the range's unit and point.
    const auto row = [](const char *name, char function, char sub, char range, const char *val, double dval,
                        const char *unit, const char *special, bool showBar) {
        // Both digit fields hold 12345 and the same expectations are streamed twice, so a wrong
        // scale on either display fails the row.
        QTest::newRow(name) << vc870Frame(function, sub, range, "12345", "12345") << QString::fromLatin1(val) << dval
                            << QString::fromLatin1(unit) << QString::fromLatin1(val) << dval
                            << QString::fromLatin1(unit) << QString::fromLatin1(special) << showBar;
    };
    row("DC volts range 0", '0', '0', '0', "  1.2345", 1.2345, "V", "DC", true);
    row("DC volts range 1", '0', '0', '1', "  12.345", 12.345, "V", "DC", true);
    row("DC volts range 2", '0', '0', '2', "  123.45", 123.45, "V", "DC", true);
    row("DC volts range 3", '0', '0', '3', "  1234.5", 1234.5, "V", "DC", true);
    // The sub-function changes the scale as well as the mode: at range 0 the digits are 1.2345 V
    // for DC and 12.345 V for AC, one decade higher. The range must therefore be looked up
    // together with the sub-function.
    row("AC volts range 0", '0', '1', '0', "  12.345", 12.345, "V", "AC", true);
    row("AC volts range 1", '0', '1', '1', "  123.45", 123.45, "V", "AC", true);
    row("AC volts range 2", '0', '1', '2', "  1234.5", 1234.5, "V", "AC", true);
    row("AC volts range 3 has no point", '0', '1', '3', "  12345", 12345.0, "V", "AC", true);
    row("millivolts, value in volts", '1', '0', '0', "  123.45", 0.12345, "mV", "DC", true);
    row("ohms range 0", '2', '0', '0', "  123.45", 123.45, "Ohm", "OH", true);
    row("ohms range 1", '2', '0', '1', "  1.2345", 1234.5, "kOhm", "OH", true);
    row("ohms range 2", '2', '0', '2', "  123.45", 123450.0, "kOhm", "OH", true);
    row("ohms range 3", '2', '0', '3', "  1234.5", 1234500.0, "kOhm", "OH", true);
    row("ohms range 4", '2', '0', '4', "  12.345", 12.345e6, "MOhm", "OH", true);
    row("ohms range 5", '2', '0', '5', "  123.45", 123.45e6, "MOhm", "OH", true);
    // Sub-function '1' of the ohms function. Unit and mode are those of resistance, but the bar
    // graph is off.
    row("continuity", '2', '1', '0', "  123.45", 123.45, "Ohm", "OH", false);
    row("capacitance range 0", '3', '0', '0', "  12.345", 12.345e-9, "nF", "CA", false);
    row("capacitance range 1", '3', '0', '1', "  123.45", 123.45e-9, "nF", "CA", false);
    row("capacitance range 2", '3', '0', '2', "  1.2345", 1.2345e-6, "uF", "CA", false);
    row("capacitance range 3", '3', '0', '3', "  12.345", 12.345e-6, "uF", "CA", false);
    row("capacitance range 4", '3', '0', '4', "  123.45", 123.45e-6, "uF", "CA", false);
    row("capacitance range 5", '3', '0', '5', "  1234.5", 1234.5e-6, "uF", "CA", false);
    row("capacitance range 6", '3', '0', '6', "  12.345", 12.345e-3, "mF", "CA", false);
    row("diode", '4', '0', '0', "  1.2345", 1.2345, "V", "DI", false);
    row("frequency range 0", '5', '0', '0', "  12.345", 12.345, "Hz", "FR", false);
    row("frequency range 1", '5', '0', '1', "  123.45", 123.45, "Hz", "FR", false);
    row("frequency range 2", '5', '0', '2', "  1.2345", 1234.5, "kHz", "FR", false);
    row("frequency range 3", '5', '0', '3', "  12.345", 12345.0, "kHz", "FR", false);
    row("frequency range 4", '5', '0', '4', "  123.45", 123450.0, "kHz", "FR", false);
    row("frequency range 5", '5', '0', '5', "  1.2345", 1.2345e6, "MHz", "FR", false);
    row("frequency range 6", '5', '0', '6', "  12.345", 12.345e6, "MHz", "FR", false);
    row("frequency range 7", '5', '0', '7', "  123.45", 123.45e6, "MHz", "FR", false);
    // The empty mode is the expected result, not a gap in the row: 123.45 % comes with no mode and
    // no bar graph.
    row("duty cycle has no mode", '5', '1', '0', "  123.45", 123.45, "%", "", false);
    row("DC microamperes range 0", '6', '0', '0', "  123.45", 123.45e-6, "uA", "DC", true);
    row("DC microamperes range 1", '6', '0', '1', "  1234.5", 1234.5e-6, "uA", "DC", true);
    row("AC microamperes range 0", '6', '1', '0', "  1234.5", 1234.5e-6, "uA", "AC", true);
    row("AC microamperes range 1 has no point", '6', '1', '1', "  12345", 12345e-6, "uA", "AC", true);
    row("DC milliamperes range 0", '7', '0', '0', "  12.345", 12.345e-3, "mA", "DC", true);
    row("DC milliamperes range 1", '7', '0', '1', "  123.45", 123.45e-3, "mA", "DC", true);
    row("AC milliamperes range 0", '7', '1', '0', "  123.45", 123.45e-3, "mA", "AC", true);
    // 1234.5 mA is 1.2345 A, written here as 1234.5e-3. The AC scale is again ten times the DC one
    // at the same range code.
    row("AC milliamperes range 1", '7', '1', '1', "  1234.5", 1234.5e-3, "mA", "AC", true);
    row("DC amperes", '8', '0', '0', "  12.345", 12.345, "A", "DC", true);
    row("AC amperes", '8', '1', '0', "  123.45", 123.45, "A", "AC", true);

    // The two displays have units of their own, so this row does not use the lambda. The same
    // temperature is given twice, 25.0 C and 77.0 F.
    QTest::newRow("temperature, Celsius and Fahrenheit")
        << vc870Frame('1', '1', '0', "00250", "00770") << "  0025.0" << 25.0 << "C" << "  0077.0" << 77.0 << "F"
        << "TE" << false;
    QTest::newRow("active and apparent power") << vc870Frame('9', '0', '0', "12345", "23456") << "  1234.5" << 1234.5
                                               << "W" << "  2345.6" << 2345.6 << "VA" << "AC" << true;
    // The displays differ in their point too: 00998 is read as 00.998 and 00500 as 0050.0.
    QTest::newRow("power factor and line frequency")
        << vc870Frame('9', '1', '0', "00998", "00500") << "  00.998" << 0.998 << "cosphi" << "  0050.0" << 50.0 << "Hz"
        << "AC" << true;
    QTest::newRow("volts and amperes: point and value after four digits")
        << vc870Frame('9', '2', '0', "02301", "00123") << "  0230.1" << 230.1 << "V" << "  0012.3" << 12.3 << "A"
        << "AC" << true;
    // 39999 must keep its last digit, 3.9999, and not be cut or rounded to four digits.
    QTest::newRow("five digits kept at full scale") << vc870Frame('0', '0', '0', "39999", "39999") << "  3.9999"
                                                    << 3.9999 << "V" << "  3.9999" << 3.9999 << "V" << "DC" << true;

    Vc870Status st;
    // '4' is bit 2 of byte 15, the minus of the main display. The secondary display must stay
    // positive.
    st.b15 = '4';
    QTest::newRow("main minus") << vc870Frame('0', '0', '1', "12345", "12345", st) << " -12.345" << -12.345 << "V"
                                << "  12.345" << 12.345 << "V" << "DC" << true;
    // Assigning '8' replaces the '4', so only the secondary minus, bit 3, is lit in the next row.
    st.b15 = '8';
    QTest::newRow("secondary minus") << vc870Frame('0', '0', '1', "12345", "12345", st) << "  12.345" << 12.345 << "V"
                                     << " -12.345" << -12.345 << "V" << "DC" << true;
    // Starts again from the defaults, so that the minus of the row before is not carried into the
    // overload rows.
    st = Vc870Status();
    st.b15 = '1';
    // The overload replaces the digits of the main display with a bare "0L", without padding. The
    // secondary display goes on showing its number.
    QTest::newRow("main overload") << vc870Frame('2', '0', '0', "12345", "12345", st) << "0L" << 0.0 << "Ohm"
                                   << "  123.45" << 123.45 << "Ohm" << "OH" << true;
    // The reset matters here: with bit 0 of byte 15 still lit, the row would pass even if byte 17
    // were ignored.
    st = Vc870Status();
    st.b17 = '4';
    QTest::newRow("main overload marked in byte 17") << vc870Frame('2', '0', '0', "12345", "12345", st) << "0L" << 0.0
                                                     << "Ohm" << "  123.45" << 123.45 << "Ohm" << "OH" << true;
    st = Vc870Status();
    st.b17 = '8';
    QTest::newRow("secondary overload") << vc870Frame('2', '0', '0', "12345", "12345", st) << "  123.45" << 123.45
                                        << "Ohm" << "0L" << 0.0 << "Ohm" << "OH" << true;
    st = Vc870Status();
    // One bit of byte 19 overloads both displays, with bytes 15 and 17 at '0'.
    st.b19 = '1';
    QTest::newRow("both overloaded") << vc870Frame('2', '0', '0', "12345", "12345", st) << "0L" << 0.0 << "Ohm" << "0L"
                                     << 0.0 << "Ohm" << "OH" << true;
    // Overwrites the overload bit in the same character. Bit 2 is logic low, and the next value
    // '2' is bit 1, logic high. Both displays then show the logic text in place of the digits.
    st.b19 = '4';
    QTest::newRow("logic low") << vc870Frame('0', '0', '0', "12345", "12345", st) << "L 0" << 0.0 << "V" << "L 0" << 0.0
                               << "V" << "DC" << true;
    st.b19 = '2';
    QTest::newRow("logic high") << vc870Frame('0', '0', '0', "12345", "12345", st) << "H 1" << 0.0 << "V" << "H 1"
                                << 0.0 << "V" << "DC" << true;
    st = Vc870Status();
    // Bit 0 of byte 20 is dark. The frame still carries 01234 in the secondary field, which must
    // not become a reading.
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
    // The frame must be 23 bytes with CR LF. A missing byte would move the status characters and
    // make later failures misleading.
    QCOMPARE(frame.size(), 23);

    // The reader's value index does not matter: the displays are ids 0 and 1.
    const decoders::Result r = decoders::decode(frame, 3, ReadEvent::VC870);
    QCOMPARE(r.status, decoders::Status::Connected);
    // A secondary display that is off gives no reading at all.
    QCOMPARE(r.records.size(), val2.isEmpty() ? 1 : 2);
    // Taken by reference from r, which lives to the end of the test. The size check above has made
    // sure that the element exists.
    const Reading &main = r.records.at(0);
    QCOMPARE(main.id, 0);
    checkReading(main, val1, dval1, unit1);
    QCOMPARE(main.mode, special);
    QCOMPARE(main.showBar, showBar);
    // The range bit of these frames is dark: the meter picks the main display's range.
    QCOMPARE(int(main.flags), int(Reading::AutoRange));
    // Nothing is left to compare, and at(1) would be out of range.
    if (val2.isEmpty())
        return;
    const Reading &second = r.records.at(1);
    QCOMPARE(second.id, 1);
    checkReading(second, val2, dval2, unit2);
    QCOMPARE(second.mode, special);
    QCOMPARE(second.showBar, showBar);
    // AUTO belongs to the main display alone, so the same frame gives the secondary reading no
    // flag.
    QCOMPARE(int(second.flags), 0);
}

void TestRangeDecoders::vc870Flags_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<int>("mainFlags");
    QTest::addColumn<int>("secondaryFlags");
    // Byte 17: bit 1 is the range chosen by hand, the others' rows have it so that only their own
    // annunciator shows.
    constexpr char Manual = '2';
    constexpr char Auto = '0';
    // Each row starts from a fresh Vc870Status, so no bit leaks from one row to the next.
    // Function, range and digits are fixed at DC volts 12.345.
    const auto row = [](const char *name, char b15, char b16, char b17, int mainFlags, int secondaryFlags) {
        Vc870Status st;
        st.b15 = b15;
        st.b16 = b16;
        st.b17 = b17;
        QTest::newRow(name) << vc870Frame('0', '0', '1', "12345", "12345", st) << mainFlags << secondaryFlags;
    };
    row("no annunciator", '0', '0', Manual, 0, 0);
    row("low battery goes with both displays", '2', '0', Manual, Reading::LowBattery, Reading::LowBattery);
    // '>' is 0x3E: bit 1 is the battery, bits 2 and 3 are the two minus signs. The signs change
    // the values and leave the flags at LowBattery.
    row("low battery beside both minus signs", '>', '0', Manual, Reading::LowBattery, Reading::LowBattery);
    row("REL concerns the main display", '0', '1', Manual, Reading::Relative, 0);
    row("MIN recall", '0', '4', Manual, Reading::Minimum, 0);
    row("MAX recall", '0', '8', Manual, Reading::Maximum, 0);
    // '9' is 0x39, bits 0 and 3, REL and MAX for the main display. The battery bit of byte 15
    // reaches both displays, so the secondary one has LowBattery and nothing else.
    row("REL during a MAX recall, battery low", '2', '9', Manual,
        Reading::LowBattery | Reading::Relative | Reading::Maximum, Reading::LowBattery);
    row("AUTO: the range bit dark, for the main display's range", '0', '0', Auto, Reading::AutoRange, 0);
    // '3' is HOLD with the range chosen by hand, so AUTO stays away. In the next row '1' is HOLD
    // alone, and the dark bit 1 brings AUTO back for the main display.
    row("HOLD freezes both displays", '0', '0', '3', Reading::Hold, Reading::Hold);
    row("HOLD while the meter ranges itself", '0', '0', '1', Reading::Hold | Reading::AutoRange, Reading::Hold);
    row("byte 16 bit 1 is no annunciator", '0', '2', Manual, 0, 0);
}

void TestRangeDecoders::vc870Flags()
{
    QFETCH(QByteArray, frame);
    QFETCH(int, mainFlags);
    QFETCH(int, secondaryFlags);
    const decoders::Result r = decoders::decode(frame, 0, ReadEvent::VC870);
    QCOMPARE(r.records.size(), 2);
    QCOMPARE(int(r.records.at(0).flags), mainFlags);
    QCOMPARE(int(r.records.at(1).flags), secondaryFlags);
    // The annunciators leave the numbers alone; the minus signs are their own bits.
    const bool mainMinus = frame.at(15) & 0x04;
    // For '>' in byte 15 the test & 0x04 is set and -12.345 is expected. An annunciator such as
    // '2' leaves 12.345 as it is.
    QCOMPARE(r.records.at(0).value, mainMinus ? -12.345 : 12.345);
}

void TestRangeDecoders::vc870ParseErrors_data()
{
    QTest::addColumn<QByteArray>("frame");
    // The value table has range 0 alone for DC amperes. Unlike the VC940 ranges, which fall back
    // to digits without a point, an unlisted VC870 combination is refused.
    QTest::newRow("DC amperes range 1") << vc870Frame('8', '0', '1', "01234", "01234");
    QTest::newRow("sub-function not in the table") << vc870Frame('0', '9', '0', "01234", "01234");
    // Sub-function '2' is accepted with function '9', volts and amperes, so it has to be checked
    // together with its function.
    QTest::newRow("sub-function 2 outside the power function") << vc870Frame('0', '2', '0', "01234", "01234");
    // 'A' is 0x41. Its low four bits are 1, so a decoder that masked the function code would take
    // this frame for the millivolt function and return a reading.
    QTest::newRow("function not in the table") << vc870Frame('A', '0', '0', "01234", "01234");
    // Range 4 exists for ohms, while the DC volts end at range 3.
    QTest::newRow("DC volts range 4") << vc870Frame('0', '0', '4', "01234", "01234");
}

void TestRangeDecoders::vc870ParseErrors()
{
    QFETCH(QByteArray, frame);
    const decoders::Result r = decoders::decode(frame, 0, ReadEvent::VC870);
    // The failure must show in the status and also leave the list empty, so that no half-decoded
    // reading gets out.
    QCOMPARE(r.status, decoders::Status::ParserErrors);
    QVERIFY(r.records.isEmpty());
}

// Runs the tests without creating an application object. That is enough for calls that turn bytes
// into records, but a test that needs an event loop would need another main macro.
QTEST_APPLESS_MAIN(TestRangeDecoders)
#include "tst_rangedecoders.moc"
