// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/transport/portname.h"

#include <QList>
#include <QString>
#include <QStringList>

class QObject;
class Transport;

namespace transports {

// Makes the transport for a port name (core/transport/portname.h), closed; null when the name
// has a bad form or its kind has no transport in this build, and *error says why.
Transport *create(const QString &portName, QObject *parent, QString *error);
Transport *create(const PortName &name, QObject *parent, QString *error);

// A port to offer: its name as the port field takes it and what it is.
struct PortEntry {
    QString name;        // "/dev/ttyUSB0", "hid:1a86:e008:0123"
    QString description; // manufacturer and product, as far as known
};
// The serial ports of the system, then the USB-HID cables known by their IDs.
QList<PortEntry> listPorts();
// The names of listPorts(), in its order: what detection scans when no port is given.
QStringList listPortNames();

} // namespace transports
