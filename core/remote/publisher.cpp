// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/remote/publisher.h"

#include "core/mqtt/mqttclient.h"
#include "core/mqtt/outbox.h"
#include "core/records/recordformat.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <deque>

namespace {

const QString haStatusTopic = QStringLiteral("homeassistant/status");
const QByteArray online = QByteArrayLiteral("online");
const QByteArray offline = QByteArrayLiteral("offline");

// What Home Assistant is told of the readings' unit: the unit text it shows and, where one of
// its sensor classes fits, that class. Temperatures in the signs its temperature class takes,
// resistance as the ohm sign; a power factor has no unit in its class.
struct HaUnit {
    QString unit;
    QString deviceClass;
    bool operator==(const HaUnit &o) const { return unit == o.unit && deviceClass == o.deviceClass; }
    bool operator!=(const HaUnit &o) const { return !(*this == o); }
};

HaUnit haUnitOf(const Reading &reading)
{
    switch (reading.unit) {
    case BaseUnit::None:
        // A unit text Ohmix does not know: the number is as the meter shows it, in that text.
        return {reading.displayUnit, QString()};
    case BaseUnit::Volt:
        return {units::symbol(reading.unit), QStringLiteral("voltage")};
    case BaseUnit::Ampere:
        return {units::symbol(reading.unit), QStringLiteral("current")};
    case BaseUnit::Hertz:
        return {units::symbol(reading.unit), QStringLiteral("frequency")};
    case BaseUnit::Watt:
        return {units::symbol(reading.unit), QStringLiteral("power")};
    case BaseUnit::VoltAmpere:
        return {units::symbol(reading.unit), QStringLiteral("apparent_power")};
    case BaseUnit::DegreeCelsius:
        return {QStringLiteral("\u00b0C"), QStringLiteral("temperature")};
    case BaseUnit::DegreeFahrenheit:
        return {QStringLiteral("\u00b0F"), QStringLiteral("temperature")};
    case BaseUnit::DecibelMilliwatt:
        return {units::symbol(reading.unit), QStringLiteral("signal_strength")};
    case BaseUnit::CosPhi:
        return {QString(), QStringLiteral("power_factor")};
    case BaseUnit::Ohm:
        return {QStringLiteral("\u03a9"), QString()};
    case BaseUnit::Farad:
    case BaseUnit::Henry:
    case BaseUnit::Percent:
        break;
    }
    return {units::symbol(reading.unit), QString()};
}

QByteArray bytesOf(const std::string &s) { return QByteArray(s.data(), int(s.size())); }

// The "seq" of the record the outbox numbers `sequence`: the outbox counts from 0, the records
// from 1.
std::uint64_t seqOf(std::uint64_t sequence) { return sequence + 1; }

} // namespace

struct Publisher::Private {
    // A record handed to the client: which one (a drop marker and the record whose number it
    // took are told apart) and whether the broker has it.
    struct Flight {
        std::uint64_t sequence = 0;
        bool marker = false;
        int messageId = 0;
        bool acknowledged = false;
    };

    Publisher *q;
    MqttClient *client;
    Options options;
    Outbox outbox;
    std::unique_ptr<recordformat::RecordFormatter> formatter;
    bool started = false;
    // The records in flight, in the order sent: always the first records of the outbox.
    std::deque<Flight> flights;
    std::string payload;
    // A gap record went out for the outage under way (no reading since); true before the first
    // reading, so that a meter that never read leaves no gap.
    bool inGap = true;
    bool appendFailing = false;
    // Home Assistant: the readings' unit once known, and what the last config said of it.
    bool haUnitKnown = false;
    HaUnit haUnit;
    bool haSubscribed = false; // to Home Assistant's status
    QTimer drainTimer;
    bool draining = false;

    explicit Private(Publisher *publisher)
        : q(publisher)
        , client(new MqttClient(publisher))
    {
        drainTimer.setSingleShot(true);
    }

