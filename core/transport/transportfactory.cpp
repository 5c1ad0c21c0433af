// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/transport/transportfactory.h"

#include "core/transport/hidtransport.h"
#include "core/transport/serialtransport.h"
#include "core/transport/tcptransport.h"

#include <QCoreApplication>
#include <QSerialPortInfo>
#include <QStringList>

namespace transports {

namespace {
// Free functions have no class to supply a translation context, so the fixed context "transports"
// is passed here; a text with no translation loaded comes back as written.
QString tr(const char *text) { return QCoreApplication::translate("transports", text); }

// A remote meter's readings come decoded, through a feed the meter device opens itself.
Transport *remoteMeter(const PortName &name, QString *error)
{
    *error = tr("%1 is a remote meter, not a port: its readings come through a broker, not as bytes.")
                 .arg(name.broker.displayText());
    return nullptr;
}

Transport *notAvailable(const PortName &name, QString *error)
{
    *error = tr("Ports like %1 are not available in this build.").arg(name.text);
    return nullptr;
}
} // namespace

Transport *create(const QString &portName, QObject *parent, QString *error)
{
    PortName name;
    // The reason for a malformed name comes from parse(), which gets the caller's error pointer.
    if (!PortName::parse(portName, &name, error))
        return nullptr;
    return create(name, parent, error);
}

// error must not be null, as the refusing branches write through it. The transport comes from a
// plain new, so with a null parent the caller has to delete it.
Transport *create(const PortName &name, QObject *parent, QString *error)
{
    // One line per kind; a kind without its transport in this build says so (notAvailable).
    switch (name.kind) {
    case PortName::Kind::Serial:
        return new SerialTransport(name.path, parent);
    case PortName::Kind::Hid:
        return new hid::HidTransport(name.text, {name.vendorId, name.productId, name.serialNumber, name.path}, nullptr,
                                     parent);
    // Raw sockets and RFC 2217 share one class; only the Kind argument differs.
    case PortName::Kind::Socket:
        return new TcpTransport(TcpTransport::Kind::Raw, name.host, name.port, name.text, parent);
    case PortName::Kind::Rfc2217:
        return new TcpTransport(TcpTransport::Kind::Rfc2217, name.host, name.port, name.text, parent);
    case PortName::Kind::Mqtt:
        return remoteMeter(name, error);
    }
    // Reached by any kind without a case above, so the caller gets null and a reason.
    return notAvailable(name, error);
}

QList<PortEntry> listPorts()
{
    QList<PortEntry> entries;
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : ports) {
        QStringList what;
        if (!info.manufacturer().isEmpty())
            what << info.manufacturer();
        // A port reporting "X" as both manufacturer and description is listed as "X", not "X X";
        // with both empty the description is empty.
        if (!info.description().isEmpty() && info.description() != info.manufacturer())
            what << info.description();
        // systemLocation() gives the full device path, where portName() would give only "ttyUSB0".
        entries.append({info.systemLocation(), what.join(QLatin1Char(' '))});
    }
    for (const hid::CableEntry &cable : hid::listCables())
        entries.append({cable.portName, cable.description});
    return entries;
}

QStringList listPortNames()
{
    QStringList names;
    // Each call enumerates anew, so indices match an earlier listPorts() only while no port came
    // or went.
    for (const PortEntry &entry : listPorts())
        names.append(entry.name);
    return names;
}

} // namespace transports
