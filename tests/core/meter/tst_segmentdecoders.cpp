// SPDX-License-Identifier: GPL-3.0-or-later
// The VC820, RS22812 and M9803R decoders, as tables of frames and the records they give: every
// unit, prefix, mode and range the meters show, the state annunciators, dark digits, and the
// frames no meter sends.

#include "core/meter/decoders.h"
#include "core/meter/encoders.h"

#include <QtTest>

#include <cmath>

// Builds meter frames bit by bit from readable digit strings and named annunciators, passes them
// to decoders::decode, and compares the result with a table row. A good frame must give one record
// with no diagnostic, a bad one no record and one diagnostic. The last test runs the other way
// round: encoders::encode makes the frame and decode must give the value back. The declaration
// here lets Reading::Flags travel as a test column through addColumn and QFETCH; it has to stand
// at global scope, outside the namespaces below.
Q_DECLARE_METATYPE(Reading::Flags)

namespace {

// Place of one annunciator in a frame: byte counts from 0, bit from the least significant. The
// RS22812 diagnostics count bytes from 1, so byte 1 here is their "2nd byte".
struct Flag {
    int byte;
    int bit;
};

// VC820 segment patterns; ' ' is a dark digit, 'L' the letter of the overload text, '?' a
// pattern that is no digit.
unsigned vc820Pattern(char c)
{
    // Seven bits per digit, which vc820Frame splits into a high part of three bits and a low part
    // of four. No entry goes beyond 0x7F, so the high part leaves bit 3 of its byte free.
    static const unsigned digits[10] = {0x7D, 0x05, 0x5B, 0x1F, 0x27, 0x3E, 0x7E, 0x15, 0x7F, 0x3F};
    if (c >= '0' && c <= '9')
        return digits[c - '0'];
    if (c == 'L')
        return 0x68;
    if (c == '?')
        return 0x01; // a single segment
    // Dark, with no segment lit. Characters not handled above end here too, so 'C' or 'F' in a
    // VC820 digit string gives a dark digit and no error.
    return 0;
}

// VC820 annunciators.
constexpr Flag VcRs232 = {0, 0}, VcAuto = {0, 1}, VcDc = {0, 2}, VcAc = {0, 3};
// The sign and the points use bit 3 of the bytes that hold the upper part of a digit. A point lies
// with the digit to its right: VcPoint1, after the first digit, is in byte 3, where the second
// digit begins.
constexpr Flag VcMinus = {1, 3}, VcPoint1 = {3, 3}, VcPoint2 = {5, 3}, VcPoint3 = {7, 3};
constexpr Flag VcDiode = {9, 0}, VcKilo = {9, 1}, VcNano = {9, 2}, VcMicro = {9, 3};
constexpr Flag VcBeep = {10, 0}, VcMega = {10, 1}, VcPercent = {10, 2}, VcMilli = {10, 3};
constexpr Flag VcHold = {11, 0}, VcRel = {11, 1}, VcOhm = {11, 2}, VcFarad = {11, 3};
constexpr Flag VcBattery = {12, 0}, VcHertz = {12, 1}, VcVolt = {12, 2}, VcAmpere = {12, 3};
constexpr Flag VcCelsius = {13, 0};

// A VC820 frame as the meter sends it: byte i carries i + 1 in its high nibble, four digits in
// the byte pairs (1, 2) .. (7, 8), the RS-232 bit and the given annunciators.
QByteArray vc820Frame(const char *digits, std::initializer_list<Flag> flags)
{
    // The digits string must hold at least four characters, since the loop below reads digits[0]
    // to digits[3] without checking a length. Dark places are therefore written out as spaces.
    QByteArray f(14, '\0');
    for (int i = 0; i < 14; ++i)
        f[i] = char((i + 1) << 4);
    for (int k = 0; k < 4; ++k) {
        const unsigned p = vc820Pattern(digits[k]);
        // The parts are OR-ed in so that the byte number in the high nibble survives. A first
        // digit '2' is 0x5B: byte 1 goes from 0x20 to 0x25 and byte 2 from 0x30 to 0x3B. The mask
        // 0x07 keeps bit 3 clear for the sign or the point.
        f[1 + 2 * k] = char(f[1 + 2 * k] | ((p >> 4) & 0x07));
        f[2 + 2 * k] = char(f[2 + 2 * k] | (p & 0x0F));
    }
    f[VcRs232.byte] = char(f[VcRs232.byte] | (1 << VcRs232.bit));
    // OR again, because an annunciator may share its byte with digit segments or with other
    // annunciators, as VcMinus does with the first digit.
    for (const Flag &fl : flags)
        f[fl.byte] = char(f[fl.byte] | (1 << fl.bit));
    return f;
}

// RS22812 segment patterns; ' ' dark, 'L' and 'l' the two overload letters, 'C' and 'F' the
// temperature scales, '?' no digit.
unsigned rsPattern(char c)
{
    // Bit 3 is clear in each pattern, letters included. That bit of the digit bytes 3 to 6 carries
    // the three points and RsRelOrMax, so a new pattern must leave it clear as well.
    static const unsigned digits[10] = {0xD7, 0x50, 0xB5, 0xF1, 0x72, 0xE3, 0xE7, 0x51, 0xF7, 0xF3};
    if (c >= '0' && c <= '9')
        return digits[c - '0'];
    switch (c) {
    case 'L':
        return 0x27;
    case 'l':
        return 0x86; // the segments f, e, d
    case 'C':
        return 0x87;
    case 'F':
        // The same pattern as 'L' above, so the segments alone do not tell the two apart. The rows
        // expect it as Fahrenheit in mode 25 and as overload in mode 8.
        return 0x27;
    case '?':
        return 0x20;
    default:
        return 0;
    }
}

// RS22812 annunciators. Byte 2 bit 1 and bit 3 of the first digit are MAX and REL, one each, in
// an order not known; byte 7 bit 5 is a bit Ohmix reads as nothing.
constexpr Flag RsMilli = {1, 0}, RsVolt = {1, 1}, RsAmpere = {1, 2}, RsFarad = {1, 3}, RsMega = {1, 4};
constexpr Flag RsKilo = {1, 5}, RsOhm = {1, 6}, RsHertz = {1, 7};
constexpr Flag RsMin = {2, 0}, RsMaxOrRel = {2, 1}, RsHfe = {2, 2}, RsPercent = {2, 3}, RsSecond = {2, 4};
constexpr Flag RsDbm = {2, 5}, RsNano = {2, 6}, RsMicro = {2, 7};
// As the first digit is in byte 6 and the fourth in byte 3, the points run backwards: the point
// after the first digit is in byte 5, with the second digit. Byte 6 has no point, and its bit 3 is
// an annunciator.
constexpr Flag RsPoint3 = {3, 3}, RsPoint2 = {4, 3}, RsPoint1 = {5, 3}, RsRelOrMax = {6, 3};
constexpr Flag RsAuto = {7, 0}, RsRs232 = {7, 1}, RsAc = {7, 2}, RsMinus = {7, 3}, RsHold = {7, 4};
constexpr Flag RsUnknown75 = {7, 5}, RsDiode = {7, 6}, RsBeep = {7, 7};

// An RS22812 frame: mode byte, digits 1..4 in bytes 6..3, the RS-232 flag, the given bits and
// the checksum.
QByteArray rs22812Frame(int mode, const char *digits, std::initializer_list<Flag> flags, bool rs232 = true)
{
    // The order of the steps matters. Digits and the RS-232 flag are assigned and would wipe bits
    // set earlier, the annunciators are OR-ed in after them, and the checksum comes last because
    // it covers bytes 0 to 7 in their final state. As above, digits must hold four characters.
    QByteArray f(9, '\0');
    f[0] = char(mode);
    for (int k = 0; k < 4; ++k)
        f[6 - k] = char(rsPattern(digits[k]));
    if (rs232)
        f[RsRs232.byte] = char(1 << RsRs232.bit);
    for (const Flag &fl : flags)
        f[fl.byte] = char(f[fl.byte] | (1 << fl.bit));
    // The checksum is 57 plus bytes 0 to 7, cut to eight bits. For mode 0, digits 1234 and RsVolt
    // the bytes are 0, 0x02, 0, 0x72, 0xF1, 0xB5, 0x50 and 0x02; with 57 they add up to 677, which
    // leaves 0xA5.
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
    // Stores the plain number of the digit, not its character code: "1234" puts 1 in byte 4 and 4
    // in byte 1. The character is not checked, so ':' , the one after '9', yields 10; a rejected
    // row below makes use of that. Bytes 7 and 8 stay zero.
    for (int k = 0; k < 4; ++k)
        f[4 - k] = char(digits[k] - '0');
    f[5] = char(function);
    f[6] = char(range);
    f[9] = '\r';
    f[10] = '\n';
    return f;
}

// Handed to decode and expected back in the record. It is not zero, so a record whose id was left
// at 0 would fail the comparison.
constexpr int Id = 3;
const Reading::Flags noFlags = 0;

// One reading: display text, value in the base unit, shown unit, base unit, mode, bar, flags.
void addColumns()
{
    // The order here is the order in which the rows stream their values with <<, and names and
    // types must match the QFETCH calls in checkOneRecord. A change to one needs the same change
    // in the others.
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QString>("val");
    QTest::addColumn<double>("dval");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<int>("base");
    QTest::addColumn<QString>("special");
    QTest::addColumn<bool>("showBar");
    QTest::addColumn<Reading::Flags>("flags");
}

// A failing QVERIFY2 or QCOMPARE returns from this function only, not from the test slot that
// called it. The slots therefore call it as their last statement; code placed after the call would
// still run after a failure.
void checkOneRecord(const decoders::Result &r)
{
    QFETCH(QString, val);
    QFETCH(double, dval);
    QFETCH(QString, unit);
    QFETCH(int, base);
    QFETCH(QString, special);
    QFETCH(bool, showBar);
    QFETCH(Reading::Flags, flags);
    // Must come before first() below, which needs a list that is not empty. On failure the message
    // shows the decoder's diagnostics, joined by '|'.
    QVERIFY2(r.records.size() == 1, qPrintable(r.diagnostics.join(QLatin1Char('|'))));
    const Reading &m = r.records.first();
    QCOMPARE(m.display, val);
    // The expected kind is derived from the expected text. The point is taken out first because it
    // can fall inside the overload letters: "   0.L " becomes "   0L ", which contains "0L".
    QCOMPARE(m.kind, QString(val).remove(QLatin1Char('.')).contains(QLatin1String("0L")) ? Reading::Kind::Overload
                                                                                    : Reading::Kind::Number);
    // An overload has no value to compare, so the 0.0 in the overload rows is a filler. For
    // numbers, QCOMPARE on doubles allows a tiny relative error, which absorbs the rounding of the
    // prefix scaling.
    if (m.isNumber())
        QCOMPARE(m.value, dval);
    QCOMPARE(m.displayUnit, unit);
    QCOMPARE(int(m.unit), base);
    // The quantity has no column of its own: it must be the one that belongs to the unit of the
    // record, whatever the row.
    QCOMPARE(m.quantity, units::quantityOf(m.unit));
    QCOMPARE(m.mode, special);
    QCOMPARE(m.showBar, showBar);
    QCOMPARE(m.flags, flags);
    QCOMPARE(m.id, Id);
    // A good frame must be silent too: a correct record with a diagnostic beside it fails.
    QCOMPARE(r.diagnostics, QStringList());
    QCOMPARE(r.status, decoders::Status::Connected);
}

// A frame that gives no reading, and the line that says why.
void addRejectedColumns()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QString>("diagnostic");
}

