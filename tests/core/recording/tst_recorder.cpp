// SPDX-License-Identifier: GPL-3.0-or-later
// The widget-free recorder: sampling tick, start modes, triggers, integral, range, status,
// timing changes that keep or discard samples, automatic saves, imports and the action rule.
#include "core/recording/datafile.h"
#include "core/recording/recorder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <QSignalSpy>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

using ohmix::isGap;
using ohmix::Recorder;

namespace {

// In a list of ticks: a tick without a value; in a list of samples: a gap.
const double none = ohmix::kGap;
// In a list of ticks: a tick whose reading the meter holds (HOLD).
const double held = std::numeric_limits<double>::infinity();

// Samples as text, so that lists holding gaps compare (and print) as they read.
QStringList shown(const QVector<double> &values)
{
    // QString::number() with 15 significant digits hides differences in the last bits of a double,
    // so a computed mean reads the same as the literal written in a data row.
    QStringList out;
    for (double v : values)
        out << (isGap(v) ? QStringLiteral("gap") : QString::number(v, 'g', 15));
    return out;
}

} // namespace

// Each test builds its own Recorder and feeds it ticks by hand, so no real time has to pass: ten
// ticks count as one second however fast the loop runs. Qt Test runs the private slots as tests
// and uses a slot named x_data to supply the rows for x. The helpers sit under plain private and
// are therefore not run.
class TestRecorder : public QObject
{
    Q_OBJECT

private:
    // The user's period (ticks) or window and length (seconds), taken at once.
    static void setPeriod(Recorder &g, int ticks)
    {
        // Starting from timing() keeps the window and the length, so only the period changes. The
        // true makes the recorder adopt the timing now, even where samples are lost by it; false
        // would leave a change that discards samples to the next start.
        Recorder::Timing t = g.timing();
        t.periodTicks = ticks;
        g.setTiming(t, true);
    }
    static void setSize(Recorder &g, int size, int length)
    {
        // Changes the window and length but keeps the period, so a test that needs a certain
        // capacity calls setPeriod() first. The capacity then follows as length * 10 / period + 1,
        // cut at Recorder::kMaxCapacity.
        Recorder::Timing t = g.timing();
        t.windowSeconds = size;
        t.lengthSeconds = length;
        g.setTiming(t, true);
    }
    // One sampling tick per entry; `none` is a tick without a value, `held` one the meter holds.
    static void tick(Recorder &g, double v)
    {
        // The two markers must be sorted out before addValue(): held is an infinity, which
        // compares equal to itself, so == is enough, while a tick without a value is recognised by
        // isGap(). Neither marker reaches the recorder as a number.
        if (isGap(v))
            g.addNoValue();
        else if (v == held)
            g.addHeldValue();
        else
            g.addValue(v);
    }
    static void feed(Recorder &g, const QVector<double> &ticks)
    {
        for (double v : ticks)
            tick(g, v);
    }
    static QVector<double> samples(const Recorder &g)
    {
        // Reads through count() and value(), so index 0 is the oldest sample still in the store,
        // not necessarily the first one recorded. A list that may hold gaps is compared through
        // shown().
        QVector<double> out;
        for (int i = 0; i < g.count(); ++i)
            out.append(g.value(i));
        return out;
    }
    static QVector<double> integrals(const Recorder &g)
    {
        // Holds one entry per sample, at the same index as in samples(). Before the first value of
        // a recording an entry can be a gap, and then the list needs shown() for comparing too.
        QVector<double> out;
        for (int i = 0; i < g.count(); ++i)
            out.append(g.integral(i));
        return out;
    }

    // Both directions of the external-command threshold at 1.0.
    static void externalEdges()
    {
        // The columns low and high name the order of the readings, not their size: low is the side
        // the value starts on. In the falling row low is 2.0 and high is 0.0, so going from low to
        // high crosses 1.0 in the armed direction in both rows.
        QTest::addColumn<bool>("falling");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::newRow("raising edge") << false << 0.0 << 2.0;
        QTest::newRow("falling edge") << true << 2.0 << 0.0;
    }

private slots:
    void averagesOverThePeriodWithARawFirstSample()
    {
        // At a period of ten ticks, tick 1 is stored raw. Ticks 2 to 11 then average to 65 / 10 =
        // 6.5 and ticks 12 to 21 to 165 / 10 = 16.5. A raw first sample gives the recording a
        // point at its start time instead of one only after a full period.
        Recorder g;
        setPeriod(g, 10);
        g.start();
        for (int t = 1; t <= 21; ++t)
            g.addValue(t);
        QCOMPARE(samples(g), (QVector<double>{1, 6.5, 16.5}));
        QVERIFY(g.unsaved());
    }

    void averagesOnlyTheTicksWithAValue_data()
    {
        // The divisor is the number of readings, not the number of ticks in the period. In the
        // first row the ticks 2, none, none, 8 give 10 / 2 = 5, where dividing by four would give
        // 2.5.
        QTest::addColumn<int>("rate");
        QTest::addColumn<QVector<double>>("ticks");
        QTest::addColumn<QVector<double>>("stored");
        // The first tick stores its raw value; every later sample closes a period of `rate` ticks.
        QTest::newRow("mean over the two values of four ticks")
            << 4 << QVector<double>{1, 2, none, none, 8} << QVector<double>{1, 5};
        // Ticks 2 to 4 bring no reading and become a gap; ticks 5 to 7 bring 5 and 7 and become 12
        // / 2 = 6, although the closing tick itself has no reading.
        QTest::newRow("a period without a value is a gap")
            << 3 << QVector<double>{1, none, none, none, 5, 7, none} << QVector<double>{1, none, 6};
        QTest::newRow("a start tick without a value is a gap, then periods average")
            << 2 << QVector<double>{none, 3, 5} << QVector<double>{none, 4};
        QTest::newRow("period of one tick: each tick is its sample")
            << 1 << QVector<double>{1, none, 3} << QVector<double>{1, none, 3};
        // Five ticks at a period of two are the start tick and two full periods, so three gaps are
        // stored. Time goes on being recorded when no reading arrives.
        QTest::newRow("no meter at all") << 2 << QVector<double>{none, none, none, none, none}
                                         << QVector<double>{none, none, none};
        QTest::newRow("only values: as before") << 2 << QVector<double>{1, 2, 4} << QVector<double>{1, 3};
        // The held tick still counts towards the length of the period, but only 4 and 6 enter the
        // mean: 10 / 2 = 5.
        QTest::newRow("held readings add nothing to the mean")
            << 3 << QVector<double>{1, 4, held, 6} << QVector<double>{1, 5};
        QTest::newRow("a period of only held readings is a gap")
            << 3 << QVector<double>{1, held, held, held, 2, 2, 2} << QVector<double>{1, none, 2};
        QTest::newRow("a held start tick is a gap") << 2 << QVector<double>{held, 3, 5} << QVector<double>{none, 4};
    }
    void averagesOnlyTheTicksWithAValue()
    {
        QFETCH(int, rate);
        QFETCH(QVector<double>, ticks);
        QFETCH(QVector<double>, stored);
        Recorder g;
        setPeriod(g, rate);
        g.start();
        // Taken before the first tick, so that the comparison at the end would notice a start time
        // that was moved by a leading gap.
        const QDateTime start = g.startDateTime();
        feed(g, ticks);
        QCOMPARE(shown(samples(g)), shown(stored));
        // Holds for the row without any reading too: a recording made up only of gaps counts as
        // unsaved.
        QVERIFY(g.unsaved());
        QCOMPARE(g.startDateTime(), start); // a gap keeps its slot: the times stay
    }

