// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A serial line, bit by bit: what a UART receives when the sender and the receiver run at
// different baud rates. The sender drives the line with start bit, data bits (least significant
// first), parity bit and stop bits at its own rate; the receiver waits for a falling edge,
// checks the start bit at its middle and samples each further bit at the middle of where it
// expects it, at its own rate. Both use the same frame format (data bits, parity, stop bits).
// Widget-free and without a port: ohmix-sim's strict line and its tests use it.

#include <QByteArray>

namespace uart {

enum class Parity { None, Even, Odd };

struct Format {
    int dataBits = 8; // 5..8
    Parity parity = Parity::None;
    int stopBits = 1; // 1 or 2
};

// The byte a receiver delivers for a character with a framing error (its stop bit read low),
// as a terminal in raw mode without parity marking does.
constexpr char FramingErrorByte = '\0';

// The bytes a receiver at receiverBaud reads from `bytes`, sent back to back at senderBaud in
// the given format, starting and ending on an idle line. Equal rates give the bytes unchanged
// (masked to the data bits). A parity bit is sent but not checked: a raw terminal delivers
// the byte all the same.
QByteArray resample(const QByteArray &bytes, int senderBaud, int receiverBaud, const Format &format);

} // namespace uart
