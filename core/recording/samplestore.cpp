// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/recording/samplestore.h"

#include <QtAlgorithms>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace ohmix {

namespace {

constexpr int log2Of(int n) { return n <= 1 ? 0 : 1 + log2Of(n / 2); }
constexpr int kBlockShift = log2Of(SampleStore::kBlockSamples);
constexpr int kFanOutShift = log2Of(SampleStore::kFanOut);
static_assert(1 << kBlockShift == SampleStore::kBlockSamples, "blocks of a power of two");
static_assert(1 << kFanOutShift == SampleStore::kFanOut, "a fan-out of a power of two");

} // namespace

// ---------------------------------------------------------------------------------------------
// The arrays

SampleArray::SampleArray(int size)
    : m_data(static_cast<double *>(std::calloc(size_t(qMax(size, 1)), sizeof(double))))
    , m_size(size)
{
    if (!m_data)
        throw std::bad_alloc();
}

SampleArray::SampleArray(const SampleArray &other)
    : SampleArray(other.m_size)
{
    std::memcpy(m_data, other.m_data, size_t(m_size) * sizeof(double));
}

SampleArray::SampleArray(SampleArray &&other) noexcept
    : m_data(other.m_data)
    , m_size(other.m_size)
{
    other.m_data = nullptr;
    other.m_size = 0;
}

SampleArray &SampleArray::operator=(SampleArray other) noexcept
{
    std::swap(m_data, other.m_data);
    std::swap(m_size, other.m_size);
    return *this;
}

SampleArray::~SampleArray() { std::free(m_data); }

void SampleArray::resize(int size)
{
    auto *data = static_cast<double *>(std::realloc(m_data, size_t(qMax(size, 1)) * sizeof(double)));
    if (!data)
        throw std::bad_alloc();
    m_data = data;
    m_size = size;
}

// ---------------------------------------------------------------------------------------------
// Extremes of a run

void SampleStore::Extremes::add(double v)
{
    if (isGap(v))
        return;
    if (empty()) {
        lo = hi = v;
        lowFirst = true;
    } else if (v < lo) {
        lo = v;
        lowFirst = false; // the new smallest comes after the largest
    } else if (v > hi) {
        hi = v;
        lowFirst = true;
    }
}

void SampleStore::Extremes::merge(const Extremes &later)
{
    if (later.empty())
        return;
    if (empty()) {
        *this = later;
        return;
    }
    // Strict comparisons: of equal extremes the earlier one stays.
    const bool newLow = later.lo < lo;
    const bool newHigh = later.hi > hi;
    if (newLow && newHigh) {
        *this = later;
    } else if (newLow) {
        lo = later.lo;
        lowFirst = false;
    } else if (newHigh) {
        hi = later.hi;
        lowFirst = true;
    }
}

SampleStore::Extremes SampleStore::Level::get(Series s, int b) const
{
    Extremes e;
    e.lo = bounds[s][size_t(b)].lo;
    e.hi = bounds[s][size_t(b)].hi;
    e.lowFirst = (lowFirst[size_t(b)] >> s) & 1;
    return e;
}

void SampleStore::Level::set(Series s, int b, const Extremes &e)
{
    bounds[s][size_t(b)] = {e.lo, e.hi};
    const auto bit = std::uint8_t(1u << s);
    lowFirst[size_t(b)] = std::uint8_t(e.lowFirst ? lowFirst[size_t(b)] | bit : lowFirst[size_t(b)] & ~bit);
}

// ---------------------------------------------------------------------------------------------
// The ring

SampleStore::SampleStore(int capacity)
    : m_values(qMax(capacity, 1)), m_integral(qMax(capacity, 1))
{
    layOutLevels();
}

double SampleStore::seriesAt(Series s, int p) const
{
    // The integral of a gap lies outside every range, as the gap itself does.
    const double v = m_values[p];
    return s == ValueSeries || isGap(v) ? v : m_integral[p];
}

void SampleStore::setIntegral(int i, double v)
{
    const int p = physical(i);
    m_integral[p] = v;
    ++m_revision;
    for (int k = 0; k < int(m_levels.size()); ++k)
        rebuildBlock(k, p >> m_levels[size_t(k)].shift);
}

void SampleStore::append(double value, double integral)
{
    Q_ASSERT(!isFull());
    const int p = writeSlot();
    m_values[p] = value;
    m_integral[p] = integral;
    ++m_count;
    // Every block whose first slot this is starts over; the others grow by this sample.
    for (Level &level : m_levels) {
        const int b = p >> level.shift;
        const bool first = (b << level.shift) == p;
        for (const Series s : {ValueSeries, IntegralSeries}) {
            Extremes e = first ? Extremes() : level.get(s, b);
            e.add(seriesAt(s, p));
            level.set(s, b, e);
        }
    }
}

void SampleStore::discardOldest()
{
    if (m_count == 0)
        return;
    m_head = physical(1);
    --m_count;
    ++m_firstSerial;
}

