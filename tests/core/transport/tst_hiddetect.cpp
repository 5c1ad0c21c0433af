// SPDX-License-Identifier: GPL-3.0-or-later
// Detection on a USB-HID cable, over a scripted backend: the cable is opened again at each
// setting (its line goes out at the open), only at the rates its chip runs, and the meter is
// found at the rate it sends on.
#include "core/meter/detector.h"
#include "core/meter/encoders.h"
#include "core/meter/metermodels.h"
#include "core/transport/hidtransport.h"
#include "hidfake.h"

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

} // namespace

class tst_HidDetect : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { qRegisterMetaType<detection::Result>(); }
    void cleanup() { hid::setDefaultBackend(nullptr); }
    void foundAtTheCablesRate();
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

QTEST_GUILESS_MAIN(tst_HidDetect)
#include "tst_hiddetect.moc"
