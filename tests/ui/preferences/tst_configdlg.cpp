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
#include <QPageSize>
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
#include <vector>

// Lets a QVector of notices be a test data column and be fetched again by QFETCH and QTEST.
Q_DECLARE_METATYPE(welcome::Notice)

class TestConfigDlg : public QObject
{
    Q_OBJECT

private:
    // One directory for the whole run; init removes the files in it that a test may have left.
    QTemporaryDir m_dir;
    QVector<welcome::Notice> m_notices; // what the program would show before the window
    int m_noticeCalls = 0;
    // The stores lent to the dialogs of a test, as the program lends its one store; each
    // outlives its dialog.
    std::vector<std::unique_ptr<Settings>> m_stores;

    // The store as the program makes it (converting an old file), its notices, and a
    // dialog over it.
    std::unique_ptr<ConfigDlg> makeDialog()
    {
        // Appends instead of replacing, so a test may make a second dialog while the store of the
        // first is still alive. The reference taken below stays good when the vector grows,
        // because the vector moves only the pointers.
        m_stores.push_back(std::make_unique<Settings>(nullptr, m_dir.filePath(".ohmixrc")));
        Settings &settings = *m_stores.back();
        m_noticeCalls = 1;
        // Taken before the dialog exists, so the notices depend on the store alone.
        m_notices = welcome::notices(settings);
        return std::make_unique<ConfigDlg>(settings);
    }
    // Finds a widget by its object name. A renamed widget still compiles and fails only here,
    // where qFatal ends the run with the name instead of letting a test use a null pointer.
    template <typename T> static T *w(QObject *parent, const char *name)
    {
        T *widget = parent->findChild<T *>(QLatin1String(name));
        if (!widget)
            qFatal("no widget %s", name);
        return widget;
    }
    // Presses the real button, so the connections of the button box are tested along with the
    // slots behind them.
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
    // Runs before each test function and each data row, and makes every one of them begin as a
    // first start: no stored keys, no old file to convert and no renamed copy from an earlier
    // conversion.
    void init()
    {
        testconfig::clear();
        QFile::remove(QSettings().fileName());
        QFile::remove(m_dir.filePath(".ohmixrc"));
        QFile::remove(m_dir.filePath(".ohmixrc.old"));
        // The custom colours of QColorDialog belong to the process, not to a dialog, so values set
        // by one test would reach the next. Slot n gets the grey (n, n, n).
        for (int n = 0; n < QColorDialog::customCount(); ++n)
            QColorDialog::setCustomColor(n, QColor(n, n, n));
    }
    // Runs after the test function has returned, also when a check failed early. The dialog is a
    // local of the test and is gone by then, so no store is destroyed under a dialog that refers
    // to it.
    void cleanup() { m_stores.clear(); }

    void firstStartShowsReadDefaultsOnTheMeterPage()
    {
        auto dlg = makeDialog();
        QCOMPARE(m_noticeCalls, 1);
        QCOMPARE(m_notices, QVector<welcome::Notice>{welcome::FirstRun});
        QVERIFY(!dlg->isVisible());

        auto *list = w<QListWidget>(dlg.get(), "ui_list");
        // The order is part of the check: the id of an item equals its row, and the same number is
        // the index in the stack and the value kept in Config/LastItem. Inserting a page in the
        // middle would shift stored numbers.
        const QStringList titles{"Recorder settings", "Scale settings", "Multimeter settings", "GUI settings",
                                 "Graph settings",    "Integration",    "External application"};
        QCOMPARE(list->count(), titles.size());
        for (int row = 0; row < list->count(); ++row) {
            auto *item = static_cast<ConfigItem *>(list->item(row));
            QCOMPARE(item->text(), titles.at(row));
            QCOMPARE(item->id(), row);
            QVERIFY(!item->icon().isNull());
        }
        // With no Config/LastItem stored, the dialog opens on row 2, the multimeter page.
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
        QCOMPARE(m_stores.back()->session().rect(), QRect(0, 0, 500, 350));
        QCOMPARE(m_stores.back()->session().tipId, 0);
        // Reading defaults must not create the file, or the next start would no longer count as a
        // first run.
        QVERIFY(!QFile::exists(QSettings().fileName())); // nothing written yet
    }

