// SPDX-License-Identifier: GPL-3.0-or-later
// What the controller hands the recorder at a sampling tick.
#include "app/recorderfeed.h"

#include <QTest>

namespace {
constexpr qint64 Ms = 1000000; // nanoseconds
// Now is 1000 s, less than the oldest age in the table: 3600000 ms gives a stamp of -2600000 ms,
// so the age has to be a signed difference.
constexpr qint64 Now = 1000000 * Ms;
constexpr qint64 Period = 1000 * Ms;
} // namespace

class TestRecorderFeed : public QObject
{
    Q_OBJECT
private slots:
    void valueAtTick_data();
    void valueAtTick();
    void clearedUntilTheNextReading();
};

void TestRecorderFeed::valueAtTick_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<qint64>("ageNs");
    QTest::addColumn<bool>("recorded");
    QTest::newRow("fresh number") << int(Reading::Kind::Number) << 10 * Ms << true;
    // The limit is inclusive: an age of exactly 1000 ms still counts, 1001 ms does not.
    QTest::newRow("a whole period old") << int(Reading::Kind::Number) << Period << true;
    QTest::newRow("older than the period") << int(Reading::Kind::Number) << Period + Ms << false;
    QTest::newRow("much older") << int(Reading::Kind::Number) << 3600000 * Ms << false;
    // Age 0 rules out staleness, so the kind alone must reject this row and the next.
    QTest::newRow("fresh overload") << int(Reading::Kind::Overload) << 0LL << false;
    QTest::newRow("fresh logic level") << int(Reading::Kind::LogicHigh) << 0LL << false;
}

void TestRecorderFeed::valueAtTick()
{
    QFETCH(int, kind);
    QFETCH(qint64, ageNs);
    QFETCH(bool, recorded);
    Reading r;
    r.kind = Reading::Kind(kind);
    r.value = -2.5;
    r.steadyNs = Now - ageNs;
    RecorderFeed feed;
    QVERIFY(!feed.valueAt(Now, Period).has_value()); // nothing received yet
    feed.take(r);
    const std::optional<double> value = feed.valueAt(Now, Period);
    QCOMPARE(value.has_value(), recorded);
    if (recorded)
        QCOMPARE(*value, -2.5);
}

void TestRecorderFeed::clearedUntilTheNextReading()
{
    Reading r;
    // The kind keeps its default, which must count as a number for 4.0 to come back.
    r.value = 4.0;
    r.steadyNs = RecorderFeed::steadyNowNs();
    RecorderFeed feed;
    feed.take(r);
    // Uses the real clock, so this step has to follow the stamp within the 1000 ms period.
    QCOMPARE(feed.valueAt(RecorderFeed::steadyNowNs(), Period), std::optional<double>(4.0));
    feed.clear();
    QVERIFY(!feed.valueAt(RecorderFeed::steadyNowNs(), Period).has_value());
    r.value = 5.0;
    feed.take(r);
    // Asking at the reading's own stamp makes its age 0, so only a lasting effect of clear() could
    // hide 5.0.
    QCOMPARE(feed.valueAt(r.steadyNs, Period), std::optional<double>(5.0));
}

QTEST_APPLESS_MAIN(TestRecorderFeed)
#include "tst_recorderfeed.moc"
