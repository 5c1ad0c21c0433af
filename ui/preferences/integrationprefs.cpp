// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/preferences/integrationprefs.h"

#include "core/settings/settings.h"
#include "ui/preferences/colorbutton.h"
#include "ui/preferences/comboindex.h"
#include "ui/preferences/engnumbervalidator.h"
#include "ui/resources/resources.h"

#include "ui_UIIntegrationPrefs.h"

// Edits the settings of the integration curve, with the form's widgets as the working copy.
// setValues() fills them from the store or the factory set, and applySLOT() sends values() back to
// the store. Scale, offset and threshold stay text on that path, so the user's notation survives;
// they become numbers only in intScale(), intOffset() and intThreshold(). One validator, owned by
// the page, serves all three fields. setConfig() has to be called before the store is read or
// written.
IntegrationPrefs::IntegrationPrefs(QWidget *parent)
    : PrefWidget(parent)
    , ui(new Ui::UIIntegrationPrefs)
    , m_validator(new EngNumberValidator(this))
{
    ohmix::initResources();
    ui->setupUi(this);
    ui->ui_intScale->setValidator(m_validator);
    ui->ui_intThreshold->setValidator(m_validator);
    ui->ui_intOffset->setValidator(m_validator);
    m_label = tr("Integration");
    m_description = tr("<b>Here you can configure the parameter for the integration curve.</b>");
    m_pixmap = new QPixmap(QStringLiteral(":/Symbols/integration.xpm"));
}

// Placed here because destroying the unique_ptr needs the complete Ui type from the generated
// header.
IntegrationPrefs::~IntegrationPrefs()
{
    // The base class never deletes the pixmap, so each concrete page frees its own.
    delete m_pixmap;
    m_pixmap = nullptr;
}

void IntegrationPrefs::setValues(const IntegrationSettings &v)
{
    // Holds the read defaults, used only as fallback indexes for the two combo boxes below.
    const IntegrationSettings read;
    ui->ui_intColor->setColor(v.color);
    ui->ui_intThresholdColor->setColor(v.thresholdColor);
    setComboIndex(ui->ui_intLineMode, v.lineMode, read.lineMode);
    setComboIndex(ui->ui_intPointMode, v.pointMode, read.pointMode);
    ui->ui_showInt->setChecked(v.show);
    // setText() does not consult the validator, so a stored text appears unchanged even if it
    // could not be typed.
    ui->ui_intScale->setText(v.scale);
    ui->ui_intOffset->setText(v.offset);
    ui->ui_intThreshold->setText(v.threshold);
    ui->ui_intLineWidth->setValue(v.lineWidth);
}

IntegrationSettings IntegrationPrefs::values() const
{
    IntegrationSettings v;
    v.color = ui->ui_intColor->color();
    v.thresholdColor = ui->ui_intThresholdColor->color();
    v.lineWidth = ui->ui_intLineWidth->value();
    // The combo boxes' positions are stored as they are, so the order of the form's items is part
    // of the saved format.
    v.lineMode = ui->ui_intLineMode->currentIndex();
    v.pointMode = ui->ui_intPointMode->currentIndex();
    v.show = ui->ui_showInt->isChecked();
    // The number fields are handed back as typed, suffix included.
    v.scale = ui->ui_intScale->text();
    v.offset = ui->ui_intOffset->text();
    v.threshold = ui->ui_intThreshold->text();
    return v;
}

void IntegrationPrefs::defaultsSLOT()
{
    Q_ASSERT_X(m_config, "IntegrationPrefs::defaultsSLOT", "the page has no configuration store");
    setValues(m_config->integration());
}

// factory() is used because a default-constructed struct holds the read defaults, which are a
// separate set on this page.
void IntegrationPrefs::factoryDefaultsSLOT() { setValues(IntegrationSettings::factory()); }

void IntegrationPrefs::applySLOT()
{
    Q_ASSERT_X(m_config, "IntegrationPrefs::applySLOT", "the page has no configuration store");
    m_config->setIntegration(values());
}

void IntegrationPrefs::setThreshold(double value)
{
    // The number is turned into text here and back into a number in intThreshold(), so the result
    // is only as exact as the text toString() produces.
    ui->ui_intThreshold->setText(EngNumberValidator::toString(value));
}

bool IntegrationPrefs::showIntegration() const { return ui->ui_showInt->isChecked(); }
QColor IntegrationPrefs::intColor() const { return ui->ui_intColor->color(); }
QColor IntegrationPrefs::intThresholdColor() const { return ui->ui_intThresholdColor->color(); }
int IntegrationPrefs::intLineWidth() const { return ui->ui_intLineWidth->value(); }
int IntegrationPrefs::intLineMode() const { return ui->ui_intLineMode->currentIndex(); }
int IntegrationPrefs::intPointMode() const { return ui->ui_intPointMode->currentIndex(); }
// Each call converts the field's current text again, so an edit counts at once, before it is
// applied.
double IntegrationPrefs::intScale() const { return EngNumberValidator::toDouble(ui->ui_intScale->text()); }
double IntegrationPrefs::intOffset() const { return EngNumberValidator::toDouble(ui->ui_intOffset->text()); }
double IntegrationPrefs::intThreshold() const { return EngNumberValidator::toDouble(ui->ui_intThreshold->text()); }
