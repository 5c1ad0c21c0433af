// SPDX-License-Identifier: GPL-3.0-or-later
// The meter device over a pseudo-terminal: open and its failures, the status texts, the
// console dump, polling, a vanished device and reopening.
//
// Setting DTR or RTS fails on a pseudo-terminal: most tests open with external setup on, one
// shows that the port opens and reads without its modem lines all the same.

#include "core/meter/dmm.h"
#include "core/meter/encoders.h"
#include "core/meter/readerthread.h"
#include "core/meter/readingfeed.h"
#include "core/transport/portname.h"
#include "tests/support/process.h"
#include "tests/support/pty.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QEventLoop>
#include <QFileInfo>
#include <QLockFile>
#include <QPointer>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>


#include <chrono>
#include <cstdio>
#include <memory>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {
const QByteArray vc14Line = "AC  12.34 mV \r";

QStringList texts(const QSignalSpy &spy)
{
    QStringList list;
    for (const auto &args : spy)
        list << args.at(0).toString();
    return list;
}

// Runs the event loop for a while: the window in which an idle process must stay idle.
void runEventLoopFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// A remote meter's feed driven by the test's own calls: open() answers Pending (opened() or
// failed() follow when the test says), and each call below emits what a real feed would.
class FakeFeed : public ReadingFeed
{
public:
    FakeFeed(const QString &name, QObject *parent)
        : ReadingFeed(parent)
        , m_name(name)
    {
    }
    QString displayName() const override { return PortName::shownText(m_name); }
    OpenResult open() override
    {
        ++opens;
        m_pending = true;
        return OpenResult::Pending;
    }
    void close() override { m_pending = m_open = false; }
    bool isOpen() const override { return m_open; }
    QString failureText() const override { return {}; }

    void up()
    {
        if (!m_pending)
            return;
        m_pending = false;
        m_open = true;
        emit opened();
    }
    void fail(const QString &reason)
    {
        m_pending = false;
        emit failed(reason);
    }
    void send(const Reading &r) { emit reading(r); }
    void markGap() { emit gapped(); }
    // As the remote meter: offline, and a gap in the readings.
    void goOffline()
    {
        emit offline();
        emit gapped();
    }
    void loseBroker()
    {
        m_open = false;
        emit lost();
    }

    int opens = 0;

private:
    QString m_name;
    bool m_pending = false;
    bool m_open = false;
};

// What the sinks heard: "VALUE@WALL/STEADY" per reading, "gap:WHY" per gap.
class HeardSink : public ReadingSink
{
public:
    void take(const Reading &r) override
    {
        heard << QStringLiteral("%1@%2/%3").arg(r.value).arg(r.wallMs).arg(r.steadyNs);
    }
    void gap(ReadingGap why) override
    {
        heard << (why == ReadingGap::Reconnecting ? QStringLiteral("gap:reconnecting")
                  : why == ReadingGap::Ended      ? QStringLiteral("gap:ended")
                                                  : QStringLiteral("gap:silent"));
    }
    QStringList heard;
};

// A device set up to read a pseudo-terminal with external setup on.
void setUp(DMM &dmm, const Pty &pty, ReadEvent::DataFormat format)
{
    dmm.setName(pty.slaveName());
    dmm.setSpeed(9600);
    dmm.setFormat(format);
    dmm.setPortSettings(8, 1, 0, true, false, false, false, false);
}
} // namespace

class TestDMM : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { qRegisterMetaType<ReadEvent::DataFormat>(); }

    void openMissingDevice();
    void modemLinesThatCannotBeSetDoNotFailTheOpen();
    void connectedOnceWithFirstFrame();
    void consoleDump();
    void consoleDumpTwiceForNineByteFrames();
    void droppedFirstFrameReportsConnecting();
    void readingsCarryTheTimeTheirBytesCame();
    void pollsOncePerSecond();
    void pollTimerOnlyWhileConnected();
    void closeWithExternalSetupKeepsPort();
    void closeWithoutExternalSetupDropsPort();
    void vanishedDevice();
    void statusTextFollowsEachChange();
    void silentMeterReportsNoData();
    void watchdogFiringSoonAfterAReadingWaitsOn();
    void refusedOpenNamesTheCause_data();
    void refusedOpenNamesTheCause();
    void lostDeviceIsOpenedAgain_data();
    void lostDeviceIsOpenedAgain();
    void networkPortConnectsAndIsOpenedAgain();
    void refusedConnectFailsTheOpen();
    void retryingEnds_data();
    void retryingEnds();
    void remoteMeterThroughItsFeed_data();
    void remoteMeterThroughItsFeed();
    void remoteMeterWithoutFeedMaker();
};

void TestDMM::openMissingDevice()
{
    DMM dmm;
    // A name of this process alone: the serial port locks the name while it tries it, and
    // another test trying the same name at that moment would be refused access instead.
    const QString name = QStringLiteral("/dev/ohmix-test-no-such-device-%1").arg(QCoreApplication::applicationPid());
    dmm.setName(name);
    QSignalSpy errors(&dmm, &DMM::error);
    QVERIFY(!dmm.open());
    QCOMPARE(texts(errors), QStringList{QStringLiteral("No such device %1.").arg(name)});
    QVERIFY(!dmm.isOpen());
    QVERIFY(dmm.findChildren<QSerialPort *>().isEmpty());
    QVERIFY(!dmm.reader()->pollTimerActive());
    QVERIFY(!dmm.watchingForData());
}

