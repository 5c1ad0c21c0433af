// SPDX-License-Identifier: GPL-3.0-or-later
// The MQTT client against a real mosquitto broker started by each test: publishing and its
// acknowledgement, subscriptions kept over reconnects, retained messages, a broker that is
// away at the start or goes away and comes back, options that cannot work, passwords, the
// last will, and TLS.

#include "core/mqtt/mqttclient.h"
#include "tests/support/mosquitto.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

// Runs MqttClient through its signals and checks the outcome from both ends of the connection. In
// the broker tests a temporary directory holds a MosquittoBroker, the client gets its options
// before start(), and the signal spies are attached before start() too, so that no early signal is
// missed. The waits run the event loop until a signal, a state or a broker log line turns up. A
// separate subscriber shows what really reached the broker, and the broker's log shows how a
// session was made or ended. Option checks that fail inside start() need no broker.
Q_DECLARE_METATYPE(MqttClient::State)

namespace {

// An upper bound, not a delay: the waits return as soon as their condition holds, so a passing run
// seldom comes near it.
constexpr int WaitMs = 15000;
// A reconnect waits RetryIntervalMs first.
constexpr int ReconnectWaitMs = MqttClient::RetryIntervalMs + WaitMs;

// Options for the broker's plain port, with the rest left at the defaults; tests change the
// returned copy. It may be called before broker.start(), as the tests with an absent broker do, so
// port() has to be settled by then.
MqttClient::Options optionsFor(const MosquittoBroker &broker)
{
    MqttClient::Options options;
    options.host = QStringLiteral("127.0.0.1");
    options.port = broker.port();
    return options;
}

// Cuts this process's TCP connections to port without a word to the other side, as a pulled
// cable or a crash would: the broker sees the connection end without a DISCONNECT.
int cutConnectionsTo(quint16 port)
{
    // Counts the connections really shut down, so that the caller can tell a cut from a search
    // that found nothing.
    int cut = 0;
    // The socket is found by trying descriptor numbers. getpeername() fails for numbers that are
    // closed, are no socket or have no peer, and those are passed over. A descriptor of 4096 or
    // above would not be found.
    for (int fd = 0; fd < 4096; ++fd) {
        sockaddr_in peer{};
        // getpeername() reads this as the room available and overwrites it with the length used,
        // so it is set afresh for each descriptor.
        socklen_t size = sizeof peer;
        // The order matters: the family is checked before the port is read as an IPv4 one, and
        // shutdown() is reached only for a matching peer. The port is in network byte order, hence
        // ntohs(). shutdown() ends the traffic but leaves the descriptor open, so its owner still
        // closes it and the number cannot be reused in the meantime.
        if (getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &size) == 0 && peer.sin_family == AF_INET
            && ntohs(peer.sin_port) == port && shutdown(fd, SHUT_RDWR) == 0)
            ++cut;
    }
    return cut;
}

} // namespace

// A macro because QSKIP returns from the function it stands in: inside a helper it would leave
// only the helper and the test would run on. The do-while makes it a single statement that takes a
// semicolon.
#define SKIP_WITHOUT_MOSQUITTO()                                                                                       \
    do {                                                                                                               \
        if (findMosquitto().isEmpty())                                                                                 \
            QSKIP("mosquitto, mosquitto_sub, mosquitto_pub or mosquitto_passwd is not installed");                     \
    } while (false)

// QtTest runs the private slots as tests and calls one ending in _data first to fill the rows for
// its namesake. The tests share no members: directory, broker and client are locals, so a test can
// be run alone or in another order.
class TestMqttClient : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls this once before the tests. The type must be registered for a QSignalSpy to
    // record the State argument of stateChanged.
    void initTestCase() { qRegisterMetaType<MqttClient::State>(); }
    void publishAcknowledgedAndReceived_data();
    void publishAcknowledgedAndReceived();
    void notConnectedPublishesNothing();
    void retainedSeenByLaterSubscriber();
    void brokerAwayAtStart();
    void brokerGoneAndBack();
    void refusedOptions_data();
    void refusedOptions();
    void password_data();
    void password();
    void willOnAbnormalEndOnly();
    void stopFromSlot_data();
    void stopFromSlot();
    void tls_data();
    void tls();
};

