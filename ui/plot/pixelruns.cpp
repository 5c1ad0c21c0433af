// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/plot/pixelruns.h"

#include "ui/plot/directpixels.h"

#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>

namespace ohmix {

namespace {

// Vertical runs of pixels, gathered column by column inside a clip rectangle: a run that
// touches the one pending in its column joins it, any other sends the pending run out first.
// A pixel in two runs is filled twice, never wrongly.
class ColumnRuns
{
public:
    ColumnRuns(std::vector<PixelRun> &out, const QRect &clip)
        : m_out(out)
        , m_clip(clip)
        , m_pending(size_t(qMax(clip.width(), 0)))
    {
    }
    ~ColumnRuns()
    {
        for (size_t i = 0; i < m_pending.size(); ++i)
            send(m_clip.left() + int(i), m_pending[i]);
    }
    void add(int x, int top, int bottom)
    {
        if (x < m_clip.left() || x > m_clip.right())
            return;
        top = qMax(top, m_clip.top());
        bottom = qMin(bottom, m_clip.bottom());
        if (top > bottom)
            return;
        Run &run = m_pending[size_t(x - m_clip.left())];
        if (run.top <= run.bottom && top <= run.bottom + 1 && bottom + 1 >= run.top) {
            run.top = qMin(run.top, top);
            run.bottom = qMax(run.bottom, bottom);
            return;
        }
        send(x, run);
        run = {top, bottom};
    }

private:
    struct Run {
        int top = 1;
        int bottom = 0; // empty while bottom < top
    };
    void send(int x, const Run &run)
    {
        if (run.top <= run.bottom)
            m_out.push_back({x, run.top, run.bottom});
    }

    std::vector<PixelRun> &m_out;
    QRect m_clip;
    std::vector<Run> m_pending;
};

QRect deviceRect(const QPainter &p) { return QRect(0, 0, p.device()->width(), p.device()->height()); }

// The pixels that the raster engine lights for segments drawn with a round-capped pen of
// `width` (at least 2) pixels: those whose sample point lies within width / 2 of the
// segment, the sample point being the pixel's centre, moved up and left by 1/64 for odd
// widths as the engine's rounding does. The round caps of the segments meeting at a point
// make their round join, so a polyline is the union of its segments. The ends lie on whole
// pixels, so the rows of a round end in each column near it are worked out once per pen.
class RoundPen
{
public:
    explicit RoundPen(int width)
        : m_radius(width / 2.0)
        , m_o(width % 2 ? 0.5 - 1.0 / 64 : 0.5)
        , m_reach(int(std::floor(m_radius - m_o)) + 1) // columns beyond an end's own that the end reaches
    {
        for (int d = -m_reach; d <= m_reach; ++d) {
            const double u = d + m_o;
            const double h2 = m_radius * m_radius - u * u;
            Rows rows; // nothing where the circle does not reach
            if (h2 >= 0) {
                const double h = std::sqrt(h2);
                rows = {int(std::ceil(-h - m_o)), int(std::floor(h - m_o)), true};
            }
            m_end.push_back(rows);
        }
    }

    void segment(ColumnRuns &runs, QPoint a, QPoint b) const
    {
        if (a.x() > b.x())
            std::swap(a, b);
        if (a.x() == b.x()) {
            // Upright (a column's stretch): the two round ends reach the same columns.
            const int top = qMin(a.y(), b.y()), bottom = qMax(a.y(), b.y());
            for (int d = -m_reach; d <= m_reach; ++d) {
                // The circle's chord in this column, stretched by the segment: it may hold
                // rows where the circle of a single point holds none.
                const Rows &r = endRows(d);
                if (r.reaches)
                    runs.add(a.x() + d, top + r.top, bottom + r.bottom);
            }
            return;
        }
        // Slanted (a join between columns): per column the round ends, and the body, which
        // lies within the radius of the line and between the perpendiculars at a and b.
        // Both bounds of the body are linear in the column.
        const double dx = b.x() - a.x(), dy = b.y() - a.y();
        const double length2 = dx * dx + dy * dy;
        const double slope = dy / dx;
        const double halfBody = m_radius * std::sqrt(length2) / dx;
        const double across = dy == 0 ? 0.0 : -dx / dy; // the perpendiculars' rise per column
        const double farEnd = dy == 0 ? 0.0 : length2 / dy;
        for (int i = a.x() - m_reach; i <= b.x() + m_reach; ++i) {
            int top = INT_MAX, bottom = INT_MIN;
            const Rows &ra = endRows(i - a.x());
            if (ra.top <= ra.bottom) {
                top = a.y() + ra.top;
                bottom = a.y() + ra.bottom;
            }
            const Rows &rb = endRows(i - b.x());
            if (rb.top <= rb.bottom) {
                top = qMin(top, b.y() + rb.top);
                bottom = qMax(bottom, b.y() + rb.bottom);
            }
            const double u = i + m_o - a.x();
            double lo = slope * u - halfBody, hi = slope * u + halfBody;
            if (dy == 0) {
                if (u < 0 || u > dx)
                    lo = HUGE_VAL; // beyond the ends: the circles alone
            } else {
                const double p = across * u, q = farEnd + across * u;
                lo = qMax(lo, qMin(p, q));
                hi = qMin(hi, qMax(p, q));
            }
            if (lo <= hi) {
                top = qMin(top, a.y() + int(std::ceil(lo - m_o)));
                bottom = qMax(bottom, a.y() + int(std::floor(hi - m_o)));
            }
            if (top <= bottom)
                runs.add(i, top, bottom);
        }
    }

private:
    // The rows of a circle around an end in one column, relative to the end's row: none
    // while bottom < top, and none at all where the column lies beyond the circle.
    struct Rows {
        int top = 1;
        int bottom = 0;
        bool reaches = false;
    };
    const Rows &endRows(int d) const
    {
        static const Rows none;
        return d < -m_reach || d > m_reach ? none : m_end[size_t(d + m_reach)];
    }

