// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// USB-HID UART cables: a meter's serial line behind a HID device, as on the cables sold with many
// multimeters. Two layers, split so that the chip code runs without hardware:
// - hid::Backend and hid::Device: the HID library below (enumerate, open, feature reports, input
//   and output reports). hidapibackend.h is the real one; the tests put a scripted fake here.
// - the chip code above it (featureReports, decodeReport, encodeReports) and hid::Cable, which
//   opens a device, sets its line at every open, and turns its reports into the bytes of the
//   line and back.
// Chips:
// - Hoitek HE2325U and WCH CH9325 (04fa:2490, 1a86:e008): one model. The baud rate goes out as
//   feature report 0 (LSB, MSB, 00 00 03); only 2400, 4800, 9600 and 19200 work, so another rate
//   is sent as the nearest of them (a meter's 19230 as 19200). Input reports are 8 bytes without a
//   report id: byte 0 is 0xF0 plus the count n (0..7), bytes 1..n the data; the idle reports
//   (n = 0) come some 80 times a second and are dropped, and so is a report whose high nibble is
//   not F. An output report is the count (without F0) and at most 7 bytes.
// - Silicon Labs CP2110 (10c4:ea80): feature 0x41 enables the UART, 0x50 sets baud (32 bits,
//   big-endian), parity, flow control, data bits and stop bits, 0x43 purges the FIFOs; none of
//   it is kept by the chip, so it goes out at every open. Data reports are numbered 0x01..0x3F,
//   the number being the count of data bytes that follow, both ways.
// Every data byte is masked to the line's data bits: the HE2325U hands a 7-bit frame's parity
// bit on in bit 7.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

namespace hid {

// One HID device as the backend lists it; strings the device does not give are empty.
struct DeviceInfo {
    quint16 vendorId = 0;
    quint16 productId = 0;
    QString serial;
    QString manufacturer;
    QString product;
    QString path; // what Backend::open takes: /dev/hidrawN with the hidraw backend
};

// An open HID device. Lives on the thread that opened it; reports are read without waiting.
class Device : public QObject
{
    Q_OBJECT
public:
    enum class ReadResult { Report, None, Error };
    using QObject::QObject;
    ~Device() override = default;

    // buf[0] is the report id (0 for a device without ids); false on failure (errorText()).
    virtual bool sendFeatureReport(const QByteArray &report) = 0;
    virtual bool writeReport(const QByteArray &report) = 0;
    // The next input report, not waiting for one (a timeout of 0). Error: the device is gone or
    // broken; it gives no more reports.
    virtual ReadResult readReport(QByteArray *report) = 0;
    virtual QString errorText() const = 0;
    // A descriptor that polls readable when a report waits, or -1 when there is none and the
    // device emits reportsWaiting instead.
    virtual int pollDescriptor() const { return -1; }

signals:
    // Reports (or an error) wait to be read with readReport; sent on the device's thread.
    void reportsWaiting();
};

class Backend
{
public:
    enum class OpenFailure { None, NotFound, NoAccess, Other };
    virtual ~Backend() = default;
    // Every HID device there is (the chip code filters on the IDs it knows).
    virtual QList<DeviceInfo> enumerate() = 0;
    // Null on failure, *failure and *text saying why.
    virtual std::unique_ptr<Device> open(const QString &path, OpenFailure *failure, QString *text) = 0;
};

enum class Chip { None, Ch9325, Cp2110 };

struct KnownId {
    quint16 vendorId;
    quint16 productId;
    Chip chip;
    const char *name; // the chip's name, as the cable's label shows it
};
// The cables known by their IDs.
const QList<KnownId> &knownIds();
Chip chipFor(quint16 vendorId, quint16 productId);

// The serial line the cable is to run.
struct Line {
    int baud = 2400;
    int dataBits = 8;  // 5..8
    char parity = 'N'; // 'N' none, 'E' even, 'O' odd
    int stopBits = 1;  // 1 or 2
};

// The feature reports that set a chip's line, in the order they go out, each with its id first.
QList<QByteArray> featureReports(Chip chip, const Line &line);
// The rate a HE2325U/CH9325 is set to for the requested one.
int ch9325Baud(int baud);
// Whether the chip runs the line at this rate (within the 1 % a UART tolerates): detection tries
// a cable at these rates only.
bool runsAt(Chip chip, int baud);
// The data bytes of one input report, masked to dataBits; empty for an idle or foreign report.
QByteArray decodeReport(Chip chip, const QByteArray &report, int dataBits);
// The output reports that carry bytes, each with its report id first, as hidapi writes them.
QList<QByteArray> encodeReports(Chip chip, const QByteArray &bytes);

// The file name of the udev rule that gives the user at the seat access to the cables.
inline constexpr const char *UdevRuleName = "70-ohmix-hid.rules";

// A HID device with a known chip, opened and configured: delivers the bytes of the line.
class Cable : public QObject
{
    Q_OBJECT
public:
    explicit Cable(Backend &backend, QObject *parent = nullptr);
    ~Cable() override;

    // Opens the device at path (a known chip by its IDs, looked up in the enumeration) and sends
    // the chip's line setting. False with *failure set when the cable is absent, not accessible,
    // unknown or refuses its setting.
    bool open(const QString &path, const Line &line, QString *failure);
    void close();
    bool isOpen() const { return m_device != nullptr; }
    Chip chip() const { return m_chip; }
    const DeviceInfo &info() const { return m_info; }

    // Reads every report that waits and emits their bytes in one received(); a read error then
    // closes the cable and emits lost(). Runs when the device says reports wait.
    void readWaiting();
    // Sends bytes down the line (a polled meter's request). False and lost() on failure.
    bool write(const QByteArray &bytes);

signals:
    // The data bytes of the reports read at once, in order, masked to the line's data bits.
    void received(const QByteArray &bytes);
    // The cable failed or went away (unplugged); it is closed. reason is the backend's text.
    void lost(const QString &reason);

private:
    void fail(const QString &reason);

    Backend &m_backend;
    std::unique_ptr<Device> m_device;
    DeviceInfo m_info;
    Chip m_chip = Chip::None;
    Line m_line;
};

} // namespace hid
