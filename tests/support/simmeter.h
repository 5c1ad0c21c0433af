#pragma once

// A simulated meter (ohmix-sim) on a pseudo-terminal behind a symbolic link, for tests of
// the whole window. Stopping it makes its side of the pseudo-terminal go away like a
// pulled cable.

#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

class SimMeter
{
public:
    ~SimMeter() { stop(); }

    // Starts ohmix-sim with args and --link link; true once the link exists.
    bool start(const QString &link, const QStringList &args)
    {
        stop();
        m_process.reset(new QProcess);
        m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process->start(QStringLiteral(OHMIX_BIN_DIR "/ohmix-sim"), QStringList(args) << QStringLiteral("--link")
                                                                                          << link);
        if (!m_process->waitForStarted(10000))
            return false;
        // The first line is the device path; the link exists once it has been printed.
        while (!m_process->canReadLine())
            if (!m_process->waitForReadyRead(10000))
                return false;
        return !m_process->readLine().trimmed().isEmpty();
    }

    void stop()
    {
        if (!m_process)
            return;
        m_process->terminate();
        if (!m_process->waitForFinished(10000))
            m_process->kill();
        m_process->waitForFinished(10000);
        m_process.reset();
    }

private:
    std::unique_ptr<QProcess> m_process;
};
