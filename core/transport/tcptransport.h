// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/transport/rfc2217.h"
#include "core/transport/transport.h"

#include <QPointer>
#include <QQueue>
#include <QTcpSocket>

class QTimer;

// A serial port on the far end of a TCP connection (ser2net and the like):
//  - Raw: the bytes of the connection are the line's; its settings are the far end's, so
//    appliedSettings() is 0 however the line was to be set.
//  - Rfc2217: a telnet connection with the Com Port Control option; the line settings are
//    sent to the far end (rfc2217.h), 0xFF is escaped, the server's commands are taken out.
// open() starts the connect and returns Pending: the host lookup and the connect run in the
// event loop, never blocking it, and opened() or failed() follows (failed() also when the
// connect takes longer than connectTimeout()). A connection the far end closes or loses is
// lost(), like an unplugged device; open() again connects anew.
class TcpTransport : public Transport
{
    Q_OBJECT
public:
    enum class Kind { Raw, Rfc2217 };

    // displayName: the port name as the user gave it ("rfc2217://lab:4001").
    TcpTransport(Kind kind, const QString &host, quint16 port, const QString &displayName, QObject *parent = nullptr);
    ~TcpTransport() override;

    static constexpr int DefaultConnectTimeoutMs = 5000;
    void setConnectTimeout(int ms) { m_connectTimeoutMs = ms; }
    int connectTimeout() const { return m_connectTimeoutMs; }
    Kind kind() const { return m_kind; }

    QString displayName() const override { return m_displayName; }
    OpenResult open(const LineSettings &settings) override;
    void close() override;
    bool isOpen() const override { return m_state == State::Open; }
    QString failureText() const override { return m_failure; }
    int appliedSettings() const override { return m_applied; }
    bool present() const override { return true; }
    qint64 write(const char *data, qint64 size) override;
    qint64 read(char *data, qint64 maxSize, ReceiveTime *at) override;
    void setHeld(bool held) override;
    bool takeWaiting() override;

private:
    enum class State { Closed, Connecting, Open };
    struct Chunk {
        QByteArray bytes;
        ReceiveTime at;
    };
    void connected();
    void socketError(QAbstractSocket::SocketError error);
    void socketDisconnected();
    void connectTimedOut();
    // Reads what the socket holds, takes the telnet commands out (answering them), and queues
    // the data bytes with the time they were read. Returns whether data bytes came.
    bool pull();
    // Ends a connect that failed: failed() follows from the event loop.
    void fail(const QString &reason);
    void dropSocket();
    void sendToSocket(const QByteArray &bytes);

    Kind m_kind;
    QString m_host;
    quint16 m_port;
    QString m_displayName;
    int m_connectTimeoutMs = DefaultConnectTimeoutMs;
    State m_state = State::Closed;
    QPointer<QTcpSocket> m_socket;
    QTimer *m_connectTimer = nullptr;
    LineSettings m_settings;
    rfc2217::Client m_telnet;
    QQueue<Chunk> m_chunks;
    QString m_failure;
    int m_applied = 0;
    quint64 m_generation = 0; // counts opens and closes; a failure queued for an older one is void
    bool m_held = false;
    bool m_takingWaiting = false;
};
