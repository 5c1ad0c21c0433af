// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>
#include <limits>

// When a widget whose contents change many times a second repaints. A meter may send far
// faster than anybody can read a display (a misconfigured source, a simulated meter at full
// speed); every change is still taken in, but the paints are spaced at least one interval
// apart, so a widget costs at most a screen's pace of paints however fast the changes come.
// The first change after a quiet spell is painted at once; changes that follow a paint
// within the interval wait until it has passed and are painted together, in one paint that
// shows the latest state. Times are milliseconds of a steady clock, passed in, so that the
// decisions can be checked against a table of times.
class RepaintPacer
{
public:
    // Fewer than 30 paints a second.
    static constexpr qint64 DefaultIntervalMs = 34;
    // A paint asked for that has not come after this long (the widget was hidden, say) no
    // longer holds back the next request.
    static constexpr qint64 LostRequestMs = 1000;

    explicit RepaintPacer(qint64 intervalMs = DefaultIntervalMs) : m_interval(intervalMs) {}

    enum class Decision {
        Nothing,    // a paint is on its way or already due: it will show this change too
        RequestNow, // ask the widget for a paint now
        WaitUntil,  // the change waits: call due() at dueAt()
    };

    // The contents changed at `now`.
    Decision changed(qint64 now);
    // The time a waiting change was held for has come (the caller's timer fired).
    Decision due(qint64 now);
    // The widget painted at `now`, for whatever reason: the paint shows every change so far.
    void painted(qint64 now);

    // When changes after the last paint may be painted.
    qint64 dueAt() const { return m_painted ? m_lastPaint + m_interval : std::numeric_limits<qint64>::min(); }
    qint64 interval() const { return m_interval; }
    // Whether a change is held for dueAt().
    bool waiting() const { return m_waiting; }

private:
    Decision request(qint64 now);

    qint64 m_interval;
    qint64 m_lastPaint = 0;
    qint64 m_requestedAt = 0;
    bool m_painted = false;   // a paint has happened: m_lastPaint holds its time
    bool m_dirty = false;     // a change came after the last paint
    bool m_requested = false; // a paint was asked for and has not come yet
    bool m_waiting = false;   // the caller's timer runs until dueAt()
};

// A RepaintPacer with its timer and clock, for a widget: changed() where the widget would
// call update(), painted() at the start of its paint event.
class PacedRepaint : public QObject
{
    Q_OBJECT
public:
    using Clock = std::function<qint64()>;

    // `request` asks for the paint (the widget's update() of what changes).
    explicit PacedRepaint(std::function<void()> request, QObject *parent = nullptr);

    void changed();
    void painted();

    // The clock read for each decision (milliseconds, steady); without one, the time since
    // this object was made. Tests set their own, so that nothing waits on real time.
    void setClock(Clock clock) { m_clock = std::move(clock); }

    const RepaintPacer &pacer() const { return m_pacer; }

private:
    qint64 now() const { return m_clock ? m_clock() : m_elapsed.elapsed(); }
    void act(RepaintPacer::Decision decision);

    RepaintPacer m_pacer;
    std::function<void()> m_request;
    Clock m_clock;
    QElapsedTimer m_elapsed;
    QTimer m_timer;
};
