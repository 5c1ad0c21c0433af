// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A meter on another machine, as its Ohmix publishes it (core/remote/publisher.h): subscribes to
// PREFIX/reading and PREFIX/status and hands each record on as the reading it was made from.

#include "core/meter/readingfeed.h"
#include "core/mqtt/mqtturl.h"

#include <memory>

class RemoteMeter : public ReadingFeed
{
    Q_OBJECT
public:
    RemoteMeter(const MqttUrl &broker, QObject *parent = nullptr);
    ~RemoteMeter() override;

    // The feed for a port name "mqtt://..." or "mqtts://..."; null with *error for a bad form.
    // Installed into the meter device by the program and ohmix-log (DMM::setFeedMaker).
    static ReadingFeed *make(const QString &portName, QObject *parent, QString *error);

    QString displayName() const override;
    OpenResult open() override;
    void close() override;
    bool isOpen() const override;
    QString failureText() const override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
