// SPDX-License-Identifier: GPL-3.0-or-later
// ohmix-log --publish as a user runs it: ohmix-sim on a pseudo-terminal is the meter, a real
// mosquitto on 127.0.0.1 the broker, mosquitto_sub the consumer. Every record written on
// standard output reaches the broker once (after dropping repeats by "seq"), in order, with
// the same fields; the retained status is online, offline after a clean end and, by the last
// will, after the logger is killed; a broker stopped for 20 s loses nothing and the outbox is
// empty after the drain; a full outbox drops the oldest and a record says how many.
// Skipped where mosquitto is not installed.

#include "core/mqtt/outbox.h"
#include "tests/support/mosquitto.h"
#include "tests/support/simmeter.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <functional>
#include <memory>

#include <signal.h>

namespace {

const QString logPath = QStringLiteral(OHMIX_BIN_DIR "/ohmix-log");
constexpr int WaitMs = 30000; // generous: only a fault makes a wait run out

// The meter: a VC820 whose reading climbs, so that neighbouring records differ.
QStringList simArgs(int rate)
{
    return {QStringLiteral("--protocol"), QStringLiteral("VC820"), QStringLiteral("--mode"), QStringLiteral("dc-volts"),
            QStringLiteral("--wave"),     QStringLiteral("ramp"),  QStringLiteral("--rate"), QString::number(rate)};
}

// ohmix-log reading the meter at link and publishing its records (JSON Lines) to url.
QStringList publishArgs(const QString &link, const QString &url)
{
    return {QStringLiteral("--protocol"),
            QStringLiteral("VC820"),
            QStringLiteral("--port"),
            link,
            QStringLiteral("--external-setup"),
            QStringLiteral("--format"),
            QStringLiteral("jsonl"),
            QStringLiteral("--publish"),
            url};
}

QJsonObject jsonOf(const QString &text) { return QJsonDocument::fromJson(text.toUtf8()).object(); }

qint64 seqOf(const QJsonObject &o) { return qint64(o.value(QStringLiteral("seq")).toDouble(-1)); }

// ohmix-log with its own state folder (where the outbox is), its output collected as it comes.
class Logger
{
public:
    Logger(const QString &stateHome, const QStringList &args, const QString &password = QString())
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_STATE_HOME"), stateHome);
        env.remove(QStringLiteral("OHMIX_MQTT_PASSWORD"));
        if (!password.isNull())
            env.insert(QStringLiteral("OHMIX_MQTT_PASSWORD"), password);
        m_process.setProcessEnvironment(env);
        m_process.start(logPath, args);
    }
    ~Logger()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(WaitMs);
        }
    }

    bool started() { return m_process.waitForStarted(WaitMs); }
    // Turns the event loop until done() holds (the output collected so far), or ms passed.
    bool waitUntil(const std::function<bool()> &done, int ms = WaitMs)
    {
        return mosquittoWaitUntil(
            [&] {
            collect();
            return done();
            },
            ms);
    }
    bool waitForExit(int ms = WaitMs)
    {
        return waitUntil([this] { return m_process.state() == QProcess::NotRunning; }, ms);
    }
    int exitCode() const { return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1; }
    void signal(int number) { ::kill(pid_t(m_process.processId()), number); }

    // The records on standard output, one JSON object each.
    QList<QJsonObject> records()
    {
        collect();
        QList<QJsonObject> list;
        for (const QByteArray &line : m_out.split('\n'))
            if (!line.isEmpty())
                list << QJsonDocument::fromJson(line).object();
        return list;
    }
    QString errors()
    {
        collect();
        return QString::fromLocal8Bit(m_err);
    }

private:
    void collect()
    {
        m_out += m_process.readAllStandardOutput();
        m_err += m_process.readAllStandardError();
    }

    QProcess m_process;
    QByteArray m_out;
    QByteArray m_err;
};

