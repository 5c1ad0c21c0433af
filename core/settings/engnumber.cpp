// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/engnumber.h"

#include "core/meter/siprefix.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace {
// The default locale's decimal separator where it is not the point (a comma, say);
// a null character otherwise.
QChar localeSeparator()
{
    // Qt 6 gives the separator as a text (it may be more than one code unit); one character
    // is all a number field takes.
    const QString text = QLocale().decimalPoint();
    const QChar point = text.size() == 1 ? text.at(0) : QLatin1Char('.');
    return point == QLatin1Char('.') ? QChar() : point;
}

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
    int exponent = 0;
    QString number = text;
    const QChar separator = localeSeparator();
    if (!separator.isNull())
        number.replace(separator, QLatin1Char('.'));
    // An ASCII prefix letter (p n u m k M G T) at the end scales the number.
    const QChar last = number.at(number.size() - 1);
    if (last.unicode() < 128 && siprefix::exponentOf(last, &exponent))
        number.chop(1);
    bool ok = false;
    const double value = number.toDouble(&ok); // C locale, white space and exponents allowed
    // A number too large for a double does not parse; neither may its product with the
    // factor ("1e300T"), so no field ever yields an infinite threshold or scale.
    const double scaled = siprefix::scale(value, exponent);
    return ok && std::isfinite(scaled) ? scaled : 0;
}

QString toString(double value)
{
    double v = value;
    int exponent = 0;
    while (exponent > siprefix::SmallestExponent && std::fabs(v) < 1) {
        v *= 1000;
        exponent -= 3;
    }
    while (exponent < siprefix::LargestExponent && std::fabs(v) >= 1000) {
        v /= 1000;
        exponent += 3;
    }
    v = roundHalfUp(10 * v) / 10;
    return QString::number(v, 'g', 6) + siprefix::letter(exponent);
}

bool isAcceptable(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("\\A-?\\d+\\.?\\d*[munpkMGT]?\\z"));
    const QChar separator = localeSeparator();
    if (separator.isNull() || text.contains(QLatin1Char('.')))
        return pattern.match(text).hasMatch();
    QString withPoint = text;
    withPoint.replace(separator, QLatin1Char('.'));
    return text.count(separator) <= 1 && pattern.match(withPoint).hasMatch();
}

bool isIntermediate(const QString &text) { return text.isEmpty() || text == QLatin1String("-"); }
} // namespace engnumber
