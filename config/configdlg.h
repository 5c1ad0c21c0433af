#pragma once

#include "recorder/dmmgraph.h"
#include "meter/readevent.h"

#include <QColor>
#include <QDialog>
#include <QListWidgetItem>
#include <QRect>
#include <QString>
#include <QTime>

#include <functional>

class QAbstractButton;
class QPrinter;
class Settings;
class PrefWidget;
class RecorderPrefs;
class ScalePrefs;
class DmmPrefs;
class GuiPrefs;
class GraphPrefs;
class IntegrationPrefs;
class ExecutePrefs;
namespace Ui {
class UIConfigDlg;
}

// One entry of the dialog's page list: the page's title and icon, and its id, which
// is both its list row and its stack index.
class ConfigItem : public QListWidgetItem
{
public:
    ConfigItem(int id, const QPixmap &pixmap, const QString &label, QListWidget *list);
    int id() const { return m_id; }

private:
    int m_id;
};

// The preferences dialog. It owns the configuration store, hosts the seven pages and
// is the one place through which the rest of the program reads settings: every query
// below reads the current widget state of one page. Accepting stores every page in
// one write and emits accepted(); live changes from the recorder flow back into the
// page widgets through the slots.
class ConfigDlg : public QDialog
{
    Q_OBJECT

public:
    // Shows the start-up notices of the configuration store (first run, upgrade,
    // conversion); the default shows them as modal boxes.
    using NoticeHook = std::function<void(const Settings &)>;

    explicit ConfigDlg(QWidget *parent = nullptr, NoticeHook showNotices = defaultNotices());
    ~ConfigDlg() override;

    static NoticeHook defaultNotices();

    void setPage(int id);
    QRect winRect() const;
    void setWinRect(const QRect &rect);
    void setPrinter(QPrinter *printer);
    void storePrinter(QPrinter *printer);
    int tipId() const;
    void setToolbarVisibility(bool display, bool dmm, bool graph, bool file, bool help);

    // Recorder page.
    int startMode() const;
    int sampleRate() const; // tenths of a second
    int sampleTime() const; // tenths of a second, 0 unlimited
    double raisingThreshold() const;
    double fallingThreshold() const;
    QTime startTime() const;
    // Scale page.
    bool autoScale() const;
    bool includeZero() const;
    double scaleMin() const;
    double scaleMax() const;
    int windowSize() const;   // seconds
    int windowLength() const; // seconds
    // Meter page.
    QString port() const;
    QString model() const;
    int speed() const;
    int bits() const;
    int stopBits() const;
    int parity() const;
    bool rts() const;
    bool cts() const;
    bool dsr() const;
    bool dtr() const;
    bool externalSetup() const;
    bool reconnect() const;
    ReadEvent::DataFormat format() const;
    int display() const;
    int numValues() const;
    QString deviceListText() const;
    // GUI page.
    bool showDisplay() const;
    bool showBar() const;
    bool showMinMax() const;
    QColor displayBackgroundColor() const;
    QColor displayTextColor() const;
    bool alertUnsavedData() const;
    bool saveWindowPosition() const;
    bool saveWindowSize() const;
    bool useTextLabel() const;
    bool showDmmToolbar() const;
    bool showGraphToolbar() const;
    bool showFileToolbar() const;
    bool showHelpToolbar() const;
    bool showTip() const;
    // Graph page.
    QColor bgColor() const;
    QColor gridColor() const;
    QColor dataColor() const;
    QColor cursorColor() const;
    QColor startColor() const;
    QColor externalColor() const;
    int lineWidth() const;
    int lineMode() const;
    int pointMode() const;
    bool crosshair() const;
    // Integration page.
    bool showIntegration() const;
    QColor intColor() const;
    QColor intThresholdColor() const;
    int intLineWidth() const;
    int intLineMode() const;
    int intPointMode() const;
    double intScale() const;
    double intOffset() const;
    double intThreshold() const;
    // External command page.
    bool startExternal() const;
    bool externalFalling() const;
    double externalThreshold() const;
    bool disconnectExternal() const;
    QString externalCommand() const;

signals:
    // The apply path has finished; every setting may have changed. (The dialog never
    // calls QDialog::accept, so the base class's signal of this name is not involved.)
    void accepted();
    void showTips(bool show);
    // A zoom step has changed the scale page's window size.
    void zoomed();

public slots:
    void connectSLOT(bool connected);
    // The apply path: queue the dialog's own keys and every page, write them in one
    // flush, emit accepted(); hides the dialog when reached through OK.
    void on_ui_buttonBox_accepted();
    void setSampleTimeSLOT(int sampleTime);
    void setGraphSizeSLOT(int size, int length);
    void setShowTipsSLOT(bool show);
    void setCurrentTipSLOT(int tip);
    void zoomInSLOT(double fac);
    void zoomOutSLOT(double fac);
    // The cancel path: drop queued values, reload every page from the store, hide.
    void on_ui_buttonBox_rejected();
    void thresholdChangedSLOT(DMMGraph::CursorMode mode, double value);

protected slots:
    void on_ui_list_currentItemChanged(QListWidgetItem *current, QListWidgetItem *previous);
    void on_ui_factoryDefaults_clicked();
    void on_ui_buttonBox_clicked(QAbstractButton *button);

private:
    PrefWidget *page(int id) const;
    void showPage(int id);

    Ui::UIConfigDlg *ui;
    Settings *m_settings = nullptr;
    RecorderPrefs *m_recorder = nullptr;
    ScalePrefs *m_scale = nullptr;
    DmmPrefs *m_dmm = nullptr;
    GuiPrefs *m_gui = nullptr;
    GraphPrefs *m_graph = nullptr;
    IntegrationPrefs *m_integration = nullptr;
    ExecutePrefs *m_execute = nullptr;
    QRect m_winRect;
    QPrinter *m_printer = nullptr; // not owned
    bool m_okPressed = false;
};
