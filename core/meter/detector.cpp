// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/meter/detector.h"

#include "core/meter/decoders.h"
#include "core/meter/metermodels.h"
#include "core/meter/protocol.h"
#include "core/meter/readerthread.h"
#include "core/transport/hidtransport.h"
#include "core/transport/portname.h"
#include "core/transport/transportfactory.h"

#include <QSerialPort>
#include <QTimer>

#include <algorithm>
#include <string_view>
#include <vector>

namespace detection {

// Finds which meter protocol arrives on which port by trying line settings one after another and
// counting the frames that decode. Control runs as nested steps: nextPort opens a device,
// nextSetting configures it and clears the scores, and endSetting judges the scores and moves on
// to one of the two. Received bytes go through take to one frame reader per protocol, whose frames
// come back to frame to be scored. Time decides, not data: only tick ends a setting during a
// search, while frame merely counts. Each search ends in finish, which closes the port before it
// reports.
int LineSetting::baud() const { return metermodels::baudRateForIndex(baudIndex); }

bool LineSetting::sameLine(const LineSetting &o) const
{
    return baudIndex == o.baudIndex && dataBits == o.dataBits && parityIndex == o.parityIndex
           && stopBits == o.stopBits;
}

namespace {
LineSetting settingOf(const MeterModel &m)
{
    LineSetting s;
    s.baudIndex = m.baudIndex;
    s.dataBits = m.dataBits;
    s.parityIndex = m.parityIndex;
    s.stopBits = m.stopBits;
    s.dtr = m.dtr;
    s.rts = m.rts;
    return s;
}

// Distinct settings of the rows that pass the filter, with their row counts, most rows first.
template <typename Filter> QVector<LineSetting> countedSettings(Filter accept)
{
    // Two parallel lists: rows[i] is the number of table rows that share settings[i]. Both grow
    // together, so an index found in one is valid in the other.
    QVector<LineSetting> settings;
    QVector<int> rows;
    for (int row = 0; row < metermodels::count(); ++row) {
        const MeterModel &m = metermodels::at(row);
        if (!accept(m))
            continue;
        const LineSetting s = settingOf(m);
        // The first row seen represents its group. Later rows with the same line but other modem
        // lines only raise the count, so the DTR and RTS that get tried are the first row's.
        const auto it = std::find_if(settings.cbegin(), settings.cend(),
                                     [&s](const LineSetting &known) { return known.sameLine(s); });
        if (it == settings.cend()) {
            settings.append(s);
            rows.append(1);
        } else {
            ++rows[int(it - settings.cbegin())];
        }
    }
    QVector<int> order(settings.size());
    for (int i = 0; i < order.size(); ++i)
        order[i] = i;
    // Indices are sorted instead of the settings, as the comparison looks up counts by original
    // position. Counts of 2, 5, 2 give the order 1, 0, 2: the stable sort keeps the two equal ones
    // in table order.
    std::stable_sort(order.begin(), order.end(), [&rows](int a, int b) { return rows[a] > rows[b]; });
    QVector<LineSetting> sorted;
    for (int i : order)
        sorted.append(settings[i]);
    return sorted;
}

const char *parityOption(int parityIndex)
{
    switch (parityIndex) {
    case 1: return "even";
    case 2: return "odd";
    default: return "none";
    }
}
} // namespace

LineSetting descriptorSetting(ReadEvent::DataFormat format)
{
    LineSetting s;
    const protocol::Descriptor *d = protocol::descriptor(format);
    // Without a descriptor the caller gets the default setting: baud index 0, 8 data bits, no
    // parity, 1 stop bit, both modem lines off.
    if (!d)
        return s;
    s.baudIndex = metermodels::indexForBaudRate(d->line.baud);
    s.dataBits = d->line.dataBits;
    s.parityIndex = metermodels::parityIndexForLetter(d->line.parity);
    s.stopBits = d->line.stopBits;
    // As every row of the table has them: DTR on feeds an optical cable, RTS off.
    s.dtr = true;
    s.rts = false;
    return s;
}

QVector<LineSetting> tableSettings()
{
    QVector<LineSetting> settings = countedSettings([](const MeterModel &) { return true; });
    // A protocol no row names is tried on its descriptor's line, after the table's.
    for (int format = 0; format < ReadEvent::FormatCount; ++format) {
        const auto f = ReadEvent::DataFormat(format);
        if (!countedSettings([f](const MeterModel &m) { return m.protocol == f; }).isEmpty())
            continue;
        const LineSetting s = descriptorSetting(f);
        // Several protocols without a row may share one line. Checking against everything gathered
        // so far, including settings appended in this loop, keeps each line from being listened to
        // twice.
        if (std::none_of(settings.cbegin(), settings.cend(),
                         [&s](const LineSetting &known) { return known.sameLine(s); }))
            settings.append(s);
    }
    return settings;
}

LineSetting usualSetting(ReadEvent::DataFormat format)
{
    const QVector<LineSetting> settings = countedSettings([format](const MeterModel &m) { return m.protocol == format; });
    return settings.isEmpty() ? descriptorSetting(format) : settings.first();
}

QVector<int> fittingModels(ReadEvent::DataFormat format, const LineSetting &line)
{
    QVector<int> rows;
    for (int row = 0; row < metermodels::count(); ++row) {
        const MeterModel &m = metermodels::at(row);
        if (m.protocol == format && settingOf(m).sameLine(line))
            rows.append(row);
    }
    return rows;
}

QString optionLine(const Result &r)
{
    QString line = QStringLiteral("--protocol %1 --baud %2 --bits %3 --parity %4 --stop-bits %5")
                       .arg(ReadEvent::formatName(r.protocol))
                       .arg(r.line.baud())
                       .arg(r.line.dataBits)
                       .arg(QLatin1String(parityOption(r.line.parityIndex)))
                       .arg(r.line.stopBits);
    // One value is left out of the text, so the option appears only when more were counted.
    if (r.numValues > 1)
        line += QStringLiteral(" --values %1").arg(r.numValues);
    return line;
}

} // namespace detection

