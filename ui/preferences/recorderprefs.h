// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/preferences/prefwidget.h"
#include "core/settings/settingsvalues.h"

#include <QTime>

namespace Ui {
class UIRecorderPrefs;
}
class EngNumberValidator;

// Preference page 0: the recorder's sampling period, maximum sampling time and start
// condition (by hand, at a time of day, or on a raising or falling threshold).
class RecorderPrefs : public PrefWidget
{
    Q_OBJECT

public:
    explicit RecorderPrefs(QWidget *parent = nullptr);
    ~RecorderPrefs() override;

    // The page's copy: shown, and handed back as the widgets hold it now. Spin boxes
    // clamp into their ranges and unit indices are pulled into 0..3, so a damaged
    // configuration still shows (and hands back) a valid state.
    void setValues(const RecorderSettings &values);
    RecorderSettings values() const;

    // 0 manual, 1 at the start time, 2 raising threshold, 3 falling threshold.
    int startMode() const;
    // Sampling period in tenths of a second.
    int sampleRate() const;
    // Maximum sampling time in tenths of a second; 0 ("∞") means no automatic stop.
    int sampleTime() const;
    double raisingThreshold() const;
    double fallingThreshold() const;
    QTime startTime() const;

    // A start-trigger line dragged in the recorder: the value goes into the threshold
    // field of that edge (the one in force, which the page may not show selected).
    void setThreshold(bool raising, double value);

public slots:
    void defaultsSLOT() override;
    void factoryDefaultsSLOT() override;
    void applySLOT() override;
    // The sampling period, in seconds, of a file the recorder has imported. Shown in
    // the selected unit where that is exact, else in the largest unit that is.
    void setSampleTimeSLOT(int sampleTime);

public:
    // The same for a struct: s with the sampling period of sampleTime seconds, in s's
    // unit where that is exact.
    static RecorderSettings withSampleTime(RecorderSettings s, int sampleTime);

private:
    void updateThresholdEnabling();

    Ui::UIRecorderPrefs *ui;
    EngNumberValidator *m_validator;
};
