// SPDX-License-Identifier: GPL-3.0-or-later
#include "recorder/journal.h"

#include "recorder/recorder.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace ohmix {

namespace {

// Exactly eight characters without a terminating zero, so it is compared by size with memcmp and
// not as a string.
const char kMagic[8] = {'O', 'H', 'M', 'I', 'X', 'J', 'N', 'L'};
constexpr quint32 kVersion = 1;
// Four bytes of number, eight of value, two of marker and two of checksum. The fixed size lets
// append() compute where a record goes.
constexpr int kRecordSize = 16;
constexpr quint16 kRecordMarker = 0x4A52;
// A header is a few hundred bytes; anything far larger is no header.
constexpr quint32 kMaxHeaderSize = 1 << 20;
// How many instances of one name may run at once.
constexpr int kMaxInstances = 99;

// Must be called before any other system call, which could overwrite errno.
QString systemReason() { return QString::fromLocal8Bit(std::strerror(errno)); }

quint16 checksum(const char *data, int size) { return qChecksum(data, uint(size)); }

// The value travels as its raw bit pattern, so a gap (NaN) survives unchanged. The checksum covers
// the first 12 bytes, number and value; the marker is compared separately.
void encodeRecord(char *out, quint32 number, double value)
{
    qToLittleEndian<quint32>(number, out);
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    qToLittleEndian<quint64>(bits, out + 4);
    qToLittleEndian<quint16>(kRecordMarker, out + 12);
    qToLittleEndian<quint16>(checksum(out, 12), out + 14);
}

// The outputs are written only for an intact record. A half-written one normally fails the marker
// or the checksum.
bool decodeRecord(const char *in, quint32 *number, double *value)
{
    if (qFromLittleEndian<quint16>(in + 12) != kRecordMarker || qFromLittleEndian<quint16>(in + 14) != checksum(in, 12))
        return false;
    *number = qFromLittleEndian<quint32>(in);
    const quint64 bits = qFromLittleEndian<quint64>(in + 4);
    std::memcpy(value, &bits, sizeof bits);
    return true;
}

// Layout: magic, length of the body, body, checksum of the body. The length comes first so that
// read() can find the checksum and the first record.
QByteArray encodeHeader(const Journal::Header &h)
{
    QByteArray body;
    {
        QDataStream s(&body, QIODevice::WriteOnly);
        // Fixed so that files stay readable when the program runs with another Qt release; read()
        // must set the same version.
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
            // A signal interrupted the call before anything was written, so the same piece is
            // tried again.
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

// A rename is a change to the folder, so it is the folder that has to be flushed for the new name
// to last.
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
    // An unset or relative variable is ignored in favour of the usual place under the home folder.
    if (!QDir::isAbsolutePath(state))
        state = QDir::homePath() + QLatin1String("/.local/state");
    return state + QLatin1String("/Ohmix");
}

// The first instance gets name.journal, a second one running beside it name-2.journal, and so on.
// The lock moves into the Journal and keeps the name reserved for its lifetime. Returns null if
// the folder cannot be made or no name is free.
std::unique_ptr<Journal> Journal::claim(const QString &folder, const QString &name)
{
    if (!QDir().mkpath(folder))
        return nullptr;
    for (int n = 1; n <= kMaxInstances; ++n) {
        const QString file = n == 1 ? name + QLatin1String(".journal") : QStringLiteral("%1-%2.journal").arg(name).arg(n);
        const QString path = QDir(folder).filePath(file);
        std::unique_ptr<QLockFile> lock(new QLockFile(path + QLatin1String(".lock")));
        // Held for the whole run: never stale by age, only when its process is gone.
        lock->setStaleLockTime(0);
        if (lock->tryLock(0))
            return std::unique_ptr<Journal>(new Journal(path, std::move(lock)));
    }
    return nullptr;
}

Journal::Journal(const QString &path, std::unique_ptr<QLockFile> lock)
    : m_path(path), m_lock(std::move(lock))
{
}

Journal::~Journal() { close(); }

// Refuses a file only if its header is unusable or no record can be read. Lesser damage still
// returns true with contents->damaged set. *contents is left alone on failure.
bool Journal::read(const QString &path, Contents *contents, QString *reason)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *reason = file.errorString();
        return false;
    }
    const QByteArray all = file.readAll();
    const int fixed = int(sizeof kMagic) + 4;
    // The first 12 bytes must be there before the length behind the magic can be read.
    if (all.size() < fixed || std::memcmp(all.constData(), kMagic, sizeof kMagic) != 0) {
        *reason = QStringLiteral("not a journal");
        return false;
    }
    const quint32 bodySize = qFromLittleEndian<quint32>(all.constData() + sizeof kMagic);
    // Checked before the length is used for anything: a garbage value would otherwise lead past
    // the end of the data. The sum is formed in 64 bits so that it cannot overflow.
    if (bodySize > kMaxHeaderSize || qint64(all.size()) < qint64(fixed) + bodySize + 2) {
        *reason = QStringLiteral("incomplete header");
        return false;
    }
    const QByteArray body = all.mid(fixed, int(bodySize));
    if (qFromLittleEndian<quint16>(all.constData() + fixed + bodySize) != checksum(body.constData(), body.size())) {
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
    // The ring size is used as a divisor and the period for shifting the start, so both are
    // checked first.
    if (s.status() != QDataStream::Ok || version != kVersion || period < 1 || ringSize < 1
        || ringSize > Recorder::kMaxCapacity || !h.start.isValid()) {
        *reason = QStringLiteral("unknown header");
        return false;
    }
    h.periodTicks = period;
    h.ringSize = ringSize;

    // Every readable record by its number; the newest tells which numbers the ring holds.
    const char *records = all.constData() + fixed + bodySize + 2;
    const qint64 bytes = all.size() - (fixed + bodySize + 2);
    // A torn record at the end and anything beyond the ring are left unread and merely mark the
    // journal as damaged.
    const int complete = int(qMin<qint64>(bytes / kRecordSize, ringSize));
    bool damaged = bytes % kRecordSize != 0 || bytes / kRecordSize > ringSize;
    QHash<quint32, double> byNumber;
    quint32 newest = 0;
    for (int k = 0; k < complete; ++k) {
        quint32 number;
        double value;
        // An intact record must also sit in its own slot: in a ring of 100, number 205 belongs in
        // slot 5.
        if (!decodeRecord(records + qint64(k) * kRecordSize, &number, &value) || number % quint32(ringSize) != quint32(k)) {
            damaged = true;
            continue;
        }
        byNumber.insert(number, value);
        newest = qMax(newest, number);
    }
    if (byNumber.isEmpty()) {
        *reason = QStringLiteral("no complete record");
        return false;
    }
    // In a ring of 100 with newest 204 the oldest number still held is 105. Before the ring has
    // wrapped it is 0.
    const quint32 oldestHeld = newest >= quint32(ringSize) ? newest - quint32(ringSize) + 1 : 0;
    quint32 first = newest;
    for (auto it = byNumber.cbegin(); it != byNumber.cend(); ++it)
        if (it.key() >= oldestHeld)
            first = qMin(first, it.key());
    if (first != oldestHeld)
        damaged = true;
    QVector<double> values;
    // Values carry no time of their own, only their position, so the run stops at the first
    // missing number instead of closing up the hole.
    for (quint32 n = first; byNumber.contains(n) && n <= newest; ++n)
        values.append(byNumber.value(n));
    if (first + quint32(values.size()) != newest + 1)
        damaged = true;

    // A tick is 100 ms. With first = 105 and a period of 10 ticks, the start moves on by 105
    // seconds.
    h.start = h.start.addMSecs(qint64(first) * h.periodTicks * 100);
    contents->header = h;
    contents->values = values;
    contents->damaged = damaged;
    return true;
}

// Builds the complete file under a second name and then renames it over the old one, so the
// previous journal stays intact until its replacement is on disk. After a failure the journal is
// closed and append() refuses until begin() succeeds.
bool Journal::begin(const Header &header, const double *values, int count, QString *reason)
{
    close();
    Header h = header;
    h.ringSize = qBound(1, h.ringSize, Recorder::kMaxCapacity);
    // Only the newest samples fit the ring; the start moves with the ones left out.
    const int skip = qMax(0, count - h.ringSize);
    // 250 samples for a ring of 100 leave out 150; sample 150 becomes record 0 and the start moves
    // by 150 periods.
    h.start = h.start.addMSecs(qint64(skip) * h.periodTicks * 100);
    values += skip;
    count -= skip;

    const QString fresh = m_path + QLatin1String(".new");
    // Truncating discards what an interrupted begin() may have left under this name. Only the
    // owner gets access.
    const int fd = ::open(QFile::encodeName(fresh).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        *reason = systemReason();
        return false;
    }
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
    // The contents must reach the disk before the rename does, or a power cut could leave the
    // final name on an incomplete file.
    ok = ok && ::fdatasync(fd) == 0;
    ok = ok && ::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(m_path).constData()) == 0;
    if (!ok) {
        *reason = systemReason();
        ::close(fd);
        ::unlink(QFile::encodeName(fresh).constData());
        return false;
    }
    // The new name must reach the disk too, or a power cut brings back the old file.
    syncFolder(QFileInfo(m_path).absolutePath());
    // The descriptor follows the file through the rename, so append() goes on writing to it under
    // its final name.
    m_fd = fd;
    m_recordsAt = head.size();
    m_ringSize = h.ringSize;
    // If the samples fill the ring, say 100 of 100, the next record is number 100 and replaces the
    // oldest one in slot 0.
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
    // Number 205 in a ring of 100 goes to slot 5, 80 bytes behind the first record, over number
    // 105.
    const qint64 offset = m_recordsAt + qint64(m_next % quint32(m_ringSize)) * kRecordSize;
    if (!writeAll(m_fd, record, kRecordSize, offset)) {
        *reason = systemReason();
        // Closing makes later calls fail at once instead of leaving a hole in the numbering.
        close();
        return false;
    }
    ++m_next;
    m_dirty = true;
    return syncIfDue(reason);
}

// Also usable without a new sample, to flush the last ones once the interval has passed. A closed
// or unchanged journal counts as success.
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
        // After a failed flush the system may have dropped the unwritten data, and a second
        // attempt could wrongly report success, so the journal is given up.
        close();
        return false;
    }
    m_dirty = false;
    m_sinceSync.start();
    return true;
}

// May be called repeatedly. The lock is kept, so the name stays claimed and begin() can open the
// journal again.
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

// For samples that no longer need restoring: without the file, the next start finds nothing under
// this name.
void Journal::retire()
{
    close();
    QFile::remove(m_path);
}

} // namespace ohmix
