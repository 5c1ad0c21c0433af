// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/meter/protocol.h"

namespace protocol {

namespace {
// In the order of the protocol list, whose numbers count up from 0: entry i is protocol i.
const Descriptor *const registry[] = {
#define OHMIX_PROTOCOL(name, number) &descriptors::name,
#include "core/meter/protocols/protocollist.h"
#undef OHMIX_PROTOCOL
};
// descriptor() checks its index against FormatCount alone, so a shorter registry would be read
// past its end.
static_assert(sizeof registry / sizeof *registry == ReadEvent::FormatCount, "one descriptor for each protocol");

constexpr int listedNumbers[] = {
#define OHMIX_PROTOCOL(name, number) number,
#include "core/meter/protocols/protocollist.h"
#undef OHMIX_PROTOCOL
};
// The registry ignores each row's number, so this compares it with the row's position at compile
// time: numbers 0, 2, 1 fail at i = 1.
constexpr bool numberedInOrder()
{
    for (int i = 0; i < ReadEvent::FormatCount; ++i)
        if (listedNumbers[i] != i)
            return false;
    return true;
}
static_assert(numberedInOrder(), "the protocol list numbers its rows 0, 1, 2, ... in order");
} // namespace

const Descriptor *descriptor(int format)
{
    return format >= 0 && format < ReadEvent::FormatCount ? registry[format] : nullptr;
}

// The empty test comes first because back() on an empty view is undefined.
bool endsWithCr(std::string_view tail, QByteArray *) { return !tail.empty() && tail.back() == '\r'; }

bool endsWithCrLf(std::string_view tail, QByteArray *) { return endsWith(tail, "\r\n"); }

// Has the Validity signature, so a descriptor can name it directly as its layout check.
QString crLfAtEnd(const QByteArray &frame)
{
    return frame.endsWith("\r\n") ? QString() : QStringLiteral("Frame does not end with CR LF");
}

} // namespace protocol
