// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/recording/columnenvelopes.h"
#include "core/recording/graphscale.h"
#include "core/recording/recorder.h"
#include "ui/plot/pixelruns.h"
#include "ui/plot/plotstyle.h"

#include <QBasicTimer>
#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>
#include <QTime>
#include <QWidget>

#include <climits>
#include <functional>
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
        NoCursor = 0,          // no line under the pointer; the left button shows the crosshair
        TriggerCursor = 1,     // the start-trigger threshold
        ExternalCursor = 2,    // the external-command threshold
        IntegrationCursor = 3  // the integration reset threshold
    };
    Q_ENUM(CursorMode)

    static constexpr int kMaxCapacity = ohmix::Recorder::kMaxCapacity;

    // Plot area and scales for one picture size: the widget's own, or a printed page's.
    struct Layout {
        QRect plot;            // left, top, right, bottom of the plot area
        int textHeight = 0;    // font height + 4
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

    explicit DMMGraph(QWidget *parent = nullptr);
    ~DMMGraph() override;

    // The recorder this view draws: samples, sampling, triggers, range and state.
    ohmix::Recorder *recorder() const { return rec; }

    // --- Sampling (called by the controller on every 100 ms tick) ---
    void addValue(double value) { rec->addValue(value); }
    void addNoValue() { rec->addNoValue(); }

    // --- Settings pushed by the controller ---
    // The meter's unit: a change while recording saves unexported samples and clears.
    void setUnit(const QString &unit) { rec->setUnit(unit); }
    // The user's sampling period (ticks), window and length (seconds), taken at once: the
    // question before unsaved samples go is RecordingActions::setTiming's.
    void setTiming(const ohmix::Recorder::Timing &timing);
    void setGraphSize(int size, int length);
    void setSampleRate(int ticks);
    void setStartTime(const QTime &time) { rec->setStartTime(time); }
    void setStartMode(int mode) { rec->setStartMode(mode); }
    void setSampleDuration(int ticks) { rec->setSampleDuration(ticks); }
    void setThresholds(double falling, double raising) { rec->setThresholds(falling, raising); }
    void setScale(bool autoScale, bool includeZero, double minimum, double maximum);
    void setExternal(bool enabled, bool falling, double threshold) { rec->setExternal(enabled, falling, threshold); }
    // How everything is drawn; a style like the one in force changes nothing.
    void setStyle(const PlotStyle &style);
    bool unsavedData() const { return rec->unsaved(); }

    // --- The sample store, for export, import and printing ---
    int sampleCount() const { return rec->count(); }        // valid samples, index 0 the oldest
    int sampleCapacity() const { return rec->capacity(); }
    // Base units, 0 <= i < count; a period without any reading is a gap (ohmix::isGap).
    double sampleValue(int i) const { return rec->value(i); }
    // The integral stays as it was over a gap; before the first value it is a gap as well.
    double sampleIntegral(int i) const { return rec->integral(i); }
    // Wall-clock time of sample 0; sample i was taken i sampling periods later.
    QDateTime sampleStartDateTime() const { return rec->startDateTime(); }
    void setSampleStartDateTime(const QDateTime &start) { rec->setStartDateTime(start); }
    int sampleRateTicks() const { return rec->periodTicks(); }  // the recording's period, >= 1 tick
    QString sampleUnit() const { return rec->unit(); }           // without SI prefix
    int windowSamples() const { return rec->windowSamples(); }  // samples across the plot
    // Replaces the samples by `values` (as many as the capacity holds) with a zero integral.
    void replaceSamples(const QVector<double> &values) { rec->replaceSamples(values); }
    // The samples have been written to a file (or came from one).
    void markSaved() { rec->markSaved(); }

    // --- State queries ---
    bool isRunning() const { return rec->isRunning(); }
    // Whether the 100 ms sampling ticks are of any use: while recording, and while a start
    // by time of day or threshold waits for them. Stopped with a manual start, a tick only
    // forgets the reading before it.
    bool needsSamplingTicks() const { return rec->isRunning() || rec->startMode() != ohmix::Recorder::ManualStart; }
    double rangeMinimum() const { return rec->minimum(); }
    double rangeMaximum() const { return rec->maximum(); }
    QString labelPrefix() const { return rec->labelPrefix(); }
    double labelPrefixFactor() const { return rec->labelPrefixFactor(); }
    int remainingTicks() const { return rec->remainingTicks(); }
    const Layout &currentLayout() const { return plotLayout; }
    CursorMode currentCursorMode() const { return cursorMode; }
    // Whether the view shows the newest samples as they come.
    bool followsRecording() const { return following; }

    // Lays out and draws the whole picture for an area of `size` (the printout uses this,
    // with the painter's font). colour false draws black and grey; print leaves out the
    // sampling cursor and uses grey threshold lines in black and white.
    void drawGraph(QPainter &painter, const QSize &size, bool colour, bool print) const;
    // Plot area and scales for a picture of `size` drawn with the font metrics `fm`.
    Layout computeLayout(const QSize &size, const QFontMetrics &fm) const;

public slots:
    // Without a question: for paths that have asked already (Connect) or need none.
    void clearSLOT();
    void startSLOT();
    void stopSLOT();
    void connectSLOT(bool on);
signals:
    void info(const QString &text);
    void error(const QString &text);
    void running(bool on);
    // Connected or running changed: the action states follow Recorder::actionEnabled.
    void stateChanged();
    void externalTriggered();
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

    ohmix::Recorder *rec = nullptr;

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
    bool changed = true; // something visible changed since the last repaint
    bool following = true;  // the scroll position follows the newest sample
    bool scrolling = false; // the view itself moves the scroll bar
};
