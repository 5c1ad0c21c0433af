// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The meter page's Detect dialog: runs MeterDetector on one port (on every serial port and USB-HID
// cable when none is given) with a progress bar and a Cancel button, then shows what it found
// (the table's models that fit, or the found settings by hand) or what to check. Picking one and
// OK fills the meter page through fillPage; nothing is stored before the preferences dialog's OK.

#include "core/meter/detector.h"

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QListWidget;
class QProgressBar;

class DetectDialog : public QDialog
{
    Q_OBJECT
public:
    explicit DetectDialog(const QString &port, QWidget *parent = nullptr);

    MeterDetector *detector() const { return m_detector; }
    // Whether the search has ended (found or not).
    bool hasResult() const { return m_done; }
    const detection::Result &result() const { return m_result; }
    // The table row of the picked model; -1 for the found settings without a model (or nothing
    // found).
    int chosenModel() const;

    // Sets the meter page's widgets (found by their object names) to the pick: a model as the
    // page's model combo does, or the found line and protocol as manual settings.
    void fillPage(QWidget *page) const;

public slots:
    void start();
    // Cancel: stops the search first.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void progressed(int step, int steps, const QString &text);
    void finished(const detection::Result &result);

    QString m_port;
    MeterDetector *m_detector;
    QLabel *m_text;
    QProgressBar *m_progress;
    QListWidget *m_choices;
    QDialogButtonBox *m_buttons;
    detection::Result m_result;
    bool m_started = false;
    bool m_done = false;
};
