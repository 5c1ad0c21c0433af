// SPDX-License-Identifier: GPL-3.0-or-later
// The USB-HID cable code over a scripted backend: the line each chip is sent at open, the data
// bytes taken from its reports, what goes out for a polled meter, and a cable that fails.
#include "core/transport/hidapibackend.h"
#include "core/transport/hidcable.h"
#include "hidfake.h"

#include <QSignalSpy>
#include <QTest>

using hid::Cable;
using hid::Line;

namespace {

const QString Node = QStringLiteral("/dev/hidraw3");

// "00 60 09|41 01" -> one report per '|', hex bytes separated by blanks.
QList<QByteArray> reports(const QString &text)
{
    QList<QByteArray> list;
    if (text.isEmpty())
        return list;
    for (const QString &report : text.split(QLatin1Char('|')))
        list.append(QByteArray::fromHex(report.toLatin1()));
    return list;
}

QString hexReports(const QList<QByteArray> &list)
{
    QStringList text;
    for (const QByteArray &report : list)
        text.append(QString::fromLatin1(report.toHex(' ')));
    return text.join(QLatin1Char('|'));
}

Line line(int baud, int dataBits, char parity, int stopBits = 1)
{
    Line l;
    l.baud = baud;
    l.dataBits = dataBits;
    l.parity = parity;
    l.stopBits = stopBits;
    return l;
}

} // namespace

Q_DECLARE_METATYPE(Line)

class tst_HidCable : public QObject
{
    Q_OBJECT
private slots:
    void featureReportsAtOpen_data();
    void featureReportsAtOpen();
    void dataBytes_data();
    void dataBytes();
    void writeThroughCable_data();
    void writeThroughCable();
    void readErrorIsLoss();
    void openFailures_data();
    void openFailures();
    void systemBackendMissingNode();
};

void tst_HidCable::featureReportsAtOpen_data()
{
    QTest::addColumn<int>("vendorId");
    QTest::addColumn<int>("productId");
    QTest::addColumn<Line>("line");
    QTest::addColumn<QString>("sent");

    QTest::newRow("CH9325 2400") << 0x1a86 << 0xe008 << line(2400, 8, 'N') << "00 60 09 00 00 03";
    QTest::newRow("CH9325 19200") << 0x1a86 << 0xe008 << line(19200, 7, 'O') << "00 00 4b 00 00 03";
    QTest::newRow("CH9325 19230 is sent as 19200") << 0x1a86 << 0xe008 << line(19230, 7, 'O') << "00 00 4b 00 00 03";
    QTest::newRow("CH9325 9600") << 0x1a86 << 0xe008 << line(9600, 8, 'N') << "00 80 25 00 00 03";
    QTest::newRow("HE2325U 2400") << 0x04fa << 0x2490 << line(2400, 7, 'O') << "00 60 09 00 00 03";
    QTest::newRow("HE2325U 19200") << 0x04fa << 0x2490 << line(19200, 8, 'N') << "00 00 4b 00 00 03";
    QTest::newRow("CP2110 2400 8N1") << 0x10c4 << 0xea80 << line(2400, 8, 'N')
                                     << "41 01|50 00 00 09 60 00 00 03 00|43 03";
    QTest::newRow("CP2110 19200 7O1") << 0x10c4 << 0xea80 << line(19200, 7, 'O')
                                      << "41 01|50 00 00 4b 00 01 00 02 00|43 03";
    QTest::newRow("CP2110 9600 7E2") << 0x10c4 << 0xea80 << line(9600, 7, 'E', 2)
                                     << "41 01|50 00 00 25 80 02 00 02 01|43 03";
}

// The line is set at every open, also the second one on the same cable.
void tst_HidCable::featureReportsAtOpen()
{
    QFETCH(int, vendorId);
    QFETCH(int, productId);
    QFETCH(Line, line);
    QFETCH(QString, sent);

    FakeHidBackend backend;
    backend.plug(static_cast<quint16>(vendorId), static_cast<quint16>(productId), Node);
    Cable cable(backend);
    for (int open = 0; open < 2; ++open) {
        QString failure;
        QVERIFY2(cable.open(Node, line, &failure), qPrintable(failure));
        QVERIFY(backend.device);
        QCOMPARE(hexReports(backend.device->features), sent);
    }
}

