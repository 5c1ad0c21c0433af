/*
 * Runs a preferences dialog whose seven pages share one Settings store. The constructor builds the
 * pages in PageId order, hands each the store and then fills them through the cancel path.
 * Applying queues the dialog's own keys, lets each page queue its values, flushes once and only
 * then emits accepted(). Cancelling drops what is queued and reloads the widgets from the store.
 * Most queries go straight to a page widget, so callers see edits that have not been applied yet,
 * while winRect() and tipId() read the store.
 */
#include "config/configdlg.h"

#include "app/settings.h"
#include "config/executeprefs.h"
#include "config/graphprefs.h"
#include "config/guiprefs.h"
#include "config/integrationprefs.h"
#include "meter/dmmprefs.h"
#include "recorder/recorderprefs.h"
#include "recorder/scaleprefs.h"
#include "resources/resources.h"

#include "ui_UIConfigDlg.h"

#include <QColorDialog>
#include <QDir>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QScrollBar>

#include <algorithm>
#include <iostream>

namespace {
// Page ids: list row and stack index at once.
enum PageId { RecorderPage = 0, ScalePage, MeterPage, GuiPage, GraphPage, IntegrationPage, ExecutePage, PageCount };

// The apply and cancel paths both build their keys here, so the names written and read cannot
// drift apart. Slot 3 gives "Custom colors/color_3".
QString customColorKey(int n) { return QStringLiteral("Custom colors/color_%1").arg(n); }
} // namespace

// Handing the list to the base constructor appends the item to it, so the order of construction
// decides the row.
ConfigItem::ConfigItem(int id, const QPixmap &pixmap, const QString &label, QListWidget *list)
    : QListWidgetItem(QIcon(pixmap), label, list)
    , m_id(id)
{
}

// Used as the default argument of the constructor. A caller that wants no message boxes passes an
// empty hook or one of its own.
ConfigDlg::NoticeHook ConfigDlg::defaultNotices()
{
    return [](const Settings &settings) { welcome::show(settings); };
}

ConfigDlg::ConfigDlg(QWidget *parent, NoticeHook showNotices)
    : QDialog(parent)
    , ui(new Ui::UIConfigDlg)
{
    // Has to come before setupUi() and the page constructors, because icons are loaded from
    // resource paths there.
    ohmix::initResources();
    ui->setupUi(this);

    // The store must exist before the notice hook and the setConfig() calls below, which all
    // receive it.
    m_settings = new Settings(this, QDir::homePath() + QLatin1String("/.ohmixrc"));
    // An empty hook means no notices. Calling an empty std::function would throw, hence the test.
    if (showNotices)
        showNotices(*m_settings);

    // The stack is the parent of each page, so the pages are destroyed with it and need no delete
    // of their own.
    m_recorder = new RecorderPrefs(ui->ui_stack);
    m_scale = new ScalePrefs(ui->ui_stack);
    m_dmm = new DmmPrefs(ui->ui_stack);
    m_gui = new GuiPrefs(ui->ui_stack);
    m_graph = new GraphPrefs(ui->ui_stack);
    m_integration = new IntegrationPrefs(ui->ui_stack);
    m_execute = new ExecutePrefs(ui->ui_stack);
    // The order must match PageId, because the array index becomes the page's id, its list row and
    // its stack index. Swapping two entries here would make a constant such as MeterPage open the
    // wrong page.
    PrefWidget *const pages[PageCount] = {m_recorder, m_scale, m_dmm, m_gui, m_graph, m_integration, m_execute};
    for (int id = 0; id < PageCount; ++id) {
        PrefWidget *p = pages[id];
        p->setId(id);
        // The list takes ownership of the item. A page without a pixmap gets an empty icon.
        new ConfigItem(id, p->pixmap() ? *p->pixmap() : QPixmap(), p->label(), ui->ui_list);
        p->setConfig(m_settings);
        // Inserting at the id rather than appending keeps stack index and id equal even if the
        // form brings stack pages of its own, which are pushed behind.
        ui->ui_stack->insertWidget(id, p);
    }

    // Wide enough for the longest title, so no entry is cut off.
    ui->ui_list->setMinimumWidth(ui->ui_list->sizeHintForColumn(0) + 2 * ui->ui_list->frameWidth() +
                                 ui->ui_list->verticalScrollBar()->sizeHint().width());

    // Must follow the loop above, since it walks the stack and each page needs its store to load
    // from. The hide() at its end does nothing to a dialog that is not yet shown.
    on_ui_buttonBox_rejected(); // loads custom colours and every page

    // A stored page id that matches no page shows the meter page, so the id that the
    // next apply stores is a valid one again.
    setPage(m_settings->getInt(QStringLiteral("Config/LastItem"), MeterPage));
    if (!ui->ui_list->currentItem())
        setPage(MeterPage);

    // Comes last so that the size takes in the inserted pages and the widened list.
    adjustSize();
}

