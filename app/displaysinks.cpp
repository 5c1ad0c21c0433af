// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/displaysinks.h"

#include "ui/display/displaywid.h"

void DisplaySink::take(const Reading &reading)
{
    if (m_display)
        m_display->showReading(reading);
}

void DisplaySink::gap(ReadingGap)
{
    if (m_display)
        m_display->clearReadings();
}

void MinMaxSink::take(const Reading &reading)
{
    if (reading.id != 0)
        return;
    // update() stands first in the condition so that the memory takes the reading even when no
    // display is set.
    if (m_memory.update(reading) && m_display)
        m_display->showMinMax(m_memory);
}

void MinMaxSink::reset()
{
    m_memory.reset();
    // Comes after the reset, so the display is handed the emptied memory.
    if (m_display)
        m_display->showMinMax(m_memory);
}
