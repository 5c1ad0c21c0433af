// ohmix-log as a user runs it: byte files per protocol and simulated meters, records on
// standard output in each format, status and errors on standard error, exit codes, and a
// pseudo-terminal as the meter's port.

#include "meter/metermodels.h"
#include "meter/readevent.h"
#include "tests/support/pty.h"

#include <QDateTime>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <csignal>
#include <sys/stat.h>

namespace {
QString tool() { return QStringLiteral(OHMIX_BIN_DIR "/ohmix-log"); }

struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Run runTool(const QStringList &args, const QByteArray &stdinBytes = QByteArray(),
            const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(tool(), args);
    Run r;
    if (!p.waitForStarted(10000))
        return r;
    p.write(stdinBytes);
    p.closeWriteChannel();
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

const QString timePattern =
    QStringLiteral("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}(Z|[+-]\\d\\d:\\d\\d)");

// The fields of each record line after the time stamp; the time stamp's form is checked.
QStringList recordsWithoutTime(const QByteArray &out)
{
    static const QRegularExpression time(QLatin1Char('^') + timePattern + QLatin1Char('$'));
    QStringList result;
    for (const QString &line : QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const int tab = line.indexOf(QLatin1Char('\t'));
        if (tab < 0 || !time.match(line.left(tab)).hasMatch())
            result << QStringLiteral("BAD TIME: ") + line;
        else
            result << line.mid(tab + 1);
    }
    return result;
}

QByteArray rs22812Frame(bool goodChecksum)
{
    QByteArray f("\x01\x02\x00\x00\x5B\x06\x3F\x02", 8);
    unsigned sum = 57;
    for (char c : f)
        sum += static_cast<unsigned char>(c);
    f.append(char(goodChecksum ? sum & 0xFF : (sum + 1) & 0xFF));
    return f;
}
} // namespace

class TestOhmixLog : public QObject
{
    Q_OBJECT
private slots:
    void decodesInput_data();
    void decodesInput();
    void exampleFromStandardInput();
    void countStopsEarly();
    void pipedInputTimesOut();
    void consoleDumpGoesToStandardError();
    void frameCheckMessagesOnStandardError();
    void badArguments_data();
    void badArguments();
    void help();
    void listModels();
    void missingDevice();
    void portRecordsAndCount();
    void portPollsMetex();
    void portConfigurationFailure();
    void portTimeout();
    void portLost();
};

// A VC870 frame: function, sub-function and range, both displays' digits, status bytes 15,
// 17 and 19, and whether the secondary display is on.
static QByteArray vc870Frame(const char *range, const char *main, const char *secondary, char b19 = '0')
{
    return QByteArray(range, 3) + QByteArray(main, 5) + QByteArray(secondary, 5) + "00" + "0" + "0" + "0" + "0" + b19
           + "1" + "\r\n";
}

void TestOhmixLog::decodesInput_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("records");

