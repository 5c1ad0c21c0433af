/*
 * Moves the settings of the integration curve, its colours, modes, width, scale, offset and
 * threshold, between a preference page's widgets and the configuration store. Scale, offset and
 * threshold live as text in line edits and are stored as text; they become numbers only when a
 * getter parses them. defaultsSLOT and factoryDefaultsSLOT use separate sets of constants, so an
 * empty store and a factory reset give different pages. The getters reflect the widgets at once,
 * while the store changes only in applySLOT, which like defaultsSLOT needs m_config.
 */
#include "config/integrationprefs.h"

#include "app/settings.h"
#include "config/colorbutton.h"
#include "config/comboindex.h"
#include "config/engnumbervalidator.h"
#include "config/pagecolor.h"
#include "resources/resources.h"

#include "ui_UIIntegrationPrefs.h"

namespace {

// Both colours default to dark blue, on a first start and after Factory defaults.
const QColor defaultColor(0, 0, 128);

// The keys share the "Graph/" group with the recorder's settings, so a new name must not collide
// with one used there, such as "Graph/line-mode".
const char *const colorKey = "Graph/integration";
const char *const thresholdColorKey = "Graph/integration-threshold";
const char *const lineModeKey = "Graph/int-line-mode";
const char *const pointModeKey = "Graph/int-point-mode";
const char *const showKey = "Graph/show-integration";
const char *const scaleKey = "Graph/int-scale";
const char *const offsetKey = "Graph/int-offset";
const char *const thresholdKey = "Graph/int-threshold";
const char *const lineWidthKey = "Graph/int-line-width";

// Read defaults, used for missing keys.
constexpr int readLineMode = 0;  // "No line"
constexpr int readPointMode = 1; // "Circle"
constexpr bool readShow = false;
// Text rather than double, because these go straight into the line edits in the same form as
// stored values.
const char *const readScale = "1.0";
const char *const readOffset = "0.0";
const char *const readThreshold = "0.0";
constexpr int readLineWidth = 2;

// Factory values; the scale and the line width differ from the read defaults.
constexpr int factoryLineMode = 0;
constexpr int factoryPointMode = 1;
constexpr bool factoryShow = false;
// With an empty store, intScale() gives 1.0 after defaultsSLOT but 0.1 after factoryDefaultsSLOT;
// likewise the line width is 2 in the first case and 1 in the second. Merging the two sets would
// change one of these results.
const char *const factoryScale = "0.1";
const char *const factoryOffset = "0.0";
const char *const factoryThreshold = "0.0";
constexpr int factoryLineWidth = 1;

} // namespace

IntegrationPrefs::IntegrationPrefs(QWidget *parent)
    : PrefWidget(parent)
    , ui(new Ui::UIIntegrationPrefs)
    , m_validator(new EngNumberValidator(this))
{
    ohmix::initResources();
    ui->setupUi(this);
    // One validator serves the three fields. setValidator takes no ownership; the page, as the
    // validator's parent, deletes it. It acts on typing, while text put in by setText is not held
    // back.
    ui->ui_intScale->setValidator(m_validator);
    ui->ui_intThreshold->setValidator(m_validator);
    ui->ui_intOffset->setValidator(m_validator);
    m_label = tr("Integration");
    m_description = tr("<b>Here you can configure the parameter for the integration curve.</b>");
    m_pixmap = new QPixmap(QStringLiteral(":/Symbols/integration.xpm"));
}

IntegrationPrefs::~IntegrationPrefs()
{
    // Freed by hand, unlike the validator, because a QPixmap has no QObject parent.
    delete m_pixmap;
    m_pixmap = nullptr;
}