void SampleStore::clear()
{
    m_firstSerial += m_count;
    m_head = 0;
    m_count = 0;
}

int SampleStore::resize(int newCapacity)
{
    newCapacity = qMax(newCapacity, 1);
    const int oldCapacity = capacity();
    const int oldWrite = writeSlot();

    const int kept = qMin(m_count, newCapacity);
    const int dropped = m_count - kept;
    m_firstSerial += dropped;
    m_head = kept == 0 ? 0 : physical(dropped);
    m_count = kept;

    // Where samples moved to, as slot ranges of the new array.
    struct Span {
        int from, to;
    };
    Span moved[2] = {{0, 0}, {0, 0}};
    auto move = [this](int from, int to, int n) {
        std::memmove(m_values.data() + to, m_values.constData() + from, size_t(n) * sizeof(double));
        std::memmove(m_integral.data() + to, m_integral.constData() + from, size_t(n) * sizeof(double));
    };
    const bool wraps = m_head + m_count > oldCapacity;
    const int headPart = wraps ? oldCapacity - m_head : m_count; // samples from m_head on
    const int tailPart = m_count - headPart;                     // samples from slot 0 on

    if (newCapacity > oldCapacity) {
        // The new slots come after the old ones, which stay where they are.
        m_values.resize(newCapacity);
        m_integral.resize(newCapacity);
        if (wraps && tailPart <= headPart) {
            // The part at the array's start follows the other part into the new slots, as far
            // as they reach; the rest of it moves down to slot 0.
            const int up = qMin(tailPart, newCapacity - oldCapacity);
            move(0, oldCapacity, up);
            move(up, 0, tailPart - up);
            moved[0] = {oldCapacity, oldCapacity + up};
            moved[1] = {0, tailPart - up};
        } else if (wraps) {
            // The part up to the array's end moves to the new end.
            const int head = newCapacity - headPart;
            move(m_head, head, headPart);
            m_head = head;
            moved[0] = {head, newCapacity};
        }
    } else if (newCapacity < oldCapacity) {
        const int over = oldCapacity - newCapacity; // slots past the new end
        if (wraps && m_head < newCapacity && over + tailPart < headPart) {
            // The samples past the new end go to the array's start, the part there after them.
            move(0, over, tailPart);
            move(newCapacity, 0, over);
            moved[0] = {0, over + tailPart};
        } else if (wraps) {
            const int head = newCapacity - headPart; // at or after the part from slot 0
            move(m_head, head, headPart);
            m_head = head;
            moved[0] = {head, newCapacity};
        } else if (m_head + m_count > newCapacity) {
            if (m_head < newCapacity) {
                // The samples past the new end go to the array's start: the ring wraps.
                const int over = m_head + m_count - newCapacity;
                move(newCapacity, 0, over);
                moved[0] = {0, over};
            } else {
                move(m_head, 0, m_count);
                m_head = 0;
                moved[0] = {0, m_count};
            }
        }
        m_values.resize(newCapacity);
        m_integral.resize(newCapacity);
    }

    if (newCapacity != oldCapacity || dropped > 0) {
        layOutLevels();
        for (const Span &span : moved)
            rebuildSlots(span.from, span.to);
        // The blocks whose covered slots changed: where the next sample went and goes, and
        // the last block of the old and the new array, which ended at the old end.
        for (const int p : {oldWrite, writeSlot(), oldCapacity - 1, newCapacity - 1})
            rebuildSlots(qMin(p, newCapacity - 1), qMin(p, newCapacity - 1) + 1);
        rebuildUpperLevels();
    }
    return dropped;
}

void SampleStore::replace(const QVector<double> &values)
{
    m_firstSerial += m_count;
    m_head = 0;
    m_count = qMin(values.size(), capacity());
    std::copy(values.cbegin(), values.cbegin() + m_count, m_values.data());
    std::fill(m_integral.data(), m_integral.data() + m_count, 0.0);
    rebuildSlots(0, capacity());
    rebuildUpperLevels();
}

void SampleStore::copyValues(double *out) const
{
    const int first = qMin(m_count, capacity() - m_head);  // from the head to the array's end
    std::copy(m_values.constData() + m_head, m_values.constData() + m_head + first, out);
    std::copy(m_values.constData(), m_values.constData() + (m_count - first), out + first);
}

// ---------------------------------------------------------------------------------------------
// The pyramid

void SampleStore::layOutLevels()
{
    // The blocks of the slots that stay keep their extremes; new blocks start empty.
    const int n = capacity();
    int shift = kBlockShift;
    size_t k = 0;
    for (;; ++k, shift += kFanOutShift) {
        const int blocks = int((qint64(n) + (qint64(1) << shift) - 1) >> shift);
        if (k == m_levels.size())
            m_levels.emplace_back();
        Level &level = m_levels[k];
        level.shift = shift;
        for (auto &b : level.bounds) {
            b.resize(size_t(blocks), {kGap, kGap});
            b.shrink_to_fit();
        }
        level.lowFirst.resize(size_t(blocks), 0xFF);
        level.lowFirst.shrink_to_fit();
        if (blocks <= 1)
            break;
    }
    m_levels.resize(k + 1);
}

