// SPDX-License-Identifier: GPL-3.0-or-later
// Broker addresses as users write them: the parts each good form gives, what each bad form's
// error names, and that neither an error nor the display text ever shows the password.

#include "core/mqtt/mqtturl.h"

#include <QtTest>

class TestMqttUrl : public QObject
{
    Q_OBJECT
private slots:
    void goodForms_data();
    void goodForms();
    void badForms_data();
    void badForms();
    void looksLike_data();
    void looksLike();
};

void TestMqttUrl::goodForms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("tls");
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("hasPassword");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("display");

    QTest::newRow("plain, default port") << "mqtt://broker/bench1" << false << "" << false << ""
                                         << "broker" << 1883 << "bench1"
                                         << "mqtt://broker:1883/bench1";
    QTest::newRow("tls, its own default port") << "mqtts://broker.lab/bench1" << true << "" << false << ""
                                               << "broker.lab" << 8883 << "bench1"
                                               << "mqtts://broker.lab:8883/bench1";
    QTest::newRow("port given") << "mqtt://10.0.0.5:18830/x" << false << "" << false << ""
                                << "10.0.0.5" << 18830 << "x"
                                << "mqtt://10.0.0.5:18830/x";
    QTest::newRow("tls, port given") << "mqtts://broker:1883/x" << true << "" << false << ""
                                     << "broker" << 1883 << "x"
                                     << "mqtts://broker:1883/x";
    QTest::newRow("port bounds") << "mqtt://h:65535/x" << false << "" << false << ""
                                 << "h" << 65535 << "x"
                                 << "mqtt://h:65535/x";
    QTest::newRow("port 1") << "mqtt://h:1/x" << false << "" << false << ""
                            << "h" << 1 << "x"
                            << "mqtt://h:1/x";
    QTest::newRow("user") << "mqtt://lab@broker/bench1" << false << "lab" << false << ""
                          << "broker" << 1883 << "bench1"
                          << "mqtt://lab@broker:1883/bench1";
    QTest::newRow("user and password") << "mqtt://lab:s3cret@broker:1884/bench1" << false << "lab" << true << "s3cret"
                                       << "broker" << 1884 << "bench1"
                                       << "mqtt://lab@broker:1884/bench1";
    QTest::newRow("empty password") << "mqtt://lab:@broker/b" << false << "lab" << true << ""
                                    << "broker" << 1883 << "b"
                                    << "mqtt://lab@broker:1883/b";
    QTest::newRow("percent-encoded") << "mqtts://me%40lab:p%3Aw%40rd%25@broker/b" << true << "me@lab" << true
                                     << "p:w@rd%"
                                     << "broker" << 8883 << "b"
                                     << "mqtts://me%40lab@broker:8883/b";
    QTest::newRow("percent-encoded UTF-8") << "mqtt://j%C3%B6rg:%C3%A9@broker/b" << false << "jörg" << true << "é"
                                           << "broker" << 1883 << "b"
                                           << "mqtt://jörg@broker:1883/b";
    QTest::newRow("IPv6 in brackets") << "mqtt://[::1]:1885/b" << false << "" << false << ""
                                      << "::1" << 1885 << "b"
                                      << "mqtt://[::1]:1885/b";
    QTest::newRow("IPv6 without port, with user") << "mqtt://u:p@[fe80::1:2]/b" << false << "u" << true << "p"
                                                  << "fe80::1:2" << 1883 << "b"
                                                  << "mqtt://u@[fe80::1:2]:1883/b";
    QTest::newRow("deep prefix") << "mqtt://broker/lab/bench 1/dmm-2/ch_3" << false << "" << false << ""
                                 << "broker" << 1883 << "lab/bench 1/dmm-2/ch_3"
                                 << "mqtt://broker:1883/lab/bench 1/dmm-2/ch_3";
    QTest::newRow("@ in the prefix is no user") << "mqtt://broker/lab@home" << false << "" << false << ""
                                                << "broker" << 1883 << "lab@home"
                                                << "mqtt://broker:1883/lab@home";
    QTest::newRow("scheme in capitals") << "MQTTS://broker/b" << true << "" << false << ""
                                        << "broker" << 8883 << "b"
                                        << "mqtts://broker:8883/b";
}

void TestMqttUrl::goodForms()
{
    QFETCH(QString, text);
    MqttUrl url;
    QString error;
    QVERIFY2(MqttUrl::parse(text, &url, &error), qPrintable(error));
    QTEST(url.tls, "tls");
    QTEST(url.user, "user");
    QTEST(url.hasPassword, "hasPassword");
    QTEST(url.password, "password");
    QTEST(url.host, "host");
    QTEST(int(url.port), "port");
    QTEST(url.prefix, "prefix");
    QTEST(url.displayText(), "display");
    QCOMPARE(url.readingTopic(), url.prefix + "/reading");
    QCOMPARE(url.statusTopic(), url.prefix + "/status");
    // What is displayed reads back as the same address, less the password.
    MqttUrl again;
    QVERIFY2(MqttUrl::parse(url.displayText(), &again, &error), qPrintable(error));
    QCOMPARE(again.user, url.user);
    QCOMPARE(again.host, url.host);
    QCOMPARE(again.port, url.port);
    QCOMPARE(again.prefix, url.prefix);
    QCOMPARE(again.tls, url.tls);
    QVERIFY(!again.hasPassword);
}

