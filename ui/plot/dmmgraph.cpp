// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/plot/dmmgraph.h"

#include "ui/plot/directpixels.h"
#include "ui/plot/pixelruns.h"

#include <QAction>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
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

} // namespace

DMMGraph::DMMGraph(const Recorder &recorder, QWidget *parent)
    : QWidget(parent)
    , rec(&recorder)
    , wasConnected(recorder.isConnected())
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

    // A new connection shows the newest samples again.
    connect(rec, &Recorder::stateChanged, this, [this] {
        if (rec->isConnected() && !wasConnected)
            restartView();
        wasConnected = rec->isConnected();
    });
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
// Setters

void DMMGraph::setStyle(const PlotStyle &newStyle)
{
    if (newStyle == style)
        return;
    style = newStyle;
    relayout();
    updatePlot();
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
    fullRepaint = true;
    markChanged();
}

QSize DMMGraph::plotAreaSize() const
{
    return QSize(width(), qMax(height() - kScrollBarHeight, 1));
}

void DMMGraph::updatePlot()
{
    // The picture only: the scroll bar below it repaints itself when its range or position
    // changes, and a styled bar costs more to paint than the plot's new column.
    fullRepaint = true;
    update(QRect(QPoint(0, 0), plotAreaSize()));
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
    if (!changed)
        return;
    const QSize size = plotAreaSize();
    if (fullRepaint || !partialRepaintPossible(size)) {
        updatePlot();
        return;
    }
    // Only new samples since the last picture: the columns whose pixels they change.
    SamplePixels fresh = layOutSamples(plotLayout, size);
    std::vector<int> columns;
    for (int k = 0; k < 2; ++k)
        differingColumns(drawn.runs[k], fresh.runs[k], columns);
    if (fresh.cursorX != drawn.cursorX)
        columns.insert(columns.end(), {drawn.cursorX, fresh.cursorX});
    std::sort(columns.begin(), columns.end());
    // Columns close together are redrawn as one rectangle: each rectangle lays out the grid
    // and the axes and is copied on its own, which costs about as much as a few dozen
    // columns more of background.
    constexpr int kJoinGap = 32;
    const QRect &plot = plotLayout.plot;
    QRegion region;
    for (size_t i = 0; i < columns.size();) {
        if (columns[i] < plot.left() || columns[i] > plot.right()) { // no cursor
            ++i;
            continue;
        }
        size_t j = i + 1;
        while (j < columns.size() && columns[j] <= plot.right() && columns[j] - columns[j - 1] <= kJoinGap)
            ++j;
        region += QRect(columns[i], plot.top(), columns[j - 1] - columns[i] + 1, plot.height());
        i = j;
    }
    changed = false;
    next = std::move(fresh);
    if (region.isEmpty())
        return; // nothing on screen differs
    damage += region;
    update(region);
}

void DMMGraph::paintEvent(QPaintEvent *event)
{
    // One picture kept for the widget's size: drawGraph covers all of it, so it is neither
    // allocated nor cleared per paint. An image, so that the curves can be laid out in pixels.
    // After new samples only the columns that they change are redrawn in it, when the paint
    // is the one asked for them; any other (an exposure, a change of font) draws it whole.
    const QSize size = plotAreaSize();
    if (!fullRepaint && !damage.isEmpty() && (event->region() - damage).isEmpty() && partialRepaintPossible(size)) {
        QPainter pp(&canvas);
        pp.setFont(font());
        for (const QRect &part : damage) {
            pp.save();
            pp.setClipRect(part);
            drawGraph(pp, plotLayout, size.width(), size.height(), true, false, &next, &part);
            pp.restore();
        }
        drawn = std::move(next);
    } else {
        if (canvas.size() != size)
            canvas = QImage(size, QImage::Format_RGB32);
        drawn = layOutSamples(plotLayout, size);
        drawnKey = pictureKey(size);
        QPainter pp(&canvas);
        pp.setFont(font());
        drawGraph(pp, plotLayout, size.width(), size.height(), true, false, &drawn);
    }
    next = SamplePixels();
    damage = QRegion();
    fullRepaint = false;
    changed = false;

    // One rectangle at a time, each the painter's clip: a copy inside a rectangular clip is
    // a plain copy of rows, while one into a region of several rectangles goes through the
    // engine's general fill (which Qt 6 spreads over its thread pool for tall rectangles).
    QPainter p(this);
    for (const QRect &r : event->region()) {
        p.setClipRect(r);
        p.drawImage(r.topLeft(), canvas, r);
    }
    p.setClipping(false);
    if (leftActive && cursorMode == NoCursor) {
        drawCrosshair(p, pointerPos.x(), pointerPos.y());
        showReadout(pointerPos.x(), pointerPos.y());
    }
}

