#pragma once

#include "recorder/graphscale.h"
#include "recorder/samplestore.h"

#include <QColor>
#include <QDateTime>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTime>
#include <QWidget>

class QAction;
class QLabel;
class QMenu;
class QMessageBox;
class QPainter;
class QPrinter;
class QScrollBar;
class Settings;

// The recorder widget: sample store, sampling tick and triggers, the graph and its mouse work.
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

    // The largest number of samples the store holds (two arrays of doubles: 160 MB).
    static constexpr int kMaxCapacity = 10000000;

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

    explicit DMMGraph(QWidget *parent = nullptr, Settings *settings = nullptr);
    ~DMMGraph() override;

    // --- Sampling (called by the controller on every 100 ms tick) ---
    // A tick with a fresh finite main reading: it may start a recording or fire the
    // external command (crossing from the reading of the tick before, if that had one).
    void addValue(double value);
    // A sampling tick without a usable reading (none fresh, an overload, no meter): it
    // counts for the period and the sampling time but adds nothing to the average, and
    // nothing starts or fires on it. A period without any value is stored as a gap.
    void addNoValue();

    // --- Settings pushed by the controller ---
    void setUnit(const QString &unit);
    void setGraphSize(int size, int length);
    void setStartTime(const QTime &time);
    void setStartMode(int mode);
    void setSampleRate(int ticks);
    void setSampleDuration(int ticks);
    void setCrosshair(bool on);
    void setThresholds(double falling, double raising);
    void setScale(bool autoScale, bool includeZero, double minimum, double maximum);
    void setColors(const QColor &background, const QColor &grid, const QColor &data,
                   const QColor &cursor, const QColor &startTrigger, const QColor &externalTrigger,
                   const QColor &integration, const QColor &integrationThreshold);
    void setExternal(bool enabled, bool falling, double threshold);
    void setDrawModes(int lineMode, int pointMode, int intLineMode, int intPointMode);
    void setLineWidths(int lineWidth, int intLineWidth);
    void setIntegration(bool show, double scale, double threshold, double offset);
    void setAlertUnsaved(bool on);
    void setSettings(Settings *settings);
    bool unsavedData() const;

    // --- The sample store, for export, import and printing ---
    int sampleCount() const { return store.count(); }        // valid samples, index 0 the oldest
    int sampleCapacity() const { return store.capacity(); }
    // Base units, 0 <= i < count; a period without any reading is a gap (ohmix::isGap).
    double sampleValue(int i) const { return store.value(i); }
    // The integral stays as it was over a gap; before the first value it is a gap as well.
    double sampleIntegral(int i) const { return store.integral(i); }
    // Wall-clock time of sample 0; sample i was taken i sampling periods later.
    QDateTime sampleStartDateTime() const { return startDateTime; }
    void setSampleStartDateTime(const QDateTime &start) { startDateTime = start; }
    int sampleRateTicks() const { return period(); }                  // sampling period, >= 1 tick
    QString sampleUnit() const { return unit; }                        // without SI prefix
    int windowSamples() const { return windowCount; }                       // samples across the plot
    // Replaces the samples by `values` (as many as the capacity holds) with a zero integral;
    // size the store first with setGraphSize. Range, unit and time base are left alone.
    void replaceSamples(const QVector<double> &values);
    // The samples have been written to a file (or came from one).
    void markSaved() { unsaved = false; }

    // --- State queries ---
    bool isRunning() const { return recording; }
    double rangeMinimum() const { return minimum; }
    double rangeMaximum() const { return maximum; }
    QString labelPrefix() const { return prefix; }
    double labelPrefixFactor() const { return prefixFactor; }
    int remainingTicks() const { return remaining; }
    const Layout &currentLayout() const { return plotLayout; }
    CursorMode currentCursorMode() const { return cursorMode; }

    // Lays out and draws the whole picture for an area of `size` (the printout uses this,
    // with the painter's font). colour false draws black and grey; print leaves out the
    // sampling cursor and uses grey threshold lines in black and white.
    void drawGraph(QPainter &painter, const QSize &size, bool colour, bool print) const;
    // Plot area and scales for a picture of `size` drawn with the font metrics `fm`.
    Layout computeLayout(const QSize &size, const QFontMetrics &fm) const;

public slots:
    void clearSLOT();
    void startSLOT();
    void stopSLOT();
    void connectSLOT(bool on);

    // --- Export, import and printing (dmmgraph_io.cpp) ---
public slots:
    // Asks for a file and exports into it; true when a file was written.
    bool exportDataSLOT();
    // Asks before unsaved samples are overwritten, then for a file, and imports it.
    void importDataSLOT();

