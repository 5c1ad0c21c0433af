// SPDX-License-Identifier: GPL-3.0-or-later
// The recorder's journal: what it holds after a recording, what it gives back from a
// damaged file, when it goes, one journal per instance, a journal that cannot be written
// while the recording goes on, what it does with other things at its names, and how much
// of a huge file it reads.
#include "core/recording/gap.h"
#include "core/recording/journal.h"
#include "core/recording/recorder.h"
#include "core/recording/safefile.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <chrono>
#include <condition_variable>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using ohmix::isGap;
using ohmix::Journal;
using ohmix::Recorder;

namespace {

const double none = ohmix::kGap;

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

// What keeps a recorder's journal from being written, until it is taken away again.
enum class Blocker {
    FolderBecomesAFile, // after the claim: the journal's folder replaced by a file
    FileSizeLimit,      // after some records: no byte more
    FifoAtTheTemporaryName,
    FileWhereTheFolderBelongs, // at the start: no journal can be claimed
};

// A recorder journaling into dir, one sample per tick, holding `length` seconds.
struct JournaledRecorder {
    Recorder rec;
    explicit JournaledRecorder(const QTemporaryDir &dir, int lengthSeconds = 360)
    {
        rec.setJournal(Journal::claim(dir.path(), QStringLiteral("Ohmix")));
        rec.setTiming({1, 60, lengthSeconds}, true);
        rec.setSource(QStringLiteral("VC820"), QStringLiteral("/dev/ttyUSB0"));
        rec.setConnected(true);
        rec.setUnit(QStringLiteral("V"));
    }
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

// Opens the other end of a FIFO when the code under test still runs after a long while,
// so that code that waits on the FIFO fails its test instead of hanging it.
class FifoWatchdog
{
public:
    explicit FifoWatchdog(const QString &fifo) : m_fifo(QFile::encodeName(fifo)), m_thread([this] { watch(); }) {}
    ~FifoWatchdog() { finish(); }
    FifoWatchdog(const FifoWatchdog &) = delete;
    FifoWatchdog &operator=(const FifoWatchdog &) = delete;

    // Ends the watch: true when the code under test had to be let go.
    bool finish()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        return m_tripped;
    }

private:
    void watch()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_wake.wait_for(lock, std::chrono::seconds(10), [this] { return m_done; }))
            return;
        m_tripped = true;
        // Opening both ends never waits, and it lets a waiting reader or writer go on.
        while (!m_done) {
            const int fd = ::open(m_fifo.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
            m_wake.wait_for(lock, std::chrono::milliseconds(100), [this] { return m_done; });
        }
    }

    const QByteArray m_fifo;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    bool m_tripped = false;
    std::thread m_thread;
};

// Something at a name where a journal file belongs.
enum class Planted { Fifo, Link, Folder };

// Puts it there; a link points to target.
bool plant(const QString &path, Planted kind, const QString &target)
{
    const QByteArray name = QFile::encodeName(path);
    switch (kind) {
    case Planted::Fifo:
        return ::mkfifo(name.constData(), 0600) == 0;
    case Planted::Link:
        return ::symlink(QFile::encodeName(target).constData(), name.constData()) == 0;
    case Planted::Folder:
        return ::mkdir(name.constData(), 0700) == 0;
    }
    return false;
}

// Whether it is still there as planted.
bool stillPlanted(const QString &path, Planted kind, const QString &target)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    switch (kind) {
    case Planted::Fifo:
        return S_ISFIFO(st.st_mode);
    case Planted::Link:
        return S_ISLNK(st.st_mode) && QFileInfo(path).symLinkTarget() == QFileInfo(target).absoluteFilePath();
    case Planted::Folder:
        return S_ISDIR(st.st_mode);
    }
    return false;
}

bool isRegularFile(const QString &path) { return ohmix::safefile::kindAt(path) == ohmix::safefile::Kind::Regular; }

QByteArray contentsOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

