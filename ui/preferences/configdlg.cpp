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

#include <QColorDialog>
#include <QDir>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QScrollBar>

#include <algorithm>

namespace {
QString customColorKey(int n) { return QStringLiteral("Custom colors/color_%1").arg(n); }
} // namespace

ConfigItem::ConfigItem(int id, const QPixmap &pixmap, const QString &label, QListWidget *list)
    : QListWidgetItem(QIcon(pixmap), label, list)
    , m_id(id)
{
}

ConfigDlg::ConfigDlg(QWidget *parent, NoticeHook showNotices)
    : QDialog(parent)
    , ui(new Ui::UIConfigDlg)
{
    qRegisterMetaType<SettingsAreas>();
    qRegisterMetaType<ProgramSettings>();
    ohmix::initResources();
    ui->setupUi(this);

    m_settings = new Settings(this, QDir::homePath() + QLatin1String("/.ohmixrc"));
    if (showNotices)
        showNotices(*m_settings);

    m_recorder = new RecorderPrefs(ui->ui_stack);
    m_scale = new ScalePrefs(ui->ui_stack);
    m_dmm = new DmmPrefs(ui->ui_stack);
    m_gui = new GuiPrefs(ui->ui_stack);
    m_graph = new GraphPrefs(ui->ui_stack);
    m_integration = new IntegrationPrefs(ui->ui_stack);
    m_execute = new ExecutePrefs(ui->ui_stack);
    PrefWidget *const pages[PageCount] = {m_recorder, m_scale, m_dmm, m_gui, m_graph, m_integration, m_execute};
    for (int id = 0; id < PageCount; ++id) {
        PrefWidget *p = pages[id];
        p->setId(id);
        new ConfigItem(id, p->pixmap() ? *p->pixmap() : QPixmap(), p->label(), ui->ui_list);
        p->setConfig(m_settings);
        ui->ui_stack->insertWidget(id, p);
    }

    // Wide enough for the longest title, so no entry is cut off.
    ui->ui_list->setMinimumWidth(ui->ui_list->sizeHintForColumn(0) + 2 * ui->ui_list->frameWidth() +
                                 ui->ui_list->verticalScrollBar()->sizeHint().width());

    loadCustomColors();
    // The pages bring stored values into their ranges (a damaged configuration), so the
    // settings in force are what they show.
    showValues(m_settings->all());
    m_current = pageValues();

    // A stored page id that matches no page shows the meter page, so the id that the
    // next apply stores is a valid one again.
    setPage(m_settings->getInt(QStringLiteral("Config/LastItem"), MeterPage));
    if (!ui->ui_list->currentItem())
        setPage(MeterPage);

    adjustSize();
}

ConfigDlg::~ConfigDlg() { delete ui; }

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

void ConfigDlg::showValues(const ProgramSettings &s)
{
    m_recorder->setValues(s.recorder);
    m_scale->setValues(s.scale);
    m_dmm->setValues(s.port);
    m_gui->setValues(s.gui, s.display);
    m_graph->setValues(s.graph);
    m_integration->setValues(s.integration);
    m_execute->setValues(s.external);
}

ProgramSettings ConfigDlg::pageValues() const
{
    ProgramSettings s;
    s.recorder = m_recorder->values();
    s.scale = m_scale->values();
    s.port = m_dmm->values();
    s.gui = m_gui->guiValues();
    s.display = m_gui->displayValues();
    s.graph = m_graph->values();
    s.integration = m_integration->values();
    s.external = m_execute->values();
    return s;
}

void ConfigDlg::storeCurrent(SettingsAreas areas)
{
    m_settings->setAreas(m_current, areas);
    m_settings->flush();
}

void ConfigDlg::on_ui_list_currentItemChanged(QListWidgetItem *current, QListWidgetItem *)
{
    if (auto *item = dynamic_cast<ConfigItem *>(current))
        showPage(item->id());
}

void ConfigDlg::setPage(int id)
{
    for (int row = 0; row < ui->ui_list->count(); ++row) {
        auto *item = static_cast<ConfigItem *>(ui->ui_list->item(row));
        if (item->id() == id) {
            ui->ui_list->setCurrentRow(row);
            showPage(id);
            return;
        }
    }
}

