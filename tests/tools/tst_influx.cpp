// SPDX-License-Identifier: GPL-3.0-or-later
// ohmix-log --format influx into a real InfluxDB 1.x (influxd, started here on 127.0.0.1 with a
// configuration and data of its own): the points read back hold the times, values, ids and tags
// that ohmix-log wrote, and the same readings as its JSON Lines records; the README's commands,
// curl and all, work as written. Skipped when influxd is not installed or does not start.

#include "core/records/recordparse.h"
#include "tests/support/process.h"
#include "tests/support/tcpport.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

#include <memory>
#include <sys/types.h>

namespace {

QString bin(const char *name) { return QStringLiteral(OHMIX_BIN_DIR "/") + QLatin1String(name); }

// One point of line protocol as ohmix-log writes it: tags and fields unescaped, the time as written.
struct Point {
    // Keys stay as written, while the values go through unescapeTag(). The measurement name in
    // front of the tags is checked by parseLine() and not kept.
    QMap<QString, QString> tags;
    QMap<QString, QString> fields; // as written: 4700, 0i, true, "hold,auto" (quotes removed)
    // In whatever unit --time-format chose; nothing here converts it, so it compares only with
    // times queried at the same precision.
    qint64 time = 0;
};

// Splits at `sep` outside double quotes and not after a backslash; the backslashes stay.
QStringList splitUnescaped(const QString &text, QChar sep)
{
    // With a comma as separator, a\,b,c="x,y" gives the two parts a\,b and c="x,y": the first
    // comma is escaped and the last one is quoted. Quotes stay in the parts too.
    QStringList parts;
    QString part;
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // The backslash and the character after it are copied as a pair, so an escaped separator
        // does not split and an escaped quote does not toggle the quoted state. A backslash at the
        // very end of the text has no partner and is taken as an ordinary character.
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            part += c;
            part += text.at(++i);
            continue;
        }
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        if (c == sep && !quoted) {
            parts << part;
            part.clear();
            continue;
        }
        part += c;
    }
    // The last part has no separator behind it. Adding it here also means that even an empty text
    // gives one part, so parseLine() can call first() without checking.
    parts << part;
    return parts;
}

QString unescapeTag(QString text)
{
    return text.replace(QLatin1String("\\,"), QLatin1String(","))
        .replace(QLatin1String("\\="), QLatin1String("="))
        .replace(QLatin1String("\\ "), QLatin1String(" "));
}

