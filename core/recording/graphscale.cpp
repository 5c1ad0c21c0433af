// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/recording/graphscale.h"

#include "core/meter/siprefix.h"

#include <QtGlobal>
#include <cmath>

namespace ohmix {

namespace {

double powerOfTen(int k)
{
    // Positive powers are exact in a double; negative ones are as exact as a division makes them.
    return k >= 0 ? std::pow(10.0, k) : 1.0 / std::pow(10.0, -k);
}

} // namespace

double niceStep(double target, int firstExponent, int endExponent)
{
    if (!(target > powerOfTen(firstExponent)))
        return powerOfTen(firstExponent);
    for (int k = firstExponent; k < endExponent; ++k) {
        const double p = powerOfTen(k);
        if (target <= 2 * p)
            return p;
        if (target <= 5 * p)
            return 2 * p;
        if (target <= powerOfTen(k + 1))
            return 5 * p;
    }
    return 5 * powerOfTen(endExponent - 1);
}

YScale computeYScale(double minimum, double maximum, int height, int textHeight)
{
    YScale s;
    const double range = maximum - minimum;
    s.unitsPerPixel = range / qMax(height, 1);
    const double target = range * 3 * textHeight / qMax(height - 2, 1);
    s.step = niceStep(target, -18, 18);
    return s;
}

XScale computeXScale(int window, int sampleRate, int capacity, int width)
{
    XScale s;
    const double a = qMax(width - 52, 1);
    const double samples = qMax(window, 1);
    s.samplesPerPixel = samples / a;
    double target = (samples * sampleRate / 10.0) * 80.0 / a;
    s.secondsPerPixel = sampleRate * s.samplesPerPixel / 10.0;
    s.timeLength = (capacity - 1) * double(sampleRate) / 10.0;
    // Each coarser unit is taken only when the grid step would still be large in it.
    struct Step {
        double limit;
        double divisor;
        TimeUnit unit;
    };
    static const Step steps[] = {
        {60, 60, TimeUnit::Minutes}, // more than a minute per grid step: minutes
        {60, 60, TimeUnit::Hours},   // more than an hour: hours
        {24, 24, TimeUnit::Days},    // more than a day: days
    };
    for (const Step &st : steps) {
        if (!(target > st.limit))
            break;
        target /= st.divisor;
        s.secondsPerPixel /= st.divisor;
        s.timeLength /= st.divisor;
        s.unit = st.unit;
    }
    s.timeStep = niceStep(target, 0, 9);
    return s;
}

double yToValue(int y, double maximum, int top, double unitsPerPixel)
{
    return maximum - (y - top) * unitsPerPixel;
}

QVector<double> gridValues(double minimum, double maximum, double step, int maxLines)
{
    QVector<double> out;
    if (!(step > 0) || !std::isfinite(step))
        return out;
    // Start at the first multiple inside the range instead of counting out from zero.
    double n = qMax(0.0, std::floor(minimum / step));
    for (int i = 0; i < maxLines && n * step < maximum; ++i, ++n) {
        if (n * step > minimum)
            out.append(n * step);
    }
    n = qMin(-1.0, std::ceil(maximum / step));
    for (int i = 0; i < maxLines && n * step > minimum; ++i, --n) {
        if (n * step < maximum)
            out.append(n * step);
    }
    return out;
}

QVector<TimeTick> timeTicks(double scrolledPixels, double secondsPerPixel, double step,
                            double timeLength, int left, int right)
{
    QVector<TimeTick> out;
    if (!(step > 0) || !(secondsPerPixel > 0))
        return out;
    // Tick t sits at column left + t / secondsPerPixel + 1 - scrolledPixels.
    double n = qMax(1.0, std::floor((scrolledPixels - 1) * secondsPerPixel / step));
    for (; n * step < timeLength; ++n) {
        const double t = n * step;
        const int x = left + toPixel(t / secondsPerPixel + 1 - scrolledPixels);
        if (x >= right)
            break;
        if (x > left)
            out.append({x, t});
    }
    return out;
}

QString axisLabel(double value, double prefixFactor)
{
    return QStringLiteral("%1").arg(value * prefixFactor);
}

Prefix labelPrefix(double minimum, double maximum, const QString &unit)
{
    Prefix p;
    if (unit == QLatin1String("C") || unit == QLatin1String("%"))
        return p;
    auto magnitude = [&] { return qMax(std::fabs(minimum * p.factor), std::fabs(maximum * p.factor)); };
    // Up to giga, down to pico.
    int exponent = 0;
    while (exponent < 9 && magnitude() > 1000) {
        p.factor /= 1000;
        exponent += 3;
    }
    while (exponent <= 0 && exponent > siprefix::SmallestExponent && magnitude() < 1) {
        p.factor *= 1000;
        exponent -= 3;
    }
    p.prefix = siprefix::displayLetter(exponent);
    return p;
}

ScaledValue readoutValue(double v)
{
    ScaledValue s;
    s.value = v;
    // Down to pico, up to giga; the prefix in ASCII.
    int exponent = 0;
    while (exponent > siprefix::SmallestExponent && s.value != 0 && std::fabs(s.value) < 1) {
        s.value *= 1000;
        exponent -= 3;
    }
    while (exponent < 9 && std::fabs(s.value) >= 1000) {
        s.value /= 1000;
        exponent += 3;
    }
    s.prefix = siprefix::letter(exponent);
    return s;
}

QString unitWithoutPrefix(const QString &unit)
{
    // The prefixes the meters put in their unit texts: nano to mega, in ASCII.
    int exponent = 0;
    if (!unit.isEmpty() && unit.at(0).unicode() < 128 && siprefix::exponentOf(unit.at(0), &exponent)
        && exponent >= -9 && exponent <= 6)
        return unit.mid(1);
    return unit;
}

} // namespace ohmix
