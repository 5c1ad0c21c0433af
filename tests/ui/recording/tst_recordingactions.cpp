// SPDX-License-Identifier: GPL-3.0-or-later
// The recording's actions: data go out and come back exactly, a refused file leaves the
// recorder as it was, every question about unsaved samples goes through the one asker and is
// acted on as answered, and the page carries title, sampling information and graph. The file
// and question dialogs are replaced by scripted answers.

#include "core/recording/recorder.h"
#include "core/settings/settings.h"
#include "ui/plot/dmmgraph.h"
#include "ui/recording/recordingactions.h"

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

using ohmix::Recorder;
using ohmix::RecordingActions;

// The actions with their file dialogs and the import's question answered by the test.
class ScriptedActions : public RecordingActions
{
public:
    using RecordingActions::RecordingActions;

    QString exportName;  // null: the save dialog is cancelled
    QString importName;  // null: the open dialog is cancelled
    // Cancel by default, so a test that sets no answer and is asked after all does not go on.
    int answer = QMessageBox::Cancel;
    // Counts the calls of askUnsavedData(), which lets a test prove that no question was asked.
    int questions = 0;
    // The starting paths offered to the save dialog, one per call, so the size also tells how
    // often it was opened.
    QStringList exportStarts;
    QStringList importStarts;

protected:
    QString askExportFileName(const QString &start) override
    {
        exportStarts << start;
        return exportName;
    }
    QString askImportFileName(const QString &start) override
    {
        importStarts << start;
        return importName;
    }
    // Counts first, then answers with the scripted button without opening a message box.
    int askUnsavedData() override
    {
        ++questions;
        return answer;
    }
};

// A recorder with its actions. `status` collects what the window's status line shows of
// both: the recorder's notices (a refused import) and the actions' errors.
struct Recording {
    // Declared before the actions, which are built with a reference to it: members are constructed
    // in this order and destroyed in reverse.
    Recorder rec;
    ScriptedActions actions{rec, nullptr};
    QStringList status;

    Recording()
    {
        // Both connections use the actions as context and append to one list in order of arrival.
        // The lambdas hold the address of this object, so it has to stay where it was built.
        QObject::connect(&rec, &Recorder::error, &actions, [this](const QString &text) { status << text; });
        QObject::connect(&actions, &RecordingActions::error, &actions, [this](const QString &text) { status << text; });
    }
};

// Reads the current timing, changes the period alone and sets it again, so window and length keep
// their values. Ten ticks are one second.
void setPeriod(Recorder &rec, int ticks)
{
    Recorder::Timing t = rec.timing();
    t.periodTicks = ticks;
    rec.setTiming(t, true);
}

// Works like setPeriod() but leaves the period alone. The two lengths are in seconds, not ticks.
void setWindow(Recorder &rec, int windowSeconds, int lengthSeconds)
{
    Recorder::Timing t = rec.timing();
    t.windowSeconds = windowSeconds;
    t.lengthSeconds = lengthSeconds;
    rec.setTiming(t, true);
}

// What an import may change.
struct Snapshot
{
    int count, capacity, rate, window;
    QVector<double> values;
    QDateTime start;
    QString unit;
    double minimum, maximum;
    bool unsaved, running;

    // Copies the state at the time of the call, so later changes to the recorder do not reach it.
    // A test takes one before the action and compares it with a new one afterwards.
    explicit Snapshot(const Recorder &r)
        : count(r.count())
        , capacity(r.capacity())
        , rate(r.periodTicks())
        , window(r.windowSamples())
        , start(r.startDateTime())
        , unit(r.unit())
        , minimum(r.minimum())
        , maximum(r.maximum())
        , unsaved(r.unsaved())
        , running(r.isRunning())
    {
        // Uses the count taken above, so the list of values and the count belong to the same
        // moment.
        for (int i = 0; i < count; ++i)
            values << r.value(i);
    }
    // Doubles are compared exactly, without tolerance: a value that was rewritten with even a
    // rounding difference counts as changed.
    bool operator==(const Snapshot &o) const
    {
        return count == o.count && capacity == o.capacity && rate == o.rate && window == o.window
            && values == o.values && start == o.start && unit == o.unit && minimum == o.minimum
            && maximum == o.maximum && unsaved == o.unsaved && running == o.running;
    }
};

// A fixed time makes exported rows comparable byte by byte. Minute 5 and second 9 also show that
// the file pads to two digits: 13:05:09.
const QDateTime ChristmasStart(QDate(2024, 12, 24), QTime(13, 5, 9));

