// SPDX-License-Identifier: GPL-3.0-or-later
// The outbox on disk: order and numbers across reopens and a killed process, the limit and
// its drop marker, peeks over segment boundaries, damaged and foreign files, one owner per
// folder, appends the disk refuses, and the default folder of a topic prefix.
#include "core/mqtt/outbox.h"

#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Records of differing lengths, each telling its number.
QByteArray payloadFor(std::uint64_t sequence)
{
    return "reading " + QByteArray::number(qulonglong(sequence)) + ' ' + QByteArray(int(sequence % 37), 'x');
}

bool appendMany(Outbox &box, std::int64_t n)
{
    for (std::int64_t i = 0; i < n; ++i) {
        QString error;
        if (!box.append(payloadFor(box.nextSequence()), &error)) {
            qWarning("append: %s", qPrintable(error));
            return false;
        }
    }
    return true;
}

// What peek gives, one line per entry: "7" for a record of its own payload, "M7x3" for a
// drop marker, "BAD7" for a record whose payload is not its number's.
QStringList shown(const std::vector<Outbox::Entry> &entries)
{
    QStringList out;
    for (const Outbox::Entry &e : entries) {
        if (e.isDropMarker())
            out << QStringLiteral("M%1x%2").arg(e.sequence).arg(e.dropped);
        else if (e.payload == payloadFor(e.sequence))
            out << QString::number(e.sequence);
        else
            out << QStringLiteral("BAD%1").arg(e.sequence);
    }
    return out;
}

QStringList range(std::uint64_t first, std::uint64_t end)
{
    QStringList out;
    for (std::uint64_t s = first; s < end; ++s)
        out << QString::number(s);
    return out;
}

QStringList segmentFiles(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.seg")}, QDir::Files, QDir::Name);
}

QString lastSegment(const QString &folder)
{
    const QStringList files = segmentFiles(folder);
    return files.isEmpty() ? QString() : folder + QLatin1Char('/') + files.last();
}

} // namespace

class TestOutbox : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { std::signal(SIGXFSZ, SIG_IGN); }

    void orderAcrossReopen_data();
    void orderAcrossReopen();
    void killedProcessLosesNothing();
    void limit_data();
    void limit();
    void peekWindows_data();
    void peekWindows();
    void damagedLastSegment_data();
    void damagedLastSegment();
    void damagedSealedSegment();
    void foreignFolder_data();
    void foreignFolder();
    void secondOpenRefused();
    void appendRefused_data();
    void appendRefused();
    void permissions();
    void defaultFolder_data();
    void defaultFolder();
};

void TestOutbox::orderAcrossReopen_data()
{
    QTest::addColumn<int>("appended");
    QTest::addColumn<int>("removed");
    QTest::addRow("a few") << 5 << 0;
    QTest::addRow("over three segments") << 9000 << 0;
    QTest::addRow("head inside the second segment") << 9000 << 4200;
    QTest::addRow("first segment wholly acknowledged") << 9000 << 4096;
    QTest::addRow("all acknowledged") << 5000 << 5000;
    QTest::addRow("none yet") << 0 << 0;
}

void TestOutbox::orderAcrossReopen()
{
    QFETCH(int, appended);
    QFETCH(int, removed);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("box"));
    QString error;
    {
        Outbox box;
        QVERIFY2(box.open(folder, Outbox::DefaultLimit, &error), qPrintable(error));
        QCOMPARE(box.nextSequence(), std::uint64_t(0));
        QVERIFY(appendMany(box, appended));
        box.removeHead(removed);
        QCOMPARE(box.size(), std::int64_t(appended - removed));
    }
    Outbox box;
    QVERIFY2(box.open(folder, Outbox::DefaultLimit, &error), qPrintable(error));
    QCOMPARE(box.size(), std::int64_t(appended - removed));
    QCOMPARE(box.nextSequence(), std::uint64_t(appended));
    QCOMPARE(shown(box.peek(0, appended)), range(removed, appended));
    QVERIFY(appendMany(box, 3));
    QCOMPARE(shown(box.peek(appended - removed, 10)), range(appended, appended + 3));
    // Acknowledged segments do not stay on disk.
    QVERIFY(segmentFiles(folder).size() <= (appended - removed + 3) / 4096 + 1);
    QCOMPARE(box.droppedPending(), std::uint64_t(0));
}