public:
    // Writes every sample to path. A file that cannot be written completely is reported
    // through error(); the samples then stay unsaved and the result is false.
    bool exportToFile(const QString &path);
    // Replaces the samples by those of the file at path and takes its start, unit and
    // period. A file that is not a valid recording is refused through error() and leaves
    // the recorder exactly as it was (false).
    bool importFromFile(const QString &path);
    // Prints title, sampling start and resolution, comment and the graph on one page.
    void print(QPrinter *printer, const QString &title, const QString &comment);
    // The question before an import overwrites unsaved samples; the caller owns the box.
    static QMessageBox *createUnsavedQuestion();

protected:
    // The dialogs of export and import (a null name means cancelled).
    virtual QString askExportFileName(const QString &startPath);
    virtual QString askImportFileName(const QString &startPath);
    // QMessageBox::Yes (export first), No (import and overwrite) or Cancel.
    virtual int askUnsavedData();

signals:
    void info(const QString &text);
    void error(const QString &text);
    void running(bool on);
    void graphSize(int size, int length);
    void sampleTime(int seconds);
    void externalTriggered();
    void zoomIn(double factor);
    void zoomOut(double factor);
    void thresholdChanged(DMMGraph::CursorMode mode, double value);
    void connectDMM(bool on);
    void configure();
    void exportData();
    void importData();

protected slots:
    void popupSLOT(QAction *action);

protected:
    // One tick of the 200 ms repaint timer: repaints only when something changed.
    void repaintTick();
    void timerEvent(QTimerEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int period() const { return qMax(sampleRate, 1); }
    // The period bookkeeping of one tick, after addValue or addNoValue has seen it.
    void sampleTick(bool valued);
    bool autoScaleValue(double v);
    void resetAutoRange();
    void computePrefix();
    void emitStatus();
    void relayout();
    bool haveRange() const;
    int firstVisible() const;
    int indexAt(int x) const;

    void drawGraph(QPainter &p, const Layout &l, int width, int height, bool colour, bool print) const;
    void drawVerticalAxis(QPainter &p, const Layout &l, bool colour) const;
    void drawTimeAxis(QPainter &p, const Layout &l, int width) const;
    void drawCurve(QPainter &p, const Layout &l, bool ofIntegral, bool colour) const;
    void drawThresholdLines(QPainter &p, const Layout &l, bool colour, bool print) const;
    void drawPoint(QPainter &p, int mode, int x, int y) const;
    void drawCrosshair(QPainter &p, int x, int y) const;
    void showReadout(int x, int y);
    int thresholdY(const Layout &l, double threshold) const;

    // Sample store and sampling state
    ohmix::SampleStore store;
    int windowCount = 600;
    int sampleRate = 1;
    int sampleDuration = 0;
    int remaining = 0;
    int tickCounter = 0;
    double sum = 0.0;         // of the period's ticks that had a value
    int valuedTicks = 0;      // how many of them
    double lastInPeriod = 0.0; // the latest of them
    bool firstSample = false;
    bool recording = false; // a recording is in progress
    bool connected = false;
    int startMode = 0;
    QTime startTime;
    QDateTime startDateTime;
    double raisingThreshold = 0.0;
    double fallingThreshold = 0.0;
    double previous = 0.0;
    bool havePrevious = false;
    bool externalEnabled = false;
    bool externalFalling = false;
    double externalThreshold = 0.0;
    bool externalFired = false;
    bool showIntegration = false;
    double intScale = 1.0;
    double intThreshold = 0.0;
    double intOffset = 0.0;
    bool autoScale = true;
    bool includeZero = false;
    double minimum = 0.0;
    double maximum = 0.0;
    QString unit;
    QString prefix;
    double prefixFactor = 1.0;
    bool unsaved = false;
    bool alertUnsaved = true;
    Settings *settings = nullptr;

    // Drawing state
    QColor bgColor = QColor(255, 255, 255);
    QColor gridColor = QColor(160, 160, 164);
    QColor dataColor = QColor(0, 0, 255);
    QColor cursorColor = QColor(0, 0, 0);
    QColor startColor = QColor(255, 0, 255);
    QColor externalColor = QColor(0, 255, 255);
    QColor intColor = QColor(0, 0, 128);
    QColor intThresholdColor = QColor(0, 0, 128);
    int lineWidth = 2;
    int intLineWidth = 1;
    int lineMode = 1;
    int pointMode = 0;
    int intLineMode = 0;
    int intPointMode = 1;
    bool crosshair = true;
    Layout plotLayout;
    CursorMode cursorMode = NoCursor;
    bool leftActive = false;
    bool middleActive = false;
    QPoint pointerPos;
    QScrollBar *scrollBar = nullptr;
    QLabel *readout = nullptr;
    QMenu *menu = nullptr;
    int repaintTimer = 0;
    bool changed = true; // something visible changed since the last repaint
};
