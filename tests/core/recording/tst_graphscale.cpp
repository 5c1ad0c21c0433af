// SPDX-License-Identifier: GPL-3.0-or-later
// Scale arithmetic of the recorder graph: step search, scales, pixel mapping, columns, prefixes.
#include "core/recording/graphscale.h"

#include <QtTest>

#include <cmath>

using namespace ohmix;

// Checks the recorder graph's arithmetic without drawing anything. QtTest runs a slot once for
// each row of the function with the same name plus _data, and a slot without such a function once.
// The rows start with the step search, go on to the two scales that report such steps, and then
// cover mapping to pixels, grouping samples by column, grid lines, time ticks and readout
// prefixes. The class has no fields, so no slot depends on another having run.
class TestGraphScale : public QObject
{
    Q_OBJECT

private slots:
    void niceStep_data()
    {
        QTest::addColumn<double>("target");
        // The steps are 1, 2 and 5 times a power of ten. first is the lowest exponent and end is
        // one past the highest, so 0 and 9 span 1 to 5e8, and -18 and 18 span 1e-18 to 5e17.
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("end");
        QTest::addColumn<double>("step");
        QTest::newRow("1.03 gives 1") << 1.03 << -18 << 18 << 1.0;
        // The step has to be strictly below the target: 2.0 falls back to 1, while 2.0001 may take
        // 2. Outside the series the nearest end is used.
        QTest::newRow("exactly 2 gives 1") << 2.0 << -18 << 18 << 1.0;
        QTest::newRow("just above 2 gives 2") << 2.0001 << -18 << 18 << 2.0;
        QTest::newRow("exactly 5 gives 2") << 5.0 << -18 << 18 << 2.0;
        QTest::newRow("exactly 10 gives 5") << 10.0 << -18 << 18 << 5.0;
        QTest::newRow("0.5 gives 0.2") << 0.5 << -18 << 18 << 0.2;
        QTest::newRow("0.0007 gives 0.0005") << 0.0007 << -18 << 18 << 0.0005;
        QTest::newRow("vertical below the series: smallest") << 1e-25 << -18 << 18 << 1e-18;
        QTest::newRow("vertical zero or negative: smallest") << -3.0 << -18 << 18 << 1e-18;
        QTest::newRow("vertical above the series: largest") << 1e25 << -18 << 18 << 5e17;
        QTest::newRow("time 1 or less: smallest") << 1.0 << 0 << 9 << 1.0;
        QTest::newRow("time 0.3: smallest") << 0.3 << 0 << 9 << 1.0;
        QTest::newRow("time 1e9 is still in the series") << 1e9 << 0 << 9 << 5e8;
        QTest::newRow("time above the series: largest") << 3e9 << 0 << 9 << 5e8;
        // NaN compares false with everything, so a search by comparison has no natural answer for
        // it; this row pins the result to the low end.
        QTest::newRow("not a number: smallest") << std::nan("") << 0 << 9 << 1.0;
    }
    void niceStep()
    {
        QFETCH(double, target);
        QFETCH(int, first);
        QFETCH(int, end);
        QFETCH(double, step);
        // The qualifier is needed: inside the class the slot's own name hides the function under
        // test. The same holds for gridValues, timeTicks and readoutValue. QCOMPARE on doubles
        // allows a relative error of about 1e-12, so even 1e-18 is told apart from its neighbours.
        QCOMPARE(ohmix::niceStep(target, first, end), step);
    }

