// Decoder of the fixed-column text protocols: Metex14Polling, PeakTech11, Voltcraft14, Voltcraft15.

#include "meter/decoders.h"

namespace {
struct TextColumns {
    int valFrom, valLength;   // the reading as the meter prints it
    int unitFrom, unitLength; // unit with prefix, padded with blanks
    int modeLength;           // mode at the start of the line; 0 when the protocol has none
};

// Formats 0..3 in enumeration order.
const TextColumns textColumns[] = {
    {2, 7, 9, 4, 3}, // Metex14Polling: "DC  12.34 mV \r"
    {1, 6, 7, 4, 0}, // PeakTech11: one status character, reading, unit
    {2, 7, 9, 4, 3}, // Voltcraft14: as Metex14Polling, sent continuously
    {2, 7, 9, 4, 3}, // Voltcraft15: as Voltcraft14, line ends CR LF
};

struct PrefixScale {
    char letter;
    double factor;
};

// Unit prefixes, compared case-sensitively with the first character of the unit.
const PrefixScale textPrefixes[] = {
    {'p', 1e-12}, // pico
    {'n', 1e-9},  // nano
    {'u', 1e-6},  // micro
    {'m', 1e-3},  // milli
    {'k', 1e3},   // kilo
    {'M', 1e6},   // mega
    {'G', 1e9},   // giga
};
} // namespace

namespace decoders {

Result decodeText(const QByteArray &frame, int id, ReadEvent::DataFormat df)
{
    Result result;
    if (df < ReadEvent::Metex14Polling || df > ReadEvent::Voltcraft15)
        return result;
    const TextColumns &columns = textColumns[df];

    // The line up to its first zero byte; these meters send ASCII.
    const int zero = frame.indexOf('\0');
    const QString text = QString::fromUtf8(zero < 0 ? frame : frame.left(zero));

    Measurement m;
    m.id = id;
    m.showBar = true;
    m.val = text.mid(columns.valFrom, columns.valLength);
    m.unit = text.mid(columns.unitFrom, columns.unitLength).trimmed();
    if (columns.modeLength > 0) {
        m.special = text.left(columns.modeLength).trimmed();
        // Five-digit meters put a negative reading's sign right after the mode ("DC-19.999"):
        // the sign belongs to the value, not to the measuring mode.
        if (m.special.endsWith(QLatin1Char('-')) || m.special.endsWith(QLatin1Char('+'))) {
            m.special.chop(1);
            m.special = m.special.trimmed();
        }
    }

    bool ok = false;
    m.dval = m.val.toDouble(&ok);
    if (!ok)
        m.dval = 0.0;
    if (!m.unit.isEmpty()) {
        const QChar first = m.unit.at(0);
        for (const PrefixScale &prefix : textPrefixes) {
            if (first == QLatin1Char(prefix.letter)) {
                m.dval *= prefix.factor;
                break;
            }
        }
    }

    result.records.append(m);
    result.status = Status::Connected;
    return result;
}

} // namespace decoders