using detection::LineSetting;
using detection::Result;

namespace {
constexpr int MaxValues = 4;

QString lineText(const LineSetting &s)
{
    // The parity index picks its letter from "NEO", clamped so that an index out of range cannot
    // read past the string. 7 data bits, parity index 2 and 1 stop bit at 2400 read "2400 baud
    // 7O1".
    return QStringLiteral("%1 baud %2%3%4")
        .arg(s.baud())
        .arg(s.dataBits)
        .arg(QLatin1Char("NEO"[std::clamp(s.parityIndex, 0, 2)]))
        .arg(s.stopBits);
}
} // namespace

MeterDetector::MeterDetector(QObject *parent)
    : QObject(parent)
    , m_settings(detection::tableSettings())
{
    qRegisterMetaType<detection::Result>();
    for (int format = 0; format < ReadEvent::FormatCount; ++format) {
        // The readers are not started and get no device here; they only cut frames out of the
        // bytes that take feeds them. A reader's place in m_readers is its format number, the same
        // index m_scores uses.
        auto *reader = new ReaderThread(this);
        reader->setFormat(ReadEvent::DataFormat(format));
        reader->setDiagnosticStream(nullptr); // a wrong guess is no news
        connect(reader, &ReaderThread::readEvent, this, &MeterDetector::frame);
        m_readers[size_t(format)] = reader;
    }
    m_tick = new QTimer(this);
    m_tick->setInterval(TickMs);
    connect(m_tick, &QTimer::timeout, this, &MeterDetector::tick);
}

MeterDetector::~MeterDetector() { closePort(); }

void MeterDetector::setPorts(const QStringList &ports) { m_ports = ports; }

void MeterDetector::setSettings(const QVector<LineSetting> &settings) { m_settings = settings; }

void MeterDetector::start()
{
    m_running = true;
    // One before the first port, because nextPort increments before it looks. nextSetting relies
    // on the same rule for m_settingIndex.
    m_portIndex = -1;
    m_anyBytes = m_anyPortOpened = m_haveMatch = false;
    m_matchLength = m_nearDecoded = 0;
    m_portError.clear();
    m_match = m_near = Result();
    // Must run before nextPort: with no usable port, nextPort goes straight to finish, which stops
    // this timer. Started afterwards, it would keep ticking with no search running. It also means
    // finished can be emitted before start returns.
    m_tick->start();
    nextPort();
}

void MeterDetector::cancel()
{
    // Keeps a late cancel from emitting finished a second time for a search that has already
    // reported.
    if (!m_running)
        return;
    Result r;
    r.outcome = Result::Cancelled;
    finish(r);
}

namespace {
Transport::LineSettings cableLine(const LineSetting &s)
{
    Transport::LineSettings line;
    line.baudRate = s.baud();
    line.dataBits = s.dataBits;
    line.parity = metermodels::parityCodeForIndex(s.parityIndex);
    line.stopBits = s.stopBits;
    line.dtr = s.dtr;
    line.rts = s.rts;
    return line;
}
} // namespace

