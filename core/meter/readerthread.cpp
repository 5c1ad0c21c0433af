// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/meter/readerthread.h"

#include "core/meter/protocol.h"
#include "core/transport/serialtransport.h"

#include <QDateTime>
#include <QSerialPort>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string_view>

namespace {
// Before a poll request, reads of what the kernel holds: a source that keeps sending cannot
// hold the request back for long.
constexpr int KernelReadRounds = 8;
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
    m_pollTimer->setSingleShot(true);
    connect(m_pollTimer, &QTimer::timeout, this, &ReaderThread::timer);
    m_paceTimer = new QTimer(this);
    m_paceTimer->setSingleShot(true);
    m_paceTimer->setTimerType(Qt::PreciseTimer); // late by no more than the interval
    connect(m_paceTimer, &QTimer::timeout, this, &ReaderThread::deferredRead);
}

void ReaderThread::setHandle(QSerialPort *port)
{
    if (!port) {
        setTransport(nullptr);
        return;
    }
    auto *transport = port->findChild<SerialTransport *>(QString(), Qt::FindDirectChildrenOnly);
    if (!transport)
        transport = new SerialTransport(port, port);
    setTransport(transport);
}

void ReaderThread::setTransport(Transport *transport)
{
    // No deferred read of a transport no longer attached, and no hold left on it: one kept open
    // after detaching drops its bytes again.
    endDeferral();
    m_sinceRead.invalidate();
    m_valueRequested = false;
    // The bytes kept from the previous transport are no head for the new one's frames, and
    // its bytes say nothing about where the old frames stood.
    m_begin = m_end = 0;
    m_inStep = false;
    m_lastFrameEnd = -1;
    m_requestAt = -1;
    m_requestSplitsFrame = false;
    m_transport = transport;
    if (transport) {
        connect(transport, &Transport::readyRead, this, &ReaderThread::socketNotifierSLOT, Qt::UniqueConnection);
        // Stays connected after detaching: the device detaches first and closes the transport
        // afterwards.
        connect(transport, &Transport::aboutToClose, this, &ReaderThread::socketClose, Qt::UniqueConnection);
    }
    if (m_pollTimer)
        m_pollTimer->stop();
}

void ReaderThread::setFormat(ReadEvent::DataFormat format)
{
    if (format == m_format)
        return;
    m_format = format;
    // The kept bytes stay, but the frame ends seen so far were another protocol's.
    m_inStep = false;
    m_lastFrameEnd = -1;
}

void ReaderThread::setNumValues(int numValues) { m_numValues = numValues < 1 ? 1 : numValues; }

void ReaderThread::requestValue()
{
    const protocol::Descriptor *d = protocol::descriptor(m_format);
    if (!d || !d->polled())
        return;
    m_valueRequested = true;
    if (m_pollTimer && m_transport)
        m_pollTimer->start(d->poll.delayMs);
}

void ReaderThread::setFrameHandler(FrameHandler handler) { m_frameHandler = std::move(handler); }

void ReaderThread::setDiagnosticStream(std::FILE *stream) { m_diagnostics = stream; }

bool ReaderThread::pollTimerActive() const { return m_pollTimer && m_pollTimer->isActive(); }

bool ReaderThread::readDeferred() const { return m_paceTimer && m_paceTimer->isActive(); }

void ReaderThread::setReadIntervalMs(int ms)
{
    m_readIntervalMs = std::max(0, ms);
    if (m_readIntervalMs == 0 && readDeferred())
        deferredRead();
}

void ReaderThread::feed(const QByteArray &bytes)
{
    ReceiveTime now;
    now.wallMs = QDateTime::currentMSecsSinceEpoch();
    now.steadyNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                       std::chrono::steady_clock::now().time_since_epoch())
                       .count();
    feedBytes(bytes.constData(), bytes.size(), now);
}

void ReaderThread::socketNotifierSLOT()
{
    auto *source = qobject_cast<Transport *>(sender());
    if (!m_transport || (source && source != m_transport)) {
        // Not the attached transport: the bytes are not ours to decode, but one kept open
        // after closing (external setup) must not pile them up in its buffer for days.
        char discard[4096];
        if (source)
            while (source->read(discard, sizeof discard, nullptr) > 0) {}
        return;
    }
    // A deferred read takes these bytes when its time comes.
    if (readDeferred())
        return;
    if (m_paceTimer && m_readIntervalMs > 0 && m_sinceRead.isValid()) {
        const qint64 left = m_readIntervalMs - m_sinceRead.elapsed();
        if (left > 0) {
            // Bytes keep coming: the transport keeps what it holds and takes no more until
            // the timer, so the rest waits in the kernel.
            m_heldTransport = m_transport;
            m_transport->setHeld(true);
            m_paceTimer->start(int(left));
            return;
        }
    }
    m_sinceRead.start();
    readPort();
}

void ReaderThread::deferredRead()
{
    endDeferral();
    // What waited in the kernel comes with the next notification and is read at once.
    m_sinceRead.invalidate();
    readPort();
}

void ReaderThread::readPort()
{
    char buffer[4096];
    qint64 n = 0;
    ReceiveTime at;
    // A frame handler may detach the reader (the device closing); check before each read.
    while (m_transport && m_transport->isOpen() && (n = m_transport->read(buffer, sizeof buffer, &at)) > 0)
        feedBytes(buffer, n, at);
}

void ReaderThread::readAllAvailable()
{
    endDeferral();
    m_sinceRead.invalidate();
    readPort();
    // The bytes that came since the transport last read, or that the hold kept in the kernel.
    for (int round = 0; round < KernelReadRounds && m_transport && m_transport->isOpen(); ++round) {
        if (!m_transport->takeWaiting())
            break;
        readPort();
    }
}

