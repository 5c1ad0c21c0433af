// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/preferences/graphprefs.h"

#include "core/settings/settings.h"
#include "ui/preferences/colorbutton.h"
#include "pagefixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>

#include <iterator>

namespace {
// The colour options: key, button, query and default (read default and factory value).
struct ColorOption {
    // Settings path of the option, used both to write test values into the store and to read back
    // what an apply has put there.
    const char *key;
    const char *button;
    // Pointer to a const getter of the page. The loops call it through the page object, so one
    // loop body covers all six colours.
    QColor (GraphPrefs::*query)() const;
    // Kept as a packed QRgb and turned into a QColor only for the comparison. That constructor
    // ignores the alpha bits, so the expected colour is opaque.
    QRgb defaultColor;
};

// The six defaults all differ from each other, so a query that reads another option's button fails
// against its own row.
const ColorOption colorOptions[] = {
    {"Graph/background", "ui_bgColor", &GraphPrefs::bgColor, qRgb(255, 255, 255)},
    {"Graph/grid", "ui_gridColor", &GraphPrefs::gridColor, qRgb(160, 160, 164)},
    {"Graph/data", "ui_dataColor", &GraphPrefs::dataColor, qRgb(0, 0, 255)},
    {"Graph/cursor", "ui_cursorColor", &GraphPrefs::cursorColor, qRgb(0, 0, 0)},
    {"Graph/start-trigger", "ui_startColor", &GraphPrefs::startColor, qRgb(255, 0, 255)},
    {"Graph/external-trigger", "ui_extColor", &GraphPrefs::externalColor, qRgb(0, 255, 255)},
};
} // namespace

// The tests follow two paths. Loading goes from the store through defaultsSLOT into the widgets
// and out through the queries; saving goes from the widgets through applySLOT and Settings::flush
// back to the store. PageFixture gives direct access to the store, so each path can be checked
// without relying on the other.
class TstGraphPrefs : public QObject
{
    Q_OBJECT

private:
    PageFixture m_fixture;
    // Declared before m_page, so it is destroyed after it: the page is handed a raw pointer to
    // this object.
    std::unique_ptr<Settings> m_config;
    std::unique_ptr<GraphPrefs> m_page;

    // Takes ownership of the settings and loads a new page from them. setConfig has to come before
    // defaultsSLOT, which fills the widgets from those settings.
    void makePage(std::unique_ptr<Settings> config)
    {
        m_config = std::move(config);
        m_page.reset(new GraphPrefs);
        m_page->setConfig(m_config.get());
        m_page->defaultsSLOT();
    }
    // Finds a form widget by object name and type. findChild returns null when either does not
    // match, and callers use the result directly, so the name must be one from the form.
    template <typename T> T *child(const char *name) const { return m_page->findChild<T *>(QLatin1String(name)); }

    // Moves every widget off its default (line mode 2 instead of 1, point mode 5 instead of 0,
    // width 4 instead of 2), so a reload that leaves a widget alone shows up in the next check.
    void scramble()
    {
        for (const ColorOption &option : colorOptions)
            child<ColorButton>(option.button)->setColor(QColor(1, 2, 3));
        child<QComboBox>("ui_lineMode")->setCurrentIndex(2);
        child<QComboBox>("ui_pointMode")->setCurrentIndex(5);
        child<QSpinBox>("ui_lineWidth")->setValue(4);
        child<QCheckBox>("ui_crosshair")->setChecked(false);
    }
    // A failing QCOMPARE returns from this helper only; the calling test is marked as failed but
    // runs on.
    void verifyDefaults()
    {
        for (const ColorOption &option : colorOptions)
            QCOMPARE((m_page.get()->*option.query)(), QColor(option.defaultColor));
        QCOMPARE(m_page->lineMode(), 1);
        QCOMPARE(m_page->pointMode(), 0);
        QCOMPARE(m_page->lineWidth(), 2);
        QVERIFY(m_page->crosshair());
    }

private slots:
    void initTestCase() { PageFixture::setUpApplication(); }
    // Runs before each test function and each data row. The fixture is reset before the Settings
    // object is created, so the page starts with none of its keys stored.
    void init()
    {
        QVERIFY(m_fixture.reset());
        makePage(std::unique_ptr<Settings>(new Settings));
    }
    void cleanup()
    {
        // The page goes first because it was given a pointer to the settings.
        m_page.reset();
        m_config.reset();
    }