// A process that dies without closing (the files as a kill -9 leaves them) loses no record
// it did not get acknowledged, and its numbers are not given again.
void TestOutbox::killedProcessLosesNothing()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("box"));
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        auto *box = new Outbox; // never closed
        QString error;
        if (!box->open(folder, Outbox::DefaultLimit, &error) || !appendMany(*box, 5000))
            ::_exit(1);
        box->removeHead(4500);
        if (!appendMany(*box, 10))
            ::_exit(1);
        ::_exit(0);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    Outbox box;
    QString error;
    QVERIFY2(box.open(folder, Outbox::DefaultLimit, &error), qPrintable(error));
    const QStringList kept = shown(box.peek(0, 10000));
    QVERIFY(!kept.isEmpty());
    // Records before 4500 may come again; from there on all, in order.
    const int first = kept.first().toInt();
    QVERIFY(first <= 4500);
    QCOMPARE(kept, range(first, 5010));
    QCOMPARE(box.nextSequence(), std::uint64_t(5010));
}

void TestOutbox::limit_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("appended");
    QTest::addColumn<QStringList>("expected");
    QTest::addRow("not full") << 10 << 10 << range(0, 10);
    QTest::addRow("one over") << 10 << 11 << (QStringList{QStringLiteral("M1x2")} + range(2, 11));
    QTest::addRow("far over") << 10 << 25 << (QStringList{QStringLiteral("M15x16")} + range(16, 25));
    QTest::addRow("over by segments") << 100 << 9000 << (QStringList{QStringLiteral("M8900x8901")} + range(8901, 9000));
    QTest::addRow("limit 1, one record") << 1 << 1 << range(0, 1);
    QTest::addRow("limit 1, full: only the marker") << 1 << 4 << QStringList{QStringLiteral("M3x4")};
    QTest::addRow("limit 0 counts as 1") << 0 << 3 << QStringList{QStringLiteral("M2x3")};
    QTest::addRow("limit 2") << 2 << 5 << QStringList{QStringLiteral("M3x4"), QStringLiteral("4")};
}

void TestOutbox::limit()
{
    QFETCH(int, limit);
    QFETCH(int, appended);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("box"));
    QString error;
    const std::uint64_t dropped = expected.first().startsWith(QLatin1Char('M'))
                                    ? expected.first().section(QLatin1Char('x'), 1).toULongLong()
                                    : 0;
    {
        Outbox box;
        QVERIFY2(box.open(folder, limit, &error), qPrintable(error));
        QCOMPARE(box.limit(), std::int64_t(std::max(limit, 1)));
        QVERIFY(appendMany(box, appended));
        QCOMPARE(box.size(), std::int64_t(expected.size()));
        QCOMPARE(shown(box.peek(0, appended + 1)), expected);
        QCOMPARE(box.droppedPending(), dropped);
    }
    Outbox box;
    QVERIFY2(box.open(folder, limit, &error), qPrintable(error));
    QCOMPARE(shown(box.peek(0, appended + 1)), expected);
    QCOMPARE(box.droppedPending(), dropped);
    QCOMPARE(box.nextSequence(), std::uint64_t(appended));
    // The marker is acknowledged like a record, and stays gone after a reopen.
    box.removeHead();
    QCOMPARE(box.droppedPending(), std::uint64_t(0));
    QCOMPARE(shown(box.peek(0, appended + 1)), expected.mid(1));
    box.close();
    QVERIFY2(box.open(folder, limit, &error), qPrintable(error));
    QCOMPARE(shown(box.peek(0, appended + 1)), expected.mid(1));
    QCOMPARE(box.droppedPending(), std::uint64_t(0));
    QVERIFY(appendMany(box, 1));
    QCOMPARE(shown(box.peek(box.size() - 1, 1)).value(0), QString::number(appended));
}

