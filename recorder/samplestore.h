#pragma once

#include "recorder/gap.h"

#include <QVector>

namespace ohmix {

// The recorder's samples and their running integral: two preallocated arrays of `capacity`
// doubles used as one ring, so that storing into a full store (which discards the oldest
// sample) costs the same at every capacity. Index 0 is always the oldest sample. A sample
// whose value is a gap (kGap) belongs to no range: minMax passes over it.
class SampleStore
{
public:
    explicit SampleStore(int capacity);

    int count() const { return m_count; }
    int capacity() const { return m_values.size(); }
    bool isFull() const { return m_count >= capacity(); }

    double value(int i) const { return m_values[physical(i)]; }
    double integral(int i) const { return m_integral[physical(i)]; }
    void setIntegral(int i, double v) { m_integral[physical(i)] = v; }

    // Appends a sample; the store must not be full.
    void append(double value, double integral);
    // Drops the oldest sample.
    void discardOldest();
    // Forgets every sample; the arrays keep their capacity.
    void clear();
    // New capacity (at least 1). When the samples no longer fit, the oldest go and the
    // newest stay (index 0 is then the oldest one kept). Returns how many went.
    int resize(int capacity);
    // Replaces the contents by `values` (as many as fit), with a zero integral.
    void replace(const QVector<double> &values);

    // Smallest and largest value (or integral) among the samples begin .. end (inclusive)
    // that are not gaps, and whether the smallest comes first in time. False, with lo, hi
    // and lowFirst untouched, when every one of them is a gap.
    bool minMax(int begin, int end, bool ofIntegral, double &lo, double &hi, bool &lowFirst) const;

private:
    int physical(int i) const
    {
        const int p = m_head + i;
        return p >= capacity() ? p - capacity() : p;
    }
    void linearise();

    QVector<double> m_values;
    QVector<double> m_integral;
    int m_head = 0;  // array position of sample 0
    int m_count = 0;
};

} // namespace ohmix
