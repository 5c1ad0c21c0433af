// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/meter/readevent.h"
#include "core/transport/transport.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include <cstdio>
#include <functional>

class QSerialPort;
class QTimer;
class Transport;

// Turns the byte stream of a transport (core/transport/transport.h) into whole frames of the selected protocol, using
// the protocol's descriptor (meter/protocol.h): its frame length and end-of-frame test. A frame
// is handed on only when all its bytes arrived after the last frame end (or after the port
// was attached); a frame end with fewer bytes before it ends a partial frame, which is dropped,
// and so is one with more bytes before it than a frame has (a byte added on the line), once a
// frame end has shown where frames start. A frame's id is its place within one measurement,
// counted by the bytes since the last frame handed on, so that a dropped frame keeps its place;
// a polled protocol's answer counts from the request on.
// A plain object in the GUI thread: the transport's readyRead drives it; for a polled protocol a
// one-shot timer sends the descriptor's request its delay after each requestValue.
// The transport is read at a pace: the first bytes after a quiet spell at once, and while bytes
// keep coming at most once per ReadIntervalMs. Between two reads the transport is held: it takes
// no more than it holds, and the bytes wait in the kernel; a one-shot timer lifts the hold and
// reads them. A fast source then costs a few wake-ups per interval instead of
// one per byte; the bytes keep their order, and their time stamps are late by at most the
// interval. feed() is never paced.
class ReaderThread : public QObject
{
    Q_OBJECT
public:
    static constexpr int RingSize = 100;
    // The shortest time between two reads of the port while bytes keep coming.
    static constexpr int ReadIntervalMs = 10;

    explicit ReaderThread(QObject *parent = nullptr);

    // Creates the poll and pace timers. Called once, right after construction; without it the
    // port is read at every notification.
    void start();
    // Attaches a transport (null detaches). Clears a pending value request and the bytes since
    // the last frame end: no frame is made of the old transport's bytes and the new one's.
    void setTransport(Transport *transport);
    // Attaches a serial port opened by the caller, through a transport over it that lives as
    // long as the port (null detaches).
    void setHandle(QSerialPort *port);
    void setFormat(ReadEvent::DataFormat format);
    void setNumValues(int numValues);
    // Asks for one value: for a polled protocol the poll timer sends its request after the
    // descriptor's delay; the other protocols send on their own and are never asked.
    void requestValue();

    // Called with each frame before readEvent goes out: the device that owns the reader decodes
    // there, without a signal's bookkeeping for every frame. Empty: only the signal.
    using FrameHandler = std::function<void(const QByteArray &frame, int id, ReadEvent::DataFormat df)>;
    void setFrameHandler(FrameHandler handler);

    // Runs the bytes through the end-of-frame test, exactly as bytes from a port.
    void feed(const QByteArray &bytes);

    // Where the nine-byte check writes its lines (standard error unless changed).
    void setDiagnosticStream(std::FILE *stream);

    // When the bytes of the frame being handed on arrived: the clocks are read once per read
    // from the port (or per feed), and every frame those bytes complete carries that time.
    using ReceiveTime = Transport::ReceiveTime;
    ReceiveTime receivedAt() const { return m_received; }

    ReadEvent::DataFormat format() const { return m_format; }
    int numValues() const { return m_numValues; }
    bool pollTimerActive() const;
    // Bytes of the port wait for the pace timer.
    bool readDeferred() const;
    // Changes the pace (ReadIntervalMs unless changed; 0 reads at every notification).
    void setReadIntervalMs(int ms);

signals:
    void readEvent(const QByteArray &frame, int id, ReadEvent::DataFormat df);

public slots:
    void socketNotifierSLOT();
    void socketClose();

private slots:
    void timer();
    // The pace timer: lifts the cap and reads what the port holds; the bytes that waited in the
    // kernel follow with the next notification, which is read at once.
    void deferredRead();

private:
    // Reads what the transport holds and frames it.
    void readPort();
    // Before the poll request: the bytes held back and those waiting in the kernel.
    void readAllAvailable();
    // Ends a deferred read: the timer stopped, the held transport released.
    void endDeferral();
    void feedBytes(const char *data, qint64 size, const ReceiveTime &at);
    // The id of the frame handed on that ended after byte number frameEnd.
    int valueIndex(qint64 frameEnd, int length);
    void diagnostic(const QByteArray &lines);

    QPointer<Transport> m_transport; // a transport deleted while attached is never read
    QTimer *m_pollTimer = nullptr;
    QTimer *m_paceTimer = nullptr;
    QPointer<Transport> m_heldTransport; // held while a read is deferred
    QElapsedTimer m_sinceRead;          // since the last read at a notification; invalid: quiet
    int m_readIntervalMs = ReadIntervalMs;
    ReadEvent::DataFormat m_format = ReadEvent::Metex14Polling;
    // The bytes since the last frame end, at most RingSize of them: the newest RingSize bytes of
    // m_buffer[m_begin, m_end). The buffer holds two rings' worth, so that the kept bytes move
    // to its start only once per RingSize bytes without a frame end.
    char m_buffer[2 * RingSize];
    int m_begin = 0;
    int m_end = 0;
    QByteArray m_frame;    // the frame handed on; reused while no receiver keeps a copy
    QByteArray m_messages; // the end-of-frame test's complaints about the newest byte
    ReceiveTime m_received;
    FrameHandler m_frameHandler;
    int m_id = 0; // the id of the next frame, one frame length after m_lastFrameEnd
    int m_numValues = 1;
    qint64 m_bytesIn = 0;       // bytes taken so far: the positions below count them
    qint64 m_lastFrameEnd = -1; // after the last frame handed on; -1: none since attaching
    qint64 m_requestAt = -1;    // where the answer to the last request begins, until its first frame
    bool m_requestSplitsFrame = false; // a frame was coming when the request went out
    bool m_inStep = false;      // a frame end since attaching: the next frame starts right after it
    bool m_valueRequested = false;
    std::FILE *m_diagnostics = stderr;
};
