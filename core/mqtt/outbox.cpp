// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/mqtt/outbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// On disk, in the outbox's folder (all files 0600, folders made 0700):
//
//   lock                  flock()ed by the process that has the outbox open.
//   <20 digits>.seg       a segment: the entries from the sequence number in its name on, in
//                         order, appended and never rewritten. It starts with a header (magic,
//                         first sequence, checksum); each entry is
//                           u32 payload length, u32 kind, u64 sequence, payload, u32 CRC-32C
//                         of all before it in the entry (little-endian). A kind is a record, a
//                         drop marker (payload: u64 count; written where appends failed) or
//                         the seal that closes a full segment (payload: u64 entries, u64 sum of
//                         the markers' counts), so that a reopen need not read a sealed one.
//                         A torn or damaged entry and all after it in its segment are no
//                         entries: a crash can tear only the last one.
//   head                  an append-only log of fixed 40-byte states (first sequence kept,
//                         count of the head's drop marker, next sequence, CRC-32C); the last
//                         sound one counts. Written at each change of the head, replaced by a
//                         copy of one state (head.new, renamed) when it grows past 64 KiB.
//
// Segments wholly before the head are deleted once the new head is in the log. A crash
// between the two only makes a reopen offer acknowledged records again.

namespace {

constexpr std::int64_t kSegmentEntries = 4096;
constexpr std::int64_t kMaxPayload = 16 * 1024 * 1024;
constexpr std::int64_t kHeadLogMax = 64 * 1024;
constexpr std::size_t kCacheEntries = 1024;
constexpr std::int64_t kCacheBytes = 1024 * 1024;
constexpr std::int64_t kReadWindow = 64 * 1024;

constexpr char kSegmentMagic[8] = {'O', 'H', 'M', 'I', 'X', 'O', 'B', '1'};
constexpr std::int64_t kSegmentHeaderSize = 24;
constexpr std::int64_t kEntryHeaderSize = 16;
constexpr std::int64_t kEntryOverhead = kEntryHeaderSize + 4;
constexpr std::uint32_t kKindRecord = 0x4f420001;
constexpr std::uint32_t kKindMarker = 0x4f420002;
constexpr std::uint32_t kKindSeal = 0x4f420003;
constexpr std::int64_t kSealSize = kEntryOverhead + 16;
constexpr std::uint32_t kHeadMagic = 0x4f424844;
constexpr std::int64_t kHeadRecordSize = 40;

const QString kLockName = QStringLiteral("lock");
const QString kHeadName = QStringLiteral("head");
const QString kHeadNewName = QStringLiteral("head.new");

// CRC-32C (Castagnoli), eight bytes a step.
struct CrcTables {
    std::uint32_t t[8][256];
    CrcTables()
    {
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? (c >> 1) ^ 0x82f63b78u : c >> 1;
            t[0][i] = c;
        }
        for (std::uint32_t i = 0; i < 256; ++i)
            for (int k = 1; k < 8; ++k)
                t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xff];
    }
};

std::uint32_t crc32c(const char *data, std::int64_t size)
{
    static const CrcTables tables;
    const auto &t = tables.t;
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    std::uint32_t c = 0xffffffffu;
    while (size >= 8) {
        const std::uint32_t lo = c ^ qFromLittleEndian<quint32>(p);
        const std::uint32_t hi = qFromLittleEndian<quint32>(p + 4);
        c = t[7][lo & 0xff] ^ t[6][(lo >> 8) & 0xff] ^ t[5][(lo >> 16) & 0xff] ^ t[4][lo >> 24] ^ t[3][hi & 0xff]
          ^ t[2][(hi >> 8) & 0xff] ^ t[1][(hi >> 16) & 0xff] ^ t[0][hi >> 24];
        p += 8;
        size -= 8;
    }
    while (size-- > 0)
        c = (c >> 8) ^ t[0][(c ^ *p++) & 0xff];
    return c ^ 0xffffffffu;
}

QString tr(const char *text) { return QCoreApplication::translate("Outbox", text); }

QString reason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QString native(const QString &path) { return QDir::toNativeSeparators(path); }

QByteArray encodedPath(const QString &path) { return QFile::encodeName(path); }