void ConfigDlg::on_ui_factoryDefaults_clicked()
{
    if (auto *p = qobject_cast<PrefWidget *>(ui->ui_stack->currentWidget()))
        p->factoryDefaultsSLOT();
}

void ConfigDlg::on_ui_buttonBox_clicked(QAbstractButton *button)
{
    const QDialogButtonBox::ButtonRole role = ui->ui_buttonBox->buttonRole(button);
    m_okPressed = role == QDialogButtonBox::AcceptRole;
    // OK and Cancel reach the apply and cancel paths through accepted() and rejected().
    if (role == QDialogButtonBox::ApplyRole)
        on_ui_buttonBox_accepted();
}

void ConfigDlg::on_ui_buttonBox_accepted()
{
    const int colors = QColorDialog::customCount();
    m_settings->set(QStringLiteral("Custom colors/count"), colors);
    for (int n = 0; n < colors; ++n)
        m_settings->set(customColorKey(n), QColorDialog::customColor(n));

    if (m_geometry) {
        const QRect rect = m_geometry();
        if (rect.isValid())
            m_settings->setWindowRect(rect);
    }

    // Without a printer yet there is no setup to store; the stored one stays.
    if (m_printer)
        storePrinter(m_printer);

    if (auto *item = dynamic_cast<ConfigItem *>(ui->ui_list->currentItem()))
        m_settings->set(QStringLiteral("Config/LastItem"), item->id());

    const ProgramSettings next = pageValues();
    const SettingsAreas areas = m_current.changedIn(next);
    m_current = next;
    // Every key, so that the file holds the whole configuration.
    storeCurrent(ProgramSettings::all());
    emit accepted();
    if (areas)
        emit changed(m_current, areas);

    if (sender() == ui->ui_buttonBox && m_okPressed)
        hide();
}

void ConfigDlg::on_ui_buttonBox_rejected() { reject(); }

void ConfigDlg::reject()
{
    m_settings->discardPending();
    loadCustomColors();
    showValues(m_current);
    QDialog::reject();
}

void ConfigDlg::loadCustomColors()
{
    const int colors = std::min(m_settings->getInt(QStringLiteral("Custom colors/count"), 0),
                                QColorDialog::customCount());
    for (int n = 0; n < colors; ++n)
        QColorDialog::setCustomColor(n, m_settings->getColor(customColorKey(n), Qt::white));
}

QRect ConfigDlg::winRect() const { return m_settings->windowRect(); }

void ConfigDlg::storeWindowRect(const QRect &rect)
{
    m_settings->setWindowRect(rect);
    m_settings->flush();
}

void ConfigDlg::setGeometrySource(std::function<QRect()> source) { m_geometry = std::move(source); }

void ConfigDlg::setPrinter(QPrinter *printer)
{
    m_printer = printer;
    if (!printer)
        return;
    // Values outside the enumerations (a damaged configuration) leave that part of
    // the printer's setup as it is.
    if (const std::optional<QPageSize::PageSizeId> size = m_settings->printerPageSize())
        printer->setPageSize(QPageSize(*size));
    const int orientation = m_settings->getInt(QStringLiteral("Printer/page-orientation"), QPageLayout::Portrait);
    if (orientation == QPageLayout::Portrait || orientation == QPageLayout::Landscape)
        printer->setPageOrientation(QPageLayout::Orientation(orientation));
    const int color = m_settings->getInt(QStringLiteral("Printer/color"), QPrinter::Color);
    if (color == QPrinter::GrayScale || color == QPrinter::Color)
        printer->setColorMode(QPrinter::ColorMode(color));
    printer->setPrinterName(m_settings->getString(QStringLiteral("Printer/name"), QStringLiteral("lp")));
    printer->setOutputFileName(m_settings->getString(QStringLiteral("Printer/filename"), QString()));
    printer->setOutputFormat(m_settings->getBool(QStringLiteral("Printer/print-file"), false) ? QPrinter::PdfFormat
                                                                                                : QPrinter::NativeFormat);
}

