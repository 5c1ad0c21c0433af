// SPDX-License-Identifier: GPL-3.0-or-later
// ohmix-sim over a pseudo-terminal: the polled protocol answers each request and nothing else,
// a continuous one streams to ohmix-log --port, and SIGTERM stops the simulator cleanly.

#include <QtTest>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {
// OHMIX_BIN_DIR has to be defined by the build as a string literal, because it is joined to the
// program name at compile time.
const QString simPath = QStringLiteral(OHMIX_BIN_DIR "/ohmix-sim");
const QString logPath = QStringLiteral(OHMIX_BIN_DIR "/ohmix-log");

// Starts ohmix-sim and returns the device path it prints first.
QString startSim(QProcess &sim, const QStringList &args)
{
    // An empty result stands for a failed start or for no output in time, so callers check it
    // before using the path.
    sim.start(simPath, args);
    if (!sim.waitForStarted(10000))
        return QString();
    // Output may arrive in pieces, and a path cut short would name the wrong device, so this waits
    // for a whole line. The 20 s apply to each wait, not to the sum.
    while (!sim.canReadLine())
        if (!sim.waitForReadyRead(20000))
            return QString();
    return QString::fromLocal8Bit(sim.readLine()).trimmed();
}

// Reads up to n bytes, waiting at most timeoutMs for each; stops early at the end of the stream.
QByteArray readBytes(int fd, int n, int timeoutMs)
{
    QByteArray got;
    // The last read takes whatever is there, up to 64 bytes, so the result can exceed n. With n =
    // 14 and 20 bytes waiting, 20 come back, and surplus output fails the caller's comparison.
    while (got.size() < n) {
        struct pollfd p = {fd, POLLIN, 0};
        // Zero is a timeout and a negative result an error; both return what has come so far. A
        // hang-up is reported without being asked for, so the read below gets to see the end of
        // the stream.
        if (::poll(&p, 1, timeoutMs) <= 0)
            break;
        char buffer[64];
        const ssize_t r = ::read(fd, buffer, sizeof buffer);
        if (r <= 0)
            break; // the simulator closed its end
        got.append(buffer, int(r));
    }
    return got;
}

// Drains the process output, so a second call does not return the same lines again. Only the empty
// piece after the last newline and blank lines are dropped; empty fields within a line survive.
QStringList recordLines(QProcess &log)
{
    return QString::fromUtf8(log.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
} // namespace

// The tests run the real programs as child processes. Each waits for the device path before it
// opens the terminal or the link, as neither can be relied on earlier.
class TestSimPty : public QObject
{
    Q_OBJECT
private slots:
    void polledMeterAnswersEachRequestOnly();
    void polledMeterWithOhmixLog();
    void continuousMeterWithOhmixLogAndSigterm();
    void secondSimulatorOnTheSameLink();
};

void TestSimPty::polledMeterAnswersEachRequestOnly()
{
    QProcess sim;
    const QString device = startSim(sim, {QStringLiteral("--protocol"), QStringLiteral("Metex14Polling"),
                                          QStringLiteral("--count"), QStringLiteral("2")});
    QVERIFY(device.startsWith(QLatin1String("/dev/")));
    // O_NOCTTY keeps the simulator's terminal from becoming the controlling terminal of the test
    // process.
    const int fd = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, "D\n", 2), ssize_t(2));
    const QByteArray first = readBytes(fd, 14, 20000);
    // The answer is 14 bytes with the closing CR. The test sets no terminal modes itself, so it
    // also relies on the terminal not translating CR to LF on input.
    QCOMPARE(first, QByteArray("DC 1.5000 V  \r"));
    QCOMPARE(::write(fd, "D\n", 2), ssize_t(2));
    QCOMPARE(readBytes(fd, 14, 20000).size(), 14);
    // After its two answers the simulator stops; nothing more may have come.
    QVERIFY(sim.waitForFinished(20000));
    QCOMPARE(sim.exitCode(), 0);
    QCOMPARE(readBytes(fd, 1, 2000), QByteArray());
    ::close(fd);
}

