/*
 * Drives the configuration dialog through its widgets, slots and getters, and checks what reaches
 * the settings store. Before each test the store and the home directory files are cleared; a test
 * then stores the keys it needs, builds the dialog, which reads them while it is constructed, and
 * changes something. An edit lives in the page widgets until an apply writes the pages to the
 * store and emits accepted(). The tests therefore compare three things: the widget or getter, the
 * stored key and the number of signals. Keys must be stored before the dialog is built, as the
 * pages take their values from the store at that point.
 */
#include "app/settings.h"
#include "config/configdlg.h"
#include "config/integrationprefs.h"
#include "recorder/recorderprefs.h"
#include "recorder/scaleprefs.h"
#include "tests/testconfig.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <iostream>
#include <memory>
#include <sstream>

// QtTest carries data columns in QVariant, so the types used in addColumn() and QFETCH need a
// metatype; for the notices it is the element type of the QVector that needs it.
Q_DECLARE_METATYPE(DMMGraph::CursorMode)
Q_DECLARE_METATYPE(welcome::Notice)

class TestConfigDlg : public QObject
{
    Q_OBJECT

private:
    // One directory for the whole run, shared by all tests, so init() has to remove what a test
    // leaves in it.
    QTemporaryDir m_dir;
    QVector<welcome::Notice> m_notices; // what the last dialog would have shown
    // Counted apart from the list because an empty list is a valid result: a current configuration
    // gives one call and no notices.
    int m_noticeCalls = 0;

    // The counters are reset before the construction because the constructor itself runs the
    // callback: the tests find one call as soon as this returns. The lambda keeps a pointer to
    // this test object, so the dialog must not outlive it.
    std::unique_ptr<ConfigDlg> makeDialog()
    {
        m_notices.clear();
        m_noticeCalls = 0;
        return std::make_unique<ConfigDlg>(nullptr, [this](const Settings &settings) {
            ++m_noticeCalls;
            m_notices = welcome::notices(settings);
        });
    }
    // Finds a child at any depth by object name and type. A missing widget ends the whole run
    // through qFatal(), so callers can use the result without a null check; renaming a widget in
    // the dialog means changing the name here too.
    template <typename T> static T *w(QObject *parent, const char *name)
    {
        T *widget = parent->findChild<T *>(QLatin1String(name));
        if (!widget)
            qFatal("no widget %s", name);
        return widget;
    }
    // Goes through the real button, so the signals of the button box and the slots connected to
    // them run as they do for a user. Tests that call on_ui_buttonBox_accepted() directly skip
    // that path.
    static void click(ConfigDlg &dlg, QDialogButtonBox::StandardButton which)
    {
        w<QDialogButtonBox>(&dlg, "ui_buttonBox")->button(which)->click();
    }
    // Reads the file itself rather than asking QSettings, which would also answer with values not
    // yet written to disk. A file that cannot be opened gives an empty string, so a test can poll
    // before it exists.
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
    // QtTest runs this before every test function and again before every data row, so no row sees
    // the keys or files of the row before.
    void init()
    {
        testconfig::clear();
        QFile::remove(QSettings().fileName());
        QFile::remove(m_dir.filePath(".ohmixrc"));
        QFile::remove(m_dir.filePath(".ohmixrc.old"));
        // The custom colours belong to the process, not to a dialog, and would carry over from
        // test to test. A different grey for each slot makes an untouched slot recognisable: slot
        // 3 is QColor(3, 3, 3).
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
            // The cast is unchecked: every entry of the list has to be a ConfigItem.
            auto *item = static_cast<ConfigItem *>(list->item(row));
            QCOMPARE(item->text(), titles.at(row));
            // The id equals the row, and the same number is the index in the stack; setPage() and
            // Config/LastItem depend on this order of the pages.
            QCOMPARE(item->id(), row);
            QVERIFY(!item->icon().isNull());
        }
        // Row 2 is the multimeter page, the one shown when no last page is stored.
        QCOMPARE(list->currentRow(), 2);
        QCOMPARE(w<QStackedWidget>(dlg.get(), "ui_stack")->currentIndex(), 2);
        QVERIFY(w<QLabel>(dlg.get(), "ui_helpText")->text().contains(QLatin1String("serial port and protocol")));
        QVERIFY(!w<QLabel>(dlg.get(), "ui_helpPixmap")->pixmap(Qt::ReturnByValue).isNull());

