// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QVector>

#include <vector>

class QPainter;

// The recorder view's own rasteriser for its curves: a solid line laid out as vertical runs
// of pixels, in the pixels that the raster engine would light for the same round pen, so
// that a repaint can tell which columns a new sample changes and redraw only those.
//
// A line is given as points and the ends of its pieces: piece k runs from the point after
// the end of piece k - 1 (or the first) up to, not including, the point at index
// pieceEnds[k]. Gaps in a recording break the line into such pieces.
namespace ohmix {

// A vertical run of a curve's pixels: column x, rows top .. bottom.
struct PixelRun {
    int x = 0;
    int top = 0;
    int bottom = 0;
    bool operator==(const PixelRun &o) const { return x == o.x && top == o.top && bottom == o.bottom; }
};

// Whether the painter lights device pixels one to one, as the raster engine does for an
// image or pixmap without antialiasing or transformation: then a solid line can be laid
// out here in pixel runs. A printer (or anything else) gets the pen's own stroking.
bool pixelExact(const QPainter &p);

// The pieces of the line through pts stroked with the painter's pen. Short pieces that share
// their end points: the round caps meet where the round join would be, and the rasteriser
// never holds the edges of the whole curve at once. A piece of a single point is a dot of
// the pen's width.
void strokePolyline(QPainter &p, const QVector<QPoint> &pts, const QVector<int> &pieceEnds);

// A solid line through the pieces of pts, at a cost bounded by the columns it crosses.
// Points on one column (a column's first, extremes and last) become one vertical stretch;
// only the joins between columns are slanted. The pixels inside `clip` are appended to `out`
// as runs (not normalised; a pixel may be in two runs).
// For a width of 2 or more the runs are the pixels that the raster engine lights for
// strokePolyline with a round-capped, round-joined solid pen of that width: those whose
// sample point lies within width / 2 of a segment, the sample point being the pixel's
// centre, moved up and left by 1/64 for odd widths as the engine's rounding does. A pixel
// whose sample point lies within 1/32 of a pixel of a slanted edge is the one exception:
// there the engine's fixed-point outline may decide the other way.
// A line of one pixel stays with the engine's own fast lines, which do not follow the round
// pen's geometry: its stretches are plain fills, and the engine draws the polyline through
// the first and the last point of each stretch, which go to thinLine and thinEnds (as pts
// and pieceEnds).
void layOutSolid(const QVector<QPoint> &pts, const QVector<int> &pieceEnds, int width, const QRect &clip,
                 std::vector<PixelRun> &out, QVector<QPoint> &thinLine, QVector<int> &thinEnds);

// The solid line of layOutSolid drawn at once within `clip`: its runs filled, and a thin
// line's polyline stroked with the painter's pen (which the caller sets to the line's pen).
void strokeSolid(QPainter &p, const QVector<QPoint> &pts, const QVector<int> &pieceEnds, const QColor &colour,
                 int width, const QRect &clip);

// Fills the runs, as far as they lie within `within`, in `colour`: straight into the rows of
// an image of 32-bit pixels, with the painter's fillRect on anything else.
void fillRuns(QPainter &p, const std::vector<PixelRun> &runs, const QColor &colour, const QRect &within);

// The runs in the order of their columns and, within one, from the top, runs that overlap or
// touch made one: two lists of the same pixels are then equal.
void normalise(std::vector<PixelRun> &runs);

// The columns in which two normalised lists of runs differ, appended to `columns` in
// ascending order.
void differingColumns(const std::vector<PixelRun> &a, const std::vector<PixelRun> &b, std::vector<int> &columns);

} // namespace ohmix