// Takes a line apart from the outside in: spaces first, then commas, then equals signs. For
// ohmix,unit=V value=4.7,id=0i 1000 that gives the tag unit, the fields value and id, and the time
// 1000. On false, p may already hold some of the tags and fields.
bool parseLine(const QString &line, Point *p)
{
    const QStringList sections = splitUnescaped(line, QLatin1Char(' '));
    // Tags, fields and time, so a line without a time is refused. Escaped spaces in a tag and
    // spaces in a quoted field do not add sections.
    if (sections.size() != 3)
        return false;
    const QStringList tags = splitUnescaped(sections.at(0), QLatin1Char(','));
    if (tags.first() != QLatin1String("ohmix"))
        return false;
    for (int i = 1; i < tags.size(); ++i) {
        const QStringList kv = splitUnescaped(tags.at(i), QLatin1Char('='));
        // An equals sign that was left unescaped in a value makes three parts here, so the line
        // counts as bad instead of losing the end of its value.
        if (kv.size() != 2)
            return false;
        p->tags.insert(kv.at(0), unescapeTag(kv.at(1)));
    }
    for (const QString &field : splitUnescaped(sections.at(1), QLatin1Char(','))) {
        // The first equals sign ends the key; later ones belong to the value. The check below
        // refuses a field without one (-1) as well as a field with an empty key (0).
        const int eq = field.indexOf(QLatin1Char('='));
        if (eq < 1)
            return false;
        QString value = field.mid(eq + 1);
        if (value.startsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        p->fields.insert(field.left(eq), value);
    }
    bool ok = false;
    p->time = sections.at(2).toLongLong(&ok);
    return ok;
}

// Sets bad to the last line that does not parse and leaves it alone when all do, so the caller
// must pass an empty string and check it afterwards. A bad line still adds a point, which keeps
// the list as long as the output.
QList<Point> parseLines(const QByteArray &out, QString *bad)
{
    QList<Point> points;
    for (const QString &line : QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        Point p;
        if (!parseLine(line, &p))
            *bad = line;
        points << p;
    }
    return points;
}

// influxd with its own configuration, data and ports in dir; stopped by its process ID.
class InfluxServer
{
public:
    ~InfluxServer() { stop(); }

    // Returning true means that the process runs, not that it answers yet: initTestCase() has to
    // wait for /ping before the first request. On false, why holds the reason.
    bool start(const QString &dir, QString *why)
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("influxd"));
        if (program.isEmpty()) {
            *why = QStringLiteral("influxd is not installed (Debian package influxdb)");
            return false;
        }
        m_httpPort = freeTcpPort();
        quint16 rpcPort = 0;
        // freeTcpPort() closes its probe before it returns, so the kernel may hand out the same
        // number twice. Ask again until the two differ, or influxd could not bind both.
        do
            rpcPort = freeTcpPort();
        while (rpcPort == m_httpPort);
        // In the text written below, the chained arg() calls fill %1 with the RPC port, %2 with
        // the HTTP port and %3, in all its places, with dir. The path goes in last so that a
        // percent sign in it is not taken for a marker of a later call.
        QFile config(dir + QStringLiteral("/influxdb.conf"));
        if (!config.open(QIODevice::WriteOnly)) {
            *why = config.errorString();
            return false;
        }
        // Every listener but HTTP off; nothing reported, nothing monitored into a database.
        config.write(QStringLiteral("reporting-disabled = true\n"
                                    "bind-address = \"127.0.0.1:%1\"\n"
                                    "[meta]\n  dir = \"%3/meta\"\n"
                                    "[data]\n  dir = \"%3/data\"\n  wal-dir = \"%3/wal\"\n  query-log-enabled = false\n"
                                    "[monitor]\n  store-enabled = false\n"
                                    "[subscriber]\n  enabled = false\n"
                                    "[http]\n  enabled = true\n  bind-address = \"127.0.0.1:%2\"\n"
                                    "  log-enabled = false\n  pprof-enabled = false\n"
                                    "[ifql]\n  enabled = false\n"
                                    "[continuous_queries]\n  enabled = false\n"
                                    "[[graphite]]\n  enabled = false\n[[collectd]]\n  enabled = false\n"
                                    "[[opentsdb]]\n  enabled = false\n[[udp]]\n  enabled = false\n"
                                    "[logging]\n  level = \"warn\"\n")
                         .arg(rpcPort)
                         .arg(m_httpPort)
                         .arg(dir)
                         .toUtf8());
        // Closing flushes the buffered text to disk; influxd reads the file as soon as it starts.
        config.close();
        m_process = std::make_unique<QProcess>();
        // One channel for both streams, so that output() also returns what influxd writes to
        // standard error.
        m_process->setProcessChannelMode(QProcess::MergedChannels);
        m_process->start(program, {QStringLiteral("run"), QStringLiteral("-config"), config.fileName()});
        if (!m_process->waitForStarted(10000)) {
            *why = QStringLiteral("influxd did not start: ") + m_process->errorString();
            m_process.reset();
            return false;
        }
        return true;
    }

    // May be called repeatedly: initTestCase(), cleanupTestCase() and the destructor all do, and
    // once the process is reset the later calls return at once.
    void stop()
    {
        if (!m_process)
            return;
        stopByProcessId(*m_process, 20000, 10000);
        m_process.reset();
    }

    bool running() const { return m_process && m_process->state() == QProcess::Running; }
    // Drains the buffer, so a second call returns only what came since. After stop() there is no
    // process left to read from.
    QString output() const { return m_process ? QString::fromLocal8Bit(m_process->readAll()) : QString(); }
    quint16 port() const { return m_httpPort; }
    // The path must begin with a slash. It is filled in last, so percent-encoded characters in it
    // stay as they are.
    QString url(const QString &path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(m_httpPort).arg(path); }

