// SPDX-License-Identifier: GPL-3.0-or-later
// Readings on their way to the sinks: the order of delivery, sinks plugged in and taken out
// (between readings and while a sink takes one), and the meter device as a source: its frames,
// a silent meter and a lost device reach every sink before the device's own signals.

#include "core/meter/dmm.h"
#include "core/meter/encoders.h"
#include "core/meter/readerthread.h"
#include "core/meter/readingsink.h"
#include "tests/support/pty.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace {

QString gapName(ReadingGap why)
{
    switch (why) {
    case ReadingGap::Silent:
        return QStringLiteral("silent");
    case ReadingGap::Reconnecting:
        return QStringLiteral("reconnecting");
    case ReadingGap::Ended:
        return QStringLiteral("ended");
    }
    return QStringLiteral("?");
}

// A sink that writes what it hears into a log shared with the other sinks of a test: its name
// and the reading's value ("A1"), or its name and the gap ("A:silent"). Its first event can
// run an action, as a sink that plugs sinks in or takes them out while it takes.
class LogSink : public ReadingSink
{
public:
    LogSink(QString name, QStringList *log)
        : m_name(std::move(name))
        , m_log(log)
    {
    }
    void take(const Reading &reading) override
    {
        m_log->append(m_name + QString::number(reading.value));
        readings.append(reading);
        act();
    }
    void gap(ReadingGap why) override
    {
        m_log->append(m_name + QLatin1Char(':') + gapName(why));
        act();
    }

    std::function<void()> onFirst;
    QVector<Reading> readings;

private:
    void act()
    {
        if (!onFirst)
            return;
        const std::function<void()> action = std::move(onFirst);
        onFirst = nullptr;
        action();
    }

    QString m_name;
    QStringList *m_log;
};

Reading valued(double value)
{
    Reading r;
    r.value = value;
    return r;
}

// What a sink does on its first reading, to the source it is plugged into.
enum class Action { Nothing, TakeOut, PlugIn };

// A device set up to read a pseudo-terminal with external setup on (setting DTR fails on a pty).
void setUp(DMM &dmm, const Pty &pty)
{
    dmm.setName(pty.slaveName());
    dmm.setSpeed(9600);
    dmm.setFormat(ReadEvent::Voltcraft14);
    dmm.setPortSettings(8, 1, 0, true, false, false, false, false);
}

QByteArray voltcraftFrame(double volts)
{
    return encoders::encode(ReadEvent::Voltcraft14, encoders::Reading{encoders::Mode::DcVolts, volts, false});
}

} // namespace

Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(ReadingGap)

class TestReadingSink : public QObject
{
    Q_OBJECT
private slots:
    void readingsAndGapsReachEverySinkInOrder();
    void pluggingInAndTakingOut_data();
    void pluggingInAndTakingOut();
    void meterHandsItsFramesToItsSinks();
    void silentMeterIsAGap();
    void lostDeviceIsAGap_data();
    void lostDeviceIsAGap();
};

void TestReadingSink::readingsAndGapsReachEverySinkInOrder()
{
    QStringList log;
    LogSink a(QStringLiteral("A"), &log);
    LogSink b(QStringLiteral("B"), &log);
    ReadingSource source;
    source.addSink(&a);
    source.addSink(&b);
    QCOMPARE(source.sinkCount(), std::size_t(2));
    source.publish(valued(1));
    source.publish(valued(2));
    source.publishGap(ReadingGap::Silent);
    source.publish(valued(3));
    source.publishGap(ReadingGap::Ended);
    QCOMPARE(log.join(QLatin1Char(' ')), QStringLiteral("A1 B1 A2 B2 A:silent B:silent A3 B3 A:ended B:ended"));
}

