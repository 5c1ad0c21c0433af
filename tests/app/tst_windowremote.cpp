// SPDX-License-Identifier: GPL-3.0-or-later
// The whole window with a remote meter: ohmix-sim on a pseudo-terminal, read by ohmix-log,
// which publishes to a real mosquitto; the real MainWin with mqtt://... typed into its port
// field shows and records what ohmix-log logged, with ohmix-log's times. A broker that stops
// and starts again is a gap in the recording, and then the readings come again; a publisher
// that stops shows as offline. Skipped where mosquitto is not installed.

#include "app/mainwid.h"
#include "app/mainwin.h"
#include "core/meter/dmm.h"
#include "core/recording/gap.h"
#include "core/recording/recorder.h"
#include "core/records/recordparse.h"
#include "core/settings/settings.h"
#include "ui/preferences/configdlg.h"
#include "ui/preferences/dmmprefs.h"
#include "tests/support/meterpage.h"
#include "tests/support/mosquitto.h"
#include "tests/support/simmeter.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

constexpr int WaitMs = 20000; // generous: only a fault makes a wait run out
const QString prefix = QStringLiteral("lab/bench1/dmm");

struct Logged {
    double value = 0.0; // NaN: no number (an overload)
    qint64 wallMs = 0;
};

// ohmix-log reading the simulated meter and publishing it; its JSON Lines records, read back.
class LogPublisher
{
public:
    LogPublisher(const QString &device, const QString &url, const QString &stateDir)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_STATE_HOME"), stateDir); // its outbox
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(OHMIX_BIN_DIR "/ohmix-log"),
                        {QStringLiteral("--protocol"), QStringLiteral("VC820"), QStringLiteral("--baud"),
                         QStringLiteral("2400"), QStringLiteral("--bits"), QStringLiteral("8"),
                         QStringLiteral("--port"), device, QStringLiteral("--publish"), url, QStringLiteral("--format"),
                         QStringLiteral("jsonl")});
    }
    ~LogPublisher() { stop(); }
    bool started() { return m_process.waitForStarted(WaitMs); }
    // SIGTERM: a clean stop, which publishes "offline".
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(WaitMs))
            m_process.kill();
        m_process.waitForFinished(WaitMs);
    }
    // The records so far (readings only; a gap record has no value to show).
    QList<Logged> records()
    {
        m_pending += m_process.readAllStandardOutput();
        int end;
        while ((end = m_pending.indexOf('\n')) >= 0) {
            recordformat::ParsedRecord record;
            QString error;
            if (recordformat::parseJsonRecord(m_pending.left(end), &record, &error)
                && record.kind == recordformat::ParsedRecord::Kind::Reading && record.reading.id == 0)
                m_records.append({record.reading.isNumber() ? record.reading.value : ohmix::kGap, record.wallMs});
            m_pending.remove(0, end + 1);
        }
        return m_records;
    }

private:
    QProcess m_process;
    QByteArray m_pending;
    QList<Logged> m_records;
};

bool sameValue(double a, double b) { return (ohmix::isGap(a) && ohmix::isGap(b)) || a == b; }

// Whether shown is a run of logged, in order and none twice.
QString runOf(const QList<Logged> &shown, const QList<Logged> &logged)
{
    if (shown.isEmpty())
        return QStringLiteral("nothing shown");
    int from = -1;
    for (int i = 0; i < logged.size() && from < 0; ++i)
        if (logged.at(i).wallMs == shown.first().wallMs)
            from = i;
    if (from < 0)
        return QStringLiteral("a reading at %1 that was never logged").arg(shown.first().wallMs);
    for (int i = 0; i < shown.size(); ++i) {
        if (from + i >= logged.size())
            return QStringLiteral("more shown than logged");
        const Logged &s = shown.at(i), &l = logged.at(from + i);
        if (s.wallMs != l.wallMs || !sameValue(s.value, l.value))
            return QStringLiteral("reading %1 shown %2 at %3, logged %4 at %5")
                .arg(i)
                .arg(s.value)
                .arg(s.wallMs)
                .arg(l.value)
                .arg(l.wallMs);
    }
    return {};
}

} // namespace

class TestWindowRemote : public QObject
{
    Q_OBJECT

private slots:
    void recordsWhatAnotherOhmixPublishes();
};

