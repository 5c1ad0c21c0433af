// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/mqtt/mqtturl.h"

#include <QString>

// A port name as the user gives it (the port field, ohmix-log --port), taken apart:
//   /dev/ttyUSB0, ttyS1          a serial device (any name of none of the forms below)
//   hid:VID:PID                  the first USB-HID cable with these IDs (four hex digits each)
//   hid:VID:PID:SERIAL           the one with this serial number
//   /dev/hidrawN                 the HID cable on this hidraw node
//   socket://HOST:PORT           raw TCP: the far end's line settings
//   rfc2217://HOST:PORT          telnet with the COM port option: Ohmix sets the far line
//   mqtt://[USER[:PW]@]HOST[:PORT]/PREFIX, mqtts://...
//                                a meter another Ohmix publishes through an MQTT broker
//                                (core/mqtt/mqtturl.h); no transport: the meter device opens
//                                a feed of readings for it (core/meter/readingfeed.h)
// HOST is a name, an IPv4 address or an IPv6 address in brackets; PORT is 1 to 65535.
// A name that starts like one of the forms but does not follow it is an error, never a
// device path.
struct PortName {
    enum class Kind { Serial, Hid, Socket, Rfc2217, Mqtt };

    Kind kind = Kind::Serial;
    QString text; // as given
    // Serial: the device; Hid: the hidraw node, empty when the cable is chosen by its IDs.
    QString path;
    // Hid by IDs.
    quint16 vendorId = 0;
    quint16 productId = 0;
    QString serialNumber; // empty: the first cable with the IDs
    // Socket, Rfc2217 and Mqtt (the broker's).
    QString host; // without the brackets of an IPv6 address
    quint16 port = 0;
    // Mqtt: the broker address and topic prefix.
    MqttUrl broker;

    // Takes text apart. On a bad form returns false and *error says what is wrong with it.
    static bool parse(const QString &text, PortName *name, QString *error);
    // The text for status lines and messages: as given, but without the password of a remote
    // meter's broker address ("mqtt://lab:pw@host/x" gives "mqtt://lab@host/x").
    static QString shownText(const QString &text);
    // A short description of the forms, for help texts.
    static QString formsHelp();
};