// Expects no record, exactly one diagnostic with the text of the row, and a status other than
// Connected. The text is compared in full, so rewording a decoder message means changing the rows.
// Like checkOneRecord, it has to be the last call in a slot.
void checkRejected(const decoders::Result &r)
{
    QFETCH(QString, diagnostic);
    QCOMPARE(r.records.size(), 0);
    QCOMPARE(r.diagnostics, QStringList{diagnostic});
    QVERIFY(r.status != decoders::Status::Connected);
}

// The base units as int, so that the "base" column needs no metatype for the enum. checkOneRecord
// casts the unit of the record in the same way.
const int V = int(BaseUnit::Volt), A = int(BaseUnit::Ampere), Ohm = int(BaseUnit::Ohm), F = int(BaseUnit::Farad);
const int Hz = int(BaseUnit::Hertz), Pc = int(BaseUnit::Percent), DegC = int(BaseUnit::DegreeCelsius);
const int DegF = int(BaseUnit::DegreeFahrenheit), Dbm = int(BaseUnit::DecibelMilliwatt), None = int(BaseUnit::None);
} // namespace

// Qt Test pairs the slots by name: it calls the slot ending in _data first to fill the table, then
// the slot without the ending once for each row. Renaming one of a pair cuts it off from its rows.
class TestSegmentDecoders : public QObject
{
    Q_OBJECT
private slots:
    void vc820_data();
    void vc820();
    void vc820Rejected_data();
    void vc820Rejected();
    void rs22812_data();
    void rs22812();
    void rs22812Rejected_data();
    void rs22812Rejected();
    void m9803r_data();
    void m9803r();
    void m9803rRejected_data();
    void m9803rRejected();
    void simulatedFrames_data();
    void simulatedFrames();
};

