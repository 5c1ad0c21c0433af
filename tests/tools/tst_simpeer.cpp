// SPDX-License-Identifier: GPL-3.0-or-later
// ohmix-sim against an independent decoder. sigrok-cli reads the simulated meter from its
// pseudo-terminal as it reads a real meter's port, with the driver of a meter that has the same
// chipset; ohmix-log decodes the same frames from a file. Both must read the same number, unit
// and coupling: a simulated frame that leaves out a bit the real chipset always sets, or that
// sets one it never sets, shows as a disagreement or as no reading at all on the peer's side.
//
// The peer's serial-port library wants a real serial port; the test preloads serialpeershim
// (built beside it) into sigrok-cli so that it takes the pseudo-terminal. Without sigrok-cli
// installed the test skips.
//
// The meter's annunciators (HOLD, REL, MIN, MAX, AUTO, AC+DC, the battery) are tried one at a
// time: a simulated frame with one status bit lit goes to the peer on a pseudo-terminal of the
// test's own and to ohmix-log from a file, and both must name the same annunciators, so that a
// decoder reading a bit as the wrong one shows.

#include "core/meter/detector.h"
#include "core/meter/encoders.h"
#include "core/meter/readevent.h"
#include "core/meter/reading.h"
#include "core/meter/siprefix.h"

#include <QtTest>

#include <cmath>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

class TestSimPeer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void everyProtocolHasAPeerOrAReason();
    void peerReadsTheSameReading_data();
    void peerReadsTheSameReading();
    void peerReadsTheSameAnnunciators_data();
    void peerReadsTheSameAnnunciators();

private:
    QString m_peer;
};