// Bytes this thread has read so far (read, pread and the like), or -1 where the system
// does not count them.
qint64 bytesReadByThisThread()
{
    QFile io(QStringLiteral("/proc/thread-self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = io.readAll().split('\n');
    for (const QByteArray &line : lines)
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

Journal::Header someHeader(int ringSize)
{
    Journal::Header h;
    h.start = QDateTime(QDate(2026, 3, 1), QTime(12, 0));
    h.periodTicks = 10;
    h.ringSize = ringSize;
    h.unit = QStringLiteral("V");
    h.meter = QStringLiteral("VC820");
    h.port = QStringLiteral("/dev/ttyUSB0");
    return h;
}

} // namespace

Q_DECLARE_METATYPE(Planted)
Q_DECLARE_METATYPE(Blocker)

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
    void leftBehindAreTheFreeJournalFiles();
    void movedAsideToANameWhereNothingLies();
    void fileSizeLimitWarnsOnceAndRecordingGoesOn();
    void plantedNamesAreLeftAloneAtClaim_data();
    void plantedNamesAreLeftAloneAtClaim();
    void plantedNamesAreLeftAloneWhenWriting_data();
    void plantedNamesAreLeftAloneWhenWriting();
    void folderIsPrivate();
    void protectionComesBackWhenARetryWrites_data();
    void protectionComesBackWhenARetryWrites();
    void blockedNamesAreSaidOnceAcrossRetries();
    void readsOnlyTheRingWhateverTheFileSize_data();
    void readsOnlyTheRingWhateverTheFileSize();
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
    back.setTiming({5, 60, 10}, true);
    back.restore(c);
    QCOMPARE(shown(samples(back)), shown(expected));
    QCOMPARE(back.startDateTime(), j.rec.startDateTime());
    QCOMPARE(back.periodTicks(), 1);
    QCOMPARE(back.unit(), QStringLiteral("V"));
    QVERIFY(back.unsaved());
}

void TestJournal::damagedJournalKeepsCompleteRecords_data()
{
    QTest::addColumn<int>("chop");     // bytes cut off the end
    QTest::addColumn<int>("flipFromEnd"); // a byte changed this far before the end, 0: none
    QTest::addColumn<int>("kept");
    QTest::addColumn<bool>("damaged");
    QTest::newRow("intact") << 0 << 0 << 8 << false;
    QTest::newRow("last record cut short") << 7 << 0 << 7 << true;
    QTest::newRow("cut at a record boundary") << 32 << 0 << 6 << false;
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
    QVERIFY(f.resize(0));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
    f.close();

    Journal::Contents c;
    QString reason;
    QVERIFY2(Journal::read(j.path(), &c, &reason), qPrintable(reason));
    QCOMPARE(shown(c.values), shown(ticks.mid(0, kept)));
    QCOMPARE(c.damaged, damaged);
    QCOMPARE(c.header.start, j.rec.startDateTime());
}

void TestJournal::retiredWhenTheSamplesAreSafeOrGone_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("kept");
    QTest::newRow("stop keeps it") << "stop" << true;
    QTest::newRow("export retires it") << "export" << false;
    QTest::newRow("clear retires it") << "clear" << false;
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
        Recorder other;
        other.setTiming({10, 60, 360}, true); // a file counts whole seconds
        other.setConnected(true);
        other.start();
        for (int i = 0; i <= 10; ++i)
            other.addValue(4);
        QVERIFY2(other.exportToFile(file, &reason), qPrintable(reason));
        QVERIFY(j.rec.importFromFile(file));
    }
    QCOMPARE(QFile::exists(j.path()), kept);
}

void TestJournal::eachInstanceHasItsOwnJournal()
{
    QTemporaryDir dir;
    std::unique_ptr<Journal> first = Journal::claim(dir.path(), QStringLiteral("Ohmix"));
    std::unique_ptr<Journal> second = Journal::claim(dir.path(), QStringLiteral("Ohmix"));
    std::unique_ptr<Journal> other = Journal::claim(dir.path(), QStringLiteral("volts"));
    QVERIFY(first && second && other);
    QCOMPARE(first->path(), dir.filePath(QStringLiteral("Ohmix.journal")));
    QCOMPARE(second->path(), dir.filePath(QStringLiteral("Ohmix-2.journal")));
    QCOMPARE(other->path(), dir.filePath(QStringLiteral("volts.journal")));
    // A journal whose instance has ended is free again.
    first.reset();
    std::unique_ptr<Journal> again = Journal::claim(dir.path(), QStringLiteral("Ohmix"));
    QVERIFY(again);
    QCOMPARE(again->path(), dir.filePath(QStringLiteral("Ohmix.journal")));
}