void TestOutbox::peekWindows_data()
{
    QTest::addColumn<int>("removed");
    QTest::addColumn<int>("skip");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("expected");
    QTest::addRow("the head") << 0 << 0 << 1 << range(0, 1);
    QTest::addRow("over the first boundary") << 0 << 4090 << 10 << range(4090, 4100);
    QTest::addRow("last of a segment and first of the next") << 0 << 4095 << 2 << range(4095, 4097);
    QTest::addRow("over two boundaries") << 0 << 4000 << 4300 << range(4000, 8300);
    QTest::addRow("far past the cache") << 0 << 8191 << 3 << range(8191, 8194);
    QTest::addRow("cut at the end") << 0 << 9998 << 5 << range(9998, 10000);
    QTest::addRow("past the end") << 0 << 10000 << 1 << QStringList();
    QTest::addRow("nothing asked") << 0 << 5 << 0 << QStringList();
    QTest::addRow("all") << 0 << 0 << 20000 << range(0, 10000);
    QTest::addRow("head moved, over a boundary") << 4000 << 90 << 10 << range(4090, 4100);
    QTest::addRow("head moved into the second segment") << 5000 << 3000 << 300 << range(8000, 8300);
    QTest::addRow("head moved, far past the cache") << 100 << 7000 << 5 << range(7100, 7105);
}

void TestOutbox::peekWindows()
{
    QFETCH(int, removed);
    QFETCH(int, skip);
    QFETCH(int, count);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    Outbox box;
    QString error;
    QVERIFY2(box.open(dir.filePath(QStringLiteral("box")), Outbox::DefaultLimit, &error), qPrintable(error));
    QVERIFY(appendMany(box, 10000));
    // A peek near the head first, so that the cache holds something when the asked one
    // comes.
    QCOMPARE(shown(box.peek(0, 2)), range(0, 2));
    box.removeHead(removed);
    QCOMPARE(shown(box.peek(skip, count)), expected);
    // Once more from a fresh open, with nothing read yet.
    const QString folder = box.folder();
    box.close();
    QVERIFY2(box.open(folder, Outbox::DefaultLimit, &error), qPrintable(error));
    QCOMPARE(shown(box.peek(skip, count)), expected);
}

void TestOutbox::damagedLastSegment_data()
{
    QTest::addColumn<int>("cut");
    QTest::addColumn<QByteArray>("garbage");
    QTest::addColumn<int>("kept");
    QTest::addRow("last record torn by 1 byte") << 1 << QByteArray() << 19;
    QTest::addRow("last record torn by 5 bytes") << 5 << QByteArray() << 19;
    QTest::addRow("only the last header's start left") << 40 << QByteArray() << 19;
    QTest::addRow("garbage after the last record") << 0 << QByteArray("\x13\0\0\0\x01\0\x42Ojunk junk junk", 22) << 20;
    QTest::addRow("zeros after the last record") << 0 << QByteArray(300, '\0') << 20;
    QTest::addRow("torn, then garbage") << 3 << QByteArray("garbage") << 19;
}

void TestOutbox::damagedLastSegment()
{
    QFETCH(int, cut);
    QFETCH(QByteArray, garbage);
    QFETCH(int, kept);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("box"));
    QString error;
    {
        Outbox box;
        QVERIFY2(box.open(folder, Outbox::DefaultLimit, &error), qPrintable(error));
        QVERIFY(appendMany(box, 20));
    }
    {
        QFile file(lastSegment(folder));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.resize(file.size() - cut));
        QVERIFY(file.seek(file.size()));
        QCOMPARE(file.write(garbage), qint64(garbage.size()));
    }
    {
        Outbox box;
        QVERIFY2(box.open(folder, Outbox::DefaultLimit, &error), qPrintable(error));
        QCOMPARE(shown(box.peek(0, 100)), range(0, kept));
        // A number once given is not given again, even when its record was torn away.
        QCOMPARE(box.nextSequence(), std::uint64_t(20));
        QVERIFY(appendMany(box, 2));
    }
    // What came after the damage is read back too: the damage went before it was written.
    Outbox box;
    QVERIFY2(box.open(folder, Outbox::DefaultLimit, &error), qPrintable(error));
    QCOMPARE(shown(box.peek(0, 100)), range(0, kept) + range(20, 22));
}