namespace {
using Format = ReadEvent::DataFormat;
using encoders::Mode;

// The peer's driver for each protocol: a meter with the chipset whose frames the protocol
// carries, and what the driver gives for an overload (infinity, or NaN: no number).
struct PeerDriver {
    Format format;
    const char *driver;
    bool overloadIsNan = false;
};
const PeerDriver peerDrivers[] = {
    {ReadEvent::Metex14Polling, "metex-m3640d"}, // polls with a bare "D"
    {ReadEvent::Voltcraft14, "voltcraft-m4650cr"},
    // The fifteen-byte line is the fourteen-byte one with an LF after its CR.
    {ReadEvent::Voltcraft15, "voltcraft-m4650cr"},
    // The VC 840 has the chipset of the VC 820 and a temperature function (the VC 820's driver
    // reads no temperature).
    {ReadEvent::VC820, "voltcraft-vc840-ser"},
    {ReadEvent::IsoTech22, "uni-t-ut60g-ser"}, // the same eleven-byte line, sent once
    {ReadEvent::VC940, "voltcraft-vc940-ser"},
    {ReadEvent::QM1537, "uni-t-ut61b-ser"},
    {ReadEvent::RS22812, "radioshack-22-812", true},
    {ReadEvent::VC870, "voltcraft-vc870-ser"},
};

// The protocols the peer cannot read, and why.
struct WithoutPeer {
    Format format;
    const char *reason;
};
const WithoutPeer withoutPeer[] = {
    {ReadEvent::PeakTech11, "sigrok-cli has no driver for the PeakTech 451's line of '#' and eleven characters"},
    {ReadEvent::M9803R, "sigrok-cli has no driver for the M9803R's binary frames of digits, function and range"},
};

const PeerDriver *peerOf(Format f)
{
    for (const PeerDriver &p : peerDrivers)
        if (p.format == f)
            return &p;
    return nullptr;
}

// The values each protocol's modes are tried with: a negative reading where the mode has one,
// the coupling of the volts and currents, the protocols' own units (the text meters' frequency
// in kHz: the peer reads a bare "Hz" of their unit column as no unit), and an overload.
struct Case {
    const char *name;
    Mode mode;
    double value;
};
constexpr double Overload = 1e12;
const Case cases[] = {
    {"negative DC volts", Mode::DcVolts, -1.2345},
    {"AC volts", Mode::AcVolts, 230.0},
    {"kilohms", Mode::Ohms, 4700.0},
    {"DC milliamperes", Mode::Current, -0.015},
    {"nanofarads", Mode::Capacitance, 100e-9},
    {"kilohertz", Mode::Frequency, 5000.0},
    {"degrees Celsius", Mode::Temperature, 23.5},
    {"duty cycle", Mode::DutyCycle, 50.0},
    {"overload", Mode::Ohms, Overload},
};

// The line the meter's model table gives the protocol, in the peer's notation ("2400/7o1").
QString serialComm(Format f)
{
    const detection::LineSetting line = detection::usualSetting(f);
    const char parity = line.parityIndex == 1 ? 'e' : line.parityIndex == 2 ? 'o' : 'n';
    return QStringLiteral("%1/%2%3%4").arg(line.baud()).arg(line.dataBits).arg(QLatin1Char(parity)).arg(line.stopBits);
}

// What one side read: the number in its base unit (infinite for an overload), the unit, the
// coupling ("AC", "DC" or empty) and, from Ohmix's side, the mode and the step of the display's
// last digit.
struct Seen {
    double value = 0.0;
    QString unit;
    QString coupling;
    QString mode;
    double resolution = 0.0;
    QStringList flags; // the peer's words after the unit, or ohmix-log's flags column
};

// ohmix-log's symbols for the peer's unit texts.
QString ohmixUnit(const QString &peerUnit)
{
    static const QHash<QString, QString> units = {
        {QStringLiteral("V"), QStringLiteral("V")},        {QStringLiteral("A"), QStringLiteral("A")},
        {QStringLiteral("\u2126"), QStringLiteral("Ohm")}, {QStringLiteral("\u03a9"), QStringLiteral("Ohm")},
        {QStringLiteral("F"), QStringLiteral("F")},
        {QStringLiteral("Hz"), QStringLiteral("Hz")},      {QStringLiteral("\u00b0C"), QStringLiteral("degC")},
        {QStringLiteral("\u00b0F"), QStringLiteral("degF")}, {QStringLiteral("%"), QStringLiteral("%")},
    };
    return units.value(peerUnit, QStringLiteral("peer unit '%1'").arg(peerUnit));
}

QString couplingOf(const QStringList &flags)
{
    const bool ac = flags.contains(QLatin1String("AC"));
    const bool dc = flags.contains(QLatin1String("DC"));
    return ac && dc ? QStringLiteral("AC+DC") : ac ? QStringLiteral("AC") : dc ? QStringLiteral("DC") : QString();
}

// The peer's comma-separated output: comment lines, then a line naming the unit and flags, then
// one value a line. An overload reads as infinity.
bool parsePeer(const QString &output, bool overloadIsNan, QVector<Seen> *samples, QString *why)
{
    QStringList lines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    lines.erase(std::remove_if(lines.begin(), lines.end(), [](const QString &l) { return l.startsWith(QLatin1Char(';')); }),
                lines.end());
    if (lines.size() < 2) {
        *why = QStringLiteral("no reading from the peer");
        return false;
    }
    const QStringList header = lines.takeFirst().trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (header.isEmpty()) {
        *why = QStringLiteral("no unit from the peer");
        return false;
    }
    Seen s;
    s.unit = ohmixUnit(header.first());
    s.coupling = couplingOf(header.mid(1));
    s.flags = header.mid(1);
    for (const QString &line : lines) {
        bool ok = false;
        const QString text = line.trimmed();
        const bool overload = text == QLatin1String("inf") || text == QLatin1String("-inf")
                              || (overloadIsNan && text == QLatin1String("nan"));
        s.value = overload ? INFINITY : text.toDouble(&ok);
        if (!ok && !std::isinf(s.value)) {
            *why = QStringLiteral("peer value '%1' is no number").arg(text);
            return false;
        }
        samples->append(s);
    }
    return true;
}

// ohmix-log's first main record: time, id, value, unit, mode, bar, display, display_unit, flags.
bool parseOhmix(const QString &output, Seen *s, QString *why)
{
    for (const QString &line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList f = line.split(QLatin1Char('\t'));
        if (f.size() != 9) {
            *why = QStringLiteral("record '%1' has no nine fields").arg(line);
            return false;
        }
        if (f.at(1) != QLatin1String("0"))
            continue;
        s->unit = f.at(3);
        s->mode = f.at(4);
        s->flags = f.at(8).split(QLatin1Char(','), Qt::SkipEmptyParts);
        s->coupling = f.at(4) == QLatin1String("AC") || f.at(4) == QLatin1String("DC") ? f.at(4) : QString();
        if (f.at(8).split(QLatin1Char(',')).contains(QLatin1String("overload"))) {
            s->value = INFINITY;
            return true;
        }
        s->value = f.at(2).toDouble();
        // The step of the last digit shown: the digits after the point, in the shown prefix.
        const QString display = f.at(6).trimmed();
        const int point = display.indexOf(QLatin1Char('.'));
        const int decimals = point < 0 ? 0 : display.size() - point - 1;
        int exponent = 0;
        const QString shownUnit = f.at(7);
        if (shownUnit.size() > 1 && f.at(3) != shownUnit && f.at(3) != QLatin1String("deg") + shownUnit)
            siprefix::exponentOf(shownUnit.at(0), &exponent);
        s->resolution = std::pow(10.0, exponent - decimals);
        return true;
    }
    *why = QStringLiteral("no main record from ohmix-log");
    return false;
}

QStringList simArguments(Format f, Mode m, double value)
{
    return {QStringLiteral("--protocol"), ReadEvent::formatName(f), QStringLiteral("--mode"), encoders::modeName(m),
            QStringLiteral("--value"), QString::number(value, 'g', 17)};
}

// Bounds on the waits for the programs; each one normally ends in a fraction of a second.
constexpr int StartMs = 10000;
constexpr int RunMs = 30000;
// Frames a second of the simulated meter on its pseudo-terminal: enough for the peer's search
// for a frame and its two samples to take a moment only.
constexpr int PeerFrameRate = 100;
constexpr int PeerSamples = 2;
// Frames written for ohmix-log: one reading in every protocol, whatever the reader skips while it
// comes into step.
constexpr int LogFrames = 4;
} // namespace

