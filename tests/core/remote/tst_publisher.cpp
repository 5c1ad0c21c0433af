// SPDX-License-Identifier: GPL-3.0-or-later
// The publisher against a real mosquitto on 127.0.0.1: readings arrive once each, in order,
// numbered on from 1, with the fields of the reading; the retained status says online and
// offline; what the broker has not taken waits in the outbox through an outage and through a
// restart of the publisher, and goes in order once the broker is back; a full outbox drops
// the oldest and a record says how many; the Home Assistant config describes the sensor.
// Skipped where mosquitto is not installed.

#include "core/mqtt/outbox.h"
#include "core/remote/publisher.h"
#include "tests/support/mosquitto.h"
#include "tests/support/readings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <memory>

namespace {

constexpr int WaitMs = 20000; // generous: only a fault makes a wait run out
// The two topics below are built from this constant while the file's globals are initialised. That
// works because constants in one file are initialised in the order they stand, so prefix has to
// stay above them.
const QString prefix = QStringLiteral("lab/bench1");
const QString readingTopic = prefix + QStringLiteral("/reading");
const QString statusTopic = prefix + QStringLiteral("/status");

Publisher::Options optionsFor(quint16 port, const QString &outbox, const QString &topicPrefix = prefix)
{
    Publisher::Options o;
    QString error;
    if (!MqttUrl::parse(QStringLiteral("mqtt://127.0.0.1:%1/%2").arg(port).arg(topicPrefix), &o.broker, &error))
        qWarning("%s", qPrintable(error));
    o.meter = QStringLiteral("bench meter");
    o.model = QStringLiteral("VC820");
    o.utc = true;
    o.outboxFolder = outbox;
    return o;
}

// The JSON of a "topic payload" line on topic; an empty object for another topic or no JSON.
QJsonObject payloadOn(const QString &line, const QString &topic)
{
    // The space is part of the match, so a longer topic that merely begins with this one is not
    // taken for it. The payload then starts one character after the topic.
    if (!line.startsWith(topic + QLatin1Char(' ')))
        return {};
    return QJsonDocument::fromJson(line.mid(topic.size() + 1).toUtf8()).object();
}

// The sequence numbers of the records among lines.
QList<qint64> sequences(const QStringList &lines)
{
    QList<qint64> seqs;
    for (const QString &line : lines)
        seqs << qint64(payloadOn(line, readingTopic).value(QStringLiteral("seq")).toDouble(-1));
    return seqs;
}

QList<qint64> range(qint64 from, qint64 to)
{
    // Both ends are included: range(1, 3) is 1, 2, 3. A from above to gives an empty list.
    QList<qint64> r;
    for (qint64 i = from; i <= to; ++i)
        r << i;
    return r;
}

// What the broker keeps retained on topic, read by a fresh subscriber.
QString retainedOn(MosquittoBroker &broker, const QString &topic)
{
    // A broker sends a retained message as soon as someone subscribes, so one line is enough. A
    // failed subscription and a wait that runs out both give "(nothing)", which then shows up in
    // the caller's failed comparison.
    auto sub = broker.subscribe(topic, 1, 10);
    if (!sub || !sub->waitForLines(1, WaitMs))
        return QStringLiteral("(nothing)");
    return sub->lines().constFirst().mid(topic.size() + 1);
}

// A different reading for each i: the values tell the records apart.
Reading readingNumber(int i) { return dcVolts(0.25 * i - 1.0); }

// A TCP relay between the publisher and the broker that can hold back what goes one way, and
// cut the connection: records in flight whose acknowledgement never comes.
class Relay : public QObject
{
public:
    enum Hold { Nothing, ToBroker, FromBroker };

