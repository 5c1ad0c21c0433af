// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One reading of the meter as a typed value: what the decoders produce, DMM publishes and the
// window, the recorder and the tools consume. Texts are made where they are shown; the
// meter's own display texts travel along for the LCD.

#include <QMetaType>
#include <QString>

// What the meter measures. A change of quantity starts a new min/max memory and a new
// recording unit.
enum class Quantity : quint8 {
    None,
    Voltage,
    Current,
    Resistance,
    Capacitance,
    Frequency,
    Inductance,
    Temperature,
    DutyCycle,
    Power,
    ApparentPower,
    PowerFactor,
    Level, // dBm
};

// The unit a reading's number is given in: always the base unit, never a prefixed one.
enum class BaseUnit : quint8 {
    None,
    Volt,
    Ampere,
    Ohm,
    Farad,
    Hertz,
    Henry,
    Watt,
    VoltAmpere,
    DegreeCelsius,
    DegreeFahrenheit,
    Percent,
    DecibelMilliwatt,
    CosPhi,
};

namespace units {
// Symbol for files and tools: "V", "A", "Ohm", "F", "Hz", "H", "W", "VA", "degC", "degF", "%",
// "dBm", "cosphi"; empty for None.
QString symbol(BaseUnit unit);
// The unit as the program has always shown and stored it (LCD, graph axis, export column):
// as symbol(), but "C" for degrees Celsius and "F" for degrees Fahrenheit.
QString shownSymbol(BaseUnit unit);
// The quantity a base unit measures; temperatures for both degree scales.
Quantity quantityOf(BaseUnit unit);
} // namespace units

struct Reading {
    enum class Kind : quint8 {
        Number,    // value holds the reading
        Overload,  // the meter shows its overload text; value is meaningless
        LogicLow,  // logic probe: low level ("L 0")
        LogicHigh, // logic probe: high level ("H 1")
    };

    // What the meter's annunciators say about the reading beyond its number and mode.
    enum Flag : quint16 {
        Hold = 1 << 0,       // HOLD: the display is frozen; not a new measurement
        Relative = 1 << 1,   // REL: the number is a difference to a stored reference
        Minimum = 1 << 2,    // MIN recall: the meter shows its own minimum
        Maximum = 1 << 3,    // MAX recall: the meter shows its own maximum
        LowBattery = 1 << 4, // the battery symbol
        AcPlusDc = 1 << 5,   // AC+DC: the true RMS of both parts
        AutoRange = 1 << 6,  // AUTO: the meter picks its range
    };
    using Flags = quint16;

    Kind kind = Kind::Number;
    double value = 0.0;               // in `unit`; finite whenever kind is Number
    Quantity quantity = Quantity::None;
    BaseUnit unit = BaseUnit::None;
    int exponent = 0;                 // decimal exponent of the prefix the meter shows (-3 for mV)
    QString mode;                     // measuring mode: "DC", "AC", "OH", "CA", "DI", "HZ", "FR", "TE", "PC" or empty
    QString display;                  // the meter's display text: sign field, digits and point, or its overload/logic text
    QString displayUnit;              // the unit as the meter shows it, prefix included ("mV", "kOhm");
                                      // with unit None, the meter's own unit text Ohmix does not know ("dB", "hFE")
    bool showBar = true;              // whether the bar graph applies
    int id = 0;                       // index of the value within one measurement; 0 is the main value
    qint64 wallMs = 0;                // receive time: milliseconds since the epoch (UTC)
    qint64 steadyNs = 0;              // receive time on the monotonic clock, nanoseconds
    Flags flags = 0;                  // Flag bits

    bool has(Flag f) const { return (flags & f) != 0; }

    bool isNumber() const { return kind == Kind::Number; }
    bool isLogic() const { return kind == Kind::LogicLow || kind == Kind::LogicHigh; }
    // Whether two readings measure the same thing the same way: quantity, unit and mode, AC+DC
    // apart from AC, and a unit text Ohmix does not know as a quantity of its own.
    bool sameScale(const Reading &other) const
    {
        return quantity == other.quantity && unit == other.unit && mode == other.mode
               && has(AcPlusDc) == other.has(AcPlusDc)
               && (unit != BaseUnit::None || displayUnit == other.displayUnit);
    }
};

Q_DECLARE_METATYPE(Reading)
