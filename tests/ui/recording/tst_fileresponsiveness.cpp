// SPDX-License-Identifier: GPL-3.0-or-later
// The window goes on while a large recording is imported or exported: the file work runs on
// a thread of its own, and while it is held up the window's event loop still handles what
// is posted to it. Cancel at that moment leaves the recorder and the files as they were.
// How late the event loop gets is a figure of the benchmarks (BM_EventLoopLateness), not a
// matter of these tests, which do not depend on the machine's speed.

#include "core/recording/datafile.h"
#include "core/recording/filejob.h"
#include "core/recording/recorder.h"
#include "ui/recording/recordingactions.h"

#include <QCoreApplication>
#include <QEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <cmath>

namespace {

// Holds the file work at its last progress report (on the work's thread, which then cannot
// go on) until the window's event loop has handled an event posted from there. Cancels the
// work at that moment when asked to.
class WorkGate : public QObject
{
public:
    // A hold that the event loop never lets go fails the test after this, instead of
    // hanging it.
    static constexpr int PatienceMs = 30000;

    explicit WorkGate(bool cancel) : m_cancel(cancel) {}

    // Watches the job of the progress dialog that the actions show for it.
    void watch(ohmix::RecordingActions &actions)
    {
        connect(&actions, &ohmix::RecordingActions::fileProgress, this, [this, &actions](QProgressDialog *dialog) {
            m_dialog = dialog;
            m_job = actions.findChild<ohmix::FileJob *>();
            QVERIFY(m_job);
            // Direct: the lambda runs on the thread that reports the progress.
            connect(m_job, &ohmix::FileJob::progressChanged, m_job, [this](int step) {
                if (step == ohmix::FileJob::ProgressSteps)
                    hold();
            }, Qt::DirectConnection);
        });
    }

    bool held() const { return m_held; }
    bool workOnItsOwnThread() const { return m_workThread && m_workThread != thread(); }
    bool handledWhileHeld() const { return m_handledWhileRunning; }
    bool letGo() const { return m_letGo; }

protected:
    bool event(QEvent *e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        m_handledWhileRunning = m_job && m_job->isRunning();
        if (m_cancel && m_dialog) {
            auto *button = m_dialog->findChild<QPushButton *>();
            if (button)
                button->click();
        }
        m_gate.release();
        return true;
    }

private:
    void hold()
    {
        m_workThread = QThread::currentThread();
        m_held = true;
        QCoreApplication::postEvent(this, new QEvent(QEvent::User));
        m_letGo = m_gate.tryAcquire(1, PatienceMs);
    }

    const bool m_cancel;
    QProgressDialog *m_dialog = nullptr;
    ohmix::FileJob *m_job = nullptr;
    QSemaphore m_gate;
    std::atomic<QThread *> m_workThread{nullptr};
    std::atomic<bool> m_held{false};
    std::atomic<bool> m_letGo{false};
    bool m_handledWhileRunning = false;
};

// What a user sees of the recorder.
struct Snapshot
{
    int count;
    QVector<double> values;
    QDateTime start;
    QString unit;
    int rate;
    bool unsaved;

    explicit Snapshot(const ohmix::Recorder &r)
        : count(r.count())
        , start(r.startDateTime())
        , unit(r.unit())
        , rate(r.periodTicks())
        , unsaved(r.unsaved())
    {
        for (int i = 0; i < count; ++i)
            values << r.value(i);
    }
    bool operator==(const Snapshot &o) const
    {
        return count == o.count && values == o.values && start == o.start && unit == o.unit && rate == o.rate
            && unsaved == o.unsaved;
    }
};

QByteArray contentsOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TstFileResponsiveness : public QObject
{
    Q_OBJECT

private slots:
    void windowHandlesEventsWhileTheFileWorkIsHeld_data()
    {
        QTest::addColumn<bool>("exporting");
        QTest::addColumn<bool>("cancel");
        QTest::newRow("import") << false << false;
        QTest::newRow("import cancelled") << false << true;
        QTest::newRow("export") << true << false;
        QTest::newRow("export cancelled") << true << true;
    }

    void windowHandlesEventsWhileTheFileWorkIsHeld()
    {
        QFETCH(bool, exporting);
        QFETCH(bool, cancel);
        // Rows enough that an import is still at work when the test first sees it (the
        // gate is set once the progress dialog exists); an export waits for the window
        // anyway, for its copy of the samples.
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
        const QString target = dir.filePath(QStringLiteral("back.txt"));
        const QByteArray old("an older file\n");
        {
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(old), qint64(old.size()));
        }

        // Should the whole import be over before the gate is set (a machine that stalled the
        // test's thread for all of it), it runs again on a new recorder: the gate must have
        // held the work once.
        for (int attempt = 0; attempt < 3; ++attempt) {
            ohmix::Recorder rec;
            ohmix::RecordingActions actions(rec, nullptr);
            if (exporting) {
                QVERIFY(actions.importFromFile(source));
            } else {
                rec.setUnit(QStringLiteral("A"));
                ohmix::Recorder::Timing timing = rec.timing();
                timing.periodTicks = 10;
                rec.setTiming(timing, true);
                rec.start();
                for (int i = 0; i < 50; ++i)
                    rec.addValue(i * 0.25);
                rec.stop();
            }
            const Snapshot before(rec);
            QSignalSpy errors(&actions, &ohmix::RecordingActions::error);
            QSignalSpy notices(&rec, &ohmix::Recorder::error);
            WorkGate gate(cancel);
            gate.watch(actions);
            const bool done = exporting ? actions.exportToFile(target) : actions.importFromFile(source);
            if (!gate.held()) {
                QVERIFY2(!exporting, "the export was never held");
                continue;
            }
            QVERIFY2(gate.letGo(), "the event loop did not handle an event while the work was held");
            QVERIFY(gate.workOnItsOwnThread());
            QVERIFY(gate.handledWhileHeld());

            QCOMPARE(done, !cancel);
            if (cancel) {
                QVERIFY(Snapshot(rec) == before);
                QCOMPARE(contentsOf(target), old);
                QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                         QStringList({QStringLiteral("back.txt"), QStringLiteral("large.txt")}));
                QCOMPARE(errors.size() + notices.size(), 0);
            } else if (exporting) {
                QCOMPARE(contentsOf(target), contentsOf(source));
            } else {
                QCOMPARE(rec.count(), rows);
                QCOMPARE(rec.unit(), QStringLiteral("V"));
                QVERIFY(std::fabs(rec.value(rows - 1) - values.at(rows - 1)) <= 5e-7);
            }
            return;
        }
        QFAIL("the import ended every time before it could be held");
    }
};

QTEST_MAIN(TstFileResponsiveness)
#include "tst_fileresponsiveness.moc"