void TestSegmentDecoders::vc820_data()
{
    // The columns have to exist before the first row is added.
    addColumns();
    // Shortens a row to what differs: the bar is expected in all of them, and no flags unless
    // given. val is the text as displayed: one space, a place for the sign, then four digit places
    // with the point between them.
    const auto row = [](const char *name, const QByteArray &frame, const char *val, double dval, const char *unit,
                        int base, const char *mode, Reading::Flags flags = 0) {
        QTest::newRow(name) << frame << QString::fromLatin1(val) << dval << QString::fromLatin1(unit) << base
                            << QString::fromLatin1(mode) << true << flags;
    };
    // Every unit with every prefix the meter shows for it.
    row("DC millivolts", vc820Frame("1234", {VcPoint3, VcVolt, VcMilli, VcDc}), "  123.4", 0.1234, "mV", V, "DC");
    row("DC volts", vc820Frame("1234", {VcPoint1, VcVolt, VcDc}), "  1.234", 1.234, "V", V, "DC");
    // With no point set, the digits are a whole number and the leading zero stays in the text: "
    // 0750" is 750.
    row("volts without a point", vc820Frame("0750", {VcVolt, VcDc}), "  0750", 750.0, "V", V, "DC");
    row("negative AC volts", vc820Frame("1234", {VcMinus, VcPoint3, VcVolt, VcAc}), " -123.4", -123.4, "V", V, "AC");
    row("AC millivolts", vc820Frame("1234", {VcPoint2, VcVolt, VcMilli, VcAc}), "  12.34", 0.01234, "mV", V, "AC");
    // Neither VcDc nor VcAc is set, and volts then count as DC. Both set at once is an error, as
    // the row "AC and DC" among the rejected frames shows.
    row("without the DC bit still DC", vc820Frame("1234", {VcPoint2, VcVolt}), "  12.34", 12.34, "V", V, "DC");
    row("DC microamperes", vc820Frame("3210", {VcPoint3, VcAmpere, VcMicro, VcDc}), "  321.0", 321.0e-6, "uA", A,
        "DC");
    row("DC milliamperes", vc820Frame("1500", {VcMinus, VcPoint1, VcAmpere, VcMilli, VcDc}), " -1.500", -1.5e-3, "mA",
        A, "DC");
    row("AC amperes", vc820Frame("1234", {VcPoint2, VcAmpere, VcAc}), "  12.34", 12.34, "A", A, "AC");
    row("ohms", vc820Frame("1234", {VcPoint3, VcOhm}), "  123.4", 123.4, "Ohm", Ohm, "OH");
    // The value is in the base unit while the unit keeps its prefix: 1.234 shown as kOhm is 1234.0
    // ohms.
    row("kilohms", vc820Frame("1234", {VcPoint1, VcOhm, VcKilo}), "  1.234", 1234.0, "kOhm", Ohm, "OH");
    row("megohms", vc820Frame("3999", {VcPoint2, VcOhm, VcMega}), "  39.99", 39.99e6, "MOhm", Ohm, "OH");
    row("continuity: the beeper is no unit", vc820Frame("0123", {VcPoint3, VcOhm, VcBeep}), "  012.3", 12.3, "Ohm",
        Ohm, "OH");
    row("nanofarads", vc820Frame("0047", {VcPoint2, VcFarad, VcNano}), "  00.47", 0.47e-9, "nF", F, "CA");
    row("microfarads", vc820Frame("1000", {VcPoint1, VcFarad, VcMicro}), "  1.000", 1.0e-6, "uF", F, "CA");
    row("millifarads", vc820Frame("1200", {VcPoint2, VcFarad, VcMilli}), "  12.00", 12.0e-3, "mF", F, "CA");
    row("hertz", vc820Frame("5000", {VcPoint3, VcHertz}), "  500.0", 500.0, "Hz", Hz, "HZ");
    row("kilohertz", vc820Frame("1000", {VcPoint1, VcHertz, VcKilo}), "  1.000", 1000.0, "kHz", Hz, "HZ");
    row("megahertz", vc820Frame("1234", {VcPoint2, VcHertz, VcMega}), "  12.34", 12.34e6, "MHz", Hz, "HZ");
    row("duty cycle", vc820Frame("0500", {VcPoint3, VcPercent}), "  050.0", 50.0, "%", Pc, "PC");
    row("temperature", vc820Frame("0025", {VcCelsius}), "  0025", 25.0, "C", DegC, "TE");
    // Volt, diode and AC are set together. The diode bit decides the mode, "DI" in place of "AC",
    // and the unit remains volts.
    row("diode bit wins over AC", vc820Frame("0567", {VcPoint1, VcVolt, VcDiode, VcAc}), "  0.567", 0.567, "V", V,
        "DI");
    // Dark digits keep their places: the point stays where the meter shows it.
    row("dark first digit, point after two places", vc820Frame(" 123", {VcPoint2, VcVolt, VcDc}), "   1.23", 1.23,
        "V", V, "DC");
    row("dark first digit, point after three places", vc820Frame(" 123", {VcPoint3, VcVolt, VcMilli, VcDc}),
        "   12.3", 0.0123, "mV", V, "DC");
    row("two dark digits, point after one place", vc820Frame("  12", {VcPoint3, VcOhm}), "    1.2", 1.2, "Ohm", Ohm,
        "OH");
    // The sign keeps its own place and the dark digit stays behind it, which gives " - 1.23". The
    // space between them must not spoil the number, which is -1.23.
    row("dark digit after the sign", vc820Frame(" 123", {VcMinus, VcPoint2, VcVolt, VcDc}), " - 1.23", -1.23, "V", V,
        "DC");
    row("dark digits, no point", vc820Frame("  12", {VcCelsius}), "    12", 12.0, "C", DegC, "TE");
    // The state annunciators.
    row("HOLD", vc820Frame("1234", {VcPoint2, VcVolt, VcDc, VcHold}), "  12.34", 12.34, "V", V, "DC", Reading::Hold);
    row("REL", vc820Frame("1234", {VcMinus, VcPoint2, VcVolt, VcDc, VcRel}), " -12.34", -12.34, "V", V, "DC",
        Reading::Relative);
    row("AUTO", vc820Frame("1234", {VcPoint2, VcVolt, VcDc, VcAuto}), "  12.34", 12.34, "V", V, "DC",
        Reading::AutoRange);
    row("low battery", vc820Frame("1234", {VcPoint2, VcVolt, VcDc, VcBattery}), "  12.34", 12.34, "V", V, "DC",
        Reading::LowBattery);
    row("all four", vc820Frame("1234", {VcPoint2, VcOhm, VcAuto, VcHold, VcRel, VcBattery}), "  12.34", 12.34, "Ohm",
        Ohm, "OH", Reading::AutoRange | Reading::Hold | Reading::Relative | Reading::LowBattery);
    // Overload.
    row("overload", vc820Frame(" 0L ", {VcVolt, VcDc, VcAuto}), "    0L", 0.0, "V", V, "DC", Reading::AutoRange);
    // The overload text is "    0L" here, with the letters at the right end, although the frame
    // lights the second and third places. The point is counted from the first digit place: after
    // two places it lands in front of the 0, as "    .0L". The RS22812 rows differ in this.
    row("overload keeps the point", vc820Frame(" 0L ", {VcPoint2, VcOhm, VcMega}), "    .0L", 0.0, "MOhm", Ohm, "OH");
}

