// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The display's part of the reading's road, as sinks of the meter: the display widget shows
// every reading and blanks at a gap; the min/max memory takes the main readings and the display
// shows what it keeps. The widget knows nothing of sinks: these adapt it. Either may be without
// a display (a controller without a window), and then only the memory is kept.

#include "core/meter/minmax.h"
#include "core/meter/readingsink.h"

class DisplayWid;

class DisplaySink : public ReadingSink
{
public:
    void setDisplay(DisplayWid *display) { m_display = display; }

    void take(const Reading &reading) override;
    // Every gap blanks the readings; the min/max column stays.
    void gap(ReadingGap why) override;

private:
    DisplayWid *m_display = nullptr;
};

class MinMaxSink : public ReadingSink
{
public:
    void setDisplay(DisplayWid *display) { m_display = display; }

    // A main reading (value index 0) enters the memory; the display shows it when it changed.
    void take(const Reading &reading) override;
    // Gaps leave the memory alone: it stays until reset().

    // Forgets both readings, and the display shows the empty memory.
    void reset();

    const MinMax &memory() const { return m_memory; }

private:
    MinMax m_memory;
    DisplayWid *m_display = nullptr;
};
