// SPDX-License-Identifier: GPL-3.0-or-later
// The settings in force belong to the controller: its own changes (a zoom step, a dragged
// threshold, the tip dialog, the toolbars) are stored at once without an apply and shown on
// the preference pages without the pages' other edits; the window rectangle, the dialog's
// page, the printer and the custom colours go into the store with an apply; closing the
// window stores every key of the table.
#include "app/mainwid.h"
#include "app/mainwin.h"
#include "core/settings/settings.h"
#include "ui/preferences/configdlg.h"
#include "ui/recording/printdlg.h"
#include "tests/support/testconfig.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(ConfigDlg::Threshold)

class TestSettingsInForce : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    template <typename T> static T *w(QObject *parent, const char *name)
    {
        T *widget = parent->findChild<T *>(QLatin1String(name));
        if (!widget)
            qFatal("no widget %s", name);
        return widget;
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
        qputenv("XDG_STATE_HOME", QFile::encodeName(m_dir.filePath("state")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath("data")));
    }
    void init()
    {
        testconfig::clear();
        QFile::remove(QSettings().fileName());
        for (int n = 0; n < QColorDialog::customCount(); ++n)
            QColorDialog::setCustomColor(n, QColor(n, n, n));
    }

    // A fresh configuration holds every key of the table with its value once the window
    // has been closed, not only the keys that changed.
    void closingStoresEveryKey()
    {
        QVERIFY(!QFile::exists(QSettings().fileName()));
        ProgramSettings inForce;
        {
            Settings settings;
            MainWin win(settings);
            win.controller()->setShowTipsSLOT(false);
            inForce = win.controller()->settings();
            QVERIFY(win.controller()->closeWin());
        }
        QSettings stored;
        for (const Settings::KeyRow &row : Settings::keyTable())
            QVERIFY2(stored.contains(row.key), qPrintable(row.key));
        // With the values in force.
        Settings next;
        QVERIFY(!inForce.changedIn(next.all()));
        QVERIFY(!next.all().gui.showTip);
        QCOMPARE(next.stamp().revision, Settings::ConfigRevision);
        QCOMPARE(next.customColors().size(), QColorDialog::customCount());
        QCOMPARE(next.customColors().at(5), QColor(5, 5, 5));
    }

    void applyStoresCustomColors()
    {
        {
            Settings settings;
            MainWid c(settings);
            // No custom colours stored yet: the colour dialog keeps its own.
            QCOMPARE(QColorDialog::customColor(3), QColor(3, 3, 3));
            QColorDialog::setCustomColor(3, Qt::red);
            c.configDlg()->on_ui_buttonBox_accepted();
            QCOMPARE(testconfig::stored("Custom colors/count").toInt(), 16);
            for (int n = 0; n < 16; ++n)
                QVERIFY(testconfig::stored(QStringLiteral("Custom colors/color_%1").arg(n)).isValid());
            QVERIFY(testconfig::stored("Custom colors/color_16").isNull());
            QCOMPARE(testconfig::stored("Custom colors/color_3").value<QColor>(), QColor(Qt::red));

            // A Cancel reads them back.
            QColorDialog::setCustomColor(3, Qt::blue);
            c.configDlg()->reject();
            QCOMPARE(QColorDialog::customColor(3), QColor(Qt::red));
        }
        // So does a later start.
        QColorDialog::setCustomColor(3, Qt::blue);
        Settings settings;
        MainWid c(settings);
        QCOMPARE(QColorDialog::customColor(3), QColor(Qt::red));
    }

    // An apply stores the window's rectangle and the page shown; a window not shown yet
    // keeps the stored rectangle.
    void applyStoresTheWindowRectangleAndThePage()
    {
        testconfig::store({{"Position/x", 7}, {"Position/y", 8}, {"Position/width", 400}, {"Position/height", 300}});
        Settings settings;
        MainWin win(settings);
        win.controller()->configDlg()->on_ui_buttonBox_accepted();
        QCOMPARE(testconfig::stored("Position/x").toInt(), 7);
        QCOMPARE(testconfig::stored("Position/width").toInt(), 400);
        QCOMPARE(testconfig::stored("Config/LastItem").toInt(), int(ConfigDlg::MeterPage));
        win.show();
        QVERIFY(QTest::qWaitForWindowExposed(&win));
        win.move(40, 30);
        win.resize(610, 470);
        win.controller()->configDlg()->setPage(ConfigDlg::ScalePage);
        win.controller()->configDlg()->on_ui_buttonBox_accepted();
        QCOMPARE(testconfig::stored("Position/x").toInt(), win.pos().x());
        QCOMPARE(testconfig::stored("Position/height").toInt(), 470);
        QCOMPARE(win.controller()->winRect(), QRect(win.pos(), QSize(610, 470)));
        QCOMPARE(testconfig::stored("Config/LastItem").toInt(), int(ConfigDlg::ScalePage));
    }

    // A zoom step changes the window size in force and stores the scale, without an apply
    // and without the other pages' edits; the scale page shows the size and keeps its
    // other edits.
    void zoomStoresTheScaleOnly()
    {
        Settings settings;
        MainWid c(settings);
        ConfigDlg *dlg = c.configDlg();
        QSignalSpy accepted(dlg, &ConfigDlg::accepted);
        QSignalSpy changed(dlg, &ConfigDlg::changed);
        w<QSpinBox>(dlg, "ui_intLineWidth")->setValue(4);
        w<QSpinBox>(dlg, "winLength")->setValue(7000);
        c.zoomInSLOT(1.1);
        QCOMPARE(c.settings().scale.windowSeconds(), 545);
        QCOMPARE(dlg->current().scale.windowSeconds(), 545);
        QCOMPARE(w<QSpinBox>(dlg, "ui_winSize")->value(), 545);
        QCOMPARE(testconfig::stored("Window/size").toInt(), 545);
        c.zoomOutSLOT(1.1);
        QCOMPARE(c.settings().scale.windowSeconds(), 599);
        QCOMPARE(testconfig::stored("Window/size").toInt(), 599);
        QCOMPARE(accepted.count(), 0);
        QCOMPARE(changed.count(), 0);
        QVERIFY(testconfig::stored("Graph/int-line-width").isNull());
        QVERIFY(testconfig::stored("Position/width").isNull());
        QCOMPARE(testconfig::stored("Window/length").toInt(), 3600);
        QCOMPARE(w<QSpinBox>(dlg, "ui_intLineWidth")->value(), 4); // the edits stay on their pages
        QCOMPARE(w<QSpinBox>(dlg, "winLength")->value(), 7000);
    }

    void currentTipReachesTheFileAtOnce()
    {
        Settings settings;
        MainWid c(settings);
        QSignalSpy accepted(c.configDlg(), &ConfigDlg::accepted);
        w<QSpinBox>(c.configDlg(), "sampleEvery")->setValue(66);
        c.setCurrentTipSLOT(7);
        QCOMPARE(accepted.count(), 0);
        QTRY_VERIFY(configFileText().contains(QLatin1String("tip-id=7")));
        QVERIFY(testconfig::stored("Sample/rate").isNull()); // the pages were not applied
    }

    // "Don't show tips again" and the toolbars are stored at once, and a Cancel of the
    // dialog keeps them.
    void tipAndToolbarsSurviveCancel()
    {
        Settings settings;
        MainWid c(settings);
        ConfigDlg *dlg = c.configDlg();
        c.setShowTipsSLOT(false);
        c.setToolbarVisibility(false, true, false, true, false);
        QCOMPARE(testconfig::stored("Ohmix/show-tip").toBool(), false);
        QCOMPARE(testconfig::stored("Toolbar/graph").toBool(), false);
        dlg->show();
        dlg->reject();
        dlg->on_ui_buttonBox_accepted();
        for (const ProgramSettings *s : {&c.settings(), &dlg->current()}) {
            QVERIFY(!s->gui.showTip);
            QVERIFY(!s->gui.showDisplay);
            QVERIFY(s->gui.dmmToolbar);
            QVERIFY(!s->gui.graphToolbar);
        }
        QCOMPARE(testconfig::stored("Ohmix/show-tip").toBool(), false);
        QCOMPARE(testconfig::stored("Toolbar/graph").toBool(), false);
        QVERIFY(!w<QCheckBox>(dlg, "ui_tipOfTheDay")->isChecked());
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
        // clang-format off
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
        // clang-format on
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
        stored.insert(QStringLiteral("Ohmix/show-tip"), false);
        testconfig::store(stored);
        auto settings = std::make_unique<Settings>();
        auto c = std::make_unique<MainWid>(*settings);
        ConfigDlg *dlg = c->configDlg();
        const ProgramSettings before = c->settings();
        if (!unappliedEdge.isEmpty())
            w<QRadioButton>(dlg, unappliedEdge.toLatin1().constData())->setChecked(true);
        const QString otherText = otherField.isEmpty() ? QString()
                                                       : w<QLineEdit>(dlg, otherField.toLatin1().constData())->text();

        c->thresholdDraggedSLOT(which, value);
        QTEST(w<QLineEdit>(dlg, field.toLatin1().constData())->text(), "text");
        QTEST(testconfig::stored(key).toString(), "text");
        if (!unappliedEdge.isEmpty())
            QVERIFY(w<QRadioButton>(dlg, unappliedEdge.toLatin1().constData())->isChecked());
        if (!otherKey.isEmpty()) {
            QCOMPARE(testconfig::stored(otherKey), stored.value(otherKey));
            QCOMPARE(w<QLineEdit>(dlg, otherField.toLatin1().constData())->text(), otherText);
        }
        // In force: the edge in force has the new threshold, and nothing else changed; the
        // dialog's copy follows.
        const QString text = testconfig::stored(key).toString();
        ProgramSettings expected = before;
        switch (which) {
        case ConfigDlg::Threshold::StartTrigger:
            (before.recorder.startMode == RecorderSettings::RaisingThreshold
                 ? expected.recorder.raisingThreshold
                 : expected.recorder.fallingThreshold) = text;
            break;
        case ConfigDlg::Threshold::External:
            (before.external.raising ? expected.external.raisingThreshold : expected.external.fallingThreshold) = text;
            break;
        case ConfigDlg::Threshold::Integration:
            expected.integration.threshold = text;
            break;
        }
        QVERIFY(!expected.changedIn(c->settings()));
        QVERIFY(before.changedIn(c->settings()));
        QVERIFY(!expected.changedIn(dlg->current()));

        // In force and stored at once: a Cancel shows it still, and so does the next start.
        dlg->reject();
        QTEST(w<QLineEdit>(dlg, field.toLatin1().constData())->text(), "text");
        c.reset();
        settings = std::make_unique<Settings>();
        c = std::make_unique<MainWid>(*settings);
        QTEST(w<QLineEdit>(c->configDlg(), field.toLatin1().constData())->text(), "text");
    }

    void printerSetupRoundTrip()
    {
        const QString pdf = m_dir.filePath("graph.pdf");
        testconfig::store({{"Printer/page-size", Settings::storedPageSizeNumber(QPageSize::A5)},
                           {"Printer/page-orientation", int(QPageLayout::Landscape)},
                           {"Printer/color", int(QPrinter::GrayScale)},
                           {"Printer/filename", pdf},
                           {"Printer/print-file", true}});
        Settings settings;
        QPrinter printer;
        ohmix::applyPrinterSettings(settings.printer(), printer);
        QCOMPARE(printer.pageLayout().pageSize().id(), QPageSize::A5);
        QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Landscape);
        QCOMPARE(printer.colorMode(), QPrinter::GrayScale);
        QCOMPARE(printer.outputFileName(), pdf);
        QCOMPARE(printer.outputFormat(), QPrinter::PdfFormat);

        printer.setPageSize(QPageSize(QPageSize::Letter));
        printer.setPageOrientation(QPageLayout::Portrait);
        printer.setColorMode(QPrinter::Color);
        settings.setPrinter(ohmix::printerSettings(printer));
        settings.flush();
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
            f.write(QStringLiteral(
                        "[Ohmix]\nrevision=84\nversion=0\n\n[Printer]\ncolor=1\npage-orientation=0\npage-size=%1\n")
                        .arg(number)
                        .toLatin1());
        }
        Settings settings;
        QPrinter printer;
        printer.setPageSize(QPageSize(QPageSize::Executive));
        ohmix::applyPrinterSettings(settings.printer(), printer);
        QCOMPARE(int(printer.pageLayout().pageSize().id()), size);

        testconfig::clear();
        settings.setPrinter(ohmix::printerSettings(printer));
        settings.flush();
        QCOMPARE(testconfig::stored("Printer/page-size").toInt(), number);
    }

    void damagedPrinterKeysKeepThePrinterSetup()
    {
        testconfig::store({{"Printer/page-size", 9999}, {"Printer/page-orientation", 7}, {"Printer/color", -3}});
        Settings settings;
        QPrinter printer;
        printer.setPageSize(QPageSize(QPageSize::Letter));
        ohmix::applyPrinterSettings(settings.printer(), printer);
        QCOMPARE(printer.pageLayout().pageSize().id(), QPageSize::Letter);
        QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Portrait);
    }
};

QTEST_MAIN(TestSettingsInForce)
#include "tst_settingsinforce.moc"
