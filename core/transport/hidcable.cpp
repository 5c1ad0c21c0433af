// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/transport/hidcable.h"

#include <cstdlib>

namespace hid {

namespace {

// HE2325U/CH9325: the report length and the tag in the high nibble of byte 0 of an input report.
constexpr int Ch9325ReportSize = 8;
// Byte 0 carries the tag and the count, which leaves seven of the eight bytes for data.
constexpr int Ch9325MaxData = Ch9325ReportSize - 1;
constexpr unsigned char Ch9325InputTag = 0xF0;
// The last byte of the baud report: sent as 03 (8 data bits) whatever the line, as the meters'
// 7-bit frames are read with the parity bit in bit 7 and masked.
constexpr char Ch9325FormatByte = 0x03;
constexpr int Ch9325Rates[] = {2400, 4800, 9600, 19200};

// CP2110 feature reports and the largest data report.
constexpr char Cp2110UartEnable = 0x41;
constexpr char Cp2110PurgeFifos = 0x43;
constexpr char Cp2110UartConfig = 0x50;
constexpr char Cp2110PurgeBoth = 0x03;
// A data report's id is its own byte count, so this is also the highest id that decodeReport takes
// as data.
constexpr int Cp2110MaxData = 0x3F;

// A report of an id and one byte (QByteArray's two-value constructor is size and fill).
QByteArray twoBytes(char id, char value)
{
    QByteArray report;
    report.append(id);
    report.append(value);
    return report;
}

// The chip's parity code for the line's letter; every letter other than O and E gives 0, no
// parity.
char cp2110Parity(char parity)
{
    switch (parity) {
    case 'O':
        return 1;
    case 'E':
        return 2;
    default:
        return 0;
    }
}

} // namespace

// chipFor reads this table, so a pair of ids without a row here is refused by Cable::open.
const QList<KnownId> &knownIds()
{
    static const QList<KnownId> ids = {
        {0x04fa, 0x2490, Chip::Ch9325, "HE2325U"},
        {0x1a86, 0xe008, Chip::Ch9325, "CH9325"},
        {0x10c4, 0xea80, Chip::Cp2110, "CP2110"},
    };
    return ids;
}

Chip chipFor(quint16 vendorId, quint16 productId)
{
    for (const KnownId &id : knownIds()) {
        if (id.vendorId == vendorId && id.productId == productId)
            return id.chip;
    }
    return Chip::None;
}

// One baud divides both sides of the comparison, so the rate with the smallest distance wins: 7000
// gives 4800 (2200 off), not 9600 (2600 off). Some rate always comes back, however far off; runsAt
// tells whether it is close enough.
int ch9325Baud(int baud)
{
    int best = Ch9325Rates[0];
    for (int rate : Ch9325Rates) {
        // Nearest by ratio: 19230 is 19200, 1200 is 2400.
        if (std::abs(static_cast<double>(rate) / baud - 1.0) < std::abs(static_cast<double>(best) / baud - 1.0))
            best = rate;
    }
    return best;
}

// For the CH9325 the nearest rate must lie within 1 %: 19230 passes, as 19200 is 0.16 % off, while
// 1200 fails, as its nearest rate 2400 is 100 % off.
bool runsAt(Chip chip, int baud)
{
    switch (chip) {
    case Chip::Ch9325:
        return std::abs(static_cast<double>(ch9325Baud(baud)) / baud - 1.0) <= 0.01;
    case Chip::Cp2110:
        return baud >= 300 && baud <= 1000000;
    case Chip::None:
        break;
    }
    return false;
}

// The reports that set the line, in the order in which Cable::open sends them. Byte 0 of each is
// the report id, which is 0 for the CH9325.
QList<QByteArray> featureReports(Chip chip, const Line &line)
{
    QList<QByteArray> reports;
    switch (chip) {
    case Chip::Ch9325: {
        const int baud = ch9325Baud(line.baud);
        QByteArray report(6, '\0');
        // The rate goes low byte first: 9600 is 0x2580, sent as 80 25.
        report[1] = static_cast<char>(baud & 0xFF);
        report[2] = static_cast<char>((baud >> 8) & 0xFF);
        report[5] = Ch9325FormatByte;
        reports.append(report);
        break;
    }
    case Chip::Cp2110: {
        reports.append(twoBytes(Cp2110UartEnable, 0x01));
        QByteArray config(9, '\0');
        config[0] = Cp2110UartConfig;
        const quint32 baud = static_cast<quint32>(line.baud);
        // Here the rate is four bytes, high byte first, unlike the CH9325's: 9600 becomes 00 00 25
        // 80.
        for (int i = 0; i < 4; ++i)
            config[1 + i] = static_cast<char>((baud >> (8 * (3 - i))) & 0xFF);
        config[5] = cp2110Parity(line.parity);
        config[6] = 0; // no flow control
        // 5 to 8 data bits are coded as 0 to 3.
        config[7] = static_cast<char>(line.dataBits - 5);
        config[8] = line.stopBits > 1 ? 1 : 0;
        reports.append(config);
        // The purge follows the configuration, so that what the FIFOs gathered under the earlier
        // line settings is dropped.
        reports.append(twoBytes(Cp2110PurgeFifos, Cp2110PurgeBoth));
        break;
    }
    case Chip::None:
        break;
    }
    return reports;
}

// The data bytes of one input report, without its head byte. A report of another kind, without
// data or cut short gives an empty array, which readWaiting appends without effect.
QByteArray decodeReport(Chip chip, const QByteArray &report, int dataBits)
{
    if (report.isEmpty())
        return {};
    const auto head = static_cast<unsigned char>(report.at(0));
    int count = 0;
    switch (chip) {
    case Chip::Ch9325:
        if ((head & 0xF0) != Ch9325InputTag)
            return {};
        // The low nibble is the count: F3 announces three data bytes, F0 none.
        count = head & 0x0F;
        if (count > Ch9325MaxData)
            return {};
        break;
    case Chip::Cp2110:
        count = head <= Cp2110MaxData ? head : 0;
        break;
    case Chip::None:
        return {};
    }
    // A report shorter than its count says is broken: none of its bytes are trusted.
    if (count == 0 || report.size() < 1 + count)
        return {};
    QByteArray bytes = report.mid(1, count);
    if (dataBits < 8) {
        // With 7 data bits the mask is 0x7F, so a byte that arrives as B1 with its parity bit set
        // becomes 31, the character 1.
        const char mask = static_cast<char>((1 << dataBits) - 1);
        for (char &byte : bytes)
            byte = static_cast<char>(byte & mask);
    }
    return bytes;
}

// Splits the bytes into as many reports as they need: ten bytes make two for the CH9325, with
// seven and three. No bytes, or no chip, make none.
QList<QByteArray> encodeReports(Chip chip, const QByteArray &bytes)
{
    QList<QByteArray> reports;
    const int chunk = chip == Chip::Ch9325 ? Ch9325MaxData : chip == Chip::Cp2110 ? Cp2110MaxData : 0;
    if (chunk == 0)
        return reports;
    for (int at = 0; at < bytes.size(); at += chunk) {
        const QByteArray part = bytes.mid(at, chunk);
        QByteArray report;
        if (chip == Chip::Ch9325) {
            // Report id 0 for hidapi, then the fixed 8-byte report: the count, the data, padding.
            report = QByteArray(1 + Ch9325ReportSize, '\0');
            // An output report's count stands alone, without the F0 tag that input reports carry.
            report[1] = static_cast<char>(part.size());
            report.replace(2, part.size(), part);
        } else {
            // The count serves as the report id, and the report ends with its data, without
            // padding.
            report.append(static_cast<char>(part.size()));
            report.append(part);
        }
        reports.append(report);
    }
    return reports;
}

Cable::Cable(Backend &backend, QObject *parent)
    : QObject(parent)
    , m_backend(backend)
{
}

Cable::~Cable() = default;

// Any cable already open is closed first, so after a failure none is open. *failure is written
// only when the result is false.
bool Cable::open(const QString &path, const Line &line, QString *failure)
{
    close();
    DeviceInfo info;
    bool listed = false;
    // Opening needs only the path, but the chip is known by its vendor and product ids, which come
    // from the list.
    for (const DeviceInfo &device : m_backend.enumerate()) {
        if (device.path == path) {
            info = device;
            listed = true;
            break;
        }
    }
    if (!listed) {
        *failure = tr("No USB-HID cable at %1.").arg(path);
        return false;
    }
    const Chip chip = chipFor(info.vendorId, info.productId);
    if (chip == Chip::None) {
        *failure = tr("%1 is not a known USB-HID cable (%2:%3).")
                       .arg(path)
                       .arg(info.vendorId, 4, 16, QLatin1Char('0'))
                       .arg(info.productId, 4, 16, QLatin1Char('0'));
        return false;
    }
    Backend::OpenFailure why = Backend::OpenFailure::None;
    QString text;
    std::unique_ptr<Device> device = m_backend.open(path, &why, &text);
    if (!device) {
        switch (why) {
        case Backend::OpenFailure::NoAccess:
            *failure = tr("No permission to open the USB-HID cable %1: the udev rule %2 (installed with Ohmix) gives "
                          "access; activate it and plug the cable in again.")
                           .arg(path, QLatin1String(UdevRuleName));
            break;
        case Backend::OpenFailure::NotFound:
            *failure = tr("No USB-HID cable at %1.").arg(path);
            break;
        default:
            *failure = tr("Cannot open the USB-HID cable %1: %2").arg(path, text);
            break;
        }
        return false;
    }
    // The device stays local until it has accepted every report; an early return destroys it, and
    // the members keep their closed state.
    for (const QByteArray &report : featureReports(chip, line)) {
        if (!device->sendFeatureReport(report)) {
            *failure = tr("Cannot set the line of the USB-HID cable %1: %2").arg(path, device->errorText());
            return false;
        }
    }
    m_device = std::move(device);
    m_info = info;
    m_chip = chip;
    m_line = line;
    // A report that arrives before this connection is not lost: the hidapi device announces it by
    // a queued call, which runs only once the event loop is reached again.
    connect(m_device.get(), &Device::reportsWaiting, this, &Cable::readWaiting);
    return true;
}

void Cable::close()
{
    if (m_device) {
        // Disconnected first, so that nothing the device still emits while it is destroyed reaches
        // this cable.
        m_device->disconnect(this);
        m_device.reset();
    }
    m_chip = Chip::None;
}

// One signal can stand for several reports, so the queue is read until it is empty. Their bytes go
// out in a single received(), and before lost(), so that data which came ahead of an error is
// still delivered.
void Cable::readWaiting()
{
    QByteArray bytes;
    QByteArray report;
    QString error;
    bool failed = false;
    while (m_device && !failed) {
        const Device::ReadResult result = m_device->readReport(&report);
        if (result == Device::ReadResult::None)
            break;
        if (result == Device::ReadResult::Error) {
            failed = true;
            // Copied now, as a slot connected to received() may close the cable and the device
            // would then be gone.
            error = m_device->errorText();
        } else {
            bytes += decodeReport(m_chip, report, m_line.dataBits);
        }
    }
    if (!bytes.isEmpty())
        emit received(bytes);
    if (failed)
        fail(error);
}

// False when no cable is open or a report fails; the reports before the failing one have already
// gone out. An empty array sends nothing and returns true.
bool Cable::write(const QByteArray &bytes)
{
    if (!m_device)
        return false;
    for (const QByteArray &report : encodeReports(m_chip, bytes)) {
        if (!m_device->writeReport(report)) {
            fail(m_device->errorText());
            return false;
        }
    }
    return true;
}

void Cable::fail(const QString &reason)
{
    // Closed before the signal, so that a slot connected to lost() finds the cable closed and can
    // open it again without this call undoing that.
    close();
    emit lost(reason);
}

} // namespace hid