void tst_HidCable::dataBytes_data()
{
    QTest::addColumn<int>("vendorId");
    QTest::addColumn<int>("dataBits");
    QTest::addColumn<QString>("input"); // reports, as they come
    QTest::addColumn<QByteArray>("bytes");

    const int ch9325 = 0x1a86;
    const int cp2110 = 0x10c4;
    QTest::newRow("idle reports between data are dropped")
        << ch9325 << 8
        << "f0 00 00 00 00 00 00 00|f3 31 32 33 00 00 00 00|f0 00 00 00 00 00 00 00|f1 34 00 00 00 00 00 00"
        << QByteArray("1234");
    QTest::newRow("frame split over reports, padding ignored")
        << ch9325 << 8 << "f7 2b 30 31 32 33 34 20|f5 31 32 33 0d 0a 99 99" << QByteArray("+01234 123\r\n");
    QTest::newRow("bit 7 set on a 7-bit line is masked")
        << ch9325 << 7 << "f4 b1 b2 8d 0a 00 00 00" << QByteArray("12\r\n");
    QTest::newRow("bit 7 kept on an 8-bit line") << ch9325 << 8 << "f2 b1 7f 00 00 00 00 00" << QByteArray("\xb1\x7f");
    QTest::newRow("report without the F tag is dropped")
        << ch9325 << 8 << "e2 41 42 00 00 00 00 00|f1 43 00 00 00 00 00 00" << QByteArray("C");
    QTest::newRow("count beyond the report is dropped") << ch9325 << 8 << "f5 41 42" << QByteArray();
    QTest::newRow("CP2110 numbered reports")
        << cp2110 << 8 << "03 41 42 43|01 44|05 45 46 47 48 49" << QByteArray("ABCDEFGHI");
    QTest::newRow("CP2110 data bytes masked to 7 bits") << cp2110 << 7 << "02 c1 ff" << QByteArray("A\x7f");
    QTest::newRow("CP2110 status and short reports dropped")
        << cp2110 << 8 << "42 00 00 00 00 00|04 41 42|02 43 44" << QByteArray("CD");
}

void tst_HidCable::dataBytes()
{
    QFETCH(int, vendorId);
    QFETCH(int, dataBits);
    QFETCH(QString, input);
    QFETCH(QByteArray, bytes);

    FakeHidBackend backend;
    backend.plug(static_cast<quint16>(vendorId), vendorId == 0x10c4 ? 0xea80 : 0xe008, Node);
    Cable cable(backend);
    QString failure;
    QVERIFY2(cable.open(Node, line(2400, dataBits, dataBits == 7 ? 'O' : 'N'), &failure), qPrintable(failure));
    QSignalSpy received(&cable, &Cable::received);
    backend.device->deliver(reports(input));
    QByteArray got;
    for (const QList<QVariant> &signal : received)
        got += signal.at(0).toByteArray();
    QCOMPARE(got.toHex(' '), bytes.toHex(' '));
    QVERIFY(cable.isOpen());
}

void tst_HidCable::writeThroughCable_data()
{
    QTest::addColumn<int>("vendorId");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("written");

    QTest::newRow("CH9325: id 0, count, data, padding") << 0x1a86 << QByteArray("D") << "00 01 44 00 00 00 00 00 00";
    QTest::newRow("CH9325: more than seven bytes in two reports")
        << 0x1a86 << QByteArray("ABCDEFGHI") << "00 07 41 42 43 44 45 46 47|00 02 48 49 00 00 00 00 00";
    QTest::newRow("CP2110: the request in report 6")
        << 0x10c4 << QByteArray::fromHex("abcd035e01d9") << "06 ab cd 03 5e 01 d9";
}

// A polled meter's request goes down the cable in the chip's output reports.
void tst_HidCable::writeThroughCable()
{
    QFETCH(int, vendorId);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, written);

    FakeHidBackend backend;
    backend.plug(static_cast<quint16>(vendorId), vendorId == 0x10c4 ? 0xea80 : 0xe008, Node);
    Cable cable(backend);
    QString failure;
    QVERIFY2(cable.open(Node, line(9600, 8, 'N'), &failure), qPrintable(failure));
    QVERIFY(cable.write(bytes));
    QCOMPARE(hexReports(backend.device->writes), written);
}

