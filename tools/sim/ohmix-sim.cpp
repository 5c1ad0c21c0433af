// SPDX-License-Identifier: GPL-3.0-or-later
// ohmix-sim: a simulated multimeter. Encodes readings of a chosen mode and wave into the frames
// of one of the protocols and sends them like the meter would: over a pseudo-terminal
// whose far end it prints (and links), or into a file or standard output.

#include "core/meter/detector.h"
#include "core/meter/encoders.h"
#include "core/meter/protocol.h"
#include "core/meter/readevent.h"
#include "core/meter/uartline.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <climits>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace {

enum ExitCode {
    ExitOk = 0,
    ExitBadArguments = 1,
    ExitIoError = 2,
};

struct Options {
    ReadEvent::DataFormat protocol = ReadEvent::Metex14Polling;
    encoders::Mode mode = encoders::Mode::DcVolts;
    encoders::Wave wave = encoders::Wave::Const;
    double value = 0.0; // 0: the wave's default
    double rate = 2.0;  // frames per second; 0: as fast as the output takes them
    bool strictLine = false; // the reader's baud rate decides what it reads
    bool silent = false;     // a meter whose interface is off
    QString link;
    QString output; // empty: pseudo-terminal
    qint64 count = 0; // 0: no limit
};

void printError(const QString &text)
{
    std::fprintf(stderr, "ohmix-sim: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

QStringList modeNames(ReadEvent::DataFormat f)
{
    QStringList names;
    for (encoders::Mode m : encoders::modes(f))
        names << encoders::modeName(m);
    return names;
}

constexpr double MinRate = 1e-6; // one frame in 1e9 ms
constexpr double MaxRate = 1000.0; // one frame a millisecond

int intervalMs(double rate) { return int(std::lround(1000.0 / rate)); }

// How often the pseudo-terminal's far end is looked at, open or not.
constexpr int FarEndWatchMs = 20;

// Returns -1 when the arguments are fine, else the exit code.
int parseArguments(const QCoreApplication &app, Options *o)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Simulates a digital multimeter of any protocol that --protocol names.\n"
                       "Without --output it opens a pseudo-terminal, prints the device path of its far end as the\n"
                       "first line of standard output and streams frames there (a polled protocol answers each of\n"
                       "its requests) while the far end is open; what falls in between is lost, as on a serial line.\n"
                       "The meter's line is the one most model table rows of its protocol use. With --strict-line a\n"
                       "reader at another baud rate gets what a UART at its rate reads from that line.\n"
                       "Modes: dc-volts, ac-volts, ohms, capacitance, frequency, current, diode, temperature,\n"
                       "duty-cycle (as far as the protocol has them). Values are in V, Ohm, F, Hz, A, C and %.\n"
                       "Waves: const (the value), ramp (rises across all ranges, alternately negative, then an\n"
                       "overload), sine (amplitude the value), steps (the middle of each range, then an overload).\n"
                       "Exit codes: 0 success, 1 bad arguments, 2 output or pseudo-terminal error."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOptions({
        {QStringLiteral("protocol"),
         QStringLiteral("Wire protocol: enumerator name (e.g. VC820) or number 0..%1.").arg(ReadEvent::FormatCount - 1),
         QStringLiteral("P")},
        {QStringLiteral("mode"), QStringLiteral("Measuring mode (default dc-volts)."), QStringLiteral("MODE")},
        {QStringLiteral("wave"), QStringLiteral("const, ramp, sine or steps (default const)."),
         QStringLiteral("WAVE")},
        {QStringLiteral("value"),
         QStringLiteral("Value of const, amplitude of sine, top of ramp (default: a typical value / 95 % of the "
                        "top range)."),
         QStringLiteral("X")},
        {QStringLiteral("rate"),
         QStringLiteral("Frames per second, 0.000001 to 1000 (default 2; 0: as fast as the reader takes them)."),
         QStringLiteral("FRAMES_PER_SECOND")},
        {QStringLiteral("strict-line"),
         QStringLiteral("Send what a UART at the reader's baud rate reads from the meter's line.")},
        {QStringLiteral("silent"), QStringLiteral("Send nothing, like a meter whose interface is off.")},
        {QStringLiteral("link"), QStringLiteral("Make a symbolic link PATH to the pseudo-terminal."),
         QStringLiteral("PATH")},
        {QStringLiteral("output"), QStringLiteral("Write the frames to FILE (- for standard output) instead."),
         QStringLiteral("FILE")},
        {QStringLiteral("count"), QStringLiteral("Stop after N frames."), QStringLiteral("N")},
    });
    if (!parser.parse(app.arguments())) {
        printError(parser.errorText());
        return ExitBadArguments;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        std::printf("%s", parser.helpText().toLocal8Bit().constData());
        return ExitOk;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        std::printf("%s %s\n", qPrintable(QCoreApplication::applicationName()),
                    qPrintable(QCoreApplication::applicationVersion()));
        return ExitOk;
    }
    if (!parser.positionalArguments().isEmpty()) {
        printError(QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first()));
        return ExitBadArguments;
    }
    if (!parser.isSet(QStringLiteral("protocol"))) {
        printError(QStringLiteral("missing --protocol"));
        return ExitBadArguments;
    }
    const int format = ReadEvent::formatFromString(parser.value(QStringLiteral("protocol")));
    if (format < 0) {
        printError(QStringLiteral("bad value for --protocol: '%1' (a protocol name or 0 to %2)")
                       .arg(parser.value(QStringLiteral("protocol")))
                       .arg(ReadEvent::FormatCount - 1));
        return ExitBadArguments;
    }
    o->protocol = ReadEvent::DataFormat(format);

    if (parser.isSet(QStringLiteral("mode"))) {
        const QString text = parser.value(QStringLiteral("mode"));
        if (!encoders::modeFromString(text, &o->mode)) {
            printError(QStringLiteral("bad value for --mode: '%1'").arg(text));
            return ExitBadArguments;
        }
    }
    if (!encoders::supports(o->protocol, o->mode)) {
        printError(QStringLiteral("protocol %1 has no mode %2 (it has: %3)")
                       .arg(ReadEvent::formatName(o->protocol), encoders::modeName(o->mode),
                            modeNames(o->protocol).join(QStringLiteral(", "))));
        return ExitBadArguments;
    }
    if (parser.isSet(QStringLiteral("wave"))) {
        const QString text = parser.value(QStringLiteral("wave"));
        if (!encoders::waveFromString(text, &o->wave)) {
            printError(QStringLiteral("bad value for --wave: '%1' (const, ramp, sine or steps)").arg(text));
            return ExitBadArguments;
        }
    }
    if (parser.isSet(QStringLiteral("value"))) {
        bool ok = false;
        const QString text = parser.value(QStringLiteral("value"));
        o->value = text.toDouble(&ok);
        if (!ok || !std::isfinite(o->value)) {
            printError(QStringLiteral("bad value for --value: '%1' (a number)").arg(text));
            return ExitBadArguments;
        }
    }
    if (parser.isSet(QStringLiteral("rate"))) {
        bool ok = false;
        const QString text = parser.value(QStringLiteral("rate"));
        o->rate = text.toDouble(&ok);
        // The timer counts whole milliseconds in an int: the interval must be 1 ms or more and fit.
        if (!ok || !(o->rate == 0.0 || (o->rate >= MinRate && o->rate <= MaxRate))) {
            printError(QStringLiteral("bad value for --rate: '%1' (0, or 0.000001 to 1000 frames per second)").arg(text));
            return ExitBadArguments;
        }
    }
    if (parser.isSet(QStringLiteral("count"))) {
        bool ok = false;
        const QString text = parser.value(QStringLiteral("count"));
        o->count = text.toLongLong(&ok);
        if (!ok || o->count < 1) {
            printError(QStringLiteral("bad value for --count: '%1' (a positive number)").arg(text));
            return ExitBadArguments;
        }
    }
    o->strictLine = parser.isSet(QStringLiteral("strict-line"));
    o->silent = parser.isSet(QStringLiteral("silent"));
    o->output = parser.value(QStringLiteral("output"));
    o->link = parser.value(QStringLiteral("link"));
    if (parser.isSet(QStringLiteral("output")) && o->output.isEmpty()) {
        printError(QStringLiteral("bad value for --output: empty"));
        return ExitBadArguments;
    }
    if (!o->output.isEmpty() && !o->link.isEmpty()) {
        printError(QStringLiteral("--link needs the pseudo-terminal; it excludes --output"));
        return ExitBadArguments;
    }
    if (!o->output.isEmpty() && (o->strictLine || o->silent)) {
        printError(QStringLiteral("--%1 needs the pseudo-terminal; it excludes --output")
                       .arg(o->strictLine ? QStringLiteral("strict-line") : QStringLiteral("silent")));
        return ExitBadArguments;
    }
    return -1;
}

