// SPDX-License-Identifier: GPL-3.0-or-later
// The min/max memory: which readings enter it, when it starts afresh, what it reports.
#include "core/meter/minmax.h"

#include <QTest>

// Lets a list of readings be a column of the test data, which addColumn and QFETCH need. It has to
// stand outside the namespace and before its first use.
Q_DECLARE_METATYPE(QList<Reading>)

namespace {
// Leaves the kind at its default, which the tests rely on to mean a plain number. The display text
// is made from the value, and memory() uses that to check that whole readings are kept.
Reading number(double value, BaseUnit unit = BaseUnit::Volt, const char *mode = "DC")
{
    Reading r;
    r.value = value;
    r.unit = unit;
    r.quantity = units::quantityOf(unit);
    r.mode = QLatin1String(mode);
    r.display = QString::number(value);
    return r;
}

// A reading in a unit text the meter shows but Ohmix does not know: no quantity, no base unit.
Reading shownAs(double value, const char *unitText, const char *mode = "")
{
    // With no base unit and, by default, no mode text, the unit text alone is left to tell two
    // such scales apart.
    Reading r = number(value, BaseUnit::None, mode);
    r.displayUnit = QLatin1String(unitText);
    return r;
}

Reading withFlags(Reading r, Reading::Flags flags)
{
    // Replaces the flags of the copy; it does not add to them.
    r.flags = flags;
    return r;
}

// The value is set even for kinds that are not numbers, so a test can give one that would move the
// minimum or maximum if it were counted.
Reading ofKind(Reading::Kind kind, double value, BaseUnit unit = BaseUnit::Volt, const char *mode = "DC")
{
    Reading r = number(value, unit, mode);
    r.kind = kind;
    return r;
}
} // namespace

// Feeds sequences of readings to a fresh memory and compares its answers and its final state;
// reset() has a test of its own.
class TestMinMax : public QObject
{
    Q_OBJECT
private slots:
    void memory_data();
    void memory();
    void resetForgetsEverything();
};