bool DMMGraph::PictureKey::operator==(const PictureKey &o) const
{
    return size == o.size && plot == o.plot && minimum == o.minimum && maximum == o.maximum
        && unitsPerPixel == o.unitsPerPixel && samplesPerPixel == o.samplesPerPixel && first == o.first
        && triggerY == o.triggerY && externalY == o.externalY && integrationY == o.integrationY
        && triggerDrawn == o.triggerDrawn && externalEnabled == o.externalEnabled && unit == o.unit
        && prefix == o.prefix;
}

DMMGraph::PictureKey DMMGraph::pictureKey(const QSize &size) const
{
    PictureKey k;
    k.size = size;
    k.plot = plotLayout.plot;
    k.minimum = rec->minimum();
    k.maximum = rec->maximum();
    k.unitsPerPixel = plotLayout.unitsPerPixel;
    k.samplesPerPixel = plotLayout.samplesPerPixel;
    k.first = firstVisible();
    k.triggerY = plotLayout.triggerY;
    k.externalY = plotLayout.externalY;
    k.integrationY = plotLayout.integrationY;
    k.triggerDrawn = rec->triggerDrawn();
    k.externalEnabled = rec->externalEnabled();
    k.unit = rec->unit();
    k.prefix = rec->labelPrefix();
    return k;
}

bool DMMGraph::curveAsRuns(bool ofIntegral) const
{
    const PlotStyle::Curve &c = curve(ofIntegral);
    const Qt::PenStyle pen = penStyle(c.lineMode);
    return c.pointMode == 0 && (pen == Qt::NoPen || (pen == Qt::SolidLine && c.lineWidth >= 2));
}

bool DMMGraph::partialRepaintPossible(const QSize &size) const
{
    // A crosshair is drawn over the picture as a whole; curves of other pens are the
    // painter's own strokes, whose pixels are not known here.
    return canvas.size() == size && rec->minimum() != rec->maximum() && !(leftActive && cursorMode == NoCursor)
        && curveAsRuns(false) && (!style.showIntegral || curveAsRuns(true)) && pictureKey(size) == drawnKey;
}

DMMGraph::SamplePixels DMMGraph::layOutSamples(const Layout &l, const QSize &size) const
{
    SamplePixels s;
    const SampleStore &store = rec->store();
    if (rec->minimum() == rec->maximum())
        return s; // nothing but the background
    if (store.count() > 0) {
        const int xc = sampleToX(store.count() - 1, firstVisible(), l.plot.left(), l.samplesPerPixel);
        if (l.plot.left() < xc && xc < l.plot.right() + 1)
            s.cursorX = xc;
    }
    const QRect clip = l.plot & QRect(QPoint(0, 0), size);
    QVector<QPoint> pts, thinLine;
    QVector<int> pieceEnds, thinEnds;
    for (const bool ofIntegral : {false, true}) {
        if ((ofIntegral && !style.showIntegral) || !curveAsRuns(ofIntegral))
            continue;
        s.asRuns[ofIntegral] = true;
        if (penStyle(curve(ofIntegral).lineMode) == Qt::NoPen)
            continue;
        curvePoints(l, ofIntegral, pts, pieceEnds);
        layOutSolid(pts, pieceEnds, curve(ofIntegral).lineWidth, clip, s.runs[ofIntegral], thinLine, thinEnds);
        normalise(s.runs[ofIntegral]);
    }
    return s;
}

void DMMGraph::drawGraph(QPainter &painter, const QSize &size, bool colour, bool print) const
{
    const Layout l = computeLayout(size, QFontMetrics(painter.font(), painter.device()));
    drawGraph(painter, l, size.width(), size.height(), colour, print);
}

