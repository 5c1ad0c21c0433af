// SPDX-License-Identifier: GPL-3.0-or-later
// What the controller hands the recorder: at a sampling tick (a value, none, or a reading the
// meter holds) and with a reading (its unit and measuring mode).
#include "app/mainwid.h"
#include "core/settings/settings.h"
#include "app/recorderfeed.h"
#include "core/meter/dmm.h"
#include "core/recording/datafile.h"
#include "ui/plot/dmmgraph.h"
#include "core/recording/recorder.h"
#include "tests/support/simmeter.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimerEvent>

namespace {
// The tests follow a meter reading on its way to the recorder, in two layers. Most drive a bare
// RecorderFeed, through take() or as a sink of a ReadingSource, and ask what a tick at a given
// time would give or which measurement it reported. The last one builds the whole controller,
// publishes readings through its meter and fires its sampling timer by hand, then checks the
// recorder and the file it saved. Outcomes depend on the order of publishing and ticking: a tick
// sees the reading published before it. main() moves the user directories before the application
// object exists.
constexpr qint64 Ms = 1000000; // nanoseconds
// A made-up clock time, 1000 s, handed to tickAt() and valueAt() so that ages are exact and don't
// depend on how fast the test runs.
constexpr qint64 Now = 1000000 * Ms;
constexpr qint64 Period = 1000 * Ms;

using TickKind = RecorderFeed::Tick::Kind;

// The controller's sampling tick, run at once instead of waited for.
void samplingTick(MainWid &c, int times = 1)
{
    int id = 0;
    for (const QAbstractEventDispatcher::TimerInfo &t : QAbstractEventDispatcher::instance()->registeredTimers(&c))
        if (t.interval == 100)
            id = t.timerId;
    QVERIFY2(id != 0, "the sampling tick is not running");
    for (int i = 0; i < times; ++i) {
        // sendEvent() delivers before it returns, so the effects of all the ticks are in place
        // when the helper ends, with no event loop running.
        QTimerEvent event(id);
        QCoreApplication::sendEvent(&c, &event);
    }
}

// A main reading received just now.
Reading reading(double value, BaseUnit unit, const QString &mode, Reading::Flags flags = 0,
                const QString &displayUnit = QString())
{
    Reading r;
    r.value = value;
    r.unit = unit;
    r.quantity = units::quantityOf(unit);
    r.mode = mode;
    r.flags = flags;
    r.displayUnit = displayUnit.isEmpty() ? units::symbol(unit) : displayUnit;
    r.steadyNs = RecorderFeed::steadyNowNs();
    return r;
}

QVector<double> samples(const ohmix::Recorder &rec)
{
    QVector<double> out;
    for (int i = 0; i < rec.count(); ++i)
        out << rec.value(i);
    return out;
}

// Series are compared as text, so a gap matches a gap and a failure prints the whole series.
// Fifteen digits keep short decimals as written: 2, a gap and 0.5 give "2 gap 0.5".
QString shown(const QVector<double> &values)
{
    QStringList out;
    for (double v : values)
        out << (ohmix::isGap(v) ? QStringLiteral("gap") : QString::number(v, 'g', 15));
    return out.join(QLatin1Char(' '));
}
} // namespace

// Lets the enum be a test data column. It has to stand at global scope, outside the unnamed
// namespace.
Q_DECLARE_METATYPE(RecorderFeed::Tick::Kind)

class TestRecorderFeed : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void tickOfTheLatestReading_data();
    void tickOfTheLatestReading();
    void clearedUntilTheNextReading();
    void measurementToldOnEachChange_data();
    void measurementToldOnEachChange();
    void recordedUnitAndMode_data();
    void recordedUnitAndMode();
    void controllerKeepsModesApartAndHoldOut();
};

// Qt Test runs this once before the other slots, so the configuration is there when the last test
// builds its controller.
void TestRecorderFeed::initTestCase()
{
    // A current configuration: the controller asks nothing at construction.
    writeSimMeterConfig(QStringLiteral("/dev/null-meter"));
}

