// SPDX-License-Identifier: GPL-3.0-or-later
// The network transport against a server in the test itself (QTcpServer on 127.0.0.1): the
// bytes it puts on the connection, what it hands on of what it reads, a refused connect and a
// connection the far end closes.
#include "core/transport/tcptransport.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int WaitMs = 10000; // generous: only a fault makes a wait run out

QByteArray hex(const char *text) { return QByteArray::fromHex(QByteArray(text)); }

Transport::LineSettings line2400DtrOnRtsOff()
{
    Transport::LineSettings s;
    s.baudRate = 2400;
    s.dataBits = 8;
    s.parity = 0;
    s.stopBits = 1;
    s.dtr = true;
    s.rts = false;
    return s;
}

// Reads from a server-side socket until it holds at least `size` bytes. Waits in the event
// loop: the transport, in this thread too, answers the server meanwhile.
QByteArray readAtLeast(QTcpSocket *peer, int size)
{
    QByteArray got;
    QSignalSpy ready(peer, &QTcpSocket::readyRead);
    while (got.size() < size) {
        if (peer->bytesAvailable() == 0 && !ready.wait(WaitMs))
            break;
        got += peer->readAll();
    }
    return got;
}

// Everything the transport hands on, read until it has `size` bytes.
QByteArray transportRead(Transport &transport, int size)
{
    QByteArray got;
    QSignalSpy ready(&transport, &Transport::readyRead);
    char buffer[256];
    while (got.size() < size) {
        Transport::ReceiveTime at;
        const qint64 n = transport.read(buffer, sizeof buffer, &at);
        if (n > 0) {
            got.append(buffer, int(n));
            continue;
        }
        if (!ready.wait(WaitMs))
            break;
    }
    return got;
}

// A listening server and the transport connected to it.
struct Connection {
    QTcpServer server;
    QTcpSocket *peer = nullptr;
    std::unique_ptr<TcpTransport> transport;

    bool connect(TcpTransport::Kind kind, const Transport::LineSettings &settings)
    {
        if (!server.listen(QHostAddress::LocalHost))
            return false;
        transport = std::make_unique<TcpTransport>(kind, QStringLiteral("127.0.0.1"), server.serverPort(),
                                                   QStringLiteral("test-port"));
        QSignalSpy opened(transport.get(), &Transport::opened);
        if (transport->open(settings) != Transport::OpenResult::Pending)
            return false;
        // The server may have taken the connection in while the spy waited.
        if (!opened.wait(WaitMs) || !(server.hasPendingConnections() || server.waitForNewConnection(WaitMs)))
            return false;
        peer = server.nextPendingConnection();
        return peer && transport->isOpen();
    }
};

} // namespace

class TestTcpTransport : public QObject
{
    Q_OBJECT

private slots:
    void rfc2217SetsTheFarLine();
    void rfc2217EscapesBothWays();
    void rawPassesEveryByte();
    void refusedConnectFails();
    void unansweredConnectTimesOut();
    void closedByFarEndIsLostAndReopens();
};

void TestTcpTransport::rfc2217SetsTheFarLine()
{
    Connection c;
    QVERIFY(c.connect(TcpTransport::Kind::Rfc2217, line2400DtrOnRtsOff()));
    const QByteArray offers = hex("fffb00 fffb03 fffb2c fffd00 fffd03");
    QCOMPARE(readAtLeast(c.peer, offers.size()).toHex(' '), offers.toHex(' '));
    // The line goes out once the server agrees to the option; ser2net's greeting also offers
    // ECHO, which is refused.
    c.peer->write(hex("fffb03 fffd03 fffb01 fffe01 fffd00 fffb00 fffd2c"));
    QByteArray expected = hex("fffe01 fffa2c 01 00000960 fff0 fffa2c 02 08 fff0 fffa2c 03 01 fff0"
                              "fffa2c 04 01 fff0 fffa2c 05 08 fff0 fffa2c 05 0c fff0");
    // Nothing reads the transport here: it answers the server all the same.
    QCOMPARE(readAtLeast(c.peer, expected.size()).toHex(' '), expected.toHex(' '));
    QCOMPARE(c.transport->appliedSettings(), int(Transport::Baud | Transport::Framing | Transport::ModemLines));
}

void TestTcpTransport::rfc2217EscapesBothWays()
{
    Connection c;
    Transport::LineSettings settings = line2400DtrOnRtsOff();
    settings.configure = false;
    QVERIFY(c.connect(TcpTransport::Kind::Rfc2217, settings));
    readAtLeast(c.peer, hex("fffb00 fffb03 fffb2c fffd00 fffd03").size());
    c.peer->write(hex("01 ffff 02 fffa2c 65 00000960 fff0 03 ffff"));
    QCOMPARE(transportRead(*c.transport, 5).toHex(' '), hex("01 ff 02 03 ff").toHex(' '));
    const QByteArray request = hex("ff 10 ff");
    QCOMPARE(c.transport->write(request.constData(), request.size()), qint64(request.size()));
    QCOMPARE(readAtLeast(c.peer, 5).toHex(' '), hex("ffff 10 ffff").toHex(' '));
    QCOMPARE(c.transport->appliedSettings(), 0);
}

