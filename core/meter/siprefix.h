// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The SI prefixes from pico to tera, written once: decoders read them from the meter's unit
// texts, the display, the graph's labels, the engineering numbers and the tools write them.

#include <QChar>
#include <QString>

namespace siprefix {

constexpr int SmallestExponent = -12; // pico
constexpr int LargestExponent = 12;   // tera

// The ASCII letter of a prefix exponent (-12, -9, ... 12; "u" for micro), empty for 0 and
// for exponents that are no prefix.
QString letter(int exponent);
// As letter(), but with the micro sign for -6: for texts a person reads.
QString displayLetter(int exponent);
// The exponent of a prefix letter (p n u µ m k M G T); false for anything else.
bool exponentOf(QChar letter, int *exponent);

// value * 10^exponent, dividing for negative exponents, so that 1234 * 10^-4 is the nearest
// double to 0.1234.
double scale(double value, int exponent);

// The prefix exponent that brings |value| into [1, 1000), limited to [lowest, highest]; 0
// for zero and non-finite values.
int exponentFor(double value, int lowest = SmallestExponent, int highest = LargestExponent);

} // namespace siprefix
