#pragma once

#include "meter/readevent.h"

#include <QByteArray>
#include <QObject>

#include <cstdio>

class QSerialPort;
class QTimer;

// Turns the byte stream of a serial port into whole frames of the selected protocol.
// A plain object in the GUI thread: the port's readyRead drives it, a 10 ms poll timer
// sends the request of the polled protocol while a port is attached.
class ReaderThread : public QObject
{
    Q_OBJECT
public:
    static constexpr int RingSize = 100;

    explicit ReaderThread(QObject *parent = nullptr);

    // Creates the poll timer. Called once, right after construction.
    void start();
    // Attaches a port (null detaches). Clears a pending value request.
    void setHandle(QSerialPort *port);
    void setFormat(ReadEvent::DataFormat format);
    void setNumValues(int numValues);
    // Asks for one value; the poll timer sends the request within 10 ms.
    void requestValue();

    // Runs the bytes through the ring and the end-of-frame test, exactly as bytes from a port.
    void feed(const QByteArray &bytes);

    // Where the nine-byte check writes its lines (standard error unless changed).
    void setDiagnosticStream(std::FILE *stream);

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
    void addByte(char byte);
    bool frameComplete(int p);
    bool checkRS22812(int p);
    void diagnostic(const char *format, ...) Q_ATTRIBUTE_FORMAT_PRINTF(2, 3);

    QSerialPort *m_port = nullptr;
    QTimer *m_pollTimer = nullptr;
    ReadEvent::DataFormat m_format = ReadEvent::Metex14Polling;
    unsigned char m_ring[RingSize] = {};
    int m_position = 0;
    char m_frame[RingSize] = {};
    int m_id = 0;
    int m_numValues = 1;
    bool m_valueRequested = false;
    bool m_requestAllowed = true;
    std::FILE *m_diagnostics = stderr;
};
