// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A real mosquitto broker on 127.0.0.1 for tests of MQTT: its own configuration and log in a
// directory of the test's, a port of its own that stays the same when the broker is stopped
// and started again, optionally a password file and a TLS listener; stopped by its process
// ID. Beside it the command-line clients: mosquitto_sub collecting what it receives, and
// mosquitto_pub. Every wait here turns the event loop, so that clients under test in the
// same thread keep working meanwhile.
//
//     QTemporaryDir dir;
//     MosquittoBroker broker(dir.path());
//     if (findMosquitto().isEmpty())
//         QSKIP("mosquitto is not installed");
//     QVERIFY2(broker.start(&error), qPrintable(error));
//     auto sub = broker.subscribe("lab/#", 1, 10); // subscribed once it returns
//     ... publish to 127.0.0.1:broker.port() ...
//     QVERIFY(sub->waitForFinished(15000));
//     QCOMPARE(sub->lines(), QStringList{"lab/x/reading 1.5"});

#include "tests/support/process.h"
#include "tests/support/tcpport.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTest>

#include <functional>
#include <memory>

#include <pwd.h>
#include <unistd.h>

// Turns the event loop until done() holds or ms have passed; whether it holds.
inline bool mosquittoWaitUntil(const std::function<bool()> &done, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(10);
    }
    return true;
}

// Where a program of the mosquitto packages is (the broker is in /usr/sbin, often not on a
// user's PATH; the clients in /usr/bin); empty when it is not installed.
inline QString findMosquittoProgram(const QString &name)
{
    const QString onPath = QStandardPaths::findExecutable(name);
    if (!onPath.isEmpty())
        return onPath;
    return QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"),
                                                 QStringLiteral("/usr/bin")});
}

// The broker; empty when it, or one of the clients the fixture runs (mosquitto_sub,
// mosquitto_pub, mosquitto_passwd), is not installed.
inline QString findMosquitto()
{
    for (const char *client : {"mosquitto_sub", "mosquitto_pub", "mosquitto_passwd"})
        if (findMosquittoProgram(QString::fromLatin1(client)).isEmpty())
            return {};
    return findMosquittoProgram(QStringLiteral("mosquitto"));
}

// Runs program with args to its end, turning the event loop; true when it exited with 0.
// *output gets what it wrote (standard output and error together).
inline bool runMosquittoTool(const QString &program, const QStringList &args, QByteArray *output = nullptr,
                             int waitMs = 30000)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    if (!process.waitForStarted(waitMs))
        return false;
    const bool ended = mosquittoWaitUntil([&] { return process.state() == QProcess::NotRunning; }, waitMs);
    if (!ended) {
        process.kill();
        process.waitForFinished(waitMs);
    }
    if (output)
        *output = process.readAll();
    return ended && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// A throwaway certificate authority and a server certificate it signed, for 127.0.0.1 and
// localhost, made with openssl in dir. False (and *error) when openssl is not installed or
// failed.
struct TestCertificates {
    QString caFile;      // the authority's certificate: what a client checks the broker against
    QString certFile;    // the server's certificate
    QString keyFile;     // its key
    QString otherCaFile; // a second authority that signed nothing here: a wrong CA for a client
};

