// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/preferences/prefwidget.h"
#include "core/settings/settingsvalues.h"

#include <QColor>

#include <memory>

class EngNumberValidator;

namespace Ui {
class UIIntegrationPrefs;
}

// Preference page of the recorder's integration curve: whether it is shown, its colours
// and drawing style, and its scale, offset and reset threshold in engineering notation.
class IntegrationPrefs : public PrefWidget
{
    Q_OBJECT

public:
    explicit IntegrationPrefs(QWidget *parent = nullptr);
    ~IntegrationPrefs() override;

    // The page's copy: shown (an index that names no item shows the read default),
    // and handed back as the widgets hold it now.
    void setValues(const IntegrationSettings &values);
    IntegrationSettings values() const;

    bool showIntegration() const;
    QColor intColor() const;
    QColor intThresholdColor() const;
    int intLineWidth() const;
    int intLineMode() const;
    int intPointMode() const;
    // The three number fields, converted from their engineering text.
    double intScale() const;
    double intOffset() const;
    double intThreshold() const;

    // A reset threshold dragged in the recorder: written into the threshold field in
    // engineering notation.
    void setThreshold(double value);

public slots:
    void defaultsSLOT() override;
    void factoryDefaultsSLOT() override;
    void applySLOT() override;

private:
    std::unique_ptr<Ui::UIIntegrationPrefs> ui;
    EngNumberValidator *m_validator; // child of this page
};
