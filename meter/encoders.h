#pragma once

// Encoders of a simulated meter: the inverse of the decoders. A reading (a mode and a value
// in the base unit) becomes the bytes that a meter of the chosen protocol sends for it, with
// the range an auto-ranging meter would pick. Used by ohmix-sim and the round-trip tests.

#include "meter/readevent.h"

#include <QByteArray>
#include <QString>
#include <QVector>

namespace encoders {

// What the simulated meter measures. The value of a reading is in the base unit of the mode.
enum class Mode {
    DcVolts,     // V
    AcVolts,     // V
    Ohms,        // Ohm
    Capacitance, // F
    Frequency,   // Hz
    Current,     // A, direct current
    Diode,       // V across the diode
    Temperature, // degrees Celsius
    DutyCycle,   // per cent
};
constexpr int ModeCount = 9;

// Command-line name of a mode ("dc-volts"), and back; false for an unknown name.
QString modeName(Mode mode);
bool modeFromString(const QString &text, Mode *mode);
// Base unit of a mode ("V", "Ohm", "F", "Hz", "A", "C", "%").
QString baseUnit(Mode mode);
// Whether the mode's readings can be negative.
bool canBeNegative(Mode mode);

// The modes the protocol can express, in enumeration order.
QVector<Mode> modes(ReadEvent::DataFormat format);
bool supports(ReadEvent::DataFormat format, Mode mode);

struct Reading {
    Mode mode = Mode::DcVolts;
    double value = 0.0;    // in the base unit
    bool overload = false; // the meter shows its overload text whatever the value
};

// The largest magnitude of the mode's top range, and the full scale of the finest range.
double fullScale(ReadEvent::DataFormat format, Mode mode);
double finestFullScale(ReadEvent::DataFormat format, Mode mode);
// Full scale of every range of the mode, finest first.
QVector<double> rangeFullScales(ReadEvent::DataFormat format, Mode mode);

// The bytes the meter sends for one reading: one frame for most protocols; the line twice, sent
// twice, for IsoTech22; the line twice for VC940 (so that the reader takes one frame per reading).
// A value beyond the top range gives the overload frame. Empty for a mode the protocol lacks.
QByteArray encode(ReadEvent::DataFormat format, const Reading &reading);

enum class Wave { Const, Ramp, Sine, Steps };
QString waveName(Wave wave);
bool waveFromString(const QString &text, Wave *wave);

// A typical value of the mode, used by the constant wave when no value is given.
double typicalValue(Mode mode);

// Reading number index (from 0) of a wave. amplitude is the constant value, the sine's amplitude
// or the top of the ramp; amplitude 0 takes the default (typicalValue for const, 95 % of the top
// range otherwise). Ramp: rises geometrically across all ranges in 40 readings, every other sweep
// negative where the mode allows, then one overload. Sine: 32 readings a period, every fourth
// peak an overload. Steps: the middle of each range in turn, then an overload; the sign
// alternates from one pass to the next.
Reading waveReading(ReadEvent::DataFormat format, Mode mode, Wave wave, double amplitude, qint64 index);

} // namespace encoders
