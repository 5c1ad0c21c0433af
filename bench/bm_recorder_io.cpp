// Export and import of recorder data files.
//   BM_Export/N  writes N rows to a file.
//   BM_Import/N  reads and checks a file of N rows.
// The import reads OHMIX_BENCH_IMPORT_FILE when that is set (bench/compare-import.sh
// uses it to time the same file as awk), else a file of N rows made beforehand.

#include "recorder/datafile.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QVector>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

QVector<double> sampleValues(int n)
{
    QVector<double> values(n);
    for (int i = 0; i < n; ++i)
        values[i] = 230.0 * std::sin(i * 0.001) - 0.5;
    return values;
}

const QDateTime benchStart(QDate(2025, 1, 1), QTime(0, 0, 0));

void BM_Export(benchmark::State &state)
{
    const int n = int(state.range(0));
    const QVector<double> values = sampleValues(n);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("export.txt"));
    for (auto _ : state) {
        QString reason;
        if (!ohmix::exportDataFile(path, values.constData(), n, benchStart, 10, QStringLiteral("V"), &reason)) {
            state.SkipWithError(qPrintable(reason));
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Export)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_Import(benchmark::State &state)
{
    const int n = int(state.range(0));
    QTemporaryDir dir;
    QString path = qEnvironmentVariable("OHMIX_BENCH_IMPORT_FILE");
    if (path.isEmpty()) {
        path = dir.filePath(QStringLiteral("import.txt"));
        const QVector<double> values = sampleValues(n);
        QString reason;
        if (!ohmix::exportDataFile(path, values.constData(), n, benchStart, 10, QStringLiteral("V"), &reason)) {
            state.SkipWithError(qPrintable(reason));
            return;
        }
    }
    for (auto _ : state) {
        ohmix::DataFileContents contents;
        QString problem;
        if (!ohmix::readDataFile(path, &contents, &problem)) {
            state.SkipWithError(qPrintable(problem));
            break;
        }
        benchmark::DoNotOptimize(contents.values.constData());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Import)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
