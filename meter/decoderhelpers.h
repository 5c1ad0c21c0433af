#pragma once

// Small helpers shared by the binary and function-and-range decoders.

#include <QByteArray>
#include <QString>

namespace decoders {
namespace helpers {

// Byte i of the frame as an unsigned value; 0 when the frame is shorter.
inline unsigned byteAt(const QByteArray &frame, int i)
{
    return i >= 0 && i < frame.size() ? static_cast<unsigned char>(frame.at(i)) : 0u;
}

inline bool bit(const QByteArray &frame, int i, int b) { return (byteAt(frame, i) >> b) & 1u; }

// The display text read as a decimal number, blanks around it allowed; 0 when it is none.
inline double textToNumber(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? v : 0.0;
}

// value * 10^exponent, dividing for negative exponents so that counts such as 1234 * 10^-4
// come out as the nearest double to 0.1234.
inline double scaleByPowerOfTen(double value, int exponent)
{
    double p = 1.0;
    for (int i = 0; i < (exponent < 0 ? -exponent : exponent); ++i)
        p *= 10.0;
    return exponent < 0 ? value / p : value * p;
}

// The frame's bytes up to the first zero byte, as UTF-8.
inline QString frameText(const QByteArray &frame)
{
    const int zero = frame.indexOf('\0');
    return QString::fromUtf8(zero < 0 ? frame : frame.left(zero));
}

} // namespace helpers
} // namespace decoders