void IntegrationPrefs::defaultsSLOT()
{
    Q_ASSERT_X(m_config, "IntegrationPrefs::defaultsSLOT", "the page has no configuration store");
    ui->ui_intColor->setColor(pageColor(*m_config, QLatin1String(colorKey), defaultColor));
    ui->ui_intThresholdColor->setColor(pageColor(*m_config, QLatin1String(thresholdColorKey), defaultColor));
    // The read default is passed twice, to getInt and to setComboIndex, so both arguments have to
    // change together.
    setComboIndex(ui->ui_intLineMode, m_config->getInt(QLatin1String(lineModeKey), readLineMode), readLineMode);
    setComboIndex(ui->ui_intPointMode, m_config->getInt(QLatin1String(pointModeKey), readPointMode), readPointMode);
    ui->ui_showInt->setChecked(m_config->getBool(QLatin1String(showKey), readShow));
    // The stored text is shown as it is, without a round trip through double, so a number keeps
    // the spelling the user gave it.
    ui->ui_intScale->setText(m_config->getString(QLatin1String(scaleKey), QLatin1String(readScale)));
    ui->ui_intOffset->setText(m_config->getString(QLatin1String(offsetKey), QLatin1String(readOffset)));
    ui->ui_intThreshold->setText(m_config->getString(QLatin1String(thresholdKey), QLatin1String(readThreshold)));
    ui->ui_intLineWidth->setValue(m_config->getInt(QLatin1String(lineWidthKey), readLineWidth));
}

// Works without a store and leaves stored values alone; the setText calls replace typed numbers,
// suffixes included.
void IntegrationPrefs::factoryDefaultsSLOT()
{
    ui->ui_intColor->setColor(defaultColor);
    ui->ui_intThresholdColor->setColor(defaultColor);
    ui->ui_intLineMode->setCurrentIndex(factoryLineMode);
    ui->ui_intPointMode->setCurrentIndex(factoryPointMode);
    ui->ui_intLineWidth->setValue(factoryLineWidth);
    ui->ui_showInt->setChecked(factoryShow);
    ui->ui_intScale->setText(QLatin1String(factoryScale));
    ui->ui_intOffset->setText(QLatin1String(factoryOffset));
    ui->ui_intThreshold->setText(QLatin1String(factoryThreshold));
}

void IntegrationPrefs::applySLOT()
{
    Q_ASSERT_X(m_config, "IntegrationPrefs::applySLOT", "the page has no configuration store");
    m_config->set(QLatin1String(colorKey), ui->ui_intColor->color());
    m_config->set(QLatin1String(thresholdColorKey), ui->ui_intThresholdColor->color());
    // The store receives the widget values even where they came from read defaults. After one
    // apply on an empty store the line width key holds 2, and readLineWidth no longer matters for
    // it.
    m_config->set(QLatin1String(lineWidthKey), ui->ui_intLineWidth->value());
    m_config->set(QLatin1String(lineModeKey), ui->ui_intLineMode->currentIndex());
    m_config->set(QLatin1String(pointModeKey), ui->ui_intPointMode->currentIndex());
    m_config->set(QLatin1String(showKey), ui->ui_showInt->isChecked());
    // The number fields are stored as typed, suffix included.
    m_config->set(QLatin1String(scaleKey), ui->ui_intScale->text());
    m_config->set(QLatin1String(offsetKey), ui->ui_intOffset->text());
    m_config->set(QLatin1String(thresholdKey), ui->ui_intThreshold->text());
}

// Puts the number into the field as text, which intThreshold parses again, so what is read back is
// only as precise as that text. The store keeps the old threshold until applySLOT.
void IntegrationPrefs::setThreshold(double value)
{
    ui->ui_intThreshold->setText(EngNumberValidator::toString(value));
}

bool IntegrationPrefs::showIntegration() const { return ui->ui_showInt->isChecked(); }
QColor IntegrationPrefs::intColor() const { return ui->ui_intColor->color(); }
QColor IntegrationPrefs::intThresholdColor() const { return ui->ui_intThresholdColor->color(); }
int IntegrationPrefs::intLineWidth() const { return ui->ui_intLineWidth->value(); }
int IntegrationPrefs::intLineMode() const { return ui->ui_intLineMode->currentIndex(); }
int IntegrationPrefs::intPointMode() const { return ui->ui_intPointMode->currentIndex(); }
// The text is parsed anew on each call and nothing is cached, so a field is read as it stands,
// even in the middle of an edit.
double IntegrationPrefs::intScale() const { return EngNumberValidator::toDouble(ui->ui_intScale->text()); }
double IntegrationPrefs::intOffset() const { return EngNumberValidator::toDouble(ui->ui_intOffset->text()); }
double IntegrationPrefs::intThreshold() const { return EngNumberValidator::toDouble(ui->ui_intThreshold->text()); }
