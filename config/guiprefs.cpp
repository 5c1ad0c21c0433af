/*
 * Moves the options for window, display, toolbars, alerts and start-up tip between a preference
 * page's widgets and the configuration store. Two tables, one of check boxes and one of colours,
 * drive loading, factory reset and saving, so the three slots treat the same set of options. The
 * widgets are the only copy of the state here: the setters change them, the getters read them, and
 * nothing reaches the store before applySLOT. Loading and applying need m_config to be set first.
 */
#include "config/guiprefs.h"

#include "app/settings.h"
#include "config/colorbutton.h"
#include "config/pagecolor.h"
#include "resources/resources.h"

#include "ui_UIGuiPrefs.h"


namespace {

// The page's check boxes with their keys, read defaults (for a missing key) and factory values.
struct BoolOption {
    const char *key;
    QCheckBox *Ui::UIGuiPrefs::*box;
    // Kept apart from the factory value so that a missing key may load differently from what a
    // factory reset sets; in the rows below both are true.
    bool readDefault;
    bool factory;
};

// The keys have to be distinct: applySLOT writes the rows in order, so of two rows sharing a key
// the later box would win.
const BoolOption boolOptions[] = {
    {"Save/window-pos", &Ui::UIGuiPrefs::ui_saveWindowPos, true, true},
    {"Save/window-size", &Ui::UIGuiPrefs::ui_saveWindowSize, true, true},
    {"Display/show", &Ui::UIGuiPrefs::ui_showDisplay, true, true},
    {"Display/display-bar", &Ui::UIGuiPrefs::ui_showBar, true, true},
    {"Display/display-min-max", &Ui::UIGuiPrefs::ui_showMinMax, true, true},
    {"Alert/unsaved-file", &Ui::UIGuiPrefs::ui_alertUnsavedData, true, true},
    {"Icons/text-label", &Ui::UIGuiPrefs::ui_textLabel, true, true},
    {"Toolbar/dmm", &Ui::UIGuiPrefs::ui_dmmToolBar, true, true},
    {"Toolbar/graph", &Ui::UIGuiPrefs::ui_graphToolBar, true, true},
    {"Toolbar/file", &Ui::UIGuiPrefs::ui_fileToolBar, true, true},
    {"Toolbar/help", &Ui::UIGuiPrefs::ui_helpToolBar, true, true},
    {"Ohmix/show-tip", &Ui::UIGuiPrefs::ui_tipOfTheDay, true, true},
};

// The display colours; read default and factory value agree.
struct ColorOption {
    const char *key;
    ColorButton *Ui::UIGuiPrefs::*button;
    // A plain packed value, turned into a QColor on use: qRgb(212, 220, 207) is 0xffd4dccf, with
    // the top byte as opaque alpha.
    QRgb defaultColor;
};

const ColorOption colorOptions[] = {
    {"Display/display-background", &Ui::UIGuiPrefs::ui_bgColorDisplay, qRgb(212, 220, 207)},
    {"Display/display-text", &Ui::UIGuiPrefs::ui_textColor, qRgb(0, 0, 0)},
};

// These two keys have no widget, so they stay out of the tables and only applySLOT handles them.
const char *const versionKey = "Ohmix/version";
const char *const revisionKey = "Ohmix/revision";

} // namespace

GuiPrefs::GuiPrefs(QWidget *parent)
    : PrefWidget(parent)
    , ui(new Ui::UIGuiPrefs)
{
    ohmix::initResources();
    ui->setupUi(this);
    m_label = tr("GUI settings");
    m_description = tr("<b>Here you can configure Ohmix's visual appearance and behaviour.</b>");
    m_pixmap = new QPixmap(QStringLiteral(":/Symbols/gui.xpm"));
}

GuiPrefs::~GuiPrefs()
{
    // The pixmap comes from new in the constructor; clearing the pointer keeps the base class,
    // destroyed after this body, from seeing a stale address.
    delete m_pixmap;
    m_pixmap = nullptr;
}

