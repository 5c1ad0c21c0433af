// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/preferences/scaleprefs.h"

#include "ui/preferences/engnumbervalidator.h"
#include "core/settings/settings.h"
#include "ui/resources/resources.h"

#include "ui_UIScalePrefs.h"

#include <algorithm>

namespace windowzoom {

using timeunit::Span;

// Computes the wheel zoom of the recorder's time window and carries the scale settings between the
// page's widgets and the configuration. The two zoom functions work on a count with a time unit
// and know nothing of widgets; the page's static functions apply them to a settings struct and
// clamp the count. The zoom and graph-size slots read the widgets with values(), change that copy
// and show it with setValues(), so here the stored configuration changes in applySLOT() alone.
Span zoomIn(Span size, double fac)
{
    double a = size.count / fac;
    int unit = timeunit::clampIndex(size.unit);
    switch (unit) {
    case timeunit::Seconds:
        a = std::max(a, 10.0);
        break;
    case timeunit::Minutes:
        // 1 min zoomed in by 1.1 is 0.909 min, which would truncate to 0; taken as seconds it is
        // 54.5 and becomes 54 s.
        if (a < 1) {
            unit = timeunit::Seconds;
            a *= 60;
        }
        break;
    case timeunit::Hours:
        if (a < 1) {
            unit = timeunit::Minutes;
            a *= 60;
        }
        break;
    case timeunit::Days:
        if (a < 1) {
            unit = timeunit::Hours;
            a *= 24;
        }
        break;
    }
    return {int(a), unit};
}

Span zoomOut(Span size, Span length, double fac)
{
    // Size and length may be in different units, so they are compared in seconds. 50 min by 1.25
    // is 3750 s; with a length of 1 h (3600 s) the result is the length itself, unit included.
    const qint64 lengthSeconds = timeunit::toSeconds(length.count, length.unit);
    if (timeunit::toSeconds(size.count, size.unit) * fac > lengthSeconds)
        return length; // the window never exceeds the length

    const int startUnit = timeunit::clampIndex(size.unit);
    double a = size.count * fac;
    int unit = startUnit;
    // 600 s by 1.1 is 660 s, over the limit, and becomes 11 min. The else branches allow one
    // change of unit per step.
    if (unit == timeunit::Seconds && a > 600) {
        unit = timeunit::Minutes;
        a /= 60;
    } else if (unit == timeunit::Minutes && a > 300) {
        unit = timeunit::Hours;
        a /= 60;
    } else if (unit == timeunit::Hours && a > 48) {
        unit = timeunit::Days;
        a /= 24;
    }
    Span next{int(a), unit};
    // Below 10 counts, x1.1 truncates back to the same count; step by one instead.
    if (unit == startUnit && next.count <= size.count) {
        next.count = size.count + 1;
        // The extra count can pass the length although the factor did not: 1 min by 1.1 is 66 s
        // and fits a length of 90 s, but 2 min does not, so the 90 s are returned.
        if (timeunit::toSeconds(next.count, next.unit) > lengthSeconds)
            return length;
    }
    return next;
}

} // namespace windowzoom

namespace {
// The window spin boxes' range (the form's).
constexpr int MinCount = 1;
constexpr int MaxCount = 99999;
} // namespace

ScalePrefs::ScalePrefs(QWidget *parent)
    : PrefWidget(parent)
    , ui(new Ui::UIScalePrefs)
    , m_validator(new EngNumberValidator(this))
{
    ui->setupUi(this);
    // The scale icon below is loaded from a resource path, so the resources are set up first.
    ohmix::initResources();
    m_label = tr("Scale settings");
    m_description = tr("<b>Here you can configure the vertical scale of the recorder and the length (in time) of the window.</b>");
    m_pixmap = new QPixmap(QStringLiteral(":/Symbols/scale.xpm"));

    ui->ui_scaleMin->setValidator(m_validator);
    ui->ui_scaleMax->setValidator(m_validator);
}

ScalePrefs::~ScalePrefs()
{
    delete m_pixmap;
    delete ui;
}

