// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/recording/columnenvelopes.h"
#include "core/recording/graphscale.h"
#include "core/recording/recorder.h"
#include "ui/plot/pixelruns.h"
#include "ui/plot/plotstyle.h"

#include <QBasicTimer>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>
#include <QWidget>

#include <climits>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QPainter;
class QScrollBar;

// The recorder's view: draws an ohmix::Recorder (the samples and their sampling) and handles
// the mouse and the pop-up menu. File work, printing and the questions about unsaved samples
// are the recording's actions (ui/recording/recordingactions.h).
class DMMGraph : public QWidget
{
    Q_OBJECT

public:
    // The draggable threshold lines. The numbers are fixed: the preferences dialog switches on them.
    enum CursorMode {
        NoCursor = 0,         // no line under the pointer; the left button shows the crosshair
        TriggerCursor = 1,    // the start-trigger threshold
        ExternalCursor = 2,   // the external-command threshold
        IntegrationCursor = 3 // the integration reset threshold
    };
    Q_ENUM(CursorMode)

    // Plot area and scales for one picture size: the widget's own, or a printed page's.
    struct Layout {
        QRect plot;         // left, top, right, bottom of the plot area
        int textHeight = 0; // font height + 4
        double unitsPerPixel = 0.0;
        double yStep = 1.0;
        double samplesPerPixel = 1.0;
        double timeStep = 1.0;
        double secondsPerPixel = 0.1;
        double timeLength = 0.0;
        QString timeUnitLabel; // "[sec]", "[min]", "[hour]" or "[day]"
        int triggerY = 0;      // rows of the three threshold lines
        int externalY = 0;
        int integrationY = 0;
    };

    // Draws `recorder`, which its owner lends for the view's lifetime and drives; the view
    // only reads it and follows its signals.
    explicit DMMGraph(const ohmix::Recorder &recorder, QWidget *parent = nullptr);
    ~DMMGraph() override;

    // How everything is drawn; a style like the one in force changes nothing.
    void setStyle(const PlotStyle &style);