// A read error after half a frame: the bytes before it are handed on, then the loss, and the
// cable is closed.
void tst_HidCable::readErrorIsLoss()
{
    FakeHidBackend backend;
    backend.plug(0x1a86, 0xe008, Node);
    Cable cable(backend);
    QString failure;
    QVERIFY(cable.open(Node, line(2400, 8, 'N'), &failure));
    QSignalSpy received(&cable, &Cable::received);
    QSignalSpy lost(&cable, &Cable::lost);
    QList<QByteArray> order;
    connect(&cable, &Cable::received, this, [&](const QByteArray &bytes) { order.append(bytes); });
    connect(&cable, &Cable::lost, this, [&](const QString &) { order.append("lost"); });

    QPointer<FakeHidDevice> device = backend.device;
    device->input = reports("f3 31 32 33 00 00 00 00");
    device->unplug();
    QCOMPARE(order, QList<QByteArray>({"123", "lost"}));
    QCOMPARE(lost.first().at(0).toString(), QStringLiteral("device gone"));
    QVERIFY(!cable.isOpen());
    QVERIFY(!device); // the broken device is let go
    QVERIFY(!cable.write("D"));
}

void tst_HidCable::openFailures_data()
{
    QTest::addColumn<int>("vendorId");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("refusal");
    QTest::addColumn<bool>("refuseFeatures");
    QTest::addColumn<QString>("text"); // a part of the failure text

    const int none = static_cast<int>(hid::Backend::OpenFailure::None);
    QTest::newRow("absent") << 0x1a86 << QStringLiteral("/dev/hidraw9") << none << false
                            << "No USB-HID cable at /dev/hidraw9.";
    QTest::newRow("no access names the udev rule")
        << 0x1a86 << Node << static_cast<int>(hid::Backend::OpenFailure::NoAccess) << false << "70-ohmix-hid.rules";
    QTest::newRow("unknown IDs") << 0x046d << Node << none << false << "not a known USB-HID cable (046d:e008)";
    QTest::newRow("other failure with the backend's text")
        << 0x1a86 << Node << static_cast<int>(hid::Backend::OpenFailure::Other) << false << ": refused";
    QTest::newRow("line refused") << 0x10c4 << Node << none << true << "Cannot set the line";
}

void tst_HidCable::openFailures()
{
    QFETCH(int, vendorId);
    QFETCH(QString, path);
    QFETCH(int, refusal);
    QFETCH(bool, refuseFeatures);
    QFETCH(QString, text);

    FakeHidBackend backend;
    backend.plug(static_cast<quint16>(vendorId), vendorId == 0x10c4 ? 0xea80 : 0xe008, Node);
    if (refusal != static_cast<int>(hid::Backend::OpenFailure::None))
        backend.refusals.insert(Node, static_cast<hid::Backend::OpenFailure>(refusal));
    backend.prepare = [&](FakeHidDevice *device) { device->refuseFeatures = refuseFeatures; };
    Cable cable(backend);
    QString failure;
    QVERIFY(!cable.open(path, line(2400, 8, 'N'), &failure));
    QVERIFY2(failure.contains(text), qPrintable(failure));
    QVERIFY(!cable.isOpen());
}

// The hidapi backend itself, as far as a machine without HID devices reaches it: the list is
// read, and a node that is not there is told apart from one that cannot be opened.
void tst_HidCable::systemBackendMissingNode()
{
    hid::Backend &backend = hid::systemBackend();
    for (const hid::DeviceInfo &device : backend.enumerate())
        QVERIFY(!device.path.isEmpty());
    hid::Backend::OpenFailure why = hid::Backend::OpenFailure::None;
    QString text;
    QVERIFY(!backend.open(QStringLiteral("/dev/hidraw-absent"), &why, &text));
    QCOMPARE(why, hid::Backend::OpenFailure::NotFound);
}

QTEST_GUILESS_MAIN(tst_HidCable)
#include "tst_hidcable.moc"
