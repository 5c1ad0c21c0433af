// SPDX-License-Identifier: GPL-3.0-or-later
// The MQTT outbox on disk (in a temporary folder of TMPDIR, or OHMIX_BENCH_OUTBOX_DIR).
//   BM_OutboxAppend            one append of a 250-byte record to a growing outbox.
//   BM_OutboxSteadyState/N     with N records waiting: one append, a peek at the head and
//                              its removal (a publisher whose broker keeps up).
//   BM_OutboxReopen/N          close and open again an outbox of N 250-byte records, and
//                              a peek at its head.
//   BM_OutboxFill/N            N appends into a fresh outbox; the counter rss_growth_kib is
//                              the growth of the resident memory meanwhile.

#include "core/mqtt/outbox.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <unistd.h>

namespace {

const QByteArray record(250, 'r');

QString benchFolder()
{
    const QString base = qEnvironmentVariable("OHMIX_BENCH_OUTBOX_DIR");
    return base.isEmpty() ? QString() : base + QStringLiteral("/bm_outbox-XXXXXX");
}

QTemporaryDir *makeDir()
{
    const QString pattern = benchFolder();
    return pattern.isEmpty() ? new QTemporaryDir : new QTemporaryDir(pattern);
}

long residentKib()
{
    long pages = 0, resident = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Opens box at folder; false, with the run skipped and the error named, when it cannot.
bool openOrSkip(benchmark::State &state, Outbox &box, const QString &folder)
{
    QString error;
    if (box.open(folder, Outbox::DefaultLimit, &error))
        return true;
    state.SkipWithError(qPrintable(error));
    return false;
}

void BM_OutboxAppend(benchmark::State &state)
{
    std::unique_ptr<QTemporaryDir> dir(makeDir());
    Outbox box;
    if (!openOrSkip(state, box, dir->filePath(QStringLiteral("box"))))
        return;
    for (auto _ : state)
        if (!box.append(record)) {
            state.SkipWithError("append failed");
            break;
        }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * record.size());
}
BENCHMARK(BM_OutboxAppend);

void BM_OutboxSteadyState(benchmark::State &state)
{
    std::unique_ptr<QTemporaryDir> dir(makeDir());
    Outbox box;
    if (!openOrSkip(state, box, dir->filePath(QStringLiteral("box"))))
        return;
    for (std::int64_t i = 0; i < state.range(0); ++i)
        box.append(record);
    for (auto _ : state) {
        box.append(record);
        benchmark::DoNotOptimize(box.peek(0, 1));
        box.removeHead();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OutboxSteadyState)->Arg(0)->Arg(1000)->Arg(100000);

void BM_OutboxReopen(benchmark::State &state)
{
    std::unique_ptr<QTemporaryDir> dir(makeDir());
    const QString folder = dir->filePath(QStringLiteral("box"));
    Outbox box;
    if (!openOrSkip(state, box, folder))
        return;
    for (std::int64_t i = 0; i < state.range(0); ++i)
        box.append(record);
    // The head inside the first segment, as after a publisher's acknowledgements.
    box.removeHead(100);
    for (auto _ : state) {
        box.close();
        if (!openOrSkip(state, box, folder))
            break;
        benchmark::DoNotOptimize(box.peek(0, 1));
    }
}
BENCHMARK(BM_OutboxReopen)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_OutboxFill(benchmark::State &state)
{
    const long before = residentKib();
    long growth = 0;
    for (auto _ : state) {
        std::unique_ptr<QTemporaryDir> dir(makeDir());
        Outbox box;
        if (!openOrSkip(state, box, dir->filePath(QStringLiteral("box"))))
            return;
        for (std::int64_t i = 0; i < state.range(0); ++i)
            box.append(record);
        benchmark::DoNotOptimize(box.peek(state.range(0) / 2, 10));
        growth = std::max(growth, residentKib() - before);
    }
    state.counters["rss_growth_kib"] = double(growth);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OutboxFill)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