    void yScale_data()
    {
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("textHeight");
        QTest::addColumn<double>("unitsPerPixel");
        QTest::addColumn<double>("step");
        QTest::newRow("-4..4 on 400 px, text 17: step 1") << -4.0 << 4.0 << 400 << 17 << 0.02 << 1.0;
        // The target equals the whole range here, and since a step must lie below its target, 5 is
        // taken and not 10.
        QTest::newRow("0..10 on 62 px, text 20: target 10, step 5") << 0.0 << 10.0 << 62 << 20 << 10.0 / 62 << 5.0;
        QTest::newRow("1..3 mV on 400 px, text 20: 0.2 mV") << 0.001 << 0.003 << 400 << 20 << 0.002 / 400 << 0.0002;
        QTest::newRow("1..3 mV on 200 px, text 20: 0.5 mV") << 0.001 << 0.003 << 200 << 20 << 0.002 / 200 << 0.0005;
        // At a height of 2 the step, 50, is wider than the whole range of 1, but it is still
        // finite.
        QTest::newRow("tiny plot does not divide by zero") << 0.0 << 1.0 << 2 << 20 << 0.5 << 50.0;
    }
    void yScale()
    {
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(int, height);
        QFETCH(int, textHeight);
        QFETCH(double, unitsPerPixel);
        QFETCH(double, step);
        const YScale s = computeYScale(minimum, maximum, height, textHeight);
        QCOMPARE(s.unitsPerPixel, unitsPerPixel);
        QCOMPARE(s.step, step);
    }

