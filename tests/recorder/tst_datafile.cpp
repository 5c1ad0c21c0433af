// The recorder's data file: rows written to the character, and every file that
// cannot be a recording refused before anything is handed back.

#include "recorder/datafile.h"
#include "recorder/gap.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <ctime>
#include <unistd.h>

using ohmix::DataFileContents;

namespace {

// Values as text, so that lists holding gaps compare (and print) as they read.
QStringList shown(const QVector<double> &values)
{
    // Gaps become the word "gap" before the comparison, so a gap in the wrong place shows up in
    // the failure message as a differing entry.
    QStringList out;
    // Seventeen significant digits tell any two distinct doubles apart, so comparing the texts is
    // as strict as comparing the numbers.
    for (double v : values)
        out << (ohmix::isGap(v) ? QStringLiteral("gap") : QString::number(v, 'g', 17));
    return out;
}

} // namespace

// Tests the writer on an in-memory buffer, through rows(), and both writer and reader on real
// files below m_dir. The reader's two tables, readAccepts and readRefuses, are counterparts: a
// line form accepted in one often has a near neighbour in the other that is refused. initTestCase
// sets the time zone first, because the local times in the tables depend on it.
class TstDataFile : public QObject
{
    Q_OBJECT

private:
    // Shared by all test functions and removed with its contents when the test object goes. A file
    // name used twice therefore means the same file.
    QTemporaryDir m_dir;

    // Opening for writing truncates, so a data-driven test can reuse one name for each of its
    // rows. Failure ends the program through qFatal, because QVERIFY returns without a value and
    // so cannot be used in a function that returns one.
    QString writeFile(const char *name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        // The QFile is closed on the way out, so the bytes are flushed before the caller opens the
        // path for reading.
        return path;
    }

    // Gives the exact bytes that the writer produces, without a file in between. The buffer is not
    // opened in text mode, so line ends arrive as written.
    static QByteArray rows(const double *values, int count, const QDateTime &start, int sampleRate,
                           const QString &unit)
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        if (!ohmix::writeDataRows(buffer, values, count, start, sampleRate, unit))
            qFatal("writing into a buffer failed");
        return buffer.data();
    }

