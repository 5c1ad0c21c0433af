// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/welcome.h"
#include "ui/preferences/guiprefs.h"

#include "core/settings/settings.h"
#include "ui/preferences/colorbutton.h"
#include "pagefixture.h"

#include <QCheckBox>

#include <iterator>

namespace {
// Expected for a missing key, for the factory values, for an unreadable colour and in a converted
// run alike.
const QColor displayBackground(212, 220, 207);
const QColor displayText(0, 0, 0);

// The boolean options: key, check box and the query that reads it.
struct BoolOption {
    // Doubles as the data row name and as the failure message, so a failing option is identified
    // by its settings path.
    const char *key;
    const char *box;
    bool (GuiPrefs::*query)() const;
};

// Every option here is on by default, which is what lets one helper check them all for true. An
// option that defaults to off would not fit this table without an extra column for the expected
// value.
const BoolOption boolOptions[] = {
    {"Save/window-pos", "ui_saveWindowPos", &GuiPrefs::saveWindowPosition},
    {"Save/window-size", "ui_saveWindowSize", &GuiPrefs::saveWindowSize},
    {"Display/show", "ui_showDisplay", &GuiPrefs::showDisplay},
    {"Display/display-bar", "ui_showBar", &GuiPrefs::showBar},
    {"Display/display-min-max", "ui_showMinMax", &GuiPrefs::showMinMax},
    {"Alert/unsaved-file", "ui_alertUnsavedData", &GuiPrefs::alertUnsavedData},
    {"Icons/text-label", "ui_textLabel", &GuiPrefs::useTextLabel},
    {"Toolbar/dmm", "ui_dmmToolBar", &GuiPrefs::showDmmToolbar},
    {"Toolbar/graph", "ui_graphToolBar", &GuiPrefs::showGraphToolbar},
    {"Toolbar/file", "ui_fileToolBar", &GuiPrefs::showFileToolbar},
    {"Toolbar/help", "ui_helpToolBar", &GuiPrefs::showHelpToolbar},
    {"Ohmix/show-tip", "ui_tipOfTheDay", &GuiPrefs::showTip},
};
} // namespace

// Most checks are driven by boolOptions, so an option added there is covered by the default,
// factory, round trip and cancel tests at once. The two colours are handled separately because
// they have their own button type and their own fallback for unreadable values.
class TstGuiPrefs : public QObject
{
    Q_OBJECT

private:
    PageFixture m_fixture;
    // Must outlive m_page, which works on a raw pointer to it; members are destroyed in reverse
    // order of declaration.
    std::unique_ptr<Settings> m_config;
    std::unique_ptr<GuiPrefs> m_page;

    // Also called by convertedRunShowsDefaultColours to swap in other settings. The final
    // defaultsSLOT call makes the widgets reflect the store before a test looks at them.
    void makePage(std::unique_ptr<Settings> config)
    {
        m_config = std::move(config);
        m_page.reset(new GuiPrefs);
        m_page->setConfig(m_config.get());
        m_page->defaultsSLOT();
    }
    // Null if the form has no check box of that name; the callers dereference the result at once,
    // so the names in the table must match the form's object names.
    QCheckBox *box(const char *name) const { return m_page->findChild<QCheckBox *>(QLatin1String(name)); }
    ColorButton *colorButton(const char *name) const
    {
        return m_page->findChild<ColorButton *>(QLatin1String(name));
    }
    // Every box unchecked and odd colours, so that a reload has something to change.
    void scramble()
    {
        for (const BoolOption &option : boolOptions)
            box(option.box)->setChecked(false);
        colorButton("ui_bgColorDisplay")->setColor(Qt::red);
        colorButton("ui_textColor")->setColor(Qt::green);
    }
    // QVERIFY2 prints the key of the option that failed, which a plain QVERIFY inside a loop would
    // not reveal.
    void verifyAllCheckedWithDefaultColours()
    {
        for (const BoolOption &option : boolOptions)
            QVERIFY2((m_page.get()->*option.query)(), option.key);
        QCOMPARE(m_page->displayBackgroundColor(), displayBackground);
        QCOMPARE(m_page->displayTextColor(), displayText);
    }

private slots:
    void initTestCase() { PageFixture::setUpApplication(); }
    void init()
    {
        // If the reset fails, init returns here and no page is built on a store in an unknown
        // state.
        QVERIFY(m_fixture.reset());
        makePage(std::unique_ptr<Settings>(new Settings));
    }
    void cleanup()
    {
        // Released before the settings it points to.
        m_page.reset();
        m_config.reset();
    }

