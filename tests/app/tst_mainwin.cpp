// SPDX-License-Identifier: GPL-3.0-or-later
// The whole window in one process: the real MainWin on the offscreen platform, a simulated
// meter (ohmix-sim) on a pseudo-terminal, and a configuration directory of its own.
#include "app/mainwid.h"
#include "core/settings/settings.h"
#include "app/mainwin.h"
#include "app/statusfield.h"
#include "app/tipdlg.h"
#include "ui/preferences/colorbutton.h"
#include "ui/preferences/configdlg.h"
#include "core/settings/engnumber.h"
#include "ui/display/displaywid.h"
#include "core/meter/dmm.h"
#include "core/recording/datafile.h"
#include "ui/plot/dmmgraph.h"
#include "ui/recording/recordingactions.h"
#include "core/recording/journal.h"
#include "tests/support/readings.h"
#include "tests/support/simmeter.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QScreen>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace {

// Drives a complete window through its menu actions, through slots and recorder calls, and through
// readings published straight into the meter object, then checks the visible texts, the recorder's
// contents and the files written. init() gives each test a new temporary folder and a
// configuration for the port at link(); a test that needs other keys writes them again before it
// builds Settings and MainWin. Tests with a live connection start SimMeter on that link before
// they trigger Connect. Questions are answered by a lambda handed to setAsker(), which also
// records that they were asked. main() redirects the environment before the application object
// exists.
QString configFileText()
{
    QSettings s;
    // QSettings holds changes back and writes them later from the event loop, so the raw read
    // below needs this flush to see what the program has just stored.
    s.sync();
    QFile file(s.fileName());
    // An unreadable file gives an empty text, so a contains() check on it fails instead of passing
    // by accident.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// Pixels of the display in its text colour: none while it is blank.
int litPixels(DisplayWid *display)
{
    // grab() renders the widget into a pixmap of its own, so this also works for a window that was
    // never shown.
    const QImage image = display->grab().toImage();
    // Only exact matches count. Edge pixels blended by antialiasing are missed, so the result is
    // good for "none" against "some" and not as a measure of how much text is shown.
    const QRgb text = display->palette().color(QPalette::WindowText).rgb();
    int lit = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            lit += image.pixel(x, y) == text;
    return lit;
}

// Whether the controller's 100 ms sampling tick is registered.
bool samplingTicks(QObject *controller)
{
    // The dispatcher lists the timers registered for this one object. A tick moved to a child
    // object or to another interval would no longer be found here, and the check below must then
    // move with it.
    for (const QAbstractEventDispatcher::TimerInfo &t : QAbstractEventDispatcher::instance()->registeredTimers(controller))
        if (t.interval == 100)
            return true;
    return false;
}

} // namespace

// Qt Test runs the private slots in order; a slot ending in _data supplies the rows for the slot
// of the same name, and init() and cleanup() surround each row. What passes from one row to the
// next inside the object is m_dir and m_stateBefore, which those two renew or reset.
class TestMainWin : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void liveReadingsAreShownRecordedAndExported();
    void scaleChangeStartsNewMemoryAndUnit_data();
    void scaleChangeStartsNewMemoryAndUnit();
    void recordingsCarryTheirUnit_data();
    void recordingsCarryTheirUnit();
    void overloadIsNoNumber();
    void endedConnectionBlanksReadingsAndKeepsMemory_data();
    void endedConnectionBlanksReadingsAndKeepsMemory();
    void recorderPopupConnectOpensThePort();
    void closeWinAsksOnlyForUnsavedData_data();
    void closeWinAsksOnlyForUnsavedData();
    void quitAsksOnceAndRetiresTheJournalAtTheEnd_data();
    void quitAsksOnceAndRetiresTheJournalAtTheEnd();
    void draggedLineKeepsItsEdgeThroughARestart_data();
    void draggedLineKeepsItsEdgeThroughARestart();
    void connectingAsksBeforeClearingUnsavedData_data();
    void connectingAsksBeforeClearingUnsavedData();
    void externalCommandLaunchesOncePerRecording();
    void externalCommandIsNoShellLine();
    void actionStatesFollowConnectionAndRecorder();
    void firstApplySizesTheGraphWithTheConfiguredPeriod();
    void geometryRestore_data();
    void geometryRestore();
    void tipDialogStoresTheTipToShowNext();
    void importLeavesTheSettingsAlone_data();
    void importLeavesTheSettingsAlone();
    void newPeriodAsksBeforeClearing_data();
    void newPeriodAsksBeforeClearing();
    void startAndClearAsk_data();
    void startAndClearAsk();
    void automaticStartsAndUnitChangesSaveTheRecording_data();
    void automaticStartsAndUnitChangesSaveTheRecording();
    void storedGeometryIsFittedIntoTheScreen_data();
    void storedGeometryIsFittedIntoTheScreen();
    void applyStoresTheWindowGeometry();
    void noTipsSurvivesCancel();
    void refusedImportShowsItsReason();
    void aboutBoxNamesTheLicence();
    void samplingTicksRunWhileTheRecorderUsesThem_data();
    void samplingTicksRunWhileTheRecorderUsesThem();
    void unprotectedRecordingIsSaidUntilARetryWrites();
    void journalNoticesReachTheStatusBar_data();
    void journalNoticesReachTheStatusBar();

private:
    // A stopped recording of `ticks` sampling ticks of `value`, never exported.
    static void record(MainWid *c, int ticks, double value = 1.0)
    {
        // Each addValue() stands for one sampling tick of 100 ms, not for one stored sample. At
        // ten ticks to a sample, ticks 0, 10, 20 and so on are kept: 21 ticks leave 3 samples and
        // 331 leave 34. Calling the recorder directly also bypasses the questions of startSLOT().
        c->recorder()->start();
        for (int t = 0; t < ticks; ++t)
            c->recorder()->addValue(value);
        c->recorder()->stop();
    }
    // The path lies in the folder of the current test, so it may be used only after init() has
    // created m_dir.
    QString link() const { return m_dir->filePath(QStringLiteral("meter")); }
    // The journals of this test go into a state folder of its own (the journal's folder is
    // `Ohmix` in it), until the test ends.
    QString useOwnStateFolder()
    {
        // Keeps the former value for cleanup(). Callers run this before they build the window, so
        // that the journal is looked for in the new place from the beginning.
        m_stateBefore.reset(new QByteArray(qgetenv("XDG_STATE_HOME")));
        const QString state = m_dir->filePath(QStringLiteral("state"));
        qputenv("XDG_STATE_HOME", QFile::encodeName(state));
        // Only the name is returned; neither this folder nor its parent is created. One test puts
        // a plain file at this path, the other makes a real folder of it.
        return state + QStringLiteral("/Ohmix");
    }
    // Null means that the variable was not touched, and cleanup() then leaves the environment
    // alone.
    std::unique_ptr<QByteArray> m_stateBefore;

    // Owns the folder: replacing the pointer in init() deletes the previous test's folder with its
    // link, exports and scripts.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Qt Test calls this after a failed test too, so a journal test that stops at an assertion cannot
// leave its state folder in force for the tests behind it.
void TestMainWin::cleanup()
{
    if (m_stateBefore)
        qputenv("XDG_STATE_HOME", *m_stateBefore);
    m_stateBefore.reset();
}

void TestMainWin::init()
{
    // A new folder for each data row: exports and journals of an earlier row cannot satisfy a
    // check of a later one.
    m_dir.reset(new QTemporaryDir);
    // A failure here makes Qt Test skip the test function, which would otherwise work with paths
    // that lead nowhere.
    QVERIFY(m_dir->isValid());
    // The base configuration for tests that need no keys of their own. It must be on disk before a
    // test constructs its Settings.
    writeSimMeterConfig(link());
}

