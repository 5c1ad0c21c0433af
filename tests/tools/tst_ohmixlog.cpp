// SPDX-License-Identifier: GPL-3.0-or-later
// ohmix-log as a user runs it: byte files per protocol and simulated meters, records on
// standard output in each format, status and errors on standard error, exit codes, and a
// pseudo-terminal as the meter's port.

#include "core/meter/metermodels.h"
#include "core/meter/readevent.h"
#include "core/transport/portname.h"
#include "tests/support/process.h"
#include "tests/support/pty.h"

#include <QDateTime>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSerialPortInfo>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <cmath>
#include <csignal>
#include <sys/stat.h>

namespace {
// Runs the built ohmix-log as a separate process and judges it from outside, by exit code,
// standard output and standard error. Tests whose input is complete beforehand go through runTool,
// which returns when the process has ended; tests that must act while it runs hold a QProcess
// themselves, and most port tests start it with startOnPort, which returns once the tool reports
// that it is connecting. The records are then compared through recordsWithoutTime, which checks
// the form of the changing time stamps and cuts them off. Exit codes are part of what is tested: 0
// for a normal end, 1 for bad arguments, 2 for a failing port or output, 3 for a timeout.
QString tool() { return QStringLiteral(OHMIX_BIN_DIR "/ohmix-log"); }

using Run = ProcessRun;

// Without stdinBytes the tool is given empty input, which is enough for runs that read a file or
// stop at their arguments. The environment is a parameter so that timeStamps can set TZ for the
// tool alone and leave this process in its own zone.
Run runTool(const QStringList &args, const QByteArray &stdinBytes = QByteArray(),
            const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    return runProcess(tool(), args, 30000, stdinBytes, env);
}

// Left without anchors because it is used in two ways: recordsWithoutTime puts ^ and $ around it
// to check a whole field, while formats searches for it inside a line. Exactly three decimals and
// a zone are required, so a stamp in whole seconds or one without Z or an offset does not match.
const QString timePattern =
    QStringLiteral("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}(Z|[+-]\\d\\d:\\d\\d)");

// The fields of each record line after the time stamp; the time stamp's form is checked.
QStringList recordsWithoutTime(const QByteArray &out)
{
    // Compiled once, on the first call. By then timePattern, a constant of this file, has been
    // initialized.
    static const QRegularExpression time(QLatin1Char('^') + timePattern + QLatin1Char('$'));
    QStringList result;
    // The output ends in a newline, so the split leaves an empty last piece; kept, it would be
    // reported as a record with a bad time.
    for (const QString &line : QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const int tab = line.indexOf(QLatin1Char('\t'));
        // A line with a missing or malformed time is kept and marked, not dropped: the marked text
        // equals no expected record, so the caller's comparison fails and prints the line. The
        // test for a tab comes first because left(-1) would return the whole line.
        if (tab < 0 || !time.match(line.left(tab)).hasMatch())
            result << QStringLiteral("BAD TIME: ") + line;
        else
            result << line.mid(tab + 1);
    }
    return result;
}

// Builds a nine-byte frame: eight fixed bytes and a checksum, which is the low byte of 57 plus the
// sum of those eight. Here the eight add up to 165, so the sum is 222 and the right checksum is
// 0xDE; with goodChecksum false the frame ends in 0xDF, one too high.
QByteArray rs22812Frame(bool goodChecksum)
{
    // The length is given because the text contains zero bytes; without it the array would end
    // before the first of them, after two bytes.
    QByteArray f("\x01\x02\x00\x00\x5B\x06\x3F\x02", 8);
    unsigned sum = 57;
    for (char c : f)
        sum += static_cast<unsigned char>(c);
    // Appended after the loop, so the checksum is not counted in its own sum. The mask keeps the
    // low eight bits, which also lets the wrong value wrap from 0xFF to 0x00.
    f.append(char(goodChecksum ? sum & 0xFF : (sum + 1) & 0xFF));
    return f;
}
} // namespace

// Qt Test calls the private slots in the order they are declared. A slot ending in _data fills a
// table first, and the slot of the same name without the ending then runs once for each row. The
// class has no fields: each test makes its own processes, folders and pseudo-terminals, so no test
// relies on what another left behind.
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
    void simulatedReadings_data();
    void simulatedReadings();
    void formats_data();
    void formats();
    void epochTimesAndInflux_data();
    void epochTimesAndInflux();
    void timeStamps_data();
    void timeStamps();
    void writeError_data();
    void writeError();
    void fifoInput_data();
    void fifoInput();
    void help();
    void protocolNamesListed_data();
    void protocolNamesListed();
    void version();
    void listModels();
    void listPorts();
    void missingDevice_data();
    void missingDevice();
    void portRecordsAndCount();
    void portPollsMetex();
    void portWithoutModemLinesReads();
    void portTimeout();
    void portLost();
    void portLostAndBackWithReconnect();
    void stopSignalClosesPort_data();
    void stopSignalClosesPort();
};

// A VC870 frame: function, sub-function and range, both displays' digits, status byte 19
// (bit 2: logic low), the secondary display on; status bytes 15 (bit 1: low battery) and 16
// (bit 0: REL). Byte 17's bit of the range chosen by hand is dark: the main reading is AUTO.
static QByteArray vc870Frame(const char *range, const char *main, const char *secondary, char b19 = '0',
                             char b15 = '0', char b16 = '0')
{
    // The pieces must add up to 23 bytes in this order: range at 0 to 2, main display at 3 to 7,
    // secondary display at 8 to 12, then the status bytes, with b15, b16 and b19 at the positions
    // they are named after, and the line end at 21 and 22. The lengths 3, 5 and 5 are copied
    // without a check, so the strings passed must be at least that long.
    return QByteArray(range, 3) + QByteArray(main, 5) + QByteArray(secondary, 5) + "00" + b15 + b16 + "0" + "0" + b19
           + "1" + "\r\n";
}

