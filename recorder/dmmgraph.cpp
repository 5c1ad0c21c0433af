// SPDX-License-Identifier: GPL-3.0-or-later
#include "recorder/dmmgraph.h"

#include "recorder/directpixels.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEngine>
#include <QPixmap>
#include <QScrollBar>
#include <QTimerEvent>
#include <QToolTip>
#include <QWheelEvent>

#include <climits>
#include <cmath>
#include <vector>

using namespace ohmix;

namespace {

// The crosshair's colour: black on a light background, white on a dark one.
QColor crosshairColor(const QColor &background)
{
    return background.lightness() >= 128 ? QColor(Qt::black) : QColor(Qt::white);
}

Qt::PenStyle penStyle(int mode)
{
    switch (mode) {
    case 0: return Qt::NoPen;
    case 2: return Qt::DotLine;
    default: return Qt::SolidLine; // 1 and anything unknown
    }
}


// Whether the painter lights device pixels one to one, as the raster engine does for an
// image or pixmap without antialiasing or transformation: then a solid line can be laid
// out here in pixel runs. A printer (or anything else) gets the pen's own stroking.
bool pixelExact(const QPainter &p)
{
    return p.paintEngine() && p.paintEngine()->type() == QPaintEngine::Raster && p.deviceTransform().isIdentity()
        && !p.testRenderHint(QPainter::Antialiasing);
}

// The pieces of the line through pts (each ends before the index in pieceEnds) stroked with
// the painter's pen. Short pieces that share their end points: the round caps meet where the
// round join would be, and the rasteriser never holds the edges of the whole curve at once.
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

// Vertical runs of pixels in one colour, gathered column by column inside a clip rectangle:
// a run that touches the one pending in its column joins it, any other fills the pending
// run first. A pixel filled twice costs a fill, never a wrong pixel. On an image of 32-bit
// pixels the runs are written straight into its rows (the raster engine paints at once, so
// this mixes with its own drawing); anything else gets the painter's fillRect.
class ColumnRuns
{
public:
    ColumnRuns(QPainter &p, const QColor &colour, const QRect &clip)
        : m_p(p), m_colour(colour), m_clip(clip & QRect(QPoint(0, 0), deviceSize(p))),
          m_pending(size_t(qMax(m_clip.width(), 0))), m_image(directPixels(p, colour)), m_pixel(colour.rgba())
    {
    }
    ~ColumnRuns()
    {
        for (size_t i = 0; i < m_pending.size(); ++i)
            fill(m_clip.left() + int(i), m_pending[i]);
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
        fill(x, run);
        run = {top, bottom};
    }

private:
    struct Run {
        int top = 1;
        int bottom = 0; // empty while bottom < top
    };
    static QSize deviceSize(const QPainter &p) { return QSize(p.device()->width(), p.device()->height()); }
    void fill(int x, const Run &run)
    {
        if (run.top > run.bottom)
            return;
        if (!m_image) {
            m_p.fillRect(x, run.top, 1, run.bottom - run.top + 1, m_colour);
            return;
        }
        const qsizetype stride = m_image->bytesPerLine() / qsizetype(sizeof(QRgb));
        QRgb *pixel = reinterpret_cast<QRgb *>(m_image->scanLine(run.top)) + x;
        for (int y = run.top; y <= run.bottom; ++y, pixel += stride)
            *pixel = m_pixel;
    }

