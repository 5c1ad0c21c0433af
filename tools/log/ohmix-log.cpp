// SPDX-License-Identifier: GPL-3.0-or-later
// ohmix-log: reads a meter on a serial port (or raw bytes from a file) through the same frame
// reader and decoders as the program, and writes one record per reading on standard output
// (tools/recordformat.h): time, id, value, unit, mode, bar, display, display_unit, flags.

#include "core/meter/detector.h"
#include "core/meter/dmm.h"
#include "core/meter/metermodels.h"
#include "core/meter/readerthread.h"
#include "core/meter/readevent.h"
#include "core/transport/portname.h"
#include "core/transport/transportfactory.h"
#include "core/records/recordformat.h"
#include "core/mqtt/mqtturl.h"
#include "core/mqtt/outbox.h"
#include "core/remote/publisher.h"
#include "core/remote/remotemeter.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum ExitCode {
    ExitOk = 0,
    ExitBadArguments = 1,
    ExitInputOutput = 2, // port or input cannot be opened, device lost (unless reconnecting), output cannot be written
    ExitTimeout = 3,
};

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
    recordformat::Format format = recordformat::Format::Tsv;
    bool header = false;
    bool utc = false;
    bool reconnect = false;
    bool detect = false;
    recordformat::TimeFormat timeFormat = recordformat::TimeFormat::Iso; // EpochNs for influx unless told
    QString name; // the meter's name (--name; else the port's or the input's)
    // --publish: the readings also go to a broker.
    bool publish = false;
    MqttUrl broker;
    QString mqttCaFile;
    QString mqttCertFile;
    QString mqttKeyFile;
    bool quiet = false; // no records on standard output
    qint64 outboxLimit = Outbox::DefaultLimit;
    double drainTimeout = 10.0; // seconds to wait at the end for the broker to take the outbox
    bool haDiscovery = false;
    QString meterModel; // for the Home Assistant device: the --model, else the protocol
};

