// SPDX-License-Identifier: GPL-3.0-or-later
// The USB-HID cable as a transport, over a scripted backend: which cable a name opens, the
// bytes and their pacing, a cable pulled out in the middle of a frame and plugged in again,
// and the list of known cables.
#include "core/transport/hidtransport.h"
#include "hidfake.h"

#include <QSignalSpy>
#include <QTest>

using hid::Address;
using hid::HidTransport;

namespace {

Address byIds(quint16 vendorId, quint16 productId, const QString &serial = {})
{
    Address address;
    address.vendorId = vendorId;
    address.productId = productId;
    address.serial = serial;
    return address;
}

Address byNode(const QString &path)
{
    Address address;
    address.path = path;
    return address;
}

Transport::LineSettings settings(int baud, int dataBits, int parity)
{
    Transport::LineSettings line;
    line.baudRate = baud;
    line.dataBits = dataBits;
    line.parity = parity;
    return line;
}

QByteArray readAll(Transport &transport)
{
    QByteArray bytes;
    char buffer[5]; // smaller than a read, so that reads are taken in parts
    Transport::ReceiveTime at;
    for (qint64 n; (n = transport.read(buffer, sizeof buffer, &at)) > 0;)
        bytes.append(buffer, static_cast<int>(n));
    return bytes;
}

const QByteArray Idle = QByteArray::fromHex("f000000000000000");

} // namespace

Q_DECLARE_METATYPE(Address)

class tst_HidTransport : public QObject
{
    Q_OBJECT
private slots:
    void opensTheNamedCable_data();
    void opensTheNamedCable();
    void bytesAndPacing();
    void unplugMidFrameAndReplug();
    void listsKnownCables();
};

void tst_HidTransport::opensTheNamedCable_data()
{
    QTest::addColumn<Address>("address");
    QTest::addColumn<QString>("opened"); // the node opened; empty: none
    QTest::addColumn<QString>("failure");

    QTest::newRow("first by IDs") << byIds(0x1a86, 0xe008) << "/dev/hidraw1"
                                  << "";
    QTest::newRow("by IDs and serial") << byIds(0x1a86, 0xe008, QStringLiteral("B")) << "/dev/hidraw2"
                                       << "";
    QTest::newRow("by node") << byNode(QStringLiteral("/dev/hidraw4")) << "/dev/hidraw4"
                             << "";
    QTest::newRow("serial absent") << byIds(0x1a86, 0xe008, QStringLiteral("C")) << ""
                                   << "No USB-HID cable hid:x is plugged in.";
    QTest::newRow("IDs absent") << byIds(0x04fa, 0x2490) << ""
                                << "No USB-HID cable hid:x is plugged in.";
    QTest::newRow("node of an unknown device") << byNode(QStringLiteral("/dev/hidraw0")) << ""
                                               << "/dev/hidraw0 is not a known USB-HID cable (046d:c52b).";
}

void tst_HidTransport::opensTheNamedCable()
{
    QFETCH(Address, address);
    QFETCH(QString, opened);
    QFETCH(QString, failure);

    FakeHidBackend backend;
    backend.plug(0x046d, 0xc52b, QStringLiteral("/dev/hidraw0"));
    backend.plug(0x1a86, 0xe008, QStringLiteral("/dev/hidraw1"), QStringLiteral("A"));
    backend.plug(0x1a86, 0xe008, QStringLiteral("/dev/hidraw2"), QStringLiteral("B"));
    backend.plug(0x10c4, 0xea80, QStringLiteral("/dev/hidraw4"));
    HidTransport transport(QStringLiteral("hid:x"), address, &backend);
    const Transport::OpenResult result = transport.open(settings(2400, 8, 0));
    QCOMPARE(transport.failureText(), failure);
    QCOMPARE(result == Transport::OpenResult::Opened, !opened.isEmpty());
    QCOMPARE(transport.isOpen(), !opened.isEmpty());
    QCOMPARE(transport.present(), !opened.isEmpty() || address.path == QLatin1String("/dev/hidraw0"));
    if (opened.isEmpty())
        return;
    QVERIFY(backend.device);
    QCOMPARE(backend.openedPath, opened);
    QVERIFY(!backend.device->features.isEmpty());
    // The chip on that node: a CP2110 gets its UART enabled, the CH9325 its baud report only.
    QCOMPARE(backend.device->features.first().at(0) == 0x41, opened == QLatin1String("/dev/hidraw4"));
    QCOMPARE(transport.appliedSettings(),
             opened == QLatin1String("/dev/hidraw4") ? Transport::Baud | Transport::Framing : int(Transport::Baud));
}

