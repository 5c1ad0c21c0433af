/*
 * Turns a format number into the descriptor by which ReaderThread cuts frames from the byte
 * stream, and holds shared checks for line endings.
 */
#include "meter/protocol.h"

namespace protocol {

namespace {
// In the order of ReadEvent::DataFormat: a new protocol appends its descriptor here.
const Descriptor *const descriptors[ReadEvent::FormatCount] = {
    &metex14Polling, &peakTech11, &voltcraft14, &voltcraft15, &m9803r,  &vc820,
    &isoTech22,      &vc940,      &qm1537,      &rs22812,     &vc870,
};
} // namespace

// Null for a number outside the table, so callers test the result before use.
const Descriptor *descriptor(int format)
{
    return format >= 0 && format < ReadEvent::FormatCount ? descriptors[format] : nullptr;
}

bool endsWithCr(const QByteArray &tail, QByteArray *) { return tail.endsWith('\r'); }

bool endsWithCrLf(const QByteArray &tail, QByteArray *) { return tail.endsWith("\r\n"); }

// An empty result means the frame passed; otherwise it is the complaint.
QString crLfAtEnd(const QByteArray &frame)
{
    return frame.endsWith("\r\n") ? QString() : QStringLiteral("Frame does not end with CR LF");
}

} // namespace protocol