    explicit Relay(quint16 brokerPort)
        : m_brokerPort(brokerPort)
    {
        // No port is given, so the system picks a free one; port() tells which, and is 0 if
        // listening failed.
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *client = m_server.nextPendingConnection()) {
                // The broker side is a child of the client side, so deleting the client socket
                // takes its partner along.
                auto *broker = new QTcpSocket(client);
                broker->connectToHost(QHostAddress::LocalHost, m_brokerPort);
                // Moves what has arrived from one side to the other, unless that direction is
                // held. Bytes held back are simply not read: they stay in the receiving socket's
                // buffer, where heldToBroker() can count them.
                const auto pass = [this](QTcpSocket *from, QTcpSocket *to, Hold held) {
                    if (m_hold == held)
                        return; // stays in the socket until the cut
                    // The publisher may send before the relay has reached the broker. Nothing is
                    // read then, and the handler for connected below forwards what has piled up.
                    if (to->state() == QAbstractSocket::ConnectedState)
                        to->write(from->readAll());
                };
                connect(client, &QTcpSocket::readyRead, this, [=] { pass(client, broker, ToBroker); });
                // Without this, bytes that came in before the broker side was connected would lie
                // there until the publisher happened to send more.
                connect(broker, &QTcpSocket::connected, this, [=] { pass(client, broker, ToBroker); });
                connect(broker, &QTcpSocket::readyRead, this, [=] { pass(broker, client, FromBroker); });
                // A broker that goes away must look that way to the publisher too, so its side of
                // the relay is dropped as well.
                connect(broker, &QTcpSocket::disconnected, client, &QTcpSocket::abort);
                connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
                // Client sockets delete themselves after disconnecting, so the list holds
                // QPointers, which turn null instead of dangling. Both loops over it check for
                // that.
                m_clients << client;
            }
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    void hold(Hold what) { m_hold = what; }
    // The bytes from the publisher held back so far.
    qint64 heldToBroker() const
    {
        // Counts only while the hold is ToBroker. With any other setting, unread bytes are just on
        // their way through, and the result is 0.
        qint64 n = 0;
        for (const QPointer<QTcpSocket> &client : m_clients)
            if (client && m_hold == ToBroker)
                n += client->bytesAvailable();
        return n;
    }
    // Drops the connections and what was held; later ones pass everything.
    void cut()
    {
        // The hold is lifted first, so that the connection the publisher makes next passes both
        // ways. The abort() calls then throw away the unread bytes, which is how held records or
        // acknowledgements get lost for good.
        m_hold = Nothing;
        for (QTcpSocket *client : std::as_const(m_clients))
            if (client)
                client->abort();
        m_clients.clear();
    }

private:
    QTcpServer m_server;
    quint16 m_brokerPort;
    Hold m_hold = Nothing;
    QList<QPointer<QTcpSocket>> m_clients;
};

} // namespace

class TestPublisher : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls this slot before the others, and a skip here skips the whole class. The tests
    // after it can therefore rely on a mosquitto being found.
    void initTestCase();
    void readingsArriveInOrderWithTheirFields();
    void gapsOfOutagesOnly();
    // A slot whose name ends in _data fills the table for the slot of the same name without the
    // ending, which then runs once for each row.
    void outageQueuesAndSendsInOrder_data();
    void outageQueuesAndSendsInOrder();
    void recordsInFlightGoAgain_data();
    void recordsInFlightGoAgain();
    void restartSendsWhatTheLastRunLeft();
    void fullOutboxSaysHowManyItDropped();
    void homeAssistantDiscovery();
};

void TestPublisher::initTestCase()
{
    if (findMosquitto().isEmpty())
        QSKIP("mosquitto is not installed (scripts/deps.sh installs it)");
}