    void pageIdentity()
    {
        QCOMPARE(m_page->label(), QStringLiteral("GUI settings"));
        QCOMPARE(m_page->description(),
                 QStringLiteral("<b>Here you can configure Ohmix's visual appearance and behaviour.</b>"));
        // The pointer is tested first, so a page without a pixmap gives a failed check instead of
        // a null dereference.
        QVERIFY(m_page->pixmap() && !m_page->pixmap()->isNull());
    }

    void missingKeysShowReadDefaults()
    {
        scramble();
        // Nothing is stored at this point, so each value shown has to come from the default used
        // when a key is missing.
        m_page->defaultsSLOT();
        verifyAllCheckedWithDefaultColours();
    }

    void factoryValues()
    {
        scramble();
        // Same expected values as for missing keys, but set by the factory slot, not by reading
        // the settings.
        m_page->factoryDefaultsSLOT();
        verifyAllCheckedWithDefaultColours();
    }

    // Each option reaches its own box and query, and apply stores it under its own key.
    void optionRoundTrip_data()
    {
        // Passes the table index, since an int fits a test column without registering a type of
        // its own.
        QTest::addColumn<int>("option");
        for (int i = 0; i < int(std::size(boolOptions)); ++i)
            QTest::newRow(boolOptions[i].key) << i;
    }
    void optionRoundTrip()
    {
        QFETCH(int, option);
        // Must stay a reference into the table: the loop below recognises the row under test by
        // its address, and a copy would match no entry.
        const BoolOption &row = boolOptions[option];
        PageFixture::write({{QLatin1String(row.key), false}});
        m_page->defaultsSLOT();
        // Only the stored key may read false; the other eleven are missing and show true. A query
        // tied to the wrong box or key breaks this pattern.
        for (const BoolOption &other : boolOptions)
            QCOMPARE((m_page.get()->*other.query)(), &other == &row ? false : true);
        QVERIFY(!box(row.box)->isChecked());

        // Turns the box back on, so the stored false has to change to true once the queue is
        // flushed.
        box(row.box)->setChecked(true);
        m_page->applySLOT();
        QCOMPARE(PageFixture::stored(QLatin1String(row.key)).toBool(), false); // queued, not yet written
        m_config->flush();
        QCOMPARE(PageFixture::stored(QLatin1String(row.key)).toBool(), true);
    }

    void applyStoresColoursAndVersionStamp()
    {
        colorButton("ui_bgColorDisplay")->setColor(QColor(10, 20, 30));
        colorButton("ui_textColor")->setColor(QColor(200, 100, 50));
        m_page->applySLOT();
        m_config->flush();
        // The test sets no widget for these two numbers: applySLOT writes them by itself along
        // with the options. The literals have to be kept equal to what it writes.
        QCOMPARE(PageFixture::stored(QStringLiteral("Ohmix/version")).toInt(), 0);
        QCOMPARE(PageFixture::stored(QStringLiteral("Ohmix/revision")).toInt(), 84);
        QCOMPARE(PageFixture::stored(QStringLiteral("Display/display-background")).value<QColor>(),
                 QColor(10, 20, 30));
        QCOMPARE(PageFixture::stored(QStringLiteral("Display/display-text")).value<QColor>(), QColor(200, 100, 50));

        // The stamp keeps the next start free of the upgrade notice.
        Settings next;
        // A second Settings object plays the part of the next start. It is created after the
        // flush, so the stamp is already in the store when the notices are worked out.
        QVERIFY(!welcome::notices(next).contains(welcome::Upgrade));
    }