void TestMqttClient::publishAcknowledgedAndReceived_data()
{
    QTest::addColumn<int>("qos");
    QTest::newRow("QoS 0") << 0;
    QTest::newRow("QoS 1") << 1;
    QTest::newRow("QoS 2") << 2;
}

// Follows two messages from publish() through acknowledgement to a subscriber, then checks the
// states the client went through.
void TestMqttClient::publishAcknowledgedAndReceived()
{
    SKIP_WITHOUT_MOSQUITTO();
    QFETCH(int, qos);
    // Declared before the broker, and so destroyed after it: the directory outlives the broker
    // that uses it.
    QTemporaryDir dir;
    MosquittoBroker broker(dir.path());
    QString error;
    QVERIFY2(broker.start(&error), qPrintable(error));
    // Subscribed before anything is published: the two messages are not retained, so a later
    // subscriber would miss them.
    auto sub = broker.subscribe(QStringLiteral("lab/#"), 2, 20);
    QVERIFY(sub);

    MqttClient client;
    client.setOptions(optionsFor(broker));
    QSignalSpy states(&client, &MqttClient::stateChanged);
    QSignalSpy connected(&client, &MqttClient::connected);
    QSignalSpy acked(&client, &MqttClient::acknowledged);
    QVERIFY2(client.start(&error), qPrintable(error));
    // wait() reports only a signal that arrives while it waits. If connected() had come earlier,
    // wait() would time out and the count would still let the test pass.
    QVERIFY(connected.wait(WaitMs) || connected.count() == 1);
    QCOMPARE(client.state(), MqttClient::State::Connected);
    QVERIFY(client.lastError().isEmpty());

    const int first = client.publish(QStringLiteral("lab/b1/reading"), "1.2345 V", qos, false);
    const int second = client.publish(QStringLiteral("lab/b1/status"), "online", qos, false);
    // Ids are positive and differ between messages; -1 is what publish() gives when it refuses.
    QVERIFY(first > 0);
    QVERIFY(second > 0 && second != first);
    // Heard only after publish() has returned the id, even for QoS 0.
    QCOMPARE(acked.count(), 0);
    // The acknowledgements are expected in the order of publishing, so the first carries the first
    // id. With both in, nothing may be left in flight.
    QTRY_COMPARE_WITH_TIMEOUT(acked.count(), 2, WaitMs);
    QCOMPARE(acked.at(0).at(0).toInt(), first);
    QCOMPARE(acked.at(1).at(0).toInt(), second);
    QCOMPARE(client.inFlight(), 0);

    QVERIFY(sub->waitForFinished(WaitMs));
    // A line is the topic, a space and the payload, so "lab/b1/reading" with "1.2345 V" reads
    // "lab/b1/reading 1.2345 V".
    QCOMPARE(sub->lines(), (QStringList{"lab/b1/reading 1.2345 V", "lab/b1/status online"}));

    client.stop();
    QCOMPARE(client.state(), MqttClient::State::Stopped);
    // The whole sequence is compared, not just the last state, so a state announced twice or an
    // extra step in between fails as well.
    QList<MqttClient::State> seen;
    for (const QList<QVariant> &change : states)
        seen << change.at(0).value<MqttClient::State>();
    QCOMPARE(seen, (QList<MqttClient::State>{MqttClient::State::Connecting, MqttClient::State::Connected,
                                             MqttClient::State::Stopped}));
    // After stop() a message is refused at once, even at QoS 1, rather than kept for a later
    // start().
    QCOMPARE(client.publish(QStringLiteral("lab/x"), "late", 1, false), -1);
}