void TestMqttUrl::badForms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("named"); // what the error must say

    QTest::newRow("no prefix") << "mqtt://broker"
                               << "no topic prefix";
    QTest::newRow("only a slash after the host") << "mqtt://broker:1883/"
                                                 << "no topic prefix";
    QTest::newRow("empty level") << "mqtt://broker/a//b"
                                 << "empty level";
    QTest::newRow("leading slash in the prefix") << "mqtt://broker//a"
                                                 << "empty level";
    QTest::newRow("trailing slash") << "mqtt://broker/a/b/"
                                    << "ends with";
    QTest::newRow("wildcard +") << "mqtt://broker/lab/+/x"
                                << "wildcard";
    QTest::newRow("wildcard #") << "mqtt://broker/lab/#"
                                << "wildcard";
    QTest::newRow("NUL in the prefix") << QString("mqtt://broker/a") + QChar(0) + "b"
                                       << "NUL";
    QTest::newRow("broker's own topics") << "mqtt://broker/$SYS/x"
                                         << "$";
    QTest::newRow("port 0") << "mqtt://broker:0/x"
                            << "port must be";
    QTest::newRow("port 65536") << "mqtt://broker:65536/x"
                                << "port must be";
    QTest::newRow("port not a number") << "mqtt://broker:http/x"
                                       << "port must be";
    QTest::newRow("port with a sign") << "mqtt://broker:+80/x"
                                      << "port must be";
    QTest::newRow("empty port") << "mqtt://broker:/x"
                                << "port must be";
    QTest::newRow("no host") << "mqtt:///x"
                             << "no broker host";
    QTest::newRow("no host, port") << "mqtt://:1883/x"
                                   << "no broker host";
    QTest::newRow("no host after user") << "mqtt://u:pw@/x"
                                        << "no broker host";
    QTest::newRow("blank in the host") << "mqtt://bro ker/x"
                                       << "bro ker";
    QTest::newRow("IPv6 without brackets") << "mqtt://::1/x"
                                           << "brackets";
    QTest::newRow("IPv6 not closed") << "mqtt://[::1/x"
                                     << "]";
    QTest::newRow("not IPv6 in brackets") << "mqtt://[broker]/x"
                                          << "IPv6";
    QTest::newRow("text after the brackets") << "mqtt://[::1]x/x"
                                             << "IPv6";
    QTest::newRow("password without user") << "mqtt://:pw@broker/x"
                                           << "user name";
    QTest::newRow("bad percent in the user") << "mqtt://a%zz:pw@broker/x"
                                             << "user name";
    QTest::newRow("bad percent in the password") << "mqtt://a:pw%4@broker/x"
                                                 << "password";
    // The "/" ends the host part early: what looks like a port is the start of the password.
    QTest::newRow("unencoded slash in the password") << "mqtt://u:pw/x@broker/b"
                                                     << "port must be";
    QTest::newRow("unknown scheme") << "mqttx://u:pw@broker/x"
                                    << "mqttx://";
    QTest::newRow("no scheme") << "broker/x"
                               << "mqtt://";
}

void TestMqttUrl::badForms()
{
    QFETCH(QString, text);
    QFETCH(QString, named);
    MqttUrl url;
    url.host = QStringLiteral("untouched");
    QString error;
    QVERIFY(!MqttUrl::parse(text, &url, &error));
    QVERIFY2(error.contains(named), qPrintable(error));
    QCOMPARE(url.host, QStringLiteral("untouched"));
    // The password is "pw" wherever a row has one.
    QVERIFY2(!error.contains(QLatin1String("pw")), qPrintable(error));
    // Everything is said, not only the name of the part.
    QVERIFY2(error.size() > named.size() + 20, qPrintable(error));
}

void TestMqttUrl::looksLike_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("looks");
    QTest::newRow("mqtt") << "mqtt://x" << true;
    QTest::newRow("mqtts") << "mqtts://" << true;
    QTest::newRow("capitals") << "MQTT://x" << true;
    QTest::newRow("other scheme") << "socket://h:1" << false;
    QTest::newRow("a serial port") << "/dev/ttyUSB0" << false;
    QTest::newRow("scheme without slashes") << "mqtt:x" << false;
}

void TestMqttUrl::looksLike()
{
    QFETCH(QString, text);
    QTEST(MqttUrl::looksLike(text), "looks");
}

QTEST_GUILESS_MAIN(TestMqttUrl)
#include "tst_mqtturl.moc"