    // Columns after the time: id, value, unit, mode, bar, display, display_unit, flags.
    QTest::newRow("Voltcraft14 by name, base units") << QStringList{"--protocol", "Voltcraft14"}
                                         << QByteArray("AC  12.34 mV \rOH  4.700kOhm\r")
                                         << QStringList{"0\t0.01234\tV\tAC\t1\t  12.34\tmV\t",
                                                        "0\t4700\tOhm\tOH\t1\t  4.700\tkOhm\t"};
    QTest::newRow("Metex14Polling by number") << QStringList{"--protocol", "0"} << QByteArray("DC  1.234  V \r")
                                              << QStringList{"0\t1.234\tV\tDC\t1\t  1.234\tV\t"};
    QTest::newRow("PeakTech11 after its '#'") << QStringList{"--protocol", "PeakTech11"}
                                              << QByteArray("#X-1.234 mV ")
                                              << QStringList{"0\t-0.001234\tV\t\t1\t-1.234\tmV\t"};
    QTest::newRow("Voltcraft15, five-digit negative") << QStringList{"--protocol", "3"}
                                                      << QByteArray("DC-19.999   V\r\n")
                                                      << QStringList{"0\t-19.999\tV\tDC\t1\t-19.999\tV\t"};
    QTest::newRow("QM1537, name in any case") << QStringList{"--protocol", "qm1537"}
                                              << QByteArray("\n+1234 1\x00\x00\x00\x80\x00\r", 14)
                                              << QStringList{"0\t1.234\tV\tDC\t1\t  1.234\tV\t"};
    QTest::newRow("two values per measurement") << QStringList{"--protocol", "Voltcraft14", "--values", "2"}
                                                << QByteArray("DC  1.000  V \rDC  2.000  V \rDC  3.000  V \r")
                                                << QStringList{"0\t1\tV\tDC\t1\t  1.000\tV\t", "1\t2\tV\tDC\t1\t  2.000\tV\t",
                                                               "0\t3\tV\tDC\t1\t  3.000\tV\t"};
    QTest::newRow("scaled value printed without float noise") << QStringList{"--protocol", "Voltcraft14"}
                                                              << QByteArray("DC-19.999 mV \r")
                                                              << QStringList{"0\t-0.019999\tV\tDC\t1\t-19.999\tmV\t"};
    QTest::newRow("VC870, both displays") << QStringList{"--protocol", "VC870"}
                                          << vc870Frame("000", "12345", "01000")
                                          << QStringList{"0\t1.2345\tV\tDC\t1\t  1.2345\tV\t",
                                                         "1\t0.1\tV\tDC\t1\t  0.1000\tV\t"};
    QTest::newRow("VC870 logic level: no value, flagged")
        << QStringList{"--protocol", "VC870"} << vc870Frame("000", "12345", "12345", '4')
        << QStringList{"0\t\tV\tDC\t1\tL 0\tV\tlogic", "1\t\tV\tDC\t1\tL 0\tV\tlogic"};
    // Bytes lost on the line leave control characters in the meter's texts; they must not
    // split the record.
    QTest::newRow("control character and backslash in the mode made visible")
        << QStringList{"--protocol", "Voltcraft14"} << QByteArray("\x01\\  1.234  V \r")
        << QStringList{"0\t1.234\tV\t\\x01\\\\\t1\t  1.234\tV\t"};
    QTest::newRow("no frame, no record") << QStringList{"--protocol", "Voltcraft14"} << QByteArray("DC  1.2")
                                         << QStringList{};
}

void TestOhmixLog::decodesInput()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, records);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("bytes.bin"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    const Run r = runTool(args + QStringList{"--input", path});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(recordsWithoutTime(r.out), records);
}

void TestOhmixLog::exampleFromStandardInput()
{
    const Run r = runTool({"--protocol", "Voltcraft14", "--input", "-"}, QByteArray("AC  12.34 mV \r"));
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(recordsWithoutTime(r.out), QStringList{"0\t0.01234\tV\tAC\t1\t  12.34\tmV\t"});
}

void TestOhmixLog::countStopsEarly()
{
    const Run r = runTool({"--protocol", "Voltcraft14", "--input", "-", "--count", "2"},
                          QByteArray("DC  1.000  V \rDC  2.000  V \rDC  3.000  V \r"));
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(recordsWithoutTime(r.out).size(), 2);
}

void TestOhmixLog::pipedInputTimesOut()
{
    // A live stream piped in is read as it comes; it goes quiet but stays open.
    QProcess p;
    p.start(tool(), {"--protocol", "Voltcraft14", "--input", "-", "--timeout", "0.3"});
    QVERIFY(p.waitForStarted(10000));
    p.write("AC  12.34 mV \r");
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.exitCode(), 3);
    QCOMPARE(recordsWithoutTime(p.readAllStandardOutput()), QStringList{"0\t0.01234\tV\tAC\t1\t  12.34\tmV\t"});
    QVERIFY(p.readAllStandardError().contains("no record within"));
}

