#include "core/recording/columnenvelopes.h"

#include "core/recording/graphscale.h"

#include <cstdlib>

namespace ohmix {

bool ColumnEnvelopes::updateInPlace(const SampleStore &store, Column &c, int begin, int end) const
{
    // Store indexes of the kept column's samples now: they move down with every discard,
    // and the oldest of them may be gone.
    const qint64 oldest = store.serial(0);
    const qint64 b0 = c.beginSerial - oldest;
    const qint64 e0 = c.endSerial - oldest;
    if (b0 < 0 || e0 >= store.count() || b0 > end || e0 < begin)
        return false; // not all held any more, or no sample in common
    if (std::llabs(begin - b0) + std::llabs(end - e0) > kMaxMoved)
        return false;
    SampleStore::Extremes &e = c.extremes;
    // Samples that left: the extremes stay unless one of them was an extreme itself.
    auto leave = [&](qint64 from, qint64 to) {
        for (qint64 i = from; i < to; ++i) {
            const double v = store.series(int(i), m_ofIntegral);
            if (v <= e.lo || v >= e.hi) // false for a gap
                return false;
        }
        return true;
    };
    if (!leave(b0, begin) || !leave(end + 1, e0 + 1))
        return false;
    // Samples that came, in the order of time: before the old ones, then after them.
    if (begin < b0) {
        SampleStore::Extremes front;
        for (qint64 i = begin; i < b0; ++i)
            front.add(store.series(int(i), m_ofIntegral));
        front.merge(e);
        e = front;
    }
    for (qint64 i = e0 + 1; i <= end; ++i)
        e.add(store.series(int(i), m_ofIntegral));
    return true;
}

const std::vector<ColumnEnvelopes::Column> &ColumnEnvelopes::update(const SampleStore &store, bool ofIntegral,
                                                                     int first, int left, int maxX,
                                                                     double samplesPerPixel)
{
    m_kept.swap(m_columns);
    if (store.revision() != m_revision || ofIntegral != m_ofIntegral)
        m_kept.clear();
    m_revision = store.revision();
    m_ofIntegral = ofIntegral;
    m_columns.clear();
    auto kept = m_kept.cbegin();
    forEachColumn(store.count() - first, left, maxX, samplesPerPixel, [&](int x, int b, int e) {
        const int begin = first + b;
        const int end = first + e;
        while (kept != m_kept.cend() && kept->x < x)
            ++kept;
        Column c;
        bool known = false;
        if (kept != m_kept.cend() && kept->x == x) {
            c = *kept;
            if (c.beginSerial == store.serial(begin) && c.endSerial == store.serial(end)) {
                c.begin = begin;
                c.end = end;
                m_columns.push_back(c);
                return;
            }
            known = updateInPlace(store, c, begin, end);
        }
        if (!known) {
            c.extremes = SampleStore::Extremes();
            if (begin == end)
                c.extremes.add(store.series(begin, ofIntegral));
            else
                store.minMax(begin, end, ofIntegral, c.extremes.lo, c.extremes.hi, c.extremes.lowFirst);
        }
        c.x = x;
        c.begin = begin;
        c.end = end;
        c.first = store.series(begin, ofIntegral);
        c.last = store.series(end, ofIntegral);
        c.beginSerial = store.serial(begin);
        c.endSerial = store.serial(end);
        m_columns.push_back(c);
    });
    return m_columns;
}

} // namespace ohmix
