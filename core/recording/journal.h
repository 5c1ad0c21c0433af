// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QLockFile>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>
#include <vector>

namespace ohmix {

// A recording on disk while it is being taken, so that a crash, a kill or a power cut
// loses at most the samples of the last few seconds. One file per running instance,
// guarded by a lock file beside it:
//
//   "OHMIXJNL", quint32 header length, the header (QDataStream: version, start time of
//   record 0, period in ticks, ring size, unit, meter name, port), quint16 checksum of
//   the header; then one 16-byte record per sample: quint32 sample number (from the
//   header's start), the value as a double (a gap is a quiet NaN), quint16 marker,
//   quint16 checksum of the first 12 bytes; all little-endian.
//
// Records go into a ring of `ringSize` places (the recorder's capacity, at most
// Recorder::kMaxCapacity), so the file never holds more samples than the recorder does.
// Each record is written as soon as it is stored; the file is synced at least every
// kSyncIntervalMs while records wait (syncIfDue is called on every sampling tick).
//
// The journal, its temporary file `<journal>.new` and its lock `<journal>.lock` live in a
// folder of mode 0700. Whatever lies at one of these names and is not a regular file (a
// FIFO, a device, a folder, a symbolic link) is never opened, written through or removed:
// the name is left alone and reported. A stale `.new` (a file or a link) is removed before
// the new one is created with O_EXCL.
class Journal
{
public:
    static constexpr qint64 kSyncIntervalMs = 10000;

    struct Header {
        QDateTime start; // of sample number 0
        int periodTicks = 1;
        int ringSize = 1;
        QString unit;
        QString meter;
        QString port;
    };

    // What a journal left behind holds: every complete sample from the oldest one on, up
    // to the first missing or damaged record.
    struct Contents {
        Header header;       // start is that of values[0]
        QVector<double> values;
        bool damaged = false; // records after the kept ones were missing or unreadable
    };

    // The folder of the journals: $XDG_STATE_HOME/Ohmix, by default ~/.local/state/Ohmix.
    static QString defaultFolder();

    // Takes the first journal of `name` in `folder` that no running instance holds:
    // name.journal, then name-2.journal, ... The lock lasts as long as the object.
    // Null when the folder cannot be made or no lock can be had. A name at which something
    // else than a regular file lies (journal, lock; a link may be a stale `.new`) is
    // passed over; *notices (when given)
    // gets a sentence for the user about each, and last the reason when null is returned;
    // without the list they are logged as warnings.
    static std::unique_ptr<Journal> claim(const QString &folder, const QString &name,
                                          QStringList *notices = nullptr);

    // The journals of `name` in `folder` that an earlier run left behind (a regular file at
    // the name, beside a lock that no running instance holds), oldest name first, each under
    // its lock for as long as its object lives. The names this process holds are not among
    // them, nor a name whose lock is something else than a regular file.
    static std::vector<std::unique_ptr<Journal>> leftBehind(const QString &folder, const QString &name);

    ~Journal();
    Journal(const Journal &) = delete;
    Journal &operator=(const Journal &) = delete;

    QString path() const { return m_path; }

    // Reads a journal file; false with the reason when there is nothing to restore (no
    // file, not a regular file, no readable header, no complete record). Whatever the
    // file's size, at most the header and the ring's records that the header declares are
    // read; a file longer than that is damaged.
    static bool read(const QString &path, Contents *contents, QString *reason);
    // What a previous, unclean end of this journal left behind (see read).
    bool leftover(Contents *contents, QString *reason) const { return read(m_path, contents, reason); }

    // Writes a new journal holding `values` (oldest first, numbered from 0), replacing the
    // old one only once it is complete and synced. False with the reason.
    bool begin(const Header &header, const double *values, int count, QString *reason);
    // The next sample; false with the reason (the journal is closed then).
    bool append(double value, QString *reason);
    // Syncs written records once kSyncIntervalMs have passed since the last sync.
    bool syncIfDue(QString *reason);
    // Syncs every record written so far.
    bool flush(QString *reason) { return m_fd < 0 || !m_dirty || sync(reason); }
    bool isOpen() const { return m_fd >= 0; }
    // Closes and removes the file: the samples are saved or forgotten.
    void retire();
    // Moves the file to a journal name of `name` in `folder` that nobody holds and where
    // nothing lies, and returns the journal of that name, locked; this journal then has no
    // file. The file keeps at least one of the two names all the while, so a crash in
    // between loses nothing. Null with the reason.
    std::unique_ptr<Journal> moveAside(const QString &folder, const QString &name, QString *reason);

private:
    Journal(const QString &path, std::unique_ptr<QLockFile> lock);
    // read() from an open regular file, its size from fstat.
    static bool readOpen(int fd, Contents *contents, QString *reason);
    bool sync(QString *reason);
    void close();

    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    int m_fd = -1;
    qint64 m_recordsAt = 0; // file offset of the first ring slot
    int m_ringSize = 1;
    quint32 m_next = 0; // number of the next sample
    bool m_dirty = false;
    QElapsedTimer m_sinceSync;
};

} // namespace ohmix
