// SPDX-License-Identifier: GPL-3.0-or-later
// The remote meter against a real mosquitto: records published with mosquitto_pub become the
// readings they were made from, with the publisher's times; repeats are dropped by their
// sequence number; a gap, a drop marker and an "offline" status stop the readings; a broker
// that goes away is a loss. Skipped where mosquitto is not installed.

#include "core/mqtt/mqttclient.h"
#include "core/records/recordformat.h"
#include "core/records/recordparse.h"
#include "core/remote/remotemeter.h"
#include "tests/support/mosquitto.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <memory>
#include <string>

namespace {
constexpr int WaitMs = 15000; // generous: only a fault makes a wait run out

qint64 steadyNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

Reading volts(double value, qint64 wallMs)
{
    Reading r;
    r.value = value;
    r.unit = BaseUnit::Volt;
    r.quantity = Quantity::Voltage;
    r.mode = QStringLiteral("DC");
    r.display = QString::number(value, 'f', 3);
    r.displayUnit = QStringLiteral("V");
    r.wallMs = wallMs;
    return r;
}

QByteArray payload(const Reading &r, std::uint64_t sequence)
{
    recordformat::RecordFormatter formatter(recordformat::Format::JsonLines, true);
    formatter.setMeter(QStringLiteral("bench"));
    std::string out;
    formatter.appendPayload(out, r, sequence);
    return QByteArray::fromStdString(out);
}

// How often the broker's log says that it made a subscription to filter at QoS 1.
int subscriptions(const MosquittoBroker &broker, const QString &filter)
{
    return int(broker.log().count(QStringLiteral(" 1 ") + filter + QLatin1Char('\n')));
}

// The fields a record carries, compared.
QString differences(const Reading &got, const Reading &want)
{
    QStringList wrong;
    if (got.kind != want.kind)
        wrong << QStringLiteral("kind");
    if (got.isNumber() && got.value != want.value)
        wrong << QStringLiteral("value %1 for %2").arg(got.value).arg(want.value);
    if (got.quantity != want.quantity || got.unit != want.unit || got.exponent != want.exponent)
        wrong << QStringLiteral("quantity, unit or exponent");
    if (got.mode != want.mode || got.display != want.display || got.displayUnit != want.displayUnit)
        wrong << QStringLiteral("texts %1 %2 %3").arg(got.mode, got.display, got.displayUnit);
    if (got.showBar != want.showBar || got.id != want.id || got.flags != want.flags)
        wrong << QStringLiteral("bar, id or flags");
    if (got.wallMs != want.wallMs)
        wrong << QStringLiteral("time %1 for %2").arg(got.wallMs).arg(want.wallMs);
    return wrong.join(QStringLiteral(", "));
}
} // namespace

class TestRemoteMeter : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void recordsBecomeTheirReadings();
    void timesAreThePublishers();
    void repeatsAreDroppedBySequence_data();
    void repeatsAreDroppedBySequence();
    void missingReadingsAreAGap_data();
    void missingReadingsAreAGap();
    void retainedOfflineOnSubscribe();
    void brokerGoneIsALoss();
    void noBrokerFailsTheOpen();
    void reopenedAfterFailedAttempts();
    void portNames_data();
    void portNames();
    void passwordFromTheEnvironment();

private:
    // Opens a meter on the broker's prefix; true once it has opened and subscribed.
    bool openMeter(RemoteMeter &meter);
    // The test's broker, or another port on its host.
    MqttUrl broker(quint16 port = 0) const
    {
        MqttUrl url;
        url.host = QStringLiteral("127.0.0.1");
        url.port = port ? port : m_broker->port();
        url.prefix = m_prefix;
        return url;
    }
    bool publishRecord(const QByteArray &record)
    {
        return m_broker->publish(m_prefix + QStringLiteral("/reading"), record, false);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<MosquittoBroker> m_broker;
    QString m_prefix = QStringLiteral("lab/bench1/dmm");
};

void TestRemoteMeter::init()
{
    if (findMosquitto().isEmpty())
        QSKIP("mosquitto is not installed (scripts/deps.sh installs it)");
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_broker = std::make_unique<MosquittoBroker>(m_dir->path());
    QString error;
    QVERIFY2(m_broker->start(&error), qPrintable(error));
}

