// SPDX-License-Identifier: GPL-3.0-or-later
// The telnet Com Port Control client, byte by byte: what it sends to open the negotiation and
// to set a line, how it answers the server's requests, and what it takes out of and leaves in
// the bytes it reads.
#include "core/transport/rfc2217.h"

#include <QTest>

using namespace rfc2217;

namespace {

// Hex with blanks, as the bytes are written in the tables below.
QByteArray hex(const char *text) { return QByteArray::fromHex(QByteArray(text)); }

// What ser2net 4.3 sends on connecting to a telnet(rfc2217) port.
const char *const Ser2netGreeting = "fffb03 fffd03 fffb01 fffe01 fffd00 fffb00 fffd2c";

LineSettings line(quint32 baud, quint8 bits, Parity parity, StopBits stop, bool dtr, bool rts)
{
    LineSettings l;
    l.baudRate = baud;
    l.dataBits = bits;
    l.parity = parity;
    l.stopBits = stop;
    l.dtr = dtr;
    l.rts = rts;
    return l;
}

// A client that has sent its offers and read the server's agreement to COM-PORT-OPTION.
Client agreedClient()
{
    Client client;
    client.start();
    client.receive(hex("fffd2c"));
    return client;
}

} // namespace

Q_DECLARE_METATYPE(rfc2217::LineSettings)

class TestRfc2217 : public QObject
{
    Q_OBJECT

private slots:
    void startOffersBinarySgaAndComPort();
    void lineCommands_data();
    void lineCommands();
    void lineWaitsForAgreement();
    void lineSentAtOnceWhenAgreed();
    void negotiation_data();
    void negotiation();
    void received_data();
    void received();
    void splitAnywhereGivesTheSame();
    void answersRecorded();
    void escapeDoublesFf();
    void longSubnegotiationSkipped();
};

void TestRfc2217::startOffersBinarySgaAndComPort()
{
    Client client;
    QCOMPARE(client.start().toHex(' '), hex("fffb00 fffb03 fffb2c fffd00 fffd03").toHex(' '));
    QVERIFY(!client.comPortAgreed());
}

void TestRfc2217::lineCommands_data()
{
    QTest::addColumn<LineSettings>("settings");
    QTest::addColumn<QByteArray>("expected");
    // SET-BAUDRATE (4 bytes, network order), SET-DATASIZE, SET-PARITY, SET-STOPSIZE, then
    // SET-CONTROL for DTR and for RTS.
    QTest::newRow("2400 8N1, DTR on, RTS off")
        << line(2400, 8, Parity::None, StopBits::One, true, false)
        << hex("fffa2c 01 00000960 fff0  fffa2c 02 08 fff0  fffa2c 03 01 fff0  fffa2c 04 01 fff0"
               "fffa2c 05 08 fff0  fffa2c 05 0c fff0");
    QTest::newRow("19200 7O1, DTR on, RTS off")
        << line(19200, 7, Parity::Odd, StopBits::One, true, false)
        << hex("fffa2c 01 00004b00 fff0  fffa2c 02 07 fff0  fffa2c 03 02 fff0  fffa2c 04 01 fff0"
               "fffa2c 05 08 fff0  fffa2c 05 0c fff0");
    QTest::newRow("9600 7E2, DTR off, RTS on")
        << line(9600, 7, Parity::Even, StopBits::Two, false, true)
        << hex("fffa2c 01 00002580 fff0  fffa2c 02 07 fff0  fffa2c 03 03 fff0  fffa2c 04 02 fff0"
               "fffa2c 05 09 fff0  fffa2c 05 0b fff0");
    // A rate with 0xFF bytes: doubled inside the subnegotiation too.
    QTest::newRow("65535 baud, 0xFF escaped")
        << line(65535, 8, Parity::None, StopBits::One, true, true)
        << hex("fffa2c 01 0000ffffffff fff0  fffa2c 02 08 fff0  fffa2c 03 01 fff0  fffa2c 04 01 fff0"
               "fffa2c 05 08 fff0  fffa2c 05 0b fff0");
}

void TestRfc2217::lineCommands()
{
    QFETCH(LineSettings, settings);
    QFETCH(QByteArray, expected);
    QCOMPARE(Client::lineCommands(settings).toHex(' '), expected.toHex(' '));
}

