// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

// Where the meter's bytes come from: a serial port, a USB-HID UART cable, a network port.
// The meter device (core/meter/dmm.h) opens one, the frame reader (core/meter/readerthread.h)
// reads it. A transport lives in the thread that made it and never blocks that thread: bytes
// are announced by readyRead() and taken by read(), which returns what the transport holds
// at once. A transport is opened again after a loss by calling open() again.
class Transport : public QObject
{
    Q_OBJECT
public:
    // The line the meter talks on. Codes as QSerialPort's: parity 0 none, 2 even, 3 odd,
    // 4 space, 5 mark; stop bits 1 one, 3 one and a half, 2 two.
    struct LineSettings {
        int baudRate = 600;
        int dataBits = 7;
        int parity = 0;
        int stopBits = 1;
        bool dtr = false; // the level DTR is driven to
        bool rts = false; // the level RTS is driven to
        // Off: the line is left as it is (set up by someone else: stty, the far end); none of
        // the above is applied.
        bool configure = true;
    };

    // The settings a transport applied at the last open (LineSetting flags). A transport that
    // cannot set a modem line opens all the same and leaves its flag out.
    enum LineSetting {
        Baud = 0x01,
        Framing = 0x02, // data bits, parity and stop bits
        Dtr = 0x04,
        Rts = 0x08,
        ModemLines = Dtr | Rts,
    };

    // When bytes arrived: read once per read, every byte of that read carries it.
    struct ReceiveTime {
        qint64 wallMs = 0;   // milliseconds since the epoch (UTC)
        qint64 steadyNs = 0; // monotonic clock, nanoseconds
    };

    enum class OpenResult {
        Opened,  // open now; bytes may come
        Pending, // under way: opened() or failed() follows, never from within open()
        Failed,  // not open; failureText() says why
    };

    explicit Transport(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

    // The name for status texts and the journal's port name: the port name as the user gave
    // it ("/dev/ttyUSB0", "socket://lab:4001").
    virtual QString displayName() const = 0;

    // Opens with the given line settings (an open transport is reopened). Synchronous
    // transports (serial) return Opened or Failed; a network connect returns Pending.
    virtual OpenResult open(const LineSettings &settings) = 0;
    // Closes; no signal follows, bytes not yet read are dropped. Closing a closed one is a no-op.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Why the last open failed (Failed, or the text of failed()); a status text naming the port.
    virtual QString failureText() const = 0;
    // The LineSetting flags the last open applied; 0 when the line was not to be configured.
    virtual int appliedSettings() const = 0;
    // Whether the port may be there for a retry (the device node exists, the cable is plugged
    // in); a network transport says yes and lets the connect find out.
    virtual bool present() const = 0;

    // Writes bytes (a polled protocol's request); returns how many were taken, -1 on error.
    virtual qint64 write(const char *data, qint64 size) = 0;

    // Takes up to maxSize of the bytes the transport holds, without blocking; returns how many
    // (0: none now). *at gets the time they arrived, read once per call.
    virtual qint64 read(char *data, qint64 maxSize, ReceiveTime *at) = 0;
    // Pacing: while held, the transport takes no more bytes from the system than it holds
    // already (they wait in the kernel or the cable), so a fast source costs no wake-up per
    // byte; readyRead() may come again once released.
    virtual void setHeld(bool held) = 0;
    // Takes what the system holds for the transport right now into what read() returns,
    // without blocking (the reader calls it unheld, before a poll request, so that the answer
    // is framed after everything before it). Returns whether bytes came; readyRead() is not
    // emitted for them.
    virtual bool takeWaiting() = 0;

signals:
    // Bytes are there for read().
    void readyRead();
    // A Pending open succeeded.
    void opened();
    // A Pending open failed; reason as failureText().
    void failed(const QString &reason);
    // An open transport lost its device (unplugged, connection closed by the far end) and is
    // closed now; the device says "Connection to %1 lost." for every kind.
    void lost();
    // Before an open transport closes (by close(), a loss, or its destruction).
    void aboutToClose();
};
