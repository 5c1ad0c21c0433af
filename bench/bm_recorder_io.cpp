// SPDX-License-Identifier: GPL-3.0-or-later
// Export and import of recorder data files.
//   BM_Export/N        the recording's actions write N samples to a file (exportToFile).
//   BM_Import/N        the recording's actions import a file of N rows (importFromFile): both passes,
//                      the checks, the store and the automatic range.
//   BM_ReadDataFile/N  only reading and checking the file.
//   BM_EventLoopLateness/N  how late a timer of the event loop fires at worst meanwhile.
// The imports read OHMIX_BENCH_IMPORT_FILE when that is set (bench/compare-import.sh uses
// it to time the same file as awk), else a file of N rows written beforehand.

#include "core/recording/datafile.h"
#include "core/recording/recorder.h"
#include "ui/recording/recordingactions.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <QVector>

#include <benchmark/benchmark.h>

#include <cmath>

static_assert(ohmix::Recorder::kMaxCapacity <= ohmix::MaxDataRows,
              "a full recorder must export a file that imports back");

namespace {

QVector<double> sampleValues(int n)
{
    QVector<double> values(n);
    for (int i = 0; i < n; ++i)
        values[i] = 230.0 * std::sin(i * 0.001) - 0.5;
    return values;
}

const QDateTime benchStart(QDate(2025, 1, 1), QTime(0, 0, 0));

// A file of n rows, one per second: the given one, or a new one in dir.
QString importFile(const QTemporaryDir &dir, int n, QString *problem)
{
    const QString given = qEnvironmentVariable("OHMIX_BENCH_IMPORT_FILE");
    if (!given.isEmpty())
        return given;
    const QString path = dir.filePath(QStringLiteral("import.txt"));
    const QVector<double> values = sampleValues(n);
    if (!ohmix::exportDataFile(path, values.constData(), n, benchStart, 10, QStringLiteral("V"), problem))
        return QString();
    return path;
}

void BM_Export(benchmark::State &state)
{
    const int n = int(state.range(0));
    QTemporaryDir dir;
    QString problem;
    const QString source = importFile(dir, n, &problem);
    ohmix::Recorder rec;
    ohmix::RecordingActions actions(rec, nullptr);
    if (source.isEmpty() || !actions.importFromFile(source)) {
        state.SkipWithError("no samples to export");
        return;
    }
    const QString path = dir.filePath(QStringLiteral("export.txt"));
    for (auto _ : state) {
        if (!actions.exportToFile(path)) {
            state.SkipWithError("export failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * n);
}
// A full recorder exports a file that imports back.
BENCHMARK(BM_Export)->Arg(1000000)->Arg(ohmix::Recorder::kMaxCapacity)->Unit(benchmark::kMillisecond);

void BM_Import(benchmark::State &state)
{
    const int n = int(state.range(0));
    QTemporaryDir dir;
    QString problem;
    const QString path = importFile(dir, n, &problem);
    if (path.isEmpty()) {
        state.SkipWithError(qPrintable(problem));
        return;
    }
    ohmix::Recorder rec;
    ohmix::RecordingActions actions(rec, nullptr);
    for (auto _ : state) {
        if (!actions.importFromFile(path)) {
            state.SkipWithError("import refused");
            break;
        }
        benchmark::DoNotOptimize(rec.count());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Import)->Arg(1000000)->Arg(ohmix::Recorder::kMaxCapacity)->Unit(benchmark::kMillisecond);

// The worst lateness of a 5 ms timer of the event loop while the recorder imports a file of
// N rows and exports it again (both on the worker thread; the import's samples go into the
// store in the event loop's thread).
void BM_EventLoopLateness(benchmark::State &state)
{
    const int n = int(state.range(0));
    QTemporaryDir dir;
    QString problem;
    const QString path = importFile(dir, n, &problem);
    if (path.isEmpty()) {
        state.SkipWithError(qPrintable(problem));
        return;
    }
    const QString target = dir.filePath(QStringLiteral("export.txt"));
    qint64 importWorst = 0;
    qint64 exportWorst = 0;
    for (auto _ : state) {
        ohmix::Recorder rec;
        ohmix::RecordingActions actions(rec, nullptr);
        QElapsedTimer clock;
        qint64 worst = 0;
        QTimer timer;
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, [&] { worst = qMax(worst, clock.restart() - 5); });
        clock.start();
        timer.start(5);
        // A hold-up at the very end (the samples going into the store) shows as the time
        // since the last tick when the call returns.
        const bool imported = actions.importFromFile(path);
        importWorst = qMax(importWorst, qMax(worst, clock.elapsed() - 5));
        worst = 0;
        clock.restart();
        const bool exported = imported && actions.exportToFile(target);
        exportWorst = qMax(exportWorst, qMax(worst, clock.elapsed() - 5));
        if (!exported) {
            state.SkipWithError("import or export failed");
            break;
        }
    }
    state.counters["import_worst_ms"] = double(importWorst);
    state.counters["export_worst_ms"] = double(exportWorst);
}
BENCHMARK(BM_EventLoopLateness)->Arg(ohmix::Recorder::kMaxCapacity)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ReadDataFile(benchmark::State &state)
{
    const int n = int(state.range(0));
    QTemporaryDir dir;
    QString problem;
    const QString path = importFile(dir, n, &problem);
    if (path.isEmpty()) {
        state.SkipWithError(qPrintable(problem));
        return;
    }
    for (auto _ : state) {
        ohmix::DataFileContents contents;
        if (!ohmix::readDataFile(path, &contents, &problem)) {
            state.SkipWithError(qPrintable(problem));
            break;
        }
        benchmark::DoNotOptimize(contents.values.constData());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ReadDataFile)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
