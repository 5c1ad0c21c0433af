#include "meter/readerthread.h"

#include <QSerialPort>
#include <QTimer>

#include <cstdarg>

namespace {
constexpr int PollIntervalMs = 10;
constexpr unsigned char CR = 0x0D;
constexpr unsigned char LF = 0x0A;
} // namespace

ReaderThread::ReaderThread(QObject *parent)
    : QObject(parent)
{
}

void ReaderThread::start()
{
    if (m_pollTimer)
        return;
    m_pollTimer = new QTimer(this);
    m_pollTimer->setInterval(PollIntervalMs);
    connect(m_pollTimer, &QTimer::timeout, this, &ReaderThread::timer);
    // The timer only runs while a port is attached: an unconnected program stays idle.
    if (m_port)
        m_pollTimer->start();
}

void ReaderThread::setHandle(QSerialPort *port)
{
    m_valueRequested = false;
    m_port = port;
    if (port) {
        connect(port, &QSerialPort::readyRead, this, &ReaderThread::socketNotifierSLOT, Qt::UniqueConnection);
        // Stays connected after detaching: the device detaches first and closes the port afterwards.
        connect(port, &QSerialPort::aboutToClose, this, &ReaderThread::socketClose, Qt::UniqueConnection);
    }
    if (m_pollTimer) {
        if (port)
            m_pollTimer->start();
        else
            m_pollTimer->stop();
    }
}

void ReaderThread::setFormat(ReadEvent::DataFormat format) { m_format = format; }

void ReaderThread::setNumValues(int numValues) { m_numValues = numValues < 1 ? 1 : numValues; }

void ReaderThread::requestValue()
{
    m_valueRequested = true;
    m_requestAllowed = true;
}

void ReaderThread::setDiagnosticStream(std::FILE *stream) { m_diagnostics = stream; }

bool ReaderThread::pollTimerActive() const { return m_pollTimer && m_pollTimer->isActive(); }

void ReaderThread::feed(const QByteArray &bytes) { feedBytes(bytes.constData(), bytes.size()); }

void ReaderThread::socketNotifierSLOT()
{
    auto *source = qobject_cast<QIODevice *>(sender());
    if (!m_port || (source && source != m_port)) {
        // Not the attached port: the bytes are not ours to decode, but a port kept open
        // after closing (external setup) must not pile them up in its buffer for days.
        if (source)
            source->readAll();
        return;
    }
    char buffer[256];
    qint64 n = 0;
    // A frame handler may detach the reader (the device closing); check before each read.
    while (m_port && (n = m_port->read(buffer, sizeof buffer)) > 0)
        feedBytes(buffer, n);
}

void ReaderThread::socketClose() { m_id = 0; }

void ReaderThread::timer()
{
    if (!m_valueRequested)
        return;
    if (m_format == ReadEvent::Metex14Polling && m_requestAllowed && m_port) {
        // A short or failed write is not retried; the next request comes with the next requestValue.
        m_port->write("D\n", 2);
        m_requestAllowed = false;
    }
    m_valueRequested = false;
}

void ReaderThread::feedBytes(const char *data, qint64 size)
{
    for (qint64 i = 0; i < size; ++i)
        addByte(data[i]);
}

void ReaderThread::addByte(char byte)
{
    const int p = m_position;
    m_ring[p] = static_cast<unsigned char>(byte);
    if (!frameComplete(p)) {
        m_position = (p + 1) % RingSize;
        return;
    }
    const int length = ReadEvent::frameLength(m_format);
    // The frame is the `length` bytes that end with the one just stored, counted back
    // through the ring; after garbage or at the start its head comes from old ring bytes.
    int from = (p - length + RingSize + 1) % RingSize;
    for (int i = 0; i < length; ++i) {
        m_frame[i] = static_cast<char>(m_ring[from]);
        from = (from + 1) % RingSize;
    }
    m_requestAllowed = true;
    m_position = 0;
    const int id = m_id;
    const ReadEvent::DataFormat format = m_format;
    m_id = (m_id + 1) % m_numValues;
    emit readEvent(QByteArray(m_frame, length), id, format);
}

bool ReaderThread::frameComplete(int p)
{
    const unsigned char *ring = m_ring;
    const int before = (p + RingSize - 1) % RingSize; // the slot before p, wrapping
    switch (m_format) {
    case ReadEvent::Metex14Polling:
    case ReadEvent::Voltcraft14:
    case ReadEvent::QM1537:
        return ring[p] == CR;
    case ReadEvent::PeakTech11:
        // The '#' eleven slots back starts the frame and is not part of it.
        return p >= 11 && ring[(p + RingSize - 11) % RingSize] == '#';
    case ReadEvent::Voltcraft15:
        return ring[before] == CR && ring[p] == LF;
    case ReadEvent::M9803R:
        return p >= 10 && ring[before] == CR && ring[p] == LF;
    case ReadEvent::VC820:
        // The high nibble of every byte numbers it; 0xE marks the last byte.
        return (ring[p] & 0xF0) == 0xE0;
    case ReadEvent::IsoTech22:
        // The meter sends each 11-byte line twice; complete on the byte after the second copy.
        if (p < 22 || ring[p - 13] != CR || ring[p - 12] != LF)
            return false;
        for (int i = 0; i < 11; ++i)
            if (ring[p - 22 + i] != ring[p - 11 + i])
                return false;
        return true;
    case ReadEvent::VC940:
        // Twelve, not ten: the first line after a frame is skipped.
        return p >= 12 && ring[before] == CR && ring[p] == LF;
    case ReadEvent::RS22812:
        return checkRS22812(p);
    case ReadEvent::VC870:
        return p >= 1 && ring[p - 1] == CR && ring[p] == LF;
    }
    return false;
}

