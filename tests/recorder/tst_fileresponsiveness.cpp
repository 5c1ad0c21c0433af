// SPDX-License-Identifier: GPL-3.0-or-later
// The window stays responsive while a large recording is imported and exported: a timer of
// the event loop is never held up for long, because the file work runs on a worker thread.

#include "recorder/datafile.h"
#include "recorder/dmmgraph.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cmath>

namespace {

// The event loop must answer within this (a frame at 20 per second).
constexpr qint64 MaxLatenessMs = 50;

// How late a fast repeating timer fires at worst while it runs.
class LatenessProbe
{
public:
    static constexpr int IntervalMs = 5;

    LatenessProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(IntervalMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_worst = qMax(m_worst, m_clock.restart() - IntervalMs);
            ++m_ticks;
        });
        m_clock.start();
        m_timer.start();
    }
    ~LatenessProbe() { m_timer.stop(); }

    // Including a hold-up that has not ended in a tick yet (work done just before a return).
    qint64 worstMs() const { return qMax(m_worst, m_clock.elapsed() - IntervalMs); }
    int ticks() const { return m_ticks; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_worst = 0;
    int m_ticks = 0;
};

} // namespace

class TstFileResponsiveness : public QObject
{
    Q_OBJECT

private slots:
    void largeImportAndExportKeepTheEventLoopGoing_data()
    {
        QTest::addColumn<bool>("exporting");
        QTest::newRow("import") << false;
        QTest::newRow("export") << true;
    }

    void largeImportAndExportKeepTheEventLoopGoing()
    {
        QFETCH(bool, exporting);
        // A million rows take the work of a few hundred milliseconds in the file.
        const int rows = 1000000;
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString source = dir.filePath(QStringLiteral("large.txt"));
        QVector<double> values(rows);
        for (int i = 0; i < rows; ++i)
            values[i] = 230.0 * std::sin(i * 0.001);
        QString reason;
        QVERIFY2(ohmix::exportDataFile(source, values.constData(), rows, QDateTime(QDate(2025, 1, 1), QTime(0, 0)),
                                       10, QStringLiteral("V"), &reason),
                 qPrintable(reason));

        DMMGraph g;
        if (exporting)
            QVERIFY(g.importFromFile(source));
        const QString target = dir.filePath(QStringLiteral("back.txt"));
        QElapsedTimer took;
        took.start();
        qint64 worst = 0;
        int ticks = 0;
        {
            LatenessProbe probe;
            QVERIFY(exporting ? g.exportToFile(target) : g.importFromFile(source));
            worst = probe.worstMs();
            ticks = probe.ticks();
        }
        qInfo("%s of %d rows: %lld ms, %d timer ticks, worst lateness %lld ms", exporting ? "export" : "import",
              rows, took.elapsed(), ticks, worst);
        QCOMPARE(g.sampleCount(), rows);
        if (exporting)
            QCOMPARE(QFileInfo(target).size(), QFileInfo(source).size());
        // The timer fired all along: the loop was not only waiting at the end.
        QVERIFY(ticks > 0);
        QVERIFY2(worst <= MaxLatenessMs, qPrintable(QStringLiteral("the event loop was held up %1 ms").arg(worst)));
    }
};

QTEST_MAIN(TstFileResponsiveness)
#include "tst_fileresponsiveness.moc"
