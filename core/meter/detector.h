// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Meter detection: listens on serial ports at each distinct line setting of the model table and
// tells which protocol arrives there. Widget-free; the meter page's Detect dialog and
// `ohmix-log --detect` drive it.

#include "core/meter/readevent.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>

class QSerialPort;
class QTimer;
class ReaderThread;
class Transport;

namespace detection {

// One line setting, in the meter page's combo indices (metermodels.h), with the modem lines the
// table's rows of that setting set.
struct LineSetting {
    int baudIndex = 0;
    int dataBits = 8;
    int parityIndex = 0; // 0 none, 1 even, 2 odd
    int stopBits = 1;
    bool dtr = false;
    bool rts = false;

    int baud() const;
    // Baud, data bits, parity and stop bits agree (the modem lines may differ).
    bool sameLine(const LineSetting &other) const;
};

// The distinct line settings of the model table, the one most rows use first (ties in table
// order), then the descriptor's line of each protocol that no row names (when no row has it).
QVector<LineSetting> tableSettings();
// The line setting most of the table's rows of the protocol use; the descriptor's line
// (protocol::Descriptor::line) when no row names the protocol.
LineSetting usualSetting(ReadEvent::DataFormat format);
// The descriptor's line of the protocol, with the modem lines every table row sets.
LineSetting descriptorSetting(ReadEvent::DataFormat format);
// The table rows (metermodels::at) of the protocol on this line.
QVector<int> fittingModels(ReadEvent::DataFormat format, const LineSetting &line);

struct Result {
    enum Outcome {
        Found,         // a protocol decoded steadily on one setting
        NoData,        // not one byte at any setting
        UnknownFormat, // bytes, but no frame of any protocol decoded
        Unstable,      // some frames of one protocol decoded, never three in a row
        PortFailed,    // no port could be opened
        Cancelled,
    };
    Outcome outcome = NoData;
    QString port; // where it was found (or the closest protocol was seen)
    ReadEvent::DataFormat protocol = ReadEvent::Metex14Polling;
    LineSetting line;
    int numValues = 1;
    QVector<int> models; // rows of the model table that fit
    QString text;        // what to check, for every outcome but Found and Cancelled
};

// The options `ohmix-log` takes for this protocol and line ("--protocol VC820 --baud 2400 --bits 8
// --parity none --stop-bits 1", with "--values N" for more than one value).
QString optionLine(const Result &result);

} // namespace detection

Q_DECLARE_METATYPE(detection::Result)

// Runs the search. Per port it opens the device once, and per line setting it configures it,
// listens without sending for ListenMs; a setting that brought no byte then gets the polled
// protocols' requests every RequestEveryMs. Every protocol's framer (a ReaderThread fed with
// the bytes) counts the frames that decode to readings in a row: unasked frames count for the
// continuous protocols, answers for the polled ones. A setting ends when one protocol has
// MatchFrames in a row, when it stays silent, or when its bytes never decode; a match whose
// protocol and line fit table rows ends the search. The port is closed (its settings restored)
// when the search leaves it. A USB-HID cable (a port named hid:... or /dev/hidrawN) is opened
// again for each setting, as it takes its line at the open, and tried only at the rates its
// chip runs.
class MeterDetector : public QObject
{
    Q_OBJECT
public:
    static constexpr int MatchFrames = 3;
    static constexpr int ListenMs = 1200;      // longer than the slowest continuous meter's interval
    static constexpr int AnswerMs = 600;       // the polled meter's first byte after a request
    static constexpr int NoFrameMs = 1800;     // bytes without one decoded frame for this long: next setting
    static constexpr int RequestEveryMs = 400;
    static constexpr int PortBudgetMs = 29000; // the whole search on one port
    static constexpr int TickMs = 50;

    explicit MeterDetector(QObject *parent = nullptr);
    ~MeterDetector() override;

    void setPorts(const QStringList &ports);
    // Replaces the table's settings (tests, a narrowed search).
    void setSettings(const QVector<detection::LineSetting> &settings);
    void start();
    // Stops at once, closes the port and reports Cancelled.
    void cancel();
    bool isRunning() const { return m_running; }
    int stepCount() const { return int(m_ports.size() * m_settings.size()); }

signals:
    // Before each setting: steps done so far of stepCount(), and what is being tried.
    void progress(int step, int steps, const QString &text);
    void finished(const detection::Result &result);

private:
    struct Score {
        int streak = 0;   // decoded frames in a row
        int best = 0;     // longest streak
        int decoded = 0;  // frames that decoded to readings
        int maxReadings = 0;
        int perRequest = 0;
        int maxPerRequest = 0;
    };

    void nextPort();
    void nextSetting();
    void endSetting();
    bool configure(const detection::LineSetting &s);
    // Opens the HID cable of the current port at s: false when its chip does not run that rate
    // or it would not open (m_portError says why).
    bool configureCable(const detection::LineSetting &s);
    void readPort();
    void readCable();
    // Counts the bytes read from the port or cable and feeds them to every protocol's reader.
    void take(const QByteArray &bytes);
    void frame(const QByteArray &frame, int id, ReadEvent::DataFormat format);
    void tick();
    void sendRequest();
    void closePort();
    void finish(detection::Result result);
    bool candidate(ReadEvent::DataFormat format) const;
    int settingLimitMs() const;

    QStringList m_ports;
    QVector<detection::LineSetting> m_settings;
    std::array<ReaderThread *, ReadEvent::FormatCount> m_readers{};
    std::array<Score, ReadEvent::FormatCount> m_scores{};
    QSerialPort *m_port = nullptr;
    Transport *m_cable = nullptr; // the port is a USB-HID cable: instead of m_port
    QTimer *m_tick = nullptr;
    QElapsedTimer m_settingClock;
    QElapsedTimer m_portClock;
    int m_portIndex = -1;
    int m_settingIndex = -1;
    bool m_running = false;
    bool m_polling = false;
    qint64 m_pollStartMs = 0;
    qint64 m_lastRequestMs = 0;
    qint64 m_bytes = 0;       // at this setting
    qint64 m_bytesPolling = 0; // since the first request
    bool m_anyBytes = false;  // at any setting of any port
    bool m_anyPortOpened = false;
    QString m_portError;
    bool m_haveMatch = false;
    detection::Result m_match;
    int m_matchLength = 0;
    int m_nearDecoded = 0;
    detection::Result m_near;
};