// Follows one session from connecting through recording, export and a change of preferences to the
// loss of the meter. The steps build on each other: the export needs the recording, and the last
// checks need samples that outlive the connection.
void TestMainWin::liveReadingsAreShownRecordedAndExported()
{
    // Without reconnecting, a lost meter ends the connection.
    writeSimMeterConfig(link(), {{QStringLiteral("DMM/reconnect"), false}});
    // The simulator comes first, since Connect opens the link that it provides.
    SimMeter sim;
    QVERIFY(sim.start(link(), {"--protocol", "VC820", "--mode", "dc-volts", "--wave", "sine", "--value", "3",
                               "--rate", "10"}));
    Settings winSettings;
    MainWin win(winSettings);
    win.show();
    MainWid *c = win.controller();
    // The blank display is the baseline that gives the later check for lit pixels its meaning.
    QCOMPARE(litPixels(win.display()), 0);

    win.action("action_Connect")->trigger();
    // The action is checked as soon as trigger() returns, whereas the "Connected" message may need
    // the event loop, so the next line polls for it.
    QVERIFY(win.action("action_Connect")->isChecked());
    QTRY_COMPARE_WITH_TIMEOUT(win.messageField()->text(), QStringLiteral("Connected %1").arg(link()), 10000);
    QTRY_VERIFY(litPixels(win.display()) > 0);

    // The sine moves: the memory spreads and always holds the last value.
    QTRY_VERIFY_WITH_TIMEOUT(c->minMax().maximum().value - c->minMax().minimum().value > 0.5, 10000);
    QVERIFY(c->minMax().minimum().value <= c->mainReading().value && c->mainReading().value <= c->minMax().maximum().value);
    // The simulated sine has an amplitude of 3, so no reading may lie outside -3 to 3. The 1e-9
    // only absorbs the rounding of doubles.
    QVERIFY(c->minMax().maximum().value <= 3.0 + 1e-9 && c->minMax().minimum().value >= -3.0 - 1e-9);

    win.action("action_Start")->trigger();
    QVERIFY(c->recorder()->isRunning());
    QVERIFY(win.action("action_Stop")->isEnabled());
    // With one sample a second, three samples take a little over two seconds; the limit leaves
    // room for a slow machine.
    QTRY_VERIFY_WITH_TIMEOUT(c->recorder()->count() >= 3, 15000);
    win.action("action_Stop")->trigger();
    QVERIFY(!c->recorder()->isRunning());
    // Stopping does not count as saving. The flag is cleared by the export further down.
    QVERIFY(c->recorder()->unsaved());

    const QString file = m_dir->filePath(QStringLiteral("export.txt"));
    QVERIFY(c->actions()->exportToFile(file));
    QFile exported(file);
    QVERIFY(exported.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(exported.readAll()).split('\n', Qt::SkipEmptyParts);
    // One line for each sample: neither a header nor a summary line may appear in the export.
    QCOMPARE(lines.size(), c->recorder()->count());
    // Four fields separated by tabs: a date like 24.12.2024, a time like 13:05:09, a value with a
    // point and exactly six decimals, and the unit. The pattern is anchored at both ends, so an
    // additional field fails as well.
    const QRegularExpression row(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4}\\t\\d\\d:\\d\\d:\\d\\d\\t-?\\d+\\.\\d{6}\\tV$"));
    for (int i = 0; i < lines.size(); ++i) {
        QVERIFY2(row.match(lines.at(i)).hasMatch(), qPrintable(lines.at(i)));
        // The file holds six decimals, so the stored sample is rounded the same way before
        // comparing: 1.23456789 becomes 1234568 millionths and then 1.234568. qRound() returns an
        // int, which is ample here, as values up to 3 give at most 3000000.
        QCOMPARE(lines.at(i).section('\t', 2, 2).toDouble(), qRound(c->recorder()->value(i) * 1e6) / 1e6);
    }
    QVERIFY(!c->recorder()->unsaved());

    // Accepting the preferences while connected reopens the port only for a setting of
    // the connection: a graph colour or nothing changed keeps the meter talking.
    QSignalSpy status(c, &MainWid::error);
    // Counts the attempts to open the port since the spy was created. The spy is set up after the
    // first connect, so that one is not included.
    const auto opens = [&status] {
        int n = 0;
        for (const QList<QVariant> &args : status)
            n += args.at(0).toString() == QLatin1String("Connecting ...");
        return n;
    };
    ConfigDlg *dlg = c->configDlg();
    // The first accept changes nothing and the second one only a colour; the count of zero below
    // covers both.
    c->configDlg()->on_ui_buttonBox_accepted();
    dlg->findChild<ColorButton *>(QStringLiteral("ui_dataColor"))->setColor(Qt::darkGreen);
    dlg->on_ui_buttonBox_accepted();
    QCOMPARE(opens(), 0);
    QVERIFY(c->isConnected());
    // The parity belongs to the connection, so accepting it has to close the port and open it
    // again.
    dlg->findChild<QComboBox *>(QStringLiteral("parityCombo"))->setCurrentIndex(1);
    dlg->on_ui_buttonBox_accepted();
    QCOMPARE(opens(), 1);
    // That this is the very first message also shows that the two earlier accepts reported nothing
    // at all. The port is closed before it is opened with the new parity.
    QCOMPARE(status.at(0).at(0).toString(), QStringLiteral("Not connected"));
    QCOMPARE(status.at(1).at(0).toString(), QStringLiteral("Connecting ..."));
    // The port is open again when the accept returns; the message that the meter is connected is
    // waited for separately.
    QVERIFY(c->dmm()->isOpen());
    QTRY_COMPARE_WITH_TIMEOUT(win.messageField()->text(), QStringLiteral("Connected %1").arg(link()), 10000);

    // The meter goes away: Connect is unchecked, the reason stays visible, the data stay.
    const int samples = c->recorder()->count();
    // Removes the other end of the link. The window learns of it only through the event loop,
    // hence the polling below.
    sim.stop();
    QTRY_VERIFY_WITH_TIMEOUT(!win.action("action_Connect")->isChecked(), 10000);
    QCOMPARE(win.messageField()->text(), QStringLiteral("Connection to %1 lost.").arg(link()));
    QVERIFY(!c->isConnected());
    QVERIFY(!c->dmm()->isOpen());
    QCOMPARE(c->recorder()->count(), samples);
    // Without a meter there is nothing to record, but the samples already taken can still be
    // exported.
    QVERIFY(!win.action("action_Start")->isEnabled());
    QVERIFY(win.action("action_Export")->isEnabled());
}

// Each row publishes two readings in turn and names the memory and the unit expected after the
// second. Where the scale changes, minimum and maximum both equal the second value, because the
// memory began again with it.
void TestMainWin::scaleChangeStartsNewMemoryAndUnit_data()
{
    QTest::addColumn<Reading>("first");
    QTest::addColumn<Reading>("second");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<QString>("unit");
    // The number is in the base unit, while text, unit text and exponent describe what the meter
    // shows: 12.30 mA is 12.30 times 10 to the power of -3, which is 0.0123 A. The expected
    // minimum and maximum are in the base unit too.
    const Reading milliamperes =
        makeReading(0.0123, BaseUnit::Ampere, QStringLiteral("DC"), QStringLiteral(" 12.30"), QStringLiteral("mA"), -3);
    const Reading acVolts =
        makeReading(5.0, BaseUnit::Volt, QStringLiteral("AC"), QStringLiteral("  5.000"), QStringLiteral("V"));
    const Reading millivolts =
        makeReading(0.0123, BaseUnit::Volt, QStringLiteral("DC"), QStringLiteral(" 12.30"), QStringLiteral("mV"), -3);
    // A protocol whose frames carry no mode text.
    const Reading bareVolts = makeReading(2.0, BaseUnit::Volt, QString(), QStringLiteral(" 2.000"), QStringLiteral("V"));
    const Reading bareAmperes =
        makeReading(0.5, BaseUnit::Ampere, QString(), QStringLiteral(" 0.500"), QStringLiteral("A"));
    const Reading celsius =
        makeReading(21.0, BaseUnit::DegreeCelsius, QStringLiteral("TE"), QStringLiteral("  21.0"), QStringLiteral("C"));
    const Reading fahrenheit = makeReading(69.8, BaseUnit::DegreeFahrenheit, QStringLiteral("TE"),
                                           QStringLiteral("  69.8"), QStringLiteral("F"));
    QTest::newRow("same scale widens the memory") << dcVolts(2.0) << dcVolts(-1.5) << -1.5 << 2.0 << "V";
    // The second argument marks a further value beside the main one. Its -9 must not reach the
    // memory, which keeps 2 as both minimum and maximum.
    QTest::newRow("a further value touches only the display") << dcVolts(2.0) << dcVolts(-9.0, 1) << 2.0 << 2.0 << "V";
    // Volts and millivolts are compared in the base unit: 0.0123 V lies below 2 V and becomes the
    // new minimum, while 2 V stays the maximum. Autoranging of a meter thus does not wipe the
    // memory.
    QTest::newRow("another prefix of the same unit keeps the memory")
        << dcVolts(2.0) << millivolts << 0.0123 << 2.0 << "V";
    QTest::newRow("DC V to DC mA") << dcVolts(2.0) << milliamperes << 0.0123 << 0.0123 << "A";
    // The unit is the same and only the mode text differs, so comparing units alone would miss
    // this change.
    QTest::newRow("DC V to AC V") << dcVolts(2.0) << acVolts << 5.0 << 5.0 << "V";
    // Here both mode texts are empty, so the unit alone has to reveal the change.
    QTest::newRow("no mode text: V to A") << bareVolts << bareAmperes << 0.5 << 0.5 << "A";
    // Both readings carry the mode text TE. A memory that kept both would mix 21 degrees Celsius
    // with 69.8 degrees Fahrenheit.
    QTest::newRow("Celsius to Fahrenheit") << celsius << fahrenheit << 69.8 << 69.8 << "F";
}

// No meter is connected: the readings are published directly, and the checks follow without
// running the event loop, so recorder, memory and display must be updated within publish().
void TestMainWin::scaleChangeStartsNewMemoryAndUnit()
{
    QFETCH(Reading, first);
    QFETCH(Reading, second);
    Settings winSettings;
    MainWin win(winSettings);
    MainWid *c = win.controller();
    c->dmm()->readings().publish(first);
    // The recorder takes its unit from the first reading already, before any recording was
    // started.
    QCOMPARE(c->recorder()->unit(), units::shownSymbol(first.unit));
    c->dmm()->readings().publish(second);
    // QTEST compares with the column of that name in the current row.
    QTEST(c->minMax().minimum().value, "minimum");
    QTEST(c->minMax().maximum().value, "maximum");
    QTEST(c->recorder()->unit(), "unit");
    // The display shows the memory's own texts and units.
    QCOMPARE(win.display()->minValue(), c->minMax().minimum().display);
    QCOMPARE(win.display()->maxValue(), c->minMax().maximum().display);
}

// The protocols differ in whether their frames carry a mode text, yet the unit has to arrive in
// the recording and in the exported file for either kind.
void TestMainWin::recordingsCarryTheirUnit_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("unit");
    QTest::newRow("VC820 volts") << int(ReadEvent::VC820) << "dc-volts" << "V";
    QTest::newRow("PeakTech11 volts: no mode text") << int(ReadEvent::PeakTech11) << "dc-volts" << "V";
    QTest::newRow("PeakTech11 current") << int(ReadEvent::PeakTech11) << "current" << "A";
}