void TestSegmentDecoders::vc820()
{
    QFETCH(QByteArray, frame);
    checkOneRecord(decoders::decode(frame, Id, ReadEvent::VC820));
}

void TestSegmentDecoders::vc820Rejected_data()
{
    addRejectedColumns();
    const QString twoUnits = QStringLiteral("Flags name two units");
    const QString twoPrefixes = QStringLiteral("Flags name two prefixes");
    QTest::newRow("volt and ampere") << vc820Frame("1234", {VcPoint2, VcVolt, VcAmpere, VcDc}) << twoUnits;
    QTest::newRow("ohm and farad") << vc820Frame("1234", {VcPoint2, VcOhm, VcFarad}) << twoUnits;
    // Degrees have their bit in byte 13, away from the other units in bytes 10 to 12, and still
    // count as a unit in this check.
    QTest::newRow("volt and degrees") << vc820Frame("0025", {VcVolt, VcCelsius}) << twoUnits;
    QTest::newRow("hertz and per cent") << vc820Frame("0500", {VcPoint3, VcHertz, VcPercent}) << twoUnits;
    QTest::newRow("nano and micro") << vc820Frame("1234", {VcPoint2, VcFarad, VcNano, VcMicro}) << twoPrefixes;
    QTest::newRow("kilo and mega") << vc820Frame("1234", {VcPoint2, VcOhm, VcKilo, VcMega}) << twoPrefixes;
    QTest::newRow("milli and kilo") << vc820Frame("1234", {VcPoint2, VcVolt, VcMilli, VcKilo}) << twoPrefixes;
    QTest::newRow("two points") << vc820Frame("1234", {VcPoint1, VcPoint2, VcVolt, VcDc})
                                << "Segments show two decimal points";
    QTest::newRow("AC and DC") << vc820Frame("1234", {VcPoint2, VcVolt, VcAc, VcDc}) << "Flags name both AC and DC";
    // A single unit and a single prefix, but a pair that has no meaning. The same message covers a
    // frame without a unit and a prefix on its own.
    QTest::newRow("prefix on per cent") << vc820Frame("0500", {VcPoint3, VcPercent, VcKilo}) << "Unknown unit!";
    QTest::newRow("prefix on degrees") << vc820Frame("0025", {VcCelsius, VcMilli}) << "Unknown unit!";
    QTest::newRow("no unit") << vc820Frame("1234", {VcPoint2}) << "Unknown unit!";
    QTest::newRow("a prefix alone") << vc820Frame("1234", {VcPoint2, VcMilli}) << "Unknown unit!";
    QTest::newRow("a pattern that is no digit") << vc820Frame("12?4", {VcPoint2, VcVolt}) << "Segments show no digit";
    // Dark places are accepted before the first digit but not between digits. The message quotes
    // the text after the point went in: "  1 34" with the point after two places is "  1 .34".
    QTest::newRow("a dark digit between two digits") << vc820Frame("1 34", {VcPoint2, VcVolt})
                                                     << "Bad digits '  1 .34'";
    QTest::newRow("all digits dark") << vc820Frame("    ", {VcVolt}) << "Bad digits ''";
}

void TestSegmentDecoders::vc820Rejected()
{
    QFETCH(QByteArray, frame);
    checkRejected(decoders::decode(frame, Id, ReadEvent::VC820));
}

