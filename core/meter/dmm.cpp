// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/meter/dmm.h"

#include "core/meter/decoders.h"
#include "core/meter/protocol.h"
#include "core/meter/readerthread.h"
#include "core/transport/portname.h"
#include "core/transport/serialtransport.h"
#include "core/transport/transportfactory.h"

#include <QDir>
#include <QFileInfo>
#include <QTimerEvent>

#include <algorithm>
#include <utility>

namespace {
constexpr int RequestIntervalMs = 1000;

// Lets go of a port or feed that was the meter's: no more of its signals to owner, closed,
// and deleted once the signal this may run inside of (one of its own) has returned.
template <class Source> void closeAndDeleteLater(Source *source, QObject *owner)
{
    QObject::disconnect(source, nullptr, owner, nullptr);
    source->close();
    source->deleteLater();
}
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
    m_modemLinesTold = false;

    QString failure;
    const Transport::OpenResult result = openPort(m_device, &failure);
    if (result == Transport::OpenResult::Failed) {
        setMessage(failure);
        emit error(m_message);
        return false;
    }
    setMessage(tr("Connecting ..."));
    emit error(m_message);
    if (result == Transport::OpenResult::Opened)
        connectionUp(false);
    return true;
}

Transport *DMM::transport(QString *failure)
{
    if (m_transport && m_portDevice != m_device)
        dropPort();
    if (!m_transport) {
        m_transport = transports::create(m_device, this, failure);
        if (!m_transport)
            return nullptr;
        m_portDevice = m_device;
        connect(m_transport, &Transport::lost, this, &DMM::lostSLOT);
        connect(m_transport, &Transport::opened, this, &DMM::openedSLOT);
        connect(m_transport, &Transport::failed, this, &DMM::failedSLOT);
    }
    return m_transport;
}

Transport::OpenResult DMM::openPort(const QString &path, QString *failure)
{
    m_opening = false;
    if (isRemote()) {
        dropPort(); // the name was a port's before
        ReadingFeed *remote = feed(failure);
        if (!remote)
            return Transport::OpenResult::Failed;
        m_feedUp = false;
        if (remote->isOpen())
            remote->close();
        const ReadingFeed::OpenResult result = remote->open();
        if (result == ReadingFeed::OpenResult::Failed) {
            *failure = remote->failureText();
            return Transport::OpenResult::Failed;
        }
        m_opening = result == ReadingFeed::OpenResult::Pending;
        return m_opening ? Transport::OpenResult::Pending : Transport::OpenResult::Opened;
    }
    dropFeed(); // the name was a remote meter's before
    Transport *port = transport(failure);
    if (!port)
        return Transport::OpenResult::Failed;
    // A port kept open by closing with external setup is reused for the same device:
    // a second port object on the same device would find it busy.
    if (port->isOpen()) {
        // The kept port never closed, so the reader's value index was not reset by it:
        // a new connection starts with the main value all the same.
        m_reader->socketClose();
        return Transport::OpenResult::Opened;
    }
    if (auto *serial = qobject_cast<SerialTransport *>(port))
        serial->setOpenPath(path);
    Transport::LineSettings line;
    line.baudRate = m_baudRate;
    line.dataBits = m_dataBits;
    line.parity = m_parity;
    line.stopBits = m_stopBits;
    line.dtr = m_dtr;
    line.rts = m_rts;
    line.configure = !m_externalSetup;
    const Transport::OpenResult result = port->open(line);
    if (result == Transport::OpenResult::Failed)
        *failure = port->failureText();
    m_opening = result == Transport::OpenResult::Pending;
    return result;
}

void DMM::connectionUp(bool retried)
{
    if (m_feed) {
        // No reader and no requests: the readings come decoded, as they come.
        m_link.clear();
        m_feedUp = true;
        m_feedGapped = false;
        m_sinceReading.invalidate(); // silence counts from the open until the first reading
        m_watchdog->start(noDataTimeoutMs());
        if (!retried)
            emit opened();
        return;
    }
    if (!retried)
        m_link = findStableLink();
    if (!m_externalSetup && !m_modemLinesTold
        && (m_transport->appliedSettings() & Transport::ModemLines) != Transport::ModemLines) {
        // Said once per open(); the first frame's "Connected" follows.
        m_modemLinesTold = true;
        setMessage(tr("The modem lines (DTR, RTS) of %1 could not be set; reading without them.").arg(m_device));
        emit error(m_message);
    }
    startReading();
    if (!retried)
        emit opened();
}