void MeterDetector::closePort()
{
    delete m_cable;
    m_cable = nullptr;
    if (!m_port)
        return;
    m_port->close(); // puts the line settings back as they were before
    delete m_port;
    m_port = nullptr;
}

void MeterDetector::nextPort()
{
    closePort();
    // Only a match that fits a table row ends the search here. One that fits none is kept while
    // the remaining ports are tried, and is reported once they run out.
    if (m_haveMatch && !m_match.models.isEmpty()) {
        finish(m_match);
        return;
    }
    while (++m_portIndex < m_ports.size()) {
        PortName name;
        QString error;
        // A name that does not parse, or parses as another kind, is not an error here: it falls
        // through and is tried as a serial port.
        if (PortName::parse(m_ports.at(m_portIndex), &name, &error) && name.kind == PortName::Kind::Hid) {
            // Opened at each setting; this open with the first one tells whether it is there.
            m_cable = transports::create(name, this, &error);
            if (m_cable && !m_settings.isEmpty()) {
                if (m_cable->open(cableLine(m_settings.first())) == Transport::OpenResult::Opened)
                    break;
                error = m_cable->failureText();
            }
            // Holds just the latest failure. It is shown only if no port opened at all, since one
            // that opened leads to a more useful result.
            m_portError = error;
            delete m_cable;
            m_cable = nullptr;
            continue;
        }
        auto *port = new QSerialPort(m_ports.at(m_portIndex), this);
        if (port->open(QIODevice::ReadWrite)) {
            m_port = port;
            break;
        }
        m_portError = tr("Cannot open %1: %2").arg(m_ports.at(m_portIndex), port->errorString());
        delete port;
    }
    // Neither pointer set means the list of ports is used up. The cases are tested from the most
    // to the least that is known, and the flags cover every port tried, so one dead port does not
    // hide what another one showed.
    if (!m_port && !m_cable) {
        Result r;
        if (m_haveMatch) {
            r = m_match;
        } else if (!m_anyPortOpened) {
            r.outcome = Result::PortFailed;
            r.text = m_ports.isEmpty() ? tr("No serial port found.") : m_portError;
        } else if (!m_anyBytes) {
            r.outcome = Result::NoData;
            r.text = tr("No data. Is the meter's interface switched on, and is the cable plugged into the meter? "
                        "Optical cables need DTR or RTS to power them.");
        } else if (m_nearDecoded > 0) {
            r = m_near;
            r.outcome = Result::Unstable;
            r.text = tr("Frames of %1 arrive at %2 baud, but they do not decode steadily: check the cable and "
                        "the meter's mode, or try this protocol by hand.")
                         .arg(ReadEvent::formatName(m_near.protocol))
                         .arg(m_near.line.baud());
        } else {
            r.outcome = Result::UnknownFormat;
            r.text = tr("Data arrive, but in no known format: the meter may use a protocol Ohmix does not know.");
        }
        finish(r);
        return;
    }
    m_anyPortOpened = true;
    if (m_cable)
        connect(m_cable, &Transport::readyRead, this, &MeterDetector::readCable);
    else
        connect(m_port, &QSerialPort::readyRead, this, &MeterDetector::readPort);
    // Started once per port, not per setting: all settings of a port share PortBudgetMs. A silent
    // setting takes about ListenMs + AnswerMs = 1800 ms, so roughly 16 of them fit into 29000 ms.
    m_portClock.start();
    m_settingIndex = -1;
    nextSetting();
}

bool MeterDetector::configureCable(const LineSetting &s)
{
    auto *cable = qobject_cast<hid::HidTransport *>(m_cable);
    // Once the chip is known, a rate it does not run is refused without another open. While it is
    // still unknown, the open goes ahead and the same check follows it.
    if (cable && cable->chip() != hid::Chip::None && !hid::runsAt(cable->chip(), s.baud()))
        return false;
    if (m_cable->open(cableLine(s)) != Transport::OpenResult::Opened) {
        m_portError = m_cable->failureText();
        return false;
    }
    return !cable || hid::runsAt(cable->chip(), s.baud());
}

bool MeterDetector::configure(const LineSetting &s)
{
    if (m_cable)
        return configureCable(s);
    // The rate is the one property that must take effect; if it cannot be set, the setting is
    // skipped.
    if (!m_port->setBaudRate(s.baud()))
        return false;
    // A port that cannot change the character format or the modem lines (a pseudo-terminal
    // keeps 8 bits without parity and has no modem lines) still hears a meter at this rate:
    // "cannot set" is no reason to skip the setting.
    m_port->setDataBits(QSerialPort::DataBits(s.dataBits));
    m_port->setParity(QSerialPort::Parity(metermodels::parityCodeForIndex(s.parityIndex)));
    m_port->setStopBits(QSerialPort::StopBits(s.stopBits));
    m_port->setFlowControl(QSerialPort::NoFlowControl);
    m_port->setDataTerminalReady(s.dtr);
    m_port->setRequestToSend(s.rts);
    m_port->clearError();
    return true;
}

