// SPDX-License-Identifier: GPL-3.0-or-later
// The repaint pacing: tables of change, timer and paint times against the decisions, and
// streams of changes through a simulated event loop, all on a clock the test sets.
#include "ui/display/repaintpacer.h"

#include <QtTest>

#include <algorithm>
#include <optional>

namespace {

using Decision = RepaintPacer::Decision;

// One thing that happens to the pacer at time t: a change, the timer firing, or a paint.
struct Step {
    enum Kind { Change, Due, Paint } kind;
    qint64 t;
    Decision expected = Decision::Nothing; // of a change or a timer
};

Step change(qint64 t, Decision d) { return {Step::Change, t, d}; }
Step due(qint64 t, Decision d) { return {Step::Due, t, d}; }
Step paint(qint64 t) { return {Step::Paint, t}; }

constexpr Decision Now = Decision::RequestNow;
constexpr Decision Wait = Decision::WaitUntil;
constexpr Decision None = Decision::Nothing;

const char *name(Decision d)
{
    switch (d) {
    case Decision::Nothing:
        return "nothing";
    case Decision::RequestNow:
        return "request now";
    case Decision::WaitUntil:
        return "wait";
    }
    return "?";
}

} // namespace

Q_DECLARE_METATYPE(QList<Step>)

class TstRepaintPacer : public QObject
{
    Q_OBJECT
private slots:
    void decisions_data();
    void decisions();
    void streams_data();
    void streams();
    void widgetGlueFollowsTheClock();
};

void TstRepaintPacer::decisions_data()
{
    const qint64 i = RepaintPacer::DefaultIntervalMs;
    QTest::addColumn<QList<Step>>("steps");
    QTest::newRow("the very first change paints at once") << QList<Step>{change(0, Now)};
    QTest::newRow("a change after a quiet spell paints at once") << QList<Step>{paint(0), change(5000, Now)};
    QTest::newRow("a change exactly one interval after a paint paints at once") << QList<Step>{paint(0), change(i, Now)};
    QTest::newRow("a burst after a paint waits for the interval, then paints once")
        << QList<Step>{paint(0), change(1, Wait), change(2, None), change(i - 1, None), due(i, Now), paint(i),
                       due(2 * i, None)};
    QTest::newRow("changes before the paint asked for add nothing")
        << QList<Step>{change(0, Now), change(0, None), change(3, None), paint(4), change(4 + i, Now)};
    QTest::newRow("a timer that fires early waits again")
        << QList<Step>{paint(0), change(1, Wait), due(i - 2, Wait), due(i, Now)};
    QTest::newRow("a paint of its own before the due time leaves the timer nothing")
        << QList<Step>{paint(0), change(1, Wait), paint(10), due(i, None), change(i + 1, Wait)};
    QTest::newRow("a change after such a paint waits for that paint's interval")
        << QList<Step>{paint(0), change(1, Wait), paint(10), change(12, None), due(i, Wait), due(10 + i, Now)};
    QTest::newRow("a change after the due time does not wait for a late timer")
        << QList<Step>{paint(0), change(1, Wait), change(i + 6, Now), due(i + 7, None)};
    QTest::newRow("a request that brings no paint (a hidden widget) holds back for a while only")
        << QList<Step>{change(0, Now), change(RepaintPacer::LostRequestMs - 1, None),
                       change(RepaintPacer::LostRequestMs, Now)};
    QTest::newRow("a timer without a change waiting does nothing") << QList<Step>{paint(0), due(i, None)};
}

void TstRepaintPacer::decisions()
{
    QFETCH(QList<Step>, steps);
    RepaintPacer pacer;
    for (int k = 0; k < steps.size(); ++k) {
        const Step &s = steps.at(k);
        if (s.kind == Step::Paint) {
            pacer.painted(s.t);
            continue;
        }
        const Decision got = s.kind == Step::Change ? pacer.changed(s.t) : pacer.due(s.t);
        QVERIFY2(got == s.expected, qPrintable(QStringLiteral("step %1 (%2 at %3): %4, expected %5")
                                                   .arg(k)
                                                   .arg(s.kind == Step::Change ? "change" : "timer")
                                                   .arg(s.t)
                                                   .arg(name(got), name(s.expected))));
        if (got == Wait)
            QVERIFY(pacer.waiting() && pacer.dueAt() > s.t);
    }
}