void TestMainWin::recordingsCarryTheirUnit()
{
    QFETCH(int, format);
    QFETCH(QString, mode);
    QFETCH(QString, unit);
    // The program and the simulator must speak the same protocol, so both are set from the one
    // column: the configuration takes the number, the simulator the name that belongs to it.
    writeSimMeterConfig(link(), {{QStringLiteral("DMM/data-format"), format}});
    SimMeter sim;
    QVERIFY(sim.start(link(), {"--protocol", ReadEvent::formatName(format), "--mode", mode, "--rate", "10"}));
    Settings winSettings;
    MainWin win(winSettings);
    MainWid *c = win.controller();
    win.action("action_Connect")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(win.messageField()->text(), QStringLiteral("Connected %1").arg(link()), 10000);
    win.action("action_Start")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(c->recorder()->count() >= 2, 15000);
    win.action("action_Stop")->trigger();
    QCOMPARE(c->recorder()->unit(), unit);

    const QString file = m_dir->filePath(QStringLiteral("export.txt"));
    QVERIFY(c->actions()->exportToFile(file));
    QFile exported(file);
    QVERIFY(exported.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(exported.readAll()).split('\n', Qt::SkipEmptyParts);
    // Without this check an empty export would pass, since the loop below would have nothing to
    // compare.
    QVERIFY(!lines.isEmpty());
    // The unit is the fourth field of a row, counted from zero as 3, and it has to be on each line
    // and not just the first.
    for (const QString &line : lines)
        QCOMPARE(line.section('\t', 3, 3), unit);
}

// An overload is no number: the display shows the meter's text, the memory keeps what it
// had and the recorder is handed no value for it.
void TestMainWin::overloadIsNoNumber()
{
    Settings winSettings;
    MainWin win(winSettings);
    MainWid *c = win.controller();
    // Two different numbers, so that the memory has a distinct minimum of 1 and maximum of 2 that
    // an overload could disturb.
    c->dmm()->readings().publish(dcVolts(2.0));
    c->dmm()->readings().publish(dcVolts(1.0));
    // Shows that the feed does deliver a value at this point; otherwise the check for no value
    // after the overload would prove nothing.
    QVERIFY(c->recorderFeed().valueAt(RecorderFeed::steadyNowNs(), 1000000000).has_value());
    c->dmm()->readings().publish(overload(BaseUnit::Volt, QStringLiteral("DC"), QStringLiteral("V")));
    // The display takes the text of the reading as it comes, so the overload is visible although
    // it has no number.
    QCOMPARE(win.display()->value(0), QStringLiteral("  0L"));
    QCOMPARE(c->minMax().minimum().value, 1.0);
    QCOMPARE(c->minMax().maximum().value, 2.0);
    QCOMPARE(win.display()->minValue(), dcVolts(1.0).display);
    // The feed must not fall back on the 1.0 published before the overload: the recorder would go
    // on storing a voltage that is no longer measured.
    QVERIFY(!c->recorderFeed().valueAt(RecorderFeed::steadyNowNs(), 1000000000).has_value());
    // The next number is recorded again.
    c->dmm()->readings().publish(dcVolts(1.5));
    // Compared with an optional, so both a missing value and a wrong one fail.
    QCOMPARE(c->recorderFeed().valueAt(RecorderFeed::steadyNowNs(), 1000000000), std::optional<double>(1.5));
}

void TestMainWin::endedConnectionBlanksReadingsAndKeepsMemory_data()
{
    QTest::addColumn<bool>("lost");
    QTest::newRow("Disconnect") << false;
    QTest::newRow("connection lost") << true;
}

// When the meter is no longer connected the display shows no reading, but the min/max
// memory stays readable until Reset or the next connect.
void TestMainWin::endedConnectionBlanksReadingsAndKeepsMemory()
{
    QFETCH(bool, lost);
    writeSimMeterConfig(link(), {{QStringLiteral("DMM/reconnect"), false}});
    SimMeter sim;
    QVERIFY(sim.start(link(), {"--protocol", "VC820", "--wave", "sine", "--value", "3", "--rate", "10"}));
    Settings winSettings;
    MainWin win(winSettings);
    win.show();
    MainWid *c = win.controller();
    DisplayWid *display = win.display();
    win.action("action_Connect")->trigger();
    // Waits until a reading and a minimum are both on the display. Ending the connection earlier
    // would let the check for a blank reading pass without anything having been shown.
    QTRY_VERIFY_WITH_TIMEOUT(!display->value(0).isEmpty() && !display->minValue().isEmpty(), 10000);
    // Either the simulator vanishes, or the checked Connect action is triggered a second time,
    // which switches it off.
    if (lost)
        sim.stop();
    else
        win.action("action_Connect")->trigger();
    // Serves both rows: Disconnect takes effect at once, while a vanished meter is noticed only
    // after some time in the event loop.
    QTRY_VERIFY_WITH_TIMEOUT(!win.action("action_Connect")->isChecked(), 10000);
    // The main value is blank, but the memory and its two fields remain; the pixel count below
    // confirms that they are really painted.
    QVERIFY(display->value(0).isEmpty());
    QVERIFY(!c->minMax().isEmpty());
    QCOMPARE(display->minValue(), c->minMax().minimum().display);
    QCOMPARE(display->maxValue(), c->minMax().maximum().display);
    QVERIFY(litPixels(display) > 0); // the memory column

    win.action("action_Reset")->trigger();
    QVERIFY(c->minMax().isEmpty());
    QVERIFY(display->minValue().isEmpty());
    QVERIFY(display->maxValue().isEmpty());
    // After Reset neither a reading nor the memory is left, so the whole display has to be dark.
    QCOMPARE(litPixels(display), 0);
}

void TestMainWin::recorderPopupConnectOpensThePort()
{
    SimMeter sim;
    QVERIFY(sim.start(link(), {"--protocol", "VC820", "--value", "1", "--rate", "10"}));
    Settings winSettings;
    MainWin win(winSettings);
    MainWid *c = win.controller();
    // Emits the graph's signal directly, which tests the path behind the popup menu without
    // opening the menu. The Connect action has to follow, so that menu, toolbar and graph agree
    // about the state.
    emit c->graph()->connectDMM(true);
    QVERIFY(win.action("action_Connect")->isChecked());
    QVERIFY(c->isConnected());
    QTRY_COMPARE_WITH_TIMEOUT(win.messageField()->text(), QStringLiteral("Connected %1").arg(link()), 10000);
    // Start becomes available in the same way as after using the action itself.
    QVERIFY(win.action("action_Start")->isEnabled());
    emit c->graph()->connectDMM(false);
    QVERIFY(!win.action("action_Connect")->isChecked());
    QVERIFY(!c->isConnected());
    QCOMPARE(win.messageField()->text(), QStringLiteral("Not connected"));
}

// The rows that expect no question still answer Cancel. A question asked by mistake would then be
// recorded and keep the window open, so the row fails in two places.
void TestMainWin::closeWinAsksOnlyForUnsavedData_data()
{
    QTest::addColumn<bool>("record");
    QTest::addColumn<bool>("alert");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("mayQuit");
    QTest::newRow("empty recorder asks nothing") << false << true << int(QMessageBox::Cancel) << false << true;
    QTest::newRow("alert off asks nothing") << true << false << int(QMessageBox::Cancel) << false << true;
    QTest::newRow("unsaved data, cancel keeps running") << true << true << int(QMessageBox::Cancel) << true << false;
    QTest::newRow("unsaved data, quit without saving") << true << true << int(QMessageBox::No) << true << true;
}

// The window's close button with a meter connected and a recording running: the question
// comes first, and only a quit closes the meter and stops the recording.
void TestMainWin::closeWinAsksOnlyForUnsavedData()
{
    QFETCH(bool, record);
    QFETCH(bool, alert);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, mayQuit);
    writeSimMeterConfig(link(), {{QStringLiteral("Alert/unsaved-file"), alert}});
    SimMeter sim;
    QVERIFY(sim.start(link(), {"--protocol", "VC820", "--value", "1.5", "--rate", "10"}));

    Settings winSettings;
    MainWin win(winSettings);
    win.show();
    MainWid *c = win.controller();
    QStringList titles;
    bool connectedWhenAsked = false;
    bool runningWhenAsked = false;
    // Notes the state at the moment of the question. If the meter were closed or the recording
    // stopped first, Cancel could no longer leave both as they were.
    c->actions()->setAsker([&](QMessageBox &box) {
        titles << box.windowTitle();
        connectedWhenAsked = c->isConnected() && c->dmm()->isOpen();
        runningWhenAsked = c->recorder()->isRunning();
        return answer;
    });
    win.action("action_Connect")->trigger();
    QVERIFY(c->isConnected());
    // Starts the recorder directly and adds at most one sample by hand. This test never waits in
    // the event loop, so the simulator's readings cannot add samples to the row that must stay
    // empty.
    c->recorder()->start();
    if (record)
        c->recorder()->addValue(1.0);
    QVERIFY(c->recorder()->isRunning());
    QCOMPARE(c->recorder()->unsaved(), record);
    const QString journal = c->recorder()->journal()->path();
    // A started recorder has a path for its journal, but the file exists only once a sample has
    // been taken.
    QCOMPARE(QFile::exists(journal), record);

    // Created after connecting, so a "Not connected" seen by it can only come from closing the
    // window.
    QSignalSpy status(c, &MainWid::error);
    // close() sends the close event at once: the question, its answer and the shutdown are all
    // done when it returns.
    win.close();
    QCOMPARE(win.isVisible(), !mayQuit);
    QCOMPARE(titles, asked ? QStringList{QStringLiteral("Ohmix: Unsaved data")} : QStringList());
    if (asked) {
        QVERIFY(connectedWhenAsked);
        QVERIFY(runningWhenAsked);
    }
    // A quit ends the connection and the recording; a cancelled one leaves both running.
    QCOMPARE(win.action("action_Connect")->isChecked(), !mayQuit);
    QCOMPARE(c->isConnected(), !mayQuit);
    QCOMPARE(status.contains({QStringLiteral("Not connected")}), mayQuit);
    QCOMPARE(c->recorder()->isRunning(), !mayQuit);
    // Quitting without saving does not mark the samples as saved. The journal check below relies
    // on the same distinction.
    QCOMPARE(c->recorder()->unsaved(), record);
    // The journal stays until the program has ended (and always after a cancel).
    QCOMPARE(QFile::exists(journal), record);
    // A real quit also stores the window geometry, in the group Position of the configuration
    // file.
    if (mayQuit)
        QVERIFY(configFileText().contains(QLatin1String("[Position]")));
}

