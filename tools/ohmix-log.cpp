// ohmix-log: reads a meter on a serial port (or raw bytes from a file) through the same frame
// reader and decoders as the program, and writes one line per measurement record:
// date and time, id, value, unit, mode, bar flag and display text, separated by TABs.

#include "meter/dmm.h"
#include "meter/metermodels.h"
#include "meter/readerthread.h"
#include "meter/readevent.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Turns command-line arguments into a running DMM and ends with an exit code that scripts can
// test. parseArguments fills one Options record or stops the program early; main copies that
// record into the DMM and connects its reading signal to a handler that prints records. Bytes then
// arrive by one of three routes: the serial port, a pipe or terminal watched in the event loop, or
// a plain blocking loop over a regular file. The handlers share the done flag, exit code and
// record count by reference, and finish() is where they end the run.
enum ExitCode {
    ExitOk = 0,
    ExitBadArguments = 1,
    ExitNoPort = 2,
    ExitTimeout = 3,
};

// The initial values are the defaults quoted in the help text. A --model overwrites the line
// settings as a block, and explicit options are applied after it.
struct Options {
    ReadEvent::DataFormat protocol = ReadEvent::Metex14Polling;
    QString port;
    QString input;
    int baud = 600;
    int dataBits = 7;
    int parity = 0; // QSerialPort::Parity code
    int stopBits = 1;
    int values = 1;
    bool externalSetup = false;
    bool rts = false;
    bool cts = false;
    bool dsr = false;
    bool dtr = false;
    qint64 count = 0;     // 0: no limit
    double timeout = 0.0; // seconds; 0: none
    bool console = false;
};