void TestSimPeer::initTestCase()
{
    m_peer = QStandardPaths::findExecutable(QStringLiteral("sigrok-cli"));
    if (m_peer.isEmpty())
        QSKIP("sigrok-cli is not installed (Debian package sigrok-cli): no independent decoder to check the "
              "simulated frames against");
    QVERIFY2(QFileInfo::exists(QStringLiteral(OHMIX_PEER_SHIM)), OHMIX_PEER_SHIM);
}

void TestSimPeer::everyProtocolHasAPeerOrAReason()
{
    for (int f = 0; f < ReadEvent::FormatCount; ++f) {
        int entries = peerOf(Format(f)) ? 1 : 0;
        for (const WithoutPeer &w : withoutPeer)
            if (w.format == f)
                ++entries;
        QVERIFY2(entries == 1, qPrintable(ReadEvent::formatName(f) + QStringLiteral(": one peer driver or one reason")));
    }
    for (const WithoutPeer &w : withoutPeer)
        qInfo("%s is not compared: %s", qPrintable(ReadEvent::formatName(w.format)), w.reason);
}

void TestSimPeer::peerReadsTheSameReading_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("value");
    for (const PeerDriver &p : peerDrivers)
        for (const Case &c : cases)
            if (encoders::supports(p.format, c.mode))
                QTest::newRow(qPrintable(ReadEvent::formatName(p.format) + QLatin1Char(' ') + QLatin1String(c.name)))
                    << int(p.format) << int(c.mode) << c.value;
}