void TestMainWin::quitAsksOnceAndRetiresTheJournalAtTheEnd_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("ends");
    QTest::newRow("quit without saving") << int(QMessageBox::No) << true;
    QTest::newRow("cancel") << int(QMessageBox::Cancel) << false;
}

// The Quit action through the application's real end: the event loop runs, Quit is pressed
// with unsaved samples, and the loop ends (or, after Cancel, is ended by the test).
void TestMainWin::quitAsksOnceAndRetiresTheJournalAtTheEnd()
{
    // Unlike the test of the close button, this one needs a running event loop, because part of
    // what it checks happens only after exec() has returned.
    QFETCH(int, answer);
    QFETCH(bool, ends);
    writeSimMeterConfig(link());
    SimMeter sim;
    QVERIFY(sim.start(link(), {"--protocol", "VC820", "--value", "1.5", "--rate", "10"}));

    Settings winSettings;
    MainWin win(winSettings);
    win.show();
    QVERIFY(QTest::qWaitForWindowExposed(&win));
    MainWid *c = win.controller();
    int questions = 0;
    bool journalWhenAsked = false;
    QString journal;
    // The path is captured by reference and still empty here. It is filled in below, before Quit
    // can raise the question.
    c->actions()->setAsker([&](QMessageBox &) {
        ++questions;
        journalWhenAsked = QFile::exists(journal);
        return answer;
    });
    win.action("action_Connect")->trigger();
    QVERIFY(c->isConnected());
    c->recorder()->start();
    c->recorder()->addValue(1.0);
    const int samples = c->recorder()->count();
    journal = c->recorder()->journal()->path();
    // Confirms that there is a journal to retire; without it the final check of the quitting row
    // would pass for nothing.
    QVERIFY(QFile::exists(journal));

    bool windowClosedWhileLooping = false;
    bool journalWhileLooping = false;
    {
        // Both timers use this object as their context. When the block ends it is destroyed, and a
        // timer that has not fired by then is dropped instead of touching the variables later.
        QObject pending; // takes the test's own end of the loop with it
        QTimer::singleShot(0, &pending, [&] {
            // Fired from inside the loop, so that Quit runs as it does for a user. With Cancel the
            // program carries on, and the second timer ends the loop instead.
            win.action("action_Quit")->trigger();
            // Whatever Qt does on the way out runs before this: a program that is not
            // ending is ended here, so that the test goes on.
            QTimer::singleShot(0, &pending, [&] {
                windowClosedWhileLooping = !win.isVisible();
                journalWhileLooping = QFile::exists(journal);
                QCoreApplication::exit();
            });
        });
        // The signal must come exactly once after a quit and not at all after Cancel, where the
        // window stays open.
        QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
        QApplication::exec();
        QCOMPARE(lastClosed.count(), ends ? 1 : 0);
    }
    // Quit and the closing of the window could each lead to the question, but the user may be
    // asked only once.
    QCOMPARE(questions, 1);
    QVERIFY(journalWhenAsked);
    QCOMPARE(windowClosedWhileLooping, ends);
    // In both rows the journal is still there while the loop runs: a crash on the way out would
    // not cost the samples.
    QVERIFY(journalWhileLooping);
    // Retired once the program has ended after a quit; kept with the recording otherwise.
    QCOMPARE(QFile::exists(journal), !ends);
    QCOMPARE(c->isConnected(), !ends);
    QCOMPARE(c->recorder()->isRunning(), !ends);
    // The samples themselves stay in the recorder; quitting removes the file and does not clear
    // the memory.
    QCOMPARE(c->recorder()->count(), samples);
}

// Two lines with two edges each. In every row the preferences show the edge that is not in force,
// which is where a drag could end up in the wrong key.
void TestMainWin::draggedLineKeepsItsEdgeThroughARestart_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<bool>("raising"); // the edge in force
    QTest::newRow("start trigger, raising in force, falling shown") << int(DMMGraph::TriggerCursor) << true;
    QTest::newRow("start trigger, falling in force, raising shown") << int(DMMGraph::TriggerCursor) << false;
    QTest::newRow("external command, raising in force, falling shown") << int(DMMGraph::ExternalCursor) << true;
    QTest::newRow("external command, falling in force, raising shown") << int(DMMGraph::ExternalCursor) << false;
}

// A line dragged with the mouse while the preferences show the other edge, not applied:
// the recorder and the key of the edge in force take the value, the line is where it was
// left after a restart, and the other edge's key is untouched.
void TestMainWin::draggedLineKeepsItsEdgeThroughARestart()
{
    QFETCH(int, line);
    QFETCH(bool, raising);
    const bool trigger = line == DMMGraph::TriggerCursor;
    // The four thresholds 1, -1, 3 and -3 all differ, so a value stored under the wrong key is
    // noticed. The fixed scale from -5 to 5 keeps both lines inside the plot and stops automatic
    // scaling from moving them during the drag.
    writeSimMeterConfig(link(), {{QStringLiteral("Start/mode"), raising ? 2 : 3},
                                 {QStringLiteral("Start/raising-threshold"), QStringLiteral("1")},
                                 {QStringLiteral("Start/falling-threshold"), QStringLiteral("-1")},
                                 {QStringLiteral("External/exec"), true},
                                 {QStringLiteral("External/raising"), raising},
                                 {QStringLiteral("External/raising-threshold"), QStringLiteral("3")},
                                 {QStringLiteral("External/falling-threshold"), QStringLiteral("-3")},
                                 {QStringLiteral("Scale/automatic"), false},
                                 {QStringLiteral("Scale/minimum"), QStringLiteral("-5")},
                                 {QStringLiteral("Scale/maximum"), QStringLiteral("5")}});
    // Picks the key that must change and, below, its counterpart that must not. For the start
    // trigger with the falling edge in force these are Start/falling-threshold and
    // Start/raising-threshold.
    const QString key = trigger ? (raising ? "Start/raising-threshold" : "Start/falling-threshold")
                                : (raising ? "External/raising-threshold" : "External/falling-threshold");
    const QString otherKey = trigger ? (raising ? "Start/falling-threshold" : "Start/raising-threshold")
                                     : (raising ? "External/falling-threshold" : "External/raising-threshold");
    // Remembered as text before the drag, since even a rewritten number of the same value would
    // count as a change.
    const QString otherText = QSettings().value(otherKey).toString();
    // Asks the recorder, which acts on the threshold, and not the preferences page, which may show
    // something else.
    const auto inForce = [trigger](const MainWin &win) {
        const ohmix::Recorder *rec = win.controller()->recorder();
        return trigger ? rec->triggerThreshold() : rec->externalThreshold();
    };

    double dragged = 0;
    {
        // Settings and window live in this block only. Leaving it destroys both, and the pair
        // built afterwards starts from the configuration file as a new program would.
        Settings winSettings;
        MainWin win(winSettings);
        win.show();
        QVERIFY(QTest::qWaitForWindowExposed(&win));
        DMMGraph *g = win.controller()->graph();
        ConfigDlg *dlg = win.controller()->configDlg();
        const char *otherEdge = trigger ? (raising ? "fallingBut" : "raisingBut")
                                        : (raising ? "ui_execFalling" : "ui_execRaising");
        // Selects the other edge on the page without accepting, so the edge in force stays what
        // the configuration says.
        dlg->findChild<QRadioButton *>(QLatin1String(otherEdge))->setChecked(true);

        const double before = inForce(win);
        // Calculates the layout from the graph's present size and font, which gives the pixel rows
        // of the lines. The window has to be exposed before this, or the size could still change.
        const DMMGraph::Layout layout = g->computeLayout(g->size(), g->fontMetrics());
        const int x = layout.plot.left() + 100;
        const int from = trigger ? layout.triggerY : layout.externalY;
        // Pixel rows count downwards, so 15 less is a move up, towards a larger value. The check
        // that the threshold has grown depends on this direction.
        const int to = from - 15;
        // Sends the event straight to the graph, independent of the real pointer. A move has no
        // button of its own; the button held during a drag is passed in the set of buttons.
        const auto mouse = [g](QEvent::Type type, int x, int y, Qt::MouseButton button, Qt::MouseButtons buttons) {
            const QPoint pos(x, y);
            QMouseEvent e(type, pos, g->mapToGlobal(pos), button, buttons, Qt::NoModifier);
            QApplication::sendEvent(g, &e);
        };
        // A move with no button pressed comes first: the split cursor proves that the calculated
        // row really hits a line before the drag begins.
        mouse(QEvent::MouseMove, x, from, Qt::NoButton, Qt::NoButton);
        QCOMPARE(g->cursor().shape(), Qt::SplitVCursor);
        mouse(QEvent::MouseButtonPress, x, from, Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseMove, x, to, Qt::NoButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, x, to, Qt::LeftButton, Qt::NoButton);
        // Read after the release, and used again outside the block to judge the value after the
        // restart.
        dragged = inForce(win);
        QVERIFY(dragged > before);

        const QString text = QSettings().value(key).toString();
        // The drag is written to the configuration at once, without accepting the preferences, in
        // the program's own number format.
        QCOMPARE(text, engnumber::toString(dragged));
        QCOMPARE(QSettings().value(otherKey).toString(), otherText);
        const char *field = trigger ? (raising ? "ui_raisingThreshold" : "ui_fallingThreshold")
                                    : (raising ? "ui_execRaisingThreshold" : "ui_execFallingThreshold");
        // The field of the edge in force follows the drag although its edge is not the selected
        // one. Otherwise a later accept would write the old threshold back.
        QCOMPARE(dlg->findChild<QLineEdit *>(QLatin1String(field))->text(), text);
        // The page keeps the edge it showed.
        QVERIFY(dlg->findChild<QRadioButton *>(QLatin1String(otherEdge))->isChecked());
    }
    Settings againSettings;
    MainWin again(againSettings);
    // The restarted recorder gets exactly the number in the stored text. It may differ from the
    // dragged one by rounding: 2.34 kept as 2.3 is off by 0.04, within the 0.05 allowed below.
    QCOMPARE(inForce(again), engnumber::toDouble(QSettings().value(key).toString()));
    // The stored text keeps one decimal of the dragged value.
    QVERIFY(std::fabs(inForce(again) - dragged) <= 0.05);
}