    QPainter &m_p;
    QColor m_colour;
    QRect m_clip;
    std::vector<Run> m_pending;
    QImage *m_image = nullptr;
    QRgb m_pixel = 0;
};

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
        : m_radius(width / 2.0), m_o(width % 2 ? 0.5 - 1.0 / 64 : 0.5),
          m_reach(int(std::floor(m_radius - m_o)) + 1) // columns beyond an end's own that the end reaches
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

// A solid line through the pieces of pts in the pixels that the pen would light, at a cost
// bounded by the columns it crosses. Points on one column (a column's first, extremes and
// last) become one vertical stretch; only the joins between columns are slanted. A line of
// one pixel stays with the engine's own fast lines, which do not follow the round pen's
// geometry: its stretches are plain fills, and the engine draws the polyline through the
// first and the last point of each stretch.
void strokeSolid(QPainter &p, const QVector<QPoint> &pts, const QVector<int> &pieceEnds, const QColor &colour,
                 int width, const QRect &clip)
{
    const bool thin = width <= 1;
    const RoundPen pen(qMax(width, 2));
    QVector<QPoint> thinLine;
    QVector<int> thinEnds;
    {
        ColumnRuns runs(p, colour, clip);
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
            thinEnds.append(thinLine.size());
            from = to;
        }
    }
    if (thin)
        strokePolyline(p, thinLine, thinEnds);
}
} // namespace

DMMGraph::DMMGraph(QWidget *parent, Settings *settings)
    : QWidget(parent), rec(new Recorder(this)), settings(settings)
{
    qRegisterMetaType<DMMGraph::CursorMode>("DMMGraph::CursorMode");

    scrollBar = new QScrollBar(Qt::Horizontal, this);
    scrollBar->setCursor(Qt::ArrowCursor);
    // A move by the user (or the middle-button pan) that leaves the end stops following;
    // one that reaches the end follows again.
    connect(scrollBar, &QScrollBar::valueChanged, this, [this](int v) {
        if (!scrolling)
            following = v >= scrollBar->maximum();
        markChanged();
        updatePlot();
    });

    readout = new QLabel(QString(), this, Qt::Tool | Qt::FramelessWindowHint);
    readout->resize(100, 50);
    readout->setFrameStyle(QFrame::Box | QFrame::Plain);
    readout->setPalette(QToolTip::palette());
    readout->hide();

    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);

    menu = new QMenu(this);
    connect(menu, &QMenu::triggered, this, &DMMGraph::popupSLOT);

    connect(rec, &Recorder::info, this, &DMMGraph::info);
    connect(rec, &Recorder::error, this, &DMMGraph::error);
    connect(rec, &Recorder::running, this, &DMMGraph::running);
    connect(rec, &Recorder::stateChanged, this, &DMMGraph::stateChanged);
    connect(rec, &Recorder::externalTriggered, this, &DMMGraph::externalTriggered);
    connect(rec, &Recorder::beep, this, [] { QApplication::beep(); });
    connect(rec, &Recorder::sampleAdded, this, [this] {
        followSamples();
        // A sample beyond the right edge of a view scrolled back changes nothing on screen,
        // unless a full store discarded the oldest for it and so moved every sample in view.
        const qint64 oldest = rec->store().serial(0);
        const bool slid = oldest != oldestSerial;
        oldestSerial = oldest;
        const int x = sampleToX(rec->count() - 1, firstVisible(), plotLayout.plot.left(), plotLayout.samplesPerPixel);
        if (slid || x <= plotLayout.plot.right() + 1)
            markChanged();
    });
    connect(rec, &Recorder::restarted, this, &DMMGraph::restartView);
    connect(rec, &Recorder::layoutChanged, this, [this] {
        relayout();
        followSamples();
        updatePlot();
    });

    relayout();
    followSamples();
}

DMMGraph::~DMMGraph() = default;

// ---------------------------------------------------------------------------------------------
// Following the recording

void DMMGraph::followSamples()
{
    // The bar covers the samples only: at its end the newest sample is at the right edge.
    const int window = rec->windowSamples();
    scrolling = true;
    scrollBar->setRange(0, qMax(rec->count() - window, 0));
    scrollBar->setSingleStep(qMax((window - 1) / 10, 1));
    scrollBar->setPageStep(window);
    if (following)
        scrollBar->setValue(scrollBar->maximum());
    scrolling = false;
}

void DMMGraph::restartView()
{
    following = true;
    followSamples();
    relayout();
    updatePlot();
}