void TestRfc2217::lineWaitsForAgreement()
{
    const LineSettings settings = line(2400, 8, Parity::None, StopBits::One, true, false);
    Client client;
    client.start();
    QVERIFY(client.setLine(settings).isEmpty());
    // Data before the agreement passes; the settings go out with the answer to DO COM-PORT.
    const Client::Received before = client.receive(hex("41 fffb03"));
    QCOMPARE(before.data, QByteArray("A"));
    QVERIFY(before.reply.isEmpty());
    const Client::Received agreed = client.receive(hex("fffd2c"));
    QCOMPARE(agreed.reply.toHex(' '), Client::lineCommands(settings).toHex(' '));
    QVERIFY(client.comPortAgreed());
    // Sent once: a repeated DO is no reason to set the line again.
    QVERIFY(client.receive(hex("fffd2c")).reply.isEmpty());
}

void TestRfc2217::lineSentAtOnceWhenAgreed()
{
    const LineSettings settings = line(19200, 7, Parity::Odd, StopBits::One, true, false);
    Client client = agreedClient();
    QCOMPARE(client.setLine(settings).toHex(' '), Client::lineCommands(settings).toHex(' '));
}

void TestRfc2217::negotiation_data()
{
    QTest::addColumn<bool>("started");
    QTest::addColumn<QByteArray>("server");
    QTest::addColumn<QByteArray>("reply");
    // After start() the agreed options need no answer; ECHO, offered by ser2net, is refused.
    QTest::newRow("ser2net greeting") << true << hex(Ser2netGreeting) << hex("fffe01");
    QTest::newRow("unknown DO refused with WONT") << true << hex("fffd18") << hex("fffc18");
    QTest::newRow("unknown WILL refused with DONT") << true << hex("fffb05") << hex("fffe05");
    QTest::newRow("refused again when asked again") << true << hex("fffd18 fffd18") << hex("fffc18 fffc18");
    QTest::newRow("DONT for an option never on: silent") << true << hex("fffe18") << QByteArray();
    QTest::newRow("WONT for an option never on: silent") << true << hex("fffc05") << QByteArray();
    // Asked first by the server: the client agrees for the options it knows.
    QTest::newRow("not started: DO BINARY agreed") << false << hex("fffd00") << hex("fffb00");
    QTest::newRow("not started: WILL SGA agreed") << false << hex("fffb03") << hex("fffd03");
    QTest::newRow("not started: DO COM-PORT agreed") << false << hex("fffd2c") << hex("fffb2c");
    // An option switched on and then off by the server is acknowledged once.
    QTest::newRow("DONT after DO: WONT") << true << hex("fffd00 fffe00 fffe00") << hex("fffc00");
    QTest::newRow("WONT after WILL: DONT") << true << hex("fffb03 fffc03 fffc03") << hex("fffe03");
}

void TestRfc2217::negotiation()
{
    QFETCH(bool, started);
    QFETCH(QByteArray, server);
    QFETCH(QByteArray, reply);
    Client client;
    if (started)
        client.start();
    const Client::Received got = client.receive(server);
    QCOMPARE(got.reply.toHex(' '), reply.toHex(' '));
    QVERIFY(got.data.isEmpty());
}

void TestRfc2217::received_data()
{
    QTest::addColumn<QByteArray>("server");
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("plain data") << hex("01 02 7f 80 fe") << hex("01 02 7f 80 fe");
    QTest::newRow("IAC IAC is one 0xFF") << hex("ff ff 41 ffff ffff") << hex("ff 41 ff ff");
    QTest::newRow("data around commands") << hex("41 fffb03 42 fffd2c 43") << QByteArray("ABC");
    QTest::newRow("data around an answer")
        << hex("31 fffa2c 65 00000960 fff0 32 fffa2c 69 08 fff0 33") << QByteArray("123");
    QTest::newRow("IAC IAC inside an answer is not data")
        << hex("31 fffa2c 65 0000ffffffff fff0 32") << QByteArray("12");
    QTest::newRow("NOP and GA dropped") << hex("41 fff1 42 fff9 43") << QByteArray("ABC");
    QTest::newRow("subnegotiation broken off by a command") << hex("41 fffa2c 65 00 fffd03 42") << QByteArray("AB");
    QTest::newRow("ser2net greeting then data") << hex(Ser2netGreeting) + hex("0d0a") << hex("0d0a");
}