// The port's open under way ended, when it is the port in use.
void DMM::openedSLOT()
{
    if (sender() == m_transport)
        pendingOpenSucceeded();
}

void DMM::failedSLOT(const QString &reason)
{
    if (sender() == m_transport)
        pendingOpenFailed(reason);
}

void DMM::startReading()
{
    m_reader->setTransport(m_transport);
    m_reader->requestValue();
    m_timerId = startTimer(RequestIntervalMs);
    m_sinceReading.invalidate(); // silence counts from the open until the first reading
    m_watchdog->start(noDataTimeoutMs());
}

QString DMM::findStableLink() const
{
    if (m_linkFolder.isEmpty() || !qobject_cast<SerialTransport *>(m_transport))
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
    if (m_opening)
        return; // a connect under way answers first
    if (isRemote()) {
        // A broker has nothing like a device node to wait for: each retry connects again.
        QString failure;
        m_openRetried = true;
        const Transport::OpenResult result = openPort(m_device, &failure);
        if (result == Transport::OpenResult::Failed)
            reportStatus(failure);
        else if (result == Transport::OpenResult::Opened)
            retrySucceeded();
        return;
    }
    const QString path = m_link.isEmpty() ? m_device : m_link;
    QString failure;
    Transport *port = transport(&failure);
    if (!port) {
        reportStatus(failure);
        return;
    }
    if (auto *serial = qobject_cast<SerialTransport *>(port))
        serial->setOpenPath(path);
    // Until the device node (or its link, or the cable) is back there is nothing to open.
    if (!port->present())
        return;
    m_openRetried = true;
    const Transport::OpenResult result = openPort(path, &failure);
    if (result == Transport::OpenResult::Failed) {
        // Present but not usable yet (rights not set, held by another program): say so
        // once and try again.
        reportStatus(failure);
        return;
    }
    if (result == Transport::OpenResult::Opened)
        retrySucceeded();
}

void DMM::retrySucceeded()
{
    m_openRetried = false;
    m_retry->stop();
    const qint64 outageMs = m_lostSince.elapsed();
    setMessage(tr("Reconnected %1 after %2 s").arg(shownName()).arg(qRound(double(outageMs) / 1000.0)));
    m_reconnectedShown = true;
    emit error(m_message);
    connectionUp(true);
    emit reconnected(outageMs);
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
    m_opening = false;
    m_openRetried = false;
    dropFeed();
    // With external setup the port stays open and remembered.
    if (m_transport && (!m_externalSetup || !m_transport->isOpen()))
        dropPort();
}

bool DMM::isOpen() const { return (m_transport && m_transport->isOpen()) || (m_feed && m_feed->isOpen()); }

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
    if (!m_timerId && !m_feedUp)
        return; // not connected: nothing to watch
    // A meter that had gone quiet is back.
    if (m_silent)
        reportStatus(tr("Connected %1").arg(shownName()));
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
    reportStatus(tr("No data from %1").arg(shownName()));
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
    if (m_transport && m_transport->isOpen())
        m_reader->requestValue();
    else
        emit error(m_message);
}

void DMM::lostSLOT()
{
    if (!m_transport || sender() != m_transport)
        return;
    const bool connected = m_timerId != 0;
    if (m_timerId) {
        killTimer(m_timerId);
        m_timerId = 0;
    }
    m_watchdog->stop();
    m_reader->setHandle(nullptr);
    // A port merely kept open after closing vanishes quietly: the user had disconnected.
    if (!connected) {
        dropPort();
        return;
    }
    // The transport is closed and kept: the retries open it again.
    setMessage(tr("Connection to %1 lost.").arg(m_device));
    emit error(m_message);
    // Retrying is under way before anyone hears of the loss.
    if (m_reconnect) {
        m_lostSince.start();
        m_retry->start();
    } else {
        dropPort();
    }
    m_readings.publishGap(m_reconnect ? ReadingGap::Reconnecting : ReadingGap::Ended);
    emit connectionLost();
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
    Transport *port = m_transport;
    m_transport = nullptr;
    m_opening = false;
    if (port)
        closeAndDeleteLater(port, this);
}