    void fullStoreSlidesAndMovesTheTimeBase()
    {
        Recorder g;
        setPeriod(g, 10);     // one sample a second
        setSize(g, 2, 2);    // capacity 2 * 10 / 10 + 1 = 3
        // Two seconds at one sample a second take in the times 0, 1 and 2, which is why the
        // capacity is one more than the number of periods.
        QCOMPARE(g.capacity(), 3);
        QSignalSpy info(&g, &Recorder::info);
        g.start();
        // The integer division makes the ten ticks of one period equal: t = 2 to 11 give 1 + 1 =
        // 2, t = 12 to 21 give 3. Sample j therefore has the value j, and the values left in the
        // store tell which samples were dropped.
        const QDateTime start = g.startDateTime();
        // Sample j is stored on tick (j - 1) * 10 + 1 and averages the ten ticks before it.
        for (int t = 1; t <= 41; ++t)
            g.addValue(t == 1 ? 1 : 1 + (t + 8) / 10);
        // 41 ticks make 1 + 40 / 10 = 5 samples for a store of three, so 1 and 2 have slid out at
        // the old end.
        QCOMPARE(samples(g), (QVector<double>{3, 4, 5}));
        QVERIFY(info.last().at(0).toString().startsWith(QLatin1String("3/3 - ")));
        // Two samples were discarded: sample 0 is now two periods after the start.
        QCOMPARE(start.msecsTo(g.startDateTime()), 2000);
    }

    void startsOnAThresholdCrossing_data()
    {
        // Mode 2 starts on a raising and mode 3 on a falling crossing. The previous reading must
        // lie strictly on the far side of the threshold, and the new one may be equal to it: 0.5
        // then 1.0 starts mode 2, but 1.0 then 1.5 does not.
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
        // The gap forgets the first 0.5. The second 0.5 is then the previous reading for 1.0, so
        // the start comes on tick index 3.
        QTest::newRow("raising: two readings in a row after the gap start")
            << 2 << QVector<double>{0.5, none, 0.5, 1.0} << 3;
    }
    void startsOnAThresholdCrossing()
    {
        QFETCH(int, mode);
        QFETCH(QVector<double>, ticks);
        QFETCH(int, startTick);
        // Both thresholds are set to 1.0 so that one setup serves both directions. With different
        // values the second one is for the raising start: elsewhere setThresholds(0.0, 1.0) starts
        // on 0.5 then 1.5, which crosses 1.0 but not 0.0.
        Recorder g;
        g.setStartMode(mode);
        g.setThresholds(1.0, 1.0);
        QSignalSpy running(&g, &Recorder::running);
        for (int t = 0; t < ticks.size(); ++t) {
            tick(g, ticks[t]);
            // Checked after every tick, so a start that comes too early, too late or does not last
            // fails at the tick where it happens and not only at the end.
            QCOMPARE(g.isRunning(), startTick >= 0 && t >= startTick);
        }
        // A started recording must have announced itself exactly once. Without a start nothing may
        // be stored either: readings seen while waiting are only compared with the threshold.
        if (startTick >= 0) {
            QCOMPARE(running.count(), 1);
            QCOMPARE(g.value(0), ticks[startTick]); // the triggering value is the first sample
        } else {
            QCOMPARE(running.count(), 0);
            QCOMPARE(g.count(), 0);
        }
    }

    void startsAtTheTimeOfDay()
    {
        const QTime now = QTime::currentTime();
        if (now > QTime(23, 59, 50))
            QSKIP("too close to midnight for a time-of-day start");
        Recorder g;
        // Mode 1 waits for a time of day. The time is looked at only on a tick that carries a
        // reading, so that the recording begins with a value and not with a gap.
        g.setStartMode(1);
        g.setStartTime(now.addSecs(60));
        g.addValue(1);
        QVERIFY(!g.isRunning());
        // The time now was read at the top of the test and has been reached by this point, so the
        // next reading may start the recording. The earlier reading 1 was taken while waiting and
        // must not appear: sample 0 is 2.
        g.setStartTime(now);
        g.addNoValue(); // no reading: nothing is evaluated on it
        QVERIFY(!g.isRunning());
        g.addValue(2);
        QVERIFY(g.isRunning());
        QCOMPARE(g.value(0), 2.0);
    }

    void externalTriggerFiresOncePerRecording_data() { externalEdges(); }
    void externalTriggerFiresOncePerRecording()
    {
        QFETCH(bool, falling);
        QFETCH(double, low);   // the side the value starts on
        QFETCH(double, high);  // the side beyond the threshold
        // The trigger is armed by start(), fires on the first crossing and then stays silent until
        // the next start(). The list of three low-high pairs crosses the threshold three times but
        // may emit the signal only once.
        Recorder g;
        g.setExternal(true, falling, 1.0);
        QSignalSpy fired(&g, &Recorder::externalTriggered);
        feed(g, {low, high, low, high}); // stopped: never fires
        QCOMPARE(fired.count(), 0);
        g.start();
        feed(g, {low, high, low, high, low, high}); // fires on the first crossing only
        QCOMPARE(fired.count(), 1);
        // Starting a recorder that already runs begins a new recording, which is enough to arm the
        // trigger again; no stop() is needed in between.
        g.start(); // re-armed
        feed(g, {low, high, low, high});
        QCOMPARE(fired.count(), 2);
        g.stop();
        feed(g, {low, high});
        QCOMPARE(fired.count(), 2);
        // With the external trigger switched off, a running recording with a genuine crossing must
        // leave the count where it was.
        g.setExternal(false, falling, 1.0);
        g.start();
        feed(g, {low, high});
        QCOMPARE(fired.count(), 2);
    }

    void externalTriggerNeedsTwoReadingsInARow_data() { externalEdges(); }
    void externalTriggerNeedsTwoReadingsInARow()
    {
        QFETCH(bool, falling);
        QFETCH(double, low);
        QFETCH(double, high);
        // No two neighbouring entries of the first list are a low followed by a high, because each
        // high comes after a tick without a reading. Comparing across the gap would act on a jump
        // whose course nobody measured.
        Recorder g;
        g.setExternal(true, falling, 1.0);
        QSignalSpy fired(&g, &Recorder::externalTriggered);
        g.start();
        feed(g, {low, none, high, none, none, low, none, high});
        QCOMPARE(fired.count(), 0);
        // The last reading was high, so this low comes from the other direction and does nothing,
        // and the high after it fires. The skipped crossings before have not used up the one shot
        // of this recording.
        feed(g, {low, high}); // still armed
        QCOMPARE(fired.count(), 1);
    }

    void externalTriggerHitsTheThresholdExactly()
    {
        // The same comparison as for the start modes: strictly below before, at or above now. In
        // the second feed the step from 1.5 down to 0.5 goes the wrong way, and only 0.5 to 1.0
        // counts.
        Recorder g;
        g.setExternal(true, false, 1.0);
        QSignalSpy fired(&g, &Recorder::externalTriggered);
        g.start();
        feed(g, {1.0, 1.5}); // previous is not below the threshold
        QCOMPARE(fired.count(), 0);
        feed(g, {0.5, 1.0}); // 1.0 >= 1.0 after 0.5 < 1.0
        QCOMPARE(fired.count(), 1);
    }

    void stopsAfterTheSamplingTime_data()
    {
        // The sampling time is counted in ticks from the start and is independent of the period.
        // At period 600 the 5000 ticks end 200 ticks after the eighth full period, so the stop
        // does not wait for a sample to be completed.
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
        Recorder g;
        setPeriod(g, rate);
        g.setSampleDuration(duration);
        // The spy is made only after the start and so does not see the start's own signal. The one
        // signal expected below is the one for the stop.
        g.start();
        QSignalSpy running(&g, &Recorder::running);
        int stoppedAt = 0;
        // The upper bound ends the row that never stops. It lies well beyond the 5000 ticks of the
        // longest limited row, so a late stop is still found and reported with its tick.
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
        // Samples are stored in the base unit, so a prefix on the given unit is dropped and no
        // value is rescaled. The stored unit has to be free of prefixes because the axis chooses
        // one of its own, see choosesTheLabelPrefix().
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("stored");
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
        Recorder g;
        // No unit was set before this recording, so naming one keeps the sample. A change from one
        // set unit to another while recording behaves differently: it saves, clears and goes on,
        // see aNewUnitWhileRecordingSavesAndGoesOn().
        g.start();
        g.addValue(1.0);
        g.setUnit(given);
        QCOMPARE(g.unit(), stored);
        QCOMPARE(g.count(), 1); // samples are kept as they are
    }