void TestMinMax::memory_data()
{
    QTest::addColumn<QList<Reading>>("readings");
    // True means that the memory changed, which includes being emptied, not only a new minimum or
    // maximum.
    QTest::addColumn<QList<bool>>("changes"); // update()'s answer for each reading
    QTest::addColumn<bool>("empty");
    // Not looked at when the memory ends up empty; such rows hold 0.0 in both columns.
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    using K = Reading::Kind;
    QTest::newRow("the first number is both")
        << QList<Reading>{number(1.5)} << QList<bool>{true} << false << 1.5 << 1.5;
    QTest::newRow("numbers inside the range change nothing")
        << QList<Reading>{number(1.0), number(3.0), number(2.0)} << QList<bool>{true, true, false} << false << 1.0
        << 3.0;
    QTest::newRow("negative numbers lower the minimum")
        << QList<Reading>{number(1.0), number(-2.0)} << QList<bool>{true, true} << false << -2.0 << 1.0;
    // Counted as a number, the overload's 0.0 would have lowered the minimum from 1.0 to 0.
    QTest::newRow("an overload is no number")
        << QList<Reading>{number(1.0), ofKind(K::Overload, 0.0), number(2.0)} << QList<bool>{true, false, true}
        << false << 1.0 << 2.0;
    QTest::newRow("an overload alone leaves the memory empty")
        << QList<Reading>{ofKind(K::Overload, 0.0)} << QList<bool>{false} << true << 0.0 << 0.0;
    // 0.0 lies below and 9.0 above the 5.0 in memory, so either one would show if it were counted.
    QTest::newRow("logic levels are no numbers")
        << QList<Reading>{number(5.0), ofKind(K::LogicLow, 0.0), ofKind(K::LogicHigh, 9.0)}
        << QList<bool>{true, false, false} << false << 5.0 << 5.0;
    // The mode is "DC" both times, so the unit has to make the difference. A memory that went on
    // would report a maximum of 2.0.
    QTest::newRow("another quantity starts afresh")
        << QList<Reading>{number(2.0), number(0.0123, BaseUnit::Ampere)} << QList<bool>{true, true} << false
        << 0.0123 << 0.0123;
    QTest::newRow("another mode starts afresh")
        << QList<Reading>{number(2.0), number(5.0, BaseUnit::Volt, "AC")} << QList<bool>{true, true} << false << 5.0
        << 5.0;
    QTest::newRow("no mode text: another unit still starts afresh")
        << QList<Reading>{number(2.0, BaseUnit::Volt, ""), number(-0.5, BaseUnit::Ampere, "")}
        << QList<bool>{true, true} << false << -0.5 << -0.5;
    // 21 °C and 69.8 °F are the same temperature, yet nothing is converted: the old value is
    // dropped.
    QTest::newRow("another degree scale starts afresh")
        << QList<Reading>{number(21.0, BaseUnit::DegreeCelsius, "TE"), number(69.8, BaseUnit::DegreeFahrenheit, "TE")}
        << QList<bool>{true, true} << false << 69.8 << 69.8;
    // The overload brings no number but does bring a new scale, so the volts go and the answer is
    // true. On an already empty memory the answer is false, as in the row further up.
    QTest::newRow("an overload of another scale empties the memory")
        << QList<Reading>{number(2.0), ofKind(K::Overload, 0.0, BaseUnit::Ohm, "OH")} << QList<bool>{true, true}
        << true << 0.0 << 0.0;
    QTest::newRow("one unknown unit text keeps its memory")
        << QList<Reading>{shownAs(120.0, "hFE"), shownAs(95.0, "hFE"), shownAs(130.0, "hFE")}
        << QList<bool>{true, true, true} << false << 95.0 << 130.0;
    QTest::newRow("another unknown unit text starts afresh")
        << QList<Reading>{shownAs(120.0, "hFE"), shownAs(-3.0, "dB")} << QList<bool>{true, true} << false << -3.0
        << -3.0;
    // 5.0 lies between 2.0 and 7.0, so a memory that went on would answer false for it. The next
    // row does the same in the other direction.
    QTest::newRow("from volts to an unknown unit text starts afresh")
        << QList<Reading>{number(2.0), number(7.0), shownAs(5.0, "dB", "DC")} << QList<bool>{true, true, true}
        << false << 5.0 << 5.0;
    QTest::newRow("from an unknown unit text to volts starts afresh")
        << QList<Reading>{shownAs(1.0, "dB", "DC"), shownAs(9.0, "dB", "DC"), number(5.0)}
        << QList<bool>{true, true, true} << false << 5.0 << 5.0;
    QTest::newRow("a unit text and a plain number without one are two scales")
        << QList<Reading>{shownAs(120.0, "hFE"), shownAs(0.5, "")} << QList<bool>{true, true} << false << 0.5 << 0.5;
    // Unit and mode text are equal; only the flag separates the two scales.
    QTest::newRow("AC+DC is not AC")
        << QList<Reading>{number(2.0, BaseUnit::Volt, "AC"), withFlags(number(3.0, BaseUnit::Volt, "AC"), Reading::AcPlusDc)}
        << QList<bool>{true, true} << false << 3.0 << 3.0;
    QTest::newRow("annunciators other than AC+DC keep the scale")
        << QList<Reading>{number(2.0), withFlags(number(3.0), Reading::AutoRange | Reading::LowBattery)}
        << QList<bool>{true, true} << false << 2.0 << 3.0;
    QTest::newRow("the overload's scale holds for the next number")
        << QList<Reading>{number(2.0), ofKind(K::Overload, 0.0, BaseUnit::Ohm, "OH"), number(470.0, BaseUnit::Ohm, "OH")}
        << QList<bool>{true, true, true} << false << 470.0 << 470.0;
}

void TestMinMax::memory()
{
    QFETCH(QList<Reading>, readings);
    QFETCH(QList<bool>, changes);
    QFETCH(bool, empty);
    // One memory takes all readings of the row in order, since each answer depends on those before
    // it.
    MinMax m;
    QList<bool> answers;
    for (const Reading &r : readings)
        answers << m.update(r);
    QCOMPARE(answers, changes);
    QTEST(m.isEmpty(), "empty");
    // An empty memory has no readings to compare, so the test ends here.
    if (empty)
        return;
    QTEST(m.minimum().value, "minimum");
    QTEST(m.maximum().value, "maximum");
    // The readings themselves are kept, with the texts the display shows.
    QCOMPARE(m.minimum().display, QString::number(m.minimum().value));
    QCOMPARE(m.maximum().display, QString::number(m.maximum().value));
}

void TestMinMax::resetForgetsEverything()
{
    MinMax m;
    m.update(number(1.0));
    m.update(number(3.0));
    m.reset();
    // Has to come before the next update: a reading in amperes after volts would start the memory
    // afresh even without reset().
    QVERIFY(m.isEmpty());
    // After a reset no scale is remembered: a reading of any scale simply starts it.
    QVERIFY(m.update(number(0.2, BaseUnit::Ampere)));
    QCOMPARE(m.minimum().value, 0.2);
    QCOMPARE(m.maximum().value, 0.2);
    QCOMPARE(m.minimum().unit, BaseUnit::Ampere);
}

QTEST_APPLESS_MAIN(TestMinMax)
#include "tst_minmax.moc"
