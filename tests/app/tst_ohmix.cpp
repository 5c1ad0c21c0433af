// SPDX-License-Identifier: GPL-3.0-or-later
// The program binary as a child process: its command line, its diagnostic lines and the
// console dump of the frames of a simulated meter.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {
// Runs the built program as a child process and judges it from outside, by exit code, standard
// error and standard output. Before a test function or data row runs, init() makes a fresh
// temporary directory and writes a configuration into it; environment() then points the child at
// that directory, so the user's own settings stay out of the run. The command line tests start the
// program with arguments it refuses and wait for it to exit. The console test instead chains an X
// server, a meter simulator, the program and a simulated key press, each step needing the one
// before it.
const QString ohmixBinary = QStringLiteral(OHMIX_BIN_DIR "/ohmix");

// A child process that is ended with the test, whatever happens.
struct Child {
    std::unique_ptr<QProcess> p{new QProcess};
    ~Child()
    {
        if (p->state() != QProcess::NotRunning) {
            p->terminate();
            // Up to five seconds for an orderly exit, then a kill. The wait after it collects the
            // killed process, and returns at once if the first wait already succeeded.
            if (!p->waitForFinished(5000))
                p->kill();
            p->waitForFinished(5000);
        }
    }
};
} // namespace

class TestOhmix : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void unknownOptionExitsWithOne();
    void warningsPassThroughTheHandler();
    void profileNameMustBeAPlainFileName_data();
    void profileNameMustBeAPlainFileName();
    void consolePrintsOneHexLinePerFrame();

private:
    QProcessEnvironment environment() const;
    void writeConfig(const QString &device);

    // Holds the child's home, its configuration and the link to the simulated meter. Replacing it
    // in init() deletes the previous directory with its contents, so no state passes from one test
    // or data row to the next.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestOhmix::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    writeConfig(QStringLiteral("/dev/null-meter"));
}

// The child's own configuration and home directory; a current configuration, so no
// welcome box waits for an answer.
QProcessEnvironment TestOhmix::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), m_dir->path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir->filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

// Can be called again within a test: the same keys are overwritten in the same file, which is how
// the console test swaps the device. The child must be started afterwards to see the change.
void TestOhmix::writeConfig(const QString &device)
{
    QDir().mkpath(m_dir->filePath(QStringLiteral("config/Ohmix")));
    QSettings s(m_dir->filePath(QStringLiteral("config/Ohmix/Ohmix.conf")), QSettings::IniFormat);
    s.setValue(QStringLiteral("Ohmix/version"), 0);
    s.setValue(QStringLiteral("Ohmix/revision"), 84);
    s.setValue(QStringLiteral("Ohmix/show-tip"), false);
    s.setValue(QStringLiteral("Port settings/device"), device);
    s.setValue(QStringLiteral("DMM/model"), QStringLiteral("Manual"));
    s.setValue(QStringLiteral("DMM/data-format"), 5); // VC820
    s.setValue(QStringLiteral("DMM/external-setup"), true);
    s.sync();
}

void TestOhmix::unknownOptionExitsWithOne()
{
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(ohmixBinary, {QStringLiteral("--no-such-option")});
    QVERIFY(p.waitForFinished(30000));
    // An exit code means something only after a normal exit, so a crash is ruled out first.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 1);
    QVERIFY(p.readAllStandardError().contains("Unknown option 'no-such-option'"));
    QVERIFY(p.readAllStandardOutput().isEmpty());
    // The configuration was read (and nothing asked) before the command line was looked at.
    QVERIFY(QFile::exists(m_dir->filePath(QStringLiteral("config/Ohmix/Ohmix.conf"))));
}

void TestOhmix::profileNameMustBeAPlainFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("a folder above") << "../volts";
    QTest::newRow("a hidden file") << ".volts";
    QTest::newRow("empty") << "";
    // 300 characters exceed the 255 bytes that common Linux file systems allow for one name.
    QTest::newRow("longer than a file name allows") << QString(300, QLatin1Char('v'));
}

void TestOhmix::profileNameMustBeAPlainFileName()
{
    QFETCH(QString, name);
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(ohmixBinary, {QStringLiteral("--profile"), name});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 1);
    QVERIFY(p.readAllStandardError().contains(QStringLiteral("Invalid profile name '%1'").arg(name).toUtf8()));
    // Refused before any configuration file was made for it.
    QCOMPARE(QDir(m_dir->filePath(QStringLiteral("config"))).entryList(QDir::Files | QDir::NoDotAndDotDot),
             QStringList());
}

