// SPDX-License-Identifier: GPL-3.0-or-later
// Detection on a USB-HID cable, over a scripted backend: the cable is opened again at each
// setting (its line goes out at the open), only at the rates its chip runs, and the meter is
// found at the rate it sends on. A scan without a port takes the cables as the port list shows
// them, after the serial ports.
#include "core/meter/detector.h"
#include "core/meter/encoders.h"
#include "core/meter/metermodels.h"
#include "core/transport/hidtransport.h"
#include "core/transport/transportfactory.h"
#include "hidfake.h"

#include <QSerialPortInfo>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

constexpr int FrameEveryMs = 100;
constexpr int SearchWaitMs = 20000;
const QString CableName = QStringLiteral("hid:1a86:e008");
const QByteArray Baud2400 = QByteArray::fromHex("006009000003");
const QByteArray Baud19200 = QByteArray::fromHex("00004b000003");

detection::LineSetting setting(int baud, int dataBits, int parityIndex, int stopBits)
{
    detection::LineSetting s;
    s.baudIndex = metermodels::indexForBaudRate(baud);
    s.dataBits = dataBits;
    s.parityIndex = parityIndex;
    s.stopBits = stopBits;
    return s;
}

// A VC820 frame in CH9325 reports.
QList<QByteArray> frameReports()
{
    encoders::Reading reading;
    reading.value = 3.3;
    const QByteArray frame = encoders::encode(ReadEvent::VC820, reading);
    QList<QByteArray> list;
    for (int at = 0; at < frame.size(); at += 7) {
        const QByteArray part = frame.mid(at, 7);
        QByteArray report(8, '\0');
        report[0] = static_cast<char>(0xF0 | part.size());
        report.replace(1, part.size(), part);
        list.append(report);
    }
    return list;
}

// The serial ports of this machine by name, as the port list gives them first.
QStringList serialPortNames()
{
    QStringList names;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        names.append(info.systemLocation());
    return names;
}

struct Plugged {
    quint16 vendorId;
    quint16 productId;
    QString path;
    QString serial;
};

} // namespace

Q_DECLARE_METATYPE(QList<Plugged>)

class tst_HidDetect : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { qRegisterMetaType<detection::Result>(); }
    void cleanup() { hid::setDefaultBackend(nullptr); }
    void foundAtTheCablesRate();
    void scanCoversEveryCable_data();
    void scanCoversEveryCable();
    void scanWithoutAPortFindsTheCable();
};

void tst_HidDetect::foundAtTheCablesRate()
{
    FakeHidBackend backend;
    hid::setDefaultBackend(&backend);
    backend.plug(0x1a86, 0xe008, QStringLiteral("/dev/hidraw1"));

    // The meter sends at 2400 baud: the cable delivers its frames while set to that rate.
    QTimer meter;
    meter.setInterval(FrameEveryMs);
    connect(&meter, &QTimer::timeout, this, [&] {
        if (backend.device && !backend.device->features.isEmpty() && backend.device->features.last() == Baud2400)
            backend.device->deliver(frameReports());
    });
    meter.start();

    MeterDetector detector;
    detector.setPorts({CableName});
    // 600 baud is no rate of the chip: never tried (the first open only finds the cable).
    detector.setSettings({setting(600, 7, 0, 2), setting(19200, 7, 2, 1), setting(2400, 8, 0, 1)});
    QSignalSpy finished(&detector, &MeterDetector::finished);
    detector.start();
    QVERIFY(finished.wait(SearchWaitMs));
    const auto result = finished.first().at(0).value<detection::Result>();
    QCOMPARE(result.outcome, detection::Result::Found);
    QCOMPARE(result.port, CableName);
    QCOMPARE(result.protocol, ReadEvent::VC820);
    QCOMPARE(result.line.baud(), 2400);
    // The probe at open, then 19200 and 2400; 600 would have gone out as 2400 a second time.
    QCOMPARE(backend.featureLog, QList<QByteArray>({Baud2400, Baud19200, Baud2400}));
}

void tst_HidDetect::scanCoversEveryCable_data()
{
    QTest::addColumn<QList<Plugged>>("plugged");
    QTest::addColumn<QStringList>("cables"); // the names scanned after the serial ports

    const QString chip = QStringLiteral("/dev/hidraw1");
    QTest::newRow("no cable") << QList<Plugged>{} << QStringList{};
    QTest::newRow("one cable by its IDs") << QList<Plugged>{{0x1a86, 0xe008, chip, {}}} << QStringList{CableName};
    QTest::newRow("a HID device that is no cable is left out")
        << QList<Plugged>{{0x046d, 0xc52b, QStringLiteral("/dev/hidraw0"), {}}, {0x10c4, 0xea80, chip, {}}}
        << QStringList{QStringLiteral("hid:10c4:ea80")};
    QTest::newRow("two cables of one chip by their serial numbers")
        << QList<Plugged>{{0x1a86, 0xe008, QStringLiteral("/dev/hidraw1"), QStringLiteral("A1")},
                          {0x1a86, 0xe008, QStringLiteral("/dev/hidraw2"), QStringLiteral("B2")}}
        << QStringList{QStringLiteral("hid:1a86:e008:A1"), QStringLiteral("hid:1a86:e008:B2")};
    QTest::newRow("two cables without serial numbers by their nodes")
        << QList<Plugged>{{0x04fa, 0x2490, QStringLiteral("/dev/hidraw3"), {}},
                          {0x04fa, 0x2490, QStringLiteral("/dev/hidraw4"), {}}}
        << QStringList{QStringLiteral("/dev/hidraw3"), QStringLiteral("/dev/hidraw4")};
}

void tst_HidDetect::scanCoversEveryCable()
{
    QFETCH(QList<Plugged>, plugged);
    QFETCH(QStringList, cables);
    FakeHidBackend backend;
    hid::setDefaultBackend(&backend);
    for (const Plugged &p : plugged)
        backend.plug(p.vendorId, p.productId, p.path, p.serial);

    QCOMPARE(transports::listPortNames(), serialPortNames() + cables);
}

void tst_HidDetect::scanWithoutAPortFindsTheCable()
{
    FakeHidBackend backend;
    hid::setDefaultBackend(&backend);
    backend.plug(0x1a86, 0xe008, QStringLiteral("/dev/hidraw1"));
    QTimer meter;
    meter.setInterval(FrameEveryMs);
    connect(&meter, &QTimer::timeout, this, [&] {
        if (backend.device && !backend.device->features.isEmpty() && backend.device->features.last() == Baud2400)
            backend.device->deliver(frameReports());
    });
    meter.start();

    // The machine's serial ports are left out: a test cannot make them talk, and on a machine
    // without them the list is the cable alone.
    QStringList ports = transports::listPortNames();
    for (const QString &serial : serialPortNames())
        ports.removeAll(serial);
    MeterDetector detector;
    detector.setPorts(ports);
    detector.setSettings({setting(19200, 7, 2, 1), setting(2400, 8, 0, 1)});
    QSignalSpy finished(&detector, &MeterDetector::finished);
    detector.start();
    // An empty list ends the search within start().
    QVERIFY(!finished.isEmpty() || finished.wait(SearchWaitMs));
    const auto result = finished.first().at(0).value<detection::Result>();
    QCOMPARE(result.outcome, detection::Result::Found);
    QCOMPARE(result.port, CableName);
    QCOMPARE(result.protocol, ReadEvent::VC820);
    QCOMPARE(result.line.baud(), 2400);
}

QTEST_GUILESS_MAIN(tst_HidDetect)
#include "tst_hiddetect.moc"