// Each row gives a protocol, the raw bytes and the records expected from them. Value and unit are
// in base units while display and display_unit keep what the meter shows: "12.34 mV" becomes
// 0.01234 V beside the text "  12.34" and mV. The spaces in the display column are part of the
// comparison.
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
    // The protocol may be given by number as well as by name. No request has to be answered here:
    // the bytes of a file are decoded as they stand.
    QTest::newRow("Metex14Polling by number") << QStringList{"--protocol", "0"} << QByteArray("DC  1.234  V \r")
                                              << QStringList{"0\t1.234\tV\tDC\t1\t  1.234\tV\t"};
    // This format has no mode in its record, so the field between unit and bar is empty but its
    // tab stays; the later columns keep their places.
    QTest::newRow("PeakTech11 after its '#'") << QStringList{"--protocol", "PeakTech11"}
                                              << QByteArray("#X-1.234 mV ")
                                              << QStringList{"0\t-0.001234\tV\t\t1\t-1.234\tmV\t"};
    QTest::newRow("Voltcraft15, five-digit negative") << QStringList{"--protocol", "3"}
                                                      << QByteArray("DC-19.999   V\r\n")
                                                      << QStringList{"0\t-19.999\tV\tDC\t1\t-19.999\tV\t"};
    // Length 14 is needed for the zero bytes: without it the array would stop after the eight
    // characters up to the second 1, and the frame would have no end.
    QTest::newRow("QM1537, name in any case") << QStringList{"--protocol", "qm1537"}
                                              << QByteArray("\n+1234 1\x00\x00\x00\x80\x00\r", 14)
                                              << QStringList{"0\t1.234\tV\tDC\t1\t  1.234\tV\t"};
    // With --values 2 the id counts the frames within one measurement and then starts over: three
    // frames get the ids 0, 1 and 0. The third is written although its measurement is never
    // completed.
    QTest::newRow("two values per measurement") << QStringList{"--protocol", "Voltcraft14", "--values", "2"}
                                                << QByteArray("DC  1.000  V \rDC  2.000  V \rDC  3.000  V \r")
                                                << QStringList{"0\t1\tV\tDC\t1\t  1.000\tV\t", "1\t2\tV\tDC\t1\t  2.000\tV\t",
                                                               "0\t3\tV\tDC\t1\t  3.000\tV\t"};
    // -19.999 times a thousandth has no exact binary form; the record must still show -0.019999
    // and no trailing digits from the multiplication.
    QTest::newRow("scaled value printed without float noise") << QStringList{"--protocol", "Voltcraft14"}
                                                              << QByteArray("DC-19.999 mV \r")
                                                              << QStringList{"0\t-0.019999\tV\tDC\t1\t-19.999\tmV\t"};
    // One frame gives two records, id 0 for the main display and id 1 for the secondary one,
    // without --values. In this range the digits 12345 read as 1.2345 and 01000 as 0.1000; the
    // flag auto belongs to the main reading alone.
    QTest::newRow("VC870, both displays") << QStringList{"--protocol", "VC870"}
                                          << vc870Frame("000", "12345", "01000")
                                          << QStringList{"0\t1.2345\tV\tDC\t1\t  1.2345\tV\tauto",
                                                         "1\t0.1\tV\tDC\t1\t  0.1000\tV\t"};
    // The character '4' is 0x34, which has bit 2 set. The digits are still in the frame, but a
    // logic level is no measurement, so the value field is empty while the display shows "L 0".
    QTest::newRow("VC870 logic level: no value, flagged")
        << QStringList{"--protocol", "VC870"} << vc870Frame("000", "12345", "12345", '4')
        << QStringList{"0\t\tV\tDC\t1\tL 0\tV\tlogic,auto", "1\t\tV\tDC\t1\tL 0\tV\tlogic"};
    QTest::newRow("a unit text Ohmix does not know: no unit, the number as shown")
        << QStringList{"--protocol", "Voltcraft14"} << QByteArray("DC  -12.3  dB\r")
        << QStringList{"0\t-12.3\t\tDC\t1\t  -12.3\tdB\t"};
    // The last three arguments are b19, b15 and b16, not in the order of the frame. '2' is 0x32
    // with bit 1 set, for the battery, and '1' is 0x31 with bit 0 set, for REL. Several flags are
    // joined by commas in a fixed order: rel, lowbat, auto.
    QTest::newRow("VC870 annunciators: the battery on both displays, REL on the main one")
        << QStringList{"--protocol", "VC870"} << vc870Frame("000", "12345", "01000", '0', '2', '1')
        << QStringList{"0\t1.2345\tV\tDC\t1\t  1.2345\tV\trel,lowbat,auto", "1\t0.1\tV\tDC\t1\t  0.1000\tV\tlowbat"};
    // Bytes lost on the line leave control characters in the meter's texts: such a line is
    // no reading and never reaches the log (the escaping of what does is in tst_recordformat).
    QTest::newRow("control character in the mode: no record")
        << QStringList{"--protocol", "Voltcraft14"} << QByteArray("\x01\\  1.234  V \rDC  2.000  V \r")
        << QStringList{"0\t2\tV\tDC\t1\t  2.000\tV\t"};
    // The input ends in the middle of a frame. The rest is discarded without a record, and the run
    // still counts as a success, since decodesInput expects exit code 0 from every row.
    QTest::newRow("no frame, no record") << QStringList{"--protocol", "Voltcraft14"} << QByteArray("DC  1.2")
                                         << QStringList{};
}

// Puts the row's bytes into a file and lets the tool read it to the end. A file reaches its end by
// itself, so neither --count nor --timeout is needed to stop the run.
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
    // Closing writes out what QFile still holds in its buffer; the tool, a separate process, might
    // otherwise find the file short or empty.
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

// Three complete frames are waiting in the input, so only --count can be the reason that two
// records come out. Reaching the count is a normal end.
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
    // QProcess keeps written bytes in a buffer and passes them on while waitForFinished runs. The
    // write channel is left open on purpose: closing it would be the end of input, and the tool
    // would end for that reason instead of the timeout.
    p.write("AC  12.34 mV \r");
    QVERIFY(p.waitForFinished(10000));
    // The timeout has a code of its own, 3, even though a record was written before the input went
    // quiet. A script can thus tell a silent meter from a finished input (0) and from a failed
    // port (2).
    QCOMPARE(p.exitCode(), 3);
    QCOMPARE(recordsWithoutTime(p.readAllStandardOutput()), QStringList{"0\t0.01234\tV\tAC\t1\t  12.34\tmV\t"});
    QVERIFY(p.readAllStandardError().contains("no record within"));
}