void TestSegmentDecoders::rs22812_data()
{
    // Same columns and same text layout as for the VC820, but here the mode byte takes part in the
    // decision as well as the annunciators, so each row names its mode.
    addColumns();
    const auto row = [](const char *name, const QByteArray &frame, const char *val, double dval, const char *unit,
                        int base, const char *mode, Reading::Flags flags = 0) {
        QTest::newRow(name) << frame << QString::fromLatin1(val) << dval << QString::fromLatin1(unit) << base
                            << QString::fromLatin1(mode) << true << flags;
    };
    // Every mode of the meter (the mode byte), with the units and prefixes it shows.
    row("mode 0 DC volts", rs22812Frame(0, "1234", {RsVolt, RsPoint1}), "  1.234", 1.234, "V", V, "DC");
    row("mode 0 DC millivolts", rs22812Frame(0, "1234", {RsVolt, RsMilli, RsPoint3}), "  123.4", 0.1234, "mV", V,
        "DC");
    row("mode 0 volts without a point", rs22812Frame(0, "0750", {RsVolt}), "  0750", 750.0, "V", V, "DC");
    row("mode 1 negative AC millivolts", rs22812Frame(1, "3999", {RsVolt, RsMilli, RsMinus, RsAc, RsPoint3}),
        " -399.9", -0.3999, "mV", V, "AC");
    row("mode 2 DC microamperes", rs22812Frame(2, "1234", {RsAmpere, RsMicro, RsPoint3}), "  123.4", 123.4e-6, "uA",
        A, "DC");
    row("mode 3 DC milliamperes", rs22812Frame(3, "1234", {RsAmpere, RsMilli, RsPoint2}), "  12.34", 12.34e-3, "mA",
        A, "DC");
    row("mode 4 DC amperes", rs22812Frame(4, "0512", {RsAmpere, RsPoint2, RsMinus}), " -05.12", -5.12, "A", A, "DC");
    row("mode 5 AC microamperes", rs22812Frame(5, "1234", {RsAmpere, RsMicro, RsAc, RsPoint3}), "  123.4", 123.4e-6,
        "uA", A, "AC");
    row("mode 6 AC milliamperes", rs22812Frame(6, "1234", {RsAmpere, RsMilli, RsAc, RsPoint2}), "  12.34", 12.34e-3,
        "mA", A, "AC");
    row("mode 7 AC amperes", rs22812Frame(7, "0512", {RsAmpere, RsAc, RsPoint2}), "  05.12", 5.12, "A", A, "AC");
    row("mode 8 ohms", rs22812Frame(8, "1234", {RsOhm, RsPoint3}), "  123.4", 123.4, "Ohm", Ohm, "OH");
    row("mode 8 kilohms", rs22812Frame(8, "1234", {RsOhm, RsKilo, RsPoint1}), "  1.234", 1234.0, "kOhm", Ohm, "OH");
    row("mode 8 megohms", rs22812Frame(8, "3999", {RsOhm, RsMega, RsPoint2}), "  39.99", 39.99e6, "MOhm", Ohm, "OH");
    row("mode 9 nanofarads", rs22812Frame(9, "0047", {RsFarad, RsNano, RsPoint2}), "  00.47", 0.47e-9, "nF", F, "CA");
    row("mode 9 microfarads", rs22812Frame(9, "1000", {RsFarad, RsMicro, RsPoint1}), "  1.000", 1.0e-6, "uF", F,
        "CA");
    row("mode 10 hertz", rs22812Frame(10, "5000", {RsHertz, RsPoint3}), "  500.0", 500.0, "Hz", Hz, "HZ");
    row("mode 10 kilohertz", rs22812Frame(10, "1234", {RsHertz, RsKilo, RsPoint2}), "  12.34", 12340.0, "kHz", Hz,
        "HZ");
    row("mode 10 megahertz", rs22812Frame(10, "1234", {RsHertz, RsMega, RsPoint1}), "  1.234", 1.234e6, "MHz", Hz,
        "HZ");
    row("mode 11 frequency", rs22812Frame(11, "6000", {RsHertz, RsPoint3}), "  600.0", 600.0, "Hz", Hz, "HZ");
    row("mode 12 frequency", rs22812Frame(12, "1234", {RsHertz, RsKilo, RsPoint1}), "  1.234", 1234.0, "kHz", Hz,
        "HZ");
    row("mode 13 duty cycle", rs22812Frame(13, "0500", {RsPercent, RsPoint3}), "  050.0", 50.0, "%", Pc, "PC");
    row("mode 14 duty cycle", rs22812Frame(14, "0255", {RsPercent, RsPoint3}), "  025.5", 25.5, "%", Pc, "PC");
    row("mode 15 duty cycle", rs22812Frame(15, "0999", {RsPercent, RsPoint3}), "  099.9", 99.9, "%", Pc, "PC");
    // Seconds have no base unit here: the number as shown, in the meter's unit.
    row("mode 16 pulse width in ms", rs22812Frame(16, "1234", {RsMilli, RsSecond, RsPoint2}), "  12.34", 12.34, "ms",
        None, "");
    // The prefix is not applied in these rows: 0.500 ms gives the value 0.5, not 0.0005, with "ms"
    // as the shown unit and no mode text.
    row("mode 17 pulse width in ms", rs22812Frame(17, "0500", {RsMilli, RsSecond, RsPoint1}), "  0.500", 0.5, "ms",
        None, "");
    row("mode 18 pulse width in s", rs22812Frame(18, "1234", {RsSecond, RsPoint1}), "  1.234", 1.234, "s", None, "");
    row("mode 19 diode bit wins over AC", rs22812Frame(19, "0567", {RsVolt, RsDiode, RsAc, RsPoint1}), "  0.567",
        0.567, "V", V, "DI");
    // With no unit bit set, "OH" can come only from mode byte 20. The number is kept with an empty
    // unit and no base unit; the next row sets RsOhm and gets ohms.
    row("mode 20 continuity, no unit shown", rs22812Frame(20, "0123", {RsBeep, RsPoint3}), "  012.3", 12.3, "", None,
        "OH");
    row("mode 20 continuity in ohms", rs22812Frame(20, "0123", {RsOhm, RsBeep, RsPoint3}), "  012.3", 12.3, "Ohm",
        Ohm, "OH");
    row("mode 21 transistor gain", rs22812Frame(21, "0123", {RsHfe}), "  0123", 123.0, "hFE", None, "");
    row("mode 22 logic level", rs22812Frame(22, "0500", {RsVolt, RsPoint2}), "  05.00", 5.0, "V", V, "DC");
    // The mode text for dBm is "AC" although RsAc is not set in the frame.
    row("mode 23 negative dBm", rs22812Frame(23, "0123", {RsDbm, RsMinus, RsPoint3}), " -012.3", -12.3, "dBm", Dbm,
        "AC");
    row("mode 24 field strength, a plain number", rs22812Frame(24, "0012", {}), "  0012", 12.0, "", None, "");
    // The fourth digit place holds the letter of the scale. It picks the unit and is left out of
    // the text, so "235C" with the point after two digits reads "  23.5".
    row("mode 25 degrees Celsius", rs22812Frame(25, "235C", {RsPoint2}), "  23.5", 23.5, "C", DegC, "TE");
    row("mode 25 degrees Fahrenheit", rs22812Frame(25, " 77F", {}), "   77", 77.0, "F", DegF, "TE");
    row("mode 25 below zero", rs22812Frame(25, " 12C", {RsMinus}), " - 12", -12.0, "C", DegC, "TE");
    // The point stands between the last digit and the letter, so the text ends in it: "  235."
    // must still convert to 235.
    row("mode 25 point before the letter", rs22812Frame(25, "235C", {RsPoint3}), "  235.", 235.0, "C", DegC, "TE");
    // Dark digits keep their places.
    row("dark first digit, point after two places", rs22812Frame(0, " 123", {RsVolt, RsPoint2}), "   1.23", 1.23, "V",
        V, "DC");
    row("dark first digit, point after three places", rs22812Frame(0, " 123", {RsVolt, RsMilli, RsPoint3}),
        "   12.3", 0.0123, "mV", V, "DC");
    row("dark digit after the sign", rs22812Frame(4, " 512", {RsAmpere, RsMinus, RsPoint2}), " - 5.12", -5.12, "A",
        A, "DC");
    // The state annunciators.
    row("MIN", rs22812Frame(0, "1234", {RsVolt, RsPoint2, RsMin}), "  12.34", 12.34, "V", V, "DC", Reading::Minimum);
    // Of MAX and REL it is not known which bit is which: neither marks the reading.
    row("byte 2 bit 1 is left unmarked", rs22812Frame(0, "1234", {RsVolt, RsPoint2, RsMaxOrRel, RsMinus}), " -12.34",
        -12.34, "V", V, "DC", noFlags);
    row("bit 3 of the first digit is left unmarked", rs22812Frame(0, "1234", {RsVolt, RsPoint2, RsRelOrMax}),
        "  12.34", 12.34, "V", V, "DC", noFlags);
    row("HOLD", rs22812Frame(8, "1234", {RsOhm, RsPoint2, RsHold}), "  12.34", 12.34, "Ohm", Ohm, "OH",
        Reading::Hold);
    row("AUTO", rs22812Frame(8, "1234", {RsOhm, RsPoint2, RsAuto}), "  12.34", 12.34, "Ohm", Ohm, "OH",
        Reading::AutoRange);
    row("byte 7 bit 5 is no battery Ohmix knows of", rs22812Frame(8, "1234", {RsOhm, RsPoint2, RsUnknown75}),
        "  12.34", 12.34, "Ohm", Ohm, "OH", noFlags);
    // MIN, HOLD and AUTO add up, while RsUnknown75 in the same frame leaves no trace in the flags.
    row("MIN with HOLD and AUTO", rs22812Frame(0, "1234", {RsVolt, RsPoint2, RsMin, RsHold, RsAuto, RsUnknown75}),
        "  12.34", 12.34, "V", V, "DC", Reading::Minimum | Reading::Hold | Reading::AutoRange);
    // The point after the third digit is bit 3 of the last digit's byte, and no annunciator.
    row("the point after three digits is no MAX", rs22812Frame(0, "1234", {RsVolt, RsPoint3}), "  123.4", 123.4, "V",
        V, "DC", noFlags);
    // Overload.
    row("overload with the point of byte 4", rs22812Frame(8, " 0L ", {RsOhm, RsMega, RsPoint2}), "   0.L ", 0.0,
        "MOhm", Ohm, "OH");
    // The pattern 0x86 is shown as a capital L. The dark fourth place stays as a space at the end,
    // so the text is "   0L ", where the VC820 gives "    0L".
    row("overload with the letter L", rs22812Frame(0, " 0l ", {RsVolt, RsAuto}), "   0L ", 0.0, "V", V, "DC",
        Reading::AutoRange);
}

