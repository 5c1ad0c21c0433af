// The recorder's data side: sampling tick, start modes, triggers, integral, range, status.
#include "recorder/dmmgraph.h"

#include <QSignalSpy>
#include <QtTest>

using ohmix::isGap;

namespace {

// In a list of ticks: a tick without a value; in a list of samples: a gap.
const double none = ohmix::kGap;

// Samples as text, so that lists holding gaps compare (and print) as they read.
QStringList shown(const QVector<double> &values)
{
    // Each number is written with 15 significant digits, so two doubles that differ only in
    // rounding noise beyond that read alike. {1, none, 6} becomes "1", "gap", "6".
    QStringList out;
    for (double v : values)
        out << (isGap(v) ? QStringLiteral("gap") : QString::number(v, 'g', 15));
    return out;
}

} // namespace

// Qt Test runs the private slots as tests and pairs a slot with the one of the same name ending in
// _data, which supplies its rows. The helpers sit in the plain private section so that they are
// not run as tests. Ticks are fed by direct calls instead of a timer, so a recording of hours
// takes no waiting, and each test builds its own DMMGraph so that no state passes between rows.
class TestDmmGraphData : public QObject
{
    Q_OBJECT

private:
    // One sampling tick per entry; `none` is a tick without a value.
    static void tick(DMMGraph &g, double v)
    {
        // A gap has to arrive through addNoValue(). It still counts as a tick of the period and of
        // the sampling time, but it adds nothing to the mean.
        if (isGap(v))
            g.addNoValue();
        else
            g.addValue(v);
    }
    static void feed(DMMGraph &g, const QVector<double> &ticks)
    {
        for (double v : ticks)
            tick(g, v);
    }
    static QVector<double> samples(const DMMGraph &g)
    {
        QVector<double> out;
        // The index runs from the oldest stored sample to the newest, so a list taken after the
        // store has slid begins with the oldest sample still held.
        for (int i = 0; i < g.sampleCount(); ++i)
            out.append(g.sampleValue(i));
        return out;
    }
    static QVector<double> integrals(const DMMGraph &g)
    {
        QVector<double> out;
        for (int i = 0; i < g.sampleCount(); ++i)
            out.append(g.sampleIntegral(i));
        return out;
    }

    // Both directions of the external-command threshold at 1.0.
    static void externalEdges()
    {
        // "low" is the side the value starts on, not the smaller number: in the falling row it is
        // 2.0 and "high" is 0.0. Feeding low then high is therefore a crossing in either row, and
        // tests sharing this table need no branch on the direction.
        QTest::addColumn<bool>("falling");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::newRow("raising edge") << false << 0.0 << 2.0;
        QTest::newRow("falling edge") << true << 2.0 << 0.0;
    }

private slots:
    void averagesOverThePeriodWithARawFirstSample()
    {
        DMMGraph g;
        g.setSampleRate(10);
        g.startSLOT();
        // Samples are stored on ticks 1, 11 and 21. The first is the raw 1, the second the mean of
        // 2 to 11, which is 6.5, and the third the mean of 12 to 21, which is 16.5. A period thus
        // includes the tick that closes it.
        for (int t = 1; t <= 21; ++t)
            g.addValue(t);
        QCOMPARE(samples(g), (QVector<double>{1, 6.5, 16.5}));
        QVERIFY(g.unsavedData());
    }

