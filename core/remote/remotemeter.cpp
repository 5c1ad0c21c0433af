// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/remote/remotemeter.h"

#include "core/mqtt/mqttclient.h"
#include "core/records/recordparse.h"
#include "core/transport/portname.h"

#include <QDateTime>

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace {
qint64 steadyNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

struct RemoteMeter::Private {
    explicit Private(RemoteMeter *meter)
        : q(meter)
    {
    }
    void takeRecord(const QByteArray &payload);
    void takeStatus(const QByteArray &payload);

    RemoteMeter *q;
    MqttUrl broker;
    QString shown;
    MqttClient *client = nullptr;
    bool connecting = false; // open() started the client; its first connect answers
    bool open = false;
    bool inOpen = false; // open() runs: what the client says now is its answer, no signal
    QString failure;
    // The last record taken: a record numbered no higher and no newer is one seen before.
    bool haveSequence = false;
    std::uint64_t lastSequence = 0;
    std::int64_t lastRecordMs = 0;
    qint64 lastSteadyNs = 0; // the steady time given to the last reading
};

RemoteMeter::RemoteMeter(const MqttUrl &broker, QObject *parent)
    : ReadingFeed(parent)
    , d(new Private(this))
{
    d->broker = broker;
    d->shown = broker.displayText();
    d->client = new MqttClient(this);
    MqttClient::Options options;
    options.host = broker.host;
    options.port = broker.port;
    options.user = broker.user;
    options.password = broker.password;
    options.hasPassword = broker.hasPassword;
    options.tls = broker.tls;
    d->client->setOptions(options);
    d->client->subscribe(broker.readingTopic(), 1);
    d->client->subscribe(broker.statusTopic(), 1);
    connect(d->client, &MqttClient::connected, this, [this] {
        if (!d->connecting)
            return;
        d->connecting = false;
        d->open = true;
        if (!d->inOpen)
            emit opened();
    });
    connect(d->client, &MqttClient::disconnected, this, [this](const QString &reason) {
        // The meter device retries (its reconnect timer opens the feed again), so the
        // client's own retrying is stopped: the two would otherwise connect side by side.
        if (d->connecting) {
            d->connecting = false;
            d->client->stop();
            d->failure = reason; // names the broker's host and port
            if (!d->inOpen)
                emit failed(d->failure);
        } else if (d->open) {
            d->open = false;
            d->client->stop();
            emit lost();
        }
    });
    connect(d->client, &MqttClient::messageReceived, this,
            [this](const QString &topic, const QByteArray &payload, bool) {
        if (!d->open)
            return;
        if (topic == d->broker.readingTopic())
            d->takeRecord(payload);
        else if (topic == d->broker.statusTopic())
            d->takeStatus(payload);
    });
}

RemoteMeter::~RemoteMeter() = default;

ReadingFeed *RemoteMeter::make(const QString &portName, QObject *parent, QString *error)
{
    MqttUrl broker;
    if (!MqttUrl::parse(portName, &broker, error))
        return nullptr;
    // As for publishing: a user named without a password takes the one of the environment.
    broker.takeEnvironmentPassword();
    auto *meter = new RemoteMeter(broker, parent);
    meter->d->shown = PortName::shownText(portName);
    return meter;
}

QString RemoteMeter::displayName() const { return d->shown; }

ReadingFeed::OpenResult RemoteMeter::open()
{
    if (d->open)
        return OpenResult::Opened;
    if (d->connecting)
        return OpenResult::Pending;
    d->failure.clear();
    QString error;
    // A host that cannot be looked up fails within start(): that is the answer of open().
    d->connecting = true;
    d->inOpen = true;
    const bool started = d->client->start(&error);
    d->inOpen = false;
    if (!started) {
        d->connecting = false;
        d->failure = tr("Cannot open %1: %2").arg(d->shown, error);
        return OpenResult::Failed;
    }
    if (d->open)
        return OpenResult::Opened;
    return d->connecting ? OpenResult::Pending : OpenResult::Failed;
}

void RemoteMeter::close()
{
    d->connecting = false;
    d->open = false;
    d->client->stop();
}

bool RemoteMeter::isOpen() const { return d->open; }

QString RemoteMeter::failureText() const { return d->failure; }

void RemoteMeter::Private::takeRecord(const QByteArray &payload)
{
    recordformat::ParsedRecord record;
    QString error;
    if (!recordformat::parseJsonRecord(payload, &record, &error))
        return; // not a record of a publisher: nothing of the meter's
    if (record.hasSequence) {
        // A repeat (the publisher sends again what the broker had not acknowledged, the
        // broker delivers a message twice) has a number not above the last one's and is no
        // newer. A lower number with a newer time is a publisher that began a new sequence
        // (its outbox was cleared, or another one publishes under the prefix): it goes on
        // from there.
        if (haveSequence && record.sequence <= lastSequence && record.wallMs <= lastRecordMs)
            return;
        haveSequence = true;
        lastSequence = record.sequence;
        lastRecordMs = record.wallMs;
    }
    if (record.kind != recordformat::ParsedRecord::Kind::Reading) {
        // A gap the publisher marked, or records its outbox had to drop: readings are missing.
        emit q->gapped();
        return;
    }
    Reading reading = record.reading;
    reading.wallMs = record.wallMs;
    // The local monotonic clock at the publisher's moment: as long ago as the wall clocks say,
    // never in the future (a publisher's clock ahead of ours) and never before the reading
    // before (records come in order; a clock step must not reorder them).
    const qint64 steadyNow = steadyNowNs();
    const qint64 ageMs = std::max<qint64>(0, QDateTime::currentMSecsSinceEpoch() - record.wallMs);
    const qint64 steady = steadyNow - std::min<qint64>(ageMs, steadyNow / 1000000) * 1000000;
    reading.steadyNs = std::max(steady, lastSteadyNs);
    lastSteadyNs = reading.steadyNs;
    emit q->reading(reading);
}

void RemoteMeter::Private::takeStatus(const QByteArray &payload)
{
    // "online" says nothing about readings until they come.
    if (payload.trimmed() == "offline") {
        emit q->offline();
        emit q->gapped();
    }
}