// A full segment is taken from its seal at an open, unread; damage inside it that a read
// finds later makes the rest of it one drop marker, numbered as its last record.
void TestOutbox::damagedSealedSegment()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("box"));
    QString error;
    {
        Outbox box;
        QVERIFY2(box.open(folder, Outbox::DefaultLimit, &error), qPrintable(error));
        QVERIFY(appendMany(box, 9000));
    }
    {
        QFile file(folder + QLatin1Char('/') + segmentFiles(folder).first());
        QVERIFY(file.open(QIODevice::ReadWrite));
        const QByteArray bytes = file.readAll();
        const int at = bytes.indexOf(payloadFor(100));
        QVERIFY(at > 0);
        QVERIFY(file.seek(at + 3));
        QCOMPARE(file.write("#"), qint64(1));
    }
    Outbox box;
    QVERIFY2(box.open(folder, Outbox::DefaultLimit, &error), qPrintable(error));
    const QStringList expected = range(0, 100) << QStringLiteral("M4095x3996") << range(4096, 9000);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("3996 records of .* cannot be read back")));
    QCOMPARE(shown(box.peek(0, 10000)), expected);
    QCOMPARE(box.size(), std::int64_t(expected.size()));
    QCOMPARE(box.droppedPending(), std::uint64_t(3996));
    // With the head inside it, a reopen reads it through and finds the same.
    box.removeHead(50);
    box.close();
    QVERIFY2(box.open(folder, Outbox::DefaultLimit, &error), qPrintable(error));
    QCOMPARE(box.droppedPending(), std::uint64_t(3996));
    QCOMPARE(shown(box.peek(0, 10000)), expected.mid(50));
    box.removeHead(51);
    QCOMPARE(box.droppedPending(), std::uint64_t(0));
    QCOMPARE(shown(box.peek(0, 1)), range(4096, 4097));
}

void TestOutbox::foreignFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("contents"); // a folder for "dir"
    QTest::addColumn<bool>("accepted");
    QTest::addRow("empty folder") << QString() << QByteArray() << true;
    QTest::addRow("a text file") << QStringLiteral("notes.txt") << QByteArray("mine\n") << false;
    QTest::addRow("a hidden file") << QStringLiteral(".directory") << QByteArray("[Desktop]\n") << false;
    QTest::addRow("a folder") << QStringLiteral("photos") << QByteArray("dir") << false;
    QTest::addRow("a segment name, other contents")
        << QStringLiteral("00000000000000000000.seg") << QByteArray("not an outbox segment at all") << false;
    QTest::addRow("a segment name, too short") << QStringLiteral("0000000000000000000.seg") << QByteArray("x") << false;
    QTest::addRow("an empty segment (made, never written)")
        << QStringLiteral("00000000000000000007.seg") << QByteArray() << true;
    QTest::addRow("a head log of garbage") << QStringLiteral("head") << QByteArray(100, 'h') << true;
    QTest::addRow("a link at the lock's name") << QStringLiteral("lock") << QByteArray("link") << false;
}

// A folder holding anything but an outbox's files is refused and left as it was: it is not
// the outbox's to clean. A file the outbox itself may leave half-made is taken.
void TestOutbox::foreignFolder()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, contents);
    QFETCH(bool, accepted);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    const QString target = dir.filePath(QStringLiteral("far-end"));
    if (contents == "dir") {
        QVERIFY(QDir().mkpath(path));
    } else if (contents == "link") {
        // Not followed: nothing is made at the far end.
        QVERIFY(QFile::link(target, path));
    } else if (!name.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    Outbox box;
    QString error;
    QCOMPARE(box.open(dir.path(), 100, &error), accepted);
    if (!accepted) {
        QVERIFY2(error.contains(QDir::toNativeSeparators(dir.path())), qPrintable(error));
        QVERIFY(!box.isOpen());
        QVERIFY(QFileInfo::exists(path) || QFileInfo(path).isSymLink());
        QVERIFY(!QFileInfo::exists(target));
        return;
    }
    QCOMPARE(box.size(), std::int64_t(0));
    QVERIFY(appendMany(box, 3));
    box.close();
    QVERIFY(box.open(dir.path(), 100, &error));
    QCOMPARE(shown(box.peek(0, 10)), range(0, 3));
}

