// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/preferences/prefwidget.h"
#include "core/settings/settingsvalues.h"

#include <QColor>

#include <memory>

namespace Ui {
class UIGraphPrefs;
}

// Preference page of the recorder's colours, the data curve's drawing style and the
// crosshair cursor. The line and point style indexes are interpreted by the recorder.
class GraphPrefs : public PrefWidget
{
    Q_OBJECT

public:
    explicit GraphPrefs(QWidget *parent = nullptr);
    ~GraphPrefs() override;

    // The page's copy: shown (an index that names no item shows the read default),
    // and handed back as the widgets hold it now.
    void setValues(const GraphStyle &values);
    GraphStyle values() const;

    QColor bgColor() const;
    QColor gridColor() const;
    QColor dataColor() const;
    QColor cursorColor() const;
    QColor startColor() const;
    QColor externalColor() const;
    int lineWidth() const;
    int lineMode() const;
    int pointMode() const;
    bool crosshair() const;

public slots:
    void defaultsSLOT() override;
    void factoryDefaultsSLOT() override;
    void applySLOT() override;

private:
    std::unique_ptr<Ui::UIGraphPrefs> ui;
};