// Only the form structure is deleted by hand. The widgets go with their parents, and the printer
// belongs to the caller.
ConfigDlg::~ConfigDlg() { delete ui; }

// Returns null for an id outside the stack and for a stack widget that is not a PrefWidget, so
// callers have to test the result.
PrefWidget *ConfigDlg::page(int id) const { return qobject_cast<PrefWidget *>(ui->ui_stack->widget(id)); }

void ConfigDlg::showPage(int id)
{
    // An id without a page leaves the stack, help text and help picture as they are, so the three
    // keep describing the same page.
    PrefWidget *p = page(id);
    if (!p)
        return;
    ui->ui_stack->setCurrentWidget(p);
    ui->ui_helpText->setText(p->description());
    ui->ui_helpPixmap->setPixmap(p->pixmap() ? *p->pixmap() : QPixmap());
}

// setupUi() connects this slot by its name, so renaming it or the list widget breaks the link
// without a compile error. The current item is null when the list loses its selection, and the
// cast then yields null too.
void ConfigDlg::on_ui_list_currentItemChanged(QListWidgetItem *current, QListWidgetItem *)
{
    if (auto *item = dynamic_cast<ConfigItem *>(current))
        showPage(item->id());
}

// Looks the row up by item id. An unknown id changes nothing, which the constructor relies on when
// it falls back to the meter page.
void ConfigDlg::setPage(int id)
{
    for (int row = 0; row < ui->ui_list->count(); ++row) {
        auto *item = static_cast<ConfigItem *>(ui->ui_list->item(row));
        if (item->id() == id) {
            ui->ui_list->setCurrentRow(row);
            // Selecting a row that is already current emits no signal, so the page is also shown
            // directly.
            showPage(id);
            return;
        }
    }
}

// Resets the visible page only. The other pages keep their edits.
void ConfigDlg::on_ui_factoryDefaults_clicked()
{
    if (auto *p = qobject_cast<PrefWidget *>(ui->ui_stack->currentWidget()))
        p->factoryDefaultsSLOT();
}

void ConfigDlg::on_ui_buttonBox_clicked(QAbstractButton *button)
{
    // The button box emits clicked() before accepted(), so the flag is already up to date when the
    // apply path reads it. For Apply it is false and the dialog stays open.
    const QDialogButtonBox::ButtonRole role = ui->ui_buttonBox->buttonRole(button);
    m_okPressed = role == QDialogButtonBox::AcceptRole;
    // OK and Cancel reach the apply and cancel paths through accepted() and rejected().
    if (role == QDialogButtonBox::ApplyRole)
        on_ui_buttonBox_accepted();
}