// With the alert switched off the answer is never used, so that row gives Cancel and still expects
// a connection.
void TestMainWin::connectingAsksBeforeClearingUnsavedData_data()
{
    QTest::addColumn<bool>("alert");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("connected");
    QTest::newRow("alert off clears without asking") << false << int(QMessageBox::Cancel) << false << true;
    QTest::newRow("cancel keeps the recording and stays disconnected")
        << true << int(QMessageBox::Cancel) << true << false;
    QTest::newRow("connect and clear") << true << int(QMessageBox::No) << true << true;
}

void TestMainWin::connectingAsksBeforeClearingUnsavedData()
{
    QFETCH(bool, alert);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, connected);
    writeSimMeterConfig(link(), {{QStringLiteral("Alert/unsaved-file"), alert}});
    SimMeter sim;
    QVERIFY(sim.start(link(), {"--protocol", "VC820", "--rate", "10"}));

    Settings winSettings;
    MainWin win(winSettings);
    MainWid *c = win.controller();
    QStringList titles;
    c->actions()->setAsker([&](QMessageBox &box) {
        titles << box.windowTitle();
        return answer;
    });
    // A recording that was never exported, as after a lost meter.
    c->recorder()->start();
    c->recorder()->addValue(1.0);
    // At ten ticks to a sample this second tick stores nothing further; one sample is enough to
    // make the recording unsaved.
    c->recorder()->addValue(2.0);
    c->recorder()->stop();
    QVERIFY(c->recorder()->unsaved());

    win.action("action_Connect")->trigger();
    QCOMPARE(titles, asked ? QStringList{QStringLiteral("Ohmix: Unsaved data")} : QStringList());
    // Polled, so the test does not depend on whether a declined Connect is unchecked within
    // trigger() or shortly afterwards.
    QTRY_COMPARE(win.action("action_Connect")->isChecked(), connected);
    QCOMPARE(c->isConnected(), connected);
    QCOMPARE(win.action("action_Start")->isEnabled(), connected);
    // Connecting clears the recorder; declining keeps every sample, still unsaved.
    QCOMPARE(c->recorder()->count() > 0, !connected);
    // An empty recorder has nothing unsaved, so both checks turn on whether the connection was
    // made.
    QCOMPARE(c->recorder()->unsaved(), !connected);
}

void TestMainWin::externalCommandLaunchesOncePerRecording()
{
    // The space in the name is deliberate: the whole setting is one program path and must not be
    // split at blanks.
    const QString script = m_dir->filePath(QStringLiteral("on threshold.sh"));
    const QString out = m_dir->filePath(QStringLiteral("launched.txt"));
    {
        // The file is closed at the end of this block, before anything launches it. Linux refuses
        // to execute a file that is still open for writing.
        QFile f(script);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Each launch appends a line, so the file counts the launches. The exit code 3 can be
        // recognised in the message of the window.
        QTextStream(&f) << "#!/bin/sh\necho launched >> '" << out << "'\nexit 3\n";
    }
    // Without the execute permission the launch would fail, and the test would see the wrong
    // message.
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    writeSimMeterConfig(link(), {{QStringLiteral("External/exec"), true},
                         {QStringLiteral("External/raising"), true},
                         {QStringLiteral("External/raising-threshold"), QStringLiteral("1")},
                         {QStringLiteral("External/command"), script}});

    Settings winSettings;
    MainWin win(winSettings);
    MainWid *c = win.controller();
    QStringList boxes;
    // No question is expected here; the list of boxes has to stay empty to the end.
    c->actions()->setAsker([&](QMessageBox &box) {
        boxes << box.text();
        return int(QMessageBox::No);
    });
    QSignalSpy status(c, &MainWid::error);
    // The recorder has to see a value below the threshold first, since the launch depends on a
    // crossing from 0 to 2 over 1 and not on a high value alone.
    c->dmm()->readings().publish(dcVolts(0.0));
    c->startSLOT();
    QTRY_COMPARE(c->recorder()->count(), 1); // the recorder has seen the 0
    // The controller's 100 ms feed carries the value across the threshold.
    c->dmm()->readings().publish(dcVolts(2.0));
    // Two messages belong to one launch: that the program was started, and how it ended.
    QTRY_VERIFY_WITH_TIMEOUT(status.count() >= 2, 10000);
    QCOMPARE(status.at(0).at(0).toString(), QStringLiteral("Launched %1").arg(script));
    QCOMPARE(status.at(1).at(0).toString(), QStringLiteral("%1 terminated with exit code 3.").arg(script));

    // Down and up again within the same recording: nothing more is launched.
    c->dmm()->readings().publish(dcVolts(0.0));
    // Waiting for one more sample makes sure that the recorder has taken in the 0 before the value
    // rises again. Without it the dip could pass between two ticks, and there would be no second
    // crossing to ignore.
    const int ticks = c->recorder()->count();
    QTRY_VERIFY(c->recorder()->count() > ticks);
    c->dmm()->readings().publish(dcVolts(2.0));
    const int later = c->recorder()->count();
    // Waits once more, so that the second crossing has been processed before the messages are
    // counted.
    QTRY_VERIFY_WITH_TIMEOUT(c->recorder()->count() > later, 5000);
    QCOMPARE(status.count(), 2);
    QVERIFY(boxes.isEmpty());
    QFile launched(out);
    QVERIFY(launched.open(QIODevice::ReadOnly));
    // One line means one launch. This is checked in the file as well, as a second launch might go
    // unreported.
    QCOMPARE(launched.readAll(), QByteArray("launched\n"));
    QVERIFY(c->recorder()->isRunning());
}

void TestMainWin::externalCommandIsNoShellLine()
{
    // A command line with shell syntax names no program: nothing of it is run.
    const QString marker = m_dir->filePath(QStringLiteral("marker"));
    // If the text were handed to a shell or split into arguments, the marker file would appear.
    // Taken as a single program name, it matches nothing that can be launched.
    const QString command = QStringLiteral("/bin/sh -c 'touch %1'").arg(marker);
    writeSimMeterConfig(link(), {{QStringLiteral("External/exec"), true},
                         {QStringLiteral("External/raising-threshold"), QStringLiteral("1")},
                         {QStringLiteral("External/command"), command}});
    Settings winSettings;
    MainWin win(winSettings);
    MainWid *c = win.controller();
    QStringList boxes;
    c->actions()->setAsker([&](QMessageBox &box) {
        boxes << box.text();
        return int(QMessageBox::Yes);
    });
    c->recorder()->start();
    // Two ticks given by hand, 0 and then 2, cross the threshold of 1 without a meter or a timer.
    c->recorder()->addValue(0.0);
    c->recorder()->addValue(2.0);
    // Only the beginning is compared, because the system's own reason follows the colon.
    QTRY_VERIFY_WITH_TIMEOUT(win.messageField()->text().startsWith(QStringLiteral("Couldn't launch %1: ").arg(command)),
                             10000);
    QVERIFY(boxes.isEmpty());
    // Checked after the failure was reported, so a command that did run would have had its chance
    // to leave the file.
    QVERIFY(!QFile::exists(marker));
}

