// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// TCP ports on 127.0.0.1 for tests that start real servers.

#include <QByteArray>
#include <QFile>
#include <QHostAddress>
#include <QList>
#include <QTcpServer>

// A TCP port nobody listens on now: the kernel's choice for port 0, let go again.
inline quint16 freeTcpPort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost) ? probe.serverPort() : 0;
}

// Whether a socket listens on 127.0.0.1:port (Linux's /proc/net/tcp: address and port in
// hex, state 0A is LISTEN).
inline bool listeningOnLocalHost(quint16 port)
{
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return false;
    const QByteArray local = "0100007F:" + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    for (const QByteArray &line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 3 && fields.at(1) == local && fields.at(3) == "0A")
            return true;
    }
    return false;
}
