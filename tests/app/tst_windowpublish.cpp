// SPDX-License-Identifier: GPL-3.0-or-later
// The window publishing its meter: the real MainWin, fed by a simulated meter on a
// pseudo-terminal, with publishing on in its settings, against a real mosquitto broker. Every
// reading reaches PREFIX/reading in order; the status field follows the broker away and back,
// and what waited in the outbox arrives once it is back. Skipped where mosquitto is not
// installed.

#include "app/mainwid.h"
#include "app/mainwin.h"
#include "app/statusfield.h"
#include "core/meter/dmm.h"
#include "core/mqtt/outbox.h"
#include "core/remote/publisher.h"
#include "core/settings/settings.h"
#include "ui/preferences/configdlg.h"
#include "tests/support/mosquitto.h"
#include "tests/support/simmeter.h"

#include <QAction>
#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

constexpr int WaitMs = 20000; // generous: only a fault makes a wait run out

// The sequence numbers of the records in mosquitto_sub's lines ("topic payload"); -1 for a
// line that is no record of topic.
QList<qint64> sequences(const QStringList &lines, const QString &topic)
{
    QList<qint64> seqs;
    for (const QString &line : lines) {
        if (!line.startsWith(topic + QLatin1Char(' '))) {
            seqs << -1;
            continue;
        }
        const QJsonObject record = QJsonDocument::fromJson(line.mid(topic.size() + 1).toUtf8()).object();
        seqs << (record.contains(QStringLiteral("seq")) ? qint64(record.value(QStringLiteral("seq")).toDouble()) : -1);
    }
    return seqs;
}

// Whether seqs rise by one from each to the next.
bool consecutive(const QList<qint64> &seqs)
{
    for (int i = 1; i < seqs.size(); ++i)
        if (seqs.at(i) != seqs.at(i - 1) + 1)
            return false;
    return !seqs.isEmpty() && seqs.first() >= 0;
}

QString join(const QList<qint64> &seqs)
{
    QStringList texts;
    for (qint64 s : seqs)
        texts << QString::number(s);
    return texts.join(QLatin1Char(' '));
}

} // namespace

class TestWindowPublish : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_prefix;

    QString meterLink() const { return m_dir->filePath(QStringLiteral("meter")); }
    QString readingTopic() const { return m_prefix + QLatin1String("/reading"); }
    // The window's configuration: the simulated meter, publishing to broker under m_prefix.
    void writeConfig(const MosquittoBroker &broker, const QVariantMap &extra = {})
    {
        QVariantMap keys{{QStringLiteral("Publish/enabled"), true},
                         {QStringLiteral("Publish/broker"), QStringLiteral("mqtt://127.0.0.1:%1").arg(broker.port())},
                         {QStringLiteral("Publish/prefix"), m_prefix}};
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            keys.insert(it.key(), it.value());
        writeSimMeterConfig(meterLink(), keys);
    }
    static int connectionsIn(const QString &log) { return log.count(QStringLiteral("New client connected")); }

