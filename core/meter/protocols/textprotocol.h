// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the fixed-column text protocols share (Metex14Polling, PeakTech11, Voltcraft14,
// Voltcraft15): the column decoder, the printable-line tests, the line encoders and the ranges of
// the five-digit meters. Each protocol's own file puts them together in its descriptor.

#include "core/meter/decoders.h"
#include "core/meter/encoders.h"

#include <QByteArray>
#include <QString>

namespace textprotocol {

struct Columns {
    int valFrom, valLength;   // the reading as the meter prints it
    int unitFrom, unitLength; // unit with prefix, padded with blanks
    int modeLength;           // mode at the start of the line; 0 when the protocol has none
};

// "DC  12.34 mV \r": the five-digit meters' columns.
constexpr Columns fiveDigitColumns = {2, 7, 9, 4, 3};

// The reading of a line in the given columns.
decoders::Result decodeColumns(const QByteArray &frame, int id, const Columns &columns);
// The five-digit meters' lines.
decoders::Result decodeFiveDigits(const QByteArray &frame, int id);

// Empty when the first `printable` bytes are printable text; a zero byte or a control character
// is line noise.
QString printableUpTo(const QByteArray &frame, int printable);
// A printable line ending in CR, and one ending in CR LF.
QString crLine(const QByteArray &frame);
QString crLfLine(const QByteArray &frame);

// Unit column of four characters: the unit after one blank, padded ("kOhm" fills it).
QByteArray unitColumn(const char *unit);
// "DC-1.2345  V " and the line end, CR (the lines crLine accepts) or CR LF (crLfLine): mode (2),
// sign and the five digits with their point (7), unit (4). A negative reading's sign sits right
// after the mode. The overload is spelt with the letter O, as these meters print it (the LCD's
// "0L" is no digit zero).
QByteArray encodeFiveDigitsCr(const encoders::Reading &reading, const encoders::Display &display);
QByteArray encodeFiveDigitsCrLf(const encoders::Reading &reading, const encoders::Display &display);

// The ranges of the simulated five-digit meters. The text names unit and point itself, so the
// decoders need no table and the range codes are unused.
extern const encoders::RangeTable fiveDigitRanges;

} // namespace textprotocol
