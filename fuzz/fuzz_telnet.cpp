// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the telnet Com Port Control client with what a server (or anything listening on a
// network port) may send, and the port name parser with what a user may type. The first byte
// of the input chooses how the server's bytes are cut into reads; the rest are the bytes.
// However a stream is cut, the client hands out the same data, the same replies and the same
// answers; it never hands out more data than it was given. A port name that parses has the
// fields its kind needs.

#include "core/transport/portname.h"
#include "core/transport/rfc2217.h"
#include "fuzz/fuzzsupport.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

using fuzzsupport::check;

namespace {

struct Run {
    QByteArray data;
    QByteArray reply;
    QVector<rfc2217::Answer> answers;
};

// The client's view of bytes delivered in reads of at most step bytes (0: one read).
Run receiveInReads(const QByteArray &bytes, int step)
{
    rfc2217::Client client;
    client.start();
    Run run;
    run.reply += client.setLine(rfc2217::LineSettings{});
    const int size = int(bytes.size());
    const int chunk = step > 0 ? step : qMax(1, size);
    for (int at = 0; at < size; at += chunk) {
        const rfc2217::Client::Received got = client.receive(bytes.mid(at, chunk));
        run.data += got.data;
        run.reply += got.reply;
    }
    run.answers = client.takeAnswers();
    return run;
}

bool sameAnswers(const QVector<rfc2217::Answer> &a, const QVector<rfc2217::Answer> &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (a.at(i).command != b.at(i).command || a.at(i).value != b.at(i).value)
            return false;
    return true;
}

void checkPortName(const QString &typed)
{
    PortName name;
    QString error;
    if (!PortName::parse(typed, &name, &error)) {
        check(!error.isEmpty(), "a port name refused without a reason");
        return;
    }
    check(name.text == typed, "a parsed port name does not keep its text");
    const bool hidIds = typed.startsWith(QLatin1String("hid:"));
    const bool hidraw = typed.startsWith(QLatin1String("/dev/hidraw"));
    const bool url = typed.contains(QLatin1String("://"));
    switch (name.kind) {
    case PortName::Kind::Serial:
        check(name.path == typed && !hidIds && !hidraw && !url, "a serial port name that is another kind's form");
        break;
    case PortName::Kind::Hid:
        check(hidIds ? name.path.isEmpty() : (hidraw && name.path == typed), "a USB-HID port name of neither form");
        break;
    case PortName::Kind::Socket:
    case PortName::Kind::Rfc2217:
        check(typed.startsWith(name.kind == PortName::Kind::Socket ? QLatin1String("socket://")
                                                                   : QLatin1String("rfc2217://")),
              "a network port name of another scheme");
        check(!name.host.isEmpty(), "a network port name without a host");
        check(name.port >= 1, "a network port name without a port");
        break;
    case PortName::Kind::Mqtt:
        check(MqttUrl::looksLike(typed), "a remote meter's port name of another scheme");
        check(!name.host.isEmpty() && name.host == name.broker.host, "a remote meter's port name without its host");
        check(name.port >= 1 && name.port == name.broker.port, "a remote meter's port name without its port");
        check(!name.broker.prefix.isEmpty(), "a remote meter's port name without a topic prefix");
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const int step = data[0] % 17; // 0: the whole stream in one read
    const QByteArray bytes(reinterpret_cast<const char *>(data) + 1, int(size - 1));

    const Run whole = receiveInReads(bytes, 0);
    check(whole.data.size() <= bytes.size(), "more data handed out than received");
    if (step > 0) {
        const Run cut = receiveInReads(bytes, step);
        check(cut.data == whole.data, "the data depend on how the stream was cut into reads");
        check(cut.reply == whole.reply, "the replies depend on how the stream was cut into reads");
        check(sameAnswers(cut.answers, whole.answers), "the answers depend on how the stream was cut into reads");
    }
    // Data to the far end: every 0xFF doubled, nothing else changed.
    const QByteArray escaped = rfc2217::Client::escape(bytes);
    check(escaped.size() == bytes.size() + bytes.count('\xff'), "escaping changed more than the 0xFF bytes");

    checkPortName(QString::fromUtf8(bytes));
    return 0;
}
