// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A simulated meter (ohmix-sim) on a pseudo-terminal behind a symbolic link, for tests of
// the whole window. Stopping it makes its side of the pseudo-terminal go away like a
// pulled cable.

#include "core/meter/readevent.h"

#include <QProcess>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariantMap>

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

// A current configuration (version 0 / revision 84: no welcome box; no tips) for the
// VC820 protocol on device, with external setup (a pseudo-terminal has no modem lines)
// and one sample a second, plus the given keys. Replaces whatever the store held.
inline void writeSimMeterConfig(const QString &device, const QVariantMap &extra = {})
{
    QSettings s;
    s.clear();
    s.setValue(QStringLiteral("Ohmix/version"), 0);
    s.setValue(QStringLiteral("Ohmix/revision"), 84);
    s.setValue(QStringLiteral("Ohmix/show-tip"), false);
    s.setValue(QStringLiteral("Port settings/device"), device);
    s.setValue(QStringLiteral("DMM/model"), QStringLiteral("Manual"));
    s.setValue(QStringLiteral("DMM/data-format"), int(ReadEvent::VC820));
    s.setValue(QStringLiteral("DMM/external-setup"), true);
    s.setValue(QStringLiteral("Sample/rate"), 1);
    s.setValue(QStringLiteral("Sample/rate-unit"), 0);
    for (auto it = extra.begin(); it != extra.end(); ++it)
        s.setValue(it.key(), it.value());
    s.sync();
}