// A remote meter's name of a bad form goes to the feed's maker too, which says what is wrong.
bool DMM::isRemote() const { return MqttUrl::looksLike(m_device); }

ReadingFeed *DMM::feed(QString *failure)
{
    if (m_feed && m_feedDevice != m_device)
        dropFeed();
    if (m_feed)
        return m_feed;
    if (!m_feedMaker) {
        *failure = tr("Cannot open %1: remote meters are not available here").arg(PortName::shownText(m_device));
        return nullptr;
    }
    ReadingFeed *made = m_feedMaker(m_device, this, failure);
    if (!made)
        return nullptr;
    m_feed = made;
    m_feedDevice = m_device;
    // Each handler first makes sure the signal is the current feed's: a dropped feed may
    // still be on its way out.
    connect(made, &ReadingFeed::reading, this, [this, made](const Reading &r) {
        if (made == m_feed)
            feedReading(r);
    });
    connect(made, &ReadingFeed::gapped, this, [this, made] {
        if (made == m_feed && m_feedUp)
            feedGap();
    });
    connect(made, &ReadingFeed::offline, this, [this, made] {
        if (made == m_feed)
            feedOffline();
    });
    connect(made, &ReadingFeed::opened, this, [this, made] {
        if (made == m_feed)
            pendingOpenSucceeded();
    });
    connect(made, &ReadingFeed::failed, this, [this, made](const QString &reason) {
        if (made == m_feed)
            pendingOpenFailed(reason);
    });
    connect(made, &ReadingFeed::lost, this, [this, made] {
        if (made == m_feed)
            feedLost();
    });
    return m_feed;
}

void DMM::dropFeed()
{
    ReadingFeed *remote = m_feed;
    m_feed = nullptr;
    m_feedUp = false;
    if (remote)
        closeAndDeleteLater(remote, this);
}

void DMM::feedReading(const Reading &r)
{
    if (!m_feedUp)
        return;
    // Stamped by the feed with the publisher's time; no frame, so no frame texts.
    m_feedGapped = false;
    readingArrived();
    m_readings.publish(r);
    emit reading(r);
    if (m_frameTexts.connected.isEmpty())
        m_frameTexts.connected = tr("Connected %1").arg(shownName());
    if (!m_reconnectedShown) // after an outage the status keeps saying how long it was
        reportStatus(m_frameTexts.connected);
}

void DMM::feedGap()
{
    if (m_feedGapped)
        return;
    m_feedGapped = true;
    m_readings.publishGap(ReadingGap::Reconnecting);
}

void DMM::feedOffline()
{
    if (!m_feedUp)
        return;
    // Said until readings come again; meanwhile the silence is no news.
    m_watchdog->stop();
    m_sinceReading.invalidate();
    reportStatus(tr("The meter at %1 is offline").arg(shownName()));
    feedGap();
}

void DMM::pendingOpenSucceeded()
{
    if (!m_opening)
        return;
    m_opening = false;
    if (m_openRetried)
        retrySucceeded();
    else
        connectionUp(false);
}

void DMM::pendingOpenFailed(const QString &reason)
{
    if (!m_opening)
        return;
    m_opening = false;
    if (m_openRetried) {
        reportStatus(reason); // not there yet: said once, and tried again
        return;
    }
    setMessage(reason);
    emit error(m_message);
    emit openFailed(reason);
}

void DMM::feedLost()
{
    if (!m_feedUp)
        return;
    m_feedUp = false;
    m_watchdog->stop();
    // The feed is closed and kept: the retries open it again.
    setMessage(tr("Connection to %1 lost.").arg(shownName()));
    emit error(m_message);
    if (m_reconnect) {
        m_lostSince.start();
        m_retry->start();
        // One gap for the outage, even when the feed marked one already.
        feedGap();
    } else {
        dropFeed();
        m_readings.publishGap(ReadingGap::Ended);
    }
    emit connectionLost();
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
