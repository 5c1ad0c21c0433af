// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/meter/readingsink.h"

#include <algorithm>

void ReadingSource::addSink(ReadingSink *sink)
{
    if (sink && !hasSink(sink))
        m_sinks.push_back(sink);
}

void ReadingSource::removeSink(ReadingSink *sink)
{
    const auto it = std::find(m_sinks.begin(), m_sinks.end(), sink);
    if (!sink || it == m_sinks.end())
        return;
    // A delivery under way walks the list by index: the place stays, empty, until it ends.
    if (m_delivering) {
        *it = nullptr;
        m_holes = true;
        return;
    }
    m_sinks.erase(it);
}

bool ReadingSource::hasSink(const ReadingSink *sink) const
{
    return sink && std::find(m_sinks.begin(), m_sinks.end(), sink) != m_sinks.end();
}

std::size_t ReadingSource::sinkCount() const
{
    return std::size_t(std::count_if(m_sinks.begin(), m_sinks.end(), [](const ReadingSink *s) { return s; }));
}

template <typename Deliver> void ReadingSource::deliver(Deliver &&to)
{
    ++m_delivering;
    // Sinks plugged in during the delivery are behind `count` and hear the next one.
    const std::size_t count = m_sinks.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (ReadingSink *sink = m_sinks[i])
            to(sink);
    }
    if (--m_delivering == 0 && m_holes) {
        m_sinks.erase(std::remove(m_sinks.begin(), m_sinks.end(), nullptr), m_sinks.end());
        m_holes = false;
    }
}

void ReadingSource::publish(const Reading &reading)
{
    deliver([&reading](ReadingSink *sink) { sink->take(reading); });
}

void ReadingSource::publishGap(ReadingGap why)
{
    deliver([why](ReadingSink *sink) { sink->gap(why); });
}
