// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/display/repaintpacer.h"

RepaintPacer::Decision RepaintPacer::changed(qint64 now)
{
    m_dirty = true;
    if (m_requested && now - m_requestedAt < LostRequestMs)
        return Decision::Nothing;
    m_requested = false;
    const bool isDue = !m_painted || now >= dueAt();
    if (m_waiting && !isDue)
        return Decision::Nothing; // the timer will ask for it
    m_waiting = false; // a timer late for its time finds nothing left
    if (isDue)
        return request(now);
    m_waiting = true;
    return Decision::WaitUntil;
}

RepaintPacer::Decision RepaintPacer::due(qint64 now)
{
    if (!m_waiting)
        return Decision::Nothing; // a stale timer: a paint has come and nothing changed since
    if (!m_dirty) {
        m_waiting = false;
        return Decision::Nothing;
    }
    if (m_painted && now < dueAt())
        return Decision::WaitUntil; // the timer fired early: the interval still holds
    m_waiting = false;
    if (m_requested && now - m_requestedAt < LostRequestMs)
        return Decision::Nothing;
    return request(now);
}

void RepaintPacer::painted(qint64 now)
{
    m_lastPaint = now;
    m_painted = true;
    m_dirty = false;
    m_requested = false;
    // A timer still running finds nothing to do, unless a change comes before it fires: that
    // one is then painted when the interval since this paint has passed.
}

RepaintPacer::Decision RepaintPacer::request(qint64 now)
{
    m_requested = true;
    m_requestedAt = now;
    return Decision::RequestNow;
}

PacedRepaint::PacedRepaint(std::function<void()> request, QObject *parent)
    : QObject(parent)
    , m_request(std::move(request))
    , m_timer(this)
{
    m_elapsed.start();
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer); // a coarse timer may fire early, beyond the pace
    connect(&m_timer, &QTimer::timeout, this, [this] { act(m_pacer.due(now())); });
}

void PacedRepaint::changed()
{
    act(m_pacer.changed(now()));
}

void PacedRepaint::painted()
{
    m_pacer.painted(now());
}

void PacedRepaint::act(RepaintPacer::Decision decision)
{
    switch (decision) {
    case RepaintPacer::Decision::Nothing:
        break;
    case RepaintPacer::Decision::RequestNow:
        m_request();
        break;
    case RepaintPacer::Decision::WaitUntil:
        m_timer.start(int(qBound<qint64>(0, m_pacer.dueAt() - now(), m_pacer.interval())));
        break;
    }
}
