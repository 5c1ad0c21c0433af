// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QSocketNotifier;
class QTimer;
struct mosquitto;
struct mosquitto_message;

// A connection to an MQTT broker (MQTT 3.1.1) through libmosquitto, whose socket is served by
// the Qt event loop of the thread that made the client: a read notifier, a write notifier
// while the library has bytes to send, and a timer for its keep-alive. No thread of its own,
// and nothing blocks but the host lookup of each attempt: the TCP connect and the TLS
// handshake go on while the event loop turns.
//
// Once started the client stays connected: a connection that fails or is lost is tried again
// every RetryIntervalMs until stop(). Each attempt uses a fresh libmosquitto session, so a
// message whose acknowledgement did not come before a loss is never sent again by the
// library: whoever published it hears disconnected() and decides (the publisher sends it
// again from its outbox). Subscriptions are made again on every connect.
class MqttClient : public QObject
{
    Q_OBJECT
public:
    static constexpr int RetryIntervalMs = 2000;
    static constexpr int KeepAliveSeconds = 30;

    struct Will {
        QString topic; // empty: no last will
        QByteArray payload;
        int qos = 1;
        bool retain = true;
    };

    struct Options {
        QString host;
        quint16 port = 1883;
        QString clientId; // empty: "ohmix-" and a random part
        QString user;     // empty: none
        QString password;
        bool hasPassword = false;
        // TLS when on: the CA file to check the broker against (empty: the system's
        // certificates), and a client certificate and key for brokers that ask for one.
        bool tls = false;
        QString caFile;
        QString certFile;
        QString keyFile;
        Will will;
    };

    enum class State {
        Stopped,     // not started, or stopped
        Connecting,  // the first attempt is under way
        Connected,   // the broker accepted the connection
        Unreachable, // an attempt failed or the connection was lost; retrying
    };

    explicit MqttClient(QObject *parent = nullptr);
    ~MqttClient() override;

    // Takes effect at the next start().
    void setOptions(const Options &options);
    const Options &options() const { return m_options; }

    // Connects, and keeps connecting. False when the options cannot work at all (a TLS file
    // that cannot be read, a client the library refuses); *error says why and the client
    // stays stopped. A broker that is not there is no error: state() says Unreachable and
    // the retries go on.
    bool start(QString *error);
    // Disconnects cleanly (the broker sends no last will) and stops retrying. Messages not
    // acknowledged yet are forgotten.
    void stop();

    State state() const { return m_state; }
    bool isConnected() const { return m_state == State::Connected; }
    // Why the last attempt failed or the connection ended; empty while connected.
    QString lastError() const { return m_lastError; }

    // Publishes a message; returns its message id (> 0), acknowledged() follows once the broker
    // has it (QoS 1 and 2; at once for QoS 0). -1 when not connected or the library refused;
    // nothing is queued then.
    int publish(const QString &topic, const QByteArray &payload, int qos, bool retain);
    // Subscribes now (when connected) and on every connect from now on.
    void subscribe(const QString &topicFilter, int qos);
    // Messages handed to the library and not yet acknowledged.
    int inFlight() const;

signals:
    void stateChanged(MqttClient::State state);
    // The broker accepted the connection (every connect, the first and each reconnect).
    void connected();
    // A connection ended or an attempt failed; reason says why (lastError()). Messages in
    // flight will not be acknowledged.
    void disconnected(const QString &reason);
    // The broker has the message with this id.
    void acknowledged(int messageId);
    // A message on a subscribed topic.
    void messageReceived(const QString &topic, const QByteArray &payload, bool retained);

private:
    struct Session;
    friend struct MqttClientCallbacks;

    bool makeSession(QString *error);
    void attempt();
    void serviceRead(Session *session);
    void serviceWrite(Session *session);
    void serviceMisc();
    // After each call into the library: hands on what its callbacks noted, and ends the
    // session when the call failed or its socket is gone.
    void afterCall(Session *session, int rc);
    void queueDrain(Session *session);
    void updateWriteNotifier(Session *session);
    void endSession(Session *session, const QString &reason);
    void failAttempt(const QString &reason);
    void retire(std::unique_ptr<Session> session);
    void setState(State state);

    Options m_options;
    State m_state = State::Stopped;
    QString m_lastError;
    QString m_clientId;          // of this start(): the same on every reconnect
    QStringList m_subscriptions; // topic filters
    QList<int> m_subscriptionQos;
    std::unique_ptr<Session> m_session; // the libmosquitto session of the current attempt
    // Sessions that ended, destroyed from the event loop: never inside the library's calls
    // or one of their own notifiers' signals.
    std::vector<std::unique_ptr<Session>> m_retired;
    QTimer *m_retry = nullptr;
    QTimer *m_misc = nullptr; // the library's keep-alive and retries, once a second
};
