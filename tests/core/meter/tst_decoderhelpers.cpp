// SPDX-License-Identifier: GPL-3.0-or-later
// The one conversion of a display text into a number: what counts as a number, and that it
// reads to the same double as the text's decimal value.

#include "core/meter/decoderhelpers.h"

#include <QtTest>

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

class TstDecoderHelpers : public QObject
{
    Q_OBJECT

private slots:
    void displayNumberReadsDecimalTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("number");
        const QString nbsp(QChar(0x00A0));
        const QString longDigits = QString(70, QLatin1Char('1')) + QStringLiteral(".5");
        QTest::newRow("digits and point") << QStringLiteral("  12.34") << true << 12.34;
        QTest::newRow("minus") << QStringLiteral("-0.0123") << true << -0.0123;
        QTest::newRow("plus") << QStringLiteral("+5") << true << 5.0;
        QTest::newRow("negative zero") << QStringLiteral("-0.000") << true << -0.0;
        QTest::newRow("point first") << QStringLiteral(".5") << true << 0.5;
        QTest::newRow("point last") << QStringLiteral("5.") << true << 5.0;
        QTest::newRow("blanks and tabs around") << QStringLiteral("\t 3.25 \r\n") << true << 3.25;
        QTest::newRow("no-break spaces around") << nbsp + QStringLiteral("3.25") + nbsp << true << 3.25;
        QTest::newRow("more digits than a double holds") << longDigits << true << longDigits.toDouble();
        QTest::newRow("not the nearest double by truncation") << QStringLiteral("0.1") << true << 0.1;
        QTest::newRow("empty") << QString() << false << 0.0;
        QTest::newRow("only a sign") << QStringLiteral("-") << false << 0.0;
        QTest::newRow("only a point") << QStringLiteral(" . ") << false << 0.0;
        QTest::newRow("two points") << QStringLiteral("1.2.3") << false << 0.0;
        QTest::newRow("two signs") << QStringLiteral("--1") << false << 0.0;
        QTest::newRow("blank inside") << QStringLiteral("1 2") << false << 0.0;
        QTest::newRow("minus in a column of its own") << QStringLiteral("-  12.0") << true << -12.0;
        QTest::newRow("plus in a column of its own") << QStringLiteral("+ 5") << true << 5.0;
        QTest::newRow("minus apart, the long way") << nbsp + QStringLiteral("- 12.0") << true << -12.0;
        QTest::newRow("a sign and blanks only") << QStringLiteral(" -   ") << false << 0.0;
        QTest::newRow("a sign after a blank after a sign") << QStringLiteral("- -1") << false << 0.0;
        QTest::newRow("a sign after the digits") << QStringLiteral("12 -") << false << 0.0;
        QTest::newRow("no-break space inside") << QStringLiteral("1") + nbsp + QStringLiteral("2") << false << 0.0;
        QTest::newRow("exponent") << QStringLiteral("1e3") << false << 0.0;
        QTest::newRow("infinity") << QStringLiteral("inf") << false << 0.0;
        QTest::newRow("overload") << QStringLiteral(" 0L ") << false << 0.0;
        QTest::newRow("other digits") << QString(QChar(0x0661)) << false << 0.0;
        QTest::newRow("beyond a double") << QString(400, QLatin1Char('9')) << false << 0.0;
    }

    void displayNumberReadsDecimalTexts()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(double, number);
        double read = 42.0;
        QCOMPARE(decoders::helpers::displayNumber(text, &read), valid);
        if (valid) {
            QCOMPARE(read, number);
            QCOMPARE(std::signbit(read), std::signbit(number));
        }
    }

    // Unit texts of the text meters: what the prefix letters mean, a capital K for kilo among them,
    // and which texts are no unit Ohmix knows.
    void unitTextNamesUnitAndPrefix_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fahrenheit");
        QTest::addColumn<bool>("known");
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("exponent");
        using B = BaseUnit;
        QTest::newRow("kOhm") << QStringLiteral("kOhm") << false << true << int(B::Ohm) << 3;
        QTest::newRow("capital K: KOhm") << QStringLiteral("KOhm") << false << true << int(B::Ohm) << 3;
        QTest::newRow("capital K: KHz") << QStringLiteral("KHz") << false << true << int(B::Hertz) << 3;
        QTest::newRow("capital K: KV") << QStringLiteral("KV") << false << true << int(B::Volt) << 3;
        QTest::newRow("M is mega") << QStringLiteral("MOhm") << false << true << int(B::Ohm) << 6;
        QTest::newRow("m is milli") << QStringLiteral("mV") << false << true << int(B::Volt) << -3;
        QTest::newRow("F in the temperature function") << QStringLiteral("F") << true << true
                                                       << int(B::DegreeFahrenheit) << 0;
        QTest::newRow("a prefixed F is farad there too") << QStringLiteral("KF") << true << true << int(B::Farad) << 3;
        QTest::newRow("K alone") << QStringLiteral("K") << false << false << int(B::None) << 0;
        QTest::newRow("K before degrees") << QStringLiteral("KC") << false << false << int(B::None) << 0;
        QTest::newRow("dB") << QStringLiteral("dB") << false << false << int(B::None) << 0;
        QTest::newRow("hFE") << QStringLiteral("hFE") << false << false << int(B::None) << 0;
        QTest::newRow("lower-case ohm") << QStringLiteral("kohm") << false << false << int(B::None) << 0;
        QTest::newRow("blank") << QString() << false << false << int(B::None) << 0;
    }

    void unitTextNamesUnitAndPrefix()
    {
        QFETCH(QString, text);
        QFETCH(bool, fahrenheit);
        QFETCH(bool, known);
        QFETCH(int, unit);
        QFETCH(int, exponent);
        using decoders::helpers::LetterF;
        BaseUnit got = BaseUnit::None;
        int gotExponent = 0;
        QCOMPARE(decoders::helpers::parseUnitText(text, &got, &gotExponent,
                                                  fahrenheit ? LetterF::Fahrenheit : LetterF::Farad),
                 known);
        if (known) {
            QCOMPARE(int(got), unit);
            QCOMPARE(gotExponent, exponent);
        }
    }

    // A reading in the meter's unit text: scaled by a prefix of a unit Ohmix knows; for any other
    // text the number as displayed, with no unit, even where the text starts like a prefix.
    void readingInUnitText_data()
    {
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("unitText");
        QTest::addColumn<bool>("overload");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("exponent");
        using B = BaseUnit;
        QTest::newRow("KOhm") << QStringLiteral("  1.500") << QStringLiteral("KOhm") << false << 1500.0 << int(B::Ohm)
                              << 3;
        QTest::newRow("dB") << QStringLiteral(" -12.3") << QStringLiteral("dB") << false << -12.3 << int(B::None) << 0;
        QTest::newRow("a prefix letter before a text Ohmix does not know")
            << QStringLiteral("  1.234") << QStringLiteral("kdB") << false << 1.234 << int(B::None) << 0;
        QTest::newRow("a prefix letter before degrees")
            << QStringLiteral("  1.234") << QStringLiteral("mC") << false << 1.234 << int(B::None) << 0;
        QTest::newRow("blank") << QStringLiteral("   0123") << QString() << false << 123.0 << int(B::None) << 0;
        QTest::newRow("overload in a text Ohmix does not know")
            << QStringLiteral("    0L ") << QStringLiteral("hFE") << true << 0.0 << int(B::None) << 0;
    }

    void readingInUnitText()
    {
        QFETCH(QString, display);
        QFETCH(QString, unitText);
        QFETCH(bool, overload);
        QFETCH(double, value);
        QFETCH(int, unit);
        QFETCH(int, exponent);
        Reading r;
        decoders::Result result;
        QVERIFY(decoders::helpers::makeReadingInUnitText(r, display, unitText, overload, result));
        QVERIFY(result.diagnostics.isEmpty());
        QCOMPARE(int(r.kind), int(overload ? Reading::Kind::Overload : Reading::Kind::Number));
        if (!overload)
            QCOMPARE(r.value, value);
        QCOMPARE(int(r.unit), unit);
        QCOMPARE(int(r.quantity), int(units::quantityOf(BaseUnit(unit))));
        QCOMPARE(r.exponent, exponent);
        QCOMPARE(r.display, display);
        QCOMPARE(r.displayUnit, unitText);
    }

    // Short texts are read by integer arithmetic, long ones by the library: either way the
    // result is the double nearest to the decimal value, to the last bit. Texts of 1 to 24
    // digits with the point at every place, the digits from a fixed pseudo-random sequence.
    void displayNumberIsTheNearestDouble()
    {
        quint32 state = 12345;
        const auto nextDigit = [&state] {
            state = state * 1103515245u + 12345u;
            return char('0' + (state >> 16) % 10);
        };
        for (int digits = 1; digits <= 24; ++digits) {
            for (int round = 0; round < 20; ++round) {
                std::string text;
                for (int i = 0; i < digits; ++i)
                    text += nextDigit();
                for (int point = 0; point <= digits; ++point) {
                    const std::string withPoint = text.substr(0, size_t(point)) + "." + text.substr(size_t(point));
                    double expected = 0.0;
                    std::from_chars(withPoint.data(), withPoint.data() + withPoint.size(), expected);
                    double read = 0.0;
                    QVERIFY(decoders::helpers::displayNumber(QString::fromStdString(withPoint), &read));
                    QVERIFY2(std::memcmp(&read, &expected, sizeof read) == 0,
                             qPrintable(QStringLiteral("%1 read as %2, nearest is %3")
                                            .arg(QString::fromStdString(withPoint))
                                            .arg(read, 0, 'g', 17)
                                            .arg(expected, 0, 'g', 17)));
                }
            }
        }
    }
};

QTEST_GUILESS_MAIN(TstDecoderHelpers)
#include "tst_decoderhelpers.moc"