void TestRemoteMeter::cleanup()
{
    m_broker.reset();
    m_dir.reset();
}

bool TestRemoteMeter::openMeter(RemoteMeter &meter)
{
    QSignalSpy opened(&meter, &ReadingFeed::opened);
    const int before = subscriptions(*m_broker, m_prefix + QStringLiteral("/reading"));
    if (meter.open() == ReadingFeed::OpenResult::Failed)
        return false;
    if (opened.isEmpty() && !opened.wait(WaitMs))
        return false;
    // What is published once the broker has made the subscriptions reaches the meter.
    return mosquittoWaitUntil(
        [&] {
        return subscriptions(*m_broker, m_prefix + QStringLiteral("/reading")) > before
            && subscriptions(*m_broker, m_prefix + QStringLiteral("/status")) > 0;
        },
        WaitMs);
}

// Each record of the publisher's kinds comes out as the reading the parser reads from it: a
// number, an overload, a prefixed unit with flags, a second value.
void TestRemoteMeter::recordsBecomeTheirReadings()
{
    RemoteMeter meter(broker());
    QVERIFY(openMeter(meter));
    QVERIFY(meter.isOpen());
    QSignalSpy readings(&meter, &ReadingFeed::reading);

    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    QList<Reading> sent;
    sent << volts(1.2345, now - 3000);
    Reading over = volts(0, now - 2000);
    over.kind = Reading::Kind::Overload;
    over.display = QStringLiteral("0L");
    sent << over;
    Reading ohms = volts(4700, now - 1000);
    ohms.unit = BaseUnit::Ohm;
    ohms.quantity = Quantity::Resistance;
    ohms.mode = QStringLiteral("OH");
    ohms.exponent = 3;
    ohms.display = QStringLiteral("4.700");
    ohms.displayUnit = QStringLiteral("kOhm");
    ohms.flags = Reading::Hold | Reading::AutoRange;
    sent << ohms;
    Reading second = volts(50, now);
    second.unit = BaseUnit::Hertz;
    second.quantity = Quantity::Frequency;
    second.mode = QStringLiteral("HZ");
    second.displayUnit = QStringLiteral("Hz");
    second.id = 1;
    sent << second;

    for (int i = 0; i < sent.size(); ++i)
        QVERIFY(publishRecord(payload(sent.at(i), std::uint64_t(i + 1))));
    QTRY_COMPARE_WITH_TIMEOUT(readings.size(), sent.size(), WaitMs);
    for (int i = 0; i < sent.size(); ++i) {
        recordformat::ParsedRecord parsed;
        QString error;
        QVERIFY2(recordformat::parseJsonRecord(payload(sent.at(i), std::uint64_t(i + 1)), &parsed, &error),
                 qPrintable(error));
        Reading want = parsed.reading;
        want.wallMs = parsed.wallMs;
        const Reading got = readings.at(i).at(0).value<Reading>();
        const QString wrong = differences(got, want);
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("reading %1: %2").arg(i).arg(wrong)));
        QCOMPARE(got.wallMs, sent.at(i).wallMs); // the publisher's time, to the millisecond
    }
}

// The steady time of a reading is the local monotonic clock at the publisher's moment: as long
// ago as the record's age, never in the future, never before the reading before.
void TestRemoteMeter::timesAreThePublishers()
{
    RemoteMeter meter(broker());
    QVERIFY(openMeter(meter));
    QSignalSpy readings(&meter, &ReadingFeed::reading);
    const qint64 before = steadyNowNs();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    QVERIFY(publishRecord(payload(volts(1, now - 5000), 1)));  // five seconds old
    QVERIFY(publishRecord(payload(volts(2, now + 60000), 2))); // a publisher's clock ahead
    QVERIFY(publishRecord(payload(volts(3, now - 10000), 3))); // its clock stepped back
    QTRY_COMPARE_WITH_TIMEOUT(readings.size(), 3, WaitMs);
    const qint64 after = steadyNowNs();
    const auto steady = [&](int i) { return readings.at(i).at(0).value<Reading>().steadyNs; };
    // Published at least five seconds after its moment, taken before `after`.
    QVERIFY2(steady(0) <= after - 5000LL * 1000000, qPrintable(QString::number((after - steady(0)) / 1000000)));
    QVERIFY2(steady(0) >= before - 6000LL * 1000000 - (after - before),
             qPrintable(QString::number((before - steady(0)) / 1000000)));
    QVERIFY(steady(1) <= after);
    QVERIFY(steady(1) >= steady(0));
    QVERIFY(steady(2) >= steady(1));
    QCOMPARE(readings.at(1).at(0).value<Reading>().wallMs, now + 60000);
}

