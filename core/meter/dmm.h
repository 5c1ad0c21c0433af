// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/meter/reading.h"
#include "core/meter/readevent.h"
#include "core/meter/readingfeed.h"
#include "core/meter/readingsink.h"
#include "core/transport/transport.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdio>
#include <utility>

class ReaderThread;

// The connected multimeter: owns the transport (core/transport/transport.h: a serial port, a
// USB-HID cable, a network port, made from the port name) and the frame reader, opens the
// transport with the line settings, asks for a value once a second, decodes each frame and publishes every reading
// to the sinks plugged into readings() and through `reading`. Status texts for the status
// line go out through `error`, each time the text changes. While connected, a watchdog
// notices a meter that sends nothing any more. With reconnecting on, a lost device is opened
// again by a timer until it is back or the connection is closed.
// A remote meter (a port name "mqtt://...", "mqtts://...") has no transport: the device opens a
// ReadingFeed for it, made by the maker installed with setFeedMaker(), and treats the feed like
// a transport: its readings go to the sinks with the publisher's times, its loss is retried,
// and a publisher gone offline shows in the status.
class DMM : public QObject
{
    Q_OBJECT
public:
    explicit DMM(QObject *parent = nullptr);

    // The port name (core/transport/portname.h). Another device forgets the stable link found
    // for the old one.
    void setName(const QString &name);
    void setSpeed(int baudRate) { m_baudRate = baudRate; }
    void setFormat(ReadEvent::DataFormat format);
    void setNumValues(int numValues);
    void setPortSettings(int dataBits, int stopBits, int parity, bool externalSetup, bool rts, bool cts,
                         bool dsr, bool dtr);
    void setConsoleLogging(bool on) { m_consoleLogging = on; }
    // Makes the feed of a remote meter's port name (none unless installed: such a port then
    // fails to open). Takes effect at the next open().
    void setFeedMaker(ReadingFeedMaker maker) { m_feedMaker = std::move(maker); }

    // Where the console dump goes (standard output unless changed) and where protocol
    // diagnostics go (standard error unless changed).
    void setConsoleStream(std::FILE *stream) { m_console = stream; }
    void setDiagnosticStream(std::FILE *stream);

    // Whether a lost connection is retried (off unless set): every ReconnectIntervalMs the
    // device is opened again, through the stable link it was found under at open() when
    // there is one, so that it may come back under another tty name. A retry that opens
    // reports "Reconnected %1 after %2 s" and `reconnected`; close() ends the retrying,
    // and so does turning it off.
    void setReconnect(bool on);
    bool reconnects() const { return m_reconnect; }
    bool isReconnecting() const { return m_retry->isActive(); }
    static constexpr int ReconnectIntervalMs = 2000;
    // The folder of stable links to serial devices, /dev/serial/by-id unless changed; empty
    // for none.
    void setLinkFolder(const QString &folder) { m_linkFolder = folder; }
    // The link of that folder that led to the device at the last open(); empty when the
    // device has none or is named by such a link itself.
    QString stableLink() const { return m_link; }

    // Opens the port named by setName(). False when it failed at once (message() says why);
    // a network port may still be connecting when this returns true, and `openFailed` follows
    // if the connect fails. Modem lines the transport cannot set do not fail the open: the
    // status says so once.
    bool open();
    void close();
    bool isOpen() const;

    QString name() const { return m_device; }
    QString message() const { return m_message; }
    // Whether the no-data watchdog runs: only between a successful open and the end of the
    // connection.
    bool watchingForData() const { return m_watchdog->isActive(); }
    // How long the meter may stay silent before it counts as gone quiet: three of the
    // protocol's frame intervals, at least NoDataMinimumMs.
    int noDataTimeoutMs() const;
    static constexpr int NoDataMinimumMs = 3000;
    ReaderThread *reader() const { return m_reader; }

    // The meter as a source of readings: each reading goes to the sinks in the order its frame
    // came, on the thread that reads the port, before `reading` is emitted. The sinks hear a
    // gap when the meter falls silent (Silent, with noData) and when the device is lost
    // (Reconnecting while it is retried, else Ended; before connectionLost). Closing the
    // connection marks no gap: a close on purpose is known to the one who closes, and a reopen
    // for new port settings goes on where it stopped.
    ReadingSource &readings() { return m_readings; }
    const ReadingSource &readings() const { return m_readings; }