private:
    std::unique_ptr<QProcess> m_process;
    quint16 m_httpPort = 0;
};

struct Reply {
    int status = 0; // HTTP status; 0 when there was no answer
    QByteArray body;
};

// One request, answered or given up after 20 s.
Reply request(QNetworkAccessManager &net, const QString &url, const QByteArray &verb, const QByteArray &body = {})
{
    // Braces, because with parentheses this line would declare a function instead of a variable.
    QNetworkRequest r{QUrl(url)};
    // createDatabase() posts its statement as a form, and /query must be told so to find q in the
    // body. The body of a /write is plain line protocol.
    r.setHeader(QNetworkRequest::ContentTypeHeader, verb == "POST" && url.contains(QLatin1String("/query"))
                                                        ? QByteArray("application/x-www-form-urlencoded")
                                                        : QByteArray("text/plain"));
    QNetworkReply *reply = verb == "POST" ? net.post(r, body) : net.get(r);
    // Makes the asynchronous request look like a plain call: the loop runs until the reply
    // finishes or the guard fires, whichever comes first.
    QEventLoop loop;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    guard.start(20000);
    loop.exec();
    Reply result;
    // A refused connection also finishes, but without a status attribute, so toInt() gives 0 just
    // as after a timeout. Callers therefore need to compare only the status.
    if (reply->isFinished()) {
        result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        result.body = reply->readAll();
    } else {
        reply->abort();
    }
    reply->deleteLater();
    return result;
}

using Run = ProcessRun;

// ohmix-sim's frames fed to ohmix-log as they come, through a pipe.
Run simIntoLog(const QStringList &simArgs, const QStringList &logArgs)
{
    QProcess sim;
    QProcess log;
    // Has to be set before either process starts. When ohmix-sim ends, its side of the pipe closes
    // and ohmix-log sees the end of its input.
    sim.setStandardOutputProcess(&log);
    log.start(bin("ohmix-log"), logArgs);
    sim.start(bin("ohmix-sim"), simArgs);
    Run r;
    if (!sim.waitForFinished(60000) || !log.waitForFinished(60000))
        return r;
    // A crash must not pass for a normal end, whatever exitCode() returns then.
    r.exitCode = log.exitStatus() == QProcess::NormalExit ? log.exitCode() : -1;
    r.out = log.readAllStandardOutput();
    r.err = log.readAllStandardError();
    return r;
}

} // namespace

// One server is shared by all tests, so they are kept apart by database: lab_ plus the precision
// for the rows of pointsReadBack(), and lab for the README's commands.
class TestInflux : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void pointsReadBack_data();
    void pointsReadBack();
    void readmeCommands();

private:
    bool createDatabase(const QString &name);
    // The points of the measurement ohmix: time, then the columns by name.
    bool selectAll(const QString &db, const QString &epoch, QList<qint64> *times, QList<QJsonObject> *rows,
                   QString *why);

    // Declared before m_server on purpose: members are destroyed in reverse order, so influxd is
    // stopped before its data directory is removed.
    QTemporaryDir m_dir;
    InfluxServer m_server;
    QNetworkAccessManager m_net;
};

