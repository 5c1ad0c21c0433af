// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/meter/dmm.h"

#include "core/meter/decoders.h"
#include "core/meter/protocol.h"
#include "core/meter/readerthread.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimerEvent>

#include <algorithm>
#include <utility>

#include <unistd.h>

namespace {
constexpr int RequestIntervalMs = 1000;
} // namespace

DMM::DMM(QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<ReadEvent::DataFormat>();
    qRegisterMetaType<Reading>();
    m_reader = new ReaderThread(this);
    m_reader->setFrameHandler([this](const QByteArray &frame, int id, ReadEvent::DataFormat df) {
        decodeFrame(frame, id, df);
    });
    m_reader->start();
    m_watchdog = new QTimer(this);
    m_watchdog->setSingleShot(true);
    m_watchdog->setTimerType(Qt::PreciseTimer); // a coarse timer may fire up to 5 % early
    connect(m_watchdog, &QTimer::timeout, this, &DMM::noDataSLOT);
    m_retry = new QTimer(this);
    m_retry->setInterval(ReconnectIntervalMs);
    connect(m_retry, &QTimer::timeout, this, &DMM::retrySLOT);
}

void DMM::setName(const QString &name)
{
    if (name != m_device) {
        m_link.clear();
        m_frameTexts = {}; // made again for the new name with the next frame
    }
    m_device = name;
}

void DMM::setReconnect(bool on)
{
    m_reconnect = on;
    if (!on)
        m_retry->stop();
}

void DMM::setFormat(ReadEvent::DataFormat format)
{
    m_format = format;
    m_reader->setFormat(format);
}

int DMM::noDataTimeoutMs() const { return std::max(NoDataMinimumMs, 3 * ReadEvent::frameIntervalMs(m_format)); }

void DMM::setNumValues(int numValues) { m_reader->setNumValues(numValues); }

void DMM::setPortSettings(int dataBits, int stopBits, int parity, bool externalSetup, bool rts, bool cts,
                          bool dsr, bool dtr)
{
    m_dataBits = dataBits;
    m_stopBits = stopBits;
    m_parity = parity;
    m_externalSetup = externalSetup;
    m_rts = rts;
    m_cts = cts;
    m_dsr = dsr;
    m_dtr = dtr;
}

void DMM::setDiagnosticStream(std::FILE *stream)
{
    m_diagnostics = stream;
    m_reader->setDiagnosticStream(stream);
}

bool DMM::open()
{
    m_retry->stop();
    // Opening again while connected must not leave a second request timer behind.
    if (m_timerId) {
        killTimer(m_timerId);
        m_timerId = 0;
        m_reader->setHandle(nullptr);
    }
    m_watchdog->stop();

    QString failure;
    if (!openPort(m_device, &failure)) {
        setMessage(failure);
        emit error(m_message);
        return false;
    }
    m_link = findStableLink();
    setMessage(tr("Connecting ..."));
    emit error(m_message);
    startReading();
    return true;
}

bool DMM::openPort(const QString &path, QString *failure)
{
    // A port kept open by closing with external setup is reused for the same device:
    // a second port object on the same device would find it busy.
    if (m_port && (m_portDevice != m_device || !m_port->isOpen()))
        dropPort();

    if (!m_port) {
        m_port = new QSerialPort(this);
        m_port->setPortName(path);
        m_portDevice = m_device;
        if (!m_port->open(QIODevice::ReadWrite)) {
            *failure = openFailureText(m_port->error());
            delete m_port;
            m_port = nullptr;
            return false;
        }
        connect(m_port, &QSerialPort::errorOccurred, this, &DMM::portErrorSLOT);
    } else {
        // The kept port never closed, so the reader's value index was not reset by it:
        // a new connection starts with the main value all the same.
        m_reader->socketClose();
    }

    if (!m_externalSetup) {
        const bool configured = m_port->setParity(QSerialPort::Parity(m_parity))
                                && m_port->setBaudRate(m_baudRate, QSerialPort::AllDirections)
                                && m_port->setStopBits(QSerialPort::StopBits(m_stopBits))
                                && m_port->setDataBits(QSerialPort::DataBits(m_dataBits))
                                && m_port->setDataTerminalReady(m_dtr) && m_port->setRequestToSend(m_rts);
        if (!configured) {
            QSerialPort *port = m_port;
            m_port = nullptr;
            delete port;
            *failure = tr("Error configuring serial port %1.").arg(m_device);
            return false;
        }
    }
    return true;
}

