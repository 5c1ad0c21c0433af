// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/mqtt/mqttclient.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QTimer>

#include <mosquitto.h>

#include <cerrno>
#include <mutex>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// An attempt the broker has not answered by then is given up and tried again (a TCP connect
// to a host that drops the packets would otherwise wait for minutes).
constexpr int ConnectTimeoutMs = 20000;
constexpr int MiscIntervalMs = 1000;
// Where the system keeps the certificates it trusts, for TLS without a CA file of its own.
const char SystemCaPath[] = "/etc/ssl/certs";

// How long the end of a connection a client has said goodbye on stays open for the broker's
// last bytes: with the event loop turning, and when the client itself goes.
constexpr int GoodbyeMs = 5000;
constexpr int GoodbyeBlockingMs = 500;

// The client's end of a connection after its DISCONNECT, kept open (a duplicate of the
// library's descriptor, which the library closes) until the broker closes its end. What the
// broker still sends is read and dropped: closing a socket with unread bytes makes the kernel
// answer with a reset, and a broker that meets the reset before it reads the DISCONNECT
// takes it for a lost connection and sends the last will.
class Goodbye : public QObject
{
public:
    Goodbye(int fd, QObject *parent)
        : QObject(parent)
        , m_fd(fd)
        , m_notifier(new QSocketNotifier(fd, QSocketNotifier::Read, this))
    {
        ::shutdown(m_fd, SHUT_WR);
        connect(m_notifier, &QSocketNotifier::activated, this, [this] {
            if (drain())
                finish();
        });
        QTimer::singleShot(GoodbyeMs, this, [this] { finish(); });
    }
    ~Goodbye() override
    {
        // Not ended by the broker yet: waits a little for it, but never for long.
        QElapsedTimer since;
        since.start();
        while (!m_ended && since.elapsed() < GoodbyeBlockingMs) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, int(GoodbyeBlockingMs - since.elapsed())) <= 0)
                break;
            drain();
        }
        ::close(m_fd);
    }

private:
    // Reads what is there; true once the broker has closed its end (or the socket failed).
    bool drain()
    {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0)
                continue;
            if (n < 0 && errno == EINTR)
                continue;
            m_ended = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
            return m_ended;
        }
    }
    void finish()
    {
        m_notifier->setEnabled(false);
        deleteLater();
    }

    int m_fd;
    QSocketNotifier *m_notifier;
    bool m_ended = false;
};

void initLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { mosquitto_lib_init(); });
}

QString libraryText(int rc) { return QString::fromLocal8Bit(mosquitto_strerror(rc)); }

} // namespace

// What the library's callbacks report, noted while inside its calls and handed on after
// they return: a slot of a signal may call into the client again, which the library does not
// allow from inside a callback.
struct MqttClient::Session {
    struct Event {
        enum Kind { Connack, Disconnect, Published, Message } kind;
        int code = 0; // Connack: the broker's answer; Disconnect: a library error; Published: the mid
        QString text; // Disconnect: why; Message: the topic
        QByteArray payload;
        bool retained = false;
    };

    ~Session()
    {
        delete read;
        delete write;
        if (mosq)
            mosquitto_destroy(mosq);
    }

    mosquitto *mosq = nullptr;
    QSocketNotifier *read = nullptr;
    QSocketNotifier *write = nullptr;
    QElapsedTimer since;   // since the attempt began
    bool accepted = false; // the broker accepted the connection
    bool ended = false;
    // While a TLS handshake waits for the broker's answer the library keeps asking to write,
    // though it has nothing to write: the write notifier rests until the next read.
    bool writeResting = false;
    bool drainQueued = false;
    QList<int> inFlight;
    QList<Event> events;
};

// The library's callbacks, with the session as their user data.
struct MqttClientCallbacks {
    using Session = MqttClient::Session;
    using Event = Session::Event;

    static void onConnect(mosquitto *, void *data, int rc)
    {
        static_cast<Session *>(data)->events.append({Event::Connack, rc, {}, {}, false});
    }
    static void onDisconnect(mosquitto *, void *data, int rc)
    {
        // mosquitto_strerror() reads errno for MOSQ_ERR_ERRNO: now, before anything changes it.
        static_cast<Session *>(data)->events.append({Event::Disconnect, rc, libraryText(rc), {}, false});
    }
    static void onPublish(mosquitto *, void *data, int mid)
    {
        static_cast<Session *>(data)->events.append({Event::Published, mid, {}, {}, false});
    }
    static void onMessage(mosquitto *, void *data, const mosquitto_message *message)
    {
        static_cast<Session *>(data)->events.append(
            {Event::Message, 0, QString::fromUtf8(message->topic),
             QByteArray(static_cast<const char *>(message->payload), message->payloadlen), message->retain});
    }
};

