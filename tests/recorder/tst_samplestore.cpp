// The ring of samples behind the recorder: order across the seam, resizing, extremes.
#include "recorder/samplestore.h"

#include <QtTest>

using namespace ohmix;

// Most tests start from a ring whose oldest sample does not lie in the first slot, so that index 0
// and the start of the storage differ. Each sample is a value with an integral, usually ten times
// the value, which shows whether the two stay together.
class TestSampleStore : public QObject
{
    Q_OBJECT

private:
    // A store of capacity 4 that has seen the values 1 .. 6 with the oldest discarded.
    static SampleStore wrapped()
    {
        SampleStore s(4);
        for (int v = 1; v <= 6; ++v) {
            // A full store needs its oldest sample discarded before the next append. With capacity
            // 4 this happens at 5 and 6, which drops 1 and 2.
            if (s.isFull())
                s.discardOldest();
            s.append(v, 10 * v);
        }
        return s;
    }
    // Index 0 is the oldest sample, so the list runs from oldest to newest.
    static QVector<double> values(const SampleStore &s)
    {
        QVector<double> out;
        for (int i = 0; i < s.count(); ++i)
            out << s.value(i);
        return out;
    }

private slots:
    void keepsTheNewestInOrderAcrossTheSeam()
    {
        const SampleStore s = wrapped();
        QCOMPARE(values(s), (QVector<double>{3, 4, 5, 6}));
        QCOMPARE(s.integral(0), 30.0);
        QCOMPARE(s.integral(3), 60.0);
    }

    // begin and end are sample indices and both belong to the range: 1 to 2 covers the values 4
    // and 5.
    void extremesAcrossTheSeam_data()
    {
        QTest::addColumn<int>("begin");
        QTest::addColumn<int>("end");
        QTest::addColumn<double>("lo");
        QTest::addColumn<double>("hi");
        QTest::newRow("all") << 0 << 3 << 3.0 << 6.0;
        QTest::newRow("one") << 2 << 2 << 5.0 << 5.0;
        QTest::newRow("straddling the seam") << 1 << 2 << 4.0 << 5.0;
        QTest::newRow("after the seam") << 2 << 3 << 5.0 << 6.0;
    }
    void extremesAcrossTheSeam()
    {
        QFETCH(int, begin);
        QFETCH(int, end);
        QFETCH(double, lo);
        QFETCH(double, hi);
        const SampleStore s = wrapped();
        double a, b;
        bool lowFirst;
        // The third argument chooses what is searched: false the values, true the integrals.
        s.minMax(begin, end, false, a, b, lowFirst);
        QCOMPARE(a, lo);
        QCOMPARE(b, hi);
        QVERIFY(lowFirst); // rising values
        s.minMax(begin, end, true, a, b, lowFirst);
        QCOMPARE(a, 10 * lo);
        QCOMPARE(b, 10 * hi);
    }

    void tellsWhichExtremeCameFirst()
    {
        SampleStore s(5);
        // The integral is the negated value, which turns the order round. Among the values the 9
        // comes before the 1, so the high is first; among the integrals -9 is the low and comes
        // before the high, -1.
        for (double v : {5.0, 9.0, 1.0, 4.0})
            s.append(v, -v);
        double lo, hi;
        bool lowFirst;
        s.minMax(0, 3, false, lo, hi, lowFirst);
        QVERIFY(!lowFirst); // 9 before 1
        s.minMax(0, 3, true, lo, hi, lowFirst);
        QVERIFY(lowFirst); // -9 before -1
        s.minMax(2, 3, false, lo, hi, lowFirst);
        QVERIFY(lowFirst);
    }