    // Decimal point placement shared by the decoders (see meter/decoders.h).
    static QString insertPoint4(const QString &text, int n);
    static QString insertPoint(const QString &text, int n);

signals:
    // One reading, typed: the number in its base unit, quantity, mode, display texts, time.
    void reading(const Reading &reading);
    void error(const QString &message);
    // The device vanished (adapter pulled out, far end closed); the port has been closed.
    void connectionLost();
    // The port is open but no reading came for noDataTimeoutMs() ("No data from %1"); the next
    // reading reports "Connected %1" again.
    void noData();
    // A lost device opened again after outageMs milliseconds; readings follow.
    void reconnected(qint64 outageMs);
    // The port opened (within open(), or when a connect under way succeeded); not for a
    // reconnect, which has `reconnected`.
    void opened();
    // An open() that was still under way failed (the status already says why).
    void openFailed(const QString &reason);

protected:
    void timerEvent(QTimerEvent *event) override;

private slots:
    void lostSLOT();
    void openedSLOT();
    void failedSLOT(const QString &reason);
    void noDataSLOT();
    void retrySLOT();

private:
    // A frame from the reader, decoded; each reading is stamped with the time its bytes came
    // and goes out through reading().
    void decodeFrame(const QByteArray &frame, int id, ReadEvent::DataFormat df);
    // A reading came: the watchdog starts again, and a meter that had gone quiet is back.
    void readingArrived();
    // An open under way (a network port's, a remote meter's feed's) ended.
    void pendingOpenSucceeded();
    void pendingOpenFailed(const QString &reason);
    // A feed's signals: as the transport's and the frames' for a local meter.
    void feedReading(const Reading &r);
    void feedLost();
    void feedOffline();
    // The readings of the remote meter stop: the sinks hear it once until the next reading.
    void feedGap();
    // Whether the port name is a remote meter's, opened through a feed.
    bool isRemote() const;
    // The feed for m_device, made when there is none (null: *failure says why).
    ReadingFeed *feed(QString *failure);
    void dropFeed();
    // The port's name for status texts: a feed's without its password.
    QString shownName() const { return m_feed ? m_feed->displayName() : m_device; }
    // Opens the transport, a serial device on path (the device or its stable link); on
    // failure *failure says why. Pending: opened or failed follows.
    Transport::OpenResult openPort(const QString &path, QString *failure);
    // The transport for m_device, made when there is none (null: *failure says why).
    Transport *transport(QString *failure);
    // The open transport starts delivering; retried: after an outage.
    void connectionUp(bool retried);
    // A retry opened the transport: the outage is over.
    void retrySucceeded();
    // The open port starts delivering: reader, value requests, watchdog.
    void startReading();
    QString findStableLink() const;
    void setMessage(const QString &message);
    // Shows text in the status line unless it shows it already.
    void reportStatus(const QString &text);
    void dropPort();
    void dump(const QByteArray &frame, const char *lineEnd);

    ReadingSource m_readings;
    Transport *m_transport = nullptr;
    ReadingFeedMaker m_feedMaker;
    ReadingFeed *m_feed = nullptr; // a remote meter's, instead of m_transport
    QString m_feedDevice;          // the port name m_feed was made for
    bool m_feedUp = false;         // the feed opened and delivers (as m_timerId for a port)
    bool m_feedGapped = false;     // the sinks heard of a gap since the feed's last reading
    QString m_portDevice;          // the port name m_transport was made for
    bool m_opening = false;        // a Pending open under way
    bool m_openRetried = false;    // that open is a retry after an outage
    bool m_modemLinesTold = false; // since open(): the status said the modem lines could not be set
    int m_baudRate = 600;
    int m_parity = 0;
    int m_stopBits = 1;
    int m_dataBits = 7;
    QString m_device;
    QString m_message;
    struct FrameTexts { QString connected, parserErrors; } m_frameTexts; // status texts of frames for m_device
    ReaderThread *m_reader = nullptr;
    ReadEvent::DataFormat m_format = ReadEvent::Metex14Polling;
    QTimer *m_watchdog = nullptr;
    QTimer *m_retry = nullptr;
    QElapsedTimer m_lostSince;
    // Since the last reading. The watchdog is not restarted for every reading (a fast meter
    // would pay a timer's removal and insertion per frame): when it fires early it waits on for
    // what is left of the silence.
    QElapsedTimer m_sinceReading;
    bool m_reconnect = false;
    bool m_silent = false; // the status shows "No data from ..." until something else
    bool m_reconnectedShown = false; // the status shows "Reconnected ..." until something else
    QString m_linkFolder = QStringLiteral("/dev/serial/by-id");
    QString m_link;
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