// The dump shows the frame byte by byte in hexadecimal, 41 43 for "AC" up to 0D for the carriage
// return that ends it. The records on standard output must be the same as without --console, so
// that they can still be piped on while the dump is watched.
void TestOhmixLog::consoleDumpGoesToStandardError()
{
    const Run r = runTool({"--protocol", "Voltcraft14", "--input", "-", "--console"}, QByteArray("AC  12.34 mV \r"));
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.contains("41 43 20 20 31 32 2E 33 34 20 6D 56 20 0D \r\n"), r.err.constData());
    QCOMPARE(recordsWithoutTime(r.out), QStringList{"0\t0.01234\tV\tAC\t1\t  12.34\tmV\t"});
}

// The frame carries 0xDF where 0xDE is right. It must leave a message and no record, yet the exit
// code stays 0: one damaged frame does not make the run a failure.
void TestOhmixLog::frameCheckMessagesOnStandardError()
{
    const Run r = runTool({"--protocol", "RS22812", "--input", "-"}, rs22812Frame(false));
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.contains("bad checksum byte 0x"), r.err.constData());
    QVERIFY(r.out.isEmpty());
}

// Each row has one mistake in its arguments and a text that the message must contain, so that the
// user learns which option or value was refused.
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
    // 0.0001 s is a tenth of a millisecond: more than zero, but nothing would be left of it in
    // whole milliseconds. It is refused like the plain zero in the next row.
    QTest::newRow("timeout below a millisecond")
        << QStringList{"--protocol", "0", "--input", "-", "--timeout", "0.0001"} << "--timeout";
    QTest::newRow("zero timeout") << QStringList{"--protocol", "0", "--input", "-", "--timeout", "0"} << "--timeout";
    QTest::newRow("unknown format") << QStringList{"--protocol", "0", "--input", "-", "--format", "xml"} << "--format";
    QTest::newRow("unknown time format") << QStringList{"--protocol", "0", "--input", "-", "--time-format", "unix"}
                                         << "--time-format";
    // The conflict arises only because iso is asked for by name. With --format influx alone the
    // tool writes epoch times in nanoseconds, as a row of epochTimesAndInflux_data shows.
    QTest::newRow("influx with ISO times")
        << QStringList{"--protocol", "0", "--input", "-", "--format", "influx", "--time-format", "iso"}
        << "--format influx needs an epoch time format";
    QTest::newRow("influx with a header")
        << QStringList{"--protocol", "0", "--input", "-", "--format", "influx", "--header"} << "--header";
    // Looked for without its dashes, like the option in the next row, so the test does not depend
    // on how the message writes the name of an option.
    QTest::newRow("unknown option") << QStringList{"--protocol", "0", "--input", "-", "--frobnicate"} << "frobnicate";
    QTest::newRow("missing option value") << QStringList{"--input", "-", "--protocol"} << "protocol";
    QTest::newRow("reconnect without a port") << QStringList{"--protocol", "0", "--input", "-", "--reconnect"}
                                              << "--reconnect";
    QTest::newRow("unknown model") << QStringList{"--model", "No Such Meter 3000", "--input", "-"} << "--model";
    // Port names of a bad form are refused before anything is opened, also for --detect.
    for (const char *port : {"hid:1a86", "hid:1a86:e0z8", "hid:1a86:e008:", "tcp://lab:4001", "socket://lab",
                             "rfc2217://lab:70000", " /dev/ttyUSB0"})
        QTest::newRow(qPrintable(QStringLiteral("bad port %1").arg(QLatin1String(port))))
            << QStringList{"--protocol", "0", "--port", QLatin1String(port)} << QStringLiteral("bad value for --port");
    // --detect needs no --protocol, so this row shows that the form of the port name is checked on
    // that path too. The name has a port number but no host.
    QTest::newRow("bad port with detect") << QStringList{"--detect", "--port", "socket://:1"} << "bad value for --port";
}

// Besides exit code 1 and the message, standard output must be empty: a program reading the
// records never finds an error text among them.
void TestOhmixLog::badArguments()
{
    QFETCH(QStringList, args);
    QFETCH(QString, named);
    const Run r = runTool(args);
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(QString::fromLocal8Bit(r.err).contains(named), r.err.constData());
    QVERIFY(r.out.isEmpty());
}

// Records of a simulated meter, read back by their column names from the header line.
void TestOhmixLog::simulatedReadings_data()
{
    QTest::addColumn<QStringList>("simArgs");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("displayUnit");
    QTest::addColumn<QString>("flags");

    QTest::newRow("4.7 kOhm in ohms") << QStringList{"--mode", "ohms", "--value", "4700"} << "4700" << "Ohm" << "kOhm"
                                      << "";
    QTest::newRow("15 mA in amperes") << QStringList{"--mode", "current", "--value", "0.015"} << "0.015" << "A"
                                      << "mA" << "";
    // Very small values are written with an exponent: 1e-7 F comes out as "1e-07", while the
    // display unit remains nF. The comparison is one of texts, so the form of the exponent
    // matters.
    QTest::newRow("100 nF in farads") << QStringList{"--mode", "capacitance", "--value", "1e-7"} << "1e-07" << "F"
                                      << "nF" << "";
    // A thousand million volts is beyond what the simulated meter can show. The value must be
    // empty, not zero or a huge number, and the unit is still given.
    QTest::newRow("overload: no value, flagged") << QStringList{"--mode", "dc-volts", "--value", "1e9"} << "" << "V"
                                                 << "V" << "overload";
}