    // Lays out and draws the whole picture for an area of `size` (the printout uses this,
    // with the painter's font). colour false draws black and grey; print leaves out the
    // sampling cursor and uses grey threshold lines in black and white.
    void drawGraph(QPainter &painter, const QSize &size, bool colour, bool print) const;
    // Plot area and scales for a picture of `size` drawn with the font metrics `fm`.
    Layout computeLayout(const QSize &size, const QFontMetrics &fm) const;

signals:
    void zoomIn(double factor);
    void zoomOut(double factor);
    void thresholdChanged(DMMGraph::CursorMode mode, double value);
    void connectDMM(bool on);
    void configure();
    void exportData();
    void importData();
    // The pop-up's Start and Clear: the recording's actions ask about unsaved samples first.
    void startRecording();
    void clearRecording();
    void stopRecording();

protected slots:
    void popupSLOT(QAction *action);

protected:
    // The end of the 200 ms after a change: repaints only when something changed. The timer
    // runs only from a change on, so that at most five pictures a second follow the samples
    // and an unchanged view costs no wake-up at all.
    void repaintTick();
    void timerEvent(QTimerEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int period() const { return rec->periodTicks(); }
    void relayout();
    // Something visible changed: a repaint follows within kRepaintMs.
    void markChanged();
    // Schedules a repaint of the plot, not of the scroll bar under it.
    void updatePlot();
    int firstVisible() const;
    int indexAt(int x) const;
    // Scroll range over the samples; while following, the newest are in view.
    void followSamples();
    void restartView();

    // What a picture shows of the samples: the sampling cursor's column (INT_MIN for none)
    // and, for each curve that is drawn only as runs of pixels (a solid line at least two
    // pixels wide, without markers), those runs, normalised. Index 0 the value, 1 the integral.
    struct SamplePixels {
        int cursorX = INT_MIN;
        bool asRuns[2] = {false, false};
        std::vector<ohmix::PixelRun> runs[2];
    };
    // Whatever else a picture depends on that may change without a call of updatePlot():
    // while it stays the same, a picture differs from the last only where its SamplePixels do.
    struct PictureKey {
        QSize size;
        QRect plot;
        double minimum = 0, maximum = 0, unitsPerPixel = 0, samplesPerPixel = 0;
        int first = 0, triggerY = 0, externalY = 0, integrationY = 0;
        bool triggerDrawn = false, externalEnabled = false;
        QString unit, prefix;
        bool operator==(const PictureKey &o) const;
    };
    PictureKey pictureKey(const QSize &size) const;
    bool curveAsRuns(bool ofIntegral) const;
    SamplePixels layOutSamples(const Layout &l, const QSize &size) const;
    // The canvas may be brought up to date by redrawing only where the samples' pixels changed.
    bool partialRepaintPossible(const QSize &size) const;
    QSize plotAreaSize() const;

    // `samples`: the curves drawn as runs and the cursor, laid out beforehand; null to lay
    // them out here. `part`: the painter is clipped to this rectangle of the plot, and only
    // what may lie in it is drawn (the axis labels lie outside the plot).
    void drawGraph(QPainter &p, const Layout &l, int width, int height, bool colour, bool print,
                   const SamplePixels *samples = nullptr, const QRect *part = nullptr) const;
    // Within `part` (when not null) only what may lie inside the plot: the grid, and the
    // unit where it reaches in.
    void drawVerticalAxis(QPainter &p, const Layout &l, bool colour, const QRect *part) const;
    void drawTimeAxis(QPainter &p, const Layout &l, int width, bool labels) const;
    // The curve's points: a column's first, extremes and last, in pieces broken by gaps.
    void curvePoints(const Layout &l, bool ofIntegral, QVector<QPoint> &pts, QVector<int> &pieceEnds) const;
    const PlotStyle::Curve &curve(bool ofIntegral) const { return ofIntegral ? style.integral : style.value; }
    QColor curveColour(bool ofIntegral, bool colour) const;
    void drawCurve(QPainter &p, const Layout &l, bool ofIntegral, bool colour) const;
    void drawThresholdLines(QPainter &p, const Layout &l, bool colour, bool print) const;
    void drawPoint(QPainter &p, int mode, int x, int y) const;
    void drawCrosshair(QPainter &p, int x, int y) const;
    void showReadout(int x, int y);
    int thresholdY(const Layout &l, double threshold) const;

    const ohmix::Recorder *rec;
    bool wasConnected; // the recorder's connection when its state last changed

    // Drawing state
    PlotStyle style;
    Layout plotLayout;
    // The columns of the two curves, kept from one picture to the next.
    mutable ohmix::ColumnEnvelopes valueColumns;
    mutable ohmix::ColumnEnvelopes integralColumns;
    CursorMode cursorMode = NoCursor;
    bool leftActive = false;
    bool middleActive = false;
    QPoint pointerPos;
    QScrollBar *scrollBar = nullptr;
    QLabel *readout = nullptr;
    QMenu *menu = nullptr;
    static constexpr int kRepaintMs = 200;
    static constexpr int kScrollBarHeight = 16; // the scroll bar along the bottom edge
    QBasicTimer repaintTimer;
    QImage canvas; // the picture of the last paint, kept for the widget's size
    // What the canvas shows of the samples, and what it depends on besides. A repaint tick
    // lays out the samples anew and asks for a repaint of the columns whose pixels differ
    // (`damage`); the paint then redraws only those, from `next`.
    SamplePixels drawn;
    SamplePixels next;
    PictureKey drawnKey;
    QRegion damage;
    bool fullRepaint = true; // the next paint draws the whole picture
    // Where the unit above the axis is drawn, for the text and font it was measured in.
    mutable struct {
        QString text;
        QFont font;
        QRect extent;
    } unitLabel;
    qint64 oldestSerial = -1; // SampleStore::serial of the oldest sample when the last was added
    bool changed = true;      // something visible changed since the last repaint
    bool following = true;    // the scroll position follows the newest sample
    bool scrolling = false;   // the view itself moves the scroll bar
};
