// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/recording/gap.h"

#include <QVector>

#include <cstdint>
#include <vector>

namespace ohmix {

// The recorder's samples and their running integral: two preallocated arrays of `capacity`
// doubles used as one ring, so that storing into a full store (which discards the oldest
// sample) costs the same at every capacity. Index 0 is always the oldest sample. A sample
// whose value is a gap (kGap) belongs to no range: minMax passes over it, for the value and
// for the integral alike.
//
// Beside the samples the store keeps a small pyramid of extremes over the ring's array slots:
// blocks of kBlockSamples slots, blocks of kFanOut such blocks, and so on up to one block.
// Each block knows the smallest and largest value and integral of its slots and which of the
// two came first, so that minMax visits whole blocks and touches a few hundred numbers
// whatever the length of the range. The pyramid is kept up to date on every append (one step
// per level) and setIntegral (one block per level); resize keeps the samples where they lie
// and renews only the blocks of what moved.
// An array of doubles that changes its length in place where the allocator can (large arrays
// are remapped, not copied): the store's samples must not be copied on every zoom step. New
// elements hold no defined value until written.
class SampleArray
{
public:
    explicit SampleArray(int size);
    SampleArray(const SampleArray &other);
    SampleArray(SampleArray &&other) noexcept;
    SampleArray &operator=(SampleArray other) noexcept;
    ~SampleArray();

    int size() const { return m_size; }
    double *data() { return m_data; }
    const double *constData() const { return m_data; }
    double &operator[](int i) { return m_data[i]; }
    double operator[](int i) const { return m_data[i]; }
    void resize(int size);

private:
    double *m_data = nullptr;
    int m_size = 0;
};

class SampleStore
{
public:
    static constexpr int kBlockSamples = 128; // slots per block of the lowest level
    static constexpr int kFanOut = 16;        // blocks of one level per block of the next

    // Extremes of a run of samples; empty (lo is NaN) until a number is added. Of equal
    // extremes the earlier counts.
    struct Extremes {
        double lo = kGap;
        double hi = kGap;
        bool lowFirst = true;

        bool empty() const { return isGap(lo); }
        // Adds a sample that comes after everything added so far; a gap adds nothing.
        void add(double v);
        // Adds the extremes of a run that comes after everything added so far.
        void merge(const Extremes &later);
    };

    explicit SampleStore(int capacity);

    int count() const { return m_count; }
    int capacity() const { return m_values.size(); }
    bool isFull() const { return m_count >= capacity(); }

    double value(int i) const { return m_values[physical(i)]; }
    double integral(int i) const { return m_integral[physical(i)]; }
    // The value or the integral of sample i as minMax counts it: a gap wherever the value is one.
    double series(int i, bool ofIntegral) const
    {
        const double v = value(i);
        return ofIntegral && !isGap(v) ? integral(i) : v;
    }
    // A number that names sample i for as long as the store holds it: the oldest sample's
    // grows by one with every sample discarded, and no number is ever given to a second
    // sample (clear and replace give the new samples numbers never used before). With
    // revision(), what a reader worked out from the samples with these numbers stays valid.
    qint64 serial(int i) const { return m_firstSerial + i; }
    // Changes whenever a held sample changes (setIntegral).
    quint64 revision() const { return m_revision; }
    void setIntegral(int i, double v);

    // Appends a sample; the store must not be full.
    void append(double value, double integral);
    // Drops the oldest sample.
    void discardOldest();
    // Forgets every sample; the arrays keep their capacity.
    void clear();
    // New capacity (at least 1). Shortening keeps the newest samples: when they no longer
    // fit, the oldest go until the store is full. The kept samples keep their order, index 0
    // the oldest. No sample moves unless
    // the ring would not fit the new array otherwise, and then only the shorter part of it.
    // Returns how many of the oldest samples were dropped.
    int resize(int capacity);
    // Replaces the contents by `values` (as many as fit), with a zero integral.
    void replace(const QVector<double> &values);
    // Copies the count() values, oldest first, to out: two block copies around the ring's seam.
    void copyValues(double *out) const;

    // Smallest and largest value (or integral) among the samples begin .. end (inclusive)
    // that are not gaps, and whether the smallest comes first in time (the first of equal
    // extremes counts). False, with lo, hi and lowFirst untouched, when every one of them is
    // a gap. An integral that is not a number counts as none.
    bool minMax(int begin, int end, bool ofIntegral, double &lo, double &hi, bool &lowFirst) const;

private:
    enum Series { ValueSeries, IntegralSeries, SeriesCount };

    // One level of the pyramid: block b covers the slots b << shift .. (b + 1) << shift. The
    // extremes are kept as two doubles per block and series, with the order of each block in
    // one bit per series, so that the whole pyramid costs about a quarter byte per slot.
    struct Level {
        struct Bounds {
            double lo, hi;
        };
        int shift = 0;
        std::vector<Bounds> bounds[SeriesCount];
        std::vector<std::uint8_t> lowFirst; // bit s: the smallest of series s comes first

        int blockCount() const { return int(lowFirst.size()); }
        Extremes get(Series s, int b) const;
        void set(Series s, int b, const Extremes &e);
    };

    int physical(int i) const
    {
        const int p = m_head + i;
        return p >= capacity() ? p - capacity() : p;
    }
    // The slot the next sample goes to.
    int writeSlot() const { return physical(m_count); }
    double seriesAt(Series s, int p) const;

    // The slots of block b of a level that its extremes cover: all of them, except in the
    // block that the next sample is written into, where they end before that slot (the
    // block starts over with the sample written into its first slot).
    int coveredSlots(const Level &level, int b) const;
    void layOutLevels();
    void rebuildBlock(int level, int b);
    void rebuildSlots(int from, int to); // the lowest level's blocks of the slots from .. to - 1
    void rebuildUpperLevels();
    void scan(int from, int to, Series s, Extremes &e) const; // slots from .. to - 1, in order

    SampleArray m_values;
    SampleArray m_integral;
    int m_head = 0; // array position of sample 0
    qint64 m_firstSerial = 0; // serial() of sample 0; the next sample appended gets m_firstSerial + m_count
    quint64 m_revision = 0;
    int m_count = 0;
    std::vector<Level> m_levels; // the lowest first; the last has a single block
};

} // namespace ohmix
