// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/preferences/configdlg.h"

#include "ui/preferences/dmmprefs.h"
#include "ui/preferences/executeprefs.h"
#include "ui/preferences/graphprefs.h"
#include "ui/preferences/guiprefs.h"
#include "ui/preferences/integrationprefs.h"
#include "ui/preferences/recorderprefs.h"
#include "ui/preferences/scaleprefs.h"
#include "core/settings/settings.h"
#include "ui/resources/resources.h"

#include "ui_UIConfigDlg.h"

#include <QScrollBar>

// Runs the preferences dialog: it builds the pages, lists them, and carries values between them,
// the settings store and m_current, the copy of the settings in force. Applying sends the pages'
// values to the store, then compares what the pages hold with m_current to find the changed areas;
// cancelling reloads the pages and leaves m_current alone. Changes made by the program enter
// through the take functions, which update m_current and the page together. List rows, stack
// indexes and page ids have to stay the same numbers.
ConfigItem::ConfigItem(int id, const QPixmap &pixmap, const QString &label, QListWidget *list)
    : QListWidgetItem(QIcon(pixmap), label, list)
    , m_id(id)
{
}

ConfigDlg::ConfigDlg(Settings &settings, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::UIConfigDlg)
    , m_settings(settings)
{
    // The argument types of changed() are registered so that Qt can also carry them through queued
    // connections.
    qRegisterMetaType<SettingsAreas>();
    qRegisterMetaType<ProgramSettings>();
    ohmix::initResources();
    ui->setupUi(this);

    m_recorder = new RecorderPrefs(ui->ui_stack);
    m_scale = new ScalePrefs(ui->ui_stack);
    m_dmm = new DmmPrefs(ui->ui_stack);
    m_gui = new GuiPrefs(ui->ui_stack);
    m_graph = new GraphPrefs(ui->ui_stack);
    m_integration = new IntegrationPrefs(ui->ui_stack);
    m_execute = new ExecutePrefs(ui->ui_stack);
    // The order must be that of PageId, since the loop index becomes the page's id, list row and
    // stack index: m_dmm, third here, is MeterPage, 2.
    PrefWidget *const pages[PageCount] = {m_recorder, m_scale, m_dmm, m_gui, m_graph, m_integration, m_execute};
    for (int id = 0; id < PageCount; ++id) {
        PrefWidget *p = pages[id];
        m_pages[id] = p;
        p->setId(id);
        new ConfigItem(id, p->pixmap() ? *p->pixmap() : QPixmap(), p->label(), ui->ui_list);
        // The page needs its store before defaultsSLOT, which shows the values held there.
        p->setConfig(&m_settings);
        ui->ui_stack->insertWidget(id, p);
        p->defaultsSLOT();
    }

    // Wide enough for the longest title, so no entry is cut off.
    ui->ui_list->setMinimumWidth(ui->ui_list->sizeHintForColumn(0) + 2 * ui->ui_list->frameWidth()
                                 + ui->ui_list->verticalScrollBar()->sizeHint().width());

    // The pages bring stored values into their ranges (a damaged configuration), so the
    // settings in force are what they show.
    m_current = pageValues();

    // A stored page id that matches no page shows the meter page, so the id that the
    // next apply stores is a valid one again.
    setPage(m_settings.session().lastPage);
    // setPage changes nothing when no id matches, so a missing current item is the sign that the
    // stored id was not found.
    if (!ui->ui_list->currentItem())
        setPage(MeterPage);

    adjustSize();
}

// Deletes only the generated Ui object; the widgets are children of the dialog and go with it.
ConfigDlg::~ConfigDlg() { delete ui; }

// Gives null for an id outside the stack, because widget() then returns null and the cast passes
// it on.
PrefWidget *ConfigDlg::page(int id) const { return qobject_cast<PrefWidget *>(ui->ui_stack->widget(id)); }

void ConfigDlg::showPage(int id)
{
    PrefWidget *p = page(id);
    if (!p)
        return;
    ui->ui_stack->setCurrentWidget(p);
    ui->ui_helpText->setText(p->description());
    ui->ui_helpPixmap->setPixmap(p->pixmap() ? *p->pixmap() : QPixmap());
}

// Reads the pages and not the store, so edits not yet applied are included. The meter and GUI
// pages each supply two groups of settings.
ProgramSettings ConfigDlg::pageValues() const
{
    ProgramSettings s;
    s.recorder = m_recorder->values();
    s.scale = m_scale->values();
    s.port = m_dmm->values();
    s.publish = m_dmm->publishValues();
    s.gui = m_gui->guiValues();
    s.display = m_gui->displayValues();
    s.graph = m_graph->values();
    s.integration = m_integration->values();
    s.external = m_execute->values();
    return s;
}

void ConfigDlg::on_ui_list_currentItemChanged(QListWidgetItem *current, QListWidgetItem *)
{
    // current is null when the list has no current item; the cast then gives null and the page
    // shown stays.
    if (auto *item = dynamic_cast<ConfigItem *>(current))
        showPage(item->id());
}

void ConfigDlg::setPage(int id)
{
    for (int row = 0; row < ui->ui_list->count(); ++row) {
        auto *item = static_cast<ConfigItem *>(ui->ui_list->item(row));
        if (item->id() == id) {
            ui->ui_list->setCurrentRow(row);
            // setCurrentRow signals only when the current row changes, so the direct call shows
            // the page even if its row was already current.
            showPage(id);
            return;
        }
    }
}

int ConfigDlg::shownPage() const
{
    const auto *item = dynamic_cast<const ConfigItem *>(ui->ui_list->currentItem());
    return item ? item->id() : MeterPage;
}