// Journal files of instances that have ended, one for each list of values: claimed side by
// side as running instances do, then left with their locks gone.
QStringList leaveJournals(const QString &folder, const QString &name, const QVector<QVector<double>> &recordings)
{
    std::vector<std::unique_ptr<Journal>> instances;
    QStringList paths;
    const Journal::Header header{QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)), 10, 100, QStringLiteral("V"), QString(), QString()};
    for (const QVector<double> &values : recordings) {
        instances.push_back(Journal::claim(folder, name));
        QString reason;
        if (!instances.back() || !instances.back()->begin(header, values.constData(), values.size(), &reason))
            return QStringList();
        paths << instances.back()->path();
    }
    return paths;
}

// The journals a start may offer: files at journal names whose lock nobody holds, never
// one that this process or another instance holds, nor one whose lock is not a file.
void TestJournal::leftBehindAreTheFreeJournalFiles()
{
    QTemporaryDir dir;
    const QString name = QStringLiteral("Ohmix");
    const QStringList paths = leaveJournals(dir.path(), name, {{1.0}, {2.0}, {3.0}, {4.0}});
    QCOMPARE(paths.size(), 4);
    // Ohmix.journal: held by a running instance (this process).
    std::unique_ptr<Journal> running = Journal::claim(dir.path(), name);
    QVERIFY(running);
    QCOMPARE(running->path(), paths[0]);
    // Ohmix-3.journal: a FIFO at its lock, which would block whoever reads it.
    QVERIFY(plant(paths[2] + QStringLiteral(".lock"), Planted::Fifo, QString()));
    // Ohmix-5.journal: a folder, no journal.
    QVERIFY(plant(dir.filePath(QStringLiteral("Ohmix-5.journal")), Planted::Folder, QString()));

    std::vector<std::unique_ptr<Journal>> found = Journal::leftBehind(dir.path(), name);
    QStringList foundPaths;
    for (const std::unique_ptr<Journal> &j : found)
        foundPaths << j->path();
    QCOMPARE(foundPaths, (QStringList{paths[1], paths[3]}));
    // Each is held while its object lives: a second look finds none of them.
    QCOMPARE(int(Journal::leftBehind(dir.path(), name).size()), 0);
    found.clear();
    QCOMPARE(int(Journal::leftBehind(dir.path(), name).size()), 2);
    QVERIFY(stillPlanted(paths[2] + QStringLiteral(".lock"), Planted::Fifo, QString()));
}