    void pageIdentityAndForm()
    {
        QCOMPARE(m_page->label(), QStringLiteral("Graph settings"));
        QCOMPARE(m_page->description(),
                 QStringLiteral("<b>Here you can configure the colors and drawing style for the graph.</b>"));
        QVERIFY(m_page->pixmap() && !m_page->pixmap()->isNull());
        // The counts fix the valid indexes: 0 to 2 for the line mode and 0 to 8 for the point
        // mode. The rows of outOfRangeDrawingStyle are built on these limits and on the width
        // range 1 to 5.
        QCOMPARE(child<QComboBox>("ui_lineMode")->count(), 3);
        QCOMPARE(child<QComboBox>("ui_pointMode")->count(), 9);
        QCOMPARE(child<QComboBox>("ui_pointMode")->itemText(8), QStringLiteral("Large X"));
        QCOMPARE(child<QSpinBox>("ui_lineWidth")->minimum(), 1);
        QCOMPARE(child<QSpinBox>("ui_lineWidth")->maximum(), 5);
    }

    void missingKeysAndFactoryValuesAgree()
    {
        scramble();
        m_page->defaultsSLOT();
        verifyDefaults();
        // Scrambling again keeps the factory check from passing on values left by the reload
        // above.
        scramble();
        m_page->factoryDefaultsSLOT();
        verifyDefaults();
    }

    void storedValuesAreShownAndApplied()
    {
        QVariantMap stored;
        // The index becomes the red part, so each key gets its own colour: i = 3 stores (30, 20,
        // 30). Two swapped keys would be noticed.
        for (int i = 0; i < int(std::size(colorOptions)); ++i)
            stored.insert(QLatin1String(colorOptions[i].key), QColor(10 * i, 20, 30));
        stored.insert(QStringLiteral("Graph/line-mode"), 2);
        stored.insert(QStringLiteral("Graph/point-mode"), 7);
        stored.insert(QStringLiteral("Graph/crosshair-cursor"), false);
        stored.insert(QStringLiteral("Graph/line-width"), 5);
        PageFixture::write(stored);
        m_page->defaultsSLOT();
        for (int i = 0; i < int(std::size(colorOptions)); ++i)
            QCOMPARE((m_page.get()->*colorOptions[i].query)(), QColor(10 * i, 20, 30));
        QCOMPARE(m_page->lineMode(), 2);
        QCOMPARE(m_page->pointMode(), 7);
        QVERIFY(!m_page->crosshair());
        QCOMPARE(m_page->lineWidth(), 5);

        // Change every widget, then apply: the store follows the widgets.
        for (int i = 0; i < int(std::size(colorOptions)); ++i)
            child<ColorButton>(colorOptions[i].button)->setColor(QColor(0, 10 * i, 99));
        // Each new value differs from the one stored above (0 for 2, 3 for 7, true for false, 3
        // for 5), so an old value left in the store fails.
        child<QComboBox>("ui_lineMode")->setCurrentIndex(0);
        child<QComboBox>("ui_pointMode")->setCurrentIndex(3);
        child<QCheckBox>("ui_crosshair")->setChecked(true);
        child<QSpinBox>("ui_lineWidth")->setValue(3);
        m_page->applySLOT();
        // applySLOT only queues the values; the store can be compared after the flush.
        m_config->flush();
        for (int i = 0; i < int(std::size(colorOptions)); ++i)
            QCOMPARE(PageFixture::stored(QLatin1String(colorOptions[i].key)).value<QColor>(), QColor(0, 10 * i, 99));
        QCOMPARE(PageFixture::stored(QStringLiteral("Graph/line-mode")).toInt(), 0);
        QCOMPARE(PageFixture::stored(QStringLiteral("Graph/point-mode")).toInt(), 3);
        QCOMPARE(PageFixture::stored(QStringLiteral("Graph/crosshair-cursor")).toBool(), true);
        QCOMPARE(PageFixture::stored(QStringLiteral("Graph/line-width")).toInt(), 3);
    }