// Errors go to standard error so that they never mix with the records on standard output.
void printError(const QString &text)
{
    std::fprintf(stderr, "ohmix-log: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

// Like printError but without the program name; main connects it to DMM::error, whose texts appear
// as they come.
void printStatus(const QString &text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

// The columns do not follow the parameter order: the display text comes last, although it is the
// second parameter.
QString recordLine(double dval, const QString &val, const QString &unit, const QString &special, bool showBar,
                   int id)
{
    // This is the local time at which the line is built, not a time carried by the reading.
    const QString time = QDateTime::currentDateTime().toString(Qt::ISODateWithMs);
    // Twelve significant digits hide binary rounding: 0.1 + 0.2 prints as 0.3. Larger values
    // switch to an exponent, so 1234567890123 becomes 1.23456789012e+12.
    return QStringList{time,
                       QString::number(id),
                       QString::number(dval, 'g', 12),
                       unit,
                       special,
                       showBar ? QStringLiteral("1") : QStringLiteral("0"),
                       val}
        .join(QLatin1Char('\t'));
}

// The list is the requested output, so it goes to standard output, in the same TAB-separated style
// as the records.
void listModels()
{
    for (int i = 0; i < metermodels::count(); ++i) {
        const MeterModel &m = metermodels::at(i);
        // The table holds indexes for baud rate, parity and display counts; they are translated
        // here so that the user sees real values.
        const QString line = QStringList{QString::fromLatin1(m.name),
                                         ReadEvent::formatName(m.protocol),
                                         QString::number(metermodels::baudRateForIndex(m.baudIndex)),
                                         QString::number(m.dataBits),
                                         metermodels::parityName(m.parityIndex),
                                         QString::number(m.stopBits),
                                         QString::number(m.numValues),
                                         QString::number(metermodels::displayCountsForIndex(m.displayIndex))}
                                 .join(QLatin1Char('\t'));
        std::printf("%s\n", line.toLocal8Bit().constData());
    }
    std::fflush(stdout);
}

// An integer option within [low, high]; reports the option and value when it is not.
bool intOption(const QCommandLineParser &parser, const QString &name, int low, int high, int *out)
{
    // An absent option counts as success and leaves *out alone, so the default or the model's
    // value survives.
    if (!parser.isSet(name))
        return true;
    bool ok = false;
    const QString text = parser.value(name);
    // toInt clears ok for empty text, trailing letters and numbers too large for int. Both bounds
    // are inclusive: with 5 to 8, "8" passes and "9" is refused.
    const int value = text.toInt(&ok);
    if (!ok || value < low || value > high) {
        printError(QStringLiteral("bad value for --%1: '%2' (expected %3 to %4)").arg(name, text).arg(low).arg(high));
        return false;
    }
    *out = value;
    return true;
}

// Returns -1 when the arguments are fine, else the exit code.
int parseArguments(const QCoreApplication &app, Options *o)
{
    // The result -1 means carry on, because 0 is taken: --help and --list-models return ExitOk to
    // end the program successfully.
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Logs the readings of a digital multimeter, one record a line on standard output:\n"
        "date and time, id, value, unit, mode, bar graph (0/1) and display text, separated by TABs.\n"
        "Status texts and errors go to standard error.\n"
        "Exit codes: 0 success, 1 bad arguments, 2 port or input cannot be opened, or device lost,\n"
        "3 no record within the timeout."));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("protocol"), QStringLiteral("Wire protocol: enumerator name (e.g. VC820) or number 0..10."),
         QStringLiteral("P")},
        {QStringLiteral("port"), QStringLiteral("Serial device to read (e.g. /dev/ttyUSB0)."), QStringLiteral("DEVICE")},
        {QStringLiteral("input"), QStringLiteral("Raw bytes to decode from a file (- for standard input)."),
         QStringLiteral("FILE")},
        {QStringLiteral("model"), QStringLiteral("Take port and protocol settings from this meter model."),
         QStringLiteral("NAME")},
        {QStringLiteral("list-models"), QStringLiteral("Print the meter model table and exit.")},
        {QStringLiteral("baud"), QStringLiteral("Baud rate (default 600)."), QStringLiteral("N")},
        {QStringLiteral("bits"), QStringLiteral("Data bits 5..8 (default 7)."), QStringLiteral("N")},
        {QStringLiteral("parity"), QStringLiteral("Parity: none, even or odd (default none)."),
         QStringLiteral("none|even|odd")},
        {QStringLiteral("stop-bits"), QStringLiteral("Stop bits 1 or 2 (default 1)."), QStringLiteral("N")},
        {QStringLiteral("values"), QStringLiteral("Values per measurement 1..4 (default 1)."), QStringLiteral("N")},
        {QStringLiteral("external-setup"), QStringLiteral("Leave the port's line settings alone.")},
        {QStringLiteral("count"), QStringLiteral("Exit after N records."), QStringLiteral("N")},
        {QStringLiteral("timeout"), QStringLiteral("Exit with code 3 when no record arrives for this long."),
         QStringLiteral("SECONDS")},
        {QStringLiteral("console"), QStringLiteral("Dump every frame in hexadecimal to standard error.")},
    });

    // parse() merely reports problems, whereas process() would print and exit by itself. That
    // keeps the exit codes under this function's control, but leaves --help to be handled by hand
    // below.
    if (!parser.parse(app.arguments())) {
        printError(parser.errorText());
        return ExitBadArguments;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        std::printf("%s", parser.helpText().toLocal8Bit().constData());
        return ExitOk;
    }
    if (!parser.positionalArguments().isEmpty()) {
        printError(QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first()));
        return ExitBadArguments;
    }
    // Handled before the checks for a protocol and a source, so that the list can be printed
    // without either.
    if (parser.isSet(QStringLiteral("list-models"))) {
        listModels();
        return ExitOk;
    }

    // Options::protocol already has a default, so its value cannot show whether the user chose
    // one; this flag does.
    bool haveProtocol = false;
    if (parser.isSet(QStringLiteral("model"))) {
        const QString name = parser.value(QStringLiteral("model"));
        const MeterModel *model = metermodels::find(name);
        if (!model) {
            printError(QStringLiteral("bad value for --model: unknown model '%1' (see --list-models)").arg(name));
            return ExitBadArguments;
        }
        // The model goes in first so that later options can override single settings, as with
        // --model NAME --baud 9600. The four handshake lines have no option of their own and stay
        // false without a model.
        o->protocol = model->protocol;
        o->baud = metermodels::baudRateForIndex(model->baudIndex);
        o->dataBits = model->dataBits;
        o->parity = metermodels::parityCodeForIndex(model->parityIndex);
        // A negative code means the index has no parity code; it falls back to 0, the same code as
        // "none".
        if (o->parity < 0)
            o->parity = 0;
        o->stopBits = model->stopBits;
        o->values = model->numValues;
        o->externalSetup = model->externalSetup;
        o->rts = model->rts;
        o->cts = model->cts;
        o->dsr = model->dsr;
        o->dtr = model->dtr;
        haveProtocol = true;
    }

    if (parser.isSet(QStringLiteral("protocol"))) {
        const QString text = parser.value(QStringLiteral("protocol"));
        const int format = ReadEvent::formatFromString(text);
        if (format < 0) {
            printError(QStringLiteral("bad value for --protocol: '%1' (a protocol name or 0 to 10)").arg(text));
            return ExitBadArguments;
        }
        o->protocol = ReadEvent::DataFormat(format);
        haveProtocol = true;
    }
    if (!haveProtocol) {
        printError(QStringLiteral("missing --protocol (or --model)"));
        return ExitBadArguments;
    }

    const bool port = parser.isSet(QStringLiteral("port"));
    const bool input = parser.isSet(QStringLiteral("input"));
    // Equal flags mean both or neither was given; the value of port then tells which, and selects
    // the message.
    if (port == input) {
        printError(port ? QStringLiteral("--port and --input exclude each other")
                        : QStringLiteral("missing --port or --input"));
        return ExitBadArguments;
    }
    o->port = parser.value(QStringLiteral("port"));
    o->input = parser.value(QStringLiteral("input"));
    // main chooses its route by whether input is empty, so an empty --input must stop here or it
    // would be taken for a port run.
    if ((port && o->port.isEmpty()) || (input && o->input.isEmpty())) {
        printError(QStringLiteral("bad value for --%1: empty").arg(port ? QStringLiteral("port") : QStringLiteral("input")));
        return ExitBadArguments;
    }

    // The chain stops at the first bad option, so one error is printed. Each target already holds
    // the default or the model's value.
    if (!intOption(parser, QStringLiteral("baud"), 1, 4000000, &o->baud)
        || !intOption(parser, QStringLiteral("bits"), 5, 8, &o->dataBits)
        || !intOption(parser, QStringLiteral("stop-bits"), 1, 2, &o->stopBits)
        || !intOption(parser, QStringLiteral("values"), 1, 4, &o->values))
        return ExitBadArguments;

    // The codes 0, 2 and 3 are those of QSerialPort::Parity, where 1 is not used. Case does not
    // matter, but the error quotes the text as typed.
    if (parser.isSet(QStringLiteral("parity"))) {
        const QString text = parser.value(QStringLiteral("parity")).toLower();
        if (text == QLatin1String("none"))
            o->parity = 0;
        else if (text == QLatin1String("even"))
            o->parity = 2;
        else if (text == QLatin1String("odd"))
            o->parity = 3;
        else {
            printError(QStringLiteral("bad value for --parity: '%1' (none, even or odd)")
                           .arg(parser.value(QStringLiteral("parity"))));
            return ExitBadArguments;
        }
    }
    // This option can switch external setup on, but cannot switch off a model's setting.
    if (parser.isSet(QStringLiteral("external-setup")))
        o->externalSetup = true;

    if (parser.isSet(QStringLiteral("count"))) {
        bool ok = false;
        const QString text = parser.value(QStringLiteral("count"));
        o->count = text.toLongLong(&ok);
        // Zero is refused because a count of 0 stands for "no limit" internally.
        if (!ok || o->count < 1) {
            printError(QStringLiteral("bad value for --count: '%1' (a positive number)").arg(text));
            return ExitBadArguments;
        }
    }
    if (parser.isSet(QStringLiteral("timeout"))) {
        bool ok = false;
        const QString text = parser.value(QStringLiteral("timeout"));
        o->timeout = text.toDouble(&ok);
        if (!ok || !(o->timeout > 0.0) || o->timeout > 2e6) {
            printError(QStringLiteral("bad value for --timeout: '%1' (seconds, more than 0)").arg(text));
            return ExitBadArguments;
        }
    }
    o->console = parser.isSet(QStringLiteral("console"));
    return -1;
}

} // namespace

