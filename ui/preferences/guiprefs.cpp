// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/preferences/guiprefs.h"

#include "core/settings/settings.h"
#include "ui/preferences/colorbutton.h"
#include "ui/resources/resources.h"

#include "ui_UIGuiPrefs.h"


namespace {

// The window's check boxes with their members of GuiSettings.
struct BoolOption {
    // Together the two member pointers tie one flag to one check box, whichever GuiSettings object
    // is being shown or filled.
    bool GuiSettings::*value;
    QCheckBox *Ui::UIGuiPrefs::*box;
};

// The table drives setValues() and guiValues() alike, so a row keeps both directions in step. For
// example, the last row copies showTip to ui_tipOfTheDay when showing and back again when reading.
// A flag without a row would always be read back as its default.
const BoolOption boolOptions[] = {
    {&GuiSettings::saveWindowPosition, &Ui::UIGuiPrefs::ui_saveWindowPos},
    {&GuiSettings::saveWindowSize, &Ui::UIGuiPrefs::ui_saveWindowSize},
    {&GuiSettings::showDisplay, &Ui::UIGuiPrefs::ui_showDisplay},
    {&GuiSettings::alertUnsavedData, &Ui::UIGuiPrefs::ui_alertUnsavedData},
    {&GuiSettings::textLabels, &Ui::UIGuiPrefs::ui_textLabel},
    {&GuiSettings::dmmToolbar, &Ui::UIGuiPrefs::ui_dmmToolBar},
    {&GuiSettings::graphToolbar, &Ui::UIGuiPrefs::ui_graphToolBar},
    {&GuiSettings::fileToolbar, &Ui::UIGuiPrefs::ui_fileToolBar},
    {&GuiSettings::helpToolbar, &Ui::UIGuiPrefs::ui_helpToolBar},
    {&GuiSettings::showTip, &Ui::UIGuiPrefs::ui_tipOfTheDay},
};

} // namespace

// Resources are registered before the form is built and the pixmap is loaded, since both may
// depend on them.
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

// Defined in this file because the unique_ptr member can only destroy a complete Ui type; the
// pixmap is a raw pointer and is freed by hand.
GuiPrefs::~GuiPrefs()
{
    delete m_pixmap;
    m_pixmap = nullptr;
}

// Fills the page from two structs at once, since its widgets are split between window behaviour
// and display look. Both are shown together, so a caller that wants to change one must pass the
// current state of the other as well, from guiValues() or displayValues().
void GuiPrefs::setValues(const GuiSettings &gui, const DisplaySettings &display)
{
    for (const BoolOption &option : boolOptions)
        (ui.get()->*option.box)->setChecked(gui.*option.value);
    // The display's flags belong to the other struct and so cannot be rows of boolOptions;
    // displayValues() must mirror these four lines.
    ui->ui_showBar->setChecked(display.showBar);
    ui->ui_showMinMax->setChecked(display.showMinMax);
    ui->ui_bgColorDisplay->setColor(display.background);
    ui->ui_textColor->setColor(display.text);
}

GuiSettings GuiPrefs::guiValues() const
{
    // Flags that have no row in the table keep the struct's defaults.
    GuiSettings gui;
    for (const BoolOption &option : boolOptions)
        gui.*option.value = (ui.get()->*option.box)->isChecked();
    return gui;
}

DisplaySettings GuiPrefs::displayValues() const
{
    DisplaySettings display;
    display.showBar = ui->ui_showBar->isChecked();
    display.showMinMax = ui->ui_showMinMax->isChecked();
    display.background = ui->ui_bgColorDisplay->color();
    display.text = ui->ui_textColor->color();
    return display;
}

void GuiPrefs::defaultsSLOT()
{
    // The store is dereferenced next, so setConfig() has to come before this slot; the check
    // exists only in builds with Qt assertions enabled.
    Q_ASSERT_X(m_config, "GuiPrefs::defaultsSLOT", "the page has no configuration store");
    setValues(m_config->gui(), m_config->display());
}

// Read defaults and factory values agree on this page.
void GuiPrefs::factoryDefaultsSLOT() { setValues(GuiSettings(), DisplaySettings()); }

void GuiPrefs::applySLOT()
{
    Q_ASSERT_X(m_config, "GuiPrefs::applySLOT", "the page has no configuration store");
    // Only this page among the preference pages stamps the version, so applying all pages stamps
    // it once.
    m_config->stampVersion();
    m_config->setGui(guiValues());
    m_config->setDisplay(displayValues());
}

// Keeps the check box in step with a change made elsewhere; otherwise the next applySLOT() would
// write the old choice back.
void GuiPrefs::setShowTip(bool show) { ui->ui_tipOfTheDay->setChecked(show); }

// Five neighbouring bools compile in any order, so callers must keep to display, dmm, graph, file,
// help. Only the check boxes change here; the store gets the new visibility at the next
// applySLOT(), which would otherwise restore the outdated state.
void GuiPrefs::setToolbarVisibility(bool display, bool dmm, bool graph, bool file, bool help)
{
    ui->ui_showDisplay->setChecked(display);
    ui->ui_dmmToolBar->setChecked(dmm);
    ui->ui_graphToolBar->setChecked(graph);
    ui->ui_fileToolBar->setChecked(file);
    ui->ui_helpToolBar->setChecked(help);
}

// These getters report the state of the widgets, so they include changes not yet applied.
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
