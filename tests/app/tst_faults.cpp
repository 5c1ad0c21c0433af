// SPDX-License-Identifier: GPL-3.0-or-later
// Faults met by the whole window: the meter vanishing in the middle of a recording, and a
// configuration file full of values that name nothing. The real MainWin on the offscreen
// platform, a simulated meter on a pseudo-terminal, a configuration of its own.

#include "app/mainwid.h"
#include "core/settings/settings.h"
#include "app/mainwin.h"
#include "app/tipdlg.h"
#include "ui/preferences/configdlg.h"
#include "core/meter/metermodels.h"
#include "ui/display/displaywid.h"
#include "core/meter/encoders.h"
#include "core/meter/dmm.h"
#include "ui/preferences/dmmprefs.h"
#include "ui/plot/dmmgraph.h"
#include "ui/recording/recordingactions.h"
#include "core/recording/gap.h"
#include "core/settings/timeunit.h"
#include "tests/support/meterpage.h"
#include "tests/support/process.h"
#include "tests/support/pty.h"
#include "tests/support/readings.h"
#include "tests/support/simmeter.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <unistd.h>


#include <memory>

namespace {

QVariant stored(const char *key)
{
    QSettings s;
    s.sync();
    return s.value(QLatin1String(key));
}

int lineCount(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    return f.readAll().count('\n');
}

// This process's resident memory.
qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() * ::sysconf(_SC_PAGESIZE) : -1;
}

