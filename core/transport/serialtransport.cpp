// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/transport/serialtransport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <chrono>

#include <poll.h>
#include <unistd.h>

namespace {
// The status texts were the meter device's before the transports came: they keep its
// context, and with it their translations.
QString deviceText(const char *text) { return QCoreApplication::translate("DMM", text); }
} // namespace

SerialTransport::SerialTransport(const QString &device, QObject *parent)
    : Transport(parent)
    , m_device(device)
    , m_openPath(device)
{
}

SerialTransport::SerialTransport(QSerialPort *port, QObject *parent)
    : Transport(parent)
    , m_device(port->portName())
    , m_openPath(port->portName())
    , m_adopted(true)
{
    attach(port);
}

SerialTransport::~SerialTransport()
{
    if (!m_adopted)
        close();
    else if (m_held)
        setHeld(false);
}

void SerialTransport::attach(QSerialPort *port)
{
    m_port = port;
    connect(port, &QSerialPort::readyRead, this, [this] {
        if (!m_takingWaiting)
            emit readyRead();
    });
    connect(port, &QSerialPort::aboutToClose, this, &SerialTransport::portClosing);
    connect(port, &QSerialPort::errorOccurred, this, &SerialTransport::portError);
}

Transport::OpenResult SerialTransport::open(const LineSettings &settings)
{
    if (m_adopted)
        return isOpen() ? OpenResult::Opened : OpenResult::Failed;
    dropPort();
    m_failure.clear();
    m_applied = 0;
    auto *port = new QSerialPort(this);
    port->setPortName(m_openPath);
    if (!port->open(QIODevice::ReadWrite)) {
        m_failure = openFailureText(port->error());
        delete port;
        return OpenResult::Failed;
    }
    if (settings.configure) {
        const bool framed = port->setParity(QSerialPort::Parity(settings.parity))
                         && port->setBaudRate(settings.baudRate, QSerialPort::AllDirections)
                         && port->setStopBits(QSerialPort::StopBits(settings.stopBits))
                         && port->setDataBits(QSerialPort::DataBits(settings.dataBits));
        if (!framed) {
            delete port;
            m_failure = deviceText("Error configuring serial port %1.").arg(m_device);
            return OpenResult::Failed;
        }
        m_applied = Baud | Framing;
        // A pseudo-terminal and some adapters have no modem lines: the line works without them.
        if (port->setDataTerminalReady(settings.dtr))
            m_applied |= Dtr;
        if (port->setRequestToSend(settings.rts))
            m_applied |= Rts;
        // The failed line settings leave an error behind that is no loss of the device.
        port->clearError();
    }
    attach(port);
    return OpenResult::Opened;
}

void SerialTransport::close()
{
    if (!m_adopted)
        dropPort();
}

bool SerialTransport::isOpen() const { return m_port && m_port->isOpen(); }

bool SerialTransport::present() const { return QFileInfo::exists(m_openPath); }

qint64 SerialTransport::write(const char *data, qint64 size) { return m_port ? m_port->write(data, size) : -1; }

qint64 SerialTransport::read(char *data, qint64 maxSize, ReceiveTime *at)
{
    if (!m_port || !m_port->isOpen())
        return 0;
    const qint64 n = m_port->read(data, maxSize);
    if (n > 0 && at) {
        at->wallMs = QDateTime::currentMSecsSinceEpoch();
        at->steadyNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count();
    }
    return std::max<qint64>(0, n);
}

void SerialTransport::setHeld(bool held)
{
    if (held == m_held || !m_port)
        return;
    m_held = held;
    QSerialPort *port = m_port;
    if (held) {
        m_uncappedSize = port->readBufferSize();
        port->setReadBufferSize(std::max<qint64>(1, port->bytesAvailable()));
    } else if (port->handle() >= 0) {
        port->setReadBufferSize(m_uncappedSize);
    } else {
        // Closing (aboutToClose): the cap goes once the close is done, when a new size no
        // longer turns the read notifier of the closed descriptor on.
        const qint64 size = m_uncappedSize;
        QTimer::singleShot(0, port, [port, size] { port->setReadBufferSize(size); });
    }
}

bool SerialTransport::takeWaiting()
{
    if (!m_port || !m_port->isOpen())
        return false;
    pollfd waiting{int(m_port->handle()), POLLIN, 0};
    if (::poll(&waiting, 1, 0) != 1 || !(waiting.revents & POLLIN))
        return false;
    m_takingWaiting = true;
    const bool read = m_port->waitForReadyRead(0);
    m_takingWaiting = false;
    return read;
}

void SerialTransport::portClosing()
{
    // The bytes held back go with the closing port.
    setHeld(false);
    emit aboutToClose();
}

void SerialTransport::portError(QSerialPort::SerialPortError error)
{
    // A vanished device reports these again and again; the port is of no use any more.
    if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError)
        return;
    if (!m_port || sender() != m_port.data())
        return;
    if (m_adopted) {
        emit lost();
        return;
    }
    dropPort();
    emit lost();
}

QString SerialTransport::openFailureText(QSerialPort::SerialPortError portError) const
{
    switch (portError) {
    case QSerialPort::DeviceNotFoundError:
        return deviceText("No such device %1.").arg(m_device);
    case QSerialPort::PermissionError:
        // The port reports a lock file held by another program, and a device opened
        // exclusively by one, as a permission error too. Only a device node this user may
        // not read and write is a matter of rights.
        if (::access(QFile::encodeName(m_openPath).constData(), R_OK | W_OK) == 0)
            return deviceText("%1 is in use by another program.").arg(m_device);
        return deviceText("Access denied for %1.").arg(m_device);
    default:
        return deviceText("Error opening %1.\nDMM connected and switched on?").arg(m_device);
    }
}

void SerialTransport::dropPort()
{
    QSerialPort *port = m_port;
    m_port = nullptr;
    if (!port)
        return;
    if (m_held) {
        // The cap must not outlive the hold on a port that may be kept by someone.
        m_held = false;
    }
    disconnect(port, nullptr, this, nullptr);
    // The reader hears of the close as from the port itself.
    emit aboutToClose();
    port->close();
    // This may run inside one of the port's own signals: delete it once that has returned.
    port->deleteLater();
}