// SIGINT and SIGTERM reach the event loop through a socket pair.
int signalFds[2] = {-1, -1};

void onSignal(int)
{
    const char c = 1;
    const ssize_t ignored = ::write(signalFds[0], &c, 1);
    (void)ignored;
}

bool installSignalHandlers()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalFds) != 0)
        return false;
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    return ::sigaction(SIGINT, &sa, nullptr) == 0 && ::sigaction(SIGTERM, &sa, nullptr) == 0;
}

// Writes all of data to a blocking descriptor; false on an error.
bool writeAll(int fd, const QByteArray &data)
{
    const char *p = data.constData();
    qint64 left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        left -= n;
    }
    return true;
}

// Speed of a termios baud constant; 0 for one not in the table.
int baudOf(speed_t speed)
{
    static const struct {
        speed_t code;
        int baud;
    } speeds[] = {{B50, 50},     {B75, 75},     {B110, 110},     {B134, 134},       {B150, 150},
                  {B200, 200},   {B300, 300},   {B600, 600},     {B1200, 1200},     {B1800, 1800},
                  {B2400, 2400}, {B4800, 4800}, {B9600, 9600},   {B19200, 19200},   {B38400, 38400},
                  {B57600, 57600}, {B115200, 115200}, {B230400, 230400}};
    for (const auto &s : speeds)
        if (s.code == speed)
            return s.baud;
    return 0;
}

