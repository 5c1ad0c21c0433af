// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/preferences/integrationprefs.h"

#include "core/settings/settings.h"
#include "ui/preferences/colorbutton.h"
#include "ui/preferences/engnumbervalidator.h"
#include "pagefixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QSpinBox>

namespace {
// Shared default of both colours, the curve and the threshold, for missing keys and factory values
// alike.
const QColor darkBlue(0, 0, 128);
// Object names of the form's groups that are enabled only while ui_showInt is checked.
const char *const groupBoxes[] = {"ButtonGroup15", "ButtonGroup16", "ButtonGroup12"};
} // namespace

// Scale, offset and threshold are kept as text in engineering notation. The line edits and the
// store hold the text, and the queries turn it into a double. Many tests therefore check both
// sides: text() for what is shown and intScale(), intOffset() or intThreshold() for the number.
class TstIntegrationPrefs : public QObject
{
    Q_OBJECT

private:
    PageFixture m_fixture;
    // Owns the settings behind m_page and, being declared earlier, is destroyed later than the
    // page.
    std::unique_ptr<Settings> m_config;
    std::unique_ptr<IntegrationPrefs> m_page;

    // Builds a page on the given settings and loads it. The settings must be attached before
    // defaultsSLOT runs, because that call reads them.
    void makePage(std::unique_ptr<Settings> config)
    {
        m_config = std::move(config);
        m_page.reset(new IntegrationPrefs);
        m_page->setConfig(m_config.get());
        m_page->defaultsSLOT();
    }
    template <typename T> T *child(const char *name) const { return m_page->findChild<T *>(QLatin1String(name)); }
    // The raw text of a number field, suffix included, for example "2m" where the query gives
    // 0.002.
    QString text(const char *field) const { return child<QLineEdit>(field)->text(); }

    // Chooses values that are neither read defaults nor factory values. The width 5, for instance,
    // differs from both 2 and 1, and the text "9" from "1.0", "0.1" and "0.0".
    void scramble()
    {
        child<ColorButton>("ui_intColor")->setColor(Qt::red);
        child<ColorButton>("ui_intThresholdColor")->setColor(Qt::green);
        child<QComboBox>("ui_intLineMode")->setCurrentIndex(2);
        child<QComboBox>("ui_intPointMode")->setCurrentIndex(6);
        child<QSpinBox>("ui_intLineWidth")->setValue(5);
        child<QCheckBox>("ui_showInt")->setChecked(true);
        child<QLineEdit>("ui_intScale")->setText(QStringLiteral("9"));
        child<QLineEdit>("ui_intOffset")->setText(QStringLiteral("9"));
        child<QLineEdit>("ui_intThreshold")->setText(QStringLiteral("9"));
    }

private slots:
    void initTestCase() { PageFixture::setUpApplication(); }
    void init()
    {
        QVERIFY(m_fixture.reset());
        // Created only after the fixture reset, so firstStartShowsReadDefaults finds no stored
        // keys.
        makePage(std::unique_ptr<Settings>(new Settings));
    }
    void cleanup()
    {
        // Page before settings, since the page still points to them.
        m_page.reset();
        m_config.reset();
    }

    void pageIdentity()
    {
        QCOMPARE(m_page->label(), QStringLiteral("Integration"));
        QCOMPARE(m_page->description(),
                 QStringLiteral("<b>Here you can configure the parameter for the integration curve.</b>"));
        QVERIFY(m_page->pixmap() && !m_page->pixmap()->isNull());
    }

    void numberFieldsTakeEngineeringNotation_data()
    {
        // The first column is the object name of the line edit, the second the part of its help
        // text that is its own; the common part comes from engineeringHelp().
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("firstSentence");
        QTest::newRow("scale") << "ui_intScale" << "Scaling factor for integration curve.";
        QTest::newRow("offset") << "ui_intOffset" << "Amplitude offset for integration curve.";
        QTest::newRow("threshold") << "ui_intThreshold"
                                   << "If sampled value gets below this offset the integration curve is reset to zero.";
    }
    void numberFieldsTakeEngineeringNotation()
    {
        QFETCH(QString, field);
        QFETCH(QString, firstSentence);
        auto *edit = m_page->findChild<QLineEdit *>(field);
        // Stops the test if the name is wrong, before the pointer is used.
        QVERIFY(edit);
        QCOMPARE(edit->whatsThis(), firstSentence + engineeringHelp());
        QCOMPARE(edit->maxLength(), 12);
        // The cast gives null for a missing validator or one of another class, so either case
        // fails here.
        QVERIFY(qobject_cast<const EngNumberValidator *>(edit->validator()));
        // Typing follows the validator: a suffix is taken, an unknown letter refused.
        child<QCheckBox>("ui_showInt")->setChecked(true);
        // Starts from an empty field, so the final text consists of the typed keys alone.
        edit->setText(QString());
        edit->setFocus();
        // Typed key by key: "5" and "k" are accepted and "x" is dropped, which leaves "5k".
        QTest::keyClicks(edit, QStringLiteral("5kx"));
        QCOMPARE(edit->text(), QStringLiteral("5k"));
    }