void TestSimPeer::peerReadsTheSameReading()
{
    QFETCH(int, format);
    QFETCH(int, mode);
    QFETCH(double, value);
    const auto f = Format(format);
    const auto m = Mode(mode);
    const PeerDriver *driver = peerOf(f);
    QVERIFY(driver);

    // Ohmix's reading of the frames, from a file.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString frames = dir.filePath(QStringLiteral("frames"));
    QProcess write;
    write.start(QStringLiteral(OHMIX_BIN_DIR "/ohmix-sim"),
                simArguments(f, m, value) << QStringLiteral("--count") << QString::number(LogFrames)
                                          << QStringLiteral("--rate") << QStringLiteral("0") << QStringLiteral("--output")
                                          << frames);
    QVERIFY(write.waitForFinished(RunMs));
    QCOMPARE(write.exitCode(), 0);
    QProcess log;
    log.start(QStringLiteral(OHMIX_BIN_DIR "/ohmix-log"),
              {QStringLiteral("--protocol"), ReadEvent::formatName(f), QStringLiteral("--input"), frames});
    QVERIFY(log.waitForFinished(RunMs));
    Seen ohmix;
    QString why;
    QVERIFY2(parseOhmix(QString::fromUtf8(log.readAllStandardOutput()), &ohmix, &why), qPrintable(why));

    // The peer's reading of the same meter on a pseudo-terminal.
    QProcess sim;
    sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sim.start(QStringLiteral(OHMIX_BIN_DIR "/ohmix-sim"),
              simArguments(f, m, value) << QStringLiteral("--rate") << QString::number(PeerFrameRate));
    QVERIFY(sim.waitForStarted(StartMs));
    while (!sim.canReadLine())
        QVERIFY2(sim.waitForReadyRead(StartMs), "ohmix-sim printed no device");
    const QString device = QString::fromLocal8Bit(sim.readLine()).trimmed();

    QProcess peer;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(OHMIX_PEER_SHIM));
    peer.setProcessEnvironment(env);
    peer.start(m_peer, {QStringLiteral("-d"),
                        QStringLiteral("%1:conn=%2:serialcomm=%3").arg(QLatin1String(driver->driver), device, serialComm(f)),
                        QStringLiteral("--samples"), QString::number(PeerSamples), QStringLiteral("-O"), QStringLiteral("csv")});
    const bool finished = peer.waitForFinished(RunMs);
    if (!finished)
        peer.kill();
    sim.terminate();
    QVERIFY(sim.waitForFinished(RunMs));
    QVERIFY2(finished, "sigrok-cli did not finish");
    const QString peerErrors = QString::fromUtf8(peer.readAllStandardError()).trimmed();
    QVector<Seen> samples;
    QVERIFY2(parsePeer(QString::fromUtf8(peer.readAllStandardOutput()), driver->overloadIsNan, &samples, &why),
             qPrintable(why + QStringLiteral("; sigrok-cli says: ") + peerErrors));
    QCOMPARE(samples.size(), PeerSamples);

    for (const Seen &s : samples) {
        QCOMPARE(s.unit, ohmix.unit);
        if (std::isinf(ohmix.value) || std::isinf(s.value)) {
            QVERIFY2(std::isinf(ohmix.value) && std::isinf(s.value),
                     qPrintable(QStringLiteral("overload on one side only: peer %1, ohmix-log %2").arg(s.value).arg(ohmix.value)));
            continue;
        }
        QVERIFY2(std::fabs(s.value - ohmix.value) <= ohmix.resolution / 2.0,
                 qPrintable(QStringLiteral("peer %1, ohmix-log %2, display step %3").arg(s.value).arg(ohmix.value).arg(ohmix.resolution)));
        // The coupling the meter shows in its volt and current functions, and none in the others.
        // (A diode test is a direct voltage to the peer; Ohmix gives it a mode of its own.)
        if (ohmix.mode != QLatin1String("DI"))
            QCOMPARE(s.coupling, ohmix.coupling);
    }
}

