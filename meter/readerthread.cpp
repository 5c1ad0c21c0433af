// SPDX-License-Identifier: GPL-3.0-or-later
#include "meter/readerthread.h"

#include "meter/protocol.h"

#include <QSerialPort>
#include <QTimer>

namespace {
constexpr int PollIntervalMs = 10;
const char PollRequest[] = "D\n";
} // namespace

ReaderThread::ReaderThread(QObject *parent)
    : QObject(parent)
{
    // One buffer for the life of the reader: emptied with resize(0), which keeps a reserved
    // capacity (clear() would give it back and the next frame would allocate it again).
    m_tail.reserve(RingSize);
}

void ReaderThread::start()
{
    if (m_pollTimer)
        return;
    m_pollTimer = new QTimer(this);
    m_pollTimer->setInterval(PollIntervalMs);
    m_pollTimer->setSingleShot(true);
    connect(m_pollTimer, &QTimer::timeout, this, &ReaderThread::timer);
}

void ReaderThread::setHandle(QSerialPort *port)
{
    m_valueRequested = false;
    m_tail.resize(0);
    m_port = port;
    if (port) {
        connect(port, &QSerialPort::readyRead, this, &ReaderThread::socketNotifierSLOT, Qt::UniqueConnection);
        // Stays connected after detaching: the device detaches first and closes the port afterwards.
        connect(port, &QSerialPort::aboutToClose, this, &ReaderThread::socketClose, Qt::UniqueConnection);
    }
    if (m_pollTimer)
        m_pollTimer->stop();
}

void ReaderThread::setFormat(ReadEvent::DataFormat format) { m_format = format; }

void ReaderThread::setNumValues(int numValues) { m_numValues = numValues < 1 ? 1 : numValues; }

void ReaderThread::requestValue()
{
    const protocol::Descriptor *d = protocol::descriptor(m_format);
    if (!d || !d->polled)
        return;
    m_valueRequested = true;
    if (m_pollTimer && m_port)
        m_pollTimer->start();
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
    const protocol::Descriptor *d = protocol::descriptor(m_format);
    // A short or failed write is not retried; the next request comes with the next requestValue.
    if (m_valueRequested && d && d->polled && m_port)
        m_port->write(PollRequest, sizeof PollRequest - 1);
    m_valueRequested = false;
}

void ReaderThread::feedBytes(const char *data, qint64 size)
{
    for (qint64 i = 0; i < size; ++i)
        addByte(data[i]);
}

void ReaderThread::addByte(char byte)
{
    const protocol::Descriptor *d = protocol::descriptor(m_format);
    if (!d)
        return;
    if (m_tail.size() >= RingSize)
        m_tail.remove(0, m_tail.size() - RingSize + 1);
    m_tail.append(byte);
    QByteArray messages;
    const bool ends = d->frameEnds(m_tail, &messages);
    if (!messages.isEmpty())
        diagnostic(messages);
    if (!ends)
        return;
    // A frame end with fewer bytes before it than a frame has: the frame began before the port
    // was attached or lost bytes on the line. Its head would be bytes of an earlier frame.
    const QByteArray frame = m_tail.size() >= d->length ? m_tail.right(d->length) : QByteArray();
    m_tail.resize(0);
    if (frame.isEmpty())
        return;
    const int id = m_id;
    m_id = (m_id + 1) % m_numValues;
    emit readEvent(frame, id, m_format);
}

void ReaderThread::diagnostic(const QByteArray &lines)
{
    if (!m_diagnostics)
        return;
    std::fwrite(lines.constData(), 1, size_t(lines.size()), m_diagnostics);
    std::fflush(m_diagnostics);
}
