// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes opening an outbox folder that a crash, a full disk or another program left: the
// input is byte 0 the limit (0: the default), bytes 1-2 the length of the head log, that
// many bytes of it, then the segment files, each beginning at its magic and named as the
// sequence after it (what comes before the first magic is a segment named 0). A refused
// folder has a reason. An opened one holds at most its limit; what peek gives is in rising
// sequence, markers without payload, as many as size() says (once read: damage that a read
// finds in a sealed segment makes the rest of it one marker); any window of it is the same
// part of the whole; removing, appending and a reopen keep it so, and keep what was appended.

#include "core/mqtt/outbox.h"
#include "fuzz/fuzzsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstdint>
#include <cstring>
#include <vector>

using fuzzsupport::check;

namespace {

const char kMagic[] = "OHMIXOB1";

// A folder for each input, on a memory file system where there is one.
QString workFolder()
{
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/fuzz_outbox-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/fuzz_outbox-XXXXXX"));
    check(dir.isValid(), "no folder for the outbox");
    return dir.path();
}

void writeFile(const QString &path, const char *data, qsizetype size)
{
    QFile file(path);
    check(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write an input file");
    check(file.write(data, size) == size, "cannot write an input file");
}

bool sameEntry(const Outbox::Entry &a, const Outbox::Entry &b)
{
    return a.sequence == b.sequence && a.dropped == b.dropped && a.payload == b.payload;
}

bool sameEntries(const std::vector<Outbox::Entry> &a, const std::vector<Outbox::Entry> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!sameEntry(a[i], b[i]))
            return false;
    return true;
}

// Everything the outbox holds, checked for its form.
std::vector<Outbox::Entry> wellFormed(const Outbox &box)
{
    const std::int64_t size = box.size();
    check(size >= 0 && size <= box.limit(), "more held than the limit");
    std::vector<Outbox::Entry> all = box.peek(0, size + 5);
    // Damage found in a sealed segment while reading makes its rest one marker: fewer then.
    check(std::int64_t(all.size()) <= size, "peek gives more than size()");
    check(std::int64_t(all.size()) == box.size(), "peek gives another count than size()");
    for (size_t i = 0; i < all.size(); ++i) {
        const Outbox::Entry &e = all[i];
        check(!e.isDropMarker() || e.payload.isEmpty(), "a drop marker with a payload");
        check(i == 0 || e.sequence > all[i - 1].sequence, "sequence numbers not rising");
        check(e.sequence < box.nextSequence(), "a held number not below the next one");
    }
    return all;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzsupport::ensureCoreApplication();
    static int round = 0;
    const QString folder = workFolder() + QStringLiteral("/box%1").arg(++round);
    check(QDir().mkpath(folder), "cannot make the folder");

    const char *bytes = reinterpret_cast<const char *>(data);
    const std::int64_t limit = size > 0 && data[0] ? std::int64_t(data[0]) : Outbox::DefaultLimit;
    size_t at = 1;
    if (size >= 3) {
        const size_t headLength = std::min<size_t>(qFromLittleEndian<quint16>(data + 1), size - 3);
        writeFile(folder + QStringLiteral("/head"), bytes + 3, qsizetype(headLength));
        at = 3 + headLength;
    }
    // The segments, each from its magic on.
    std::vector<size_t> starts;
    for (size_t i = at; i + 8 <= size; ++i)
        if (std::memcmp(bytes + i, kMagic, 8) == 0)
            starts.push_back(i);
    if (starts.empty() || starts.front() > at) {
        if (at < size)
            writeFile(folder + QStringLiteral("/00000000000000000000.seg"), bytes + at,
                      qsizetype((starts.empty() ? size : starts.front()) - at));
    }
    for (size_t k = 0; k < starts.size(); ++k) {
        const size_t begin = starts[k];
        const size_t end = k + 1 < starts.size() ? starts[k + 1] : size;
        quint64 first = 0;
        if (begin + 16 <= size)
            first = qFromLittleEndian<quint64>(data + begin + 8); // 20 digits hold any
        writeFile(folder + QStringLiteral("/%1.seg").arg(first, 20, 10, QLatin1Char('0')), bytes + begin,
                  qsizetype(end - begin));
    }

    Outbox box;
    QString error;
    if (!box.open(folder, limit, &error)) {
        check(!error.isEmpty(), "a refused folder without a reason");
        check(!box.isOpen(), "refused, yet open");
        QDir(folder).removeRecursively();
        return 0;
    }
    std::vector<Outbox::Entry> all = wellFormed(box);

    // Windows of it are the same parts of the whole.
    const std::int64_t n = std::int64_t(all.size());
    for (std::int64_t skip : {std::int64_t(1), n / 2, std::max<std::int64_t>(0, n - 1), n}) {
        const std::vector<Outbox::Entry> part = box.peek(skip, 3);
        for (size_t i = 0; i < part.size(); ++i)
            check(skip + std::int64_t(i) < n && sameEntry(part[i], all[size_t(skip) + i]), "a window differs");
        check(std::int64_t(part.size()) == std::max<std::int64_t>(0, std::min<std::int64_t>(3, n - skip)),
              "a window of another length");
    }

    // The head goes; appends come at the end, numbered on.
    const std::int64_t removed = std::min<std::int64_t>(n, 2);
    box.removeHead(removed);
    std::vector<Outbox::Entry> rest = wellFormed(box);
    check(sameEntries(rest, std::vector<Outbox::Entry>(all.begin() + removed, all.end())),
          "removing the head changed the rest");
    const std::uint64_t next = box.nextSequence();
    for (int i = 0; i < 3; ++i)
        check(box.append(QByteArray("appended ") + QByteArray::number(i), &error), "an append failed");
    check(box.nextSequence() == next + 3, "the sequence did not go on by the appends");
    std::vector<Outbox::Entry> after = wellFormed(box);
    check(!after.empty(), "nothing held after appends");
    const Outbox::Entry &last = after.back();
    check(last.isDropMarker() ? last.sequence == next + 2 : last.payload == "appended 2" && last.sequence == next + 2,
          "the last append is not at the end");

    // A reopen gives what was there.
    box.close();
    check(box.open(folder, limit, &error), "the outbox written to cannot be opened again");
    check(sameEntries(wellFormed(box), after), "a reopen changed what is held");
    check(box.nextSequence() == next + 3, "a reopen changed the next number");
    box.close();
    QDir(folder).removeRecursively();
    return 0;
}