void TestRecorderFeed::tickOfTheLatestReading_data()
{
    // Kind and flags travel as int and are cast back in the test. The type streamed into a row
    // must match its column exactly, hence 0LL for the qint64 age.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("flags");
    QTest::addColumn<qint64>("ageNs");
    QTest::addColumn<TickKind>("tick");
    QTest::addColumn<bool>("relative");
    const int number = int(Reading::Kind::Number);
    QTest::newRow("fresh number") << number << 0 << 10 * Ms << TickKind::Value << false;
    // The limit is inclusive: an age of exactly 1000 ms still counts, 1001 ms in the next row does
    // not.
    QTest::newRow("a whole period old") << number << 0 << Period << TickKind::Value << false;
    QTest::newRow("older than the period") << number << 0 << Period + Ms << TickKind::None << false;
    // An hour before Now is a negative time stamp, 1000 s - 3600 s = -2600 s; only the difference
    // counts.
    QTest::newRow("much older") << number << 0 << 3600000 * Ms << TickKind::None << false;
    QTest::newRow("fresh overload") << int(Reading::Kind::Overload) << 0 << 0LL << TickKind::None << false;
    QTest::newRow("fresh logic level") << int(Reading::Kind::LogicHigh) << 0 << 0LL << TickKind::None << false;
    QTest::newRow("relative number") << number << int(Reading::Relative) << 0LL << TickKind::Value << true;
    QTest::newRow("other flags change nothing")
        << number << int(Reading::AutoRange | Reading::LowBattery | Reading::AcPlusDc) << 0LL << TickKind::Value
        << false;
    QTest::newRow("held number") << number << int(Reading::Hold) << 10 * Ms << TickKind::Held << false;
    QTest::newRow("held relative number")
        << number << int(Reading::Hold | Reading::Relative) << 0LL << TickKind::Held << false;
    // Hold is decided before the kind: a held overload is Held, while the same overload without
    // the flag is None.
    QTest::newRow("held overload") << int(Reading::Kind::Overload) << int(Reading::Hold) << 0LL << TickKind::Held
                                   << false;
    // Age is decided before Hold: a held reading of 1001 ms gives None, not Held.
    QTest::newRow("held, but the meter fell silent")
        << number << int(Reading::Hold) << Period + Ms << TickKind::None << false;
}

void TestRecorderFeed::tickOfTheLatestReading()
{
    QFETCH(int, kind);
    QFETCH(int, flags);
    QFETCH(qint64, ageNs);
    QFETCH(TickKind, tick);
    QFETCH(bool, relative);
    Reading r;
    r.kind = Reading::Kind(kind);
    r.flags = Reading::Flags(flags);
    r.value = -2.5;
    r.steadyNs = Now - ageNs;
    RecorderFeed feed;
    QCOMPARE(feed.tickAt(Now, Period).kind, TickKind::None); // nothing received yet
    feed.take(r);
    const RecorderFeed::Tick t = feed.tickAt(Now, Period);
    QCOMPARE(t.kind, tick);
    // valueAt() must agree with tickAt(): it has a value exactly when the tick's kind is Value, so
    // Held and None both come out empty.
    const std::optional<double> value = feed.valueAt(Now, Period);
    QCOMPARE(value.has_value(), tick == TickKind::Value);
    // For other kinds value and relative are not compared, so the false in the held relative row
    // is not a promise about that field.
    if (tick == TickKind::Value) {
        QCOMPARE(t.value, -2.5);
        QCOMPARE(*value, -2.5);
        QCOMPARE(t.relative, relative);
    }
}

void TestRecorderFeed::clearedUntilTheNextReading()
{
    Reading r;
    r.value = 4.0;
    r.steadyNs = RecorderFeed::steadyNowNs();
    RecorderFeed feed;
    feed.take(r);
    QCOMPARE(feed.valueAt(RecorderFeed::steadyNowNs(), Period), std::optional<double>(4.0));
    feed.clear();
    QVERIFY(!feed.valueAt(RecorderFeed::steadyNowNs(), Period).has_value());
    r.value = 5.0;
    feed.take(r);
    // The second reading keeps the old time stamp, so it is asked for at that very time: age 0,
    // whatever the clock says by now.
    QCOMPARE(feed.valueAt(r.steadyNs, Period), std::optional<double>(5.0));
}