void TestOutbox::secondOpenRefused()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("box"));
    Outbox first;
    Outbox second;
    QString error;
    QVERIFY2(first.open(folder, 10, &error), qPrintable(error));
    QVERIFY(!second.open(folder, 10, &error));
    QVERIFY2(error.contains(QDir::toNativeSeparators(folder)), qPrintable(error));
    QVERIFY(!second.isOpen());
    // The refused one did not touch what the first holds.
    QVERIFY(appendMany(first, 2));
    // Another process is refused as well.
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        Outbox other;
        QString why;
        ::_exit(other.open(folder, 10, &why) ? 1 : 0);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    first.close();
    QVERIFY2(second.open(folder, 10, &error), qPrintable(error));
    QCOMPARE(shown(second.peek(0, 10)), range(0, 2));
}

void TestOutbox::appendRefused_data()
{
    QTest::addColumn<bool>("readOnlyFolder"); // else a file size limit
    QTest::addColumn<int>("before");
    QTest::addRow("file size limit within a segment") << false << 10;
    QTest::addRow("file size limit, nothing else held") << false << 0;
    QTest::addRow("file size limit, a new segment needed") << false << 4096;
    QTest::addRow("read-only folder, a new segment needed") << true << 4096;
}

// An append the disk refuses says why, and its record is counted as dropped: a marker stands
// for it where it would have been, once the disk takes appends again.
void TestOutbox::appendRefused()
{
    QFETCH(bool, readOnlyFolder);
    QFETCH(int, before);
    if (readOnlyFolder && ::geteuid() == 0)
        QSKIP("root writes into a read-only folder");
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("box"));
    Outbox box;
    QString error;
    QVERIFY2(box.open(folder, Outbox::DefaultLimit, &error), qPrintable(error));
    QVERIFY(appendMany(box, before));

    struct rlimit saved;
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    if (readOnlyFolder) {
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    } else {
        struct rlimit small = saved;
        // Room for a few bytes more in the last segment, or for no new segment at all.
        small.rlim_cur = rlim_t(before % 4096 ? QFileInfo(lastSegment(folder)).size() + 30 : 10);
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
    }
    const auto restore = [&] {
        ::setrlimit(RLIMIT_FSIZE, &saved);
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    };
    error.clear();
    const bool first = box.append(QByteArray(200, 'y'), &error);
    const bool second = box.append(QByteArray(200, 'z'));
    restore();
    QVERIFY(!first);
    QVERIFY(!second);
    QVERIFY2(error.contains(QDir::toNativeSeparators(folder)), qPrintable(error));
    QCOMPARE(box.droppedPending(), std::uint64_t(2));
    const QString marker = QStringLiteral("M%1x2").arg(before + 1);
    QCOMPARE(shown(box.peek(0, 10000)), range(0, before) << marker);
    QCOMPARE(box.nextSequence(), std::uint64_t(before + 2));

    QVERIFY2(box.append(payloadFor(before + 2), &error), qPrintable(error));
    const QStringList expected = range(0, before) << marker << QString::number(before + 2);
    QCOMPARE(shown(box.peek(0, 10000)), expected);
    box.close();
    QVERIFY2(box.open(folder, Outbox::DefaultLimit, &error), qPrintable(error));
    QCOMPARE(shown(box.peek(0, 10000)), expected);
    QCOMPARE(box.droppedPending(), std::uint64_t(2));
    box.removeHead(before + 1);
    QCOMPARE(box.droppedPending(), std::uint64_t(0));
}