void DMM::startReading()
{
    m_reader->setHandle(m_port);
    m_reader->requestValue();
    m_timerId = startTimer(RequestIntervalMs);
    m_sinceReading.invalidate(); // silence counts from the open until the first reading
    m_watchdog->start(noDataTimeoutMs());
}

QString DMM::findStableLink() const
{
    if (m_linkFolder.isEmpty())
        return QString();
    const QDir folder(m_linkFolder);
    const QFileInfo device(m_device);
    // A device named by such a link finds its way back by that name.
    if (device.absoluteDir().canonicalPath() == folder.canonicalPath())
        return QString();
    const QString target = device.canonicalFilePath();
    if (target.isEmpty())
        return QString();
    const QFileInfoList links = folder.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &link : links)
        if (link.isSymLink() && link.canonicalFilePath() == target)
            return link.absoluteFilePath();
    return QString();
}

void DMM::retrySLOT()
{
    const QString path = m_link.isEmpty() ? m_device : m_link;
    // Until the device node (or its link) is back there is nothing to open.
    if (!QFileInfo::exists(path))
        return;
    QString failure;
    if (!openPort(path, &failure)) {
        // Present but not usable yet (rights not set, held by another program): say so
        // once and try again.
        reportStatus(failure);
        return;
    }
    m_retry->stop();
    const qint64 outageMs = m_lostSince.elapsed();
    setMessage(tr("Reconnected %1 after %2 s").arg(m_device).arg(qRound(double(outageMs) / 1000.0)));
    m_reconnectedShown = true;
    emit error(m_message);
    startReading();
    emit reconnected(outageMs);
}

QString DMM::openFailureText(QSerialPort::SerialPortError portError) const
{
    switch (portError) {
    case QSerialPort::DeviceNotFoundError:
        return tr("No such device %1.").arg(m_device);
    case QSerialPort::PermissionError:
        // The port reports a lock file held by another program, and a device opened
        // exclusively by one, as a permission error too. Only a device node this user may
        // not read and write is a matter of rights.
        if (::access(QFile::encodeName(m_device).constData(), R_OK | W_OK) == 0)
            return tr("%1 is in use by another program.").arg(m_device);
        return tr("Access denied for %1.").arg(m_device);
    default:
        return tr("Error opening %1.\nDMM connected and switched on?").arg(m_device);
    }
}

void DMM::close()
{
    m_retry->stop();
    if (m_timerId) {
        killTimer(m_timerId);
        m_timerId = 0;
    }
    m_watchdog->stop();
    setMessage(tr("Not connected"));
    emit error(m_message);
    m_reader->setHandle(nullptr);
    // With external setup the port stays open and remembered.
    if (m_port && !m_externalSetup)
        dropPort();
}

bool DMM::isOpen() const { return m_port && m_port->isOpen(); }

QString DMM::insertPoint4(const QString &text, int n) { return decoders::insertPoint4(text, n); }

QString DMM::insertPoint(const QString &text, int n) { return decoders::insertPoint(text, n); }

