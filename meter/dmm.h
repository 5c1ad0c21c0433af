#pragma once

#include "meter/reading.h"
#include "meter/readevent.h"

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>

#include <cstdio>

class ReaderThread;

// The connected multimeter: owns the serial port and the frame reader, opens and configures
// the port, asks for a value once a second, decodes each frame and publishes every reading
// through `reading`. Status texts for the status line go out through `error`.
class DMM : public QObject
{
    Q_OBJECT
public:
    explicit DMM(QObject *parent = nullptr);

    void setName(const QString &name) { m_device = name; }
    void setSpeed(int baudRate) { m_baudRate = baudRate; }
    void setFormat(ReadEvent::DataFormat format);
    void setNumValues(int numValues);
    void setPortSettings(int dataBits, int stopBits, int parity, bool externalSetup, bool rts, bool cts,
                         bool dsr, bool dtr);
    void setConsoleLogging(bool on) { m_consoleLogging = on; }

    // Where the console dump goes (standard output unless changed) and where protocol
    // diagnostics go (standard error unless changed).
    void setConsoleStream(std::FILE *stream) { m_console = stream; }
    void setDiagnosticStream(std::FILE *stream);

    bool open();
    void close();
    bool isOpen() const;

    QString name() const { return m_device; }
    QString message() const { return m_message; }
    ReaderThread *reader() const { return m_reader; }

    // Decimal point placement shared by the decoders (see meter/decoders.h).
    static QString insertPoint4(const QString &text, int n);
    static QString insertPoint(const QString &text, int n);

signals:
    // One reading, typed: the number in its base unit, quantity, mode, display texts, time.
    void reading(const Reading &reading);
    void error(const QString &message);
    // The device vanished (adapter pulled out, far end closed); the port has been closed.
    void connectionLost();

public slots:
    void readEventSLOT(const QByteArray &str, int id, ReadEvent::DataFormat df);

protected:
    void timerEvent(QTimerEvent *event) override;

private slots:
    void portErrorSLOT(QSerialPort::SerialPortError error);

private:
    void setMessage(const QString &message);
    void dropPort();
    void dump(const QByteArray &frame, const char *lineEnd);

    QSerialPort *m_port = nullptr;
    QString m_portDevice; // the device name m_port was opened with
    int m_baudRate = 600;
    int m_parity = 0;
    int m_stopBits = 1;
    int m_dataBits = 7;
    QString m_device;
    QString m_message;
    ReaderThread *m_reader = nullptr;
    bool m_connectionReported = false;
    bool m_consoleLogging = false;
    bool m_externalSetup = false;
    bool m_dtr = false;
    bool m_rts = false;
    bool m_cts = false;
    bool m_dsr = false;
    int m_timerId = 0;
    std::FILE *m_console = stdout;
    std::FILE *m_diagnostics = stderr;
};