void ConfigDlg::storePrinter(QPrinter *printer)
{
    m_printer = printer;
    const QPageLayout layout = printer->pageLayout();
    m_settings->setPrinterPageSize(layout.pageSize().id());
    m_settings->set(QStringLiteral("Printer/page-orientation"), int(layout.orientation()));
    m_settings->set(QStringLiteral("Printer/color"), int(printer->colorMode()));
    m_settings->set(QStringLiteral("Printer/name"), printer->printerName());
    m_settings->set(QStringLiteral("Printer/filename"), printer->outputFileName());
    m_settings->set(QStringLiteral("Printer/print-file"), printer->outputFormat() == QPrinter::PdfFormat);
    m_settings->flush();
}

int ConfigDlg::tipId() const { return m_settings->getInt(QStringLiteral("Ohmix/tip-id"), 0); }

void ConfigDlg::setToolbarVisibility(bool display, bool dmm, bool graph, bool file, bool help)
{
    GuiSettings gui = m_current.gui;
    gui.showDisplay = display;
    gui.dmmToolbar = dmm;
    gui.graphToolbar = graph;
    gui.fileToolbar = file;
    gui.helpToolbar = help;
    if (gui == m_current.gui)
        return;
    m_current.gui = gui;
    m_gui->setToolbarVisibility(display, dmm, graph, file, help);
    storeCurrent(SettingsArea::Gui);
}

void ConfigDlg::setSampleTimeSLOT(int sampleTime)
{
    m_current.recorder = RecorderPrefs::withSampleTime(m_current.recorder, sampleTime);
    RecorderSettings shown = m_recorder->values();
    shown.rate = m_current.recorder.rate;
    shown.rateUnit = m_current.recorder.rateUnit;
    m_recorder->setValues(shown);
    storeCurrent(SettingsArea::Recorder);
}

void ConfigDlg::setGraphSizeSLOT(int size, int length)
{
    m_current.scale = ScalePrefs::withGraphSize(m_current.scale, size, length);
    ScaleSettings shown = m_scale->values();
    shown.size = m_current.scale.size;
    shown.sizeUnit = m_current.scale.sizeUnit;
    shown.length = m_current.scale.length;
    shown.lengthUnit = m_current.scale.lengthUnit;
    m_scale->setValues(shown);
    storeCurrent(SettingsArea::Scale);
}

void ConfigDlg::setShowTipsSLOT(bool show)
{
    m_current.gui.showTip = show;
    m_gui->setShowTip(show);
    storeCurrent(SettingsArea::Gui);
}

void ConfigDlg::setCurrentTipSLOT(int tip)
{
    m_settings->set(QStringLiteral("Ohmix/tip-id"), tip);
    m_settings->flush();
}

void ConfigDlg::zoomInSLOT(double fac) { zoomTo(ScalePrefs::zoomedIn(m_current.scale, fac)); }

void ConfigDlg::zoomOutSLOT(double fac) { zoomTo(ScalePrefs::zoomedOut(m_current.scale, fac)); }

void ConfigDlg::zoomTo(const ScaleSettings &next)
{
    // The window size is in force at once; the page keeps any other edit not yet applied.
    m_current.scale = next;
    ScaleSettings shown = m_scale->values();
    shown.size = next.size;
    shown.sizeUnit = next.sizeUnit;
    m_scale->setValues(shown);
    storeCurrent(SettingsArea::Scale);
    emit zoomed();
}

void ConfigDlg::thresholdChangedSLOT(Threshold which, double value)
{
    // The line is the threshold of the edge in force, which the recorder has just moved:
    // that edge's key and field take the value, whatever edge the page shows unapplied.
    const QString text = engnumber::toString(value);
    switch (which) {
    case Threshold::StartTrigger: {
        const bool raising = m_current.recorder.startMode == RecorderSettings::RaisingThreshold;
        (raising ? m_current.recorder.raisingThreshold : m_current.recorder.fallingThreshold) = text;
        m_recorder->setThreshold(raising, value);
        storeCurrent(SettingsArea::Recorder);
        break;
    }
    case Threshold::External: {
        const bool raising = m_current.external.raising;
        (raising ? m_current.external.raisingThreshold : m_current.external.fallingThreshold) = text;
        m_execute->setThreshold(raising, value);
        storeCurrent(SettingsArea::External);
        break;
    }
    case Threshold::Integration:
        m_current.integration.threshold = text;
        m_integration->setThreshold(value);
        storeCurrent(SettingsArea::Integration);
        break;
    }
}