void TestSimPty::polledMeterWithOhmixLog()
{
    // Declared before the processes and so destroyed after them: the directory that holds the link
    // outlives the simulator, also when a check fails early.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString link = dir.filePath(QStringLiteral("meter"));
    QProcess sim;
    // The simulator gets the protocol by number and the logger by name, so both spellings are
    // exercised. The count of 3 on each side lets both programs end by themselves.
    const QString device = startSim(sim, {QStringLiteral("--protocol"), QStringLiteral("0"), QStringLiteral("--mode"),
                                          QStringLiteral("ohms"), QStringLiteral("--value"), QStringLiteral("4700"),
                                          QStringLiteral("--count"), QStringLiteral("3"), QStringLiteral("--link"), link});
    QVERIFY(!device.isEmpty());
    QCOMPARE(QFileInfo(link).symLinkTarget(), device);

    QProcess log;
    log.start(logPath, {QStringLiteral("--protocol"), QStringLiteral("Metex14Polling"), QStringLiteral("--port"), link,
                        QStringLiteral("--external-setup"), QStringLiteral("--count"), QStringLiteral("3"),
                        QStringLiteral("--timeout"), QStringLiteral("30")});
    QVERIFY(log.waitForFinished(60000));
    QCOMPARE(log.exitCode(), 0);
    const QStringList lines = recordLines(log);
    QCOMPARE(lines.size(), 3);
    for (const QString &line : lines) {
        const QStringList f = line.split(QLatin1Char('\t'));
        // Fields are counted from 0: value 2, base unit 3, mode 4, display 6, shown unit 7.
        // value() yields an empty string past the end, so a short line fails a comparison instead
        // of stopping the program.
        QCOMPARE(f.value(2).toDouble(), 4700.0);
        QCOMPARE(f.value(3), QStringLiteral("Ohm"));
        QCOMPARE(f.value(7), QStringLiteral("kOhm"));
        QCOMPARE(f.value(4), QStringLiteral("OH"));
        QCOMPARE(f.value(6), QStringLiteral(" 04.700"));
    }
    QVERIFY(sim.waitForFinished(20000));
    QCOMPARE(sim.exitCode(), 0);
    // Asks for the link itself; exists() would follow it and also report false for a link left
    // behind with its target gone.
    QVERIFY(!QFileInfo(link).isSymLink());
}

void TestSimPty::continuousMeterWithOhmixLogAndSigterm()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString link = dir.filePath(QStringLiteral("vc870"));
    QProcess sim;
    // Without --count the simulator keeps streaming after the logger has its four records, so
    // there is still a process for SIGTERM to stop.
    const QString device = startSim(sim, {QStringLiteral("--protocol"), QStringLiteral("VC870"), QStringLiteral("--mode"),
                                          QStringLiteral("temperature"), QStringLiteral("--value"),
                                          QStringLiteral("25"), QStringLiteral("--rate"), QStringLiteral("20"),
                                          QStringLiteral("--link"), link});
    QVERIFY(!device.isEmpty());

    QProcess log;
    log.start(logPath, {QStringLiteral("--protocol"), QStringLiteral("10"), QStringLiteral("--port"), link,
                        QStringLiteral("--external-setup"), QStringLiteral("--count"), QStringLiteral("4"),
                        QStringLiteral("--timeout"), QStringLiteral("30")});
    QVERIFY(log.waitForFinished(60000));
    QCOMPARE(log.exitCode(), 0);
    const QStringList lines = recordLines(log);
    QCOMPARE(lines.size(), 4);
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList f = lines.at(i).split(QLatin1Char('\t'));
        QCOMPARE(f.value(1).toInt(), i % 2); // both displays
        // Records alternate between the two displays, which show one temperature in two units: 25
        // * 9 / 5 + 32 = 77.
        QCOMPARE(f.value(2).toDouble(), i % 2 ? 77.0 : 25.0);
        QCOMPARE(f.value(3), i % 2 ? QStringLiteral("degF") : QStringLiteral("degC"));
        QCOMPARE(f.value(7), i % 2 ? QStringLiteral("F") : QStringLiteral("C"));
        QCOMPARE(f.value(4), QStringLiteral("TE"));
    }

    sim.terminate(); // SIGTERM
    QVERIFY(sim.waitForFinished(20000));
    // A process killed by the signal would report CrashExit; NormalExit shows that the simulator
    // handled it and left by its own exit path.
    QCOMPARE(sim.exitStatus(), QProcess::NormalExit);
    QCOMPARE(sim.exitCode(), 0);
    QVERIFY(!QFileInfo(link).isSymLink());
}

// Two simulators on one link: the second takes it over, and the first, stopping, leaves it.
void TestSimPty::secondSimulatorOnTheSameLink()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString link = dir.filePath(QStringLiteral("meter"));
    QProcess first;
    QProcess second;
    const QStringList args{QStringLiteral("--protocol"), QStringLiteral("VC820"), QStringLiteral("--link"), link};
    const QString firstDevice = startSim(first, args);
    QVERIFY(!firstDevice.isEmpty());
    // Starts only after the first has printed its path, which fixes the order in which the two
    // claim the link.
    const QString secondDevice = startSim(second, args);
    QVERIFY(!secondDevice.isEmpty());
    QCOMPARE(QFileInfo(link).symLinkTarget(), secondDevice);
    first.terminate();
    QVERIFY(first.waitForFinished(20000));
    // The link now names the other device, so the first simulator may not remove it on its way
    // out. The second still owns it and does remove it below.
    QCOMPARE(QFileInfo(link).symLinkTarget(), secondDevice);
    second.terminate();
    QVERIFY(second.waitForFinished(20000));
    QVERIFY(!QFileInfo(link).isSymLink());
}

QTEST_GUILESS_MAIN(TestSimPty)
#include "tst_simpty.moc"