void TestRfc2217::received()
{
    QFETCH(QByteArray, server);
    QFETCH(QByteArray, data);
    Client client;
    client.start();
    QCOMPARE(client.receive(server).data.toHex(' '), data.toHex(' '));
}

void TestRfc2217::splitAnywhereGivesTheSame()
{
    // A greeting, data with 0xFF, the answers to a line setting, a notification: cut in two at
    // every place, and byte by byte, the client reads the same data, answers and replies.
    const QByteArray stream =
        hex(Ser2netGreeting)
        + hex("41 ffff 42 fffa2c 65 00000960 fff0 43 fffa2c 66 08 fff0 fffd18 44 fffa2c 6b 00 fff0 ff ff");
    const QByteArray data = hex("41 ff 42 43 44 ff");
    const QByteArray reply = hex("fffe01 fffc18");
    const auto answersOf = [](const Client &client) {
        QByteArray flat;
        for (const Answer &a : client.answers())
            flat += char(a.command) + a.value + '|';
        return flat.toHex(' ');
    };
    Client whole;
    whole.start();
    const Client::Received all = whole.receive(stream);
    QCOMPARE(all.data.toHex(' '), data.toHex(' '));
    QCOMPARE(all.reply.toHex(' '), reply.toHex(' '));
    QCOMPARE(whole.answers().size(), 3);

    for (int cut = 1; cut < stream.size(); ++cut) {
        Client client;
        client.start();
        const Client::Received a = client.receive(stream.left(cut));
        const Client::Received b = client.receive(stream.mid(cut));
        QCOMPARE((a.data + b.data).toHex(' '), data.toHex(' '));
        QCOMPARE((a.reply + b.reply).toHex(' '), reply.toHex(' '));
        QCOMPARE(answersOf(client), answersOf(whole));
    }
    Client bytewise;
    bytewise.start();
    QByteArray got;
    for (char c : stream)
        got += bytewise.receive(QByteArray(1, c)).data;
    QCOMPARE(got.toHex(' '), data.toHex(' '));
    QCOMPARE(answersOf(bytewise), answersOf(whole));
}

void TestRfc2217::answersRecorded()
{
    Client client = agreedClient();
    // The answers to SET-BAUDRATE (with a 0xFF value byte) and SET-DATASIZE; a subnegotiation of
    // another option and a client command echoed back are not answers.
    client.receive(hex("fffa2c 65 0000ffffffff fff0 fffa18 00 fff0 fffa2c 01 00 fff0 fffa2c 66 07 fff0"));
    const QVector<Answer> answers = client.takeAnswers();
    QCOMPARE(answers.size(), 2);
    QCOMPARE(int(answers.at(0).command), int(CmdSetBaudRate));
    QCOMPARE(answers.at(0).value.toHex(' '), hex("0000ffff").toHex(' '));
    QCOMPARE(int(answers.at(1).command), int(CmdSetDataSize));
    QCOMPARE(answers.at(1).value.toHex(' '), hex("07").toHex(' '));
    QVERIFY(client.answers().isEmpty());
}

void TestRfc2217::escapeDoublesFf()
{
    QCOMPARE(Client::escape(hex("01 ff 02 ffff")).toHex(' '), hex("01 ffff 02 ffffffff").toHex(' '));
    QCOMPARE(Client::escape(hex("01 02 fe")).toHex(' '), hex("01 02 fe").toHex(' '));
}

void TestRfc2217::longSubnegotiationSkipped()
{
    // A long subnegotiation (a signature) is skipped without being kept, and reading goes on.
    Client client = agreedClient();
    const QByteArray signature(1000, 'S');
    const Client::Received got = client.receive(hex("fffa2c 64") + signature + hex("fff0 41 fffa2c 65 00000960 fff0"));
    QCOMPARE(got.data, QByteArray("A"));
    QCOMPARE(client.answers().size(), 1);
    QCOMPARE(int(client.answers().at(0).command), int(CmdSetBaudRate));
}

QTEST_GUILESS_MAIN(TestRfc2217)
#include "tst_rfc2217.moc"