// A QSKIP in here skips the whole test case, not just this function, so the tests below can rely
// on a server.
void TestInflux::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QString why;
    if (!m_server.start(m_dir.path(), &why))
        QSKIP(qPrintable(why));
    // It answers /ping with 204 once it serves; a server that ends or never answers is skipped.
    QTRY_VERIFY_WITH_TIMEOUT(!m_server.running()
                                 || request(m_net, m_server.url(QStringLiteral("/ping")), "GET").status == 204,
                             30000);
    if (!m_server.running()) {
        // Read before stop(), which destroys the process and the buffered output with it.
        const QString output = m_server.output();
        m_server.stop();
        QSKIP(qPrintable(QStringLiteral("influxd could not start: ") + output));
    }
}

void TestInflux::cleanupTestCase() { m_server.stop(); }

bool TestInflux::createDatabase(const QString &name)
{
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("q"), QStringLiteral("CREATE DATABASE \"%1\"").arg(name));
    const Reply r = request(m_net, m_server.url(QStringLiteral("/query")), "POST",
                            form.toString(QUrl::FullyEncoded).toUtf8());
    // InfluxDB can answer 200 and still report a failed statement in the body, so the status alone
    // is not enough.
    return r.status == 200 && !r.body.contains("\"error\"");
}

// Appends to times and rows, so the caller passes empty lists. A database without points gives no
// series; every step of the JSON chain then yields an empty value, and the result is true with no
// rows.
bool TestInflux::selectAll(const QString &db, const QString &epoch, QList<qint64> *times, QList<QJsonObject> *rows,
                           QString *why)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("db"), db);
    query.addQueryItem(QStringLiteral("epoch"), epoch);
    query.addQueryItem(QStringLiteral("q"), QStringLiteral("SELECT * FROM ohmix"));
    const Reply r = request(m_net, m_server.url(QStringLiteral("/query?")) + query.toString(QUrl::FullyEncoded), "GET");
    if (r.status != 200) {
        *why = QStringLiteral("query answered %1: %2").arg(r.status).arg(QString::fromUtf8(r.body));
        return false;
    }
    const QJsonObject series = QJsonDocument::fromJson(r.body)
                                   .object()
                                   .value(QStringLiteral("results"))
                                   .toArray()
                                   .at(0)
                                   .toObject()
                                   .value(QStringLiteral("series"))
                                   .toArray()
                                   .at(0)
                                   .toObject();
    const QJsonArray columns = series.value(QStringLiteral("columns")).toArray();
    for (const QJsonValue &row : series.value(QStringLiteral("values")).toArray()) {
        QJsonObject o;
        // Column 0 is the time, which is left out here because QJsonValue would give it as a
        // double. Near 1.8e18 ns, neighbouring doubles are 256 ns apart.
        for (int c = 1; c < columns.size(); ++c)
            o.insert(columns.at(c).toString(), row.toArray().at(c));
        *rows << o;
    }
    // The times from the text: nanoseconds since 1970 do not fit a double exactly.
    static const QRegularExpression time(QStringLiteral("\\[(-?\\d+),"));
    // Each row opens with its time: from [[5,"V"],[6,"V"]] this takes 5 and 6. The outer bracket
    // is followed by another bracket, not a digit, and does not match.
    for (auto it = time.globalMatch(QString::fromUtf8(r.body)); it.hasNext();)
        *times << it.next().captured(1).toLongLong();
    // The times and the rows come from two separate readings of the body and are paired by index,
    // so a stray match in a string would shift them all.
    if (times->size() != rows->size()) {
        *why = QStringLiteral("%1 times for %2 rows: %3")
                   .arg(times->size())
                   .arg(rows->size())
                   .arg(QString::fromUtf8(r.body));
        return false;
    }
    return true;
}

