// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Engineering notation: a decimal number with an optional one-letter scale suffix
// p, n, u, m, k, M, G or T (1e-12 .. 1e12; case matters, "m" is milli, "M" mega).
// The decimal separator is the point or the default locale's own ("2,5" in German).
// Widget-free so that tools and fuzzers can use it.
namespace engnumber {
// The value of a text. Empty gives 0; a number part that does not parse completely gives 0.
double toDouble(const QString &text);
// The text of a value: scaled into 1 <= |v| < 1000 where a suffix allows, rounded to
// one decimal after scaling (halves towards +infinity), at most 6 significant digits.
QString toString(double value);
// Whether the whole text is an optional "-", digits, an optional decimal separator,
// digits and at most one suffix letter. White space is not trimmed here.
bool isAcceptable(const QString &text);
// Whether the text can still become acceptable by typing on: empty, or a lone "-".
bool isIntermediate(const QString &text);
} // namespace engnumber
