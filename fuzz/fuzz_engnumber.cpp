// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the engineering-number conversions and the validator of the threshold and
// scale fields. The input is taken as a typed text (UTF-8) and, from its first eight
// bytes, as a double.

#include "core/settings/engnumber.h"
#include "ui/preferences/engnumbervalidator.h"
#include "fuzz/fuzzsupport.h"

#include <QString>

#include <cmath>
#include <cstdint>
#include <cstring>

using fuzzsupport::check;

namespace {
// toString rounds the scaled value to one decimal, so reading its text back may be off
// by half a unit of that decimal: at most 5 % of the value, or 0.05p near zero.
void checkRoundTrip(double value)
{
    const QString text = engnumber::toString(value);
    check(!text.isEmpty(), "toString gave an empty text");
    if (!std::isfinite(value))
        return;
    const double back = engnumber::toDouble(text);
    check(std::isfinite(back), "toDouble of a toString text is not finite");
    const double tolerance = 0.0501 * std::fabs(value) + 0.0501e-12;
    check(std::fabs(back - value) <= tolerance, "toString/toDouble round trip is off by more than the rounding");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString typed = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));

    // The validator trims, keeps the cursor within the text and accepts exactly the
    // complete engineering numbers.
    EngNumberValidator validator;
    for (int startPos : {0, int(typed.size()), int(typed.size()) + 7}) {
        QString input = typed;
        int pos = startPos;
        const QValidator::State state = validator.validate(input, pos);
        check(input == typed.trimmed(), "validate did not trim the input");
        check(pos >= 0 && pos <= input.size(), "validate left the cursor outside the text");
        check((state == QValidator::Acceptable) == engnumber::isAcceptable(input),
              "validate and isAcceptable disagree");
        // Only a text on its way to a number (empty, a lone minus) is intermediate.
        check(state != QValidator::Intermediate || input.isEmpty() || input == QLatin1String("-"),
              "validate gave Intermediate for a text that is neither empty nor a lone minus");
        if (state == QValidator::Acceptable) {
            const double value = EngNumberValidator::toDouble(input);
            check(std::isfinite(value), "an acceptable text converts to a non-finite value");
            checkRoundTrip(value);
        }
    }

    // Any text converts (to 0 when it is no number); the result goes back to text.
    const double value = engnumber::toDouble(typed);
    checkRoundTrip(value);

    if (size >= sizeof(double)) {
        double raw;
        std::memcpy(&raw, data, sizeof raw);
        checkRoundTrip(raw); // NaN and infinities included: a text, no crash
    }
    return 0;
}
