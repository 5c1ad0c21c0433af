// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/mqtt/mqtturl.h"

#include <QCoreApplication>
#include <QHostAddress>

namespace {

// Splits a broker address into its fields and builds a display form without the password. parse()
// cuts off the scheme, divides the rest at the first slash, then checks user and password, host,
// port and topic prefix in that order; the first bad part ends it with a translated message.
// takeEnvironmentPassword() relies on the user and hasPassword that parse() sets, so it belongs
// after it. displayText() encodes again the characters of the user name that parse() decoded and
// that would read as separators.
const QLatin1String PlainScheme("mqtt://");
const QLatin1String TlsScheme("mqtts://");

QString tr(const char *text) { return QCoreApplication::translate("MqttUrl", text); }

int hexValue(QChar c)
{
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return c.unicode() - '0';
    if (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        return c.unicode() - 'a' + 10;
    if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
        return c.unicode() - 'A' + 10;
    return -1;
}

// Percent-decodes text as UTF-8; false on a "%" not followed by two hex digits.
bool percentDecode(const QString &text, QString *decoded)
{
    // Decoding works on bytes and turns them into text only at the end, since one character may
    // span several escapes: "%C3%A9" is a single "é".
    QByteArray bytes;
    const QByteArray utf8 = text.toUtf8();
    for (int i = 0; i < utf8.size(); ++i) {
        if (utf8.at(i) != '%') {
            bytes += utf8.at(i);
            continue;
        }
        // Both digits must lie inside the text: "%4" has size 2, so 0 + 2 >= 2 refuses it, while
        // "%40" passes. *decoded is left untouched on failure.
        if (i + 2 >= utf8.size())
            return false;
        const int high = hexValue(QLatin1Char(utf8.at(i + 1)));
        const int low = hexValue(QLatin1Char(utf8.at(i + 2)));
        if (high < 0 || low < 0)
            return false;
        // "%40" gives 4 * 16 + 0 = 64, which is "@".
        bytes += char(high * 16 + low);
        i += 2;
    }
    *decoded = QString::fromUtf8(bytes);
    return true;
}

// What can stand in a user name of displayText() without making it ambiguous.
QString percentEncodeUser(const QString &user)
{
    QString out;
    for (const QChar c : user) {
        // "%" is encoded too, so that a user name holding the literal text "%40" shows as "%2540"
        // and is not taken for "@".
        if (c == QLatin1Char('%') || c == QLatin1Char('@') || c == QLatin1Char(':') || c == QLatin1Char('/')
            || c.unicode() <= 0x20 || c.unicode() == 0x7f) {
            for (const char byte : QString(c).toUtf8())
                out += QStringLiteral("%%1").arg(uchar(byte), 2, 16, QLatin1Char('0')).toUpper();
        } else {
            out += c;
        }
    }
    return out;
}

// Whether c may stand in a host name (letters of any script, digits, "-", ".", "_").
bool isHostNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('.') || c == QLatin1Char('_');
}

} // namespace

bool MqttUrl::looksLike(const QString &text)
{
    return text.startsWith(PlainScheme, Qt::CaseInsensitive) || text.startsWith(TlsScheme, Qt::CaseInsensitive);
}

