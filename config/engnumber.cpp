#include "config/engnumber.h"

#include <QRegularExpression>

#include <cmath>

namespace {
struct Suffix {
    char letter;
    double factor;
};

// Scale suffixes, smallest first.
const Suffix suffixes[] = {
    {'p', 1e-12}, // pico
    {'n', 1e-9},  // nano
    {'u', 1e-6},  // micro
    {'m', 1e-3},  // milli
    {'k', 1e3},   // kilo
    {'M', 1e6},   // mega
    {'G', 1e9},   // giga
    {'T', 1e12},  // tera
};

// Rounds to an integer with halves going towards +infinity. Works on doubles
// throughout, so huge or non-finite values cannot overflow an integer type.
double roundHalfUp(double x)
{
    if (x >= 0)
        return std::trunc(x + 0.5);
    const double below = std::trunc(x - 1);
    return below + std::trunc(x - below + 0.5);
}
} // namespace

namespace engnumber {
double toDouble(const QString &text)
{
    if (text.isEmpty())
        return 0;
    double factor = 1;
    QString number = text;
    const QChar last = text.at(text.size() - 1);
    for (const Suffix &suffix : suffixes) {
        if (last == QLatin1Char(suffix.letter)) {
            factor = suffix.factor;
            number.chop(1);
            break;
        }
    }
    bool ok = false;
    const double value = number.toDouble(&ok); // C locale, white space and exponents allowed
    return ok ? value * factor : 0;
}

QString toString(double value)
{
    double v = value;
    const char *suffix = "";
    static const char *const down[] = {"m", "u", "n", "p"};
    for (const char *step : down) {
        if (std::fabs(v) < 1) {
            v *= 1000;
            suffix = step;
        }
    }
    static const char *const up[] = {"k", "M", "G", "T"};
    for (const char *step : up) {
        if (std::fabs(v) >= 1000) {
            v /= 1000;
            suffix = step;
        }
    }
    v = roundHalfUp(10 * v) / 10;
    return QString::number(v, 'g', 6) + QLatin1String(suffix);
}

bool isAcceptable(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("\\A-?\\d+\\.?\\d*[munpkMGT]?\\z"));
    return pattern.match(text).hasMatch();
}
} // namespace engnumber