// Bytes wait for read() with their time; a held transport announces none until released, and
// takeWaiting takes what the cable holds without an announcement.
void tst_HidTransport::bytesAndPacing()
{
    FakeHidBackend backend;
    backend.plug(0x1a86, 0xe008, QStringLiteral("/dev/hidraw1"));
    HidTransport transport(QStringLiteral("hid:1a86:e008"), byIds(0x1a86, 0xe008), &backend);
    QCOMPARE(transport.open(settings(19200, 7, 3)), Transport::OpenResult::Opened);
    QSignalSpy readyRead(&transport, &Transport::readyRead);

    backend.device->deliver({Idle, QByteArray::fromHex("f3b1b2b3000000")});
    QCOMPARE(readyRead.count(), 1);
    Transport::ReceiveTime at;
    char byte;
    QCOMPARE(transport.read(&byte, 1, &at), qint64(1));
    QCOMPARE(byte, '1'); // 0xb1 with the parity bit masked off
    QVERIFY(at.wallMs > 0 && at.steadyNs > 0);
    QCOMPARE(readAll(transport), QByteArray("23"));

    transport.setHeld(true);
    backend.device->deliver({QByteArray::fromHex("f134")});
    QCOMPARE(readyRead.count(), 1);
    transport.setHeld(false);
    QCOMPARE(readyRead.count(), 2);
    QCOMPARE(readAll(transport), QByteArray("4"));

    backend.device->input.append(QByteArray::fromHex("f235360000000000"));
    QVERIFY(transport.takeWaiting());
    QCOMPARE(readyRead.count(), 2);
    QCOMPARE(readAll(transport), QByteArray("56"));
    QVERIFY(!transport.takeWaiting());
}

// Pulled out after half a frame: the half is read, then the loss; the cable is absent until it
// is plugged in again (under another node), and the next open sets its line again.
void tst_HidTransport::unplugMidFrameAndReplug()
{
    QList<QByteArray> events; // outlives the transport, whose end is an event too
    FakeHidBackend backend;
    backend.plug(0x1a86, 0xe008, QStringLiteral("/dev/hidraw1"), QStringLiteral("S1"));
    HidTransport transport(QStringLiteral("hid:1a86:e008:S1"), byIds(0x1a86, 0xe008, QStringLiteral("S1")), &backend);
    QCOMPARE(transport.open(settings(2400, 8, 0)), Transport::OpenResult::Opened);
    connect(&transport, &Transport::readyRead, this, [&] { events.append(readAll(transport)); });
    connect(&transport, &Transport::aboutToClose, this, [&] { events.append("aboutToClose"); });
    connect(&transport, &Transport::lost, this, [&] { events.append("lost"); });

    backend.device->input = {QByteArray::fromHex("f7 2b 30 31 32 33 34 20")};
    backend.devices.clear();
    backend.device->unplug();
    QCOMPARE(events, QList<QByteArray>({"+01234 ", "aboutToClose", "lost"}));
    QVERIFY(!transport.isOpen());
    QVERIFY(!transport.present());
    QCOMPARE(transport.open(settings(2400, 8, 0)), Transport::OpenResult::Failed);

    backend.plug(0x1a86, 0xe008, QStringLiteral("/dev/hidraw5"), QStringLiteral("S1"));
    QVERIFY(transport.present());
    QCOMPARE(transport.open(settings(2400, 8, 0)), Transport::OpenResult::Opened);
    QCOMPARE(backend.device->features, QList<QByteArray>({QByteArray::fromHex("006009000003")}));
    events.clear();
    backend.device->deliver({QByteArray::fromHex("f2 0d 0a")});
    QCOMPARE(events, QList<QByteArray>({"\r\n"}));
}

void tst_HidTransport::listsKnownCables()
{
    FakeHidBackend backend;
    backend.plug(0x046d, 0xc52b, QStringLiteral("/dev/hidraw0")); // a mouse receiver: not listed
    backend.plug(0x1a86, 0xe008, QStringLiteral("/dev/hidraw1"), QStringLiteral("A"));
    backend.plug(0x1a86, 0xe008, QStringLiteral("/dev/hidraw2"), QStringLiteral("B"));
    backend.plug(0x04fa, 0x2490, QStringLiteral("/dev/hidraw3"));
    backend.plug(0x10c4, 0xea80, QStringLiteral("/dev/hidraw4"));
    backend.plug(0x10c4, 0xea80, QStringLiteral("/dev/hidraw5"));
    backend.devices.last().manufacturer.clear();

    QStringList listed;
    for (const hid::CableEntry &cable : hid::listCables(&backend))
        listed.append(cable.portName + QLatin1String(" = ") + cable.description);
    QCOMPARE(listed, QStringList({
                         "hid:1a86:e008:A = Maker USB serial (CH9325, /dev/hidraw1)",
                         "hid:1a86:e008:B = Maker USB serial (CH9325, /dev/hidraw2)",
                         "hid:04fa:2490 = Maker USB serial (HE2325U, /dev/hidraw3)",
                         "/dev/hidraw4 = Maker USB serial (CP2110, /dev/hidraw4)",
                         "/dev/hidraw5 = USB serial (CP2110, /dev/hidraw5)",
                     }));
}

QTEST_GUILESS_MAIN(tst_HidTransport)
#include "tst_hidtransport.moc"