    void averagesOnlyTheTicksWithAValue_data()
    {
        // The divisor is the number of readings, not the period length. In the first row the
        // period holds 2 and 8 among four ticks, giving 10 / 2 = 5; dividing by four would give
        // 2.5.
        QTest::addColumn<int>("rate");
        QTest::addColumn<QVector<double>>("ticks");
        QTest::addColumn<QVector<double>>("stored");
        // The first tick stores its raw value; every later sample closes a period of `rate` ticks.
        QTest::newRow("mean over the two values of four ticks")
            << 4 << QVector<double>{1, 2, none, none, 8} << QVector<double>{1, 5};
        // Ticks 2 to 4 bring no reading and store a gap. Ticks 5 to 7 store (5 + 7) / 2 = 6,
        // although the closing tick itself has no value.
        QTest::newRow("a period without a value is a gap")
            << 3 << QVector<double>{1, none, none, none, 5, 7, none} << QVector<double>{1, none, 6};
        QTest::newRow("a start tick without a value is a gap, then periods average")
            << 2 << QVector<double>{none, 3, 5} << QVector<double>{none, 4};
        QTest::newRow("period of one tick: each tick is its sample")
            << 1 << QVector<double>{1, none, 3} << QVector<double>{1, none, 3};
        // Samples fall on ticks 1, 3 and 5, so five empty ticks at a period of two leave three
        // gaps. The recording keeps its pace without any reading.
        QTest::newRow("no meter at all") << 2 << QVector<double>{none, none, none, none, none}
                                         << QVector<double>{none, none, none};
        QTest::newRow("only values: as before") << 2 << QVector<double>{1, 2, 4} << QVector<double>{1, 3};
    }
    void averagesOnlyTheTicksWithAValue()
    {
        QFETCH(int, rate);
        QFETCH(QVector<double>, ticks);
        QFETCH(QVector<double>, stored);
        DMMGraph g;
        g.setSampleRate(rate);
        g.startSLOT();
        // Read before any tick, so the comparison at the end would notice a time base that moved
        // because of a gap.
        const QDateTime start = g.sampleStartDateTime();
        feed(g, ticks);
        // The lists are compared as text because the expected values may hold gaps.
        QCOMPARE(shown(samples(g)), shown(stored));
        QVERIFY(g.unsavedData());
        QCOMPARE(g.sampleStartDateTime(), start); // a gap keeps its slot: the times stay
    }

    void fullStoreSlidesAndMovesTheTimeBase()
    {
        DMMGraph g;
        g.setSampleRate(10);     // one sample a second
        g.setGraphSize(2, 2);    // capacity 2 * 10 / 10 + 1 = 3
        QCOMPARE(g.sampleCapacity(), 3);
        QSignalSpy info(&g, &DMMGraph::info);
        g.startSLOT();
        // The time base has to be read before the ticks, because it moves on with each sample the
        // full store drops.
        const QDateTime start = g.sampleStartDateTime();
        // Sample j is stored on tick (j - 1) * 10 + 1 and averages the ten ticks before it.
        for (int t = 1; t <= 41; ++t)
            g.addValue(t == 1 ? 1 : 1 + (t + 8) / 10);
        // The integer division gives every tick of a period the same value: ticks 2 to 11 all feed
        // 2, ticks 12 to 21 all feed 3. The means are therefore whole numbers, and the recording
        // yields 1, 2, 3, 4, 5. With room for three, 1 and 2 are dropped.
        QCOMPARE(samples(g), (QVector<double>{3, 4, 5}));
        QVERIFY(info.last().at(0).toString().startsWith(QLatin1String("3/3 - ")));
        // Two samples were discarded: sample 0 is now two periods after the start.
        QCOMPARE(start.msecsTo(g.sampleStartDateTime()), 2000);
    }