namespace {
// One annunciator case: the simulated frame of a reading with one bit set (byte -1: none), and
// the annunciators both sides must name, in ohmix-log's words and order; nullptr: a frame that
// neither side may read.
struct AnnunciatorCase {
    Format format;
    const char *name;
    Mode mode;
    double value;
    int byte;
    int bit;
    const char *flags;
};
constexpr int NoBit = -1;

// The readings are chosen so that no other bit than the one tried differs from the simulated
// meter's frame; the RS22812 reading has its point in byte 5, because the peer also names the
// point after three digits (bit 3 of byte 3) MAX.
const AnnunciatorCase annunciatorCases[] = {
    {ReadEvent::IsoTech22, "nothing lit", Mode::DcVolts, 1.2345, NoBit, 0, ""},
    {ReadEvent::IsoTech22, "battery: status bit 1", Mode::DcVolts, 1.2345, 6, 1, "lowbat"},
    {ReadEvent::IsoTech22, "option bit 0 names nothing", Mode::DcVolts, 1.2345, 7, 0, ""},
    {ReadEvent::IsoTech22, "MIN: option bit 1", Mode::DcVolts, 1.2345, 7, 1, "min"},
    {ReadEvent::IsoTech22, "MAX: option bit 2", Mode::AcVolts, 230.0, 7, 2, "max"},
    {ReadEvent::IsoTech22, "HOLD: option bit 3", Mode::Ohms, 4700.0, 7, 3, "hold"},
    {ReadEvent::IsoTech22, "AUTO: coupling bit 1", Mode::DcVolts, 1.2345, 8, 1, "auto"},
    {ReadEvent::VC940, "nothing lit", Mode::DcVolts, 1.2345, NoBit, 0, ""},
    {ReadEvent::VC940, "AUTO: option bit 0", Mode::Ohms, 4700.0, 8, 0, "auto"},
    {ReadEvent::VC940, "option bit 1 names nothing", Mode::DcVolts, 1.2345, 8, 1, ""},
    {ReadEvent::VC940, "option bit 3 names nothing", Mode::DcVolts, 1.2345, 8, 3, ""},
    {ReadEvent::VC940, "AC+DC: AC volts with the DC part", Mode::AcVolts, 230.0, 7, 1, "acdc"},
    {ReadEvent::VC940, "AC+DC: DC volts with the AC part", Mode::DcVolts, 1.2345, 7, 0, "acdc"},
    {ReadEvent::VC940, "AC+DC: a current with the AC part", Mode::Current, 0.015, 7, 0, "acdc"},
    {ReadEvent::VC870, "nothing lit: the meter ranges itself", Mode::DcVolts, 1.2345, NoBit, 0, "auto"},
    {ReadEvent::VC870, "range by hand: byte 17 bit 1", Mode::DcVolts, 1.2345, 17, 1, ""},
    {ReadEvent::VC870, "HOLD: byte 17 bit 0", Mode::Ohms, 4700.0, 17, 0, "hold,auto"},
    {ReadEvent::VC870, "REL: byte 16 bit 0", Mode::DcVolts, 1.2345, 16, 0, "rel,auto"},
    {ReadEvent::VC870, "byte 16 bit 1 names nothing", Mode::DcVolts, 1.2345, 16, 1, "auto"},
    {ReadEvent::VC870, "MIN: byte 16 bit 2", Mode::AcVolts, 230.0, 16, 2, "min,auto"},
    {ReadEvent::VC870, "MAX: byte 16 bit 3", Mode::DcVolts, 1.2345, 16, 3, "max,auto"},
    {ReadEvent::VC870, "battery: byte 15 bit 1", Mode::DcVolts, 1.2345, 15, 1, "lowbat,auto"},
    {ReadEvent::QM1537, "nothing lit", Mode::DcVolts, 1.234, NoBit, 0, ""},
    {ReadEvent::QM1537, "HOLD: byte 8 bit 1", Mode::DcVolts, 1.234, 8, 1, "hold"},
    {ReadEvent::QM1537, "REL: byte 8 bit 2", Mode::DcVolts, 1.234, 8, 2, "rel"},
    {ReadEvent::QM1537, "AUTO: byte 8 bit 5", Mode::AcVolts, 230.0, 8, 5, "auto"},
    {ReadEvent::QM1537, "MIN: byte 9 bit 4", Mode::DcVolts, 1.234, 9, 4, "min"},
    {ReadEvent::QM1537, "MAX: byte 9 bit 5", Mode::DcVolts, 1.234, 9, 5, "max"},
    {ReadEvent::QM1537, "battery: byte 9 bit 2", Mode::DcVolts, 1.234, 9, 2, "lowbat"},
    {ReadEvent::QM1537, "AC and DC together: no reading", Mode::AcVolts, 230.0, 8, 4, nullptr},
    {ReadEvent::VC820, "nothing lit", Mode::DcVolts, 1.234, NoBit, 0, ""},
    {ReadEvent::VC820, "AUTO: byte 0 bit 1", Mode::DcVolts, 1.234, 0, 1, "auto"},
    {ReadEvent::VC820, "HOLD: byte 11 bit 0", Mode::DcVolts, 1.234, 11, 0, "hold"},
    {ReadEvent::VC820, "REL: byte 11 bit 1", Mode::AcVolts, 230.0, 11, 1, "rel"},
    {ReadEvent::VC820, "battery: byte 12 bit 0", Mode::DcVolts, 1.234, 12, 0, "lowbat"},
    {ReadEvent::VC820, "AC and DC together: no reading", Mode::AcVolts, 230.0, 0, 2, nullptr},
    {ReadEvent::RS22812, "nothing lit", Mode::DcVolts, 1.234, NoBit, 0, ""},
    {ReadEvent::RS22812, "AUTO: byte 7 bit 0", Mode::DcVolts, 1.234, 7, 0, "auto"},
    {ReadEvent::RS22812, "HOLD: byte 7 bit 4", Mode::DcVolts, 1.234, 7, 4, "hold"},
    {ReadEvent::RS22812, "byte 7 bit 5 names nothing", Mode::DcVolts, 1.234, 7, 5, ""},
    {ReadEvent::RS22812, "MIN: byte 2 bit 0", Mode::DcVolts, 1.234, 2, 0, "min"},
    {ReadEvent::RS22812, "byte 2 bit 1 names nothing", Mode::DcVolts, 1.234, 2, 1, ""},
    {ReadEvent::RS22812, "bit 3 of the first digit names nothing", Mode::DcVolts, 1.234, 6, 3, ""},
};

// The frame with the bit set, whole again: the IsoTech22 line is sent twice, the RS22812 frame
// ends with the sum of its bytes and 57.
QByteArray withBit(Format f, QByteArray frame, int byte, int bit)
{
    if (byte == NoBit)
        return frame;
    encoders::setBit(frame, byte, bit);
    constexpr int IsoTechLine = 11;
    if (f == ReadEvent::IsoTech22)
        encoders::setBit(frame, byte + IsoTechLine, bit);
    if (f == ReadEvent::RS22812) {
        constexpr int ChecksumByte = 8;
        constexpr unsigned ChecksumOffset = 57;
        unsigned sum = ChecksumOffset;
        for (int i = 0; i < ChecksumByte; ++i)
            sum += static_cast<unsigned char>(frame.at(i));
        frame[ChecksumByte] = char(sum & 0xFF);
    }
    return frame;
}

// The annunciators the peer names, in ohmix-log's words and order. Its battery symbol is no
// quantity flag: the peer says it in its log ("Battery is low.").
QString peerAnnunciators(const QStringList &words, const QString &log)
{
    QStringList out;
    const auto add = [&](const char *peerWord, const char *ohmixWord) {
        if (words.contains(QLatin1String(peerWord)))
            out << QLatin1String(ohmixWord);
    };
    add("HOLD", "hold");
    add("REL", "rel");
    add("MIN", "min");
    add("MAX", "max");
    if (log.contains(QLatin1String("Battery is low")))
        out << QStringLiteral("lowbat");
    if (words.contains(QLatin1String("AC")) && words.contains(QLatin1String("DC")))
        out << QStringLiteral("acdc");
    add("AUTO", "auto");
    return out.join(QLatin1Char(','));
}

// ohmix-log's annunciators: its flags column without the kind of the reading.
QString ohmixAnnunciators(const QStringList &flags)
{
    QStringList out = flags;
    out.removeAll(QStringLiteral("overload"));
    out.removeAll(QStringLiteral("logic"));
    return out.join(QLatin1Char(','));
}

// A meter that sends one frame over and over on a pseudo-terminal of its own. The far end is
// held open here in raw mode, so that nothing comes back as an echo and the line is there before
// the peer opens it; while nobody reads it, only a few frames are queued, all of them whole.
class FrameLine
{
public:
    explicit FrameLine(const QByteArray &frame)
        : m_frame(frame)
    {
        m_master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
            return;
        const char *name = ptsname(m_master);
        if (!name)
            return;
        m_slave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
        termios t;
        if (m_slave < 0 || tcgetattr(m_slave, &t) != 0)
            return;
        cfmakeraw(&t);
        if (tcsetattr(m_slave, TCSANOW, &t) != 0)
            return;
        m_device = QString::fromLocal8Bit(name);
        m_timer.setInterval(FrameIntervalMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { send(); });
        m_timer.start();
    }
    ~FrameLine()
    {
        if (m_slave >= 0)
            ::close(m_slave);
        if (m_master >= 0)
            ::close(m_master);
    }
    FrameLine(const FrameLine &) = delete;
    FrameLine &operator=(const FrameLine &) = delete;