// Moving a journal's file aside takes the first free name with nothing at it and never
// replaces another run's journal.
void TestJournal::movedAsideToANameWhereNothingLies()
{
    QTemporaryDir dir;
    const QString name = QStringLiteral("Ohmix");
    const QStringList paths = leaveJournals(dir.path(), name, {{1.0, 2.0, 3.0}, {7.0}});
    QCOMPARE(paths.size(), 2);
    const QString own = paths.at(0);
    const QString other = paths.at(1);
    const QByteArray ownBytes = contentsOf(own);
    const QByteArray otherBytes = contentsOf(other);
    std::unique_ptr<Journal> journal = Journal::claim(dir.path(), name);
    QVERIFY(journal);
    QCOMPARE(journal->path(), own);

    QString reason;
    std::unique_ptr<Journal> moved = journal->moveAside(dir.path(), name, &reason);
    QVERIFY2(moved, qPrintable(reason));
    QCOMPARE(moved->path(), dir.filePath(QStringLiteral("Ohmix-3.journal")));
    QCOMPARE(contentsOf(moved->path()), ownBytes);
    QVERIFY(!QFile::exists(own));
    QCOMPARE(contentsOf(other), otherBytes);
    // The journal that was moved from writes afresh at its own name.
    const Journal::Header header{QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)), 10, 100, QStringLiteral("V"), QString(), QString()};
    const double value = 5.0;
    QVERIFY2(journal->begin(header, &value, 1, &reason), qPrintable(reason));
    QCOMPARE(contentsOf(moved->path()), ownBytes);
}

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
    small.rlim_cur = 1024;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    QVector<double> ticks;
    for (int i = 0; i < 300; ++i)
        ticks << (i % 50 == 7 ? none : 0.001 * i);
    j.record(ticks);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &old), 0);

    QCOMPARE(shown(samples(j.rec)), shown(ticks));
    QStringList warnings;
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
    QVERIFY(c.values.size() > 10);
    QCOMPARE(shown(c.values), shown(ticks.mid(0, c.values.size())));

    // The next recording tries the journal again.
    j.record({1, 2});
    QVERIFY2(Journal::read(j.path(), &c, &reason), qPrintable(reason));
    QCOMPARE(shown(c.values), shown({1, 2}));
}

void TestJournal::plantedNamesAreLeftAloneAtClaim_data()
{
    QTest::addColumn<QString>("suffix"); // after "Ohmix.journal"
    QTest::addColumn<Planted>("kind");
    QTest::addColumn<bool>("usable"); // the name is taken all the same
    QTest::newRow("a FIFO as the journal") << QString() << Planted::Fifo << false;
    QTest::newRow("a FIFO as the temporary file") << ".new" << Planted::Fifo << false;
    QTest::newRow("a FIFO as the lock") << ".lock" << Planted::Fifo << false;
    QTest::newRow("a folder as the journal") << QString() << Planted::Folder << false;
    QTest::newRow("a link as the journal") << QString() << Planted::Link << false;
    QTest::newRow("a link as the lock") << ".lock" << Planted::Link << false;
    // A stale link of the temporary name goes; what it points to stays as it was.
    QTest::newRow("a link as the temporary file") << ".new" << Planted::Link << true;
}

void TestJournal::plantedNamesAreLeftAloneAtClaim()
{
    QFETCH(QString, suffix);
    QFETCH(Planted, kind);
    QFETCH(bool, usable);
    std::signal(SIGPIPE, SIG_IGN); // for the watchdog's sake, should a write reach the FIFO
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("Ohmix.journal"));
    const QString planted = first + suffix;
    const QString target = dir.filePath(QStringLiteral("precious"));
    const QByteArray precious("somebody else's file\n");
    {
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(precious), qint64(precious.size()));
    }
    QVERIFY(plant(planted, kind, target));

    const QString notice = QStringLiteral("%1 is not a regular file: it is left alone.").arg(planted);
    FifoWatchdog watchdog(planted);
    QStringList notices;
    std::unique_ptr<Journal> journal = Journal::claim(dir.path(), QStringLiteral("Ohmix"), &notices);
    Journal::Contents c;
    QString reason;
    const bool readPlanted = Journal::read(planted, &c, &reason);
    QVERIFY2(!watchdog.finish(), "the journal waited on the FIFO");

    QVERIFY(journal);
    QVERIFY(!readPlanted);
    QCOMPARE(reason, notice);
    QCOMPARE(journal->path(), usable ? first : dir.filePath(QStringLiteral("Ohmix-2.journal")));
    QCOMPARE(notices, usable ? QStringList() : QStringList{notice});

    QVERIFY(journal->begin(someHeader(8), std::vector<double>{1, 2}.data(), 2, &reason));
    QVERIFY(journal->append(3, &reason));
    QVERIFY(Journal::read(journal->path(), &c, &reason));
    QCOMPARE(shown(c.values), shown({1, 2, 3}));
    QVERIFY(isRegularFile(journal->path()));
    QCOMPARE(contentsOf(target), precious);
    if (usable)
        QCOMPARE(ohmix::safefile::kindAt(planted), ohmix::safefile::Kind::Absent);
    else
        QVERIFY(stillPlanted(planted, kind, target));
}