    void automaticRangeGrows()
    {
        Recorder g;
        // The four scale entries are automatic, include zero, minimum and maximum. With automatic
        // on, the two numbers are not used as limits.
        g.setScale({true, false, 0, 0});
        g.start();
        g.addValue(2.0);
        // The automatic limits leave a margin of a factor 1.2 outside the data. A positive lower
        // end is divided, 2.0 / 1.2, and a positive upper end multiplied, 2.0 * 1.2 = 2.4. A
        // negative lower end has to be multiplied instead, so that -1.0 moves outwards to -1.2.
        QCOMPARE(g.minimum(), 2.0 / 1.2);
        QCOMPARE(g.maximum(), 2.4);
        g.addValue(-1.0);
        QCOMPARE(g.minimum(), -1.2);
        QCOMPARE(g.maximum(), 2.4);
        g.addValue(1.0); // inside: the range only grows
        QCOMPARE(g.minimum(), -1.2);
        QCOMPARE(g.maximum(), 2.4);
    }

    void automaticRangeIncludesZero()
    {
        Recorder g;
        // Including zero replaces the lower end 2.0 / 1.2 by 0, while the upper end keeps its
        // margin: 3.0 * 1.2 = 3.6.
        g.setScale({true, true, 0, 0});
        g.start();
        feed(g, {2.0, 3.0, 2.5});
        QCOMPARE(g.minimum(), 0.0);
        QCOMPARE(g.maximum(), 3.6);
        // Switching include-zero off refits the stored values.
        g.setScale({true, false, 0, 0});
        // The lower end comes back from 0 to 2.0 / 1.2, which growing alone could not do. A
        // changed scale is worked out anew from all stored samples.
        QCOMPARE(g.minimum(), 2.0 / 1.2);
        QCOMPARE(g.maximum(), 3.6);
    }

    void automaticRangeIgnoresGaps()
    {
        Recorder g;
        g.setScale({true, false, 0, 0});
        g.start();
        // Gaps stand at the beginning, between the values and at the end, so that neither the
        // first fit nor a later growth can take its limits from one. Only 2.0 and 3.0 count.
        feed(g, {none, none, 2.0, none, 3.0, none});
        QCOMPARE(g.minimum(), 2.0 / 1.2);
        QCOMPARE(g.maximum(), 3.6);
        QCOMPARE(g.labelPrefix(), QString());
        // Refitting the stored samples passes over the gaps as well.
        g.setScale({true, true, 0, 0});
        // Switching include-zero on and off again forces two refits over the stored samples, a
        // different path from growing the range sample by sample.
        g.setScale({true, false, 0, 0});
        QCOMPARE(g.minimum(), 2.0 / 1.2);
        QCOMPARE(g.maximum(), 3.6);
    }

    void manualRangeIsTakenAsGiven()
    {
        Recorder g;
        // One value lies in the store before the manual range is set and one arrives after it.
        // Both are far above 5 and neither may widen the range.
        g.start();
        g.addValue(50.0);
        g.setScale({false, false, -5, 5});
        g.addValue(100.0);
        QCOMPARE(g.minimum(), -5.0);
        QCOMPARE(g.maximum(), 5.0);
    }

    void choosesTheLabelPrefix_data()
    {
        // The factor turns a stored value into the number on the label: 0.002 V * 1000 is shown as
        // 2 mV. The prefix follows the larger magnitude of the two limits, so a range from -2e-5 A
        // to 0 is labelled in micro although its maximum is zero.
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
        // At the ends of the prefix list the choice stays on the last one instead of running past
        // it: 5e13 Hz is shown as 50000 GHz, and 1e-16 F as 0.0001 pF.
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
        Recorder g;
        g.setUnit(unit);
        g.setScale({false, false, minimum, maximum});
        QCOMPARE(g.labelPrefix(), prefix);
        QCOMPARE(g.labelPrefixFactor(), factor);
    }

    void clearDuringARecordingGoesOnWithARawValue()
    {
        Recorder g;
        setPeriod(g, 2);
        g.start();
        feed(g, {1, 2, 4}); // samples 1, then (2 + 4) / 2
        QCOMPARE(samples(g), (QVector<double>{1, 3}));
        // Clearing drops the samples but keeps the position within the period. Samples fall on
        // ticks 1, 3 and 5, so the 10 on tick 4 stores nothing and tick 5 closes the period. As
        // the first sample of an empty store it is the raw 20 and not the mean 15.
        g.clear();
        QVERIFY(g.isRunning());
        QVERIFY(!g.unsaved());
        feed(g, {10, 20}); // tick 10 only adds to the period, tick 20 stores the raw value
        QCOMPARE(samples(g), (QVector<double>{20}));
        QVERIFY(g.unsaved());
    }

    void integralStartsAgainAtOrBelowTheThreshold_data()
    {
        // The integral is a running sum of the samples. A value at or below the threshold sets it
        // back to 0, and the threshold itself is not subtracted from the values. With threshold 5
        // the ticks 1, 7, 4, 6 give max(1, 5) = 5, then 5 + 7 = 12, then 0, then 6.
        QTest::addColumn<double>("threshold");
        QTest::addColumn<QVector<double>>("ticks");
        QTest::addColumn<QVector<double>>("integral");
        QTest::newRow("a value below the threshold") << 0.0 << QVector<double>{1, 2, -1, 3} << QVector<double>{1, 3, 0, 3};
        // The default threshold, and a meter reading exactly 0.000.
        QTest::newRow("a value of exactly zero at the threshold zero")
            << 0.0 << QVector<double>{1, 2, 0, 3} << QVector<double>{1, 3, 0, 3};
        QTest::newRow("a value exactly at a threshold above zero")
            << 5.0 << QVector<double>{6, 7, 5, 6} << QVector<double>{6, 13, 0, 6};
        // The first entry is the larger of value and threshold.
        QTest::newRow("a first value below the threshold starts it at the threshold")
            << 5.0 << QVector<double>{1, 7, 4, 6} << QVector<double>{5, 12, 0, 6};
    }
    void integralStartsAgainAtOrBelowTheThreshold()
    {
        QFETCH(double, threshold);
        QFETCH(QVector<double>, ticks);
        QFETCH(QVector<double>, integral);
        Recorder g;
        g.setIntegrationThreshold(threshold);
        g.start();
        feed(g, ticks);
        QCOMPARE(integrals(g), integral);
    }

    void integralCarriesOverGaps_data()
    {
        // A gap repeats the integral before it, since nothing is known to add and nothing to reset
        // on. Before the first value there is no integral to repeat, so a leading gap stays a gap.
        QTest::addColumn<int>("rate");
        QTest::addColumn<double>("threshold");
        QTest::addColumn<QVector<double>>("ticks");
        QTest::addColumn<QVector<double>>("integral");
        QTest::newRow("unchanged over each gap, reset still on values")
            << 1 << 0.0 << QVector<double>{1, none, 2, none, -1, none, 3} << QVector<double>{1, 1, 3, 3, 0, 0, 3};
        QTest::newRow("leading gaps: the first value starts it at the threshold or above")
            << 1 << 5.0 << QVector<double>{none, none, 7, 4, none} << QVector<double>{none, none, 7, 0, 0};
        // The second sample is the mean of 6 and -1, which is 2.5 and above the threshold. It is
        // the last reading, -1, that decides on the reset, so the integral is 0 although the
        // stored sample is positive.
        QTest::newRow("resets on the period's last reading, also when the closing tick has none")
            << 3 << 0.0 << QVector<double>{1, 6, -1, none} << QVector<double>{1, 0};
    }
    void integralCarriesOverGaps()
    {
        QFETCH(int, rate);
        QFETCH(double, threshold);
        QFETCH(QVector<double>, ticks);
        QFETCH(QVector<double>, integral);
        Recorder g;
        setPeriod(g, rate);
        g.setIntegrationThreshold(threshold);
        g.start();
        feed(g, ticks);
        QCOMPARE(shown(integrals(g)), shown(integral));
    }

