// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// A broker address with a topic prefix, as the user writes it:
//   mqtt://[USER[:PASSWORD]@]HOST[:PORT]/PREFIX     plain TCP, port 1883 unless given
//   mqtts://[USER[:PASSWORD]@]HOST[:PORT]/PREFIX    TLS, port 8883 unless given
// HOST is a name, an IPv4 address or an IPv6 address in brackets; PORT is 1 to 65535. PREFIX
// is one or more topic levels ("lab/bench1/dmm"): no empty level, no wildcard ("+", "#"), no
// NUL; the readings go to PREFIX/reading, the state to PREFIX/status. USER and PASSWORD may
// be percent-encoded (an "@" or ":" in them as %40, %3A).
struct MqttUrl {
    static constexpr quint16 DefaultPort = 1883;
    static constexpr quint16 DefaultTlsPort = 8883;

    bool tls = false;
    QString user;     // empty: no user name
    QString password; // meaningful when hasPassword
    bool hasPassword = false;
    QString host; // without the brackets of an IPv6 address
    quint16 port = DefaultPort;
    QString prefix; // without a leading or trailing slash

    // Takes text apart. On a bad form returns false and *error says what is wrong with it
    // (translated, naming the text without its password).
    static bool parse(const QString &text, MqttUrl *url, QString *error);
    // Whether text starts like a broker address ("mqtt://", "mqtts://"), whatever follows.
    static bool looksLike(const QString &text);

    // The address for status texts and file names: scheme, user, host, port and prefix,
    // never the password ("mqtt://lab@broker:1883/bench1").
    QString displayText() const;
    // A user named without a password takes the one in the environment variable
    // OHMIX_MQTT_PASSWORD (when set and not empty), which keeps it off the command line and
    // out of the settings file; a password in the address wins.
    void takeEnvironmentPassword();
    // PREFIX/reading and PREFIX/status.
    QString readingTopic() const { return prefix + QLatin1String("/reading"); }
    QString statusTopic() const { return prefix + QLatin1String("/status"); }
};
