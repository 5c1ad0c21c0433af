// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Protocol decoders: pure functions from one frame (as the frame reader emits it)
// to the readings it yields. No port, no timer, no output of their own. A frame that fails
// its protocol's validity test (digit fields that are not digits, a unit that is no unit, a
// code the tables do not know) yields no reading, only a diagnostic line.

#include "core/meter/reading.h"
#include "core/meter/readevent.h"

#include <QByteArray>
#include <QStringList>

#include <new>
#include <utility>

namespace decoders {

// What a decoded frame does to the device's status text.
enum class Status {
    Unchanged,   // nothing was decoded; the message stays as it was
    Connected,   // "Connected %1"
    ParserErrors // "Parser errors on %1": the frame was dropped as invalid
};

// The readings of one frame: the main display's and, on a meter with two displays, the
// secondary one's. Held in place, so that decoding a frame allocates no list; a slot holds a
// reading only once one is added, so that an empty result costs nothing to make.
class Records
{
public:
    static constexpr int Capacity = 2;

    Records() = default;
    Records(const Records &other) { copyFrom(other); }
    Records(Records &&other) noexcept { moveFrom(other); }
    Records &operator=(const Records &other)
    {
        if (this != &other) {
            clear();
            copyFrom(other);
        }
        return *this;
    }
    Records &operator=(Records &&other) noexcept
    {
        if (this != &other) {
            clear();
            moveFrom(other);
        }
        return *this;
    }
    ~Records() { clear(); }

    // A new reading, default-made, to be filled in place. A third reading is a decoder's
    // mistake: it stops a debug build and otherwise overwrites the second.
    Reading &add()
    {
        Q_ASSERT(m_size < Capacity);
        if (m_size == Capacity)
            return slot(Capacity - 1) = Reading();
        return *new (m_storage + m_size++ * sizeof(Reading)) Reading();
    }
    void append(const Reading &r) { add() = r; }
    void append(Reading &&r) { add() = std::move(r); }
    Records &operator<<(const Reading &r)
    {
        append(r);
        return *this;
    }
    void clear()
    {
        while (m_size > 0)
            slot(--m_size).~Reading();
    }
    int size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    const Reading &at(int i) const
    {
        Q_ASSERT(i >= 0 && i < m_size);
        return begin()[i];
    }
    const Reading &first() const { return at(0); }
    Reading *begin() { return &slot(0); }
    Reading *end() { return begin() + m_size; }
    const Reading *begin() const { return reinterpret_cast<const Reading *>(m_storage); }
    const Reading *end() const { return begin() + m_size; }

private:
    Reading &slot(int i) { return reinterpret_cast<Reading *>(m_storage)[i]; }
    void copyFrom(const Records &other)
    {
        for (const Reading &r : other)
            append(r);
    }
    void moveFrom(Records &other)
    {
        for (Reading &r : other)
            append(std::move(r));
        other.clear();
    }

    alignas(Reading) unsigned char m_storage[Capacity * sizeof(Reading)];
    int m_size = 0;
};

struct Result {
    Records records; // value in the base unit, never a non-finite number
    Status status = Status::Unchanged;
    QStringList diagnostics; // lines for standard error, without line end ("Unknown unit!")
};

// Runs the protocol's validity test and decoder (meter/protocol.h) on a frame of its length; a
// format outside 0..ReadEvent::FormatCount - 1 yields an empty result.
Result decode(const QByteArray &frame, int id, ReadEvent::DataFormat df);

// Decimal point placement shared by the decoders (n is a count of digits).
// Text of a two-character sign field and four digits: first n + 2 characters, ".", the last 4 - n.
QString insertPoint4(const QString &text, int n);
// After n digits, the first character counting as a sign when it is "-" or a blank.
QString insertPoint(const QString &text, int n);

} // namespace decoders
