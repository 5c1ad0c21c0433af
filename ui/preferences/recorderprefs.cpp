// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/preferences/recorderprefs.h"

#include "ui/preferences/engnumbervalidator.h"
#include "core/settings/settings.h"
#include "core/settings/timeunit.h"
#include "ui/resources/resources.h"

#include "ui_UIRecorderPrefs.h"

namespace {
// The sampling period's spin box range (the form's).
constexpr int MinRate = 1;
// withSampleTime() passes both limits to fromSeconds(). They must match the form: a count beyond
// the spin box's range would be clamped by setValue(), silently changing the period.
constexpr int MaxRate = 99999;
} // namespace

RecorderPrefs::RecorderPrefs(QWidget *parent)
    : PrefWidget(parent)
    , ui(new Ui::UIRecorderPrefs)
    , m_validator(new EngNumberValidator(this))
{
    // The form has to be built before the connections below. Qt calls slots in the order they were
    // connected, so updateThresholdEnabling() runs after the form's own enabling and has the last
    // word.
    ui->setupUi(this);
    ohmix::initResources();
    m_label = tr("Recorder settings");
    m_description = tr("<b>Here you can configure the sampling frequency and start options for the recorder.</b>");
    m_pixmap = new QPixmap(QStringLiteral(":/Symbols/recorder.xpm"));

    ui->ui_raisingThreshold->setValidator(m_validator);
    ui->ui_fallingThreshold->setValidator(m_validator);

    // The form enables all four threshold widgets when Trigger is chosen; afterwards
    // only the selected edge's field stays editable.
    connect(ui->triggerBut, &QRadioButton::toggled, this, &RecorderPrefs::updateThresholdEnabling);
    // One edge button is enough, because choosing the falling edge unchecks the raising one and so
    // toggles it.
    connect(ui->raisingBut, &QRadioButton::toggled, this, &RecorderPrefs::updateThresholdEnabling);
}

RecorderPrefs::~RecorderPrefs()
{
    // The widgets are children of the page; deleting ui frees only the struct that points to them.
    delete m_pixmap;
    delete ui;
}

// Reads both buttons afresh instead of using the signal's argument, so the same slot serves either
// sender. With trigger on and raising off, only the falling label and field are enabled; with
// trigger off, none of the four is. The texts are left alone.
void RecorderPrefs::updateThresholdEnabling()
{
    const bool trigger = ui->triggerBut->isChecked();
    const bool raising = ui->raisingBut->isChecked();
    ui->TextLabel7->setEnabled(trigger && raising);
    ui->ui_raisingThreshold->setEnabled(trigger && raising);
    ui->TextLabel8->setEnabled(trigger && !raising);
    ui->ui_fallingThreshold->setEnabled(trigger && !raising);
}

void RecorderPrefs::setValues(const RecorderSettings &v)
{
    ui->sampleEvery->setValue(v.rate);
    // An index outside the list would leave the combo box without a current item, so the stored
    // unit is clamped first.
    ui->ui_sampleUnit->setCurrentIndex(timeunit::clampIndex(v.rateUnit));
    ui->sampleTime->setValue(v.time);
    ui->timeUnit->setCurrentIndex(timeunit::clampIndex(v.timeUnit));

    switch (v.startMode) {
    case RecorderSettings::Manual:
        ui->manualBut->setChecked(true);
        break;
    case RecorderSettings::AtTime:
        ui->predefinedBut->setChecked(true);
        break;
    case RecorderSettings::RaisingThreshold:
        // A threshold mode needs two buttons, one for the trigger and one for its edge;
        // startMode() reads the same pair back.
        ui->triggerBut->setChecked(true);
        ui->raisingBut->setChecked(true);
        break;
    case RecorderSettings::FallingThreshold:
        ui->triggerBut->setChecked(true);
        ui->fallingBut->setChecked(true);
        break;
    default: // unknown mode: the buttons keep their state, startMode() reports it
        break;
    }

    ui->hour->setValue(v.hour);
    ui->minute->setValue(v.minute);
    ui->second->setValue(v.second);
    // Both texts are set whatever the mode, so the threshold of the edge not in use survives a
    // round trip through values().
    ui->ui_raisingThreshold->setText(v.raisingThreshold);
    ui->ui_fallingThreshold->setText(v.fallingThreshold);
}

RecorderSettings RecorderPrefs::values() const
{
    RecorderSettings v;
    v.rate = ui->sampleEvery->value();
    v.rateUnit = ui->ui_sampleUnit->currentIndex();
    v.time = ui->sampleTime->value();
    v.timeUnit = ui->timeUnit->currentIndex();
    v.startMode = startMode();
    v.hour = ui->hour->value();
    v.minute = ui->minute->value();
    v.second = ui->second->value();
    v.raisingThreshold = ui->ui_raisingThreshold->text();
    v.fallingThreshold = ui->ui_fallingThreshold->text();
    return v;
}

void RecorderPrefs::defaultsSLOT() { setValues(m_config->recorder()); }

void RecorderPrefs::factoryDefaultsSLOT()
{
    // The edge buttons keep their state when the factory's manual start is shown.
    setValues(RecorderSettings());
}

void RecorderPrefs::applySLOT() { m_config->setRecorder(values()); }

// The returned numbers must equal the RecorderSettings mode constants, because values() stores
// them and setValues() switches on them. The edge counts only when the trigger is chosen: trigger
// with falling gives 3, while manual gives 0 whatever the edge buttons show.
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
    // The combo box's position is used as the unit, so the form's items must stay in timeunit's
    // order.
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
    // QTime is invalid for parts outside 0-23, 0-59 and 0-59, so the result depends on the ranges
    // of the form's spin boxes.
    return QTime(ui->hour->value(), ui->minute->value(), ui->second->value(), 0);
}

void RecorderPrefs::setThreshold(bool raising, double value)
{
    QLineEdit *field = raising ? ui->ui_raisingThreshold : ui->ui_fallingThreshold;
    // Works on a disabled field too, and does not switch the selected edge.
    field->setText(EngNumberValidator::toString(value));
}

// Takes the settings by value and returns the changed copy, so the caller's struct is untouched.
// Only the sampling period changes.
RecorderSettings RecorderPrefs::withSampleTime(RecorderSettings s, int sampleTime)
{
    const timeunit::Span span = timeunit::fromSeconds(sampleTime, timeunit::clampIndex(s.rateUnit), MinRate, MaxRate);
    // Unit and count belong together: the same count under another unit is a different period, so
    // both are replaced.
    s.rateUnit = span.unit;
    s.rate = span.count;
    return s;
}

// Goes through the complete value struct, so other edits on the page are written back as they
// stand. The store is not touched until applySLOT().
void RecorderPrefs::setSampleTimeSLOT(int sampleTime) { setValues(withSampleTime(values(), sampleTime)); }