speed_t speedOf(int baud)
{
    for (speed_t code : {B600, B1200, B1800, B2400, B4800, B9600, B19200})
        if (baudOf(code) == baud)
            return code;
    return B9600;
}

// The simulated meter: makes readings of the wave and sends their frames.
class Simulator : public QObject
{
public:
    explicit Simulator(const Options &o);
    ~Simulator() override { closeAll(); }

    int run();

private:
    int runToOutput();
    int runOnPty();
    bool openPty();
    bool makeLink();
    bool ownsLink() const;
    QByteArray nextFrame();
    bool farEndOpen() const;
    void watchFarEnd();
    int readerBaud() const;
    void sendToPty(const QByteArray &frame);
    void writePending();
    void tick();
    void requestsArrived();
    void finishPty();
    void closeAll();
    bool countReached() const { return m_o.count > 0 && m_sent >= m_o.count; }

    Options m_o;
    const protocol::Descriptor &m_protocol;
    detection::LineSetting m_line; // the meter's own line
    uart::Format m_format;
    qint64 m_sent = 0;
    int m_master = -1;
    int m_slave = -1; // only while waiting for the last frame to be read
    QString m_device;
    bool m_linked = false;
    bool m_open = false;   // the far end is open
    bool m_finishing = false;
    QByteArray m_pending;  // the rest of a frame the terminal did not take at once
    QSocketNotifier *m_input = nullptr;
    QSocketNotifier *m_output = nullptr;
    int m_exitCode = ExitOk;
    int m_drainTicks = 0;
};

Simulator::Simulator(const Options &o)
    : m_o(o)
    , m_protocol(*protocol::descriptor(o.protocol))
    , m_line(detection::usualSetting(o.protocol))
{
    m_format.dataBits = m_line.dataBits;
    m_format.parity = m_line.parityIndex == 1 ? uart::Parity::Even
                      : m_line.parityIndex == 2 ? uart::Parity::Odd
                                                : uart::Parity::None;
    m_format.stopBits = m_line.stopBits;
}

