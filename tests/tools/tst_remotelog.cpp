// SPDX-License-Identifier: GPL-3.0-or-later
// ohmix-log logging a remote meter: one ohmix-log reads ohmix-sim on a pseudo-terminal and
// publishes to a real mosquitto, another logs --port mqtt://... without any protocol. The
// second writes the first one's records, times and all; a broker that stops and starts again
// is a gap record, and then the records come again, none twice. Skipped where mosquitto is not
// installed.

#include "tests/support/mosquitto.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace {

const QString simPath = QStringLiteral(OHMIX_BIN_DIR "/ohmix-sim");
const QString logPath = QStringLiteral(OHMIX_BIN_DIR "/ohmix-log");
constexpr int WaitMs = 20000; // generous: only a fault makes a wait run out
const QString prefix = QStringLiteral("lab/bench1/dmm");

// A program of the test, its standard output collected line by line.
class Tool
{
public:
    Tool(const QString &program, const QStringList &args, const QProcessEnvironment &env)
    {
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(program, args);
    }
    ~Tool() { stop(); }
    bool started() { return m_process.waitForStarted(WaitMs); }
    QStringList lines()
    {
        m_pending += m_process.readAllStandardOutput();
        int end;
        while ((end = m_pending.indexOf('\n')) >= 0) {
            m_lines << QString::fromUtf8(m_pending.left(end));
            m_pending.remove(0, end + 1);
        }
        return m_lines;
    }
    // Waits, turning the event loop, for a line that done() accepts among those so far.
    bool waitFor(const std::function<bool(const QStringList &)> &done)
    {
        return mosquittoWaitUntil([&] { return done(lines()) || m_process.state() == QProcess::NotRunning; }, WaitMs)
            && done(lines());
    }
    // SIGTERM: ohmix-log ends its run as on any other stop.
    int stop()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(WaitMs))
                m_process.kill();
            m_process.waitForFinished(WaitMs);
        }
        lines();
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }

private:
    QProcess m_process;
    QByteArray m_pending;
    QStringList m_lines;
};

bool isGap(const QString &record) { return record.contains(QLatin1String("\"flags\":\"gap\"")); }

int readingsIn(const QStringList &records)
{
    int n = 0;
    for (const QString &r : records)
        n += isGap(r) ? 0 : 1;
    return n;
}

} // namespace

class TestRemoteLog : public QObject
{
    Q_OBJECT
private slots:
    void logsWhatAnotherPublishes();
};

void TestRemoteLog::logsWhatAnotherPublishes()
{
    if (findMosquitto().isEmpty())
        QSKIP("mosquitto is not installed (scripts/deps.sh installs it)");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    MosquittoBroker broker(dir.path());
    QString error;
    QVERIFY2(broker.start(&error), qPrintable(error));
    const QString url = QStringLiteral("mqtt://127.0.0.1:%1/%2").arg(broker.port()).arg(prefix);
    // The publisher's outbox in a folder of the test's.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_STATE_HOME"), dir.filePath(QStringLiteral("state")));

    // The remote meter's logger first, so that it hears the first record.
    Tool remote(logPath,
                {QStringLiteral("--port"), url, QStringLiteral("--reconnect"), QStringLiteral("--format"),
                 QStringLiteral("jsonl"), QStringLiteral("--utc")},
                env);
    QVERIFY(remote.started());
    QVERIFY(
        mosquittoWaitUntil([&] { return broker.log().contains(QStringLiteral(" 1 ") + prefix + "/reading"); }, WaitMs));

    Tool sim(simPath,
             {QStringLiteral("--protocol"), QStringLiteral("VC820"), QStringLiteral("--wave"), QStringLiteral("sine"),
              QStringLiteral("--value"), QStringLiteral("3"), QStringLiteral("--rate"), QStringLiteral("10")},
             env);
    QVERIFY(sim.started());
    QVERIFY(sim.waitFor([](const QStringList &l) { return !l.isEmpty(); }));
    const QString device = sim.lines().first().trimmed();
    Tool publisher(logPath,
                   {QStringLiteral("--protocol"), QStringLiteral("VC820"), QStringLiteral("--baud"),
                    QStringLiteral("2400"), QStringLiteral("--bits"), QStringLiteral("8"), QStringLiteral("--port"),
                    device, QStringLiteral("--publish"), url, QStringLiteral("--format"), QStringLiteral("jsonl"),
                    QStringLiteral("--utc")},
                   env);
    QVERIFY(publisher.started());

    QVERIFY(remote.waitFor([](const QStringList &l) { return l.size() >= 5; }));
    broker.stop();
    QVERIFY(remote.waitFor([](const QStringList &l) { return !l.isEmpty() && isGap(l.last()); }));
    QVERIFY2(broker.start(&error), qPrintable(error));
    const int before = remote.lines().size();
    QVERIFY(remote.waitFor([&](const QStringList &l) { return readingsIn(l.mid(before)) >= 5; }));
    QCOMPARE(remote.stop(), 0);
    QCOMPARE(publisher.stop(), 0);

    const QStringList got = remote.lines();
    const QStringList published = publisher.lines();
    // Before the outage: the publisher's records from the first one on, to the byte.
    const int gap = got.indexOf(QRegularExpression(QStringLiteral(".*\"flags\":\"gap\".*")));
    QVERIFY(gap >= 5);
    QCOMPARE(got.mid(0, gap), published.mid(0, gap));
    // After it a run of the publisher's records again, in order and none twice: those sent
    // while the remote meter had not subscribed again are missing, nothing else.
    const QStringList after = got.mid(gap + 1);
    QVERIFY(readingsIn(after) == after.size());
    const int from = published.indexOf(after.first());
    QVERIFY2(from >= gap, qPrintable(after.first()));
    QCOMPARE(after, published.mid(from, after.size()));
}

QTEST_GUILESS_MAIN(TestRemoteLog)
#include "tst_remotelog.moc"