void MeterDetector::nextSetting()
{
    // Settings that cannot be configured are passed over within this loop. When the list or the
    // port's time is used up, the search goes on to the next port.
    while (++m_settingIndex < m_settings.size() && m_portClock.elapsed() < PortBudgetMs) {
        const LineSetting &s = m_settings.at(m_settingIndex);
        if (!configure(s))
            continue;
        // Drops bytes still buffered from the previous setting, which would otherwise be counted
        // and framed as if they had come at this one.
        if (m_port)
            m_port->clear();
        for (ReaderThread *reader : m_readers) {
            reader->setHandle(nullptr); // forgets the bytes since the last frame end
            reader->socketClose();      // the next frame is the main value
        }
        m_scores.fill(Score());
        m_bytes = m_bytesPolling = 0;
        m_polling = false;
        m_settingClock.start();
        // Steps count across ports: with 2 ports and 5 settings, the third setting of the second
        // port is 1 * 5 + 2 = 7 of 10. The number jumps when settings are skipped or a port is
        // left early.
        emit progress(m_portIndex * m_settings.size() + m_settingIndex, stepCount(),
                      tr("Listening on %1 at %2 ...").arg(m_ports.at(m_portIndex), lineText(s)));
        return;
    }
    nextPort();
}

bool MeterDetector::candidate(ReadEvent::DataFormat format) const
{
    const protocol::Descriptor *d = protocol::descriptor(format);
    // Before the first request only continuous protocols may score, afterwards only polled ones. A
    // frame that looks like a polled protocol's but came unasked therefore counts for nothing.
    return d && d->polled() == m_polling;
}

void MeterDetector::readPort()
{
    if (!m_port)
        return;
    take(m_port->readAll());
}

void MeterDetector::readCable()
{
    if (!m_cable)
        return;
    QByteArray bytes;
    char buffer[256];
    Transport::ReceiveTime at;
    for (qint64 n; (n = m_cable->read(buffer, sizeof buffer, &at)) > 0;)
        bytes.append(buffer, static_cast<int>(n));
    take(bytes);
}

void MeterDetector::take(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    // Counted before the bytes are fed, and whether or not they form a frame: tick needs to tell a
    // silent line from one with unreadable data.
    m_bytes += bytes.size();
    if (m_polling)
        m_bytesPolling += bytes.size();
    m_anyBytes = true;
    for (ReaderThread *reader : m_readers)
        reader->feed(bytes);
}

void MeterDetector::frame(const QByteArray &frame, int id, ReadEvent::DataFormat format)
{
    if (!candidate(format))
        return;
    Score &s = m_scores[size_t(format)];
    const decoders::Result decoded = decoders::decode(frame, id, format);
    if (decoded.records.isEmpty()) {
        // A bad frame breaks the run but leaves best and decoded alone. Two good frames, a bad one
        // and two more give decoded 4 and best 2, which is short of MatchFrames and makes the
        // protocol a near miss.
        s.streak = 0;
        return;
    }
    ++s.decoded;
    s.best = std::max(s.best, ++s.streak);
    s.maxReadings = std::max(s.maxReadings, int(decoded.records.size()));
    // Counts the frames since the last request, as a polled meter may answer one request with
    // several. endSetting turns the highest count into the number of values.
    s.maxPerRequest = std::max(s.maxPerRequest, ++s.perRequest);
}

void MeterDetector::sendRequest()
{
    // Has to come before the writes, so that the answers to this request are counted from zero.
    for (Score &s : m_scores)
        s.perRequest = 0;
    m_lastRequestMs = m_settingClock.elapsed();
    // A short or failed write is not retried; the next request follows in RequestEveryMs.
    // Each polled protocol's request, as the frame reader sends it; one that several share goes
    // out once.
    std::vector<std::string_view> sent;
    for (int format = 0; format < ReadEvent::FormatCount; ++format) {
        const std::string_view request = protocol::descriptor(format)->poll.request;
        if (request.empty() || std::find(sent.cbegin(), sent.cend(), request) != sent.cend())
            continue;
        sent.push_back(request);
        if (m_cable)
            m_cable->write(request.data(), qint64(request.size()));
        else
            m_port->write(request.data(), qint64(request.size()));
    }
}

