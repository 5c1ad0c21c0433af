#include "meter/dmm.h"

#include "meter/decoders.h"
#include "meter/readerthread.h"

#include <QDateTime>
#include <QTimerEvent>

#include <chrono>

namespace {
constexpr int RequestIntervalMs = 1000;
} // namespace

DMM::DMM(QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<ReadEvent::DataFormat>();
    qRegisterMetaType<Reading>();
    m_reader = new ReaderThread(this);
    connect(m_reader, &ReaderThread::readEvent, this, &DMM::readEventSLOT);
    m_reader->start();
}

void DMM::setFormat(ReadEvent::DataFormat format) { m_reader->setFormat(format); }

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
    // Opening again while connected must not leave a second request timer behind.
    if (m_timerId) {
        killTimer(m_timerId);
        m_timerId = 0;
        m_reader->setHandle(nullptr);
    }
    m_connectionReported = false;

    // A port kept open by closing with external setup is reused for the same device:
    // a second port object on the same device would find it busy.
    if (m_port && (m_portDevice != m_device || !m_port->isOpen()))
        dropPort();

    if (!m_port) {
        m_port = new QSerialPort(this);
        m_port->setPortName(m_device);
        m_portDevice = m_device;
        if (!m_port->open(QIODevice::ReadWrite)) {
            switch (m_port->error()) {
            case QSerialPort::DeviceNotFoundError:
                setMessage(tr("No such device %1.").arg(m_device));
                break;
            case QSerialPort::PermissionError:
                setMessage(tr("Access denied for %1.").arg(m_device));
                break;
            default:
                setMessage(tr("Error opening %1.\nDMM connected and switched on?").arg(m_device));
                break;
            }
            delete m_port;
            m_port = nullptr;
            emit error(m_message);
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
            setMessage(tr("Error configuring serial port %1.").arg(m_device));
            emit error(m_message);
            return false;
        }
    }

    setMessage(tr("Connecting ..."));
    emit error(m_message);
    m_reader->setHandle(m_port);
    m_reader->requestValue();
    m_timerId = startTimer(RequestIntervalMs);
    return true;
}

void DMM::close()
{
    if (m_timerId) {
        killTimer(m_timerId);
        m_timerId = 0;
    }
    setMessage(tr("Not connected"));
    emit error(m_message);
    m_reader->setHandle(nullptr);
    // With external setup the port stays open and remembered.
    if (m_port && !m_externalSetup)
        dropPort();
    m_connectionReported = false;
}

bool DMM::isOpen() const { return m_port && m_port->isOpen(); }

QString DMM::insertPoint4(const QString &text, int n) { return decoders::insertPoint4(text, n); }

QString DMM::insertPoint(const QString &text, int n) { return decoders::insertPoint(text, n); }

void DMM::readEventSLOT(const QByteArray &str, int id, ReadEvent::DataFormat df)
{
    if (m_consoleLogging) {
        dump(str, "\r\n");
        if (df == ReadEvent::RS22812)
            dump(str, "\n"); // this protocol's frames are dumped a second time
    }

    const decoders::Result result = decoders::decode(str, id, df);
    if (m_diagnostics) {
        for (const QString &line : result.diagnostics)
            std::fprintf(m_diagnostics, "%s\n", line.toLocal8Bit().constData());
        if (!result.diagnostics.isEmpty())
            std::fflush(m_diagnostics);
    }
    const qint64 wallMs = QDateTime::currentMSecsSinceEpoch();
    const qint64 steadyNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                std::chrono::steady_clock::now().time_since_epoch())
                                .count();
    for (Reading r : result.records) {
        r.wallMs = wallMs;
        r.steadyNs = steadyNs;
        emit reading(r);
    }

    switch (result.status) {
    case decoders::Status::Connected:
        setMessage(tr("Connected %1").arg(m_device));
        break;
    case decoders::Status::ParserErrors:
        setMessage(tr("Parser errors on %1").arg(m_device));
        break;
    case decoders::Status::Unchanged:
        break;
    }

    // The status line learns about the connection once, with its first decoded frame.
    if (!m_connectionReported) {
        m_connectionReported = true;
        emit error(m_message);
    }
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
    m_reader->setHandle(nullptr);
    dropPort(); // even with external setup: the port cannot be used again
    m_connectionReported = false;
    // A port merely kept open after closing vanishes quietly: the user had disconnected.
    if (connected) {
        setMessage(tr("Connection to %1 lost.").arg(m_device));
        emit error(m_message);
        emit connectionLost();
    }
}

void DMM::setMessage(const QString &message) { m_message = message; }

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
