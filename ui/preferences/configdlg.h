// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/settings/settingsvalues.h"

#include <QDialog>
#include <QListWidgetItem>
#include <QRect>
#include <QString>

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

// The preferences dialog. It owns the configuration store and the settings in force
// (current()), read from the store at construction. Its seven pages edit copies: OK
// and Apply take the pages' values, store them, and emit changed() with the areas that
// differ from before; Cancel, Escape and the close button show the settings in force
// again and store nothing. The program's own changes (the recorder's zoom, an import,
// a dragged threshold, the tip dialog, the toolbars, the window geometry, the printer)
// change their part of the settings in force and store it at once, without an apply.
class ConfigDlg : public QDialog
{
    Q_OBJECT

public:
    // Runs the start-up notices of the configuration store (first run, upgrade,
    // conversion) once the store is read; the default shows none.
    using NoticeHook = std::function<void(Settings &)>;

    // The pages, by list row and stack index.
    enum PageId { RecorderPage = 0, ScalePage, MeterPage, GuiPage, GraphPage, IntegrationPage, ExecutePage, PageCount };
    // The thresholds a line dragged in the recorder sets.
    enum class Threshold { StartTrigger, External, Integration };

    explicit ConfigDlg(QWidget *parent = nullptr, NoticeHook showNotices = NoticeHook());
    ~ConfigDlg() override;

    // The settings in force: what the last OK or Apply took, with the program's own
    // changes since.
    const ProgramSettings &current() const { return m_current; }

    void setPage(int id);
    // The stored window rectangle (frame position, window size).
    QRect winRect() const;
    // Stores the window rectangle now.
    void storeWindowRect(const QRect &rect);
    // Where OK and Apply take the window's rectangle from; without one they store none.
    void setGeometrySource(std::function<QRect()> source);
    void setPrinter(QPrinter *printer);
    // Stores the printer's setup now.
    void storePrinter(QPrinter *printer);
    int tipId() const;
    // The window's toolbars as the user left them; stored at once.
    void setToolbarVisibility(bool display, bool dmm, bool graph, bool file, bool help);

signals:
    // OK or Apply has stored the pages. (The dialog never calls QDialog::accept, so the
    // base class's signal of this name is not involved.)
    void accepted();
    // OK or Apply took values that differ from the settings in force in these areas.
    void changed(const ProgramSettings &settings, SettingsAreas areas);
    // A zoom step has changed the window size in force.
    void zoomed();

public slots:
    // The apply path: store the custom colours, the window rectangle, the shown page and
    // every page's values in one flush, emit accepted() and, for what differs, changed();
    // hides the dialog when reached through OK.
    void on_ui_buttonBox_accepted();
    // The cancel path, as reject().
    void on_ui_buttonBox_rejected();
    // Cancel, Escape and the close button: drop queued values, show the settings in
    // force on every page, hide.
    void reject() override;
    // The sampling period (seconds) and the window size and length (seconds) of a file
    // the recorder has imported.
    void setSampleTimeSLOT(int sampleTime);
    void setGraphSizeSLOT(int size, int length);
    // The tip dialog's "show tips" box.
    void setShowTipsSLOT(bool show);
    void setCurrentTipSLOT(int tip);
    void zoomInSLOT(double fac);
    void zoomOutSLOT(double fac);
    // A threshold line dragged in the recorder: the threshold of the edge in force (the
    // start mode's, the external command's edge) in engineering notation, in force and
    // stored at once, and shown in that edge's field; the page's other edits stay.
    void thresholdChangedSLOT(Threshold which, double value);

protected slots:
    void on_ui_list_currentItemChanged(QListWidgetItem *current, QListWidgetItem *previous);
    void on_ui_factoryDefaults_clicked();
    void on_ui_buttonBox_clicked(QAbstractButton *button);

private:
    PrefWidget *page(int id) const;
    void showPage(int id);
    // A zoom step's window size, in force and stored at once, shown on the scale page.
    void zoomTo(const ScaleSettings &next);
    // Every page shows s.
    void showValues(const ProgramSettings &s);
    // What the pages hold now.
    ProgramSettings pageValues() const;
    // Stores the areas of the settings in force now.
    void storeCurrent(SettingsAreas areas);
    void loadCustomColors();

    Ui::UIConfigDlg *ui;
    Settings *m_settings = nullptr;
    RecorderPrefs *m_recorder = nullptr;
    ScalePrefs *m_scale = nullptr;
    DmmPrefs *m_dmm = nullptr;
    GuiPrefs *m_gui = nullptr;
    GraphPrefs *m_graph = nullptr;
    IntegrationPrefs *m_integration = nullptr;
    ExecutePrefs *m_execute = nullptr;
    ProgramSettings m_current;
    std::function<QRect()> m_geometry;
    QPrinter *m_printer = nullptr; // not owned
    bool m_okPressed = false;
};