// Joins the two programs: the simulator writes one frame to a file and ends, then ohmix-log
// decodes that file. The expected texts therefore test the simulator's encoding and the decoder
// together.
void TestOhmixLog::simulatedReadings()
{
    QFETCH(QStringList, simArgs);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString frames = dir.filePath(QStringLiteral("frames.bin"));
    QProcess sim;
    sim.start(QStringLiteral(OHMIX_BIN_DIR "/ohmix-sim"),
              QStringList{"--protocol", "VC820", "--count", "1", "--output", frames} + simArgs);
    QVERIFY(sim.waitForFinished(30000));
    QCOMPARE(sim.exitCode(), 0);

    const Run r = runTool({"--protocol", "VC820", "--input", frames, "--header"});
    QCOMPARE(r.exitCode, 0);
    const QStringList lines = QString::fromUtf8(r.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    const QStringList names = lines.at(0).split(QLatin1Char('\t'));
    // Split without skipping empty parts: an overload record has an empty value, and dropping it
    // would move every later field one column to the left.
    const QStringList fields = lines.at(1).split(QLatin1Char('\t'));
    QCOMPARE(fields.size(), names.size());
    // Fields are found by their name in the header line, so these checks do not depend on the
    // order of the columns. The header must have as many fields as the record, which is compared
    // just before.
    const auto column = [&](const char *name) { return fields.value(names.indexOf(QLatin1String(name))); };
    // QTEST compares with the entry of the current row in the data column named by its second
    // argument, so no QFETCH is needed for the four expected texts.
    QTEST(column("value"), "value");
    QTEST(column("unit"), "unit");
    QTEST(column("display_unit"), "displayUnit");
    QTEST(column("flags"), "flags");
}

// Each format with its header and two records (the quoting of texts that need it is in
// tst_recordformat: no decoder lets a quote or a comma through).
void TestOhmixLog::formats_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("output"); // each time stamp written as TIME

    QTest::newRow("tsv") << "tsv"
                         << QByteArray("time\tid\tvalue\tunit\tmode\tbar\tdisplay\tdisplay_unit\tflags\n"
                                       "TIME\t0\t4700\tOhm\tOH\t1\t  4.700\tkOhm\t\n"
                                       "TIME\t0\t-0.019999\tV\tDC\t1\t-19.999\tmV\t\n");
    QTest::newRow("csv") << "csv"
                         << QByteArray("time,id,value,unit,mode,bar,display,display_unit,flags\n"
                                       "TIME,0,4700,Ohm,OH,1,  4.700,kOhm,\n"
                                       "TIME,0,-0.019999,V,DC,1,-19.999,mV,\n");
    // Here the header is an array and each record an object. Numbers stand without quotes and bar
    // is true, where the other two formats write 1.
    QTest::newRow("jsonl") << "jsonl"
                           << QByteArray("[\"time\",\"id\",\"value\",\"unit\",\"mode\",\"bar\",\"display\","
                                         "\"display_unit\",\"flags\"]\n"
                                         "{\"time\":\"TIME\",\"id\":0,\"value\":4700,\"unit\":\"Ohm\",\"mode\":\"OH\","
                                         "\"bar\":true,\"display\":\"  4.700\",\"display_unit\":\"kOhm\",\"flags\":\"\"}\n"
                                         "{\"time\":\"TIME\",\"id\":0,\"value\":-0.019999,\"unit\":\"V\",\"mode\":\"DC\","
                                         "\"bar\":true,\"display\":\"-19.999\",\"display_unit\":\"mV\",\"flags\":\"\"}\n");
}

// Feeds the same two frames to every format and compares the whole output byte for byte, once the
// changing times have been replaced by the word TIME. A different separator, quote or line end
// therefore fails the test.
void TestOhmixLog::formats()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, output);
    const Run r = runTool({"--protocol", "Voltcraft14", "--input", "-", "--header", "--format", format},
                          QByteArray("OH  4.700kOhm\rDC-19.999 mV \r"));
    QCOMPARE(r.exitCode, 0);
    static const QRegularExpression time(timePattern);
    QCOMPARE(QString::fromUtf8(r.out).replace(time, QStringLiteral("TIME")).toUtf8(), output);
    if (format == QLatin1String("jsonl")) {
        // Every record line is a JSON object of its own.
        const QList<QByteArray> lines = r.out.split('\n');
        // Four pieces: the header, two records and the empty piece after the last newline. The
        // loop takes 1 and 2 only; the header is an array and would give an empty object.
        QCOMPARE(lines.size(), 4);
        for (int i = 1; i < 3; ++i) {
            QJsonParseError error{};
            const QJsonObject o = QJsonDocument::fromJson(lines.at(i), &error).object();
            QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
            QVERIFY(o.value(QStringLiteral("value")).isDouble());
            QVERIFY(o.value(QStringLiteral("bar")).isBool());
        }
    }
}

// Times since the epoch in each format, the line protocol's points with the meter's name:
// each time a number in its unit, between the start and the end of the run.
void TestOhmixLog::epochTimesAndInflux_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("timeAt"); // a pattern whose first group is a record's time
    // The factor that turns the captured number into milliseconds: 1000 for seconds, 1 for
    // milliseconds, 1e-6 for nanoseconds.
    QTest::addColumn<double>("msPerUnit");
    QTest::addColumn<QByteArray>("output"); // each time written as TIME

    // The number of digits is part of each pattern. A present-day time has 10 digits in seconds,
    // 13 in milliseconds and 19 in nanoseconds, so a time written in the wrong unit is not found
    // at all.
    QTest::newRow("tsv, epoch: seconds with three decimals")
        << QStringList{"--time-format", "epoch"} << "^(\\d+\\.\\d{3})\t" << 1000.0
        << QByteArray("TIME\t0\t4700\tOhm\tOH\t1\t  4.700\tkOhm\t\nTIME\t0\t-0.019999\tV\tDC\t1\t-19.999\tmV\t\n");
    QTest::newRow("csv, epoch-ns") << QStringList{"--format", "csv", "--time-format", "epoch-ns"} << "^(\\d{19}),"
                                   << 1e-6
                                   << QByteArray(
                                          "TIME,0,4700,Ohm,OH,1,  4.700,kOhm,\nTIME,0,-0.019999,V,DC,1,-19.999,mV,\n");
    QTest::newRow("jsonl, epoch-ms: a number")
        << QStringList{"--format", "jsonl", "--time-format", "epoch-ms"} << "^\\{\"time\":(\\d{13})," << 1.0
        << QByteArray("{\"time\":TIME,\"id\":0,\"value\":4700,\"unit\":\"Ohm\",\"mode\":\"OH\",\"bar\":true,"
                      "\"display\":\"  4.700\",\"display_unit\":\"kOhm\",\"flags\":\"\"}\n"
                      "{\"time\":TIME,\"id\":0,\"value\":-0.019999,\"unit\":\"V\",\"mode\":\"DC\",\"bar\":true,"
                      "\"display\":\"-19.999\",\"display_unit\":\"mV\",\"flags\":\"\"}\n");
    // The space in the name is escaped by a backslash, as the line protocol requires in a tag
    // value, and the integer id ends in i. No --time-format is given: nanoseconds are the default
    // of this format.
    QTest::newRow("influx: nanoseconds, the meter named by --name")
        << QStringList{"--format", "influx", "--name", "bench 1", "--utc"} << " (\\d{19})$" << 1e-6
        << QByteArray("ohmix,meter=bench\\ 1,unit=Ohm,mode=OH value=4700,id=0i TIME\n"
                      "ohmix,meter=bench\\ 1,unit=V,mode=DC value=-0.019999,id=0i TIME\n");
    QTest::newRow("influx, epoch-ms: the meter named after the input")
        << QStringList{"--format", "influx", "--time-format", "epoch-ms"} << " (\\d{13})$" << 1.0
        << QByteArray("ohmix,meter=standard\\ input,unit=Ohm,mode=OH value=4700,id=0i TIME\n"
                      "ohmix,meter=standard\\ input,unit=V,mode=DC value=-0.019999,id=0i TIME\n");
    // An empty --name leaves the meter tag out altogether, while no --name at all would name the
    // meter after the input. Seconds are whole here, unlike the three decimals of epoch in a tsv
    // record.
    QTest::newRow("influx, epoch: whole seconds")
        << QStringList{"--format", "influx", "--time-format", "epoch", "--name", ""} << " (\\d{10})$" << 1000.0
        << QByteArray(
               "ohmix,unit=Ohm,mode=OH value=4700,id=0i TIME\nohmix,unit=V,mode=DC value=-0.019999,id=0i TIME\n");
}

