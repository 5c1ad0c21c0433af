// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One descriptor per wire protocol: everything the frame reader, the device, the detector, the
// decoders and the simulated meter need to know about it, so that none of them asks for a
// protocol by its name. Each protocol's file in core/meter/protocols/ defines its descriptor as
// protocol::descriptors::<enumerator name>; its row in core/meter/protocols/protocollist.h puts
// it in the registry below.

#include "core/meter/decoders.h"
#include "core/meter/encoders.h"
#include "core/meter/readevent.h"

#include <QByteArray>
#include <QString>

#include <string_view>

namespace protocol {

// Whether the newest byte of `tail` ends a frame. `tail` holds the bytes since the last frame end
// (or since the port was attached), the newest last, at most ReaderThread::RingSize of them; it
// is a view of the reader's own buffer, valid for the call. A test that checks the bytes as they
// come appends its complaints, one line each, to *messages.
using FrameEnds = bool (*)(std::string_view tail, QByteArray *messages);
// Empty when the frame's layout is sound (fixed bytes, digit fields, byte numbering); otherwise
// the diagnostic line that drops it.
using Validity = QString (*)(const QByteArray &frame);
// The readings of a valid frame; a frame whose codes the tables do not know is dropped there.
using Decoder = decoders::Result (*)(const QByteArray &frame, int id);
// The bytes the meter sends for one reading shown on the given display.
using Encoder = QByteArray (*)(const encoders::Reading &reading, const encoders::Display &display);

// How a polled meter is asked for a reading. Empty (no request) for the meters that send on
// their own.
struct Poll {
    std::string_view request; // the bytes that ask for one reading
    int delayMs = 0;          // from the device's requestValue to the request going out
};

// The line a meter of the protocol usually uses: detection tries it and the simulated meter sends
// on it when no row of the model table names the protocol (the table's rows decide otherwise).
struct Line {
    int baud;
    int dataBits;
    char parity; // 'N' none, 'E' even, 'O' odd
    int stopBits;
};

struct Descriptor {
    ReadEvent::DataFormat format;
    const char *name;      // enumerator name, also the command-line name
    const char *text;      // the protocol list's text (translated in the context "ReadEvent")
    int length;            // bytes in one frame
    int intervalMs;        // usual time between two frames
    Poll poll;             // {} for a meter that sends on its own
    Line line;
    FrameEnds frameEnds;
    Validity validity;
    Decoder decode;
    Encoder encode;
    // The ranges of the simulated meter; a decoder that reads range codes looks them up in the
    // same table (encoders::findRange).
    const encoders::RangeTable *ranges;
    // What the last byte of every frame looks like: (byte & mask) == value. The reader runs the
    // end-of-frame test only after such a byte, which spares a call per byte for the protocols
    // with an end marker; a mask of 0 runs it after every byte, as a test that checks the bytes
    // as they come needs.
    struct EndByte {
        unsigned char mask = 0;
        unsigned char value = 0;
        bool mayEnd(char byte) const { return (static_cast<unsigned char>(byte) & mask) == value; }
    } endByte;
    // The console dump (DMM::setConsoleLogging) writes every frame, before it is decoded, as a
    // line ending in CR LF; a protocol marked here has each frame written a second time right
    // after, ending in a bare line feed, as its dump has always looked.
    bool dumpedTwice = false;

    // Whether the meter sends a frame only when asked.
    bool polled() const { return !poll.request.empty(); }
};

// Every row's descriptor, each defined in its protocol's file (core/meter/protocols/<name in
// lower case>.cpp). Declared here for every protocol file to see, so that a definition whose name
// is not its row's fails to link.
namespace descriptors {
#define OHMIX_PROTOCOL(name, number) extern const Descriptor name;
#include "core/meter/protocols/protocollist.h"
#undef OHMIX_PROTOCOL
} // namespace descriptors

// The descriptor of a protocol; null for a number outside 0..ReadEvent::FormatCount - 1.
const Descriptor *descriptor(int format);

// End-of-frame tests several protocols share.
bool endsWithCr(std::string_view tail, QByteArray *messages);
bool endsWithCrLf(std::string_view tail, QByteArray *messages);
// Whether the bytes end with `end`.
inline bool endsWith(std::string_view bytes, std::string_view end)
{
    return bytes.size() >= end.size() && bytes.substr(bytes.size() - end.size()) == end;
}
// Empty when the frame ends with CR LF, else the diagnostic.
QString crLfAtEnd(const QByteArray &frame);

} // namespace protocol
