// SPDX-License-Identifier: GPL-3.0-or-later
// The recorder's journal: what it holds after a recording, what it gives back from a
// damaged file, when it goes, one journal per instance, and a journal that cannot be
// written while the recording goes on.
#include "recorder/gap.h"
#include "recorder/journal.h"
#include "recorder/recorder.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

using ohmix::isGap;
using ohmix::Journal;
using ohmix::Recorder;

namespace {

// Drives a recorder that writes each sample to a journal file in a temporary directory, then reads
// that file back and compares it with what was recorded. JournaledRecorder does the common setup
// and feeds the ticks, while shown and samples bring both sides into a comparable form. The tests
// then wrap the ring, damage the bytes, end the recording in different ways, claim several
// journals at once or limit the file size. Each test has its own directory, so no journal is left
// over from another one.
const double none = ohmix::kGap;

// Compares as text, so that two gaps are equal whatever number stands for them. 17 significant
// digits tell any two different doubles apart, so no precision is lost.
QStringList shown(const QVector<double> &values)
{
    QStringList out;
    for (double v : values)
        out << (isGap(v) ? QStringLiteral("gap") : QString::number(v, 'g', 17));
    return out;
}

QVector<double> samples(const Recorder &r)
{
    QVector<double> out;
    for (int i = 0; i < r.count(); ++i)
        out.append(r.value(i));
    return out;
}

// A recorder journaling into dir, one sample per tick, holding `length` seconds.
struct JournaledRecorder {
    Recorder rec;
    // The directory must outlive this object, so tests declare it first and it is destroyed last.
    // The journal is handed over before start, and the recorder owns it from then on.
    explicit JournaledRecorder(const QTemporaryDir &dir, int lengthSeconds = 360)
    {
        rec.setJournal(Journal::claim(dir.path(), QStringLiteral("Ohmix")));
        rec.setTiming({1, 60, lengthSeconds}, true);
        rec.setSource(QStringLiteral("VC820"), QStringLiteral("/dev/ttyUSB0"));
        rec.setConnected(true);
        rec.setUnit(QStringLiteral("V"));
    }
    // Makes exactly one call for each tick, a value or a gap, so with a period of one tick the
    // samples match the list one to one. A second call starts a new recording.
    void record(const QVector<double> &ticks)
    {
        rec.start();
        for (double v : ticks) {
            if (isGap(v))
                rec.addNoValue();
            else
                rec.addValue(v);
        }
    }
    QString path() const { return rec.journal()->path(); }
};

} // namespace

class TestJournal : public QObject
{
    Q_OBJECT

private slots:
    void holdsTheRecording_data();
    void holdsTheRecording();
    void damagedJournalKeepsCompleteRecords_data();
    void damagedJournalKeepsCompleteRecords();
    void retiredWhenTheSamplesAreSafeOrGone_data();
    void retiredWhenTheSamplesAreSafeOrGone();
    void eachInstanceHasItsOwnJournal();
    void fileSizeLimitWarnsOnceAndRecordingGoesOn();
};

void TestJournal::holdsTheRecording_data()
{
    QTest::addColumn<int>("lengthSeconds");
    QTest::addColumn<QVector<double>>("ticks");
    QTest::addColumn<QVector<double>>("expected");
    QTest::newRow("values and gaps") << 360 << QVector<double>{1.5, none, none, -2.25, 1e-9}
                                     << QVector<double>{1.5, none, none, -2.25, 1e-9};
    // Capacity 11: the ring keeps the newest samples, as the store does.
    QVector<double> many;
    // Of 25 samples the ring of 11 keeps numbers 14 to 24, hence mid(14). Gaps fall on 3, 10, 17
    // and 24, so two of them are kept, one as the newest sample.
    for (int i = 0; i < 25; ++i)
        many << (i % 7 == 3 ? none : 0.5 * i);
    QTest::newRow("ring wrapped twice") << 1 << many << many.mid(14);
}