    QString objectId() const
    {
        QString id = QStringLiteral("ohmix_") + options.broker.prefix;
        for (int i = 6; i < id.size(); ++i) {
            const QChar c = id.at(i);
            const bool safe = (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                           || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                           || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_')
                           || c == QLatin1Char('-');
            if (!safe)
                id[i] = QLatin1Char('_');
        }
        return id;
    }

    QByteArray haConfig() const
    {
        const QString id = objectId();
        QJsonObject device{{QStringLiteral("identifiers"), QJsonArray{id}}, {QStringLiteral("name"), options.meter}};
        if (!options.model.isEmpty())
            device.insert(QStringLiteral("model"), options.model);
        QJsonObject config{
            {QStringLiteral("name"), options.meter},
            {QStringLiteral("unique_id"), id},
            {QStringLiteral("state_topic"), options.broker.readingTopic()},
            {QStringLiteral("value_template"), QStringLiteral("{{ value_json.value }}")},
            {QStringLiteral("state_class"), QStringLiteral("measurement")},
            {QStringLiteral("availability_topic"), options.broker.statusTopic()},
            {QStringLiteral("payload_available"), QString::fromLatin1(online)},
            {QStringLiteral("payload_not_available"), QString::fromLatin1(offline)},
            {QStringLiteral("device"), device},
        };
        if (!haUnit.unit.isEmpty())
            config.insert(QStringLiteral("unit_of_measurement"), haUnit.unit);
        if (!haUnit.deviceClass.isEmpty())
            config.insert(QStringLiteral("device_class"), haUnit.deviceClass);
        return QJsonDocument(config).toJson(QJsonDocument::Compact);
    }

    // The discovery config, once the unit is known: before that Home Assistant would make a
    // sensor without a unit, and change it with the first reading.
    void publishDiscovery()
    {
        if (!options.haDiscovery || !haUnitKnown || !client->isConnected())
            return;
        client->publish(QStringLiteral("homeassistant/sensor/%1/config").arg(objectId()), haConfig(), 1, true);
    }

    // The payload of an outbox entry as it goes out: a drop marker is written now.
    QByteArray payloadOf(const Outbox::Entry &entry)
    {
        if (!entry.isDropMarker())
            return entry.payload;
        payload.clear();
        formatter->appendDroppedPayload(payload, QDateTime::currentMSecsSinceEpoch(), entry.dropped,
                                        seqOf(entry.sequence));
        return bytesOf(payload);
    }

    bool send(std::uint64_t sequence, bool marker, const QByteArray &bytes)
    {
        const int id = client->publish(options.broker.readingTopic(), bytes, 1, false);
        if (id < 0)
            return false;
        flights.push_back({sequence, marker, id, false});
        return true;
    }

    // Hands the client the records after those in flight, as far as the window goes.
    void pump()
    {
        if (!started || !client->isConnected())
            return;
        while (int(flights.size()) < InFlightWindow && std::int64_t(flights.size()) < outbox.size()) {
            const std::vector<Outbox::Entry> entries = outbox.peek(std::int64_t(flights.size()),
                                                                   InFlightWindow - std::int64_t(flights.size()));
            if (entries.empty())
                return;
            for (const Outbox::Entry &entry : entries)
                if (!send(entry.sequence, entry.isDropMarker(), payloadOf(entry)))
                    return;
        }
    }

    // After the outbox dropped its oldest records: the flights that are still its first
    // records stay; the others are forgotten (their records go again, after the drop marker
    // that now leads).
    void matchFlights()
    {
        const std::vector<Outbox::Entry> head = outbox.peek(0, std::int64_t(flights.size()));
        size_t kept = 0;
        while (kept < flights.size() && kept < head.size() && flights[kept].sequence == head[kept].sequence
               && flights[kept].marker == head[kept].isDropMarker())
            ++kept;
        flights.resize(kept);
    }

    // Removes from the outbox's head the records the broker has, as long as they follow on.
    void removeAcknowledged()
    {
        std::int64_t count = 0;
        while (!flights.empty() && flights.front().acknowledged) {
            flights.pop_front();
            ++count;
        }
        if (count > 0)
            outbox.removeHead(count);
    }

    void append(const QByteArray &bytes, std::uint64_t sequence)
    {
        const std::uint64_t droppedBefore = outbox.droppedPending();
        const std::int64_t sizeBefore = outbox.size();
        QString error;
        const bool kept = outbox.append(bytes, &error);
        if (!kept && !appendFailing)
            emit q->failed(Publisher::tr("Cannot keep a record in %1: %2").arg(outbox.folder(), error));
        appendFailing = !kept;
        if (outbox.droppedPending() != droppedBefore) {
            matchFlights();
        } else if (kept && client->isConnected() && std::int64_t(flights.size()) == sizeBefore
                   && int(flights.size()) < InFlightWindow) {
            // Everything before it is in flight: it goes at once, without reading it back.
            send(sequence, false, bytes);
        }
        pump();
        emit q->statusChanged();
    }

    void checkDrained()
    {
        if (draining && outbox.size() == 0) {
            draining = false;
            drainTimer.stop();
            emit q->drained(true);
        }
    }
};

Publisher::Publisher(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>(this))
{
    MqttClient *client = d->client;
    connect(client, &MqttClient::connected, this, [this] {
        d->flights.clear();
        d->client->publish(d->options.broker.statusTopic(), online, 1, true);
        d->publishDiscovery();
        d->pump();
        emit statusChanged();
    });
    connect(client, &MqttClient::disconnected, this, [this] {
        // Nothing in flight will be acknowledged now: it goes again after the next connect.
        d->flights.clear();
        emit statusChanged();
    });
    connect(client, &MqttClient::stateChanged, this, [this] { emit statusChanged(); });
    connect(client, &MqttClient::acknowledged, this, [this](int messageId) {
        for (Private::Flight &f : d->flights) {
            if (f.messageId == messageId) {
                f.acknowledged = true;
                break;
            }
        }
        const std::int64_t before = d->outbox.size();
        d->removeAcknowledged();
        if (d->outbox.size() == before)
            return; // the status, a discovery config, or a record behind one not acknowledged yet
        d->pump();
        emit statusChanged();
        d->checkDrained();
    });
    connect(client, &MqttClient::messageReceived, this,
            [this](const QString &topic, const QByteArray &payload, bool retained) {
        // Home Assistant started again and asks for the configs. A retained "online" comes with
        // every subscription, right after the connect that published the config already.
        if (topic == haStatusTopic && payload == online && !retained)
            d->publishDiscovery();
    });
    connect(&d->drainTimer, &QTimer::timeout, this, [this] {
        if (!d->draining)
            return;
        d->draining = false;
        emit drained(d->outbox.size() == 0);
    });
}

Publisher::~Publisher() { stop(); }

bool Publisher::start(const Options &options, QString *error)
{
    stop();
    d->options = options;
    const QString folder = options.outboxFolder.isEmpty() ? Outbox::defaultFolder(options.broker.prefix)
                                                          : options.outboxFolder;
    QString why;
    if (!d->outbox.open(folder, options.outboxLimit, &why)) {
        if (error)
            *error = why;
        return false;
    }
    d->formatter = std::make_unique<recordformat::RecordFormatter>(recordformat::Format::JsonLines, options.utc);
    d->formatter->setMeter(options.meter);
    d->flights.clear();
    d->inGap = true;
    d->appendFailing = false;
    d->haUnitKnown = false;
    d->haUnit = {};

    MqttClient::Options c;
    c.host = options.broker.host;
    c.port = options.broker.port;
    c.user = options.broker.user;
    c.password = options.broker.password;
    c.hasPassword = options.broker.hasPassword;
    c.tls = options.broker.tls;
    c.caFile = options.caFile;
    c.certFile = options.certFile;
    c.keyFile = options.keyFile;
    c.will.topic = options.broker.statusTopic();
    c.will.payload = offline;
    c.will.qos = 1;
    c.will.retain = true;
    d->client->setOptions(c);
    // The client keeps its subscriptions for every start: one is enough.
    if (options.haDiscovery && !d->haSubscribed) {
        d->client->subscribe(haStatusTopic, 1);
        d->haSubscribed = true;
    }
    d->started = true;
    if (!d->client->start(&why)) {
        d->started = false;
        d->outbox.close();
        if (error)
            *error = why;
        return false;
    }
    emit statusChanged();
    return true;
}

void Publisher::stop()
{
    if (!d->started)
        return;
    d->started = false;
    // A clean disconnect sends no last will: the state is said here.
    if (d->client->isConnected())
        d->client->publish(d->options.broker.statusTopic(), offline, 1, true);
    d->client->stop();
    d->flights.clear();
    d->outbox.close();
    if (d->draining) {
        d->draining = false;
        d->drainTimer.stop();
        QMetaObject::invokeMethod(
            this, [this] { emit drained(false); }, Qt::QueuedConnection);
    }
    emit statusChanged();
}

bool Publisher::isStarted() const { return d->started; }

void Publisher::drain(int timeoutMs)
{
    if (!d->started || d->outbox.size() == 0 || timeoutMs <= 0) {
        d->draining = false;
        d->drainTimer.stop();
        const bool empty = queued() == 0;
        QMetaObject::invokeMethod(
            this, [this, empty] { emit drained(empty); }, Qt::QueuedConnection);
        return;
    }
    d->draining = true;
    d->drainTimer.start(timeoutMs);
}

Publisher::State Publisher::state() const
{
    if (!d->started)
        return State::Stopped;
    switch (d->client->state()) {
    case MqttClient::State::Stopped:
        return State::Stopped;
    case MqttClient::State::Connecting:
        return State::Connecting;
    case MqttClient::State::Connected:
        return State::Connected;
    case MqttClient::State::Unreachable:
        return State::Unreachable;
    }
    return State::Stopped;
}

std::int64_t Publisher::queued() const { return d->started ? d->outbox.size() : 0; }

QString Publisher::lastError() const { return d->started ? d->client->lastError() : QString(); }

QString Publisher::statusText() const
{
    const QString broker = d->options.broker.displayText();
    const std::int64_t n = queued();
    switch (state()) {
    case State::Stopped:
        return QString();
    case State::Connecting:
        return tr("Connecting to %1: %2 queued").arg(broker, QString::number(n));
    case State::Connected:
        return n == 0 ? tr("Publishing to %1").arg(broker)
                      : tr("Publishing to %1: %2 queued").arg(broker, QString::number(n));
    case State::Unreachable:
        return tr("Broker %1 unreachable: %2 queued").arg(broker, QString::number(n));
    }
    return QString();
}

std::uint64_t Publisher::droppedPending() const { return d->started ? d->outbox.droppedPending() : 0; }

QString Publisher::outboxFolder() const { return d->started ? d->outbox.folder() : QString(); }

void Publisher::take(const Reading &reading)
{
    if (!d->started)
        return;
    d->inGap = false;
    if (reading.id == 0) {
        const HaUnit unit = haUnitOf(reading);
        if (!d->haUnitKnown || unit != d->haUnit) {
            d->haUnitKnown = true;
            d->haUnit = unit;
            d->publishDiscovery();
        }
    }
    const std::uint64_t sequence = d->outbox.nextSequence();
    d->payload.clear();
    d->formatter->appendPayload(d->payload, reading, seqOf(sequence));
    d->append(bytesOf(d->payload), sequence);
}

void Publisher::gap(ReadingGap why)
{
    // A meter gone quiet is still there: its next reading says more than a gap would. A device
    // being opened again and a connection that ended are outages: one gap record each, when
    // it begins.
    if (!d->started || why == ReadingGap::Silent || d->inGap)
        return;
    d->inGap = true;
    const std::uint64_t sequence = d->outbox.nextSequence();
    d->payload.clear();
    d->formatter->appendGapPayload(d->payload, QDateTime::currentMSecsSinceEpoch(), seqOf(sequence));
    d->append(bytesOf(d->payload), sequence);
}