void TestJournal::plantedNamesAreLeftAloneWhenWriting_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<Planted>("kind");
    QTest::addColumn<bool>("written");
    QTest::newRow("a FIFO as the temporary file") << ".new" << Planted::Fifo << false;
    QTest::newRow("a link as the temporary file") << ".new" << Planted::Link << true;
    QTest::newRow("a FIFO as the journal") << QString() << Planted::Fifo << false;
    QTest::newRow("a link as the journal") << QString() << Planted::Link << false;
}

// The same things planted once the journal is claimed, before it is written anew.
void TestJournal::plantedNamesAreLeftAloneWhenWriting()
{
    QFETCH(QString, suffix);
    QFETCH(Planted, kind);
    QFETCH(bool, written);
    std::signal(SIGPIPE, SIG_IGN);
    QTemporaryDir dir;
    std::unique_ptr<Journal> journal = Journal::claim(dir.path(), QStringLiteral("Ohmix"));
    QVERIFY(journal);
    QString reason;
    QVERIFY2(journal->begin(someHeader(8), std::vector<double>{1, 2}.data(), 2, &reason), qPrintable(reason));
    const QString planted = journal->path() + suffix;
    const QString target = dir.filePath(QStringLiteral("precious"));
    const QByteArray precious("somebody else's file\n");
    {
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(precious), qint64(precious.size()));
    }
    if (suffix.isEmpty())
        QVERIFY(QFile::remove(planted));
    QVERIFY(plant(planted, kind, target));

    FifoWatchdog watchdog(planted);
    const bool began = journal->begin(someHeader(8), std::vector<double>{4, 5, 6}.data(), 3, &reason);
    // A clean end removes the journal, but only a journal file.
    if (!written)
        journal->retire();
    QVERIFY2(!watchdog.finish(), "the journal waited on the FIFO");

    QCOMPARE(began, written);
    QCOMPARE(contentsOf(target), precious);
    if (written) {
        QVERIFY(isRegularFile(journal->path()));
        Journal::Contents c;
        QVERIFY(Journal::read(journal->path(), &c, &reason));
        QCOMPARE(shown(c.values), shown({4, 5, 6}));
        QCOMPARE(ohmix::safefile::kindAt(planted), ohmix::safefile::Kind::Absent);
    } else {
        QCOMPARE(reason, QStringLiteral("%1 is not a regular file: it is left alone.").arg(planted));
        QVERIFY(stillPlanted(planted, kind, target));
        // Nothing of the attempt is left behind.
        QCOMPARE(ohmix::safefile::kindAt(journal->path() + QLatin1String(".new")),
                 suffix.isEmpty() ? ohmix::safefile::Kind::Absent : ohmix::safefile::Kind::Other);
    }
}

void TestJournal::folderIsPrivate()
{
    QTemporaryDir dir;
    const auto modeOf = [](const QString &path) {
        struct stat st;
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };
    // Made with every folder above it that is missing.
    const QString state = dir.filePath(QStringLiteral("state"));
    const QString made = state + QLatin1String("/Ohmix");
    QVERIFY(Journal::claim(made, QStringLiteral("Ohmix")));
    QCOMPARE(modeOf(state), 0700);
    QCOMPARE(modeOf(made), 0700);
    // One made before with the umask's mode is closed to others.
    const QString older = dir.filePath(QStringLiteral("older"));
    QVERIFY(QDir().mkdir(older));
    QVERIFY(::chmod(QFile::encodeName(older).constData(), 0755) == 0);
    QVERIFY(Journal::claim(older, QStringLiteral("Ohmix")));
    QCOMPARE(modeOf(older), 0700);
    // A file where the folder should be is no folder.
    const QString file = dir.filePath(QStringLiteral("file"));
    QVERIFY(QFile(file).open(QIODevice::WriteOnly));
    QStringList notices;
    const QString notDirectory = QString::fromLocal8Bit(std::strerror(ENOTDIR));
    QVERIFY(!Journal::claim(file, QStringLiteral("Ohmix"), &notices));
    QCOMPARE(notices, QStringList{notDirectory});
}

