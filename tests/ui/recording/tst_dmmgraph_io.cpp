// SPDX-License-Identifier: GPL-3.0-or-later
// DMMGraph's export, import and printout: data go out and come back exactly, a refused
// file leaves the recorder as it was, and the page carries title, sampling information
// and graph. The file and question dialogs are replaced by scripted answers.

#include "core/settings/settings.h"
#include "ui/plot/dmmgraph.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPrinter>
#include <QProgressDialog>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// The recorder with its dialogs answered by the test.
class ScriptedGraph : public DMMGraph
{
public:
    using DMMGraph::DMMGraph;

    QString exportName;  // null: the save dialog is cancelled
    QString importName;  // null: the open dialog is cancelled
    // Cancel unless a test sets it, so a question nobody expected stops the import and shows up as
    // missing rows.
    int answer = QMessageBox::Cancel;
    int questions = 0;
    QStringList exportStarts;
    QStringList importStarts;

protected:
    QString askExportFileName(const QString &start) override
    {
        // Noted before the answer is given, so a cancelled dialog leaves an entry too; the export
        // test reads the proposed path from such a call.
        exportStarts << start;
        return exportName;
    }
    QString askImportFileName(const QString &start) override
    {
        importStarts << start;
        return importName;
    }
    int askUnsavedData() override
    {
        ++questions;
        return answer;
    }
};

// What an import may change.
struct Snapshot
{
    int count, capacity, rate, window;
    QVector<double> values;
    QDateTime start;
    QString unit;
    double minimum, maximum;
    bool unsaved, running;

    // The members are initialised in the order of their declaration, and the body then reads count
    // to fetch the values one by one.
    explicit Snapshot(const DMMGraph &g)
        : count(g.sampleCount()), capacity(g.sampleCapacity()), rate(g.sampleRateTicks()),
          window(g.windowSamples()), start(g.sampleStartDateTime()), unit(g.sampleUnit()),
          minimum(g.rangeMinimum()), maximum(g.rangeMaximum()), unsaved(g.unsavedData()),
          running(g.isRunning())
    {
        for (int i = 0; i < count; ++i)
            values << g.sampleValue(i);
    }
    // Values are compared exactly, without a tolerance. A NaN is unequal to itself, so a snapshot
    // holding one would not even match an unchanged recorder; the recordings compared here have no
    // gaps.
    bool operator==(const Snapshot &o) const
    {
        return count == o.count && capacity == o.capacity && rate == o.rate && window == o.window
            && values == o.values && start == o.start && unit == o.unit && minimum == o.minimum
            && maximum == o.maximum && unsaved == o.unsaved && running == o.running;
    }
};

// Day 24 cannot pass for a month, and the minute and second below ten must come out padded as 05
// and 09.
const QDateTime ChristmasStart(QDate(2024, 12, 24), QTime(13, 5, 9));

// Three samples every 10 s (100 ticks): 0.5 (the start tick), -2.25 and -0.0123 (period means).
void recordThree(DMMGraph &g)
{
    // The prefix does not reach the file: the unit goes out as V, while the numbers stay as they
    // were added, 0.5 as 0.500000.
    g.setUnit(QStringLiteral("mV"));
    g.setSampleRate(100);
    g.startSLOT();
    // The first value after the start is a sample by itself. Each further sample needs 100 values,
    // so 1 + 100 + 100 calls give three samples.
    g.addValue(0.5);
    for (int i = 0; i < 100; ++i)
        g.addValue(-2.25);
    for (int i = 0; i < 100; ++i)
        g.addValue(-0.0123);
    g.stopSLOT();
    // A fixed start time makes the exported text the same on every run, so it can be compared byte
    // for byte.
    g.setSampleStartDateTime(ChristmasStart);
}

// A file that cannot be opened gives the same empty array as an empty file. Comparisons with
// expected content therefore fail for a missing file, without a check of their own.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One row per sample: date, time, value with six decimals and unit, separated by tabs. The times
// are the start plus 0, 10 and 20 s. The three values fit into six decimals, so nothing is lost on
// the way out and back.
const QByteArray ChristmasFile("24.12.2024\t13:05:09\t0.500000\tV\n"
                               "24.12.2024\t13:05:19\t-2.250000\tV\n"
                               "24.12.2024\t13:05:29\t-0.012300\tV\n");

} // namespace