void TestDMM::modemLinesThatCannotBeSetDoNotFailTheOpen()
{
    Pty pty;
    QVERIFY(pty.isValid());
    DMM dmm;
    setUp(dmm, pty, ReadEvent::Voltcraft14);
    dmm.setPortSettings(8, 1, 0, false, false, false, false, false); // configure: DTR fails on a pty
    dmm.setSpeed(2400);                                              // not the port's own default
    QSignalSpy errors(&dmm, &DMM::error);
    QSignalSpy values(&dmm, &DMM::reading);
    QVERIFY(dmm.open());
    QVERIFY(dmm.isOpen());
    const QString modemLines =
        QStringLiteral("The modem lines (DTR, RTS) of %1 could not be set; reading without them.").arg(pty.slaveName());
    QCOMPARE(texts(errors), (QStringList{QStringLiteral("Connecting ..."), modemLines}));
    // The rest of the line was set: the pty's side reads the baud rate asked for.
    const int slave = ::open(QFile::encodeName(pty.slaveName()).constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    QVERIFY(slave >= 0);
    termios line{};
    const bool read = ::tcgetattr(slave, &line) == 0;
    ::close(slave);
    QVERIFY(read);
    QCOMPARE(cfgetispeed(&line), speed_t(B2400));

    QVERIFY(pty.write(vc14Line + vc14Line));
    QTRY_COMPARE_WITH_TIMEOUT(values.size(), 2, 5000);
    // Said once: the readings' status follows, and a request timer going round repeats it not.
    QCOMPARE(texts(errors), (QStringList{QStringLiteral("Connecting ..."), modemLines,
                                         QStringLiteral("Connected %1").arg(pty.slaveName())}));
}

void TestDMM::connectedOnceWithFirstFrame()
{
    Pty pty;
    QVERIFY(pty.isValid());
    DMM dmm;
    setUp(dmm, pty, ReadEvent::Voltcraft14);
    dmm.setNumValues(2);
    QSignalSpy errors(&dmm, &DMM::error);
    QSignalSpy values(&dmm, &DMM::reading);
    QVERIFY(dmm.open());
    QVERIFY(dmm.isOpen());
    QCOMPARE(texts(errors), QStringList{QStringLiteral("Connecting ...")});

    QVERIFY(pty.write(vc14Line + vc14Line + vc14Line));
    QTRY_COMPARE_WITH_TIMEOUT(values.size(), 3, 5000);
    QCOMPARE(texts(errors),
             (QStringList{QStringLiteral("Connecting ..."), QStringLiteral("Connected %1").arg(pty.slaveName())}));
    const Reading first = values.first().at(0).value<Reading>();
    QCOMPARE(first.value, 0.01234);
    QCOMPARE(first.unit, BaseUnit::Volt);
    QCOMPARE(first.quantity, Quantity::Voltage);
    QCOMPARE(first.display, QStringLiteral("  12.34"));
    QCOMPARE(first.displayUnit, QStringLiteral("mV"));
    QCOMPARE(first.mode, QStringLiteral("AC"));
    QCOMPARE(first.showBar, true);
    QCOMPARE(first.id, 0);
    QCOMPARE(values.at(1).at(0).value<Reading>().id, 1);
    QCOMPARE(values.at(2).at(0).value<Reading>().id, 0);

    // A new connection reports again, and its ids start at 0.
    dmm.close();
    QVERIFY(dmm.open());
    errors.clear();
    values.clear();
    QVERIFY(pty.write(vc14Line));
    QTRY_COMPARE_WITH_TIMEOUT(values.size(), 1, 5000);
    QCOMPARE(values.first().at(0).value<Reading>().id, 0);
    QCOMPARE(texts(errors), QStringList{QStringLiteral("Connected %1").arg(pty.slaveName())});
}

void TestDMM::consoleDump()
{
    Pty pty;
    QVERIFY(pty.isValid());
    std::FILE *console = std::tmpfile();
    QVERIFY(console);
    DMM dmm;
    setUp(dmm, pty, ReadEvent::Voltcraft14);
    dmm.setConsoleStream(console);
    dmm.setConsoleLogging(true);
    QSignalSpy values(&dmm, &DMM::reading);
    QVERIFY(dmm.open());
    QVERIFY(pty.write(vc14Line + vc14Line));
    QTRY_COMPARE_WITH_TIMEOUT(values.size(), 2, 5000);
    const QByteArray line = "41 43 20 20 31 32 2E 33 34 20 6D 56 20 0D \r\n";
    QCOMPARE(streamContents(console), line + line);
    std::fclose(console);
}

void TestDMM::consoleDumpTwiceForNineByteFrames()
{
    // Mode 1 (DC volt), volt flag, digits, RS-232 flag, checksum; a zero byte included.
    QByteArray frame("\x01\x02\x00\x00\x5B\x06\x3F\x02", 8);
    unsigned sum = 57;
    for (char c : frame)
        sum += static_cast<unsigned char>(c);
    frame.append(char(sum & 0xFF));
    const QByteArray hex = frame.toHex(' ').toUpper() + ' ';

    std::FILE *console = std::tmpfile();
    QVERIFY(console);
    DMM dmm;
    dmm.setFormat(ReadEvent::RS22812);
    dmm.setConsoleStream(console);
    dmm.setConsoleLogging(true);
    QSignalSpy frames(dmm.reader(), &ReaderThread::readEvent);
    dmm.reader()->feed(frame);
    QCOMPARE(frames.size(), 1);
    QCOMPARE(streamContents(console), hex + "\r\n" + hex + "\n");
    std::fclose(console);
}

void TestDMM::droppedFirstFrameReportsConnecting()
{
    Pty pty;
    QVERIFY(pty.isValid());
    DMM dmm;
    setUp(dmm, pty, ReadEvent::QM1537);
    QSignalSpy errors(&dmm, &DMM::error);
    QSignalSpy values(&dmm, &DMM::reading);
    QSignalSpy frames(dmm.reader(), &ReaderThread::readEvent);
    QVERIFY(dmm.open());
    // The first line does not start with the LF of a previous one: the decoder drops it.
    QByteArray line = QByteArray("+1234 1", 7) + QByteArray("\x00\x00\x00\x80\x00", 5) + "\r";
    QVERIFY(pty.write(QByteArray("x") + line + "\n" + line + "\n" + line));
    QTRY_COMPARE_WITH_TIMEOUT(frames.size(), 3, 5000);
    QCOMPARE(values.size(), 2);
    // The dropped frame changes no text; the first decoded one reports the connection.
    QCOMPARE(texts(errors),
             (QStringList{QStringLiteral("Connecting ..."), QStringLiteral("Connected %1").arg(pty.slaveName())}));
    QCOMPARE(dmm.message(), QStringLiteral("Connected %1").arg(pty.slaveName()));
}

// Every reading of one read carries that read's time, on both clocks; a later read a later one.
void TestDMM::readingsCarryTheTimeTheirBytesCame()
{
    const auto steadyNow = [] {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    DMM dmm;
    dmm.setFormat(ReadEvent::Voltcraft14);
    dmm.setDiagnosticStream(nullptr);
    QSignalSpy readings(&dmm, &DMM::reading);
    const qint64 wallBefore = QDateTime::currentMSecsSinceEpoch();
    const qint64 steadyBefore = steadyNow();
    dmm.reader()->feed(vc14Line + vc14Line + vc14Line);
    const qint64 steadyAfter = steadyNow();
    const qint64 wallAfter = QDateTime::currentMSecsSinceEpoch();
    QCOMPARE(readings.size(), 3);
    const auto at = [&](int i) { return readings.at(i).at(0).value<Reading>(); };
    QVERIFY(at(0).wallMs >= wallBefore && at(0).wallMs <= wallAfter);
    QVERIFY(at(0).steadyNs >= steadyBefore && at(0).steadyNs <= steadyAfter);
    for (int i = 1; i < 3; ++i) {
        QCOMPARE(at(i).wallMs, at(0).wallMs);
        QCOMPARE(at(i).steadyNs, at(0).steadyNs);
    }
    dmm.reader()->feed(vc14Line);
    QCOMPARE(readings.size(), 4);
    QVERIFY(at(3).steadyNs > at(0).steadyNs);
}

void TestDMM::pollsOncePerSecond()
{
    Pty pty;
    QVERIFY(pty.isValid());
    DMM dmm;
    setUp(dmm, pty, ReadEvent::Metex14Polling);
    QSignalSpy values(&dmm, &DMM::reading);
    QVERIFY(dmm.open());
    QByteArray sent;
    // One request right after opening ...
    QTRY_VERIFY_WITH_TIMEOUT((sent += pty.readAvailable()).size() >= 2, 5000);
    QCOMPARE(sent, QByteArray("D\n"));
    QElapsedTimer clock;
    clock.start();
    QVERIFY(pty.write("DC  1.234  V \r"));
    QTRY_COMPARE_WITH_TIMEOUT(values.size(), 1, 5000);
    // ... and the next with the one-second timer.
    sent.clear();
    QTRY_VERIFY_WITH_TIMEOUT((sent += pty.readAvailable()).size() >= 2, 5000);
    QCOMPARE(sent, QByteArray("D\n"));
    QVERIFY2(clock.elapsed() >= 500, "the second request came far too early");
}

void TestDMM::pollTimerOnlyWhileConnected()
{
    Pty pty;
    QVERIFY(pty.isValid());
    DMM dmm;
    setUp(dmm, pty, ReadEvent::Metex14Polling);
    QVERIFY(!dmm.reader()->pollTimerActive());
    QVERIFY(dmm.open());
    QVERIFY(dmm.reader()->pollTimerActive());
    dmm.close();
    QVERIFY(!dmm.reader()->pollTimerActive());
}

void TestDMM::closeWithExternalSetupKeepsPort()
{
    Pty pty;
    QVERIFY(pty.isValid());
    DMM dmm;
    setUp(dmm, pty, ReadEvent::Voltcraft14);
    QSignalSpy errors(&dmm, &DMM::error);
    QSignalSpy values(&dmm, &DMM::reading);
    QVERIFY(dmm.open());
    dmm.close();
    QCOMPARE(errors.last().at(0).toString(), QStringLiteral("Not connected"));
    QVERIFY(dmm.isOpen()); // the kept port stays open
    QCOMPARE(dmm.findChildren<QSerialPort *>().size(), 1);

    // Lines while closed are not decoded; reopening reuses the kept port.
    QSerialPort *kept = dmm.findChildren<QSerialPort *>().first();
    QSignalSpy arrived(kept, &QSerialPort::readyRead);
    QVERIFY(pty.write(vc14Line));
    QTRY_VERIFY_WITH_TIMEOUT(arrived.size() > 0, 5000);
    QCOMPARE(kept->bytesAvailable(), 0); // drained, not piled up
    QCOMPARE(values.size(), 0);
    QVERIFY(dmm.open());
    QCOMPARE(dmm.findChildren<QSerialPort *>().size(), 1);
    QVERIFY(pty.write(vc14Line));
    QTRY_COMPARE_WITH_TIMEOUT(values.size(), 1, 5000);
}

void TestDMM::closeWithoutExternalSetupDropsPort()
{
    Pty pty;
    QVERIFY(pty.isValid());
    DMM dmm;
    setUp(dmm, pty, ReadEvent::Voltcraft14);
    QVERIFY(dmm.open());
    dmm.setPortSettings(8, 1, 0, false, false, false, false, false);
    dmm.close();
    QVERIFY(!dmm.isOpen());
    QTRY_VERIFY_WITH_TIMEOUT(dmm.findChildren<QSerialPort *>().isEmpty(), 5000);
}

void TestDMM::vanishedDevice()
{
    DMM dmm;
    QSignalSpy errors(&dmm, &DMM::error);
    QSignalSpy lost(&dmm, &DMM::connectionLost);
    QSignalSpy values(&dmm, &DMM::reading);
    QString name;
    {
        Pty pty;
        QVERIFY(pty.isValid());
        name = pty.slaveName();
        setUp(dmm, pty, ReadEvent::Voltcraft14);
        QVERIFY(dmm.open());
        QVERIFY(pty.write(vc14Line));
        QTRY_COMPARE_WITH_TIMEOUT(values.size(), 1, 5000);
        pty.closeMaster(); // the far end goes away
        QTRY_COMPARE_WITH_TIMEOUT(lost.size(), 1, 5000);
    }
    QCOMPARE(errors.last().at(0).toString(), QStringLiteral("Connection to %1 lost.").arg(name));
    QVERIFY(!dmm.isOpen());
    QVERIFY(!dmm.reader()->pollTimerActive());
    QVERIFY(!dmm.watchingForData());
    QTRY_VERIFY_WITH_TIMEOUT(dmm.findChildren<QSerialPort *>().isEmpty(), 5000);

    // Afterwards the process stays nearly idle: no error loop on a dead descriptor.
    const double cpuBefore = processCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    runEventLoopFor(500);
    const double cpu = processCpuSeconds() - cpuBefore;
    const double share = cpu / (double(wall.elapsed()) / 1000.0);
    qInfo("CPU share after the loss: %.1f %% (%.1f ms in %lld ms)", share * 100.0, cpu * 1000.0,
          static_cast<long long>(wall.elapsed()));
    QVERIFY2(share < 0.2, "the device keeps the processor busy after the loss");
    QCOMPARE(lost.size(), 1);

    // A later open works again.
    Pty again;
    QVERIFY(again.isValid());
    setUp(dmm, again, ReadEvent::Voltcraft14);
    errors.clear();
    QVERIFY(dmm.open());
    QVERIFY(again.write(vc14Line));
    QTRY_COMPARE_WITH_TIMEOUT(values.size(), 2, 5000);
    QCOMPARE(texts(errors),
             (QStringList{QStringLiteral("Connecting ..."), QStringLiteral("Connected %1").arg(again.slaveName())}));
}

// A frame that cannot be read shows "Parser errors on %1"; the next good one shows the
// connection again. Each change reaches the status line once, not every frame.
void TestDMM::statusTextFollowsEachChange()
{
    Pty pty;
    QVERIFY(pty.isValid());
    DMM dmm;
    setUp(dmm, pty, ReadEvent::VC870);
    QSignalSpy errors(&dmm, &DMM::error);
    QSignalSpy readings(&dmm, &DMM::reading);
    QVERIFY(dmm.open());
    const QByteArray good = encoders::encode(ReadEvent::VC870, {encoders::Mode::DcVolts, 1.5, false});
    QByteArray bad = good;
    bad[0] = 'z'; // no function of this meter
    QVERIFY(pty.write(good + good));
    QTRY_COMPARE_WITH_TIMEOUT(readings.size(), 4, 5000); // main and secondary display
    QVERIFY(pty.write(bad));
    const QString parserErrors = QStringLiteral("Parser errors on %1").arg(pty.slaveName());
    QTRY_COMPARE_WITH_TIMEOUT(dmm.message(), parserErrors, 5000);
    QVERIFY(pty.write(good + good));
    QTRY_COMPARE_WITH_TIMEOUT(readings.size(), 8, 5000);
    const QString connected = QStringLiteral("Connected %1").arg(pty.slaveName());
    QCOMPARE(texts(errors), (QStringList{QStringLiteral("Connecting ..."), connected, parserErrors, connected}));
}

// A connected meter that sends nothing for the watchdog's time is reported once, the port
// stays open, and the next reading reports the connection again. The watchdog is one
// timer that runs only while connected.
void TestDMM::silentMeterReportsNoData()
{
    Pty pty;
    QVERIFY(pty.isValid());
    DMM dmm;
    setUp(dmm, pty, ReadEvent::Voltcraft14);
    QVERIFY(dmm.noDataTimeoutMs() >= DMM::NoDataMinimumMs);
    QVERIFY(!dmm.watchingForData());
    QSignalSpy errors(&dmm, &DMM::error);
    QSignalSpy readings(&dmm, &DMM::reading);
    QSignalSpy noData(&dmm, &DMM::noData);
    QVERIFY(dmm.open());
    QVERIFY(dmm.watchingForData());
    QVERIFY(pty.write(vc14Line));
    QTRY_COMPARE_WITH_TIMEOUT(readings.size(), 1, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(noData.size(), 1, dmm.noDataTimeoutMs() + 3000);
    // Measured from the reading's own receive time on the monotonic clock.
    const qint64 silentMs = (std::chrono::duration_cast<std::chrono::nanoseconds>(
                                 std::chrono::steady_clock::now().time_since_epoch())
                                 .count()
                             - readings.first().at(0).value<Reading>().steadyNs)
                            / 1000000;
    QVERIFY2(silentMs >= dmm.noDataTimeoutMs(), qPrintable(QStringLiteral("reported after %1 ms").arg(silentMs)));
    const QString name = pty.slaveName();
    QCOMPARE(dmm.message(), QStringLiteral("No data from %1").arg(name));
    QVERIFY(dmm.isOpen());
    QVERIFY(!dmm.watchingForData());

    QVERIFY(pty.write(vc14Line));
    QTRY_COMPARE_WITH_TIMEOUT(readings.size(), 2, 5000);
    const QString connected = QStringLiteral("Connected %1").arg(name);
    QCOMPARE(texts(errors), (QStringList{QStringLiteral("Connecting ..."), connected,
                                         QStringLiteral("No data from %1").arg(name), connected}));
    QVERIFY(dmm.watchingForData());
    QCOMPARE(noData.size(), 1);
    dmm.close();
    QVERIFY(!dmm.watchingForData());
}

// The watchdog is started once and not again for every reading; when it fires while the last
// reading is still recent (a steady meter), it waits on for the rest of the silence instead of
// saying the meter is quiet.
void TestDMM::watchdogFiringSoonAfterAReadingWaitsOn()
{
    Pty pty;
    QVERIFY(pty.isValid());
    DMM dmm;
    setUp(dmm, pty, ReadEvent::Voltcraft14);
    QSignalSpy readings(&dmm, &DMM::reading);
    QSignalSpy noData(&dmm, &DMM::noData);
    QVERIFY(dmm.open());
    QVERIFY(pty.write(vc14Line));
    QTRY_COMPARE_WITH_TIMEOUT(readings.size(), 1, 5000);
    QVERIFY(QMetaObject::invokeMethod(&dmm, "noDataSLOT"));
    QCOMPARE(noData.size(), 0);
    QVERIFY(dmm.watchingForData());
    QCOMPARE(dmm.message(), QStringLiteral("Connected %1").arg(pty.slaveName()));
    dmm.close();
}

namespace {
enum class Refusal { LockFile, Exclusive, NoPermission };
}
Q_DECLARE_METATYPE(Refusal)

void TestDMM::refusedOpenNamesTheCause_data()
{
    QTest::addColumn<Refusal>("refusal");
    QTest::addColumn<QString>("text");
    QTest::newRow("lock file of another program") << Refusal::LockFile << "%1 is in use by another program.";
    QTest::newRow("opened exclusively by another program") << Refusal::Exclusive << "%1 is in use by another program.";
    QTest::newRow("device node without permission") << Refusal::NoPermission << "Access denied for %1.";
}

// The serial port reports all three as a permission error; only the last is one.
void TestDMM::refusedOpenNamesTheCause()
{
    QFETCH(Refusal, refusal);
    QFETCH(QString, text);
    Pty pty;
    QVERIFY(pty.isValid());
    const QString device = pty.slaveName();
    std::unique_ptr<QLockFile> lock;
    int exclusive = -1;
    switch (refusal) {
    case Refusal::LockFile: {
        // The port locks "LCK..<device below /dev, slashes as underscores>" in the first
        // lock directory it may write.
        const QString dir = QStringLiteral("/var/lock");
        if (!QFileInfo(dir).isWritable())
            QSKIP("the lock directory is not writable here");
        QString name = device;
        name.remove(0, int(qstrlen("/dev/"))).replace(QLatin1Char('/'), QLatin1Char('_'));
        lock.reset(new QLockFile(dir + QStringLiteral("/LCK..") + name));
        QVERIFY(lock->tryLock(0));
        break;
    }
    case Refusal::Exclusive:
        if (::geteuid() == 0)
            QSKIP("root opens an exclusively opened terminal all the same");
        exclusive = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY);
        QVERIFY(exclusive >= 0);
        QCOMPARE(::ioctl(exclusive, TIOCEXCL), 0);
        break;
    case Refusal::NoPermission:
        if (::geteuid() == 0)
            QSKIP("root may open any device node");
        QCOMPARE(::chmod(QFile::encodeName(device).constData(), 0), 0);
        break;
    }
    DMM dmm;
    setUp(dmm, pty, ReadEvent::Voltcraft14);
    QSignalSpy errors(&dmm, &DMM::error);
    QVERIFY(!dmm.open());
    if (exclusive >= 0)
        ::close(exclusive);
    QCOMPARE(texts(errors), QStringList{text.arg(device)});
    QVERIFY(!dmm.isOpen());
    QVERIFY(!dmm.watchingForData());
}

// Points link at target, replacing whatever it pointed to.
static bool pointLink(const QString &link, const QString &target)
{
    QFile::remove(link);
    return QFile::link(target, link);
}

void TestDMM::lostDeviceIsOpenedAgain_data()
{
    QTest::addColumn<bool>("byStableLink");
    // The configured name is a link that comes back pointing at the new pseudo-terminal.
    QTest::newRow("same name") << false;
    // The configured name is the tty; a link of the stable-link folder led to it, and the
    // device comes back there under another tty name.
    QTest::newRow("stable link, other tty") << true;
}

// After "Connection to %1 lost." the device is tried again by a timer, without keeping the
// processor busy, until it is back; then it reads on and says how long it was away.
void TestDMM::lostDeviceIsOpenedAgain()
{
    QFETCH(bool, byStableLink);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString link = dir.filePath(QStringLiteral("usb-Meter_Cable-if00-port0"));
    auto first = std::make_unique<Pty>();
    QVERIFY(first->isValid());
    QVERIFY(pointLink(link, first->slaveName()));

    DMM dmm;
    setUp(dmm, *first, ReadEvent::Voltcraft14);
    const QString name = byStableLink ? first->slaveName() : link;
    dmm.setName(name);
    dmm.setLinkFolder(dir.path());
    dmm.setReconnect(true);
    QSignalSpy values(&dmm, &DMM::reading);
    QSignalSpy lost(&dmm, &DMM::connectionLost);
    QSignalSpy back(&dmm, &DMM::reconnected);
    QVERIFY(dmm.open());
    QCOMPARE(dmm.stableLink(), byStableLink ? link : QString());
    QVERIFY(first->write(vc14Line));
    QTRY_COMPARE_WITH_TIMEOUT(values.size(), 1, 5000);

    // The adapter comes back as another tty: the new one exists before the old one goes,
    // so the two cannot share a number.
    Pty second;
    QVERIFY(second.isValid());
    QVERIFY(second.slaveName() != first->slaveName());
    QSignalSpy errors(&dmm, &DMM::error);
    // While the adapter is away its name leads nowhere: the terminal number it had may go to
    // another program's pseudo-terminal at once, which must not count as the meter's return.
    QVERIFY(QFile::remove(link));
    first.reset();
    QTRY_COMPARE_WITH_TIMEOUT(lost.size(), 1, 5000);
    QVERIFY(dmm.isReconnecting());
    QVERIFY(!dmm.isOpen());

    // Waiting for the device costs next to nothing.
    const double cpuBefore = processCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    runEventLoopFor(DMM::ReconnectIntervalMs + 500);
    const double share = (processCpuSeconds() - cpuBefore) / (double(wall.elapsed()) / 1000.0);
    qInfo("CPU share while the device is away: %.2f %%", share * 100.0);
    QVERIFY2(share < 0.01, "retrying keeps the processor busy");
    QVERIFY(back.isEmpty());
    QVERIFY(dmm.isReconnecting());

    QVERIFY(pointLink(link, second.slaveName()));
    QTRY_COMPARE_WITH_TIMEOUT(back.size(), 1, DMM::ReconnectIntervalMs + 3000);
    QVERIFY(!dmm.isReconnecting());
    QVERIFY(dmm.isOpen());
    const qint64 outageMs = back.first().at(0).toLongLong();
    QVERIFY2(outageMs >= DMM::ReconnectIntervalMs, qPrintable(QString::number(outageMs)));
    QVERIFY(second.write(vc14Line));
    QTRY_COMPARE_WITH_TIMEOUT(values.size(), 2, 5000);
    QCOMPARE(values.last().at(0).value<Reading>().value, 12.34e-3);
    // The readings that follow keep the outage in the status line.
    const QString reconnected =
        QStringLiteral("Reconnected %1 after %2 s").arg(name).arg(qRound(double(outageMs) / 1000.0));
    QCOMPARE(texts(errors), (QStringList{QStringLiteral("Connection to %1 lost.").arg(name), reconnected}));
    QVERIFY(dmm.watchingForData());
    QCOMPARE(lost.size(), 1);
}

void TestDMM::retryingEnds_data()
{
    QTest::addColumn<bool>("byClose");
    QTest::newRow("close") << true;
    QTest::newRow("reconnecting turned off") << false;
}

// Retrying lasts only as long as it is wanted: a device that comes back afterwards stays
// closed.
void TestDMM::retryingEnds()
{
    QFETCH(bool, byClose);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString link = dir.filePath(QStringLiteral("meter"));
    auto pty = std::make_unique<Pty>();
    QVERIFY(pty->isValid());
    QVERIFY(pointLink(link, pty->slaveName()));
    DMM dmm;
    setUp(dmm, *pty, ReadEvent::Voltcraft14);
    dmm.setName(link);
    dmm.setReconnect(true);
    QSignalSpy lost(&dmm, &DMM::connectionLost);
    QVERIFY(dmm.open());
    pty.reset();
    QTRY_COMPARE_WITH_TIMEOUT(lost.size(), 1, 5000);
    QVERIFY(dmm.isReconnecting());
    if (byClose) {
        dmm.close();
        QCOMPARE(dmm.message(), QStringLiteral("Not connected"));
    } else {
        dmm.setReconnect(false);
        QCOMPARE(dmm.message(), QStringLiteral("Connection to %1 lost.").arg(link));
    }
    QVERIFY(!dmm.isReconnecting());
    QVERIFY(!dmm.isOpen());
}

// A raw TCP port as the meter's: the connect does not block open(), readings flow once it is
// up, and a connection the far end closes is lost and opened again like an unplugged device.
void TestDMM::networkPortConnectsAndIsOpenedAgain()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    const QString name = QStringLiteral("socket://127.0.0.1:%1").arg(server.serverPort());
    DMM dmm;
    dmm.setName(name);
    dmm.setFormat(ReadEvent::Voltcraft14);
    dmm.setPortSettings(8, 1, 0, false, false, false, false, false);
    dmm.setReconnect(true);
    QSignalSpy errors(&dmm, &DMM::error);
    QSignalSpy values(&dmm, &DMM::reading);
    QSignalSpy opened(&dmm, &DMM::opened);
    QSignalSpy lost(&dmm, &DMM::connectionLost);
    QSignalSpy back(&dmm, &DMM::reconnected);
    QVERIFY(dmm.open());
    QVERIFY(!dmm.isOpen()); // still connecting: open() did not wait for it
    QVERIFY(opened.isEmpty());
    QCOMPARE(texts(errors), QStringList{QStringLiteral("Connecting ...")});

    QTRY_VERIFY_WITH_TIMEOUT(server.hasPendingConnections(), 5000);
    std::unique_ptr<QTcpSocket> far(server.nextPendingConnection());
    QTRY_COMPARE_WITH_TIMEOUT(opened.size(), 1, 5000);
    QVERIFY(dmm.isOpen());
    // A raw socket has no modem lines to set: said once, and the readings come all the same.
    QCOMPARE(texts(errors).filter(QStringLiteral("could not be set")).size(), 1);
    far->write(vc14Line);
    QTRY_COMPARE_WITH_TIMEOUT(values.size(), 1, 5000);

    far->disconnectFromHost();
    QTRY_COMPARE_WITH_TIMEOUT(lost.size(), 1, 5000);
    QVERIFY(texts(errors).contains(QStringLiteral("Connection to %1 lost.").arg(name)));
    QVERIFY(dmm.isReconnecting());
    QTRY_VERIFY_WITH_TIMEOUT(server.hasPendingConnections(), DMM::ReconnectIntervalMs + 3000);
    far.reset(server.nextPendingConnection());
    QTRY_COMPARE_WITH_TIMEOUT(back.size(), 1, 5000);
    QVERIFY(!dmm.isReconnecting());
    QCOMPARE(opened.size(), 1); // a reconnect is no new open
    far->write(vc14Line);
    QTRY_COMPARE_WITH_TIMEOUT(values.size(), 2, 5000);
    QCOMPARE(texts(errors).filter(QStringLiteral("could not be set")).size(), 1);
    dmm.close();
}

void TestDMM::refusedConnectFailsTheOpen()
{
    // A port nobody listens on: taken from the system and given back.
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    const QString name = QStringLiteral("socket://127.0.0.1:%1").arg(server.serverPort());
    server.close();
    DMM dmm;
    dmm.setName(name);
    dmm.setFormat(ReadEvent::Voltcraft14);
    dmm.setReconnect(true);
    QSignalSpy errors(&dmm, &DMM::error);
    QSignalSpy failed(&dmm, &DMM::openFailed);
    QVERIFY(dmm.open());
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 5000);
    QVERIFY(!dmm.isOpen());
    QVERIFY(!dmm.isReconnecting()); // as for a device that is not there: nothing was lost
    QVERIFY(!dmm.watchingForData());
    QCOMPARE(errors.last().at(0).toString(), failed.first().at(0).toString());
    QVERIFY2(failed.first().at(0).toString().contains(name), qPrintable(failed.first().at(0).toString()));
}