void TestJournal::protectionComesBackWhenARetryWrites_data()
{
    QTest::addColumn<Blocker>("blocker");
    QTest::addColumn<bool>("earlierJournal"); // an earlier run's journal appears with the folder
    QTest::addColumn<QString>("problem");     // %1 stands for the journal's path
    QTest::addColumn<QString>("said");        // the one message about it; empty: none
    const QString notDirectory = QString::fromLocal8Bit(std::strerror(ENOTDIR));
    const QString tooLarge = QString::fromLocal8Bit(std::strerror(EFBIG));
    const QString memoryOnly = QStringLiteral("The journal %1 cannot be written: %2. The recording goes on in memory only.");
    QTest::newRow("the folder becomes a file") << Blocker::FolderBecomesAFile << false << notDirectory
                                               << memoryOnly.arg(QStringLiteral("%1"), notDirectory);
    QTest::newRow("a file-size limit") << Blocker::FileSizeLimit << false << tooLarge
                                       << memoryOnly.arg(QStringLiteral("%1"), tooLarge);
    // The reason is a sentence of its own: its full stop goes inside the message.
    QTest::newRow("a FIFO at the temporary name")
        << Blocker::FifoAtTheTemporaryName << false << QStringLiteral("%1.new is not a regular file: it is left alone.")
        << QStringLiteral("The journal %1 cannot be written: %1.new is not a regular file: it is left alone. The "
                          "recording goes on in memory only.");
    QTest::newRow("no journal at the start") << Blocker::FileWhereTheFolderBelongs << false << notDirectory << QString();
    QTest::newRow("no journal at the start, an earlier run's once there is one")
        << Blocker::FileWhereTheFolderBelongs << true << notDirectory << QString();
}