void TestOhmixLog::epochTimesAndInflux()
{
    QFETCH(QStringList, args);
    QFETCH(QString, timeAt);
    QFETCH(double, msPerUnit);
    QFETCH(QByteArray, output);
    // Whole seconds round down: the start of the run, too.
    const qint64 before = QDateTime::currentMSecsSinceEpoch() / 1000 * 1000;
    const Run r = runTool(QStringList{"--protocol", "Voltcraft14", "--input", "-"} + args,
                          QByteArray("OH  4.700kOhm\rDC-19.999 mV \r"));
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    QCOMPARE(r.exitCode, 0);
    QString out = QString::fromUtf8(r.out);
    // MultilineOption lets ^ and $ match at every line; without it the patterns could find only
    // the first or the last record.
    const QRegularExpression time(timeAt, QRegularExpression::MultilineOption);
    QList<QRegularExpressionMatch> matches;
    for (auto it = time.globalMatch(out); it.hasNext();)
        matches << it.next();
    QCOMPARE(matches.size(), 2);
    // From the last match to the first, because the positions were taken from the unchanged text.
    // Putting TIME in place of 19 digits shortens it by 15 characters, which would shift every
    // match behind it.
    for (int i = matches.size() - 1; i >= 0; --i) {
        const QRegularExpressionMatch &m = matches.at(i);
        // Rounded, not cut off: a product such as 1700000000.123 times 1000 may lie just below the
        // whole number, and a cast would lose a millisecond. A double cannot hold 19 digits
        // exactly, but its error there is far less than a microsecond.
        const qint64 wallMs = qint64(std::llround(m.captured(1).toDouble() * msPerUnit));
        QVERIFY2(wallMs >= before && wallMs <= after, qPrintable(m.captured(1)));
        out.replace(m.capturedStart(1), m.capturedLength(1), QStringLiteral("TIME"));
    }
    QCOMPARE(out.toUtf8(), output);
}

// The time of a record is the time it came, in the zone given by TZ with that zone's offset
// at that moment, or in UTC.
void TestOhmixLog::timeStamps_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<bool>("utc");
    QTest::newRow("local, Europe/Berlin") << QByteArray("Europe/Berlin") << false;
    // An offset that is negative and not a whole number of hours: it fails if the sign is applied
    // to the hours alone or the minutes are lost.
    QTest::newRow("local, half an hour west of UTC") << QByteArray("America/St_Johns") << false;
    // The zone remains Berlin, so the Z can come only from the option and not from a machine that
    // happens to run in UTC.
    QTest::newRow("--utc") << QByteArray("Europe/Berlin") << true;
}

void TestOhmixLog::timeStamps()
{
    QFETCH(QByteArray, zone);
    QFETCH(bool, utc);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TZ"), QString::fromLatin1(zone));
    QStringList args{"--protocol", "Voltcraft14", "--input", "-"};
    if (utc)
        args << QStringLiteral("--utc");
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const Run r = runTool(args, QByteArray("DC  1.000  V \r"), env);
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    QCOMPARE(r.exitCode, 0);

    // Group 1 is the clock time, group 2 the zone as a whole, and groups 3 to 5 its sign, hours
    // and minutes, which stay empty for Z.
    static const QRegularExpression stamp(
        QStringLiteral("^(\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3})(Z|([+-])(\\d\\d):(\\d\\d))\t"));
    const QRegularExpressionMatch m = stamp.match(QString::fromUtf8(r.out));
    QVERIFY2(m.hasMatch(), r.out.constData());
    QCOMPARE(m.captured(2) == QLatin1String("Z"), utc);
    // The sign applies to hours and minutes together: -03:30 gives -60 * (3 * 60 + 30) = -12600
    // seconds, +02:00 gives 7200.
    const int offsetSeconds =
        utc ? 0 : (m.captured(3) == QLatin1String("-") ? -60 : 60) * (m.captured(4).toInt() * 60 + m.captured(5).toInt());
    QDateTime shown = QDateTime::fromString(m.captured(1), Qt::ISODateWithMs);
    // Only relabels the clock time as UTC and converts nothing; the text was parsed without its
    // offset. Subtracting the offset in the next step then gives the true moment: 12:00 at +02:00
    // is 12:00 less 7200 seconds, 10:00 UTC.
    shown.setTimeSpec(Qt::UTC);
    const qint64 wallMs = shown.toMSecsSinceEpoch() - qint64(offsetSeconds) * 1000;
    QVERIFY2(wallMs >= before && wallMs <= after, qPrintable(m.captured(0)));
    // The offset is compared with the zone's rule for that very moment, so the test holds in
    // summer and in winter time.
    if (!utc)
        QCOMPARE(offsetSeconds, QTimeZone(zone).offsetFromUtc(QDateTime::fromMSecsSinceEpoch(wallMs, Qt::UTC)));
}

// Standard output that takes nothing more: a message, exit code 2, whatever was to be
// written.
void TestOhmixLog::writeError_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("sink"); // a file, or empty for a pipe whose reader has gone
    QTest::addColumn<QString>("named");
    const QStringList decode{"--protocol", "Voltcraft14", "--input", "-"};
    // /dev/full is a Linux device that refuses every write as if the disk were full.
    QTest::newRow("records onto a full disk") << decode << "/dev/full" << "No space left on device";
    // With --header the first thing to be written is the header line, so the failure can come
    // before any record.
    QTest::newRow("header onto a full disk") << decode + QStringList{"--header"} << "/dev/full"
                                             << "No space left on device";
    QTest::newRow("records into a closed pipe") << decode << "" << "Broken pipe";
}

