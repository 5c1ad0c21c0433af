// SPDX-License-Identifier: GPL-3.0-or-later
// The SI-prefix table and the base units: the one place that knows them, so every caller
// depends on these answers.

#include "core/meter/reading.h"
#include "core/meter/siprefix.h"

#include <QtTest>

#include <cmath>

// Checks the siprefix and units functions against tables of expected answers. Each slot ending in
// _data fills a table, and Qt Test then runs the slot of the same name once per row, where QFETCH
// reads the columns by name and type. notPrefixes has no table and loops over its own cases. The
// slots share no state, so each can run alone or in another order.
class TestSiPrefix : public QObject
{
    Q_OBJECT

private slots:
    void letters_data();
    void letters();
    void notPrefixes();
    void exponentFor_data();
    void exponentFor();
    void scaleIsExactForCounts_data();
    void scaleIsExactForCounts();
    void unitSymbols_data();
    void unitSymbols();
};

void TestSiPrefix::letters_data()
{
    QTest::addColumn<int>("exponent");
    QTest::addColumn<QString>("ascii");
    QTest::addColumn<QString>("shown");
    QTest::newRow("pico") << -12 << "p" << "p";
    QTest::newRow("nano") << -9 << "n" << "n";
    // The micro sign is built from its code point, so this row does not depend on the encoding of
    // the source file.
    QTest::newRow("micro is u in ASCII, the micro sign when shown") << -6 << "u" << QString(QChar(0x00B5));
    QTest::newRow("milli") << -3 << "m" << "m";
    QTest::newRow("none") << 0 << "" << "";
    QTest::newRow("kilo") << 3 << "k" << "k";
    QTest::newRow("mega, not milli") << 6 << "M" << "M";
    QTest::newRow("giga") << 9 << "G" << "G";
    QTest::newRow("tera") << 12 << "T" << "T";
}

void TestSiPrefix::letters()
{
    QFETCH(int, exponent);
    QFETCH(QString, ascii);
    QFETCH(QString, shown);
    QCOMPARE(siprefix::letter(exponent), ascii);
    QCOMPARE(siprefix::displayLetter(exponent), shown);
    // Exponent 0 has an empty letter, so text.at(0) below would have no character to read.
    if (exponent == 0)
        return;
    // Both spellings must lead back to the same exponent: "u" and U+00B5 each give -6.
    for (const QString &text : {ascii, shown}) {
        int back = 0;
        QVERIFY(siprefix::exponentOf(text.at(0), &back));
        QCOMPARE(back, exponent);
    }
}

void TestSiPrefix::notPrefixes()
{
    for (const char c : {'V', 'A', 'O', 'H', 'F', 'K', 'g', 'x', ' ', '0'}) {
        // 99 is no exponent of the table, so a failed lookup that still writes to its output is
        // caught by the comparison below.
        int e = 99;
        QVERIFY2(!siprefix::exponentOf(QLatin1Char(c), &e), &c);
        QCOMPARE(e, 99);
    }
    // 1 lies between two steps of the table, 15 and -15 lie beyond its ends; the answer for such
    // exponents is an empty string.
    QVERIFY(siprefix::letter(1).isEmpty());
    QVERIFY(siprefix::letter(15).isEmpty());
    QVERIFY(siprefix::letter(-15).isEmpty());
}

