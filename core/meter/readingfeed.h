// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A meter whose readings come already decoded: one published by another Ohmix through an MQTT
// broker (port names "mqtt://HOST[:PORT]/PREFIX", "mqtts://..."). The meter device
// (core/meter/dmm.h) opens a feed instead of a transport for such a port and treats its
// signals like a transport's: readings go to its sinks with the time the publisher gave them,
// a loss is retried by the device's reconnect timer, and the publisher's own state shows in
// the status line.

#include "core/meter/reading.h"

#include <QObject>
#include <QString>

#include <functional>

class ReadingFeed : public QObject
{
    Q_OBJECT
public:
    enum class OpenResult { Opened, Pending, Failed }; // as Transport::OpenResult

    explicit ReadingFeed(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

    // The port name as the user gave it, without a password.
    virtual QString displayName() const = 0;
    virtual OpenResult open() = 0;
    // Closes; no signal follows.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual QString failureText() const = 0;

signals:
    // A reading of the far meter, stamped with the publisher's time (wallMs; steadyNs as the
    // local monotonic clock at the same moment).
    void reading(const Reading &reading);
    // The far meter's readings stopped: its publisher marked a gap, or went offline (then
    // `offline` as well).
    void gapped();
    // The publisher said it is offline (its last will or its stop).
    void offline();
    void opened();
    void failed(const QString &reason);
    // The connection to the broker was lost; the feed is closed.
    void lost();
};

// Makes the feed for a port name of a remote meter, or null with *error saying why. The meter
// device has none unless one is installed (the program and ohmix-log install theirs), and
// then refuses such a port with "Cannot open %1: remote meters are not available here".
using ReadingFeedMaker = std::function<ReadingFeed *(const QString &portName, QObject *parent, QString *error)>;