int SampleStore::coveredSlots(const Level &level, int b) const
{
    const int start = b << level.shift;
    const int all = int(qMin<qint64>(qint64(1) << level.shift, capacity() - start));
    const int w = writeSlot();
    return w > start && w < start + all ? w - start : all;
}

void SampleStore::rebuildBlock(int k, int b)
{
    const Level &level = m_levels[size_t(k)];
    const int start = b << level.shift;
    const int covered = coveredSlots(level, b);
    for (const Series s : {ValueSeries, IntegralSeries}) {
        Extremes e;
        if (k == 0) {
            // Only slots that hold samples: the others may never have been written. A block
            // with such slots is never wholly inside a range, so it needs no extremes of them.
            const int end = start + covered;
            const int wrapped = qMax(0, m_head + m_count - capacity()); // samples from slot 0 on
            scan(start, qMin(end, wrapped), s, e);
            scan(qMax(start, m_head), qMin(end, m_head + m_count), s, e);
        } else {
            const Level &below = m_levels[size_t(k - 1)];
            const int last = (start + covered - 1) >> below.shift;
            for (int c = start >> below.shift; c <= last; ++c)
                e.merge(below.get(s, c));
        }
        m_levels[size_t(k)].set(s, b, e);
    }
}

void SampleStore::rebuildSlots(int from, int to)
{
    if (from >= to)
        return;
    for (int b = from >> kBlockShift; b <= (to - 1) >> kBlockShift; ++b)
        rebuildBlock(0, b);
}

void SampleStore::rebuildUpperLevels()
{
    for (int k = 1; k < int(m_levels.size()); ++k)
        for (int b = 0; b < m_levels[size_t(k)].blockCount(); ++b)
            rebuildBlock(k, b);
}

void SampleStore::scan(int from, int to, Series s, Extremes &e) const
{
    // A tight loop over positions: a gap value (NaN) fails both comparisons by itself; only
    // the first number and, for the integral, the gap test need a branch of their own.
    const double *values = m_values.constData();
    const double *data = s == ValueSeries ? values : m_integral.constData();
    int p = from;
    while (p < to && (isGap(values[p]) || isGap(data[p])))
        ++p;
    if (p >= to)
        return;
    Extremes run;
    run.lo = run.hi = data[p];
    int loAt = p, hiAt = p;
    auto visit = [&](int q) {
        const double v = data[q];
        if (v < run.lo) {
            run.lo = v;
            loAt = q;
        }
        if (v > run.hi) {
            run.hi = v;
            hiAt = q;
        }
    };
    if (s == ValueSeries) {
        for (++p; p < to; ++p)
            visit(p);
    } else {
        for (++p; p < to; ++p) {
            if (!isGap(values[p]))
                visit(p);
        }
    }
    run.lowFirst = loAt <= hiAt;
    e.merge(run);
}

bool SampleStore::minMax(int begin, int end, bool ofIntegral, double &lo, double &hi,
                         bool &lowFirst) const
{
    const Series s = ofIntegral ? IntegralSeries : ValueSeries;
    Extremes e;
    // A run of slots in the order of time: single slots up to a block boundary, then the
    // largest whole blocks that fit, then single slots again. A block that lies wholly
    // within the run holds samples of the run only, so its extremes are theirs.
    auto visit = [&](int from, int to) {
        const int levels = int(m_levels.size());
        int p = from;
        while (p < to) {
            const int aligned = qMin(to, ((p >> kBlockShift) + 1) << kBlockShift);
            if ((p & (kBlockSamples - 1)) != 0 || qMin(p + kBlockSamples, capacity()) > to) {
                const int stop = (p & (kBlockSamples - 1)) != 0 ? aligned : to;
                scan(p, stop, s, e);
                p = stop;
                continue;
            }
            // The largest block that starts at p and lies within the run: the alignment of p
            // (a multiple of kBlockSamples here) bounds its level, the run's end may lower it.
            int k = levels - 1;
            if (p != 0)
                k = qMin(k, int(qCountTrailingZeroBits(quint32(p)) - kBlockShift) / kFanOutShift);
            for (; k > 0; --k) {
                if (qMin<qint64>(qint64(p) + (qint64(1) << m_levels[size_t(k)].shift), capacity()) <= to)
                    break;
            }
            const Level &level = m_levels[size_t(k)];
            e.merge(level.get(s, p >> level.shift));
            p = int(qMin<qint64>(qint64(p) + (qint64(1) << level.shift), capacity()));
        }
    };
    const int pb = physical(begin);
    const int n = end - begin + 1;
    const int firstPiece = qMin(n, capacity() - pb);
    visit(pb, pb + firstPiece);
    visit(0, n - firstPiece);
    if (e.empty())
        return false;
    lo = e.lo;
    hi = e.hi;
    lowFirst = e.lowFirst;
    return true;
}

} // namespace ohmix
