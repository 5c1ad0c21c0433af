// SPDX-License-Identifier: GPL-3.0-or-later
// The Voltcraft14 protocol: the five-digit text line of Metex14Polling ending in CR, sent on the
// meter's own about twice a second (columns in textprotocol.h).

#include "core/meter/protocol.h"
#include "core/meter/protocols/textprotocol.h"

namespace protocol::descriptors {
extern const Descriptor Voltcraft14 = {ReadEvent::Voltcraft14,
                                       "Voltcraft14",
                                       QT_TRANSLATE_NOOP("ReadEvent", "14 bytes ASCII, continuous (Voltcraft)"),
                                       14,
                                       500,
                                       {},
                                       {4800, 7, 'N', 1},
                                       endsWithCr,
                                       textprotocol::crLine,
                                       textprotocol::decodeFiveDigits,
                                       textprotocol::encodeFiveDigitsCr,
                                       &textprotocol::fiveDigitRanges,
                                       {0xFF, '\r'}};
} // namespace protocol::descriptors