void TestMainWin::actionStatesFollowConnectionAndRecorder()
{
    SimMeter sim;
    QVERIFY(sim.start(link(), {"--protocol", "VC820", "--rate", "10"}));
    Settings winSettings;
    MainWin win(winSettings);
    MainWid *c = win.controller();
    QAction *start = win.action("action_Start");
    QAction *stop = win.action("action_Stop");
    QAction *print = win.action("action_Print");
    QAction *exportAction = win.action("action_Export");
    QAction *import = win.action("action_Import");
    auto states = [&] {
        // Packs the five actions into one text of ones and zeros, in the order Start, Stop, Print,
        // Export, Import. "10111" means that everything except Stop is enabled, and a failing
        // comparison shows the whole state at once.
        return QString::fromLatin1("%1%2%3%4%5")
            .arg(start->isEnabled())
            .arg(stop->isEnabled())
            .arg(print->isEnabled())
            .arg(exportAction->isEnabled())
            .arg(import->isEnabled());
    };
    QCOMPARE(states(), QStringLiteral("00111")); // disconnected at start
    win.action("action_Connect")->trigger();
    QCOMPARE(states(), QStringLiteral("10111")); // connected, stopped: as after a stop
    start->trigger();
    // While recording, only Stop is possible: printing, exporting and importing have to wait until
    // the samples no longer change.
    QCOMPARE(states(), QStringLiteral("01000")); // recording
    stop->trigger();
    QCOMPARE(states(), QStringLiteral("10111")); // stopped while connected
    start->trigger();
    // Triggers the checked action, which disconnects in the middle of a recording. The recorder
    // has to stop by itself, or Stop would stay enabled without a meter.
    win.action("action_Connect")->trigger();
    QCOMPARE(states(), QStringLiteral("00111")); // disconnected after recording
    QVERIFY(!c->recorder()->isRunning());
}

void TestMainWin::firstApplySizesTheGraphWithTheConfiguredPeriod()
{
    writeSimMeterConfig(link(), {{QStringLiteral("Window/size"), 120}, {QStringLiteral("Window/length"), 3600}});
    Settings winSettings;
    MainWin win(winSettings);
    // One sample a second: 120 samples across the plot, room for an hour plus one.
    QCOMPARE(win.controller()->recorder()->periodTicks(), 10);
    QCOMPARE(win.controller()->recorder()->windowSamples(), 120);
    // Both ends of the hour are counted: samples at 0, 1 and so on up to 3600 seconds make 3601.
    QCOMPARE(win.controller()->recorder()->capacity(), 3601);
}

// Size and position are saved under separate switches, so either can be restored without the
// other. A width of 0 makes the rectangle invalid, and then neither is used, although both
// switches are on.
void TestMainWin::geometryRestore_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("saveSize");
    QTest::addColumn<bool>("savePos");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("moved");
    QTest::newRow("stored size and position") << 700 << true << true << QSize(700, 520) << true;
    QTest::newRow("size not saved") << 700 << false << true << QSize(640, 480) << true;
    QTest::newRow("position not saved") << 700 << true << false << QSize(700, 520) << false;
    QTest::newRow("invalid rectangle keeps the form's size") << 0 << true << true << QSize(800, 600) << false;
}

void TestMainWin::geometryRestore()
{
    QFETCH(int, width);
    QFETCH(bool, saveSize);
    QFETCH(bool, savePos);
    QFETCH(QSize, size);
    QFETCH(bool, moved);
    writeSimMeterConfig(link(), {{QStringLiteral("Position/x"), 30},
                         {QStringLiteral("Position/y"), 40},
                         {QStringLiteral("Position/width"), width},
                         {QStringLiteral("Position/height"), 520},
                         {QStringLiteral("Save/window-size"), saveSize},
                         {QStringLiteral("Save/window-pos"), savePos}});
    Settings winSettings;
    MainWin win(winSettings);
    QCOMPARE(win.size(), size);
    // The flag tells whether a stored position was applied; where it was not, the test makes no
    // claim about the place of the window.
    QCOMPARE(win.positionRestored(), moved);
    if (moved)
        QCOMPARE(win.pos(), QPoint(30, 40));
}

void TestMainWin::tipDialogStoresTheTipToShowNext()
{
    writeSimMeterConfig(link(), {{QStringLiteral("Ohmix/show-tip"), true}, {QStringLiteral("Ohmix/tip-id"), 2}});
    Settings winSettings;
    MainWin win(winSettings);
    TipDlg *tips = win.controller()->tipDlg();
    // The dialog is created together with the window, because the configuration asks for tips.
    QVERIFY(tips);
    QVERIFY(tips->isVisible());
    QCOMPARE(tips->currentTipIndex(), 2);
    QTest::mouseClick(tips->findChild<QPushButton *>(QStringLiteral("ui_closeBut")), Qt::LeftButton);
    QVERIFY(!tips->isVisible());
    // Tip 2 was shown, so closing stores 3: the configuration holds the tip for next time, not the
    // last one seen. Reading the file shows that it was written at once and not kept until the
    // program ends.
    QVERIFY(configFileText().contains(QLatin1String("tip-id=3")));
    // Asking again shows the same dialog on the next tip.
    win.action("action_Tip_of_the_day")->trigger();
    // The same object is used again, so the window never has two tip dialogs.
    QCOMPARE(win.controller()->tipDlg(), tips);
    QCOMPARE(tips->currentTipIndex(), 3);
}

// The first file has a period that differs from the configured one sample a second; the second has
// far more rows than the 1201 that the configured length allows. Neither may change the stored
// settings.
void TestMainWin::importLeavesTheSettingsAlone_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("period");
    QTest::newRow("21 rows every 2 s") << 21 << 2;
    QTest::newRow("100031 rows every second") << 100031 << 1;
}

void TestMainWin::importLeavesTheSettingsAlone()
{
    QFETCH(int, rows);
    QFETCH(int, period);
    writeSimMeterConfig(link(), {{QStringLiteral("Window/length"), 1200},
                                 {QStringLiteral("Scale/automatic"), false},
                                 {QStringLiteral("Scale/minimum"), QStringLiteral("-1")},
                                 {QStringLiteral("Scale/maximum"), QStringLiteral("1")}});
    const QString path = m_dir->filePath(QStringLiteral("import.txt"));
    {
        QVector<double> values(rows);
        // The values repeat 1, 2, 3 and so exceed the configured maximum of 1, which makes it
        // visible whether the imported data are scaled automatically.
        for (int i = 0; i < rows; ++i)
            values[i] = 1 + i % 3;
        QString reason;
        // The period is passed in sampling ticks, ten to a second: a row every 2 s is 20.
        QVERIFY(ohmix::exportDataFile(path, values.constData(), rows, QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5)),
                                      10 * period, QStringLiteral("V"), &reason));
    }
    Settings winSettings;
    MainWin win(winSettings);
    MainWid *c = win.controller();
    // Watches for the preferences announcing a change, which an import must not cause.
    QSignalSpy applied(c->configDlg(), &ConfigDlg::changed);
    QVERIFY(c->actions()->importFromFile(path));
    QCOMPARE(c->recorder()->count(), rows); // every row
    // The last row shows that nothing was cut off: for 21 rows it is 1 + 20 % 3 = 3, for 100031
    // rows 1 + 100030 % 3 = 2.
    QCOMPARE(c->recorder()->value(rows - 1), double(1 + (rows - 1) % 3));
    QCOMPARE(applied.count(), 0);
    QCOMPARE(configFileText().contains(QLatin1String("length=1200")), true);
    QSettings stored;
    // Read through a new QSettings object, where a missing key would give 0. The 1 is therefore
    // really stored.
    QCOMPARE(stored.value(QStringLiteral("Sample/rate")).toInt(), 1);
    QCOMPARE(stored.value(QStringLiteral("Window/length")).toInt(), 1200);
    // Automatic around the data, although the user's scale is -1 .. 1, also after an apply.
    QVERIFY(c->recorder()->maximum() >= 3);
    // Accepting without a change applies the user's settings again, and this must not force the
    // fixed scale onto imported data.
    c->configDlg()->on_ui_buttonBox_accepted();
    QVERIFY(c->recorder()->maximum() >= 3);
    // The next recording is the user's: one sample a second for 1200 s.
    c->recorder()->start();
    // Starting leaves the imported period behind: ten ticks to a sample, 1200 + 1 places, and the
    // fixed maximum of 1 again.
    QCOMPARE(c->recorder()->periodTicks(), 10);
    QCOMPARE(c->recorder()->capacity(), 1201);
    QCOMPARE(c->recorder()->maximum(), 1.0);
}

void TestMainWin::newPeriodAsksBeforeClearing_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("cleared");
    QTest::newRow("cancel keeps every sample and its time") << int(QMessageBox::Cancel) << false;
    QTest::newRow("apply and clear") << int(QMessageBox::No) << true;
}