    void startsOnAThresholdCrossing_data()
    {
        // Mode 2 starts on a raising value, mode 3 on a falling one, and mode 0 only by hand. A
        // crossing needs the previous reading strictly on the other side of the threshold and the
        // current one on it or beyond.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QVector<double>>("ticks");
        QTest::addColumn<int>("startTick"); // -1: never starts
        QTest::newRow("raising: 0.5 then 1.0 starts on 1.0") << 2 << QVector<double>{0.5, 1.0, 1.2} << 1;
        QTest::newRow("raising: 1.0 then 1.5 never was below") << 2 << QVector<double>{1.0, 1.5, 2.0} << -1;
        QTest::newRow("raising: falling values do not start") << 2 << QVector<double>{1.5, 0.5, 0.2} << -1;
        QTest::newRow("falling: 1.5 then 1.0 starts on 1.0") << 3 << QVector<double>{1.5, 1.0, 0.8} << 1;
        QTest::newRow("falling: 1.0 then 0.5 never was above") << 3 << QVector<double>{1.0, 0.5, 0.2} << -1;
        QTest::newRow("falling: raising values do not start") << 3 << QVector<double>{0.5, 1.5, 2.0} << -1;
        QTest::newRow("manual mode never starts by itself") << 0 << QVector<double>{0.5, 1.5, 0.5} << -1;
        QTest::newRow("raising: no crossing across a tick without value")
            << 2 << QVector<double>{0.5, none, 1.0, 1.2} << -1;
        QTest::newRow("falling: no crossing across a tick without value")
            << 3 << QVector<double>{1.5, none, 1.0, 0.8} << -1;
        // The gap clears the earlier 0.5 as a previous reading. The second 0.5, at index 2, takes
        // its place, and 1.0 at index 3 completes the crossing.
        QTest::newRow("raising: two readings in a row after the gap start")
            << 2 << QVector<double>{0.5, none, 0.5, 1.0} << 3;
    }
    void startsOnAThresholdCrossing()
    {
        QFETCH(int, mode);
        QFETCH(QVector<double>, ticks);
        QFETCH(int, startTick);
        DMMGraph g;
        g.setStartMode(mode);
        // Both thresholds are 1.0, so the same test body serves the raising and the falling rows.
        g.setThresholds(1.0, 1.0);
        QSignalSpy running(&g, &DMMGraph::running);
        for (int t = 0; t < ticks.size(); ++t) {
            tick(g, ticks[t]);
            // Checked after every tick, so a start that comes too early or too late fails as well.
            // It also proves that the recording, once started, keeps running; with a startTick of
            // -1 the expectation stays false throughout.
            QCOMPARE(g.isRunning(), startTick >= 0 && t >= startTick);
        }
        if (startTick >= 0) {
            QCOMPARE(running.count(), 1);
            QCOMPARE(g.sampleValue(0), ticks[startTick]); // the triggering value is the first sample
        } else {
            QCOMPARE(running.count(), 0);
            QCOMPARE(g.sampleCount(), 0);
        }
    }

    void startsAtTheTimeOfDay()
    {
        const QTime now = QTime::currentTime();
        if (now > QTime(23, 59, 50))
            QSKIP("too close to midnight for a time-of-day start");
        DMMGraph g;
        g.setStartMode(1);
        g.setStartTime(now.addSecs(60));
        g.addValue(1);
        QVERIFY(!g.isRunning());
        // The start time is now reached, so only the missing reading holds the start back on the
        // next tick. The reading after it starts the recording and becomes sample 0, which is why
        // 2 is expected and not the 1 fed earlier.
        g.setStartTime(now);
        g.addNoValue(); // no reading: nothing is evaluated on it
        QVERIFY(!g.isRunning());
        g.addValue(2);
        QVERIFY(g.isRunning());
        QCOMPARE(g.sampleValue(0), 2.0);
    }

    void externalTriggerFiresOncePerRecording_data() { externalEdges(); }
    void externalTriggerFiresOncePerRecording()
    {
        QFETCH(bool, falling);
        QFETCH(double, low);   // the side the value starts on
        QFETCH(double, high);  // the side beyond the threshold
        DMMGraph g;
        g.setExternal(true, falling, 1.0);
        QSignalSpy fired(&g, &DMMGraph::externalTriggered);
        feed(g, {low, high, low, high}); // stopped: never fires
        QCOMPARE(fired.count(), 0);
        // Starting arms the trigger. A second startSLOT() without a stop in between arms it again,
        // which the count of 2 further down relies on.
        g.startSLOT();
        // The list holds three crossings from low to high, yet the count rises by one, because the
        // first of them disarms the trigger.
        feed(g, {low, high, low, high, low, high}); // fires on the first crossing only
        QCOMPARE(fired.count(), 1);
        g.startSLOT(); // re-armed
        feed(g, {low, high, low, high});
        QCOMPARE(fired.count(), 2);
        g.stopSLOT();
        feed(g, {low, high});
        QCOMPARE(fired.count(), 2);
        // With the trigger switched off, a new start followed by a real crossing must leave the
        // count at 2.
        g.setExternal(false, falling, 1.0);
        g.startSLOT();
        feed(g, {low, high});
        QCOMPARE(fired.count(), 2);
    }