// Sinks A, B and C; `plugged` names the sinks plugged in at first, in order (a letter twice is
// a sink plugged in twice). Two readings (1 and 2) follow. `actor` does `action` to `target`
// when it takes the first reading; the actor "-" is the test itself, between the two readings.
void TestReadingSink::pluggingInAndTakingOut_data()
{
    QTest::addColumn<QString>("plugged");
    QTest::addColumn<QString>("actor");
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("heard");
    QTest::addColumn<QString>("pluggedAtEnd");

    QTest::newRow("plugged twice, takes each reading once") << "AAB"
                                                            << "" << Action::Nothing << ""
                                                            << "A1 B1 A2 B2"
                                                            << "AB";
    QTest::newRow("taken out between readings") << "AB"
                                                << "-" << Action::TakeOut << "A"
                                                << "A1 B1 B2"
                                                << "B";
    QTest::newRow("plugged twice, taken out once") << "AAB"
                                                   << "-" << Action::TakeOut << "A"
                                                   << "A1 B1 B2"
                                                   << "B";
    QTest::newRow("plugged in between readings") << "A"
                                                 << "-" << Action::PlugIn << "B"
                                                 << "A1 A2 B2"
                                                 << "AB";
    QTest::newRow("takes itself out: the next sink still takes the reading") << "ABC"
                                                                             << "A" << Action::TakeOut << "A"
                                                                             << "A1 B1 C1 B2 C2"
                                                                             << "BC";
    QTest::newRow("the last sink takes itself out") << "AB"
                                                    << "B" << Action::TakeOut << "B"
                                                    << "A1 B1 A2"
                                                    << "A";
    QTest::newRow("takes out a sink that has not taken the reading yet") << "ABC"
                                                                         << "A" << Action::TakeOut << "B"
                                                                         << "A1 C1 A2 C2"
                                                                         << "AC";
    QTest::newRow("takes out a sink that has taken the reading") << "ABC"
                                                                 << "B" << Action::TakeOut << "A"
                                                                 << "A1 B1 C1 B2 C2"
                                                                 << "BC";
    QTest::newRow("plugs a sink in: it takes the next reading") << "AB"
                                                                << "A" << Action::PlugIn << "C"
                                                                << "A1 B1 A2 B2 C2"
                                                                << "ABC";
    QTest::newRow("plugs in a sink plugged in already") << "AB"
                                                        << "A" << Action::PlugIn << "B"
                                                        << "A1 B1 A2 B2"
                                                        << "AB";
}

void TestReadingSink::pluggingInAndTakingOut()
{
    QFETCH(QString, plugged);
    QFETCH(QString, actor);
    QFETCH(Action, action);
    QFETCH(QString, target);

    QStringList log;
    std::map<QChar, std::unique_ptr<LogSink>> sinks;
    for (const QChar name : {QLatin1Char('A'), QLatin1Char('B'), QLatin1Char('C')})
        sinks[name] = std::make_unique<LogSink>(QString(name), &log);
    ReadingSource source;
    for (const QChar name : plugged)
        source.addSink(sinks[name].get());

    const auto act = [&] {
        ReadingSink *sink = target.isEmpty() ? nullptr : sinks[target.at(0)].get();
        if (action == Action::TakeOut)
            source.removeSink(sink);
        else if (action == Action::PlugIn)
            source.addSink(sink);
    };
    const bool between = actor == QLatin1String("-");
    if (!actor.isEmpty() && !between)
        sinks[actor.at(0)]->onFirst = act;

    source.publish(valued(1));
    if (between)
        act();
    source.publish(valued(2));
    QTEST(log.join(QLatin1Char(' ')), "heard");

    QString atEnd;
    for (const auto &[name, sink] : sinks)
        if (source.hasSink(sink.get()))
            atEnd += name;
    QTEST(atEnd, "pluggedAtEnd");
    QCOMPARE(source.sinkCount(), std::size_t(atEnd.size()));
}

