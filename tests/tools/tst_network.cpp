// SPDX-License-Identifier: GPL-3.0-or-later
// ohmix-log on network ports: a real ser2net on 127.0.0.1 serves an ohmix-sim pseudo-terminal
// as a raw TCP port and as a telnet Com Port Control port. The records through either equal
// those read from the pseudo-terminal itself; the baud rate set over the telnet port reaches
// the pseudo-terminal; a ser2net that stops and starts again is a gap and a reconnect.
// Skipped where ser2net is not installed.

#include <QtTest>

#include <QStandardPaths>
#include <QTcpServer>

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

// A TCP port nobody listens on now: the kernel's choice for port 0, let go again.
quint16 freePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost) ? probe.serverPort() : 0;
}

speed_t speedOf(const QString &device)
{
    const int fd = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    struct termios t {};
    const bool ok = fd >= 0 && ::tcgetattr(fd, &t) == 0;
    if (fd >= 0)
        ::close(fd);
    return ok ? ::cfgetospeed(&t) : speed_t(-1);
}

// The records of ohmix-log's output without their time column.
QStringList recordsWithoutTime(const QByteArray &out)
{
    QStringList records;
    for (const QString &line : QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        records << line.section(QLatin1Char('\t'), 1);
    return records;
}

// Whether a socket listens on 127.0.0.1:port (Linux's /proc/net/tcp: address and port in
// hex, state 0A is LISTEN).
bool listening(quint16 port)
{
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return false;
    const QByteArray local = "0100007F:" + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    for (const QByteArray &line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 3 && fields.at(1) == local && fields.at(3) == "0A")
            return true;
    }
    return false;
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

// ser2net in the foreground with a configuration of its own: a raw port and a telnet Com
// Port Control port in front of the same device, each at its own line setting.
class Ser2net
{
public:
    Ser2net(const QString &dir, const QString &device, const QString &rawLine, const QString &telnetLine)
        : m_config(dir + QStringLiteral("/ser2net.yaml"))
        , m_pidFile(dir + QStringLiteral("/ser2net.pid"))
        , m_rawPort(freePort())
        , m_telnetPort(freePort())
    {
        QFile f(m_config);
        if (!f.open(QIODevice::WriteOnly) || m_rawPort == 0 || m_telnetPort == 0 || m_rawPort == m_telnetPort)
            return;
        // "local": the pseudo-terminal has no modem lines to watch; "kickolduser": a new
        // client takes over from one ser2net has not yet seen go.
        const QString connection = QStringLiteral("connection: &%1\n"
                                                  "  accepter: %2tcp,127.0.0.1,%3\n"
                                                  "  connector: serialdev,%4,%5,local\n"
                                                  "  options:\n"
                                                  "    kickolduser: true\n");
        f.write(QStringLiteral("%YAML 1.1\n---\n").toUtf8());
        f.write(connection.arg(QStringLiteral("raw"), QString(), QString::number(m_rawPort), device, rawLine).toUtf8());
        f.write(connection
                    .arg(QStringLiteral("telnet"), QStringLiteral("telnet(rfc2217),"), QString::number(m_telnetPort),
                         device, telnetLine)
                    .toUtf8());
        m_valid = true;
    }
    ~Ser2net() { stop(); }

    // Starts ser2net; true once both its ports listen.
    bool start()
    {
        if (!m_valid)
            return false;
        m_process = std::make_unique<QProcess>();
        m_process->setProcessChannelMode(QProcess::ForwardedChannels);
        m_process->start(ser2netPath, {QStringLiteral("-n"), QStringLiteral("-u"), QStringLiteral("-c"), m_config,
                                       QStringLiteral("-P"), m_pidFile});
        if (!m_process->waitForStarted(WaitMs))
            return false;
        // Read from the kernel's socket table, not by connecting: a connect would make ser2net
        // open the terminal, and a client right after it might find it still in use.
        QElapsedTimer since;
        since.start();
        while (since.elapsed() < WaitMs && m_process->state() == QProcess::Running) {
            if (listening(m_rawPort) && listening(m_telnetPort))
                return true;
            m_process->waitForFinished(10); // ser2net ending is an answer too
        }
        return false;
    }
    // Stops it by its process ID (SIGTERM), as its service would be.
    void stop()
    {
        if (!m_process)
            return;
        m_process->terminate();
        if (!m_process->waitForFinished(WaitMs))
            m_process->kill();
        m_process->waitForFinished(WaitMs);
        m_process.reset();
    }
    QString rawUrl() const { return QStringLiteral("socket://127.0.0.1:%1").arg(m_rawPort); }
    QString telnetUrl() const { return QStringLiteral("rfc2217://127.0.0.1:%1").arg(m_telnetPort); }

private:
    QString m_config;
    QString m_pidFile;
    quint16 m_rawPort;
    quint16 m_telnetPort;
    bool m_valid = false;
    std::unique_ptr<QProcess> m_process;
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
    ser2netPath = QStandardPaths::findExecutable(QStringLiteral("ser2net"));
    if (ser2netPath.isEmpty())
        ser2netPath = QStandardPaths::findExecutable(QStringLiteral("ser2net"),
                                                     {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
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
    Ser2net ser2net(dir.path(), sim.device(), QStringLiteral("2400n81"), QStringLiteral("2400n81"));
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
    Ser2net ser2net(dir.path(), sim.device(), QStringLiteral("9600n81"), QStringLiteral("9600n81"));
    QVERIFY(ser2net.start());
    const Run net = logRecords(ser2net.telnetUrl(), 2);
    QVERIFY2(net.exitCode == 0, net.err.constData());
    QCOMPARE(recordsWithoutTime(net.out).size(), 2);
    QCOMPARE(recordsWithoutTime(net.out).at(0).section(QLatin1Char('\t'), 0, 2), QStringLiteral("0\t4700\tOhm"));
    QCOMPARE(speedOf(sim.device()), speed_t(B2400));
}

void TestNetwork::ser2netRestartedIsGapAndReconnect()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Sim sim;
    QVERIFY(sim.start());
    Ser2net ser2net(dir.path(), sim.device(), QStringLiteral("2400n81"), QStringLiteral("2400n81"));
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
