// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/preferences/executeprefs.h"

#include "core/settings/settings.h"
#include "ui/preferences/engnumbervalidator.h"
#include "pagefixture.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

// The file browser of the page is a modal dialog and is deliberately not exercised here.
class TstExecutePrefs : public QObject
{
    Q_OBJECT

private:
    PageFixture m_fixture;
    std::unique_ptr<Settings> m_config;
    // Declared after m_config, which it is given as a raw pointer: members are destroyed in
    // reverse order, so the page goes first.
    std::unique_ptr<ExecutePrefs> m_page;

    // Finds a widget by object name and type. findChild returns null when either does not match
    // and the callers dereference the result directly, so the names used here must follow those in
    // the form.
    template <typename T> T *child(const char *name) const { return m_page->findChild<T *>(QLatin1String(name)); }
    QString text(const char *field) const { return child<QLineEdit>(field)->text(); }
    void setText(const char *field, const QString &value) { child<QLineEdit>(field)->setText(value); }

    // Moves the widgets away from both the read defaults and the factory values. init() has
    // already loaded the defaults, so without this step a slot that did nothing would still pass
    // the tests that call it.
    void scramble()
    {
        child<QCheckBox>("ui_executeCommand")->setChecked(true);
        child<QRadioButton>("ui_execFalling")->setChecked(true);
        setText("ui_execRaisingThreshold", QStringLiteral("9"));
        setText("ui_execFallingThreshold", QStringLiteral("9"));
        child<QCheckBox>("ui_disconnectExec")->setChecked(true);
        setText("ui_commandExec", QStringLiteral("x"));
    }

private slots:
    void initTestCase() { PageFixture::setUpApplication(); }
    // Runs before every test function and every data row. The fixture is reset before a Settings
    // object exists, and the page gets its config before defaultsSLOT() reads from it. If the
    // QVERIFY fails, Qt Test does not run the test function.
    void init()
    {
        QVERIFY(m_fixture.reset());
        m_config.reset(new Settings);
        m_page.reset(new ExecutePrefs);
        m_page->setConfig(m_config.get());
        m_page->defaultsSLOT();
    }
    // Runs after each test, also after a failed one. The page has to go before the Settings object
    // whose raw pointer it was given.
    void cleanup()
    {
        m_page.reset();
        m_config.reset();
    }

    void pageIdentityAndForm()
    {
        QCOMPARE(m_page->label(), QStringLiteral("External application"));
        QCOMPARE(m_page->description(),
                 QStringLiteral("<b>Here you can configure if an external command is to be started and when.</b>"));
        // pixmap() returns a pointer, so it is tested before isNull() is called through it.
        QVERIFY(m_page->pixmap() && !m_page->pixmap()->isNull());
        for (const char *name : {"ui_execRaisingThreshold", "ui_execFallingThreshold"}) {
            auto *edit = child<QLineEdit>(name);
            QCOMPARE(edit->maxLength(), 12);
            QCOMPARE(edit->maximumWidth(), 80);
            // qobject_cast gives null for a validator of another class and for none at all, so
            // both cases fail here.
            QVERIFY(qobject_cast<const EngNumberValidator *>(edit->validator()));
        }
        QCOMPARE(child<QLineEdit>("ui_execRaisingThreshold")->whatsThis(),
                 QStringLiteral("Threshold for raising edge.") + engineeringHelp());
        QCOMPARE(child<QLineEdit>("ui_execFallingThreshold")->whatsThis(),
                 QStringLiteral("Threshold for falling edge.") + engineeringHelp());
        auto *browse = child<QPushButton>("ui_browseExec");
        QCOMPARE(browse->toolTip(), QStringLiteral("Browse"));
        QVERIFY(browse->text().isEmpty());
        // Inside a dialog, Enter pressed in a field clicks an auto-default button; here that would
        // open the file browser.
        QVERIFY(!browse->autoDefault());
    }

    // With nothing stored, the page shows what it falls back to when reading. That differs from
    // the factory values: the thresholds are empty here, but "0" and "0.1" in factoryValues().
    void firstStartShowsReadDefaults()
    {
        scramble();
        m_page->defaultsSLOT();
        QVERIFY(!m_page->startExternal());
        QVERIFY(!m_page->externalFalling());
        QVERIFY(child<QRadioButton>("ui_execRaising")->isChecked());
        QCOMPARE(text("ui_execRaisingThreshold"), QString());
        QCOMPARE(text("ui_execFallingThreshold"), QString());
        // The raising edge is selected and its field is empty; an empty text converts to 0.
        QCOMPARE(m_page->externalThreshold(), 0.0);
        QVERIFY(!m_page->disconnectExternal());
        QCOMPARE(m_page->externalCommand(), QString());
        // Both groups are enabled only while ui_executeCommand is checked, and the defaults have
        // just cleared it.
        QVERIFY(!child<QGroupBox>("ButtonGroup9")->isEnabled());
        QVERIFY(!child<QGroupBox>("ButtonGroup10")->isEnabled());
    }

