// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where readings go. A source (a meter device) hands every reading it has, in the order it got
// them and on the thread it got them on, to each sink plugged into it: the display, the min/max
// memory, the recorder's feed, ohmix-log's writer. Besides readings a sink hears where they stop
// for a while, so that it can blank what it shows or mark the gap in what it writes.
// Plain C++: neither widgets nor a transport are involved, and sinks and sources may live in
// any library above this one.

#include "core/meter/reading.h"

#include <cstddef>
#include <vector>

// Why no readings come for now. A sink may hear several in a row; the next reading ends each.
enum class ReadingGap {
    Silent,       // connected, but the meter has sent nothing for a while
    Reconnecting, // the device was lost and is being opened again: readings may follow
    Ended,        // the connection ended (closed, lost for good, or never opened); a new one may follow
};

class ReadingSink
{
public:
    virtual ~ReadingSink() = default;

    // One reading of the source, main value or another (Reading::id).
    virtual void take(const Reading &reading) = 0;
    // The readings stop for now. Sinks that only keep the latest reading may ignore it.
    virtual void gap(ReadingGap why) { static_cast<void>(why); }

protected:
    ReadingSink() = default;
    ReadingSink(const ReadingSink &) = default;
    ReadingSink &operator=(const ReadingSink &) = default;
};

// The sinks of one source, and the delivery to them, in the order they were plugged in. The
// source does not own its sinks: whoever plugs a sink in takes it out before it goes.
// Sinks may be plugged in and taken out at any time, from a sink's own take() or gap() too: a
// sink taken out hears nothing more, not even the rest of the delivery under way; one plugged
// in hears from the next delivery on; the others are not disturbed by either.
class ReadingSource
{
public:
    ReadingSource() = default;
    ReadingSource(const ReadingSource &) = delete;
    ReadingSource &operator=(const ReadingSource &) = delete;

    // A sink plugged in twice stays plugged in once: it takes each reading once, and one
    // removeSink() takes it out. A null sink is ignored.
    void addSink(ReadingSink *sink);
    void removeSink(ReadingSink *sink);
    bool hasSink(const ReadingSink *sink) const;
    std::size_t sinkCount() const;

    // Hands reading to every sink.
    void publish(const Reading &reading);
    // Tells every sink that the readings stop for now.
    void publishGap(ReadingGap why);

private:
    template <typename Deliver> void deliver(Deliver &&to);

    std::vector<ReadingSink *> m_sinks; // a sink taken out during a delivery is null until it ends
    int m_delivering = 0;               // deliveries under way (a sink may make the source deliver again)
    bool m_holes = false;               // m_sinks holds nulls to be dropped after the delivery
};