QByteArray Simulator::nextFrame()
{
    const encoders::Reading r = encoders::waveReading(m_o.protocol, m_o.mode, m_o.wave, m_o.value, m_sent);
    ++m_sent;
    return encoders::encode(m_o.protocol, r);
}

int Simulator::run()
{
    return m_o.output.isEmpty() ? runOnPty() : runToOutput();
}

int Simulator::runToOutput()
{
    int fd = STDOUT_FILENO;
    if (m_o.output != QLatin1String("-")) {
        fd = ::open(QFile::encodeName(m_o.output).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0) {
            printError(QStringLiteral("cannot write %1: %2").arg(m_o.output, QString::fromLocal8Bit(std::strerror(errno))));
            return ExitIoError;
        }
    }
    const auto writeOne = [this, fd]() {
        if (!writeAll(fd, nextFrame())) {
            // A reader that went away (a closed pipe) ends the simulation quietly.
            if (errno != EPIPE) {
                printError(QStringLiteral("write failed: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
                m_exitCode = ExitIoError;
            }
            return false;
        }
        return true;
    };
    if (m_o.rate == 0.0) {
        QSocketNotifier stop(signalFds[1], QSocketNotifier::Read);
        bool stopped = false;
        QObject::connect(&stop, &QSocketNotifier::activated, &stop, [&stopped] { stopped = true; });
        while (!countReached() && !stopped && writeOne())
            if (m_sent % 256 == 0)
                QCoreApplication::processEvents(); // lets a signal stop an endless stream
    } else {
        QTimer timer;
        timer.setInterval(intervalMs(m_o.rate));
        QObject::connect(&timer, &QTimer::timeout, &timer, [&] {
            if (!writeOne() || countReached())
                QCoreApplication::quit();
        });
        QSocketNotifier stop(signalFds[1], QSocketNotifier::Read);
        QObject::connect(&stop, &QSocketNotifier::activated, &stop, [] { QCoreApplication::quit(); });
        timer.start();
        if (writeOne() && !countReached()) // the first frame at once
            QCoreApplication::exec();
    }
    if (fd != STDOUT_FILENO)
        ::close(fd);
    return m_exitCode;
}

bool Simulator::openPty()
{
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
        printError(QStringLiteral("cannot open a pseudo-terminal: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    const char *name = ::ptsname(m_master);
    if (!name) {
        printError(QStringLiteral("no name for the pseudo-terminal"));
        return false;
    }
    m_device = QString::fromLocal8Bit(name);
    // Opened once to set raw bytes both ways (no echo, no CR/LF translation) at the meter's baud
    // rate, as on a serial line; the settings stay with the terminal. Closed again so that the
    // master side shows a hang-up whenever no reader has the far end open.
    const int slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) {
        printError(QStringLiteral("cannot open %1: %2").arg(m_device, QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    struct termios t;
    if (::tcgetattr(slave, &t) == 0) {
        ::cfmakeraw(&t);
        ::cfsetspeed(&t, speedOf(m_line.baud()));
        ::tcsetattr(slave, TCSANOW, &t);
    }
    ::close(slave);
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    ::fcntl(m_master, F_SETFD, FD_CLOEXEC);
    return true;
}

// The link's target, as written in it; empty when path is no symbolic link.
QByteArray linkTarget(const QByteArray &path)
{
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink(path.constData(), buffer, sizeof buffer);
    return n > 0 ? QByteArray(buffer, int(n)) : QByteArray();
}

bool Simulator::makeLink()
{
    if (m_o.link.isEmpty())
        return true;
    const QByteArray path = QFile::encodeName(m_o.link);
    const QByteArray device = QFile::encodeName(m_device);
    const QFileInfo info(m_o.link);
    if (info.isSymLink()) {
        // A dangling link (an earlier run's) or one to a pseudo-terminal (a simulator's) is ours
        // to replace; one to anything else belongs to someone else.
        const QByteArray target = linkTarget(path);
        if (info.exists() && !target.startsWith("/dev/pts/")) {
            printError(QStringLiteral("%1 links to %2, no pseudo-terminal; not replaced")
                           .arg(m_o.link, QFile::decodeName(target)));
            return false;
        }
        // Replaced in one step: the path never is missing for a reader of the other simulator.
        const QByteArray temporary = path + ".ohmix-sim-" + QByteArray::number(qint64(::getpid()));
        ::unlink(temporary.constData());
        if (::symlink(device.constData(), temporary.constData()) != 0
            || ::rename(temporary.constData(), path.constData()) != 0) {
            const int error = errno;
            ::unlink(temporary.constData());
            printError(QStringLiteral("cannot link %1: %2").arg(m_o.link, QString::fromLocal8Bit(std::strerror(error))));
            return false;
        }
    } else if (info.exists()) {
        printError(QStringLiteral("%1 exists and is no symbolic link; not replaced").arg(m_o.link));
        return false;
    } else if (::symlink(device.constData(), path.constData()) != 0) {
        printError(QStringLiteral("cannot link %1: %2").arg(m_o.link, QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    m_linked = true;
    return true;
}

// Another simulator may have taken the link over since.
bool Simulator::ownsLink() const
{
    return m_linked && linkTarget(QFile::encodeName(m_o.link)) == QFile::encodeName(m_device);
}

// The master side reports a hang-up while no process has the far end open.
bool Simulator::farEndOpen() const
{
    struct pollfd p = {m_master, POLLOUT, 0};
    return ::poll(&p, 1, 0) >= 0 && !(p.revents & POLLHUP);
}

// Follows the far end: bytes only while a reader has it open. When the reader closes, what it
// left unread is thrown away, as the meter's bytes on a line nobody listens to are.
void Simulator::watchFarEnd()
{
    const bool open = farEndOpen();
    if (open == m_open || m_finishing)
        return;
    m_open = open;
    m_input->setEnabled(open); // a hung-up master is always readable: no notifier then
    if (!open) {
        m_pending.clear();
        m_output->setEnabled(false);
        const int slave = ::open(QFile::encodeName(m_device).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (slave >= 0) {
            ::tcflush(slave, TCIFLUSH);
            ::close(slave);
        }
    } else if (m_o.rate == 0.0 && !m_protocol.polled()) {
        m_output->setEnabled(true); // as fast as the reader takes them
    }
}

// The baud rate the reader set on its end; the master side sees it.
int Simulator::readerBaud() const
{
    struct termios t;
    return ::tcgetattr(m_master, &t) == 0 ? baudOf(::cfgetospeed(&t)) : 0;
}

void Simulator::sendToPty(const QByteArray &frame)
{
    if (!m_open || m_o.silent)
        return;
    const int reader = readerBaud();
    m_pending = m_o.strictLine && reader > 0 ? uart::resample(frame, m_line.baud(), reader, m_format) : frame;
    writePending();
}

// Writes what is pending; the rest waits for the terminal to take more. Never throws away bytes
// of a frame the reader has begun to get.
void Simulator::writePending()
{
    while (!m_pending.isEmpty()) {
        const ssize_t n = ::write(m_master, m_pending.constData(), size_t(m_pending.size()));
        if (n > 0) {
            m_pending.remove(0, int(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN) {
            m_output->setEnabled(true);
            return;
        }
        if (n < 0 && errno == EIO) { // the reader just closed its end
            m_pending.clear();
            return;
        }
        printError(QStringLiteral("write to %1 failed: %2").arg(m_device, QString::fromLocal8Bit(std::strerror(errno))));
        m_exitCode = ExitIoError;
        QCoreApplication::quit();
        return;
    }
    if (!(m_o.rate == 0.0 && !m_protocol.polled() && m_open && !m_finishing))
        m_output->setEnabled(false);
}

// One frame, when a reader listens and the last frame is out; a meter whose line is busy or
// unheard loses the reading, and the count goes on with the frames that were sent.
void Simulator::tick()
{
    watchFarEnd();
    if (countReached() || m_finishing || !m_open || !m_pending.isEmpty())
        return;
    sendToPty(nextFrame());
    if (countReached())
        finishPty();
}

void Simulator::requestsArrived()
{
    char buffer[256];
    ssize_t n;
    while ((n = ::read(m_master, buffer, sizeof buffer)) > 0) {
        if (!m_protocol.polled())
            continue; // the continuous meters ignore what they receive
        const QByteArray bytes(buffer, int(n));
        const int reader = readerBaud();
        // The request reaches the meter at its own rate.
        const QByteArray received = m_o.strictLine && reader > 0 ? uart::resample(bytes, reader, m_line.baud(), m_format) : bytes;
        // The meter answers every command byte it receives (the request's first byte), with or
        // without the rest of the request after it (Ohmix sends the whole request, other programs
        // the bare command); other bytes go unanswered.
        const char command = m_protocol.poll.request.front();
        for (char c : received)
            if (c == command)
                tick();
    }
    if (n == 0 || (n < 0 && errno == EIO))
        watchFarEnd();
}

// After the last frame: wait until the far end has read it (at most three seconds), then quit.
void Simulator::finishPty()
{
    m_finishing = true;
    m_slave = ::open(QFile::encodeName(m_device).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    auto *drain = new QTimer(this);
    drain->setInterval(20);
    QObject::connect(drain, &QTimer::timeout, this, [this, drain] {
        writePending();
        int pending = 0;
        if (m_slave < 0 || (m_pending.isEmpty() && (::ioctl(m_slave, FIONREAD, &pending) != 0 || pending == 0))
            || ++m_drainTicks > 150) {
            drain->stop();
            QCoreApplication::quit();
        }
    });
    drain->start();
}

int Simulator::runOnPty()
{
    if (!openPty() || !makeLink())
        return ExitIoError;
    std::printf("%s\n", QFile::encodeName(m_device).constData());
    std::fflush(stdout);

    QSocketNotifier input(m_master, QSocketNotifier::Read);
    QSocketNotifier output(m_master, QSocketNotifier::Write);
    m_input = &input;
    m_output = &output;
    input.setEnabled(false);
    output.setEnabled(false);
    QObject::connect(&input, &QSocketNotifier::activated, this, [this] { requestsArrived(); });
    QObject::connect(&output, &QSocketNotifier::activated, this, [this] {
        if (!m_pending.isEmpty())
            writePending();
        else
            tick();
    });
    QSocketNotifier stop(signalFds[1], QSocketNotifier::Read);
    QObject::connect(&stop, &QSocketNotifier::activated, this, [] { QCoreApplication::quit(); });
    QTimer watch;
    watch.setInterval(FarEndWatchMs);
    QObject::connect(&watch, &QTimer::timeout, this, [this] { watchFarEnd(); });
    watch.start();
    QTimer timer;
    if (!m_protocol.polled() && m_o.rate > 0.0) {
        timer.setInterval(intervalMs(m_o.rate));
        QObject::connect(&timer, &QTimer::timeout, this, [this, &timer] {
            tick();
            if (countReached())
                timer.stop();
        });
        timer.start();
    }
    QCoreApplication::exec();
    m_input = m_output = nullptr;
    closeAll();
    return m_exitCode;
}

void Simulator::closeAll()
{
    if (ownsLink())
        ::unlink(QFile::encodeName(m_o.link).constData());
    m_linked = false;
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
    m_slave = m_master = -1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ohmix-sim"));
    QCoreApplication::setOrganizationName(QStringLiteral("Ohmix"));
    QCoreApplication::setApplicationVersion(QStringLiteral(OHMIX_VERSION));

    Options o;
    const int parsed = parseArguments(app, &o);
    if (parsed >= 0)
        return parsed;
    std::signal(SIGPIPE, SIG_IGN); // a closed pipe shows as EPIPE
    std::signal(SIGXFSZ, SIG_IGN); // a file-size limit shows as EFBIG ("File too large")
    if (!installSignalHandlers()) {
        printError(QStringLiteral("cannot install the signal handlers"));
        return ExitIoError;
    }
    Simulator sim(o);
    return sim.run();
}