void TestMainWin::newPeriodAsksBeforeClearing()
{
    QFETCH(int, answer);
    QFETCH(bool, cleared);
    Settings winSettings;
    MainWin win(winSettings);
    MainWid *c = win.controller();
    QStringList asked;
    c->actions()->setAsker([&](QMessageBox &box) {
        // Records the label of the button behind QMessageBox::No, which is the one that goes on
        // and discards the samples.
        asked << box.button(QMessageBox::No)->text();
        return answer;
    });
    // Ticks 0, 10 and so on up to 330 are kept, which gives 34 samples.
    record(c, 331); // 34 s at one sample a second
    QCOMPARE(c->recorder()->count(), 34);
    const QDateTime start = c->recorder()->startDateTime();
    // Five seconds to a sample are 50 ticks. Samples already taken at 10 ticks cannot share one
    // time axis with them, hence the question about clearing.
    c->configDlg()->findChild<QSpinBox *>(QStringLiteral("sampleEvery"))->setValue(5);
    c->configDlg()->on_ui_buttonBox_accepted();
    QCOMPARE(asked, QStringList{QStringLiteral("Apply and clear")});
    QCOMPARE(c->recorder()->count(), cleared ? 0 : 34);
    QCOMPARE(c->recorder()->periodTicks(), cleared ? 50 : 10);
    if (!cleared) {
        // With the old start time and the old period, each kept sample still has the time at which
        // it was taken.
        QCOMPARE(c->recorder()->startDateTime(), start);
        const QString file = m_dir->filePath(QStringLiteral("kept.txt"));
        QVERIFY(c->actions()->exportToFile(file));
        ohmix::DataFileContents back;
        QString problem;
        QVERIFY(ohmix::readDataFile(file, &back, &problem));
        // readDataFile() gives the period in seconds, so the 10 ticks of the recorder come back as
        // 1.
        QCOMPARE(back.period, 1);
        QCOMPARE(back.values.size(), 34);
    }
    // Another apply without a change asks nothing more.
    c->configDlg()->on_ui_buttonBox_accepted();
    // Holds for both answers. After Cancel the rejected 5 seconds must not remain as a pending
    // change, or each later accept would ask again.
    QCOMPARE(asked.size(), 1);
}

void TestMainWin::startAndClearAsk_data()
{
    QTest::addColumn<bool>("start");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("goOn");
    QTest::newRow("start, cancel") << true << int(QMessageBox::Cancel) << "Start and clear";
    QTest::newRow("start and clear") << true << int(QMessageBox::No) << "Start and clear";
    QTest::newRow("clear, cancel") << false << int(QMessageBox::Cancel) << "Clear graph";
    QTest::newRow("clear") << false << int(QMessageBox::No) << "Clear graph";
}

// Start and Clear both discard an unsaved recording, so they share the question and differ in the
// label of the button that goes on.
void TestMainWin::startAndClearAsk()
{
    QFETCH(bool, start);
    QFETCH(int, answer);
    QFETCH(QString, goOn);
    Settings winSettings;
    MainWin win(winSettings);
    MainWid *c = win.controller();
    QStringList asked;
    c->actions()->setAsker([&](QMessageBox &box) {
        asked << box.button(QMessageBox::No)->text();
        return answer;
    });
    record(c, 21);
    QCOMPARE(c->recorder()->count(), 3);
    if (start)
        c->startSLOT();
    else
        c->clearSLOT();
    QCOMPARE(asked, QStringList{goOn});
    const bool done = answer == QMessageBox::No;
    QCOMPARE(c->recorder()->count(), done ? 0 : 3);
    QCOMPARE(c->recorder()->unsaved(), !done);
    // Only an accepted Start leaves the recorder running; Clear empties it without starting
    // anything.
    QCOMPARE(c->recorder()->isRunning(), start && done);
    // The status tells the truth at once.
    QVERIFY2(win.infoField()->text().startsWith(done ? QLatin1String("0/3601 ") : QLatin1String("3/3601 ")),
             qPrintable(win.infoField()->text()));
}

void TestMainWin::automaticStartsAndUnitChangesSaveTheRecording_data()
{
    QTest::addColumn<bool>("byTrigger");
    QTest::newRow("the trigger re-arms") << true;
    QTest::newRow("the meter's knob is turned") << false;
}

// Nobody may be there to answer when the recorder starts over by itself, so the finished recording
// has to go to a file without a question.
void TestMainWin::automaticStartsAndUnitChangesSaveTheRecording()
{
    QFETCH(bool, byTrigger);
    writeSimMeterConfig(link(), {{QStringLiteral("Start/mode"), 2},
                                 {QStringLiteral("Start/raising-threshold"), QStringLiteral("1")}});
    Settings winSettings;
    MainWin win(winSettings);
    MainWid *c = win.controller();
    QStringList asked;
    // Cancel would stop the new recording if a question did appear, and the text of the box would
    // show up in the list.
    c->actions()->setAsker([&](QMessageBox &box) {
        asked << box.text();
        return int(QMessageBox::Cancel);
    });
    ohmix::Recorder *g = c->recorder();
    g->setUnit(QStringLiteral("V"));
    // The trigger needs a value below the threshold of 1 first; the step to 2 then crosses it
    // upwards.
    g->addValue(0.0);
    g->addValue(2.0); // the trigger starts the first recording
    QVERIFY(g->isRunning());
    // The value that fired the trigger is the first sample. Of the 20 ticks that follow, the 10th
    // and the 20th are stored, which gives 2, 3, 3.
    for (int t = 0; t < 20; ++t)
        g->addValue(3.0);
    QVector<double> first;
    for (int i = 0; i < g->count(); ++i)
        first << g->value(i);
    QCOMPARE(first, (QVector<double>{2, 3, 3}));
    // Kept now, because the next recording replaces it and the name of the saved file is made from
    // it.
    const QDateTime firstStart = g->startDateTime();
    // Two ways to lose the samples: a second crossing after a stop, or a new unit in the middle of
    // a recording, which cannot hold two units.
    if (byTrigger) {
        g->stop();
        g->addValue(0.0);
        g->addValue(2.0);
    } else {
        g->setUnit(QStringLiteral("A"));
    }
    QVERIFY(asked.isEmpty());
    QVERIFY(g->isRunning());
    // A trigger stores the value that fired it at once, so there is 1 sample; after a change of
    // unit the new recording still waits for its first tick.
    QCOMPARE(g->count(), byTrigger ? 1 : 0);
    QCOMPARE(g->unit(), byTrigger ? QStringLiteral("V") : QStringLiteral("A"));

    // The name is the start of the finished recording, with hyphens in the time in place of
    // colons. The folder follows from the variable that main() has set.
    const QString saved = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + QStringLiteral("/Ohmix/recordings/")
        + firstStart.toString(QStringLiteral("yyyy-MM-ddTHH-mm-ss")) + QStringLiteral(".dat");
    QVERIFY2(win.messageField()->text().contains(saved), qPrintable(win.messageField()->text()));
    ohmix::Recorder back;
    // Reads the file with a separate recorder, so the comparison does not depend on anything the
    // window still holds.
    QVERIFY(ohmix::RecordingActions(back, nullptr).importFromFile(saved));
    QVector<double> again;
    for (int i = 0; i < back.count(); ++i)
        again << back.value(i);
    QCOMPARE(again, first);
    QCOMPARE(back.unit(), QStringLiteral("V"));
    // The data folder is shared by the whole run, unlike m_dir. Two rows that start within the
    // same second would otherwise meet at the same file name.
    QFile::remove(saved);
}

void TestMainWin::storedGeometryIsFittedIntoTheScreen_data()
{
    QTest::addColumn<QRect>("stored");
    // As after unplugging the monitor the window was on, and a damaged configuration.
    QTest::newRow("right of the screen") << QRect(2500, 40, 600, 500);
    QTest::newRow("above and left of the screen") << QRect(-5000, -3000, 600, 500);
    QTest::newRow("larger than the screen") << QRect(0, 0, 30000, 30000);
}

void TestMainWin::storedGeometryIsFittedIntoTheScreen()
{
    QFETCH(QRect, stored);
    writeSimMeterConfig(link(), {{QStringLiteral("Position/x"), stored.x()},
                                 {QStringLiteral("Position/y"), stored.y()},
                                 {QStringLiteral("Position/width"), stored.width()},
                                 {QStringLiteral("Position/height"), stored.height()}});
    Settings winSettings;
    MainWin win(winSettings);
    // The available area leaves out panels, and the window has to fit into that and not just into
    // the full screen.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // A position outside the screen is corrected and not thrown away, so it still counts as
    // restored.
    QVERIFY(win.positionRestored());
    const QRect placed(win.pos(), win.size());
    QVERIFY2(area.contains(placed), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(placed.x()).arg(placed.y())
                                                   .arg(placed.width()).arg(placed.height())));
    // A size that fits stays as stored; one of 30000 by 30000 is cut to the available area in each
    // direction.
    QCOMPARE(win.size(), stored.size().boundedTo(area.size()));
}

// An apply stores where the window is now, so a crash does not lose it.
void TestMainWin::applyStoresTheWindowGeometry()
{
    Settings winSettings;
    MainWin win(winSettings);
    win.show();
    QVERIFY(QTest::qWaitForWindowExposed(&win));
    win.move(60, 50);
    win.resize(620, 520);
    win.controller()->configDlg()->on_ui_buttonBox_accepted();
    QSettings stored;
    // Compared with the position that the window really has, as the platform need not place it
    // exactly at 60, 50.
    QCOMPARE(stored.value(QStringLiteral("Position/x")).toInt(), win.pos().x());
    QCOMPARE(stored.value(QStringLiteral("Position/y")).toInt(), win.pos().y());
    // These are the numbers given to resize(), so a size taken before the resize would fail.
    QCOMPARE(stored.value(QStringLiteral("Position/width")).toInt(), 620);
    QCOMPARE(stored.value(QStringLiteral("Position/height")).toInt(), 520);
}