// The records among "topic payload" lines on topic, repeats of a sequence number dropped as
// a consumer drops them. *repeatsOutOfOrder counts a repeat that came after a later record.
QList<QJsonObject> recordsOn(const QStringList &lines, const QString &topic, int *repeatsOutOfOrder = nullptr)
{
    QList<QJsonObject> list;
    qint64 last = 0;
    for (const QString &line : lines) {
        if (!line.startsWith(topic + QLatin1Char(' ')))
            continue;
        const QJsonObject o = jsonOf(line.mid(topic.size() + 1));
        if (seqOf(o) <= last) {
            if (repeatsOutOfOrder && seqOf(o) < last)
                ++*repeatsOutOfOrder;
            continue;
        }
        last = seqOf(o);
        list << o;
    }
    return list;
}

// Whether a published record is the logged one, with the meter's name and sequence number.
QString differences(const QJsonObject &published, const QJsonObject &logged, const QString &meter, qint64 seq)
{
    QJsonObject fields = published;
    if (fields.take(QStringLiteral("meter")).toString() != meter)
        return QStringLiteral("meter is not %1").arg(meter);
    const qint64 got = qint64(fields.take(QStringLiteral("seq")).toDouble(-1));
    if (got != seq)
        return QStringLiteral("seq %1 instead of %2").arg(got).arg(seq);
    if (fields != logged)
        return QStringLiteral("published %1, logged %2")
            .arg(QString::fromUtf8(QJsonDocument(fields).toJson(QJsonDocument::Compact)),
                 QString::fromUtf8(QJsonDocument(logged).toJson(QJsonDocument::Compact)));
    return {};
}

// Every logged record was published once, numbered from firstSeq on; empty when so.
QString compareAll(const QList<QJsonObject> &published, const QList<QJsonObject> &logged, const QString &meter,
                   qint64 firstSeq = 1)
{
    if (published.size() != logged.size())
        return QStringLiteral("%1 records published, %2 logged").arg(published.size()).arg(logged.size());
    for (int i = 0; i < logged.size(); ++i) {
        const QString problem = differences(published.at(i), logged.at(i), meter, firstSeq + i);
        if (!problem.isEmpty())
            return QStringLiteral("record %1: %2").arg(i).arg(problem);
    }
    return {};
}

QString retainedOn(MosquittoBroker &broker, const QString &topic)
{
    auto sub = broker.subscribe(topic, 1, 10);
    if (!sub || !sub->waitForLines(1, WaitMs))
        return QStringLiteral("(nothing)");
    return sub->lines().constFirst().mid(topic.size() + 1);
}

} // namespace

class TestMqttLog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void everyReadingOnceWithStatusAndLastWill();
    void brokerStoppedForTwentySecondsLosesNothing();
    void fullOutboxDropsTheOldestAndSaysHowMany();
    void passwordFromTheEnvironment_data();
    void passwordFromTheEnvironment();
};

void TestMqttLog::initTestCase()
{
    if (findMosquitto().isEmpty())
        QSKIP("mosquitto is not installed (scripts/deps.sh installs it)");
}