void TestPublisher::readingsArriveInOrderWithTheirFields()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    MosquittoBroker broker(dir.path());
    QString error;
    QVERIFY2(broker.start(&error), qPrintable(error));
    // One reading for each case of the payload: plain numbers, one with a second argument that has
    // to come back as its "id", an overload without a number, and a scaled one whose display unit
    // differs from its base unit.
    const QList<Reading> readings{readingNumber(1), dcVolts(3.5, 1),
                                  overload(BaseUnit::Ohm, QStringLiteral("OH"), QStringLiteral("MOhm")),
                                  makeReading(0.0047, BaseUnit::Farad, QStringLiteral("CA"), QStringLiteral("4.700"),
                                              QStringLiteral("mF"), -3),
                                  readingNumber(5)};
    // Subscribed before the publisher starts, so that the "online" status is the first line. The
    // wildcard takes in both topics: one status line and five readings make six.
    auto sub = broker.subscribe(prefix + QStringLiteral("/#"), 1 + readings.size(), 30);
    QVERIFY(sub);

    Publisher publisher;
    QSignalSpy drained(&publisher, &Publisher::drained);
    QVERIFY2(publisher.start(optionsFor(broker.port(), dir.filePath(QStringLiteral("outbox"))), &error),
             qPrintable(error));
    QTRY_VERIFY_WITH_TIMEOUT(publisher.state() == Publisher::State::Connected, WaitMs);
    QVERIFY(publisher.statusText().startsWith(QStringLiteral("Publishing to mqtt://127.0.0.1:")));
    for (const Reading &r : readings)
        publisher.take(r);
    // The drain comes after the last take(), and its signal carries true when the outbox emptied
    // in time. The queue must then be at 0, as a record counts as queued until the broker has
    // acknowledged it.
    publisher.drain(WaitMs);
    QVERIFY(drained.wait(WaitMs));
    QCOMPARE(drained.constFirst().constFirst().toBool(), true);
    QCOMPARE(publisher.queued(), 0);

    // An acknowledgement tells that the broker has the record, not that the subscriber has printed
    // it, so the lines need a wait of their own.
    QVERIFY(sub->waitForLines(1 + readings.size(), WaitMs));
    const QStringList lines = sub->lines();
    QCOMPARE(lines.constFirst(), statusTopic + QStringLiteral(" online"));
    QCOMPARE(sequences(lines.mid(1)), range(1, readings.size()));
    for (int i = 0; i < readings.size(); ++i) {
        const Reading &r = readings.at(i);
        const QJsonObject o = payloadOn(lines.at(1 + i), readingTopic);
        QCOMPARE(o.value(QStringLiteral("id")).toInt(-1), r.id);
        // An overload has a "value" that is JSON null. isNull() is false for a key that is
        // missing, so this also checks that the key is there.
        if (r.isNumber())
            QCOMPARE(o.value(QStringLiteral("value")).toDouble(), r.value);
        else
            QVERIFY(o.value(QStringLiteral("value")).isNull());
        QCOMPARE(o.value(QStringLiteral("unit")).toString(), units::symbol(r.unit));
        QCOMPARE(o.value(QStringLiteral("mode")).toString(), r.mode);
        QCOMPARE(o.value(QStringLiteral("display")).toString(), r.display);
        QCOMPARE(o.value(QStringLiteral("display_unit")).toString(), r.displayUnit);
        QCOMPARE(o.value(QStringLiteral("meter")).toString(), QStringLiteral("bench meter"));
        // The time is compared as milliseconds since the epoch, so the text has to keep its
        // milliseconds and its zone for the two to be equal.
        QCOMPARE(
            QDateTime::fromString(o.value(QStringLiteral("time")).toString(), Qt::ISODateWithMs).toMSecsSinceEpoch(),
            r.wallMs);
    }
    QCOMPARE(payloadOn(lines.at(3), readingTopic).value(QStringLiteral("flags")).toString(),
             QStringLiteral("overload"));

    // Acknowledged is gone from the disk too.
    QCOMPARE(retainedOn(broker, statusTopic), QStringLiteral("online"));
    publisher.stop();
    QCOMPARE(retainedOn(broker, statusTopic), QStringLiteral("offline"));
    // Opened only after stop(), when the publisher is done with the folder. After five readings
    // nextSequence() has to be 5: a record's "seq" is one above the outbox's own number, so the
    // next would go out as 6.
    Outbox outbox;
    QVERIFY2(outbox.open(dir.filePath(QStringLiteral("outbox")), 100, &error), qPrintable(error));
    QCOMPARE(outbox.size(), 0);
    QCOMPARE(outbox.nextSequence() + 1, quint64(readings.size() + 1)); // the "seq" of the next record
}