// Both cases must end in the same way, whether standard output is a file that refuses the data or
// a pipe without a reader.
void TestOhmixLog::writeError()
{
    QFETCH(QStringList, args);
    QFETCH(QString, sink);
    QFETCH(QString, named);
    QProcess p;
    QProcess gone; // reads nothing and exits
    if (sink.isEmpty()) {
        // The connection has to be made before either process starts. The partner runs the command
        // true, which ends at once and leaves the tool writing into a pipe that nobody reads.
        p.setStandardOutputProcess(&gone);
        gone.start(QStringLiteral("true"), QStringList());
    } else {
        p.setStandardOutputFile(sink);
    }
    p.start(tool(), args);
    QVERIFY(p.waitForStarted(10000));
    if (sink.isEmpty())
        QVERIFY(gone.waitForFinished(10000)); // the reader is gone before the first record
    // Sent only now: until this point the tool has no frame to decode, so its first record is
    // certain to meet the closed pipe.
    p.write("DC  1.000  V \rDC  2.000  V \r");
    p.closeWriteChannel();
    QVERIFY(p.waitForFinished(30000));
    // By default a write into a closed pipe ends a process through SIGPIPE, which QProcess would
    // report as a crash. The tool has to survive that signal to give its message and code 2.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 2);
    const QByteArray err = p.readAllStandardError();
    QVERIFY2(err.contains("cannot write to standard output") && err.contains(named.toLocal8Bit()), err.constData());
}

// A FIFO that no writer has opened yet opens at once, so that --timeout holds; one whose
// writer sends and leaves is read to its end.
void TestOhmixLog::fifoInput_data()
{
    QTest::addColumn<bool>("writer");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("records");
    QTest::newRow("no writer: timeout") << false << 3 << QStringList{};
    QTest::newRow("writer sends and leaves: end of input") << true << 0
                                                           << QStringList{"0\t1\tV\tDC\t1\t  1.000\tV\t"};
}

void TestOhmixLog::fifoInput()
{
    QFETCH(bool, writer);
    QFETCH(int, exitCode);
    QFETCH(QStringList, records);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // mkfifo and open take the name as the file system's bytes, so it is encoded once here and
    // decoded again for the tool's arguments.
    const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("meter.fifo")));
    QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);

    QProcess p;
    // With a writer, the 30 seconds are well beyond the 10 the test may spend opening the FIFO, so
    // the timeout cannot end the tool first. Without one, 0.3 seconds keep the expected timeout
    // short.
    p.start(tool(), {"--protocol", "Voltcraft14", "--input", QFile::decodeName(fifo), "--timeout",
                     writer ? "30" : "0.3"});
    QVERIFY(p.waitForStarted(10000));
    if (writer) {
        // Opening for writing without waiting fails until the tool has opened its end.
        // (QTRY_* would evaluate the open more than once.)
        int fd = -1;
        // At most 1000 tries, 10 ms apart. An ordinary blocking open would wait for a reader
        // without limit and hang the test if the tool never opened its end.
        for (int waited = 0; fd < 0 && waited < 10000; waited += 10) {
            fd = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK);
            if (fd < 0)
                QTest::qWait(10);
        }
        QVERIFY(fd >= 0);
        // The frame is exactly 14 bytes. Closing the descriptor right after it removes the only
        // writer, and the tool then sees the end of its input, which is exit code 0.
        QCOMPARE(::write(fd, "DC  1.000  V \r", 14), ssize_t(14));
        ::close(fd);
    }
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.exitCode(), exitCode);
    QCOMPARE(recordsWithoutTime(p.readAllStandardOutput()), records);
    if (!writer)
        QVERIFY(p.readAllStandardError().contains("no record within"));
}

// The space after each column name matters: without it "display" would already be found in the
// line of "display_unit". For the flag words the \b on both sides does the same, so that "min" is
// not found inside a longer word.
void TestOhmixLog::help()
{
    const Run r = runTool({"--help"});
    QCOMPARE(r.exitCode, 0);
    for (const char *option : {"--protocol", "--port", "--input", "--model", "--list-models", "--count", "--timeout",
                               "--format", "--header", "--utc", "--version"})
        QVERIFY2(r.out.contains(option), option);
    // The columns, each with what it holds.
    for (const char *column : {"time ", "id ", "value ", "unit ", "mode ", "bar ", "display ", "display_unit ", "flags "})
        QVERIFY2(r.out.contains(QByteArray("\n  ") + column), column);
    // Every word the flags column can hold.
    for (const char *word : {"overload", "logic", "gap", "hold", "rel", "min", "max", "lowbat", "acdc", "auto"})
        QVERIFY2(QString::fromUtf8(r.out).contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(QLatin1String(word)))),
                 word);
}

void TestOhmixLog::protocolNamesListed_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("help") << QStringList{"--help"} << 0;
    QTest::newRow("bad protocol") << QStringList{"--protocol", "VC9999", "--input", "-"} << 1;
}

void TestOhmixLog::protocolNamesListed()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    const Run r = runTool(args);
    QCOMPARE(r.exitCode, exitCode);
    // Help is asked for and goes to standard output; the list after a wrong protocol belongs to
    // the error and goes to standard error. The expected exit code tells which of the two to
    // search.
    const QString text = QString::fromLocal8Bit(exitCode == 0 ? r.out : r.err);
    // Runs over the formats the program itself knows, so a format added there must appear in both
    // texts without a change to this test.
    for (int f = 0; f < ReadEvent::FormatCount; ++f)
        QVERIFY2(text.contains(ReadEvent::formatName(f)), qPrintable(ReadEvent::formatName(f)));
}

void TestOhmixLog::version()
{
    const Run r = runTool({"--version"});
    QCOMPARE(r.exitCode, 0);
    // The whole output is compared, so nothing but this one line may be printed. The version is
    // put in when the test is built, and tool and test must be built with the same one.
    QCOMPARE(r.out, QByteArray("ohmix-log " OHMIX_VERSION "\n"));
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

void TestOhmixLog::listPorts()
{
    const Run r = runTool({"--list-ports"});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.isEmpty(), r.err.constData());
    // Every line: a name the port field takes, a tab, what it is; every serial port is there.
    QStringList names;
    for (const QString &line : QString::fromUtf8(r.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        QCOMPARE(fields.size(), 2);
        PortName name;
        QString error;
        // The first field must be accepted by the same parser that is tested for --port, so a
        // listed name can be copied into that option.
        QVERIFY2(PortName::parse(fields.first(), &name, &error), qPrintable(error));
        names << fields.first();
    }
    // Checked in one direction only: every serial port Qt finds must be listed, but the tool may
    // list other kinds of port as well.
    const QList<QSerialPortInfo> serial = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : serial)
        QVERIFY2(names.contains(info.systemLocation()), qPrintable(info.systemLocation()));
}