void TestInflux::pointsReadBack_data()
{
    QTest::addColumn<QString>("timeFormat");
    // Used for both the write and the query, and must name the same unit as timeFormat.
    QTest::addColumn<QString>("precision");
    QTest::addColumn<QStringList>("sim"); // frames as fast as they come from a file, else at this rate
    QTest::addColumn<bool>("fromFile");

    // A ramp through every range, negative values and the overload that ends it.
    const QStringList ramp{"--protocol", "VC820", "--mode", "ohms", "--wave", "ramp"};
    QTest::newRow("a file decoded at once, nanoseconds: every point kept")
        << "epoch-ns"
        << "ns" << (ramp + QStringList{"--count", "80", "--rate", "0"}) << true;
    // Forty readings a second are 25 ms apart, enough for distinct millisecond times. The row
    // after it uses 0.8 a second, 1.25 s apart, for the same reason.
    QTest::newRow("volts from a live meter, milliseconds")
        << "epoch-ms"
        << "ms"
        << QStringList{"--protocol", "VC820", "--mode", "dc-volts", "--wave", "ramp", "--count", "12", "--rate", "40"}
        << false;
    // Seconds need readings more than a second apart.
    QTest::newRow("a live meter, whole seconds")
        << "epoch"
        << "s" << QStringList{"--protocol", "VC820", "--mode", "current", "--count", "2", "--rate", "0.8"} << false;
}

void TestInflux::pointsReadBack()
{
    QFETCH(QString, timeFormat);
    QFETCH(QString, precision);
    QFETCH(QStringList, sim);
    QFETCH(bool, fromFile);

    // Precision differs in each data row, so each gets a database of its own and the count of
    // points is not mixed with another row's.
    const QString db = QStringLiteral("lab_%1").arg(precision);
    QVERIFY(createDatabase(db));
    // A space, a comma and an equals sign, which line protocol must escape in a tag, and a letter
    // outside ASCII to check the encoding.
    const QString name = QStringLiteral("bench 1,a=b \u00e4");
    const QStringList log{"--protocol", "VC820", "--format", "influx", "--time-format", timeFormat, "--name", name};
    const QString frames = m_dir.filePath(db + QStringLiteral(".bin"));
    Run lp;
    if (fromFile) {
        const Run made = runProcess(bin("ohmix-sim"), sim + QStringList{"--output", frames}, 60000);
        QCOMPARE(made.exitCode, 0);
        lp = runProcess(bin("ohmix-log"), log + QStringList{"--input", frames}, 60000);
    } else {
        lp = simIntoLog(sim + QStringList{"--output", "-"}, log + QStringList{"--input", "-"});
    }
    QCOMPARE(lp.exitCode, 0);
    QString bad;
    const QList<Point> written = parseLines(lp.out, &bad);
    QVERIFY2(bad.isEmpty(), qPrintable(bad));
    QVERIFY(written.size() >= 2);

    const Reply w = request(m_net, m_server.url(QStringLiteral("/write?db=%1&precision=%2").arg(db, precision)), "POST",
                            lp.out);
    QVERIFY2(w.status == 204, qPrintable(QStringLiteral("%1 %2").arg(w.status).arg(QString::fromUtf8(w.body))));

    QList<qint64> times;
    QList<QJsonObject> rows;
    QString why;
    QVERIFY2(selectAll(db, precision, &times, &rows, &why), qPrintable(why));
    // Every point is there, none overwritten by one of the same time.
    QCOMPARE(rows.size(), written.size());
    bool sawOverload = false;
    // Pairing by index works because InfluxDB returns points in ascending time, the order in which
    // ohmix-log wrote them.
    for (int i = 0; i < rows.size(); ++i) {
        const Point &p = written.at(i);
        const QJsonObject &row = rows.at(i);
        QCOMPARE(times.at(i), p.time);
        QCOMPARE(row.value(QStringLiteral("meter")).toString(), name);
        QCOMPARE(row.value(QStringLiteral("unit")).toString(), p.tags.value(QStringLiteral("unit")));
        QCOMPARE(row.value(QStringLiteral("mode")).toString(), p.tags.value(QStringLiteral("mode")));
        // Line protocol marks an integer with a trailing i, which the JSON answer does not have: 0
        // is compared as 0i.
        QCOMPARE(QString::number(row.value(QStringLiteral("id")).toInt()) + QLatin1Char('i'),
                 p.fields.value(QStringLiteral("id")));
        if (p.fields.contains(QStringLiteral("overload"))) {
            sawOverload = true;
            QCOMPARE(row.value(QStringLiteral("overload")).toBool(), true);
            QVERIFY(row.value(QStringLiteral("value")).isNull());
        } else {
            QCOMPARE(row.value(QStringLiteral("value")).toDouble(), p.fields.value(QStringLiteral("value")).toDouble());
            // Null when another point of the database has an overload, since SELECT * then has
            // that column; undefined when none has and the column is missing.
            QVERIFY(row.value(QStringLiteral("overload")).isNull()
                    || row.value(QStringLiteral("overload")).isUndefined());
        }
        QCOMPARE(row.value(QStringLiteral("flags")).toString(), p.fields.value(QStringLiteral("flags")));
    }
    // Only frames kept in a file can be decoded a second time; those of a live meter went through
    // the pipe.
    if (!fromFile)
        return;
    QVERIFY(sawOverload);

    // The JSON Lines records of the same frames are the same readings, in the same order.
    const Run jsonl = runProcess(bin("ohmix-log"), {"--protocol", "VC820", "--format", "jsonl", "--input", frames},
                                 60000);
    QCOMPARE(jsonl.exitCode, 0);
    // The output ends with a newline, so the split leaves an empty part at the end: 80 records
    // give 81 parts, hence the minus one below.
    const QList<QByteArray> records = jsonl.out.split('\n');
    QCOMPARE(records.size() - 1, rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        recordformat::ParsedRecord parsed;
        QString error;
        QVERIFY2(recordformat::parseJsonRecord(records.at(i), &parsed, &error), qPrintable(error));
        const Reading &r = parsed.reading;
        const QJsonObject &row = rows.at(i);
        QCOMPARE(row.value(QStringLiteral("unit")).toString(), units::symbol(r.unit));
        QCOMPARE(row.value(QStringLiteral("mode")).toString(), r.mode);
        QCOMPARE(row.value(QStringLiteral("id")).toInt(), r.id);
        QCOMPARE(row.value(QStringLiteral("overload")).toBool(), r.kind == Reading::Kind::Overload);
        if (r.isNumber())
            QCOMPARE(row.value(QStringLiteral("value")).toDouble(), r.value);
        // Decoded in another run: the times differ, but by far less than the ms they are in.
        QVERIFY(qAbs(times.at(i) / 1000000 - parsed.wallMs) < 60000);
    }
}

