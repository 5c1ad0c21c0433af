// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/transport/hidtransport.h"

#include "core/transport/hidapibackend.h"

#include <QDateTime>

#include <chrono>
#include <cstring>

namespace hid {

namespace {

// Maps the transport's settings onto the few choices a cable's chip has. Values it cannot express
// are folded to the nearest usable one rather than refused, so open() never fails here.
Line lineFor(const Transport::LineSettings &settings)
{
    Line line;
    line.baud = settings.baudRate;
    line.dataBits = settings.dataBits;
    // The transport's parity codes are QSerialPort's: 2 even, 3 odd; space and mark have no code
    // on these chips and go out as none.
    line.parity = settings.parity == 2 ? 'E' : settings.parity == 3 ? 'O' : 'N';
    // Any value but 1 becomes 2, the only other choice Line has.
    line.stopBits = settings.stopBits == 1 ? 1 : 2;
    return line;
}

Transport::ReceiveTime now()
{
    // Two clocks are read: the wall clock in milliseconds for dates, and the steady one in
    // nanoseconds, which does not jump when the system time is set.
    const auto steady = std::chrono::steady_clock::now().time_since_epoch();
    return {QDateTime::currentMSecsSinceEpoch(), std::chrono::duration_cast<std::chrono::nanoseconds>(steady).count()};
}

// Not owned. Whoever sets it must keep it alive as long as transports made from it, since they
// hold a reference.
Backend *defaultOverride = nullptr;

} // namespace

void setDefaultBackend(Backend *backend) { defaultOverride = backend; }

// Resolved at each call, but a HidTransport asks only in its constructor, so a later
// setDefaultBackend() does not move existing transports.
Backend &defaultBackend() { return defaultOverride ? *defaultOverride : systemBackend(); }

// The result points into devices, so the caller's list must outlive it.
const DeviceInfo *findDevice(const QList<DeviceInfo> &devices, const Address &address)
{
    for (const DeviceInfo &device : devices) {
        // A path decides alone: when no node matches, there is no fallback to the IDs.
        if (!address.path.isEmpty()) {
            if (device.path == address.path)
                return &device;
        } else if (device.vendorId == address.vendorId && device.productId == address.productId
                   && (address.serial.isEmpty() || device.serial == address.serial)) {
            return &device;
        }
    }
    return nullptr;
}

QList<CableEntry> listCables(Backend *backend)
{
    const QList<DeviceInfo> devices = (backend ? *backend : defaultBackend()).enumerate();
    QList<CableEntry> cables;
    for (const DeviceInfo &device : devices) {
        const KnownId *known = nullptr;
        for (const KnownId &id : knownIds()) {
            if (id.vendorId == device.vendorId && id.productId == device.productId)
                known = &id;
        }
        if (!known)
            continue;
        CableEntry entry;
        entry.info = device;
        const QString ids = QStringLiteral("hid:%1:%2")
                                .arg(device.vendorId, 4, 16, QLatin1Char('0'))
                                .arg(device.productId, 4, 16, QLatin1Char('0'));
        // A name by IDs where it finds this cable, the node where another cable has them too.
        int sameIds = 0;
        // The inner loop counts the device itself too, so 1 means unique. Two 1a86:e008 cables
        // with serials A and B give sameIds 2 and sameSerial 1, hence hid:1a86:e008:A and
        // hid:1a86:e008:B; without serials both are named by their node.
        int sameSerial = 0;
        for (const DeviceInfo &other : devices) {
            if (other.vendorId == device.vendorId && other.productId == device.productId) {
                ++sameIds;
                if (other.serial == device.serial)
                    ++sameSerial;
            }
        }
        if (sameIds == 1)
            entry.portName = ids;
        else if (!device.serial.isEmpty() && sameSerial == 1)
            entry.portName = ids + QLatin1Char(':') + device.serial;
        else
            entry.portName = device.path;
        QStringList words;
        for (const QString &text : {device.manufacturer, device.product}) {
            if (!text.isEmpty())
                words.append(text);
        }
        words.append(QStringLiteral("(%1, %2)").arg(QLatin1String(known->name), device.path));
        entry.description = words.join(QLatin1Char(' '));
        cables.append(entry);
    }
    return cables;
}

HidTransport::HidTransport(const QString &portName, const Address &address, Backend *backend, QObject *parent)
    : Transport(parent)
    , m_portName(portName)
    , m_address(address)
    , m_backend(backend ? *backend : defaultBackend())
    , m_cable(m_backend)
{
    // The slots run directly on the cable's thread, which takeWaiting() relies on. The reason that
    // lost() carries is dropped here.
    connect(&m_cable, &Cable::received, this, &HidTransport::received);
    connect(&m_cable, &Cable::lost, this, &HidTransport::cableLost);
}

HidTransport::~HidTransport() { close(); }

Transport::OpenResult HidTransport::open(const LineSettings &settings)
{
    close();
    // Cleared first, so that after a failed open no setting counts as applied.
    m_applied = 0;
    // Kept in a local because device points into it until m_cable.open() has returned.
    const QList<DeviceInfo> devices = m_backend.enumerate();
    const DeviceInfo *device = findDevice(devices, m_address);
    if (!device) {
        m_failure = tr("No USB-HID cable %1 is plugged in.").arg(m_portName);
        return OpenResult::Failed;
    }
    if (!m_cable.open(device->path, lineFor(settings), &m_failure))
        return OpenResult::Failed;
    m_chip = m_cable.chip();
    // The HE2325U/CH9325 takes only the baud rate; its bytes are masked to the data bits.
    m_applied = m_cable.chip() == Chip::Cp2110 ? Baud | Framing : Baud;
    m_failure.clear();
    return OpenResult::Opened;
}

void HidTransport::close()
{
    if (!m_cable.isOpen())
        return;
    // Sent before anything is torn down, so a listener still finds the cable open and the unread
    // chunks in place.
    emit aboutToClose();
    m_cable.close();
    m_chunks.clear();
}

bool HidTransport::present() const { return findDevice(m_backend.enumerate(), m_address) != nullptr; }

// All or nothing: size or -1, never a partial count. On failure the cable emits lost(), so
// cableLost() may already have run when -1 is returned.
qint64 HidTransport::write(const char *data, qint64 size)
{
    if (!m_cable.isOpen())
        return -1;
    return m_cable.write(QByteArray(data, static_cast<int>(size))) ? size : -1;
}

// Hands out bytes of one chunk at most, because *at holds a single time. With chunks of 14 and 7
// bytes and maxSize 10, three calls return 10, 4 and 7. There is no check for an open cable, so
// bytes can be read after a loss.
qint64 HidTransport::read(char *data, qint64 maxSize, ReceiveTime *at)
{
    if (m_chunks.isEmpty() || maxSize <= 0)
        return 0;
    Chunk &chunk = m_chunks.first();
    const qint64 size = qMin<qint64>(maxSize, chunk.bytes.size());
    std::memcpy(data, chunk.bytes.constData(), static_cast<size_t>(size));
    if (at)
        *at = chunk.at;
    // The rest stays at the head of the queue with its original time.
    chunk.bytes.remove(0, static_cast<int>(size));
    if (chunk.bytes.isEmpty())
        m_chunks.removeFirst();
    return size;
}

// While held, received() only queues. Letting go sends one readyRead() for the whole backlog,
// however many chunks it has.
void HidTransport::setHeld(bool held)
{
    m_held = held;
    if (!held && !m_chunks.isEmpty())
        emit readyRead();
}

// readWaiting() calls received() before it returns, so a longer queue means new bytes came.
// m_taking keeps readyRead() quiet meanwhile, as the caller learns it from the result.
bool HidTransport::takeWaiting()
{
    const int before = m_chunks.size();
    m_taking = true;
    m_cable.readWaiting();
    m_taking = false;
    return m_chunks.size() > before;
}

void HidTransport::received(const QByteArray &bytes)
{
    // The time is that of reading, one for all reports delivered together.
    m_chunks.append({bytes, now()});
    if (!m_held && !m_taking)
        emit readyRead();
}

// Sends aboutToClose() itself: isOpen() is already false, so a later close() returns at once
// without it.
void HidTransport::cableLost()
{
    // The cable closed itself; what it delivered before stays readable until the owner closes.
    emit aboutToClose();
    emit lost();
}

} // namespace hid
