// SPDX-License-Identifier: GPL-3.0-or-later
// The recorder graph's picture and mouse work: curves, threshold lines, readout, menu, wheel.
#include "ui/plot/dmmgraph.h"

#include "core/settings/settingsvalues.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QtTest>

#include <cmath>

using namespace ohmix;

namespace {

const QColor kData(0, 0, 255);
const QColor kIntegral(255, 0, 0);
const QColor kStart(255, 0, 255);
const QColor kExternal(0, 200, 0);
const QColor kIntThreshold(0, 128, 128);

// The recorder a view draws, made before the view.
struct RecorderFirst {
    Recorder recorder;
};

// A recorder with a fixed 0 .. 10 scale in a 700 x 450 widget.
struct Graph : RecorderFirst, DMMGraph {
    Graph()
        : DMMGraph(recorder)
    {
        resize(700, 450);
        style.value.colour = kData;
        style.integral.colour = kIntegral;
        style.startTrigger = kStart;
        style.externalTrigger = kExternal;
        style.integrationThreshold = kIntThreshold;
        setStyle(style);
        recorder.setScale({false, false, 0, 10});
    }
    // The user's window and length in seconds (ten samples a second unless sampleEvery).
    void sizeWindow(int windowSeconds, int lengthSeconds)
    {
        Recorder::Timing t = recorder.timing();
        t.windowSeconds = windowSeconds;
        t.lengthSeconds = lengthSeconds;
        recorder.setTiming(t, true);
    }
    void sampleEvery(int ticks)
    {
        Recorder::Timing t = recorder.timing();
        t.periodTicks = ticks;
        recorder.setTiming(t, true);
    }
    // The style the view draws with; the helpers below change it and hand it over.
    PlotStyle style;
    void drawModes(int line, int point, int intLine, int intPoint)
    {
        style.value.lineMode = line;
        style.value.pointMode = point;
        style.integral.lineMode = intLine;
        style.integral.pointMode = intPoint;
        setStyle(style);
    }
    void lineWidths(int width, int intWidth)
    {
        style.value.lineWidth = width;
        style.integral.lineWidth = intWidth;
        setStyle(style);
    }
    // The integral drawn or not, its scale and offset, and the recorder's reset threshold.
    void integration(bool show, double scale, double threshold, double offset)
    {
        recorder.setIntegrationThreshold(threshold);
        style.showIntegral = show;
        style.integralScale = scale;
        style.integralOffset = offset;
        setStyle(style);
    }
    using DMMGraph::repaintTick;
    // The layout of the widget's own picture.
    Layout layout() const { return computeLayout(size(), fontMetrics()); }
    // The threshold line that a drag from (x, y) moves (NoCursor when none): pointer there,
    // left button down, one row down and up again.
    CursorMode lineDraggedFrom(int x, int y)
    {
        QSignalSpy changed(this, &DMMGraph::thresholdChanged);
        hover(x, y);
        press(x, y);
        drag(x, y + 1);
        release(x, y + 1);
        return changed.isEmpty() ? NoCursor : changed.at(0).at(0).value<CursorMode>();
    }
    // The view shows the newest sample: its scroll bar stands at the end.
    bool atTheEnd() const
    {
        const QScrollBar *bar = findChild<QScrollBar *>();
        return bar->value() == bar->maximum();
    }
    void send(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent e(type, pos, mapToGlobal(pos), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(this, &e);
    }
    void hover(int x, int y) { send(QEvent::MouseMove, {x, y}, Qt::NoButton, Qt::NoButton); }
    void press(int x, int y, Qt::MouseButton b = Qt::LeftButton) { send(QEvent::MouseButtonPress, {x, y}, b, b); }
    void drag(int x, int y, Qt::MouseButton b = Qt::LeftButton) { send(QEvent::MouseMove, {x, y}, Qt::NoButton, b); }
    void release(int x, int y, Qt::MouseButton b = Qt::LeftButton) { send(QEvent::MouseButtonRelease, {x, y}, b, Qt::NoButton); }
    int yOf(double v) const
    {
        const Layout l = layout();
        return valueToY(v, recorder.maximum(), l.plot.top(), l.unitsPerPixel);
    }
    double valueAtRow(int y) const
    {
        const Layout l = layout();
        return yToValue(y, recorder.maximum(), l.plot.top(), l.unitsPerPixel);
    }
    int xOf(int k) const
    {
        const Layout l = layout();
        return sampleToX(k, 0, l.plot.left(), l.samplesPerPixel);
    }
};

// The printout path: drawGraph into an image of its own size.
QImage render(const DMMGraph &g, QSize size, bool print, DMMGraph::Layout *layout = nullptr)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::gray);
    QPainter p(&img);
    if (layout)
        *layout = g.computeLayout(size, QFontMetrics(p.font(), p.device()));
    g.drawGraph(p, size, true, print);
    return img;
}

// Counts the paints of a widget and the area they cover.
struct PaintWatch : QObject {
    int paints = 0;
    QRegion painted;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) {
            ++paints;
            painted += static_cast<QPaintEvent *>(e)->region();
        }
        return false;
    }
    void reset()
    {
        paints = 0;
        painted = QRegion();
    }
};

// The graph's picture (the scroll bar left out) drawn whole, as a repaint of all of it draws it.
QImage whole(DMMGraph &g, QSize size)
{
    return g.grab(QRect(QPoint(0, 0), size)).toImage().convertToFormat(QImage::Format_RGB32);
}

// What the window shows of the graph's picture, as the screen has it.
QImage onScreen(DMMGraph &g, QSize size)
{
    QCoreApplication::processEvents(); // the repaint asked for, and its flush to the screen
    return g.screen()->grabWindow(g.winId(), 0, 0, size.width(), size.height()).toImage().convertToFormat(
        QImage::Format_RGB32);
}

void saveArtefact(const QImage &img, const QString &name)
{
    const QString dir = qEnvironmentVariable("OHMIX_TEST_OUTPUT");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    img.save(dir + QLatin1Char('/') + name);
}

} // namespace