// ---------------------------------------------------------------------------------------------
// Slots

void DMMGraph::clearSLOT() { rec->clear(); }

void DMMGraph::startSLOT() { rec->start(); }

void DMMGraph::stopSLOT() { rec->stop(); }

void DMMGraph::connectSLOT(bool on)
{
    rec->setConnected(on);
    if (on)
        restartView();
}

bool DMMGraph::confirmStartSLOT()
{
    if (!mayDiscardUnsaved(tr("<font size=+2><b>Unsaved data</b></font><p>Starting clears the recorder, but you "
                              "still have unsaved measured data in memory.<p>Do you want to export your unsaved "
                              "data first?"),
                           tr("Start and clear")))
        return false;
    rec->start();
    return true;
}

bool DMMGraph::confirmClearSLOT()
{
    if (!mayDiscardUnsaved(tr("<font size=+2><b>Unsaved data</b></font><p>Clearing the graph discards your unsaved "
                              "measured data.<p>Do you want to export your unsaved data first?"),
                           tr("Clear graph")))
        return false;
    rec->clear();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Setters

void DMMGraph::setTiming(const Recorder::Timing &timing)
{
    bool adopt = true;
    if (rec->timingDiscards(timing))
        adopt = mayDiscardUnsaved(
            tr("<font size=+2><b>Unsaved data</b></font><p>The new sampling period or the shorter window length "
               "clears the recorder, but you still have unsaved measured data in memory.<p>Do you want to export "
               "your unsaved data first?"),
            tr("Apply and clear"));
    rec->setTiming(timing, adopt);
}

void DMMGraph::setGraphSize(int size, int length)
{
    Recorder::Timing t = rec->timing();
    t.windowSeconds = size;
    t.lengthSeconds = length;
    setTiming(t);
}

void DMMGraph::setSampleRate(int ticks)
{
    // A period of 0 (or less) would never store a sample and divides by zero: one tick instead.
    Recorder::Timing t = rec->timing();
    t.periodTicks = qMax(ticks, 1);
    setTiming(t);
}

void DMMGraph::setCrosshair(bool on)
{
    crosshair = on;
}

void DMMGraph::setScale(bool autoScaleOn, bool includeZeroOn, double min, double max)
{
    rec->setScale({autoScaleOn, includeZeroOn, min, max});
}

void DMMGraph::setColors(const QColor &background, const QColor &grid, const QColor &data,
                         const QColor &cursor, const QColor &startTrigger,
                         const QColor &externalTrigger, const QColor &integration,
                         const QColor &integrationThreshold)
{
    bgColor = background;
    gridColor = grid;
    dataColor = data;
    cursorColor = cursor;
    startColor = startTrigger;
    externalColor = externalTrigger;
    intColor = integration;
    intThresholdColor = integrationThreshold;
    updatePlot();
}

void DMMGraph::setDrawModes(int line, int point, int intLine, int intPoint)
{
    lineMode = line;
    pointMode = point;
    intLineMode = intLine;
    intPointMode = intPoint;
    updatePlot();
}

void DMMGraph::setLineWidths(int width, int intWidth)
{
    lineWidth = width;
    intLineWidth = intWidth;
    updatePlot();
}

void DMMGraph::setIntegration(bool show, double scale, double threshold, double offset)
{
    showIntegration = show;
    intScale = scale;
    intOffset = offset;
    rec->setIntegrationThreshold(threshold);
    relayout();
    updatePlot();
}

void DMMGraph::setAlertUnsaved(bool on)
{
    alertUnsaved = on;
}

void DMMGraph::setSettings(Settings *s)
{
    settings = s;
}

// ---------------------------------------------------------------------------------------------
// Layout

DMMGraph::Layout DMMGraph::computeLayout(const QSize &size, const QFontMetrics &fm) const
{
    Layout l;
    l.textHeight = fm.height() + 4;
    l.plot.setLeft(fm.horizontalAdvance(QStringLiteral("-999.99")));
    l.plot.setTop(5);
    l.plot.setRight(size.width() - 6);
    l.plot.setBottom(size.height() - 1 - fm.height() - 20);

    const YScale ys = computeYScale(rec->minimum(), rec->maximum(), l.plot.height(), l.textHeight);
    l.unitsPerPixel = ys.unitsPerPixel;
    l.yStep = ys.step;

    const XScale xs = computeXScale(rec->windowSamples(), period(), rec->capacity(), l.plot.width());
    l.samplesPerPixel = xs.samplesPerPixel;
    l.timeStep = xs.timeStep;
    l.secondsPerPixel = xs.secondsPerPixel;
    l.timeLength = xs.timeLength;
    switch (xs.unit) {
    case TimeUnit::Seconds: l.timeUnitLabel = tr("[sec]"); break;
    case TimeUnit::Minutes: l.timeUnitLabel = tr("[min]"); break;
    case TimeUnit::Hours: l.timeUnitLabel = tr("[hour]"); break;
    case TimeUnit::Days: l.timeUnitLabel = tr("[day]"); break;
    }

    l.triggerY = thresholdY(l, rec->triggerThreshold());
    l.externalY = thresholdY(l, rec->externalThreshold());
    l.integrationY = thresholdY(l, rec->integrationThreshold());
    return l;
}

int DMMGraph::thresholdY(const Layout &l, double threshold) const
{
    return valueToY(threshold, rec->maximum(), l.plot.top(), l.unitsPerPixel);
}

void DMMGraph::relayout()
{
    plotLayout = computeLayout(size(), fontMetrics());
    scrollBar->setGeometry(0, height() - kScrollBarHeight, width(), kScrollBarHeight);
    markChanged();
}

void DMMGraph::updatePlot()
{
    // The picture only: the scroll bar below it repaints itself when its range or position
    // changes, and a styled bar costs more to paint than the plot's new column.
    update(0, 0, width(), qMax(height() - kScrollBarHeight, 1));
}

void DMMGraph::markChanged()
{
    changed = true;
    if (!repaintTimer.isActive())
        repaintTimer.start(kRepaintMs, this);
}

int DMMGraph::firstVisible() const
{
    return qMax(scrollBar->value(), 0);
}

int DMMGraph::indexAt(int x) const
{
    const double i = (x - plotLayout.plot.left()) * plotLayout.samplesPerPixel + scrollBar->value();
    return i > 0 ? int(qMin<double>(qRound64(i), INT_MAX)) : 0;
}

void DMMGraph::resizeEvent(QResizeEvent *)
{
    relayout();
}

// ---------------------------------------------------------------------------------------------
// Drawing

void DMMGraph::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != repaintTimer.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    repaintTimer.stop(); // the next change starts it again: an unchanged view is never woken
    repaintTick();
}

