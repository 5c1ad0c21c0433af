// SPDX-License-Identifier: GPL-3.0-or-later
// The recorder's data file: rows written to the character, and every file that
// cannot be a recording refused before anything is handed back.

#include "core/recording/datafile.h"
#include "core/recording/gap.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <ctime>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using ohmix::DataFileContents;

namespace {

// Values as text, so that lists holding gaps compare (and print) as they read.
QStringList shown(const QVector<double> &values)
{
    // Seventeen significant digits give any two different numbers different texts, so equal lists
    // mean equal values and not just values that look alike.
    QStringList out;
    for (double v : values)
        out << (ohmix::isGap(v) ? QStringLiteral("gap") : QString::number(v, 'g', 17));
    return out;
}

} // namespace

// Most slots either format rows into memory with rows() or put a file into the shared folder with
// writeFile() and run the reader or the export on it. The slots count on the time zone that
// initTestCase() sets, because the row times are local times.
class TstDataFile : public QObject
{
    Q_OBJECT

private:
    // One folder for the whole run. Names such as accept.txt and refuse.txt are used again for
    // each data row, so a slot must write its file anew before it reads it. The folder goes with
    // the test object.
    QTemporaryDir m_dir;
    // Kept together with m_hadZone, because qgetenv() gives an empty array both for an unset
    // variable and for an empty one, and the two need different restoring.
    QByteArray m_zoneBefore;
    bool m_hadZone = false;

    // Opening for writing cuts an existing file to nothing, so a name can be reused. The QFile
    // closes on return, which puts the bytes on disk before the caller opens the path. A failure
    // ends the whole run, as no test could mean anything after it.
    QString writeFile(const char *name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // Formats through writeDataRows() into memory, which tests the text alone, without the file
    // replacing that exportDataFile() adds. The count must match the array behind the pointer.
    static QByteArray rows(const double *values, int count, const QDateTime &start, int sampleRate,
                           const QString &unit)
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        if (!ohmix::writeDataRows(buffer, values, count, start, sampleRate, unit))
            qFatal("writing into a buffer failed");
        return buffer.data();
    }

    // Exports rows of values to target in a child process with the given file-size limit
    // (0: none). True when the child ended normally with a failed export; its reason is then
    // in *reason.
    static bool exportInChild(const QString &target, qint64 fileSizeLimit, QString *reason)
    {
        // The child has its own copy of the memory, so the text in why can reach the parent only
        // through a pipe.
        int fds[2];
        if (::pipe(fds) != 0)
            return false;
        // The child leaves through _exit() on every path. A normal return or exit() would let it
        // go on with the test run or clean up things that belong to the parent, such as the
        // temporary folder.
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(fds[0]);
            // The order matters: by default SIGXFSZ ends the process at the first write beyond the
            // limit. Once it is ignored, that write fails with EFBIG, which the export can report.
            if (fileSizeLimit > 0) {
                std::signal(SIGXFSZ, SIG_IGN);
                // The current limits are read first so that only the soft limit changes and the
                // hard one is passed back as it was.
                rlimit limit{};
                ::getrlimit(RLIMIT_FSIZE, &limit);
                limit.rlim_cur = rlim_t(fileSizeLimit);
                if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                    ::_exit(3);
            }
            // Enough rows to fill several write chunks.
            const QVector<double> values(20000, 3.25);
            // A row here is 31 bytes, so 20000 rows make 620000 bytes, well beyond both limits in
            // use, 1000 and 150000 bytes.
            QString why;
            const bool written = ohmix::exportDataFile(target, values.constData(), values.size(),
                                                       QDateTime(QDate(2024, 1, 1), QTime(0, 0)), 10,
                                                       QStringLiteral("V"), &why);
            const QByteArray text = why.toUtf8();
            // A short write counts as failure too, so that the parent never compares a reason that
            // was cut off.
            const bool sent = ::write(fds[1], text.constData(), size_t(text.size())) == text.size();
            ::_exit(!written && sent ? 0 : 1);
        }
        ::close(fds[1]);
        // fork() gives -1 on failure. The write end is closed already, so only the read end is
        // left to release.
        if (child < 0) {
            ::close(fds[0]);
            return false;
        }
        QByteArray text;
        char buffer[256];
        ssize_t n;
        // read() gives 0 once no write end is open any more, which is why the parent closed its
        // own copy before this loop; otherwise it would wait forever. An interrupted read gives
        // -1, is tried again, and appends nothing because of the qMax.
        while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
            text.append(buffer, int(qMax<ssize_t>(n, 0)));
        ::close(fds[0]);
        // The child is waited for only after the pipe is drained, so it cannot hang on a full pipe
        // while the parent waits for its end.
        int status = 0;
        if (::waitpid(child, &status, 0) != child)
            return false;
        // The exit status has a meaning only after a normal end. A child stopped by a signal, for
        // example by SIGXFSZ, must not pass for a reported failure.
        if (!WIFEXITED(status)) {
            qWarning("the exporting child ended by signal %d", WIFSIGNALED(status) ? WTERMSIG(status) : 0);
            return false;
        }
        *reason = QString::fromUtf8(text);
        // Status 0 means that the export failed and its reason was sent in full. Status 1 means
        // that it succeeded or the reason did not get through, and 3 that the limit could not be
        // set.
        return WEXITSTATUS(status) == 0;
    }