void TestRemoteMeter::repeatsAreDroppedBySequence_data()
{
    // Records as (sequence number, seconds after a start), each with its number as its value.
    QTest::addColumn<QList<int>>("sequence");
    QTest::addColumn<QList<int>>("seconds");
    QTest::addColumn<QList<int>>("taken"); // the values that come out
    QTest::newRow("sent again after a reconnect")
        << QList<int>{1, 2, 3, 2, 3, 4} << QList<int>{1, 2, 3, 2, 3, 4} << QList<int>{1, 2, 3, 4};
    QTest::newRow("delivered twice") << QList<int>{7, 7, 8} << QList<int>{1, 1, 2} << QList<int>{7, 8};
    QTest::newRow("a publisher that began anew")
        << QList<int>{50, 51, 1, 2} << QList<int>{1, 2, 10, 11} << QList<int>{50, 51, 1, 2};
    QTest::newRow("an older record of lower number")
        << QList<int>{5, 6, 4, 7} << QList<int>{5, 6, 4, 7} << QList<int>{5, 6, 7};
}

void TestRemoteMeter::repeatsAreDroppedBySequence()
{
    QFETCH(QList<int>, sequence);
    QFETCH(QList<int>, seconds);
    QFETCH(QList<int>, taken);
    RemoteMeter meter(broker());
    QVERIFY(openMeter(meter));
    QSignalSpy readings(&meter, &ReadingFeed::reading);
    const qint64 start = QDateTime::currentMSecsSinceEpoch() - 60000;
    for (int i = 0; i < sequence.size(); ++i)
        QVERIFY(
            publishRecord(payload(volts(sequence.at(i), start + 1000 * seconds.at(i)), std::uint64_t(sequence.at(i)))));
    // A last record of its own tells that everything before it has come.
    QVERIFY(publishRecord(payload(volts(-1, start + 100000), 1000)));
    QTRY_VERIFY_WITH_TIMEOUT(!readings.isEmpty() && readings.last().at(0).value<Reading>().value == -1, WaitMs);
    QList<int> values;
    for (int i = 0; i + 1 < readings.size(); ++i)
        values << int(readings.at(i).at(0).value<Reading>().value);
    QCOMPARE(values, taken);
}

void TestRemoteMeter::missingReadingsAreAGap_data()
{
    QTest::addColumn<QByteArray>("record");
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    recordformat::RecordFormatter formatter(recordformat::Format::JsonLines, true);
    std::string gap, dropped;
    formatter.appendGapPayload(gap, now, 2);
    formatter.appendDroppedPayload(dropped, now, 40, 41);
    QTest::newRow("gap record") << QByteArray::fromStdString(gap);
    QTest::newRow("drop marker") << QByteArray::fromStdString(dropped);
}

// A gap the publisher marked and records its outbox dropped are a gap, no reading; the
// readings after it come on.
void TestRemoteMeter::missingReadingsAreAGap()
{
    QFETCH(QByteArray, record);
    RemoteMeter meter(broker());
    QVERIFY(openMeter(meter));
    QSignalSpy readings(&meter, &ReadingFeed::reading);
    QSignalSpy gaps(&meter, &ReadingFeed::gapped);
    QSignalSpy offline(&meter, &ReadingFeed::offline);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    QVERIFY(publishRecord(payload(volts(1, now - 10), 1)));
    QVERIFY(publishRecord(record));
    QVERIFY(publishRecord(payload(volts(2, now + 10), 100)));
    QTRY_COMPARE_WITH_TIMEOUT(readings.size(), 2, WaitMs);
    QCOMPARE(gaps.size(), 1);
    QVERIFY(offline.isEmpty());
}

