// SPDX-License-Identifier: GPL-3.0-or-later
// The fixed-column text protocols: Metex14Polling, PeakTech11, Voltcraft14, Voltcraft15.

#include "core/meter/decoderhelpers.h"
#include "core/meter/protocol.h"

namespace {
using namespace decoders;

struct TextColumns {
    int valFrom, valLength;   // the reading as the meter prints it
    int unitFrom, unitLength; // unit with prefix, padded with blanks
    int modeLength;           // mode at the start of the line; 0 when the protocol has none
};

const TextColumns fiveDigitColumns = {2, 7, 9, 4, 3}; // "DC  12.34 mV \r"
const TextColumns peakTechColumns = {1, 6, 7, 4, 0};  // one status character, reading, unit

Result decodeColumns(const QByteArray &frame, int id, const TextColumns &columns)
{
    Result result;
    const QString text = helpers::frameText(frame);
    Reading &r = result.records.add();
    r.id = id;
    r.showBar = true;
    const QString val = text.mid(columns.valFrom, columns.valLength);
    const QString unit = text.mid(columns.unitFrom, columns.unitLength).trimmed();
    if (columns.modeLength > 0) {
        r.mode = text.left(columns.modeLength).trimmed();
        // Five-digit meters put a negative reading's sign right after the mode ("DC-19.999"):
        // the sign belongs to the value, not to the measuring mode.
        if (r.mode.endsWith(QLatin1Char('-')) || r.mode.endsWith(QLatin1Char('+'))) {
            r.mode.chop(1);
            r.mode = r.mode.trimmed();
        }
    }
    // The meter's own texts are taken as it prints them, whatever they say (the validity test
    // has made sure they are printable); only the digits must be a number. A bare "F" in the
    // temperature function is degrees Fahrenheit.
    const helpers::LetterF f =
        r.mode == QLatin1String("TE") ? helpers::LetterF::Fahrenheit : helpers::LetterF::Farad;
    if (!helpers::makeReadingInUnitText(r, val, unit, helpers::isOverloadText(val), result, f)) {
        helpers::drop(result);
        return result;
    }
    result.status = Status::Connected;
    return result;
}

// The whole frame is printable text: a zero byte or a control character is line noise.
QString printableUpTo(const QByteArray &frame, int printable)
{
    for (int i = 0; i < printable; ++i) {
        const unsigned char c = static_cast<unsigned char>(frame.at(i));
        if (c < 0x20 || c > 0x7E)
            return QStringLiteral("Unexpected byte %1 at %2").arg(unsigned(c), 2, 16, QLatin1Char('0')).arg(i);
    }
    return QString();
}

QString crLine(const QByteArray &frame)
{
    const QString bad = printableUpTo(frame, frame.size() - 1);
    return bad.isEmpty() && !frame.endsWith('\r') ? QStringLiteral("Frame does not end with CR") : bad;
}

QString crLfLine(const QByteArray &frame)
{
    const QString bad = printableUpTo(frame, frame.size() - 2);
    return bad.isEmpty() ? protocol::crLfAtEnd(frame) : bad;
}

// PeakTech11's frame end is counted from its '#', so a byte lost or added on the line shifts the
// columns without changing the frame's length. A shifted frame shows as something other than
// letters in the unit column: the next frame's '#', or the digits, the point or a blank moved
// there.
QString peakTechLine(const QByteArray &frame)
{
    const QString bad = printableUpTo(frame, frame.size());
    if (!bad.isEmpty())
        return bad;
    const QByteArray unit = frame.mid(peakTechColumns.unitFrom, peakTechColumns.unitLength).trimmed();
    for (const char c : unit)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '%'))
            return QStringLiteral("Bad unit column '%1'").arg(QString::fromLatin1(unit));
    return QString();
}

Result decodeFiveDigits(const QByteArray &frame, int id) { return decodeColumns(frame, id, fiveDigitColumns); }

Result decodePeakTech(const QByteArray &frame, int id) { return decodeColumns(frame, id, peakTechColumns); }

