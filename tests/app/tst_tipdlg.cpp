// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/tipdlg.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocumentFragment>

// Drives the tip dialog through its buttons, its close event and its setters, and checks the tip
// index it holds and the signals it sends. The expected numbers rest on six tips, indexed 0 to 5,
// so stepping past either end wraps round. Rows from a _data function feed the test function of
// the same name, and a fresh dialog is built per run, so no index carries over.
class TestTipDlg : public QObject
{
    Q_OBJECT
private slots:
    void paging_data();
    void paging();
    void closingAdvancesToTheTipShownNextTime();
    void outOfRangeIndexWraps_data();
    void outOfRangeIndexWraps();
    void showTipsIsTheInverseOfTheCheckBox();
};

void TestTipDlg::paging_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("expected");
    QTest::newRow("next from the last wraps to the first") << 5 << "ui_nextBut" << 0;
    QTest::newRow("previous from the first wraps to the last") << 0 << "ui_previousBut" << 5;
    QTest::newRow("next") << 2 << "ui_nextBut" << 3;
    QTest::newRow("previous") << 3 << "ui_previousBut" << 2;
}

void TestTipDlg::paging()
{
    QFETCH(int, start);
    QFETCH(QString, button);
    QFETCH(int, expected);
    TipDlg dlg;
    dlg.setCurrentTip(start);
    // Created after setCurrentTip(start), so the count of 1 covers the click alone.
    QSignalSpy shown(&dlg, &TipDlg::currentTip);
    QTest::mouseClick(dlg.findChild<QPushButton *>(button), Qt::LeftButton);
    QCOMPARE(shown.count(), 1);
    QCOMPARE(shown.at(0).at(0).toInt(), expected);
    QCOMPARE(dlg.currentTipIndex(), expected);
}

void TestTipDlg::closingAdvancesToTheTipShownNextTime()
{
    TipDlg dlg;
    dlg.setCurrentTip(2);
    dlg.show();
    QSignalSpy shown(&dlg, &TipDlg::currentTip);
    QTest::mouseClick(dlg.findChild<QPushButton *>("ui_closeBut"), Qt::LeftButton);
    QCOMPARE(shown.count(), 1);
    QCOMPARE(shown.at(0).at(0).toInt(), 3);
    QVERIFY(dlg.isHidden());

    // Closing through the window frame advances in the same way.
    dlg.show();
    // The first close moved tip 2 to 3, so this one must announce 4.
    dlg.close();
    QCOMPARE(shown.last().at(0).toInt(), 4);
}

void TestTipDlg::outOfRangeIndexWraps_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("shown");
    // -5 + 6 = 1: a negative index wraps into range instead of giving a negative remainder.
    QTest::newRow("negative") << -5 << 1;
    QTest::newRow("six") << 6 << 0;
    // 83 = 13 * 6 + 5, so tip 5 is shown.
    QTest::newRow("large") << 83 << 5;
}

void TestTipDlg::outOfRangeIndexWraps()
{
    QFETCH(int, stored);
    QFETCH(int, shown);
    TipDlg dlg;
    dlg.setCurrentTip(stored);
    QCOMPARE(dlg.currentTipIndex(), shown);
    // Both sides are reduced to plain text, because the browser rewrites the HTML it is given.
    QCOMPARE(dlg.findChild<QTextBrowser *>("ui_tip")->toPlainText(),
             QTextDocumentFragment::fromHtml(TipDlg::tips().at(shown)).toPlainText());
}

void TestTipDlg::showTipsIsTheInverseOfTheCheckBox()
{
    TipDlg dlg;
    QSignalSpy spy(&dlg, &TipDlg::showTips);
    auto *box = dlg.findChild<QCheckBox *>("ui_showTip");
    dlg.setShowTipsSLOT(true);
    QVERIFY(!box->isChecked());
    box->setChecked(true);
    // A count of 1 also shows that the setter call above, which left the box unchecked, sent no
    // signal.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toBool(), false);
    dlg.setShowTipsSLOT(true);
    QCOMPARE(spy.last().at(0).toBool(), true);
}

QTEST_MAIN(TestTipDlg)
#include "tst_tipdlg.moc"
