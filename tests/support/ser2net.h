// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A real ser2net on 127.0.0.1 for tests of network ports: its own YAML in a directory of the
// test's, a raw TCP port and a telnet Com Port Control port in front of one device, each at a
// line setting of its own, started in the foreground and stopped by its process ID.

#include "tests/support/tcpport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <memory>

// Where ser2net is installed (often /usr/sbin, not on a user's PATH); empty when it is not.
inline QString findSer2net()
{
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("ser2net"));
    if (!onPath.isEmpty())
        return onPath;
    return QStandardPaths::findExecutable(QStringLiteral("ser2net"),
                                          {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
}

class Ser2net
{
public:
    // rawLine and telnetLine in ser2net's form ("2400n81"): what ser2net sets the device to
    // when a client of that port connects.
    Ser2net(const QString &program, const QString &dir, const QString &device, const QString &rawLine,
            const QString &telnetLine, int waitMs)
        : m_program(program)
        , m_config(dir + QStringLiteral("/ser2net.yaml"))
        , m_pidFile(dir + QStringLiteral("/ser2net.pid"))
        , m_rawPort(freeTcpPort())
        , m_telnetPort(freeTcpPort())
        , m_waitMs(waitMs)
    {
        QFile f(m_config);
        if (m_program.isEmpty() || !f.open(QIODevice::WriteOnly) || m_rawPort == 0 || m_telnetPort == 0
            || m_rawPort == m_telnetPort)
            return;
        // "local": the pseudo-terminal has no modem lines to watch; "kickolduser": a new
        // client takes over from one ser2net has not yet seen go.
        const QString connection = QStringLiteral("connection: &%1\n"
                                                  "  accepter: %2tcp,127.0.0.1,%3\n"
                                                  "  connector: serialdev,%4,%5,local\n"
                                                  "  options:\n"
                                                  "    kickolduser: true\n");
        f.write(QStringLiteral("%YAML 1.1\n---\n").toUtf8());
        f.write(connection.arg(QStringLiteral("raw"), QString(), QString::number(m_rawPort), device, rawLine).toUtf8());
        f.write(connection
                    .arg(QStringLiteral("telnet"), QStringLiteral("telnet(rfc2217),"), QString::number(m_telnetPort),
                         device, telnetLine)
                    .toUtf8());
        m_valid = true;
    }
    ~Ser2net() { stop(); }

    // Starts ser2net; true once both its ports listen.
    bool start()
    {
        if (!m_valid)
            return false;
        m_process = std::make_unique<QProcess>();
        m_process->setProcessChannelMode(QProcess::ForwardedChannels);
        m_process->start(m_program, {QStringLiteral("-n"), QStringLiteral("-u"), QStringLiteral("-c"), m_config,
                                     QStringLiteral("-P"), m_pidFile});
        if (!m_process->waitForStarted(m_waitMs))
            return false;
        // Read from the kernel's socket table, not by connecting: a connect would make ser2net
        // open the terminal, and a client right after it might find it still in use.
        QElapsedTimer since;
        since.start();
        while (since.elapsed() < m_waitMs && m_process->state() == QProcess::Running) {
            if (listeningOnLocalHost(m_rawPort) && listeningOnLocalHost(m_telnetPort))
                return true;
            m_process->waitForFinished(10); // ser2net ending is an answer too
        }
        return false;
    }
    // Stops it by its process ID (SIGTERM), as its service would be.
    void stop()
    {
        if (!m_process)
            return;
        m_process->terminate();
        if (!m_process->waitForFinished(m_waitMs))
            m_process->kill();
        m_process->waitForFinished(m_waitMs);
        m_process.reset();
    }
    QString rawUrl() const { return QStringLiteral("socket://127.0.0.1:%1").arg(m_rawPort); }
    QString telnetUrl() const { return QStringLiteral("rfc2217://127.0.0.1:%1").arg(m_telnetPort); }

private:
    QString m_program;
    QString m_config;
    QString m_pidFile;
    quint16 m_rawPort;
    quint16 m_telnetPort;
    int m_waitMs;
    bool m_valid = false;
    std::unique_ptr<QProcess> m_process;
};
