#pragma once

// Protocol decoders: pure functions from one frame (as the frame reader emits it)
// to the measurement records it yields. No port, no timer, no output of their own.

#include "meter/measurement.h"
#include "meter/readevent.h"

#include <QByteArray>
#include <QStringList>
#include <QVector>

namespace decoders {

// What a decoded frame does to the device's status text.
enum class Status {
    Unchanged,   // the frame was dropped silently; the message stays as it was
    Connected,   // "Connected %1"
    ParserErrors // "Parser errors on %1"
};

struct Result {
    QVector<Measurement> records;
    Status status = Status::Unchanged;
    QStringList diagnostics; // lines for standard error, without line end ("Unknown unit!")
};

// Runs the decoder of the format; a format outside 0..10 yields an empty result.
Result decode(const QByteArray &frame, int id, ReadEvent::DataFormat df);

// The decoders of the groups of protocols, one per implementation file.
Result decodeText(const QByteArray &frame, int id, ReadEvent::DataFormat df); // formats 0..3
Result decodeQM1537(const QByteArray &frame, int id);
Result decodeVC820(const QByteArray &frame, int id);
Result decodeRS22812(const QByteArray &frame, int id);
Result decodeM9803R(const QByteArray &frame, int id);
Result decodeIsoTech22(const QByteArray &frame, int id);
Result decodeVC940(const QByteArray &frame, int id);
Result decodeVC870(const QByteArray &frame, int id);

// Decimal point placement shared by the decoders (n is a count of digits).
// Text of a two-character sign field and four digits: first n + 2 characters, ".", the last 4 - n.
QString insertPoint4(const QString &text, int n);
// After n digits, the first character counting as a sign when it is "-" or a blank.
QString insertPoint(const QString &text, int n);

} // namespace decoders