void DMMGraph::repaintTick()
{
    // Nothing new since the last picture: no repaint.
    if (changed)
        updatePlot();
}

void DMMGraph::paintEvent(QPaintEvent *)
{
    // One picture kept for the widget's size: drawGraph covers all of it, so it is neither
    // allocated nor cleared per paint. An image, so that the curves can be laid out in pixels.
    const QSize size(width(), qMax(height() - kScrollBarHeight, 1));
    if (canvas.size() != size)
        canvas = QImage(size, QImage::Format_RGB32);
    {
        QPainter pp(&canvas);
        pp.setFont(font());
        drawGraph(pp, plotLayout, size.width(), size.height(), true, false);
    }
    QPainter p(this);
    p.drawImage(0, 0, canvas);
    if (leftActive && cursorMode == NoCursor) {
        drawCrosshair(p, pointerPos.x(), pointerPos.y());
        showReadout(pointerPos.x(), pointerPos.y());
    }
    changed = false;
}

void DMMGraph::drawGraph(QPainter &painter, const QSize &size, bool colour, bool print) const
{
    const Layout l = computeLayout(size, QFontMetrics(painter.font(), painter.device()));
    drawGraph(painter, l, size.width(), size.height(), colour, print);
}

void DMMGraph::drawGraph(QPainter &p, const Layout &l, int width, int height, bool colour,
                         bool print) const
{
    p.setBrush(QBrush(bgColor, Qt::SolidPattern)); // the only fill of the background
    p.setPen(Qt::black);
    p.drawRect(0, 0, width - 1, height - 1);
    if (rec->minimum() == rec->maximum())
        return;

    drawVerticalAxis(p, l, colour);
    drawTimeAxis(p, l, width);

    p.setClipRect(l.plot);
    const SampleStore &store = rec->store();
    if (!print && store.count() > 0) {
        const int xc = sampleToX(store.count() - 1, firstVisible(), l.plot.left(), l.samplesPerPixel);
        if (l.plot.left() < xc && xc < l.plot.right() + 1) {
            p.setPen(QPen(cursorColor, 1));
            p.drawLine(xc, 6, xc, l.plot.bottom());
        }
    }
    if (showIntegration)
        drawCurve(p, l, true, colour);
    drawCurve(p, l, false, colour);
    p.setClipping(false);

    drawThresholdLines(p, l, colour, print);
}