MqttClient::MqttClient(QObject *parent)
    : QObject(parent)
    , m_retry(new QTimer(this))
    , m_misc(new QTimer(this))
{
    initLibrary();
    m_retry->setSingleShot(true);
    m_retry->setInterval(RetryIntervalMs);
    connect(m_retry, &QTimer::timeout, this, &MqttClient::attempt);
    m_misc->setInterval(MiscIntervalMs);
    connect(m_misc, &QTimer::timeout, this, &MqttClient::serviceMisc);
}

MqttClient::~MqttClient()
{
    stop();
    m_retired.clear();
}

void MqttClient::setOptions(const Options &options) { m_options = options; }

bool MqttClient::start(QString *error)
{
    stop();
    QString why;
    const auto refuse = [&](const QString &text) {
        if (error)
            *error = text;
        m_lastError = text;
        return false;
    };
    if (m_options.host.isEmpty())
        return refuse(tr("No broker host given."));
    if (m_options.tls) {
        const auto unreadable = [](const QString &path) {
            QFile f(path);
            return !QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly);
        };
        if (!m_options.caFile.isEmpty() && unreadable(m_options.caFile))
            return refuse(tr("Cannot read the CA certificate file %1.").arg(m_options.caFile));
        if (m_options.certFile.isEmpty() != m_options.keyFile.isEmpty())
            return refuse(tr("A client certificate needs its key, and a key its certificate."));
        if (!m_options.certFile.isEmpty() && unreadable(m_options.certFile))
            return refuse(tr("Cannot read the client certificate file %1.").arg(m_options.certFile));
        if (!m_options.keyFile.isEmpty() && unreadable(m_options.keyFile))
            return refuse(tr("Cannot read the client key file %1.").arg(m_options.keyFile));
    }
    m_clientId = m_options.clientId;
    if (m_clientId.isEmpty())
        m_clientId = QStringLiteral("ohmix-%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    // The first session is made here, so that what the library refuses is an error of start().
    if (!makeSession(&why))
        return refuse(why);
    m_lastError.clear();
    setState(State::Connecting);
    attempt();
    return true;
}

void MqttClient::stop()
{
    m_retry->stop();
    m_misc->stop();
    if (std::unique_ptr<Session> session = std::move(m_session)) {
        session->ended = true;
        if (session->read)
            session->read->setEnabled(false);
        if (session->write)
            session->write->setEnabled(false);
        const int fd = mosquitto_socket(session->mosq);
        if (fd >= 0) {
            const int end = ::dup(fd);
            // A DISCONNECT tells the broker to forget the will. It is written at once when the
            // socket takes it; one more try for what the socket did not take. Then the
            // library closes its descriptor.
            mosquitto_disconnect(session->mosq);
            if (mosquitto_want_write(session->mosq))
                mosquitto_loop_write(session->mosq, 1);
            // Not all written: the end must not be shut before the rest goes with the session.
            if (end >= 0 && mosquitto_socket(session->mosq) < 0)
                new Goodbye(end, this);
            else if (end >= 0)
                ::close(end);
        }
        retire(std::move(session));
    }
    setState(State::Stopped);
}

