// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMainWindow>

#include "ui_UIMainWin.h"

class DisplayWid;
class MainWid;
class QLabel;
class Settings;
class StatusField;

// A stored window rectangle brought into an available screen area: no larger than the
// area, and moved inside it where it sticks out (a monitor unplugged since, a damaged
// configuration).
QRect fitIntoArea(const QRect &rect, const QRect &area);

// The program's one window: menus, the four action toolbars and the Display toolbar with
// the LCD display, the status bar with a message and an information field, and the
// controller as central widget. Keeps the actions' enabled state in step with the
// connection and the recorder, restores its geometry and shows the about box.
class MainWin : public QMainWindow, private Ui::UIMainWin
{
    Q_OBJECT

public:
    // The configuration store is lent to the controller: it outlives the window.
    explicit MainWin(Settings &settings, QWidget *parent = nullptr);
    ~MainWin() override;

    void setConsoleLogging(bool on);

    // Whether the constructor moved the window to a stored position.
    bool positionRestored() const { return m_positionRestored; }

    // Read access for the program entry and for tests.
    MainWid *controller() const { return m_controller; }
    DisplayWid *display() const { return m_display; }
    QLabel *messageField() const { return m_message; }
    StatusField *infoField() const { return m_info; }
    // Shown while a crash would lose the recording (the journal cannot be written).
    QLabel *protectionField() const { return m_protection; }
    // Shown while the meter's readings are published: the publisher's status.
    StatusField *publishField() const { return m_publish; }
    QAction *action(const char *objectName) const;

    // The rich text of the about box.
    QString aboutText() const;

protected slots:
    void runningSLOT(bool on);
    void connectSLOT(bool on);
    // Puts the Connect action into this state and, when that changes it, connects or
    // disconnects exactly as pressing the action does, so the check mark tells the truth.
    void setConnectSLOT(bool on);
    // The meter vanished: Connect is unchecked without closing again (the meter's text stays).
    void connectionLostSLOT();
    void toolbarVisibilitySLOT(bool display, bool dmm, bool graph, bool file, bool help);
    void setToolbarVisibilitySLOT();
    void setUseTextLabel(bool on);
    // The recorder's protection problem (empty: protected) in its field.
    void protectionSLOT(const QString &problem);
    void on_action_On_version_triggered();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // Every recorder action's enabled state, from Recorder::actionEnabled.
    void updateActions();

    MainWid *m_controller = nullptr;
    DisplayWid *m_display = nullptr;
    QLabel *m_message = nullptr;
    StatusField *m_info = nullptr;
    QLabel *m_protection = nullptr;
    StatusField *m_publish = nullptr;
    bool m_positionRestored = false;
};