// Messages offered before start() and while the broker is away must be refused, and must not turn
// up once the connection stands.
void TestMqttClient::notConnectedPublishesNothing()
{
    SKIP_WITHOUT_MOSQUITTO();
    QTemporaryDir dir;
    MosquittoBroker broker(dir.path());
    QString error;
    MqttClient client;
    client.setOptions(optionsFor(broker));
    QCOMPARE(client.publish(QStringLiteral("lab/x"), "before start", 1, false), -1);
    QVERIFY2(client.start(&error), qPrintable(error));
    // The broker is not running: nothing to publish to, and nothing kept for later.
    QCOMPARE(client.publish(QStringLiteral("lab/x"), "while away", 1, false), -1);
    QCOMPARE(client.inFlight(), 0);

    QVERIFY2(broker.start(&error), qPrintable(error));
    auto sub = broker.subscribe(QStringLiteral("lab/#"), 1, 20);
    QVERIFY(sub);
    // The longer limit is needed because the client started without a broker: its first attempt
    // may have failed, and it then waits RetryIntervalMs before the next.
    QTRY_COMPARE_WITH_TIMEOUT(client.state(), MqttClient::State::Connected, ReconnectWaitMs);
    QVERIFY(client.publish(QStringLiteral("lab/x"), "now", 1, false) > 0);
    QVERIFY(sub->waitForFinished(WaitMs));
    // The subscriber was there before the connection stood, so a message queued by one of the
    // refused calls would show up here before or beside "now".
    QCOMPARE(sub->lines(), QStringList{"lab/x now"});
}

// Publishes one retained and one plain message, then lets a second client subscribe to see which
// of them the broker kept.
void TestMqttClient::retainedSeenByLaterSubscriber()
{
    SKIP_WITHOUT_MOSQUITTO();
    QTemporaryDir dir;
    MosquittoBroker broker(dir.path());
    QString error;
    QVERIFY2(broker.start(&error), qPrintable(error));
    MqttClient publisher;
    publisher.setOptions(optionsFor(broker));
    QSignalSpy acked(&publisher, &MqttClient::acknowledged);
    QVERIFY2(publisher.start(&error), qPrintable(error));
    QTRY_VERIFY_WITH_TIMEOUT(publisher.isConnected(), WaitMs);
    const int retainedId = publisher.publish(QStringLiteral("lab/b1/status"), "online", 1, true);
    const int plainId = publisher.publish(QStringLiteral("lab/b1/reading"), "not kept", 1, false);
    QVERIFY(retainedId > 0 && plainId > 0);
    // Both acknowledgements are awaited so that the broker has taken both messages before the
    // second client appears.
    QTRY_COMPARE_WITH_TIMEOUT(acked.count(), 2, WaitMs);

    // A second client, subscribing (before it connects) after both were published.
    MqttClient later;
    // The second client gets an id of its own: an MQTT broker ends the older session when another
    // client connects under the same id.
    MqttClient::Options options = optionsFor(broker);
    options.clientId = QStringLiteral("ohmix-later");
    later.setOptions(options);
    later.subscribe(QStringLiteral("lab/#"), 1);
    QSignalSpy received(&later, &MqttClient::messageReceived);
    QVERIFY2(later.start(&error), qPrintable(error));
    QVERIFY(received.wait(WaitMs) || received.count() > 0);
    // The wildcard matches both topics, so the status arriving first, with its retained flag set,
    // shows that the plain reading was not stored.
    QCOMPARE(received.at(0).at(0).toString(), QStringLiteral("lab/b1/status"));
    QCOMPARE(received.at(0).at(1).toByteArray(), QByteArray("online"));
    QCOMPARE(received.at(0).at(2).toBool(), true);

    // A message published while subscribed is no retained one.
    QVERIFY(broker.publish(QStringLiteral("lab/b1/reading"), "live", false));
    // A count of exactly 2 also rules out a late delivery of "not kept". The flag is false here
    // because the message reached a subscription that already stood.
    QTRY_COMPARE_WITH_TIMEOUT(received.count(), 2, WaitMs);
    QCOMPARE(received.at(1).at(0).toString(), QStringLiteral("lab/b1/reading"));
    QCOMPARE(received.at(1).at(1).toByteArray(), QByteArray("live"));
    QCOMPARE(received.at(1).at(2).toBool(), false);
}