void ReaderThread::diagnostic(const char *format, ...)
{
    if (!m_diagnostics)
        return;
    va_list args;
    va_start(args, format);
    std::vfprintf(m_diagnostics, format, args);
    va_end(args);
    std::fflush(m_diagnostics);
}

// The nine-byte protocol carries no frame marker, so a frame is recognised by its contents:
// mode, unit and multiplier flags that fit together, the RS-232 flag and the checksum.
// Each check runs as soon as its byte is there; a partial candidate never completes.
bool ReaderThread::checkRS22812(int p)
{
    const int start = p >= 8 ? p - 8 : 0;
    const int present = p + 1 - start; // bytes of the candidate stored so far (1..9)
    const unsigned char *b = m_ring + start;

    // Byte 0: the measuring mode, a signed number 0..25.
    const int mode = static_cast<signed char>(b[0]);
    if (mode > 25) {
        diagnostic("bad mode %#x\n", static_cast<unsigned>(mode));
        return false;
    }
    if (present < 2)
        return false;

    auto mismatch = [&](unsigned char byte) {
        diagnostic("mode vs. units mismatch: mode %#x, units %#x\n", static_cast<unsigned>(mode), unsigned(byte));
        return false;
    };

    // Byte 1: unit flags (V, A, F, Ohm, Hz, ...) and multiplier flags (m, M, k).
    int units = 0;
    int multipliers = 0;
    const unsigned char b1 = b[1];
    if (b1 & 0x02) { // volt: DC/AC voltage and diode modes only
        if (mode != 0 && mode != 1 && mode != 19 && mode != 22)
            return mismatch(b1);
        ++units;
    }
    if (b1 & 0x04) // ampere
        ++units;
    if (b1 & 0x08) { // farad: capacitance mode only
        if (mode != 9)
            return mismatch(b1);
        ++units;
    }
    multipliers += ((b1 & 0x01) != 0) + ((b1 & 0x10) != 0) + ((b1 & 0x20) != 0); // m, M, k
    if (b1 & 0x40) { // ohm: resistance mode only
        if (mode != 8)
            return mismatch(b1);
        ++units;
    }
    if (b1 & 0x80) // hertz
        ++units;
    if (units > 1) {
        diagnostic("too many units in 2nd byte %#x\n", unsigned(b1));
        return false;
    }
    if (multipliers > 1) {
        diagnostic("too many multipliers in 2nd byte %#x\n", unsigned(b1));
        return false;
    }
    // Every mode up to 12 needs its own unit flag.
    bool unitFits = true;
    if (mode <= 1)
        unitFits = b1 & 0x02;
    else if (mode <= 7)
        unitFits = b1 & 0x04;
    else if (mode == 8)
        unitFits = b1 & 0x40;
    else if (mode == 9)
        unitFits = b1 & 0x08;
    else if (mode <= 12)
        unitFits = b1 & 0x80;
    if (!unitFits)
        return mismatch(b1);
    if (present < 3)
        return false;

    // Byte 2: min/max flags (bits 0, 1), more units and multipliers (n, u).
    const unsigned char b2 = b[2];
    const int minMax = ((b2 & 0x01) != 0) + ((b2 & 0x02) != 0);
    if (b2 & 0x04) { // only in mode 21
        if (mode != 21)
            return mismatch(b2);
        ++units;
    }
    if (b2 & 0x10)
        ++units;
    if (b2 & 0x20) { // only in mode 23
        if (mode != 23)
            return mismatch(b2);
        ++units;
    }
    multipliers += ((b2 & 0x40) != 0) + ((b2 & 0x80) != 0);
    if (units > 1) {
        diagnostic("too many units in 3rd byte %#x\n", unsigned(b2));
        return false;
    }
    if (multipliers > 1) {
        diagnostic("too many multipliers in 3rd byte %#x\n", unsigned(b2));
        return false;
    }
    if (minMax == 2) {
        diagnostic("too many min/max/rel indications in 3rd byte %#x\n", unsigned(b2));
        return false;
    }

    // Bytes 3..5: digits; bit 3 of each is a decimal point, of which there is at most one.
    int points = 0;
    for (int j = 3; j <= 5 && j < present; ++j)
        points += (b[j] & 0x08) != 0;
    if (points > 1)
        return false;
    if (present < 7)
        return false;

    // Byte 6: a digit whose bit 3 is the relative flag, exclusive with min/max.
    if ((b[6] & 0x08) && minMax == 1) {
        diagnostic("too many min/max/rel indications in 7th byte %#x\n", unsigned(b[6]));
        return false;
    }
    if (present < 8)
        return false;

    // Byte 7: sign, AC, diode flags; bit 1 is always set by the meter (the RS-232 flag).
    if (!(b[7] & 0x02)) {
        diagnostic("rs232 flag not set in 8th byte %#x\n", unsigned(b[7]));
        return false;
    }
    if (present < 9)
        return false;

    // Byte 8: checksum over bytes 0..7, offset by 57.
    unsigned sum = 57;
    for (int j = 0; j < 8; ++j)
        sum += b[j];
    sum &= 0xFF;
    if (b[8] != sum) {
        diagnostic("bad checksum byte %#x should be %#x\n", unsigned(b[8]), sum);
        return false;
    }
    return true;
}