bool MqttUrl::parse(const QString &text, MqttUrl *url, QString *error)
{
    // Filled locally and copied out only at the end, so a failed parse leaves *url as it was.
    MqttUrl parsed;
    QString rest;
    // The text as an error may name it: without the password (all between the first ":"
    // of the part before "@" and that "@").
    QString shown = text;
    // shown is captured by reference, so each message uses its latest value. The two-argument
    // arg() replaces both places in one pass; chained calls could take a "%1" inside the address
    // for a place to fill.
    const auto fail = [&](const QString &why) {
        if (error)
            *error = tr("Bad broker address %1: %2.").arg(shown, why);
        return false;
    };

    const int schemeEnd = text.indexOf(QLatin1String("://"));
    if (text.startsWith(PlainScheme, Qt::CaseInsensitive)) {
        rest = text.mid(PlainScheme.size());
    } else if (text.startsWith(TlsScheme, Qt::CaseInsensitive)) {
        parsed.tls = true;
        // Only a default: an explicit port replaces it further down.
        parsed.port = DefaultTlsPort;
        rest = text.mid(TlsScheme.size());
    } else if (schemeEnd >= 0) {
        // The rest could hold a password too.
        shown = text.left(schemeEnd + 3) + QStringLiteral("...");
        return fail(tr("unknown kind %1:// (known: mqtt://, mqtts://)").arg(text.left(schemeEnd)));
    } else {
        // Without a known scheme the parts cannot be told apart, so any "@" hides the whole text.
        shown = QStringLiteral("\"%1\"").arg(text.contains(QLatin1Char('@')) ? QStringLiteral("...") : text);
        return fail(tr("it starts with neither mqtt:// nor mqtts://"));
    }
    const QString scheme = parsed.tls ? QString(TlsScheme) : QString(PlainScheme);

    const int slash = rest.indexOf(QLatin1Char('/'));
    const QString authority = slash < 0 ? rest : rest.left(slash);
    // The last "@" separates the host, so a password may hold a bare one: "lab:p@ss@broker" gives
    // the password "p@ss".
    const int at = authority.lastIndexOf(QLatin1Char('@'));
    QString hostPort = authority;
    const int authorityColon = authority.indexOf(QLatin1Char(':'));
    if (at < 0 && authorityColon >= 0 && rest.indexOf(QLatin1Char('@'), slash) >= 0) {
        // Perhaps a password with a "/" that was not percent-encoded: show nothing after
        // what could be the user name.
        shown = scheme + authority.left(authorityColon) + QStringLiteral("...");
    }
    if (at >= 0) {
        const QString userInfo = authority.left(at);
        // The first colon ends the user name; later ones belong to the password.
        const int colon = userInfo.indexOf(QLatin1Char(':'));
        const QString rawUser = colon < 0 ? userInfo : userInfo.left(colon);
        shown = scheme + rawUser + rest.mid(at);
        if (!percentDecode(rawUser, &parsed.user))
            return fail(tr("a \"%\" in the user name is not followed by two hex digits"));
        if (colon >= 0) {
            // Set even for an empty password ("lab:@broker"), which keeps
            // takeEnvironmentPassword() from replacing it.
            parsed.hasPassword = true;
            if (!percentDecode(userInfo.mid(colon + 1), &parsed.password))
                return fail(tr("a \"%\" in the password is not followed by two hex digits"));
        }
        if (parsed.user.isEmpty())
            return fail(parsed.hasPassword ? tr("a password needs a user name")
                                           : tr("an empty user name before \"@\""));
        hostPort = authority.mid(at + 1);
    }

    QString portText;
    bool hasPort = false;
    if (hostPort.startsWith(QLatin1Char('['))) {
        const int close = hostPort.indexOf(QLatin1Char(']'));
        if (close < 0)
            return fail(tr("the IPv6 address has no closing \"]\""));
        // For "[::1]:1884" close is 4, so the host is the 3 characters "::1" and after is ":1884".
        parsed.host = hostPort.mid(1, close - 1);
        QHostAddress address;
        // setAddress() accepts IPv4 as well, hence the check of the protocol.
        if (!address.setAddress(parsed.host) || address.protocol() != QAbstractSocket::IPv6Protocol)
            return fail(tr("%1 is no IPv6 address").arg(parsed.host));
        const QString after = hostPort.mid(close + 1);
        if (!after.isEmpty() && !after.startsWith(QLatin1Char(':')))
            return fail(tr("unexpected text after the IPv6 address"));
        hasPort = !after.isEmpty();
        portText = after.mid(1);
    } else {
        const int colon = hostPort.indexOf(QLatin1Char(':'));
        if (colon >= 0 && hostPort.indexOf(QLatin1Char(':'), colon + 1) >= 0)
            return fail(tr("an IPv6 address goes in brackets ([::1])"));
        parsed.host = colon < 0 ? hostPort : hostPort.left(colon);
        // A colon with nothing after it counts as a port given, and is refused below rather than
        // read as the default.
        hasPort = colon >= 0;
        portText = hostPort.mid(colon + 1);
        if (parsed.host.isEmpty())
            return fail(tr("no broker host"));
        for (const QChar c : parsed.host)
            if (!isHostNameChar(c))
                return fail(tr("the host %1 has a character no host name has").arg(parsed.host));
    }
    if (parsed.host.isEmpty())
        return fail(tr("no broker host"));
    if (hasPort) {
        bool ok = false;
        // Checked by hand because toUInt() also accepts a sign or surrounding spaces, as in
        // "+1883".
        bool digits = !portText.isEmpty();
        for (const QChar c : portText)
            digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        // ok stays false when there are no valid digits, and toUInt() clears it when the number
        // overflows.
        const uint port = digits ? portText.toUInt(&ok) : 0;
        if (!ok || port < 1 || port > 65535)
            return fail(tr("the port must be a number from 1 to 65535"));
        parsed.port = quint16(port);
    }

    // Both "broker" and "broker/" end here; in the latter slash is 6 and the size 7.
    if (slash < 0 || slash == rest.size() - 1)
        return fail(tr("no topic prefix after the host (%1HOST/PREFIX)").arg(scheme));
    parsed.prefix = rest.mid(slash + 1);
    if (parsed.prefix.endsWith(QLatin1Char('/')))
        return fail(tr("the topic prefix %1 ends with \"/\"").arg(parsed.prefix));
    if (parsed.prefix.startsWith(QLatin1Char('/')) || parsed.prefix.contains(QLatin1String("//")))
        return fail(tr("the topic prefix %1 has an empty level").arg(parsed.prefix));
    // MQTT allows wildcards in subscriptions only, not in a topic that is published to.
    if (parsed.prefix.contains(QLatin1Char('+')) || parsed.prefix.contains(QLatin1Char('#')))
        return fail(tr("the topic prefix %1 has a wildcard (\"+\" or \"#\")").arg(parsed.prefix));
    if (parsed.prefix.contains(QChar(0)))
        return fail(tr("the topic prefix has a NUL character"));
    // Only the first character counts: "lab/$x" is accepted.
    if (parsed.prefix.startsWith(QLatin1Char('$')))
        return fail(tr("topics starting with \"$\" belong to the broker"));

    // A null url makes this a mere check of the text.
    if (url)
        *url = parsed;
    return true;
}

QString MqttUrl::displayText() const
{
    QString text = tls ? QString(TlsScheme) : QString(PlainScheme);
    if (!user.isEmpty())
        text += percentEncodeUser(user) + QLatin1Char('@');
    // Puts back the brackets that parse() removed; only an IPv6 host contains a colon.
    text += host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    text += QLatin1Char(':') + QString::number(port) + QLatin1Char('/') + prefix;
    return text;
}

void MqttUrl::takeEnvironmentPassword()
{
    // Tests hasPassword, not the password's text, so an empty one given in the address still wins.
    if (user.isEmpty() || hasPassword)
        return;
    const QString fromEnvironment = qEnvironmentVariable("OHMIX_MQTT_PASSWORD");
    if (fromEnvironment.isEmpty())
        return;
    password = fromEnvironment;
    hasPassword = true;
}
