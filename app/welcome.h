// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QVector>

#include <functional>

class QMessageBox;
class QWidget;
class Settings;

// The welcome notices shown once at start-up, before any preference page exists.
namespace welcome {
enum Notice { FirstRun, Upgrade, Conversion };

// Which notices to show for this store, in the order they are shown.
QVector<Notice> notices(const Settings &settings);
// The message box of one notice, not yet shown; the caller owns it.
QMessageBox *createBox(Notice notice, const Settings &settings, QWidget *parent = nullptr);
// Shows the notices of notices(settings) one after another through run. The first-run
// notice says the configuration file has been created, so the file is written just
// before it is shown; a write that fails is logged with its reason, which the notice
// gives instead.
void present(Settings &settings, const std::function<void(QMessageBox &)> &run);
// present() with each box modal.
void show(Settings &settings);
} // namespace welcome