    void statusTexts_data()
    {
        // The ticks are divided by ten to get seconds, so 50 ticks read 0:5. Numbers are not
        // padded with zeros. Hours appear once there is at least one, and from a day upwards they
        // are shown even when zero, as in 3days 0:0:0.
        QTest::addColumn<int>("remainingTicks");
        QTest::addColumn<QString>("text");
        QTest::newRow("minutes and seconds") << 50 << "0/3600 - 0:5 - Sampling";
        QTest::newRow("hours") << (3600 + 120 + 3) * 10 << "0/3600 - 1:2:3 - Sampling";
        QTest::newRow("one day") << (86400 + 7200 + 60 + 1) * 10 << "0/3600 - 1day 2:1:1 - Sampling";
        QTest::newRow("days") << (3 * 86400) * 10 << "0/3600 - 3days 0:0:0 - Sampling";
        QTest::newRow("one week one day") << (604800 + 86400 + 5) * 10 << "0/3600 - 1week 1day 0:0:5 - Sampling";
        QTest::newRow("weeks and days") << (2 * 604800 + 2 * 86400) * 10 << "0/3600 - 2weeks 2days 0:0:0 - Sampling";
        // A sampling time of 0 means no limit, and the text then shows 0:0 as the time left.
        QTest::newRow("unlimited") << 0 << "0/3600 - 0:0 - Sampling";
    }
    void statusTexts()
    {
        QFETCH(int, remainingTicks);
        QFETCH(QString, text);
        Recorder g;
        g.setSampleDuration(remainingTicks);
        QSignalSpy info(&g, &Recorder::info);
        g.start();
        // start() itself sends a status line, so the full sampling time can be read before any
        // tick has used some of it up.
        QCOMPARE(info.last().at(0).toString(), text);
        g.stop();
        QVERIFY(info.last().at(0).toString().endsWith(QLatin1String(" - Stopped")));
    }

    void statusDuringARecording()
    {
        Recorder g;
        // Without setPeriod() a period is one tick, so twelve ticks store twelve samples and send
        // twelve lines. 62 - 12 = 50 ticks remain, which is 5 seconds.
        g.setSampleDuration(62);
        g.start();
        QSignalSpy info(&g, &Recorder::info);
        for (int t = 0; t < 12; ++t)
            g.addValue(1.0);
        QCOMPARE(info.count(), 12); // once per period
        QCOMPARE(info.last().at(0).toString(), QStringLiteral("12/3600 - 0:5 - Sampling"));
    }

    void graphSizeFollowsThePeriod()
    {
        // 600 ticks are a minute. The window holds 3600 * 10 / 600 = 60 samples and the store
        // 86400 * 10 / 600 + 1 = 1441.
        Recorder g;
        setPeriod(g, 600);
        setSize(g, 3600, 86400); // an hour wide, a day long, one sample a minute
        QCOMPARE(g.windowSamples(), 60);
        QCOMPARE(g.capacity(), 1441);
    }

    void shrinkingKeepsTheNewestSamples()
    {
        Recorder g;
        setPeriod(g, 10);
        g.start();
        const QDateTime start = g.startDateTime();
        for (int t = 1; t <= 51; ++t)
            g.addValue(t == 1 ? 1 : 1 + (t + 8) / 10); // samples 1 .. 6
        QCOMPARE(g.count(), 6);
        // The period stays the same, so the samples remain valid and adopting the shorter length
        // drops only what no longer fits. Capacity 3 * 10 / 10 + 1 = 4 removes the oldest two of
        // six. A changed period clears the store instead, see
        // anAdoptedNewPeriodClearsAndRecordsOn().
        setSize(g, 2, 3); // capacity 4
        QCOMPARE(g.capacity(), 4);
        QCOMPARE(samples(g), (QVector<double>{3, 4, 5, 6}));
        // Sample 0 keeps its own time: two periods after the start.
        QCOMPARE(start.msecsTo(g.startDateTime()), 2000);
        QVERIFY(g.isRunning());
        // Ten ticks are one full period, so exactly one sample of 7 is added and 3 is pushed out.
        // Shrinking has left the position within the period untouched.
        feed(g, QVector<double>(10, 7.0)); // and the store slides on
        QCOMPARE(samples(g), (QVector<double>{4, 5, 6, 7}));
    }

    void periodZeroIsOneTick()
    {
        Recorder g;
        // The period divides the window and the length, so zero has to be raised to one tick
        // before either is computed. periodTicks() reports the raised value.
        setPeriod(g, 0);
        setSize(g, 60, 60); // no division by zero: 600 samples wide, 601 long
        QCOMPARE(g.windowSamples(), 600);
        QCOMPARE(g.capacity(), 601);
        QCOMPARE(g.periodTicks(), 1);
        g.start();
        feed(g, {1, 2, 3});
        QCOMPARE(samples(g), (QVector<double>{1, 2, 3}));
    }

    void storeIsBounded_data()
    {
        // At one tick per sample a length of 999999 s needs 9999991 samples and is still accepted,
        // while 1000000 s needs 10000001 and is cut to Recorder::kMaxCapacity.
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("capacity");
        QTest::addColumn<bool>("warned");
        QTest::newRow("a day at 1/10 s fits") << 1 << 86400 << 864001 << false;
        QTest::newRow("exactly the bound") << 1 << 999999 << 9999991 << false;
        QTest::newRow("one past the bound") << 1 << 1000000 << Recorder::kMaxCapacity << true;
        // INT_MAX * 10 does not fit into a 32-bit int, so the size has to be computed in a wider
        // type before it is compared with the bound. At 600 ticks, in the next row, about 35.8
        // million samples are wanted, which is still too many.
        QTest::newRow("68 years at 1/10 s") << 1 << INT_MAX << Recorder::kMaxCapacity << true;
        QTest::newRow("68 years at one a minute") << 600 << INT_MAX << Recorder::kMaxCapacity << true;
    }
    void storeIsBounded()
    {
        QFETCH(int, rate);
        QFETCH(int, length);
        QFETCH(int, capacity);
        QFETCH(bool, warned);
        Recorder g;
        // The period is set before the spies exist, so the count of errors belongs to setSize()
        // alone.
        setPeriod(g, rate);
        QSignalSpy error(&g, &Recorder::error);
        QSignalSpy info(&g, &Recorder::info);
        setSize(g, 600, length);
        QCOMPARE(g.capacity(), capacity);
        QCOMPARE(error.count(), warned ? 1 : 0);
        if (warned)
            QVERIFY(error.at(0).at(0).toString().contains(QString::number(Recorder::kMaxCapacity)));
        QVERIFY(info.last().at(0).toString().startsWith(QStringLiteral("0/%1 ").arg(capacity)));
        // Recording goes on as usual in the bounded store.
        g.start();
        feed(g, {1, 2});
        // Two ticks are two samples only at a period of one tick. At 600 only the raw first sample
        // has been stored.
        QCOMPARE(g.count(), rate == 1 ? 2 : 1);
    }

    void connectChoosesNothingElse()
    {
        Recorder g;
        QSignalSpy state(&g, &Recorder::stateChanged);
        // Connecting announces a changed state, because the actions on offer depend on it, but it
        // must not start a recording by itself.
        g.setConnected(true);
        QVERIFY(g.isConnected());
        QCOMPARE(state.count(), 1);
        QVERIFY(!g.isRunning());
    }

    void replaceSamplesTakesWhatFits()
    {
        Recorder g;
        setPeriod(g, 10);
        setSize(g, 2, 2); // capacity 3
        g.start();
        g.addValue(9);
        // Four samples are offered to a store of three and the surplus is cut at the end: 7 is
        // left out. Shrinking and sliding do the opposite and keep the newest. The integrals are
        // expected to be 0 for the samples put in this way.
        g.replaceSamples({4, 5, 6, 7});
        g.markSaved();
        QCOMPARE(samples(g), (QVector<double>{4, 5, 6}));
        QCOMPARE(integrals(g), (QVector<double>{0, 0, 0}));
        QVERIFY(!g.unsaved());
    }