    void externalTriggerNeedsTwoReadingsInARow_data() { externalEdges(); }
    void externalTriggerNeedsTwoReadingsInARow()
    {
        QFETCH(bool, falling);
        QFETCH(double, low);
        QFETCH(double, high);
        DMMGraph g;
        g.setExternal(true, falling, 1.0);
        QSignalSpy fired(&g, &DMMGraph::externalTriggered);
        g.startSLOT();
        // A tick without a value separates every pair of readings here, so no reading has a direct
        // predecessor to compare with. Three changes of side pass without a signal, and they must
        // not use up the trigger either.
        feed(g, {low, none, high, none, none, low, none, high});
        QCOMPARE(fired.count(), 0);
        feed(g, {low, high}); // still armed
        QCOMPARE(fired.count(), 1);
    }

    void externalTriggerHitsTheThresholdExactly()
    {
        DMMGraph g;
        g.setExternal(true, false, 1.0);
        QSignalSpy fired(&g, &DMMGraph::externalTriggered);
        g.startSLOT();
        feed(g, {1.0, 1.5}); // previous is not below the threshold
        QCOMPARE(fired.count(), 0);
        // The step from 1.5 to 0.5 between the two lists runs in the falling direction and does
        // not count for a raising trigger. Only the step from 0.5 to 1.0 does.
        feed(g, {0.5, 1.0}); // 1.0 >= 1.0 after 0.5 < 1.0
        QCOMPARE(fired.count(), 1);
    }

    void stopsAfterTheSamplingTime_data()
    {
        // The duration is counted in ticks of a tenth of a second, not in samples. 5000 is 8 * 600
        // + 200, so the recording has to stop in the middle of a period rather than wait for the
        // next sample.
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("duration");
        QTest::addColumn<int>("stopTick"); // 0: never within 20000 ticks
        QTest::addColumn<bool>("withValues");
        QTest::newRow("5000 ticks at period 600 stop after 500 s") << 600 << 5000 << 5000 << true;
        QTest::newRow("sampling time 0 never stops") << 600 << 0 << 0 << true;
        QTest::newRow("short time at period 1") << 1 << 7 << 7 << true;
        QTest::newRow("ticks without a value count as well") << 600 << 5000 << 5000 << false;
    }
    void stopsAfterTheSamplingTime()
    {
        QFETCH(int, rate);
        QFETCH(int, duration);
        QFETCH(int, stopTick);
        QFETCH(bool, withValues);
        DMMGraph g;
        g.setSampleRate(rate);
        g.setSampleDuration(duration);
        g.startSLOT();
        // Created after the start, so that it counts only the signal for the stop.
        QSignalSpy running(&g, &DMMGraph::running);
        int stoppedAt = 0;
        // The loop ends at the first tick that finds the recording stopped. If that never happens,
        // the limit of 20000 ends it and stoppedAt stays 0, the value the unlimited row expects.
        for (int t = 1; t <= 20000 && stoppedAt == 0; ++t) {
            tick(g, withValues ? 1.0 : none);
            if (!g.isRunning())
                stoppedAt = t;
        }
        QCOMPARE(stoppedAt, stopTick);
        QCOMPARE(running.count(), stopTick ? 1 : 0);
    }

