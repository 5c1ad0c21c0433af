// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "meter/readevent.h"

#include <QByteArray>
#include <QObject>

#include <cstdio>
#include <functional>

class QSerialPort;
class QTimer;

// Turns the byte stream of a serial port into whole frames of the selected protocol, using
// the protocol's descriptor (meter/protocol.h): its frame length and end-of-frame test. A frame
// is handed on only when all its bytes arrived after the last frame end (or after the port
// was attached); a frame end with fewer bytes before it ends a partial frame, which is dropped.
// A plain object in the GUI thread: the port's readyRead drives it; for the polled protocol a
// one-shot 10 ms timer sends the request after each requestValue.
class ReaderThread : public QObject
{
    Q_OBJECT
public:
    static constexpr int RingSize = 100;

    explicit ReaderThread(QObject *parent = nullptr);

    // Creates the poll timer. Called once, right after construction.
    void start();
    // Attaches a port (null detaches). Clears a pending value request and the bytes since the
    // last frame end.
    void setHandle(QSerialPort *port);
    void setFormat(ReadEvent::DataFormat format);
    void setNumValues(int numValues);
    // Asks for one value: for the polled protocol the poll timer sends the request within 10 ms;
    // the other protocols send on their own and are never asked.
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
    struct ReceiveTime {
        qint64 wallMs = 0;   // milliseconds since the epoch (UTC)
        qint64 steadyNs = 0; // monotonic clock, nanoseconds
    };
    ReceiveTime receivedAt() const { return m_received; }

    ReadEvent::DataFormat format() const { return m_format; }
    int numValues() const { return m_numValues; }
    bool pollTimerActive() const;

signals:
    void readEvent(const QByteArray &frame, int id, ReadEvent::DataFormat df);

public slots:
    void socketNotifierSLOT();
    void socketClose();

private slots:
    void timer();

private:
    void feedBytes(const char *data, qint64 size);
    void diagnostic(const QByteArray &lines);

    QSerialPort *m_port = nullptr;
    QTimer *m_pollTimer = nullptr;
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
    int m_id = 0;
    int m_numValues = 1;
    bool m_valueRequested = false;
    std::FILE *m_diagnostics = stderr;
};