// Minimum and maximum stay text in both directions. setText() does not consult the validator, so
// stored text is shown as it is.
void ScalePrefs::setValues(const ScaleSettings &v)
{
    setAutoScaleSLOT(v.automatic);
    ui->ui_includeZero->setChecked(v.includeZero);
    ui->ui_scaleMin->setText(v.minimum);
    ui->ui_scaleMax->setText(v.maximum);
    ui->ui_winSize->setValue(v.size);
    ui->sizeUnit->setCurrentIndex(timeunit::clampIndex(v.sizeUnit));
    ui->winLength->setValue(v.length);
    ui->lengthUnit->setCurrentIndex(timeunit::clampIndex(v.lengthUnit));
}

ScaleSettings ScalePrefs::values() const
{
    ScaleSettings v;
    v.automatic = ui->autoScaleBut->isChecked();
    v.includeZero = ui->ui_includeZero->isChecked();
    v.minimum = ui->ui_scaleMin->text();
    v.maximum = ui->ui_scaleMax->text();
    v.size = ui->ui_winSize->value();
    v.sizeUnit = ui->sizeUnit->currentIndex();
    v.length = ui->winLength->value();
    v.lengthUnit = ui->lengthUnit->currentIndex();
    return v;
}

void ScalePrefs::defaultsSLOT() { setValues(m_config->scale()); }

// Fills the widgets from a default-constructed struct; the configuration keeps its values until
// applySLOT().
void ScalePrefs::factoryDefaultsSLOT() { setValues(ScaleSettings()); }

void ScalePrefs::applySLOT() { m_config->setScale(values()); }

bool ScalePrefs::autoScale() const { return ui->autoScaleBut->isChecked(); }

bool ScalePrefs::includeZero() const { return ui->ui_includeZero->isChecked(); }

double ScalePrefs::scaleMin() const { return EngNumberValidator::toDouble(ui->ui_scaleMin->text()); }

double ScalePrefs::scaleMax() const { return EngNumberValidator::toDouble(ui->ui_scaleMax->text()); }

int ScalePrefs::windowSize() const { return timeunit::toSeconds(ui->ui_winSize->value(), ui->sizeUnit->currentIndex()); }

int ScalePrefs::windowLength() const
{
    return timeunit::toSeconds(ui->winLength->value(), ui->lengthUnit->currentIndex());
}

void ScalePrefs::setAutoScaleSLOT(bool autoScale)
{
    // A checked radio button cannot be unchecked directly; its partner is checked instead.
    if (autoScale)
        ui->autoScaleBut->setChecked(true);
    else
        ui->manualScaleBut->setChecked(true);
}

ScaleSettings ScalePrefs::zoomedIn(ScaleSettings s, double fac)
{
    const timeunit::Span size = windowzoom::zoomIn({s.size, s.sizeUnit}, fac);
    // A large factor can truncate the count to 0: 1 day by 100 gives 0.24 h, so 0 h, and the clamp
    // makes that 1 h.
    s.size = std::clamp(size.count, MinCount, MaxCount);
    s.sizeUnit = size.unit;
    return s;
}

ScaleSettings ScalePrefs::zoomedOut(ScaleSettings s, double fac)
{
    const timeunit::Span size = windowzoom::zoomOut({s.size, s.sizeUnit}, {s.length, s.lengthUnit}, fac);
    s.size = std::clamp(size.count, MinCount, MaxCount);
    s.sizeUnit = size.unit;
    return s;
}

ScaleSettings ScalePrefs::withGraphSize(ScaleSettings s, int size, int length)
{
    const timeunit::Span sz = timeunit::fromSeconds(size, timeunit::clampIndex(s.sizeUnit), MinCount, MaxCount);
    const timeunit::Span l = timeunit::fromSeconds(length, timeunit::clampIndex(s.lengthUnit), MinCount, MaxCount);
    s.size = sz.count;
    s.sizeUnit = sz.unit;
    s.length = l.count;
    s.lengthUnit = l.unit;
    return s;
}

void ScalePrefs::zoomInSLOT(double fac) { setValues(zoomedIn(values(), fac)); }

void ScalePrefs::zoomOutSLOT(double fac) { setValues(zoomedOut(values(), fac)); }

void ScalePrefs::setGraphSizeSLOT(int size, int length) { setValues(withGraphSize(values(), size, length)); }