// Also called directly by storePrinter(), setSampleTimeSLOT() and setGraphSizeSLOT(). Each such
// call stores every page, including edits the user has typed but not yet applied.
void ConfigDlg::on_ui_buttonBox_accepted()
{
    const int colors = QColorDialog::customCount();
    m_settings->set(QStringLiteral("Custom colors/count"), colors);
    for (int n = 0; n < colors; ++n)
        m_settings->set(customColorKey(n), QColorDialog::customColor(n));

    m_settings->set(QStringLiteral("Position/x"), m_winRect.left());
    m_settings->set(QStringLiteral("Position/y"), m_winRect.top());
    // QRect::right() is left + width - 1, so the 1 is added back: left 100 and width 500 give
    // right 599, and 599 - 100 + 1 = 500. The height works the same way.
    m_settings->set(QStringLiteral("Position/width"), m_winRect.right() - m_winRect.left() + 1);
    m_settings->set(QStringLiteral("Position/height"), m_winRect.bottom() - m_winRect.top() + 1);

    // Without a printer yet there is no setup to store; the stored one stays.
    if (m_printer) {
        const QPageLayout layout = m_printer->pageLayout();
        m_settings->set(QStringLiteral("Printer/page-size"), int(layout.pageSize().id()));
        m_settings->set(QStringLiteral("Printer/page-orientation"), int(layout.orientation()));
        m_settings->set(QStringLiteral("Printer/color"), int(m_printer->colorMode()));
        m_settings->set(QStringLiteral("Printer/name"), m_printer->printerName());
        m_settings->set(QStringLiteral("Printer/filename"), m_printer->outputFileName());
        m_settings->set(QStringLiteral("Printer/print-file"), m_printer->outputFormat() == QPrinter::PdfFormat);
    }

    // With no current item the id stored earlier stays.
    if (auto *item = dynamic_cast<ConfigItem *>(ui->ui_list->currentItem()))
        m_settings->set(QStringLiteral("Config/LastItem"), item->id());

    // Pages queue their values here, before the flush, so that one write covers them all.
    for (int id = 0; id < ui->ui_stack->count(); ++id) {
        if (PrefWidget *p = page(id))
            p->applySLOT();
    }
    m_settings->flush();
    // Emitted after the flush, so listeners that react to it find both the widgets and the store
    // up to date.
    emit accepted();

    // Both tests are needed. The flag stays true after an OK, so without the sender check a later
    // call from setSampleTimeSLOT() could hide a reopened dialog. Apply also arrives from the
    // button box, and there the flag keeps the dialog open.
    if (sender() == ui->ui_buttonBox && m_okPressed)
        hide();
}

void ConfigDlg::on_ui_buttonBox_rejected()
{
    // Comes first, so that the reads below return stored values and not queued ones.
    m_settings->discardPending();

    // A stored count above the number of slots is cut to that number, and a negative one makes the
    // loop do nothing.
    const int colors = std::min(m_settings->getInt(QStringLiteral("Custom colors/count"), 0),
                                QColorDialog::customCount());
    for (int n = 0; n < colors; ++n)
        QColorDialog::setCustomColor(n, m_settings->getColor(customColorKey(n), Qt::white));

    for (int id = 0; id < ui->ui_stack->count(); ++id) {
        if (PrefWidget *p = page(id))
            p->defaultsSLOT();
    }
    hide();
}

// Reads the store, not m_winRect, so a rectangle given to setWinRect() shows up here only after
// the next apply. Missing keys give 500 x 350 at the origin.
QRect ConfigDlg::winRect() const
{
    return QRect(m_settings->getInt(QStringLiteral("Position/x"), 0), m_settings->getInt(QStringLiteral("Position/y"), 0),
                 m_settings->getInt(QStringLiteral("Position/width"), 500),
                 m_settings->getInt(QStringLiteral("Position/height"), 350));
}

void ConfigDlg::setWinRect(const QRect &rect) { m_winRect = rect; }

// Copies the stored setup into the printer and keeps the pointer for later applies, so the printer
// must outlive its use here or be replaced. Null detaches it, after which applying leaves the
// stored printer keys alone.
void ConfigDlg::setPrinter(QPrinter *printer)
{
    m_printer = printer;
    if (!printer)
        return;
    // Values outside the enumerations (a damaged configuration) leave that part of
    // the printer's setup as it is.
    const int sizeId = m_settings->getInt(QStringLiteral("Printer/page-size"), QPageSize::A4);
    if (sizeId >= 0 && sizeId <= QPageSize::LastPageSize)
        printer->setPageSize(QPageSize(QPageSize::PageSizeId(sizeId)));
    const int orientation = m_settings->getInt(QStringLiteral("Printer/page-orientation"), QPageLayout::Portrait);
    if (orientation == QPageLayout::Portrait || orientation == QPageLayout::Landscape)
        printer->setPageOrientation(QPageLayout::Orientation(orientation));
    const int color = m_settings->getInt(QStringLiteral("Printer/color"), QPrinter::Color);
    if (color == QPrinter::GrayScale || color == QPrinter::Color)
        printer->setColorMode(QPrinter::ColorMode(color));
    printer->setPrinterName(m_settings->getString(QStringLiteral("Printer/name"), QStringLiteral("lp")));
    printer->setOutputFileName(m_settings->getString(QStringLiteral("Printer/filename"), QString()));
    // Set last, because setOutputFileName() can change the output format by itself, depending on
    // the name.
    printer->setOutputFormat(m_settings->getBool(QStringLiteral("Printer/print-file"), false) ? QPrinter::PdfFormat
                                                                                                : QPrinter::NativeFormat);
}