// The '#' that starts a frame is not part of it: the frame ends eleven bytes after it.
bool afterHash(std::string_view tail, QByteArray *)
{
    return tail.size() >= 12 && tail[tail.size() - 12] == '#';
}
// Mode letters at the start of a five-digit text line.
const char *textModeCode(encoders::Mode m)
{
    switch (m) {
    case encoders::Mode::DcVolts: return "DC";
    case encoders::Mode::AcVolts: return "AC";
    case encoders::Mode::Ohms: return "OH";
    case encoders::Mode::Capacitance: return "CA";
    case encoders::Mode::Frequency: return "FR";
    case encoders::Mode::Current: return "DC";
    case encoders::Mode::Diode: return "DI";
    case encoders::Mode::Temperature: return "TE";
    case encoders::Mode::DutyCycle: return "PC";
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
// (CR LF for Voltcraft15). A negative reading's sign sits right after the mode. The overload
// is spelt with the letter O, as these meters print it (the LCD's "0L" is no digit zero).
QByteArray encodeText5(const encoders::Reading &reading, const encoders::Display &d, const char *lineEnd)
{
    QByteArray line(textModeCode(reading.mode));
    if (d.overload)
        line += "   OL  ";
    else
        line += (d.negative ? '-' : ' ') + encoders::withPoint(d.digits, d.range->decimals);
    line += unitColumn(d.range->unit);
    line += lineEnd;
    return line;
}

// "#" and the 11-byte line: a blank, sign and four digits with their point (6), unit (4).
QByteArray encodeText4(const encoders::Reading &, const encoders::Display &d)
{
    QByteArray line("# ");
    if (d.overload)
        line += "  0L  ";
    else
        line += (d.negative ? '-' : ' ') + encoders::withPoint(d.digits, d.range->decimals);
    line += unitColumn(d.range->unit);
    return line;
}

QByteArray encodeText5Cr(const encoders::Reading &reading, const encoders::Display &d)
{
    return encodeText5(reading, d, "\r");
}

QByteArray encodeText5CrLf(const encoders::Reading &reading, const encoders::Display &d)
{
    return encodeText5(reading, d, "\r\n");
}
// The ranges of the simulated five-digit meters, finest first within a mode. The text names unit
// and point itself, so the decoders need no table and the codes a, b, c are unused.
using M = encoders::Mode;
const encoders::RangeRow fiveDigitRows[] = {
    {M::DcVolts, "mV", -3, 2, 5, 0, 0, 0}, // 399.99 mV
    {M::DcVolts, "V", 0, 4, 5, 0, 0, 0},   // 3.9999 V
    {M::DcVolts, "V", 0, 3, 5, 0, 0, 0},
    {M::DcVolts, "V", 0, 2, 5, 0, 0, 0},
    {M::DcVolts, "V", 0, 1, 5, 0, 0, 0}, // 3999.9 V
    {M::AcVolts, "mV", -3, 2, 5, 0, 0, 0},
    {M::AcVolts, "V", 0, 4, 5, 0, 0, 0},
    {M::AcVolts, "V", 0, 3, 5, 0, 0, 0},
    {M::AcVolts, "V", 0, 2, 5, 0, 0, 0},
    {M::AcVolts, "V", 0, 1, 5, 0, 0, 0},
    {M::Ohms, "Ohm", 0, 2, 5, 0, 0, 0}, // 399.99 Ohm
    {M::Ohms, "kOhm", 3, 4, 5, 0, 0, 0},
    {M::Ohms, "kOhm", 3, 3, 5, 0, 0, 0},
    {M::Ohms, "kOhm", 3, 2, 5, 0, 0, 0},
    {M::Ohms, "MOhm", 6, 4, 5, 0, 0, 0},
    {M::Ohms, "MOhm", 6, 3, 5, 0, 0, 0}, // 39.999 MOhm
    {M::Capacitance, "nF", -9, 3, 5, 0, 0, 0}, // 39.999 nF
    {M::Capacitance, "nF", -9, 2, 5, 0, 0, 0},
    {M::Capacitance, "uF", -6, 4, 5, 0, 0, 0},
    {M::Capacitance, "uF", -6, 3, 5, 0, 0, 0},
    {M::Capacitance, "uF", -6, 2, 5, 0, 0, 0},
    {M::Capacitance, "uF", -6, 1, 5, 0, 0, 0}, // 3999.9 uF
    {M::Frequency, "Hz", 0, 3, 5, 0, 0, 0}, // 39.999 Hz
    {M::Frequency, "Hz", 0, 2, 5, 0, 0, 0},
    {M::Frequency, "kHz", 3, 4, 5, 0, 0, 0},
    {M::Frequency, "kHz", 3, 3, 5, 0, 0, 0},
    {M::Frequency, "kHz", 3, 2, 5, 0, 0, 0},
    {M::Frequency, "MHz", 6, 4, 5, 0, 0, 0},
    {M::Frequency, "MHz", 6, 3, 5, 0, 0, 0}, // 39.999 MHz
    {M::Current, "uA", -6, 2, 5, 0, 0, 0}, // 399.99 uA
    {M::Current, "mA", -3, 4, 5, 0, 0, 0},
    {M::Current, "mA", -3, 3, 5, 0, 0, 0},
    {M::Current, "mA", -3, 2, 5, 0, 0, 0},
    {M::Current, "A", 0, 4, 5, 0, 0, 0},
    {M::Current, "A", 0, 3, 5, 0, 0, 0}, // 39.999 A
    {M::Diode, "V", 0, 4, 5, 0, 0, 0},
    {M::Temperature, "C", 0, 1, 5, 0, 0, 0},
};
const encoders::RangeTable fiveDigitRanges = encoders::rangeTable(fiveDigitRows);
} // namespace

namespace protocol {
extern const Descriptor metex14Polling = {ReadEvent::Metex14Polling, "Metex14Polling",
                                   QT_TRANSLATE_NOOP("ReadEvent", "14 bytes ASCII, polling (Metex/Voltcraft)"), 14,
                                   1000, true, endsWithCr, crLine, decodeFiveDigits, encodeText5Cr, &fiveDigitRanges, {0xFF, '\r'}};
extern const Descriptor peakTech11 = {ReadEvent::PeakTech11, "PeakTech11",
                               QT_TRANSLATE_NOOP("ReadEvent", "11 bytes ASCII, continuous (PeakTech 451)"), 11, 500,
                               false, afterHash, peakTechLine, decodePeakTech, encodeText4, &encoders::fourDigitTextRanges};
extern const Descriptor voltcraft14 = {ReadEvent::Voltcraft14, "Voltcraft14",
                                QT_TRANSLATE_NOOP("ReadEvent", "14 bytes ASCII, continuous (Voltcraft)"), 14, 500,
                                false, endsWithCr, crLine, decodeFiveDigits, encodeText5Cr, &fiveDigitRanges, {0xFF, '\r'}};
extern const Descriptor voltcraft15 = {ReadEvent::Voltcraft15, "Voltcraft15",
                                QT_TRANSLATE_NOOP("ReadEvent", "15 bytes ASCII, continuous (Voltcraft)"), 15, 500,
                                false, endsWithCrLf, crLfLine, decodeFiveDigits, encodeText5CrLf, &fiveDigitRanges, {0xFF, '\n'}};
} // namespace protocol