// While the journal cannot be written the recorder says why a crash would lose the
// recording and tries again every few seconds (the timer's slot is called here); the first
// retry that works writes every sample held into a fresh journal, and the problem goes.
void TestJournal::protectionComesBackWhenARetryWrites()
{
    QFETCH(Blocker, blocker);
    QFETCH(bool, earlierJournal);
    QFETCH(QString, problem);
    QFETCH(QString, said);
    std::signal(SIGXFSZ, SIG_IGN);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("state"));
    const QString away = dir.filePath(QStringLiteral("state-away"));
    const QString journalPath = QDir(folder).filePath(QStringLiteral("Ohmix.journal"));
    const auto putFileAt = [](const QString &path) { return QFile(path).open(QIODevice::WriteOnly); };
    if (blocker == Blocker::FileWhereTheFolderBelongs) {
        QVERIFY(putFileAt(folder));
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("No journal in %1: %2").arg(folder, problem)));
    }

    Recorder rec;
    QSignalSpy problems(&rec, &Recorder::protectionChanged);
    QSignalSpy errors(&rec, &Recorder::error);
    QSignalSpy notices(&rec, &Recorder::journalNotice);
    rec.openJournal(folder, QStringLiteral("Ohmix"));
    rec.setTiming({1, 60, 360}, true);
    rec.setUnit(QStringLiteral("V"));
    QTimer *retry = rec.findChild<QTimer *>(QStringLiteral("journalRetry"));
    QVERIFY(retry);
    QCOMPARE(retry->interval(), Recorder::kJournalRetryMs);
    QCOMPARE(bool(rec.journal()), blocker != Blocker::FileWhereTheFolderBelongs);

    // The limit goes back however the test ends, so that the next tests can write.
    rlimit old{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto restoreLimit = [](const rlimit *limit) { setrlimit(RLIMIT_FSIZE, limit); };
    const std::unique_ptr<const rlimit, decltype(restoreLimit)> limitBack(&old, restoreLimit);
    rec.start();
    const QVector<double> before{1.5, 2.5, none, 3.5};
    for (double v : before)
        isGap(v) ? rec.addNoValue() : rec.addValue(v);
    QCOMPARE(rec.protectionProblem().isEmpty(), blocker != Blocker::FileWhereTheFolderBelongs);
    switch (blocker) {
    case Blocker::FolderBecomesAFile:
        QVERIFY(QDir().rename(folder, away));
        QVERIFY(putFileAt(folder));
        rec.setTiming({1, 60, 720}, true); // a longer recording: the journal is written anew
        break;
    case Blocker::FileSizeLimit: {
        rlimit full = old;
        full.rlim_cur = rlim_t(QFileInfo(journalPath).size());
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &full), 0);
        break;
    }
    case Blocker::FifoAtTheTemporaryName:
        QVERIFY(plant(journalPath + QLatin1String(".new"), Planted::Fifo, QString()));
        rec.setTiming({1, 60, 720}, true);
        break;
    case Blocker::FileWhereTheFolderBelongs:
        break;
    }
    const QVector<double> during{4.5, none, 5.5};
    for (double v : during)
        isGap(v) ? rec.addNoValue() : rec.addValue(v);
    const QString expected = QString(problem).replace(QLatin1String("%1"), journalPath);
    QCOMPARE(rec.protectionProblem(), expected);
    QVERIFY(retry->isActive());

    // Retries while the cause lasts change nothing; the message came once.
    rec.retryJournal();
    rec.addValue(6.5);
    rec.retryJournal();
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &old), 0);
    QCOMPARE(rec.protectionProblem(), expected);
    QVERIFY(retry->isActive());
    QStringList messages;
    for (const QList<QVariant> &e : qAsConst(errors))
        messages << e.at(0).toString();
    QCOMPARE(messages, said.isEmpty() ? QStringList() : QStringList{QString(said).replace(QLatin1String("%1"), journalPath)});

    switch (blocker) {
    case Blocker::FolderBecomesAFile:
        QVERIFY(QFile::remove(folder));
        QVERIFY(QDir().rename(away, folder));
        break;
    case Blocker::FifoAtTheTemporaryName:
        QVERIFY(QFile::remove(journalPath + QLatin1String(".new")));
        break;
    case Blocker::FileWhereTheFolderBelongs:
        QVERIFY(QFile::remove(folder));
        if (earlierJournal) {
            QVERIFY(QDir().mkdir(folder));
            QFile f(journalPath);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write("an earlier run's journal") > 0);
            QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("%1 holds the recording of an earlier run: it "
                                                                         "is kept for the next start.")
                                                              .arg(journalPath)));
        }
        break;
    case Blocker::FileSizeLimit:
        break;
    }
    rec.retryJournal();
    QCOMPARE(rec.protectionProblem(), QString());
    QVERIFY(!retry->isActive());
    QCOMPARE(problems.count(), 2);
    QCOMPARE(problems.at(0).at(0).toString(), expected);
    QCOMPARE(problems.at(1).at(0).toString(), QString());
    QVERIFY(rec.journal());
    if (earlierJournal) {
        QCOMPARE(rec.journal()->path(), QDir(folder).filePath(QStringLiteral("Ohmix-2.journal")));
        QCOMPARE(contentsOf(journalPath), QByteArray("an earlier run's journal"));
        QCOMPARE(notices.count(), 1);
    } else {
        QCOMPARE(rec.journal()->path(), journalPath);
        QCOMPARE(notices.count(), 0);
    }

    // Every sample held is in the fresh journal, and the next ones follow it there.
    Journal::Contents c;
    QString reason;
    QVERIFY2(Journal::read(rec.journal()->path(), &c, &reason), qPrintable(reason));
    QCOMPARE(shown(c.values), shown(samples(rec)));
    QCOMPARE(rec.count(), before.size() + during.size() + 1);
    rec.addValue(7.5);
    QVERIFY2(Journal::read(rec.journal()->path(), &c, &reason), qPrintable(reason));
    QCOMPARE(shown(c.values), shown(samples(rec)));
    QCOMPARE(c.header.start, rec.startDateTime());
}

