// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/meter/protocol.h"

namespace protocol {

// Defined in the protocol's own file; in the order of ReadEvent::DataFormat. A new protocol
// declares its descriptor here and appends its row to the table.
extern const Descriptor metex14Polling; // meter/textdecoder.cpp
extern const Descriptor peakTech11;     // meter/textdecoder.cpp
extern const Descriptor voltcraft14;    // meter/textdecoder.cpp
extern const Descriptor voltcraft15;    // meter/textdecoder.cpp
extern const Descriptor m9803r;         // meter/m9803rdecoder.cpp
extern const Descriptor vc820;          // meter/segmentdecoders.cpp
extern const Descriptor isoTech22;      // meter/isotech22decoder.cpp
extern const Descriptor vc940;          // meter/vc940decoder.cpp
extern const Descriptor qm1537;         // meter/qm1537decoder.cpp
extern const Descriptor rs22812;        // meter/segmentdecoders.cpp
extern const Descriptor vc870;          // meter/vc870decoder.cpp

namespace {
const Descriptor *const descriptors[] = {
    &metex14Polling, &peakTech11, &voltcraft14, &voltcraft15, &m9803r, &vc820,
    &isoTech22,      &vc940,      &qm1537,      &rs22812,     &vc870,
};
static_assert(sizeof descriptors / sizeof *descriptors == ReadEvent::FormatCount,
              "one descriptor for each ReadEvent::DataFormat");
} // namespace

const Descriptor *descriptor(int format)
{
    return format >= 0 && format < ReadEvent::FormatCount ? descriptors[format] : nullptr;
}

bool endsWithCr(std::string_view tail, QByteArray *) { return !tail.empty() && tail.back() == '\r'; }

bool endsWithCrLf(std::string_view tail, QByteArray *) { return endsWith(tail, "\r\n"); }

QString crLfAtEnd(const QByteArray &frame)
{
    return frame.endsWith("\r\n") ? QString() : QStringLiteral("Frame does not end with CR LF");
}

} // namespace protocol