void TestMqttClient::brokerAwayAtStart()
{
    SKIP_WITHOUT_MOSQUITTO();
    QTemporaryDir dir;
    MosquittoBroker broker(dir.path());
    MqttClient client;
    client.setOptions(optionsFor(broker));
    QSignalSpy disconnected(&client, &MqttClient::disconnected);
    QSignalSpy connected(&client, &MqttClient::connected);
    QString error;
    QVERIFY2(client.start(&error), qPrintable(error)); // a broker away is no error
    // start() succeeds although nothing listens; the failure comes later, through the state and
    // disconnected().
    QTRY_COMPARE_WITH_TIMEOUT(client.state(), MqttClient::State::Unreachable, WaitMs);
    QVERIFY(disconnected.count() >= 1);
    // The reason has to name the port tried. Retries may add further signals, so the first is read
    // here and the last is compared with lastError() below.
    QVERIFY2(disconnected.at(0).at(0).toString().contains(QString::number(broker.port())),
             qPrintable(disconnected.at(0).at(0).toString()));
    QCOMPARE(client.lastError(), disconnected.last().at(0).toString());

    QVERIFY2(broker.start(&error), qPrintable(error));
    QVERIFY(connected.wait(ReconnectWaitMs) || connected.count() == 1);
    QCOMPARE(client.state(), MqttClient::State::Connected);
    // A successful connection clears the error left by the failed attempts.
    QVERIFY(client.lastError().isEmpty());
}

// Takes one client through connect, loss of the broker and reconnect, and checks that its
// subscription and its publishing both work again without another call to subscribe() or start().
void TestMqttClient::brokerGoneAndBack()
{
    SKIP_WITHOUT_MOSQUITTO();
    QTemporaryDir dir;
    MosquittoBroker broker(dir.path());
    QString error;
    QVERIFY2(broker.start(&error), qPrintable(error));

    MqttClient client;
    client.setOptions(optionsFor(broker));
    // Made before the client connects: served on the first connect and again after each.
    client.subscribe(QStringLiteral("lab/in/#"), 1);
    QSignalSpy connected(&client, &MqttClient::connected);
    QSignalSpy disconnected(&client, &MqttClient::disconnected);
    QSignalSpy received(&client, &MqttClient::messageReceived);
    QSignalSpy acked(&client, &MqttClient::acknowledged);
    QVERIFY2(client.start(&error), qPrintable(error));
    QTRY_COMPARE_WITH_TIMEOUT(connected.count(), 1, WaitMs);
    // The subscription is made once the broker has logged it.
    QTRY_VERIFY_WITH_TIMEOUT(broker.log().contains(QStringLiteral(" 1 lab/in/#")), WaitMs);
    QVERIFY(broker.publish(QStringLiteral("lab/in/cmd"), "first", false));
    QTRY_COMPARE_WITH_TIMEOUT(received.count(), 1, WaitMs);
    QCOMPARE(received.at(0).at(1).toByteArray(), QByteArray("first"));

    broker.stop();
    QVERIFY(disconnected.wait(WaitMs) || disconnected.count() > 0);
    QCOMPARE(client.state(), MqttClient::State::Unreachable);
    QVERIFY(!client.lastError().isEmpty());
    // A lost connection is treated like one never made: the message is refused, not held for the
    // reconnect.
    QCOMPARE(client.publish(QStringLiteral("lab/out"), "while away", 1, false), -1);

    // Taken while the broker is down, so the number is steady. The comparison after the restart
    // relies on log() keeping the lines of the first run: with 1 logged before, the second run
    // must bring it to 2.
    const int subscribedBefore = broker.log().count(QStringLiteral(" 1 lab/in/#"));
    QVERIFY2(broker.start(&error), qPrintable(error));
    QTRY_COMPARE_WITH_TIMEOUT(connected.count(), 2, ReconnectWaitMs);
    QCOMPARE(client.state(), MqttClient::State::Connected);
    // Waiting for the log line, not just for connected(), matters: the next message is not
    // retained and would be lost if it were published before the subscription was renewed.
    QTRY_COMPARE_WITH_TIMEOUT(broker.log().count(QStringLiteral(" 1 lab/in/#")), subscribedBefore + 1, WaitMs);
    QVERIFY(broker.publish(QStringLiteral("lab/in/cmd"), "second", false));
    QTRY_COMPARE_WITH_TIMEOUT(received.count(), 2, WaitMs);
    QCOMPARE(received.at(1).at(1).toByteArray(), QByteArray("second"));

    auto sub = broker.subscribe(QStringLiteral("lab/out"), 1, 20);
    QVERIFY(sub);
    const int id = client.publish(QStringLiteral("lab/out"), "after", 1, false);
    QVERIFY(id > 0);
    // Matches the id rather than a count, so only the acknowledgement of this very message will
    // do.
    QTRY_VERIFY_WITH_TIMEOUT(!acked.isEmpty() && acked.last().at(0).toInt() == id, WaitMs);
    QVERIFY(sub->waitForFinished(WaitMs));
    QCOMPARE(sub->lines(), QStringList{"lab/out after"});
}

