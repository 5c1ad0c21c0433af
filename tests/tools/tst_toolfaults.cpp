// SPDX-License-Identifier: GPL-3.0-or-later
// The command-line tools given bad arguments, inputs they cannot read and outputs they
// cannot write: a message on standard error that names the problem, nothing on standard
// output, and the documented exit code (1 bad arguments, 2 input, port or output error),
// never the end by a signal (a run that ends by one counts as exit code -1).
// Extreme but valid values must still encode in every protocol (the sanitizer build
// catches any undefined arithmetic on the way).

#include "core/meter/readevent.h"
#include "tests/support/process.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {
using Run = ProcessRun;

// A tool name is looked up in the build's binary folder, while a path that starts with a slash is
// taken as it stands, which lets a row start /bin/sh instead of an ohmix program. OHMIX_BIN_DIR
// has to be a string literal, since it is joined to the slash at compile time.
Run run(const QString &tool, const QStringList &args)
{
    return runProcess(tool.startsWith(QLatin1Char('/')) ? tool : QStringLiteral(OHMIX_BIN_DIR "/") + tool, args);
}
} // namespace

// Qt calls each _data slot first and then runs the slot of the same name once per row, so a new
// case is normally just a new row. Columns are fetched by name and type, and a row must stream its
// values in the order the columns were added.
class TestToolFaults : public QObject
{
    Q_OBJECT
private:
    // Shared by all rows and removed with the object. Rows put their links and limited output
    // files here, and build paths that must not exist from it, so no row may create a name that
    // another expects to be missing.
    QTemporaryDir m_dir;

private slots:
    // Qt runs this before the other slots and skips them if it fails, so no path is built on a
    // folder that could not be made.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void refused_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        // Text that standard error must contain: the option, the rejected value, the path or the
        // system's reason.
        QTest::addColumn<QString>("named");
        const QString dir = m_dir.path();
        const QString sim = QStringLiteral("ohmix-sim");
        const QString log = QStringLiteral("ohmix-log");
        QTest::newRow("sim: no protocol") << sim << QStringList{} << 1 << "--protocol";
        QTest::newRow("sim: unknown protocol") << sim << QStringList{"--protocol", "VC9999"} << 1 << "VC9999";
        QTest::newRow("sim: protocol number -1") << sim << QStringList{"--protocol", "-1"} << 1 << "--protocol";
        QTest::newRow("sim: unknown mode") << sim << QStringList{"--protocol", "5", "--mode", "nope"} << 1 << "nope";
        QTest::newRow("sim: mode the protocol lacks")
            << sim << QStringList{"--protocol", "PeakTech11", "--mode", "duty-cycle"} << 1 << "duty-cycle";
        QTest::newRow("sim: unknown wave") << sim << QStringList{"--protocol", "5", "--wave", "saw"} << 1 << "saw";
        QTest::newRow("sim: value not a number") << sim << QStringList{"--protocol", "5", "--value", "abc"} << 1
                                                 << "--value";
        QTest::newRow("sim: value nan") << sim << QStringList{"--protocol", "5", "--value", "nan"} << 1 << "--value";
        QTest::newRow("sim: value infinite") << sim << QStringList{"--protocol", "5", "--value=-inf"} << 1
                                             << "--value";
        QTest::newRow("sim: negative rate") << sim << QStringList{"--protocol", "5", "--rate", "-1"} << 1 << "--rate";
        // 1e309 is above the largest double, about 1.8e308, so it has no finite value.
        QTest::newRow("sim: rate beyond range") << sim << QStringList{"--protocol", "5", "--rate", "1e309"} << 1
                                                << "--rate";
        // One frame in 1e9 seconds is an interval of 1e12 ms, far above the 2147483647 ms that a
        // 32-bit int can hold.
        QTest::newRow("sim: rate too slow for the timer") << sim << QStringList{"--protocol", "5", "--rate", "1e-9"} << 1
                                                         << "--rate";
        // 1001 frames a second leave just under 1 ms for each, the first whole number past the
        // limit.
        QTest::newRow("sim: rate above a frame a millisecond") << sim << QStringList{"--protocol", "5", "--rate", "1001"}
                                                               << 1 << "--rate";
        QTest::newRow("sim: strict line and output")
            << sim << QStringList{"--protocol", "5", "--strict-line", "--output", "-"} << 1 << "--strict-line";
        // The link must exist before the row runs. It points at a real file outside the temporary
        // folder, and refused() checks afterwards that it still does.
        const QString foreignLink = dir + "/foreign-link";
        QFile::link(QStringLiteral(OHMIX_SOURCE_DIR "/README.md"), foreignLink);
        QTest::newRow("sim: link to a file, no pseudo-terminal")
            << sim << QStringList{"--protocol", "5", "--count", "1", "--link", foreignLink} << 2 << "README.md";
        // The port does not exist either, so exit code 1 rather than 2 shows that the clash of
        // options is reported before the port matters.
        QTest::newRow("log: detect with a protocol")
            << log << QStringList{"--detect", "--protocol", "VC820", "--port", dir + "/p"} << 1 << "--protocol";
        QTest::newRow("sim: zero count") << sim << QStringList{"--protocol", "5", "--count", "0"} << 1 << "--count";
        QTest::newRow("sim: unknown option") << sim << QStringList{"--protocol", "5", "--frobnicate"} << 1
                                             << "frobnicate";
        QTest::newRow("sim: stray argument") << sim << QStringList{"--protocol", "5", "extra"} << 1 << "extra";
        QTest::newRow("sim: output and link") << sim
                                              << QStringList{"--protocol", "5", "--output", "-", "--link", "x"} << 1
                                              << "--link";
        QTest::newRow("sim: output into a missing folder")
            << sim << QStringList{"--protocol", "5", "--count", "1", "--output", dir + "/no/such/x.bin"} << 2
            << dir + "/no/such/x.bin";
        QTest::newRow("sim: output onto a folder")
            << sim << QStringList{"--protocol", "5", "--count", "1", "--output", dir} << 2 << dir;
        QTest::newRow("sim: output onto a full device")
            << sim << QStringList{"--protocol", "5", "--count", "5000", "--rate", "0", "--output", "/dev/full"} << 2
            << "No space left on device";
        // The limit has to be set in a shell, whose child inherits it. With -c, the first argument
        // after the script becomes $0 and the others $@, and exec makes the exit code the
        // simulator's own. Crossing the limit raises SIGXFSZ, which ends a process by default, so
        // exit code 2 also proves that the tool outlives the signal and reports the failed write.
        QTest::newRow("sim: output beyond the file-size limit")
            << QStringLiteral("/bin/sh")
            << QStringList{"-c", "ulimit -f 1 && exec \"$0\" \"$@\"", QStringLiteral(OHMIX_BIN_DIR "/ohmix-sim"),
                           "--protocol", "5", "--count", "5000", "--rate", "0", "--output", dir + "/limited.bin"}
            << 2 << "File too large";
        // The simulator writes into a pipe, which the file-size limit does not touch, so only the
        // log's redirected output reaches it. A pipeline's status is that of its last command,
        // here ohmix-log.
        QTest::newRow("log: output beyond the file-size limit")
            << QStringLiteral("/bin/sh")
            << QStringList{"-c",
                           QStringLiteral("ulimit -f 1 && \"$0\" --protocol 5 --count 2000 --rate 0 --output - | "
                                          "exec \"$1\" --protocol VC820 --input - >'%1'")
                               .arg(dir + "/limited.log"),
                           QStringLiteral(OHMIX_BIN_DIR "/ohmix-sim"), QStringLiteral(OHMIX_BIN_DIR "/ohmix-log")}
            << 2 << "File too large";
        QTest::newRow("sim: link into a missing folder")
            << sim << QStringList{"--protocol", "5", "--count", "1", "--link", dir + "/no/such/link"} << 2
            << dir + "/no/such/link";
        QTest::newRow("log: input missing") << log << QStringList{"--protocol", "0", "--input", dir + "/missing.bin"}
                                            << 2 << dir + "/missing.bin";
        QTest::newRow("log: input is a folder") << log << QStringList{"--protocol", "0", "--input", dir} << 2 << dir;
        // With no "-" among the arguments, refused() demands an empty standard output, so the
        // header must not appear before the port has been opened.
        QTest::newRow("log: header, then a port that is missing")
            << log << QStringList{"--protocol", "0", "--header", "--port", dir + "/no-such-port"} << 2
            << dir + "/no-such-port";
        QTest::newRow("log: port is a folder") << log << QStringList{"--protocol", "0", "--port", dir} << 2 << dir;
        QTest::newRow("log: port is a plain file")
            << log << QStringList{"--protocol", "0", "--port", QStringLiteral(OHMIX_SOURCE_DIR "/README.md")} << 2
            << "README.md";
    }

    void refused()
    {
        QFETCH(QString, tool);
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, named);
        const Run r = run(tool, args);
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY2(QString::fromLocal8Bit(r.err).contains(named), r.err.constData());
        // Only an argument that is exactly "-" lifts this check. The dashes inside the shell
        // script of the piped row do not count, so that row is checked too.
        if (!args.contains(QStringLiteral("-")))
            QVERIFY2(r.out.isEmpty(), r.out.constData());
        // A refused link is left as it was.
        const int link = args.indexOf(QStringLiteral("--link"));
        // value() gives an empty string past the end of the list, so a trailing --link would do no
        // harm. Rows whose link path is not a symbolic link skip the comparison.
        if (link >= 0 && QFileInfo(args.value(link + 1)).isSymLink())
            QCOMPARE(QFileInfo(args.value(link + 1)).symLinkTarget(), QStringLiteral(OHMIX_SOURCE_DIR "/README.md"));
    }

    // ohmix-log's texts on standard output fail like its records when the output is full.
    void logOutputFull_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("log: model list") << QStringList{"--list-models"};
        QTest::newRow("log: help") << QStringList{"--help"};
        QTest::newRow("log: version") << QStringList{"--version"};
    }

    void logOutputFull()
    {
        QFETCH(QStringList, args);
        QProcess p;
        // run() captures standard output, so this slot drives QProcess itself. The redirection
        // must be set before start(). Every write to /dev/full fails with "No space left on
        // device".
        p.setStandardOutputFile(QStringLiteral("/dev/full"));
        p.start(QStringLiteral(OHMIX_BIN_DIR "/ohmix-log"), args);
        QVERIFY(p.waitForFinished(30000));
        // Checked first because an exit code means something only after a normal exit.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 2);
        const QByteArray err = p.readAllStandardError();
        QVERIFY2(err.contains("cannot write to standard output: No space left on device"), err.constData());
    }

    // --version answers alone, before any other option is asked for (ohmix-sim's --protocol).
    void versionLine_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::newRow("ohmix-log") << QStringLiteral("ohmix-log");
        QTest::newRow("ohmix-sim") << QStringLiteral("ohmix-sim");
    }

    void versionLine()
    {
        QFETCH(QString, tool);
        const Run r = run(tool, {"--version"});
        QCOMPARE(r.exitCode, 0);
        // The whole output is compared, so an extra line or a missing newline fails.
        QCOMPARE(QString::fromLocal8Bit(r.out), tool + QStringLiteral(" " OHMIX_VERSION "\n"));
        QVERIFY2(r.err.isEmpty(), r.err.constData());
    }

    // The largest, the smallest and tiny values in every protocol and wave encode without
    // fault; beyond the top range the meter shows its overload frame.
    void extremeValuesEncode_data()
    {
        QTest::addColumn<int>("protocol");
        // Kept as text so that the tool parses exactly these digits. 1e308 overflows when
        // multiplied by ten, and 4.9e-324 is the smallest positive double, which halving rounds to
        // zero.
        QTest::addColumn<QString>("value");
        for (int p = 0; p < ReadEvent::FormatCount; ++p)
            for (const char *value : {"1e308", "-1e308", "4.9e-324", "0"})
                QTest::addRow("%s %s", qPrintable(ReadEvent::formatName(p)), value) << p << QString::fromLatin1(value);
    }

    void extremeValuesEncode()
    {
        QFETCH(int, protocol);
        QFETCH(QString, value);
        for (const char *wave : {"const", "ramp", "sine", "steps"}) {
            // The value is joined to its option by an equals sign, so the minus of -1e308 cannot
            // be taken for the start of another option. The fixed count ends the run.
            const Run r = run(QStringLiteral("ohmix-sim"),
                              {"--protocol", QString::number(protocol), "--value=" + value, "--wave", wave, "--rate",
                               "0", "--count", "45", "--output", "-"});
            QVERIFY2(r.exitCode == 0, r.err.constData());
            // A lower bound of half the nominal size, not an exact length: for a 14-byte frame, 45
            // * 14 / 2 = 315 bytes. It catches a run that exits with 0 but wrote little or
            // nothing.
            QVERIFY2(r.out.size() >= 45 * ReadEvent::frameLength(protocol) / 2, wave);
        }
    }
};

QTEST_MAIN(TestToolFaults)
#include "tst_toolfaults.moc"
