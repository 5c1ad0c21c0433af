/*
 * Works out the next window size when zooming, and runs the settings page for the vertical scale
 * and the time window. The widgets hold the settings being edited: defaultsSLOT fills them from
 * the configuration, applySLOT writes them back, and the getters read them anew on each call. The
 * zoom slots turn the widgets into a count-and-unit span, let the free functions compute the next
 * one and put it back through setSizeSpan. Zooming alone does not touch the configuration.
 */
#include "recorder/scaleprefs.h"

#include "app/settings.h"
#include "config/engnumbervalidator.h"
#include "resources/resources.h"

#include "ui_UIScalePrefs.h"

namespace windowzoom {

using timeunit::Span;

// Divides the count by fac and, when less than one unit is left, goes on in the next smaller unit:
// 1 hour at 1.1 is 0.909 hours, hence 54.5 and finally 54 minutes. One call steps down one unit at
// most. A size already in seconds stops at 10.
Span zoomIn(Span size, double fac)
{
    double a = size.count / fac;
    int unit = timeunit::clampIndex(size.unit);
    switch (unit) {
    case timeunit::Seconds:
        a = std::max(a, 10.0);
        break;
    case timeunit::Minutes:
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
    // The fraction is dropped: 2 minutes at 1.1 give 1.82 and end as 1 minute.
    return {int(a), unit};
}

// Multiplies the count by fac and changes to the next larger unit above a threshold. The limit is
// compared in seconds because the two spans may differ in unit: 55 minutes at 1.1 are 3630 s, so a
// length of 3600 seconds is returned as it stands, unit included.
Span zoomOut(Span size, Span length, double fac)
{
    const qint64 lengthSeconds = timeunit::toSeconds(length.count, length.unit);
    if (timeunit::toSeconds(size.count, size.unit) * fac > lengthSeconds)
        return length; // the window never exceeds the length

    // Remembered because a change of unit lowers the count although the window grows: 570 s at 1.1
    // become 627 s, then 10 minutes. The step by one further down must not apply to that case.
    const int startUnit = timeunit::clampIndex(size.unit);
    double a = size.count * fac;
    int unit = startUnit;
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
        // The forced step can pass the length where the product did not: 5 minutes at 1.1 are 330
        // s and fit into 340 s, but 6 minutes are 360 s.
        if (timeunit::toSeconds(next.count, next.unit) > lengthSeconds)
            return length;
    }
    return next;
}

} // namespace windowzoom

namespace {
// Read defaults: automatic scale with the zero line, a 10-minute window of an hour.
constexpr bool DefaultAutomatic = true;
constexpr bool DefaultIncludeZero = true;
const char *const DefaultMinimum = "-3.999";
const char *const DefaultMaximum = "3.999";
constexpr int DefaultSize = 600;
constexpr int DefaultSizeUnit = timeunit::Seconds;
constexpr int DefaultLength = 3600;
constexpr int DefaultLengthUnit = timeunit::Seconds;
} // namespace

