// SPDX-License-Identifier: GPL-3.0-or-later
// Recorder costs that must not grow with the length of a recording: storing into a full store,
// repainting a full window, and the memory per sample.
#include "ui/plot/dmmgraph.h"
#include "core/recording/recorder.h"
#include "core/recording/samplestore.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <cmath>

namespace {

// A recorder whose store holds exactly `capacity` samples and whose plot spans `window`.
// With a period of 10 ticks the capacity is length + 1 and the window the size in seconds.
void sizeStore(ohmix::Recorder &rec, int window, int capacity) { rec.setTiming({10, window, capacity - 1}, true); }

QVector<double> wave(int n)
{
    QVector<double> v(n);
    quint32 seed = 1;
    for (int i = 0; i < n; ++i) {
        seed = seed * 1664525u + 1013904223u;
        v[i] = 5 + 3 * std::sin(i * 6.2832 / n * 7) + ((seed >> 9) % 1000) / 1000.0;
    }
    return v;
}

long residentKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

// Storing one sample into a full store (the oldest is discarded), per capacity.
void BM_RecorderAppendFull(benchmark::State &state)
{
    const int capacity = int(state.range(0));
    const long before = residentKiB();
    ohmix::Recorder rec;
    sizeStore(rec, 60, capacity);
    rec.setTiming({1, 60, capacity - 1}, true); // a sample on every tick
    rec.start();
    rec.replaceSamples(wave(capacity));
    const long after = residentKiB();
    if (rec.count() != capacity) {
        state.SkipWithError("store not full");
        return;
    }
    double v = 5.0;
    for (auto _ : state) {
        rec.addValue(v);
        v = v > 7 ? 3 : v + 0.01;
    }
    state.counters["bytes_per_sample"] = double(after - before) * 1024 / capacity;
}
BENCHMARK(BM_RecorderAppendFull)->Arg(1000)->Arg(10000000);

// One repaint of a full window of samples (data and integral curves) into a 1600 x 600 image.
// The largest window is one sample short of the store's bound, so that the store still has
// room for the next sample.
void BM_RecorderRepaint(benchmark::State &state)
{
    const int window = int(qMin<qint64>(state.range(0), ohmix::Recorder::kMaxCapacity - 1));
    ohmix::Recorder rec;
    DMMGraph g(rec);
    g.resize(1600, 616);
    sizeStore(rec, window, window + 1);
    PlotStyle style; // both curves as solid lines
    style.integral.lineMode = 1;
    style.integral.pointMode = 0;
    style.showIntegral = true;
    style.integralScale = 0.0001;
    style.integralOffset = 0;
    g.setStyle(style);
    rec.start();
    rec.replaceSamples(wave(window));
    rec.setScale({true, true, 0, 0});
    QImage img(1600, 600, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter p(&img);
        g.drawGraph(p, img.size(), true, false);
    }
    state.counters["samples"] = window;
}
BENCHMARK(BM_RecorderRepaint)->Arg(1000)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMicrosecond);

// What recording costs per sample with the whole store in view: one sample into a full
// store (ten ticks of a 1 s period) and the repaint that follows, in which every column of
// the window has moved by one sample.
void BM_RecorderRepaintSliding(benchmark::State &state)
{
    const int window = int(qMin<qint64>(state.range(0), ohmix::Recorder::kMaxCapacity));
    ohmix::Recorder rec;
    DMMGraph g(rec);
    g.resize(1600, 616);
    sizeStore(rec, window, window);
    PlotStyle style; // both curves as solid lines
    style.integral.lineMode = 1;
    style.integral.pointMode = 0;
    style.showIntegral = true;
    style.integralScale = 0.0001;
    style.integralOffset = 0;
    g.setStyle(style);
    rec.start();
    rec.replaceSamples(wave(window));
    rec.setScale({true, true, 0, 0});
    if (rec.count() != window || rec.capacity() != window) {
        state.SkipWithError("store not full");
        return;
    }
    QImage img(1600, 600, QImage::Format_RGB32);
    double v = 5.0;
    for (auto _ : state) {
        for (int tick = 0; tick < 10; ++tick)
            rec.addValue(v);
        v = v > 7 ? 3 : v + 0.01;
        QPainter p(&img);
        g.drawGraph(p, img.size(), true, false);
    }
    state.counters["samples"] = window;
}
BENCHMARK(BM_RecorderRepaintSliding)->Arg(1000)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMicrosecond);

// A full store of `n` samples with gaps whose ring has its seam after `seam` slots.
ohmix::SampleStore wrappedStore(int n, int seam)
{
    ohmix::SampleStore store(n);
    const QVector<double> v = wave(n);
    for (int i = 0; i < seam; ++i)
        store.append(0, 0);
    for (int i = 0; i < seam; ++i)
        store.discardOldest();
    for (int i = 0; i < n; ++i)
        store.append(i % 1000 == 999 ? ohmix::kGap : v[i], v[i] * i);
    return store;
}

// The store's side of a repaint: the extremes of the value and the integral for each of 1600
// pixel columns over the whole store, as drawGraph asks for them.
void BM_StoreColumns(benchmark::State &state)
{
    constexpr int kColumns = 1600;
    const int n = int(state.range(0));
    const ohmix::SampleStore store = wrappedStore(n, n / 2);
    for (auto _ : state) {
        for (int c = 0; c < kColumns; ++c) {
            const int begin = int(qint64(n) * c / kColumns);
            const int end = qMax(begin, int(qint64(n) * (c + 1) / kColumns) - 1);
            for (const bool ofIntegral : {false, true}) {
                double lo, hi;
                bool lowFirst;
                benchmark::DoNotOptimize(store.minMax(begin, end, ofIntegral, lo, hi, lowFirst));
                benchmark::DoNotOptimize(lo);
            }
        }
    }
    state.counters["samples"] = n;
}
BENCHMARK(BM_StoreColumns)->Arg(1000)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMicrosecond);

// Two zoom steps: a full store of n samples made a quarter longer and back. With the ring's
// seam at the array's start nothing moves; with the seam in the middle growing moves the
// shorter part of the ring and shortening the samples past the new end (the worst case).
// Shortening to the old length drops the oldest sample.
void BM_StoreResize(benchmark::State &state)
{
    const int n = int(state.range(0));
    ohmix::SampleStore store = wrappedStore(n, state.range(1) ? n / 2 : 0);
    for (auto _ : state) {
        store.resize(n + n / 4);
        store.resize(n);
        state.PauseTiming();
        while (!store.isFull()) // the same ring for the next step
            store.append(1.0, 1.0);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StoreResize)
    ->ArgNames({"samples", "seam_in_middle"})
    ->Args({1000, 0})
    ->Args({10000000, 0})
    ->Args({1000, 1})
    ->Args({10000000, 1})
    ->Unit(benchmark::kMillisecond);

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
    return 0;
}