class TestDmmGraphView : public QObject
{
    Q_OBJECT

private slots:
    void integralIsScaledAndOffset()
    {
        Graph g;
        g.integration(true, 2.0, 0.0, 1.0);
        g.drawModes(0, 0, 0, 6); // no data curve; the integral as squares of radius 3
        g.sizeWindow(6, 600);    // 60 samples across the plot: 10 px apart
        g.recorder.start();
        for (double v : {0.5, 1.0, 0.5})
            g.recorder.addValue(v); // integrals 0.5, 1.5 and 2
        DMMGraph::Layout l;
        const QImage img = render(g, g.size(), true, &l);
        saveArtefact(img, QStringLiteral("recorder-integral.png"));
        auto y = [&](double v) { return valueToY(v, 10, l.plot.top(), l.unitsPerPixel); };
        auto x = [&](int k) { return sampleToX(k, 0, l.plot.left(), l.samplesPerPixel); };
        // The marker's right edge: 1.5 * 2 + 1 = 4, and 2 * 2 + 1 = 5.
        QCOMPARE(img.pixelColor(x(1) + 3, y(4.0)), kIntegral);
        QCOMPARE(img.pixelColor(x(2) + 3, y(5.0)), kIntegral);
        QVERIFY(img.pixelColor(x(1) + 3, y(4.0) - 8) != kIntegral);
        QVERIFY(img.pixelColor(x(1) + 3, y(1.5)) != kIntegral); // not drawn unscaled
        QVERIFY(img.pixelColor(x(1) + 3, y(3.0)) != kIntegral); // nor without the offset
        // No marker at the first point.
        QVERIFY(img.pixelColor(x(0) + 3, y(2.0)) != kIntegral);
    }