    void factoryDefaultsThenCancelRestoresStoredState()
    {
        // Just three keys are written. The others stay missing, so the test can also tell whether
        // factory values add keys.
        PageFixture::write({{QStringLiteral("Graph/data"), QColor(Qt::red)},
                            {QStringLiteral("Graph/line-mode"), 0},
                            {QStringLiteral("Graph/line-width"), 4}});
        m_page->defaultsSLOT();
        m_page->factoryDefaultsSLOT();
        verifyDefaults();
        m_config->flush(); // factory values must not have been queued
        QCOMPARE(PageFixture::stored(QStringLiteral("Graph/line-width")).toInt(), 4);
        QVERIFY(!PageFixture::isStored(QStringLiteral("Graph/grid")));

        // Reloading is what Cancel amounts to here: the stored red, 0 and 4 replace the factory
        // values on display.
        m_page->defaultsSLOT();
        QCOMPARE(m_page->dataColor(), QColor(Qt::red));
        QCOMPARE(m_page->lineMode(), 0);
        QCOMPARE(m_page->lineWidth(), 4);
    }

    // Stored indexes and widths outside what the widgets offer: the widget ends up on a
    // valid value, so the next apply cannot store "no selection".
    void outOfRangeDrawingStyle_data()
    {
        // The first three columns are what gets stored, the last three what the page must show for
        // it.
        QTest::addColumn<int>("lineMode");
        QTest::addColumn<int>("pointMode");
        QTest::addColumn<int>("lineWidth");
        QTest::addColumn<int>("shownLineMode");
        QTest::addColumn<int>("shownPointMode");
        QTest::addColumn<int>("shownLineWidth");
        QTest::newRow("last items are valid") << 2 << 8 << 5 << 2 << 8 << 5;
        // The two modes fall back to their defaults, 3 to 1 and 9 to 0, while the width is clamped
        // to the nearest limit, 6 to 5.
        QTest::newRow("one past the last item") << 3 << 9 << 6 << 1 << 0 << 5;
        // Same rule at the lower end: the modes show 1 and 0 again, and a width of -2 becomes 1.
        QTest::newRow("negative") << -1 << -3 << -2 << 1 << 0 << 1;
    }
    void outOfRangeDrawingStyle()
    {
        QFETCH(int, lineMode);
        QFETCH(int, pointMode);
        QFETCH(int, lineWidth);
        PageFixture::write({{QStringLiteral("Graph/line-mode"), lineMode},
                            {QStringLiteral("Graph/point-mode"), pointMode},
                            {QStringLiteral("Graph/line-width"), lineWidth}});
        scramble();
        m_page->defaultsSLOT();
        // QTEST compares with the named column of the current data row.
        QTEST(m_page->lineMode(), "shownLineMode");
        QTEST(m_page->pointMode(), "shownPointMode");
        QTEST(m_page->lineWidth(), "shownLineWidth");
    }

    void junkColourShowsDefault()
    {
        PageFixture::write({{QStringLiteral("Graph/grid"), QStringLiteral("not a colour")}});
        m_page->defaultsSLOT();
        QCOMPARE(m_page->gridColor(), QColor(160, 160, 164));
    }

    void convertedRunShowsDefaultColours()
    {
        // Replaces the page built by init with one whose settings come from a converted store. The
        // background kept there is (16, 32, 48), yet the page must show white.
        makePage(m_fixture.convertedStore({{QStringLiteral("Graph/background"), QStringLiteral("#102030")},
                                           {QStringLiteral("Graph/point-mode"), 4}}));
        QVERIFY(m_config->converted());
        QCOMPARE(m_page->bgColor(), QColor(255, 255, 255));
        QCOMPARE(m_page->pointMode(), 4); // the drawing style is read as usual

        // A colour stored later in the same run (an apply) is in force: a Cancel shows it;
        // the others, not written yet, still show their defaults.
        m_config->set(QStringLiteral("Graph/data"), QColor(Qt::red));
        m_config->flush();
        // Without this the colours would already be at their defaults, and the reload would have
        // nothing to prove.
        scramble();
        m_page->defaultsSLOT();
        for (const ColorOption &option : colorOptions)
            QCOMPARE((m_page.get()->*option.query)(),
                     qstrcmp(option.key, "Graph/data") == 0 ? QColor(Qt::red) : QColor(option.defaultColor));
    }
};

// Supplies main() and runs the private slots. The .moc include below is needed because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TstGraphPrefs)
#include "tst_graphprefs.moc"