void TestDMM::remoteMeterThroughItsFeed_data()
{
    // Each step is something the feed or the test does: "open" (DMM::open), "up" (the feed
    // opened), "fail" (it failed), "reading" (the next reading: 1, 2, ... with wall and
    // steady times of its own), "gap" (the publisher marked one), "offline", "lost", "retry"
    // (the reconnect timer's slot, called), "watching"/"quiet" (the no-data watchdog runs or
    // not), "retrying"/"settled" (the reconnect timer runs or not). The name has a password, which no status text may show.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("reconnect");
    QTest::addColumn<QStringList>("heard");    // what the sinks heard, in order
    QTest::addColumn<QStringList>("statuses"); // every status text, in order
    QTest::addColumn<QStringList>("events");   // the device's signals, in order
    const QString shown = QStringLiteral("mqtt://lab@broker.lan/bench");
    const QString connecting = QStringLiteral("Connecting ...");
    const QString connected = QStringLiteral("Connected %1").arg(shown);
    const QString lost = QStringLiteral("Connection to %1 lost.").arg(shown);
    const QString offline = QStringLiteral("The meter at %1 is offline").arg(shown);
    const QString unreachable = QStringLiteral("Broker broker.lan unreachable");
    QTest::newRow("readings keep the publisher's times")
        << QStringList{"open", "quiet", "up", "watching", "reading", "reading"} << false
        << QStringList{"1@1001/7000000001", "2@1002/7000000002"} << QStringList{connecting, connected}
        << QStringList{"opened", "reading", "reading"};
    QTest::newRow("a marked gap is heard once")
        << QStringList{"open", "up", "reading", "gap", "gap", "reading"} << false
        << QStringList{"1@1001/7000000001", "gap:reconnecting", "2@1002/7000000002"}
        << QStringList{connecting, connected} << QStringList{"opened", "reading", "reading"};
    QTest::newRow("offline until the readings come again")
        << QStringList{"open", "up", "reading", "offline", "quiet", "gap", "reading", "watching"} << false
        << QStringList{"1@1001/7000000001", "gap:reconnecting", "2@1002/7000000002"}
        << QStringList{connecting, connected, offline, connected} << QStringList{"opened", "reading", "reading"};
    QTest::newRow("lost and opened again")
        << QStringList{"open", "up",    "reading", "lost",    "quiet",    "retrying", "retry",
                       "fail", "retry", "up",      "settled", "watching", "reading"}
        << true << QStringList{"1@1001/7000000001", "gap:reconnecting", "2@1002/7000000002"}
        << QStringList{connecting, connected, lost, unreachable, QStringLiteral("Reconnected %1 after 0 s").arg(shown)}
        << QStringList{"opened", "reading", "lost", "reconnected", "reading"};
    QTest::newRow("offline, then lost: one gap")
        << QStringList{"open", "up", "reading", "offline", "lost", "retry", "up", "reading"} << true
        << QStringList{"1@1001/7000000001", "gap:reconnecting", "2@1002/7000000002"}
        << QStringList{connecting, connected, offline, lost, QStringLiteral("Reconnected %1 after 0 s").arg(shown)}
        << QStringList{"opened", "reading", "lost", "reconnected", "reading"};
    QTest::newRow("lost for good without reconnecting")
        << QStringList{"open", "up", "reading", "lost", "quiet", "settled", "reading"} << false
        << QStringList{"1@1001/7000000001", "gap:ended"} << QStringList{connecting, connected, lost}
        << QStringList{"opened", "reading", "lost"};
    QTest::newRow("failed open") << QStringList{"open", "fail", "quiet", "settled", "reading"} << true << QStringList{}
                                 << QStringList{connecting, unreachable} << QStringList{"failed"};
}

