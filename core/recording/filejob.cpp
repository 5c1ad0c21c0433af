// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/recording/filejob.h"

#include <QThread>

namespace ohmix {

FileJob::FileJob(Work work, QObject *parent)
    : QObject(parent), m_work(std::move(work))
{
    // A queued connection to finished can only copy an Outcome whose type is registered.
    qRegisterMetaType<ohmix::FileJob::Outcome>();
}

FileJob::~FileJob()
{
    if (m_thread) {
        m_cancel = true;
        // The work still uses this object's members, so they must outlive it.
        m_thread->wait();
    }
}

void FileJob::start()
{
    // threadDone() clears m_thread, so after a run only the outcome blocks a restart.
    if (m_thread || m_outcome != Outcome::Running)
        return;
    m_thread = QThread::create([this] {
        const FileProgress progress = [this](qint64 done, qint64 total) {
            // 500 of 2000 gives step 250; a total of zero stays at 0.
            const int step = total > 0 ? int(qBound(qint64(0), done * ProgressSteps / total, qint64(ProgressSteps))) : 0;
            // Queued to the owner's thread; at most ProgressSteps + 1 of them.
            if (m_step.exchange(step) != step)
                emit progressChanged(step);
            return !m_cancel;
        };
        // Plain members suffice: threadDone() reads them only after wait().
        m_succeeded = m_work(progress, &m_reason);
    });
    // QThread::finished comes from the job's thread; the connection queues it to this one.
    connect(m_thread, &QThread::finished, this, &FileJob::threadDone);
    m_thread->start();
}

void FileJob::cancel() { m_cancel = true; }

void FileJob::threadDone()
{
    // finished is emitted just before the thread ends, and deleting a running QThread aborts.
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    if (m_succeeded && !(m_cancel && m_lateCancelDiscards)) {
        m_outcome = Outcome::Done;
        m_reason.clear();
    } else {
        m_outcome = m_cancel ? Outcome::Cancelled : Outcome::Failed;
    }
    emit finished(m_outcome, m_reason);
}

} // namespace ohmix