// What a process has written so far, from the kernel's count; -1 when it cannot be read.
qint64 bytesWritten(qint64 pid)
{
    QFile io(QStringLiteral("/proc/%1/io").arg(pid));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n'))
        if (line.startsWith("wchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

// Every question the window would ask lands in *boxes, answered No.
void collectBoxes(MainWid *c, QStringList *boxes)
{
    c->actions()->setAsker([boxes](QMessageBox &box) {
        *boxes << box.text();
        return int(QMessageBox::No);
    });
}

enum class OpenFailure { MissingAtConnect, MissingAtApply };

} // namespace

Q_DECLARE_METATYPE(OpenFailure)

class TestFaults : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_dir.reset(new QTemporaryDir);
        QVERIFY(m_dir->isValid());
        writeSimMeterConfig(link(QStringLiteral("meter")));
    }

    // The meter is unplugged while recording without reconnecting: no busy loop, the
    // status names the device, Connect is unchecked, the samples stay and can be exported,
    // and another meter can be connected afterwards.
    void deviceLostMidRecordingLosesNothing()
    {
        writeSimMeterConfig(link(QStringLiteral("meter")), {{QStringLiteral("DMM/reconnect"), false}});
        const QString first = link(QStringLiteral("meter"));
        SimMeter sim;
        QVERIFY(sim.start(first, {"--protocol", "VC820", "--wave", "sine", "--value", "3", "--rate", "10"}));
        Settings winSettings;
        MainWin win(winSettings);
        win.show();
        MainWid *c = win.controller();
        win.action("action_Connect")->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(win.messageField()->text(), QStringLiteral("Connected %1").arg(first), 10000);
        win.action("action_Start")->trigger();
        QVERIFY(c->recorder()->isRunning());
        QTRY_VERIFY_WITH_TIMEOUT(c->recorder()->count() >= 3, 15000);

        sim.stop(); // the cable is pulled in the middle of the recording
        QTRY_VERIFY_WITH_TIMEOUT(!win.action("action_Connect")->isChecked(), 10000);
        QVERIFY(win.messageField()->text().contains(first));
        QVERIFY(!c->dmm()->isOpen());
        QVERIFY(!c->recorder()->isRunning());
        const int samples = c->recorder()->count();
        QVERIFY(samples >= 3);
        QVERIFY(c->recorder()->unsaved());

        // The next five seconds of the event loop cost next to no processor time: nothing
        // polls the vanished device. (A busy loop would use all five seconds.)
        const double cpuBefore = processCpuSeconds();
        QElapsedTimer wall;
        wall.start();
        QTest::qWait(5000); // the idle period being measured, not a wait for something
        const double used = processCpuSeconds() - cpuBefore;
        qInfo("CPU time in %lld ms after the loss: %.3f s", wall.elapsed(), used);
        QVERIFY2(used < 0.1 * wall.elapsed() / 1000.0, qPrintable(QStringLiteral("%1 s of CPU").arg(used)));
        QCOMPARE(c->recorder()->count(), samples);
        QVERIFY(!win.action("action_Connect")->isChecked());

        // The recording is still there and goes out whole.
        QVERIFY(win.action("action_Export")->isEnabled());
        const QString file = m_dir->filePath(QStringLiteral("rescued.txt"));
        QVERIFY(c->actions()->exportToFile(file));
        QCOMPARE(lineCount(file), samples);
        QVERIFY(!c->recorder()->unsaved());

        // Another meter on another port: chosen in the preferences, then connected.
        const QString second = link(QStringLiteral("other-meter"));
        SimMeter other;
        QVERIFY(other.start(second, {"--protocol", "VC820", "--value", "1.5", "--rate", "10"}));
        QVERIFY(choosePort(c, second));
        win.action("action_Connect")->trigger();
        QVERIFY(win.action("action_Connect")->isChecked());
        QTRY_COMPARE_WITH_TIMEOUT(win.messageField()->text(), QStringLiteral("Connected %1").arg(second), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(c->mainReading().value, 1.5, 10000);
        // Connecting clears the recorder (it says so in its help); the rescued file keeps
        // the recording.
        QCOMPARE(lineCount(file), samples);
    }

    // The cable drops out for five seconds in the middle of a recording and the meter comes
    // back on the same link: the recording goes on, the outage is one gap of its length,
    // the maximum sampling time counts on through it, and waiting costs no processor time.
    void lostMeterComesBackIntoTheRecording()
    {
        const QString meter = link(QStringLiteral("meter"));
        writeSimMeterConfig(meter, {{QStringLiteral("Sample/time"), 3600}});
        SimMeter sim;
        QVERIFY(sim.start(meter, {"--protocol", "VC820", "--value", "2.5", "--rate", "10"}));
        // Not shown: painting would be measured with the waiting.
        Settings winSettings;
        MainWin win(winSettings);
        MainWid *c = win.controller();
        QStringList boxes;
        collectBoxes(c, &boxes);
        win.action("action_Connect")->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(win.messageField()->text(), QStringLiteral("Connected %1").arg(meter), 10000);
        win.action("action_Start")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(c->recorder()->count() >= 3, 15000);

        // The outage as this test sees it, from before its start to past its end: what the
        // program reports of it lies within, however fast the machine is.
        QElapsedTimer sinceStop;
        sinceStop.start();
        sim.stop();
        QTRY_COMPARE_WITH_TIMEOUT(win.messageField()->text(), QStringLiteral("Connection to %1 lost.").arg(meter),
                                  10000);
        QVERIFY(c->dmm()->isReconnecting());
        QVERIFY(win.action("action_Connect")->isChecked());
        QVERIFY(c->isConnected());
        QVERIFY(c->recorder()->isRunning());
        QVERIFY(win.display()->value(0).isEmpty());
        const int remainingBefore = c->recorder()->remainingTicks();

        const double cpuBefore = processCpuSeconds();
        QElapsedTimer outage;
        outage.start();
        // The outage itself, and the span whose processor time is measured: a plain event
        // loop, since QTest::qWait wakes every few milliseconds by itself.
        QEventLoop loop;
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
        const double used = processCpuSeconds() - cpuBefore;
        qInfo("CPU time in %lld ms of outage: %.3f s", outage.elapsed(), used);
        QVERIFY2(used < 0.01 * outage.elapsed() / 1000.0, qPrintable(QStringLiteral("%1 s of CPU").arg(used)));
        // Wall-clock time, not only time with a meter, counts against the sampling time.
        QVERIFY2(remainingBefore - c->recorder()->remainingTicks() >= 45,
                 qPrintable(QString::number(remainingBefore - c->recorder()->remainingTicks())));

        QVERIFY(sim.start(meter, {"--protocol", "VC820", "--value", "2.5", "--rate", "10"}));
        const QRegularExpression reconnected(
            QStringLiteral("^Reconnected %1 after (\\d+) s$").arg(QRegularExpression::escape(meter)));
        QTRY_VERIFY_WITH_TIMEOUT(reconnected.match(win.messageField()->text()).hasMatch(), 10000);
        const int seconds = reconnected.match(win.messageField()->text()).captured(1).toInt();
        const qint64 seenMs = sinceStop.elapsed();
        QVERIFY2(seconds >= 5 && seconds <= qRound(double(seenMs) / 1000.0),
                 qPrintable(QStringLiteral("%1 s reported, %2 ms seen").arg(seconds).arg(seenMs)));
        QVERIFY(!c->dmm()->isReconnecting());
        QTRY_VERIFY_WITH_TIMEOUT(!win.display()->value(0).isEmpty(), 10000);
        const qint64 untilValueMs = sinceStop.elapsed();
        const int afterReturn = c->recorder()->count();
        QTRY_VERIFY_WITH_TIMEOUT(c->recorder()->count() >= afterReturn + 3, 15000);
        QVERIFY(c->recorder()->isRunning());
        // The readings that follow leave the outage in the status line.
        QVERIFY(reconnected.match(win.messageField()->text()).hasMatch());
        win.action("action_Stop")->trigger();

        // Values, one run of gaps as long as the outage, values again.
        const int count = c->recorder()->count();
        int firstGap = -1;
        int gaps = 0;
        for (int i = 0; i < count; ++i) {
            if (!ohmix::isGap(c->recorder()->value(i)))
                continue;
            if (firstGap < 0)
                firstGap = i;
            QVERIFY2(i == firstGap + gaps, "the outage is more than one gap");
            ++gaps;
        }
        QVERIFY(firstGap >= 3);
        QVERIFY(firstGap + gaps <= count - 3);
        // The gaps lie between the stop and the first value after the return, which the
        // next sampling tick takes.
        const double periodSeconds = c->recorder()->periodTicks() / 10.0;
        const double gapSeconds = gaps * periodSeconds;
        QVERIFY2(gapSeconds >= 4 && gapSeconds <= untilValueMs / 1000.0 + 2 * periodSeconds,
                 qPrintable(QStringLiteral("%1 s of gaps, %2 ms until a value").arg(gapSeconds).arg(untilValueMs)));
        for (int i = 0; i < count; ++i)
            if (!ohmix::isGap(c->recorder()->value(i)))
                QCOMPARE(c->recorder()->value(i), 2.5);
        QVERIFY(boxes.isEmpty());
    }

    void retryingEndsWithConnectOrTheSetting_data()
    {
        QTest::addColumn<bool>("byConnect");
        QTest::newRow("Connect pressed") << true;
        QTest::newRow("reconnecting turned off") << false;
    }

    // While the meter is away, pressing Connect or turning reconnecting off ends the
    // connection: Connect unchecked, the recording stopped with its samples.
    void retryingEndsWithConnectOrTheSetting()
    {
        QFETCH(bool, byConnect);
        const QString meter = link(QStringLiteral("meter"));
        SimMeter sim;
        QVERIFY(sim.start(meter, {"--protocol", "VC820", "--value", "2.5", "--rate", "10"}));
        Settings winSettings;
        MainWin win(winSettings);
        MainWid *c = win.controller();
        win.action("action_Connect")->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(win.messageField()->text(), QStringLiteral("Connected %1").arg(meter), 10000);
        win.action("action_Start")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(c->recorder()->count() >= 2, 15000);
        sim.stop();
        QTRY_VERIFY_WITH_TIMEOUT(c->dmm()->isReconnecting(), 10000);
        if (byConnect) {
            win.action("action_Connect")->trigger();
            QCOMPARE(win.messageField()->text(), QStringLiteral("Not connected"));
        } else {
            DmmPrefs *page = c->configDlg()->findChild<DmmPrefs *>();
            QVERIFY(page);
            page->findChild<QCheckBox *>(QStringLiteral("ui_reconnect"))->setChecked(false);
            c->configDlg()->on_ui_buttonBox_accepted();
            QCOMPARE(stored("DMM/reconnect").toBool(), false);
            QCOMPARE(win.messageField()->text(), QStringLiteral("Connection to %1 lost.").arg(meter));
        }
        QVERIFY(!c->dmm()->isReconnecting());
        QVERIFY(!win.action("action_Connect")->isChecked());
        QVERIFY(!c->isConnected());
        QVERIFY(!c->recorder()->isRunning());
        QVERIFY(c->recorder()->count() >= 2);
    }

    // A command that writes without end: its output goes nowhere, so memory stays flat, and
    // it reads nothing.
    void chattyCommandLeavesMemoryFlat()
    {
        const QString yes = QStandardPaths::findExecutable(QStringLiteral("yes"));
        QVERIFY(!yes.isEmpty());
        writeSimMeterConfig(link(QStringLiteral("meter")),
                            {{QStringLiteral("External/exec"), true}, {QStringLiteral("External/command"), yes}});
        Settings winSettings;
        MainWin win(winSettings);
        MainWid *c = win.controller();
        c->recorder()->start();
        const qint64 before = residentBytes();
        emit c->recorder()->externalTriggered();
        QTRY_VERIFY_WITH_TIMEOUT(c->process()->state() == QProcess::Running, 10000);
        const qint64 pid = c->process()->processId();
        for (int fd = 0; fd <= 2; ++fd)
            QCOMPARE(QFile::symLinkTarget(QStringLiteral("/proc/%1/fd/%2").arg(pid).arg(fd)), QStringLiteral("/dev/null"));
        // Some hundred megabytes written: a pipe nobody reads would hold them in this process.
        QTRY_VERIFY_WITH_TIMEOUT(bytesWritten(pid) > 300 * 1000 * 1000, 30000);
        const qint64 grown = residentBytes() - before;
        qInfo("memory grew by %lld kB", grown / 1024);
        QVERIFY2(grown < 30 * 1024 * 1024, qPrintable(QString::number(grown)));
        QVERIFY(c->recorder()->isRunning());
        c->process()->kill();
        QVERIFY(c->process()->waitForFinished(10000));
    }

    void triggersWhileTheCommandCannotRun_data()
    {
        QTest::addColumn<bool>("slow");
        QTest::newRow("previous command still running") << true;
        QTest::newRow("command cannot be launched") << false;
    }

    // Triggers in quick succession while the command runs on or cannot start: no box, the
    // recorder keeps sampling, the status bar says what was skipped or why the launch failed
    // (once, not for every trigger).
    void triggersWhileTheCommandCannotRun()
    {
        QFETCH(bool, slow);
        QString command = m_dir->filePath(QStringLiteral("no-such-command"));
        if (slow) {
            command = m_dir->filePath(QStringLiteral("slow.sh"));
            QFile f(command);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("#!/bin/sh\nexec sleep 60\n");
            f.close();
            QFile::setPermissions(command, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        writeSimMeterConfig(link(QStringLiteral("meter")),
                            {{QStringLiteral("External/exec"), true}, {QStringLiteral("External/command"), command}});
        Settings winSettings;
        MainWin win(winSettings);
        MainWid *c = win.controller();
        QStringList boxes;
        collectBoxes(c, &boxes);
        QSignalSpy status(c, &MainWid::error);
        c->recorder()->start();
        const int triggers = 4;
        for (int t = 0; t < triggers; ++t) {
            emit c->recorder()->externalTriggered();
            if (t == 0 && slow)
                QTRY_COMPARE_WITH_TIMEOUT(c->process()->state(), QProcess::Running, 10000);
            const int samples = c->recorder()->count();
            QTRY_VERIFY_WITH_TIMEOUT(c->recorder()->count() > samples, 5000);
        }
        QVERIFY(boxes.isEmpty());
        QVERIFY(c->recorder()->isRunning());
        QStringList texts;
        for (const QList<QVariant> &args : status)
            texts << args.at(0).toString();
        if (slow) {
            QStringList expected{QStringLiteral("Launched %1").arg(command)};
            for (int skipped = 1; skipped < triggers; ++skipped)
                expected << QStringLiteral("%1 is still running: launch skipped (%2 skipped so far).")
                                .arg(command)
                                .arg(skipped);
            QCOMPARE(texts, expected);
            QCOMPARE(c->skippedLaunches(), triggers - 1);
            QCOMPARE(c->process()->state(), QProcess::Running);
            c->process()->kill();
            QVERIFY(c->process()->waitForFinished(10000));
        } else {
            QCOMPARE(texts.size(), 1);
            QVERIFY2(texts.at(0).startsWith(QStringLiteral("Couldn't launch %1: ").arg(command)),
                     qPrintable(texts.at(0)));
            QCOMPARE(c->skippedLaunches(), 0);
        }
    }

    void failedOpenConnectsNothing_data()
    {
        QTest::addColumn<OpenFailure>("failure");
        QTest::addColumn<QString>("text");
        QTest::newRow("no such device at Connect") << OpenFailure::MissingAtConnect << "No such device %1.";
        QTest::newRow("no such device when Apply reopens while recording")
            << OpenFailure::MissingAtApply << "No such device %1.";
    }

    // A port that does not open connects nothing: Connect unchecked, Start disabled, the
    // display blank, a running recording ended with its samples kept, the reason shown.
    void failedOpenConnectsNothing()
    {
        QFETCH(OpenFailure, failure);
        QFETCH(QString, text);
        const QString meter = link(QStringLiteral("meter"));
        QString device = meter;
        SimMeter sim;
        Settings winSettings;
        MainWin win(winSettings);
        win.show();
        MainWid *c = win.controller();
        int samples = 0;
        if (failure == OpenFailure::MissingAtConnect) {
            win.action("action_Connect")->trigger();
        } else {
            QVERIFY(sim.start(meter, {"--protocol", "VC820", "--value", "1.5", "--rate", "10"}));
            win.action("action_Connect")->trigger();
            QTRY_COMPARE_WITH_TIMEOUT(win.messageField()->text(), QStringLiteral("Connected %1").arg(meter), 10000);
            win.action("action_Start")->trigger();
            QTRY_VERIFY_WITH_TIMEOUT(c->recorder()->count() >= 2, 15000);
            QVERIFY(!win.display()->value(0).isEmpty());
            // (A pseudo-terminal's modem lines that cannot be set no longer fail the open: the
            // meter device's tests show it reading without them.)
            device = link(QStringLiteral("gone"));
            QVERIFY(choosePort(c, device));
            samples = c->recorder()->count();
        }
        QCOMPARE(win.messageField()->text(), text.arg(device));
        QVERIFY(!win.action("action_Connect")->isChecked());
        QVERIFY(!win.action("action_Start")->isEnabled());
        QVERIFY(!c->isConnected());
        QVERIFY(!c->dmm()->isOpen());
        QVERIFY(!c->dmm()->watchingForData());
        QVERIFY(!c->recorder()->isRunning());
        QCOMPARE(c->recorder()->count(), samples);
        QCOMPARE(c->recorder()->unsaved(), samples > 0);
        QVERIFY(win.display()->value(0).isEmpty());
        QVERIFY(!c->recorderFeed().valueAt(RecorderFeed::steadyNowNs(), 1000000000).has_value());
        // Another press tries again (agreeing to clear the recording) and, since nothing
        // connects, leaves everything as it was.
        c->actions()->setAsker([](QMessageBox &) { return int(QMessageBox::No); });
        win.action("action_Connect")->trigger();
        QVERIFY(!win.action("action_Connect")->isChecked());
        QVERIFY(!win.action("action_Start")->isEnabled());
        QCOMPARE(c->recorder()->count(), samples);
    }

    // A meter that falls silent with the port open (auto power-off, cable pulled at the
    // meter): "No data from %1" after the watchdog's time, the main reading blank, nothing
    // for the recorder; the next frame brings everything back.
    void silentMeterIsNoValue()
    {
        Pty pty;
        QVERIFY(pty.isValid());
        writeSimMeterConfig(pty.slaveName());
        Settings winSettings;
        MainWin win(winSettings);
        win.show();
        MainWid *c = win.controller();
        const QByteArray frame = encoders::encode(ReadEvent::VC820, {encoders::Mode::DcVolts, 1.5, false});
        win.action("action_Connect")->trigger();
        QVERIFY(pty.write(frame));
        const QString connected = QStringLiteral("Connected %1").arg(pty.slaveName());
        QTRY_COMPARE_WITH_TIMEOUT(win.messageField()->text(), connected, 10000);
        QTRY_VERIFY(!win.display()->value(0).isEmpty());
        win.action("action_Start")->trigger();
        QVERIFY(c->recorderFeed().valueAt(RecorderFeed::steadyNowNs(), 1000000000).has_value());

        QTRY_COMPARE_WITH_TIMEOUT(win.messageField()->text(), QStringLiteral("No data from %1").arg(pty.slaveName()),
                                  c->dmm()->noDataTimeoutMs() + 3000);
        QVERIFY(win.display()->value(0).isEmpty());
        QVERIFY(!c->recorderFeed().valueAt(RecorderFeed::steadyNowNs(), 1000000000).has_value());
        // Still connected and recording (gaps, not values); the memory stays readable.
        QVERIFY(win.action("action_Connect")->isChecked());
        QVERIFY(c->recorder()->isRunning());
        QCOMPARE(win.display()->minValue(), c->minMax().minimum().display);
        QVERIFY(!win.display()->minValue().isEmpty());
        // The silence is recorded as what it is: the periods that end after it are gaps.
        const int silentFrom = c->recorder()->count() + 1;
        QTRY_VERIFY_WITH_TIMEOUT(c->recorder()->count() >= silentFrom + 2, 10000);
        for (int i = silentFrom; i < c->recorder()->count(); ++i)
            QVERIFY2(ohmix::isGap(c->recorder()->value(i)), qPrintable(QString::number(c->recorder()->value(i))));

        QVERIFY(pty.write(frame));
        QTRY_COMPARE_WITH_TIMEOUT(win.messageField()->text(), connected, 5000);
        QVERIFY(!win.display()->value(0).isEmpty());
        QVERIFY(c->recorderFeed().valueAt(RecorderFeed::steadyNowNs(), 1000000000).has_value());
    }

    // Lines whose digits are no number (a damaged line, a meter's own junk) never reach the
    // display, the memory or the recorder; the good lines around them do.
    void lineThatIsNoNumberIsDropped_data()
    {
        QTest::addColumn<QByteArray>("junk");
        QTest::newRow("infinity") << QByteArray("DC    inf  V \r");
        QTest::newRow("not a number") << QByteArray("DC    nan  V \r");
        QTest::newRow("overflow by its prefix") << QByteArray("DC 9e307 kV  \r");
    }

    void lineThatIsNoNumberIsDropped()
    {
        QFETCH(QByteArray, junk);
        QCOMPARE(junk.size(), ReadEvent::frameLength(ReadEvent::Voltcraft14)); // a whole frame, not a short one
        Pty pty;
        QVERIFY(pty.isValid());
        writeSimMeterConfig(pty.slaveName(), {{QStringLiteral("DMM/data-format"), int(ReadEvent::Voltcraft14)}});
        Settings winSettings;
        MainWin win(winSettings);
        win.show();
        MainWid *c = win.controller();
        win.action("action_Connect")->trigger();
        QVERIFY(pty.write("DC  1.234  V \r"));
        QTRY_COMPARE_WITH_TIMEOUT(win.display()->value(0), QStringLiteral("  1.234"), 10000);
        QVERIFY(pty.write(junk + "DC  2.345  V \r"));
        QTRY_COMPARE_WITH_TIMEOUT(win.display()->value(0), QStringLiteral("  2.345"), 10000);
        QCOMPARE(c->minMax().minimum().value, 1.234);
        QCOMPARE(c->minMax().maximum().value, 2.345);
        QCOMPARE(c->recorderFeed().valueAt(RecorderFeed::steadyNowNs(), 1000000000), std::optional<double>(2.345));
    }

    // A configuration whose numbers name nothing: the program starts, shows values it can
    // use, and the next apply stores valid ones.
    void outOfRangeConfigurationIsRepairedByTheNextApply()
    {
        writeSimMeterConfig(link(QStringLiteral("meter")),
                    {{QStringLiteral("Port settings/baud"), 99},
                     {QStringLiteral("DMM/display"), 42},
                     {QStringLiteral("DMM/data-format"), 77},
                     {QStringLiteral("Ohmix/show-tip"), true},
                     {QStringLiteral("Ohmix/tip-id"), -5},
                     {QStringLiteral("Config/LastItem"), 9},
                     {QStringLiteral("Sample/rate"), 0},
                     {QStringLiteral("Window/length"), 99999},
                     {QStringLiteral("Window/length-unit"), 3},
                     {QStringLiteral("Display/display-background"), QStringLiteral("no colour at all")},
                     {QStringLiteral("Graph/data"), QStringLiteral("#zzzzzz")}});
        Settings winSettings;
        MainWin win(winSettings);
        win.show();
        MainWid *c = win.controller();
        ConfigDlg *dlg = c->configDlg();

        // What the window shows and uses.
        const ProgramSettings &s = dlg->current();
        QCOMPARE(metermodels::baudRateForIndex(s.port.baudIndex), 600);
        QCOMPARE(s.port.displayIndex, 1);
        QCOMPARE(s.port.dataFormat, int(ReadEvent::Metex14Polling));
        QVERIFY(dlg->findChild<QListWidget *>()->currentItem() != nullptr);
        QVERIFY(s.recorder.sampleRateTenths() >= 1);
        QVERIFY(c->recorder()->periodTicks() >= 1);
        QVERIFY(s.scale.lengthSeconds() >= 1 && s.scale.lengthSeconds() <= timeunit::MaxSeconds);
        QVERIFY(s.display.background.isValid());
        QVERIFY(s.graph.data.isValid());
        TipDlg *tips = c->tipDlg();
        QVERIFY(tips);
        QVERIFY(tips->currentTipIndex() >= 0 && tips->currentTipIndex() < TipDlg::tips().size());

        // The recorder works with what it was given.
        c->dmm()->readings().publish(dcVolts(2.0));
        c->recorder()->start();
        for (int i = 0; i < 25; ++i)
            c->recorder()->addValue(2.0);
        c->recorder()->stop();
        QVERIFY(c->recorder()->count() >= 1);

        // The next apply stores valid values.
        dlg->on_ui_buttonBox_accepted();
        QCOMPARE(stored("Port settings/baud").toInt(), 0);
        QCOMPARE(stored("DMM/display").toInt(), 1);
        QCOMPARE(stored("DMM/data-format").toInt(), 0);
        QVERIFY(stored("Sample/rate").toInt() >= 1);
        // 99999 days is the largest count the page offers; the recorder uses the longest
        // span it can hold instead (windowLength() above).
        QVERIFY(stored("Window/length").toInt() >= 1 && stored("Window/length").toInt() <= 99999);
        QVERIFY(stored("Window/length-unit").toInt() >= 0 && stored("Window/length-unit").toInt() <= 3);
        QVERIFY(QColor(stored("Display/display-background").value<QColor>()).isValid());
        QVERIFY(QColor(stored("Graph/data").value<QColor>()).isValid());
        const int page = stored("Config/LastItem").toInt();
        QVERIFY2(page >= 0 && page < 7, qPrintable(QString::number(page)));
    }

private:
    QString link(const QString &name) const { return m_dir->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

int main(int argc, char **argv)
{
    // Never the user's files: the configuration and the home directory (where an old
    // ".ohmixrc" would be converted) are private to this run.
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ohmix"));
    QApplication::setOrganizationName(QStringLiteral("Ohmix"));
    TestFaults test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_faults.moc"