// One row for each way start() must refuse. The last column is a piece of the error text, so a row
// passes only if the message points at the option at fault.
void TestMqttClient::refusedOptions_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("caFile"); // "<dir>" stands for the test's directory
    QTest::addColumn<QString>("certFile");
    QTest::addColumn<QString>("keyFile");
    QTest::addColumn<QString>("willTopic");
    QTest::addColumn<QString>("named"); // what the error says

    QTest::newRow("no host") << ""
                             << ""
                             << ""
                             << ""
                             << ""
                             << "host";
    QTest::newRow("CA file missing") << "127.0.0.1"
                                     << "<dir>/none.crt"
                                     << ""
                                     << ""
                                     << ""
                                     << "none.crt";
    // The path exists here, unlike in the row above, so a mere check for existence would let it
    // through.
    QTest::newRow("CA file a directory") << "127.0.0.1"
                                         << "<dir>"
                                         << ""
                                         << ""
                                         << ""
                                         << "CA";
    QTest::newRow("certificate without key") << "127.0.0.1"
                                             << ""
                                             << "<dir>/ok.pem"
                                             << ""
                                             << ""
                                             << "key";
    QTest::newRow("key missing") << "127.0.0.1"
                                 << ""
                                 << "<dir>/ok.pem"
                                 << "<dir>/none.key"
                                 << ""
                                 << "none.key";
    // A will is published to a topic, and MQTT allows wildcards only in subscriptions.
    QTest::newRow("will on a wildcard") << "127.0.0.1"
                                        << ""
                                        << ""
                                        << ""
                                        << "lab/#"
                                        << "lab/#";
}

