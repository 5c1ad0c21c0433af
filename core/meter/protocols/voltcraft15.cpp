// SPDX-License-Identifier: GPL-3.0-or-later
// The Voltcraft15 protocol: the five-digit text line ending in CR LF, sent on the meter's own
// (columns in textprotocol.h).

#include "core/meter/protocol.h"
#include "core/meter/protocols/textprotocol.h"

namespace protocol::descriptors {
extern const Descriptor Voltcraft15 = {ReadEvent::Voltcraft15,
                                       "Voltcraft15",
                                       QT_TRANSLATE_NOOP("ReadEvent", "15 bytes ASCII, continuous (Voltcraft)"),
                                       15,
                                       500,
                                       {},
                                       {2400, 7, 'N', 1},
                                       endsWithCrLf,
                                       textprotocol::crLfLine,
                                       textprotocol::decodeFiveDigits,
                                       textprotocol::encodeFiveDigitsCrLf,
                                       &textprotocol::fiveDigitRanges,
                                       {0xFF, '\n'}};
} // namespace protocol::descriptors
