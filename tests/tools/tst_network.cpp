// SPDX-License-Identifier: GPL-3.0-or-later
// ohmix-log on network ports: a real ser2net on 127.0.0.1 serves an ohmix-sim pseudo-terminal
// as a raw TCP port and as a telnet Com Port Control port. The records through either equal
// those read from the pseudo-terminal itself; the baud rate set over the telnet port reaches
// the pseudo-terminal; a ser2net that stops and starts again is a gap and a reconnect.
// Skipped where ser2net is not installed.

#include "tests/support/pty.h"
#include "tests/support/ser2net.h"

#include <QtTest>


#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <memory>

namespace {

const QString simPath = QStringLiteral(OHMIX_BIN_DIR "/ohmix-sim");
const QString logPath = QStringLiteral(OHMIX_BIN_DIR "/ohmix-log");
constexpr int WaitMs = 20000; // generous: only a fault makes a wait run out
QString ser2netPath;          // found by initTestCase (in /usr/sbin, often not on a user's PATH)

// The meter: a VC820 at its line, 2400 baud 8N1, a constant reading, frames sent as a UART at
// the reader's baud rate would read them (--strict-line), so a wrong rate gives no records.
const QStringList simArgs{QStringLiteral("--protocol"), QStringLiteral("VC820"),   QStringLiteral("--mode"),
                          QStringLiteral("ohms"),       QStringLiteral("--value"), QStringLiteral("4700"),
                          QStringLiteral("--rate"),     QStringLiteral("10"),      QStringLiteral("--strict-line")};
const QStringList logLine{QStringLiteral("--protocol"), QStringLiteral("VC820"),  QStringLiteral("--baud"),
                          QStringLiteral("2400"),       QStringLiteral("--bits"), QStringLiteral("8"),
                          QStringLiteral("--parity"),   QStringLiteral("none"),   QStringLiteral("--stop-bits"),
                          QStringLiteral("1")};

// The records of ohmix-log's output without their time column.
QStringList recordsWithoutTime(const QByteArray &out)
{
    QStringList records;
    for (const QString &line : QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        records << line.section(QLatin1Char('\t'), 1);
    return records;
}

// ohmix-sim on a pseudo-terminal; device() is the path of the terminal it serves.
class Sim
{
public:
    ~Sim()
    {
        m_process.terminate();
        m_process.waitForFinished(WaitMs);
    }
    bool start()
    {
        m_process.start(simPath, simArgs);
        if (!m_process.waitForStarted(WaitMs))
            return false;
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(WaitMs))
                return false;
        m_device = QString::fromLocal8Bit(m_process.readLine()).trimmed();
        return !m_device.isEmpty();
    }
    QString device() const { return m_device; }

private:
    QProcess m_process;
    QString m_device;
};

struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// ohmix-log on port with the meter's line, until it has `count` records.
Run logRecords(const QString &port, int count, const QStringList &extra = {})
{
    QProcess log;
    log.start(logPath, QStringList(logLine) << QStringLiteral("--port") << port << QStringLiteral("--count")
                                            << QString::number(count) << extra);
    Run r;
    if (!log.waitForFinished(WaitMs))
        log.kill();
    log.waitForFinished(WaitMs);
    r.exitCode = log.exitStatus() == QProcess::NormalExit ? log.exitCode() : -1;
    r.out = log.readAllStandardOutput();
    r.err = log.readAllStandardError();
    return r;
}

} // namespace

class TestNetwork : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sameRecordsAsThePty_data();
    void sameRecordsAsThePty();
    void baudRateReachesThePty();
    void ser2netRestartedIsGapAndReconnect();
};

void TestNetwork::initTestCase()
{
    ser2netPath = findSer2net();
    if (ser2netPath.isEmpty())
        QSKIP("ser2net is not installed (scripts/deps.sh installs it)");
}

void TestNetwork::sameRecordsAsThePty_data()
{
    QTest::addColumn<bool>("telnet");
    QTest::newRow("socket://") << false;
    QTest::newRow("rfc2217://") << true;
}