void DMMGraph::drawGraph(QPainter &p, const Layout &l, int width, int height, bool colour, bool print,
                         const SamplePixels *samples, const QRect *part) const
{
    p.setBrush(QBrush(style.background, Qt::SolidPattern)); // the only fill of the background
    p.setPen(Qt::black);
    p.drawRect(0, 0, width - 1, height - 1);
    if (rec->minimum() == rec->maximum())
        return;

    drawVerticalAxis(p, l, colour, part);
    drawTimeAxis(p, l, width, !part);

    p.save();
    p.setClipRect(l.plot, Qt::IntersectClip);
    const SampleStore &store = rec->store();
    int xc = INT_MIN;
    if (samples)
        xc = samples->cursorX;
    else if (store.count() > 0)
        xc = sampleToX(store.count() - 1, firstVisible(), l.plot.left(), l.samplesPerPixel);
    if (!print && l.plot.left() < xc && xc < l.plot.right() + 1) {
        p.setPen(QPen(style.cursor, 1));
        p.drawLine(xc, 6, xc, l.plot.bottom());
    }
    const QRect within = part ? *part & l.plot : l.plot;
    for (const bool ofIntegral : {true, false}) { // the value's curve over the integral's
        if (ofIntegral && !style.showIntegral)
            continue;
        if (samples && samples->asRuns[ofIntegral])
            fillRuns(p, samples->runs[ofIntegral], curveColour(ofIntegral, colour), within);
        else
            drawCurve(p, l, ofIntegral, colour);
    }
    p.restore();

    drawThresholdLines(p, l, colour, print);
}

void DMMGraph::drawVerticalAxis(QPainter &p, const Layout &l, bool colour, const QRect *part) const
{
    const QColor grid = colour ? style.grid : QColor(Qt::black);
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
        if (!part) // clipped to the left of the plot
            p.drawText(QRect(QPoint(1, y - 10), QPoint(r.left() - 4, y + 9)),
                       Qt::AlignRight | Qt::AlignVCenter, axisLabel(v, rec->labelPrefixFactor()));
    }

    // The unit is not clipped: a long one reaches into the plot, and a part of the plot that
    // it reaches draws it again.
    if (rec->unit().isEmpty())
        return;
    const QRect box(QPoint(4, 4), QPoint(43, 23));
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip;
    const QString unit = QStringLiteral("[%1%2]").arg(rec->labelPrefix(), rec->unit());
    if (part) {
        if (unitLabel.text != unit || unitLabel.font != p.font()) {
            unitLabel.text = unit;
            unitLabel.font = p.font();
            unitLabel.extent = p.fontMetrics().boundingRect(box, flags, unit);
        }
        if (!part->intersects(unitLabel.extent))
            return;
    }
    p.drawText(box, flags, unit);
}

void DMMGraph::drawTimeAxis(QPainter &p, const Layout &l, int width, bool labels) const
{
    // The labels lie below the plot.
    const QRect &r = l.plot;
    const double s = scrollBar->value() / l.samplesPerPixel;
    DottedLines dots(p); // in the grid's pen, which the vertical axis left set
    for (const TimeTick &tick : timeTicks(s, l.secondsPerPixel, l.timeStep, l.timeLength, r.left(), r.right())) {
        dots.line(tick.x, r.top(), tick.x, r.bottom() + 4);
        if (labels)
            p.drawText(QRect(QPoint(tick.x - 20, r.bottom() + 4), QPoint(tick.x + 19, r.bottom() + l.textHeight)),
                       Qt::AlignCenter | Qt::TextDontClip, QString::asprintf("%g", tick.t));
    }
    if (labels)
        p.drawText(QRect(QPoint(width - 40, r.bottom() + 1), QPoint(width - 5, r.bottom() + 20)),
                   Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip, l.timeUnitLabel);
}