// The feed as a sink of the meter: what the recorder is told of the measurement. Each event is
// a reading ("V DC", "mV DC" for the same scale with another prefix, "V AC", and "A DC #1" for
// a reading of value index 1), "gap" or "new connection"; `told` lists the measurements told.
void TestRecorderFeed::measurementToldOnEachChange_data()
{
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QStringList>("told");
    QTest::addColumn<QString>("latestMode");
    QTest::newRow("the first main reading") << QStringList{"V DC"} << QStringList{"V DC"} << "DC";
    QTest::newRow("the same scale with another prefix")
        << QStringList{"V DC", "mV DC", "V DC"} << QStringList{"V DC"} << "DC";
    QTest::newRow("another mode") << QStringList{"V DC", "V AC", "V DC"} << QStringList{"V DC", "V AC", "V DC"} << "DC";
    QTest::newRow("another value index is not the recorder's")
        << QStringList{"V AC", "A DC #1"} << QStringList{"V AC"} << "AC";
    QTest::newRow("a gap keeps the measurement told")
        << QStringList{"V DC", "gap", "V DC"} << QStringList{"V DC"} << "DC";
    QTest::newRow("a new connection tells it again")
        << QStringList{"V DC", "new connection", "V DC"} << QStringList{"V DC", "V DC"} << "DC";
}

void TestRecorderFeed::measurementToldOnEachChange()
{
    QFETCH(QStringList, events);
    RecorderFeed feed;
    QStringList told;
    // The handler fires during publish(), so the order of `told` is the order of the changes.
    feed.setMeasurementHandler([&told](const QString &unit, const QString &mode) { told << unit + ' ' + mode; });
    ReadingSource source;
    source.addSink(&feed);
    for (const QString &event : events) {
        if (event == QLatin1String("gap")) {
            source.publishGap(ReadingGap::Silent);
            continue;
        }
        if (event == QLatin1String("new connection")) {
            feed.newConnection();
            continue;
        }
        const QStringList words = event.split(QLatin1Char(' '));
        // Both "V" and "mV" end in V and become Volt; only the display unit differs, which must
        // not count as a new measurement.
        const BaseUnit unit = words.at(0).endsWith(QLatin1Char('V')) ? BaseUnit::Volt : BaseUnit::Ampere;
        Reading r = reading(1.0, unit, words.at(1), 0, words.at(0));
        // "A DC #1" splits into three words; dropping the # leaves the value index 1. Shorter
        // events keep the default index.
        if (words.size() > 2)
            r.id = words.at(2).mid(1).toInt();
        source.publish(r);
    }
    QTEST(told, "told");
    QTEST(feed.latest().mode, "latestMode");
    // A gap leaves no value for the next tick; a reading afterwards gives one again.
    QVERIFY(feed.valueAt(feed.latest().steadyNs, Period).has_value());
    source.publishGap(ReadingGap::Ended);
    QVERIFY(!feed.valueAt(feed.latest().steadyNs, Period).has_value());
}

void TestRecorderFeed::recordedUnitAndMode_data()
{
    QTest::addColumn<Reading>("reading");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("mode");
    // The unit recorded follows the base unit, not the display text, so a change of prefix cannot
    // split a recording.
    QTest::newRow("millivolts DC are volts")
        << reading(0.0123, BaseUnit::Volt, QStringLiteral("DC"), 0, QStringLiteral("mV")) << "V" << "DC";
    QTest::newRow("AC volts") << reading(5.0, BaseUnit::Volt, QStringLiteral("AC")) << "V" << "AC";
    // The mode text is still "AC" here; the flag alone turns it into "AC+DC".
    QTest::newRow("AC+DC is a mode of its own")
        << reading(5.0, BaseUnit::Volt, QStringLiteral("AC"), Reading::AcPlusDc) << "V" << "AC+DC";
    QTest::newRow("degrees Celsius as the graph has always shown them")
        << reading(21.0, BaseUnit::DegreeCelsius, QStringLiteral("TE")) << "C" << "TE";
    // With BaseUnit::None the display text is taken as the unit, unchanged.
    QTest::newRow("a unit text of the meter's own")
        << reading(152.0, BaseUnit::None, QString(), 0, QStringLiteral("hFE")) << "hFE" << "";
    QTest::newRow("a unit text that begins like a prefix stays whole")
        << reading(3.2, BaseUnit::None, QString(), 0, QStringLiteral("nS")) << "nS" << "";
    QTest::newRow("a number without unit") << reading(7.0, BaseUnit::None, QString()) << "" << "";
}

