// SPDX-License-Identifier: GPL-3.0-or-later
// The meter device on a USB-HID cable named by its IDs, over a scripted backend: readings come,
// the cable pulled out in the middle of a frame is a lost connection, and it is opened again,
// its line set again, when it is plugged back in (under another node).
#include "core/meter/dmm.h"
#include "core/meter/encoders.h"
#include "core/transport/hidtransport.h"
#include "hidfake.h"

#include <QSignalSpy>
#include <QTest>

namespace {

constexpr int ReadingWaitMs = 5000;
const QString CableName = QStringLiteral("hid:1a86:e008");

// A frame in CH9325 input reports of up to seven bytes.
QList<QByteArray> reports(const QByteArray &bytes)
{
    QList<QByteArray> list;
    for (int at = 0; at < bytes.size(); at += 7) {
        const QByteArray part = bytes.mid(at, 7);
        QByteArray report(8, '\0');
        report[0] = static_cast<char>(0xF0 | part.size());
        report.replace(1, part.size(), part);
        list.append(report);
    }
    return list;
}

QByteArray frame(double volts)
{
    encoders::Reading reading;
    reading.mode = encoders::Mode::DcVolts;
    reading.value = volts;
    return encoders::encode(ReadEvent::VC820, reading);
}

} // namespace

class tst_HidDevice : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { hid::setDefaultBackend(nullptr); }
    void unplugMidFrameAndReconnect();
};

void tst_HidDevice::unplugMidFrameAndReconnect()
{
    FakeHidBackend backend;
    hid::setDefaultBackend(&backend);
    backend.plug(0x1a86, 0xe008, QStringLiteral("/dev/hidraw2"));

    DMM dmm;
    dmm.setName(CableName);
    dmm.setSpeed(2400);
    dmm.setFormat(ReadEvent::VC820);
    dmm.setPortSettings(8, 1, 0, false, false, false, false, false);
    dmm.setReconnect(true);
    QSignalSpy values(&dmm, &DMM::reading);
    QSignalSpy lost(&dmm, &DMM::connectionLost);
    QSignalSpy back(&dmm, &DMM::reconnected);
    QSignalSpy errors(&dmm, &DMM::error);
    QVERIFY(dmm.open());
    QVERIFY(backend.device);
    QCOMPARE(backend.device->features, QList<QByteArray>({QByteArray::fromHex("006009000003")}));

    const QByteArray first = frame(1.234);
    QCOMPARE(first.size(), 14);
    backend.device->deliver(reports(first));
    QTRY_COMPARE_WITH_TIMEOUT(values.size(), 1, ReadingWaitMs);
    QCOMPARE(values.last().at(0).value<Reading>().value, 1.234);

    // Half a frame, then the cable is gone.
    backend.device->input = reports(frame(5.678).left(7));
    backend.devices.clear();
    backend.device->unplug();
    QTRY_COMPARE_WITH_TIMEOUT(lost.size(), 1, ReadingWaitMs);
    QVERIFY(!dmm.isOpen());
    QVERIFY(dmm.isReconnecting());
    QVERIFY(!errors.isEmpty());
    QCOMPARE(errors.last().at(0).toString(), QStringLiteral("Connection to %1 lost.").arg(CableName));

    backend.plug(0x1a86, 0xe008, QStringLiteral("/dev/hidraw5"));
    QTRY_COMPARE_WITH_TIMEOUT(back.size(), 1, DMM::ReconnectIntervalMs + 3000);
    QVERIFY(dmm.isOpen());
    QCOMPARE(backend.openedPath, QStringLiteral("/dev/hidraw5"));
    QCOMPARE(backend.device->features, QList<QByteArray>({QByteArray::fromHex("006009000003")}));
    // The rest of the broken frame is no head for the next one.
    backend.device->deliver(reports(frame(5.678).mid(7) + frame(-0.5)));
    QTRY_COMPARE_WITH_TIMEOUT(values.size(), 2, ReadingWaitMs);
    QCOMPARE(values.last().at(0).value<Reading>().value, -0.5);
    QCOMPARE(lost.size(), 1);
}

QTEST_GUILESS_MAIN(tst_HidDevice)
#include "tst_hiddevice.moc"
