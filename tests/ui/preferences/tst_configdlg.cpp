// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/welcome.h"
#include "ui/preferences/colorbutton.h"
#include "ui/preferences/configdlg.h"
#include "ui/preferences/dmmprefs.h"
#include "core/settings/settings.h"
#include "ui/preferences/integrationprefs.h"
#include "ui/preferences/recorderprefs.h"
#include "ui/preferences/scaleprefs.h"
#include "tests/support/testconfig.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <iostream>
#include <memory>
#include <sstream>

Q_DECLARE_METATYPE(ConfigDlg::Threshold)
Q_DECLARE_METATYPE(welcome::Notice)

class TestConfigDlg : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QVector<welcome::Notice> m_notices; // what the last dialog would have shown
    int m_noticeCalls = 0;

    std::unique_ptr<ConfigDlg> makeDialog()
    {
        m_notices.clear();
        m_noticeCalls = 0;
        return std::make_unique<ConfigDlg>(nullptr, [this](Settings &settings) {
            ++m_noticeCalls;
            m_notices = welcome::notices(settings);
        });
    }
    template <typename T> static T *w(QObject *parent, const char *name)
    {
        T *widget = parent->findChild<T *>(QLatin1String(name));
        if (!widget)
            qFatal("no widget %s", name);
        return widget;
    }
    static void click(ConfigDlg &dlg, QDialogButtonBox::StandardButton which)
    {
        w<QDialogButtonBox>(&dlg, "ui_buttonBox")->button(which)->click();
    }
    static QString configFileText()
    {
        QFile file(QSettings().fileName());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        testconfig::isolate(m_dir);
    }
    void init()
    {
        testconfig::clear();
        QFile::remove(QSettings().fileName());
        QFile::remove(m_dir.filePath(".ohmixrc"));
        QFile::remove(m_dir.filePath(".ohmixrc.old"));
        for (int n = 0; n < QColorDialog::customCount(); ++n)
            QColorDialog::setCustomColor(n, QColor(n, n, n));
    }

    void firstStartShowsReadDefaultsOnTheMeterPage()
    {
        auto dlg = makeDialog();
        QCOMPARE(m_noticeCalls, 1);
        QCOMPARE(m_notices, QVector<welcome::Notice>{welcome::FirstRun});
        QVERIFY(!dlg->isVisible());

        auto *list = w<QListWidget>(dlg.get(), "ui_list");
        const QStringList titles{"Recorder settings", "Scale settings",   "Multimeter settings",
                                 "GUI settings",      "Graph settings",   "Integration",
                                 "External application"};
        QCOMPARE(list->count(), titles.size());
        for (int row = 0; row < list->count(); ++row) {
            auto *item = static_cast<ConfigItem *>(list->item(row));
            QCOMPARE(item->text(), titles.at(row));
            QCOMPARE(item->id(), row);
            QVERIFY(!item->icon().isNull());
        }
        QCOMPARE(list->currentRow(), 2);
        QCOMPARE(w<QStackedWidget>(dlg.get(), "ui_stack")->currentIndex(), 2);
        QVERIFY(w<QLabel>(dlg.get(), "ui_helpText")->text().contains(QLatin1String("serial port and protocol")));
        QVERIFY(!w<QLabel>(dlg.get(), "ui_helpPixmap")->pixmap(Qt::ReturnByValue).isNull());

        // Read defaults, not factory values: they differ for the integration scale and
        // the external thresholds.
        QCOMPARE(dlg->current().recorder.sampleRateTenths(), 600);
        QCOMPARE(dlg->current().scale.windowSeconds(), 600);
        QCOMPARE(dlg->current().integration.scaleValue(), 1.0);
        QCOMPARE(dlg->current().integration.lineWidth, 2);
        QCOMPARE(dlg->current().external.threshold(), 0.0);
        QCOMPARE(dlg->winRect(), QRect(0, 0, 500, 350));
        QCOMPARE(dlg->tipId(), 0);
        QVERIFY(!QFile::exists(QSettings().fileName())); // nothing written yet
    }

    void noticesFollowTheStore_data()
    {
        QTest::addColumn<QVariantMap>("stored");
        QTest::addColumn<bool>("oldFile");
        QTest::addColumn<QVector<welcome::Notice>>("notices");

        QTest::newRow("current configuration")
            << QVariantMap{{"Ohmix/version", 0}, {"Ohmix/revision", 84}} << false << QVector<welcome::Notice>{};
        QTest::newRow("before 0.8.4") << QVariantMap{{"Ohmix/version", 0}, {"Ohmix/revision", 83}} << false
                                      << QVector<welcome::Notice>{welcome::Upgrade};
        QTest::newRow("old .ohmixrc in the home directory")
            << QVariantMap{} << true << QVector<welcome::Notice>{welcome::Upgrade, welcome::Conversion};
    }
    void noticesFollowTheStore()
    {
        QFETCH(QVariantMap, stored);
        QFETCH(bool, oldFile);
        if (!stored.isEmpty())
            testconfig::store(stored);
        if (oldFile) {
            QSettings old(m_dir.filePath(".ohmixrc"), QSettings::IniFormat);
            old.setValue("Sample/rate", 4);
            old.sync();
        }
        auto dlg = makeDialog();
        QCOMPARE(m_noticeCalls, 1);
        QTEST(m_notices, "notices");
        if (oldFile) {
            QVERIFY(QFile::exists(m_dir.filePath(".ohmixrc.old")));
            QCOMPARE(dlg->current().recorder.sampleRateTenths(), 4 * 600); // the converted key reached the page
        }
    }

    void lastItemSelectsPage_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("shown");

        QTest::newRow("missing: meter page") << QVariant() << 2;
        QTest::newRow("recorder page") << QVariant(0) << 0;
        QTest::newRow("external command page") << QVariant(6) << 6;
        QTest::newRow("9 matches no page: meter page") << QVariant(9) << 2;
        QTest::newRow("-1 matches no page: meter page") << QVariant(-1) << 2;
    }
    void lastItemSelectsPage()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, shown);
        if (stored.isValid())
            testconfig::store({{"Config/LastItem", stored}});
        auto dlg = makeDialog();
        QCOMPARE(w<QListWidget>(dlg.get(), "ui_list")->currentRow(), shown);
        QCOMPARE(w<QStackedWidget>(dlg.get(), "ui_stack")->currentIndex(), shown);
        dlg->on_ui_buttonBox_accepted();
        QCOMPARE(testconfig::stored("Config/LastItem").toInt(), shown);
    }

    void pageSelection()
    {
        auto dlg = makeDialog();
        auto *stack = w<QStackedWidget>(dlg.get(), "ui_stack");
        auto *help = w<QLabel>(dlg.get(), "ui_helpText");
        w<QListWidget>(dlg.get(), "ui_list")->setCurrentRow(5);
        QCOMPARE(stack->currentIndex(), 5);
        QVERIFY(help->text().contains(QLatin1String("integration curve")));
        dlg->setPage(1);
        QCOMPARE(stack->currentIndex(), 1);
        QCOMPARE(w<QListWidget>(dlg.get(), "ui_list")->currentRow(), 1);
        QVERIFY(help->text().contains(QLatin1String("vertical scale")));
        dlg->setPage(42); // no such page: nothing changes
        QCOMPARE(stack->currentIndex(), 1);
        dlg->on_ui_buttonBox_accepted();
        QCOMPARE(testconfig::stored("Config/LastItem").toInt(), 1);
    }

    void applyEmitsAndStaysOpen()
    {
        auto dlg = makeDialog();
        dlg->show();
        QSignalSpy accepted(dlg.get(), &ConfigDlg::accepted);
        w<QSpinBox>(dlg.get(), "sampleEvery")->setValue(17);
        click(*dlg, QDialogButtonBox::Apply);
        QCOMPARE(accepted.count(), 1);
        QVERIFY(dlg->isVisible());
        QCOMPARE(testconfig::stored("Sample/rate").toInt(), 17);
        QCOMPARE(testconfig::stored("Ohmix/revision").toInt(), 84); // every page applied
    }

    void okEmitsAndHides()
    {
        auto dlg = makeDialog();
        dlg->show();
        QSignalSpy accepted(dlg.get(), &ConfigDlg::accepted);
        w<QSpinBox>(dlg.get(), "sampleEvery")->setValue(18);
        click(*dlg, QDialogButtonBox::Ok);
        QCOMPARE(accepted.count(), 1);
        QVERIFY(!dlg->isVisible());
        QCOMPARE(testconfig::stored("Sample/rate").toInt(), 18);

        // Apply after OK must not hide: each click sets the flag anew.
        dlg->show();
        click(*dlg, QDialogButtonBox::Apply);
        QCOMPARE(accepted.count(), 2);
        QVERIFY(dlg->isVisible());

        // Only the button box's OK hides; a change from the recorder after an OK does not.
        click(*dlg, QDialogButtonBox::Ok);
        dlg->show();
        dlg->setSampleTimeSLOT(60);
        QCOMPARE(accepted.count(), 3);
        QVERIFY(dlg->isVisible());
    }

    void cancelEmitsNothingAndReloads()
    {
        testconfig::store({{"Sample/rate", 5}});
        auto dlg = makeDialog();
        dlg->show();
        QSignalSpy accepted(dlg.get(), &ConfigDlg::accepted);
        w<QSpinBox>(dlg.get(), "sampleEvery")->setValue(33);
        w<QSpinBox>(dlg.get(), "ui_winSize")->setValue(44);
        click(*dlg, QDialogButtonBox::Cancel);
        QCOMPARE(accepted.count(), 0);
        QVERIFY(!dlg->isVisible());
        QCOMPARE(w<QSpinBox>(dlg.get(), "sampleEvery")->value(), 5);
        QCOMPARE(dlg->current().scale.windowSeconds(), 600);
        QVERIFY(testconfig::stored("Window/size").isNull());
    }

    void cancelPaths_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("Escape") << 0;
        QTest::newRow("close button") << 1;
        QTest::newRow("Cancel") << 2;
    }
    // Escape, the close button and Cancel keep nothing: the page shows the settings in
    // force again, and none of the program's own stores (a zoom, an import, the printer,
    // the window rectangle at quit) writes the edit.
    void cancelPaths()
    {
        QFETCH(int, how);
        auto dlg = makeDialog();
        dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
        QSignalSpy changed(dlg.get(), &ConfigDlg::changed);
        dlg->setPage(ConfigDlg::MeterPage);
        auto *bits = w<QComboBox>(dlg.get(), "bitsCombo");
        bits->setCurrentIndex(0); // 5 data bits
        w<QSpinBox>(dlg.get(), "sampleEvery")->setValue(21);
        if (how == 0)
            QTest::keyClick(dlg.get(), Qt::Key_Escape);
        else if (how == 1)
            dlg->close();
        else
            click(*dlg, QDialogButtonBox::Cancel);
        QVERIFY(!dlg->isVisible());
        QCOMPARE(bits->currentIndex(), 2);
        QCOMPARE(w<QSpinBox>(dlg.get(), "sampleEvery")->value(), 1);

        dlg->zoomInSLOT(1.1);
        dlg->setSampleTimeSLOT(120);
        dlg->setGraphSizeSLOT(300, 7200);
        QPrinter printer;
        dlg->storePrinter(&printer);
        dlg->storeWindowRect(QRect(1, 2, 300, 200));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(dlg->current().port.bits, 7);
        QCOMPARE(testconfig::stored("Port settings/bits"), QVariant());
        QCOMPARE(testconfig::stored("Sample/rate").toInt(), 2); // the import's period, not the edit
        dlg->show();
        QCOMPARE(bits->currentIndex(), 2);
    }

    void factoryDefaultsTouchOnlyTheShownPage()
    {
        testconfig::store({{"Sample/rate", 9}, {"Window/size", 77}});
        auto dlg = makeDialog();
        dlg->setPage(0);
        w<QPushButton>(dlg.get(), "ui_factoryDefaults")->click();
        QCOMPARE(w<QSpinBox>(dlg.get(), "sampleEvery")->value(), 1);
        QCOMPARE(w<QSpinBox>(dlg.get(), "ui_winSize")->value(), 77);
        QCOMPARE(testconfig::stored("Sample/rate").toInt(), 9);

        dlg->on_ui_buttonBox_rejected();
        QCOMPARE(w<QSpinBox>(dlg.get(), "sampleEvery")->value(), 9);
        dlg->show();

        w<QPushButton>(dlg.get(), "ui_factoryDefaults")->click();
        click(*dlg, QDialogButtonBox::Apply);
        QCOMPARE(testconfig::stored("Sample/rate").toInt(), 1);
        QCOMPARE(testconfig::stored("Window/size").toInt(), 77);
    }

    void applyStoresCustomColors()
    {
        auto dlg = makeDialog();
        // No custom colours stored yet: the colour dialog keeps its own.
        QCOMPARE(QColorDialog::customColor(3), QColor(3, 3, 3));
        QColorDialog::setCustomColor(3, Qt::red);
        dlg->on_ui_buttonBox_accepted();
        QCOMPARE(testconfig::stored("Custom colors/count").toInt(), 16);
        for (int n = 0; n < 16; ++n)
            QVERIFY(testconfig::stored(QStringLiteral("Custom colors/color_%1").arg(n)).isValid());
        QVERIFY(testconfig::stored("Custom colors/color_16").isNull());
        QCOMPARE(testconfig::stored("Custom colors/color_3").value<QColor>(), QColor(Qt::red));

        // A later start (or a Cancel) reads them back.
        QColorDialog::setCustomColor(3, Qt::blue);
        dlg.reset();
        dlg = makeDialog();
        QCOMPARE(QColorDialog::customColor(3), QColor(Qt::red));
    }

    // An apply stores the window's real rectangle, or none while there is none.
    void applyStoresTheWindowRectangle()
    {
        auto dlg = makeDialog();
        dlg->on_ui_buttonBox_accepted();
        QVERIFY(testconfig::stored("Position/width").isNull());
        QRect window(QPoint(10, 20), QSize(300, 200));
        dlg->setGeometrySource([&window] { return window; });
        dlg->on_ui_buttonBox_accepted();
        QCOMPARE(dlg->winRect(), QRect(10, 20, 300, 200));
        window = QRect();
        dlg->on_ui_buttonBox_accepted();
        QCOMPARE(dlg->winRect(), QRect(10, 20, 300, 200));
        dlg->storeWindowRect(QRect(5, 6, 700, 500));
        QCOMPARE(testconfig::stored("Position/x").toInt(), 5);
        QCOMPARE(testconfig::stored("Position/height").toInt(), 500);
    }

    // The recorder's own changes update their struct and store it, without an apply and
    // without the other pages' edits.
    void recorderChangesStoreTheirAreaOnly()
    {
        auto dlg = makeDialog();
        QSignalSpy accepted(dlg.get(), &ConfigDlg::accepted);
        QSignalSpy changed(dlg.get(), &ConfigDlg::changed);
        QSignalSpy zoomed(dlg.get(), &ConfigDlg::zoomed);
        w<QSpinBox>(dlg.get(), "ui_intLineWidth")->setValue(4);
        dlg->setSampleTimeSLOT(120); // 2 minutes, the page's unit
        QCOMPARE(dlg->current().recorder.sampleRateTenths(), 1200);
        QCOMPARE(testconfig::stored("Sample/rate").toInt(), 2);
        QCOMPARE(testconfig::stored("Sample/rate-unit").toInt(), 1);
        dlg->setGraphSizeSLOT(300, 7200);
        QCOMPARE(dlg->current().scale.windowSeconds(), 300);
        QCOMPARE(dlg->current().scale.lengthSeconds(), 7200);
        QCOMPARE(testconfig::stored("Window/size").toInt(), 300);
        dlg->zoomInSLOT(1.1);
        QCOMPARE(zoomed.count(), 1);
        QCOMPARE(dlg->current().scale.windowSeconds(), 272);
        QCOMPARE(w<QSpinBox>(dlg.get(), "ui_winSize")->value(), 272);
        dlg->zoomOutSLOT(1.1);
        QCOMPARE(dlg->current().scale.windowSeconds(), 299);
        QCOMPARE(testconfig::stored("Window/size").toInt(), 299);
        QCOMPARE(accepted.count(), 0);
        QCOMPARE(changed.count(), 0);
        QVERIFY(testconfig::stored("Graph/int-line-width").isNull());
        QVERIFY(testconfig::stored("Position/width").isNull());
        QCOMPARE(w<QSpinBox>(dlg.get(), "ui_intLineWidth")->value(), 4); // the edit stays on its page
    }

    void currentTipReachesTheFileAtOnce()
    {
        auto dlg = makeDialog();
        QSignalSpy accepted(dlg.get(), &ConfigDlg::accepted);
        w<QSpinBox>(dlg.get(), "sampleEvery")->setValue(66);
        dlg->setCurrentTipSLOT(7);
        QCOMPARE(accepted.count(), 0);
        QCOMPARE(dlg->tipId(), 7);
        QTRY_VERIFY(configFileText().contains(QLatin1String("tip-id=7")));
        QVERIFY(testconfig::stored("Sample/rate").isNull()); // the pages were not applied
    }

    // "Don't show tips again" and the toolbars are stored at once, and a Cancel of the
    // dialog keeps them.
    void tipAndToolbarsSurviveCancel()
    {
        auto dlg = makeDialog();
        dlg->setShowTipsSLOT(false);
        dlg->setToolbarVisibility(false, true, false, true, false);
        QCOMPARE(testconfig::stored("Ohmix/show-tip").toBool(), false);
        QCOMPARE(testconfig::stored("Toolbar/graph").toBool(), false);
        dlg->show();
        dlg->reject();
        dlg->on_ui_buttonBox_accepted();
        QVERIFY(!dlg->current().gui.showTip);
        QVERIFY(!dlg->current().gui.showDisplay);
        QVERIFY(dlg->current().gui.dmmToolbar);
        QVERIFY(!dlg->current().gui.graphToolbar);
        QCOMPARE(testconfig::stored("Ohmix/show-tip").toBool(), false);
        QCOMPARE(testconfig::stored("Toolbar/graph").toBool(), false);
        QVERIFY(!w<QCheckBox>(dlg.get(), "ui_tipOfTheDay")->isChecked());
    }

    // A dragged line is the threshold of the edge in force: that edge's key and field take
    // it, even while the page shows the other edge selected but not applied; that
    // selection, the other edge's key and field stay as they were.
    void thresholdRouting_data()
    {
        QTest::addColumn<QVariantMap>("stored");
        QTest::addColumn<QString>("unappliedEdge"); // a radio button checked on the page, or empty
        QTest::addColumn<ConfigDlg::Threshold>("which");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("otherKey");
        QTest::addColumn<QString>("otherField");

        const QVariantMap startThresholds{{"Start/raising-threshold", "1"}, {"Start/falling-threshold", "2"}};
        const QVariantMap externalThresholds{{"External/raising-threshold", "1"}, {"External/falling-threshold", "2"}};
        const auto with = [](QVariantMap map, const char *key, const QVariant &value) {
            map.insert(QLatin1String(key), value);
            return map;
        };
        QTest::newRow("start trigger, falling edge")
            << with(startThresholds, "Start/mode", 3) << QString() << ConfigDlg::Threshold::StartTrigger << 0.0015
            << "Start/falling-threshold" << "ui_fallingThreshold" << "1.5m" << "Start/raising-threshold"
            << "ui_raisingThreshold";
        QTest::newRow("start trigger, raising edge")
            << with(startThresholds, "Start/mode", 2) << QString() << ConfigDlg::Threshold::StartTrigger << 2500.0
            << "Start/raising-threshold" << "ui_raisingThreshold" << "2.5k" << "Start/falling-threshold"
            << "ui_fallingThreshold";
        QTest::newRow("start trigger, raising in force, falling shown")
            << with(startThresholds, "Start/mode", 2) << "fallingBut" << ConfigDlg::Threshold::StartTrigger << 2500.0
            << "Start/raising-threshold" << "ui_raisingThreshold" << "2.5k" << "Start/falling-threshold"
            << "ui_fallingThreshold";
        QTest::newRow("start trigger, falling in force, raising shown")
            << with(startThresholds, "Start/mode", 3) << "raisingBut" << ConfigDlg::Threshold::StartTrigger << 0.0015
            << "Start/falling-threshold" << "ui_fallingThreshold" << "1.5m" << "Start/raising-threshold"
            << "ui_raisingThreshold";
        QTest::newRow("external command, falling edge")
            << with(externalThresholds, "External/raising", false) << QString() << ConfigDlg::Threshold::External
            << 0.0123 << "External/falling-threshold" << "ui_execFallingThreshold" << "12.3m"
            << "External/raising-threshold" << "ui_execRaisingThreshold";
        QTest::newRow("external command, raising in force, falling shown")
            << with(externalThresholds, "External/raising", true) << "ui_execFalling" << ConfigDlg::Threshold::External
            << 0.0123 << "External/raising-threshold" << "ui_execRaisingThreshold" << "12.3m"
            << "External/falling-threshold" << "ui_execFallingThreshold";
        QTest::newRow("external command, falling in force, raising shown")
            << with(externalThresholds, "External/raising", false) << "ui_execRaising" << ConfigDlg::Threshold::External
            << -4.5 << "External/falling-threshold" << "ui_execFallingThreshold" << "-4.5"
            << "External/raising-threshold" << "ui_execRaisingThreshold";
        QTest::newRow("integration") << QVariantMap{} << QString() << ConfigDlg::Threshold::Integration << 2500.0
                                     << "Graph/int-threshold" << "ui_intThreshold" << "2.5k" << QString() << QString();
    }
    void thresholdRouting()
    {
        QFETCH(QVariantMap, stored);
        QFETCH(QString, unappliedEdge);
        QFETCH(ConfigDlg::Threshold, which);
        QFETCH(double, value);
        QFETCH(QString, key);
        QFETCH(QString, field);
        QFETCH(QString, otherKey);
        QFETCH(QString, otherField);
        if (!stored.isEmpty())
            testconfig::store(stored);
        auto dlg = makeDialog();
        const ProgramSettings before = dlg->current();
        if (!unappliedEdge.isEmpty())
            w<QRadioButton>(dlg.get(), unappliedEdge.toLatin1().constData())->setChecked(true);
        const QString otherText = otherField.isEmpty()
            ? QString()
            : w<QLineEdit>(dlg.get(), otherField.toLatin1().constData())->text();

        dlg->thresholdChangedSLOT(which, value);
        QTEST(w<QLineEdit>(dlg.get(), field.toLatin1().constData())->text(), "text");
        QTEST(testconfig::stored(key).toString(), "text");
        if (!unappliedEdge.isEmpty())
            QVERIFY(w<QRadioButton>(dlg.get(), unappliedEdge.toLatin1().constData())->isChecked());
        if (!otherKey.isEmpty()) {
            QCOMPARE(testconfig::stored(otherKey), stored.value(otherKey));
            QCOMPARE(w<QLineEdit>(dlg.get(), otherField.toLatin1().constData())->text(), otherText);
        }
        // In force: the edge in force has the new threshold, and nothing else changed.
        const QString text = testconfig::stored(key).toString();
        ProgramSettings expected = before;
        switch (which) {
        case ConfigDlg::Threshold::StartTrigger:
            (before.recorder.startMode == RecorderSettings::RaisingThreshold ? expected.recorder.raisingThreshold
                                                                             : expected.recorder.fallingThreshold) = text;
            break;
        case ConfigDlg::Threshold::External:
            (before.external.raising ? expected.external.raisingThreshold : expected.external.fallingThreshold) = text;
            break;
        case ConfigDlg::Threshold::Integration:
            expected.integration.threshold = text;
            break;
        }
        QVERIFY(!expected.changedIn(dlg->current()));
        QVERIFY(before.changedIn(dlg->current()));

        // In force and stored at once: a Cancel shows it still, and so does the next start.
        dlg->reject();
        QTEST(w<QLineEdit>(dlg.get(), field.toLatin1().constData())->text(), "text");
        dlg.reset();
        dlg = makeDialog();
        QTEST(w<QLineEdit>(dlg.get(), field.toLatin1().constData())->text(), "text");
    }

    void printerSetupRoundTrip()
    {
        const QString pdf = m_dir.filePath("graph.pdf");
        testconfig::store({{"Printer/page-size", Settings::storedPageSizeNumber(QPageSize::A5)},
                           {"Printer/page-orientation", int(QPageLayout::Landscape)},
                           {"Printer/color", int(QPrinter::GrayScale)},
                           {"Printer/filename", pdf},
                           {"Printer/print-file", true}});
        auto dlg = makeDialog();
        QPrinter printer;
        dlg->setPrinter(&printer);
        QCOMPARE(printer.pageLayout().pageSize().id(), QPageSize::A5);
        QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Landscape);
        QCOMPARE(printer.colorMode(), QPrinter::GrayScale);
        QCOMPARE(printer.outputFileName(), pdf);
        QCOMPARE(printer.outputFormat(), QPrinter::PdfFormat);

        QSignalSpy accepted(dlg.get(), &ConfigDlg::accepted);
        printer.setPageSize(QPageSize(QPageSize::Letter));
        printer.setPageOrientation(QPageLayout::Portrait);
        printer.setColorMode(QPrinter::Color);
        dlg->storePrinter(&printer);
        QCOMPARE(accepted.count(), 0);
        QCOMPARE(testconfig::stored("Printer/page-size").toInt(), Settings::storedPageSizeNumber(QPageSize::Letter));
        QCOMPARE(testconfig::stored("Printer/page-orientation").toInt(), int(QPageLayout::Portrait));
        QCOMPARE(testconfig::stored("Printer/color").toInt(), int(QPrinter::Color));
        QCOMPARE(testconfig::stored("Printer/filename").toString(), pdf);
        QCOMPARE(testconfig::stored("Printer/print-file").toBool(), true);
    }

    // Printer/page-size has one numbering, the one that the files of older versions and
    // the Qt 5 builds hold (0 is A4); Qt 6 numbers its sizes in another order (A4 is 7
    // there, and 0 Letter). A file reads as the same size in every build, and every build
    // writes that number back.
    void pageSizeNumberingOfTheFiles_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("size");
        QTest::newRow("0 is A4") << 0 << int(QPageSize::A4);
        QTest::newRow("1 is B5") << 1 << int(QPageSize::B5);
        QTest::newRow("2 is Letter") << 2 << int(QPageSize::Letter);
        QTest::newRow("7 is A2") << 7 << int(QPageSize::A2);
        QTest::newRow("9 is A5") << 9 << int(QPageSize::A5);
        QTest::newRow("16 is B10") << 16 << int(QPageSize::B10);
        QTest::newRow("29 is Tabloid") << 29 << int(QPageSize::Tabloid);
        QTest::newRow("31 is A10") << 31 << int(QPageSize::A10);
        QTest::newRow("32 is A3Extra") << 32 << int(QPageSize::A3Extra);
        QTest::newRow("the last size") << int(QPageSize::LastPageSize) << int(QPageSize::EnvelopeYou4);
    }
    void pageSizeNumberingOfTheFiles()
    {
        QFETCH(int, number);
        QFETCH(int, size);
        // The file as an older version left it.
        const QString file = QSettings().fileName();
        QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(QStringLiteral("[Ohmix]\nrevision=84\nversion=0\n\n[Printer]\ncolor=1\npage-orientation=0\npage-size=%1\n")
                        .arg(number)
                        .toLatin1());
        }
        auto dlg = makeDialog();
        QPrinter printer;
        printer.setPageSize(QPageSize(QPageSize::Executive));
        dlg->setPrinter(&printer);
        QCOMPARE(int(printer.pageLayout().pageSize().id()), size);

        testconfig::clear();
        dlg->storePrinter(&printer);
        QCOMPARE(testconfig::stored("Printer/page-size").toInt(), number);
    }

    // The mapping covers every size once, both ways.
    void pageSizeNumbersAreOneToOne()
    {
        QSet<int> numbers;
        for (int id = 0; id <= int(QPageSize::LastPageSize); ++id) {
            const int number = Settings::storedPageSizeNumber(QPageSize::PageSizeId(id));
            QVERIFY2(number >= 0 && number <= int(QPageSize::LastPageSize), qPrintable(QString::number(id)));
            numbers.insert(number);
            QCOMPARE(Settings::pageSizeOfStoredNumber(number), std::optional<QPageSize::PageSizeId>(QPageSize::PageSizeId(id)));
        }
        QCOMPARE(numbers.size(), int(QPageSize::LastPageSize) + 1);
        QVERIFY(!Settings::pageSizeOfStoredNumber(-1));
        QVERIFY(!Settings::pageSizeOfStoredNumber(int(QPageSize::LastPageSize) + 1));
    }

    void damagedPrinterKeysKeepThePrinterSetup()
    {
        testconfig::store({{"Printer/page-size", 9999}, {"Printer/page-orientation", 7}, {"Printer/color", -3}});
        auto dlg = makeDialog();
        QPrinter printer;
        printer.setPageSize(QPageSize(QPageSize::Letter));
        dlg->setPrinter(&printer);
        QCOMPARE(printer.pageLayout().pageSize().id(), QPageSize::Letter);
        QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Portrait);
    }

    void applyWithoutPrinterLeavesPrinterKeys()
    {
        testconfig::store({{"Printer/name", "office"}});
        auto dlg = makeDialog();
        dlg->on_ui_buttonBox_accepted();
        QCOMPARE(testconfig::stored("Printer/name").toString(), QStringLiteral("office"));
        QVERIFY(testconfig::stored("Printer/page-size").isNull());
    }

    // The settings in force change with OK or Apply, not with an edit; changed() names
    // exactly the areas that differ.
    void applyEmitsTheChangedAreas()
    {
        testconfig::store({{"Scale/minimum", "2m"}, {"External/command", "beep -f 440"}, {"Graph/line-width", 4}});
        auto dlg = makeDialog();
        QCOMPARE(dlg->current().scale.minimumValue(), 0.002);
        QCOMPARE(dlg->current().external.command, QStringLiteral("beep -f 440"));
        QCOMPARE(dlg->current().graph.lineWidth, 4);
        QSignalSpy changed(dlg.get(), &ConfigDlg::changed);
        w<QLineEdit>(dlg.get(), "ui_scaleMin")->setText(QStringLiteral("-1k"));
        QCOMPARE(dlg->current().scale.minimumValue(), 0.002);
        w<ColorButton>(dlg.get(), "ui_dataColor")->setColor(Qt::green);
        dlg->on_ui_buttonBox_accepted();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(1).value<SettingsAreas>(), SettingsAreas(SettingsArea::Scale) | SettingsArea::Graph);
        QCOMPARE(dlg->current().scale.minimumValue(), -1000.0);
        QCOMPARE(dlg->current().graph.data, QColor(Qt::green));
        dlg->on_ui_buttonBox_accepted(); // nothing differs now
        QCOMPARE(changed.count(), 1);
    }

    // The line flags are stored, survive a restart and are reset by Cancel and by
    // Factory defaults like every other field of the meter page.
    void lineFlagsAreSettings()
    {
        auto dlg = makeDialog();
        dlg->setPage(ConfigDlg::MeterPage);
        dlg->show();
        QCOMPARE(w<QComboBox>(dlg.get(), "ui_model")->currentIndex(), 0); // manual settings
        const char *const boxes[] = {"uirts", "uicts", "uidsr", "uidtr"};
        const bool shown[] = {true, false, false, false};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(w<QCheckBox>(dlg.get(), boxes[i])->isChecked(), shown[i]);
        w<QCheckBox>(dlg.get(), "uirts")->setChecked(false);
        w<QCheckBox>(dlg.get(), "uidtr")->setChecked(true);
        dlg->reject();
        QVERIFY(w<QCheckBox>(dlg.get(), "uirts")->isChecked());
        QVERIFY(!w<QCheckBox>(dlg.get(), "uidtr")->isChecked());

        w<QCheckBox>(dlg.get(), "uirts")->setChecked(false);
        w<QCheckBox>(dlg.get(), "uidtr")->setChecked(true);
        dlg->on_ui_buttonBox_accepted();
        QCOMPARE(testconfig::stored("Port settings/dtr").toBool(), true);
        dlg.reset();
        dlg = makeDialog();
        QVERIFY(!w<QCheckBox>(dlg.get(), "uirts")->isChecked());
        QVERIFY(w<QCheckBox>(dlg.get(), "uidtr")->isChecked());
        QVERIFY(dlg->current().port.dtr && !dlg->current().port.rts);

        dlg->setPage(ConfigDlg::MeterPage);
        w<QPushButton>(dlg.get(), "ui_factoryDefaults")->click();
        QVERIFY(w<QCheckBox>(dlg.get(), "uirts")->isChecked());
        QVERIFY(!w<QCheckBox>(dlg.get(), "uidtr")->isChecked());
    }
};

QTEST_MAIN(TestConfigDlg)
#include "tst_configdlg.moc"