// Frames fed to the device's reader come out as readings at the sinks, in the order of the
// frames, stamped, and before the device's signal: whoever listens to the signal finds the
// sinks served already.
void TestReadingSink::meterHandsItsFramesToItsSinks()
{
    QStringList log;
    LogSink a(QStringLiteral("A"), &log);
    LogSink b(QStringLiteral("B"), &log);
    DMM dmm;
    dmm.setFormat(ReadEvent::Voltcraft14);
    dmm.readings().addSink(&a);
    dmm.readings().addSink(&b);
    QSignalSpy signalled(&dmm, &DMM::reading);
    QStringList servedBeforeSignal;
    connect(&dmm, &DMM::reading, this, [&](const Reading &r) {
        if (!a.readings.isEmpty() && !b.readings.isEmpty() && a.readings.last().value == r.value
            && b.readings.last().value == r.value)
            servedBeforeSignal << QString::number(r.value);
    });
    const QVector<double> volts{1.5, -0.25, 3.0};
    QByteArray bytes;
    for (double v : volts)
        bytes += voltcraftFrame(v);
    dmm.reader()->feed(bytes);

    QCOMPARE(signalled.size(), volts.size());
    QCOMPARE(servedBeforeSignal, (QStringList{"1.5", "-0.25", "3"}));
    QCOMPARE(log.join(QLatin1Char(' ')), QStringLiteral("A1.5 B1.5 A-0.25 B-0.25 A3 B3"));
    for (int i = 0; i < volts.size(); ++i) {
        const Reading fromSignal = signalled.at(i).at(0).value<Reading>();
        QCOMPARE(a.readings.at(i).value, fromSignal.value);
        QCOMPARE(a.readings.at(i).display, fromSignal.display);
        QCOMPARE(a.readings.at(i).steadyNs, fromSignal.steadyNs);
        QVERIFY(a.readings.at(i).steadyNs != 0);
    }

    // Taken out, a sink hears nothing more of the device.
    dmm.readings().removeSink(&a);
    dmm.reader()->feed(voltcraftFrame(2.0));
    QCOMPARE(log.join(QLatin1Char(' ')), QStringLiteral("A1.5 B1.5 A-0.25 B-0.25 A3 B3 B2"));
}

// A meter that falls silent is a gap at every sink before noData; a close marks none.
void TestReadingSink::silentMeterIsAGap()
{
    QStringList log;
    LogSink a(QStringLiteral("A"), &log);
    DMM dmm;
    dmm.readings().addSink(&a);
    QStringList atNoData;
    connect(&dmm, &DMM::noData, this, [&] { atNoData = log; });
    QVERIFY(QMetaObject::invokeMethod(&dmm, "noDataSLOT"));
    QCOMPARE(atNoData, QStringList{QStringLiteral("A:silent")});
    dmm.close();
    QCOMPARE(log, QStringList{QStringLiteral("A:silent")});
}

void TestReadingSink::lostDeviceIsAGap_data()
{
    QTest::addColumn<bool>("reconnect");
    QTest::addColumn<ReadingGap>("gap");
    QTest::newRow("retried") << true << ReadingGap::Reconnecting;
    QTest::newRow("lost for good") << false << ReadingGap::Ended;
}

// The far end of the line goes away: every sink hears the gap before connectionLost, once.
void TestReadingSink::lostDeviceIsAGap()
{
    QFETCH(bool, reconnect);
    QFETCH(ReadingGap, gap);
    QStringList log;
    LogSink a(QStringLiteral("A"), &log);
    LogSink b(QStringLiteral("B"), &log);
    DMM dmm;
    dmm.setLinkFolder(QString());
    dmm.setReconnect(reconnect);
    dmm.readings().addSink(&a);
    dmm.readings().addSink(&b);
    QSignalSpy lost(&dmm, &DMM::connectionLost);
    QStringList atLoss;
    connect(&dmm, &DMM::connectionLost, this, [&] { atLoss = log; });
    {
        Pty pty;
        QVERIFY(pty.isValid());
        setUp(dmm, pty);
        QVERIFY(dmm.open());
        QVERIFY(pty.write(voltcraftFrame(1.5)));
        QTRY_COMPARE_WITH_TIMEOUT(a.readings.size(), 1, 5000);
        pty.closeMaster();
        QTRY_COMPARE_WITH_TIMEOUT(lost.size(), 1, 5000);
    }
    const QString ends = gapName(gap);
    const QStringList expected{QStringLiteral("A1.5"), QStringLiteral("B1.5"), QStringLiteral("A:") + ends,
                               QStringLiteral("B:") + ends};
    QCOMPARE(atLoss, expected);
    dmm.close();
    QCOMPARE(log, expected);
}

QTEST_GUILESS_MAIN(TestReadingSink)
#include "tst_readingsink.moc"
