// SPDX-License-Identifier: GPL-3.0-or-later
#include "meter/readerthread.h"

#include "meter/protocol.h"

#include <QDateTime>
#include <QSerialPort>
#include <QTimer>

#include <chrono>
#include <cstring>
#include <string_view>

namespace {
constexpr int PollIntervalMs = 10;
const char PollRequest[] = "D\n";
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
    m_pollTimer->setSingleShot(true);
    connect(m_pollTimer, &QTimer::timeout, this, &ReaderThread::timer);
}

void ReaderThread::setHandle(QSerialPort *port)
{
    m_valueRequested = false;
    m_begin = m_end = 0;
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

void ReaderThread::setFrameHandler(FrameHandler handler) { m_frameHandler = std::move(handler); }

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
    const protocol::Descriptor *d = protocol::descriptor(m_format);
    if (!d || size <= 0)
        return;
    m_received.wallMs = QDateTime::currentMSecsSinceEpoch();
    m_received.steadyNs =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
    for (qint64 i = 0; i < size; ++i) {
        if (m_end == int(sizeof m_buffer)) {
            // Keep the newest RingSize - 1 bytes at the start; the new byte makes them RingSize.
            const int keep = RingSize - 1;
            std::memmove(m_buffer, m_buffer + m_end - keep, size_t(keep));
            m_begin = 0;
            m_end = keep;
        }
        m_buffer[m_end++] = data[i];
        if (m_end - m_begin > RingSize)
            m_begin = m_end - RingSize;
        const int held = m_end - m_begin;
        const bool ends = d->frameEnds(std::string_view(m_buffer + m_begin, size_t(held)), &m_messages);
        if (!m_messages.isEmpty()) {
            diagnostic(m_messages);
            m_messages.resize(0);
        }
        if (!ends)
            continue;
        const int frameStart = m_end - d->length;
        m_begin = m_end = 0;
        // A frame end with fewer bytes before it than a frame has: the frame began before the
        // port was attached or lost bytes on the line. Its head would be bytes of an earlier frame.
        if (held < d->length)
            continue;
        // Filled in place: no allocation unless a receiver kept the previous frame.
        m_frame.resize(d->length);
        std::memcpy(m_frame.data(), m_buffer + frameStart, size_t(d->length));
        const int id = m_id;
        m_id = (m_id + 1) % m_numValues;
        if (m_frameHandler)
            m_frameHandler(m_frame, id, m_format);
        emit readEvent(m_frame, id, m_format);
        // A frame handler may have switched the protocol.
        d = protocol::descriptor(m_format);
        if (!d)
            return;
    }
}

void ReaderThread::diagnostic(const QByteArray &lines)
{
    if (!m_diagnostics)
        return;
    std::fwrite(lines.constData(), 1, size_t(lines.size()), m_diagnostics);
    std::fflush(m_diagnostics);
}