void DMMGraph::drawVerticalAxis(QPainter &p, const Layout &l, bool colour) const
{
    const QColor grid = colour ? gridColor : QColor(Qt::black);
    const QRect &r = l.plot;
    p.setPen(QPen(grid, 1));
    p.setBrush(Qt::NoBrush); // the background is filled already
    p.drawRect(r);

    auto inBand = [&](int y) { return r.top() + l.textHeight < y && y < r.bottom() + 1; };
    const double maximum = rec->maximum();
    const int y0 = valueToY(0.0, maximum, r.top(), l.unitsPerPixel);
    if (inBand(y0))
        p.drawLine(r.left() - 3, y0, r.right() + 1, y0);

    p.setPen(QPen(QBrush(grid, Qt::SolidPattern), 0, Qt::DotLine, Qt::SquareCap, Qt::BevelJoin));
    DottedLines dots(p);
    for (double v : gridValues(rec->minimum(), maximum, l.yStep)) {
        const int y = valueToY(v, maximum, r.top(), l.unitsPerPixel);
        if (!inBand(y))
            continue;
        dots.line(r.left() - 3, y, r.right() + 1, y);
        p.drawText(QRect(QPoint(1, y - 10), QPoint(r.left() - 4, y + 9)),
                   Qt::AlignRight | Qt::AlignVCenter, axisLabel(v, rec->labelPrefixFactor()));
    }

    if (!rec->unit().isEmpty())
        p.drawText(QRect(QPoint(4, 4), QPoint(43, 23)), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                   QStringLiteral("[%1%2]").arg(rec->labelPrefix(), rec->unit()));
}

void DMMGraph::drawTimeAxis(QPainter &p, const Layout &l, int width) const
{
    const QRect &r = l.plot;
    const double s = scrollBar->value() / l.samplesPerPixel;
    DottedLines dots(p); // in the grid's pen, which the vertical axis left set
    for (const TimeTick &tick : timeTicks(s, l.secondsPerPixel, l.timeStep, l.timeLength, r.left(), r.right())) {
        dots.line(tick.x, r.top(), tick.x, r.bottom() + 4);
        p.drawText(QRect(QPoint(tick.x - 20, r.bottom() + 4), QPoint(tick.x + 19, r.bottom() + l.textHeight)),
                   Qt::AlignCenter | Qt::TextDontClip, QString::asprintf("%g", tick.t));
    }
    p.drawText(QRect(QPoint(width - 40, r.bottom() + 1), QPoint(width - 5, r.bottom() + 20)),
               Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip, l.timeUnitLabel);
}