void TestTcpTransport::rawPassesEveryByte()
{
    Connection c;
    QVERIFY(c.connect(TcpTransport::Kind::Raw, line2400DtrOnRtsOff()));
    const QByteArray bytes = hex("ff fb 00 ff ff 41 fa 2c");
    c.peer->write(bytes);
    QCOMPARE(transportRead(*c.transport, bytes.size()).toHex(' '), bytes.toHex(' '));
    c.transport->write(bytes.constData(), bytes.size());
    QCOMPARE(readAtLeast(c.peer, bytes.size()).toHex(' '), bytes.toHex(' '));
    // The far end's line settings: nothing was set from here.
    QCOMPARE(c.transport->appliedSettings(), 0);
}

void TestTcpTransport::refusedConnectFails()
{
    quint16 port = 0;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
    } // closed: a connect to it is refused
    TcpTransport transport(TcpTransport::Kind::Raw, QStringLiteral("127.0.0.1"), port, QStringLiteral("socket://x"));
    QSignalSpy failed(&transport, &Transport::failed);
    QSignalSpy opened(&transport, &Transport::opened);
    QCOMPARE(transport.open(line2400DtrOnRtsOff()), Transport::OpenResult::Pending);
    QCOMPARE(failed.count(), 0); // never from within open()
    QVERIFY(failed.wait(WaitMs));
    QCOMPARE(opened.count(), 0);
    QVERIFY(!transport.isOpen());
    QVERIFY(transport.failureText().contains(QLatin1String("socket://x")));
    QCOMPARE(failed.at(0).at(0).toString(), transport.failureText());
}

void TestTcpTransport::unansweredConnectTimesOut()
{
    // A listener that takes no connection beyond the one it holds: with a backlog of 0 and
    // one connection waiting, the kernel leaves a further connect unanswered.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    QVERIFY(listener >= 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    QVERIFY(::bind(listener, reinterpret_cast<sockaddr *>(&address), length) == 0);
    QVERIFY(::listen(listener, 0) == 0);
    QVERIFY(::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length) == 0);
    const quint16 port = ntohs(address.sin_port);
    QTcpSocket filler;
    filler.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(filler.waitForConnected(WaitMs));

    TcpTransport transport(TcpTransport::Kind::Rfc2217, QStringLiteral("127.0.0.1"), port,
                           QStringLiteral("rfc2217://x"));
    transport.setConnectTimeout(200);
    QSignalSpy failed(&transport, &Transport::failed);
    QSignalSpy opened(&transport, &Transport::opened);
    QCOMPARE(transport.open(line2400DtrOnRtsOff()), Transport::OpenResult::Pending);
    QVERIFY(failed.wait(WaitMs));
    ::close(listener);
    QCOMPARE(opened.count(), 0);
    QVERIFY(!transport.isOpen());
    QCOMPARE(transport.failureText(), QStringLiteral("Cannot connect to rfc2217://x: no answer within 0.2 s"));
}

void TestTcpTransport::closedByFarEndIsLostAndReopens()
{
    QStringList order; // outlives the transport, whose close at the end is heard too
    Connection c;
    QVERIFY(c.connect(TcpTransport::Kind::Raw, line2400DtrOnRtsOff()));
    QObject::connect(c.transport.get(), &Transport::aboutToClose,
                     [&order] { order << QStringLiteral("aboutToClose"); });
    QObject::connect(c.transport.get(), &Transport::lost, [&order] { order << QStringLiteral("lost"); });
    QSignalSpy lost(c.transport.get(), &Transport::lost);
    c.peer->close();
    QVERIFY(lost.wait(WaitMs));
    QCOMPARE(order, QStringList({QStringLiteral("aboutToClose"), QStringLiteral("lost")}));
    QVERIFY(!c.transport->isOpen());
    // The reconnect: open() again connects anew.
    QSignalSpy opened(c.transport.get(), &Transport::opened);
    QCOMPARE(c.transport->open(line2400DtrOnRtsOff()), Transport::OpenResult::Pending);
    QVERIFY(opened.wait(WaitMs));
    QVERIFY(c.transport->isOpen());
    QVERIFY(c.server.hasPendingConnections() || c.server.waitForNewConnection(WaitMs));
}

QTEST_GUILESS_MAIN(TestTcpTransport)
#include "tst_tcptransport.moc"
