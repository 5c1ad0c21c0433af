// SPDX-License-Identifier: GPL-3.0-or-later
// ohmix-log's record formatting, per reading.
//   BM_RecordLine/<format>  one reading (4.7 kOhm, 10 ms after the one before) as a line in
//                           TSV (0), CSV (1) or JSON Lines (2), local time with offset, or in
//                           InfluxDB line protocol (3) with a meter tag, in nanoseconds.
//   BM_Payload              the same reading as the payload published to a broker, with the
//                           meter's name and a sequence number, from a TSV formatter.
//   BM_ParseJsonRecord      one JSON Lines record read back into a reading.
//   BM_QDateTimeLocalText   the local time of now as QDateTime's ISO text, as ohmix-log once
//                           made it for every record (with TZ unset, glibc looks at
//                           /etc/localtime again on each call).

#include "core/records/recordformat.h"
#include "core/records/recordparse.h"
#include "tests/support/readings.h"

#include <QDateTime>

#include <benchmark/benchmark.h>

namespace {

void BM_RecordLine(benchmark::State &state)
{
    Reading r = kiloohms();
    recordformat::RecordFormatter formatter(recordformat::Format(state.range(0)), false);
    formatter.setMeter(QStringLiteral("/dev/ttyUSB0"));
    std::string line;
    for (auto _ : state) {
        line.clear();
        formatter.append(line, r);
        r.wallMs += 10;
        benchmark::DoNotOptimize(line.data());
    }
}
BENCHMARK(BM_RecordLine)
    ->Arg(int(recordformat::Format::Tsv))
    ->Arg(int(recordformat::Format::Csv))
    ->Arg(int(recordformat::Format::JsonLines))
    ->Arg(int(recordformat::Format::Influx));

void BM_Payload(benchmark::State &state)
{
    Reading r = kiloohms();
    recordformat::RecordFormatter formatter(recordformat::Format::Tsv, false);
    formatter.setMeter(QStringLiteral("bench1"));
    std::string payload;
    std::uint64_t sequence = 1;
    for (auto _ : state) {
        payload.clear();
        formatter.appendPayload(payload, r, sequence++);
        r.wallMs += 10;
        benchmark::DoNotOptimize(payload.data());
    }
}
BENCHMARK(BM_Payload);

void BM_ParseJsonRecord(benchmark::State &state)
{
    recordformat::RecordFormatter formatter(recordformat::Format::JsonLines, false);
    std::string line;
    formatter.append(line, kiloohms());
    const QByteArray record = QByteArray::fromStdString(line);
    recordformat::ParsedRecord parsed;
    QString error;
    for (auto _ : state) {
        const bool ok = recordformat::parseJsonRecord(record, &parsed, &error);
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_ParseJsonRecord);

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
