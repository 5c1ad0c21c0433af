// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Records read back: a JSON record as recordformat::RecordFormatter writes it, a line of JSON
// Lines or a published payload, becomes the reading it was made from.

#include "core/meter/reading.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace recordformat {

struct ParsedRecord {
    enum class Kind { Reading, Gap, Dropped };
    Kind kind = Kind::Reading;
    // Kind Reading: the reading, with wallMs from the record's time and steadyNs 0; the
    // quantity follows from the unit, the prefix exponent from the displayed unit.
    Reading reading;
    std::int64_t wallMs = 0; // the record's time (every kind)
    bool hasSequence = false;
    std::uint64_t sequence = 0; // "seq"
    std::uint64_t dropped = 0;  // Kind Dropped: how many
    QString meter;              // "meter", empty when absent
};

// Reads one JSON record (the time as ISO 8601 with offset or as a number since the epoch in
// the units of any TimeFormat, told apart by size). False, with *error saying what is wrong,
// for anything that is not such a record: not JSON, no time, a value that is not a finite
// number, a unit or flag word it does not know.
bool parseJsonRecord(const QByteArray &json, ParsedRecord *record, QString *error);

} // namespace recordformat
