// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QVector>
#include <QtGlobal>

#include <cmath>

// Pure scale and layout arithmetic of the recorder graph. Nothing here knows about widgets:
// the graph calls these from its layout and paint code, the tests call them with tables.
namespace ohmix {

// The 1-2-5 series: for exponents k = firstExponent .. endExponent - 1 the step is
// 1·10^k for 10^k < target <= 2·10^k, 2·10^k up to 5·10^k and 5·10^k up to 10^(k+1).
// A target at or below 10^firstExponent (or not a number) gives the smallest step of the
// series, 10^firstExponent; a target above 10^endExponent gives the largest, 5·10^(endExponent-1).
double niceStep(double target, int firstExponent, int endExponent);

// Vertical scale for a plot of `height` pixels and labels `textHeight` pixels high:
// a grid line about every three label heights.
struct YScale {
    double unitsPerPixel = 0.0; // base units per pixel
    double step = 1.0;          // grid step in base units
};
YScale computeYScale(double minimum, double maximum, int height, int textHeight);

// Unit of the time axis.
enum class TimeUnit { Seconds, Minutes, Hours, Days };

// Horizontal scale for a plot of `width` pixels showing `window` samples taken every
// `sampleRate` ticks (tenths of a second) out of a store of `capacity` samples. The rightmost
// 52 pixels stay free of the window; a grid line comes about every 80 pixels.
struct XScale {
    double samplesPerPixel = 1.0;
    double timeStep = 1.0;        // grid step in `unit`
    double secondsPerPixel = 0.1; // time per pixel in `unit`
    double timeLength = 0.0;      // time covered by the whole capacity in `unit`
    TimeUnit unit = TimeUnit::Seconds;
};
XScale computeXScale(int window, int sampleRate, int capacity, int width);

// A pixel offset rounded to the nearest pixel; offsets far outside any plot are clamped to a
// safe range (and NaN counts as 0) instead of overflowing. Inline: a repaint maps several
// points per pixel column.
inline int toPixel(double d)
{
    constexpr double kPixelLimit = 1.0e6;
    if (!(d > -kPixelLimit)) // also catches NaN
        d = std::isnan(d) ? 0.0 : -kPixelLimit;
    else if (d > kPixelLimit)
        d = kPixelLimit;
    return qRound(d);
}

// Pixel row of value `v` on a vertical scale whose top row `top` shows `maximum`.
// Values far outside the plot are clamped to a safe pixel range instead of overflowing.
inline int valueToY(double v, double maximum, int top, double unitsPerPixel)
{
    return top + toPixel((maximum - v) / unitsPerPixel);
}
// The value shown at pixel row `y` (the inverse of valueToY, without rounding).
double yToValue(int y, double maximum, int top, double unitsPerPixel);
// Pixel column of sample `k` when sample `first` sits at column `left`.
inline int sampleToX(double k, double first, int left, double samplesPerPixel)
{
    return left + toPixel((k - first) / samplesPerPixel);
}

// Splits the samples 0 .. n-1 (counted from the first visible one) into runs that fall on
// one pixel column under sampleToX, and calls visit(x, begin, end) for each run (end inclusive),
// left to right, stopping at the first column beyond `maxX`.
template <typename Visit>
void forEachColumn(int n, int left, int maxX, double samplesPerPixel, Visit visit)
{
    auto column = [samplesPerPixel](int j) { return sampleToX(j, 0, 0, samplesPerPixel); };
    int j = 0;
    while (j < n) {
        const int c = column(j);
        if (left + c > maxX)
            return;
        // First guess of the last sample on column c, then corrected by the exact mapping.
        double guess = (c + 0.5) * samplesPerPixel;
        int e = guess >= n ? n - 1 : qMax(j, int(guess));
        while (e > j && column(e) > c)
            --e;
        while (e + 1 < n && column(e + 1) == c)
            ++e;
        visit(left + c, j, e);
        j = e + 1;
    }
}

// Values of the horizontal grid lines: the multiples of `step` strictly between minimum and
// maximum, zero and the positive ones upward first, then the negative ones downward.
// At most `maxLines` values in each direction.
QVector<double> gridValues(double minimum, double maximum, double step, int maxLines = 4096);

// A vertical grid line of the time axis: its column and its time in the axis unit.
struct TimeTick {
    int x = 0;
    double t = 0.0;
};
// Time grid lines t = step, 2·step, ... below timeLength that fall strictly between the
// columns `left` and `right`, for a view whose first visible sample is `scrolledPixels`
// columns from sample 0 (time 0).
QVector<TimeTick> timeTicks(double scrolledPixels, double secondsPerPixel, double step,
                            double timeLength, int left, int right);

// Text of a vertical axis label: the value in prefixed units.
QString axisLabel(double value, double prefixFactor);

// SI prefix for the vertical labels (the range divided down to at most 1000, or multiplied
// up to at least 1); "C" and "%" never get one.
struct Prefix {
    QString prefix;
    double factor = 1.0;
};
Prefix labelPrefix(double minimum, double maximum, const QString &unit);

// Value and prefix of the crosshair readout: small values up to "p", large ones up to "G".
struct ScaledValue {
    double value = 0.0;
    QString prefix;
};
ScaledValue readoutValue(double v);

// The recorder keeps units without their SI prefix: "mV" becomes "V", "Hz" stays "Hz".
QString unitWithoutPrefix(const QString &unit);

} // namespace ohmix
