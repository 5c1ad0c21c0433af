// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/transport/transport.h"

#include <QPointer>
#include <QSerialPort>

// A serial port (a tty, a USB serial adapter, a pseudo-terminal) through QSerialPort. Opening
// makes the port, configures it unless told not to, and reports a vanished device as lost().
// Baud rate and framing that do not take fail the open; DTR and RTS that cannot be set (a
// pseudo-terminal, some adapters) are left out of appliedSettings() and the port opens.
// The pace hold caps the port's read buffer at what it holds: QSerialPort then reads no more
// and stops its read notifier, so the bytes wait in the kernel until the hold is lifted.
class SerialTransport : public Transport
{
    Q_OBJECT
public:
    // A transport for the device named (a path, or a name QSerialPort takes as one).
    explicit SerialTransport(const QString &device, QObject *parent = nullptr);
    // A transport over a port someone else made, opens and closes (it is not owned): the
    // reader of such a port reads it through this. open() and close() do nothing to it.
    explicit SerialTransport(QSerialPort *port, QObject *parent = nullptr);
    ~SerialTransport() override;

    // The path the next open() opens, the device itself unless changed (a stable link that
    // leads to it, after the device came back under another name).
    void setOpenPath(const QString &path) { m_openPath = path; }
    QString openPath() const { return m_openPath; }
    // The port while open (or the adopted one), else null.
    QSerialPort *port() const { return m_port; }

    QString displayName() const override { return m_device; }
    OpenResult open(const LineSettings &settings) override;
    void close() override;
    bool isOpen() const override;
    QString failureText() const override { return m_failure; }
    int appliedSettings() const override { return m_applied; }
    bool present() const override;
    qint64 write(const char *data, qint64 size) override;
    qint64 read(char *data, qint64 maxSize, ReceiveTime *at) override;
    void setHeld(bool held) override;
    bool takeWaiting() override;

private:
    void attach(QSerialPort *port);
    void portError(QSerialPort::SerialPortError error);
    void portClosing();
    // The text for a port that would not open, from the port's error.
    QString openFailureText(QSerialPort::SerialPortError portError) const;
    // Lets go of the port: closed, and deleted once its own signal (if any) has returned.
    void dropPort();

    QString m_device;
    QString m_openPath;
    QString m_failure;
    QPointer<QSerialPort> m_port;
    bool m_adopted = false;
    bool m_held = false;
    bool m_takingWaiting = false; // the port's readyRead comes from takeWaiting itself
    qint64 m_uncappedSize = 0;    // the read buffer size before the hold
    int m_applied = 0;
};
