// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/settings.h"
#include "ui/preferences/scaleprefs.h"
#include "tests/support/testconfig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using timeunit::Span;
// Checks the scale preference page and the zoom arithmetic behind it, with a time span held as a
// count and a unit index from 0 for seconds to 3 for days. Registering the span as a metatype lets
// it serve as a test data column, and a text form makes failed comparisons readable. Page tests
// start from an empty isolated configuration, then store values and reload or set the widgets
// directly, and read the result in seconds. The zoom functions are tested alone first and then
// through the page's slots, where the result has to land in the widgets.
Q_DECLARE_METATYPE(Span)

namespace QTest {
// Qt Test calls this to print both values when a comparison of spans fails. It frees the returned
// text with delete[], so the text must be a heap copy from qstrdup() and not a pointer into the
// temporary QByteArray. Span{5, 1} prints as "5 x unit 1".
template <> inline char *toString(const Span &s)
{
    return qstrdup((QByteArray::number(s.count) + " x unit " + QByteArray::number(s.unit)).constData());
}
} // namespace QTest

class TestScalePrefs : public QObject, private testconfig::PageUnderTest<ScalePrefs>
{
    Q_OBJECT

private:
    // Reads the widgets and not windowSize(), because seconds alone cannot tell 60 minutes from
    // 3600 seconds and the tests need to see which unit was chosen.
    Span shownSize() const { return {w<QSpinBox>("ui_winSize")->value(), w<QComboBox>("sizeUnit")->currentIndex()}; }
    // Sets up a window without going through the store, so a test can start from spans that were
    // never saved.
    void showWindow(Span size, Span length)
    {
        w<QComboBox>("sizeUnit")->setCurrentIndex(size.unit);
        w<QSpinBox>("ui_winSize")->setValue(size.count);
        w<QComboBox>("lengthUnit")->setCurrentIndex(length.unit);
        w<QSpinBox>("winLength")->setValue(length.count);
    }

private slots:
    // An invalid directory ends this function before isolate() and stops the whole run, since Qt
    // Test skips the tests when initTestCase() fails.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        testconfig::isolate(m_dir);
    }
    // The store is emptied first because reload() reads it. Tests that skip their own reload
    // therefore start from a window of 600 seconds and a length of 3600.
    void init()
    {
        testconfig::clear();
        reload();
    }
    // Releases the page ahead of the settings object that its applySLOT() queues values in.
    void cleanup()
    {
        m_page.reset();
        m_settings.reset();
    }

    // With no keys stored the scale is automatic, so the limits are filled in but disabled, and
    // only the include-zero box can be used.
    void missingKeysShowReadDefaults()
    {
        QCOMPARE(m_page->label(), QStringLiteral("Scale settings"));
        QVERIFY(m_page->autoScale());
        QVERIFY(m_page->includeZero());
        QCOMPARE(w<QLineEdit>("ui_scaleMin")->text(), QStringLiteral("-3.999"));
        QCOMPARE(w<QLineEdit>("ui_scaleMax")->text(), QStringLiteral("3.999"));
        QCOMPARE(m_page->scaleMin(), -3.999);
        QCOMPARE(m_page->windowSize(), 600);
        QCOMPARE(m_page->windowLength(), 3600);
        QVERIFY(!w<QWidget>("ui_scaleMin")->isEnabled());
        QVERIFY(w<QWidget>("ui_includeZero")->isEnabled());
    }

    // The limits and the include-zero box exclude each other: manual scaling opens the first and
    // closes the second. The slot at the end must switch both groups back, not just the radio
    // button.
    void manualScaleEnablesLimits()
    {
        testconfig::store({{"Scale/automatic", false}, {"Scale/minimum", "1k"}, {"Scale/maximum", "2k"}});
        reload();
        QVERIFY(w<QRadioButton>("manualScaleBut")->isChecked());
        QVERIFY(!m_page->autoScale());
        QCOMPARE(m_page->scaleMin(), 1000.0);
        QCOMPARE(m_page->scaleMax(), 2000.0);
        for (const char *name : {"TextLabel10", "ui_scaleMin", "TextLabel10_2", "ui_scaleMax"})
            QVERIFY2(w<QWidget>(name)->isEnabled(), name);
        QVERIFY(!w<QWidget>("ui_includeZero")->isEnabled());
        m_page->setAutoScaleSLOT(true);
        QVERIFY(w<QWidget>("ui_includeZero")->isEnabled());
        QVERIFY(!w<QWidget>("ui_scaleMax")->isEnabled());
    }

    // The first four columns are stored values, shownSize is what the widgets make of them, and
    // the last two are seconds. Only the size has a column for its widgets; the length is covered
    // by its seconds.
    void storedWindow_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("sizeUnit");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("lengthUnit");
        QTest::addColumn<Span>("shownSize");
        QTest::addColumn<int>("windowSize");
        QTest::addColumn<int>("windowLength");

        QTest::newRow("minutes and hours") << 5 << 1 << 2 << 2 << Span{5, 1} << 300 << 7200;
        QTest::newRow("days") << 1 << 3 << 7 << 3 << Span{1, 3} << 86400 << 604800;
        // Unit 9 is limited to 3, so the stored 2 and 3 read as 2 * 86400 = 172800 and 3 * 86400 =
        // 259200 seconds.
        QTest::newRow("unit 9 shows days") << 2 << 9 << 3 << 9 << Span{2, 3} << 172800 << 259200;
        QTest::newRow("size 0 shows the minimum") << 0 << 0 << 10 << 0 << Span{1, 0} << 1 << 10;
        // The recorder counts the span in tenths of a second; it must fit an int.
        QTest::newRow("99999 days saturate") << 99999 << 3 << 99999 << 3 << Span{99999, 3} << INT_MAX / 10
                                             << INT_MAX / 10;
    }
    void storedWindow()
    {
        QFETCH(int, size);
        QFETCH(int, sizeUnit);
        QFETCH(int, length);
        QFETCH(int, lengthUnit);
        testconfig::store({{"Window/size", size},
                           {"Window/size-unit", sizeUnit},
                           {"Window/length", length},
                           {"Window/length-unit", lengthUnit}});
        reload();
        QTEST(shownSize(), "shownSize");
        QTEST(m_page->windowSize(), "windowSize");
        QTEST(m_page->windowLength(), "windowLength");
    }

    // The stored values all differ from the defaults, so a field that either slot leaves out shows
    // up. The factory defaults reach the widgets only, and the second half relies on the store
    // still holding the old values.
    void factoryDefaultsThenReloadRestoresStoredState()
    {
        testconfig::store({{"Scale/automatic", false},
                           {"Scale/automatic-include-zero", false},
                           {"Scale/minimum", "-5m"},
                           {"Scale/maximum", "7"},
                           {"Window/size", 3},
                           {"Window/size-unit", 2},
                           {"Window/length", 4},
                           {"Window/length-unit", 3}});
        reload();
        m_page->factoryDefaultsSLOT();
        QVERIFY(m_page->autoScale());
        QVERIFY(m_page->includeZero());
        QCOMPARE(w<QLineEdit>("ui_scaleMin")->text(), QStringLiteral("-3.999"));
        QCOMPARE(w<QLineEdit>("ui_scaleMax")->text(), QStringLiteral("3.999"));
        // The extra parentheses keep the comma inside the braces from being taken as a separator
        // of macro arguments.
        QCOMPARE(shownSize(), (Span{600, 0}));
        QCOMPARE(m_page->windowLength(), 3600);

        m_page->defaultsSLOT();
        QVERIFY(!m_page->autoScale());
        QVERIFY(!m_page->includeZero());
        QCOMPARE(m_page->scaleMin(), -0.005);
        QCOMPARE(m_page->scaleMax(), 7.0);
        QCOMPARE(m_page->windowSize(), 3 * 3600);
        QCOMPARE(m_page->windowLength(), 4 * 86400);
    }

    // Compares after the flush, since applySLOT() alone leaves the keys absent. The limits must be
    // stored as typed, "-1u" and "2G", and not as converted numbers.
    void applyStoresWidgetState()
    {
        m_page->setAutoScaleSLOT(false);
        w<QCheckBox>("ui_includeZero")->setChecked(false);
        w<QLineEdit>("ui_scaleMin")->setText(QStringLiteral("-1u"));
        w<QLineEdit>("ui_scaleMax")->setText(QStringLiteral("2G"));
        showWindow({12, 1}, {5, 2});
        m_page->applySLOT();
        QVERIFY(testconfig::stored("Window/size").isNull()); // only queued
        m_settings->flush();

        const QVariantMap expected{{"Scale/automatic", false},
                                   {"Scale/automatic-include-zero", false},
                                   {"Scale/minimum", "-1u"},
                                   {"Scale/maximum", "2G"},
                                   {"Window/size", 12},
                                   {"Window/size-unit", 1},
                                   {"Window/length", 5},
                                   {"Window/length-unit", 2}};
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QCOMPARE(testconfig::stored(it.key()).toString(), it.value().toString());
    }

    // Zooming in divides by 1.1 and drops the fraction: 600 / 1.1 = 545.4 gives 545. A count of 1
    // would drop to 0, so it is first expressed in the next smaller unit: 1 minute is 60 seconds,
    // and 60 / 1.1 gives 54. Ten seconds is the floor.
    void zoomIn_data()
    {
        QTest::addColumn<Span>("size");
        QTest::addColumn<Span>("zoomed");

        QTest::newRow("600 s") << Span{600, 0} << Span{545, 0};
        QTest::newRow("11 s stops at 10") << Span{11, 0} << Span{10, 0};
        QTest::newRow("10 s stays") << Span{10, 0} << Span{10, 0};
        QTest::newRow("1 min becomes 54 s") << Span{1, 1} << Span{54, 0};
        QTest::newRow("5 min") << Span{5, 1} << Span{4, 1};
        QTest::newRow("1 h becomes 54 min") << Span{1, 2} << Span{54, 1};
        QTest::newRow("1 day becomes 21 h") << Span{1, 3} << Span{21, 2};
        QTest::newRow("10 days") << Span{10, 3} << Span{9, 3};
    }
    void zoomIn()
    {
        QFETCH(Span, size);
        QTEST(windowzoom::zoomIn(size, 1.1), "zoomed");
    }

    // Zooming out multiplies by 1.1 and moves to a larger unit when the count is big enough: 550 s
    // gives 605 s, which is shown as 10 whole minutes. The result never passes the window length.
    // Once it would, the length itself is returned in its own unit, as with 55 minutes against
    // 3600 seconds.
    void zoomOut_data()
    {
        QTest::addColumn<Span>("size");
        QTest::addColumn<Span>("length");
        QTest::addColumn<Span>("zoomed");

        QTest::newRow("550 s becomes 10 min") << Span{550, 0} << Span{3600, 0} << Span{10, 1};
        QTest::newRow("3000 s") << Span{3000, 0} << Span{3600, 0} << Span{55, 1};
        QTest::newRow("55 min would pass the length") << Span{55, 1} << Span{3600, 0} << Span{3600, 0};
        QTest::newRow("the length stays") << Span{60, 1} << Span{1, 2} << Span{1, 2};
        QTest::newRow("300 min becomes hours") << Span{300, 1} << Span{2, 3} << Span{5, 2};
        QTest::newRow("48 h becomes days") << Span{48, 2} << Span{10, 3} << Span{2, 3};
        QTest::newRow("10 min") << Span{10, 1} << Span{1, 3} << Span{11, 1};
        // x1.1 truncated would leave a count below 10 where it is.
        QTest::newRow("5 min grows by one") << Span{5, 1} << Span{1, 2} << Span{6, 1};
        QTest::newRow("9 s grows by one") << Span{9, 0} << Span{3600, 0} << Span{10, 0};
        QTest::newRow("2 days grow by one") << Span{2, 3} << Span{10, 3} << Span{3, 3};
        // 5 minutes would step to 6, or 360 seconds, which is past the length of 330 seconds, so
        // the limit applies to the step by one as well.
        QTest::newRow("the step by one stops at the length") << Span{5, 1} << Span{330, 0} << Span{330, 0};
    }
    void zoomOut()
    {
        QFETCH(Span, size);
        QFETCH(Span, length);
        QTEST(windowzoom::zoomOut(size, length, 1.1), "zoomed");
    }

    // Going from 545 down to 10 takes at most 42 steps of 1.1, so 60 calls are sure to reach the
    // floor and then keep pressing against it. This shows that the slot settles there and does not
    // drift below.
    void zoomInRepeatedlyStopsAtTenSeconds()
    {
        QCOMPARE(shownSize(), (Span{600, 0}));
        m_page->zoomInSLOT(1.1);
        QCOMPARE(shownSize(), (Span{545, 0}));
        for (int i = 0; i < 60; ++i)
            m_page->zoomInSLOT(1.1);
        QCOMPARE(shownSize(), (Span{10, 0}));
        QCOMPARE(m_page->windowSize(), 10);
    }

    // The first step gives 3300 seconds, shown as 55 minutes. The second would give 60.5 minutes,
    // so the size takes over the length together with its unit, and the two getters agree.
    void zoomOutTwiceStopsAtLength()
    {
        showWindow({3000, 0}, {3600, 0});
        m_page->zoomOutSLOT(1.1);
        QCOMPARE(shownSize(), (Span{55, 1}));
        m_page->zoomOutSLOT(1.1);
        QCOMPARE(shownSize(), (Span{3600, 0}));
        QCOMPARE(m_page->windowSize(), m_page->windowLength());
        QVERIFY(testconfig::stored("Window/size").isNull()); // zoom changes widgets only
    }

    // A selected unit stays when it holds the imported seconds exactly and the count fits the spin
    // box. Otherwise the largest exact unit is taken: 5400 s is 1.5 hours and becomes 90 minutes,
    // and 360000 s is too large as a count of seconds and becomes 100 hours.
    void importedGraphSize_data()
    {
        QTest::addColumn<Span>("startSize");
        QTest::addColumn<Span>("startLength");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("length");
        QTest::addColumn<Span>("newSize");
        QTest::addColumn<Span>("newLength");

        QTest::newRow("seconds") << Span{600, 0} << Span{3600, 0} << 120 << 7200 << Span{120, 0} << Span{7200, 0};
        QTest::newRow("exact in the selected units") << Span{5, 1} << Span{1, 2} << 600 << 7200 << Span{10, 1}
                                                     << Span{2, 2};
        QTest::newRow("inexact minutes become seconds") << Span{5, 1} << Span{1, 2} << 90 << 5400 << Span{90, 0}
                                                        << Span{90, 1};
        QTest::newRow("beyond the spin box in seconds") << Span{600, 0} << Span{3600, 0} << 600 << 360000
                                                        << Span{600, 0} << Span{100, 2};
    }
    void importedGraphSize()
    {
        QFETCH(Span, startSize);
        QFETCH(Span, startLength);
        QFETCH(int, size);
        QFETCH(int, length);
        showWindow(startSize, startLength);
        m_page->setGraphSizeSLOT(size, length);
        QTEST(shownSize(), "newSize");
        QTEST((Span{w<QSpinBox>("winLength")->value(), w<QComboBox>("lengthUnit")->currentIndex()}), "newLength");
        // Whatever unit was picked, no second may be lost, so both getters must return exactly the
        // imported numbers.
        QCOMPARE(m_page->windowSize(), size);
        QCOMPARE(m_page->windowLength(), length);
    }

    // Both limit fields accept suffixed numbers such as 10k, so each must carry a validator, the
    // length limit and the hint that explains the suffixes.
    void limitFieldsTakeEngineeringNumbers()
    {
        for (const char *name : {"ui_scaleMin", "ui_scaleMax"}) {
            auto *field = w<QLineEdit>(name);
            QVERIFY(field->validator());
            QCOMPARE(field->maxLength(), 12);
            QVERIFY(field->whatsThis().endsWith(QLatin1String("10k - 10000<br>100m - 0.1")));
        }
    }
};

// Supplies main() and creates the application object before the page's widgets are built.
QTEST_MAIN(TestScalePrefs)
#include "tst_scaleprefs.moc"
