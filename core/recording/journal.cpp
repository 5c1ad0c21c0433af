// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/recording/journal.h"

#include "core/recording/recorder.h"
#include "core/recording/safefile.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ohmix {

namespace {

const char kMagic[8] = {'O', 'H', 'M', 'I', 'X', 'J', 'N', 'L'};
constexpr quint32 kVersion = 1;
constexpr int kRecordSize = 16;
constexpr quint16 kRecordMarker = 0x4A52;
// A header is a few hundred bytes; anything far larger is no header.
constexpr quint32 kMaxHeaderSize = 1 << 20;
// How many instances of one name may run at once.
constexpr int kMaxInstances = 99;

QString systemReason() { return QString::fromLocal8Bit(std::strerror(errno)); }

quint16 checksum(const char *data, int size) { return qChecksum(data, uint(size)); }

void encodeRecord(char *out, quint32 number, double value)
{
    qToLittleEndian<quint32>(number, out);
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    qToLittleEndian<quint64>(bits, out + 4);
    qToLittleEndian<quint16>(kRecordMarker, out + 12);
    qToLittleEndian<quint16>(checksum(out, 12), out + 14);
}

bool decodeRecord(const char *in, quint32 *number, double *value)
{
    if (qFromLittleEndian<quint16>(in + 12) != kRecordMarker || qFromLittleEndian<quint16>(in + 14) != checksum(in, 12))
        return false;
    *number = qFromLittleEndian<quint32>(in);
    const quint64 bits = qFromLittleEndian<quint64>(in + 4);
    std::memcpy(value, &bits, sizeof bits);
    return true;
}

QByteArray encodeHeader(const Journal::Header &h)
{
    QByteArray body;
    {
        QDataStream s(&body, QIODevice::WriteOnly);
        s.setVersion(QDataStream::Qt_5_15);
        s << kVersion << h.start << qint32(h.periodTicks) << qint32(h.ringSize) << h.unit << h.meter << h.port;
    }
    QByteArray out(kMagic, sizeof kMagic);
    char word[4];
    qToLittleEndian<quint32>(quint32(body.size()), word);
    out.append(word, 4);
    out.append(body);
    char sum[2];
    qToLittleEndian<quint16>(checksum(body.constData(), body.size()), sum);
    out.append(sum, 2);
    return out;
}

// Writes all of data at offset (or at the end with offset -1), retrying short writes.
bool writeAll(int fd, const char *data, qint64 size, qint64 offset)
{
    while (size > 0) {
        const ssize_t n = offset < 0 ? ::write(fd, data, size_t(size)) : ::pwrite(fd, data, size_t(size), off_t(offset));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= n;
        if (offset >= 0)
            offset += n;
    }
    return true;
}

// Reads up to size bytes at offset: how many there were before the end or an error.
qint64 readAt(int fd, char *data, qint64 size, qint64 offset)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, data + done, size_t(size - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    return done;
}

// The ring's records, read a block at a time for a walk over the slots in rising order
// (with one wrap to the start): memory for one block, whatever the ring's size.
class SlotReader
{
public:
    SlotReader(int fd, qint64 recordsAt, int slotCount)
        : m_fd(fd), m_recordsAt(recordsAt), m_slots(slotCount), m_block(new char[kBlockRecords * kRecordSize])
    {
    }

    // The record in the slot; false when it is missing, unreadable or damaged.
    bool record(int slot, quint32 *number, double *value)
    {
        if (slot < 0 || slot >= m_slots)
            return false;
        if (slot < m_first || slot >= m_first + m_span) {
            m_first = slot;
            m_span = qMin(kBlockRecords, m_slots - slot);
            // A file cut short meanwhile has fewer records; the missing ones are not asked again.
            m_count = int(readAt(m_fd, m_block.get(), qint64(m_span) * kRecordSize, m_recordsAt + qint64(slot) * kRecordSize)
                          / kRecordSize);
        }
        return slot - m_first < m_count && decodeRecord(m_block.get() + (slot - m_first) * kRecordSize, number, value);
    }

private:
    static constexpr int kBlockRecords = 4096;
    int m_fd;
    qint64 m_recordsAt;
    int m_slots;
    int m_first = 0;
    int m_span = 0;  // slots of the block
    int m_count = 0; // of them read
    std::unique_ptr<char[]> m_block;
};

// The n-th journal of name in folder: name.journal, name-2.journal, ...
QString journalPath(const QString &folder, const QString &name, int n)
{
    return QDir(folder).filePath(n == 1 ? name + QLatin1String(".journal")
                                        : QStringLiteral("%1-%2.journal").arg(name).arg(n));
}

// The longest time a journal's samples may span from its start: far beyond any recording,
// and small enough that the time of every sample number is a valid date.
constexpr qint64 kMaxSpanMs = qint64(1000) * 366 * 24 * 3600 * 1000;

bool syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

QString Journal::defaultFolder()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (!QDir::isAbsolutePath(state))
        state = QDir::homePath() + QLatin1String("/.local/state");
    return state + QLatin1String("/Ohmix");
}