void TestOhmixLog::consoleDumpGoesToStandardError()
{
    const Run r = runTool({"--protocol", "Voltcraft14", "--input", "-", "--console"}, QByteArray("AC  12.34 mV \r"));
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.contains("41 43 20 20 31 32 2E 33 34 20 6D 56 20 0D \r\n"), r.err.constData());
    QCOMPARE(recordsWithoutTime(r.out), QStringList{"0\t0.01234\tV\tAC\t1\t  12.34\tmV\t"});
}

void TestOhmixLog::frameCheckMessagesOnStandardError()
{
    const Run r = runTool({"--protocol", "RS22812", "--input", "-"}, rs22812Frame(false));
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.contains("bad checksum byte 0x"), r.err.constData());
    QVERIFY(r.out.isEmpty());
}

void TestOhmixLog::badArguments_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("named");

    QTest::newRow("no protocol") << QStringList{"--input", "-"} << "--protocol";
    QTest::newRow("unknown protocol name") << QStringList{"--protocol", "VC9999", "--input", "-"} << "VC9999";
    QTest::newRow("protocol number 11") << QStringList{"--protocol", "11", "--input", "-"} << "--protocol";
    QTest::newRow("neither port nor input") << QStringList{"--protocol", "0"} << "--input";
    QTest::newRow("both port and input") << QStringList{"--protocol", "0", "--port", "/dev/x", "--input", "-"}
                                         << "--port";
    QTest::newRow("baud not a number") << QStringList{"--protocol", "0", "--input", "-", "--baud", "fast"} << "--baud";
    QTest::newRow("nine data bits") << QStringList{"--protocol", "0", "--input", "-", "--bits", "9"} << "--bits";
    QTest::newRow("mark parity") << QStringList{"--protocol", "0", "--input", "-", "--parity", "mark"} << "--parity";
    QTest::newRow("three stop bits") << QStringList{"--protocol", "0", "--input", "-", "--stop-bits", "3"}
                                     << "--stop-bits";
    QTest::newRow("zero values") << QStringList{"--protocol", "0", "--input", "-", "--values", "0"} << "--values";
    QTest::newRow("negative count") << QStringList{"--protocol", "0", "--input", "-", "--count", "-1"} << "--count";
    QTest::newRow("timeout not a number") << QStringList{"--protocol", "0", "--input", "-", "--timeout", "soon"}
                                          << "--timeout";
    QTest::newRow("unknown option") << QStringList{"--protocol", "0", "--input", "-", "--frobnicate"} << "frobnicate";
    QTest::newRow("missing option value") << QStringList{"--input", "-", "--protocol"} << "protocol";
    QTest::newRow("unknown model") << QStringList{"--model", "No Such Meter 3000", "--input", "-"} << "--model";
}

void TestOhmixLog::badArguments()
{
    QFETCH(QStringList, args);
    QFETCH(QString, named);
    const Run r = runTool(args);
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(QString::fromLocal8Bit(r.err).contains(named), r.err.constData());
    QVERIFY(r.out.isEmpty());
}

void TestOhmixLog::help()
{
    const Run r = runTool({"--help"});
    QCOMPARE(r.exitCode, 0);
    for (const char *option : {"--protocol", "--port", "--input", "--model", "--list-models", "--count", "--timeout"})
        QVERIFY2(r.out.contains(option), option);
}

void TestOhmixLog::listModels()
{
    const Run r = runTool({"--list-models"});
    QCOMPARE(r.exitCode, 0);
    const QStringList lines = QString::fromUtf8(r.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), metermodels::count());
    for (const QString &line : lines)
        QCOMPARE(line.split(QLatin1Char('\t')).size(), 8);
}

