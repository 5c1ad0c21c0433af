// SPDX-License-Identifier: GPL-3.0-or-later
// Port names taken apart: every form, and the bad forms that must be refused rather than
// taken for a device path; the factory's answer for each kind.

#include "core/transport/hidtransport.h"
#include "core/transport/portname.h"
#include "core/transport/serialtransport.h"
#include "core/transport/tcptransport.h"
#include "core/transport/transportfactory.h"

#include <QTest>

#include <memory>

Q_DECLARE_METATYPE(PortName::Kind)

class TestPortName : public QObject
{
    Q_OBJECT
private slots:
    void goodForms_data();
    void goodForms();
    void badForms_data();
    void badForms();
    void factoryMakesEveryKind_data();
    void factoryMakesEveryKind();
    void shownWithoutPassword_data();
    void shownWithoutPassword();
    void remoteMeterCarriesBroker_data();
    void remoteMeterCarriesBroker();
};

void TestPortName::goodForms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<PortName::Kind>("kind");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("vendorId");
    QTest::addColumn<int>("productId");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    using K = PortName::Kind;
    QTest::newRow("serial device") << "/dev/ttyUSB0" << K::Serial << "/dev/ttyUSB0" << 0 << 0 << ""
                                   << "" << 0;
    QTest::newRow("serial name without folder") << "ttyS1" << K::Serial << "ttyS1" << 0 << 0 << ""
                                                << "" << 0;
    QTest::newRow("stable link with colons") << "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0:1" << K::Serial
                                             << "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0:1" << 0 << 0 << ""
                                             << "" << 0;
    QTest::newRow("hid by ids") << "hid:1a86:e008" << K::Hid << "" << 0x1a86 << 0xe008 << ""
                                << "" << 0;
    QTest::newRow("hid ids in capitals") << "hid:04FA:2490" << K::Hid << "" << 0x04fa << 0x2490 << ""
                                         << "" << 0;
    QTest::newRow("hid with serial") << "hid:10c4:ea80:0012AB" << K::Hid << "" << 0x10c4 << 0xea80 << "0012AB"
                                     << "" << 0;
    QTest::newRow("hid serial with colon") << "hid:10c4:ea80:a:b" << K::Hid << "" << 0x10c4 << 0xea80 << "a:b"
                                           << "" << 0;
    QTest::newRow("hidraw node") << "/dev/hidraw3" << K::Hid << "/dev/hidraw3" << 0 << 0 << ""
                                 << "" << 0;
    QTest::newRow("raw socket") << "socket://lab-pi:4001" << K::Socket << "" << 0 << 0 << ""
                                << "lab-pi" << 4001;
    QTest::newRow("raw socket ipv4") << "socket://192.168.1.20:2000" << K::Socket << "" << 0 << 0 << ""
                                     << "192.168.1.20" << 2000;
    QTest::newRow("rfc2217") << "rfc2217://localhost:65535" << K::Rfc2217 << "" << 0 << 0 << ""
                             << "localhost" << 65535;
    QTest::newRow("rfc2217 ipv6") << "rfc2217://[::1]:1" << K::Rfc2217 << "" << 0 << 0 << ""
                                  << "::1" << 1;
    QTest::newRow("mqtt broker") << "mqtt://broker.lan/lab/bench1" << K::Mqtt << "" << 0 << 0 << ""
                                 << "broker.lan" << 1883;
    QTest::newRow("mqtts default port") << "mqtts://broker.lan/lab" << K::Mqtt << "" << 0 << 0 << ""
                                        << "broker.lan" << 8883;
    QTest::newRow("mqtt user ipv6 port") << "mqtt://lab:pw@[::1]:18830/a/b" << K::Mqtt << "" << 0 << 0 << ""
                                         << "::1" << 18830;
}

void TestPortName::goodForms()
{
    QFETCH(QString, text);
    PortName name;
    QString error;
    QVERIFY2(PortName::parse(text, &name, &error), qPrintable(error));
    QCOMPARE(name.text, text);
    QTEST(name.kind, "kind");
    QTEST(name.path, "path");
    QTEST(int(name.vendorId), "vendorId");
    QTEST(int(name.productId), "productId");
    QTEST(name.serialNumber, "serial");
    QTEST(name.host, "host");
    QTEST(int(name.port), "port");
}

void TestPortName::badForms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    const QString hidForm = QStringLiteral("a USB-HID cable is hid:VID:PID or hid:VID:PID:SERIAL");
    const QString netForm = QStringLiteral("a network port is HOST:PORT after the scheme");
    QTest::newRow("empty") << ""
                           << "No port given.";
    QTest::newRow("blanks only") << "  "
                                 << "No port given.";
    QTest::newRow("trailing blank") << "/dev/ttyUSB0 "
                                    << "blanks at its start or end";
    QTest::newRow("hid without ids") << "hid:" << hidForm;
    QTest::newRow("hid without product") << "hid:1a86" << hidForm;
    QTest::newRow("hid short id") << "hid:4fa:2490" << hidForm;
    QTest::newRow("hid id not hex") << "hid:1a86:e00g" << hidForm;
    QTest::newRow("hid long id") << "hid:1a860:e008" << hidForm;
    QTest::newRow("hid empty serial") << "hid:1a86:e008:"
                                      << "the serial number after the last colon is empty";
    QTest::newRow("unknown scheme") << "tcp://lab:4001"
                                    << "unknown kind tcp://";
    QTest::newRow("scheme in capitals") << "SOCKET://lab:4001"
                                        << "unknown kind SOCKET://";
    QTest::newRow("socket without port") << "socket://lab" << netForm;
    QTest::newRow("socket without host") << "socket://:4001" << netForm;
    QTest::newRow("socket port zero") << "socket://lab:0" << netForm;
    QTest::newRow("socket port too big") << "socket://lab:65536" << netForm;
    QTest::newRow("socket with path") << "socket://lab:4001/x" << netForm;
    QTest::newRow("rfc2217 ipv6 without brackets") << "rfc2217://::1:4001" << netForm;
    QTest::newRow("rfc2217 port not a number") << "rfc2217://lab:telnet" << netForm;
    // A remote meter's name is a broker address: refused for what is wrong with it as such.
    QTest::newRow("mqtt without prefix") << "mqtt://broker.lan"
                                         << "no topic prefix";
    QTest::newRow("mqtts wildcard prefix") << "mqtts://broker.lan/lab/#"
                                           << "wildcard";
    QTest::newRow("mqtt port too big") << "mqtt://broker.lan:65536/lab"
                                       << "the port must be a number from 1 to 65535";
}