// A publisher that is offline when the meter subscribes (its retained status) shows as
// offline at once; "online" alone brings nothing, its readings do.
void TestRemoteMeter::retainedOfflineOnSubscribe()
{
    QVERIFY(m_broker->publish(m_prefix + QStringLiteral("/status"), "offline", true));
    RemoteMeter meter(broker());
    QSignalSpy offline(&meter, &ReadingFeed::offline);
    QSignalSpy gaps(&meter, &ReadingFeed::gapped);
    QSignalSpy readings(&meter, &ReadingFeed::reading);
    QVERIFY(openMeter(meter));
    QTRY_COMPARE_WITH_TIMEOUT(offline.size(), 1, WaitMs);
    QCOMPARE(gaps.size(), 1);

    QVERIFY(m_broker->publish(m_prefix + QStringLiteral("/status"), "online", true));
    QVERIFY(publishRecord(payload(volts(1, QDateTime::currentMSecsSinceEpoch()), 1)));
    QTRY_COMPARE_WITH_TIMEOUT(readings.size(), 1, WaitMs);
    QCOMPARE(offline.size(), 1);
    QCOMPARE(gaps.size(), 1);
}

// A broker that goes away is a loss, and the meter stays closed: it is the meter device that
// opens it again (its reconnect timer), and then the readings come again and repeats of what
// came before the loss are still dropped.
void TestRemoteMeter::brokerGoneIsALoss()
{
    RemoteMeter meter(broker());
    QVERIFY(openMeter(meter));
    QSignalSpy readings(&meter, &ReadingFeed::reading);
    QSignalSpy lost(&meter, &ReadingFeed::lost);
    QSignalSpy opened(&meter, &ReadingFeed::opened);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    QVERIFY(publishRecord(payload(volts(1, now - 2000), 1)));
    QTRY_COMPARE_WITH_TIMEOUT(readings.size(), 1, WaitMs);

    m_broker->stop();
    QVERIFY(lost.wait(WaitMs));
    QVERIFY(!meter.isOpen());
    // Its client does not go on connecting on its own: the meter device's retries do that.
    QCOMPARE(meter.findChild<MqttClient *>()->state(), MqttClient::State::Stopped);
    QString error;
    QVERIFY2(m_broker->start(&error), qPrintable(error));
    QVERIFY(opened.isEmpty());
    QVERIFY(openMeter(meter));
    QCOMPARE(opened.size(), 1);
    QCOMPARE(lost.size(), 1);
    QVERIFY(publishRecord(payload(volts(1, now - 2000), 1))); // sent again: dropped
    QVERIFY(publishRecord(payload(volts(2, now - 1000), 2)));
    QTRY_COMPARE_WITH_TIMEOUT(readings.size(), 2, WaitMs);
    QCOMPARE(readings.last().at(0).value<Reading>().value, 2.0);
}

void TestRemoteMeter::noBrokerFailsTheOpen()
{
    const quint16 port = m_broker->port();
    m_broker->stop();
    RemoteMeter meter(broker(port));
    QSignalSpy failed(&meter, &ReadingFeed::failed);
    QSignalSpy opened(&meter, &ReadingFeed::opened);
    // A refused connect on the loopback may be known within open() already, else it follows.
    const ReadingFeed::OpenResult result = meter.open();
    QVERIFY(result != ReadingFeed::OpenResult::Opened);
    if (result == ReadingFeed::OpenResult::Pending)
        QVERIFY(failed.wait(WaitMs));
    else
        QVERIFY(failed.isEmpty()); // the answer of open() itself, no signal besides
    QVERIFY(!meter.isOpen());
    QVERIFY(opened.isEmpty());
    QCOMPARE(meter.findChild<MqttClient *>()->state(), MqttClient::State::Stopped);
    const QString reason = meter.failureText();
    QVERIFY2(reason.contains(QStringLiteral("127.0.0.1")), qPrintable(reason));
    if (!failed.isEmpty())
        QCOMPARE(failed.first().at(0).toString(), reason);
    // The next open() (the meter device's retry) finds the broker there.
    QVERIFY(m_broker->start());
    QVERIFY(openMeter(meter));
    QSignalSpy readings(&meter, &ReadingFeed::reading);
    QVERIFY(publishRecord(payload(volts(1, QDateTime::currentMSecsSinceEpoch()), 1)));
    QVERIFY(readings.wait(WaitMs));
}