    void factoryDefaultsThenCancelRestoresStoredState()
    {
        QVariantMap stored;
        // False is the opposite of each factory value, so stored and factory state cannot be
        // confused in the checks that follow.
        for (const BoolOption &option : boolOptions)
            stored.insert(QLatin1String(option.key), false);
        stored.insert(QStringLiteral("Display/display-background"), QColor(1, 2, 3));
        stored.insert(QStringLiteral("Display/display-text"), QColor(4, 5, 6));
        PageFixture::write(stored);
        m_page->defaultsSLOT();

        m_page->factoryDefaultsSLOT();
        verifyAllCheckedWithDefaultColours();
        m_config->flush(); // factory values must not have been queued
        // One option and one colour are sampled here; the reload below then covers all of them.
        QCOMPARE(PageFixture::stored(QStringLiteral("Toolbar/help")).toBool(), false);
        QCOMPARE(PageFixture::stored(QStringLiteral("Display/display-text")).value<QColor>(), QColor(4, 5, 6));

        m_page->defaultsSLOT();
        for (const BoolOption &option : boolOptions)
            QVERIFY2(!(m_page.get()->*option.query)(), option.key);
        QCOMPARE(m_page->displayBackgroundColor(), QColor(1, 2, 3));
        QCOMPARE(m_page->displayTextColor(), QColor(4, 5, 6));
    }

    // A value that is no colour shows the default, and the next apply repairs the key.
    void junkColourShowsDefault()
    {
        // Two kinds of unreadable text: plain words, and a leading # followed by characters that
        // are not hex digits.
        PageFixture::write({{QStringLiteral("Display/display-background"), QStringLiteral("no colour")},
                            {QStringLiteral("Display/display-text"), QStringLiteral("#zzzzzz")}});
        m_page->defaultsSLOT();
        QCOMPARE(m_page->displayBackgroundColor(), displayBackground);
        QCOMPARE(m_page->displayTextColor(), displayText);
        // Apply writes the colour on display, so the default replaces the unreadable text in the
        // store.
        m_page->applySLOT();
        m_config->flush();
        QCOMPARE(PageFixture::stored(QStringLiteral("Display/display-background")).value<QColor>(),
                 displayBackground);
    }

    void convertedRunShowsDefaultColours()
    {
        // The stored background would be (16, 32, 48) if it were used. The toolbar option sits
        // beside it to show that only the colours are held back.
        makePage(m_fixture.convertedStore({{QStringLiteral("Display/display-background"), QStringLiteral("#102030")},
                                           {QStringLiteral("Toolbar/file"), false}}));
        QVERIFY(m_config->converted());
        QCOMPARE(m_page->displayBackgroundColor(), displayBackground);
        QVERIFY(!m_page->showFileToolbar()); // the options are read as usual

        // A colour stored later in the same run (an apply) is in force: a Cancel shows it;
        // a colour key not written yet still shows its default.
        m_config->set(QStringLiteral("Display/display-background"), QColor(Qt::red));
        m_config->flush();
        // No scramble is needed for the background: it showed the default before, so red can only
        // come from this reload.
        m_page->defaultsSLOT();
        QCOMPARE(m_page->displayBackgroundColor(), QColor(Qt::red));
        QCOMPARE(m_page->displayTextColor(), displayText);
    }

    void windowAndTipDialogSetters()
    {
        // The arguments are display, dmm, graph, file and help, as the queries below confirm.
        // Alternating values expose two neighbours being swapped.
        m_page->setToolbarVisibility(false, true, false, true, false);
        QVERIFY(!m_page->showDisplay());
        QVERIFY(m_page->showDmmToolbar());
        QVERIFY(!m_page->showGraphToolbar());
        QVERIFY(m_page->showFileToolbar());
        QVERIFY(!m_page->showHelpToolbar());
        m_page->setShowTip(false);
        QVERIFY(!m_page->showTip());

        // The setters change what the page shows; the values reach the store through the usual
        // apply and flush.
        m_page->applySLOT();
        m_config->flush();
        QCOMPARE(PageFixture::stored(QStringLiteral("Display/show")).toBool(), false);
        QCOMPARE(PageFixture::stored(QStringLiteral("Toolbar/graph")).toBool(), false);
        QCOMPARE(PageFixture::stored(QStringLiteral("Toolbar/file")).toBool(), true);
        QCOMPARE(PageFixture::stored(QStringLiteral("Ohmix/show-tip")).toBool(), false);
    }

    void formTexts()
    {
        QCOMPARE(colorButton("ui_bgColorDisplay")->whatsThis(),
                 QStringLiteral("Click this button to change the color of the numerical display for the dmm."));
        QCOMPARE(colorButton("ui_bgColorDisplay")->width(), 50);
        QCOMPARE(box("ui_alertUnsavedData")->text(), QStringLiteral("Alert unsaved data"));
    }
};

// Generates main() for this test class; the .moc file included after it holds the meta-object code
// for the private slots.
QTEST_MAIN(TstGuiPrefs)
#include "tst_guiprefs.moc"