// Three samples every 10 s (100 ticks): 0.5 (the start tick), -2.25 and -0.0123 (period means).
void recordThree(Recorder &rec)
{
    // Set as mV, yet the exported rows carry V, while 0.5 stays 0.500000: the prefix concerns the
    // unit text and does not scale the values.
    rec.setUnit(QStringLiteral("mV"));
    setPeriod(rec, 100);
    rec.start();
    // The first value after the start becomes a sample at once. After that 100 ticks make one
    // sample, so 1 + 100 + 100 values give three samples.
    rec.addValue(0.5);
    for (int i = 0; i < 100; ++i)
        rec.addValue(-2.25);
    for (int i = 0; i < 100; ++i)
        rec.addValue(-0.0123);
    rec.stop();
    // Puts the fixed start time in place, from which the row times are counted: 13:05:09, 13:05:19
    // and 13:05:29.
    rec.setStartDateTime(ChristmasStart);
}

// The view of a recording with its actions, for the printout: the page shows what it draws.
struct ViewedRecording {
    // The order matters: the view needs the recorder, and the actions need both. The drawing
    // callback goes through this object, so it must not outlive it.
    Recorder rec;
    DMMGraph view{rec};
    RecordingActions actions{rec, &view, [this](QPainter &p, const QSize &size, bool colour, bool print) {
                                 view.drawGraph(p, size, colour, print);
                             }};
};

// A file that cannot be opened gives an empty array, the same as an empty file. Comparing with
// non-empty expected content therefore fails in both cases.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Tab-separated date, time, value with six decimals and base unit, one line per sample. The tests
// use it both as the expected export of recordThree() and as a valid file to import.
const QByteArray ChristmasFile("24.12.2024\t13:05:09\t0.500000\tV\n"
                               "24.12.2024\t13:05:19\t-2.250000\tV\n"
                               "24.12.2024\t13:05:29\t-0.012300\tV\n");

} // namespace

// Runs the actions against a real recorder and real files, with the dialogs scripted. The checks
// look at three places: the file's bytes, the recorder's state, often as a Snapshot before and
// after, and the collected status lines. Slots with a _data partner run once per row and build a
// new Recording for it, so only the temporary folder is shared between them.
class TstRecordingActions : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, so files from earlier tests and rows are still there. A
    // test that checks whether an export created a file removes that name first.
    QTemporaryDir m_dir;

    // Replaces any file of that name and returns its full path. The file is closed on return, so
    // its bytes are on disk before the caller imports it.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        // qFatal() ends the run, because a QVERIFY here would return only from this helper and let
        // the test go on without its file.
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

