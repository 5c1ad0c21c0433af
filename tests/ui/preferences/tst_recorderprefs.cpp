// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/settings.h"
#include "ui/preferences/recorderprefs.h"
#include "tests/support/testconfig.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <climits>
#include <memory>

// Drives the recorder preference page through its named widgets and compares what they show with
// what the page's getters report and what the configuration holds. Before a test function or data
// row runs, init() empties the isolated configuration and loads a page, so tests that need stored
// values write them first and call reload() again. Values travel from the store to the widgets to
// getters that count in tenths of a second, and back through applySLOT(), which queues them, and
// flush(), which writes them. Unit combo boxes run 0 seconds, 1 minutes, 2 hours, 3 days.
class TestRecorderPrefs : public QObject, private testconfig::PageUnderTest<RecorderPrefs>
{
    Q_OBJECT

private slots:
    // Redirects the configuration into the temporary directory before any page is built. A failed
    // QVERIFY here returns before isolate() and makes Qt Test skip the test functions, so none of
    // them runs against an unusable directory.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        testconfig::isolate(m_dir);
    }
    // Clearing has to come before reload(), because the page reads the store when it loads. In the
    // other order it would still show values left by the previous row.
    void init()
    {
        testconfig::clear();
        reload();
    }
    // The page is destroyed before the settings object because applySLOT() queues its values
    // there.
    void cleanup()
    {
        m_page.reset();
        m_settings.reset();
    }

    void pageMembers()
    {
        QCOMPARE(m_page->label(), QStringLiteral("Recorder settings"));
        QVERIFY(m_page->description().contains(QLatin1String("sampling frequency and start options")));
        QVERIFY(m_page->pixmap());
    }

    // Runs on the empty configuration left by init(), so the values come from the defaults used
    // when a key is absent. The getters are checked beside the widgets to tie count and unit
    // together: 1 with unit 1 is one minute, or 600 tenths, and 500 with unit 0 is 5000 tenths.
    void missingKeysShowReadDefaults()
    {
        QCOMPARE(w<QSpinBox>("sampleEvery")->value(), 1);
        QCOMPARE(w<QComboBox>("ui_sampleUnit")->currentIndex(), 1);
        QCOMPARE(w<QSpinBox>("sampleTime")->value(), 500);
        QCOMPARE(w<QComboBox>("timeUnit")->currentIndex(), 0);
        QVERIFY(w<QRadioButton>("manualBut")->isChecked());
        QCOMPARE(w<QLineEdit>("ui_raisingThreshold")->text(), QStringLiteral("0.0"));
        QCOMPARE(w<QLineEdit>("ui_fallingThreshold")->text(), QStringLiteral("0.0"));
        QCOMPARE(m_page->startMode(), 0);
        QCOMPARE(m_page->sampleRate(), 600);  // once a minute
        QCOMPARE(m_page->sampleTime(), 5000); // 500 seconds
        QCOMPARE(m_page->startTime(), QTime(0, 0, 0));
    }

    // The first four columns are raw stored values, the next three are what the widgets show after
    // bad input is corrected, and the last two are the periods in tenths of a second. The shown
    // sample time has no column of its own and is covered through tenthsTime.
    void storedPeriods_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("rateUnit");
        QTest::addColumn<int>("time");
        QTest::addColumn<int>("timeUnit");
        QTest::addColumn<int>("shownRate");
        QTest::addColumn<int>("shownRateUnit");
        QTest::addColumn<int>("shownTimeUnit");
        QTest::addColumn<int>("tenthsRate");
        QTest::addColumn<int>("tenthsTime");

        // 5 hours are 5 * 36000 = 180000 tenths, and 2 minutes are 2 * 600 = 1200.
        QTest::newRow("5 hours, 2 minutes") << 5 << 2 << 2 << 1 << 5 << 2 << 1 << 180000 << 1200;
        QTest::newRow("seconds and days") << 7 << 0 << 3 << 3 << 7 << 0 << 3 << 70 << 2592000;
        // Zero is a valid sample time and is reported as 0, whereas a sampling period of 0 is
        // raised to 1, as the next row shows.
        QTest::newRow("sample time 0 is unlimited") << 1 << 0 << 0 << 2 << 1 << 0 << 2 << 10 << 0;
        QTest::newRow("period 0 shows the minimum 1") << 0 << 0 << 10 << 0 << 1 << 0 << 0 << 10 << 100;
        // A unit index past the end falls back to the last entry, so 2 with unit 9 reads as 2
        // days, or 2 * 864000 = 1728000 tenths. A negative index falls back to seconds.
        QTest::newRow("unit index 9 shows days") << 2 << 9 << 1 << 9 << 2 << 3 << 3 << 1728000 << 864000;
        QTest::newRow("negative unit shows seconds") << 2 << -1 << 1 << -4 << 2 << 0 << 0 << 20 << 10;
        // 99999 days would be 99999 * 864000 tenths, about 8.6e10, which does not fit an int. The
        // getters must return INT_MAX instead of a wrapped value, while the widget keeps the count
        // 99999.
        QTest::newRow("99999 days saturates") << 99999 << 3 << 99999 << 3 << 99999 << 3 << 3 << INT_MAX << INT_MAX;
        // Here the count is cut before the conversion: both 123456 and 200000 become 99999
        // seconds, which gives 999990 tenths.
        QTest::newRow("too large a count clamps") << 123456 << 0 << 200000 << 0 << 99999 << 0 << 0 << 999990 << 999990;
    }
    void storedPeriods()
    {
        QFETCH(int, rate);
        QFETCH(int, rateUnit);
        QFETCH(int, time);
        QFETCH(int, timeUnit);
        testconfig::store({{"Sample/rate", rate},
                           {"Sample/rate-unit", rateUnit},
                           {"Sample/time", time},
                           {"Sample/time-unit", timeUnit}});
        reload();
        QTEST(w<QSpinBox>("sampleEvery")->value(), "shownRate");
        QTEST(w<QComboBox>("ui_sampleUnit")->currentIndex(), "shownRateUnit");
        QTEST(w<QComboBox>("timeUnit")->currentIndex(), "shownTimeUnit");
        QTEST(m_page->sampleRate(), "tenthsRate");
        QTEST(m_page->sampleTime(), "tenthsTime");

        // What the next apply stores is a valid state again.
        m_page->applySLOT();
        // applySLOT() only queues, so the stored values can be compared only after the flush. For
        // the row with unit 9 the key must now hold 3, the index shown, and not the 9 that was
        // read.
        m_settings->flush();
        QTEST(testconfig::stored("Sample/rate").toInt(), "shownRate");
        QTEST(testconfig::stored("Sample/rate-unit").toInt(), "shownRateUnit");
    }

    // The spin box shows a symbol in place of its number at 0, so the text is compared as well as
    // the value that the recorder gets.
    void infiniteSampleTimeShowsSymbol()
    {
        w<QSpinBox>("sampleTime")->setValue(0);
        QCOMPARE(w<QSpinBox>("sampleTime")->text(), QString::fromUtf8("∞"));
        QCOMPARE(m_page->sampleTime(), 0);
    }

    // The three enabled columns state which input fields are open in a mode: the time fields for
    // 1, the raising threshold for 2, the falling threshold for 3 and none for 0. The reported
    // column differs from the stored mode only for the unknown value 7, which leaves a fresh page
    // on manual.
    void startModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("checkedButton");
        QTest::addColumn<bool>("timeEnabled");
        QTest::addColumn<bool>("raisingEnabled");
        QTest::addColumn<bool>("fallingEnabled");
        QTest::addColumn<int>("reported");

        QTest::newRow("0 manual") << 0 << "manualBut" << false << false << false << 0;
        QTest::newRow("1 predefined time") << 1 << "predefinedBut" << true << false << false << 1;
        QTest::newRow("2 raising edge") << 2 << "raisingBut" << false << true << false << 2;
        QTest::newRow("3 falling edge") << 3 << "fallingBut" << false << false << true << 3;
        QTest::newRow("7 keeps the form's buttons") << 7 << "manualBut" << false << false << false << 0;
    }
    void startModes()
    {
        QFETCH(int, mode);
        QFETCH(QString, checkedButton);
        QFETCH(bool, timeEnabled);
        QFETCH(bool, raisingEnabled);
        QFETCH(bool, fallingEnabled);
        testconfig::store({{"Start/mode", mode}});
        reload();
        QVERIFY(w<QRadioButton>(checkedButton.toLatin1().constData())->isChecked());
        // Both edge modes need two checked buttons, the trigger button and the edge button below
        // it. Looking at checkedButton alone would miss a page that selects the edge but not the
        // trigger.
        if (mode >= 2 && mode <= 3)
            QVERIFY(w<QRadioButton>("triggerBut")->isChecked());
        for (const char *name : {"hour", "minute", "second", "TextLabel3", "TextLabel4"})
            QCOMPARE(w<QWidget>(name)->isEnabled(), timeEnabled);
        QCOMPARE(w<QWidget>("ui_raisingThreshold")->isEnabled(), raisingEnabled);
        QCOMPARE(w<QWidget>("TextLabel7")->isEnabled(), raisingEnabled);
        QCOMPARE(w<QWidget>("ui_fallingThreshold")->isEnabled(), fallingEnabled);
        QCOMPARE(w<QWidget>("TextLabel8")->isEnabled(), fallingEnabled);
        // The edge button can be chosen only while the trigger is on, so it is disabled for
        // manual, predefined time and the unknown mode.
        QCOMPARE(w<QWidget>("raisingBut")->isEnabled(), mode == 2 || mode == 3);
        QTEST(m_page->startMode(), "reported");
    }

    // Choosing Trigger again after the raising edge was selected must not open the
    // falling field as well.
    void retriggerKeepsOnlySelectedEdgeEditable()
    {
        w<QRadioButton>("triggerBut")->setChecked(true);
        w<QRadioButton>("manualBut")->setChecked(true);
        w<QRadioButton>("triggerBut")->setChecked(true);
        QVERIFY(w<QWidget>("ui_raisingThreshold")->isEnabled());
        QVERIFY(!w<QWidget>("ui_fallingThreshold")->isEnabled());
        QVERIFY(!w<QWidget>("TextLabel8")->isEnabled());
        QCOMPARE(m_page->startMode(), 2);
    }

    // The page first shows mode 3, then the store changes to 7 beneath it and defaultsSLOT() reads
    // it again. An unknown mode must leave the buttons alone, so falling edge stays selected; a
    // fall back to manual would report 0.
    void unknownModeKeepsPreviousButtons()
    {
        testconfig::store({{"Start/mode", 3}});
        reload();
        testconfig::store({{"Start/mode", 7}});
        m_page->defaultsSLOT();
        QVERIFY(w<QRadioButton>("fallingBut")->isChecked());
        QCOMPARE(m_page->startMode(), 3);
    }

    // Stores a value that differs from the default under every key used here, so that a field
    // skipped by either slot is noticed. factoryDefaultsSLOT() changes widgets only, which is why
    // defaultsSLOT() can then bring the stored state back.
    void factoryDefaultsThenReloadRestoresStoredState()
    {
        testconfig::store({{"Sample/rate", 12},
                           {"Sample/rate-unit", 0},
                           {"Sample/time", 3},
                           {"Sample/time-unit", 2},
                           {"Start/mode", 3},
                           {"Start/hour", 13},
                           {"Start/minute", 14},
                           {"Start/second", 15},
                           {"Start/raising-threshold", "1k"},
                           {"Start/falling-threshold", "-2m"}});
        reload();
        m_page->factoryDefaultsSLOT();
        QCOMPARE(w<QSpinBox>("sampleEvery")->value(), 1);
        QCOMPARE(w<QComboBox>("ui_sampleUnit")->currentIndex(), 1);
        QCOMPARE(w<QSpinBox>("sampleTime")->value(), 500);
        QCOMPARE(w<QComboBox>("timeUnit")->currentIndex(), 0);
        QVERIFY(w<QRadioButton>("manualBut")->isChecked());
        QVERIFY(w<QRadioButton>("fallingBut")->isChecked()); // the edge buttons keep their state
        QCOMPARE(m_page->startTime(), QTime(0, 0, 0));
        QCOMPARE(w<QLineEdit>("ui_raisingThreshold")->text(), QStringLiteral("0.0"));
        QCOMPARE(w<QLineEdit>("ui_fallingThreshold")->text(), QStringLiteral("0.0"));
        QVERIFY(!testconfig::stored("Sample/rate").isNull());
        QCOMPARE(testconfig::stored("Sample/rate").toInt(), 12); // nothing written

        m_page->defaultsSLOT();
        // 12 seconds are 120 tenths, and the stored 3 with unit 2 is 3 hours, or 3 * 36000 =
        // 108000 tenths.
        QCOMPARE(m_page->sampleRate(), 120);
        QCOMPARE(m_page->sampleTime(), 108000);
        QCOMPARE(m_page->startMode(), 3);
        QCOMPARE(m_page->startTime(), QTime(13, 14, 15));
        QCOMPARE(m_page->raisingThreshold(), 1000.0);
        QCOMPARE(m_page->fallingThreshold(), -0.002);
    }

    // Follows a change through both stages: after applySLOT() the key is still absent, and after
    // flush() the values are in the store. The reload at the end shows that they also read back to
    // the same state.
    void applyStoresWidgetState()
    {
        w<QSpinBox>("sampleEvery")->setValue(42);
        w<QComboBox>("ui_sampleUnit")->setCurrentIndex(2);
        w<QSpinBox>("sampleTime")->setValue(0);
        w<QComboBox>("timeUnit")->setCurrentIndex(3);
        w<QRadioButton>("predefinedBut")->setChecked(true);
        w<QSpinBox>("hour")->setValue(23);
        w<QSpinBox>("minute")->setValue(59);
        w<QSpinBox>("second")->setValue(58);
        w<QLineEdit>("ui_raisingThreshold")->setText(QStringLiteral("10k"));
        w<QLineEdit>("ui_fallingThreshold")->setText(QStringLiteral("100m"));
        m_page->applySLOT();
        QVERIFY(testconfig::stored("Sample/rate").isNull()); // only queued
        m_settings->flush();

        const QVariantMap expected{{"Sample/rate", 42},
                                   {"Sample/rate-unit", 2},
                                   {"Sample/time", 0},
                                   {"Sample/time-unit", 3},
                                   {"Start/mode", 1},
                                   {"Start/hour", 23},
                                   {"Start/minute", 59},
                                   {"Start/second", 58},
                                   {"Start/raising-threshold", "10k"},
                                   {"Start/falling-threshold", "100m"}};
        // Both sides are compared as text, so a number that the store hands back as a string still
        // matches the int in the map.
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QCOMPARE(testconfig::stored(it.key()).toString(), it.value().toString());

        reload();
        QCOMPARE(m_page->startMode(), 1);
        QCOMPARE(m_page->sampleRate(), 42 * 36000);
        QCOMPARE(m_page->startTime(), QTime(23, 59, 58));
    }

    // The field of the edge named takes the value, whatever edge the page has selected
    // (a selection not applied yet is not the edge the recorder uses).
    void draggedThreshold_data()
    {
        QTest::addColumn<int>("shownMode");
        QTest::addColumn<bool>("raising");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("raisingText");
        QTest::addColumn<QString>("fallingText");

        QTest::newRow("falling edge, 1.5m") << 3 << false << 0.0015 << "0.0" << "1.5m";
        QTest::newRow("raising edge, 2.5k") << 2 << true << 2500.0 << "2.5k" << "0.0";
        // The field is chosen by the raising argument and not by the selected mode. The text is
        // rounded to three significant digits, so 12.34 becomes 12.3.
        QTest::newRow("raising edge while falling is selected") << 3 << true << 12.34 << "12.3" << "0.0";
        QTest::newRow("falling edge while raising is selected") << 2 << false << -0.5 << "0.0" << "-500m";
    }
    void draggedThreshold()
    {
        QFETCH(int, shownMode);
        QFETCH(bool, raising);
        QFETCH(double, value);
        testconfig::store({{"Start/mode", shownMode}});
        reload();
        m_page->setThreshold(raising, value);
        QTEST(w<QLineEdit>("ui_raisingThreshold")->text(), "raisingText");
        QTEST(w<QLineEdit>("ui_fallingThreshold")->text(), "fallingText");
        QCOMPARE(m_page->startMode(), shownMode); // the selection stays
        QVERIFY(testconfig::stored("Start/falling-threshold").isNull()); // stored with the next apply
    }

    // A period arrives in seconds while some unit is already selected. That unit stays if it
    // divides the period exactly, as 120 s does in minutes; otherwise the page moves to one that
    // does. 90 s is neither whole hours nor whole minutes and ends up in seconds, while 7200 s in
    // days becomes 2 hours.
    void importedPeriod_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("shownUnit");

        QTest::newRow("seconds stay seconds") << 0 << 5 << 5 << 0;
        QTest::newRow("exact minutes stay minutes") << 1 << 120 << 2 << 1;
        QTest::newRow("5 s in minutes switch to seconds") << 1 << 5 << 5 << 0;
        QTest::newRow("90 s in hours become seconds") << 2 << 90 << 90 << 0;
        QTest::newRow("7200 s in days become hours") << 3 << 7200 << 2 << 2;
        QTest::newRow("a period 0 shows the minimum") << 0 << 0 << 1 << 0;
    }
    void importedPeriod()
    {
        QFETCH(int, unit);
        QFETCH(int, seconds);
        w<QComboBox>("ui_sampleUnit")->setCurrentIndex(unit);
        m_page->setSampleTimeSLOT(seconds);
        QTEST(w<QSpinBox>("sampleEvery")->value(), "shown");
        QTEST(w<QComboBox>("ui_sampleUnit")->currentIndex(), "shownUnit");
        // A period of 0 is shown as 1 second and would report 10 tenths, not 10 * 0, so the exact
        // round trip is checked only for positive periods.
        if (seconds > 0)
            QCOMPARE(m_page->sampleRate(), 10 * seconds);
    }

    // Checks that both fields have a validator, the same length limit and the shared suffix hint
    // at the end of their help. The text in front of the hint differs by field, so it is checked
    // separately for the raising edge.
    void thresholdFieldsTakeEngineeringNumbers()
    {
        for (const char *name : {"ui_raisingThreshold", "ui_fallingThreshold"}) {
            auto *field = w<QLineEdit>(name);
            QVERIFY(field->validator());
            QCOMPARE(field->maxLength(), 12);
            QVERIFY(field->whatsThis().endsWith(QLatin1String(
                "<p>\nYou can enter your values with a suffix like m, u, n, p, k, M, G, T<br>Example:<br>\n"
                "10k - 10000<br>100m - 0.1")));
        }
        QVERIFY(w<QLineEdit>("ui_raisingThreshold")->whatsThis().startsWith(QLatin1String("Threshold for raising edge.<p>")));
    }
};

// QTEST_MAIN supplies main() with the application object that must exist before a widget can be
// constructed.
QTEST_MAIN(TestRecorderPrefs)
#include "tst_recorderprefs.moc"
