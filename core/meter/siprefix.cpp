// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/meter/siprefix.h"

#include <cmath>

namespace siprefix {
namespace {
// One table serves both directions: rowOf() searches it by exponent, exponentOf() by either
// letter.
struct Row {
    int exponent;
    char ascii;
    QChar shown;
};

// Smallest first; micro is written "u" in ASCII and "µ" for people.
const Row rows[] = {
    {-12, 'p', QLatin1Char('p')}, {-9, 'n', QLatin1Char('n')}, {-6, 'u', QChar(0x00B5)},
    {-3, 'm', QLatin1Char('m')},  {3, 'k', QLatin1Char('k')},  {6, 'M', QLatin1Char('M')},
    {9, 'G', QLatin1Char('G')},   {12, 'T', QLatin1Char('T')},
};

const Row *rowOf(int exponent)
{
    // Exponent 0 has no row, so it ends in null like an unknown one.
    for (const Row &r : rows)
        if (r.exponent == exponent)
            return &r;
    return nullptr;
}
} // namespace

QString letter(int exponent)
{
    const Row *r = rowOf(exponent);
    return r ? QString(QLatin1Char(r->ascii)) : QString();
}

QString displayLetter(int exponent)
{
    const Row *r = rowOf(exponent);
    return r ? QString(r->shown) : QString();
}

bool exponentOf(QChar letter, int *exponent)
{
    for (const Row &r : rows) {
        if (letter == QLatin1Char(r.ascii) || letter == r.shown) {
            *exponent = r.exponent;
            return true;
        }
    }
    // Differs from the table's U+00B5, so it is matched here: read, but never written.
    if (letter == QChar(0x03BC)) { // Greek mu, which some texts use for micro
        *exponent = -6;
        return true;
    }
    // *exponent keeps its old value.
    return false;
}

double scale(double value, int exponent)
{
    double p = 1.0;
    // Powers of ten are exact in a double up to 10^22, so the final division or multiplication
    // rounds only once.
    for (int i = 0; i < std::abs(exponent); ++i)
        p *= 10.0;
    return exponent < 0 ? value / p : value * p;
}

int exponentFor(double value, int lowest, int highest)
{
    const double magnitude = std::fabs(value);
    // Zero would otherwise sink to lowest, and infinity climb to highest.
    if (magnitude == 0.0 || !std::isfinite(magnitude))
        return 0;
    int e = 0;
    // 47000 reaches 1000 but not 1000000, so e stops at 3.
    while (e < highest && magnitude >= scale(1000.0, e))
        e += 3;
    // 0.0047 is below 1 but not below 0.001, so e stops at -3.
    while (e > lowest && magnitude < scale(1.0, e))
        e -= 3;
    return e;
}

} // namespace siprefix
