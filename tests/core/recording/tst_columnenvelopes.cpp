// The kept column extremes of the recorder's curves against the samples themselves, while
// the store slides, grows, scrolls, zooms and changes.
#include "core/recording/columnenvelopes.h"
#include "core/recording/graphscale.h"

#include <QtTest>

#include <vector>

using namespace ohmix;

namespace {

// What every column must hold: its samples scanned one by one.
struct Expected {
    int x, begin, end;
    double first, last;
    SampleStore::Extremes extremes;
};

std::vector<Expected> scanColumns(const SampleStore &store, bool ofIntegral, int first, int left, int maxX, double spp)
{
    std::vector<Expected> out;
    forEachColumn(store.count() - first, left, maxX, spp, [&](int x, int b, int e) {
        Expected c{x, first + b, first + e, store.series(first + b, ofIntegral), store.series(first + e, ofIntegral), {}};
        for (int i = c.begin; i <= c.end; ++i)
            c.extremes.add(store.series(i, ofIntegral));
        out.push_back(c);
    });
    return out;
}

bool sameNumber(double a, double b) { return (isGap(a) && isGap(b)) || a == b; }

// A reading from a few levels, so that equal extremes and extremes that leave are common,
// and a gap now and then.
struct Source {
    quint32 seed = 99;
    int gapEvery = 0;
    int n = 0;
    double next()
    {
        seed = seed * 1664525u + 1013904223u;
        ++n;
        if (gapEvery > 0 && (seed >> 10) % gapEvery == 0)
            return kGap;
        return double((seed >> 16) % 5);
    }
};

} // namespace

class TestColumnEnvelopes : public QObject
{
    Q_OBJECT

private:
    void compare(ColumnEnvelopes &cache, const SampleStore &store, bool ofIntegral, int first, double spp)
    {
        constexpr int kLeft = 10, kMaxX = 409;
        const std::vector<ColumnEnvelopes::Column> &got = cache.update(store, ofIntegral, first, kLeft, kMaxX, spp);
        const std::vector<Expected> want = scanColumns(store, ofIntegral, first, kLeft, kMaxX, spp);
        QCOMPARE(got.size(), want.size());
        for (size_t k = 0; k < want.size(); ++k) {
            const ColumnEnvelopes::Column &c = got[k];
            const Expected &w = want[k];
            const QString where = QStringLiteral("column %1 (samples %2 .. %3)").arg(w.x).arg(w.begin).arg(w.end);
            QVERIFY2(c.x == w.x && c.begin == w.begin && c.end == w.end, qPrintable(where));
            QVERIFY2(sameNumber(c.first, w.first) && sameNumber(c.last, w.last), qPrintable(where));
            QVERIFY2(c.extremes.empty() == w.extremes.empty(), qPrintable(where));
            if (!w.extremes.empty())
                QVERIFY2(c.extremes.lo == w.extremes.lo && c.extremes.hi == w.extremes.hi
                             && c.extremes.lowFirst == w.extremes.lowFirst,
                         qPrintable(where + QStringLiteral(": %1 .. %2, low first %3 instead of %4 .. %5, %6")
                                                .arg(c.extremes.lo).arg(c.extremes.hi).arg(c.extremes.lowFirst)
                                                .arg(w.extremes.lo).arg(w.extremes.hi).arg(w.extremes.lowFirst)));
        }
    }

private slots:
    void followsTheSamples_data()
    {
        QTest::addColumn<int>("capacity");
        QTest::addColumn<double>("samplesPerPixel");
        QTest::addColumn<int>("gapEvery"); // about one sample in this many is a gap; 0: none
        QTest::addColumn<int>("step");     // samples added between two pictures
        QTest::newRow("full store sliding by one, 10 per column") << 4000 << 10.0 << 0 << 1;
        QTest::newRow("full store sliding by one, 7.3 per column, gaps") << 2920 << 7.3 << 6 << 1;
        QTest::newRow("full store sliding by three, 2.5 per column") << 1000 << 2.5 << 0 << 3;
        QTest::newRow("sliding further than an update in place reaches") << 4000 << 10.0 << 0 << 150;
        QTest::newRow("one sample per column or less") << 300 << 0.7 << 4 << 1;
        QTest::newRow("mostly gaps") << 2000 << 5.0 << 2 << 1;
    }
    void followsTheSamples()
    {
        QFETCH(int, capacity);
        QFETCH(double, samplesPerPixel);
        QFETCH(int, gapEvery);
        QFETCH(int, step);
        SampleStore store(capacity);
        Source source;
        source.gapEvery = gapEvery;
        ColumnEnvelopes values, integrals;
        double integral = 0;
        auto append = [&] {
            if (store.isFull())
                store.discardOldest();
            const double v = source.next();
            integral += isGap(v) ? 0 : v - 2;
            store.append(v, integral);
        };
        // Growing: the columns on the left stay, the newest grows.
        for (int k = 0; k < capacity; k += 97) {
            for (int i = 0; i < 97 && !store.isFull(); ++i)
                append();
            compare(values, store, false, 0, samplesPerPixel);
            compare(integrals, store, true, 0, samplesPerPixel);
        }
        while (!store.isFull())
            append();
        // Sliding: every column loses samples on the left and gains on the right.
        for (int round = 0; round < 60; ++round) {
            for (int i = 0; i < step; ++i)
                append();
            compare(values, store, false, 0, samplesPerPixel);
            compare(integrals, store, true, 0, samplesPerPixel);
        }
    }

    void followsScrollingZoomingAndChanges()
    {
        SampleStore store(3000);
        Source source;
        source.gapEvery = 9;
        for (int i = 0; i < 3000; ++i)
            store.append(source.next(), i);
        ColumnEnvelopes cache;
        for (const int first : {0, 1, 2, 40, 39, 37, 500, 2990, 2999})
            compare(cache, store, false, first, 6.0);
        for (const double spp : {6.0, 6.5, 5.0, 0.5, 6.0})
            compare(cache, store, true, 100, spp);
        // A changed integral is not taken from the columns kept.
        compare(cache, store, true, 0, 6.0);
        store.setIntegral(30, -1000.0);
        compare(cache, store, true, 0, 6.0);
        // New samples under the old indexes: none of the kept columns is theirs.
        store.replace(QVector<double>(3000, 1.0));
        compare(cache, store, false, 0, 6.0);
        store.clear();
        for (int i = 0; i < 100; ++i)
            store.append(source.next(), 0);
        compare(cache, store, false, 0, 6.0);
        // Shortened: the oldest went, the kept samples keep their numbers.
        store.resize(60);
        compare(cache, store, false, 0, 6.0);
    }
};

QTEST_APPLESS_MAIN(TestColumnEnvelopes)
#include "tst_columnenvelopes.moc"