int main(int argc, char *argv[])
{
    // Must exist before the timer, the socket notifier and the event loop are used; it also
    // supplies the arguments to the parser.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ohmix-log"));
    QCoreApplication::setOrganizationName(QStringLiteral("Ohmix"));
    QCoreApplication::setApplicationVersion(QStringLiteral(OHMIX_VERSION));

    Options o;
    const int parsed = parseArguments(app, &o);
    if (parsed >= 0)
        return parsed;

    // All settings are applied before open() or the first feed(), so that the first bytes already
    // meet the chosen protocol.
    DMM dmm;
    dmm.setFormat(o.protocol);
    dmm.setNumValues(o.values);
    dmm.setSpeed(o.baud);
    dmm.setPortSettings(o.dataBits, o.stopBits, o.parity, o.externalSetup, o.rts, o.cts, o.dsr, o.dtr);
    dmm.setConsoleLogging(o.console);
    dmm.setConsoleStream(stderr); // standard output carries the records
    QObject::connect(&dmm, &DMM::error, &dmm, printStatus);

    qint64 records = 0;
    bool done = false;
    int exitCode = ExitOk;
    // The first call decides the exit code and later ones are ignored: if --count is reached and
    // the pipe then closes, the result stays 0. exit() acts on a running event loop; the file loop
    // has none and watches done instead.
    const auto finish = [&](int code) {
        if (done)
            return;
        done = true;
        exitCode = code;
        QCoreApplication::exit(code);
    };

    // Single shot, but restarted by each record, so it measures the silence since the last one and
    // not the whole run. An interval of 0 marks it as unused.
    QTimer timeout;
    timeout.setSingleShot(true);
    if (o.timeout > 0.0) {
        timeout.setInterval(int(o.timeout * 1000.0));
        QObject::connect(&timeout, &QTimer::timeout, &dmm, [&] {
            printError(QStringLiteral("no record within %1 s").arg(o.timeout));
            finish(ExitTimeout);
        });
    }

    QObject::connect(&dmm, &DMM::reading, &dmm, [&](const Reading &r) {
                         // One block of bytes can hold several records. With --count 2 and three
                         // records in a block, the third arrives after finish() and is dropped
                         // here.
                         if (done)
                             return;
                         // Overloads and logic levels have no number and get 0 in the value
                         // column; the display text tells them apart from a real zero. Records are
                         // UTF-8 whatever the locale, unlike the status texts.
                         const QByteArray line = recordLine(r.isNumber() ? r.value : 0.0, r.display, r.displayUnit,
                                                            r.mode, r.showBar, r.id)
                                                     .toUtf8();
                         std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
                         std::fputc('\n', stdout);
                         // Standard output to a pipe or file is normally buffered in blocks;
                         // flushing lets a following program see each record at once.
                         std::fflush(stdout);
                         if (timeout.interval() > 0)
                             timeout.start();
                         // records advances only when a limit is set. With --count 3 the third
                         // record is written first and then ends the run.
                         if (o.count > 0 && ++records >= o.count)
                             finish(ExitOk);
                     });

    if (!o.input.isEmpty()) {
        // Bytes from a file run through the same reader and decoders as bytes from a port.
        QFile file;
        bool opened = false;
        if (o.input == QLatin1String("-")) {
            dmm.setName(QStringLiteral("standard input"));
            // QFile does not close a descriptor opened this way, so standard input stays open.
            // Unbuffered matters because the notifier below reads the descriptor directly and
            // would miss bytes held in a QFile buffer.
            opened = file.open(0, QIODevice::ReadOnly | QIODevice::Unbuffered); // standard input
        } else {
            dmm.setName(o.input);
            file.setFileName(o.input);
            opened = file.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        }
        if (!opened) {
            printError(QStringLiteral("cannot read %1: %2").arg(o.input, file.errorString()));
            return ExitNoPort;
        }
        const auto readFailed = [&] {
            printError(QStringLiteral("cannot read %1: %2").arg(o.input, file.errorString()));
        };
        char buffer[4096];
#ifdef Q_OS_UNIX
        // A pipe or terminal delivers bytes as they come (a live meter piped in): read them in
        // the event loop so that --timeout and --count work there as on a port.
        struct stat st {};
        // The test looks at the descriptor, not the name: "-" redirected from a regular file takes
        // the loop further down, while a named pipe comes here. If fstat fails, the loop is used
        // as well.
        if (fstat(file.handle(), &st) == 0 && !S_ISREG(st.st_mode)) {
            QSocketNotifier notifier(file.handle(), QSocketNotifier::Read);
            QObject::connect(&notifier, &QSocketNotifier::activated, &dmm, [&] {
                // One read of what is there; QFile::read would wait to fill the buffer.
                const qint64 n = ::read(file.handle(), buffer, sizeof buffer);
                // A signal interrupted the read before any data came; the notifier fires again
                // while bytes are waiting.
                if (n < 0 && errno == EINTR)
                    return;
                if (n > 0) {
                    // fromRawData wraps buffer without copying, and the next read overwrites it,
                    // so the array must not be kept beyond this call without a deep copy.
                    dmm.reader()->feed(QByteArray::fromRawData(buffer, int(n)));
                    return;
                }
                // A descriptor at its end stays readable, so an enabled notifier would keep firing
                // until the event loop stops.
                notifier.setEnabled(false);
                if (n < 0)
                    printError(QStringLiteral("cannot read %1: %2").arg(o.input, QString::fromLocal8Bit(std::strerror(errno))));
                finish(n < 0 ? ExitNoPort : ExitOk);
            });
            // Started before the first record, so that a source that never sends one also runs
            // into the timeout.
            if (timeout.interval() > 0)
                timeout.start();
            return app.exec();
        }
#endif
        qint64 n = 0;
        // done is tested before the read, so nothing more is read once --count is reached. No
        // event loop runs here, so the timeout timer cannot fire, and the loop relies on feed()
        // delivering its readings before it returns.
        while (!done && (n = file.read(buffer, sizeof buffer)) > 0)
            dmm.reader()->feed(QByteArray::fromRawData(buffer, int(n)));
        // A negative result is a read error and 0 the end of the file; a file that yields no
        // record still ends with ExitOk.
        if (n < 0) {
            readFailed();
            return ExitNoPort;
        }
        return done ? exitCode : ExitOk;
    }

    dmm.setName(o.port);
    // Connected before open() so that a loss right after opening is not missed; a lost device ends
    // the run with the same code as a port that cannot be opened.
    QObject::connect(&dmm, &DMM::connectionLost, &dmm, [&] { finish(ExitNoPort); });
    if (!dmm.open())
        return ExitNoPort;
    if (timeout.interval() > 0)
        timeout.start();
    // Returns the code given to finish(), whether from the record count, the timeout or a lost
    // connection.
    const int code = app.exec();
    // After a lost connection the port may already be closed, hence the check.
    if (dmm.isOpen())
        dmm.close();
    return code;
}