private slots:
    // Qt Test calls this once before the first test function. A failure here keeps the others from
    // running.
    void initTestCase()
    {
        // A zone with daylight saving time, so that row times cross a change of the offset.
        qputenv("TZ", "Europe/Berlin");
        // Makes the C library take up the new TZ value.
        tzset();
        QVERIFY(m_dir.isValid());
    }

    // The rate counts tenths of a second, so 100 puts the rows 10 s apart: 13:05:09, 13:05:19,
    // 13:05:29. Values have six decimals whatever their size, as in -0.0123 giving -0.012300.
    void exportWritesRowsToTheCharacter()
    {
        const double values[] = {0.5, -2.25, -0.0123};
        const QDateTime start(QDate(2024, 12, 24), QTime(13, 5, 9));
        QCOMPARE(rows(values, 3, start, 100, QStringLiteral("V")),
                 QByteArray("24.12.2024\t13:05:09\t0.500000\tV\n"
                            "24.12.2024\t13:05:19\t-2.250000\tV\n"
                            "24.12.2024\t13:05:29\t-0.012300\tV\n"));
    }

    // A gap drops its number but keeps both tabs around it, so the unit stays in the fourth
    // column. It also keeps its place in time: the value after the first gap is still at 13:05:19.
    void exportLeavesTheValueOfAGapEmpty()
    {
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
        // A default-constructed QLocale is a copy of the current default, kept here to be put
        // back.
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const double values[] = {1234.5};
        const QByteArray text = rows(values, 1, QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)), 10,
                                     QStringLiteral("°C"));
        // Restored before the comparison, because a failing QCOMPARE returns at once and would
        // leave the German locale to the tests that follow.
        QLocale::setDefault(before);
        // The German locale would write a decimal comma, and the file must not. The unit is
        // expected in the local 8-bit encoding, which matters for the degree sign.
        QCOMPARE(text, "02.01.2024\t03:04:05\t1234.500000\t" + QStringLiteral("°C").toLocal8Bit() + "\n");
    }

    // The rate is in tenths of a second and halves round up: 15 is 1.5 s and gives 2, while 14 is
    // 1.4 s and gives 1. A rate of 1 gives a step of 0, so all rows of such an export carry the
    // same time.
    void stepIsThePeriodRoundedToSeconds_data()
    {
        QTest::addColumn<int>("sampleRate");
        QTest::addColumn<int>("seconds");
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
        // 6000 is a step of 10 minutes, so 60 rows reach 9 h 50 min past the start and cross the
        // hour that is left out at 02:00. The 450 ms in the start must not shift the printed
        // seconds.
        QTest::newRow("spring forward") << QDateTime(QDate(2024, 3, 31), QTime(0, 0, 7, 450)) << 6000 << 60;
        // Steps of 5 minutes from 01:00 run through the hour that the clock shows twice.
        QTest::newRow("fall back") << QDateTime(QDate(2024, 10, 27), QTime(1, 0, 0)) << 3000 << 60;
        QTest::newRow("before 1970") << QDateTime(QDate(1969, 12, 31), QTime(23, 0, 0)) << 6000 << 30;
        QTest::newRow("into 2038") << QDateTime(QDate(2037, 12, 31), QTime(23, 0, 0)) << 6000 << 30;
        // The same night as the first row, but in UTC: the times must run on without the local
        // jump.
        QTest::newRow("UTC start") << QDateTime(QDate(2024, 3, 31), QTime(0, 0, 0), Qt::UTC) << 6000 << 30;
    }
    void rowTimesAreThoseOfAddSecs()
    {
        QFETCH(QDateTime, start);
        QFETCH(int, sampleRate);
        QFETCH(int, count);
        const QVector<double> values(count, 1.0);
        // The text ends with a line end, so the split leaves one empty piece after the last row.
        // That is why count + 1 pieces are expected below.
        const QList<QByteArray> lines = rows(values.constData(), count, start, sampleRate, QString()).split('\n');
        QCOMPARE(lines.size(), count + 1);
        const int step = ohmix::exportStepSeconds(sampleRate);
        for (int i = 0; i < count; ++i) {
            // Each time is worked out from the start, not from the row before, so rounding or an
            // offset change cannot add up. The empty unit still has its tab, which ends the
            // expected line.
            const QString expected = start.addSecs(qint64(i) * step).toString(QStringLiteral("dd.MM.yyyy\tHH:mm:ss"))
                + QStringLiteral("\t1.000000\t");
            QCOMPARE(QString::fromLatin1(lines.at(i)), expected);
        }
    }

    // The values have at most six decimals, as many as the file keeps, so none of them loses
    // anything on the way. 1e-6 is the smallest step the format can show. The rate of 100 comes
    // back as a period of 10 seconds.
    void exportThenReadGivesTheDataBack()
    {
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
        // The old content is far longer than the one new row, so a write that did not replace the
        // whole file would leave x characters behind it.
        const QString path = writeFile("existing.txt", QByteArray(10000, 'x'));
        const double values[] = {1.0};
        QString reason;
        QVERIFY(ohmix::exportDataFile(path, values, 1, QDateTime(QDate(2024, 1, 1), QTime(0, 0)), 10,
                                      QStringLiteral("A"), &reason));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("01.01.2024\t00:00:00\t1.000000\tA\n"));
    }

    // The targets hold placeholders that the test replaces with real paths below m_dir.
    // needsNonRoot marks the case that depends on folder permissions, which do not stop root.
    void exportReportsWhatCouldNotBeWritten_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("needsNonRoot");
        // This device can be opened, but writes to it fail for lack of space. The case thus tests
        // an error during writing, where the others have a target that cannot be created.
        QTest::newRow("full device") << QStringLiteral("/dev/full") << false;
        QTest::newRow("directory") << QStringLiteral("<dir>") << false;
        QTest::newRow("missing folder") << QStringLiteral("<dir>/no/such/folder/x.txt") << false;
        QTest::newRow("read-only folder") << QStringLiteral("<ro>/x.txt") << true;
    }
    void exportReportsWhatCouldNotBeWritten()
    {
        QFETCH(QString, target);
        QFETCH(bool, needsNonRoot);
        if (needsNonRoot && geteuid() == 0)
            QSKIP("root writes into read-only folders");
        const QString ro = m_dir.filePath(QStringLiteral("ro"));
        QVERIFY(QDir().mkpath(ro));
        // Without write permission no new file can be made in the folder, while its path can still
        // be followed.
        QVERIFY(QFile::setPermissions(ro, QFile::ReadOwner | QFile::ExeOwner));
        // A target without a placeholder, such as /dev/full, passes through unchanged.
        target.replace(QStringLiteral("<dir>"), m_dir.path()).replace(QStringLiteral("<ro>"), ro);

        // Enough rows to fill more than one write chunk.
        const QVector<double> values(5000, 3.25);
        QString reason;
        QVERIFY(!ohmix::exportDataFile(target, values.constData(), values.size(),
                                       QDateTime(QDate(2024, 1, 1), QTime(0, 0)), 10, QStringLiteral("V"), &reason));
        QVERIFY(!reason.isEmpty());
        if (target == QLatin1String("/dev/full")) {
            QCOMPARE(reason, QStringLiteral("No space left on device"));
            QVERIFY(!QFileInfo(target).isFile());  // the device node is still a device
        }
        QFile::setPermissions(ro, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // The first row sets the start and the unit, and the period is in whole seconds. Later rows
    // may be looser in form than the first one.
    void readAccepts_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<int>("period");
        QTest::addColumn<QVector<double>>("values");
        // Dates read day first: 1.2.2024 is the first of February.
        QTest::newRow("short numbers, value without leading digit")
            << QByteArray("1.2.2024\t3:4:5\t.5\tA\n1.2.2024\t3:4:7\t-.25\tA\n")
            << QDateTime(QDate(2024, 2, 1), QTime(3, 4, 5)) << "A" << 2 << QVector<double>{0.5, -0.25};
        // The intervals are 10 s and 15 s, so 25 s over two intervals make 12.5, cut to 12.
        QTest::newRow("period is the mean, truncated")
            << QByteArray("01.01.2024\t00:00:00\t1.0\tV\n01.01.2024\t00:00:10\t2.0\tV\n01.01.2024\t00:00:25\t3.0\tV\n")
            << QDateTime(QDate(2024, 1, 1), QTime(0, 0)) << "V" << 12 << QVector<double>{1, 2, 3};
        QTest::newRow("CR LF, empty lines, no final line end")
            << QByteArray("01.01.2024\t00:00:00\t1.0\tmV\r\n\r\n\n01.01.2024\t00:01:00\t2.0\tmV")
            << QDateTime(QDate(2024, 1, 1), QTime(0, 0)) << "mV" << 60 << QVector<double>{1, 2};
        // The first row's empty unit stands, and the x in later rows does not replace it.
        // Integers, exponents, a plus sign and spaces around the number are accepted here, though
        // a first value without a point is refused in readRefuses.
        QTest::newRow("later rows: other number forms, no unit column")
            << QByteArray("01.01.2024\t00:00:00\t1.0\t\n01.01.2024\t00:00:01\t12\n01.01.2024\t00:00:02\t1e-3\tx\n"
                          "01.01.2024\t00:00:03\t +4 \tx\n")
            << QDateTime(QDate(2024, 1, 1), QTime(0, 0)) << "" << 1 << QVector<double>{1, 12, 1e-3, 4};
        // The file starts with a UTF-8 byte order mark, which must not be taken for part of the
        // date. The field after the unit is ignored.
        QTest::newRow("unit with spaces and tabs: up to the next tab")
            << QByteArray("\xEF\xBB\xBF" "01.01.2024\t00:00:00\t1.0\tdeg C\tnote\n01.01.2024\t00:00:05\t2.0\tdeg C\n")
            << QDateTime(QDate(2024, 1, 1), QTime(0, 0)) << "deg C" << 5 << QVector<double>{1, 2};
        QTest::newRow("across midnight")
            << QByteArray("31.12.2024\t23:59:50\t1.0\tV\n01.01.2025\t00:00:10\t2.0\tV\n")
            << QDateTime(QDate(2024, 12, 31), QTime(23, 59, 50)) << "V" << 20 << QVector<double>{1, 2};
        const double gap = ohmix::kGap;
        // A first value may be empty because the tab after it shows that a unit column follows.
        QTest::newRow("empty value fields are gaps, the first row's too")
            << QByteArray("01.01.2024\t00:00:00\t\tV\n01.01.2024\t00:00:10\t2.0\tV\n01.01.2024\t00:00:20\t\tV\n")
            << QDateTime(QDate(2024, 1, 1), QTime(0, 0)) << "V" << 10 << QVector<double>{gap, 2, gap};
        // The tab after the time is enough to make an empty third field in a later row. The CR of
        // the line end must not count as its content.
        QTest::newRow("a later gap at the line end, without unit column")
            << QByteArray("01.01.2024\t00:00:00\t1.0\tV\r\n01.01.2024\t00:00:10\t\r\n01.01.2024\t00:00:20\t")
            << QDateTime(QDate(2024, 1, 1), QTime(0, 0)) << "V" << 10 << QVector<double>{1, gap, gap};
        // No number is needed at all: the two times alone give the period of 10 s.
        QTest::newRow("nothing but gaps")
            << QByteArray("01.01.2024\t00:00:00\t\t\n01.01.2024\t00:00:10\t\t\n")
            << QDateTime(QDate(2024, 1, 1), QTime(0, 0)) << "" << 10 << QVector<double>{gap, gap};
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
        QCOMPARE(c.start, start);
        QCOMPARE(c.unit, unit);
        QCOMPARE(c.period, period);
        // Compared as text, so that gaps match gaps.
        QCOMPARE(shown(c.values), shown(values));
    }

    // The second column is a fragment that the message must contain, so each file has to be
    // refused for the expected reason and not for some other one. row0 and row1 are valid and 10 s
    // apart, and most cases add one bad line to them.
    void readRefuses_data()
    {
        const QByteArray row0("01.01.2024\t00:00:00\t1.000000\tV\n");
        const QByteArray row1("01.01.2024\t00:00:10\t2.000000\tV\n");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("problem");
        QTest::newRow("empty file") << QByteArray() << "empty";
        QTest::newRow("first value without a point") << QByteArray("01.01.2024\t00:00:00\t12\tV\n") + row1 << "line 1";
        QTest::newRow("first line without unit column") << QByteArray("01.01.2024\t00:00:00\t1.0\n") + row1 << "line 1";
        // A heading line is not skipped.
        QTest::newRow("first line of text") << QByteArray("date\ttime\tvalue\tunit\n") + row0 + row1 << "line 1";
        QTest::newRow("empty first line") << QByteArray("\n") + row0 + row1 << "line 1";
        QTest::newRow("first date impossible") << QByteArray("32.13.2024\t00:00:00\t1.0\tV\n") + row1 << "line 1";
        // One row has no interval to take a period from.
        QTest::newRow("one row") << row0 << "fewer than two";
        QTest::newRow("one row and empty lines") << row0 + "\n\n" << "fewer than two";
        QTest::newRow("same time") << row0 + row0 << "advance";
        QTest::newRow("times go back") << row1 + row0 << "advance";
        // Thirteen rows span 10 s, so the mean of 10 s over 12 intervals is cut to 0.
        QTest::newRow("less than a second per row") << row0 + row0 + row1 + row1 + row1 + row1 + row1 + row1
                                                            + row1 + row1 + row1 + row1 + row1
                                                     << "advance";
        QTest::newRow("later row with two fields") << row0 + "01.01.2024\t00:00:10\n" << "fewer than three";
        // Only a line with nothing in it is skipped. A single space counts as a row, with too few
        // fields.
        QTest::newRow("later row of spaces") << row0 + " \n" + row1 << "fewer than three";
        QTest::newRow("later value not a number") << row0 + "01.01.2024\t00:00:10\tabc\tV\n" << "no number";
        // A space is not an empty field, so this is a bad number and not a gap.
        QTest::newRow("later value a space") << row0 + "01.01.2024\t00:00:10\t \tV\n" << "no number";
        QTest::newRow("first value a space") << QByteArray("01.01.2024\t00:00:00\t \tV\n") + row1 << "line 1";
        // The same form is a gap in a later row, but the first row must have its unit column.
        QTest::newRow("first row without value and unit columns")
            << QByteArray("01.01.2024\t00:00:00\t\n") + row1 << "line 1";
        QTest::newRow("later value nan") << row0 + "01.01.2024\t00:00:10\tnan\tV\n" << "no number";
        // The number is beyond the range of a double.
        QTest::newRow("later value too large") << row0 + "01.01.2024\t00:00:10\t1e999\tV\n" << "no number";
        QTest::newRow("later value with comma") << row0 + "01.01.2024\t00:00:10\t1,5\tV\n" << "no number";
        QTest::newRow("later date impossible") << row0 + "31.02.2024\t00:00:10\t1.0\tV\n" << "date";
        QTest::newRow("later time impossible") << row0 + "01.01.2024\t24:00:10\t1.0\tV\n" << "date";
        QTest::newRow("later date not numbers") << row0 + "1.1.x\t00:00:10\t1.0\tV\n" << "date";
        QTest::newRow("line too long") << row0 + row1 + QByteArray(ohmix::MaxDataLineLength + 1, 'x') + "\n" << "longer";
        // A mebibyte of digits without a line end: the length limit must also hold for a last line
        // that is never closed.
        QTest::newRow("endless last line") << row0 + row1 + QByteArray(1 << 20, '1') << "longer";
        QTest::newRow("span beyond the recorder")
            << QByteArray("01.01.2000\t00:00:00\t1.0\tV\n01.01.2024\t00:00:00\t2.0\tV\n") << "span";
    }
    void readRefuses()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, problem);
        DataFileContents c;
        // Marks the result before the call. A refusal must leave these values as they are, so a
        // caller never sees half of a file.
        c.unit = QStringLiteral("untouched");
        c.period = -7;
        QString found;
        QVERIFY(!ohmix::readDataFile(writeFile("refuse.txt", bytes), &c, &found));
        QVERIFY2(found.contains(problem), qPrintable(found));
        QCOMPARE(c.unit, QStringLiteral("untouched"));
        QCOMPARE(c.period, -7);
        QVERIFY(c.values.isEmpty());
    }

    // The name is used by no other test, so the file cannot exist.
    void readRefusesAMissingFile()
    {
        DataFileContents c;
        QString problem;
        QVERIFY(!ohmix::readDataFile(m_dir.filePath(QStringLiteral("missing.txt")), &c, &problem));
        QVERIFY(problem.startsWith(QLatin1String("cannot open")));
    }

    // Calls the overload that takes a device. This buffer was never opened, so nothing can be read
    // from it and the call must fail.
    void readNeedsASeekableDevice()
    {
        QBuffer closed;
        DataFileContents c;
        QString problem;
        QVERIFY(!ohmix::readDataFile(closed, &c, &problem));
    }
};

// Runs with a core application only, so no display is needed.
QTEST_GUILESS_MAIN(TstDataFile)
#include "tst_datafile.moc"
