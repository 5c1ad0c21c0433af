// SPDX-License-Identifier: GPL-3.0-or-later
// The ring of samples behind the recorder: order across the seam, resizing, extremes, and
// the extremes of the block pyramid against a plain scan of the same samples.
#include "core/recording/samplestore.h"

#include <QtTest>

#include <deque>
#include <random>

using namespace ohmix;

class TestSampleStore : public QObject
{
    Q_OBJECT

private:
    // A store of capacity 4 that has seen the values 1 .. 6 with the oldest discarded.
    static SampleStore wrapped()
    {
        SampleStore s(4);
        for (int v = 1; v <= 6; ++v) {
            if (s.isFull())
                s.discardOldest();
            s.append(v, 10 * v);
        }
        return s;
    }
    static QVector<double> values(const SampleStore &s)
    {
        QVector<double> out;
        for (int i = 0; i < s.count(); ++i)
            out << s.value(i);
        return out;
    }

    // The samples as a plain sequence, oldest first, and the extremes found by visiting
    // every one of them: what the store's pyramid must agree with.
    struct Reference {
        int capacity;
        std::deque<std::pair<double, double>> samples; // value, integral

        void resize(int c)
        {
            capacity = qMax(c, 1);
            while (int(samples.size()) > capacity)
                samples.pop_front();
        }
        bool minMax(int begin, int end, bool ofIntegral, double &lo, double &hi, bool &lowFirst) const
        {
            int loAt = -1, hiAt = -1;
            for (int i = begin; i <= end; ++i) {
                const auto &[value, integral] = samples[size_t(i)];
                const double v = ofIntegral ? integral : value;
                if (isGap(value) || isGap(v))
                    continue;
                if (loAt < 0 || v < lo) {
                    lo = v;
                    loAt = i;
                }
                if (hiAt < 0 || v > hi) {
                    hi = v;
                    hiAt = i;
                }
            }
            lowFirst = loAt <= hiAt;
            return loAt >= 0;
        }
    };