void DMMGraph::drawCurve(QPainter &p, const Layout &l, bool ofIntegral, bool colour) const
{
    const SampleStore &store = rec->store();
    const double maximum = rec->maximum();
    const int f = firstVisible();
    const int n = store.count() - f;
    const Qt::PenStyle style = penStyle(ofIntegral ? intLineMode : lineMode);
    const int marker = ofIntegral ? intPointMode : pointMode;
    if (n <= 0 || (style == Qt::NoPen && marker == 0))
        return;
    const QRect &r = l.plot;
    const int width = ofIntegral ? intLineWidth : lineWidth;
    auto toY = [&](double v) {
        return valueToY(ofIntegral ? v * intScale + intOffset : v, maximum, r.top(), l.unitsPerPixel);
    };

    // One run of samples per pixel column. Where several share a column, the polyline goes
    // through the first, the extremes and the last of them: all of them lie on that column,
    // so this lights the same pixels as visiting every sample, at a cost bounded by the plot
    // width instead of the number of samples. The columns come from a cache that asks the
    // store only about the samples that changed since the last picture.
    // A gap breaks the line: the points form pieces that end wherever a gap lies between two
    // neighbouring samples, and a column of nothing but gaps has no point at all.
    QVector<QPoint> pts;
    pts.reserve(4 * (r.width() + 2));
    QVector<int> pieceEnds; // pts index after the last point of each piece of the line
    auto pieceStart = [&] { return pieceEnds.isEmpty() ? 0 : pieceEnds.constLast(); };
    auto breakLine = [&] {
        if (pts.size() > pieceStart())
            pieceEnds.append(pts.size());
    };
    auto add = [&](int x, int y) {
        const QPoint pt(x, y);
        if (pts.size() == pieceStart() || pts.constLast() != pt)
            pts.append(pt);
    };
    ColumnEnvelopes &envelopes = ofIntegral ? integralColumns : valueColumns;
    for (const ColumnEnvelopes::Column &c :
         envelopes.update(store, ofIntegral, f, r.left(), r.right() + 1, l.samplesPerPixel)) {
        if (c.begin == c.end) {
            if (isGap(c.first))
                breakLine();
            else
                pts.append(QPoint(c.x, toY(c.first)));
            continue;
        }
        const SampleStore::Extremes &e = c.extremes;
        if (e.empty()) {
            breakLine();
            continue;
        }
        if (isGap(c.first))
            breakLine();
        else
            add(c.x, toY(c.first));
        add(c.x, toY(e.lowFirst ? e.lo : e.hi)); // the extremes in the order they were recorded
        add(c.x, toY(e.lowFirst ? e.hi : e.lo));
        if (isGap(c.last))
            breakLine();
        else
            add(c.x, toY(c.last));
    }
    breakLine();

    const QColor c = ofIntegral ? (colour ? intColor : QColor(Qt::darkGray))
                                : (colour ? dataColor : QColor(Qt::black));
    if (style != Qt::NoPen) {
        p.setPen(QPen(QBrush(c, Qt::SolidPattern), width, style, Qt::RoundCap, Qt::RoundJoin));
        if (style == Qt::SolidLine && pixelExact(p))
            strokeSolid(p, pts, pieceEnds, c, width, r);
        else
            strokePolyline(p, pts, pieceEnds);
    }
    if (marker != 0) {
        p.setPen(QPen(c, 1));
        p.setBrush(QBrush(bgColor, Qt::SolidPattern));
        for (int i = 1; i < pts.size(); ++i)
            drawPoint(p, marker, pts[i].x(), pts[i].y());
    }
}