    double m_radius;
    double m_o;
    int m_reach;
    std::vector<Rows> m_end; // rows around an end, by column from m_reach left to m_reach right
};

} // namespace

bool pixelExact(const QPainter &p)
{
    return p.paintEngine() && p.paintEngine()->type() == QPaintEngine::Raster && p.deviceTransform().isIdentity()
        && !p.testRenderHint(QPainter::Antialiasing);
}

void strokePolyline(QPainter &p, const QVector<QPoint> &pts, const QVector<int> &pieceEnds)
{
    constexpr int kPiece = 32;
    int from = 0;
    for (int to : pieceEnds) {
        if (to - from == 1)
            p.drawPoint(pts[from]); // a value between two gaps: a dot of the pen's width
        for (int i = from; i + 1 < to; i += kPiece)
            p.drawPolyline(pts.constData() + i, qMin(kPiece + 1, to - i));
        from = to;
    }
}

void fillRuns(QPainter &p, const std::vector<PixelRun> &runs, const QColor &colour, const QRect &within)
{
    const QRect area = within & deviceRect(p);
    QImage *image = directPixels(p, colour);
    uchar *bits = image ? image->bits() : nullptr;
    const qsizetype stride = image ? image->bytesPerLine() : 0;
    const QRgb pixel = colour.rgba();
    for (const PixelRun &run : runs) {
        if (run.x < area.left() || run.x > area.right())
            continue;
        const int top = qMax(run.top, area.top());
        const int bottom = qMin(run.bottom, area.bottom());
        if (top > bottom)
            continue;
        if (!bits) {
            p.fillRect(run.x, top, 1, bottom - top + 1, colour);
            continue;
        }
        uchar *row = bits + top * stride;
        for (int y = top; y <= bottom; ++y, row += stride)
            reinterpret_cast<QRgb *>(row)[run.x] = pixel;
    }
}

void normalise(std::vector<PixelRun> &runs)
{
    std::sort(runs.begin(), runs.end(),
              [](const PixelRun &a, const PixelRun &b) { return a.x != b.x ? a.x < b.x : a.top < b.top; });
    size_t kept = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
        if (kept > 0 && runs[kept - 1].x == runs[i].x && runs[i].top <= runs[kept - 1].bottom + 1)
            runs[kept - 1].bottom = qMax(runs[kept - 1].bottom, runs[i].bottom);
        else
            runs[kept++] = runs[i];
    }
    runs.resize(kept);
}

void differingColumns(const std::vector<PixelRun> &a, const std::vector<PixelRun> &b, std::vector<int> &columns)
{
    size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
        const int x = i == a.size() ? b[j].x : j == b.size() ? a[i].x : qMin(a[i].x, b[j].x);
        const size_t fromA = i, fromB = j;
        while (i < a.size() && a[i].x == x)
            ++i;
        while (j < b.size() && b[j].x == x)
            ++j;
        if (i - fromA != j - fromB
            || !std::equal(a.begin() + long(fromA), a.begin() + long(i), b.begin() + long(fromB)))
            columns.push_back(x);
    }
}

void layOutSolid(const QVector<QPoint> &pts, const QVector<int> &pieceEnds, int width, const QRect &clip,
                 std::vector<PixelRun> &out, QVector<QPoint> &thinLine, QVector<int> &thinEnds)
{
    const bool thin = width <= 1;
    const RoundPen pen(qMax(width, 2));
    {
        ColumnRuns runs(out, clip);
        int from = 0;
        for (int to : pieceEnds) {
            QPoint previous;
            int previousTop = 0, previousBottom = 0;
            for (int i = from; i < to;) {
                // One stretch: the points from i on that share a column.
                int top = pts[i].y(), bottom = top;
                int j = i + 1;
                for (; j < to && pts[j].x() == pts[i].x(); ++j) {
                    top = qMin(top, pts[j].y());
                    bottom = qMax(bottom, pts[j].y());
                }
                const int x = pts[i].x();
                if (thin) {
                    if (bottom > top)
                        runs.add(x, top, bottom);
                    thinLine.append(pts[i]);
                    if (j - 1 > i)
                        thinLine.append(pts[j - 1]);
                } else {
                    pen.segment(runs, QPoint(x, top), QPoint(x, bottom));
                    // A join between neighbouring stretches that both reach half a pen
                    // beyond its two ends lies inside their strokes: nothing of its own.
                    const int half = (width + 1) / 2;
                    const bool covered = pts[i].x() - previous.x() <= width
                                      && qMin(previous.y(), pts[i].y()) - half >= qMax(previousTop, top)
                                      && qMax(previous.y(), pts[i].y()) + half <= qMin(previousBottom, bottom);
                    if (i > from && !covered)
                        pen.segment(runs, previous, pts[i]);
                }
                previous = pts[j - 1];
                previousTop = top;
                previousBottom = bottom;
                i = j;
            }
            if (thin)
                thinEnds.append(thinLine.size());
            from = to;
        }
    }
}

void strokeSolid(QPainter &p, const QVector<QPoint> &pts, const QVector<int> &pieceEnds, const QColor &colour,
                 int width, const QRect &clip)
{
    std::vector<PixelRun> runs;
    QVector<QPoint> thinLine;
    QVector<int> thinEnds;
    const QRect area = clip & deviceRect(p);
    layOutSolid(pts, pieceEnds, width, area, runs, thinLine, thinEnds);
    fillRuns(p, runs, colour, area);
    if (!thinLine.isEmpty())
        strokePolyline(p, thinLine, thinEnds);
}

} // namespace ohmix