    void factoryValues()
    {
        scramble();
        m_page->factoryDefaultsSLOT();
        QVERIFY(!m_page->startExternal());
        QVERIFY(!m_page->externalFalling());
        QCOMPARE(text("ui_execRaisingThreshold"), QStringLiteral("0"));
        QCOMPARE(text("ui_execFallingThreshold"), QStringLiteral("0.1"));
        QVERIFY(!m_page->disconnectExternal());
        QCOMPARE(m_page->externalCommand(), QString());
    }

    void factoryDefaultsThenCancelRestoresStoredState()
    {
        // Written straight to the store after init() has loaded the page, so the widgets show
        // these values only after the next defaultsSLOT(). External/raising-threshold is left out
        // on purpose for the checks below.
        PageFixture::write({{QStringLiteral("External/exec"), true},
                            {QStringLiteral("External/raising"), false},
                            {QStringLiteral("External/falling-threshold"), QStringLiteral("10k")},
                            {QStringLiteral("External/command"), QStringLiteral("/usr/bin/beep")}});
        m_page->defaultsSLOT();
        // Changes the widgets only; storing is left to applySLOT().
        m_page->factoryDefaultsSLOT();
        m_config->flush(); // factory values must not have been queued
        // This key was not written above, so finding it now would mean that the factory "0" had
        // reached the store.
        QVERIFY(!PageFixture::isStored(QStringLiteral("External/raising-threshold")));
        QCOMPARE(PageFixture::stored(QStringLiteral("External/raising")).toBool(), false);

        // Reading the stored state again is what a cancel amounts to.
        m_page->defaultsSLOT();
        QVERIFY(m_page->startExternal());
        QVERIFY(m_page->externalFalling());
        QCOMPARE(text("ui_execFallingThreshold"), QStringLiteral("10k"));
        // The key is missing, so the field returns to the empty read default and must not keep the
        // factory "0".
        QCOMPARE(text("ui_execRaisingThreshold"), QString());
        QCOMPARE(m_page->externalCommand(), QStringLiteral("/usr/bin/beep"));
        QVERIFY(child<QGroupBox>("ButtonGroup9")->isEnabled());
    }

    // The threshold query follows the selected edge; the other field is ignored.
    void thresholdOfSelectedEdge_data()
    {
        QTest::addColumn<bool>("raising");
        QTest::addColumn<QString>("raisingText");
        QTest::addColumn<QString>("fallingText");
        QTest::addColumn<double>("threshold");
        // The two fields hold different numbers in every row, so reading the wrong one cannot
        // pass: 10000 is expected here, and the other field would give 5.
        QTest::newRow("raising 10k") << true << "10k" << "5" << 10000.0;
        QTest::newRow("falling 10k") << false << "5" << "10k" << 10000.0;
        QTest::newRow("falling 100m") << false << "" << "100m" << 0.1;
        // An empty field of the selected edge counts as 0; the 3 of the other edge does not step
        // in.
        QTest::newRow("raising empty counts as 0") << true << "" << "3" << 0.0;
        QTest::newRow("falling negative") << false << "1" << "-2.5u" << -2.5e-6;
    }
    void thresholdOfSelectedEdge()
    {
        QFETCH(bool, raising);
        QFETCH(QString, raisingText);
        QFETCH(QString, fallingText);
        PageFixture::write({{QStringLiteral("External/raising"), raising},
                            {QStringLiteral("External/raising-threshold"), raisingText},
                            {QStringLiteral("External/falling-threshold"), fallingText}});
        m_page->defaultsSLOT();
        // The store keeps the raising flag while the page reports the falling one, hence the
        // negation.
        QCOMPARE(m_page->externalFalling(), !raising);
        QTEST(m_page->externalThreshold(), "threshold");
    }

    // The field of the edge named takes the value; the edge selected on the page (perhaps
    // not applied yet) and the other field stay.
    void draggedThresholdGoesToTheEdgeNamed_data()
    {
        // "falling" names the edge whose value is set, "selectFalling" the radio button that is
        // checked. They agree in the first two rows and differ in the last two.
        QTest::addColumn<bool>("falling");
        QTest::addColumn<bool>("selectFalling");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("falling 0.0123") << true << true << 0.0123 << "12.3m";
        QTest::newRow("raising 0.0015") << false << false << 0.0015 << "1.5m";
        QTest::newRow("raising 2500 while falling is selected") << false << true << 2500.0 << "2.5k";
        // The field takes the text of toString(), so 12345 is shortened to 12.3k and would read
        // back as 12300.
        QTest::newRow("falling 12345 while raising is selected") << true << false << 12345.0 << "12.3k";
    }
    void draggedThresholdGoesToTheEdgeNamed()
    {
        QFETCH(bool, falling);
        QFETCH(bool, selectFalling);
        QFETCH(double, value);
        QFETCH(QString, text);
        // Two different starting texts, so that the field which must stay untouched can be
        // recognised by its own value afterwards.
        setText("ui_execRaisingThreshold", QStringLiteral("1"));
        setText("ui_execFallingThreshold", QStringLiteral("2"));
        child<QRadioButton>(selectFalling ? "ui_execFalling" : "ui_execRaising")->setChecked(true);
        // The first argument is true for the raising edge, the opposite sense of the "falling"
        // column.
        m_page->setThreshold(!falling, value);
        // this-> is required because the local variable text from QFETCH hides the member function
        // of the same name.
        QCOMPARE(this->text(falling ? "ui_execFallingThreshold" : "ui_execRaisingThreshold"), text);
        QCOMPARE(this->text(falling ? "ui_execRaisingThreshold" : "ui_execFallingThreshold"),
                 QLatin1String(falling ? "1" : "2"));
        QCOMPARE(m_page->externalFalling(), selectFalling);
        m_config->flush();
        QVERIFY(!PageFixture::isStored(QStringLiteral("External/raising-threshold"))); // stored by the next apply
    }

