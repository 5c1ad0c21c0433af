// SPDX-License-Identifier: GPL-3.0-or-later
// A whole recording through a scripted USB-HID cable gives the same readings as the same
// frames read from a pseudo-terminal: the cable's reports (idle ones between, frames split
// over reports, the parity bit in bit 7 on a 7-bit line, CP2110's numbered reports) change
// nothing the framer and the decoders see.
#include "core/meter/decoders.h"
#include "core/meter/encoders.h"
#include "core/meter/protocol.h"
#include "core/meter/readerthread.h"
#include "core/transport/hidtransport.h"
#include "hidfake.h"
#include "tests/support/pty.h"

#include <QSerialPort>
#include <QSignalSpy>
#include <QTest>

namespace {

constexpr int ReadingsInRecording = 40;
constexpr int PtyWaitMs = 5000;

// The frames of a recording: the meter's readings of a slow ramp through a few modes.
QByteArray recording(ReadEvent::DataFormat format)
{
    const encoders::Mode modes[] = {encoders::Mode::DcVolts, encoders::Mode::Ohms, encoders::Mode::AcVolts};
    QByteArray bytes;
    for (int i = 0; i < ReadingsInRecording; ++i) {
        encoders::Reading reading;
        reading.mode = modes[(i / 10) % 3];
        reading.value = 0.125 * (i + 1) - 1.5;
        if (reading.mode == encoders::Mode::Ohms)
            reading.value = 100.0 * (i + 1);
        bytes += encoders::encode(format, reading);
    }
    return bytes;
}

// Bit 7 set where odd parity over seven data bits wants it: the HE2325U hands it on.
char withOddParity(char byte)
{
    int ones = 0;
    for (int bit = 0; bit < 7; ++bit)
        ones += (byte >> bit) & 1;
    return static_cast<char>(ones % 2 == 0 ? (byte | 0x80) : (byte & 0x7F));
}

// The bytes in the chip's input reports, parts of 1 to 7 (or 1 to 63) bytes, an idle report
// after every other part.
QList<QByteArray> inReports(hid::Chip chip, const QByteArray &bytes, bool parityInBit7)
{
    QList<QByteArray> reports;
    const int largest = chip == hid::Chip::Ch9325 ? 7 : 63;
    int part = 0;
    for (int at = 0; at < bytes.size(); ++part) {
        const int size = qMin(1 + (part * 5) % largest, static_cast<int>(bytes.size()) - at);
        QByteArray data = bytes.mid(at, size);
        at += size;
        if (parityInBit7) {
            for (char &byte : data)
                byte = withOddParity(byte);
        }
        QByteArray report;
        if (chip == hid::Chip::Ch9325) {
            report = QByteArray(8, '\0');
            report[0] = static_cast<char>(0xF0 | size);
            report.replace(1, size, data);
        } else {
            report.append(static_cast<char>(size));
            report.append(data);
        }
        reports.append(report);
        if (chip == hid::Chip::Ch9325 && part % 2 == 1)
            reports.append(QByteArray::fromHex("f000000000000000"));
    }
    return reports;
}

// The readings of every frame the reader hands on, one line each.
struct Collector {
    QStringList readings;
    int frames = 0;
    void attach(ReaderThread &reader)
    {
        reader.setFrameHandler([this](const QByteArray &frame, int id, ReadEvent::DataFormat df) {
            ++frames;
            const decoders::Result result = decoders::decode(frame, id, df);
            for (const Reading &r : result.records)
                readings.append(QStringLiteral("%1 %2 %3 %4").arg(id).arg(r.mode, r.display, r.displayUnit));
        });
    }
};

} // namespace

class tst_HidRecording : public QObject
{
    Q_OBJECT
private slots:
    void sameAsFromPty_data();
    void sameAsFromPty();
};

void tst_HidRecording::sameAsFromPty_data()
{
    QTest::addColumn<int>("format"); // a ReadEvent::DataFormat
    QTest::addColumn<int>("productId");
    QTest::addColumn<bool>("parityInBit7");

    QTest::newRow("VC940 7O1 on a CH9325, parity in bit 7") << int(ReadEvent::VC940) << 0xe008 << true;
    QTest::newRow("VC820 8N1 on a CH9325") << int(ReadEvent::VC820) << 0xe008 << false;
    QTest::newRow("VC870 8N1 on a CP2110") << int(ReadEvent::VC870) << 0xea80 << false;
}

void tst_HidRecording::sameAsFromPty()
{
    QFETCH(int, format);
    QFETCH(int, productId);
    QFETCH(bool, parityInBit7);
    const auto df = static_cast<ReadEvent::DataFormat>(format);
    const QByteArray bytes = recording(df);
    QVERIFY(!bytes.isEmpty());
    const protocol::Line &line = protocol::descriptor(format)->line;

    // From the pseudo-terminal, as from a serial meter.
    Pty pty;
    QVERIFY(pty.isValid());
    QSerialPort port(pty.slaveName());
    QVERIFY(port.open(QIODevice::ReadWrite));
    ReaderThread fromPty;
    fromPty.setFormat(df);
    fromPty.setReadIntervalMs(0);
    Collector viaPty;
    viaPty.attach(fromPty);
    fromPty.setHandle(&port);
    QVERIFY(pty.write(bytes));
    QTRY_COMPARE_WITH_TIMEOUT(viaPty.frames, ReadingsInRecording, PtyWaitMs);

    // Through the cable.
    FakeHidBackend backend;
    const quint16 vendorId = productId == 0xea80 ? 0x10c4 : 0x1a86;
    backend.plug(vendorId, static_cast<quint16>(productId), QStringLiteral("/dev/hidraw0"));
    hid::Address address;
    address.vendorId = vendorId;
    address.productId = static_cast<quint16>(productId);
    hid::HidTransport cable(QStringLiteral("hid:cable"), address, &backend);
    Transport::LineSettings settings;
    settings.baudRate = line.baud;
    settings.dataBits = line.dataBits;
    settings.parity = line.parity == 'O' ? 3 : line.parity == 'E' ? 2 : 0;
    settings.stopBits = line.stopBits;
    QCOMPARE(cable.open(settings), Transport::OpenResult::Opened);
    ReaderThread fromCable;
    fromCable.setFormat(df);
    fromCable.setReadIntervalMs(0);
    Collector viaCable;
    viaCable.attach(fromCable);
    fromCable.setTransport(&cable);
    const QList<QByteArray> reports = inReports(hid::chipFor(vendorId, static_cast<quint16>(productId)), bytes,
                                                parityInBit7);
    for (const QByteArray &report : reports)
        backend.device->deliver({report});

    QCOMPARE(viaCable.frames, ReadingsInRecording);
    QCOMPARE(viaCable.readings.size(), viaPty.readings.size());
    QVERIFY(!viaPty.readings.isEmpty());
    QCOMPARE(viaCable.readings, viaPty.readings);
    fromCable.setTransport(nullptr);
}

QTEST_GUILESS_MAIN(tst_HidRecording)
#include "tst_hidrecording.moc"