    void extremesPassOverGaps_data()
    {
        QTest::addColumn<int>("begin");
        QTest::addColumn<int>("end");
        QTest::addColumn<bool>("found");
        QTest::addColumn<double>("lo");
        QTest::addColumn<double>("hi");
        QTest::addColumn<bool>("lowFirst");
        // Samples 5, gap, gap | gap, 9, 1, gap, with the seam of the ring after index 2.
        QTest::newRow("all") << 0 << 6 << true << 1.0 << 9.0 << false;
        QTest::newRow("gaps between two values") << 0 << 4 << true << 5.0 << 9.0 << true;
        // With only one value in the range it is both low and high, and lowFirst is expected to be
        // true.
        QTest::newRow("gaps before the seam, values after it") << 1 << 4 << true << 9.0 << 9.0 << true;
        QTest::newRow("ending on a gap") << 5 << 6 << true << 1.0 << 1.0 << true;
        // Where nothing is found, the test does not use the numbers in lo and hi.
        QTest::newRow("only gaps across the seam") << 1 << 3 << false << 0.0 << 0.0 << false;
        QTest::newRow("one gap") << 6 << 6 << false << 0.0 << 0.0 << false;
    }
    void extremesPassOverGaps()
    {
        QFETCH(int, begin);
        QFETCH(int, end);
        QFETCH(bool, found);
        QFETCH(double, lo);
        QFETCH(double, hi);
        QFETCH(bool, lowFirst);
        SampleStore s(7);
        for (int i = 0; i < 4; ++i)
            s.append(0, 0); // moves the seam behind the third sample appended below
        // Four samples in and out leave the start at the fifth of seven slots. Three of the
        // samples below fit before the end, and the fourth goes to the first slot.
        for (int i = 0; i < 4; ++i)
            s.discardOldest();
        // The integral of a gap sample lies outside every range: it must not count either.
        const double g = kGap;
        const double values[] = {5, g, g, g, 9, 1, g};
        for (double v : values)
            s.append(v, isGap(v) ? 100.0 : 10 * v);
        for (const bool ofIntegral : {false, true}) {
            const double scale = ofIntegral ? 10 : 1;
            // -7 is no possible answer here, so it shows whether minMax left its outputs alone. It
            // must do so when the range holds only gaps.
            double a = -7, b = -7;
            bool first = !lowFirst; // the opposite of the answer, so that an answer shows
            QCOMPARE(s.minMax(begin, end, ofIntegral, a, b, first), found);
            QCOMPARE(a, found ? scale * lo : -7.0);
            QCOMPARE(b, found ? scale * hi : -7.0);
            QCOMPARE(first, found ? lowFirst : !lowFirst);
        }
    }

    // resize returns how many samples it dropped, always from the old end. A capacity of 0 is
    // raised to 1, so three of the four go and the 6 stays.
    void resizeKeepsTheNewest_data()
    {
        QTest::addColumn<int>("capacity");
        QTest::addColumn<QVector<double>>("kept");
        QTest::addColumn<int>("dropped");
        QTest::newRow("grow") << 8 << QVector<double>{3, 4, 5, 6} << 0;
        QTest::newRow("same") << 4 << QVector<double>{3, 4, 5, 6} << 0;
        QTest::newRow("shrink drops the oldest") << 3 << QVector<double>{4, 5, 6} << 1;
        QTest::newRow("never below one: the newest stays") << 0 << QVector<double>{6} << 3;
    }
    void resizeKeepsTheNewest()
    {
        QFETCH(int, capacity);
        QFETCH(QVector<double>, kept);
        QFETCH(int, dropped);
        SampleStore s = wrapped();
        QCOMPARE(s.resize(capacity), dropped);
        QCOMPARE(s.capacity(), qMax(capacity, 1));
        QCOMPARE(values(s), kept);
        // The integral moved with its value.
        QCOMPARE(s.integral(0), 10 * kept.first());
        // The ring goes on as before: a full store slides.
        if (s.isFull())
            s.discardOldest();
        // In the grown store there is still room, so the new sample only adds to the count. In the
        // full ones it takes the place just freed. Either way it must be the last in order.
        s.append(9, 0);
        QCOMPARE(s.value(s.count() - 1), 9.0);
    }
};

// The store needs no application object or event loop.
QTEST_APPLESS_MAIN(TestSampleStore)
#include "tst_samplestore.moc"
