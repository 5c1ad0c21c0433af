// SPDX-License-Identifier: GPL-3.0-or-later
// The one conversion of a display text into a number: what counts as a number, and that it
// reads to the same double as the text's decimal value.

#include "meter/decoderhelpers.h"

#include <QtTest>

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

// Checks the text-to-number conversion in two ways: a table of hand-picked texts with the verdict
// and value expected of each, and a sweep of generated digit strings compared with
// std::from_chars. Both call displayNumber, which returns whether the text counts as a number and
// delivers the value through a pointer. Qt Test fills the table from the _data slot, then runs the
// slot of the same name once per row. The class holds no state, so neither test depends on the
// other.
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
        // From here on the texts must be refused; their 0.0 only fills the column, since the test
        // looks at the number for valid rows alone.
        QTest::newRow("empty") << QString() << false << 0.0;
        QTest::newRow("only a sign") << QStringLiteral("-") << false << 0.0;
        QTest::newRow("only a point") << QStringLiteral(" . ") << false << 0.0;
        QTest::newRow("two points") << QStringLiteral("1.2.3") << false << 0.0;
        QTest::newRow("two signs") << QStringLiteral("--1") << false << 0.0;
        QTest::newRow("blank inside") << QStringLiteral("1 2") << false << 0.0;
        QTest::newRow("no-break space inside") << QStringLiteral("1") + nbsp + QStringLiteral("2") << false << 0.0;
        QTest::newRow("exponent") << QStringLiteral("1e3") << false << 0.0;
        QTest::newRow("infinity") << QStringLiteral("inf") << false << 0.0;
        QTest::newRow("overload") << QStringLiteral(" 0L ") << false << 0.0;
        QTest::newRow("other digits") << QString(QChar(0x0661)) << false << 0.0;
        // About 1e400, above the largest double of about 1.8e308: overflow must be refused, not
        // returned as infinity.
        QTest::newRow("beyond a double") << QString(400, QLatin1Char('9')) << false << 0.0;
    }

    void displayNumberReadsDecimalTexts()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(double, number);
        // No row expects 42, so a call that reports success without storing a value fails the
        // comparison.
        double read = 42.0;
        QCOMPARE(decoders::helpers::displayNumber(text, &read), valid);
        if (valid) {
            // QCOMPARE on doubles tolerates a tiny relative difference; the sweep below checks the
            // exact bits.
            QCOMPARE(read, number);
            // -0.0 compares equal to 0.0, so a lost minus sign shows only here.
            QCOMPARE(std::signbit(read), std::signbit(number));
        }
    }

    // Short texts are read by integer arithmetic, long ones by the library: either way the
    // result is the double nearest to the decimal value, to the last bit. Texts of 1 to 24
    // digits with the point at every place, the digits from a fixed pseudo-random sequence.
    void displayNumberIsTheNearestDouble()
    {
        quint32 state = 12345;
        const auto nextDigit = [&state] {
            // Unsigned arithmetic wraps modulo 2^32. The first step gives 3554416254, whose upper
            // half is 54236, so the first digit is 6.
            state = state * 1103515245u + 12345u;
            return char('0' + (state >> 16) % 10);
        };
        for (int digits = 1; digits <= 24; ++digits) {
            for (int round = 0; round < 20; ++round) {
                std::string text;
                for (int i = 0; i < digits; ++i)
                    text += nextDigit();
                // Both ends are included: "123" yields ".123", "1.23", "12.3" and "123.".
                for (int point = 0; point <= digits; ++point) {
                    const std::string withPoint = text.substr(0, size_t(point)) + "." + text.substr(size_t(point));
                    double expected = 0.0;
                    std::from_chars(withPoint.data(), withPoint.data() + withPoint.size(), expected);
                    double read = 0.0;
                    QVERIFY(decoders::helpers::displayNumber(QString::fromStdString(withPoint), &read));
                    // Comparing bytes allows no tolerance, and 17 significant digits tell
                    // neighbouring doubles apart in the message.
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