void TestMqttLog::everyReadingOnceWithStatusAndLastWill()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString link = dir.filePath(QStringLiteral("meter"));
    SimMeter sim;
    QVERIFY(sim.start(link, simArgs(20)));
    MosquittoBroker broker(dir.path());
    QString error;
    QVERIFY2(broker.start(&error), qPrintable(error));
    const QString url = QStringLiteral("mqtt://127.0.0.1:%1/lab/log").arg(broker.port());
    const QString state = dir.filePath(QStringLiteral("state"));
    const QStringList args = publishArgs(link, url);

    // A run that ends by its count: every record published, then "offline".
    constexpr int count = 12;
    auto sub = broker.subscribe(QStringLiteral("lab/log/#"), count + 2, 60);
    QVERIFY(sub);
    {
        Logger log(state, QStringList(args) << QStringLiteral("--count") << QString::number(count));
        QVERIFY(log.started());
        QVERIFY(log.waitForExit());
        QCOMPARE(log.exitCode(), 0);
        QVERIFY2(sub->waitForLines(count + 2, WaitMs), qPrintable(sub->lines().join(QLatin1Char('\n'))));
        const QStringList lines = sub->lines();
        QCOMPARE(lines.constFirst(), QStringLiteral("lab/log/status online"));
        QCOMPARE(lines.constLast(), QStringLiteral("lab/log/status offline"));
        int repeats = 0;
        const QList<QJsonObject> published = recordsOn(lines, QStringLiteral("lab/log/reading"), &repeats);
        QCOMPARE(repeats, 0);
        QCOMPARE(lines.size(), count + 2); // no repeats at all on a steady connection
        const QString problem = compareAll(published, log.records(), link);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QVERIFY2(log.errors().contains(QStringLiteral("Publishing to mqtt://127.0.0.1:")), qPrintable(log.errors()));
        QVERIFY2(!log.errors().contains(QStringLiteral("kept in")), qPrintable(log.errors()));
    }
    QCOMPARE(retainedOn(broker, QStringLiteral("lab/log/status")), QStringLiteral("offline"));

    // A run that is killed: the broker's last will says "offline"; the numbers go on. This one
    // publishes only.
    auto status = broker.subscribe(QStringLiteral("lab/log/status"), 2, 60);
    auto readings = broker.subscribe(QStringLiteral("lab/log/reading"), 3, 60);
    QVERIFY(status && readings);
    Logger log(state, QStringList(args) << QStringLiteral("--quiet"));
    QVERIFY(log.started());
    QVERIFY(readings->waitForLines(3, WaitMs));
    QCOMPARE(seqOf(jsonOf(readings->lines().constFirst().section(QLatin1Char(' '), 1))), qint64(count + 1));
    QVERIFY(status->waitForLines(2, WaitMs)); // the retained "offline" of the last run, then "online"
    QCOMPARE(status->lines(),
             (QStringList{QStringLiteral("lab/log/status offline"), QStringLiteral("lab/log/status online")}));
    auto will = broker.subscribe(QStringLiteral("lab/log/status"), 2, 60);
    QVERIFY(will);
    log.signal(SIGKILL);
    QVERIFY(log.waitForExit());
    QVERIFY(will->waitForLines(2, WaitMs));
    QCOMPARE(will->lines(),
             (QStringList{QStringLiteral("lab/log/status online"), QStringLiteral("lab/log/status offline")}));
    QCOMPARE(log.records().size(), 0);
    QCOMPARE(retainedOn(broker, QStringLiteral("lab/log/status")), QStringLiteral("offline"));
}