void TestJournal::holdsTheRecording()
{
    QFETCH(int, lengthSeconds);
    QFETCH(QVector<double>, ticks);
    QFETCH(QVector<double>, expected);
    QTemporaryDir dir;
    JournaledRecorder j(dir, lengthSeconds);
    j.record(ticks);
    QCOMPARE(shown(samples(j.rec)), shown(expected));

    Journal::Contents c;
    QString reason;
    // The recording has not been stopped and its recorder is still alive, so this also shows that
    // samples reach the file while recording and not only at its end.
    QVERIFY2(Journal::read(j.path(), &c, &reason), qPrintable(reason));
    QCOMPARE(shown(c.values), shown(expected));
    QVERIFY(!c.damaged);
    QCOMPARE(c.header.start, j.rec.startDateTime());
    QCOMPARE(c.header.periodTicks, 1);
    QCOMPARE(c.header.unit, QStringLiteral("V"));
    QCOMPARE(c.header.meter, QStringLiteral("VC820"));
    QCOMPARE(c.header.port, QStringLiteral("/dev/ttyUSB0"));

    // A restore puts back values, gaps, times, unit and period as unsaved data.
    Recorder back;
    // Deliberately unlike the recorded timing: the period of 1 checked below can then only have
    // come from the journal.
    back.setTiming({5, 60, 10}, true);
    back.restore(c);
    QCOMPARE(shown(samples(back)), shown(expected));
    QCOMPARE(back.startDateTime(), j.rec.startDateTime());
    QCOMPARE(back.periodTicks(), 1);
    QCOMPARE(back.unit(), QStringLiteral("V"));
    QVERIFY(back.unsaved());
}

// A record takes 16 bytes and each of the 8 ticks has one. Cutting 7 bytes leaves a partial
// record, which counts as damage. Cutting 32 removes exactly two, which looks like a shorter but
// intact journal.
void TestJournal::damagedJournalKeepsCompleteRecords_data()
{
    QTest::addColumn<int>("chop");     // bytes cut off the end
    QTest::addColumn<int>("flipFromEnd"); // a byte changed this far before the end, 0: none
    QTest::addColumn<int>("kept");
    QTest::addColumn<bool>("damaged");
    QTest::newRow("intact") << 0 << 0 << 8 << false;
    QTest::newRow("last record cut short") << 7 << 0 << 7 << true;
    QTest::newRow("cut at a record boundary") << 32 << 0 << 6 << false;
    // 40 bytes from the end lies inside the sixth record, which covers 48 to 33 from the end.
    // Reading stops there, so 5 are kept although the two records behind it are intact.
    QTest::newRow("a byte changed in the third record from the end") << 0 << 40 << 5 << true;
}

void TestJournal::damagedJournalKeepsCompleteRecords()
{
    QFETCH(int, chop);
    QFETCH(int, flipFromEnd);
    QFETCH(int, kept);
    QFETCH(bool, damaged);
    QTemporaryDir dir;
    JournaledRecorder j(dir);
    const QVector<double> ticks{1, 2, 3, none, 5, 6, 7, 8};
    j.record(ticks);

    QFile f(j.path());
    QVERIFY(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    bytes.chop(chop);
    if (flipFromEnd > 0)
        bytes[bytes.size() - flipFromEnd] = char(bytes.at(bytes.size() - flipFromEnd) ^ 0x10);
    // Truncating also moves the open file's position back to 0, so the changed bytes are written
    // from the start.
    QVERIFY(f.resize(0));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
    // Closing writes out the buffer. The read below opens the file by its path and could otherwise
    // miss the bytes.
    f.close();

    Journal::Contents c;
    QString reason;
    QVERIFY2(Journal::read(j.path(), &c, &reason), qPrintable(reason));
    QCOMPARE(shown(c.values), shown(ticks.mid(0, kept)));
    QCOMPARE(c.damaged, damaged);
    QCOMPARE(c.header.start, j.rec.startDateTime());
}

// The journal stays as long as it is the only copy on disk of samples still in use. It goes once
// they are exported, discarded or replaced, or when retireJournal is called.
void TestJournal::retiredWhenTheSamplesAreSafeOrGone_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("kept");
    QTest::newRow("stop keeps it") << "stop" << true;
    QTest::newRow("export retires it") << "export" << false;
    QTest::newRow("clear retires it") << "clear" << false;
    // Checked right after start and before any sample, when the old file is gone and no new one
    // exists yet.
    QTest::newRow("a new start retires it") << "start" << false;
    QTest::newRow("a clean end retires it") << "retire" << false;
    QTest::newRow("an import retires it") << "import" << false;
}