// As the meter device retries: the broker goes, opens fail while it is away, and the open once
// it is back subscribes again, so that readings come.
void TestRemoteMeter::reopenedAfterFailedAttempts()
{
    RemoteMeter meter(broker());
    QVERIFY(openMeter(meter));
    QSignalSpy lost(&meter, &ReadingFeed::lost);
    QSignalSpy failed(&meter, &ReadingFeed::failed);
    m_broker->stop();
    QVERIFY(lost.wait(WaitMs));
    for (int attempt = 1; attempt <= 3; ++attempt) {
        const ReadingFeed::OpenResult result = meter.open();
        QVERIFY(result != ReadingFeed::OpenResult::Opened);
        if (result == ReadingFeed::OpenResult::Pending)
            QTRY_COMPARE_WITH_TIMEOUT(failed.size(), attempt, WaitMs);
        else
            failed.append({meter.failureText()}); // counted as the signal would be
        QVERIFY(!meter.isOpen());
    }
    QString error;
    QVERIFY2(m_broker->start(&error), qPrintable(error));
    QVERIFY(openMeter(meter));
    QSignalSpy readings(&meter, &ReadingFeed::reading);
    QVERIFY(publishRecord(payload(volts(1, QDateTime::currentMSecsSinceEpoch()), 1)));
    QVERIFY(readings.wait(WaitMs));
}

void TestRemoteMeter::portNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("made");
    QTest::addColumn<QString>("shown"); // displayName(), or a part of the error
    QTest::newRow("plain") << "mqtt://broker.lan/lab/bench1" << true << "mqtt://broker.lan/lab/bench1";
    QTest::newRow("password not shown") << "mqtts://lab:secret@broker.lan:8884/lab" << true
                                        << "mqtts://lab@broker.lan:8884/lab";
    QTest::newRow("no prefix") << "mqtt://broker.lan" << false << "mqtt://broker.lan";
    QTest::newRow("wildcard prefix") << "mqtt://broker.lan/lab/#" << false << "mqtt://broker.lan/lab/#";
}

void TestRemoteMeter::portNames()
{
    QFETCH(QString, name);
    QFETCH(bool, made);
    QFETCH(QString, shown);
    QObject parent;
    QString error;
    ReadingFeed *feed = RemoteMeter::make(name, &parent, &error);
    QCOMPARE(feed != nullptr, made);
    if (made) {
        QCOMPARE(feed->parent(), &parent);
        QCOMPARE(feed->displayName(), shown);
        QVERIFY(!feed->isOpen());
    } else {
        QVERIFY2(error.contains(shown), qPrintable(error));
    }
}

// A user named without a password in the port name logs in with OHMIX_MQTT_PASSWORD, as the
// publishers do; without it the broker refuses.
void TestRemoteMeter::passwordFromTheEnvironment()
{
    m_broker->setUser(QStringLiteral("lab"), QStringLiteral("s3cret"));
    QString error;
    QVERIFY2(m_broker->start(&error), qPrintable(error));
    const QString name = QStringLiteral("mqtt://lab@127.0.0.1:%1/%2").arg(m_broker->port()).arg(m_prefix);
    for (const bool withPassword : {false, true}) {
        if (withPassword)
            qputenv("OHMIX_MQTT_PASSWORD", "s3cret");
        else
            qunsetenv("OHMIX_MQTT_PASSWORD");
        std::unique_ptr<ReadingFeed> feed(RemoteMeter::make(name, nullptr, &error));
        QVERIFY2(feed, qPrintable(error));
        QSignalSpy opened(feed.get(), &ReadingFeed::opened);
        QSignalSpy failed(feed.get(), &ReadingFeed::failed);
        QCOMPARE(feed->open(), ReadingFeed::OpenResult::Pending);
        QTRY_VERIFY_WITH_TIMEOUT(!opened.isEmpty() || !failed.isEmpty(), WaitMs);
        QCOMPARE(opened.size(), withPassword ? 1 : 0);
    }
    qunsetenv("OHMIX_MQTT_PASSWORD");
}

QTEST_GUILESS_MAIN(TestRemoteMeter)
#include "tst_remotemeter.moc"