void TestOhmixLog::missingDevice_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("reason");
    // A name of this process alone: the serial port locks the name while it tries it, and
    // another test trying the same name at that moment would be refused access instead.
    const QString name = QStringLiteral("/dev/ohmix-test-no-such-device-%1").arg(QCoreApplication::applicationPid());
    QTest::newRow("serial device") << name << QStringLiteral("No such device %1.").arg(name);
    // No such cable on a test machine: the IDs are the ones of no cable.
    QTest::newRow("hid cable by ids") << "hid:0001:0001"
                                      << "No USB-HID cable hid:0001:0001";
    QTest::newRow("hidraw node") << "/dev/hidraw999"
                                 << "/dev/hidraw999";
    // A port nobody listens on: taken from the system and given back.
    QTcpServer server;
    // No port number is given, so the system picks a free one.
    QVERIFY(server.listen(QHostAddress::LocalHost));
    // Read before close, because serverPort returns 0 once the server no longer listens.
    const QString refused = QStringLiteral("socket://127.0.0.1:%1").arg(server.serverPort());
    server.close();
    QTest::newRow("refused connection") << refused << refused;
}

// These names are well formed, so they pass the check of the arguments and fail when the port is
// opened: exit code 2, where the malformed names of badArguments give 1.
void TestOhmixLog::missingDevice()
{
    QFETCH(QString, port);
    QFETCH(QString, reason);
    const Run r = runTool({"--protocol", "Voltcraft14", "--port", port});
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains(reason.toUtf8()), r.err.constData());
    QVERIFY(r.out.isEmpty());
}

// Starts the tool on a pseudo-terminal and waits until it has opened the port.
static bool startOnPort(QProcess &p, const QString &port, const QStringList &args)
{
    p.start(tool(), args + QStringList{"--port", port});
    if (!p.waitForStarted(10000))
        return false;
    QByteArray err;
    // waitForReadyRead reacts only to the current read channel, and the status text comes on
    // standard error.
    p.setReadChannel(QProcess::StandardError);
    while (!err.contains("Connecting ...")) {
        if (!p.waitForReadyRead(10000))
            return false;
        // What is read here is gone for the caller: a later readAllStandardError returns only what
        // came after it. When false is returned the process may still be running; the destructor
        // of the caller's QProcess ends it.
        err += p.readAllStandardError();
    }
    // Callers such as portLost wait for records with waitForReadyRead and rely on standard output
    // being the current channel again.
    p.setReadChannel(QProcess::StandardOutput);
    return true;
}

// For tests that use the terminal under its own name. portLostAndBackWithReconnect takes the other
// overload, because its port is a symbolic link.
static bool startOnPort(QProcess &p, const Pty &pty, const QStringList &args)
{
    return startOnPort(p, pty.slaveName(), args);
}

// The terminal stays open and a third frame has been sent, so the tool ends neither for lack of
// data nor through a lost port, but because of --count.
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
    // The condition is evaluated again and again, and each time adds what has arrived, so a
    // request that comes in two pieces is still put together.
    QTRY_VERIFY_WITH_TIMEOUT((request += pty.readAvailable()).size() >= 2, 10000);
    // Compared as a whole: extra bytes or a second request sent before the answer would fail here.
    // The answer is written only after this check, as a polled meter would do.
    QCOMPARE(request, QByteArray("D\n"));
    QVERIFY(pty.write("DC  1.234  V \r"));
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(recordsWithoutTime(p.readAllStandardOutput()), QStringList{"0\t1.234\tV\tDC\t1\t  1.234\tV\t"});
}

void TestOhmixLog::portWithoutModemLinesReads()
{
    // Without external setup the line settings are applied; DTR fails on a pseudo-terminal,
    // which reads all the same and says so once.
    Pty pty;
    QVERIFY(pty.isValid());
    const QByteArray modemLines = "The modem lines (DTR, RTS) of " + pty.slaveName().toLocal8Bit()
                                + " could not be set";
    QProcess p;
    // Eight data bits: a pseudo-terminal takes no other.
    p.start(tool(),
            {"--protocol", "Voltcraft14", "--bits", "8", "--count", "2", "--header", "--port", pty.slaveName()});
    // startOnPort is not used here because it reads and drops standard error, and this test has to
    // count every occurrence of the message.
    QVERIFY(p.waitForStarted(10000));
    p.setReadChannel(QProcess::StandardError);
    QByteArray err;
    while (!err.contains(modemLines)) {
        QVERIFY2(p.waitForReadyRead(10000), err.constData());
        err += p.readAllStandardError();
    }
    QVERIFY(pty.write("AC  12.34 mV \rAC  12.35 mV \r"));
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.exitCode(), 0);
    const QByteArray out = p.readAllStandardOutput();
    QCOMPARE(out.count('\n'), 3); // the header and two records
    // The count needs everything from standard error, so the rest is added after the process has
    // ended; a repeat of the message at a later moment would be included.
    err += p.readAllStandardError();
    QCOMPARE(err.count(modemLines), 1);
}

// The port opens but no byte is ever sent, so the time runs out with the far end still there: exit
// code 3, not the 2 of a lost port.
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
    // Held by a pointer so that the far end can be closed in the middle of the test, while the
    // tool is still running.
    auto pty = std::make_unique<Pty>();
    QVERIFY(pty->isValid());
    // Taken now because the message is checked after the pseudo-terminal has been destroyed.
    const QString name = pty->slaveName();
    QProcess p;
    QVERIFY(startOnPort(p, *pty, {"--protocol", "Voltcraft14", "--external-setup"}));
    QVERIFY(pty->write("DC  1.000  V \r"));
    QByteArray out;
    // Ends with the first complete line, or when nothing comes for ten seconds or the tool has
    // gone; the check that follows tells these cases apart.
    while (!out.contains('\n') && p.waitForReadyRead(10000))
        out += p.readAllStandardOutput();
    // A live record goes out as soon as it is read, not when the logger ends.
    QVERIFY2(out.contains('\n'), "no record while the port was open");
    pty.reset(); // the far end goes away
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.exitCode(), 2);
    const QByteArray err = p.readAllStandardError();
    QVERIFY2(err.contains("Connection to " + name.toLocal8Bit() + " lost."), err.constData());
    // Joins what was read while the port was open with the rest, so the record must appear exactly
    // once: neither lost nor written again at the end.
    QCOMPARE(recordsWithoutTime(out + p.readAllStandardOutput()), QStringList{"0\t1\tV\tDC\t1\t  1.000\tV\t"});
}

