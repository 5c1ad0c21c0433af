// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the journal reader with the bytes of a journal file left behind by a crash:
// damaged headers, records and sizes. A refused file has a reason and leaves the result
// untouched. An accepted one has a sound header and at most a ring of samples; written into
// a journal of its own and read back, they come again exactly and undamaged.

#include "fuzz/fuzzsupport.h"
#include "core/recording/journal.h"
#include "core/recording/recorder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstring>
#include <memory>
#include <unistd.h>

using fuzzsupport::check;
using ohmix::Journal;

namespace {

// A folder for the journal files of this run: on a memory file system where there is one,
// so that the syncs of the round trip cost nothing.
QTemporaryDir &workFolder()
{
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/fuzz_journal-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/fuzz_journal-XXXXXX"));
    check(dir.isValid(), "no folder for the journal files");
    return dir;
}

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzsupport::ensureCoreApplication();
    static const QString input = workFolder().filePath(QStringLiteral("input.journal"));
    static const std::unique_ptr<Journal> journal = Journal::claim(workFolder().path(), QStringLiteral("roundtrip"));
    check(bool(journal), "no journal for the round trip");

    // The input as the file a previous run left.
    {
        QFile file(input);
        check(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write the input file");
        check(file.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size), "cannot write the input");
    }

    Journal::Contents contents;
    contents.header.unit = QStringLiteral("untouched");
    contents.header.ringSize = -7;
    QString reason;
    if (!Journal::read(input, &contents, &reason)) {
        check(!reason.isEmpty(), "a refused journal without a reason");
        check(contents.header.unit == QLatin1String("untouched") && contents.header.ringSize == -7
                  && contents.values.isEmpty(),
              "a refused journal changed the result");
        return 0;
    }
    const Journal::Header &h = contents.header;
    check(h.start.isValid(), "an accepted journal without a valid start");
    check(h.periodTicks >= 1, "an accepted journal with a period below a tick");
    check(h.ringSize >= 1 && h.ringSize <= ohmix::Recorder::kMaxCapacity, "a ring size the recorder cannot hold");
    check(!contents.values.isEmpty(), "an accepted journal without a sample");
    check(contents.values.size() <= h.ringSize, "more samples than the ring holds");
    // Every record of a file of this size is in its ring slots.
    check(qint64(contents.values.size()) * 16 < qint64(size), "more samples than the file has records");
    // The time of the last sample is a date as well.
    check(h.start.addMSecs(qint64(contents.values.size() - 1) * h.periodTicks * 100).isValid(),
          "a last sample without a valid time");

    // Out and in again, as a rewrite of the journal does.
    check(journal->begin(h, contents.values.constData(), contents.values.size(), &reason), "the rewrite failed");
    Journal::Contents back;
    check(Journal::read(journal->path(), &back, &reason), "a rewritten journal was refused");
    check(!back.damaged, "a rewritten journal reads as damaged");
    check(back.header.start == h.start, "the start changed on the way out and in");
    check(back.header.periodTicks == h.periodTicks && back.header.ringSize == h.ringSize,
          "period or ring size changed on the way out and in");
    check(back.header.unit == h.unit && back.header.meter == h.meter && back.header.port == h.port,
          "unit, meter or port changed on the way out and in");
    check(back.values.size() == contents.values.size(), "the sample count changed on the way out and in");
    for (int i = 0; i < back.values.size(); ++i)
        check(sameBits(back.values.at(i), contents.values.at(i)), "a sample changed on the way out and in");
    journal->retire();
    return 0;
}
