#include "meter/encoders.h"

#include <QtMath>

#include <cmath>
#include <limits>

namespace encoders {
namespace {
using Format = ReadEvent::DataFormat;

// Protocols that share their range tables.
enum class Family {
    Text5,   // Metex14Polling, Voltcraft14, Voltcraft15: five-digit text
    Text4,   // PeakTech11: four-digit text
    Flag4,   // VC820, QM1537: four digits, unit and prefix as flags
    RS,      // RS22812: four segment digits, mode byte
    M98,     // M9803R: binary digits, function and range codes
    Iso,     // IsoTech22: four digit characters, function and range codes
    V940,    // VC940: four or five digit characters, function and range codes
    V870,    // VC870: five digit characters, function, sub-function and range
};

Family familyOf(Format f)
{
    switch (f) {
    case ReadEvent::Metex14Polling:
    case ReadEvent::Voltcraft14:
    case ReadEvent::Voltcraft15:
        return Family::Text5;
    case ReadEvent::PeakTech11:
        return Family::Text4;
    case ReadEvent::VC820:
    case ReadEvent::QM1537:
        return Family::Flag4;
    case ReadEvent::RS22812:
        return Family::RS;
    case ReadEvent::M9803R:
        return Family::M98;
    case ReadEvent::IsoTech22:
        return Family::Iso;
    case ReadEvent::VC940:
        return Family::V940;
    case ReadEvent::VC870:
        return Family::V870;
    }
    return Family::Text5;
}

using M = Mode;

// One range of a mode: the shown unit, the power of ten of its prefix, the digits after the
// point, the number of digits, and the protocol's codes (a, b, c; meaning per family).
struct RangeRow {
    Family family;
    Mode mode;
    const char *unit;
    int unitExponent;
    int decimals;
    int digits;
    int a, b, c;
};

// Ranges of every family and mode, finest first: the meter takes the first that holds the value.
const RangeRow rangeRows[] = {
    // Five-digit text meters.
    {Family::Text5, M::DcVolts, "mV", -3, 2, 5, 0, 0, 0}, // 399.99 mV
    {Family::Text5, M::DcVolts, "V", 0, 4, 5, 0, 0, 0},   // 3.9999 V
    {Family::Text5, M::DcVolts, "V", 0, 3, 5, 0, 0, 0},
    {Family::Text5, M::DcVolts, "V", 0, 2, 5, 0, 0, 0},
    {Family::Text5, M::DcVolts, "V", 0, 1, 5, 0, 0, 0}, // 3999.9 V
    {Family::Text5, M::AcVolts, "mV", -3, 2, 5, 0, 0, 0},
    {Family::Text5, M::AcVolts, "V", 0, 4, 5, 0, 0, 0},
    {Family::Text5, M::AcVolts, "V", 0, 3, 5, 0, 0, 0},
    {Family::Text5, M::AcVolts, "V", 0, 2, 5, 0, 0, 0},
    {Family::Text5, M::AcVolts, "V", 0, 1, 5, 0, 0, 0},
    {Family::Text5, M::Ohms, "Ohm", 0, 2, 5, 0, 0, 0}, // 399.99 Ohm
    {Family::Text5, M::Ohms, "kOhm", 3, 4, 5, 0, 0, 0},
    {Family::Text5, M::Ohms, "kOhm", 3, 3, 5, 0, 0, 0},
    {Family::Text5, M::Ohms, "kOhm", 3, 2, 5, 0, 0, 0},
    {Family::Text5, M::Ohms, "MOhm", 6, 4, 5, 0, 0, 0},
    {Family::Text5, M::Ohms, "MOhm", 6, 3, 5, 0, 0, 0}, // 39.999 MOhm
    {Family::Text5, M::Capacitance, "nF", -9, 3, 5, 0, 0, 0}, // 39.999 nF
    {Family::Text5, M::Capacitance, "nF", -9, 2, 5, 0, 0, 0},
    {Family::Text5, M::Capacitance, "uF", -6, 4, 5, 0, 0, 0},
    {Family::Text5, M::Capacitance, "uF", -6, 3, 5, 0, 0, 0},
    {Family::Text5, M::Capacitance, "uF", -6, 2, 5, 0, 0, 0},
    {Family::Text5, M::Capacitance, "uF", -6, 1, 5, 0, 0, 0}, // 3999.9 uF
    {Family::Text5, M::Frequency, "Hz", 0, 3, 5, 0, 0, 0}, // 39.999 Hz
    {Family::Text5, M::Frequency, "Hz", 0, 2, 5, 0, 0, 0},
    {Family::Text5, M::Frequency, "kHz", 3, 4, 5, 0, 0, 0},
    {Family::Text5, M::Frequency, "kHz", 3, 3, 5, 0, 0, 0},
    {Family::Text5, M::Frequency, "kHz", 3, 2, 5, 0, 0, 0},
    {Family::Text5, M::Frequency, "MHz", 6, 4, 5, 0, 0, 0},
    {Family::Text5, M::Frequency, "MHz", 6, 3, 5, 0, 0, 0}, // 39.999 MHz
    {Family::Text5, M::Current, "uA", -6, 2, 5, 0, 0, 0}, // 399.99 uA
    {Family::Text5, M::Current, "mA", -3, 4, 5, 0, 0, 0},
    {Family::Text5, M::Current, "mA", -3, 3, 5, 0, 0, 0},
    {Family::Text5, M::Current, "mA", -3, 2, 5, 0, 0, 0},
    {Family::Text5, M::Current, "A", 0, 4, 5, 0, 0, 0},
    {Family::Text5, M::Current, "A", 0, 3, 5, 0, 0, 0}, // 39.999 A
    {Family::Text5, M::Diode, "V", 0, 4, 5, 0, 0, 0},
    {Family::Text5, M::Temperature, "C", 0, 1, 5, 0, 0, 0},

    // Four-digit text meter.
    {Family::Text4, M::DcVolts, "mV", -3, 1, 4, 0, 0, 0}, // 399.9 mV
    {Family::Text4, M::DcVolts, "V", 0, 3, 4, 0, 0, 0},
    {Family::Text4, M::DcVolts, "V", 0, 2, 4, 0, 0, 0},
    {Family::Text4, M::DcVolts, "V", 0, 1, 4, 0, 0, 0},
    {Family::Text4, M::AcVolts, "mV", -3, 1, 4, 0, 0, 0},
    {Family::Text4, M::AcVolts, "V", 0, 3, 4, 0, 0, 0},
    {Family::Text4, M::AcVolts, "V", 0, 2, 4, 0, 0, 0},
    {Family::Text4, M::AcVolts, "V", 0, 1, 4, 0, 0, 0},
    {Family::Text4, M::Ohms, "Ohm", 0, 1, 4, 0, 0, 0},
    {Family::Text4, M::Ohms, "kOhm", 3, 3, 4, 0, 0, 0},
    {Family::Text4, M::Ohms, "kOhm", 3, 2, 4, 0, 0, 0},
    {Family::Text4, M::Ohms, "kOhm", 3, 1, 4, 0, 0, 0},
    {Family::Text4, M::Ohms, "MOhm", 6, 3, 4, 0, 0, 0},
    {Family::Text4, M::Ohms, "MOhm", 6, 2, 4, 0, 0, 0},
    {Family::Text4, M::Capacitance, "nF", -9, 3, 4, 0, 0, 0},
    {Family::Text4, M::Capacitance, "nF", -9, 2, 4, 0, 0, 0},
    {Family::Text4, M::Capacitance, "nF", -9, 1, 4, 0, 0, 0},
    {Family::Text4, M::Capacitance, "uF", -6, 3, 4, 0, 0, 0},
    {Family::Text4, M::Capacitance, "uF", -6, 2, 4, 0, 0, 0},
    {Family::Text4, M::Capacitance, "uF", -6, 1, 4, 0, 0, 0},
    {Family::Text4, M::Frequency, "Hz", 0, 2, 4, 0, 0, 0},
    {Family::Text4, M::Frequency, "Hz", 0, 1, 4, 0, 0, 0},
    {Family::Text4, M::Frequency, "kHz", 3, 3, 4, 0, 0, 0},
    {Family::Text4, M::Frequency, "kHz", 3, 2, 4, 0, 0, 0},
    {Family::Text4, M::Frequency, "kHz", 3, 1, 4, 0, 0, 0},
    {Family::Text4, M::Frequency, "MHz", 6, 3, 4, 0, 0, 0},
    {Family::Text4, M::Frequency, "MHz", 6, 2, 4, 0, 0, 0},
    {Family::Text4, M::Current, "uA", -6, 1, 4, 0, 0, 0},
    {Family::Text4, M::Current, "mA", -3, 3, 4, 0, 0, 0},
    {Family::Text4, M::Current, "mA", -3, 2, 4, 0, 0, 0},
    {Family::Text4, M::Current, "mA", -3, 1, 4, 0, 0, 0},
    {Family::Text4, M::Current, "A", 0, 3, 4, 0, 0, 0},
    {Family::Text4, M::Current, "A", 0, 2, 4, 0, 0, 0},
    {Family::Text4, M::Diode, "V", 0, 3, 4, 0, 0, 0},
    {Family::Text4, M::Temperature, "C", 0, 1, 4, 0, 0, 0},

    // Flag-byte meters (VC820, QM1537): the prefix letter of the unit selects the prefix flag.
    {Family::Flag4, M::DcVolts, "mV", -3, 1, 4, 0, 0, 0}, // 399.9 mV
    {Family::Flag4, M::DcVolts, "V", 0, 3, 4, 0, 0, 0},
    {Family::Flag4, M::DcVolts, "V", 0, 2, 4, 0, 0, 0},
    {Family::Flag4, M::DcVolts, "V", 0, 1, 4, 0, 0, 0},
    {Family::Flag4, M::DcVolts, "V", 0, 0, 4, 0, 0, 0}, // 3999 V
    {Family::Flag4, M::AcVolts, "mV", -3, 1, 4, 0, 0, 0},
    {Family::Flag4, M::AcVolts, "V", 0, 3, 4, 0, 0, 0},
    {Family::Flag4, M::AcVolts, "V", 0, 2, 4, 0, 0, 0},
    {Family::Flag4, M::AcVolts, "V", 0, 1, 4, 0, 0, 0},
    {Family::Flag4, M::AcVolts, "V", 0, 0, 4, 0, 0, 0},
    {Family::Flag4, M::Ohms, "Ohm", 0, 1, 4, 0, 0, 0},
    {Family::Flag4, M::Ohms, "kOhm", 3, 3, 4, 0, 0, 0},
    {Family::Flag4, M::Ohms, "kOhm", 3, 2, 4, 0, 0, 0},
    {Family::Flag4, M::Ohms, "kOhm", 3, 1, 4, 0, 0, 0},
    {Family::Flag4, M::Ohms, "MOhm", 6, 3, 4, 0, 0, 0},
    {Family::Flag4, M::Ohms, "MOhm", 6, 2, 4, 0, 0, 0},
    {Family::Flag4, M::Capacitance, "nF", -9, 3, 4, 0, 0, 0},
    {Family::Flag4, M::Capacitance, "nF", -9, 2, 4, 0, 0, 0},
    {Family::Flag4, M::Capacitance, "nF", -9, 1, 4, 0, 0, 0},
    {Family::Flag4, M::Capacitance, "uF", -6, 3, 4, 0, 0, 0},
    {Family::Flag4, M::Capacitance, "uF", -6, 2, 4, 0, 0, 0},
    {Family::Flag4, M::Capacitance, "uF", -6, 1, 4, 0, 0, 0},
    {Family::Flag4, M::Frequency, "Hz", 0, 2, 4, 0, 0, 0},
    {Family::Flag4, M::Frequency, "Hz", 0, 1, 4, 0, 0, 0},
    {Family::Flag4, M::Frequency, "kHz", 3, 3, 4, 0, 0, 0},
    {Family::Flag4, M::Frequency, "kHz", 3, 2, 4, 0, 0, 0},
    {Family::Flag4, M::Frequency, "kHz", 3, 1, 4, 0, 0, 0},
    {Family::Flag4, M::Frequency, "MHz", 6, 3, 4, 0, 0, 0},
    {Family::Flag4, M::Frequency, "MHz", 6, 2, 4, 0, 0, 0},
    {Family::Flag4, M::Current, "uA", -6, 1, 4, 0, 0, 0},
    {Family::Flag4, M::Current, "mA", -3, 3, 4, 0, 0, 0},
    {Family::Flag4, M::Current, "mA", -3, 2, 4, 0, 0, 0},
    {Family::Flag4, M::Current, "mA", -3, 1, 4, 0, 0, 0},
    {Family::Flag4, M::Current, "A", 0, 3, 4, 0, 0, 0},
    {Family::Flag4, M::Current, "A", 0, 2, 4, 0, 0, 0},
    {Family::Flag4, M::Diode, "V", 0, 3, 4, 0, 0, 0},
    {Family::Flag4, M::Temperature, "C", 0, 0, 4, 0, 0, 0}, // VC820 only
    {Family::Flag4, M::DutyCycle, "%", 0, 1, 4, 0, 0, 0},

    // RS22812: a = the mode byte.
    {Family::RS, M::DcVolts, "mV", -3, 1, 4, 0, 0, 0},
    {Family::RS, M::DcVolts, "V", 0, 3, 4, 0, 0, 0},
    {Family::RS, M::DcVolts, "V", 0, 2, 4, 0, 0, 0},
    {Family::RS, M::DcVolts, "V", 0, 1, 4, 0, 0, 0},
    {Family::RS, M::DcVolts, "V", 0, 0, 4, 0, 0, 0},
    {Family::RS, M::AcVolts, "mV", -3, 1, 4, 1, 0, 0},
    {Family::RS, M::AcVolts, "V", 0, 3, 4, 1, 0, 0},
    {Family::RS, M::AcVolts, "V", 0, 2, 4, 1, 0, 0},
    {Family::RS, M::AcVolts, "V", 0, 1, 4, 1, 0, 0},
    {Family::RS, M::AcVolts, "V", 0, 0, 4, 1, 0, 0},
    {Family::RS, M::Ohms, "Ohm", 0, 1, 4, 8, 0, 0},
    {Family::RS, M::Ohms, "kOhm", 3, 3, 4, 8, 0, 0},
    {Family::RS, M::Ohms, "kOhm", 3, 2, 4, 8, 0, 0},
    {Family::RS, M::Ohms, "kOhm", 3, 1, 4, 8, 0, 0},
    {Family::RS, M::Ohms, "MOhm", 6, 3, 4, 8, 0, 0},
    {Family::RS, M::Ohms, "MOhm", 6, 2, 4, 8, 0, 0},
    {Family::RS, M::Capacitance, "nF", -9, 3, 4, 9, 0, 0},
    {Family::RS, M::Capacitance, "nF", -9, 2, 4, 9, 0, 0},
    {Family::RS, M::Capacitance, "nF", -9, 1, 4, 9, 0, 0},
    {Family::RS, M::Capacitance, "uF", -6, 3, 4, 9, 0, 0},
    {Family::RS, M::Capacitance, "uF", -6, 2, 4, 9, 0, 0},
    {Family::RS, M::Capacitance, "uF", -6, 1, 4, 9, 0, 0},
    {Family::RS, M::Frequency, "Hz", 0, 2, 4, 10, 0, 0},
    {Family::RS, M::Frequency, "Hz", 0, 1, 4, 10, 0, 0},
    {Family::RS, M::Frequency, "kHz", 3, 3, 4, 10, 0, 0},
    {Family::RS, M::Frequency, "kHz", 3, 2, 4, 10, 0, 0},
    {Family::RS, M::Frequency, "kHz", 3, 1, 4, 10, 0, 0},
    {Family::RS, M::Frequency, "MHz", 6, 3, 4, 10, 0, 0},
    {Family::RS, M::Frequency, "MHz", 6, 2, 4, 10, 0, 0},
    {Family::RS, M::Current, "uA", -6, 1, 4, 2, 0, 0}, // mode 2: DC microamperes
    {Family::RS, M::Current, "mA", -3, 3, 4, 3, 0, 0}, // mode 3: DC milliamperes
    {Family::RS, M::Current, "mA", -3, 2, 4, 3, 0, 0},
    {Family::RS, M::Current, "mA", -3, 1, 4, 3, 0, 0},
    {Family::RS, M::Current, "A", 0, 3, 4, 4, 0, 0}, // mode 4: DC amperes
    {Family::RS, M::Current, "A", 0, 2, 4, 4, 0, 0},
    {Family::RS, M::Diode, "V", 0, 3, 4, 19, 0, 0},
    {Family::RS, M::DutyCycle, "%", 0, 1, 4, 13, 0, 0},

    // M9803R: a = function, b = range.
    {Family::M98, M::DcVolts, "mV", -3, 1, 4, 0, 0, 0},
    {Family::M98, M::DcVolts, "V", 0, 3, 4, 0, 1, 0},
    {Family::M98, M::DcVolts, "V", 0, 2, 4, 0, 2, 0},
    {Family::M98, M::DcVolts, "V", 0, 1, 4, 0, 3, 0},
    {Family::M98, M::DcVolts, "V", 0, 0, 4, 0, 4, 0},
    {Family::M98, M::AcVolts, "mV", -3, 1, 4, 1, 0, 0},
    {Family::M98, M::AcVolts, "V", 0, 3, 4, 1, 1, 0},
    {Family::M98, M::AcVolts, "V", 0, 2, 4, 1, 2, 0},
    {Family::M98, M::AcVolts, "V", 0, 1, 4, 1, 3, 0},
    {Family::M98, M::AcVolts, "V", 0, 0, 4, 1, 4, 0},
    {Family::M98, M::Ohms, "Ohm", 0, 1, 4, 4, 0, 0},
    {Family::M98, M::Ohms, "kOhm", 3, 3, 4, 4, 1, 0},
    {Family::M98, M::Ohms, "kOhm", 3, 2, 4, 4, 2, 0},
    {Family::M98, M::Ohms, "kOhm", 3, 1, 4, 4, 3, 0},
    {Family::M98, M::Ohms, "kOhm", 3, 0, 4, 4, 4, 0},
    {Family::M98, M::Ohms, "MOhm", 6, 2, 4, 4, 5, 0},
    {Family::M98, M::Capacitance, "nF", -9, 3, 4, 12, 0, 0},
    {Family::M98, M::Capacitance, "nF", -9, 2, 4, 12, 1, 0},
    {Family::M98, M::Capacitance, "nF", -9, 1, 4, 12, 2, 0},
    {Family::M98, M::Capacitance, "uF", -6, 3, 4, 12, 3, 0},
    {Family::M98, M::Capacitance, "uF", -6, 2, 4, 12, 4, 0},
    {Family::M98, M::Frequency, "Hz", 0, 2, 4, 10, 5, 0},
    {Family::M98, M::Frequency, "Hz", 0, 1, 4, 10, 6, 0},
    {Family::M98, M::Frequency, "kHz", 3, 3, 4, 10, 0, 0},
    {Family::M98, M::Frequency, "kHz", 3, 2, 4, 10, 1, 0},
    {Family::M98, M::Current, "mA", -3, 3, 4, 2, 0, 0},
    {Family::M98, M::Current, "mA", -3, 2, 4, 2, 1, 0},
    {Family::M98, M::Current, "mA", -3, 1, 4, 2, 2, 0},
    {Family::M98, M::Current, "A", 0, 2, 4, 8, 0, 0}, // the 10 A input
    {Family::M98, M::Diode, "V", 0, 3, 4, 6, 0, 0},

    // IsoTech22: a = function, b = range, c = 1 for AC coupling.
    {Family::Iso, M::DcVolts, "mV", -3, 1, 4, 11, 4, 0},
    {Family::Iso, M::DcVolts, "V", 0, 3, 4, 11, 0, 0},
    {Family::Iso, M::DcVolts, "V", 0, 2, 4, 11, 1, 0},
    {Family::Iso, M::DcVolts, "V", 0, 1, 4, 11, 2, 0},
    {Family::Iso, M::DcVolts, "V", 0, 0, 4, 11, 3, 0},
    {Family::Iso, M::AcVolts, "mV", -3, 1, 4, 11, 4, 1},
    {Family::Iso, M::AcVolts, "V", 0, 3, 4, 11, 0, 1},
    {Family::Iso, M::AcVolts, "V", 0, 2, 4, 11, 1, 1},
    {Family::Iso, M::AcVolts, "V", 0, 1, 4, 11, 2, 1},
    {Family::Iso, M::AcVolts, "V", 0, 0, 4, 11, 3, 1},
    {Family::Iso, M::Ohms, "Ohm", 0, 1, 4, 3, 0, 0},
    {Family::Iso, M::Ohms, "kOhm", 3, 3, 4, 3, 1, 0},
    {Family::Iso, M::Ohms, "kOhm", 3, 2, 4, 3, 2, 0},
    {Family::Iso, M::Ohms, "kOhm", 3, 1, 4, 3, 3, 0},
    {Family::Iso, M::Ohms, "MOhm", 6, 3, 4, 3, 4, 0},
    {Family::Iso, M::Ohms, "MOhm", 6, 2, 4, 3, 5, 0},
    {Family::Iso, M::Capacitance, "nF", -9, 3, 4, 6, 0, 0},
    {Family::Iso, M::Capacitance, "nF", -9, 2, 4, 6, 1, 0},
    {Family::Iso, M::Capacitance, "nF", -9, 1, 4, 6, 2, 0},
    {Family::Iso, M::Capacitance, "uF", -6, 3, 4, 6, 3, 0},
    {Family::Iso, M::Capacitance, "uF", -6, 2, 4, 6, 4, 0},
    {Family::Iso, M::Capacitance, "uF", -6, 1, 4, 6, 5, 0},
    {Family::Iso, M::Capacitance, "mF", -3, 3, 4, 6, 6, 0},
    {Family::Iso, M::Frequency, "kHz", 3, 3, 4, 2, 0, 0},
    {Family::Iso, M::Frequency, "kHz", 3, 2, 4, 2, 1, 0},
    {Family::Iso, M::Frequency, "kHz", 3, 1, 4, 2, 2, 0},
    {Family::Iso, M::Frequency, "MHz", 6, 3, 4, 2, 3, 0},
    {Family::Iso, M::Frequency, "MHz", 6, 2, 4, 2, 4, 0},
    {Family::Iso, M::Current, "uA", -6, 1, 4, 13, 0, 0}, // microampere function
    {Family::Iso, M::Current, "mA", -3, 3, 4, 13, 1, 0},
    {Family::Iso, M::Current, "mA", -3, 2, 4, 15, 0, 0}, // milliampere function
    {Family::Iso, M::Current, "mA", -3, 1, 4, 15, 1, 0},
    {Family::Iso, M::Current, "A", 0, 3, 4, 0, 0, 0}, // ampere function
    {Family::Iso, M::Current, "A", 0, 2, 4, 0, 1, 0},
    {Family::Iso, M::Diode, "V", 0, 3, 4, 1, 0, 0},

    // VC940: a = function, b = range, c = 1 for the duty cycle of the frequency function.
    // Five digits for volts, current, frequency, diode and temperature; four (byte 4 ":") else.
    {Family::V940, M::DcVolts, "mV", -3, 2, 5, 3, 0, 0},
    {Family::V940, M::DcVolts, "V", 0, 4, 5, 1, 1, 0},
    {Family::V940, M::DcVolts, "V", 0, 3, 5, 1, 2, 0},
    {Family::V940, M::DcVolts, "V", 0, 2, 5, 1, 3, 0},
    {Family::V940, M::DcVolts, "V", 0, 1, 5, 1, 4, 0},
    {Family::V940, M::AcVolts, "mV", -3, 2, 5, 0, 0, 0},
    {Family::V940, M::AcVolts, "V", 0, 4, 5, 2, 1, 0},
    {Family::V940, M::AcVolts, "V", 0, 3, 5, 2, 2, 0},
    {Family::V940, M::AcVolts, "V", 0, 2, 5, 2, 3, 0},
    {Family::V940, M::AcVolts, "V", 0, 1, 5, 2, 4, 0},
    {Family::V940, M::Ohms, "Ohm", 0, 1, 4, 4, 1, 0},
    {Family::V940, M::Ohms, "kOhm", 3, 3, 4, 4, 2, 0},
    {Family::V940, M::Ohms, "kOhm", 3, 2, 4, 4, 3, 0},
    {Family::V940, M::Ohms, "kOhm", 3, 1, 4, 4, 4, 0},
    {Family::V940, M::Ohms, "MOhm", 6, 3, 4, 4, 5, 0},
    {Family::V940, M::Ohms, "MOhm", 6, 2, 4, 4, 6, 0},
    {Family::V940, M::Capacitance, "nF", -9, 2, 4, 5, 1, 0},
    {Family::V940, M::Capacitance, "nF", -9, 1, 4, 5, 2, 0},
    {Family::V940, M::Capacitance, "uF", -6, 3, 4, 5, 3, 0},
    {Family::V940, M::Capacitance, "uF", -6, 2, 4, 5, 4, 0},
    {Family::V940, M::Capacitance, "uF", -6, 1, 4, 5, 5, 0},
    {Family::V940, M::Capacitance, "uF", -6, 0, 4, 5, 6, 0}, // "1234." uF
    {Family::V940, M::Capacitance, "mF", -3, 2, 4, 5, 7, 0},
    {Family::V940, M::Frequency, "Hz", 0, 3, 5, 12, 0, 0},
    {Family::V940, M::Frequency, "Hz", 0, 2, 5, 12, 1, 0},
    {Family::V940, M::Frequency, "kHz", 3, 4, 5, 12, 2, 0},
    {Family::V940, M::Frequency, "kHz", 3, 3, 5, 12, 3, 0},
    {Family::V940, M::Frequency, "kHz", 3, 2, 5, 12, 4, 0},
    {Family::V940, M::Frequency, "MHz", 6, 4, 5, 12, 5, 0},
    {Family::V940, M::Frequency, "MHz", 6, 3, 5, 12, 6, 0},
    {Family::V940, M::Frequency, "MHz", 6, 2, 5, 12, 7, 0},
    {Family::V940, M::Current, "uA", -6, 2, 5, 7, 0, 0},
    {Family::V940, M::Current, "uA", -6, 1, 5, 7, 1, 0},
    {Family::V940, M::Current, "mA", -3, 3, 5, 8, 0, 0},
    {Family::V940, M::Current, "mA", -3, 2, 5, 8, 1, 0},
    {Family::V940, M::Current, "A", 0, 3, 5, 9, 0, 0},
    {Family::V940, M::Diode, "V", 0, 4, 5, 11, 0, 0},
    {Family::V940, M::Temperature, "C", 0, 1, 5, 6, 0, 0},
    {Family::V940, M::DutyCycle, "%", 0, 1, 4, 12, 0, 1},

    // VC870: a = function character, b = sub-function character, c = range.
    {Family::V870, M::DcVolts, "mV", -3, 2, 5, '1', '0', 0},
    {Family::V870, M::DcVolts, "V", 0, 4, 5, '0', '0', 0},
    {Family::V870, M::DcVolts, "V", 0, 3, 5, '0', '0', 1},
    {Family::V870, M::DcVolts, "V", 0, 2, 5, '0', '0', 2},
    {Family::V870, M::DcVolts, "V", 0, 1, 5, '0', '0', 3},
    {Family::V870, M::AcVolts, "V", 0, 3, 5, '0', '1', 0},
    {Family::V870, M::AcVolts, "V", 0, 2, 5, '0', '1', 1},
    {Family::V870, M::AcVolts, "V", 0, 1, 5, '0', '1', 2},
    {Family::V870, M::AcVolts, "V", 0, 0, 5, '0', '1', 3},
    {Family::V870, M::Ohms, "Ohm", 0, 2, 5, '2', '0', 0},
    {Family::V870, M::Ohms, "kOhm", 3, 4, 5, '2', '0', 1},
    {Family::V870, M::Ohms, "kOhm", 3, 2, 5, '2', '0', 2},
    {Family::V870, M::Ohms, "kOhm", 3, 1, 5, '2', '0', 3},
    {Family::V870, M::Ohms, "MOhm", 6, 3, 5, '2', '0', 4},
    {Family::V870, M::Ohms, "MOhm", 6, 2, 5, '2', '0', 5},
    {Family::V870, M::Capacitance, "nF", -9, 3, 5, '3', '0', 0},
    {Family::V870, M::Capacitance, "nF", -9, 2, 5, '3', '0', 1},
    {Family::V870, M::Capacitance, "uF", -6, 4, 5, '3', '0', 2},
    {Family::V870, M::Capacitance, "uF", -6, 3, 5, '3', '0', 3},
    {Family::V870, M::Capacitance, "uF", -6, 2, 5, '3', '0', 4},
    {Family::V870, M::Capacitance, "uF", -6, 1, 5, '3', '0', 5},
    {Family::V870, M::Capacitance, "mF", -3, 3, 5, '3', '0', 6},
    {Family::V870, M::Frequency, "Hz", 0, 3, 5, '5', '0', 0},
    {Family::V870, M::Frequency, "Hz", 0, 2, 5, '5', '0', 1},
    {Family::V870, M::Frequency, "kHz", 3, 4, 5, '5', '0', 2},
    {Family::V870, M::Frequency, "kHz", 3, 3, 5, '5', '0', 3},
    {Family::V870, M::Frequency, "kHz", 3, 2, 5, '5', '0', 4},
    {Family::V870, M::Frequency, "MHz", 6, 4, 5, '5', '0', 5},
    {Family::V870, M::Frequency, "MHz", 6, 3, 5, '5', '0', 6},
    {Family::V870, M::Frequency, "MHz", 6, 2, 5, '5', '0', 7},
    {Family::V870, M::Current, "uA", -6, 2, 5, '6', '0', 0},
    {Family::V870, M::Current, "uA", -6, 1, 5, '6', '0', 1},
    {Family::V870, M::Current, "mA", -3, 3, 5, '7', '0', 0},
    {Family::V870, M::Current, "mA", -3, 2, 5, '7', '0', 1},
    {Family::V870, M::Current, "A", 0, 3, 5, '8', '0', 0},
    {Family::V870, M::Diode, "V", 0, 4, 5, '4', '0', 0},
    {Family::V870, M::Temperature, "C", 0, 1, 5, '1', '1', 0}, // Fahrenheit beside it
    {Family::V870, M::DutyCycle, "%", 0, 2, 5, '5', '1', 0},
};

// Modes a family's table has that the protocol itself lacks.
bool excluded(Format f, Mode m)
{
    return f == ReadEvent::QM1537 && m == Mode::Temperature; // QM1537 has no temperature flag
}

QVector<const RangeRow *> rangesOf(Format f, Mode m)
{
    QVector<const RangeRow *> rows;
    if (excluded(f, m))
        return rows;
    const Family family = familyOf(f);
    for (const RangeRow &row : rangeRows)
        if (row.family == family && row.mode == m)
            rows << &row;
    return rows;
}

double powerOfTen(int exponent)
{
    double p = 1.0;
    for (int i = 0; i < std::abs(exponent); ++i)
        p *= 10.0;
    return exponent < 0 ? 1.0 / p : p;
}

int maxCount(const RangeRow &r) { return r.digits == 5 ? 39999 : 3999; }

// Count of the value in the range: value / 10^(unitExponent - decimals), rounded.
qint64 countIn(const RangeRow &r, double magnitude)
{
    const int e = r.decimals - r.unitExponent; // count = magnitude * 10^e
    const double scaled = e >= 0 ? magnitude * powerOfTen(e) : magnitude / powerOfTen(-e);
    // Far beyond every range (1e308 V): llround has no result there (it gives LLONG_MIN,
    // which would pass for a small count); any count above the range means overload.
    if (!(scaled < 1e15))
        return std::numeric_limits<qint64>::max();
    return qint64(std::llround(scaled));
}

double rangeFullScale(const RangeRow &r)
{
    return double(maxCount(r)) * powerOfTen(r.unitExponent) / powerOfTen(r.decimals);
}

// What the display shows for one reading.
struct Display {
    const RangeRow *range = nullptr; // the top range on overload
    bool overload = false;
    bool negative = false;
    qint64 count = 0;
    QByteArray digits; // count with leading zeros, range->digits long
};

Display displayOf(Format f, const Reading &reading)
{
    Display d;
    const QVector<const RangeRow *> ranges = rangesOf(f, reading.mode);
    if (ranges.isEmpty())
        return d;
    const double magnitude = std::fabs(reading.value);
    if (!reading.overload && std::isfinite(magnitude)) {
        for (const RangeRow *r : ranges) {
            const qint64 count = countIn(*r, magnitude);
            if (count <= maxCount(*r)) {
                d.range = r;
                d.count = count;
                break;
            }
        }
    }
    if (!d.range) {
        d.range = ranges.last();
        d.overload = true;
    }
    d.negative = !d.overload && d.count != 0 && reading.value < 0 && canBeNegative(reading.mode);
    d.digits = QByteArray::number(d.count).rightJustified(d.range->digits, '0');
    return d;
}

// Prefix letter of a shown unit ("k" of "kOhm"), 0 for none.
char prefixLetter(const RangeRow &r)
{
    return r.unitExponent != 0 ? r.unit[0] : '\0';
}

// The digits with the point after digits - decimals of them (none for 0 decimals).
QByteArray withPoint(const QByteArray &digits, int decimals)
{
    if (decimals <= 0)
        return digits;
    QByteArray t = digits;
    t.insert(digits.size() - decimals, '.');
    return t;
}

// ---- Text meters ----------------------------------------------------------------------------

// Mode letters at the start of a five-digit text line.
const char *textModeCode(Mode m)
{
    switch (m) {
    case Mode::DcVolts: return "DC";
    case Mode::AcVolts: return "AC";
    case Mode::Ohms: return "OH";
    case Mode::Capacitance: return "CA";
    case Mode::Frequency: return "FR";
    case Mode::Current: return "DC";
    case Mode::Diode: return "DI";
    case Mode::Temperature: return "TE";
    case Mode::DutyCycle: return "PC";
    }
    return "  ";
}

// Unit column of four characters: the unit after one blank, padded ("kOhm" fills it).
QByteArray unitColumn(const char *unit)
{
    QByteArray u(unit);
    if (u.size() < 4)
        u.prepend(' ');
    return u.leftJustified(4, ' ', true);
}

// "DC-1.2345  V \r": mode (2), sign and the five digits with their point (7), unit (4), CR
// (CR LF for Voltcraft15). A negative reading's sign sits right after the mode.
QByteArray encodeText5(Format f, const Reading &reading, const Display &d)
{
    QByteArray line(textModeCode(reading.mode));
    if (d.overload)
        line += "   0L  ";
    else
        line += (d.negative ? '-' : ' ') + withPoint(d.digits, d.range->decimals);
    line += unitColumn(d.range->unit);
    line += f == ReadEvent::Voltcraft15 ? "\r\n" : "\r";
    return line;
}

// "#" and the 11-byte line: a blank, sign and four digits with their point (6), unit (4).
QByteArray encodeText4(const Display &d)
{
    QByteArray line("# ");
    if (d.overload)
        line += "  0L  ";
    else
        line += (d.negative ? '-' : ' ') + withPoint(d.digits, d.range->decimals);
    line += unitColumn(d.range->unit);
    return line;
}

// ---- VC820 ---------------------------------------------------------------------------------

struct BitPos {
    int byte;
    int bit;
};

const unsigned vc820Patterns[10] = {0x7D, 0x05, 0x5B, 0x1F, 0x27, 0x3E, 0x7E, 0x15, 0x7F, 0x3F};
constexpr unsigned Vc820LetterL = 0x68;

void setBit(QByteArray &frame, BitPos p) { frame[p.byte] = char(frame.at(p.byte) | (1 << p.bit)); }

QByteArray encodeVC820(const Reading &reading, const Display &d)
{
    QByteArray f(14, '\0');
    for (int i = 0; i < 14; ++i)
        f[i] = char((i + 1) << 4); // high nibble numbers the byte, 0xE marks the end
    unsigned patterns[4];
    if (d.overload) {
        patterns[0] = 0;
        patterns[1] = vc820Patterns[0];
        patterns[2] = Vc820LetterL;
        patterns[3] = 0;
    } else {
        for (int k = 0; k < 4; ++k)
            patterns[k] = vc820Patterns[d.digits.at(k) - '0'];
    }
    for (int k = 0; k < 4; ++k) { // digit k in bytes 1 + 2k (upper three bits) and 2 + 2k
        f[1 + 2 * k] = char(f.at(1 + 2 * k) | ((patterns[k] >> 4) & 0x07));
        f[2 + 2 * k] = char(f.at(2 + 2 * k) | (patterns[k] & 0x0F));
    }
    if (d.negative)
        setBit(f, {1, 3});
    if (!d.overload) {
        if (d.range->decimals == 3)
            setBit(f, {3, 3});
        else if (d.range->decimals == 2)
            setBit(f, {5, 3});
        else if (d.range->decimals == 1)
            setBit(f, {7, 3});
    }
    switch (reading.mode) {
    case Mode::AcVolts:
        setBit(f, {0, 3}); // AC
        setBit(f, {12, 2}); // V
        break;
    case Mode::DcVolts: setBit(f, {12, 2}); break;
    case Mode::Diode:
        setBit(f, {9, 0}); // diode
        setBit(f, {12, 2});
        break;
    case Mode::Ohms: setBit(f, {11, 2}); break;
    case Mode::Capacitance: setBit(f, {11, 3}); break;
    case Mode::Frequency: setBit(f, {12, 1}); break;
    case Mode::Current: setBit(f, {12, 3}); break;
    case Mode::Temperature: setBit(f, {13, 0}); break;
    case Mode::DutyCycle: setBit(f, {10, 2}); break;
    }
    switch (prefixLetter(*d.range)) {
    case 'n': setBit(f, {9, 2}); break;
    case 'u': setBit(f, {9, 3}); break;
    case 'm': setBit(f, {10, 3}); break;
    case 'k': setBit(f, {9, 1}); break;
    case 'M': setBit(f, {10, 1}); break;
    default: break;
    }
    return f;
}

// ---- QM1537 --------------------------------------------------------------------------------

// LF (end of the line before), sign, four digits, blank, point position, flag bytes 8..11,
// bar graph byte, CR.
QByteArray encodeQM1537(const Reading &reading, const Display &d)
{
    QByteArray f(14, '\0');
    f[0] = '\n';
    f[1] = d.negative ? '-' : '+';
    const QByteArray digits = d.overload ? QByteArray("?0:?") : d.digits; // the meter's overload digits
    for (int k = 0; k < 4; ++k)
        f[2 + k] = digits.at(k);
    f[6] = ' ';
    const int decimals = d.overload ? 0 : d.range->decimals;
    f[7] = decimals == 3 ? '1' : decimals == 2 ? '2' : decimals == 1 ? '4' : '0';
    switch (reading.mode) {
    case Mode::AcVolts:
        setBit(f, {8, 3}); // AC
        setBit(f, {11, 7}); // V
        break;
    case Mode::DcVolts: setBit(f, {11, 7}); break;
    case Mode::Diode:
        setBit(f, {11, 7});
        setBit(f, {10, 2}); // diode
        break;
    case Mode::Current: setBit(f, {11, 6}); break;
    case Mode::Ohms: setBit(f, {11, 5}); break;
    case Mode::Frequency: setBit(f, {11, 3}); break;
    case Mode::Capacitance: setBit(f, {11, 2}); break;
    case Mode::DutyCycle: setBit(f, {10, 1}); break;
    case Mode::Temperature: break;
    }
    switch (prefixLetter(*d.range)) {
    case 'n': setBit(f, {9, 1}); break;
    case 'u': setBit(f, {10, 7}); break;
    case 'm': setBit(f, {10, 6}); break;
    case 'k': setBit(f, {10, 5}); break;
    case 'M': setBit(f, {10, 4}); break;
    default: break;
    }
    f[13] = '\r';
    return f;
}

// ---- RS22812 -------------------------------------------------------------------------------

const unsigned rsPatterns[10] = {0xD7, 0x50, 0xB5, 0xF1, 0x72, 0xE3, 0xE7, 0x51, 0xF7, 0xF3};
constexpr unsigned RsLetterL = 0x27;

// Mode byte, unit and prefix bytes 1 and 2, digits 4..1 in bytes 3..6 (bit 3 of bytes 3..5 the
// points), byte 7 sign / AC / diode / RS-232 flag, byte 8 checksum.
QByteArray encodeRS22812(const Reading &reading, const Display &d)
{
    QByteArray f(9, '\0');
    f[0] = char(d.range->a);
    if (d.overload) {
        f[3] = 0;
        f[4] = char(RsLetterL);
        f[5] = char(rsPatterns[0]);
        setBit(f, {4, 3}); // the meter shows "0.L"
    } else {
        for (int k = 0; k < 4; ++k)
            f[6 - k] = char(rsPatterns[d.digits.at(k) - '0']);
        if (d.range->decimals == 1)
            setBit(f, {3, 3});
        else if (d.range->decimals == 2)
            setBit(f, {4, 3});
        else if (d.range->decimals == 3)
            setBit(f, {5, 3});
    }
    switch (reading.mode) {
    case Mode::AcVolts:
        setBit(f, {7, 2}); // AC
        setBit(f, {1, 1}); // V
        break;
    case Mode::DcVolts: setBit(f, {1, 1}); break;
    case Mode::Diode:
        setBit(f, {7, 6}); // diode
        setBit(f, {1, 1});
        break;
    case Mode::Current: setBit(f, {1, 2}); break;
    case Mode::Ohms: setBit(f, {1, 6}); break;
    case Mode::Capacitance: setBit(f, {1, 3}); break;
    case Mode::Frequency: setBit(f, {1, 7}); break;
    case Mode::DutyCycle: setBit(f, {2, 3}); break; // per-cent annunciator
    case Mode::Temperature: break;
    }
    switch (prefixLetter(*d.range)) {
    case 'n': setBit(f, {2, 6}); break;
    case 'u': setBit(f, {2, 7}); break;
    case 'm': setBit(f, {1, 0}); break;
    case 'k': setBit(f, {1, 5}); break;
    case 'M': setBit(f, {1, 4}); break;
    default: break;
    }
    if (d.negative)
        setBit(f, {7, 3});
    setBit(f, {7, 1}); // RS-232 flag
    unsigned sum = 57;
    for (int i = 0; i < 8; ++i)
        sum += static_cast<unsigned char>(f.at(i));
    f[8] = char(sum & 0xFF);
    return f;
}

// ---- M9803R --------------------------------------------------------------------------------

// Flags (0x08 minus, 0x01 overload), digits 1..4 in bytes 4..1 as numbers, function, range,
// two status bytes, CR LF.
QByteArray encodeM9803R(const Display &d)
{
    QByteArray f(11, '\0');
    f[0] = char(d.overload ? 0x01 : d.negative ? 0x08 : 0x00);
    if (!d.overload)
        for (int k = 0; k < 4; ++k)
            f[4 - k] = char(d.digits.at(k) - '0');
    f[5] = char(d.range->a);
    f[6] = char(d.range->b);
    f[9] = '\r';
    f[10] = '\n';
    return f;
}

// ---- IsoTech22 -----------------------------------------------------------------------------

// Range, four digits, function, status (bit 0 overload, bit 2 minus), option, coupling (0x08 DC),
// CR LF. The meter sends every line twice; the simulated meter sends each reading twice, so that
// the reader, which takes every other pair of a changing stream, gets one frame per reading.
QByteArray encodeIsoTech22(const Display &d)
{
    QByteArray line;
    line += char(0x30 | d.range->b);
    line += d.overload ? QByteArray("0000") : d.digits;
    line += char(0x30 | d.range->a);
    line += char(0x30 | (d.overload ? 0x01 : 0) | (d.negative ? 0x04 : 0));
    line += char(0x30);
    line += char(0x30 | (d.range->c ? 0x04 : 0x08));
    line += "\r\n";
    return line + line + line + line;
}

// ---- VC940 ---------------------------------------------------------------------------------

// Five digit characters (a four-digit reading puts ":" in byte 4), range, function, status (bit 0
// AC), option (bit 2 minus, or duty cycle in the frequency function), CR LF. Sent twice: the
// reader skips the line that follows a frame.
QByteArray encodeVC940(const Display &d)
{
    QByteArray line;
    if (d.overload)
        line += "::0<:"; // the meter's overload digits
    else
        line += d.range->digits == 5 ? d.digits : d.digits + ':';
    line += char(0x30 | d.range->b);
    line += char(0x30 | d.range->a);
    line += char(0x30);
    line += char(0x30 | (d.negative || d.range->c ? 0x04 : 0));
    line += "\r\n";
    return line + line;
}

// ---- VC870 ---------------------------------------------------------------------------------

// Function, sub-function, range, main digits (5), secondary digits (5), two bytes, status 15 (bit 0
// main overload, bit 2 main minus, bit 3 secondary minus), 16, 17 (bit 3 secondary overload), 18,
// 19, byte 20 "1" (secondary display on), CR LF. The secondary display repeats the reading, in
// degrees Fahrenheit in the temperature function.
QByteArray encodeVC870(Format f, const Reading &reading, const Display &d)
{
    Display second = d;
    if (reading.mode == Mode::Temperature && !d.overload) {
        Reading fahrenheit = reading;
        fahrenheit.value = reading.value * 1.8 + 32.0;
        second = displayOf(f, fahrenheit);
    }
    QByteArray line;
    line += char(d.range->a);
    line += char(d.range->b);
    line += char(0x30 | d.range->c);
    line += d.overload ? QByteArray("00000") : d.digits;
    line += second.overload ? QByteArray("00000") : second.digits;
    line += "00";
    line += char(0x30 | (d.overload ? 0x01 : 0) | (d.negative ? 0x04 : 0) | (second.negative ? 0x08 : 0));
    line += '0';
    line += char(0x30 | (second.overload ? 0x08 : 0));
    line += "00";
    line += '1';
    line += "\r\n";
    return line;
}

struct ModeRow {
    Mode mode;
    const char *name;
    const char *unit;
    bool negative;
    double typical;
};

// Command-line names, base units, sign and a typical value of the modes, in enumeration order.
const ModeRow modeRows[ModeCount] = {
    {Mode::DcVolts, "dc-volts", "V", true, 1.5},
    {Mode::AcVolts, "ac-volts", "V", false, 230.0},
    {Mode::Ohms, "ohms", "Ohm", false, 4700.0},
    {Mode::Capacitance, "capacitance", "F", false, 100e-9},
    {Mode::Frequency, "frequency", "Hz", false, 50.0},
    {Mode::Current, "current", "A", true, 0.015},
    {Mode::Diode, "diode", "V", false, 0.6},
    {Mode::Temperature, "temperature", "C", true, 23.5},
    {Mode::DutyCycle, "duty-cycle", "%", false, 50.0},
};

const char *const waveNames[] = {"const", "ramp", "sine", "steps"};
} // namespace

QString modeName(Mode mode) { return QString::fromLatin1(modeRows[int(mode)].name); }

bool modeFromString(const QString &text, Mode *mode)
{
    for (const ModeRow &row : modeRows) {
        if (text.compare(QLatin1String(row.name), Qt::CaseInsensitive) == 0) {
            *mode = row.mode;
            return true;
        }
    }
    return false;
}

QString baseUnit(Mode mode) { return QString::fromLatin1(modeRows[int(mode)].unit); }

bool canBeNegative(Mode mode) { return modeRows[int(mode)].negative; }

double typicalValue(Mode mode) { return modeRows[int(mode)].typical; }

QVector<Mode> modes(ReadEvent::DataFormat format)
{
    QVector<Mode> list;
    for (const ModeRow &row : modeRows)
        if (supports(format, row.mode))
            list << row.mode;
    return list;
}

bool supports(ReadEvent::DataFormat format, Mode mode)
{
    return format >= 0 && format < ReadEvent::FormatCount && !rangesOf(format, mode).isEmpty();
}

QVector<double> rangeFullScales(ReadEvent::DataFormat format, Mode mode)
{
    QVector<double> scales;
    for (const RangeRow *r : rangesOf(format, mode))
        scales << rangeFullScale(*r);
    return scales;
}

double fullScale(ReadEvent::DataFormat format, Mode mode)
{
    const QVector<double> s = rangeFullScales(format, mode);
    return s.isEmpty() ? 0.0 : s.last();
}

double finestFullScale(ReadEvent::DataFormat format, Mode mode)
{
    const QVector<double> s = rangeFullScales(format, mode);
    return s.isEmpty() ? 0.0 : s.first();
}

QByteArray encode(ReadEvent::DataFormat format, const Reading &reading)
{
    if (!supports(format, reading.mode))
        return QByteArray();
    const Display d = displayOf(format, reading);
    switch (familyOf(format)) {
    case Family::Text5: return encodeText5(format, reading, d);
    case Family::Text4: return encodeText4(d);
    case Family::Flag4: return format == ReadEvent::VC820 ? encodeVC820(reading, d) : encodeQM1537(reading, d);
    case Family::RS: return encodeRS22812(reading, d);
    case Family::M98: return encodeM9803R(d);
    case Family::Iso: return encodeIsoTech22(d);
    case Family::V940: return encodeVC940(d);
    case Family::V870: return encodeVC870(format, reading, d);
    }
    return QByteArray();
}

QString waveName(Wave wave) { return QString::fromLatin1(waveNames[int(wave)]); }

bool waveFromString(const QString &text, Wave *wave)
{
    for (int i = 0; i < 4; ++i) {
        if (text.compare(QLatin1String(waveNames[i]), Qt::CaseInsensitive) == 0) {
            *wave = Wave(i);
            return true;
        }
    }
    return false;
}

Reading waveReading(ReadEvent::DataFormat format, Mode mode, Wave wave, double amplitude, qint64 index)
{
    Reading r;
    r.mode = mode;
    const double top = fullScale(format, mode);
    const double span = amplitude != 0.0 ? std::fabs(amplitude) : 0.95 * top;
    const bool negatives = canBeNegative(mode);
    switch (wave) {
    case Wave::Const:
        r.value = amplitude != 0.0 ? amplitude : typicalValue(mode);
        break;
    case Wave::Ramp: {
        constexpr int Steps = 40; // readings of one sweep, then one overload
        const qint64 k = index % (Steps + 1);
        const qint64 sweep = index / (Steps + 1);
        if (k == Steps) {
            r.overload = true;
            break;
        }
        const double low = std::min(span, finestFullScale(format, mode) / 20.0);
        const double magnitude = low * std::pow(span / low, double(k) / (Steps - 1));
        r.value = negatives && sweep % 2 == 1 ? -magnitude : magnitude;
        break;
    }
    case Wave::Sine: {
        constexpr int Period = 32;
        const qint64 k = index % Period;
        if (k == Period / 4 && (index / Period) % 4 == 3) {
            r.overload = true;
            break;
        }
        const double v = span * std::sin(2.0 * M_PI * double(k) / Period);
        r.value = negatives ? v : std::fabs(v);
        break;
    }
    case Wave::Steps: {
        const QVector<double> scales = rangeFullScales(format, mode);
        const int n = scales.size();
        if (n == 0)
            break;
        const qint64 k = index % (n + 1);
        if (k == n) {
            r.overload = true;
            break;
        }
        // The middle of range k: more than the finer range holds, so the meter must pick range k.
        const double lower = k > 0 ? scales.at(int(k) - 1) : 0.0;
        const double magnitude = (lower + scales.at(int(k))) / 2.0;
        r.value = negatives && (index / (n + 1)) % 2 == 1 ? -magnitude : magnitude;
        break;
    }
    }
    return r;
}

} // namespace encoders