int openFile(const QString &path, int flags, int mode = 0600)
{
    int fd;
    do
        // A link or a FIFO at one of the outbox's names is not followed, nor waited on.
        fd = ::open(encodedPath(path).constData(), flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

void closeFile(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Writes all of data at offset (at the end for -1); false with errno set when the system
// refused some of it.
bool writeAll(int fd, const char *data, std::int64_t size, std::int64_t offset)
{
    while (size > 0) {
        const ssize_t n = offset < 0 ? ::write(fd, data, size_t(size))
                                     : ::pwrite(fd, data, size_t(size), off_t(offset));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        data += n;
        size -= n;
        if (offset >= 0)
            offset += n;
    }
    return true;
}

std::int64_t readAt(int fd, char *data, std::int64_t size, std::int64_t offset)
{
    std::int64_t done = 0;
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

std::int64_t fileSize(int fd)
{
    struct stat st;
    return ::fstat(fd, &st) == 0 ? std::int64_t(st.st_size) : -1;
}

void appendU32(QByteArray &out, std::uint32_t v)
{
    char b[4];
    qToLittleEndian<quint32>(v, b);
    out.append(b, 4);
}

void appendU64(QByteArray &out, std::uint64_t v)
{
    char b[8];
    qToLittleEndian<quint64>(v, b);
    out.append(b, 8);
}

std::uint32_t u32At(const char *p) { return qFromLittleEndian<quint32>(reinterpret_cast<const uchar *>(p)); }
std::uint64_t u64At(const char *p) { return qFromLittleEndian<quint64>(reinterpret_cast<const uchar *>(p)); }

void appendEntry(QByteArray &out, std::uint32_t kind, std::uint64_t sequence, const char *payload, std::int64_t size)
{
    const int start = out.size();
    appendU32(out, std::uint32_t(size));
    appendU32(out, kind);
    appendU64(out, sequence);
    out.append(payload, int(size));
    appendU32(out, crc32c(out.constData() + start, out.size() - start));
}

void appendMarkerEntry(QByteArray &out, std::uint64_t sequence, std::uint64_t dropped)
{
    char b[8];
    qToLittleEndian<quint64>(dropped, b);
    appendEntry(out, kKindMarker, sequence, b, 8);
}

QByteArray segmentHeader(std::uint64_t firstSequence)
{
    QByteArray out(kSegmentMagic, 8);
    appendU64(out, firstSequence);
    appendU32(out, crc32c(out.constData(), out.size()));
    appendU32(out, 0);
    return out;
}

QString segmentName(std::uint64_t firstSequence)
{
    return QStringLiteral("%1.seg").arg(firstSequence, 20, 10, QLatin1Char('0'));
}

bool parseSegmentName(const QString &name, std::uint64_t *first)
{
    if (name.size() != 24 || !name.endsWith(QLatin1String(".seg")))
        return false;
    for (int i = 0; i < 20; ++i)
        if (!name.at(i).isDigit() || name.at(i).unicode() > '9')
            return false;
    bool ok = false;
    *first = name.left(20).toULongLong(&ok);
    return ok;
}

// An entry as read from a segment.
struct RawEntry {
    std::uint32_t kind = 0;
    std::uint64_t sequence = 0;
    QByteArray payload;
    std::int64_t diskSize = 0;
};

// Decodes the entry at the start of data (available bytes); 0 when it is not a sound entry,
// -1 when more bytes are needed (needed set), else its size.
std::int64_t decodeEntry(const char *data, std::int64_t available, RawEntry *e, std::int64_t *needed)
{
    if (available < kEntryHeaderSize) {
        *needed = kEntryOverhead;
        return -1;
    }
    const std::uint32_t length = u32At(data);
    const std::uint32_t kind = u32At(data + 4);
    if (length > std::uint32_t(kMaxPayload))
        return 0;
    if (kind == kKindMarker && length != 8)
        return 0;
    if (kind == kKindSeal && length != 16)
        return 0;
    if (kind != kKindRecord && kind != kKindMarker && kind != kKindSeal)
        return 0;
    const std::int64_t total = kEntryOverhead + std::int64_t(length);
    if (available < total) {
        *needed = total;
        return -1;
    }
    if (crc32c(data, total - 4) != u32At(data + total - 4))
        return 0;
    e->kind = kind;
    e->sequence = u64At(data + 8);
    e->payload = QByteArray(data + kEntryHeaderSize, int(length));
    e->diskSize = total;
    return total;
}

// Sequential and random reads of one file at a time, through a window of its bytes.
class Reader
{
public:
    ~Reader() { reset(); }
    void reset()
    {
        closeFile(m_fd);
        m_path.clear();
        m_data.clear();
        m_start = 0;
    }
    void forget(const QString &path)
    {
        if (path == m_path)
            reset();
    }
    void invalidate()
    {
        m_data.clear();
        m_start = 0;
    }
    // The entry at offset of path, whose sound bytes end at end; false when there is none
    // (damage, or the end).
    bool read(const QString &path, std::int64_t offset, std::int64_t end, RawEntry *e)
    {
        if (path != m_path) {
            reset();
            m_fd = openFile(path, O_RDONLY);
            if (m_fd < 0)
                return false;
            m_path = path;
        }
        std::int64_t want = kEntryOverhead;
        for (int round = 0; round < 3; ++round) {
            if (offset + want > end)
                return false;
            if (!(offset >= m_start && offset + want <= m_start + m_data.size())) {
                const std::int64_t size = std::min(end - offset, std::max(want, kReadWindow));
                m_data.resize(int(size));
                const std::int64_t got = readAt(m_fd, m_data.data(), size, offset);
                m_data.resize(int(got));
                m_start = offset;
                if (got < want)
                    return false;
            }
            const char *p = m_data.constData() + (offset - m_start);
            const std::int64_t available = m_start + m_data.size() - offset;
            const std::int64_t n = decodeEntry(p, available, e, &want);
            if (n > 0)
                return true;
            if (n == 0)
                return false;
        }
        return false;
    }

private:
    QString m_path;
    int m_fd = -1;
    QByteArray m_data;
    std::int64_t m_start = 0;
};

} // namespace

struct Outbox::Store {
    struct Segment {
        std::uint64_t firstSequence = 0;
        std::uint64_t lastSequence = 0;
        std::int64_t firstOrdinal = 0; // the ordinal of its first entry in this run's numbering
        std::int64_t count = 0;        // entries, not the seal
        std::uint64_t dropped = 0;     // sum of its markers' counts (for the seal)
        std::int64_t end = 0;          // bytes of sound entries
        bool sealed = false;           // full, or no more to be appended to it
        // Entries from lostIndex on could not be read back: they are one drop marker.
        std::int64_t lostIndex = -1;
        std::uint64_t lostCount = 0;
        QString path;
    };
    // Where the entry of an ordinal starts, in the segment named by segmentKey.
    struct Cursor {
        std::int64_t ordinal = 0;
        std::uint64_t segmentKey = 0;
        std::int64_t offset = kSegmentHeaderSize;
    };
    struct Cached {
        Entry entry;
        Cursor after; // where the next entry starts
    };

    QString folder;
    std::int64_t limit = 1;
    int lockFd = -1;
    int headFd = -1;
    std::int64_t headLogSize = 0;
    int writeFd = -1;
    std::deque<Segment> segments;
    std::int64_t headOrdinal = 0;
    std::int64_t endOrdinal = 0;
    Cursor head;
    Entry headMarker; // dropped != 0: the head is a drop marker
    Entry tailMarker; // dropped != 0: appends that failed since the last entry written
    std::uint64_t firstKept = 0;
    std::uint64_t nextSequence = 0;
    std::uint64_t droppedPending = 0;
    std::vector<QString> retired; // segments to delete once the head log has moved past them

    mutable Reader reader;
    mutable std::deque<Cached> cache; // the real entries from the head on
    mutable std::int64_t cacheBytes = 0;
    mutable Cursor cacheEnd;

    ~Store()
    {
        closeFile(writeFd);
        closeFile(headFd);
        if (lockFd >= 0)
            ::flock(lockFd, LOCK_UN);
        closeFile(lockFd);
    }

    QString filePath(const QString &name) const { return folder + QLatin1Char('/') + name; }

    std::int64_t realCount() const { return endOrdinal - headOrdinal; }
    std::int64_t size() const { return (headMarker.dropped ? 1 : 0) + realCount() + (tailMarker.dropped ? 1 : 0); }

    int segmentIndex(std::int64_t ordinal) const
    {
        auto it = std::upper_bound(segments.begin(), segments.end(), ordinal,
                                   [](std::int64_t o, const Segment &s) { return o < s.firstOrdinal; });
        if (it == segments.begin())
            return -1;
        const int index = int(it - segments.begin()) - 1;
        const Segment &s = segments[size_t(index)];
        return ordinal < s.firstOrdinal + s.count ? index : -1;
    }

    // The entry at cursor c, c moved past it. False when it is not there at all.
    bool readAt(Cursor &c, Cached *out) const
    {
        const int index = segmentIndex(c.ordinal);
        if (index < 0)
            return false;
        Segment &s = const_cast<Segment &>(segments[size_t(index)]);
        if (s.firstSequence != c.segmentKey) {
            c.segmentKey = s.firstSequence;
            c.offset = kSegmentHeaderSize;
        }
        if (c.ordinal - s.firstOrdinal == s.lostIndex) {
            out->entry = Entry{s.lastSequence, QByteArray(), s.lostCount};
            ++c.ordinal;
            out->after = c;
            return true;
        }
        RawEntry raw;
        if (!reader.read(s.path, c.offset, s.end, &raw) || raw.kind == kKindSeal) {
            const_cast<Store *>(this)->loseRest(index, c.ordinal);
            return readAt(c, out);
        }
        out->entry.sequence = raw.sequence;
        if (raw.kind == kKindMarker) {
            out->entry.payload.clear();
            out->entry.dropped = std::max<std::uint64_t>(1, u64At(raw.payload.constData()));
        } else {
            out->entry.payload = raw.payload;
            out->entry.dropped = 0;
        }
        c.offset += raw.diskSize;
        ++c.ordinal;
        out->after = c;
        return true;
    }

    // The entries of segment index from ordinal on cannot be read back (the disk changed
    // under a sound segment): they become one drop marker numbered as its last entry.
    void loseRest(int index, std::int64_t ordinal)
    {
        Segment &s = segments[size_t(index)];
        const std::int64_t lost = s.firstOrdinal + s.count - ordinal;
        qWarning("Outbox: %lld records of %s cannot be read back; they count as dropped", (long long)lost,
                 qPrintable(native(s.path)));
        s.lostIndex = ordinal - s.firstOrdinal;
        s.lostCount = std::uint64_t(lost);
        s.count = ordinal - s.firstOrdinal + 1;
        if (index == int(segments.size()) - 1) {
            closeFile(writeFd);
            s.sealed = true;
        }
        for (size_t i = size_t(index) + 1; i < segments.size(); ++i)
            segments[i].firstOrdinal -= lost - 1;
        endOrdinal -= lost - 1;
        droppedPending += std::uint64_t(lost);
    }

    // Reads into the cache until it holds the entries before ordinal end, or is full.
    void fillCache(std::int64_t end) const
    {
        while (cacheEnd.ordinal < end && cacheEnd.ordinal < endOrdinal && cache.size() < kCacheEntries
               && cacheBytes < kCacheBytes) {
            Cached c;
            if (!readAt(cacheEnd, &c))
                break;
            cacheBytes += c.entry.payload.size();
            cache.push_back(std::move(c));
        }
    }

    // The first entry on disk; false (and none counted any more) when it cannot be had.
    bool haveFront()
    {
        fillCache(headOrdinal + 1);
        if (cache.empty())
            endOrdinal = headOrdinal;
        return !cache.empty();
    }
    const Entry &front() const { return cache.front().entry; }

    // The first real entry is gone.
    void advanceHead()
    {
        const Cached &c = cache.front();
        cacheBytes -= c.entry.payload.size();
        head = c.after;
        cache.pop_front();
        ++headOrdinal;
        if (cache.empty())
            cacheEnd = head;
        while (!segments.empty() && segments.front().firstOrdinal + segments.front().count <= headOrdinal) {
            // The segment appended to stays, so that an outbox kept empty does not make and
            // delete a file for every record.
            if (segments.size() == 1 && !segments.front().sealed && writeFd >= 0)
                break;
            reader.forget(segments.front().path);
            retired.push_back(segments.front().path);
            segments.pop_front();
        }
    }

    // Makes room for one more entry by dropping the oldest into the head's marker; false when
    // only the marker is left.
    bool dropOldest()
    {
        if (realCount() > 0 && haveFront()) {
            const Entry &e = front();
            if (e.isDropMarker()) {
                headMarker.dropped += e.dropped;
            } else {
                headMarker.dropped += 1;
                droppedPending += 1;
            }
            headMarker.sequence = e.sequence;
            firstKept = e.sequence + 1;
            advanceHead();
            return true;
        }
        if (tailMarker.dropped) {
            headMarker.dropped += tailMarker.dropped;
            headMarker.sequence = tailMarker.sequence;
            firstKept = tailMarker.sequence + 1;
            tailMarker = Entry();
            return true;
        }
        return false;
    }

    QByteArray headRecord() const
    {
        QByteArray out;
        appendU32(out, kHeadMagic);
        appendU32(out, 0);
        appendU64(out, firstKept);
        appendU64(out, headMarker.dropped);
        appendU64(out, nextSequence);
        appendU32(out, crc32c(out.constData(), out.size()));
        appendU32(out, 0);
        return out;
    }

    // Replaces the head log by one state. False with errno set when that failed.
    bool rewriteHead()
    {
        const QString fresh = filePath(kHeadNewName);
        int fd = openFile(fresh, O_WRONLY | O_CREAT | O_TRUNC);
        if (fd < 0)
            return false;
        const QByteArray record = headRecord();
        const bool ok = writeAll(fd, record.constData(), record.size(), -1);
        int error = errno;
        ::close(fd);
        if (!ok || ::rename(encodedPath(fresh).constData(), encodedPath(filePath(kHeadName)).constData()) != 0) {
            error = ok ? errno : error;
            ::unlink(encodedPath(fresh).constData());
            errno = error;
            return false;
        }
        closeFile(headFd);
        headFd = openFile(filePath(kHeadName), O_WRONLY | O_APPEND);
        headLogSize = record.size();
        return headFd >= 0;
    }

    // Notes the head's state and deletes the segments before it.
    void commitHead()
    {
        bool ok = false;
        if (headFd >= 0 && headLogSize < kHeadLogMax) {
            const QByteArray record = headRecord();
            ok = writeAll(headFd, record.constData(), record.size(), -1);
            if (ok)
                headLogSize += record.size();
            else // a part written is no state; the log is replaced below
                headLogSize = kHeadLogMax;
        }
        if (!ok)
            ok = rewriteHead();
        if (!ok)
            return; // the segments stay until the head is noted: a reopen offers them again
        for (const QString &path : retired)
            ::unlink(encodedPath(path).constData());
        retired.clear();
    }

    // Writes bytes (entries, count of them, the last numbered last) to the last segment or a
    // new one. False with *why set when the system refused.
    bool writeEntries(const QByteArray &entries, std::int64_t count, std::uint64_t first, std::uint64_t last,
                      std::uint64_t dropped, QString *why)
    {
        const bool fresh = segments.empty() || segments.back().sealed || writeFd < 0;
        Segment created;
        Segment &s = fresh ? created : segments.back();
        if (fresh) {
            created.firstSequence = first;
            created.firstOrdinal = endOrdinal;
            created.end = kSegmentHeaderSize;
            created.path = filePath(segmentName(first));
        }
        QByteArray bytes;
        if (fresh)
            bytes = segmentHeader(first);
        bytes.append(entries);
        const bool seal = s.count + count >= kSegmentEntries;
        if (seal) {
            QByteArray payload;
            appendU64(payload, std::uint64_t(s.count + count));
            appendU64(payload, s.dropped + dropped);
            appendEntry(bytes, kKindSeal, last, payload.constData(), payload.size());
        }
        int fd = writeFd;
        if (fresh) {
            fd = openFile(created.path, O_RDWR | O_CREAT | O_EXCL);
            if (fd < 0) {
                *why = reason(errno);
                return false;
            }
        }
        const std::int64_t at = fresh ? 0 : s.end;
        if (!writeAll(fd, bytes.constData(), bytes.size(), at)) {
            *why = reason(errno);
            reader.invalidate();
            if (fresh) {
                ::close(fd);
                ::unlink(encodedPath(created.path).constData());
            } else if (::ftruncate(fd, off_t(at)) != 0) {
                // What was torn stays after the last sound entry: append no more to it.
                closeFile(writeFd);
                s.sealed = true;
            }
            return false;
        }
        if (fresh) {
            closeFile(writeFd);
            writeFd = fd;
            segments.push_back(created);
        }
        Segment &w = segments.back();
        w.count += count;
        w.dropped += dropped;
        w.lastSequence = last;
        w.end = at + bytes.size() - (seal ? kSealSize : 0);
        endOrdinal += count;
        if (seal) {
            w.sealed = true;
            closeFile(writeFd);
        }
        return true;
    }
};

Outbox::Outbox() = default;

Outbox::~Outbox() { close(); }

namespace {

// Makes the folders of path that are not there, each 0700.
bool makeFolders(const QString &path, int *error)
{
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    QString sofar;
    const QStringList parts = clean.split(QLatin1Char('/'));
    for (int i = 0; i < parts.size(); ++i) {
        if (i > 0)
            sofar += QLatin1Char('/');
        sofar += parts.at(i);
        if (sofar.isEmpty() || sofar == QLatin1String("/"))
            continue;
        if (::mkdir(encodedPath(sofar).constData(), 0700) != 0 && errno != EEXIST) {
            *error = errno;
            return false;
        }
    }
    struct stat st;
    if (::stat(encodedPath(clean).constData(), &st) != 0) {
        *error = errno;
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        *error = ENOTDIR;
        return false;
    }
    return true;
}

} // namespace

bool Outbox::open(const QString &folder, std::int64_t limit, QString *error)
{
    close();
    QString ignored;
    QString &why = error ? *error : ignored;
    auto store = std::make_unique<Store>();
    store->folder = QDir::cleanPath(QDir(folder).absolutePath());
    store->limit = std::max<std::int64_t>(1, limit);
    const QString shown = native(store->folder);

    int err = 0;
    if (!makeFolders(store->folder, &err)) {
        why = tr("Cannot make the outbox folder %1: %2").arg(shown, reason(err));
        return false;
    }
    store->lockFd = openFile(store->filePath(kLockName), O_RDWR | O_CREAT);
    if (store->lockFd < 0) {
        why = tr("Cannot write in the outbox folder %1: %2").arg(shown, reason(errno));
        return false;
    }
    if (::flock(store->lockFd, LOCK_EX | LOCK_NB) != 0) {
        closeFile(store->lockFd);
        why = errno == EWOULDBLOCK ? tr("The outbox folder %1 is in use by another Ohmix program.").arg(shown)
                                   : tr("Cannot lock the outbox folder %1: %2").arg(shown, reason(errno));
        return false;
    }

    // Only the outbox's own files may be there: a folder of anything else is not an outbox
    // (and its files are not for the outbox to delete).
    std::vector<std::uint64_t> names;
    const QDir dir(store->folder);
    const QFileInfoList all = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                                QDir::Name);
    for (const QFileInfo &info : all) {
        const QString name = info.fileName();
        std::uint64_t first = 0;
        const bool regular = info.isFile() && !info.isSymLink();
        if (regular && (name == kLockName || name == kHeadName))
            continue;
        if (regular && name == kHeadNewName) {
            ::unlink(encodedPath(info.filePath()).constData());
            continue;
        }
        if (regular && parseSegmentName(name, &first)) {
            names.push_back(first);
            continue;
        }
        why = tr("The folder %1 holds %2, which is no file of an outbox.").arg(shown, name);
        return false;
    }
    std::sort(names.begin(), names.end());

    // The head's last state.
    std::uint64_t stateNext = 0;
    std::uint64_t markerDropped = 0;
    {
        const int fd = openFile(store->filePath(kHeadName), O_RDONLY);
        if (fd >= 0) {
            const std::int64_t size = fileSize(fd);
            const std::int64_t records = std::max<std::int64_t>(0, size) / kHeadRecordSize;
            // The last sound record counts; a few torn or damaged ones are looked past.
            for (std::int64_t i = records - 1; i >= 0 && i >= records - 16; --i) {
                char b[kHeadRecordSize];
                if (readAt(fd, b, kHeadRecordSize, i * kHeadRecordSize) != kHeadRecordSize)
                    break;
                if (u32At(b) != kHeadMagic || crc32c(b, 32) != u32At(b + 32))
                    continue;
                store->firstKept = u64At(b + 8);
                markerDropped = u64At(b + 16);
                stateNext = u64At(b + 24);
                break;
            }
            ::close(fd);
        }
    }

    // The segments, in order.
    std::uint64_t previousLast = 0;
    bool havePrevious = false;
    for (size_t i = 0; i < names.size(); ++i) {
        const QString path = store->filePath(segmentName(names[i]));
        const bool last = i + 1 == names.size();
        const int fd = openFile(path, O_RDONLY);
        if (fd < 0) {
            why = tr("Cannot read the outbox file %1: %2").arg(native(path), reason(errno));
            return false;
        }
        Store::Segment s;
        s.path = path;
        s.firstSequence = names[i];
        const std::int64_t size = fileSize(fd);
        char header[kSegmentHeaderSize];
        const std::int64_t got = readAt(fd, header, kSegmentHeaderSize, 0);
        const bool allZero = std::all_of(header, header + got, [](char c) { return c == 0; });
        if (got < kSegmentHeaderSize || allZero) {
            // Made, but its first write did not get through.
            ::close(fd);
            ::unlink(encodedPath(path).constData());
            continue;
        }
        if (std::memcmp(header, kSegmentMagic, 8) != 0 || crc32c(header, 16) != u32At(header + 16)
            || u64At(header + 8) != names[i]) {
            ::close(fd);
            why = tr("The outbox file %1 is not an outbox's.").arg(native(path));
            return false;
        }
        // A sealed segment that is not the last and not the head's is taken from its seal.
        bool fromSeal = false;
        if (!last && size >= kSegmentHeaderSize + kSealSize) {
            char seal[kSealSize];
            if (readAt(fd, seal, kSealSize, size - kSealSize) == kSealSize && u32At(seal) == 16
                && u32At(seal + 4) == kKindSeal && crc32c(seal, kSealSize - 4) == u32At(seal + kSealSize - 4)) {
                s.count = std::int64_t(u64At(seal + kEntryHeaderSize));
                s.dropped = u64At(seal + kEntryHeaderSize + 8);
                s.lastSequence = u64At(seal + 8);
                s.end = size - kSealSize;
                s.sealed = true;
                fromSeal = s.count > 0 && s.lastSequence >= s.firstSequence
                        && std::uint64_t(s.count - 1) <= s.lastSequence - s.firstSequence
                        && s.count <= (s.end - kSegmentHeaderSize) / kEntryOverhead
                        && s.lastSequence >= store->firstKept && s.firstSequence >= store->firstKept;
            }
        }
        // The head's segment is read for where the head is; any other without a sound seal
        // for how many entries it holds. The first torn or damaged entry ends it.
        std::int64_t headIndex = 0;
        std::int64_t headOffset = kSegmentHeaderSize;
        if (!fromSeal) {
            const bool haveSeal = s.sealed;
            const std::int64_t sealCount = s.count;
            const std::uint64_t sealLast = s.lastSequence;
            s = Store::Segment();
            s.path = path;
            s.firstSequence = names[i];
            Reader reader;
            std::int64_t offset = kSegmentHeaderSize;
            std::int64_t seen = 0;
            bool sawSeal = false;
            RawEntry raw;
            while (reader.read(path, offset, size, &raw)) {
                // A seal counts the entries: what a read of the segment from it would give.
                if (raw.kind == kKindSeal || (haveSeal && seen == sealCount)) {
                    sawSeal = true;
                    break;
                }
                if (seen == 0 ? raw.sequence != s.firstSequence : raw.sequence <= s.lastSequence)
                    break;
                ++seen;
                offset += raw.diskSize;
                s.lastSequence = raw.sequence;
                if (raw.sequence < store->firstKept) {
                    // Acknowledged: before the head.
                    ++headIndex;
                    headOffset = offset;
                    continue;
                }
                ++s.count;
                if (raw.kind == kKindMarker)
                    s.dropped += std::max<std::uint64_t>(1, u64At(raw.payload.constData()));
            }
            s.end = offset;
            s.sealed = sawSeal || !last;
            if (haveSeal && seen == sealCount)
                s.lastSequence = std::max(s.lastSequence, sealLast);
            // A segment before the last that ends early lost its rest to damage: one drop
            // marker, numbered as its last record (from its seal, else before the next one),
            // stands for what is not acknowledged of it.
            if (!last && !sawSeal) {
                const std::uint64_t firstLost = seen ? s.lastSequence + 1 : s.firstSequence;
                const std::uint64_t lastLost = haveSeal ? sealLast : names[i + 1] - 1;
                const std::uint64_t from = std::max(firstLost, store->firstKept);
                if (lastLost >= firstLost && lastLost >= from) {
                    // As many as the seal counts (as a read finds them), else as the numbers
                    // missing; less those acknowledged.
                    std::uint64_t lost = haveSeal && sealCount > seen ? std::uint64_t(sealCount - seen)
                                                                      : lastLost - firstLost + 1;
                    if (from > firstLost)
                        lost = std::min(lost, lastLost - from + 1);
                    s.lostIndex = s.count;
                    s.lostCount = lost;
                    ++s.count;
                    s.dropped += lost;
                    s.lastSequence = lastLost;
                }
            }
        }
        ::close(fd);
        if (s.count == 0 && headIndex == 0) {
            // Nothing sound in it.
            ::unlink(encodedPath(path).constData());
            continue;
        }
        if (havePrevious && s.firstSequence <= previousLast) {
            why = tr("The outbox files in %1 are out of order.").arg(shown);
            return false;
        }
        havePrevious = true;
        previousLast = s.lastSequence;
        if (s.count == 0) {
            // Wholly acknowledged.
            ::unlink(encodedPath(path).constData());
            continue;
        }
        if (store->segments.empty()) {
            store->head.segmentKey = s.firstSequence;
            store->head.offset = headOffset;
        }
        s.firstOrdinal = store->endOrdinal;
        store->endOrdinal += s.count;
        store->droppedPending += s.dropped;
        if (last && !s.sealed) {
            store->writeFd = openFile(path, O_RDWR);
            if (store->writeFd < 0 || (size > s.end && ::ftruncate(store->writeFd, off_t(s.end)) != 0)) {
                why = tr("Cannot write the outbox file %1: %2").arg(native(path), reason(errno));
                return false;
            }
        }
        store->segments.push_back(s);
    }
    // A state's head position might be in a segment torn away: keep what is there.
    store->headOrdinal = 0;
    store->head.ordinal = 0;
    store->cacheEnd = store->head;
    if (markerDropped) {
        store->headMarker.sequence = store->firstKept - 1;
        store->headMarker.dropped = markerDropped;
        store->droppedPending += markerDropped;
    }
    store->nextSequence = std::max(stateNext, store->firstKept);
    if (havePrevious)
        store->nextSequence = std::max(store->nextSequence, previousLast + 1);
    // A smaller limit than before drops the oldest.
    while (store->size() > store->limit && store->dropOldest()) {}
    if (!store->rewriteHead()) {
        why = tr("Cannot write in the outbox folder %1: %2").arg(shown, reason(errno));
        return false;
    }
    for (const QString &path : store->retired)
        ::unlink(encodedPath(path).constData());
    store->retired.clear();
    m_store = std::move(store);
    return true;
}

void Outbox::close()
{
    if (!m_store)
        return;
    Store &s = *m_store;
    if (s.tailMarker.dropped) {
        // The appends that failed: a marker where they were, if the disk takes it now.
        QByteArray bytes;
        appendMarkerEntry(bytes, s.tailMarker.sequence, s.tailMarker.dropped);
        QString why;
        if (s.writeEntries(bytes, 1, s.tailMarker.sequence, s.tailMarker.sequence, s.tailMarker.dropped, &why))
            s.tailMarker = Entry();
    }
    s.rewriteHead();
    s.commitHead();
    m_store.reset();
}

bool Outbox::isOpen() const { return bool(m_store); }

QString Outbox::folder() const { return m_store ? m_store->folder : QString(); }

std::int64_t Outbox::limit() const { return m_store ? m_store->limit : 0; }

std::uint64_t Outbox::nextSequence() const { return m_store ? m_store->nextSequence : 0; }

bool Outbox::append(const QByteArray &payload, QString *error)
{
    if (!m_store) {
        if (error)
            *error = tr("The outbox is not open.");
        return false;
    }
    Store &s = *m_store;
    const std::uint64_t sequence = s.nextSequence++;
    bool headMoved = false;
    auto fail = [&](const QString &why) {
        if (s.realCount() == 0 && s.tailMarker.dropped == 0) {
            // Nothing before it is left but a marker: the head's marker stands for it.
            s.headMarker.sequence = sequence;
            s.headMarker.dropped += 1;
            s.firstKept = sequence + 1;
        } else {
            s.tailMarker.sequence = sequence;
            s.tailMarker.dropped += 1;
        }
        s.droppedPending += 1;
        while (s.size() > s.limit && s.dropOldest()) {}
        s.commitHead(); // the sequence goes on past this one, if the disk takes that
        if (error)
            *error = why;
        return false;
    };
    if (payload.size() > kMaxPayload)
        return fail(
            tr("A record of %1 bytes is too long for the outbox in %2.").arg(payload.size()).arg(native(s.folder)));

    while (s.size() + 1 > s.limit) {
        if (!s.dropOldest()) {
            // Only the head's marker is left (a limit of 1): it stands for this record too.
            s.headMarker.sequence = sequence;
            s.headMarker.dropped += 1;
            s.droppedPending += 1;
            s.firstKept = sequence + 1;
            s.commitHead();
            return true;
        }
        headMoved = true;
    }
    if (headMoved)
        s.commitHead();

    QByteArray bytes;
    std::int64_t count = 1;
    std::uint64_t first = sequence;
    const std::uint64_t markerDropped = s.tailMarker.dropped;
    if (markerDropped) {
        appendMarkerEntry(bytes, s.tailMarker.sequence, markerDropped);
        first = s.tailMarker.sequence;
        ++count;
    }
    appendEntry(bytes, kKindRecord, sequence, payload.constData(), payload.size());
    QString why;
    if (!s.writeEntries(bytes, count, first, sequence, markerDropped, &why))
        return fail(tr("Cannot write to the outbox in %1: %2").arg(native(s.folder), why));
    s.tailMarker = Entry();
    return true;
}

std::int64_t Outbox::size() const { return m_store ? m_store->size() : 0; }

std::vector<Outbox::Entry> Outbox::peek(std::int64_t skip, std::int64_t count) const
{
    std::vector<Entry> out;
    if (!m_store || count <= 0)
        return out;
    const Store &s = *m_store;
    skip = std::max<std::int64_t>(0, skip);
    const std::int64_t total = s.size();
    if (skip >= total)
        return out;
    count = std::min(count, total - skip);
    out.reserve(size_t(std::min<std::int64_t>(count, 4096)));
    // Positions: the head's marker, the entries on disk, the marker of failed appends.
    const std::int64_t markerAhead = s.headMarker.dropped ? 1 : 0;
    if (markerAhead && skip == 0)
        out.push_back(s.headMarker);
    const std::int64_t realStart = std::max<std::int64_t>(0, skip - markerAhead);
    const std::int64_t realEnd = std::min(s.realCount(), skip + count - markerAhead);
    if (realStart < realEnd) {
        const std::int64_t start = s.headOrdinal + realStart;
        const std::int64_t end = s.headOrdinal + realEnd;
        s.fillCache(end);
        std::int64_t ordinal = start;
        for (; ordinal < end && ordinal < s.cacheEnd.ordinal; ++ordinal)
            out.push_back(s.cache[size_t(ordinal - s.headOrdinal)].entry);
        // Past the cache: read on from its end, or from the segment of the first one wanted.
        Store::Cursor c = s.cacheEnd;
        const int index = ordinal < end ? s.segmentIndex(ordinal) : -1;
        if (index >= 0 && s.segments[size_t(index)].firstOrdinal > c.ordinal) {
            c.ordinal = s.segments[size_t(index)].firstOrdinal;
            c.segmentKey = s.segments[size_t(index)].firstSequence;
            c.offset = kSegmentHeaderSize;
        }
        Store::Cached e;
        while (ordinal < end && c.ordinal < s.endOrdinal && s.readAt(c, &e)) {
            if (c.ordinal - 1 == ordinal) {
                out.push_back(std::move(e.entry));
                ++ordinal;
            }
        }
    }
    if (s.tailMarker.dropped && skip + count == total)
        out.push_back(s.tailMarker);
    return out;
}

void Outbox::removeHead(std::int64_t count)
{
    if (!m_store)
        return;
    Store &s = *m_store;
    bool changed = false;
    while (count-- > 0 && s.size() > 0) {
        changed = true;
        if (s.headMarker.dropped) {
            s.droppedPending -= std::min(s.droppedPending, s.headMarker.dropped);
            s.headMarker = Entry();
        } else if (s.realCount() > 0 && s.haveFront()) {
            const Entry &e = s.front();
            if (e.isDropMarker())
                s.droppedPending -= std::min(s.droppedPending, e.dropped);
            s.firstKept = e.sequence + 1;
            s.advanceHead();
        } else if (s.tailMarker.dropped) {
            s.droppedPending -= std::min(s.droppedPending, s.tailMarker.dropped);
            s.firstKept = s.tailMarker.sequence + 1;
            s.tailMarker = Entry();
        }
    }
    if (changed)
        s.commitHead();
}

std::uint64_t Outbox::droppedPending() const { return m_store ? m_store->droppedPending : 0; }

QString Outbox::defaultFolder(const QString &prefix)
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    // Relative paths are to be ignored there.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QLatin1String("/.local/state");
    const QByteArray utf8 = prefix.toUtf8();
    QString name;
    for (int i = 0; i < utf8.size(); ++i) {
        const unsigned char c = uchar(utf8.at(i));
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'
                        || c == '-' || (c == '.' && i > 0);
        if (plain)
            name += QLatin1Char(char(c));
        else
            name += QStringLiteral("%%1").arg(uint(c), 2, 16, QLatin1Char('0')).toUpper();
    }
    // An empty prefix is one name too, that no other prefix gives.
    if (name.isEmpty())
        name = QStringLiteral("%");
    return QDir::cleanPath(base) + QLatin1String("/Ohmix/outbox/") + name;
}
