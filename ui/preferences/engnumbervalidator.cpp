// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/preferences/engnumbervalidator.h"

#include "core/settings/engnumber.h"

// Adapts the shared engnumber parsing to Qt's validator interface: typed text is trimmed and then
// classified by the engnumber tests, while the static helpers pass conversions straight through.
EngNumberValidator::EngNumberValidator(QObject *parent)
    : QValidator(parent)
{
}

QValidator::State EngNumberValidator::validate(QString &input, int &pos) const
{
    input = input.trimmed();
    // Trimming can leave the cursor past the end: "10k " with pos 4 becomes "10k", so pos drops to
    // 3.
    if (pos > input.size())
        pos = input.size();
    if (engnumber::isAcceptable(input))
        return Acceptable;
    return engnumber::isIntermediate(input) ? Intermediate : Invalid;
}

double EngNumberValidator::toDouble(const QString &text) { return engnumber::toDouble(text); }

QString EngNumberValidator::toString(double value) { return engnumber::toString(value); }