// Unlike setPrinter(), this does not load the stored setup into the printer. The printer's present
// state is taken as the new setup and stored by a full apply.
void ConfigDlg::storePrinter(QPrinter *printer)
{
    m_printer = printer;
    on_ui_buttonBox_accepted();
}

int ConfigDlg::tipId() const { return m_settings->getInt(QStringLiteral("Ohmix/tip-id"), 0); }

void ConfigDlg::setToolbarVisibility(bool display, bool dmm, bool graph, bool file, bool help)
{
    m_gui->setToolbarVisibility(display, dmm, graph, file, help);
}

void ConfigDlg::connectSLOT(bool connected) { Q_UNUSED(connected) }

// The page widget has to be changed first, since the apply path stores whatever the widgets hold.
void ConfigDlg::setSampleTimeSLOT(int sampleTime)
{
    m_recorder->setSampleTimeSLOT(sampleTime);
    on_ui_buttonBox_accepted();
}

void ConfigDlg::setGraphSizeSLOT(int size, int length)
{
    m_scale->setGraphSizeSLOT(size, length);
    on_ui_buttonBox_accepted();
}

void ConfigDlg::setShowTipsSLOT(bool show) { m_gui->setShowTip(show); }

// Stores this one key without the apply path, so no page is saved and accepted() is not emitted.
void ConfigDlg::setCurrentTipSLOT(int tip)
{
    m_settings->set(QStringLiteral("Ohmix/tip-id"), tip);
    m_settings->flush();
}

// Changes the page widget and announces it with zoomed() rather than accepted(). The new size is
// not written until the next apply.
void ConfigDlg::zoomInSLOT(double fac)
{
    m_scale->zoomInSLOT(fac);
    emit zoomed();
}

void ConfigDlg::zoomOutSLOT(double fac)
{
    m_scale->zoomOutSLOT(fac);
    emit zoomed();
}

// Passes a threshold set with a graph cursor to the page that holds it. No apply runs here, so the
// getters return the new value before it is stored.
void ConfigDlg::thresholdChangedSLOT(DMMGraph::CursorMode mode, double value)
{
    switch (mode) {
    case DMMGraph::TriggerCursor:
        m_recorder->setThreshold(value);
        break;
    case DMMGraph::ExternalCursor:
        m_execute->setThreshold(value);
        break;
    case DMMGraph::IntegrationCursor:
        m_integration->setThreshold(value);
        break;
    default:
        std::cerr << "Unexpected CursorMode in configdlg:418" << std::endl;
        break;
    }
}

