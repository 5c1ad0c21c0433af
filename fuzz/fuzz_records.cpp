// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the reading back of records with what a JSON Lines file or a broker may bring. Any
// input is taken or refused with a reason; what is taken, written again as a JSON Lines
// record and as a payload, reads back as the same record: the parser takes all the formatter
// writes from it, and loses nothing of what it took.

#include "core/records/recordformat.h"
#include "core/records/recordparse.h"
#include "fuzz/fuzzsupport.h"

#include <QByteArray>
#include <QString>

#include <cmath>
#include <cstdint>
#include <string>

using fuzzsupport::check;
using recordformat::ParsedRecord;

namespace {

// A text as it comes back through UTF-8: a lone surrogate of a JSON escape becomes U+FFFD.
QString throughUtf8(const QString &text) { return QString::fromUtf8(text.toUtf8()); }

void checkSameReading(const Reading &back, const Reading &first)
{
    check(back.kind == first.kind, "the kind changed on the way back");
    check(!first.isNumber() || back.value == first.value, "the value changed on the way back");
    check(back.unit == first.unit && back.quantity == first.quantity, "the unit changed on the way back");
    check(back.exponent == first.exponent, "the prefix exponent changed on the way back");
    check(back.mode == throughUtf8(first.mode), "the mode changed on the way back");
    check(back.display == throughUtf8(first.display), "the display changed on the way back");
    check(back.displayUnit == throughUtf8(first.displayUnit), "the display unit changed on the way back");
    check(back.showBar == first.showBar && back.id == first.id && back.flags == first.flags,
          "bar, id or flags changed on the way back");
    check(back.wallMs == first.wallMs, "the time changed on the way back");
}

ParsedRecord reparse(const std::string &text)
{
    ParsedRecord back;
    QString error;
    check(recordformat::parseJsonRecord(QByteArray::fromStdString(text), &back, &error),
          "a record the formatter wrote from a parsed one is refused");
    return back;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzsupport::ensureCoreApplication();
    const QByteArray input(reinterpret_cast<const char *>(data), int(size));
    ParsedRecord first;
    QString error;
    if (!recordformat::parseJsonRecord(input, &first, &error)) {
        check(!error.isEmpty(), "a refused record without a reason");
        return 0;
    }
    check(first.wallMs == first.reading.wallMs, "the record's time and the reading's differ");
    if (first.kind == ParsedRecord::Kind::Reading) {
        check(!first.reading.isNumber() || std::isfinite(first.reading.value), "a number reading with no finite value");
        check(first.reading.id >= 0, "a negative id");
    }

    // Written again in a time format that reads back as the same millisecond: as seconds
    // below 1e11 ms, as milliseconds above (numbers are told apart by their size).
    recordformat::RecordFormatter formatter(recordformat::Format::JsonLines, true);
    formatter.setTimeFormat(std::llabs(first.wallMs) < 100000000000LL ? recordformat::TimeFormat::Epoch
                                                                      : recordformat::TimeFormat::EpochMs);
    formatter.setMeter(first.meter);
    const std::uint64_t sequence = first.hasSequence ? first.sequence : 0;

    std::string record;
    std::string payload;
    switch (first.kind) {
    case ParsedRecord::Kind::Reading:
        formatter.append(record, first.reading);
        formatter.appendPayload(payload, first.reading, sequence);
        break;
    case ParsedRecord::Kind::Gap:
        formatter.appendGap(record, first.wallMs);
        formatter.appendGapPayload(payload, first.wallMs, sequence);
        break;
    case ParsedRecord::Kind::Dropped:
        formatter.appendDroppedPayload(payload, first.wallMs, first.dropped, sequence);
        break;
    }
    check(payload.find('\n') == std::string::npos, "a payload with a line feed");
    if (!record.empty()) {
        check(record.back() == '\n' && record.find('\n') == record.size() - 1, "a record that is not one line");
        const ParsedRecord back = reparse(record);
        check(back.kind == first.kind && back.wallMs == first.wallMs, "a record's kind or time changed");
        if (first.kind == ParsedRecord::Kind::Reading)
            checkSameReading(back.reading, first.reading);
    }
    const ParsedRecord back = reparse(payload);
    check(back.kind == first.kind && back.wallMs == first.wallMs, "a payload's kind or time changed");
    check(back.hasSequence && back.sequence == sequence, "a payload's sequence changed");
    check(back.meter == throughUtf8(first.meter), "a payload's meter changed");
    check(back.dropped == first.dropped, "a drop marker's count changed");
    if (first.kind == ParsedRecord::Kind::Reading)
        checkSameReading(back.reading, first.reading);
    return 0;
}
