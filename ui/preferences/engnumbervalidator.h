// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QValidator>

// Line-edit validator for engineering numbers ("10k", "100m"). One instance per page
// serves all of its threshold and scale fields. It only filters typing; texts that
// a page sets itself are taken as they are.
class EngNumberValidator : public QValidator
{
    Q_OBJECT

public:
    explicit EngNumberValidator(QObject *parent = nullptr);

    // Trims the input, keeps pos within it, and accepts only a complete engineering
    // number (with the point or the locale's decimal separator). An empty field and a
    // lone "-" are Intermediate, so a negative value can be typed from scratch;
    // everything else is Invalid, so a keystroke that breaks a number is refused.
    State validate(QString &input, int &pos) const override;

    // The shared conversions of engnumber.h.
    static double toDouble(const QString &text);
    static QString toString(double value);
};