void TestSegmentDecoders::rs22812()
{
    QFETCH(QByteArray, frame);
    checkOneRecord(decoders::decode(frame, Id, ReadEvent::RS22812));
}

void TestSegmentDecoders::rs22812Rejected_data()
{
    addRejectedColumns();
    const QString twoUnits = QStringLiteral("Flags name two units");
    // What the nine-byte check lets through.
    QTest::newRow("volt and per cent") << rs22812Frame(0, "0500", {RsVolt, RsPercent}) << twoUnits;
    QTest::newRow("dBm and per cent") << rs22812Frame(23, "0500", {RsDbm, RsPercent}) << twoUnits;
    // The two units come from different places: degrees from the letter in the last digit, per
    // cent from its bit in byte 2.
    QTest::newRow("degrees and per cent") << rs22812Frame(25, "235C", {RsPercent, RsPoint2}) << twoUnits;
    QTest::newRow("degrees and seconds") << rs22812Frame(25, "235C", {RsSecond, RsPoint2}) << twoUnits;
    QTest::newRow("prefix on per cent") << rs22812Frame(13, "0500", {RsPercent, RsKilo}) << "Unknown unit!";
    QTest::newRow("prefix on transistor gain") << rs22812Frame(21, "0123", {RsHfe, RsMilli}) << "Unknown unit!";
    QTest::newRow("prefix on dBm") << rs22812Frame(23, "0123", {RsDbm, RsKilo}) << "Unknown unit!";
    QTest::newRow("prefix on degrees") << rs22812Frame(25, "235C", {RsMilli}) << "Unknown unit!";
    QTest::newRow("a prefix alone") << rs22812Frame(24, "0123", {RsMilli}) << "Unknown unit!";
    QTest::newRow("a pattern that is no digit") << rs22812Frame(0, "12?4", {RsVolt}) << "Segments show no digit";
    // The same digits are a valid temperature in mode 25. In mode 0 the pattern of 'C' is not a
    // digit. 'F' would not serve in this row, since it shares its pattern with 'L'.
    QTest::newRow("a temperature letter outside the temperature mode") << rs22812Frame(0, "235C", {RsVolt})
                                                                       << "Segments show no digit";
    QTest::newRow("a dark digit between two digits") << rs22812Frame(0, "1 34", {RsVolt, RsPoint2})
                                                     << "Bad digits '  1 .34'";
    // What the nine-byte check finds, for frames that do not come through the reader.
    QTest::newRow("volt and ampere") << rs22812Frame(0, "1234", {RsVolt, RsAmpere})
                                     << "too many units in 2nd byte 0x6";
    // The number in these messages is the whole byte, not just the bits in conflict: 0x40 for ohm,
    // 0x20 for kilo and 0x10 for mega make 0x70.
    QTest::newRow("kilo and mega") << rs22812Frame(8, "1234", {RsOhm, RsKilo, RsMega})
                                   << "too many multipliers in 2nd byte 0x70";
    QTest::newRow("milli and nano") << rs22812Frame(9, "1234", {RsFarad, RsMilli, RsNano})
                                    << "too many multipliers in 3rd byte 0x40";
    // The byte quoted is the one with the first digit: 0x50 for '1' plus bit 3 gives 0x58. MIN
    // itself sits in byte 2.
    QTest::newRow("MIN beside the first digit's bit 3") << rs22812Frame(0, "1234", {RsVolt, RsMin, RsRelOrMax})
                                 << "too many min/max/rel indications in 7th byte 0x58";
    QTest::newRow("two points") << rs22812Frame(0, "1234", {RsVolt, RsPoint1, RsPoint2})
                                << "Frame fails the nine-byte check";
    // Mode 25 is 0x19. Degrees are shown by the letter and have no unit bit, so a volt bit, 0x2,
    // does not fit the mode.
    QTest::newRow("degrees with the volt flag") << rs22812Frame(25, "235C", {RsVolt})
                                                << "mode vs. units mismatch: mode 0x19, units 0x2";
    QTest::newRow("a voltage mode without its unit") << rs22812Frame(0, "1234", {})
                                                     << "mode vs. units mismatch: mode 0, units 0";
    QTest::newRow("mode 26") << rs22812Frame(26, "1234", {}) << "bad mode 0x1a";
    // The byte 0x80 is -128 as a signed char, and widened to a 32-bit int it prints as 0xffffff80.
    QTest::newRow("a mode byte above 0x7F") << rs22812Frame(0x80, "1234", {RsVolt}) << "bad mode 0xffffff80";
    // The checksum is worked out without the flag too, so it still matches and the missing flag is
    // the only fault in the frame.
    QTest::newRow("no RS-232 flag") << rs22812Frame(0, "1234", {RsVolt}, false) << "rs232 flag not set in 8th byte 0";
    QByteArray badSum = rs22812Frame(0, "1234", {RsVolt});
    const unsigned sum = static_cast<unsigned char>(badSum.at(8));
    // One more than the right sum, 0xA6 in place of 0xA5 for this frame. The cast wraps 0xFF to 0,
    // and the mask in the expected text does the same.
    badSum[8] = char(sum + 1);
    QTest::newRow("checksum") << badSum
                              << QString::asprintf("bad checksum byte %#x should be %#x", (sum + 1) & 0xFF, sum);
}