void TestOhmix::warningsPassThroughTheHandler()
{
    // A bad style name makes the framework warn while the application object is built.
    QProcess p;
    p.setProcessEnvironment(environment());
    // The unknown option makes the program exit with 1 after the warning, so the test need not
    // close a window.
    p.start(ohmixBinary, {QStringLiteral("-style"), QStringLiteral("no-such-style"), QStringLiteral("--bogus")});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 1);
    const QStringList lines = QString::fromLocal8Bit(p.readAllStandardError()).split('\n');
    // The doubled backslashes expect a literal \n and \t in the output: the handler escapes
    // control characters, so a message of several lines stays on one. The list of styles depends
    // on the installation, hence only the start and the closing quote are compared.
    const QString expected = QStringLiteral(
        "Warning:  \"QApplication: invalid style override 'no-such-style' passed, ignoring it.\\n\\tAvailable styles: ");
    bool found = false;
    for (const QString &line : lines)
        found = found || (line.startsWith(expected) && line.endsWith('"'));
    QVERIFY2(found, qPrintable(lines.join('\n')));
}

void TestOhmix::consolePrintsOneHexLinePerFrame()
{
    // Connecting takes a key press on the window: an X server of its own and xdotool.
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (xvfb.isEmpty() || xdotool.isEmpty())
        QSKIP("needs Xvfb and xdotool (scripts/deps.sh installs them)");

    Child server;
    server.p->setProcessChannelMode(QProcess::SeparateChannels);
    // -displayfd 1: the server picks a free display and prints its number.
    server.p->start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                           QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                           QStringLiteral("1024x768x24")});
    QVERIFY(server.p->waitForStarted(10000));
    // One read may deliver only part of a line, so wait until the line is complete. The output "1"
    // and a newline becomes the display ":1".
    while (!server.p->canReadLine())
        QVERIFY(server.p->waitForReadyRead(30000));
    const QString display = QStringLiteral(":") + QString::fromLatin1(server.p->readLine().trimmed());

    const QString link = m_dir->filePath(QStringLiteral("meter"));
    Child sim;
    sim.p->start(QStringLiteral(OHMIX_BIN_DIR "/ohmix-sim"),
                 {QStringLiteral("--protocol"), QStringLiteral("VC820"), QStringLiteral("--value"), QStringLiteral("1.5"),
                  QStringLiteral("--rate"), QStringLiteral("10"), QStringLiteral("--link"), link});
    // The simulator's first line of output is the signal to go on; its text is not used.
    while (!sim.p->canReadLine())
        QVERIFY(sim.p->waitForReadyRead(10000));
    writeConfig(link);

    QProcessEnvironment env = environment();
    // Replaces the offscreen platform, whose windows xdotool cannot find. xdotool gets this same
    // environment below, so it searches the private display and not the desktop of whoever runs
    // the test.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), display);
    Child ohmix;
    ohmix.p->setProcessEnvironment(env);
    ohmix.p->start(ohmixBinary, {QStringLiteral("--console")});
    QVERIFY(ohmix.p->waitForStarted(10000));

    // Ctrl+C is the Connect action's shortcut.
    QProcess key;
    key.setProcessEnvironment(env);
    // Both --sync flags matter: the first waits for the window to appear, the second until it has
    // the focus, as the key goes to the focused window. The pattern matches the whole title
    // including the version, so a new version number has to be entered here too.
    key.start(xdotool, {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--name"),
                        QStringLiteral("^Ohmix 0\\.9\\.8$"), QStringLiteral("windowfocus"), QStringLiteral("--sync"),
                        QStringLiteral("key"), QStringLiteral("ctrl+c")});
    QVERIFY(key.waitForFinished(30000));
    QCOMPARE(key.exitCode(), 0);

    QByteArray out;
    // Output arrives in arbitrary pieces, so it is collected until three complete lines are there.
    // The 15 seconds apply to each wait, not to the whole loop.
    while (out.count("\r\n") < 3) {
        QVERIFY2(ohmix.p->waitForReadyRead(15000), "no frames on standard output");
        out += ohmix.p->readAllStandardOutput();
    }
    // VC820 frames are 14 bytes; each byte two upper-case hex digits and a blank.
    const QRegularExpression frame(QStringLiteral("^([0-9A-F]{2} ){14}$"));
    // Three line ends give at least four pieces, so indexes 0 to 2 are complete lines. Splitting
    // at \n leaves the \r, which is checked and then cut off, leaving 14 * 3 = 42 characters with
    // the last blank included.
    const QList<QByteArray> lines = out.split('\n');
    for (int i = 0; i < 3; ++i) {
        QVERIFY2(lines.at(i).endsWith('\r'), lines.at(i).constData());
        QVERIFY2(frame.match(QString::fromLatin1(lines.at(i).chopped(1))).hasMatch(), lines.at(i).constData());
    }
}

// The test process itself needs no display; only its children do.
QTEST_GUILESS_MAIN(TestOhmix)
#include "tst_ohmix.moc"