    void setUnitRemovesThePrefix_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("stored");
        // Only a leading prefix letter is removed and the rest is kept as it is, so "kOhm" gives
        // "Ohm". H is not a prefix, so "Hz" must not be shortened to "z".
        QTest::newRow("mV") << "mV" << "V";
        QTest::newRow("kOhm") << "kOhm" << "Ohm";
        QTest::newRow("MOhm") << "MOhm" << "Ohm";
        QTest::newRow("uA") << "uA" << "A";
        QTest::newRow("nF") << "nF" << "F";
        QTest::newRow("Hz keeps its H") << "Hz" << "Hz";
        QTest::newRow("empty") << "" << "";
    }
    void setUnitRemovesThePrefix()
    {
        QFETCH(QString, given);
        QFETCH(QString, stored);
        DMMGraph g;
        g.startSLOT();
        g.addValue(1.0);
        g.setUnit(given);
        QCOMPARE(g.sampleUnit(), stored);
        QCOMPARE(g.sampleCount(), 1); // samples are kept as they are
    }

    void automaticRangeGrows()
    {
        DMMGraph g;
        g.setScale(true, false, 0, 0);
        g.startSLOT();
        // The margin moves each bound away from the value by a factor of 1.2. A positive minimum
        // is divided, 2.0 / 1.2, while the maximum is multiplied, 2.0 * 1.2 = 2.4.
        g.addValue(2.0);
        QCOMPARE(g.rangeMinimum(), 2.0 / 1.2);
        QCOMPARE(g.rangeMaximum(), 2.4);
        // A negative minimum is multiplied instead, -1.0 * 1.2 = -1.2, since dividing it would
        // move the bound towards zero and leave the value outside. The maximum stays at 2.4.
        g.addValue(-1.0);
        QCOMPARE(g.rangeMinimum(), -1.2);
        QCOMPARE(g.rangeMaximum(), 2.4);
        g.addValue(1.0); // inside: the range only grows
        QCOMPARE(g.rangeMinimum(), -1.2);
        QCOMPARE(g.rangeMaximum(), 2.4);
    }

    void automaticRangeIncludesZero()
    {
        DMMGraph g;
        // With include-zero on, positive values leave the minimum at exactly 0, without a margin.
        // The maximum follows the largest value, 3.0 * 1.2 = 3.6.
        g.setScale(true, true, 0, 0);
        g.startSLOT();
        feed(g, {2.0, 3.0, 2.5});
        QCOMPARE(g.rangeMinimum(), 0.0);
        QCOMPARE(g.rangeMaximum(), 3.6);
        // Switching include-zero off refits the stored values.
        g.setScale(true, false, 0, 0);
        QCOMPARE(g.rangeMinimum(), 2.0 / 1.2);
        QCOMPARE(g.rangeMaximum(), 3.6);
    }

    void automaticRangeIgnoresGaps()
    {
        DMMGraph g;
        g.setScale(true, false, 0, 0);
        g.startSLOT();
        // The leading gaps must not seed the range; it begins with 2.0 and grows with 3.0, as if
        // the other ticks had not happened.
        feed(g, {none, none, 2.0, none, 3.0, none});
        QCOMPARE(g.rangeMinimum(), 2.0 / 1.2);
        QCOMPARE(g.rangeMaximum(), 3.6);
        QCOMPARE(g.labelPrefix(), QString());
        // Refitting the stored samples passes over the gaps as well.
        g.setScale(true, true, 0, 0);
        // Switching include-zero on and off again makes the range be worked out from the stored
        // samples, gaps included, instead of growing tick by tick.
        g.setScale(true, false, 0, 0);
        QCOMPARE(g.rangeMinimum(), 2.0 / 1.2);
        QCOMPARE(g.rangeMaximum(), 3.6);
    }

    void manualRangeIsTakenAsGiven()
    {
        DMMGraph g;
        g.startSLOT();
        g.addValue(50.0);
        // Neither the stored 50 nor the following 100 fits into -5 to 5, so the range would change
        // if samples still had a say in it.
        g.setScale(false, false, -5, 5);
        g.addValue(100.0);
        QCOMPARE(g.rangeMinimum(), -5.0);
        QCOMPARE(g.rangeMaximum(), 5.0);
    }

    void choosesTheLabelPrefix_data()
    {
        // The prefix follows the end of the range with the larger magnitude, so -2e-5 to 0 gives
        // micro although its maximum is 0. The factor turns a value into the number on the label:
        // 22000 * 1e-3 = 22 with "k". Beyond the last prefix the numbers just grow or shrink: 5e13
        // Hz reads 50000 with "G".
        QTest::addColumn<QString>("unit");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<double>("factor");
        QTest::newRow("0.001 .. 0.002 V is mV") << "V" << 0.001 << 0.002 << "m" << 1000.0;
        QTest::newRow("1 .. 10 V has none") << "V" << 1.0 << 10.0 << "" << 1.0;
        QTest::newRow("% never gets one") << "%" << 0.001 << 0.002 << "" << 1.0;
        QTest::newRow("C never gets one") << "C" << 2000.0 << 5000.0 << "" << 1.0;
        QTest::newRow("kilo") << "Ohm" << 0.0 << 22000.0 << "k" << 1e-3;
        QTest::newRow("mega") << "Ohm" << 0.0 << 4.7e6 << "M" << 1e-6;
        QTest::newRow("giga is the largest") << "Hz" << 0.0 << 5e13 << "G" << 1e-9;
        QTest::newRow("micro") << "A" << -2e-5 << 0.0 << "\u00b5" << 1e6;
        QTest::newRow("pico is the smallest") << "F" << 0.0 << 1e-16 << "p" << 1e12;
    }
    void choosesTheLabelPrefix()
    {
        QFETCH(QString, unit);
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(QString, prefix);
        QFETCH(double, factor);
        DMMGraph g;
        g.setUnit(unit);
        // A manual range and a unit are enough to choose the prefix; no sample has to be stored.
        g.setScale(false, false, minimum, maximum);
        QCOMPARE(g.labelPrefix(), prefix);
        QCOMPARE(g.labelPrefixFactor(), factor);
    }

    void clearDuringARecordingGoesOnWithARawValue()
    {
        DMMGraph g;
        g.setSampleRate(2);
        g.startSLOT();
        feed(g, {1, 2, 4}); // samples 1, then (2 + 4) / 2
        QCOMPARE(samples(g), (QVector<double>{1, 3}));
        // Clearing empties the store but does not restart the period. The last sample fell on tick
        // 3, so 10 arrives on tick 4 and 20 closes the period on tick 5. As the store is empty, 20
        // is stored raw, not the mean 15.
        g.clearSLOT();
        QVERIFY(g.isRunning());
        QVERIFY(!g.unsavedData());
        feed(g, {10, 20}); // tick 10 only adds to the period, tick 20 stores the raw value
        QCOMPARE(samples(g), (QVector<double>{20}));
        QVERIFY(g.unsavedData());
    }

    void integralResetsAtTheThreshold()
    {
        DMMGraph g;
        g.setIntegration(true, 1.0, 0.0, 0.0);
        g.startSLOT();
        // Step by step: 1 starts the integral, 1 + 2 = 3, then -1 is not above the threshold 0 and
        // resets it to 0, and 0 + 3 = 3.
        feed(g, {1, 2, -1, 3});
        QCOMPARE(integrals(g), (QVector<double>{1, 3, 0, 3}));
    }

    void integralStartsAtTheThresholdWhenAbove()
    {
        DMMGraph g;
        g.setIntegration(true, 1.0, 5.0, 0.0);
        g.startSLOT();
        // The first value 1 is below the threshold, so the integral starts at 5. Then 5 + 7 = 12,
        // the 4 resets it to 0, and 0 + 6 = 6. The reset goes to 0, not back to the threshold.
        feed(g, {1, 7, 4, 6});
        // First entry: the larger of value and threshold; later a raw value <= 5 resets it.
        QCOMPARE(integrals(g), (QVector<double>{5, 12, 0, 6}));
    }

    void integralCarriesOverGaps_data()
    {
        // A gap repeats the integral reached so far. In the first row 1, gap, 2 gives 1, 1, 3, and
        // after the reset by -1 the next gap repeats 0. Before the first value there is nothing to
        // repeat, so leading gaps stay gaps in the integral too.
        QTest::addColumn<int>("rate");
        QTest::addColumn<double>("threshold");
        QTest::addColumn<QVector<double>>("ticks");
        QTest::addColumn<QVector<double>>("integral");
        QTest::newRow("unchanged over each gap, reset still on values")
            << 1 << 0.0 << QVector<double>{1, none, 2, none, -1, none, 3} << QVector<double>{1, 1, 3, 3, 0, 0, 3};
        QTest::newRow("leading gaps: the first value starts it at the threshold or above")
            << 1 << 5.0 << QVector<double>{none, none, 7, 4, none} << QVector<double>{none, none, 7, 0, 0};
        // The period holds 6 and -1, whose mean 2.5 is above the threshold. The reset looks at the
        // last raw reading, -1, and so gives 0. Testing the mean would miss it.
        QTest::newRow("resets on the period's last reading, also when the closing tick has none")
            << 3 << 0.0 << QVector<double>{1, 6, -1, none} << QVector<double>{1, 0};
    }
    void integralCarriesOverGaps()
    {
        QFETCH(int, rate);
        QFETCH(double, threshold);
        QFETCH(QVector<double>, ticks);
        QFETCH(QVector<double>, integral);
        DMMGraph g;
        g.setSampleRate(rate);
        g.setIntegration(true, 1.0, threshold, 0.0);
        g.startSLOT();
        feed(g, ticks);
        QCOMPARE(shown(integrals(g)), shown(integral));
    }

    void statusTexts_data()
    {
        // Ten ticks make a second, so 50 reads as 0:5. The fields are not padded with zeros.
        // Hours, days and weeks appear only once they are reached, but any day or week brings the
        // hours along, as in "3days 0:0:0". An unlimited recording shows 0:0.
        QTest::addColumn<int>("remainingTicks");
        QTest::addColumn<QString>("text");
        QTest::newRow("minutes and seconds") << 50 << "0/3600 - 0:5 - Sampling";
        QTest::newRow("hours") << (3600 + 120 + 3) * 10 << "0/3600 - 1:2:3 - Sampling";
        QTest::newRow("one day") << (86400 + 7200 + 60 + 1) * 10 << "0/3600 - 1day 2:1:1 - Sampling";
        QTest::newRow("days") << (3 * 86400) * 10 << "0/3600 - 3days 0:0:0 - Sampling";
        QTest::newRow("one week one day") << (604800 + 86400 + 5) * 10 << "0/3600 - 1week 1day 0:0:5 - Sampling";
        QTest::newRow("weeks and days") << (2 * 604800 + 2 * 86400) * 10 << "0/3600 - 2weeks 2days 0:0:0 - Sampling";
        QTest::newRow("unlimited") << 0 << "0/3600 - 0:0 - Sampling";
    }
    void statusTexts()
    {
        QFETCH(int, remainingTicks);
        QFETCH(QString, text);
        DMMGraph g;
        g.setSampleDuration(remainingTicks);
        // The spy has to exist before the start, because the text under test is the one sent by
        // startSLOT() itself, with no sample stored yet.
        QSignalSpy info(&g, &DMMGraph::info);
        g.startSLOT();
        QCOMPARE(info.last().at(0).toString(), text);
        g.stopSLOT();
        QVERIFY(info.last().at(0).toString().endsWith(QLatin1String(" - Stopped")));
    }

    void statusDuringARecording()
    {
        DMMGraph g;
        g.setSampleDuration(62);
        g.startSLOT();
        // Set up after the start, so that its message is not counted and one message for each of
        // the twelve samples remains.
        QSignalSpy info(&g, &DMMGraph::info);
        for (int t = 0; t < 12; ++t)
            g.addValue(1.0);
        QCOMPARE(info.count(), 12); // once per period
        // After 12 of 62 ticks, 50 are left, which is 5 seconds.
        QCOMPARE(info.last().at(0).toString(), QStringLiteral("12/3600 - 0:5 - Sampling"));
    }

    void graphSizeFollowsThePeriod()
    {
        DMMGraph g;
        g.setSampleRate(600);
        // Both sizes are given in seconds. The window is 3600 * 10 / 600 = 60 samples. The store
        // takes 86400 * 10 / 600 = 1440 and one more, because the raw first sample comes before
        // the first full period.
        g.setGraphSize(3600, 86400); // an hour wide, a day long, one sample a minute
        QCOMPARE(g.windowSamples(), 60);
        QCOMPARE(g.sampleCapacity(), 1441);
    }

    void shrinkingKeepsTheNewestSamplesAndRoomForOne()
    {
        DMMGraph g;
        g.setSampleRate(10);
        g.startSLOT();
        for (int t = 1; t <= 51; ++t)
            g.addValue(t == 1 ? 1 : 1 + (t + 8) / 10); // samples 1 .. 6
        QCOMPARE(g.sampleCount(), 6);
        // Taken while all six samples are held, before the smaller store drops the oldest ones and
        // moves the time base.
        const QDateTime start = g.sampleStartDateTime();
        // The capacity is 3 * 10 / 10 + 1 = 4, yet only three samples are kept. The free place
        // lets the next sample be stored without sliding at once.
        g.setGraphSize(2, 3); // capacity 4
        QCOMPARE(g.sampleCapacity(), 4);
        QCOMPARE(samples(g), (QVector<double>{4, 5, 6}));
        // Sample 0 is now the fourth one recorded: three periods of a second later.
        QCOMPARE(g.sampleStartDateTime(), start.addSecs(3));
    }

    void periodZeroIsOneTick()
    {
        DMMGraph g;
        g.setSampleRate(0);
        // A period of 0 is taken as 1, so the width is 60 * 10 / 1 = 600 samples.
        g.setGraphSize(60, 60); // no division by zero: 600 samples wide, 601 long
        QCOMPARE(g.windowSamples(), 600);
        QCOMPARE(g.sampleCapacity(), 601);
        QCOMPARE(g.sampleRateTicks(), 1);
        g.startSLOT();
        feed(g, {1, 2, 3});
        QCOMPARE(samples(g), (QVector<double>{1, 2, 3}));
    }

    void storeIsBounded_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("capacity");
        QTest::addColumn<bool>("warned");
        // The capacity asked for is length * 10 / rate + 1. A length of 999999 gives 9999991,
        // which is granted, while 1000000 would need 10000001 and gets the maximum instead.
        // INT_MAX * 10 does not fit into 32 bits, so those rows also show that the product must
        // not wrap round to a small or negative size.
        QTest::newRow("a day at 1/10 s fits") << 1 << 86400 << 864001 << false;
        QTest::newRow("exactly the bound") << 1 << 999999 << 9999991 << false;
        QTest::newRow("one past the bound") << 1 << 1000000 << DMMGraph::kMaxCapacity << true;
        QTest::newRow("68 years at 1/10 s") << 1 << INT_MAX << DMMGraph::kMaxCapacity << true;
        QTest::newRow("68 years at one a minute") << 600 << INT_MAX << DMMGraph::kMaxCapacity << true;
    }
    void storeIsBounded()
    {
        QFETCH(int, rate);
        QFETCH(int, length);
        QFETCH(int, capacity);
        QFETCH(bool, warned);
        DMMGraph g;
        g.setSampleRate(rate);
        // The spies are attached before setGraphSize(), which reports the bound itself, once and
        // not again with later samples.
        QSignalSpy error(&g, &DMMGraph::error);
        QSignalSpy info(&g, &DMMGraph::info);
        g.setGraphSize(600, length);
        QCOMPARE(g.sampleCapacity(), capacity);
        QCOMPARE(error.count(), warned ? 1 : 0);
        if (warned)
            QVERIFY(error.at(0).at(0).toString().contains(QString::number(DMMGraph::kMaxCapacity)));
        // The status is sent on a change of size even when nothing is being recorded, and it names
        // the capacity granted rather than the one asked for.
        QVERIFY(info.last().at(0).toString().startsWith(QStringLiteral("0/%1 ").arg(capacity)));
        // Recording goes on as usual in the bounded store.
        g.startSLOT();
        feed(g, {1, 2});
        // At a period of 1 both ticks store a sample. At 600 only the raw first one is stored, as
        // the second tick falls inside an open period.
        QCOMPARE(g.sampleCount(), rate == 1 ? 2 : 1);
    }

    void connectChoosesNothingElse()
    {
        DMMGraph g;
        QSignalSpy connect(&g, &DMMGraph::connectDMM);
        // The connection state is taken in without being echoed through connectDMM(), and being
        // connected does not start a recording.
        g.connectSLOT(true);
        QCOMPARE(connect.count(), 0);
        QVERIFY(!g.isRunning());
    }

    void replaceSamplesTakesWhatFits()
    {
        DMMGraph g;
        g.setSampleRate(10);
        g.setGraphSize(2, 2); // capacity 3
        g.startSLOT();
        g.addValue(9);
        // The 9 recorded before is discarded. Of the four new values the first three are kept and
        // the 7 is left out, unlike a running recording, where a full store drops its oldest
        // samples. The integrals are all 0 afterwards.
        g.replaceSamples({4, 5, 6, 7});
        g.markSaved();
        QCOMPARE(samples(g), (QVector<double>{4, 5, 6}));
        QCOMPARE(integrals(g), (QVector<double>{0, 0, 0}));
        QVERIFY(!g.unsavedData());
    }
};

// Supplies main() and runs the class. The .moc file has to be included below it because a class
// with Q_OBJECT defined in a .cpp file gets its meta-object code from there.
QTEST_MAIN(TestDmmGraphData)
#include "tst_dmmgraph_data.moc"