void TestOhmixLog::missingDevice()
{
    const Run r = runTool({"--protocol", "Voltcraft14", "--port", "/dev/ohmix-test-no-such-device"});
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains("No such device /dev/ohmix-test-no-such-device."), r.err.constData());
}

// Starts the tool on a pseudo-terminal and waits until it has opened the port.
static bool startOnPort(QProcess &p, const Pty &pty, const QStringList &args)
{
    p.start(tool(), args + QStringList{"--port", pty.slaveName()});
    if (!p.waitForStarted(10000))
        return false;
    QByteArray err;
    p.setReadChannel(QProcess::StandardError);
    while (!err.contains("Connecting ...")) {
        if (!p.waitForReadyRead(10000))
            return false;
        err += p.readAllStandardError();
    }
    p.setReadChannel(QProcess::StandardOutput);
    return true;
}

void TestOhmixLog::portRecordsAndCount()
{
    Pty pty;
    QVERIFY(pty.isValid());
    QProcess p;
    QVERIFY(startOnPort(p, pty, {"--protocol", "Voltcraft14", "--external-setup", "--count", "2"}));
    QVERIFY(pty.write("DC  1.000  V \rDC  2.000  V \rDC  3.000  V \r"));
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(recordsWithoutTime(p.readAllStandardOutput()),
             (QStringList{"0\t1\tV\tDC\t1\t  1.000\tV\t", "0\t2\tV\tDC\t1\t  2.000\tV\t"}));
}

void TestOhmixLog::portPollsMetex()
{
    Pty pty;
    QVERIFY(pty.isValid());
    QProcess p;
    QVERIFY(startOnPort(p, pty, {"--protocol", "Metex14Polling", "--external-setup", "--count", "1"}));
    QByteArray request;
    QTRY_VERIFY_WITH_TIMEOUT((request += pty.readAvailable()).size() >= 2, 10000);
    QCOMPARE(request, QByteArray("D\n"));
    QVERIFY(pty.write("DC  1.234  V \r"));
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(recordsWithoutTime(p.readAllStandardOutput()), QStringList{"0\t1.234\tV\tDC\t1\t  1.234\tV\t"});
}

void TestOhmixLog::portConfigurationFailure()
{
    // Without external setup the line settings are applied; DTR fails on a pseudo-terminal.
    Pty pty;
    QVERIFY(pty.isValid());
    const Run r = runTool({"--protocol", "Voltcraft14", "--port", pty.slaveName()});
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains("Error configuring serial port " + pty.slaveName().toLocal8Bit() + "."), r.err.constData());
}

void TestOhmixLog::portTimeout()
{
    Pty pty;
    QVERIFY(pty.isValid());
    QProcess p;
    QVERIFY(startOnPort(p, pty, {"--protocol", "Voltcraft14", "--external-setup", "--timeout", "0.3"}));
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.exitCode(), 3);
    QVERIFY(p.readAllStandardOutput().isEmpty());
}

void TestOhmixLog::portLost()
{
    auto pty = std::make_unique<Pty>();
    QVERIFY(pty->isValid());
    const QString name = pty->slaveName();
    QProcess p;
    QVERIFY(startOnPort(p, *pty, {"--protocol", "Voltcraft14", "--external-setup"}));
    QVERIFY(pty->write("DC  1.000  V \r"));
    QByteArray out;
    while (!out.contains('\n') && p.waitForReadyRead(10000))
        out += p.readAllStandardOutput();
    pty.reset(); // the far end goes away
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.exitCode(), 2);
    const QByteArray err = p.readAllStandardError();
    QVERIFY2(err.contains("Connection to " + name.toLocal8Bit() + " lost."), err.constData());
    QCOMPARE(recordsWithoutTime(out + p.readAllStandardOutput()), QStringList{"0\t1\tV\tDC\t1\t  1.000\tV\t"});
}

QTEST_GUILESS_MAIN(TestOhmixLog)
#include "tst_ohmixlog.moc"