void DMMGraph::curvePoints(const Layout &l, bool ofIntegral, QVector<QPoint> &pts, QVector<int> &pieceEnds) const
{
    pts.clear();
    pieceEnds.clear();
    const SampleStore &store = rec->store();
    const double maximum = rec->maximum();
    const int f = firstVisible();
    if (store.count() - f <= 0)
        return;
    const QRect &r = l.plot;
    auto toY = [&](double v) {
        return valueToY(ofIntegral ? v * style.integralScale + style.integralOffset : v, maximum, r.top(),
                        l.unitsPerPixel);
    };

    // One run of samples per pixel column. Where several share a column, the polyline goes
    // through the first, the extremes and the last of them: all of them lie on that column,
    // so this lights the same pixels as visiting every sample, at a cost bounded by the plot
    // width instead of the number of samples. The columns come from a cache that asks the
    // store only about the samples that changed since the last picture.
    // A gap breaks the line: the points form pieces that end wherever a gap lies between two
    // neighbouring samples, and a column of nothing but gaps has no point at all.
    // pieceEnds: the pts index after the last point of each piece of the line.
    pts.reserve(4 * (r.width() + 2));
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
}

QColor DMMGraph::curveColour(bool ofIntegral, bool colour) const
{
    return ofIntegral ? (colour ? style.integral.colour : QColor(Qt::darkGray))
                      : (colour ? style.value.colour : QColor(Qt::black));
}

void DMMGraph::drawCurve(QPainter &p, const Layout &l, bool ofIntegral, bool colour) const
{
    const Qt::PenStyle pen = penStyle(curve(ofIntegral).lineMode);
    const int marker = curve(ofIntegral).pointMode;
    if (pen == Qt::NoPen && marker == 0)
        return;
    QVector<QPoint> pts;
    QVector<int> pieceEnds;
    curvePoints(l, ofIntegral, pts, pieceEnds);
    if (pts.isEmpty())
        return;
    const QRect &r = l.plot;
    const int width = curve(ofIntegral).lineWidth;
    const QColor c = curveColour(ofIntegral, colour);
    if (pen != Qt::NoPen) {
        p.setPen(QPen(QBrush(c, Qt::SolidPattern), width, pen, Qt::RoundCap, Qt::RoundJoin));
        if (pen == Qt::SolidLine && pixelExact(p))
            strokeSolid(p, pts, pieceEnds, c, width, r);
        else
            strokePolyline(p, pts, pieceEnds);
    }
    if (marker != 0) {
        p.setPen(QPen(c, 1));
        p.setBrush(QBrush(style.background, Qt::SolidPattern));
        for (int i = 1; i < pts.size(); ++i)
            drawPoint(p, marker, pts[i].x(), pts[i].y());
    }
}

void DMMGraph::drawThresholdLines(QPainter &p, const Layout &l, bool colour, bool print) const
{
    const bool grey = !colour && print;
    const int x0 = l.plot.left(), x1 = l.plot.right() + 1;
    if (rec->externalEnabled()) {
        p.setPen(QPen(grey ? QColor(Qt::gray) : style.externalTrigger, 1));
        p.drawLine(x0, l.externalY, x1, l.externalY);
    }
    if (style.showIntegral) {
        p.setPen(QPen(grey ? QColor(Qt::darkGray) : style.integrationThreshold, 1));
        p.drawLine(x0, l.integrationY, x1, l.integrationY);
    }
    if (rec->triggerDrawn()) {
        p.setPen(QPen(grey ? QColor(Qt::gray) : style.startTrigger, 1));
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
    p.setPen(QPen(crosshairColor(style.background), 1));
    p.drawLine(x, r.top(), x, r.bottom());
    if (!style.crosshair)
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
            emit thresholdChanged(TriggerCursor, v);
            break;
        case ExternalCursor:
            plotLayout.externalY = y;
            emit thresholdChanged(ExternalCursor, v);
            break;
        case IntegrationCursor:
            plotLayout.integrationY = y;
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
        else if (style.showIntegral && std::abs(y - plotLayout.integrationY) <= 2)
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
    case 3:
        emit stopRecording();
        break;
    case 4:
        emit startRecording();
        break;
    case 5:
        emit clearRecording();
        break;
    case 6: emit configure(); break;
    case 7: emit exportData(); break;
    case 8: emit importData(); break;
    default: break;
    }
}