void TestSegmentDecoders::rs22812Rejected()
{
    QFETCH(QByteArray, frame);
    checkRejected(decoders::decode(frame, Id, ReadEvent::RS22812));
}

namespace {
// The meter's function and range codes, with the unit each range shows and the digits before
// its point (0: none), and the value of the digits 1234 in the base unit.
struct M9803rRange {
    // The pair of codes goes into bytes 5 and 6 of the frame. value must agree with unit and
    // digitsBefore: "kOhm" with 2 digits before the point is 12.34e3.
    int function, range;
    const char *unit;
    int digitsBefore;
    double value;
    const char *mode;
};
// Functions 6, 8 and 9 are listed with range 0 and range 9 and give the same reading for both.
// Function 10 has gaps: ranges 0, 1, 5 and 6 are good, and range 2 is among the rejected rows. A
// new range needs an entry here.
const M9803rRange m9803rRanges[] = {
    {0, 0, "mV", 3, 0.1234, "DC"},     {0, 1, "V", 1, 1.234, "DC"},        {0, 2, "V", 2, 12.34, "DC"},
    {0, 3, "V", 3, 123.4, "DC"},       {0, 4, "V", 0, 1234.0, "DC"},       {1, 0, "mV", 3, 0.1234, "AC"},
    {1, 1, "V", 1, 1.234, "AC"},       {1, 2, "V", 2, 12.34, "AC"},        {1, 3, "V", 3, 123.4, "AC"},
    {1, 4, "V", 0, 1234.0, "AC"},      {2, 0, "mA", 1, 1.234e-3, "DC"},    {2, 1, "mA", 2, 12.34e-3, "DC"},
    {2, 2, "mA", 3, 123.4e-3, "DC"},   {3, 0, "mA", 1, 1.234e-3, "AC"},    {3, 1, "mA", 2, 12.34e-3, "AC"},
    {3, 2, "mA", 3, 123.4e-3, "AC"},   {4, 0, "Ohm", 3, 123.4, "OH"},      {4, 1, "kOhm", 1, 1.234e3, "OH"},
    {4, 2, "kOhm", 2, 12.34e3, "OH"},  {4, 3, "kOhm", 3, 123.4e3, "OH"},   {4, 4, "kOhm", 0, 1234e3, "OH"},
    {4, 5, "MOhm", 2, 12.34e6, "OH"},  {5, 0, "Ohm", 3, 123.4, "OH"},      {6, 0, "V", 1, 1.234, "DI"},
    {6, 9, "V", 1, 1.234, "DI"},       {8, 0, "A", 2, 12.34, "DC"},        {8, 9, "A", 2, 12.34, "DC"},
    {9, 0, "A", 2, 12.34, "AC"},       {9, 9, "A", 2, 12.34, "AC"},        {10, 0, "kHz", 1, 1.234e3, "HZ"},
    {10, 1, "kHz", 2, 12.34e3, "HZ"},  {10, 5, "Hz", 2, 12.34, "HZ"},      {10, 6, "Hz", 3, 123.4, "HZ"},
    {12, 0, "nF", 1, 1.234e-9, "CA"},  {12, 1, "nF", 2, 12.34e-9, "CA"},   {12, 2, "nF", 3, 123.4e-9, "CA"},
    {12, 3, "uF", 1, 1.234e-6, "CA"},  {12, 4, "uF", 2, 12.34e-6, "CA"},
};
// The one function in the table whose rows expect showBar to be false. The VC820 and RS22812 rows
// expect the bar for frequency too.
constexpr int M9803rFrequency = 10;
constexpr double FullScaleCount = 3999; // a four-digit display's steps

// Finds the base unit from the end of the shown unit, so a prefix does not matter: "kOhm" and
// "MOhm" both give Ohm. Whatever matches no ending counts as farad, which suits "nF" and "uF"; a
// table entry with another unit needs a branch of its own.
int baseOfShown(const QString &unit)
{
    if (unit.endsWith(QLatin1String("Ohm")))
        return Ohm;
    if (unit.endsWith(QLatin1String("Hz")))
        return Hz;
    if (unit.endsWith(QLatin1Char('V')))
        return V;
    if (unit.endsWith(QLatin1Char('A')))
        return A;
    return F;
}
} // namespace

