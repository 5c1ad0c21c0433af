// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The window's meter page used as a user would.

#include "app/mainwid.h"
#include "ui/preferences/configdlg.h"
#include "ui/preferences/dmmprefs.h"

#include <QComboBox>
#include <QString>

// Types device into the meter page's port field and accepts the preferences; false when the
// page or its field is missing.
inline bool choosePort(MainWid *window, const QString &device)
{
    auto *page = window->configDlg()->findChild<DmmPrefs *>();
    auto *port = page ? page->findChild<QComboBox *>(QStringLiteral("port")) : nullptr;
    if (!port)
        return false;
    port->setEditText(device);
    window->configDlg()->on_ui_buttonBox_accepted();
    return true;
}