// An outage of the device is one gap record, when it begins; a quiet meter, and an end before
// any reading, are none.
void TestPublisher::gapsOfOutagesOnly()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    MosquittoBroker broker(dir.path());
    QString error;
    QVERIFY2(broker.start(&error), qPrintable(error));
    auto sub = broker.subscribe(readingTopic, 6, 30);
    QVERIFY(sub);
    Publisher publisher;
    QVERIFY2(publisher.start(optionsFor(broker.port(), dir.filePath(QStringLiteral("outbox"))), &error),
             qPrintable(error));
    QTRY_VERIFY_WITH_TIMEOUT(publisher.state() == Publisher::State::Connected, WaitMs);
    // The records expected are 1 and 2 for the first two readings, 3 for the first Reconnecting, 4
    // for the third reading, 5 for the Ended after it, and 6 for the last reading. The Ended
    // before any reading, the Silent ones, and what follows Reconnecting within the same outage
    // add nothing.
    publisher.gap(ReadingGap::Ended);
    publisher.take(readingNumber(1));
    publisher.gap(ReadingGap::Silent);
    publisher.take(readingNumber(2));
    publisher.gap(ReadingGap::Reconnecting);
    publisher.gap(ReadingGap::Silent);
    publisher.gap(ReadingGap::Reconnecting);
    publisher.gap(ReadingGap::Ended);
    publisher.take(readingNumber(3));
    publisher.gap(ReadingGap::Ended);
    publisher.take(readingNumber(4));
    QVERIFY(sub->waitForLines(6, WaitMs));
    const QStringList lines = sub->lines();
    QCOMPARE(sequences(lines), range(1, 6));
    const QList<bool> isGap{false, false, true, false, true, false};
    for (int i = 0; i < lines.size(); ++i) {
        const QJsonObject o = payloadOn(lines.at(i), readingTopic);
        QCOMPARE(o.value(QStringLiteral("flags")).toString() == QLatin1String("gap"), isGap.at(i));
        QCOMPARE(o.value(QStringLiteral("value")).isNull(), isGap.at(i));
    }
}

void TestPublisher::outageQueuesAndSendsInOrder_data()
{
    QTest::addColumn<bool>("awayAtStart");
    QTest::newRow("broker stops while publishing") << false;
    QTest::newRow("broker away at the start") << true;
}

void TestPublisher::outageQueuesAndSendsInOrder()
{
    QFETCH(bool, awayAtStart);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    MosquittoBroker broker(dir.path());
    broker.setPersistence(true);
    QString error;
    QVERIFY2(broker.start(&error), qPrintable(error));
    // A subscriber of a persistent session: the broker keeps its subscription, and what comes
    // for it, through its own restart, whenever the subscriber gets back.
    constexpr int before = 3, during = 4, after = 2;
    // The option -c makes mosquitto_sub ask for a session that is not clean. It subscribes while
    // the broker is up, before either row stops it, so the session exists in both. All 3 + 4 + 2 =
    // 9 records are to arrive here.
    auto sub = broker.subscribe(readingTopic, before + during + after, 120, {QStringLiteral("-c")});
    QVERIFY(sub);

    Publisher publisher;
    QSignalSpy drained(&publisher, &Publisher::drained);
    int taken = 0;
    if (awayAtStart) {
        broker.stop();
        QVERIFY2(publisher.start(optionsFor(broker.port(), dir.filePath(QStringLiteral("outbox"))), &error),
                 qPrintable(error));
        for (; taken < before; ++taken)
            publisher.take(readingNumber(taken + 1));
    } else {
        QVERIFY2(publisher.start(optionsFor(broker.port(), dir.filePath(QStringLiteral("outbox"))), &error),
                 qPrintable(error));
        QTRY_VERIFY_WITH_TIMEOUT(publisher.state() == Publisher::State::Connected, WaitMs);
        for (; taken < before; ++taken)
            publisher.take(readingNumber(taken + 1));
        // Both waits are needed before the broker stops: a record delivered but not yet
        // acknowledged would go again after the reconnect, and its second copy would break the
        // check for 1 to 9.
        QVERIFY(sub->waitForLines(before, WaitMs));
        QTRY_COMPARE_WITH_TIMEOUT(publisher.queued(), 0, WaitMs);
        broker.stop();
    }
    QTRY_VERIFY_WITH_TIMEOUT(publisher.state() == Publisher::State::Unreachable, WaitMs);
    // This is 0 when the broker stopped after taking the first three, and 3 when it was away from
    // the start. With the four taken now, the queue has to show 4 or 7.
    const std::int64_t waiting = publisher.queued();
    for (int i = 0; i < during; ++i, ++taken)
        publisher.take(readingNumber(taken + 1));
    QCOMPARE(publisher.queued(), waiting + during);
    QCOMPARE(publisher.statusText(), QStringLiteral("Broker mqtt://127.0.0.1:%1/%2 unreachable: %3 queued")
                                         .arg(broker.port())
                                         .arg(prefix)
                                         .arg(waiting + during));
    QVERIFY(!publisher.lastError().isEmpty());
    // The outbox does not empty while the broker is away: the drain gives up.
    publisher.drain(300);
    QVERIFY(drained.wait(WaitMs));
    QCOMPARE(drained.takeFirst().constFirst().toBool(), false);

    // The publisher still holds the port it was started with, so the broker has to come back on
    // that same one.
    QVERIFY2(broker.start(&error), qPrintable(error));
    QTRY_VERIFY_WITH_TIMEOUT(publisher.state() == Publisher::State::Connected, WaitMs);
    for (int i = 0; i < after; ++i, ++taken)
        publisher.take(readingNumber(taken + 1));
    QVERIFY2(sub->waitForLines(taken, 60000), qPrintable(sub->lines().join(QLatin1Char('\n')) + sub->errorOutput()));
    const QStringList lines = sub->lines();
    QCOMPARE(sequences(lines), range(1, taken));
    for (int i = 0; i < taken; ++i)
        QCOMPARE(payloadOn(lines.at(i), readingTopic).value(QStringLiteral("value")).toDouble(),
                 readingNumber(i + 1).value);
    QTRY_COMPARE_WITH_TIMEOUT(publisher.queued(), 0, WaitMs);
    QCOMPARE(retainedOn(broker, statusTopic), QStringLiteral("online"));
}

