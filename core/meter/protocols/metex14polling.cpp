// SPDX-License-Identifier: GPL-3.0-or-later
// The Metex14Polling protocol: the meter sends one 14-byte text line, "DC-1.2345  V " and CR,
// for each request "D" and line feed it receives (columns in textprotocol.h).

#include "core/meter/protocol.h"
#include "core/meter/protocols/textprotocol.h"

namespace protocol::descriptors {
extern const Descriptor Metex14Polling = {ReadEvent::Metex14Polling,
                                          "Metex14Polling",
                                          QT_TRANSLATE_NOOP("ReadEvent", "14 bytes ASCII, polling (Metex/Voltcraft)"),
                                          14,
                                          1000,
                                          {"D\n", 10},
                                          {600, 7, 'N', 2},
                                          endsWithCr,
                                          textprotocol::crLine,
                                          textprotocol::decodeFiveDigits,
                                          textprotocol::encodeFiveDigitsCr,
                                          &textprotocol::fiveDigitRanges,
                                          {0xFF, '\r'}};
} // namespace protocol::descriptors