void TestJournal::retiredWhenTheSamplesAreSafeOrGone()
{
    QFETCH(QString, action);
    QFETCH(bool, kept);
    QTemporaryDir dir;
    JournaledRecorder j(dir);
    j.record({1, 2, 3});
    QVERIFY(QFile::exists(j.path()));
    // Every action begins from a stopped recording, so the "stop" row needs no branch below.
    j.rec.stop();
    const QString file = dir.filePath(QStringLiteral("out.dat"));
    QString reason;
    if (action == QLatin1String("export"))
        QVERIFY2(j.rec.exportToFile(file, &reason), qPrintable(reason));
    else if (action == QLatin1String("clear"))
        j.rec.clear();
    else if (action == QLatin1String("start"))
        j.rec.start();
    else if (action == QLatin1String("retire"))
        j.rec.retireJournal();
    else if (action == QLatin1String("import")) {
        // This recorder has no journal, so the only one in the directory is still that of j.
        Recorder other;
        other.setTiming({10, 60, 360}, true); // a file counts whole seconds
        other.setConnected(true);
        other.start();
        // Ticks 0 to 10 span one whole period of 10 ticks.
        for (int i = 0; i <= 10; ++i)
            other.addValue(4);
        QVERIFY2(other.exportToFile(file, &reason), qPrintable(reason));
        QVERIFY(j.rec.importFromFile(file));
    }
    QCOMPARE(QFile::exists(j.path()), kept);
}

// A name is taken for as long as its Journal object lives. A further claim of the same name gets a
// number, and a different name is independent of it.
void TestJournal::eachInstanceHasItsOwnJournal()
{
    QTemporaryDir dir;
    std::unique_ptr<Journal> first = Journal::claim(dir.path(), QStringLiteral("Ohmix"));
    std::unique_ptr<Journal> second = Journal::claim(dir.path(), QStringLiteral("Ohmix"));
    std::unique_ptr<Journal> other = Journal::claim(dir.path(), QStringLiteral("volts"));
    // A failed claim would leave a null pointer, so this comes before any of them is used.
    QVERIFY(first && second && other);
    QCOMPARE(first->path(), dir.filePath(QStringLiteral("Ohmix.journal")));
    QCOMPARE(second->path(), dir.filePath(QStringLiteral("Ohmix-2.journal")));
    QCOMPARE(other->path(), dir.filePath(QStringLiteral("volts.journal")));
    // A journal whose instance has ended is free again.
    first.reset();
    // The plain name is given out again although the second instance still holds its numbered one.
    std::unique_ptr<Journal> again = Journal::claim(dir.path(), QStringLiteral("Ohmix"));
    QVERIFY(again);
    QCOMPARE(again->path(), dir.filePath(QStringLiteral("Ohmix.journal")));
}

// The limit applies to the whole process, so it is in force only around the recording.
void TestJournal::fileSizeLimitWarnsOnceAndRecordingGoesOn()
{
    QTemporaryDir dir;
    JournaledRecorder j(dir);
    QSignalSpy errors(&j.rec, &Recorder::error);

    // Room for the header and a few dozen records; past it a write fails with EFBIG.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // Only the soft limit is lowered. An ordinary process may raise it again up to the hard limit,
    // but could not raise a lowered hard limit.
    small.rlim_cur = 1024;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    QVector<double> ticks;
    // 300 records of 16 bytes need 4800 bytes, far more than the 1024 allowed, so the limit
    // strikes in the middle of the recording.
    for (int i = 0; i < 300; ++i)
        ticks << (i % 50 == 7 ? none : 0.001 * i);
    j.record(ticks);
    // Restored before the checks, since a failing one returns at once and would leave the limit on
    // for the rest of the run.
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &old), 0);

    QCOMPARE(shown(samples(j.rec)), shown(ticks));
    QStringList warnings;
    // Only errors naming the journal's path are counted, so an unrelated error cannot upset the
    // count.
    for (const QList<QVariant> &e : errors)
        if (e.at(0).toString().contains(j.path()))
            warnings << e.at(0).toString();
    QCOMPARE(warnings.size(), 1);
    QCOMPARE(warnings.at(0), QStringLiteral("The journal %1 cannot be written: File too large. The recording goes on in "
                                            "memory only.")
                                 .arg(j.path()));
    // What reached the journal before the limit is still there to restore.
    Journal::Contents c;
    QString reason;
    QVERIFY2(Journal::read(j.path(), &c, &reason), qPrintable(reason));
    // The exact number depends on the size of the header, so only a lower bound is asked for. With
    // more than 10 values the gap at tick 7 is among those compared.
    QVERIFY(c.values.size() > 10);
    QCOMPARE(shown(c.values), shown(ticks.mid(0, c.values.size())));

    // The next recording tries the journal again.
    j.record({1, 2});
    QVERIFY2(Journal::read(j.path(), &c, &reason), qPrintable(reason));
    // Only the new samples are there: the second recording has replaced the first in the journal,
    // and the failure before did not switch journaling off for good.
    QCOMPARE(shown(c.values), shown({1, 2}));
}

// Signals and files need a core application but no display.
QTEST_GUILESS_MAIN(TestJournal)
#include "tst_journal.moc"