bool MqttClient::makeSession(QString *error)
{
    auto session = std::make_unique<Session>();
    session->mosq = mosquitto_new(m_clientId.toUtf8().constData(), true, session.get());
    if (!session->mosq) {
        *error = tr("The MQTT library cannot make a client: %1.").arg(QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    mosquitto *m = session->mosq;
    mosquitto_int_option(m, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    mosquitto_connect_callback_set(m, &MqttClientCallbacks::onConnect);
    mosquitto_disconnect_callback_set(m, &MqttClientCallbacks::onDisconnect);
    mosquitto_publish_callback_set(m, &MqttClientCallbacks::onPublish);
    mosquitto_message_callback_set(m, &MqttClientCallbacks::onMessage);
    const Will &will = m_options.will;
    if (!will.topic.isEmpty()) {
        const QByteArray topic = will.topic.toUtf8();
        const int rc = mosquitto_will_set(m, topic.constData(), int(will.payload.size()), will.payload.constData(),
                                          will.qos, will.retain);
        if (rc != MOSQ_ERR_SUCCESS) {
            *error = tr("The last will on %1 cannot be set: %2.").arg(will.topic, libraryText(rc));
            return false;
        }
    }
    if (!m_options.user.isEmpty()) {
        const int rc = mosquitto_username_pw_set(m, m_options.user.toUtf8().constData(),
                                                 m_options.hasPassword ? m_options.password.toUtf8().constData()
                                                                       : nullptr);
        if (rc != MOSQ_ERR_SUCCESS) {
            *error = tr("The user name cannot be set: %1.").arg(libraryText(rc));
            return false;
        }
    }
    if (m_options.tls) {
        const QByteArray ca = QFile::encodeName(m_options.caFile);
        const QByteArray cert = QFile::encodeName(m_options.certFile);
        const QByteArray key = QFile::encodeName(m_options.keyFile);
        const int rc = mosquitto_tls_set(m, ca.isEmpty() ? nullptr : ca.constData(),
                                         ca.isEmpty() ? SystemCaPath : nullptr,
                                         cert.isEmpty() ? nullptr : cert.constData(),
                                         key.isEmpty() ? nullptr : key.constData(), nullptr);
        if (rc != MOSQ_ERR_SUCCESS) {
            *error = tr("TLS cannot be set up with these files: %1.").arg(libraryText(rc));
            return false;
        }
    }
    m_session = std::move(session);
    return true;
}

void MqttClient::attempt()
{
    if (m_state == State::Stopped)
        return;
    QString why;
    if (!m_session && !makeSession(&why)) {
        failAttempt(why);
        return;
    }
    Session *s = m_session.get();
    s->since.start();
    const QByteArray host = m_options.host.toUtf8();
    // Non-blocking: the TCP connect goes on in the kernel, and the CONNECT the library queues
    // goes out once the socket is writable (the write notifier). Only the host lookup blocks.
    errno = 0;
    const int rc = mosquitto_connect_async(s->mosq, host.constData(), m_options.port, KeepAliveSeconds);
    if (rc != MOSQ_ERR_SUCCESS) {
        endSession(s, tr("Cannot connect to %1:%2: %3").arg(m_options.host).arg(m_options.port).arg(libraryText(rc)));
        return;
    }
    const int fd = mosquitto_socket(s->mosq);
    s->read = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    s->write = new QSocketNotifier(fd, QSocketNotifier::Write, this);
    connect(s->read, &QSocketNotifier::activated, this, [this, s] { serviceRead(s); });
    connect(s->write, &QSocketNotifier::activated, this, [this, s] { serviceWrite(s); });
    m_misc->start();
    afterCall(s, MOSQ_ERR_SUCCESS);
}

void MqttClient::serviceRead(Session *s)
{
    if (s != m_session.get() || s->ended)
        return;
    s->writeResting = false;
    afterCall(s, mosquitto_loop_read(s->mosq, 1));
}

void MqttClient::serviceWrite(Session *s)
{
    if (s != m_session.get() || s->ended)
        return;
    int rc = MOSQ_ERR_SUCCESS;
    // loop_read carries an unfinished TLS handshake on, which loop_write does not.
    if (m_options.tls && !s->accepted)
        rc = mosquitto_loop_read(s->mosq, 1);
    if (rc == MOSQ_ERR_SUCCESS && mosquitto_socket(s->mosq) >= 0)
        rc = mosquitto_loop_write(s->mosq, 1);
    if (m_options.tls && !s->accepted && rc == MOSQ_ERR_SUCCESS && mosquitto_want_write(s->mosq))
        s->writeResting = true;
    afterCall(s, rc);
}

void MqttClient::serviceMisc()
{
    Session *s = m_session.get();
    if (!s || s->ended || !s->read)
        return;
    if (!s->accepted && s->since.elapsed() > ConnectTimeoutMs) {
        endSession(s, tr("Cannot connect to %1:%2: no answer from the broker within %3 s.")
                          .arg(m_options.host)
                          .arg(m_options.port)
                          .arg(ConnectTimeoutMs / 1000));
        return;
    }
    s->writeResting = false;
    afterCall(s, mosquitto_loop_misc(s->mosq));
}

void MqttClient::afterCall(Session *s, int rc)
{
    using Event = Session::Event;
    // MOSQ_ERR_ERRNO is only meaningful now.
    const QString callError = rc == MOSQ_ERR_SUCCESS ? QString() : libraryText(rc);
    const auto ended = [&](const QString &why) {
        return s->accepted ? tr("The connection to %1:%2 ended: %3").arg(m_options.host).arg(m_options.port).arg(why)
                           : tr("Cannot connect to %1:%2: %3").arg(m_options.host).arg(m_options.port).arg(why);
    };
    QPointer<MqttClient> alive(this);
    const QList<Event> events = std::move(s->events);
    s->events.clear();
    for (const Event &e : events) {
        if (s != m_session.get() || s->ended)
            return;
        switch (e.kind) {
        case Event::Connack:
            if (e.code != 0) {
                endSession(s, tr("The broker %1:%2 refused the connection: %3")
                                  .arg(m_options.host)
                                  .arg(m_options.port)
                                  .arg(QString::fromLocal8Bit(mosquitto_connack_string(e.code))));
                return;
            }
            s->accepted = true;
            m_lastError.clear();
            for (int i = 0; i < m_subscriptions.size(); ++i)
                mosquitto_subscribe(s->mosq, nullptr, m_subscriptions.at(i).toUtf8().constData(),
                                    m_subscriptionQos.at(i));
            setState(State::Connected);
            if (!alive)
                return;
            emit connected();
            break;
        case Event::Disconnect:
            endSession(s, ended(e.text));
            return;
        case Event::Published:
            s->inFlight.removeOne(e.code);
            emit acknowledged(e.code);
            break;
        case Event::Message:
            emit messageReceived(e.text, e.payload, e.retained);
            break;
        }
        if (!alive)
            return;
    }
    if (s != m_session.get() || s->ended)
        return;
    if (rc != MOSQ_ERR_SUCCESS || mosquitto_socket(s->mosq) < 0) {
        endSession(s, ended(rc != MOSQ_ERR_SUCCESS ? callError : libraryText(MOSQ_ERR_CONN_LOST)));
        return;
    }
    updateWriteNotifier(s);
}

void MqttClient::queueDrain(Session *s)
{
    if (s->events.isEmpty() || s->drainQueued)
        return;
    s->drainQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this, s] {
        if (s != m_session.get())
            return;
        s->drainQueued = false;
        afterCall(s, MOSQ_ERR_SUCCESS);
        },
        Qt::QueuedConnection);
}

void MqttClient::updateWriteNotifier(Session *s)
{
    if (s->write && !s->ended)
        s->write->setEnabled(mosquitto_want_write(s->mosq) && !s->writeResting);
}

void MqttClient::endSession(Session *s, const QString &reason)
{
    if (s != m_session.get() || s->ended)
        return;
    s->ended = true;
    if (s->read)
        s->read->setEnabled(false);
    if (s->write)
        s->write->setEnabled(false);
    m_misc->stop();
    retire(std::move(m_session));
    failAttempt(reason);
}

void MqttClient::failAttempt(const QString &reason)
{
    m_lastError = reason;
    m_retry->start();
    QPointer<MqttClient> alive(this);
    setState(State::Unreachable);
    if (alive && m_state == State::Unreachable)
        emit disconnected(reason);
}

void MqttClient::retire(std::unique_ptr<Session> session)
{
    if (!session)
        return;
    const bool first = m_retired.empty();
    m_retired.push_back(std::move(session));
    if (first)
        QMetaObject::invokeMethod(
            this, [this] { m_retired.clear(); }, Qt::QueuedConnection);
}

void MqttClient::setState(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged(state);
}

int MqttClient::publish(const QString &topic, const QByteArray &payload, int qos, bool retain)
{
    Session *s = m_session.get();
    if (!s || s->ended || !s->accepted)
        return -1;
    int mid = 0;
    const int rc = mosquitto_publish(s->mosq, &mid, topic.toUtf8().constData(), int(payload.size()),
                                     payload.constData(), qos, retain);
    if (rc != MOSQ_ERR_SUCCESS) {
        // A lost connection shows on the socket, and the read notifier hears it.
        updateWriteNotifier(s);
        return -1;
    }
    s->inFlight.append(mid);
    updateWriteNotifier(s);
    // A QoS 0 message is acknowledged once written, perhaps inside mosquitto_publish: the caller
    // hears of it after it has its id.
    queueDrain(s);
    return mid;
}

void MqttClient::subscribe(const QString &topicFilter, int qos)
{
    const int known = m_subscriptions.indexOf(topicFilter);
    if (known >= 0) {
        m_subscriptionQos[known] = qos;
    } else {
        m_subscriptions.append(topicFilter);
        m_subscriptionQos.append(qos);
    }
    Session *s = m_session.get();
    if (s && !s->ended && s->accepted) {
        mosquitto_subscribe(s->mosq, nullptr, topicFilter.toUtf8().constData(), qos);
        updateWriteNotifier(s);
        queueDrain(s);
    }
}

int MqttClient::inFlight() const { return m_session && !m_session->ended ? int(m_session->inFlight.size()) : 0; }