void printError(const QString &text)
{
    std::fprintf(stderr, "ohmix-log: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

void printStatus(const QString &text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

QString errnoText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Writes all of text to standard output and flushes it; false with errno set when the
// output cannot take it (a full disk, a closed pipe).
bool writeOut(const std::string &text)
{
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
        const int error = errno;
        std::clearerr(stdout);
        errno = error;
        return false;
    }
    return true;
}

void printWriteError() { printError(QStringLiteral("cannot write to standard output: %1").arg(errnoText(errno))); }

// Writes text, reporting a failure; the exit code that follows.
int writeOutput(const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    if (writeOut(std::string(bytes.constData(), size_t(bytes.size()))))
        return ExitOk;
    printWriteError();
    return ExitInputOutput;
}

QString protocolNames()
{
    QStringList names;
    for (int f = 0; f < ReadEvent::FormatCount; ++f)
        names << ReadEvent::formatName(f);
    return names.join(QStringLiteral(", "));
}

QString unitSymbols()
{
    QStringList symbols;
    for (int u = int(BaseUnit::Volt); u <= int(BaseUnit::CosPhi); ++u)
        symbols << units::symbol(BaseUnit(u));
    return symbols.join(QStringLiteral(", "));
}

int listModels()
{
    QString table;
    for (int i = 0; i < metermodels::count(); ++i) {
        const MeterModel &m = metermodels::at(i);
        table += QStringList{QString::fromLatin1(m.name),
                             ReadEvent::formatName(m.protocol),
                             QString::number(metermodels::baudRateForIndex(m.baudIndex)),
                             QString::number(m.dataBits),
                             metermodels::parityName(m.parityIndex),
                             QString::number(m.stopBits),
                             QString::number(m.numValues),
                             QString::number(metermodels::displayCountsForIndex(m.displayIndex))}
                     .join(QLatin1Char('\t'));
        table += QLatin1Char('\n');
    }
    return writeOutput(table);
}

// An integer option within [low, high]; reports the option and value when it is not.
bool intOption(const QCommandLineParser &parser, const QString &name, int low, int high, int *out)
{
    if (!parser.isSet(name))
        return true;
    bool ok = false;
    const QString text = parser.value(name);
    const int value = text.toInt(&ok);
    if (!ok || value < low || value > high) {
        printError(QStringLiteral("bad value for --%1: '%2' (expected %3 to %4)").arg(name, text).arg(low).arg(high));
        return false;
    }
    *out = value;
    return true;
}

// Prints the ports the meter may be on: name, tab, description.
int listPorts()
{
    QString text;
    const QList<transports::PortEntry> ports = transports::listPorts();
    for (const transports::PortEntry &port : ports)
        text += port.name + QLatin1Char('\t') + port.description + QLatin1Char('\n');
    return writeOutput(text);
}

// The options of --publish; false (reported) when one is wrong.
bool parsePublishOptions(const QCommandLineParser &parser, Options *o)
{
    o->publish = parser.isSet(QStringLiteral("publish"));
    if (!o->publish) {
        for (const char *other :
             {"mqtt-cafile", "mqtt-cert", "mqtt-key", "quiet", "outbox-limit", "drain-timeout", "ha-discovery"}) {
            if (parser.isSet(QLatin1String(other))) {
                printError(QCoreApplication::translate("ohmix-log", "--%1 needs --publish").arg(QLatin1String(other)));
                return false;
            }
        }
        return true;
    }
    QString error;
    if (!MqttUrl::parse(parser.value(QStringLiteral("publish")), &o->broker, &error)) {
        printError(QCoreApplication::translate("ohmix-log", "bad value for --publish: %1").arg(error));
        return false;
    }
    // The environment keeps a password off the command line, where every user can read it.
    o->broker.takeEnvironmentPassword();
    o->mqttCaFile = parser.value(QStringLiteral("mqtt-cafile"));
    o->mqttCertFile = parser.value(QStringLiteral("mqtt-cert"));
    o->mqttKeyFile = parser.value(QStringLiteral("mqtt-key"));
    if (!o->broker.tls) {
        for (const char *tlsOption : {"mqtt-cafile", "mqtt-cert", "mqtt-key"}) {
            if (parser.isSet(QLatin1String(tlsOption))) {
                printError(QCoreApplication::translate("ohmix-log", "--%1 needs an mqtts:// address")
                               .arg(QLatin1String(tlsOption)));
                return false;
            }
        }
    }
    if (o->mqttCertFile.isEmpty() != o->mqttKeyFile.isEmpty()) {
        printError(QCoreApplication::translate("ohmix-log", "--mqtt-cert and --mqtt-key go together"));
        return false;
    }
    o->quiet = parser.isSet(QStringLiteral("quiet"));
    o->haDiscovery = parser.isSet(QStringLiteral("ha-discovery"));
    if (parser.isSet(QStringLiteral("outbox-limit"))) {
        bool ok = false;
        const QString text = parser.value(QStringLiteral("outbox-limit"));
        o->outboxLimit = text.toLongLong(&ok);
        if (!ok || o->outboxLimit < 1 || o->outboxLimit > 1000000000) {
            printError(QCoreApplication::translate("ohmix-log", "bad value for --outbox-limit: '%1' (1 to 1000000000)")
                           .arg(text));
            return false;
        }
    }
    if (parser.isSet(QStringLiteral("drain-timeout"))) {
        bool ok = false;
        const QString text = parser.value(QStringLiteral("drain-timeout"));
        o->drainTimeout = text.toDouble(&ok);
        if (!ok || !(o->drainTimeout >= 0.0) || o->drainTimeout > 2e6) {
            printError(
                QCoreApplication::translate("ohmix-log", "bad value for --drain-timeout: '%1' (seconds, 0 to 2000000)")
                    .arg(text));
            return false;
        }
    }
    o->meterModel = parser.isSet(QStringLiteral("model")) ? parser.value(QStringLiteral("model"))
                                                          : ReadEvent::formatName(o->protocol);
    return true;
}

// Returns -1 when the arguments are fine, else the exit code.
int parseArguments(const QCoreApplication &app, Options *o)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Logs the readings of a digital multimeter on standard output, one record a line, with the\n"
                       "columns time, id, value, unit, mode, bar, display, display_unit and flags:\n"
                       "  time          ISO 8601 local time with milliseconds and UTC offset (with --utc: UTC, Z);\n"
                       "                with --time-format epoch seconds since 1970 with three decimals,\n"
                       "                epoch-ms or epoch-ns whole milliseconds or nanoseconds\n"
                       "  id            index of the value within one measurement (0 is the main value)\n"
                       "  value         the number in unit; empty for an overload or a logic level; as shown\n"
                       "                in a unit text Ohmix does not know\n"
                       "  unit          the base unit, empty when the meter shows none or one Ohmix does\n"
                       "                not know (display_unit has it):\n"
                       "                %1\n"
                       "  mode          the measuring mode (DC, AC, OH, ...) or empty\n"
                       "  bar           1 when the bar graph applies, else 0\n"
                       "  display       the meter's display text\n"
                       "  display_unit  the unit as the meter shows it, prefix included (kOhm for 4700 Ohm)\n"
                       "  flags         comma-separated, in this order: overload or logic, then hold, rel\n"
                       "                (relative), min, max (the meter's own), lowbat, acdc (AC+DC), auto\n"
                       "                (automatic range); empty when none; gap alone for the record of a\n"
                       "                lost connection (with --reconnect), which has no value\n"
                       "TSV and CSV write control characters in texts as \\t, \\n, \\r or \\xHH and a backslash\n"
                       "as \\\\; JSON Lines escapes them per JSON.\n"
                       "--format influx writes InfluxDB line protocol instead, a point a record:\n"
                       "  ohmix,meter=NAME,unit=U,mode=M value=V,id=Ni,flags=\"hold,auto\" TIME\n"
                       "with overload=true or logic=0i/1i instead of value, gap=true for a gap, flags only when\n"
                       "there are any, empty tags left out, and TIME in nanoseconds (epoch-ms, epoch: ms, s).\n"
                       "Status texts and errors go to standard error.\n"
                       "Exit codes: 0 success, 1 bad arguments, 2 port or input cannot be opened, device lost\n"
                       "(without --reconnect), or standard output cannot be written, 3 no record within the timeout.\n"
                       "With --detect it listens on --port (or on every serial port and USB-HID cable, a cable only\n"
                       "at the rates its chip runs) at each line setting of the model table and prints the options\n"
                       "of the meter it found, e.g. \"--protocol VC820 --baud 2400 --bits 8 --parity none\n"
                       "--stop-bits 1\"; exit codes then: 0 found, 2 port cannot be opened,\n"
                       "3 no meter found (standard error says what to check).\n"
                       "A --port mqtt://HOST/PREFIX (or mqtts://) logs the meter another Ohmix publishes there:\n"
                       "its records carry everything, so no --protocol is needed, and their times are the\n"
                       "publisher's; a user without a password in the address takes OHMIX_MQTT_PASSWORD.")
            .arg(unitSymbols()));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOptions({
        {QStringLiteral("protocol"),
         QStringLiteral("Wire protocol: %1, or its number 0..%2.").arg(protocolNames()).arg(ReadEvent::FormatCount - 1),
         QStringLiteral("P")},
        {QStringLiteral("port"), QStringLiteral("Port to read: %1.").arg(PortName::formsHelp()),
         QStringLiteral("PORT")},
        {QStringLiteral("list-ports"),
         QStringLiteral("Print the serial ports and the USB-HID cables known by their IDs, a port a line "
                        "(its name, a tab, what it is), and exit.")},
        {QStringLiteral("input"), QStringLiteral("Raw bytes to decode from a file (- for standard input)."),
         QStringLiteral("FILE")},
        {QStringLiteral("model"), QStringLiteral("Take port and protocol settings from this meter model."),
         QStringLiteral("NAME")},
        {QStringLiteral("list-models"), QStringLiteral("Print the meter model table and exit.")},
        {QStringLiteral("detect"),
         QStringLiteral("Find out which meter talks on --port (or on any serial port or USB-HID cable).")},
        {QStringLiteral("baud"), QStringLiteral("Baud rate (default 600)."), QStringLiteral("N")},
        {QStringLiteral("bits"), QStringLiteral("Data bits 5..8 (default 7)."), QStringLiteral("N")},
        {QStringLiteral("parity"), QStringLiteral("Parity: none, even or odd (default none)."),
         QStringLiteral("none|even|odd")},
        {QStringLiteral("stop-bits"), QStringLiteral("Stop bits 1 or 2 (default 1)."), QStringLiteral("N")},
        {QStringLiteral("values"), QStringLiteral("Values per measurement 1..4 (default 1)."), QStringLiteral("N")},
        {QStringLiteral("external-setup"), QStringLiteral("Leave the port's line settings alone.")},
        {QStringLiteral("reconnect"),
         QStringLiteral("When the port's device is lost, keep running: write a gap record and open it again "
                        "every %1 s (also through its /dev/serial/by-id link) until it is back.")
             .arg(DMM::ReconnectIntervalMs / 1000)},
        {QStringLiteral("count"), QStringLiteral("Exit after N records."), QStringLiteral("N")},
        {QStringLiteral("timeout"),
         QStringLiteral("Exit with code 3 when no record arrives for this long (at least 0.001)."),
         QStringLiteral("SECONDS")},
        {QStringLiteral("format"),
         QStringLiteral("Record format: tsv (default), csv, jsonl (JSON Lines) or influx (InfluxDB line protocol)."),
         QStringLiteral("tsv|csv|jsonl|influx")},
        {QStringLiteral("time-format"),
         QStringLiteral("Times as iso (default; influx: epoch-ns), epoch (seconds, three decimals; influx: whole "
                        "seconds), epoch-ms or epoch-ns."),
         QStringLiteral("iso|epoch|epoch-ms|epoch-ns")},
        {QStringLiteral("name"),
         QStringLiteral("The meter's name, for the influx tag meter and the field meter of --publish (default: the "
                        "port's or the input's name)."),
         QStringLiteral("NAME")},
        {QStringLiteral("header"), QStringLiteral("Write the column names first, in the record format.")},
        {QStringLiteral("utc"), QStringLiteral("Write times in UTC (ending in Z) instead of local time.")},
        {QStringLiteral("console"), QStringLiteral("Dump every frame in hexadecimal to standard error.")},
        {QStringLiteral("publish"),
         QStringLiteral(
             "Also publish every reading to an MQTT broker at URL, mqtt://[USER[:PASSWORD]@]HOST[:PORT]/PREFIX "
             "(mqtts:// for TLS): a JSON record with a sequence number (seq) to PREFIX/reading (QoS 1), "
             "online or offline (retained, also the last will) to PREFIX/status. Records the broker has "
             "not acknowledged wait in an outbox on disk, also for the next run. Without PASSWORD in URL "
             "the password is taken from OHMIX_MQTT_PASSWORD; one in URL wins."),
         QStringLiteral("URL")},
        {QStringLiteral("mqtt-cafile"),
         QStringLiteral("mqtts: check the broker's certificate against this CA file (default: the system's)."),
         QStringLiteral("FILE")},
        {QStringLiteral("mqtt-cert"), QStringLiteral("mqtts: the client certificate for a broker that asks for one."),
         QStringLiteral("FILE")},
        {QStringLiteral("mqtt-key"), QStringLiteral("mqtts: the key of --mqtt-cert."), QStringLiteral("FILE")},
        {QStringLiteral("quiet"), QStringLiteral("With --publish: write no records on standard output.")},
        {QStringLiteral("outbox-limit"),
         QStringLiteral("With --publish: keep at most N records while the broker is away; beyond that the oldest "
                        "are dropped and a record says how many (default %1).")
             .arg(Outbox::DefaultLimit),
         QStringLiteral("N")},
        {QStringLiteral("drain-timeout"),
         QStringLiteral("With --publish: at the end wait up to this long for the broker to take the outbox "
                        "(default 10; 0 does not wait); what is left is sent by the next run."),
         QStringLiteral("SECONDS")},
        {QStringLiteral("ha-discovery"),
         QStringLiteral("With --publish: announce the meter to Home Assistant (retained "
                        "homeassistant/sensor/ohmix_PREFIX/config, PREFIX's other characters as _).")},
    });

    if (!parser.parse(app.arguments())) {
        printError(parser.errorText());
        return ExitBadArguments;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        return writeOutput(parser.helpText());
    }
    if (parser.isSet(QStringLiteral("version"))) {
        return writeOutput(QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(),
                                                           QCoreApplication::applicationVersion()));
    }
    if (!parser.positionalArguments().isEmpty()) {
        printError(QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first()));
        return ExitBadArguments;
    }
    if (parser.isSet(QStringLiteral("list-models")))
        return listModels();
    if (parser.isSet(QStringLiteral("list-ports")))
        return listPorts();
    // A port name of a bad form is refused before anything opens.
    if (parser.isSet(QStringLiteral("port")) && !parser.value(QStringLiteral("port")).isEmpty()) {
        PortName name;
        QString error;
        if (!PortName::parse(parser.value(QStringLiteral("port")), &name, &error)) {
            printError(QStringLiteral("bad value for --port: %1").arg(error));
            return ExitBadArguments;
        }
    }
    // A remote meter's readings come decoded: there is no protocol to give or to find.
    const bool remotePort = MqttUrl::looksLike(parser.value(QStringLiteral("port")));
    if (parser.isSet(QStringLiteral("detect"))) {
        if (remotePort) {
            printError(QStringLiteral("--detect listens for a meter's bytes; %1 is a remote meter")
                           .arg(PortName::shownText(parser.value(QStringLiteral("port")))));
            return ExitBadArguments;
        }
        for (const char *other : {"protocol", "model", "input"}) {
            if (parser.isSet(QLatin1String(other))) {
                printError(QStringLiteral("--detect finds the settings itself; it excludes --%1").arg(QLatin1String(other)));
                return ExitBadArguments;
            }
        }
        o->detect = true;
        o->port = parser.value(QStringLiteral("port"));
        if (parser.isSet(QStringLiteral("port")) && o->port.isEmpty()) {
            printError(QStringLiteral("bad value for --port: empty"));
            return ExitBadArguments;
        }
        return -1;
    }

    bool haveProtocol = false;
    if (parser.isSet(QStringLiteral("model"))) {
        const QString name = parser.value(QStringLiteral("model"));
        const MeterModel *model = metermodels::find(name);
        if (!model) {
            printError(QStringLiteral("bad value for --model: unknown model '%1' (see --list-models)").arg(name));
            return ExitBadArguments;
        }
        o->protocol = model->protocol;
        o->baud = metermodels::baudRateForIndex(model->baudIndex);
        o->dataBits = model->dataBits;
        o->parity = metermodels::parityCodeForIndex(model->parityIndex);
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
            printError(QStringLiteral("bad value for --protocol: '%1' (%2, or 0 to %3)")
                           .arg(text, protocolNames())
                           .arg(ReadEvent::FormatCount - 1));
            return ExitBadArguments;
        }
        o->protocol = ReadEvent::DataFormat(format);
        haveProtocol = true;
    }
    if (!haveProtocol && !remotePort) {
        printError(QStringLiteral("missing --protocol (or --model)"));
        return ExitBadArguments;
    }

    const bool port = parser.isSet(QStringLiteral("port"));
    const bool input = parser.isSet(QStringLiteral("input"));
    if (port == input) {
        printError(port ? QStringLiteral("--port and --input exclude each other")
                        : QStringLiteral("missing --port or --input"));
        return ExitBadArguments;
    }
    o->port = parser.value(QStringLiteral("port"));
    o->input = parser.value(QStringLiteral("input"));
    if ((port && o->port.isEmpty()) || (input && o->input.isEmpty())) {
        printError(QStringLiteral("bad value for --%1: empty").arg(port ? QStringLiteral("port") : QStringLiteral("input")));
        return ExitBadArguments;
    }

    if (!intOption(parser, QStringLiteral("baud"), 1, 4000000, &o->baud)
        || !intOption(parser, QStringLiteral("bits"), 5, 8, &o->dataBits)
        || !intOption(parser, QStringLiteral("stop-bits"), 1, 2, &o->stopBits)
        || !intOption(parser, QStringLiteral("values"), 1, 4, &o->values))
        return ExitBadArguments;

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
    if (parser.isSet(QStringLiteral("external-setup")))
        o->externalSetup = true;

    if (parser.isSet(QStringLiteral("count"))) {
        bool ok = false;
        const QString text = parser.value(QStringLiteral("count"));
        o->count = text.toLongLong(&ok);
        if (!ok || o->count < 1) {
            printError(QStringLiteral("bad value for --count: '%1' (a positive number)").arg(text));
            return ExitBadArguments;
        }
    }
    if (parser.isSet(QStringLiteral("timeout"))) {
        bool ok = false;
        const QString text = parser.value(QStringLiteral("timeout"));
        o->timeout = text.toDouble(&ok);
        // Below a millisecond the timer would have no interval at all.
        if (!ok || !(o->timeout >= 0.001) || o->timeout > 2e6) {
            printError(QStringLiteral("bad value for --timeout: '%1' (seconds, 0.001 to 2000000)").arg(text));
            return ExitBadArguments;
        }
    }
    if (parser.isSet(QStringLiteral("format"))
        && !recordformat::formatFromName(parser.value(QStringLiteral("format")), &o->format)) {
        printError(QStringLiteral("bad value for --format: '%1' (%2)")
                       .arg(parser.value(QStringLiteral("format")), recordformat::formatNames().join(QStringLiteral(", "))));
        return ExitBadArguments;
    }
    o->header = parser.isSet(QStringLiteral("header"));
    o->utc = parser.isSet(QStringLiteral("utc"));
    const bool influx = o->format == recordformat::Format::Influx;
    if (parser.isSet(QStringLiteral("time-format"))) {
        if (!recordformat::timeFormatFromName(parser.value(QStringLiteral("time-format")), &o->timeFormat)) {
            printError(QCoreApplication::translate("ohmix-log", "bad value for --time-format: '%1' (%2)")
                           .arg(parser.value(QStringLiteral("time-format")),
                                recordformat::timeFormatNames().join(QStringLiteral(", "))));
            return ExitBadArguments;
        }
        if (influx && o->timeFormat == recordformat::TimeFormat::Iso) {
            printError(QCoreApplication::translate("ohmix-log", "--format influx needs an epoch time format"));
            return ExitBadArguments;
        }
    } else if (influx) {
        o->timeFormat = recordformat::TimeFormat::EpochNs;
    }
    if (influx && o->header) {
        printError(QCoreApplication::translate("ohmix-log", "--format influx has no header line; leave out --header"));
        return ExitBadArguments;
    }
    if (parser.isSet(QStringLiteral("name")))
        o->name = parser.value(QStringLiteral("name"));
    else if (port)
        o->name = o->port;
    else
        o->name = o->input == QLatin1String("-") ? QStringLiteral("standard input") : o->input;
    o->reconnect = parser.isSet(QStringLiteral("reconnect"));
    if (o->reconnect && !port) {
        printError(QStringLiteral("--reconnect needs --port"));
        return ExitBadArguments;
    }
    o->console = parser.isSet(QStringLiteral("console"));
    if (!parsePublishOptions(parser, o))
        return ExitBadArguments;
    return -1;
}

