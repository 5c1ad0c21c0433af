// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/preferences/prefwidget.h"
#include "core/settings/settingsvalues.h"

#include <memory>

class EngNumberValidator;

namespace Ui {
class UIExecutePrefs;
}

// Preference page of the external command: whether it runs when the value crosses a
// threshold, on which edge, the threshold of each edge (engineering notation, stored as
// typed), whether the meter is disconnected first, and the command line.
class ExecutePrefs : public PrefWidget
{
    Q_OBJECT

public:
    explicit ExecutePrefs(QWidget *parent = nullptr);
    ~ExecutePrefs() override;

    // The page's copy: shown, and handed back as the widgets hold it now.
    void setValues(const ExternalSettings &values);
    ExternalSettings values() const;

    bool startExternal() const;
    bool externalFalling() const;
    // The threshold of the selected edge; an empty field counts as 0.
    double externalThreshold() const;
    bool disconnectExternal() const;
    // The command line exactly as typed or picked.
    QString externalCommand() const;

    // A threshold dragged in the recorder: written, in engineering notation, into the
    // field of that edge (the one in force, which the page may not show selected).
    void setThreshold(bool raising, double value);

public slots:
    void defaultsSLOT() override;
    void factoryDefaultsSLOT() override;
    void applySLOT() override;

protected slots:
    // Lets the user pick the command in a file dialog; a cancel leaves the text alone.
    void on_ui_browseExec_clicked();

private:
    std::unique_ptr<Ui::UIExecutePrefs> ui;
    EngNumberValidator *m_validator; // child of this page
};
