// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/preferences/prefwidget.h"
#include "core/settings/settingsvalues.h"

#include <QColor>

#include <memory>

namespace Ui {
class UIGuiPrefs;
}

// Preference page of the main window's appearance and behaviour: the numeric display
// and its colours, the unsaved-data alert, window geometry, toolbars and the tip of
// the day. It edits two structs: the display's look and the window's behaviour.
class GuiPrefs : public PrefWidget
{
    Q_OBJECT

public:
    explicit GuiPrefs(QWidget *parent = nullptr);
    ~GuiPrefs() override;

    // The page's copies: shown, and handed back as the widgets hold them now.
    void setValues(const GuiSettings &gui, const DisplaySettings &display);
    GuiSettings guiValues() const;
    DisplaySettings displayValues() const;

    bool showDisplay() const;
    bool showBar() const;
    bool showMinMax() const;
    QColor displayBackgroundColor() const;
    QColor displayTextColor() const;
    bool alertUnsavedData() const;
    bool saveWindowPosition() const;
    bool saveWindowSize() const;
    bool useTextLabel() const;
    bool showDmmToolbar() const;
    bool showGraphToolbar() const;
    bool showFileToolbar() const;
    bool showHelpToolbar() const;
    bool showTip() const;

    // Follows the tip dialog's own "show tips" box.
    void setShowTip(bool show);
    // Follows the main window when the user shows or hides the display or a toolbar
    // there.
    void setToolbarVisibility(bool display, bool dmm, bool graph, bool file, bool help);

public slots:
    void defaultsSLOT() override;
    void factoryDefaultsSLOT() override;
    void applySLOT() override;

private:
    std::unique_ptr<Ui::UIGuiPrefs> ui;
};
