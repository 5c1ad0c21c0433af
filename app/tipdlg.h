// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QStringList>

#include "ui_UITipDlg.h"

// Tip of the day: six short help texts to page through, and a check box to stop
// showing them at start-up.
class TipDlg : public QDialog, private Ui::UITipDlg
{
    Q_OBJECT
public:
    explicit TipDlg(QWidget *parent = nullptr);

    // The tip texts, built once on the first call. The program entry calls this before
    // it installs translators, so the tips keep their source language.
    static const QStringList &tips();

    // Shows tip `index`; an index outside 0..5 is brought into range modulo 6.
    void setCurrentTip(int index);
    int currentTipIndex() const { return m_current; }

public slots:
    // true = show tips at start-up, so the check box is cleared.
    void setShowTipsSLOT(bool show);

signals:
    void showTips(bool show);
    void currentTip(int index);

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void on_ui_nextBut_clicked();
    void on_ui_previousBut_clicked();
    void on_ui_closeBut_clicked();
    void on_ui_showTip_toggled(bool checked);

private:
    void display();
    void advance();

    int m_numTips;
    int m_current = 0;
};
