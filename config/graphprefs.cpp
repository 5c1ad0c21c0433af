/*
 * Moves the graph's colours, line and point modes, line width and cursor style between the widgets
 * of a preference page and the configuration store. The widgets hold the working state:
 * defaultsSLOT fills them from the store, factoryDefaultsSLOT from constants, and applySLOT writes
 * them back. The getters read the widgets directly, so they return edits that have not been
 * applied yet. The colours run through one table, while the other options are named one by one in
 * each slot. m_config has to be set before defaultsSLOT or applySLOT is called.
 */
#include "config/graphprefs.h"

#include "app/settings.h"
#include "config/colorbutton.h"
#include "config/comboindex.h"
#include "config/pagecolor.h"
#include "resources/resources.h"

#include "ui_UIGraphPrefs.h"

namespace {

// The recorder colours; on this page read defaults and factory values agree.
struct ColorOption {
    const char *key;
    // A pointer to a member of the generated form class, so the static table needs no page
    // instance; the slots bind it to their own form with ui.get()->*option.button.
    ColorButton *Ui::UIGraphPrefs::*button;
    QRgb defaultColor;
};

// The three slots loop over this table, so a new row is loaded, reset and saved without further
// code; only its getter has to be written by hand.
const ColorOption colorOptions[] = {
    {"Graph/background", &Ui::UIGraphPrefs::ui_bgColor, qRgb(255, 255, 255)},         // white
    {"Graph/grid", &Ui::UIGraphPrefs::ui_gridColor, qRgb(160, 160, 164)},             // grey
    {"Graph/data", &Ui::UIGraphPrefs::ui_dataColor, qRgb(0, 0, 255)},                 // blue
    {"Graph/cursor", &Ui::UIGraphPrefs::ui_cursorColor, qRgb(0, 0, 0)},               // black
    {"Graph/start-trigger", &Ui::UIGraphPrefs::ui_startColor, qRgb(255, 0, 255)},     // magenta
    {"Graph/external-trigger", &Ui::UIGraphPrefs::ui_extColor, qRgb(0, 255, 255)},    // cyan
};

const char *const lineModeKey = "Graph/line-mode";
const char *const pointModeKey = "Graph/point-mode";
const char *const crosshairKey = "Graph/crosshair-cursor";
const char *const lineWidthKey = "Graph/line-width";

// The modes are combo box indexes and are stored as such, so reordering the entries in the form
// would change the meaning of settings already saved.
constexpr int defaultLineMode = 1;  // "Solid line"
constexpr int defaultPointMode = 0; // "No points"
constexpr bool defaultCrosshair = true;
constexpr int defaultLineWidth = 2;

} // namespace

GraphPrefs::GraphPrefs(QWidget *parent)
    : PrefWidget(parent)
    , ui(new Ui::UIGraphPrefs)
{
    ohmix::initResources();
    ui->setupUi(this);
    m_label = tr("Graph settings");
    m_description = tr("<b>Here you can configure the colors and drawing style for the graph.</b>");
    m_pixmap = new QPixmap(QStringLiteral(":/Symbols/graph.xpm"));
}

GraphPrefs::~GraphPrefs()
{
    // QPixmap is no QObject, so no parent deletes it; the page frees what its constructor
    // allocated.
    delete m_pixmap;
    m_pixmap = nullptr;
}

// Reloads the page from the store, dropping unapplied edits; the constants only stand in where a
// key gives no usable value.
void GraphPrefs::defaultsSLOT()
{
    Q_ASSERT_X(m_config, "GraphPrefs::defaultsSLOT", "the page has no configuration store");
    for (const ColorOption &option : colorOptions)
        (ui.get()->*option.button)
            ->setColor(pageColor(*m_config, QLatin1String(option.key), QColor(option.defaultColor)));
    setComboIndex(ui->ui_lineMode, m_config->getInt(QLatin1String(lineModeKey), defaultLineMode), defaultLineMode);
    setComboIndex(ui->ui_pointMode, m_config->getInt(QLatin1String(pointModeKey), defaultPointMode),
                  defaultPointMode);
    ui->ui_crosshair->setChecked(m_config->getBool(QLatin1String(crosshairKey), defaultCrosshair));
    ui->ui_lineWidth->setValue(m_config->getInt(QLatin1String(lineWidthKey), defaultLineWidth));
}

// Changes the widgets only, so it needs no store; the stored values stay until applySLOT runs.
void GraphPrefs::factoryDefaultsSLOT()
{
    for (const ColorOption &option : colorOptions)
        (ui.get()->*option.button)->setColor(QColor(option.defaultColor));
    ui->ui_lineMode->setCurrentIndex(defaultLineMode);
    ui->ui_pointMode->setCurrentIndex(defaultPointMode);
    ui->ui_lineWidth->setValue(defaultLineWidth);
    ui->ui_crosshair->setChecked(defaultCrosshair);
}

void GraphPrefs::applySLOT()
{
    // Q_ASSERT_X is compiled out of release builds, so the caller has to guarantee the store
    // there.
    Q_ASSERT_X(m_config, "GraphPrefs::applySLOT", "the page has no configuration store");
    for (const ColorOption &option : colorOptions)
        m_config->set(QLatin1String(option.key), (ui.get()->*option.button)->color());
    m_config->set(QLatin1String(lineWidthKey), ui->ui_lineWidth->value());
    m_config->set(QLatin1String(lineModeKey), ui->ui_lineMode->currentIndex());
    m_config->set(QLatin1String(pointModeKey), ui->ui_pointMode->currentIndex());
    m_config->set(QLatin1String(crosshairKey), ui->ui_crosshair->isChecked());
}

QColor GraphPrefs::bgColor() const { return ui->ui_bgColor->color(); }
QColor GraphPrefs::gridColor() const { return ui->ui_gridColor->color(); }
QColor GraphPrefs::dataColor() const { return ui->ui_dataColor->color(); }
QColor GraphPrefs::cursorColor() const { return ui->ui_cursorColor->color(); }
QColor GraphPrefs::startColor() const { return ui->ui_startColor->color(); }
QColor GraphPrefs::externalColor() const { return ui->ui_extColor->color(); }
int GraphPrefs::lineWidth() const { return ui->ui_lineWidth->value(); }
// A zero-based index, 1 being the solid line; Qt gives -1 when no entry is selected.
int GraphPrefs::lineMode() const { return ui->ui_lineMode->currentIndex(); }
int GraphPrefs::pointMode() const { return ui->ui_pointMode->currentIndex(); }
bool GraphPrefs::crosshair() const { return ui->ui_crosshair->isChecked(); }