private slots:
    // QtTest calls this once before the other slots. If a check here fails, the other slots are
    // not run.
    void initTestCase()
    {
        // A zone with daylight saving time, so that row times cross a change of the offset
        // (2024: forward on 31 March at 02:00, back on 27 October at 03:00).
        m_zoneBefore = qgetenv("TZ");
        m_hadZone = qEnvironmentVariableIsSet("TZ");
        qputenv("TZ", "Europe/Berlin");
        // The C library keeps the zone it has read, so it must be told to look at TZ again.
        tzset();
        // Proves that the zone is in effect: one hour ahead of UTC in January, two in July. On a
        // system without the zone data, the tests across clock changes would otherwise run without
        // any change to cross.
        QCOMPARE(QDateTime(QDate(2024, 1, 15), QTime(12, 0)).offsetFromUtc(), 3600);
        QCOMPARE(QDateTime(QDate(2024, 7, 15), QTime(12, 0)).offsetFromUtc(), 7200);
        QVERIFY(m_dir.isValid());
    }

    // Runs after all slots, also when some failed, and puts back the zone; an unset variable
    // becomes unset again, not empty.
    void cleanupTestCase()
    {
        if (m_hadZone)
            qputenv("TZ", m_zoneBefore);
        else
            qunsetenv("TZ");
        tzset();
    }

    void exportWritesRowsToTheCharacter()
    {
        // A sample rate of 100 means ten seconds per row, so the times read 09, 19 and 29. The
        // values show the padding to six decimals: -0.0123 becomes -0.012300.
        const double values[] = {0.5, -2.25, -0.0123};
        const QDateTime start(QDate(2024, 12, 24), QTime(13, 5, 9));
        QCOMPARE(rows(values, 3, start, 100, QStringLiteral("V")),
                 QByteArray("24.12.2024\t13:05:09\t0.500000\tV\n"
                            "24.12.2024\t13:05:19\t-2.250000\tV\n"
                            "24.12.2024\t13:05:29\t-0.012300\tV\n"));
    }

    void exportLeavesTheValueOfAGapEmpty()
    {
        // Gaps at the start, alone, and two in a row. Each keeps its row, its time and both tabs
        // around the empty field, so the values after it stay at their times.
        const double values[] = {ohmix::kGap, 0.5, ohmix::kGap, ohmix::kGap, -2.25};
        const QDateTime start(QDate(2024, 12, 24), QTime(13, 5, 9));
        QCOMPARE(rows(values, 5, start, 100, QStringLiteral("V")),
                 QByteArray("24.12.2024\t13:05:09\t\tV\n"
                            "24.12.2024\t13:05:19\t0.500000\tV\n"
                            "24.12.2024\t13:05:29\t\tV\n"
                            "24.12.2024\t13:05:39\t\tV\n"
                            "24.12.2024\t13:05:49\t-2.250000\tV\n"));
    }

    void exportKeepsThePointInEveryLocale()
    {
        // A default-constructed QLocale is a copy of the current default, which makes it the value
        // to put back.
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const double values[] = {1234.5};
        const QByteArray text = rows(values, 1, QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)), 10,
                                     QStringLiteral("°C"));
        // Restored before the comparison, because a failing QCOMPARE returns at once and would
        // leave the German locale to the slots that follow.
        QLocale::setDefault(before);
        // The number keeps its point and gets no group separator, where German would write a
        // comma. The unit goes out in the local 8-bit encoding.
        QCOMPARE(text, "02.01.2024\t03:04:05\t1234.500000\t" + QStringLiteral("°C").toLocal8Bit() + "\n");
    }

    // The value column as QByteArray::number(v, 'f', 6) wrote it before the export formatted
    // numbers itself: the old text is the reference.
    void exportWritesValuesAsTheyWereWritten_data()
    {
        QTest::addColumn<double>("value");
        QTest::newRow("zero") << 0.0;
        QTest::newRow("negative zero") << -0.0;
        // The digits all round away here, so this row is about the sign in front of the zero.
        QTest::newRow("negative rounding to zero") << -4e-7;
        QTest::newRow("negative") << -2.25;
        QTest::newRow("tiny") << 5e-324;
        QTest::newRow("negative tiny") << -2.2250738585072014e-308;
        QTest::newRow("large") << 1e22;
        QTest::newRow("largest") << 1.7976931348623157e308;
        QTest::newRow("negative largest") << -1.7976931348623157e308;
        QTest::newRow("not a decimal") << 0.1;
        QTest::newRow("rounds up") << 2.0000006;
        // The carry runs through every decimal and adds a digit in front: 9.9999996 becomes
        // 10.000000.
        QTest::newRow("nines carry") << 9.9999996;
        // 0.0078125 is 1/128, held exactly and just halfway between 0.007812 and 0.007813.
        // Rounding to even gives the lower one, rounding halves up the higher one.
        QTest::newRow("half of the last place") << 0.0078125;
        QTest::newRow("negative half of the last place") << -0.0078125;
        QTest::newRow("half with a large integer part") << 3968928267223.1953125;
        // 3/128 lies halfway between 0.023437 and 0.023438. Here the even neighbour is the upper
        // one, so rounding to even and rounding up agree.
        QTest::newRow("half that rounds to even as well") << 0.0234375;
        // 2^53 - 1 is the largest odd integer a double holds exactly. Divided by 128 it is still
        // exact and still a half of the last place, with every bit of the mantissa in use.
        QTest::newRow("half at the last bit of the mantissa") << std::ldexp(double((qint64(1) << 53) - 1), -7);
        // The closest doubles on either side of 1/128. They must round by their side and not be
        // taken for the half itself.
        QTest::newRow("just below a half") << std::nextafter(0.0078125, 0.0);
        QTest::newRow("just above a half") << std::nextafter(0.0078125, 1.0);
    }

    void exportWritesValuesAsTheyWereWritten()
    {
        // The expected text is computed by Qt at run time, so the table needs no written results.
        QFETCH(double, value);
        const QByteArray text = rows(&value, 1, QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)), 10, QStringLiteral("V"));
        QCOMPARE(text, "02.01.2024\t03:04:05\t" + QByteArray::number(value, 'f', 6) + "\tV\n");
    }

    // Every exact half of the last place between two rows of random bits agrees as well: the
    // case in which the two roundings differ.
    void exportWritesHalvesAsTheyWereWritten()
    {
        QVector<double> values;
        // A fixed start value and a 64-bit generator that wraps around, so every run tests the
        // same numbers.
        quint64 bits = 0x9E3779B97F4A7C15ull;
        for (int i = 0; i < 20000; ++i) {
            bits = bits * 6364136223846793005ull + 1442695040888963407ull;
            // The shift runs from 11 to 50 and leaves 53 to 14 bits, so the integer always fits a
            // double exactly. Setting the lowest bit makes it odd. An odd k gives k/128, which is
            // k times 7812.5 millionths and so always ends in a half.
            const qint64 odd = qint64(bits >> (11 + i % 40)) | 1;  // odd multiples of 1/128
            values << std::ldexp(double(i % 2 ? -odd : odd), -7);
        }
        const QByteArray text = rows(values.constData(), values.size(), QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)),
                                     10, QStringLiteral("V"));
        const QList<QByteArray> lines = text.split('\n');
        // Each row ends with a line end, so the split yields one empty piece after the last row.
        QCOMPARE(lines.size(), values.size() + 1);
        for (int i = 0; i < values.size(); ++i)
            QCOMPARE(lines.at(i).split('\t').at(2), QByteArray::number(values.at(i), 'f', 6));
    }

    // A stop asked for through the progress, in the middle or at the last moment before the
    // commit, leaves an existing file exactly as it was and no file beside it.
    void cancelledExportLeavesTheFileAsItWas_data()
    {
        // A positive number stops at that call of the progress; -1 stops when the progress reports
        // all rows done.
        QTest::addColumn<int>("stopAtCall");
        QTest::newRow("at the first chunk") << 1;
        QTest::newRow("before the commit") << -1;
    }

    void cancelledExportLeavesTheFileAsItWas()
    {
        QFETCH(int, stopAtCall);
        // A folder of its own, so that the listing at the end can name everything in it.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kept.txt"));
        const QByteArray old("01.01.2024\t00:00:00\t1.000000\tA\n");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(old) == old.size());
        }
        const QVector<double> values(100000, 3.25);  // several chunks
        int calls = 0;
        qint64 lastDone = -1;
        bool advancing = true;
        // Returning false asks for the stop. The rows done must grow with every call and stay
        // within a total that is the number of rows; one breach leaves advancing false for good.
        const ohmix::FileProgress progress = [&](qint64 done, qint64 total) {
            ++calls;
            advancing = advancing && done > lastDone && done <= total && total == values.size();
            lastDone = done;
            // With 1 the first call gives 1 < 1 and stops at once. With -1 the answer stays true
            // until done equals total.
            return stopAtCall < 0 ? done < total : calls < stopAtCall;
        };
        QString reason;
        QVERIFY(!ohmix::exportDataFile(path, values.constData(), values.size(), QDateTime(QDate(2024, 1, 1), QTime(0, 0)),
                                       10, QStringLiteral("V"), &reason, progress));
        QCOMPARE(reason, QStringLiteral("cancelled"));
        QVERIFY(advancing);
        // The late stop must come after several chunks with all rows reported. The early one must
        // come after some rows but before the last, with no further call once the stop was asked
        // for.
        if (stopAtCall < 0)
            QVERIFY(calls > 2 && lastDone == values.size());
        else
            QVERIFY(calls == 1 && lastDone > 0 && lastDone < values.size());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), old);
        // Hidden files are listed too, so a temporary file left under a dotted name would show.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({QStringLiteral("kept.txt")}));
    }

    // The progress of a read goes up to the end in both passes; a stop anywhere leaves the
    // contents untouched.
    void readReportsProgressAndStops_data()
    {
        // An undisturbed read reports five times: calls 1 and 2 in the first pass, 3 and 4 in the
        // second, 5 at the end. The stops are chosen by these numbers.
        QTest::addColumn<int>("stopAtCall");  // 0: never
        QTest::newRow("to the end") << 0;
        QTest::newRow("in the first pass") << 1;
        QTest::newRow("in the second pass") << 3;
        QTest::newRow("after the last row") << 5;
    }

    void readReportsProgressAndStops()
    {
        QFETCH(int, stopAtCall);
        const QVector<double> values(150000, -1.5);  // two reports per pass, then the end
        const QByteArray bytes = rows(values.constData(), values.size(), QDateTime(QDate(2024, 1, 1), QTime(0, 0)), 10,
                                      QStringLiteral("V"));
        QBuffer buffer;
        // The data must be set before opening, as QBuffer ignores setData() while it is open.
        buffer.setData(bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QList<qint64> reports;
        const ohmix::FileProgress progress = [&](qint64 done, qint64 total) {
            // The total is twice the file size because each of the two passes goes over all bytes.
            // A wrong total adds a -1, which upsets the count and the order checked below.
            if (total != 2 * bytes.size())
                reports << -1;
            reports << done;
            // The list is never empty here, so a stopAtCall of 0 never matches and the read runs
            // to its end.
            return reports.size() != stopAtCall;
        };
        DataFileContents c;
        // A period no read can give; it shows afterwards whether the contents were touched.
        c.period = -7;
        QString problem;
        const bool read = ohmix::readDataFile(buffer, &c, &problem, ohmix::MaxDataRows, progress);
        QCOMPARE(read, stopAtCall == 0);
        if (read) {
            QCOMPARE(c.values.size(), values.size());
            QCOMPARE(reports.size(), 5);
            QCOMPARE(reports.last(), 2 * qint64(bytes.size()));
            QVERIFY(std::is_sorted(reports.cbegin(), reports.cend()));
            // The second report still belongs to the first pass, below one file size, and the
            // third to the second pass, above it.
            QVERIFY(reports.at(1) < bytes.size() && reports.at(2) > bytes.size());
        } else {
            QCOMPARE(problem, QStringLiteral("cancelled"));
            QCOMPARE(c.period, -7);
            QVERIFY(c.values.isEmpty());
        }
    }

    void stepIsThePeriodRoundedToSeconds_data()
    {
        // The sample rate counts tenths of a second: 15 is 1.5 s and gives 2, while 14 is 1.4 s
        // and gives 1.
        QTest::addColumn<int>("sampleRate");
        QTest::addColumn<int>("seconds");
        // A step of 0 puts the same time on all rows.
        QTest::newRow("0.1 s gives 0") << 1 << 0;
        QTest::newRow("0.5 s rounds up to 1") << 5 << 1;
        QTest::newRow("1.5 s rounds up to 2") << 15 << 2;
        QTest::newRow("1.4 s rounds down to 1") << 14 << 1;
        QTest::newRow("10 s") << 100 << 10;
    }
    void stepIsThePeriodRoundedToSeconds()
    {
        QFETCH(int, sampleRate);
        QFETCH(int, seconds);
        QCOMPARE(ohmix::exportStepSeconds(sampleRate), seconds);
    }

    // Row times are computed without QDateTime on the common path; they must be
    // what QDateTime::addSecs gives, also across offset changes and outside 1970..2037.
    void rowTimesAreThoseOfAddSecs_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<int>("sampleRate");
        QTest::addColumn<int>("count");
        // 600 s per row over 60 rows covers 9 h 50 min from midnight and so crosses the change at
        // 02:00. The 450 ms in the start must not shift the seconds shown.
        QTest::newRow("spring forward") << QDateTime(QDate(2024, 3, 31), QTime(0, 0, 7, 450)) << 6000 << 60;
        // Steps of 300 s from 01:00 pass through both runs of the hour from 02:00 to 03:00.
        QTest::newRow("fall back") << QDateTime(QDate(2024, 10, 27), QTime(1, 0, 0)) << 3000 << 60;
        QTest::newRow("before 1970") << QDateTime(QDate(1969, 12, 31), QTime(23, 0, 0)) << 6000 << 30;
        QTest::newRow("into 2038") << QDateTime(QDate(2037, 12, 31), QTime(23, 0, 0)) << 6000 << 30;
        // The rows cross 01:00 UTC, when the local zone changes its offset. A start in UTC must
        // not follow that change.
        QTest::newRow("UTC start") << QDateTime(QDate(2024, 3, 31), QTime(0, 0, 0), Qt::UTC) << 6000 << 30;
    }
    void rowTimesAreThoseOfAddSecs()
    {
        QFETCH(QDateTime, start);
        QFETCH(int, sampleRate);
        QFETCH(int, count);
        const QVector<double> values(count, 1.0);
        const QList<QByteArray> lines = rows(values.constData(), count, start, sampleRate, QString()).split('\n');
        QCOMPARE(lines.size(), count + 1);
        const int step = ohmix::exportStepSeconds(sampleRate);
        for (int i = 0; i < count; ++i) {
            // The offset is computed from the start for each row in 64 bits, not added up from row
            // to row. The empty unit still leaves its tab at the end.
            const QString expected = start.addSecs(qint64(i) * step).toString(QStringLiteral("dd.MM.yyyy\tHH:mm:ss"))
                + QStringLiteral("\t1.000000\t");
            QCOMPARE(QString::fromLatin1(lines.at(i)), expected);
        }
    }

    void exportThenReadGivesTheDataBack()
    {
        // None of these has more than six decimals, so the written text loses nothing and the
        // values can be compared exactly; 1e-6 is the smallest step the format can show.
        const double values[] = {0.5, -2.25, 1e-6, 123456.123456};
        const QDateTime start(QDate(2024, 12, 24), QTime(13, 5, 9));
        const QString path = m_dir.filePath(QStringLiteral("roundtrip.txt"));
        QString reason;
        QVERIFY(ohmix::exportDataFile(path, values, 4, start, 100, QStringLiteral("V"), &reason));

        DataFileContents c;
        QString problem;
        QVERIFY2(ohmix::readDataFile(path, &c, &problem), qPrintable(problem));
        QCOMPARE(c.start, start);
        QCOMPARE(c.unit, QStringLiteral("V"));
        QCOMPARE(c.period, 10);
        QCOMPARE(c.values, QVector<double>({0.5, -2.25, 1e-6, 123456.123456}));
    }

    void exportReplacesAnExistingFile()
    {
        // The old content is far longer than the one new row, so any of it left behind the new
        // text would be found.
        const QString path = writeFile("existing.txt", QByteArray(10000, 'x'));
        const double values[] = {1.0};
        QString reason;
        QVERIFY(ohmix::exportDataFile(path, values, 1, QDateTime(QDate(2024, 1, 1), QTime(0, 0)), 10,
                                      QStringLiteral("A"), &reason));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("01.01.2024\t00:00:00\t1.000000\tA\n"));
    }

    // Each export runs in a child process, so that a file-size limit stays there; like the
    // programs, the child ignores the signal of the limit and sees the failing write instead.
    void exportReportsWhyItCouldNotWrite_data()
    {
        // The target may hold the placeholders <dir>, <ro> and <existing>, which the test replaces
        // with real paths.
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("needsNonRoot");
        QTest::addColumn<qint64>("fileSizeLimit");  // 0: none
        QTest::addColumn<QString>("reason");
        // Linux lets this device be opened but fails every write to it with ENOSPC.
        QTest::newRow("full device") << QStringLiteral("/dev/full") << false << qint64(0)
                                     << "No space left on device";
        QTest::newRow("directory") << QStringLiteral("<dir>") << false << qint64(0)
                                   << "Filename refers to a directory";
        QTest::newRow("missing folder") << QStringLiteral("<dir>/no/such/folder/x.txt") << false << qint64(0)
                                        << "No such file or directory";
        QTest::newRow("read-only folder") << QStringLiteral("<ro>/x.txt") << true << qint64(0) << "Permission denied";
        QTest::newRow("file-size limit within the first chunk")
            << QStringLiteral("<dir>/limited.txt") << false << qint64(1000) << "File too large";
        // At 31 bytes a row the limit falls after about 4800 of the 20000 rows, when part of the
        // data is already written.
        QTest::newRow("file-size limit after some chunks")
            << QStringLiteral("<dir>/limited.txt") << false << qint64(150000) << "File too large";
        QTest::newRow("file-size limit over an existing file")
            << QStringLiteral("<existing>") << false << qint64(1000) << "File too large";
    }
    void exportReportsWhyItCouldNotWrite()
    {
        QFETCH(QString, target);
        QFETCH(bool, needsNonRoot);
        QFETCH(qint64, fileSizeLimit);
        QFETCH(QString, reason);
        if (needsNonRoot && geteuid() == 0)
            QSKIP("root writes into read-only folders");
        const QString ro = m_dir.filePath(QStringLiteral("ro"));
        QVERIFY(QDir().mkpath(ro));
        QVERIFY(QFile::setPermissions(ro, QFile::ReadOwner | QFile::ExeOwner));
        const QByteArray before("01.01.2020\t00:00:00\t1.000000\tV\n01.01.2020\t00:00:01\t2.000000\tV\n");
        const QString existing = writeFile("existing-before-failure.txt", before);
        target.replace(QStringLiteral("<dir>"), m_dir.path())
            .replace(QStringLiteral("<ro>"), ro)
            .replace(QStringLiteral("<existing>"), existing);

        QString found;
        QVERIFY(exportInChild(target, fileSizeLimit, &found));
        // Made writable again before the comparisons, since a failing one returns from the
        // function.
        QFile::setPermissions(ro, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(found, reason);
        if (target == QLatin1String("/dev/full"))
            QVERIFY(!QFileInfo(target).isFile());  // the device node is still a device
        // Checked for every target, not only for <existing>: no failed export may change this
        // file.
        QFile kept(existing);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), before);
        // Nothing half-written stays behind.
        QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("limited.txt"))));
    }

    void readAccepts_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<int>("period");
        QTest::addColumn<QVector<double>>("values");
        QTest::newRow("short numbers, value without leading digit")
            << QByteArray("1.2.2024\t3:4:5\t.5\tA\n1.2.2024\t3:4:7\t-.25\tA\n")
            << QDateTime(QDate(2024, 2, 1), QTime(3, 4, 5)) << "A" << 2 << QVector<double>{0.5, -0.25};
        // Two steps make up 25 s, a mean of 12.5 s, which is cut to 12 and not rounded to 13.
        QTest::newRow("period is the mean, truncated")
            << QByteArray("01.01.2024\t00:00:00\t1.0\tV\n01.01.2024\t00:00:10\t2.0\tV\n01.01.2024\t00:00:25\t3.0\tV\n")
            << QDateTime(QDate(2024, 1, 1), QTime(0, 0)) << "V" << 12 << QVector<double>{1, 2, 3};
        // Lines that are empty after the first are skipped and add no row: two rows a minute apart
        // remain.
        QTest::newRow("CR LF, empty lines, no final line end")
            << QByteArray("01.01.2024\t00:00:00\t1.0\tmV\r\n\r\n\n01.01.2024\t00:01:00\t2.0\tmV")
            << QDateTime(QDate(2024, 1, 1), QTime(0, 0)) << "mV" << 60 << QVector<double>{1, 2};
        // The first row is held to the strict form, with a decimal point and a unit column. Later
        // rows may have integers, exponents, spaces around the number or no unit. The unit comes
        // from the first row, so the later x does not count.
        QTest::newRow("later rows: other number forms, no unit column")
            << QByteArray("01.01.2024\t00:00:00\t1.0\t\n01.01.2024\t00:00:01\t12\n01.01.2024\t00:00:02\t1e-3\tx\n"
                          "01.01.2024\t00:00:03\t +4 \tx\n")
            << QDateTime(QDate(2024, 1, 1), QTime(0, 0)) << "" << 1 << QVector<double>{1, 12, 1e-3, 4};
        // The literal is split after the byte order mark because a hex escape would otherwise take
        // the digits 01 as part of itself.
        QTest::newRow("unit with spaces and tabs: up to the next tab")
            << QByteArray("\xEF\xBB\xBF" "01.01.2024\t00:00:00\t1.0\tdeg C\tnote\n01.01.2024\t00:00:05\t2.0\tdeg C\n")
            << QDateTime(QDate(2024, 1, 1), QTime(0, 0)) << "deg C" << 5 << QVector<double>{1, 2};
        QTest::newRow("across midnight")
            << QByteArray("31.12.2024\t23:59:50\t1.0\tV\n01.01.2025\t00:00:10\t2.0\tV\n")
            << QDateTime(QDate(2024, 12, 31), QTime(23, 59, 50)) << "V" << 20 << QVector<double>{1, 2};
        const double gap = ohmix::kGap;
        QTest::newRow("empty value fields are gaps, the first row's too")
            << QByteArray("01.01.2024\t00:00:00\t\tV\n01.01.2024\t00:00:10\t2.0\tV\n01.01.2024\t00:00:20\t\tV\n")
            << QDateTime(QDate(2024, 1, 1), QTime(0, 0)) << "V" << 10 << QVector<double>{gap, 2, gap};
        // Only a later row may end right after the tab of its empty value; readRefuses_data() has
        // the same form as a first row, where it is refused.
        QTest::newRow("a later gap at the line end, without unit column")
            << QByteArray("01.01.2024\t00:00:00\t1.0\tV\r\n01.01.2024\t00:00:10\t\r\n01.01.2024\t00:00:20\t")
            << QDateTime(QDate(2024, 1, 1), QTime(0, 0)) << "V" << 10 << QVector<double>{1, gap, gap};
        QTest::newRow("nothing but gaps")
            << QByteArray("01.01.2024\t00:00:00\t\t\n01.01.2024\t00:00:10\t\t\n")
            << QDateTime(QDate(2024, 1, 1), QTime(0, 0)) << "" << 10 << QVector<double>{gap, gap};
        // Where the clocks go back, 02:00 to 02:59 comes twice: first at +2 h, then at +1 h.
        const auto summer = [](int h, int m) { return QDateTime(QDate(2024, 10, 27), QTime(h, m), Qt::OffsetFromUTC, 7200); };
        // The fifth row reads 02:00 after 02:40. Taken as the second pass, it is 20 minutes later
        // and not 40 minutes earlier, so all five steps are 1200 s.
        QTest::newRow("clocks go back: rows into the second pass of the repeated hour")
            << QByteArray("27.10.2024\t01:40:00\t1.0\tV\n27.10.2024\t02:00:00\t2.0\tV\n27.10.2024\t02:20:00\t3.0\tV\n"
                          "27.10.2024\t02:40:00\t4.0\tV\n27.10.2024\t02:00:00\t5.0\tV\n27.10.2024\t02:20:00\t6.0\tV\n")
            << summer(1, 40) << "V" << 1200 << QVector<double>{1, 2, 3, 4, 5, 6};
        // 02:59 at +2 h is 00:59 UTC and 02:00 at +1 h is 01:00 UTC, one minute apart.
        QTest::newRow("clocks go back: a repeated time right after its first pass")
            << QByteArray("27.10.2024\t02:59:00\t1.0\tV\n27.10.2024\t02:00:00\t2.0\tV\n")
            << summer(2, 59) << "V" << 60 << QVector<double>{1, 2};
        QTest::newRow("clocks go back: a first row in the repeated hour is its first pass")
            << QByteArray("27.10.2024\t02:30:00\t1.0\tV\n27.10.2024\t02:50:00\t2.0\tV\n")
            << summer(2, 30) << "V" << 1200 << QVector<double>{1, 2};
        // The clock shows two hours between the rows, but 01:30 at +2 h is 23:30 UTC and 03:30 at
        // +1 h is 02:30 UTC, so three hours have passed.
        QTest::newRow("clocks go back: rows after the repeated hour")
            << QByteArray("27.10.2024\t01:30:00\t1.0\tV\n27.10.2024\t03:30:00\t2.0\tV\n")
            << summer(1, 30) << "V" << 3 * 3600 << QVector<double>{1, 2};
        // Where the clocks go forward, 02:00 to 02:59 does not come at all.
        const auto winter = [](int h, int m) { return QDateTime(QDate(2024, 3, 31), QTime(h, m), Qt::OffsetFromUTC, 3600); };
        // 01:40 at +1 h is 00:40 UTC and 03:00 at +2 h is 01:00 UTC: 20 minutes, although the
        // clock shows 80.
        QTest::newRow("clocks go forward: rows on both sides of the skipped hour")
            << QByteArray("31.03.2024\t01:40:00\t1.0\tV\n31.03.2024\t03:00:00\t2.0\tV\n31.03.2024\t03:20:00\t3.0\tV\n")
            << winter(1, 40) << "V" << 1200 << QVector<double>{1, 2, 3};
        // 02:10 read at +1 h is 01:10 UTC, 20 minutes after 01:50.
        QTest::newRow("clocks go forward: a time in the skipped hour counts with the old offset")
            << QByteArray("31.03.2024\t01:50:00\t1.0\tV\n31.03.2024\t02:10:00\t2.0\tV\n")
            << winter(1, 50) << "V" << 1200 << QVector<double>{1, 2};
    }
    void readAccepts()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QDateTime, start);
        QFETCH(QString, unit);
        QFETCH(int, period);
        QFETCH(QVector<double>, values);
        DataFileContents c;
        QString problem;
        QVERIFY2(ohmix::readDataFile(writeFile("accept.txt", bytes), &c, &problem), qPrintable(problem));
        // QDateTime compares the moments, so a start given with a fixed offset equals the same
        // moment in local time. This also tells the two passes of the repeated hour apart.
        QCOMPARE(c.start, start);
        QCOMPARE(c.unit, unit);
        QCOMPARE(c.period, period);
        QCOMPARE(shown(c.values), shown(values));
    }

    void readRefuses_data()
    {
        const QByteArray row0("01.01.2024\t00:00:00\t1.000000\tV\n");
        const QByteArray row1("01.01.2024\t00:00:10\t2.000000\tV\n");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("problem");
        QTest::newRow("empty file") << QByteArray() << "empty";
        QTest::newRow("first value without a point") << QByteArray("01.01.2024\t00:00:00\t12\tV\n") + row1 << "line 1";
        QTest::newRow("first line without unit column") << QByteArray("01.01.2024\t00:00:00\t1.0\n") + row1 << "line 1";
        QTest::newRow("first line of text") << QByteArray("date\ttime\tvalue\tunit\n") + row0 + row1 << "line 1";
        QTest::newRow("empty first line") << QByteArray("\n") + row0 + row1 << "line 1";
        QTest::newRow("first date impossible") << QByteArray("32.13.2024\t00:00:00\t1.0\tV\n") + row1 << "line 1";
        QTest::newRow("one row") << row0 << "fewer than two";
        QTest::newRow("one row and empty lines") << row0 + "\n\n" << "fewer than two";
        QTest::newRow("same time") << row0 + row0 << "advance";
        QTest::newRow("times go back") << row1 + row0 << "advance";
        // Thirteen rows make twelve steps within 10 s. The mean of 0.83 s is cut to 0, so the file
        // is refused although its last time is later than its first.
        QTest::newRow("less than a second per row") << row0 + row0 + row1 + row1 + row1 + row1 + row1 + row1
                                                            + row1 + row1 + row1 + row1 + row1
                                                     << "advance";
        QTest::newRow("later row with two fields") << row0 + "01.01.2024\t00:00:10\n" << "fewer than three";
        QTest::newRow("later row of spaces") << row0 + " \n" + row1 << "fewer than three";
        QTest::newRow("later value not a number") << row0 + "01.01.2024\t00:00:10\tabc\tV\n" << "no number";
        // Only a field with nothing in it is a gap; a space is neither a gap nor a number.
        QTest::newRow("later value a space") << row0 + "01.01.2024\t00:00:10\t \tV\n" << "no number";
        QTest::newRow("first value a space") << QByteArray("01.01.2024\t00:00:00\t \tV\n") + row1 << "line 1";
        QTest::newRow("first row without value and unit columns")
            << QByteArray("01.01.2024\t00:00:00\t\n") + row1 << "line 1";
        QTest::newRow("later value nan") << row0 + "01.01.2024\t00:00:10\tnan\tV\n" << "no number";
        // Well formed, but beyond the range of a double.
        QTest::newRow("later value too large") << row0 + "01.01.2024\t00:00:10\t1e999\tV\n" << "no number";
        QTest::newRow("later value with comma") << row0 + "01.01.2024\t00:00:10\t1,5\tV\n" << "no number";
        QTest::newRow("later date impossible") << row0 + "31.02.2024\t00:00:10\t1.0\tV\n" << "date";
        QTest::newRow("later time impossible") << row0 + "01.01.2024\t24:00:10\t1.0\tV\n" << "date";
        QTest::newRow("later date not numbers") << row0 + "1.1.x\t00:00:10\t1.0\tV\n" << "date";
        QTest::newRow("line too long") << row0 + row1 + QByteArray(ohmix::MaxDataLineLength + 1, 'x') + "\n" << "longer";
        // A megabyte without a line end: the length limit has to apply even where no end of the
        // line is found.
        QTest::newRow("endless last line") << row0 + row1 + QByteArray(1 << 20, '1') << "longer";
        QTest::newRow("span beyond the recorder")
            << QByteArray("01.01.2000\t00:00:00\t1.0\tV\n01.01.2024\t00:00:00\t2.0\tV\n") << "span";
    }
    void readRefuses()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, problem);
        DataFileContents c;
        // Values set beforehand must survive the refusal, which shows that nothing is handed back
        // from a file found bad halfway through.
        c.unit = QStringLiteral("untouched");
        c.period = -7;
        QString found;
        QVERIFY(!ohmix::readDataFile(writeFile("refuse.txt", bytes), &c, &found));
        QVERIFY2(found.contains(problem), qPrintable(found));
        QCOMPARE(c.unit, QStringLiteral("untouched"));
        QCOMPARE(c.period, -7);
        QVERIFY(c.values.isEmpty());
    }

    // Rows written across both changes of the clocks come back with the period they were
    // written with and every value in its place.
    void exportedAcrossClockChangesReadsBack_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<int>("sampleRate");
        QTest::addColumn<int>("count");
        // 180 minutes after 00:30 at +2 h is 01:30 UTC, shown as 02:30 in the second pass of the
        // hour.
        QTest::newRow("60 s, the last row in the repeated hour")
            << QDateTime(QDate(2024, 10, 27), QTime(0, 30)) << 600 << 181;
        QTest::newRow("1 s through the whole repeated hour")
            << QDateTime(QDate(2024, 10, 27), QTime(1, 59)) << 10 << 2 * 3600 + 120;
        QTest::newRow("10 s across the skipped hour") << QDateTime(QDate(2024, 3, 31), QTime(1, 30)) << 100 << 720;
        // 5089 hours are 212 days and an hour, from 30 March to 28 October, so the rows cross both
        // changes of the year.
        QTest::newRow("an hour, from spring to autumn") << QDateTime(QDate(2024, 3, 30), QTime(12, 0)) << 36000 << 5090;
        QTest::newRow("an hour, from autumn to spring") << QDateTime(QDate(2024, 10, 26), QTime(22, 0)) << 36000 << 3800;
    }
    void exportedAcrossClockChangesReadsBack()
    {
        QFETCH(QDateTime, start);
        QFETCH(int, sampleRate);
        QFETCH(int, count);
        QVector<double> values(count);
        // Multiples of a half survive the six decimals exactly, and each row has its own value, so
        // a lost or swapped row shows.
        for (int i = 0; i < count; ++i)
            values[i] = i * 0.5;
        const QString path = m_dir.filePath(QStringLiteral("clocks.txt"));
        QString reason;
        QVERIFY2(ohmix::exportDataFile(path, values.constData(), count, start, sampleRate, QStringLiteral("V"), &reason),
                 qPrintable(reason));
        DataFileContents c;
        QString problem;
        QVERIFY2(ohmix::readDataFile(path, &c, &problem), qPrintable(problem));
        QCOMPARE(c.start, start);
        QCOMPARE(c.period, ohmix::exportStepSeconds(sampleRate));
        QCOMPARE(c.values, values);
    }

    // A file of as many rows as the limit reads back whole; one row more is refused.
    void readHoldsTheRowLimit_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("as many rows as the limit") << 5 << true;
        QTest::newRow("one row beyond the limit") << 6 << false;
    }
    void readHoldsTheRowLimit()
    {
        QFETCH(int, rows);
        QFETCH(bool, accepted);
        const QVector<double> values(rows, 1.5);
        QBuffer file;
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(ohmix::writeDataRows(file, values.constData(), rows, QDateTime(QDate(2024, 1, 1), QTime(0, 0)), 10,
                                     QStringLiteral("V")));
        DataFileContents c;
        QString problem;
        // The limit of 5 replaces the default one, which keeps the test small. The buffer still
        // stands at its end after the writing, so the reader has to go to the start itself.
        QCOMPARE(ohmix::readDataFile(file, &c, &problem, 5), accepted);
        QCOMPARE(c.values, accepted ? values : QVector<double>());
        if (!accepted)
            QCOMPARE(problem, QStringLiteral("more than 5 rows"));
    }

    void readRefusesAMissingFile()
    {
        DataFileContents c;
        QString problem;
        QVERIFY(!ohmix::readDataFile(m_dir.filePath(QStringLiteral("missing.txt")), &c, &problem));
        QVERIFY(problem.startsWith(QLatin1String("cannot open")));
    }

    void readNeedsASeekableDevice()
    {
        // Never opened, so the reader can neither read nor go back for its second pass and must
        // report failure.
        QBuffer closed;
        DataFileContents c;
        QString problem;
        QVERIFY(!ohmix::readDataFile(closed, &c, &problem));
    }
};

// Sets up a QCoreApplication without any GUI, so the test runs without a display.
QTEST_GUILESS_MAIN(TstDataFile)
#include "tst_datafile.moc"