void ConfigDlg::on_ui_factoryDefaults_clicked()
{
    // Only the visible page is reset; the other pages keep their edits.
    if (auto *p = qobject_cast<PrefWidget *>(ui->ui_stack->currentWidget()))
        p->factoryDefaultsSLOT();
}

void ConfigDlg::on_ui_buttonBox_clicked(QAbstractButton *button)
{
    const QDialogButtonBox::ButtonRole role = ui->ui_buttonBox->buttonRole(button);
    // The button box emits clicked() before accepted(), so the flag is already set when OK reaches
    // the apply path.
    m_okPressed = role == QDialogButtonBox::AcceptRole;
    // OK and Cancel reach the apply and cancel paths through accepted() and rejected().
    if (role == QDialogButtonBox::ApplyRole)
        on_ui_buttonBox_accepted();
}

void ConfigDlg::on_ui_buttonBox_accepted()
{
    // Every page hands its values back, so that the file holds the whole configuration.
    m_settings.stampVersion();
    for (PrefWidget *p : m_pages)
        p->applySLOT();
    // Written once, after all pages have handed over their values.
    m_settings.flush();

    const ProgramSettings next = pageValues();
    // The comparison needs the old copy, so it comes before the assignment. The copy is then
    // replaced before the signals go out, and a slot that calls current() sees the new values.
    const SettingsAreas areas = m_current.changedIn(next);
    m_current = next;
    emit accepted();
    if (areas)
        emit changed(m_current, areas);

    // Apply calls this slot from within on_ui_buttonBox_clicked, where sender() is the button box
    // as well; only m_okPressed tells the two apart and keeps the dialog open for Apply.
    if (sender() == ui->ui_buttonBox && m_okPressed)
        hide();
}

void ConfigDlg::on_ui_buttonBox_rejected() { reject(); }

void ConfigDlg::reject()
{
    // Queued values are dropped before the pages reload, so that defaultsSLOT shows the settings
    // in force.
    m_settings.discardPending();
    for (PrefWidget *p : m_pages)
        p->defaultsSLOT();
    QDialog::reject();
}

void ConfigDlg::takeWindowSize(const ScaleSettings &inForce)
{
    // Copy and page both take the size. With only one of them updated, the next Apply would find a
    // difference and report a scale change that the user never made.
    m_current.scale.size = inForce.size;
    m_current.scale.sizeUnit = inForce.sizeUnit;
    // setValues takes a whole ScaleSettings, so it starts from what the page shows now, which
    // keeps the other unapplied edits.
    ScaleSettings shown = m_scale->values();
    shown.size = inForce.size;
    shown.sizeUnit = inForce.sizeUnit;
    m_scale->setValues(shown);
}

void ConfigDlg::takeGui(const GuiSettings &inForce)
{
    // Copied field by field, so the other GUI settings in m_current stay as last applied.
    m_current.gui.showDisplay = inForce.showDisplay;
    m_current.gui.dmmToolbar = inForce.dmmToolbar;
    m_current.gui.graphToolbar = inForce.graphToolbar;
    m_current.gui.fileToolbar = inForce.fileToolbar;
    m_current.gui.helpToolbar = inForce.helpToolbar;
    m_current.gui.showTip = inForce.showTip;
    m_gui->setToolbarVisibility(inForce.showDisplay, inForce.dmmToolbar, inForce.graphToolbar, inForce.fileToolbar,
                                inForce.helpToolbar);
    m_gui->setShowTip(inForce.showTip);
}

SettingsArea ConfigDlg::withThreshold(ProgramSettings &s, Threshold which, double value)
{
    // The line is the threshold of the edge in force, which the recorder has just moved:
    // that edge takes the value, whatever edge a page shows unapplied.
    const QString text = engnumber::toString(value);
    switch (which) {
    case Threshold::StartTrigger: {
        // Any start mode other than RaisingThreshold selects the falling field. With
        // RaisingThreshold in force, a drag rewrites raisingThreshold and leaves fallingThreshold
        // as it was.
        const bool raising = s.recorder.startMode == RecorderSettings::RaisingThreshold;
        (raising ? s.recorder.raisingThreshold : s.recorder.fallingThreshold) = text;
        return SettingsArea::Recorder;
    }
    case Threshold::External:
        (s.external.raising ? s.external.raisingThreshold : s.external.fallingThreshold) = text;
        return SettingsArea::External;
    case Threshold::Integration:
        s.integration.threshold = text;
        break;
    }
    return SettingsArea::Integration;
}

void ConfigDlg::takeThreshold(Threshold which, const ProgramSettings &inForce)
{
    // The edge in force's field takes the value; the page's other edits stay.
    switch (which) {
    case Threshold::StartTrigger: {
        // The edge comes from inForce, not from the page, where the user may have picked the other
        // edge without applying it.
        const bool raising = inForce.recorder.startMode == RecorderSettings::RaisingThreshold;
        const QString &text = raising ? inForce.recorder.raisingThreshold : inForce.recorder.fallingThreshold;
        (raising ? m_current.recorder.raisingThreshold : m_current.recorder.fallingThreshold) = text;
        // The copy keeps the text as stored, while the page is given the number parsed from it.
        m_recorder->setThreshold(raising, engnumber::toDouble(text));
        break;
    }
    case Threshold::External: {
        const bool raising = inForce.external.raising;
        const QString &text = raising ? inForce.external.raisingThreshold : inForce.external.fallingThreshold;
        (raising ? m_current.external.raisingThreshold : m_current.external.fallingThreshold) = text;
        m_execute->setThreshold(raising, engnumber::toDouble(text));
        break;
    }
    case Threshold::Integration:
        m_current.integration.threshold = inForce.integration.threshold;
        m_integration->setThreshold(engnumber::toDouble(inForce.integration.threshold));
        break;
    }
}