void TestNetwork::sameRecordsAsThePty()
{
    QFETCH(bool, telnet);
    constexpr int Records = 3;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Sim sim;
    QVERIFY(sim.start());
    // At the meter's line, set by ohmix-log as on a serial port.
    const Run direct = logRecords(sim.device(), Records);
    QVERIFY2(direct.exitCode == 0, direct.err.constData());
    QCOMPARE(recordsWithoutTime(direct.out).size(), Records);

    // Both ports at the meter's line: the raw one passes the far end's setting on.
    Ser2net ser2net(ser2netPath, dir.path(), sim.device(), QStringLiteral("2400n81"), QStringLiteral("2400n81"),
                    WaitMs);
    QVERIFY(ser2net.start());
    const Run net = logRecords(telnet ? ser2net.telnetUrl() : ser2net.rawUrl(), Records);
    QVERIFY2(net.exitCode == 0, net.err.constData());
    QCOMPARE(recordsWithoutTime(net.out), recordsWithoutTime(direct.out));
}

void TestNetwork::baudRateReachesThePty()
{
    // ser2net sets the terminal to 9600 baud; the meter sends at 2400. Records come only once
    // Ohmix's 2400 has reached the terminal.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Sim sim;
    QVERIFY(sim.start());
    Ser2net ser2net(ser2netPath, dir.path(), sim.device(), QStringLiteral("9600n81"), QStringLiteral("9600n81"),
                    WaitMs);
    QVERIFY(ser2net.start());
    const Run net = logRecords(ser2net.telnetUrl(), 2);
    QVERIFY2(net.exitCode == 0, net.err.constData());
    QCOMPARE(recordsWithoutTime(net.out).size(), 2);
    QCOMPARE(recordsWithoutTime(net.out).at(0).section(QLatin1Char('\t'), 0, 2), QStringLiteral("0\t4700\tOhm"));
    QCOMPARE(ptySpeedOf(sim.device()), speed_t(B2400));
}

void TestNetwork::ser2netRestartedIsGapAndReconnect()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Sim sim;
    QVERIFY(sim.start());
    Ser2net ser2net(ser2netPath, dir.path(), sim.device(), QStringLiteral("2400n81"), QStringLiteral("2400n81"),
                    WaitMs);
    QVERIFY(ser2net.start());
    const QString url = ser2net.telnetUrl();
    QProcess log;
    log.start(logPath, QStringList(logLine) << QStringLiteral("--port") << url << QStringLiteral("--reconnect"));
    QVERIFY(log.waitForStarted(WaitMs));
    QByteArray out;
    QByteArray err;
    QTRY_VERIFY_WITH_TIMEOUT((out += log.readAllStandardOutput()).count('\n') >= 1, WaitMs);

    ser2net.stop();
    const QByteArray lost = "Connection to " + url.toLocal8Bit() + " lost.";
    QTRY_VERIFY_WITH_TIMEOUT((err += log.readAllStandardError()).contains(lost), WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT((out += log.readAllStandardOutput()).contains("\tgap\n"), WaitMs);
    QCOMPARE(log.state(), QProcess::Running);
    const int beforeGap = out.left(out.indexOf("\tgap\n")).count('\n');

    QVERIFY(ser2net.start());
    const QRegularExpression reconnected(
        QStringLiteral("Reconnected %1 after \\d+ s\n").arg(QRegularExpression::escape(url)));
    QTRY_VERIFY_WITH_TIMEOUT(QString::fromLocal8Bit(err += log.readAllStandardError()).contains(reconnected), WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT((out += log.readAllStandardOutput()).count('\n') >= beforeGap + 2, WaitMs);

    log.terminate();
    QVERIFY(log.waitForFinished(WaitMs));
    QCOMPARE(log.exitCode(), 0);
    out += log.readAllStandardOutput();
    // Readings, one gap, readings: the same reading on both sides of it.
    const QStringList records = recordsWithoutTime(out);
    const QString gap = QStringLiteral("0\t\t\t\t0\t\t\tgap");
    QCOMPARE(records.count(gap), 1);
    QCOMPARE(records.at(beforeGap), gap);
    QVERIFY(records.size() >= beforeGap + 2);
    QCOMPARE(records.last(), records.first());
}

QTEST_GUILESS_MAIN(TestNetwork)
#include "tst_network.moc"