void TestWindowRemote::recordsWhatAnotherOhmixPublishes()
{
    if (findMosquitto().isEmpty())
        QSKIP("mosquitto is not installed (scripts/deps.sh installs it)");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    MosquittoBroker broker(dir.path());
    QString error;
    QVERIFY2(broker.start(&error), qPrintable(error));
    const QString url = QStringLiteral("mqtt://127.0.0.1:%1/%2").arg(broker.port()).arg(prefix);

    // A sine of eight seconds at four readings a second: the recording follows it in time.
    const QString meter = dir.filePath(QStringLiteral("meter"));
    SimMeter sim;
    QVERIFY(sim.start(meter, {QStringLiteral("--protocol"), QStringLiteral("VC820"), QStringLiteral("--wave"),
                              QStringLiteral("sine"), QStringLiteral("--value"), QStringLiteral("3"),
                              QStringLiteral("--rate"), QStringLiteral("4")}));

    writeSimMeterConfig(dir.filePath(QStringLiteral("no-meter-yet")), {{QStringLiteral("DMM/reconnect"), true}});
    Settings winSettings;
    MainWin win(winSettings);
    win.show();
    QVERIFY(QTest::qWaitForWindowExposed(&win));
    MainWid *c = win.controller();
    QVERIFY(choosePort(c, url));

    QList<Logged> shown;
    connect(c->dmm(), &DMM::reading, this, [&](const Reading &r) {
        if (r.id == 0)
            shown.append({r.isNumber() ? r.value : ohmix::kGap, r.wallMs});
    });
    int shownAtReconnect = -1;
    connect(c->dmm(), &DMM::reconnected, this, [&] { shownAtReconnect = shown.size(); });
    QSignalSpy opened(c->dmm(), &DMM::opened);
    win.action("action_Connect")->trigger();
    QVERIFY(win.action("action_Connect")->isChecked());
    QVERIFY(opened.wait(WaitMs));
    QVERIFY(
        mosquittoWaitUntil([&] { return broker.log().contains(QStringLiteral(" 1 ") + prefix + "/reading"); }, WaitMs));

    LogPublisher publisher(meter, url, dir.filePath(QStringLiteral("state")));
    QVERIFY(publisher.started());
    QTRY_COMPARE_WITH_TIMEOUT(win.messageField()->text(), QStringLiteral("Connected %1").arg(url), WaitMs);
    win.action("action_Start")->trigger();
    QVERIFY(c->recorder()->isRunning());
    QTRY_VERIFY_WITH_TIMEOUT(c->recorder()->count() >= 6, WaitMs);

    // What the window shows is what ohmix-log logged: the same readings, the same times.
    QTRY_VERIFY_WITH_TIMEOUT(shown.size() >= 2 && publisher.records().size() >= shown.size(), WaitMs);
    QString wrong = runOf(shown, publisher.records());
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    QCOMPARE(c->mainReading().wallMs, shown.last().wallMs);

    // The outage: the broker goes, the recording has a gap; it comes back, the window takes the
    // readings again.
    const int beforeOutage = c->recorder()->count();
    broker.stop();
    QTRY_COMPARE_WITH_TIMEOUT(win.messageField()->text(), QStringLiteral("Connection to %1 lost.").arg(url), WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(c->recorder()->count() > beforeOutage + 1
                                 && ohmix::isGap(c->recorder()->value(c->recorder()->count() - 1)),
                             WaitMs);
    QVERIFY2(broker.start(&error), qPrintable(error));
    QTRY_VERIFY_WITH_TIMEOUT(win.messageField()->text().startsWith(QStringLiteral("Reconnected %1 after").arg(url)),
                             WaitMs);
    QVERIFY(shownAtReconnect >= 0);
    QTRY_VERIFY_WITH_TIMEOUT(shown.size() >= shownAtReconnect + 4, WaitMs);
    const int afterOutage = c->recorder()->count();
    QTRY_VERIFY_WITH_TIMEOUT(c->recorder()->count() >= afterOutage + 3
                                 && !ohmix::isGap(c->recorder()->value(c->recorder()->count() - 1)),
                             WaitMs);
    QVERIFY(c->recorder()->isRunning());
    // Up to the loss one run of what was logged, from the reconnect on another; those sent
    // while the window had not subscribed again are missing, nothing else.
    wrong = runOf(shown.mid(0, shownAtReconnect), publisher.records());
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    wrong = runOf(shown.mid(shownAtReconnect), publisher.records());
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));

    // Every sample is the mean of readings ohmix-log logged within its period (or the one
    // before, as the first tick of a period takes the reading of the tick before): its value
    // lies within theirs. A sample of a period without readings is a gap.
    const QList<Logged> logged = publisher.records();
    const qint64 start = c->recorder()->startDateTime().toMSecsSinceEpoch();
    const qint64 periodMs = qint64(c->recorder()->periodTicks()) * 100;
    int valued = 0;
    for (int i = 0; i < c->recorder()->count(); ++i) {
        const double v = c->recorder()->value(i);
        if (ohmix::isGap(v))
            continue;
        ++valued;
        const qint64 at = start + i * periodMs;
        double low = 1e300, high = -1e300;
        for (const Logged &l : logged) {
            if (l.wallMs < at - 2 * periodMs - 500 || l.wallMs > at + 500 || ohmix::isGap(l.value))
                continue;
            low = std::min(low, l.value);
            high = std::max(high, l.value);
        }
        QVERIFY2(
            v >= low - 1e-9 && v <= high + 1e-9,
            qPrintable(
                QStringLiteral("sample %1 at %2: %3, logged from %4 to %5").arg(i).arg(at).arg(v).arg(low).arg(high)));
    }
    QVERIFY(valued >= 6);
    // The gap is where the broker was away.
    bool gapInOutage = false;
    for (int i = beforeOutage; i < afterOutage; ++i)
        gapInOutage = gapInOutage || ohmix::isGap(c->recorder()->value(i));
    QVERIFY(gapInOutage);

    // The publisher stops cleanly: the window says it is offline.
    publisher.stop();
    QTRY_COMPARE_WITH_TIMEOUT(win.messageField()->text(), QStringLiteral("The meter at %1 is offline").arg(url),
                              WaitMs);

    win.action("action_Stop")->trigger();
    win.action("action_Connect")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!c->dmm()->isOpen(), WaitMs);
}

int main(int argc, char **argv)
{
    // Never the user's files: the configuration and the home directory are private to this run.
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ohmix"));
    QApplication::setOrganizationName(QStringLiteral("Ohmix"));
    TestWindowRemote test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowremote.moc"