std::unique_ptr<Journal> Journal::claim(const QString &folder, const QString &name, QStringList *notices)
{
    // A caller that takes the notices tells the user itself.
    const auto notice = [notices](const QString &text) {
        if (notices)
            notices->append(text);
        else
            qWarning("%s", qPrintable(text));
    };
    QString reason;
    if (!safefile::makePrivateFolder(folder, &reason)) {
        notice(reason);
        return nullptr;
    }
    using safefile::Kind;
    const auto fileOrNothing = [](Kind k) { return k == Kind::Absent || k == Kind::Regular; };
    for (int n = 1; n <= kMaxInstances; ++n) {
        const QString file = n == 1 ? name + QLatin1String(".journal") : QStringLiteral("%1-%2.journal").arg(name).arg(n);
        const QString path = QDir(folder).filePath(file);
        const QString lockPath = path + QLatin1String(".lock");
        // QLockFile reads a lock it finds, which would wait forever on a FIFO.
        if (!fileOrNothing(safefile::kindAt(lockPath))) {
            notice(safefile::notRegularText(lockPath));
            continue;
        }
        std::unique_ptr<QLockFile> lock(new QLockFile(lockPath));
        // Held for the whole run: never stale by age, only when its process is gone.
        lock->setStaleLockTime(0);
        if (!lock->tryLock(0))
            continue;
        // A name at which something else lies is passed over, and its lock goes again.
        const QString fresh = path + QLatin1String(".new");
        const Kind freshKind = safefile::kindAt(fresh);
        QString blocked;
        if (!fileOrNothing(safefile::kindAt(path)))
            blocked = path;
        else if (!fileOrNothing(freshKind) && freshKind != Kind::Link)
            blocked = fresh;
        if (blocked.isEmpty())
            return std::unique_ptr<Journal>(new Journal(path, std::move(lock)));
        notice(safefile::notRegularText(blocked));
    }
    notice(QCoreApplication::translate("ohmix::Journal", "No journal of %1 is free in %2.").arg(name, folder));
    return nullptr;
}

std::vector<std::unique_ptr<Journal>> Journal::leftBehind(const QString &folder, const QString &name)
{
    std::vector<std::unique_ptr<Journal>> found;
    using safefile::Kind;
    for (int n = 1; n <= kMaxInstances; ++n) {
        const QString path = journalPath(folder, name, n);
        if (safefile::kindAt(path) != Kind::Regular)
            continue;
        const QString lockPath = path + QLatin1String(".lock");
        // QLockFile reads a lock it finds, which would wait forever on a FIFO.
        const Kind lockKind = safefile::kindAt(lockPath);
        if (lockKind != Kind::Absent && lockKind != Kind::Regular)
            continue;
        std::unique_ptr<QLockFile> lock(new QLockFile(lockPath));
        lock->setStaleLockTime(0);
        // A lock held, by this process too, is a journal in use.
        if (lock->tryLock(0))
            found.push_back(std::unique_ptr<Journal>(new Journal(path, std::move(lock))));
    }
    return found;
}

Journal::Journal(const QString &path, std::unique_ptr<QLockFile> lock)
    : m_path(path), m_lock(std::move(lock))
{
}

Journal::~Journal() { close(); }

bool Journal::read(const QString &path, Contents *contents, QString *reason)
{
    const int fd = safefile::openForReading(path, reason);
    if (fd < 0)
        return false;
    const bool ok = readOpen(fd, contents, reason);
    ::close(fd);
    return ok;
}