inline bool makeTestCertificates(const QString &dir, TestCertificates *out, QString *error)
{
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (openssl.isEmpty()) {
        *error = QStringLiteral("openssl is not installed");
        return false;
    }
    const QString ca = dir + QStringLiteral("/ca.crt"), caKey = dir + QStringLiteral("/ca.key");
    const QString other = dir + QStringLiteral("/other-ca.crt"), otherKey = dir + QStringLiteral("/other-ca.key");
    const QString cert = dir + QStringLiteral("/server.crt"), key = dir + QStringLiteral("/server.key");
    const QString request = dir + QStringLiteral("/server.csr"), ext = dir + QStringLiteral("/server.ext");
    QFile extFile(ext);
    if (!extFile.open(QIODevice::WriteOnly)
        || extFile.write("subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n") < 0) {
        *error = QStringLiteral("cannot write ") + ext;
        return false;
    }
    extFile.close();
    const auto makeCa = [&](const QString &crt, const QString &crtKey, const QString &name) {
        return QStringList{QStringLiteral("req"),
                           QStringLiteral("-x509"),
                           QStringLiteral("-newkey"),
                           QStringLiteral("rsa:2048"),
                           QStringLiteral("-nodes"),
                           QStringLiteral("-days"),
                           QStringLiteral("2"),
                           QStringLiteral("-subj"),
                           QStringLiteral("/CN=") + name,
                           QStringLiteral("-keyout"),
                           crtKey,
                           QStringLiteral("-out"),
                           crt};
    };
    const QList<QStringList> steps = {
        makeCa(ca, caKey, QStringLiteral("Ohmix test authority")),
        makeCa(other, otherKey, QStringLiteral("Ohmix other authority")),
        {QStringLiteral("req"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"), QStringLiteral("-nodes"),
         QStringLiteral("-subj"), QStringLiteral("/CN=localhost"), QStringLiteral("-keyout"), key,
         QStringLiteral("-out"), request},
        {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), request, QStringLiteral("-CA"), ca,
         QStringLiteral("-CAkey"), caKey, QStringLiteral("-CAcreateserial"), QStringLiteral("-days"),
         QStringLiteral("2"), QStringLiteral("-extfile"), ext, QStringLiteral("-out"), cert},
    };
    for (const QStringList &args : steps) {
        QByteArray output;
        if (!runMosquittoTool(openssl, args, &output)) {
            *error = QStringLiteral("openssl %1 failed: %2")
                         .arg(args.join(QLatin1Char(' ')), QString::fromLocal8Bit(output));
            return false;
        }
    }
    *out = {ca, cert, key, other};
    return true;
}

// mosquitto_sub, started by MosquittoBroker::subscribe(): prints "topic payload" a line per
// message, and ends after the count of messages or the seconds it was given.
class MosquittoSubscriber
{
public:
    explicit MosquittoSubscriber(std::unique_ptr<QProcess> process)
        : m_process(std::move(process))
    {
    }
    ~MosquittoSubscriber() { stopNow(); }

    // Waits, turning the event loop, until it has ended; whether it has.
    bool waitForFinished(int ms)
    {
        return mosquittoWaitUntil([this] { return m_process->state() == QProcess::NotRunning; }, ms);
    }
    // Waits until it has printed at least n lines (or ended); whether it has.
    bool waitForLines(int n, int ms)
    {
        return mosquittoWaitUntil(
                   [&] {
            collect();
            return m_lines.size() >= n || m_process->state() == QProcess::NotRunning;
                   },
                   ms)
            && m_lines.size() >= n;
    }
    // The lines received so far, without their line ends ("topic payload").
    QStringList lines()
    {
        collect();
        return m_lines;
    }
    bool isRunning() const { return m_process->state() != QProcess::NotRunning; }
    // Its exit code once ended: 0 after the count of messages, 27 when the seconds ran out first.
    int exitCode() const { return m_process->exitCode(); }
    // What it wrote to standard error (why it could not connect, ...).
    QString errorOutput() { return QString::fromLocal8Bit(m_process->readAllStandardError()); }
    void stopNow()
    {
        if (m_process->state() == QProcess::NotRunning)
            return;
        m_process->terminate();
        if (!m_process->waitForFinished(5000))
            m_process->kill();
        m_process->waitForFinished(5000);
    }

private:
    void collect()
    {
        m_pending += m_process->readAllStandardOutput();
        int end;
        while ((end = m_pending.indexOf('\n')) >= 0) {
            m_lines << QString::fromUtf8(m_pending.left(end));
            m_pending.remove(0, end + 1);
        }
        // The last line when it has ended without a line end.
        if (m_process->state() == QProcess::NotRunning && !m_pending.isEmpty()) {
            m_lines << QString::fromUtf8(m_pending);
            m_pending.clear();
        }
    }

    std::unique_ptr<QProcess> m_process;
    QByteArray m_pending;
    QStringList m_lines;
};

class MosquittoBroker
{
public:
    // Chooses its port (and the TLS port) now; nothing starts before start().
    explicit MosquittoBroker(const QString &dir, int waitMs = 15000)
        : m_program(findMosquitto())
        , m_dir(dir)
        , m_port(freeTcpPort())
        , m_waitMs(waitMs)
    {
    }
    ~MosquittoBroker() { stop(); }
    MosquittoBroker(const MosquittoBroker &) = delete;
    MosquittoBroker &operator=(const MosquittoBroker &) = delete;