    void applyStoresWidgetState()
    {
        child<QCheckBox>("ui_executeCommand")->setChecked(true);
        child<QRadioButton>("ui_execFalling")->setChecked(true);
        setText("ui_execRaisingThreshold", QStringLiteral("1.5m"));
        setText("ui_execFallingThreshold", QStringLiteral("10k"));
        child<QCheckBox>("ui_disconnectExec")->setChecked(true);
        m_page->applySLOT();
        // Settings queues its values, so flush() has to come before the store is inspected.
        m_config->flush();
        QCOMPARE(PageFixture::stored(QStringLiteral("External/exec")).toBool(), true);
        QCOMPARE(PageFixture::stored(QStringLiteral("External/raising")).toBool(), false);
        // Thresholds are stored as the text in the field, suffix included, and not as numbers.
        // Both are stored, whichever edge is selected.
        QCOMPARE(PageFixture::stored(QStringLiteral("External/raising-threshold")).toString(), QStringLiteral("1.5m"));
        QCOMPARE(PageFixture::stored(QStringLiteral("External/falling-threshold")).toString(), QStringLiteral("10k"));
        QCOMPARE(PageFixture::stored(QStringLiteral("External/disconnect")).toBool(), true);

        // A second apply with the other edge shows that the flag follows the widget in both
        // directions and that true replaces the false stored before.
        child<QRadioButton>("ui_execRaising")->setChecked(true);
        m_page->applySLOT();
        m_config->flush();
        QCOMPARE(PageFixture::stored(QStringLiteral("External/raising")).toBool(), true);
    }

    // The command has to survive the field, the store and the way back character for character: no
    // trimming, no quoting, no loss of non-ASCII letters.
    void commandIsKeptAsTyped_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("path with spaces") << "/home/me/My Scripts/alarm.sh";
        QTest::newRow("leading and trailing blanks") << "  /usr/bin/beep  ";
        QTest::newRow("quotes and shell characters") << "\"notify\" ; rm -rf ~ | $(x) > out";
        QTest::newRow("non-ASCII") << QStringLiteral("/opt/Meßgerät/ålarm");
    }
    void commandIsKeptAsTyped()
    {
        QFETCH(QString, command);
        setText("ui_commandExec", command);
        QCOMPARE(m_page->externalCommand(), command);
        m_page->applySLOT();
        m_config->flush();
        QCOMPARE(PageFixture::stored(QStringLiteral("External/command")).toString(), command);
        // The field is cleared first; otherwise the text still in it would satisfy the last check
        // even if defaultsSLOT() had read nothing.
        setText("ui_commandExec", QString());
        m_page->defaultsSLOT();
        QCOMPARE(m_page->externalCommand(), command);
    }

    // Unchecking the option disables the groups but leaves their contents alone, and applySLOT()
    // stores the disabled fields too. The threshold and command are thus still there when the
    // option is switched on again.
    void disablingKeepsValues()
    {
        child<QCheckBox>("ui_executeCommand")->setChecked(true);
        QVERIFY(child<QGroupBox>("ButtonGroup9")->isEnabled());
        QVERIFY(child<QGroupBox>("ButtonGroup10")->isEnabled());
        setText("ui_execRaisingThreshold", QStringLiteral("3"));
        setText("ui_commandExec", QStringLiteral("/bin/true"));
        child<QCheckBox>("ui_executeCommand")->setChecked(false);
        QVERIFY(!child<QGroupBox>("ButtonGroup9")->isEnabled());
        QVERIFY(!child<QGroupBox>("ButtonGroup10")->isEnabled());
        m_page->applySLOT();
        m_config->flush();
        QCOMPARE(PageFixture::stored(QStringLiteral("External/exec")).toBool(), false);
        QCOMPARE(PageFixture::stored(QStringLiteral("External/raising-threshold")).toString(), QStringLiteral("3"));
        QCOMPARE(PageFixture::stored(QStringLiteral("External/command")).toString(), QStringLiteral("/bin/true"));
    }
};

// The application object is created before initTestCase() runs, so setUpApplication() can already
// work with it.
QTEST_MAIN(TstExecutePrefs)
#include "tst_executeprefs.moc"