    // rate counts ticks of 0.1 s per sample, and 52 of the 652 pixels are not usable. step,
    // secondsPerPixel and timeLength are all in the row's unit. timeLength spans the capacity - 1
    // intervals between samples: 3601 samples at 0.1 s make 360 s, and 8641 at 10 s make 1440
    // minutes.
    void xScale_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("capacity");
        QTest::addColumn<int>("width");
        QTest::addColumn<double>("samplesPerPixel");
        QTest::addColumn<double>("step");
        QTest::addColumn<double>("secondsPerPixel");
        QTest::addColumn<double>("timeLength");
        // Held as an int, so that TimeUnit need not be declared to Qt's metatype system for use as
        // a test column.
        QTest::addColumn<int>("unit");
        // 600 samples of 0.1 s on 600 usable pixels: a grid line every 8 s wanted, 5 s taken.
        QTest::newRow("seconds") << 600 << 1 << 3601 << 652 << 1.0 << 5.0 << 0.1 << 360.0 << int(TimeUnit::Seconds);
        // 60 one-second samples on 600 px: 8 s wanted; a minute long store.
        QTest::newRow("seconds, slow") << 60 << 10 << 61 << 652 << 0.1 << 5.0 << 0.1 << 60.0 << int(TimeUnit::Seconds);
        // An hour of 10 s samples: 480 s wanted = 8 min.
        QTest::newRow("minutes") << 360 << 100 << 8641 << 652 << 0.6 << 5.0 << 0.1 << 1440.0 << int(TimeUnit::Minutes);
        // 60 hours of one-minute samples: 8 h wanted.
        QTest::newRow("hours") << 3600 << 600 << 14401 << 652 << 6.0 << 5.0 << 0.1 << 240.0 << int(TimeUnit::Hours);
        // 10000 ten-minute samples: 9.26 days wanted, 5 taken.
        QTest::newRow("days") << 10000 << 6000 << 10001 << 652 << 10000.0 / 600 << 5.0 << 10000.0 / 600 * 600 / 86400 << 10000.0 * 600 / 86400 << int(TimeUnit::Days);
    }
    void xScale()
    {
        QFETCH(int, window);
        QFETCH(int, rate);
        QFETCH(int, capacity);
        QFETCH(int, width);
        QFETCH(double, samplesPerPixel);
        QFETCH(double, step);
        QFETCH(double, secondsPerPixel);
        QFETCH(double, timeLength);
        QFETCH(int, unit);
        const XScale s = computeXScale(window, rate, capacity, width);
        QCOMPARE(s.samplesPerPixel, samplesPerPixel);
        QCOMPARE(s.timeStep, step);
        QCOMPARE(s.secondsPerPixel, secondsPerPixel);
        QCOMPARE(s.timeLength, timeLength);
        QCOMPARE(int(s.unit), unit);
    }

    void pixelMapping_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("y");
        // Range 0 .. 10 over 100 rows from row 5.
        QTest::newRow("maximum at the top row") << 10.0 << 5;
        // The range covers rows 5 to 104, so the minimum lands on 5 + 10 / 0.1 = 105, just outside
        // them.
        QTest::newRow("minimum one below the last row") << 0.0 << 105;
        // (10 - 4.96) / 0.1 is 50.4, which rounds to 50 and gives row 55.
        QTest::newRow("rounds to the nearest row") << 4.96 << 55;
        // The distance from the top row is limited to a million pixels either way, because
        // converting a double too large for an int is undefined.
        QTest::newRow("far above is clamped, not overflowed") << 1e300 << 5 - 1000000;
        QTest::newRow("far below is clamped") << -1e300 << 5 + 1000000;
    }
    void pixelMapping()
    {
        QFETCH(double, value);
        QFETCH(int, y);
        QCOMPARE(valueToY(value, 10.0, 5, 0.1), y);
        // Clamped rows cannot be mapped back, so they are left out. For the others the way back
        // may be off by half a pixel, 0.05: row 55 gives 5.0 for 4.96, an error of 0.04.
        if (std::fabs(value) < 1e6)
            QVERIFY(std::fabs(yToValue(y, 10.0, 5, 0.1) - value) <= 0.05);
    }

    void sampleColumns()
    {
        // Sample 10 is 6 samples after the first visible one, 4; at 2 samples per pixel that is 3
        // columns right of 50.
        QCOMPARE(sampleToX(10, 4, 50, 2.0), 53);
        QCOMPARE(sampleToX(4, 4, 50, 2.0), 50);
        QCOMPARE(sampleToX(5, 4, 50, 0.5), 52);
    }

    // The first three rows run out of samples before column 700; the other three reach that column
    // with samples left over, so both ways of ending are covered.
    void columnRunsMatchTheMapping_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<double>("samplesPerPixel");
        QTest::newRow("fewer samples than pixels") << 50 << 0.37;
        QTest::newRow("one per pixel") << 100 << 1.0;
        QTest::newRow("two and a half") << 1000 << 2.5;
        QTest::newRow("1000 over 1148 px") << 1000 << 1000.0 / 1148;
        QTest::newRow("a million over 1148 px") << 1000000 << 1000000.0 / 1148;
        QTest::newRow("odd fraction") << 99999 << 87.1234567;
    }
    void columnRunsMatchTheMapping()
    {
        QFETCH(int, n);
        QFETCH(double, samplesPerPixel);
        const int left = 40;
        const int maxX = 700;
        int next = 0;
        // One less than the left edge, so that the first run may start on the edge itself.
        int lastX = left - 1;
        bool ok = true;
        // Runs must follow each other without a hole or overlap, hold at least one sample and move
        // strictly right. e is the last sample of the run, not one past it, hence next = e + 1.
        // Columns may be skipped when there are fewer samples than pixels.
        forEachColumn(n, left, maxX, samplesPerPixel, [&](int x, int b, int e) {
            ok = ok && b == next && e >= b && x > lastX && x <= maxX;
            for (int j = b; j <= e && ok; ++j)
                ok = sampleToX(j, 0, left, samplesPerPixel) == x;
            next = e + 1;
            lastX = x;
        });
        // Checked out here because a failing QVERIFY returns from the function it stands in, which
        // inside the lambda would end only that one call.
        QVERIFY(ok);
        // Every sample up to the last column was visited, and the next one lies beyond it.
        QVERIFY(next == n || sampleToX(next, 0, left, samplesPerPixel) > maxX);
    }

    void gridValues_data()
    {
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<double>("step");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<double>("factor");
        // The order matters: from zero upwards first, then from -1 downwards. Values on the
        // range's ends, here -4 and 4, get no line.
        QTest::newRow("-4..4 step 1") << -4.0 << 4.0 << 1.0
                                     << QStringList{"0", "1", "2", "3", "-1", "-2", "-3"} << 1.0;
        QTest::newRow("1..3 mV in mV") << 0.001 << 0.003 << 0.0005
                                       << QStringList{"1.5", "2", "2.5"} << 1000.0;
        QTest::newRow("0..0.003 V in mV, zero included") << 0.0 << 0.003 << 0.0005
                                                         << QStringList{"0.5", "1", "1.5", "2", "2.5"} << 1000.0;
        // The lines are 1000001 and 1000002; both labels shorten to the same text at six
        // significant digits, so this row really checks their number.
        QTest::newRow("far from zero starts near the range") << 1e6 << 1e6 + 3 << 1.0
                                                             << QStringList{"1e+06", "1e+06"} << 1.0;
        // A step of zero would never move on, so it has to give an empty list.
        QTest::newRow("no step, no lines") << 0.0 << 1.0 << 0.0 << QStringList{} << 1.0;
    }
    void gridValues()
    {
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(double, step);
        QFETCH(QStringList, labels);
        QFETCH(double, factor);
        QStringList got;
        for (double v : ohmix::gridValues(minimum, maximum, step))
            got << axisLabel(v, factor);
        QCOMPARE(got, labels);
    }

    void gridValuesAreBounded()
    {
        QVERIFY(ohmix::gridValues(0, 1e30, 1e-18, 100).size() <= 100);
        // Without the limit this would be about 1e48 lines. It counts for each direction from
        // zero, so a range on both sides may hold twice 100.
        QVERIFY(ohmix::gridValues(-1e30, 1e30, 1e-18, 100).size() <= 200);
    }

    void timeTicks()
    {
        // 10 samples per 5 px: a tick every 5 s at 0.5 s per pixel, plot from 50 to 300.
        QVector<TimeTick> ticks = ohmix::timeTicks(0, 0.5, 5, 1000, 50, 300);
        // A tick stands at left + 1 + t / 0.5, less the scroll offset: 5 s at 61 and 120 s at 291.
        // 125 s would need column 301, past the right edge, and time 0 gets no tick.
        QCOMPARE(ticks.size(), 24);
        QCOMPARE(ticks.first().x, 61);
        QCOMPARE(ticks.first().t, 5.0);
        QCOMPARE(ticks.last().t, 120.0);
        // Scrolled by 400 px (200 s): 200 s is one column right of the left edge; the store ends at 300 s.
        ticks = ohmix::timeTicks(400, 0.5, 5, 300, 50, 300);
        QCOMPARE(ticks.first().t, 200.0);
        QCOMPARE(ticks.first().x, 51);
        // 300 s would fall on column 251, well inside the plot, but the end of the store itself
        // gets no tick.
        QCOMPARE(ticks.last().t, 295.0);
    }

    void readoutValue_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("scaled");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("zero") << 0.0 << 0.0 << "";
        QTest::newRow("plain") << 12.5 << 12.5 << "";
        QTest::newRow("milli") << 0.0025 << 2.5 << "m";
        QTest::newRow("negative milli") << -0.5 << -500.0 << "m";
        QTest::newRow("micro is u here") << 3.3e-6 << 3.3 << "u";
        // Below the smallest prefix and above the largest the number itself shrinks or grows:
        // 2.5e-13 reads 0.25 p and 5e12 reads 5000 G.
        QTest::newRow("pico") << 2.5e-13 << 0.25 << "p";
        QTest::newRow("pico is the smallest") << 2.5e-16 << 2.5e-4 << "p";
        QTest::newRow("kilo") << 1500.0 << 1.5 << "k";
        QTest::newRow("giga is the largest") << 5e12 << 5000.0 << "G";
    }
    void readoutValue()
    {
        QFETCH(double, value);
        QFETCH(double, scaled);
        QFETCH(QString, prefix);
        const ScaledValue s = ohmix::readoutValue(value);
        // qFuzzyCompare is relative and so accepts nothing but zero next to zero; adding 1 to both
        // sides gives small values an absolute tolerance of about 1e-12.
        QVERIFY(qFuzzyCompare(1 + s.value, 1 + scaled));
        QCOMPARE(s.prefix, prefix);
    }
};

// Creates no application object, so a slot that needs an event loop would need another main macro.
// The moc include below it is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_APPLESS_MAIN(TestGraphScale)
#include "tst_graphscale.moc"