bool Journal::readOpen(int fd, Contents *contents, QString *reason)
{
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        *reason = systemReason();
        return false;
    }
    const qint64 size = st.st_size;
    const int fixed = int(sizeof kMagic) + 4;
    char start[sizeof kMagic + 4];
    if (size < fixed || readAt(fd, start, fixed, 0) != fixed || std::memcmp(start, kMagic, sizeof kMagic) != 0) {
        *reason = QStringLiteral("not a journal");
        return false;
    }
    const quint32 bodySize = qFromLittleEndian<quint32>(start + sizeof kMagic);
    QByteArray body;
    if (bodySize <= kMaxHeaderSize && size >= qint64(fixed) + bodySize + 2) {
        body.resize(int(bodySize) + 2);
        if (readAt(fd, body.data(), body.size(), fixed) != body.size())
            body.clear();
    }
    if (body.isEmpty()) {
        *reason = QStringLiteral("incomplete header");
        return false;
    }
    const quint16 sum = qFromLittleEndian<quint16>(body.constData() + bodySize);
    body.chop(2);
    if (sum != checksum(body.constData(), body.size())) {
        *reason = QStringLiteral("damaged header");
        return false;
    }
    Header h;
    quint32 version = 0;
    qint32 period = 0;
    qint32 ringSize = 0;
    QDataStream s(body);
    s.setVersion(QDataStream::Qt_5_15);
    s >> version >> h.start >> period >> ringSize >> h.unit >> h.meter >> h.port;
    if (s.status() != QDataStream::Ok || version != kVersion || period < 1 || ringSize < 1
        || ringSize > Recorder::kMaxCapacity || !h.start.isValid() || h.start.date().year() < 1
        || h.start.date().year() > 9999) {
        *reason = QStringLiteral("unknown header");
        return false;
    }
    h.periodTicks = period;
    h.ringSize = ringSize;

    // Only the ring's slots are read, however long the file says it is; a file that is
    // longer (beyond the largest journal too) was damaged.
    const qint64 recordsAt = qint64(fixed) + bodySize + 2;
    const qint64 bytes = size - recordsAt;
    const int slotCount = int(qMin<qint64>(bytes / kRecordSize, ringSize));
    bool damaged = bytes % kRecordSize != 0 || bytes / kRecordSize > ringSize;
    // A record whose sample would come later than the journal can span is damaged.
    const quint32 lastNumber = quint32(qMin<qint64>(kMaxSpanMs / (qint64(period) * 100), UINT_MAX));

    // First walk: the newest readable record tells which numbers the ring holds. Record k
    // sits in slot k modulo the ring size.
    SlotReader reader(fd, recordsAt, slotCount);
    const auto readable = [&](int slot, quint32 *number, double *value) {
        return reader.record(slot, number, value) && *number % quint32(ringSize) == quint32(slot) && *number <= lastNumber;
    };
    quint32 newest = 0;
    int held = 0;
    for (int k = 0; k < slotCount; ++k) {
        quint32 number;
        double value;
        if (!readable(k, &number, &value)) {
            damaged = true;
            continue;
        }
        newest = qMax(newest, number);
        ++held;
    }
    if (held == 0) {
        *reason = QStringLiteral("no complete record");
        return false;
    }

    // Second walk, in the order of the numbers: from the oldest the ring can hold, the
    // first readable record on, up to the first one missing.
    const quint32 oldestHeld = newest >= quint32(ringSize) ? newest - quint32(ringSize) + 1 : 0;
    QVector<double> values;
    values.reserve(held);
    quint32 first = oldestHeld;
    for (quint32 n = oldestHeld;; ++n) {
        quint32 number;
        double value;
        const bool here = readable(int(n % quint32(ringSize)), &number, &value) && number == n;
        if (here)
            values.append(value);
        else if (values.isEmpty())
            first = n + 1;
        else
            break;
        if (n == newest)
            break;
    }
    if (first != oldestHeld || first + quint32(values.size()) != newest + 1)
        damaged = true;

    h.start = h.start.addMSecs(qint64(first) * h.periodTicks * 100);
    contents->header = h;
    contents->values = values;
    contents->damaged = damaged;
    return true;
}