private slots:
    void initTestCase()
    {
        // Names and test mode have to be in place before a test builds a Settings. Test mode moves
        // the QStandardPaths locations away from the user's own.
        QCoreApplication::setOrganizationName(QStringLiteral("Ohmix"));
        QCoreApplication::setApplicationName(QStringLiteral("Ohmix"));
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
    }

    void exportWritesTheRowsAndRemembersThePath()
    {
        Settings settings;
        Recording r;
        // The settings object is declared before the recording, so it outlives the actions that
        // are given its address.
        r.actions.setSettings(&settings);
        recordThree(r.rec);
        QVERIFY(r.rec.unsaved());
        r.actions.exportName = m_dir.filePath(QStringLiteral("christmas.txt"));
        QVERIFY(r.actions.exportDataSLOT());
        QCOMPARE(readAll(r.actions.exportName), ChristmasFile);
        QVERIFY(!r.rec.unsaved());

        // Flushed first, so the path is checked after the settings have been written out.
        settings.flush();
        QCOMPARE(settings.getString(QStringLiteral("Ohmix/LastUsesPath"), QString()), r.actions.exportName);
        r.actions.exportName = QString(); // cancelled: nothing happens
        QVERIFY(!r.actions.exportDataSLOT());
        // The second dialog was cancelled, but it had been offered the path of the first export as
        // its start. The path is spelled out because exportName is null by now.
        QCOMPARE(r.actions.exportStarts.last(), m_dir.filePath(QStringLiteral("christmas.txt")));
    }

    void reimportGivesTheRecordingBack()
    {
        Recording source;
        recordThree(source.rec);
        const QString path = m_dir.filePath(QStringLiteral("again.txt"));
        QVERIFY(source.actions.exportToFile(path));

        Recording r;
        // A unit that differs from the file's, so the V expected below can come only from the
        // import.
        r.rec.setUnit(QStringLiteral("Hz"));
        const Recorder::Timing timing = r.rec.timing();
        QVERIFY(r.actions.importFromFile(path));

        QCOMPARE(r.rec.count(), 3);
        // The file holds no period. It follows from the row times: 10 s apart makes 100 ticks.
        QCOMPARE(r.rec.periodTicks(), 100);
        QCOMPARE(r.rec.capacity(), 4);
        QCOMPARE(r.rec.windowSamples(), 6); // the user's window of 60 s in samples of 10 s
        QVERIFY(r.rec.timing() == timing);  // the user's timing is not the file's
        QCOMPARE(r.rec.startDateTime(), ChristmasStart);
        QCOMPARE(r.rec.unit(), QStringLiteral("V"));
        QCOMPARE(r.rec.value(0), 0.5);
        QCOMPARE(r.rec.value(1), -2.25);
        QCOMPARE(r.rec.value(2), -0.0123);
        QVERIFY(!r.rec.unsaved());
        // A successful import also puts one line on the status: the path of the file.
        QCOMPARE(r.status.size(), 1);
        QCOMPARE(r.status.at(0), path);
        // Automatic range with zero: the values and 0 are inside.
        QVERIFY(r.rec.minimum() < -2.25 && r.rec.maximum() > 0.5);

        // And out again, to the character.
        const QString back = m_dir.filePath(QStringLiteral("back.txt"));
        // Six decimals hold these values fully, so writing the imported samples gives the same
        // bytes as the first export.
        QVERIFY(r.actions.exportToFile(back));
        QCOMPARE(readAll(back), ChristmasFile);
    }

    void gapsGoOutAsEmptyFieldsAndComeBack()
    {
        // 0.5 at the start, a period without a reading, a period of which half had one.
        Recording source;
        source.rec.setUnit(QStringLiteral("mV"));
        setPeriod(source.rec, 100);
        source.rec.start();
        source.rec.addValue(0.5);
        // A whole period without a reading still makes a sample, a gap, so the samples after it
        // keep their place in time.
        for (int i = 0; i < 100; ++i)
            source.rec.addNoValue();
        // The mean is taken over the 50 ticks that had a reading. Counting the empty ticks as zero
        // would halve it to -0.00615, and the third row would no longer read -0.012300.
        for (int i = 0; i < 100; ++i) {
            if (i % 2)
                source.rec.addValue(-0.0123);
            else
                source.rec.addNoValue();
        }
        source.rec.stop();
        source.rec.setStartDateTime(ChristmasStart);
        // A gap is two tabs with nothing between them. Date, time and unit are still written, so
        // the row count matches the sample count.
        const QByteArray withGap("24.12.2024\t13:05:09\t0.500000\tV\n"
                                 "24.12.2024\t13:05:19\t\tV\n"
                                 "24.12.2024\t13:05:29\t-0.012300\tV\n");
        const QString path = m_dir.filePath(QStringLiteral("gap.txt"));
        QVERIFY(source.actions.exportToFile(path));
        QCOMPARE(readAll(path), withGap);

        Recording r;
        QVERIFY(r.actions.importFromFile(path));
        QCOMPARE(r.rec.count(), 3);
        QCOMPARE(r.rec.value(0), 0.5);
        QVERIFY(ohmix::isGap(r.rec.value(1)));
        QCOMPARE(r.rec.value(2), -0.0123);
        QCOMPARE(r.rec.startDateTime(), ChristmasStart);
        // The automatic range around the values and zero, untouched by the gap.
        QCOMPARE(r.rec.minimum(), -0.0123 * 1.2);
        // The range reaches a fifth beyond the outermost values: 0.5 gives 0.6, and -0.0123 gives
        // -0.01476.
        QCOMPARE(r.rec.maximum(), 0.5 * 1.2);
        const QString back = m_dir.filePath(QStringLiteral("gap-back.txt"));
        QVERIFY(r.actions.exportToFile(back));
        QCOMPARE(readAll(back), withGap);
    }

    // The rows break the format at different depths, from a file that is not there to a fault
    // after two good rows. The late faults show that rows already read have not reached the
    // recorder.
    void importRefusesAndLeavesTheRecorderAsItWas_data()
    {
        const QByteArray row0("01.01.2024\t00:00:00\t1.000000\tA\n");
        const QByteArray row1("01.01.2024\t00:00:10\t2.000000\tA\n");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("exists");
        // With exists false no file is written, so the bytes column is not used.
        QTest::newRow("cannot be opened") << QByteArray() << false;
        // The second row is valid, so the refusal has to come from the first one.
        QTest::newRow("value without a point") << QByteArray("01.01.2024\t00:00:00\t12\tA\n") + row1 << true;
        // A single row has no time difference from which a period could be taken.
        QTest::newRow("one row") << row0 << true;
        // The same row three times gives a time difference of zero, which is no period either.
        QTest::newRow("times do not advance") << row0 + row0 + row0 << true;
        QTest::newRow("later row lacks fields") << row0 + row1 + "01.01.2024\t00:00:20\n" << true;
        QTest::newRow("later row holds no number") << row0 + row1 + "01.01.2024\t00:00:20\tx\tA\n" << true;
        // Two good rows, then 100000 digits without a line end.
        QTest::newRow("line too long") << row0 + row1 + QByteArray(100000, '7') << true;
        QTest::newRow("empty file") << QByteArray() << true;
        QByteArray garbage(4096, '\0');
        // 151 is odd and so shares no factor with 256: the formula runs through all 256 byte
        // values before it repeats, 16 times over in 4096 bytes. The result is the same in each
        // run, so a failure can be repeated.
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
        // Written in pieces of 1 MiB. Building the 100 MB in memory would raise this process's own
        // peak, and the measurement below would no longer show what the import takes.
        const QString path = m_dir.filePath(QStringLiteral("huge.txt"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            const QByteArray chunk(1 << 20, '7');
            for (int i = 0; i < 100; ++i)
                QCOMPARE(f.write(chunk), qint64(chunk.size()));
        }
        Recording r;
        recordThree(r.rec);
        const Snapshot before(r.rec);
        struct rusage usage;
        QCOMPARE(getrusage(RUSAGE_SELF, &usage), 0);
        // ru_maxrss is a high-water mark that does not fall again, so the difference taken after
        // the import is what the peak grew by.
        const long peakBefore = usage.ru_maxrss; // KiB

        // The warning is expected: QtTest keeps it out of the log and fails the test if it does
        // not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Import of .* refused: ")));
        QVERIFY(!r.actions.importFromFile(path));
        QCOMPARE(getrusage(RUSAGE_SELF, &usage), 0);
        const long grownKiB = usage.ru_maxrss - peakBefore;
        // 20 MiB is a fifth of the file, so an import that held the whole line even once would
        // exceed it.
        QVERIFY2(grownKiB < 20 * 1024, qPrintable(QStringLiteral("peak memory grew by %1 KiB").arg(grownKiB)));
        QCOMPARE(r.status.size(), 1);
        // The window shows the reason under the notice.
        const QStringList shown = r.status.at(0).split(QLatin1Char('\n'));
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.at(0), QStringLiteral("Oops! Seems not to be a valid file"));
        QVERIFY(!shown.at(1).isEmpty());
        QVERIFY(Snapshot(r.rec) == before);
        // Removed at once, so 100 MB do not stay on disk for the rest of the run.
        QFile::remove(path);
    }
    void importRefusesAndLeavesTheRecorderAsItWas()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, exists);
        // The missing name is never written, so opening it fails. The bad file is overwritten for
        // each row.
        const QString path = exists ? writeFile(QStringLiteral("bad.txt"), bytes)
                                    : m_dir.filePath(QStringLiteral("missing.txt"));
        Recording r;
        // The recorder holds three unsaved samples, a unit and a start time, so a partly applied
        // import would show in the comparison.
        recordThree(r.rec);
        const Snapshot before(r.rec);

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Import of .* refused: ")));
        QVERIFY(!r.actions.importFromFile(path));
        QCOMPARE(r.status.size(), 1);
        // The window shows the reason under the notice.
        const QStringList shown = r.status.at(0).split(QLatin1Char('\n'));
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.at(0), QStringLiteral("Oops! Seems not to be a valid file"));
        QVERIFY(!shown.at(1).isEmpty());
        // Covers the unsaved mark too: a refused import must not make the old samples count as
        // saved.
        QVERIFY(Snapshot(r.rec) == before);
    }

    void importAsksOnlyAboutUnsavedData_data()
    {
        QTest::addColumn<bool>("unsaved");
        QTest::addColumn<bool>("alert");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("questions");
        QTest::addColumn<bool>("exported");
        QTest::addColumn<bool>("imported");
        // The rows without a question carry Cancel as the answer: if the question were asked after
        // all, the import would not happen and the row would fail.
        QTest::newRow("saved data: no question") << false << true << int(QMessageBox::Cancel) << 0 << false << true;
        QTest::newRow("alert off: no question") << true << false << int(QMessageBox::Cancel) << 0 << false << true;
        QTest::newRow("overwrite") << true << true << int(QMessageBox::No) << 1 << false << true;
        // Yes exports and stops there. The import does not follow by itself, so the open dialog is
        // not reached.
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
        Recording r;
        r.actions.setAlertUnsaved(alert);
        // A value that comes before the start is not stored, so the recorder holds one sample,
        // 7.0, and not two.
        r.rec.addValue(1.0);
        r.rec.start();
        r.rec.addValue(7.0); // one unsaved sample
        r.rec.stop();
        if (!unsaved) {
            // A successful export is what clears the unsaved mark.
            QVERIFY(r.actions.exportToFile(m_dir.filePath(QStringLiteral("saved.txt"))));
        }
        QCOMPARE(r.rec.unsaved(), unsaved);
        r.actions.answer = answer;
        r.actions.importName = file;
        r.actions.exportName = m_dir.filePath(QStringLiteral("first.txt"));
        // Earlier rows use the same name, and a file left by them would look like an export of
        // this row.
        QFile::remove(r.actions.exportName);

        r.actions.importDataSLOT();
        QCOMPARE(r.actions.questions, questions);
        QCOMPARE(QFile::exists(r.actions.exportName), exported);
        // The open dialog comes after the question: when the answer does not lead to an import, no
        // file name is asked for.
        QCOMPARE(r.actions.importStarts.size(), imported ? 1 : 0);
        // Three samples come from the imported file, one is the 7.0 recorded above.
        QCOMPARE(r.rec.count(), imported ? 3 : 1);
    }

    void unsavedQuestionOffersExportFirst()
    {
        // The box belongs to the caller, hence the unique_ptr. It is inspected without being
        // shown.
        const std::unique_ptr<QMessageBox> box(RecordingActions::createUnsavedQuestion());
        QCOMPARE(box->windowTitle(), QStringLiteral("Ohmix: Unsaved data"));
        QVERIFY(box->text().contains(QLatin1String("Importing data will overwrite your measured data")));
        // Pressing Return exports first, so the default choice loses no samples.
        QCOMPARE(box->defaultButton()->text(), QStringLiteral("Export data first"));
        QCOMPARE(box->button(QMessageBox::No)->text(), QStringLiteral("Import & overwrite data"));
        // Escape and closing the window count as Cancel. The cast gives both sides the same type,
        // which QCOMPARE requires.
        QCOMPARE(box->escapeButton(), static_cast<QAbstractButton *>(box->button(QMessageBox::Cancel)));
    }

    // Start, Clear, a timing that discards the samples and any other caller's question
    // (connect, quit): each asks through the one asker, only about unsaved samples with the
    // alert on, and does as answered: export first and go on, go on without saving, or
    // leave the recording as it was. An export first whose file dialog is cancelled goes
    // nowhere either.
    void everyQuestionGoesThroughTheAskerAndIsActedOn_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("alert");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("fileNamed"); // the save dialog of an export first names a file
        QTest::addColumn<QString>("asked");  // the button that goes on without saving; empty: none asked
        QTest::addColumn<bool>("wentOn");
        const int yes = QMessageBox::Yes;
        const int no = QMessageBox::No;
        const int cancel = QMessageBox::Cancel;
        // Four actions with five rows each make 20 cases. The row names join both parts, for
        // example "clear, cancel".
        for (const QString &what :
             {QStringLiteral("start"), QStringLiteral("clear"), QStringLiteral("timing"), QStringLiteral("other")}) {
            // Names the button that goes on. The test reads this text from the box to tell which
            // question was asked.
            const QString goOn = what == QLatin1String("start")  ? QStringLiteral("Start and clear")
                               : what == QLatin1String("clear")  ? QStringLiteral("Clear graph")
                               : what == QLatin1String("timing") ? QStringLiteral("Apply and clear")
                                                                 : QStringLiteral("Go on");
            const auto row = [&what](const char *name) -> QTestData & {
                return QTest::newRow(qPrintable(what + QLatin1String(name)));
            };
            // Cancel is the scripted answer although none is wanted: a question asked in spite of
            // the alert being off would stop the action and fail the row.
            row(", alert off: no question") << what << false << cancel << true << QString() << true;
            row(", go on without saving") << what << true << no << true << goOn << true;
            row(", export first") << what << true << yes << true << goOn << true;
            // Yes alone is not enough: without a file name nothing is exported, so the samples
            // must be kept as after Cancel.
            row(", export first, no file named") << what << true << yes << false << goOn << false;
            row(", cancel") << what << true << cancel << true << goOn << false;
        }
    }
    void everyQuestionGoesThroughTheAskerAndIsActedOn()
    {
        QFETCH(QString, what);
        QFETCH(bool, alert);
        QFETCH(int, answer);
        QFETCH(bool, fileNamed);
        QFETCH(QString, asked);
        QFETCH(bool, wentOn);
        Recording r;
        recordThree(r.rec);
        // The new start drops the three samples of recordThree(), and the period of 100 ticks
        // stays.
        r.rec.start(); // a running recording of one sample so far, unsaved
        r.rec.addValue(4.0);
        const Snapshot before(r.rec);
        QVERIFY(before.unsaved && before.running);
        r.actions.setAlertUnsaved(alert);
        QStringList questions;
        // Stands in for showing the box. It notes the text of the No button, which differs per
        // action, and returns the row's answer as if that button had been pressed.
        r.actions.setAsker([&](QMessageBox &box) {
            questions << box.button(QMessageBox::No)->text();
            return answer;
        });
        const QString first = m_dir.filePath(QStringLiteral("first-%1.txt").arg(what));
        QFile::remove(first);
        r.actions.exportName = fileNamed ? first : QString();

        bool done = false;
        if (what == QLatin1String("start")) {
            // Stopped first, so that running at the end proves that confirmStartSLOT() started the
            // recorder.
            r.rec.stop();
            done = r.actions.confirmStartSLOT();
        } else if (what == QLatin1String("clear")) {
            done = r.actions.confirmClearSLOT();
        } else if (what == QLatin1String("timing")) {
            r.rec.stop();
            Recorder::Timing t = r.rec.timing();
            t.periodTicks = 50;
            // Checks the premise: going from 100 to 50 ticks discards the samples. With a timing
            // that keeps them there would be no question to test.
            QVERIFY(r.rec.timingDiscards(t));
            r.actions.setTiming(t);
            // setTiming() is not asked for a result here, so whether it was applied is read from
            // the recorder's period.
            done = r.rec.periodTicks() == 50;
        } else {
            done = r.actions.mayDiscardUnsaved(QStringLiteral("Samples would go."), QStringLiteral("Go on"));
        }

        QCOMPARE(questions, asked.isEmpty() ? QStringList() : QStringList{asked});
        QCOMPARE(done, wentOn);
        // An export needs both the Yes and a file name.
        const bool exported = answer == QMessageBox::Yes && fileNamed;
        QCOMPARE(QFile::exists(first), exported);
        // One line per sample: the file holds the single sample that the action then discarded.
        if (exported)
            QCOMPARE(readAll(first).count('\n'), before.count);
        if (what == QLatin1String("other"))
            return; // only asks: the caller acts
        // The running state is left out of this check, since the start and timing cases stopped
        // the recorder themselves.
        if (!wentOn) {
            QCOMPARE(r.rec.count(), before.count);
            QVERIFY(r.rec.unsaved());
            QCOMPARE(r.rec.periodTicks(), 100);
            return;
        }
        QCOMPARE(r.rec.count(), 0);
        // Start has started it, Clear leaves it running while emptying it, and the timing case was
        // stopped above and is not started again.
        QCOMPARE(r.rec.isRunning(), what != QLatin1String("timing"));
    }

    void importStopsARunningRecording()
    {
        const QString file = writeFile(QStringLiteral("running.txt"), ChristmasFile);
        Recording r;
        r.actions.setAlertUnsaved(false);
        r.rec.start();
        r.rec.addValue(1.0);
        // Attached after the start, so the one signal counted below is the stop made by the
        // import.
        QSignalSpy running(&r.rec, &Recorder::running);
        QVERIFY(r.actions.importFromFile(file));
        QVERIFY(!r.rec.isRunning());
        QCOMPARE(running.size(), 1);
        QCOMPARE(running.at(0).at(0).toBool(), false);
        r.rec.addValue(5.0); // the tick no longer stores into the imported samples
        QCOMPARE(r.rec.count(), 3);
    }

    void exportThatFailsIsReportedAndKeepsDataUnsaved_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("reason");
        // Opening /dev/full works and writing to it fails, so this row reaches the error during
        // the write rather than at the open.
        QTest::newRow("full device") << "/dev/full" << "No space left on device";
        // The <ro> prefix is replaced by a folder made at run time. The empty reason means that
        // only the start of the message is compared.
        QTest::newRow("read-only folder") << "<ro>/data.txt" << "";
    }
    void exportThatFailsIsReportedAndKeepsDataUnsaved()
    {
        QFETCH(QString, target);
        QFETCH(QString, reason);
        if (target.startsWith(QLatin1String("<ro>"))) {
            // Permissions do not hold root back, so the export would succeed and the row would
            // prove nothing.
            if (geteuid() == 0)
                QSKIP("root writes into read-only folders; /dev/full covers the failure");
            const QString ro = m_dir.filePath(QStringLiteral("readonly"));
            QVERIFY(QDir().mkpath(ro));
            // Execute permission is kept so the folder can still be entered. Without write
            // permission no file can be created in it.
            QVERIFY(QFile::setPermissions(ro, QFile::ReadOwner | QFile::ExeOwner));
            target.replace(QStringLiteral("<ro>"), ro);
        }
        Recording r;
        recordThree(r.rec);
        r.actions.exportName = target;
        QVERIFY(!r.actions.exportDataSLOT());
        QVERIFY(r.rec.unsaved());
        QCOMPARE(r.status.size(), 1);
        const QString text = r.status.at(0);
        QVERIFY2(text.startsWith(QStringLiteral("Could not write %1: ").arg(target)), qPrintable(text));
        if (!reason.isEmpty())
            QCOMPARE(text, QStringLiteral("Could not write %1: %2").arg(target, reason));
        // /dev/full exists but is no regular file, which passes. In the read-only folder nothing
        // may have appeared under the name.
        QVERIFY(!QFile::exists(target) || !QFileInfo(target).isFile());
    }

    // An export that fails half-way (here: the file size limit, which stops root too)
    // leaves an existing file as it was, and the samples stay unsaved.
    void failedExportKeepsTheOldFile()
    {
        const QByteArray old("01.01.2024\t00:00:00\t1.000000\tA\n01.01.2024\t00:00:10\t2.000000\tA\n");
        const QString path = writeFile(QStringLiteral("keep.txt"), old);
        Recording r;
        // 10 ticks make a sample per second: the first value and then one per 10 ticks, 1 + 1999 =
        // 2000 samples. The length of 3600 s set next has room for them.
        setPeriod(r.rec, 10);
        setWindow(r.rec, 60, 3600);
        r.rec.start();
        for (int i = 0; i < 20000; ++i) // 2000 rows of about 35 bytes: more than the limit below
            r.rec.addValue(i);
        r.rec.stop();
        // Guards the premise: even 1000 rows of 35 bytes are 35000 bytes, well above the limit of
        // 16384.
        QVERIFY(r.rec.count() >= 1000);

        struct rlimit saved;
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        struct rlimit small = saved;
        // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft
        // one again without being root.
        small.rlim_cur = 16 * 1024;
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN); // the write fails with EFBIG instead
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        r.actions.exportName = path;
        // The result is kept and checked later. A check that failed here would return with the
        // limit and the signal handler still changed, and later tests would run under them.
        const bool written = r.actions.exportDataSLOT();
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);

        QVERIFY(!written);
        QVERIFY(r.rec.unsaved());
        QCOMPARE(r.status.size(), 1);
        QVERIFY2(r.status.at(0).startsWith(QStringLiteral("Could not write %1: ").arg(path)),
                 qPrintable(r.status.at(0)));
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
            // Written while the folder still allows it, and closed at the end of the block before
            // the permissions change.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        // Only the folder loses write permission. The file itself could still be overwritten in
        // place, which is why its content is compared afterwards.
        QVERIFY(QFile::setPermissions(ro, QFile::ReadOwner | QFile::ExeOwner));
        Recording r;
        recordThree(r.rec);
        r.actions.exportName = path;
        const bool written = r.actions.exportDataSLOT();
        // Given back before the first check, so that a failing one cannot leave a folder whose
        // content the temporary directory is unable to delete.
        QFile::setPermissions(ro, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(!written);
        QVERIFY(r.rec.unsaved());
        QCOMPARE(r.status.size(), 1);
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
        Recording r;
        // Unit A and a period of 1 s differ from the file's V and 10 s, so an import that got
        // through in part would show in the snapshot.
        r.rec.setUnit(QStringLiteral("A"));
        setPeriod(r.rec, 10);
        r.rec.start();
        // 50 ticks at 10 per sample give 1 + 4 = 5 samples, the count expected after the export
        // below.
        for (int i = 0; i < 50; ++i)
            r.rec.addValue(i * 0.25);
        r.rec.stop();
        const Snapshot before(r.rec);
        QVERIFY(before.unsaved);
        int dialogs = 0;
        // Presses the button in the progress dialog as soon as the dialog is announced, during the
        // export or import call. The counter proves that the dialog came exactly once.
        connect(&r.actions, &RecordingActions::fileProgress, this, [&dialogs](QProgressDialog *dialog) {
            ++dialogs;
            QVERIFY(dialog->findChild<QPushButton *>());
            dialog->findChild<QPushButton *>()->click();
        });
        QVERIFY(!(exporting ? r.actions.exportToFile(path) : r.actions.importFromFile(path)));
        QCOMPARE(dialogs, 1);
        QVERIFY(Snapshot(r.rec) == before);
        // Holds in both directions: the export has not replaced the old file, and the import only
        // reads it.
        QCOMPARE(readAll(path), ChristmasFile);
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("cancelled*")}, QDir::Files | QDir::Hidden),
                 QStringList({QStringLiteral("cancelled.txt")}));
        QCOMPARE(r.status.size(), 0);

        // Not cancelled, the same call goes through.
        disconnect(&r.actions, &RecordingActions::fileProgress, this, nullptr);
        QVERIFY(exporting ? r.actions.exportToFile(path) : r.actions.importFromFile(path));
        QVERIFY(!r.rec.unsaved());
        // The export leaves the five recorded samples, the import has replaced them with the
        // file's three.
        QCOMPARE(r.rec.count(), exporting ? 5 : 3);
    }

    // Samples that arrive while the export runs are not in the file: they stay unsaved.
    void exportDuringRecordingKeepsNewSamplesUnsaved()
    {
        Recording r;
        r.rec.setUnit(QStringLiteral("V"));
        // With a period of one tick each value is a sample of its own, so 20 values make 20 rows.
        setPeriod(r.rec, 1);
        r.rec.start();
        for (int i = 0; i < 20; ++i)
            r.rec.addValue(1.0);
        // A sample that comes once the rows are written, before the export has ended.
        connect(&r.actions, &RecordingActions::fileProgress, this, [this, &r] {
            // The job is looked up as a child of the actions when the progress is announced,
            // because it exists only while a file is being written or read.
            auto *job = r.actions.findChild<ohmix::FileJob *>();
            QVERIFY(job);
            connect(job, &ohmix::FileJob::progressChanged, this, [&r](int step) {
                // The last step means that the rows are done, so this value can no longer get into
                // the file.
                if (step == ohmix::FileJob::ProgressSteps)
                    r.rec.addValue(2.0);
            });
        });
        const QString path = m_dir.filePath(QStringLiteral("while-recording.txt"));
        QVERIFY(r.actions.exportToFile(path));
        QCOMPARE(readAll(path).count('\n'), 20);
        QCOMPARE(r.rec.count(), 21);
        // Finishing the export must not mark the whole recording as saved: the file has 20 rows,
        // the recorder 21 samples.
        QVERIFY(r.rec.unsaved());
        // Without this the second export would add a sample again and the recording would never
        // become saved.
        disconnect(&r.actions, &RecordingActions::fileProgress, this, nullptr);
        QVERIFY(r.actions.exportToFile(path));
        QVERIFY(!r.rec.unsaved());
        QCOMPARE(readAll(path).count('\n'), 21);
    }

    void printsTitleInformationCommentAndGraphIntoAPdf()
    {
        // The text is read back from the PDF with an outside tool, so the test is skipped where
        // that tool is missing.
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (pdftotext.isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        // A folder named in the environment keeps the PDF after the run for looking at. Otherwise
        // it goes into the temporary folder and is deleted with it.
        QString folder = qEnvironmentVariable("OHMIX_TEST_OUTPUT");
        if (folder.isEmpty() || !QDir().mkpath(folder))
            folder = m_dir.path();
        const QString pdf = QDir(folder).filePath(QStringLiteral("tst_recordingactions-print.pdf"));
        // The folder may hold the PDF of an earlier run, on which the checks below would pass
        // without anything being printed.
        QFile::remove(pdf);

        ViewedRecording r;
        recordThree(r.rec);
        setWindow(r.rec, 6000, 6000); // 600 samples of 10 s across
        r.view.resize(400, 300);
        const QDateTime layoutStart = r.rec.startDateTime();
        // Printing uses the same view at the page's size, so the picture before and after shows
        // whether its own layout was put back.
        const QImage shownBefore = r.view.grab().toImage();
        QPrinter printer;  // screen resolution, as the program's printer
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setColorMode(QPrinter::GrayScale);
        r.actions.print(&printer, QStringLiteral("Battery discharge"), QStringLiteral("Cell 2, room temperature"));
        QCOMPARE(printer.docName(), QStringLiteral("Battery discharge"));
        QCOMPARE(r.view.grab().toImage(), shownBefore); // the view keeps its own layout

        QVERIFY(readAll(pdf).startsWith("%PDF"));
        QProcess text;
        // The dash sends the text to standard output, and -layout keeps words in their places on
        // the page.
        text.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(60000));
        const QString out = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY2(out.contains(QLatin1String("Battery discharge")), qPrintable(out));
        QVERIFY(out.contains(QLatin1String("Sampling start:")));
        QVERIFY(out.contains(layoutStart.toString(Qt::TextDate)));
        QVERIFY(out.contains(QLatin1String("Sampling resolution:")));
        // The resolution is the period of recordThree(): 100 ticks.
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
        // Nothing was recorded, so this also prints an empty graph.
        ViewedRecording r;
        r.actions.print(&printer, QString(), QString());
        QVERIFY(printer.docName().startsWith(QLatin1String("Ohmix: ")));
        QVERIFY(QFileInfo(printer.outputFileName()).size() > 0);
    }

    void printThatCannotStartIsReported()
    {
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        // The parent folders do not exist, so the painter cannot begin on this printer.
        const QString pdf = m_dir.filePath(QStringLiteral("no/such/folder/graph.pdf"));
        printer.setOutputFileName(pdf);
        ViewedRecording r;
        QSignalSpy error(&r.actions, &RecordingActions::error);
        // Qt's own warning about the failed begin is expected, and the test fails if it does not
        // come.
        QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
        r.actions.print(&printer, QStringLiteral("T"), QString());
        QCOMPARE(error.size(), 1);
        QCOMPARE(error.at(0).at(0).toString(), QStringLiteral("Could not print to %1").arg(pdf));
    }
};

// Supplies main() with a QApplication, which the widgets and message boxes need. The moc output is
// included below because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TstRecordingActions)
#include "tst_recordingactions.moc"