    // The device to open; empty when the pseudo-terminal could not be made.
    QString device() const { return m_device; }

private:
    static constexpr int FrameIntervalMs = 10;
    static constexpr int QueuedFrames = 4;

    void send()
    {
        int queued = 0;
        if (ioctl(m_slave, FIONREAD, &queued) == 0 && queued < QueuedFrames * m_frame.size()) {
            const ssize_t written = ::write(m_master, m_frame.constData(), size_t(m_frame.size()));
            Q_UNUSED(written) // a frame the line cannot take now is sent at the next tick
        }
        char echo[256];
        while (::read(m_master, echo, sizeof echo) > 0) {
        }
    }

    QByteArray m_frame;
    int m_master = -1;
    int m_slave = -1;
    QString m_device;
    QTimer m_timer;
};
} // namespace

void TestSimPeer::peerReadsTheSameAnnunciators_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QString>("flags");
    for (const AnnunciatorCase &c : annunciatorCases) {
        QVERIFY(peerOf(c.format));
        const QByteArray simulated = encoders::encode(c.format, {c.mode, c.value, false});
        QVERIFY(!simulated.isEmpty());
        // The bit tried is dark in the simulated frame, so the frame differs from it by that bit.
        QVERIFY(c.byte == NoBit || !(static_cast<unsigned char>(simulated.at(c.byte)) & (1u << c.bit)));
        QTest::newRow(qPrintable(ReadEvent::formatName(c.format) + QLatin1Char(' ') + QLatin1String(c.name)))
            << int(c.format) << withBit(c.format, simulated, c.byte, c.bit) << (c.flags != nullptr)
            << QString::fromLatin1(c.flags ? c.flags : "");
    }
}