// Recorder page.
int ConfigDlg::startMode() const { return m_recorder->startMode(); }
int ConfigDlg::sampleRate() const { return m_recorder->sampleRate(); }
int ConfigDlg::sampleTime() const { return m_recorder->sampleTime(); }
double ConfigDlg::raisingThreshold() const { return m_recorder->raisingThreshold(); }
double ConfigDlg::fallingThreshold() const { return m_recorder->fallingThreshold(); }
QTime ConfigDlg::startTime() const { return m_recorder->startTime(); }
// Scale page.
bool ConfigDlg::autoScale() const { return m_scale->autoScale(); }
bool ConfigDlg::includeZero() const { return m_scale->includeZero(); }
double ConfigDlg::scaleMin() const { return m_scale->scaleMin(); }
double ConfigDlg::scaleMax() const { return m_scale->scaleMax(); }
// Zooming alters this value, so users of it have to read it again after zoomed().
int ConfigDlg::windowSize() const { return m_scale->windowSize(); }
int ConfigDlg::windowLength() const { return m_scale->windowLength(); }
// Meter page.
QString ConfigDlg::port() const { return m_dmm->port(); }
QString ConfigDlg::model() const { return m_dmm->model(); }
int ConfigDlg::speed() const { return m_dmm->speed(); }
int ConfigDlg::bits() const { return m_dmm->bits(); }
int ConfigDlg::stopBits() const { return m_dmm->stopBits(); }
int ConfigDlg::parity() const { return m_dmm->parity(); }
bool ConfigDlg::rts() const { return m_dmm->rts(); }
bool ConfigDlg::cts() const { return m_dmm->cts(); }
bool ConfigDlg::dsr() const { return m_dmm->dsr(); }
bool ConfigDlg::dtr() const { return m_dmm->dtr(); }
bool ConfigDlg::externalSetup() const { return m_dmm->externalSetup(); }
bool ConfigDlg::reconnect() const { return m_dmm->reconnect(); }
ReadEvent::DataFormat ConfigDlg::format() const { return m_dmm->format(); }
int ConfigDlg::display() const { return m_dmm->display(); }
int ConfigDlg::numValues() const { return m_dmm->numValues(); }
QString ConfigDlg::deviceListText() const { return m_dmm->deviceListText(); }
// GUI page.
bool ConfigDlg::showDisplay() const { return m_gui->showDisplay(); }
bool ConfigDlg::showBar() const { return m_gui->showBar(); }
bool ConfigDlg::showMinMax() const { return m_gui->showMinMax(); }
QColor ConfigDlg::displayBackgroundColor() const { return m_gui->displayBackgroundColor(); }
QColor ConfigDlg::displayTextColor() const { return m_gui->displayTextColor(); }
bool ConfigDlg::alertUnsavedData() const { return m_gui->alertUnsavedData(); }
bool ConfigDlg::saveWindowPosition() const { return m_gui->saveWindowPosition(); }
bool ConfigDlg::saveWindowSize() const { return m_gui->saveWindowSize(); }
bool ConfigDlg::useTextLabel() const { return m_gui->useTextLabel(); }
bool ConfigDlg::showDmmToolbar() const { return m_gui->showDmmToolbar(); }
bool ConfigDlg::showGraphToolbar() const { return m_gui->showGraphToolbar(); }
bool ConfigDlg::showFileToolbar() const { return m_gui->showFileToolbar(); }
bool ConfigDlg::showHelpToolbar() const { return m_gui->showHelpToolbar(); }
bool ConfigDlg::showTip() const { return m_gui->showTip(); }
// Graph page.
QColor ConfigDlg::bgColor() const { return m_graph->bgColor(); }
QColor ConfigDlg::gridColor() const { return m_graph->gridColor(); }
QColor ConfigDlg::dataColor() const { return m_graph->dataColor(); }
QColor ConfigDlg::cursorColor() const { return m_graph->cursorColor(); }
QColor ConfigDlg::startColor() const { return m_graph->startColor(); }
QColor ConfigDlg::externalColor() const { return m_graph->externalColor(); }
int ConfigDlg::lineWidth() const { return m_graph->lineWidth(); }
int ConfigDlg::lineMode() const { return m_graph->lineMode(); }
int ConfigDlg::pointMode() const { return m_graph->pointMode(); }
bool ConfigDlg::crosshair() const { return m_graph->crosshair(); }
// Integration page.
bool ConfigDlg::showIntegration() const { return m_integration->showIntegration(); }
QColor ConfigDlg::intColor() const { return m_integration->intColor(); }
QColor ConfigDlg::intThresholdColor() const { return m_integration->intThresholdColor(); }
int ConfigDlg::intLineWidth() const { return m_integration->intLineWidth(); }
int ConfigDlg::intLineMode() const { return m_integration->intLineMode(); }
int ConfigDlg::intPointMode() const { return m_integration->intPointMode(); }
double ConfigDlg::intScale() const { return m_integration->intScale(); }
double ConfigDlg::intOffset() const { return m_integration->intOffset(); }
double ConfigDlg::intThreshold() const { return m_integration->intThreshold(); }
// External command page.
bool ConfigDlg::startExternal() const { return m_execute->startExternal(); }
bool ConfigDlg::externalFalling() const { return m_execute->externalFalling(); }
// Returns the threshold of the edge chosen on the page, raising or falling, so it changes when
// externalFalling() does.
double ConfigDlg::externalThreshold() const { return m_execute->externalThreshold(); }
bool ConfigDlg::disconnectExternal() const { return m_execute->disconnectExternal(); }
QString ConfigDlg::externalCommand() const { return m_execute->externalCommand(); }