// A lab's readings are for its user alone.
void TestOutbox::permissions()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("made/box"));
    Outbox box;
    QString error;
    QVERIFY2(box.open(folder, 10, &error), qPrintable(error));
    QVERIFY(appendMany(box, 3));
    box.removeHead(1);
    for (const QString &path : {dir.filePath(QStringLiteral("made")), folder}) {
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0700));
    }
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files);
    QVERIFY(files.size() >= 3);
    for (const QFileInfo &info : files) {
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(info.filePath()).constData(), &st), 0);
        QVERIFY2((st.st_mode & 0777) == 0600, qPrintable(info.fileName()));
    }
}

void TestOutbox::defaultFolder_data()
{
    QTest::addColumn<QByteArray>("stateHome"); // "-" for unset
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("expected"); // "~" for the home folder
    QTest::addRow("plain") << QByteArray("/s") << QStringLiteral("bench1") << QStringLiteral("/s/Ohmix/outbox/bench1");
    QTest::addRow("slash") << QByteArray("/s") << QStringLiteral("lab/bench1")
                           << QStringLiteral("/s/Ohmix/outbox/lab%2Fbench1");
    QTest::addRow("dots") << QByteArray("/s") << QStringLiteral("..") << QStringLiteral("/s/Ohmix/outbox/%2E.");
    QTest::addRow("leading dot") << QByteArray("/s") << QStringLiteral(".hidden")
                                 << QStringLiteral("/s/Ohmix/outbox/%2Ehidden");
    QTest::addRow("inner dots kept") << QByteArray("/s") << QStringLiteral("a.b-c_D9")
                                     << QStringLiteral("/s/Ohmix/outbox/a.b-c_D9");
    QTest::addRow("spaces and percent") << QByteArray("/s") << QStringLiteral("my lab 100%")
                                        << QStringLiteral("/s/Ohmix/outbox/my%20lab%20100%25");
    QTest::addRow("non-ASCII") << QByteArray("/s") << QStringLiteral("Mess\u00e4ge/\u6e29")
                               << QStringLiteral("/s/Ohmix/outbox/Mess%C3%A4ge%2F%E6%B8%A9");
    QTest::addRow("wildcards and backslash")
        << QByteArray("/s") << QStringLiteral("a+#\\") << QStringLiteral("/s/Ohmix/outbox/a%2B%23%5C");
    QTest::addRow("empty prefix") << QByteArray("/s") << QString() << QStringLiteral("/s/Ohmix/outbox/%");
    QTest::addRow("state home with a trailing slash")
        << QByteArray("/s/") << QStringLiteral("p") << QStringLiteral("/s/Ohmix/outbox/p");
    QTest::addRow("state home unset") << QByteArray("-") << QStringLiteral("p")
                                      << QStringLiteral("~/.local/state/Ohmix/outbox/p");
    QTest::addRow("state home empty") << QByteArray("") << QStringLiteral("p")
                                      << QStringLiteral("~/.local/state/Ohmix/outbox/p");
    QTest::addRow("state home relative") << QByteArray("rel/state") << QStringLiteral("p")
                                         << QStringLiteral("~/.local/state/Ohmix/outbox/p");
}

void TestOutbox::defaultFolder()
{
    QFETCH(QByteArray, stateHome);
    QFETCH(QString, prefix);
    QFETCH(QString, expected);
    const QByteArray saved = qgetenv("XDG_STATE_HOME");
    const bool wasSet = qEnvironmentVariableIsSet("XDG_STATE_HOME");
    if (stateHome == "-")
        qunsetenv("XDG_STATE_HOME");
    else
        qputenv("XDG_STATE_HOME", stateHome);
    const QString got = Outbox::defaultFolder(prefix);
    if (wasSet)
        qputenv("XDG_STATE_HOME", saved);
    else
        qunsetenv("XDG_STATE_HOME");
    if (expected.startsWith(QLatin1Char('~')))
        expected = QDir::homePath() + expected.mid(1);
    QCOMPARE(got, expected);
}

QTEST_GUILESS_MAIN(TestOutbox)
#include "tst_outbox.moc"
