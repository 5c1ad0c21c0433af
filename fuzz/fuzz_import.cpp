// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the import of recorder data files from a byte buffer. A refused file leaves the
// result untouched; an accepted one holds at least two rows, each a finite value or a gap,
// and a period of at least a second, and exporting it and reading that back gives the same
// recording with its gaps in the same rows.

#include "fuzz/fuzzsupport.h"
#include "core/recording/gap.h"
#include "core/recording/datafile.h"

#include <QBuffer>

#include <cmath>
#include <cstdint>

using fuzzsupport::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool utc = [] {
        // Local time without daylight saving, so that exported times read back the same.
        qputenv("TZ", "UTC");
        return true;
    }();
    (void)utc;
    fuzzsupport::ensureCoreApplication();

    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    QBuffer in(&bytes);
    check(in.open(QIODevice::ReadOnly), "cannot open the buffer");

    ohmix::DataFileContents contents;
    contents.unit = QStringLiteral("untouched");
    contents.period = -7;
    QString problem;
    if (!ohmix::readDataFile(in, &contents, &problem)) {
        check(!problem.isEmpty(), "a refused file without a reason");
        check(contents.unit == QLatin1String("untouched") && contents.period == -7 && contents.values.isEmpty(),
              "a refused file changed the result");
        return 0;
    }
    check(contents.values.size() >= 2, "an accepted file with fewer than two values");
    check(contents.period >= 1, "an accepted file with a period below one second");
    check(contents.start.isValid(), "an accepted file without a valid start");
    // The recorder counts tenths of a second in an int over the whole span.
    check(qint64(contents.period) * contents.values.size() <= INT_MAX / 10, "a span the recorder cannot hold");
    for (double v : contents.values)
        check(std::isfinite(v) || ohmix::isGap(v), "an accepted value that is neither finite nor a gap");

    // Out and in again. A unit that fills most of the longest line the import takes
    // leaves no room for a long value on the way out; such files only come from outside
    // (the meter's units are short), so they are not taken round.
    if (contents.unit.toLocal8Bit().size() > ohmix::MaxDataLineLength - 400)
        return 0;
    QByteArray exported;
    QBuffer out(&exported);
    check(out.open(QIODevice::WriteOnly), "cannot open the export buffer");
    check(ohmix::writeDataRows(out, contents.values.constData(), contents.values.size(), contents.start,
                               10 * contents.period, contents.unit),
          "the export of an imported file failed");
    out.close();
    QBuffer again(&exported);
    check(again.open(QIODevice::ReadOnly), "cannot reopen the export");
    ohmix::DataFileContents back;
    check(ohmix::readDataFile(again, &back, &problem), "an exported file was refused");
    check(back.start == contents.start, "the start changed on the way out and in");
    check(back.period == contents.period, "the period changed on the way out and in");
    // Control characters in a unit (a CR before the next TAB) are not kept exactly.
    bool plainUnit = true;
    for (QChar c : contents.unit)
        plainUnit = plainUnit && c.unicode() >= 0x20;
    check(!plainUnit || back.unit == contents.unit, "the unit changed on the way out and in");
    check(back.values.size() == contents.values.size(), "the row count changed on the way out and in");
    for (int i = 0; i < back.values.size(); ++i) {
        const double v = contents.values.at(i);
        check(ohmix::isGap(back.values.at(i)) == ohmix::isGap(v), "a gap came or went on the way out and in");
        if (ohmix::isGap(v))
            continue;
        // Six decimals are written.
        check(std::fabs(back.values.at(i) - v) <= 5.000001e-7 + 1e-15 * std::fabs(v),
              "a value changed by more than its last written decimal");
    }
    return 0;
}
