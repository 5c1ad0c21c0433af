// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/transport/tcptransport.h"

#include <QDateTime>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

Transport::ReceiveTime now()
{
    Transport::ReceiveTime at;
    at.wallMs = QDateTime::currentMSecsSinceEpoch();
    at.steadyNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count();
    return at;
}

// The line settings in the codes of the Com Port Control option. The transport's codes are
// QSerialPort's: parity 0 none, 2 even, 3 odd, 4 space, 5 mark; stop bits 1, 2, 3 = 1.5.
rfc2217::LineSettings farEndLine(const Transport::LineSettings &s)
{
    rfc2217::LineSettings line;
    line.baudRate = quint32(std::max(0, s.baudRate));
    line.dataBits = quint8(std::clamp(s.dataBits, 5, 8));
    switch (s.parity) {
    case 2:
        line.parity = rfc2217::Parity::Even;
        break;
    case 3:
        line.parity = rfc2217::Parity::Odd;
        break;
    case 4:
        line.parity = rfc2217::Parity::Space;
        break;
    case 5:
        line.parity = rfc2217::Parity::Mark;
        break;
    default:
        line.parity = rfc2217::Parity::None;
        break;
    }
    line.stopBits = s.stopBits == 2 ? rfc2217::StopBits::Two
                  : s.stopBits == 3 ? rfc2217::StopBits::OneAndHalf
                                    : rfc2217::StopBits::One;
    line.dtr = s.dtr;
    line.rts = s.rts;
    return line;
}

} // namespace

TcpTransport::TcpTransport(Kind kind, const QString &host, quint16 port, const QString &displayName, QObject *parent)
    : Transport(parent)
    , m_kind(kind)
    , m_host(host)
    , m_port(port)
    , m_displayName(displayName)
    , m_connectTimer(new QTimer(this))
{
    m_connectTimer->setSingleShot(true);
    connect(m_connectTimer, &QTimer::timeout, this, &TcpTransport::connectTimedOut);
}

TcpTransport::~TcpTransport() { close(); }

Transport::OpenResult TcpTransport::open(const LineSettings &settings)
{
    close();
    ++m_generation;
    m_settings = settings;
    m_failure.clear();
    m_applied = 0;
    m_telnet = rfc2217::Client();
    m_state = State::Connecting;
    auto *socket = new QTcpSocket(this);
    m_socket = socket;
    connect(socket, &QTcpSocket::connected, this, &TcpTransport::connected);
    connect(socket, &QTcpSocket::disconnected, this, &TcpTransport::socketDisconnected);
    connect(socket, &QAbstractSocket::errorOccurred, this, &TcpTransport::socketError);
    connect(socket, &QTcpSocket::readyRead, this, [this] {
        if (m_takingWaiting || m_held)
            return;
        if (pull())
            emit readyRead();
    });
    m_connectTimer->start(m_connectTimeoutMs);
    socket->connectToHost(m_host, m_port);
    // A connect that failed at once has queued its failed(); the open is under way all the same.
    return OpenResult::Pending;
}

void TcpTransport::close()
{
    ++m_generation;
    m_connectTimer->stop();
    const bool wasOpen = m_state == State::Open;
    m_state = State::Closed;
    m_chunks.clear();
    if (wasOpen)
        emit aboutToClose();
    dropSocket();
}

void TcpTransport::dropSocket()
{
    QTcpSocket *socket = m_socket;
    m_socket = nullptr;
    m_held = false;
    if (!socket)
        return;
    disconnect(socket, nullptr, this, nullptr);
    socket->abort();
    // This may run inside one of the socket's own signals: delete it once that has returned.
    socket->deleteLater();
}

void TcpTransport::connected()
{
    if (m_state != State::Connecting)
        return;
    m_connectTimer->stop();
    m_state = State::Open;
    // A polled meter's request is a few bytes: sent at once, not held back to fill a segment.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    if (m_kind == Kind::Rfc2217) {
        QByteArray out = m_telnet.start();
        if (m_settings.configure) {
            // Sent now, or with the answer to the server's agreement to the option.
            out += m_telnet.setLine(farEndLine(m_settings));
            // Whether the far end could set its modem lines is not told: servers in front of a
            // pseudo-terminal never answer those commands. They count as set once sent.
            m_applied = Baud | Framing | ModemLines;
        }
        sendToSocket(out);
    }
    emit opened();
}