private slots:
    void initTestCase()
    {
        if (findMosquitto().isEmpty())
            QSKIP("mosquitto (with mosquitto_sub, mosquitto_pub, mosquitto_passwd) is not installed "
                  "(scripts/deps.sh installs it)");
    }

    void init()
    {
        m_dir.reset(new QTemporaryDir);
        QVERIFY(m_dir->isValid());
        // The outbox (and the journal) are the test's own.
        qputenv("XDG_STATE_HOME", QFile::encodeName(m_dir->filePath(QStringLiteral("state"))));
        m_prefix = QStringLiteral("ohmix-test/%1/window").arg(QCoreApplication::applicationPid());
    }

    void cleanup() { m_dir.reset(); }

    // Each reading of the meter reaches PREFIX/reading, in order. The broker goes away: the
    // field says so and counts what waits; it comes back: the outbox empties and what it held
    // arrives, so that no record is missing.
    void publishesEveryReadingThroughAnOutage()
    {
        MosquittoBroker broker(m_dir->path());
        broker.setPersistence(true);
        QString error;
        QVERIFY2(broker.start(&error), qPrintable(error));
        SimMeter sim;
        QVERIFY(
            sim.start(meterLink(), {QStringLiteral("--protocol"), QStringLiteral("VC820"), QStringLiteral("--value"),
                                    QStringLiteral("1.5"), QStringLiteral("--rate"), QStringLiteral("10")}));
        writeConfig(broker);
        auto before = broker.subscribe(readingTopic(), 5, 30);
        QVERIFY(before);

        Settings settings;
        MainWin win(settings);
        win.show();
        MainWid *c = win.controller();
        Publisher *publisher = c->publisher();
        QVERIFY(publisher);
        QSignalSpy told(c, &MainWid::publishStatusChanged);
        StatusField *field = win.publishField();
        QTRY_COMPARE_WITH_TIMEOUT(publisher->state(), Publisher::State::Connected, WaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(field->text(), publisher->statusText(), WaitMs);
        QVERIFY(field->isVisibleTo(&win));
        QVERIFY2(field->text().startsWith(QStringLiteral("Publishing to mqtt://127.0.0.1:%1").arg(broker.port())),
                 qPrintable(field->text()));

        win.action("action_Connect")->trigger();
        QVERIFY(before->waitForLines(5, WaitMs));
        const QList<qint64> first = sequences(before->lines(), readingTopic());
        QVERIFY2(consecutive(first), qPrintable(join(first)));
        // The records of readings (a gap's record has no value) carry the meter's value and name.
        int readings = 0;
        for (const QString &line : before->lines()) {
            const QJsonObject record = QJsonDocument::fromJson(line.mid(readingTopic().size() + 1).toUtf8()).object();
            QCOMPARE(record.value(QStringLiteral("meter")).toString(), meterLink());
            if (!record.contains(QStringLiteral("value")))
                continue;
            QCOMPARE(record.value(QStringLiteral("value")).toDouble(), 1.5);
            ++readings;
        }
        QVERIFY(readings >= 3);

        // A subscriber of a session that the broker keeps while it is away (and so gets what
        // was published meanwhile) sees the whole outage.
        auto through = broker.subscribe(readingTopic(), 1000000, 120, {QStringLiteral("-c")});
        QVERIFY(through);
        QVERIFY(through->waitForLines(2, WaitMs));
        broker.stop();
        QTRY_COMPARE_WITH_TIMEOUT(publisher->state(), Publisher::State::Unreachable, WaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(publisher->queued() >= 3, WaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(field->text(), publisher->statusText(), WaitMs);
        QVERIFY2(field->text().contains(QStringLiteral("unreachable")), qPrintable(field->text()));
        const std::int64_t waiting = publisher->queued();
        QVERIFY2(field->text().contains(QStringLiteral("%1 queued").arg(waiting)), qPrintable(field->text()));
        QTRY_VERIFY_WITH_TIMEOUT(publisher->queued() > waiting, WaitMs); // the count grows with the readings
        QTRY_VERIFY_WITH_TIMEOUT(field->text().contains(QStringLiteral("%1 queued").arg(publisher->queued())), WaitMs);
        QVERIFY(field->isVisibleTo(&win));
        const qint64 lastBefore = sequences(through->lines(), readingTopic()).last();

        QVERIFY2(broker.start(&error), qPrintable(error));
        QTRY_COMPARE_WITH_TIMEOUT(publisher->state(), Publisher::State::Connected, WaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(publisher->queued(), std::int64_t(0), WaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(field->text(), publisher->statusText(), WaitMs);
        QVERIFY2(!field->text().contains(QStringLiteral("unreachable")), qPrintable(field->text()));

        // What waited has arrived after the records before the outage, none missing: the records
        // in order, a record sent again (the broker had it, its acknowledgement was lost) left out.
        const auto arrived = [&] {
            QList<qint64> seqs;
            for (qint64 seq : sequences(through->lines(), readingTopic()))
                if (seqs.isEmpty() || seq > seqs.last())
                    seqs << seq;
            return seqs;
        };
        QTRY_VERIFY_WITH_TIMEOUT(arrived().last() >= lastBefore + waiting, WaitMs);
        QVERIFY2(consecutive(arrived()), qPrintable(join(sequences(through->lines(), readingTopic()))));

        // The field was told each new text once.
        for (int i = 1; i < told.size(); ++i)
            QVERIFY2(told.at(i).at(0).toString() != told.at(i - 1).at(0).toString(),
                     qPrintable(told.at(i).at(0).toString()));
    }

    // A quit while the broker is taking what waited lets it take the rest (drain) before the
    // publisher stops: nothing acknowledged stays in the outbox to be sent again next time.
    void quitDrainsWhatTheBrokerIsTaking()
    {
        MosquittoBroker broker(m_dir->path());
        QString error;
        QVERIFY2(broker.start(&error), qPrintable(error));
        SimMeter sim;
        QVERIFY(sim.start(meterLink(), {QStringLiteral("--protocol"), QStringLiteral("VC820"), QStringLiteral("--rate"),
                                        QStringLiteral("10")}));
        writeConfig(broker);
        Settings settings;
        MainWin win(settings);
        MainWid *c = win.controller();
        Publisher *publisher = c->publisher();
        QVERIFY(publisher);
        QTRY_COMPARE_WITH_TIMEOUT(publisher->state(), Publisher::State::Connected, WaitMs);
        win.action("action_Connect")->trigger();
        broker.stop();
        QTRY_VERIFY_WITH_TIMEOUT(publisher->queued() >= 5, WaitMs);

        // The quit comes the moment the broker is back, with the backlog on its way.
        std::int64_t queuedAtQuit = -1;
        bool quit = false;
        bool closed = false;
        connect(publisher, &Publisher::statusChanged, this, [&] {
            if (quit || publisher->state() != Publisher::State::Connected)
                return;
            quit = true;
            // From the event loop, as a close of the window comes, not from within the
            // publisher's own signal.
            QMetaObject::invokeMethod(
                this,
                [&] {
                queuedAtQuit = publisher->queued();
                closed = c->closeWin();
                },
                Qt::QueuedConnection);
        });
        QVERIFY2(broker.start(&error), qPrintable(error));
        QTRY_VERIFY_WITH_TIMEOUT(closed, WaitMs);
        QVERIFY2(queuedAtQuit >= 1, qPrintable(QString::number(queuedAtQuit)));
        QVERIFY(!publisher->isStarted());
        QVERIFY(!c->dmm()->readings().hasSink(publisher));

        Outbox outbox;
        QVERIFY2(outbox.open(Outbox::defaultFolder(m_prefix), Outbox::DefaultLimit, &error), qPrintable(error));
        QCOMPARE(outbox.size(), std::int64_t(0));
    }

    // The publisher starts again only for a change of its own settings or of the meter's name,
    // not for one of the meter's line; turned off, it stops and the field goes.
    void restartsOnlyForItsOwnSettings()
    {
        MosquittoBroker broker(m_dir->path());
        QString error;
        QVERIFY2(broker.start(&error), qPrintable(error));
        writeConfig(broker);
        Settings settings;
        MainWin win(settings);
        MainWid *c = win.controller();
        Publisher *publisher = c->publisher();
        QVERIFY(publisher);
        QTRY_COMPARE_WITH_TIMEOUT(publisher->state(), Publisher::State::Connected, WaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(connectionsIn(broker.log()), 1, WaitMs);

        ProgramSettings s = c->settings();
        s.port.baudIndex = 5;
        s.port.reconnect = false;
        c->applySettings(s, SettingsArea::Port);
        s.display.showBar = false;
        c->applySettings(s, SettingsArea::Display);
        QCOMPARE(connectionsIn(broker.log()), 1);
        QCOMPARE(publisher->state(), Publisher::State::Connected);

        s.port.device = meterLink() + QLatin1String("-renamed");
        c->applySettings(s, SettingsArea::Port);
        QTRY_COMPARE_WITH_TIMEOUT(connectionsIn(broker.log()), 2, WaitMs);
        s.publish.haDiscovery = true;
        c->applySettings(s, SettingsArea::Publish);
        QTRY_COMPARE_WITH_TIMEOUT(connectionsIn(broker.log()), 3, WaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(publisher->state(), Publisher::State::Connected, WaitMs);
        QVERIFY(c->dmm()->readings().hasSink(publisher));

        s.publish.enabled = false;
        c->applySettings(s, SettingsArea::Publish);
        QVERIFY(!publisher->isStarted());
        QVERIFY(!c->dmm()->readings().hasSink(publisher));
        QVERIFY(win.publishField()->isHidden());
        QVERIFY(c->publishStatus().isEmpty());
    }

    // The broker's password comes from OHMIX_MQTT_PASSWORD, never from the settings; a
    // broker that wants one refuses the window without it.
    void passwordComesFromTheEnvironment_data()
    {
        QTest::addColumn<bool>("set");
        QTest::newRow("variable set") << true;
        QTest::newRow("variable unset") << false;
    }

    void passwordComesFromTheEnvironment()
    {
        QFETCH(bool, set);
        MosquittoBroker broker(m_dir->path());
        broker.setUser(QStringLiteral("bench"), QStringLiteral("pw-from-env"));
        QString error;
        QVERIFY2(broker.start(&error), qPrintable(error));
        writeConfig(broker, {{QStringLiteral("Publish/broker"),
                              QStringLiteral("mqtt://bench@127.0.0.1:%1").arg(broker.port())}});
        if (set)
            qputenv("OHMIX_MQTT_PASSWORD", "pw-from-env");
        else
            qunsetenv("OHMIX_MQTT_PASSWORD");
        Settings settings;
        MainWin win(settings);
        Publisher *publisher = win.controller()->publisher();
        QVERIFY(publisher);
        qunsetenv("OHMIX_MQTT_PASSWORD");
        if (set) {
            QTRY_COMPARE_WITH_TIMEOUT(publisher->state(), Publisher::State::Connected, WaitMs);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(publisher->state(), Publisher::State::Unreachable, WaitMs);
            QVERIFY(win.publishField()->text().contains(QStringLiteral("unreachable")));
        }
        QFile file(QSettings().fileName());
        QVERIFY(!file.open(QIODevice::ReadOnly) || !file.readAll().contains("pw-from-env"));
    }
};

int main(int argc, char **argv)
{
    // Never the user's files: the configuration and the home directory are private to this run.
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    qunsetenv("OHMIX_MQTT_PASSWORD");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ohmix"));
    QApplication::setOrganizationName(QStringLiteral("Ohmix"));
    TestWindowPublish test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowpublish.moc"