// The README's commands as a shell runs them, the port of this server for 8086: the database
// made with curl, a fixed count of readings sent at once, and a live stream sent in batches.
void TestInflux::readmeCommands()
{
    const QString curl = QStandardPaths::findExecutable(QStringLiteral("curl"));
    if (curl.isEmpty())
        QSKIP("curl is not installed");
    QFile readme(QStringLiteral(OHMIX_SOURCE_DIR "/README.md"));
    QVERIFY(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    const int from = text.indexOf(QLatin1String("\n### Into InfluxDB\n"));
    QVERIFY(from >= 0);
    // The search starts after the first # of the section's own heading; starting at from would
    // find that heading again. A comment line among the commands is indented and does not end the
    // section.
    const int to = text.indexOf(QLatin1String("\n#"), from + 2);
    // The indented lines of the section are its commands.
    QStringList commands;
    for (const QString &line : text.mid(from, to - from).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("    ")))
            commands << line.mid(4);
    QVERIFY2(commands.size() >= 3, qPrintable(commands.join(QLatin1Char('\n'))));

    // The meter's port is a pseudo-terminal of ohmix-sim here; the rest as written.
    const QString link = m_dir.filePath(QStringLiteral("ttyUSB0"));
    QProcess simulator;
    simulator.start(bin("ohmix-sim"),
                    {"--protocol", "VC820", "--mode", "dc-volts", "--wave", "ramp", "--rate", "40", "--link", link});
    QVERIFY(simulator.waitForStarted(10000));
    // waitForStarted() only says that the process runs; the link appears a little later, and the
    // commands need it.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(link), 10000);

    // Puts the built programs first in the search path, so that the commands can call ohmix-log by
    // its bare name.
    const QString env = QStringLiteral("PATH=%1:$PATH; ").arg(QStringLiteral(OHMIX_BIN_DIR));
    const auto adapt = [&](QString c) {
        return c.replace(QLatin1String("localhost:8086"), QStringLiteral("127.0.0.1:%1").arg(m_server.port()))
            .replace(QLatin1String("/dev/ttyUSB0"), link);
    };
    // The order of the README matters: the database has to exist before the writes, and the
    // counted command has to run before the live stream, or its check for exactly 60 rows would
    // fail.
    for (const QString &command : commands) {
        QProcess sh;
        sh.start(QStringLiteral("sh"), {QStringLiteral("-c"), env + adapt(command)});
        QVERIFY(sh.waitForStarted(10000));
        // The live stream runs until stopped: its batches arrive while it runs.
        if (command.contains(QLatin1String("split"))) {
            // The lambda makes new lists at every poll because selectAll() appends; shared ones
            // would pile up and reach the count too early. It waits for the 60 points of the
            // counted command plus at least 20 of the stream.
            QTRY_VERIFY_WITH_TIMEOUT(
                [&] {
                QList<qint64> times;
                QList<QJsonObject> rows;
                QString why;
                return selectAll(QStringLiteral("lab"), QStringLiteral("ns"), &times, &rows, &why)
                    && rows.size() >= 60 + 20;
                }(),
                30000);
            // The meter goes away: ohmix-log ends (exit code 2), split sends what is left.
            simulator.terminate();
            QVERIFY(simulator.waitForFinished(10000));
            // The exit code is not checked here, since losing the meter is how this command is
            // meant to end. No later command can read the meter, as the simulator is gone.
            QVERIFY(sh.waitForFinished(30000));
            continue;
        }
        QVERIFY2(sh.waitForFinished(60000), qPrintable(command));
        const QString output = QString::fromLocal8Bit(sh.readAll());
        QVERIFY2(sh.exitCode() == 0, qPrintable(command + QLatin1Char('\n') + output));
        // curl prints InfluxDB's answer: nothing for a write it took, an error otherwise.
        QVERIFY2(!output.contains(QLatin1String("error")), qPrintable(command + QLatin1Char('\n') + output));
        if (command.contains(QLatin1String("--count 60"))) {
            QList<qint64> times;
            QList<QJsonObject> rows;
            QString why;
            QVERIFY2(selectAll(QStringLiteral("lab"), QStringLiteral("ns"), &times, &rows, &why), qPrintable(why));
            QCOMPARE(rows.size(), 60);
        }
    }
    // Without effect when the live stream has already ended the simulator, so the result of the
    // wait is not checked.
    simulator.terminate();
    simulator.waitForFinished(10000);

    QList<qint64> times;
    QList<QJsonObject> rows;
    QString why;
    QVERIFY2(selectAll(QStringLiteral("lab"), QStringLiteral("ns"), &times, &rows, &why), qPrintable(why));
    QVERIFY(rows.size() >= 60 + 20);
    for (const QJsonObject &row : rows) {
        QCOMPARE(row.value(QStringLiteral("unit")).toString(), QStringLiteral("V"));
        // An overloaded point has null as its value, which is not a double, so it must have
        // overload set instead.
        QVERIFY(row.value(QStringLiteral("value")).isDouble() || row.value(QStringLiteral("overload")).toBool());
    }
}

QTEST_GUILESS_MAIN(TestInflux)
#include "tst_influx.moc"
