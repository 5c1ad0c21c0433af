// SPDX-License-Identifier: GPL-3.0-or-later
// ohmix-log's record formatting, per reading.
//   BM_RecordLine/<format>  one reading (4.7 kOhm, 10 ms after the one before) as a line in
//                           TSV (0), CSV (1) or JSON Lines (2), local time with offset.
//   BM_QDateTimeLocalText   the local time of now as QDateTime's ISO text, as ohmix-log once
//                           made it for every record (with TZ unset, glibc looks at
//                           /etc/localtime again on each call).

#include "core/records/recordformat.h"

#include <QDateTime>

#include <benchmark/benchmark.h>

namespace {

void BM_RecordLine(benchmark::State &state)
{
    Reading r;
    r.value = 4700.0;
    r.quantity = Quantity::Resistance;
    r.unit = BaseUnit::Ohm;
    r.exponent = 3;
    r.mode = QStringLiteral("OH");
    r.display = QStringLiteral("  4.700");
    r.displayUnit = QStringLiteral("kOhm");
    r.wallMs = 1797763791716;
    recordformat::RecordFormatter formatter(recordformat::Format(state.range(0)), false);
    std::string line;
    for (auto _ : state) {
        line.clear();
        formatter.append(line, r);
        r.wallMs += 10;
        benchmark::DoNotOptimize(line.data());
    }
}
BENCHMARK(BM_RecordLine)->Arg(int(recordformat::Format::Tsv))->Arg(int(recordformat::Format::Csv))
    ->Arg(int(recordformat::Format::JsonLines));

void BM_QDateTimeLocalText(benchmark::State &state)
{
    for (auto _ : state) {
        const QString text = QDateTime::currentDateTime().toString(Qt::ISODateWithMs);
        benchmark::DoNotOptimize(text.constData());
    }
}
BENCHMARK(BM_QDateTimeLocalText);

} // namespace

BENCHMARK_MAIN();