void DMMGraph::drawThresholdLines(QPainter &p, const Layout &l, bool colour, bool print) const
{
    const bool grey = !colour && print;
    const int x0 = l.plot.left(), x1 = l.plot.right() + 1;
    if (rec->externalEnabled()) {
        p.setPen(QPen(grey ? QColor(Qt::gray) : externalColor, 1));
        p.drawLine(x0, l.externalY, x1, l.externalY);
    }
    if (showIntegration) {
        p.setPen(QPen(grey ? QColor(Qt::darkGray) : intThresholdColor, 1));
        p.drawLine(x0, l.integrationY, x1, l.integrationY);
    }
    if (rec->triggerDrawn()) {
        p.setPen(QPen(grey ? QColor(Qt::gray) : startColor, 1));
        p.drawLine(x0, l.triggerY, x1, l.triggerY);
    }
}

void DMMGraph::drawPoint(QPainter &p, int mode, int x, int y) const
{
    // Modes 1-4 are small markers (radius 2-3), 5-8 the same shapes one pixel larger.
    const int d = mode > 4 ? 1 : 0;
    switch (mode) {
    case 1:
    case 5:
        p.drawEllipse(x - 2 - d, y - 2 - d, 4 + 2 * d, 4 + 2 * d);
        break;
    case 2:
    case 6:
        p.drawRect(x - 2 - d, y - 2 - d, 4 + 2 * d, 4 + 2 * d);
        break;
    case 3:
    case 7: {
        const int a = 3 + d;
        const QPoint diamond[4] = {{x - a, y}, {x, y + a}, {x + a, y}, {x, y - a}};
        p.drawPolygon(diamond, 4);
        break;
    }
    case 4:
    case 8: {
        const int a = 3 + d;
        p.drawLine(x - a, y - a, x + a, y + a);
        p.drawLine(x + a, y - a, x - a, y + a);
        break;
    }
    default:
        break;
    }
}

void DMMGraph::drawCrosshair(QPainter &p, int x, int) const
{
    const QRect &r = plotLayout.plot;
    p.setPen(QPen(crosshairColor(bgColor), 1));
    p.drawLine(x, r.top(), x, r.bottom());
    if (!crosshair)
        return;
    const int i = indexAt(x);
    if (i < rec->count() && !isGap(rec->value(i))) {
        const int yi = valueToY(rec->value(i), rec->maximum(), r.top(), plotLayout.unitsPerPixel);
        p.drawLine(r.left(), yi, r.right(), yi);
    }
}

void DMMGraph::showReadout(int x, int)
{
    const int i = indexAt(x);
    const QDateTime t = rec->startDateTime().addSecs(qint64(i) * period() / 10);
    QString text = t.time().toString(Qt::TextDate);
    if (i < rec->count() && !isGap(rec->value(i))) {
        const ScaledValue v = readoutValue(rec->value(i));
        text += QLatin1Char('\n') + QStringLiteral("%1 %2%3").arg(v.value).arg(v.prefix, rec->unit());
    }
    readout->setText(text);
    readout->adjustSize();
}

// ---------------------------------------------------------------------------------------------
// Mouse

void DMMGraph::mousePressEvent(QMouseEvent *event)
{
    switch (event->button()) {
    case Qt::LeftButton:
        if (!rec->haveRange() || event->pos().x() < plotLayout.plot.left())
            return;
        leftActive = true;
        middleActive = false;
        if (cursorMode != NoCursor)
            return; // a threshold line drag begins
        pointerPos = event->pos();
        readout->move(mapToGlobal(event->pos()) + QPoint(4, 4));
        showReadout(pointerPos.x(), pointerPos.y());
        readout->show();
        updatePlot();
        break;
    case Qt::MiddleButton:
        leftActive = false;
        middleActive = true;
        pointerPos = event->pos();
        break;
    case Qt::RightButton: {
        // The same rule as the window's actions decides what can be chosen.
        using Action = Recorder::Action;
        menu->clear();
        auto add = [this](const QString &text, int id, bool enabled) {
            QAction *a = menu->addAction(text);
            a->setProperty("ID", QVariant(id));
            a->setEnabled(enabled);
        };
        if (rec->isConnected())
            add(tr("Disconnect"), 2, true);
        else
            add(tr("Connect"), 1, true);
        menu->addSeparator();
        if (rec->isRunning())
            add(tr("Stop recorder"), 3, rec->actionEnabled(Action::Stop));
        else
            add(tr("Start recorder"), 4, rec->actionEnabled(Action::Start));
        add(tr("Clear graph"), 5, rec->actionEnabled(Action::Clear));
        menu->addSeparator();
        add(tr("Configure..."), 6, true);
        if (rec->actionEnabled(Action::Export) || rec->actionEnabled(Action::Import)) {
            menu->addSeparator();
            add(tr("Export data..."), 7, rec->actionEnabled(Action::Export));
            add(tr("Import data..."), 8, rec->actionEnabled(Action::Import));
        }
        menu->popup(mapToGlobal(event->pos()));
        break;
    }
    default:
        break;
    }
}