    void firstStartShowsReadDefaults()
    {
        scramble();
        m_page->defaultsSLOT();
        QCOMPARE(m_page->intColor(), darkBlue);
        QCOMPARE(m_page->intThresholdColor(), darkBlue);
        QCOMPARE(m_page->intLineMode(), 0);
        QCOMPARE(m_page->intPointMode(), 1);
        QVERIFY(!m_page->showIntegration());
        // Compared as text, because "1" and "1.0" would give the same number but look different in
        // the field.
        QCOMPARE(text("ui_intScale"), QStringLiteral("1.0"));
        QCOMPARE(text("ui_intOffset"), QStringLiteral("0.0"));
        QCOMPARE(text("ui_intThreshold"), QStringLiteral("0.0"));
        QCOMPARE(m_page->intLineWidth(), 2);
        QCOMPARE(m_page->intScale(), 1.0);
    }

    void factoryValuesDifferInScaleAndWidth()
    {
        scramble();
        m_page->factoryDefaultsSLOT();
        QCOMPARE(m_page->intColor(), darkBlue);
        QCOMPARE(m_page->intThresholdColor(), darkBlue);
        QCOMPARE(m_page->intLineMode(), 0);
        QCOMPARE(m_page->intPointMode(), 1);
        QVERIFY(!m_page->showIntegration());
        // The scale is 0.1 here against 1.0 for a missing key, and the line width below is 1
        // against 2. The two sets of defaults must not be merged into one.
        QCOMPARE(text("ui_intScale"), QStringLiteral("0.1"));
        QCOMPARE(text("ui_intOffset"), QStringLiteral("0.0"));
        QCOMPARE(text("ui_intThreshold"), QStringLiteral("0.0"));
        QCOMPARE(m_page->intLineWidth(), 1);
    }

    void factoryDefaultsThenCancelRestoresStoredState()
    {
        PageFixture::write({{QStringLiteral("Graph/int-scale"), QStringLiteral("2m")},
                            {QStringLiteral("Graph/show-integration"), true},
                            {QStringLiteral("Graph/integration"), QColor(Qt::red)}});
        m_page->defaultsSLOT();
        m_page->factoryDefaultsSLOT();
        m_config->flush(); // factory values must not have been queued
        QCOMPARE(PageFixture::stored(QStringLiteral("Graph/int-scale")).toString(), QStringLiteral("2m"));
        // This key was not written above, so finding it would mean that the factory width had been
        // stored.
        QVERIFY(!PageFixture::isStored(QStringLiteral("Graph/int-line-width")));

        m_page->defaultsSLOT();
        QCOMPARE(text("ui_intScale"), QStringLiteral("2m"));
        QVERIFY(m_page->showIntegration());
        QCOMPARE(m_page->intColor(), QColor(Qt::red));
        // Missing key again: the reload gives the read default 2, not the factory value 1 that was
        // on display.
        QCOMPARE(m_page->intLineWidth(), 2);
    }

