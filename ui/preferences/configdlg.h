// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/settings/settingsvalues.h"

#include <QDialog>
#include <QListWidgetItem>
#include <QString>

class QAbstractButton;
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

// The preferences dialog. It edits a copy of the settings in force (current()) on its
// seven pages; the configuration store is lent to it by the program and outlives it. Each
// page is driven only through its base's three slots: defaultsSLOT shows the values in force
// (the store holds them: every change in force is stored at once), factoryDefaultsSLOT the
// factory values, applySLOT hands the page's values back into the store. OK and Apply apply
// every page, write the store and emit changed() with the areas that differ from the copy;
// Cancel, Escape and the close button drop what was not applied and show the values in force
// again. The program's own changes (a zoom step, a dragged threshold, the tip dialog, the
// toolbars) are made and stored by the program, which hands them to the dialog's copy with
// the take functions.
class ConfigDlg : public QDialog
{
    Q_OBJECT

public:
    // The pages, by list row and stack index.
    enum PageId { RecorderPage = 0, ScalePage, MeterPage, GuiPage, GraphPage, IntegrationPage, ExecutePage, PageCount };
    // The thresholds a line dragged in the recorder sets.
    enum class Threshold { StartTrigger, External, Integration };

    // Shows the store's values and its last page (a page id that matches none: the meter page).
    explicit ConfigDlg(Settings &settings, QWidget *parent = nullptr);
    ~ConfigDlg() override;

    // The dialog's copy of the settings in force: what the pages showed at construction
    // (they bring damaged values into their ranges), then what the last OK or Apply took,
    // with the program's own changes handed over since.
    const ProgramSettings &current() const { return m_current; }

    void setPage(int id);
    // The page shown now.
    int shownPage() const;

    // The program's own changes of the settings in force, which it has stored: the copy takes
    // them and the page shows them, keeping every other edit not yet applied. A zoom step's
    // window size; a dragged threshold (of the edge in force); the toolbars and the tips box.
    void takeWindowSize(const ScaleSettings &inForce);
    void takeThreshold(Threshold which, const ProgramSettings &inForce);
    void takeGui(const GuiSettings &inForce);

    // The settings in force after a threshold dragged to value: the threshold of the edge in
    // force (the start mode's, the external command's edge) in engineering notation. Gives the
    // area that changed.
    static SettingsArea withThreshold(ProgramSettings &s, Threshold which, double value);

signals:
    // OK or Apply has stored the pages. (The dialog never calls QDialog::accept, so the
    // base class's signal of this name is not involved.)
    void accepted();
    // OK or Apply took values that differ from the settings in force in these areas.
    void changed(const ProgramSettings &settings, SettingsAreas areas);

public slots:
    // The apply path: every page's applySLOT, one flush, then accepted() and, for what
    // differs, changed(); hides the dialog when reached through OK.
    void on_ui_buttonBox_accepted();
    // The cancel path, as reject().
    void on_ui_buttonBox_rejected();
    // Cancel, Escape and the close button: drop queued values, every page's defaultsSLOT,
    // hide.
    void reject() override;

protected slots:
    void on_ui_list_currentItemChanged(QListWidgetItem *current, QListWidgetItem *previous);
    void on_ui_factoryDefaults_clicked();
    void on_ui_buttonBox_clicked(QAbstractButton *button);

private:
    PrefWidget *page(int id) const;
    void showPage(int id);
    // What the pages hold now.
    ProgramSettings pageValues() const;

    Ui::UIConfigDlg *ui;
    Settings &m_settings;
    RecorderPrefs *m_recorder = nullptr;
    ScalePrefs *m_scale = nullptr;
    DmmPrefs *m_dmm = nullptr;
    GuiPrefs *m_gui = nullptr;
    GraphPrefs *m_graph = nullptr;
    IntegrationPrefs *m_integration = nullptr;
    ExecutePrefs *m_execute = nullptr;
    PrefWidget *m_pages[PageCount] = {};
    ProgramSettings m_current;
    bool m_okPressed = false;
};