// Overwrites whatever the setters or the user put into the widgets since the last apply.
void GuiPrefs::defaultsSLOT()
{
    Q_ASSERT_X(m_config, "GuiPrefs::defaultsSLOT", "the page has no configuration store");
    for (const BoolOption &option : boolOptions)
        (ui.get()->*option.box)->setChecked(m_config->getBool(QLatin1String(option.key), option.readDefault));
    // pageColor may give the default instead of the stored colour, for a converted old file or a
    // value that is no colour; the next applySLOT then stores that default.
    for (const ColorOption &option : colorOptions)
        (ui.get()->*option.button)
            ->setColor(pageColor(*m_config, QLatin1String(option.key), QColor(option.defaultColor)));
}

void GuiPrefs::factoryDefaultsSLOT()
{
    for (const BoolOption &option : boolOptions)
        (ui.get()->*option.box)->setChecked(option.factory);
    for (const ColorOption &option : colorOptions)
        (ui.get()->*option.button)->setColor(QColor(option.defaultColor));
}

void GuiPrefs::applySLOT()
{
    Q_ASSERT_X(m_config, "GuiPrefs::applySLOT", "the page has no configuration store");
    // The version and revision are written on each apply, whether or not an option changed, so the
    // store is marked with the format its values are written in.
    m_config->set(QLatin1String(versionKey), configVersion);
    m_config->set(QLatin1String(revisionKey), configRevision);
    for (const BoolOption &option : boolOptions)
        m_config->set(QLatin1String(option.key), (ui.get()->*option.box)->isChecked());
    for (const ColorOption &option : colorOptions)
        m_config->set(QLatin1String(option.key), (ui.get()->*option.button)->color());
}

// Only ticks or clears the box: applySLOT has to follow for the choice to be stored, and a
// defaultsSLOT before that discards it.
void GuiPrefs::setShowTip(bool show) { ui->ui_tipOfTheDay->setChecked(show); }

// The five flags have the same type, so the compiler cannot catch a swapped pair; the order is
// display, dmm, graph, file, help. The bar and min/max boxes of the display keep their state.
void GuiPrefs::setToolbarVisibility(bool display, bool dmm, bool graph, bool file, bool help)
{
    ui->ui_showDisplay->setChecked(display);
    ui->ui_dmmToolBar->setChecked(dmm);
    ui->ui_graphToolBar->setChecked(graph);
    ui->ui_fileToolBar->setChecked(file);
    ui->ui_helpToolBar->setChecked(help);
}

bool GuiPrefs::showDisplay() const { return ui->ui_showDisplay->isChecked(); }
bool GuiPrefs::showBar() const { return ui->ui_showBar->isChecked(); }
bool GuiPrefs::showMinMax() const { return ui->ui_showMinMax->isChecked(); }
QColor GuiPrefs::displayBackgroundColor() const { return ui->ui_bgColorDisplay->color(); }
QColor GuiPrefs::displayTextColor() const { return ui->ui_textColor->color(); }
bool GuiPrefs::alertUnsavedData() const { return ui->ui_alertUnsavedData->isChecked(); }
bool GuiPrefs::saveWindowPosition() const { return ui->ui_saveWindowPos->isChecked(); }
bool GuiPrefs::saveWindowSize() const { return ui->ui_saveWindowSize->isChecked(); }
bool GuiPrefs::useTextLabel() const { return ui->ui_textLabel->isChecked(); }
bool GuiPrefs::showDmmToolbar() const { return ui->ui_dmmToolBar->isChecked(); }
bool GuiPrefs::showGraphToolbar() const { return ui->ui_graphToolBar->isChecked(); }
bool GuiPrefs::showFileToolbar() const { return ui->ui_fileToolBar->isChecked(); }
bool GuiPrefs::showHelpToolbar() const { return ui->ui_helpToolBar->isChecked(); }
bool GuiPrefs::showTip() const { return ui->ui_tipOfTheDay->isChecked(); }
