// SPDX-License-Identifier: GPL-3.0-or-later
// ohmix-log --detect against ohmix-sim --strict-line: every protocol at its usual line is found
// with that line, a silent meter and a line of random bytes get the answers that say what to
// check, and the port is left as it was.

#include "core/meter/detector.h"
#include "core/meter/metermodels.h"
#include "tests/support/pty.h"

#include <QtTest>

#include <random>
#include <termios.h>

namespace {
const QString simPath = QStringLiteral(OHMIX_BIN_DIR "/ohmix-sim");
const QString logPath = QStringLiteral(OHMIX_BIN_DIR "/ohmix-log");
// Milliseconds a detection may take. detect() waits 15 s longer than this, so a run that goes over
// the limit but still ends within 45 s keeps its output and is reported with the time it took.
constexpr int DetectLimitMs = 30000;

// Returns the device path that the simulator prints as its first line, or an empty string if it
// doesn't start or goes 20 s without output. The simulator runs on in the caller's QProcess, which
// has to live as long as the device is in use.
QString startSim(QProcess &sim, const QStringList &args)
{
    sim.start(simPath, args);
    if (!sim.waitForStarted(10000))
        return QString();
    // The buffer is looked at before waiting, since the line may already have arrived. One chunk
    // may also hold only part of it, hence the loop.
    while (!sim.canReadLine())
        if (!sim.waitForReadyRead(20000))
            return QString();
    return QString::fromLocal8Bit(sim.readLine()).trimmed();
}

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

Run detect(const QString &port)
{
    QProcess log;
    log.start(logPath, {QStringLiteral("--detect"), QStringLiteral("--port"), port});
    Run r;
    // A run that is still going after 45 s leaves the exit code at -1, which equals none of the
    // codes the tests expect. The QProcess destructor then kills the tool.
    if (!log.waitForFinished(DetectLimitMs + 15000))
        return r;
    r.exitCode = log.exitCode();
    r.out = QString::fromUtf8(log.readAllStandardOutput());
    r.err = QString::fromUtf8(log.readAllStandardError());
    return r;
}
} // namespace

class TstDetect : public QObject
{
    Q_OBJECT
private slots:
    void findsEveryProtocol_data();
    void findsEveryProtocol();
    void silentMeter();
    void randomBytes();
    void portThatDoesNotOpen();
};

// One row per format number from 0 to FormatCount - 1, so a protocol added to ReadEvent is tested
// without a change here.
void TstDetect::findsEveryProtocol_data()
{
    QTest::addColumn<int>("format");
    for (int f = 0; f < ReadEvent::FormatCount; ++f)
        QTest::newRow(qPrintable(ReadEvent::formatName(f))) << f;
}

void TstDetect::findsEveryProtocol()
{
    QFETCH(int, format);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString link = dir.filePath(QStringLiteral("meter"));
    QProcess sim;
    const QString device = startSim(sim, {QStringLiteral("--protocol"), QString::number(format),
                                          QStringLiteral("--strict-line"), QStringLiteral("--link"), link});
    QVERIFY(!device.isEmpty());
    const speed_t before = ptySpeedOf(device);

    QElapsedTimer clock;
    clock.start();
    const Run r = detect(link);
    const qint64 took = clock.elapsed();
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));

    detection::Result expected;
    expected.protocol = ReadEvent::DataFormat(format);
    expected.line = detection::usualSetting(expected.protocol);
    const QStringList got = r.out.trimmed().split(QLatin1Char(' '));
    const QStringList want = detection::optionLine(expected).split(QLatin1Char(' '));
    // Protocol and line; a meter of two values per measurement adds --values.
    QCOMPARE(got.mid(0, want.size()), want);
    // How long it took is a figure (scripts/detect-timing.sh), not a check: a busy machine
    // takes longer. A detection that never ends fails in detect().
    qInfo("detected in %lld ms", took);
    QVERIFY2(r.err.contains(QLatin1String(metermodels::at(detection::fittingModels(expected.protocol, expected.line).first()).name)),
             qPrintable(r.err));
    // The port's settings are back as they were.
    QCOMPARE(ptySpeedOf(device), before);
    sim.terminate();
    QVERIFY(sim.waitForFinished(10000));
}

void TstDetect::silentMeter()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString link = dir.filePath(QStringLiteral("meter"));
    QProcess sim;
    QVERIFY(!startSim(sim, {QStringLiteral("--protocol"), QStringLiteral("VC820"), QStringLiteral("--silent"),
                            QStringLiteral("--link"), link})
                 .isEmpty());
    const Run r = detect(link);
    // Exit code 3 with nothing on standard output, so a script that takes the option line from
    // there gets no half answer. The advice goes to standard error.
    QCOMPARE(r.exitCode, 3);
    QCOMPARE(r.out, QString());
    QVERIFY2(r.err.contains(QLatin1String("No data. Is the meter's interface switched on, and is the cable plugged into "
                                          "the meter? Optical cables need DTR or RTS to power them.")),
             qPrintable(r.err));
    sim.terminate();
    QVERIFY(sim.waitForFinished(10000));
}

// The test plays a device that sends noise whatever the line setting.
void TstDetect::randomBytes()
{
    Pty pty;
    QVERIFY(pty.isValid());
    QProcess log;
    log.start(logPath, {QStringLiteral("--detect"), QStringLiteral("--port"), pty.slaveName()});
    QVERIFY(log.waitForStarted(10000));
    // The fixed seed gives the same byte sequence on each run, so a failure can be repeated.
    std::mt19937 random(1234);
    QTimer noise;
    // The lambda holds references to pty and random. The timer is declared after both and so is
    // destroyed before them.
    QObject::connect(&noise, &QTimer::timeout, &noise, [&] {
        QByteArray bytes(64, '\0');
        for (char &c : bytes)
            c = char(random() & 0xff);
        pty.write(bytes);
        pty.readAvailable(); // the requests of the polled protocol
    });
    // 64 bytes every 20 ms make about 3200 bytes a second.
    noise.start(20);
    // The wait has to run the event loop, which QSignalSpy::wait() does.
    // QProcess::waitForFinished() would block it, the timer would not fire and the tool would see
    // a silent line instead of noise.
    QSignalSpy finished(&log, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished));
    QVERIFY(finished.wait(DetectLimitMs + 15000));
    noise.stop();
    const QString err = QString::fromUtf8(log.readAllStandardError());
    QCOMPARE(log.exitCode(), 3);
    QVERIFY2(err.contains(QLatin1String(
                 "Data arrive, but in no known format: the meter may use a protocol Ohmix does not know.")),
             qPrintable(err));
}

void TstDetect::portThatDoesNotOpen()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Run r = detect(dir.filePath(QStringLiteral("no-such-port")));
    // A port that cannot be opened gives 2, apart from the 3 for a port that opens but yields no
    // known protocol.
    QCOMPARE(r.exitCode, 2);
    QCOMPARE(r.out, QString());
    QVERIFY(r.err.contains(QLatin1String("no-such-port")));
}

QTEST_GUILESS_MAIN(TstDetect)
#include "tst_detect.moc"
