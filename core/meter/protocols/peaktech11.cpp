// SPDX-License-Identifier: GPL-3.0-or-later
// The PeakTech11 protocol: "#" and an 11-byte text line, a status character, the four digits
// with sign and point, the unit; no line end. Sent on the meter's own.

#include "core/meter/protocol.h"
#include "core/meter/protocols/textprotocol.h"

namespace {
using textprotocol::printableUpTo;
using textprotocol::unitColumn;

const textprotocol::Columns peakTechColumns = {1, 6, 7, 4, 0}; // one status character, reading, unit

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

decoders::Result decode(const QByteArray &frame, int id)
{
    return textprotocol::decodeColumns(frame, id, peakTechColumns);
}

// The '#' that starts a frame is not part of it: the frame ends eleven bytes after it.
bool afterHash(std::string_view tail, QByteArray *) { return tail.size() >= 12 && tail[tail.size() - 12] == '#'; }

// "#" and the 11-byte line: a blank, sign and four digits with their point (6), unit (4).
QByteArray encode(const encoders::Reading &, const encoders::Display &d)
{
    QByteArray line("# ");
    if (d.overload)
        line += "  0L  ";
    else
        line += (d.negative ? '-' : ' ') + encoders::withPoint(d.digits, d.range->decimals);
    line += unitColumn(d.range->unit);
    return line;
}
} // namespace

namespace protocol::descriptors {
extern const Descriptor PeakTech11 = {ReadEvent::PeakTech11,
                                      "PeakTech11",
                                      QT_TRANSLATE_NOOP("ReadEvent", "11 bytes ASCII, continuous (PeakTech 451)"),
                                      11,
                                      500,
                                      {},
                                      {600, 7, 'N', 2},
                                      afterHash,
                                      peakTechLine,
                                      decode,
                                      encode,
                                      &encoders::fourDigitTextRanges,
                                      {}};
} // namespace protocol::descriptors