void TestSimPeer::peerReadsTheSameAnnunciators()
{
    QFETCH(int, format);
    QFETCH(QByteArray, frame);
    QFETCH(bool, read);
    QFETCH(QString, flags);
    const auto f = Format(format);
    const PeerDriver *driver = peerOf(f);

    // Ohmix's reading of the frame, from a file.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString frames = dir.filePath(QStringLiteral("frames"));
    QFile file(frames);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write(frame.repeated(LogFrames)) == frame.size() * LogFrames);
    file.close();
    QProcess log;
    log.start(QStringLiteral(OHMIX_BIN_DIR "/ohmix-log"),
              {QStringLiteral("--protocol"), ReadEvent::formatName(f), QStringLiteral("--input"), frames});
    QVERIFY(log.waitForFinished(RunMs));
    Seen ohmix;
    QString why;
    const bool ohmixRead = parseOhmix(QString::fromUtf8(log.readAllStandardOutput()), &ohmix, &why);

    // The peer's reading of the same frame on a pseudo-terminal; its log names the battery.
    FrameLine line(frame);
    QVERIFY2(!line.device().isEmpty(), "no pseudo-terminal");
    QProcess peer;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(OHMIX_PEER_SHIM));
    peer.setProcessEnvironment(env);
    peer.start(m_peer, {QStringLiteral("-l"), QStringLiteral("5"), QStringLiteral("-d"),
                        QStringLiteral("%1:conn=%2:serialcomm=%3").arg(QLatin1String(driver->driver), line.device(), serialComm(f)),
                        QStringLiteral("--samples"), QString::number(PeerSamples), QStringLiteral("-O"), QStringLiteral("csv")});
    QVERIFY(peer.waitForStarted(StartMs));
    QEventLoop loop;
    connect(&peer, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), &loop, &QEventLoop::quit);
    QTimer bound;
    bound.setSingleShot(true);
    connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
    bound.start(RunMs);
    if (peer.state() != QProcess::NotRunning)
        loop.exec();
    const bool finished = peer.state() == QProcess::NotRunning;
    if (!finished) {
        peer.kill();
        peer.waitForFinished(RunMs);
    }
    QVERIFY2(finished, "sigrok-cli did not finish");
    const QString peerLog = QString::fromUtf8(peer.readAllStandardError());
    QVector<Seen> samples;
    QString peerWhy;
    const bool peerRead = parsePeer(QString::fromUtf8(peer.readAllStandardOutput()), false, &samples, &peerWhy);

    if (!read) {
        QVERIFY2(!ohmixRead, qPrintable(QStringLiteral("ohmix-log reads a frame the chipset never sends")));
        QVERIFY2(!peerRead, "the peer reads a frame it was expected to refuse");
        return;
    }
    QVERIFY2(ohmixRead, qPrintable(why));
    QVERIFY2(peerRead, qPrintable(peerWhy));
    QCOMPARE(samples.size(), PeerSamples);
    for (const Seen &s : samples)
        QCOMPARE(peerAnnunciators(s.flags, peerLog), flags);
    QCOMPARE(ohmixAnnunciators(ohmix.flags), flags);
}

QTEST_GUILESS_MAIN(TestSimPeer)
#include "tst_simpeer.moc"