    void statusIsFreshAtLeastOnceASecond()
    {
        // A sample a minute would leave the time left standing still for 600 ticks, so a status
        // line is also sent after ten ticks within a period.
        Recorder g;
        setPeriod(g, 600); // one sample a minute
        g.setSampleDuration(1000);
        g.start();
        QSignalSpy info(&g, &Recorder::info);
        g.addValue(1.0); // the first sample
        QCOMPARE(info.count(), 1);
        for (int t = 0; t < 10; ++t)
            g.addValue(1.0);
        // Ten ticks later the time left is shown anew, within the period.
        QCOMPARE(info.count(), 2);
        // Eleven of the 1000 ticks are gone. The remaining 989 ticks are cut to 98 whole seconds,
        // shown as 1:38. The 7 is the capacity for the default length: 360 * 10 / 600 + 1.
        QCOMPARE(info.last().at(0).toString(), QStringLiteral("1/7 - 1:38 - Sampling"));
        // clear() sends a line at once with the count back at 0. The time left stays, since
        // clearing does not restart the sampling time.
        g.clear();
        QCOMPARE(info.last().at(0).toString(), QStringLiteral("0/7 - 1:38 - Sampling"));
        g.stop();
        QCOMPARE(info.last().at(0).toString(), QStringLiteral("0/7 - 1:38 - Stopped"));
    }

    void timingChangesThatKeepTheSamples_data()
    {
        // Only two things cost samples: a length that cannot hold them and a different period,
        // because stored means cannot be turned into means over other ticks. The store holds
        // length + 1 samples here, so 33 s just fits the 34 samples and 32 s does not.
        QTest::addColumn<int>("period");
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("discards");
        // Held: 34 samples taken every second, the user's timing 1 s / 60 s / 3600 s.
        QTest::newRow("no change") << 10 << 60 << 3600 << false;
        QTest::newRow("another window") << 10 << 120 << 3600 << false;
        QTest::newRow("a longer length") << 10 << 60 << 7200 << false;
        QTest::newRow("a shorter length that still holds them") << 10 << 60 << 33 << false;
        QTest::newRow("a length too short for them") << 10 << 60 << 32 << true;
        QTest::newRow("a new period") << 50 << 60 << 3600 << true;
    }
    void timingChangesThatKeepTheSamples()
    {
        QFETCH(int, period);
        QFETCH(int, window);
        QFETCH(int, length);
        QFETCH(bool, discards);
        Recorder g;
        g.setTiming({10, 60, 3600}, true);
        g.start();
        // The first tick stores a sample and the other 330 ticks make 33 more.
        feed(g, QVector<double>(331, 2.0)); // 34 samples
        g.stop();
        QCOMPARE(g.count(), 34);
        const QDateTime start = g.startDateTime();
        const Recorder::Timing t{period, window, length};
        // timingDiscards() only answers the question and changes nothing. A caller can ask first
        // and then pass the decision as the second argument of setTiming().
        QCOMPARE(g.timingDiscards(t), discards);

        // Declined: every sample keeps its place, its time and its period.
        g.setTiming(t, false);
        QCOMPARE(g.count(), 34);
        QCOMPARE(g.startDateTime(), start);
        QCOMPARE(g.periodTicks(), discards ? 10 : period);
        QVERIFY(g.unsaved());
        // A declined timing is not lost: timing() already returns the user's new choice, while
        // periodTicks() still describes the samples in the store. The two can differ until the
        // next start.
        QVERIFY(g.timing() == t);
        // The window is converted with the period of the stored samples, not with the chosen one.
        // For the new period of 50 that is 60 * 10 / 10 = 60 samples and not 12.
        QCOMPARE(g.windowSamples(), window * 10 / g.periodTicks());
        // An apply that changes nothing more asks nothing more.
        QVERIFY(!g.timingDiscards(t));
        // The next recording takes the user's timing.
        g.start();
        QCOMPARE(g.periodTicks(), period);
        // For the new period this is 3600 * 10 / 50 + 1 = 721: after the start the capacity too is
        // worked out from the user's timing.
        QCOMPARE(g.capacity(), length * 10 / period + 1);
    }

    void anAdoptedNewPeriodClearsAndRecordsOn()
    {
        Recorder g;
        g.setTiming({10, 60, 3600}, true);
        g.start();
        feed(g, QVector<double>(21, 2.0)); // 3 samples
        QSignalSpy restarted(&g, &Recorder::restarted);
        g.setTiming({50, 60, 3600}, true);
        QCOMPARE(g.count(), 0);
        // The signal tells listeners that the samples are gone although the recording did not
        // stop. Running state alone would not show it.
        QCOMPARE(restarted.count(), 1);
        QVERIFY(g.isRunning());
        QCOMPARE(g.periodTicks(), 50);
        // The position in the old period is dropped with the samples. Of the 51 ticks the first is
        // stored raw and the other 50 close one new period.
        feed(g, QVector<double>(51, 4.0)); // a raw first sample, then one every 5 s
        QCOMPARE(samples(g), (QVector<double>{4, 4}));
    }

    void actionRule_data()
    {
        // Each character is one action in the order given beside the column. Start needs a
        // connection and a stopped recorder, Stop needs a running one, and Export, Import and
        // Print wait until it is stopped. Clear is offered in all four rows.
        QTest::addColumn<bool>("connected");
        QTest::addColumn<bool>("recording");
        QTest::addColumn<QString>("enabled"); // Start Stop Clear Export Import Print
        QTest::newRow("disconnected, stopped") << false << false << "001111";
        QTest::newRow("connected, stopped") << true << false << "101111";
        QTest::newRow("connected, recording") << true << true << "011000";
        // A lost connection does not end a recording, so the row equals the one above it: while
        // recording, the connection makes no difference.
        QTest::newRow("disconnected, recording") << false << true << "011000";
    }
    void actionRule()
    {
        QFETCH(bool, connected);
        QFETCH(bool, recording);
        QFETCH(QString, enabled);
        Recorder g;
        g.setConnected(connected);
        if (recording)
            g.start();
        QString got;
        for (Recorder::Action a : {Recorder::Action::Start, Recorder::Action::Stop, Recorder::Action::Clear,
                                   Recorder::Action::Export, Recorder::Action::Import, Recorder::Action::Print})
            got += g.actionEnabled(a) ? QLatin1Char('1') : QLatin1Char('0');
        QCOMPARE(got, enabled);
    }

    // An automatic start cannot ask: an unexported recording goes into a file of its own
    // first, which imports back as it was recorded.
    void automaticStartSavesTheEarlierRecording_data()
    {
        QTest::addColumn<bool>("exported");
        QTest::newRow("unexported: saved first") << false;
        QTest::newRow("exported: nothing to save") << true;
    }
    void automaticStartSavesTheEarlierRecording()
    {
        QFETCH(bool, exported);
        QTemporaryDir dir;
        Recorder g;
        // The subfolder does not exist yet. The recorder has to create it when it first saves.
        g.setRecordingsFolder(dir.filePath(QStringLiteral("recordings")));
        g.setUnit(QStringLiteral("V"));
        setPeriod(g, 10); // whole seconds, as the file keeps them
        g.setStartMode(Recorder::RaisingStart);
        g.setThresholds(0.0, 1.0);
        QVector<double> ticks{0.5, 1.5};
        // The 1.5 that starts the recording is stored raw, ten ticks of 3 make the second sample,
        // and five ticks without a value and five of 4.5 make the third. Its mean is over the five
        // readings only, hence 4.5.
        ticks << QVector<double>(10, 3.0) << QVector<double>(5, none) << QVector<double>(5, 4.5);
        feed(g, ticks); // starts on 1.5: samples 1.5, 3, 4.5
        g.stop();
        QCOMPARE(shown(samples(g)), shown({1.5, 3, 4.5}));
        const QDateTime firstStart = g.startDateTime();
        QString reason;
        // An export by the user counts as saving, so the automatic start below has nothing left to
        // rescue and must write no second file.
        if (exported)
            QVERIFY2(g.exportToFile(dir.filePath(QStringLiteral("mine.txt")), &reason), qPrintable(reason));
        QSignalSpy error(&g, &Recorder::error);

        feed(g, {0.5, 1.5}); // the trigger re-arms: a new recording
        QVERIFY(g.isRunning());
        QCOMPARE(samples(g), (QVector<double>{1.5}));
        // The name is made from the start of the earlier recording and not from the time of
        // saving, which is why firstStart had to be read before the new recording replaced it.
        const QString path = dir.filePath(QStringLiteral("recordings/%1.dat")
                                              .arg(firstStart.toString(QStringLiteral("yyyy-MM-ddTHH-mm-ss"))));
        QCOMPARE(QFile::exists(path), !exported);
        if (exported) {
            QCOMPARE(error.count(), 0);
            return;
        }
        QCOMPARE(error.count(), 1);
        QCOMPARE(error.at(0).at(0).toString(), QStringLiteral("The earlier recording was saved to %1").arg(path));
        ohmix::DataFileContents back;
        QString problem;
        QVERIFY2(ohmix::readDataFile(path, &back, &problem), qPrintable(problem));
        QCOMPARE(shown(back.values), shown({1.5, 3, 4.5}));
        // Rows in the file carry whole seconds, so the milliseconds of the start are taken off
        // before comparing.
        QCOMPARE(back.start, firstStart.addMSecs(-firstStart.time().msec()));
        QCOMPARE(back.unit, QStringLiteral("V"));
    }