        // Read defaults, not factory values: they differ for the integration scale and
        // the external thresholds.
        QCOMPARE(dlg->sampleRate(), 600);
        QCOMPARE(dlg->windowSize(), 600);
        QCOMPARE(dlg->intScale(), 1.0);
        QCOMPARE(dlg->intLineWidth(), 2);
        QCOMPARE(dlg->externalThreshold(), 0.0);
        // The rectangle reported while none is stored; a first apply still stores zeros, not these
        // numbers.
        QCOMPARE(dlg->winRect(), QRect(0, 0, 500, 350));
        QCOMPARE(dlg->tipId(), 0);
        QVERIFY(!QFile::exists(QSettings().fileName())); // nothing written yet
    }

    void noticesFollowTheStore_data()
    {
        QTest::addColumn<QVariantMap>("stored");
        QTest::addColumn<bool>("oldFile");
        QTest::addColumn<QVector<welcome::Notice>>("notices");

        // Revision 84 is the first that counts as current: 84 gives no notice, 83 gives the
        // upgrade notice.
        QTest::newRow("current configuration")
            << QVariantMap{{"Ohmix/version", 0}, {"Ohmix/revision", 84}} << false << QVector<welcome::Notice>{};
        QTest::newRow("before 0.8.4") << QVariantMap{{"Ohmix/version", 0}, {"Ohmix/revision", 83}} << false
                                      << QVector<welcome::Notice>{welcome::Upgrade};
        // No keys are stored here, as on a first start, but the old file turns the result into
        // upgrade and conversion instead of the first-run notice.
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
            // The old file must be on disk before the dialog is built, because the conversion
            // happens during construction.
            old.sync();
        }
        auto dlg = makeDialog();
        QCOMPARE(m_noticeCalls, 1);
        QTEST(m_notices, "notices");
        if (oldFile) {
            QVERIFY(QFile::exists(m_dir.filePath(".ohmixrc.old")));
            // The stored 4 is in minutes and sampleRate() counts tenths of a second, 600 to the
            // minute, so 2400 is expected.
            QCOMPARE(dlg->sampleRate(), 4 * 600); // the converted key reached the page
        }
    }

    void lastItemSelectsPage_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("shown");

        // An invalid QVariant stands for a key that is not stored at all, which differs from a
        // stored 0, the recorder page.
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
        // The apply stores the page really shown, so a bad number is replaced: a stored 9 shows
        // page 2 and becomes 2.
        QCOMPARE(testconfig::stored("Config/LastItem").toInt(), shown);
    }

    void pageSelection()
    {
        auto dlg = makeDialog();
        auto *stack = w<QStackedWidget>(dlg.get(), "ui_stack");
        auto *help = w<QLabel>(dlg.get(), "ui_helpText");
        // Selection works in both directions: choosing a row moves the stack and the help text,
        // and setPage() below moves the list as well.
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

        // Only the button box's OK hides; an apply from the recorder after an OK does not.
        click(*dlg, QDialogButtonBox::Ok);
        dlg->show();
        dlg->setSampleTimeSLOT(60);
        // The four are OK, Apply, the second OK and the change of the sample time from the
        // recorder.
        QCOMPARE(accepted.count(), 4);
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
        // Cancel loads the pages from the store again: the stored 5 comes back, and the window
        // size, which has no key, returns to its read default of 600.
        QCOMPARE(w<QSpinBox>(dlg.get(), "sampleEvery")->value(), 5);
        QCOMPARE(dlg->windowSize(), 600);
        // Reloading must not write the defaults it falls back on.
        QVERIFY(testconfig::stored("Window/size").isNull());
    }

    // Escape or the close control only hide: the edits stay and go with the next apply.
    void escapeKeepsEdits()
    {
        auto dlg = makeDialog();
        dlg->show();
        w<QSpinBox>(dlg.get(), "sampleEvery")->setValue(21);
        // Unlike the Cancel button, reject() does not reload the pages, so the 21 is still in the
        // widget although the store has no such key.
        dlg->reject();
        QVERIFY(!dlg->isVisible());
        QCOMPARE(w<QSpinBox>(dlg.get(), "sampleEvery")->value(), 21);
        QVERIFY(testconfig::stored("Sample/rate").isNull());
    }

    void factoryDefaultsTouchOnlyTheShownPage()
    {
        testconfig::store({{"Sample/rate", 9}, {"Window/size", 77}});
        auto dlg = makeDialog();
        // The dialog opens on the meter page, so the recorder page has to be selected first for
        // the button to act on it.
        dlg->setPage(0);
        w<QPushButton>(dlg.get(), "ui_factoryDefaults")->click();
        QCOMPARE(w<QSpinBox>(dlg.get(), "sampleEvery")->value(), 1);
        QCOMPARE(w<QSpinBox>(dlg.get(), "ui_winSize")->value(), 77);
        // The button changes widgets alone; until an apply the store keeps the 9, which is why the
        // reload below can bring it back.
        QCOMPARE(testconfig::stored("Sample/rate").toInt(), 9);

        dlg->on_ui_buttonBox_rejected();
        QCOMPARE(w<QSpinBox>(dlg.get(), "sampleEvery")->value(), 9);

        w<QPushButton>(dlg.get(), "ui_factoryDefaults")->click();
        click(*dlg, QDialogButtonBox::Apply);
        QCOMPARE(testconfig::stored("Sample/rate").toInt(), 1);
        // The apply writes all pages, but the scale page still held its 77, so that value
        // survives.
        QCOMPARE(testconfig::stored("Window/size").toInt(), 77);
    }

    void firstApplyStoresNullRectangleAndCustomColors()
    {
        auto dlg = makeDialog();
        // No custom colours stored yet: the colour dialog keeps its own.
        QCOMPARE(QColorDialog::customColor(3), QColor(3, 3, 3));
        QColorDialog::setCustomColor(3, Qt::red);
        dlg->on_ui_buttonBox_accepted();
        // No rectangle was set in this dialog, so the null one is stored as four zeros.
        for (const char *key : {"Position/x", "Position/y", "Position/width", "Position/height"})
            QCOMPARE(testconfig::stored(QLatin1String(key)).toInt(), 0);
        QCOMPARE(testconfig::stored("Custom colors/count").toInt(), 16);
        for (int n = 0; n < 16; ++n)
            QVERIFY(testconfig::stored(QStringLiteral("Custom colors/color_%1").arg(n)).isValid());
        QVERIFY(testconfig::stored("Custom colors/color_16").isNull());
        QCOMPARE(testconfig::stored("Custom colors/color_3").value<QColor>(), QColor(Qt::red));

        // A later start (or a Cancel) reads them back.
        QColorDialog::setCustomColor(3, Qt::blue);
        // The old dialog is destroyed before the next one is built. Slot 3 is blue in the process
        // by now, so finding red afterwards proves that the new dialog read the store.
        dlg.reset();
        dlg = makeDialog();
        QCOMPARE(QColorDialog::customColor(3), QColor(Qt::red));
    }

    void windowRectangle()
    {
        auto dlg = makeDialog();
        dlg->setWinRect(QRect(QPoint(10, 20), QSize(300, 200)));
        // winRect() answers from the store, so the new rectangle shows there after the apply and
        // not before.
        QCOMPARE(dlg->winRect(), QRect(0, 0, 500, 350)); // remembered, not yet stored
        dlg->on_ui_buttonBox_accepted();
        QCOMPARE(testconfig::stored("Position/x").toInt(), 10);
        QCOMPARE(testconfig::stored("Position/y").toInt(), 20);
        QCOMPARE(testconfig::stored("Position/width").toInt(), 300);
        QCOMPARE(testconfig::stored("Position/height").toInt(), 200);
        QCOMPARE(dlg->winRect(), QRect(10, 20, 300, 200));
    }

    void sampleTimeFromRecorderStoresEverythingWhileClosed()
    {
        auto dlg = makeDialog();
        QSignalSpy accepted(dlg.get(), &ConfigDlg::accepted);
        dlg->setSampleTimeSLOT(120); // 2 minutes, the page's unit
        QCOMPARE(accepted.count(), 1);
        QVERIFY(!dlg->isVisible());
        // 120 seconds become 2 with unit 1 (minutes) on the page, and 2 * 600 = 1200 tenths of a
        // second here.
        QCOMPARE(dlg->sampleRate(), 1200);
        QCOMPARE(testconfig::stored("Sample/rate").toInt(), 2);
        QCOMPARE(testconfig::stored("Sample/rate-unit").toInt(), 1);
        // Keys of pages nobody touched are stored too, with their read defaults, because a change
        // from the recorder applies every page.
        QCOMPARE(testconfig::stored("Window/size").toInt(), 600);
        // The scale is kept as text, so the comparison is with the string and not with the number
        // 1.
        QCOMPARE(testconfig::stored("Graph/int-scale").toString(), QStringLiteral("1.0"));
        QCOMPARE(testconfig::stored("Position/width").toInt(), 0);
    }

    void graphSizeFromRecorderStoresEverything()
    {
        auto dlg = makeDialog();
        QSignalSpy accepted(dlg.get(), &ConfigDlg::accepted);
        dlg->setGraphSizeSLOT(300, 7200);
        QCOMPARE(accepted.count(), 1);
        QCOMPARE(dlg->windowSize(), 300);
        QCOMPARE(dlg->windowLength(), 7200);
        QCOMPARE(testconfig::stored("Window/size").toInt(), 300);
        // The sample rate was not changed; its default is stored because this slot also applies
        // all pages.
        QCOMPARE(testconfig::stored("Sample/rate").toInt(), 1);
    }

    void zoomStepsChangeTheScalePage()
    {
        auto dlg = makeDialog();
        QSignalSpy zoomed(dlg.get(), &ConfigDlg::zoomed);
        QSignalSpy accepted(dlg.get(), &ConfigDlg::accepted);
        dlg->zoomInSLOT(1.1);
        QCOMPARE(zoomed.count(), 1);
        // Zooming in divides and drops the fraction: 600 / 1.1 = 545.45 gives 545. Zooming out
        // multiplies, 545 * 1.1 = 599.5, which gives 599, so a step in and a step out do not
        // return to 600.
        QCOMPARE(dlg->windowSize(), 545);
        dlg->zoomOutSLOT(1.1);
        QCOMPARE(zoomed.count(), 2);
        QCOMPARE(dlg->windowSize(), 599);
        QCOMPARE(accepted.count(), 0);
        QVERIFY(testconfig::stored("Window/size").isNull());
    }

    void currentTipReachesTheFileAtOnce()
    {
        auto dlg = makeDialog();
        QSignalSpy accepted(dlg.get(), &ConfigDlg::accepted);
        // An edit left pending on purpose: were the pages applied along with the tip, this 66
        // would appear in the store.
        w<QSpinBox>(dlg.get(), "sampleEvery")->setValue(66);
        dlg->setCurrentTipSLOT(7);
        QCOMPARE(accepted.count(), 0);
        QCOMPARE(dlg->tipId(), 7);
        // QTRY_VERIFY polls and runs the event loop meanwhile, which gives a deferred write of
        // QSettings the time to reach the file.
        QTRY_VERIFY(configFileText().contains(QLatin1String("tip-id=7")));
        QVERIFY(testconfig::stored("Sample/rate").isNull()); // the pages were not applied
    }

    void tipAndToolbarSettersWaitForApply()
    {
        auto dlg = makeDialog();
        dlg->setShowTipsSLOT(false);
        // Neighbouring arguments alternate, so swapping two adjacent toolbars would fail the
        // checks below. The order is display, meter, graph, file, help.
        dlg->setToolbarVisibility(false, true, false, true, false);
        QVERIFY(!dlg->showTip());
        QVERIFY(!dlg->showDisplay());
        QVERIFY(dlg->showDmmToolbar());
        QVERIFY(!dlg->showGraphToolbar());
        QVERIFY(dlg->showFileToolbar());
        QVERIFY(!dlg->showHelpToolbar());
        QVERIFY(testconfig::stored("Ohmix/show-tip").isNull());
        dlg->on_ui_buttonBox_accepted();
        QCOMPARE(testconfig::stored("Ohmix/show-tip").toBool(), false);
        QCOMPARE(testconfig::stored("Toolbar/graph").toBool(), false);
    }

    void thresholdRouting_data()
    {
        QTest::addColumn<QVariantMap>("stored");
        QTest::addColumn<DMMGraph::CursorMode>("mode");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");

        // The cursor mode alone does not name the field: for the trigger cursor the stored start
        // mode decides, 3 for the falling and 2 for the raising threshold. The value is written
        // with a unit prefix, 0.0015 as 1.5m.
        QTest::newRow("start trigger, falling edge")
            << QVariantMap{{"Start/mode", 3}} << DMMGraph::TriggerCursor << 0.0015 << "ui_fallingThreshold" << "1.5m";
        QTest::newRow("start trigger, raising edge")
            << QVariantMap{{"Start/mode", 2}} << DMMGraph::TriggerCursor << 2500.0 << "ui_raisingThreshold" << "2.5k";
        // For the external cursor the raising flag decides in the same way; the integration cursor
        // has a single field and needs no stored key.
        QTest::newRow("external command, falling edge")
            << QVariantMap{{"External/raising", false}} << DMMGraph::ExternalCursor << 0.0123
            << "ui_execFallingThreshold" << "12.3m";
        QTest::newRow("integration") << QVariantMap{} << DMMGraph::IntegrationCursor << 2500.0 << "ui_intThreshold"
                                     << "2.5k";
    }
    void thresholdRouting()
    {
        QFETCH(QVariantMap, stored);
        QFETCH(DMMGraph::CursorMode, mode);
        QFETCH(double, value);
        QFETCH(QString, field);
        if (!stored.isEmpty())
            testconfig::store(stored);
        auto dlg = makeDialog();
        dlg->thresholdChangedSLOT(mode, value);
        QTEST(w<QLineEdit>(dlg.get(), field.toLatin1().constData())->text(), "text");
        QVERIFY(testconfig::stored("Start/falling-threshold").isNull()); // stored with the next apply
    }

    void unexpectedCursorModeOnlyWritesToStandardError()
    {
        auto dlg = makeDialog();
        // All threshold fields are listed, so a value that lands in any of them shows up in the
        // comparison of before and after.
        const QStringList fields{"ui_raisingThreshold", "ui_fallingThreshold", "ui_execRaisingThreshold",
                                 "ui_execFallingThreshold", "ui_intThreshold"};
        QStringList before;
        for (const QString &f : fields)
            before << w<QLineEdit>(dlg.get(), f.toLatin1().constData())->text();

        std::ostringstream captured;
        // No check may stand between this line and the restoring one: a failed QVERIFY or QCOMPARE
        // returns at once, and std::cerr would keep pointing to the buffer of a destroyed stream.
        std::streambuf *saved = std::cerr.rdbuf(captured.rdbuf());
        dlg->thresholdChangedSLOT(DMMGraph::NoCursor, 5.0);
        dlg->thresholdChangedSLOT(DMMGraph::CursorMode(17), 5.0);
        std::cerr.rdbuf(saved);

        // The text is compared exactly, including the number and the line end, so changing the
        // message in the dialog means changing it here.
        QCOMPARE(QString::fromStdString(captured.str()),
                 QStringLiteral("Unexpected CursorMode in configdlg:418\nUnexpected CursorMode in configdlg:418\n"));
        QStringList after;
        for (const QString &f : fields)
            after << w<QLineEdit>(dlg.get(), f.toLatin1().constData())->text();
        QCOMPARE(after, before);
    }

    void printerSetupRoundTrip()
    {
        const QString pdf = m_dir.filePath("graph.pdf");
        testconfig::store({{"Printer/page-size", int(QPageSize::A5)},
                           {"Printer/page-orientation", int(QPageLayout::Landscape)},
                           {"Printer/color", int(QPrinter::GrayScale)},
                           {"Printer/filename", pdf},
                           {"Printer/print-file", true}});
        auto dlg = makeDialog();
        QPrinter printer;
        // Copies the stored setup into the printer; storePrinter() below goes the other way.
        dlg->setPrinter(&printer);
        QCOMPARE(printer.pageLayout().pageSize().id(), QPageSize::A5);
        QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Landscape);
        QCOMPARE(printer.colorMode(), QPrinter::GrayScale);
        QCOMPARE(printer.outputFileName(), pdf);
        QCOMPARE(printer.outputFormat(), QPrinter::PdfFormat);

        // Created after setPrinter(), so the one signal counted comes from storePrinter().
        QSignalSpy accepted(dlg.get(), &ConfigDlg::accepted);
        // Page size, orientation and colour all differ from the loaded values, so keys left
        // unwritten would be noticed.
        printer.setPageSize(QPageSize(QPageSize::Letter));
        printer.setPageOrientation(QPageLayout::Portrait);
        printer.setColorMode(QPrinter::Color);
        dlg->storePrinter(&printer);
        QCOMPARE(accepted.count(), 1);
        QCOMPARE(testconfig::stored("Printer/page-size").toInt(), int(QPageSize::Letter));
        QCOMPARE(testconfig::stored("Printer/page-orientation").toInt(), int(QPageLayout::Portrait));
        QCOMPARE(testconfig::stored("Printer/color").toInt(), int(QPrinter::Color));
        QCOMPARE(testconfig::stored("Printer/filename").toString(), pdf);
        QCOMPARE(testconfig::stored("Printer/print-file").toBool(), true);
    }

    void damagedPrinterKeysKeepThePrinterSetup()
    {
        testconfig::store({{"Printer/page-size", 9999}, {"Printer/page-orientation", 7}, {"Printer/color", -3}});
        auto dlg = makeDialog();
        QPrinter printer;
        // Set by hand before loading, so the check shows that the printer's own size stays when
        // the stored number matches no page size.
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
        // setPrinter() was not called, so an apply has no printer to describe and must not create
        // keys for one.
        QVERIFY(testconfig::stored("Printer/page-size").isNull());
    }

    // The queries read the widgets, so edits show before they are stored.
    void queriesReadThePagesNotTheFile()
    {
        testconfig::store({{"Scale/minimum", "2m"}, {"External/command", "beep -f 440"}, {"Graph/line-width", 4}});
        auto dlg = makeDialog();
        // The getter turns the text with its prefix into a number: 2m is 0.002, and -1k below is
        // -1000.
        QCOMPARE(dlg->scaleMin(), 0.002);
        QCOMPARE(dlg->externalCommand(), QStringLiteral("beep -f 440"));
        QCOMPARE(dlg->lineWidth(), 4);
        QCOMPARE(dlg->startTime(), QTime(0, 0));
        w<QLineEdit>(dlg.get(), "ui_scaleMin")->setText(QStringLiteral("-1k"));
        QCOMPARE(dlg->scaleMin(), -1000.0);
        QCOMPARE(testconfig::stored("Scale/minimum").toString(), QStringLiteral("2m"));
    }
};

// Supplies main() with a QApplication, which the widgets need; it exists before initTestCase()
// isolates the settings.
QTEST_MAIN(TestConfigDlg)
#include "tst_configdlg.moc"