void TestPublisher::recordsInFlightGoAgain_data()
{
    QTest::addColumn<int>("hold");
    QTest::addColumn<int>("copies"); // how often the broker gets each record in flight
    // Records that never reached the broker arrive once, after the reconnect. If only the
    // acknowledgements are lost, the broker has already passed the records on, and their
    // repetition makes a second copy.
    QTest::newRow("records lost on the way") << int(Relay::ToBroker) << 1;
    QTest::newRow("acknowledgements lost on the way") << int(Relay::FromBroker) << 2;
}

// A connection lost while records wait for their acknowledgement: they go again after the
// reconnect, in order, before what came since.
void TestPublisher::recordsInFlightGoAgain()
{
    QFETCH(int, hold);
    QFETCH(int, copies);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    MosquittoBroker broker(dir.path());
    QString error;
    QVERIFY2(broker.start(&error), qPrintable(error));
    auto sub = broker.subscribe(readingTopic, 3 * copies + 2, 30);
    QVERIFY(sub);
    Relay relay(broker.port());
    QVERIFY(relay.port() != 0);
    Publisher publisher;
    QVERIFY2(publisher.start(optionsFor(relay.port(), dir.filePath(QStringLiteral("outbox"))), &error),
             qPrintable(error));
    QTRY_VERIFY_WITH_TIMEOUT(publisher.state() == Publisher::State::Connected, WaitMs);
    // Held only once the publisher is connected, since the MQTT handshake has to pass both ways
    // first.
    relay.hold(Relay::Hold(hold));
    for (int i = 1; i <= 3; ++i)
        publisher.take(readingNumber(i));
    if (copies == 2)
        QVERIFY(sub->waitForLines(3, WaitMs)); // the broker has them; the publisher does not know
    else
        QTRY_VERIFY_WITH_TIMEOUT(relay.heldToBroker() >= 3 * 100, WaitMs); // each more than 100 bytes
    // Sent but not acknowledged still counts as queued, whichever way was held.
    QCOMPARE(publisher.queued(), 3);
    relay.cut();
    QTRY_VERIFY_WITH_TIMEOUT(publisher.state() == Publisher::State::Unreachable, WaitMs);
    publisher.take(readingNumber(4));
    QTRY_VERIFY_WITH_TIMEOUT(publisher.state() == Publisher::State::Connected, WaitMs);
    publisher.take(readingNumber(5));
    QVERIFY(sub->waitForLines(3 * copies + 2, WaitMs));
    // With lost acknowledgements the whole list is 1, 2, 3, 1, 2, 3, 4, 5; with lost records it is
    // 1, 2, 3, 4, 5. Record 4, taken during the outage, must not overtake the ones in flight.
    QList<qint64> expected = range(1, 3);
    if (copies == 2)
        expected << range(1, 3);
    expected << 4 << 5;
    QCOMPARE(sequences(sub->lines()), expected);
    QTRY_COMPARE_WITH_TIMEOUT(publisher.queued(), 0, WaitMs);
}