// With --reconnect the tool outlives the outage: one gap record when the device goes, the
// readings of the device that comes back under the same name, and a normal exit at the end.
void TestOhmixLog::portLostAndBackWithReconnect()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A second pseudo-terminal may get another name from the system. The tool is given this link
    // instead, which can later point to the new one.
    const QString link = dir.filePath(QStringLiteral("meter"));
    auto pty = std::make_unique<Pty>();
    QVERIFY(pty->isValid());
    QVERIFY(QFile::link(pty->slaveName(), link));
    QProcess p;
    QVERIFY(startOnPort(p, link, {"--protocol", "Voltcraft14", "--external-setup", "--reconnect"}));
    QByteArray out;
    QByteArray err;
    QVERIFY(pty->write("DC  1.000  V \r"));
    QTRY_VERIFY_WITH_TIMEOUT((out += p.readAllStandardOutput()).count('\n') == 1, 10000);

    pty.reset(); // the far end goes away
    const QByteArray lost = "Connection to " + link.toLocal8Bit() + " lost.";
    QTRY_VERIFY_WITH_TIMEOUT((err += p.readAllStandardError()).contains(lost), 10000);
    // The second line is the gap, and it must come while the device is still away, not together
    // with the next reading.
    QTRY_VERIFY_WITH_TIMEOUT((out += p.readAllStandardOutput()).count('\n') == 2, 10000);
    QCOMPARE(p.state(), QProcess::Running);

    Pty again;
    QVERIFY(again.isValid());
    // QFile::link does not replace an existing name, so the old link has to go first. For a moment
    // the port does not exist at all, and the tool has to go on trying through that too.
    QVERIFY(QFile::remove(link));
    QVERIFY(QFile::link(again.slaveName(), link));
    // The path is escaped because characters such as a dot would have a meaning of their own in
    // the pattern. The length of the outage is left open, as it depends on when the tool tries
    // again.
    const QRegularExpression reconnected(QStringLiteral("Reconnected %1 after \\d+ s\n").arg(QRegularExpression::escape(link)));
    QTRY_VERIFY_WITH_TIMEOUT(QString::fromLocal8Bit(err += p.readAllStandardError()).contains(reconnected), 10000);
    // Written only after the message, when the tool has the new terminal open.
    QVERIFY(again.write("DC  2.000  V \r"));
    QTRY_VERIFY_WITH_TIMEOUT((out += p.readAllStandardOutput()).count('\n') == 3, 10000);

    QCOMPARE(::kill(pid_t(p.processId()), SIGTERM), 0);
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.exitCode(), 0);
    out += p.readAllStandardOutput();
    QCOMPARE(recordsWithoutTime(out),
             (QStringList{"0\t1\tV\tDC\t1\t  1.000\tV\t", "0\t\t\t\t0\t\t\tgap", "0\t2\tV\tDC\t1\t  2.000\tV\t"}));
    // The gap lies between the readings around it.
    const QList<QByteArray> lines = out.split('\n');
    // The first 23 characters are the date and the time down to the milliseconds, without the
    // zone. In this form the order of the texts is the order of the times, as long as the offset
    // does not change during the test.
    QVERIFY(lines.at(0).left(23) <= lines.at(1).left(23) && lines.at(1).left(23) <= lines.at(2).left(23));
}

// The serial lock file of a port the tool holds, in whichever folder the serial port code
// chose; empty when there is none.
static QString lockFileOf(const QString &device)
{
    QString name = device;
    // /dev/pts/3 becomes pts_3, and the file looked for is LCK..pts_3 in each of the folders in
    // turn.
    name.remove(QRegularExpression(QStringLiteral("^/dev/"))).replace(QLatin1Char('/'), QLatin1Char('_'));
    for (const char *folder : {"/var/lock", "/run/lock", "/tmp", "/var/tmp"}) {
        const QString path = QLatin1String(folder) + QStringLiteral("/LCK..") + name;
        if (QFileInfo::exists(path))
            return path;
    }
    return QString();
}

void TestOhmixLog::stopSignalClosesPort_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
}

void TestOhmixLog::stopSignalClosesPort()
{
    QFETCH(int, signal);
    Pty pty;
    QVERIFY(pty.isValid());
    QProcess p;
    QVERIFY(startOnPort(p, pty, {"--protocol", "Voltcraft14", "--external-setup"}));
    const QString lock = lockFileOf(pty.slaveName());
    // The lock must be seen to exist first; otherwise its absence at the end would prove nothing.
    QVERIFY2(!lock.isEmpty(), "no lock file while the port is open");
    QVERIFY(pty.write("DC  1.000  V \r"));
    QByteArray out;
    // Waits for the record so that the signal meets the tool in the middle of its work, with the
    // port open and data read.
    while (!out.contains('\n') && p.waitForReadyRead(10000))
        out += p.readAllStandardOutput();
    QCOMPARE(::kill(pid_t(p.processId()), signal), 0);
    QVERIFY(p.waitForFinished(10000));
    // Without a handler either signal would end the process at once, and QProcess would report a
    // crash. A normal exit with code 0 shows that the tool ended its run by itself.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    // The lock file is removed when the serial port is closed; one left behind could keep the next
    // program from opening the device.
    QVERIFY2(!QFileInfo::exists(lock), qPrintable(lock));
    QCOMPARE(recordsWithoutTime(out + p.readAllStandardOutput()), QStringList{"0\t1\tV\tDC\t1\t  1.000\tV\t"});
}

// Supplies a main with a QCoreApplication and no graphical interface, so the tests run without a
// display. The moc file included after it is needed because the Q_OBJECT class is defined in a
// source file and not in a header.
QTEST_GUILESS_MAIN(TestOhmixLog)
#include "tst_ohmixlog.moc"