void TestMqttLog::brokerStoppedForTwentySecondsLosesNothing()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString link = dir.filePath(QStringLiteral("meter"));
    SimMeter sim;
    QVERIFY(sim.start(link, simArgs(10)));
    MosquittoBroker broker(dir.path());
    // The consumer's session (mosquitto_sub -c) outlives the broker's restart, as a consumer's
    // with a client id and a persistent session does.
    broker.setPersistence(true);
    QString error;
    QVERIFY2(broker.start(&error), qPrintable(error));
    auto sub = broker.subscribe(QStringLiteral("lab/log/reading"), 100000, 600, {QStringLiteral("-c")});
    QVERIFY(sub);
    const QString state = dir.filePath(QStringLiteral("state"));
    Logger log(state, publishArgs(link, QStringLiteral("mqtt://127.0.0.1:%1/lab/log").arg(broker.port())));
    QVERIFY(log.started());
    QVERIFY(sub->waitForLines(5, WaitMs));

    broker.stop();
    const int loggedBefore = log.records().size();
    QVERIFY2(log.waitUntil([&] { return log.errors().contains(QStringLiteral("unreachable")); }),
             qPrintable(log.errors()));
    // The outage lasts until the logger has written 20 s of records without the broker (by
    // their own time stamps).
    const auto outageSpan = [&] {
        const QList<QJsonObject> records = log.records();
        if (records.size() <= loggedBefore + 1)
            return qint64(0);
        const auto ms = [](const QJsonObject &o) {
            return QDateTime::fromString(o.value(QStringLiteral("time")).toString(), Qt::ISODateWithMs)
                .toMSecsSinceEpoch();
        };
        return ms(records.constLast()) - ms(records.at(loggedBefore));
    };
    QVERIFY(log.waitUntil([&] { return outageSpan() >= 20000; }, 60000));
    const int loggedDuringOutage = log.records().size();
    QVERIFY2(broker.start(&error), qPrintable(error));
    QVERIFY2(log.waitUntil([&] { return log.errors().count(QStringLiteral("Publishing to")) >= 2; }),
             qPrintable(log.errors()));
    // Records logged after the broker is back arrive too; then a clean end drains the outbox.
    QVERIFY(log.waitUntil([&] { return log.records().size() >= loggedDuringOutage + 5; }));
    log.signal(SIGTERM);
    QVERIFY(log.waitForExit());
    QCOMPARE(log.exitCode(), 0);
    const QList<QJsonObject> logged = log.records();
    QVERIFY2(mosquittoWaitUntil(
                 [&] { return recordsOn(sub->lines(), QStringLiteral("lab/log/reading")).size() >= logged.size(); },
                 60000),
             qPrintable(QString::number(sub->lines().size())));
    int repeatsOutOfOrder = 0;
    const QList<QJsonObject> published = recordsOn(sub->lines(), QStringLiteral("lab/log/reading"), &repeatsOutOfOrder);
    QCOMPARE(repeatsOutOfOrder, 0);
    const QString problem = compareAll(published, logged, link);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY2(!log.errors().contains(QStringLiteral("kept in")), qPrintable(log.errors()));

    // Nothing left on disk, and the numbers go on from there.
    Outbox outbox;
    QVERIFY2(outbox.open(state + QStringLiteral("/Ohmix/outbox/lab%2Flog"), 100, &error), qPrintable(error));
    QCOMPARE(outbox.size(), 0);
    QCOMPARE(outbox.nextSequence() + 1, quint64(logged.size() + 1)); // the "seq" of the next record
}

void TestMqttLog::fullOutboxDropsTheOldestAndSaysHowMany()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString link = dir.filePath(QStringLiteral("meter"));
    SimMeter sim;
    QVERIFY(sim.start(link, simArgs(50)));
    // Its port is chosen now; it starts only for the second run.
    MosquittoBroker broker(dir.path());
    const QString state = dir.filePath(QStringLiteral("state"));
    const QStringList args = publishArgs(link, QStringLiteral("mqtt://127.0.0.1:%1/lab/full").arg(broker.port()))
                           + QStringList{QStringLiteral("--outbox-limit"), QStringLiteral("5"),
                                         QStringLiteral("--drain-timeout"), QStringLiteral("0")};
    constexpr int count = 20;
    Logger first(state, QStringList(args) << QStringLiteral("--count") << QString::number(count));
    QVERIFY(first.started());
    QVERIFY(first.waitForExit());
    QCOMPARE(first.exitCode(), 0);
    const QString errors = first.errors();
    QVERIFY2(errors.contains(QStringLiteral("unreachable")), qPrintable(errors));
    const QString folder = state + QStringLiteral("/Ohmix/outbox/lab%2Ffull");
    QVERIFY2(errors.contains(QStringLiteral("Outbox %1 is full (5 records): dropping the oldest").arg(folder)),
             qPrintable(errors));
    const QRegularExpression keptLine(QStringLiteral("(\\d+) records kept in (.*) for the next run"));
    const QRegularExpressionMatch kept = keptLine.match(errors);
    QVERIFY2(kept.hasMatch(), qPrintable(errors));
    QCOMPARE(kept.captured(2), folder);
    const int keptCount = kept.captured(1).toInt();
    QVERIFY(keptCount >= 2 && keptCount <= 5);
    const QList<QJsonObject> logged = first.records();
    QCOMPARE(logged.size(), count);

    // The next run, with the broker there, sends the drop marker and what was kept first.
    QString error;
    QVERIFY2(broker.start(&error), qPrintable(error));
    auto sub = broker.subscribe(QStringLiteral("lab/full/reading"), keptCount + 1, 60);
    QVERIFY(sub);
    // Room for its own record beside those kept, and the time to send them: the last option wins.
    Logger second(state, QStringList(args)
                             << QStringLiteral("--count") << QStringLiteral("1") << QStringLiteral("--outbox-limit")
                             << QStringLiteral("1000") << QStringLiteral("--drain-timeout") << QStringLiteral("20"));
    QVERIFY(second.started());
    QVERIFY(second.waitForExit());
    QCOMPARE(second.exitCode(), 0);
    QVERIFY(sub->waitForLines(keptCount + 1, WaitMs));
    const QList<QJsonObject> published = recordsOn(sub->lines(), QStringLiteral("lab/full/reading"));
    QCOMPARE(published.size(), keptCount + 1);
    const QJsonObject marker = published.constFirst();
    const qint64 dropped = qint64(marker.value(QStringLiteral("dropped")).toDouble(-1));
    QCOMPARE(dropped, qint64(count - (keptCount - 1)));
    QCOMPARE(seqOf(marker), dropped);
    QCOMPARE(marker.value(QStringLiteral("meter")).toString(), link);
    const QString problem = compareAll(published.mid(1, keptCount - 1), logged.mid(int(dropped)), link, dropped + 1);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(differences(published.constLast(), second.records().value(0), link, count + 1), QString());
}

