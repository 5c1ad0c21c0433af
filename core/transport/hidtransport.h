// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/transport/hidcable.h"
#include "core/transport/transport.h"

#include <QList>

namespace hid {

// Which cable a port name means (core/transport/portname.h): the first cable with the IDs, the
// one with the IDs and the serial number, or the one on a hidraw node.
struct Address {
    quint16 vendorId = 0;
    quint16 productId = 0;
    QString serial; // empty: any
    QString path;   // set for a node name; then the IDs are not used
};

// The device the address names among those listed; null when there is none.
const DeviceInfo *findDevice(const QList<DeviceInfo> &devices, const Address &address);

// The backend of a HidTransport made without one and of listCables: the system's, unless a test
// sets a scripted one here for the transports the meter device makes by name (null: the
// system's again).
void setDefaultBackend(Backend *backend);
Backend &defaultBackend();

// A cable with a known chip, for the port chooser and --list-ports.
struct CableEntry {
    QString portName;    // the name that opens this cable
    QString description; // manufacturer, product, chip and node
    DeviceInfo info;
};
// The cables the backend (the default one when null) lists, in its order.
QList<CableEntry> listCables(Backend *backend = nullptr);

// A USB-HID UART cable as a transport. The cable is looked up by its name at every open, so that
// it is found again after a replug under another node. The line is set at every open, even when
// the settings say not to configure it: nobody else can set a HID cable's line, and the chip
// forgets it when unplugged. Modem lines cannot be set (no such lines on these cables).
class HidTransport : public Transport
{
    Q_OBJECT
public:
    // portName: as the user gave it, for the texts; backend: the default one when null.
    HidTransport(const QString &portName, const Address &address, Backend *backend = nullptr,
                 QObject *parent = nullptr);
    ~HidTransport() override;

    QString displayName() const override { return m_portName; }
    OpenResult open(const LineSettings &settings) override;
    void close() override;
    bool isOpen() const override { return m_cable.isOpen(); }
    QString failureText() const override { return m_failure; }
    int appliedSettings() const override { return m_applied; }
    bool present() const override;
    qint64 write(const char *data, qint64 size) override;
    qint64 read(char *data, qint64 maxSize, ReceiveTime *at) override;
    void setHeld(bool held) override;
    bool takeWaiting() override;
    // The chip of the cable opened last (None before the first open).
    Chip chip() const { return m_chip; }

private:
    void received(const QByteArray &bytes);
    void cableLost();

    struct Chunk {
        QByteArray bytes;
        ReceiveTime at;
    };

    QString m_portName;
    Address m_address;
    Backend &m_backend;
    Cable m_cable;
    QString m_failure;
    int m_applied = 0;
    Chip m_chip = Chip::None;
    QList<Chunk> m_chunks; // received, not yet read
    bool m_held = false;
    bool m_taking = false; // in takeWaiting: no readyRead
};

} // namespace hid
