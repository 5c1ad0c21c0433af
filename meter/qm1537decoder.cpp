// Decoder of the QM1537 protocol: four digit characters, unit, mode and prefix as flag bits.
//
// Frame (14 bytes, as the reader emits it): byte 0 LF (end of the previous line), byte 1 sign,
// bytes 2..5 digits, byte 7 decimal point position, bytes 8..11 flags, byte 13 CR.

#include "meter/decoders.h"

namespace {
constexpr int FrameLength = 14;

// How the mode of a unit row is chosen.
enum class ModeFrom {
    Fixed,     // the row's mode text
    AcDcFlag,  // "AC" if byte 8 bit 3, else "DC"
};

struct UnitRow {
    int byte;      // flag byte that selects the row
    unsigned char mask;
    int byte2;     // a second flag that must be set as well; -1 for none
    unsigned char mask2;
    const char *unit;
    const char *mode;
    ModeFrom modeFrom;
    bool prefixStep; // whether a prefix letter may go in front of the unit
};

// Unit and mode, first match wins.
const UnitRow unitRows[] = {
    {11, 0x80, 10, 0x04, "V", "DI", ModeFrom::Fixed, true},     // volt with the diode flag
    {11, 0x80, -1, 0x00, "V", "", ModeFrom::AcDcFlag, true},    // volt
    {11, 0x40, -1, 0x00, "A", "", ModeFrom::AcDcFlag, true},    // ampere
    {11, 0x20, -1, 0x00, "Ohm", "OH", ModeFrom::Fixed, true},   // ohm (resistance, continuity)
    {11, 0x08, -1, 0x00, "Hz", "HZ", ModeFrom::Fixed, true},    // hertz
    {11, 0x04, -1, 0x00, "F", "CA", ModeFrom::Fixed, true},     // farad
    {10, 0x02, -1, 0x00, "%", "PC", ModeFrom::Fixed, false},    // duty cycle
};

struct PrefixRow {
    int byte;
    unsigned char mask;
    char letter;
    double factor;
    bool divide; // dval is divided by the factor, else multiplied
};

// Prefix, first match wins.
const PrefixRow prefixRows[] = {
    {9, 0x02, 'n', 1e9, true},   // nano
    {10, 0x80, 'u', 1e6, true},  // micro
    {10, 0x40, 'm', 1e3, true},  // milli
    {10, 0x20, 'k', 1e3, false}, // kilo
    {10, 0x10, 'M', 1e6, false}, // mega
};

// Digits of an overloaded reading: the meters of this family send "?0:?", some ";0:;".
const char overloadDigits[][5] = {";0:;", "?0:?"};
} // namespace

namespace decoders {

Result decodeQM1537(const QByteArray &frame, int id)
{
    Result result;
    // Byte 0 is the LF that ended the previous line; anything else is out of step.
    if (frame.size() < FrameLength || frame.at(0) != '\n')
        return result;
    const auto byte = [&frame](int i) { return static_cast<unsigned char>(frame.at(i)); };

    Measurement m;
    m.id = id;
    m.showBar = true;

    // Byte 1: sign of the reading.
    m.val = frame.at(1) == '-' ? QStringLiteral(" -") : QStringLiteral("  ");
    // Bytes 2..5: the four digit characters, or the overload marker.
    const QByteArray digits = frame.mid(2, 4);
    bool overload = false;
    for (const char *marker : overloadDigits)
        overload = overload || digits == marker;
    m.val += overload ? QStringLiteral("  0L") : QString::fromLatin1(digits);

    // Byte 7: digits before the decimal point ('1', '2', '4' mean 1, 2, 3).
    switch (frame.at(7)) {
    case '1': m.val = insertPoint4(m.val, 1); break;
    case '2': m.val = insertPoint4(m.val, 2); break;
    case '4': m.val = insertPoint4(m.val, 3); break;
    default: break;
    }

    bool ok = false;
    m.dval = m.val.toDouble(&ok);
    if (!ok)
        m.dval = 0.0;

    // Bytes 8, 10, 11: function flags. Byte 8 bit 3 is AC.
    bool prefixStep = true;
    for (const UnitRow &row : unitRows) {
        if (!(byte(row.byte) & row.mask))
            continue;
        if (row.byte2 >= 0 && !(byte(row.byte2) & row.mask2))
            continue;
        m.unit = QString::fromLatin1(row.unit);
        if (row.modeFrom == ModeFrom::AcDcFlag)
            m.special = (byte(8) & 0x08) ? QStringLiteral("AC") : QStringLiteral("DC");
        else
            m.special = QString::fromLatin1(row.mode);
        prefixStep = row.prefixStep;
        break;
    }

    // Bytes 9, 10: prefix flags.
    if (prefixStep) {
        for (const PrefixRow &row : prefixRows) {
            if (byte(row.byte) & row.mask) {
                m.unit.prepend(QLatin1Char(row.letter));
                m.dval = row.divide ? m.dval / row.factor : m.dval * row.factor;
                break;
            }
        }
    }

    result.records.append(m);
    result.status = Status::Connected;
    return result;
}

} // namespace decoders