// Needs no broker and so does not skip without mosquitto: the options must be turned down before a
// connection is tried.
void TestMqttClient::refusedOptions()
{
    QFETCH(QString, host);
    QFETCH(QString, caFile);
    QFETCH(QString, certFile);
    QFETCH(QString, keyFile);
    QFETCH(QString, willTopic);
    QFETCH(QString, named);
    QTemporaryDir dir;
    // An empty file is enough: the rows that use it as the certificate have to fail over the key.
    QFile ok(dir.filePath(QStringLiteral("ok.pem")));
    QVERIFY(ok.open(QIODevice::WriteOnly));
    ok.close();
    MqttClient client;
    MqttClient::Options options;
    options.host = host;
    options.port = 1;
    // TLS is on only for rows that name a CA or certificate file, so the host and will rows are
    // tested without it.
    options.tls = !caFile.isEmpty() || !certFile.isEmpty();
    // replace() changes the string it is called on, so it works on a copy. "<dir>/none.crt"
    // becomes a path in this test's directory, and an empty column stays empty.
    options.caFile = QString(caFile).replace(QLatin1String("<dir>"), dir.path());
    options.certFile = QString(certFile).replace(QLatin1String("<dir>"), dir.path());
    options.keyFile = QString(keyFile).replace(QLatin1String("<dir>"), dir.path());
    options.will.topic = willTopic;
    options.will.payload = "offline";
    client.setOptions(options);
    QSignalSpy states(&client, &MqttClient::stateChanged);
    QString error;
    QVERIFY(!client.start(&error));
    QVERIFY2(error.contains(named), qPrintable(error));
    QCOMPARE(client.state(), MqttClient::State::Stopped);
    // A refused start leaves no trace: the client stays Stopped and never announces Connecting.
    QCOMPARE(states.count(), 0);
}

void TestMqttClient::password_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accepted");
    // The colon and the at sign check that punctuation in a password gets through unchanged.
    QTest::newRow("right password") << "lab"
                                    << "s3cret:@" << true;
    QTest::newRow("wrong password") << "lab"
                                    << "guess" << false;
    QTest::newRow("no password") << "lab"
                                 << "" << false;
    QTest::newRow("no user") << ""
                             << "" << false;
}

void TestMqttClient::password()
{
    SKIP_WITHOUT_MOSQUITTO();
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, accepted);
    QTemporaryDir dir;
    MosquittoBroker broker(dir.path());
    broker.setUser(QStringLiteral("lab"), QStringLiteral("s3cret:@"));
    QString error;
    QVERIFY2(broker.start(&error), qPrintable(error));
    MqttClient client;
    MqttClient::Options options = optionsFor(broker);
    options.user = user;
    options.password = password;
    // Having no password is told apart by this flag, not by the empty string alone; the last two
    // rows run with it false.
    options.hasPassword = !password.isEmpty();
    client.setOptions(options);
    QSignalSpy connected(&client, &MqttClient::connected);
    QSignalSpy disconnected(&client, &MqttClient::disconnected);
    // start() succeeds in the refused rows too, because the broker judges the login only once the
    // client has connected.
    QVERIFY2(client.start(&error), qPrintable(error));
    if (accepted) {
        QVERIFY(connected.wait(WaitMs) || connected.count() == 1);
        QCOMPARE(client.state(), MqttClient::State::Connected);
        QCOMPARE(disconnected.count(), 0);
    } else {
        QVERIFY(disconnected.wait(WaitMs) || disconnected.count() == 1);
        QCOMPARE(client.state(), MqttClient::State::Unreachable);
        QCOMPARE(connected.count(), 0);
        // The broker's answer, as the library words it.
        const QString reason = disconnected.at(0).at(0).toString();
        QVERIFY2(reason.contains(QLatin1String("not authorised")), qPrintable(reason));
        // Neither the broker's password nor the one tried may appear in the reason. The isEmpty()
        // check is needed because contains() is true for an empty string, which would fail the
        // rows without a password.
        QVERIFY2(!reason.contains(QLatin1String("s3cret")) && (password.isEmpty() || !reason.contains(password)),
                 qPrintable(reason));
    }
}