    // Stored texts are shown as they are and converted by the queries.
    void storedNumbersConvert_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<double>("number");
        // The suffix scales the number: 2m is 2 x 0.001 and 10k is 10 x 1000. Case matters, as m
        // here and M in the threshold row stand for a thousandth and a million.
        QTest::newRow("scale 2m") << "Graph/int-scale" << "2m" << 0.002;
        QTest::newRow("scale 10k") << "Graph/int-scale" << "10k" << 10000.0;
        QTest::newRow("offset -1.5") << "Graph/int-offset" << "-1.5" << -1.5;
        QTest::newRow("offset 250u") << "Graph/int-offset" << "250u" << 250e-6;
        QTest::newRow("threshold 3M") << "Graph/int-threshold" << "3M" << 3e6;
        QTest::newRow("threshold empty") << "Graph/int-threshold" << "" << 0.0;
    }
    void storedNumbersConvert()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(double, number);
        PageFixture::write({{key, value}});
        m_page->defaultsSLOT();
        // The end of the key selects the query: "Graph/int-scale" leads to intScale(), an "offset"
        // key to intOffset(), and the remaining threshold key to intThreshold().
        const double shown = key.endsWith(QLatin1String("scale"))    ? m_page->intScale()
                             : key.endsWith(QLatin1String("offset")) ? m_page->intOffset()
                                                                     : m_page->intThreshold();
        QCOMPARE(shown, number);
        // Apply must save the text and not the converted number, so "2m" comes back as "2m" and
        // not as 0.002.
        m_page->applySLOT();
        m_config->flush();
        QCOMPARE(PageFixture::stored(key).toString(), value); // stored as typed, suffix included
    }

    void draggedThreshold_data()
    {
        // Columns: the number passed in, the text the field must then show, and the number read
        // back from that text.
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("number");
        QTest::newRow("2500") << 2500.0 << "2.5k" << 2500.0;
        // The text uses a suffix that keeps the digits short: 0.0015 becomes "1.5m", which reads
        // back as 1.5 x 0.001.
        QTest::newRow("0.0015") << 0.0015 << "1.5m" << 0.0015;
        QTest::newRow("0.0123") << 0.0123 << "12.3m" << 0.0123;
        QTest::newRow("-0.05") << -0.05 << "-50m" << -0.05;
        QTest::newRow("zero") << 0.0 << "0p" << 0.0;
    }
    void draggedThreshold()
    {
        QFETCH(double, value);
        // Sets the threshold from a number, the reverse of the usual conversion from text.
        m_page->setThreshold(value);
        QTEST(text("ui_intThreshold"), "text");
        QTEST(m_page->intThreshold(), "number");
        QCOMPARE(text("ui_intScale"), QStringLiteral("1.0"));
        // Writes whatever is queued, so the key still being absent proves that setThreshold queued
        // nothing.
        m_config->flush();
        QVERIFY(!PageFixture::isStored(QStringLiteral("Graph/int-threshold"))); // only the next apply stores it
    }

    void showIntegrationEnablesGroupsAndKeepsValues()
    {
        // Integration is off by default, so the groups start disabled.
        for (const char *group : groupBoxes)
            QVERIFY2(!child<QGroupBox>(group)->isEnabled(), group);
        child<QCheckBox>("ui_showInt")->setChecked(true);
        for (const char *group : groupBoxes)
            QVERIFY2(child<QGroupBox>(group)->isEnabled(), group);

        // These values are entered while the groups are enabled. Switching the curve off
        // afterwards must grey the groups out without resetting what they contain.
        child<QLineEdit>("ui_intOffset")->setText(QStringLiteral("7k"));
        child<QSpinBox>("ui_intLineWidth")->setValue(4);
        child<QComboBox>("ui_intPointMode")->setCurrentIndex(8);
        child<ColorButton>("ui_intThresholdColor")->setColor(QColor(5, 6, 7));
        child<QCheckBox>("ui_showInt")->setChecked(false);
        for (const char *group : groupBoxes)
            QVERIFY2(!child<QGroupBox>(group)->isEnabled(), group);

        // Apply saves the values of disabled groups as well, so the settings are still there when
        // the curve is switched on again.
        m_page->applySLOT();
        m_config->flush();
        QCOMPARE(PageFixture::stored(QStringLiteral("Graph/show-integration")).toBool(), false);
        QCOMPARE(PageFixture::stored(QStringLiteral("Graph/int-offset")).toString(), QStringLiteral("7k"));
        QCOMPARE(PageFixture::stored(QStringLiteral("Graph/int-line-width")).toInt(), 4);
        QCOMPARE(PageFixture::stored(QStringLiteral("Graph/int-point-mode")).toInt(), 8);
        QCOMPARE(PageFixture::stored(QStringLiteral("Graph/integration-threshold")).value<QColor>(), QColor(5, 6, 7));
        // This colour and the line mode below were not touched in the test: apply also stores
        // widgets that still show a default.
        QCOMPARE(PageFixture::stored(QStringLiteral("Graph/integration")).value<QColor>(), darkBlue);
        QCOMPARE(PageFixture::stored(QStringLiteral("Graph/int-line-mode")).toInt(), 0);

        // A stored "shown" enables the groups on reload.
        PageFixture::write({{QStringLiteral("Graph/show-integration"), true}});
        // The reload checks the box from the store, and the group has to follow just as it does
        // after a click.
        m_page->defaultsSLOT();
        QVERIFY(child<QGroupBox>("ButtonGroup12")->isEnabled());
    }

    void convertedRunShowsDarkBlue()
    {
        // The stored colour is red and the scale "5". The page must ignore the first and use the
        // second.
        makePage(m_fixture.convertedStore({{QStringLiteral("Graph/integration"), QStringLiteral("#ff0000")},
                                           {QStringLiteral("Graph/int-scale"), QStringLiteral("5")}}));
        QVERIFY(m_config->converted());
        QCOMPARE(m_page->intColor(), darkBlue);
        QCOMPARE(m_page->intScale(), 5.0);

        // A colour stored later in the same run (an apply) is in force: a Cancel shows it;
        // the other, not written yet, still shows its default.
        m_config->set(QStringLiteral("Graph/integration-threshold"), QColor(Qt::red));
        m_config->flush();
        // Puts red on the curve colour and green on the threshold, so both have to change in the
        // reload to pass.
        scramble();
        m_page->defaultsSLOT();
        QCOMPARE(m_page->intColor(), darkBlue);
        QCOMPARE(m_page->intThresholdColor(), QColor(Qt::red));
    }

    void junkColourShowsDarkBlue()
    {
        PageFixture::write({{QStringLiteral("Graph/integration"), QStringLiteral("grün")}});
        // The stored text is not a colour name Qt knows, so the page falls back to the default
        // instead of showing an invalid colour.
        m_page->defaultsSLOT();
        QCOMPARE(m_page->intColor(), darkBlue);
    }
};

// Provides main() with the application object the widgets need, then runs the slots above.
QTEST_MAIN(TstIntegrationPrefs)
#include "tst_integrationprefs.moc"