// SIGINT and SIGTERM end the event loop through a pipe, so that the port is closed and its
// lock file removed as on any other exit.
int stopPipe[2] = {-1, -1};
volatile std::sig_atomic_t stopRequested = 0;

extern "C" void onStopSignal(int)
{
    const int savedErrno = errno;
    stopRequested = 1;
    const char byte = 1;
    // A full pipe means a stop is pending already: nothing to do when this write fails.
    [[maybe_unused]] const ssize_t written = ::write(stopPipe[1], &byte, 1);
    errno = savedErrno;
}

bool catchStopSignals()
{
    if (::pipe2(stopPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return sigaction(SIGINT, &action, nullptr) == 0 && sigaction(SIGTERM, &action, nullptr) == 0;
}

// Opens the input without waiting: a FIFO that has no writer yet opens at once (and reports
// nothing until one comes), so that --timeout holds there too. "-" is standard input.
int openInput(const QString &name, QString *error)
{
    const int fd = name == QLatin1String("-") ? STDIN_FILENO
                                              : ::open(QFile::encodeName(name).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = errnoText(errno);
        return -1;
    }
    struct stat st {};
    const int problem = ::fstat(fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
    if (problem == 0)
        return fd;
    *error = errnoText(problem);
    if (fd != STDIN_FILENO)
        ::close(fd);
    return -1;
}

// Listens on the port (or every serial port and USB-HID cable) until a meter is found; its
// options go to standard output, progress and the answer to standard error.
int detect(const Options &o)
{
    const QStringList ports = o.port.isEmpty() ? transports::listPortNames() : QStringList{o.port};
    MeterDetector detector;
    detector.setPorts(ports);
    QObject::connect(&detector, &MeterDetector::progress, &detector, [](int step, int steps, const QString &text) {
        printStatus(QStringLiteral("[%1/%2] %3").arg(step + 1).arg(steps).arg(text));
    });
    int exitCode = ExitTimeout;
    QObject::connect(&detector, &MeterDetector::finished, &detector, [&exitCode](const detection::Result &r) {
        switch (r.outcome) {
        case detection::Result::Found: {
            QStringList models;
            for (int row : r.models)
                models << QString::fromLatin1(metermodels::at(row).name);
            printStatus(QStringLiteral("Found %1 on %2; models: %3")
                            .arg(ReadEvent::formatText(r.protocol), r.port,
                                 models.isEmpty() ? QStringLiteral("none in the table") : models.join(QStringLiteral(", "))));
            exitCode = writeOutput(detection::optionLine(r) + QLatin1Char('\n'));
            break;
        }
        case detection::Result::PortFailed:
            printStatus(r.text);
            exitCode = ExitInputOutput;
            break;
        default:
            if (!r.text.isEmpty())
                printStatus(r.text);
            exitCode = ExitTimeout;
        }
        QCoreApplication::exit(exitCode);
    });
    QSocketNotifier stopNotifier(stopPipe[0], QSocketNotifier::Read);
    QObject::connect(&stopNotifier, &QSocketNotifier::activated, &detector, [&detector] { detector.cancel(); });
    detector.start();
    if (detector.isRunning())
        QCoreApplication::exec();
    return exitCode;
}

// Starts publishing as --publish says, with its state changes as status lines; false
// (reported) when it cannot start.
bool startPublisher(const Options &o, Publisher *publisher)
{
    Publisher::Options p;
    p.broker = o.broker;
    p.caFile = o.mqttCaFile;
    p.certFile = o.mqttCertFile;
    p.keyFile = o.mqttKeyFile;
    p.meter = o.name;
    p.model = o.meterModel;
    p.utc = o.utc;
    p.outboxLimit = o.outboxLimit;
    p.haDiscovery = o.haDiscovery;

    struct Shown {
        Publisher::State state = Publisher::State::Stopped;
        bool dropping = false;
    };
    const auto shown = std::make_shared<Shown>();
    QObject::connect(publisher, &Publisher::statusChanged, publisher, [publisher, shown, limit = o.outboxLimit] {
        const Publisher::State state = publisher->state();
        if (state != shown->state && state != Publisher::State::Stopped) {
            QString text = publisher->statusText();
            const QString reason = publisher->lastError();
            if (state == Publisher::State::Unreachable && !reason.isEmpty())
                text += QStringLiteral(" (%1)").arg(reason);
            printStatus(text);
        }
        shown->state = state;
        const bool dropping = publisher->droppedPending() > 0;
        if (dropping && !shown->dropping)
            printStatus(QCoreApplication::translate("ohmix-log", "Outbox %1 is full (%2 records): dropping the oldest")
                            .arg(publisher->outboxFolder(), QString::number(limit)));
        shown->dropping = dropping;
    });
    QObject::connect(publisher, &Publisher::failed, publisher, printStatus);
    QString error;
    if (publisher->start(p, &error))
        return true;
    printError(QCoreApplication::translate("ohmix-log", "cannot publish to %1: %2").arg(o.broker.displayText(), error));
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ohmix-log"));
    QCoreApplication::setOrganizationName(QStringLiteral("Ohmix"));
    QCoreApplication::setApplicationVersion(QStringLiteral(OHMIX_VERSION));

    // A reader that has gone away shows as EPIPE on the next write, and a file-size limit as
    // EFBIG: both end the run with a message, not with a silent death.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);

    Options o;
    const int parsed = parseArguments(app, &o);
    if (parsed >= 0)
        return parsed;

    if (!catchStopSignals()) {
        printError(QStringLiteral("cannot catch SIGINT and SIGTERM: %1").arg(errnoText(errno)));
        return ExitInputOutput;
    }
    if (o.detect)
        return detect(o);

    // The records' writer is a sink of the meter.
    recordformat::RecordSink writer(o.format, o.utc);
    writer.formatter().setTimeFormat(o.timeFormat);
    writer.formatter().setMeter(o.name);
    // The column names once the input or port is open: a run that cannot start writes nothing.
    const auto writeHeader = [&] {
        if (!o.header || o.quiet || writeOut(writer.formatter().header()))
            return true;
        printWriteError();
        return false;
    };

    // The second sink with --publish; it outlives the meter, which tells its sinks of the end.
    Publisher publisher;

    DMM dmm;
    dmm.setFormat(o.protocol);
    dmm.setNumValues(o.values);
    dmm.setSpeed(o.baud);
    dmm.setPortSettings(o.dataBits, o.stopBits, o.parity, o.externalSetup, o.rts, o.cts, o.dsr, o.dtr);
    dmm.setConsoleLogging(o.console);
    dmm.setConsoleStream(stderr); // standard output carries the records
    dmm.setFeedMaker(RemoteMeter::make);
    QObject::connect(&dmm, &DMM::error, &dmm, printStatus);
    // The publisher hears each reading before the writer, whose count may end the run: then
    // the publisher is taken out, having had the same readings.
    if (o.publish && !startPublisher(o, &publisher))
        return ExitInputOutput;
    if (publisher.isStarted())
        dmm.readings().addSink(&publisher);
    dmm.readings().addSink(&writer);

    qint64 records = 0;
    bool done = false;
    int exitCode = ExitOk;
    const auto finish = [&](int code) {
        if (done)
            return;
        done = true;
        writer.stop();
        dmm.readings().removeSink(&publisher);
        exitCode = code;
        QCoreApplication::exit(code);
    };

    QSocketNotifier stopNotifier(stopPipe[0], QSocketNotifier::Read);
    QObject::connect(&stopNotifier, &QSocketNotifier::activated, &dmm, [&] {
        char drain[16];
        while (::read(stopPipe[0], drain, sizeof drain) > 0)
            continue;
        finish(ExitOk);
    });

    QTimer timeout;
    timeout.setSingleShot(true);
    const bool useTimeout = o.timeout > 0.0;
    if (useTimeout) {
        timeout.setInterval(int(std::lround(o.timeout * 1000.0)));
        QObject::connect(&timeout, &QTimer::timeout, &dmm, [&] {
            printError(QStringLiteral("no record within %1 s").arg(o.timeout));
            finish(ExitTimeout);
        });
    }

    // The records decoded from one read go out together, in one write: a live logger still
    // delivers each record as soon as the read that brought it is decoded, and a file of
    // frames costs a write per full buffer instead of one per record.
    constexpr size_t kOutputBuffer = 64 * 1024;
    std::string &pending = writer.buffer();
    bool flushQueued = false;
    const auto flushOutput = [&] {
        flushQueued = false;
        if (o.quiet)
            pending.clear();
        if (pending.empty())
            return true;
        const bool written = writeOut(pending);
        pending.clear();
        if (!written) {
            printWriteError();
            finish(ExitInputOutput);
        }
        return written;
    };
    // Set while the event loop runs the input: then a flush follows the read's handler.
    bool flushAfterRead = false;
    writer.setListener([&](recordformat::RecordSink::Added added) {
        // The outage's record goes out at once; it is no reading, so it counts neither for
        // --count nor for --timeout.
        if (added == recordformat::RecordSink::Added::Gap) {
            flushOutput();
            return;
        }
        if (pending.size() >= kOutputBuffer && !flushOutput())
            return;
        if (flushAfterRead && !flushQueued) {
            flushQueued = true;
            QMetaObject::invokeMethod(&dmm, flushOutput, Qt::QueuedConnection);
        }
        if (useTimeout)
            timeout.start();
        if (o.count > 0 && ++records >= o.count)
            finish(ExitOk);
    });
    // The event loop ends as soon as it is told (a count reached, a signal, a timeout): what
    // was decoded until then still goes out.
    const auto runLoop = [&] {
        flushAfterRead = true;
        const int code = app.exec();
        return flushOutput() || code != ExitOk ? code : int(ExitInputOutput);
    };
    // After the last reading the broker gets up to --drain-timeout to take what the outbox
    // holds (a second SIGINT or SIGTERM stops the wait); the rest stays for the next run.
    const auto endPublishing = [&](int code) {
        if (!publisher.isStarted())
            return code;
        dmm.readings().removeSink(&publisher);
        timeout.stop();
        if (publisher.queued() > 0 && o.drainTimeout > 0.0) {
            // A stop that ended the reading is no stop of the wait.
            char signalled[16];
            while (::read(stopPipe[0], signalled, sizeof signalled) > 0)
                continue;
            QObject::connect(&publisher, &Publisher::drained, &app, [] { QCoreApplication::exit(0); });
            QObject::connect(&stopNotifier, &QSocketNotifier::activated, &app, [] { QCoreApplication::exit(0); });
            publisher.drain(int(std::min(std::lround(o.drainTimeout * 1000.0), long(INT_MAX))));
            app.exec();
        }
        const qint64 kept = publisher.queued();
        const QString folder = publisher.outboxFolder();
        publisher.stop();
        if (kept > 0)
            printStatus(QCoreApplication::translate("ohmix-log", "%1 records kept in %2 for the next run")
                            .arg(QString::number(kept), folder));
        return code;
    };

    if (!o.input.isEmpty()) {
        // Bytes from a file run through the same reader and decoders as bytes from a port.
        dmm.setName(o.input == QLatin1String("-") ? QStringLiteral("standard input") : o.input);
        QString error;
        const int fd = openInput(o.input, &error);
        if (fd < 0) {
            printError(QStringLiteral("cannot read %1: %2").arg(o.input, error));
            return ExitInputOutput;
        }
        if (!writeHeader())
            return ExitInputOutput;
        const auto readFailed = [&](int error) {
            printError(QStringLiteral("cannot read %1: %2").arg(o.input, errnoText(error)));
        };
        // Large reads for a file of frames: a syscall per 64 KiB rather than per page.
        constexpr size_t kInputBuffer = 64 * 1024;
        std::vector<char> input(kInputBuffer);
        char *const buffer = input.data();
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
            ssize_t n = 0;
            while (!done && !stopRequested && ((n = ::read(fd, buffer, kInputBuffer)) > 0 || (n < 0 && errno == EINTR)))
                if (n > 0)
                    dmm.reader()->feed(QByteArray::fromRawData(buffer, int(n)));
            if (n < 0) {
                readFailed(errno);
                flushOutput();
                return endPublishing(ExitInputOutput);
            }
            if (!flushOutput())
                return endPublishing(ExitInputOutput);
            return endPublishing(done ? exitCode : ExitOk);
        }
        // A pipe, FIFO or terminal delivers bytes as they come (a live meter piped in): read
        // them in the event loop so that --timeout and --count work there as on a port.
        QSocketNotifier notifier(fd, QSocketNotifier::Read);
        QObject::connect(&notifier, &QSocketNotifier::activated, &dmm, [&] {
            // One read of what is there; a full buffer is not waited for.
            const ssize_t n = ::read(fd, buffer, kInputBuffer);
            if (n < 0 && (errno == EINTR || errno == EAGAIN))
                return;
            if (n > 0) {
                dmm.reader()->feed(QByteArray::fromRawData(buffer, int(n)));
                return;
            }
            notifier.setEnabled(false);
            if (n < 0)
                readFailed(errno);
            finish(n < 0 ? ExitInputOutput : ExitOk);
        });
        if (useTimeout)
            timeout.start();
        return endPublishing(runLoop());
    }

    dmm.setName(o.port);
    dmm.setReconnect(o.reconnect);
    // A device lost ends the run unless it is being opened again; then the writer has marked
    // the outage with a gap record.
    QObject::connect(&dmm, &DMM::connectionLost, &dmm, [&] {
        if (!dmm.isReconnecting())
            finish(ExitInputOutput);
    });
    // A network port is still connecting when open() returns: the header follows the connect,
    // and a connect that fails ends the run like a port that would not open.
    QObject::connect(&dmm, &DMM::openFailed, &dmm, [&] { finish(ExitInputOutput); });
    QObject::connect(&dmm, &DMM::opened, &dmm, [&] {
        if (!writeHeader())
            finish(ExitInputOutput);
    });
    if (!dmm.open())
        return ExitInputOutput;
    if (done) { // the header could not be written
        dmm.close();
        return exitCode;
    }
    if (useTimeout)
        timeout.start();
    const int code = runLoop();
    if (dmm.isOpen())
        dmm.close();
    return endPublishing(code);
}