    void automaticStartWithoutAPlaceToSaveKeepsTheRecording_data()
    {
        // Both rows make the save fail, one because the path is a file and one because the folder
        // has another owner. The reason text is filled in later, since the folder's path is known
        // only once the temporary directory exists.
        QTest::addColumn<bool>("foreignFolder"); // else a file where the folder would be
        QTest::addColumn<QString>("reason");     // %1: the folder
        QTest::newRow("a file where the folder would be") << false << QString::fromLocal8Bit(std::strerror(ENOTDIR));
        // The reason is a sentence of its own: its full stop goes inside the message.
        QTest::newRow("a folder of another user") << true << QStringLiteral("%1 belongs to another user");
    }
    void automaticStartWithoutAPlaceToSaveKeepsTheRecording()
    {
        QFETCH(bool, foreignFolder);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString blocked = dir.filePath(QStringLiteral("not-a-folder"));
        // Giving a folder away needs superuser rights, so this row is skipped for ordinary users
        // instead of failing.
        if (foreignFolder) {
            if (::geteuid() != 0)
                QSKIP("only the superuser can give a folder to another user");
            QVERIFY(QDir().mkdir(blocked));
            QCOMPARE(::chown(QFile::encodeName(blocked).constData(), uid_t(65534), gid_t(65534)), 0);
        } else {
            QFile file(blocked);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        Recorder g;
        g.setRecordingsFolder(blocked);
        g.setStartMode(Recorder::RaisingStart);
        g.setThresholds(0.0, 1.0);
        feed(g, {0.5, 1.5, 2.5});
        g.stop();
        QSignalSpy error(&g, &Recorder::error);
        feed(g, {0.5, 1.5});
        // Starting would overwrite the only copy of the earlier samples. When they cannot be saved
        // the start is refused, the samples stay and they still count as unsaved, so they can be
        // exported by hand.
        QVERIFY(!g.isRunning());
        QCOMPARE(samples(g), (QVector<double>{1.5, 2.5}));
        QVERIFY(g.unsaved());
        QCOMPARE(error.count(), 1);
        // The reason may itself contain a place for the folder. It is filled first, and the
        // finished text then goes into the message together with the path.
        QCOMPARE(error.at(0).at(0).toString(),
                 QStringLiteral("Could not save the earlier recording in %1: %2. It is kept and the recorder did not start.")
                     .arg(blocked, reason.arg(blocked)));
    }

    // Whatever lies at the name an automatic save would take is left as it is, and the
    // next name is taken: a link is not followed, a FIFO not opened (nothing waits on it).
    void automaticSaveTakesOnlyAFreeName_data()
    {
        QTest::addColumn<QString>("planted"); // "link", "fifo" or "file"
        QTest::newRow("a link to nowhere") << "link";
        QTest::newRow("a FIFO") << "fifo";
        QTest::newRow("an earlier recording") << "file";
    }
    void automaticSaveTakesOnlyAFreeName()
    {
        QFETCH(QString, planted);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("data/recordings"));
        Recorder g;
        g.setRecordingsFolder(folder);
        g.setUnit(QStringLiteral("V"));
        setPeriod(g, 10);
        g.start();
        QVector<double> ticks{1};
        ticks << QVector<double>(10, 2.0);
        feed(g, ticks); // samples 1, 2
        // The recorder is expected to name the file after the start of the recording. Building the
        // same name here allows something to be put in its way before the save.
        const QString stem = QDir(folder).filePath(g.startDateTime().toString(QStringLiteral("yyyy-MM-ddTHH-mm-ss")));
        const QString taken = stem + QStringLiteral(".dat");
        const QString target = dir.filePath(QStringLiteral("somebody-elses.dat"));
        const QByteArray earlier("an earlier recording\n");
        QVERIFY(QDir().mkpath(folder));
        // The mode is set explicitly because mkpath() depends on the umask. The folder must begin
        // as 0755 for the check at the end to show that the recorder narrowed it.
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
        int reader = -1; // the FIFO's other end: a write into it would not wait, and is seen
        if (planted == QLatin1String("link")) {
            QCOMPARE(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(taken).constData()), 0);
        } else if (planted == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(QFile::encodeName(taken).constData(), 0600), 0);
            // With O_NONBLOCK, opening the reading end returns at once although nobody writes. It
            // stays open during the save, so a recorder that did open the FIFO would get through
            // and be noticed below instead of hanging the test.
            reader = ::open(QFile::encodeName(taken).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            QVERIFY(reader >= 0);
        } else {
            QFile f(taken);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(earlier) == earlier.size());
        }
        const QString notice = QStringLiteral("%1 is not a regular file: it is left alone.").arg(taken);
        // The warning is expected, and ignoreMessage() also fails the test if it does not appear.
        // An ordinary file under the name is passed over without a notice, so that row must not
        // announce one.
        if (planted != QLatin1String("file"))
            QTest::ignoreMessage(QtWarningMsg, qPrintable(notice));
        QSignalSpy error(&g, &Recorder::error);
        // Changing a set unit from V to A during a recording is what triggers the automatic save
        // here.
        g.setUnit(QStringLiteral("A"));

        const QString saved = stem + QStringLiteral("-2.dat");
        QStringList said;
        for (const QList<QVariant> &e : qAsConst(error))
            said << e.at(0).toString();
        const QString done = QStringLiteral("The unit changed to A: the recording so far was saved to %1, the graph was "
                                            "cleared and recording goes on")
                                 .arg(saved);
        // The order matters: the notice about the occupied name comes before the message about the
        // finished save.
        const QStringList expected = planted == QLatin1String("file") ? QStringList{done} : QStringList{notice, done};
        QCOMPARE(said, expected);
        ohmix::DataFileContents back;
        QString problem;
        QVERIFY2(ohmix::readDataFile(saved, &back, &problem), qPrintable(problem));
        QCOMPARE(back.values, (QVector<double>{1, 2}));
        // Opening the name for writing through the dangling link would have created this target.
        QVERIFY(!QFileInfo::exists(target));
        struct stat st;
        // lstat() describes the entry itself. stat() would follow the link and fail, as its target
        // does not exist.
        QCOMPARE(::lstat(QFile::encodeName(taken).constData(), &st), 0);
        if (planted == QLatin1String("link")) {
            QVERIFY(S_ISLNK(st.st_mode));
        } else if (planted == QLatin1String("fifo")) {
            QVERIFY(S_ISFIFO(st.st_mode));
            char byte;
            // Reading 0 bytes means end of file: the pipe is empty and no writer has it open.
            // Anything written into it would be returned here.
            QCOMPARE(::read(reader, &byte, 1), ssize_t(0)); // no writer, nothing written
            ::close(reader);
        } else {
            QFile f(taken);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), earlier);
        }
        // The folder, made by an older Ohmix with the umask's mode, is closed to others.
        QCOMPARE(::stat(QFile::encodeName(folder).constData(), &st), 0);
        // The mask removes the file type and keeps the permission bits, including the special
        // ones, so 0700 also means that none of those is set.
        QCOMPARE(int(st.st_mode & 07777), 0700);
    }

    void aNewUnitWhileRecordingSavesAndGoesOn_data()
    {
        QTest::addColumn<bool>("running");
        QTest::newRow("recording: saved, cleared, goes on in the new unit") << true;
        QTest::newRow("stopped: the recording keeps its unit") << false;
    }
    void aNewUnitWhileRecordingSavesAndGoesOn()
    {
        QFETCH(bool, running);
        QTemporaryDir dir;
        Recorder g;
        g.setRecordingsFolder(dir.path());
        // The recording is begun in V, with the prefix removed, so the later change to kOhm is one
        // from V to Ohm.
        g.setUnit(QStringLiteral("mV"));
        setPeriod(g, 10);
        g.start();
        QVector<double> ticks{1};
        ticks << QVector<double>(10, 2.0) << QVector<double>(10, 3.0);
        feed(g, ticks); // samples 1, 2, 3
        if (!running)
            g.stop();
        QSignalSpy error(&g, &Recorder::error);
        g.setUnit(QStringLiteral("kOhm"));
        const QStringList files = QDir(dir.path()).entryList({QStringLiteral("*.dat")});
        QCOMPARE(g.isRunning(), running);
        if (!running) {
            // The samples were measured in volts, so a stopped recording keeps that unit and no
            // file is written. The meter's new unit is remembered and takes effect with the next
            // start.
            QCOMPARE(g.unit(), QStringLiteral("V"));
            QCOMPARE(g.count(), 3);
            QVERIFY(files.isEmpty());
            g.start(); // the next recording is in the meter's unit
            QCOMPARE(g.unit(), QStringLiteral("Ohm"));
            return;
        }
        QCOMPARE(g.unit(), QStringLiteral("Ohm"));
        QCOMPARE(g.count(), 0);
        QCOMPARE(files.size(), 1);
        QCOMPARE(error.count(), 1);
        QVERIFY(error.at(0).at(0).toString().startsWith(QStringLiteral("The unit changed to Ohm: the recording so far was saved to ")));
        // The new unit begins a new recording: the first of these ticks is stored raw and the
        // other nine do not yet fill a period.
        feed(g, QVector<double>(10, 5.0)); // within the period's ticks: one raw first sample
        QCOMPARE(samples(g), (QVector<double>{5}));
        ohmix::DataFileContents back;
        QString problem;
        QVERIFY(ohmix::readDataFile(dir.filePath(files.first()), &back, &problem));
        QCOMPARE(back.values, (QVector<double>{1, 2, 3}));
        QCOMPARE(back.unit, QStringLiteral("V"));
    }

    // What the meter measured, what it measures now, and how the message names the change.
    void aNewMeasurementWhileRecordingSavesAndGoesOn_data()
    {
        // A changed unit is named before a changed mode: going from V DC to hFE without a mode
        // reports only the unit. If the unit stays the same, the message gives unit and mode
        // together.
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("newUnit");
        QTest::addColumn<QString>("newMode");
        QTest::addColumn<QString>("said");
        QTest::newRow("DC V to AC V") << "V" << "DC" << "V" << "AC" << "The measuring mode changed to V AC: ";
        QTest::newRow("AC V to AC+DC V") << "V" << "AC" << "V" << "AC+DC" << "The measuring mode changed to V AC+DC: ";
        QTest::newRow("AC+DC V back to AC V") << "V" << "AC+DC" << "V" << "AC" << "The measuring mode changed to V AC: ";
        QTest::newRow("a base unit to a unit text of the meter's own")
            << "V" << "DC" << "hFE" << "" << "The unit changed to hFE: ";
        QTest::newRow("one unit text of the meter's own to another") << "hFE" << "" << "dB" << "" << "The unit changed to dB: ";
        // setMeasurement() takes the unit text as it is, so nS must not become S the way setUnit()
        // turns nF into F.
        QTest::newRow("a unit text that begins like a prefix stays whole")
            << "A" << "DC" << "nS" << "" << "The unit changed to nS: ";
        QTest::newRow("a number without unit to volts") << "" << "" << "V" << "DC" << "The unit changed to V: ";
    }
    void aNewMeasurementWhileRecordingSavesAndGoesOn()
    {
        QFETCH(QString, unit);
        QFETCH(QString, mode);
        QFETCH(QString, newUnit);
        QFETCH(QString, newMode);
        QFETCH(QString, said);
        QTemporaryDir dir;
        Recorder g;
        g.setRecordingsFolder(dir.path());
        g.setMeasurement(unit, mode);
        setPeriod(g, 10);
        g.start();
        QVector<double> ticks{1};
        // The eleventh tick completes sample 2. The readings 3 and 4 and the empty tick belong to
        // a period that is still open, so samples() does not show them yet.
        ticks << QVector<double>(10, 2.0) << 3 << 4 << none; // the third period has begun
        feed(g, ticks);
        QCOMPARE(samples(g), (QVector<double>{1, 2}));
        QSignalSpy error(&g, &Recorder::error);
        g.setMeasurement(newUnit, newMode);

        QVERIFY(g.isRunning());
        QCOMPARE(g.unit(), newUnit);
        QCOMPARE(g.mode(), newMode);
        QCOMPARE(g.count(), 0);
        const QStringList files = QDir(dir.path()).entryList({QStringLiteral("*.dat")});
        QCOMPARE(files.size(), 1);
        QCOMPARE(error.count(), 1);
        const QString text = error.at(0).at(0).toString();
        QVERIFY2(text.startsWith(said + QStringLiteral("the recording so far was saved to ")), qPrintable(text));
        // The readings of the unfinished period are the saved recording's last sample.
        ohmix::DataFileContents back;
        QString problem;
        QVERIFY(ohmix::readDataFile(dir.filePath(files.first()), &back, &problem));
        // The open period is closed early for the save: (3 + 4) / 2 = 3.5, over its readings only.
        // Without that step the last readings before the change would be lost.
        QCOMPARE(back.values, (QVector<double>{1, 2, 3.5}));
        QCOMPARE(back.unit, unit);

        // The new measurement starts a period of its own with a raw first sample.
        QVector<double> after{5};
        after << QVector<double>(10, 7.0);
        feed(g, after);
        // The three ticks of the abandoned period do not count towards the new one: 5 is stored
        // raw and a full ten ticks of 7 follow. clear() differs here, as it keeps the position
        // within the period.
        QCOMPARE(samples(g), (QVector<double>{5, 7}));
    }

    void measurementChangesThatKeepTheRecording_data()
    {
        // A change may pass without saving in two cases: the recording is stopped, or it contains
        // no reading at all. Gaps carry no number that could belong to the old mode, so a running
        // recording simply takes over the new one.
        QTest::addColumn<bool>("running");
        QTest::addColumn<QVector<double>>("ticks");
        QTest::addColumn<QVector<double>>("kept");
        QTest::addColumn<QString>("modeAfter");
        QTest::newRow("stopped: the recording keeps its mode")
            << false << QVector<double>{1, 2} << QVector<double>{1, 2} << "DC";
        QTest::newRow("only gaps so far: they take the new mode")
            << true << QVector<double>{none, none} << QVector<double>{none, none} << "AC";
        QTest::newRow("only held readings so far: they take the new mode")
            << true << QVector<double>{held, held} << QVector<double>{none, none} << "AC";
    }
    void measurementChangesThatKeepTheRecording()
    {
        QFETCH(bool, running);
        QFETCH(QVector<double>, ticks);
        QFETCH(QVector<double>, kept);
        QFETCH(QString, modeAfter);
        QTemporaryDir dir;
        Recorder g;
        g.setRecordingsFolder(dir.path());
        g.setMeasurement(QStringLiteral("V"), QStringLiteral("DC"));
        g.start();
        feed(g, ticks);
        if (!running)
            g.stop();
        QSignalSpy error(&g, &Recorder::error);
        g.setMeasurement(QStringLiteral("V"), QStringLiteral("AC"));
        QCOMPARE(g.isRunning(), running);
        QCOMPARE(shown(samples(g)), shown(kept));
        QCOMPARE(g.mode(), modeAfter);
        // Neither a message nor a file may result, since nothing was in danger of being lost.
        QCOMPARE(error.count(), 0);
        QVERIFY(QDir(dir.path()).entryList({QStringLiteral("*.dat")}).isEmpty());
        // A stopped recording keeps DC until here. The meter's AC was remembered and becomes the
        // mode of the new recording.
        g.start(); // the next recording is in the meter's mode
        QCOMPARE(g.mode(), QStringLiteral("AC"));
    }

    void aNewMeasurementWithoutAPlaceToSaveStops()
    {
        QTemporaryDir dir;
        const QString blocked = dir.filePath(QStringLiteral("not-a-folder"));
        QFile file(blocked);
        QVERIFY(file.open(QIODevice::WriteOnly)); // a file where the folder would be
        file.close();
        Recorder g;
        g.setRecordingsFolder(blocked);
        g.setMeasurement(QStringLiteral("V"), QStringLiteral("DC"));
        setPeriod(g, 10);
        g.start();
        // At ten ticks per sample the 1 is stored and 6 and 8 wait in an open period. They must
        // survive the failed save as their mean, 7.
        feed(g, {1, 6, 8});
        QSignalSpy error(&g, &Recorder::error);
        g.setMeasurement(QStringLiteral("V"), QStringLiteral("AC"));
        // Going on would mix AC readings into DC samples, and clearing would lose them. With no
        // file to put them in, stopping is the way left, and the kept samples stay labelled DC.
        QVERIFY(!g.isRunning());
        QCOMPARE(samples(g), (QVector<double>{1, 7})); // with the unfinished period
        QCOMPARE(g.mode(), QStringLiteral("DC"));
        QVERIFY(g.unsaved());
        QCOMPARE(error.count(), 1);
        QCOMPARE(error.at(0).at(0).toString(),
                 QStringLiteral("The measuring mode changed to V AC, but the recording could not be saved in %1: %2. It "
                                "is kept and the recorder stopped.")
                     .arg(blocked, QString::fromLocal8Bit(std::strerror(ENOTDIR))));
    }

    void noCrossingAcrossANewMeasurement()
    {
        Recorder g;
        g.setStartMode(Recorder::RaisingStart);
        g.setThresholds(0.0, 1.0);
        g.setMeasurement(QStringLiteral("V"), QStringLiteral("DC"));
        g.addValue(0.5);
        // The new measurement makes the recorder forget the previous reading, as a tick without a
        // value does. 0.5 V DC and 1.5 V AC are different quantities, so the step between them is
        // not a crossing of 1.0.
        g.setMeasurement(QStringLiteral("V"), QStringLiteral("AC")); // the knob turns
        g.addValue(1.5);
        QVERIFY(!g.isRunning());
        g.addValue(0.5);
        g.addValue(1.5); // a crossing within the new mode
        QVERIFY(g.isRunning());
    }

    void holdIsSaidWhileItLasts()
    {
        Recorder g;
        setPeriod(g, 600); // a status line at every change, not only once a period
        QSignalSpy info(&g, &Recorder::info);
        g.addHeldValue();
        QVERIFY(!g.meterHolds()); // nothing is recorded while stopped
        g.start();
        g.addValue(1.0);
        g.addHeldValue();
        QVERIFY(g.meterHolds());
        QCOMPARE(info.last().at(0).toString(), QStringLiteral("1/7 - 0:0 - Sampling - meter on HOLD: gaps are recorded"));
        // The next real reading ends the hold and sends a status line in the middle of the period,
        // so the note does not linger after the meter is released.
        g.addValue(2.0);
        QVERIFY(!g.meterHolds());
        QCOMPARE(info.last().at(0).toString(), QStringLiteral("1/7 - 0:0 - Sampling"));
        g.addHeldValue();
        g.stop();
        // Stopping during a hold removes the note as well, because no gaps are being recorded any
        // more.
        QCOMPARE(info.last().at(0).toString(), QStringLiteral("1/7 - 0:0 - Stopped"));
    }

    void relativeReadingsAreRecordedAndSaid()
    {
        QTemporaryDir dir;
        Recorder g;
        setPeriod(g, 10);
        QSignalSpy info(&g, &Recorder::info);
        g.start();
        feed(g, {2, 2, 2});
        QVERIFY(!g.holdsRelativeReadings());
        // The second argument marks the reading as relative. The number itself is treated like any
        // other and enters the mean.
        g.addValue(0.5, true); // said at once, within the period
        QVERIFY(g.holdsRelativeReadings());
        QCOMPARE(info.last().at(0).toString(), QStringLiteral("1/361 - 0:0 - Sampling - relative readings (REL)"));
        feed(g, QVector<double>(7, 2.0));
        // The period consists of nine readings of 2 and the marked 0.5, so the mean is 18.5 / 10 =
        // 1.85.
        QCOMPARE(samples(g), (QVector<double>{2, 1.85}));
        // This reading carries no mark, and still the status after the stop has to mention REL,
        // since sample 2 contains a relative reading.
        g.addValue(0.5); // the mark is the recording's, not only the latest reading's
        g.stop();
        QCOMPARE(info.last().at(0).toString(), QStringLiteral("2/361 - 0:0 - Stopped - relative readings (REL)"));
        // A file keeps its format: the numbers as they were.
        const QString path = dir.filePath(QStringLiteral("rel.dat"));
        QString reason;
        QVERIFY(g.exportToFile(path, &reason));
        ohmix::DataFileContents back;
        QVERIFY(ohmix::readDataFile(path, &back, &reason));
        QCOMPARE(back.values, (QVector<double>{2, 1.85}));
        g.start(); // a new recording holds none yet
        QVERIFY(!g.holdsRelativeReadings());
        QVERIFY(!info.last().at(0).toString().contains(QLatin1String("REL")));
    }

    void importIsTheFilesAloneAndScalesAutomatically()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("two-seconds.txt"));
        {
            // The file lives in a scope of its own, so it is closed and its buffer written out
            // before the import reads it. Each row has date, time, value and unit separated by
            // tabs; the seconds run from 0 to 40 and the values repeat 1, 2, 3.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            for (int i = 0; i < 21; ++i)
                f.write(QStringLiteral("01.02.2025\t10:00:%1\t%2.000000\tV\n")
                            .arg(2 * i, 2, 10, QLatin1Char('0')).arg(1 + i % 3).toLatin1());
        }
        Recorder g;
        const Recorder::Timing mine{10, 600, 1200};
        g.setTiming(mine, true);
        g.setScale({false, false, -1, 1});
        QVERIFY(g.importFromFile(path));
        QCOMPARE(g.count(), 21);
        // The period is taken from the distance between the rows: two seconds are 20 ticks. The
        // user's own timing is left as it was and only waits for the next recording.
        QCOMPARE(g.periodTicks(), 20);
        QVERIFY(g.timing() == mine);
        QCOMPARE(g.windowSamples(), 300); // the user's 600 s in samples of 2 s
        // Automatic around the data and zero, also through an apply that changes no scale.
        QVERIFY(g.minimum() <= 0 && g.maximum() >= 3);
        g.setScale({false, false, -1, 1});
        QVERIFY(g.minimum() <= 0 && g.maximum() >= 3);
        // This scale differs from the one in force, so it counts as a decision by the user and
        // replaces the automatic range.
        g.setScale({false, false, -2, 2});
        QCOMPARE(g.maximum(), 2.0);
        // The next recording is the user's: a capacity of 1201 at one sample a second.
        g.start();
        QCOMPARE(g.periodTicks(), 10);
        QCOMPARE(g.capacity(), 1201);
    }

    void longImportKeepsEveryRow()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("long.txt"));
        // Far more rows than the user's timing allows: 3600 * 10 / 600 + 1 = 61 samples. The store
        // has to grow to the size of the file and must not cut or slide.
        constexpr int rows = 100031;
        {
            QVector<double> values(rows);
            for (int i = 0; i < rows; ++i)
                values[i] = i % 1000;
            QString reason;
            QVERIFY2(ohmix::exportDataFile(path, values.constData(), rows, QDateTime(QDate(2025, 3, 1), QTime(8, 0)),
                                           10, QStringLiteral("V"), &reason),
                     qPrintable(reason));
        }
        Recorder g;
        g.setTiming({600, 600, 3600}, true);
        QVERIFY(g.importFromFile(path));
        QCOMPARE(g.count(), rows);
        // The last row is 100030 % 1000 = 30 and the first is 0. Checking both ends along with the
        // count shows that no rows were dropped at either side.
        QCOMPARE(g.value(rows - 1), double((rows - 1) % 1000));
        QCOMPARE(g.value(0), 0.0);
    }
};

// The include of the moc output has to come after the class, because a Q_OBJECT class defined in a
// .cpp file is not visible to a separately compiled moc file.
QTEST_MAIN(TestRecorder)
#include "tst_recorder.moc"
