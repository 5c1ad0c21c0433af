// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One long file operation (an export or an import of many rows) on a thread of its own, so
// that the event loop of the thread that started it goes on. Widget-free: the view shows
// its progress and offers the cancel; the recorder prepares the work and takes the result.

#include "core/recording/datafile.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>

class QThread;

namespace ohmix {

class FileJob : public QObject
{
    Q_OBJECT

public:
    enum class Outcome { Running, Done, Failed, Cancelled };

    // The work: runs once on the job's thread, reports through progress (which answers
    // false once the job is cancelled) and returns whether it succeeded, the reason of a
    // failure in *reason. It must touch nothing that the starting thread uses meanwhile.
    using Work = std::function<bool(const FileProgress &progress, QString *reason)>;

    explicit FileJob(Work work, QObject *parent = nullptr);
    // Cancels a running job and waits for its thread.
    ~FileJob() override;

    // Starts the work; once only.
    void start();
    Outcome outcome() const { return m_outcome; }
    QString reason() const { return m_reason; }
    bool isRunning() const { return m_outcome == Outcome::Running && m_thread; }

    // Whether a cancel that arrives after the work succeeded makes the outcome Cancelled:
    // true for work whose result is only taken afterwards (an import), false (the default)
    // for work that took effect by itself (an export whose file was committed).
    void setLateCancelDiscards(bool on) { m_lateCancelDiscards = on; }

    static constexpr int ProgressSteps = 1000; // progressChanged counts up to this

public slots:
    // Asks the work to stop at its next progress report.
    void cancel();

signals:
    // How far the work has come, 0 .. ProgressSteps; only on a change of the step.
    void progressChanged(int step);
    // Once, in the thread that owns the job, after the work returned.
    void finished(ohmix::FileJob::Outcome outcome, const QString &reason);

private:
    void threadDone();

    Work m_work;
    QThread *m_thread = nullptr;
    std::atomic<bool> m_cancel{false};
    std::atomic<int> m_step{-1};
    bool m_succeeded = false;
    bool m_lateCancelDiscards = false;
    Outcome m_outcome = Outcome::Running;
    QString m_reason;
};

} // namespace ohmix

Q_DECLARE_METATYPE(ohmix::FileJob::Outcome)
