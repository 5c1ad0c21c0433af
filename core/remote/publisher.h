// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Readings to an MQTT broker: a sink of a meter that turns each reading (and each gap) into a
// JSON record with a sequence number, keeps it in an outbox on disk until the broker has
// acknowledged it (QoS 1), and sends it again after a reconnect, in order. The state of the
// publisher goes to the retained PREFIX/status: "online" on every connect, "offline" as the
// last will (the broker sends it when the publisher dies or its connection breaks) and on a
// clean stop.

#include "core/meter/readingsink.h"
#include "core/mqtt/mqtturl.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>

class MqttClient;
class Outbox;

namespace recordformat {
class RecordFormatter;
}

class Publisher : public QObject, public ReadingSink
{
    Q_OBJECT
public:
    // Records handed to the client and not yet acknowledged, at most.
    static constexpr int InFlightWindow = 100;

    struct Options {
        MqttUrl broker;
        QString caFile;   // mqtts: the CA to check the broker against (empty: the system's)
        QString certFile; // mqtts: a client certificate and its key
        QString keyFile;
        QString meter;                      // the "meter" field of the records (a name, or the port's name)
        QString model;                      // the meter's model or protocol, for the Home Assistant device
        bool utc = false;                   // record times in UTC rather than local time with offset
        std::int64_t outboxLimit = 1000000; // records kept while the broker is away
        QString outboxFolder;               // empty: Outbox::defaultFolder(broker.prefix)
        // Publish the retained Home Assistant discovery message (homeassistant/sensor/<id>/config)
        // on every connect.
        bool haDiscovery = false;
    };

    enum class State {
        Stopped,
        Connecting,
        Connected,   // the broker has the connection; records flow
        Unreachable, // retrying; records wait in the outbox
    };

    explicit Publisher(QObject *parent = nullptr);
    ~Publisher() override;

    // Opens the outbox and starts connecting. False when the outbox cannot be opened or the
    // client's options cannot work (a TLS file that cannot be read): *error says why.
    bool start(const Options &options, QString *error);
    // Publishes "offline", disconnects and closes the outbox, keeping what it holds for the
    // next start. Right away: drain() first to wait for the outbox to empty.
    void stop();
    bool isStarted() const;

    // Waits, in the event loop, up to timeoutMs for the outbox to empty; drained() follows
    // (at once when it is empty already), with whether it did. drained() always comes from the
    // event loop, never from within drain(); a timeout of 0 or less only asks whether it is
    // empty now.
    void drain(int timeoutMs);

    State state() const;
    // Records in the outbox (sent and unacknowledged, or waiting).
    std::int64_t queued() const;
    // The state for a status line: "Publishing to %1", "Publishing to %1: %2 queued",
    // "Broker %1 unreachable: %2 queued" (and "Connecting to %1: %2 queued" before the first
    // connect), translated; empty when stopped.
    QString statusText() const;
    // Why the broker cannot be reached (the client's last error); empty while connected.
    QString lastError() const;
    // Records the outbox dropped for want of room and no drop marker has reported yet.
    std::uint64_t droppedPending() const;
    // The folder of the outbox; empty when stopped.
    QString outboxFolder() const;

    // Each reading is a record, "seq" 1 for the first record of a folder's outbox. An outage
    // (a device being opened again, a connection that ended) is one gap record when it begins,
    // none before the first reading; a meter gone quiet is none. Ignored while stopped.
    void take(const Reading &reading) override;
    void gap(ReadingGap why) override;

signals:
    // state(), queued() or the text changed.
    void statusChanged();
    void drained(bool empty);
    // A record could not be kept (the disk refused it): text says why.
    void failed(const QString &text);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