void TestPublisher::restartSendsWhatTheLastRunLeft()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString outbox = dir.filePath(QStringLiteral("outbox"));
    MosquittoBroker broker(dir.path());
    QString error;
    QVERIFY2(broker.start(&error), qPrintable(error));
    auto sub = broker.subscribe(readingTopic, 5, 30);
    QVERIFY(sub);
    {
        // A broker nobody runs: the first run keeps all it took.
        Publisher first;
        QVERIFY2(first.start(optionsFor(freeTcpPort(), outbox), &error), qPrintable(error));
        for (int i = 1; i <= 3; ++i)
            first.take(readingNumber(i));
        QCOMPARE(first.queued(), 3);
        // Stopping closes the books of this run, so queued() is 0 afterwards, yet the records stay
        // in the folder. The block ends the first publisher before the second opens the same
        // outbox.
        first.stop();
        QCOMPARE(first.queued(), 0);
    }
    Publisher second;
    QVERIFY2(second.start(optionsFor(broker.port(), outbox), &error), qPrintable(error));
    // Checked straight after start(): the three are counted from the disk. The numbering goes on
    // from there too, so the next two readings become 4 and 5.
    QCOMPARE(second.queued(), 3);
    second.take(readingNumber(4));
    second.take(readingNumber(5));
    QVERIFY(sub->waitForLines(5, WaitMs));
    const QStringList lines = sub->lines();
    QCOMPARE(sequences(lines), range(1, 5));
    for (int i = 0; i < lines.size(); ++i)
        QCOMPARE(payloadOn(lines.at(i), readingTopic).value(QStringLiteral("value")).toDouble(),
                 readingNumber(i + 1).value);
    QTRY_COMPARE_WITH_TIMEOUT(second.queued(), 0, WaitMs);
}

void TestPublisher::fullOutboxSaysHowManyItDropped()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString outbox = dir.filePath(QStringLiteral("outbox"));
    MosquittoBroker broker(dir.path());
    QString error;
    QVERIFY2(broker.start(&error), qPrintable(error));
    constexpr int taken = 10, limit = 4;
    {
        Publisher first;
        Publisher::Options o = optionsFor(freeTcpPort(), outbox);
        o.outboxLimit = limit;
        QVERIFY2(first.start(o, &error), qPrintable(error));
        for (int i = 1; i <= taken; ++i)
            first.take(readingNumber(i));
        // Only the upper bound is checked, as how many records stay below the limit is left to the
        // outbox. The rest of the test works from the number actually found.
        QVERIFY(first.queued() <= limit);
        QVERIFY(first.droppedPending() > 0);
        first.stop();
    }
    auto sub = broker.subscribe(readingTopic, limit, 30);
    QVERIFY(sub);
    Publisher second;
    Publisher::Options o = optionsFor(broker.port(), outbox);
    o.outboxLimit = limit;
    QVERIFY2(second.start(o, &error), qPrintable(error));
    // Read before any waiting, because sending empties the queue. The count includes the marker.
    const std::int64_t kept = second.queued();
    QTRY_COMPARE_WITH_TIMEOUT(second.queued(), 0, WaitMs);
    QCOMPARE(second.droppedPending(), quint64(0));
    QVERIFY(sub->waitForLines(int(kept), WaitMs));
    const QStringList lines = sub->lines().mid(0, int(kept));
    // The marker first, numbered as the last it stands for; then the newest records, in order.
    const QJsonObject marker = payloadOn(lines.constFirst(), readingTopic);
    const qint64 dropped = qint64(marker.value(QStringLiteral("dropped")).toDouble(-1));
    // One of the kept records is the marker, so kept - 1 readings survived. If kept is 4, then 3
    // survived and 7 were dropped: the marker has number 7, and readings 8, 9 and 10 follow it.
    QCOMPARE(dropped, qint64(taken) - (kept - 1));
    // The marker has no "value" key at all, unlike an overload or a gap, where the key is there
    // and null.
    QVERIFY(!marker.contains(QStringLiteral("value")));
    QCOMPARE(marker.value(QStringLiteral("meter")).toString(), QStringLiteral("bench meter"));
    QCOMPARE(sequences(lines), range(dropped, taken));
    for (int i = 1; i < lines.size(); ++i)
        QCOMPARE(payloadOn(lines.at(i), readingTopic).value(QStringLiteral("value")).toDouble(),
                 readingNumber(int(dropped) + i).value);
}