void TstRepaintPacer::streams_data()
{
    // Changes every `gap` microseconds for a second, through an event loop that paints one
    // millisecond after a request and fires the timer at the time it was set for.
    QTest::addColumn<qint64>("gapUs");
    QTest::newRow("100 000 changes a second (a meter at full speed)") << qint64(10);
    QTest::newRow("one a millisecond") << qint64(1000);
    QTest::newRow("just quicker than the pace") << qint64(30000);
    QTest::newRow("slower than the pace: each at once") << qint64(50000);
    QTest::newRow("a real meter: two a second") << qint64(500000);
}

void TstRepaintPacer::streams()
{
    QFETCH(qint64, gapUs);
    RepaintPacer pacer;
    const qint64 interval = pacer.interval();
    std::optional<qint64> paintAt, timerAt;
    qint64 lastPaint = -1;
    int paints = 0;
    qint64 oldestUnpainted = -1; // the time of the first change that no paint has shown yet
    qint64 worstLatency = 0;
    const qint64 endUs = 1000 * 1000;
    auto act = [&](Decision d, qint64 now) {
        if (d == Now && !paintAt)
            paintAt = now + 1;
        else if (d == Wait)
            timerAt = pacer.dueAt();
    };
    for (qint64 now = 0; now <= 1000 + 2 * interval; ++now) {
        if (timerAt && *timerAt <= now) {
            timerAt.reset();
            act(pacer.due(now), now);
        }
        if (paintAt && *paintAt <= now) {
            paintAt.reset();
            if (lastPaint >= 0)
                QVERIFY2(now - lastPaint >= interval, qPrintable(QStringLiteral("paints at %1 and %2").arg(lastPaint).arg(now)));
            pacer.painted(now);
            lastPaint = now;
            ++paints;
            if (oldestUnpainted >= 0)
                worstLatency = std::max(worstLatency, now - oldestUnpainted);
            oldestUnpainted = -1;
        }
        for (qint64 us = now * 1000; us < (now + 1) * 1000 && us < endUs; ++us) {
            if (us % gapUs != 0)
                continue;
            if (oldestUnpainted < 0)
                oldestUnpainted = now;
            act(pacer.changed(now), now);
        }
    }
    QCOMPARE(oldestUnpainted, qint64(-1)); // the last change was painted
    QVERIFY2(paints <= 1000 / interval + 1, qPrintable(QString::number(paints)));
    // No change waits longer than the interval and the event loop's millisecond.
    QVERIFY2(worstLatency <= interval + 1, qPrintable(QString::number(worstLatency)));
    // Slower than the pace, every change is a paint of its own, one millisecond later.
    if (gapUs >= 1000 * (interval + 1)) {
        QCOMPARE(paints, int((endUs + gapUs - 1) / gapUs));
        QCOMPARE(worstLatency, qint64(1));
    }
}

// The glue reads its clock for every decision and asks for a paint through its callback; a
// change held back starts its timer for the rest of the interval.
void TstRepaintPacer::widgetGlueFollowsTheClock()
{
    const qint64 interval = RepaintPacer::DefaultIntervalMs;
    qint64 now = 1000;
    int requests = 0;
    PacedRepaint paced([&requests] { ++requests; });
    paced.setClock([&now] { return now; });
    auto *timer = paced.findChild<QTimer *>();
    QVERIFY(timer);
    paced.changed();
    QCOMPARE(requests, 1);
    QVERIFY(!timer->isActive());
    now += 1;
    paced.painted();
    now += 10;
    paced.changed();
    paced.changed();
    QCOMPARE(requests, 1);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), int(interval - 10));
    QCOMPARE(paced.pacer().dueAt(), now - 10 + interval);
    // Long after, the next change is asked for at once (the timer finds nothing left then).
    now += 10 * interval;
    paced.painted();
    now += 10 * interval;
    paced.changed();
    QCOMPARE(requests, 2);
}

QTEST_GUILESS_MAIN(TstRepaintPacer)
#include "tst_repaintpacer.moc"