void TestPortName::badForms()
{
    QFETCH(QString, text);
    QFETCH(QString, error);
    PortName name;
    name.path = QStringLiteral("untouched");
    QString said;
    QVERIFY(!PortName::parse(text, &name, &said));
    QVERIFY2(said.contains(error), qPrintable(said));
    if (!text.trimmed().isEmpty())
        QVERIFY2(said.contains(text), qPrintable(said)); // the text names what was given
    QCOMPARE(name.path, QStringLiteral("untouched"));
    // The factory refuses it with the same words.
    QString factoryError;
    QVERIFY(!transports::create(text, nullptr, &factoryError));
    QCOMPARE(factoryError, said);
}

void TestPortName::factoryMakesEveryKind_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("className");
    QTest::newRow("serial") << "/dev/ttyUSB7" << SerialTransport::staticMetaObject.className();
    QTest::newRow("hid by ids") << "hid:1a86:e008" << hid::HidTransport::staticMetaObject.className();
    QTest::newRow("hidraw node") << "/dev/hidraw9" << hid::HidTransport::staticMetaObject.className();
    QTest::newRow("raw socket") << "socket://127.0.0.1:4001" << TcpTransport::staticMetaObject.className();
    QTest::newRow("rfc2217") << "rfc2217://127.0.0.1:4001" << TcpTransport::staticMetaObject.className();
}

void TestPortName::factoryMakesEveryKind()
{
    QFETCH(QString, text);
    QString error;
    std::unique_ptr<Transport> transport(transports::create(text, nullptr, &error));
    QVERIFY2(transport, qPrintable(error));
    QTEST(QString::fromLatin1(transport->metaObject()->className()), "className");
    QCOMPARE(transport->displayName(), text);
    QVERIFY(!transport->isOpen());
    if (auto *tcp = qobject_cast<TcpTransport *>(transport.get()))
        QCOMPARE(tcp->kind(),
                 text.startsWith(QLatin1String("rfc2217")) ? TcpTransport::Kind::Rfc2217 : TcpTransport::Kind::Raw);
}

// A remote meter's name keeps the broker address and topic prefix the feed subscribes with; the
// factory makes no transport for it and says why.
void TestPortName::remoteMeterCarriesBroker_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("tls");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("shown"); // the address in the factory's refusal, no password
    QTest::newRow("plain") << "mqtt://broker.lan/lab/bench1" << false << ""
                           << "lab/bench1"
                           << "mqtt://broker.lan:1883/lab/bench1";
    QTest::newRow("tls with user and password") << "mqtts://lab:secret@broker.lan:8884/lab" << true << "lab"
                                                << "lab"
                                                << "mqtts://lab@broker.lan:8884/lab";
}

void TestPortName::shownWithoutPassword_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("password") << "mqtt://lab:secret@broker.lan/x"
                              << "mqtt://lab@broker.lan/x";
    QTest::newRow("password with @ and port") << "mqtts://lab:se@cr:et@[::1]:8884/a/b"
                                              << "mqtts://lab@[::1]:8884/a/b";
    QTest::newRow("user alone") << "mqtt://lab@broker.lan/x"
                                << "mqtt://lab@broker.lan/x";
    QTest::newRow("@ in the prefix") << "mqtt://broker.lan:1883/a:b@c"
                                     << "mqtt://broker.lan:1883/a:b@c";
    QTest::newRow("network port") << "socket://lab:4001"
                                  << "socket://lab:4001";
}

void TestPortName::shownWithoutPassword()
{
    QFETCH(QString, text);
    QTEST(PortName::shownText(text), "shown");
}

void TestPortName::remoteMeterCarriesBroker()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    PortName name;
    QString error;
    QVERIFY2(PortName::parse(text, &name, &error), qPrintable(error));
    QCOMPARE(name.kind, PortName::Kind::Mqtt);
    QTEST(name.broker.tls, "tls");
    QTEST(name.broker.user, "user");
    QTEST(name.broker.prefix, "prefix");
    QCOMPARE(name.broker.host, name.host);
    QCOMPARE(name.broker.port, name.port);

    QString factoryError;
    std::unique_ptr<Transport> transport(transports::create(text, nullptr, &factoryError));
    QVERIFY(!transport);
    QVERIFY2(factoryError.contains(QLatin1String("remote meter")), qPrintable(factoryError));
    QVERIFY2(factoryError.contains(shown), qPrintable(factoryError));
    QVERIFY2(!factoryError.contains(QLatin1String("secret")), qPrintable(factoryError));
}

QTEST_GUILESS_MAIN(TestPortName)
#include "tst_portname.moc"