// "Don't show tips again" stays through a Cancel of the preferences and a restart.
void TestMainWin::noTipsSurvivesCancel()
{
    writeSimMeterConfig(link(), {{QStringLiteral("Ohmix/show-tip"), true}});
    {
        Settings winSettings;
        MainWin win(winSettings);
        TipDlg *tips = win.controller()->tipDlg();
        QVERIFY(tips);
        // The box reads the other way round from the setting: checked means that tips are off.
        tips->findChild<QCheckBox *>(QStringLiteral("ui_showTip"))->setChecked(true);
        win.controller()->configSLOT();
        // Cancel puts the page back, but must not bring back the showTip value from before the box
        // was checked.
        win.controller()->configDlg()->reject();
        QVERIFY(!win.controller()->settings().gui.showTip);
        // Going through closeWin() ends the first window the way a user would; true means that it
        // may quit.
        QVERIFY(win.controller()->closeWin());
    }
    Settings againSettings;
    MainWin again(againSettings);
    // A null pointer shows that the dialog was not even created, which is stricter than finding it
    // hidden.
    QVERIFY(!again.controller()->tipDlg());
}

void TestMainWin::refusedImportShowsItsReason()
{
    const QString path = m_dir->filePath(QStringLiteral("two-fields.txt"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The first row is complete; the second ends after the time and lacks value and unit. One
        // bad row has to refuse the whole file.
        file.write("24.12.2024\t13:05:09\t1.000000\tV\n24.12.2024\t13:05:10\n");
    }
    ohmix::DataFileContents contents;
    QString reason;
    // Read directly first, to get the reason that the window is expected to show.
    QVERIFY(!ohmix::readDataFile(path, &contents, &reason));
    Settings winSettings;
    MainWin win(winSettings);
    // Has to stand before the import. Qt Test also fails the test if the announced warning never
    // comes, so this checks the log as well.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Import of .* refused: ")));
    QVERIFY(!win.controller()->actions()->importFromFile(path));
    QCOMPARE(win.messageField()->text(), QStringLiteral("Oops! Seems not to be a valid file\n") + reason);
    // Lines are counted from 1, so the user finds the bad row under that number in an editor.
    QVERIFY(reason.contains(QLatin1String("line 2")));
}

void TestMainWin::aboutBoxNamesTheLicence()
{
    Settings winSettings;
    MainWin win(winSettings);
    // Takes the text alone; opening the box would wait for someone to close it.
    const QString text = win.aboutText();
    QVERIFY2(text.contains(QLatin1String("GNU General Public License, version 3 or (at your option) any later version")),
             qPrintable(text));
}

void TestMainWin::samplingTicksRunWhileTheRecorderUsesThem_data()
{
    QTest::addColumn<int>("startMode");
    QTest::newRow("manual start: only while recording") << int(RecorderSettings::Manual);
    QTest::newRow("start at a time: waits on the ticks") << int(RecorderSettings::AtTime);
    QTest::newRow("raising threshold: waits on the ticks") << int(RecorderSettings::RaisingThreshold);
    QTest::newRow("falling threshold: waits on the ticks") << int(RecorderSettings::FallingThreshold);
}

void TestMainWin::samplingTicksRunWhileTheRecorderUsesThem()
{
    QFETCH(int, startMode);
    // In each mode except the manual one the recorder waits for its moment to start, and it can
    // notice that only through the ticks.
    const bool armed = startMode != RecorderSettings::Manual;
    writeSimMeterConfig(link(), {{QStringLiteral("Start/mode"), startMode}});
    Settings winSettings;
    MainWin win(winSettings);
    MainWid *c = win.controller();
    QCOMPARE(samplingTicks(c), armed);
    c->recorder()->start();
    QVERIFY(samplingTicks(c));
    c->recorder()->stop();
    // After a stop an automatic mode is armed again and keeps the ticks, while a manual one has no
    // more use for them.
    QCOMPARE(samplingTicks(c), armed);

    // A new start mode from the preferences takes the ticks along.
    ProgramSettings s = c->settings();
    // Switches to the opposite kind, so every row tests turning the ticks on or off while the
    // window is running.
    s.recorder.startMode = armed ? RecorderSettings::Manual : RecorderSettings::RaisingThreshold;
    c->applySettings(s, SettingsArea::Recorder);
    QCOMPARE(samplingTicks(c), !armed);
}

// No journal can be had (a file where its folder belongs): a lasting field of the status bar
// says so while samples come and messages follow each other, and goes once a retry (the
// slot of the recorder's timer) has written every sample into a fresh journal.
void TestMainWin::unprotectedRecordingIsSaidUntilARetryWrites()
{
    const QString folder = useOwnStateFolder();
    // Makes only the parent folder. The path of the journal's folder itself is then taken by an
    // empty file, so no journal can be created in it.
    QVERIFY(QDir().mkpath(QFileInfo(folder).path()));
    QVERIFY(QFile(folder).open(QIODevice::WriteOnly));
    // Built with strerror(), so the expected text is the system's own wording for this error.
    const QString notDirectory = QString::fromLocal8Bit(std::strerror(ENOTDIR));
    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("No journal in %1: %2").arg(folder, notDirectory)));
    Settings winSettings;
    MainWin win(winSettings);
    MainWid *c = win.controller();
    ohmix::Recorder *rec = c->recorder();
    // The test expects the journal to have been tried by the time this returns, so the notice must
    // already be there.
    c->offerRestore();
    const QString said = QStringLiteral("Not protected against a crash: %1").arg(notDirectory);
    QCOMPARE(win.protectionField()->text(), said);
    // isVisible() would be false, as the window is never shown; isVisibleTo() tells whether the
    // field would appear along with it.
    QVERIFY(win.protectionField()->isVisibleTo(&win));

    // Five ticks make one sample, taken while nothing protects it. It has to be in the journal
    // later all the same.
    record(c, 5, 2.5);
    c->recorder()->start(); // an unsaved recording goes on
    c->recorder()->addValue(3.5);
    // The obstacle is still there, so this retry fails and the notice has to remain, also after
    // the unrelated message that follows.
    rec->retryJournal();
    emit c->error(QStringLiteral("a later message"));
    QCOMPARE(win.protectionField()->text(), said);
    QVERIFY(win.protectionField()->isVisibleTo(&win));

    // Clears the way for the folder, so that the next retry can succeed.
    QVERIFY(QFile::remove(folder));
    rec->retryJournal();
    QVERIFY(!win.protectionField()->isVisibleTo(&win));
    QVERIFY(rec->journal());
    ohmix::Journal::Contents held;
    QString reason;
    QVERIFY2(ohmix::Journal::read(rec->journal()->path(), &held, &reason), qPrintable(reason));
    // All samples are compared, including those taken before there was a journal: the retry writes
    // the whole recording and not just what comes next.
    QCOMPARE(held.values.size(), rec->count());
    for (int i = 0; i < rec->count(); ++i)
        QCOMPARE(held.values.at(i), rec->value(i));
    c->recorder()->stop();
}

void TestMainWin::journalNoticesReachTheStatusBar_data()
{
    QTest::addColumn<bool>("fifo"); // else a file that is no journal
    QTest::addColumn<QString>("said"); // %1: the journal's path
    // A FIFO stays where it is and the program takes another name for its own journal, while an
    // unreadable regular file is reported and its name used again.
    QTest::newRow("a FIFO at the journal's name: passed over") << true
                                                             << "%1 is not a regular file: it is left alone.";
    QTest::newRow("a journal that is none: nothing to restore") << false << "Nothing to restore from %1: not a journal";
}

void TestMainWin::journalNoticesReachTheStatusBar()
{
    QFETCH(bool, fifo);
    QFETCH(QString, said);
    const QString folder = useOwnStateFolder();
    // Here the folder itself exists, so a journal can be had and only what lies at its usual name
    // is wrong.
    QVERIFY(QDir().mkpath(folder));
    const QString journal = QDir(folder).filePath(QStringLiteral("Ohmix.journal"));
    if (fifo) {
        // A plain read of a FIFO without a writer would block, and the window would hang at its
        // start. The kind of file therefore has to be known before it is read.
        QCOMPARE(::mkfifo(QFile::encodeName(journal).constData(), 0600), 0);
    } else {
        QFile f(journal);
        // The length is checked too, because an empty file would be a different case from one with
        // foreign contents.
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("no journal at all") > 0);
    }
    const QString text = said.arg(journal);
    QTest::ignoreMessage(QtWarningMsg, qPrintable(text));
    Settings winSettings;
    MainWin win(winSettings);
    QStringList asked;
    win.controller()->actions()->setAsker([&asked](QMessageBox &box) {
        asked << box.text();
        return int(QMessageBox::Discard);
    });
    win.controller()->offerRestore();
    // There is nothing that could be restored, so the user gets a message and no choice to make.
    QCOMPARE(asked, QStringList());
    QCOMPARE(win.messageField()->text(), text);
    // Recording is protected in both rows, so the lasting notice has to stay hidden.
    QVERIFY(!win.protectionField()->isVisibleTo(&win));
    QCOMPARE(win.controller()->recorder()->journal()->path(),
             fifo ? QDir(folder).filePath(QStringLiteral("Ohmix-2.journal")) : journal);
}

// Written out in place of Qt's ready-made main, because the environment must be set before
// QApplication and before QSettings works out its folders. The temporary home is declared first
// and so is removed last, after the test and the application.
int main(int argc, char **argv)
{
    // Never the user's files: the configuration and the home directory (where an old
    // ".ohmixrc" would be converted) are private to this run.
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    // A platform chosen by the caller is respected, so the windows can be watched on a real
    // screen; otherwise no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The names of application and organisation decide which file a default QSettings uses, so
    // they have to be set before the first test writes its configuration.
    QApplication::setApplicationName(QStringLiteral("Ohmix"));
    QApplication::setOrganizationName(QStringLiteral("Ohmix"));
    TestMainWin test;
    // The result is 0 only if no test failed, and it becomes the exit code that a test runner
    // looks at.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainwin.moc"