void TestSiPrefix::exponentFor_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("lowest");
    QTest::addColumn<int>("highest");
    QTest::addColumn<int>("exponent");
    QTest::newRow("one") << 1.0 << -12 << 12 << 0;
    QTest::newRow("just below 1000") << 999.999 << -12 << 12 << 0;
    QTest::newRow("1000 is kilo") << 1000.0 << -12 << 12 << 3;
    // The sign plays no part in the choice: 4700 lies between 1e3 and 1e6, so -4700 gets 3 as
    // well.
    QTest::newRow("negative keeps the magnitude's prefix") << -4700.0 << -12 << 12 << 3;
    QTest::newRow("just below one is milli") << 0.999 << -12 << 12 << -3;
    QTest::newRow("100 nF") << 100e-9 << -12 << 12 << -9;
    QTest::newRow("below pico stays pico") << 1e-15 << -12 << 12 << -12;
    QTest::newRow("beyond tera stays tera") << 1e18 << -12 << 12 << 12;
    // Without the limit 1e13 would get 12; a highest exponent of 9 holds it at giga.
    QTest::newRow("limited to giga") << 1e13 << -12 << 9 << 9;
    QTest::newRow("limited to milli") << 1e-7 << -3 << 12 << -3;
    // Zero, infinity and NaN have no magnitude to choose a prefix by, so they get 0 and not one of
    // the limits.
    QTest::newRow("zero") << 0.0 << -12 << 12 << 0;
    QTest::newRow("infinity") << double(INFINITY) << -12 << 12 << 0;
    QTest::newRow("not a number") << double(NAN) << -12 << 12 << 0;
}

void TestSiPrefix::exponentFor()
{
    QFETCH(double, value);
    QFETCH(int, lowest);
    QFETCH(int, highest);
    QFETCH(int, exponent);
    QCOMPARE(siprefix::exponentFor(value, lowest, highest), exponent);
}

void TestSiPrefix::scaleIsExactForCounts_data()
{
    QTest::addColumn<double>("count");
    QTest::addColumn<int>("exponent");
    QTest::addColumn<double>("expected");
    // Dividing by an exact power of ten gives the nearest double to the decimal reading;
    // multiplying by 1e-4 would not (1234 * 1e-4 != 0.1234).
    QTest::newRow("1234e-4") << 1234.0 << -4 << 0.1234;
    QTest::newRow("2199e-1") << 2199.0 << -1 << 219.9;
    QTest::newRow("1e-9") << 100.0 << -9 << 100e-9;
    // A positive exponent multiplies: 4.7 * 1000 = 4700.
    QTest::newRow("kilo") << 4.7 << 3 << 4700.0;
    QTest::newRow("none") << 12.34 << 0 << 12.34;
}

void TestSiPrefix::scaleIsExactForCounts()
{
    QFETCH(double, count);
    QFETCH(int, exponent);
    QFETCH(double, expected);
    QCOMPARE(siprefix::scale(count, exponent), expected);
}

void TestSiPrefix::unitSymbols_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("quantity");
    QTest::newRow("none") << int(BaseUnit::None) << "" << "" << int(Quantity::None);
    QTest::newRow("volt") << int(BaseUnit::Volt) << "V" << "V" << int(Quantity::Voltage);
    QTest::newRow("farad") << int(BaseUnit::Farad) << "F" << "F" << int(Quantity::Capacitance);
    // The symbol keeps the units apart where the shown text cannot: "F" is shown for both farad
    // and degrees Fahrenheit, but their symbols are "F" and "degF".
    QTest::newRow("celsius") << int(BaseUnit::DegreeCelsius) << "degC" << "C" << int(Quantity::Temperature);
    QTest::newRow("fahrenheit is no farad") << int(BaseUnit::DegreeFahrenheit) << "degF" << "F"
                                            << int(Quantity::Temperature);
    QTest::newRow("power factor") << int(BaseUnit::CosPhi) << "cosphi" << "cosphi" << int(Quantity::PowerFactor);
    QTest::newRow("dBm") << int(BaseUnit::DecibelMilliwatt) << "dBm" << "dBm" << int(Quantity::Level);
    QTest::newRow("out of range") << 200 << "" << "" << int(Quantity::None);
}

void TestSiPrefix::unitSymbols()
{
    QFETCH(int, unit);
    QFETCH(QString, symbol);
    QFETCH(QString, shown);
    QFETCH(int, quantity);
    QCOMPARE(units::symbol(BaseUnit(unit)), symbol);
    QCOMPARE(units::shownSymbol(BaseUnit(unit)), shown);
    QCOMPARE(int(units::quantityOf(BaseUnit(unit))), quantity);
}

QTEST_APPLESS_MAIN(TestSiPrefix)
#include "tst_siprefix.moc"
