/*
 * Keeps the recorder's settings in the page's widgets alone, with no copy in members. defaultsSLOT
 * fills the widgets from the configuration, factoryDefaultsSLOT fills them with fixed values, and
 * only applySLOT writes them back. The getters work from the widgets, so they also return edits
 * that have not been applied, and they give the stored settings only once defaultsSLOT has run.
 * setThreshold and setSampleTimeSLOT bring in values from the recorder, which likewise reach the
 * configuration with the next applySLOT.
 */
#include "recorder/recorderprefs.h"

#include "app/settings.h"
#include "config/engnumbervalidator.h"
#include "recorder/timeunit.h"
#include "resources/resources.h"

#include "ui_UIRecorderPrefs.h"

namespace {
// Read defaults: sample once a minute, stop after 500 seconds, start by hand.
constexpr int DefaultRate = 1;
// Units are combo box indices. factoryDefaultsSLOT repeats all these values as literals, so a
// change here has to be made there too.
constexpr int DefaultRateUnit = timeunit::Minutes;
constexpr int DefaultTime = 500;
constexpr int DefaultTimeUnit = timeunit::Seconds;
constexpr int DefaultMode = 0;
const char *const DefaultThreshold = "0.0";
} // namespace

RecorderPrefs::RecorderPrefs(QWidget *parent)
    : PrefWidget(parent)
    , ui(new Ui::UIRecorderPrefs)
    , m_validator(new EngNumberValidator(this))
{
    ui->setupUi(this);
    // Must come before the pixmap below, whose path points into the compiled-in resources.
    ohmix::initResources();
    m_label = tr("Recorder settings");
    m_description = tr("<b>Here you can configure the sampling frequency and start options for the recorder.</b>");
    m_pixmap = new QPixmap(QStringLiteral(":/Symbols/recorder.xpm"));

    ui->ui_raisingThreshold->setValidator(m_validator);
    ui->ui_fallingThreshold->setValidator(m_validator);

    // The form enables all four threshold widgets when Trigger is chosen; afterwards
    // only the selected edge's field stays editable.
    connect(ui->triggerBut, &QRadioButton::toggled, this, &RecorderPrefs::updateThresholdEnabling);
    // One edge button is enough, because choosing the other edge switches this one off and toggled
    // reports that as well. Both connections follow setupUi because Qt calls slots in the order
    // they were connected: this slot then runs after the form's own and has the last word.
    connect(ui->raisingBut, &QRadioButton::toggled, this, &RecorderPrefs::updateThresholdEnabling);
}

RecorderPrefs::~RecorderPrefs()
{
    // The pixmap has no Qt parent and has to be deleted by hand; the validator is a child of the
    // page and goes with it.
    delete m_pixmap;
    delete ui;
}

// Works out all four states from the two buttons, so it can run at any time and in any order.
// Without Trigger both pairs are off; with Trigger, exactly one label and field pair is on.
void RecorderPrefs::updateThresholdEnabling()
{
    const bool trigger = ui->triggerBut->isChecked();
    const bool raising = ui->raisingBut->isChecked();
    ui->TextLabel7->setEnabled(trigger && raising);
    ui->ui_raisingThreshold->setEnabled(trigger && raising);
    ui->TextLabel8->setEnabled(trigger && !raising);
    ui->ui_fallingThreshold->setEnabled(trigger && !raising);
}

void RecorderPrefs::defaultsSLOT()
{
    // Spin boxes clamp into their ranges; unit indices are pulled into 0..3, so a
    // damaged configuration still shows (and next stores) a valid state.
    ui->sampleEvery->setValue(m_config->getInt(QStringLiteral("Sample/rate"), DefaultRate));
    ui->ui_sampleUnit->setCurrentIndex(
        timeunit::clampIndex(m_config->getInt(QStringLiteral("Sample/rate-unit"), DefaultRateUnit)));
    ui->sampleTime->setValue(m_config->getInt(QStringLiteral("Sample/time"), DefaultTime));
    ui->timeUnit->setCurrentIndex(
        timeunit::clampIndex(m_config->getInt(QStringLiteral("Sample/time-unit"), DefaultTimeUnit)));

    switch (m_config->getInt(QStringLiteral("Start/mode"), DefaultMode)) {
    case 0:
        ui->manualBut->setChecked(true);
        break;
    case 1:
        ui->predefinedBut->setChecked(true);
        break;
    // A trigger mode needs two buttons, as startMode() looks at the edge only while Trigger is
    // checked.
    case 2:
        ui->triggerBut->setChecked(true);
        ui->raisingBut->setChecked(true);
        break;
    case 3:
        ui->triggerBut->setChecked(true);
        ui->fallingBut->setChecked(true);
        break;
    default: // unknown mode: the buttons keep their state, startMode() reports it
        break;
    }

    ui->hour->setValue(m_config->getInt(QStringLiteral("Start/hour"), 0));
    ui->minute->setValue(m_config->getInt(QStringLiteral("Start/minute"), 0));
    ui->second->setValue(m_config->getInt(QStringLiteral("Start/second"), 0));
    ui->ui_raisingThreshold->setText(
        m_config->getString(QStringLiteral("Start/raising-threshold"), QLatin1String(DefaultThreshold)));
    ui->ui_fallingThreshold->setText(
        m_config->getString(QStringLiteral("Start/falling-threshold"), QLatin1String(DefaultThreshold)));
}