void TestSegmentDecoders::m9803r_data()
{
    addColumns();
    for (const M9803rRange &r : m9803rRanges) {
        // Builds the expected text from the table: 1 digit before the point makes "  1.234", 3
        // make "  123.4", and 0 leaves "  1234" without a point.
        const QString val = r.digitsBefore ? decoders::insertPoint4(QStringLiteral("  1234"), r.digitsBefore)
                                           : QStringLiteral("  1234");
        QTest::addRow("function %d range %d", r.function, r.range)
            << m9803rFrame(0, "1234", r.function, r.range) << val << r.value << QString::fromLatin1(r.unit)
            << baseOfShown(QLatin1String(r.unit)) << QString::fromLatin1(r.mode) << (r.function != M9803rFrequency)
            << noFlags;
    }
    QTest::newRow("negative") << m9803rFrame(0x08, "1234", 2, 0) << " -1.234" << -1.234e-3 << "mA" << A << "DC"
                              << true << noFlags;
    // 0x0A contains the bit 0x08 and still reads as positive, whereas a flags byte of exactly 0x08
    // in the row above gives the minus sign.
    QTest::newRow("flags other than 0x08 are no sign") << m9803rFrame(0x0A, "1234", 3, 2) << "  123.4" << 123.4e-3
                                                       << "mA" << A << "AC" << true << noFlags;
    // Flags 0x01 turn the digits 0000 into an overload. The point comes from the range, two places
    // for function 4 range 2, and lands in front of the 0 as with the VC820.
    QTest::newRow("overload keeps the point") << m9803rFrame(0x01, "0000", 4, 2) << "    .0L" << 0.0 << "kOhm" << Ohm
                                              << "OH" << true << noFlags;
    QTest::newRow("leading zeros") << m9803rFrame(0, "0230", 1, 2) << "  02.30" << 2.3 << "V" << V << "AC" << true
                                   << noFlags;
}

void TestSegmentDecoders::m9803r()
{
    QFETCH(QByteArray, frame);
    checkOneRecord(decoders::decode(frame, Id, ReadEvent::M9803R));
}

void TestSegmentDecoders::m9803rRejected_data()
{
    addRejectedColumns();
    // Functions 7, 11 and 13 are absent from m9803rRanges. Both codes appear in the message, as
    // the same text also reports a known function with an unknown range.
    QTest::newRow("function 7") << m9803rFrame(0, "1234", 7, 0) << "Unknown function 7 range 0";
    QTest::newRow("function 11") << m9803rFrame(0, "1234", 11, 0) << "Unknown function 11 range 0";
    QTest::newRow("function 13") << m9803rFrame(0, "1234", 13, 0) << "Unknown function 13 range 0";
    QTest::newRow("a current range the meter lacks") << m9803rFrame(0, "1234", 2, 3) << "Unknown function 2 range 3";
    QTest::newRow("a frequency range the meter lacks") << m9803rFrame(0, "1234", 10, 2)
                                                       << "Unknown function 10 range 2";
    // ':' becomes the value 10. It is the third digit, index 2, and is stored in byte 4 - 2, which
    // is the byte 2 of the message.
    QTest::newRow("a digit byte above 9") << m9803rFrame(0, "12:4", 0, 1) << "Digit byte 2 is no digit: 10";
}

void TestSegmentDecoders::m9803rRejected()
{
    QFETCH(QByteArray, frame);
    checkRejected(decoders::decode(frame, Id, ReadEvent::M9803R));
}

// The simulated meter's frames carry the bits every real meter sets, and nothing it does not.
void TestSegmentDecoders::simulatedFrames_data()
{
    // Format and mode travel as int and are cast back in the test, so neither enum needs a
    // metatype. The rows come from encoders::modes, and a mode added there for either format is
    // tested without a change here.
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("mode");
    for (const ReadEvent::DataFormat f : {ReadEvent::VC820, ReadEvent::RS22812})
        for (const encoders::Mode m : encoders::modes(f))
            QTest::addRow("%s %s", f == ReadEvent::VC820 ? "VC820" : "RS22812", qPrintable(encoders::modeName(m)))
                << int(f) << int(m);
}

void TestSegmentDecoders::simulatedFrames()
{
    QFETCH(int, format);
    QFETCH(int, mode);
    const auto f = ReadEvent::DataFormat(format);
    const auto m = encoders::Mode(mode);
    for (const double scale : encoders::rangeFullScales(f, m)) {
        encoders::Reading reading;
        reading.mode = m;
        // Half of full scale lies within the range, and modes that can go below zero get the
        // negative half, so the sign makes the round trip as well.
        reading.value = encoders::canBeNegative(m) ? -scale / 2 : scale / 2;
        const QByteArray frame = encoders::encode(f, reading);
        // The cast to unsigned char keeps a byte above 0x7F from turning negative before the
        // shift. The lambda refers to frame and is valid only within this pass of the loop.
        const auto bitSet = [&frame](Flag fl) { return (static_cast<unsigned char>(frame.at(fl.byte)) >> fl.bit) & 1; };
        if (f == ReadEvent::VC820) {
            QVERIFY(bitSet(VcRs232));
            const bool direct = m == encoders::Mode::DcVolts || m == encoders::Mode::Current;
            // Compared both ways: the DC bit must be set for DC volts and current and clear for
            // the other modes, and the next check does the same for AC. In a mode such as
            // resistance both bits are therefore expected clear.
            QCOMPARE(bool(bitSet(VcDc)), direct);
            QCOMPARE(bool(bitSet(VcAc)), m == encoders::Mode::AcVolts);
        } else {
            QVERIFY(bitSet(RsRs232));
        }
        const decoders::Result r = decoders::decode(frame, 0, f);
        QVERIFY2(r.records.size() == 1, qPrintable(r.diagnostics.join(QLatin1Char('|'))));
        // No state annunciator may be lit in a simulated frame, AUTO included.
        QCOMPARE(r.records.first().flags, noFlags);
        // The digits on the display round the value, so the result may be off by one step of the
        // range: for a full scale of 400 that is 400 / 3999, about 0.1.
        QVERIFY(std::fabs(r.records.first().value - reading.value) <= scale / FullScaleCount);
    }
}

// Makes a main without an application object. The tests here only call functions and compare
// results; one that needs an event loop would need a different main macro.
QTEST_APPLESS_MAIN(TestSegmentDecoders)
#include "tst_segmentdecoders.moc"