class TstDMMGraphIO : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests and data rows, so files stay until the test object goes. Tests use file
    // names of their own, and folder listings filter by name because files of other tests lie next
    // to them.
    QTemporaryDir m_dir;

    // Creates the file or replaces its content, and returns the full path. A failure ends the
    // whole program, since QVERIFY cannot be used in a function that returns a value. The file is
    // closed on return, so the bytes are on disk for the caller.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

private slots:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("Ohmix"));
        QCoreApplication::setApplicationName(QStringLiteral("Ohmix"));
        // Sends the writable locations of QStandardPaths to separate test folders, away from those
        // the user's programs work with.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
    }

    void exportWritesTheRowsAndRemembersThePath()
    {
        // Declared before the graph that gets its address, so it is destroyed after it.
        Settings settings;
        ScriptedGraph g(nullptr, &settings);
        recordThree(g);
        QVERIFY(g.unsavedData());
        g.exportName = m_dir.filePath(QStringLiteral("christmas.txt"));
        QVERIFY(g.exportDataSLOT());
        QCOMPARE(readAll(g.exportName), ChristmasFile);
        QVERIFY(!g.unsavedData());

        settings.flush();
        QCOMPARE(settings.getString(QStringLiteral("Ohmix/LastUsesPath"), QString()), g.exportName);
        // A null name plays the cancelled dialog. The dialog was still asked, and the path it was
        // offered must be the one of the export that succeeded before.
        g.exportName = QString();  // cancelled: nothing happens
        QVERIFY(!g.exportDataSLOT());
        QCOMPARE(g.exportStarts.last(), m_dir.filePath(QStringLiteral("christmas.txt")));
    }

    void reimportGivesTheRecordingBack()
    {
        DMMGraph source;
        recordThree(source);
        const QString path = m_dir.filePath(QStringLiteral("again.txt"));
        QVERIFY(source.exportToFile(path));

        DMMGraph g;
        // Differs from the unit in the file, so the V checked below can only come from the import.
        g.setUnit(QStringLiteral("Hz"));
        const ohmix::Recorder::Timing timing = g.recorder()->timing();
        QSignalSpy error(&g, &DMMGraph::error);
        QVERIFY(g.importFromFile(path));

        QCOMPARE(g.sampleCount(), 3);
        // The file holds no rate; it follows from the distance of the rows: 10 s at 0.1 s per tick
        // are 100 ticks.
        QCOMPARE(g.sampleRateTicks(), 100);
        QCOMPARE(g.sampleCapacity(), 4);
        QCOMPARE(g.windowSamples(), 6); // the user's window of 60 s in samples of 10 s
        QVERIFY(g.recorder()->timing() == timing); // the user's timing is not the file's
        QCOMPARE(g.sampleStartDateTime(), ChristmasStart);
        QCOMPARE(g.sampleUnit(), QStringLiteral("V"));
        QCOMPARE(g.sampleValue(0), 0.5);
        QCOMPARE(g.sampleValue(1), -2.25);
        QCOMPARE(g.sampleValue(2), -0.0123);
        QVERIFY(!g.unsavedData());
        // The error signal also fires once when an import succeeds, and then carries just the
        // path. A receiver cannot take the signal alone as a sign of failure.
        QCOMPARE(error.size(), 1);
        QCOMPARE(error.at(0).at(0).toString(), path);
        // Automatic range with zero: the values and 0 are inside.
        QVERIFY(g.rangeMinimum() < -2.25 && g.rangeMaximum() > 0.5);

        // And out again, to the character.
        const QString back = m_dir.filePath(QStringLiteral("back.txt"));
        QVERIFY(g.exportToFile(back));
        QCOMPARE(readAll(back), ChristmasFile);
    }

    void gapsGoOutAsEmptyFieldsAndComeBack()
    {
        // 0.5 at the start, a period without a reading, a period of which half had one.
        DMMGraph source;
        source.setUnit(QStringLiteral("mV"));
        source.setSampleRate(100);
        source.startSLOT();
        source.addValue(0.5);
        // A whole period of 100 ticks without a reading becomes one gap sample. It still takes its
        // place in time, so the next sample lies 20 s after the start and not 10 s.
        for (int i = 0; i < 100; ++i)
            source.addNoValue();
        for (int i = 0; i < 100; ++i) {
            // Only the 50 odd ticks bring a reading. The mean is taken over those, giving -0.0123;
            // counting the empty ticks as zero would give half of that.
            if (i % 2)
                source.addValue(-0.0123);
            else
                source.addNoValue();
        }
        source.stopSLOT();
        source.setSampleStartDateTime(ChristmasStart);
        // The gap keeps its date, time and unit; only the value between the two tabs is missing.
        const QByteArray withGap("24.12.2024\t13:05:09\t0.500000\tV\n"
                                 "24.12.2024\t13:05:19\t\tV\n"
                                 "24.12.2024\t13:05:29\t-0.012300\tV\n");
        const QString path = m_dir.filePath(QStringLiteral("gap.txt"));
        QVERIFY(source.exportToFile(path));
        QCOMPARE(readAll(path), withGap);

        DMMGraph g;
        QVERIFY(g.importFromFile(path));
        QCOMPARE(g.sampleCount(), 3);
        QCOMPARE(g.sampleValue(0), 0.5);
        QVERIFY(ohmix::isGap(g.sampleValue(1)));
        QCOMPARE(g.sampleValue(2), -0.0123);
        QCOMPARE(g.sampleStartDateTime(), ChristmasStart);
        // The automatic range around the values and zero, untouched by the gap.
        QCOMPARE(g.rangeMinimum(), -0.0123 * 1.2);
        // The range reaches a fifth beyond the extremes: 0.5 gives 0.6, and -0.0123 gives
        // -0.01476.
        QCOMPARE(g.rangeMaximum(), 0.5 * 1.2);
        const QString back = m_dir.filePath(QStringLiteral("gap-back.txt"));
        QVERIFY(g.exportToFile(back));
        QCOMPARE(readAll(back), withGap);
    }

    void importRefusesAndLeavesTheRecorderAsItWas_data()
    {
        const QByteArray row0("01.01.2024\t00:00:00\t1.000000\tA\n");
        const QByteArray row1("01.01.2024\t00:00:10\t2.000000\tA\n");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("exists");
        // With exists false the test picks a path that is never written, and the bytes go unused.
        QTest::newRow("cannot be opened") << QByteArray() << false;
        QTest::newRow("value without a point") << QByteArray("01.01.2024\t00:00:00\t12\tA\n") + row1 << true;
        // A single row has no second time from which a sampling period could be taken.
        QTest::newRow("one row") << row0 << true;
        // Three equal times would make the period zero.
        QTest::newRow("times do not advance") << row0 + row0 + row0 << true;
        // Here and in the next rows the fault comes after two good rows, so an import that stored
        // rows while reading would leave a changed recorder behind.
        QTest::newRow("later row lacks fields") << row0 + row1 + "01.01.2024\t00:00:20\n" << true;
        QTest::newRow("later row holds no number") << row0 + row1 + "01.01.2024\t00:00:20\tx\tA\n" << true;
        QTest::newRow("line too long") << row0 + row1 + QByteArray(100000, '7') << true;
        QTest::newRow("empty file") << QByteArray() << true;
        QByteArray garbage(4096, '\0');
        // 151 is odd, so its multiples modulo 256 repeat only after 256 steps; the 4096 bytes run
        // through all values 16 times, beginning with 7.
        for (int i = 0; i < garbage.size(); ++i)
            garbage[i] = char((i * 151 + 7) % 256); // every byte value, tabs and line ends included
        QTest::newRow("binary garbage") << garbage << true;
        QTest::newRow("valid first line, broken later rows")
            << row0 + "01.01.2024\t00:00:10\t\xff\xfe\tA\n" + row1 << true;
    }

    // One line of 100 MB without a line end: refused after reading a bounded piece of it,
    // never the whole line (let alone several copies of it).
    void importOfOneHugeLineIsRefusedWithBoundedMemory()
    {
        const QString path = m_dir.filePath(QStringLiteral("huge.txt"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // 100 chunks of 1 MiB build the file without the test itself ever holding the whole
            // line, which would raise the peak measured below.
            const QByteArray chunk(1 << 20, '7');
            for (int i = 0; i < 100; ++i)
                QCOMPARE(f.write(chunk), qint64(chunk.size()));
        }
        ScriptedGraph g;
        recordThree(g);
        const Snapshot before(g);
        QSignalSpy error(&g, &DMMGraph::error);
        struct rusage usage;
        // ru_maxrss is the highest memory use of the process so far and does not fall again. The
        // difference of two readings is thus the growth beyond the earlier peak, and the allowed
        // 20 MiB are a fifth of the file.
        QCOMPARE(getrusage(RUSAGE_SELF, &usage), 0);
        const long peakBefore = usage.ru_maxrss; // KiB

        // Must come before the import: the expected warning is registered first, and the test
        // fails if it does not appear.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Import of .* refused: ")));
        QVERIFY(!g.importFromFile(path));
        QCOMPARE(getrusage(RUSAGE_SELF, &usage), 0);
        const long grownKiB = usage.ru_maxrss - peakBefore;
        QVERIFY2(grownKiB < 20 * 1024, qPrintable(QStringLiteral("peak memory grew by %1 KiB").arg(grownKiB)));
        QCOMPARE(error.size(), 1);
        // The window shows the reason under the notice.
        const QStringList shown = error.at(0).at(0).toString().split(QLatin1Char('\n'));
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.at(0), QStringLiteral("Oops! Seems not to be a valid file"));
        QVERIFY(!shown.at(1).isEmpty());
        QVERIFY(Snapshot(g) == before);
        // Removed here, as the shared folder would otherwise keep the 100 MiB until the end of the
        // run.
        QFile::remove(path);
    }
    void importRefusesAndLeavesTheRecorderAsItWas()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, exists);
        // Each data row overwrites the same bad.txt, so the rows do not depend on one another.
        const QString path = exists ? writeFile(QStringLiteral("bad.txt"), bytes)
                                    : m_dir.filePath(QStringLiteral("missing.txt"));
        ScriptedGraph g;
        recordThree(g);
        // Taken from a recorder with unsaved samples, a unit and a start time of its own, so a
        // partial import would show in at least one of the compared fields.
        const Snapshot before(g);
        QSignalSpy error(&g, &DMMGraph::error);

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Import of .* refused: ")));
        QVERIFY(!g.importFromFile(path));
        QCOMPARE(error.size(), 1);
        // The window shows the reason under the notice.
        const QStringList shown = error.at(0).at(0).toString().split(QLatin1Char('\n'));
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.at(0), QStringLiteral("Oops! Seems not to be a valid file"));
        QVERIFY(!shown.at(1).isEmpty());
        QVERIFY(Snapshot(g) == before);
    }

    void importAsksOnlyAboutUnsavedData_data()
    {
        QTest::addColumn<bool>("unsaved");
        QTest::addColumn<bool>("alert");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("questions");
        QTest::addColumn<bool>("exported");
        QTest::addColumn<bool>("imported");
        // Where no question is due the scripted answer is Cancel, so a question asked by mistake
        // would also be noticed as a missing import.
        QTest::newRow("saved data: no question") << false << true << int(QMessageBox::Cancel) << 0 << false << true;
        QTest::newRow("alert off: no question") << true << false << int(QMessageBox::Cancel) << 0 << false << true;
        QTest::newRow("overwrite") << true << true << int(QMessageBox::No) << 1 << false << true;
        // Yes only exports. The import is not carried on afterwards and has to be started anew.
        QTest::newRow("export first, no import") << true << true << int(QMessageBox::Yes) << 1 << true << false;
        QTest::newRow("cancel") << true << true << int(QMessageBox::Cancel) << 1 << false << false;
    }
    void importAsksOnlyAboutUnsavedData()
    {
        QFETCH(bool, unsaved);
        QFETCH(bool, alert);
        QFETCH(int, answer);
        QFETCH(int, questions);
        QFETCH(bool, exported);
        QFETCH(bool, imported);
        const QString file = writeFile(QStringLiteral("question.txt"), ChristmasFile);
        ScriptedGraph g;
        g.setAlertUnsaved(alert);
        // Comes before the start and is not stored: the cases without an import expect one sample,
        // the 7.0.
        g.addValue(1.0);
        g.startSLOT();
        g.addValue(7.0);  // one unsaved sample
        g.stopSLOT();
        if (!unsaved) {
            // A successful export is what clears the unsaved mark.
            QVERIFY(g.exportToFile(m_dir.filePath(QStringLiteral("saved.txt"))));
        }
        QCOMPARE(g.unsavedData(), unsaved);
        g.answer = answer;
        g.importName = file;
        g.exportName = m_dir.filePath(QStringLiteral("first.txt"));
        // An earlier data row may have exported to this name; a leftover would make the check for
        // an export succeed wrongly.
        QFile::remove(g.exportName);

        g.importDataSLOT();
        QCOMPARE(g.questions, questions);
        QCOMPARE(QFile::exists(g.exportName), exported);
        // The open dialog comes only after the question has been settled, so a cancelled or
        // exporting run never reaches it.
        QCOMPARE(g.importStarts.size(), imported ? 1 : 0);
        QCOMPARE(g.sampleCount(), imported ? 3 : 1);
    }

    void unsavedQuestionOffersExportFirst()
    {
        // The caller owns the box. It is only inspected here and never shown, so the test does not
        // wait for a click.
        const std::unique_ptr<QMessageBox> box(DMMGraph::createUnsavedQuestion());
        QCOMPARE(box->windowTitle(), QStringLiteral("Ohmix: Unsaved data"));
        QVERIFY(box->text().contains(QLatin1String("Importing data will overwrite your measured data")));
        QCOMPARE(box->defaultButton()->text(), QStringLiteral("Export data first"));
        QCOMPARE(box->button(QMessageBox::No)->text(), QStringLiteral("Import & overwrite data"));
        // Escape and closing the window count as Cancel and so keep the data. The cast gives both
        // sides of QCOMPARE the same type.
        QCOMPARE(box->escapeButton(), static_cast<QAbstractButton *>(box->button(QMessageBox::Cancel)));
    }

    void importStopsARunningRecording()
    {
        const QString file = writeFile(QStringLiteral("running.txt"), ChristmasFile);
        DMMGraph g;
        g.setAlertUnsaved(false);
        g.startSLOT();
        g.addValue(1.0);
        // Set up after the start, so the only signal counted is the one for the stop.
        QSignalSpy running(&g, &DMMGraph::running);
        QVERIFY(g.importFromFile(file));
        QVERIFY(!g.isRunning());
        QCOMPARE(running.size(), 1);
        QCOMPARE(running.at(0).at(0).toBool(), false);
        g.addValue(5.0);  // the tick no longer stores into the imported samples
        QCOMPARE(g.sampleCount(), 3);
    }

    void exportThatFailsIsReportedAndKeepsDataUnsaved_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("reason");
        // /dev/full can be opened, but each write to it fails for lack of space, so this row tests
        // a failing write and the next one a folder that takes no new file. An empty reason means
        // that only the start of the message is checked.
        QTest::newRow("full device") << "/dev/full" << "No space left on device";
        QTest::newRow("read-only folder") << "<ro>/data.txt" << "";
    }
    void exportThatFailsIsReportedAndKeepsDataUnsaved()
    {
        QFETCH(QString, target);
        QFETCH(QString, reason);
        if (target.startsWith(QLatin1String("<ro>"))) {
            // Root is not bound by folder permissions, so the export would succeed.
            if (geteuid() == 0)
                QSKIP("root writes into read-only folders; /dev/full covers the failure");
            const QString ro = m_dir.filePath(QStringLiteral("readonly"));
            QVERIFY(QDir().mkpath(ro));
            QVERIFY(QFile::setPermissions(ro, QFile::ReadOwner | QFile::ExeOwner));
            target.replace(QStringLiteral("<ro>"), ro);
        }
        ScriptedGraph g;
        recordThree(g);
        QSignalSpy error(&g, &DMMGraph::error);
        g.exportName = target;
        QVERIFY(!g.exportDataSLOT());
        QVERIFY(g.unsavedData());
        QCOMPARE(error.size(), 1);
        const QString text = error.at(0).at(0).toString();
        QVERIFY2(text.startsWith(QStringLiteral("Could not write %1: ").arg(target)), qPrintable(text));
        if (!reason.isEmpty())
            QCOMPARE(text, QStringLiteral("Could not write %1: %2").arg(target, reason));
        // The device exists before and after the export but is no regular file; in the read-only
        // folder nothing may exist at all.
        QVERIFY(!QFile::exists(target) || !QFileInfo(target).isFile());
    }

    // An export that fails half-way (here: the file size limit, which stops root too)
    // leaves an existing file as it was, and the samples stay unsaved.
    void failedExportKeepsTheOldFile()
    {
        const QByteArray old("01.01.2024\t00:00:00\t1.000000\tA\n01.01.2024\t00:00:10\t2.000000\tA\n");
        const QString path = writeFile(QStringLiteral("keep.txt"), old);
        ScriptedGraph g;
        g.setSampleRate(10);
        g.setGraphSize(60, 3600);
        g.startSLOT();
        for (int i = 0; i < 20000; ++i) // 2000 rows of about 35 bytes: more than the limit below
            g.addValue(i);
        g.stopSLOT();
        // Makes sure that the export is large enough: even 1000 rows of about 35 bytes are some
        // 35000 bytes, over the limit of 16384.
        QVERIFY(g.sampleCount() >= 1000);
        QSignalSpy error(&g, &DMMGraph::error);

        struct rlimit saved;
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        struct rlimit small = saved;
        // Only the soft limit is lowered. The hard one stays, so the process may raise the soft
        // limit again without special rights.
        small.rlim_cur = 16 * 1024;
        // By default SIGXFSZ ends the process, so it has to be ignored before the limit takes
        // effect.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN); // the write fails with EFBIG instead
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        g.exportName = path;
        // The limit holds for the whole process, so the result is only kept here and checked after
        // limit and handler are restored. A failing check returns at once and would leave later
        // tests with the small limit.
        const bool written = g.exportDataSLOT();
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);

        QVERIFY(!written);
        QVERIFY(g.unsavedData());
        QCOMPARE(error.size(), 1);
        QVERIFY2(error.at(0).at(0).toString().startsWith(QStringLiteral("Could not write %1: ").arg(path)),
                 qPrintable(error.at(0).at(0).toString()));
        QCOMPARE(readAll(path), old);
        // Nothing is left behind next to it.
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("keep.txt*")}, QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("keep.txt")});
    }

    // A file in a read-only folder cannot be replaced safely: the export is refused and
    // the file keeps its content. Root writes anyway, so this runs only without it.
    void exportIntoReadOnlyFolderKeepsTheOldFile()
    {
        if (geteuid() == 0)
            QSKIP("root writes into read-only folders; failedExportKeepsTheOldFile covers the failure");
        const QString ro = m_dir.filePath(QStringLiteral("ro-keep"));
        QVERIFY(QDir().mkpath(ro));
        const QByteArray old("old content\n");
        const QString path = ro + QLatin1String("/data.txt");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        // Done after the old file is written, which needs a writable folder. The file itself stays
        // writable; only creating, renaming or removing entries in the folder is barred.
        QVERIFY(QFile::setPermissions(ro, QFile::ReadOwner | QFile::ExeOwner));
        ScriptedGraph g;
        recordThree(g);
        QSignalSpy error(&g, &DMMGraph::error);
        g.exportName = path;
        const bool written = g.exportDataSLOT();
        // Comes before the checks, because a failing one leaves the function and the temporary
        // folder could then not be cleaned up.
        QFile::setPermissions(ro, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(!written);
        QVERIFY(g.unsavedData());
        QCOMPARE(error.size(), 1);
        QCOMPARE(readAll(path), old);
    }

    // Cancel in the progress dialog: the export leaves the file and the unsaved samples as
    // they were, the import leaves the recorder exactly as it was; neither reports an error.
    void cancelLeavesRecorderAndFileAsTheyWere_data()
    {
        QTest::addColumn<bool>("exporting");
        QTest::newRow("export") << true;
        QTest::newRow("import") << false;
    }

    void cancelLeavesRecorderAndFileAsTheyWere()
    {
        QFETCH(bool, exporting);
        const QString path = writeFile(QStringLiteral("cancelled.txt"), ChristmasFile);
        DMMGraph g;
        g.setUnit(QStringLiteral("A"));
        g.setSampleRate(10);
        g.startSLOT();
        // The first value is a sample, the next 40 give four means of ten, and the last nine do
        // not fill a period: five samples, as the end of the test expects.
        for (int i = 0; i < 50; ++i)
            g.addValue(i * 0.25);
        g.stopSLOT();
        const Snapshot before(g);
        QVERIFY(before.unsaved);
        int dialogs = 0;
        // The signal hands over the dialog while the call below is still under way, so the click
        // cancels that very export or import. QVERIFY inside the lambda only leaves the lambda;
        // the count of dialogs shows that it was reached.
        connect(&g, &DMMGraph::fileProgress, this, [&dialogs](QProgressDialog *dialog) {
            ++dialogs;
            QVERIFY(dialog->findChild<QPushButton *>());
            dialog->findChild<QPushButton *>()->click();
        });
        QSignalSpy error(&g, &DMMGraph::error);
        QVERIFY(!(exporting ? g.exportToFile(path) : g.importFromFile(path)));
        QCOMPARE(dialogs, 1);
        QVERIFY(Snapshot(g) == before);
        QCOMPARE(readAll(path), ChristmasFile);
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("cancelled*")}, QDir::Files | QDir::Hidden),
                 QStringList({QStringLiteral("cancelled.txt")}));
        QCOMPARE(error.size(), 0);

        // Not cancelled, the same call goes through.
        disconnect(&g, &DMMGraph::fileProgress, this, nullptr);
        QVERIFY(exporting ? g.exportToFile(path) : g.importFromFile(path));
        QVERIFY(!g.unsavedData());
        QCOMPARE(g.sampleCount(), exporting ? 5 : 3);
    }

    // Samples that arrive while the export runs are not in the file: they stay unsaved.
    void exportDuringRecordingKeepsNewSamplesUnsaved()
    {
        DMMGraph g;
        g.setUnit(QStringLiteral("V"));
        // At one tick per sample every value is stored at once, so 20 values make 20 rows.
        g.setSampleRate(1);
        g.startSLOT();
        for (int i = 0; i < 20; ++i)
            g.addValue(1.0);
        // A sample that comes once the rows are written, before the export has ended.
        connect(&g, &DMMGraph::fileProgress, this, [this, &g] {
            auto *job = g.findChild<ohmix::FileJob *>();
            QVERIFY(job);
            // The receiver is the test object, so the lambda runs on the thread of the test, to
            // which the graph belongs too, even when the job reports from another thread.
            connect(job, &ohmix::FileJob::progressChanged, this, [&g](int step) {
                if (step == ohmix::FileJob::ProgressSteps)
                    g.addValue(2.0);
            });
        });
        const QString path = m_dir.filePath(QStringLiteral("while-recording.txt"));
        QVERIFY(g.exportToFile(path));
        QCOMPARE(readAll(path).count('\n'), 20);
        QCOMPARE(g.sampleCount(), 21);
        // The first 20 samples are in the file, but the 21st is not, so the finished export must
        // not mark everything as saved.
        QVERIFY(g.unsavedData());
        // Otherwise the second export would add yet another sample and end with unsaved data
        // again.
        disconnect(&g, &DMMGraph::fileProgress, this, nullptr);
        QVERIFY(g.exportToFile(path));
        QVERIFY(!g.unsavedData());
        QCOMPARE(readAll(path).count('\n'), 21);
    }

    void printsTitleInformationCommentAndGraphIntoAPdf()
    {
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (pdftotext.isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        // Naming a folder in this variable keeps the PDF for viewing after the run; without it the
        // file goes into the temporary folder.
        QString folder = qEnvironmentVariable("OHMIX_TEST_OUTPUT");
        if (folder.isEmpty() || !QDir().mkpath(folder))
            folder = m_dir.path();
        const QString pdf = QDir(folder).filePath(QStringLiteral("tst_dmmgraph_io-print.pdf"));
        // A PDF left in a kept folder by an earlier run must not satisfy the checks below.
        QFile::remove(pdf);

        DMMGraph g;
        recordThree(g);
        g.setGraphSize(6000, 6000); // 600 samples of 10 s across
        g.resize(400, 300);
        const QDateTime layoutStart = g.sampleStartDateTime();
        // Printing needs a layout for the page. The one for the 400 x 300 widget is kept to show
        // that it is not replaced.
        const QRect plotBefore = g.currentLayout().plot;
        QPrinter printer;  // screen resolution, as the program's printer
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setColorMode(QPrinter::GrayScale);
        g.print(&printer, QStringLiteral("Battery discharge"), QStringLiteral("Cell 2, room temperature"));
        QCOMPARE(printer.docName(), QStringLiteral("Battery discharge"));
        QCOMPARE(g.currentLayout().plot, plotBefore);  // the widget keeps its own layout

        QVERIFY(readAll(pdf).startsWith("%PDF"));
        QProcess text;
        // The last argument sends the text to standard output, and -layout keeps words of one line
        // together, so that the phrases can be searched for.
        text.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(60000));
        const QString out = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY2(out.contains(QLatin1String("Battery discharge")), qPrintable(out));
        QVERIFY(out.contains(QLatin1String("Sampling start:")));
        QVERIFY(out.contains(layoutStart.toString(Qt::TextDate)));
        QVERIFY(out.contains(QLatin1String("Sampling resolution:")));
        QVERIFY(out.contains(QLatin1String("10 Seconds")));
        QVERIFY(out.contains(QLatin1String("Cell 2, room temperature")));
        // The graph: unit label and time unit of its axes (600 samples of 10 s span 100 min).
        QVERIFY2(out.contains(QLatin1String("[V]")) && out.contains(QLatin1String("[min]")), qPrintable(out));
    }

    void printWithoutTitleNamesTheDocumentByDate()
    {
        QTemporaryDir dir;
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("untitled.pdf")));
        DMMGraph g;
        // Nothing has been recorded: an empty graph must print too and give a file with content.
        g.print(&printer, QString(), QString());
        QVERIFY(printer.docName().startsWith(QLatin1String("Ohmix: ")));
        QVERIFY(QFileInfo(printer.outputFileName()).size() > 0);
    }

    void printThatCannotStartIsReported()
    {
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        // The folder is missing, so the painter cannot begin on the printer. The expected Qt
        // warning is announced before the call, and the graph must report the path in a single
        // error.
        const QString pdf = m_dir.filePath(QStringLiteral("no/such/folder/graph.pdf"));
        printer.setOutputFileName(pdf);
        DMMGraph g;
        QSignalSpy error(&g, &DMMGraph::error);
        QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
        g.print(&printer, QStringLiteral("T"), QString());
        QCOMPARE(error.size(), 1);
        QCOMPARE(error.at(0).at(0).toString(), QStringLiteral("Could not print to %1").arg(pdf));
    }
};

// Supplies main() with an application object. The .moc include after it is needed because the
// Q_OBJECT class stands in a source file; through it QTest finds the private slots.
QTEST_MAIN(TstDMMGraphIO)
#include "tst_dmmgraph_io.moc"
