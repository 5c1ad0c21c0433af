// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/transport/portname.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>

namespace {
// PortName is no QObject and has no tr() of its own. The context string must stay the same as in
// the translation files, or the texts show untranslated.
QString tr(const char *text) { return QCoreApplication::translate("PortName", text); }

const QString HidPrefix = QStringLiteral("hid:");

// The pattern comes first because toUInt() alone would also take shorter numbers or a 0x prefix.
// Four digits are at most FFFF, so the cast loses nothing. *id is written only on success.
bool parseId(const QString &digits, quint16 *id)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{4}$"));
    if (!hex.match(digits).hasMatch())
        return false;
    *id = quint16(digits.toUInt(nullptr, 16));
    return true;
}

// For hid:1a86:e008:AB:1 the rest is 1a86:e008:AB:1, first is 4 and second 9, which gives the IDs
// 1a86 and e008 and the serial AB:1. A failure may leave *name partly filled; parse() passes a
// local copy for that reason.
bool parseHid(const QString &text, PortName *name, QString *error)
{
    const QString rest = text.mid(HidPrefix.size());
    // The serial number is everything after the second colon, colons and all.
    const int first = rest.indexOf(QLatin1Char(':'));
    const int second = first < 0 ? -1 : rest.indexOf(QLatin1Char(':'), first + 1);
    const QString vid = first < 0 ? rest : rest.left(first);
    // A length of -1 takes everything to the end, the case without a serial.
    const QString pid = first < 0 ? QString() : rest.mid(first + 1, second < 0 ? -1 : second - first - 1);
    if (first < 0 || !parseId(vid, &name->vendorId) || !parseId(pid, &name->productId)) {
        *error = tr("Bad port name %1: a USB-HID cable is hid:VID:PID or hid:VID:PID:SERIAL, "
                    "with the vendor and product IDs as four hex digits (hid:1a86:e008).")
                     .arg(text);
        return false;
    }
    // An empty serial later means any cable with the IDs, so a trailing colon is refused instead
    // of quietly choosing the first one.
    if (second >= 0) {
        name->serialNumber = rest.mid(second + 1);
        if (name->serialNumber.isEmpty()) {
            *error = tr("Bad port name %1: the serial number after the last colon is empty.").arg(text);
            return false;
        }
    }
    name->kind = PortName::Kind::Hid;
    return true;
}

// address is what gets parsed; text is the whole name, used only in the message.
bool parseHostPort(const QString &text, const QString &address, PortName *name, QString *error)
{
    // HOST:PORT, HOST an IPv6 address in brackets or a name or IPv4 address without colons.
    static const QRegularExpression form(QStringLiteral("^(?:\\[([0-9A-Fa-f:.]+)\\]|([^\\[\\]:/@ ]+)):([0-9]{1,5})$"));
    const QRegularExpressionMatch match = form.match(address);
    // Five digits fit a uint, so 99999 reaches the range check intact and is refused there, as is
    // 0.
    const uint port = match.hasMatch() ? match.captured(3).toUInt() : 0;
    if (!match.hasMatch() || port < 1 || port > 65535) {
        *error = tr("Bad port name %1: a network port is HOST:PORT after the scheme, "
                    "PORT from 1 to 65535 (socket://192.168.1.20:4001, rfc2217://[::1]:4001).")
                     .arg(text);
        return false;
    }
    // Just one of the two host groups takes part in a match, the other being empty. [::1]:4001
    // gives ::1 from the first, without brackets.
    name->host = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
    name->port = quint16(port);
    return true;
}
} // namespace

// Fills a local PortName and copies it out at the end, so *name is untouched on failure. The order
// of the tests matters: the mqtt forms also contain "://" and would be refused as an unknown kind
// if the general scheme branch came first.
bool PortName::parse(const QString &text, PortName *name, QString *error)
{
    PortName parsed;
    parsed.text = text;
    if (text.trimmed().isEmpty()) {
        *error = tr("No port given.");
        return false;
    }
    if (text != text.trimmed()) {
        *error = tr("Bad port name \"%1\": blanks at its start or end.").arg(text);
        return false;
    }
    static const QRegularExpression hidraw(QStringLiteral("^/dev/hidraw[0-9]+$"));
    const int scheme = text.indexOf(QStringLiteral("://"));
    if (text.startsWith(HidPrefix)) {
        if (!parseHid(text, &parsed, error))
            return false;
    } else if (hidraw.match(text).hasMatch()) {
        parsed.kind = Kind::Hid;
        parsed.path = text;
    } else if (MqttUrl::looksLike(text)) {
        if (!MqttUrl::parse(text, &parsed.broker, error))
            return false;
        parsed.kind = Kind::Mqtt;
        // Copied out of the broker so that host and port are filled for all network kinds alike.
        parsed.host = parsed.broker.host;
        parsed.port = parsed.broker.port;
    } else if (scheme >= 0) {
        const QString kind = text.left(scheme);
        if (kind == QLatin1String("socket"))
            parsed.kind = Kind::Socket;
        else if (kind == QLatin1String("rfc2217"))
            parsed.kind = Kind::Rfc2217;
        else {
            *error = tr("Bad port name %1: unknown kind %2:// (known: socket://, rfc2217://, mqtt://, mqtts://).")
                         .arg(text, kind);
            return false;
        }
        if (!parseHostPort(text, text.mid(scheme + 3), &parsed, error))
            return false;
    } else {
        // The kind stays Serial, its default. Whether such a device exists is not checked here.
        parsed.path = text;
    }
    *name = parsed;
    return true;
}

QString PortName::shownText(const QString &text)
{
    if (!MqttUrl::looksLike(text))
        return text;
    // The user part ends at the last "@" before the path; its password follows its first ":".
    const int authority = text.indexOf(QStringLiteral("://")) + 3;
    const int path = text.indexOf(QLatin1Char('/'), authority);
    const int at = text.lastIndexOf(QLatin1Char('@'), path < 0 ? -1 : path);
    // Also true when there is no "@" at all (-1).
    if (at < authority)
        return text;
    const int colon = text.indexOf(QLatin1Char(':'), authority);
    if (colon < 0 || colon > at)
        return text;
    return text.left(colon) + text.mid(at);
}

// Keep this in step with parse() and its unknown kind message when a form is added.
QString PortName::formsHelp()
{
    return tr("a serial device (/dev/ttyUSB0), hid:VID:PID, hid:VID:PID:SERIAL, /dev/hidrawN, "
              "socket://HOST:PORT, rfc2217://HOST:PORT, or a meter published through an MQTT broker: "
              "mqtt://[USER[:PASSWORD]@]HOST[:PORT]/PREFIX or mqtts://...");
}