ScalePrefs::ScalePrefs(QWidget *parent)
    : PrefWidget(parent)
    , ui(new Ui::UIScalePrefs)
    , m_validator(new EngNumberValidator(this))
{
    ui->setupUi(this);
    // Has to come before the pixmap is loaded, since a path in an unregistered collection gives a
    // null pixmap.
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

// Needs m_config to be set. The scale mode goes through setAutoScaleSLOT because a stored false
// has to check the manual button.
void ScalePrefs::defaultsSLOT()
{
    setAutoScaleSLOT(m_config->getBool(QStringLiteral("Scale/automatic"), DefaultAutomatic));
    ui->ui_includeZero->setChecked(
        m_config->getBool(QStringLiteral("Scale/automatic-include-zero"), DefaultIncludeZero));
    ui->ui_scaleMin->setText(m_config->getString(QStringLiteral("Scale/minimum"), QLatin1String(DefaultMinimum)));
    ui->ui_scaleMax->setText(m_config->getString(QStringLiteral("Scale/maximum"), QLatin1String(DefaultMaximum)));
    // Spin boxes clamp into their ranges and unit indices are pulled into 0..3, so a
    // damaged configuration still shows (and next stores) a valid state.
    ui->ui_winSize->setValue(m_config->getInt(QStringLiteral("Window/size"), DefaultSize));
    ui->sizeUnit->setCurrentIndex(
        timeunit::clampIndex(m_config->getInt(QStringLiteral("Window/size-unit"), DefaultSizeUnit)));
    ui->winLength->setValue(m_config->getInt(QStringLiteral("Window/length"), DefaultLength));
    ui->lengthUnit->setCurrentIndex(
        timeunit::clampIndex(m_config->getInt(QStringLiteral("Window/length-unit"), DefaultLengthUnit)));
}

// Changes the widgets only; the configuration keeps its values until applySLOT. The literals equal
// the fallback constants above, so a new default belongs in both places.
void ScalePrefs::factoryDefaultsSLOT()
{
    ui->autoScaleBut->setChecked(true);
    ui->ui_includeZero->setChecked(true);
    ui->ui_scaleMin->setText(QStringLiteral("-3.999"));
    ui->ui_scaleMax->setText(QStringLiteral("3.999"));
    ui->ui_winSize->setValue(600);
    ui->sizeUnit->setCurrentIndex(timeunit::Seconds);
    ui->winLength->setValue(3600);
    ui->lengthUnit->setCurrentIndex(timeunit::Seconds);
}

// Uses the same keys as defaultsSLOT. Limits are stored as the text typed, and spans as count and
// unit index, so 10 minutes come back as 10 minutes and not as 600 seconds.
void ScalePrefs::applySLOT()
{
    m_config->set(QStringLiteral("Scale/automatic"), ui->autoScaleBut->isChecked());
    m_config->set(QStringLiteral("Scale/automatic-include-zero"), ui->ui_includeZero->isChecked());
    m_config->set(QStringLiteral("Scale/minimum"), ui->ui_scaleMin->text());
    m_config->set(QStringLiteral("Scale/maximum"), ui->ui_scaleMax->text());
    m_config->set(QStringLiteral("Window/size"), ui->ui_winSize->value());
    m_config->set(QStringLiteral("Window/size-unit"), ui->sizeUnit->currentIndex());
    m_config->set(QStringLiteral("Window/length"), ui->winLength->value());
    m_config->set(QStringLiteral("Window/length-unit"), ui->lengthUnit->currentIndex());
}

bool ScalePrefs::autoScale() const { return ui->autoScaleBut->isChecked(); }

bool ScalePrefs::includeZero() const { return ui->ui_includeZero->isChecked(); }

double ScalePrefs::scaleMin() const { return EngNumberValidator::toDouble(ui->ui_scaleMin->text()); }

double ScalePrefs::scaleMax() const { return EngNumberValidator::toDouble(ui->ui_scaleMax->text()); }

// In seconds, saturated at timeunit::MaxSeconds: 10 with the unit index 1 gives 600.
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

// Without a selection the unit is -1; the zoom functions clamp it to seconds.
timeunit::Span ScalePrefs::sizeSpan() const { return {ui->ui_winSize->value(), ui->sizeUnit->currentIndex()}; }

timeunit::Span ScalePrefs::lengthSpan() const { return {ui->winLength->value(), ui->lengthUnit->currentIndex()}; }

// The unit must be a valid index. The spin box clamps the count into its own range, so the size
// shown can differ from the span passed in.
void ScalePrefs::setSizeSpan(const timeunit::Span &span)
{
    ui->sizeUnit->setCurrentIndex(span.unit);
    ui->ui_winSize->setValue(span.count);
}

void ScalePrefs::zoomInSLOT(double fac) { setSizeSpan(windowzoom::zoomIn(sizeSpan(), fac)); }

void ScalePrefs::zoomOutSLOT(double fac) { setSizeSpan(windowzoom::zoomOut(sizeSpan(), lengthSpan(), fac)); }

// Takes both spans in seconds and keeps the selected units where they are exact: 5400 s stay 90 if
// minutes are selected, while with hours selected they switch to 90 minutes, provided the spin box
// range allows 90.
void ScalePrefs::setGraphSizeSLOT(int size, int length)
{
    const timeunit::Span s = timeunit::fromSeconds(size, ui->sizeUnit->currentIndex(), ui->ui_winSize->minimum(),
                                                   ui->ui_winSize->maximum());
    const timeunit::Span l = timeunit::fromSeconds(length, ui->lengthUnit->currentIndex(), ui->winLength->minimum(),
                                                   ui->winLength->maximum());
    setSizeSpan(s);
    ui->lengthUnit->setCurrentIndex(l.unit);
    ui->winLength->setValue(l.count);
}