    // Each row describes what is on disk before the start and the notices expected from it, in
    // order.
    void noticesFollowTheStore_data()
    {
        QTest::addColumn<QVariantMap>("stored");
        QTest::addColumn<bool>("oldFile");
        QTest::addColumn<QVector<welcome::Notice>>("notices");

        QTest::newRow("current configuration")
            << QVariantMap{{"Ohmix/version", 0}, {"Ohmix/revision", 84}} << false << QVector<welcome::Notice>{};
        // 83 is the last revision that counts as old; the row above with 84 gives no notice.
        QTest::newRow("before 0.8.4") << QVariantMap{{"Ohmix/version", 0}, {"Ohmix/revision", 83}} << false
                                      << QVector<welcome::Notice>{welcome::Upgrade};
        QTest::newRow("old .ohmixrc in the home directory")
            << QVariantMap{} << true << QVector<welcome::Notice>{welcome::Upgrade, welcome::Conversion};
    }
    void noticesFollowTheStore()
    {
        QFETCH(QVariantMap, stored);
        QFETCH(bool, oldFile);
        // Must come before makeDialog, since the notices and the pages are read from the store as
        // it is made. An empty map leaves the store untouched.
        if (!stored.isEmpty())
            testconfig::store(stored);
        if (oldFile) {
            // The same path that makeDialog hands to Settings as the old file.
            QSettings old(m_dir.filePath(".ohmixrc"), QSettings::IniFormat);
            old.setValue("Sample/rate", 4);
            // Puts the key on disk now; this object is still open when its block ends, and
            // Settings has to find the file complete.
            old.sync();
        }
        auto dlg = makeDialog();
        QCOMPARE(m_noticeCalls, 1);
        // Compares with the data column of that name, so no QFETCH is needed for it.
        QTEST(m_notices, "notices");
        if (oldFile) {
            // The old file is kept under a new name after the conversion.
            QVERIFY(QFile::exists(m_dir.filePath(".ohmixrc.old")));
            // A rate of 1 is 600 tenths of a second, as the first-start test shows, so the
            // converted 4 must read as 2400.
            QCOMPARE(dlg->current().recorder.sampleRateTenths(), 4 * 600); // the converted key reached the page
        }
    }

    void lastItemSelectsPage_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("shown");