    // Every sample, and the extremes of `ranges` random ranges of both series, as in the
    // reference; the first difference as the failure's text.
    static QString difference(const SampleStore &s, const Reference &r, std::mt19937 &random, int ranges)
    {
        if (s.count() != int(r.samples.size()) || s.capacity() != r.capacity)
            return QStringLiteral("count %1/%2, capacity %3/%4")
                .arg(s.count()).arg(r.samples.size()).arg(s.capacity()).arg(r.capacity);
        for (int i = 0; i < s.count(); ++i) {
            const auto &[value, integral] = r.samples[size_t(i)];
            auto same = [](double a, double b) { return a == b || (isGap(a) && isGap(b)); };
            if (!same(s.value(i), value) || !same(s.integral(i), integral))
                return QStringLiteral("sample %1: %2, %3 instead of %4, %5")
                    .arg(i).arg(s.value(i)).arg(s.integral(i)).arg(value).arg(integral);
        }
        for (int q = 0; q < ranges && s.count() > 0; ++q) {
            // Lengths of every order of magnitude, so that short runs and whole levels show.
            const int length = 1 + int(std::exp(std::uniform_real_distribution<double>(0, std::log(s.count()))(random)));
            const int begin = std::uniform_int_distribution<int>(0, qMax(0, s.count() - length))(random);
            const int end = qMin(s.count() - 1, begin + length - 1);
            for (const bool ofIntegral : {false, true}) {
                double lo = 0, hi = 0, refLo = 0, refHi = 0;
                bool first = false, refFirst = false;
                const bool found = s.minMax(begin, end, ofIntegral, lo, hi, first);
                const bool refFound = r.minMax(begin, end, ofIntegral, refLo, refHi, refFirst);
                if (found != refFound || (found && (lo != refLo || hi != refHi || first != refFirst)))
                    return QStringLiteral("%1 %2 .. %3: %4 %5 %6 %7 instead of %8 %9 %10 %11")
                        .arg(ofIntegral ? "integral" : "value").arg(begin).arg(end)
                        .arg(found).arg(lo).arg(hi).arg(first)
                        .arg(refFound).arg(refLo).arg(refHi).arg(refFirst);
            }
        }
        return QString();
    }

private slots:
    void keepsTheNewestInOrderAcrossTheSeam()
    {
        const SampleStore s = wrapped();
        QCOMPARE(values(s), (QVector<double>{3, 4, 5, 6}));
        QCOMPARE(s.integral(0), 30.0);
        QCOMPARE(s.integral(3), 60.0);
    }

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
        QTest::newRow("gaps before the seam, values after it") << 1 << 4 << true << 9.0 << 9.0 << true;
        QTest::newRow("ending on a gap") << 5 << 6 << true << 1.0 << 1.0 << true;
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
        for (int i = 0; i < 4; ++i)
            s.discardOldest();
        // The integral of a gap sample lies outside every range: it must not count either.
        const double g = kGap;
        const double values[] = {5, g, g, g, 9, 1, g};
        for (double v : values)
            s.append(v, isGap(v) ? 100.0 : 10 * v);
        for (const bool ofIntegral : {false, true}) {
            const double scale = ofIntegral ? 10 : 1;
            double a = -7, b = -7;
            bool first = !lowFirst; // the opposite of the answer, so that an answer shows
            QCOMPARE(s.minMax(begin, end, ofIntegral, a, b, first), found);
            QCOMPARE(a, found ? scale * lo : -7.0);
            QCOMPARE(b, found ? scale * hi : -7.0);
            QCOMPARE(first, found ? lowFirst : !lowFirst);
        }
    }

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
        s.append(9, 0);
        QCOMPARE(s.value(s.count() - 1), 9.0);
    }
    // Random samples with gaps under random appends, discards, resizes, integral changes,
    // clears and replacements: after every step the store holds what the reference holds and
    // finds the same extremes over random ranges.
    void extremesMatchAPlainScan_data()
    {
        QTest::addColumn<int>("capacity");
        QTest::addColumn<int>("distinct"); // 0: any double; else values among so many integers
        QTest::addColumn<int>("gapPercent");
        QTest::addColumn<int>("resizePercent");
        QTest::addColumn<int>("steps");
        QTest::addColumn<unsigned>("seed");
        QTest::newRow("less than a block") << 50 << 0 << 10 << 2 << 3000 << 1u;
        QTest::newRow("many levels, a ragged last block") << 5000 << 0 << 5 << 0 << 12000 << 2u;
        QTest::newRow("ties among few values") << 2100 << 3 << 10 << 1 << 8000 << 3u;
        QTest::newRow("long runs of gaps") << 3000 << 0 << 70 << 1 << 8000 << 4u;
        QTest::newRow("frequent resizes") << 1500 << 5 << 10 << 15 << 4000 << 5u;
    }
    void extremesMatchAPlainScan()
    {
        QFETCH(int, capacity);
        QFETCH(int, distinct);
        QFETCH(int, gapPercent);
        QFETCH(int, resizePercent);
        QFETCH(int, steps);
        QFETCH(unsigned, seed);
        std::mt19937 random(seed);
        auto percent = [&](int p) { return std::uniform_int_distribution<int>(0, 99)(random) < p; };
        auto number = [&] {
            return distinct > 0 ? double(std::uniform_int_distribution<int>(0, distinct - 1)(random))
                                : std::uniform_real_distribution<double>(-1e3, 1e3)(random);
        };
        SampleStore s(capacity);
        Reference r{capacity, {}};
        bool gapRun = false;
        for (int step = 0; step < steps; ++step) {
            const int what = std::uniform_int_distribution<int>(0, 999)(random);
            if (percent(resizePercent)) {
                // Sizes around the count (where samples start to be dropped) and far from it.
                const int c = percent(50) ? s.count() + std::uniform_int_distribution<int>(-3, 3)(random)
                                          : std::uniform_int_distribution<int>(1, 2 * capacity)(random);
                s.resize(c);
                r.resize(c);
            } else if (what < 2) {
                s.clear();
                r.samples.clear();
            } else if (what < 3) {
                QVector<double> v(std::uniform_int_distribution<int>(0, s.capacity() + 5)(random));
                for (double &x : v)
                    x = percent(gapPercent) ? kGap : number();
                s.replace(v);
                r.samples.clear();
                for (int i = 0; i < qMin(v.size(), r.capacity); ++i)
                    r.samples.emplace_back(v[i], 0.0);
            } else if (what < 60) {
                s.discardOldest();
                if (!r.samples.empty())
                    r.samples.pop_front();
            } else if (what < 80 && s.count() > 0) {
                const int i = std::uniform_int_distribution<int>(0, s.count() - 1)(random);
                const double v = number();
                s.setIntegral(i, v);
                r.samples[size_t(i)].second = v;
            } else {
                if (s.isFull()) {
                    s.discardOldest();
                    r.samples.pop_front();
                }
                if (percent(5))
                    gapRun = !gapRun && percent(gapPercent);
                const double v = gapRun || percent(gapPercent) ? kGap : number();
                const double integral = isGap(v) ? 100.0 : number();
                s.append(v, integral);
                r.samples.emplace_back(v, integral);
            }
            const QString diff = difference(s, r, random, 4);
            QVERIFY2(diff.isEmpty(), qPrintable(QStringLiteral("step %1: %2").arg(step).arg(diff)));
        }
    }

    // A change of capacity keeps the samples in place where the ring allows, moves the
    // shorter part where it does not, and goes on storing as before.
    void resizeKeepsEverySampleInOrder_data()
    {
        QTest::addColumn<int>("capacity");
        QTest::addColumn<int>("discarded"); // before the ring is filled: where its seam lies
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("newCapacity");
        QTest::newRow("grow, not wrapped") << 1000 << 300 << 500 << 3000;
        QTest::newRow("grow, wrapped, short part at the start") << 1000 << 700 << 900 << 3000;
        QTest::newRow("grow, wrapped, long part at the start") << 1000 << 200 << 1000 << 3000;
        QTest::newRow("grow by less than the part at the start") << 1000 << 900 << 1000 << 1100;
        QTest::newRow("shrink, not wrapped, fits") << 3000 << 100 << 500 << 1000;
        QTest::newRow("shrink, not wrapped, past the new end") << 3000 << 700 << 500 << 1000;
        QTest::newRow("shrink, not wrapped, all past the new end") << 3000 << 2000 << 500 << 1000;
        QTest::newRow("shrink, wrapped") << 3000 << 2500 << 900 << 1000;
        QTest::newRow("shrink, wrapped, long part past the new end") << 3000 << 800 << 2500 << 2800;
        QTest::newRow("shrink below the count") << 3000 << 1700 << 3000 << 1000;
        QTest::newRow("same, full") << 3000 << 1700 << 3000 << 3000;
    }
    void resizeKeepsEverySampleInOrder()
    {
        QFETCH(int, capacity);
        QFETCH(int, discarded);
        QFETCH(int, count);
        QFETCH(int, newCapacity);
        std::mt19937 random(7);
        SampleStore s(capacity);
        Reference r{capacity, {}};
        int next = 0;
        auto add = [&] {
            if (s.isFull()) {
                s.discardOldest();
                r.samples.pop_front();
            }
            // Rising and falling saw teeth with a gap now and then.
            const double v = next % 97 == 0 ? kGap : double((next * 37) % 1000);
            s.append(v, -v);
            r.samples.emplace_back(v, -v);
            ++next;
        };
        for (int i = 0; i < discarded; ++i) {
            add();
            s.discardOldest();
            r.samples.pop_front();
        }
        for (int i = 0; i < count; ++i)
            add();
        const int dropped = s.resize(newCapacity);
        r.resize(newCapacity);
        QCOMPARE(dropped, count - int(r.samples.size()));
        QString diff = difference(s, r, random, 200);
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
        for (int i = 0; i < newCapacity + 300; ++i)
            add(); // through the seam of the new ring and beyond
        diff = difference(s, r, random, 200);
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }

    // A sample keeps its serial number while it is held; a number is never given twice.
    void serialsNameTheSamplesHeld()
    {
        SampleStore s(5);
        for (int i = 0; i < 5; ++i)
            s.append(i, 0);
        const qint64 third = s.serial(2);
        QCOMPARE(s.serial(3), third + 1);
        s.discardOldest();
        s.append(5, 0);
        QCOMPARE(s.serial(1), third); // the same sample, one index lower
        QCOMPARE(s.value(1), 2.0);
        QCOMPARE(s.resize(3), 2); // drops the two oldest
        QCOMPARE(s.serial(0), third + 1);
        QCOMPARE(s.value(0), 3.0);
        s.resize(8);
        QCOMPARE(s.serial(0), third + 1);

        qint64 used = s.serial(s.count() - 1);
        s.clear();
        s.append(9, 0);
        QVERIFY(s.serial(0) > used);
        used = s.serial(0);
        s.replace({1, 2, 3});
        QVERIFY(s.serial(0) > used);

        const quint64 revision = s.revision();
        s.append(4, 0);
        s.discardOldest();
        QCOMPARE(s.revision(), revision); // the held samples did not change
        s.setIntegral(1, 7.0);
        QVERIFY(s.revision() != revision);
    }
};

QTEST_APPLESS_MAIN(TestSampleStore)
#include "tst_samplestore.moc"