// How long the current setting may take: a continuous protocol that decoded a frame gets the
// time for a full run of frames at its interval.
int MeterDetector::settingLimitMs() const
{
    int limit = NoFrameMs;
    for (int format = 0; format < ReadEvent::FormatCount; ++format) {
        const protocol::Descriptor *d = protocol::descriptor(format);
        // At an interval of 1000 ms this is (3 + 1) * 1000 + 300 = 4300 ms; at 300 ms it is 1500,
        // and NoFrameMs (1800) stands.
        if (m_scores[size_t(format)].decoded > 0 && !d->polled())
            limit = std::max(limit, (MatchFrames + 1) * d->intervalMs + ListenMs / 4);
    }
    return limit;
}

void MeterDetector::tick()
{
    if (!m_port && !m_cable)
        return;
    const qint64 t = m_settingClock.elapsed();
    // The port's budget ends even a setting that is doing well. endSetting still judges what has
    // been scored up to then.
    bool done = m_portClock.elapsed() >= PortBudgetMs;
    // A match ends the setting once no other protocol is midway through a run of its own: the
    // halves of a frame that repeats its line decode too, and sooner than the whole.
    bool matched = false;
    bool midway = false;
    for (const Score &s : m_scores) {
        matched = matched || s.best >= MatchFrames;
        midway = midway || (s.streak > 0 && s.best < MatchFrames);
    }
    done = done || (matched && (!midway || t >= settingLimitMs()));
    if (!m_polling) {
        if (m_bytes == 0 && t >= ListenMs) {
            // Set before the request goes out, so that its answers count as polled bytes and for
            // the polled protocols. The setting does not go back to plain listening.
            m_polling = true;
            m_pollStartMs = t;
            sendRequest();
        } else if (m_bytes > 0 && t >= settingLimitMs()) {
            done = true;
        }
    } else {
        const qint64 polled = t - m_pollStartMs;
        // A line that stays silent is given up after 600 ms, by when a second request has normally
        // gone out. One that answers gets (3 + 2) * 400 = 2000 ms, about five requests for the
        // three good frames needed.
        if ((m_bytesPolling == 0 && polled >= AnswerMs) || polled >= (MatchFrames + 2) * RequestEveryMs)
            done = true;
        else if (t - m_lastRequestMs >= RequestEveryMs)
            sendRequest();
    }
    if (done)
        endSetting();
}

void MeterDetector::endSetting()
{
    const LineSetting &line = m_settings.at(m_settingIndex);
    for (int format = 0; format < ReadEvent::FormatCount; ++format) {
        const Score &s = m_scores[size_t(format)];
        const auto f = ReadEvent::DataFormat(format);
        if (s.best >= MatchFrames) {
            Result r;
            r.outcome = Result::Found;
            r.port = m_ports.at(m_portIndex);
            r.protocol = f;
            r.line = line;
            // A polled protocol's values come as separate frames per request, a continuous one's
            // as readings within one frame.
            r.numValues = std::clamp(protocol::descriptor(format)->polled() ? s.maxPerRequest : s.maxReadings, 1,
                                     MaxValues);
            r.models = detection::fittingModels(f, line);
            // Table rows that fit come first: the same bytes read alike at every setting of
            // their baud rate where no parity or framing error shows.
            // Of two protocols that both decode (a CR-ended frame inside a CR LF one), the longer
            // frame explains more of the bytes.
            const int length = protocol::descriptor(format)->length;
            // A fit with the table outranks length, and length decides only between two that both
            // fit or both do not. On equal length the earlier match stays.
            const bool better = !m_haveMatch || (!r.models.isEmpty() && m_match.models.isEmpty())
                                || (r.models.isEmpty() == m_match.models.isEmpty() && length > m_matchLength);
            if (better) {
                m_match = r;
                m_matchLength = length;
                m_haveMatch = true;
            }
        } else if (s.decoded > m_nearDecoded) {
            m_nearDecoded = s.decoded;
            m_near.port = m_ports.at(m_portIndex);
            m_near.protocol = f;
            m_near.line = line;
        }
    }
    // nextPort sees the same condition and finishes. A match without table rows lets the remaining
    // settings run, as one of them may fit better.
    if (m_haveMatch && !m_match.models.isEmpty()) {
        nextPort();
        return;
    }
    nextSetting();
}

void MeterDetector::finish(Result result)
{
    // Everything is put to rest before the signal, so a receiver can open the port itself or call
    // start again at once. The result is taken by value because start clears m_match, which may be
    // its source.
    closePort();
    m_tick->stop();
    m_running = false;
    emit finished(result);
}