void TestMqttLog::passwordFromTheEnvironment_data()
{
    QTest::addColumn<QString>("address"); // its user part
    QTest::addColumn<QString>("environment");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("the environment's") << "meter@"
                                       << "s3cret:x" << true;
    QTest::newRow("the address's wins") << "meter:s3cret%3Ax@"
                                        << "wrong" << true;
    QTest::newRow("a wrong one is refused") << "meter@"
                                            << "wrong" << false;
}

void TestMqttLog::passwordFromTheEnvironment()
{
    QFETCH(QString, address);
    QFETCH(QString, environment);
    QFETCH(bool, accepted);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString frames = dir.filePath(QStringLiteral("frames.bin"));
    QProcess sim;
    sim.start(QStringLiteral(OHMIX_BIN_DIR "/ohmix-sim"), QStringList(simArgs(0))
                                                              << QStringLiteral("--count") << QStringLiteral("3")
                                                              << QStringLiteral("--output") << frames);
    QVERIFY(sim.waitForFinished(WaitMs));
    QCOMPARE(sim.exitCode(), 0);
    MosquittoBroker broker(dir.path());
    broker.setUser(QStringLiteral("meter"), QStringLiteral("s3cret:x"));
    QString error;
    QVERIFY2(broker.start(&error), qPrintable(error));
    auto sub = broker.subscribe(QStringLiteral("lab/pw/reading"), 3, 60);
    QVERIFY(sub);
    Logger log(dir.filePath(QStringLiteral("state")),
               {QStringLiteral("--protocol"), QStringLiteral("VC820"), QStringLiteral("--input"), frames,
                QStringLiteral("--format"), QStringLiteral("jsonl"), QStringLiteral("--drain-timeout"),
                QStringLiteral("3"), QStringLiteral("--publish"),
                QStringLiteral("mqtt://") + address + QStringLiteral("127.0.0.1:%1/lab/pw").arg(broker.port())},
               environment);
    QVERIFY(log.started());
    QVERIFY(log.waitForExit());
    QVERIFY2(log.exitCode() == 0, qPrintable(log.errors()));
    QCOMPARE(log.records().size(), 3);
    if (accepted) {
        QVERIFY2(sub->waitForLines(3, WaitMs), qPrintable(log.errors()));
        const QString problem = compareAll(recordsOn(sub->lines(), QStringLiteral("lab/pw/reading")), log.records(),
                                           frames);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    } else {
        QVERIFY2(log.errors().contains(QStringLiteral("unreachable")), qPrintable(log.errors()));
        QVERIFY2(log.errors().contains(QStringLiteral("3 records kept in")), qPrintable(log.errors()));
    }
}

QTEST_GUILESS_MAIN(TestMqttLog)
#include "tst_mqttlog.moc"