void TestPublisher::homeAssistantDiscovery()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    MosquittoBroker broker(dir.path());
    QString error;
    QVERIFY2(broker.start(&error), qPrintable(error));
    const QString topicPrefix = QStringLiteral("lab/bench.1/dmm-x");
    // The slash and the dot of the prefix become underscores in the id, while the hyphen stays.
    const QString objectId = QStringLiteral("ohmix_lab_bench_1_dmm-x");
    const QString configTopic = QStringLiteral("homeassistant/sensor/%1/config").arg(objectId);
    // Three configs are expected: volts, degrees Celsius, and Celsius once more after Home
    // Assistant's "online".
    auto sub = broker.subscribe(QStringLiteral("homeassistant/sensor/#"), 3, 30);
    QVERIFY(sub);
    Publisher publisher;
    Publisher::Options o = optionsFor(broker.port(), dir.filePath(QStringLiteral("outbox")), topicPrefix);
    o.haDiscovery = true;
    QVERIFY2(publisher.start(o, &error), qPrintable(error));
    QTRY_VERIFY_WITH_TIMEOUT(publisher.state() == Publisher::State::Connected, WaitMs);
    // The unit comes with the first reading; the same unit again says nothing new, another does.
    publisher.take(dcVolts(1.5));
    publisher.take(dcVolts(1.6));
    publisher.take(makeReading(20.0, BaseUnit::DegreeFahrenheit, QStringLiteral("TE"), QStringLiteral("20"),
                               QStringLiteral("F"), 0, 1)); // a second display: not the sensor's unit
    publisher.take(
        makeReading(23.5, BaseUnit::DegreeCelsius, QStringLiteral("TE"), QStringLiteral("23.5"), QStringLiteral("C")));
    // Home Assistant started again.
    QTRY_COMPARE_WITH_TIMEOUT(sub->lines().size(), 2, WaitMs);
    QVERIFY(broker.publish(QStringLiteral("homeassistant/status"), "online", false));
    QVERIFY(sub->waitForLines(3, WaitMs));
    const QStringList lines = sub->lines();

    const QJsonObject volts = payloadOn(lines.at(0), configTopic);
    const QJsonObject device{{QStringLiteral("identifiers"), QJsonArray{objectId}},
                             {QStringLiteral("name"), QStringLiteral("bench meter")},
                             {QStringLiteral("model"), QStringLiteral("VC820")}};
    const QJsonObject expected{
        {QStringLiteral("name"), QStringLiteral("bench meter")},
        {QStringLiteral("unique_id"), objectId},
        {QStringLiteral("state_topic"), topicPrefix + QStringLiteral("/reading")},
        {QStringLiteral("value_template"), QStringLiteral("{{ value_json.value }}")},
        {QStringLiteral("unit_of_measurement"), QStringLiteral("V")},
        {QStringLiteral("device_class"), QStringLiteral("voltage")},
        {QStringLiteral("state_class"), QStringLiteral("measurement")},
        {QStringLiteral("availability_topic"), topicPrefix + QStringLiteral("/status")},
        {QStringLiteral("payload_available"), QStringLiteral("online")},
        {QStringLiteral("payload_not_available"), QStringLiteral("offline")},
        {QStringLiteral("device"), device},
    };
    // Whole objects are compared, so a key too many fails as much as a missing one. A config on a
    // wrong topic fails as well, since payloadOn() returns an empty object for it.
    QCOMPARE(volts, expected);
    QJsonObject celsius = expected;
    celsius.insert(QStringLiteral("unit_of_measurement"), QStringLiteral("\u00b0C"));
    celsius.insert(QStringLiteral("device_class"), QStringLiteral("temperature"));
    QCOMPARE(payloadOn(lines.at(1), configTopic), celsius);
    QCOMPARE(payloadOn(lines.at(2), configTopic), celsius);
    // The config is retained, and a later one replaces it, so a new subscriber gets the Celsius
    // one.
    QCOMPARE(QJsonDocument::fromJson(retainedOn(broker, configTopic).toUtf8()).object(), celsius);
}

// Runs the tests under a QCoreApplication: the sockets and timed waits need an event loop, but no
// display. The moc include after it is needed because the Q_OBJECT class is defined in a source
// file.
QTEST_GUILESS_MAIN(TestPublisher)
#include "tst_publisher.moc"