void DMM::decodeFrame(const QByteArray &frame, int id, ReadEvent::DataFormat df)
{
    if (m_consoleLogging) {
        dump(frame, "\r\n");
        const protocol::Descriptor *d = protocol::descriptor(df);
        if (d && d->dumpedTwice)
            dump(frame, "\n");
    }

    decoders::Result result = decoders::decode(frame, id, df);
    if (m_diagnostics) {
        // Through a const view: a non-const loop would detach, and Qt 6 allocates to detach
        // even an empty list.
        for (const QString &line : std::as_const(result.diagnostics))
            std::fprintf(m_diagnostics, "%s\n", line.toLocal8Bit().constData());
        if (!result.diagnostics.isEmpty())
            std::fflush(m_diagnostics);
    }
    // Stamped in place with the time the frame's bytes came: the result is this call's own, a
    // copy per reading would cost its texts.
    const ReaderThread::ReceiveTime received = m_reader->receivedAt();
    for (Reading &r : result.records) {
        r.wallMs = received.wallMs;
        r.steadyNs = received.steadyNs;
        readingArrived();
        m_readings.publish(r);
        emit reading(r);
    }

    if (result.status == decoders::Status::Unchanged)
        return;
    // Nearly every frame says "Connected": its text is made once per device, not per frame.
    if (m_frameTexts.connected.isEmpty()) {
        m_frameTexts.connected = tr("Connected %1").arg(m_device);
        m_frameTexts.parserErrors = tr("Parser errors on %1").arg(m_device);
    }
    if (result.status == decoders::Status::ParserErrors)
        reportStatus(m_frameTexts.parserErrors);
    else if (!m_reconnectedShown) // after an outage the status keeps saying how long it was
        reportStatus(m_frameTexts.connected);
}

void DMM::readingArrived()
{
    if (!m_timerId)
        return; // not connected: nothing to watch
    // A meter that had gone quiet is back.
    if (m_silent)
        reportStatus(tr("Connected %1").arg(m_device));
    m_sinceReading.start();
    if (!m_watchdog->isActive())
        m_watchdog->start(noDataTimeoutMs());
}

void DMM::noDataSLOT()
{
    if (m_sinceReading.isValid()) {
        const qint64 left = noDataTimeoutMs() - m_sinceReading.elapsed();
        if (left > 0) {
            m_watchdog->start(int(left));
            return;
        }
    }
    reportStatus(tr("No data from %1").arg(m_device));
    m_silent = true;
    m_readings.publishGap(ReadingGap::Silent);
    emit noData();
}

void DMM::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timerId) {
        QObject::timerEvent(event);
        return;
    }
    if (m_port)
        m_reader->requestValue();
    else
        emit error(m_message);
}

void DMM::portErrorSLOT(QSerialPort::SerialPortError portError)
{
    // A vanished device reports these again and again; the port is of no use any more.
    if (portError != QSerialPort::ResourceError && portError != QSerialPort::ReadError)
        return;
    if (!m_port || sender() != m_port)
        return;
    const bool connected = m_timerId != 0;
    if (m_timerId) {
        killTimer(m_timerId);
        m_timerId = 0;
    }
    m_watchdog->stop();
    m_reader->setHandle(nullptr);
    dropPort(); // even with external setup: the port cannot be used again
    // A port merely kept open after closing vanishes quietly: the user had disconnected.
    if (connected) {
        setMessage(tr("Connection to %1 lost.").arg(m_device));
        emit error(m_message);
        // Retrying is under way before anyone hears of the loss.
        if (m_reconnect) {
            m_lostSince.start();
            m_retry->start();
        }
        m_readings.publishGap(m_reconnect ? ReadingGap::Reconnecting : ReadingGap::Ended);
        emit connectionLost();
    }
}

void DMM::setMessage(const QString &message)
{
    m_message = message;
    m_reconnectedShown = false;
    m_silent = false;
}

void DMM::reportStatus(const QString &text)
{
    // The status of nearly every frame is the text shown already, often the very same string.
    if (text.isSharedWith(m_message) || text == m_message)
        return;
    setMessage(text);
    emit error(m_message);
}

void DMM::dropPort()
{
    QSerialPort *port = m_port;
    m_port = nullptr;
    if (!port)
        return;
    port->close();
    // This may run inside one of the port's own signals: delete it once that has returned.
    port->deleteLater();
}

void DMM::dump(const QByteArray &frame, const char *lineEnd)
{
    if (!m_console)
        return;
    for (const char c : frame)
        std::fprintf(m_console, "%02X ", static_cast<unsigned>(static_cast<unsigned char>(c)));
    std::fputs(lineEnd, m_console);
    std::fflush(m_console);
}
