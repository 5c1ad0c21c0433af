// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/meter/reading.h"

namespace units {
namespace {
// Gives a base unit's symbols and quantity from one constant table. The public lookups share
// rowOf, which picks the row by the enumerator's value, so they agree on how an unknown unit is
// treated.
struct Row {
    BaseUnit unit;
    const char *symbol;
    // Not unique: "F" stands for both farad and degrees Fahrenheit, so this text alone cannot be
    // turned back into a unit.
    const char *shown;
    Quantity quantity;
};

// In enumeration order.
const Row rows[] = {
    {BaseUnit::None, "", "", Quantity::None},
    {BaseUnit::Volt, "V", "V", Quantity::Voltage},
    {BaseUnit::Ampere, "A", "A", Quantity::Current},
    {BaseUnit::Ohm, "Ohm", "Ohm", Quantity::Resistance},
    {BaseUnit::Farad, "F", "F", Quantity::Capacitance},
    {BaseUnit::Hertz, "Hz", "Hz", Quantity::Frequency},
    {BaseUnit::Henry, "H", "H", Quantity::Inductance},
    {BaseUnit::Watt, "W", "W", Quantity::Power},
    {BaseUnit::VoltAmpere, "VA", "VA", Quantity::ApparentPower},
    {BaseUnit::DegreeCelsius, "degC", "C", Quantity::Temperature},
    {BaseUnit::DegreeFahrenheit, "degF", "F", Quantity::Temperature},
    {BaseUnit::Percent, "%", "%", Quantity::DutyCycle},
    {BaseUnit::DecibelMilliwatt, "dBm", "dBm", Quantity::Level},
    {BaseUnit::CosPhi, "cosphi", "cosphi", Quantity::PowerFactor},
};

const Row &rowOf(BaseUnit unit)
{
    const int i = int(unit);
    // Volt is 1 and takes rows[1]; the row's own unit is not compared, so a misplaced row would
    // give wrong texts. A value past the table gets the None row.
    return i >= 0 && i < int(sizeof rows / sizeof *rows) ? rows[i] : rows[0];
}
} // namespace

QString symbol(BaseUnit unit) { return QString::fromLatin1(rowOf(unit).symbol); }

QString shownSymbol(BaseUnit unit) { return QString::fromLatin1(rowOf(unit).shown); }

Quantity quantityOf(BaseUnit unit) { return rowOf(unit).quantity; }

} // namespace units