// Every name blocked: no journal, and the names are said once, not at every retry; the first
// name freed is taken.
void TestJournal::blockedNamesAreSaidOnceAcrossRetries()
{
    QTemporaryDir dir;
    constexpr int names = 99; // all that one profile may take
    QStringList blocked;
    for (int n = 1; n <= names; ++n) {
        blocked << dir.filePath(n == 1 ? QStringLiteral("Ohmix.journal") : QStringLiteral("Ohmix-%1.journal").arg(n));
        QVERIFY(plant(blocked.last(), Planted::Fifo, QString()));
    }
    QStringList said;
    for (const QString &path : qAsConst(blocked)) {
        said << QStringLiteral("%1 is not a regular file: it is left alone.").arg(path);
        QTest::ignoreMessage(QtWarningMsg, qPrintable(said.last()));
    }
    const QString none = QStringLiteral("No journal of Ohmix is free in %1.").arg(dir.path());
    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("No journal in %1: %2").arg(dir.path(), none)));
    Recorder rec;
    QSignalSpy notices(&rec, &Recorder::journalNotice);
    rec.openJournal(dir.path(), QStringLiteral("Ohmix"));
    QVERIFY(!rec.journal());
    QCOMPARE(rec.protectionProblem(), none);
    rec.retryJournal();
    rec.retryJournal();
    QCOMPARE(notices.count(), names);
    QCOMPARE(rec.journalNotices(), said);

    QVERIFY(QFile::remove(blocked.at(41)));
    rec.retryJournal();
    QVERIFY(rec.journal());
    QCOMPARE(rec.journal()->path(), blocked.at(41));
    QCOMPARE(rec.protectionProblem(), QString());
    QCOMPARE(notices.count(), names);
}

void TestJournal::readsOnlyTheRingWhateverTheFileSize_data()
{
    QTest::addColumn<int>("ringSize");
    QTest::addColumn<qint64>("fileSize");
    const qint64 gib = qint64(1) << 30;
    QTest::newRow("a small ring in a file of 4 GiB") << 8 << 4 * gib;
    // Longer than the largest journal can be.
    QTest::newRow("the largest ring in a file of 3 GiB") << Recorder::kMaxCapacity << 3 * gib;
}

void TestJournal::readsOnlyTheRingWhateverTheFileSize()
{
    QFETCH(int, ringSize);
    QFETCH(qint64, fileSize);
    if (bytesReadByThisThread() < 0)
        QSKIP("this system does not count the bytes a thread reads");
    QTemporaryDir dir;
    std::unique_ptr<Journal> journal = Journal::claim(dir.path(), QStringLiteral("Ohmix"));
    QVERIFY(journal);
    QString reason;
    const std::vector<double> values{1.5, none, -3};
    QVERIFY(journal->begin(someHeader(ringSize), values.data(), int(values.size()), &reason));
    const qint64 written = QFileInfo(journal->path()).size();
    const qint64 header = written - qint64(values.size()) * 16;
    // Sparse: the tail holds no data blocks, and reads as zeros.
    QVERIFY(::truncate(QFile::encodeName(journal->path()).constData(), off_t(fileSize)) == 0);

    Journal::Contents c;
    const qint64 before = bytesReadByThisThread();
    QVERIFY2(Journal::read(journal->path(), &c, &reason), qPrintable(reason));
    const qint64 read = bytesReadByThisThread() - before;
    QCOMPARE(shown(c.values), shown({1.5, none, -3}));
    QVERIFY(c.damaged);
    QCOMPARE(c.header.ringSize, ringSize);
    // The header and the ring's slots, each walked at most twice; a little for the
    // look at the counter itself.
    const qint64 bound = 2 * (header + qint64(ringSize) * 16) + 4096;
    QVERIFY2(read <= bound, qPrintable(QStringLiteral("%1 bytes read of a file of %2, more than %3")
                                           .arg(read).arg(fileSize).arg(bound)));
}

QTEST_GUILESS_MAIN(TestJournal)
#include "tst_journal.moc"