    void columnSpansLightTheSamePixelsAsEverySample_data()
    {
        QTest::addColumn<int>("windowSeconds");
        QTest::addColumn<int>("samples");
        QTest::addColumn<int>("lineWidth");
        QTest::newRow("half a sample per column") << 30 << 300 << 1;
        QTest::newRow("half a sample per column, pen 2") << 30 << 300 << 2;
        QTest::newRow("half a sample per column, pen 3") << 30 << 300 << 3;
        QTest::newRow("a sample every 10 columns, pen 4") << 6 << 60 << 4;
        QTest::newRow("about 10 per column") << 600 << 5500 << 1;
        QTest::newRow("about 10 per column, pen 2") << 600 << 5500 << 2;
        QTest::newRow("about 10 per column, pen 3") << 600 << 5500 << 3;
        QTest::newRow("about 100 per column, pen 2") << 6000 << 59000 << 2;
        QTest::newRow("about 100 per column") << 6000 << 59000 << 1;
    }
    void columnSpansLightTheSamePixelsAsEverySample()
    {
        QFETCH(int, windowSeconds);
        QFETCH(int, samples);
        QFETCH(int, lineWidth);
        Graph g;
        g.sizeWindow(windowSeconds, 6000);
        QVector<double> v;
        double x = 5;
        quint32 seed = 12345;
        for (int i = 0; i < samples; ++i) {
            seed = seed * 1664525u + 1013904223u;
            x += (int((seed >> 8) % 2001) - 1000) / 2000.0;
            v << qBound(0.5, x, 9.5) + (i % 97 == 0 ? 3 : 0);
        }
        g.recorder.replaceSamples(v);
        g.lineWidths(lineWidth, 1);
        g.drawModes(1, 0, 0, 0);
        DMMGraph::Layout l;
        const QImage reduced = render(g, g.size(), true, &l);

        // The same picture without the curve, then the polyline through every sample on top.
        g.drawModes(0, 0, 0, 0);
        QImage full = render(g, g.size(), true);
        {
            QPainter p(&full);
            p.setClipRect(l.plot);
            p.setPen(QPen(QBrush(kData), lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            QVector<QPoint> pts;
            for (int k = 0; k < v.size(); ++k) {
                const int px = sampleToX(k, 0, l.plot.left(), l.samplesPerPixel);
                if (px > l.plot.right() + 1)
                    break;
                pts << QPoint(px, valueToY(v[k], 10, l.plot.top(), l.unitsPerPixel));
            }
            p.drawPolyline(pts);
        }
        int differing = 0, lit = 0;
        for (int py = 0; py < full.height(); ++py)
            for (int px = 0; px < full.width(); ++px) {
                differing += full.pixel(px, py) != reduced.pixel(px, py);
                lit += reduced.pixelColor(px, py) == kData;
            }
        saveArtefact(reduced, QStringLiteral("recorder-spans-%1-%2.png").arg(samples).arg(lineWidth));
        saveArtefact(full, QStringLiteral("recorder-every-%1-%2.png").arg(samples).arg(lineWidth));
        QVERIFY(lit > 300);
        // Qt's rasteriser may light or skip a single end pixel where a path turns back on itself,
        // and the full path turns at samples the reduced one leaves out; pens of 3 pixels and
        // more also differ in the corners of their round caps. Nothing else may differ.
        QVERIFY2(differing <= lit / (lineWidth <= 2 ? 500 : 100), qPrintable(QStringLiteral("%1 of %2 pixels differ").arg(differing).arg(lit)));
    }

    void gapsBreakTheCurve_data()
    {
        QTest::addColumn<int>("windowSeconds");
        QTest::addColumn<int>("before");  // samples before the gap
        QTest::addColumn<int>("gap");     // samples of the gap
        QTest::addColumn<int>("lineWidth");
        QTest::addColumn<int>("pointMode");
        QTest::addColumn<bool>("print");
        QTest::newRow("10 px per sample, thin line") << 6 << 3 << 2 << 1 << 0 << false;
        QTest::newRow("10 px per sample, wide line and markers") << 6 << 3 << 2 << 3 << 6 << false;
        QTest::newRow("printout") << 6 << 3 << 2 << 2 << 1 << true;
        QTest::newRow("about 10 samples per column, thin line") << 600 << 1000 << 300 << 1 << 0 << false;
        QTest::newRow("about 10 samples per column, filled spans") << 600 << 1003 << 297 << 3 << 0 << false;
    }
    void gapsBreakTheCurve()
    {
        QFETCH(int, windowSeconds);
        QFETCH(int, before);
        QFETCH(int, gap);
        QFETCH(int, lineWidth);
        QFETCH(int, pointMode);
        QFETCH(bool, print);
        Graph g;
        g.sizeWindow(windowSeconds, 6000);
        g.lineWidths(lineWidth, 1);
        g.drawModes(1, pointMode, 0, 0);
        g.recorder.start();
        // A zigzag between 2 and 8, the gap, and the zigzag again: a line drawn across the
        // gap would light pixels in its columns at any height.
        auto zigzag = [&](int k) { g.recorder.addValue(k % 2 ? 8.0 : 2.0); };
        for (int k = 0; k < before; ++k)
            zigzag(k);
        for (int k = 0; k < gap; ++k)
            g.recorder.addNoValue();
        for (int k = 0; k < before; ++k)
            zigzag(k);
        QCOMPARE(g.recorder.count(), 2 * before + gap);

        DMMGraph::Layout l;
        const QImage img = render(g, g.size(), print, &l);
        saveArtefact(img, QStringLiteral("recorder-gap-%1-%2.png").arg(before).arg(lineWidth));
        auto x = [&](int k) { return sampleToX(k, 0, l.plot.left(), l.samplesPerPixel); };
        auto litIn = [&](int x0, int x1) {
            int lit = 0;
            for (int px = x0; px <= x1; ++px)
                for (int py = l.plot.top(); py <= l.plot.bottom(); ++py)
                    lit += img.pixelColor(px, py) == kData;
            return lit;
        };
        // Pen and markers reach a few pixels beyond the last sample before and the first after.
        const int reach = 4;
        QCOMPARE(litIn(x(before - 1) + reach, x(before + gap) - reach), 0);
        QVERIFY(litIn(x(0), x(before - 1)) > 0);
        QVERIFY(litIn(x(before + gap), x(2 * before + gap - 1)) > 0);
    }

    // Many samples share a column: a gap that fills only the end (or the start) of one still
    // breaks the line to the neighbouring column.
    void aGapAtAColumnEdgeBreaksTheLine_data()
    {
        QTest::addColumn<bool>("atTheEnd");
        QTest::newRow("gap ends a column") << true;
        QTest::newRow("gap starts a column") << false;
    }
    void aGapAtAColumnEdgeBreaksTheLine()
    {
        QFETCH(bool, atTheEnd);
        Graph g;
        g.sizeWindow(600, 6000); // about 10 samples per column
        g.lineWidths(1, 1);
        DMMGraph::Layout l;
        render(g, g.size(), true, &l);
        QVERIFY(l.samplesPerPixel > 5);
        auto x = [&](int k) { return sampleToX(k, 0, l.plot.left(), l.samplesPerPixel); };
        int last = 100; // the last sample of its column
        while (x(last + 1) == x(last))
            ++last;
        const int gapFrom = atTheEnd ? last - 2 : last + 1;
        g.recorder.start();
        for (int k = 0; k < gapFrom; ++k)
            g.recorder.addValue(2.0);
        for (int k = 0; k < 3; ++k)
            g.recorder.addNoValue();
        for (int k = 0; k < 50; ++k)
            g.recorder.addValue(8.0);

        const QImage img = render(g, g.size(), true, &l);
        auto y = [&](double v) { return valueToY(v, 10, l.plot.top(), l.unitsPerPixel); };
        QCOMPARE(img.pixelColor(x(last - 5), y(2.0)), kData);
        QCOMPARE(img.pixelColor(x(last + 5), y(8.0)), kData);
        // Nothing between the two levels in the columns on either side of the edge.
        for (int px = x(last); px <= x(last + 1); ++px)
            for (int py = y(8.0) + 3; py <= y(2.0) - 3; ++py)
                QVERIFY2(img.pixelColor(px, py) != kData, qPrintable(QStringLiteral("lit at %1, %2").arg(px).arg(py)));
    }

    void aValueBetweenGapsIsADot()
    {
        Graph g;
        g.sizeWindow(6, 600);
        g.lineWidths(3, 1);
        g.recorder.start();
        g.recorder.addNoValue();
        g.recorder.addValue(5.0);
        g.recorder.addNoValue();
        DMMGraph::Layout l;
        const QImage img = render(g, g.size(), true, &l);
        const int x = sampleToX(1, 0, l.plot.left(), l.samplesPerPixel);
        const int y = valueToY(5.0, 10, l.plot.top(), l.unitsPerPixel);
        QCOMPARE(img.pixelColor(x, y), kData);
        QVERIFY(img.pixelColor(x + 4, y) != kData);
        QVERIFY(img.pixelColor(x - 4, y) != kData);
    }

    void picture()
    {
        // A recording with every line and curve, for a look at the rendered graph.
        Graph g;
        g.recorder.setUnit(QStringLiteral("mV"));
        g.recorder.setScale({true, false, 0, 0});
        g.recorder.setStartMode(2);
        g.recorder.setThresholds(0.0, 0.0021);
        g.recorder.setExternal(true, false, 0.0027);
        g.integration(true, 0.01, 0.0015, 0.0);
        g.drawModes(1, 1, 1, 0);
        g.recorder.start();
        for (int i = 0; i < 450; ++i)
            g.recorder.addValue(0.002 + 0.0008 * std::sin(i / 40.0));
        const QImage img = g.grab().toImage();
        saveArtefact(img, QStringLiteral("recorder-graph.png"));
        QCOMPARE(g.recorder.labelPrefix(), QStringLiteral("m"));
        // The start-trigger line runs across the plot in its colour.
        const DMMGraph::Layout l = g.layout();
        QCOMPARE(img.pixelColor(l.plot.left() + 3, l.triggerY), kStart);
        QCOMPARE(img.pixelColor(l.plot.left() + 3, l.externalY), kExternal);
    }

    void greyPrintoutUsesGreyLines()
    {
        Graph g;
        g.recorder.setStartMode(3);
        g.recorder.setThresholds(5.0, 0.0);
        g.recorder.setExternal(true, false, 7.0);
        QImage img(g.size(), QImage::Format_RGB32);
        DMMGraph::Layout l;
        {
            QPainter p(&img);
            l = g.computeLayout(img.size(), QFontMetrics(p.font(), p.device()));
            g.drawGraph(p, img.size(), false, true);
        }
        QCOMPARE(img.pixelColor(l.plot.left() + 3, l.triggerY), QColor(Qt::gray));
        QCOMPARE(img.pixelColor(l.plot.left() + 3, l.externalY), QColor(Qt::gray));
    }

    void emptyRangeDrawsOnlyTheBackground()
    {
        Recorder recorder; // automatic range, nothing recorded
        DMMGraph g(recorder);
        g.resize(400, 300);
        const QImage img = render(g, g.size(), false);
        QCOMPARE(img.pixelColor(0, 0), QColor(Qt::black));
        QCOMPARE(img.pixelColor(200, 150), QColor(Qt::white));
        QCOMPARE(img.pixelColor(100, 50), QColor(Qt::white));
    }

    void hoverPicksTheLineWithPriority_data()
    {
        QTest::addColumn<int>("offset"); // pointer row relative to the start-trigger line
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("shape");
        // Lines at rows R (start trigger), R + 2 (external), R + 4 (integration).
        QTest::newRow("on the start line") << 0 << int(DMMGraph::TriggerCursor) << int(Qt::SplitVCursor);
        QTest::newRow("on the external line, 2 from the start line") << 2 << int(DMMGraph::TriggerCursor) << int(Qt::SplitVCursor);
        QTest::newRow("3 below the start line") << 3 << int(DMMGraph::ExternalCursor) << int(Qt::SplitVCursor);
        QTest::newRow("on the integration line, 2 from the external") << 4 << int(DMMGraph::ExternalCursor) << int(Qt::SplitVCursor);
        QTest::newRow("2 below the integration line") << 6 << int(DMMGraph::IntegrationCursor) << int(Qt::SplitVCursor);
        QTest::newRow("3 below the integration line") << 7 << int(DMMGraph::NoCursor) << int(Qt::ArrowCursor);
        QTest::newRow("3 above the start line") << -3 << int(DMMGraph::NoCursor) << int(Qt::ArrowCursor);
    }
    void hoverPicksTheLineWithPriority()
    {
        QFETCH(int, offset);
        QFETCH(int, mode);
        QFETCH(int, shape);
        Graph g;
        const int r = g.yOf(5.0);
        g.recorder.setStartMode(2);
        g.recorder.setThresholds(0.0, g.valueAtRow(r));
        g.recorder.setExternal(true, false, g.valueAtRow(r + 2));
        g.integration(true, 1, g.valueAtRow(r + 4), 0);
        QCOMPARE(g.layout().triggerY, r);
        QCOMPARE(g.layout().externalY, r + 2);
        QCOMPARE(g.layout().integrationY, r + 4);
        g.hover(300, r + offset);
        QCOMPARE(int(g.cursor().shape()), shape);
        QCOMPARE(int(g.lineDraggedFrom(300, r + offset)), mode);
    }

    // A line that is not drawn is not there for the pointer either: with the default
    // thresholds of 0 in manual mode, the zero row is just the plot.
    void onlyDrawnLinesAreGrabbed_data()
    {
        QTest::addColumn<int>("startMode");
        QTest::addColumn<bool>("external");
        QTest::addColumn<bool>("integration");
        QTest::addColumn<int>("mode");
        QTest::newRow("manual start, nothing else drawn") << 0 << false << false << int(DMMGraph::NoCursor);
        QTest::newRow("time-of-day start draws no trigger line") << 1 << false << false << int(DMMGraph::NoCursor);
        QTest::newRow("falling trigger drawn") << 3 << false << false << int(DMMGraph::TriggerCursor);
        QTest::newRow("external line drawn") << 0 << true << false << int(DMMGraph::ExternalCursor);
        QTest::newRow("integration line drawn") << 0 << false << true << int(DMMGraph::IntegrationCursor);
    }
    void onlyDrawnLinesAreGrabbed()
    {
        QFETCH(int, startMode);
        QFETCH(bool, external);
        QFETCH(bool, integration);
        QFETCH(int, mode);
        Graph g;
        g.recorder.setScale({false, false, -5, 5});
        g.recorder.setStartMode(startMode);
        g.recorder.setThresholds(0.0, 0.0);
        g.recorder.setExternal(external, false, 0.0);
        g.integration(integration, 1, 0.0, 0);
        QSignalSpy changed(&g, &DMMGraph::thresholdChanged);
        const int zero = g.yOf(0.0);
        g.hover(300, zero);
        QCOMPARE(g.cursor().shape(), mode == DMMGraph::NoCursor ? Qt::ArrowCursor : Qt::SplitVCursor);
        g.press(300, zero);
        g.drag(300, g.yOf(3.0));
        g.release(300, g.yOf(3.0));
        QCOMPARE(changed.count(), mode == DMMGraph::NoCursor ? 0 : 1);
        if (mode != DMMGraph::NoCursor)
            QCOMPARE(int(changed.at(0).at(0).value<DMMGraph::CursorMode>()), mode);
    }

    void crosshairContrastsWithTheBackground_data()
    {
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("line");
        QTest::newRow("white background") << QColor(Qt::white) << QColor(Qt::black);
        QTest::newRow("black background") << QColor(Qt::black) << QColor(Qt::white);
        QTest::newRow("light yellow background") << QColor(255, 255, 200) << QColor(Qt::black);
    }
    void crosshairContrastsWithTheBackground()
    {
        QFETCH(QColor, background);
        QFETCH(QColor, line);
        Graph g;
        g.style.background = background;
        g.setStyle(g.style);
        g.drawModes(0, 0, 0, 0);
        const int x = g.layout().plot.left() + 123; // off the grid lines
        g.press(x, 100);
        const QImage img = g.grab().toImage();
        g.release(x, 100);
        QCOMPARE(img.pixelColor(x, g.yOf(7.7)), line);
        QCOMPARE(img.pixelColor(x + 3, g.yOf(7.7)), background);
    }

    // While recording, the newest sample is in view unless the user scrolled away; the end
    // of the scroll bar, a start and a clear follow again.
    void viewFollowsTheRecording()
    {
        Graph g;
        g.sizeWindow(6, 600); // 60 samples across the plot
        QScrollBar *bar = g.findChild<QScrollBar *>();
        g.recorder.start();
        for (int k = 0; k < 100; ++k)
            g.recorder.addValue(5.0);
        QCOMPARE(bar->maximum(), 40);
        QCOMPARE(bar->value(), 40);
        QVERIFY(g.atTheEnd());
        bar->triggerAction(QAbstractSlider::SliderPageStepSub); // the user looks back
        QVERIFY(!g.atTheEnd());
        const int looked = bar->value();
        for (int k = 0; k < 10; ++k)
            g.recorder.addValue(5.0);
        QCOMPARE(bar->value(), looked);
        bar->triggerAction(QAbstractSlider::SliderToMaximum); // the end of the bar
        QVERIFY(g.atTheEnd());
        QCOMPARE(bar->value(), 50);
        g.recorder.addValue(5.0);
        QCOMPARE(bar->value(), 51);

        bar->setValue(3);
        QVERIFY(!g.atTheEnd());
        g.recorder.clear();
        QVERIFY(g.atTheEnd());
        QCOMPARE(bar->value(), 0);
        bar->setValue(0);
        for (int k = 0; k < 70; ++k)
            g.recorder.addValue(5.0);
        QCOMPARE(bar->value(), 10);
        bar->setValue(2);
        g.recorder.start();
        QVERIFY(g.atTheEnd());
        QCOMPARE(bar->value(), 0);
        for (int k = 0; k < 70; ++k)
            g.recorder.addValue(5.0);
        bar->setValue(1); // looked back, then Connect: the new recording is in view
        QVERIFY(!g.atTheEnd());
        g.recorder.setConnected(true);
        QVERIFY(g.atTheEnd());
        QCOMPARE(bar->value(), bar->maximum());
    }

    void draggingTheStartLineMovesTheThresholdOfTheMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QVector<double>>("crossing"); // values that start a recording at 7
        QTest::newRow("raising threshold in mode 2") << 2 << QVector<double>{6.5, 7.2};
        QTest::newRow("falling threshold in mode 3") << 3 << QVector<double>{7.5, 6.8};
    }
    void draggingTheStartLineMovesTheThresholdOfTheMode()
    {
        QFETCH(int, mode);
        QFETCH(QVector<double>, crossing);
        Graph g;
        g.recorder.setStartMode(mode);
        g.recorder.setThresholds(3.0, 3.0);
        QSignalSpy changed(&g, &DMMGraph::thresholdChanged);
        const int from = g.layout().triggerY;
        g.hover(300, from + 1);
        g.press(300, from + 1);
        g.drag(300, g.yOf(7.0));
        g.release(300, g.yOf(7.0));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).value<DMMGraph::CursorMode>(), DMMGraph::TriggerCursor);
        QCOMPARE(changed.at(0).at(1).toDouble(), g.valueAtRow(g.yOf(7.0)));
        // The controller hands the dragged value to the recorder, which moves the threshold
        // of its start mode; the line is drawn where it was dropped.
        g.recorder.setTriggerThreshold(changed.at(0).at(1).toDouble());
        const QImage img = g.grab().toImage();
        QCOMPARE(img.pixelColor(g.layout().plot.left() + 3, g.yOf(7.0)), kStart);
        for (double v : crossing)
            g.recorder.addValue(v);
        QVERIFY(g.recorder.isRunning());
    }

    void draggingTheOtherLines_data()
    {
        QTest::addColumn<int>("which");
        QTest::newRow("external") << int(DMMGraph::ExternalCursor);
        QTest::newRow("integration") << int(DMMGraph::IntegrationCursor);
    }
    void draggingTheOtherLines()
    {
        QFETCH(int, which);
        Graph g;
        g.recorder.setExternal(true, false, 2.0);
        g.integration(true, 1, 8.0, 0);
        QSignalSpy changed(&g, &DMMGraph::thresholdChanged);
        const int from = which == DMMGraph::ExternalCursor ? g.yOf(2.0) : g.yOf(8.0);
        g.hover(300, from);
        QCOMPARE(g.cursor().shape(), Qt::SplitVCursor);
        g.press(300, from);
        g.drag(300, g.yOf(5.0));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(int(changed.at(0).at(0).value<DMMGraph::CursorMode>()), which);
        QVERIFY(std::fabs(changed.at(0).at(1).toDouble() - 5.0) < 0.05);
        g.release(300, g.yOf(5.0));
        g.drag(300, g.yOf(6.0)); // released: no more changes
        QCOMPARE(changed.count(), 1);
    }

    void crosshairReadout()
    {
        Graph g;
        g.recorder.setUnit(QStringLiteral("V"));
        g.sampleEvery(10);
        g.recorder.start();
        for (int t = 0; t < 31; ++t)
            g.recorder.addValue(0.0025); // samples 0 .. 3 (every second)
        QCOMPARE(g.recorder.count(), 4);
        QLabel *readout = g.findChild<QLabel *>();
        QVERIFY(readout);

        g.press(g.xOf(2), 100);
        QVERIFY(readout->isVisible());
        const QString time2 = g.recorder.startDateTime().addSecs(2).time().toString(Qt::TextDate);
        QCOMPARE(readout->text(), time2 + QStringLiteral("\n2.5 mV"));
        g.release(g.xOf(2), 100);
        QVERIFY(!readout->isVisible());

        // Right of the last sample: the time line only.
        g.press(g.xOf(10), 100);
        const QString time10 = g.recorder.startDateTime().addSecs(10).time().toString(Qt::TextDate);
        QCOMPARE(readout->text(), time10);
        g.drag(g.xOf(3), 120); // follows the pointer
        QVERIFY(readout->text().endsWith(QLatin1String("2.5 mV")));
        g.release(g.xOf(3), 120);
    }

    void readoutAtAGapShowsOnlyTheTime()
    {
        Graph g;
        g.recorder.setUnit(QStringLiteral("V"));
        g.sampleEvery(10);
        g.recorder.start();
        g.recorder.addValue(0.0025); // sample 0
        for (int t = 0; t < 10; ++t)
            g.recorder.addNoValue(); // sample 1: a gap
        for (int t = 0; t < 10; ++t)
            g.recorder.addValue(0.0025); // sample 2
        QLabel *readout = g.findChild<QLabel *>();
        QVERIFY(readout);
        g.press(g.xOf(1), 100);
        QVERIFY(readout->isVisible());
        QCOMPARE(readout->text(), g.recorder.startDateTime().addSecs(1).time().toString(Qt::TextDate));
        g.drag(g.xOf(2), 100);
        QVERIFY(readout->text().endsWith(QLatin1String("\n2.5 mV")));
        g.release(g.xOf(2), 100);
    }

    void leftButtonNeedsARange()
    {
        Recorder recorder; // automatic range, nothing recorded yet
        DMMGraph g(recorder);
        g.resize(700, 450);
        QLabel *readout = g.findChild<QLabel *>();
        QMouseEvent press(QEvent::MouseButtonPress, QPoint(300, 100), g.mapToGlobal(QPoint(300, 100)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&g, &press);
        QVERIFY(!readout->isVisible());
    }

    void middleButtonPans()
    {
        Graph g;
        g.sizeWindow(60, 600); // 600 samples wide, 6001 long
        g.recorder.replaceSamples(QVector<double>(6000, 5.0));
        QScrollBar *bar = g.findChild<QScrollBar *>();
        QCOMPARE(bar->maximum(), 6000 - 600);
        bar->setValue(1000);
        const double spp = g.layout().samplesPerPixel;
        g.press(400, 100, Qt::MiddleButton);
        g.drag(300, 100, Qt::MiddleButton); // dragging left shows later samples
        QCOMPARE(bar->value(), 1000 + qRound(100 * spp));
        g.drag(500, 100, Qt::MiddleButton); // and right earlier ones
        QCOMPARE(bar->value(), 1000 + qRound(100 * spp) - qRound(200 * spp));
        g.drag(100000, 100, Qt::MiddleButton);
        QCOMPARE(bar->value(), 0);
        g.release(100000, 100, Qt::MiddleButton);
    }

    void wheelZooms_data()
    {
        QTest::addColumn<int>("delta");
        QTest::addColumn<bool>("in");
        QTest::newRow("away from the user zooms out") << 120 << false;
        QTest::newRow("towards the user zooms in") << -120 << true;
        QTest::newRow("no vertical delta zooms in") << 0 << true;
    }
    void wheelZooms()
    {
        QFETCH(int, delta);
        QFETCH(bool, in);
        Graph g;
        QSignalSpy zoomIn(&g, &DMMGraph::zoomIn);
        QSignalSpy zoomOut(&g, &DMMGraph::zoomOut);
        QWheelEvent e(QPointF(100, 100), g.mapToGlobal(QPoint(100, 100)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&g, &e);
        QSignalSpy &fired = in ? zoomIn : zoomOut;
        QCOMPARE(fired.count(), 1);
        QCOMPARE(fired.at(0).at(0).toDouble(), 1.1);
        QCOMPARE((in ? zoomOut : zoomIn).count(), 0);
    }

    void popupMenuEntries_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::addColumn<bool>("running");
        QTest::addColumn<QStringList>("entries");
        // "-" marks an entry that cannot be chosen: the window's rule for its actions.
        QTest::newRow("stopped, disconnected: no start without a meter")
            << false << false
            << QStringList{"Connect:1", "", "Start recorder:4-", "Clear graph:5", "", "Configure...:6", "",
                           "Export data...:7", "Import data...:8"};
        QTest::newRow("stopped, connected: files as well")
            << true << false
            << QStringList{"Disconnect:2", "", "Start recorder:4", "Clear graph:5", "", "Configure...:6", "",
                           "Export data...:7", "Import data...:8"};
        QTest::newRow("running, connected: no export or import")
            << true << true
            << QStringList{"Disconnect:2", "", "Stop recorder:3", "Clear graph:5", "", "Configure...:6"};
    }
    void popupMenuEntries()
    {
        QFETCH(bool, connected);
        QFETCH(bool, running);
        QFETCH(QStringList, entries);
        Graph g;
        g.recorder.setConnected(connected);
        if (running)
            g.recorder.start();
        g.press(300, 100, Qt::RightButton);
        QMenu *menu = g.findChild<QMenu *>();
        QStringList got;
        for (QAction *a : menu->actions())
            got << (a->isSeparator() ? QString()
                                     : a->text() + QLatin1Char(':') + a->property("ID").toString()
                                         + (a->isEnabled() ? QString() : QStringLiteral("-")));
        menu->hide();
        QCOMPARE(got, entries);
    }

    void popupMenuActions_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("signal");
        QTest::addColumn<bool>("runningAfter");
        QTest::newRow("1 connect") << 1 << "connectDMM:true" << false;
        QTest::newRow("2 disconnect") << 2 << "connectDMM:false" << false;
        QTest::newRow("4 start") << 4 << "startRecording" << false;
        QTest::newRow("5 clear") << 5 << "clearRecording" << false;
        QTest::newRow("6 configure") << 6 << "configure" << false;
        QTest::newRow("7 export") << 7 << "exportData" << false;
        QTest::newRow("8 import") << 8 << "importData" << false;
    }
    void popupMenuActions()
    {
        QFETCH(int, id);
        QFETCH(QString, signal);
        QFETCH(bool, runningAfter);
        Graph g;
        g.press(300, 100, Qt::RightButton);
        QMenu *menu = g.findChild<QMenu *>();
        QStringList fired;
        connect(&g, &DMMGraph::connectDMM, [&](bool on) { fired << QStringLiteral("connectDMM:%1").arg(on ? "true" : "false"); });
        connect(&g.recorder, &Recorder::running,
                [&](bool on) { fired << QStringLiteral("running:%1").arg(on ? "true" : "false"); });
        connect(&g, &DMMGraph::configure, [&] { fired << QStringLiteral("configure"); });
        connect(&g, &DMMGraph::exportData, [&] { fired << QStringLiteral("exportData"); });
        connect(&g, &DMMGraph::importData, [&] { fired << QStringLiteral("importData"); });
        connect(&g, &DMMGraph::startRecording, [&] { fired << QStringLiteral("startRecording"); });
        connect(&g, &DMMGraph::clearRecording, [&] { fired << QStringLiteral("clearRecording"); });
        // Rebuild with the entry we want (connected chooses between 1 and 2, and Start needs a
        // meter: without one its entry is disabled).
        if (id == 2 || id == 4) {
            g.recorder.setConnected(true);
            g.press(300, 100, Qt::RightButton);
        }
        QAction *entry = nullptr;
        for (QAction *a : menu->actions())
            if (!a->isSeparator() && a->property("ID").toInt() == id)
                entry = a;
        QVERIFY(entry);
        entry->trigger();
        menu->hide();
        QCOMPARE(fired, QStringList{signal});
        QCOMPARE(g.recorder.isRunning(), runningAfter);
    }

    void popupStopAndClear()
    {
        Graph g;
        QSignalSpy clear(&g, &DMMGraph::clearRecording);
        QSignalSpy stop(&g, &DMMGraph::stopRecording);
        g.recorder.start();
        g.recorder.addValue(1);
        g.press(300, 100, Qt::RightButton);
        QMenu *menu = g.findChild<QMenu *>();
        auto entry = [&](int id) {
            for (QAction *a : menu->actions())
                if (a->property("ID").toInt() == id)
                    return a;
            return static_cast<QAction *>(nullptr);
        };
        entry(5)->trigger(); // clear: the recording's actions ask about the unsaved sample first
        QCOMPARE(clear.size(), 1);
        QCOMPARE(g.recorder.count(), 1);
        QVERIFY(g.recorder.isRunning());
        entry(3)->trigger(); // stop: the controller stops the recorder
        QCOMPARE(stop.size(), 1);
        QCOMPARE(clear.size(), 1);
        menu->hide();
    }

    // New samples repaint only the columns whose pixels they change, and what the screen
    // shows then is the picture drawn whole: for a store that slides under a view of dense
    // columns, one that grows into sparse ones (the sampling cursor moves), gaps, and both
    // curves, and a unit long enough to reach into the plot. A curve the painter strokes itself
    // (one pixel wide here) repaints the plot whole.
    void samplesRepaintOnlyWhatTheyChange_data()
    {
        QTest::addColumn<int>("windowSeconds"); // ten samples a second
        QTest::addColumn<int>("held");          // samples before the first picture
        QTest::addColumn<bool>("gaps");
        QTest::addColumn<int>("integralWidth"); // 0: no integral curve
        QTest::addColumn<int>("lineWidth");
        QTest::addColumn<bool>("inPart");       // whether a repaint covers less than the plot
        QTest::addColumn<QString>("unit");
        QTest::newRow("full store sliding, dense columns") << 300 << 3001 << false << 0 << 2 << true << QString();
        QTest::newRow("growing store, sparse columns") << 60 << 100 << false << 0 << 2 << true << QString();
        QTest::newRow("gaps") << 60 << 100 << true << 0 << 3 << true << QString();
        QTest::newRow("both curves") << 300 << 3001 << false << 3 << 2 << true << QString();
        QTest::newRow("a unit reaching into the plot")
            << 300 << 3001 << false << 0 << 2 << true << QStringLiteral("Ohm per metre");
        QTest::newRow("thin line, whole repaints") << 60 << 100 << false << 0 << 1 << false << QString();
    }

    void samplesRepaintOnlyWhatTheyChange()
    {
        QFETCH(int, windowSeconds);
        QFETCH(int, held);
        QFETCH(bool, gaps);
        QFETCH(int, integralWidth);
        QFETCH(int, lineWidth);
        QFETCH(bool, inPart);
        QFETCH(QString, unit);
        Graph g;
        g.recorder.setUnit(unit);
        g.sizeWindow(windowSeconds, windowSeconds);
        g.lineWidths(lineWidth, qMax(integralWidth, 1));
        g.integration(integralWidth > 0, 0.002, 0.0, 1.0);
        g.drawModes(1, 0, integralWidth > 0 ? 1 : 0, 0);
        auto wave = [](int i) { return 5 + 3 * std::sin(i / 37.0) + (i % 5) * 0.15; };
        QVector<double> values(held);
        for (int i = 0; i < held; ++i)
            values[i] = gaps && i % 9 == 4 ? kGap : wave(i);
        g.recorder.start();
        g.recorder.replaceSamples(values);
        QCOMPARE(g.recorder.count(), held);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        const QSize size(g.width(), g.height() - 16);
        QCOMPARE(onScreen(g, size), whole(g, size));

        PaintWatch watch;
        g.installEventFilter(&watch);
        const QRect plot = g.layout().plot;
        bool partly = false;
        for (int step = 0; step < 40; ++step) {
            watch.reset();
            if (gaps && step % 4 == 1)
                g.recorder.addNoValue();
            else
                g.recorder.addValue(wave(held + step));
            g.repaintTick();
            const QImage shown = onScreen(g, size);
            if (watch.paints > 0 && watch.painted.boundingRect().width() < plot.width())
                partly = true;
            if (!inPart && watch.paints > 0)
                QVERIFY(watch.painted.boundingRect().contains(QRect(QPoint(0, 0), size)));
            const QImage expected = whole(g, size); // a paint of its own, not counted
            if (shown != expected)
                saveArtefact(shown, QStringLiteral("recorder-partial-%1.png").arg(step));
            QVERIFY2(shown == expected, qPrintable(QStringLiteral("step %1").arg(step)));
        }
        QCOMPARE(partly, inPart);
        g.removeEventFilter(&watch);
    }

    // A sample that lands on a column without changing its pixels repaints nothing.
    void aSampleThatChangesNoPixelRepaintsNothing()
    {
        Graph g;
        g.sizeWindow(300, 300); // 3000 samples across the plot: several a column
        g.recorder.start();
        g.recorder.replaceSamples(QVector<double>(100, 5.0));
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        const QSize size(g.width(), g.height() - 16);
        onScreen(g, size);
        const int column = g.xOf(99);
        QCOMPARE(g.xOf(100), column); // the next sample is on the newest one's column
        PaintWatch watch;
        g.installEventFilter(&watch);
        g.recorder.addValue(5.0);
        g.repaintTick();
        QImage shown = onScreen(g, size);
        QCOMPARE(watch.paints, 0);
        QCOMPARE(shown, whole(g, size));
        watch.reset();
        g.recorder.addValue(9.0); // the same column, higher
        g.repaintTick();
        shown = onScreen(g, size);
        QCOMPARE(watch.paints, 1);
        QVERIFY(watch.painted.boundingRect().width() < 20);
        QVERIFY(watch.painted.boundingRect().contains(column, g.yOf(9.0)));
        QCOMPARE(shown, whole(g, size));
        g.removeEventFilter(&watch);
    }

    // The style comes from the graph and integration pages, every colour and pen to its own
    // place; the integration page's numbers are engineering texts.
    void styleFromTheSettings()
    {
        GraphStyle graph;
        graph.background = QColor(1, 1, 1);
        graph.grid = QColor(2, 2, 2);
        graph.data = QColor(3, 3, 3);
        graph.cursor = QColor(4, 4, 4);
        graph.startTrigger = QColor(5, 5, 5);
        graph.externalTrigger = QColor(6, 6, 6);
        graph.lineMode = 2;
        graph.pointMode = 7;
        graph.lineWidth = 5;
        graph.crosshair = false;
        IntegrationSettings integration;
        integration.show = true;
        integration.color = QColor(7, 7, 7);
        integration.thresholdColor = QColor(8, 8, 8);
        integration.lineMode = 1;
        integration.pointMode = 3;
        integration.lineWidth = 4;
        integration.scale = QStringLiteral("2m");
        integration.offset = QStringLiteral("-1.5");
        const PlotStyle s = plotStyle(graph, integration);
        QCOMPARE(s.background, QColor(1, 1, 1));
        QCOMPARE(s.grid, QColor(2, 2, 2));
        QCOMPARE(s.cursor, QColor(4, 4, 4));
        QCOMPARE(s.startTrigger, QColor(5, 5, 5));
        QCOMPARE(s.externalTrigger, QColor(6, 6, 6));
        QCOMPARE(s.integrationThreshold, QColor(8, 8, 8));
        QVERIFY(s.value == (PlotStyle::Curve{QColor(3, 3, 3), 2, 7, 5}));
        QVERIFY(s.integral == (PlotStyle::Curve{QColor(7, 7, 7), 1, 3, 4}));
        QVERIFY(s.showIntegral);
        QCOMPARE(s.integralScale, 0.002);
        QCOMPARE(s.integralOffset, -1.5);
        QVERIFY(!s.crosshair);
    }

    // Every apply of the settings hands the view its style: only a different one repaints.
    void onlyAChangedStyleRepaints()
    {
        Graph g;
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        QCoreApplication::processEvents();
        PaintWatch watch;
        g.installEventFilter(&watch);
        g.setStyle(g.style);
        QCoreApplication::processEvents();
        QCOMPARE(watch.paints, 0);
        PlotStyle other = g.style;
        other.grid = QColor(1, 2, 3);
        g.setStyle(other);
        QCoreApplication::processEvents();
        QCOMPARE(watch.paints, 1);
        g.removeEventFilter(&watch);
    }

    void repaintTimerRepaintsOnlyAfterAChange()
    {
        Graph g;
        g.sampleEvery(3);
        int paints = 0;
        struct Counter : QObject {
            int *n;
            explicit Counter(int *count) : n(count) {}
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() == QEvent::Paint)
                    ++*n;
                return false;
            }
        } counter(&paints);
        int barPaints = 0;
        Counter barCounter(&barPaints);
        auto *bar = g.findChild<QScrollBar *>();
        QVERIFY(bar);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        g.recorder.start();
        g.recorder.addValue(1); // stores a sample
        g.repaintTick();
        g.installEventFilter(&counter);
        QTRY_VERIFY(paints >= 1);
        QCoreApplication::processEvents();
        bar->installEventFilter(&barCounter);

        paints = 0;
        g.repaintTick(); // nothing new
        QCoreApplication::processEvents();
        QCOMPARE(paints, 0);
        g.recorder.addValue(2); // within the period: nothing stored
        g.recorder.addValue(3);
        g.repaintTick();
        QCoreApplication::processEvents();
        QCOMPARE(paints, 0);
        g.recorder.addValue(4); // stores the mean
        g.repaintTick();
        QTRY_COMPARE(paints, 1);
        g.repaintTick();
        QCoreApplication::processEvents();
        QCOMPARE(paints, 1);
        // The plot is repainted without the scroll bar under it, whose range did not change.
        QCOMPARE(barPaints, 0);
        g.removeEventFilter(&counter);
        bar->removeEventFilter(&barCounter);
    }

    // The repaint timer runs only from a change on; a sample that lands outside a view
    // scrolled back starts nothing, one that a full store makes slide the view does.
    void repaintTimerRunsOnlyForVisibleChanges()
    {
        Graph g;
        g.sizeWindow(6, 12); // 60 samples across the plot, 121 held
        QScrollBar *bar = g.findChild<QScrollBar *>();
        auto pending = [&] { return !QAbstractEventDispatcher::instance()->registeredTimers(&g).isEmpty(); };
        g.recorder.start();
        for (int k = 0; k < 100; ++k)
            g.recorder.addValue(5.0);
        QVERIFY(pending());
        QTRY_VERIFY(!pending()); // fired once, and nothing is left running
        bar->setValue(0); // looked back: the view changed
        QVERIFY(pending());
        QTRY_VERIFY(!pending());
        g.recorder.addValue(6.0); // sample 100, far right of samples 0 .. 59
        QVERIFY(!pending());
        for (int k = 0; k < 20; ++k)
            g.recorder.addValue(6.0);
        QCOMPARE(g.recorder.count(), 121); // full, and nothing discarded yet
        QVERIFY(!pending());
        g.recorder.addValue(7.0); // the oldest goes: every sample in view moves by one
        QVERIFY(pending());
    }
};

QTEST_MAIN(TestDmmGraphView)
#include "tst_dmmgraph_view.moc"