void TestRecorderFeed::recordedUnitAndMode()
{
    QFETCH(Reading, reading);
    QTEST(RecorderFeed::recordedUnit(reading), "unit");
    QTEST(RecorderFeed::recordedMode(reading), "mode");
}

// One meter session through the meter's readings and the controller's sampling tick: a held period
// is a gap, a relative reading marks the recording, turning the knob to AC saves the DC
// recording with its unfinished period and records on, and a unit text of the meter's own
// is a unit.
void TestRecorderFeed::controllerKeepsModesApartAndHoldOut()
{
    QTemporaryDir recordings;
    Settings cSettings;
    MainWid c(cSettings);
    ohmix::Recorder *rec = c.recorder();
    rec->setRecordingsFolder(recordings.path());
    // Ten ticks of 100 ms make one sample.
    rec->setTiming({10, 60, 360}, true); // a sample a second: every reading stays fresh for a period
    c.dmm()->readings().publish(reading(2.0, BaseUnit::Volt, QStringLiteral("DC")));
    c.recorder()->start();
    // The first tick after start() gives a sample at once; each later one takes ten ticks.
    samplingTick(c);
    QCOMPARE(shown(samples(*rec)), QStringLiteral("2"));

    // Same value as before, so the gap can only come from the Hold flag.
    c.dmm()->readings().publish(reading(2.0, BaseUnit::Volt, QStringLiteral("DC"), Reading::Hold));
    samplingTick(c, 10);
    QCOMPARE(shown(samples(*rec)), QStringLiteral("2 gap"));
    QVERIFY(rec->meterHolds());
    QVERIFY(!rec->holdsRelativeReadings());

    c.dmm()->readings().publish(reading(0.5, BaseUnit::Volt, QStringLiteral("DC"), Reading::Relative));
    // Three ticks of ten leave 0.5 in an unfinished period. The flags of the recorder have already
    // changed, before any sample is complete.
    samplingTick(c, 3); // the period is not over
    QVERIFY(!rec->meterHolds());
    QVERIFY(rec->holdsRelativeReadings());

    // The spy must be in place before the mode changes, because the recorder saves and reports
    // within publish(). The one signal expected here accompanies a successful save.
    QSignalSpy error(rec, &ohmix::Recorder::error);
    c.dmm()->readings().publish(reading(5.0, BaseUnit::Volt, QStringLiteral("AC")));
    QCOMPARE(error.count(), 1);
    // No tick has run since the change: the new recording is empty, already AC and still running.
    QCOMPARE(rec->count(), 0);
    QCOMPARE(rec->mode(), QStringLiteral("AC"));
    QVERIFY(rec->isRunning());
    const QStringList files = QDir(recordings.path()).entryList({QStringLiteral("*.dat")});
    QCOMPARE(files.size(), 1);
    ohmix::DataFileContents back;
    QString problem;
    QVERIFY(ohmix::readDataFile(QDir(recordings.path()).filePath(files.first()), &back, &problem));
    // The trailing 0.5 comes from those three ticks: the unfinished period is saved as a sample
    // too.
    QCOMPARE(shown(back.values), QStringLiteral("2 gap 0.5"));
    QCOMPARE(back.unit, QStringLiteral("V"));
    samplingTick(c);
    QCOMPARE(shown(samples(*rec)), QStringLiteral("5"));

    // The unit changes as soon as the reading is published; the tick afterwards only adds the
    // sample.
    c.dmm()->readings().publish(reading(152.0, BaseUnit::None, QString(), 0, QStringLiteral("hFE")));
    QCOMPARE(rec->unit(), QStringLiteral("hFE"));
    samplingTick(c);
    QCOMPARE(shown(samples(*rec)), QStringLiteral("152"));
    c.recorder()->stop();
    rec->markSaved(); // nothing is asked at the end
}

int main(int argc, char **argv)
{
    // Never the user's files: configuration, journal and recordings are private to this run.
    QTemporaryDir home;
    // Set before QApplication is created, so nothing can look up a path in the real home first.
    // `home` is declared first and therefore removed last, after the application is gone.
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    qputenv("XDG_STATE_HOME", QFile::encodeName(home.filePath(QStringLiteral("state"))));
    // Runs without a display by default, but a platform chosen in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ohmix"));
    QApplication::setOrganizationName(QStringLiteral("Ohmix"));
    TestRecorderFeed test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_recorderfeed.moc"
