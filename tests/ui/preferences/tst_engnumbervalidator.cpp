// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/preferences/engnumbervalidator.h"

#include <QLineEdit>
#include <QLocale>
#include <QtTest>

#include <cmath>

// Checks the conversion between doubles and short texts with an engineering suffix, in both
// directions, and the rules for what may be typed. Most tests come in pairs: Qt Test runs the
// function ending in _data first and then calls its partner once per row, where QFETCH picks the
// columns by name and type. The conversions are called statically, while validation is tested both
// directly and through a QLineEdit. The last test changes the default locale of the whole process
// and has to put it back before its first check.
class TstEngNumberValidator : public QObject
{
    Q_OBJECT

private slots:
    void toString_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // 12345 is 12.345k, and one decimal is kept, so the last two digits are lost.
        QTest::newRow("kilo, one decimal") << 12345.0 << "12.3k";
        QTest::newRow("milli") << 0.0047 << "4.7m";
        QTest::newRow("micro without decimals") << 0.00025 << "250u";
        // The suffix is chosen before rounding: 999.96 is still below 1000 and gets none, then
        // rounds to 1000.0. The result is therefore not "1k".
        QTest::newRow("rounds up to 1000 without suffix") << 999.96 << "1000";
        QTest::newRow("rounds up to 1000 keeps k") << 999960.0 << "1000k";
        QTest::newRow("negative milli") << -0.05 << "-50m";
        QTest::newRow("smallest step") << 1.25e-13 << "0.1p";
        // No suffix is small enough for zero, so it ends at the last one, p, instead of a bare
        // "0".
        QTest::newRow("zero runs through every small suffix") << 0.0 << "0p";
        QTest::newRow("below 4e-14 is 0p") << 3.9e-14 << "0p";
        QTest::newRow("beyond tera grows in front of T") << 1.234e15 << "1234T";
        // 1e18 / 1e12 leaves 1e6 in front of T, and seven digits switch the number to exponent
        // form. validate() refuses an exponent, as its "5e3" row shows.
        QTest::newRow("exponent notation from 1e18") << 1e18 << "1e+06T";
        QTest::newRow("plain unit value") << 7.0 << "7";
        QTest::newRow("negative half rounds towards +inf") << -0.25 << "-250m";
        // -1.05 lies halfway between -1.1 and -1.0; the half goes up to -1.0, written without the
        // ".0".
        QTest::newRow("negative value exactly on a half") << -1.05 << "-1";
        QTest::newRow("mega") << 2.5e6 << "2.5M";
        QTest::newRow("giga") << 3e9 << "3G";
        QTest::newRow("nano") << 4.2e-9 << "4.2n";
    }

    void toString()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(EngNumberValidator::toString(value), text);
    }

    // These rows go beyond what validate() lets through, such as exponents. Text that cannot be
    // read gives 0, so the value alone does not tell an error from a typed zero.
    void toDouble_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("kilo") << "10k" << 10000.0;
        QTest::newRow("milli") << "100m" << 0.1;
        QTest::newRow("negative micro") << "-2.5u" << -2.5e-6;
        QTest::newRow("no suffix") << "7" << 7.0;
        QTest::newRow("unknown letter gives 0") << "12x" << 0.0;
        QTest::newRow("empty gives 0") << "" << 0.0;
        // Case matters: M multiplies by 1e6 but m by 1e-3, as in "100m" above.
        QTest::newRow("capital M is mega") << "3M" << 3e6;
        QTest::newRow("pico") << "5p" << 5e-12;
        QTest::newRow("tera") << "2T" << 2e12;
        QTest::newRow("exponent allowed") << "1e3" << 1000.0;
        QTest::newRow("surrounding blanks allowed") << " 4k" << 4000.0;
        QTest::newRow("suffix alone gives 0") << "k" << 0.0;
        // The outcome depends on the default locale; localeDecimalComma() expects "2,5" to be read
        // as 2.5 under a German one.
        QTest::newRow("comma is no decimal point") << "1,5" << 0.0;
        QTest::newRow("trailing point") << "5.k" << 5000.0;
        QTest::newRow("number beyond double range gives 0") << "1e400" << 0.0;
        // 1e300 itself fits a double, but times 1e12 it passes the limit of about 1.8e308. The
        // range has to be checked after scaling, not only after parsing.
        QTest::newRow("suffix beyond double range gives 0") << "1e300T" << 0.0;
        QTest::newRow("300 typed digits with suffix give 0") << QString(300, QLatin1Char('9')) + QLatin1Char('T')
                                                             << 0.0;
    }

    void toDouble()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        const double got = EngNumberValidator::toDouble(text);
        // The tolerance is relative: 1e-8 for 10000, but exactly 0 for an expected 0, so those
        // rows demand a true zero. An infinite or NaN result fails as well.
        QVERIFY2(std::fabs(got - value) <= 1e-12 * std::fabs(value),
                 qPrintable(QStringLiteral("%1 gave %2").arg(text).arg(got, 0, 'g', 17)));
    }

    // A text written by toString reads back as the value it shows.
    void roundTripShowsRoundedValue_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("shown");
        QTest::newRow("12345") << 12345.0 << 12300.0;
        QTest::newRow("0.0047") << 0.0047 << 0.0047;
        QTest::newRow("-0.05") << -0.05 << -0.05;
        // 999960 is written as "1000k", which reads back as 1e6.
        QTest::newRow("999960") << 999960.0 << 1e6;
        QTest::newRow("123.456") << 123.456 << 123.5;
        QTest::newRow("0") << 0.0 << 0.0;
    }

    void roundTripShowsRoundedValue()
    {
        QFETCH(double, value);
        QFETCH(double, shown);
        const double back = EngNumberValidator::toDouble(EngNumberValidator::toString(value));
        // The comparison is with the rounded number on display, not with the input: 12345 has to
        // come back as 12300.
        QVERIFY(std::fabs(back - shown) <= 1e-12 * std::fabs(shown));
    }

    void validate_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("pos");
        // Held as int, so that the enum needs no meta type declaration to serve as a column.
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("trimmed");
        QTest::addColumn<int>("newPos");
        // The cursor stands at 5, behind the last blank. Only two characters remain after
        // trimming, so it has to be pulled back to 2.
        QTest::newRow("blanks trimmed, cursor moved to end") << "  5k " << 5 << int(QValidator::Acceptable) << "5k" << 2;
        QTest::newRow("cursor inside stays") << "12k" << 1 << int(QValidator::Acceptable) << "12k" << 1;
        QTest::newRow("capital K") << "5K" << 2 << int(QValidator::Invalid) << "5K" << 2;
        QTest::newRow("blank before suffix") << "5 k" << 3 << int(QValidator::Invalid) << "5 k" << 3;
        QTest::newRow("two suffixes") << "5kk" << 3 << int(QValidator::Invalid) << "5kk" << 3;
        QTest::newRow("no leading digit") << ".5" << 2 << int(QValidator::Invalid) << ".5" << 2;
        QTest::newRow("exponent") << "5e3" << 3 << int(QValidator::Invalid) << "5e3" << 3;
        // Intermediate rather than Invalid, because a line edit refuses Invalid input and the
        // field could then not be emptied.
        QTest::newRow("empty") << "" << 0 << int(QValidator::Intermediate) << "" << 0;
        QTest::newRow("trailing point") << "5." << 2 << int(QValidator::Acceptable) << "5." << 2;
        QTest::newRow("minus zero") << "-0" << 2 << int(QValidator::Acceptable) << "-0" << 2;
        QTest::newRow("leading zeros") << "007" << 3 << int(QValidator::Acceptable) << "007" << 3;
        QTest::newRow("point then suffix") << "5.k" << 3 << int(QValidator::Acceptable) << "5.k" << 3;
        QTest::newRow("decimals and mega") << "-1.25M" << 6 << int(QValidator::Acceptable) << "-1.25M" << 6;
        QTest::newRow("lone minus") << "-" << 1 << int(QValidator::Intermediate) << "-" << 1;
        QTest::newRow("minus then point") << "-." << 2 << int(QValidator::Invalid) << "-." << 2;
        QTest::newRow("comma outside a comma locale") << "2,5" << 3 << int(QValidator::Invalid) << "2,5" << 3;
        QTest::newRow("plus sign") << "+5" << 2 << int(QValidator::Invalid) << "+5" << 2;
    }

    void validate()
    {
        QFETCH(QString, input);
        QFETCH(int, pos);
        QFETCH(int, state);
        QFETCH(QString, trimmed);
        QFETCH(int, newPos);
        EngNumberValidator validator;
        // validate() takes text and cursor by reference and may change both, so the two
        // comparisons below must follow this call.
        QCOMPARE(int(validator.validate(input, pos)), state);
        QCOMPARE(input, trimmed);
        QCOMPARE(pos, newPos);
    }

    // The validator refuses keystrokes that break a number; a field can be emptied and
    // a negative value typed from there.
    void lineEditRefusesBreakingKeystrokes()
    {
        QLineEdit edit;
        EngNumberValidator validator;
        edit.setValidator(&validator);
        edit.setText(QStringLiteral("5"));
        edit.setCursorPosition(1);
        // The deletion leaves an empty text, which is Intermediate and therefore kept.
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QCOMPARE(edit.text(), QString());
        // Key by key: "-" stays, "-x" and "-k" are refused, "-2" and "-2k" are taken.
        QTest::keyClicks(&edit, QStringLiteral("-xk2k"));
        QCOMPARE(edit.text(), QStringLiteral("-2k"));
        QVERIFY(edit.hasAcceptableInput());
        QCOMPARE(EngNumberValidator::toDouble(edit.text()), -2000.0);
    }

    // Under a locale whose decimal separator is the comma, the comma and the point both
    // separate the decimals, typed and converted.
    void localeDecimalComma_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("acceptable");
        QTest::addColumn<double>("value");
        QTest::newRow("comma") << "2,5" << true << 2.5;
        QTest::newRow("comma with suffix") << "-1,25k" << true << -1250.0;
        QTest::newRow("point still") << "2.5" << true << 2.5;
        QTest::newRow("two commas") << "2,5,1" << false << 0.0;
        QTest::newRow("comma and point") << "2,5.1" << false << 0.0;
    }
    void localeDecimalComma()
    {
        QFETCH(QString, text);
        QFETCH(bool, acceptable);
        // A default-constructed QLocale is a copy of the current default, so it must be taken
        // before the switch.
        const QLocale saved;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        EngNumberValidator validator;
        QString input = text;
        int pos = input.size();
        const QValidator::State state = validator.validate(input, pos);
        const double value = EngNumberValidator::toDouble(text);
        // Restored before the checks, since a failing QCOMPARE returns at once and would leave the
        // German locale to the following rows and tests.
        QLocale::setDefault(saved);
        QCOMPARE(state == QValidator::Acceptable, acceptable);
        // QTEST compares with the named column of the current row, so no QFETCH is needed for it.
        QTEST(value, "value");
    }
};

// Supplies main() with the application object that QLineEdit needs. The moc output is included
// below because the Q_OBJECT class lives in this source file.
QTEST_MAIN(TstEngNumberValidator)
#include "tst_engnumbervalidator.moc"