// A remote meter's feed stands in for the transport: its readings go to the sinks and out
// through `reading` with their times untouched, and its gaps, offline state and loss map onto
// what a port's would do.
void TestDMM::remoteMeterThroughItsFeed()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, reconnect);
    const QString name = QStringLiteral("mqtt://lab:secret@broker.lan/bench");
    DMM dmm;
    QPointer<FakeFeed> feed;
    QStringList madeFor;
    dmm.setFeedMaker([&](const QString &portName, QObject *parent, QString *) -> ReadingFeed * {
        madeFor << portName;
        feed = new FakeFeed(portName, parent);
        return feed;
    });
    dmm.setName(name);
    dmm.setReconnect(reconnect);
    HeardSink sink;
    dmm.readings().addSink(&sink);
    QSignalSpy statuses(&dmm, &DMM::error);
    QStringList events;
    connect(&dmm, &DMM::opened, this, [&] { events << QStringLiteral("opened"); });
    connect(&dmm, &DMM::openFailed, this, [&] { events << QStringLiteral("failed"); });
    connect(&dmm, &DMM::connectionLost, this, [&] { events << QStringLiteral("lost"); });
    connect(&dmm, &DMM::reconnected, this, [&] { events << QStringLiteral("reconnected"); });
    connect(&dmm, &DMM::reading, this, [&] { events << QStringLiteral("reading"); });
    int readings = 0;
    for (const QString &step : std::as_const(steps)) {
        if (step == QLatin1String("open")) {
            QVERIFY(dmm.open());
            QVERIFY(feed);
        } else if (step == QLatin1String("retry")) {
            QVERIFY(QMetaObject::invokeMethod(&dmm, "retrySLOT"));
        } else if (step == QLatin1String("watching")) {
            QVERIFY(dmm.watchingForData());
        } else if (step == QLatin1String("quiet")) {
            QVERIFY(!dmm.watchingForData());
        } else if (step == QLatin1String("retrying")) {
            QVERIFY(dmm.isReconnecting());
        } else if (step == QLatin1String("settled")) {
            QVERIFY(!dmm.isReconnecting());
        } else if (!feed) {
            continue; // the feed was dropped: nothing of it can come any more
        } else if (step == QLatin1String("up")) {
            feed->up();
        } else if (step == QLatin1String("fail")) {
            feed->fail(QStringLiteral("Broker broker.lan unreachable"));
        } else if (step == QLatin1String("reading")) {
            ++readings;
            Reading r;
            r.value = readings;
            r.unit = BaseUnit::Volt;
            r.quantity = Quantity::Voltage;
            r.wallMs = 1000 + readings;
            r.steadyNs = 7000000000LL + readings;
            feed->send(r);
        } else if (step == QLatin1String("gap")) {
            feed->markGap();
        } else if (step == QLatin1String("offline")) {
            feed->goOffline();
        } else if (step == QLatin1String("lost")) {
            feed->loseBroker();
        } else {
            QFAIL(qPrintable(step));
        }
    }
    QTEST(sink.heard, "heard");
    QTEST(texts(statuses), "statuses");
    QTEST(events, "events");
    for (const QString &text : texts(statuses))
        QVERIFY2(!text.contains(QLatin1String("secret")), qPrintable(text));
    // One feed for the port, made for its name, opened again by each retry; no reader.
    QCOMPARE(madeFor, QStringList{name});
    QVERIFY(!dmm.reader()->pollTimerActive());
    dmm.close();
    QVERIFY(!dmm.isOpen());
    QVERIFY(!dmm.isReconnecting());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!feed); // closing drops the feed
}

void TestDMM::remoteMeterWithoutFeedMaker()
{
    DMM dmm;
    dmm.setName(QStringLiteral("mqtts://lab:secret@broker.lan/bench"));
    QSignalSpy errors(&dmm, &DMM::error);
    QVERIFY(!dmm.open());
    QCOMPARE(texts(errors), QStringList{QStringLiteral("Cannot open mqtts://lab@broker.lan/bench: remote meters are "
                                                       "not available here")});
    QVERIFY(!dmm.isOpen());
    QVERIFY(!dmm.watchingForData());
    QVERIFY(dmm.findChildren<Transport *>().isEmpty());
}

QTEST_GUILESS_MAIN(TestDMM)
#include "tst_dmm.moc"
