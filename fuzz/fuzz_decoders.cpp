// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the frame reader followed by the decoders, through the meter device, for every
// protocol. Input: byte 0 picks the protocol (modulo ReadEvent::FormatCount), byte 1 the number of
// values per measurement (1..4); the rest is the byte stream, handed over in chunks
// whose lengths come from the stream itself (a length byte, then up to 64 bytes), as a
// serial port delivers them in pieces of any size.

#include "fuzz/fuzzsupport.h"
#include "core/meter/decoders.h"
#include "core/meter/dmm.h"
#include "core/meter/readerthread.h"

#include <QByteArray>

#include <cmath>
#include <cstdint>
#include <cstdio>

using fuzzsupport::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzsupport::ensureCoreApplication();
    // Console dump and protocol diagnostics run as in the program, into the void.
    static std::FILE *sink = std::fopen("/dev/null", "w");
    if (size < 2)
        return 0;
    const auto format = static_cast<ReadEvent::DataFormat>(data[0] % ReadEvent::FormatCount);
    const int numValues = 1 + data[1] % 4;

    DMM dmm;
    dmm.setConsoleStream(sink);
    dmm.setDiagnosticStream(sink);
    dmm.setConsoleLogging(true);
    dmm.setFormat(format);
    dmm.setNumValues(numValues);

    QObject::connect(dmm.reader(), &ReaderThread::readEvent,
                     [&](const QByteArray &frame, int id, ReadEvent::DataFormat df) {
                         check(df == format, "frame of another protocol");
                         check(frame.size() == ReadEvent::frameLength(df), "frame of the wrong length");
                         // Ids count the places of a measurement's values, a dropped frame's
                         // included, so they may skip; they never leave the measurement.
                         check(id >= 0 && id < numValues, "value index outside the measurement");
                         // The decoder on its own: at most a main and a secondary record.
                         const decoders::Result result = decoders::decode(frame, id, df);
                         check(result.records.size() <= 2, "more than two records from one frame");
                     });
    QObject::connect(&dmm, &DMM::reading, [&](const Reading &r) {
        check(!r.isNumber() || std::isfinite(r.value), "a reading that is not a finite number");
        check(r.quantity == units::quantityOf(r.unit), "a quantity that is not the unit's");
        // A number in no unit Ohmix knows carries the meter's own text for it ("dB", "hFE"); only
        // a text protocol's unit column, or an RS22812 mode that lights no unit (a count, a
        // continuity test without its ohm sign), may leave that text blank.
        const bool blankUnitShown = format <= ReadEvent::Voltcraft15 || format == ReadEvent::RS22812;
        check(r.kind != Reading::Kind::Number || r.unit != BaseUnit::None || !r.displayUnit.isEmpty() || blankUnitShown,
              "a number without a unit");
        check(r.id >= 0 && r.id < 4, "value index outside 0..3");
        check(r.display.size() <= 32 && r.displayUnit.size() <= 16 && r.mode.size() <= 16,
              "an overlong display, unit or mode text");
    });

    size_t at = 2;
    while (at < size) {
        const size_t chunk = std::min<size_t>(1 + data[at] % 64, size - at - 1);
        ++at;
        dmm.reader()->feed(QByteArray(reinterpret_cast<const char *>(data + at), int(chunk)));
        at += chunk;
    }
    return 0;
}