        // An invalid QVariant stands for a key that is not stored at all. Pages run from 0 to 6,
        // so the rows cover both ends, a number above and one below.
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
        // Storing the invalid variant would create the key and no longer test the missing one.
        if (stored.isValid())
            testconfig::store({{"Config/LastItem", stored}});
        auto dlg = makeDialog();
        QCOMPARE(w<QListWidget>(dlg.get(), "ui_list")->currentRow(), shown);
        QCOMPARE(w<QStackedWidget>(dlg.get(), "ui_stack")->currentIndex(), shown);
        // List, stack and shownPage() must agree; each is read separately because they are
        // separate states.
        QCOMPARE(dlg->shownPage(), shown);
    }

    void pageSelection()
    {
        auto dlg = makeDialog();
        auto *stack = w<QStackedWidget>(dlg.get(), "ui_stack");
        auto *help = w<QLabel>(dlg.get(), "ui_helpText");
        // Selection works from both sides: here a row of the list switches the stack and the help
        // text, and below setPage moves the row of the list along.
        w<QListWidget>(dlg.get(), "ui_list")->setCurrentRow(5);
        QCOMPARE(stack->currentIndex(), 5);
        QVERIFY(help->text().contains(QLatin1String("integration curve")));
        dlg->setPage(1);
        QCOMPARE(stack->currentIndex(), 1);
        QCOMPARE(w<QListWidget>(dlg.get(), "ui_list")->currentRow(), 1);
        QVERIFY(help->text().contains(QLatin1String("vertical scale")));
        dlg->setPage(42); // no such page: nothing changes
        QCOMPARE(stack->currentIndex(), 1);
        QCOMPARE(dlg->shownPage(), 1);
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
        // The edit was on the recorder page, yet the revision is written as well.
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
        // Hands the dialog a scale from outside, without a button. The count stays at 3, from OK,
        // Apply and OK, so this call emits no accepted(), and the dialog stays open although the
        // last click was OK.
        dlg->takeWindowSize(ScaleSettings());
        QCOMPARE(accepted.count(), 3);
        QVERIFY(dlg->isVisible());
    }

    void cancelEmitsNothingAndReloads()
    {
        // A stored 5 differs from the default of 1, so the check after Cancel can tell a reload
        // from a reset to defaults.
        testconfig::store({{"Sample/rate", 5}});
        auto dlg = makeDialog();
        dlg->show();
        QSignalSpy accepted(dlg.get(), &ConfigDlg::accepted);
        w<QSpinBox>(dlg.get(), "sampleEvery")->setValue(33);
        // This field is on another page than sampleEvery; Cancel has to undo edits on both.
        w<QSpinBox>(dlg.get(), "ui_winSize")->setValue(44);
        click(*dlg, QDialogButtonBox::Cancel);
        QCOMPARE(accepted.count(), 0);
        QVERIFY(!dlg->isVisible());
        QCOMPARE(w<QSpinBox>(dlg.get(), "sampleEvery")->value(), 5);
        QCOMPARE(dlg->current().scale.windowSeconds(), 600);
        // Null means that the key was never written: the 44 has not reached the store.
        QVERIFY(testconfig::stored("Window/size").isNull());
    }

    void cancelPaths_data()
    {
        // The number picks the branch in cancelPaths: 0 sends the key, 1 calls close(), and the
        // rest clicks the button.
        QTest::addColumn<int>("how");
        QTest::newRow("Escape") << 0;
        QTest::newRow("close button") << 1;
        QTest::newRow("Cancel") << 2;
    }
    // Escape, the close button and Cancel keep nothing: the page shows the settings in
    // force again, and none of the program's own stores (a zoom, the printer, the window
    // rectangle at quit) writes the edit.
    void cancelPaths()
    {
        QFETCH(int, how);
        auto dlg = makeDialog();
        dlg->show();
        // The key and the close request should reach a window that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
        QSignalSpy changed(dlg.get(), &ConfigDlg::changed);
        dlg->setPage(ConfigDlg::MeterPage);
        auto *bits = w<QComboBox>(dlg.get(), "bitsCombo");
        bits->setCurrentIndex(0); // 5 data bits
        auto *port = w<QComboBox>(dlg.get(), "port");
        // Remembered before the edit, so that the check needs no fixed port name.
        const QString shownPort = port->currentText();
        port->setEditText(QStringLiteral("/dev/typed-but-cancelled"));
        w<QSpinBox>(dlg.get(), "sampleEvery")->setValue(21);
        if (how == 0)
            QTest::keyClick(dlg.get(), Qt::Key_Escape);
        else if (how == 1)
            dlg->close();
        else
            click(*dlg, QDialogButtonBox::Cancel);
        QVERIFY(!dlg->isVisible());
        // Index 0 is 5 data bits, so index 2 is the default of 7, the value current().port.bits
        // has below.
        QCOMPARE(bits->currentIndex(), 2);
        QCOMPARE(port->currentText(), shownPort);
        QCOMPARE(w<QSpinBox>(dlg.get(), "sampleEvery")->value(), 1);

        // From here on the test writes what the program itself writes outside the dialog. If the
        // cancelled edits were still held anywhere in the store, one of these writes could carry
        // them to disk.
        Settings &store = *m_stores.back();
        // A copy of the settings in force with only the size changed, as a zoom in the recorder
        // would make it.
        ScaleSettings zoomed = dlg->current().scale;
        zoomed.size = 300;
        store.setScale(zoomed);
        dlg->takeWindowSize(zoomed);
        store.setPrinter(PrinterSettings());
        SessionSettings session;
        session.setRect(QRect(1, 2, 300, 200));
        store.setSession(session);
        // stored() reads the configuration, so pending writes have to be out before the checks.
        store.flush();
        // Neither the cancelled edits nor the new window size from takeWindowSize may be announced
        // as a change.
        QCOMPARE(changed.count(), 0);
        QCOMPARE(dlg->current().port.bits, 7);
        // An invalid QVariant is what a missing key gives, so this asks that the key does not
        // exist, not that it holds a default.
        QCOMPARE(testconfig::stored("Port settings/bits"), QVariant());
        QCOMPARE(testconfig::stored("Sample/rate"), QVariant());
        // Showing the dialog again must not bring the cancelled choice back.
        dlg->show();
        QCOMPARE(bits->currentIndex(), 2);
    }

    void factoryDefaultsTouchOnlyTheShownPage()
    {
        // One value for each of two pages, both unlike their defaults, so a reset of the wrong
        // page shows.
        testconfig::store({{"Sample/rate", 9}, {"Window/size", 77}});
        auto dlg = makeDialog();
        dlg->setPage(0);
        // Only the fields of page 0 change: the spin box goes from 9 to 1 while the store still
        // holds 9 until OK or Apply.
        w<QPushButton>(dlg.get(), "ui_factoryDefaults")->click();
        QCOMPARE(w<QSpinBox>(dlg.get(), "sampleEvery")->value(), 1);
        QCOMPARE(w<QSpinBox>(dlg.get(), "ui_winSize")->value(), 77);
        QCOMPARE(testconfig::stored("Sample/rate").toInt(), 9);

        // Cancel also takes back the factory defaults, as it would any edit.
        dlg->on_ui_buttonBox_rejected();
        QCOMPARE(w<QSpinBox>(dlg.get(), "sampleEvery")->value(), 9);
        dlg->show();

        // The same reset again, now followed by Apply: the 1 reaches the store, and the 77 of the
        // other page survives although Apply writes every page.
        w<QPushButton>(dlg.get(), "ui_factoryDefaults")->click();
        click(*dlg, QDialogButtonBox::Apply);
        QCOMPARE(testconfig::stored("Sample/rate").toInt(), 1);
        QCOMPARE(testconfig::stored("Window/size").toInt(), 77);
    }

    // The mapping covers every size once, both ways.
    void pageSizeNumbersAreOneToOne()
    {
        // Collects the numbers to find duplicates, since a set keeps each value once.
        QSet<int> numbers;
        // The upper bound is included: LastPageSize is itself a valid id.
        for (int id = 0; id <= int(QPageSize::LastPageSize); ++id) {
            const int number = Settings::storedPageSizeNumber(QPageSize::PageSizeId(id));
            QVERIFY2(number >= 0 && number <= int(QPageSize::LastPageSize), qPrintable(QString::number(id)));
            numbers.insert(number);
            // The way back must give the same id, or a stored page size would change on the next
            // start.
            QCOMPARE(Settings::pageSizeOfStoredNumber(number),
                     std::optional<QPageSize::PageSizeId>(QPageSize::PageSizeId(id)));
        }
        // With N ids, all numbers within 0 to N - 1 and N different ones among them, no number is
        // used twice and none is left out.
        QCOMPARE(numbers.size(), int(QPageSize::LastPageSize) + 1);
        // The first number beyond each end gives an empty optional, so a damaged configuration
        // value yields no page size.
        QVERIFY(!Settings::pageSizeOfStoredNumber(-1));
        QVERIFY(!Settings::pageSizeOfStoredNumber(int(QPageSize::LastPageSize) + 1));
    }

    // The settings in force change with OK or Apply, not with an edit; changed() names
    // exactly the areas that differ.
    void applyEmitsTheChangedAreas()
    {
        // Values on three pages, of which only two are edited below. The minimum is kept as text
        // with a suffix: "2m" reads as 0.002, and "-1k" later as -1000.
        testconfig::store({{"Scale/minimum", "2m"}, {"External/command", "beep -f 440"}, {"Graph/line-width", 4}});
        auto dlg = makeDialog();
        QCOMPARE(dlg->current().scale.minimumValue(), 0.002);
        QCOMPARE(dlg->current().external.command, QStringLiteral("beep -f 440"));
        QCOMPARE(dlg->current().graph.lineWidth, 4);
        QSignalSpy changed(dlg.get(), &ConfigDlg::changed);
        w<QLineEdit>(dlg.get(), "ui_scaleMin")->setText(QStringLiteral("-1k"));
        // The field already shows -1k, but current() keeps the old value until the edit is
        // accepted.
        QCOMPARE(dlg->current().scale.minimumValue(), 0.002);
        // setColor does not emit valueChanged(), so the new colour has to be found when the pages
        // are applied.
        w<ColorButton>(dlg.get(), "ui_dataColor")->setColor(Qt::green);
        dlg->on_ui_buttonBox_accepted();
        QCOMPARE(changed.count(), 1);
        // The second argument of the signal carries the areas. External has a stored value but was
        // not edited, so its flag must be missing; an extra flag fails as much as a lost one.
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
        // Runs parallel to shown below: entry i of one belongs to entry i of the other. Only the
        // first box is ticked by default.
        const char *const boxes[] = {"uirts", "uicts", "uidsr", "uidtr"};
        const bool shown[] = {true, false, false, false};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(w<QCheckBox>(dlg.get(), boxes[i])->isChecked(), shown[i]);
        // Both directions are edited, one box off and one on, so a flag stuck at either value is
        // noticed.
        w<QCheckBox>(dlg.get(), "uirts")->setChecked(false);
        w<QCheckBox>(dlg.get(), "uidtr")->setChecked(true);
        // Undoes both edits, which is why they are made a second time below before accepting.
        dlg->reject();
        QVERIFY(w<QCheckBox>(dlg.get(), "uirts")->isChecked());
        QVERIFY(!w<QCheckBox>(dlg.get(), "uidtr")->isChecked());

        w<QCheckBox>(dlg.get(), "uirts")->setChecked(false);
        w<QCheckBox>(dlg.get(), "uidtr")->setChecked(true);
        dlg->on_ui_buttonBox_accepted();
        QCOMPARE(testconfig::stored("Port settings/dtr").toBool(), true);
        // Destroys the first dialog before the next one is built. makeDialog then creates a new
        // Settings, so the flags checked below come from what was stored, as after a restart.
        dlg.reset();
        dlg = makeDialog();
        QVERIFY(!w<QCheckBox>(dlg.get(), "uirts")->isChecked());
        QVERIFY(w<QCheckBox>(dlg.get(), "uidtr")->isChecked());
        // The settings in force must agree with the boxes, as the port is described by current()
        // and not by the widgets.
        QVERIFY(dlg->current().port.dtr && !dlg->current().port.rts);

        dlg->setPage(ConfigDlg::MeterPage);
        // The stored flags are now the opposite of the defaults, so both boxes have to flip back.
        w<QPushButton>(dlg.get(), "ui_factoryDefaults")->click();
        QVERIFY(w<QCheckBox>(dlg.get(), "uirts")->isChecked());
        QVERIFY(!w<QCheckBox>(dlg.get(), "uidtr")->isChecked());
    }
};

// Supplies main() with an application object, which widgets need. The moc file is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestConfigDlg)
#include "tst_configdlg.moc"
