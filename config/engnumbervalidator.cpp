/*
 * Lets an input field accept only numbers with an optional scale suffix, such as "10k".
 */
#include "config/engnumbervalidator.h"

#include "config/engnumber.h"

EngNumberValidator::EngNumberValidator(QObject *parent)
    : QValidator(parent)
{
}

QValidator::State EngNumberValidator::validate(QString &input, int &pos) const
{
    input = input.trimmed();
    // Trimming can shorten the text, so the cursor must not stay beyond its end.
    if (pos > input.size())
        pos = input.size();
    return engnumber::isAcceptable(input) ? Acceptable : Invalid;
}

double EngNumberValidator::toDouble(const QString &text) { return engnumber::toDouble(text); }

QString EngNumberValidator::toString(double value) { return engnumber::toString(value); }