void TcpTransport::sendToSocket(const QByteArray &bytes)
{
    if (m_socket && !bytes.isEmpty())
        m_socket->write(bytes);
}

void TcpTransport::socketError(QAbstractSocket::SocketError error)
{
    Q_UNUSED(error);
    if (!m_socket || sender() != m_socket.data())
        return;
    if (m_state == State::Connecting)
        fail(tr("Cannot connect to %1: %2").arg(m_displayName, m_socket->errorString()));
    else if (m_state == State::Open && m_socket->state() != QAbstractSocket::ConnectedState)
        socketDisconnected();
}

void TcpTransport::socketDisconnected()
{
    if (m_state == State::Connecting) {
        fail(tr("Cannot connect to %1: %2").arg(m_displayName, tr("the connection was closed")));
        return;
    }
    if (m_state != State::Open)
        return;
    close();
    emit lost();
}

void TcpTransport::connectTimedOut()
{
    if (m_state != State::Connecting)
        return;
    fail(tr("Cannot connect to %1: no answer within %2 s").arg(m_displayName).arg(m_connectTimeoutMs / 1000.0));
}

void TcpTransport::fail(const QString &reason)
{
    close();
    m_failure = reason;
    const quint64 generation = m_generation;
    QTimer::singleShot(0, this, [this, generation, reason] {
        if (generation == m_generation)
            emit failed(reason);
    });
}

bool TcpTransport::pull()
{
    if (!m_socket || m_state != State::Open)
        return false;
    const QByteArray bytes = m_socket->readAll();
    if (bytes.isEmpty())
        return false;
    Chunk chunk;
    chunk.at = now();
    if (m_kind == Kind::Rfc2217) {
        rfc2217::Client::Received got = m_telnet.receive(bytes);
        m_telnet.takeAnswers(); // recorded by the codec; nothing here waits on them
        sendToSocket(got.reply);
        chunk.bytes = std::move(got.data);
    } else {
        chunk.bytes = bytes;
    }
    if (chunk.bytes.isEmpty())
        return false;
    m_chunks.enqueue(std::move(chunk));
    return true;
}

qint64 TcpTransport::write(const char *data, qint64 size)
{
    if (!m_socket || m_state != State::Open)
        return -1;
    const QByteArray bytes(data, int(size));
    const qint64 written = m_socket->write(m_kind == Kind::Rfc2217 ? rfc2217::Client::escape(bytes) : bytes);
    return written < 0 ? -1 : size;
}

qint64 TcpTransport::read(char *data, qint64 maxSize, ReceiveTime *at)
{
    if (m_chunks.isEmpty())
        pull(); // what the socket holds is the transport's already, held or not
    if (m_chunks.isEmpty() || maxSize <= 0)
        return 0;
    Chunk &first = m_chunks.head();
    const qint64 n = std::min<qint64>(maxSize, first.bytes.size());
    std::memcpy(data, first.bytes.constData(), size_t(n));
    if (at)
        *at = first.at;
    if (n == first.bytes.size())
        m_chunks.dequeue();
    else
        first.bytes.remove(0, int(n));
    return n;
}

void TcpTransport::setHeld(bool held)
{
    if (held == m_held || !m_socket)
        return;
    m_held = held;
    // While held the socket buffers no more than it has: the rest waits in the kernel.
    m_socket->setReadBufferSize(held ? std::max<qint64>(1, m_socket->bytesAvailable()) : 0);
    if (!held && m_state == State::Open && (m_socket->bytesAvailable() > 0 || !m_chunks.isEmpty())) {
        const quint64 generation = m_generation;
        QTimer::singleShot(0, this, [this, generation] {
            if (generation != m_generation || m_held)
                return;
            pull();
            if (!m_chunks.isEmpty())
                emit readyRead();
        });
    }
}

bool TcpTransport::takeWaiting()
{
    if (!m_socket || m_state != State::Open)
        return false;
    m_takingWaiting = true;
    const qint64 cap = m_socket->readBufferSize();
    m_socket->setReadBufferSize(0);
    m_socket->waitForReadyRead(0);
    m_takingWaiting = false;
    const bool came = pull();
    if (m_held && m_socket)
        m_socket->setReadBufferSize(std::max<qint64>(1, m_socket->bytesAvailable()));
    else if (m_socket)
        m_socket->setReadBufferSize(cap);
    return came;
}
