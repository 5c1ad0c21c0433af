// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/preferences/prefwidget.h"
#include "core/settings/settingsvalues.h"
#include "core/settings/timeunit.h"

namespace Ui {
class UIScalePrefs;
}
class EngNumberValidator;

// Wheel zoom of the recorder's visible window, as a count in a time unit. Counts are
// truncated toward zero; the unit changes where the count leaves a sensible range.
namespace windowzoom {
// Divides the window by fac; seconds stop at 10, a count below 1 moves to the next
// smaller unit.
timeunit::Span zoomIn(timeunit::Span size, double fac);
// Multiplies the window by fac, moving to the next larger unit above 600 s, 300 min
// or 48 h. A window that would exceed the length becomes the length. A step always
// grows the window by at least one count, so small counts do not get stuck.
timeunit::Span zoomOut(timeunit::Span size, timeunit::Span length, double fac);
} // namespace windowzoom

// Preference page 1: the recorder's vertical scale (automatic, or a manual minimum and
// maximum) and its time window (visible size and maximum length).
class ScalePrefs : public PrefWidget
{
    Q_OBJECT

public:
    explicit ScalePrefs(QWidget *parent = nullptr);
    ~ScalePrefs() override;

    // The page's copy: shown, and handed back as the widgets hold it now. Spin boxes
    // clamp into their ranges and unit indices are pulled into 0..3.
    void setValues(const ScaleSettings &values);
    ScaleSettings values() const;

    // The window of s after one wheel step of the recorder, in or out by fac.
    static ScaleSettings zoomedIn(ScaleSettings s, double fac);
    static ScaleSettings zoomedOut(ScaleSettings s, double fac);
    // s with window size and length in seconds from an imported file, each in its unit
    // where that is exact, else in the largest unit that is.
    static ScaleSettings withGraphSize(ScaleSettings s, int size, int length);

    bool autoScale() const;
    bool includeZero() const;
    double scaleMin() const;
    double scaleMax() const;
    // Visible window and maximum length, in seconds.
    int windowSize() const;
    int windowLength() const;

public slots:
    void defaultsSLOT() override;
    void factoryDefaultsSLOT() override;
    void applySLOT() override;

    void setAutoScaleSLOT(bool autoScale);
    void zoomInSLOT(double fac);
    void zoomOutSLOT(double fac);
    // Window size and length in seconds, from a file the recorder has imported. Each is
    // shown in its selected unit where that is exact, else in the largest unit that is.
    void setGraphSizeSLOT(int size, int length);

private:
    Ui::UIScalePrefs *ui;
    EngNumberValidator *m_validator;
};
