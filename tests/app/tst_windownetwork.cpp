// SPDX-License-Identifier: GPL-3.0-or-later
// The whole window recording from a network port: the real MainWin, its meter page set to a
// telnet Com Port Control port of a real ser2net in front of a simulated meter on a
// pseudo-terminal. On an X server of its own (Xvfb) where one is installed, else on the
// offscreen platform. Skipped where ser2net is not installed.

#include "app/mainwid.h"
#include "app/mainwin.h"
#include "core/meter/dmm.h"
#include "core/recording/recorder.h"
#include "core/settings/settings.h"
#include "ui/preferences/configdlg.h"
#include "ui/preferences/dmmprefs.h"
#include "tests/support/meterpage.h"
#include "tests/support/ser2net.h"
#include "tests/support/simmeter.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>

extern char **environ;

namespace {

constexpr int WaitMs = 20000;    // generous: only a fault makes a wait run out
constexpr int Baud2400Index = 3; // the meter page's baud list: 600, 1200, 1800, 2400, ...

// An X server of the test's own, started before the application object exists (so without
// QProcess): Xvfb picks a free display and writes its number to the pipe given by -displayfd.
class OwnXServer
{
public:
    ~OwnXServer()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    // The display (":N"), or empty when Xvfb is not installed or did not start.
    QByteArray start()
    {
        const QByteArray xvfb = QFile::encodeName(QStandardPaths::findExecutable(QStringLiteral("Xvfb")));
        int fds[2];
        if (xvfb.isEmpty() || ::pipe(fds) != 0)
            return {};
        const QByteArray fd = QByteArray::number(fds[1]);
        const char *argv[] = {xvfb.constData(), "-displayfd", fd.constData(), "-nolisten", "tcp",
                              "-screen",        "0",          "1024x768x24",  nullptr};
        const int spawned = ::posix_spawn(&m_pid, xvfb.constData(), nullptr, nullptr, const_cast<char **>(argv),
                                          environ);
        ::close(fds[1]);
        QByteArray number;
        char c;
        while (spawned == 0 && ::read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(fds[0]);
        if (spawned != 0)
            m_pid = -1;
        return number.isEmpty() ? QByteArray() : ":" + number;
    }

private:
    pid_t m_pid = -1;
};

} // namespace

class TestWindowNetwork : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qInfo("platform: %s", qPrintable(QGuiApplication::platformName()));
        m_ser2net = findSer2net();
        if (m_ser2net.isEmpty())
            QSKIP("ser2net is not installed (scripts/deps.sh installs it)");
    }

    // ser2net sets the terminal to 9600 baud at each connect; the meter sends at 2400 as a
    // UART would (--strict-line). Samples come only when the window's 2400 baud has gone over
    // the telnet line to the terminal.
    void recordsThroughTelnetComPort()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString meter = dir.filePath(QStringLiteral("meter"));
        SimMeter sim;
        QVERIFY(sim.start(meter, {QStringLiteral("--protocol"), QStringLiteral("VC820"), QStringLiteral("--value"),
                                  QStringLiteral("1.5"), QStringLiteral("--rate"), QStringLiteral("10"),
                                  QStringLiteral("--strict-line")}));
        Ser2net ser2net(m_ser2net, dir.path(), meter, QStringLiteral("9600n81"), QStringLiteral("9600n81"), WaitMs);
        QVERIFY(ser2net.start());
        const QString url = ser2net.telnetUrl();

        // The meter's line, set by the window (no external setup); the port comes from the page.
        writeSimMeterConfig(dir.filePath(QStringLiteral("no-meter-yet")),
                            {{QStringLiteral("DMM/external-setup"), false},
                             {QStringLiteral("Port settings/baud"), Baud2400Index},
                             {QStringLiteral("Port settings/bits"), 8},
                             {QStringLiteral("Port settings/stop-bits"), 1},
                             {QStringLiteral("Port settings/parity"), 0}});
        Settings winSettings;
        MainWin win(winSettings);
        win.show();
        QVERIFY(QTest::qWaitForWindowExposed(&win));
        MainWid *c = win.controller();
        QVERIFY(choosePort(c, url));

        win.action("action_Connect")->trigger();
        QVERIFY(win.action("action_Connect")->isChecked());
        QTRY_COMPARE_WITH_TIMEOUT(win.messageField()->text(), QStringLiteral("Connected %1").arg(url), WaitMs);
        win.action("action_Start")->trigger();
        QVERIFY(c->recorder()->isRunning());
        QTRY_VERIFY_WITH_TIMEOUT(c->recorder()->count() >= 3, WaitMs);
        for (int i = 0; i < c->recorder()->count(); ++i)
            QCOMPARE(c->recorder()->value(i), 1.5);
        QCOMPARE(c->recorder()->unit(), QStringLiteral("V"));
        QCOMPARE(c->mainReading().value, 1.5);
        QCOMPARE(win.messageField()->text(), QStringLiteral("Connected %1").arg(url));

        win.action("action_Stop")->trigger();
        win.action("action_Connect")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!c->dmm()->isOpen(), WaitMs);
    }

private:
    QString m_ser2net;
};

int main(int argc, char **argv)
{
    // Never the user's files: the configuration and the home directory are private to this run.
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    OwnXServer server;
    const QByteArray display = server.start();
    if (!display.isEmpty()) {
        qputenv("DISPLAY", display);
        qputenv("QT_QPA_PLATFORM", "xcb");
    } else if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ohmix"));
    QApplication::setOrganizationName(QStringLiteral("Ohmix"));
    TestWindowNetwork test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windownetwork.moc"