    // Before start(): the broker then knows this one user with this password and refuses
    // clients without them. subscribe() and publish() log in as this user.
    void setUser(const QString &user, const QString &password)
    {
        m_user = user;
        m_password = password;
    }
    // Before start(): a second listener, on tlsPort(), speaking TLS with this certificate and
    // key (makeTestCertificates() makes them). The plain port stays open.
    void setTls(const QString &certFile, const QString &keyFile)
    {
        m_certFile = certFile;
        m_keyFile = keyFile;
        if (m_tlsPort == 0)
            do
                m_tlsPort = freeTcpPort();
            while (m_tlsPort == m_port);
    }

    // Before start(): the broker keeps its retained messages and the sessions of persistent
    // clients (mosquitto_sub -c) in its directory when it stops, and has them again when it
    // starts: a subscriber of such a session gets what was published while it was away.
    void setPersistence(bool on) { m_persistence = on; }

    // Writes the configuration and starts the broker, on the same ports each time; true once
    // it listens. *error says why not.
    bool start(QString *error = nullptr)
    {
        QString dummy;
        QString &why = error ? *error : dummy;
        stop();
        if (m_program.isEmpty()) {
            why = QStringLiteral("mosquitto is not installed");
            return false;
        }
        if (m_port == 0) {
            why = QStringLiteral("no free TCP port");
            return false;
        }
        if (!writeConfig(&why))
            return false;
        m_process = std::make_unique<QProcess>();
        m_process->setProcessChannelMode(QProcess::MergedChannels);
        m_process->start(m_program, {QStringLiteral("-c"), configFile()});
        if (!m_process->waitForStarted(m_waitMs)) {
            why = QStringLiteral("mosquitto did not start: ") + m_process->errorString();
            m_process.reset();
            return false;
        }
        const bool listening = mosquittoWaitUntil(
                                   [this] {
            return m_process->state() != QProcess::Running
                || (listeningOnLocalHost(m_port) && (m_tlsPort == 0 || listeningOnLocalHost(m_tlsPort)));
                                   },
                                   m_waitMs)
            && m_process->state() == QProcess::Running;
        if (!listening) {
            why = QStringLiteral("mosquitto does not listen on port %1: %2 %3")
                      .arg(m_port)
                      .arg(QString::fromLocal8Bit(m_process->readAll()), log());
            stop();
            return false;
        }
        return true;
    }
    // Stops it by its process ID: SIGTERM, and SIGKILL when it has not ended after a while.
    void stop()
    {
        if (!m_process)
            return;
        stopByProcessId(*m_process, m_waitMs, m_waitMs);
        m_process.reset();
    }
    bool isRunning() const { return m_process && m_process->state() == QProcess::Running; }
    // Its process ID while running, else 0.
    qint64 pid() const { return isRunning() ? m_process->processId() : 0; }
    quint16 port() const { return m_port; }
    // 0 unless setTls().
    quint16 tlsPort() const { return m_tlsPort; }
    QString logFile() const { return m_dir + QStringLiteral("/mosquitto.log"); }
    // What the broker has logged so far, over all its starts (connections, subscriptions,
    // refusals: "New client connected from 127.0.0.1:... as ID", "ID 1 lab/#").
    QString log() const
    {
        QFile f(logFile());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // The options of a command-line client for this broker's plain port, with the user and
    // password when setUser().
    QStringList clientArgs() const
    {
        QStringList args{QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
                         QString::number(m_port)};
        if (!m_user.isEmpty())
            args << QStringLiteral("-u") << m_user << QStringLiteral("-P") << m_password;
        return args;
    }

    // Starts mosquitto_sub -v -q 1 on filter, ending after count messages or timeoutSeconds
    // (-C, -W), with extraArgs (-R to skip retained messages, ...). Returns once the broker
    // has made the subscription (so what is published after it is received), or null when
    // it did not within the wait.
    std::unique_ptr<MosquittoSubscriber> subscribe(const QString &filter, int count, int timeoutSeconds,
                                                   const QStringList &extraArgs = {})
    {
        const QString id = QStringLiteral("ohmix-test-sub-%1-%2").arg(::getpid()).arg(++m_subscribers);
        auto process = std::make_unique<QProcess>();
        process->start(findMosquittoProgram(QStringLiteral("mosquitto_sub")),
                       clientArgs()
                           + QStringList{QStringLiteral("-i"), id, QStringLiteral("-v"), QStringLiteral("-q"),
                                         QStringLiteral("1"), QStringLiteral("-t"), filter, QStringLiteral("-C"),
                                         QString::number(count), QStringLiteral("-W"), QString::number(timeoutSeconds)}
                           + extraArgs);
        if (!process->waitForStarted(m_waitMs))
            return nullptr;
        auto subscriber = std::make_unique<MosquittoSubscriber>(std::move(process));
        // The broker logs "ID QOS FILTER" as it makes the subscription.
        const QString made = id + QStringLiteral(" 1 ") + filter;
        const auto madeNow = [&] {
            for (const QString &line : log().split(QLatin1Char('\n')))
                if (line.endsWith(QStringLiteral(": ") + made))
                    return true;
            return false;
        };
        if (!mosquittoWaitUntil([&] { return !subscriber->isRunning() || madeNow(); }, m_waitMs) || !madeNow())
            return nullptr;
        return subscriber;
    }
    // Publishes one message with mosquitto_pub (QoS qos, retained or not, extraArgs); true
    // when it succeeded. An empty retained payload clears the topic's retained message.
    bool publish(const QString &topic, const QByteArray &payload, bool retain, int qos = 1,
                 const QStringList &extraArgs = {})
    {
        QStringList args = clientArgs()
                         + QStringList{QStringLiteral("-t"), topic, QStringLiteral("-q"), QString::number(qos)};
        if (payload.isEmpty())
            args << QStringLiteral("-n");
        else
            args << QStringLiteral("-m") << QString::fromUtf8(payload);
        if (retain)
            args << QStringLiteral("-r");
        return runMosquittoTool(findMosquittoProgram(QStringLiteral("mosquitto_pub")), args + extraArgs);
    }

private:
    QString configFile() const { return m_dir + QStringLiteral("/mosquitto.conf"); }

    bool writeConfig(QString *error)
    {
        QStringList lines;
        // Run as root, mosquitto changes to its own user unless told to stay, and then could
        // not write its log in the test's directory.
        if (const passwd *me = ::getpwuid(::geteuid()))
            lines << QStringLiteral("user ") + QString::fromLocal8Bit(me->pw_name);
        if (m_persistence)
            lines << QStringLiteral("persistence true")
                  << QStringLiteral("persistence_location ") + m_dir + QLatin1Char('/');
        else
            lines << QStringLiteral("persistence false");
        lines << QStringLiteral("log_dest file ") + logFile() << QStringLiteral("log_type error")
              << QStringLiteral("log_type warning") << QStringLiteral("log_type notice")
              << QStringLiteral("log_type information") << QStringLiteral("log_type subscribe")
              << QStringLiteral("log_type unsubscribe") << QStringLiteral("connection_messages true");
        if (m_user.isEmpty()) {
            lines << QStringLiteral("allow_anonymous true");
        } else {
            const QString passwords = m_dir + QStringLiteral("/mosquitto.passwd");
            QFile::remove(passwords);
            QByteArray output;
            if (!runMosquittoTool(findMosquittoProgram(QStringLiteral("mosquitto_passwd")),
                                  {QStringLiteral("-c"), QStringLiteral("-b"), passwords, m_user, m_password}, &output,
                                  m_waitMs)) {
                *error = QStringLiteral("mosquitto_passwd failed: ") + QString::fromLocal8Bit(output);
                return false;
            }
            lines << QStringLiteral("allow_anonymous false") << QStringLiteral("password_file ") + passwords;
        }
        lines << QStringLiteral("listener %1 127.0.0.1").arg(m_port);
        if (m_tlsPort != 0)
            lines << QStringLiteral("listener %1 127.0.0.1").arg(m_tlsPort) << QStringLiteral("certfile ") + m_certFile
                  << QStringLiteral("keyfile ") + m_keyFile;
        QFile f(configFile());
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || f.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toLocal8Bit()) < 0) {
            *error = QStringLiteral("cannot write ") + configFile();
            return false;
        }
        return true;
    }

    QString m_program;
    QString m_dir;
    quint16 m_port;
    quint16 m_tlsPort = 0;
    int m_waitMs;
    QString m_user;
    QString m_password;
    QString m_certFile;
    QString m_keyFile;
    int m_subscribers = 0;
    bool m_persistence = false;
    std::unique_ptr<QProcess> m_process;
};
