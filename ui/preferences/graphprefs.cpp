// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/preferences/graphprefs.h"

#include "core/settings/settings.h"
#include "ui/preferences/colorbutton.h"
#include "ui/preferences/comboindex.h"
#include "ui/resources/resources.h"

#include "ui_UIGraphPrefs.h"

namespace {

// The recorder colours with their members of GraphStyle.
struct ColorOption {
    // Pointers to members name a field without an object, so one row serves whichever GraphStyle
    // and form a loop applies it to.
    QColor GraphStyle::*value;
    ColorButton *Ui::UIGraphPrefs::*button;
};

// Both setValues() and values() walk this table, so a new colour needs one row here to be shown
// and read back. Without it, values() would return that member's default and applySLOT() would
// store it over the saved colour.
const ColorOption colorOptions[] = {
    {&GraphStyle::background, &Ui::UIGraphPrefs::ui_bgColor},
    {&GraphStyle::grid, &Ui::UIGraphPrefs::ui_gridColor},
    {&GraphStyle::data, &Ui::UIGraphPrefs::ui_dataColor},
    {&GraphStyle::cursor, &Ui::UIGraphPrefs::ui_cursorColor},
    {&GraphStyle::startTrigger, &Ui::UIGraphPrefs::ui_startColor},
    {&GraphStyle::externalTrigger, &Ui::UIGraphPrefs::ui_extColor},
};

} // namespace

GraphPrefs::GraphPrefs(QWidget *parent)
    : PrefWidget(parent)
    , ui(new Ui::UIGraphPrefs)
{
    // Registered before setupUi() and the pixmap below, because both may load images from the
    // resources.
    ohmix::initResources();
    ui->setupUi(this);
    m_label = tr("Graph settings");
    m_description = tr("<b>Here you can configure the colors and drawing style for the graph.</b>");
    m_pixmap = new QPixmap(QStringLiteral(":/Symbols/graph.xpm"));
}

// The destructor lives here because unique_ptr needs the complete Ui type, which the generated
// header supplies.
GraphPrefs::~GraphPrefs()
{
    // The base class holds this pointer but does not free it, so the page has to.
    delete m_pixmap;
    m_pixmap = nullptr;
}

void GraphPrefs::setValues(const GraphStyle &v)
{
    // A default-constructed style supplies the fallback indexes: if v.lineMode were -1, the combo
    // box would show read.lineMode instead.
    const GraphStyle read;
    // unique_ptr has no ->* operator, so the loop needs the raw pointer from get() to apply a
    // row's member pointer.
    for (const ColorOption &option : colorOptions)
        (ui.get()->*option.button)->setColor(v.*option.value);
    setComboIndex(ui->ui_lineMode, v.lineMode, read.lineMode);
    setComboIndex(ui->ui_pointMode, v.pointMode, read.pointMode);
    ui->ui_crosshair->setChecked(v.crosshair);
    ui->ui_lineWidth->setValue(v.lineWidth);
}

GraphStyle GraphPrefs::values() const
{
    // Starts from the defaults, so a member that is not assigned below keeps its default value.
    GraphStyle v;
    for (const ColorOption &option : colorOptions)
        v.*option.value = (ui.get()->*option.button)->color();
    v.lineWidth = ui->ui_lineWidth->value();
    // The index is the value itself, so reordering the form's items changes the meaning of
    // settings already stored.
    v.lineMode = ui->ui_lineMode->currentIndex();
    v.pointMode = ui->ui_pointMode->currentIndex();
    v.crosshair = ui->ui_crosshair->isChecked();
    return v;
}

void GraphPrefs::defaultsSLOT()
{
    // setConfig() must have run first; Qt drops this check from release builds.
    Q_ASSERT_X(m_config, "GraphPrefs::defaultsSLOT", "the page has no configuration store");
    setValues(m_config->graph());
}

// Read defaults and factory values agree on this page.
void GraphPrefs::factoryDefaultsSLOT() { setValues(GraphStyle()); }

void GraphPrefs::applySLOT()
{
    Q_ASSERT_X(m_config, "GraphPrefs::applySLOT", "the page has no configuration store");
    m_config->setGraph(values());
}

// The getters from here on read the widgets, not the store, so they return edits that have not
// been applied yet.
QColor GraphPrefs::bgColor() const { return ui->ui_bgColor->color(); }
QColor GraphPrefs::gridColor() const { return ui->ui_gridColor->color(); }
QColor GraphPrefs::dataColor() const { return ui->ui_dataColor->color(); }
QColor GraphPrefs::cursorColor() const { return ui->ui_cursorColor->color(); }
QColor GraphPrefs::startColor() const { return ui->ui_startColor->color(); }
QColor GraphPrefs::externalColor() const { return ui->ui_extColor->color(); }
int GraphPrefs::lineWidth() const { return ui->ui_lineWidth->value(); }
int GraphPrefs::lineMode() const { return ui->ui_lineMode->currentIndex(); }
int GraphPrefs::pointMode() const { return ui->ui_pointMode->currentIndex(); }
bool GraphPrefs::crosshair() const { return ui->ui_crosshair->isChecked(); }