void TestMqttClient::willOnAbnormalEndOnly()
{
    SKIP_WITHOUT_MOSQUITTO();
    QTemporaryDir dir;
    MosquittoBroker broker(dir.path());
    QString error;
    QVERIFY2(broker.start(&error), qPrintable(error));
    // One subscriber stays for the whole test, so the order of its two lines shows whether a will
    // was sent after the stop.
    auto sub = broker.subscribe(QStringLiteral("dev/#"), 2, 30);
    QVERIFY(sub);

    MqttClient client;
    MqttClient::Options options = optionsFor(broker);
    options.clientId = QStringLiteral("ohmix-will");
    // Topic, payload, QoS 1 and not retained, so only a subscriber present at the time gets it.
    options.will = {QStringLiteral("dev/status"), "offline", 1, false};
    client.setOptions(options);
    QSignalSpy connected(&client, &MqttClient::connected);
    QSignalSpy disconnected(&client, &MqttClient::disconnected);
    QVERIFY2(client.start(&error), qPrintable(error));
    QTRY_COMPARE_WITH_TIMEOUT(connected.count(), 1, WaitMs);

    // The connection cut under the client: the broker sends its will, and the client
    // connects again by itself.
    QCOMPARE(cutConnectionsTo(broker.port()), 1);
    // Waits for one line only and leaves the subscriber running for the second.
    QVERIFY(sub->waitForLines(1, WaitMs));
    QCOMPARE(sub->lines(), QStringList{"dev/status offline"});
    QTRY_COMPARE_WITH_TIMEOUT(disconnected.count(), 1, WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(connected.count(), 2, ReconnectWaitMs);

    // A stop says goodbye: no will. Once the broker has seen the client go, a message of the
    // test's own is the next one the subscriber gets.
    client.stop();
    // The marker must wait for this line. Published earlier, it could overtake a wrongly sent will
    // and hide it.
    QTRY_VERIFY_WITH_TIMEOUT(broker.log().contains(QStringLiteral("Client ohmix-will disconnected.")), WaitMs);
    QVERIFY(broker.publish(QStringLiteral("dev/marker"), "after stop", false));
    QVERIFY(sub->waitForFinished(WaitMs));
    // A will sent on stop() would take the second place, ahead of the marker.
    QCOMPARE(sub->lines(), (QStringList{"dev/status offline", "dev/marker after stop"}));
}

// The four rows combine the signal the slot hangs on with the way it ends the client.
void TestMqttClient::stopFromSlot_data()
{
    QTest::addColumn<bool>("onMessage"); // else on connected()
    QTest::addColumn<bool>("destroy");   // delete the client, else stop() it
    QTest::newRow("stop on connected") << false << false;
    QTest::newRow("stop on a message") << true << false;
    QTest::newRow("delete on connected") << false << true;
    QTest::newRow("delete on a message") << true << true;
}

// A slot may end the client while the client is in the middle of handing on what the library
// reported; the session still says goodbye to the broker.
void TestMqttClient::stopFromSlot()
{
    SKIP_WITHOUT_MOSQUITTO();
    QFETCH(bool, onMessage);
    QFETCH(bool, destroy);
    QTemporaryDir dir;
    MosquittoBroker broker(dir.path());
    QString error;
    QVERIFY2(broker.start(&error), qPrintable(error));
    // Retained and published before the client starts, so it is delivered as soon as the client
    // subscribes and the message rows need no further publishing.
    QVERIFY(broker.publish(QStringLiteral("lab/cmd"), "retained", true));

    auto client = std::make_unique<MqttClient>();
    MqttClient::Options options = optionsFor(broker);
    options.clientId = QStringLiteral("ohmix-ending");
    client->setOptions(options);
    client->subscribe(QStringLiteral("lab/#"), 1);
    bool ended = false;
    // With destroy set, this deletes the sender in the middle of its own signal, so the client
    // must not touch its members once the emit returns. The flag lives in the test, not in the
    // client, and can still be read afterwards.
    const auto end = [&] {
        ended = true;
        if (destroy)
            client.reset();
        else
            client->stop();
    };
    if (onMessage)
        connect(client.get(), &MqttClient::messageReceived, this, end);
    else
        connect(client.get(), &MqttClient::connected, this, end);
    QVERIFY2(client->start(&error), qPrintable(error));
    QTRY_VERIFY_WITH_TIMEOUT(ended, WaitMs);
    // After a delete the pointer is null, so the state is asked only in the stop rows.
    if (!destroy)
        QCOMPARE(client->state(), MqttClient::State::Stopped);
    // This is how mosquitto logs a proper DISCONNECT; the wording checked next is the one for a
    // connection that just ended. Together they show the goodbye was sent even when the client was
    // deleted.
    QTRY_VERIFY2_WITH_TIMEOUT(broker.log().contains(QStringLiteral("Client ohmix-ending disconnected.")),
                              qPrintable(broker.log()), WaitMs);
    QVERIFY(!broker.log().contains(QStringLiteral("Client ohmix-ending closed its connection")));
}

// The broker's certificate stays the same in the three rows; only the CA the client checks it
// against changes.
void TestMqttClient::tls_data()
{
    QTest::addColumn<QString>("ca"); // "test", "other", or "" for the system's
    QTest::addColumn<bool>("accepted");
    QTest::newRow("the broker's CA") << "test" << true;
    QTest::newRow("another CA") << "other" << false;
    QTest::newRow("the system's CAs") << "" << false;
}

void TestMqttClient::tls()
{
    SKIP_WITHOUT_MOSQUITTO();
    QFETCH(QString, ca);
    QFETCH(bool, accepted);
    if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
        QSKIP("openssl is not installed: no certificates for a TLS broker");
    QTemporaryDir dir;
    TestCertificates certificates;
    QString error;
    QVERIFY2(makeTestCertificates(dir.path(), &certificates, &error), qPrintable(error));
    MosquittoBroker broker(dir.path());
    broker.setTls(certificates.certFile, certificates.keyFile);
    QVERIFY2(broker.start(&error), qPrintable(error));

    MqttClient client;
    MqttClient::Options options = optionsFor(broker);
    // Replaces the plain port set by optionsFor(); the broker listens for TLS on a port of its
    // own.
    options.port = broker.tlsPort();
    options.tls = true;
    // An empty path means the system's CAs. The test's CA is made on the spot and is not among
    // them, so that row must be refused.
    options.caFile = ca == QLatin1String("test")  ? certificates.caFile
                   : ca == QLatin1String("other") ? certificates.otherCaFile
                                                  : QString();
    client.setOptions(options);
    QSignalSpy connected(&client, &MqttClient::connected);
    QSignalSpy disconnected(&client, &MqttClient::disconnected);
    QSignalSpy acked(&client, &MqttClient::acknowledged);
    // The certificate is checked during the handshake, after start() has returned true, so a
    // refusal arrives through disconnected().
    QVERIFY2(client.start(&error), qPrintable(error));
    if (accepted) {
        QVERIFY(connected.wait(WaitMs) || connected.count() == 1);
        auto sub = broker.subscribe(QStringLiteral("lab/#"), 1, 20);
        QVERIFY(sub);
        const int id = client.publish(QStringLiteral("lab/tls"), "secret reading", 1, false);
        QVERIFY(id > 0);
        QTRY_COMPARE_WITH_TIMEOUT(acked.count(), 1, WaitMs);
        QVERIFY(sub->waitForFinished(WaitMs));
        QCOMPARE(sub->lines(), QStringList{"lab/tls secret reading"});
    } else {
        QVERIFY(disconnected.wait(WaitMs) || disconnected.count() > 0);
        QCOMPARE(client.state(), MqttClient::State::Unreachable);
        QCOMPARE(connected.count(), 0);
        // The reason must mention TLS; otherwise a broker that was simply out of reach would pass
        // as a refused certificate.
        QVERIFY2(disconnected.at(0).at(0).toString().contains(QLatin1String("TLS")),
                 qPrintable(disconnected.at(0).at(0).toString()));
    }
}

// Sets up a QCoreApplication, which gives the event loop the waits need without requiring a
// display.
QTEST_GUILESS_MAIN(TestMqttClient)
#include "tst_mqttclient.moc"