// Changes the widgets only: the stored settings stay until applySLOT, and defaultsSLOT can still
// bring them back.
void RecorderPrefs::factoryDefaultsSLOT()
{
    ui->sampleEvery->setValue(1);
    ui->ui_sampleUnit->setCurrentIndex(timeunit::Minutes);
    ui->sampleTime->setValue(500);
    ui->timeUnit->setCurrentIndex(timeunit::Seconds);
    ui->manualBut->setChecked(true); // the edge buttons keep their state
    ui->hour->setValue(0);
    ui->minute->setValue(0);
    ui->second->setValue(0);
    ui->ui_raisingThreshold->setText(QStringLiteral("0.0"));
    ui->ui_fallingThreshold->setText(QStringLiteral("0.0"));
}

void RecorderPrefs::applySLOT()
{
    m_config->set(QStringLiteral("Sample/rate"), ui->sampleEvery->value());
    // The bare index is stored, so the order of the combo box entries is part of the configuration
    // format.
    m_config->set(QStringLiteral("Sample/rate-unit"), ui->ui_sampleUnit->currentIndex());
    m_config->set(QStringLiteral("Sample/time"), ui->sampleTime->value());
    m_config->set(QStringLiteral("Sample/time-unit"), ui->timeUnit->currentIndex());
    m_config->set(QStringLiteral("Start/mode"), startMode());
    m_config->set(QStringLiteral("Start/hour"), ui->hour->value());
    m_config->set(QStringLiteral("Start/minute"), ui->minute->value());
    m_config->set(QStringLiteral("Start/second"), ui->second->value());
    // Thresholds are stored as the text in the field, not as a number, so they come back in the
    // notation the user typed.
    m_config->set(QStringLiteral("Start/raising-threshold"), ui->ui_raisingThreshold->text());
    m_config->set(QStringLiteral("Start/falling-threshold"), ui->ui_fallingThreshold->text());
}

// The edge button keeps its state while another mode is chosen, so it counts only after the other
// modes are ruled out: Trigger with raising unchecked gives 3, but the same edge without Trigger
// gives 0.
int RecorderPrefs::startMode() const
{
    if (ui->predefinedBut->isChecked())
        return 1;
    if (!ui->triggerBut->isChecked())
        return 0;
    return ui->raisingBut->isChecked() ? 2 : 3;
}

int RecorderPrefs::sampleRate() const
{
    // One minute, for example, gives 600 tenths.
    return timeunit::toTenths(ui->sampleEvery->value(), ui->ui_sampleUnit->currentIndex());
}

int RecorderPrefs::sampleTime() const
{
    // The special text "∞" stands for the value 0.
    return timeunit::toTenths(ui->sampleTime->value(), ui->timeUnit->currentIndex());
}

double RecorderPrefs::raisingThreshold() const
{
    return EngNumberValidator::toDouble(ui->ui_raisingThreshold->text());
}

double RecorderPrefs::fallingThreshold() const
{
    return EngNumberValidator::toDouble(ui->ui_fallingThreshold->text());
}

QTime RecorderPrefs::startTime() const
{
    return QTime(ui->hour->value(), ui->minute->value(), ui->second->value(), 0);
}

void RecorderPrefs::setThreshold(double value)
{
    // The edge alone selects the field, whether or not Trigger is checked.
    QLineEdit *field = ui->raisingBut->isChecked() ? ui->ui_raisingThreshold : ui->ui_fallingThreshold;
    field->setText(EngNumberValidator::toString(value));
}

void RecorderPrefs::setSampleTimeSLOT(int sampleTime)
{
    // Despite its name the argument is the sampling period, so it goes to sampleEvery and not to
    // the sampleTime field. The spin box's limits are passed along because setValue would silently
    // clamp a count outside them and so show another period. With minutes selected, 120 seconds
    // become 2 minutes, while 90 are no whole number of minutes and need a smaller unit.
    const timeunit::Span span = timeunit::fromSeconds(sampleTime, ui->ui_sampleUnit->currentIndex(),
                                                      ui->sampleEvery->minimum(), ui->sampleEvery->maximum());
    ui->ui_sampleUnit->setCurrentIndex(span.unit);
    ui->sampleEvery->setValue(span.count);
}