void ReaderThread::endDeferral()
{
    if (m_paceTimer)
        m_paceTimer->stop();
    Transport *transport = m_heldTransport.data();
    m_heldTransport = nullptr;
    if (transport)
        transport->setHeld(false);
}

void ReaderThread::socketClose()
{
    // The bytes held back go with the closing transport (one being deleted closes too).
    if (sender() && sender() == m_heldTransport.data())
        endDeferral();
    m_id = 0;
    m_lastFrameEnd = -1;
    m_requestAt = -1;
    m_requestSplitsFrame = false;
}

void ReaderThread::timer()
{
    const protocol::Descriptor *d = protocol::descriptor(m_format);
    // The answer's ids count by the bytes since the request: every byte already there, held
    // back by the pace or not yet read, is framed first.
    if (m_valueRequested && d && d->polled() && m_transport) {
        readAllAvailable();
        d = protocol::descriptor(m_format); // a frame handler may have switched the protocol
    }
    // A short or failed write is not retried; the next request comes with the next requestValue.
    if (m_valueRequested && d && d->polled() && m_transport
        && m_transport->write(d->poll.request.data(), qint64(d->poll.request.size())) > 0) {
        // The answer's values count from here, or from the end of a frame still coming.
        m_requestAt = m_bytesIn;
        m_requestSplitsFrame = m_end > m_begin;
    }
    m_valueRequested = false;
}

void ReaderThread::feedBytes(const char *data, qint64 size, const ReceiveTime &at)
{
    const protocol::Descriptor *d = protocol::descriptor(m_format);
    if (!d || size <= 0)
        return;
    m_received = at;
    // The window [begin, end) lives in locals while bytes are only tested; the members follow
    // before a frame goes out, whose handlers may reattach or feed the reader.
    int begin = m_begin;
    int end = m_end;
    for (qint64 i = 0; i < size; ++i) {
        if (end == int(sizeof m_buffer)) {
            // Keep the newest RingSize - 1 bytes at the start; the new byte makes them RingSize.
            const int keep = RingSize - 1;
            std::memmove(m_buffer, m_buffer + end - keep, size_t(keep));
            begin = 0;
            end = keep;
        }
        m_buffer[end++] = data[i];
        ++m_bytesIn;
        if (end - begin > RingSize)
            begin = end - RingSize;
        if (!d->endByte.mayEnd(data[i]))
            continue;
        const int held = end - begin;
        const bool ends = d->frameEnds(std::string_view(m_buffer + begin, size_t(held)), &m_messages);
        if (!m_messages.isEmpty()) {
            diagnostic(m_messages);
            m_messages.resize(0);
        }
        if (!ends)
            continue;
        const int frameStart = end - d->length;
        const bool inStep = m_inStep;
        m_inStep = true;
        begin = end = 0;
        if (m_requestSplitsFrame) {
            // The frame that was coming when the request went out ends here. Up to a frame's
            // length it was the rest of the previous answer, and the new one begins after it;
            // more bytes than a frame were no frame's start, and the answer began at the request.
            m_requestSplitsFrame = false;
            if (held <= d->length)
                m_requestAt = m_bytesIn;
        }
        // A frame end with fewer bytes before it than a frame has: the frame began before the
        // port was attached or lost bytes on the line. Its head would be bytes of an earlier frame.
        if (held < d->length)
            continue;
        // More bytes than a frame since the last frame end: a byte came in addition inside the
        // frame, and its fields would be read shifted. Before the first frame end the reader
        // does not know where frames start, so the bytes before the frame are only the rest
        // of one it joined. The frame is the newest bytes only where the end test finds the end
        // in them alone; a test that needs more (a start marker before the frame) has found the
        // start itself, and the bytes before that marker lie outside the frame.
        if (held > d->length && inStep) {
            const bool endInFrame = d->frameEnds(std::string_view(m_buffer + frameStart, size_t(d->length)), &m_messages);
            m_messages.resize(0); // the newest byte's complaints went out above
            if (endInFrame)
                continue;
        }
        // Filled in place: no allocation unless a receiver kept the previous frame.
        if (m_frame.size() != d->length)
            m_frame.resize(d->length);
        std::memcpy(m_frame.data(), m_buffer + frameStart, size_t(d->length));
        const int id = valueIndex(m_bytesIn, d->length);
        m_begin = m_end = 0;
        if (m_frameHandler)
            m_frameHandler(m_frame, id, m_format);
        emit readEvent(m_frame, id, m_format);
        begin = m_begin;
        end = m_end;
        // A frame handler may have switched the protocol.
        d = protocol::descriptor(m_format);
        if (!d)
            return;
    }
    m_begin = begin;
    m_end = end;
}

int ReaderThread::valueIndex(qint64 frameEnd, int length)
{
    // The first frame of the answer to the request sent last starts the answer's count.
    if (m_requestAt >= 0 && !m_requestSplitsFrame && frameEnd > m_requestAt) {
        m_lastFrameEnd = m_requestAt;
        m_id = 0;
        m_requestAt = -1;
    }
    // The places since the last frame handed on, by the bytes between: a frame dropped for a
    // byte lost or added still counts its place, and so does one whose end the line lost.
    qint64 places = 1;
    if (m_lastFrameEnd >= 0)
        places = std::max<qint64>(1, (frameEnd - m_lastFrameEnd + length / 2) / length);
    const int id = int((m_id + places - 1) % m_numValues);
    m_lastFrameEnd = frameEnd;
    m_id = (id + 1) % m_numValues;
    return id;
}

void ReaderThread::diagnostic(const QByteArray &lines)
{
    if (!m_diagnostics)
        return;
    std::fwrite(lines.constData(), 1, size_t(lines.size()), m_diagnostics);
    std::fflush(m_diagnostics);
}