void DMMGraph::mouseReleaseEvent(QMouseEvent *)
{
    if (leftActive) {
        readout->hide();
        updatePlot();
    }
    leftActive = false;
    middleActive = false;
}

void DMMGraph::mouseMoveEvent(QMouseEvent *event)
{
    if (!rec->haveRange())
        return;
    const int x = event->pos().x();
    const int y = event->pos().y();
    const QRect &r = plotLayout.plot;
    if (leftActive) {
        const double v = yToValue(y, rec->maximum(), r.top(), plotLayout.unitsPerPixel);
        switch (cursorMode) {
        case TriggerCursor:
            plotLayout.triggerY = y;
            rec->setTriggerThreshold(v);
            emit thresholdChanged(TriggerCursor, v);
            break;
        case ExternalCursor:
            plotLayout.externalY = y;
            rec->setExternalThreshold(v);
            emit thresholdChanged(ExternalCursor, v);
            break;
        case IntegrationCursor:
            plotLayout.integrationY = y;
            rec->setIntegrationThreshold(v);
            emit thresholdChanged(IntegrationCursor, v);
            break;
        case NoCursor:
            pointerPos = QPoint(qMax(x, r.left()), y);
            readout->move(mapToGlobal(event->pos()) + QPoint(4, 4));
            showReadout(pointerPos.x(), pointerPos.y());
            break;
        }
        updatePlot();
    } else if (middleActive) {
        // Dragging to the right shows earlier samples.
        const double d = (pointerPos.x() - x) * plotLayout.samplesPerPixel;
        if (std::fabs(d) >= 1) {
            const qint64 v = scrollBar->value() + qRound64(d);
            scrollBar->setValue(int(qBound(qint64(INT_MIN), qMin<qint64>(scrollBar->maximum(), v), qint64(INT_MAX))));
            pointerPos = QPoint(x, y);
        }
    } else {
        // Only a line that is drawn can be grabbed.
        if (rec->triggerDrawn() && std::abs(y - plotLayout.triggerY) < 3)
            cursorMode = TriggerCursor;
        else if (rec->externalEnabled() && std::abs(y - plotLayout.externalY) < 3)
            cursorMode = ExternalCursor;
        else if (showIntegration && std::abs(y - plotLayout.integrationY) <= 2)
            cursorMode = IntegrationCursor;
        else
            cursorMode = NoCursor;
        setCursor(cursorMode == NoCursor ? Qt::ArrowCursor : Qt::SplitVCursor);
    }
}

void DMMGraph::wheelEvent(QWheelEvent *event)
{
    if (event->angleDelta().y() > 0)
        emit zoomOut(1.1);
    else
        emit zoomIn(1.1);
}

void DMMGraph::popupSLOT(QAction *action)
{
    switch (action->property("ID").toInt()) {
    case 1: emit connectDMM(true); break;
    case 2: emit connectDMM(false); break;
    case 3: stopSLOT(); break;
    case 4: confirmStartSLOT(); break;
    case 5: confirmClearSLOT(); break;
    case 6: emit configure(); break;
    case 7: emit exportData(); break;
    case 8: emit importData(); break;
    default: break;
    }
}
