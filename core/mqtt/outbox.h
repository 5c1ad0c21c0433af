// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// The records a publisher has not got acknowledged yet, in order, on disk, so that neither a
// broker that is away nor a restart of the program loses them. Each record gets the next
// number of a sequence that goes on across runs (it is in the published payload, so that a
// consumer can drop a record it got twice). The outbox holds at most limit() records: when
// an append finds it full, the oldest record is dropped and counted, and the outbox's head
// then is a drop marker: a record standing for all those dropped since the last marker was
// acknowledged, numbered as the last of them.
//
// One process at a time owns a folder (a lock file in it; a second open fails with a text
// naming the folder). What append() took is written to the system before it returns, so a
// crash of the program loses nothing; a crash of the system may lose the last records.
class Outbox
{
public:
    static constexpr std::int64_t DefaultLimit = 1000000;

    struct Entry {
        std::uint64_t sequence = 0;
        QByteArray payload;        // empty for a drop marker
        std::uint64_t dropped = 0; // a drop marker: how many records it stands for; 0 otherwise
        bool isDropMarker() const { return dropped != 0; }
    };

    Outbox();
    ~Outbox();
    Outbox(const Outbox &) = delete;
    Outbox &operator=(const Outbox &) = delete;

    // Opens the outbox in folder, making the folder when it is not there; what an earlier run
    // left comes first, in its order, and the sequence goes on from there. A limit below 1
    // counts as 1. False, with *error saying why, when the folder cannot be made, written or
    // locked, or its files are not an outbox's.
    bool open(const QString &folder, std::int64_t limit, QString *error);
    void close();
    bool isOpen() const;
    QString folder() const;
    std::int64_t limit() const;

    // The number the next append() gives its record.
    std::uint64_t nextSequence() const;
    // Appends a record numbered nextSequence(), dropping the oldest when full. False when the
    // disk refused it (*error says why); the record is lost then, and counted as dropped.
    bool append(const QByteArray &payload, QString *error = nullptr);

    // Records held, a drop marker counting as one.
    std::int64_t size() const;
    bool isEmpty() const { return size() == 0; }
    // Up to count records from the head on, skipping the first `skip`, in order.
    std::vector<Entry> peek(std::int64_t skip, std::int64_t count) const;
    // The head record (the oldest; a drop marker first) is done with: the broker has it.
    // Acknowledging out of order is the caller's fault: only the head can be removed.
    void removeHead(std::int64_t count = 1);
    // Records dropped for want of room in this run and earlier ones, not yet acknowledged as
    // a drop marker.
    std::uint64_t droppedPending() const;

    // The folder for the outbox of a topic prefix: $XDG_STATE_HOME/Ohmix/outbox/<prefix>
    // ($HOME/.local/state when XDG_STATE_HOME is unset or empty), the prefix made one safe
    // file name: every byte of its UTF-8 outside A-Z, a-z, 0-9, "_", "-" and a "." that does
    // not begin it percent-encoded ("lab/bench1" gives "lab%2Fbench1").
    static QString defaultFolder(const QString &prefix);

private:
    struct Store;
    std::unique_ptr<Store> m_store;
};
