// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

class QPainter;

// Pixels the view writes itself instead of asking the painter: the image a painter paints on
// when its pixels may be set to `colour` directly — an image of 32-bit pixels, an opaque
// colour, painted over rather than composed otherwise; null when they may not.
QImage *directPixels(QPainter &p, const QColor &colour);

// The grid's dotted lines: horizontal and vertical lines one pixel wide, lit as the raster
// engine lights a cosmetic Qt::DotLine pen — the first pixel and every third after it, up to
// and including the last. On an image of 32-bit pixels painted without transform or
// antialiasing, the dots are written straight into its rows (the raster engine paints at once,
// so this mixes with its own drawing). A clip of one rectangle keeps to it: the dots inside
// are those of the whole line, wherever the clip cuts it. Anything else, a printer or a clip
// of another shape, gets the painter's own dotted line in the painter's pen.
class DottedLines
{
public:
    // Takes the painter's pen colour as it is now.
    explicit DottedLines(QPainter &p);

    // From (x0, y0) to (x1, y1), both included; x0 == x1 or y0 == y1, the first end the
    // smaller.
    void line(int x0, int y0, int x1, int y1);

private:
    QPainter &m_p;
    uchar *m_bits = nullptr; // null: the painter draws the lines
    qsizetype m_stride = 0; // bytes per row
    QRect m_bounds;         // the pixels that may be written
    QRgb m_pixel = 0;
};