bool Journal::begin(const Header &header, const double *values, int count, QString *reason)
{
    close();
    Header h = header;
    h.ringSize = qBound(1, h.ringSize, Recorder::kMaxCapacity);
    // Only the newest samples fit the ring; the start moves with the ones left out.
    const int skip = qMax(0, count - h.ringSize);
    h.start = h.start.addMSecs(qint64(skip) * h.periodTicks * 100);
    values += skip;
    count -= skip;

    const QString fresh = m_path + QLatin1String(".new");
    const int fd = safefile::createFresh(fresh, 0600, reason);
    if (fd < 0)
        return false;
    const QByteArray head = encodeHeader(h);
    bool ok = writeAll(fd, head.constData(), head.size(), -1);
    // The samples so far in blocks, numbered from 0.
    constexpr int kBlock = 4096;
    QByteArray block(kBlock * kRecordSize, Qt::Uninitialized);
    for (int i = 0; ok && i < count; i += kBlock) {
        const int n = qMin(kBlock, count - i);
        for (int j = 0; j < n; ++j)
            encodeRecord(block.data() + j * kRecordSize, quint32(i + j), values[i + j]);
        ok = writeAll(fd, block.constData(), qint64(n) * kRecordSize, -1);
    }
    ok = ok && ::fdatasync(fd) == 0;
    if (!ok)
        *reason = systemReason();
    // The rename replaces a journal file; anything else at its name stays.
    const safefile::Kind old = safefile::kindAt(m_path);
    if (ok && old != safefile::Kind::Absent && old != safefile::Kind::Regular) {
        *reason = safefile::notRegularText(m_path);
        ok = false;
    }
    if (ok && ::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(m_path).constData()) != 0) {
        *reason = systemReason();
        ok = false;
    }
    if (!ok) {
        ::close(fd);
        ::unlink(QFile::encodeName(fresh).constData());
        return false;
    }
    // The new name must reach the disk too, or a power cut brings back the old file.
    syncFolder(QFileInfo(m_path).absolutePath());
    m_fd = fd;
    m_recordsAt = head.size();
    m_ringSize = h.ringSize;
    m_next = quint32(count);
    m_dirty = false;
    m_sinceSync.start();
    return true;
}

bool Journal::append(double value, QString *reason)
{
    if (m_fd < 0) {
        *reason = QStringLiteral("the journal is not open");
        return false;
    }
    char record[kRecordSize];
    encodeRecord(record, m_next, value);
    const qint64 offset = m_recordsAt + qint64(m_next % quint32(m_ringSize)) * kRecordSize;
    if (!writeAll(m_fd, record, kRecordSize, offset)) {
        *reason = systemReason();
        close();
        return false;
    }
    ++m_next;
    m_dirty = true;
    return syncIfDue(reason);
}

bool Journal::syncIfDue(QString *reason)
{
    if (m_fd < 0 || !m_dirty || m_sinceSync.elapsed() < kSyncIntervalMs)
        return true;
    return sync(reason);
}

bool Journal::sync(QString *reason)
{
    if (::fdatasync(m_fd) != 0) {
        *reason = systemReason();
        close();
        return false;
    }
    m_dirty = false;
    m_sinceSync.start();
    return true;
}

void Journal::close()
{
    if (m_fd < 0)
        return;
    // A failed sync here changes nothing: the file is removed or replaced next, or left for
    // the next start, which restores whatever complete records reached the disk.
    if (m_dirty)
        ::fdatasync(m_fd);
    ::close(m_fd);
    m_fd = -1;
    m_dirty = false;
}

void Journal::retire()
{
    close();
    if (safefile::kindAt(m_path) == safefile::Kind::Regular)
        QFile::remove(m_path);
}

std::unique_ptr<Journal> Journal::moveAside(const QString &folder, const QString &name, QString *reason)
{
    close();
    // The first free name with nothing at it; names that hold an earlier run's file stay
    // locked meanwhile, so that the next claim passes over them.
    std::vector<std::unique_ptr<Journal>> passed;
    std::unique_ptr<Journal> target;
    QStringList notices;
    while (!target) {
        std::unique_ptr<Journal> next = claim(folder, name, &notices);
        if (!next) {
            *reason = notices.isEmpty() ? QStringLiteral("no free journal name") : notices.constLast();
            return nullptr;
        }
        if (safefile::kindAt(next->path()) == safefile::Kind::Absent)
            target = std::move(next);
        else
            passed.push_back(std::move(next));
    }
    const QByteArray from = QFile::encodeName(m_path);
    const QByteArray to = QFile::encodeName(target->path());
    // A second name first, never replacing anything that came to it since; then the old
    // name goes. Where the file system has no hard links, a rename does both at once.
    if (::link(from.constData(), to.constData()) == 0) {
        ::unlink(from.constData());
    } else if (errno == EEXIST || ::rename(from.constData(), to.constData()) != 0) {
        *reason = systemReason();
        return nullptr;
    }
    syncFolder(QFileInfo(m_path).absolutePath());
    return target;
}

} // namespace ohmix
